// Object direction, planes inside a region, path member queries and the
// choice among stacked plane hits.
#include <gtest/gtest.h>

#include "geometry/faces.h"
#include "geometry/lines.h"
#include "model/object_queries.h"
#include "model/rules_fixture.h"

namespace hgn {
namespace {

using hgn::testing::P;
using hgn::testing::P3;

using ObjectQueries = hgn::testing::RulesDb;

TEST_F(ObjectQueries, DirectionOfEachKind) {
  // Layer 1 is the row with _ord 0, because _ord counts from 0 while layer numbers count from 1.
  ASSERT_TRUE(work.Exec("UPDATE \"Layer\" SET \"Azimuth\" = 30 WHERE \"_ord\" = 0").ok());
  const int16_t compass = AddObject("Compas", 1, {{"Pt_X", 500.0f}, {"Pt_Y", 0.0f}});
  const int16_t line = AddObject("Line", 1, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 100.0f}, {"Pt(2)_Y", 100.0f}});
  // The arc's first semi-axis points up; its end points point elsewhere.
  const int16_t arc = AddObject("Arc", 1,
                                {{"At(1)_X", 10.0f}, {"At(1)_Y", 10.0f}, {"At(2)_X", 10.0f}, {"At(2)_Y", 60.0f},
                                 {"Pt(1)_X", 60.0f}, {"Pt(1)_Y", 10.0f}, {"Pt(2)_X", -40.0f}, {"Pt(2)_Y", 10.0f}});
  const int16_t site = AddSite(1, P(0, 0), P(0, 100), P(50, 50));
  const int16_t road = AddRoad(1, P(0, 0), P(-100, 0));
  const int16_t plane = AddPlane(1, {P3(0, 0, 0), P3(1000, 0, 0), P3(1000, 1000, 1000), P3(0, 1000, 1000)});
  const int16_t marker = AddObject("Marker", 1, {});

  FacePts pts{};
  FaceZs zs{};
  {
    db::Recordset rs = Open("Plane");
    ASSERT_TRUE(rs.MoveTo(plane).ok());
    // AddPlane is given four corners, but a Plane row holds five points and five heights and
    // FaceSlope takes all five, so they are read back from the stored row.
    for (int i = 0; i < 5; ++i) {
      pts[i] = P(rs.Single(db::Name("Pt(", i + 1, ")_X")).value(), rs.Single(db::Name("Pt(", i + 1, ")_Y")).value());
      zs[i] = rs.Single(db::Indexed("Zp", i + 1)).value();
    }
  }
  float slopeDir = 0.0f;
  (void)FaceSlope(pts, zs, slopeDir);

