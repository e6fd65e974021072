#include "properties/data_refresh.h"

#include <cmath>

#include "edit/groups.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "properties/edit_geometry.h"

namespace hgn {

namespace {

using edit_geometry::KindRow;
using edit_geometry::ReadPt;

bool FiniteAll(std::initializer_list<float> v) {
  for (float x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

// A site piece's plane through its three corners; a piece whose corners
// are in line keeps the plane it had.
db::Status SitePlaneStore(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kKindPlot, dms));
  TriPts p{};
  TriVals z{};
  for (int k = 1; k <= 3; ++k) {
    HGN_TRY_ASSIGN(p[k - 1], ReadPt(rs, "Pt", k));
    HGN_TRY_ASSIGN(z[k - 1], rs.Single(db::Indexed("Zp", k)));
  }
  PointXYZ n{};
  float d = 0.0f;
  if (!FacePlane2(p, z, n, d) || !FiniteAll({n.X, n.Y, n.Z, d})) return db::Ok();
  return rs.Write({{"a_X", n.X}, {"a_Y", n.Y}, {"a_Z", n.Z}, {"d", d}});
}

// A road's distances from the site side it is attached to; 0 for a road
// attached to none.
db::Status RoadDistancesStore(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kKindRoad, dms));
  HGN_TRY_ASSIGN(const PointXY p1, ReadPt(rs, "Pt", 1));
  HGN_TRY_ASSIGN(const PointXY p2, ReadPt(rs, "Pt", 2));
  HGN_TRY_ASSIGN(const int32_t site, rs.Long("RRef_X"));
  HGN_TRY_ASSIGN(const int32_t side, rs.Long("RRef_Y"));
  float d1 = 0.0f, d2 = 0.0f;
  if (side > 0 && side <= 3) {
    HGN_TRY_ASSIGN(db::Recordset plot, KindRow(db, kKindPlot, static_cast<int16_t>(site)));
    HGN_TRY_ASSIGN(const PointXY s1, ReadPt(plot, "Pt", side));
    HGN_TRY_ASSIGN(const PointXY s2, ReadPt(plot, "Pt", side == 3 ? 1 : side + 1));
    const Segment line{s1, s2};
    d1 = PtLineDist(line, p1);
    d2 = PtLineDist(line, p2);
    if (!FiniteAll({d1, d2})) d1 = d2 = 0.0f;
  }
  return rs.Write({{"RDist_X", d1}, {"RDist_Y", d2}});
}

// A plane's centre corner and plane equation (its face extent is stored
// with the page's values); a face without a plane keeps its equation.
db::Status PlaneCentreStore(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kKindPlane, dms));
  FacePts p{};
  FaceZs z{};
  for (int k = 1; k <= 4; ++k) {
    HGN_TRY_ASSIGN(p[k - 1], ReadPt(rs, "Pt", k));
    HGN_TRY_ASSIGN(z[k - 1], rs.Single(db::Indexed("Zp", k)));
  }
  FaceCentroidSet(p, z);
  if (FiniteAll({p[4].X, p[4].Y, z[4]}))
    HGN_TRY(rs.Write({{"Pt(5)_X", p[4].X}, {"Pt(5)_Y", p[4].Y}, {"Zp(5)", z[4]}}));
  PointXYZ n{};
  float d = 0.0f;
  if (!FacePlane(p, z, n, d) || !FiniteAll({n.X, n.Y, n.Z, d})) return db::Ok();
  return rs.Write({{"a_X", n.X}, {"a_Y", n.Y}, {"a_Z", n.Z}, {"d", d}});
}

db::Status PathFrameStore(db::Database& db, int16_t dms) {
  FrameRect frame;
  HGN_TRY(PathRectGet(db, dms, frame));
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kKindPath, dms));
  return RectFieldRW(rs, "PRect_", frame, true);
}

}  // namespace

std::vector<int32_t> RefreshedRows(int16_t kind) {
  switch (kind) {
    case kKindCompas: return {2, 3, 8};
    case kKindLine: return {3, 8, 9, 17, 18, 19, 20, 21};
    case kKindArc: return {2, 3, 4, 7, 8, 13, 14, 17, 18, 23, 25, 26, 27, 28, 29, 30};
    case kKindPath: return {6, 7, 12, 14, 16, 17};
    case kKindPlot:
      // The attributes of sides 2 and 3 (a flip exchanges them), then the
      // geometry.
      return {9,  15, 34, 10, 16, 35, 12, 13, 17, 18, 19, 4,  30, 31, 32, 1,  2,
              3,  23, 24, 25, 36, 37, 38, 39, 40, 41, 42, 43, 44};
    case kKindRoad: return {8, 9, 5, 6, 7, 1, 12, 10, 14, 15, 16, 17, 18, 19, 13};
    case kKindPlane: {
      std::vector<int32_t> rows{7, 10};
      for (int32_t n = 1; n <= 4; ++n) rows.insert(rows.end(), {22 + n, 26 + n, 30 + n, n, 18 + n});
      rows.insert(rows.end(), {11, 12, 13, 17, 5, 16, 35});
      return rows;
    }
    case kKindSolid: return {6, 7, 8, 9, 12, 14, 15, 17, 18};
    case kKindMarker: return {9, 10};
    case kKindTable: return {9, 11, 10};
    case kKindPicture: return {7, 11, 8};
    default: return {};
  }
}

db::Status FgDataRefresh(ObjectPageContext& c, int16_t layer, const GridValueSink& valueSet) {
  const int16_t kind = Pick().Kind, dms = Pick().Dms;
  if (kind < kKindCompas || kind > kKindPicture || dms < 1) return db::Ok();
  switch (kind) {
    case kKindPath: HGN_TRY(PathFrameStore(c.work, dms)); break;
    case kKindPlot: HGN_TRY(SitePlaneStore(c.work, dms)); break;
    case kKindRoad: HGN_TRY(RoadDistancesStore(c.work, dms)); break;
    case kKindPlane: HGN_TRY(PlaneCentreStore(c.work, dms)); break;
    default: break;
  }
  HGN_TRY_ASSIGN(const std::vector<QString> values, ObjectPageValues(c, layer, kind, dms));
  for (const int32_t row : RefreshedRows(kind))
    if (row < static_cast<int32_t>(values.size())) valueSet(row, values[static_cast<size_t>(row)]);
  return db::Ok();
}

}  // namespace hgn
