#pragma once
// The keyboard entry of a new object: the default figure of the current tool
// about the middle of the visible drawing, and where a keyed-in site
// triangle or road goes on a layer that already holds a site or roads.
//
// The placement operations only read the document. They answer True when
// they refuse (nothing fits), False when placed. Points of the placements are
// real millimetres; the figure's click points are window units.

#include <array>
#include <cstdint>

#include <QString>

#include "geometry/drag_feedback.h"
#include "geometry/point.h"
#include "model/pick_state.h"
#include "platform/db/db.h"

namespace hgn {

using Triangle = std::array<PointXY, 3>;

// The side of the layer's site that a keyed-in site triangle joins: the
// current piece from its current side (side 2 when none), else the last shown
// piece of the layer list, then every other shown piece from the end of the
// list (sides 2, 3, 1). A side is a candidate when it lies on the outline and
// carries no road; its equilateral triangle outward (point 1 = corner e + 1,
// point 2 = corner e, point 3 the apex) is taken when no road crosses it and
// it either closes a notch of the outline or cuts no piece. True: none.
[[nodiscard]] db::Result<bool> KeySitePlace(db::Database& db, int16_t layer, int16_t& piece, int16_t& side,
                                            Triangle& pts);

// On a layer with roads but no site: the first shown road (table order)
// whose triangle of side 2p beside it (on the left of its direction on the
// sheet, p screen pixels from its middle) crosses no road. True: none.
// p = 25 screen pixels.
[[nodiscard]] db::Result<bool> SiteHitsRoad(db::Database& db, int16_t layer, Triangle& pts);

// The side of the site along which a keyed-in road is laid: point 1 = its
// end corner, point 2 = its start corner; piece and side 0 when the side
// already carries a road. True: no side qualifies.
[[nodiscard]] db::Result<bool> KeyRoadPlace(db::Database& db, int16_t layer, int16_t& piece, int16_t& side,
                                            std::array<PointXY, 2>& pts);

// True when no shown road of the layer is attached to side `side` of `piece`.
[[nodiscard]] db::Result<bool> SiteEdgeRoadFree(db::Database& db, int16_t layer, int16_t piece, int16_t side);

// True when point 3 lies (within 0.01) on the outline vertex after point 1
// or on the one before point 2: the triangle fills the notch there.
[[nodiscard]] db::Result<bool> KeySiteFillsNotch(db::Database& db, int16_t layer, const Triangle& pts);

// True when a segment from point 3 to point 1 or 2 crosses a side of a shown
// piece (a crossing at point 1 or 2 itself does not count).
[[nodiscard]] db::Result<bool> KeySiteCrossesSite(db::Database& db, int16_t layer, const Triangle& pts);

// The refusal messages of the keyboard entry.
inline const QString kKeySiteRefused = QStringLiteral("所定位置に、敷地を入力できません。");
inline const QString kKeySiteRoadRefused = QStringLiteral("所定位置に道路があるために、敷地を入力できません。");
inline const QString kKeyRoadRefused = QStringLiteral("所定位置に、道路を入力できません。");

// The default figure of `tool` about the centre c (window units), p = (dx,
// dy) being 25 screen pixels in window units: the click points and the pick
// state that the registration reads. A site or road that cannot be placed
// leaves `refusal` with its message and the click points and pick state
// unchanged.
[[nodiscard]] db::Status KeyEntryFigure(db::Database& db, int16_t layer, int16_t tool, const PointXY& c,
                                        const PointXY& p, ClickPointSet& clickPoints, PickState& pick,
                                        QString& refusal);

}  // namespace hgn
