// The values a layer maps its drawing with, as the drawing window works on
// them: the lines that show a value of the project, the shade or a layer
// erased before the value changes, the centred origins taken to the centre
// of a new sheet, and the monitor's copies of the layer's origin and scale.

#include "edit/undo.h"
#include "geometry/coords.h"
#include "platform/vb/vb.h"
#include "render/data_lines.h"
#include "ui/document/doc_db.h"
#include "ui/document/doc_results.h"
#include "ui/document/doc_window.h"
#include "ui/document/render_table.h"

namespace hgn {

bool GRPFrm::DataLinesErase(int16_t code) {
  bool drawn = false;
  if (zumen_ == nullptr || zumen_->buffer().isNull()) return false;
  ConvForLayer();
  {
    BufferDc dc(zumen_->buffer(), sheetRect_);
    ReportOnce(hgn::DataLinesErase(dc.dc(), work_, nowLayer_, code, drawn,
                                   [this, &dc] { cache_.hndFcsDraw(dc.dc(), nowLayer_); }, ProgramRenderServices()));
  }
  zumen_->update();
  return drawn;
}

void GRPFrm::AllGentenSet() {
  bool moved = false;
  const db::Status s = CentredOriginsSet(work_, nowPaper_.W, nowPaper_.H, nowLayer_, moved);
  ReportOnce(s);
  if (!s.ok()) return;
  if (moved) {
    hndFcsDraw();
    // The coordinate state still holds the origin before the new sheet: the
    // origin alone, selected there, is the undo snapshot of the move.
    ReportOnce(SheetOriginSnapshot(work_, nowLayer_, undo_));
    Conv().OriginLeft = Sng(nowPaper_.W / 2.0);
    Conv().OriginTop = Sng(nowPaper_.H / 2.0);
    nowGentenSet();
    if (auto rs = doc_detail::OpenLayerRow(work_, nowLayer_); rs.ok() && rs->Bool("OriginVisible").value_or(false))
      hndWakuSet();
    hndFcsSet();
    hndFcsDraw();
  }
  // Every other layer is recorded again when next shown.
  for (int16_t k = 1; k <= 10; ++k) {
    if (k == nowLayer_) continue;
    cache_.hndZmnCls(k);
    cache_.Meta().WakuMeta[static_cast<size_t>(k)].Clear();
  }
}

void GRPFrm::nowGentenSet() {
  moniOrigin_ = PointXY{Conv().OriginLeft, Conv().OriginTop};
  // The selection's and the undo snapshot's window points stand where they
  // stood; the next layout carries them to its mapping from this origin, not
  // from the one before the move (which would shift them by the move).
  if (convSet_) {
    conv_.OriginLeft = Conv().OriginLeft;
    conv_.OriginTop = Conv().OriginTop;
  }
}

void GRPFrm::nowScaleSet() { moniScale_ = Conv().LayerScale; }

}  // namespace hgn
