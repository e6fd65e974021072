#pragma once
// Offset construction of one measurement line (ML0, ML5 or ML10) from the
// road pieces: every piece is offset outwards (by the road rule and the
// line's distance D, or by D alone), cut where the offset lines of other
// pieces meet it, kept only where it lies clear of the zones that the other
// pieces claim, and turned into straight segments and arc chords.

#include <array>
#include <cstdint>
#include <optional>

#include "regulation/measure_records.h"
#include "regulation/offset_joins.h"

namespace hgn {

// The end kind of a piece for a join (0 no offset line, 1 straight, 2
// road-corner curve, 3 corner arc); rewrites the ends into that kind's form
// (kind 1: the offset segment's two points in real mm).
int16_t MLEndKind(const SitePolygon& p, PiecePairs& ends, int16_t code, bool facing, int16_t offsetCode);

// The end line across the offset band at End(1) (start True) or End(2):
// 1 with the ends replaced by the line's two points, or 0 (none, or of no length).
int16_t MLEndLineKind(const SitePolygon& p, bool start, PiecePairs& ends, int16_t code, bool facing,
                      int16_t offsetCode);

// Where the offset lines of piece 1 (the one being cut) and piece 2 meet.
JoinResult MLJoinPieces(const SitePolygon& p, JoinEnds ends, JoinCodes codes, const std::array<bool, 2>& facing,
                        int16_t offsetCode);
// Where piece 1's offset line meets the end line of piece 2.
JoinResult MLJoinEndLine(const SitePolygon& p, bool start, JoinEnds ends, JoinCodes codes,
                         const std::array<bool, 2>& facing, int16_t offsetCode);

// The point that stands for a sub-piece in the clearance test; none for a
// road-corner sub-piece whose chord passes through its corner.
std::optional<PointXY> MLRefPoint(const SitePolygon& p, const PiecePairs& ends, int16_t code, bool facing,
                                  int16_t offsetCode);

// The angle at which the chord between V + w1 r(u1) and V + w2 r(u2) meets
// the circle of radius D about V; none when the three points give no
// triangle (a chord of no length, w1 = 0, no crossing).
std::optional<float> ChordCircleAngle(float u1, float w1, float u2, float w2, float D);

// One line from the pieces (element 0 present); appends its segments
// (element 0 present in `segs`). Where a road ends, ML5 and ML10 turn round
// the end of the assumed boundary at their distance and meet the line that
// goes on, so that they stay closed round the site. Where ML5 or ML10 then
// crosses itself (turns meeting each other, a notch narrower than twice the
// distance) or leaves pieces inside itself, only its outer boundary is kept.
void MLOffsetSet(const SitePolygon& p, const RoadPieceList& pieces, int16_t offsetCode, OffsetSegmentList& segs,
                 float chordStep);

// The segments of the surviving pieces (element 0 present in both lists).
void MLSegmentsOut(const SitePolygon& p, const RoadPieceList& pieces, int16_t offsetCode, OffsetSegmentList& segs,
                   float chordStep);
void MLEdgeRoadSeg(const SitePolygon& p, int i, const PiecePairs& ends, int16_t offsetCode, OffsetSegmentList& segs);
void MLEdgePlainSeg(const SitePolygon& p, int i, const PiecePairs& ends, int16_t offsetCode, OffsetSegmentList& segs);
void MLCornerRoadSegs(const SitePolygon& p, int i, const PiecePairs& ends, int16_t offsetCode,
                      OffsetSegmentList& segs, float chordStep);
void MLCornerPlainSegs(const SitePolygon& p, int i, const PiecePairs& ends, int16_t offsetCode,
                       OffsetSegmentList& segs, float chordStep);

}  // namespace hgn
