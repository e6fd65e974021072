// The mouse on the drawing area of a real main window: presses, drags and
// releases with QTest at real positions of layer 1, checked in the working
// database.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QTest>

#include "edit/list_rows.h"
#include "edit/mouse_action.h"
#include "geometry/coords.h"
#include "geometry/numbers.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/document/mouse_actions.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/mouse_fixture.h"

namespace hgn {
namespace {

class MouseDrawing : public testing::MouseWindowTest {
 protected:
  void SetUp() override {
    saved_ = ProgramMouseCommits();
    MouseWindowTest::SetUp();
  }
  void TearDown() override {
    ProgramMouseCommits() = saved_;
    MouseWindowTest::TearDown();
  }
  std::pair<int16_t, int16_t> Site(PointXY a, PointXY b, PointXY c) {
    return AddObject(kKindPlot, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
                                 {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}, {"Zp(4)", 1.0f}});
  }
  std::pair<int16_t, int16_t> Line(PointXY a, PointXY b) {
    return AddObject(kKindLine, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
                                 {"TFlag", false}, {"Grp", 0}});
  }
  // Press at `from`, move through the pixel offsets from it, release at the last.
  void DragPixels(QPoint from, std::vector<QPoint> steps) {
    for (QPoint& p : steps) p += from;
    DragThrough(from, steps);
  }
  std::vector<FcsObjRow> Selection() {
    auto rows = SelectionRows(Work(), "FcsObj");
    EXPECT_TRUE(rows.ok());
    return rows.ok() ? *rows : std::vector<FcsObjRow>{};
  }
  // Records the click points of every registration.
  void RecordRegistrations() {
    ProgramMouseCommits().NewObjectRegist = [this](GRPFrm&, bool) {
      made.push_back(MouseAction().ClickPoints);
      return true;
    };
  }

  std::vector<ClickPointSet> made;
  MouseCommits saved_;
};

TEST_F(MouseDrawing, ClickAndWindowSelection) {
  auto [s1, s1Row] = Site({0, 0}, {8000, 0}, {0, 6000});
  auto [s2, s2Row] = Site({8000, 0}, {8000, 6000}, {0, 6000});
  auto [road, roadRow] = AddObject(kKindRoad, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -3000.0f}, {"Pt(2)_X", 8000.0f},
                                               {"Pt(2)_Y", -3000.0f}, {"RDist_X", 3000.0f}, {"RDist_Y", 3000.0f},
                                               {"RRef_X", int32_t{1}}, {"RRef_Y", int32_t{1}}});
  auto [line, lineRow] = Line({-12000, 9000}, {-4000, 9000});
  Shown();
  doc->ToolChange(0);

  // A click on the line: it alone is selected and current.
  Click(PixelOf({-8000, 9000}));
  std::vector<FcsObjRow> sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].Lns, lineRow);
  // A click inside a site piece (its inside is hit only when painted: on its side here).
  Click(PixelOf({4000, 0}));
  sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].Obj, kKindPlot);
  // A window round the whole site: both pieces and the road.
  DragPixels(PixelOf({-2000, 8000}), {PixelOf({10000, -5000}) - PixelOf({-2000, 8000})});
  sel = Selection();
  std::vector<int16_t> rows;
  for (const FcsObjRow& r : sel) rows.push_back(r.Lns);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int16_t>{s1Row, s2Row, roadRow}));
  // A click on empty paper: nothing selected, the layer current.
  Click(PixelOf({-12000, -10000}));
  EXPECT_TRUE(Selection().empty());
  auto ly = Work().OpenTable("Layer");
  EXPECT_EQ(ly->Int16("NowLB").value_or(-1), 0);
  (void)s1;
  (void)s2;
  (void)road;
  (void)line;
}

TEST_F(MouseDrawing, ReleaseWithin3PixelsIsNotSnapped) {
  // A line whose end lies 5 pixels right of the press point.
  Shown();
  const QPoint press = PixelOf({-10000, -6000});
  PointXY endReal{0, 0};
  {
    PointXY w{static_cast<float>((press.x() + 5 - doc->SheetRect().left()) * 15.0),
              static_cast<float>((press.y() - doc->SheetRect().top()) * 15.0)};
    ZmnToReal(w);
    endReal = w;
  }
  Line(endReal, {endReal.X, endReal.Y + 5000});
  Shown();
  RecordRegistrations();
  doc->ToolChange(kKindLine);
  // Released 3 pixels away: no band, no snap, no line.
  DragPixels(press, {QPoint(3, 0)});
  EXPECT_TRUE(made.empty());
  // 4 pixels away: the band's end snaps onto the other line's end.
  DragPixels(press, {QPoint(4, 0)});
  ASSERT_EQ(made.size(), 1u);
  PointXY end = made[0][1];
  ZmnToReal(end);
  EXPECT_NEAR(end.X, endReal.X, 0.5);
  EXPECT_NEAR(end.Y, endReal.Y, 0.5);
}


