// The object page of the layer window: the whole page filled for the
// current layer or object, and single value cells rewritten after an edit.
#include <QSignalBlocker>

#include "geometry/value_texts.h"
#include "model/pick_state.h"
#include "properties/data_refresh.h"
#include "properties/object_page.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {

void GridPanels::FgObjectShow(GRPFrm* doc, int16_t layer, int16_t kind, int16_t dms) {
  if (doc == nullptr || !lists_) {
    grid_[1] = PropertyGrid{};
    swatches_ = GridSwatches{};
  } else {
    ObjectPageContext c{doc->WorkDB(), fg_, *lists_,
                        zoomSteps_ != nullptr ? *zoomSteps_ : std::array<int16_t, 8>{}};
    if (!ObjectPageFill(c, layer, kind, dms, grid_[1], swatches_).ok()) {
      grid_[1] = PropertyGrid{};
      swatches_ = GridSwatches{};
    }
  }
  activeKind_ = kind;
  const bool shown = doc != nullptr && !grid_[1].rows.empty();
  shownKind_ = shown ? kind : int16_t{-1};
  shownDms_ = shown ? dms : int16_t{0};
  GridShow(1);
  grid_[1].editorRow = edit_.Grid(1).current;
  CellEditSet(1);
}

void GridPanels::FgObjectShow(db::Database& db, int16_t layer, int16_t kind, int16_t dms) {
  GRPFrm* doc = doc_ != nullptr && &doc_->WorkDB() == &db ? doc_.data() : nullptr;
  FgObjectShow(doc, layer, kind, dms);
}

void GridPanels::FgDataRefresh(db::Database& db, int16_t layer) {
  if (doc_ == nullptr || &doc_->WorkDB() != &db || !lists_) return;
  ObjectPageContext c{db, fg_, *lists_, zoomSteps_ != nullptr ? *zoomSteps_ : std::array<int16_t, 8>{}};
  // The rows are rewritten where the page of that object is shown; a grid
  // that shows another page shows the current object's page again.
  if (shownKind_ != hgn::Pick().Kind || shownDms_ != hgn::Pick().Dms) {
    if (hgn::Pick().Kind > 0) CurrentObjectShow();
    return;
  }
  const db::Status s =
      hgn::FgDataRefresh(c, layer, [this](int32_t row, const QString& text) { FgValueSet(row, text); });
  if (!s.ok()) shell_.MsgShow(db::kUnexpectedError, kMsgError);
}

void GridPanels::LayerRowSet(int32_t row, const QString& text) {
  if (shownKind_ == 0) FgValueSet(row, text);
}

void GridPanels::FgValueSet(int32_t row, const QString& text) {
  PropertyGrid& g = grid_[1];
  if (row < 0 || row >= static_cast<int32_t>(g.rows.size())) return;
  g.SetValue(row, text);
  if (QTableWidgetItem* item = table_[1]->item(row, 1)) {
    const QSignalBlocker block(table_[1]);
    item->setText(text);
  }
  // The editor belongs to the current row whether or not that row is
  // scrolled into view: a stale editor text would read as a pending edit
  // and be committed over the new value. A colour cell's editor shows the
  // colour without the blanks left for the swatch; any other text goes in
  // as it is.
  GridEditState& st = edit_.Grid(1);
  if (st.current == row) {
    st.editorText = g.Caption(row).contains(QLatin1String("Color")) ? TrimLeadingBlanks(text) : text;
    editor_[1]->setText(st.editorText);
  }
}

}  // namespace hgn
