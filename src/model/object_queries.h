#pragma once
// Small read-only queries over the working database shared by the editing
// commands, the shadow computation, the renderer and the mouse-down hit
// test: an object's direction, whether planes lie inside a region, a path
// member's direction, a point member at a point, and the choice among
// stacked plane hits. Rows are addressed by position (Dms, Lns). Directions
// are Single radians (VecNormalAngle's form for vectors; pi = 3.14159 for
// degrees).

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/point.h"
#include "model/pick_state.h"
#include "platform/db/db.h"
#include "platform/gdi/region.h"

namespace hgn {

// The direction of the selected object whose row in LB(layer) is lbRow, read
// through its FcsObj row (the first with that Lns): a compass gives the
// layer's Azimuth, a line Pt(1) to Pt(2), an arc At(1) to At(2), a site piece
// or road Pt(1) to Pt(2), a plane the direction of FaceSlope, a path or solid
// that of its first displayed member (through that member's row in LB).
// 0 for other kinds, for a row without a selection row, for a path or solid
// without a displayed member or whose member has no displayed list row, and
// for groups nested deeper than any real drawing (a loop of a damaged file).
[[nodiscard]] db::Result<float> ObjDirAngle(db::Database& db, int16_t layer, int16_t lbRow);

// True when the plane (kind 7) at position p of the open Plane table has its
// corners 1 to 4 (real mm) inside by `inside`, or when every displayed plane
// of the solid (kind 8) p does, at any depth (a solid without displayed
// members counts as inside); True for any other kind. A solid met again
// inside itself is not walked twice. Moves the Plane cursor.
using CornerTest = std::function<bool(const PointXY&)>;
[[nodiscard]] db::Result<bool> PlaneCornersAll(const CornerTest& inside, db::Database& db, db::Recordset& plane,
                                               int16_t kind, int16_t p);

// True when the plane (kind 7) at position p of the open Plane table has its
// corners 1 to 4 inside the region (screen pixels of the drawing window), or
// when every displayed plane of the solid (kind 8) p does, at any depth (a
// solid without displayed members counts as inside); True for any other
// kind. A corner with no pixel (ScreenTpp 0, beyond 32 bits) is outside; a
// solid met again inside itself is not walked twice. Moves the Plane cursor.
// Whether a building lies in the site is BuildingInSite (model/site_area.h),
// on real coordinates, not a region test.
[[nodiscard]] db::Result<bool> PlaneInRegion(const gdi::Region& rgn, db::Database& db, db::Recordset& plane,
                                             int16_t layer, int16_t kind, int16_t p);

// The direction of a path member (kind 2 from the open Line table, kind 3
// from Arc) and its start point into `start`; 0 with `start` unchanged for
// any other kind. Moves the Line cursor.
[[nodiscard]] db::Result<float> PathMemberDirection(db::Recordset& line, db::Database& db, int16_t kind,
                                                    int16_t p, PointXY& start);

// The 1-based row of PList(k) of a displayed point member (a line whose ends
// are exactly equal) lying within 0.2 of pt (real mm) in X and in Y, passing
// over row m; 0 when none.
[[nodiscard]] db::Result<int16_t> PathDotMemberAt(db::Database& db, int16_t k, int16_t m, const PointXY& pt);

// One plane hit of the mouse-down hit test, with its rank (the number of
// corners or edges under the pointer; 1 inside or on a handle).
struct PlaneHit {
  PickState pick;
  int16_t rank = 0;
};

// The 1-based index of the hit a click takes among stacked planes: the first
// grabbed on a secondary handle (its pick's Part field 3); else the only one with the highest
// rank; else the first that is the current object (Lns = nowLB) grabbed at a
// corner; else the one whose Zp(5) stands highest above 0 (earlier ones win
// ties; candidate 1 when none is above 0). 0 for no candidates. Moves the
// Plane cursor.
[[nodiscard]] db::Result<int16_t> PickTopHit(db::Recordset& plane, const std::vector<PlaneHit>& hits,
                                             int16_t nowLB);

}  // namespace hgn
