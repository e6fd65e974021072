#include "ui/document/doc_commit_window.h"

#include "edit/picture_parts.h"
#include "model/part_tables.h"
#include "model/rowaccess.h"
#include "platform/db/try.h"
#include "properties/geometry_edits.h"
#include "ui/document/shell_services.h"
#include "ui/document/doc_window.h"

namespace hgn {

void DocCommitWindow::hndFcsDraw() {}
void DocCommitWindow::hndZmnSet() { w_.hndZmnSet(); }
void DocCommitWindow::hndZmnFcsSet() { w_.hndZmnFcsSet(); }
void DocCommitWindow::hndWakuSet() { w_.hndWakuSet(); }
void DocCommitWindow::hndWakuDraw() {}
void DocCommitWindow::hndFcsSetDraw() {
  w_.hndFcsSet();
  w_.AllDraw();
}
void DocCommitWindow::AllDraw() { w_.AllDraw(); }
void DocCommitWindow::LockUpdates(bool locked) {
  if (w_.Zumen()) w_.Zumen()->setUpdatesEnabled(!locked);
}
void DocCommitWindow::LayerChange(int16_t layer) { w_.LayerChange(layer); }
void DocCommitWindow::EButtonReset() { frame_.Panels().EButtonReset(); }
void DocCommitWindow::MButtonReset() { frame_.Panels().MButtonReset(w_.WorkDB(), w_.nowLayer(), w_.UndoRec()); }
void DocCommitWindow::DocCaptionSet(const QString& text) { w_.CaptionSet(text); }
void DocCommitWindow::MainCaptionSet(const QString& text) { frame_.SetMainCaption(text); }
void DocCommitWindow::PaperSize(int32_t& width, int32_t& height) {
  width = w_.nowPaper().W;
  height = w_.nowPaper().H;
}
// The Project row holds the new form or size already: the window takes its
// sheet from there.
void DocCommitWindow::PaperTurn() { w_.PaperFormSizeSet(); }
void DocCommitWindow::PaperSizeSet(int16_t, int16_t) { w_.PaperFormSizeSet(); }
void DocCommitWindow::FrmReset() { w_.FrmReset(); }
db::Status DocCommitWindow::BuildLayerParts(int16_t layer) { return hgn::BuildLayerParts(w_.WorkDB(), layer); }
db::Status DocCommitWindow::BuildPictureParts(int16_t dataLayer, int16_t record) {
  // The picture lies on the current layer: its margins place a fixed picture.
  FrameRect merge;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, w_.WorkDB().OpenTable("Layer"));
    HGN_TRY(rs.MoveTo(w_.nowLayer() - 1));
    HGN_TRY(RectFieldRW(rs, "Merge", merge, false));
  }
  const MarginFrame margins{merge.Left, merge.Top, merge.Right, merge.Bottom};
  return hgn::BuildPictureParts(w_.WorkDB(), dataLayer, record, margins);
}

namespace {

class ShellMessages final : public MessageService {
 public:
  explicit ShellMessages(ShellServices& shell) : shell_(shell) {}
  int16_t MsgFrm(const QString& text, int16_t kind) override { return shell_.MsgShow(text, kind); }

 private:
  ShellServices& shell_;
};

}  // namespace

void DocCommitWindow::ShowMessage(const QString& text) {
  if (shell_) shell_->MsgShow(text, kMsgError);
}

db::Status DocCommitWindow::NumericMove(int16_t layer, UndoRecord& undo, const NumericMoveSpec& move) {
  if (!lists_ || !shell_) return db::Ok();
  ShellMessages msg(*shell_);
  return NumericMoveSelection(w_.WorkDB(), layer, undo, move, msg, *lists_, nullptr);
}

}  // namespace hgn
