#pragma once
// A layer's site outline in screen pixels of the conversion state in force,
// the region inside which building planes cast shadow.

#include <cstdint>
#include <vector>

#include "platform/db/db.h"
#include "platform/gdi/gdi_types.h"

namespace hgn {

// The corners of the layer's site outline (SiteOutlineLoops), each turned
// into window units and then into screen pixels (Int(v x 100 + 0.5) over the
// pixel size in hundredths, rounded). Several loops follow each other. A
// corner without a pixel (no ScreenTpp, beyond 32 bits) is left out. No
// site: no points.
[[nodiscard]] db::Result<std::vector<gdi::PointL>> SiteOutlinePixels(db::Database& db, int16_t layer);

}  // namespace hgn
