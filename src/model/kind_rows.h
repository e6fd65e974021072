#pragma once
// Rows of the kind tables: the layer check, the move to a row by position, the
// Layer row of a layer, and
// the walk over the live rows of a kind table on one layer: the rows after
// the template row (position 0) that are shown (Disp) and lie on the layer
// (LayerNo). The site rules, the shadow casters, the ground level and the
// report sizing all go through it.

#include <cstdint>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/db/db.h"
#include "platform/db/try.h"

namespace hgn {

// Layers are numbered 1 to 10; row n - 1 of Layer and LB(n) belong to layer n.
inline db::Status CheckLayer(int32_t layer) {
  if (layer < 1 || layer > 10) return db::Status::Error(QStringLiteral("layer %1 out of 1..10").arg(layer));
  return db::Ok();
}

// Moves to row `position` and requires a row there (a move onto the end of
// the table is a failure too).
inline db::Status MoveToRow(db::Recordset& rs, int64_t position) {
  // The first row needs no count of the table's rows (a layer's list can
  // hold tens of thousands).
  HGN_TRY(position == 0 ? rs.MoveFirst() : rs.MoveTo(position));
  if (!rs.HasCurrent())
    return db::Status::Error(
        QStringLiteral("%1: no row at position %2").arg(QString::fromStdString(rs.tableName())).arg(position));
  return db::Ok();
}

// The Layer table standing on the row of layer n (row n - 1).
inline db::Result<db::Recordset> OpenLayerRow(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  HGN_TRY(MoveToRow(rs, layer - 1));
  return rs;
}

// Whether the current row of a kind table is shown and lies on `layer`.
db::Result<bool> LiveOnLayer(db::Recordset& rs, int16_t layer);

// Stands `rs` on each live row of its kind table on `layer` in position order
// and calls visit(rs, pos), which answers true to stop there (rs left standing
// on that row). The result is the position the walk stopped at, 0 when it went
// through; a failure of a read or of visit ends the walk and is returned.
template <class Visit>
db::Result<int32_t> FindLiveRow(db::Recordset& rs, int16_t layer, Visit&& visit) {
  HGN_TRY(rs.MoveFirst());
  if (rs.Eof()) return int32_t{0};
  HGN_TRY(rs.MoveNext());
  for (int32_t pos = 1; !rs.Eof(); ++pos) {
    HGN_TRY_ASSIGN(const bool live, LiveOnLayer(rs, layer));
    if (live) {
      HGN_TRY_ASSIGN(const bool stop, visit(rs, pos));
      if (stop) return pos;
    }
    HGN_TRY(rs.MoveNext());
  }
  return int32_t{0};
}

// The same walk over table `table`, opened for it.
template <class Visit>
db::Result<int32_t> FindLiveRow(db::Database& db, std::string_view table, int16_t layer, Visit&& visit) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  return FindLiveRow(rs, layer, visit);
}

// Calls visit(rs, pos) -> db::Status on every live row of `table` on `layer`;
// the first failure ends the walk and is returned.
template <class Visit>
db::Status ForEachLiveRow(db::Database& db, std::string_view table, int16_t layer, Visit&& visit) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  HGN_TRY_ASSIGN(const int32_t stop, FindLiveRow(rs, layer, [&](db::Recordset& r, int32_t pos) -> db::Result<bool> {
                   HGN_TRY(visit(r, pos));
                   return false;
                 }));
  (void)stop;  // never stops early
  return db::Ok();
}

// The position of the first live row of `table` on `layer`, 0 when none.
db::Result<int32_t> FirstLiveRow(db::Database& db, std::string_view table, int16_t layer);

// The positions of the live rows of `table` on `layer`, in order.
db::Result<std::vector<int32_t>> LiveRowPositions(db::Database& db, std::string_view table, int16_t layer);

}  // namespace hgn
