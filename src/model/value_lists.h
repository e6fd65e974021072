#pragma once
// The value lists of the list database HGNlst.dat: which list shows the codes
// of a property of the property grids, and the text of a code.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "geometry/value_texts.h"
#include "platform/db/db.h"

namespace hgn {

// The list table that shows the codes of the grid property `propertyName`,
// compared exactly (letter case included); empty when the property has none.
[[nodiscard]] QString ValueListTableOf(const QString& propertyName);

// `head` of the row at position `code` (from 0) of the list table. A code
// below 0 or past the list's last row, and a table the database lacks, are
// failures.
[[nodiscard]] db::Result<QString> ValueListHead(db::Database& lists, const QString& table, int16_t code);

// The list database, opened read-only for as long as the object lives.
class ValueLists final : public ValueListProvider {
 public:
  // Opens the file (by default HGNlst.dat beside the program).
  [[nodiscard]] static db::Result<ValueLists> Open(const QString& path = db::DataFilePath(QStringLiteral("HGNlst.dat")));

  ValueLists(ValueLists&&) noexcept = default;
  ValueLists& operator=(ValueLists&&) noexcept = default;

  QString ValueListTableOf(const QString& propertyName) const override;
  // Nothing when the row or the table does not exist.
  std::optional<QString> ValueListHead(const QString& table, int16_t n) const override;

  db::Database& database() { return *db_; }

 private:
  explicit ValueLists(db::Database d);
  // Reading through a record set needs a non-const database.
  std::unique_ptr<db::Database> db_;
};

// The program's list database beside it, opened at the first call and kept
// for the whole run; null when it cannot be opened (checked at start-up).
[[nodiscard]] const ValueListProvider* ProgramValueLists();

}  // namespace hgn
