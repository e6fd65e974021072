// Hit tests of lines, arcs, paths, planes and the other kinds on a layer
// where one real millimetre is one window unit and a pixel is 15 units.

#include "edit/hit_tests.h"
#include "edit/mouse_action.h"

#include <gtest/gtest.h>

#include <random>

#include "edit/edit_fixture.h"
#include "model/pick_state.h"
#include "model/row_geometry.h"

namespace hgn::testing {
namespace {

class HitTest : public EditDb {};

PickState P(int16_t kind, int16_t part, int16_t dms, int16_t lns, int16_t vertex, int16_t sub, int16_t shift = 0) {
  return PickState{kind, part, dms, lns, vertex, sub, shift};
}

TEST_F(HitTest, VertexBoxReachesThreePixelsBeforeAndStopsFourAfter) {
  // A marker is hit on its point only: the vertex box alone.
  const auto [dms, lns] = Obj(kKindMarker, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}});
  const PickScene s = Scene();
  struct Case {
    float dx, dy;  // from end 1, window units
    bool hit;
  } cases[] = {
      {-45, 0, true},  {0, -45, true},  {-45, -45, true}, {59, 59, true},
      {-46, 0, false}, {60, 0, false},  {0, 60, false},   {0, -46, false},
  };
  for (const Case& c : cases) {
    Pick() = PickState{};
    Pick().Shift = 2;
    PointXY pt{10000.0f + c.dx, 20000.0f + c.dy};
    ObjHitTest(s, lns, kKindMarker, dms, 0, 0.0f, false, pt);
    if (c.hit) {
      EXPECT_EQ(Pick(), P(9, 1, dms, lns, 0, 0, 2)) << c.dx << "," << c.dy;
      EXPECT_EQ(pt, W(0, 0));
    } else {
      EXPECT_EQ(Pick().Kind, 0) << c.dx << "," << c.dy;
      EXPECT_EQ(pt, (PointXY{10000.0f + c.dx, 20000.0f + c.dy}));
    }
  }
}

TEST_F(HitTest, LineSegmentEndsAndTextBox) {
  const auto [dms, lns] = Line(0, 0, 1000, 0);
  const auto [shortDms, shortLns] = Line(2000, 0, 2030, 0);
  const auto [dotDms, dotLns] = Line(3000, 0, 3000, 0);
  const PickScene s0 = Scene();

  // Within 3 pixels of the line: the body, the point moved onto the foot.
  PointXY pt = W(400, 45);
  LineHitTest(s0, 0, lns, dms, pt);
  EXPECT_EQ(Pick(), P(2, 1, dms, lns, 0, 0));
  EXPECT_EQ(pt, W(400, 0));

  // 46 units off: nothing.
  Pick() = PickState{};
  pt = W(400, 46);
  LineHitTest(s0, 0, lns, dms, pt);
  EXPECT_EQ(Pick(), PickState{});

  // Beyond end 2, outside its box, close to the line's extension: the foot
  // lies outside the segment.
  pt = W(1100, 20);
  LineHitTest(s0, 0, lns, dms, pt);
  EXPECT_EQ(Pick(), PickState{});
  EXPECT_EQ(pt, W(1100, 20));

  // A line two pixels long: both end boxes hold the click, end 1 wins.
  pt = W(2015, 5);
  LineHitTest(s0, 0, shortLns, shortDms, pt);
  EXPECT_EQ(Pick(), P(2, 2, shortDms, shortLns, 1, 0));
  EXPECT_EQ(pt, W(2000, 0));

  // A line of no length is grabbed by its end only.
  Pick() = PickState{};
  pt = W(3000, 100);
  LineHitTest(s0, 0, dotLns, dotDms, pt);
  EXPECT_EQ(Pick().Kind, 0);
  pt = W(3010, 10);
  LineHitTest(s0, 0, dotLns, dotDms, pt);
  EXPECT_EQ(Pick(), P(2, 2, dotDms, dotLns, 1, 0));

  // The text box: a hit inside leaves the point; without TFlag no hit.
  Fields("Line", dms, {{"Wt(1)_X", 200.0f}, {"Wt(1)_Y", 100.0f}, {"Wt(2)_X", 800.0f}, {"Wt(2)_Y", 100.0f},
                       {"Wt(3)_X", 800.0f}, {"Wt(3)_Y", 400.0f}, {"Wt(4)_X", 200.0f}, {"Wt(4)_Y", 400.0f}});
  Pick() = PickState{};
  pt = W(500, 250);
  LineHitTest(Scene(), 0, lns, dms, pt);
  EXPECT_EQ(Pick().Kind, 0);
  Fields("Line", dms, {{"TFlag", true}});
  LineHitTest(Scene(), 0, lns, dms, pt);
  EXPECT_EQ(Pick(), P(2, 1, dms, lns, 0, 0));
  EXPECT_EQ(pt, W(500, 250));
}

