/*
 * Works out a sheet's paper, zoom, visible extent and scroll bar geometry, and stores a layer's
 * scroll position. The paper functions set the paper pair and copy it to the shared conversion
 * state, so they belong before the layout; the zoom, view and bar functions work only on the
 * values passed in. ViewFor's inner extent is in the sheet units that BarFor expects. Sng cuts
 * intermediate values to single precision at fixed points, and moving one can shift a result that
 * is floored or rounded afterwards.
 */
#include "ui/document/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/coords.h"
#include "platform/vb/vb.h"
#include "ui/document/doc_db.h"

namespace hgn {

namespace {

int16_t PaperIndex(int16_t sizeIndex) { return (sizeIndex < 0 || sizeIndex > 6) ? int16_t{3} : sizeIndex; }

// A paper without width gives ratio 0 instead of a division by zero, and ViewFor answers that
// ratio with an all-zero view.
void RatioAndConv(const SheetSettings& s, const PaperPair& paper, float& ratio) {
  // Single: the ratio is kept in single precision.
  ratio = paper.W != 0 ? Sng(static_cast<double>(s.DefaultPaper.W) / paper.W) : 0.0f;
  Conv().PaperW = paper.W;
  Conv().PaperH = paper.H;
}

}  // namespace

void PaperSizeSet(SheetSettings& s, PaperPair& paper, float& ratio, int16_t sizeIndex, int16_t orientation) {
  const PaperPair t = s.PaperTable[static_cast<size_t>(PaperIndex(sizeIndex))];
  // A table entry of 420 by 297 stays so for orientation 1 and becomes 297 by 420 for any other
  // value. DefaultPaper is not turned here.
  paper = orientation == 1 ? t : PaperPair{t.H, t.W};
  RatioAndConv(s, paper, ratio);
}

void PaperTurn(SheetSettings& s, PaperPair& paper) {
  // Both pairs turn together, because the ratio compares their widths and needs them to lie the
  // same way.
  std::swap(s.DefaultPaper.W, s.DefaultPaper.H);
  std::swap(paper.W, paper.H);
  Conv().PaperW = paper.W;
  Conv().PaperH = paper.H;
}

void PaperFromProject(SheetSettings& s, int16_t paperForm, int16_t paperSize, PaperPair& paper, float& ratio) {
  paper = s.PaperTable[static_cast<size_t>(PaperIndex(paperSize))];
  PaperPair& d = s.DefaultPaper;
  if (paperForm == 0) {
    // Each pair is swapped only if it lies the wrong way, so a repeated call with the same form
    // turns nothing back.
    if (d.W > d.H) std::swap(d.W, d.H);
    if (paper.W > paper.H) std::swap(paper.W, paper.H);
  } else if (paperForm == 1) {
    if (d.W < d.H) std::swap(d.W, d.H);
    if (paper.W < paper.H) std::swap(paper.W, paper.H);
  }
  // Must follow the turns, since the ratio is taken from the final widths.
  RatioAndConv(s, paper, ratio);
}

db::Status PaperSizeGet(db::Database& db, SheetSettings& s, PaperPair& paper, float& ratio) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Project"));
  if (!rs.HasCurrent()) return db::Status::Error(QStringLiteral("Project: no row"));
  // Both fields are read before anything is set, so a failed read leaves the settings, paper and
  // ratio untouched.
  HGN_TRY_ASSIGN(int16_t form, rs.Int16("PaperForm"));
  HGN_TRY_ASSIGN(int16_t size, rs.Int16("PaperSize"));
  PaperFromProject(s, form, size, paper, ratio);
  return db::Ok();
}

int16_t FitZoom(int32_t barW, int32_t barH, PaperPair sheet, float ratio) {
  if (barW <= 0 || barH <= 0 || sheet.W <= 0 || sheet.H <= 0) return 1;
  const float a = Sng(static_cast<double>(barH) / barW);  // Single: the view's aspect
  float visW = 0.0f;
  float visH = 0.0f;
  // The side that limits the fit gets the 2 % margin and the other follows from the aspect. A
  // 10000 x 5000 view has aspect 0.5; a 400 x 300 sheet has 0.75, so the height limits: visH 306,
  // visW 612, and with ratio 1 the zoom is 28.8, cut to 28.
  if (static_cast<double>(sheet.H) / sheet.W >= a) {
    visH = Sng(sheet.H * 1.02);
    visW = Sng(static_cast<double>(visH) / a);
  } else {
    visW = Sng(sheet.W * 1.02);
    visH = Sng(static_cast<double>(visW) * a);
  }
  // Rounding down keeps the sheet inside the view; the clamp keeps the cast within 16 bits and the
  // zoom at 1 or more.
  const double fit = std::floor(static_cast<double>(ratio) * (static_cast<double>(barW) / visW) * 100.0 / 56.7);
  return static_cast<int16_t>(std::clamp(fit, 1.0, 32767.0));
}

