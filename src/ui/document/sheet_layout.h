#pragma once
// The arithmetic of a drawing window's sheet: the paper from the paper table
// and the project's form and size, the zoom that fits the sheet into the
// view, the visible extent, the scroll ranges and steps of the two bars, the
// thumb's place for a position and the position for a dropped thumb, the
// zoom step buttons and the scroll position as the Layer row stores it.
//
// Lengths are twips unless named otherwise; sheet units are the drawing
// box's own units (DefaultPaper holds the sheet's size in them).

#include <cstdint>
#include <optional>

#include "platform/db/db.h"
#include "ui/document/shell_services.h"

namespace hgn {

// Paper ------------------------------------------------------------------------

// Paper size `sizeIndex` (0 A0 .. 6 A6) of the table with its long side across
// for orientation 1, else its short side; ratio = DefaultPaper W / paper W.
// The conversion state's paper size follows. An index outside the table is
// taken as A3 (3).
void PaperSizeSet(SheetSettings& s, PaperPair& paper, float& ratio, int16_t sizeIndex, int16_t orientation);
// Swaps DefaultPaper and the paper pair (the ratio is left to the next layout).
void PaperTurn(SheetSettings& s, PaperPair& paper);
// The paper of PaperForm (0 upright, 1 landscape, other: as the table has it)
// and PaperSize; DefaultPaper is turned to lie like it. A size outside the
// table is taken as A3 (3).
void PaperFromProject(SheetSettings& s, int16_t paperForm, int16_t paperSize, PaperPair& paper, float& ratio);
// PaperFromProject with the values of the Project row.
[[nodiscard]] db::Status PaperSizeGet(db::Database& db, SheetSettings& s, PaperPair& paper, float& ratio);

// Layout -----------------------------------------------------------------------

// The fit-page zoom in whole per cent for a view of barW x barH twips: the
// sheet with 2 % to spare in the view's aspect. A view without width or
// height gives 1 %.
int16_t FitZoom(int32_t barW, int32_t barH, PaperPair sheet, float ratio);

// What the view shows at a zoom: the visible extent and the whole inner area
// in sheet units, the inner area's left and top edge, and twips per sheet unit.
struct SheetView {
  float VisW = 0.0f;
  float VisH = 0.0f;
  float InnerW = 0.0f;
  float InnerH = 0.0f;
  float ScaleLeft = 0.0f;
  float ScaleTop = 0.0f;
  float UnitTwips = 0.0f;
};
// cw x ch the inner area, barW x barH the part the drawing shows in. A zoom
// below 1 % counts as 1 %; a view without width or height shows nothing
// (all zero).
SheetView ViewFor(int16_t zoom, int32_t cw, int32_t ch, int32_t barW, int32_t barH, PaperPair sheet, float ratio);

// The scroll state of one bar.
struct BarScroll {
  int32_t HalfRange = 0;
  double Low = 0.0;
  double High = 0.0;
  double LineStep = 0.0;
  double PageStep = 0.0;
  int32_t Thumb = 0;  // the thumb's length, one sixth of the track
};
// sheetLen the sheet's length along the bar and innerUnits the inner area's
// length along it, in sheet units; barLen and buttonLen in twips.
BarScroll BarFor(int16_t sheetLen, float innerUnits, int32_t barLen, int32_t buttonLen);

// A stored scroll value kept inside +-half (the stored value is left alone).
float ClampScroll(float value, int32_t half);

// The thumb's start for a position: travel / (high - low) x position + L / 2
// - t / 2, travel = L - 2 b - t. A bar without range puts it in the middle.
double ScrollThumbStart(double barLen, double buttonLen, double thumb, double low, double high, double pos);
// The position of a thumb dropped at v: kept between the buttons, then
// low + round((v - b) / ((B - b - t) / (high - low))), B = round(L - b). A
// bar without travel or range gives low.
double ThumbReleasePosition(double v, double barLen, double buttonLen, double thumb, double low, double high);
// pos + delta kept inside low .. high.
double StepPosition(double pos, double delta, double low, double high);

// The zoom after a step button: the next multiple of 5 above (larger) or
// below (smaller); nothing (a beep) beyond 400 % or under 5 %.
std::optional<int16_t> ZoomStepNext(int16_t zoom, bool larger);

// Stored scroll positions ----------------------------------------------------------

// The Layer row keeps the scroll position in 16-bit fields: rounded, halves
// to even, and held inside their range (not a number gives 0).
int16_t ScrollFieldValue(float value);
// Writes the value into ZuTop (kind 0) or ZuLeft (kind 1) of the layer's row;
// any other kind writes nothing.
[[nodiscard]] db::Status LayerScrollPosSave(db::Database& db, int16_t layer, float value, int16_t kind);

}  // namespace hgn