TEST_F(HitTest, ArcEndsHandlesRadiusAndCurve) {
  // A quarter circle of radius 1000 about the origin, from 0 to 90 degrees.
  const auto [dms, lns] = Obj(kKindArc, {{"At(1)_X", 0.0f}, {"At(1)_Y", 0.0f}, {"At(2)_X", 1000.0f},
                                         {"At(2)_Y", 0.0f}, {"At(3)_X", 0.0f}, {"At(3)_Y", 90.0f},
                                         {"At(4)_X", 1.0f}, {"At(4)_Y", 0.0f}, {"Pt(1)_X", 1000.0f},
                                         {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 0.0f}, {"Pt(2)_Y", 1000.0f},
                                         {"RadDisp", false}, {"TFlag", false}, {"Grp", 0}});
  struct Case {
    const char* what;
    int16_t nowLB, nowEdg;
    float start;
    PointXY click;
    PickState want;
    PointXY moved;
  } cases[] = {
      {"start point, current arc in handle mode", lns, 3, 0.0f, W(1010, 10), P(3, 3, dms, lns, 3, 0), W(1000, 0)},
      {"start point, other handle mode", lns, 0, 0.0f, W(1010, 10), P(3, 2, dms, lns, 1, 0), W(1000, 0)},
      {"start point, not current", 0, 3, 0.0f, W(1010, 10), P(3, 2, dms, lns, 1, 0), W(1000, 0)},
      {"start angle 0.5", lns, 3, 0.5f, W(1010, 10), P(3, 2, dms, lns, 1, 0), W(1000, 0)},
      {"end point", lns, 3, 0.0f, W(-20, 1020), P(3, 2, dms, lns, 2, 0), W(0, 1000)},
      {"centre", 0, 0, 0.0f, W(20, -20), P(3, 3, dms, lns, 0, 0), W(0, 0)},
  };
  for (const Case& c : cases) {
    Fields("Arc", dms, {{"At(3)_X", c.start}});
    Fields("Layer", 0, {{"NowLB", c.nowLB}, {"NowEdg", c.nowEdg}});
    const PickScene s = Scene();
    Pick() = PickState{};
    PointXY pt = c.click;
    ArcHitTest(s, 0, lns, s.LayerRow.NowLB, s.LayerRow.NowEdg, dms, pt);
    EXPECT_EQ(Pick(), c.want) << c.what;
    EXPECT_EQ(pt, c.moved) << c.what;
  }

  Fields("Arc", dms, {{"At(3)_X", 0.0f}});
  Fields("Layer", 0, {{"NowLB", 0}, {"NowEdg", 0}});
  // The curve: 40 units outside it at 45 degrees moves onto it.
  const double r = 1040 / std::sqrt(2.0);
  PointXY pt = W(Sng(r), Sng(r));
  PickScene s = Scene();
  Pick() = PickState{};
  ArcHitTest(s, 0, lns, 0, 0, dms, pt);
  EXPECT_EQ(Pick(), P(3, 1, dms, lns, 0, 0));
  EXPECT_NEAR(std::hypot(pt.X - 10000.0, 20000.0 - pt.Y), 1000.0, 1.0);
  // The same distance outside the sweep (at 225 degrees) misses.
  Pick() = PickState{};
  pt = W(Sng(-r), Sng(-r));
  ArcHitTest(s, 0, lns, 0, 0, dms, pt);
  EXPECT_EQ(Pick().Kind, 0);

  // The radius line only while shown.
  pt = W(500, 30);
  ArcHitTest(s, 0, lns, 0, 0, dms, pt);
  EXPECT_EQ(Pick().Kind, 0);
  Fields("Arc", dms, {{"RadDisp", true}});
  s = Scene();
  ArcHitTest(s, 0, lns, 0, 0, dms, pt);
  EXPECT_EQ(Pick(), P(3, 1, dms, lns, 0, 0));
  EXPECT_EQ(pt, W(500, 0));
}

TEST_F(HitTest, ArcTextBoxAsTheRendererStoresIt) {
  const auto [dms, lns] = Obj(kKindArc, {{"At(1)_X", 0.0f}, {"At(1)_Y", 0.0f}, {"At(2)_X", 1000.0f},
                                         {"At(2)_Y", 0.0f}, {"At(3)_X", 0.0f}, {"At(3)_Y", 90.0f},
                                         {"At(4)_X", 1.0f}, {"At(4)_Y", 0.0f}, {"Pt(1)_X", 1000.0f},
                                         {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 0.0f}, {"Pt(2)_Y", 1000.0f},
                                         {"RadDisp", false}, {"TFlag", true}, {"Grp", 0}});
  // Form 2: four corners of a straight box.
  Fields("Arc", dms, {{"AForm", 2}, {"Wt(1)_X", 2000.0f}, {"Wt(1)_Y", 0.0f}, {"Wt(2)_X", 2600.0f},
                      {"Wt(2)_Y", 0.0f}, {"Wt(3)_X", 2600.0f}, {"Wt(3)_Y", 300.0f}, {"Wt(4)_X", 2000.0f},
                      {"Wt(4)_Y", 300.0f}});
  PointXY pt = W(2300, 150);
  ArcHitTest(Scene(), 0, lns, 0, 0, dms, pt);
  EXPECT_EQ(Pick(), P(3, 1, dms, lns, 0, 0));
  EXPECT_EQ(pt, W(2300, 150));

  // Form 0: a band along the curve, its centre and axis point, its angles,
  // then its width and its gap from the curve in window units; outside (0).
  Pick() = PickState{};
  Fields("Arc", dms, {{"AForm", 0}, {"ASide", 0}, {"Wt(1)_X", 0.0f}, {"Wt(1)_Y", 0.0f}, {"Wt(2)_X", 1000.0f},
                      {"Wt(2)_Y", 0.0f}, {"Wt(3)_X", 0.0f}, {"Wt(3)_Y", 90.0f}, {"Wt(4)_X", 200.0f},
                      {"Wt(4)_Y", 100.0f}});
  const double r = 1200 / std::sqrt(2.0);  // in the band from 1100 to 1300
  pt = W(Sng(r), Sng(r));
  ArcHitTest(Scene(), 0, lns, 0, 0, dms, pt);
  EXPECT_EQ(Pick(), P(3, 1, dms, lns, 0, 0));
  Pick() = PickState{};
  const double out = 1400 / std::sqrt(2.0);
  pt = W(Sng(out), Sng(out));
  ArcHitTest(Scene(), 0, lns, 0, 0, dms, pt);
  EXPECT_EQ(Pick().Kind, 0);
}

