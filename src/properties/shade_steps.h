#pragma once
// Steps shared by the commits of shadow parameters.

#include <cstdint>

#include <vector>

#include "geometry/point.h"
#include "platform/db/try.h"
#include "properties/commits.h"

namespace hgn {

// The positions of the shown objects of the layer in a kind table (from row 1)
// for which `match` (on the positioned record set) is true.
template <typename Match>
db::Result<std::vector<int16_t>> ShownRows(db::Database& db, const char* table, int16_t layer, Match match) {
  std::vector<int16_t> rows;
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  HGN_TRY(rs.MoveFirst());
  int16_t pos = 0;
  while (!rs.Eof()) {
    if (pos > 0) {
      HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
      HGN_TRY_ASSIGN(const int16_t ln, rs.Int16("LayerNo"));
      if (disp && ln == layer) {
        HGN_TRY_ASSIGN(const bool ok, match(rs));
        if (ok) rows.push_back(pos);
      }
    }
    HGN_TRY(rs.MoveNext());
    ++pos;
  }
  return rows;
}

// The shown tables of shadow hours (Knd 3) of the layer.
[[nodiscard]] db::Result<std::vector<int16_t>> ShadowHourTables(db::Database& db, int16_t layer);

// Paints over the shown tables of shadow hours of the current layer (the
// selection marks first, unless `erased` is already set) and sets `erased`
// when there was one.
[[nodiscard]] db::Status EraseShadowHourTables(CommitContext& c, bool& erased);

// A shadow parameter (field of `table`, shown by lines as data item `dataCode`)
// takes value v: the lines showing it are erased, the shadow results of every
// layer become stale and their displays go off; when the current layer showed
// shadow lines the drawing is shown anew at once and `erased` is cleared.
[[nodiscard]] db::Status ShadowProcedure(CommitContext& c, const char* table, const char* field, int16_t dataCode,
                                         int16_t v, bool& erased);

// The move of the current layer's origin that keeps its offset from the
// centre of the sheet when the sheet goes from w0 x h0 to w1 x h1 (mm).
[[nodiscard]] PointXY PaperOriginShift(CommitContext& c, int32_t w0, int32_t h0, int32_t w1, int32_t h1);

}  // namespace hgn
