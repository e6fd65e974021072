// The keyboard entry of a new object (Enter on the tool palette): the
// current tool's default figure in the middle of the visible drawing,
// registered like a figure drawn with the mouse.

#include "edit/key_place.h"
#include "geometry/coords.h"
#include "model/pick_state.h"
#include "model/selection_reset.h"
#include "ui/document/doc_window.h"

namespace hgn {

void GRPFrm::KeyObjSet() {
  if (nowTool_ < 1 || nowTool_ > 11 || zumen_ == nullptr) return;
  ConvForLayer();
  // The middle of the part of the drawing box that the drawing area shows.
  const QRect visible = sheetRect_.intersected(zumen_->rect());
  if (visible.isEmpty()) return;
  const QPointF middle((visible.left() + visible.right() + 1) / 2.0, (visible.top() + visible.bottom() + 1) / 2.0);
  const PointXY c = WindowUnitsAt(middle);
  const PointXY p{Sng(25.0 * Conv().ScreenTpp.X), Sng(25.0 * Conv().ScreenTpp.Y)};
  QString refusal;
  const db::Status s = KeyEntryFigure(work_, nowLayer_, nowTool_, c, p, ClickPoints(), Pick(), refusal);
  if (!s.ok()) {
    shell_.MsgShow(db::kUnexpectedError, kMsgError);
    return;
  }
  if (!refusal.isEmpty()) {
    shell_.MsgShow(refusal, kMsgError);
    return;
  }
  // The selection is emptied with the registration: a failed one keeps it.
  hndFcsDraw();
  {
    db::Savepoint sp(work_);
    const db::Status cleared = ClearFcs(work_, nowLayer_);
    if (cleared.ok() && NewObjectRegist(false) && sp.Commit().ok()) {
      SetDBChanged(true);
      LayerChange(nowLayer_);
    } else {
      if (!cleared.ok()) shell_.MsgShow(db::kUnexpectedError, kMsgError);
      (void)sp.Rollback();
      hndFcsSet();
      AllDraw();
    }
  }
  Pick().Part = 0;
  frame_.Panels().MButtonReset(work_, nowLayer_, undo_);
  frame_.Panels().EButtonReset();
}

}  // namespace hgn
