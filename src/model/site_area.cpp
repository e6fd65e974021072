/*
 * Decides whether points, single planes and whole solids lie within a layer's site triangles. Read
 * copies the triangles into memory, Contains looks for one that holds a point, and BuildingInSite
 * applies that test to a building's corners. Taken serves callers that go through many planes,
 * remembering the answer for each outermost solid.
 */
#include "model/site_area.h"

#include <algorithm>
#include <cmath>

#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_queries.h"
#include "model/rules_support.h"

namespace hgn {

namespace {

// Twice the signed area of the triangle o, a, b; the sign tells on which side of o-a the point b
// lies. With o (0,0), a (10,0) and b (0,5) it is 50; swapping a and b gives -50.
double Cross(const PointXY& o, const PointXY& a, const PointXY& b) {
  return (static_cast<double>(a.X) - o.X) * (static_cast<double>(b.Y) - o.Y) -
         (static_cast<double>(a.Y) - o.Y) * (static_cast<double>(b.X) - o.X);
}

// The distance from p to the segment a-b.
double SegmentDistance(const PointXY& p, const PointXY& a, const PointXY& b) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  const double px = static_cast<double>(p.X) - a.X, py = static_cast<double>(p.Y) - a.Y;
  const double len2 = dx * dx + dy * dy;
  // The foot is held between the ends: for a (0,0), b (10,0) and p (13,4), 130/100 becomes 1 and
  // the distance is 5. Equal ends would divide by zero, so t is 0 and the distance to a results.
  const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

bool PieceHolds(const std::array<PointXY, 3>& t, const PointXY& p) {
  // Three signs that agree put p inside whichever way round the corners run.
  const double c1 = Cross(t[0], t[1], p), c2 = Cross(t[1], t[2], p), c3 = Cross(t[2], t[0], p);
  if ((c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0)) {
    // Inside, unless the piece has no area (then only its edges hold points).
    if (Cross(t[0], t[1], t[2]) != 0) return true;
  }
  for (int k = 0; k < 3; ++k) {
    if (SegmentDistance(p, t[static_cast<size_t>(k)], t[static_cast<size_t>((k + 1) % 3)]) <= kSiteEdgeTolerance)
      return true;
  }
  return false;
}

}  // namespace

db::Result<SiteArea> SiteArea::Read(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  std::vector<std::array<PointXY, 3>> pieces;
  // A database without the table gives an empty site, not a failure.
  if (!db.TableExists("Plot")) return SiteArea();
  HGN_TRY(ForEachLiveRow(db, "Plot", layer, [&](db::Recordset& rs, int32_t) -> db::Status {
    HGN_TRY_ASSIGN(const rules_detail::SiteTri t, rules_detail::ReadSiteTri(rs));
    pieces.push_back(t.Pt);
    return db::Ok();
  }));
  return SiteArea(std::move(pieces));
}

bool SiteArea::Contains(const PointXY& p) const {
  return std::any_of(pieces_.begin(), pieces_.end(), [&](const auto& t) { return PieceHolds(t, p); });
}

db::Result<bool> BuildingInSite(const SiteArea& site, db::Database& db, db::Recordset& plane, int16_t kind,
                                int16_t p) {
  if (site.empty()) return false;
  return PlaneCornersAll([&](const PointXY& c) { return site.Contains(c); }, db, plane, kind, p);
}

db::Result<bool> BuildingInSite(db::Database& db, int16_t layer, int16_t kind, int16_t p) {
  HGN_TRY_ASSIGN(const SiteArea site, SiteArea::Read(db, layer));
  HGN_TRY_ASSIGN(db::Recordset plane, db.OpenTable("Plane"));
  return BuildingInSite(site, db, plane, kind, p);
}

db::Result<bool> PlanesInSite::Taken(int16_t pos, int16_t grp) {
  if (grp <= 0) return BuildingInSite(site_, db_, plane_, 7, pos);
  if (!solids_) {
    HGN_TRY_ASSIGN(db::Recordset s, db_.OpenTable("Solid"));
    solids_.emplace(std::move(s));
  }
  // Planes of nested solids share the outermost one's row as key. A failed test returns before
  // anything is stored under it.
  HGN_TRY_ASSIGN(const int16_t top, TopSolidRow(*solids_, grp));
  auto it = solidInside_.find(top);
  if (it == solidInside_.end()) {
    HGN_TRY_ASSIGN(const bool in, BuildingInSite(site_, db_, plane_, 8, top));
    it = solidInside_.emplace(top, in).first;
  }
  return it->second;
}

}  // namespace hgn
