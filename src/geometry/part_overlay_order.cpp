// Which of two parts lies above the other, and the pieces that no test of
// the overlay can order against each other.
#include "geometry/part_overlay.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "geometry/part_overlay_internal.h"

namespace hgn {

using overlay_detail::Intersect;
using overlay_detail::Meets;
using overlay_detail::OverlapOrderAt;
using overlay_detail::Parallel;
using overlay_detail::RegionsMeet;
using overlay_detail::SameObject;

namespace {

using gdi::Region;
using gdi::RegionKind;
using gdi::RegionOp;

constexpr std::array<std::array<int, 2>, 4> kEdgeWalk{{{3, 0}, {0, 1}, {1, 2}, {2, 3}}};

// OverlayDist(a, b) > limit, the same answer without the square root where
// the sum of squares lies clearly to one side of limit squared (its
// rounding is a part in 10^15, the root's below one unit in the last place);
// near it, or where the sum is not a number, as OverlayDist answers.
bool OverlayDistOver(const PointXY& a, const PointXY& b, double limit) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  const double sq = dx * dx + dy * dy, lim2 = limit * limit;
  if (sq > lim2 * 1.01) return true;
  if (sq < lim2 * 0.99) return false;
  return std::hypot(dx, dy) > limit;
}

// Some corner (1 to 4) of p lies farther than t from p's own plane, as
// VertexOffPlaneInside measures it.
bool OffOwnPlane(const PartRow& p, float t) {
  for (int j = 1; j <= 4; ++j)
    if (std::fabs(PartPlaneValue(p, PartVertex(p, j))) > t) return true;
  return false;
}

// The plan box of an edge widened by how far from it PtOnSeg still finds a
// point on it: within 1 of an end, T of a nearly level or upright edge, and
// otherwise T of its line and less than 2 (T over the edge's run of at least
// T / 2) beyond an end. A crossing that SegCrossPoint finds lies on both
// edges, so in both widened boxes: edges whose boxes are apart do not cross.
// An edge with a corner that is not finite gets a box that is apart from
// none, and so does every edge when T is not finite.
struct EdgeBox {
  double left = 0, bottom = 0, right = 0, top = 0;
  EdgeBox() = default;
  EdgeBox(const PointXY& p, const PointXY& q, double reach)
      : left(std::min<double>(p.X, q.X) - reach),
        bottom(std::min<double>(p.Y, q.Y) - reach),
        right(std::max<double>(p.X, q.X) + reach),
        top(std::max<double>(p.Y, q.Y) + reach) {
    if (!std::isfinite(static_cast<double>(p.X) + p.Y + q.X + q.Y)) {
      left = bottom = -std::numeric_limits<double>::infinity();
      right = top = std::numeric_limits<double>::infinity();
    }
  }
  // T as PtOnSeg takes it, plus a margin for the roundings.
  static double Reach() {
    const double t = TwipRealLength();
    return std::isfinite(t) ? std::max(2.0, t) + 1.0 : std::numeric_limits<double>::infinity();
  }
  [[nodiscard]] bool Apart(const EdgeBox& o) const {
    return right < o.left || o.right < left || top < o.bottom || o.top < bottom;
  }
};

}  // namespace

namespace {

// The crossings of the two outlines' edges, one for each place (crossings
// within 0.1 of one kept are the same), into kept in the order of the edges;
// the walk stops once `most` are kept. Their number.
size_t OutlineCrossings(const PartRow& a, const PartRow& b, std::array<PointXY, 16>& kept, size_t most) {
  // At most one crossing per pair of edges: kept on the stack.
  size_t count = 0;
  // Which of b's edges count, and their boxes, worked out once rather than
  // for each of a's.
  std::array<bool, 4> longB{};
  std::array<EdgeBox, 4> boxB{};
  const double reach = EdgeBox::Reach();
  for (size_t e = 0; e < 4; ++e) {
    const auto& [s2, e2] = kEdgeWalk[e];
    longB[e] = OverlayDistOver(b.Pt[static_cast<size_t>(s2)], b.Pt[static_cast<size_t>(e2)], 0.1);
    boxB[e] = EdgeBox(b.Pt[static_cast<size_t>(s2)], b.Pt[static_cast<size_t>(e2)], reach);
  }
  for (const auto& [s1, e1] : kEdgeWalk) {
    const Segment ea{a.Pt[static_cast<size_t>(s1)], a.Pt[static_cast<size_t>(e1)]};
    if (!OverlayDistOver(ea[0], ea[1], 0.01)) continue;
    const EdgeBox boxA(ea[0], ea[1], reach);
    for (size_t e = 0; e < 4; ++e) {
      if (!longB[e] || boxA.Apart(boxB[e])) continue;
      const auto& [s2, e2] = kEdgeWalk[e];
      const Segment eb{b.Pt[static_cast<size_t>(s2)], b.Pt[static_cast<size_t>(e2)]};
      PointXY x;
      if (!SegCrossPoint(LinePair{ea, eb}, x)) continue;
      const bool seen = std::any_of(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(count), [&](const PointXY& f) {
        return std::fabs(static_cast<double>(f.X) - x.X) < 0.1 && std::fabs(static_cast<double>(f.Y) - x.Y) < 0.1;
      });
      if (seen) continue;
      kept[count++] = x;
      if (count >= most) return count;
    }
  }
  return count;
}

// PlaneAboveCompare after the heights at the crossings' centre: the first
// corner of either part inside the other's outline and off its plane.
bool PlaneAboveByCorners(const PartRow& a, const PartRow& b, bool& bAbove, float t, bool overlapping) {
  if (const int j = VertexOffPlaneInside(b, a, t / 2, overlapping); j > 0) {
    bAbove = PartPlaneValue(b, PartVertex(a, j)) * b.a.Z < 0;
    return true;
  }
  if (const int k = VertexOffPlaneInside(a, b, t / 2, overlapping); k > 0) {
    bAbove = PartPlaneValue(a, PartVertex(b, k)) * a.a.Z > 0;
    return true;
  }
  return false;
}

}  // namespace

