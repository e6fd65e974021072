/*
 * Supplies the format commands with the selected objects and their stored values. SelectionRows
 * turns the selection into kind and position pairs, which KindRow or KindRows then use to stand a
 * record set on the object's own row. KindColumns serves walks that touch much of one table by
 * loading a few columns into memory first.
 */
#include "edit/format_walk.h"

#include <string>

#include "edit/selection_rows.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn::format_walk {

db::Result<std::vector<FcsRow>> SelectionRows(db::Database& db, bool& layerRow, bool throughLayerRow) {
  layerRow = false;
  std::vector<FcsRow> rows;
  // From the rows the selection code shares when they read the same.
  HGN_TRY_ASSIGN(const selection_detail::SharedFcsRows shared, selection_detail::ReadSharedFcsRows(db));
  // Only plain shared rows are used; otherwise the table is read below, and both ways apply the
  // same stop at a kind 0 row.
  if (shared.plain) {
    for (const selection_detail::KeyedRow& k : *shared.rows) {
      if (k.Row.Obj == 0) {
        layerRow = true;
        if (!throughLayerRow) break;
      } else {
        rows.push_back({k.Row.Obj, k.Row.Dms});
      }
    }
    return rows;
  }
  // The two columns of every row in one statement, in the table's order (a
  // selection can hold a whole drawing).
  HGN_TRY_ASSIGN(db::Query sel, db.Prepare("SELECT \"Obj\", \"Dms\" FROM \"FcsObj\" ORDER BY rowid"));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, sel.Step());
    if (!row) break;
    HGN_TRY_ASSIGN(const int16_t obj, db::ToInt16(sel.Column(0)));
    if (obj == 0) {
      layerRow = true;
      if (!throughLayerRow) break;
    } else {
      // Converted after the kind test, so the position of a kind 0 row is not read and cannot fail
      // the walk.
      HGN_TRY_ASSIGN(const int16_t dms, db::ToInt16(sel.Column(1)));
      rows.push_back({obj, dms});
    }
  }
  return rows;
}

db::Result<db::Recordset> KindRow(db::Database& db, const FcsRow& r) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(std::string(KindTableName(r.Obj))));
  HGN_TRY(MoveToRow(rs, r.Dms));
  return rs;
}

// A kind's table is opened on its first request and kept. Map elements stay in place when others
// are added, but a later call for the same kind moves the row under the pointer handed out before.
db::Result<db::Recordset*> KindRows::At(const FcsRow& r) {
  auto it = open_.find(r.Obj);
  if (it == open_.end()) {
    HGN_TRY_ASSIGN(db::Recordset rs, db_.OpenTable(std::string(KindTableName(r.Obj))));
    it = open_.emplace(r.Obj, std::move(rs)).first;
  }
  HGN_TRY(MoveToRow(it->second, r.Dms));
  return &it->second;
}

db::Result<KindColumns> KindColumns::Read(db::Database& db, int16_t kind, const std::vector<std::string_view>& names) {
  KindColumns out;
  out.table_ = std::string(KindTableName(kind));
  out.width_ = names.size();
  // The declared types, as the record set converts its reads.
  std::vector<db::ColType> types;
  std::string sql = "SELECT ";
  {
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(out.table_));
    for (size_t i = 0; i < names.size(); ++i) {
      const int f = rs.FieldIndex(names[i]);
      if (f < 0)
        return db::Status::Error(QStringLiteral("%1: no field %2")
                                     .arg(QString::fromStdString(out.table_), QString::fromUtf8(names[i].data(),
                                                                                               static_cast<int>(names[i].size()))));
      types.push_back(rs.Field(f).type);
      sql += (i > 0 ? ", " : "") + db::Quoted(rs.Field(f).name);
    }
  }
  // The rowid order is what makes the n-th row read the row at position n, counted from 0.
  sql += " FROM " + db::Quoted(out.table_) + " ORDER BY rowid";
  HGN_TRY_ASSIGN(db::Query q, db.Prepare(sql));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    for (size_t i = 0; i < names.size(); ++i)
      out.values_.push_back(db::NormalizeRead(types[i], q.Column(static_cast<int>(i))));
  }
  return out;
}

// Values lie row after row, so with 3 columns, position 2 and column 1 give index 2 * 3 + 1 = 7. A
// width of 0 counts as no rows, which avoids dividing by zero.
db::Result<db::Value> KindColumns::At(int16_t position, size_t c) const {
  const size_t rows = width_ == 0 ? 0 : values_.size() / width_;
  if (position < 0 || static_cast<size_t>(position) >= rows || c >= width_)
    return db::Status::Error(
        QStringLiteral("%1: no row at position %2").arg(QString::fromStdString(table_)).arg(position));
  return values_[static_cast<size_t>(position) * width_ + c];
}

// A failed read becomes an empty result, so IsCurrent then answers false instead of stopping the
// walk.
std::optional<CurrentObject> CurrentOf(db::Database& db, int16_t layer) {
  if (auto c = CurrentObjectOf(db, layer); c.ok()) return *c;
  return std::nullopt;
}

}  // namespace hgn::format_walk
