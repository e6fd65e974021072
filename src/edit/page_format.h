#pragma once
// The zoom and scale of a page as the page dialogs set them: the current
// object of a layer, the zoom choice of the layer, and the scale of the
// layer or of the picture that is its current object. The writes only; the
// drawing window lays itself out and redraws afterwards.

#include <cstdint>
#include <optional>

#include "model/command_services.h"
#include "model/current_object.h"
#include "platform/db/db.h"

namespace hgn {

// A zoom or scale choice with its user value, as the dialogs hand it over.
struct PageChoice {
  int16_t Option = 0;
  int16_t User = 0;
};

// The zoom choice of the layer and its user percentage.
[[nodiscard]] db::Result<PageChoice> LayerZoomGet(db::Database& db, int16_t layer);
// The scale choice and user denominator of the layer (current object kind
// 0) or of the picture that is the current object; nothing for any other
// current object.
[[nodiscard]] db::Result<std::optional<PageChoice>> PageScaleGet(db::Database& db, int16_t layer);

// Writes a new zoom choice (user option 7) into the layer's row. The user
// percentage taken is the chosen one under option 7, else the stored one;
// nothing is written when neither the choice nor (under 7) the percentage
// differ. The user percentage (for ZoomSteps slot 7), or nothing when
// unchanged.
[[nodiscard]] db::Result<std::optional<int16_t>> LayerZoomApply(db::Database& db, int16_t layer,
                                                                const PageChoice& choice);

// Writes a new scale choice (user option 6) into the layer's row or the
// picture's row, as the current object is. A change discards the pending
// undo step; a picture with parts keeps its frame's top-left corner and
// fits its size to the new scale, or goes to its fixed placement. The new
// denominator, or nothing when nothing changed (or the current object is
// neither the layer nor a picture).
[[nodiscard]] db::Result<std::optional<int16_t>> PageScaleApply(db::Database& db, int16_t layer,
                                                                const PageChoice& choice, UndoRecord& undo);

}  // namespace hgn
