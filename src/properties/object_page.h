#pragma once
// The object page of the layer window's grid without its widgets: the rows
// that the grid shows for the current layer or for the current object of
// any kind, the values computed from the geometry, the colour swatches, and
// the true-shape extent of a plane's face.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/faces.h"
#include "model/row_geometry.h"
#include "model/rows.h"
#include "platform/db/db.h"
#include "properties/property_grid.h"

namespace hgn {

// One colour swatch beside a colour row: white and unused at the start of
// every fill.
struct GridSwatch {
  int32_t colour = 0xFFFFFF;
  bool used = false;
};
using GridSwatches = std::array<GridSwatch, 4>;

// What the fill needs besides the databases: the value lists and the zoom
// percent of every zoom step (0 the fit-page zoom of the active window).
struct ObjectPageContext {
  db::Database& work;
  db::Database& fg;
  const ValueListProvider& lists;
  std::array<int16_t, 8> zoomSteps{};
};

// Fills `grid` with the page of `kind` (0 the layer `layer`, 1 to 11 the
// object at row `dms` of its kind table): captions, value types and
// descriptions from the page's grid definitions, every value found by its
// caption. Showing a plane stores its face extent, showing a solid its frame
// and height range; nothing else is written. A kind outside 0 to 11 is a
// failure that leaves grid and swatches as they were.
[[nodiscard]] db::Status ObjectPageFill(ObjectPageContext& c, int16_t layer, int16_t kind, int16_t dms,
                                        PropertyGrid& grid, GridSwatches& swatches);

// The value texts of the object page of `kind` (1 to 11) for the object at
// row `dms`, in row order, built as the fill builds them (a plane stores its
// face extent, a solid its frame and height range); another kind is a failure.
[[nodiscard]] db::Result<std::vector<QString>> ObjectPageValues(ObjectPageContext& c, int16_t layer, int16_t kind,
                                                                int16_t dms);

// Geometry shown by the page ------------------------------------------------------

// Radians to the degrees the grid shows (pi taken as 3.14159); anything
// that is not a finite number gives 0.
[[nodiscard]] float GridDeg(float radians);

// The slope of a road in degrees: arctan(|z2 - z1| / plan length); 0 for a
// road whose two points coincide in plan.
[[nodiscard]] float RoadInclination(const PointXY& p1, const PointXY& p2, float z1, float z2);


}  // namespace hgn
