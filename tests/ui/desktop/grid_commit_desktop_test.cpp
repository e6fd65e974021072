// Values typed and chosen in the property grids of the started program, as a
// user gives them: the row clicked, the value typed (or its entry picked from
// the row's list) and Return; then what is stored, what the drawing shows
// and what Ctrl+Z gives back.
#include <gtest/gtest.h>

#include <cmath>

#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include "geometry/numbers.h"
#include "model/command_services.h"
#include "model/current_object.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/support/layer_objects.h"

namespace hgn {
namespace {

class GridCommits : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
  }
  // A line on layer 1 (its record in `line`), shown, then a click on the
  // empty sheet: the layer is the current object and its page is shown.
  void LineWithTheLayerCurrent(int16_t& line) {
    line = AddObject(2, {{"Pt(1)_X", 2000.0f}, {"Pt(1)_Y", 3000.0f}, {"Pt(2)_X", 12000.0f}, {"Pt(2)_Y", -5000.0f}})
               .first;
    Shown();
    ClickAt(PointXY{-15000.0f, 10000.0f});
    HGN_WAIT_FOR(Current().kind == 0, "the layer did not become current");
  }
  // A click on the drawing at a real point of layer 1.
  void ClickAt(PointXY real) {
    x.Click(ScreenOf(real));
    x.Settle();
  }
  float LayerValue(int16_t layer, const char* field) {
    auto rs = OpenLayerRow(Work(), layer);
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Single(field).value_or(NAN) : NAN;
  }
  int16_t Int(int16_t kind, int16_t id, const char* name) {
    auto rs = Work().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(id).ok());
    return rs->Int16(name).value_or(-1);
  }
  CurrentObject Current() { return CurrentObjectOf(Work(), doc->nowLayer()).value_or(CurrentObject{}); }
  void Undo() {
    x.Key(QStringLiteral("ctrl+z"));
    x.Settle();
  }
  void ClickLayerTab(int16_t layer) {
    QTabBar& tabs = Grids().LayerTabs();
    x.Click(&tabs, tabs.tabRect(layer - 1).center());
    HGN_WAIT_FOR(doc->nowLayer() == layer, "the layer tab did not change the layer");
    x.Settle();
  }
};

// The layer's own rows: the origin moves the layer's coordinates so that the
// drawing keeps its place, the margin is stored, and Ctrl+Z takes back the
// last of them, also after an edit of a line.
TEST_F(GridCommits, OriginAndMarginRowsAreStoredAndUndone) {
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -5000.0f}}).first;
  Shown();
  // 1/100: a paper millimetre is 100 real millimetres.
  ASSERT_EQ(LayerValue(1, "OriginLeft"), 210.0f);
  ASSERT_EQ(LayerValue(1, "LayerScale"), 100.0f);

  // OriginLeft typed as 220: stored; the line keeps its place on the sheet.
  TypeRow(1, QStringLiteral("OriginLeft"), QStringLiteral("220"));
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "OriginLeft") == 220.0f, "OriginLeft 220 was not stored");
  EXPECT_NEAR(Field(2, line, "Pt(1)_X"), -1000.0f, 0.5f);
  // The origin left the centre: the page says so.
  {
    const int row = Grids().ObjectGrid().RowOf(QStringLiteral("OriginCenter"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Grids().Table(1).item(row, 1)->text(), QStringLiteral("False"));
  }
  EXPECT_NEAR(Field(2, line, "Pt(2)_X"), 9000.0f, 0.5f);
  // Ctrl+Z: the origin and the line's coordinates as they were.
  Undo();
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "OriginLeft") == 210.0f, "Ctrl+Z did not take the origin back");
  EXPECT_NEAR(Field(2, line, "Pt(1)_X"), 0.0f, 0.5f);

  // The line's X(1), then the origin: Ctrl+Z takes back the origin, not the line.
  ClickAt(PointXY{5000.0f, -2500.0f});
  HGN_WAIT_FOR(Current().kind == 2, "the click did not make the line current");
  TypeRow(1, QStringLiteral("X(1)"), QStringLiteral("1000"));
  HGN_WAIT_FOR(std::fabs(Field(2, line, "Pt(1)_X") - 1000.0f) < 0.5f, "X(1) was not stored");
  ClickAt(PointXY{-15000.0f, 10000.0f});  // empty sheet: the layer is current
  HGN_WAIT_FOR(Current().kind == 0, "the layer did not become current");
  TypeRow(1, QStringLiteral("OriginLeft"), QStringLiteral("230"));
  HGN_WAIT_FOR(LayerValue(1, "OriginLeft") == 230.0f, "OriginLeft 230 was not stored");
  EXPECT_NEAR(Field(2, line, "Pt(1)_X"), -1000.0f, 0.5f);
  Undo();
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "OriginLeft") == 210.0f, "Ctrl+Z did not take the origin back");
  EXPECT_NEAR(Field(2, line, "Pt(1)_X"), 1000.0f, 0.5f) << "the line's edit must stay";

  // MergeLeft 20 -> 27, undone.
  ASSERT_EQ(LayerValue(1, "MergeLeft"), 20.0f);
  TypeRow(1, QStringLiteral("MergeLeft"), QStringLiteral("27"));
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "MergeLeft") == 27.0f, "MergeLeft 27 was not stored");
  Undo();
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "MergeLeft") == 20.0f, "Ctrl+Z did not take the margin back");
  EXPECT_EQ(LayerValue(1, "OriginLeft"), 210.0f);
}

