// The current-object box of the layer window and the object list window it
// drops down, on the started program with mouse and keys through the X
// server: the highlight bar follows the pointer without picking and shows
// the entry's head in bold, and the box shows when it holds the focus. The
// list is a window of its own over the panels: a short layer window does not
// cut it, and it stays within the main window's area.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWhatsThis>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class ObjListWindowDesktop : public testing::AnsweringProgram {
 protected:
  void SetUp() override {
    AnsweringProgram::SetUp();
    if (HasFatalFailure()) return;
    AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f}});
    AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -6000.0f}});
    AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -12000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -12000.0f}});
    Shown();
  }
  int64_t Selected() {
    return Work().Scalar("SELECT COUNT(*) FROM \"FcsObj\"").value_or(db::Value()).asInt();
  }
  // The screen point of the middle of a row of the open list.
  QPoint RowPoint(QListWidget& list, int row) {
    return x.At(list.viewport(), list.visualItemRect(list.item(row)).center());
  }
  // The pixels of a row of the list that are nearer its text colour than
  // its background: the ink of the row's text.
  static int Ink(const QImage& image, const QRect& r, const QColor& back) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += std::abs(c.lightness() - back.lightness()) > 96;
      }
    return n;
  }
};

TEST_F(ObjListWindowDesktop, TheBarFollowsThePointerAndPicksNothing) {
  QListWidget& list = Grids().ObjectList();
  x.Click(&Grids().ActiveList());
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() == 4 && list.hasFocus(),
               "the object list did not open");
  const int current = ObjList().ObjListCurrent;
  const int64_t selected = Selected();
  ASSERT_EQ(list.currentRow(), current) << "the bar is not on the current entry";
  // Over every other row in turn: the bar goes there, nothing is picked.
  for (int row = 0; row < list.count(); ++row) {
    if (row == current) continue;
    SCOPED_TRACE(row);
    x.MoveTo(RowPoint(list, row) + QPoint(0, -2));
    x.MoveTo(RowPoint(list, row));
    HGN_EXPECT_WAIT_FOR(list.currentRow() == row, "the bar did not follow the pointer");
    EXPECT_EQ(ObjList().ObjListCurrent, current) << "the pointer picked the row";
    EXPECT_EQ(Selected(), selected) << "the pointer changed the selection";
    EXPECT_TRUE(Grids().ObjListWindow().isVisible()) << "the list closed";
  }
  // A click picks the row under the bar.
  const int other = current == 0 ? 1 : 0;
  x.MoveTo(RowPoint(list, other));
  HGN_WAIT_FOR(list.currentRow() == other, "the bar did not follow the pointer");
  x.Click(RowPoint(list, other));
  HGN_EXPECT_WAIT_FOR(ObjList().ObjListCurrent == other && !Grids().ObjListWindow().isVisible(),
                      "the click did not pick the row");
}

// The bar's row shows the head of its entry (the name with its number) in
// bold: its text has more ink than the same text in the list's plain font.
TEST_F(ObjListWindowDesktop, TheBarShowsTheHeadInBold) {
  QListWidget& list = Grids().ObjectList();
  x.Click(&Grids().ActiveList());
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() == 4, "the object list did not open");
  const int row = list.currentRow();
  ASSERT_GE(row, 0);
  const QRect r = list.visualItemRect(list.item(row));
  const QImage shown = list.viewport()->grab().toImage();
  const QColor back = list.palette().color(QPalette::Active, QPalette::Highlight);
  QImage plain(shown.size(), QImage::Format_RGB32);
  plain.fill(back);
  {
    QPainter p(&plain);
    p.setFont(list.font());
    p.setPen(list.palette().color(QPalette::Active, QPalette::HighlightedText));
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    p.drawText(r.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               list.item(row)->text());
  }
  const int bold = Ink(shown, r, back);
  const int regular = Ink(plain, r, back);
  ASSERT_GT(regular, 0);
  EXPECT_GT(bold, regular + regular / 10) << "the head is not bold (ink " << bold << " against " << regular << ")";
}

