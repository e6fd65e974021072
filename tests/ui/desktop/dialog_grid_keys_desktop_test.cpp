// Boxes, keys and clicks of the started program's dialogs and panels as a
// user meets them: a dialog's box typed into at once, an OK pressed without
// the focus leaving the box (as a screen reader presses it), the arrow keys
// on a grid's list row, a tab clicked while the grid holds a refused value,
// and a Shift-click in the object list.
#include <gtest/gtest.h>

#include <cmath>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include "app/message_boxes.h"
#include "dialogs/arrange_dialogs.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/font_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "dialogs/style_dialogs.h"
#include "dialogs/zoom_scale_dialogs.h"
#include "model/kind_rows.h"
#include "model/rowaccess.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {



class DialogGridKeys : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
  }
  void AddLine() {
    line = AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -5000.0f}}).first;
  }
  std::pair<float, float> P1() { return {Field(2, line, "Pt(1)_X"), Field(2, line, "Pt(1)_Y")}; }
  void SelectAll() { ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択"))); }
  // Opens a row of a menu and answers its dialog D; waits until it is gone.
  template <class D>
  void Answer(const QString& menu, const QString& row, std::function<void(D&)> answer) {
    bool answered = false;
    WhenActive<D>(answer, &answered);
    ASSERT_TRUE(Menu(menu, row));
    HGN_WAIT_FOR(answered && testing::ShownOf<D>() == nullptr, "the dialog was not answered");
    x.Settle();
  }
  // The layer window's row of the caption clicked, then its page button.
  void PageButtonOf(const QString& caption) {
    QTableWidget& table = Grids().ObjectTable();
    const int row = Grids().ObjectGrid().RowOf(caption);
    ASSERT_GE(row, 0) << caption.toStdString();
    table.scrollToItem(table.item(row, 0));
    HGN_WAIT_FOR(QApplication::activeModalWidget() == nullptr && QApplication::activeWindow() != nullptr,
                 "no window is active");
    ClickCell(table, row);
    HGN_WAIT_FOR(Grids().PageButton().isVisible() && table.currentRow() == row, "the row shows no page button");
    x.Click(&Grids().PageButton());
  }
  // A click on a row's caption cell once no other window lies over it (the
  // panels come forward again after a dialog on the window manager's time).
  void ClickCell(QTableWidget& table, int row) {
    const QPoint cell = table.visualItemRect(table.item(row, 0)).center();
    EXPECT_TRUE(testing::XInput::WaitFor([&] {
      const QWidget* under = QApplication::widgetAt(table.viewport()->mapToGlobal(cell));
      return under != nullptr && (under == table.viewport() || table.viewport()->isAncestorOf(under));
    })) << "the grid is covered";
    x.Click(table.viewport(), cell);
  }
  // The text typed into whatever has the focus, and what the box then shows.
  QString TypedAtOnce(QLineEdit* box, const QString& text) {
    EXPECT_TRUE(testing::XInput::WaitFor([box] { return box->hasFocus(); })) << "the box has no focus";
    x.Type(text);
    x.Settle();
    return box->text();
  }
  // A click into the box (no keys to select its text), then the text typed.
  QString TypedAfterClick(QLineEdit* box, const QString& text) {
    x.Click(box);
    return TypedAtOnce(box, text);
  }
  // The press of a button through the accessibility interface, as the
  // desktop's accessibility bridge hands on a screen reader's "Press": the
  // focus stays where it is.
  static void AccessiblePress(QPushButton* button) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    ASSERT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }
  // Sets up the answer of the message box that comes next: its text, once answered.
  void AnswerMessage(std::optional<QString>& text, bool& answered) {
    WhenActive<MsgFrm>(
        [this, &text](MsgFrm& m) {
          text = m.Label()->text();
          x.Click(m.Button(0));
        },
        &answered);
  }
  int64_t Count(const char* sql) {
    auto q = Work().Prepare(sql);
    if (!q.ok() || !q->Step().value_or(false)) return -1;
    return q->Column(0).asInt();
  }
  int16_t LayerInt(const char* field) {
    auto rs = OpenLayerRow(Work(), doc->nowLayer());
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Int16(field).value_or(-1) : int16_t{-1};
  }
  int16_t ProjectInt(const char* field) {
    auto rs = Work().OpenTable("Project");
    EXPECT_TRUE(rs.ok() && rs->MoveFirst().ok());
    return rs->Int16(field).value_or(-1);
  }
  // The caption's row of grid i clicked: the grid host has the focus.
  void ClickRow(int i, const QString& caption) {
    PropertyGrid& g = i == 0 ? Grids().ProjectGrid() : Grids().ObjectGrid();
    QTableWidget& t = Grids().Table(i);
    const int row = g.RowOf(caption);
    ASSERT_GE(row, 0) << caption.toStdString();
    t.scrollToItem(t.item(row, 0));
    x.Settle();
    ClickCell(t, row);
    HGN_WAIT_FOR(t.currentRow() == row && Grids().Editor(i).isVisible() && t.hasFocus(),
                 "the row did not become current");
  }
  int16_t line = 0;
};