TEST_F(HitTest, PathInsideOnlyWhenPainted) {
  const auto [l1, r1] = Line(0, 0, 1000, 0);
  const auto [l2, r2] = Line(1000, 0, 1000, 1000);
  const auto [l3, r3] = Line(1000, 1000, 0, 1000);
  const auto [l4, r4] = Line(0, 1000, 0, 0);
  const auto [p, lns] = Obj(kKindPath, {{"PBStyle", 0}, {"PFStyle", 0}, {"PCStyle", 0}, {"PCSz", 0.0f},
                                        {"Grp", 0}});
  for (int16_t l : {l1, l2, l3, l4}) Fields("Line", l, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l1}, {kKindLine, l2}, {kKindLine, l3}, {kKindLine, l4}});
  // A nested painted path inside another path: it reports itself.
  const auto [n1, nr1] = Line(2000, 0, 2500, 0);
  const auto [n2, nr2] = Line(2500, 0, 2500, 500);
  const auto [n3, nr3] = Line(2500, 500, 2000, 0);
  const auto [inner, innerLns] = Obj(kKindPath, {{"PBStyle", 1}, {"PFStyle", 0}, {"PCStyle", 0}, {"PCSz", 0.0f}});
  Members(kKindPath, inner, {{kKindLine, n1}, {kKindLine, n2}, {kKindLine, n3}});
  const auto [outer, outerLns] = Obj(kKindPath, {{"PBStyle", 0}, {"PFStyle", 0}, {"PCStyle", 0}, {"PCSz", 0.0f}});
  Fields("Path", inner, {{"Grp", outer}});
  Members(kKindPath, outer, {{kKindPath, inner}});

  PointXY pt = W(500, 500);
  ASSERT_TRUE(PathHitTest(Scene(), lns, p, pt).ok());
  EXPECT_EQ(Pick().Kind, 0);
  Fields("Path", p, {{"PBStyle", 1}});
  ASSERT_TRUE(PathHitTest(Scene(), lns, p, pt).ok());
  EXPECT_EQ(Pick(), P(4, 1, p, lns, 0, 0));
  EXPECT_EQ(pt, W(500, 500));

  Pick() = PickState{};
  pt = W(2400, 100);
  ASSERT_TRUE(PathHitTest(Scene(), outerLns, outer, pt).ok());
  EXPECT_EQ(Pick(), P(4, 1, inner, innerLns, 0, 0));

  // Released from its owner: the nested path is no longer tried.
  Pick() = PickState{};
  Fields(PListTable(outer), 0, {{"Disp", false}});
  ASSERT_TRUE(PathHitTest(Scene(), outerLns, outer, pt).ok());
  EXPECT_EQ(Pick().Kind, 0);
}

// A painted path over a million pixels across (a 20 km triangle; a pixel is
// 15 mm): a click is still told inside from outside by the pixels where the
// path is drawn, along its slanted edge far from the corners and at a corner.
TEST_F(HitTest, PathFarLargerThanTheWindowHitWhereItIsDrawn) {
  constexpr float kL = 2.0e7f;
  const auto [l1, r1] = Line(0, 0, kL, 0);
  const auto [l2, r2] = Line(kL, 0, 0, kL);
  const auto [l3, r3] = Line(0, kL, 0, 0);
  const auto [p, lns] = Obj(kKindPath, {{"PBStyle", 1}, {"PFStyle", 0}, {"PCStyle", 0}, {"PCSz", 0.0f}, {"Grp", 0}});
  for (int16_t l : {l1, l2, l3}) Fields("Line", l, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l1}, {kKindLine, l2}, {kKindLine, l3}});
  struct Case {
    float x, y;
    bool hit;
  };
  // 75 mm either way along both axes: 7 pixels from the slanted edge, 5 from the others.
  const Case cases[] = {{kL / 2 - 75, kL / 2 - 75, true}, {kL / 2 + 75, kL / 2 + 75, false}, {75, 75, true},
                        {-75, 75, false},                 {75, -75, false},                 {kL - 300, 75, true}};
  for (const Case& c : cases) {
    Pick() = PickState{};
    PointXY pt = W(c.x, c.y);
    ASSERT_TRUE(PathHitTest(Scene(), lns, p, pt).ok());
    EXPECT_EQ(Pick().Kind, c.hit ? 4 : 0) << c.x << "," << c.y;
  }
}

