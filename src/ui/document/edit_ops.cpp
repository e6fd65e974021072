// The edit commands of the drawing window: which of them can run now, delete
// and select all, cut, copy and paste, the conditional paste, undo and redo,
// and the registration of paths and solids. The edit logic does the work;
// here the window hands it its layer and undo record, then redraws.

#include <memory>
#include <optional>

#include <QApplication>

#include "dialogs/paste_dialog.h"
#include "edit/copy_store.h"
#include "edit/delete_select.h"
#include "edit/edit_availability.h"
#include "edit/group_register.h"
#include "edit/list_rows.h"
#include "edit/paste.h"
#include "edit/pick_scene.h"
#include "edit/undo_step.h"
#include "model/kind_rows.h"
#include "model/object_list.h"
#include "model/value_lists.h"
#include "platform/db/try.h"
#include "ui/document/busy_pointer.h"
#include "ui/document/doc_window.h"
#include "ui/document/edit_services.h"
#include "ui/document/grid_refresh.h"
#include "ui/document/render_table.h"

namespace hgn {

namespace {

// The operation names of the undo and repeat tips, from the list database
// beside the program (none without it).
const ValueListProvider* OperationNames() { return ProgramValueLists(); }

// The program's message box during a command that shows the busy pointer:
// the box shows the ordinary pointer, the busy pointer comes back after it.
class BusyMessages final : public MessageService {
 public:
  explicit BusyMessages(ShellServices& shell) : msg_(shell) {}
  int16_t MsgFrm(const QString& text, int16_t kind) override {
    QApplication::restoreOverrideCursor();
    const int16_t answer = msg_.MsgFrm(text, kind);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return answer;
  }

