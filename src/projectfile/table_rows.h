#pragma once
// Whole-table reads of the project file's lists and per-layer tables, and
// the position of a layer's current list row among its shown rows.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "projectfile/kind_records.h"

namespace hgn {

// Every row of the table in stored order, the columns of the layout typed
// as its fields (a column without a value gives 0 or an empty text).
[[nodiscard]] db::Result<std::vector<db::Row>> SelectRows(db::Database& database, const std::string& table,
                                                          RecordLayout layout);

}  // namespace hgn
