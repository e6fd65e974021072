#pragma once
// The contents of the project window and the layer window until the panels'
// own grid controls come: the project and shade grid as a table under a
// two-tab strip, and the object list of the current layer as a list. A
// value typed into the table is committed to the active drawing window; a
// click on a list row picks that entry.

#include <memory>

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <QTableWidget>

#include "model/value_lists.h"
#include "properties/property_grid.h"

namespace hgn {

class DocFrame;
class GRPFrm;

class GridPanels : public QObject {
  Q_OBJECT
 public:
  // Lays the controls into the two hosts (the panels' client widgets). `fg`
  // is the property-grid database the main window keeps open.
  GridPanels(QWidget& projectHost, QWidget& layerHost, db::Database& fg, DocFrame& frame);
  ~GridPanels() override;

  // The project window shows tab 1 (Project) or 2 (Shade) of the window.
  void fgiStr(GRPFrm* doc, int16_t tab);
  // The layer window lists the current layer of the window.
  void ObjListBuild(GRPFrm* doc);

  [[nodiscard]] QTabBar& Tabs() { return *tabs_; }
  [[nodiscard]] QTableWidget& ProjectTable() { return *table_; }
  [[nodiscard]] QListWidget& ObjectList() { return *list_; }
  [[nodiscard]] PropertyGrid& ProjectGrid() { return grid_; }

 private:
  void CellEdited(int row, int column);
  void RowPicked(int row);

  db::Database& fg_;
  DocFrame& frame_;
  std::unique_ptr<ValueLists> lists_;
  QPointer<GRPFrm> doc_;
  QTabBar* tabs_ = nullptr;
  QTableWidget* table_ = nullptr;
  QListWidget* list_ = nullptr;
  PropertyGrid grid_;
  int16_t tab_ = 1;
};

}  // namespace hgn
