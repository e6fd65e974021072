#pragma once
// The widgets that show the property grids and the object list until the
// panels' own grid controls take over: a table of captions and values, and
// a list of the object list's entries.

#include <QListWidget>
#include <QTableWidget>

#include <vector>

#include "model/object_list.h"

#include "properties/object_page.h"
#include "properties/property_grid.h"

namespace hgn {

// Item data roles of a grid row's caption cell: the value type and the description.
inline constexpr int kGridTypeRole = Qt::UserRole;
inline constexpr int kGridMemoRole = Qt::UserRole + 1;

// The grid's rows as two columns, caption (read-only) and value; the value
// type and the description ride on the caption cell.
void GridTableShow(const PropertyGrid& grid, QTableWidget& table);

// The object grid: the rows as GridTableShow shows them, and a swatch of
// the colour beside the value of each colour row in use, the first colour
// row taking swatch 0.
void ObjectGridShow(const PropertyGrid& grid, const GridSwatches& swatches, QTableWidget& table);

// The entries of the object list, the current one selected: row r shows
// the text of ObjList().ObjListTexts[r], whose kind and row it stands for.
void ObjListShow(QListWidget& list);

// Row i shows the text of entry i: the rows before the first and after the
// last that change are left as they are, those between written over, and
// rows taken out or put in there when the list shrinks or grows (a delete
// takes out its objects' rows, its undo puts them back), so that the rows
// end as writing every row in turn would leave them. The current and the
// selected rows stay at their places; a current row past the new end moves
// to the last row. With `keepBeyond` rows past the entries stay as they are.
void ObjListRowsShow(QListWidget& list, const std::vector<ObjListEntry>& entries, bool keepBeyond = false);

}  // namespace hgn