TEST_F(HitTest, PlaneCornerChoiceByHeights) {
  // Corners listed as hit share one plan point (0, 0); the others stand at
  // distinct points far away. Heights: below 3 units apart or 1000 apart.
  struct Case {
    std::array<bool, 4> at;  // corner at the clicked point
    std::array<float, 4> z;
    int16_t want;
    int16_t count;
  } cases[] = {
      // Two corners: corners 1 and 4, and any other pair.
      {{true, false, false, true}, {0, 0, 0, 3000}, 4, 2},
      {{true, false, false, true}, {0, 0, 0, 0}, 1, 2},
      {{false, true, true, false}, {0, 0, 3000, 0}, 2, 2},
      {{false, true, true, false}, {0, 0, 0, 0}, 3, 2},
      // Three corners, the table of d12 / d23.
      {{true, true, true, false}, {0, 1, 2, 0}, 2, 3},
      {{true, true, true, false}, {0, 1000, 1001, 0}, 1, 3},
      {{true, true, true, false}, {0, 1000, 2000, 0}, 1, 3},
      {{true, true, false, true}, {0, 1, 0, 2}, 4, 3},
      {{true, true, false, true}, {0, 1000, 0, 1001}, 1, 3},
      {{true, true, false, true}, {0, 1000, 0, 2000}, 4, 3},
      {{true, false, true, true}, {0, 0, 1, 2}, 3, 3},
      {{true, false, true, true}, {0, 0, 1000, 1001}, 4, 3},
      {{true, false, true, true}, {0, 0, 1000, 2000}, 3, 3},
      {{false, true, true, true}, {0, 0, 1, 2}, 3, 3},
      {{false, true, true, true}, {0, 0, 1000, 1001}, 2, 3},
      {{false, true, true, true}, {0, 0, 1000, 2000}, 2, 3},
      // Four corners: the largest step to the next corner, the later on ties.
      {{true, true, true, true}, {0, 100, 500, 500}, 4, 4},
      {{true, true, true, true}, {0, 500, 500, 0}, 3, 4},
      {{true, true, true, true}, {0, 500, 0, 500}, 4, 4},
  };
  const std::array<PointXY, 4> away{PointXY{5000, 0}, PointXY{5000, 5000}, PointXY{0, 5000}, PointXY{-5000, 5000}};
  for (const Case& c : cases) {
    std::array<PointXY, 4> pts;
    for (size_t i = 0; i < 4; ++i) pts[i] = c.at[i] ? PointXY{0, 0} : away[i];
    const auto [dms, lns] = Plane(pts, c.z);
    Pick() = PickState{};
    PointXY pt = W(10, -10);
    int16_t count = -1;
    PlaneHitTest(Scene(), 0, lns, 0, dms, pt, count);
    EXPECT_EQ(Pick(), P(7, 2, dms, lns, c.want, c.want))
        << c.at[0] << c.at[1] << c.at[2] << c.at[3] << " z " << c.z[0] << "," << c.z[1] << "," << c.z[2] << ","
        << c.z[3];
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(pt, W(0, 0));
  }
}

TEST_F(HitTest, VerticalFaceEdgesAndInside) {
  // A wall: bottom edge 1 and top edge 3 on one line in plan.
  const std::array<PointXY, 4> wall{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 0}, PointXY{0, 0}};
  struct Case {
    std::array<float, 4> z;
    int16_t edge;
  } cases[] = {{{0, 0, 3000, 3000}, 3}, {{3000, 3000, 0, 0}, 1}, {{0, 0, 0, 0}, 3}, {{-10, -10, -5, -5}, 3}};
  for (const Case& c : cases) {
    const auto [dms, lns] = Plane(wall, c.z);
    Pick() = PickState{};
    PointXY pt = W(400, 30);
    int16_t count = 0;
    PlaneHitTest(Scene(), 0, lns, 0, dms, pt, count);
    EXPECT_EQ(Pick(), P(7, 1, dms, lns, 0, c.edge)) << c.z[0] << "," << c.z[2];
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pt, W(400, 0));
  }

  // A flat plane without back or fill is not hit inside; with a back it is.
  const std::array<PointXY, 4> sq{PointXY{2000, 0}, PointXY{3000, 0}, PointXY{3000, 1000}, PointXY{2000, 1000}};
  const auto [flat, flatLns] = Plane(sq, {0, 0, 0, 0});
  Pick() = PickState{};
  PointXY pt = W(2500, 500);
  int16_t count = 0;
  PlaneHitTest(Scene(), 0, flatLns, 0, flat, pt, count);
  EXPECT_EQ(Pick().Kind, 0);
  EXPECT_EQ(count, 0);
  Fields("Plane", flat, {{"BStyle", 1}});
  PlaneHitTest(Scene(), 0, flatLns, 0, flat, pt, count);
  EXPECT_EQ(Pick(), P(7, 1, flat, flatLns, 0, 0));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(pt, W(2500, 500));
}

// The inside of a plane is the region of its corners in pixels by the one
// rule of the stored rows: real 2007.505 is window 12007.5049, whose 100-fold
// 1200750.49 gives the pixel 800.5, and the half goes to the even 800. (In
// single precision the 100-fold is 1200750.5, which made it 801.)
TEST_F(HitTest, PlaneInsideByTheCornersPixelsOfItsRow) {
  const std::array<PointXY, 4> sq{PointXY{1500, 0}, PointXY{2007.505f, 0}, PointXY{2007.505f, 1000},
                                  PointXY{1500, 1000}};
  const auto [dms, lns] = Plane(sq, {0, 0, 0, 0}, 1);
  const PickScene s = Scene();
  const std::vector<gdi::PointL> px = PlanePixels(s, dms);
  ASSERT_EQ(px.size(), 4u);
  EXPECT_EQ(px[1].x, 800);
  db::Recordset rs = Open("Plane");
  ASSERT_TRUE(rs.MoveTo(dms).ok());
  const auto row = RowPointsToPixels(rs);
  ASSERT_TRUE(row.ok());
  EXPECT_EQ(std::vector<gdi::PointL>(row->begin(), row->end()), px);
  // Well inside, the region holds the point.
  Pick() = PickState{};
  PointXY pt = W(1750, 500);
  int16_t count = 0;
  PlaneHitTest(s, 0, lns, 0, dms, pt, count);
  EXPECT_EQ(Pick(), P(7, 1, dms, lns, 0, 0));
}

