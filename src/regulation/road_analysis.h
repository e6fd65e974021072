#pragma once
// Road analysis along the site boundary: every edge of the site polygon is
// looked at twice, along the edge (edge pass) and round the vertex at its far
// end (corner pass). Each pass is cut into pieces where what lies in front of
// the boundary changes; the pieces learn what faces them (a road's far side,
// another edge of the site across a notch, or nothing); runs with something
// in front are measured and cut where the width crosses 5000 and 10000 mm.
// The result is the RoadPiece list from which the lines are offset.
//
// Values of a pass: millimetres from P(i) along edge i (edge pass); radians
// from the outward normal of edge i about P(i + 1), counter-clockwise
// positive (corner pass). No function here reports anything: what cannot be
// formed is simply not produced. Lists keep the unused element 0.

#include <cstdint>
#include <vector>

#include "regulation/measure_records.h"

namespace hgn {

// A break list: element 0 holds 0, values 1..m.
using BreakList = std::vector<float>;

// What lies in front of one piece of a pass.
struct PieceFront {
  int16_t Front = 0;    // road number > 0, minus a site edge number < 0, 0 nothing
  bool Facing = false;  // the piece counts as lying along a road
  friend bool operator==(const PieceFront&, const PieceFront&) = default;
};
using PieceFrontList = std::vector<PieceFront>;

// The pieces a width cut hands back, in increasing order of their values.
using CutPieces = std::vector<PiecePairs>;

// Span and break values of a pass; a span of 0.01 or less comes back as 0
// with nothing appended. Only convex corners have a span.
void MLBreaks(const SitePolygon& p, const RoadLineList& roads, int i, BreakList& breaks, float& span,
              bool edgePass);

// Sorts values 1..m of a break list: ascending, above 0, none within 0.01 of
// the previous one.
void SortBreaks(BreakList& breaks);

// Turns the sorted breaks into piece ends (the last one the span) and gives
// every piece its front and facing flag; `fronts` gets the list's size.
void MLPieceFronts(const SitePolygon& p, const RoadLineList& roads, int i, BreakList& breaks,
                   PieceFrontList& fronts, float span, bool edgePass);

// The front code of the piece from s to e: the nearest road or site edge
// crossed by the piece's middle ray; 0 when none.
int16_t MLFrontFind(const SitePolygon& p, const RoadLineList& roads, int i, float s, float e, bool edgePass);

// Whether road f faces edge i (edge pass: runs the edge's way) or the corner
// (corner pass: the corner lies to the left of its far side).
bool MLRoadFaces(const SitePolygon& p, const RoadLineList& roads, int i, int f, bool edgePass);

// The three flags of an end test: the piece's current facing flag, the test
// is at the piece's end (else its start), the edge pass (else the corner pass).
struct EndFlags {
  bool current = false;
  bool atEnd = false;
  bool edgePass = true;
};

// Whether the piece counts as lying along a road at one of its ends.
bool MLEndFacing(const SitePolygon& p, const RoadLineList& roads, int i, int16_t front, float value,
                 const EndFlags& flags);
// The end ray (line 1) and the base line through its start at right angles (line 2).
int16_t MLSideRoad(const RoadLineList& roads, const LinePair& rayBase, float w);
bool MLTouchFacing(const RoadLineList& roads, const LinePair& rayBase, const EndFlags& flags);

// Width cuts of a run [e1, e2] against road f, or against site edge -c.
CutPieces MLRoadRunCut(const SitePolygon& p, const RoadLineList& roads, int i, float e1, float e2, int f,
                       bool facing, bool edgePass);
CutPieces MLSiteRunCut(const SitePolygon& p, int i, float e1, float e2, int16_t c, bool edgePass);
CutPieces MLEdgeCut(const SitePolygon& p, int i, float e1, float e2, const Segment& line);
CutPieces MLCornerCut(const SitePolygon& p, int i, float e1, float e2, const Segment& line);

// Width of road f at P(v) along the outward normal of edge v.
float RoadWidthAt(const SitePolygon& p, const RoadLineList& roads, int v, int f);

// The width step at value q.X from width q.Y to the width of road f there;
// empty unless road f faces edge i and c is True; split at 10000.
CutPieces RoadWidthSplit(const SitePolygon& p, const RoadLineList& roads, int i, int f, const PointXY& q, bool c,
                         bool edgePass);

// Appends the pieces of the whole boundary to `pieces` (element 0 present).
void MLCalc(const SitePolygon& p, const RoadLineList& roads, RoadPieceList& pieces);

}  // namespace hgn
