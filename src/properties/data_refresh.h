#pragma once
// The object page brought up to date after a geometric change of the object
// that the pick state names: every row that such a change can alter is
// rewritten one cell at a time; the page is not filled again. The fields
// that follow from the geometry (a site piece's plane, a road's distances
// from its site side, a plane's centre corner and plane, the frames of paths)
// are stored by the commit of the change itself, inside its undo step, so
// that undo and redo put them back with the geometry; the refresh only reads
// them.

#include <cstdint>
#include <functional>

#include <QString>

#include "platform/db/db.h"
#include "properties/object_page.h"

namespace hgn {

// Writes the text of one row of the shown object page (the grid's
// FgValueSet).
using GridValueSink = std::function<void(int32_t row, const QString& text)>;

// The rows that a geometric change can alter on the page of `kind`, in the
// order they are rewritten; none for the layer and any other kind.
[[nodiscard]] std::vector<int32_t> RefreshedRows(int16_t kind);

// For the object that the pick state names (nothing for the layer or no
// object): the page's values built as the fill builds them (which stores a
// plane's face extent and a solid's frame and height range, as showing the
// page does), and the rows of RefreshedRows handed to `valueSet`.
[[nodiscard]] db::Status FgDataRefresh(ObjectPageContext& c, int16_t layer, const GridValueSink& valueSet);

}  // namespace hgn
