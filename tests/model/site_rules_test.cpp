// Site and road rules: the outline, the crossing rule, points in the site,
// roads on an edge, measurement-line picks and the side tests.
#include <gtest/gtest.h>

#include "geometry/coords.h"
#include "model/rules_fixture.h"
#include "model/site_rules.h"

namespace hgn {
namespace {

using SiteRules = hgn::testing::RulesDb;

using hgn::testing::P;

// Edge 2 of the first piece runs from (10000, 0) to (0, 10000), and the neighbour has the same two
// corners as its corners 1 and 3. The edge is inner only if a displayed piece of the same layer
// matches both ends by less than 0.1.
TEST_F(SiteRules, SharedEdgeIsInnerWithinPointOneOnly) {
  struct Case {
    const char* name;
    float shift;      // added to the neighbour's shared corners in X
    bool disp;        // the neighbour is displayed
    int16_t layer;    // the neighbour's layer
    bool outer;       // edge 2 of the first piece
  };
  // In float, 10000 + 0.1f rounds to about 10000.0996, just under the limit, while the other
  // shared corner at X 0 takes the shift of 0.1 unrounded. So the "apart by 0.1" case turns on the
  // corner at X 0.
  const Case cases[] = {
      {"shared exactly", 0.0f, true, 1, false},
      {"shared within 0.09", 0.09f, true, 1, false},
      {"apart by 0.1", 0.1f, true, 1, true},
      {"neighbour hidden", 0.0f, false, 1, true},
      {"neighbour on another layer", 0.0f, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pieces of the previous case would otherwise stay as neighbours and could turn edge 2 inner.
    // The row with id 0 is kept.
    ASSERT_TRUE(work.Exec("DELETE FROM \"Plot\" WHERE \"id\" > 0").ok());
    const int16_t a = AddSite(1, P(0, 0), P(10000, 0), P(0, 10000));
    const int16_t b = AddSite(c.layer, P(10000 + c.shift, 0), P(10000, 10000), P(0 + c.shift, 10000), c.disp);
    // -5 is no piece number, so a write to nb on an outer edge would show.
    int16_t nb = -5;
    auto r = SiteEdgeIsOuter(work, 1, a, 2, nb);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(*r, c.outer);
    EXPECT_EQ(nb, c.outer ? -5 : b);  // untouched when outer
    // The other edges of the first piece are outer in every case.
    EXPECT_TRUE(SiteEdgeIsOuter(work, 1, a, 1, nb).value());
    EXPECT_TRUE(SiteEdgeIsOuter(work, 1, a, 3, nb).value());
  }
  int16_t nb = 0;
  // A triangle has edges 1 to 3, so edge 4 is an error and not an outer edge.
  EXPECT_FALSE(SiteEdgeIsOuter(work, 1, 1, 4, nb).ok());
}

// The result is the lowest of the three corner heights, here -20 out of 300, -20 and 50. It comes
// with the first outer edge and the corner number that follows it.
TEST_F(SiteRules, OuterSideAndLowestHeight) {
  // One triangle alone: side 1, next 2.
  const int16_t one = AddSite(1, P(0, 0), P(1000, 0), P(0, 1000), true, {300.0f, -20.0f, 50.0f});
  int16_t side = 0, next = 0;
  auto z = PlotOuterSideLowZ(work, 1, one, side, next);
  ASSERT_TRUE(z.ok());
  EXPECT_EQ(*z, -20.0f);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(next, 2);

  // Neighbours on edges 1 and 2: edge 3 is the only outer one.
  AddSite(1, P(0, 0), P(1000, 0), P(500, -1000));
  // This piece lists the shared corners in reverse (its corner 3 to corner 1), while the piece
  // before it lists them in the same order as the first triangle. Both must be recognised,
  // whatever the direction. Only edge 3 is then left, and the number after 3 wraps round to 1.
  AddSite(1, P(1000, 0), P(1000, 1000), P(0, 1000));
  ASSERT_TRUE(PlotOuterSideLowZ(work, 1, one, side, next).ok());
  EXPECT_EQ(side, 3);
  EXPECT_EQ(next, 1);
}

TEST_F(SiteRules, VertexInnerOnlyInsideTheOutline) {
  // A square fanned around its centre: the centre is no outline corner.
  const PointXY c = P(500, 500);
  // The centre is corner 3 of each piece, and corners 1 and 2 lie on the square. Each spoke is
  // shared by two pieces, so the outline never passes through the centre.
  const int16_t first = AddSite(1, P(0, 0), P(1000, 0), c);
  AddSite(1, P(1000, 0), P(1000, 1000), c);
  AddSite(1, P(1000, 1000), P(0, 1000), c);
  AddSite(1, P(0, 1000), P(0, 0), c);
  EXPECT_TRUE(SiteVertexInner(work, 1, first, 3).value());
  EXPECT_FALSE(SiteVertexInner(work, 1, first, 1).value());
  EXPECT_FALSE(SiteVertexInner(work, 1, first, 2).value());
  // A layer without an outline makes every corner inner.
  EXPECT_TRUE(SiteVertexInner(work, 2, first, 1).value());
}

// A crossing needs the segment to pass from one side of an edge to the other. Touching an edge,
// running along it or lying wholly inside does not count, so a false result does not mean that the
// two are apart.
TEST(SegCrossesTriangleTest, OnlyProperCrossingsCount) {
  const std::array<PointXY, 3> tri{P(0, 0), P(1000, 0), P(0, 1000)};
  struct Case {
    const char* name;
    Segment seg;
    bool crosses;
  };
  // The first segment enters at (0, 200) and leaves at (800, 200). The second crosses only at
  // (200, 0) and stops inside, so one crossing is enough. The last one pokes 0.0005 past the edge,
  // which the tolerance still treats as ending on it.
  const Case cases[] = {
      {"cuts through", {P(-500, 200), P(1500, 200)}, true},
      {"enters from outside", {P(200, -500), P(200, 200)}, true},
      {"ends on an edge", {P(500, -500), P(500, 0)}, false},
      {"touches a corner", {P(1000, 0), P(2000, -500)}, false},
      {"runs along an edge", {P(0, 0), P(1000, 0)}, false},
      {"lies inside", {P(100, 100), P(300, 300)}, false},
      {"lies outside", {P(2000, 2000), P(3000, 2000)}, false},
      {"ends within 0.001 of an edge", {P(500, -500), P(500, 0.0005f)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SegCrossesTriangle(tri, c.seg), c.crosses);
  }
}

// Both directions use the crossing rule, so contact along an edge is allowed between a road and a
// site.
TEST_F(SiteRules, RoadAndSiteOverlapFromEitherSide) {
  AddSite(1, P(0, 0), P(10000, 0), P(0, 10000));
  AddSite(1, P(20000, 0), P(30000, 0), P(20000, 10000), false);  // hidden
  AddSite(2, P(40000, 0), P(50000, 0), P(40000, 10000));        // other layer
  struct Case {
    const char* name;
    Segment seg;
    bool overlaps;
  };
  // The last two segments would cross the pieces at X 20000 and X 40000. Only the display flag and
  // the layer number keep them from counting.
  const Case cases[] = {
      {"cuts the site", {P(-1000, 2000), P(5000, 2000)}, true},
      {"ends on an edge", {P(5000, -3000), P(5000, 0)}, false},
      {"lies along an edge", {P(0, 0), P(10000, 0)}, false},
      {"cuts a hidden piece", {P(19000, 2000), P(25000, 2000)}, false},
      {"cuts a piece of another layer", {P(39000, 2000), P(45000, 2000)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SiteOverlaps(work, 1, c.seg).value(), c.overlaps);
  }

  AddRoad(1, P(-1000, 2000), P(5000, 2000));
  AddRoad(1, P(-1000, 9000), P(9000, -1000), 0, 0, 0, 0, false);  // hidden
  // The road at Y 2000 crosses this triangle at X 0 and X 1000. In the larger triangle below, Y
  // 2000 spans X -2000 to 6000, so the road from -1000 to 5000 meets no edge.
  EXPECT_TRUE(RoadOverlaps(work, 1, {P(0, 0), P(3000, 0), P(0, 3000)}).value());
  EXPECT_FALSE(RoadOverlaps(work, 1, {P(-2000, 0), P(8000, 0), P(-2000, 8000)}).value());  // holds it whole
  EXPECT_FALSE(RoadOverlaps(work, 2, {P(0, 0), P(3000, 0), P(0, 3000)}).value());
}

TEST_F(SiteRules, PointInSiteByPixels) {
  AddSite(1, P(0, 0), P(3000, 0), P(0, 3000));
  EXPECT_TRUE(PointInSite(work, 1, Win(500, 500)).value());
  // This point is within the triangle's bounding box but beyond its slanted edge, as 2000 + 2000
  // exceeds 3000.
  EXPECT_FALSE(PointInSite(work, 1, Win(2000, 2000)).value());
  EXPECT_FALSE(PointInSite(work, 1, Win(-500, 500)).value());
  EXPECT_FALSE(PointInSite(work, 2, Win(500, 500)).value());  // no site on layer 2
  // A site whose corners lie a billion pixels off: only the point's pixel
  // is looked at, not the site's rows of pixels.
  AddSite(3, P(-2e10f, -1e10f), P(2e10f, -1e10f), P(0, 2e10f));
  EXPECT_TRUE(PointInSite(work, 3, Win(500, 500)).value());
  EXPECT_FALSE(PointInSite(work, 3, Win(-1.5e10f, 1.5e10f)).value());
  Conv().ScreenTpp = PointXY{0.0f, 0.0f};                      // no pixels at all
  EXPECT_FALSE(PointInSite(work, 1, Win(500, 500)).value());
  // A usable pixel scale is needed again, or the false result below could come from the zero scale
  // instead of the dropped table. A missing table counts as no site and is not an error.
  Conv().ScreenTpp = PointXY{15.0f, 15.0f};
  ASSERT_TRUE(work.DropTable("Plot").ok());
  auto r = PointInSite(work, 1, Win(500, 500));
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
}

// Roads are matched by layer, site number and edge number, and hidden ones are skipped. The result
// tells whether any road was found.
TEST_F(SiteRules, RoadsOnAnEdgeAreAppended) {
  AddRoad(1, P(0, -100), P(10, -100), 1, 2);
  const int16_t b = AddRoad(1, P(0, -200), P(10, -200), 1, 2);
  AddRoad(1, P(0, -300), P(10, -300), 1, 3);
  AddRoad(1, P(0, -400), P(10, -400), 1, 2, 0, 0, false);  // hidden
  AddRoad(2, P(0, -500), P(10, -500), 1, 2);               // other layer
  // The 9 stands for an entry the caller already had. It must stay in front, as the list is
  // extended and not replaced.
  std::vector<int16_t> list{9};
  EXPECT_TRUE(RoadsOnSiteEdge(work, 1, 1, 2, list).value());
  EXPECT_EQ(list, (std::vector<int16_t>{9, 1, b}));
  std::vector<int16_t> none;
  EXPECT_FALSE(RoadsOnSiteEdge(work, 1, 1, 1, none).value());
  EXPECT_TRUE(none.empty());
}

// Two 5 m rows meet at (1000, 0). One 10 m row runs only 20 from the first of them and the other
// lies far off, so picks can be tested both where the lines compete and where they do not.
class MeasureLines : public SiteRules {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the tables are created in the database it
    // prepares.
    SiteRules::SetUp();
    ASSERT_TRUE(db::CreateTableFromTemplate(work, "Ly1ML5", "Sen").ok());
    ASSERT_TRUE(db::CreateTableFromTemplate(work, "Ly1ML10", "Sen").ok());
    Seg("Ly1ML5", P(0, 0), P(1000, 0));
    Seg("Ly1ML5", P(1000, 0), P(1000, 1000));
    Seg("Ly1ML10", P(0, 20), P(2000, 20));
    Seg("Ly1ML10", P(0, 3000), P(2000, 3000));
  }
  // ASSERT_TRUE needs a void function, and a failure here leaves only Seg, not the test that
  // called it.
  void Seg(const std::string& t, PointXY a, PointXY b) {
    db::Recordset rs = Open(t);
    ASSERT_TRUE(rs.Append({{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}}).ok());
  }
};

TEST_F(MeasureLines, PickPrefersTheFiveMetreLineAndEnds) {
  struct Case {
    const char* name;
    bool shown;
    PointXY at;       // window units
    bool hit;
    // The line is 1 for the 5 m table and 2 for the 10 m table, and seg is the row in it, counted
    // from 1. Both are 0 on a miss.
    int16_t line, seg;
    PointXY after;    // the point after the pick
    bool end;         // an end, not the body
  };
  const PointXY end = Win(1000, 0);
  const Case cases[] = {
      {"not shown", false, Win(1010, 10), false, 0, 0, Win(1010, 10), false},
      {"near a 5 m end and a 10 m segment", true, Win(1010, 10), true, 1, 1, end, true},
      {"exactly on the joint of two 5 m rows", true, end, true, 1, 1, end, true},
      {"on the 5 m body, which leaves the point", true, Win(500, 30), true, 1, 1, Win(500, 30), false},
      {"on the second 5 m segment", true, Win(1030, 500), true, 1, 2, Win(1030, 500), false},
      {"on the 10 m line only", true, Win(1000, 3030), true, 2, 2, Win(1000, 3030), false},
      {"nowhere", true, Win(5000, 5000), false, 0, 0, Win(5000, 5000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointXY pt = c.at;
    // The starting values are wrong for each case, so MLPick has to write line, seg and the end
    // flag on a miss as well.
    int16_t line = 7, seg = 7;
    bool atEnd = !c.end;
    auto r = MLPick(work, 1, c.shown, pt, line, seg, &atEnd);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(*r, c.hit);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(seg, c.seg);
    EXPECT_NEAR(pt.X, c.after.X, 0.01f);
    EXPECT_NEAR(pt.Y, c.after.Y, 0.01f);
    EXPECT_EQ(atEnd, c.end);
  }
  // Layer 2 has no tables: nothing to pick.
  PointXY pt = Win(1000, 0);
  int16_t line = 0, seg = 0;
  EXPECT_FALSE(MLPick(work, 2, true, pt, line, seg).value());
}

// SegChainPath walks from one segment to another over shared ends and appends each joint to the
// path, then the end point converted from window units. It returns true when the target cannot be
// reached.
TEST_F(MeasureLines, ChainFollowsSharedEnds) {
  ASSERT_TRUE(db::CreateTableFromTemplate(work, "Ly1ML0", "Sen").ok());
  Seg("Ly1ML0", P(0, 0), P(100, 0));
  Seg("Ly1ML0", P(100, 100), P(0, 100));  // joined to segment 3 at its second end
  Seg("Ly1ML0", P(100, 0), P(100, 100));
  Seg("Ly1ML0", P(500, 500), P(600, 600));  // reached by nothing
  db::Recordset t = Open("Ly1ML0");
  // The cursor is placed on a known row so that the check below can tell whether the walk restored
  // it.
  ASSERT_TRUE(t.MoveTo(1).ok());
  const PointXY endPt = Win(50, 100);

  std::vector<PointXY> direct{P(100, 0)};
  auto r = SegChainPath(t, 1, 3, direct, Win(100, 50));
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  EXPECT_EQ(direct, (std::vector<PointXY>{P(100, 0), P(100, 50)}));
  EXPECT_EQ(t.Position().value(), 1);  // cursor put back

  std::vector<PointXY> around{P(100, 0)};
  // The way from 1 to 2 leads through segment 3, which adds (100, 100). Segment 2 is stored with
  // that joint as its first end.
  EXPECT_FALSE(SegChainPath(t, 1, 2, around, endPt).value());
  EXPECT_EQ(around, (std::vector<PointXY>{P(100, 0), P(100, 100), P(50, 100)}));

  std::vector<PointXY> lost{P(100, 0)};
  // The walk passes segments 3 and 2 and stops at (0, 100), where no further segment begins or
  // ends.
  EXPECT_TRUE(SegChainPath(t, 1, 4, lost, endPt).value());
  EXPECT_EQ(lost.back(), P(0, 100));  // what was appended stays
  // A chain from a segment to itself never completes.
  std::vector<PointXY> self{P(100, 0)};
  EXPECT_TRUE(SegChainPath(t, 1, 1, self, endPt).value());
}

// The first two corner numbers give the line, and the last two are the corners compared. Corner
// numbers start at 1, so Pt[2] is corner 3.
TEST(SideTests, PlanAndThreeDimensional) {
  SelPoints row;
  row.Pt = {PointXY{0, 0}, PointXY{100, 0}, PointXY{50, 0}, PointXY{50, 40}};
  row.Zp = {0, 0, 0, 0};
  EXPECT_TRUE(PtsSameSide(row, 1, 2, 3, 4));  // corner 3 lies on the line
  row.Pt[2] = PointXY{50, -40};
  EXPECT_FALSE(PtsSameSide(row, 1, 2, 3, 4));
  row.Pt[2] = PointXY{70, 10};
  EXPECT_TRUE(PtsSameSide(row, 1, 2, 3, 4));

  // 3-D: same plan offset, opposite heights.
  SelPoints r3;
  r3.Pt = {PointXY{0, 0}, PointXY{100, 0}, PointXY{50, 20}, PointXY{60, 20}};
  // Measured from the line, the corners lie at (20, 30) and (20, -30) in offset and height. Their
  // product sum is 400 - 900 = -500, which means opposite sides, though the plan offset is equal.
  // With height 0 for corner 4 it is 400, the same side.
  r3.Zp = {0, 0, 30, -30};
  EXPECT_FALSE(PtsSameSide3D(r3, 1, 2, 3, 4));
  r3.Zp = {0, 0, 30, 0};
  EXPECT_TRUE(PtsSameSide3D(r3, 1, 2, 3, 4));
}

// These variants take the corners from a stored selection row. A row or corner that does not exist
// gives an error, so callers can tell it from a plain "other side".
TEST_F(SiteRules, SideTestsReadTheSelectionRow) {
  SelPoints p;
  p.Pt = {P(0, 0), P(100, 0), P(50, 40), P(50, -40)};
  AddFcs(7, 1, 1, p);
  EXPECT_FALSE(FcsPtsSameSide(work, 1, 1, 2, 3, 4).value());
  EXPECT_TRUE(FcsPtsSameSide3D(work, 1, 1, 2, 3, 3).value());
  EXPECT_FALSE(FcsPtsSameSide(work, 2, 1, 2, 3, 4).ok());  // no row 2
  EXPECT_FALSE(FcsPtsSameSide(work, 1, 0, 2, 3, 4).ok());  // no corner 0
}

}  // namespace
}  // namespace hgn
