/*
 * Multiplies the sheet diagonal, worked out in double, by the scale denominator.
 */
#include "geometry/drawing_reach.h"

#include <cmath>

namespace hgn {

double DrawingReach() { return std::hypot(1189.0, 841.0) * 500.0; }

}  // namespace hgn
