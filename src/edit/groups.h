#pragma once
// Paths and solids as groups: the owner that a click on a member addresses,
// the order of the member lists, taking an emptied group out of its owner,
// and the frames (extent rectangles) of paths, solids and arcs.
//
// Frames are real millimetres with Y up: Left <= Right, Bottom <= Top. A
// solid's height range is [0] the highest, [1] the lowest height.
//
// Walks over owners and members are guarded: a path or solid met a second
// time (a cycle in a damaged file) is not walked again, and an owner chain
// that comes back on itself is a failure. Operations that write run as one
// transaction and leave the database unchanged on failure.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/arcs.h"
#include "model/row_geometry.h"
#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// The frame of path p from its shown members at any depth: the end points of
// lines and the boxes of arcs. It is seeded from the first shown member that
// has an extent (a nested path without shown members has none); `count` is
// that member's 1-based row in PList(p), 0 when no member has an extent, and
// then the frame is (0, 0, 0, 0).
[[nodiscard]] db::Status PathRectSeed(db::Database& db, int16_t p, FrameRect& frame, int16_t& count);
// Widens the frame by every shown member at any depth.
[[nodiscard]] db::Status PathRectGrow(db::Database& db, int16_t p, FrameRect& frame);
// Seed and grow.
[[nodiscard]] db::Status PathRectGet(db::Database& db, int16_t p, FrameRect& frame);

// The same for solid s over its shown planes (corners 1 to 4 and their
// heights) at any depth; no plane gives (0, 0, 0, 0) and heights (0, 0).
[[nodiscard]] db::Status SolidRectSeed(db::Database& db, int16_t s, FrameRect& frame, std::array<float, 2>& z,
                                       int16_t& count);
[[nodiscard]] db::Status SolidRectGrow(db::Database& db, int16_t s, FrameRect& frame, std::array<float, 2>& z);
[[nodiscard]] db::Status SolidRectGet(db::Database& db, int16_t s, FrameRect& frame, std::array<float, 2>& z);

// A click on object (kind, dms), a member of path `owner` (its Grp, above 0),
// in layer `layer` whose current object is list row `current` (0 none):
// listRow becomes the list row of the outermost owner path, and the pick
// record names the path (kind 4) that the following drag or edit addresses,
// with the member row leading to the clicked object in SubIndex; Part,
// Vertex and Shift are kept.
[[nodiscard]] db::Status PathOwnerResolve(db::Database& db, int16_t layer, int16_t current, int16_t kind,
                                          int16_t dms, int16_t owner, int16_t& listRow);
// The same for a plane or solid (kind 7 or 8) and its solids (kind 8).
[[nodiscard]] db::Status SolidOwnerResolve(db::Database& db, int16_t layer, int16_t current, int16_t kind,
                                           int16_t dms, int16_t owner, int16_t& listRow);

// In the member list of every shown path (solid), the released rows first in
// their order, then the shown rows in theirs. One transaction.
[[nodiscard]] db::Status PathListsCompact(db::Database& db);
[[nodiscard]] db::Status SolidListsCompact(db::Database& db);

// Releases path m from its owner path o; an owner left without a shown
// member is hidden (its row and its list row in LB(layer)) and taken out of
// its own owner in turn; the first owner that keeps a member gets its frame
// again. A member not shown in o changes nothing. One transaction.
[[nodiscard]] db::Status PathFromOwnerRemove(db::Database& db, int16_t layer, int16_t m, int16_t o);
// The same for solids (frame and height range).
[[nodiscard]] db::Status SolidFromOwnerRemove(db::Database& db, int16_t layer, int16_t m, int16_t o);

// Recomputes the stored frame of path `dms` (kind 4), or the frame and
// height range of solid `dms` (kind 8), from its shown members and returns
// them. A solid without a shown plane keeps its frame and heights.
[[nodiscard]] db::Status GroupFrameStore(db::Database& db, int16_t kind, int16_t dms, FrameRect& frame,
                                         std::array<float, 2>& z);
// GroupFrameStore for each of the groups of one kind, in order.
[[nodiscard]] db::Status GroupFramesStore(db::Database& db, int16_t kind, const std::vector<int16_t>& groups);

}  // namespace hgn
