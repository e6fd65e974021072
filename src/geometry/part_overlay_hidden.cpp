// The parts and pieces of a view that cannot be seen: the parts that lie
// wholly behind opaque parts (the overlay's first step) and the pieces of
// split parts that lie under others or off a wall's top (its fourth).
#include "geometry/part_overlay.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"
#include "geometry/part_overlay_internal.h"
#include "geometry/part_pairs.h"

namespace hgn {

using overlay_detail::gPairChecks;
using overlay_detail::HiddenPartsMarkWith;
using overlay_detail::Intersect;
using overlay_detail::Meets;
using overlay_detail::OverlayDist;
using overlay_detail::PairFacts;
using overlay_detail::Parallel;
using overlay_detail::Partners;
using overlay_detail::ReleaseSpread;
using overlay_detail::SameObject;
using overlay_detail::Spread;

namespace {

using gdi::Region;
using gdi::RegionKind;
using gdi::RegionOp;

// (a | b) less a is empty: b lies within a.
bool WithinRegion(const Region& b, const Region& a) {
  Region u, rest;
  Region::CombineInto(u, a, b, RegionOp::Or);
  return Region::CombineInto(rest, u, a, RegionOp::Diff) == RegionKind::Null;
}

// Some corner of x lies above (sign +1) or below (-1) y's plane by more than 0.1.
bool AnyVertexBeyond(const PartRow& x, const PartRow& y, int sign) {
  for (int k = 1; k <= 4; ++k) {
    const double f = PartPlaneValue(y, PartVertex(x, k));
    if (std::fabs(f) > 0.1 && f * y.a.Z * sign > 0) return true;
  }
  return false;
}

// The hidden-part rules of a pair with a wall in it: va (vb) cleared where
// b hides a (a hides b). False, with nothing cleared, when neither is a wall.
bool WallPairHides(const PartRow& a, const PartRow& b, int16_t bsA, int16_t bsB, bool& va, bool& vb) {
  const bool vertA = PartIsVertical(a), vertB = PartIsVertical(b);
  if (!vertA && !vertB) return false;
  bool below = false;
  if (vertA && vertB) {
    std::array<float, 2> h{};
    bool hidden = false;
    if (Parallel(a, b) && VerticalPairHeights(a, b, h, hidden) && hidden) {
      if (h[0] >= h[1]) {
        vb = false;
      } else {
        va = false;
      }
    }
  } else if (vertA) {
    if (VerticalInPart(b, a, below) && below && bsB >= 1) va = false;
  } else {
    if (VerticalInPart(a, b, below) && below && bsA >= 1) vb = false;
  }
  return true;
}

// The rules of two faces whose regions meet: a face whose region lies within
// the other's, no corner of it beyond the other, is hidden by it (va, vb
// cleared as WallPairHides clears them).
void WithinHides(const PartRow& a, const PartRow& b, const Region& oa, const Region& ob, int16_t bsA, int16_t bsB,
                 bool& va, bool& vb) {
  bool skipAWithin = false;
  if (WithinRegion(ob, oa)) {
    if (!AnyVertexBeyond(b, a, +1)) {
      if (bsA >= 1) vb = false;
      skipAWithin = true;
    }
  }
  if (!skipAWithin && WithinRegion(oa, ob) && !AnyVertexBeyond(a, b, +1) && bsB >= 1) va = false;
}

// Walls and regions of the hidden-part test (Part of the overlay before splitting).
void HiddenPairCheck(const PartRow& a, const PartRow& b, const Region& oa, const Region& ob, bool& va, bool& vb,
                     Region& visA, Region& visB, int16_t bsA, int16_t bsB) {
  if (WallPairHides(a, b, bsA, bsB, va, vb)) return;
  if (SameObject(a, b)) return;
  Region both;
  if (!Meets(Intersect(both, oa, ob))) return;
  WithinHides(a, b, oa, ob, bsA, bsB, va, vb);
  if (va && vb && !AnyVertexBeyond(b, a, -1) && bsB >= 1) {
    Region rest;
    if (Region::CombineInto(rest, visA, both, RegionOp::Diff) == RegionKind::Null) va = false;
    visA = rest;
  }
  if (va && vb && !AnyVertexBeyond(a, b, -1) && bsA >= 1) {
    Region rest;
    if (Region::CombineInto(rest, visB, both, RegionOp::Diff) == RegionKind::Null) vb = false;
    visB = rest;
  }
}

// sliver: PieceIsSliver(p), worked out once per piece.
void PieceHiddenCheck(const PartRow& p, const PartRow& q, Region& rp, const Region& oq, bool& keep, int16_t bsQ,
                      bool sliver) {
  if (PartIsVertical(p) || PartIsVertical(q)) {
    std::array<float, 2> h{};
    bool hidden = false;
    if (PartIsVertical(p) && PartIsVertical(q) && Parallel(p, q) && VerticalPairHeights(p, q, h, hidden) && hidden &&
        h[0] < h[1])
      keep = false;
    return;
  }
  if (sliver || bsQ < 1) return;
  Region both;
  if (Intersect(both, rp, oq) != RegionKind::Simple) return;
  const double f = PartPlaneValue(q, PartVertex(p, 5));
  const bool centreBelow = std::fabs(f) > 0.1 && f * q.a.Z < 0;
  if (WithinRegion(rp, oq) && centreBelow) {
    keep = false;
    return;
  }
  if (centreBelow) {
    Region rest;
    const RegionKind k = Region::CombineInto(rest, rp, both, RegionOp::Diff);
    rp = rest;
    Region u;
    if (k == RegionKind::Null && Region::CombineInto(u, oq, both, RegionOp::Or) == RegionKind::Simple) keep = false;
  }
}

// What HiddenPairCheck finds for a pair of parts that are both valid when
// it begins, split into the part that depends on the two parts alone (the
// flags it clears before it looks at the visible regions, and whether it
// would take their common pixels from either visible region) and the part
// that depends on the walk so far (the visible regions).
struct HiddenFinding {
  uint32_t j = 0;
  uint32_t both = 0;                    // those pixels, when either goes: their place in the part's list
  bool clearI = false, clearJ = false;  // va or vb cleared by the walls' rules or a region within the other
  bool diffI = false, diffJ = false;    // the common pixels go from visA (then visB) while both stay valid
};

// HiddenPairCheck's answer for parts a and b, both valid, up to the
// visible regions (see HiddenFinding).
void HiddenPairFind(const PartRow& a, const PartRow& b, const Region& oa, const Region& ob, int16_t bsA, int16_t bsB,
                    HiddenFinding& f, Region& both) {
  bool va = true, vb = true;
  if (WallPairHides(a, b, bsA, bsB, va, vb)) {
    f.clearI = !va;
    f.clearJ = !vb;
    return;
  }
  if (SameObject(a, b)) return;
  if (!Meets(Intersect(both, oa, ob))) return;
  WithinHides(a, b, oa, ob, bsA, bsB, va, vb);
  f.clearI = !va;
  f.clearJ = !vb;
  f.diffI = va && vb && !AnyVertexBeyond(b, a, -1) && bsB >= 1;
  f.diffJ = va && vb && !AnyVertexBeyond(a, b, -1) && bsA >= 1;
}

// HiddenPartsMarkWith for the overlay that filters its pairs: what each pair
// finds from its two parts alone is worked out over the cores, then the walk
// takes the pairs in its order and applies what they found, the visible
// regions shrinking pair by pair as in the walk of every pair.
void HiddenPartsMarkSpread(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                           const std::vector<int16_t>& backStyles, const std::vector<PlanBox>& boxes,
                           const Partners& partners, uint64_t& pairs, std::vector<Region>* outlinesOut);

}  // namespace

namespace overlay_detail {

void HiddenPartsMarkWith(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                         const std::vector<int16_t>& backStyles, const std::vector<PlanBox>& boxes,
                         Partners& partners, uint64_t& pairs, std::vector<Region>* outlinesOut) {
  if (!partners.EveryPair()) {
    HiddenPartsMarkSpread(parts, valid, backStyles, boxes, partners, pairs, outlinesOut);
    return;
  }
  const size_t n = parts.size();
  valid.assign(n, true);
  std::vector<Region> outline(n), visible(n);
  for (size_t i = 0; i < n; ++i) {
    outline[i] = PartRegion(parts[i]);
    visible[i] = outline[i];
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    if (!valid[i]) continue;
    for (const uint32_t j : partners.Of(boxes[i])) {
      if (!valid[i]) break;
      if (j <= i || !valid[j]) continue;
      ++pairs;
      bool vi = valid[i], vj = valid[j];
      HiddenPairCheck(parts[i], parts[j], outline[i], outline[j], vi, vj, visible[i], visible[j], backStyles[i],
                      backStyles[j]);
      valid[i] = vi;
      valid[j] = vj;
    }
  }
  if (outlinesOut != nullptr) *outlinesOut = std::move(outline);
}

}  // namespace overlay_detail

namespace {

void HiddenPartsMarkSpread(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                           const std::vector<int16_t>& backStyles, const std::vector<PlanBox>& boxes,
                           const Partners& partners, uint64_t& pairs, std::vector<Region>* outlinesOut) {
  const size_t n = parts.size();
  valid.assign(n, true);
  std::vector<Region> outline(n);
  Spread(n, [&] {
    return [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) outline[i] = PartRegion(parts[i]);
    };
  });
  // Only whether a visible region is left empty is asked: their pixels
  // alone are kept.
  std::vector<QRegion> visible(n);
  for (size_t i = 0; i < n; ++i) visible[i] = outline[i].qt();
  const PairFacts facts(parts, outline, true);
  // Each part's pairs with the parts after it, in the walk's order; a pair
  // of flat parts without a pixel in common finds nothing (HiddenPairCheck
  // ends at the intersection).
  std::vector<std::vector<HiddenFinding>> found(n);
  std::vector<std::vector<Region>> boths(n);
  Spread(n, [&] {
    return [&, query = Partners::Query{}](size_t begin, size_t end) mutable {
      for (size_t i = begin; i < end && i + 1 < n; ++i) {
        std::vector<HiddenFinding>& mine = found[i];
        for (const uint32_t j : partners.Of(boxes[i], query, static_cast<uint32_t>(i + 1))) {
          if (j <= i) continue;
          HiddenFinding& f = mine.emplace_back();
          f.j = j;
          if (facts.FlatApart(i, j)) continue;
          Region both;
          HiddenPairFind(parts[i], parts[j], outline[i], outline[j], backStyles[i], backStyles[j], f, both);
          if (!f.diffI && !f.diffJ) continue;
          f.both = static_cast<uint32_t>(boths[i].size());
          boths[i].push_back(std::move(both));
        }
      }
    };
  });
  for (size_t i = 0; i + 1 < n; ++i) {
    if (!valid[i]) continue;
    for (const HiddenFinding& f : found[i]) {
      if (!valid[i]) break;
      const uint32_t j = f.j;
      if (!valid[j]) continue;
      ++pairs;
      bool vi = !f.clearI, vj = !f.clearJ;
      if (vi && vj && f.diffI) {
        visible[i] = visible[i].subtracted(boths[i][f.both].qt());
        if (visible[i].isEmpty()) vi = false;
      }
      if (vi && vj && f.diffJ) {
        visible[j] = visible[j].subtracted(boths[i][f.both].qt());
        if (visible[j].isEmpty()) vj = false;
      }
      valid[i] = vi;
      valid[j] = vj;
    }
  }
  ReleaseSpread(found, boths, visible);
  if (outlinesOut != nullptr) *outlinesOut = std::move(outline);
}

}  // namespace

