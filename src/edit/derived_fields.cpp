#include "edit/derived_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "edit/edit_support.h"
#include "edit/groups.h"
#include "edit/transform_support.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "model/row_geometry.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {
namespace {

using edit_detail::RowSingles;
using edit_detail::StoredHeights;
using edit_detail::StoredPoints;

// The rounding of a Single of magnitude `reach`, a few units in its last
// place, with a thousandth of a millimetre at least.
double Rounding(double reach) { return 1e-3 + 2.4e-6 * reach; }

// The magnitude of a point's coordinates.
double Reach(const PointXY& p, float z = 0.0f) {
  return std::fabs(static_cast<double>(p.X)) + std::fabs(static_cast<double>(p.Y)) + std::fabs(static_cast<double>(z));
}

void AddFrame(std::vector<DerivedField>& out, const char* prefix, const FrameRect& f, double reach) {
  const double tol = Rounding(reach);
  out.push_back({db::Name(prefix, "Left"), f.Left, tol});
  out.push_back({db::Name(prefix, "Top"), f.Top, tol});
  out.push_back({db::Name(prefix, "Right"), f.Right, tol});
  out.push_back({db::Name(prefix, "Bottom"), f.Bottom, tol});
}

// The plane equation worked out from the corners, and whether the stored
// one is that plane: normals within 0.01 and every corner within 0.05 mm of
// it (and the rounding of its coordinates). A stored plane that is the same
// one stays; another gives way as a whole.
db::Status AddPlane(db::Database& db, std::string_view table, int16_t dms, std::vector<DerivedField>& out,
                    const transform_detail::PlaneEq& eq, const std::vector<PointXYZ>& corners) {
  HGN_TRY_ASSIGN(const std::vector<float> e, RowSingles(db, table, dms, {"a_X", "a_Y", "a_Z", "d"}));
  bool same = std::isfinite(e[0]) && std::isfinite(e[1]) && std::isfinite(e[2]) && std::isfinite(e[3]) &&
              std::fabs(e[0] - eq.n.X) <= 0.01f && std::fabs(e[1] - eq.n.Y) <= 0.01f &&
              std::fabs(e[2] - eq.n.Z) <= 0.01f;
  for (const PointXYZ& c : corners) {
    const double off = static_cast<double>(e[0]) * c.X + static_cast<double>(e[1]) * c.Y +
                       static_cast<double>(e[2]) * c.Z + static_cast<double>(e[3]);
    same = same && std::fabs(off) <= 0.05 + 1e-6 * Reach({c.X, c.Y}, c.Z);
  }
  const double tol = same ? 1.0 + std::fabs(static_cast<double>(e[3] - eq.d)) : 0.0;
  out.push_back({"a_X", eq.n.X, same ? 1.0 : 0.0});
  out.push_back({"a_Y", eq.n.Y, same ? 1.0 : 0.0});
  out.push_back({"a_Z", eq.n.Z, same ? 1.0 : 0.0});
  out.push_back({"d", eq.d, tol});
  return db::Ok();
}

// A value that is no finite number is stored as 0: nothing else may reach
// the table.
float Held(float v) { return std::isfinite(v) ? v : 0.0f; }

db::Result<std::vector<DerivedField>> SiteFields(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, "Plot", "Pt", dms, 3));
  HGN_TRY_ASSIGN(const std::vector<float> z, StoredHeights(db, "Plot", dms, 3));
  std::vector<DerivedField> out;
  HGN_TRY(AddPlane(db, "Plot", dms, out,
                   transform_detail::TrianglePlane(TriPts{p[0], p[1], p[2]}, TriVals{z[0], z[1], z[2]}),
                   {{p[0].X, p[0].Y, z[0]}, {p[1].X, p[1].Y, z[1]}, {p[2].X, p[2].Y, z[2]}}));
  return out;
}

