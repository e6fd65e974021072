#include "edit/delete_select.h"

#include <map>
#include <string>

#include "edit/delete.h"
#include "edit/selection_rows.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/tables.h"

namespace hgn {

namespace {

db::Status Reported(db::Status s, MessageService& msg) {
  if (!s.ok()) msg.MsgFrm(db::kUnexpectedError, 0);
  return s;
}

}  // namespace

db::Status DeleteCommand(db::Database& db, int16_t layer, UndoRecord& undo, MessageService& msg,
                         LayerStateService* canDsp) {
  auto run = [&]() -> db::Status {
    UndoRecord u = undo;
    db::Savepoint sp(db);
    HGN_TRY(sp.status());
    HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, true));
    HGN_TRY(DeleteSelection(db, layer, canDsp));
    HGN_TRY(sp.Commit());
    // The object list was built again from the layer as the delete left it
    // (only the current object was set after it): the window's build that
    // follows takes it as it is.
    ObjListKeepBuilt(db, layer);
    u[kUndoCode] = kUndoDelete;
    u[kUndoRepeatCode] = 5;
    u[kUndoIsUndo] = UndoBool(true);
    u[kUndoMirror] = UndoBool(false);
    undo = u;
    return db::Ok();
  };
  return Reported(run(), msg);
}

db::Status SelectAllCommand(db::Database& db, int16_t layer, UndoRecord& undo, MessageService& msg,
                            PickScene* after, const PickScene* from) {
  auto run = [&]() -> db::Status {
    db::Batch batch(db);
    // The layer's snapshot holds the list and the groups of the kinds that
    // have members or owners: the list rows are taken from it (the adders
    // keep LB(n) as it is), then it serves the adder.
    HGN_TRY_ASSIGN(PickScene scene, PickScene::Followed(db, layer, from));
    std::vector<std::pair<int16_t, int16_t>> shown;  // (list row, kind)
    {
      // The kind tables of rows the snapshot does not hold, each opened once.
      std::map<int16_t, db::Recordset> kinds;
      auto tableGroup = [&](int16_t kind, int16_t dms) -> db::Result<int16_t> {
        auto it = kinds.find(kind);
        if (it == kinds.end()) {
          HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTableName(kind)));
          it = kinds.emplace(kind, std::move(rs)).first;
        }
        HGN_TRY(MoveToRow(it->second, dms));
        return it->second.Int16("Grp");
      };
      auto groupOf = [&](int16_t kind, int16_t dms) -> db::Result<int16_t> {
        const int16_t* grp = nullptr;
        switch (kind) {
          case kKindLine: if (const auto* r = PickScene::At(scene.Lines, dms)) grp = &r->Grp; break;
          case kKindArc: if (const auto* r = PickScene::At(scene.Arcs, dms)) grp = &r->Grp; break;
          case kKindPath: if (const auto* r = PickScene::At(scene.Paths, dms)) grp = &r->Grp; break;
          case kKindPlane: if (const auto* r = PickScene::At(scene.Planes, dms)) grp = &r->Grp; break;
          case kKindSolid: if (const auto* r = PickScene::At(scene.Solids, dms)) grp = &r->Grp; break;
          default: return ObjectGroupOf(db, kind, dms);
        }
        if (grp != nullptr) return *grp;
        return tableGroup(kind, dms);  // past the table's end: fails as a read of the row does
      };
      for (size_t row = 1; row < scene.List.size(); ++row) {
        const LBRow& r = scene.List[row];
        if (!r.Dsp) continue;
        // A member of a path or solid is left to its owner.
        HGN_TRY_ASSIGN(const int16_t grp, groupOf(r.Obj, r.Dms));
        if (grp == 0) shown.emplace_back(static_cast<int16_t>(row), r.Obj);
      }
    }
    db::Savepoint sp(db);
    HGN_TRY(sp.status());
    HGN_TRY_ASSIGN(SelectionAdder adder, SelectionAdder::Open(db, std::move(scene)));
    HGN_TRY(adder.Clear());
    adder.DeferListFlags();  // the adders read no flag from the database
    for (const auto& [row, kind] : shown) {
      switch (kind) {
        case 1: HGN_TRY(adder.AddCompasToFcs(row)); break;
        case 2:
        case 3:
        case 7: HGN_TRY(adder.AddVertexObjectToFcs(row)); break;
        case 4: HGN_TRY(adder.AddPathToFcs(row)); break;
        case 8: HGN_TRY(adder.AddSolidToFcs(row)); break;
        default: HGN_TRY(adder.AddObjectToFcs(row)); break;
      }
    }
    HGN_TRY(adder.FlushListFlags());
    HGN_TRY(sp.Commit());
    // The adder writes only the selection table and the list's flags, and
    // keeps the flags of its snapshot with them.
    if (after != nullptr) *after = adder.TakeScene();
    undo[kUndoRepeatCode] = 6;
    undo[kUndoCode] = kUndoNone;
    return db::Ok();
  };
  return Reported(run(), msg);
}

}  // namespace hgn