TEST_F(ObjListWindowDesktop, TheBoxShowsItHoldsTheFocus) {
  QLabel& box = Grids().ActiveList();
  GridTable& table = Grids().Table(1);
  // A point of the box right of its text, where only its background shows.
  auto background = [&box] { return box.grab().toImage().pixelColor(box.width() - 4, box.height() / 2); };
  const QColor highlight = box.palette().color(QPalette::Active, QPalette::Highlight);
  x.Click(table.viewport(), QPoint(8, table.rowViewportPosition(0) + 4));
  HGN_WAIT_FOR(table.hasFocus(), "the grid did not take the focus");
  EXPECT_NE(background(), highlight) << "the box shows the focus it does not hold";
  x.Key(QStringLiteral("shift+Tab"));
  HGN_WAIT_FOR(box.hasFocus(), "Shift+Tab did not reach the box");
  HGN_EXPECT_WAIT_FOR(background() == highlight, "the focused box is not in the highlight colour");
  x.Key(QStringLiteral("Tab"));
  HGN_WAIT_FOR(table.hasFocus(), "Tab did not leave the box");
  HGN_EXPECT_WAIT_FOR(background() != highlight, "the box kept the highlight after the focus left");
}

// Only the keys of the list's own table act in it: Home, End, the page keys
// and letters leave the bar and the current object where they were.
TEST_F(ObjListWindowDesktop, KeysOutsideItsTableMoveNothing) {
  QListWidget& list = Grids().ObjectList();
  x.Click(&Grids().ActiveList());
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() == 4 && list.hasFocus(),
               "the object list did not open");
  // The bar to the second row, an object in the middle of the list.
  while (ObjList().ObjListCurrent > 1) {
    const int before = ObjList().ObjListCurrent;
    x.Key(QStringLiteral("Up"));
    HGN_WAIT_FOR(ObjList().ObjListCurrent == before - 1, "Up did not move the bar");
  }
  while (ObjList().ObjListCurrent < 1) {
    const int before = ObjList().ObjListCurrent;
    x.Key(QStringLiteral("Down"));
    HGN_WAIT_FOR(ObjList().ObjListCurrent == before + 1, "Down did not move the bar");
  }
  // Alt alone among them: its release opens no menu.
  for (const char* key : {"Home", "End", "Alt_L", "Prior", "Next", "l"}) x.Key(QString::fromLatin1(key));
  // Down, the next key of the table, steps from where the bar still stands.
  x.Key(QStringLiteral("Down"));
  HGN_EXPECT_WAIT_FOR(ObjList().ObjListCurrent == 2 && list.currentRow() == 2,
                      "the keys outside the table moved the bar");
  EXPECT_TRUE(Grids().ObjListWindow().isVisible()) << "the list closed";
  EXPECT_EQ(MenuBar()->activeAction(), nullptr) << "Alt opened the menu bar";
}

// A click on the description under a grid hands the focus to that grid.
TEST_F(ObjListWindowDesktop, AClickOnADescriptionFocusesItsGrid) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    x.Click(&Grids().MemoText(i), QPoint(4, Grids().MemoText(i).height() / 2));
    HGN_EXPECT_WAIT_FOR(Grids().Table(i).hasFocus(), "the grid took no focus");
  }
}

// In help mode a click on the description under a grid shows that label's
// help and leaves the focus where it was.
TEST_F(ObjListWindowDesktop, InHelpModeADescriptionShowsItsHelp) {
  const auto helpShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat")) return true;
    return false;
  };
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    x.Key(QStringLiteral("shift+F1"));
    HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not start the help mode");
    x.Click(&Grids().MemoText(i), QPoint(4, Grids().MemoText(i).height() / 2));
    HGN_EXPECT_WAIT_FOR(helpShown(), "the description showed no help");
    // The panel is a window of its own: the main window's focus stays on the drawing.
    EXPECT_EQ(main_->focusWidget(), doc->Zumen()) << "the click in help mode moved the focus";
    QWhatsThis::hideText();
    if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
  }
}

