#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "render/derived_lines.h"
#include "render/layer_drawing.h"
#include "render/primitives.h"
#include "support/fake_dc.h"
#include "drawing_fixture.h"

using namespace hgn;
using hgn::testing::DrawingDb;
using hgn::testing::FakeDc;

// With "MSL" and interval 0 the two limits pick the levels: r5 of 0 or 2 gives level 6 or 10, and
// r1 of 0, 1 or 2 gives 4, 5 or 6, so (2, 1) selects 5 and 10. Limits of 3 and -1 select nothing.
// Interval 1 takes the even levels and 2 all seventeen, whatever the limits. "MTL" takes all
// seventeen at interval 0 as well, and intervals outside 0 to 2 select none.
TEST(ShadowLevels, SelectionByIntervalAndLimits) {
  struct Case {
    const char* set;
    int16_t interval, r5, r1;
    std::vector<int> levels;
  } cases[] = {
      {"MSL", 0, 0, 2, {6}},  // both limits name level 6: once
      {"MSL", 0, 0, 0, {4, 6}},
      {"MSL", 0, 2, 1, {5, 10}},
      {"MSL", 0, 3, -1, {}},
      {"MSL", 1, 0, 0, {0, 2, 4, 6, 8, 10, 12, 14, 16}},
      {"MSL", 2, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"MTL", 0, 0, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"MTL", 1, 0, 2, {0, 2, 4, 6, 8, 10, 12, 14, 16}},
      {"MSL", 3, 0, 0, {}},
      {"MTL", -1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    const auto selected = ShadowLevelsSelected(QString::fromUtf8(c.set), c.interval, c.r5, c.r1);
    std::vector<int> got;
    for (int i = 0; i <= 16; ++i)
      if (selected[static_cast<size_t>(i)]) got.push_back(i);
    EXPECT_EQ(got, c.levels) << c.set << " " << c.interval << " " << c.r5 << " " << c.r1;
  }
}

namespace {

// Stand-in renderers that write down what they are asked to draw and the
// scale in force at that moment.
struct Recorder {
  // One log for all the services, so that a comparison checks the order of the calls too.
  std::vector<std::string> log;
  // The functions hold a pointer to this recorder, so it must outlive the services made from it.
  RenderServices services() {
    RenderServices s;
    s.DrawLayerParts = [this](gdi::Dc&, db::Database&, int16_t layer, bool, bool) {
      log.push_back("parts " + std::to_string(layer) + " scale " + std::to_string(Conv().LayerScale));
      return db::Ok();
    };
    s.DrawMarkerObj = [this](gdi::Dc&, db::Database&, int32_t row, bool colour) {
      log.push_back("marker " + std::to_string(row) + (colour ? "" : " white"));
      return db::Ok();
    };
    // Leaves no entry in the log, which therefore holds drawings only. The fixed 40 by 25 turns up
    // again in the table rectangles that the tests expect.
    s.ReportTableSize = [](db::Database&, int16_t, int16_t, float& w, float& h) {
      w = 40;
      h = 25;
      return db::Ok();
    };
    s.DrawSiteAreaTable = [this](gdi::Dc&, db::Database&, int32_t row, bool) {
      log.push_back("table " + std::to_string(row));
      return db::Ok();
    };
    return s;
  }
};

class LayerDrawing : public DrawingDb {
 protected:
  // Appends an entry to the display list of a layer. The kinds used here are 2 line, 4 path, 7
  // plane, 8 solid, 9 marker and 10 table; dms is the object's row in the table of its kind.
  void List(int16_t layer, int16_t obj, int32_t dms, bool shown = true) {
    AddListRow("LB(" + std::to_string(layer) + ")", obj, dms, shown);
  }
  // Counts strokes, not rows: a dashed line adds one for each of its pieces.
  static int LineSegments(const FakeDc& dc, gdi::Rgb colour) {
    int n = 0;
    for (const auto& c : dc.calls)
      if (c.op == "LineTo" && c.pen.color == colour) ++n;
    return n;
  }
  // A row that cannot be read comes back empty after a reported failure, so the caller's
  // comparison still runs.
  db::Row LayerRow(int16_t layer) {
    auto rs = work.OpenTable("Layer");
    EXPECT_TRUE(rs->MoveTo(layer - 1).ok());
    auto r = rs->ReadRow();
    return r.ok() ? *r : db::Row{};
  }
};

}  // namespace

// A list row that does not read (an unreadable kind) is reported; the rows
// before and after it are drawn all the same.
TEST_F(LayerDrawing, UnreadableListRowReportedOthersDrawn) {
  Recorder rec;
  const int32_t first = AddLine({0, 0}, {1000, 0}, {{"LColor", 1}});
  const int32_t broken = AddLine({0, 500}, {1000, 500}, {{"LColor", 2}});
  const int32_t last = AddLine({0, 1000}, {1000, 1000}, {{"LColor", 3}});
  List(1, 2, first);
  List(1, 2, broken);
  List(1, 2, last);
  // The third row of the table is the second listed object, since one row comes before the listed
  // ones; that is why colour 2 is the one missing below.
  ASSERT_TRUE(work.Exec("UPDATE \"LB(1)\" SET \"Obj\" = 'x' WHERE rowid = "
                        "(SELECT rowid FROM \"LB(1)\" ORDER BY rowid LIMIT 1 OFFSET 2)")
                  .ok());
  FakeDc dc;
  // The error is returned only after the whole list has been gone through, as the line of colour 3
  // shows.
  EXPECT_FALSE(DrawLayer(dc, work, 1, rec.services()).ok());
  EXPECT_EQ(LineSegments(dc, 1), 1);
  EXPECT_EQ(LineSegments(dc, 2), 0);
  EXPECT_EQ(LineSegments(dc, 3), 1);
}

TEST_F(LayerDrawing, ListOrderSkipsHiddenRowsAndPathMembers) {
  Recorder rec;
  const int32_t free = AddLine({0, 0}, {1000, 0}, {{"LColor", 1}});
  const int32_t hidden = AddLine({0, 500}, {1000, 500}, {{"LColor", 2}});
  const int32_t m1 = AddLine({0, 1000}, {1000, 1000}, {{"LColor", 3}});
  const int32_t m2 = AddLine({1000, 1000}, {0, 2000}, {{"LColor", 4}});
  const int32_t path = AddPath({{2, m1}, {2, m2}});
  const int32_t marker = AddObject("Marker", {{"LayerNo", 1}});
  const int32_t plane = AddObject("Plane", {{"LayerNo", 1}});
  List(1, 2, free);
  List(1, 2, hidden, false);
  // One member is listed before its path and one after it, so the skipping cannot depend on the
  // order in the list.
  List(1, 2, m1);
  List(1, 4, path);
  List(1, 2, m2);
  List(1, 9, marker);
  List(1, 7, plane);
  FakeDc dc;
  ASSERT_TRUE(DrawLayer(dc, work, 1, rec.services()).ok());
  EXPECT_EQ(LineSegments(dc, 1), 1);
  EXPECT_EQ(LineSegments(dc, 2), 0);
  EXPECT_EQ(LineSegments(dc, 3), 1);  // by its path only
  EXPECT_EQ(LineSegments(dc, 4), 1);
  // The scale 100 is the one in force at the time of the call, and the layer's parts come before
  // the marker.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"parts 1 scale 100", "marker " + std::to_string(marker)}));
  // The clip ends on the whole sheet, whatever was selected before.
  const auto clips = dc.Only("SelectClipRgn");
  ASSERT_FALSE(clips.empty());
  // An A3 sheet of 420 by 297 mm at 3 pixels per mm is 1260 by 891, and the exclusive right and
  // bottom edges add one.
  EXPECT_EQ(clips.back().a, (std::vector<int64_t>{0, 0, 1261, 892}));
  // 20 mm on the left is 60 pixels and 10 mm on the other sides is 30: 1261 - 30 = 1231 and 892 -
  // 30 = 862.
  EXPECT_EQ(clips.front().a, (std::vector<int64_t>{60, 30, 1231, 862}));  // the margin 20, 10, 10, 10 mm
}

TEST_F(LayerDrawing, ObjectByKindLeavesMembersToTheirPathAndSizesShownTables) {
  Recorder rec;
  const int32_t m1 = AddLine({0, 0}, {1000, 0}, {{"LColor", 3}});
  AddPath({{2, m1}});
  const int32_t shown = AddObject("Table", {{"Vsb", true}, {"Knd", 0}, {"CData", 1}, {"CRect_Left", 10.0f}, {"CRect_Top", 20.0f},
                                            {"CRect_Right", 11.0f}, {"CRect_Bottom", 21.0f}});
  const int32_t hidden = AddObject("Table", {{"Vsb", false}, {"CRect_Left", 10.0f}, {"CRect_Right", 11.0f}});
  FakeDc dc;
  // The line belongs to a path, so asking for it alone draws nothing; the other kinds passed here
  // yield no line or text either.
  for (int16_t kind : {2, 7, 8, 0}) ASSERT_TRUE(DrawObjectByKind(dc, work, 1, kind, kind == 2 ? m1 : 1, true, rec.services()).ok());
  EXPECT_EQ(dc.Count("LineTo"), 0u);
  EXPECT_EQ(dc.Count("TextOut"), 0u);
  // The first pass draws in colour, the second erases. The right edge is spoilt before each, so
  // both have to work out the size again.
  for (int pass = 0; pass < 2; ++pass) {
    SetFields("Table", shown, {{"CRect_Right", 0.0f}});
    ASSERT_TRUE(DrawObjectByKind(dc, work, 1, 10, shown, pass == 0, rec.services()).ok());
    // Left 10 plus the width 40 is 50, and top 20 plus the height 25 is 45; the new size is
    // written back to the row.
    EXPECT_FLOAT_EQ(static_cast<float>(Field("Table", shown, "CRect_Right").asNumber()), 50.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Field("Table", shown, "CRect_Bottom").asNumber()), 45.0f);
  }
  ASSERT_TRUE(DrawObjectByKind(dc, work, 1, 10, hidden, true, rec.services()).ok());
  // A hidden table is neither measured nor drawn, so its stored right edge stays as it was.
  EXPECT_FLOAT_EQ(static_cast<float>(Field("Table", hidden, "CRect_Right").asNumber()), 11.0f);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"table " + std::to_string(shown), "table " + std::to_string(shown)}));
  // A row beyond the table is a failure, not a crash.
  EXPECT_FALSE(DrawObjectByKind(dc, work, 1, 2, 999, true, rec.services()).ok());
}

