#pragma once
// Small helpers of the site, road and plane rules: early returns on failure,
// typed reads of the fields they share, and a window point in screen pixels.
// Internal to the model folder.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <QString>

#include "geometry/point.h"
#include "platform/db/db.h"

// Returns the failure of a Status expression from the enclosing function.
#define HGN_RULES_TRY(expr)                  \
  do {                                       \
    ::hgn::db::Status hgn_rt_s_ = (expr);    \
    if (!hgn_rt_s_.ok()) return hgn_rt_s_;   \
  } while (0)

#define HGN_RULES_CAT_INNER(a, b) a##b
#define HGN_RULES_CAT(a, b) HGN_RULES_CAT_INNER(a, b)
// lhs = value of a Result expression, or returns its failure.
#define HGN_RULES_ASSIGN(lhs, expr) HGN_RULES_ASSIGN_IMPL(HGN_RULES_CAT(hgn_rt_r_, __LINE__), lhs, expr)
#define HGN_RULES_ASSIGN_IMPL(tmp, lhs, expr) \
  auto tmp = (expr);                          \
  if (!tmp.ok()) return tmp.status();         \
  lhs = std::move(tmp).value()

namespace hgn::rules_detail {

inline db::Status Fail(const QString& what) { return db::Status::Error(what); }

// Moves to row `position` and requires a row there.
inline db::Status MoveToRow(db::Recordset& rs, int64_t position) {
  HGN_RULES_TRY(rs.MoveTo(position));
  if (!rs.HasCurrent())
    return Fail(QStringLiteral("%1: no row at position %2")
                    .arg(QString::fromStdString(rs.tableName()))
                    .arg(position));
  return db::Ok();
}

// Field "<base>(i)_X" / "_Y" of the current row as a point.
db::Result<PointXY> ReadPt(db::Recordset& rs, std::string_view base, int i);
// "Pt(i)_X", "Pt(i)_Y".
inline db::Result<PointXY> ReadPt(db::Recordset& rs, int i) { return ReadPt(rs, "Pt", i); }
// "Zp(i)".
db::Result<float> ReadZp(db::Recordset& rs, int i);

// The current Plot row's three corners and heights.
struct SiteTri {
  std::array<PointXY, 3> Pt{};
  std::array<float, 3> Zp{};
};
db::Result<SiteTri> ReadSiteTri(db::Recordset& plot);

// Disp True and LayerNo equal to the layer.
db::Result<bool> LiveOnLayer(db::Recordset& rs, int16_t layer);

// One axis of a window point in screen pixels: Int(v x 100 + 0.5) over the
// pixel size in hundredths, then to the nearest pixel with halves to even.
// No pixel (nullopt) for a pixel size of 0 or a value beyond 32 bits.
std::optional<int32_t> AxisPixel(float v, float tpp);

}  // namespace hgn::rules_detail