TEST_F(HitTest, StackedPlanesTakeTheHighestCentreAndSolidsReportTheirOwner) {
  const std::array<PointXY, 4> a{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 1000}, PointXY{0, 1000}};
  const std::array<PointXY, 4> b{PointXY{500, 500}, PointXY{1500, 500}, PointXY{1500, 1500}, PointXY{500, 1500}};
  const std::array<PointXY, 4> far{PointXY{5000, 0}, PointXY{6000, 0}, PointXY{6000, 1000}, PointXY{5000, 1000}};
  const auto [high, highLns] = Plane(a, {3000, 3000, 3000, 3000}, 1);
  const auto [low, lowLns] = Plane(b, {1000, 1000, 1000, 1000}, 1);
  const auto [other, otherLns] = Plane(far, {9000, 9000, 9000, 9000}, 1);
  Fields("Plane", high, {{"Zp(5)", 3000.0f}, {"a_Z", 1.0f}});
  Fields("Plane", low, {{"Zp(5)", 1000.0f}, {"a_Z", 1.0f}});
  Fields("Plane", other, {{"Zp(5)", 9000.0f}, {"a_Z", 1.0f}});

  // The walk meets the lower plane first (the later row); the higher one
  // overlaps it and is hit too, and wins on its centre height.
  PointXY pt = W(700, 700);
  ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
  EXPECT_EQ(Pick(), P(7, 1, high, highLns, 0, 0));

  // The current plane grabbed on an edge does not beat heights when the
  // counts tie; grabbed at a corner it does.
  Fields("Plane", low, {{"BStyle", 0}});
  Fields("Layer", 0, {{"NowLB", lowLns}});
  pt = W(700, 500);  // on the lower plane's edge 1, inside the higher one
  ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
  EXPECT_EQ(Pick(), P(7, 1, high, highLns, 0, 0));
  pt = W(500, 500);  // the lower plane's corner 1, inside the higher one
  ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
  EXPECT_EQ(Pick(), P(7, 2, low, lowLns, 1, 1));
  EXPECT_EQ(pt, W(500, 500));
  Fields("Layer", 0, {{"NowLB", 0}});

  // A solid holding the higher plane: its inside reports the solid, the
  // outer solid's walk reaches the nested one.
  const auto [inner, innerLns] = Obj(kKindSolid, {{"Grp", 0}});
  const auto [outer, outerLns] = Obj(kKindSolid, {{"Grp", 0}});
  Fields("Solid", inner, {{"Grp", outer}});
  Members(kKindSolid, inner, {{kKindPlane, high}});
  Members(kKindSolid, outer, {{kKindPlane, other}, {kKindSolid, inner}});
  Pick() = PickState{};
  pt = W(200, 200);
  SolidHitTest(Scene(), outerLns, outer, pt);
  EXPECT_EQ(Pick(), P(8, 1, inner, innerLns, 0, 0));
  // A cycle of a damaged file does not recurse for ever.
  Members(kKindSolid, inner, {{kKindSolid, outer}});
  Pick() = PickState{};
  pt = W(3000, 3000);
  SolidHitTest(Scene(), outerLns, outer, pt);
  EXPECT_EQ(Pick().Kind, 0);
}

TEST_F(HitTest, StackedWallsWeighTheCurrentWallsOwnCount) {
  // Two walls on one line in plan: a press on it lies on two edges of each.
  // The current wall's count is its own, not one, so the choice does not
  // swap between the two as the click makes the other one current.
  const std::array<PointXY, 4> wall{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 0}, PointXY{0, 0}};
  const auto [low, lowLns] = Plane(wall, {0, 0, 2000, 2000});
  const auto [high, highLns] = Plane(wall, {0, 0, 3000, 3000});
  Fields("Plane", low, {{"Zp(5)", 1000.0f}});
  Fields("Plane", high, {{"Zp(5)", 1500.0f}});
  for (const int16_t now : {int16_t{0}, lowLns, highLns}) {
    Fields("Layer", 0, {{"NowLB", now}});
    Pick() = PickState{};
    PointXY pt = W(400, 30);
    ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
    EXPECT_EQ(Pick(), P(7, 1, high, highLns, 0, 3)) << "current row " << now;
  }
  // On equal heights the current wall keeps the press.
  Fields("Plane", low, {{"Zp(5)", 1500.0f}});
  for (const auto& [now, dms] : {std::pair{lowLns, low}, std::pair{highLns, high}}) {
    Fields("Layer", 0, {{"NowLB", now}});
    Pick() = PickState{};
    PointXY pt = W(400, 30);
    ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
    EXPECT_EQ(Pick(), P(7, 1, dms, now, 0, 3)) << "current row " << now;
  }
  Fields("Layer", 0, {{"NowLB", 0}});
}

