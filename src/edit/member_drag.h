#pragma once
// Handle drags of a selected path or solid, worked out on every mouse move in
// the in-memory selection list from the stored geometry (which does not
// change during the drag): an end of a path member dragged with its joined
// neighbours carried along, and a solid turned and scaled about the centre of
// its frame. Every call starts again from the stored rows, so the result
// depends only on the current pointer.

#include <array>
#include <cstdint>
#include <functional>

#include "edit/selection_list.h"
#include "geometry/point.h"
#include "platform/db/db.h"

namespace hgn {

// Moves end `end` (1 or 2) of the arc at row `arcRow`, whose entry is at
// 1-based position `entry`, onto pt (window units), recomputing the arc in
// its entry; pt becomes the end actually reached. Supplied by the reshape of
// arcs.
using ArcEndMover = std::function<db::Status(FcsList& list, int16_t entry, int16_t arcRow, int16_t end, PointXY& pt)>;

// The row and end (1 or 2) of the first shown line or arc of PList(path),
// other than row m (and other than point members and nested paths), that has
// an end within 0.2 mm of pt (real mm) in X and in Y; both 0 when none.
[[nodiscard]] db::Status PathJoinedMemberFind(db::Database& db, int16_t path, int16_t m, const PointXY& pt,
                                              int16_t& row, int16_t& end);

// Drags end Pick().Vertex of member row Pick().SubIndex of path Pick().Dms to
// the pointer: a line keeps its direction and slides through the pointer;
// the member joined at the dragged end follows the same way (a point member
// there moves onto the pointer and the member beyond gets its end set), the
// member joined at the other end gets its end moved; an arc moves only the
// dragged end (through moveArcEnd) and its neighbour there follows.
[[nodiscard]] db::Status PathMemberVertexMove(db::Database& db, FcsList& list, const ArcEndMover& moveArcEnd,
                                              PointXY& pointer);

// Turns and scales, about anchor[0] (the centre of the dragged solid's
// frame, real mm), every plane of the list whose outermost owning solid is
// the solid of entry `entry` (1-based), so that anchor[1] (the press point,
// real mm) goes to the pointer. With the press point at the centre no turn
// or scale can be formed: the entries are left as they are.
[[nodiscard]] db::Status PlaneCornerMove(db::Database& db, FcsList& list, int16_t entry,
                                         const std::array<PointXY, 2>& anchor, const PointXY& pointer);

}  // namespace hgn
