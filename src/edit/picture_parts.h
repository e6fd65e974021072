#pragma once
// The parts of a picture object: the shown sites and planes of its data layer
// seen from the picture's view direction, with a wall under every raised
// stretch of the site outline, centred and put into painting order, written
// to "Part(n)"; and the picture's frame on the sheet sized to them, its
// caption and the room for its level marks.
//
// Call BuildPictureParts when a picture is registered and when its view,
// reference plane or data layer changes; PicturePartsRefresh once a project
// has been read into a window.

#include <cstdint>

#include "geometry/hit_snap.h"
#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// The start-up text font: the caption is measured with it.
[[nodiscard]] FontRec PictureCaptionFont();

// Rebuilds Part(n) for the picture in row n of Picture from data layer
// `layer` and writes its frame (PRect_*). margins are the layer's margins in
// paper mm, used only for a fixed placement (Pos 1 to 9). The conversion
// state must be that of the drawing window (the caption is measured in its
// units); the overlay itself runs under the data layer's canonical state at
// the picture's scale. A scale below 1 counts as 1.
[[nodiscard]] db::Status BuildPictureParts(db::Database& db, int16_t layer, int32_t pictureRow,
                                           const MarginFrame& margins, const FontRec& font = PictureCaptionFont());

// Builds the parts of every shown picture whose part table is missing (a
// project written without them), each from its data layer with the margins
// of the layer it is placed on. The number of pictures built.
[[nodiscard]] db::Result<int> PicturePartsRefresh(db::Database& db, const FontRec& font = PictureCaptionFont());

}  // namespace hgn
