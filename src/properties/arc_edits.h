#pragma once
// The arithmetic of the inline arc edits of the object grid: the sweep typed
// for an arc, and the start and end angles it gives with the edge that stays.

#include <cstdint>

#include "geometry/point.h"

namespace hgn {

// A typed sweep above 360 loses its whole turns (720 gives 0); 360 and less,
// negative sweeps included, stay as typed.
[[nodiscard]] float ArcSweepReduce(float sweep);

// The arc's angles (X start, Y end, degrees) after sweep `sweep` with current
// edge 1 (the start stays: the end is start + sweep, less 360 above 180) or
// 2 (the end stays: the start is end - sweep, plus 360 below -180); edges 0
// and 3 centre the arc on its axis (-sweep / 2, sweep / 2). Any other edge
// leaves the angles.
[[nodiscard]] PointXY ArcSweepAngles(PointXY angles, float sweep, int16_t edge);

}  // namespace hgn