TEST_F(HitTest, LaidOutFaceHandlesOnlyForTheCurrentPlaneOrSolid) {
  const std::array<PointXY, 4> sq{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 1000}, PointXY{0, 1000}};
  const auto [pl, lns] = Plane(sq, {0, 0, 0, 0});
  const auto [solid, solidLns] = Obj(kKindSolid, {{"Grp", 0}});
  Members(kKindSolid, solid, {{kKindPlane, pl}});
  // A stand-in for the laid-out face: the plan corners moved 2000 down the
  // sheet, their centre 30 units from corner 1's handle.
  auto withOutline = [&] {
    PickScene s = Scene();
    s.PlaneOutline = [](const ScenePlane& p, std::array<PointXY, 5>& o) {
      for (size_t i = 0; i < 4; ++i) o[i] = W(p.Pt[i].X, p.Pt[i].Y - 2000);
      o[4] = W(30, -2000);
    };
    return s;
  };
  struct Case {
    const char* what;
    int16_t nowLB, tool, grp;
    PointXY click;
    PickState want;
  } cases[] = {
      {"centre over a corner", lns, 0, 0, W(10, -2000), P(7, 3, pl, lns, 0, 0)},
      {"corner 3", lns, 0, 0, W(1000, -1000), P(7, 3, pl, lns, 3, 0)},
      {"edge 2", lns, 0, 0, W(1020, -1500), P(7, 3, pl, lns, 0, 2)},
      {"a drawing tool", lns, 2, 0, W(1000, -1000), PickState{}},
      {"not current", 0, 0, 0, W(1000, -1000), PickState{}},
      {"the solid is current", solidLns, 2, solid, W(1000, -1000), P(7, 3, pl, lns, 3, 0)},
  };
  for (const Case& c : cases) {
    Fields("Plane", pl, {{"Grp", c.grp}});
    Pick() = PickState{};
    PointXY pt = c.click;
    int16_t count = 0;
    PlaneHitTest(withOutline(), c.tool, lns, c.nowLB, pl, pt, count);
    EXPECT_EQ(Pick(), c.want) << c.what;
    EXPECT_EQ(count, c.want.Kind ? 1 : 0) << c.what;
  }
}

TEST_F(HitTest, StackedPlanesOfTheCurrentSolidOfferTheirLaidOutHandlesBeyondTheirPlan) {
  // A building: a painted roof over a wall, both of the current solid. The
  // wall's laid-out face lies over the roof, far from the wall's line in
  // plan; a press on its centre handle lands inside the roof first, and the
  // wall stacked under it still offers the handle, which the choice takes.
  const std::array<PointXY, 4> roofSq{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 1000}, PointXY{0, 1000}};
  const std::array<PointXY, 4> wallLine{PointXY{100, 500}, PointXY{900, 500}, PointXY{900, 500}, PointXY{100, 500}};
  const auto [wall, wallLns] = Plane(wallLine, {0, 0, 3000, 3000});
  const auto [roof, roofLns] = Plane(roofSq, {3000, 3000, 3000, 3000}, 1);
  Fields("Plane", roof, {{"Zp(5)", 3000.0f}, {"a_Z", 1.0f}});
  Fields("Plane", wall, {{"Zp(5)", 1500.0f}, {"Pt(5)_X", 500.0f}, {"Pt(5)_Y", 500.0f}});
  const auto [solid, solidLns] = Obj(kKindSolid, {{"Grp", 0}});
  Fields("Plane", wall, {{"Grp", solid}});
  Fields("Plane", roof, {{"Grp", solid}});
  Members(kKindSolid, solid, {{kKindPlane, wall}, {kKindPlane, roof}});
  Fields("Layer", 0, {{"NowLB", solidLns}});
  PickScene s = Scene();
  // A stand-in for the laid-out faces: the wall's lies 100 to 400 above its
  // line, the roof's far off the sheet's part in use.
  s.PlaneOutline = [](const ScenePlane& p, std::array<PointXY, 5>& o) {
    const float off = p.Pt[0].Y == 500.0f ? 0.0f : -9000.0f;
    o = {W(100, 600 + off), W(900, 600 + off), W(900, 900 + off), W(100, 900 + off), W(500, 750 + off)};
  };
  for (const int16_t tool : {int16_t{0}, int16_t{kKindLine}}) {
    Pick() = PickState{};
    PointXY pt = W(500, 750);
    ASSERT_TRUE(PickAtPoint(s, tool, pt).ok());
    EXPECT_EQ(Pick(), P(7, 3, wall, wallLns, 0, 0)) << "tool " << tool;
    EXPECT_EQ(pt, W(500, 750));
  }
  Fields("Layer", 0, {{"NowLB", 0}});
}

