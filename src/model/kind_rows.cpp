/*
 * Answers the plain questions about live rows by handing small visitors to the header's walks,
 * with LiveOnLayer as their common test.
 */
#include "model/kind_rows.h"

namespace hgn {

db::Result<bool> LiveOnLayer(db::Recordset& rs, int16_t layer) {
  HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
  if (!disp) return false;
  HGN_TRY_ASSIGN(const int16_t no, rs.Int16("LayerNo"));
  return no == layer;
}

db::Result<int32_t> FirstLiveRow(db::Database& db, std::string_view table, int16_t layer) {
  // The walk begins after the template row, so 0 can only mean that no live row was found.
  return FindLiveRow(db, table, layer, [](db::Recordset&, int32_t) -> db::Result<bool> { return true; });
}

db::Result<std::vector<int32_t>> LiveRowPositions(db::Database& db, std::string_view table, int16_t layer) {
  std::vector<int32_t> out;
  HGN_TRY(ForEachLiveRow(db, table, layer, [&](db::Recordset&, int32_t pos) {
    out.push_back(pos);
    return db::Ok();
  }));
  return out;
}

}  // namespace hgn
