// The started program as a user meets it: a click among stacked planes, sizes
// typed with a comma into the layer window's grid, the Edit menu's undo,
// redo and repeat captions, and a negative increment of the site contours.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include "app/message_boxes.h"
#include "dialogs/contour_dialog.h"
#include "model/current_object.h"
#include "model/kind_rows.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class PickAndCaptions : public testing::AnsweringProgram {
 protected:
  CurrentObject Current() { return CurrentObjectOf(Work(), doc->nowLayer()).value_or(CurrentObject{}); }
  // The selection as (kind, record) pairs in table order.
  std::vector<std::pair<int64_t, int64_t>> Selection() {
    std::vector<std::pair<int64_t, int64_t>> out;
    auto q = Work().Prepare("SELECT \"Obj\", \"Dms\" FROM \"FcsObj\" ORDER BY rowid");
    EXPECT_TRUE(q.ok());
    if (!q.ok()) return out;
    while (q->Step().value_or(false)) out.emplace_back(q->Column(0).asInt(), q->Column(1).asInt());
    return out;
  }
  // A click on the drawing at a real point of layer 1.
  void ClickAt(PointXY real) {
    x.Click(ScreenOf(real));
    x.Settle();
  }
  // A flat square plane at height z whose inside is painted (so that it is
  // hit inside); {record, list row}.
  std::pair<int16_t, int16_t> Square(float x0, float y0, float side, float z) {
    const float x1 = x0 + side, y1 = y0 + side;
    return AddObject(7, {{"Pt(1)_X", x0},       {"Pt(1)_Y", y0},       {"Pt(2)_X", x1},       {"Pt(2)_Y", y0},
                         {"Pt(3)_X", x1},       {"Pt(3)_Y", y1},       {"Pt(4)_X", x0},       {"Pt(4)_Y", y1},
                         {"Pt(5)_X", x0 + side / 2}, {"Pt(5)_Y", y0 + side / 2},
                         {"Zp(1)", z},          {"Zp(2)", z},          {"Zp(3)", z},          {"Zp(4)", z},
                         {"Zp(5)", z},          {"a_X", 0.0f},         {"a_Y", 0.0f},         {"a_Z", 1.0f},
                         {"d", -z},             {"BStyle", int16_t{1}}, {"Grp", int16_t{0}}});
  }
  // The caption's row of the layer window clicked, the text typed over and
  // committed with Return.
  void TypeRow(const QString& caption, const QString& text) {
    PropertyGrid& g = Grids().ObjectGrid();
    QTableWidget& t = Grids().Table(1);
    HGN_WAIT_FOR(g.RowOf(caption) >= 0, "the grid shows no row " + caption.toStdString());
    const int row = g.RowOf(caption);
    auto taken = [&] { return t.currentRow() == row && Grids().Editor(1).isVisible(); };
    // On a loaded machine a click that comes while the grid is still being
    // filled may be lost: it is given once more.
    for (int attempt = 0; attempt < 2 && !taken(); ++attempt) {
      t.scrollToItem(t.item(row, 0));
      x.Settle();
      x.Click(t.viewport(), t.visualItemRect(t.item(row, 0)).center());
      testing::XInput::WaitFor(taken, 5000);
    }
    HGN_WAIT_FOR(taken(), "the row " + caption.toStdString() + " did not take the editor");
    TypeOver(&Grids().Editor(1), text);
    x.Key(QStringLiteral("Return"));
    x.Settle();
  }
  // Every message box from now on answered with its first button; its text
  // is kept in `messages`.
  void AnswerMessages() {
    WhenActive<MsgFrm>([this](MsgFrm& m) {
      messages.push_back(m.Label()->text().toStdString());
      x.Click(m.Button(0));
      AnswerMessages();
    });
  }
  float Single(int16_t kind, int16_t id, const char* name) { return Field(kind, id, name); }
  int16_t Int(int16_t kind, int16_t id, const char* name) {
    auto rs = Work().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(id).ok());
    return rs->Int16(name).value_or(-1);
  }
  // The captions of the Edit menu's rows as the opened menu shows them; the
  // menu is closed again with Esc.
  QStringList EditRows(const QString& shot = QString()) {
    QMenu* menu = nullptr;
    QAction* top = nullptr;
    for (QAction* a : MenuBar()->actions())
      if (a->menu() != nullptr && a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("編集"))) top = a;
    EXPECT_NE(top, nullptr);
    if (top == nullptr) return {};
    menu = top->menu();
    x.Click(MenuBar(), MenuBar()->actionGeometry(top).center());
    if (!testing::XInput::WaitFor([menu] { return menu->isVisible(); })) {
      ADD_FAILURE() << "the Edit menu did not open";
      return {};
    }
    // The caption, without the key shown after the tab.
    QStringList rows;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) rows << a->text().section(QLatin1Char('\t'), 0, 0);
    if (!shot.isEmpty()) Shot(shot);
    x.Key(QStringLiteral("Escape"));
    HGN_EXPECT_WAIT_FOR(!menu->isVisible(), "the Edit menu stayed open");
    return rows;
  }
  std::vector<std::string> messages;
};

