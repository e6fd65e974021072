/*
 * Reads member lists and groups of Singles from the database for the edit code. Point and height
 * reads only build column names and pass them to RowSingles, which fetches them from one row with
 * a single statement and returns them in the order asked. An absent member list is empty, but an
 * absent row is an error.
 */
#include "edit/edit_support.h"

#include <optional>

#include "geometry/point.h"
#include "model/kind_rows.h"
#include "platform/db/try.h"

namespace hgn::edit_detail {

db::Result<std::vector<Member>> ReadMembers(db::Database& db, const std::string& table) {
  std::vector<Member> rows;
  if (!db.TableExists(table)) return rows;
  // A list the database has not made yet is read as it was handed over.
  if (std::optional<std::vector<db::Row>> kept = db.KeptRows(table, {"Obj", "Dms", "Disp"})) {
    rows.reserve(kept->size());
    // Converted just as in the query below, a Disp other than 0 being true, so the caller gets the
    // same list from either source.
    for (const db::Row& r : *kept)
      rows.push_back({static_cast<int16_t>(r[0].asNumber()), static_cast<int16_t>(r[1].asNumber()),
                      r[2].asNumber() != 0.0});
    return rows;
  }
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Obj\", \"Dms\", \"Disp\" FROM " + db::Quoted(table) +
                                         " ORDER BY rowid"));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    rows.push_back({static_cast<int16_t>(q.Column(0).asNumber()), static_cast<int16_t>(q.Column(1).asNumber()),
                    q.Column(2).asNumber() != 0.0});
  }
  return rows;
}

db::Result<std::vector<float>> RowSingles(db::Database& db, std::string_view table, int64_t id,
                                          const std::vector<std::string>& cols) {
  std::string sql = "SELECT ";
  // Names such as Pt(1)_X hold parentheses and must be quoted. At least one column is needed,
  // since an empty list would leave a statement that does not parse.
  for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + db::Quoted(cols[i]);
  sql += " FROM " + db::Quoted(table) + " WHERE rowid = ?1";
  HGN_TRY_ASSIGN(db::Query q, db.Prepare(sql));
  HGN_TRY(q.BindAll({static_cast<long long>(id)}));
  HGN_TRY_ASSIGN(const bool row, q.Step());
  if (!row)
    return db::Status::Error(QStringLiteral("%1: no row %2").arg(QString::fromUtf8(table.data(), static_cast<int>(table.size()))).arg(id));
  std::vector<float> v;
  for (size_t i = 0; i < cols.size(); ++i) v.push_back(Sng(q.Column(static_cast<int>(i)).asNumber()));
  return v;
}

// Base Pt from 1 to 2 gives Pt(1)_X, Pt(1)_Y, Pt(2)_X, Pt(2)_Y; a last below first gives no names.
std::vector<std::string> PointColumns(std::string_view base, int first, int last) {
  std::vector<std::string> v;
  for (int i = first; i <= last; ++i) {
    v.push_back(db::Name(base, "(", i, ")_X"));
    v.push_back(db::Name(base, "(", i, ")_Y"));
  }
  return v;
}

db::Result<std::vector<PointXY>> StoredPoints(db::Database& db, std::string_view table, std::string_view base,
                                              int16_t dms, int n) {
  HGN_TRY_ASSIGN(const std::vector<float> v, RowSingles(db, table, dms, PointColumns(base, 1, n)));
  std::vector<PointXY> p;
  // Relies on the X, Y order of PointColumns: point 3 (i = 2) comes from v[4] and v[5].
  for (int i = 0; i < n; ++i) p.push_back({v[2 * i], v[2 * i + 1]});
  return p;
}

// The result counts from 0, so Zp(1) is element 0.
db::Result<std::vector<float>> StoredHeights(db::Database& db, std::string_view table, int16_t dms, int n) {
  std::vector<std::string> cols;
  for (int i = 1; i <= n; ++i) cols.push_back(db::Name("Zp(", i, ")"));
  return RowSingles(db, table, dms, cols);
}

}  // namespace hgn::edit_detail
