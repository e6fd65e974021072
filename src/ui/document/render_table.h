#pragma once
// The one table of renderers and services that every drawing window hands to
// the layer drawing.

#include <cstdint>
#include <functional>

#include "regulation/shadow_services.h"
#include "render/render_services.h"

namespace hgn {

const RenderServices& ProgramRenderServices();

// Where the data texts of lines take "the selected layer" from: the layer
// whose tab the layer panel shows selected (the active drawing window's
// current layer). The main window sets it; without a source, layer 1. An
// empty function removes the source.
void SelectedLayerSourceSet(std::function<int16_t()> source);

// The computations' side of a window that shows nothing while they run (no
// pointer, no message box): their failure comes back as a status.
ShadowUi& QuietShadowUi();

}  // namespace hgn
