#pragma once
// Lines that show a value of the project, the shade or a layer beside their
// caption (a data code LData), erased before that value changes, and the
// origins of the layers that keep theirs at the centre of the sheet.

#include <cstdint>
#include <functional>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/render_services.h"

namespace hgn {

// Erases from the device context every shown line with the data code that
// lies on a layer the current layer shows (its DispLayer switches), each at
// its own layer's scale and origin and clipped to that layer's margin frame.
// `beforeFirst` runs once before the first line is erased (the window takes
// its selection marks off); `drawn` is set when a line was erased and left
// as it came otherwise. The other layer's values are carried in the
// conversion state only: no Layer row is written, whatever happens.
[[nodiscard]] db::Status DataLinesErase(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t code, bool& drawn,
                                        const std::function<void()>& beforeFirst,
                                        const RenderServices& services = NoRenderServices());

// After a change of the paper: every layer that keeps its origin at the
// centre (OriginCenter) gets the centre of the new paper (width / 2,
// height / 2); every report table and picture on a fixed placement (Pos > 0)
// is freed (Pos 0). One transaction. `currentMoved` tells whether the
// current layer's origin was moved.
[[nodiscard]] db::Status CentredOriginsSet(db::Database& db, int16_t paperW, int16_t paperH, int16_t current,
                                           bool& currentMoved);

}  // namespace hgn