// Two painted planes overlap; the lower one is current. A click on its edge
// inside the higher one ties the hit counts, and the higher plane takes the
// click; a click on its corner there keeps the current plane.
TEST_F(PickAndCaptions, StackedPlanesGoToTheHigherUnlessTheCurrentIsGrabbedAtACorner) {
  int16_t high = 0, highRow = 0, low = 0, lowRow = 0;
  std::tie(high, highRow) = Square(-6000.0f, -6000.0f, 8000.0f, 3000.0f);
  std::tie(low, lowRow) = Square(-2000.0f, -2000.0f, 8000.0f, 1000.0f);
  Shown();
  auto lowCurrent = [&] {
    ClickAt(PointXY{4000.0f, 4000.0f});  // inside the lower plane only
    HGN_WAIT_FOR(Current().kind == 7 && Current().dms == low, "the lower plane did not become current");
  };
  lowCurrent();
  ASSERT_EQ(Current().nowLB, lowRow);

  // The lower plane's edge 1, inside the higher plane.
  ClickAt(PointXY{0.0f, -2000.0f});
  Shot(QStringLiteral("stacked-planes-edge"));
  HGN_EXPECT_WAIT_FOR(Current().dms == high, "a click on the current plane's edge kept the lower plane");
  EXPECT_EQ(Current().nowLB, highRow);
  EXPECT_EQ(Selection(), (std::vector<std::pair<int64_t, int64_t>>{{7, high}}));

  // The lower plane's corner 1, inside the higher plane.
  lowCurrent();
  ClickAt(PointXY{-2000.0f, -2000.0f});
  x.Settle();
  EXPECT_EQ(Current().dms, low) << "a click on the current plane's corner did not keep it";
  EXPECT_EQ(Selection(), (std::vector<std::pair<int64_t, int64_t>>{{7, low}}));
  // Neither plane moved.
  EXPECT_EQ(Single(7, low, "Pt(1)_X"), -2000.0f);
  EXPECT_EQ(Single(7, high, "Pt(1)_X"), -6000.0f);
}

// Two walls stand on one line in plan, the later one lower. A press on the
// line lies on two edges of each; the higher wall takes it, and keeps taking
// it once it is current, so a second click and a drag from there stay on it.
TEST_F(PickAndCaptions, StackedWallsKeepTheSameChoiceAtEveryPress) {
  auto wall = [&](float h) {
    return AddObject(7, {{"Pt(1)_X", -4000.0f}, {"Pt(1)_Y", 2000.0f}, {"Pt(2)_X", 4000.0f}, {"Pt(2)_Y", 2000.0f},
                         {"Pt(3)_X", 4000.0f},  {"Pt(3)_Y", 2000.0f}, {"Pt(4)_X", -4000.0f}, {"Pt(4)_Y", 2000.0f},
                         {"Pt(5)_X", 0.0f},     {"Pt(5)_Y", 2000.0f}, {"Zp(1)", 0.0f},      {"Zp(2)", 0.0f},
                         {"Zp(3)", h},          {"Zp(4)", h},         {"Zp(5)", h / 2},     {"a_X", 0.0f},
                         {"a_Y", 1.0f},         {"a_Z", 0.0f},        {"d", -2000.0f},      {"BStyle", int16_t{0}},
                         {"Grp", int16_t{0}}});
  };
  const int16_t high = wall(6000.0f).first;
  const int16_t low = wall(3000.0f).first;
  Shown();
  const PointXY on{1000.0f, 2000.0f};
  for (int click = 1; click <= 2; ++click) {
    ClickAt(on);
    HGN_EXPECT_WAIT_FOR(Current().kind == 7 && Current().dms == high,
                        "click " + std::to_string(click) + " made plane " + std::to_string(Current().dms) + " current");
    EXPECT_EQ(Selection(), (std::vector<std::pair<int64_t, int64_t>>{{7, high}})) << "click " << click;
  }
  x.Drag(ScreenOf(on), ScreenOf(on) + QPoint(0, -40), 10);
  x.Settle();
  HGN_EXPECT_WAIT_FOR(Single(7, high, "Pt(1)_Y") != 2000.0f, "the drag did not move the higher wall");
  EXPECT_EQ(Single(7, low, "Pt(1)_Y"), 2000.0f) << "the drag moved the lower wall";
  EXPECT_EQ(Selection(), (std::vector<std::pair<int64_t, int64_t>>{{7, high}}));
}

