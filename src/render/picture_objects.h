#pragma once
// Picture objects (table Picture): the sites and planes of a data layer as
// seen in a view, drawn from the picture's part table "Part(<k>)" into the
// picture's rectangle on the sheet, with a caption and the picture's scale
// under them and, for a level view on a reference plane, the height marks of
// the building, the mark of level zero and the average ground level.

#include <cstdint>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

// Picture `row` of layer n. colorFlag false paints the rectangle white and
// nothing else. A data layer PData outside 1 to 10 (0 included) is the
// picture's own layer; a scale PicScale below 1 counts as 1; a reference
// plane PRef that names no row counts as none.
[[nodiscard]] db::Status DrawPictureObj(gdi::Dc& dc, db::Database& db, int16_t layer, int32_t row,
                                        bool colorFlag);

}  // namespace hgn