// A dialog's box has its whole text selected whenever the focus comes into
// it: at the opening, by a click, by its caption and by the caption's access
// key. Typing replaces the text.
TEST_F(DialogGridKeys, TypingIntoADialogsBoxReplacesItsText) {
  AddLine();
  Shown();
  // The move dialog typed into at once: the selection moves 5000, not 50000.
  SelectAll();
  Answer<MoveFrm>(QStringLiteral("変形"), QStringLiteral("移動"), [this](MoveFrm& d) {
    EXPECT_EQ(TypedAtOnce(d.Box(0), QStringLiteral("5000")), QStringLiteral("5000")) << "at the opening";
    EXPECT_EQ(TypedAfterClick(d.Box(1), QStringLiteral("300")), QStringLiteral("300")) << "by a click";
    x.Click(d.Caption(0));
    EXPECT_EQ(TypedAtOnce(d.Box(0), QStringLiteral("7000")), QStringLiteral("7000")) << "by the caption";
    x.Key(QStringLiteral("alt+v"));
    EXPECT_EQ(TypedAtOnce(d.Box(1), QStringLiteral("-200")), QStringLiteral("-200")) << "by the access key";
    // A refused text: after the message the box shows its restore point, selected.
    x.Key(QStringLiteral("alt+h"));
    x.Type(QStringLiteral("-"));
    std::optional<QString> message;
    bool answered = false;
    AnswerMessage(message, answered);
    x.Key(QStringLiteral("Return"));
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return answered && testing::ShownOf<MsgFrm>() == nullptr; }))
        << "no message";
    EXPECT_EQ(TypedAtOnce(d.Box(0), QStringLiteral("6000")), QStringLiteral("6000")) << "after a message";
    x.Click(d.OkButton());
  });
  EXPECT_NEAR(P1().first, 6000.0f, 0.01f);
  EXPECT_NEAR(P1().second, -200.0f, 0.01f);

  // Every other numeric box, by the opening or by a click.
  SelectAll();
  Answer<ArgFrm>(QStringLiteral("変形"), QStringLiteral("縮小/拡大"), [this](ArgFrm& d) {
    EXPECT_EQ(TypedAtOnce(d.Box(0), QStringLiteral("50")), QStringLiteral("50")) << "enlarge/shrink, opening";
    EXPECT_EQ(TypedAfterClick(d.Box(1), QStringLiteral("70")), QStringLiteral("70")) << "enlarge/shrink, click";
    x.Click(d.CancelButton());
  });
  Answer<RolFrm>(QStringLiteral("変形"), QStringLiteral("反転/回転"), [this](RolFrm& d) {
    EXPECT_EQ(TypedAfterClick(d.AngleBox(), QStringLiteral("30")), QStringLiteral("30")) << "flip/rotate, click";
    x.Click(d.CancelButton());
  });
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("ｺﾋﾟｰ")));
  Answer<PstFrm>(QStringLiteral("編集"), QStringLiteral("条件付き貼り付け"), [this](PstFrm& d) {
    EXPECT_EQ(TypedAtOnce(d.Box(0), QStringLiteral("1500")), QStringLiteral("1500")) << "paste, opening";
    EXPECT_EQ(TypedAfterClick(d.CountBox(), QStringLiteral("3")), QStringLiteral("3")) << "paste, click";
    x.Click(d.CancelButton());
  });
  Answer<SenFrm>(QStringLiteral("書式"), QStringLiteral("線種"), [this](SenFrm& d) {
    EXPECT_EQ(TypedAfterClick(d.WidthBox(), QStringLiteral("3")), QStringLiteral("3")) << "line width, click";
    x.Click(d.OkButton());
  });
  bool answered = false;
  WhenActive<ZmFrm>(
      [this](ZmFrm& d) {
        EXPECT_EQ(TypedAfterClick(d.UserBox(), QStringLiteral("150")), QStringLiteral("150")) << "zoom, click";
        x.Click(d.CancelButton());
      },
      &answered);
  PageButtonOf(QStringLiteral("Zoom"));
  HGN_WAIT_FOR(answered && testing::ShownOf<ZmFrm>() == nullptr, "the zoom dialog was not answered");
  Answer<FontFrm>(QStringLiteral("書式"), QStringLiteral("ﾌｫﾝﾄ"), [this](FontFrm& d) {
    EXPECT_EQ(TypedAfterClick(d.SizeBox(), QStringLiteral("12")), QStringLiteral("12")) << "font size, click";
    x.Click(d.CancelButton());
  });

  // The contour dialog needs a site.
  AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f},
                {"Pt(3)_Y", 15000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 2000.0f}, {"Zp(3)", 4000.0f}});
  Shown();
  Answer<CntFrm>(QStringLiteral("表示"), QStringLiteral("敷地等高線"), [this](CntFrm& d) {
    EXPECT_EQ(TypedAtOnce(d.Box(0), QStringLiteral("500")), QStringLiteral("500")) << "contour, opening";
    EXPECT_EQ(TypedAfterClick(d.Box(1), QStringLiteral("1000")), QStringLiteral("1000")) << "contour, click";
    x.Click(d.CancelButton());
  });
}

