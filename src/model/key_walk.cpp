/*
 * Works out where an arrow key or a walk leads, reading only: both functions take NowLB from the
 * Layer row as a position in LB(n) and hand back the new handle or the object landed on.
 */
#include "model/key_walk.h"

#include <string>
#include <vector>

#include "model/kind_rows.h"
#include "platform/db/try.h"

namespace hgn {

int16_t LastHandleOf(int16_t kind) {
  switch (kind) {
    case 1: return 1;  // Compas
    case 2: return 2;  // Line
    case 3: return 3;  // Arc
    case 5: return 3;  // Plot
    case 6: return 2;  // Road
    case 7: return 4;  // Plane
    default: return -1;
  }
}

namespace {

db::Result<db::Recordset> OpenLayerList(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  return db.OpenTable("LB(" + std::to_string(layer) + ")");
}

}  // namespace

db::Result<int16_t> NowEdgeStep(db::Database& db, int16_t layer, int16_t key, int16_t& oldHandle) {
  HGN_TRY_ASSIGN(db::Recordset row, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(const int16_t nowLB, row.Int16("NowLB"));
  HGN_TRY_ASSIGN(const int16_t old, row.Int16("NowEdg"));
  // Set ahead of the early answers below, which all return the old handle.
  oldHandle = old;
  if (nowLB <= 0 || (key != kKeyLeft && key != kKeyRight)) return old;
  HGN_TRY_ASSIGN(db::Recordset lb, OpenLayerList(db, layer));
  HGN_TRY(MoveToRow(lb, nowLB));
  HGN_TRY_ASSIGN(const int16_t kind, lb.Int16("Obj"));
  const int16_t h = LastHandleOf(kind);
  if (h < 0) return old;
  // For a Plane h is 4: Left goes from 2 to 3 and from 4 to 0, Right from 0 to 4.
  if (key == kKeyLeft) return static_cast<int16_t>(old + 1 > h ? 0 : old + 1);
  return static_cast<int16_t>(old - 1 < 0 ? h : old - 1);
}

db::Result<std::optional<WalkStop>> WalkShownRow(db::Database& db, int16_t layer, bool backward) {
  HGN_TRY_ASSIGN(db::Recordset row, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(const int16_t nowLB, row.Int16("NowLB"));
  HGN_TRY_ASSIGN(db::Recordset lb, OpenLayerList(db, layer));
  struct Entry {
    bool Dsp;
    int16_t Obj, Dms;
  };
  std::vector<Entry> rows;
  while (lb.HasCurrent()) {
    HGN_TRY_ASSIGN(const bool dsp, lb.Bool("Dsp"));
    HGN_TRY_ASSIGN(const int16_t obj, lb.Int16("Obj"));
    HGN_TRY_ASSIGN(const int16_t dms, lb.Int16("Dms"));
    rows.push_back(Entry{dsp, obj, dms});
    HGN_TRY(lb.MoveNext());
  }
  const int32_t count = static_cast<int32_t>(rows.size());
  if (count < 2) return std::optional<WalkStop>{};
  // A NowLB outside the list starts from the template row, so the first row tried is row 1 forward
  // and the last row backward.
  int32_t at = nowLB < 0 || nowLB >= count ? 0 : nowLB;
  // One step fewer than there are rows meets each other row once and then ends. With 4 rows and
  // NowLB 2, forward tries 3, 0 and 1.
  for (int32_t step = 1; step < count; ++step) {
    at = backward ? (at == 0 ? count - 1 : at - 1) : (at + 1 == count ? 0 : at + 1);
    const Entry& e = rows[static_cast<size_t>(at)];
    if (at != 0 && at != nowLB && e.Dsp) return std::optional<WalkStop>{WalkStop{e.Obj, e.Dms}};
  }
  return std::optional<WalkStop>{};
}

}  // namespace hgn