// Layer 2 shows layers 3 and 1: they are drawn first, in ascending order,
// each at its own scale; no Layer row changes, and the conversion state is
// back afterwards, also when a drawing fails or throws.
TEST_F(LayerDrawing, OtherLayersAtTheirOwnScaleWithoutTouchingTheRows) {
  // Row 1 is layer 2, the one being drawn. Layer 3 is named before layer 1 to show that the
  // drawing order comes from the numbers.
  SetFields("Layer", 1, {{"DispLayer(3)", true}, {"DispLayer(1)", true}});
  SetFields("Layer", 0, {{"LayerScale", 200}, {"OriginLeft", 50.0f}});
  SetFields("Layer", 2, {{"LayerScale", 500}});
  const db::Row before = LayerRow(2);
  Recorder rec;
  // A copy taken before any drawing; both the successful and the failing runs below must come back
  // to it.
  const ConvState conv = Conv();
  FakeDc dc;
  ASSERT_TRUE(DrawLayerWithOthers(dc, work, 2, rec.services()).ok());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"parts 1 scale 200", "parts 3 scale 500", "parts 2 scale 100"}));
  EXPECT_EQ(LayerRow(2), before);
  EXPECT_EQ(Conv().LayerScale, conv.LayerScale);
  EXPECT_EQ(Conv().OriginLeft, conv.OriginLeft);

  for (bool throws : {false, true}) {
    RenderServices failing = rec.services();
    // Layer 1 is drawn first, with scale 200 and origin 50 in force, so the break comes while the
    // state differs from the saved one. A thrown exception must also arrive as an ordinary error
    // status.
    failing.DrawLayerParts = [throws](gdi::Dc&, db::Database&, int16_t layer, bool, bool) -> db::Status {
      if (layer == 1 && throws) throw std::runtime_error("broken");
      if (layer == 1) return db::Status::Error(QStringLiteral("broken"));
      return db::Ok();
    };
    FakeDc dc2;
    const db::Status s = DrawLayerWithOthers(dc2, work, 2, failing);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(LayerRow(2), before);
    EXPECT_EQ(Conv().LayerScale, conv.LayerScale);
    EXPECT_EQ(Conv().OriginLeft, conv.OriginLeft);
  }
}

