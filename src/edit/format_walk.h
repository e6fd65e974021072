#pragma once
// The walk of the format commands over the selection: the rows of FcsObj
// in table order, each opened in its kind table.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/current_object.h"
#include "platform/db/db.h"

namespace hgn::format_walk {

struct FcsRow {
  int16_t Obj = 0;
  int16_t Dms = 0;
};

// The selection in table order, up to (not including) a row of kind 0 (the
// origin mark or the margin frame), which ends it; `layerRow` tells whether
// such a row was met. With `throughLayerRow` the walk goes past it.
[[nodiscard]] db::Result<std::vector<FcsRow>> SelectionRows(db::Database& db, bool& layerRow,
                                                            bool throughLayerRow = false);

// The kind table standing on the object's row.
[[nodiscard]] db::Result<db::Recordset> KindRow(db::Database& db, const FcsRow& r);

// The kind tables of a walk over many rows, each opened once and moved to
// the row asked for.
class KindRows {
 public:
  explicit KindRows(db::Database& db) : db_(db) {}
  // The kind table standing on the object's row (valid until the next call).
  [[nodiscard]] db::Result<db::Recordset*> At(const FcsRow& r);

 private:
  db::Database& db_;
  std::map<int16_t, db::Recordset> open_;
};

// Some columns of every row of one kind table, read in one pass in position
// order: a walk over a large part of a table reads only what it needs
// instead of each whole row. Values read as the record set reads them.
class KindColumns {
 public:
  [[nodiscard]] static db::Result<KindColumns> Read(db::Database& db, int16_t kind,
                                                   const std::vector<std::string_view>& names);
  // Column `c` (in the order of the names) of the row at `position`.
  [[nodiscard]] db::Result<db::Value> At(int16_t position, size_t c) const;

 private:
  std::string table_;
  size_t width_ = 0;
  std::vector<db::Value> values_;  // row after row
};

// The layer's current object, when it can be read.
[[nodiscard]] std::optional<CurrentObject> CurrentOf(db::Database& db, int16_t layer);

// Whether the object is the layer's current object.
[[nodiscard]] inline bool IsCurrent(const std::optional<CurrentObject>& now, const FcsRow& r) {
  return now.has_value() && now->kind == r.Obj && now->dms == r.Dms;
}

}  // namespace hgn::format_walk