  struct Case {
    const char* name;
    int16_t kind, dms;
    float expected;
  };
  // Vectors run from the first stored point to the second: the arc's semi-axis is (10, 60) - (10,
  // 10) = (0, 50), whereas its end points would give (-100, 0). The angles given in degrees must
  // be converted with 3.14159 and not a fuller pi: at 30 degrees the two differ by about 4.4e-7,
  // while EXPECT_FLOAT_EQ accepts only four float steps, about 2.4e-7 near 0.52.
  const Case cases[] = {
      {"compass: the layer's azimuth", 1, compass, static_cast<float>(30.0 * 3.14159 / 180)},
      {"line", 2, line, VecNormalAngle(100, 100)},
      {"arc: its first semi-axis", 3, arc, VecNormalAngle(0, 50)},
      {"site: its first edge", 5, site, VecNormalAngle(0, 100)},
      {"road: its far side", 6, road, VecNormalAngle(-100, 0)},
      {"plane: its slope direction", 7, plane, static_cast<float>(slopeDir * 3.14159 / 180)},
      {"marker", 9, marker, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t lns = AddLB(1, c.kind, c.dms);
    // ObjDirAngle finds the object through this selection row. Rows from earlier cases stay in
    // place, so the lookup has to match the list row number and not just take the first selection.
    AddFcs(c.kind, c.dms, lns);
    auto r = ObjDirAngle(work, 1, lns);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_FLOAT_EQ(*r, c.expected);
  }
  // A slope direction of 0 would let the plane case pass even if the plane were never read.
  EXPECT_NE(slopeDir, 0.0f);
  // A row without a selection row has no direction to give.
  const int16_t unselected = AddLB(1, 2, line);
  EXPECT_EQ(ObjDirAngle(work, 1, unselected).value(), 0.0f);
}

TEST_F(ObjectQueries, PathDescendsToItsFirstDisplayedMember) {
  const int16_t line = AddObject("Line", 1, {{"Pt(2)_X", 100.0f}, {"Pt(2)_Y", 0.0f}});
  const int16_t arc = AddObject("Arc", 1, {{"At(2)_X", 0.0f}, {"At(2)_Y", -50.0f}});
  const int16_t inner = AddObject("Path", 1, {});
  const int16_t outer = AddObject("Path", 1, {});
  const int16_t empty = AddObject("Path", 1, {});
  // Each member is given as kind, object number and displayed flag; a flag of 0 marks a released
  // member, which the search passes over.
  MakeList(db::Indexed("PList", inner), {{2, line, 0}, {3, arc, 1}});  // the line is released
  // The inner path comes first, so the answer must be found by descending into it, down to the
  // arc. Taking the outer path's own line instead would give the direction of (100, 0), not (0,
  // -50).
  MakeList(db::Indexed("PList", outer), {{4, inner, 1}, {2, line, 1}});
  // With its only member released, this path has nothing to take a direction from, and the result
  // is 0 without an error.
  MakeList(db::Indexed("PList", empty), {{2, line, 0}});
  const int16_t lLine = AddLB(1, 2, line);
  const int16_t lArc = AddLB(1, 3, arc);
  const int16_t lInner = AddLB(1, 4, inner);
  const int16_t lOuter = AddLB(1, 4, outer);
  const int16_t lEmpty = AddLB(1, 4, empty);
  for (auto [k, d, l] : {std::array<int16_t, 3>{2, line, lLine}, {3, arc, lArc}, {4, inner, lInner},
                         {4, outer, lOuter}, {4, empty, lEmpty}}) {
    AddFcs(k, d, l);
  }
  const float arcDir = VecNormalAngle(0, -50);
  EXPECT_FLOAT_EQ(ObjDirAngle(work, 1, lInner).value(), arcDir);
  EXPECT_FLOAT_EQ(ObjDirAngle(work, 1, lOuter).value(), arcDir);
  EXPECT_EQ(ObjDirAngle(work, 1, lEmpty).value(), 0.0f);
  // Layers run from 1 to 10, so layer 11 is an error and not a direction of 0.
  EXPECT_FALSE(ObjDirAngle(work, 11, lOuter).ok());
}

TEST_F(ObjectQueries, PlanesAndSolidsInsideARegion) {
  // Window = (x + 21000, 14850 - y), 15 units a pixel: the region's pixels
  // 1300..1599 by 800..1099 hold real X from -1500 to 2985.
  const gdi::Region rgn = gdi::Region::FromRect(1300, 800, 1600, 1100);
  // In pixels this square covers X 1400 to 1500 and Y 890 to 990, well within the region.
  const int16_t in = AddPlane(1, {P3(0, 0, 0), P3(1500, 0, 0), P3(1500, 1500, 0), P3(0, 1500, 0)});
  // One corner on the region's right border, which the region leaves out.
  const int16_t border = AddPlane(1, {P3(0, 0, 0), P3(3000, 0, 0), P3(1500, 1500, 0), P3(0, 1500, 0)});
  const int16_t solidIn = AddObject("Solid", 1, {});
  const int16_t solidNested = AddObject("Solid", 1, {});
  const int16_t solidOut = AddObject("Solid", 1, {});
  const int16_t solidEmpty = AddObject("Solid", 1, {});
  const int16_t solidLoop = AddObject("Solid", 1, {});
  // The border plane is released here, so it must not spoil the result for the displayed plane.
  MakeList(db::Indexed("SList", solidIn), {{7, in, 1}, {7, border, 0}});
  MakeList(db::Indexed("SList", solidOut), {{7, border, 1}});
  // The first member is inside, so only a search that goes on into the nested solid finds the
  // plane that is outside.
  MakeList(db::Indexed("SList", solidNested), {{7, in, 1}, {8, solidOut, 1}});
  MakeList(db::Indexed("SList", solidEmpty), {{7, border, 0}});
  // The solid lists itself before its plane. Following that reference without a stop would never
  // end, and the plane after it still has to be checked.
  MakeList(db::Indexed("SList", solidLoop), {{8, solidLoop, 1}, {7, in, 1}});

  struct Case {
    const char* name;
    int16_t kind, pos;
    bool inside;
  };
  // A solid is inside unless some displayed plane below it is outside, which is why one without
  // displayed members counts as inside. Kinds other than planes and solids are not tested against
  // the region at all: the test adds no Line row for the last case.
  const Case cases[] = {
      {"plane inside", 7, in, true},
      {"plane with a corner on the border", 7, border, false},
      {"solid whose only displayed plane is inside", 8, solidIn, true},
      {"solid holding a solid with a plane outside", 8, solidNested, false},
      {"solid without displayed members", 8, solidEmpty, true},
      {"solid that holds itself", 8, solidLoop, true},
      {"a line", 2, 1, true},
  };
  // One recordset serves all the cases, so its position on entry is whatever the previous call
  // left.
  db::Recordset plane = Open("Plane");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = PlaneInRegion(rgn, work, plane, 1, c.kind, c.pos);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(*r, c.inside);
  }
}

