/*
 * Measures and edits ellipses held as a centre, the end of the first semi-axis, a pair of angles
 * and a ratio. A point is worked out in the ellipse's own frame, with the centre at the origin and
 * the first axis along X, and PtRotate then carries it to its place. Sums run in double, and Sng
 * rounds the results to single. Enlarging along a direction is split in two: ArcTangentBoxPts
 * finds two touching points and a corner, and ArcAxesFromTangentBox turns such points back into an
 * axis end and a ratio.
 */
#include "geometry/arcs.h"

#include <cmath>
#include <utility>

#include "geometry/coords.h"
#include "geometry/lines.h"

namespace hgn {

namespace {

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Single: the distance between two points, as the stored lengths are.
float Dist(const PointXY& p, const PointXY& q) {
  const double dx = static_cast<double>(q.X) - p.X, dy = static_cast<double>(q.Y) - p.Y;
  return Sng(std::sqrt(dx * dx + dy * dy));
}

float DegToRad(float deg) { return Sng(static_cast<double>(deg) * kPi / 180); }
float RadToDeg(double rad) { return Sng(rad * 180 / kPi); }

// The first semi-axis of an arc: its length a and its direction theta.
struct Axis {
  float dx, dy, a, theta;
};

Axis FirstAxis(const ArcAt& arc) {
  Axis x;
  x.dx = Sng(static_cast<double>(arc[1].X) - arc[0].X);
  x.dy = Sng(static_cast<double>(arc[1].Y) - arc[0].Y);
  x.a = Sng(std::sqrt(static_cast<double>(x.dx) * x.dx + static_cast<double>(x.dy) * x.dy));
  x.theta = VecAngle(x.dx, x.dy);
  return x;
}

// The rectangle parallel to the ellipse's own axes: the two axis ends and
// the corner C + Rot(theta)(a, b).
void AxisBox(const ArcAt& arc, const Axis& ax, std::array<PointXY, 2>& q, PointXY& r) {
  // Only the copy's angles change: 0 and 90 degrees make ArcEndPt answer the ends of the two
  // semi-axes.
  ArcAt l = arc;
  l[2] = PtSet(0, 90);
  ArcEndPt(l, 1, q[0]);
  ArcEndPt(l, 2, q[1]);
  PtRotate(arc[0], PtSet(ax.a, Sng(static_cast<double>(arc[3].X) * ax.a)), ax.theta, r);
}

}  // namespace

void EllipsePt(float a, float k, float t, PointXY& out) {
  const double c = std::cos(static_cast<double>(t)), s = std::sin(static_cast<double>(t));
  const double kk = static_cast<double>(k) * k;
  // The radius at t is a * k / den. For a = 10 and k = 0.5, t = 0 gives den 0.5 and radius 10,
  // while t = pi/2 gives den 1 and radius 5.
  const double den = std::sqrt(kk * c * c + s * s);
  if (den == 0) {
    // A zero ratio on the first axis (0 / 0): the flattened ellipse is the
    // first axis itself, so its end, as the ratio tends to 0.
    out = PtSet(c > 0 ? a : -a, 0);
    return;
  }
  const double r = static_cast<double>(a) * k / den;
  out.X = Sng(r * c);
  out.Y = Sng(r * s);
}

void ArcEndPt(const ArcAt& arc, int16_t which, PointXY& out) {
  const Axis ax = FirstAxis(arc);
  const float deg = which == 1 ? arc[2].X : arc[2].Y;
  PointXY e;
  EllipsePt(ax.a, arc[3].X, DegToRad(deg), e);
  // PtRotate's out must not alias its base, here arc[0]; the local keeps that rule even when the
  // caller passes an element of arc as out.
  PointXY res;
  PtRotate(arc[0], e, ax.theta, res);
  out = res;
}

void EllipseTangentStep(const PointXY& p, float s, float k, bool cw, PointXY& out) {
  const double x = p.X, y = p.Y;
  const double kk = static_cast<double>(k) * k;
  // (k^2 x, y) points along the ellipse's normal at p, so (y, -k^2 x) / n is the clockwise unit
  // tangent. At (10, 0) with k = 0.5, n is 2.5 and a clockwise step of 1 leads to (10, -1).
  const double n = std::sqrt(kk * kk * x * x + y * y);
  if (n == 0) {
    out = p;
    return;
  }
  const double ds = s;
  if (cw) {
    out = PtSet(Sng(x + ds * y / n), Sng(y - ds * kk * x / n));
  } else {
    out = PtSet(Sng(x - ds * y / n), Sng(y + ds * kk * x / n));
  }
}

void EllipseOffsetAngle(float a, float k, float& angle, float s, bool cw, PointXY& pt) {
  // The tangent step ends off the ellipse, so only the change of direction it causes is used. pt
  // is then computed afresh from the new angle, which keeps it on the curve however many steps are
  // chained.
  const float g = VecAngle(pt.X, pt.Y);
  PointXY q;
  EllipseTangentStep(pt, s, k, cw, q);
  angle = Sng(static_cast<double>(angle) + AngleDiff(VecAngle(q.X, q.Y), g));
  EllipsePt(a, k, angle, pt);
}

void EllipseNormalPt(const PointXY& p, float d, float k, PointXY& out) {
  if (k == 0) {
    out = p;
    return;
  }
  // d0 is the direction of the inward normal, hence the subtraction below: p = (10, 0) with d = 2
  // has d0 along -X and moves out to (12, 0).
  const float d0 = VecAngle(-p.X, Sng(-static_cast<double>(p.Y) / (static_cast<double>(k) * k)));
  const PointXY in = p;
  out.X = Sng(in.X - static_cast<double>(d) * std::cos(static_cast<double>(d0)));
  out.Y = Sng(in.Y - static_cast<double>(d) * std::sin(static_cast<double>(d0)));
}

float ArcPtAngle(const ArcAt& arc, const PointXY& p) {
  const Segment axis{arc[0], arc[1]};
  PointXY q = p;
  if (arc[3].Y != 0) {
    // A skewed ellipse: p by its signed distances from the two axes.
    ArcAt c = arc;
    // ArcEndPt with which = 1 reads this angle, so q2 becomes the end of the second semi-axis and
    // gives the line from which x is measured.
    c[2].X = 90;
    PointXY q2;
    ArcEndPt(c, 1, q2);
    const float y = -PtLineDist(axis, p);
    const float x = PtLineDist(Segment{arc[0], q2}, p);
    const Axis ax = FirstAxis(arc);
    PtRotate(arc[0], PtSet(x, y), ax.theta, q);
  }
  return -SegPtAngle(axis, q);
}

void ArcAngleSet(ArcAt& arc, int16_t which, const PointXY& p) {
  const float t = ArcPtAngle(arc, p);
  if (which == 1) {
    // A start angle never holds +180.
    if (t == 180.0f) {
      arc[2].X = -180.0f;
      return;
    }
    arc[2].X = t;
    // The end angle is copied exactly, because equal angles are what marks a whole ellipse: with
    // the end at 90, a start of 89.4 becomes 90.
    if (std::fabs(Sng(static_cast<double>(t) - arc[2].Y)) < 1.0f) arc[2].X = arc[2].Y;
  } else {
    arc[2].Y = t;
    if (std::fabs(Sng(static_cast<double>(t) - arc[2].X)) < 1.0f) arc[2].Y = arc[2].X;
  }
}

void ArcReshape(ArcAt& arc, const PointXY& p) {
  const PointXY c = arc[0], ae = arc[1];
  PointXY f = p;
  PtLineFoot(Segment{c, ae}, f);
  if (f.X == c.X && f.Y == c.Y) return;
  const float a = Dist(c, ae);
  const float s = Dist(f, ae);
  const float k = arc[3].X;
  // Stays at the upper limit unless the foot lies on the centre's side of At(2), where the
  // division by s below has a meaning.
  float kn = 10.0f;
  if (s > 0 && Sign(static_cast<double>(ae.X) - c.X) == Sign(static_cast<double>(ae.X) - f.X) &&
      Sign(static_cast<double>(ae.Y) - c.Y) == Sign(static_cast<double>(ae.Y) - f.Y)) {
    // b = a * k must survive, so a new semi-axis of length s needs the ratio b / s. With a = 10, k
    // = 0.5 and s = 6 this is 5 / 6.
    kn = Sng(static_cast<double>(a) * k / s);
    if (kn > 10.0f) kn = 10.0f;
    if (kn < 0.1f) kn = 0.1f;
  }
  // The foot differs from the centre, so the axis is longer than 0.001: a > 0.
  const float an = Sng(static_cast<double>(a) * k / kn);
  // The axis length is taken back from the clamped ratio, and m is the share of the old axis by
  // which the centre moves towards At(2). In the example above an = 6 and m = 0.4; a foot beyond
  // At(2) gives kn = 10, an = 0.5 and m = 0.95.
  const double m = (static_cast<double>(a) - an) / a;
  arc[0].X = Sng(c.X + m * (static_cast<double>(ae.X) - c.X));
  arc[0].Y = Sng(c.Y + m * (static_cast<double>(ae.Y) - c.Y));
  arc[3].X = kn;
}

void SegEndToFoot(int16_t vertex, std::array<PointXY, 2>& pts, const PointXY& p) {
  // The moving end is the other end of the two, never beyond them.
  const int m = vertex == 1 ? 0 : 1;
  const int c = 1 - m;
  PointXY f = p;
  PtLineFoot(Segment{pts[0], pts[1]}, f);
  const PointXY fixed = pts[m], moving = pts[c];
  // A foot exactly on the fixed end has sign 0 and is refused too, unless the moving end shares
  // that coordinate. For a segment parallel to an axis both signs across it are 0 and agree.
  if (Sign(static_cast<double>(moving.X) - fixed.X) != Sign(static_cast<double>(f.X) - fixed.X)) return;
  if (Sign(static_cast<double>(moving.Y) - fixed.Y) != Sign(static_cast<double>(f.Y) - fixed.Y)) return;
  const float len = Dist(fixed, moving);
  if (len == 0) return;
  // With the fixed end at (0, 0), the moving end at (10, 0) and the foot at (4, 0), g is 0.4 and
  // the moving end goes to (4, 0).
  const double g = static_cast<double>(Dist(fixed, f)) / len;
  pts[c].X = Sng(fixed.X + (static_cast<double>(moving.X) - fixed.X) * g);
  pts[c].Y = Sng(fixed.Y + (static_cast<double>(moving.Y) - fixed.Y) * g);
}

void ArcTangentBoxPts(float dir, const ArcAt& arc, std::array<PointXY, 2>& q, PointXY& r) {
  const Axis ax = FirstAxis(arc);
  const float k = arc[3].X;
  const float d = VecNormalAngle(ax.dx, ax.dy);
  // A direction and its opposite give the same rectangle.
  if (Sign(dir) != Sign(d)) {
    dir = Sng(static_cast<double>(dir) + kPi);
    if (dir > kPi) dir = Sng(static_cast<double>(dir) - kTwoPi);
  }
  const float phi = Sng(static_cast<double>(dir) - d);
  // At these angles the rectangle's sides run along the ellipse's own axes, and the tangents used
  // below would be zero or unbounded.
  if (ax.a == 0 || k == 0 || phi == 0 || std::fabs(phi) == kHalfPi || std::fabs(phi) == kPi) {
    AxisBox(arc, ax, q, r);
    return;
  }
  const double kk = static_cast<double>(k) * k;
  const double tan1 = std::tan(static_cast<double>(phi));
  const double tan2 = std::tan(static_cast<double>(phi) - kHalfPi);
  if (tan1 == 0 || tan2 == 0) {
    AxisBox(arc, ax, q, r);
    return;
  }
  // The tangent at polar angle psi has the slope -k^2 / tan(psi) in the own frame; solved for psi
  // this gives the two touching points, one for each side direction. atan keeps both within 90
  // degrees of the first axis end. For k = 0.5 and phi = pi/4 they are about -14.04 and 14.04
  // degrees.
  float psi1 = RadToDeg(std::atan(-kk / tan1));
  float psi2 = RadToDeg(std::atan(-kk / tan2));
  if (psi1 > psi2) std::swap(psi1, psi2);
  ArcAt l = arc;
  l[2] = PtSet(psi1, psi2);
  std::array<PointXY, 2> t;
  ArcEndPt(l, 1, t[0]);
  ArcEndPt(l, 2, t[1]);
  const double d1 = Dist(arc[0], t[0]), d2 = Dist(arc[0], t[1]);
  const double l1 = DegToRad(psi1), l2 = DegToRad(psi2);
  const double aa = static_cast<double>(ax.a) * ax.a;
  PointXY corner;
  if (std::fabs(psi1) != std::fabs(psi2)) {
    // The crossing of the tangents at the two touching points.
    const double den1 = d1 * d2 * std::sin(l1 - l2);
    const double den2 = d1 * std::sin(l1);
    if (den1 == 0 || den2 == 0) {
      AxisBox(arc, ax, q, r);
      return;
    }
    // A tangent at (x0, y0) is x * x0 + y * y0 / k^2 = a^2. Eliminating y between the two tangents
    // gives x, and the first equation then gives y, both in the own frame.
    const float x = Sng((d1 * std::sin(l1) - d2 * std::sin(l2)) * aa / den1);
    const float y = Sng((aa - d1 * std::cos(l1) * x) * kk / den2);
    PtRotate(arc[0], PtSet(x, y), ax.theta, corner);
  } else {
    // dir at 45 degrees to the axes: the corner lies on the first axis.
    const double g = Sng(d2 * (std::sin(l2) + std::cos(l2)) / ax.a);
    corner = PtSet(Sng(arc[0].X + g * ax.dx), Sng(arc[0].Y + g * ax.dy));
  }
  q = t;
  r = corner;
}

void ArcAxesFromTangentBox(ArcAt& arc, const std::array<PointXY, 2>& q, const PointXY& r) {
  const PointXY c = arc[0];
  const float l1 = Dist(c, q[0]);
  if (l1 == 0) return;
  const float e = std::fabs(LinesAngle(LinePair{{{c, q[0]}, {c, q[1]}}}));
  const float f = VecAngle(Sng(static_cast<double>(q[0].X) - c.X), Sng(static_cast<double>(q[0].Y) - c.Y));
  const float del1 = std::fabs(LinesAngle(LinePair{{{c, q[0]}, {q[0], r}}}));
  const float del2 = std::fabs(LinesAngle(LinePair{{{c, q[1]}, {q[1], r}}}));
  // Used where the general construction has no answer: q[0] becomes the first axis end and the
  // ratio is the quotient of the two distances from the centre. The l1 == 0 test above protects
  // this division.
  auto axisCase = [&] {
    arc[1] = q[0];
    arc[3].X = Sng(static_cast<double>(Dist(c, q[1])) / l1);
  };
  const double cos1 = std::cos(static_cast<double>(del1));
  if (del1 == 0 || del1 == kHalfPi || cos1 == 0) {
    axisCase();
    return;
  }
  const float rho = Sng(std::cos(static_cast<double>(del2)) / cos1);
  const float v = Sng(static_cast<double>(kHalfPi) - del1);
  const float w = Sng(2.0 * e + kHalfPi - del2);
  const double num = static_cast<double>(rho) * std::sin(static_cast<double>(v)) - std::sin(static_cast<double>(w));
  const double den = static_cast<double>(rho) * std::cos(static_cast<double>(v)) + std::cos(static_cast<double>(w));
  float beta;
  if (den != 0) {
    beta = Sng(std::atan(num / den) / 2);
  } else {
    // atan of an infinite quotient; 0 / 0 leaves no angle (no ratio below).
    beta = num > 0 ? Sng(kHalfPi / 2.0) : (num < 0 ? Sng(-kHalfPi / 2.0) : 0.0f);
  }
  // The half angle fixes the axes only up to a quarter turn. Shifting a positive value puts b1 in
  // 0 to pi/2, so the first axis is sought counter-clockwise from q[0]: 0.2 becomes about -1.37
  // and b1 = 1.37.
  if (beta > 0) beta = Sng(static_cast<double>(beta) - kHalfPi);
  const float b1 = -beta;
  const float b2 = Sng(static_cast<double>(e) - b1);
  // For perpendicular tangents the tangents of the two polar angles multiply to -k^4, hence the
  // fourth root. Touching points 14.04 degrees either side of the axis give 0.25 * 0.25 = 0.0625
  // and k = 0.5.
  const float kn =
      Sng(std::pow(std::fabs(std::tan(static_cast<double>(b1)) * std::tan(static_cast<double>(b2))), 0.25));
  if (kn == 0) {
    axisCase();
    return;
  }
  const double sb = std::sin(static_cast<double>(b1)), cb = std::cos(static_cast<double>(b1));
  // This is the radius formula of EllipsePt solved for a, with radius l1 at polar angle b1.
  const float an = Sng(l1 * std::sqrt(cb * cb + sb * sb / (static_cast<double>(kn) * kn)));
  const double g = static_cast<double>(f) + b1;
  arc[1].X = Sng(c.X + static_cast<double>(an) * std::cos(g));
  arc[1].Y = Sng(c.Y + static_cast<double>(an) * std::sin(g));
  arc[3].X = kn;
}

CornerRect ArcRectCompute(const ArcAt& arc) {
  const Axis ax = FirstAxis(arc);
  const float b = Sng(static_cast<double>(ax.a) * arc[3].X);
  float w, h;
  // Within 0.01 radian of a multiple of pi/2 the ellipse counts as aligned, and the semi-axes
  // serve directly as half sizes; an odd number of quarter turns swaps them.
  const double quarters = std::round(static_cast<double>(ax.theta) / kHalfPi);
  if (std::fabs(static_cast<double>(ax.theta) - quarters * kHalfPi) < 0.01) {
    const bool vertical = std::fmod(quarters, 2.0) != 0;
    w = vertical ? b : ax.a;
    h = vertical ? ax.a : b;
  } else {
    const double cs = std::cos(static_cast<double>(ax.theta)), sn = std::sin(static_cast<double>(ax.theta));
    const double aa = static_cast<double>(ax.a) * ax.a, bb = static_cast<double>(b) * b;
    // The greatest reach of a turned ellipse along X, and below along Y: a = 10, b = 5 at 45
    // degrees gives about 7.9 for both.
    w = Sng(std::sqrt(aa * cs * cs + bb * sn * sn));
    h = Sng(std::sqrt(aa * sn * sn + bb * cs * cs));
  }
  return CornerRect{PtSet(Sng(static_cast<double>(arc[0].X) - w), Sng(static_cast<double>(arc[0].Y) + h)),
                    PtSet(Sng(static_cast<double>(arc[0].X) + w), Sng(static_cast<double>(arc[0].Y) - h))};
}

}  // namespace hgn
