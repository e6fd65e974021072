#pragma once
// The layer-wide switch of the site labels: every shown site piece of the
// layer gets its height and label display and the size display of its
// sides set together.

#include <cstdint>

#include "platform/db/db.h"

namespace hgn {

// Every shown site piece of the layer: KHiDisp and KLabDisp := on; a side on
// the site's outline KSiDisp(k) := on; a side shared with another piece is
// shown by the earlier piece of the two when switching on (KStyle(k) 1,
// KSiDisp(k) True), and cleared on both when switching off (KCap(k) 0,
// KStyle(k) 0, KSiDisp(k) False).
[[nodiscard]] db::Status PropSiteLabelSet(db::Database& db, int16_t layer, bool on);

}  // namespace hgn
