#pragma once
// Angles and lines in the plane. Signs are stated for a Y-up space (real
// millimetres); in a Y-down space (window units) counter-clockwise and right
// read as their mirror images. Angles are Single radians unless said otherwise.

#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/point.h"

namespace hgn {

// Direction of (dx, dy) in [0, 2pi); a component below 0.00001 counts as 0,
// so the zero vector gives pi/2.
float VecAngle(float dx, float dy);

// Direction of the vector turned a quarter turn clockwise, in [-pi, pi).
float VecNormalAngle(float dx, float dy);

// b - a brought into [-pi, pi]; exactly 0 for equal arguments.
float AngleDiff(float a, float b);

// The turn from line 1's direction to line 2's, in [-pi, pi], snapped to 0,
// +-pi/2 and +pi within 0.001. Parallel lines give exactly 0 or 3.14159.
float LinesAngle(const LinePair& p);

// True when LinesAngle calls the two lines parallel.
bool LinesParallel(float linesAngle);

// Degrees: the clockwise turn from the segment's direction to the direction
// from its start to p.
float SegPtAngle(const Segment& s, const PointXY& p);

// Radians: the counter-clockwise turn from the segment (real mm) to the
// direction from its start to p (window units, converted with ZmnToReal).
float SegmentAngleRad(const Segment& s, const PointXY& p);

// A bearing in degrees as radians in [0, 2pi): 0 gives pi/2, 90 gives pi.
float BearingToRad(float bearing);

// The counter-clockwise sweep from angles.X to angles.Y: degrees with a full
// turn of 360, or radians (6.28318) when inRadians is set.
float ArcSweep(const PointXY& angles, bool inRadians);

// Signed distance of p from the line through s, positive to the right of its
// direction; 0 below 0.001. A segment shorter than 0.001 in both directions
// counts as level.
float PtLineDist(const Segment& s, const PointXY& p);

// p becomes the foot of the perpendicular from p on the line through s
// (s's first point when s is shorter than 0.001 in both directions).
void PtLineFoot(const Segment& s, PointXY& p);

// Triangle corners t[0..2]; side 1, 2 or 3 is t1->t2, t2->t3, t3->t1.
// With longest set, side becomes the first longest side and length its
// length; otherwise the given side is used and length is 0. Returns the
// height over the side and writes the foot; for any other side value the
// result is 0 and foot and side are left as they were.
float TriangleHeight(const std::array<PointXY, 3>& t, int16_t& side, PointXY& foot, float& length,
                     bool longest);

// Crossing of two lines: turn 1 when line 2 turns clockwise from line 1, 2
// counter-clockwise, 0 when a segment is a point (crossing not written) or R
// is exactly 0. within[k] tells whether the crossing lies on segment k (ends
// included). Parallel lines give the midpoint of line 1's end and line 2's
// start, both within false. A formula that would divide by zero leaves the
// crossing unwritten with both within false.
void SegsCross(const LinePair& p, PointXY& cross, int16_t& turn, std::array<bool, 2>& within);

// Crossing of two lines with no within tests. Parallel lines by mode: 1 line
// 2's first point, 2 its second, 3 the end of line 2 that comes first along
// line 1; any other mode leaves cross unchanged. A zero-length line that is
// not parallel by LinesAngle leaves cross unchanged and returns false.
bool LinesCross(const LinePair& p, PointXY& cross, int16_t mode);

// Sorted ascending; the first positive value, then each value more than 0.01
// above the last kept one. Non-positive values are dropped (an array without
// positive values becomes empty).
void SortUniqueSng(std::vector<float>& a);

inline void SwapSng(float& a, float& b) { std::swap(a, b); }
inline void SwapInt(int16_t& a, int16_t& b) { std::swap(a, b); }

}  // namespace hgn

namespace hgn {
// True when p lies within 1 unit of either end of s in both axes.
bool PtNearSegEnd(const Segment& s, const PointXY& p);
}  // namespace hgn
