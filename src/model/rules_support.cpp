/*
 * Builds the names of numbered fields and reads them from the current row as points, heights or a
 * three-cornered site piece.
 */
#include "model/rules_support.h"

#include <cmath>

#include "platform/vb/vb.h"

namespace hgn::rules_detail {

db::Result<PointXY> ReadPt(db::Recordset& rs, std::string_view base, int i) {
  const std::string x = db::Name(base, "(", i, ")_X");
  const std::string y = db::Name(base, "(", i, ")_Y");
  PointXY p;
  HGN_TRY_ASSIGN(p.X, rs.Single(x));
  HGN_TRY_ASSIGN(p.Y, rs.Single(y));
  return p;
}

db::Result<float> ReadZp(db::Recordset& rs, int i) { return rs.Single(db::Indexed("Zp", i)); }

db::Result<SiteTri> ReadSiteTri(db::Recordset& plot) {
  SiteTri t;
  for (int i = 0; i < 3; ++i) {
    // Stored corners count from 1, array elements from 0: Pt[2] is read from Pt(3)_X and Pt(3)_Y.
    HGN_TRY_ASSIGN(t.Pt[i], ReadPt(plot, i + 1));
    HGN_TRY_ASSIGN(t.Zp[i], ReadZp(plot, i + 1));
  }
  return t;
}

}  // namespace hgn::rules_detail
