#pragma once
// The sweep typed for an arc whose current edge is its centre (0) or its
// axis point (3): the arc is made symmetric about its axis, its end dragged
// to +sweep/2 and then its start to -sweep/2 as a mouse edit of the two end
// handles would, one undoable edit of the selection (undo code 7).

#include "geometry/arcs.h"
#include "model/current_object.h"
#include "properties/commits.h"

namespace hgn {

// `arc` is the arc as stored (At(1) to At(4)); the arc is the current object
// and selected. A refused step keeps nothing; the grid is refreshed either way.
[[nodiscard]] db::Status ArcSweepCentre(CommitContext& c, const CurrentObject& cur, ArcAt arc, float sweep);

}  // namespace hgn
