#pragma once
// Planes reshaped within their own plane. A selected plane is also shown
// laid down flat about its lowest horizontal line beside its plan (its
// outline, pushed off that line by the lowest height plus 3 screen pixels);
// its edge and corner drags move outline edges and map the outline back into
// the plane, so the plane stays flat. Plane equations are fitted again only
// by the commit. Also the writers of the plane cut's corners.

#include <array>
#include <cstdint>

#include "edit/pick_scene.h"
#include "edit/selection_list.h"
#include "geometry/faces.h"
#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

// Outline points: [0..3] the laid-out corners (corner k belongs to plane
// corner k), [4] their area-weighted centre; window units.
using PlaneOutlinePts = std::array<PointXY, 5>;

// The outline of the plane with corners (real mm, [4] not read) and heights.
// With useGiven non-zero the plan direction comes from normal (a_X, a_Y),
// otherwise the normal is fitted from the corners. A plane with no edge
// longer than 0.01 has nothing to lay out about: all five points are its
// first corner.
void CalcPlaneOutline(const PointXYZ& normal, int16_t useGiven, const FacePts& corners, const FaceZs& heights,
                      PlaneOutlinePts& outline);

// The outline of a stored plane with its stored equation, as the hit tests
// and grips take it (PickScene::PlaneOutline).
void ScenePlaneOutline(const ScenePlane& plane, PlaneOutlinePts& outline);

// The outline (normal fitted) as a closed polyline in the complement of
// light grey; the caller has the device in XOR mode, so a second call with
// the same corners erases it. Fits DrawFcsOutline's PlaneOutlineXorFn.
void DrawPlaneOutlineXor(gdi::Dc& dc, const std::array<PointXY, 4>& corners, const std::array<float, 4>& heights);

// Edge k (1 to 4) of the outline o moved parallel by w (window units,
// positive outwards) and met with its neighbouring edges: the corners it
// moves are written into result (which the caller fills with the outline's
// corners first); farCorners gets the far corners of the two neighbouring
// edges used. An edge that turns over collapses onto the crossing of its
// neighbours. corners and heights give the 3-D edge lengths and angles.
void OffsetPlaneEdge(const FacePts& corners, const FaceZs& heights, int16_t k, std::array<int16_t, 2>& farCorners,
                     float w, const PlaneOutlinePts& o, std::array<PointXY, 4>& result);

// Reduces angle (radians, a clockwise turn of the outline about point
// `pivot`, 1 to 5) so that no corner crosses the line of direction
// lineAngle at distance h on the left of the pivot.
void ClampAngleToPlaneEdges(const PlaneOutlinePts& outline, int16_t pivot, float lineAngle, float h, float& angle);

// Edge k of the outline of corners/heights moved parallel through target
// (window units); writes corners 1 to 4 and heights 1 to 4 of the arrays and
// of entry `entry`. No change for a target on the edge's line or within one
// pixel of the outline's far side; a corner never goes below ground.
void PlaneOutlineEdgeMove(FcsList& list, int16_t entry, int16_t k, FacePts& corners, FaceZs& heights,
                          const PointXY& target);

// The outline edge drag from the stored plane row `dms`.
[[nodiscard]] db::Status PlaneOutlineEdgeDrag(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t k,
                                              const PointXY& pointer);

// Corner v of plane row `dms` dragged in plan: the plane turns about the
// opposite corner towards the pointer and its edges at v move so that the
// corner's distance follows. pointer comes back where the corner went.
[[nodiscard]] db::Status PlaneCornerDrag(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t v,
                                         PointXY& pointer);

// Outline corner v (1 to 4) of the plane of entry `entry` dragged with Shift
// alone: the face turns within its own plane about a pivot (the outline's
// centre, or a grounded corner) by the turn of the pointer about it, no
// corner below ground; every other selected plane turns with it.
[[nodiscard]] db::Status PlaneOutlineRotate(db::Database& db, FcsList& list, int16_t entry, int16_t v,
                                            const PointXY& pointer);

// Outline corner v of plane row `dms` dragged without Shift alone: the corner
// moves within the face's plane, held where the face stays convex and, for a
// sloped face, at or above ground; a triangle's corner is refused instead.
[[nodiscard]] db::Status PlaneOutlineCornerMove(db::Database& db, FcsList& list, int16_t entry, int16_t dms,
                                                int16_t v, const PointXY& pointer);

// The grabbed plane (Pick()) turned about its lowest line so that its
// farthest corner follows the pointer's movement across that line since the
// press; the other selected planes turn with it, none below ground.
[[nodiscard]] db::Status PlaneTiltDrag(db::Database& db, FcsList& list, const PointXY& press, const PointXY& pointer);

// Every selected plane raised or lowered by the pointer's movement across
// the grabbed plane's lowest line since the press, no lowest corner below
// ground; plan corners stay.
[[nodiscard]] db::Status PlaneLiftDrag(db::Database& db, FcsList& list, int16_t entry, const PointXY& press,
                                       const PointXY& pointer);

}  // namespace hgn
