#pragma once
// The drawing window's side of the property-grid commits: recording and
// replaying its layers and painting over on its drawing area, its captions,
// its sheet, the main window's panels and palettes, the selection and its
// undo snapshots, the numeric moves of the selection and the derived tables
// that follow a value (given the list texts and the message box).

#include <vector>

#include "geometry/value_texts.h"
#include "properties/commit_window.h"

namespace hgn {

class GRPFrm;
class DocFrame;
struct PropertyGrid;

class DocCommitWindow : public CommitWindow {
 public:
  // `changed` is the commit's DBChanged when it is not the window's own
  // flag, `objectGrid` the object grid whose rows the commit names.
  DocCommitWindow(GRPFrm& window, DocFrame& frame, const ValueListProvider& lists, bool* changed = nullptr,
                  PropertyGrid* objectGrid = nullptr)
      : w_(window), frame_(frame), lists_(lists), changed_(changed), objectGrid_(objectGrid) {}

  void hndFcsDraw() override;
  void hndZmnSet() override;
  void hndZmnFcsSet() override;
  void hndWakuSet() override;
  void hndWakuDraw() override;
  void hndFcsSetDraw() override;
  void ZumenClear() override;
  void AllDraw() override;
  void LockUpdates(bool locked) override;
  void LayerChange(int16_t layer) override;
  void EButtonReset() override;
  void MButtonReset() override;
  db::Status EraseObject(int16_t layer, int16_t kind, int16_t dms) override;
  db::Status DrawFcsClipped(int16_t layer) override;
  db::Result<bool> LineDataErase(int16_t layer, int16_t code) override;
  db::Status LineDataLayersInvalidate(int16_t layer, int16_t code) override;
  void DrawLayerOrigin(int16_t layer) override;
  db::Status EraseShadowLines(int16_t layer, const QString& family, int16_t interval) override;
  void DocCaptionSet(const QString& text) override;
  void MainCaptionSet(const QString& text) override;
  void LayerTabToolTipSet(const QString& text) override;
  void FgValueSet(int32_t row, const QString& text) override;
  void FgObjectShow(int16_t layer, int16_t kind, int16_t dms) override;
  void FgDataRefresh(int16_t layer) override;
  void ActiveListTextSet(const QString& text) override;
  db::Status PointShadowCalc(int16_t layer) override;
  db::Status PointTableLayersRefresh() override;
  db::Status CompasLayersInvalidate() override;
  db::Status BuildLayerParts(int16_t layer) override;
  db::Status BuildPictureParts(int16_t dataLayer, int16_t record) override;
  db::Result<bool> GroundLevelCompute(int16_t layer) override;
  db::Status GroundLevelCheck(int16_t layer) override;
  db::Status ReportTableSizeOf(int16_t dataLayer, int16_t kind, float& width, float& height) override;
  db::Status AddToFcs(FcsAdder how, int16_t layer, int16_t kind, int16_t dms, int16_t lbRow) override;
  db::Status SnapshotSelection(int16_t layer, UndoRecord& undo) override;
  db::Status RefreshFcsRow(int16_t layer, int16_t lbRow) override;
  db::Status ObjListSelect(int16_t layer, UndoRecord& undo, int32_t index) override;
  db::Status SnapshotMergeFrame(int16_t layer, UndoRecord& undo) override;
  db::Status SnapshotOrigin(int16_t layer, UndoRecord& undo) override;
  db::Result<bool> RoadRefSet(int16_t layer, UndoRecord& undo, int16_t road, int32_t prevSite,
                              int32_t prevEdge) override;
  void ShowMessage(const QString& text) override;
  QString ECommandHead(int16_t undoCode) override;
  db::Status LayerOriginMove(int16_t layer, PointXY origin, bool checkCentre) override;
  db::Status NumericMove(int16_t layer, UndoRecord& undo, const NumericMoveRequest& move) override;
  void PaperSize(int32_t& width, int32_t& height) override;
  void PaperTurn() override;
  void PaperSizeSet(int16_t code, int16_t orientation) override;
  db::Status AllGentenSet() override;
  void FrmReset() override;

 private:
  // The layers' recorded drawings dropped after a derived table changed; the
  // current layer is recorded anew instead, as its drawing is on show.
  void DropLayers(const std::vector<int16_t>& layers);

  GRPFrm& w_;
  DocFrame& frame_;
  const ValueListProvider& lists_;
  bool* changed_;
  PropertyGrid* objectGrid_;
};

}  // namespace hgn
