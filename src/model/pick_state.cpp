/*
 * Keeps one record in a function-local static, built on first use.
 */
#include "model/pick_state.h"

namespace hgn {

PickState& Pick() {
  static PickState state;
  return state;
}

}  // namespace hgn
