// Every field of every part row as its bits, for comparing two part tables
// exactly (a float's sign of zero and its last digit included).
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "geometry/part_row.h"

namespace hgn::testing {

inline std::vector<uint32_t> PartRowBits(const std::vector<PartRow>& rows) {
  std::vector<uint32_t> out;
  for (const PartRow& r : rows) {
    out.push_back(static_cast<uint16_t>(r.Dms));
    out.push_back(static_cast<uint16_t>(r.Knd));
    for (int16_t s : r.DStyle) out.push_back(static_cast<uint16_t>(s));
    for (const PointXY& p : r.Pt) {
      out.push_back(std::bit_cast<uint32_t>(p.X));
      out.push_back(std::bit_cast<uint32_t>(p.Y));
    }
    for (float z : r.Zp) out.push_back(std::bit_cast<uint32_t>(z));
    for (float v : {r.a.X, r.a.Y, r.a.Z, r.d}) out.push_back(std::bit_cast<uint32_t>(v));
  }
  return out;
}

}  // namespace hgn::testing
