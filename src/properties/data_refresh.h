#pragma once
// The object page brought up to date after a geometric change of the object
// that the pick state names: the fields of its row that follow from its
// geometry (a site piece's plane, a road's distances from its site side, a
// plane's centre corner, plane and extent, the frames of paths and solids,
// a solid's height range) are worked out again and stored
// (DerivedFieldsStore), then every row that such a change can alter is
// rewritten one cell at a time; the page is not filled again. The commit of
// every geometric edit, undo and redo has already stored those fields for
// every object it changed (DerivedFieldsAfterEdit), so for the object of a
// commit the refresh finds them as they follow from the points.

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
// object): its dependent fields stored, the page's values built as the fill
// builds them, and the rows of RefreshedRows handed to `valueSet`.
[[nodiscard]] db::Status FgDataRefresh(ObjectPageContext& c, int16_t layer, const GridValueSink& valueSet);

}  // namespace hgn
