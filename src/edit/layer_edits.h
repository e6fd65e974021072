#pragma once
// Edits of a layer as a whole and facts of single objects that drawing and
// committing depend on: moving the layer's origin, the outer side of every
// site triangle, the regulation line of the selected markers, the ends of a
// site side and the ends of the geometric edge through a picked plane edge.

#include <array>
#include <cstdint>
#include <functional>

#include <QString>

#include "geometry/point.h"
#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// Writes the text of one row of the layer page of the object grid (nothing
// when the grid shows another page).
using LayerRowWriter = std::function<void(int32_t row, const QString& text)>;

// The margin rectangle `source` copied into `destination` and shown on the
// layer page: MergeLeft (row 10), MergeTop (12), MergeRight (11) and
// MergeBottom (9), in that order.
void MergeRectSet(FrameRect& destination, const FrameRect& source, const LayerRowWriter& show);

// Whether the point (paper millimetres) is exactly the centre of the current
// sheet (half the paper's width and height, in single precision); shown as
// "True" or "False" in row 13, OriginCenter, of the layer page when `show`
// is given.
[[nodiscard]] bool OriginCenterCheck(const PointXY& point, const LayerRowWriter& show = {});

// Gives layer `layer` the new origin (paper millimetres) and moves every
// real coordinate of the layer by the same offset, so that nothing moves on
// the sheet and the new origin reads as real (0, 0): the shown objects of
// LB(n) (compasses, tables and pictures are paper-based and stay), the point
// fields of stored text boxes, the layer's part table, measurement lines,
// shadow lines and ground-level tables. Then OriginLeft and OriginTop of the
// Layer row and of the conversion state (which must hold the layer's origin
// and scale on entry) become the new origin; with checkCentre, OriginCenter
// is stored as whether the new origin is exactly the paper's centre and
// `centre` receives it. Plane equations and centroids are recomputed from the
// moved corners. One transaction; the conversion state is changed only after
// it committed.
// Once stored, the new origin is shown through `show` in the rows OriginLeft
// (14) and OriginTop (15) of the layer page, and with checkCentre whether it
// is the centre in OriginCenter (13).
[[nodiscard]] db::Status LayerOriginMove(db::Database& db, int16_t layer, PointXY newOrigin, bool checkCentre,
                                         bool* centre = nullptr, const LayerRowWriter& show = {});

// Zp(4) of every shown site triangle of the layer: its first side that no
// other shown triangle of the layer shares, 1 when all are shared. One
// transaction.
[[nodiscard]] db::Status SiteOuterSideSet(db::Database& db, int16_t layer);

// Rst of every selected marker (FcsObj rows of kind 9): 1 on the 5 m line, 2
// on the 10 m line, 0 on none or with the lines hidden; written only where it
// changes. Nothing without a Marker table. One transaction.
[[nodiscard]] db::Status MarkerRstSet(db::Database& db, int16_t layer, bool linesShown);

// The two ends (real mm, as stored) and heights of side c (1 to 3) of site
// triangle `site`, in the side's direction or reversed.
[[nodiscard]] db::Status SiteSideGet(db::Database& db, int16_t site, int16_t c, std::array<PointXY, 2>& ends,
                                     std::array<float, 2>& heights);
[[nodiscard]] db::Status SiteSideGetRev(db::Database& db, int16_t site, int16_t c, std::array<PointXY, 2>& ends,
                                        std::array<float, 2>& heights);

// The ends of the geometric edge through edge `edge` (1 to 4) of a plane, in
// window units, into corners[0] and corners[3] with their heights: a
// straight corner (180 degrees within 0.1) at the start moves the start back
// one corner (and `edge` with it), an empty edge or a straight corner at the
// end moves the end on one corner.
[[nodiscard]] db::Status PlanePointsGet(db::Database& db, int16_t plane, int16_t& edge,
                                        std::array<PointXY, 4>& corners, std::array<float, 4>& heights);

}  // namespace hgn
