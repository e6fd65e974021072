// The drawing window's stacking-order, cross-cut and plane-cut commands.

#include "edit/cross_cut.h"
#include "edit/plane_cut_cmd.h"
#include "edit/stacking.h"
#include "model/value_lists.h"
#include "ui/document/doc_window.h"
#include "ui/document/edit_services.h"
#include "ui/document/grid_refresh.h"

namespace hgn {

// A code other than the two stacking codes is ignored without a message. A failed command returns
// before the redraw, so the document is not marked changed.
void GRPFrm::MoveLB(int16_t back) {
  if (back != kStackToFront && back != kStackToBack) return;
  WindowCanDsp canDsp;
  const db::Status s = StackOrderCmd(work_, nowLayer_, undo_, back, &canDsp);
  if (!s.ok()) {
    shell_.MsgShow(db::kUnexpectedError, kMsgError);
    return;
  }
  frame_.Panels().PanelTitleActivate(0);
  EditRedraw(false);
}

void GRPFrm::CrossCut() {
  const ValueListProvider* lists = ProgramValueLists();
  // Tested before the marks go off, because a return after hndFcsDraw would skip CutRedraw and
  // leave them hidden.
  if (lists == nullptr) {
    shell_.MsgShow(db::kUnexpectedError, kMsgError);
    return;
  }
  ShellMessages messages(shell_);
  WindowGridRefresh grid(*this);
  const CrossCutServices services{messages, *lists, &grid};
  hndFcsDraw();  // the selection marks off while the selection changes
  const bool done = CrossCutCmd(work_, nowLayer_, undo_, services) == CrossCutOutcome::Cut;
  CutRedraw(done);
}

void GRPFrm::PlaneCut() {
  ShellMessages messages(shell_);
  WindowGridRefresh grid(*this);
  hndFcsDraw();  // the selection marks off while the selection changes
  CutRedraw(PlaneCutCmd(work_, nowLayer_, undo_, messages, &grid) == PlaneCutOutcome::Cut);
}

// The same hndFcsDraw call hides and restores the marks, so the caller must have run it exactly
// once before. Every outcome other than Cut arrives as false.
void GRPFrm::CutRedraw(bool done) {
  if (done) EditRedraw(true);
  else hndFcsDraw();  // the marks back
}

void GRPFrm::EditRedraw(bool withSelection) {
  // Updates stay off until AllDraw has finished; a return added in between would leave the drawing
  // area frozen.
  zumen_->setUpdatesEnabled(false);
  if (withSelection) hndZmnFcsSet();
  else hndZmnSet();
  AllDraw();
  zumen_->setUpdatesEnabled(true);
  SetDBChanged(true);
  LayerChange(nowLayer_);
  SetFocus();
  frame_.Panels().MButtonReset(work_, nowLayer_, undo_);
  frame_.Panels().EButtonReset();
}

}  // namespace hgn
