#pragma once
// Building the object list of the current layer and picking one of its
// entries: the picked object becomes the current object and the selection
// (the outermost path or solid of a grouped object).

#include <cstdint>

#include "properties/commits.h"

namespace hgn {

// Rebuilds the entries of the layer (the layer's own and one per shown
// object), sorted; the current entry is the one of the layer's NowLB (the
// layer's own when that row shows nothing), made current again with NowEdg.
[[nodiscard]] db::Status ObjListBuild(CommitContext& c);

// Makes entry `index` current and selects its object, and the anchor
// entry's object first when `anchor` is 0 or more. An entry whose object the
// layer's list no longer shows stands for the layer.
[[nodiscard]] db::Status ObjListSelect(CommitContext& c, int32_t index, int32_t anchor = -1);

}  // namespace hgn
