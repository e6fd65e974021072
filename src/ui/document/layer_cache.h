#pragma once
// A drawing window's recorded drawings: for each of its ten layers the
// drawing, the frame and the selection marks, recorded from the working
// database and replayed when the window paints (the drawing in copy mode,
// then the frame and the marks in XOR, so that playing those once more
// erases them). Every command records anew, or appends to, what it changed
// and drops the drawings of the layers that show the changed one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/part_row.h"
#include "model/command_services.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/layer_metafiles.h"
#include "render/render_services.h"

namespace hgn {

// The working database and the object renderers as the recordings reach
// them. A failed read or drawing is kept (the first one) for the window to
// report once.
class DocDrawHost : public LayerDrawHost {
 public:
  DocDrawHost(db::Database& db, const RenderServices& services) : db_(db), services_(services) {}

  std::optional<LayerFrameRow> ReadLayerFrame(int16_t layer) override;
  std::optional<std::vector<SelectedObjRow>> ReadSelectedRows() override;
  void DrawLayerWithOthers(gdi::Dc& dc, int16_t layer) override;
  // The grips and outlines of the selection, drawn by the selection set's
  // renderer (SetGripDrawer); without one the marks are empty.
  void DrawSelectionGrips(gdi::Dc& dc, int16_t layer, bool& boundaryFlag) override;
  using GripDrawer = std::function<db::Status(gdi::Dc&, db::Database&, int16_t layer, bool& boundaryFlag)>;
  void SetGripDrawer(GripDrawer drawer) { grips_ = std::move(drawer); }
  void DrawObjectByKind(gdi::Dc& dc, int16_t layer, int16_t kind, int32_t row, bool colorFlag) override;
  void DrawLineObj(gdi::Dc& dc, int32_t row, bool colorFlag) override;
  void DrawArcObj(gdi::Dc& dc, int32_t row, bool colorFlag) override;
  void DrawPathObj(gdi::Dc& dc, const gdi::Region& marginRegion, int32_t row, bool colorFlag) override;

  [[nodiscard]] const DrawReport& report() const { return report_; }

 private:
  db::Database& db_;
  const RenderServices& services_;
  GripDrawer grips_;
  DrawReport report_;
};

// Whether LB(layer) has a displayed row after its row 0.
[[nodiscard]] db::Result<bool> LayerHasShownObject(db::Database& db, int16_t layer);
// Whether FcsObj has a row.
[[nodiscard]] db::Result<bool> SelectionHasRows(db::Database& db);

// What a layer's drawing showed of its parts before an edit: the rows of
// its part table and the layer's flags that decide what else it draws.
struct LayerPartsShown {
  std::shared_ptr<const std::vector<PartRow>> rows;
  std::array<bool, 5> flags{};
};
// The layer's part table and flags as they stand; nothing when they will not read.
[[nodiscard]] std::optional<LayerPartsShown> ReadLayerPartsShown(db::Database& db, int16_t layer);

class LayerCache {
 public:
  // Records the layer's drawing anew; no recording when the layer has no
  // shown object and shows no other layer (or when the test fails).
  void hndZmnSet(LayerDrawHost& host, db::Database& db, int16_t layer);
  // Records the selection marks anew; none when nothing is selected.
  void hndFcsSet(LayerDrawHost& host, db::Database& db, int16_t layer, UndoRecord& undo);
  // Records the frame anew, always.
  void hndWakuSet(LayerDrawHost& host, int16_t layer);
  // Appends one object, or every selected object, to the drawing; a dropped
  // drawing is recorded anew instead.
  [[nodiscard]] bool hndZmnAdd(LayerDrawHost& host, int16_t layer, int16_t kind, int32_t row);
  [[nodiscard]] bool hndZmnFcsAdd(LayerDrawHost& host, int16_t layer);
  // Leaves the drawing of the given free lines and arcs (kind, row) out of
  // the layer's recording, as recording it anew after they were hidden would
  // draw it; false, with the recording unchanged, when the recording does
  // not hold each of them exactly once (record the layer anew then). As
  // hndZmnSet, no recording is left when the layer shows nothing any more.
  [[nodiscard]] bool hndZmnDrop(db::Database& db, int16_t layer, const std::vector<std::pair<int16_t, int32_t>>& objects);
  // Leaves the drawing of the parts that went out of the layer's recording
  // after an edit that changed nothing else of what the layer draws (the
  // caller's word; its list walk draws no object the edit hid): the layer's
  // flags are as they were and its part table holds the rows it held
  // before, in their order, less every part of some faces. False, with the
  // recording unchanged, otherwise (record the layer anew then). As
  // hndZmnSet, no recording is left when the layer shows nothing any more.
  [[nodiscard]] bool hndZmnDropParts(db::Database& db, int16_t layer, const LayerPartsShown& before);
  // Gives the layer back the recording the last drop was made from, when
  // the objects shown again are exactly those the drop left out and the
  // layer's recording has not been made or changed since (the drawing is
  // then the one recording it anew would give); false, with nothing
  // changed, otherwise.
  [[nodiscard]] bool hndZmnUndrop(int16_t layer, const std::vector<std::pair<int16_t, int32_t>>& objects);
  // Drops the drawing of a layer.
  void hndZmnCls(int16_t layer);
  // After a change of layer m: drops the drawings of the other layers whose
  // Layer row has DispLayer(m) set; m's own recordings stay.
  [[nodiscard]] db::Status LayerChange(db::Database& db, int16_t m);
  // After a resize: drops all three recordings of every layer other than the
  // current one that is shown at fit-page zoom (LayerZoom 0).
  [[nodiscard]] db::Status FitZoomCachesRelease(db::Database& db, int16_t current);
  // Drops all thirty recordings.
  void Clear();

  // Plays onto a device context: the drawing in the context's own mix mode,
  // the frame and the marks in XOR (the mode is set back afterwards). An
  // empty slot is not played.
  void hndZmnDraw(gdi::Dc& dc, int16_t layer) const;
  void hndWakuDraw(gdi::Dc& dc, int16_t layer) const;
  void hndFcsDraw(gdi::Dc& dc, int16_t layer) const;
  void AllDraw(gdi::Dc& dc, int16_t layer) const;

  [[nodiscard]] const LayerMetafileSet& Meta() const { return meta_; }
  [[nodiscard]] LayerMetafileSet& Meta() { return meta_; }

 private:
  // The layer's recording as it was before the last drop, and the keys the
  // drop left out (sorted); forgotten when the layer's recording changes.
  struct Dropped {
    int16_t layer = 0;
    gdi::Recording before;
    std::vector<int64_t> keys;
  };
  void ForgetDropped(int16_t layer);
  [[nodiscard]] static std::optional<std::vector<int64_t>> FreeLineKeys(
      const std::vector<std::pair<int16_t, int32_t>>& objects);

  LayerMetafileSet meta_;
  std::optional<Dropped> dropped_;
};

}  // namespace hgn
