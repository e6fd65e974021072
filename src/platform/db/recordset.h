#pragma once
// A positional, updatable record set over one table, in the spirit of the
// original's record sets: rows in stored order (the table's INTEGER PRIMARY
// KEY), position 0 the first row; first row, move n rows on, EOF; typed field
// reads and writes by name (case-insensitive) or by index; append, edit and
// update, delete; the whole current row as a value list and a row appended
// from a value list by position. Hidden columns ("_..." ) are not fields.
//
// Rows are read on each move with prepared statements; the column list is
// read once when the set is opened. A set closed is kept by its connection
// for the next set opened over the same table while the schema holds still,
// so that opening a set to read one row costs no more than the read. A change
// made through this layer elsewhere (another record set, Exec, a rollback)
// makes the cached current row re-read on its next access.
//
// Failures (Status / Result): reading or writing with no current row (EOF,
// BOF, deleted row, empty table), a move beyond one past the last row, a
// missing column, a value out of its column's range, an SQLite error.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/db/database.h"
#include "platform/db/value.h"

namespace hgn::db {

// A row's identity (its key value) for returning to it later.
using Bookmark = int64_t;

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool isOpen() const;
  const std::string& tableName() const;
  void Close();

  // --- fields (visible columns only) ---
  int FieldCount() const;
  // Index of a field by name, compared without regard to case; -1 when none.
  int FieldIndex(std::string_view name) const;
  const ColumnInfo& Field(int index) const;  // index must be valid

  // --- position ---
  Status MoveFirst();           // empty table: Eof() and Bof(), not a failure
  Status MoveLast();
  Status MoveNext();            // onto Eof() after the last row; at Eof() a failure
  Status MovePrevious();        // onto Bof() before the first row; at Bof() a failure
  // n rows on (n < 0: back). Landing one past the last row gives Eof(); beyond
  // that is a failure (and leaves Eof()).
  Status Move(int64_t n);
  // MoveFirst() then Move(position): row `position` counted from 0.
  Status MoveTo(int64_t position);
  bool Eof() const;
  bool Bof() const;
  // Whether there is a current row to read or edit.
  bool HasCurrent() const;
  // Position of the current row from 0 (RecordCount at Eof, -1 at Bof).
  Result<int64_t> Position();
  Result<int64_t> RecordCount();

  Result<Bookmark> CurrentBookmark() const;
  Status MoveToBookmark(Bookmark b);
  // The row stored by the last successful Update() (appended or edited).
  std::optional<Bookmark> LastModified() const;
  Status MoveToLastModified();

  // --- reading the current row ---
  Result<Value> Get(std::string_view field);
  Result<Value> Get(int index);
  Result<bool> IsNull(std::string_view field);
  Result<int16_t> Int16(std::string_view field);    // Integer
  Result<int16_t> Int16(int index);
  Result<int32_t> Long(std::string_view field);     // Long
  Result<int32_t> Long(int index);
  Result<float> Single(std::string_view field);     // Single
  Result<float> Single(int index);
  Result<double> Double(std::string_view field);    // Double, Date
  Result<double> Double(int index);
  Result<bool> Bool(std::string_view field);        // Boolean: non-zero true, Null false
  Result<bool> Bool(int index);
  Result<QString> Text(std::string_view field);     // Text: Null ""
  Result<QString> Text(int index);
  Result<double> Date(std::string_view field) { return Double(field); }

  // The current row's values, one per field in order.
  Result<Row> ReadRow();
  // ReadRow() and then MoveNext() (the original's read of one row as a list,
  // which moves the set on).
  Result<Row> TakeRow();

  // --- changing rows: AddNew/Edit, Set..., Update (or CancelUpdate) ---
  // A new row: fields not set get their column defaults.
  Status AddNew();
  // Rewrite of the current row: only fields set are written.
  Status Edit();
  // Puts a value into the pending row, checked against the field's type. A
  // failed Set spoils the pending row: Update() then writes nothing and fails.
  Status Set(std::string_view field, const Value& v);
  Status Set(int index, const Value& v);
  // Field i gets values[i], for every field; the list must have FieldCount() values.
  Status SetRow(const Row& values);
  // Stores the pending row with one statement. After AddNew the current row
  // stays where it was (MoveToLastModified goes to the new row); after Edit
  // the current row shows the stored values.
  Status Update();
  void CancelUpdate();
  bool EditPending() const;

  // Edit + Set + Update of one or several fields of the current row.
  Status Write(std::string_view field, const Value& v);
  Status Write(std::initializer_list<std::pair<std::string_view, Value>> fields);
  // AddNew + Set + Update.
  Status Append(std::initializer_list<std::pair<std::string_view, Value>> fields);
  // AddNew + SetRow + Update.
  Status AppendRow(const Row& values);

  // Deletes the current row; there is no current row until the next move
  // (MoveNext goes to the row after the deleted one).
  Status Delete();

 private:
  // Sets the fields of the pending row and stores it (cancelled on a failed Set).
  Status SetFieldsAndUpdate(std::initializer_list<std::pair<std::string_view, Value>> fields);

  friend class Database;
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace hgn::db
