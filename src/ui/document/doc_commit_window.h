#pragma once
// The drawing window's side of the property-grid commits: recording and
// replaying its layers, its captions, its sheet and the main window's
// palettes, and the numeric moves of the selection (given the list texts and
// the message box). Steps whose owners are not built yet (the selection
// adders, the line-data erase) keep the defaults of CommitWindow.

#include "geometry/value_texts.h"
#include "properties/commit_window.h"

namespace hgn {

class GRPFrm;
class DocFrame;

class DocCommitWindow : public CommitWindow {
 public:
  DocCommitWindow(GRPFrm& window, DocFrame& frame, const ValueListProvider& lists)
      : w_(window), frame_(frame), lists_(lists) {}

  void hndFcsDraw() override;
  void hndZmnSet() override;
  void hndZmnFcsSet() override;
  void hndWakuSet() override;
  void hndWakuDraw() override;
  void hndFcsSetDraw() override;
  void AllDraw() override;
  void LockUpdates(bool locked) override;
  void LayerChange(int16_t layer) override;
  void EButtonReset() override;
  void MButtonReset() override;
  void DocCaptionSet(const QString& text) override;
  void MainCaptionSet(const QString& text) override;
  void PaperSize(int32_t& width, int32_t& height) override;
  void PaperTurn() override;
  void PaperSizeSet(int16_t code, int16_t orientation) override;
  void FrmReset() override;
  db::Status BuildLayerParts(int16_t layer) override;
  db::Status BuildPictureParts(int16_t dataLayer, int16_t record) override;
  db::Status NumericMove(int16_t layer, UndoRecord& undo, const NumericMoveSpec& move) override;
  db::Result<bool> GroundLevelCompute(int16_t layer) override;
  db::Status GroundLevelCheck(int16_t layer) override;
  db::Status ReportTableSizeOf(int16_t dataLayer, int16_t kind, float& width, float& height) override;
  db::Status RefreshFcsRow(int16_t layer, int16_t lbRow) override;
  db::Status AddToFcs(FcsAdder how, int16_t layer, int16_t kind, int16_t dms, int16_t lbRow) override;
  void ShowMessage(const QString& text) override;
  void LayerTabToolTipSet(const QString& text) override;
  void FgObjectShow(int16_t layer, int16_t kind, int16_t dms) override;

 private:
  GRPFrm& w_;
  DocFrame& frame_;
  const ValueListProvider& lists_;
};

}  // namespace hgn
