#pragma once
// Small pieces shared by the renderers of compasses, markers, roads, sites
// and pictures: colours by the drawing flag, scoped selection of pens, fonts
// and text modes, texts measured and written at their top-left corner in
// window units, the boxes behind texts, whole-millimetre numbers and the
// texts of value lists.

#include <cstdint>

#include <QString>

#include "geometry/point.h"
#include "geometry/value_texts.h"
#include "model/rows.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/object_rows.h"

namespace hgn {

// The colour itself when drawing, white (Color16 15) when erasing.
gdi::Rgb ColorOrWhite(bool colorFlag, gdi::Rgb color);

// The nominal height in window units of a font of sz points on the sheet:
// sz x 25.4 / 72 x DevExtY / PaperH (0 without a paper height).
float FontHeightZmn(float sz);

// Fn, Sz, Sty, Scn, Sud of the current row.
FontRec ReadFontRec(FieldReader& f);

// Row `code` of the value list `table`; empty for a code of 0 or less, a
// code past the end of the list, or no lists at all.
QString ListText(const ValueListProvider* lists, const QString& table, int16_t code);

// Int(v + 0.5) as "#,##0": whole millimetres, halves up.
QString WholeMmText(float v);

// Width and height in window units of the text in the font, as measured on
// the screen (pixels times DeviceTpp).
void MeasureZmn(const QString& text, const gdi::LogFont& font, float& w, float& h);

// Writes the text with its top-left corner at p (window units) with the
// selected font, text colour and background mode.
void TextAt(gdi::Dc& dc, const PointXY& p, const QString& text);

// The box from p, w wide and h high (window units), parallel to the sheet's
// edges, filled in the colour.
void FillTextBox(gdi::Dc& dc, const PointXY& p, float w, float h, gdi::Rgb color);

// Moves the record set to row `position` when the table has it; false (and
// the set left where it was) when the position names no row.
[[nodiscard]] db::Result<bool> MoveToRowIfAny(db::Recordset& rs, int64_t position);

// p + f x v, kept in Single.
inline PointXY Along(const PointXY& p, const PointXY& v, double f) {
  return PointXY{Sng(p.X + v.X * f), Sng(p.Y + v.Y * f)};
}

// Selects a pen and puts the previous one back at the end of the scope.
class PenScope {
 public:
  PenScope(gdi::Dc& dc, const gdi::Pen& pen) : dc_(dc), old_(dc.SelectPen(pen)) {}
  ~PenScope() { dc_.SelectPen(old_); }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  gdi::Dc& dc_;
  gdi::Pen old_;
};

// Selects a font and puts the previous one back at the end of the scope.
class FontScope {
 public:
  FontScope(gdi::Dc& dc, const gdi::LogFont& font) : dc_(dc), old_(dc.SelectFont(font)) {}
  ~FontScope() { dc_.SelectFont(old_); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  gdi::Dc& dc_;
  gdi::LogFont old_;
};

// Transparent background for writing; the previous mode comes back.
class TransparentScope {
 public:
  explicit TransparentScope(gdi::Dc& dc) : dc_(dc), old_(dc.SetBkMode(gdi::BkMode::Transparent)) {}
  ~TransparentScope() { dc_.SetBkMode(old_); }
  TransparentScope(const TransparentScope&) = delete;
  TransparentScope& operator=(const TransparentScope&) = delete;

 private:
  gdi::Dc& dc_;
  gdi::BkMode old_;
};

// The text colour for writing; the previous one comes back.
class TextColorScope {
 public:
  TextColorScope(gdi::Dc& dc, gdi::Rgb color) : dc_(dc), old_(dc.SetTextColor(color)) {}
  ~TextColorScope() { dc_.SetTextColor(old_); }
  TextColorScope(const TextColorScope&) = delete;
  TextColorScope& operator=(const TextColorScope&) = delete;

 private:
  gdi::Dc& dc_;
  gdi::Rgb old_;
};

}  // namespace hgn