namespace overlay_detail {

bool BoxWithin(const PlanBox& in, const PlanBox& out) {
  const auto bounded = [](const PlanBox& b) {
    return !b.Unbounded && std::isfinite(b.Left) && std::isfinite(b.Right) && std::isfinite(b.Bottom) &&
           std::isfinite(b.Top);
  };
  return bounded(in) && bounded(out) && in.Left >= out.Left && in.Right <= out.Right && in.Bottom >= out.Bottom &&
         in.Top <= out.Top;
}

void PieceFilter(const std::vector<PartRow>& parts, const std::vector<Region>& outlines, const PairFacts& facts,
                 const std::vector<bool>& valid, std::span<const PartRow> pieces, std::vector<bool>& keep,
                 const std::vector<int16_t>& backStyles, double reach, Partners& partners, uint64_t& pairs,
                 const std::vector<uint32_t>& pieceOf, const std::vector<bool>* wholePart,
                 std::vector<Region>& pieceRegions, std::span<const PlanBox> pieceBoxes,
                 const PartNeighbours* neighbours) {
  // A piece meets the parts of its object always, whatever the boxes say:
  // the parts of each object, ascending, found by the object's key.
  std::vector<std::pair<uint32_t, uint32_t>> sameObject;  // (key, part), sorted
  if (!partners.EveryPair()) {
    sameObject.reserve(parts.size());
    for (size_t j = 0; j < parts.size(); ++j) sameObject.emplace_back(ObjectKey(parts[j]), static_cast<uint32_t>(j));
    std::sort(sameObject.begin(), sameObject.end());
  }
  keep.assign(pieces.size(), true);
  // Each piece's answer is its own: with its box grid the pieces are shared
  // out over the cores (keep is written through a copy, vector<bool> being
  // bits).
  std::vector<char> kept(pieces.size(), 1);
  pieceRegions.assign(pieces.size(), Region());
  std::atomic<uint64_t> counted{0};
  auto range = [&](size_t begin, size_t end, Partners::Query* query) {
  std::vector<uint32_t> visit, ownParts;
  uint64_t pairsHere = 0;
  for (size_t k = begin; k < end; ++k) {
    Region rk = wholePart != nullptr && (*wholePart)[k] ? outlines[pieceOf[k]] : PartRegion(pieces[k]);
    // A copy: the walk replaces rk, it never changes the region itself.
    pieceRegions[k] = rk;
    const bool sliver = PieceIsSliver(pieces[k]);
    // A piece that is no wall, against a part that is none either, is kept
    // by PieceHiddenCheck when it is a sliver, the part lets it show through,
    // or their regions have no pixel in common (the piece's region only
    // shrinks in the walk, so its first box bounds it throughout).
    const bool flatPiece = facts.On() && !PartIsVertical(pieces[k]);
    const QRect pieceBox = flatPiece ? rk.qt().boundingRect() : QRect();
    bool kk = true;
    const PlanBox pieceBox2 = !pieceBoxes.empty() ? pieceBoxes[k] : PartPlanBox(pieces[k], reach);
    // Within its part's box, the piece's partners are those of the part's
    // neighbours whose boxes meet its own: the grid's answer, found among
    // fewer boxes.
    const bool amongNeighbours = query != nullptr && neighbours != nullptr &&
                                 BoxWithin(pieceBox2, (*neighbours->boxes)[pieceOf[k]]);
    if (amongNeighbours) {
      query->found.clear();
      for (const uint32_t j : neighbours->near[pieceOf[k]])
        if (BoxesMeet((*neighbours->boxes)[j], pieceBox2)) query->found.push_back(j);
    }
    const std::vector<uint32_t>& meeting = amongNeighbours  ? query->found
                                           : query != nullptr ? partners.Of(pieceBox2, *query)
                                                              : partners.Of(pieceBox2);
    const std::vector<uint32_t>* list = &meeting;
    if (!partners.EveryPair()) {
      const uint32_t key = ObjectKey(pieces[k]);
      auto own = std::lower_bound(sameObject.begin(), sameObject.end(), std::pair<uint32_t, uint32_t>{key, 0});
      if (own != sameObject.end() && own->first == key) {
        ownParts.clear();
        for (; own != sameObject.end() && own->first == key; ++own) ownParts.push_back(own->second);
        visit.clear();
        std::set_union(meeting.begin(), meeting.end(), ownParts.begin(), ownParts.end(), std::back_inserter(visit));
        list = &visit;
      }
    }
    for (const uint32_t j : *list) {
      if (!kk) break;
      if (!valid[j]) continue;
      ++pairsHere;
      if (flatPiece && !facts.Vertical(j) && (sliver || backStyles[j] < 1 || !pieceBox.intersects(facts.Box(j))))
        continue;
      if (SameObject(pieces[k], parts[j])) {
        if (PartIsVertical(parts[j]) && VerticalPieceOffTop(pieces[k], parts[j])) kk = false;
        continue;
      }
      // A wall and a face that is none: PieceHiddenCheck leaves the piece as it is.
      if (facts.On() && flatPiece == facts.Vertical(j)) continue;
      PieceHiddenCheck(pieces[k], parts[j], rk, outlines[j], kk, backStyles[j], sliver);
    }
    kept[k] = kk ? 1 : 0;
  }
  counted += pairsHere;
  };
  if (partners.EveryPair()) {
    range(0, pieces.size(), nullptr);
  } else {
    Spread(pieces.size(), [&] {
      return [&range, query = Partners::Query{}](size_t begin, size_t end) mutable { range(begin, end, &query); };
    });
  }
  for (size_t k = 0; k < pieces.size(); ++k) keep[k] = kept[k] != 0;
  pairs += counted.load();
}

}  // namespace overlay_detail

