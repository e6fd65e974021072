#include "properties/grid_views.h"

#include <QColor>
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

void ObjListShow(QListWidget& list) {
  const QSignalBlocker block(&list);
  const ObjListState& ol = ObjList();
  const auto count = static_cast<int>(ol.ObjListTexts.size());
  // Row r stands for entry r of the list's state, which holds its object.
  // The rows the list holds are written over and only the missing ones made
  // (a list can hold a whole drawing's objects, and an edit changes few of
  // them); every row ends as a new one: its text alone, nothing selected.
  list.selectionModel()->clear();
  if (list.count() > count) list.model()->removeRows(count, list.count() - count);
  for (int r = 0; r < list.count(); ++r) {
    QListWidgetItem* item = list.item(r);
    item->setText(ol.ObjListTexts[static_cast<size_t>(r)].text);
    if (item->data(Qt::SizeHintRole).isValid()) item->setData(Qt::SizeHintRole, QVariant());
  }
  if (list.count() < count) {
    QStringList texts;
    texts.reserve(count - list.count());
    for (int r = list.count(); r < count; ++r) texts.append(ol.ObjListTexts[static_cast<size_t>(r)].text);
    list.addItems(texts);
  }
  if (ol.ObjListCurrent >= 0 && ol.ObjListCurrent < list.count()) list.setCurrentRow(ol.ObjListCurrent);
}

}  // namespace hgn
