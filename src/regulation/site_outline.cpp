/*
 * Collects the sides of the layer's live Plot triangles that SiteEdgeIsOuter reports as outer,
 * links them end to start into loops and converts the corners to pixels. The linking works on the
 * stored coordinates, before any conversion, and uses each edge once, so it ends even when a chain
 * stays open.
 */
#include "regulation/site_outline.h"

#include <cmath>

#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "model/rules_support.h"
#include "model/site_rules.h"
#include "regulation/shadow_support.h"

namespace hgn {

namespace {

struct OuterEdge {
  PointXY a, b;
};

// Ends that differ by less than 0.1 on both axes count as one corner, so that small differences
// between neighbouring rows do not break a loop.
bool Joins(const PointXY& p, const PointXY& q) {
  return std::fabs(static_cast<double>(p.X) - q.X) < 0.1 && std::fabs(static_cast<double>(p.Y) - q.Y) < 0.1;
}

db::Result<PointXY> ReadCorner(db::Recordset& rs, int k) {
  PointXY p;
  HGN_TRY_ASSIGN(p.X, rs.Single(db::Name("Pt(", k, ")_X")));
  HGN_TRY_ASSIGN(p.Y, rs.Single(db::Name("Pt(", k, ")_Y")));
  return p;
}

}  // namespace

db::Result<std::vector<gdi::PointL>> SiteOutlinePixels(db::Database& db, int16_t layer) {
  HGN_TRY(shadow_detail::CheckLayer(layer));
  HGN_TRY_ASSIGN(const std::vector<int32_t> pieces, LiveRowPositions(db, "Plot", layer));
  std::vector<OuterEdge> edges;
  {
    HGN_TRY_ASSIGN(db::Recordset plot, db.OpenTable("Plot"));
    for (const int32_t pos : pieces) {
      const auto p = static_cast<int16_t>(pos);
      HGN_TRY(shadow_detail::MoveToRow(plot, p));
      std::array<PointXY, 3> t{};
      for (int k = 0; k < 3; ++k) {
        HGN_TRY_ASSIGN(t[static_cast<size_t>(k)], ReadCorner(plot, k + 1));
      }
      for (int16_t k = 1; k <= 3; ++k) {
        int16_t neighbour = 0;
        HGN_TRY_ASSIGN(const bool outer, SiteEdgeIsOuter(db, layer, p, k, neighbour));
        // Side k runs from corner k to the next one, and k % 3 leads from the last back to the
        // first: k = 3 gives t[2] to t[0].
        if (outer) edges.push_back(OuterEdge{t[static_cast<size_t>(k - 1)], t[static_cast<size_t>(k % 3)]});
      }
    }
  }
  std::vector<PointXY> corners;
  std::vector<bool> taken(edges.size(), false);
  for (size_t start = 0; start < edges.size(); ++start) {
    if (taken[start]) continue;
    taken[start] = true;
    corners.push_back(edges[start].a);
    PointXY last = edges[start].b;
    for (;;) {
      // Tested before the search, so that a closed loop neither repeats its first corner nor runs
      // on into another loop that touches it there.
      if (Joins(last, edges[start].a)) break;  // the loop is closed
      bool found = false;
      for (size_t e = 0; e < edges.size(); ++e) {
        if (taken[e] || !Joins(edges[e].a, last)) continue;
        taken[e] = true;
        corners.push_back(edges[e].a);
        last = edges[e].b;
        found = true;
        break;
      }
      if (!found) {
        corners.push_back(last);  // an open chain keeps its far end
        break;
      }
    }
  }
  std::vector<gdi::PointL> pixels;
  pixels.reserve(corners.size());
  const ConvState& cs = Conv();
  for (PointXY p : corners) {
    RealToZmn(p);
    const auto x = rules_detail::AxisPixel(p.X, cs.ScreenTpp.X);
    const auto y = rules_detail::AxisPixel(p.Y, cs.ScreenTpp.Y);
    if (x && y) pixels.push_back(gdi::PointL{*x, *y});
  }
  return pixels;
}

}  // namespace hgn
