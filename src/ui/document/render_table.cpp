#include "ui/document/render_table.h"

#include <memory>

#include "model/value_lists.h"
#include "regulation/sun_azimuth.h"
#include "render/object_renderers.h"

namespace hgn {

const RenderServices& ProgramRenderServices() {
  // Built once: the renderers of every kind, the value-list texts of the list
  // database beside the program (checked at start-up; without it captions
  // that come from a list stay empty) and the sun's azimuth for the compass.
  static const RenderServices table = [] {
    std::shared_ptr<const ValueListProvider> lists;
    if (auto opened = ValueLists::Open(); opened.ok())
      lists = std::make_shared<ValueLists>(std::move(opened.value()));
    return StandardRenderServices(std::move(lists), [](double t, float lat, float lon) {
      return SunAzimuth(t, lat, lon);
    });
  }();
  return table;
}

}  // namespace hgn
