#pragma once
// The delete and select-all commands of a layer.

#include <cstdint>

#include "edit/pick_scene.h"
#include "edit/undo.h"
#include "platform/db/db.h"

namespace hgn {

// Delete: the undo snapshot of the selection, the selection hidden
// (DeleteSelection), UndoCode and RepeatCode 5, UndoNext True, Mirror False.
// One transaction: a failure shows "予期しないエラーが発生しました。" and
// leaves the document and the record as they were.
[[nodiscard]] db::Status DeleteCommand(db::Database& db, int16_t layer, UndoRecord& undo, MessageService& msg,
                                       LayerStateService* canDsp = nullptr);

// Select all: the selection emptied, then every shown object of the layer's
// list selected (a member of a path or solid through its owner), RepeatCode
// 6 and nothing to undo (UndoCode -1). One transaction, reported as delete.
// With `after`, a successful command leaves there the layer's snapshot as
// the command has left the database (what PickScene::Load would read now),
// so that the selection's marks need not read the layer again. With `from`,
// a snapshot of the layer read before, only what changed since is read.
[[nodiscard]] db::Status SelectAllCommand(db::Database& db, int16_t layer, UndoRecord& undo, MessageService& msg,
                                          PickScene* after = nullptr, const PickScene* from = nullptr);

}  // namespace hgn
