#pragma once
// Checks of a computed measurement line against the site it belongs to,
// worked out independently of the computation: where a vertex lies beyond
// the assumed site boundary along the ray that carries it, and how the
// segments chain.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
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

// --- the whole-line checker ---

// Whether x lies inside the site (strictly, by more than tol from its outline).
inline double DistanceToSite(const SitePolygon& p, double x, double y) {
  const int n = ListCount(p);
  double best = -1;
  bool inside = false;
  for (int i = 1; i <= n; ++i) {
    const PointXY a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>(i == n ? 1 : i + 1)];
    const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y, L2 = dx * dx + dy * dy;
    double t = L2 > 0 ? ((x - a.X) * dx + (y - a.Y) * dy) / L2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double d = Len(x - (a.X + dx * t), y - (a.Y + dy * t));
    if (best < 0 || d < best) best = d;
    if ((a.Y > y) != (b.Y > y) && x < a.X + (y - a.Y) * dx / dy) inside = !inside;
  }
  return inside ? -best : best;  // negative inside the site
}

// How far a chord of length c of a circle of radius r falls inside it.
inline double ChordSag(double c, double r) {
  if (r <= 0) return 0;
  if (c >= 2 * r) return r;
  return r - std::sqrt(r * r - c * c / 4);
}

// Whether the open segment a -> x crosses an edge of the site other than
// edge `skip` (the ray then runs through another part of the site).
inline bool CrossesSite(const SitePolygon& p, double ax, double ay, double xx, double xy, int skip) {
  const int n = ListCount(p);
  for (int i = 1; i <= n; ++i) {
    if (i == skip) continue;
    const PointXY c = p[static_cast<size_t>(i)], d = p[static_cast<size_t>(i == n ? 1 : i + 1)];
    auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
      return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double d1 = orient(ax, ay, xx, xy, c.X, c.Y), d2 = orient(ax, ay, xx, xy, d.X, d.Y);
    const double d3 = orient(c.X, c.Y, d.X, d.Y, ax, ay), d4 = orient(c.X, c.Y, d.X, d.Y, xx, xy);
    const double sc = Len(xx - ax, xy - ay) * 1e-3, sd = Len(double{d.X} - c.X, double{d.Y} - c.Y) * 1e-3;
    if (((d1 > sc && d2 < -sc) || (d1 < -sc && d2 > sc)) && ((d3 > sd && d4 < -sd) || (d3 < -sd && d4 > sd)))
      return true;
  }
  return false;
}

// The least distance beyond the assumed boundary of the point (x, y) along
// every ray of the site that carries it (an edge's normal from a point of the
// edge, a ray of a convex corner's fan) without running through another part
// of the site first; none when no ray carries it.
// A chord g0 -> g1 of a corner's ray curve may fall inside the rule's
// distance by its own sag; the curve's radius there is that of the circle
// through the rule's points on the rays of g0, of the chord's middle and of g1
// (D itself for the plain arc), measured along the ray.
inline std::optional<double> LeastBeyondAlongRays(const SitePolygon& p, const RoadLineList& roads, double x,
                                                  double y, const OffsetSegment& chord, double D) {
  const int n = ListCount(p);
  std::optional<double> least;
  auto offer = [&](double d) {
    if (!least || d < *least) least = d;
  };
  for (int i = 1; i <= n; ++i) {
    const PointXY a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>(i == n ? 1 : i + 1)];
    const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y, L = Len(dx, dy);
    if (L < 1) continue;
    const double nx = dy / L, ny = -dx / L;
    const double u = ((x - a.X) * dx + (y - a.Y) * dy) / L;
    const double t = (x - a.X) * nx + (y - a.Y) * ny;
    // Rays from the very ends of an edge belong to the corners there.
    if (u > 1 && u < L - 1 && t > 0) {
      const double bx = a.X + dx * u / L, by = a.Y + dy * u / L;
      if (!CrossesSite(p, bx, by, x, y, i)) offer(t - AssumedOffset(RoadWidthAlong(roads, bx, by, nx, ny)));
    }
    const PointXY e = p[static_cast<size_t>(i + 2 > n ? i + 2 - n : i + 2)];
    const double ex = double{e.X} - b.X, ey = double{e.Y} - b.Y, eL = Len(ex, ey);
    if (eL < 1) continue;
    const double mx = ey / eL, my = -ex / eL;
    const double rx = x - b.X, ry = y - b.Y, r = Len(rx, ry);
    if (r == 0 || nx * my - ny * mx <= 1e-6) continue;
    const double ux = rx / r, uy = ry / r;
    const double a1 = std::atan2(nx * uy - ny * ux, nx * ux + ny * uy);
    const double a2 = std::atan2(nx * my - ny * mx, nx * mx + ny * my);
    if (a1 < 0 || a1 > a2) continue;
    if (CrossesSite(p, b.X, b.Y, x, y, 0)) continue;
    auto rule = [&](double px, double py, double& qx, double& qy) {
      const double l = Len(px - b.X, py - b.Y);
      const double vx = (px - b.X) / l, vy = (py - b.Y) / l;
      const double o = D + AssumedOffset(RoadWidthAlong(roads, b.X, b.Y, vx, vy));
      qx = b.X + vx * o;
      qy = b.Y + vy * o;
    };
    double ax, ay, mxx, myy, zx, zy;
    rule(chord[0].X, chord[0].Y, ax, ay);
    rule((double{chord[0].X} + chord[1].X) / 2, (double{chord[0].Y} + chord[1].Y) / 2, mxx, myy);
    rule(chord[1].X, chord[1].Y, zx, zy);
    const double la = Len(mxx - zx, myy - zy), lb = Len(ax - zx, ay - zy), lc = Len(ax - mxx, ay - myy);
    const double area2 = std::fabs((mxx - ax) * (zy - ay) - (myy - ay) * (zx - ax));
    const double radius = area2 > 1e-6 ? la * lb * lc / (2 * area2) : 0;
    const double cx = double{chord[1].X} - chord[0].X, cy = double{chord[1].Y} - chord[0].Y, cl = Len(cx, cy);
    // Measured along the ray, which may meet the chord obliquely.
    const double incidence = cl > 0 ? std::fabs(ux * cy - uy * cx) / cl : 1;
    const double sag = ChordSag(cl, radius) / std::max(incidence, 0.2);
    offer(r - AssumedOffset(RoadWidthAlong(roads, b.X, b.Y, ux, uy)) + sag);
  }
  return least;
}

