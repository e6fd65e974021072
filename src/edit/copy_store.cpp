/*
 * Builds a new store database from the selected objects and puts it in place of the shared one.
 * BuildStore does the filling for copy and cut alike and touches neither the old store nor the
 * current-object number. The callers swap both in after every step that can fail has succeeded, so
 * a failed command leaves the earlier copy ready to paste. Store rows are numbered in selection
 * order, and the links of roads are rewritten to those numbers.
 */
#include "edit/copy_store.h"

#include <string>
#include <vector>

#include "edit/delete.h"
#include "edit/list_rows.h"
#include "model/kind_rows.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "render/metafile_export.h"

namespace hgn {

namespace {

// The store travels with the Con row of its current object, so that a caller replaces both
// together.
struct BuiltStore {
  db::Database store;
  int16_t current = 0;
};

// A member list or part table of the store, made after its template.
db::Status StoreTableMake(db::Database& store, const std::string& name, std::string_view templateName) {
  // A table the store already has under this name is emptied, so its old rows do not mix with the
  // copied ones.
  if (store.TableExists(name)) return store.ClearTable(name);
  return db::CreateTableFromTemplate(store, name, templateName);
}

db::Result<BuiltStore> BuildStore(db::Database& work, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(work, layer));
  HGN_TRY_ASSIGN(const int16_t nowLB, ly.Int16("NowLB"));
  ly.Close();
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(work, "FcsObj"));

  HGN_TRY_ASSIGN(db::Database store,
                 db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNcopy.dat")), QStringLiteral("twc")));
  store.setDeleteOnClose(true);
  BuiltStore out;
  db::Savepoint sp(store);
  HGN_TRY(sp.status());
  {
    HGN_TRY_ASSIGN(db::Recordset con, store.OpenTable("Con"));
    // The Con row of each copied site, by its position: a road's link names it.
    std::vector<std::pair<int16_t, int16_t>> sites;
    {
      // Sites are numbered in a pass of their own because a road may come before its site in the
      // selection. The skip test must match the one in the copying loop, or the positions drift
      // apart: for origin mark, road, site both loops give the road 1 and the site 2.
      int16_t k = 0;
      for (const FcsObjRow& r : sel) {
        if (r.Obj < kKindCompas || r.Obj > kKindPicture) continue;
        ++k;
        if (r.Obj == kKindPlot) sites.emplace_back(r.Dms, k);
      }
    }
    int16_t k = 0;
    for (const FcsObjRow& r : sel) {
      // The origin mark and the margin frame have no row to copy.
      if (r.Obj < kKindCompas || r.Obj > kKindPicture) continue;
      ++k;
      // When the layer's current object is not in the selection, no row matches and current stays
      // 0.
      if (nowLB > 0 && r.Lns == nowLB) out.current = k;
      HGN_TRY(con.Append({{"Obj", r.Obj}}));
      const std::string_view table = KindTableName(r.Obj);
      HGN_TRY_ASSIGN(db::Recordset src, work.OpenTable(table));
      HGN_TRY(MoveToRow(src, r.Dms));
      HGN_TRY_ASSIGN(db::Recordset dst, store.OpenTable(table));
      HGN_TRY(RowCopy(src, dst));
      if (r.Obj == kKindRoad) {
        // RowCopy steps the source on, so the road's row is sought again before its link is read.
        HGN_TRY(MoveToRow(src, r.Dms));
        HGN_TRY_ASSIGN(const int16_t site, src.Int16("RRef_X"));
        int16_t place = 0;
        if (site >= 1)
          for (const auto& [dms, conRow] : sites)
            if (dms == site) {
              place = conRow;
              break;
            }
        // The row just appended is the last one, and the link is rewritten there, in the store;
        // the document's road keeps its own.
        HGN_TRY(dst.MoveLast());
        if (place > 0)
          HGN_TRY(dst.Write("RRef_X", place));
        else
          HGN_TRY(dst.Write({{"RRef_X", 0}, {"RRef_Y", 0}, {"RDist_X", 0.0f}, {"RDist_Y", 0.0f}}));
      } else if (r.Obj == kKindPath || r.Obj == kKindSolid) {
        const std::string name = r.Obj == kKindPath ? PListTable(r.Dms) : SListTable(r.Dms);
        HGN_TRY(StoreTableMake(store, name, "List"));
        if (work.TableExists(name)) {
          HGN_TRY_ASSIGN(db::Recordset members, work.OpenTable(name));
          HGN_TRY_ASSIGN(db::Recordset copy, store.OpenTable(name));
          while (!members.Eof()) {
            HGN_TRY_ASSIGN(const bool disp, members.Bool("Disp"));
            // Entries released from the group stay in the document's list with Disp off, and are
            // left out here.
            if (disp) {
              HGN_TRY_ASSIGN(const int16_t mObj, members.Int16("Obj"));
              HGN_TRY_ASSIGN(const int16_t mDms, members.Int16("Dms"));
              HGN_TRY(copy.Append({{"Obj", mObj}, {"Dms", mDms}}));
            }
            HGN_TRY(members.MoveNext());
          }
        }
      } else if (r.Obj == kKindPicture) {
        const std::string name = PartTable(r.Dms);
        HGN_TRY(StoreTableMake(store, name, "Part"));
        if (work.TableExists(name)) {
          HGN_TRY_ASSIGN(db::Recordset parts, work.OpenTable(name));
          // The loop has no step of its own: RowCopy moves parts on to the next row.
          HGN_TRY_ASSIGN(db::Recordset copy, store.OpenTable(name));
          while (!parts.Eof()) HGN_TRY(RowCopy(parts, copy));
        }
      }
    }
  }
  // The commit comes before the store is moved out, since the savepoint was opened on the local
  // database.
  HGN_TRY(sp.Commit());
  out.store = std::move(store);
  return out;
}

db::Status Report(db::Status s, MessageService& msg) {
  if (!s.ok()) msg.MsgFrm(db::kUnexpectedError, 0);
  return s;
}

}  // namespace

