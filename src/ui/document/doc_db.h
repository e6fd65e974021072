#pragma once
// Early returns on failure for the drawing window's database work.

#include <utility>

#include "platform/db/db.h"

#define HGN_DOC_CAT_INNER(a, b) a##b
#define HGN_DOC_CAT(a, b) HGN_DOC_CAT_INNER(a, b)

#define DOC_TRY(expr)                        \
  do {                                       \
    ::hgn::db::Status doc_try_s_ = (expr);   \
    if (!doc_try_s_.ok()) return doc_try_s_; \
  } while (0)

#define DOC_TRY_ASSIGN(lhs, expr) DOC_TRY_ASSIGN_IMPL(HGN_DOC_CAT(doc_try_r_, __LINE__), lhs, expr)
#define DOC_TRY_ASSIGN_IMPL(tmp, lhs, expr) \
  auto tmp = (expr);                        \
  if (!tmp.ok()) return tmp.status();       \
  lhs = std::move(tmp).value()

namespace hgn::doc_detail {

// The row of layer n (1 to 10) of table Layer, as a record set standing on it.
inline db::Result<db::Recordset> OpenLayerRow(db::Database& db, int16_t layer) {
  if (layer < 1 || layer > 10) return db::Status::Error(QStringLiteral("layer %1 out of 1..10").arg(layer));
  auto rs = db.OpenTable("Layer");
  if (!rs.ok()) return rs.status();
  db::Status s = rs->MoveTo(layer - 1);
  if (!s.ok()) return s;
  if (!rs->HasCurrent()) return db::Status::Error(QStringLiteral("Layer: no row for layer %1").arg(layer));
  return std::move(rs).value();
}

}  // namespace hgn::doc_detail
