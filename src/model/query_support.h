#pragma once
// Small helpers shared by the model's query files: early returns on failure,
// the range checks of layers, kinds and Integer results, and typed reads of
// one row at a position. Internal to the model folder.

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include <QString>

#include "platform/db/db.h"

#define HGN_CONCAT_INNER(a, b) a##b
#define HGN_CONCAT(a, b) HGN_CONCAT_INNER(a, b)

// Returns the failure of a Status expression from the enclosing function.
#define HGN_TRY(expr)                      \
  do {                                     \
    ::hgn::db::Status hgn_try_s_ = (expr); \
    if (!hgn_try_s_.ok()) return hgn_try_s_; \
  } while (0)

// lhs = value of a Result expression, or returns its failure.
#define HGN_TRY_ASSIGN(lhs, expr) HGN_TRY_ASSIGN_IMPL(HGN_CONCAT(hgn_try_r_, __LINE__), lhs, expr)
#define HGN_TRY_ASSIGN_IMPL(tmp, lhs, expr) \
  auto tmp = (expr);                        \
  if (!tmp.ok()) return tmp.status();       \
  lhs = std::move(tmp).value()

namespace hgn::model_detail {

inline db::Status Fail(const QString& what) { return db::Status::Error(what); }

// Layers are numbered 1 to 10; row n - 1 of Layer and LB(n) belong to layer n.
inline db::Status CheckLayer(int32_t layer) {
  if (layer < 1 || layer > 10) return Fail(QStringLiteral("layer %1 out of 1..10").arg(layer));
  return db::Ok();
}

// A count or position as an Integer result; beyond 32767 is a failure.
inline db::Result<int16_t> AsInteger(int64_t v) {
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
    return Fail(QStringLiteral("value %1 does not fit an Integer").arg(v));
  return static_cast<int16_t>(v);
}

// A table opened on its first row.
inline db::Result<db::Recordset> Open(db::Database& db, std::string_view table) {
  return db.OpenTable(table);
}

// Moves to row `position` and requires a row there (a move onto the end of
// the table is a failure too).
inline db::Status MoveToRow(db::Recordset& rs, int64_t position) {
  HGN_TRY(rs.MoveTo(position));
  if (!rs.HasCurrent())
    return Fail(QStringLiteral("%1: no row at position %2")
                    .arg(QString::fromStdString(rs.tableName()))
                    .arg(position));
  return db::Ok();
}

}  // namespace hgn::model_detail
