#include "edit/delete_select.h"

#include <map>
#include <string>

#include "edit/delete.h"
#include "edit/selection_rows.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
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
                            PickScene* after) {
  auto run = [&]() -> db::Status {
    db::Batch batch(db);
    // The list rows first: the adders keep LB(n) as it is.
    std::vector<std::pair<int16_t, int16_t>> shown;  // (list row, kind)
    {
      // The kind tables of the members' owners, each opened once.
      std::map<int16_t, db::Recordset> kinds;
      auto groupOf = [&](int16_t kind, int16_t dms) -> db::Result<int16_t> {
        if (kind != kKindLine && kind != kKindArc && kind != kKindPath && kind != kKindPlane && kind != kKindSolid)
          return ObjectGroupOf(db, kind, dms);
        auto it = kinds.find(kind);
        if (it == kinds.end()) {
          HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTableName(kind)));
          it = kinds.emplace(kind, std::move(rs)).first;
        }
        HGN_TRY(MoveToRow(it->second, dms));
        return it->second.Int16("Grp");
      };
      HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
      int16_t row = 0;
      while (!lb.Eof()) {
        HGN_TRY_ASSIGN(const bool dsp, lb.Bool("Dsp"));
        HGN_TRY_ASSIGN(const int16_t kind, lb.Int16("Obj"));
        HGN_TRY_ASSIGN(const int16_t dms, lb.Int16("Dms"));
        if (row > 0 && dsp) {
          // A member of a path or solid is left to its owner.
          HGN_TRY_ASSIGN(const int16_t grp, groupOf(kind, dms));
          if (grp == 0) shown.emplace_back(row, kind);
        }
        ++row;
        HGN_TRY(lb.MoveNext());
      }
    }
    db::Savepoint sp(db);
    HGN_TRY(sp.status());
    HGN_TRY_ASSIGN(SelectionAdder adder, SelectionAdder::Open(db, layer));
    HGN_TRY(adder.Clear());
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
