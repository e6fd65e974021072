#pragma once
// What the commits of the property grids ask of the active drawing window and
// of the main window: recording and replaying the drawing, erasing objects
// before their values change, captions, single cells of the object grid, the
// derived tables that follow a value, the selection adders and the numeric
// moves of geometry. The drawing window implements it; tests use a recording
// fake. Every step is part of the window's contract: a window that leaves one
// out does not compile.

#include <cstdint>

#include <QString>

#include "geometry/point.h"
#include "model/command_services.h"
#include "platform/db/db.h"

namespace hgn {

// How an object joins the selection (the adders of the selection set).
enum class FcsAdder { Compas, VertexObject, Path, Solid, Object };

// The handle that a numeric move drags (the pick state) and where to.
struct NumericMoveRequest {
  int16_t kind = 0;
  int16_t part = 0;
  int16_t record = 0;
  int16_t listRow = 0;
  int16_t vertex = 0;
  int16_t shift = 0;
  PointXY target;  // real millimetres
  PointXY from;    // real millimetres: where the handle is (a marker: the whole selection's reference)
  int16_t undoCode = kUndoOtherGeometricEdit;
};

class CommitWindow {
 public:
  virtual ~CommitWindow() = default;

  // Recorded drawings and replays of the drawing area.
  virtual void hndFcsDraw() = 0;
  virtual void hndZmnSet() = 0;
  virtual void hndZmnFcsSet() = 0;
  virtual void hndWakuSet() = 0;
  virtual void hndWakuDraw() = 0;
  virtual void hndFcsSetDraw() = 0;
  virtual void ZumenClear() = 0;
  virtual void AllDraw() = 0;
  virtual void LockUpdates(bool locked) = 0;
  virtual void LayerChange(int16_t layer) = 0;
  virtual void EButtonReset() = 0;
  virtual void MButtonReset() = 0;

  // Paints an object over in white with its values stored so far (kinds 1 to 11).
  virtual db::Status EraseObject(int16_t layer, int16_t kind, int16_t dms) = 0;
  // Paints every selected object of the layer, and the overlays that depend
  // on the selection, over in white, clipped to the layer's margin.
  virtual db::Status DrawFcsClipped(int16_t layer) = 0;
  // Paints over the shown lines that show data item `code` on the layers the
  // layer shows; true when there was one.
  virtual db::Result<bool> LineDataErase(int16_t layer, int16_t code) = 0;
  // Drops the recorded drawings of the other layers that show data item `code`.
  virtual db::Status LineDataLayersInvalidate(int16_t layer, int16_t code) = 0;
  // Draws the layer's origin symbol in XOR at the stored origin.
  virtual void DrawLayerOrigin(int16_t layer) = 0;
  // Paints the shown shadow lines of a family ("MSL", "MTL") over in white.
  virtual db::Status EraseShadowLines(int16_t layer, const QString& family, int16_t interval) = 0;

  // Captions: the drawing window's, the main window's, the layer tab's tool tip.
  virtual void DocCaptionSet(const QString& text) = 0;
  virtual void MainCaptionSet(const QString& text) = 0;
  virtual void LayerTabToolTipSet(const QString& text) = 0;

  // Column 1 of a row of the object grid (and the editor on it).
  virtual void FgValueSet(int32_t row, const QString& text) = 0;
  // Fills the object grid for the current object (after the current object changed).
  virtual void FgObjectShow(int16_t layer, int16_t kind, int16_t dms) = 0;
  // Recomputes the derived rows of the object grid.
  virtual void FgDataRefresh(int16_t layer) = 0;
  // Text of the current-object box (the current entry of the object list).
  virtual void ActiveListTextSet(const QString& text) = 0;

  // Derived tables that follow a value.
  virtual db::Status PointShadowCalc(int16_t layer) = 0;
  virtual db::Status PointTableLayersRefresh() = 0;
  virtual db::Status CompasLayersInvalidate() = 0;
  virtual db::Status BuildLayerParts(int16_t layer) = 0;
  virtual db::Status BuildPictureParts(int16_t dataLayer, int16_t record) = 0;
  // The ground-level groups of the layer computed when the shadow
  // computations can run there; true when they were.
  virtual db::Result<bool> GroundLevelCompute(int16_t layer) = 0;
  // The ground level of a layer recomputed when it is stale.
  virtual db::Status GroundLevelCheck(int16_t layer) = 0;
  // The size (paper millimetres) of a report table of kind `kind` on the data layer.
  virtual db::Status ReportTableSizeOf(int16_t dataLayer, int16_t kind, float& width, float& height) = 0;

  // The selection: adds an object (row `lbRow` of the layer's list); the
  // undo snapshot of the margin frame or the origin pseudo-row.
  virtual db::Status AddToFcs(FcsAdder how, int16_t layer, int16_t kind, int16_t dms,
                              int16_t lbRow) = 0;
  // The selection as it is into the undo snapshot.
  virtual db::Status SnapshotSelection(int16_t layer, UndoRecord& undo) = 0;
  // The selection row of the object on row `lbRow` read again from its kind table.
  virtual db::Status RefreshFcsRow(int16_t layer, int16_t lbRow) = 0;
  // Makes the entry current and selects its object, as a pick in the object list.
  virtual db::Status ObjListSelect(int16_t layer, UndoRecord& undo, int32_t index) = 0;
  virtual db::Status SnapshotMergeFrame(int16_t layer, UndoRecord& undo) = 0;
  virtual db::Status SnapshotOrigin(int16_t layer, UndoRecord& undo) = 0;
  // Puts the road on its newly stored site side as an undoable edit, from the
  // previous side; true when refused (the road would cross the site).
  virtual db::Result<bool> RoadRefSet(int16_t layer, UndoRecord& undo, int16_t road, int32_t prevSite,
                                      int32_t prevEdge) = 0;
  // The program's message box with the information icon and OK.
  virtual void ShowMessage(const QString& text) = 0;
  // The head of the edit operation's name of an undo code ("ECom").
  virtual QString ECommandHead(int16_t undoCode) = 0;
  // Moves the layer's origin (paper millimetres) keeping the objects on the
  // sheet; with checkCentre the layer's OriginCenter is worked out again from
  // the new origin, else it stays as stored.
  virtual db::Status LayerOriginMove(int16_t layer, PointXY origin, bool checkCentre) = 0;

  // Drags one handle of the selected object to the target as a mouse edit
  // would (undo snapshot, refusals with their messages, commit). A refused
  // move is no failure: the stored values stay as they were.
  virtual db::Status NumericMove(int16_t layer, UndoRecord& undo, const NumericMoveRequest& move) = 0;

  // The sheet: the window's paper size (millimetres), a turn, a new size in
  // an orientation (1 landscape), the origins of centred layers, the layout.
  virtual void PaperSize(int32_t& width, int32_t& height) = 0;
  virtual void PaperTurn() = 0;
  virtual void PaperSizeSet(int16_t code, int16_t orientation) = 0;
  virtual db::Status AllGentenSet() = 0;
  virtual void FrmReset() = 0;
};

}  // namespace hgn
