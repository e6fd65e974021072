#pragma once
// The current object of a layer: the row NowLB of the layer's object list
// LB(n), named in the layer's Layer row, with the edge NowEdg. Kind 0 is
// the layer itself (NowLB 0 or below).

#include <cstdint>

#include "platform/db/db.h"

namespace hgn {

struct CurrentObject {
  int16_t nowLB = 0;
  int16_t nowEdg = 0;
  int16_t kind = 0;
  int16_t dms = 0;
};

[[nodiscard]] db::Result<CurrentObject> CurrentObjectOf(db::Database& db, int16_t layer);

}  // namespace hgn