// The layer window one grid row high, its box first high in the main window
// and then low, 20 pixels above the main window's lower edge (the layer
// window reaching below it): the list of twelve entries, eight rows high,
// opens over the panel, under the box where the main window has room for it
// and above the box where it would reach past the main window's bottom.
// Every row shows on the screen, and the list lies within the main window.
TEST_F(ObjListWindowDesktop, OverAShortLayerWindowTheWholeListShowsWithinTheMainWindow) {
  for (int k = 0; k < 8; ++k) {
    const float y = -18000.0f - 6000.0f * static_cast<float>(k);
    AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", y}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", y}});
  }
  Shown();
  QDockWidget* layer = main_->Palettes().Panel(1);
  ASSERT_TRUE(layer != nullptr && layer->isFloating() && layer->isVisible());
  GridTable& table = Grids().Table(1);
  QListWidget& list = Grids().ObjectList();
  QFrame& window = Grids().ObjListWindow();
  const QWidget* box = Grids().ActiveList().parentWidget();
  layer->resize(layer->width(), layer->height() - table.viewport()->height() + table.RowPx());
  HGN_WAIT_FOR(table.viewport()->height() < 2 * table.RowPx(), "the layer window stayed tall");
  x.WindowManagerSettle();
  const QRect mainArea(main_->mapToGlobal(QPoint(0, 0)), main_->size());
  const QRect client(main_->Area()->viewport()->mapToGlobal(QPoint(0, 0)), main_->Area()->viewport()->size());
  for (const bool low : {false, true}) {
    SCOPED_TRACE(low ? "low" : "high");
    const int boxBottom = box->mapToGlobal(QPoint(0, box->height())).y();
    const QPoint to = low ? layer->pos() + QPoint(0, mainArea.bottom() - 20 - boxBottom)
                          : QPoint(layer->x(), client.top());
    layer->move(to);
    HGN_WAIT_FOR(layer->pos() == to, "the layer window did not move");
    x.At(box, QPoint(0, 0));  // the server has it there too
    x.Click(&Grids().ActiveList());
    HGN_WAIT_FOR(window.isVisible() && list.count() == 12 && list.hasFocus(), "the object list did not open");
    const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QRect shown(window.mapToGlobal(QPoint(0, 0)), window.size());
    if (low) {
      ASSERT_GT(boxOnScreen.bottom() + 1 + shown.height(), mainArea.bottom() + 1 + 4) << "the list would fit under the box";
      EXPECT_EQ(shown.bottom(), boxOnScreen.top() - 1) << "the list is not above the box";
    } else {
      EXPECT_EQ(shown.top(), boxOnScreen.bottom() + 1) << "the list is not under the box";
    }
    EXPECT_EQ(shown.left(), boxOnScreen.left() - 1) << "the list does not start one pixel left of the box";
    EXPECT_EQ(shown.width(), boxOnScreen.width() - 2) << "the list is not two pixels narrower than the box";
    EXPECT_TRUE(mainArea.contains(shown)) << "the list reaches out of the main window";
    // Each row of the eight shown is the list's on the screen: nothing cuts it.
    const int first = list.indexAt(QPoint(2, 2)).row();
    ASSERT_GE(first, 0);
    for (int row = first; row < first + 8; ++row) {
      const QPoint at = x.At(list.viewport(), list.visualItemRect(list.item(row)).center());
      EXPECT_EQ(QApplication::widgetAt(at), list.viewport()) << "row " << row << " does not show";
    }
    Shot(QStringLiteral("object-list-short-layer-window-") + QLatin1String(low ? "low" : "high"));
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!window.isVisible() && table.hasFocus(), "Esc did not close the list");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The rows stand in the order a sorted list box of a Japanese desktop keeps:
// Latin letters, kana, then kanji in JIS order (建 直 道 敷 平), not in the
// order of their codes (平 建 敷 直 道, then the half-width ﾚ). An object
// renamed in its grid goes to its place in that order, twice.
TEST_F(ObjListWindowDesktop, TheRowsKeepTheJapaneseOrderAlsoAfterARename) {
  for (const char* name : {"平面", "建物", "敷地", "直線", "道路"})
    testing::AddObject(Work(), 2, QString::fromUtf8(name),
                       {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -20000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -20000.0f}});
  Shown();
  QFrame& window = Grids().ObjListWindow();
  QListWidget& list = Grids().ObjectList();
  // The names of the rows in the open list (each row's text up to its "(",
  // or the layer's entry whole); the list closed again with Esc.
  const auto rowNames = [&] {
    std::vector<QString> names;
    x.Click(&Grids().ActiveList());
    if (!testing::XInput::WaitFor([&] { return window.isVisible() && list.hasFocus(); })) {
      ADD_FAILURE() << "the object list did not open";
      return names;
    }
    for (int i = 0; i < list.count(); ++i) {
      const QString t = list.item(i)->text();
      names.push_back(t.endsWith(QStringLiteral(" Layer")) ? t : t.left(t.indexOf(u'(')));
    }
    x.Key(QStringLiteral("Escape"));
    HGN_EXPECT_WAIT_FOR(!window.isVisible(), "Esc did not close the list");
    return names;
  };
  const auto names = [](std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* n : list) out.push_back(QString::fromUtf8(n));
    return out;
  };
  EXPECT_EQ(rowNames(), names({"x", "x", "x", "ﾚｲﾔ1 Layer", "建物", "直線", "道路", "敷地", "平面"}));
  struct Rename {
    const char* from;
    const char* to;
    std::vector<QString> after;
  };
  const Rename renames[] = {
      {"平面", "あ", names({"x", "x", "x", "あ", "ﾚｲﾔ1 Layer", "建物", "直線", "道路", "敷地"})},
      // 丶 is a kanji of the second level: after the first level's, though
      // its code is below theirs.
      {"建物", "丶", names({"x", "x", "x", "あ", "ﾚｲﾔ1 Layer", "直線", "道路", "敷地", "丶"})},
  };
  for (const Rename& r : renames) {
    SCOPED_TRACE(r.to);
    // The object picked from the list, its name typed over in its grid.
    x.Click(&Grids().ActiveList());
    HGN_WAIT_FOR(window.isVisible() && list.hasFocus(), "the object list did not open");
    int row = -1;
    for (int i = 0; i < list.count(); ++i)
      if (list.item(i)->text().startsWith(QString::fromUtf8(r.from) + u'(')) row = i;
    ASSERT_GE(row, 0) << r.from;
    list.scrollToItem(list.item(row));
    x.Settle();
    x.Click(RowPoint(list, row));
    HGN_WAIT_FOR(!window.isVisible() && Grids().ActiveList().text().contains(QString::fromUtf8(r.from)),
                 "the picked object did not become current");
    TypeRow(1, QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), QString::fromUtf8(r.to));
    if (HasFatalFailure()) return;
    HGN_WAIT_FOR(Grids().ActiveList().text().contains(QString::fromUtf8(r.to)), "the rename did not reach the box");
    EXPECT_EQ(rowNames(), r.after);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A press on the box, or on its drop-down button, opens the closed list and
