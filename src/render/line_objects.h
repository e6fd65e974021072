#pragma once
// The renderers of one Line (kind 2) and one Arc (kind 3) object: the
// segment or arc in its style, colour and width, then for a line its edge
// marks and its text, for an arc its text and then its edge marks. A member
// line of a path takes the path's corner style and size. With the colour flag
// false everything is drawn in white (erasing from the white sheet).

#include <cstdint>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/render_services.h"

namespace hgn {

// The record set stands on the object's row and stays there. `row` is the
// line's row position (for its path corners); cornerStyle and cornerSize are
// the owning path's PCStyle and PCSz, or 0 and 0. Draws what it can and
// returns the first failure of the database.
[[nodiscard]] db::Status DrawLineObj(gdi::Dc& dc, db::Recordset& lineRs, db::Database& db, int32_t row,
                                     int16_t cornerStyle, float cornerSize, bool colorFlag,
                                     const RenderServices& services = NoRenderServices());
[[nodiscard]] db::Status DrawArcObj(gdi::Dc& dc, db::Recordset& arcRs, db::Database& db, bool colorFlag);

}  // namespace hgn
