#include "edit/undo_step.h"

#include <vector>

#include "edit/commit.h"
#include "edit/delete.h"
#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "model/object_list.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

// The step that hid what a new object or a paste added: the snapshot's
// objects selected again, wiped and hidden.
db::Status HideRetObjects(db::Database& db, int16_t layer, UndoRecord& u, const UndoStepServices& s, bool& listBuilt) {
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> ret, SelectionRows(db, "RetObj"));
  if (ret.empty()) return db::Ok();
  HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, false));
  if (s.wipe) HGN_TRY(s.wipe());
  HGN_TRY(DeleteSelection(db, layer, s.canDsp));
  listBuilt = true;
  return db::Ok();
}

db::Status Reshow(db::Database& db, int16_t layer, UndoRecord& u, const UndoStepServices& s, bool& listBuilt) {
  HGN_TRY(ReshowRetObjects(db, layer, u, s.canDsp));
  listBuilt = true;
  return db::Ok();
}

db::Status GroupStep(db::Database& db, int16_t layer, UndoRecord& u, bool undoing, bool solid) {
  if (undoing) {
    HGN_TRY_ASSIGN(const std::vector<FcsObjRow> ret, SelectionRows(db, "RetObj"));
    if (!ret.empty()) HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, false));
    const int16_t row = u[kUndoRetNow];
    return solid ? UndoRedoSolidGroup(db, layer, row) : UndoRedoPathGroup(db, layer, row);
  }
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> ans, SelectionRows(db, "AnsObj"));
  if (!ans.empty()) {
    HGN_TRY(SaveRestoreAnsSnapshot(db, layer, u, false));
    // The kept selection holds window points of the mapping it was made
    // under; the zoom or the window may have changed since. The selection
    // takes its window points from the kind tables, as after any layout.
    HGN_TRY(RefreshFcsScreenPoints(db, layer));
  }
  const int16_t row = u[kUndoAnsNow];
  return solid ? UndoRedoSolidGroup(db, layer, row) : UndoRedoPathGroup(db, layer, row);
}

// listBuilt: the step built the object list again from the layer as it
// leaves it.
db::Status Step(db::Database& db, int16_t layer, UndoRecord& u, const UndoStepServices& s, bool& listBuilt) {
  const bool undoing = u[kUndoIsUndo] != 0;
  switch (u[kUndoCode]) {
    case kUndoNone:
      return db::Ok();
    case kUndoNewObject:
    case kUndoPaste:
    case kUndoCondPaste:
      return undoing ? HideRetObjects(db, layer, u, s, listBuilt) : Reshow(db, layer, u, s, listBuilt);
    case kUndoCut:
    case kUndoDelete:
      return undoing ? Reshow(db, layer, u, s, listBuilt) : HideRetObjects(db, layer, u, s, listBuilt);
    case kUndoOtherGeometricEdit:
    case kUndoMove:
    case kUndoFlip:
    {
      SelectionCommit own;
      return UndoRedoGeomSwap(db, layer, u, s.commit ? *s.commit : own, s.refresh, s.wipe);
    }
    case kUndoPathRegister:
    case kUndoPathDissolve:
      return GroupStep(db, layer, u, undoing, false);
    case kUndoSolidRegister:
    case kUndoSolidDissolve: {
      HGN_TRY(GroupStep(db, layer, u, undoing, true));
      // The solids changed: whether a building lies in the site with them.
      return s.canDsp ? s.canDsp->CanDspSave(db, layer) : db::Ok();
    }
    default:
      return db::Status::Error(QStringLiteral("undo code %1 names no step").arg(u[kUndoCode]));
  }
}

}  // namespace

db::Status UndoRedoStep(db::Database& db, int16_t layer, UndoRecord& undo, const UndoStepServices& services,
                        MessageService& msg) {
  const ObjListState saved = ObjList();
  UndoRecord u = undo;
  bool listBuilt = false;
  auto run = [&]() -> db::Status {
    db::Savepoint sp(db);
    HGN_TRY(sp.status());
    HGN_TRY(Step(db, layer, u, services, listBuilt));
    HGN_TRY(sp.Commit());
    // The window's build of the object list that follows takes the one the
    // step built, as after a delete.
    if (listBuilt) ObjListKeepBuilt(db, layer);
    return db::Ok();
  };
  db::Status s = run();
  if (!s.ok()) {
    ObjList() = saved;  // the object list as it was
    msg.MsgFrm(db::kUnexpectedError, 0);
    return s;
  }
  if (u[kUndoCode] != kUndoNone) u[kUndoIsUndo] = UndoBool(u[kUndoIsUndo] == 0);
  undo = u;
  return db::Ok();
}

}  // namespace hgn
