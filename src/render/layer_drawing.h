#pragma once
// A whole layer, or one object of it, drawn straight from the working
// database onto a device context: the layer's parts first, then the derived
// lines whose display flags are set, then the objects of its list in list
// order, each through the renderer of its kind. The layers a layer shows are
// drawn beneath it at their own scale and origin. Single objects are erased
// by drawing them again in white, clipped to the layer's margin.
//
// The caller has set the conversion state for the layer and the device.
// Nothing here throws: a drawing goes on past a failure, draws what it can
// and returns the first failure for the caller to report once.

#include <cstdint>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/render_services.h"

namespace hgn {

// Layer n (1 to 10) in its fixed order, clipped to its margin; leaves the
// clip on the whole sheet.
[[nodiscard]] db::Status DrawLayer(gdi::Dc& dc, db::Database& db, int16_t layer, const RenderServices& services);
// The key under which DrawLayer bounds the drawing of a free line (kind 2) or
// arc (kind 3) of its layer on the device (gdi::Dc::ObjectBegin).
[[nodiscard]] constexpr int64_t DrawnObjectKey(int16_t kind, int32_t row) {
  return (static_cast<int64_t>(kind) << 32) | static_cast<uint32_t>(row);
}
// Every other layer that layer n shows, in ascending order, each at its own
// scale and origin. The switch lives in the conversion state only and is
// undone whatever happens; no Layer row is written.
[[nodiscard]] db::Status DrawOtherLayers(gdi::Dc& dc, db::Database& db, int16_t layer,
                                         const RenderServices& services);
// DrawOtherLayers, then DrawLayer.
[[nodiscard]] db::Status DrawLayerWithOthers(gdi::Dc& dc, db::Database& db, int16_t layer,
                                             const RenderServices& services);

// One object of layer n by its kind and row. Members of paths are drawn only
// by their path; planes and solids only through the layer's parts. A shown
// report table has its size stored in CRect_Right and CRect_Bottom.
[[nodiscard]] db::Status DrawObjectByKind(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t kind, int32_t row,
                                          bool colorFlag, const RenderServices& services);
// Erases one object, clipped to the layer's margin; the device context's
// state is restored afterwards.
[[nodiscard]] db::Status EraseObject(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t kind, int32_t row,
                                     const RenderServices& services);
// A site triangle: drawn with the colour flag off, its sides painted over
// in white with pens a little wider than its own, its area filled white.
[[nodiscard]] db::Status ErasePlot(gdi::Dc& dc, db::Database& db, int16_t layer, int32_t row,
                                   const RenderServices& services);
// A plane of the open Plane record set: outline two pixels wider than its own
// pen and its area, in white.
[[nodiscard]] db::Status ErasePlane(gdi::Dc& dc, db::Recordset& planeRs, int32_t row);
// Every shown plane of a solid, nested solids included (each solid once).
[[nodiscard]] db::Status EraseSolid(gdi::Dc& dc, db::Recordset& planeRs, db::Database& db, int32_t row);
// The area of a report table or a picture, grown by 3 paper millimetres, white.
[[nodiscard]] db::Status EraseTableBox(gdi::Dc& dc, db::Database& db, int32_t row);
[[nodiscard]] db::Status ErasePictureBox(gdi::Dc& dc, db::Database& db, int32_t row);

}  // namespace hgn