// OriginCenter switched off at the centre: the switch stays off, so that a
// new paper size chosen on another layer leaves this layer's origin where it
// is while a centred layer follows the new centre.
TEST_F(GridCommits, OriginCenterSwitchedOffStaysOffForTheNextPaper) {
  ASSERT_EQ(LayerValue(1, "OriginLeft"), 210.0f);
  auto centred = [this](int16_t layer) {
    auto rs = OpenLayerRow(Work(), layer);
    return rs.ok() && rs->Bool("OriginCenter").value_or(false);
  };
  ASSERT_TRUE(centred(1) && centred(2));
  ClickAt(PointXY{-15000.0f, 10000.0f});  // empty sheet: the layer is current
  HGN_WAIT_FOR(Current().kind == 0, "the layer did not become current");

  ChooseRow(1, QStringLiteral("OriginCenter"), QStringLiteral("False"));
  HGN_EXPECT_WAIT_FOR(!centred(1), "OriginCenter False was not stored");
  EXPECT_EQ(LayerValue(1, "OriginLeft"), 210.0f);
  EXPECT_EQ(LayerValue(1, "OriginTop"), 148.5f);
  const int row = Grids().ObjectGrid().RowOf(QStringLiteral("OriginCenter"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(Grids().Table(1).item(row, 1)->text(), QStringLiteral("False"));

  // A4 chosen on layer 2: layer 1 stays, layer 2 (centred) goes to the new centre.
  ClickLayerTab(2);
  ChooseRow(0, QStringLiteral("PaperSize"), QStringLiteral("A4"));
  HGN_EXPECT_WAIT_FOR(doc->nowPaper().W == 297 && doc->nowPaper().H == 210, "the sheet is not A4");
  EXPECT_EQ(LayerValue(1, "OriginLeft"), 210.0f);
  EXPECT_EQ(LayerValue(1, "OriginTop"), 148.5f);
  EXPECT_EQ(LayerValue(2, "OriginLeft"), 148.5f);
  EXPECT_EQ(LayerValue(2, "OriginTop"), 105.0f);
}

// A new paper size recentres the centred layer's origin alone: the objects
// keep their real coordinates. Ctrl+Z gives the old origin back, still
// without moving them, and Ctrl+Z again recentres it. A drag of the origin
// after that is undone with the objects, as any drag of it.
TEST_F(GridCommits, PaperChangeRecentringIsUndoneAndRedone) {
  int16_t line = 0;
  LineWithTheLayerCurrent(line);
  if (HasFatalFailure()) return;
  ASSERT_EQ(LayerValue(1, "OriginLeft"), 210.0f);
  ASSERT_EQ(LayerValue(1, "OriginTop"), 148.5f);
  auto centred = [this] {
    auto rs = OpenLayerRow(Work(), 1);
    return rs.ok() && rs->Bool("OriginCenter").value_or(false);
  };
  ASSERT_TRUE(centred());
  auto lineUnchanged = [&](const char* when) {
    EXPECT_NEAR(Field(2, line, "Pt(1)_X"), 2000.0f, 0.5f) << when;
    EXPECT_NEAR(Field(2, line, "Pt(1)_Y"), 3000.0f, 0.5f) << when;
    EXPECT_NEAR(Field(2, line, "Pt(2)_X"), 12000.0f, 0.5f) << when;
    EXPECT_NEAR(Field(2, line, "Pt(2)_Y"), -5000.0f, 0.5f) << when;
  };
  PropertyGrid& g = Grids().ObjectGrid();
  QTableWidget& t = Grids().Table(1);
  auto cell = [&](const char* caption) {
    const int row = g.RowOf(QString::fromLatin1(caption));
    return row < 0 ? QString() : t.item(row, 1)->text();
  };

  ChooseRow(0, QStringLiteral("PaperSize"), QStringLiteral("A4"));
  HGN_WAIT_FOR(doc->nowPaper().W == 297 && doc->nowPaper().H == 210, "the sheet is not A4");
  EXPECT_EQ(LayerValue(1, "OriginLeft"), 148.5f);
  EXPECT_EQ(LayerValue(1, "OriginTop"), 105.0f);
  lineUnchanged("A4");

  // Ctrl+Z: the old origin, the sheet's switch and the line as they were.
  Undo();
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "OriginLeft") == 210.0f, "Ctrl+Z did not take the origin back");
  EXPECT_EQ(LayerValue(1, "OriginTop"), 148.5f);
  EXPECT_TRUE(centred());
  lineUnchanged("undone");
  HGN_EXPECT_WAIT_FOR(cell("OriginLeft") == FmtNum(210.0f), "the page shows OriginLeft " + cell("OriginLeft").toStdString());
  EXPECT_EQ(cell("OriginTop"), FmtNum(148.5f));

  // Ctrl+Z again redoes: the origin at the centre of the A4 sheet.
  Undo();
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "OriginLeft") == 148.5f, "the second Ctrl+Z did not recentre the origin");
  EXPECT_EQ(LayerValue(1, "OriginTop"), 105.0f);
  EXPECT_TRUE(centred());
  lineUnchanged("redone");
  HGN_EXPECT_WAIT_FOR(cell("OriginLeft") == FmtNum(148.5f), "the page shows OriginLeft " + cell("OriginLeft").toStdString());

  // The origin dragged 10 mm to the right: the line's real coordinates
  // follow; Ctrl+Z puts the origin and the line back.
  x.Drag(ScreenOf(PointXY{0.0f, 0.0f}), ScreenOf(PointXY{1000.0f, 0.0f}));
  x.Settle();
  HGN_WAIT_FOR(LayerValue(1, "OriginLeft") != 148.5f, "the origin did not move");
  EXPECT_LT(Field(2, line, "Pt(1)_X"), 1500.0f);
  Undo();
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "OriginLeft") == 148.5f, "Ctrl+Z did not take the dragged origin back");
  lineUnchanged("drag undone");
}