TEST_F(MouseDrawing, PressBesideAnEndCarriesItsOffset) {
  Line({-10000, -6000}, {-4000, -6000});
  Shown();
  RecordRegistrations();
  doc->ToolChange(kKindLine);
  const QPoint end = PixelOf({-4000, -6000});
  // Pressed 2 pixels right of and below the end, released 40 pixels right of that.
  DragPixels(end + QPoint(2, 2), {QPoint(40, 0)});
  const PointXY offset = doc->PressOffset();
  EXPECT_NEAR(offset.X, -30.0, 15.0);  // about two pixels of 15 window units back
  EXPECT_NEAR(offset.Y, -30.0, 15.0);
  ASSERT_EQ(made.size(), 1u);
  PointXY a = made[0][0], b = made[0][1];
  ZmnToReal(a);
  ZmnToReal(b);
  EXPECT_NEAR(a.X, -4000, 0.5);
  EXPECT_NEAR(a.Y, -6000, 0.5);
  // The release carries the same offset: the line stays horizontal.
  EXPECT_NEAR(b.Y, -6000, 0.5);
}

TEST_F(MouseDrawing, OriginAndMarginDrags) {
  auto [line, lineRow] = Line({-10000, -6000}, {-4000, -6000});
  (void)lineRow;
  {
    auto ly = Work().OpenTable("Layer");
    ASSERT_TRUE(ly->Write("OriginVisible", true).ok());
  }
  Shown();
  doc->ToolChange(0);
  auto layer = [this](const char* f) {
    auto ly = Work().OpenTable("Layer");
    return ly->Single(f).value_or(-1.0f);
  };
  const float left0 = layer("MergeLeft"), originLeft0 = layer("OriginLeft");
  // The origin dragged 20 pixels right: the line keeps its place on the sheet.
  DragPixels(PixelOf({0, 0}), {QPoint(20, 0)});
  const float originLeft1 = layer("OriginLeft");
  EXPECT_GT(originLeft1, originLeft0 + 1.0f);
  auto t = Work().OpenTable("Line");
  ASSERT_TRUE(t->MoveTo(line).ok());
  const float shift = (originLeft1 - originLeft0) * 100.0f;  // paper mm at 1:100
  EXPECT_NEAR(t->Single("Pt(1)_X").value_or(0), -10000 - shift, 1.0);
  EXPECT_EQ(doc->UndoRec()[1], 8);
  // The layer page shows the new origin, off the sheet's centre.
  auto row = [this](const char* caption) {
    const PropertyGrid& g = main->Palettes().Grids().ObjectGrid();
    const int32_t r = g.RowOf(QString::fromUtf8(caption));
    return r >= 0 ? g.Value(r) : QStringLiteral("(no row)");
  };
  EXPECT_EQ(row("OriginLeft"), FmtNum(originLeft1));
  EXPECT_EQ(row("OriginCenter"), QStringLiteral("False"));
  // The left side of the margin frame dragged 10 pixels right.
  const QRect sheet = doc->SheetRect();
  const int x = sheet.left() + static_cast<int>(std::lround(left0 / doc->nowPaper().W * sheet.width()));
  DragPixels(QPoint(x, sheet.center().y()), {QPoint(10, 0)});
  const float left1 = layer("MergeLeft");
  EXPECT_NEAR(left1 - left0, 10.0 * doc->nowPaper().W / sheet.width(), 0.5);
  EXPECT_EQ(doc->UndoRec()[1], 7);
  // The layer page shows the margin the drag left.
  EXPECT_EQ(row("MergeLeft"), FmtNum(left1));
  EXPECT_EQ(row("MergeRight"), FmtNum(layer("MergeRight")));
}

