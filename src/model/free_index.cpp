/*
 * Gathers the numbers that each object name already bears in one pass over the layer's shown list
 * rows, then turns each name's numbers into its stock of free ones. The vectors table and used run
 * side by side, entry i of one belonging to entry i of the other, so they must grow together.
 */
#include "model/free_index.h"

#include <algorithm>
#include <vector>

#include "model/kind_rows.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

db::Result<NameSerialTable> ObjIndexFreeGet(db::Database& db, int16_t layer, int16_t kind) {
  HGN_TRY(CheckLayer(layer));
  if (kind < kKindCompas || kind > kKindPicture)
    return db::Status::Error(QStringLiteral("no object kind %1").arg(kind));
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Dms\" FROM " + db::Quoted(LBTable(layer)) +
                                         " WHERE \"Obj\" = ?1 AND \"Dsp\" <> 0 ORDER BY rowid"));
  HGN_TRY(q.BindAll({kind}));
  HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable(KindTableName(kind)));
  NameSerialTable table;
  std::vector<std::vector<int16_t>> used;
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    const int64_t dms = q.Column(0).asInt();
    if (dms < 1) continue;  // the template row is no object
    HGN_TRY(MoveToRow(t, dms));
    HGN_TRY_ASSIGN(const QString name, t.Text("ObjName"));
    HGN_TRY_ASSIGN(const int16_t number, t.Int16("ObjIndex"));
    auto it = std::find_if(table.begin(), table.end(), [&](const NameSerialEntry& e) { return e.Name == name; });
    if (it == table.end()) {
      table.push_back(NameSerialEntry{name, {}});
      used.emplace_back();
      it = table.end() - 1;
    }
    // A negative number is dropped here, which keeps the index casts below in range; its name
    // stays in the table.
    if (number >= 0) used[static_cast<size_t>(it - table.begin())].push_back(number);
  }
  for (size_t i = 0; i < table.size(); ++i) {
    std::vector<int16_t>& numbers = table[i].Numbers;
    const std::vector<int16_t>& u = used[i];
    if (u.empty()) {
      numbers = {0};
      continue;
    }
    // Numbers 0, 1 and 4 in use give h = 4 and the stock {5, 3, 2}: one above the highest, then
    // the gaps downwards.
    const int16_t h = *std::max_element(u.begin(), u.end());
    std::vector<bool> inUse(static_cast<size_t>(h) + 1, false);
    for (const int16_t n : u) inUse[static_cast<size_t>(n)] = true;
    // The counter stops at the Integer's top, as NameSerialNext's does.
    numbers.push_back(h < INT16_MAX ? static_cast<int16_t>(h + 1) : h);
    for (int n = h - 1; n >= 0; --n)
      if (!inUse[static_cast<size_t>(n)]) numbers.push_back(static_cast<int16_t>(n));
  }
  return table;
}

}  // namespace hgn
