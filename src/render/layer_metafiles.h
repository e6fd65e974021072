#pragma once
// The recordings a drawing window replays when it paints: for each of its ten
// layers the drawing (objects, with the layers it shows), the frame (margin
// rectangle and origin symbol) and the selection marks. The window replays
// the drawing in copy mode, then the frame and the selection marks in XOR.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/painter_dc.h"
#include "render/primitives.h"

namespace hgn {

// One drawing window's thirty recording slots, indexed by layer 1 to 10
// (element 0 unused). An empty recording is an empty slot.
struct LayerMetafileSet {
  std::array<gdi::Recording, 11> ZmnMeta;
  std::array<gdi::Recording, 11> WakuMeta;
  std::array<gdi::Recording, 11> FcsMeta;
};

// What the layer rows hold for the frame.
struct LayerFrameRow {
  MarginRect Margins;
  bool OriginVisible = false;
};

// A row of the selection table FcsObj.
struct SelectedObjRow {
  int16_t Obj = 0;
  int32_t Dms = 0;
  int32_t Grp = 0;
};

// The working database and the object renderers as the recordings reach
// them; implemented by the document's drawing code. Reads give nullopt when
// the database fails.
class LayerDrawHost {
 public:
  virtual ~LayerDrawHost() = default;
  [[nodiscard]] virtual std::optional<LayerFrameRow> ReadLayerFrame(int16_t layer) = 0;
  // The rows of FcsObj in table order.
  [[nodiscard]] virtual std::optional<std::vector<SelectedObjRow>> ReadSelectedRows() = 0;
  virtual void DrawLayerWithOthers(gdi::Dc& dc, int16_t layer) = 0;
  // Grips and outlines of the selection, in the objects' colours.
  virtual void DrawSelectionGrips(gdi::Dc& dc, int16_t layer, bool& boundaryFlag) = 0;
  virtual void DrawObjectByKind(gdi::Dc& dc, int16_t layer, int16_t kind, int32_t row, bool colorFlag) = 0;
  // A free line (no path corner), an arc and a path of the given rows.
  virtual void DrawLineObj(gdi::Dc& dc, int32_t row, bool colorFlag) = 0;
  virtual void DrawArcObj(gdi::Dc& dc, int32_t row, bool colorFlag) = 0;
  virtual void DrawPathObj(gdi::Dc& dc, const gdi::Region& marginRegion, int32_t row, bool colorFlag) = 0;
};

// Starts a recording for a slot: with append the slot's old recording is
// replayed into it first, else with background the recording's background
// colour is black. The old recording is dropped and the slot emptied.
std::unique_ptr<gdi::PictureDc> PlayMetafileOn(gdi::Recording& slot, bool append, bool background);

// Records the layer's drawing anew; with show false the slot stays empty.
void ZmnMetaMake(gdi::Recording& slot, LayerDrawHost& host, int16_t layer, bool show);
// Records the selection marks anew; with show false the slot stays empty.
void FcsMetaMake(gdi::Recording& slot, LayerDrawHost& host, int16_t layer, bool& boundaryFlag, bool show);
// Appends one object, clipped to the layer's margin. False (slot unchanged)
// when the layer row cannot be read.
[[nodiscard]] bool ZmnMetaAddObj(gdi::Recording& slot, LayerDrawHost& host, int16_t layer, int16_t kind,
                                 int32_t row);
// Appends every selected object whose Grp is 0. False (slot unchanged) when
// the layer row or the selection cannot be read.
[[nodiscard]] bool ZmnFcsMetaAddObj(gdi::Recording& slot, LayerDrawHost& host, int16_t layer);
// The layer's origin symbol (when shown) and dotted margin frame, in
// complement colours for XOR; leaves the clip on the whole sheet.
[[nodiscard]] bool DrawLayerFrame(gdi::Dc& dc, LayerDrawHost& host, int16_t layer);
// The origin symbol straight onto a device context, clipped to the margin:
// in XOR, or painted white.
[[nodiscard]] bool DrawLayerOrigin(gdi::Dc& dc, LayerDrawHost& host, int16_t layer, bool xorMode);

}  // namespace hgn
