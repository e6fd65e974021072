#pragma once
// The stacking order of a layer's objects: the rows of the layer's list are
// drawn in order, later rows on top, so bringing the selection to the front
// moves its rows to the end of the list and sending it to the back moves
// them to the beginning.

#include <cstdint>

#include "edit/undo.h"
#include "model/command_services.h"
#include "platform/db/db.h"

namespace hgn {

inline constexpr int16_t kStackToFront = 0;
inline constexpr int16_t kStackToBack = 1;

// Moves the selected rows of LB(layer) to its end (kStackToFront) or to its
// beginning (kStackToBack), in the order of the selection table; the other
// shown rows keep their order, and the rows of deleted objects leave the
// list. The selection rows of the origin mark and the margin frame (kind 0)
// are left alone: row 0 stays the layer's row. Every FcsObj Lns names the
// new row; the current object stays current (found again by its kind and
// number; the layer itself when it is gone). A moved plane rebuilds the
// layer's parts and, through `canDsp`, its CanDsp. The command cannot be
// undone: the record is left with nothing to undo or repeat (RepeatCode 0,
// UndoCode -1, undo[3] False, the mirror flag 0). One transaction; on a
// failure the list and the record are as they were.
[[nodiscard]] db::Status StackOrderCmd(db::Database& db, int16_t layer, UndoRecord& undo, int16_t back,
                                       LayerStateService* canDsp = nullptr);

}  // namespace hgn
