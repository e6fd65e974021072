#include "ui/mainwindow/grid_panels.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "model/kind_rows.h"
#include "model/object_list.h"
#include "model/tables.h"
#include "properties/commits.h"
#include "properties/grid_views.h"
#include "properties/object_page.h"
#include "properties/object_list_ops.h"
#include "ui/document/doc_commit_window.h"
#include "ui/document/doc_window.h"

namespace hgn {

GridPanels::GridPanels(QWidget& projectHost, QWidget& layerHost, db::Database& fg, DocFrame& frame)
    : QObject(&projectHost), fg_(fg), frame_(frame) {
  auto l = ValueLists::Open();
  if (l.ok()) lists_ = std::make_unique<ValueLists>(std::move(l).value());
  auto* projectLayout = new QVBoxLayout(&projectHost);
  projectLayout->setContentsMargins(0, 0, 0, 0);
  projectLayout->setSpacing(0);
  tabs_ = new QTabBar(&projectHost);
  tabs_->addTab(QStringLiteral("Project"));
  tabs_->addTab(QStringLiteral("Shade"));
  table_ = new QTableWidget(&projectHost);
  projectLayout->addWidget(tabs_);
  projectLayout->addWidget(table_);
  auto* layerLayout = new QVBoxLayout(&layerHost);
  layerLayout->setContentsMargins(0, 0, 0, 0);
  list_ = new QListWidget(&layerHost);
  layerLayout->addWidget(list_, 1);
  objTable_ = new QTableWidget(&layerHost);
  objTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layerLayout->addWidget(objTable_, 3);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { fgiStr(doc_, static_cast<int16_t>(index + 1)); });
  connect(table_, &QTableWidget::cellChanged, this, &GridPanels::CellEdited);
  connect(list_, &QListWidget::currentRowChanged, this, &GridPanels::RowPicked);
}

GridPanels::~GridPanels() = default;

void GridPanels::fgiStr(GRPFrm* doc, int16_t tab) {
  doc_ = doc;
  tab_ = tab;
  {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(tab - 1);
  }
  if (doc == nullptr || !lists_) {
    grid_ = PropertyGrid{};
  } else if (!ProjectGridFill(doc->WorkDB(), fg_, *lists_, tab, grid_).ok()) {
    grid_ = PropertyGrid{};
  }
  GridTableShow(grid_, *table_);
}

void GridPanels::ObjListBuild(GRPFrm* doc) {
  doc_ = doc;
  if (doc != nullptr && lists_) {
    DocCommitWindow win(*doc, frame_);
    bool changed = doc->DBChanged();
    CommitContext c{doc->WorkDB(), doc->nowLayer(), doc->UndoRec(), changed, win, *lists_};
    if (!hgn::ObjListBuild(c).ok()) ObjList().ObjListTexts.clear();
  } else {
    ObjList().ObjListTexts.clear();
  }
  ObjListShow(*list_);
  CurrentObjectShow();
}

void GridPanels::FgObjectShow(GRPFrm* doc, int16_t layer, int16_t kind, int16_t dms) {
  if (doc == nullptr || !lists_) {
    objGrid_ = PropertyGrid{};
    swatches_ = GridSwatches{};
  } else {
    ObjectPageContext c{doc->WorkDB(), fg_, *lists_, zoomSteps_ != nullptr ? *zoomSteps_ : std::array<int16_t, 8>{}};
    if (!ObjectPageFill(c, layer, kind, dms, objGrid_, swatches_).ok()) {
      objGrid_ = PropertyGrid{};
      swatches_ = GridSwatches{};
    }
  }
  ObjectGridShow(objGrid_, swatches_, *objTable_);
}

void GridPanels::CurrentObjectShow() {
  int16_t kind = 0, dms = 0;
  if (doc_ != nullptr) {
    db::Database& work = doc_->WorkDB();
    const int16_t layer = doc_->nowLayer();
    if (auto ly = OpenLayerRow(work, layer); ly.ok()) {
      if (auto lbRow = ly->Int16("NowLB"); lbRow.ok() && *lbRow > 0) {
        if (auto lb = work.OpenTable(LBTable(layer)); lb.ok() && MoveToRow(*lb, *lbRow).ok()) {
          kind = lb->Int16("Obj").value_or(0);
          dms = lb->Int16("Dms").value_or(0);
        }
      }
    }
  }
  FgObjectShow(doc_, doc_ != nullptr ? doc_->nowLayer() : int16_t{1}, kind, dms);
}

// A typed value of a typed row is committed; the choice rows take their
// values from their lists.
void GridPanels::CellEdited(int row, int column) {
  if (column != 1 || doc_ == nullptr || !lists_) return;
  const int16_t type = grid_.Type(row);
  QString text = table_->item(row, 1)->text();
  if (type >= 7 && type <= 11) {
    doc_->ProjectSelect(grid_, row, text, *lists_);
  } else {
    grid_.editorRow = row;
    doc_->DataSet(grid_, row, text, *lists_);
  }
  const QSignalBlocker block(table_);
  table_->item(row, 1)->setText(grid_.Value(row));
}

void GridPanels::RowPicked(int row) {
  if (doc_ == nullptr || !lists_ || row < 0 || row == ObjList().ObjListCurrent) return;
  DocCommitWindow win(*doc_, frame_);
  bool changed = doc_->DBChanged();
  CommitContext c{doc_->WorkDB(), doc_->nowLayer(), doc_->UndoRec(), changed, win, *lists_};
  (void)ObjListSelect(c, row);
  doc_->SetDBChanged(changed);
  CurrentObjectShow();
}

}  // namespace hgn