TEST_F(ObjectQueries, PathMemberDirectionAndStart) {
  const int16_t line = AddObject("Line", 1, {{"Pt(1)_X", 5.0f}, {"Pt(1)_Y", 6.0f}, {"Pt(2)_X", 5.0f}, {"Pt(2)_Y", 106.0f}});
  const int16_t arc = AddObject("Arc", 1, {{"At(1)_X", 1.0f}, {"At(1)_Y", 2.0f}, {"At(2)_X", -9.0f}, {"At(2)_Y", 2.0f}});
  // This recordset is opened on Line yet is also passed for the arc and the path, so the arc's row
  // has to be reached through work.
  db::Recordset lines = Open("Line");
  PointXY start{-1, -1};
  EXPECT_FLOAT_EQ(PathMemberDirection(lines, work, 2, line, start).value(), VecNormalAngle(0, 100));
  EXPECT_EQ(start, P(5, 6));
  // For an arc the start is At(1), the point its semi-axis is measured from: (-9, 2) - (1, 2) =
  // (-10, 0).
  EXPECT_FLOAT_EQ(PathMemberDirection(lines, work, 3, arc, start).value(), VecNormalAngle(-10, 0));
  EXPECT_EQ(start, P(1, 2));
  // Resetting the point shows that a path member leaves it untouched; otherwise it would still
  // hold the arc's (1, 2).
  start = P(-1, -1);
  EXPECT_EQ(PathMemberDirection(lines, work, 4, 1, start).value(), 0.0f);
  EXPECT_EQ(start, P(-1, -1));
}

