#include "edit/derived_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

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
db::Status AddPlane(std::vector<DerivedField>& out, const std::vector<float>& e,
                    const transform_detail::PlaneEq& eq, const std::vector<PointXYZ>& corners) {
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

// The reads of one refresh: each statement is kept for the next row of its
// table, so that an edit of many objects reads each row with one step.
class Reads {
 public:
  explicit Reads(db::Database& db) : db_(db) {}
  [[nodiscard]] db::Database& Db() { return db_; }
  // Row `dms` of `table`: `columns` (a list that lives as long as the
  // program), each as a Single; none when the table holds no such row.
  db::Result<std::vector<float>> Row(std::string_view table, const std::vector<std::string>& columns, int16_t dms) {
    const auto key = std::make_pair(std::string(table), &columns);
    auto it = kept_.find(key);
    if (it == kept_.end()) {
      std::string sql = "SELECT ";
      for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + db::Quoted(columns[i]);
      sql += " FROM " + db::Quoted(table) + " WHERE rowid = ?1";
      HGN_TRY_ASSIGN(db::Query q, db_.Prepare(sql));
      it = kept_.emplace(key, std::move(q)).first;
    }
    db::Query& q = it->second;
    HGN_TRY(q.BindAll({static_cast<long long>(dms)}));
    HGN_TRY_ASSIGN(const bool row, q.Step());
    std::vector<float> v;
    if (row)
      for (size_t i = 0; i < columns.size(); ++i) v.push_back(Sng(q.ColumnAsNumber(static_cast<int>(i))));
    q.Reset();
    return v;
  }
  // The same for a row that must be there.
  db::Result<std::vector<float>> HeldRow(std::string_view table, const std::vector<std::string>& columns,
                                         int16_t dms) {
    HGN_TRY_ASSIGN(std::vector<float> v, Row(table, columns, dms));
    if (v.empty())
      return db::Status::Error(
          QStringLiteral("%1: no row %2").arg(QString::fromUtf8(table.data(), static_cast<int>(table.size()))).arg(dms));
    return v;
  }

 private:
  db::Database& db_;
  std::map<std::pair<std::string, const std::vector<std::string>*>, db::Query> kept_;
};

std::vector<std::string> Columns(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
std::vector<std::string> Heights(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back(db::Name("Zp(", i, ")"));
  return out;
}
std::vector<std::string> FrameNames(const char* prefix) {
  return {db::Name(prefix, "Left"), db::Name(prefix, "Top"), db::Name(prefix, "Right"), db::Name(prefix, "Bottom")};
}
const std::vector<std::string> kPlaneEq{"a_X", "a_Y", "a_Z", "d"};

// The stored values of fields worked out, from the row's values at the
// positions of their columns.
void Stored(std::vector<DerivedField>& fields, const std::vector<std::string>& columns, const std::vector<float>& v) {
  for (DerivedField& f : fields)
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i] == f.Column) f.Stored = v[i];
}

// Site piece: corners 1 to 3 (0..5), heights (6..8), plane (9..12).
const std::vector<std::string> kSiteColumns = Columns({edit_detail::PointColumns("Pt", 1, 3), Heights(3), kPlaneEq});

db::Result<std::vector<DerivedField>> SiteFields(Reads& reads, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<float> v, reads.HeldRow("Plot", kSiteColumns, dms));
  const PointXY p[3]{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}};
  const float z[3]{v[6], v[7], v[8]};
  std::vector<DerivedField> out;
  HGN_TRY(AddPlane(out, {v[9], v[10], v[11], v[12]},
                   transform_detail::TrianglePlane(TriPts{p[0], p[1], p[2]}, TriVals{z[0], z[1], z[2]}),
                   {{p[0].X, p[0].Y, z[0]}, {p[1].X, p[1].Y, z[1]}, {p[2].X, p[2].Y, z[2]}}));
  Stored(out, kSiteColumns, v);
  return out;
}

// Road: far side (0..3), site reference (4, 5), stored distances (6, 7).
const std::vector<std::string> kRoadColumns =
    Columns({edit_detail::PointColumns("Pt", 1, 2), {"RRef_X", "RRef_Y", "RDist_X", "RDist_Y"}});
const std::vector<std::string> kSiteCorners = edit_detail::PointColumns("Pt", 1, 3);