// The origin mark dragged 10 mm to the right on the sheet at 1/100: the
// layer's real coordinates follow (X less by 1000), the line stays on the
// sheet, and the layer page shows the new origin and that it left the centre.
TEST_F(GridCommits, OriginDraggedMovesTheLayersCoordinatesAndShowsOnTheLayerPage) {
  int16_t line = 0;
  LineWithTheLayerCurrent(line);
  if (HasFatalFailure()) return;
  ASSERT_EQ(LayerValue(1, "OriginLeft"), 210.0f);
  ASSERT_EQ(LayerValue(1, "LayerScale"), 100.0f);

  // 10 mm of paper is 1000 real mm: the release lands on the line's first
  // end moved 1000 to the left of it, so no snap takes it elsewhere.
  x.Drag(ScreenOf(PointXY{0.0f, 0.0f}), ScreenOf(PointXY{1000.0f, 0.0f}));
  x.Settle();
  HGN_WAIT_FOR(LayerValue(1, "OriginLeft") != 210.0f, "the origin did not move");
  const float left = LayerValue(1, "OriginLeft");
  const float dx = (left - 210.0f) * 100.0f;
  EXPECT_NEAR(dx, 1000.0f, 40.0f);  // within a pixel at this zoom
  EXPECT_EQ(LayerValue(1, "OriginTop"), 148.5f);
  EXPECT_NEAR(Field(2, line, "Pt(1)_X"), 2000.0f - dx, 0.5f);
  EXPECT_NEAR(Field(2, line, "Pt(2)_X"), 12000.0f - dx, 0.5f);
  EXPECT_NEAR(Field(2, line, "Pt(1)_Y"), 3000.0f, 0.5f);
  auto rs = OpenLayerRow(Work(), 1);
  ASSERT_TRUE(rs.ok());
  EXPECT_FALSE(rs->Bool("OriginCenter").value_or(true));
  rs->Close();

  PropertyGrid& g = Grids().ObjectGrid();
  QTableWidget& t = Grids().Table(1);
  auto cell = [&](const char* caption) {
    const int row = g.RowOf(QString::fromLatin1(caption));
    return row < 0 ? QString() : t.item(row, 1)->text();
  };
  HGN_EXPECT_WAIT_FOR(cell("OriginLeft") == FmtNum(left), "the page shows OriginLeft " + cell("OriginLeft").toStdString());
  EXPECT_EQ(cell("OriginTop"), FmtNum(148.5f));
  EXPECT_EQ(cell("OriginCenter"), QStringLiteral("False"));

  // Ctrl+Z: the origin, the line and the page as they were.
  Undo();
  HGN_EXPECT_WAIT_FOR(LayerValue(1, "OriginLeft") == 210.0f, "Ctrl+Z did not take the origin back");
  EXPECT_NEAR(Field(2, line, "Pt(1)_X"), 2000.0f, 0.5f);
  HGN_EXPECT_WAIT_FOR(cell("OriginLeft") == FmtNum(210.0f), "the page shows OriginLeft " + cell("OriginLeft").toStdString());
  EXPECT_EQ(cell("OriginCenter"), QStringLiteral("True"));
}

