#include "regulation/offset_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

namespace hgn {

namespace {

bool IsML0(int16_t code) { return code != kML5 && code != kML10; }

PointXY Polar(const EdgeFrame& f, double a, double r) {
  const PointXY u = CornerRay(f, a);
  return PtD(f.V.X + u.X * r, f.V.Y + u.Y * r);
}

PointXY Offset(const EdgeFrame& f, double u, double o) {
  const PointXY b = EdgePoint(f, u);
  return PtD(b.X + double{f.nx} * o, b.Y + double{f.ny} * o);
}

// Number of chords of a length: at most 100000, 0 for a chord step that
// is not above 0. A length within 0.01 mm below a whole number of steps
// counts as that number: curves that start where the width is cut at 10 m
// measure exactly 5 m, and rounding must not decide their division.
int ChordCount(double length, double step) {
  if (!(step > 0) || !std::isfinite(length)) return 0;
  return static_cast<int>(std::clamp(std::floor((length + 0.01) / step), 0.0, 100000.0));
}

void Add(OffsetSegmentList& segs, const PointXY& a, const PointXY& b) {
  if (segs.empty()) segs.resize(1);
  // Nothing that is not finite reaches the tables.
  if (Finite(a) && Finite(b)) segs.push_back(OffsetSegment{a, b});
}

// The arc of radius D about V from angle a1 to a2 in chords.
void ArcChords(const EdgeFrame& f, double a1, double a2, double D, OffsetSegmentList& segs, float chordStep) {
  if (D <= 0) return;
  const PointXY A = Polar(f, a1, D), Z = Polar(f, a2, D);
  const int N = ChordCount(Dist(A, Z), chordStep);
  PointXY prev = A;
  for (int k = 1; k <= N - 1; ++k) {
    const PointXY pt = Polar(f, a1 + (a2 - a1) * k / N, D);
    Add(segs, prev, pt);
    prev = pt;
  }
  Add(segs, prev, Z);
}

JoinResult SegmentCross(const JoinEnds& ends) {
  JoinResult jr;
  PointXY x;
  int16_t turn = 0;
  std::array<bool, 2> within{};
  SegsCross(LinePair{Segment{ends[0][0], ends[0][1]}, Segment{ends[1][0], ends[1][1]}}, x, turn, within);
  if (within[0] && within[1]) {
    jr.flag = turn;
    jr.pts[0] = x;
  }
  return jr;
}

// Where a road stops short of going on round the boundary, the pieces leave
// the 5 m and 10 m lines open: beyond the road's last ray nothing lies in
// front, and the line of the plain boundary further on starts at D from the
// site. The assumed boundary ends there at A, half the road (or the road less
// 5 m) out along that ray, so the line must turn round A at the distance D,
// run back beside the ray A -> B and round B until it meets the line that
// goes on. The turn is built in chords and ends where it first meets another
// segment of the line; the part of that line which the turn cuts off goes.
struct RoadEnd {
  PointXY B;        // where the last ray leaves the boundary
  double ang = 0;   // direction of that ray
  double o0 = 0;    // the assumed boundary's offset along it
  bool atEnd = true;  // the road stops here going round (else it starts here)
};

// One point of the line: the ends that the construction gives to
// neighbouring segments agree within rounding, while a side of the site may
// be as short as a millimetre.
constexpr double kSamePoint = 0.2;
// The widest gap between two loose ends that the outer boundary closes: the
// lines of two sides meeting at a corner that turns inwards only slightly
// are cut where they cross, which single precision places up to some 0.01 D
// apart on the two.
constexpr double kGapBridge = 100.0;
bool Same(const PointXY& a, const PointXY& b) {
  return std::hypot(double{a.X} - b.X, double{a.Y} - b.Y) <= kSamePoint;
}

PointXY Around(const PointXY& c, double ang, double r) {
  return PtD(c.X + std::cos(ang) * r, c.Y + std::sin(ang) * r);
}

// The base point and the ray direction of end k of a piece.
void EndRay(const SitePolygon& p, const RoadPiece& pc, int k, PointXY& B, double& ang) {
  const EdgeFrame f = Frame(p, std::abs(pc.EdgeCode));
  const double u = pc.End[static_cast<size_t>(k)].X;
  if (pc.EdgeCode < 0) {
    B = f.V;
    ang = double{f.theta} + u;
  } else {
    B = EdgePoint(f, u);
    ang = f.theta;
  }
}

bool IsRoadPiece(const RoadPiece& pc) {
  return pc.Facing && pc.EdgeCode != 0 && ClassOf(pc.End[0].Y, pc.End[1].Y) != WidthClass::None;
}

// The ends of the live road pieces that no other live road piece carries on
// from the same point of the boundary.
std::vector<RoadEnd> RoadEnds(const SitePolygon& p, const RoadPieceList& pieces, const std::vector<bool>& live) {
  std::vector<RoadEnd> out;
  const int m = ListCount(pieces);
  for (int i = 1; i <= m; ++i) {
    const RoadPiece& pc = pieces[static_cast<size_t>(i)];
    if (!live[static_cast<size_t>(i)] || !IsRoadPiece(pc)) continue;
    for (int k = 0; k < 2; ++k) {
      if (!(pc.End[static_cast<size_t>(k)].Y > 0.01f)) continue;
      RoadEnd re;
      EndRay(p, pc, k, re.B, re.ang);
      re.atEnd = k == 1;
      bool carried = false;
      for (int j = 1; j <= m && !carried; ++j) {
        const RoadPiece& q = pieces[static_cast<size_t>(j)];
        if (j == i || !live[static_cast<size_t>(j)] || !q.Facing) continue;
        if (!(q.End[static_cast<size_t>(1 - k)].Y > 0.01f)) continue;
        PointXY b;
        double a = 0;
        EndRay(p, q, 1 - k, b, a);
        // The same ray: all pieces of a corner share its vertex. Two road
        // pieces that meet at a vertex where the boundary turns inwards leave
        // no end open either, since their lines cross each other: the line
        // then has no loose end where the road's last ray ends.
        const double turn = std::remainder(a - re.ang, 2 * std::numbers::pi);
        carried = Same(b, re.B) && std::fabs(turn) < 0.011;
      }
      if (carried) continue;
      re.o0 = RoadRuleOffset(ClassOf(pc.End[0].Y, pc.End[1].Y), 0.0, pc.End[static_cast<size_t>(k)].Y);
      if (re.o0 > 0.01) out.push_back(re);
    }
  }
  return out;
}

// Where the segment a -> b first meets the segment c -> d, as a fraction of
// a -> b above 0; none for parallel segments.
std::optional<double> CrossAt(const PointXY& a, const PointXY& b, const PointXY& c, const PointXY& d) {
  const double rx = double{b.X} - a.X, ry = double{b.Y} - a.Y;
  const double sx = double{d.X} - c.X, sy = double{d.Y} - c.Y;
  const double den = rx * sy - ry * sx;
  const double len = std::sqrt(rx * rx + ry * ry) * std::sqrt(sx * sx + sy * sy);
  if (!(std::fabs(den) > 1e-9 * len) || len == 0) return std::nullopt;
  const double qx = double{c.X} - a.X, qy = double{c.Y} - a.Y;
  const double t = (qx * sy - qy * sx) / den;
  const double u = (qx * ry - qy * rx) / den;
  if (t <= 1e-9 || t > 1 + 1e-9 || u < -1e-9 || u > 1 + 1e-9) return std::nullopt;
  return t;
}

// The turn of the line round one road end: from E, where the road's own
// segment leaves the line open, a quarter round A, back beside the ray, then
// round B up to the open end of the line that goes on there (at most a
// quarter). The turn may cross the line and run on inside it; the outer
// boundary is taken afterwards. Nothing for an end that the line does not
// leave open at E.
void RoadEndTurn(const RoadEnd& re, double D, float chordStep, const std::vector<OffsetSegment>& segs,
                 std::vector<OffsetSegment>& added) {
  const double s = re.atEnd ? 1.0 : -1.0;
  const double quarter = std::numbers::pi / 2;
  const PointXY A = Around(re.B, re.ang, re.o0);
  const PointXY E = Around(re.B, re.ang, re.o0 + D);
  // The loose end of the line at E: the road's own segment ends (starts) there
  // and nothing goes on from (comes into) it.
  const size_t mine = re.atEnd ? 1 : 0, theirs = 1 - mine;
  bool origin = false;
  for (const OffsetSegment& g : segs) {
    if (Same(g[theirs], E)) return;
    if (Same(g[mine], E)) origin = true;
  }
  if (!origin) return;
  std::vector<PointXY> path{E};
  const int nA = std::max(1, ChordCount(Dist(E, Around(A, re.ang + s * quarter, D)), chordStep));
  for (int k = 1; k <= nA; ++k) path.push_back(Around(A, re.ang + s * quarter * k / nA, D));
  path.push_back(Around(re.B, re.ang + s * quarter, D));
  double sweep = quarter;
  std::optional<PointXY> meet;
  // The first point of the line at D from B within the sweep: the open end of
  // the line that goes on, or a point of the arc round B where B is a corner
  // of the site, which the turn joins instead of running over it again.
  for (const OffsetSegment& g : segs) {
    for (const PointXY& q : g) {
      if (std::fabs(Dist(q, re.B) - D) > 1.0) continue;
      double d = s * (std::atan2(double{q.Y} - re.B.Y, double{q.X} - re.B.X) - re.ang);
      while (d <= 0) d += 2 * std::numbers::pi;
      while (d > 2 * std::numbers::pi) d -= 2 * std::numbers::pi;
      if (d >= quarter - 0.001 && d <= quarter + sweep + 0.001 && (!meet || d - quarter < sweep)) {
        sweep = std::max(0.0, d - quarter);
        meet = q;
      }
    }
  }
  const PointXY b0 = path.back();
  const int nB = ChordCount(Dist(b0, Around(re.B, re.ang + s * (quarter + sweep), D)), chordStep);
  for (int k = 1; k < nB; ++k) path.push_back(Around(re.B, re.ang + s * (quarter + sweep * k / nB), D));
  if (sweep > 0) path.push_back(meet ? *meet : Around(re.B, re.ang + s * (quarter + sweep), D));
  if (!re.atEnd) std::reverse(path.begin(), path.end());
  for (size_t c = 1; c < path.size(); ++c)
    if (!Same(path[c - 1], path[c])) added.push_back(OffsetSegment{path[c - 1], path[c]});
}

// Adds the turn round every road end that the line leaves open, each found
// on the line as the pieces give it. Nothing changes for ML0, nor where no
// road ends.
void CloseRoadEnds(const SitePolygon& p, const RoadPieceList& pieces, const std::vector<bool>& live, double D,
                   float chordStep, OffsetSegmentList& out) {
  if (!(D > 0) || ListCount(out) == 0) return;
  const std::vector<RoadEnd> ends = RoadEnds(p, pieces, live);
  if (ends.empty()) return;
  const std::vector<OffsetSegment> segs(out.begin() + 1, out.end());
  std::vector<OffsetSegment> added;
  for (const RoadEnd& re : ends) RoadEndTurn(re, D, chordStep, segs, added);
  for (const OffsetSegment& g : added) Add(out, g[0], g[1]);
}

// Whether the segments form one closed chain that crosses itself nowhere.
bool CleanRing(const std::vector<OffsetSegment>& g) {
  const size_t m = g.size();
  if (m < 3) return false;
  std::vector<int> starts(m, 0), ends(m, 0);
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < m; ++j) {
      if (i == j || !Same(g[i][1], g[j][0])) continue;
      ++ends[i];
      ++starts[j];
    }
  }
  for (size_t i = 0; i < m; ++i)
    if (ends[i] != 1 || starts[i] != 1) return false;
  // One chain through all of them.
  size_t k = 0, steps = 0;
  do {
    size_t next = m;
    for (size_t j = 0; j < m && next == m; ++j)
      if (j != k && Same(g[k][1], g[j][0])) next = j;
    k = next;
    ++steps;
  } while (k != 0 && k < m && steps <= m);
  if (k != 0 || steps != m) return false;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = i + 1; j < m; ++j) {
      if (Same(g[i][0], g[j][1]) || Same(g[i][1], g[j][0])) continue;
      if (CrossAt(g[i][0], g[i][1], g[j][0], g[j][1])) return false;
    }
  }
  return true;
}

