#pragma once
// Regions of device pixels: rectangles, polygons, their combinations and the
// outlines of paths. A region is a value; copies are cheap.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPainterPath>
#include <QRegion>

#include "platform/gdi/gdi_types.h"

namespace hgn::gdi {

// The polygons a region was built from: filled under the mode (the right and
// bottom edges left out, as the platform fills), they cover exactly the
// region's pixels. Targets that draw shapes rather than pixel sets (the
// metafile) draw a region through its outline where one is known.
struct RegionOutline {
  std::vector<std::vector<PointL>> polygons;
  PolyFill mode = PolyFill::Alternate;
};

// What a combination or a box query reports, as the platform answers: an
// error, an empty region, one rectangle, or more than one rectangle.
enum class RegionKind { Error, Null, Simple, Complex };

// The polygon cut to the box (right and bottom inclusive here: a cut runs
// along the box's lines). Every point inside the box keeps its winding: the
// parts outside are replaced by runs along the box's edges. Cut points are
// rounded to whole pixels. A polygon wholly inside comes back as it is; one
// that misses the box gives nothing or a polygon on the box's edges.
std::vector<PointL> ClipPolygon(const std::vector<PointL>& polygon, const RectI& box);

// The pieces of an open polyline that lie in the box, each a polyline of its
// own; cut ends are rounded to whole pixels.
std::vector<std::vector<PointL>> ClipPolyline(const std::vector<PointL>& line, const RectI& box);

// The part of the segment from (ax, ay) to (bx, by) that lies in the box
// (edges included), as parameters t0 <= t1 along it (0 at a, 1 at b); false
// when no part of it lies there.
bool SegmentInBox(double ax, double ay, double bx, double by, const RectI& box, double& t0, double& t1);

// The box grown by `by` pixels on every side, held within 32 bits.
RectI Inflated(const RectI& box, int32_t by);

// True when every point lies in the box (edges included).
bool AllInside(const std::vector<PointL>& points, const RectI& box);

// The pixels a region built without a device may span: a polygon or path
// taller than kRegionRows rows, or with a corner beyond kRegionCoordinate,
// keeps only its pixels in kRegionLimit. Drawings cut their shapes to what
// their device shows long before that; this bounds what a shape handed over
// without a device costs (a region holds every row it spans).
inline constexpr int64_t kRegionRows = int64_t{1} << 18;
inline constexpr int32_t kRegionCoordinate = 1 << 29;
inline constexpr RectI kRegionLimit{-kRegionCoordinate, -(1 << 17), kRegionCoordinate, 1 << 17};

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
  // The pixels of FromPolygon(pts, mode) that lie in the box (right and
  // bottom left out), built row by row over the box's rows only: the work
  // follows the box, not the polygon's size, and every edge keeps its exact
  // line however far its ends lie. Known only as pixels.
  static Region FromPolygonIn(const std::vector<PointL>& pts, const RectI& box,
                              PolyFill mode = PolyFill::Alternate);
  // The polygon as a device that shows only `shown` (Dc::ShownBox) draws
  // it: FromPolygon when it lies inside or nothing bounds the device; else
  // its pixels in the box, exactly those of FromPolygon there, with the
  // polygon cut to the box as its outline for the targets that draw shapes
  // (the metafile): its cut points are rounded to whole pixels, so there
  // the outline may stray by part of a pixel from the pixels.
  static Region FromPolygonShown(const std::vector<PointL>& pts, PolyFill mode, const std::optional<RectI>& shown);
  // The area of a path, flattened to whole pixels; winding or alternate
  // filling decides which parts of crossing figures belong to it. Figures
  // are cut to `shown` as FromPolygonShown cuts them.
  static Region FromPath(const QPainterPath& path, bool winding, const std::optional<RectI>& shown = std::nullopt);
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
  // One rectangle, nothing more nor less.
  [[nodiscard]] bool IsRect() const { return r_.rectCount() == 1; }
  // The polygons that cover exactly this region, when they are known: a
  // rectangle, a polygon, a path's area, and the combinations of those whose
  // joined polygons still give the combined pixels. Nothing for an empty
  // region or one known only as pixels.
  [[nodiscard]] std::optional<RegionOutline> Outline() const;
  void Offset(int32_t dx, int32_t dy);

  [[nodiscard]] const QRegion& qt() const { return r_; }
  friend bool operator==(const Region& a, const Region& b) { return a.r_ == b.r_; }

 private:
  struct Shape {
    RegionOutline outline;
    // True when the outline was built as the region; else it is a guess from
    // combining, checked against the pixels when it is asked for.
    bool exact = false;
  };
  Region(QRegion r, std::shared_ptr<const Shape> shape) : r_(std::move(r)), shape_(std::move(shape)) {}
  static std::shared_ptr<const Shape> CombinedShape(const Region& a, const Region& b, RegionOp op,
                                                    const QRegion& result);

  QRegion r_;
  std::shared_ptr<const Shape> shape_;  // shared by the copies: never changed once made
};

}  // namespace hgn::gdi
