#pragma once
// Checks of a computed measurement line against the site it belongs to,
// worked out independently of the computation: where a vertex lies beyond
// the assumed site boundary along the ray that carries it, and how the
// segments chain.

#include <cmath>
#include <algorithm>
#include <optional>
#include <vector>

#include "regulation/measure_records.h"

namespace hgn::testing {

inline double Len(double x, double y) { return std::sqrt(x * x + y * y); }

// Distance along the ray from b in the unit direction (ux, uy) to the
// nearest far side it crosses (within the far side's extent), 0 for none.
inline double RoadWidthAlong(const RoadLineList& roads, double bx, double by, double ux, double uy) {
  double best = 0;
  for (size_t k = 1; k < roads.size(); ++k) {
    const double ax = roads[k][0].X, ay = roads[k][0].Y;
    const double dx = double{roads[k][1].X} - ax, dy = double{roads[k][1].Y} - ay;
    const double den = ux * dy - uy * dx;
    if (std::fabs(den) < 1e-12) continue;
    const double t = ((ax - bx) * dy - (ay - by) * dx) / den;  // along the ray
    const double s = ((ax - bx) * uy - (ay - by) * ux) / den;  // along the far side
    if (t <= 0 || s < -1e-6 || s > 1 + 1e-6) continue;
    if (best == 0 || t < best) best = t;
  }
  return best;
}

// Where the assumed site boundary lies along a ray that meets a road of
// width w: half way across up to 10 m, 5 m short of the far side beyond.
inline double AssumedOffset(double w) { return w <= 10000 ? w / 2 : w - 5000; }

// The distance beyond the assumed boundary at which the vertex lies along
// some ray of the site (an edge normal or a ray of a convex corner) that
// carries it, closest to `want`; none when no ray carries it.
inline std::optional<double> BeyondAssumedBoundary(const SitePolygon& p, const RoadLineList& roads,
                                                   const PointXY& x, double want) {
  const int n = ListCount(p);
  std::optional<double> best;
  auto offer = [&](double d) {
    if (!best || std::fabs(d - want) < std::fabs(*best - want)) best = d;
  };
  for (int i = 1; i <= n; ++i) {
    const PointXY a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>(i == n ? 1 : i + 1)];
    const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y, L = Len(dx, dy);
    const double nx = dy / L, ny = -dx / L;
    // Along the edge's normal.
    const double u = ((double{x.X} - a.X) * dx + (double{x.Y} - a.Y) * dy) / L;
    const double t = (double{x.X} - a.X) * nx + (double{x.Y} - a.Y) * ny;
    if (u >= -0.5 && u <= L + 0.5 && t > 0) {
      const double bx = a.X + dx * u / L, by = a.Y + dy * u / L;
      offer(t - AssumedOffset(RoadWidthAlong(roads, bx, by, nx, ny)));
    }
    // Round the corner at its far end, between the two outward normals.
    const PointXY c = p[static_cast<size_t>(i + 1 > n ? 1 : i + 1)];
    const PointXY e = p[static_cast<size_t>(i + 2 > n ? i + 2 - n : i + 2)];
    const double ex = double{e.X} - c.X, ey = double{e.Y} - c.Y, eL = Len(ex, ey);
    const double mx = ey / eL, my = -ex / eL;
    const double rx = double{x.X} - c.X, ry = double{x.Y} - c.Y, r = Len(rx, ry);
    if (r == 0 || nx * my - ny * mx <= 0) continue;  // not a convex corner
    const double ux = rx / r, uy = ry / r;
    // Within the fan from the first normal to the second (0.001 rad either side).
    const double a1 = std::atan2(nx * uy - ny * ux, nx * ux + ny * uy);
    const double a2 = std::atan2(nx * my - ny * mx, nx * mx + ny * my);
    if (a1 < -0.001 || a1 > a2 + 0.001) continue;
    offer(r - AssumedOffset(RoadWidthAlong(roads, c.X, c.Y, ux, uy)));
  }
  // Where a road ends: the assumed boundary stops at A on the last ray that
  // meets the road (from B in the direction u), so beyond it the distance is
  // taken from A, or across the ray from the line B -> A, on the side where
  // the neighbouring ray meets no road.
  auto roadEnd = [&](double bx, double by, double ux, double uy, bool corner) {
    const double w = RoadWidthAlong(roads, bx, by, ux, uy);
    if (w == 0) return;
    const double a = AssumedOffset(w), ax = bx + ux * a, ay = by + uy * a;
    for (const double s : {1.0, -1.0}) {
      const double qx = -uy * s, qy = ux * s;  // u turned a quarter towards side s
      const double open = corner ? RoadWidthAlong(roads, bx, by, ux * std::cos(0.001) - uy * std::sin(0.001) * s,
                                                  uy * std::cos(0.001) + ux * std::sin(0.001) * s)
                                 : RoadWidthAlong(roads, bx + qx, by + qy, ux, uy);
      if (open != 0) continue;
      const double rx = double{x.X} - ax, ry = double{x.Y} - ay;
      if (rx * ux + ry * uy >= -0.5 && rx * qx + ry * qy >= -0.5) offer(Len(rx, ry));
      const double along = (double{x.X} - bx) * ux + (double{x.Y} - by) * uy;
      const double across = (double{x.X} - bx) * qx + (double{x.Y} - by) * qy;
      if (along >= -0.5 && along <= a + 0.5 && across > 0) offer(across);
    }
  };
  for (size_t k = 1; k < roads.size(); ++k) {
    for (const PointXY& r : roads[k]) {
      for (int i = 1; i <= n; ++i) {
        const PointXY a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>(i == n ? 1 : i + 1)];
        const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y, L = Len(dx, dy);
        const double nx = dy / L, ny = -dx / L;
        const double u = ((double{r.X} - a.X) * dx + (double{r.Y} - a.Y) * dy) / L;
        const double t = (double{r.X} - a.X) * nx + (double{r.Y} - a.Y) * ny;
        if (u >= -0.5 && u <= L + 0.5 && t > 0) roadEnd(a.X + dx * u / L, a.Y + dy * u / L, nx, ny, false);
        // From the vertex at the edge's far end, when r lies in its corner's fan.
        const PointXY e = p[static_cast<size_t>(i + 2 > n ? i + 2 - n : i + 2)];
        const double ex = double{e.X} - b.X, ey = double{e.Y} - b.Y, eL = Len(ex, ey);
        const double mx = ey / eL, my = -ex / eL;
        const double rx = double{r.X} - b.X, ry = double{r.Y} - b.Y, rl = Len(rx, ry);
        if (rl == 0 || nx * my - ny * mx <= 0) continue;
        const double a1 = std::atan2(nx * ry - ny * rx, nx * rx + ny * ry);
        const double a2 = std::atan2(nx * my - ny * mx, nx * mx + ny * my);
        if (a1 >= -0.001 && a1 <= a2 + 0.001) roadEnd(b.X, b.Y, rx / rl, ry / rl, true);
      }
    }
  }
  return best;
}

