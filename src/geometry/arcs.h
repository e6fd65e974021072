#pragma once
// Elliptical arcs. An arc is the part of an ellipse swept counter-clockwise
// from its start angle to its end angle; equal angles make the whole ellipse.
//
// Derived quantities used the same way everywhere: C = At(1), A = At(2),
// a = |A - C| (first semi-axis), theta = VecAngle(A - C) (its direction),
// k = At(4).X (ratio b / a), b = k * a along theta + pi/2. The own frame has
// its origin at C and its axes along a and b. A point of the ellipse is
// addressed by its polar angle t in the own frame (not the eccentric
// parameter): r(t) = a k / sqrt(k^2 cos^2 t + sin^2 t).
//
// None of these reads the database or the conversion state.

#include <array>
#include <cstdint>

#include "geometry/point.h"

namespace hgn {

// An arc's geometry as its Arc row holds it:
//   [0] At(1)  centre C
//   [1] At(2)  end A of the first semi-axis
//   [2] At(3)  (start angle, end angle) in degrees, counter-clockwise from
//              the first axis, in (-180, 180]
//   [3] At(4)  (axis ratio k, skew angle in degrees - always 0 in stored arcs)
using ArcAt = std::array<PointXY, 4>;

// A rectangle as two opposite corners in either order.
using CornerRect = std::array<PointXY, 2>;

// Own-frame point at polar angle t (radians) of the ellipse with first
// semi-axis a and ratio k. A zero ratio gives the centre, except on the first
// axis (0 / 0), where it gives the axis end (a, 0).
void EllipsePt(float a, float k, float t, PointXY& out);

// Start point (which = 1) or end point (anything else) of the arc, in the
// units of At(1) and At(2). a = 0 gives the centre.
void ArcEndPt(const ArcAt& arc, int16_t which, PointXY& out);

// p (own frame) moved by s along the tangent of the ellipse through p with
// ratio k; cw steps clockwise, otherwise counter-clockwise. At the centre, or
// with k = 0 on the first axis, there is no tangent: out = p.
void EllipseTangentStep(const PointXY& p, float s, float k, bool cw, PointXY& out);

// One step of about s along the ellipse (a, k): angle (radians) grows by the
// polar angle that a tangent step sweeps, taken back the other way, so cw
// with s > 0 increases it; pt (own frame) becomes the ellipse point there.
// Where EllipseTangentStep does not move (pt at the centre), angle stays as
// it is: a caller walking an arc must not rely on progress when a = 0.
void EllipseOffsetAngle(float a, float k, float& angle, float s, bool cw, PointXY& pt);

// p (own frame) moved by d along the outward normal of the ellipse through p
// with ratio k (negative d moves inward). k = 0 gives out = p.
void EllipseNormalPt(const PointXY& p, float d, float k, PointXY& out);

// Degrees in (-180, 180]: the counter-clockwise angle from the first semi-axis
// to the direction from the centre to p. A point at the centre counts as
// lying in the direction pi/2 (VecAngle of the zero vector).
float ArcPtAngle(const ArcAt& arc, const PointXY& p);

// Sets the start angle (which = 1) or the end angle (otherwise) from p: a
// start exactly at 180 is stored as -180; an angle within 1 degree of the
// other end takes its value, closing the arc into the whole ellipse.
void ArcAngleSet(ArcAt& arc, int16_t which, const PointXY& p);

// The shape handle: moves the centre along the first axis towards the foot of
// p, keeping At(2) and the second semi-axis b, with the ratio within 0.1..10
// (10 when the foot lies on or beyond At(2)). A foot at the centre, or an
// axis shorter than 0.001, changes nothing.
void ArcReshape(ArcAt& arc, const PointXY& p);

// The length handle of a compass: the fixed end is pts[0] for vertex 1 and
// pts[1] otherwise; the other end slides along its direction from the fixed
// end to the distance of p's foot. Nothing changes when the foot lies on the
// other side of the fixed end in X or in Y, or when the two ends coincide.
void SegEndToFoot(int16_t vertex, std::array<PointXY, 2>& pts, const PointXY& p);

// First half of enlarging an arc along dir (radians): q[0], q[1] are where the
// rectangle circumscribed about the ellipse, with sides parallel and
// perpendicular to dir, touches it on the side of the first axis end; r is
// that rectangle's corner between them. The arc itself is not changed.
// a = 0, k = 0, or a construction that would divide by zero, gives the
// axis-parallel answer: q = (first axis end, second axis end), r = C + (a, b).
void ArcTangentBoxPts(float dir, const ArcAt& arc, std::array<PointXY, 2>& q, PointXY& r);

// Second half: rebuilds At(2) and At(4).X of the ellipse centred at At(1)
// that touches the perpendicular lines q[0]-r and q[1]-r at q[0] and q[1].
// At(1), At(3) and At(4).Y stay. When the construction yields no ratio, q[0]
// is taken as the first axis end; q[0] at the centre leaves the arc unchanged.
void ArcAxesFromTangentBox(ArcAt& arc, const std::array<PointXY, 2>& q, const PointXY& r);

// The axis-parallel box of the arc's whole ellipse as (C.X - w, C.Y + h),
// (C.X + w, C.Y - h); the start and end angles are not used.
CornerRect ArcRectCompute(const ArcAt& arc);

}  // namespace hgn
