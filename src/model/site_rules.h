#pragma once
// The rules over a layer's site and roads. The site of layer n is its
// displayed Plot rows (Disp True, LayerNo n), each a triangle with corner
// heights; edge 1 runs from Pt(1) to Pt(2), edge 2 from Pt(2) to Pt(3), edge 3
// from Pt(3) to Pt(1). A road is stored as its far side, Pt(1) to Pt(2).
//
// - the outline: an edge is outer unless another displayed piece of the same
//   layer has both its ends among its corners within 0.1 in X and in Y;
// - the crossing rule: a road's far side must not properly cross an edge of a
//   displayed site piece of its layer (touching and running along are fine);
// - points in the site, roads attached to an edge, picks on the 5 m and 10 m
//   measurement lines, and the two side tests on a selection row.
//
// Units: kind tables and the measurement-line tables hold real millimetres;
// FcsObj and the points of PointInSite and MLPick are window units. None of
// these writes to the database. A database failure comes back as a failure.

#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// True when edge k (1 to 3) of piece p lies on the outline of layer n's site;
// False when another displayed piece of the layer shares it, and then
// `neighbour` receives that piece's position (else it is left untouched).
// An edge number outside 1..3 is a failure.
[[nodiscard]] db::Result<bool> SiteEdgeIsOuter(db::Database& db, int16_t layer, int16_t p, int16_t k,
                                               int16_t& neighbour);

// One shown site piece of layer n with its corners and which of its edges
// 1 to 3 lie on the outline (SiteEdgeIsOuter's rule, all at once).
struct SitePieceEdges {
  int16_t pos = 0;
  std::array<PointXYZ, 3> corner{};
  std::array<bool, 3> outer{};
};
// Every shown site piece of layer n in row order.
[[nodiscard]] db::Result<std::vector<SitePieceEdges>> SiteOuterEdges(db::Database& db, int16_t layer);

// The outline of layer n's site: the outer edges of its displayed pieces
// (pieces in row order, edges 1 to 3) chained head to tail, the next edge
// starting within 0.01 in X and in Y of where the last one ended. Each loop
// starts at its first edge's start; every further corner carries the height
// of the edge end that reaches it; the closing corner is not repeated. A
// chain that breaks ends at its last corner, and the next edge not yet taken
// starts another loop, so separate site regions give one loop each. No outer
// edge: no loop.
[[nodiscard]] db::Result<std::vector<std::vector<PointXYZ>>> SiteOutlineLoops(db::Database& db, int16_t layer);

// The first loop of the outline (empty without a site).
[[nodiscard]] db::Result<std::vector<PointXYZ>> SiteOutlineCollect(db::Database& db, int16_t layer);

// The first edge (1 to 3) of piece p that lies on the site's outline; 1 when
// every edge is shared.
[[nodiscard]] db::Result<int16_t> PlotFirstOuterSide(db::Database& db, int16_t layer, int16_t p);

// The lowest of piece p's corner heights. `side` becomes the first outer edge
// (1 when the piece has none), `nextSide` the one after it (3 is followed by 1).
[[nodiscard]] db::Result<float> PlotOuterSideLowZ(db::Database& db, int16_t layer, int16_t p, int16_t& side,
                                                  int16_t& nextSide);

// True when corner c (1 to 3) of piece p is not a corner of the site outline
// (within 0.01 in X and in Y). A layer without an outline makes every corner
// inner.
[[nodiscard]] db::Result<bool> SiteVertexInner(db::Database& db, int16_t layer, int16_t p, int16_t c);

// True when the segment properly crosses an edge of the triangle: touching an
// edge or a corner, running along an edge, or lying wholly inside or outside
// does not count; an end within 0.001 of the other line counts as on it.
[[nodiscard]] bool SegCrossesTriangle(const std::array<PointXY, 3>& tri, const Segment& seg);

// The segment (real mm) crosses a displayed site piece of layer n.
[[nodiscard]] db::Result<bool> SiteOverlaps(db::Database& db, int16_t layer, const Segment& seg);

// A displayed road of layer n crosses the triangle (real mm).
[[nodiscard]] db::Result<bool> RoadOverlaps(db::Database& db, int16_t layer, const std::array<PointXY, 3>& tri);

// The window point lies inside a displayed site piece of layer n, both taken
// to screen pixels and tested with the platform's region rule (right and
// bottom borders outside). False without a table Plot or without ScreenTpp.
[[nodiscard]] db::Result<bool> PointInSite(db::Database& db, int16_t layer, const PointXY& pt);

// Appends to `roads` the position of every displayed road of layer n with
// RRef_X = s and RRef_Y = e; True when it appended at least one.
[[nodiscard]] db::Result<bool> RoadsOnSiteEdge(db::Database& db, int16_t layer, int32_t s, int32_t e,
                                               std::vector<int16_t>& roads);

// Picks the 5 m line ("Ly<n>ML5", line 1) or else the 10 m line
// ("Ly<n>ML10", line 2) at the window point: an end within 3 screen pixels
// moves the point onto it, else the body within 3 pixels picks the row and
// leaves the point where it is. `line` and `segment` (1-based) are set to 0
// first; `end`, when given, tells an end (a joint of two rows included)
// from the body, also when the point already lay on the end. False at once
// when `shown` is False; a missing table is skipped.
[[nodiscard]] db::Result<bool> MLPick(db::Database& db, int16_t layer, bool shown, PointXY& pt, int16_t& line,
                                      int16_t& segment, bool* end = nullptr);

// Follows the segments of one measurement line (an open segment table, rows
// 1-based) from segment a towards segment b, appending the way to `points`
// (real mm): a joined segment's far end, and the end point (window units,
// converted to real mm) once segment b is reached. Ends join within 0.1 in X
// and in Y. True when b was not reached (the list keeps what was appended);
// the table's cursor is put back. An empty list has nothing to follow from.
[[nodiscard]] db::Result<bool> SegChainPath(db::Recordset& table, int32_t a, int32_t b,
                                            std::vector<PointXY>& points, const PointXY& endPt);

// Side tests on a selection row (corners 1 to 4). In plan: False only when
// the signed distances of corners d and e from the line through b and c
// (PtLineDist) have a product below 0 taken as a Single. In 3-D (Pt(i)_X,
// Pt(i)_Y, Zp(i)): False when the offsets of d and e from their feet on the
// line through b and c are non-zero and opposite along X, Y or Z.
[[nodiscard]] bool PtsSameSide(const SelPoints& row, int16_t b, int16_t c, int16_t d, int16_t e);
[[nodiscard]] bool PtsSameSide3D(const SelPoints& row, int16_t b, int16_t c, int16_t d, int16_t e);

// The same tests on row r (1-based) of FcsObj; a missing row is a failure.
[[nodiscard]] db::Result<bool> FcsPtsSameSide(db::Database& db, int32_t r, int16_t b, int16_t c, int16_t d,
                                              int16_t e);
[[nodiscard]] db::Result<bool> FcsPtsSameSide3D(db::Database& db, int32_t r, int16_t b, int16_t c, int16_t d,
                                                int16_t e);

}  // namespace hgn