// The chains the segments form when an end joins the next start within tol.
struct ChainReport {
  int chains = 0;          // chains found
  int closed = 0;          // of them closed
  int segmentsUsed = 0;    // segments on some chain
  int branchPoints = 0;    // ends that several starts meet (overlap)
};

inline ChainReport Chains(const OffsetSegmentList& segs, double tol) {
  ChainReport rep;
  const int m = ListCount(segs);
  auto near = [&](const PointXY& a, const PointXY& b) {
    return std::fabs(double{a.X} - b.X) <= tol && std::fabs(double{a.Y} - b.Y) <= tol;
  };
  std::vector<int> next(static_cast<size_t>(m) + 1, 0), prevCount(static_cast<size_t>(m) + 1, 0);
  for (int i = 1; i <= m; ++i) {
    int found = 0;
    for (int j = 1; j <= m; ++j) {
      if (j == i || !near(segs[static_cast<size_t>(i)][1], segs[static_cast<size_t>(j)][0])) continue;
      if (found == 0) next[static_cast<size_t>(i)] = j;
      ++found;
    }
    if (found > 1) ++rep.branchPoints;
    if (next[static_cast<size_t>(i)] != 0) ++prevCount[static_cast<size_t>(next[static_cast<size_t>(i)])];
  }
  std::vector<bool> used(static_cast<size_t>(m) + 1, false);
  auto walk = [&](int start) {
    int k = start, steps = 0;
    ++rep.chains;
    while (k != 0 && !used[static_cast<size_t>(k)] && steps <= m) {
      used[static_cast<size_t>(k)] = true;
      ++rep.segmentsUsed;
      ++steps;
      k = next[static_cast<size_t>(k)];
    }
    if (k == start) ++rep.closed;
  };
  for (int i = 1; i <= m; ++i)
    if (prevCount[static_cast<size_t>(i)] == 0) walk(i);
  for (int i = 1; i <= m; ++i)
    if (!used[static_cast<size_t>(i)]) walk(i);
  return rep;
}

// Pairs of segments that are not neighbours in a chain and yet cross or touch.
inline int Overlaps(const OffsetSegmentList& segs, double tol) {
  auto orient = [](const PointXY& a, const PointXY& b, const PointXY& c) {
    return (double{b.X} - a.X) * (double{c.Y} - a.Y) - (double{b.Y} - a.Y) * (double{c.X} - a.X);
  };
  auto sharesEnd = [&](const OffsetSegment& s, const OffsetSegment& t) {
    for (const PointXY& a : s)
      for (const PointXY& b : t)
        if (std::fabs(double{a.X} - b.X) <= tol && std::fabs(double{a.Y} - b.Y) <= tol) return true;
    return false;
  };
  int count = 0;
  const int m = ListCount(segs);
  for (int i = 1; i <= m; ++i) {
    for (int j = i + 1; j <= m; ++j) {
      const OffsetSegment& s = segs[static_cast<size_t>(i)];
      const OffsetSegment& t = segs[static_cast<size_t>(j)];
      if (sharesEnd(s, t)) continue;
      const double d1 = orient(s[0], s[1], t[0]), d2 = orient(s[0], s[1], t[1]);
      const double d3 = orient(t[0], t[1], s[0]), d4 = orient(t[0], t[1], s[1]);
      const double scale = Len(double{s[1].X} - s[0].X, double{s[1].Y} - s[0].Y);
      if (std::fabs(d1) <= tol * scale && std::fabs(d2) <= tol * scale) {
        // On one line: an overlap when their extents along it overlap.
        const double ux = (double{s[1].X} - s[0].X) / scale, uy = (double{s[1].Y} - s[0].Y) / scale;
        auto at = [&](const PointXY& q) { return (double{q.X} - s[0].X) * ux + (double{q.Y} - s[0].Y) * uy; };
        const double lo = std::min(at(t[0]), at(t[1])), hi = std::max(at(t[0]), at(t[1]));
        if (hi > tol && lo < scale - tol) ++count;
        continue;
      }
      if (d1 * d2 <= 0 && d3 * d4 <= 0) ++count;
    }
  }
  return count;
}

}  // namespace hgn::testing
