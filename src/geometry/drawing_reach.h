#pragma once
// The bound of the millimetre values a user may type.

namespace hgn {

// The greatest magnitude of a millimetre value a user may type (a
// coordinate, a size, an offset): the diagonal of the largest sheet (A0,
// 1189 x 841 mm) at the smallest scale the program offers (1/500), about
// 728,183.01 mm. Every point of a sheet lies within it of an origin on the
// sheet, and every distance drawn on a sheet is shorter; a value beyond it
// could never be drawn.
[[nodiscard]] double DrawingReach();

}  // namespace hgn
