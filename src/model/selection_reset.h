#pragma once
// The selection of a layer after an edit: emptying it, and keeping the
// layer's boundary and measurement lines consistent with an edited selection
// of site triangles and roads.

#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "platform/db/db.h"

namespace hgn {

// Services of the measurement lines and of reshape that the follow-up of an
// edit calls; implemented by those subsystems (tests use a recording fake).
class SelectionFollowUps {
 public:
  virtual ~SelectionFollowUps() = default;
  // Moves the rows of FcsBL0, FcsML0, FcsML5 and FcsML10 by the offset (real mm).
  [[nodiscard]] virtual db::Status FcsBMLMove(db::Database& db, PointXY offset) = 0;
  // Moves those copies with the displacement of the picked object's point.
  [[nodiscard]] virtual db::Status FcsBMLFollow(db::Database& db) = 0;
  // Recomputes the stored offsets of the selected roads at the two sides of
  // corner `corner` (1 to 3) of the site triangle at row `plotRow` of Plot.
  [[nodiscard]] virtual db::Status UpdateRoadEdgeLinks(db::Database& db, int16_t plotRow, int16_t corner) = 0;
};

// Empties prefix + "BL0", "ML0", "ML5", "ML10"; the prefix is "Fcs" or "Ret"
// (anything else is refused). A missing table is a failure.
[[nodiscard]] db::Status BMLDelete(db::Database& db, std::string_view prefix);

// Sets Fcs on the rows of LB(layer) at the positions given (from 0). A
// position outside the list is a failure that changes nothing.
[[nodiscard]] db::Status ListFcsSet(db::Database& db, int16_t layer, const std::vector<int16_t>& rows, bool on);

// Empties the selection of the layer: Fcs False on the LB(layer) rows that
// the FcsObj rows name by Lns, no FcsObj rows, empty selection copies. One
// transaction: an Lns past the list's end changes nothing and fails.
[[nodiscard]] db::Status ClearFcs(db::Database& db, int16_t layer);

// The layer's boundary and measurement lines made stale by an edit of its
// sites or roads: MLCng True, the selection copies emptied and
// `undoElement9` (the boundary-line display to apply after the command) 0,
// so that the lines are shown no more after the command and are computed
// again when next shown. One transaction; `undoElement9` changes only when
// everything succeeded.
[[nodiscard]] db::Status MeasureLinesStale(db::Database& db, int16_t layer, int16_t& undoElement9);

// After a committed edit of the selection (the pick record Pick() tells how
// it was made): moves the selection copies with a moved site, makes them
// follow a dragged point (shift state 1), or marks the layer's lines for
// recomputation (MLCng) with the copies emptied and `undoElement9` (the
// boundary-line display to apply after the command) set to 0. One
// transaction; `undoElement9` changes only when everything succeeded.
[[nodiscard]] db::Status MLCngCheck(db::Database& db, int16_t layer, int16_t& undoElement9,
                                    SelectionFollowUps& services);

}  // namespace hgn
