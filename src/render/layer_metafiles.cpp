/*
 * Rebuilds or extends the recordings kept for a layer, and draws the layer's margin frame and
 * origin symbol straight onto a context. The recording functions share one path: PlayMetafileOn
 * empties the slot and hands back a fresh context, the host draws on it, and the result of Finish
 * goes back into the slot. Between those steps the slot holds nothing, so the appending functions
 * do their failable reads first. The origin is taken from the shared conversion state, which must
 * already be set for the layer.
 */
#include "render/layer_metafiles.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "geometry/coords.h"

namespace hgn {

namespace {

const MarginRect kWholeMetafileSheet{};

}  // namespace

std::unique_ptr<gdi::PictureDc> PlayMetafileOn(gdi::Recording& slot, bool append, bool background) {
  auto dc = std::make_unique<gdi::PictureDc>();
  if (slot.IsEmpty()) return dc;
  // Replaying the old recording into the new one is what makes an append: later objects land on
  // top of it.
  if (append)
    dc->PlayRecording(slot);
  else if (background)
    dc->SetBkColor(Color16(0));
  slot.Clear();
  return dc;
}

void ZmnMetaMake(gdi::Recording& slot, LayerDrawHost& host, int16_t layer, bool show) {
  auto dc = PlayMetafileOn(slot, false, false);
  // The slot has already been emptied above, so returning here drops the old drawing and discards
  // the new context.
  if (!show) return;
  host.DrawLayerWithOthers(*dc, layer);
  slot = dc->Finish();
}

void FcsMetaMake(gdi::Recording& slot, LayerDrawHost& host, int16_t layer, bool& boundaryFlag, bool show) {
  auto dc = PlayMetafileOn(slot, false, true);
  if (!show) return;
  host.DrawSelectionGrips(*dc, layer, boundaryFlag);
  slot = dc->Finish();
}

bool ZmnMetaAddObj(gdi::Recording& slot, LayerDrawHost& host, int16_t layer, int16_t kind, int32_t row) {
  const std::optional<LayerFrameRow> frame = host.ReadLayerFrame(layer);
  if (!frame) return false;
  auto dc = PlayMetafileOn(slot, true, false);
  SetClipRect(*dc, frame->Margins);
  host.DrawObjectByKind(*dc, layer, kind, row, true);
  SetClipRect(*dc, kWholeMetafileSheet);
  slot = dc->Finish();
  return true;
}

bool ZmnFcsMetaAddObj(gdi::Recording& slot, LayerDrawHost& host, int16_t layer) {
  // Everything is read before the old recording is given up, so that a failed
  // read leaves the drawing as it was.
  const std::optional<LayerFrameRow> frame = host.ReadLayerFrame(layer);
  if (!frame) return false;
  const std::optional<std::vector<SelectedObjRow>> rows = host.ReadSelectedRows();
  if (!rows) return false;
  const gdi::Region margin = MarginRegion(frame->Margins);
  auto dc = PlayMetafileOn(slot, true, false);
  // With nothing selected, the old recording is still replayed and stored again, since the slot
  // was emptied above.
  if (!rows->empty()) {
    SetClipRect(*dc, frame->Margins);
    for (const SelectedObjRow& r : *rows) {
      if (r.Grp != 0) continue;  // drawn through its path or solid
      switch (r.Obj) {
        case 2: host.DrawLineObj(*dc, r.Dms, true); break;
        case 3: host.DrawArcObj(*dc, r.Dms, true); break;
        case 4: host.DrawPathObj(*dc, margin, r.Dms, true); break;
        default: host.DrawObjectByKind(*dc, layer, r.Obj, r.Dms, true); break;
      }
    }
    SetClipRect(*dc, kWholeMetafileSheet);
  }
  slot = dc->Finish();
  return true;
}

bool DrawLayerFrame(gdi::Dc& dc, LayerDrawHost& host, int16_t layer) {
  const std::optional<LayerFrameRow> frame = host.ReadLayerFrame(layer);
  if (!frame) return false;
  const ConvState& c = Conv();
  SetClipRect(dc, frame->Margins);
  if (frame->OriginVisible) {
    PointXY o{c.OriginLeft, c.OriginTop};
    PaperToZmn(o);
    const int32_t px = PxX(o.X), py = PxY(o.Y);
    const gdi::Rgb color = gdi::Complement(Color16(9));
    const GlyphOffsets& g = OriginGlyph();
    // Held within 32 bits: an origin at the end of the range has its glyph there.
    const auto at = [](int32_t v, int32_t d) {
      // The sum is made in 64 bits before clamping: v = 2147483646 with d = 3 gives 2147483649,
      // held at 2147483647 instead of overflowing.
      return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
    };
    for (size_t i = 0; i < 36; ++i) dc.SetPixel(at(px, g.X[i]), at(py, g.Y[i]), color);
  }
  RectL r;
  RectToPixels(frame->Margins, r);
  // The margin clip applies to the origin symbol only; the frame runs along the margin itself and
  // is drawn without it.
  SetClipRect(dc, kWholeMetafileSheet);
  // Set pixel by pixel, each once: the frame is replayed in XOR.
  DrawDottedFrame(dc, r.Left, r.Top, r.Right, r.Bottom, gdi::Complement(Color16(11)));
  return true;
}

bool DrawLayerOrigin(gdi::Dc& dc, LayerDrawHost& host, int16_t layer, bool xorMode) {
  const std::optional<LayerFrameRow> frame = host.ReadLayerFrame(layer);
  if (!frame) return false;
  // Covers the clip set below, so no reset to the whole sheet follows as in DrawLayerFrame.
  gdi::DcStateGuard state(dc);
  SetClipRect(dc, frame->Margins);
  PointXY o{Conv().OriginLeft, Conv().OriginTop};
  PaperToZmn(o);
  DrawOriginSym(dc, o, xorMode);
  return true;
}

}  // namespace hgn