db::Result<std::vector<DerivedField>> RoadFields(Reads& reads, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<float> v, reads.HeldRow("Road", kRoadColumns, dms));
  const PointXY p[2]{{v[0], v[1]}, {v[2], v[3]}};
  const auto site = static_cast<int64_t>(v[4]);
  const auto side = static_cast<int16_t>(v[5]);
  float d1 = 0.0f, d2 = 0.0f;
  double reach = std::max(Reach(p[0]), Reach(p[1]));
  // A side of a site piece that the table does not hold gives no distance.
  if (side >= 1 && side <= 3 && site >= 0 && site <= INT16_MAX) {
    HGN_TRY_ASSIGN(const std::vector<float> c, reads.Row("Plot", kSiteCorners, static_cast<int16_t>(site)));
    if (!c.empty()) {
      const auto k = static_cast<size_t>(side - 1), n = static_cast<size_t>(side % 3);
      const Segment edge{PointXY{c[2 * k], c[2 * k + 1]}, PointXY{c[2 * n], c[2 * n + 1]}};
      d1 = PtLineDist(edge, p[0]);
      d2 = PtLineDist(edge, p[1]);
      reach = std::max({reach, Reach(edge[0]), Reach(edge[1])});
    }
  }
  const double tol = Rounding(reach);
  std::vector<DerivedField> out{{"RDist_X", Held(d1), tol}, {"RDist_Y", Held(d2), tol}};
  Stored(out, kRoadColumns, v);
  return out;
}

// Plane: corners 1 to 5 (0..9), heights 1 to 5 (10..14), plane (15..18),
// extent (19..22).
const std::vector<std::string> kPlaneColumns =
    Columns({edit_detail::PointColumns("Pt", 1, 5), Heights(5), kPlaneEq, FrameNames("PRect_")});

db::Result<std::vector<DerivedField>> PlaneFields(Reads& reads, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<float> v, reads.HeldRow("Plane", kPlaneColumns, dms));
  FacePts pts{};
  FaceZs zs{};
  std::vector<PointXYZ> corners;
  double reach = 0.0;
  for (size_t i = 0; i < 4; ++i) {
    pts[i] = {v[2 * i], v[2 * i + 1]};
    zs[i] = v[10 + i];
    corners.push_back({pts[i].X, pts[i].Y, zs[i]});
    reach = std::max(reach, Reach(pts[i], zs[i]));
  }
  FaceCentroidSet(pts, zs);
  const double tol = Rounding(reach);
  std::vector<DerivedField> out{
      {"Pt(5)_X", Held(pts[4].X), tol}, {"Pt(5)_Y", Held(pts[4].Y), tol}, {"Zp(5)", Held(zs[4]), tol}};
  HGN_TRY(AddPlane(out, {v[15], v[16], v[17], v[18]}, transform_detail::FacePlaneEq(pts, zs), corners));
  FrameRect extent;
  PlaneFaceExtentGet(pts, zs, extent);
  AddFrame(out, "PRect_", extent, reach);
  Stored(out, kPlaneColumns, v);
  return out;
}

const std::vector<std::string> kPathFrame = FrameNames("PRect_");
const std::vector<std::string> kSolidFrame = Columns({FrameNames("SRect_"), {"SRz(1)", "SRz(2)"}});

// A group without a shown member keeps the frame it stored: it has none of
// its own to give.
db::Result<std::vector<DerivedField>> PathFields(Reads& reads, int16_t dms) {
  FrameRect f;
  int16_t count = 0;
  HGN_TRY(PathRectSeed(reads.Db(), dms, f, count));
  std::vector<DerivedField> out;
  if (count == 0) return out;
  AddFrame(out, "PRect_", f, std::max(Reach({f.Left, f.Top}), Reach({f.Right, f.Bottom})));
  HGN_TRY_ASSIGN(const std::vector<float> v, reads.HeldRow("Path", kPathFrame, dms));
  Stored(out, kPathFrame, v);
  return out;
}

db::Result<std::vector<DerivedField>> SolidFields(Reads& reads, int16_t dms) {
  FrameRect f;
  std::array<float, 2> z{};
  int16_t count = 0;
  HGN_TRY(SolidRectSeed(reads.Db(), dms, f, z, count));
  std::vector<DerivedField> out;
  if (count == 0) return out;
  const double reach = std::max(Reach({f.Left, f.Top}, z[0]), Reach({f.Right, f.Bottom}, z[1]));
  AddFrame(out, "SRect_", f, reach);
  out.push_back({"SRz(1)", z[0], Rounding(reach)});
  out.push_back({"SRz(2)", z[1], Rounding(reach)});
  HGN_TRY_ASSIGN(const std::vector<float> v, reads.HeldRow("Solid", kSolidFrame, dms));
  Stored(out, kSolidFrame, v);
  return out;
}

