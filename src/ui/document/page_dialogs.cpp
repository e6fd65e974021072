/*
 * Fills the zoom, scale, line and fill dialogs from the window's database and later applies what
 * the user entered. PageSelect and FcsColor read the values and show a dialog; ArrangePage and
 * ArrangeColor find that same dialog among the main window's direct children and read its fields
 * back. The page pair shares a static kind that says which dialog to read, while ArrangeColor is
 * told the kind by its caller. The dialogs reach a drawing window through ActiveDocHost, which
 * looks up the active one at each call.
 */
#include "ui/document/page_dialogs.h"

#include "dialogs/zoom_scale_dialogs.h"
#include "edit/page_format.h"
#include "edit/style_apply.h"
#include "geometry/coords.h"

namespace hgn {

// Element 0 is skipped, so a list of one entry means no drawing window; with the order {0, 3} the
// document numbered 3 is looked up.
GRPFrm* ActiveDocHost::Active() {
  const std::vector<int16_t>& order = shell_.DocOrder();
  if (order.size() < 2) return nullptr;
  return frame_.DocByNumber(order[1]);
}

// Without an active window the answer is false, the same as for an operation its table lacks.
bool ActiveDocHost::AskActive(const QString& operation, int16_t n) {
  GRPFrm* doc = Active();
  return doc != nullptr && doc->Operations().Ask(operation, n);
}

void ActiveDocHost::RunActive(const QString& operation, int16_t n) {
  if (GRPFrm* doc = Active()) {
    OpArgs args;
    args.N = n;
    // The result of Run is dropped: an operation missing from the table is passed over silently.
    doc->Operations().Run(operation, args);
  }
}

namespace {

// Which page dialog was opened last: its OK is the one that calls back.
int16_t& PageDialogKind() {
  // One value for all drawing windows, not one per window. The initial -1 matches no branch of
  // ArrangePage, which then does nothing.
  static int16_t kind = -1;
  return kind;
}

}  // namespace

// The host lives with the dialogs as a child of the main window.
ActiveDocHost& GRPFrm::PageDialogHost() {
  QWidget& owner = *window();
  auto* holder = owner.findChild<HostHolder*>(QString(), Qt::FindDirectChildrenOnly);
  // Built once with the shell and frame of the first window that asks, then handed to every later
  // one, so both references must stay valid as long as the main window keeps the holder.
  if (holder == nullptr) holder = new HostHolder(shell_, frame_, &owner);
  return holder->host;
}

void GRPFrm::PageSelect(int16_t kind, bool fontForCurrent) {
  if (kind == 2) {
    PageDialogKind() = kind;
    FontDialogOpen(fontForCurrent);
    return;
  }
  if (kind != 0 && kind != 1) return;
  QWidget& owner = *window();
  ActiveDocHost& host = PageDialogHost();
  UserOptionDialog* dialog = nullptr;
  if (kind == 0) {
    const db::Result<std::optional<PageChoice>> scale = PageScaleGet(work_, nowLayer_);
    ReportOnce(scale.status());
    // A successful read can still carry no value; then no dialog opens and the recorded kind stays
    // as it was.
    if (!scale.ok() || !scale->has_value()) return;
    auto& d = DialogInstance<SclFrm>(owner, host);
    d.SetSn((*scale)->Option);
    d.SetSy6((*scale)->User);
    dialog = &d;
  } else {
    const db::Result<PageChoice> zoom = LayerZoomGet(work_, nowLayer_);
    ReportOnce(zoom.status());
    if (!zoom.ok()) return;
    auto& d = DialogInstance<ZmFrm>(owner, host);
    d.SetZn(zoom->Option);
    d.SetZm7(zoom->User);
    dialog = &d;
  }
  // Set only after the values were read, so a failed read keeps the earlier kind, and before the
  // dialog is shown, so that its OK finds the right one.
  PageDialogKind() = kind;
  shell_.ShowModalDialog(*dialog);
}

void GRPFrm::ArrangePage() {
  QWidget& owner = *window();
  const int16_t kind = PageDialogKind();
  if (kind == 1) {
    auto* d = owner.findChild<ZmFrm*>(QString(), Qt::FindDirectChildrenOnly);
    if (d == nullptr) return;
    const db::Result<std::optional<int16_t>> user = LayerZoomApply(work_, nowLayer_, {d->Zn(), d->Zm7()});
    ReportOnce(user.status());
    // An empty result ends the call without an error: neither the zoom steps nor the layout
    // change.
    if (!user.ok() || !user->has_value()) return;
    // The step takes the value LayerZoomApply returned, not the dialog's own field.
    shell_.Sheet().ZoomSteps[7] = **user;
    // A zoom is not a change of the document: no DBChanged, no undo.
    FrmReset();
  } else if (kind == 0) {
    auto* d = owner.findChild<SclFrm*>(QString(), Qt::FindDirectChildrenOnly);
    if (d == nullptr) return;
    const db::Result<std::optional<int16_t>> scale = PageScaleApply(work_, nowLayer_, {d->Sn(), d->Sy6()}, undo_);
    ReportOnce(scale.status());
    if (!scale.ok() || !scale->has_value()) return;
    MainPanels& panels = frame_.Panels();
    panels.LayerTabTipsSet(LayerTabTips());
    // The layer's new scale is taken into the conversion state by the
    // layout; the objects keep their real coordinates.
    FrmReset();
    // Unlike a zoom, a new scale marks the document as changed, and undo_ was handed to the apply
    // for it.
    SetDBChanged(true);
    ReportOnce(cache_.LayerChange(work_, nowLayer_));
    panels.MButtonReset(work_, nowLayer_, undo_);
    panels.EButtonReset();
  } else if (kind == 2) {
    FontDialogApply();
  }
}

void GRPFrm::FcsColor(int16_t kind) {
  QWidget& owner = *window();
  ActiveDocHost& host = PageDialogHost();
  if (kind == 0) {
    const db::Result<LineValues> v = LineStyleRead(work_, nowStyle_);
    ReportOnce(v.status());
    if (!v.ok()) return;
    // The dialog instance is reused, so all its fields are overwritten before each showing;
    // otherwise it would show the values of its last use.
    auto& d = DialogInstance<SenFrm>(owner, host);
    d.LW = v->LW;
    d.LS = v->LS;
    d.LC = v->LC;
    shell_.ShowModalDialog(d);
  } else if (kind == 1) {
    const db::Result<FillValues> v = FillStyleRead(work_, nowStyle_);
    ReportOnce(v.status());
    if (!v.ok()) return;
    auto& d = DialogInstance<FilFrm>(owner, host);
    d.PF = v->PF;
    d.FS = v->FS;
    d.FC = v->FC;
    d.BS = v->BS;
    d.BC = v->BC;
    shell_.ShowModalDialog(d);
  }
}

void GRPFrm::ArrangeColor(int16_t kind) {
  QWidget& owner = *window();
  // Only a starting value: each path that reaches the report below has replaced it.
  db::Result<StyleApplyResult> result = StyleApplyResult{};
  if (kind == 0) {
    auto* d = owner.findChild<SenFrm*>(QString(), Qt::FindDirectChildrenOnly);
    if (d == nullptr) return;
    result = LineStyleApply(work_, nowLayer_, LineValues{d->LW, d->LS, d->LC}, nowStyle_);
  } else if (kind == 1) {
    auto* d = owner.findChild<FilFrm*>(QString(), Qt::FindDirectChildrenOnly);
    if (d == nullptr) return;
    result = FillStyleApply(work_, nowLayer_, FillValues{d->PF, d->FS, d->FC, d->BS, d->BC}, nowStyle_);
  } else {
    return;
  }
  ReportOnce(result.status());
  // Runs only after a successful apply, with the two results that say what was written.
  if (result.ok()) FormatEnd(result->Written, result->CurrentWritten);
}

}  // namespace hgn
