/*
 * Writes checked column values into single rows, derives plane equations with a level fallback,
 * and keeps the stored frames of paths and solids in step with their members. Frame refreshes
 * compute a rectangle through the seed functions, store it through the checked row update, and
 * hand back what the row now holds. The owner refreshes run that for a group and then for its
 * outermost owner. Everything shared lives in the database, so a refresh has to come after the
 * member's own row is written.
 */
#include "edit/transform_support.h"

#include <cmath>
#include <limits>

#include <QString>

#include "edit/edit_support.h"
#include "edit/groups.h"
#include "model/layer_queries.h"
#include "platform/db/try.h"

namespace hgn::transform_detail {

db::Status UpdateColumns(db::Database& db, std::string_view table, int64_t id, const Columns& cols) {
  if (cols.empty()) return db::Ok();
  std::string sql = "UPDATE " + db::Quoted(table) + " SET ";
  std::vector<db::Value> values;
  // All values are tested before any SQL runs, so one bad value leaves the whole row untouched.
  // NaN and infinity fail isfinite; a finite double such as 1e39 fails the float limit.
  for (const auto& [name, v] : cols)
    if (v.kind() == db::Value::Kind::Real &&
        (!std::isfinite(v.asReal()) || std::fabs(v.asReal()) > std::numeric_limits<float>::max()))
      return BeyondSingles();
  // Placeholders are numbered from 1 in column order and the row id takes the next one: two
  // columns give ?1 and ?2, with rowid = ?3.
  for (size_t i = 0; i < cols.size(); ++i) {
    sql += (i ? ", " : "") + db::Quoted(cols[i].first) + " = ?" + std::to_string(i + 1);
    values.push_back(cols[i].second);
  }
  sql += " WHERE rowid = ?" + std::to_string(cols.size() + 1);
  values.emplace_back(static_cast<long long>(id));
  HGN_TRY(db.Exec(sql, values));
  // changes() reports on the latest completed write of this connection, so no other write may come
  // between it and the Exec above.
  HGN_TRY_ASSIGN(const db::Value changed, db.Scalar("SELECT changes()"));
  if (changed.asInt() != 1)
    return db::Status::Error(QStringLiteral("%1: no row %2").arg(QString::fromUtf8(table.data(), static_cast<int>(table.size()))).arg(id));
  return db::Ok();
}

db::Status BeyondSingles() { return db::Status::Error(QStringLiteral("a value beyond the range of a Single")); }

// Recognised by message text alone: wrapping or rewording the message on its way up would make
// this false.
bool IsBeyondSingles(const db::Status& s) { return !s.ok() && s.message() == BeyondSingles().message(); }

namespace {

bool Usable(const PointXYZ& n, float d) {
  return std::isfinite(n.X) && std::isfinite(n.Y) && std::isfinite(n.Z) && std::isfinite(d) &&
         (n.X != 0.0f || n.Y != 0.0f || n.Z != 0.0f);
}

// Height 2.5 gives z - 2.5 = 0, so d = -2.5; a height that is not finite falls back to level 0.
PlaneEq Level(float z1) { return {PointXYZ{0.0f, 0.0f, 1.0f}, std::isfinite(z1) ? -z1 : 0.0f}; }

}  // namespace

PlaneEq TrianglePlane(const TriPts& pts, const TriVals& zs) {
  PlaneEq e;
  if (!FacePlane2(pts, zs, e.n, e.d) || !Usable(e.n, e.d)) return Level(zs[0]);
  return e;
}

PlaneEq FacePlaneEq(const FacePts& pts, const FaceZs& zs) {
  PlaneEq e;
  if (!FacePlane(pts, zs, e.n, e.d) || !Usable(e.n, e.d)) return Level(zs[0]);
  return e;
}

db::Result<FrameRect> StoredFrame(db::Database& db, std::string_view table, const char* prefix, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<float> v,
                 edit_detail::RowSingles(db, table, dms,
                                         {db::Name(prefix, "Left"), db::Name(prefix, "Top"),
                                          db::Name(prefix, "Right"), db::Name(prefix, "Bottom")}));
  return FrameRect{v[0], v[1], v[2], v[3]};
}

namespace {

Columns FrameColumns(const char* prefix, const FrameRect& f) {
  return {{db::Name(prefix, "Left"), f.Left},
          {db::Name(prefix, "Top"), f.Top},
          {db::Name(prefix, "Right"), f.Right},
          {db::Name(prefix, "Bottom"), f.Bottom}};
}

}  // namespace

db::Result<FrameRect> PathFrameRefresh(db::Database& db, int16_t p) {
  FrameRect f;
  int16_t count = 0;
  HGN_TRY(PathRectSeed(db, p, f, count));
  // With nothing counted, f holds no usable frame, so the stored one is returned and nothing is
  // written.
  if (count == 0) return StoredFrame(db, "Path", "PRect_", p);
  HGN_TRY(UpdateColumns(db, "Path", p, FrameColumns("PRect_", f)));
  return f;
}

db::Result<SolidFrame> SolidFrameRefresh(db::Database& db, int16_t s) {
  SolidFrame f;
  int16_t count = 0;
  HGN_TRY(SolidRectSeed(db, s, f.Rect, f.Z, count));
  if (count == 0) {
    HGN_TRY_ASSIGN(f.Rect, StoredFrame(db, "Solid", "SRect_", s));
    HGN_TRY_ASSIGN(const std::vector<float> z, edit_detail::RowSingles(db, "Solid", s, {"SRz(1)", "SRz(2)"}));
    f.Z = {z[0], z[1]};
    return f;
  }
  Columns cols = FrameColumns("SRect_", f.Rect);
  cols.emplace_back("SRz(1)", f.Z[0]);
  cols.emplace_back("SRz(2)", f.Z[1]);
  HGN_TRY(UpdateColumns(db, "Solid", s, cols));
  return f;
}

db::Status PathOwnersRefresh(db::Database& db, int16_t grp) {
  if (grp <= 0) return db::Ok();
  HGN_TRY(PathFrameRefresh(db, grp).status());
  HGN_TRY_ASSIGN(db::Recordset paths, db.OpenTable("Path"));
  HGN_TRY_ASSIGN(const int16_t top, TopPathRow(paths, grp));
  // The recordset is closed before the next refresh updates the same table.
  paths.Close();
  if (top != grp) HGN_TRY(PathFrameRefresh(db, top).status());
  return db::Ok();
}

db::Status SolidOwnersRefresh(db::Database& db, int16_t grp) {
  if (grp <= 0) return db::Ok();
  HGN_TRY(SolidFrameRefresh(db, grp).status());
  HGN_TRY_ASSIGN(db::Recordset solids, db.OpenTable("Solid"));
  HGN_TRY_ASSIGN(const int16_t top, TopSolidRow(solids, grp));
  solids.Close();
  // A group that is its own outermost owner was already refreshed above.
  if (top != grp) HGN_TRY(SolidFrameRefresh(db, top).status());
  return db::Ok();
}

}  // namespace hgn::transform_detail
