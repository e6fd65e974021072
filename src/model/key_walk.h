#pragma once
// The drawing window's keyboard walk through the current layer's objects and
// the stepping of the current object's handle, over the layer's list LB(n)
// and its Layer row.

#include <cstdint>
#include <optional>

#include "platform/db/db.h"

namespace hgn {

// Key codes that the walk and the handle step look at.
inline constexpr int16_t kKeyTab = 9;
inline constexpr int16_t kKeyEsc = 27;
inline constexpr int16_t kKeyPageUp = 33;
inline constexpr int16_t kKeyPageDown = 34;
inline constexpr int16_t kKeyLeft = 37;
inline constexpr int16_t kKeyUp = 38;
inline constexpr int16_t kKeyRight = 39;
inline constexpr int16_t kKeyDown = 40;
inline constexpr int16_t kKeyDelete = 46;

// The last handle of an object kind: Compas 1, Line 2, Arc 3, Plot 3, Road 2,
// Plane 4; -1 for a kind without handles (and for the layer itself).
[[nodiscard]] int16_t LastHandleOf(int16_t kind);

// The current object's handle after Left (forward, wrapping past the last to
// 0) or Right (backward, wrapping below 0 to the last); any other key, or a
// kind without handles, gives the old handle. `oldHandle` receives NowEdg.
[[nodiscard]] db::Result<int16_t> NowEdgeStep(db::Database& db, int16_t layer, int16_t key, int16_t& oldHandle);

// Where a walk lands: the kind and row of the object.
struct WalkStop {
  int16_t Obj = 0;
  int16_t Dms = 0;
};

// Walks LB(layer) from the current object's row (NowLB) one row at a time,
// forward or backward, wrapping at the ends, to the first shown row. Row 0,
// the list's template, is never a stop; when no other shown row exists the
// walk has no stop and the current object stays.
[[nodiscard]] db::Result<std::optional<WalkStop>> WalkShownRow(db::Database& db, int16_t layer, bool backward);

}  // namespace hgn