SheetView ViewFor(int16_t zoom, int32_t cw, int32_t ch, int32_t barW, int32_t barH, PaperPair sheet, float ratio) {
  SheetView v;
  if (barW <= 0 || barH <= 0 || ratio <= 0.0f) return v;
  const double z = std::max<int16_t>(zoom, 1);
  const float a = Sng(static_cast<double>(barH) / barW);
  // At zoom 100 and ratio 1 a bar width of 5670 shows 100 units, 56.7 twips each.
  v.VisW = Sng(static_cast<double>(ratio) * barW / (z / 100.0 * 567.0 / 10.0));
  v.VisH = Sng(static_cast<double>(v.VisW) * a);
  v.InnerW = Sng(static_cast<double>(v.VisW) * cw / barW);
  v.InnerH = Sng(static_cast<double>(v.VisH) * ch / barH);
  // Centres the sheet in the visible part: 100 visible units and a sheet 80 wide give -10, a
  // margin of 10 on each side.
  v.ScaleLeft = Sng((sheet.W - static_cast<double>(v.VisW)) / 2.0);
  v.ScaleTop = Sng((sheet.H - static_cast<double>(v.VisH)) / 2.0);
  v.UnitTwips = Sng(z * 0.567 / ratio);
  return v;
}

BarScroll BarFor(int16_t sheetLen, float innerUnits, int32_t barLen, int32_t buttonLen) {
  BarScroll b;
  // Half the sheet and a hundredth of the inner area, cut to a tenth, then
  // rounded halves to even.
  const double tenths = std::floor(sheetLen * 5.0 + static_cast<double>(innerUnits) / 20.0);
  // A sheet of 403 and an inner length of 600 give 2045 tenths, so 204.5, which rounds to the even
  // 204.
  b.HalfRange = static_cast<int32_t>(vb::RoundHalfEven(tenths / 10.0));
  b.Thumb = static_cast<int32_t>(vb::RoundHalfEven((barLen - 2.0 * buttonLen) / 6.0));
  b.Low = -b.HalfRange;
  b.High = b.HalfRange;
  // The whole range is 60 line steps or 6 page steps: for a half range of 204, steps of 6.8 and
  // 68.
  b.LineStep = 2.0 * b.HalfRange / 60.0;
  b.PageStep = 2.0 * b.HalfRange / 6.0;
  return b;
}

float ClampScroll(float value, int32_t half) {
  // NaN has to be caught first, as std::clamp would pass it through. half must not be negative, or
  // the bounds would be reversed.
  if (std::isnan(value)) return 0.0f;
  const float h = static_cast<float>(half);
  return std::clamp(value, -h, h);
}

double ScrollThumbStart(double barLen, double buttonLen, double thumb, double low, double high, double pos) {
  const double centre = barLen / 2.0 - thumb / 2.0;
  if (!(high > low)) return centre;
  const double travel = barLen - 2.0 * buttonLen - thumb;
  // Position 0 lands in the middle, which fits a range symmetric about 0, as BarFor makes it. Bar
  // 1000, buttons and thumb 100, range -50 to 50: travel is 700, centre 450, and position 50
  // starts the thumb at 800, touching the far button.
  return travel / (high - low) * pos + centre;
}

double ThumbReleasePosition(double v, double barLen, double buttonLen, double thumb, double low, double high) {
  const double b = buttonLen;
  const double B = vb::RoundHalfEven(barLen - b);
  const double t = vb::RoundHalfEven(thumb);
  v = std::max(v, b);
  if (v + t >= B) v = B - t;
  const double travel = B - b - t;
  if (!(travel > 0.0) || !(high > low)) return low;
  // The inverse of ScrollThumbStart, in whole steps from low: with the same numbers a drop at 800
  // gives 50 and one at 450 gives 0.
  return low + vb::RoundHalfEven((v - b) / (travel / (high - low)));
}

double StepPosition(double pos, double delta, double low, double high) {
  const double p = pos + delta;
  if (p < low) return low;
  if (p > high) return high;
  return p;
}

std::optional<int16_t> ZoomStepNext(int16_t zoom, bool larger) {
  int32_t c = 0;
  if (larger) {
    c = (zoom / 5) * 5 + 5;
    if (c > 400) return std::nullopt;
  } else {
    // A zoom already on a multiple of 5 goes a full step down, 100 to 95, while 103 goes to 100.
    // Going up, both give 105.
    c = (zoom % 5 == 0) ? zoom - 5 : (zoom / 5) * 5;
    if (c < 5) return std::nullopt;
  }
  return static_cast<int16_t>(c);
}

int16_t ScrollFieldValue(float value) {
  // A NaN would survive the clamp, and casting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  const double r = vb::RoundHalfEven(static_cast<double>(value));
  return static_cast<int16_t>(std::clamp(r, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                         static_cast<double>(std::numeric_limits<int16_t>::max())));
}

db::Status LayerScrollPosSave(db::Database& db, int16_t layer, float value, int16_t kind) {
  // Tested before the row is opened, so an unknown kind succeeds even if the layer has no row.
  if (kind != 0 && kind != 1) return db::Ok();
  HGN_TRY_ASSIGN(db::Recordset rs, doc_detail::OpenLayerRow(db, layer));
  return rs.Write(kind == 0 ? "ZuTop" : "ZuLeft", ScrollFieldValue(value));
}

}  // namespace hgn
