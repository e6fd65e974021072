#pragma once
// Deletion by hiding: the selected objects lose their display flags in the
// layer list, their kind tables and their owners' member lists; nothing is
// removed, so the undo snapshot taken before can show them again. Roads left
// on a deleted site are detached, and their links are kept beside the
// snapshot so that showing the site again re-attaches them.

#include <cstdint>

#include "edit/undo.h"
#include "platform/db/db.h"

namespace hgn {

// The staleness classes that hiding an object raises.
struct HideFlags {
  bool lines = false;    // the boundary and measurement lines
  bool markers = false;  // the marker times
  bool shadows = false;  // shadows, ground level, parts
};

class SelectionWalk;

// Hides row `dms` of the kind's table and its entry in its owner's member list.
[[nodiscard]] db::Status HideObjectRow(db::Database& db, int16_t kind, int16_t dms, HideFlags& flags);
// The same as one step of a walk over the selection.
[[nodiscard]] db::Status HideObjectRow(SelectionWalk& walk, int16_t kind, int16_t dms, HideFlags& flags);

// Detaches the shown roads of the layer attached to site `site` that the
// selection does not hold, recording their links in RetRoad.
[[nodiscard]] db::Status SiteRoadsRelease(db::Database& db, int16_t layer, int16_t site);

// Hides everything FcsObj names on the layer, marks the layer's results
// stale, empties the selection and rebuilds the object list with the layer
// as the current object. One transaction.
[[nodiscard]] db::Status DeleteSelection(db::Database& db, int16_t layer, LayerStateService* canDsp = nullptr);

// The part table of a layer as it stood before the last deletion that hid a
// site or plane of it: rebuilt parts of the same faces, for the undo that
// shows the same objects again. When LB(n), Plot and Plane are where that
// deletion left them (nothing has reached them since) and the layer keeps
// its scale, showing the deleted objects again gives back the faces the
// table was made for, and the table is written back instead of being built
// (true); otherwise nothing is written (false). Either way it is forgotten.
[[nodiscard]] db::Result<bool> KeptLayerPartsRestore(db::Database& db, int16_t layer);
// Whether KeptLayerPartsRestore would write the kept table now: to be asked
// before the objects are shown again.
[[nodiscard]] bool KeptLayerPartsFit(db::Database& db, int16_t layer);

// The road links the last deletion detached: empties the record (`clear`),
// or attaches each recorded road again when it is shown and still free.
[[nodiscard]] db::Status RoadLinksClear(db::Database& db);
[[nodiscard]] db::Status RoadLinksRestore(db::Database& db);

}  // namespace hgn