int16_t& CopyStoreCurrent() {
  static int16_t current = 0;
  return current;
}

db::Status CopySelection(db::Database& work, int16_t layer, db::Database& store) {
  HGN_TRY_ASSIGN(BuiltStore built, BuildStore(work, layer));
  store = std::move(built.store);  // the old store closes, and its file goes
  CopyStoreCurrent() = built.current;
  return db::Ok();
}

db::Status CopyCommand(db::Database& work, int16_t layer, db::Database& store, UndoRecord& undo,
                       MessageService& msg, const RenderServices* picture) {
  auto run = [&]() -> db::Status {
    HGN_TRY_ASSIGN(BuiltStore built, BuildStore(work, layer));
    // The picture is made before the swap, so a clipboard failure returns with the old store and
    // undo record intact.
    if (picture) HGN_TRY(CopyEmfToClipboard(work, layer, *picture));
    store = std::move(built.store);
    CopyStoreCurrent() = built.current;
    undo[kUndoCode] = kUndoNone;
    undo[kUndoRepeatCode] = 2;
    return db::Ok();
  };
  return Report(run(), msg);
}

db::Status CutCommand(db::Database& work, int16_t layer, db::Database& store, UndoRecord& undo,
                      MessageService& msg, const RenderServices* picture, LayerStateService* canDsp) {
  auto run = [&]() -> db::Status {
    HGN_TRY_ASSIGN(BuiltStore built, BuildStore(work, layer));
    // Drawn while the objects are still shown and selected.
    if (picture) HGN_TRY(CopyEmfToClipboard(work, layer, *picture));
    // The steps work on a copy of the undo record; the caller's is replaced after the commit, so a
    // failure midway leaves it whole.
    UndoRecord u = undo;
    db::Savepoint sp(work);
    HGN_TRY(sp.status());
    // The snapshot has to precede the deletion, which hides the objects and clears the selection.
    HGN_TRY(SaveRestoreRetSnapshot(work, layer, u, true));
    HGN_TRY(DeleteSelection(work, layer, canDsp));
    HGN_TRY(sp.Commit());
    u[kUndoCode] = kUndoCut;
    u[kUndoRepeatCode] = 1;
    u[kUndoIsUndo] = UndoBool(true);
    u[kUndoMirror] = UndoBool(false);
    undo = u;
    // From here on there are only assignments, so the document cannot end up cut with the old
    // store still in place.
    store = std::move(built.store);
    CopyStoreCurrent() = built.current;
    return db::Ok();
  };
  return Report(run(), msg);
}

db::Result<bool> CopyStoreEmpty(db::Database& store) {
  // Each copied object has one row in Con, so its count alone decides.
  HGN_TRY_ASSIGN(const db::Value n, store.Scalar("SELECT COUNT(*) FROM \"Con\""));
  return n.asInt() == 0;
}

}  // namespace hgn