 private:
  ShellMessages msg_;
};

}  // namespace

db::Database* GRPFrm::CopyStore() {
  db::Database* store = frame_.CopyStore();
  return store != nullptr && store->isOpen() ? store : nullptr;
}

void GRPFrm::SetConditionalPaste(float hn, float vn, int16_t kn) {
  pasteHn_ = hn;
  pasteVn_ = vn;
  pasteKn_ = kn;
}

std::optional<std::vector<std::pair<int16_t, int32_t>>> GRPFrm::SelectedFreeLines(std::string_view table) {
  std::vector<std::pair<int16_t, int32_t>> out;
  auto add = [&out](int16_t obj, int32_t dms, int16_t grp) {
    if ((obj != 2 && obj != 3) || grp != 0) return false;
    out.emplace_back(obj, dms);
    return true;
  };
  if (table == "FcsObj") {
    const std::optional<std::vector<SelectedObjRow>> rows = host_->ReadSelectedRows();
    if (!rows || rows->empty()) return std::nullopt;
    out.reserve(rows->size());
    for (const SelectedObjRow& r : *rows)
      if (!add(r.Obj, r.Dms, r.Grp)) return std::nullopt;
    return out;
  }
  const db::Result<std::vector<FcsObjRow>> rows = SelectionRows(work_, table);
  if (!rows.ok() || rows->empty()) return std::nullopt;
  out.reserve(rows->size());
  for (const FcsObjRow& r : *rows)
    if (!add(r.Obj, r.Dms, r.Grp)) return std::nullopt;
  return out;
}

std::optional<LayerPartsShown> GRPFrm::PartsShownBeforeDelete() {
  const std::optional<std::vector<SelectedObjRow>> rows = host_->ReadSelectedRows();
  if (!rows || rows->empty()) return std::nullopt;
  for (const SelectedObjRow& r : *rows)
    if (r.Obj != kKindPlane && r.Obj != kKindSolid) return std::nullopt;
  return ReadLayerPartsShown(work_, nowLayer_);
}

// The end of every edit command: the drawing shown again, the document
// changed, the other layers' drawings of this one dropped, the object list
// and the palette buttons brought up to date and the focus on the drawing.
void GRPFrm::EditShown() {
  AllDraw();
  if (zumen_ != nullptr) zumen_->setUpdatesEnabled(true);
  SetDBChanged(true);
  LayerChange(nowLayer_);
  frame_.Panels().ObjListBuildAndButtons(work_, nowLayer_, undo_);
  SetFocus();
}

void GRPFrm::EditCommandDone(const std::vector<std::pair<int16_t, int32_t>>* hidden,
                             const std::vector<std::pair<int16_t, int32_t>>* shownAgain,
                             const LayerPartsShown* partsBefore) {
  SceneReset();  // the layer changed: pick from a followed snapshot
  if (zumen_ != nullptr) zumen_->setUpdatesEnabled(false);
  // Hidden free lines and arcs change nothing else of the drawing: their
  // own drawing is left out (the recording holds each one's bounds); shown
  // again by an undo, the recording they were left out of comes back.
  const bool kept = (hidden != nullptr && cache_.hndZmnDrop(work_, nowLayer_, *hidden)) ||
                    (shownAgain != nullptr && cache_.hndZmnUndrop(nowLayer_, *shownAgain)) ||
                    (partsBefore != nullptr && cache_.hndZmnDropParts(work_, nowLayer_, *partsBefore));
  if (!kept) hndZmnSet();
  hndFcsSet();
  hndWakuSet();
  EditShown();
}

// Repeat: the command that RepeatCode names, run again.
void GRPFrm::RepSet() {
  static const char* const kRepeat[] = {nullptr,       "FcsObjCut", "FcsObjCopy", "CpyPaste",
                                        "SpecialPasteSet", "FcsDel", "FcsAll"};
  const int16_t code = undo_[0];
  if (code < 1 || code > 6) return;
  if (code == 4) {
    // The conditional paste again passes the dialog's own check first.
    OpArgs check;
    check.N = -1;  // the count the dialog still holds
    if (ops_.Run(QStringLiteral("SpecialPasteCheck"), check) && check.Flag) {
      if (!check.Text.isEmpty()) shell_.MsgShow(check.Text, kMsgError);
      return;
    }
  }
  OpArgs a;
  ops_.Run(QString::fromLatin1(kRepeat[code]), a);
}

void GRPFrm::PasteDone(bool partsChanged) {
  if (partsChanged) {
    EditCommandDone();
    return;
  }
  SceneReset();  // the layer changed: pick from a followed snapshot
  if (zumen_ != nullptr) zumen_->setUpdatesEnabled(false);
  hndWakuSet();
  // The pasted objects lie over everything the drawing held.
  const bool appended = cache_.hndZmnFcsAdd(*host_, nowLayer_);
  ReportOnce(host_->report().status());
  if (!appended) hndZmnSet();
  hndFcsSet();
  EditShown();
}

void GRPFrm::AddEditCommandOps() {
  // Which commands can run now, and the undo and repeat answers with the
  // operation's name. Nothing is written.
  ops_.Add(QStringLiteral("CheckSet"), [this](OpArgs& a) {
    a.Flag = false;
    const db::Result<bool> r = EditCommandCheck(work_, CopyStore(), nowLayer_, a.N);
    ReportOnce(r.status());
    a.Flag = r.ok() && *r;
  });
  ops_.Add(QStringLiteral("RepSet"), [this](OpArgs&) { RepSet(); });
  ops_.Add(QStringLiteral("CheckReP"), [this](OpArgs& a) {
    a.Flag = false;
    a.Text.clear();
    const db::Result<bool> r = UndoRepeatCheck(work_, CopyStore(), nowLayer_, undo_, a.N,
                                               OperationNames(), a.Text);
    ReportOnce(r.status());
    a.Flag = r.ok() && *r;
    if (!a.Flag) a.Text.clear();
  });

  // Delete and select all.
  ops_.Add(QStringLiteral("FcsDel"), [this](OpArgs&) {
    const doc_detail::BusyPointer busy;
    ConvForLayer();
    hndFcsDraw();
    ShellMessages msg(shell_);
    WindowCanDsp canDsp;
    const auto hidden = SelectedFreeLines();
    const auto parts = hidden ? std::nullopt : PartsShownBeforeDelete();
    if (DeleteCommand(work_, nowLayer_, undo_, msg, &canDsp).ok())
      EditCommandDone(hidden ? &*hidden : nullptr, nullptr, parts ? &*parts : nullptr);
    else
      hndFcsDraw();  // nothing deleted: the marks back on
  });
  ops_.Add(QStringLiteral("FcsAll"), [this](OpArgs&) {
    const doc_detail::BusyPointer busy;
    ConvForLayer();
    hndFcsDraw();
    ShellMessages msg(shell_);
    // The command's snapshot serves the marks: the layer is read once.
    PickScene after;
    // Select all changes the selection only (and the marks drawn below its
    // flags): an object list built from the layer as it stood before stands
    // after it.
    const bool listStands = ObjListStillBuilt(work_, nowLayer_);
    const bool done = SelectAllCommand(work_, nowLayer_, undo_, msg, &after, KeptScene()).ok();
    SceneReset();
    gripScene_ = done ? &after : nullptr;
    hndFcsSet();
    gripScene_ = nullptr;
    // The command's snapshot is the layer's from now on (Scene() follows it).
    if (done) {
      after.PlaneOutline = ScenePlaneOutline;
      scenes_[static_cast<size_t>(nowLayer_)] = std::make_unique<PickScene>(std::move(after));
    }
    AllDraw();
    if (done && listStands) ObjListKeepBuilt(work_, nowLayer_);
    frame_.Panels().ObjListBuildAndButtons(work_, nowLayer_, undo_);
  });

  // Cut, copy and paste through the copy store.
  ops_.Add(QStringLiteral("FcsObjCopy"), [this](OpArgs&) {
    db::Database* store = CopyStore();
    if (store == nullptr) return;
    const doc_detail::BusyPointer busy;
    ConvForLayer();
    ShellMessages msg(shell_);
    (void)CopyCommand(work_, nowLayer_, *store, undo_, msg, &ProgramRenderServices());
    frame_.Panels().MButtonReset(work_, nowLayer_, undo_);
    frame_.Panels().EButtonReset();
  });
  ops_.Add(QStringLiteral("FcsObjCut"), [this](OpArgs&) {
    db::Database* store = CopyStore();
    if (store == nullptr) return;
    const doc_detail::BusyPointer busy;
    ConvForLayer();
    ShellMessages msg(shell_);
    WindowCanDsp canDsp;
    hndFcsDraw();
    const auto hidden = SelectedFreeLines();
    if (CutCommand(work_, nowLayer_, *store, undo_, msg, &ProgramRenderServices(), &canDsp).ok())
      EditCommandDone(hidden ? &*hidden : nullptr);
    else
      hndFcsDraw();
  });
  ops_.Add(QStringLiteral("CpyPaste"), [this](OpArgs&) {
    db::Database* store = CopyStore();
    if (store == nullptr) return;
    const doc_detail::BusyPointer busy;
    ConvForLayer();
    BusyMessages msg(shell_);
    bool refused = false, partsChanged = false;
    hndFcsDraw();
    if (PasteCommand(work_, *store, nowLayer_, undo_, msg, &refused, &partsChanged).ok() && !refused)
      PasteDone(partsChanged);
    else
      hndFcsDraw();
  });

  // The conditional paste: its check (count in N, -1 for the last count;
  // refused in Flag, the allowed count back in N, the message in Text) and
  // the paste with the last values.
  // The dialog over the copy store; its OK asks the check below and runs the
  // paste with the values it shows.
  ops_.Add(QStringLiteral("SpecialPaste"), [this](OpArgs&) {
    if (db::Database* store = CopyStore(); store != nullptr) SpecialPasteDialog(*store, CopyStoreCurrent());
  });
  ops_.Add(QStringLiteral("SpecialPasteCheck"), [this](OpArgs& a) {
    a.Flag = false;
    a.Text.clear();
    db::Database* store = CopyStore();
    if (store == nullptr) return;
    if (const std::optional<PasteRequest> v = SpecialPasteValues(); v && a.N >= 0) {
      pasteHn_ = v->Hn;
      pasteVn_ = v->Vn;
    }
    int16_t count = a.N < 0 ? pasteKn_ : a.N;
    int16_t code = 0;
    const db::Result<bool> r = SpecialPasteValid(work_, *store, nowLayer_, pasteHn_, pasteVn_, code, count);
    ReportOnce(r.status());
    if (!r.ok() || !*r) return;
    a.Flag = true;
    a.N = count;
    a.Text = PasteRefusalText(code, count);
  });
  // The conditional paste dialog's check of its offsets (N: the count):
  // Flag refuses a paste whose last copy would lie past the largest Single.
  ops_.Add(QStringLiteral("SpecialPasteReachCheck"), [this](OpArgs& a) {
    a.Flag = false;
    db::Database* store = CopyStore();
    const std::optional<PasteRequest> v = SpecialPasteValues();
    if (store == nullptr || !v) return;
    const db::Result<bool> fits = [&]() -> db::Result<bool> {
      HGN_TRY_ASSIGN(db::Recordset layer, OpenLayerRow(work_, nowLayer_));
      HGN_TRY_ASSIGN(const int16_t scale, layer.Int16("LayerScale"));
      layer.Close();
      return ConditionalPasteFits(*store, scale, a.N, v->Hn, v->Vn);
    }();
    ReportOnce(fits.status());
    a.Flag = fits.ok() && !*fits;
  });
  ops_.Add(QStringLiteral("SpecialPasteSet"), [this](OpArgs&) {
    if (const std::optional<PasteRequest> v = SpecialPasteValues()) SetConditionalPaste(v->Hn, v->Vn, v->Kn);
    db::Database* store = CopyStore();
    if (store == nullptr || pasteKn_ < 1) return;
    const doc_detail::BusyPointer busy;
    ConvForLayer();
    BusyMessages msg(shell_);
    bool refused = false, partsChanged = false;
    hndFcsDraw();
    if (ConditionalPasteCommand(work_, *store, nowLayer_, undo_, pasteKn_, pasteHn_, pasteVn_, msg, &refused,
                                &partsChanged)
            .ok() &&
        !refused)
      PasteDone(partsChanged);
    else
      hndFcsDraw();
  });

  // Undo and redo: on the layer of the recorded edit.
  ops_.Add(QStringLiteral("BackObj"), [this](OpArgs&) {
    // Nothing to undo (copy, select all) or a code of no edit: nothing changes.
    const int16_t code = undo_[kUndoCode];
    if (code < 0 || code == 2 || code == 6 || code > 13) return;
    const doc_detail::BusyPointer busy;
    const int16_t layer = undo_[kUndoLayer];
    if (layer >= 1 && layer <= 10 && layer != nowLayer_) ZN_Change(layer);
    ConvForLayer();
    hndFcsDraw();
    ShellMessages msg(shell_);
    WindowCanDsp canDsp;
    WindowGridRefresh grid(*this);
    UndoStepServices services;
    services.canDsp = &canDsp;
    services.refresh = &grid;
    // A delete of free lines and arcs undone shows again, and redone hides
    // again, exactly the objects of the snapshot (read just before the step,
    // which reads it again as it stands).
    const bool deletion = code == kUndoDelete || code == kUndoCut;
    const bool reshow = deletion && undo_[kUndoIsUndo] != 0;
    const auto objects = deletion ? SelectedFreeLines("RetObj") : std::nullopt;
    if (UndoRedoStep(work_, nowLayer_, undo_, services, msg).ok()) {
      // An undone or redone origin move has moved the origin.
      nowGentenSet();
      const auto* back = objects ? &*objects : nullptr;
      EditCommandDone(reshow ? nullptr : back, reshow ? back : nullptr);
      frame_.Panels().PanelTitleActivate(0);
    } else {
      hndFcsDraw();
    }
  });

  // Paths and solids: register and dissolve.
  const struct {
    const char* Name;
    bool Solid;
    bool Dissolve;
  } groups[] = {{"PathRegist", false, false}, {"PathDel", false, true}, {"SolidRegist", true, false},
                {"SolidDel", true, true}};
  for (const auto& g : groups) {
    const bool solid = g.Solid;
    const bool dissolve = g.Dissolve;
    ops_.Add(QString::fromLatin1(g.Name), [this, solid, dissolve](OpArgs&) {
      ConvForLayer();
      hndFcsDraw();
      ShellMessages msg(shell_);
      bool refused = false;
      const db::Status s = dissolve ? GroupDissolveCommand(work_, nowLayer_, undo_, solid, msg, {}, &refused)
                                    : GroupRegisterCommand(work_, nowLayer_, undo_, solid, msg);
      if (s.ok() && !refused)
        EditCommandDone();
      else
        hndFcsDraw();
    });
  }
}

}  // namespace hgn
