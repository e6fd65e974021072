#pragma once
// Which building planes of a layer cast shadow, and their parts above a
// level as four-cornered faces. Only shown planes of the layer that lie on
// its site count; a plane of a solid counts only when every shown member of
// its outermost solid lies on the site.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "regulation/shadow_grid.h"

namespace hgn {

// Appends the part of a plane (corners 1 to 4 in plan, their heights) that
// lies above the level as zero, one or two faces, with heights measured from
// the level. A corner exactly at the level is not above. Two corners above
// that are not neighbours (a warped plane) give one triangle per corner above.
void FaceLevelClip(const std::array<PointXY, 4>& pts, const std::array<float, 4>& z, float level,
                   std::vector<CasterFace>& faces);

// Appends the faces above the level of every shown plane of the layer that
// lies in its site (BuildingInSite: a plane of a solid goes with its whole
// outermost solid), planes in table order. A layer without a site piece gives
// no face.
[[nodiscard]] db::Status LayerPlanesCollect(db::Database& db, int16_t layer, float level,
                                            std::vector<CasterFace>& faces);

}  // namespace hgn
