/*
 * Checks the routines that copy, transform and snap a layer's line tables, using a working
 * database. A test fills tables named by a prefix such as Ly1 or Fcs, calls a routine and reads
 * the rows back as segments. BMLCopy carries rows from a layer's tables to the Fcs copies and
 * back, while the FcsBML transforms work on the copies alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/pick_state.h"
#include "model/rules_fixture.h"
#include "model/tables.h"
#include "regulation/line_tables.h"

using namespace hgn;
using hgn::testing::RulesDb;

namespace {

class LineTables : public RulesDb {
 protected:
  // Appends after any rows the table already holds, so a test that wants fresh rows must clear the
  // table first. A failed assertion in here ends Fill alone, not the calling test.
  void Fill(const std::string& table, const std::vector<Segment>& rows) {
    if (!work.TableExists(table)) {
      ASSERT_TRUE(measure_detail::SegmentTableClear(work, table, true).ok());
    }
    db::Recordset rs = Open(table);
    for (const Segment& s : rows)
      ASSERT_TRUE(rs.Append({{"Pt(1)_X", s[0].X}, {"Pt(1)_Y", s[0].Y}, {"Pt(2)_X", s[1].X}, {"Pt(2)_Y", s[1].Y}}).ok());
  }
};

const Segment kA{PointXY{10, 5}, PointXY{20, -5}};
const Segment kB{PointXY{-3, 4}, PointXY{0, 0}};

}  // namespace

TEST_F(LineTables, CopyIntoSelectionSkipsMissingTablesAndWritesBackOrRemoves) {
  Fill("Ly1ML0", {kA});
  Fill("Ly1ML5", {kA, kB});
  Fill("Ly1ML10", {kB});
  ASSERT_TRUE(BMLCopy(work, 1, "Fcs", true).ok());
  EXPECT_TRUE(SegmentRows("FcsBL0").empty());
  EXPECT_EQ(SegmentRows("FcsML5"), (std::vector<Segment>{kA, kB}));
  // Back: rows replace the layer's, an empty copy removes the layer's table.
  ASSERT_TRUE(work.ClearTable("FcsML10").ok());
  // Added after the kA copied from Ly1ML0, so both rows must come back to the layer.
  Fill("FcsML0", {kB});
  ASSERT_TRUE(BMLCopy(work, 1, "Fcs", false).ok());
  EXPECT_EQ(SegmentRows("Ly1ML0"), (std::vector<Segment>{kA, kB}));
  EXPECT_FALSE(work.TableExists("Ly1ML10"));
  EXPECT_FALSE(work.TableExists("Ly1BL0"));
  // With layer 1, the prefix Ly1 names the layer's own tables as the copy, and the call must fail.
  EXPECT_FALSE(BMLCopy(work, 1, "Ly1", true).ok());
}

// Each transform on a segment with two distinct ends, both checked against
// the transform worked out by hand.
TEST_F(LineTables, TransformsOfTheSelectionCopies) {
  struct Case {
    const char* what;
    std::function<db::Status()> run;
    Segment from, to;
  };
  const PointXY c{100, 50};
  // The flip pair 1, -1 reverses X about c (110 becomes 2 * 100 - 110 = 90); -1, 1 reverses Y (55
  // becomes 45). The quarter turn takes the offset (10, 0) to (0, 10), so (110, 50) lands on (100,
  // 60). A mirror axis with coinciding ends reflects through that point: (3, 4) about (1, 1) gives
  // (-1, -2).
  const Case cases[] = {
      {"move", [&] { return FcsBMLMove(work, PointXY{-2.5f, 4}); }, {{{10, 5}, {-3, 20}}}, {{{7.5f, 9}, {-5.5f, 24}}}},
      {"move by nothing", [&] { return FcsBMLMove(work, PointXY{}); }, {{{10, 5}, {-3, 20}}}, {{{10, 5}, {-3, 20}}}},
      {"horizontal flip", [&] { return FcsBMLFlip(work, c, 1, -1); }, {{{110, 55}, {130, 20}}},
       {{{90, 55}, {70, 20}}}},
      {"vertical flip", [&] { return FcsBMLFlip(work, c, -1, 1); }, {{{110, 55}, {130, 20}}},
       {{{110, 45}, {130, 80}}}},
      {"quarter turn", [&] { return FcsBMLRotate(work, c, kHalfPi); }, {{{110, 50}, {100, 70}}},
       {{{100, 60}, {80, 50}}}},
      {"mirror in the X axis", [&] { return FcsBMLMirror(work, Segment{PointXY{0, 0}, PointXY{10, 0}}); },
       {{{3, 4}, {-7, -2}}}, {{{3, -4}, {-7, 2}}}},
      {"mirror through a point", [&] { return FcsBMLMirror(work, Segment{PointXY{1, 1}, PointXY{1, 1}}); },
       {{{3, 4}, {-5, 0}}}, {{{-1, -2}, {7, 2}}}},
  };
  for (const Case& k : cases) {
    // Otherwise Fill would add to the previous case's segment and the row count below would be 2.
    ASSERT_TRUE(BMLDelete(work, "Fcs").ok());
    Fill("FcsML5", {k.from});
    ASSERT_TRUE(k.run().ok()) << k.what;
    const std::vector<Segment> got = SegmentRows("FcsML5");
    ASSERT_EQ(got.size(), 1u) << k.what;
    for (size_t e = 0; e < 2; ++e) {
      EXPECT_NEAR(got[0][e].X, k.to[e].X, 0.001) << k.what << " end " << e + 1;
      EXPECT_NEAR(got[0][e].Y, k.to[e].Y, 0.001) << k.what << " end " << e + 1;
    }
    EXPECT_TRUE(SegmentRows("FcsML0").empty()) << k.what;
  }
}

TEST_F(LineTables, LayerMoveLeavesTheBoundaryCopyAndSkipsMissingTables) {
  Fill("Ly2BL0", {kA});
  Fill("Ly2ML5", {kA});
  // The vector is subtracted, unlike in FcsBMLMove: (10, 5) less (10, -5) gives (0, 10).
  ASSERT_TRUE(MLMove(work, 2, PointXY{10, -5}).ok());
  EXPECT_EQ(SegmentRows("Ly2BL0"), std::vector<Segment>{kA});
  EXPECT_EQ(SegmentRows("Ly2ML5"), (std::vector<Segment>{{PointXY{0, 10}, PointXY{10, 0}}}));
}

TEST_F(LineTables, FollowLeavesTheCopiesWhenTheGrabbedObjectIsNotSelected) {
  const int16_t site = AddSite(1, {0, 0}, {1000, 0}, {0, 1000});
  Fill("FcsML5", {kA});
  Pick() = PickState{kKindPlot, 2, site, 1, 2, 0, 1};
  ASSERT_TRUE(FcsBMLFollow(work, Pick(), PointXY{}).ok());
  EXPECT_EQ(SegmentRows("FcsML5"), std::vector<Segment>{kA});
  // Selected, corner 2 turned a quarter about corner 1.
  SelPoints moved;
  // Corner 2 goes from (1000, 0) to (0, 1000) about the origin, and the line's end at (1000, 0)
  // must go with it.
  moved.Pt[1] = Win(0, 1000);
  AddFcs(kKindPlot, site, 1, moved);
  Fill("FcsML0", {Segment{PointXY{1000, 0}, PointXY{500, 0}}});
  ASSERT_TRUE(FcsBMLFollow(work, Pick(), PointXY{}).ok());
  const Segment got = SegmentRows("FcsML0")[0];
  EXPECT_NEAR(got[0].X, 0, 0.1);
  EXPECT_NEAR(got[0].Y, 1000, 0.1);
  Pick() = PickState{};
}

TEST_F(LineTables, PivotOfEachKind) {
  const int16_t road = AddRoad(1, {0, 0}, {100, 0});
  const int16_t site = AddSite(1, {0, 0}, {10, 0}, {0, 10});
  struct Case {
    int16_t kind, row, vertex;
    bool filled;
    PointXY pivot, ref;
  };
  // The pivot is the vertex before the grabbed one, wrapping round: corner 1 of the three-cornered
  // plot turns about corner 3. The reference point is the grabbed vertex itself. Markers and
  // planes have no pivot here, so the result is false and the points keep their preset (7, 7).
  const Case cases[] = {
      {kKindRoad, road, 2, true, {0, 0}, {100, 0}},  {kKindRoad, road, 1, true, {100, 0}, {0, 0}},
      {kKindPlot, site, 1, true, {0, 10}, {0, 0}},   {kKindPlot, site, 3, true, {10, 0}, {0, 10}},
      {kKindMarker, 1, 1, false, {7, 7}, {7, 7}},    {kKindPlane, 1, 0, false, {7, 7}, {7, 7}},
  };
  for (const Case& c : cases) {
    std::array<PointXY, 2> pts{PointXY{7, 7}, PointXY{7, 7}};
    auto r = ObjVertexGet(work, c.kind, c.row, 2, c.vertex, PointXY{}, pts);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(*r, c.filled);
    EXPECT_EQ(pts[0], c.pivot);
    EXPECT_EQ(pts[1], c.ref);
  }
}

TEST_F(LineTables, SnapTakesTheShorterWayOrTheStraightLine) {
  // A closed square line of four rows, 1000 on a side.
  Fill("Ly1ML5", {{PointXY{0, 0}, PointXY{1000, 0}},
                  {PointXY{1000, 0}, PointXY{1000, 1000}},
                  {PointXY{1000, 1000}, PointXY{0, 1000}},
                  {PointXY{0, 1000}, PointXY{0, 0}}});
  const ClickPointSet clicks{Win(500, 0), Win(1000, 500), PointXY{}, PointXY{}};
  // Entry 0 is a blank, as the points count from 1. Between the clicks the way over (1000, 0) is
  // 500 + 500 = 1000 long and the way round the other corners 3000, so that one corner is
  // inserted.
  std::vector<PointXY> pts{PointXY{}, clicks[0], clicks[1]};
  ASSERT_TRUE(MLSnap(work, 1, 1, 1, 2, pts, clicks).ok());
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[2], Win(1000, 0));
  // A gap at both sides of row 1: the straight line.
  ASSERT_TRUE(work.ClearTable("Ly1ML5").ok());
  // Row 2 starts 5 beyond the end of row 1, and its far end does not meet row 1's start, so
  // neither way round connects and no corner is added.
  Fill("Ly1ML5", {{PointXY{0, 0}, PointXY{1000, 0}}, {PointXY{1005, 0}, PointXY{1000, 1000}}});
  pts = {PointXY{}, clicks[0], clicks[1]};
  ASSERT_TRUE(MLSnap(work, 1, 1, 1, 2, pts, clicks).ok());
  EXPECT_EQ(pts, (std::vector<PointXY>{PointXY{}, clicks[0], clicks[1]}));
  EXPECT_FALSE(MLSnap(work, 1, 3, 1, 2, pts, clicks).ok());
}
