#pragma once
// The one table of renderers and services that every drawing window hands to
// the layer drawing.

#include "regulation/shadow_services.h"
#include "render/render_services.h"

namespace hgn {

const RenderServices& ProgramRenderServices();

// The computations' side of a window that shows nothing while they run (no
// pointer, no message box): their failure comes back as a status.
ShadowUi& QuietShadowUi();

}  // namespace hgn
