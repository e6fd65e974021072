#include "platform/gdi/region.h"

#include <algorithm>

#include <QPolygon>

namespace hgn::gdi {

Region Region::FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right <= left || bottom <= top) return Region();
  // Widths beyond 32 bits cannot occur in a QRect; clamp instead of overflowing.
  const int64_t w = static_cast<int64_t>(right) - left;
  const int64_t h = static_cast<int64_t>(bottom) - top;
  constexpr int64_t kMax = 0x3FFFFFFF;
  return Region(QRegion(left, top, static_cast<int>(std::min(w, kMax)), static_cast<int>(std::min(h, kMax))));
}

Region Region::FromPolygon(const PointL* pts, int n, PolyFill mode) {
  if (pts == nullptr || n < 3) return Region();
  QPolygon poly;
  poly.reserve(n);
  for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
  return Region(QRegion(poly, mode == PolyFill::Winding ? Qt::WindingFill : Qt::OddEvenFill));
}

Region Region::FromPath(const QPainterPath& path, bool winding) {
  QPainterPath p = path;
  p.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
  if (winding) p = p.simplified();  // the same area under the alternate rule
  QRegion region;
  for (const QPolygonF& poly : p.toSubpathPolygons())
    region = region.xored(QRegion(poly.toPolygon(), Qt::OddEvenFill));
  return Region(region);
}

Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
  switch (op) {
    case RegionOp::And: return Region(a.r_.intersected(b.r_));
    case RegionOp::Or: return Region(a.r_.united(b.r_));
    case RegionOp::Xor: return Region(a.r_.xored(b.r_));
    case RegionOp::Diff: return Region(a.r_.subtracted(b.r_));
    case RegionOp::Copy: return a;
  }
  return a;
}

RegionKind Region::CombineInto(Region& out, const Region& a, const Region& b, RegionOp op) {
  out = Combine(a, b, op);
  return out.Kind();
}

RegionKind Region::Kind() const {
  if (r_.isEmpty()) return RegionKind::Null;
  return r_.rectCount() == 1 ? RegionKind::Simple : RegionKind::Complex;
}

RegionKind Region::Box(RectI& box) const {
  box = Bounds();
  return Kind();
}

bool Region::Contains(int32_t x, int32_t y) const { return r_.contains(QPoint(x, y)); }

RectI Region::Bounds() const {
  if (r_.isEmpty()) return RectI{};
  const QRect b = r_.boundingRect();
  return RectI{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

}  // namespace hgn::gdi
