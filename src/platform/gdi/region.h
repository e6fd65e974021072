#pragma once
// Regions of device pixels: rectangles, polygons, their combinations and the
// outlines of paths. A region is a value; copies are cheap.

#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QRegion>

#include "platform/gdi/gdi_types.h"

namespace hgn::gdi {

// What a combination or a box query reports, as the platform answers: an
// error, an empty region, one rectangle, or more than one rectangle.
enum class RegionKind { Error, Null, Simple, Complex };

class Region {
 public:
  Region() = default;
  explicit Region(QRegion r) : r_(std::move(r)) {}

  // The pixels from (left, top) up to but not including (right, bottom); an
  // empty or inverted rectangle gives an empty region.
  static Region FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // A polygon of device pixels, closed from the last point back to the first.
  // As the platform fills it: the right and bottom edges are left out.
  static Region FromPolygon(const PointL* pts, int n, PolyFill mode);
  static Region FromPolygon(const std::vector<PointL>& pts, PolyFill mode) {
    return FromPolygon(pts.data(), static_cast<int>(pts.size()), mode);
  }
  // The area of a path, flattened to whole pixels; winding or alternate
  // filling decides which parts of crossing figures belong to it.
  static Region FromPath(const QPainterPath& path, bool winding);
  // a op b; Copy gives a.
  static Region Combine(const Region& a, const Region& b, RegionOp op);

  // a op b into out, with the kind of the result.
  static RegionKind CombineInto(Region& out, const Region& a, const Region& b, RegionOp op);

  [[nodiscard]] bool IsEmpty() const { return r_.isEmpty(); }
  // Null when empty, Simple when one rectangle, else Complex.
  [[nodiscard]] RegionKind Kind() const;
  // The bounding box (right and bottom exclusive) and the region's kind; an
  // empty region gives an empty box and Null.
  RegionKind Box(RectI& box) const;
  [[nodiscard]] bool Contains(int32_t x, int32_t y) const;
  [[nodiscard]] RectI Bounds() const;
  void Offset(int32_t dx, int32_t dy) { r_.translate(dx, dy); }

  [[nodiscard]] const QRegion& qt() const { return r_; }
  friend bool operator==(const Region& a, const Region& b) { return a.r_ == b.r_; }

 private:
  QRegion r_;
};

}  // namespace hgn::gdi
