#pragma once
// The one table of renderers and services that every drawing window hands to
// the layer drawing.

#include "render/render_services.h"

namespace hgn {

const RenderServices& ProgramRenderServices();

}  // namespace hgn
