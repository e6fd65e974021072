#pragma once
// The direction of an object in the copy store, which the conditional paste
// takes its offsets along: read from the store alone.

#include <cstdint>

#include "platform/db/db.h"

namespace hgn {

// The direction (radians in [-3.14159, 3.14159)) of the copied object at row
// n (from 1) of the store's Con: the right-hand normal of a line's, road's,
// site triangle's first edge or of an arc's first semi-axis, the plan
// direction of a plane's slope, a path's or solid's first member's; 0 for a
// compass, marker, table or picture. A row that does not exist is a failure.
[[nodiscard]] db::Result<float> CopyObjDirAngle(db::Database& store, int16_t n);

}  // namespace hgn