// An OK pressed while the focus stays in the box (the accessibility
// interface's press, as a screen reader gives it) takes the box's text as
// the box's focus loss would: the value typed is applied, and a text the box
// refuses shows its message and keeps the dialog open.
TEST_F(DialogGridKeys, AnOkPressedWithoutTheFocusLeavingTheBoxChecksTheBox) {
  AddLine();
  Shown();
  SelectAll();
  Answer<MoveFrm>(QStringLiteral("変形"), QStringLiteral("移動"), [this](MoveFrm& d) {
    TypeOver(d.Box(0), QStringLiteral("5000"));
    ASSERT_TRUE(d.Box(0)->hasFocus());
    AccessiblePress(d.OkButton());
  });
  EXPECT_NEAR(P1().first, 5000.0f, 0.01f) << "the typed offset was not applied";

  // A refused text: the message, the restore point in the box, the dialog open.
  std::optional<QString> message;
  bool messageAnswered = false;
  bool stayed = false;
  Answer<MoveFrm>(QStringLiteral("変形"), QStringLiteral("移動"), [&](MoveFrm& d) {
    TypeOver(d.Box(0), QStringLiteral("-"));
    AnswerMessage(message, messageAnswered);
    AccessiblePress(d.OkButton());
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return messageAnswered && testing::ShownOf<MsgFrm>() == nullptr; }))
        << "no message";
    x.Settle();
    stayed = d.isVisible();
    EXPECT_EQ(d.Box(0)->text(), QStringLiteral("0"));
    x.Click(d.CancelButton());
  });
  EXPECT_TRUE(stayed) << "the dialog closed on a refused offset";
  EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(kNotRealNumberMsg));
  EXPECT_NEAR(P1().first, 5000.0f, 0.01f);

  // The line width.
  SelectAll();
  Answer<SenFrm>(QStringLiteral("書式"), QStringLiteral("線種"), [this](SenFrm& d) {
    TypeOver(d.WidthBox(), QStringLiteral("4"));
    AccessiblePress(d.OkButton());
  });
  {
    auto rs = Work().OpenTable("Line");
    ASSERT_TRUE(rs.ok() && rs->MoveTo(line).ok());
    EXPECT_EQ(rs->Int16("BWidth").value_or(-1), 4) << "the typed width was not applied";
  }

  // The paste count: three copies, not one.
  SelectAll();
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("ｺﾋﾟｰ")));
  const int64_t lines = Count("SELECT COUNT(*) FROM \"Line\" WHERE \"Disp\" <> 0");
  Answer<PstFrm>(QStringLiteral("編集"), QStringLiteral("条件付き貼り付け"), [this](PstFrm& d) {
    TypeOver(d.Box(0), QStringLiteral("1000"));
    TypeOver(d.CountBox(), QStringLiteral("3"));
    AccessiblePress(d.OkButton());
  });
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Line\" WHERE \"Disp\" <> 0"), lines + 3);

  // The contour dialog: a refused start height shows its message.
  AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f},
                {"Pt(3)_Y", 15000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 2000.0f}, {"Zp(3)", 4000.0f}});
  Shown();
  message.reset();
  messageAnswered = false;
  stayed = false;
  Answer<CntFrm>(QStringLiteral("表示"), QStringLiteral("敷地等高線"), [&](CntFrm& d) {
    TypeOver(d.Box(0), QStringLiteral("-"));
    AnswerMessage(message, messageAnswered);
    AccessiblePress(d.OkButton());
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return messageAnswered && testing::ShownOf<MsgFrm>() == nullptr; }))
        << "no message";
    x.Settle();
    stayed = d.isVisible();
    x.Click(d.CancelButton());
  });
  EXPECT_TRUE(stayed) << "the contour dialog closed on a refused start";
  EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(kNotRealNumberMsg));
}

