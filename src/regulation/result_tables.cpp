/*
 * Empties, drops and shifts the per-layer result tables, which are found by names built from
 * layer, family suffix and index. The line functions check layer and family before they build a
 * name, then go through indexes 0 to 16. Ground groups are numbered from 1 without a fixed count,
 * so they are followed until a name is missing.
 */
#include "regulation/result_tables.h"

#include <vector>

#include "geometry/point.h"
#include "model/tables.h"
#include "regulation/shadow_support.h"

namespace hgn {

namespace {

// The suffix becomes part of a table name, so just the two known families pass. The message takes
// the size explicitly because a string_view need not end in a null.
db::Status CheckFamily(std::string_view suffix) {
  if (suffix == kSameTimeLines || suffix == kTimeShadows) return db::Ok();
  return shadow_detail::Fail(QStringLiteral("unknown segment family %1").arg(QString::fromUtf8(suffix.data(),
                                                                                             static_cast<int>(suffix.size()))));
}

}  // namespace

db::Status WorkTableClear(db::Database& db, std::string_view table, std::string_view templateName, bool empty) {
  if (!db::IsValidName(table)) return shadow_detail::Fail(QStringLiteral("invalid table name"));
  // With `empty` false an existing table is dropped and not created again by this call. A missing
  // table is created from the template whatever `empty` says.
  if (db.TableExists(table)) return empty ? db.ClearTable(table) : db.DropTable(table);
  return WorkTableCreate(db, table, templateName);
}

db::Status LayerLineTablesClear(db::Database& db, int16_t layer, std::string_view suffix) {
  HGN_TRY(shadow_detail::CheckLayer(layer));
  HGN_TRY(CheckFamily(suffix));
  for (int i = 0; i <= 16; ++i) HGN_TRY(WorkTableClear(db, db::Name("Ly", layer, suffix, i), "Sen", true));
  return db::Ok();
}

db::Status GroundGroupTablesDrop(db::Database& db, int16_t layer) {
  HGN_TRY(shadow_detail::CheckLayer(layer));
  // Stops at the first missing number, so the group tables must be numbered without gaps; one
  // beyond a gap would stay.
  for (int32_t k = 1; k <= 32767; ++k) {
    const std::string name = GroundGroupTable(layer, k);
    if (!db.TableExists(name)) break;
    HGN_TRY(db.DropTable(name));
  }
  return db::Ok();
}

// Subtracts the offset: with dX = 5, an X of 12 becomes 7. The commit comes after the last table,
// so an error on the way returns before it. Missing or empty tables are skipped.
db::Status ShadeLineMove(db::Database& db, int16_t layer, std::string_view suffix, float dX, float dY) {
  HGN_TRY(shadow_detail::CheckLayer(layer));
  HGN_TRY(CheckFamily(suffix));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  for (int i = 0; i <= 16; ++i) {
    const std::string name = db::Name("Ly", layer, suffix, i);
    if (!db.TableExists(name)) continue;
    // Single: each coordinate is rounded after the subtraction, as any write.
    struct Seg {
      int64_t key;
      double v[4];
    };
    // All rows are read before the first update, so the SELECT is finished when the table changes.
    // The rowid leads each update back to its own row, even where segments are equal.
    std::vector<Seg> segs;
    {
      HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT rowid, \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\" FROM " +
                                        db::Quoted(name)));
      for (;;) {
        HGN_TRY_ASSIGN(const bool row, q.Step());
        if (!row) break;
        Seg s{q.Column(0).asInt(), {}};
        for (int c = 0; c < 4; ++c) s.v[c] = q.Column(c + 1).asNumber();
        segs.push_back(s);
      }
    }
    if (segs.empty()) continue;
    HGN_TRY_ASSIGN(db::Query up, db.Prepare("UPDATE " + db::Quoted(name) +
                                       " SET \"Pt(1)_X\" = ?1, \"Pt(1)_Y\" = ?2, \"Pt(2)_X\" = ?3, \"Pt(2)_Y\" = ?4"
                                       " WHERE rowid = ?5"));
    for (const Seg& s : segs) {
      HGN_TRY(up.BindAll({Sng(s.v[0] - dX), Sng(s.v[1] - dY), Sng(s.v[2] - dX), Sng(s.v[3] - dY),
                         static_cast<long long>(s.key)}));
      HGN_TRY_ASSIGN(const bool more, up.Step());
      (void)more;
    }
  }
  return sp.Commit();
}

}  // namespace hgn
