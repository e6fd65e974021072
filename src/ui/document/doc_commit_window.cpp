#include "ui/document/doc_commit_window.h"

#include "edit/picture_parts.h"
#include "edit/selection_rows.h"
#include "model/layer_queries.h"
#include "regulation/layer_results.h"
#include "ui/document/render_table.h"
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

db::Status DocCommitWindow::NumericMove(int16_t layer, UndoRecord& undo, const NumericMoveSpec& move) {
  ShellMessages msg(w_.Shell());
  return NumericMoveSelection(w_.WorkDB(), layer, undo, move, msg, lists_, nullptr);
}

// The object joins the layer's selection with its members (a path or a
// solid) and its handle points.
db::Status DocCommitWindow::AddToFcs(FcsAdder how, int16_t layer, int16_t, int16_t, int16_t lbRow) {
  HGN_TRY_ASSIGN(SelectionAdder adder, SelectionAdder::Open(w_.WorkDB(), layer));
  switch (how) {
    case FcsAdder::Compas: return adder.AddCompasToFcs(lbRow);
    case FcsAdder::VertexObject: return adder.AddVertexObjectToFcs(lbRow);
    case FcsAdder::Path: return adder.AddPathToFcs(lbRow);
    case FcsAdder::Solid: return adder.AddSolidToFcs(lbRow);
    case FcsAdder::Object: return adder.AddObjectToFcs(lbRow);
  }
  return db::Ok();
}

void DocCommitWindow::ShowMessage(const QString& text) { w_.Shell().MsgShow(text, kMsgError); }

// The tab shows every layer's name and scale again (the text is the edited layer's).
void DocCommitWindow::LayerTabToolTipSet(const QString&) { frame_.Panels().LayerTabTipsSet(w_.LayerTabTips()); }

void DocCommitWindow::FgObjectShow(int16_t layer, int16_t kind, int16_t dms) {
  frame_.Panels().FgObjectShow(w_.WorkDB(), layer, kind, dms);
}

// The ground-level groups need a site on the layer.
db::Result<bool> DocCommitWindow::GroundLevelCompute(int16_t layer) {
  HGN_TRY_ASSIGN(const bool site, LayerHasSite(w_.WorkDB(), layer));
  if (!site) return false;
  HGN_TRY(ProgramRenderServices().GroundLevelCalc(w_.WorkDB(), layer));
  return true;
}

db::Status DocCommitWindow::GroundLevelCheck(int16_t layer) {
  return hgn::GroundLevelCheck(w_.WorkDB(), layer, QuietShadowUi());
}

db::Status DocCommitWindow::ReportTableSizeOf(int16_t dataLayer, int16_t kind, float& width, float& height) {
  return ProgramRenderServices().ReportTableSize(w_.WorkDB(), dataLayer, kind, width, height);
}

db::Status DocCommitWindow::RefreshFcsRow(int16_t layer, int16_t lbRow) {
  return hgn::RefreshFcsRow(w_.WorkDB(), layer, lbRow);
}

}  // namespace hgn
