#pragma once
// The colour rows of the layer window's grid and the colour palette: where
// the palette opens under (or above) a row, and the arrow keys that move the
// palette's mark over its 6 x 8 cells.

#include <cstdint>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace hgn {

// The palette's top-left corner for a colour row: its right edge on the
// right edge of the grid's visible rows (`gridRight`, the last pixel column
// left of the grid's scroll bar), its top just under the row's cell; above
// the cell, its bottom on the cell's top, when it would reach below
// `bottomLimit` (the last pixel row of the main window). Screen pixels.
[[nodiscard]] QPoint ColourPalettePlace(int gridRight, const QRect& cell, const QSize& palette, int bottomLimit);

// The palette cell an arrow key moves the mark to from cell `h` (-1 when no
// cell is marked): Left and Up stop at the first column and the first row,
// Right and Down at the sixth column and the eighth row. `back` is Left or
// Up, `vertical` Up or Down. At an edge the mark stays: `h` comes back.
[[nodiscard]] int16_t ColourMarkStep(int16_t h, bool back, bool vertical);

}  // namespace hgn