TEST_F(LayerDrawing, DerivedLinesByFlagsAndMissingLevelsDrawEmpty) {
  // MsInterval 2 asks for all seventeen shadow levels, yet only one table of each set is created;
  // the missing ones must pass as empty and not as errors.
  SetFields("Layer", 0, {{"BMLDsp", true}, {"MSLDsp", true}, {"MTLDsp", true}, {"MsInterval", 2}});
  AddSegments("Ly1ML5", {{0, 0, 1000, 0}});
  AddSegments("Ly1MSL4", {{0, 0, 0, 1000}, {0, 1000, 1000, 1000}});
  AddSegments("Ly1MTL0", {{0, 0, -1000, 0}});
  FakeDc dc;
  ASSERT_TRUE(DrawLayer(dc, work, 1, NoRenderServices()).ok());
  EXPECT_GT(LineSegments(dc, Color16(3)), 1);               // ML5, short dash: several pieces
  EXPECT_EQ(LineSegments(dc, Color16(12)), 2);              // level 4
  EXPECT_EQ(LineSegments(dc, gdi::MakeRgb(192, 64, 0)), 1);  // level 0 of the time shadows
  // The end pixel of every solid segment is set.
  EXPECT_EQ(dc.Count("SetPixel"), 4u);

  // Erasing: every segment in white in copy mode with the same pattern.
  FakeDc erase;
  auto rs = work.OpenTable("Ly1MSL4");
  // Two segments give two white strokes, and the drawing mode is set once for each.
  ASSERT_TRUE(DrawSegmentRows(erase, *rs, Color16(12), false).ok());
  EXPECT_EQ(LineSegments(erase, 0xFFFFFF), 2);
  EXPECT_EQ(erase.Count("SetRop2"), 2u);
}