// The outer boundary of the line's segments. Where the construction leaves a
// loop that crosses itself (a notch narrower than twice the distance, the
// turns round the ends of two roads meeting each other) or pieces inside the
// line, the segments are cut at their crossings and only the boundary round
// the outside is kept: every point inside it lies nearer than the distance to
// some part of the assumed boundary. A line that is one clean closed chain,
// or whose outside has an open end, stays as it is.
void KeepOuterBoundary(OffsetSegmentList& line) {
  std::vector<OffsetSegment> g;
  for (int k = 1; k <= ListCount(line); ++k)
    if (!Same(line[static_cast<size_t>(k)][0], line[static_cast<size_t>(k)][1])) g.push_back(line[static_cast<size_t>(k)]);
  if (g.empty()) return;
  if (CleanRing(g)) {
    // Without the segments of no length, which would fork the chain.
    if (g.size() != static_cast<size_t>(ListCount(line))) {
      line.resize(1);
      for (const OffsetSegment& h : g) Add(line, h[0], h[1]);
    }
    return;
  }
  std::vector<PointXY> nodes;
  auto nodeOf = [&](const PointXY& q) {
    for (size_t k = 0; k < nodes.size(); ++k)
      if (Same(nodes[k], q)) return k;
    nodes.push_back(q);
    return nodes.size() - 1;
  };
  // Each segment cut where another crosses it or ends on it.
  std::vector<std::pair<size_t, size_t>> edges;
  for (size_t i = 0; i < g.size(); ++i) {
    const PointXY a = g[i][0], b = g[i][1];
    const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y, l2 = dx * dx + dy * dy;
    std::vector<std::pair<double, PointXY>> cuts{{0.0, a}, {1.0, b}};
    for (size_t j = 0; j < g.size(); ++j) {
      if (j == i) continue;
      if (const std::optional<double> t = CrossAt(a, b, g[j][0], g[j][1]))
        cuts.emplace_back(*t, PtD(a.X + dx * *t, a.Y + dy * *t));
      for (const PointXY& q : g[j]) {
        const double t = ((double{q.X} - a.X) * dx + (double{q.Y} - a.Y) * dy) / l2;
        if (t <= 0 || t >= 1) continue;
        if (std::hypot(a.X + dx * t - q.X, a.Y + dy * t - q.Y) <= kSamePoint) cuts.emplace_back(t, q);
      }
    }
    std::sort(cuts.begin(), cuts.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
    size_t prev = nodeOf(cuts[0].second);
    for (size_t c = 1; c < cuts.size(); ++c) {
      const size_t at = nodeOf(cuts[c].second);
      if (at == prev) continue;
      const auto e = std::minmax(prev, at);
      if (std::find(edges.begin(), edges.end(), std::pair<size_t, size_t>{e.first, e.second}) == edges.end())
        edges.emplace_back(e.first, e.second);
      prev = at;
    }
  }
  // Two loose ends within kGapBridge of each other are one point of the line.
  {
    std::vector<int> degree(nodes.size(), 0);
    for (const auto& e : edges) ++degree[e.first], ++degree[e.second];
    for (size_t a = 0; a < nodes.size(); ++a) {
      if (degree[a] != 1) continue;
      std::optional<size_t> nearest;
      for (size_t b = 0; b < nodes.size(); ++b) {
        const double gap = std::hypot(double{nodes[a].X} - nodes[b].X, double{nodes[a].Y} - nodes[b].Y);
        if (b == a || degree[b] != 1 || gap > kGapBridge) continue;
        if (!nearest || gap < std::hypot(double{nodes[a].X} - nodes[*nearest].X, double{nodes[a].Y} - nodes[*nearest].Y))
          nearest = b;
      }
      if (!nearest) continue;
      edges.emplace_back(std::min(a, *nearest), std::max(a, *nearest));
      ++degree[a];
      ++degree[*nearest];
    }
  }
  // Loose ends lead nowhere round the outside.
  std::vector<bool> live(edges.size(), true);
  for (bool pruned = true; pruned;) {
    pruned = false;
    std::vector<int> degree(nodes.size(), 0);
    for (size_t e = 0; e < edges.size(); ++e)
      if (live[e]) ++degree[edges[e].first], ++degree[edges[e].second];
    for (size_t e = 0; e < edges.size(); ++e) {
      if (live[e] && (degree[edges[e].first] < 2 || degree[edges[e].second] < 2)) {
        live[e] = false;
        pruned = true;
      }
    }
  }
  std::optional<size_t> start;
  for (size_t e = 0; e < edges.size(); ++e) {
    if (!live[e]) continue;
    for (const size_t v : {edges[e].first, edges[e].second}) {
      if (!start || nodes[v].X < nodes[*start].X || (nodes[v].X == nodes[*start].X && nodes[v].Y < nodes[*start].Y))
        start = v;
    }
  }
  if (!start) return;
  // Round the outside counter-clockwise, taking the sharpest turn to the
  // right at every junction; from the leftmost point the way leads down.
  std::vector<size_t> ring{*start};
  double inX = 0, inY = -1;
  size_t cur = *start;
  std::vector<bool> used(edges.size(), false);
  for (size_t steps = 0;; ++steps) {
    if (steps > edges.size()) return;
    const double back = std::atan2(-inY, -inX);
    std::optional<size_t> best;
    double bestTurn = 0;
    for (size_t e = 0; e < edges.size(); ++e) {
      if (!live[e] || (edges[e].first != cur && edges[e].second != cur)) continue;
      const size_t to = edges[e].first == cur ? edges[e].second : edges[e].first;
      double turn = std::atan2(double{nodes[to].Y} - nodes[cur].Y, double{nodes[to].X} - nodes[cur].X) - back;
      while (turn <= 1e-12) turn += 2 * std::numbers::pi;
      while (turn > 2 * std::numbers::pi + 1e-12) turn -= 2 * std::numbers::pi;
      if (!best || turn < bestTurn) {
        best = e;
        bestTurn = turn;
      }
    }
    if (!best || used[*best]) return;
    used[*best] = true;
    const size_t to = edges[*best].first == cur ? edges[*best].second : edges[*best].first;
    inX = double{nodes[to].X} - nodes[cur].X;
    inY = double{nodes[to].Y} - nodes[cur].Y;
    cur = to;
    if (cur == *start) break;
    ring.push_back(cur);
  }
  if (ring.size() < 3) return;
  line.resize(1);
  for (size_t k = 0; k < ring.size(); ++k) Add(line, nodes[ring[k]], nodes[ring[(k + 1) % ring.size()]]);
}

}  // namespace

