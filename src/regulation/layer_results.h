#pragma once
// The upkeep of a layer's derived results after an edit: the height range of
// its site, whether it can show shadow results, the stale flags of the other
// layers' shadows, the ground level, the shadow hours behind the shown
// shadow-hour tables and the cached drawings that show a changed value. The
// results themselves are computed lazily by the display toggles; these
// routines only mark, compute what a shown table needs, and tell the window
// which cached drawings to drop. None shows a message.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "regulation/shadow_services.h"

namespace hgn {

// Drops the cached drawing of a layer (the window's hndZmnCls).
using LayerDrop = std::function<void(int16_t layer)>;

// The heights of layer n's shown site corners: range.X the highest, range.Y
// the lowest. Nothing is written when the layer has no shown site piece;
// the contour flag is cleared when the site is flat (within 0.001 mm) and
// left as it came otherwise.
[[nodiscard]] db::Status SiteHeightRange(db::Database& db, int16_t layer, PointXY& range, bool& contourFlag);

// Zp(1)_X, Zp(1)_Y and Zf of layer n's Layer row through SiteHeightRange.
[[nodiscard]] db::Status LayerZRangeSet(db::Database& db, int16_t layer);

// Whether layer n can show shadow results: it has a shown site piece and a
// shown building (a plane, or the outermost solid of a plane) in its site.
[[nodiscard]] db::Result<bool> CanShowShadows(db::Database& db, int16_t layer);
// Writes that answer into CanDsp of layer n.
[[nodiscard]] db::Status CanDspSave(db::Database& db, int16_t layer);

// Every layer other than n: shadows stale (SLCng, TLCng) and hidden
// (MSLDsp, MTLDsp). Row n is left as it is.
[[nodiscard]] db::Status OtherLayersShadowReset(db::Database& db, int16_t layer);

// Recomputes the ground level of layer n when it is stale.
[[nodiscard]] db::Status GroundLevelCheck(db::Database& db, int16_t layer, ShadowUi& ui);

// The data layers of the shown tables of a kind (Table rows with Knd = kind,
// Disp set), each listed once in the order first met. CData 0 stands for the
// table's own layer; a value outside 1 to 10 is skipped.
[[nodiscard]] db::Result<std::vector<int16_t>> ShownTableDataLayers(db::Database& db, int16_t kind);

// For each data layer of a shown shadow-hours table (kind 3), once: its point
// shadows computed again, then its cached drawing dropped.
[[nodiscard]] db::Status PointTableLayersRefresh(db::Database& db, ShadowUi& ui, const LayerDrop& drop);

// Drops the drawing of every layer other than n that shows a layer holding a
// shown line with the data code.
[[nodiscard]] db::Status LineDataLayersInvalidate(db::Database& db, int16_t layer, int16_t code,
                                                  const LayerDrop& drop);

// Drops, once each, the drawings of the layers holding a shown compass that
// draws the shadow direction at the observed time (CStyle 3).
[[nodiscard]] db::Status CompasLayersInvalidate(db::Database& db, const LayerDrop& drop);

}  // namespace hgn
