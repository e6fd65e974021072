/*
 * Turns a typed sweep into an arc's angles by arithmetic on the arguments alone.
 */
#include "properties/arc_edits.h"

#include <cmath>

namespace hgn {

float ArcSweepReduce(float sweep) {
  if (sweep > 360.0f) return sweep - std::floor(sweep / 360.0f) * 360.0f;
  return sweep;
}

PointXY ArcSweepAngles(PointXY angles, float sweep, int16_t edge) {
  switch (edge) {
    case 1:
      angles.Y = angles.X + sweep;
      // Start 170 with sweep 30 gives 200, kept as -160; one turn is enough for starts up to 180
      // and sweeps up to 360.
      if (angles.Y > 180.0f) angles.Y -= 360.0f;
      break;
    case 2:
      angles.X = angles.Y - sweep;
      if (angles.X < -180.0f) angles.X += 360.0f;
      break;
    case 0:
    case 3:
      angles = PointXY{-sweep / 2.0f, sweep / 2.0f};
      break;
    default:
      break;
  }
  return angles;
}

}  // namespace hgn
