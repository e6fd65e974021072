#pragma once
// The pick record of the running mouse action.

#include <cstdint>

namespace hgn {

// What the mouse grabbed, seven Integers in this order.
struct PickState {
  int16_t Kind = 0;      // object kind hit
  int16_t Part = 0;      // 0 nothing (no mouse action runs), 1 body or edge, 2 corner or end
                         // point, 3 secondary handle, 4 origin mark, 5 margin frame
  int16_t Dms = 0;       // the object's row in its kind table
  int16_t Lns = 0;       // its row in the layer's list LB(n)
  int16_t Vertex = 0;    // number of the grabbed point or handle
  int16_t SubIndex = 0;  // for a plane, the edge under the pointer (0 inside)
  int16_t Shift = 0;     // shift state at the click
  friend bool operator==(const PickState&, const PickState&) = default;
};

// The one process-wide pick record.
PickState& Pick();

}  // namespace hgn
