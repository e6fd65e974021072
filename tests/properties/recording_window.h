/*
 * Lets a commit run in a test without a real window: calls are noted and answered at once. Most
 * steps go to one log, which keeps their order among themselves; calls whose arguments matter go
 * to lists of their own, where their place relative to the log is lost. A test sets the answers,
 * such as refuseRoad or moveHook, before the commit and reads the records afterwards. Nothing here
 * empties the records, so a test with several commits clears them itself or counts on from the
 * earlier ones.
 */
#pragma once
// A recording fake of the window side of the property-grid commits: every
// step it is asked for, as a short text in order or in a field of its own.

#include <functional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "properties/commit_window.h"

namespace hgn::testing {

// Records every window step as a short text, in order.
class RecordingWindow : public CommitWindow {
 public:
  // Texts carry only some of the arguments; the layer is often left out, so two layers can give
  // the same entry.
  QStringList log;
  std::vector<NumericMoveRequest> moves;
  // What a numeric move does to the stored geometry (nothing: refused).
  std::function<db::Status(const NumericMoveRequest&)> moveHook;
  // Handed out by ReportTableSizeOf; 0 x 0 until a test sets them.
  float reportW = 0, reportH = 0;
  // Each write is appended, so a row written twice has two entries and the later one is what the
  // grid would show.
  std::vector<std::pair<int32_t, QString>> cells;  // FgValueSet
  // Runs parallel to added: the same index in both lists belongs to one AddToFcs call.
  std::vector<FcsAdder> adders;
  std::vector<std::pair<int16_t, int16_t>> added;  // kind, dms
  // Only the last text set is kept, and an empty one may also mean that none was set.
  QString docCaption, mainCaption, toolTip;
  // The sheet PaperSize reports, landscape at first.
  int32_t paperW = 420, paperH = 297;
  bool linesShowData = false;  // LineDataErase finds lines
  // The answer RoadRefSet gives; the call itself leaves no record.
  bool refuseRoad = false;
  QStringList messages;
  std::vector<int32_t> picks;  // ObjListSelect
  std::vector<PointXY> origins;  // LayerOriginMove
  QString activeText;  // ActiveListTextSet

