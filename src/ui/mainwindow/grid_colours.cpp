#include "ui/mainwindow/grid_colours.h"

namespace hgn {

QPoint ColourPalettePlace(int gridRight, const QRect& cell, const QSize& palette, int bottomLimit) {
  const int x = gridRight + 1 - palette.width();
  int y = cell.bottom() + 1;
  if (y + palette.height() - 1 > bottomLimit) y = cell.top() - palette.height();
  return {x, y};
}

int16_t ColourMarkStep(int16_t h, bool back, bool vertical) {
  // The remainder is taken toward zero: an unmarked palette (-1) has no
  // column to the left and no row above, and Right or Down enter the cells.
  if (back && !vertical) return h % 6 > 0 ? static_cast<int16_t>(h - 1) : h;
  if (back && vertical) return h > 5 ? static_cast<int16_t>(h - 6) : h;
  if (!vertical) return h % 6 != 5 ? static_cast<int16_t>(h + 1) : h;
  return h < 42 ? static_cast<int16_t>(h + 6) : h;
}

}  // namespace hgn
