#pragma once
// The flips, the rotation and the enlargement and reduction of the selection
// of a layer about the pivot of the selection.
//
// Each transform takes the undo snapshot itself (undo[3] True, the mirror
// flag cleared, FcsObj into RetObj) before it changes anything, writes the
// new geometry both into the kind tables (real millimetres) and into the
// FcsObj rows (window units), and leaves the rest to WriteBackSelection
// (edit/commit.h), which the caller runs right after it: the end points of
// arcs, the planes of sites and planes, the frames of the selected paths and
// solids, the placement codes and the layer's flags. The two together are
// one command: ArrangeFlipRotate and ArrangeScale run them as one
// transaction with the program's message on a failure.
//
// Compasses, report tables and pictures keep their place on the sheet, and
// the layer's Azimuth is not changed; paths and solids follow through their
// members, which have selection rows of their own.
//
// The pick state (Pick()) describes the layer's current object as the
// arrange dialog leaves it when it opens: Lns the layer's NowLB, Vertex its
// NowEdg, Kind and Dms from that row of the layer's list.

#include <cstdint>
#include <functional>

#include "geometry/point.h"
#include "model/command_services.h"
#include "platform/db/db.h"

namespace hgn {

// The pivot of the selection, real millimetres. With a current object on the
// layer (NowLB not 0) a point of that object alone, from its kind table:
//   NowEdg 1 or more    its vertex NowEdg (an arc: end 1 or 2, else At(2))
//   NowEdg 0 or less    the middle of a line or road, the centre At(1) of an
//                       arc (At(2) for NowEdg below 0), the centroid of a site
//                       piece, the stored Pt(5) of a plane, the middle of the
//                       stored frame of a path or solid
//   compass, marker, table, picture   (0, 0), the layer's real origin
// Without a current object, the middle of the box of the selected lines,
// arcs (the box of the arc itself), site pieces, roads and planes; (0, 0)
// when none is selected. Heights never count. Reads only.
[[nodiscard]] db::Result<PointXY> GetSelectionCenter(db::Database& db, int16_t layer);

// Whether the window units of the current conversion state carry the
// selection's points: each stored point of an object in real millimetres,
// taken to window units and back, comes back within one window unit (or a
// hundred-thousandth of its own size); the failure BeyondSingles otherwise
// (a layer origin far out on the paper puts the objects where window units
// overflow or no longer tell the points apart). The edits that go through
// window units ask it before they change anything. Reads only.
[[nodiscard]] db::Status WindowPointsHold(db::Database& db);

// The choices of the flip/rotate dialog.
inline constexpr int16_t kFlipHorizontal = 0;  // mirror in the vertical line through the pivot
inline constexpr int16_t kFlipVertical = 1;    // mirror in the horizontal line through the pivot
inline constexpr int16_t kFlipAlong = 2;       // mirror in the line along the current object
inline constexpr int16_t kFlipAcross = 3;      // mirror in the line across it
inline constexpr int16_t kRotate = 4;          // turn by the angle

// Flips (cn 0 to 3) or turns (cn 4, by ct degrees, counter-clockwise) the
// selection about GetSelectionCenter. A flip along or across an object
// within 0.00001 rad of an axis (0.0001 rad of a quarter turn) runs as the
// matching horizontal or vertical flip; with no current object, cn 2 runs as
// 0 and cn 3 as 1. A flip turns site pieces and planes over keeping their
// corners' turning sense (corners 1 and 2, and 3 and 4, exchange with their
// heights), runs arcs the other way round (ends exchanged, angles
// (-end, -start)), exchanges the side numbers 2 and 3 of the roads on the
// flipped site pieces (once each), and, with a site piece selected, turns
// the roads round (ends, heights and widths exchanged); a current arc (a
// current road so turned) at vertex 1 or 2 gets the other one, in Pick() and
// in NowEdg. The flip sets the mirror flag undo[7] when it turned an arc or
// a site piece over. The selection's line copies (FcsBL0 ...) are mirrored
// or turned with it. Undo code 9 for a flip, 7 for the rotation. A cn
// outside 0 to 4 changes nothing and takes no snapshot.
[[nodiscard]] db::Status FlipRotateSelection(db::Database& db, int16_t layer, UndoRecord& undo, int16_t cn,
                                             float ct);

// The choices of the enlarge/shrink dialog.
inline constexpr int16_t kScaleHorizontal = 0;  // distances from the vertical line through the pivot
inline constexpr int16_t kScaleVertical = 1;    // distances from the horizontal line through the pivot
inline constexpr int16_t kScaleAlong = 2;       // distances from the line along the current object
inline constexpr int16_t kScaleAcross = 3;      // distances from the line across it

// Stretches the selection by `percent` (above 0) in the mode's direction
// about GetSelectionCenter: lines, arcs (still elliptical arcs, with the
// angles of their stretched ends), site pieces, roads, planes and markers;
// heights stay. Horizontal and vertical stretches with a current object that
// runs within 0.00001 rad of the Y axis (0.0001 rad of the X axis), or with
// no current object, run across or along its exact direction instead. The
// frames of the paths that own a stretched line or arc follow; the layer's
// lines become stale (MLCng True, the selection copies emptied, undo[9]
// False); the widths of the selected roads on a site side are measured again
// from that side as it now is. Undo code 7. Refuses nothing (the dialog
// checks before).
[[nodiscard]] db::Status ScaleSelection(db::Database& db, int16_t layer, UndoRecord& undo, int16_t mode,
                                        float percent);

// What the arrange commands need of the window.
struct ArrangeServices {
  MessageService& msg;
  PropertyRefreshService* grid = nullptr;
  // The window's preparation of the selection, run only when the transform
  // runs, first in its transaction: a selected site piece takes the whole
  // site and its roads along, and the selection is painted over.
  std::function<db::Status()> prepare;
};

enum class ArrangeOutcome {
  Done,     // transformed and written back as one undoable step
  Nothing,  // nothing to do (an angle of 0 or 360, a percentage of 100)
  Failed,   // a database failure: everything as before, the message shown
};

// The flip/rotate command after the dialog's OK and checks: nothing at all
// for a rotation by 0, 360 or -360 degrees; else the preparation,
// FlipRotateSelection and WriteBackSelection in one transaction, then the
// grid's refresh. The caller takes the selection marks off before, and
// afterwards redraws, sets DBChanged, calls LayerChange and refreshes the
// palettes.
[[nodiscard]] ArrangeOutcome ArrangeFlipRotate(db::Database& db, int16_t layer, UndoRecord& undo, int16_t cn, float ct,
                                               const ArrangeServices& services);

// The enlarge/shrink command likewise: nothing for 100 %; else the
// preparation, ScaleSelection and WriteBackSelection in one transaction.
[[nodiscard]] ArrangeOutcome ArrangeScale(db::Database& db, int16_t layer, UndoRecord& undo, int16_t mode,
                                          float percent, const ArrangeServices& services);

}  // namespace hgn
