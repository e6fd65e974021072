/*
 * Walks the site polygon edge by edge and turns what lies in front of it into measured pieces. For
 * an edge pass and then a corner pass, MLCalc has the break values found and sorted, gives the
 * resulting pieces their fronts and facing flags, joins neighbours with the same front into runs
 * and hands these to the width cuts. The front code, facing flag and width at the end of one pass
 * carry over to the next, so the passes must run in boundary order. The geometry relies on
 * PtLineDist being positive outside a site edge, that is, to the right of its direction.
 */
#include "regulation/road_analysis.h"

#include <algorithm>
#include <cmath>

namespace hgn {

namespace {

constexpr double kRoadRayLength = 10000;

PointXY Along(const PointXY& base, const PointXY& dir, double len) {
  return PtD(base.X + dir.X * len, base.Y + dir.Y * len);
}

const PointXY& Vertex(const SitePolygon& p, int v) { return p[static_cast<size_t>(v)]; }

// Site edge m as a segment, m taken modulo n into 1..n.
Segment SiteEdge(const SitePolygon& p, int m) {
  const int n = ListCount(p);
  // C++ keeps the sign of a negative remainder, hence the added n before the second modulo. With n
  // = 4, m = 0 gives 4 and m = 6 gives 2, so callers can pass i + m unwrapped.
  const int a = ((m - 1) % n + n) % n + 1;
  return Segment{Vertex(p, a), Vertex(p, NextVertex(p, a))};
}

int WrapEdge(const SitePolygon& p, int m) {
  const int n = ListCount(p);
  return ((m - 1) % n + n) % n + 1;
}

// The ray of a value: from B(v) along the normal (edge pass) or from V at
// θ + v (corner pass).
Segment RayAt(const EdgeFrame& f, double v, bool edgePass) {
  if (edgePass) {
    const PointXY b = EdgePoint(f, v);
    return Segment{b, Along(b, PtSet(f.nx, f.ny), kRoadRayLength)};
  }
  return Segment{f.V, Along(f.V, CornerRay(f, v), kRoadRayLength)};
}

// Width along the ray to the facing line's infinite line; a line that
// LinesCross cannot cross measures 0.
float RayWidth(const Segment& ray, const Segment& line, int16_t mode) {
  PointXY x = ray[0];
  (void)LinesCross(LinePair{ray, line}, x, mode);
  return Dist(x, ray[0]);
}

}  // namespace

void SortBreaks(BreakList& breaks) {
  // Element 0 is the unused slot, so it stays out of the sort and is put back as 0. MLPieceFronts
  // needs the ascending order, because piece k runs from value k - 1 to value k.
  std::vector<float> values(breaks.begin() + 1, breaks.end());
  SortUniqueSng(values);
  breaks.assign(1, 0.0f);
  breaks.insert(breaks.end(), values.begin(), values.end());
}

void MLBreaks(const SitePolygon& p, const RoadLineList& roads, int i, BreakList& breaks, float& span,
              bool edgePass) {
  const int n = ListCount(p);
  const EdgeFrame f = Frame(p, i);
  if (edgePass) {
    span = f.L;
    if (0.01f >= span) {
      span = 0.0f;
      return;
    }
    const Segment edge{f.Pi, f.V};
    const Segment normal{f.Pi, Along(f.Pi, PtSet(f.nx, f.ny), kRoadRayLength)};
    auto tryOuter = [&](PointXY a, PointXY b) {
      const float sA = PtLineDist(edge, a), sB = PtLineDist(edge, b);
      // A line with neither end outside the edge cannot lie in front of it and sets no break.
      if (!(sA > 0) && !(sB > 0)) return;
      // A line that passes from one side of the edge to the other counts from the crossing, which
      // replaces the end named by the code. An end behind the edge would otherwise set a break
      // where nothing in front changes.
      if (double{sA} * sB < 0) {
        PointXY x;
        int16_t code = 0;
        std::array<bool, 2> within{};
        SegsCross(LinePair{edge, Segment{a, b}}, x, code, within);
        if (code == 1) a = x;
        else if (code == 2) b = x;
      }
      for (const PointXY& e : {a, b}) {
        // The edge runs to the left of its outward normal, where PtLineDist is negative, so the
        // sign is turned to get millimetres from P(i). A value just under 0.01 past the span is
        // still taken; MLPieceFronts then puts the span in its place.
        const float pos = -PtLineDist(normal, e);
        if (pos > 0 && Sng(double{pos} - span) < 0.01f) breaks.push_back(pos);
      }
    };
    for (int r = 1; r <= ListCount(roads); ++r) tryOuter(roads[static_cast<size_t>(r)][0], roads[static_cast<size_t>(r)][1]);
    for (int m = 1; m <= n - 1; ++m) {
      const Segment e = SiteEdge(p, i + m);
      tryOuter(e[0], e[1]);
    }
    return;
  }
  const int j = f.j;
  const EdgeFrame g = Frame(p, j);
  // A corner next to an edge of no length has no turn to measure.
  if (f.L <= 0.0f || g.L <= 0.0f) {
    span = 0.0f;
    return;
  }
  const int k = NextVertex(p, j);
  // The turn at the corner decides whether there is a pass at all. A straight or reflex corner
  // turns by 0.01 or less and leaves no sector between the two normals.
  span = LinesAngle(LinePair{Segment{f.Pi, f.V}, Segment{f.V, Vertex(p, k)}});
  if (0.01f >= span) {
    span = 0.0f;
    return;
  }
  const Segment ri{f.V, Along(f.V, PtSet(f.nx, f.ny), kRoadRayLength)};
  const Segment rj{f.V, Along(f.V, PtSet(g.nx, g.ny), kRoadRayLength)};
  // From here on the span is the angle between the normals of edges i and j, measured from the
  // same ray as the breaks. At a square corner it is about 1.571.
  const float tau = LinesAngle(LinePair{ri, rj});
  span = tau;
  auto tryAngle = [&](const PointXY& x) {
    const float a = LinesAngle(LinePair{ri, Segment{f.V, x}});
    if (a > 0 && Sng(double{tau} - a) > 0.001f) breaks.push_back(a);
  };
  for (int r = 1; r <= ListCount(roads); ++r) {
    tryAngle(roads[static_cast<size_t>(r)][0]);
    tryAngle(roads[static_cast<size_t>(r)][1]);
  }
  // The two edges that meet at V are left out. With n = 4 and i = 1 the loop visits edges 3 and 4.
  for (int m = 1; m <= n - 2; ++m) {
    const Segment e = SiteEdge(p, i + m + 1);
    tryAngle(e[0]);
    tryAngle(e[1]);
  }
}

bool MLRoadFaces(const SitePolygon& p, const RoadLineList& roads, int i, int f, bool edgePass) {
  const EdgeFrame fr = Frame(p, i);
  const RoadLine& road = roads[static_cast<size_t>(f)];
  // Less than a right angle between the two directions counts as running the same way; a road
  // exactly at right angles does not face the edge.
  if (edgePass) return std::fabs(LinesAngle(LinePair{Segment{fr.Pi, fr.V}, road})) < kHalfPi;
  return PtLineDist(road, fr.V) < 0;
}

int16_t MLFrontFind(const SitePolygon& p, const RoadLineList& roads, int i, float s, float e, bool edgePass) {
  const int n = ListCount(p);
  const EdgeFrame f = Frame(p, i);
  // One ray in the middle can stand for the whole piece because the breaks were set at the ends of
  // the lines in front. A piece from 2000 to 5000 is probed at 3500.
  const float h = Sng((double{s} + e) / 2);
  const Segment ray = RayAt(f, h, edgePass);
  Segment startRay{}, endRay{};
  if (!edgePass) {
    startRay = RayAt(f, s, false);
    endRay = RayAt(f, e, false);
  }
  const Segment edge{f.Pi, f.V};
  int16_t best = 0;
  float bestValue = 0.0f;
  bool found = false;
  auto consider = [&](const Segment& cand, int16_t code) {
    PointXY x;
    int16_t turn = 0;
    std::array<bool, 2> within{};
    SegsCross(LinePair{ray, cand}, x, turn, within);
    if (!within[1]) return;
    float value;
    if (edgePass) {
      value = PtLineDist(edge, x);
      if (!(value > 0)) return;
    } else {
      value = Dist(x, f.V);
      // The crossing must lie left of the start ray and right of the end ray, so within the
      // piece's own sector. This also rejects a crossing behind V on the backward extension of the
      // ray.
      if (!(value > 0.01f && PtLineDist(startRay, x) < 0 && PtLineDist(endRay, x) > 0)) return;
    }
    // A candidate must be strictly nearer to win, so on a tie the earlier one stays: roads before
    // site edges, and lower road numbers before higher ones.
    if (!found || value < bestValue) {
      found = true;
      bestValue = value;
      best = code;
    }
  };
  for (int r = 1; r <= ListCount(roads); ++r) consider(roads[static_cast<size_t>(r)], static_cast<int16_t>(r));
  if (edgePass) {
    for (int m = 1; m <= n - 1; ++m) consider(SiteEdge(p, i + m), static_cast<int16_t>(-WrapEdge(p, i + m)));
  } else {
    for (int m = 1; m <= n - 2; ++m)
      consider(SiteEdge(p, i + m + 1), static_cast<int16_t>(-WrapEdge(p, i + m + 1)));
  }
  return best;
}

namespace {

LinePair EndRayAndBase(const EdgeFrame& f, float v, bool edgePass) {
  if (edgePass) return LinePair{RayAt(f, v, true), Segment{f.Pi, f.V}};
  // A corner has no edge to measure from, so the base is the ray turned a quarter to the left
  // about V. Points ahead along the ray then measure positive, as points outside do against an
  // edge.
  const PointXY u = CornerRay(f, v);
  return LinePair{Segment{f.V, Along(f.V, u, kRoadRayLength)}, Segment{f.V, Along(f.V, PtSet(-u.Y, u.X), kRoadRayLength)}};
}

// How far from the site boundary, in real millimetres, an end drawn onto it
// may lie.
constexpr float kDrawnTolerance = 1.0f;

bool NearBoth(const PointXY& a, const PointXY& b) {
  return std::hypot(double{a.X} - b.X, double{a.Y} - b.Y) <= kDrawnTolerance;
}

}  // namespace

// Finds the far side that lies along the end ray and has its near end closest to the base,
// provided it begins before the width w is reached. Its number is returned if that near end is on
// the base, otherwise 0.
int16_t MLSideRoad(const RoadLineList& roads, const LinePair& rayBase, float w) {
  const Segment& ray = rayBase[0];
  const Segment& base = rayBase[1];
  int16_t best = 0;
  float bestValue = 0.0f;
  bool found = false;
  for (int c = 1; c <= ListCount(roads); ++c) {
    const RoadLine& road = roads[static_cast<size_t>(c)];
    const float g = LinesAngle(LinePair{ray, road});
    if (!(g == 0.0f || std::fabs(g) == kPi)) continue;
    // Within a millimetre: ends snapped to the site lie that close to it in
    // any direction, so a turned or moved drawing classifies alike.
    float a1 = PtLineDist(base, road[0]), a2 = PtLineDist(base, road[1]);
    if (std::fabs(a1) <= kDrawnTolerance) a1 = 0.0f;
    if (std::fabs(a2) <= kDrawnTolerance) a2 = 0.0f;
    const float o = PtLineDist(ray, road[0]);
    if (!(std::fabs(o) <= kDrawnTolerance && a1 >= 0 && a2 >= 0 && (a1 < w || a2 < w))) continue;
    // The near end is the road's first point if it runs the ray's way and its last point if it
    // runs against it. With w = 6000, a road running outward from 0.6 to 8000 mm has its 0.6 set
    // to 0, passes the test and gets the value 0.
    const float value = g == 0.0f ? a1 : a2;
    if (!found || value < bestValue) {
      found = true;
      bestValue = value;
      best = static_cast<int16_t>(c);
    }
  }
  return found && bestValue == 0.0f ? best : int16_t{0};
}

// Judges an end by the roads that touch it, in two stages. Roads with an end at the foot of the
// ray are asked first, and the one turning least from the ray decides. If none qualifies, far
// sides along the ray are asked and their nearest end decides. With no answer from either, the
// current flag is returned.
bool MLTouchFacing(const RoadLineList& roads, const LinePair& rayBase, const EndFlags& flags) {
  const Segment& ray = rayBase[0];
  const Segment& base = rayBase[1];
  const PointXY b = ray[0];
  bool found = false;
  bool answer = flags.current;
  float bestValue = 0.0f;
  auto offer = [&](float value, bool a) {
    if (!found || value < bestValue) {
      found = true;
      bestValue = value;
      answer = a;
    }
  };
  for (int r = 1; r <= ListCount(roads); ++r) {
    const RoadLine& road = roads[static_cast<size_t>(r)];
    // e1 is the end whose touch means true: the road's last point at a piece's end, its first
    // point at a piece's start. A touch by the other end means false.
    const PointXY e1 = flags.atEnd ? road[1] : road[0];
    const PointXY e2 = flags.atEnd ? road[0] : road[1];
    auto stage1 = [&](const PointXY& from, const PointXY& to, bool a) {
      if (!NearBoth(from, b)) return;
      const float g = LinesAngle(LinePair{ray, Segment{from, to}});
      // Positions grow counter-clockwise, so a turn of 0 or more at a piece's end, or 0 or less at
      // its start, does not lead back over the piece. At a start, turns of -0.2 and -0.9 are
      // offered as 0.2 and 0.9, and the first wins.
      if (flags.atEnd ? g >= 0 : g <= 0) offer(flags.atEnd ? g : -g, a);
    };
    stage1(e1, e2, true);
    stage1(e2, e1, false);
  }
  if (found) return answer;
  for (int r = 1; r <= ListCount(roads); ++r) {
    const RoadLine& road = roads[static_cast<size_t>(r)];
    // Only a far side that runs along the ray lies on it: the far side of a
    // road in front that merely ends on the ray (as every road ending part-way
    // along a side does) would otherwise take the rest of the side's lines away.
    const float g = LinesAngle(LinePair{ray, road});
    if (!(g == 0.0f || std::fabs(g) == kPi)) continue;
    // At a piece's end the road's first point answers true and its last point false; at a piece's
    // start it is the other way round.
    for (int k = 0; k < 2; ++k) {
      const float ahead = PtLineDist(base, road[static_cast<size_t>(k)]);
      if (ahead > kDrawnTolerance && std::fabs(PtLineDist(ray, road[static_cast<size_t>(k)])) <= kDrawnTolerance)
        offer(ahead, k == 0 ? flags.atEnd : !flags.atEnd);
    }
  }
  return found ? answer : flags.current;
}

bool MLEndFacing(const SitePolygon& p, const RoadLineList& roads, int i, int16_t front, float value,
                 const EndFlags& flags) {
  const EdgeFrame f = Frame(p, i);
  const LinePair rb = EndRayAndBase(f, value, flags.edgePass);
  if (front <= 0) return MLTouchFacing(roads, rb, flags);
  const RoadLine& road = roads[static_cast<size_t>(front)];
  // A far side that cannot be crossed measures no width: the flag stays.
  PointXY x = rb[0][0];
  (void)LinesCross(LinePair{rb[0], road}, x, 3);
  const float w = PtLineDist(rb[1], x);
  if (w > 0) {
    const int16_t s = MLSideRoad(roads, rb, w);
    if (s > 0) {
      const RoadLine& side = roads[static_cast<size_t>(s)];
      const float a1 = PtLineDist(rb[1], side[0]), a2 = PtLineDist(rb[1], side[1]);
      // The two conditions are exact opposites. A side road running towards the site answers true
      // for the piece that ends at it and false for the piece that starts there; one running away
      // from the site does the reverse.
      return flags.atEnd ? a1 >= a2 : a1 < a2;
    }
  }
  return flags.current;
}

void MLPieceFronts(const SitePolygon& p, const RoadLineList& roads, int i, BreakList& breaks,
                   PieceFrontList& fronts, float span, bool edgePass) {
  // Breaks this close to either end of the pass are merged with it: 1 mm along an edge, 0.01 rad
  // round a corner. On a 12000 mm edge the breaks 0.4, 5000 and 11999.5 become 5000 and 12000,
  // which makes two pieces.
  const float t = edgePass ? 1.0f : 0.01f;
  const int count = ListCount(breaks);
  if (count == 0 || (count == 1 && std::fabs(breaks[1]) < t)) {
    breaks.assign({0.0f, span});
  } else {
    if (std::fabs(breaks[1]) < t) breaks.erase(breaks.begin() + 1);
    const float v = breaks.back();
    if (Sng(double{span} - v) > t) breaks.push_back(span);
    else breaks.back() = span;
  }
  const int m = ListCount(breaks);
  fronts.assign(static_cast<size_t>(m) + 1, PieceFront{});
  for (int k = 1; k <= m; ++k) {
    const float s = k == 1 ? 0.0f : breaks[static_cast<size_t>(k - 1)];
    fronts[static_cast<size_t>(k)].Front = MLFrontFind(p, roads, i, s, breaks[static_cast<size_t>(k)], edgePass);
  }
  for (int k = 1; k <= m; ++k) {
    PieceFront& pf = fronts[static_cast<size_t>(k)];
    pf.Facing = false;
    if (pf.Front > 0) pf.Facing = MLRoadFaces(p, roads, i, pf.Front, edgePass);
    if (pf.Front < 0) pf.Facing = true;
  }
  // The ends can overrule the middle ray. Where an end test disagrees with the flag, the flag is
  // turned and the front cleared, so MLCalc measures no width there. A piece turned at its start
  // is not tested at its end, and pieces in front of a site edge are not tested.
  for (int k = 1; k <= m; ++k) {
    PieceFront& pf = fronts[static_cast<size_t>(k)];
    if (pf.Front < 0) continue;
    const float s = k == 1 ? 0.0f : breaks[static_cast<size_t>(k - 1)];
    const bool atStart = MLEndFacing(p, roads, i, pf.Front, s, EndFlags{pf.Facing, false, edgePass});
    if (atStart != pf.Facing) {
      pf.Facing = atStart;
      pf.Front = 0;
      continue;
    }
    const bool atEnd =
        MLEndFacing(p, roads, i, pf.Front, breaks[static_cast<size_t>(k)], EndFlags{pf.Facing, true, edgePass});
    if (atEnd != pf.Facing) {
      pf.Facing = atEnd;
      pf.Front = 0;
    }
  }
}

// --- width cuts ---

namespace {

PiecePairs Pair(double u1, double w1, double u2, double w2) { return PiecePairs{PtD(u1, w1), PtD(u2, w2)}; }

struct CornerAngles {
  double A1 = 0, A2 = 0, B1 = 0, B2 = 0;
};

// The directions in which the circles of 10000 (and 5000) about V meet the
// facing line at distance dist > 0.
CornerAngles CornerGeometry(const EdgeFrame& f, const Segment& line, double dist, bool with5000) {
  PointXY foot = f.V;
  PtLineFoot(line, foot);
  const Segment normal{f.V, Along(f.V, CornerRay(f, 0), kRoadRayLength)};
  float phi = LinesAngle(LinePair{normal, Segment{f.V, foot}});
  // The rays of a corner pass have angles from 0 upward, so a foot far round to the right is
  // counted as a large positive angle to stay comparable with them.
  if (phi < -kHalfPi) phi = Sng(double{phi} + kTwoPi);
  CornerAngles a;
  // h is half the chord that the circle cuts from the line. At a distance of 6000 it is 8000, and
  // atan(8000 / 6000) = 0.927, so the width is 10000 at 0.927 rad on either side of phi.
  const double h = std::sqrt(std::max(0.0, 1e8 - dist * dist));
  a.A1 = Sng(phi - std::atan(h / dist));
  a.A2 = Sng(phi + std::atan(h / dist));
  if (with5000) {
    const double h5 = std::sqrt(std::max(0.0, 25e6 - dist * dist));
    a.B1 = Sng(phi - std::atan(h5 / dist));
    a.B2 = Sng(phi + std::atan(h5 / dist));
  }
  return a;
}

// Between A1 and A2 the width is below 10000, outside them above. The run is split at those angles
// and keeps its full length, so the narrow part is still handed back.
CutPieces TableA(double e1, double e2, double w1, double w2, const CornerAngles& g) {
  const double A1 = g.A1, A2 = g.A2;
  if (e1 < A1) {
    if (A1 < e2 && e2 < A2) return {Pair(e1, w1, A1, 10000), Pair(A1, 10000, e2, w2)};
    if (e2 > A2) return {Pair(e1, w1, A1, 10000), Pair(A1, 10000, A2, 10000), Pair(A2, 10000, e2, w2)};
    return {Pair(e1, w1, e2, w2)};
  }
  if (A1 < e1 && e1 < A2 && e2 > A2) return {Pair(e1, w1, A2, 10000), Pair(A2, 10000, e2, w2)};
  return {Pair(e1, w1, e2, w2)};
}

// The order is A1, B1, B2, A2, and the sector from B1 to B2, where the width is below 5000, yields
// no piece. At a distance of 4000 with phi = 0.7 the angles are about -0.46, 0.06, 1.34 and 1.86.
// A run from 0 to 2 then gives 0 to 0.06, 1.34 to 1.86 and 1.86 to 2.
CutPieces TableB(double e1, double e2, double w1, double w2, const CornerAngles& g) {
  const double A1 = g.A1, A2 = g.A2, B1 = g.B1, B2 = g.B2;
  if (e1 < A1) {
    if (A1 < e2 && e2 < B1) return {Pair(e1, w1, A1, 10000), Pair(A1, 10000, e2, w2)};
    if (B1 < e2 && e2 < B2) return {Pair(e1, w1, A1, 10000), Pair(A1, 10000, B1, 5000)};
    if (B2 < e2 && e2 < A2)
      return {Pair(e1, w1, A1, 10000), Pair(A1, 10000, B1, 5000), Pair(B2, 5000, e2, w2)};
    if (e2 > A2)
      return {Pair(e1, w1, A1, 10000), Pair(A1, 10000, B1, 5000), Pair(B2, 5000, A2, 10000),
              Pair(A2, 10000, e2, w2)};
    return {Pair(e1, w1, e2, w2)};
  }
  if (A1 < e1 && e1 < B1) {
    if (B1 < e2 && e2 < B2) return {Pair(e1, w1, B1, 5000)};
    if (B2 < e2 && e2 < A2) return {Pair(e1, w1, B1, 5000), Pair(B2, 5000, e2, w2)};
    if (e2 > A2) return {Pair(e1, w1, B1, 5000), Pair(B2, 5000, A2, 10000), Pair(A2, 10000, e2, w2)};
    return {Pair(e1, w1, e2, w2)};
  }
  if (e2 > B1 && e1 < B2) {
    if (e2 < B2) return {};
    if (B2 < e2 && e2 < A2) return {Pair(B2, 5000, e2, w2)};
    if (e2 > A2) return {Pair(B2, 5000, A2, 10000), Pair(A2, 10000, e2, w2)};
    return {Pair(e1, w1, e2, w2)};
  }
  if (B2 < e1 && e1 < A2 && e2 > A2) return {Pair(e1, w1, A2, 10000), Pair(A2, 10000, e2, w2)};
  return {Pair(e1, w1, e2, w2)};
}

void RunWidths(const EdgeFrame& f, float e1, float e2, const Segment& line, bool edgePass, float& w1, float& w2) {
  w1 = RayWidth(RayAt(f, e1, edgePass), line, 1);
  w2 = RayWidth(RayAt(f, e2, edgePass), line, 2);
}

}  // namespace

CutPieces MLEdgeCut(const SitePolygon& p, int i, float e1, float e2, const Segment& line) {
  const EdgeFrame f = Frame(p, i);
  float w1 = 0, w2 = 0;
  RunWidths(f, e1, e2, line, true, w1, w2);
  const CutPieces whole{Pair(e1, w1, e2, w2)};
  if (w1 < 5000 && w2 < 5000) return {};
  if (w1 >= 10000 && w2 >= 10000) return whole;
  // Along parallel rays the width to a straight line changes linearly, so a cut lies in proportion
  // to the distances from T. Widths 4000 at 0 and 13000 at 9000 put the cuts at 1000 for 5000 and
  // at 6000 for 10000. The part below 5000, from 0 to 1000, is dropped.
  const double D = double{e2} - e1;
  // Only asked where the width crosses T, so the two distances are not both 0.
  auto cut = [&](double T) { return e1 + D * std::fabs(w1 - T) / (std::fabs(w2 - T) + std::fabs(w1 - T)); };
  const bool through10 = (double{w1} - 10000) * (double{w2} - 10000) < 0;
  const bool through5 = (double{w1} - 5000) * (double{w2} - 5000) < 0;
  if (through10) {
    const double s10 = cut(10000);
    if (through5) {
      const double s5 = cut(5000);
      if (w1 >= 10000) return {Pair(e1, w1, s10, 10000), Pair(s10, 10000, s5, 5000)};
      return {Pair(s5, 5000, s10, 10000), Pair(s10, 10000, e2, w2)};
    }
    return {Pair(e1, w1, s10, 10000), Pair(s10, 10000, e2, w2)};
  }
  if (through5) {
    const double s5 = cut(5000);
    if (w1 >= 5000) return {Pair(e1, w1, s5, 5000)};
    return {Pair(s5, 5000, e2, w2)};
  }
  return whole;
}

CutPieces MLCornerCut(const SitePolygon& p, int i, float e1, float e2, const Segment& line) {
  const EdgeFrame f = Frame(p, i);
  float w1 = 0, w2 = 0;
  RunWidths(f, e1, e2, line, false, w1, w2);
  const CutPieces whole{Pair(e1, w1, e2, w2)};
  // A positive distance puts V to the right of the line, the outer side of a site edge. If even
  // the nearest point is 10000 away, no ray can measure less and nothing is cut.
  const double dist = PtLineDist(line, f.V);
  if (dist >= 10000) return whole;
  // A facing line through the corner or behind it has no crossing angles:
  // the run stays one piece.
  if (dist <= 0) return whole;
  const CornerAngles g = CornerGeometry(f, line, dist, dist <= 5000);
  return dist <= 5000 ? TableB(e1, e2, w1, w2, g) : TableA(e1, e2, w1, w2, g);
}

CutPieces MLRoadRunCut(const SitePolygon& p, const RoadLineList& roads, int i, float e1, float e2, int f,
                       bool facing, bool edgePass) {
  const Segment& line = roads[static_cast<size_t>(f)];
  // Without the facing flag the road is treated like a site edge across a notch, which drops the
  // parts narrower than 5000. Along a road such parts are kept and the cut is made at 10000 alone.
  if (!facing) return edgePass ? MLEdgeCut(p, i, e1, e2, line) : MLCornerCut(p, i, e1, e2, line);
  const EdgeFrame fr = Frame(p, i);
  float w1 = 0, w2 = 0;
  RunWidths(fr, e1, e2, line, edgePass, w1, w2);
  const CutPieces whole{Pair(e1, w1, e2, w2)};
  const double d1 = double{w1} - 10000, d2 = double{w2} - 10000;
  if (!(std::fabs(d1) > 0.01 && std::fabs(d2) > 0.01 && d1 * d2 < 0)) return whole;
  if (edgePass) {
    // With widths 8000 at 0 and 14000 at 3000, t = 2000 / 6000 and the cut falls at 1000.
    const double t = std::fabs(d1) / (std::fabs(d2) + std::fabs(d1));
    const double s = e1 + (double{e2} - e1) * t;
    return {Pair(e1, w1, s, 10000), Pair(s, 10000, e2, w2)};
  }
  // A facing road has the corner on its left, where PtLineDist is negative, so the sign is turned
  // before the angles are formed.
  const double dist = -double{PtLineDist(line, fr.V)};
  if (dist >= 10000) return whole;
  // A far side through the corner or behind it: one piece.
  if (dist <= 0) return whole;
  return TableA(e1, e2, w1, w2, CornerGeometry(fr, line, dist, false));
}

CutPieces MLSiteRunCut(const SitePolygon& p, int i, float e1, float e2, int16_t c, bool edgePass) {
  const Segment line = SiteEdge(p, -c);
  return edgePass ? MLEdgeCut(p, i, e1, e2, line) : MLCornerCut(p, i, e1, e2, line);
}

float RoadWidthAt(const SitePolygon& p, const RoadLineList& roads, int v, int f) {
  const EdgeFrame fr = Frame(p, v);
  const Segment line1{fr.Pi, Along(fr.Pi, PtSet(fr.nx, fr.ny), kRoadRayLength)};
  PointXY x = fr.Pi;
  (void)LinesCross(LinePair{line1, roads[static_cast<size_t>(f)]}, x, 3);
  return Dist(x, fr.Pi);
}

CutPieces RoadWidthSplit(const SitePolygon& p, const RoadLineList& roads, int i, int f, const PointXY& q, bool c,
                         bool edgePass) {
  const EdgeFrame fr = Frame(p, i);
  const float w1 = q.Y;
  const Segment ray = RayAt(fr, q.X, edgePass);
  PointXY x = ray[0];
  (void)LinesCross(LinePair{ray, roads[static_cast<size_t>(f)]}, x, 3);
  const float w2 = Dist(x, ray[0]);
  // The road is tested in the edge form in both passes, so a step at a corner also depends on the
  // road's direction against edge i.
  if (!(MLRoadFaces(p, roads, i, f, true) && c)) return {};
  // Single: both differences are rounded before they are compared.
  const float a1 = Sng(double{w1} - 10000), a2 = Sng(double{w2} - 10000);
  if (std::fabs(double{a1} - a2) <= 0.01) return {};
  // Both ends of a step share the value q.X. Going from 8000 to 12000 gives two pieces there, 8000
  // to 10000 and 10000 to 12000, so neither piece spans the limit.
  if (double{a1} * a2 < 0) return {Pair(q.X, w1, q.X, 10000), Pair(q.X, 10000, q.X, w2)};
  return {Pair(q.X, w1, q.X, w2)};
}

void MLCalc(const SitePolygon& p, const RoadLineList& roads, RoadPieceList& pieces) {
  const int n = ListCount(p);
  if (n < 3) return;
  if (pieces.empty()) pieces.resize(1);
  // F, G and W hold the front, facing flag and width at the end of the previous pass. The block
  // below fills them from the corner pass at P(1), which precedes edge 1 on the closed boundary,
  // and appends no pieces. The loop reaches that corner last and appends them then.
  int16_t F = 0;
  bool G = false;
  float W = 0.0f;
  {
    BreakList breaks{0.0f};
    float span = 0.0f;
    MLBreaks(p, roads, n, breaks, span, false);
    if (span > 0) {
      if (ListCount(breaks) >= 2) SortBreaks(breaks);
      PieceFrontList fronts;
      MLPieceFronts(p, roads, n, breaks, fronts, span, false);
      F = fronts.back().Front;
      G = fronts.back().Facing;
      if (F > 0 && G) W = RoadWidthAt(p, roads, 1, F);
    }
  }
  for (int i = 1; i <= n; ++i) {
    for (const bool edgePass : {true, false}) {
      const int16_t code = static_cast<int16_t>(edgePass ? i : -i);
      auto append = [&](const CutPieces& cut, bool facing) {
        for (const PiecePairs& c : cut) pieces.push_back(RoadPiece{c, code, facing});
      };
      BreakList breaks{0.0f};
      float span = 0.0f;
      MLBreaks(p, roads, i, breaks, span, edgePass);
      // A pass without a span breaks the chain: with F at 0, the next pass draws no width step at
      // its start.
      if (span <= 0.01f) {
        F = 0;
        G = false;
        W = 0.0f;
        continue;
      }
      if (ListCount(breaks) >= 2) SortBreaks(breaks);
      PieceFrontList fr;
      MLPieceFronts(p, roads, i, breaks, fr, span, edgePass);
      const int m = ListCount(breaks);
      auto front = [&](int k) { return fr[static_cast<size_t>(k)].Front; };
      auto facing = [&](int k) { return fr[static_cast<size_t>(k)].Facing; };
      float e1 = 0.0f;
      int16_t D = front(1);
      // Two different roads meeting where the passes join leave a jump in width, which is filled
      // at value 0 from the carried width W.
      if (D != F && front(1) > 0 && facing(1) && F > 0 && G)
        append(RoadWidthSplit(p, roads, i, front(1), PtSet(0.0f, W), G, edgePass), true);
      // Closes the run that ends at e2; `last` is the facing flag of its last piece.
      auto closeRun = [&](float e2, bool last) {
        // Runs against a site edge are stored with the flag false, although their pieces were
        // given true. A run with no front yields a zero-width piece marked true if its flag is
        // false, and nothing if its flag is true.
        if (D > 0) append(MLRoadRunCut(p, roads, i, e1, e2, D, last, edgePass), last);
        else if (D < 0) append(MLSiteRunCut(p, i, e1, e2, D, edgePass), false);
        else if (!last) append({Pair(e1, 0, e2, 0)}, true);
      };
      for (int k = 2; k <= m; ++k) {
        const float e2 = breaks[static_cast<size_t>(k - 1)];
        // Neighbouring pieces with the same front extend the run. Pieces without a front are
        // closed one by one, since their facing flags may differ.
        if (D != 0 && front(k) == D) continue;
        closeRun(e2, facing(k - 1));
        if (D > 0 && front(k) > 0 && facing(k) && facing(k - 1)) {
          // A facing road run yields at least one piece, so the last element is the end of the run
          // just closed. Its End[1] holds the value and width from which the step starts.
          const RoadPiece& lastPiece = pieces.back();
          append(RoadWidthSplit(p, roads, i, front(k), lastPiece.End[1], lastPiece.Facing, edgePass), true);
        }
        e1 = e2;
        D = front(k);
      }
      closeRun(breaks[static_cast<size_t>(m)], facing(m));
      F = front(m);
      G = facing(m);
      W = 0.0f;
      // The final run was a facing road here, so the last piece belongs to this pass and its end
      // width can be carried over.
      if (F > 0 && G) W = pieces.back().End[1].Y;
    }
  }
}

}  // namespace hgn
