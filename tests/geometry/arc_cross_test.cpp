#include <gtest/gtest.h>

#include <cmath>

#include "geometry/arc_cross.h"
#include "geometry/a4_layer.h"
#include "geometry/coords.h"

using namespace hgn;

namespace {

ArcAt Circle(float x, float y, float r) { return MakeArc(PtSet(x, y), PtSet(x + r, y), 0, 0, 1); }

PointXY Polar(double r, double deg) {
  return PtSet(Sng(r * std::cos(deg * 3.14159 / 180)), Sng(r * std::sin(deg * 3.14159 / 180)));
}

}  // namespace

TEST(ArcCross, PtInArcSweep) {
  struct Case {
    float t1, t2, deg;
    bool inside;
  };
  const Case cases[] = {
      {170, -170, 180, true},  {170, -170, -175, true}, {170, -170, 175, true}, {170, -170, 0, false},
      {170, -170, 160, false}, {-90, 0, -45, true},     {-90, 0, -90, true},    {-90, 0, 0, true},
      {-90, 0, 45, false},     {-90, 0, -135, false},   {30, 30, 100, true},    {30, 30, -150, true},
  };
  for (const auto& c : cases) {
    const ArcAt arc = MakeArc(PtSet(0, 0), PtSet(10, 0), c.t1, c.t2, 0.5f);
    EXPECT_EQ(PtInArcSweep(arc, Polar(4, c.deg)), c.inside) << c.t1 << ".." << c.t2 << " at " << c.deg;
  }
  // Angles count from the first axis, not from +X.
  const ArcAt up = MakeArc(PtSet(0, 0), PtSet(0, 10), 0, 45, 1);
  EXPECT_TRUE(PtInArcSweep(up, PtSet(-1, 3)));
  EXPECT_FALSE(PtInArcSweep(up, PtSet(3, 3)));
}