std::optional<float> ChordCircleAngle(float u1, float w1, float u2, float w2, float D) {
  const double delta = double{u2} - u1;
  const double c2 = double{w1} * w1 + double{w2} * w2 - 2.0 * w1 * w2 * std::cos(delta);
  const double c = std::sqrt(std::max(0.0, c2));
  if (c == 0 || w1 == 0 || !(D > 0)) return std::nullopt;
  const double k = (double{w1} * w1 + c * c - double{w2} * w2) / (2.0 * w1 * c);
  if (!(std::fabs(k) <= 1)) return std::nullopt;
  // The angle at the first far point; a right angle for k = 0.
  double beta = k == 0 ? double{kHalfPi} : std::atan(std::sqrt(1 - k * k) / k);
  if (beta < 0) beta += kPi;
  const double s = w1 * std::sin(beta) / D;
  if (!(s <= 1)) return std::nullopt;
  double gamma = s == 1 ? double{kHalfPi} : std::atan(s / std::sqrt(1 - s * s));
  if (w1 > w2) gamma = kPi - gamma;
  const float a = Sng(u1 + kPi - (gamma + beta));
  if (!std::isfinite(a)) return std::nullopt;
  return a;
}

int16_t MLEndKind(const SitePolygon& p, PiecePairs& ends, int16_t code, bool facing, int16_t offsetCode) {
  const double D = LineDistance(offsetCode);
  const bool corner = code < 0;
  const EdgeFrame f = Frame(p, std::abs(code));
  const double w1 = ends[0].Y, w2 = ends[1].Y;
  if (!facing && corner) {
    if (IsML0(offsetCode)) return 0;
    if (!(w1 - D >= 0.01 || w2 - D >= 0.01)) return 0;
    if ((w2 - D) * (w1 - D) < 0) {
      const std::optional<float> a = ChordCircleAngle(ends[0].X, ends[0].Y, ends[1].X, ends[1].Y, Sng(D));
      if (!a) return 0;
      if (w1 - D <= 0.01) ends[0].X = *a;
      else ends[1].X = *a;
      ends[0].Y = ends[1].Y = 0.0f;
    }
  }
  if (!facing && !corner && !(w1 <= 0.01 && w2 <= 0.01)) {
    if (w1 - D < 0.01 && w2 - D < 0.01) return 0;
    if ((w2 - D) * (w1 - D) < 0) {
      const double t = std::fabs(w1 - D) / (std::fabs(w2 - D) + std::fabs(w1 - D));
      const double u1 = ends[0].X, u2 = ends[1].X;
      ends[w1 - D <= 0.01 ? 0 : 1] = PtD(u1 + (u2 - u1) * t, w1 + (w2 - w1) * t);
    }
  }
  if (corner) {
    if (!facing) {
      if (IsML0(offsetCode)) return 0;
      ends[0].Y = ends[1].Y = 0.0f;
      return 3;
    }
    const WidthClass cls = ClassOf(Sng(w1), Sng(w2));
    auto straight = [&](double factor) {
      for (PointXY& e : ends) e = Polar(f, e.X, e.Y * factor);
      return int16_t{1};
    };
    auto arc = [&]() {
      ends[0].Y = ends[1].Y = 0.0f;
      return int16_t{3};
    };
    if (offsetCode == kML5) {
      if (cls == WidthClass::Wide) return straight(1.0);
      if (cls == WidthClass::Narrow) return 2;
      return arc();
    }
    if (offsetCode == kML10) return cls == WidthClass::None ? arc() : int16_t{2};
    if (cls == WidthClass::Wide) return 2;
    if (cls == WidthClass::Narrow) return straight(0.5);
    return 0;
  }
  double o1 = D, o2 = D;
  if (!facing) {
    if (IsML0(offsetCode)) return 0;
  } else {
    const WidthClass cls = ClassOf(ends[0].Y, ends[1].Y);
    o1 = RoadRuleOffset(cls, D, ends[0].Y);
    o2 = RoadRuleOffset(cls, D, ends[1].Y);
  }
  ends[0] = Offset(f, ends[0].X, o1);
  ends[1] = Offset(f, ends[1].X, o2);
  return 1;
}

