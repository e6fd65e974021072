#pragma once
// The in-memory selection list of a drag: one entry per FcsObj row, loaded at
// the start of the drag and written back at its end. Points are window units
// (an arc keeps its angles and ratio as stored in Pt(3) and Pt(4); a path its
// frame corners in Pt(1) and Pt(2)).

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/point.h"

namespace hgn {

struct FcsListEntry {
  int16_t Obj = 0;
  int16_t Dms = 0;
  int16_t Lns = 0;
  int16_t Grp = 0;
  std::array<PointXY, 4> Pt{};
  std::array<float, 4> Zp{};
  friend bool operator==(const FcsListEntry&, const FcsListEntry&) = default;
};

using FcsList = std::vector<FcsListEntry>;

// The 1-based position of the first entry with that Obj and Dms; 0 when none.
[[nodiscard]] inline int16_t FindFcsEntry(const FcsList& list, int16_t kind, int16_t dms) {
  for (size_t i = 0; i < list.size() && i < 32767; ++i)
    if (list[i].Obj == kind && list[i].Dms == dms) return static_cast<int16_t>(i + 1);
  return 0;
}

}  // namespace hgn
