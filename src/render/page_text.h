#pragma once
// Texts of the sheet: fonts sized in points of the printed sheet, measured on
// the screen and written centred, left- or right-aligned at a point, level or
// running upward. Lengths are byte counts of the text in code page 932.

#include <cstdint>
#include <optional>

#include <QString>

#include "geometry/point.h"
#include "model/rows.h"
#include "platform/gdi/dc.h"

namespace hgn {

// The platform font for a text of the sheet: cell height round(H / DeviceTpp.Y)
// with H = Sz x 25.4 / 72 x DevExtY / sheetH, escapement in tenths of a degree.
// No font (nullopt) when the face name is longer than 31 bytes or the sheet
// height or device resolution is zero; callers then draw no text.
[[nodiscard]] std::optional<gdi::LogFont> MakePageFont(const FontRec& font, float angle, int16_t sheetH);

// Byte length (code page 932) and extent in screen pixels of the text in the
// font, measured as the active drawing window's drawing area would.
void TextExtentZmn(const QString& text, int32_t& length, gdi::SizeL& extent, const gdi::LogFont& font);
// The same on a device context with the font selected there.
void TextExtentDC(const gdi::Dc& dc, const QString& text, int32_t& length, gdi::SizeL& extent);

// Writes a level text centred vertically on p, placed horizontally by the
// alignment code (0 centred, 2 ending at p, anything else starting at p). The
// caller has selected the same font, the text colour and the background mode.
void DrawTextAligned(gdi::Dc& dc, const QString& text, const PointXY& p, int16_t align, const gdi::LogFont& font);
// The same for a text that runs upward (escapement 900): centred across the
// run on p, placed along it by the alignment code.
void DrawTextRotated(gdi::Dc& dc, const QString& text, const PointXY& p, int16_t align, const gdi::LogFont& font);

}  // namespace hgn