TEST_F(HitTest, SitesRoadsMarkersTablesAndPictures) {
  const auto [site, siteLns] =
      Obj(kKindPlot, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 3000.0f}, {"Pt(2)_Y", 0.0f},
                      {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 3000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 0.0f}, {"Zp(3)", 0.0f},
                      {"Zp(4)", 1.0f}, {"KBStyle", 0}, {"KFStyle", 0}});
  const auto [road, roadLns] = Obj(kKindRoad, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -2000.0f}, {"Pt(2)_X", 3000.0f},
                                              {"Pt(2)_Y", -2000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 0.0f}});
  const auto [marker, markerLns] = Obj(kKindMarker, {{"Pt(1)_X", 5000.0f}, {"Pt(1)_Y", 0.0f}});
  // Paper (150, 150)-(160, 160): window 15000..16000 across and down.
  const auto [table, tableLns] = Obj(kKindTable, {{"Vsb", false}, {"CRect_Left", 150.0f}, {"CRect_Top", 150.0f},
                                                 {"CRect_Right", 160.0f}, {"CRect_Bottom", 160.0f}});
  const auto [picture, pictureLns] = Obj(kKindPicture, {{"PRect_Left", 150.0f}, {"PRect_Top", 150.0f},
                                                       {"PRect_Right", 160.0f}, {"PRect_Bottom", 160.0f}});
  struct Case {
    const char* what;
    int16_t lns, kind, dms;
    PointXY click;
    bool contours;
    PickState want;
    PointXY moved;
  } cases[] = {
      {"site corner 2", siteLns, 5, site, W(3010, 10), false, P(5, 2, site, siteLns, 2, 1), W(3000, 0)},
      {"site corner 3", siteLns, 5, site, W(10, 3010), false, P(5, 2, site, siteLns, 3, 2), W(0, 3000)},
      {"site side 2", siteLns, 5, site, W(1520, 1520), false, P(5, 1, site, siteLns, 0, 2), W(1500, 1500)},
      {"site inside, unpainted", siteLns, 5, site, W(500, 500), false, PickState{}, W(500, 500)},
      {"site inside, contours shown", siteLns, 5, site, W(500, 500), true, P(5, 1, site, siteLns, 0, 0),
       W(500, 500)},
      {"road end 2", roadLns, 6, road, W(3000, -2040), false, P(6, 2, road, roadLns, 2, 0), W(3000, -2000)},
      {"road line", roadLns, 6, road, W(1000, -1960), false, P(6, 1, road, roadLns, 0, 0), W(1000, -2000)},
      {"marker", markerLns, 9, marker, W(5030, 30), false, P(9, 1, marker, markerLns, 0, 0), W(5000, 0)},
      {"hidden table", tableLns, 10, table, PointXY{15500, 15500}, false, PickState{}, PointXY{15500, 15500}},
      {"picture inside", pictureLns, 11, picture, PointXY{15500.7f, 15999.9f}, false,
       P(11, 1, picture, pictureLns, 0, 0), PointXY{15500.7f, 15999.9f}},
      {"picture bottom edge", pictureLns, 11, picture, PointXY{15500, 16000}, false, PickState{},
       PointXY{15500, 16000}},
      {"picture right edge", pictureLns, 11, picture, PointXY{16000, 15500}, false, PickState{},
       PointXY{16000, 15500}},
  };
  const PickScene s = Scene();
  for (const Case& c : cases) {
    Pick() = PickState{};
    PointXY pt = c.click;
    ObjHitTest(s, c.lns, c.kind, c.dms, 0, 0.0f, c.contours, pt);
    EXPECT_EQ(Pick(), c.want) << c.what;
    EXPECT_EQ(pt, c.moved) << c.what;
  }
  Fields("Table", table, {{"Vsb", true}});
  PointXY pt{15500, 15500};
  ObjHitTest(Scene(), tableLns, 10, table, 0, 0.0f, false, pt);
  EXPECT_EQ(Pick(), P(10, 1, table, tableLns, 0, 0));
}

TEST_F(HitTest, CompassBodiesByDesign) {
  // Centre at paper (150, 150) = window (15000, 15000), needle 10 mm = 1000 units.
  const auto [c, lns] = Obj(kKindCompas, {{"Pt_X", 150.0f}, {"Pt_Y", 150.0f}, {"CLeng", 10.0f}, {"CStyle", 0}});
  struct Case {
    int16_t style;
    PointXY click;
    bool hit;
  } cases[] = {
      {0, {15700, 15700}, true},   // inside the circle of the needle tip (r 990)
      {0, {15735, 15735}, true},   // r 1039: within 3 pixels beyond the tip's circle
      {0, {15745, 15745}, false},  // r 1054: beyond it
      {2, {15030, 15500}, true},   // along the needle below the centre
      {2, {15500, 15000}, false},  // off the needle
      {4, {15030, 15500}, false},  // no body: only centre and tip
      {-1, {15030, 15500}, false},
  };
  for (const Case& k : cases) {
    Fields("Compas", c, {{"CStyle", k.style}});
    Pick() = PickState{};
    PointXY pt = k.click;
    ObjHitTest(Scene(), lns, 1, c, 0, 0.0f, false, pt);
    EXPECT_EQ(Pick().Kind != 0, k.hit) << k.style << " " << k.click.X << "," << k.click.Y;
  }
  // The tip (north at azimuth 0 is up the sheet) is a vertex at every design.
  Fields("Compas", c, {{"CStyle", 4}});
  PointXY pt{15020, 14020};
  ObjHitTest(Scene(), lns, 1, c, 0, 0.0f, false, pt);
  EXPECT_EQ(Pick(), P(1, 2, c, lns, 1, 0));
  EXPECT_EQ(pt, (PointXY{15000, 14000}));
}

TEST_F(HitTest, MarkerToolPicksTheMeasurementLinesFirst) {
  ASSERT_TRUE(WorkTableCreate(work, MeasureLineTable(1, "ML5"), "Sen").ok());
  ASSERT_TRUE(Open(MeasureLineTable(1, "ML5"))
                  .Append({{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 1000.0f}, {"Pt(2)_Y", 0.0f}})
                  .ok());
  const auto [line, lineLns] = Line(0, 0, 1000, 0);
  Fields("Layer", 0, {{"BMLDsp", true}});
  PointXY pt = W(1010, 10);
  ASSERT_TRUE(PickAtPoint(Scene(), kKindMarker, pt).ok());
  EXPECT_EQ(Pick(), P(9, 2, 1, 0, 0, 1));
  EXPECT_EQ(pt, W(1000, 0));
  // The body: the press picks the row and stays where it was.
  pt = W(500, 10);
  ASSERT_TRUE(PickAtPoint(Scene(), kKindMarker, pt).ok());
  EXPECT_EQ(Pick(), P(9, 1, 1, 0, 0, 1));
  EXPECT_EQ(pt, W(500, 10));
  // A press exactly on the joint of two rows is an end hit of the earlier row.
  ASSERT_TRUE(Open(MeasureLineTable(1, "ML5"))
                  .Append({{"Pt(1)_X", 1000.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 1000.0f}, {"Pt(2)_Y", 1000.0f}})
                  .ok());
  pt = W(1000, 0);
  ASSERT_TRUE(PickAtPoint(Scene(), kKindMarker, pt).ok());
  EXPECT_EQ(Pick(), P(9, 2, 1, 0, 0, 1));
  EXPECT_EQ(pt, W(1000, 0));
  pt = W(1000, 500);
  ASSERT_TRUE(PickAtPoint(Scene(), kKindMarker, pt).ok());
  EXPECT_EQ(Pick(), P(9, 1, 1, 0, 0, 2));
  // Another tool, or the lines hidden: the line underneath.
  pt = W(500, 10);
  ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
  EXPECT_EQ(Pick(), P(2, 1, line, lineLns, 0, 0));
  // The origin mark (real (0, 0)) takes the 5 m line's body from the marker
  // tool, and passes over its end point there.
  Fields("Layer", 0, {{"OriginVisible", true}});
  const float px = Conv().ScreenTpp.X;
  pt = W(0, 0);
  pt.X += 6 * px;
  pt.Y += 1 * px;
  ASSERT_TRUE(PickAtPoint(Scene(), kKindMarker, pt).ok());
  EXPECT_EQ(Pick(), P(0, 4, 1, 0, 0, 0));
  EXPECT_EQ(pt, W(0, 0));
  pt = W(0, 0);
  pt.X += 1 * px;
  ASSERT_TRUE(PickAtPoint(Scene(), kKindMarker, pt).ok());
  EXPECT_EQ(Pick(), P(9, 2, 1, 0, 0, 1));
}