// A marker's display size, an arc's aspect ratio and a line's arrow size,
// border width, number and azimuth read a typed number up to a ","; a point's
// coordinate drops the "," as a thousands separator.
TEST_F(PickAndCaptions, ACommaEndsTheNumberOfTheRowsThatKeepTheirCommas) {
  const int16_t marker = AddObject(9, {{"Pt(1)_X", 8000.0f}, {"Pt(1)_Y", 6000.0f}}).first;
  const float cx = -12000, cy = 5000, r = 3000;
  // A circle (ratio 1) drawn from 0 to 270 degrees, given the ratio 2.
  const int16_t arc = AddObject(3, {{"At(1)_X", cx}, {"At(1)_Y", cy}, {"At(2)_X", cx + r}, {"At(2)_Y", cy},
                                    {"At(3)_X", 0.0f}, {"At(3)_Y", 270.0f}, {"At(4)_X", 2.0f},
                                    {"Pt(1)_X", cx + r}, {"Pt(1)_Y", cy}})
                          .first;
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", -4000.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 6000.0f}, {"Pt(2)_Y", -6000.0f}}).first;
  Shown();

  ClickAt(PointXY{8000.0f, 6000.0f});
  HGN_WAIT_FOR(Current().kind == 9, "the click did not make the marker current");
  TypeRow(QStringLiteral("DispSize"), QStringLiteral("1,5"));
  HGN_EXPECT_WAIT_FOR(Single(9, marker, "mSz") == 1.0f,
                      "DispSize 1,5 stored " + std::to_string(Single(9, marker, "mSz")));
  Shot(QStringLiteral("comma-marker"));

  ClickAt(PointXY{cx + r, cy});
  HGN_WAIT_FOR(Current().kind == 3, "the click did not make the arc current");
  // The grid's own check reads 10 and lets it pass; the ratio is 1.
  TypeRow(QStringLiteral("AspectRatio"), QStringLiteral("1,0"));
  HGN_EXPECT_WAIT_FOR(Single(3, arc, "At(4)_X") == 1.0f,
                      "AspectRatio 1,0 stored " + std::to_string(Single(3, arc, "At(4)_X")));

  ClickAt(PointXY{0.0f, -6000.0f});
  HGN_WAIT_FOR(Current().kind == 2, "the click did not make the line current");
  TypeRow(QStringLiteral("ArrowSize"), QStringLiteral("4,5"));
  HGN_EXPECT_WAIT_FOR(Single(2, line, "ESz") == 4.0f, "ArrowSize 4,5 stored " + std::to_string(Single(2, line, "ESz")));
  TypeRow(QStringLiteral("BorderWidth"), QStringLiteral("2,9"));
  HGN_EXPECT_WAIT_FOR(Int(2, line, "BWidth") == 2, "BorderWidth 2,9 stored " + std::to_string(Int(2, line, "BWidth")));
  TypeRow(QStringLiteral("Index"), QStringLiteral("7,5"));
  HGN_EXPECT_WAIT_FOR(Int(2, line, "ObjIndex") == 7, "Index 7,5 stored " + std::to_string(Int(2, line, "ObjIndex")));
  // Azimuth 9,0 is 9 degrees: the line turns about its middle (1000, -6000)
  // to point 9 degrees left of up.
  TypeRow(QStringLiteral("Azimuth [deg]"), QStringLiteral("9,0"));
  auto azimuth = [&] {
    const double dx = Single(2, line, "Pt(2)_X") - Single(2, line, "Pt(1)_X");
    const double dy = Single(2, line, "Pt(2)_Y") - Single(2, line, "Pt(1)_Y");
    return std::atan2(-dx, dy) * 180.0 / 3.14159;
  };
  HGN_EXPECT_WAIT_FOR(std::fabs(azimuth() - 9.0) < 0.01, "Azimuth 9,0 gave " + std::to_string(azimuth()));
  // A coordinate drops its thousands separator.
  TypeRow(QStringLiteral("X(1)"), QStringLiteral("-1,000"));
  HGN_EXPECT_WAIT_FOR(std::fabs(Single(2, line, "Pt(1)_X") + 1000.0f) < 0.01f,
                      "X(1) -1,000 stored " + std::to_string(Single(2, line, "Pt(1)_X")));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// A path's corner size read up to a ",".
TEST_F(PickAndCaptions, ACommaEndsAPathsCornerSize) {
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f}});
  AddObject(2, {{"Pt(1)_X", 10000.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 8000.0f}});
  Shown();
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("ﾊﾟｽ登録")));
  HGN_WAIT_FOR(Current().kind == 4, "the path was not registered");
  const int16_t path = Current().dms;
  TypeRow(QStringLiteral("CornerSize"), QStringLiteral("2,5"));
  HGN_EXPECT_WAIT_FOR(Single(4, path, "PCSz") == 2.0f, "CornerSize 2,5 stored " + std::to_string(Single(4, path, "PCSz")));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The Edit menu's undo, redo and repeat rows name the operation right after
