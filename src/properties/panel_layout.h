#pragma once
// The numbers of the project and layer windows that the user notices: the
// description area's height and its label, the panel height limits and the
// trim to whole grid rows, the steps of a grid's scroll bar, and the rows of
// the object list window. Lengths are in pixels.

#include <cstdint>

namespace hgn {

// The description area of a panel at its first layout: three caption-label
// heights and 7 pixels (43 for the 12-pixel label).
[[nodiscard]] int32_t MemoHeightFirst(int32_t captionLabelPx);
// The splitter never leaves less than this.
inline constexpr int32_t kMemoHeightLeast = 28;
// The description label: whole 12-pixel lines, three at most (36 from an
// area of 50 pixels on).
[[nodiscard]] int32_t MemoLabelHeight(int32_t memoHeight);

// The fixed height of a panel outside its grid rows and description area:
// 60 for the project window, 81 for the layer window (its current-object box).
inline constexpr int32_t kPanelFixedHeight[2] = {60, 81};
// The least client width of both panels.
inline constexpr int32_t kPanelLeastWidth = 185;

// The outer height of a panel: at least one grid row, at most every row,
// and in between trimmed down to whole rows. `rows` is the grid's row count.
struct PanelHeight {
  int32_t least = 0;
  int32_t most = 0;
};
[[nodiscard]] PanelHeight PanelHeightLimits(int16_t panel, int32_t frameY, int32_t rowPx, int32_t memoHeight,
                                            int32_t rows);
[[nodiscard]] int32_t PanelHeightTrim(int16_t panel, int32_t height, int32_t frameY, int32_t rowPx,
                                      int32_t memoHeight, int32_t rows);

// The scroll bar of a grid whose frame shows `availPx` of rows `rowPx` high.
struct GridScrollSteps {
  bool shown = false;     // the rows do not all fit
  int32_t visible = 0;    // whole rows in view
  int32_t lineStep = 1;
  int32_t pageStep = 1;   // the visible rows less one, at least 1
  int32_t maxTopRow = 0;  // the largest first visible row
};
[[nodiscard]] GridScrollSteps GridScrollStepsFor(int32_t availPx, int32_t rowPx, int32_t rows);
// The first visible row after a thumb drop: the thumb's offset in the free
// track over the free track per row; 0 when there is no free track or no
// row to scroll.
[[nodiscard]] int32_t ThumbTopRow(int32_t thumbOffset, int32_t freeTrack, int32_t maxTopRow);

// The object list window for `entries` entries with entry `current` current:
// eight rows at most, a scroll bar from 0 to `scrollMax` when there are
// more, and the first row shown.
struct ObjListWindowRows {
  int32_t shownRows = 0;
  bool scrollShown = false;
  int32_t scrollMax = 0;
  int32_t firstRow = 0;
};
[[nodiscard]] ObjListWindowRows ObjListWindowRowsFor(int32_t entries, int32_t current);

}  // namespace hgn
