/*
 * Reads a whole table into memory as typed rows, from the rows the database still keeps or else
 * through a SELECT built from the layout. Both ways pass each value through ConvertField, and the
 * first failure ends the read with an error and no rows.
 */
#include "projectfile/table_rows.h"

namespace hgn {

db::Result<std::vector<db::Row>> SelectRows(db::Database& database, const std::string& table, RecordLayout layout) {
  // The name becomes part of the SQL text, since a bound parameter cannot stand for a table.
  if (!db::IsValidName(table)) return db::Status::Error(QStringLiteral("invalid table name"));
  // A member list the database has not made yet is read as it was handed
  // over, when that reads the same.
  std::vector<std::string_view> names;
  for (const RecordField& f : layout) names.push_back(f.name);
  if (auto kept = database.KeptRows(table, names)) {
    for (db::Row& row : *kept) {
      for (std::size_t i = 0; i < layout.size(); ++i) {
        auto v = ConvertField(layout[i].type, row[i]);
        if (!v.ok()) return db::Status::Error(QString::fromStdString(table) + QStringLiteral(": ") + v.message());
        row[i] = std::move(v).value();
      }
    }
    return std::move(*kept);
  }
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += db::Quoted(layout[i].name);
  }
  sql += " FROM " + db::Quoted(table) + " ORDER BY rowid";
  auto q = database.Prepare(sql);
  if (!q.ok()) return q.status();
  std::vector<db::Row> rows;
  while (true) {
    auto step = q->Step();
    if (!step.ok()) return step.status();
    // A table without rows ends here at once and gives an empty vector, not an error.
    if (!*step) break;
    db::Row row(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
      // Column i belongs to field i because the SELECT lists the fields in layout order.
      auto v = ConvertField(layout[i].type, q->Column(static_cast<int>(i)));
      if (!v.ok())
        return db::Status::Error(QString::fromStdString(table) + QStringLiteral(": ") + v.message());
      row[i] = std::move(v).value();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace hgn
