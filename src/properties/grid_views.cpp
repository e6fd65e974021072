#include "properties/grid_views.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QColor>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QSignalBlocker>

#include "model/object_list.h"

namespace hgn {

void GridTableShow(const PropertyGrid& grid, QTableWidget& table) {
  const QSignalBlocker block(&table);
  table.setColumnCount(2);
  table.setRowCount(static_cast<int>(grid.rows.size()));
  table.horizontalHeader()->hide();
  table.verticalHeader()->hide();
  // One line of text per row, as a property grid has.
  table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
  for (int r = 0; r < static_cast<int>(grid.rows.size()); ++r) {
    const PropertyGridRow& g = grid.rows[static_cast<size_t>(r)];
    auto* caption = new QTableWidgetItem(g.caption);
    caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    caption->setData(kGridTypeRole, g.type);
    caption->setData(kGridMemoRole, g.memo);
    caption->setToolTip(g.memo);
    table.setItem(r, 0, caption);
    auto* value = new QTableWidgetItem(g.value);
    table.setItem(r, 1, value);
  }
  table.resizeColumnToContents(0);
  table.horizontalHeader()->setStretchLastSection(true);
}

void ObjectGridShow(const PropertyGrid& grid, const GridSwatches& swatches, QTableWidget& table) {
  GridTableShow(grid, table);
  const QSignalBlocker block(&table);
  size_t swatch = 0;
  for (int r = 0; r < static_cast<int>(grid.rows.size()) && swatch < swatches.size(); ++r) {
    if (!grid.rows[static_cast<size_t>(r)].caption.contains(QStringLiteral("Color"))) continue;
    const GridSwatch& s = swatches[swatch++];
    // Stored colours hold red in the low byte.
    if (s.used)
      table.item(r, 1)->setData(Qt::DecorationRole,
                                QColor(s.colour & 0xFF, (s.colour >> 8) & 0xFF, (s.colour >> 16) & 0xFF));
  }
}

void ObjListRowsShow(QListWidget& list, const std::vector<ObjListEntry>& entries, bool keepBeyond) {
  const int old = list.count();
  const int count = keepBeyond ? std::max(old, static_cast<int>(entries.size())) : static_cast<int>(entries.size());
  std::vector<QString> was(static_cast<size_t>(old));
  for (int r = 0; r < old; ++r) was[static_cast<size_t>(r)] = list.item(r)->text();
  // The text that row r is to show.
  auto textAt = [&](int r) -> const QString& {
    return r < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(r)].text : was[static_cast<size_t>(r)];
  };
  const int common = std::min(old, count);
  int head = 0;
  while (head < common && was[static_cast<size_t>(head)] == textAt(head)) ++head;
  int tail = 0;
  while (tail < common - head && was[static_cast<size_t>(old - 1 - tail)] == textAt(count - 1 - tail)) ++tail;
  // Rows [head, old - tail) become the texts [head, count - tail).
  const int oldMid = old - tail - head;
  const int newMid = count - tail - head;
  if (oldMid == 0 && newMid == 0) return;
  // Where the rows between are the old ones with some taken out (a delete)
  // or with some put in (its undo), the runs of rows taken out or put in,
  // as (row, count) in the list as it stands before each, from the last.
  std::vector<std::pair<int, int>> runs;
  const bool shrinks = oldMid > newMid;
  {
    const int longer = shrinks ? oldMid : newMid, shorter = shrinks ? newMid : oldMid;
    auto longAt = [&](int k) -> const QString& {
      return shrinks ? was[static_cast<size_t>(head + k)] : textAt(head + k);
    };
    auto shortAt = [&](int k) -> const QString& {
      return shrinks ? textAt(head + k) : was[static_cast<size_t>(head + k)];
    };
    int j = 0;
    for (int k = 0; k < longer; ++k) {
      if (j < shorter && longAt(k) == shortAt(j)) {
        ++j;
        continue;
      }
      if (!runs.empty() && runs.back().first + runs.back().second == head + k)
        ++runs.back().second;
      else
        runs.emplace_back(head + k, 1);
    }
    if (j < shorter) runs.clear();  // not a subsequence: written over instead
  }
  if (runs.empty()) {
    const int over = std::min(oldMid, newMid);
    for (int r = head; r < head + over; ++r) list.item(r)->setText(textAt(r));
    if (oldMid == newMid) return;
    runs.emplace_back(head + over, std::abs(oldMid - newMid));
  }
  // Rows written in turn keep the current and selected rows where they are:
  // the rows taken out or put in do not move them.
  QItemSelectionModel* sm = list.selectionModel();
  const int current = list.currentRow();
  std::vector<int> selected;
  for (const QModelIndex& i : sm->selectedIndexes()) selected.push_back(i.row());
  {
    const QSignalBlocker block(sm);
    if (shrinks) {
      for (auto it = runs.rbegin(); it != runs.rend(); ++it) list.model()->removeRows(it->first, it->second);
    } else {
      // Rows of the new list: put in from the first, each run at its place.
      for (const auto& [row, n] : runs) {
        QStringList texts;
        texts.reserve(n);
        for (int r = row; r < row + n; ++r) texts.append(textAt(r));
        list.insertItems(row, texts);
      }
    }
    QItemSelection keep;
    for (const int r : selected)
      if (r < count) keep.select(list.model()->index(r, 0), list.model()->index(r, 0));
    sm->select(keep, QItemSelectionModel::ClearAndSelect);
    if (current >= 0 && current < count)
      sm->setCurrentIndex(list.model()->index(current, 0), QItemSelectionModel::NoUpdate);
    else if (current >= count)
      sm->clearCurrentIndex();
  }
  // A current row past the end moves to the last row, as the list moves it
  // (selected as the list's selection mode selects) when the rows after the
  // entries are taken out.
  if (current >= count && count > 0) list.setCurrentIndex(list.model()->index(count - 1, 0));
}

void ObjListShow(QListWidget& list) {
  const QSignalBlocker block(&list);
  const ObjListState& ol = ObjList();
  // Row r stands for entry r of the list's state, which holds its object.
  // Only the rows that change are written (a list can hold a whole
  // drawing's objects, and an edit changes few of them); every row ends as
  // a new one: its text alone, nothing selected.
  list.selectionModel()->clear();
  ObjListRowsShow(list, ol.ObjListTexts);
  for (int r = 0; r < list.count(); ++r) {
    QListWidgetItem* item = list.item(r);
    if (item->data(Qt::SizeHintRole).isValid()) item->setData(Qt::SizeHintRole, QVariant());
  }
  if (ol.ObjListCurrent >= 0 && ol.ObjListCurrent < list.count()) list.setCurrentRow(ol.ObjListCurrent);
}

}  // namespace hgn
