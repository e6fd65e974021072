#pragma once
// The free object numbers of every name of a kind on a layer at once, for
// the commands that make several objects in one go (a new path's four lines,
// a new solid's six planes, a paste).

#include <cstdint>

#include "geometry/value_texts.h"
#include "platform/db/db.h"

namespace hgn {

// Per ObjName borne by a shown object of the kind on the layer (exact
// names, in the order the layer list meets them): Numbers[0] one above the
// highest number in use, then the unused numbers below it from the highest
// down, so that NameSerialNext hands out the lowest free number first.
// Negative numbers (damaged files) are not in use for this; a name that
// bears only such numbers starts at 0.
[[nodiscard]] db::Result<NameSerialTable> ObjIndexFreeGet(db::Database& db, int16_t layer, int16_t kind);

}  // namespace hgn
