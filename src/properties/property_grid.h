#pragma once
// The property grids without their widgets: the four texts of every row
// (caption, value, value type, description), the row the in-place editor
// belongs to, and the grid definitions of HGNfg.dat that give the captions,
// value types and descriptions of every page.

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "geometry/value_texts.h"
#include "platform/db/db.h"

namespace hgn {

// One grid row: column 0 the caption, 1 the value text, 2 the value type as
// decimal text, 3 the description.
struct PropertyGridRow {
  QString caption;
  QString value;
  QString type;
  QString memo;
};

// One property grid (the project grid Fg(0) or the object grid Fg(1)).
struct PropertyGrid {
  std::vector<PropertyGridRow> rows;
  int32_t editorRow = 0;  // the grid's Tag: the row of the in-place editor

  // Texts of a row; empty outside the rows.
  QString Caption(int32_t row) const;
  QString Value(int32_t row) const;
  // The row's value type read as an integer (0 when it does not read as one).
  int16_t Type(int32_t row) const;
  // Writes column 1 of the row; a row outside the grid is left alone.
  void SetValue(int32_t row, const QString& text);
  // The first row with this caption (exact comparison); -1 when none.
  int32_t RowOf(const QString& caption) const;
};

// One record of a grid-definition table.
struct GridDefRow {
  QString Str;
  int16_t FMT = 0;
  QString Memo;
};

// The fourteen pages ("Project", "Shade", "Layer", then the kind tables) and
// their row counts.
[[nodiscard]] int16_t GridPageRows(const QString& page);
// The page of an object kind 0 (the layer) to 11; empty for any other kind.
[[nodiscard]] QString GridPageOfKind(int16_t kind);

// The records of a page's table in stored order, cut to the page's row
// count. A name that is not a page, a missing table and a table with fewer
// records than the page has rows are failures.
[[nodiscard]] db::Result<std::vector<GridDefRow>> GridDefRead(db::Database& fg, const QString& page);
// The row of the page with this caption; -1 when the page has none.
[[nodiscard]] db::Result<int32_t> GridDefRowOf(db::Database& fg, const QString& page, const QString& caption);

// Dates and times as the grids show and read them ------------------------------

// "yyyy/m/d h:mm:ss" (month, day and hour without a leading zero).
[[nodiscard]] QString ObservedTimeText(double oleDate);
// The default text form of a stored date: "yyyy/mm/dd", with " h:mm:ss"
// when it has a time part.
[[nodiscard]] QString DateDefaultText(double oleDate);
// A typed date or date and time ("2001/2/3", "2001/02/03 9:05", "2001-2-3
// 9:05:00" ...); nothing when the text is no date.
[[nodiscard]] std::optional<QDateTime> ReadDateTime(const QString& text);

// The project grid ---------------------------------------------------------------

// Fills `grid` with the Project (tab 1) or Shade (tab 2) record of the
// working database: captions, types and descriptions from the definitions,
// values from the record in the page's fixed order. Another tab is a failure
// that leaves the grid as it was.
[[nodiscard]] db::Status ProjectGridFill(db::Database& work, db::Database& fg, const ValueListProvider& lists,
                                         int16_t tab, PropertyGrid& grid);

}  // namespace hgn