int16_t MLEndLineKind(const SitePolygon& p, bool start, PiecePairs& ends, int16_t code, bool facing,
                      int16_t offsetCode) {
  const double D = LineDistance(offsetCode);
  const bool corner = code < 0;
  const EdgeFrame f = Frame(p, std::abs(code));
  const PointXY end = ends[start ? 0 : 1];
  const double u = end.X, w = end.Y;
  const PointXY B = corner ? f.V : EdgePoint(f, u);
  const PointXY r = corner ? CornerRay(f, u) : PtSet(f.nx, f.ny);
  double o;
  if (facing) {
    o = RoadRuleOffset(ClassOf(ends[0].Y, ends[1].Y), D, w);
  } else {
    if (w == 0 || IsML0(offsetCode)) return 0;
    o = w - D <= 0.01 ? w : D;
  }
  const PointXY outer = PtD(B.X + r.X * o, B.Y + r.Y * o);
  if (outer == B) return 0;
  ends = start ? PiecePairs{B, outer} : PiecePairs{outer, B};
  return 1;
}

JoinResult MLJoinPieces(const SitePolygon& p, JoinEnds ends, JoinCodes codes, const std::array<bool, 2>& facing,
                        int16_t offsetCode) {
  const int16_t k1 = MLEndKind(p, ends[0], codes[0], facing[0], offsetCode);
  const int16_t k2 = MLEndKind(p, ends[1], codes[1], facing[1], offsetCode);
  if (k1 == 0 || k2 == 0) return {};
  int c = k1 + k2;
  if (k1 == 1 || k2 == 1) {
    --c;
    if (k1 == 1) codes[0] = static_cast<int16_t>(std::abs(codes[0]));
    if (k2 == 1) codes[1] = static_cast<int16_t>(std::abs(codes[1]));
  }
  switch (c) {
    case 1: return SegmentCross(ends);
    case 2: return MLJoinLineCurve(p, ends, codes, offsetCode);
    case 3: return MLJoinLineArc(p, ends, codes, offsetCode);
    case 4: return MLJoinCurves(p, ends, codes, offsetCode);
    case 5: return MLJoinCurveArc(p, ends, codes, offsetCode);
    case 6: return MLJoinArcs(p, ends, codes, offsetCode);
    default: return {};
  }
}

