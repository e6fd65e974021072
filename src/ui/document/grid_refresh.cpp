#include "ui/document/grid_refresh.h"

#include "model/pick_state.h"
#include "ui/document/doc_window.h"

namespace hgn {

void WindowGridRefresh::FgDataRefresh(db::Database& db, int16_t layer) {
  const PickState& p = Pick();
  if (p.Kind <= 0 || p.Dms <= 0) return;
  w_.Frame().Panels().FgObjectShow(db, layer, p.Kind, p.Dms);
}

}  // namespace hgn