TEST_F(LayerDrawing, ErasingSolidsPlanesAndMembers) {
  auto plane = [&]() {
    return AddObject("Plane", {{"Pt(1)_X", 0.0f}, {"Pt(2)_X", 1000.0f}, {"Pt(3)_X", 1000.0f}, {"Pt(3)_Y", 1000.0f},
                               {"Pt(4)_Y", 1000.0f}, {"BWidth", 1}});
  };
  const int32_t p1 = plane(), p2 = plane(), p3 = plane();
  const int32_t innerSolid = AddObject("Solid", {});
  const int32_t outerSolid = AddObject("Solid", {});
  AddListRow("SList(" + std::to_string(innerSolid) + ")", 7, p2);
  // Each solid lists the other, so the walk has to remember the solids it has visited; otherwise
  // it would never end.
  AddListRow("SList(" + std::to_string(innerSolid) + ")", 8, outerSolid);  // a cycle
  AddListRow("SList(" + std::to_string(outerSolid) + ")", 7, p1);
  AddListRow("SList(" + std::to_string(outerSolid) + ")", 8, innerSolid);
  AddListRow("SList(" + std::to_string(outerSolid) + ")", 7, p3, false);
  FakeDc dc;
  ASSERT_TRUE(EraseObject(dc, work, 1, 8, outerSolid, NoRenderServices()).ok());
  EXPECT_EQ(dc.Count("Polygon"), 2u);  // p1 and p2, each once; p3 is not shown
  for (const auto& c : dc.Only("Polygon")) EXPECT_EQ(c.brush.color, 0xFFFFFF);
  // One save and one restore cover the whole nested erase, not one pair per solid.
  EXPECT_EQ(dc.Count("SaveDc"), 1u);
  EXPECT_EQ(dc.Count("RestoreDc"), 1u);

  const int32_t member = AddLine({0, 0}, {1000, 0});
  AddPath({{2, member}});
  const int32_t free = AddLine({0, 0}, {1000, 0});
  FakeDc lines;
  // A path member is left alone when asked for by itself, in erasing as in drawing; the free line
  // after it gives one white stroke.
  ASSERT_TRUE(EraseObject(lines, work, 1, 2, member, NoRenderServices()).ok());
  EXPECT_EQ(lines.Count("LineTo"), 0u);
  ASSERT_TRUE(EraseObject(lines, work, 1, 2, free, NoRenderServices()).ok());
  EXPECT_EQ(LineSegments(lines, 0xFFFFFF), 1);
}