  void hndFcsDraw() override { log << "FcsDraw"; }
  void hndZmnSet() override { log << "ZmnSet"; }
  void hndZmnFcsSet() override { log << "ZmnFcsSet"; }
  void hndWakuSet() override { log << "WakuSet"; }
  void hndWakuDraw() override { log << "WakuDraw"; }
  void hndFcsSetDraw() override { log << "FcsSetDraw"; }
  void ZumenClear() override { log << "Clear"; }
  void AllDraw() override { log << "AllDraw"; }
  void LayerChange(int16_t) override { log << "LayerChange"; }
  void EButtonReset() override { log << "EButtonReset"; }
  // Kind 4 with dms 12 is logged as "Erase 4/12", whatever the layer.
  db::Status EraseObject(int16_t, int16_t kind, int16_t dms) override {
    log << QStringLiteral("Erase %1/%2").arg(kind).arg(dms);
    return db::Ok();
  }
  db::Status DrawFcsClipped(int16_t) override {
    log << QStringLiteral("FcsClipped");
    return db::Ok();
  }
  // The answer comes from the test, which can so lead the commit down either branch.
  db::Result<bool> LineDataErase(int16_t, int16_t code) override {
    log << QStringLiteral("LineDataErase %1").arg(code);
    return linesShowData;
  }
  db::Status LineDataLayersInvalidate(int16_t, int16_t code) override {
    log << QStringLiteral("LineDataInvalidate %1").arg(code);
    return db::Ok();
  }
  void DocCaptionSet(const QString& t) override { docCaption = t; }
  void MainCaptionSet(const QString& t) override { mainCaption = t; }
  void LayerTabToolTipSet(const QString& t) override { toolTip = t; }
  void FgValueSet(int32_t row, const QString& text) override { cells.push_back({row, text}); }
  db::Status BuildLayerParts(int16_t) override {
    log << "BuildLayerParts";
    return db::Ok();
  }
  db::Status AddToFcs(FcsAdder how, int16_t, int16_t kind, int16_t dms, int16_t) override {
    adders.push_back(how);
    added.push_back({kind, dms});
    return db::Ok();
  }
  db::Status NumericMove(int16_t, UndoRecord&, const NumericMoveRequest& m) override {
    // Noted before the hook runs, so a move that the hook fails is still in the list.
    moves.push_back(m);
    // The hook is tested first because calling an empty std::function throws. It is given the
    // request but not the undo record, which stays as the commit left it.
    return moveHook ? moveHook(m) : db::Ok();
  }
  db::Status ReportTableSizeOf(int16_t dataLayer, int16_t kind, float& w, float& h) override {
    log << QStringLiteral("ReportTableSize %1 %2").arg(dataLayer).arg(kind);
    w = reportW;
    h = reportH;
    return db::Ok();
  }
  db::Status GroundLevelCheck(int16_t layer) override {
    log << QStringLiteral("GroundLevelCheck %1").arg(layer);
    return db::Ok();
  }
  db::Status BuildPictureParts(int16_t dataLayer, int16_t record) override {
    log << QStringLiteral("BuildPictureParts %1 %2").arg(dataLayer).arg(record);
    return db::Ok();
  }
  void PaperSize(int32_t& w, int32_t& h) override {
    w = paperW;
    h = paperH;
  }
  // Swaps the stored sides, so PaperSize reports 297 x 420 after one turn and 420 x 297 again
  // after two.
  void PaperTurn() override { std::swap(paperW, paperH); }
  db::Result<bool> RoadRefSet(int16_t, UndoRecord&, int16_t, int32_t, int32_t) override { return refuseRoad; }
  void ShowMessage(const QString& t) override { messages << t; }
  db::Status ObjListSelect(int16_t, UndoRecord&, int32_t index) override {
    picks.push_back(index);
    return db::Ok();
  }
  // Both ends go into the log, so a test can check which steps fall between them.
  void LockUpdates(bool locked) override { log << (locked ? "Lock" : "Unlock"); }
  void MButtonReset() override { log << "MButtonReset"; }
  void DrawLayerOrigin(int16_t) override { log << "DrawOrigin"; }
  db::Status EraseShadowLines(int16_t, const QString& family, int16_t interval) override {
    log << QStringLiteral("EraseShadowLines %1 %2").arg(family).arg(interval);
    return db::Ok();
  }
  void FgObjectShow(int16_t, int16_t kind, int16_t dms) override {
    log << QStringLiteral("FgObjectShow %1/%2").arg(kind).arg(dms);
  }
  void FgDataRefresh(int16_t) override { log << "FgDataRefresh"; }
  void ActiveListTextSet(const QString& text) override { activeText = text; }
  db::Status PointShadowCalc(int16_t layer) override {
    log << QStringLiteral("PointShadowCalc %1").arg(layer);
    return db::Ok();
  }
  db::Status PointTableLayersRefresh() override {
    log << "PointTableLayersRefresh";
    return db::Ok();
  }
  db::Status CompasLayersInvalidate() override {
    log << "CompasLayersInvalidate";
    return db::Ok();
  }
  // The answer is fixed at false; a test cannot reach the other branch through this class.
  db::Result<bool> GroundLevelCompute(int16_t layer) override {
    log << QStringLiteral("GroundLevelCompute %1").arg(layer);
    return false;
  }
  // Like the other snapshot steps, this only logs and leaves the undo record unfilled, so a later
  // undo has nothing from here to restore.
  db::Status SnapshotSelection(int16_t, UndoRecord&) override {
    log << "SnapshotSelection";
    return db::Ok();
  }
  db::Status RefreshFcsRow(int16_t, int16_t lbRow) override {
    log << QStringLiteral("RefreshFcsRow %1").arg(lbRow);
    return db::Ok();
  }
  db::Status SnapshotMergeFrame(int16_t, UndoRecord&) override {
    log << "SnapshotMergeFrame";
    return db::Ok();
  }
  db::Status SnapshotOrigin(int16_t, UndoRecord&) override {
    log << "SnapshotOrigin";
    return db::Ok();
  }
  // Code 3 gives "<ECom 3>", which lets a test recognise the code inside a longer text.
  QString ECommandHead(int16_t undoCode) override { return QStringLiteral("<ECom %1>").arg(undoCode); }
  db::Status LayerOriginMove(int16_t, PointXY origin, bool) override {
    origins.push_back(origin);
    return db::Ok();
  }
  // Only logged: paperW and paperH keep their values, so a test that needs another sheet sets them
  // itself.
  void PaperSizeSet(int16_t code, int16_t orientation) override {
    log << QStringLiteral("PaperSizeSet %1 %2").arg(code).arg(orientation);
  }
  db::Status AllGentenSet() override {
    log << "AllGentenSet";
    return db::Ok();
  }
  void FrmReset() override { log << "FrmReset"; }
  // The list is searched for a whole entry equal to "AllDraw"; the result tells neither how often
  // nor when it was drawn.
  bool Drew() const { return log.contains("AllDraw"); }
};

}  // namespace hgn::testing