db::Result<std::vector<DerivedField>> RoadFields(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, "Road", "Pt", dms, 2));
  HGN_TRY_ASSIGN(const std::vector<float> ref, RowSingles(db, "Road", dms, {"RRef_X", "RRef_Y"}));
  const auto site = static_cast<int64_t>(ref[0]);
  const auto side = static_cast<int16_t>(ref[1]);
  float d1 = 0.0f, d2 = 0.0f;
  double reach = std::max(Reach(p[0]), Reach(p[1]));
  HGN_TRY_ASSIGN(const db::Value there,
                 db.Scalar("SELECT count(*) FROM \"Plot\" WHERE rowid = ?1", {static_cast<long long>(site)}));
  // A side of a site piece that the table does not hold gives no distance.
  if (side >= 1 && side <= 3 && site >= 0 && site <= INT16_MAX && there.asInt() > 0) {
    HGN_TRY_ASSIGN(const std::vector<PointXY> s, StoredPoints(db, "Plot", "Pt", static_cast<int16_t>(site), 3));
    const Segment edge{s[static_cast<size_t>(side - 1)], s[static_cast<size_t>(side % 3)]};
    d1 = PtLineDist(edge, p[0]);
    d2 = PtLineDist(edge, p[1]);
    reach = std::max({reach, Reach(edge[0]), Reach(edge[1])});
  }
  const double tol = Rounding(reach);
  return std::vector<DerivedField>{{"RDist_X", Held(d1), tol}, {"RDist_Y", Held(d2), tol}};
}

db::Result<std::vector<DerivedField>> PlaneFields(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, "Plane", "Pt", dms, 4));
  HGN_TRY_ASSIGN(const std::vector<float> z, StoredHeights(db, "Plane", dms, 4));
  FacePts pts{};
  FaceZs zs{};
  std::vector<PointXYZ> corners;
  double reach = 0.0;
  for (size_t i = 0; i < 4; ++i) {
    pts[i] = p[i];
    zs[i] = z[i];
    corners.push_back({p[i].X, p[i].Y, z[i]});
    reach = std::max(reach, Reach(p[i], z[i]));
  }
  FaceCentroidSet(pts, zs);
  const double tol = Rounding(reach);
  std::vector<DerivedField> out{
      {"Pt(5)_X", Held(pts[4].X), tol}, {"Pt(5)_Y", Held(pts[4].Y), tol}, {"Zp(5)", Held(zs[4]), tol}};
  HGN_TRY(AddPlane(db, "Plane", dms, out, transform_detail::FacePlaneEq(pts, zs), corners));
  FrameRect extent;
  PlaneFaceExtentGet(pts, zs, extent);
  AddFrame(out, "PRect_", extent, reach);
  return out;
}

// A group without a shown member keeps the frame it stored: it has none of
// its own to give.
db::Result<std::vector<DerivedField>> PathFields(db::Database& db, int16_t dms) {
  FrameRect f;
  int16_t count = 0;
  HGN_TRY(PathRectSeed(db, dms, f, count));
  std::vector<DerivedField> out;
  if (count > 0) AddFrame(out, "PRect_", f, std::max(Reach({f.Left, f.Top}), Reach({f.Right, f.Bottom})));
  return out;
}

db::Result<std::vector<DerivedField>> SolidFields(db::Database& db, int16_t dms) {
  FrameRect f;
  std::array<float, 2> z{};
  int16_t count = 0;
  HGN_TRY(SolidRectSeed(db, dms, f, z, count));
  std::vector<DerivedField> out;
  if (count == 0) return out;
  const double reach = std::max(Reach({f.Left, f.Top}, z[0]), Reach({f.Right, f.Bottom}, z[1]));
  AddFrame(out, "SRect_", f, reach);
  out.push_back({"SRz(1)", z[0], Rounding(reach)});
  out.push_back({"SRz(2)", z[1], Rounding(reach)});
  return out;
}

// The Grp of row `dms` of a table (its owner; 0 or less for none).
db::Result<int64_t> OwnerOf(db::Database& db, std::string_view table, int16_t dms) {
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Grp\" FROM " + db::Quoted(table) + " WHERE rowid = ?1"));
  HGN_TRY(q.Bind(1, static_cast<long long>(dms)));
  HGN_TRY_ASSIGN(const bool row, q.Step());
  return row ? q.Column(0).asInt() : int64_t{0};
}

