/*
 * Passes both refresh calls straight on to the panels of the window's frame and keeps no state.
 */
#include "ui/document/grid_refresh.h"

#include "ui/document/doc_window.h"

namespace hgn {

void WindowGridRefresh::FgDataRefresh(db::Database& db, int16_t layer) { w_.Frame().Panels().FgDataRefresh(db, layer); }
void WindowGridRefresh::LayerRowSet(int32_t row, const QString& text) { w_.Frame().Panels().LayerRowSet(row, text); }

}  // namespace hgn