bool OutlineCrossCentre(const PartRow& a, const PartRow& b, PointXY& centre) {
  std::array<PointXY, 16> kept{};
  const size_t count = OutlineCrossings(a, b, kept, kept.size());
  if (count < 2) return false;
  double sx = 0, sy = 0;
  for (size_t i = 0; i < count; ++i) {
    sx += kept[i].X;
    sy += kept[i].Y;
  }
  centre = PointXY{Sng(sx / static_cast<double>(count)), Sng(sy / static_cast<double>(count))};
  return true;
}

int VertexOffPlaneInside(const PartRow& x, const PartRow& y, float t, bool overlapping) {
  const int o = x.a.Z > 0 ? -1 : 1;
  const Quad q = PartQuad(x);
  for (int j = 1; j <= 4; ++j) {
    const PointXY v = y.Pt[static_cast<size_t>(j - 1)];
    const bool inside = overlapping ? PointInsideBySides(q, v, t, o) : PointInQuadTol(q, v, t);
    if (inside && std::fabs(PartPlaneValue(x, PartVertex(y, j))) > t) return j;
  }
  return 0;
}

bool PlaneAboveCompare(const PartRow& a, const PartRow& b, bool& bAbove, float t, bool overlapping) {
  const double apart = overlapping ? 0.1 : 1.5 * t;
  PointXY c;
  if (OutlineCrossCentre(a, b, c)) {
    const double zA = -(static_cast<double>(a.a.X) * c.X + static_cast<double>(a.a.Y) * c.Y + a.d) / a.a.Z;
    const double zB = -(static_cast<double>(b.a.X) * c.X + static_cast<double>(b.a.Y) * c.Y + b.d) / b.a.Z;
    if (std::fabs(zA - zB) > apart) {
      bAbove = zA < zB;
      return true;
    }
  }
  return PlaneAboveByCorners(a, b, bAbove, t, overlapping);
}

namespace overlay_detail {

bool OverlapOrderAt(const PartRow& a, const PartRow& b, const Region& ra, const Region& rb, bool& bAbove, float t) {
  bAbove = false;
  const bool va = PartIsVertical(a), vb = PartIsVertical(b);
  if (va && vb) {
    if (!Parallel(a, b)) return false;
    std::array<float, 2> h{};
    bool hidden = false;
    if (VerticalPairHeights(a, b, h, hidden) && std::fabs(static_cast<double>(h[0]) - h[1]) > t / 2.0) {
      bAbove = h[0] < h[1];
      return true;
    }
    return false;
  }
  if (va) {
    if (!VerticalTouch(b, a)) return false;
    bAbove = PartPlaneValue(b, PartVertex(a, 5)) * b.a.Z < 0;
    return true;
  }
  if (vb) {
    if (!VerticalTouch(a, b)) return false;
    bAbove = PartPlaneValue(a, PartVertex(b, 5)) * a.a.Z > 0;
    return true;
  }
  if (SameObject(a, b)) return false;
  Region both;
  const RegionKind k = Intersect(both, ra, rb);
  if (k == RegionKind::Error) return false;
  if (Meets(k)) return PlaneAboveCompare(a, b, bAbove, t, true);
  gdi::RectI ba, bb;
  const bool hasA = ra.Box(ba) != RegionKind::Null, hasB = rb.Box(bb) != RegionKind::Null;
  if (hasA && hasB) {
    const Region ea = Region::FromRect(ba.left, ba.top, ba.right + 3, ba.bottom + 3);
    const Region eb = Region::FromRect(bb.left, bb.top, bb.right + 3, bb.bottom + 3);
    Region m;
    if (!Meets(Region::CombineInto(m, ea, eb, RegionOp::And))) return false;
  }
  return PlaneAboveCompare(a, b, bAbove, t, false);
}

bool RegionsMeet(const Region& a, const Region& b) {
  if (!BoxesMeet(a, b)) return false;
  const QRegion &qa = a.qt(), &qb = b.qt();
  if (qa.isEmpty() || qb.isEmpty()) return false;
  // Each pair of their rectangles; the bands of a region do not overlap.
  if (static_cast<int64_t>(qa.rectCount()) * qb.rectCount() <= 256) return qa.intersects(qb);
  return !qa.intersected(qb).isEmpty();
}

}  // namespace overlay_detail