namespace {

int Sign0(double v) { return v > 0.001 ? 1 : (v < -0.001 ? -1 : 0); }

}  // namespace

void HiddenPartsMark(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                     const std::vector<int16_t>& backStyles) {
  const std::vector<PlanBox> boxes(parts.size());
  Partners every(boxes, true);
  uint64_t pairs = 0;
  HiddenPartsMarkWith(parts, valid, backStyles, boxes, every, pairs);
  gPairChecks += pairs;
}

std::vector<Segment> VerticalUpperEdges(const PartRow& q) {
  const PointXY dir{q.Pt[2].X - q.Pt[0].X, q.Pt[2].Y - q.Pt[0].Y};
  std::array<PointXY, 4> w{};
  for (size_t k = 0; k < 4; ++k) {
    const double ox = static_cast<double>(q.Pt[k].X) - q.Pt[0].X, oy = static_cast<double>(q.Pt[k].Y) - q.Pt[0].Y;
    double u = std::hypot(ox, oy);
    if (k != 2 && !(Sign0(ox) == Sign0(dir.X) && Sign0(oy) == Sign0(dir.Y))) u = -u;
    w[k] = PointXY{Sng(u), q.Zp[k]};
  }
  std::vector<Segment> upper;
  for (size_t e = 0; e < 4; ++e) {
    const Segment edge{w[e], w[(e + 1) % 4]};
    if (!(OverlayDist(edge[0], edge[1]) > 0.01)) continue;
    float s = PtLineDist(edge, w[(e + 2) % 4]);
    if (std::fabs(s) <= 0.01f) s = PtLineDist(edge, w[(e + 3) % 4]);
    if (std::fabs(s) <= 0.01f) continue;
    const float a = VecNormalAngle(edge[1].X - edge[0].X, edge[1].Y - edge[0].Y);
    if (static_cast<double>(a) * s < 0) upper.push_back(edge);
  }
  return upper;
}