// A rotation by 0 empties the angle box and keeps the dialog open with the
// rotation chosen; the box entered again stays empty (it is refilled only
// when the rotation is chosen anew), so that the next OK refuses the empty
// box. Nothing turns.
TEST_F(DialogGridKeys, TheAngleBoxEmptiedByANullTurnStaysEmpty) {
  AddLine();
  Shown();
  SelectAll();
  std::optional<QString> message;
  bool messageAnswered = false;
  QString reentered = QStringLiteral("<not entered>");
  QString afterMessage;
  bool stayed = false;
  Answer<RolFrm>(QStringLiteral("変形"), QStringLiteral("反転/回転"), [&](RolFrm& d) {
    // Entering the box chooses the rotation and shows its angle, 0.
    x.Click(d.AngleBox());
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return d.AngleBox()->hasFocus(); })) << "the box took no focus";
    EXPECT_EQ(d.AngleBox()->text(), QStringLiteral("0"));
    // OK with 0: the box emptied and greyed, the dialog open.
    x.Click(d.OkButton());
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return d.AngleBox()->IsGrey(); })) << "the box was not emptied";
    EXPECT_TRUE(d.isVisible());
    // The box clicked again: still the rotation, nothing refilled.
    x.Click(d.AngleBox());
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return d.AngleBox()->hasFocus(); })) << "the box took no focus";
    x.Settle();
    reentered = d.AngleBox()->text();
    // OK: the empty box is refused, its restore point comes back.
    AnswerMessage(message, messageAnswered);
    x.Click(d.OkButton());
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return messageAnswered && testing::ShownOf<MsgFrm>() == nullptr; }))
        << "no message";
    x.Settle();
    stayed = d.isVisible();
    afterMessage = d.AngleBox()->text();
    x.Click(d.CancelButton());
  });
  EXPECT_EQ(reentered, QString()) << "the emptied box was refilled";
  EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(kNotRealNumberMsg));
  EXPECT_TRUE(stayed) << "the dialog closed on the refused box";
  EXPECT_EQ(afterMessage, QStringLiteral("0"));
  EXPECT_NEAR(P1().first, 0.0f, 0.01f) << "the line turned";
  EXPECT_NEAR(P1().second, 0.0f, 0.01f) << "the line turned";
}

