#pragma once
// The geometry rows of a plane in the object grid. Each typed value becomes
// one undoable edit of the selection, as the plane's handle drags of the
// mouse would make it; the face stays in its own plane except where its
// inclination or direction is what was typed.
//
//   "Z(n)"              corner n slides along the fall line to the height
//                       (a level plane: every corner takes the height)
//   "Angle(n) [deg]"    the next corner swings in the face about corner n
//   "Length(n)"         corner n+1 slides in the face along edge n, no
//                       further than the face's height-0 line
//   "Azimuth [deg]"     the selection turns in plan about the plane's centre
//                       or its current corner
//   "Inclination [deg]" the face turns about its lowest level line (with
//                       every selected plane), no corner below ground
//   "Height", "Width"   the face stretched in its own plane across or along
//                       its level lines, its lowest line or its side of
//                       least extent along them kept
//
// A typed number equal to the shown one after rounding to 0.01 changes
// nothing. A face without the direction or extent that the edit needs (a
// collapsed face, a size of 0) and a size of 0 or less refuse the edit: the
// text shows the stored value and nothing changes. What a handle drag limits
// shows as reached.

#include <QString>

#include "model/current_object.h"
#include "properties/commits.h"

namespace hgn {

// The writer of the caption when the current object is a plane; `served`
// false for any other caption or kind.
[[nodiscard]] db::Status PlaneRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption,
                                        QString& text, bool& changed, bool& served);

// The site-piece triangle rows and the plane rows in one: the one the
// object's kind and the caption select.
[[nodiscard]] db::Status CornerRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption,
                                         QString& text, bool& changed, bool& served);

}  // namespace hgn