// What the checker measures of one line at distance D.
struct LineCheck {
  bool distances = true;  // vertices at the rule's distance, points along segments not nearer
                          // than it to the site and the assumed boundary (else only: not inside)
  bool closed = true;     // one closed chain (ML5, ML10)
};

// The faults of one line, each described in words; none for a sound line.
inline std::vector<std::string> LineFaults(const SitePolygon& p, const RoadLineList& roads,
                                           const OffsetSegmentList& segs, double D, const LineCheck& what) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& text, const PointXY& at) {
    if (faults.size() >= 12) return;
    std::ostringstream o;
    o << text << " at (" << at.X << ", " << at.Y << ")";
    faults.push_back(o.str());
  };
  const int m = ListCount(segs);
  if (what.closed) {
    // Neighbouring segments share their ends within rounding (0.25 mm); a
    // segment shorter than that is a point of the chain.
    OffsetSegmentList chained(1);
    for (int k = 1; k <= m; ++k) {
      const OffsetSegment& g = segs[static_cast<size_t>(k)];
      if (Len(double{g[1].X} - g[0].X, double{g[1].Y} - g[0].Y) > 0.25) chained.push_back(g);
    }
    const int n = ListCount(chained);
    const ChainReport r = Chains(chained, 0.25);
    if (m == 0) faults.push_back("no segments");
    if (r.chains != 1 || r.closed != 1 || r.segmentsUsed != n || r.branchPoints != 0) {
      std::ostringstream o;
      o << r.chains << " chains, " << r.closed << " closed, " << r.segmentsUsed << " of " << n
        << " segments chained, " << r.branchPoints << " branch points";
      faults.push_back(o.str());
    }
  }
  if (const int x = Overlaps(segs, 0.5); x != 0) faults.push_back(std::to_string(x) + " crossings or overlaps");
  auto length = [](const OffsetSegment& g) { return Len(double{g[1].X} - g[0].X, double{g[1].Y} - g[0].Y); };
  // The 1000 mm rule gives no chord of 2000 mm or more; a chord cut where
  // another segment crosses it keeps the sag of a whole chord (at least that
  // of 1200 mm on arcs of 5 m and more), and so does the other segment next
  // to the crossing.
  auto sagOf = [&](double c) { return c < 2000 ? ChordSag(std::max(c, 1200.0), D) + 1.0 : 1.0; };
  auto chordAt = [&](const PointXY& v) {  // the largest sag of the chords that end at v
    double most = 1.0;
    for (int j = 1; j <= m; ++j) {
      const OffsetSegment& h = segs[static_cast<size_t>(j)];
      for (const PointXY& e : h)
        if (Len(double{e.X} - v.X, double{e.Y} - v.Y) <= 1.0) most = std::max(most, sagOf(length(h)));
    }
    return most;
  };
  for (int k = 1; k <= m; ++k) {
    const OffsetSegment& g = segs[static_cast<size_t>(k)];
    const double c = length(g);
    // A chord may fall inside the line's distance by its own sag; the
    // smallest radius of the line's arcs is D.
    const double sag = sagOf(c);
    const std::array<double, 2> endSag{chordAt(g[0]), chordAt(g[1])};
    for (int s = 0; s <= 8; ++s) {
      const double x = g[0].X + (double{g[1].X} - g[0].X) * s / 8, y = g[0].Y + (double{g[1].Y} - g[0].Y) * s / 8;
      const PointXY at{static_cast<float>(x), static_cast<float>(y)};
      const double fromSite = DistanceToSite(p, x, y);
      double allowed = sag;
      for (int e = 0; e < 2; ++e)
        if (c * (e == 0 ? s : 8 - s) / 8 <= 2000) allowed = std::max(allowed, endSag[static_cast<size_t>(e)]);
      if (fromSite < -1.0) {
        fault("inside the site", at);
      } else if (what.distances && D > 0 && fromSite < D - allowed) {
        fault("nearer the site than " + std::to_string(static_cast<int>(D)) + " (" + std::to_string(fromSite) +
                  ") on a segment of " + std::to_string(static_cast<int>(c)) + " mm",
              at);
      }
      if (!what.distances) continue;
      const std::optional<double> beyond = LeastBeyondAlongRays(p, roads, x, y, g, D);
      if (beyond && *beyond < D - 1.0)
        fault("nearer the assumed boundary than " + std::to_string(static_cast<int>(D)) + " (" +
                  std::to_string(*beyond) + ")",
              at);
    }
    if (!what.distances) continue;
    for (const PointXY& v : g) {
      const std::optional<double> d = BeyondAssumedBoundary(p, roads, v, D);
      // Where two chords cross (the outer boundary cut there), the vertex lies
      // on both, inside the rule's distance by no more than their sag; the
      // 1000 mm rule gives chords below 1200 mm on arcs of 5 m and more.
      if (!d || *d - D > 1.0 || D - *d > chordAt(v))
        fault("vertex " + (d ? std::to_string(*d) : std::string("on no ray")) + " beyond the assumed boundary", v);
    }
  }
  return faults;
}