JoinResult MLJoinEndLine(const SitePolygon& p, bool start, JoinEnds ends, JoinCodes codes,
                         const std::array<bool, 2>& facing, int16_t offsetCode) {
  const int16_t k1 = MLEndKind(p, ends[0], codes[0], facing[0], offsetCode);
  const int16_t k2 = MLEndLineKind(p, start, ends[1], codes[1], facing[1], offsetCode);
  if (k1 == 0 || k2 == 0) return {};
  codes[1] = static_cast<int16_t>(std::abs(codes[1]));
  if (k1 == 1) codes[0] = static_cast<int16_t>(std::abs(codes[0]));
  switch (k1) {
    case 1: return SegmentCross(ends);
    case 2: return MLJoinLineCurve(p, ends, codes, offsetCode);
    case 3: return MLJoinLineArc(p, ends, codes, offsetCode);
    default: return {};
  }
}

std::optional<PointXY> MLRefPoint(const SitePolygon& p, const PiecePairs& ends, int16_t code, bool facing,
                                  int16_t offsetCode) {
  const double D = LineDistance(offsetCode);
  const EdgeFrame f = Frame(p, std::abs(code));
  const WidthClass cls = ClassOf(ends[0].Y, ends[1].Y);
  const float h = Sng((double{ends[0].X} + ends[1].X) / 2);
  if (code < 0) {
    if (facing && cls != WidthClass::None) {
      const double w1 = ends[0].Y, w2 = ends[1].Y;
      const PointXY f1 = Polar(f, ends[0].X, w1), f2 = Polar(f, ends[1].X, w2);
      const double t = w1 / (w1 + w2);
      const PointXY m = PtD(f1.X + (double{f2.X} - f1.X) * t, f1.Y + (double{f2.Y} - f1.Y) * t);
      const double rho = Dist(m, f.V);
      // A chord through the corner gives no direction for the point.
      if (rho == 0) return std::nullopt;
      const double o = RoadRuleOffset(cls, D, rho);
      return PtD(f.V.X + (double{m.X} - f.V.X) * o / rho, f.V.Y + (double{m.Y} - f.V.Y) * o / rho);
    }
    return Polar(f, h, D);
  }
  if (!facing || cls == WidthClass::None) return Offset(f, h, D);
  const PointXY a = Offset(f, ends[0].X, RoadRuleOffset(cls, D, ends[0].Y));
  const PointXY b = Offset(f, ends[1].X, RoadRuleOffset(cls, D, ends[1].Y));
  return PtD((double{a.X} + b.X) / 2, (double{a.Y} + b.Y) / 2);
}

