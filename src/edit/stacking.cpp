#include "edit/stacking.h"

#include <vector>

#include "edit/list_rows.h"
#include "model/kind_rows.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

struct StackRow {
  int16_t Obj = 0;
  int16_t Dms = 0;
  bool Fcs = false;
};

db::Status StackOrder(db::Database& db, int16_t layer, int16_t back, LayerStateService* canDsp) {
  HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(db, layer));
  HGN_TRY_ASSIGN(std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
  int16_t nowLB = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(nowLB, ly.Int16("NowLB"));
  }
  // The current object by kind and number, to be found again after the move.
  int16_t nowObj = kKindLayer, nowDms = 0;
  if (nowLB > 0 && static_cast<size_t>(nowLB) < lb.rows.size() && lb.rows[static_cast<size_t>(nowLB)].Dsp) {
    nowObj = lb.rows[static_cast<size_t>(nowLB)].Obj;
    nowDms = lb.rows[static_cast<size_t>(nowLB)].Dms;
  }

  // The rows that move, in the order of the selection table; the origin mark
  // and the margin frame (the layer's own row) never move.
  std::vector<bool> moving(lb.rows.size(), false);
  std::vector<StackRow> saved;
  std::vector<size_t> savedSel;  // the selection row of each saved row
  bool planeMoved = false;
  for (size_t i = 0; i < sel.size(); ++i) {
    const int16_t lns = sel[i].Lns;
    if (sel[i].Obj == kKindLayer || lns <= 0 || static_cast<size_t>(lns) >= lb.rows.size()) continue;
    const LayerListRow& r = lb.rows[static_cast<size_t>(lns)];
    if (!r.Dsp || moving[static_cast<size_t>(lns)]) continue;
    moving[static_cast<size_t>(lns)] = true;
    saved.push_back(StackRow{r.Obj, r.Dms, r.Fcs});
    savedSel.push_back(i);
    if (r.Obj == kKindPlane) planeMoved = true;
  }

  if (saved.empty()) return db::Ok();  // nothing selected in the list: nothing moves

  // The shown rows that stay, in their order, without the selection mark.
  std::vector<StackRow> kept;
  for (size_t p = 1; p < lb.rows.size(); ++p)
    if (lb.rows[p].Dsp && !moving[p]) kept.push_back(StackRow{lb.rows[p].Obj, lb.rows[p].Dms, false});
  std::vector<StackRow> order;
  const size_t u = saved.size();
  if (back == kStackToFront) {
    order = kept;
    order.insert(order.end(), saved.begin(), saved.end());
  } else {
    order = saved;
    order.insert(order.end(), kept.begin(), kept.end());
  }
  if (order.size() > 32767) return db::Status::Error(QStringLiteral("the layer's list is too long"));

  // The list rewritten from row 1, the rows after it deleted.
  {
    HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable(LBTable(layer)));
    HGN_TRY(t.MoveTo(1));
    size_t k = 0;
    auto listed = [&order](size_t k) { return LBRow{order[k].Obj, order[k].Dms, order[k].Fcs, true}; };
    for (; k < order.size() && !t.Eof(); ++k) {
      LBRow row = listed(k);
      HGN_TRY(LBRowRW(row, t, kLBRewrite));
      HGN_TRY(t.MoveNext());
    }
    while (!t.Eof()) {
      HGN_TRY(t.Delete());
      HGN_TRY(t.MoveNext());
    }
    for (; k < order.size(); ++k) {
      LBRow row = listed(k);
      HGN_TRY(LBRowRW(row, t, kLBAppend));
    }
  }

  // Every moved selection row names its new row.
  const size_t first = back == kStackToFront ? kept.size() + 1 : 1;
  {
    HGN_TRY_ASSIGN(db::Recordset f, db.OpenTable("FcsObj"));
    size_t s = 0;
    HGN_TRY(f.MoveFirst());
    for (size_t i = 0; !f.Eof(); ++i) {
      if (s < u && savedSel[s] == i) {
        HGN_TRY(f.Write("Lns", static_cast<int16_t>(first + s)));
        ++s;
      }
      HGN_TRY(f.MoveNext());
    }
  }

  // The current object again, by kind and number; the layer when it is gone.
  int16_t c = 0;
  if (nowObj != kKindLayer) {
    for (size_t k = 0; k < order.size(); ++k)
      if (order[k].Obj == nowObj && order[k].Dms == nowDms) {
        c = static_cast<int16_t>(k + 1);
        break;
      }
  }
  HGN_TRY_ASSIGN(ObjList().ObjListCurrent, c > 0 ? ObjectListIndex(nowObj, nowDms) : ObjectListIndex(kKindLayer, 0));
  HGN_TRY(NowObjSet(db, layer, c, 0));

  if (planeMoved) {
    HGN_TRY(BuildLayerParts(db, layer));
    if (canDsp != nullptr) HGN_TRY(canDsp->CanDspSave(db, layer));
  }
  return db::Ok();
}

}  // namespace

db::Status StackOrderCmd(db::Database& db, int16_t layer, UndoRecord& undo, int16_t back, LayerStateService* canDsp) {
  if (back != kStackToFront && back != kStackToBack) return db::Ok();
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(StackOrder(db, layer, back, canDsp));
  HGN_TRY(sp.Commit());
  // The snapshot rows point into the old list: nothing to undo or repeat.
  undo[0] = 0;
  undo[kUndoCode] = -1;
  undo[kUndoIsUndo] = 0;
  undo[kUndoMirror] = 0;
  return db::Ok();
}

}  // namespace hgn
