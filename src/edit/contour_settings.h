#pragma once
// The contour settings of a layer's site as the site contour dialog shows
// and sets them: the highest and lowest site heights (Zp(1)), the first
// contour height and the increment (Zp(2)), and whether the lines show (Zf).

#include <cstdint>

#include "platform/db/db.h"

namespace hgn {

struct ContourSettings {
  float Top = 0.0f;     // Zp(1)_X, the site's highest height
  float Bottom = 0.0f;  // Zp(1)_Y, the lowest
  float Start = 0.0f;   // Zp(2)_X, the first contour line's height
  float Step = 0.0f;    // Zp(2)_Y, the increment between lines
  bool Shown = false;   // Zf
};

// The increment proposed for a height range: a tenth of it, rounded to one
// significant digit above 10, to a whole number from 1 to 10, and at its
// first significant decimal below 1; 1 for a range that is not above 0.
[[nodiscard]] float ContourStepProposal(float top, float bottom);

// The layer's settings for the dialog. A layer without an increment first
// gets the proposed one and a start at the multiple of it at or towards 0
// from the lowest height, both stored in its row.
[[nodiscard]] db::Result<ContourSettings> ContourSettingsOpen(db::Database& db, int16_t layer);

// Writes Zf when it differs, and the start and increment together when
// either differs. True when what the layer shows changed: Zf changed, or
// the start or increment changed while the lines are shown.
[[nodiscard]] db::Result<bool> ContourSettingsApply(db::Database& db, int16_t layer, bool shown, float start,
                                                    float step);

}  // namespace hgn
