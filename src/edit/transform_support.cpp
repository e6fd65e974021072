#include "edit/transform_support.h"

#include <cmath>

#include <QString>

#include "platform/db/try.h"

namespace hgn::transform_detail {

db::Status UpdateColumns(db::Database& db, std::string_view table, int64_t id, const Columns& cols) {
  if (cols.empty()) return db::Ok();
  std::string sql = "UPDATE " + db::Quoted(table) + " SET ";
  std::vector<db::Value> values;
  for (size_t i = 0; i < cols.size(); ++i) {
    sql += (i ? ", " : "") + db::Quoted(cols[i].first) + " = ?" + std::to_string(i + 1);
    values.push_back(cols[i].second);
  }
  sql += " WHERE rowid = ?" + std::to_string(cols.size() + 1);
  values.emplace_back(static_cast<long long>(id));
  HGN_TRY(db.Exec(sql, values));
  HGN_TRY_ASSIGN(const db::Value changed, db.Scalar("SELECT changes()"));
  if (changed.asInt() != 1)
    return db::Status::Error(QStringLiteral("%1: no row %2").arg(QString::fromUtf8(table.data(), static_cast<int>(table.size()))).arg(id));
  return db::Ok();
}

namespace {

bool Usable(const PointXYZ& n, float d) {
  return std::isfinite(n.X) && std::isfinite(n.Y) && std::isfinite(n.Z) && std::isfinite(d) &&
         (n.X != 0.0f || n.Y != 0.0f || n.Z != 0.0f);
}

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

}  // namespace hgn::transform_detail