// closes the open one, which stays closed: the second press a press of its
// own (at another point) or the second of a double-click.
TEST_F(ObjListWindowDesktop, TheBoxAndItsButtonOpenAndCloseTheList) {
  QFrame& window = Grids().ObjListWindow();
  QListWidget& list = Grids().ObjectList();
  QWidget* box = Grids().ActiveList().parentWidget();
  QToolButton* button = box->findChild<QToolButton*>();
  ASSERT_NE(button, nullptr);
  for (QWidget* w : {static_cast<QWidget*>(&Grids().ActiveList()), static_cast<QWidget*>(button)}) {
    for (const bool again : {false, true}) {
      SCOPED_TRACE(std::string(w == button ? "button" : "box") + (again ? ", double-click" : ", two presses"));
      const QPoint first(2, w->height() / 2);
      const QPoint second = again ? first : QPoint(w->width() - 3, w->height() / 2);
      x.Click(w, first);
      HGN_WAIT_FOR(window.isVisible() && list.hasFocus(), "the press did not open the list");
      x.Click(w, second);
      HGN_WAIT_FOR(!window.isVisible(), "the press did not close the list");
      x.Settle();
      EXPECT_FALSE(window.isVisible()) << "the list opened again";
      // The next press is no double-click.
      x.Click(FreeDrawingPoint());
      HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    }
  }
}