// Object rows whose commit keeps an undo snapshot of its own: an arc's
// aspect ratio and a road's side of the site.
TEST_F(GridCommits, ArcAspectAndRoadReferenceMoveTheObjectAndUndo) {
  // A circle of radius 3000 round (-20000, 5000), drawn from 0 to 270 degrees
  // (its start (-17000, 5000) lies on it whichever way the angles turn).
  const float cx = -20000, cy = 5000, r = 3000;
  const int16_t arc = AddObject(3, {{"At(1)_X", cx}, {"At(1)_Y", cy}, {"At(2)_X", cx + r}, {"At(2)_Y", cy},
                                    {"At(3)_X", 0.0f}, {"At(3)_Y", 270.0f}, {"At(4)_X", 1.0f},
                                    {"Pt(1)_X", cx + r}, {"Pt(1)_Y", cy}})
                          .first;
  // A site triangle S(1) and a road on its side 1 (the x axis), 6000 wide.
  const int16_t site = AddObject(5, {{"ObjName", QStringLiteral("S")}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f},
                                     {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f},
                                     {"Pt(3)_Y", 15000.0f}})
                           .first;
  const int16_t road =
      AddObject(6, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", -6000.0f},
                    {"RRef_X", static_cast<int32_t>(site)}, {"RRef_Y", int32_t{1}}, {"RDist_X", 6000.0f},
                    {"RDist_Y", 6000.0f}})
          .first;
  Shown();

  // The arc's AspectRatio 1 -> 2, undone.
  ClickAt(PointXY{cx + r, cy});
  HGN_WAIT_FOR(Current().kind == 3, "the click did not make the arc current");
  TypeRow(1, QStringLiteral("AspectRatio"), QStringLiteral("2"));
  HGN_EXPECT_WAIT_FOR(Field(3, arc, "At(4)_X") == 2.0f, "the aspect ratio was not stored");
  Undo();
  HGN_EXPECT_WAIT_FOR(Field(3, arc, "At(4)_X") == 1.0f, "Ctrl+Z did not take the aspect ratio back");

  // The road's Reference S(1)-1 -> S(1)-2: it moves onto side 2, (20000, 0)
  // to (0, 15000), keeping its width: both ends 6000 outside that side.
  ClickAt(PointXY{10000.0f, -6000.0f});
  HGN_WAIT_FOR(Current().kind == 6, "the click did not make the road current");
  ChooseRow(1, QStringLiteral("Reference"), QStringLiteral("S(1)-2"));
  HGN_EXPECT_WAIT_FOR(Int(6, road, "RRef_Y") == 2, "the new side was not stored");
  // Side 2's line: 0.6 x + 0.8 y = 12000, the site on the side below it.
  auto outside = [](float px, float py) { return 0.6f * px + 0.8f * py - 12000.0f; };
  for (const char* p : {"Pt(1)", "Pt(2)"}) {
    const float px = Field(6, road, (std::string(p) + "_X").c_str());
    const float py = Field(6, road, (std::string(p) + "_Y").c_str());
    EXPECT_NEAR(outside(px, py), 6000.0f, 1.0f) << p << " (" << px << ", " << py << ")";
  }
  Undo();
  HGN_EXPECT_WAIT_FOR(Int(6, road, "RRef_Y") == 1, "Ctrl+Z did not take the side back");
  EXPECT_NEAR(Field(6, road, "Pt(1)_Y"), -6000.0f, 0.5f);
  EXPECT_NEAR(Field(6, road, "Pt(2)_X"), 20000.0f, 0.5f);
  EXPECT_NEAR(Field(6, road, "Pt(2)_Y"), -6000.0f, 0.5f);
}