void MLOffsetSet(const SitePolygon& p, const RoadPieceList& pieces, int16_t offsetCode, OffsetSegmentList& segs,
                 float chordStep) {
  if (segs.empty()) segs.resize(1);
  const int n = ListCount(p);
  const int m = ListCount(pieces);
  if (n < 3 || m == 0) return;
  const double D = LineDistance(offsetCode);
  auto piece = [&](int k) -> const RoadPiece& { return pieces[static_cast<size_t>(k)]; };

  // 1. Which pieces take part in this line.
  std::vector<bool> live(static_cast<size_t>(m) + 1, true);
  live[0] = false;
  for (int i = 1; i <= m; ++i) {
    const RoadPiece& pc = piece(i);
    const RoadPiece& prev = piece(i == 1 ? m : i - 1);
    const RoadPiece& next = piece(i == m ? 1 : i + 1);
    const double u1 = pc.End[0].X, w1 = pc.End[0].Y, u2 = pc.End[1].X, w2 = pc.End[1].Y;
    bool keep = true;
    if (pc.Facing && !(w1 == 0 && w2 == 0)) {
      keep = true;
    } else if (pc.Facing) {
      if (IsML0(offsetCode)) {
        keep = false;
      } else if (pc.EdgeCode < 0) {
        const bool startTouch =
            ((prev.EdgeCode == pc.EdgeCode && std::fabs(double{prev.End[1].X} - u1) < 0.001) ||
             (prev.EdgeCode != pc.EdgeCode && std::fabs(u1) < 0.01)) &&
            prev.End[1].Y > 0.01f && prev.Facing;
        const bool endTouch =
            (next.EdgeCode == pc.EdgeCode && std::fabs(double{next.End[0].X} - u2) < 0.001 &&
             next.End[0].Y > 0.01f && next.Facing) ||
            (next.EdgeCode != pc.EdgeCode && next.End[0].Y > 0.01f && next.Facing);
        keep = !(startTouch || endTouch);
      }
    } else {
      keep = !IsML0(offsetCode) && (w1 + w2) / 2 >= D;
    }
    live[static_cast<size_t>(i)] = keep;
  }

  // Whether piece j takes part in the joins and clearance of piece i.
  auto neighbour = [&](int i, int j) {
    if (j == i || !live[static_cast<size_t>(j)]) return false;
    const int ci = piece(i).EdgeCode, cj = piece(j).EdgeCode;
    const int e = std::abs(ci);
    if (std::abs(cj) == e) return false;
    if (cj == -PrevVertex(p, e)) return false;
    if (ci < 0 && std::abs(cj) == NextVertex(p, e)) return false;
    return true;
  };

  RoadPieceList result(1);
  for (int i = 1; i <= m; ++i) {
    if (!live[static_cast<size_t>(i)]) continue;
    const RoadPiece& pi = piece(i);
    std::vector<PointXY> splits;
    auto take = [&](const JoinResult& jr) {
      if (jr.flag == 3) {
        splits.push_back(jr.pts[0]);
        splits.push_back(jr.pts[1]);
      } else if (jr.flag == 1 || jr.flag == 2) {
        splits.push_back(jr.pts[0]);
      }
    };
    for (int j = 1; j <= m; ++j) {
      if (!neighbour(i, j)) continue;
      const RoadPiece& pj = piece(j);
      const JoinEnds ends{pi.End, pj.End};
      const JoinCodes codes{pi.EdgeCode, pj.EdgeCode};
      const std::array<bool, 2> facing{pi.Facing, pj.Facing};
      take(MLJoinPieces(p, ends, codes, facing, offsetCode));
      take(MLJoinEndLine(p, true, ends, codes, facing, offsetCode));
      take(MLJoinEndLine(p, false, ends, codes, facing, offsetCode));
    }
    const std::vector<PiecePairs> subs =
        splits.empty() ? std::vector<PiecePairs>{pi.End} : MLPieceSplit(p, pi.End, pi.EdgeCode, splits);
    for (const PiecePairs& sub : subs) {
      const std::optional<PointXY> ref = MLRefPoint(p, sub, pi.EdgeCode, pi.Facing, offsetCode);
      if (!ref) continue;
      bool clear = true;
      for (int k = 1; k <= m && clear; ++k) {
        if (!neighbour(i, k)) continue;
        const RoadPiece& pk = piece(k);
        clear = MLPieceClear(p, pk.End, pk.EdgeCode, pk.Facing, offsetCode, *ref);
      }
      if (clear) result.push_back(RoadPiece{sub, pi.EdgeCode, pi.Facing});
    }
  }
  OffsetSegmentList line(1);
  MLSegmentsOut(p, result, offsetCode, line, chordStep);
  CloseRoadEnds(p, pieces, live, D, chordStep, line);
  if (D > 0) KeepOuterBoundary(line);
  segs.insert(segs.end(), line.begin() + 1, line.end());
}

