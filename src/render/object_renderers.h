#pragma once
// The renderers of compasses, markers, roads, site triangles, layer parts and
// pictures put into the slots of a RenderServices table, so that the program
// and its tests draw with one complete table.

#include <functional>
#include <memory>

#include "geometry/value_texts.h"
#include "render/render_services.h"

namespace hgn {

using SunAzimuthFn = std::function<float(double observedTime, float latitude, float longitude)>;

// A table with DrawLayerParts, DrawCompasObj, DrawPlotObj, DrawRoadObj,
// DrawMarkerObj and DrawPictureObj filled, the value-list texts read from
// `lists` (none when null), and SunAzimuth set to `sunAzimuth` (the
// regulation's SunAzimuth in the program). The other slots stay as in `base`.
[[nodiscard]] RenderServices StandardRenderServices(std::shared_ptr<const ValueListProvider> lists,
                                                    SunAzimuthFn sunAzimuth,
                                                    RenderServices base = RenderServices{});

}  // namespace hgn
