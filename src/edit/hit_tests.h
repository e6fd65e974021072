#pragma once
// The hit tests of the drawing window: which object of the layer, and which
// of its end points, corners, edges or handles, lies under a point. Each test
// reports through the one pick record (Pick(), model/pick_state.h) and moves
// the point onto a vertex, an edge or a curve that it hit; a region hit
// leaves the point where it was. A test is called while Pick().Kind is 0 and
// changes nothing when it finds nothing; Shift is never changed by a test.
//
// The tolerance is 3 screen pixels throughout (a distance for edges and
// curves, the box from 3 pixels before a vertex to 4 pixels after it for
// points). Regions are tested in pixels: corners with DeviceTpp, the point
// with ScreenTpp, each v as round(Int(100 v + 0.5) / (100 tpp)), alternate
// filling, the right and bottom edges outside.
//
// Points are window units of the drawing area; the conversion state must be
// set for the scene's layer. `tool` is the drawing tool chosen on the tool
// palette (its kind; 0 the selection tool).

#include <cstdint>
#include <set>
#include <vector>

#include "edit/pick_scene.h"
#include "geometry/part_row.h"
#include "geometry/point.h"
#include "model/pick_state.h"
#include "platform/db/db.h"
#include "platform/gdi/gdi_types.h"

namespace hgn {

// Part values of the pick record.
enum PickPart : int16_t {
  kPickNone = 0,
  kPickBody = 1,
  kPickVertex = 2,
  kPickHandle = 3,
  kPickOrigin = 4,
  kPickMargin = 5,
};

// Writes the seven fields in this order.
void PickStateSet(int16_t kind, int16_t part, int16_t dms, int16_t lns, int16_t vertex, int16_t subIndex,
                  int16_t shift);
inline void PickStateCopy(const PickState& source, PickState& target) { target = source; }

// Line `record` of list row `listRow`: end 1, end 2 (Part 2, Vertex 1 or 2),
// the segment (Part 1; with a drawing tool the point goes on to a crossing,
// CrossingSnap), the stored text box (Part 1, point not moved).
void LineHitTest(const PickScene& s, int16_t tool, int16_t listRow, int16_t record, PointXY& pt);

// Arc: ends (Part 2; the current arc with NowEdg 3 and that end's angle
// exactly 0 gives its axis handle, Part 3 Vertex 3), centre and axis point
// (Part 3, Vertex 0 and 3), the radius line when shown, the curve within its
// sweep (with a drawing tool on to a crossing), the text box or band.
void ArcHitTest(const PickScene& s, int16_t tool, int16_t listRow, int16_t nowLB, int16_t nowEdg,
                int16_t record, PointXY& pt);

// A path's painted inside (back style 1 or a fill), then its shown nested
// paths from the last member up; a nested hit reports the nested path. A
// path without paint is never hit inside. Nested paths met again (a damaged
// file's cycle) are passed over.
[[nodiscard]] db::Status PathHitTest(const PickScene& s, int16_t listRow, int16_t record, PointXY& pt);

// Plane: coinciding corners (count = how many; the choice by heights),
// coinciding edges (the one running highest at the point), the handles of
// the laid-out face while the plane's solid is current, the painted inside,
// the same handles while the plane itself is current with the selection tool
// (Part 3: Vertex 0 the centre or 1 to 4 a corner, SubIndex 1 to 4 an edge;
// only when the scene has PlaneOutline). `count` is set to 0 on entry and to the number of corners or edges
// hit together, 1 for an inside hit.
void PlaneHitTest(const PickScene& s, int16_t tool, int16_t listRow, int16_t nowLB, int16_t record, PointXY& pt,
                  int16_t& count);

// A solid through the insides of its shown member planes (whatever their
// styles) and, recursively, its nested solids; a nested hit reports itself.
void SolidHitTest(const PickScene& s, int16_t listRow, int16_t record, PointXY& pt);

// The part record of a plane row (Knd 7, edge styles 0).
[[nodiscard]] PartRow PlanePartRow(const PickScene& s, int16_t record);
// The four corners of a plane in device pixels.
[[nodiscard]] std::vector<gdi::PointL> PlanePixels(const PickScene& s, int16_t record);

// Whether plane `other` overlaps the hit plane in plan: two sloped or flat
// faces through their pixel regions, a vertical face (|a_Z| < 0.01) through
// a corner or its centre lying in the other's region.
[[nodiscard]] bool PlaneInsideCheck(const PickScene& s, int16_t other, const PartRow& hit,
                                    const std::vector<gdi::PointL>& hitPixels);

// Compass, site triangle, road, marker, report table and picture; any other
// kind returns at once. `azimuth` is the layer's north in radians; the
// height handles of sites and roads are tried only for the current object
// (listRow = currentRow); `contoursShown` makes every site hit inside.
void ObjHitTest(const PickScene& s, int16_t listRow, int16_t kind, int16_t record, int16_t currentRow,
                float azimuth, bool contoursShown, PointXY& pt);

// Eight screen pixels in real millimetres along X and along Y: farther than
// any test of the scene reaches (PickScene::MayReach).
[[nodiscard]] PointXY PickReachMargin();

// The whole mouse-down search, PickAtPoint, is declared with the mouse
// action (edit/mouse_action.h) and defined beside the tests it runs.

}  // namespace hgn