db::Result<std::vector<DerivedField>> FieldsOf(Reads& reads, int16_t kind, int16_t dms) {
  switch (kind) {
    case kKindPath: return PathFields(reads, dms);
    case kKindPlot: return SiteFields(reads, dms);
    case kKindRoad: return RoadFields(reads, dms);
    case kKindPlane: return PlaneFields(reads, dms);
    case kKindSolid: return SolidFields(reads, dms);
    default: return std::vector<DerivedField>{};
  }
}

// Works out the fields of one row and stores those that differ.
db::Status FieldsStore(Reads& reads, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<DerivedField> fields, FieldsOf(reads, kind, dms));
  transform_detail::Columns changed;
  for (const DerivedField& f : fields)
    if (!DerivedValueHolds(f.Stored, f)) changed.emplace_back(f.Column, f.Value);
  if (changed.empty()) return db::Ok();
  return transform_detail::UpdateColumns(reads.Db(), std::string(KindTableName(kind)), dms, changed);
}

const std::vector<std::string> kGrp{"Grp"};

// The Grp of row `dms` of a table (its owner; 0 or less for none).
db::Result<int64_t> OwnerOf(Reads& reads, std::string_view table, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<float> v, reads.Row(table, kGrp, dms));
  return v.empty() ? int64_t{0} : static_cast<int64_t>(v[0]);
}

// The owners of an object at every depth, innermost first; a chain that
// comes back on itself ends there.
db::Status AddOwners(Reads& reads, const char* table, int64_t grp, std::set<int16_t>& owners) {
  while (grp > 0 && grp <= INT16_MAX && owners.insert(static_cast<int16_t>(grp)).second) {
    HGN_TRY_ASSIGN(grp, OwnerOf(reads, table, static_cast<int16_t>(grp)));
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
  Reads reads(db);
  return FieldsOf(reads, kind, dms);
}

bool DerivedValueHolds(double stored, const DerivedField& computed) {
  return std::isfinite(stored) && std::fabs(stored - static_cast<double>(computed.Value)) <= computed.Tolerance;
}

db::Status DerivedFieldsStore(db::Database& db, int16_t kind, int16_t dms) {
  Reads reads(db);
  return FieldsStore(reads, kind, dms);
}

db::Status DerivedFieldsAfterEdit(db::Database& db, const std::vector<std::pair<int16_t, int16_t>>& objects,
                                  const std::set<std::pair<int16_t, int16_t>>& framed) {
  Reads reads(db);
  std::set<int16_t> sites, roads, planes, paths, solids;
  for (const auto& [kind, dms] : objects) {
    if (dms < 1) continue;
    switch (kind) {
      case kKindLine:
      case kKindArc: {
        HGN_TRY_ASSIGN(const int64_t grp, OwnerOf(reads, KindTableName(kind), dms));
        HGN_TRY(AddOwners(reads, "Path", grp, paths));
        break;
      }
      case kKindPath: HGN_TRY(AddOwners(reads, "Path", dms, paths)); break;
      case kKindPlot:
        sites.insert(dms);
        HGN_TRY(AddRoadsOf(db, dms, roads));
        break;
      case kKindRoad: roads.insert(dms); break;
      case kKindPlane: {
        planes.insert(dms);
        HGN_TRY_ASSIGN(const int64_t grp, OwnerOf(reads, "Plane", dms));
        HGN_TRY(AddOwners(reads, "Solid", grp, solids));
        break;
      }
      case kKindSolid: HGN_TRY(AddOwners(reads, "Solid", dms, solids)); break;
      default: break;
    }
  }
  for (const int16_t s : sites) HGN_TRY(FieldsStore(reads, kKindPlot, s));
  for (const int16_t r : roads) HGN_TRY(FieldsStore(reads, kKindRoad, r));
  for (const int16_t p : planes) HGN_TRY(FieldsStore(reads, kKindPlane, p));
  for (const int16_t p : paths)
    if (framed.count({kKindPath, p}) == 0) HGN_TRY(FieldsStore(reads, kKindPath, p));
  for (const int16_t s : solids)
    if (framed.count({kKindSolid, s}) == 0) HGN_TRY(FieldsStore(reads, kKindSolid, s));
  return db::Ok();
}

}  // namespace hgn
