#pragma once
// One row of a part table: a plan-view face of a site or plane (or of a
// picture), with its corners, heights, edge styles and plane.

#include <array>
#include <cstdint>

#include "geometry/point.h"

namespace hgn {

struct PartRow {
  int16_t Dms = 0;
  int16_t Knd = 0;
  std::array<int16_t, 4> DStyle{};
  std::array<PointXY, 5> Pt{};   // Pt(1)..Pt(5) at [0]..[4]; Pt(5) the centroid
  std::array<float, 5> Zp{};
  PointXYZ a{};                  // unit normal a_X, a_Y, a_Z
  float d = 0.0f;
  friend bool operator==(const PartRow&, const PartRow&) = default;
};

// Copies every field of the source into the target.
inline void FaceRecCopy(const PartRow& src, PartRow& dst) { dst = src; }

}  // namespace hgn
