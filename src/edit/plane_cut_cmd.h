#pragma once
// The plane cut command: of two selected planes, the current one is trimmed
// by the other, or each by the other when the current object is not a
// plane (the geometry is PlaneCutCompute's).

#include <cstdint>

#include "model/command_services.h"
#include "platform/db/db.h"

namespace hgn {

enum class PlaneCutOutcome {
  Cut,      // committed as one undoable step (undo code 7)
  Nothing,  // not two planes, or the computation refused: nothing changed
  Failed,   // a database failure: rolled back, the message was shown
};

// On the first two selection rows of the layer, when both are planes: the
// cut, then the layer's shadow results marked stale (SLCng, TLCng, PTCng,
// GLCng True; MSLDsp, MTLDsp False), the undo snapshot taken (undo[3] True,
// the mirror flag 0) and the selection committed (CommitSelectionEdit),
// undo code 7, and the pick state's kind and record set to the layer's
// current object; the grid is refreshed when that is a plane. A refused
// cut leaves the selection, the layer's flags and the record as they were.
// One transaction. The caller takes the selection marks off before and
// redraws after a cut.
[[nodiscard]] PlaneCutOutcome PlaneCutCmd(db::Database& db, int16_t layer, UndoRecord& undo, MessageService& msg,
                                          PropertyRefreshService* grid = nullptr);

}  // namespace hgn
