/*
 * Stateless arithmetic for window layout, in which PanelHeightTrim builds on PanelHeightLimits and
 * the other functions stand alone.
 */
#include "properties/panel_layout.h"

#include <algorithm>
#include <cmath>

namespace hgn {

int32_t MemoHeightFirst(int32_t captionLabelPx) { return captionLabelPx * 3 + 7; }

int32_t MemoLabelHeight(int32_t memoHeight) {
  if (memoHeight >= 50) return 36;
  // An area of 49 gives (49 - 14) / 12 = 2 lines, so 24; below 14 the result is held at 0.
  return std::max(0, (memoHeight - 14) / 12 * 12);
}

PanelHeight PanelHeightLimits(int16_t panel, int32_t frameY, int32_t rowPx, int32_t memoHeight, int32_t rows) {
  const int32_t k = kPanelFixedHeight[panel == 0 ? 0 : 1];
  const int32_t base = 2 * frameY + memoHeight + k;
  return {base + rowPx, base + std::max(rows, 1) * rowPx};
}

int32_t PanelHeightTrim(int16_t panel, int32_t height, int32_t frameY, int32_t rowPx, int32_t memoHeight,
                        int32_t rows) {
  const PanelHeight lim = PanelHeightLimits(panel, frameY, rowPx, memoHeight, rows);
  if (height < lim.least) return lim.least;
  if (height >= lim.most) return lim.most;
  if (rowPx <= 0) return height;
  // The least height already holds one row, so taking it off gives the height without rows: with
  // base 100 and rows of 16, a height of 150 becomes 148.
  const int32_t base = lim.least - rowPx;
  return base + rowPx * ((height - base) / rowPx);
}

GridScrollSteps GridScrollStepsFor(int32_t availPx, int32_t rowPx, int32_t rows) {
  GridScrollSteps s;
  if (rowPx <= 0) return s;
  s.visible = std::max(0, availPx) / rowPx;
  s.shown = availPx < rowPx * rows;
  if (!s.shown) return s;
  s.pageStep = std::max(1, s.visible - 1);
  s.maxTopRow = std::max(0, rows - s.visible);
  return s;
}

int32_t ThumbTopRow(int32_t thumbOffset, int32_t freeTrack, int32_t maxTopRow) {
  if (freeTrack <= 0 || maxTopRow <= 0) return 0;
  const double perRow = static_cast<double>(freeTrack) / maxTopRow;
  const auto row = static_cast<int32_t>(std::nearbyint(thumbOffset / perRow));
  return std::clamp(row, 0, maxTopRow);
}

ObjListWindowRows ObjListWindowRowsFor(int32_t entries, int32_t current) {
  ObjListWindowRows w;
  const int32_t n = entries - 1;
  if (n >= 8) {
    w.shownRows = 8;
    w.scrollShown = true;
    w.scrollMax = n - 7;
    // Here n is the last index. With 10 entries and current 5, 5 + 7 > 9 starts the view at 2, so
    // the eight rows end on the last entry.
    w.firstRow = current + 7 > n ? n - 7 : std::max(0, current);
  } else {
    w.shownRows = std::max(0, n + 1);
  }
  return w;
}

}  // namespace hgn
