#pragma once
// Where the offset lines of two pieces meet, how a piece is cut at such
// points, and whether a point lies in the zone that another piece claims.
//
// End kinds of a piece for a join: 1 straight (its ends are the offset
// segment's two points, real mm), 2 road-corner curve (a corner piece in
// front of a road: along each ray from the corner at angle φ the line lies
// at D + w(φ) / 2, or D + w(φ) - 5000 for a mean width above 10000), 3 corner
// arc (radius D about the corner). Pieces of kinds 2 and 3 keep their
// (angle, width) pairs. A piece of kind 1 has a code of 0 or above; a
// negative code marks the corner piece of the far vertex of edge -code.

#include <array>
#include <cstdint>
#include <vector>

#include "regulation/measure_records.h"

namespace hgn {

using JoinEnds = std::array<PiecePairs, 2>;  // [piece 1, piece 2][end 1, end 2]
using JoinCodes = std::array<int16_t, 2>;

// Flag 0: no join point; 1 or 2: one, in pts[0]; 3: two, pts[0] then pts[1].
struct JoinResult {
  int16_t flag = 0;
  std::array<PointXY, 2> pts{};
};

// Newton's method is stopped after this many steps (not converged).
inline constexpr int kNewtonCap = 100;

// Straight end (kind 1) and road-corner curve (kind 2), in either order.
JoinResult MLJoinLineCurve(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode);
// Straight end (kind 1) and corner arc (kind 3), in either order.
JoinResult MLJoinLineArc(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode);
// Two road-corner curves of different corners.
JoinResult MLJoinCurves(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode);
// A road-corner curve and a corner arc, in either order.
JoinResult MLJoinCurveArc(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode);
// Two corner arcs of different corners.
JoinResult MLJoinArcs(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode);

// Cuts a piece ((value, width) pairs, code +i edge / -i corner) at the split
// points (real mm, 0-based list) into sub-pieces in the piece's own frame.
std::vector<PiecePairs> MLPieceSplit(const SitePolygon& p, const PiecePairs& piece, int16_t code,
                                     const std::vector<PointXY>& splits);

// True when q lies clear of the zone of the other piece (the band between
// its part of the boundary and its own offset line).
bool MLPieceClear(const SitePolygon& p, const PiecePairs& other, int16_t code, bool facing, int16_t offsetCode,
                  const PointXY& q);

// Whether a point lies within the angles of a corner piece (0.001 tolerance).
bool WithinCornerAngles(const SitePolygon& p, int16_t code, const PiecePairs& ends, const PointXY& pt);
// Whether a point lies on the straight piece a1 -> a2 (0.01 tolerance along it).
bool OnStraight(const PointXY& a1, const PointXY& a2, const PointXY& pt);

}  // namespace hgn
