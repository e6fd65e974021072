// The measurement lines of whole sites, measured by the independent checker
// of line_checks.h: the existing cases, the layouts of an L-shaped site with
// roads round its inner corner, a road ending on a very short side, and a
// seeded family of generated sites, each also turned and moved.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "line_checks.h"
#include "regulation/measurement_lines.h"
#include "site_cases.h"

using namespace hgn;
using namespace hgn::testing;

namespace {

struct Layout {
  std::string name;
  SitePolygon outline;
  RoadLineList roads;
};

Layout FromCase(const SiteCase& c) { return {c.name, c.outline, RoadList(c)}; }

struct NamedLayout {
  Layout layout;
  bool distances = true;
};

std::vector<NamedLayout> NamedLayouts() {
  std::vector<NamedLayout> out;
  for (const SiteCase& c : NamedSiteCases()) out.push_back({FromCase(c), c.measured});
  return out;
}

Layout Moved(const Layout& l, double angle, double tx, double ty) {
  Layout m{l.name, SitePolygon{PointXY{}}, RoadLineList{RoadLine{}}};
  for (int v = 1; v <= ListCount(l.outline); ++v)
    m.outline.push_back(Turned(l.outline[static_cast<size_t>(v)], angle, tx, ty));
  for (int r = 1; r <= ListCount(l.roads); ++r) {
    const RoadLine& road = l.roads[static_cast<size_t>(r)];
    m.roads.push_back(RoadLine{Turned(road[0], angle, tx, ty), Turned(road[1], angle, tx, ty)});
  }
  return m;
}

OffsetSegmentList MovedLine(const OffsetSegmentList& segs, double angle, double tx, double ty) {
  OffsetSegmentList out(1);
  for (int k = 1; k <= ListCount(segs); ++k) {
    const OffsetSegment& g = segs[static_cast<size_t>(k)];
    out.push_back(OffsetSegment{Turned(g[0], angle, tx, ty), Turned(g[1], angle, tx, ty)});
  }
  return out;
}

std::string Faults(const Layout& l, const MeasureLineSet& s, bool distances) {
  return LinesFaults(l.name, l.outline, l.roads, s.Lines, distances);
}

// Whether some point of a far side along side e lies in front of another
// side of the site with nothing of the site between them.
bool SeenAcrossANotch(const SitePolygon& outline, int e, const RoadLine& far) {
  const int n = ListCount(outline);
  for (int j = 1; j <= n; ++j) {
    if (j == e) continue;
    const PointXY c = outline[static_cast<size_t>(j)], d = outline[static_cast<size_t>(j == n ? 1 : j + 1)];
    const double ex = double{d.X} - c.X, ey = double{d.Y} - c.Y, eL = Len(ex, ey);
    for (int q = 0; q <= 8; ++q) {
      const double x = far[0].X + (double{far[1].X} - far[0].X) * q / 8;
      const double y = far[0].Y + (double{far[1].Y} - far[0].Y) * q / 8;
      const double u = ((x - c.X) * ex + (y - c.Y) * ey) / eL, h = ((x - c.X) * ey - (y - c.Y) * ex) / eL;
      if (u <= 0 || u >= eL || h <= 0) continue;
      if (!CrossesSite(outline, c.X + ex * u / eL, c.Y + ey * u / eL, x, y, j)) return true;
    }
  }
  return false;
}

// A seeded site: a star-shaped polygon of 3..8 sides (all on one circle for
// a convex one), every side at least 2 m, and 0..3 roads 4..14 m wide along
// random sides, some over the whole side, some ending part-way.
Layout Generated(std::mt19937& rng, int index) {
  std::uniform_real_distribution<double> unit(0, 1);
  for (;;) {
    const int n = 3 + static_cast<int>(unit(rng) * 6);
    const bool convex = unit(rng) < 0.4;
    const double R = 8000 + unit(rng) * 17000;
    std::vector<double> ang;
    for (int k = 0; k < n; ++k) ang.push_back(unit(rng) * 2 * std::numbers::pi);
    std::sort(ang.begin(), ang.end());
    Layout l{"generated " + std::to_string(index), SitePolygon{PointXY{}}, RoadLineList{RoadLine{}}};
    for (int k = 0; k < n; ++k) {
      const double r = convex ? R : R * (0.35 + 0.65 * unit(rng));
      l.outline.push_back(PointXY{static_cast<float>(std::round(r * std::cos(ang[static_cast<size_t>(k)]))),
                                  static_cast<float>(std::round(r * std::sin(ang[static_cast<size_t>(k)])))});
    }
    bool ok = true;
    for (int k = 1; k <= n && ok; ++k) {
      const PointXY a = l.outline[static_cast<size_t>(k)], b = l.outline[static_cast<size_t>(k == n ? 1 : k + 1)];
      ok = Len(double{b.X} - a.X, double{b.Y} - a.Y) >= 2000;
    }
    // The centre lies inside a star of angles less than a half turn apart.
    for (int k = 0; k < n && ok; ++k) {
      const double next = k + 1 < n ? ang[static_cast<size_t>(k + 1)] : ang[0] + 2 * std::numbers::pi;
      ok = next - ang[static_cast<size_t>(k)] < std::numbers::pi - 0.05;
    }
    if (!ok) continue;
    const int roads = static_cast<int>(unit(rng) * 4);
    std::vector<int> used;
    for (int r = 0; r < roads; ++r) {
      const int e = 1 + static_cast<int>(unit(rng) * n);
      if (std::find(used.begin(), used.end(), e) != used.end()) continue;
      const PointXY a = l.outline[static_cast<size_t>(e)], b = l.outline[static_cast<size_t>(e == n ? 1 : e + 1)];
      const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y, L = Len(dx, dy);
      const double w = std::round(4000 + unit(rng) * 10000);
      // Two layouts are limits of the construction (see the tests of them
      // below): a road wider than its side is long, and a far side that
      // another side of the site sees across a notch.
      if (w > L) continue;
      double t0 = 0, t1 = 1;
      const double kind = unit(rng);
      if (kind < 0.25) t0 = 0.1 + 0.3 * unit(rng);
      else if (kind < 0.5) t1 = 0.6 + 0.3 * unit(rng);
      else if (kind < 0.6) {
        t0 = 0.1 + 0.3 * unit(rng);
        t1 = 0.6 + 0.3 * unit(rng);
      }
      auto at = [&](double t) {
        return PointXY{static_cast<float>(std::round(a.X + dx * t + dy / L * w)),
                       static_cast<float>(std::round(a.Y + dy * t - dx / L * w))};
      };
      const RoadLine far{at(t0), at(t1)};
      // A road lies outside the site: its band from the side to the far side
      // crosses no other side.
      bool clear = true;
      for (const PointXY& q : {far[0], far[1], at(0.5 * (t0 + t1))})
        clear = clear && DistanceToSite(l.outline, q.X, q.Y) > 0.99 * w;
      for (int k = 1; k <= n && clear; ++k) {
        if (k == e) continue;
        const PointXY c = l.outline[static_cast<size_t>(k)];
        const double u = ((double{c.X} - a.X) * dx + (double{c.Y} - a.Y) * dy) / L;
        const double h = ((double{c.X} - a.X) * dy - (double{c.Y} - a.Y) * dx) / L;
        clear = !(u > t0 * L - 1 && u < t1 * L + 1 && h > 1 && h < w + 1);
      }
      if (!clear || SeenAcrossANotch(l.outline, e, far)) continue;
      used.push_back(e);
      l.roads.push_back(far);
    }
    l.name += std::string(convex ? " convex " : " concave ") + std::to_string(n) + " sides " +
              std::to_string(ListCount(l.roads)) + " roads";
    return l;
  }
}

}  // namespace