void MLSegmentsOut(const SitePolygon& p, const RoadPieceList& pieces, int16_t offsetCode, OffsetSegmentList& segs,
                   float chordStep) {
  if (segs.empty()) segs.resize(1);
  for (int k = 1; k <= ListCount(pieces); ++k) {
    const RoadPiece& pc = pieces[static_cast<size_t>(k)];
    const int e = pc.EdgeCode;
    if (e > 0) {
      if (pc.Facing) MLEdgeRoadSeg(p, e, pc.End, offsetCode, segs);
      else if (!IsML0(offsetCode)) MLEdgePlainSeg(p, e, pc.End, offsetCode, segs);
    } else if (e < 0) {
      if (pc.Facing) MLCornerRoadSegs(p, -e, pc.End, offsetCode, segs, chordStep);
      else if (!IsML0(offsetCode)) MLCornerPlainSegs(p, -e, pc.End, offsetCode, segs, chordStep);
    }
  }
}

namespace {

int SgnD(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// B placed at the offset o; edges along an axis are offset exactly along the other.
PointXY Place(const EdgeFrame& f, const PointXY& b, double o) {
  if (std::fabs(f.dx) < 0.01f) return PtD(b.X + SgnD(f.dy) * o, b.Y);
  if (std::fabs(f.dy) < 0.01f) return PtD(b.X, b.Y - SgnD(f.dx) * o);
  return PtD(b.X + double{f.nx} * o, b.Y + double{f.ny} * o);
}

}  // namespace

void MLEdgeRoadSeg(const SitePolygon& p, int i, const PiecePairs& ends, int16_t offsetCode, OffsetSegmentList& segs) {
  const double D = LineDistance(offsetCode);
  const EdgeFrame f = Frame(p, i);
  const bool wide = ClassOf(ends[0].Y, ends[1].Y) == WidthClass::Wide;
  auto off = [&](double w) { return wide ? D + w - 5000 : D + w / 2; };
  const double o1 = off(ends[0].Y), o2 = off(ends[1].Y);
  if (o1 <= 0.01 && o2 <= 0.01) return;
  Add(segs, Place(f, EdgePoint(f, ends[0].X), o1), Place(f, EdgePoint(f, ends[1].X), o2));
}

void MLEdgePlainSeg(const SitePolygon& p, int i, const PiecePairs& ends, int16_t offsetCode,
                    OffsetSegmentList& segs) {
  const double D = LineDistance(offsetCode);
  const EdgeFrame f = Frame(p, i);
  const double e1 = ends[0].Y - D, e2 = ends[1].Y - D;
  if (e1 <= 0.01 && e2 <= 0.01) return;
  PointXY b1 = EdgePoint(f, ends[0].X), b2 = EdgePoint(f, ends[1].X);
  if (e1 * e2 < 0) {
    const double t = std::fabs(e1) / (std::fabs(e1) + std::fabs(e2));
    const PointXY c = PtD(b1.X + (double{b2.X} - b1.X) * t, b1.Y + (double{b2.Y} - b1.Y) * t);
    if (e1 > 0.01) b2 = c;
    else b1 = c;
  }
  Add(segs, Place(f, b1, D), Place(f, b2, D));
}

void MLCornerRoadSegs(const SitePolygon& p, int i, const PiecePairs& ends, int16_t offsetCode,
                      OffsetSegmentList& segs, float chordStep) {
  const double D = LineDistance(offsetCode);
  const EdgeFrame f = Frame(p, i);
  const double u1 = ends[0].X, w1 = ends[0].Y, u2 = ends[1].X, w2 = ends[1].Y;
  if (w1 < 0.01 && w2 < 0.01) {
    ArcChords(f, u1, u2, D, segs, chordStep);
    return;
  }
  const bool wide = ClassOf(ends[0].Y, ends[1].Y) == WidthClass::Wide;
  auto off = [&](double w) { return wide ? D + w - 5000 : D + w / 2; };
  const PointXY s0 = Polar(f, u1, off(w1));
  int F = ChordCount(Dist(Polar(f, u2, D), s0), chordStep);
  if (F == 0) F = 1;
  const PointXY r1 = CornerRay(f, u1), r2 = CornerRay(f, u2);
  const double cosDelta = std::cos(u2 - u1);
  std::vector<PointXY> pts{s0};
  for (int k = 1; k <= F; ++k) {
    const double t = static_cast<double>(k) / F;
    const double xx = (1 - t) * w1 * r1.X + t * w2 * r2.X, xy = (1 - t) * w1 * r1.Y + t * w2 * r2.Y;
    const double rho = std::sqrt(std::max(0.0, t * t * w2 * w2 + (1 - t) * (1 - t) * w1 * w1 +
                                                   2 * t * (1 - t) * w1 * w2 * cosDelta));
    // A chord through the corner has no direction there: the piece gives no segment.
    if (!(rho > 0)) return;
    const double o = off(rho);
    pts.push_back(PtD(f.V.X + o * xx / rho, f.V.Y + o * xy / rho));
  }
  for (size_t k = 1; k < pts.size(); ++k) Add(segs, pts[k - 1], pts[k]);
}

void MLCornerPlainSegs(const SitePolygon& p, int i, const PiecePairs& ends, int16_t offsetCode,
                       OffsetSegmentList& segs, float chordStep) {
  const double D = LineDistance(offsetCode);
  const EdgeFrame f = Frame(p, i);
  const double e1 = ends[0].Y - D, e2 = ends[1].Y - D;
  double a1 = ends[0].X, a2 = ends[1].X;
  if (e1 <= 0.01 && e2 <= 0.01) return;
  if (std::fabs(e1) < 0.01 || std::fabs(e2) < 0.01 || e1 * e2 < 0) {
    const std::optional<float> a = ChordCircleAngle(ends[0].X, ends[0].Y, ends[1].X, ends[1].Y, Sng(D));
    if (!a) return;
    if (e1 <= 0.01) a1 = *a;
    else a2 = *a;
  }
  ArcChords(f, a1, a2, D, segs, chordStep);
}

}  // namespace hgn
