#pragma once
// The contents of the project window and the layer window until the panels'
// own grid controls come: the project and shade grid as a table under a
// two-tab strip, and the object list of the current layer as a list. A
// value typed into the table is committed to the active drawing window; a
// click on a list row picks that entry.

#include <array>
#include <memory>

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <QTableWidget>

#include "model/value_lists.h"
#include "properties/object_page.h"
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
  // The layer window's grid shows the page of the layer (kind 0) or of the
  // object at row `dms` of its kind table in the window's database.
  void FgObjectShow(GRPFrm* doc, int16_t layer, int16_t kind, int16_t dms);
  // The zoom percent of every zoom step, for the layer page's zoom row.
  void SetZoomSteps(const std::array<int16_t, 8>* steps) { zoomSteps_ = steps; }

  [[nodiscard]] QTabBar& Tabs() { return *tabs_; }
  [[nodiscard]] QTableWidget& ProjectTable() { return *table_; }
  [[nodiscard]] QListWidget& ObjectList() { return *list_; }
  [[nodiscard]] PropertyGrid& ProjectGrid() { return grid_; }
  [[nodiscard]] QTableWidget& ObjectTable() { return *objTable_; }
  [[nodiscard]] PropertyGrid& ObjectGrid() { return objGrid_; }

 private:
  void CellEdited(int row, int column);
  void RowPicked(int row);
  // The page of the layer's current entry of the object list.
  void CurrentObjectShow();

  db::Database& fg_;
  DocFrame& frame_;
  std::unique_ptr<ValueLists> lists_;
  QPointer<GRPFrm> doc_;
  QTabBar* tabs_ = nullptr;
  QTableWidget* table_ = nullptr;
  QListWidget* list_ = nullptr;
  PropertyGrid grid_;
  QTableWidget* objTable_ = nullptr;
  PropertyGrid objGrid_;
  GridSwatches swatches_{};
  const std::array<int16_t, 8>* zoomSteps_ = nullptr;
  int16_t tab_ = 1;
};

}  // namespace hgn
