/*
 * Sets the label switches of a whole layer inside one savepoint, so the changes are kept only when
 * the final Commit is reached.
 */
#include "properties/site_labels.h"

#include "model/site_rules.h"
#include "platform/db/try.h"

namespace hgn {

db::Status PropSiteLabelSet(db::Database& db, int16_t layer, bool on) {
  HGN_TRY_ASSIGN(const std::vector<SitePieceEdges> pieces, SiteOuterEdges(db, layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Recordset plot, db.OpenTable("Plot"));
  for (const SitePieceEdges& piece : pieces) {
    HGN_TRY(plot.MoveTo(piece.pos));
    HGN_TRY(plot.Write({{"KHiDisp", on}, {"KLabDisp", on}}));
    for (int16_t k = 1; k <= 3; ++k) {
      const std::string size = db::Indexed("KSiDisp", k);
      // Sides already known as outer need no further query; the others are asked about again to
      // learn the neighbour.
      if (piece.outer[static_cast<size_t>(k - 1)]) {
        HGN_TRY(plot.Write(size, on));
        continue;
      }
      int16_t neighbour = 0;
      HGN_TRY_ASSIGN(const bool outer, SiteEdgeIsOuter(db, layer, piece.pos, k, neighbour));
      if (outer) {
        HGN_TRY(plot.Write(size, on));
      } else if (on) {
        // Between pieces 3 and 7, piece 3 shows the size and piece 7 is left untouched.
        if (piece.pos < neighbour) HGN_TRY(plot.Write({{db::Indexed("KStyle", k), int16_t{1}}, {size, true}}));
      } else {
        HGN_TRY(plot.Write({{db::Indexed("KCap", k), int16_t{0}}, {db::Indexed("KStyle", k), int16_t{0}}, {size, false}}));
      }
    }
  }
  return sp.Commit();
}

}  // namespace hgn
