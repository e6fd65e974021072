#pragma once
// The object page brought up to date after a geometric change of the object
// that the pick state names: the fields of its row that follow from its
// geometry are stored anew, and every row that such a change can alter is
// rewritten one cell at a time; the page is not filled again.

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
// object): stores a site piece's plane, a road's distances from its site
// side, a plane's centre corner, plane equation and face extent, a path's
// frame and a solid's frame and height range, then hands the rows of
// RefreshedRows to `valueSet`.
[[nodiscard]] db::Status FgDataRefresh(ObjectPageContext& c, int16_t layer, const GridValueSink& valueSet);

}  // namespace hgn
