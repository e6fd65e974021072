/*
 * Checks the arc geometry functions against hand-worked tables and, for stretching, against an
 * independent double-precision reference. An arc is an array of four points: the centre, the end
 * of the first axis, the two angles in degrees, and the axis ratio in X with a skew in Y. The
 * ellipse step functions work instead in the ellipse's own frame, with the centre at the origin,
 * the first axis along X and angles in radians. Enlarging an arc takes two calls in order, with
 * the caller stretching the points between them: tangent box out, axes back in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/a4_layer.h"
#include "geometry/arcs.h"
#include "geometry/lines.h"

using namespace hgn;

namespace {

bool Finite(const PointXY& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// u^2 / a^2 + v^2 / b^2 of an own-frame point.
double EllipseValue(const PointXY& p, double a, double k) {
  // The ratio may exceed 1, so b can be the longer semi-axis; k must not be 0 here. The value is 1
  // on the curve, below 1 inside and above 1 outside: with a = 10 and k = 0.5 the point (0, 5)
  // gives 25 / 25 = 1.
  const double b = a * k;
  return p.X * p.X / (a * a) + p.Y * p.Y / (b * b);
}

}  // namespace

TEST(Arcs, EndPointsOfArcs) {
  struct Case {
    const char* name;
    ArcAt arc;
    PointXY start, end;
    // The sweep in degrees runs counter-clockwise from start to end: 170 to -170 is -340 + 360 =
    // 20, and equal angles mean the whole turn of 360, not 0.
    float sweep;
  };
  const Case cases[] = {
      {"quarter circle of a new arc", MakeArc(PtSet(0, 0), PtSet(10, 0), -90, 0, 1), PtSet(0, -10), PtSet(10, 0), 90},
      {"ellipse with a vertical first axis", MakeArc(PtSet(5, 5), PtSet(5, 15), 0, 90, 0.5f), PtSet(5, 15),
       PtSet(0, 5), 90},
      {"arc through 180", MakeArc(PtSet(0, 0), PtSet(10, 0), 170, -170, 1),
       PtSet(Sng(10 * std::cos(170 * 3.14159 / 180)), Sng(10 * std::sin(170 * 3.14159 / 180))),
       PtSet(Sng(10 * std::cos(-170 * 3.14159 / 180)), Sng(10 * std::sin(-170 * 3.14159 / 180))), 20},
      {"whole ellipse", MakeArc(PtSet(1, 2), PtSet(1, -2), 45, 45, 2), PtSet(0, 0), PtSet(0, 0), 360},
      {"zero first axis: the centre", MakeArc(PtSet(3, 4), PtSet(3, 4), 10, 80, 1), PtSet(3, 4), PtSet(3, 4), 70},
      {"zero ratio: the first axis end, the centre off the axis", MakeArc(PtSet(3, 4), PtSet(13, 4), 0, 30, 0),
       PtSet(13, 4), PtSet(3, 4), 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 99s make an output that was left unwritten fail the comparisons.
    PointXY s{99, 99}, e{99, 99};
    ArcEndPt(c.arc, 1, s);
    ArcEndPt(c.arc, 2, e);
    // Picks out the whole-ellipse row by its equal angles and its ratio of 2; the zeros listed as
    // that row's start and end are not compared.
    if (c.arc[2].X == c.arc[2].Y && c.arc[3].X == 2) {
      // Whole ellipse about (1, 2) with a = 4 pointing down, b = 8: start == end.
      EXPECT_EQ(s, e);
      // Turns the point back into the ellipse's own frame: the first axis points down, so u is 2 -
      // Y, and a quarter turn counter-clockwise from down is +X, so v is X - 1.
      EXPECT_NEAR(EllipseValue(PtSet(Sng(-(s.Y - 2.0)), Sng(s.X - 1.0)), 4, 2), 1.0, 1e-5);
    } else {
      EXPECT_NEAR(s.X, c.start.X, 2e-5);
      EXPECT_NEAR(s.Y, c.start.Y, 2e-5);
      EXPECT_NEAR(e.X, c.end.X, 2e-5);
      EXPECT_NEAR(e.Y, c.end.Y, 2e-5);
    }
    EXPECT_FLOAT_EQ(ArcSweep(c.arc[2], false), c.sweep);
    PointXY other{99, 99};
    ArcEndPt(c.arc, 7, other);  // any selector but 1 is the end
    EXPECT_EQ(other, e);
  }

  PointXY p;
  EllipsePt(10, 0.5f, kHalfPi, p);
  EXPECT_NEAR(p.X, 0, 1e-5);
  EXPECT_FLOAT_EQ(p.Y, 5);
  // The angle is the true polar angle, not the ellipse parameter: X and Y come out equal, at
  // sqrt(20) = 4.472, where the parameter pi/4 would give (7.07, 3.54).
  EllipsePt(10, 0.5f, kPi / 4, p);  // on u^2/100 + v^2/25 = 1 along the diagonal
  EXPECT_NEAR(p.X, p.Y, 1e-5);
  EXPECT_NEAR(EllipseValue(p, 10, 0.5), 1.0, 1e-5);
}

TEST(Arcs, TangentAndNormalSteps) {
  struct Step {
    PointXY p;
    // The step length and the axis ratio. The semi-axis a isn't needed, because the normal at (x,
    // y) runs along (x, y / k^2): at (0, 5) with k = 0.5 that is (0, 20), so the counter-clockwise
    // tangent points along -X.
    float s, k;
    bool cw;
    PointXY out;
  };
  const Step steps[] = {
      {PtSet(10, 0), 1, 1, false, PtSet(10, 1)},   // counter-clockwise on a circle
      {PtSet(10, 0), 1, 1, true, PtSet(10, -1)},   // clockwise
      {PtSet(10, 0), -1, 1, false, PtSet(10, -1)}, // a negative step reverses
      {PtSet(0, 5), 2, 0.5f, false, PtSet(-2, 5)}, // top of a flat ellipse: tangent along -X
      {PtSet(0, 0), 1, 1, false, PtSet(0, 0)},     // the centre has no tangent
      {PtSet(4, 0), 1, 0, true, PtSet(4, 0)},      // zero ratio on the first axis
  };
  for (const auto& c : steps) {
    PointXY out{99, 99};
    EllipseTangentStep(c.p, c.s, c.k, c.cw, out);
    EXPECT_NEAR(out.X, c.out.X, 1e-5) << c.p.X << "," << c.p.Y;
    EXPECT_NEAR(out.Y, c.out.Y, 1e-5) << c.p.X << "," << c.p.Y;
  }
  // Off the axes the step still has length |s| and runs along the tangent.
  PointXY p, q;
  EllipsePt(10, 0.5f, 0.7f, p);
  EllipseTangentStep(p, 0.5f, 0.5f, false, q);
  // The step is a straight one along the tangent, so its chord is exactly |s| and the new point
  // lies slightly off the curve.
  EXPECT_NEAR(std::hypot(q.X - p.X, q.Y - p.Y), 0.5, 1e-5);
  EXPECT_NEAR((q.X - p.X) * p.X / 100.0 + (q.Y - p.Y) * p.Y / 25.0, 0.0, 1e-6);  // normal . step = 0

  struct Normal {
    PointXY p;
    // The distance to move along the normal, positive outwards and negative inwards, and the axis
    // ratio.
    float d, k;
    PointXY out;
  };
  const Normal normals[] = {
      {PtSet(10, 0), 2, 0.5f, PtSet(12, 0)},
      {PtSet(10, 0), -2, 0.5f, PtSet(8, 0)},
      {PtSet(0, 5), 1, 0.5f, PtSet(0, 6)},
      {PtSet(3, 4), 1, 0, PtSet(3, 4)},  // zero ratio: unchanged
  };
  for (const auto& c : normals) {
    PointXY out{99, 99};
    EllipseNormalPt(c.p, c.d, c.k, out);
    EXPECT_NEAR(out.X, c.out.X, 1e-5);
    EXPECT_NEAR(out.Y, c.out.Y, 1e-5);
  }
  EllipsePt(10, 0.5f, 0.7f, p);
  EllipseNormalPt(p, 0.5f, 0.5f, q);
  // The ellipse value tells which side the point landed on, while the distance check proves that
  // the move has its full length.
  EXPECT_GT(EllipseValue(q, 10, 0.5), 1.0);
  EXPECT_NEAR(std::hypot(q.X - p.X, q.Y - p.Y), 0.5, 1e-5);
  EllipseNormalPt(p, -0.5f, 0.5f, q);
  EXPECT_LT(EllipseValue(q, 10, 0.5), 1.0);
}

TEST(Arcs, OffsetAngleWalksAlongTheEllipse) {
  struct Case {
    bool cw;
    float s;
    // The two signs combine: cw with a positive step raises the angle, and flipping either one
    // lowers it. Mind that EllipseTangentStep uses the flag the other way round: there cw with a
    // positive step goes from (10, 0) to (10, -1).
    int direction;  // sign of the angle's change
  };
  const Case cases[] = {{true, 0.5f, 1}, {true, -0.5f, -1}, {false, 0.5f, -1}, {false, -0.5f, 1}};
  for (const auto& c : cases) {
    float angle = 0.7f;
    PointXY pt;
    EllipsePt(10, 0.5f, angle, pt);
    const PointXY before = pt;
    // Both angle and pt are read and updated, so they must describe the same point on entry;
    // EllipsePt sets that up above.
    EllipseOffsetAngle(10, 0.5f, angle, c.s, c.cw, pt);
    // An angle that didn't change would count as -1 here; the distance check below catches that
    // case.
    EXPECT_EQ(angle > 0.7f ? 1 : -1, c.direction) << c.cw << " " << c.s;
    EXPECT_NEAR(EllipseValue(pt, 10, 0.5), 1.0, 1e-5);
    EXPECT_NEAR(std::hypot(pt.X - before.X, pt.Y - before.Y), 0.5, 0.05);  // about s along the curve
  }

  // A walk across the first axis (angle 0 = 2pi) keeps going the same way.
  float angle = -0.05f;
  PointXY pt;
  EllipsePt(10, 0.5f, angle, pt);
  // The walk starts about 0.5 below the axis and covers about 0.8, so it ends near Y = 0.3, an
  // angle of about 0.03. A result wrapped to just under or over 2pi would break the upper bound.
  for (int i = 0; i < 4; ++i) EllipseOffsetAngle(10, 0.5f, angle, 0.2f, true, pt);
  EXPECT_GT(angle, 0.0f);
  EXPECT_LT(angle, 0.2f);

  // A zero first axis gives no progress and no NaN.
  float still = 1.0f;
  PointXY centre{0, 0};
  EllipseOffsetAngle(0, 1, still, 0.5f, true, centre);
  EXPECT_EQ(still, 1.0f);
  EXPECT_EQ(centre, PtSet(0, 0));
}

TEST(Arcs, AngleSetRules) {
  const ArcAt base = MakeArc(PtSet(0, 0), PtSet(10, 0), -90, 0, 1);
  // Points at distance 5 from the centre of a circle of radius 10: the direction alone decides the
  // angle, the point need not lie on the curve.
  auto polar = [](double deg) {
    return PtSet(Sng(5 * std::cos(deg * M_PI / 180)), Sng(5 * std::sin(deg * M_PI / 180)));
  };
  struct Case {
    const char* name;
    int16_t which;
    PointXY p;
    PointXY angles;
  };
  // The base arc runs from -90 to 0. Closing copies the other angle exactly, since equal angles
  // stand for a whole ellipse; without it a near miss such as 0.5 to 0 would leave a gap of half a
  // degree.
  const Case cases[] = {
      {"start on the negative axis is -180", 1, PtSet(-5, 0), PtSet(-180, 0)},
      {"end on the negative axis is 180", 2, PtSet(-5, 0), PtSet(-90, 180)},
      {"plain start", 1, polar(45), PtSet(45, 0)},
      {"plain end", 2, polar(-135), PtSet(-90, -135)},
      {"start within a degree of the end closes", 1, polar(0.5), PtSet(0, 0)},
      {"start within a degree below the end closes", 1, polar(-0.6), PtSet(0, 0)},
      {"end within a degree of the start closes", 2, polar(-89.5), PtSet(-90, -90)},
      {"any selector but 1 is the end", 5, polar(30), PtSet(-90, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArcAt arc = base;
    ArcAngleSet(arc, c.which, c.p);
    EXPECT_NEAR(arc[2].X, c.angles.X, 1e-3);
    EXPECT_NEAR(arc[2].Y, c.angles.Y, 1e-3);
    // Setting one angle must leave the centre, the first axis, the ratio and the skew untouched.
    EXPECT_EQ(arc[0], base[0]);
    EXPECT_EQ(arc[1], base[1]);
    EXPECT_EQ(arc[3], base[3]);
  }
  // The -180 and 180 results are exact: the sweep tests compare them exactly.
  ArcAt arc = base;
  ArcAngleSet(arc, 1, PtSet(-5, 0));
  EXPECT_EQ(arc[2].X, -180.0f);
  // Start is already -180 from the call above. Although the end has the same direction it stays
  // 180 and isn't pulled onto the start, so the pair still spans the full turn.
  ArcAngleSet(arc, 2, PtSet(-5, 0));
  EXPECT_EQ(arc[2].Y, 180.0f);

  // Angles are measured from the first axis, which here points up.
  const ArcAt up = MakeArc(PtSet(1, 1), PtSet(1, 11), 0, 90, 1);
  EXPECT_NEAR(ArcPtAngle(up, PtSet(-4, 1)), 90, 1e-3);
  EXPECT_NEAR(ArcPtAngle(up, PtSet(6, 1)), -90, 1e-3);
  EXPECT_TRUE(std::isfinite(ArcPtAngle(up, PtSet(1, 1))));  // the centre itself

  // With a skew set, p is re-expressed by its distances from the two axes;
  // the arc's own axes are perpendicular, so the angle is the same.
  ArcAt skewed = MakeArc(PtSet(2, -1), PtSet(8, 7), 0, 90, 0.5f);
  const ArcAt plain = skewed;
  skewed[3].Y = 15;
  for (const PointXY& p : {PtSet(5, 5), PtSet(-3, 0), PtSet(0, -6), PtSet(9, -2)}) {
    EXPECT_NEAR(ArcPtAngle(skewed, p), ArcPtAngle(plain, p), 1e-3) << p.X << "," << p.Y;
  }
}

TEST(Arcs, ReshapeThroughTheShapeHandle) {
  struct Case {
    const char* name;
    ArcAt arc;
    PointXY p;
    PointXY centre;
    float ratio;
  };
  const ArcAt flat = MakeArc(PtSet(0, 0), PtSet(10, 0), -90, 0, 0.5f);  // b = 5
  const ArcAt tilted = MakeArc(PtSet(0, 0), PtSet(6, 8), 0, 0, 1);       // a = 10 along (0.6, 0.8)
  // The centre slides along the first axis to the foot of p while At(2) and b stay fixed, so the
  // ratio becomes b over the new a. Foot (4, 0) leaves a = 6 and ratio 5/6. The ratio is held
  // within 0.1 to 10, and the centre then follows from it: foot -50 would need 5/60, so a becomes
  // 50 and the centre -40; a foot on or past At(2) gives a = 0.5 and the centre 9.5.
  const Case cases[] = {
      {"foot beyond At(2): ratio 10", flat, PtSet(15, 3), PtSet(9.5f, 0), 10},
      {"foot on At(2): ratio 10", flat, PtSet(10, -4), PtSet(9.5f, 0), 10},
      {"foot at the centre: no change", flat, PtSet(0, 7), PtSet(0, 0), 0.5f},
      {"centre lands on the foot", flat, PtSet(4, 2), PtSet(4, 0), Sng(5.0 / 6)},
      {"ratio below 0.1 is held at 0.1", flat, PtSet(-50, 1), PtSet(-40, 0), 0.1f},
      {"tilted axis", tilted, PtSet(3, 4), PtSet(3, 4), 2},
      {"zero axis: no change", MakeArc(PtSet(2, 2), PtSet(2, 2), 0, 0, 1), PtSet(5, 5), PtSet(2, 2), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArcAt arc = c.arc;
    ArcReshape(arc, c.p);
    EXPECT_NEAR(arc[0].X, c.centre.X, 1e-4);
    EXPECT_NEAR(arc[0].Y, c.centre.Y, 1e-4);
    EXPECT_FLOAT_EQ(arc[3].X, c.ratio);
    // The far end of the first axis is the anchor of the reshape, and the angles and the skew are
    // carried over unchanged.
    EXPECT_EQ(arc[1], c.arc[1]);
    EXPECT_EQ(arc[2], c.arc[2]);
    EXPECT_EQ(arc[3].Y, c.arc[3].Y);
    // The second semi-axis keeps its length, clamped ratio or not.
    const double a = std::hypot(arc[1].X - arc[0].X, arc[1].Y - arc[0].Y);
    EXPECT_NEAR(a * arc[3].X, std::hypot(c.arc[1].X - c.arc[0].X, c.arc[1].Y - c.arc[0].Y) * c.arc[3].X, 1e-4);
  }
  // At ratio 0.1 the first semi-axis is ten times b.
  ArcAt arc = flat;
  ArcReshape(arc, PtSet(-50, 1));
  EXPECT_FLOAT_EQ(arc[1].X - arc[0].X, 50);
}

TEST(Arcs, SegEndToFootSlidesTheOtherEnd) {
  struct Case {
    const char* name;
    // The vertex that stays put; the other end moves to the foot of the perpendicular from p.
    int16_t vertex;
    std::array<PointXY, 2> pts;
    PointXY p;
    std::array<PointXY, 2> out;
  };
  const std::array<PointXY, 2> level{PtSet(0, 0), PtSet(10, 0)};
  // The foot may lengthen the segment but not turn it round: a foot behind the fixed vertex would
  // reverse the direction, so the segment is kept. On the diagonal, (10, 0) projects to (5, 5).
  const Case cases[] = {
      {"vertex 1 moves point 2 to the foot", 1, level, PtSet(5, 3), {PtSet(0, 0), PtSet(5, 0)}},
      {"beyond point 2", 1, level, PtSet(14, -3), {PtSet(0, 0), PtSet(14, 0)}},
      {"foot on the far side of point 1: unchanged", 1, level, PtSet(-5, 3), level},
      {"vertex 2 keeps point 2 and moves point 1", 2, level, PtSet(4, 1), {PtSet(4, 0), PtSet(10, 0)}},
      {"vertex 2, foot beyond point 2: unchanged", 2, level, PtSet(12, 1), level},
      {"diagonal", 1, {PtSet(0, 0), PtSet(10, 10)}, PtSet(10, 0), {PtSet(0, 0), PtSet(5, 5)}},
      {"coincident ends: unchanged", 1, {PtSet(3, 3), PtSet(3, 3)}, PtSet(8, 9), {PtSet(3, 3), PtSet(3, 3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<PointXY, 2> pts = c.pts;
    SegEndToFoot(c.vertex, pts, c.p);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(pts[i].X, c.out[i].X, 1e-5);
      EXPECT_NEAR(pts[i].Y, c.out[i].Y, 1e-5);
    }
  }
}

namespace {

// Semi-axes (major first) and the major axis direction (degrees in [0, 180))
// of the ellipse (a, k, theta) about the origin after stretching by factor
// along the unit direction dir.
struct Axes {
  double major, minor, angle;
};

// An independent reference. A point lies on the stretched curve when its unstretched image lies on
// the old one, so the new matrix is T^-1 M T^-1, and its eigenvalues are 1 / semi-axis^2. The
// angles theta and dir are in radians, but the returned angle is in degrees; factor must not be 0.
Axes StretchedAxes(double a, double k, double theta, double dir, double factor) {
  const double b = a * k;
  const double c = std::cos(theta), s = std::sin(theta);
  // Ellipse matrix M = R diag(1/a^2, 1/b^2) R^T.
  const double m11 = c * c / (a * a) + s * s / (b * b);
  const double m12 = c * s / (a * a) - c * s / (b * b);
  const double m22 = s * s / (a * a) + c * c / (b * b);
  // T^-1 = I + (1/factor - 1) u u^T (symmetric).
  const double ux = std::cos(dir), uy = std::sin(dir), g = 1 / factor - 1;
  // Divides the component along u by factor and keeps the one across it: for factor 2, g is -0.5
  // and the component along u is halved.
  const double t11 = 1 + g * ux * ux, t12 = g * ux * uy, t22 = 1 + g * uy * uy;
  // N = T^-1 M T^-1.
  const double p11 = m11 * t11 + m12 * t12, p12 = m11 * t12 + m12 * t22;
  const double p21 = m12 * t11 + m22 * t12, p22 = m12 * t12 + m22 * t22;
  const double n11 = t11 * p11 + t12 * p21, n12 = t11 * p12 + t12 * p22, n22 = t12 * p12 + t22 * p22;
  const double tr = n11 + n22, det = n11 * n22 - n12 * n12;
  const double disc = std::sqrt(tr * tr / 4 - det);
  // The smaller eigenvalue belongs to the longer semi-axis, because each is one over a square.
  const double lmin = tr / 2 - disc, lmax = tr / 2 + disc;
  // Half the atan2 is the direction of the larger eigenvalue, the minor axis, hence the quarter
  // turn. For a level ellipse with a = 20, b = 10 the atan2 is pi, which gives 90 + 90 = 180
  // degrees, and the next line folds that to 0.
  double ang = 0.5 * std::atan2(2 * n12, n11 - n22) + M_PI / 2;  // eigenvector of the smaller eigenvalue
  ang = std::fmod(ang * 180 / M_PI + 360, 180);
  return {1 / std::sqrt(lmin), 1 / std::sqrt(lmax), ang};
}

PointXY Stretch(const PointXY& p, double dir, double factor) {
  const double ux = std::cos(dir), uy = std::sin(dir);
  // The component along dir times (factor - 1) is what has to be added; the component across
  // stays. Along X with factor 1.5, (10, 5) becomes (15, 5).
  const double t = (p.X * ux + p.Y * uy) * (factor - 1);
  return PtSet(Sng(p.X + t * ux), Sng(p.Y + t * uy));
}

}  // namespace

// A stretch keeps tangents tangent, and a rectangle with sides along and across the stretch stays
// a rectangle. So two touching points and the corner between them, once stretched, are enough to
// recover the new axes.
TEST(Arcs, EnlargementAlongADirection) {
  struct Case {
    const char* name;
    float a, k, thetaDeg, dirDeg, factor;
  };
  const Case cases[] = {
      {"150 % along 30 degrees", 20, 0.5f, 0, 30, 1.5f},
      {"unchanged by factor 1", 20, 0.5f, 0, 30, 1.0f},
      {"tilted ellipse, shrink", 12, 0.3f, 40, -70, 0.6f},
      {"wide ratio, direction 45 degrees to the axes", 8, 2, 0, 45, 1.3f},
      {"direction opposite to the first axis side", 10, 0.7f, 200, 160, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double th = c.thetaDeg * M_PI / 180;
    ArcAt arc = MakeArc(PtSet(0, 0), PtSet(Sng(c.a * std::cos(th)), Sng(c.a * std::sin(th))), 10, 20, c.k);
    const ArcAt before = arc;
    const float dir = Sng(c.dirDeg * 3.14159 / 180);
    std::array<PointXY, 2> q;
    PointXY r;
    ArcTangentBoxPts(dir, arc, q, r);
    EXPECT_EQ(arc, before);  // works on a copy
    // Stretch works about the origin, which leaves the centre in place because these arcs are
    // centred there; an arc elsewhere would need its points taken relative to its centre.
    for (auto& p : q) p = Stretch(p, dir, c.factor);
    r = Stretch(r, dir, c.factor);
    ArcAxesFromTangentBox(arc, q, r);
    const double a2 = std::hypot(arc[1].X - arc[0].X, arc[1].Y - arc[0].Y);
    const double b2 = a2 * arc[3].X;
    const Axes want = StretchedAxes(c.a, c.k, th, dir, c.factor);
    // The rebuilt first axis may be either the longer or the shorter one, so the lengths are
    // compared by size rather than by role.
    EXPECT_NEAR(std::max(a2, b2), want.major, 2e-3 * want.major);
    EXPECT_NEAR(std::min(a2, b2), want.minor, 2e-3 * want.major);
    // When the first axis is the shorter one, the major axis lies a quarter turn from it. Adding
    // 720 keeps the fmod argument positive.
    double major = std::atan2(arc[1].Y - arc[0].Y, arc[1].X - arc[0].X) * 180 / M_PI + (a2 >= b2 ? 0 : 90);
    major = std::fmod(major + 720, 180);
    // A near circle has no definite major direction, so the angle is compared just for clearly
    // different axes.
    if (want.major - want.minor > 1e-2) {
      // Axis directions repeat every 180 degrees: 179.99 and 0.01 differ by 0.02, not by 179.98.
      const double diff = std::fabs(major - want.angle);
      EXPECT_LT(std::min(diff, 180 - diff), 0.05) << major << " vs " << want.angle;
    }
    EXPECT_EQ(arc[0], before[0]);
    EXPECT_EQ(arc[2], before[2]);
    EXPECT_EQ(arc[3].Y, before[3].Y);
  }

  // The worked example: semi-axes 28.155 and 10.655, ratio 0.3784, axis at 12.49 degrees.
  ArcAt arc = MakeArc(PtSet(0, 0), PtSet(20, 0), -90, 0, 0.5f);
  const float dir = Sng(30 * 3.14159 / 180);
  std::array<PointXY, 2> q;
  PointXY r;
  ArcTangentBoxPts(dir, arc, q, r);
  for (auto& p : q) p = Stretch(p, dir, 1.5);
  r = Stretch(r, dir, 1.5);
  ArcAxesFromTangentBox(arc, q, r);
  const float a2 = Sng(std::hypot(arc[1].X, arc[1].Y));
  // The stretch multiplies the area by 1.5, so the product of the semi-axes must be 20 * 10 * 1.5
  // = 300, which 28.155 * 10.655 gives to rounding.
  EXPECT_NEAR(a2, 28.155f, 1e-3f);
  EXPECT_NEAR(a2 * arc[3].X, 10.655f, 1e-3f);
  EXPECT_NEAR(arc[3].X, 0.3784f, 1e-4f);
  EXPECT_NEAR(std::atan2(arc[1].Y, arc[1].X) * 180 / 3.14159, 12.49, 0.01);
}

TEST(Arcs, TangentBoxAxisCasesAndDegenerateArcs) {
  // dir -pi/2 on a horizontal first axis: the axis-parallel rectangle.
  ArcAt arc = MakeArc(PtSet(1, 2), PtSet(21, 2), 0, 90, 0.5f);
  std::array<PointXY, 2> q;
  PointXY r;
  ArcTangentBoxPts(-kHalfPi, arc, q, r);
  // With a = 20 and b = 10 about (1, 2), the touching points are the two axis ends, (21, 2) and
  // (1, 12), and r is the corner (21, 12) where their tangents meet.
  EXPECT_EQ(q[0], PtSet(21, 2));
  EXPECT_NEAR(q[1].X, 1, 1e-4);
  EXPECT_FLOAT_EQ(q[1].Y, 12);
  EXPECT_FLOAT_EQ(r.X, 21);
  EXPECT_FLOAT_EQ(r.Y, 12);
  ArcAt back = arc;
  // Feeding the unstretched points straight back must return the same axes.
  ArcAxesFromTangentBox(back, q, r);
  EXPECT_EQ(back[1], arc[1]);
  EXPECT_FLOAT_EQ(back[3].X, 0.5f);

  // 45 degrees to the axes: the corner lies on the first axis at sqrt(a^2 + b^2).
  ArcTangentBoxPts(kPi / 4, arc, q, r);
  EXPECT_NEAR(r.Y, 2, 1e-3);
  // Perpendicular tangents of an ellipse meet at sqrt(a^2 + b^2) from its centre, here sqrt(400 +
  // 100) = 22.36; at 45 degrees symmetry puts that corner on the first axis.
  EXPECT_NEAR(r.X - 1, std::sqrt(500.0), 1e-3);

  // A direction and its opposite give the same rectangle.
  std::array<PointXY, 2> q2;
  PointXY r2;
  ArcTangentBoxPts(0.4f, arc, q, r);
  // The direction turned by half a turn.
  ArcTangentBoxPts(Sng(0.4 - 3.14159), arc, q2, r2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(q[i].X, q2[i].X, 1e-4);
    EXPECT_NEAR(q[i].Y, q2[i].Y, 1e-4);
  }
  EXPECT_NEAR(r.X, r2.X, 1e-4);
  EXPECT_NEAR(r.Y, r2.Y, 1e-4);

  // Degenerate arcs give the axis answer, never NaN.
  const ArcAt degenerate[] = {MakeArc(PtSet(3, 3), PtSet(3, 3), 0, 0, 1), MakeArc(PtSet(0, 0), PtSet(10, 0), 0, 0, 0)};
  for (const ArcAt& d : degenerate) {
    ArcTangentBoxPts(0.4f, d, q, r);
    EXPECT_TRUE(Finite(q[0]) && Finite(q[1]) && Finite(r));
    // The first touching point falls back to the end of the first axis, for a zero axis and for a
    // zero ratio alike.
    EXPECT_EQ(q[0], d[1]);
    ArcAt out = d;
    ArcAxesFromTangentBox(out, q, r);
    EXPECT_TRUE(Finite(out[1]) && std::isfinite(out[3].X));
  }
  // A touching point at the centre leaves the arc as it was.
  ArcAt same = arc;
  ArcAxesFromTangentBox(same, {arc[0], PtSet(5, 5)}, PtSet(7, 7));
  EXPECT_EQ(same, arc);
}

TEST(Arcs, RectOfTheWholeEllipse) {
  struct Case {
    const char* name;
    ArcAt arc;
    CornerRect box;
  };
  // Half the width of a tilted ellipse is sqrt(a^2 cos^2 + b^2 sin^2), here sqrt(62.5) = 7.906; at
  // 45 degrees half the height is the same.
  const float w45 = Sng(std::sqrt(0.5 * 100 + 0.5 * 25));  // a = 10, b = 5 at 45 degrees
  // Boxes are listed as upper left, then lower right, with Y upwards, and cover the whole ellipse
  // although the arcs sweep 90 degrees. In the nearly horizontal row the tilt is ignored: half the
  // height is b = 5 to within the tolerance, where the tilted ellipse would reach 5.00025.
  const Case cases[] = {
      {"horizontal", MakeArc(PtSet(1, 2), PtSet(11, 2), 0, 90, 0.5f), {PtSet(-9, 7), PtSet(11, -3)}},
      {"pointing left", MakeArc(PtSet(1, 2), PtSet(-9, 2), 0, 90, 0.5f), {PtSet(-9, 7), PtSet(11, -3)}},
      {"vertical", MakeArc(PtSet(1, 2), PtSet(1, -8), 0, 90, 0.5f), {PtSet(-4, 12), PtSet(6, -8)}},
      {"nearly horizontal counts as horizontal", MakeArc(PtSet(0, 0), PtSet(10, 0.05f), 0, 90, 0.5f),
       {PtSet(Sng(-std::hypot(10.0, 0.05)), 5), PtSet(Sng(std::hypot(10.0, 0.05)), -5)}},
      {"diagonal", MakeArc(PtSet(0, 0), PtSet(Sng(10 / std::sqrt(2.0)), Sng(10 / std::sqrt(2.0))), 0, 90, 0.5f),
       {PtSet(-w45, w45), PtSet(w45, -w45)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CornerRect box = ArcRectCompute(c.arc);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(box[i].X, c.box[i].X, 1e-4);
      EXPECT_NEAR(box[i].Y, c.box[i].Y, 1e-4);
    }
  }
}
