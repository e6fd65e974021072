#pragma once
// The triangle rows of a site piece in the object grid: a typed corner angle,
// height over a side or side length moves one corner (two for a side typed
// with no current edge) as a corner drag of the mouse would, with the whole
// site and its roads selected first, so that neighbouring corners and road
// ends on the moved corner go with it; a piece that would turn over or come
// to overlap a road refuses the edit with the drag's message.
//
//   "Angle(n) [deg]"  corner n+2 turns about corner n keeping its distance
//                     (corner n+1 when side n+2 is the current edge)
//   "Height(n)"       the corner opposite side n slides along its height
//   "Length(n)"       with side n or n+1 current, one end of side n slides
//                     along the side; otherwise the opposite corner stays,
//                     the other two sides keep their lengths and side n is
//                     built again parallel to itself, both ends moved as one
//                     step checked once in its final state
//
// A typed number equal to the shown one after rounding to 0.01 changes
// nothing. A side length that cannot close the triangle is refused with a
// message and changes nothing at all; a degenerate piece (a side or height of
// length 0) refuses the edit quietly. A refused edit leaves nothing to undo.

#include <QString>

#include "model/current_object.h"
#include "properties/commits.h"

namespace hgn {

// The writer of the caption when the current object is a site piece;
// `served` false for any other caption or kind.
[[nodiscard]] db::Status SiteTriangleRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption,
                                               QString& text, bool& changed, bool& served);

}  // namespace hgn
