#pragma once
// The attribute values of the current object carried from the object grid
// into its row: typed arrow sizes, captions, labels and border widths, its
// name and number, and the codes chosen from the lists of its alignment,
// style, end-mark and display rows. An attribute changes how an object
// looks, not where it is: no undo snapshot is taken, the undo record and
// the pick state stay as they were.
//
// A writer that changes the picture takes the selection marks off and
// paints the object over before it writes, and sets the caller's redraw
// flag; one whose change cannot be seen sets DBChanged instead. A value
// equal to the stored one changes nothing at all.

#include <cstdint>

#include <QString>

#include "model/current_object.h"
#include "platform/db/db.h"
#include "properties/commits.h"
#include "properties/property_grid.h"

namespace hgn {

// A typed value of the current object's attribute rows ("ArrowSize",
// "Caption", "Label", "BorderWidth", "BorderWidth(1)" to "BorderWidth(3)",
// "(ｵﾌﾞｼﾞｪｸﾄ名)" and "Index"). `handled` tells whether the caption is one of
// them for the object's kind; `changed` is the caller's redraw flag; `text`
// comes back as the cell's text.
[[nodiscard]] db::Status AttributeRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption,
                                            QString& text, bool& changed, bool& handled);

// A code chosen from the list of the current object's "Alignment", style,
// "EdgeStyle(1)", "EdgeStyle(2)" or display rows. `grid` is the object grid
// (other rows whose values follow are rewritten by caption); `cell` comes
// back as the cell's text (the chosen entry when nothing changed); `redraw`
// is the caller's redraw flag. A caption of none of these rows changes nothing.
[[nodiscard]] db::Status AttributeListSelect(CommitContext& c, const PropertyGrid& grid, const CurrentObject& cur,
                                             const QString& caption, int16_t code, bool& redraw, QString& cell);

// The name typed for the object: cut to its 50 characters and given the
// lowest number free for that name among the shown objects of its kind on
// the layer; the object list entry, the current-object bar and the "Index"
// row follow. A name the object list could not map back (empty, a blank,
// "(" or ")") is refused with a message and the stored name comes back in
// `text`.
[[nodiscard]] db::Status PropNameSet(CommitContext& c, const CurrentObject& cur, QString& text);

// The number typed for the object (its whole part): the shown objects of
// its kind and name on the layer that bear that number or a higher one move
// up by one, so that no two share name and number. A number outside 0 to
// 32766, or one whose move would push a number past 32767, is refused with
// the integer-type message; `text` then shows the stored number.
[[nodiscard]] db::Status PropIndexSet(CommitContext& c, const CurrentObject& cur, QString& text);

}  // namespace hgn