// the access key; the palette's tool tip keeps its blank.
TEST_F(PickAndCaptions, TheEditMenuNamesTheOperationRightAfterTheAccessKey) {
  AddObject(2, {{"Pt(1)_X", -4000.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 6000.0f}, {"Pt(2)_Y", -6000.0f}});
  Shown();
  QStringList rows = EditRows();
  ASSERT_GE(rows.size(), 2);
  EXPECT_EQ(rows[0], QStringLiteral("元に戻せません"));
  EXPECT_EQ(rows[1], QStringLiteral("繰り返し出来ません"));

  ClickAt(PointXY{0.0f, -6000.0f});
  HGN_WAIT_FOR(Selection().size() == 1, "the click did not select the line");
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("ｺﾋﾟｰ")));
  x.Settle();
  rows = EditRows();
  ASSERT_GE(rows.size(), 2);
  EXPECT_EQ(rows[1], QStringLiteral("繰り返し (&R)ｺﾋﾟｰ"));

  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("削除")));
  x.Settle();
  rows = EditRows(QStringLiteral("edit-menu-undo"));
  ASSERT_GE(rows.size(), 2);
  EXPECT_EQ(rows[0], QStringLiteral("元に戻す (&U)削除"));
  EXPECT_EQ(main_->Palettes().MButton(7)->toolTip(), QStringLiteral("元に戻す 削除"));

  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("元に戻す")));
  x.Settle();
  rows = EditRows();
  ASSERT_GE(rows.size(), 2);
  EXPECT_EQ(rows[0], QStringLiteral("やり直し (&U)削除"));
  EXPECT_EQ(main_->Palettes().MButton(7)->toolTip(), QStringLiteral("やり直し 削除"));
}

// A negative increment of the site contours is taken, stored with OK and
// drawn with the contours on; the program stays at hand.
TEST_F(PickAndCaptions, ANegativeContourIncrementIsStored) {
  AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f},
                {"Pt(3)_Y", 15000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 2000.0f}, {"Zp(3)", 4000.0f}});
  Shown();
  bool answered = false;
  bool closed = false;
  WhenActive<CntFrm>(
      [&](CntFrm& d) {
        x.Click(d.Option(0));  // shown
        TypeOver(d.Box(0), QStringLiteral("5000"));
        TypeOver(d.Box(1), QStringLiteral("-500"));
        Shot(QStringLiteral("contour-negative-dialog"));
        x.Click(d.OkButton());
        closed = testing::XInput::WaitFor([&d] { return !d.isVisible(); }, 4000);
        // A refusal keeps the dialog: it is left with Cancel.
        if (!closed) x.Click(d.CancelButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("敷地等高線")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<CntFrm>() == nullptr, "the contour dialog was not answered");
  x.Settle();
  Shot(QStringLiteral("contour-negative-after"));
  EXPECT_TRUE(closed) << "OK did not close the dialog";
  EXPECT_TRUE(messages.empty()) << messages.front();
  auto ly = OpenLayerRow(Work(), doc->nowLayer());
  ASSERT_TRUE(ly.ok());
  EXPECT_TRUE(ly->Bool("Zf").value_or(false));
  EXPECT_FLOAT_EQ(ly->Single("Zp(2)_X").value_or(-1), 5000.0f);
  EXPECT_FLOAT_EQ(ly->Single("Zp(2)_Y").value_or(-1), -500.0f);
  // The window answers: the layer is drawn again with the contours and the
  // program comes back (a walk of the levels that never ends fails the test
  // at the suite's time limit).
  doc->hndZmnSet();
  doc->AllDraw();
  x.Settle();
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
}  // namespace hgn
