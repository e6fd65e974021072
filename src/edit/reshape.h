#pragma once
// One step of a drag, or one numeric move or edit, applied to the in-memory
// selection list: the grabbed handle of the current object moved by kind,
// the coincident vertices of other selected objects carried along, the whole
// selection moved or turned, and the refusals of a site piece turned over
// and of a road across the site. Only the list changes; the kind tables keep
// the geometry of the drag's start until the commit.

#include <array>
#include <cstdint>
#include <vector>

#include "edit/selection_list.h"
#include "geometry/point.h"
#include "platform/db/db.h"

namespace hgn {

// Why a step was refused: 0 accepted, 1 a site piece would turn over, 2 a
// road would cross a site piece.
using MoveRefusal = int16_t;
inline constexpr MoveRefusal kMoveAccepted = 0;
inline constexpr MoveRefusal kMoveSiteTurnsOver = 1;
inline constexpr MoveRefusal kMoveRoadCrossesSite = 2;

// What the drag knows besides the pick state: the press point and the point
// of the previous step (window units), and the reference vertices (real mm)
// filled at the first move of a drag: the current object's first two
// vertices for the Shift turn, or the solid's frame centre and the press
// point for a solid drag. Numeric edits leave the reference vertices zero.
struct DragPoints {
  PointXY Press;
  PointXY Previous;
  std::array<PointXY, 2> Reference{};
};

// One collected vertex: the 1-based entry and the vertex number within it.
struct ListVertex {
  int16_t Entry = 0;
  int16_t Vertex = 0;
  friend bool operator==(const ListVertex&, const ListVertex&) = default;
};
// Element 0 is the dragged vertex itself (set by the caller); the collectors
// append from element 1 and the carry skips element 0.
using ListVertices = std::vector<ListVertex>;

// Whether two window points coincide: |dx| < 0.2 and |dy| < 0.2.
[[nodiscard]] bool VerticesCoincide(const PointXY& a, const PointXY& b);

// One step (see the file comment), dispatched on Pick(). `point` is the
// pointer in window units; it comes back where the handle went for arc ends
// and plane corners, and as drag.Previous when a move is refused.
[[nodiscard]] db::Status FcsDragMove(db::Database& db, int16_t layer, FcsList& list, const DragPoints& drag,
                                     MoveRefusal& refusal, PointXY& point);

// The whole selection moved by point - previous. With no site piece in the
// list, a road that would cross a shown site piece refuses it (2) and point
// becomes previous.
[[nodiscard]] db::Status SelectionMoveStep(db::Database& db, int16_t layer, FcsList& list, const PointXY& previous,
                                           PointXY& point, MoveRefusal& refusal);

// The whole selection turned from its stored geometry about reference[0] by
// the angle from reference[0] -> reference[1] to reference[0] -> point.
[[nodiscard]] db::Status SelectionRotateDrag(db::Database& db, int16_t layer, FcsList& list,
                                             const std::array<PointXY, 2>& reference, const PointXY& point,
                                             MoveRefusal& refusal);

// Collectors: for every other entry, its first vertex that coincides with
// vertex v of entry c, appended to out.
// Site pieces (corners 1 to 3) and roads (ends 1, 2).
void FindSharedVertices(const FcsList& list, int16_t c, int16_t v, ListVertices& out);
// Lines, arcs (their computed ends) and planes of the same group as entry c.
void FindJoinedEnds(const FcsList& list, int16_t c, int16_t v, ListVertices& out);
// Corners of the planes of the same group as plane entry c.
void FindSharedPlaneCorners(const FcsList& list, int16_t c, int16_t v, ListVertices& out);

// Moves elements 1 and up to target by their kinds; an arc end or a plane
// corner that cannot reach it replaces target by where it went, and the
// later elements get that point.
[[nodiscard]] db::Status CarrySharedVertices(db::Database& db, FcsList& list, const ListVertices& shared,
                                             PointXY& target);

// The mouse-up snap after a handle drag: an end or corner within the same
// screen pixel column (row) as its partner point takes the partner's X (Y),
// and what lay on it follows.
[[nodiscard]] db::Status FinishVertexMove(db::Database& db, FcsList& list);

// Moves end k (1 start, 2 end) of the arc of entry `entry` (row `dms`) to
// point, scaling and turning the ellipse about its other end; point comes back
// where the end went, or as the stored end when the move is refused.
[[nodiscard]] db::Status MoveArcEndPoint(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t k,
                                         PointXY& point);

// The checks before a site corner or a road end moves to point; element 0
// of `shared` is the dragged vertex.
[[nodiscard]] db::Result<bool> SiteVertexMoveValid(db::Database& db, int16_t layer, const FcsList& list,
                                                   const ListVertices& shared, const PointXY& point,
                                                   MoveRefusal& refusal);
[[nodiscard]] db::Result<bool> RoadEndMoveValid(db::Database& db, int16_t layer, const FcsList& list,
                                                const ListVertices& shared, const PointXY& point,
                                                MoveRefusal& refusal);

// The distances from their site edge of the roads along the two edges at
// corner b of site piece a, written into their FcsObj rows (after the list
// was stored).
[[nodiscard]] db::Status UpdateRoadEdgeLinks(db::Database& db, int16_t a, int16_t b);

// Height handles: v 0 the piece (or the road's middle), 1 to 3 a corner (1,
// 2 an end). Heights never go below 0; shared vertices get the same height.
[[nodiscard]] db::Status PlotZpDrag(db::Database& db, int16_t layer, FcsList& list, const PointXY& press,
                                    int16_t e, int16_t v, const PointXY& point);
[[nodiscard]] db::Status RoadZpDrag(db::Database& db, FcsList& list, int16_t e, int16_t v, const PointXY& point);

// Frames of the paths and solids around a dragged member, inner first; an
// entry b of 0 (the group is not in the list) stops the chain.
[[nodiscard]] db::Status PathFramesUpdate(db::Database& db, int16_t layer, FcsList& list, int16_t b, int16_t c);
[[nodiscard]] db::Status SolidFramesUpdate(db::Database& db, int16_t layer, FcsList& list, int16_t b, int16_t c);
[[nodiscard]] db::Status PathFrameFromMembers(db::Database& db, int16_t layer, FcsList& list, int16_t c);
[[nodiscard]] db::Status SolidFrameFromMembers(db::Database& db, int16_t layer, FcsList& list, int16_t c);

}  // namespace hgn