// A path of one level line has no height to stretch: a typed "Height" puts
// its line on the frame's centre line, where it lies already, and is still
// an edit of the document that Ctrl+Z takes back.
TEST_F(GridCommits, APathWithoutHeightTypedAHeightIsOneStep) {
  const auto [path, pathRow] = AddObject(4, {{"Grp", int32_t{0}}, {"PRect_Left", -20000.0f}, {"PRect_Top", 5000.0f},
                                             {"PRect_Right", -10000.0f}, {"PRect_Bottom", 5000.0f}});
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", -20000.0f}, {"Pt(1)_Y", 5000.0f}, {"Pt(2)_X", -10000.0f}, {"Pt(2)_Y", 5000.0f},
                    {"Grp", static_cast<int32_t>(path)}})
          .first;
  (void)pathRow;
  ASSERT_TRUE(WorkTableCreate(Work(), PListTable(path), "List").ok());
  {
    auto members = Work().OpenTable(PListTable(path));
    ASSERT_TRUE(members.ok());
    ASSERT_TRUE(members->Append({{"Obj", int16_t{2}}, {"Dms", line}, {"Disp", true}}).ok());
  }
  Shown();
  doc->SetDBChanged(false);
  const QStringList before = TableText("Line");
  // A click on the line makes its path current.
  ClickAt(PointXY{-15000.0f, 5000.0f});
  HGN_WAIT_FOR(Current().kind == 4, "the click did not make the path current");
  ASSERT_FALSE(doc->DBChanged());
  TypeRow(1, QStringLiteral("Height"), QStringLiteral("20"));
  HGN_EXPECT_WAIT_FOR(doc->DBChanged() && doc->UndoRec()[kUndoCode] == kUndoOtherGeometricEdit,
                      "the typed height made no edit");
  const int row = Grids().ObjectGrid().RowOf(QStringLiteral("Height"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(Grids().Table(1).item(row, 1)->text(), QStringLiteral("0"));
  EXPECT_EQ(TableText("Line"), before);
  EXPECT_EQ(Field(4, path, "PRect_Top"), 5000.0f);
  EXPECT_EQ(Field(4, path, "PRect_Bottom"), 5000.0f);
  // Ctrl+Z: the step is taken back, the line stays as it was.
  Undo();
  HGN_EXPECT_WAIT_FOR(doc->UndoRec()[kUndoIsUndo] == 0, "Ctrl+Z did not take the step back");
  EXPECT_EQ(TableText("Line"), before);
}

// A member picked in a path's ObjectList row; a paper size and a project
// name chosen and typed, followed by the layers that are not on show.
TEST_F(GridCommits, MemberPickPaperSizeAndProjectNameReachEveryLayer) {
  // Layer 2 shows the project name in a line of its own.
  testing::AddObject(Work(), 2, QStringLiteral("N"),
                     {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f},
                      {"LData", int16_t{16}}, {"Cap", QStringLiteral("物件:")}, {"LayerNo", int16_t{2}}},
                     2);
  ASSERT_EQ(LayerValue(2, "OriginLeft"), 210.0f);
  const int16_t first =
      AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f}}).first;
  const int16_t second =
      AddObject(2, {{"Pt(1)_X", 10000.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 8000.0f}}).first;
  Shown();

  // The two lines registered as a path, which becomes the current object.
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("ﾊﾟｽ登録")));
  HGN_WAIT_FOR(Current().kind == 4, "the path was not registered");
  // A member picked in the ObjectList row becomes the current object.
  ChooseRow(1, QStringLiteral("ObjectList"), QStringLiteral("1 - "));
  HGN_EXPECT_WAIT_FOR(Current().kind == 2, "the member did not become current");
  const CurrentObject cur = Current();
  EXPECT_TRUE(cur.dms == first || cur.dms == second) << cur.dms;

  // Layer 2 shown once, so that its drawing is recorded, then layer 1 again.
  ClickLayerTab(2);
  ClickLayerTab(1);
  // ProjectName typed: layer 2's line shows the new name when the layer is shown again.
  TypeRow(0, QStringLiteral("ProjectName"), QStringLiteral("新しい物件"));
  auto projectName = [this] { return Work().Scalar("SELECT \"ProjectName\" FROM \"Project\"").value_or(db::Value()).asText(); };
  HGN_WAIT_FOR(projectName() == QStringLiteral("新しい物件"),
               "the project name was not stored: " + projectName().toStdString() + " / editor " +
                   Grids().Editor(0).text().toStdString());
  ClickLayerTab(2);
  const QImage shown = doc->Zumen()->buffer().copy();
  doc->hndZmnSet();
  doc->AllDraw();
  EXPECT_TRUE(shown == doc->Zumen()->buffer()) << "layer 2 shows a drawing recorded before the change";
  ClickLayerTab(1);

  // PaperSize A4: every centred layer, the other one too, at the new centre.
  ChooseRow(0, QStringLiteral("PaperSize"), QStringLiteral("A4"));
  HGN_EXPECT_WAIT_FOR(doc->nowPaper().W == 297 && doc->nowPaper().H == 210, "the sheet is not A4");
  EXPECT_EQ(LayerValue(1, "OriginLeft"), 148.5f);
  EXPECT_EQ(LayerValue(1, "OriginTop"), 105.0f);
  EXPECT_EQ(LayerValue(2, "OriginLeft"), 148.5f);
  EXPECT_EQ(LayerValue(2, "OriginTop"), 105.0f);
}

}  // namespace
}  // namespace hgn