// On a list row the arrow keys choose the entry before or after, in the open
// drop-down and with it closed; the editor shows the entry, and Enter
// commits it. The grid stays on the row.
TEST_F(DialogGridKeys, ArrowKeysOnAListRowChooseItsEntries) {
  // The layer's Calculation, 1 at the start, its list opened with the button.
  ASSERT_EQ(LayerInt("Calculation"), 1);
  ClickRow(1, QStringLiteral("Calculation"));
  QTableWidget& table = Grids().Table(1);
  QLineEdit& editor = Grids().Editor(1);
  QListWidget& list = Grids().ValueList(1);
  const int row = table.currentRow();
  x.Click(&Grids().DropButton(1));
  HGN_WAIT_FOR(list.isVisible() && list.count() == 3, "the list did not open");
  ASSERT_EQ(list.currentRow(), 1);
  x.Key(QStringLiteral("Down"));
  x.Settle();
  EXPECT_EQ(table.currentRow(), row) << "Down left the row";
  EXPECT_TRUE(list.isVisible()) << "Down closed the list";
  EXPECT_EQ(list.currentRow(), 2);
  EXPECT_EQ(editor.text(), list.item(2)->text());
  EXPECT_EQ(editor.selectedText(), editor.text()) << "the entry is not selected whole";
  x.Key(QStringLiteral("Return"));
  HGN_EXPECT_WAIT_FOR(LayerInt("Calculation") == 2, "Enter did not commit the entry");
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(table.currentRow(), row);

  // With the list closed: into the editor with Tab, Up, Enter.
  x.Key(QStringLiteral("Tab"));
  HGN_WAIT_FOR(editor.hasFocus(), "Tab did not reach the editor");
  x.Key(QStringLiteral("Up"));
  x.Settle();
  EXPECT_EQ(editor.text(), list.item(1)->text());
  EXPECT_FALSE(list.isVisible());
  x.Key(QStringLiteral("Return"));
  HGN_EXPECT_WAIT_FOR(LayerInt("Calculation") == 1, "Enter did not commit the entry of the closed list");
  EXPECT_EQ(table.currentRow(), row);

  // The project grid's EavesHeight, 1 at the start: Up in its open list.
  ASSERT_EQ(ProjectInt("EavesHeight"), 1);
  ClickRow(0, QStringLiteral("EavesHeight"));
  QListWidget& list0 = Grids().ValueList(0);
  const int row0 = Grids().Table(0).currentRow();
  x.Click(&Grids().DropButton(0));
  HGN_WAIT_FOR(list0.isVisible() && list0.count() == 2, "the project list did not open");
  x.Key(QStringLiteral("Up"));
  x.Settle();
  EXPECT_EQ(Grids().Table(0).currentRow(), row0) << "Up left the row";
  EXPECT_EQ(Grids().Editor(0).text(), list0.item(0)->text());
  x.Key(QStringLiteral("Return"));
  HGN_EXPECT_WAIT_FOR(ProjectInt("EavesHeight") == 0, "Enter did not commit the project entry");
}

// Alt+Down in the editor of a colour row opens the palette as the row's
// button does: the editor keeps the focus, the arrows move the mark, and a
// second Alt+Down closes the palette and applies the marked colour.
TEST_F(DialogGridKeys, AltDownOnAColourRowOpensAndClosesThePalette) {
  AddLine();
  Shown();
  // The line made current from the drawing area with Ctrl+Tab.
  x.Click(FreeDrawingPoint());
  x.Key(QStringLiteral("ctrl+Tab"));
  HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("BorderColor")) >= 0, "the line did not become current");
  const float before = Field(2, line, "LColor");
  ClickRow(1, QStringLiteral("BorderColor"));
  QLineEdit& editor = Grids().Editor(1);
  x.Key(QStringLiteral("alt+Down"));
  x.Settle();
  ASSERT_TRUE(Grids().PaletteOpen()) << "Alt+Down left the palette closed";
  EXPECT_TRUE(editor.hasFocus());
  const QString shown = editor.text();
  x.Key(QStringLiteral("Left"));
  x.Settle();
  EXPECT_TRUE(Grids().PaletteOpen()) << "Left closed the palette";
  EXPECT_NE(editor.text(), shown) << "Left did not move the mark";
  x.Key(QStringLiteral("alt+Down"));
  HGN_EXPECT_WAIT_FOR(!Grids().PaletteOpen() && Field(2, line, "LColor") != before,
                      "the second Alt+Down did not apply the marked colour");
}