namespace {

// The pixels of Region::FromRect(left, top, right, bottom) as a half-open box.
struct PixelBox {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;
  PixelBox(int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r <= l || b <= t) return;
    constexpr int64_t kMax = 0x3FFFFFFF;  // FromRect's largest width and height
    left = l;
    top = t;
    right = l + std::min(r - l, kMax);
    bottom = t + std::min(b - t, kMax);
    empty = false;
  }
  [[nodiscard]] bool Meets(const PixelBox& o) const {
    return !empty && !o.empty && std::max(left, o.left) < std::min(right, o.right) &&
           std::max(top, o.top) < std::min(bottom, o.bottom);
  }
};

bool LevelWithFiniteCorners(const PartRow& p) {
  if (!(p.a.X == 0.0f && p.a.Y == 0.0f)) return false;
  for (size_t k = 0; k < 4; ++k)
    if (!std::isfinite(p.Pt[k].X) || !std::isfinite(p.Pt[k].Y)) return false;
  return true;
}

// PlaneAboveCompare, the same answer with less work for two parts on level
// planes (a_X and a_Y zero) with finite corners: the height of such a plane
// at the centre of the outlines' crossings (a finite point, lying on their
// edges) is -d / a_Z wherever the centre lies. So only whether the outlines
// cross at two places or more is asked, and not even that when the heights
// are too close to decide.
bool PlaneAboveCompareQuick(const PartRow& a, const PartRow& b, bool& bAbove, float t, bool overlapping) {
  if (!LevelWithFiniteCorners(a) || !LevelWithFiniteCorners(b)) return PlaneAboveCompare(a, b, bAbove, t, overlapping);
  const double apart = overlapping ? 0.1 : 1.5 * t;
  // (a_X c_X + a_Y c_Y + d) is d, or a zero of either sign where d is one:
  // neither the difference nor the comparison below tells those apart.
  const double zA = -static_cast<double>(a.d) / a.a.Z;
  const double zB = -static_cast<double>(b.d) / b.a.Z;
  if (std::fabs(zA - zB) > apart) {
    // Crossing at two places or more, the heights decide; else the corners
    // do. Where the corners give the heights' answer, it is the answer
    // either way, and the crossings need not be looked for.
    bool byCorners = false;
    const bool cornerFound = PlaneAboveByCorners(a, b, byCorners, t, overlapping);
    std::array<PointXY, 16> kept{};
    if ((cornerFound && byCorners == (zA < zB)) || OutlineCrossings(a, b, kept, 2) >= 2) {
      bAbove = zA < zB;
      return true;
    }
    if (cornerFound) bAbove = byCorners;
    return cornerFound;
  }
  return PlaneAboveByCorners(a, b, bAbove, t, overlapping);
}

}  // namespace

namespace overlay_detail {

bool FlatOverlapOrder(const PartRow& a, const PartRow& b, const Region& ra, const Region& rb, bool& bAbove, float t) {
  bAbove = false;
  if (RegionsMeet(ra, rb)) return PlaneAboveCompareQuick(a, b, bAbove, t, true);
  gdi::RectI ba, bb;
  const bool hasA = ra.Box(ba) != RegionKind::Null, hasB = rb.Box(bb) != RegionKind::Null;
  if (hasA && hasB) {
    const PixelBox ea(ba.left, ba.top, int64_t{ba.right} + 3, int64_t{ba.bottom} + 3);
    const PixelBox eb(bb.left, bb.top, int64_t{bb.right} + 3, int64_t{bb.bottom} + 3);
    if (!ea.Meets(eb)) return false;
  }
  return PlaneAboveCompareQuick(a, b, bAbove, t, false);
}

std::vector<int32_t> SamePlaneClasses(std::span<const PartRow> pieces, const std::vector<bool>& keep, float t) {
  std::vector<int32_t> cls(pieces.size(), -1);
  if (0.0 > 1.5 * t) return cls;
  std::map<std::array<uint32_t, 4>, int32_t> ids;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const PartRow& p = pieces[k];
    if (!keep[k] || PartIsVertical(p) || OffOwnPlane(p, t / 2)) continue;
    const std::array<uint32_t, 4> key{std::bit_cast<uint32_t>(p.a.X), std::bit_cast<uint32_t>(p.a.Y),
                                      std::bit_cast<uint32_t>(p.a.Z), std::bit_cast<uint32_t>(p.d)};
    cls[k] = ids.emplace(key, static_cast<int32_t>(ids.size())).first->second;
  }
  return cls;
}

}  // namespace overlay_detail

bool PartOverlapOrder(const PartRow& a, const PartRow& b, const Region& ra, const Region& rb, bool& bAbove) {
  return OverlapOrderAt(a, b, ra, rb, bAbove, TwipRealLength());
}

}  // namespace hgn
