#pragma once
// Site triangles (table Plot) as the layer list draws them: the inner sides,
// the height over the longest side with its length, the caption and length
// of each side, the triangle's name and the marks on the corners of the
// site's outline. The fill and the outer sides come with the layer's parts.

#include <array>
#include <cstdint>

#include "geometry/point.h"
#include "geometry/value_texts.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

// Triangle `row` of layer n; the outer-side test looks at the shown
// triangles of layer n in this database. Side captions come from the value
// list LKSTR. colorFlag false draws everything in white, the corner discs
// two screen pixels wider.
[[nodiscard]] db::Status DrawPlotObj(gdi::Dc& dc, int16_t layer, db::Database& db, int32_t row, bool colorFlag,
                                     const ValueListProvider* lists);

// The side whose height the triangle shows: the longest of sides 3, 2, 1
// (in this order, so the higher-numbered of equally long sides); 0 when no
// side is longer than 0.
[[nodiscard]] int16_t PlotHeightBase(const std::array<PointXY, 3>& corners);

}  // namespace hgn
