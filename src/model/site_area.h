#pragma once
// Whether a building lies in its layer's site. This is the one rule for every
// place that asks it: the shadow casters, the average ground level, whether
// shadow results can be shown and saved, and the commands that offer them.
//
// The site is the union of the layer's shown site pieces (Plot rows), taken
// in real millimetres, so the answer does not depend on the layer's scale,
// the window's zoom or the output device. A point on the boundary counts as
// inside: anything within kSiteEdgeTolerance of a piece does, since a wall
// drawn on the site boundary is snapped there within about a millimetre.
// A building counts when every corner of its planes lies in the site.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "platform/db/db.h"

namespace hgn {

// How far outside the site pieces a point may lie and still count as in the
// site, real millimetres.
inline constexpr double kSiteEdgeTolerance = 1.0;

// The shown site pieces of one layer in real millimetres.
class SiteArea {
 public:
  SiteArea() = default;
  explicit SiteArea(std::vector<std::array<PointXY, 3>> pieces) : pieces_(std::move(pieces)) {}

  // The layer's shown site pieces (none: an empty area, which holds nothing).
  [[nodiscard]] static db::Result<SiteArea> Read(db::Database& db, int16_t layer);

  [[nodiscard]] bool empty() const { return pieces_.empty(); }
  // Inside a piece or within kSiteEdgeTolerance of one.
  [[nodiscard]] bool Contains(const PointXY& p) const;

 private:
  std::vector<std::array<PointXY, 3>> pieces_;
};

// Whether the building at position p lies in the site: a plane (kind 7) of
// the open Plane table with all four corners in it, or a solid (kind 8) each
// of whose shown planes does, at any depth. An empty site holds no building.
// Moves the Plane cursor.
[[nodiscard]] db::Result<bool> BuildingInSite(const SiteArea& site, db::Database& db, db::Recordset& plane,
                                              int16_t kind, int16_t p);

// The answers for the shown planes of a layer one plane at a time: a plane of
// a solid (Grp > 0) goes with its whole outermost solid, tested once and
// remembered; a free plane is tested alone. Moves the Plane cursor.
class PlanesInSite {
 public:
  PlanesInSite(const SiteArea& site, db::Database& db, db::Recordset& plane)
      : site_(site), db_(db), plane_(plane) {}
  [[nodiscard]] db::Result<bool> Taken(int16_t pos, int16_t grp);

 private:
  const SiteArea& site_;
  db::Database& db_;
  db::Recordset& plane_;
  std::optional<db::Recordset> solids_;
  std::map<int16_t, bool> solidInside_;
};

// The same for layer n's own site, read for this one answer.
[[nodiscard]] db::Result<bool> BuildingInSite(db::Database& db, int16_t layer, int16_t kind, int16_t p);

}  // namespace hgn
