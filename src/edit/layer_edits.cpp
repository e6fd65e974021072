#include "edit/layer_edits.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "edit/edit_support.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/numbers.h"
#include "model/kind_rows.h"
#include "model/part_tables.h"
#include "platform/db/try.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "regulation/line_tables.h"
#include "regulation/result_tables.h"

namespace hgn {
namespace {




using edit_detail::RowSingles;
using ColumnPairs = std::vector<std::pair<std::string, std::string>>;

ColumnPairs PointColumns(std::string_view base, int first, int last) {
  ColumnPairs p;
  for (int i = first; i <= last; ++i)
    p.emplace_back(db::Name(base, "(", i, ")_X"), db::Name(base, "(", i, ")_Y"));
  return p;
}

// Subtracts dx from the first and dy from the second column of every pair,
// on row `id` of the table or, with id < 0, on every row. Each new value is a
// Single.
db::Status ShiftColumns(db::Database& db, std::string_view table, int64_t id, const ColumnPairs& pairs, float dx,
                        float dy) {
  if (pairs.empty() || !db.TableExists(table)) return db::Ok();
  std::string select = "SELECT rowid", update = "UPDATE " + db::Quoted(table) + " SET ";
  int n = 0;
  for (const auto& [x, y] : pairs) {
    select += ", " + db::Quoted(x) + ", " + db::Quoted(y);
    update += (n ? ", " : "") + db::Quoted(x) + " = ?" + std::to_string(n + 1) + ", " + db::Quoted(y) + " = ?" +
              std::to_string(n + 2);
    n += 2;
  }
  select += " FROM " + db::Quoted(table) + (id >= 0 ? " WHERE rowid = ?1" : "");
  update += " WHERE rowid = ?" + std::to_string(n + 1);
  std::vector<std::vector<db::Value>> rows;
  {
    HGN_TRY_ASSIGN(db::Query q, db.Prepare(select));
    if (id >= 0) HGN_TRY(q.BindAll({static_cast<long long>(id)}));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      std::vector<db::Value> v;
      for (int c = 0; c < n; ++c) {
        const double d = c % 2 == 0 ? dx : dy;
        v.emplace_back(Sng(Sng(q.Column(c + 1).asNumber()) - d));
      }
      v.emplace_back(q.Column(0).asInt());
      rows.push_back(std::move(v));
    }
  }
  for (const std::vector<db::Value>& v : rows) HGN_TRY(db.Exec(update, v));
  return db::Ok();
}

// The X and Y columns of the pairs, then the further columns.
std::vector<std::string> Names(const ColumnPairs& pairs, std::initializer_list<std::string> more = {}) {
  std::vector<std::string> v;
  for (const auto& [x, y] : pairs) {
    v.push_back(x);
    v.push_back(y);
  }
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

// Corners 1 to 4 and their heights of a Plane row.
db::Status ReadFace(db::Database& db, int16_t plane, FacePts& pts, FaceZs& zs) {
  HGN_TRY_ASSIGN(const std::vector<float> v,
                 RowSingles(db, "Plane", plane, Names(PointColumns("Pt", 1, 4), {"Zp(1)", "Zp(2)", "Zp(3)", "Zp(4)"})));
  for (size_t i = 0; i < 4; ++i) {
    pts[i] = {v[2 * i], v[2 * i + 1]};
    zs[i] = v[8 + i];
  }
  return db::Ok();
}

db::Status WritePlotPlane(db::Database& db, std::string_view table, int64_t id, const PointXYZ& n, float d) {
  return db.Exec("UPDATE " + db::Quoted(table) + " SET \"a_X\" = ?1, \"a_Y\" = ?2, \"a_Z\" = ?3, \"d\" = ?4 WHERE rowid = ?5",
                 {n.X, n.Y, n.Z, d, static_cast<long long>(id)});
}

// Whether a face's corners lie on one line, or at one point, within 0.05 mm
// (the line through the two corners farthest apart): they give no plane then,
// or one whose normal the rounding of the corners points anywhere.
bool OnOneLine(std::span<const PointXYZ> c) {
  auto sub = [](const PointXYZ& p, const PointXYZ& q) {
    return std::array<double, 3>{static_cast<double>(p.X) - q.X, static_cast<double>(p.Y) - q.Y,
                                 static_cast<double>(p.Z) - q.Z};
  };
  auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  size_t i0 = 0, j0 = 0;
  double far = 0.0;
  for (size_t i = 0; i < c.size(); ++i)
    for (size_t j = i + 1; j < c.size(); ++j) {
      const auto u = sub(c[j], c[i]);
      if (dot(u, u) > far) {
        far = dot(u, u);
        i0 = i;
        j0 = j;
      }
    }
  constexpr double kTol = 0.05;
  if (far <= kTol * kTol) return true;
  const auto u = sub(c[j0], c[i0]);
  for (const PointXYZ& p : c) {
    const auto v = sub(p, c[i0]);
    const std::array<double, 3> x{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    if (dot(x, x) > kTol * kTol * far) return false;  // |u x v| / |u| is p's distance from the line
  }
  return true;
}

// The plane equation of a face moved by (-dx, -dy), given the one worked out
// again from its moved corners (n, d; found false when they gave none), a
// moved point of the face and its moved corners. A move turns no face: the
// stored normal stays and d takes the shift (a point p becomes p - (dx, dy),
// so n.p' + d' = 0 with d' = d + n.X dx + n.Y dy). The equation worked out
// from the moved corners is the same plane, but its normal turns with the
// rounding of the corners and d, the normal times a position many metres
// from the origin, moves by several hundredths of a millimetre: the origin
// moved and moved back (its undo) would not give the face its equation back.
// So the stored equation, shifted, is written when it is that plane (normals
// within 0.01, the point on it within 0.05 mm and a Single's rounding), and
// when the corners give no plane (on one line or at one point: a flip or a
// typed corner stores such a face level through its first corner, a paste
// all 0s; worked out again it would turn to 0s or to a normal made by
// rounding). Otherwise (never worked out, or damaged) it gives way to the
// equation of the corners.
db::Status WriteMovedPlane(db::Database& db, std::string_view table, int16_t dms, float dx, float dy, bool found,
                           const PointXYZ& n, float d, const PointXYZ& on, std::span<const PointXYZ> corners) {
  HGN_TRY_ASSIGN(const std::vector<float> e, RowSingles(db, table, dms, {"a_X", "a_Y", "a_Z", "d"}));
  const double shifted = static_cast<double>(e[3]) + static_cast<double>(e[0]) * dx + static_cast<double>(e[1]) * dy;
  const double off = static_cast<double>(e[0]) * on.X + static_cast<double>(e[1]) * on.Y +
                     static_cast<double>(e[2]) * on.Z + shifted;
  const double reach = std::fabs(static_cast<double>(on.X)) + std::fabs(static_cast<double>(on.Y)) +
                       std::fabs(static_cast<double>(on.Z));
  const bool finite = std::isfinite(e[0]) && std::isfinite(e[1]) && std::isfinite(e[2]) && std::isfinite(Sng(shifted));
  const bool same = std::fabs(e[0] - n.X) <= 0.01f && std::fabs(e[1] - n.Y) <= 0.01f &&
                    std::fabs(e[2] - n.Z) <= 0.01f && std::fabs(off) <= 0.05 + 1e-6 * reach;
  if (!finite || (!same && found && !OnOneLine(corners))) return WritePlotPlane(db, table, dms, n, d);
  return db.Exec("UPDATE " + db::Quoted(table) + " SET \"d\" = ?1 WHERE rowid = ?2", {Sng(shifted), dms});
}

db::Status MoveObject(db::Database& db, int16_t kind, int16_t dms, float dx, float dy) {
  switch (kind) {
    case kKindLine: {
      HGN_TRY(ShiftColumns(db, "Line", dms, PointColumns("Pt", 1, 2), dx, dy));
      HGN_TRY_ASSIGN(const db::Value t, db.Scalar("SELECT \"TFlag\" FROM \"Line\" WHERE rowid = ?1", {dms}));
      if (t.asNumber() != 0.0) HGN_TRY(ShiftColumns(db, "Line", dms, PointColumns("Wt", 1, 4), dx, dy));
      return db::Ok();
    }
    case kKindArc: {
      ColumnPairs pts = PointColumns("At", 1, 2);
      for (auto& p : PointColumns("Pt", 1, 2)) pts.push_back(p);
      HGN_TRY(ShiftColumns(db, "Arc", dms, pts, dx, dy));
      HGN_TRY_ASSIGN(const db::Value t, db.Scalar("SELECT \"TFlag\" FROM \"Arc\" WHERE rowid = ?1", {dms}));
      HGN_TRY_ASSIGN(const db::Value form, db.Scalar("SELECT \"AForm\" FROM \"Arc\" WHERE rowid = ?1", {dms}));
      // Text along the curve keeps its angles, height and gap in Wt(3), Wt(4);
      // a straight text box has four corner points.
      const int f = static_cast<int>(form.asNumber());
      if (t.asNumber() != 0.0) HGN_TRY(ShiftColumns(db, "Arc", dms, PointColumns("Wt", 1, f == 2 || f == 3 ? 4 : 2), dx, dy));
      return db::Ok();
    }
    case kKindPath:
      return ShiftColumns(db, "Path", dms, {{"PRect_Left", "PRect_Top"}, {"PRect_Right", "PRect_Bottom"}}, dx, dy);
    case kKindSolid:
      return ShiftColumns(db, "Solid", dms, {{"SRect_Left", "SRect_Top"}, {"SRect_Right", "SRect_Bottom"}}, dx, dy);
    case kKindRoad: return ShiftColumns(db, "Road", dms, PointColumns("Pt", 1, 2), dx, dy);
    case kKindMarker: return ShiftColumns(db, "Marker", dms, PointColumns("Pt", 1, 1), dx, dy);
    case kKindPlot: {
      HGN_TRY(ShiftColumns(db, "Plot", dms, PointColumns("Pt", 1, 3), dx, dy));
      HGN_TRY_ASSIGN(const std::vector<float> v,
                     RowSingles(db, "Plot", dms, Names(PointColumns("Pt", 1, 3), {"Zp(1)", "Zp(2)", "Zp(3)"})));
      const TriPts pts{PointXY{v[0], v[1]}, PointXY{v[2], v[3]}, PointXY{v[4], v[5]}};
      const TriVals zs{v[6], v[7], v[8]};
      PointXYZ n;
      float d = 0.0f;
      const bool found = FacePlane2(pts, zs, n, d);
      PointXY c;
      float cz = 0.0f;
      TriCentroidVal(pts, zs, c, cz);
      const std::array<PointXYZ, 3> corners{PointXYZ{v[0], v[1], v[6]}, PointXYZ{v[2], v[3], v[7]},
                                            PointXYZ{v[4], v[5], v[8]}};
      return WriteMovedPlane(db, "Plot", dms, dx, dy, found, n, d, PointXYZ{c.X, c.Y, cz}, corners);
    }
    case kKindPlane: {
      HGN_TRY(ShiftColumns(db, "Plane", dms, PointColumns("Pt", 1, 4), dx, dy));
      FacePts pts{};
      FaceZs zs{};
      HGN_TRY(ReadFace(db, dms, pts, zs));
      FaceCentroidSet(pts, zs);
      PointXYZ n;
      float d = 0.0f;
      const bool found = FacePlane(pts, zs, n, d);
      HGN_TRY(db.Exec("UPDATE \"Plane\" SET \"Pt(5)_X\" = ?1, \"Pt(5)_Y\" = ?2, \"Zp(5)\" = ?3 WHERE rowid = ?4",
                      {pts[4].X, pts[4].Y, zs[4], dms}));
      std::array<PointXYZ, 4> corners{};
      for (size_t i = 0; i < 4; ++i) corners[i] = PointXYZ{pts[i].X, pts[i].Y, zs[i]};
      return WriteMovedPlane(db, "Plane", dms, dx, dy, found, n, d, PointXYZ{pts[4].X, pts[4].Y, zs[4]}, corners);
    }
    default: return db::Ok();  // compasses, tables and pictures stand on the paper
  }
}

db::Status SideCorners(db::Database& db, int16_t site, int16_t a, int16_t b, std::array<PointXY, 2>& ends,
                       std::array<float, 2>& heights) {
  HGN_TRY_ASSIGN(const std::vector<float> v,
                 RowSingles(db, "Plot", site, Names(PointColumns("Pt", 1, 3), {"Zp(1)", "Zp(2)", "Zp(3)"})));
  const std::array<int16_t, 2> c{a, b};
  for (size_t j = 0; j < 2; ++j) {
    const size_t i = static_cast<size_t>(c[j] - 1);
    ends[j] = {v[2 * i], v[2 * i + 1]};
    heights[j] = v[6 + i];
  }
  return db::Ok();
}

}  // namespace

void MergeRectSet(FrameRect& destination, const FrameRect& source, const LayerRowWriter& show) {
  destination = source;
  if (!show) return;
  show(10, FmtNum(destination.Left));
  show(12, FmtNum(destination.Top));
  show(11, FmtNum(destination.Right));
  show(9, FmtNum(destination.Bottom));
}

bool OriginCenterCheck(const PointXY& point, const LayerRowWriter& show) {
  const ConvState& c = Conv();
  const bool centre = point.X == Sng(c.PaperW / 2.0) && point.Y == Sng(c.PaperH / 2.0);
  if (show) show(13, centre ? QStringLiteral("True") : QStringLiteral("False"));
  return centre;
}

db::Status LayerOriginMove(db::Database& db, int16_t layer, PointXY newOrigin, bool checkCentre, bool* centre,
                           const LayerRowWriter& show) {
  HGN_TRY(CheckLayer(layer));
  PointXY offset = newOrigin;
  PaperToReal(offset);
  const float dx = offset.X, dy = offset.Y;
  const bool atCentre = OriginCenterCheck(newOrigin);

  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  std::vector<std::pair<int16_t, int16_t>> objects;
  {
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Obj\", \"Dms\", \"Dsp\" FROM " + db::Quoted(LBTable(layer)) +
                                           " ORDER BY rowid LIMIT -1 OFFSET 1"));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      if (q.Column(2).asNumber() == 0.0) continue;  // hidden, or Null
      objects.emplace_back(static_cast<int16_t>(q.Column(0).asNumber()),
                           static_cast<int16_t>(q.Column(1).asNumber()));
    }
  }
  for (const auto& [kind, dms] : objects) HGN_TRY(MoveObject(db, kind, dms, dx, dy));

  HGN_TRY(LayerPartsMove(db, layer, offset));
  HGN_TRY(MLMove(db, layer, offset));
  for (std::string_view family : {"MSL", "MTL"}) HGN_TRY(ShadeLineMove(db, layer, family, dx, dy));
  for (int k = 1; db.TableExists(GroundGroupTable(layer, k)); ++k)
    HGN_TRY(ShiftColumns(db, GroundGroupTable(layer, k), -1, {{"X", "Y"}}, dx, dy));

  HGN_TRY_ASSIGN(db::Recordset layers, OpenLayerRow(db, layer));
  if (checkCentre) {
    HGN_TRY(layers.Write({{"OriginLeft", newOrigin.X}, {"OriginTop", newOrigin.Y}, {"OriginCenter", atCentre}}));
  } else {
    HGN_TRY(layers.Write({{"OriginLeft", newOrigin.X}, {"OriginTop", newOrigin.Y}}));
  }
  HGN_TRY(sp.Commit());
  Conv().OriginLeft = newOrigin.X;
  Conv().OriginTop = newOrigin.Y;
  if (centre && checkCentre) *centre = atCentre;
  if (show) {
    show(14, FmtNum(newOrigin.X));
    show(15, FmtNum(newOrigin.Y));
    if (checkCentre) (void)OriginCenterCheck(newOrigin, show);
  }
  return db::Ok();
}

