/*
 * Works out lengths, angles, planes, centroids, intersections and view coordinates of faces in
 * space, keeping no state between calls. FacePlane2 makes each plane from three corners; FacePlane
 * chooses which three, and FaceSlope and PlanePtsGet turn the result into a tilt and a view.
 * PtLineFoot3D and PtSegDist3D carry the segment work, up to cutting a segment to a triangle in
 * PolyLineCut3D. Sums run in double and are stored in Single at set points, and small distances
 * collapse to exactly 0, which later tests compare against directly.
 */
#include "geometry/faces.h"

#include <cmath>

#include "geometry/lines.h"

namespace hgn {

namespace {

// Zero is a sign of its own, so a point on a line differs from both sides; PolyLineCut3D depends
// on this.
int FaceSign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Corner i (0-based) of a face as a 3-D point.
PointXYZ Corner3(const FacePts& pts, const FaceZs& zs, int i) { return Pt3Set(pts[i].X, pts[i].Y, zs[i]); }

// Single: each difference is stored before it is used.
PointXYZ Diff(const PointXYZ& a, const PointXYZ& b) {
  return Pt3Set(Sng(static_cast<double>(a.X) - b.X), Sng(static_cast<double>(a.Y) - b.Y),
                Sng(static_cast<double>(a.Z) - b.Z));
}

// Products of two Singles fit a double exactly, so rounding comes only from the additions.
double Dot(const PointXYZ& a, const PointXYZ& b) {
  return static_cast<double>(a.X) * b.X + static_cast<double>(a.Y) * b.Y + static_cast<double>(a.Z) * b.Z;
}

double Norm(const PointXYZ& a) { return std::sqrt(Dot(a, a)); }

// 1..4 with 4 followed by 1 and 1 preceded by 4.
int16_t NextCorner(int16_t k) { return k == 4 ? 1 : static_cast<int16_t>(k + 1); }
int16_t PrevCorner(int16_t k) { return k == 1 ? 4 : static_cast<int16_t>(k - 1); }

}  // namespace

// The cut to exactly 0 lets callers such as FaceCornerAngle test for a missing edge with ==.
float Dist3D(const Segment3& s) {
  const PointXYZ v = Diff(s[1], s[0]);
  const float l = Sng(Norm(v));
  return l < 0.01f ? 0.0f : l;
}

float CornerAngle3D(const Segment3& s, const PointXYZ& c) {
  const PointXYZ u = Diff(s[1], s[0]);
  const PointXYZ v = Diff(c, s[0]);
  const double dot = Dot(u, v);
  // A direction without length makes the product exactly 0, so the division
  // below always has a non-zero divisor.
  if (dot == 0.0) return 90.0f;
  const double cs = dot / (Norm(v) * Norm(u));
  // Rounding can push the cosine to 1 or past it, where the root below would fail; 1 gives 0
  // degrees and -1 gives 180.
  if (std::fabs(cs) >= 1.0) return Sng((1.0 - cs) * 90.0);
  // The arctangent is negative for an obtuse angle and half a turn is added: a cosine of -0.5
  // gives -60, then 120.
  double r = std::atan(std::sqrt(1.0 - cs * cs) / cs) * 180.0 / kPi;
  if (r < 0) r += 180.0;
  return Sng(r);
}

float FaceEdgeLen(const FacePts& pts, const FaceZs& zs, int16_t k) {
  if (k < 1 || k > 4) return 0.0f;
  const Segment3 e{Corner3(pts, zs, k - 1), Corner3(pts, zs, NextCorner(k) - 1)};
  return Dist3D(e);
}

// When corner 3 coincides with corner 2, the angle at 2 is taken between corners 1 and 4. If both
// edges at k have no length, just the preceding neighbour is moved.
float FaceCornerAngle(const FacePts& pts, const FaceZs& zs, int16_t k) {
  if (k < 1 || k > 4) return 0.0f;
  int16_t p = PrevCorner(k);
  int16_t n = NextCorner(k);
  const float lk = FaceEdgeLen(pts, zs, k);
  const float lp = FaceEdgeLen(pts, zs, p);
  if (lk == 0.0f || lp == 0.0f) {
    if (lp != 0.0f) {
      n = NextCorner(n);
    } else {
      p = PrevCorner(p);
    }
  }
  const Segment3 s{Corner3(pts, zs, k - 1), Corner3(pts, zs, p - 1)};
  return CornerAngle3D(s, Corner3(pts, zs, n - 1));
}

bool FacePlane2(const TriPts& pts, const TriVals& zs, PointXYZ& n, float& d) {
  const double x1 = pts[0].X, y1 = pts[0].Y, z1 = zs[0];
  const double x2 = pts[1].X, y2 = pts[1].Y, z2 = zs[1];
  const double x3 = pts[2].X, y3 = pts[2].Y, z3 = zs[2];
  // The components of the cross product of two sides, not yet scaled; their length is twice the
  // triangle's area, so it is 0 for corners in line.
  const double nx = (z2 - z3) * y1 + (z3 - z1) * y2 + (z1 - z2) * y3;
  const double ny = (x2 - x3) * z1 + (x3 - x1) * z2 + (x1 - x2) * z3;
  const double nz = (y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3;
  const double l = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (l == 0.0) {
    n = PointXYZ{};
    d = 0.0f;
    return false;
  }
  // Single: the unit normal is stored before d is formed from it.
  n = Pt3Set(Sng(nx / l), Sng(ny / l), Sng(nz / l));
  // Putting corner 1 into the plane equation fixes d, using the rounded normal so that the stored
  // n and d fit together.
  d = Sng(-(static_cast<double>(n.Y) * y1 + static_cast<double>(n.X) * x1 + static_cast<double>(n.Z) * z1));
  return true;
}

// A very short edge or a nearly straight corner 2 would leave the normal to rounding, so the other
// triangle is used. The edges are tested before the angle, which needs both to have a length.
bool FacePlane(const FacePts& pts, const FaceZs& zs, PointXYZ& n, float& d) {
  if (FaceEdgeLen(pts, zs, 1) > 1.0f && FaceEdgeLen(pts, zs, 2) > 1.0f && FaceCornerAngle(pts, zs, 2) < 179.0f) {
    return FacePlane2(TriPts{pts[0], pts[1], pts[2]}, TriVals{zs[0], zs[1], zs[2]}, n, d);
  }
  return FacePlane2(TriPts{pts[0], pts[2], pts[3]}, TriVals{zs[0], zs[2], zs[3]}, n, d);
}

float FaceSlope(const FacePts& pts, const FaceZs& zs, float& direction) {
  PointXYZ n;
  float d = 0.0f;
  if (!FacePlane(pts, zs, n, d)) {
    direction = 0.0f;
    return 0.0f;
  }
  // The horizontal part of the unit normal: 0 for a level face, 1 for an upright one.
  const float s = Sng(std::sqrt(static_cast<double>(n.X) * n.X + static_cast<double>(n.Y) * n.Y));
  float dx = 0.0f, dy = 0.0f;
  float f;
  if (s < 0.001f) {
    // Level: the first edge with a length gives the direction; none leaves
    // (0, 0), whose quarter turn is 0.
    for (int16_t k = 1; k <= 4; ++k) {
      if (FaceEdgeLen(pts, zs, k) > 0.01f) {
        const PointXY& a = pts[k - 1];
        const PointXY& b = pts[NextCorner(k) - 1];
        dx = Sng(static_cast<double>(b.X) - a.X);
        dy = Sng(static_cast<double>(b.Y) - a.Y);
        break;
      }
    }
    // The final 180 - f turns these into a tilt of 0 for a normal pointing up and 180 for one
    // pointing down.
    f = n.Z > 0 ? 180.0f : 0.0f;
  } else {
    // f is the normal's elevation plus 90: an upright face has n.Z = 0, so f = 90 and the tilt is
    // 90; n.Z equal to s gives f = 135 and a tilt of 45.
    f = Sng(std::atan(static_cast<double>(n.Z) / s) * 180.0 / kPi + 90.0);
    // The normal's plan part turned a quarter counter-clockwise, since VecNormalAngle turns it
    // back clockwise.
    dx = -n.Y;
    dy = n.X;
  }
  direction = Sng(static_cast<double>(VecNormalAngle(dx, dy)) * 180.0 / kPi);
  return Sng(180.0 - f);
}

void TriCentroid(const TriPts& pts, PointXY& centroid) {
  // Single: the midpoint of corners 1 and 2 is stored first.
  const float mx = Sng((static_cast<double>(pts[0].X) + pts[1].X) / 2);
  const float my = Sng((static_cast<double>(pts[0].Y) + pts[1].Y) / 2);
  // The centroid lies a third of the way from the midpoint of a side to the opposite corner.
  centroid.X = Sng(mx + (static_cast<double>(pts[2].X) - mx) / 3);
  centroid.Y = Sng(my + (static_cast<double>(pts[2].Y) - my) / 3);
}

// The value follows the same path as the position: 0, 6 and 9 give the midpoint 3, then 3 + 6 / 3
// = 5, their mean.
void TriCentroidVal(const TriPts& pts, const TriVals& vals, PointXY& centroid, float& value) {
  TriCentroid(pts, centroid);
  const float x = Sng((static_cast<double>(vals[0]) + vals[1]) / 2);
  value = Sng(x + (static_cast<double>(vals[2]) - x) / 3);
}

float TriArea3D(const TriPts& pts, const TriVals& zs) {
  const PointXYZ p1 = Pt3Set(pts[0].X, pts[0].Y, zs[0]);
  const PointXYZ u = Diff(Pt3Set(pts[1].X, pts[1].Y, zs[1]), p1);
  const PointXYZ v = Diff(Pt3Set(pts[2].X, pts[2].Y, zs[2]), p1);
  // Single: each sum is stored before the difference is taken.
  const float vv = Sng(Dot(v, v)), uu = Sng(Dot(u, u)), uv = Sng(Dot(u, v));
  // The squared area of the parallelogram on u and v, from dot products alone: perpendicular sides
  // of 3 and 4 give 16 * 9 - 0 = 144, root 12, area 6.
  const double q = static_cast<double>(vv) * uu - static_cast<double>(uv) * uv;
  // For nearly parallel sides rounding can make the difference negative, which has no real root.
  if (q < 0) return 0.0f;
  return Sng(std::sqrt(q) * 0.5);
}

// The corners and the centroid are stored even when the result is false, so a caller gets a filled
// face with a zero normal.
bool FaceFromCorners(const std::array<PointXYZ, 4>& corners, FacePts& pts, FaceZs& zs, PointXYZ& n, float& d) {
  for (size_t i = 0; i < 4; ++i) {
    pts[i] = PointXY{corners[i].X, corners[i].Y};
    zs[i] = corners[i].Z;
  }
  FaceCentroidSet(pts, zs);
  return FacePlane(pts, zs, n, d);
}

// f must be at least 1, as wall f reads p[f - 1] and p[f]; wall 4 closes the ring through p[4].
// The floor's reversed order gives it a normal opposite to the roof's.
void BoxFace(const std::array<PointXY, 5>& p, float h, int f, std::array<PointXY, 4>& corners,
             std::array<float, 4>& heights) {
  if (f <= 4) {
    const auto k = static_cast<std::size_t>(f);
    corners = {p[k - 1], p[k], p[k], p[k - 1]};
    heights = {0.0f, 0.0f, h, h};
  } else if (f == 5) {
    corners = {p[3], p[2], p[1], p[0]};
    heights = {0.0f, 0.0f, 0.0f, 0.0f};
  } else {
    corners = {p[0], p[1], p[2], p[3]};
    heights = {h, h, h, h};
  }
}

void NewFaceStore(const std::array<PointXY, 4>& corners, const std::array<float, 4>& heights, FacePts& pts,
                  FaceZs& zs, PointXYZ& n, float& d) {
  for (size_t i = 0; i < 4; ++i) {
    pts[i] = corners[i];
    zs[i] = heights[i];
  }
  FaceCentroidSet(pts, zs);
  if (!FacePlane(pts, zs, n, d)) {
    // With an upward unit normal the plane equation is z + d = 0, so a first corner at height 2500
    // needs d = -2500.
    n = PointXYZ{0.0f, 0.0f, 1.0f};
    d = -zs[0];
  }
}

// Unlike NewFaceStore this stores no corners; it replaces just the plane that FacePlane2 could not
// form.
void PlaneOrLevel(const TriPts& pts, const TriVals& zs, PointXYZ& n, float& d) {
  if (!FacePlane2(pts, zs, n, d)) {
    n = PointXYZ{0.0f, 0.0f, 1.0f};
    d = -zs[0];
  }
}

// Reads corners 1 to 4 and writes just the fifth slot, so it has to be run again after a corner or
// height changes.
void FaceCentroidSet(FacePts& pts, FaceZs& zs) {
  const TriPts t1{pts[0], pts[1], pts[2]}, t2{pts[0], pts[2], pts[3]};
  const TriVals h1v{zs[0], zs[1], zs[2]}, h2v{zs[0], zs[2], zs[3]};
  PointXY c1, c2;
  float h1 = 0.0f, h2 = 0.0f;
  TriCentroidVal(t1, h1v, c1, h1);
  TriCentroidVal(t2, h2v, c2, h2);
  const float a1 = TriArea3D(t1, h1v);
  const float a2 = TriArea3D(t2, h2v);
  double w = 0.5;
  // w is the second triangle's share of the area: areas 3 and 1 give 0.25, a quarter of the way
  // from c1 to c2. With both areas 0 the quotient would be 0 / 0, hence the preset half.
  if (a1 != 0.0f || a2 != 0.0f) w = static_cast<double>(a2) / (static_cast<double>(a2) + a1);
  pts[4].X = Sng(c1.X + (static_cast<double>(c2.X) - c1.X) * w);
  pts[4].Y = Sng(c1.Y + (static_cast<double>(c2.Y) - c1.Y) * w);
  zs[4] = Sng(h1 + (static_cast<double>(h2) - h1) * w);
}

float PtSegDist3D(const Segment3& s, const PointXYZ& q) {
  PointXYZ f = q;
  PtLineFoot3D(s, f);
  const float dist = Dist3D(Segment3{q, f});
  if (dist < 0.1f) return 0.0f;
  int sign;
  const float dz = Sng(static_cast<double>(q.Z) - f.Z);
  // The height difference decides the sign where it is clear; nearly level with the foot, the side
  // in plan decides. A point 5 straight above a level segment gives -5.
  if (std::fabs(dz) < 0.1f) {
    sign = FaceSign(PtLineDist(Segment{PtSet(s[0].X, s[0].Y), PtSet(s[1].X, s[1].Y)}, PtSet(q.X, q.Y)));
  } else {
    sign = -FaceSign(dz);
  }
  return Sng(static_cast<double>(sign) * dist);
}

void PtLineFoot3D(const Segment3& s, PointXYZ& q) {
  const PointXYZ d = Diff(s[1], s[0]);
  const float b = Sng(Dot(d, d));
  // A segment shorter than 0.1 has no dependable direction, and dividing by its squared length
  // could mean dividing by 0.
  if (b < 0.01f) {
    q = s[0];
    return;
  }
  // t is the foot's position along the segment, 0 at s[0] and 1 at s[1]. It is not limited to that
  // range, so the foot may lie beyond either end.
  const double t = Dot(d, Diff(q, s[0])) / b;
  q.X = Sng(s[0].X + static_cast<double>(d.X) * t);
  q.Y = Sng(s[0].Y + static_cast<double>(d.Y) * t);
  q.Z = Sng(s[0].Z + static_cast<double>(d.Z) * t);
}

// Between the ends the two distances add up to the length; beyond an end they exceed it. On a
// segment of 10, a point 1 past the end gives 11 + 1 against 10 and fails.
bool PtOnSeg3D(const Segment3& s, const PointXYZ& q) {
  const float l = Dist3D(s);
  const float a = Dist3D(Segment3{s[0], q});
  const float b = Dist3D(Segment3{s[1], q});
  return std::fabs(Sng(static_cast<double>(l) - (static_cast<double>(a) + b))) < 0.1f;
}

float FacesAngle(const PointXYZ& n, const PointXYZ& m) {
  const double t = Dot(n, m);
  // A zero normal makes the product exactly 0.
  if (t == 0.0) return 90.0f;
  const double c = t / (Norm(m) * Norm(n));
  const double c2 = c * c;
  // Parallel normals can round c^2 just above 1: the angle between them is 0.
  const double r = c2 >= 1.0 ? 0.0 : std::atan(std::sqrt((1.0 - c2) / c2)) * 180.0 / kPi;
  return Sng(t >= 0 ? 180.0 - r : r);
}

// Distances 2 and -6 give t = 0.25. Signs are ignored, so the caller must make sure the ends lie
// on different sides; two ends 3 above the plane would give the midpoint.
void SegPlaneCross(float e1, float e2, const Segment3& s, PointXYZ& cross) {
  const double sum = std::fabs(static_cast<double>(e1)) + std::fabs(static_cast<double>(e2));
  const float t = sum == 0.0 ? 0.0f : Sng(std::fabs(static_cast<double>(e1)) / sum);
  cross.X = Sng(s[0].X + (static_cast<double>(s[1].X) - s[0].X) * t);
  cross.Y = Sng(s[0].Y + (static_cast<double>(s[1].Y) - s[0].Y) * t);
  cross.Z = Sng(s[0].Z + (static_cast<double>(s[1].Z) - s[0].Z) * t);
}

void SegPlaneCrossPt(const PointXYZ& n, float d, const Segment3& s, PointXYZ& cross) {
  // PtPlaneFoot moves its point, so copies are measured and s keeps the ends that are
  // interpolated.
  PointXYZ a = s[0], b = s[1];
  const float e1 = PtPlaneFoot(n, d, a);
  const float e2 = PtPlaneFoot(n, d, b);
  SegPlaneCross(e1, e2, s, cross);
}

// Projects q onto the plane through the origin facing the viewer, then measures it along two axes
// in that plane. For view (0, 0) the viewer looks from +Y, so (3, 4, 5) becomes (-3, 5, 4).
void PtViewProject(const PointXY& view, PointXYZ& q) {
  const float a = Sng(static_cast<double>(view.X) * kPi / 180);
  const float b = Sng((static_cast<double>(view.Y) + 90) * kPi / 180);
  const double ca = std::cos(static_cast<double>(a)), sa = std::sin(static_cast<double>(a));
  const PointXYZ v = Pt3Set(Sng(ca * std::cos(static_cast<double>(b))), Sng(ca * std::sin(static_cast<double>(b))),
                            Sng(sa));
  PointXYZ p = q;
  const float h = PtPlaneFoot(v, 0.0f, p);

  const PointXYZ origin{};
  // The picture's horizontal axis is a quarter turn from the viewing direction in plan; the
  // vertical one below rises 90 degrees minus the elevation on the far side. Their length of 10000
  // stays far above the limit at which PtLineFoot3D gives up on a direction.
  const double bh = static_cast<double>(b) + kHalfPi;
  const PointXYZ hEnd = Pt3Set(Sng(10000 * std::cos(bh)), Sng(10000 * std::sin(bh)), 0.0f);
  const double fv = static_cast<double>(kHalfPi) - a;
  const double bv = static_cast<double>(b) + kPi;
  const PointXYZ vEnd = Pt3Set(Sng(10000 * std::cos(fv) * std::cos(bv)), Sng(10000 * std::cos(fv) * std::sin(bv)),
                               Sng(10000 * std::sin(fv)));

  PointXYZ fh = p, fvt = p;
  PtLineFoot3D(Segment3{origin, hEnd}, fh);
  PtLineFoot3D(Segment3{origin, vEnd}, fvt);

  // A component counts as agreeing with the axis when it has the axis's sign
  // or lies within 0.1 of 0.
  auto agrees = [](float c, float axis) { return FaceSign(c) == FaceSign(axis) || std::fabs(c) < 0.1f; };
  // The length has no sign, so the foot is compared with the axis end and the value negated when
  // it lies on the opposite side of the origin.
  float px = Sng(std::sqrt(static_cast<double>(fh.X) * fh.X + static_cast<double>(fh.Y) * fh.Y));
  if (!(agrees(fh.X, hEnd.X) && agrees(fh.Y, hEnd.Y))) px = -px;
  float py = Dist3D(Segment3{origin, fvt});
  if (!(agrees(fvt.X, vEnd.X) && agrees(fvt.Y, vEnd.Y) && agrees(fvt.Z, vEnd.Z))) py = -py;
  q = Pt3Set(px, py, h);
}

// Finds the piece k that the triangle cuts from the line of s, then the overlap of k and s. On
// false s is unchanged.
bool PolyLineCut3D(const std::array<PointXYZ, 4>& t, Segment3& s) {
  std::array<float, 4> d{};
  for (int i = 0; i < 3; ++i) d[i] = PtSegDist3D(s, t[i]);
  d[3] = d[0];
  // All corners on one side, or all on the line, leave no piece to find.
  if (FaceSign(d[0]) == FaceSign(d[1]) && FaceSign(d[1]) == FaceSign(d[2])) return false;

  PointXYZ cut[2];
  int found = 0;
  for (int i = 0; i < 3 && found < 2; ++i) {
    if (FaceSign(d[i]) == FaceSign(d[i + 1])) continue;
    PointXYZ c;
    SegPlaneCross(d[i], d[i + 1], Segment3{t[i], t[i + 1]}, c);
    if (found == 0) {
      cut[0] = c;
      found = 1;
    } else if (Dist3D(Segment3{cut[0], c}) < 0.1f) {
      cut[0] = c;
    } else {
      cut[1] = c;
      found = 2;
    }
  }
  if (found < 2) return false;
  const Segment3 k{cut[0], cut[1]};

  if (PtOnSeg3D(k, s[0]) && PtOnSeg3D(k, s[1])) return true;
  if (PtOnSeg3D(s, k[0]) && PtOnSeg3D(s, k[1])) {
    s = k;
    return true;
  }
  // Here s and k overlap partly, so the common part runs from an end of s inside k to an end of k
  // inside s. On one line, s from 0 to 10 and k from 4 to 20 give 10 to 4: the direction of s may
  // turn round.
  const PointXYZ* sEnd = PtOnSeg3D(k, s[0]) ? &s[0] : (PtOnSeg3D(k, s[1]) ? &s[1] : nullptr);
  const PointXYZ* kEnd = PtOnSeg3D(s, k[0]) ? &k[0] : (PtOnSeg3D(s, k[1]) ? &k[1] : nullptr);
  if (sEnd == nullptr || kEnd == nullptr) return false;
  // Pieces that merely touch at an end share a point, not a segment.
  if (Dist3D(Segment3{*sEnd, *kEnd}) < 0.1f) return false;
  s = Segment3{*sEnd, *kEnd};
  return true;
}

void FaceContourPts(const PartRow& r, const std::array<PointXY, 2>& levels, std::vector<Segment3>& out) {
  float zmax = r.Zp[0], zmin = r.Zp[0];
  for (int i = 1; i < 4; ++i) {
    if (r.Zp[i] > zmax) zmax = r.Zp[i];
    if (r.Zp[i] < zmin) zmin = r.Zp[i];
  }
  if (std::fabs(Sng(static_cast<double>(zmax) - zmin)) <= 0.01f) return;
  const float step = levels[1].Y;
  const float last = levels[0].X;
  // No step has no end. A positive step counts the levels upwards while they
  // stay at or below the last, a negative one downwards while they stay at or
  // above it; past the face's far corner no later level can cut it.
  if (!(step != 0.0f)) return;
  const bool up = step > 0.0f;
  // Levels before the face are passed without output: start 0, step 100 and last 300 on a face
  // from 50 to 250 give 100 and 200, and 300 ends the loop.
  for (float level = levels[1].X; up ? level <= last && level < zmax : level >= last && level > zmin;) {
    if (zmin < level && level < zmax) {
      std::array<float, 5> e{};
      for (int i = 0; i < 4; ++i) e[i] = Sng(static_cast<double>(r.Zp[i]) - level);
      e[4] = e[0];
      PointXY cut[2];
      int found = 0;
      for (int i = 0; i < 4 && found < 2; ++i) {
        const float ea = std::fabs(e[i]), eb = std::fabs(e[i + 1]);
        // The ends must lie on opposite sides and both clear of the level, so a corner on the
        // level is not counted as a crossing of its two edges.
        if (static_cast<double>(e[i]) * e[i + 1] < 0 && ea > 0.01f && eb > 0.01f) {
          const PointXY& a = r.Pt[i];
          const PointXY& b = r.Pt[(i + 1) % 4];
          // Heights 100 and 300 at level 150 give 50 / (150 + 50) = 0.25 of the way from a to b.
          const double w = static_cast<double>(ea) / (static_cast<double>(eb) + ea);
          cut[found++] = PtSet(Sng(a.X + (static_cast<double>(b.X) - a.X) * w),
                               Sng(a.Y + (static_cast<double>(b.Y) - a.Y) * w));
        }
      }
      // A single crossing means the contour's other end may be a corner lying on the level, so the
      // first such corner is taken.
      if (found == 1) {
        for (int i = 0; i < 4; ++i) {
          if (std::fabs(Sng(static_cast<double>(r.Zp[i]) - level)) < 0.01f) {
            cut[found++] = r.Pt[i];
            break;
          }
        }
      }
      if (found == 2) {
        out.push_back(Segment3{Pt3Set(cut[0].X, cut[0].Y, level), Pt3Set(cut[1].X, cut[1].Y, level)});
      }
    }
    // Single: the level accumulates in single precision; a step too small to
    // move it ends the walk.
    const float next = Sng(static_cast<double>(level) + step);
    if (up ? !(next > level) : !(next < level)) break;
    level = next;
  }
}

// The index belongs to the lowest height before it is cut to 0: 0.005, 3, 0 and 2 give index 3,
// count 2 and result 0.
float LowestOfFourHeights(const std::array<float, 4>& h, int16_t& index, int16_t& count) {
  float x = h[0];
  index = 1;
  for (int16_t i = 2; i <= 4; ++i) {
    if (h[i - 1] < x) {
      index = i;
      x = h[i - 1];
    }
  }
  count = 0;
  for (float v : h) {
    if (std::fabs(v) < 0.01f) ++count;
  }
  return std::fabs(x) < 0.01f ? 0.0f : x;
}

void PlanePtsGet(const FacePts& pts, const FaceZs& zs, PointXY& view) {
  float dir = 0.0f;
  const float t = FaceSlope(pts, zs, dir);
  // A face tilted by 30 is seen from an elevation of 60; upright and overhanging faces are viewed
  // horizontally.
  view.X = t < 90.0f ? Sng(90.0 - t) : 0.0f;
  // Takes off the 90 degrees that PtViewProject adds, then brings the angle back into range: a
  // direction of -120 gives -210, stored as 150.
  float y = Sng(static_cast<double>(dir) - 90);
  if (y < -180.0f) y = Sng(static_cast<double>(y) + 360);
  view.Y = y;
}

}  // namespace hgn