TEST_F(LayerDrawing, GroundLevelLettersRunOnAcrossTheTables) {
  int calcs = 0;
  RenderServices s;
  // Only counts its calls and leaves GLCng set, so a later coloured drawing finds the ground level
  // stale again.
  s.GroundLevelCalc = [&](db::Database&, int16_t) {
    ++calcs;
    return db::Ok();
  };
  // Without the first table no font is made and nothing is written; the
  // stale ground level is brought up to date first all the same.
  SetFields("Layer", 0, {{"GLCng", true}});
  FakeDc none;
  ASSERT_TRUE(DrawGroundGroups(none, work, 1, true, s).ok());
  EXPECT_EQ(none.Count("SelectFont"), 0u);
  EXPECT_EQ(none.Count("TextOut"), 0u);
  EXPECT_EQ(calcs, 1);

  // Makes a ground table with the given number of points, 1000 apart on the X axis. A failed
  // assertion leaves only this helper, not the test.
  auto polygon = [&](const std::string& name, int rows) {
    ASSERT_TRUE(db::CreateTableFromTemplate(work, name, "D3").ok());
    auto rs = work.OpenTable(name);
    for (int i = 0; i < rows; ++i) ASSERT_TRUE(rs->Append({{"X", 1000.0f * i}, {"Y", 0.0f}, {"Z", 0.0f}}).ok());
  };
  polygon("Ly1Gp1", 4);
  polygon("Ly1Gp2", 1);
  polygon("Ly1Gp3", 3);
  for (bool colour : {true, false}) {
    FakeDc dc;
    ASSERT_TRUE(DrawGroundGroups(dc, work, 1, colour, s).ok());
    std::vector<QString> letters;
    for (const auto& c : dc.Only("TextOut")) letters.push_back(c.text);
    // The tables have 4, 1 and 3 rows, yet the letters form one run from A to F instead of
    // starting again at A in each table. Erasing must give the same letters, or it would miss some
    // of those drawn.
    EXPECT_EQ(letters, (std::vector<QString>{"A", "B", "C", "D", "E", "F"}));
  }
  // One call came from the drawing without tables and one from the coloured pass.
  EXPECT_EQ(calcs, 2);  // erasing never recomputes
}

// A report table without a data layer (CData 0) sizes and draws the data of
// its own layer, never the nonexistent Layer row -1.
TEST_F(LayerDrawing, ReportTableWithoutDataLayerUsesItsOwnLayer) {
  struct Case {
    int16_t cdata, owner;
    int16_t expected;
  } cases[] = {{0, 3, 3}, {2, 3, 2}, {11, 4, 4}, {-1, 0, 1}};
  // A CData that names a layer wins, as 2 does over owner 3. Both 0 and 11 fall back to the owner,
  // and with -1 and owner 0 neither is usable, so layer 1 is taken.
  for (const Case& c : cases) {
    std::vector<int16_t> asked;
    RenderServices s;
    s.ReportTableSize = [&](db::Database&, int16_t data, int16_t, float& w, float& h) {
      asked.push_back(data);
      w = h = 10;
      return db::Ok();
    };
    const int32_t row = AddObject("Table", {{"Vsb", true}, {"Knd", 2}, {"CData", c.cdata}, {"LayerNo", c.owner}});
    s.DrawAvgGLDiagram = [&](gdi::Dc&, db::Database&, int32_t, float, int16_t scale, bool) {
      asked.push_back(scale);
      return db::Ok();
    };
    // Only the expected layer has scale 250, so a diagram drawn at 250 proves that the scale was
    // read from that layer's row.
    SetFields("Layer", c.expected - 1, {{"LayerScale", 250}});
    FakeDc dc;
    ASSERT_TRUE(DrawObjectByKind(dc, work, 1, 10, row, true, s).ok()) << c.cdata;
    // The size is asked for first and the diagram drawn second, both from the same layer.
    EXPECT_EQ(asked, (std::vector<int16_t>{c.expected, 250})) << c.cdata;
    // Back to 100, so that a later case cannot find 250 on the wrong layer.
    SetFields("Layer", c.expected - 1, {{"LayerScale", 100}});
  }
}
