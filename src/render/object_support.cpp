/*
 * Gives the object renderers their shared conversions between sheet, window and pixel sizes, their
 * number and list texts, and a guarded move to a row. Sizes depend on the current conversion state
 * from Conv(), so a result holds only while that state stays the same.
 */
#include "render/object_support.h"

#include <array>
#include <cmath>

#include "geometry/coords.h"
#include "platform/vb/vb.h"
#include "render/page_text.h"
#include "render/primitives.h"

namespace hgn {

gdi::Rgb ColorOrWhite(bool colorFlag, gdi::Rgb color) { return colorFlag ? color : Color16(15); }

float FontHeightZmn(float sz) {
  const ConvState& c = Conv();
  if (c.PaperH == 0) return 0.0f;
  // Points become millimetres and then window units: 72 points are 25.4 mm, which with DevExtY
  // 1000 and PaperH 254 gives 100.
  return Sng(static_cast<double>(sz) * 25.4 / 72 * c.DevExtY / c.PaperH);
}

FontRec ReadFontRec(FieldReader& f) {
  FontRec r;
  r.Fn = f.Text("Fn");
  r.Sz = f.Single("Sz");
  r.Sty = f.Int("Sty");
  r.Scn = f.Bool("Scn");
  r.Sud = f.Bool("Sud");
  return r;
}

QString ListText(const ValueListProvider* lists, const QString& table, int16_t code) {
  if (lists == nullptr || code <= 0) return QString();
  return lists->ValueListHead(table, code).value_or(QString());
}

QString WholeMmText(float v) {
  // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
  const double whole = std::floor(static_cast<double>(v) + 0.5);
  return std::isfinite(whole) ? vb::FormatGrouped(whole, 0) : QStringLiteral("0");
}

void MeasureZmn(const QString& text, const gdi::LogFont& font, float& w, float& h) {
  int32_t len = 0;
  gdi::SizeL ext;
  TextExtentZmn(text, len, ext, font);
  const ConvState& c = Conv();
  w = Sng(static_cast<double>(ext.cx) * c.DeviceTpp.X);
  h = Sng(static_cast<double>(ext.cy) * c.DeviceTpp.Y);
}

db::Result<bool> MoveToRowIfAny(db::Recordset& rs, int64_t position) {
  auto count = rs.RecordCount();
  if (!count.ok()) return count.status();
  // Positions count from 0, so one equal to the row count is refused already. A failed count or
  // move returns its status, not false.
  if (position < 0 || position >= *count) return false;
  if (db::Status s = rs.MoveTo(position); !s.ok()) return s;
  return rs.HasCurrent();
}

void TextAt(gdi::Dc& dc, const PointXY& p, const QString& text) { dc.TextOut(PxX(p.X), PxY(p.Y), text); }

void FillTextBox(gdi::Dc& dc, const PointXY& p, float w, float h, gdi::Rgb color) {
  const float r = Sng(static_cast<double>(p.X) + w), b = Sng(static_cast<double>(p.Y) + h);
  const std::array<PointXY, 5> ring = {PointXY{p.X, p.Y}, PointXY{r, p.Y}, PointXY{r, b}, PointXY{p.X, b},
                                       PointXY{p.X, p.Y}};
  FillPolygon(dc, ring, color);
}

}  // namespace hgn