db::Status SiteOuterSideSet(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  std::vector<int16_t> rows;
  {
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"id\" FROM \"Plot\" WHERE \"id\" > 0 AND \"Disp\" <> 0 AND "
                                           "\"LayerNo\" = ?1 ORDER BY \"id\""));
    HGN_TRY(q.BindAll({layer}));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      rows.push_back(static_cast<int16_t>(q.Column(0).asNumber()));
    }
  }
  for (int16_t p : rows) {
    HGN_TRY_ASSIGN(const int16_t side, PlotFirstOuterSide(db, layer, p));
    HGN_TRY(db.Exec("UPDATE \"Plot\" SET \"Zp(4)\" = ?1 WHERE \"id\" = ?2", {static_cast<float>(side), p}));
  }
  return sp.Commit();
}

db::Status MarkerRstSet(db::Database& db, int16_t layer, bool linesShown) {
  HGN_TRY(CheckLayer(layer));
  if (!db.TableExists("Marker")) return db::Ok();
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  std::vector<std::pair<int16_t, PointXY>> markers;
  {
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Dms\", \"Pt(1)_X\", \"Pt(1)_Y\" FROM \"FcsObj\" WHERE "
                                           "\"Obj\" = 9 ORDER BY rowid"));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      markers.emplace_back(static_cast<int16_t>(q.Column(0).asNumber()),
                           PointXY{Sng(q.Column(1).asNumber()), Sng(q.Column(2).asNumber())});
    }
  }
  for (auto [dms, pt] : markers) {
    int16_t line = 0, segment = 0;
    HGN_TRY_ASSIGN(const bool on, MLPick(db, layer, linesShown, pt, line, segment));
    const int16_t rst = on ? line : int16_t{0};
    HGN_TRY_ASSIGN(const db::Value stored, db.Scalar("SELECT \"Rst\" FROM \"Marker\" WHERE \"id\" = ?1", {dms}));
    if (stored.isNull() || static_cast<int16_t>(stored.asNumber()) != rst)
      HGN_TRY(db.Exec("UPDATE \"Marker\" SET \"Rst\" = ?1 WHERE \"id\" = ?2", {rst, dms}));
  }
  return sp.Commit();
}