TEST(LineLayouts, NamedLayoutsPassTheChecker) {
  for (const auto& [l, distances] : NamedLayouts()) {
    const MeasureLineSet s = ComputeMeasureLines(l.outline, l.roads);
    EXPECT_EQ(Faults(l, s, distances), "");
  }
}

// Turning and moving the whole drawing turns and moves the lines and changes
// nothing else.
TEST(LineLayouts, TurnedAndMovedLayoutsGiveTheTurnedLines) {
  std::mt19937 rng(1515);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const auto& [l, distances] : NamedLayouts()) {
    const MeasureLineSet s = ComputeMeasureLines(l.outline, l.roads);
    for (int turn = 0; turn < 4; ++turn) {
      const double angle = turn == 0 ? 37 * std::numbers::pi / 180 : unit(rng) * 2 * std::numbers::pi;
      const double tx = (unit(rng) - 0.5) * 100000, ty = (unit(rng) - 0.5) * 100000;
      const Layout m = Moved(l, angle, tx, ty);
      const MeasureLineSet t = ComputeMeasureLines(m.outline, m.roads);
      EXPECT_EQ(Faults(m, t, distances), "") << "turned by " << angle;
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(UnmatchedVertices(t.Lines[static_cast<size_t>(c)],
                                    MovedLine(s.Lines[static_cast<size_t>(c)], angle, tx, ty), 1.0),
                  0)
            << l.name << " line " << c << " turned by " << angle;
    }
  }
}

