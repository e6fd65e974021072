#pragma once
// Selecting with the selection tool: a press on an object (click selection)
// and a rubber band dragged on empty drawing (window selection). Both change
// the layer's selection table and flags in one transaction and draw nothing;
// the drawing window records and shows the selection marks afterwards.

#include <cstdint>
#include <functional>

#include "geometry/point.h"
#include "platform/db/db.h"

namespace hgn {

class PickScene;

// A press of the selection tool on the object of list row lns (the pick
// record filled by the hit test). A member of a path or solid stands for its
// outermost owner (a plane or solid grabbed by a secondary handle, pick part
// 3, stays itself; an owner without a shown list row leaves the clicked
// object itself); the pick record then names the owner. eraseMarks (may be
// empty) takes the selection marks off the window. An object already
// selected leaves the selection as it is, so that a drag moves all of it;
// otherwise the selection becomes that object alone, with its members.
// `scene`, when given, is a snapshot of the layer (such as the one the pick
// ran over): it is brought up to date and worked over in place, its list
// flags following the selection, instead of the layer being read whole.
[[nodiscard]] db::Status SelectClickedObject(db::Database& db, int16_t layer, int16_t lns,
                                             const std::function<void()>& eraseMarks,
                                             PickScene* scene = nullptr);

// The selection of the layer becomes every shown object whose test points
// all lie in the rectangle of the press and release points (window units,
// corners rounded halves to even; left and top edges inside, right and
// bottom outside, points cut toward zero), members with their outermost
// path or solid only. Then the current object: none selected, the layer;
// one, that object; several, the current one stays when it is among them,
// else the layer. The object list's entries must be built for the layer.
[[nodiscard]] db::Status SelectInWindow(db::Database& db, int16_t layer, const PointXY& press,
                                        const PointXY& release);

}  // namespace hgn
