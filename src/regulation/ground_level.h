#pragma once
// The ground level of a layer: the lines where its buildings meet the site
// triangles, traced into closed polygons around each group of buildings
// (tables "Ly<n>Gp<k>", rows X, Y, Z in real millimetres), their
// length-weighted mean height (the layer's GL), the region they enclose on
// an output device, and the placing of a label next to a polygon corner so
// that it stays outside that region.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/region.h"
#include "regulation/shadow_grid.h"

namespace hgn {

// One piece of ground line, real millimetres.
struct SegmentXYZ {
  PointXYZ P1;
  PointXYZ P2;
  friend bool operator==(const SegmentXYZ&, const SegmentXYZ&) = default;
};

// Recomputes the layer's ground-level polygons and GL, under the canonical
// conversion state so that neither depends on the window's zoom or device.
// Without a shown site triangle GL becomes 0 and GLCng stays as it is;
// otherwise GLCng is cleared. One transaction: a failure leaves the tables
// and the Layer row as they were.
[[nodiscard]] db::Status GroundLevelCalc(db::Database& db, int16_t layer);

// Appends the ground line of one building face on one site triangle (t[3]
// repeats t[0]; plane n, d), unless it has none or the list already holds
// it (ends within 0.1 mm in plan, in either order).
void GroundLineAdd(const std::array<PointXYZ, 4>& t, const PointXYZ& n, float d, const CasterFace& face,
                   std::vector<SegmentXYZ>& list);

// Splits the segments at their mutual crossings and removes the pieces with
// a loose end, in place; points closer than `tol` in X, Y and Z are joined.
// A segment whose cuts all lie within `tol` of its start is kept whole.
void GroundLinesClean(std::vector<SegmentXYZ>& list, float tol);

// Traces the outer polygons of the segment groups and writes them as the
// layer's tables Gp1, Gp2, ... (the conversion state holds the layer's scale
// and origin). A turn that finds no start segment ends the tracing with the
// polygons found so far; the search for closed loops stops after a fixed
// number of steps, so no drawing can keep it going for ever.
[[nodiscard]] db::Status GroundGroupsTrace(const std::vector<SegmentXYZ>& list, db::Database& db, int16_t layer,
                                           float tol);

// The length-weighted mean height of the layer's polygons (plan lengths);
// 0 without tables or when every row coincides in plan.
[[nodiscard]] db::Result<float> GroundLevelAvg(db::Database& db, int16_t layer);

// Adds the layer's polygons to the region in device pixels of the
// conversion state in force, with copies moved diagonally by `grow` pixels
// when it is more than 0.
[[nodiscard]] db::Status GroundRgnMake(db::Database& db, int16_t layer, gdi::Region& region, float grow);

// Moves a label point (window units) 2.2 paper millimetres away from the
// region, then 0.5 mm down. Without a paper width the point stays.
void LabelPosOutsideRgn(const gdi::Region& region, PointXY& point);

// Window units to device pixels: rounded to 0.01 (halves up), divided by the
// device's twips per pixel, rounded (halves to even). No pixel size gives 0.
[[nodiscard]] int32_t GroundPx(float v, float tpp);

}  // namespace hgn
