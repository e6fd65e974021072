#pragma once
// The step of the undo command: the handler that the recorded UndoCode names
// for the direction UndoNext gives, then UndoNext turned over, so that a
// second use redoes what the first undid. The window around it switches to
// the record's layer, erases and redraws.

#include <cstdint>
#include <functional>

#include "edit/undo.h"
#include "platform/db/db.h"

namespace hgn {

struct UndoStepServices {
  // The commit of the geometric undo (codes 7 to 9); the editing layer's own
  // (SelectionCommit) when none is given.
  SelectionCommitService* commit = nullptr;
  LayerStateService* canDsp = nullptr;
  PropertyRefreshService* refresh = nullptr;
  // Erases the restored selection from the window before it is hidden or moved.
  std::function<db::Status()> wipe;
};

// Undoes or redoes the recorded step on the layer. Nothing for UndoCode -1.
// One transaction: a failure shows "予期しないエラーが発生しました。" and
// leaves the document and the record as they were.
[[nodiscard]] db::Status UndoRedoStep(db::Database& db, int16_t layer, UndoRecord& undo,
                                      const UndoStepServices& services, MessageService& msg);

}  // namespace hgn