db::Status SiteSideGet(db::Database& db, int16_t site, int16_t c, std::array<PointXY, 2>& ends,
                       std::array<float, 2>& heights) {
  if (c < 1 || c > 3) return db::Status::Error(QStringLiteral("site side %1 out of 1..3").arg(c));
  return SideCorners(db, site, c, static_cast<int16_t>(c % 3 + 1), ends, heights);
}

db::Status SiteSideGetRev(db::Database& db, int16_t site, int16_t c, std::array<PointXY, 2>& ends,
                          std::array<float, 2>& heights) {
  if (c < 1 || c > 3) return db::Status::Error(QStringLiteral("site side %1 out of 1..3").arg(c));
  return SideCorners(db, site, static_cast<int16_t>(c % 3 + 1), c, ends, heights);
}

db::Status PlanePointsGet(db::Database& db, int16_t plane, int16_t& edge, std::array<PointXY, 4>& corners,
                          std::array<float, 4>& heights) {
  if (edge < 1 || edge > 4) return db::Status::Error(QStringLiteral("plane edge %1 out of 1..4").arg(edge));
  FacePts pts{};
  FaceZs zs{};
  HGN_TRY(ReadFace(db, plane, pts, zs));
  auto straight = [&](int16_t k) { return std::fabs(static_cast<double>(FaceCornerAngle(pts, zs, k)) - 180) < 0.1; };
  int16_t s = edge;
  if (straight(s)) s = s == 1 ? int16_t{4} : static_cast<int16_t>(s - 1);
  edge = s;
  int16_t e = s == 4 ? int16_t{1} : static_cast<int16_t>(s + 1);
  if (FaceEdgeLen(pts, zs, s) == 0.0f || straight(e)) e = e == 4 ? int16_t{1} : static_cast<int16_t>(e + 1);
  corners[0] = pts[static_cast<size_t>(s - 1)];
  RealToZmn(corners[0]);
  heights[0] = zs[static_cast<size_t>(s - 1)];
  corners[3] = pts[static_cast<size_t>(e - 1)];
  RealToZmn(corners[3]);
  heights[3] = zs[static_cast<size_t>(e - 1)];
  return db::Ok();
}

}  // namespace hgn
