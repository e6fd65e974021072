/*
 * Computes directions, turns, distances, perpendicular feet and crossings for lines given by two
 * points each. The angle routines build on each other: VecAngle gives a direction, AngleDiff wraps
 * the difference of two, and LinesAngle snaps that turn so that LinesParallel can test it by exact
 * equality. Both crossing routines ask that test first, then pick one of three formulas by which
 * components vanish. Differences are taken in double and rounded to Single through Sng, so
 * tolerances act on the stored values. No state is kept between calls.
 */
#include "geometry/lines.h"

#include <algorithm>
#include <cmath>

#include "geometry/coords.h"

namespace hgn {

namespace {
// Zero has sign 0, not 1; BearingToRad multiplies by this, so a zero remainder stays zero there.
int AngleSign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

// The vertical test comes first and keeps dx out of the division when it is near zero. atan covers
// only the right half-plane, so a negative dx adds half a turn and a negative dy with positive dx
// adds a full one: (-1, -1) gives about 0.785 + 3.142 = 3.927.
float VecAngle(float dx, float dy) {
  if (std::fabs(dx) < 0.00001f) return dy < 0 ? kThreeHalfPi : kHalfPi;
  if (std::fabs(dy) < 0.00001f) return dx < 0 ? kPi : 0.0f;
  const double t = std::atan(static_cast<double>(dy) / dx);
  if (dx < 0) return Sng(t + kPi);
  if (dy < 0) return Sng(t + kTwoPi);
  return Sng(t);
}

float VecNormalAngle(float dx, float dy) {
  const float c = VecAngle(dx, dy);
  // From three quarters of a turn upwards, a full turn more is taken off to stay below pi: 3pi/2
  // becomes -pi.
  if (c < kThreeHalfPi) return Sng(static_cast<double>(c) - kHalfPi);
  return Sng(static_cast<double>(c) - kFiveHalfPi);
}

float AngleDiff(float a, float b) {
  if (a == b) return 0.0f;
  float e = Sng(static_cast<double>(b) - a);
  // One correction is enough for two directions from VecAngle, whose difference is less than a
  // full turn: from 6.0 to 0.5 is -5.5, which becomes about 0.783.
  if (e < -kPi) e = Sng(static_cast<double>(e) + kTwoPi);
  if (e > kPi) e = Sng(static_cast<double>(e) - kTwoPi);
  return e;
}

float LinesAngle(const LinePair& p) {
  const float a1 = VecAngle(Sng(static_cast<double>(p[0][1].X) - p[0][0].X),
                            Sng(static_cast<double>(p[0][1].Y) - p[0][0].Y));
  const float a2 = VecAngle(Sng(static_cast<double>(p[1][1].X) - p[1][0].X),
                            Sng(static_cast<double>(p[1][1].Y) - p[1][0].Y));
  float b = AngleDiff(a1, a2);
  if (std::fabs(b) < 0.001f) b = 0.0f;
  if (std::fabs(std::fabs(b) - kHalfPi) < 0.001f) b = b < 0 ? -kHalfPi : kHalfPi;
  // Snapped to +pi whatever the sign before: the result never lies near -pi.
  if (std::fabs(std::fabs(b) - kPi) < 0.001f) b = kPi;
  return b;
}

// Exact comparison works because LinesAngle has already snapped near values; an unsnapped
// difference would miss almost parallel lines.
bool LinesParallel(float linesAngle) { return linesAngle == 0.0f || std::fabs(linesAngle) == kPi; }

float SegPtAngle(const Segment& s, const PointXY& p) {
  // Both lines start at s[0], so LinesAngle measures the turn at that point; the minus makes
  // clockwise positive. For (0,0) to (10,0) and p (5,5) the result is -45.
  const LinePair pair{{s, Segment{s[0], p}}};
  return Sng(-static_cast<double>(LinesAngle(pair)) * 180 / kPi);
}

float SegmentAngleRad(const Segment& s, const PointXY& p) {
  // ZmnToReal converts in place, so it works on a copy. The minus below cancels the one in
  // SegPtAngle.
  PointXY q = p;
  ZmnToReal(q);
  return Sng(-static_cast<double>(SegPtAngle(s, q)) * kPi / 180);
}

float BearingToRad(float bearing) {
  const double b = bearing;
  const double ab = std::fabs(b);
  double bp;
  // Multiples of 180 need their own branch: in the other one 180 would leave remainder 0 with sign
  // 0 and end up as 0. Here 180 stays 180 and 540 becomes 180.
  if (std::fmod(ab, 180.0) == 0.0) {
    bp = b - AngleSign(b) * 360.0 * std::floor(ab / 360.0);
  } else {
    const double k = std::floor(ab / 180.0);
    bp = b - AngleSign(b) * 180.0 * k;
    // An odd count of half turns moves the remainder to the opposite side: 270 leaves 90, which
    // becomes -90 and so gives 0 radians.
    if (std::fmod(k, 2.0) != 0.0) bp = (std::fabs(bp) - 180.0) * AngleSign(bp);
  }
  if (bp >= -90.0) return Sng((bp + 90.0) * kPi / 180.0);
  return Sng((bp + 450.0) * kPi / 180.0);
}

float ArcSweep(const PointXY& angles, bool inRadians) {
  const double full = inRadians ? static_cast<double>(kTwoPi) : 360.0;
  const double s = angles.X, e = angles.Y;
  // The sweep passes through zero: from 350 to 10 degrees it is 360 - 340 = 20. Equal angles fall
  // through to a full turn, not an empty arc.
  if (s > e) return Sng(full - std::fabs(s - e));
  if (s < e) return Sng(std::fabs(e - s));
  return Sng(full);
}

float PtLineDist(const Segment& s, const PointXY& p) {
  const float dx = Sng(static_cast<double>(s[1].X) - s[0].X);
  const float dy = Sng(static_cast<double>(s[1].Y) - s[0].Y);
  float e;
  // Level and vertical segments use a plain coordinate difference, negated when the segment runs
  // backwards so that the sign keeps its meaning.
  if (std::fabs(dy) < 0.001f) {
    e = Sng(static_cast<double>(s[0].Y) - p.Y);
    if (s[0].X > s[1].X) e = -e;
  } else if (std::fabs(dx) < 0.001f) {
    e = Sng(static_cast<double>(p.X) - s[0].X);
    if (s[0].Y > s[1].Y) e = -e;
  } else {
    const double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // Single: the two unit components are stored before use.
    const float ux = Sng(-dx / len);
    const float uy = Sng(dy / len);
    // Projects the offset from s[0] on the right-hand normal: for (0,0) to (3,4) and p (5,0) the
    // distance is 0.8 * 5 = 4.
    e = Sng(static_cast<double>(ux) * p.Y + static_cast<double>(uy) * p.X - static_cast<double>(uy) * s[0].X -
            static_cast<double>(ux) * s[0].Y);
  }
  return std::fabs(e) < 0.001f ? 0.0f : e;
}

void PtLineFoot(const Segment& s, PointXY& p) {
  const float dx = Sng(static_cast<double>(s[1].X) - s[0].X);
  const float dy = Sng(static_cast<double>(s[1].Y) - s[0].Y);
  if (std::fabs(dx) < 0.001f && std::fabs(dy) < 0.001f) {
    p = s[0];
    return;
  }
  // The fraction along s is not held to 0..1, so the foot may lie beyond an end: (0,0) to (10,0)
  // with p (12,5) gives 1.2 and foot (12,0).
  const float t = Sng((static_cast<double>(dy) * (static_cast<double>(p.Y) - s[0].Y) +
                       static_cast<double>(dx) * (static_cast<double>(p.X) - s[0].X)) /
                      (static_cast<double>(dy) * dy + static_cast<double>(dx) * dx));
  p.X = Sng(s[0].X + static_cast<double>(dx) * t);
  p.Y = Sng(s[0].Y + static_cast<double>(dy) * t);
}

float TriangleHeight(const std::array<PointXY, 3>& t, int16_t& side, PointXY& foot, float& length,
                     bool longest) {
  auto len = [](const PointXY& a, const PointXY& b) {
    const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
    return Sng(std::sqrt(dx * dx + dy * dy));
  };
  if (longest) {
    const float l[3] = {len(t[0], t[1]), len(t[1], t[2]), len(t[2], t[0])};
    side = 1;
    for (int i = 1; i < 3; ++i) {
      // Strictly greater, so the earlier side wins a tie.
      if (l[i] > l[side - 1]) side = static_cast<int16_t>(i + 1);
    }
    length = l[side - 1];
  } else {
    length = 0.0f;
  }
  if (side < 1 || side > 3) return 0.0f;
  const int b = side - 1;
  // Indices wrap around the triangle: side 3 runs from t[2] to t[0] with t[1] as the apex.
  const Segment base{t[b], t[(b + 1) % 3]};
  const PointXY apex = t[(b + 2) % 3];
  const float e = PtLineDist(base, apex);
  foot = apex;
  PtLineFoot(base, foot);
  return std::fabs(e);
}

namespace {

struct CrossTerms {
  double dx1, dy1, dx2, dy2, R;
};

CrossTerms Terms(const LinePair& p) {
  CrossTerms c;
  c.dx1 = Sng(static_cast<double>(p[0][1].X) - p[0][0].X);
  c.dy1 = Sng(static_cast<double>(p[0][1].Y) - p[0][0].Y);
  c.dx2 = Sng(static_cast<double>(p[1][1].X) - p[1][0].X);
  c.dy2 = Sng(static_cast<double>(p[1][1].Y) - p[1][0].Y);
  c.R = c.dy1 * c.dx2 - c.dx1 * c.dy2;
  return c;
}

// The three crossing formulas. Returns false when the chosen one would
// divide by zero.
bool CrossFormula(int which, const LinePair& p, const CrossTerms& c, PointXY& out) {
  const double x11 = p[0][0].X, y11 = p[0][0].Y, x21 = p[1][0].X, y21 = p[1][0].Y;
  switch (which) {
    case 1:
      if (c.dy2 == 0 || c.dx1 == 0) return false;
      out.X = Sng(x21 - c.dx2 * (y21 - y11) / c.dy2);
      out.Y = Sng(c.dy1 * (x21 - x11) / c.dx1 + y11);
      return true;
    case 2:
      if (c.dy1 == 0 || c.dx2 == 0) return false;
      out.X = Sng(c.dx1 * (y21 - y11) / c.dy1 + x11);
      out.Y = Sng(y21 - c.dy2 * (x21 - x11) / c.dx2);
      return true;
    default:
      if (c.R == 0) return false;
      out.X = Sng((c.dx2 * c.dx1 * (y21 - y11) - c.dy2 * c.dx1 * x21 + c.dy1 * c.dx2 * x11) / c.R);
      out.Y = Sng(-(c.dy2 * c.dx1 * y11 + c.dy2 * c.dy1 * (x21 - x11) - c.dy1 * c.dx2 * y21) / c.R);
      return true;
  }
}

}  // namespace

void SegsCross(const LinePair& p, PointXY& cross, int16_t& turn, std::array<bool, 2>& within) {
  const CrossTerms c = Terms(p);
  turn = 0;
  auto tiny = [](double v) { return std::fabs(v) < 0.001f; };
  if ((tiny(c.dx2) && tiny(c.dy2)) || (tiny(c.dx1) && tiny(c.dy1))) {
    within = {false, false};
    return;
  }
  within = {true, true};
  const float a = LinesAngle(p);
  if (LinesParallel(a)) {
    cross.X = Sng((static_cast<double>(p[0][1].X) + p[1][0].X) / 2);
    cross.Y = Sng((static_cast<double>(p[0][1].Y) + p[1][0].Y) / 2);
    within = {false, false};
  } else {
    const int which = (tiny(c.dx2) || tiny(c.dy1)) ? 1 : ((tiny(c.dx1) || tiny(c.dy2)) ? 2 : 3);
    PointXY x;
    if (!CrossFormula(which, p, c, x)) {
      within = {false, false};
      return;
    }
    cross = x;
    for (int k = 0; k < 2; ++k) {
      // The product is positive when both ends lie on the same side of the crossing: ends 0 and 10
      // with crossing 12 give (-12) * (-2) = 24, outside. At an end it is 0, which counts as
      // within.
      const double ax = (static_cast<double>(p[k][0].X) - cross.X) * (static_cast<double>(p[k][1].X) - cross.X);
      const double ay = (static_cast<double>(p[k][0].Y) - cross.Y) * (static_cast<double>(p[k][1].Y) - cross.Y);
      if (ax > 0 || ay > 0) within[k] = false;
    }
  }
  if (c.R > 0) turn = 1;
  else if (c.R < 0) turn = 2;
}

bool LinesCross(const LinePair& p, PointXY& cross, int16_t mode) {
  const CrossTerms c = Terms(p);
  const float a = LinesAngle(p);
  if (LinesParallel(a)) {
    if (mode == 1) cross = p[1][0];
    else if (mode == 2) cross = p[1][1];
    else if (mode == 3) cross = a == 0.0f ? p[1][0] : p[1][1];
    return true;
  }
  // Tests for exact zero, where SegsCross treats anything below 0.001 as zero, so slightly tilted
  // lines take the general formula here.
  const int which = (c.dx2 == 0 || c.dy1 == 0) ? 1 : ((c.dx1 == 0 || c.dy2 == 0) ? 2 : 3);
  PointXY x;
  if (!CrossFormula(which, p, c, x)) return false;
  cross = x;
  return true;
}

void SortUniqueSng(std::vector<float>& a) {
  std::vector<float> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  std::vector<float> out;
  for (float v : sorted) {
    if (out.empty()) {
      if (v > 0) out.push_back(v);
    } else if (Sng(static_cast<double>(v) - out.back()) > 0.01f) {
      out.push_back(v);
    }
  }
  a = std::move(out);
}

}  // namespace hgn

namespace hgn {
bool PtNearSegEnd(const Segment& s, const PointXY& p) {
  for (const PointXY& e : s) {
    // A square test, not a circle: offsets of 0.9 in both axes still hit, while exactly 1 in
    // either misses.
    if (std::fabs(static_cast<double>(e.X) - p.X) < 1 && std::fabs(static_cast<double>(e.Y) - p.Y) < 1) return true;
  }
  return false;
}
}  // namespace hgn
