#pragma once
// The plan-view parts of a layer (its part table "Ly<n>Part") and of a
// picture: each part is a quadrilateral of a site triangle, a plane or a
// ground section face, drawn fill first, then (on the screen) its unlined
// edges in the back colour, then the contour lines of a site, then its lined
// edges on top. Rows are drawn in table order, lowest first.

#include <array>
#include <cstdint>

#include "geometry/part_overlay.h"
#include "geometry/part_row.h"
#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

// The drawing attributes of a part, taken from the object it comes from.
struct PartStyle {
  int16_t BackStyle = 0;
  int16_t FillStyle = 0;
  gdi::Rgb BackColor = 0;
  gdi::Rgb LineColor = 0;
  gdi::Rgb FillColor = 0;
  std::array<int16_t, 4> EdgeStyle{};  // by object edge j = 1 to 4
  std::array<int16_t, 4> EdgeWidth{};
};

// The layer's contour settings: Zp(1)_X the highest site height, Zp(1)_Y
// the lowest, Zp(2)_X the first contour height, Zp(2)_Y the increment.
using ContourLevels = std::array<PointXY, 2>;

// The key under which DrawLayerParts bounds the drawing of a part on the
// device (gdi::Dc::ObjectBegin): the face it comes from (kind, row) and how
// many parts of that face the table holds before it.
[[nodiscard]] constexpr int64_t DrawnPartKey(int16_t kind, int16_t row, uint32_t earlier) {
  return (static_cast<int64_t>(earlier + 1) << 40) | (static_cast<int64_t>(static_cast<uint8_t>(kind)) << 32) |
         static_cast<uint16_t>(row);
}

// Every part of layer n, each within its bounds (DrawnPartKey), so that a
// recording can leave parts out. A layer without a part table draws nothing.
[[nodiscard]] db::Status DrawLayerParts(gdi::Dc& dc, db::Database& db, int16_t layer, bool colorFlag,
                                        bool contourFlag);

// One part; the record sets of Layer, Plot and Plane are opened by the caller
// once for all parts. A part whose object row is missing draws nothing.
[[nodiscard]] db::Status DrawPart(gdi::Dc& dc, db::Recordset& layerRs, db::Recordset& plotRs,
                                  db::Recordset& planeRs, const PartRow& part, bool colorFlag, bool contourFlag);

// The fill: an opaque back, a hatch of pattern FillStyle - 1 (1 to 6), both,
// or white when erasing. Fill styles above 6 name no hatch.
void FillPart(gdi::Dc& dc, const PartRow& part, const PartStyle& style, bool colorFlag);

// The edges of one pass: the back pass (linePass false) paints the edges of
// the object that carry no line on a face with a back; the line pass draws
// the lined edges. Edges no longer than a device pixel are left out.
void DrawPartEdges(gdi::Dc& dc, const PartRow& part, int16_t backStyle, gdi::Rgb color,
                   const std::array<int16_t, 4>& styles, const std::array<int16_t, 4>& widths, bool colorFlag,
                   bool linePass);

// The contour lines of a site part, one-pixel, in the colour.
void DrawPartContours(gdi::Dc& dc, const ContourLevels& levels, const PartRow& part, gdi::Rgb color,
                      bool colorFlag);

}  // namespace hgn
