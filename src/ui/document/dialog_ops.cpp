// The drawing window's side of the edit commands' parameter dialogs: the
// openers that set a dialog's values from the current layer and show it,
// and the operations that the dialogs' OK calls back by name.

#include "dialogs/arrange_dialogs.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "edit/contour_settings.h"
#include "edit/copy_direction.h"
#include "model/current_object.h"
#include "model/kind_rows.h"
#include "model/object_queries.h"
#include "ui/document/page_dialogs.h"

namespace hgn {

namespace {

// Objects from a line (2) to a solid (8) have a direction of their own.
bool HasDirection(int16_t kind) { return kind >= 2 && kind <= 8; }

}  // namespace

void GRPFrm::ArrangeDialogOpen(int16_t kind) {
  if (kind < 1 || kind > 3) return;
  const db::Result<CurrentObject> now = CurrentObjectOf(work_, nowLayer_);
  ReportOnce(now.status());
  if (!now.ok()) return;
  const bool fl = HasDirection(now->kind);
  float az = 0.0f;
  if (fl) {
    const db::Result<float> angle = ObjDirAngle(work_, nowLayer_, now->nowLB);
    ReportOnce(angle.status());
    if (!angle.ok()) return;
    az = *angle;
  }
  QWidget& owner = *window();
  ActiveDocHost& host = DialogHostOf(owner, shell_, frame_);
  ParamDialog* dialog = nullptr;
  if (kind == 1) {
    auto& d = DialogInstance<MoveFrm>(owner, host);
    d.Prepare(fl, az);
    dialog = &d;
  } else if (kind == 2) {
    auto& d = DialogInstance<RolFrm>(owner, host);
    d.Prepare(fl);
    dialog = &d;
  } else {
    auto& d = DialogInstance<ArgFrm>(owner, host);
    d.Prepare(fl);
    dialog = &d;
  }
  shell_.ShowModalDialog(*dialog);
}

void GRPFrm::SpecialPasteDialog(db::Database& store, int16_t current) {
  // The offsets go along and across the direction of the object that was
  // current at the copy, when it has one.
  bool fl = false;
  float az = 0.0f;
  if (current > 0) {
    auto con = store.OpenTable("Con");
    db::Status s = con.status();
    if (con.ok()) s = MoveToRow(*con, current - 1);
    const db::Result<int16_t> kind = s.ok() ? con->Int16("Obj") : db::Result<int16_t>(s);
    ReportOnce(kind.status());
    if (!kind.ok()) return;
    if (HasDirection(*kind)) {
      const db::Result<float> angle = CopyObjDirAngle(store, current);
      ReportOnce(angle.status());
      if (!angle.ok()) return;
      fl = true;
      az = *angle;
    }
  }
  QWidget& owner = *window();
  auto& d = DialogInstance<PstFrm>(owner, DialogHostOf(owner, shell_, frame_));
  d.Prepare(fl, az);
  d.SetCheck([this](int16_t count) {
    OpArgs a;
    a.N = count;
    if (!ops_.Run(QStringLiteral("SpecialPasteCheck"), a)) return PasteAnswer{};
    return PasteAnswer{a.Flag, a.N, a.Text};
  });
  shell_.ShowModalDialog(d);
}

std::optional<PasteRequest> GRPFrm::SpecialPasteValues() const {
  auto* d = window()->findChild<PstFrm*>(QString(), Qt::FindDirectChildrenOnly);
  if (d == nullptr) return std::nullopt;
  return PasteRequest{d->Offsets().Hn, d->Offsets().Vn, d->Kn()};
}

void GRPFrm::ContourDialogOpen() {
  const db::Result<ContourSettings> s = ContourSettingsOpen(work_, nowLayer_);
  ReportOnce(s.status());
  if (!s.ok()) return;
  QWidget& owner = *window();
  auto& d = DialogInstance<CntFrm>(owner, DialogHostOf(owner, shell_, frame_));
  d.Prepare(ContourValues{s->Top, s->Bottom, s->Start, s->Step, s->Shown});
  shell_.ShowModalDialog(d);
}

void GRPFrm::ContaFrmSet() {
  auto* d = window()->findChild<CntFrm*>(QString(), Qt::FindDirectChildrenOnly);
  if (d == nullptr) return;
  const ContourValues& v = d->Values();
  const db::Result<bool> changed = ContourSettingsApply(work_, nowLayer_, v.Zf, v.Zs, v.Zd);
  ReportOnce(changed.status());
  if (!changed.ok() || !*changed) return;
  // The layer is recorded and drawn again; no undo record.
  zumen_->setUpdatesEnabled(false);
  hndZmnFcsSet();
  AllDraw();
  zumen_->setUpdatesEnabled(true);
  dbChanged_ = true;
  LayerChange(nowLayer_);
}

void GRPFrm::AddDialogOperations() {
  // The TransForm menu's move, flip/rotate and enlarge/shrink.
  ops_.Add(QStringLiteral("FcsArrange"), [this](OpArgs& a) { ArrangeDialogOpen(a.N); });
  // The Display menu's site contour lines and the contour dialog's OK.
  ops_.Add(QStringLiteral("ContaSet"), [this](OpArgs&) { ContourDialogOpen(); });
  ops_.Add(QStringLiteral("ContaFrmSet"), [this](OpArgs&) { ContaFrmSet(); });
}

}  // namespace hgn
