#pragma once
// The nineteen fill patterns of paths and of the fill dialog's sample: line
// patterns in one colour, laid out over a rectangle in a frame turned about
// an origin, drawn into whatever clip region the caller has selected.

#include <array>
#include <cstdint>
#include <optional>

#include "geometry/point.h"
#include "platform/gdi/dc.h"

namespace hgn {

// a: the frame's turn as PtRotateNScr takes it (-3.14159 / 2 leaves it
// unturned); origin and rect (top-left and bottom-right corners in the frame)
// in window units; style 1 to 19, anything else draws nothing. Draws nothing
// for a rectangle less than two device pixels wide or high. Leaves the device
// context's pen, brush, clip and mix mode as it found them.
void DrawFillPattern(gdi::Dc& dc, float a, const PointXY& origin, const std::array<PointXY, 2>& rect,
                     int16_t style, gdi::Rgb color);

// The random stipple (pattern 19) is seeded from the clock at every call; a
// fixed seed makes it repeatable (tests). nullopt returns to the clock.
void SetStippleSeedForTesting(std::optional<uint32_t> seed);

}  // namespace hgn
