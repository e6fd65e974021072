#pragma once
// Snaps of the drawing window's mouse work: at release (onto the origin mark,
// the margin frame and the shown, unselected objects of the layer), of a
// moved selection, onto the crossing of two lines or arcs, and while a line
// or a site triangle is dragged out (45-degree steps, the corner of a
// neighbouring site side). Points are window units; the conversion state
// must be set for the scene's layer. None of these writes the database.

#include <cstdint>

#include "edit/pick_scene.h"
#include "edit/selection_list.h"
#include "geometry/point.h"
#include "platform/db/db.h"

namespace hgn {

// The point lies on list row ownRow (a line or an arc); carries it on to the
// crossing with the first other shown line or arc, from the last row down
// (skipRow and ownRow passed over), whose own snap test hits the point. The
// first hit ends the walk whether a crossing was found or not; a parallel
// line leaves the point on its foot.
void CrossingSnap(const PickScene& s, int16_t skipRow, int16_t ownRow, PointXY& pt);

// Snaps a release point: onto the origin mark (when shown), onto the margin
// frame, or onto the end points, corners, edges or curves of the first
// shown, unselected row of LB(n) from the last down other than skipRow
// (lines, arcs, sites, roads and planes only). With a drawing tool a point
// put onto a line or arc goes on to a crossing.
void ReleasePointSnap(const PickScene& s, int16_t tool, int16_t skipRow, PointXY& pt);

// Snaps a move of the selection: the characteristic points of the entries
// (line ends, arc ends, path frame corners and centre, road ends), shifted by
// the drag from clickPoint2 to dragPt, are snapped one after the other; the
// first that moves corrects dragPt by the same amount. A marker snaps the
// drag point itself onto the 5 m or 10 m line when they are shown.
[[nodiscard]] db::Status SelectionMoveSnap(const PickScene& s, int16_t tool, const FcsList& list,
                                           const PointXY& clickPoint2, PointXY& dragPt);

// The 45-degree rule: |alpha| rounded to whole degrees (halves to even),
// steps of 45 with a remainder above 22.5 going up, the sign kept.
[[nodiscard]] float Snap45Degrees(float alpha);

// The end of a line drawn from the press point `press` towards `pointer`
// with a modifier key held: turned to the nearest multiple of 45 degrees
// from the pressed edge (kind 2 line, 6 road, 5 site side `side`, 3 arc
// tangent) or, with no edge (any other kind, or a site side outside 1..3),
// from the X axis of real coordinates; the pointer's projection on that
// direction. The result is the new current point (ClickPoints point 2).
[[nodiscard]] PointXY AngleSnap45(const PickScene& s, int16_t kind, int16_t row, int16_t side,
                                  const PointXY& press, const PointXY& pointer);

// The free vertex of a site triangle drawn from side `side` of triangle
// `site`: moved onto a corner of a shown side of another triangle of the
// layer that faces the fixed side, once the pointer crosses that side's line;
// every qualifying side is tested in table order against the moved point.
void SiteVertexSnap(const PickScene& s, int16_t site, int16_t side, PointXY& pt);

}  // namespace hgn