TEST_F(HitTest, LayerSearchTriesTheCurrentObjectFirstAndEndsOnTheMarginFrame) {
  const auto [a, aLns] = Line(0, 0, 1000, 0);
  const auto [b, bLns] = Line(0, 20, 1000, 20);
  // The later row is drawn on top and tried first.
  PointXY pt = W(500, 10);
  ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
  EXPECT_EQ(Pick(), P(2, 1, b, bLns, 0, 0));
  // The current object goes before every other row.
  Fields("Layer", 0, {{"NowLB", aLns}});
  pt = W(500, 10);
  ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
  EXPECT_EQ(Pick(), P(2, 1, a, aLns, 0, 0));
  // Nothing hit: a window selection, unless the margin frame is there. The
  // left margin of 20 mm lies at window 2000.
  Fields("Layer", 0, {{"MergeLeft", 20.0f}, {"MergeTop", 10.0f}, {"MergeRight", 10.0f}, {"MergeBottom", 10.0f}});
  Pick().Shift = 1;
  pt = PointXY{9000, 9000};
  ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
  EXPECT_EQ(Pick(), P(0, 1, 0, 0, 0, 0, 1));
  pt = PointXY{2010, 9000};
  ASSERT_TRUE(PickAtPoint(Scene(), 0, pt).ok());
  EXPECT_EQ(Pick().Part, 5);
  EXPECT_EQ(Pick().Vertex, 10);  // the left side
  EXPECT_EQ(pt.X, 2000.0f);
}

}  // namespace
}  // namespace hgn::testing

namespace hgn::testing {
namespace {

// The boxes that let the search pass over rows out of reach never change its
// answer: the same search with every box switched off agrees at points
// scattered around the objects' own points.
TEST_F(HitTest, PassingOverRowsOutOfReachChangesNoAnswer) {
  std::mt19937 rng(7);
  auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<PointXY> near;
  for (int i = 0; i < 60; ++i) {
    const PointXY a{u(0, 3000), u(0, 3000)}, b{a.X + u(-400, 400), a.Y + u(-400, 400)};
    near.push_back(a);
    near.push_back(b);
    switch (i % 6) {
      case 0: Line(a.X, a.Y, b.X, b.Y); break;
      case 1:
        Obj(kKindArc, {{"At(1)_X", a.X}, {"At(1)_Y", a.Y}, {"At(2)_X", b.X}, {"At(2)_Y", b.Y}, {"At(3)_X", -30.0f},
                       {"At(3)_Y", 120.0f}, {"At(4)_X", 0.6f}, {"RadDisp", true}, {"TFlag", false}});
        break;
      case 2:
        Plane({a, PointXY{b.X, a.Y}, b, PointXY{a.X, b.Y}}, {0, 0, u(0, 3000), u(0, 3000)}, 1);
        break;
      case 3:
        Obj(kKindPlot, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", a.Y}, {"Pt(3)_X", a.X},
                        {"Pt(3)_Y", b.Y}, {"Zp(4)", 1.0f}, {"KBStyle", 1}});
        break;
      case 4:
        Obj(kKindRoad, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}});
        break;
      default: Obj(kKindMarker, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}}); break;
    }
  }
  const PickScene boxed = Scene();
  PickScene open = boxed;
  for (PickScene::RowBox& b : open.Boxes) b.Bounded = false;
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    const PointXY& q = near[static_cast<size_t>(i) % near.size()];
    const PointXY click = W(q.X + u(-80, 80), q.Y + u(-80, 80));
    for (int16_t tool : {int16_t{0}, int16_t{kKindLine}}) {
      PointXY p1 = click, p2 = click;
      Pick() = PickState{};
      ASSERT_TRUE(PickAtPoint(boxed, tool, p1).ok());
      const PickState first = Pick();
      Pick() = PickState{};
      ASSERT_TRUE(PickAtPoint(open, tool, p2).ok());
      EXPECT_EQ(first, Pick()) << click.X << "," << click.Y;
      EXPECT_EQ(p1, p2) << click.X << "," << click.Y;
      hits += first.Kind != 0;
    }
  }
  EXPECT_GT(hits, 1000);  // the points do land on objects
}

}  // namespace
}  // namespace hgn::testing
