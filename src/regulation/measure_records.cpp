/*
 * Describes a site edge as a local frame and applies the road width rule. Frame supplies the edge
 * data from which EdgePoint finds positions along the edge and CornerRay finds directions about
 * its far corner. ClassOf picks the case that RoadRuleOffset then evaluates.
 */
#include "regulation/measure_records.h"

#include <cmath>

namespace hgn {

EdgeFrame Frame(const SitePolygon& p, int i) {
  EdgeFrame f;
  f.i = i;
  f.j = NextVertex(p, i);
  f.Pi = p[static_cast<size_t>(i)];
  f.V = p[static_cast<size_t>(f.j)];
  f.dx = Sng(double{f.V.X} - f.Pi.X);
  f.dy = Sng(double{f.V.Y} - f.Pi.Y);
  f.L = Sng(std::sqrt(double{f.dx} * f.dx + double{f.dy} * f.dy));
  // An edge of no length has no normal: (0, 0), so nothing is offset along it.
  if (f.L > 0.0f) {
    f.nx = Sng(f.dy / double{f.L});
    f.ny = Sng(-f.dx / double{f.L});
  }
  f.theta = VecAngle(f.dy, -f.dx);
  return f;
}

// Takes the same Single differences as Frame, so the angle equals Frame's theta.
float EdgeNormalAngle(const SitePolygon& p, int i) {
  const int j = NextVertex(p, i);
  const PointXY a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>(j)];
  const float dx = Sng(double{b.X} - a.X), dy = Sng(double{b.Y} - a.Y);
  return VecAngle(dy, -dx);
}

PointXY EdgePoint(const EdgeFrame& f, double u) {
  // An edge of no length: every position is its start.
  if (f.L <= 0.0f) return f.Pi;
  return PtD(f.Pi.X + f.dx * u / f.L, f.Pi.Y + f.dy * u / f.L);
}

PointXY CornerRay(const EdgeFrame& f, double a) {
  const double t = double{f.theta} + a;
  return PtD(std::cos(t), std::sin(t));
}

WidthClass ClassOf(float w1, float w2) {
  const double mw = (double{w1} + w2) / 2;
  if (mw > 10000) return WidthClass::Wide;
  if (mw >= 0.01) return WidthClass::Narrow;
  return WidthClass::None;
}

// The two road cases meet at w = 10000: with D = 5000, wide gives 5000 + 10000 - 5000 and narrow
// 5000 + 5000, both 10000.
double RoadRuleOffset(WidthClass c, double D, double w) {
  switch (c) {
    case WidthClass::Wide: return D + w - 5000;
    case WidthClass::Narrow: return D + w / 2;
    case WidthClass::None: break;
  }
  return D;
}

float Dist(const PointXY& a, const PointXY& b) {
  const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y;
  return Sng(std::sqrt(dx * dx + dy * dy));
}

}  // namespace hgn
