/*
 * Turns a font row into a platform font and places sheet text around a point. Text is measured in
 * screen pixels, the alignment shift comes from that width, and DeviceTpp turns it into window
 * units before PxX and PxY give the output position. The font passed to the drawing functions
 * serves only for measuring; output uses whatever the device context has selected.
 */
#include "render/page_text.h"

#include <cmath>
#include <limits>

#include "geometry/coords.h"
#include "platform/gdi/fonts.h"
#include "platform/text/cp932.h"
#include "platform/vb/vb.h"
#include "render/primitives.h"

namespace hgn {

std::optional<gdi::LogFont> MakePageFont(const FontRec& font, float angle, int16_t sheetH) {
  const ConvState& c = Conv();
  if (sheetH == 0 || c.DeviceTpp.Y == 0.0f) return std::nullopt;
  if (text::Cp932Length(font.Fn) > 31) return std::nullopt;
  // Single: H is held as a Single before it is divided by the device's twips.
  const float H = Sng(static_cast<double>(font.Sz) * 25.4 / 72 * c.DevExtY / sheetH);
  // Rounding yields no value when the result does not fit, and this ends in no font, as a zero
  // sheet height does.
  const std::optional<int32_t> height = vb::CLng(Sng(static_cast<double>(H) / c.DeviceTpp.Y));
  // The angle comes in radians and is rounded twice, to hundredths and then to tenths of a degree:
  // 1.5708 gives 9000.03, then 9000, then 900.
  const std::optional<int32_t> hundredths = vb::CLng(static_cast<double>(angle) * 180 / 3.14159 * 100);
  if (!height || !hundredths) return std::nullopt;
  const std::optional<int32_t> tenths = vb::CLng(*hundredths / 10.0);
  if (!tenths) return std::nullopt;
  gdi::LogFont lf;
  lf.height = *height;
  lf.width = 0;
  lf.escapement = *tenths;
  lf.orientation = 0;
  lf.weight = (font.Sty == 2 || font.Sty == 3) ? 700 : 400;
  lf.italic = font.Sty == 1 || font.Sty == 3;
  lf.underline = font.Sud;
  lf.strikeOut = font.Scn;
  lf.charSet = 1;
  lf.faceName = font.Fn;
  return lf;
}

void TextExtentZmn(const QString& text, int32_t& length, gdi::SizeL& extent, const gdi::LogFont& font) {
  length = text::Cp932Length(text);
  extent = gdi::MeasureTextOnScreen(font, text);
}

void TextExtentDC(const gdi::Dc& dc, const QString& text, int32_t& length, gdi::SizeL& extent) {
  length = text::Cp932Length(text);
  extent = dc.TextExtent(text);
}

namespace {
// Offset along the run in pixels by the alignment code.
float AlignOffset(int16_t align, int32_t cx) {
  // A run 80 pixels wide shifts by -40 when centred and by -80 when it ends at the point.
  if (align == 0) return Sng(-static_cast<double>(cx) / 2);
  if (align == 2) return static_cast<float>(-cx);
  return 0.0f;
}
}  // namespace

void DrawTextAligned(gdi::Dc& dc, const QString& text, const PointXY& p, int16_t align, const gdi::LogFont& font) {
  int32_t len = 0;
  gdi::SizeL ext;
  TextExtentZmn(text, len, ext, font);
  const ConvState& c = Conv();
  const float o = AlignOffset(align, ext.cx);
  const float x = Sng(p.X + static_cast<double>(o) * c.DeviceTpp.X);
  const float y = Sng(p.Y - static_cast<double>(ext.cy) * c.DeviceTpp.Y / 2);
  dc.TextOut(PxX(x), PxY(y), text);
}

void DrawTextRotated(gdi::Dc& dc, const QString& text, const PointXY& p, int16_t align, const gdi::LogFont& font) {
  int32_t len = 0;
  gdi::SizeL ext;
  TextExtentZmn(text, len, ext, font);
  const ConvState& c = Conv();
  const float o = AlignOffset(align, ext.cx);
  const float x = Sng(p.X - static_cast<double>(ext.cy) / 2 * c.DeviceTpp.Y);
  // The run climbs while window Y grows downward, so subtracting the negative offset moves the
  // start below p: a centred run of 80 pixels starts 40 pixels under p.
  const float y = Sng(p.Y - static_cast<double>(o) * c.DeviceTpp.Y);
  dc.TextOut(PxX(x), PxY(y), text);
}

}  // namespace hgn