TEST(ArcCross, SnapPointToArcWithinThreePixels) {
  ConvStateGuard guard;
  SetA4Layer(true);
  // Circle of radius 1000 mm from -180 to -90: 1 pixel is 25 mm.
  const ArcAt arc = MakeArc(PtSet(0, 0), PtSet(1000, 0), -180, -90, 1);
  struct Case {
    const char* name;
    PointXY q;
    bool snaps;
    PointXY to;
  };
  const Case cases[] = {
      {"angle 180 counts as inside, 2 px out", PtSet(-1050, 0), true, PtSet(-1000, 0)},
      {"3 px out does not snap", PtSet(-1075, 0), false, {}},
      {"2 px in", Polar(950, -135), true, Polar(1000, -135)},
      {"2.9 px in", Polar(927.5, -135), true, Polar(1000, -135)},
      {"on the curve outside the sweep", Polar(1000, 45), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointXY q = c.q;
    EXPECT_EQ(SnapPointToArc(arc, q), c.snaps);
    if (c.snaps) {
      EXPECT_NEAR(q.X, c.to.X, 0.01);
      EXPECT_NEAR(q.Y, c.to.Y, 0.01);
    } else {
      EXPECT_EQ(q, c.q);
    }
  }
  // The snap is radial on an ellipse too: the point stays on its ray.
  const ArcAt flat = MakeArc(PtSet(0, 0), PtSet(2000, 0), 0, 0, 0.5f);
  PointXY onCurve;
  ArcAt ray = flat;
  ray[2].X = 60;
  ArcEndPt(ray, 1, onCurve);
  PointXY q = PtSet(Sng(onCurve.X * 1.02), Sng(onCurve.Y * 1.02));
  ASSERT_TRUE(SnapPointToArc(flat, q));
  EXPECT_NEAR(q.X, onCurve.X, 0.01);
  EXPECT_NEAR(q.Y, onCurve.Y, 0.01);
}

TEST(ArcCross, LinePairCross) {
  struct Case {
    const char* name;
    LinePair p;
    bool found;
    PointXY out;
  };
  const PointXY kept{-7, -7};
  const Case cases[] = {
      {"perpendicular", {{{PtSet(0, 0), PtSet(10, 0)}, {PtSet(5, -5), PtSet(5, 5)}}}, true, PtSet(5, 0)},
      {"diagonals", {{{PtSet(0, 0), PtSet(10, 10)}, {PtSet(0, 10), PtSet(10, 0)}}}, true, PtSet(5, 5)},
      {"crossing outside both segments", {{{PtSet(0, 0), PtSet(1, 1)}, {PtSet(10, 0), PtSet(9, 1)}}}, true,
       PtSet(5, 5)},
      {"slopes within 0.01 though D is 50", {{{PtSet(0, 0), PtSet(100, 100)}, {PtSet(0, 1), PtSet(100, 101.5f)}}},
       false, kept},
      {"nearly vertical and nearly parallel", {{{PtSet(0, 0), PtSet(0.005f, 100)}, {PtSet(1, 0), PtSet(1.004f, 100)}}},
       false, kept},
      {"one vertical, one level", {{{PtSet(3, -1), PtSet(3, 1)}, {PtSet(0, 2), PtSet(1, 2)}}}, true, PtSet(3, 2)},
      {"parallel", {{{PtSet(0, 0), PtSet(10, 0)}, {PtSet(0, 1), PtSet(10, 1)}}}, false, kept},
      {"coincident points", {{{PtSet(2, 2), PtSet(2, 2)}, {PtSet(0, 1), PtSet(10, 5)}}}, false, kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointXY out = kept;
    EXPECT_EQ(LinePairCross(c.p, out), c.found);
    EXPECT_NEAR(out.X, c.out.X, 1e-4);
    EXPECT_NEAR(out.Y, c.out.Y, 1e-4);
  }
}

TEST(ArcCross, LineEllipseCrossNearestTheSeed) {
  const ArcAt circle = Circle(0, 0, 10);
  const ArcAt upright = MakeArc(PtSet(1, 1), PtSet(1, 11), 0, 0, 0.5f);  // a = 10 up, b = 5 across
  const float r2 = Sng(10 / std::sqrt(2.0));
  struct Case {
    const char* name;
    ArcAt arc;
    Segment line;
    PointXY seed;
    bool found;
    PointXY out;
  };
  const Case cases[] = {
      {"x = 0 from below", circle, {PtSet(0, -20), PtSet(0, 20)}, PtSet(0, -9), true, PtSet(0, -10)},
      {"x = 0 from above", circle, {PtSet(0, -20), PtSet(0, 20)}, PtSet(0, 9), true, PtSet(0, 10)},
      {"x = 11 misses", circle, {PtSet(11, -20), PtSet(11, 20)}, PtSet(11, 3), false, PtSet(11, 3)},
      {"diagonal, upper end", circle, {PtSet(-1, -1), PtSet(1, 1)}, PtSet(9, 9), true, PtSet(r2, r2)},
      {"diagonal, lower end", circle, {PtSet(-1, -1), PtSet(1, 1)}, PtSet(-9, -8), true, PtSet(-r2, -r2)},
      {"level line across an upright ellipse", upright, {PtSet(-20, 1), PtSet(20, 1)}, PtSet(4, 0), true,
       PtSet(6, 1)},
      {"vertical line along its long axis", upright, {PtSet(1, 0), PtSet(1, 5)}, PtSet(1, -7), true, PtSet(1, -9)},
      {"coincident points: the vertical line", circle, {PtSet(6, 0), PtSet(6, 0)}, PtSet(0, 0), true, PtSet(6, 8)},
      {"zero ratio: no crossing", MakeArc(PtSet(0, 0), PtSet(10, 0), 0, 0, 0), {PtSet(0, -1), PtSet(0, 1)},
       PtSet(2, 2), false, PtSet(2, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointXY r = c.seed;
    EXPECT_EQ(LineEllipseCross(c.line, c.arc, r), c.found);
    EXPECT_NEAR(r.X, c.out.X, 1e-4);
    EXPECT_NEAR(r.Y, c.out.Y, 1e-4);
  }
}

TEST(ArcCross, EllipsesCrossByNewtonSteps) {
  const float h = Sng(std::sqrt(75.0));
  // Ellipse a = 10, b = 5 and circle r = 7 about the origin: x^2 = 32, y^2 = 17.
  const ArcAt ellipse = MakeArc(PtSet(0, 0), PtSet(10, 0), 0, 0, 0.5f);
  const ArcAt tilted = MakeArc(PtSet(0, 0), PtSet(0, 10), 0, 0, 0.5f);  // the same turned a quarter
  struct Case {
    const char* name;
    ArcAt a1, a2;
    PointXY seed;
    bool found;
    PointXY out;
  };
  const Case cases[] = {
      {"two circles from above", Circle(0, 0, 10), Circle(10, 0, 10), PtSet(5, 9), true, PtSet(5, h)},
      {"two circles from below", Circle(0, 0, 10), Circle(10, 0, 10), PtSet(5, -9), true, PtSet(5, -h)},
      {"ellipse and circle", ellipse, Circle(0, 0, 7), PtSet(6, 4), true,
       PtSet(Sng(std::sqrt(32.0)), Sng(std::sqrt(17.0)))},
      {"turned ellipse and circle", tilted, Circle(0, 0, 7), PtSet(-4, 6), true,
       PtSet(Sng(-std::sqrt(17.0)), Sng(std::sqrt(32.0)))},
      {"concentric circles: determinant 0", Circle(0, 0, 10), Circle(0, 0, 5), PtSet(3, 4), false, PtSet(3, 4)},
      {"parallel gradients at the seed", Circle(0, 0, 10), Circle(10, 0, 10), PtSet(5, 0), false, PtSet(5, 0)},
      {"apart: the steps stop shrinking", Circle(0, 0, 10), Circle(30, 0, 10), PtSet(15, 1), false, PtSet(15, 1)},
      {"zero ratio", MakeArc(PtSet(0, 0), PtSet(10, 0), 0, 0, 0), Circle(10, 0, 10), PtSet(5, 9), false,
       PtSet(5, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointXY p = c.seed;
    EXPECT_EQ(EllipsesCross(c.a1, c.a2, p), c.found);
    EXPECT_NEAR(p.X, c.out.X, 1e-3);
    EXPECT_NEAR(p.Y, c.out.Y, 1e-3);
  }
}

TEST(ArcCross, ArcArcAndSegArcCrossLists) {
  struct Case {
    const char* name;
    ArcAt a1, a2;
    int16_t count;
    std::array<PointXY, 2> list;
  };
  // The upper crossing of the circles r = 10 about (0, 0) and (10, 0.5).
  const double d = std::hypot(10.0, 0.5), h = std::sqrt(100 - d * d / 4);
  const PointXY upper = PtSet(Sng(5 - h * 0.5 / d), Sng(0.25 + h * 10 / d));
  const Case cases[] = {
      // Ends (10, 0) and (0, 10) lead to the two crossings of the circles.
      {"a crossing from each end", MakeArc(PtSet(0, 0), PtSet(10, 0), 0, 90, 1), Circle(10, 10, 10), 2,
       {PtSet(10, 0), PtSet(0, 10)}},
      // Both ends lie near the upper crossing.
      {"both ends to one crossing", MakeArc(PtSet(0, 0), PtSet(10, 0), 55, 65, 1), Circle(10, 0.5f, 10), 1,
       {upper, PtSet(0, 0)}},
      // Boxes -10..10 and 0..20 of one height: every corner and centre lies
      // on an edge of the other box, never strictly inside, so the circles'
      // crossings are not looked for.
      {"boxes of one height", MakeArc(PtSet(0, 0), PtSet(10, 0), 55, 65, 1), Circle(10, 0, 10), 0, {}},
      // Boxes x -20..20, y -2..2 and x 8..12, y -15..25 cross with no corner
      // or centre inside the other: no crossing though the ellipses meet.
      {"boxes crossed like a plus", MakeArc(PtSet(0, 0), PtSet(20, 0), 0, 0, 0.1f),
       MakeArc(PtSet(10, 5), PtSet(10, 25), 0, 0, 0.1f), 0, {}},
      {"apart", Circle(0, 0, 10), Circle(50, 0, 10), 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<PointXY, 2> list{};
    int16_t count = -1;
    EXPECT_EQ(ArcArcCross(c.a1, c.a2, list, count), c.count > 0);
    EXPECT_EQ(count, c.count);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_NEAR(list[i].X, c.list[i].X, 1e-3);
      EXPECT_NEAR(list[i].Y, c.list[i].Y, 1e-3);
    }
  }

  struct SegCase {
    const char* name;
    Segment seg;
    int16_t count;
    std::array<PointXY, 2> list;
  };
  const ArcAt circle = Circle(0, 0, 10);
  const SegCase segs[] = {
      {"through the circle: nearest each end", {PtSet(-20, 0), PtSet(20, 0)}, 2, {PtSet(-10, 0), PtSet(10, 0)}},
      {"reversed", {PtSet(20, 0), PtSet(-20, 0)}, 2, {PtSet(10, 0), PtSet(-10, 0)}},
      {"short segment inside: the whole line counts", {PtSet(0, -1), PtSet(0, 1)}, 2, {PtSet(0, -10), PtSet(0, 10)}},
      {"tangent: one point", {PtSet(-5, 10), PtSet(5, 10)}, 1, {PtSet(0, 10), PtSet(0, 0)}},
      {"miss", {PtSet(-5, 11), PtSet(5, 11)}, 0, {}},
  };
  for (const auto& c : segs) {
    SCOPED_TRACE(c.name);
    std::array<PointXY, 2> list{};
    int16_t count = -1;
    EXPECT_EQ(SegArcCross(c.seg, circle, list, count), c.count > 0);
    EXPECT_EQ(count, c.count);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_NEAR(list[i].X, c.list[i].X, 1e-3);
      EXPECT_NEAR(list[i].Y, c.list[i].Y, 1e-3);
    }
  }
}

TEST(ArcCross, EllipseAxisLineCross) {
  const ArcAt right = MakeArc(PtSet(0, 0), PtSet(10, 0), -90, 90, 1);
  const ArcAt quarter = MakeArc(PtSet(0, 0), PtSet(10, 0), 0, 90, 1);
  struct Case {
    const char* name;
    ArcAt arc;
    Segment line;
    PointXY p;
    bool result;
  };
  const Case cases[] = {
      {"vertical tangent: the crossing is the point itself", right, {PtSet(10, 0), PtSet(10, 5)}, PtSet(10, 0), true},
      {"vertical tangent, p elsewhere", right, {PtSet(10, 0), PtSet(10, 5)}, PtSet(6, 8), false},
      {"other crossing inside the sweep at p", right, {PtSet(6, 8), PtSet(6, 0)}, PtSet(6, -8), true},
      {"other crossing inside the sweep elsewhere", right, {PtSet(6, 8), PtSet(6, 0)}, PtSet(0, 0), false},
      {"other crossing outside the sweep", quarter, {PtSet(6, 8), PtSet(6, 0)}, PtSet(0, 0), true},
      {"horizontal, other crossing outside", right, {PtSet(6, 8), PtSet(0, 8)}, PtSet(0, 0), true},
      {"horizontal, other crossing inside elsewhere", MakeArc(PtSet(0, 0), PtSet(10, 0), 0, 180, 1),
       {PtSet(6, 8), PtSet(0, 8)}, PtSet(0, 0), false},
      {"misses", right, {PtSet(11, 0), PtSet(11, 5)}, PtSet(11, 0), false},
      {"zero ratio", MakeArc(PtSet(0, 0), PtSet(10, 0), 0, 90, 0), {PtSet(10, 0), PtSet(10, 5)}, PtSet(10, 0),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EllipseAxisLineCross(c.line, c.arc, c.p), c.result);
  }
}

TEST(ArcCross, RectangleTests) {
  const CornerRect box{PtSet(0, 0), PtSet(10, 5)};
  const CornerRect flipped{PtSet(10, 0), PtSet(0, 5)};
  struct PtCase {
    PointXY p;
    bool inside;
  };
  const PtCase pts[] = {{PtSet(5, 2), true},   {PtSet(0, 0), false},  {PtSet(10, 5), false}, {PtSet(5, 0), false},
                        {PtSet(0, 2), false},  {PtSet(11, 2), false}, {PtSet(5, -1), false}, {PtSet(9.99f, 4.99f), true}};
  for (const auto& c : pts) {
    EXPECT_EQ(PtInRectStrict(box, c.p), c.inside) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(PtInRectStrict(flipped, c.p), c.inside) << c.p.X << "," << c.p.Y;
  }
  EXPECT_FALSE(PtInRectStrict(CornerRect{PtSet(2, 0), PtSet(2, 5)}, PtSet(2, 2)));  // no width

  struct RectCase {
    const char* name;
    CornerRect other;
    bool overlap;
  };
  const RectCase rects[] = {
      {"a corner inside", {PtSet(8, 3), PtSet(20, 20)}, true},
      {"contained", {PtSet(2, 1), PtSet(3, 2)}, true},
      {"containing", {PtSet(-5, -5), PtSet(20, 20)}, true},
      {"identical", box, true},
      {"plus shape", {PtSet(6, -10), PtSet(8, 30)}, false},
      {"touching along an edge", {PtSet(10, 0), PtSet(20, 5)}, false},
      {"apart", {PtSet(20, 20), PtSet(30, 30)}, false},
  };
  for (const auto& c : rects) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RectsOverlap(box, c.other), c.overlap);
    EXPECT_EQ(RectsOverlap(c.other, box), c.overlap);
  }
}

TEST(ArcCross, PointTests) {
  struct Case {
    PointXYZ p, q;
    float tol;
    bool same;
  };
  const Case cases[] = {
      {Pt3Set(1, 2, 3), Pt3Set(1.05f, 1.95f, 3.01f), 0.1f, true},
      {Pt3Set(1, 2, 3), Pt3Set(1, 2, 3.2f), 0.1f, false},
      {Pt3Set(1, 2, 3), Pt3Set(1, 2, 3), 0, false},  // strictly smaller than the tolerance
      {Pt3Set(-5, 0, 0), Pt3Set(-5.2f, 0, 0), 0.1f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SamePoint3D(c.p, c.q, c.tol), c.same);

  ConvStateGuard guard;
  SetA4Layer(true);
  // One window unit (twip) is 25 / 15 mm along each axis at this state: its
  // diagonal is 2.357 mm and half of it 1.178 mm.
  const Segment s{PtSet(100, 100), PtSet(500, -300)};
  struct EndCase {
    PointXY q;
    bool at;
  };
  const EndCase ends[] = {{PtSet(101.15f, 98.85f), true}, {PtSet(499, -301), true}, {PtSet(101.2f, 100), false},
                          {PtSet(500, -301.2f), false}, {PtSet(300, -100), false}};
  for (const auto& c : ends) EXPECT_EQ(PtAtSegEnd(s, c.q), c.at) << c.q.X << "," << c.q.Y;

}

// The crossings of a line with an ellipse and of two ellipses, one figure
// laid at the origin and far from it: each crossing is the figure's own
// crossing (worked out in double precision about the figure) moved with it,
// to within a hundredth of a millimetre wherever the figure lies. In sheet
// coordinates the conic's constant term is the square of a position; at
// 20,000 mm single precision keeps it to tens of square millimetres only.
TEST(ArcCross, CrossingsFarFromTheOriginAreTheFiguresOwn) {
  // An ellipse of semi-axes 2000 and 1200 turned by 30 degrees about C, and
  // a circle of radius 1500 about C.
  const double turn = 30 * M_PI / 180, a = 2000, k = 0.6;
  // Where the line from p to q meets the ellipse, the end nearer p+(q-p)t0:
  // in the ellipse's own frame (turned back, its short axis stretched) the
  // line meets the unit circle of radius a.
  auto lineEllipse = [&](double px, double py, double qx, double qy, double near) {
    auto own = [&](double x, double y) {
      return std::array<double, 2>{x * std::cos(turn) + y * std::sin(turn), (-x * std::sin(turn) + y * std::cos(turn)) / k};
    };
    const auto P = own(px, py), Q = own(qx, qy);
    const double dx = Q[0] - P[0], dy = Q[1] - P[1];
    const double A = dx * dx + dy * dy, B = 2 * (P[0] * dx + P[1] * dy), Cc = P[0] * P[0] + P[1] * P[1] - a * a;
    const double s = std::sqrt(B * B - 4 * A * Cc);
    const double t1 = (-B - s) / (2 * A), t2 = (-B + s) / (2 * A);
    const double t = std::fabs(t1 - near) < std::fabs(t2 - near) ? t1 : t2;
    return std::array<double, 2>{px + (qx - px) * t, py + (qy - py) * t};
  };
  // The upper crossing of the circles of radius 1500 about (0, 0) and 1200
  // about (1800, 300).
  const double cx = 1800, cy = 300, r1 = 1500, r2 = 1200;
  const double dd = std::hypot(cx, cy), along = (r1 * r1 - r2 * r2 + dd * dd) / (2 * dd);
  const double h = std::sqrt(r1 * r1 - along * along);
  const std::array<double, 2> circles{along * cx / dd - h * cy / dd, along * cy / dd + h * cx / dd};
  const std::array<double, 2> slanted = lineEllipse(-3000, 400, 3000, 900, 0.0);
  const std::array<double, 2> upright = lineEllipse(700, -3000, 700, 3000, 1.0);

  for (const PointXY o : {PtSet(0, 0), PtSet(20000, 15000), PtSet(-21000, -14850), PtSet(38000, -27000)}) {
    SCOPED_TRACE("figure about (" + std::to_string(o.X) + ", " + std::to_string(o.Y) + ")");
    auto at = [&o](double x, double y) { return PtSet(Sng(o.X + x), Sng(o.Y + y)); };
    const ArcAt ellipse = MakeArc(at(0, 0), at(a * std::cos(turn), a * std::sin(turn)), 0, 0, static_cast<float>(k));
    // The slanted line, seeded near its first crossing.
    PointXY r = at(slanted[0] + 40, slanted[1] - 25);
    ASSERT_TRUE(LineEllipseCross({at(-3000, 400), at(3000, 900)}, ellipse, r));
    EXPECT_NEAR(r.X, o.X + slanted[0], 0.01);
    EXPECT_NEAR(r.Y, o.Y + slanted[1], 0.01);
    // A line of one X, seeded near its upper crossing.
    r = at(upright[0], upright[1] + 30);
    ASSERT_TRUE(LineEllipseCross({at(700, -3000), at(700, 3000)}, ellipse, r));
    EXPECT_NEAR(r.X, o.X + upright[0], 0.01);
    EXPECT_NEAR(r.Y, o.Y + upright[1], 0.01);
    // Two circles, seeded near their upper crossing.
    PointXY p = at(circles[0] - 30, circles[1] + 20);
    ASSERT_TRUE(EllipsesCross(Circle(o.X, o.Y, 1500), Circle(Sng(o.X + cx), Sng(o.Y + cy), 1200), p));
    EXPECT_NEAR(p.X, o.X + circles[0], 0.01);
    EXPECT_NEAR(p.Y, o.Y + circles[1], 0.01);
  }
}
