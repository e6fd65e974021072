#pragma once
// The equal-time shadow lines of 17 levels traced from the last three
// classified scan rows: for level L (0 to 16, L half-hours of shadow) a cell
// is inside when its class is L or more. The lines run through the cell
// centres; each piece joins the middle row to the oldest row or runs along the
// middle row, and is handed on as one segment in real millimetres.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/hit_snap.h"
#include "geometry/point.h"
#include "platform/db/db.h"
#include "regulation/shadow_grid.h"

namespace hgn {

// Three scan rows of G + 2 cells (indices 0 to G + 1): element 0 the oldest
// row, 1 the middle, 2 the newest. A cell holds its class 0 to 16, or -1 when
// it is never in shadow.
using ShadeClassWindow = std::array<std::vector<int16_t>, 3>;

// Where the pieces of one computation go (stored, and drawn when shown).
class ShadowPieceSink {
 public:
  virtual ~ShadowPieceSink() = default;
  [[nodiscard]] virtual db::Status Piece(int16_t level, const Segment& real) = 0;
};

// Traces level L for the middle row: Pt(1) is the other end (a cell of the
// oldest row or the middle row's cell i - 1), Pt(2) the middle row's cell i.
// A piece whose ends or midpoint fall inside the ground region is dropped.
[[nodiscard]] db::Status SameTmContourLevel(int16_t level, const ShadowContext& ctx, const ShadowConditions& cond,
                                            const ShadeClassWindow& w, const PixelRegion& ground,
                                            ShadowPieceSink& sink);

// All 17 levels in order, then the window moves on by one row: the oldest
// row takes the middle row, the middle row the newest, the newest becomes -1.
[[nodiscard]] db::Status SameTmContourStep(const ShadowContext& ctx, const ShadowConditions& cond,
                                           ShadeClassWindow& w, const PixelRegion& ground, ShadowPieceSink& sink);

}  // namespace hgn
