#pragma once
// Crossings of lines, segments and arcs, the sweep test of an arc, the snap
// onto an arc and a few small point tests. The crossing procedures work on
// whole lines and whole ellipses and give one crossing per seed point; the
// callers decide whether a crossing lies on a segment or within a sweep.
// Everything is in real millimetres; only SnapPointToArc reads the
// conversion state (its tolerance is in screen pixels).
//
// The ellipse of an arc is taken as the conic
//   F(x, y) = A x^2 - 2B xy + C y^2 - 2R x - 2S y + K = 0,
// its coefficients held as Singles and computed afresh by each procedure.
// A zero ratio k has no such conic: every crossing procedure then finds none.

#include <array>
#include <cstdint>

#include "geometry/arcs.h"
#include "geometry/point.h"

namespace hgn {

// True when the polar angle of p (ArcPtAngle) lies within the arc's sweep;
// equal start and end angles make every point inside.
[[nodiscard]] bool PtInArcSweep(const ArcAt& arc, const PointXY& p);

// Radial snap: when q's angle is within the sweep (an angle of +-180 counts
// as inside when an end is at +-180) and its distance from the centre differs
// from the ellipse's on that ray by less than 3 screen pixels, q moves onto
// the ellipse along the ray and the result is true; otherwise q stays.
[[nodiscard]] bool SnapPointToArc(const ArcAt& arc, PointXY& q);

// Crossing of the two infinite lines p[0] and p[1]. False, out untouched,
// when they are parallel within 0.01 (determinant or slopes) - this includes
// a line whose two points coincide.
[[nodiscard]] bool LinePairCross(const LinePair& p, PointXY& out);

// Crossing of the line through line[0], line[1] with the arc's whole ellipse
// nearest the seed r; r becomes it. False, r untouched, when the line misses.
// A line whose points coincide is taken as the vertical line through them.
[[nodiscard]] bool LineEllipseCross(const Segment& line, const ArcAt& arc, PointXY& r);

// Crossing of the two whole ellipses by Newton's steps from the seed p,
// ending when a step is below 0.0001 in X and Y. False, p untouched, when the
// gradients are parallel, a step shrinks in neither coordinate, 50 steps do
// not converge, or a value stops being a number.
[[nodiscard]] bool EllipsesCross(const ArcAt& arc1, const ArcAt& arc2, PointXY& p);

// The crossings of the two whole ellipses reached from the start and end of
// arc 1, without duplicates (0.01); only when the ellipses' boxes overlap by
// RectsOverlap. True when count > 0. The sweeps are not tested.
[[nodiscard]] bool ArcArcCross(const ArcAt& arc1, const ArcAt& arc2, std::array<PointXY, 2>& list,
                               int16_t& count);

// The crossings of the segment's line with the whole ellipse nearest each end
// of the segment, without duplicates (0.01). True when count > 0. Neither the
// segment's extent nor the sweep is tested.
[[nodiscard]] bool SegArcCross(const Segment& seg, const ArcAt& arc, std::array<PointXY, 2>& list,
                               int16_t& count);

// For the extent of an arc: line is vertical (X differing by less than 0.01)
// or else horizontal, its first point on the ellipse. True when the line's
// other crossing with the ellipse lies outside the sweep or within 0.01 of p;
// false when it lies inside the sweep elsewhere or the line misses.
[[nodiscard]] bool EllipseAxisLineCross(const Segment& line, const ArcAt& arc, const PointXY& p);

// True when a corner or the centre of either rectangle lies strictly inside
// the other.
[[nodiscard]] bool RectsOverlap(const CornerRect& r1, const CornerRect& r2);

// True when p lies strictly between the corners' X values and strictly
// between their Y values (never on an edge; never in an empty rectangle).
[[nodiscard]] bool PtInRectStrict(const CornerRect& r, const PointXY& p);

// True when each coordinate difference is smaller than tol.
[[nodiscard]] bool SamePoint3D(const PointXYZ& p, const PointXYZ& q, float tol);

// True when q lies within half of TwipRealLength (one window unit's diagonal
// in real mm at the current state) of either end of s, in X and in Y.
[[nodiscard]] bool PtAtSegEnd(const Segment& s, const PointXY& q);

}  // namespace hgn