TEST(LineLayouts, GeneratedSitesCloseTheirLinesAndTurnWithTheDrawing) {
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> unit(0, 1);
  int failed = 0;
  for (int k = 0; k < 200; ++k) {
    const Layout l = Generated(rng, k);
    const MeasureLineSet s = ComputeMeasureLines(l.outline, l.roads);
    const std::string f = Faults(l, s, false);
    const double angle = unit(rng) * 2 * std::numbers::pi;
    const double tx = (unit(rng) - 0.5) * 100000, ty = (unit(rng) - 0.5) * 100000;
    const Layout m = Moved(l, angle, tx, ty);
    const MeasureLineSet t = ComputeMeasureLines(m.outline, m.roads);
    const std::string g = Faults(m, t, false);
    int unmatched = 0;
    for (int c = 0; c < 3; ++c)
      unmatched += UnmatchedVertices(t.Lines[static_cast<size_t>(c)],
                                     MovedLine(s.Lines[static_cast<size_t>(c)], angle, tx, ty), 1.0);
    if (f.empty() && g.empty() && unmatched == 0) continue;
    ++failed;
    ADD_FAILURE() << l.name << f << (g.empty() ? "" : "\n turned:" + g) << "\n unmatched after turning: " << unmatched;
  }
  EXPECT_EQ(failed, 0);
}

// Two layouts that the construction cannot close without being reworked
// (site_cases.h); the generated sites leave them out. Each test states the
// limit: it fails once the lines of its layout pass the checker, and the
// generator can then take the layout in again.
TEST(LineLayoutLimits, ARoadWiderThanItsSideLeavesTheLinesOpen) {
  const Layout l = FromCase(RoadWiderThanItsSide());
  EXPECT_NE(Faults(l, ComputeMeasureLines(l.outline, l.roads), false), "")
      << "the lines of this layout are sound now: let the generated sites take roads wider than their side";
}

// Here the lines are sound as drawn, but not at every turn of the drawing.
TEST(LineLayoutLimits, AFarSideSeenAcrossANotchLeavesTheLinesOpenAtSomeTurns) {
  const Layout l = FromCase(FarSideSeenAcrossANotch());
  EXPECT_EQ(Faults(l, ComputeMeasureLines(l.outline, l.roads), false), "");
  int open = 0;
  for (int deg = 5; deg < 360; deg += 10) {
    const Layout m = Moved(l, deg * std::numbers::pi / 180, 0, 0);
    if (!Faults(m, ComputeMeasureLines(m.outline, m.roads), false).empty()) ++open;
  }
  EXPECT_GT(open, 0) << "the lines of this layout are sound now: let the generated sites take far sides seen "
                        "across a notch";
}
