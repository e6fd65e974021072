// Where a key goes on the started program, keys through the X server: Ctrl+Tab
// walks the drawing's objects as Tab does, with one drawing window and with
// two; a Ctrl accelerator that runs its command goes no further than the
// menu bar, whichever control has the focus; a dialog opened through the
// accessibility interface has its box's text selected as any other opening
// does, and while it is up no command pressed that way runs; Ctrl+R, F4 and
// Ctrl+T give the focus to their panel from every control; the file
// dialog's close box discards the dialog, so its next showing starts afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include "dialogs/file_dialog.h"
#include "dialogs/move_dialog.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"

namespace hgn {
namespace {

class KeyRouting : public testing::AnsweringProgram {
 protected:
  // Three shown lines on layer 1 of the window `doc`; their rows in LB(1).
  std::vector<int16_t> ThreeLines() {
    std::vector<int16_t> rows;
    for (int i = 0; i < 3; ++i)
      rows.push_back(AddObject(2, {{"Pt(1)_X", 0.0f},
                                   {"Pt(1)_Y", -3000.0f * static_cast<float>(i)},
                                   {"Pt(2)_X", 10000.0f},
                                   {"Pt(2)_Y", -3000.0f * static_cast<float>(i)}})
                         .second);
    Shown();
    return rows;
  }
  int16_t NowLB() {
    auto rs = OpenLayerRow(Work(), doc->nowLayer());
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Int16("NowLB").value_or(-1) : int16_t{-1};
  }
  int64_t Selected() {
    return Work().Scalar("SELECT count(*) FROM \"FcsObj\"").value_or(db::Value()).asInt();
  }
  // The drawing area of `doc` clicked where nothing lies, then Esc: the
  // area has the focus and the layer itself is current.
  void DrawingFocused() {
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(NowLB() == 0, "Esc did not make the layer current");
  }
  // The drop-down of the menu bar's title that starts with `title`.
  QMenu* MenuOf(const QString& title) {
    for (QAction* a : MenuBar()->actions())
      if (a->menu() != nullptr && a->text().remove(QLatin1Char('&')).startsWith(title)) return a->menu();
    return nullptr;
  }
  // The menu of `title` opened by a click on its title and closed again
  // with Esc: its rows are filled as it would show them now.
  void MenuFilled(const QString& title) {
    QMenu* menu = MenuOf(title);
    ASSERT_NE(menu, nullptr) << title.toStdString();
    QAction* t = menu->menuAction();
    x.Click(MenuBar(), MenuBar()->actionGeometry(t).center());
    HGN_WAIT_FOR(menu->isVisible(), "the menu did not open");
    x.Key(QStringLiteral("Escape"));
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!menu->isVisible(), "the menu did not close");
  }
  // The accessible item of the row of `menu` whose caption starts with `row`,
  // as the menu holds its rows now; nullptr when there is none.
  static QAccessibleActionInterface* RowItem(QMenu* menu, const QString& row) {
    const QList<QAction*> rows = menu->actions();
    const qsizetype at = std::find_if(rows.begin(), rows.end(),
                                      [&row](QAction* a) { return a->text().remove(QLatin1Char('&')).startsWith(row); }) -
                         rows.begin();
    if (at >= rows.size()) return nullptr;
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(menu)->child(static_cast<int>(at));
    if (item == nullptr || item->actionInterface() == nullptr ||
        !item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
      return nullptr;
    return item->actionInterface();
  }
  // Walks with each chord in turn; each must end on the row given.
  void Walk(const std::vector<std::pair<const char*, int16_t>>& steps) {
    for (const auto& step : steps) {
      const char* const chord = step.first;
      const int16_t row = step.second;
      SCOPED_TRACE(chord);
      x.Key(QString::fromLatin1(chord));
      HGN_EXPECT_WAIT_FOR(NowLB() == row, "the walk stands on row " + std::to_string(NowLB()));
    }
  }
};

// Ctrl+Tab and Ctrl+Shift+Tab walk the objects as Tab and Shift+Tab do, and
// never switch the drawing window, with one window open and with two.
TEST_F(KeyRouting, CtrlTabWalksTheObjectsAsTabDoes) {
  std::vector<int16_t> rows = ThreeLines();
  DrawingFocused();
  Walk({{"Tab", rows[0]},
        {"ctrl+Tab", rows[1]},
        {"ctrl+Tab", rows[2]},
        {"ctrl+shift+Tab", rows[1]},
        {"shift+Tab", rows[0]},
        {"ctrl+shift+Tab", rows[2]}});

  // A second drawing window, with objects of its own, in front.
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 2, "no second drawing window");
  GRPFrm* first = doc;
  doc = static_cast<GRPFrm*>(main_->ActiveDocWindow());
  ASSERT_NE(doc, first);
  rows = ThreeLines();
  DrawingFocused();
  Walk({{"ctrl+Tab", rows[0]}, {"ctrl+Tab", rows[1]}, {"ctrl+shift+Tab", rows[0]}, {"ctrl+shift+Tab", rows[2]}});
  x.Settle();
  EXPECT_EQ(main_->ActiveDocWindow(), doc) << "Ctrl+Tab switched the drawing window";
  EXPECT_EQ(main_->Area()->activeSubWindow(), doc->SubWindow());
  EXPECT_TRUE(doc->Zumen()->hasFocus());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// Counts the Ctrl+letter key presses that reach a control.
class KeySpy : public QObject {
 public:
  explicit KeySpy(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~KeySpy() override {
    if (w_ != nullptr) w_->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier) &&
        static_cast<QKeyEvent*>(event)->key() >= Qt::Key_A && static_cast<QKeyEvent*>(event)->key() <= Qt::Key_Z)
      ++reached;
    return QObject::eventFilter(watched, event);
  }
  int reached = 0;