// The list, a window of its own, does not stay behind: it closes when the
// layer window moves or is hidden, and when a new drawing window comes to
// the front (Ctrl+N typed in it).
TEST_F(ObjListWindowDesktop, TheListClosesWhenThePanelOrTheDrawingWindowGoes) {
  QDockWidget* layer = main_->Palettes().Panel(1);
  ASSERT_TRUE(layer != nullptr && layer->isVisible());
  QFrame& window = Grids().ObjListWindow();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<void()> after;  // the program as it was for the next case
  };
  const std::vector<Case> cases = {
      {"the layer window moved", [layer] { layer->move(layer->pos() + QPoint(-30, 20)); },
       [this, layer] { x.At(layer, QPoint(0, 0)); }},
      {"the layer window hidden", [layer] { layer->hide(); },
       [this, layer] {
         layer->show();
         HGN_WAIT_FOR(layer->windowHandle() != nullptr && layer->windowHandle()->isExposed(),
                      "the layer window did not come back");
         x.WindowManagerSettle();
       }},
      {"a new drawing window", [this] { x.Key(QStringLiteral("ctrl+n")); },
       [this] { HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 2, "no second drawing window"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x.Click(&Grids().ActiveList());
    HGN_WAIT_FOR(window.isVisible() && Grids().ObjectList().hasFocus(), "the object list did not open");
    c.act();
    HGN_EXPECT_WAIT_FOR(!window.isVisible(), "the list stayed open");
    c.after();
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A click on the layer window where the list was, right after the list
// closed, before the window manager has taken the closed list's frame off
// the screen (a busy machine: the manager is held, and goes on a moment
// later): the click is the layer window's and puts the grid on the row
// under it. Twice: on the first other row under where the list was, then
// on the last.
TEST_F(ObjListWindowDesktop, AClickWhereTheClosedListWasReachesTheLayerWindow) {
  QFrame& window = Grids().ObjListWindow();
  GridTable& table = Grids().Table(1);
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "the last row" : "the first row");
    x.Click(&Grids().ActiveList());
    HGN_WAIT_FOR(window.isVisible() && Grids().ObjectList().hasFocus(), "the object list did not open");
    const QRect was = window.geometry();
    ASSERT_TRUE(x.WindowManagerHold()) << "the desktop names no window manager";
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!window.isVisible() && table.hasFocus(), "Esc did not close the list");
    // A point of a row under the list other than the grid's current one.
    QPoint at;
    int row = -1;
    for (int y = was.top() + 2; y < was.bottom() - 1; y += 2) {
      const QPoint p = table.viewport()->mapFromGlobal(QPoint(was.center().x(), y));
      const int r = table.rowAt(p.y());
      if (!table.viewport()->rect().contains(p) || r < 0 || r == table.currentRow() || (row >= 0 && !last)) continue;
      at = p;
      row = r;
    }
    ASSERT_GE(row, 0) << "no other row of the grid under the list";
    // The manager goes on a moment later (within this round alone).
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [this] { x.WindowManagerRelease(); });
    late.start(300);
    x.Click(table.viewport(), at);
    HGN_EXPECT_WAIT_FOR(table.currentRow() == row && table.hasFocus(), "the click did not reach the grid");
    x.WindowManagerRelease();
    x.WindowManagerSettle();
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// An entry picked right after the list dropped down, on a busy machine: the
// list's request for the activation comes back only once it has closed, and
// Qt counts the closed list active though the server never gave it the
// keyboard. The keys stay with the layer window all the same: a value typed
// into its grid is stored. Each of the three lines in turn, twice over.
TEST_F(ObjListWindowDesktop, AnActivationThatComesBackAfterThePickLeavesTheKeysWithTheLayerWindow) {
  for (int round = 0; round < 2; ++round)
    for (int16_t line = 1; line <= 3; ++line) {
      SCOPED_TRACE(std::to_string(round + 1) + ", line " + std::to_string(line));
      PickListed(2, line);
      if (HasFatalFailure()) return;
      x.ActivationLate(&Grids().ObjListWindow());
      const QString typed = QString::number(1000 * line + 100 * round);
      TypeRow(1, QStringLiteral("X(1)"), typed);
      if (HasFatalFailure()) return;
      HGN_WAIT_FOR(std::fabs(Field(2, line, "Pt(1)_X") - typed.toFloat()) < 0.5f, "X(1) was not stored");
    }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A key typed right after the list dropped down, before the window manager
// has shown it and handed it the keyboard (a busy machine: the manager is
// held): the key still reaches the box, and it is the list's key. The
// closing keys close it and leave the keys where they leave them from the
// list; Down moves its bar and picks. Each key twice; the manager then does
// what it was asked, and the closed list stays closed with the keys where
// they went.
TEST_F(ObjListWindowDesktop, AKeyTypedBeforeTheListHasTheKeyboardIsTheListsKey) {
  QWidget& box = Grids().ActiveList();
  QFrame& window = Grids().ObjListWindow();
  QListWidget& list = Grids().ObjectList();
  struct Case {
    const char* key;
    QWidget* keys;  // where they go; none while the list stays open
  };
  const std::vector<Case> cases = {{"Escape", &Grids().Table(1)},        {"Return", &Grids().Table(1)},
                                   {"Tab", &Grids().Table(1)},           {"shift+Tab", &Grids().LayerTabs()},
                                   {"alt+Up", &box},                     {"Down", nullptr}};
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + ", " + std::to_string(round + 1));
      // The box takes the keys with its list closed.
      if (!box.hasFocus()) {
        x.Click(&box);
        HGN_WAIT_FOR(window.isVisible() && list.hasFocus(), "the object list did not open");
        x.Key(QStringLiteral("alt+Up"));
        HGN_WAIT_FOR(!window.isVisible() && box.hasFocus(), "alt+Up did not close the list");
      }
      const int current = ObjList().ObjListCurrent;
      ASSERT_TRUE(x.WindowManagerHold()) << "the desktop names no window manager";
      x.Key(QStringLiteral("alt+Down"));
      HGN_WAIT_FOR(window.isVisible(), "alt+Down did not open the list");
      x.Key(QString::fromLatin1(c.key));
      if (c.keys != nullptr) {
        HGN_EXPECT_WAIT_FOR(!window.isVisible() && c.keys->hasFocus(), "the key did not close the list");
      } else {
        const int next = current < list.count() - 1 ? current + 1 : current;
        HGN_EXPECT_WAIT_FOR(ObjList().ObjListCurrent == next && list.currentRow() == next,
                            "Down did not move the bar and pick");
        EXPECT_TRUE(window.isVisible()) << "the list closed";
      }
      x.WindowManagerRelease();
      x.WindowManagerSettle();
      if (c.keys != nullptr) {
        EXPECT_FALSE(window.isVisible()) << "the list came back";
        EXPECT_FALSE(x.ServerShows(&window)) << "the server shows the closed list";
        HGN_EXPECT_WAIT_FOR(c.keys->hasFocus(), "the keys left where the key put them");
        EXPECT_EQ(QApplication::activeWindow(), c.keys->window());
      } else {
        HGN_EXPECT_WAIT_FOR(window.isVisible() && list.hasFocus(), "the list did not get the keys");
        x.Key(QStringLiteral("Escape"));
        HGN_WAIT_FOR(!window.isVisible() && Grids().Table(1).hasFocus(), "Esc did not close the list");
      }
      if (HasFatalFailure()) return;
    }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The server hands the keyboard back to the main window while a modal
// window of the program is up that the window manager has not shown yet
// (the printing box of a short print, a busy machine), and the modal window
// goes at once: the program counts the main window active again, as the
// server has it, so that its keys work. Twice.
TEST_F(ObjListWindowDesktop, TheKeyboardHandedBackUnderAModalWindowThatGoesIsTheMainWindows) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    ASSERT_TRUE(x.OtherProgramActivate()) << "the other program's window did not take the keyboard";
    HGN_WAIT_FOR(QApplication::activeWindow() == nullptr, "the program stayed active");
    ASSERT_TRUE(x.WindowManagerHold()) << "the desktop names no window manager";
    {
      QDialog box(main_);
      box.setModal(true);
      box.show();
      x.InputFocusSet(main_);
      box.hide();
    }
    HGN_EXPECT_WAIT_FOR(QApplication::activeWindow() == main_, "the program counts no window active");
    x.WindowManagerRelease();
    x.OtherProgramClose();
    x.WindowManagerSettle();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace hgn
