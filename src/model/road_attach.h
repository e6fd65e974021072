#pragma once
// A road's attachment to an edge of a site piece. A free road is its far
// side, Pt(1) to Pt(2) of its Road row. An attached road also names a piece
// in RRef_X and its edge (1 to 3) in RRef_Y; RDist_X and RDist_Y are its
// widths at the two ends, the signed distances of Pt(1) and Pt(2) from the
// edge's line along the edge's right-hand normal (negative on the left).

#include <cstdint>

#include "model/command_services.h"
#include "model/pick_state.h"
#include "platform/db/db.h"

namespace hgn {

struct RoadRefServices {
  UndoSnapshotService& undo;
  SelectionCommitService& commit;
  PropertyRefreshService& grid;
  MessageService& msg;
};

// Carries out the change of road b's attachment that the caller has written
// into its RRef_X and RRef_Y; prevSite and prevEdge are the reference it had
// before. Free to an edge: the far side stays and the widths are measured
// from the edge. Attached to another edge: the widths stay and the far side
// moves onto the new edge. To none: far side and widths stay.
//
// Refused (True, nothing written, no message) when the new far side would
// cross a displayed site piece of the layer, and also when the chosen piece
// is not displayed, the edge is not 1 to 3 or has no length (no normal), or
// the result would not be a finite number. Otherwise, in one transaction:
// the undo snapshot, the road's FcsObj row (far side in window units, widths,
// reference), the previous reference back into the Road row, the road as
// the picked object (Kind 6, Dms b), the commit; then the grid refresh, and
// UndoCode 7; the answer is False.
// A database failure rolls everything back, restores `undo` and `pick`,
// shows "予期しないエラーが発生しました。" and answers True.
[[nodiscard]] bool RoadRefSet(db::Database& db, int16_t layer, UndoRecord& undo, int16_t b, int32_t prevSite,
                              int32_t prevEdge, PickState& pick, const RoadRefServices& services);

}  // namespace hgn
