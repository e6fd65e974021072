#pragma once
// Geometry computed from rows of the working database: the conversion state
// of a layer, the face-on view of a plane and the box of an arc.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/arcs.h"
#include "geometry/faces.h"
#include "geometry/point.h"
#include "model/rows.h"
#include "platform/db/db.h"
#include "platform/gdi/gdi_types.h"

namespace hgn {

// Sets the conversion state for drawing layer `layer` in an area of the given
// size (window units) on paper of the given size (mm): the layer's
// LayerScale, OriginLeft and OriginTop come from its Layer row. An area size
// that does not fit 32 bits is a failure and leaves the state unchanged.
[[nodiscard]] db::Status LayerConvSet(db::Database& db, int16_t layer, PointXY areaSize, int16_t paperW,
                                      int16_t paperH);

// Sets the conversion state in which results stored in the database are
// computed, whatever the window's zoom or device: the layer's scale and
// origin, 100 % zoom (1440 window units to the inch) and 15 twips per pixel.
// The caller holds a ConvStateGuard.
[[nodiscard]] db::Status CanonicalConvSet(db::Database& db, int16_t layer);

// The view (elevation, direction in degrees) that sees the plane at row `row`
// of Plane face-on, from its five corners and heights.
[[nodiscard]] db::Status PlanePtsGet(db::Database& db, int16_t row, PointXY& view);

// The extent of the face laid flat in its own plane: Left the greatest and
// Right the least coordinate along its level lines, Top the greatest and
// Bottom (always 0) the least across them. A level face without an edge
// longer than 0.01 has no layout and gets an extent of 0.
void PlaneFaceExtentGet(const FacePts& pts, const FaceZs& zs, FrameRect& rect);

// Corners of a polygon region (real mm) in device pixels: each to window
// units, then Int(v x 100 + 0.5) over DeviceTpp in hundredths, rounded halves
// to even. None at all when a corner has no pixel (beyond 32 bits, or a pixel
// size of 0): such a polygon has no region, and nothing lies in it.
[[nodiscard]] std::vector<gdi::PointL> CornerPixels(std::span<const PointXY> real);

// CornerPixels of corners 1 to 4 of the row the record set stands on. The
// record set stays on its row; a corner without a pixel is a failure.
[[nodiscard]] db::Result<std::array<gdi::PointL, 4>> RowPointsToPixels(db::Recordset& rs);

// CornerPixels of the three corners of site piece `row` of Plot.
[[nodiscard]] db::Result<std::array<gdi::PointL, 3>> SitePixelTriangle(db::Database& db, int16_t row);

// The box of the arc itself (real mm, Top the greater Y): the box of its
// whole ellipse, with each side that the arc does not reach moved onto the
// end point that bounds it there.
[[nodiscard]] FrameRect ArcRectGet(const ArcAt& at);

}  // namespace hgn
