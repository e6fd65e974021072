#pragma once
// The plane arithmetic and row reads shared by the writers of typed geometry:
// vector sums, lengths, the row of an object in its kind table, its points,
// and the number in a caption such as "X(2)".

#include <cmath>
#include <cstdint>
#include <optional>

#include <QString>

#include "geometry/point.h"
#include "model/tables.h"
#include "platform/db/db.h"
#include "platform/db/try.h"

namespace hgn::edit_geometry {

inline constexpr float kPiSingle = 3.14159f;

inline PointXY Add(PointXY a, PointXY b) { return {a.X + b.X, a.Y + b.Y}; }
inline PointXY Sub(PointXY a, PointXY b) { return {a.X - b.X, a.Y - b.Y}; }
inline PointXY Scaled(PointXY a, float f) { return {a.X * f, a.Y * f}; }
inline float Length(PointXY d) { return std::sqrt(d.X * d.X + d.Y * d.Y); }
inline bool Finite(PointXY p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The kind table of `kind` standing on row `dms`.
inline db::Result<db::Recordset> KindRow(db::Database& db, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTableName(kind)));
  HGN_TRY(rs.MoveTo(dms));
  return rs;
}

// Fields "<prefix>(n)_X" and "_Y" of the current row as a point.
inline db::Result<PointXY> ReadPt(db::Recordset& rs, const char* prefix, int n) {
  PointXY p;
  HGN_TRY_ASSIGN(p.X, rs.Single(db::Name(prefix, "(", n, ")_X")));
  HGN_TRY_ASSIGN(p.Y, rs.Single(db::Name(prefix, "(", n, ")_Y")));
  return p;
}
inline db::Result<PointXY> ReadPt(db::Recordset& rs, int n) { return ReadPt(rs, "Pt", n); }

// The number n of a caption "<head>(n)<tail>" with n from 1 to `count`.
inline std::optional<int16_t> CaptionNumber(const QString& caption, const QString& head, const QString& tail,
                                            int count) {
  for (int n = 1; n <= count; ++n)
    if (caption == head + QStringLiteral("(%1)").arg(n) + tail) return static_cast<int16_t>(n);
  return std::nullopt;
}

}  // namespace hgn::edit_geometry