// The owners of an object at every depth, innermost first; a chain that
// comes back on itself ends there.
db::Status AddOwners(db::Database& db, const char* table, int64_t grp, std::set<int16_t>& owners) {
  while (grp > 0 && grp <= INT16_MAX && owners.insert(static_cast<int16_t>(grp)).second) {
    HGN_TRY_ASSIGN(grp, OwnerOf(db, table, static_cast<int16_t>(grp)));
  }
  return db::Ok();
}

// The shown roads attached to site piece `site`.
db::Status AddRoadsOf(db::Database& db, int16_t site, std::set<int16_t>& roads) {
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT rowid FROM \"Road\" WHERE rowid > 0 AND \"Disp\" <> 0 AND "
                                         "CAST(\"RRef_X\" AS INTEGER) = ?1"));
  HGN_TRY(q.Bind(1, static_cast<long long>(site)));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    roads.insert(static_cast<int16_t>(q.Column(0).asInt()));
  }
  return db::Ok();
}

}  // namespace

db::Result<std::vector<DerivedField>> DerivedFieldsOf(db::Database& db, int16_t kind, int16_t dms) {
  switch (kind) {
    case kKindPath: return PathFields(db, dms);
    case kKindPlot: return SiteFields(db, dms);
    case kKindRoad: return RoadFields(db, dms);
    case kKindPlane: return PlaneFields(db, dms);
    case kKindSolid: return SolidFields(db, dms);
    default: return std::vector<DerivedField>{};
  }
}

bool DerivedValueHolds(double stored, const DerivedField& computed) {
  return std::isfinite(stored) && std::fabs(stored - static_cast<double>(computed.Value)) <= computed.Tolerance;
}

db::Status DerivedFieldsStore(db::Database& db, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<DerivedField> fields, DerivedFieldsOf(db, kind, dms));
  if (fields.empty()) return db::Ok();
  std::vector<std::string> names;
  for (const DerivedField& f : fields) names.push_back(f.Column);
  const std::string table(KindTableName(kind));
  HGN_TRY_ASSIGN(const std::vector<float> stored, RowSingles(db, table, dms, names));
  transform_detail::Columns changed;
  for (size_t i = 0; i < fields.size(); ++i)
    if (!DerivedValueHolds(stored[i], fields[i])) changed.emplace_back(fields[i].Column, fields[i].Value);
  return transform_detail::UpdateColumns(db, table, dms, changed);
}

db::Status DerivedFieldsAfterEdit(db::Database& db, const std::vector<std::pair<int16_t, int16_t>>& objects) {
  std::set<int16_t> sites, roads, planes, paths, solids;
  for (const auto& [kind, dms] : objects) {
    if (dms < 1) continue;
    switch (kind) {
      case kKindLine:
      case kKindArc: {
        HGN_TRY_ASSIGN(const int64_t grp, OwnerOf(db, KindTableName(kind), dms));
        HGN_TRY(AddOwners(db, "Path", grp, paths));
        break;
      }
      case kKindPath: HGN_TRY(AddOwners(db, "Path", dms, paths)); break;
      case kKindPlot:
        sites.insert(dms);
        HGN_TRY(AddRoadsOf(db, dms, roads));
        break;
      case kKindRoad: roads.insert(dms); break;
      case kKindPlane: {
        planes.insert(dms);
        HGN_TRY_ASSIGN(const int64_t grp, OwnerOf(db, "Plane", dms));
        HGN_TRY(AddOwners(db, "Solid", grp, solids));
        break;
      }
      case kKindSolid: HGN_TRY(AddOwners(db, "Solid", dms, solids)); break;
      default: break;
    }
  }
  for (const int16_t s : sites) HGN_TRY(DerivedFieldsStore(db, kKindPlot, s));
  for (const int16_t r : roads) HGN_TRY(DerivedFieldsStore(db, kKindRoad, r));
  for (const int16_t p : planes) HGN_TRY(DerivedFieldsStore(db, kKindPlane, p));
  for (const int16_t p : paths) HGN_TRY(DerivedFieldsStore(db, kKindPath, p));
  for (const int16_t s : solids) HGN_TRY(DerivedFieldsStore(db, kKindSolid, s));
  return db::Ok();
}

}  // namespace hgn