inline std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& t : v) s += "\n  " + t;
  return s;
}

// Every fault of the assumed boundary and the 5 m and 10 m lines of a site,
// in words; empty for sound lines. `distances` also measures every vertex
// and point against the rule.
inline std::string LinesFaults(const std::string& name, const SitePolygon& p, const RoadLineList& roads,
                               const std::array<OffsetSegmentList, 3>& lines, bool distances) {
  std::string text;
  for (int c = 0; c < 3; ++c) {
    LineCheck what;
    what.distances = distances;
    what.closed = c > 0;
    const auto f = LineFaults(p, roads, lines[static_cast<size_t>(c)], 5000.0 * c, what);
    if (!f.empty()) text += "\n" + name + " line " + std::to_string(c) + ":" + Joined(f);
  }
  return text;
}

// The segments turned by `angle` about the origin and moved by (tx, ty).
inline PointXY Turned(const PointXY& q, double angle, double tx, double ty) {
  const double c = std::cos(angle), s = std::sin(angle);
  return PointXY{static_cast<float>(q.X * c - q.Y * s + tx), static_cast<float>(q.X * s + q.Y * c + ty)};
}

// Vertices of either line farther than tol from every segment of the other:
// the same line, whatever the division of its curves into chords (the count
// of chords may change where an arc's length is a whole metre).
inline int UnmatchedVertices(const OffsetSegmentList& a, const OffsetSegmentList& b, double tol) {
  auto far = [&](const PointXY& q, const OffsetSegmentList& in) {
    for (int j = 1; j <= ListCount(in); ++j) {
      const OffsetSegment& h = in[static_cast<size_t>(j)];
      const double dx = double{h[1].X} - h[0].X, dy = double{h[1].Y} - h[0].Y, l2 = dx * dx + dy * dy;
      const double t = l2 > 0 ? std::clamp(((q.X - h[0].X) * dx + (q.Y - h[0].Y) * dy) / l2, 0.0, 1.0) : 0.0;
      if (Len(q.X - (h[0].X + dx * t), q.Y - (h[0].Y + dy * t)) <= tol) return false;
    }
    return true;
  };
  int count = 0;
  for (int i = 1; i <= ListCount(a); ++i)
    for (const PointXY& q : a[static_cast<size_t>(i)]) count += far(q, b) ? 1 : 0;
  for (int i = 1; i <= ListCount(b); ++i)
    for (const PointXY& q : b[static_cast<size_t>(i)]) count += far(q, a) ? 1 : 0;
  return count;
}

}  // namespace hgn::testing