// Each drawing tool dragged on the drawing area makes its object with the
// rows it is made of; the object list and the drawing show it.
TEST_F(MouseDrawing, EachToolMakesItsObject) {
  Shown();
  auto count = [this](int16_t kind) {
    const std::string sql = "SELECT COUNT(*) FROM " + db::Quoted(std::string(KindTableName(kind))) +
                            " WHERE \"Disp\" <> 0 AND \"LayerNo\" = 1 AND \"id\" > 0";
    auto n = Work().Scalar(sql);
    return n.ok() ? static_cast<int>(n->asInt()) : -1;
  };
  auto listRows = [this] {
    auto n = Work().Scalar("SELECT COUNT(*) FROM \"LB(1)\" WHERE \"Dsp\" <> 0");
    return n.ok() ? static_cast<int>(n->asInt()) : -1;
  };
  struct Case {
    const char* what;
    int16_t tool;
    PointXY from, to;  // real mm
    std::vector<std::pair<int16_t, int>> made;  // kind, how many new rows
  };
  const std::vector<Case> cases = {
      {"compass", kKindCompas, {-12000, 8000}, {-12000, 10000}, {{kKindCompas, 1}}},
      {"line", kKindLine, {-12000, 4000}, {-6000, 4000}, {{kKindLine, 1}}},
      {"arc", kKindArc, {-4000, 4000}, {-1000, 4000}, {{kKindArc, 1}}},
      {"path of four lines", kKindPath, {-12000, 2000}, {-8000, 0}, {{kKindPath, 1}, {kKindLine, 4}}},
      {"site piece", kKindPlot, {0, 0}, {6000, 0}, {{kKindPlot, 1}}},
      {"road", kKindRoad, {0, -3000}, {6000, -3000}, {{kKindRoad, 1}}},
      {"plane", kKindPlane, {-12000, -2000}, {-8000, -2000}, {{kKindPlane, 1}}},
      {"solid of six faces", kKindSolid, {-7000, -2000}, {-4000, -4000}, {{kKindSolid, 1}, {kKindPlane, 6}}},
            // One at the press point and four along the drag.
      {"markers along a drag", kKindMarker, {-12000, -8000}, {-4000, -8000}, {{kKindMarker, 5}}},
      {"table", kKindTable, {8000, 8000}, {12000, 6000}, {{kKindTable, 1}}},
      {"picture", kKindPicture, {8000, -6000}, {12000, -9000}, {{kKindPicture, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<int> before;
    for (const auto& [kind, n] : c.made) before.push_back(count(kind));
    const int listBefore = listRows();
    const size_t entriesBefore = ObjList().ObjListTexts.size();
    const QImage drawingBefore = doc->Zumen()->buffer().copy();
    doc->ToolChange(c.tool);
    DragPixels(PixelOf(c.from), {PixelOf(c.to) - PixelOf(c.from)});
    int added = 0;
    for (size_t i = 0; i < c.made.size(); ++i) {
      EXPECT_EQ(count(c.made[i].first), before[i] + c.made[i].second) << c.what;
      added += c.made[i].second;
    }
    EXPECT_EQ(listRows(), listBefore + added) << c.what;
    EXPECT_GT(ObjList().ObjListTexts.size(), entriesBefore) << c.what;
    EXPECT_NE(doc->Zumen()->buffer(), drawingBefore) << c.what;
    EXPECT_TRUE(doc->DBChanged()) << c.what;
  }
  doc->ToolChange(0);
}

// A registration that the database refuses halfway leaves it as it was and
// says so.
TEST_F(MouseDrawing, AFailedRegistrationChangesNothing) {
  Shown();
  ASSERT_TRUE(Work().Exec("CREATE TRIGGER \"fail\" BEFORE INSERT ON \"LB(1)\" BEGIN SELECT RAISE(ABORT, 'x'); END").ok());
  auto lines = [this] {
    auto n = Work().Scalar("SELECT COUNT(*) FROM \"Line\"");
    return n.ok() ? static_cast<int>(n->asInt()) : -1;
  };
  const int before = lines();
  const size_t messages = shell.messages.size();
  doc->ToolChange(kKindLine);
  DragPixels(PixelOf({-12000, 4000}), {PixelOf({-6000, 4000}) - PixelOf({-12000, 4000})});
  EXPECT_EQ(lines(), before);
  ASSERT_EQ(shell.messages.size(), messages + 1);
  EXPECT_EQ(shell.messages.back(), db::kUnexpectedError);
  EXPECT_FALSE(doc->DBChanged());
  EXPECT_EQ(Pick().Part, 0);
  doc->ToolChange(0);
}

// The rubber bands on the drawing area while the mouse is held: each shows
// on the buffer and is gone after the release. With HGN_SHOT_DIR set the
// area is saved there during each drag.
TEST_F(MouseDrawing, BandsShowWhileDraggingAndGoAtTheRelease) {
  Site({0, 0}, {8000, 0}, {0, 6000});
  Shown();
  struct Case {
    const char* name;
    int16_t tool;
    PointXY from;  // real mm
    QPoint move;   // pixels
  };
  const Case cases[] = {
      {"band_site_from_side", kKindPlot, {4000, 0}, {10, 60}},
      {"band_road_from_side", kKindRoad, {4000, 0}, {0, 40}},
      {"band_line", kKindLine, {-9000, -6000}, {120, -50}},
      {"band_arc", kKindArc, {-9000, -6000}, {60, -60}},
      {"band_compass", kKindCompas, {-9000, 8000}, {40, 0}},
      {"band_rectangle", kKindSolid, {-12000, -2000}, {90, 70}},
      {"band_window", 0, {-12000, 9000}, {200, 150}},
  };
  ProgramMouseCommits().NewObjectRegist = [](GRPFrm&, bool) { return true; };
  const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
  QWidget* z = doc->Zumen();
  for (const Case& c : cases) {
    doc->ToolChange(c.tool);
    doc->AllDraw();
    const QImage before = doc->Zumen()->buffer().copy();
    const QPoint from = PixelOf(c.from);
    QTest::mousePress(z, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint to = from + c.move;
    Move(to);
    const QImage during = doc->Zumen()->buffer().copy();
    EXPECT_NE(during, before) << c.name;
    if (!dir.isEmpty()) during.save(QDir(dir).filePath(QString::fromLatin1(c.name) + QStringLiteral(".png")));
    QTest::mouseRelease(z, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    EXPECT_EQ(Pick().Part, 0) << c.name;
    EXPECT_EQ(doc->Zumen()->buffer(), before) << c.name;  // nothing was made: the drawing as it was
  }
  doc->ToolChange(0);
}

}  // namespace
}  // namespace hgn
