#pragma once
// Small helpers shared by the model's query files: the range checks of
// layers, kinds and Integer results, and typed reads of one row at a position. Internal to the model folder.

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include <QString>

#include "model/kind_rows.h"
#include "platform/db/db.h"
#include "platform/db/try.h"

namespace hgn::model_detail {

inline db::Status Fail(const QString& what) { return db::Status::Error(what); }

using ::hgn::CheckLayer;
using ::hgn::MoveToRow;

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

}  // namespace hgn::model_detail
