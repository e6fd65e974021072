#pragma once
// The lists of the object grid that the drawing fills: the other layers that
// the layer shows, the members of a path or solid, the site sides a road can
// run along, the data layer of a table or picture and the reference plane of
// a picture. Each fills the list (mode 0), applies the chosen entry (1) or
// marks the stored value (2).

#include <cstdint>

#include "properties/commits.h"

namespace hgn {

inline constexpr int16_t kListFill = 0;
inline constexpr int16_t kListApply = 1;
inline constexpr int16_t kListMark = 2;

// "DispLayer": entry k stands for the k-th layer other than the current one.
// Applying writes the switches (DBChanged only when one changed) and always
// shows the layer anew.
[[nodiscard]] db::Status LayerDispToggle(CommitContext& c, ChoiceList& list, int16_t mode);

// "ObjectList" of a path (kind 4) or solid (8): the shown members, counted
// from 1. Applying makes the chosen member current through the object list.
[[nodiscard]] db::Status GroupMemberListFill(CommitContext& c, int16_t kind, ChoiceList& list, int16_t mode);

// "Reference" of a road: "(なし)" and the outer sides of the layer's site.
[[nodiscard]] db::Status RoadRefListFill(db::Database& db, int16_t layer, ChoiceList& list, int16_t mode);

// "DataLayer" of a table (kind 10) or picture (11): "現在のﾚｲﾔ" and the other layers.
[[nodiscard]] db::Status DataLayerListFill(db::Database& db, int16_t layer, int16_t kind, ChoiceList& list,
                                           int16_t mode);

// "Reference" of a picture: "(なし)" and the shown planes of its data layer.
[[nodiscard]] db::Status PlaneRefListFill(db::Database& db, int16_t layer, ChoiceList& list, int16_t mode);

}  // namespace hgn
