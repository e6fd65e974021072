#include "regulation/site_outline.h"

#include <cmath>

#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "model/rules_support.h"
#include "model/site_rules.h"
#include "regulation/shadow_support.h"

namespace hgn {

db::Result<std::vector<gdi::PointL>> SiteOutlinePixels(db::Database& db, int16_t layer) {
  HGN_TRY(shadow_detail::CheckLayer(layer));
  HGN_TRY_ASSIGN(const std::vector<std::vector<PointXYZ>> loops, SiteOutlineLoops(db, layer));
  std::vector<gdi::PointL> pixels;
  const ConvState& cs = Conv();
  for (const std::vector<PointXYZ>& loop : loops) {
    for (const PointXYZ& q : loop) {
      PointXY p{q.X, q.Y};
      RealToZmn(p);
      const auto x = rules_detail::AxisPixel(p.X, cs.ScreenTpp.X);
      const auto y = rules_detail::AxisPixel(p.Y, cs.ScreenTpp.Y);
      if (x && y) pixels.push_back(gdi::PointL{*x, *y});
    }
  }
  return pixels;
}

}  // namespace hgn
