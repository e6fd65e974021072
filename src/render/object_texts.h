#pragma once
// The one text of a line or an arc (its caption, its datum, or both), laid
// out against the object, written onto the device context with an optional
// back, and its box stored in the row for picking (TFlag, Wt(1) to Wt(4)).
// Every drawing rewrites the box, also a drawing in white.

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/object_rows.h"
#include "render/primitives.h"
#include "render/render_services.h"

namespace hgn {

// The text a line shows: the caption (left out when either end mark is 9 or
// more) and the datum of LData (2 the direction in degrees, 12 the length,
// 1, 3 to 11, 13 to 21 the project's texts), joined by one blank.
[[nodiscard]] QString LineObjText(const LineObjRow& row, db::Database& db, const RenderServices& services);
// The text an arc shows: the caption by the same rule and, with AngDisp, its
// sweep in degrees.
[[nodiscard]] QString ArcObjText(const ArcObjRow& row);

// Draws the text of the line on which the record set stands and stores its
// box. Colour flag false: back and text in white. Fails only on the database.
[[nodiscard]] db::Status DrawLineText(gdi::Dc& dc, db::Recordset& lineRs, db::Database& db, bool colorFlag,
                                      const RenderServices& services = NoRenderServices());
[[nodiscard]] db::Status DrawArcText(gdi::Dc& dc, db::Recordset& arcRs, bool colorFlag);

// The same from rows already read; the record set is still written.
[[nodiscard]] db::Status DrawLineTextRow(gdi::Dc& dc, db::Recordset& lineRs, const LineObjRow& row, db::Database& db,
                                         bool colorFlag, const RenderServices& services);
[[nodiscard]] db::Status DrawArcTextRow(gdi::Dc& dc, db::Recordset& arcRs, const ArcObjRow& row, bool colorFlag);

// Fills the band along an arc (centre and first-axis vertex in window units,
// (first, last) angle in degrees, (k, 0)) with a one-pixel outline in the
// same colour.
void FillArcBand(gdi::Dc& dc, const ArcRecord& arc, float width, float gap, int16_t side, gdi::Rgb color);

}  // namespace hgn