 private:
  QPointer<QWidget> w_;
};

// A Ctrl accelerator whose command runs is taken by the menu bar and goes no
// further, whichever of the panels' controls has the focus: the command runs
// (select all selects the three lines, bring to front moves the current
// line to the end of the drawing order) and the control never receives the
// key.
TEST_F(KeyRouting, AnAcceleratorThatRunsReachesNoControl) {
  ThreeLines();
  MainPalettes& pal = main_->Palettes();
  // Each control focused as a user focuses it; returns the control.
  auto editor = [this](int i, const char* caption) {
    return [this, i, caption]() -> QWidget* {
      ClickRow(i, QString::fromLatin1(caption));
      x.Click(&Grids().Editor(i));
      return &Grids().Editor(i);
    };
  };
  auto grid = [this](int i, const char* caption) {
    return [this, i, caption]() -> QWidget* {
      ClickRow(i, QString::fromLatin1(caption));
      return &Grids().Table(i);
    };
  };
  auto tabs = [this](int i, const char* caption) {
    return [this, i, caption]() -> QWidget* {
      ClickRow(i, QString::fromLatin1(caption));
      x.Key(QStringLiteral("Tab"));  // into the editor
      x.Key(QStringLiteral("Tab"));  // on to the tab strip
      return i == 0 ? &Grids().Tabs() : &Grids().LayerTabs();
    };
  };
  struct Control {
    const char* name;
    std::function<QWidget*()> focus;
  };
  const std::vector<Control> controls = {
      {"project window's cell editor", editor(0, "ProjectName")},
      {"layer window's cell editor", editor(1, "X(1)")},
      {"cell editor of a list row", [this]() -> QWidget* {
         ClickRow(1, QStringLiteral("BorderStyle"));
         x.Key(QStringLiteral("Tab"));
         return &Grids().Editor(1);
       }},
      {"project grid", grid(0, "ProjectName")},
      {"layer grid", grid(1, "X(1)")},
      {"project window's tab strip", tabs(0, "ProjectName")},
      {"layer window's tab strip", tabs(1, "X(1)")},
      {"object list box", [this]() -> QWidget* {
         ClickRow(1, QStringLiteral("X(1)"));
         x.Key(QStringLiteral("shift+Tab"));
         return &Grids().ActiveList();
       }},
      {"object list", [this]() -> QWidget* {
         x.Click(&Grids().ActiveList());
         return &Grids().ObjectList();
       }},
      {"tool button", [&pal, this]() -> QWidget* {
         x.Click(pal.Tool(0));
         return pal.Tool(0);
       }},
  };
  int16_t from = 0;  // the current line's row before the key
  struct Accelerator {
    const char* chord;
    std::function<bool()> ran;
  };
  const std::vector<Accelerator> accelerators = {
      {"ctrl+a", [this] { return Selected() == 3; }},
      // Bring to front: the current line moves to the end of the drawing order.
      {"ctrl+j", [this, &from] { return NowLB() > from; }},
  };
  for (const Accelerator& a : accelerators) {
    for (const Control& c : controls) {
      SCOPED_TRACE(std::string(c.name) + ", " + a.chord);
      // One line selected, then the control focused.
      x.Click(FreeDrawingPoint());
      x.Key(QStringLiteral("Escape"));
      x.Key(QStringLiteral("Tab"));
      HGN_WAIT_FOR(Selected() == 1, "no line was selected");
      from = NowLB();
      QWidget* w = c.focus();
      if (HasFatalFailure()) return;
      HGN_WAIT_FOR(w->hasFocus(), "the control did not take the focus");
      auto* line = qobject_cast<QLineEdit*>(w);
      if (line != nullptr && line->hasSelectedText()) line->deselect();
      KeySpy spy(w);
      x.Key(QString::fromLatin1(a.chord));
      HGN_EXPECT_WAIT_FOR(a.ran(), "the command did not run");
      EXPECT_EQ(spy.reached, 0) << "the control received the key";
      if (line != nullptr) EXPECT_FALSE(line->hasSelectedText()) << "the editor selected its text";
      x.Key(QStringLiteral("Escape"));
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A row of the move dialog's menu pressed through the accessibility
// interface, as a screen reader or an automation tool presses it: the dialog
// opens with the focus in its first box and the box's text selected, so the
// number typed replaces the shown 0 (5000, not 50000).
TEST_F(KeyRouting, ADialogOpenedThroughTheAccessibilityInterfaceHasItsTextSelected) {
  ThreeLines();
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  HGN_WAIT_FOR(Selected() == 3, "the lines were not selected");
  QMenu* menu = MenuOf(QStringLiteral("変形"));
  ASSERT_NE(menu, nullptr);
  QAction* title = menu->menuAction();
  struct Case {
    const char* what;
    bool menuOpen;  // the press comes while the menu is shown
  };
  for (const Case& c : {Case{"menu shown", true}, Case{"menu closed", false}, Case{"menu shown again", true}}) {
    SCOPED_TRACE(c.what);
    // The menu opened (and closed again), and the row's accessible item within it.
    x.Click(MenuBar(), MenuBar()->actionGeometry(title).center());
    HGN_WAIT_FOR(menu->isVisible(), "the menu did not open");
    if (!c.menuOpen) {
      x.Key(QStringLiteral("Escape"));
      x.Key(QStringLiteral("Escape"));
      HGN_WAIT_FOR(!menu->isVisible(), "the menu did not close");
    }
    QAccessibleActionInterface* item = RowItem(menu, QStringLiteral("移動"));
    ASSERT_NE(item, nullptr);
    bool answered = false;
    WhenActive<MoveFrm>(
        [this](MoveFrm& d) {
          HGN_WAIT_FOR(d.Box(0)->hasFocus(), "the first box has no focus");
          x.Type(QStringLiteral("5000"));
          HGN_EXPECT_WAIT_FOR(d.Box(0)->text() == QStringLiteral("5000"), "typed: " + d.Box(0)->text().toStdString());
          x.Click(d.CancelButton());
        },
        &answered);
    // The press runs the dialog's modal showing before it returns.
    item->doAction(QAccessibleActionInterface::pressAction());
    HGN_WAIT_FOR(answered && testing::ShownOf<MoveFrm>() == nullptr, "the move dialog was not answered");
    x.Settle();
  }
}

// While the move dialog is up, commands pressed through the accessibility
// interface (as an automation tool retries a press whose answer it has not
// had yet) do nothing: the dialog's own row and palette button pressed again
// do not run its opener under it (which set its offsets back to 0 behind the
// boxes' backs), a row of another menu and a palette button leave the
// drawing alone. The 5000 typed and taken stays, the next box keeps the
// focus with its text selected, and OK moves the lines by 5000.
TEST_F(KeyRouting, NoCommandRunsUnderAModalDialog) {
  std::vector<int16_t> lines;
  for (int i = 0; i < 3; ++i)
    lines.push_back(AddObject(2, {{"Pt(1)_X", 0.0f},
                                  {"Pt(1)_Y", -3000.0f * static_cast<float>(i)},
                                  {"Pt(2)_X", 10000.0f},
                                  {"Pt(2)_Y", -3000.0f * static_cast<float>(i)}})
                        .first);
  Shown();
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  HGN_WAIT_FOR(Selected() == 3, "the lines were not selected");
  // Both menus filled with the selection, as a user would see them.
  MenuFilled(QStringLiteral("編集"));
  MenuFilled(QStringLiteral("変形"));
  if (HasFatalFailure()) return;
  QMenu* edit = MenuOf(QStringLiteral("編集"));
  QMenu* transform = MenuOf(QStringLiteral("変形"));
  const std::string table(KindTableName(kKindLine));
  auto drawing = [&table, this] {
    return (TableText(table.c_str()) + TableText("LB(1)")).join(QLatin1Char('\n')).toStdString();
  };
  const std::string before = drawing();
  MainPalettes& pal = main_->Palettes();
  QToolButton* moveButton = pal.EButton(8);  // 移動
  QToolButton* cut = pal.MButton(4);         // 切り取り
  ASSERT_TRUE(moveButton->isEnabled());
  ASSERT_TRUE(cut->isEnabled());

  QAccessibleActionInterface* open = RowItem(transform, QStringLiteral("移動"));
  ASSERT_NE(open, nullptr);
  bool answered = false;
  WhenActive<MoveFrm>(
      [&, this](MoveFrm& d) {
        HGN_WAIT_FOR(d.Box(0)->hasFocus(), "the first box has no focus");
        x.Type(QStringLiteral("5000"));
        x.Key(QStringLiteral("Tab"));
        HGN_WAIT_FOR(d.Box(1)->hasFocus() && d.Box(1)->hasSelectedText(), "the second box took no focus");
        ASSERT_EQ(d.Values().Hn, 5000.0f);
        const QString typed = d.Box(0)->text();  // as the box shows what it took
        const QString next = d.Box(1)->text();
        // The dialog and the drawing as they were.
        auto unchanged = [&, this](const std::string& after) {
          SCOPED_TRACE("after " + after);
          EXPECT_TRUE(d.isVisible());
          EXPECT_EQ(d.Values().Hn, 5000.0f) << "the offset was set back";
          EXPECT_EQ(d.Box(0)->text(), typed);
          EXPECT_TRUE(d.Box(1)->hasFocus());
          EXPECT_EQ(d.Box(1)->text(), next);
          EXPECT_EQ(d.Box(1)->selectedText(), next) << "the box's text is no longer selected";
          EXPECT_EQ(Selected(), 3);
          EXPECT_EQ(drawing(), before) << "the drawing changed under the dialog";
        };
        // A menu row pressed, as the menu holds its rows now.
        auto row = [&](QMenu* menu, const char* caption) {
          QAccessibleActionInterface* item = RowItem(menu, QString::fromUtf8(caption));
          ASSERT_NE(item, nullptr) << caption;
          item->doAction(QAccessibleActionInterface::pressAction());
          x.Settle();
          unchanged(caption);
        };
        // A palette button pressed: the press is done once the button says clicked.
        auto button = [&](QToolButton* b) {
          int clicked = 0;
          const QMetaObject::Connection c = QObject::connect(b, &QToolButton::clicked, [&clicked] { ++clicked; });
          QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
          ASSERT_TRUE(a != nullptr && a->actionInterface() != nullptr);
          a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
          const bool pressed = testing::XInput::WaitFor([&clicked] { return clicked > 0; });
          QObject::disconnect(c);
          ASSERT_TRUE(pressed) << b->toolTip().toStdString() << " was not pressed";
          x.Settle();
          unchanged("palette button " + b->toolTip().toStdString());
        };
        row(transform, "移動");
        button(moveButton);
        button(cut);
        row(edit, "削除");
        x.Click(d.OkButton());
      },
      &answered);
  open->doAction(QAccessibleActionInterface::pressAction());
  HGN_WAIT_FOR(answered && testing::ShownOf<MoveFrm>() == nullptr, "the move dialog was not answered");
  // OK moved the three lines by the 5000 typed, along their direction.
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    HGN_EXPECT_WAIT_FOR(std::fabs(Field(kKindLine, lines[i], "Pt(1)_X") - 5000.0f) < 1.0f,
                        "Pt(1)_X " + std::to_string(Field(kKindLine, lines[i], "Pt(1)_X")));
    EXPECT_NEAR(Field(kKindLine, lines[i], "Pt(2)_X"), 15000.0f, 1.0f);
    EXPECT_NEAR(Field(kKindLine, lines[i], "Pt(1)_Y"), -3000.0f * static_cast<float>(i), 1.0f);
    EXPECT_NEAR(Field(kKindLine, lines[i], "Pt(2)_Y"), -3000.0f * static_cast<float>(i), 1.0f);
  }
  EXPECT_EQ(Selected(), 3);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// Ctrl+R gives the focus to the project window, F4 to the layer window (the
// window's grid, whose Esc hands the focus back to the drawing) and Ctrl+T
// to the tool palette (its current tool), from the drawing area and
// from every control of the floating panels, the panel's caption turning
// active; Ctrl with Shift does as Ctrl alone. A key whose panel is closed is
// not taken: the control that has the focus receives it and keeps the focus.
TEST_F(KeyRouting, ThePanelKeysFocusTheirPanelFromEveryControl) {
  ThreeLines();
  MainPalettes& pal = main_->Palettes();
  struct Origin {
    const char* name;
    std::function<QWidget*()> focus;
  };
  const std::vector<Origin> origins = {
      {"drawing area", [this]() -> QWidget* {
         x.Click(FreeDrawingPoint());
         return doc->Zumen();
       }},
      {"project grid", [this]() -> QWidget* {
         ClickRow(0, QStringLiteral("ProjectName"));
         return &Grids().Table(0);
       }},
      {"project window's cell editor", [this]() -> QWidget* {
         ClickRow(0, QStringLiteral("ProjectName"));
         x.Click(&Grids().Editor(0));
         return &Grids().Editor(0);
       }},
      {"layer window's tab strip", [this]() -> QWidget* {
         ClickRow(1, QStringLiteral("MergeLeft"));
         x.Key(QStringLiteral("Tab"));
         x.Key(QStringLiteral("Tab"));
         return &Grids().LayerTabs();
       }},
      {"object list", [this]() -> QWidget* {
         x.Click(&Grids().ActiveList());
         return &Grids().ObjectList();
       }},
      {"tool button", [&pal, this]() -> QWidget* {
         x.Click(pal.Tool(0));
         return pal.Tool(0);
       }},
  };
  struct PanelKey {
    const char* chord;
    int panel;
  };
  const std::vector<PanelKey> keys = {
      {"ctrl+r", 0}, {"F4", 1}, {"ctrl+t", 2}, {"ctrl+shift+r", 0}, {"ctrl+shift+t", 2}};
  // The focus on the panel's grid, or on the current tool, and its caption active.
  auto focusedIn = [&pal, this](int panel) {
    QWidget* f = QApplication::focusWidget();
    return f != nullptr && f == (panel == 2 ? static_cast<QWidget*>(pal.Tool(pal.CurrentTool())) : &Grids().Table(panel)) &&
           pal.Title(panel)->IsActive();
  };
  for (const Origin& o : origins) {
    for (const PanelKey& k : keys) {
      SCOPED_TRACE(std::string(o.name) + ", " + k.chord);
      x.Click(FreeDrawingPoint());
      HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
      QWidget* w = o.focus();
      if (HasFatalFailure()) return;
      HGN_WAIT_FOR(w->hasFocus(), "the control did not take the focus");
      x.Key(QString::fromLatin1(k.chord));
      HGN_EXPECT_WAIT_FOR(focusedIn(k.panel), std::string("the focus is on ") +
                                                  (QApplication::focusWidget() != nullptr
                                                       ? QApplication::focusWidget()->metaObject()->className()
                                                       : "nothing"));
      // Esc in the panel hands the focus back to the drawing.
      x.Key(QStringLiteral("Escape"));
      HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "Esc did not give the drawing the focus");
    }
  }

  // The project window closed by its close box: Ctrl+R goes on to the
  // drawing area, which keeps the focus; F4 still reaches the layer window.
  QToolButton* close = pal.Title(0)->findChild<QToolButton*>();
  ASSERT_NE(close, nullptr);
  x.Click(close);
  HGN_WAIT_FOR(pal.Panel(0)->isHidden(), "the project window did not close");
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
  {
    KeySpy spy(doc->Zumen());
    x.Key(QStringLiteral("ctrl+r"));
    HGN_EXPECT_WAIT_FOR(spy.reached == 1, "the drawing area did not receive Ctrl+R");
    x.Settle();
    EXPECT_TRUE(doc->Zumen()->hasFocus());
    EXPECT_FALSE(pal.Title(0)->IsActive());
  }
  x.Key(QStringLiteral("F4"));
  HGN_EXPECT_WAIT_FOR(focusedIn(1), "F4 did not reach the layer window");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The file dialog closed by the window manager (its close box) is discarded:
// the next Ctrl+O loads it afresh in the folder it starts from, not in the
// folder visited before the close.
TEST_F(KeyRouting, TheFileDialogsCloseBoxDiscardsTheDialog) {
  const QDir desk(places_.desktop);
  ASSERT_TRUE(desk.mkpath(QStringLiteral("visited")));
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
  QString start;
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        start = d.nowDir();
        // Another folder: the desktop's "visited".
        x.Click(d.ToolButton(4));
        HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
        ASSERT_TRUE(d.FolderOpen(desk.filePath(QStringLiteral("visited"))));
        ASSERT_NE(d.nowDir(), start);
        x.CloseByWindowManager(&d);
      },
      &answered);
  x.Key(QStringLiteral("ctrl+o"));
  HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog was not closed");
  ASSERT_FALSE(start.isEmpty());

  answered = false;
  QString again;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        again = d.nowDir();
        x.Key(QStringLiteral("Escape"));
      },
      &answered);
  x.Click(FreeDrawingPoint());
  x.Key(QStringLiteral("ctrl+o"));
  HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog did not open again");
  EXPECT_EQ(again.toStdString(), start.toStdString()) << "the closed dialog was shown again as it was left";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
