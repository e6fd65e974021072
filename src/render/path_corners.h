#pragma once
// Curves and corners turned into device points: the corner between two
// joined member lines of a path (a chamfer or a rounded corner, each line
// drawing its half), the points of an elliptic arc along a path's outline,
// and the outline of the band that holds an arc's text along the curve.

#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/gdi_types.h"
#include "render/primitives.h"

namespace hgn {

// For end `endIndex` (1 or 2) of member line `lineRow` of path `pathRow`:
// the first shown member line of the path joined at that end (both
// coordinates within 0.01 real mm) gives the corner. cornerPoint (window
// units) is where the line's straight part ends there; cornerPts is the
// corner piece this line draws: style 1 the chamfer half (points 1 and 2),
// style 2 the half of the rounded corner as an arc record (centre, point on
// the bisector, (0, g) or (-g, 0) degrees, (1, 0)). Without a corner
// (no neighbour, lines running straight on or folding back, another style, a
// member line of zero length) cornerPoint is the end itself and cornerPts
// (end, end, 0, 0).
[[nodiscard]] db::Status PathCornerPoints(db::Database& db, int32_t lineRow, int16_t endIndex, int32_t pathRow,
                                          int16_t cornerStyle, float cornerSize, PointXY& cornerPoint,
                                          ArcRecord& cornerPts);

// Appends the device-pixel points of the arc (points 1 and 2 in window units;
// point 4 Y not 0 lists it from the end angle back to the start), one every
// three device pixels, the exact end points included.
void ArcOutlinePoints(const ArcRecord& arc, std::vector<gdi::PointL>& points);

// The closed outline (device pixels) of the band along the arc between the
// offsets of `side`: 0 outside (gap, gap + width), 1 centred, 2 inside; any
// other side has no width. Both offset curves run over the whole sweep.
void WideLineOutline(const ArcRecord& arc, float bandWidth, float gap, int16_t side,
                     std::vector<gdi::PointL>& points);

// Draws the corner piece at end k of a member line with the pen the caller
// selected (style 1 the chamfer half in the line's style `lineStyle`, style 2
// the half of the rounded corner in lineStyle - 1) and sets point to where
// the line's straight part ends (window units).
[[nodiscard]] db::Status DrawPathLineCorner(gdi::Dc& dc, db::Database& db, int32_t lineRow, int32_t pathRow,
                                            int16_t lineStyle, int16_t cornerStyle, float cornerSize,
                                            int16_t widthCount, int16_t k, PointXY& point);
}  // namespace hgn
