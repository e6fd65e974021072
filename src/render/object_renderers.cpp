/*
 * Fills the drawing slots of a RenderServices table with thin lambdas around the free drawing
 * functions. Calls pass straight through with the caller's device context and database, and the
 * table keeps no drawing state beyond the shared value lists.
 */
#include "render/object_renderers.h"

#include <utility>

#include "render/compass_objects.h"
#include "render/layer_parts.h"
#include "render/marker_objects.h"
#include "render/picture_objects.h"
#include "render/plot_objects.h"

namespace hgn {

RenderServices StandardRenderServices(std::shared_ptr<const ValueListProvider> lists, SunAzimuthFn sunAzimuth,
                                      RenderServices base) {
  // Base has to come first: the assignments below replace its slots, and whatever they do not
  // touch stays as given.
  RenderServices s = std::move(base);
  s.SunAzimuth = std::move(sunAzimuth);
  s.DrawLayerParts = [](gdi::Dc& dc, db::Database& db, int16_t layer, bool show, bool zf) {
    return DrawLayerParts(dc, db, layer, show, zf);
  };
  // The lambda holds its own share of the lists, so the provider lives as long as a copy of this
  // slot does.
  s.DrawCompasObj = [lists](gdi::Dc& dc, db::Database& db, int32_t row, float north, float sun, double time,
                            bool colorFlag) {
    return DrawCompasObj(dc, db, row, north, sun, time, colorFlag, lists.get());
  };
  s.DrawPlotObj = [lists](gdi::Dc& dc, int16_t layer, db::Database& db, int32_t row, bool colorFlag) {
    return DrawPlotObj(dc, layer, db, row, colorFlag, lists.get());
  };
  s.DrawRoadObj = [](gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag) {
    return DrawRoadObj(dc, db, row, colorFlag);
  };
  s.DrawMarkerObj = [](gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag) {
    return DrawMarkerObj(dc, db, row, colorFlag);
  };
  s.DrawPictureObj = [](gdi::Dc& dc, db::Database& db, int16_t layer, int32_t row, bool colorFlag) {
    return DrawPictureObj(dc, db, layer, row, colorFlag);
  };
  return s;
}

}  // namespace hgn
