#pragma once
// Small helpers of the shadow computations: early returns on failure, the
// layer check and typed reads of one row. Internal to the regulation folder.

#include <cstdint>
#include <string_view>
#include <utility>

#include <QString>

#include "platform/db/db.h"

#define HGN_SH_CAT_INNER(a, b) a##b
#define HGN_SH_CAT(a, b) HGN_SH_CAT_INNER(a, b)

// Returns the failure of a Status expression from the enclosing function.
#define SH_TRY(expr)                         \
  do {                                       \
    ::hgn::db::Status hgn_sh_s_ = (expr);    \
    if (!hgn_sh_s_.ok()) return hgn_sh_s_;   \
  } while (0)

// lhs = value of a Result expression, or returns its failure.
#define SH_ASSIGN(lhs, expr) SH_ASSIGN_IMPL(HGN_SH_CAT(hgn_sh_r_, __LINE__), lhs, expr)
#define SH_ASSIGN_IMPL(tmp, lhs, expr) \
  auto tmp = (expr);                   \
  if (!tmp.ok()) return tmp.status();  \
  lhs = std::move(tmp).value()

namespace hgn::shadow_detail {

inline db::Status Fail(const QString& what) { return db::Status::Error(what); }

inline db::Status CheckLayer(int32_t layer) {
  if (layer < 1 || layer > 10) return Fail(QStringLiteral("layer %1 out of 1..10").arg(layer));
  return db::Ok();
}

// Moves to row `position` and requires a row there.
inline db::Status MoveToRow(db::Recordset& rs, int64_t position) {
  SH_TRY(rs.MoveTo(position));
  if (!rs.HasCurrent())
    return Fail(QStringLiteral("%1: no row at position %2").arg(QString::fromStdString(rs.tableName())).arg(position));
  return db::Ok();
}

// The Layer table on the row of layer n (row n - 1).
inline db::Result<db::Recordset> OpenLayerRow(db::Database& db, int16_t layer) {
  SH_TRY(CheckLayer(layer));
  SH_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  SH_TRY(MoveToRow(rs, layer - 1));
  return rs;
}

}  // namespace hgn::shadow_detail
