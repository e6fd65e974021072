#pragma once
// Whole-table reads for walks over thousands of rows (the faces of a layer,
// the rows of a part table): the named columns of every row read with one
// statement, rather than a record set moved to each row and asked for each
// column by name.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/db.h"

namespace hgn {

// A whole table is read where the rows wanted are at least one in this many
// of its rows: a read of one row of many costs about as much as a seek.
inline constexpr int64_t kRowsPerSeek = 16;

// How a column is read: as the record set's getter of that name reads it.
enum class ColumnAs : uint8_t { Int16, Int32, Single, Bool };

struct GridColumn {
  std::string name;
  ColumnAs as = ColumnAs::Single;
};

// Row r is the row at position r of the table (key order, as a record set
// counts positions); column c is the c-th column asked for. Every value an
// Integer, Long, Single or Boolean can hold is exact in a double.
class ColumnGrid {
 public:
  ColumnGrid(std::size_t columns, std::vector<double> values)
      : columns_(columns), values_(std::make_shared<const std::vector<double>>(std::move(values))) {}
  std::size_t rows() const { return columns_ == 0 ? 0 : values_->size() / columns_; }
  bool HasRow(int64_t position) const { return position >= 0 && static_cast<std::size_t>(position) < rows(); }
  double At(std::size_t row, std::size_t column) const { return (*values_)[row * columns_ + column]; }
  float Single(std::size_t row, std::size_t column) const { return static_cast<float>(At(row, column)); }
  int16_t Int16(std::size_t row, std::size_t column) const { return static_cast<int16_t>(At(row, column)); }
  int32_t Int32(std::size_t row, std::size_t column) const { return static_cast<int32_t>(At(row, column)); }
  bool Bool(std::size_t row, std::size_t column) const { return At(row, column) != 0.0; }

 private:
  std::size_t columns_;
  // Shared by the copies of a grid (the last read is kept, see ReadColumnGrid).
  std::shared_ptr<const std::vector<double>> values_;
};

// The columns of a layer list (LB(n)) read as a grid: shown, kind and number.
const std::vector<GridColumn>& LayerListGridColumns();

// A value as stored in a column of the declared type, read as a record set's
// getter reads it (see ColumnAs); nothing when it does not convert.
std::optional<double> ReadStoredAs(ColumnAs as, db::ColType type, const db::Value& stored);

// The columns of every row of the table, each value converted exactly as a
// record set's typed read converts it (by the column's declared type, then by
// the getter). Nothing when the table or a column is missing, a value does
// not convert or the read fails: the caller then reads row by row through a
// record set, which reports the fault as it always has.
// The last few grids read are kept while their table holds still (its table
// mark unmoved): the same table and columns asked for again before any change
// that may have reached the table are not read again (a project's part rows
// are written by the reader, then read by the drawing).
std::optional<ColumnGrid> ReadColumnGrid(db::Database& db, std::string_view table, std::span<const GridColumn> columns);

// The grid ReadColumnGrid keeps for the table and columns while the table
// holds still; nothing (and nothing read) when none is kept.
std::optional<ColumnGrid> KeptColumnGrid(db::Database& db, std::string_view table, std::span<const GridColumn> columns);

// Keeps grid as the one ReadColumnGrid would read now: the caller has just
// written the table's rows and vouches that these columns, so converted,
// are every row of it in order.
void KeepColumnGrid(db::Database& db, std::string_view table, std::span<const GridColumn> columns, const ColumnGrid& grid);

// The grids of table kept at mark `before` that read none of `written` stay
// kept at the table's mark now: the caller vouches that since `before` the
// table took only writes of those columns into rows it had (an UPDATE that
// sets them and nothing else), so every other column reads as it did.
void FollowColumnWrite(db::Database& db, std::string_view table, db::ChangeMark before,
                       std::span<const std::string_view> written);

}  // namespace hgn
