#include "ui/document/render_table.h"

namespace hgn {

const RenderServices& ProgramRenderServices() {
  // The renderers of compasses, markers, roads, sites, layer parts, pictures
  // and report tables are not in the program yet: their slots stay empty and
  // draw nothing. Lines, arcs and paths are drawn by the layer drawing itself.
  return NoRenderServices();
}

}  // namespace hgn
