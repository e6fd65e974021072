/*
 * Carries a changed shadow parameter through the drawing: whatever shows the old value is erased,
 * the results are marked stale, the value is written and the point tables are refreshed.
 * ShadowProcedure then either redraws at once or leaves `erased` to tell its caller that something
 * was painted over.
 */
#include "properties/shade_steps.h"

namespace hgn {

db::Result<std::vector<int16_t>> ShadowHourTables(db::Database& db, int16_t layer) {
  return ShownRows(db, "Table", layer, [](db::Recordset& rs) -> db::Result<bool> {
    HGN_TRY_ASSIGN(const int16_t knd, rs.Int16("Knd"));
    return knd == 3;
  });
}

db::Status EraseShadowHourTables(CommitContext& c, bool& erased) {
  HGN_TRY_ASSIGN(const std::vector<int16_t> tables, ShadowHourTables(c.db, c.layer));
  if (tables.empty()) return db::Ok();
  if (!erased) c.win.hndFcsDraw();
  for (int16_t r : tables) HGN_TRY(c.win.EraseObject(c.layer, 10, r));
  erased = true;
  return db::Ok();
}

db::Status ShadowProcedure(CommitContext& c, const char* table, const char* field, int16_t dataCode, int16_t v,
                           bool& erased) {
  // The switches must be read before the write below turns both off; afterwards `shown` could not
  // be true.
  bool shown = false;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, c.db.OpenTable("Layer"));
    HGN_TRY(rs.MoveTo(c.layer - 1));
    HGN_TRY_ASSIGN(const bool msl, rs.Bool("MSLDsp"));
    HGN_TRY_ASSIGN(const bool mtl, rs.Bool("MTLDsp"));
    shown = msl || mtl;
  }
  HGN_TRY_ASSIGN(const bool lines, c.win.LineDataErase(c.layer, dataCode));
  if (lines) erased = true;
  HGN_TRY(c.win.LineDataLayersInvalidate(c.layer, dataCode));
  HGN_TRY(OtherLayersShadeReset(c.db, c.layer));
  {
    HGN_TRY_ASSIGN(db::Recordset rs, c.db.OpenTable("Layer"));
    HGN_TRY(rs.MoveTo(c.layer - 1));
    HGN_TRY(rs.Write({{"SLCng", true}, {"TLCng", true}, {"PTCng", true}, {"MSLDsp", false}, {"MTLDsp", false}}));
  }
  // The value goes into the table's first record. Each branch calls this itself, because without a
  // redraw the hour tables are erased before the new value is stored.
  auto write = [&]() -> db::Status {
    HGN_TRY_ASSIGN(db::Recordset rs, c.db.OpenTable(table));
    HGN_TRY(rs.MoveFirst());
    return rs.Write(field, v);
  };
  if (shown) {
    HGN_TRY(write());
    HGN_TRY(c.win.PointTableLayersRefresh());
    RecordAndRedraw(c);
    c.win.EButtonReset();
    c.DBChanged = true;
    // The full redraw has already restored what was painted over.
    erased = false;
    return db::Ok();
  }
  HGN_TRY(EraseShadowHourTables(c, erased));
  HGN_TRY(write());
  HGN_TRY(c.win.PointTableLayersRefresh());
  c.DBChanged = true;
  return db::Ok();
}

}  // namespace hgn
