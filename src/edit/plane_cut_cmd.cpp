/*
 * Runs the plane cut as one selection command and reports how it ended. The callback checks the
 * selection, finds the layer's current object, lets PlaneCutCompute do the geometry and then marks
 * results stale, takes the undo snapshot and commits. Its findings reach the code after it through
 * cut and nowKind, which it captures by reference.
 */
#include "edit/plane_cut_cmd.h"

#include <array>
#include <vector>

#include "edit/commit.h"
#include "edit/list_rows.h"
#include "edit/undo.h"
#include "model/kind_rows.h"
#include "model/pick_state.h"
#include "model/plane_cut.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

PlaneCutOutcome PlaneCutCmd(db::Database& db, int16_t layer, UndoRecord& undo, MessageService& msg,
                            PropertyRefreshService* grid) {
  bool cut = false;
  int16_t nowKind = kKindLayer;
  const bool ok = RunSelectionCommand(db, undo, msg, [&]() -> db::Status {
    HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
    // Leaving with Ok and cut still false ends as Nothing, not as a failure.
    if (sel.size() < 2 || sel[0].Obj != kKindPlane || sel[1].Obj != kKindPlane) return db::Ok();
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(const int16_t nowLB, ly.Int16("NowLB"));
    HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(db, layer));
    int16_t nowDms = 0;
    // Index 0 and an index past the list both leave the defaults, kKindLayer and 0, so no single
    // plane counts as current.
    if (nowLB > 0 && static_cast<size_t>(nowLB) < lb.rows.size()) {
      nowKind = lb.rows[static_cast<size_t>(nowLB)].Obj;
      nowDms = lb.rows[static_cast<size_t>(nowLB)].Dms;
    }
    const std::array<int16_t, 2> planes{sel[0].Dms, sel[1].Dms};
    HGN_TRY_ASSIGN(cut, PlaneCutCompute(db, nowKind, nowDms, planes, false));
    if (!cut) return db::Ok();  // refused: the selection rows are as they were
    HGN_TRY(ly.Write({{"SLCng", true}, {"TLCng", true}, {"PTCng", true}, {"GLCng", true}, {"MSLDsp", false},
                      {"MTLDsp", false}}));
    undo[kUndoIsUndo] = UndoBool(true);
    undo[kUndoMirror] = 0;
    HGN_TRY(SaveRestoreRetSnapshot(db, layer, undo, true));
    HGN_TRY(CommitSelectionEdit(db, layer, undo));
    Pick().Kind = nowKind;
    Pick().Dms = nowDms;
    undo[kUndoCode] = kUndoOtherGeometricEdit;
    return db::Ok();
  });
  // The failure test must come first, since cut may already be true when a later step fails.
  if (!ok) return PlaneCutOutcome::Failed;
  if (!cut) return PlaneCutOutcome::Nothing;
  if (grid != nullptr && nowKind == kKindPlane) grid->FgDataRefresh(db, layer);
  return PlaneCutOutcome::Cut;
}

}  // namespace hgn
