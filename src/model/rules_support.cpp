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
    HGN_TRY_ASSIGN(t.Pt[i], ReadPt(plot, i + 1));
    HGN_TRY_ASSIGN(t.Zp[i], ReadZp(plot, i + 1));
  }
  return t;
}

std::optional<int32_t> AxisPixel(float v, float tpp) {
  if (tpp == 0.0f) return std::nullopt;
  const double q = vb::Int(static_cast<double>(v) * 100 + 0.5) / (static_cast<double>(tpp) * 100);
  return vb::CLng(q);
}

}  // namespace hgn::rules_detail
