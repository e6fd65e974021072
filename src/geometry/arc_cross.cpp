/*
 * Finds where lines and ellipses cross by turning each arc into a conic and solving in coordinates
 * relative to an ellipse's centre. A crossing procedure shifts its input there, computes in double
 * with results rounded to single, and shifts the answer back to sheet coordinates. The seed point
 * passed in selects which crossing comes back and is overwritten only on success. The arc and
 * segment variants run these solvers from two seeds and merge equal results, while sweep and
 * rectangle tests stay separate. No state is kept between calls.
 */
#include "geometry/arc_cross.h"

#include <cmath>

#include "geometry/coords.h"
#include "geometry/lines.h"

namespace hgn {

namespace {

// The ellipse of an arc as a conic; see the header. Single coefficients.
struct Conic {
  // B, R and S are stored as half of their terms, so the quadratics below have the form e x^2 - 2h
  // x + g and need no factor 4 under the root. A circle of radius 5 about the origin has A = C =
  // 1, K = -25 and the rest 0.
  float A, B, C, R, S, K;

  // Single: the conic's value at (x, y).
  float At(float x, float y) const {
    const double dx = x, dy = y;
    return Sng(A * dx * dx - 2.0 * B * dx * dy + C * dy * dy - 2.0 * R * dx - 2.0 * S * dy + K);
  }
};

// False when the ratio is 0: the flattened ellipse has no conic of this form.
bool ConicOf(const ArcAt& arc, Conic& c) {
  const double k = arc[3].X;
  if (k == 0) return false;
  const double x0 = arc[0].X, y0 = arc[0].Y;
  const float dx = Sng(static_cast<double>(arc[1].X) - arc[0].X);
  const float dy = Sng(static_cast<double>(arc[1].Y) - arc[0].Y);
  const double a = Sng(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  const double psi = -static_cast<double>(VecAngle(dx, dy));
  const double phi = Sng(static_cast<double>(arc[3].Y) * kPi / 180);
  const double kk = k * k;
  // About the centre the form is (x cp - y sp)^2 + (x sn + y cs)^2 / k^2 = a^2 cos^2(phi). With
  // phi = 0, a = 10, k = 0.5 and the axis along X this gives A = 1, C = 4, K = -100, which is 0 at
  // (0, 5).
  const double cp = std::cos(phi + psi), sp = std::sin(phi + psi);
  const double cs = std::cos(psi), sn = std::sin(psi);
  c.A = Sng(cp * cp + sn * sn / kk);
  c.B = Sng(cp * sp - cs * sn / kk);
  c.C = Sng(sp * sp + cs * cs / kk);
  // R and S make the gradient vanish at the centre; for an arc already centred on the origin both
  // are 0.
  c.R = Sng(c.A * x0 - c.B * y0);
  c.S = Sng(c.C * y0 - c.B * x0);
  const double cf = std::cos(phi);
  c.K = Sng(c.A * x0 * x0 - 2.0 * c.B * x0 * y0 + c.C * y0 * y0 - a * a * cf * cf);
  return true;
}

// Angles are in degrees from -180 to 180. A start above the end means the sweep passes through
// 180: from 170 to -170, both 175 and -175 are inside and 0 is not.
bool InSweep(float t, float t1, float t2) {
  if (t1 < t2) return t1 <= t && t <= t2;
  if (t1 == t2) return true;
  return (-180.0f <= t && t <= t2) || (t1 <= t && t <= 180.0f);
}

bool Near(const PointXY& p, const PointXY& q, float tol) {
  return std::fabs(Sng(static_cast<double>(p.X) - q.X)) < tol && std::fabs(Sng(static_cast<double>(p.Y) - q.Y)) < tol;
}

// Appends p unless a listed point lies within 0.01 of it in X and in Y.
void AddUnique(std::array<PointXY, 2>& list, int16_t& count, const PointXY& p) {
  for (int16_t i = 0; i < count; ++i) {
    if (Near(list[i], p, 0.01f)) return;
  }
  // Callers offer at most two points, one for each seed; the size test keeps the write within the
  // array in any case.
  if (count < static_cast<int16_t>(list.size())) list[count++] = p;
}

float CrossDist(const PointXY& p, const PointXY& q) {
  const double dx = static_cast<double>(q.X) - p.X, dy = static_cast<double>(q.Y) - p.Y;
  return Sng(std::sqrt(dx * dx + dy * dy));
}

// Conic work is done about an ellipse's centre: far from the origin the
// constant term of a conic in sheet coordinates (a position squared)
// outgrows single precision, and a crossing would depend on where the
// figures lie, not on their shapes.
PointXY Local(const PointXY& p, const PointXY& o) {
  return PtSet(Sng(static_cast<double>(p.X) - o.X), Sng(static_cast<double>(p.Y) - o.Y));
}
PointXY Sheet(const PointXY& p, const PointXY& o) {
  return PtSet(Sng(static_cast<double>(p.X) + o.X), Sng(static_cast<double>(p.Y) + o.Y));
}
// The arc with its centre and axis end taken relative to o.
ArcAt Centred(const ArcAt& arc, const PointXY& o) {
  // Only the two positions are shifted; the angles and the ratio do not depend on where the arc
  // lies.
  ArcAt c = arc;
  c[0] = Local(arc[0], o);
  c[1] = Local(arc[1], o);
  return c;
}

}  // namespace

bool PtInArcSweep(const ArcAt& arc, const PointXY& p) {
  return InSweep(ArcPtAngle(arc, p), arc[2].X, arc[2].Y);
}

bool SnapPointToArc(const ArcAt& arc, PointXY& q) {
  const float t = ArcPtAngle(arc, q);
  const float t1 = arc[2].X, t2 = arc[2].Y;
  // With a sweep from -180 to -90, InSweep alone rejects an angle of 180, hence the extra test
  // that follows.
  bool inside = InSweep(t, t1, t2);
  // +180 and -180 are one direction.
  if (std::fabs(t) == 180.0f && (std::fabs(t1) == 180.0f || std::fabs(t2) == 180.0f)) inside = true;
  if (!inside) return false;
  // The tolerance is in pixels, so both distances are measured after conversion to window units; q
  // itself receives the unconverted point e.
  PointXY zc = arc[0], zq = q;
  RealToZmn(zc);
  RealToZmn(zq);
  const float d1 = CrossDist(zc, zq);
  // A copy of the arc that starts at q's angle makes ArcEndPt return the ellipse's point on that
  // ray.
  ArcAt ray = arc;
  ray[2].X = t;
  PointXY e;
  ArcEndPt(ray, 1, e);
  PointXY ze = e;
  RealToZmn(ze);
  const float d2 = CrossDist(zc, ze);
  if (std::fabs(Sng(static_cast<double>(d1) - d2)) < Sng(3.0 * Conv().ScreenTpp.Y)) {
    q = e;
    return true;
  }
  return false;
}

bool LinePairCross(const LinePair& p, PointXY& out) {
  const float d1x = Sng(static_cast<double>(p[0][0].X) - p[0][1].X);
  const float d1y = Sng(static_cast<double>(p[0][0].Y) - p[0][1].Y);
  const float d2x = Sng(static_cast<double>(p[1][0].X) - p[1][1].X);
  const float d2y = Sng(static_cast<double>(p[1][0].Y) - p[1][1].Y);
  const float det = Sng(static_cast<double>(d1x) * d2y - static_cast<double>(d1y) * d2x);
  if (std::fabs(det) < 0.01f) return false;
  // The determinant grows with the lengths of the lines, so the directions are compared as well:
  // 1000 long with slopes 0 and 0.005 gives 5000 yet counts as parallel. For a nearly vertical
  // line dx/dy is compared instead, which avoids dividing by a tiny dx.
  if (std::fabs(d1x) < 0.01f || std::fabs(d2x) < 0.01f) {
    if (std::fabs(d1y) > 0.01f && std::fabs(d2y) > 0.01f &&
        std::fabs(Sng(static_cast<double>(d1x) / d1y - static_cast<double>(d2x) / d2y)) < 0.01f) {
      return false;
    }
  } else if (std::fabs(Sng(static_cast<double>(d1y) / d1x - static_cast<double>(d2y) / d2x)) < 0.01f) {
    return false;
  }
  // Cross products of each line's two points. For (0,0)-(10,0) and (5,-5)-(5,5) they are 0 and 50
  // with det 100, which gives (5, 0).
  const float c1 = Sng(static_cast<double>(p[0][0].X) * p[0][1].Y - static_cast<double>(p[0][1].X) * p[0][0].Y);
  const float c2 = Sng(static_cast<double>(p[1][0].X) * p[1][1].Y - static_cast<double>(p[1][0].Y) * p[1][1].X);
  out.X = Sng((static_cast<double>(d2x) * c1 - static_cast<double>(d1x) * c2) / det);
  out.Y = Sng((static_cast<double>(d2y) * c1 - static_cast<double>(d1y) * c2) / det);
  return true;
}

bool LineEllipseCross(const Segment& line, const ArcAt& arc, PointXY& r) {
  const PointXY o = arc[0];
  Conic q;
  if (!ConicOf(Centred(arc, o), q)) return false;
  const PointXY l1 = Local(line[0], o), l2 = Local(line[1], o);
  const PointXY near = Local(r, o);
  // A vertical line has no slope, so x is held and the conic solved for y. With A = 1, C = 4, K =
  // -100 and x = 6: h = 0, g = -64, d = 256, so y is 4 or -4, and the one nearer the seed is kept.
  if (std::fabs(Sng(static_cast<double>(l2.X) - l1.X)) < 0.001f) {
    const double x = l1.X;
    const float h = Sng(q.B * x + q.S);
    const float g = Sng(q.A * x * x - 2.0 * q.R * x + q.K);
    const float d = Sng(static_cast<double>(h) * h - static_cast<double>(q.C) * g);
    if (d < 0 || q.C == 0) return false;
    const double sd = std::sqrt(static_cast<double>(d));
    const float yp = Sng((h + sd) / q.C), ym = Sng((h - sd) / q.C);
    const float y =
        std::fabs(Sng(static_cast<double>(ym) - near.Y)) < std::fabs(Sng(static_cast<double>(yp) - near.Y)) ? ym : yp;
    r = Sheet(PtSet(l1.X, y), o);
    return true;
  }
  const float m = Sng((static_cast<double>(l2.Y) - l1.Y) / (static_cast<double>(l2.X) - l1.X));
  const float c = Sng(l1.Y - static_cast<double>(m) * l1.X);
  const double dm = m, dc = c;
  // Putting y = m x + c into the conic leaves e x^2 - 2h x + g = 0.
  const float e = Sng(q.A - 2.0 * q.B * dm + q.C * dm * dm);
  const float h = Sng(q.B * dc - q.C * dm * dc + q.R + q.S * dm);
  const float g = Sng(dc * (q.C * dc - 2.0 * q.S) + q.K);
  const float d = Sng(static_cast<double>(h) * h - static_cast<double>(g) * e);
  // A tangent line has d = 0 and is accepted, both roots then being the same point.
  if (d < 0 || e == 0) return false;
  const double sd = std::sqrt(static_cast<double>(d));
  const float xp = Sng((h + sd) / e), xm = Sng((h - sd) / e);
  const PointXY pp = PtSet(xp, Sng(dm * xp + dc)), pm = PtSet(xm, Sng(dm * xm + dc));
  r = Sheet(CrossDist(pm, near) < CrossDist(pp, near) ? pm : pp, o);
  return true;
}

bool EllipsesCross(const ArcAt& arc1, const ArcAt& arc2, PointXY& p) {
  // About the first ellipse's centre; the second is taken by the same shift.
  const PointXY o = arc1[0];
  Conic c1, c2;
  if (!ConicOf(Centred(arc1, o), c1) || !ConicOf(Centred(arc2, o), c2)) return false;
  const PointXY local = Local(p, o);
  // Newton's steps; capped, since a step that shrinks in one coordinate only
  // may go on without converging.
  constexpr int kMaxSteps = 50;
  float x = local.X, y = local.Y;
  float prevDx = 0, prevDy = 0;
  for (int step = 0; step < kMaxSteps; ++step) {
    const double dx0 = x, dy0 = y;
    const float f1 = c1.At(x, y), f2 = c2.At(x, y);
    // The partial derivatives of both conics at the current point form the matrix of the Newton
    // step.
    const float f1x = Sng(2.0 * c1.A * dx0 - 2.0 * c1.B * dy0 - 2.0 * c1.R);
    const float f1y = Sng(2.0 * c1.C * dy0 - 2.0 * c1.B * dx0 - 2.0 * c1.S);
    const float f2x = Sng(2.0 * c2.A * dx0 - 2.0 * c2.B * dy0 - 2.0 * c2.R);
    const float f2y = Sng(2.0 * c2.C * dy0 - 2.0 * c2.B * dx0 - 2.0 * c2.S);
    const float det = Sng(static_cast<double>(f1x) * f2y - static_cast<double>(f2x) * f1y);
    if (det == 0 || !std::isfinite(det)) return false;
    // Cramer's rule solves for the step that brings both linearised conics to 0; it is subtracted
    // from the point.
    const float sx = Sng((static_cast<double>(f2y) * f1 - static_cast<double>(f1y) * f2) / det);
    const float sy = Sng((static_cast<double>(f1x) * f2 - static_cast<double>(f2x) * f1) / det);
    const float nx = Sng(dx0 - sx), ny = Sng(dy0 - sy);
    if (!std::isfinite(nx) || !std::isfinite(ny)) return false;
    if (std::fabs(sx) < 0.0001f && std::fabs(sy) < 0.0001f) {
      p = Sheet(PtSet(nx, ny), o);
      return true;
    }
    // Stops only when neither coordinate shrank: after (0.5, 0.1), a step of (0.6, 0.05) goes on
    // and (0.6, 0.2) ends it. The first step is exempt because the previous values still hold 0.
    if (step > 0 && std::fabs(sx) >= std::fabs(prevDx) && std::fabs(sy) >= std::fabs(prevDy)) return false;
    prevDx = sx;
    prevDy = sy;
    x = nx;
    y = ny;
  }
  return false;
}

bool ArcArcCross(const ArcAt& arc1, const ArcAt& arc2, std::array<PointXY, 2>& list, int16_t& count) {
  count = 0;
  if (!RectsOverlap(ArcRectCompute(arc1), ArcRectCompute(arc2))) return false;
  // Each seed runs to one crossing, so at most two are listed; when both seeds reach the same one,
  // AddUnique keeps it once.
  for (int16_t i = 1; i <= 2; ++i) {
    PointXY seed;
    ArcEndPt(arc1, i, seed);
    if (EllipsesCross(arc1, arc2, seed)) AddUnique(list, count, seed);
  }
  return count > 0;
}

bool SegArcCross(const Segment& seg, const ArcAt& arc, std::array<PointXY, 2>& list, int16_t& count) {
  count = 0;
  // Each end finds the crossing nearest to it. On a circle of radius 5 about the origin,
  // (-10,0)-(10,0) gives two, but (3,0)-(10,0) gives (5, 0) from both ends and a count of 1.
  for (const PointXY& end : seg) {
    PointXY r = end;
    if (LineEllipseCross(seg, arc, r)) AddUnique(list, count, r);
  }
  return count > 0;
}

namespace {
// Of the two crossings of a level or upright line through a point of the
// ellipse, the one that is not that point: the farther from it. Where the
// line meets the ellipse at a shallow angle the point's own root can lie
// hundredths of a millimetre off it (the point carries its single-precision
// rounding, multiplied by the slope), so nearness alone does not tell it.
float OtherRoot(float own, float r1, float r2) {
  return std::fabs(static_cast<double>(own) - r1) >= std::fabs(static_cast<double>(own) - r2) ? r1 : r2;
}
}  // namespace

bool EllipseAxisLineCross(const Segment& line, const ArcAt& arc, const PointXY& p) {
  // Worked about the ellipse's centre.
  const PointXY o = arc[0];
  const ArcAt centred = Centred(arc, o);
  Conic q;
  if (!ConicOf(centred, q)) return false;
  const PointXY l1 = Local(line[0], o), l2 = Local(line[1], o);
  PointXY cross;
  if (std::fabs(Sng(static_cast<double>(l2.X) - l1.X)) < 0.01f) {
    const double x = l1.X;
    const float h = Sng(q.B * x + q.S);
    const float g = Sng(q.A * x * x - 2.0 * q.R * x + q.K);
    const float d = Sng(static_cast<double>(h) * h - static_cast<double>(q.C) * g);
    if (d < 0 || q.C == 0) return false;
    const double sd = std::sqrt(static_cast<double>(d));
    cross = PtSet(l2.X, OtherRoot(l1.Y, Sng((h + sd) / q.C), Sng((h - sd) / q.C)));
  } else {
    // Level line: y is held and the conic solved for x. With A = 1, C = 4, K = -100 and a first
    // point (6, 4), the roots are 6 and -6, and OtherRoot returns -6.
    const double y = l1.Y;
    const float h = Sng(q.B * y + q.R);
    const float g = Sng(q.C * y * y - 2.0 * q.S * y + q.K);
    const float d = Sng(static_cast<double>(h) * h - static_cast<double>(g) * q.A);
    if (d < 0 || q.A == 0) return false;
    const double sd = std::sqrt(static_cast<double>(d));
    cross = PtSet(OtherRoot(l1.X, Sng((h + sd) / q.A), Sng((h - sd) / q.A)), l2.Y);
  }
  // The crossing is relative to the centre, so the sweep test must take the centred arc, and p is
  // shifted before the comparison below.
  if (!PtInArcSweep(centred, cross)) return true;
  return Near(cross, Local(p, o), 0.01f);
}

bool RectsOverlap(const CornerRect& r1, const CornerRect& r2) {
  auto anyInside = [](const CornerRect& box, const CornerRect& other) {
    const float x1 = other[0].X, y1 = other[0].Y, x2 = other[1].X, y2 = other[1].Y;
    // The centre is needed for equal rectangles, whose corners all lie on each other's edges and
    // fail the strict test.
    const PointXY pts[5] = {PtSet(x1, y1), PtSet(x1, y2), PtSet(x2, y2), PtSet(x2, y1),
                            PtSet(Sng((static_cast<double>(x1) + x2) / 2), Sng((static_cast<double>(y1) + y2) / 2))};
    for (const PointXY& p : pts) {
      if (PtInRectStrict(box, p)) return true;
    }
    return false;
  };
  // Both directions are needed: with 1 to 2 inside 0 to 10 on each axis, only the inner
  // rectangle's points lie in the other.
  return anyInside(r1, r2) || anyInside(r2, r1);
}

bool PtInRectStrict(const CornerRect& r, const PointXY& p) {
  const double x1 = r[0].X, y1 = r[0].Y, x2 = r[1].X, y2 = r[1].Y;
  // Each product is positive only between the two values, whichever corner comes first: for 0, 10
  // and p = 4 it is 24, for p = 12 it is -24, and on an edge it is 0.
  return (p.X - x2) * (x1 - p.X) > 0 && (p.Y - y2) * (y1 - p.Y) > 0;
}

bool SamePoint3D(const PointXYZ& p, const PointXYZ& q, float tol) {
  // The comparison is strict, so a tolerance of 0 matches nothing, not even identical points.
  return std::fabs(Sng(static_cast<double>(p.X) - q.X)) < tol && std::fabs(Sng(static_cast<double>(p.Y) - q.Y)) < tol &&
         std::fabs(Sng(static_cast<double>(p.Z) - q.Z)) < tol;
}

bool PtAtSegEnd(const Segment& s, const PointXY& q) {
  // Computed at each call, since the length follows the current conversion state.
  const float h = Sng(TwipRealLength() / 2.0);
  return Near(s[0], q, h) || Near(s[1], q, h);
}

}  // namespace hgn
