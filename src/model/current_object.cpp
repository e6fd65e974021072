/*
 * Takes NowLB and NowEdg from the layer's Layer row, then reads the object's kind and number from
 * that row of LB(n).
 */
#include "model/current_object.h"

#include "model/kind_rows.h"
#include "platform/db/try.h"

namespace hgn {

db::Result<CurrentObject> CurrentObjectOf(db::Database& db, int16_t layer) {
  CurrentObject o;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
    HGN_TRY(rs.MoveTo(layer - 1));
    HGN_TRY_ASSIGN(o.nowLB, rs.Int16("NowLB"));
    HGN_TRY_ASSIGN(o.nowEdg, rs.Int16("NowEdg"));
  }
  // Without a current object kind and dms keep their 0, and LB(n) is not opened.
  if (o.nowLB <= 0) return o;
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(db::Indexed("LB", layer)));
  HGN_TRY(lb.MoveTo(o.nowLB));
  HGN_TRY_ASSIGN(o.kind, lb.Int16("Obj"));
  HGN_TRY_ASSIGN(o.dms, lb.Int16("Dms"));
  return o;
}

}  // namespace hgn