bool VerticalPieceOffTop(const PartRow& piece, const PartRow& q) {
  const std::vector<Segment> upper = VerticalUpperEdges(q);
  auto zero = [](double v) { return std::fabs(v) < 0.001 ? 0.0 : v; };
  const double dx = zero(static_cast<double>(q.Pt[2].X) - q.Pt[0].X), dy = zero(static_cast<double>(q.Pt[2].Y) - q.Pt[0].Y);
  std::array<PointXY, 4> w{};
  for (size_t k = 0; k < 4; ++k) {
    const double ox = zero(static_cast<double>(piece.Pt[k].X) - q.Pt[0].X);
    const double oy = zero(static_cast<double>(piece.Pt[k].Y) - q.Pt[0].Y);
    double u = std::hypot(ox, oy);
    if (!(Sign0(ox) == Sign0(dx) && Sign0(oy) == Sign0(dy))) u = -u;
    w[k] = PointXY{Sng(u), piece.Zp[k]};
  }
  for (size_t e = 0; e < 4; ++e) {
    const PointXY& a = w[e];
    const PointXY& b = w[(e + 1) % 4];
    if (!(std::hypot(zero(static_cast<double>(b.X) - a.X), zero(static_cast<double>(b.Y) - a.Y)) > 0.1)) continue;
    for (const Segment& s : upper) {
      if (PtOnSeg(s, a) && PtOnSeg(s, b)) return false;
    }
  }
  return true;
}

bool PieceIsSliver(const PartRow& p) {
  const float t = TwipRealLength();
  const Segment d{p.Pt[0], p.Pt[2]};
  if (OverlayDist(d[0], d[1]) < t) return true;
  return std::fabs(PtLineDist(d, p.Pt[1])) < t && std::fabs(PtLineDist(d, p.Pt[3])) < t;
}

}  // namespace hgn