TEST_F(ObjectQueries, PointMemberWithinPointTwo) {
  auto lineAt = [&](float x1, float y1, float x2, float y2) {
    return AddObject("Line", 1, {{"Pt(1)_X", x1}, {"Pt(1)_Y", y1}, {"Pt(2)_X", x2}, {"Pt(2)_Y", y2}});
  };
  const int16_t dot = lineAt(1000, 1000, 1000, 1000);
  // The ends differ by only 0.001, which is still enough for the line not to count as a point.
  const int16_t shortLine = lineAt(1000, 1000, 1000.001f, 1000);
  const int16_t released = lineAt(1000, 1000, 1000, 1000);
  const int16_t dot2 = lineAt(1000, 1000, 1000, 1000);
  const int16_t origin = lineAt(0, 0, 0, 0);
  MakeList("PList(1)", {{2, dot, 1}, {2, shortLine, 1}, {2, released, 0}, {2, dot2, 1}, {2, origin, 1}});
  struct Case {
    const char* name;
    PointXY at;
    int16_t skip;
    int16_t row;
  };
  // The limit applies to X and Y separately: 0.19 off in both is about 0.27 away in a straight
  // line and still matches. A difference of 0.2 is already outside. The result is the member's row
  // in the list, counted from 1, with 0 for no match, and the first match wins. Passing over row 1
  // leads to row 4, because row 2 is not a point and row 3 is released.
  const Case cases[] = {
      {"0.19 away in X and Y", P(1000.19f, 1000.19f), 0, 1},
      {"0.19 below", P(1000, 999.81f), 0, 1},
      {"0.2 away in X", P(1000.2f, 1000), 0, 0},
      {"0.2 away at the origin", P(0, 0.2f), 0, 0},
      {"0.19 away at the origin", P(-0.19f, 0.19f), 0, 5},
      {"the member passed over", P(1000, 1000), 1, 4},
      {"the other passed over", P(1000, 1000), 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = PathDotMemberAt(work, 1, c.skip, c.at);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(*r, c.row);
  }
}

TEST_F(ObjectQueries, PickTopHitOrder) {
  auto planeAt = [&](float z5) {
    const int16_t p = AddPlane(1, {P3(0, 0, 0), P3(10, 0, 0), P3(10, 10, 0), P3(0, 10, 0)});
    db::Recordset rs = Open("Plane");
    EXPECT_TRUE(rs.MoveTo(p).ok());
    // The four corners all lie at height 0, so the planes differ only in Zp(5), the height by
    // which PickTopHit ranks them.
    EXPECT_TRUE(rs.Write("Zp(5)", z5).ok());
    return p;
  };
  const int16_t low = planeAt(3000), high = planeAt(5000), high2 = planeAt(5000);
  const int16_t below = planeAt(-10), ground = planeAt(0);
  auto hit = [](int16_t dms, int16_t part, int16_t lns, int16_t vertex, int16_t rank, int16_t subIndex = 0) {
    PlaneHit h;
    h.pick.Kind = 7;
    h.pick.Dms = dms;
    h.pick.Part = part;
    h.pick.Lns = lns;
    h.pick.Vertex = vertex;
    h.pick.SubIndex = subIndex;
    h.rank = rank;
    return h;
  };
  struct Case {
    const char* name;
    std::vector<PlaneHit> hits;
    int16_t nowLB;
    int16_t chosen;
  };
  // The order of precedence is Part 3, then the highest rank, then the current object if it was
  // hit at a corner (Vertex above 0), then the greater height. In the first case Part 3 wins with
  // rank 1 against rank 3. An edge hit, with SubIndex 3 but Vertex 0, gives the current object no
  // preference. Only heights above 0 compete, so with -10 and 0 the choice stays at candidate 1
  // although the second plane is higher.
  const Case cases[] = {
      {"a handle wins over more corners", {hit(low, 2, 1, 1, 3), hit(low, 3, 2, 5, 1)}, 0, 2},
      {"the one highest rank", {hit(high, 1, 1, 0, 1), hit(low, 2, 2, 1, 2)}, 0, 2},
      {"the current object at a corner", {hit(high, 2, 1, 1, 2), hit(low, 2, 7, 2, 2)}, 7, 2},
      {"the current object inside: the higher plane", {hit(low, 1, 7, 0, 1), hit(high, 1, 2, 0, 1)}, 7, 2},
      {"the current object on an edge: the higher plane", {hit(low, 1, 7, 0, 1, 3), hit(high, 1, 2, 0, 1)}, 7, 2},
      {"the higher plane first", {hit(high, 1, 1, 0, 1), hit(low, 1, 2, 0, 1)}, 0, 1},
      {"equal heights: the earlier", {hit(high, 1, 1, 0, 1), hit(high2, 1, 2, 0, 1)}, 0, 1},
      {"none above 0: candidate 1", {hit(below, 1, 1, 0, 1), hit(ground, 1, 2, 0, 1)}, 0, 1},
      {"no candidates", {}, 0, 0},
  };
  db::Recordset plane = Open("Plane");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = PickTopHit(plane, c.hits, c.nowLB);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    // The choice is a position in hits counted from 1, which leaves 0 free to mean that there were
    // no candidates.
    EXPECT_EQ(*r, c.chosen);
  }
}

}  // namespace
}  // namespace hgn
