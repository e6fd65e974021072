#include "edit/format_walk.h"

#include <string>

#include "model/kind_rows.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn::format_walk {

db::Result<std::vector<FcsRow>> SelectionRows(db::Database& db, bool& layerRow, bool throughLayerRow) {
  layerRow = false;
  std::vector<FcsRow> rows;
  HGN_TRY_ASSIGN(db::Recordset sel, db.OpenTable("FcsObj"));
  HGN_TRY(sel.MoveFirst());
  while (!sel.Eof()) {
    HGN_TRY_ASSIGN(int16_t obj, sel.Int16("Obj"));
    if (obj == 0) {
      layerRow = true;
      if (!throughLayerRow) break;
    } else {
      HGN_TRY_ASSIGN(int16_t dms, sel.Int16("Dms"));
      rows.push_back({obj, dms});
    }
    HGN_TRY(sel.MoveNext());
  }
  return rows;
}

db::Result<db::Recordset> KindRow(db::Database& db, const FcsRow& r) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(std::string(KindTableName(r.Obj))));
  HGN_TRY(MoveToRow(rs, r.Dms));
  return rs;
}

db::Result<db::Recordset*> KindRows::At(const FcsRow& r) {
  auto it = open_.find(r.Obj);
  if (it == open_.end()) {
    HGN_TRY_ASSIGN(db::Recordset rs, db_.OpenTable(std::string(KindTableName(r.Obj))));
    it = open_.emplace(r.Obj, std::move(rs)).first;
  }
  HGN_TRY(MoveToRow(it->second, r.Dms));
  return &it->second;
}

std::optional<CurrentObject> CurrentOf(db::Database& db, int16_t layer) {
  if (auto c = CurrentObjectOf(db, layer); c.ok()) return *c;
  return std::nullopt;
}

}  // namespace hgn::format_walk
