#pragma once
// The marks at the ends of lines and arcs: dots, circles, whole and half
// arrowheads, and the caption's leading letters on a white box or in a
// circle. Sizes are paper millimetres (arrowheads of lines: ESz at the
// layer's scale); with the colour flag false every part is white.

#include <cstdint>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/object_rows.h"

namespace hgn {

// Edge(k) at end k (1 or 2) of the line or arc on which the record set stands.
// A zero-length line, an arc of zero radius, a code outside 1 to 10 or an
// empty letter choice draw nothing. Fails only when the row cannot be read.
[[nodiscard]] db::Status DrawLineEdge(gdi::Dc& dc, db::Recordset& lineRs, bool colorFlag, int16_t k);
[[nodiscard]] db::Status DrawArcEdge(gdi::Dc& dc, db::Recordset& arcRs, bool colorFlag, int16_t k);

// The same from rows already read.
void DrawLineEdgeRow(gdi::Dc& dc, const LineObjRow& row, bool colorFlag, int16_t k);
void DrawArcEdgeRow(gdi::Dc& dc, const ArcObjRow& row, bool colorFlag, int16_t k);

}  // namespace hgn