// A tab clicked while the grid's editor holds a value its row refuses: the
// refusal is shown and the old tab stays, on both windows.
TEST_F(DialogGridKeys, ARefusedValueKeepsTheTab) {
  struct Case {
    int grid;
    const char* caption;
    int tab;  // the tab clicked
  };
  for (const Case c : {Case{0, "DrawDate", 1}, Case{1, "MergeTop", 1}}) {
    SCOPED_TRACE(c.caption);
    QTabBar& tabs = c.grid == 0 ? Grids().Tabs() : Grids().LayerTabs();
    const int before = tabs.currentIndex();
    ASSERT_NE(before, c.tab);
    ClickRow(c.grid, QString::fromLatin1(c.caption));
    TypeOver(&Grids().Editor(c.grid), QStringLiteral("abc"));
    std::optional<QString> message;
    bool answered = false;
    AnswerMessage(message, answered);
    x.Click(&tabs, tabs.tabRect(c.tab).center());
    HGN_EXPECT_WAIT_FOR(answered && testing::ShownOf<MsgFrm>() == nullptr, "no refusal was shown");
    x.Settle();
    EXPECT_TRUE(message.has_value());
    EXPECT_EQ(tabs.currentIndex(), before) << "the tab changed";
    if (c.grid == 0) {
      EXPECT_GE(Grids().ProjectGrid().RowOf(QStringLiteral("DrawDate")), 0) << "the project rows are gone";
    } else {
      EXPECT_EQ(doc->nowLayer(), before + 1) << "the layer changed";
    }
  }
}

// A Shift-click on a row of the object list anchors that row and picks it
// alone; the list stays open.
TEST_F(DialogGridKeys, AShiftClickInTheObjectListPicksTheClickedRowAlone) {
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f}});
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -6000.0f}});
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -12000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -12000.0f}});
  Shown();
  // The first line current and selected.
  x.Click(ScreenOf(PointXY{5000.0f, 0.0f}));
  HGN_WAIT_FOR(Count("SELECT COUNT(*) FROM \"FcsObj\"") == 1, "the first line was not selected");
  const int first = ObjList().ObjListCurrent;
  x.Click(&Grids().ActiveList());
  QListWidget& list = Grids().ObjectList();
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() >= 3, "the object list did not open");
  // Another object's row.
  int other = -1;
  for (int k = 0; k < static_cast<int>(ObjList().ObjListTexts.size()) && other < 0; ++k)
    if (k != first && ObjList().ObjListTexts[static_cast<size_t>(k)].Obj != 0) other = k;
  ASSERT_GE(other, 0);
  list.scrollToItem(list.item(other));
  x.Settle();
  x.ClickWith(QStringLiteral("shift"), x.At(list.viewport(), list.visualItemRect(list.item(other)).center()));
  HGN_EXPECT_WAIT_FOR(ObjList().ObjListCurrent == other, "the Shift-click picked nothing");
  x.Settle();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"FcsObj\""), 1) << "more than the clicked object is selected";
  const auto& entry = ObjList().ObjListTexts.at(static_cast<size_t>(other));
  EXPECT_EQ(Count(("SELECT COUNT(*) FROM \"FcsObj\" WHERE \"Obj\" = " + std::to_string(entry.Obj) +
                   " AND \"Dms\" = " + std::to_string(entry.Dms))
                      .c_str()),
            1)
      << "the clicked object is not the selected one";
  EXPECT_TRUE(Grids().ObjListWindow().isVisible()) << "the list closed";
}

}  // namespace
}  // namespace hgn
