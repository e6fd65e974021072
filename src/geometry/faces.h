#pragma once
// 3-D points, faces and planes. A face is two parallel arrays: the corners'
// plan positions (real millimetres) and their heights. A plane face uses
// corners 1 to 4 at [0]..[3], corner 5 at [4] being its centroid; edge k runs
// from corner k to corner k + 1 and edge 4 back to corner 1. Edge and corner
// numbers in this interface count from 1, as the callers use them. A plane is
// a unit normal n and d with n.X*x + n.Y*y + n.Z*z + d = 0. Angles are Single
// degrees.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/part_row.h"
#include "geometry/point.h"

namespace hgn {

using FacePts = std::array<PointXY, 5>;
using FaceZs = std::array<float, 5>;
using TriPts = std::array<PointXY, 3>;
using TriVals = std::array<float, 3>;

// The segment's length; 0 below 0.01.
float Dist3D(const Segment3& s);

// The angle at s[0] between s[0]->s[1] and s[0]->c, 0 to 180. A dot product
// of exactly 0 (also when either direction has no length) gives 90.
float CornerAngle3D(const Segment3& s, const PointXYZ& c);

// 3-D length of edge k (1 to 4), 0 below 0.01; 0 for any other k.
float FaceEdgeLen(const FacePts& pts, const FaceZs& zs, int16_t k);

// The angle at corner k (1 to 4) between its neighbouring corners; a
// neighbour across an edge of length 0 is replaced by the corner beyond it.
// 0 for any other k.
float FaceCornerAngle(const FacePts& pts, const FaceZs& zs, int16_t k);

// The plane through three 3-D points (normal up for corners running
// counter-clockwise in plan). Three points on one line have no plane: the
// result is false with n = (0, 0, 0) and d = 0.
bool FacePlane2(const TriPts& pts, const TriVals& zs, PointXYZ& n, float& d);

// The plane of a four-cornered face through corners 1, 2, 3, or through
// corners 1, 3, 4 when edge 1 or 2 is 1 mm or shorter or corner 2 is 179
// degrees or more. False (n = 0, d = 0) when those three corners are in line.
bool FacePlane(const FacePts& pts, const FaceZs& zs, PointXYZ& n, float& d);

// The tilt: 0 for a level face with its normal up, 90 upright, 180 level with
// its normal down. direction gets the plan direction of the normal in
// [-180, 180), for a level face a quarter turn clockwise of its first edge
// longer than 0.01. A level face without such an edge gets direction 0; a
// face without a plane gives tilt 0 and direction 0.
float FaceSlope(const FacePts& pts, const FaceZs& zs, float& direction);

// The centroid in plan.
void TriCentroid(const TriPts& pts, PointXY& centroid);

// The centroid and the mean of the three values.
void TriCentroidVal(const TriPts& pts, const TriVals& vals, PointXY& centroid, float& value);

// The area of the 3-D triangle (0 for a degenerate one).
float TriArea3D(const TriPts& pts, const TriVals& zs);

// Writes corner 5 and height 5: the area-weighted centroid of the triangles
// (1, 2, 3) and (1, 3, 4), their midpoint when both areas are 0.
void FaceCentroidSet(FacePts& pts, FaceZs& zs);

// A face through four 3-D corners as the program stores it: corners 1 to 4,
// the centroid as corner 5 (FaceCentroidSet) and the plane (FacePlane, whose
// result is returned).
bool FaceFromCorners(const std::array<PointXYZ, 4>& corners, FacePts& pts, FaceZs& zs, PointXYZ& n, float& d);

// A new face as the program registers it: FaceFromCorners, but corners in
// one line get the level plane through corner 1 instead of no plane.
void NewFaceStore(const std::array<PointXY, 4>& corners, const std::array<float, 4>& heights, FacePts& pts,
                  FaceZs& zs, PointXYZ& n, float& d);

// Face f (1 to 6) of a box standing on the plan corners p[0] to p[3] (p[4]
// the first again) from height 0 to h, as the solid tool makes it: the four
// walls, each from its side upward, then the floor (its corners turned round)
// and the roof.
void BoxFace(const std::array<PointXY, 5>& p, float h, int f, std::array<PointXY, 4>& corners,
             std::array<float, 4>& heights);

// The plane of a new site triangle as the program registers it (FacePlane2);
// corners in one line give the level plane through corner 1.
void PlaneOrLevel(const TriPts& pts, const TriVals& zs, PointXYZ& n, float& d);

// Signed distance of q from the segment's line, 0 below 0.1: negative when q
// lies above its foot, positive below; at the foot's height positive right of
// the direction in plan.
float PtSegDist3D(const Segment3& s, const PointXYZ& q);

// q becomes the foot of the perpendicular on the segment's line (s[0] when the
// squared length is below 0.01).
void PtLineFoot3D(const Segment3& s, PointXYZ& q);

// True when q lies on the segment within 0.1.
bool PtOnSeg3D(const Segment3& s, const PointXYZ& q);

// The plane (n, d) with what its distances take from n alone (its squared
// length and the root of that), worked out once for the many points that the
// overlay measures against one plane.
class PlaneMeasure {
 public:
  PlaneMeasure(const PointXYZ& n, float d)
      : n_(n), d_(d), m_(Sng(static_cast<double>(n.X) * n.X + static_cast<double>(n.Y) * n.Y +
                              static_cast<double>(n.Z) * n.Z)),
        root_(std::sqrt(static_cast<double>(m_))) {}

  // Signed distance of q from the plane (0 below 0.01); q is moved onto the
  // plane. A zero normal returns 0 and leaves q.
  float Foot(PointXYZ& q) const {
    const float e = Value(q);
    if (m_ == 0.0f) return 0.0f;
    const float result = std::fabs(e) < 0.01f ? 0.0f : Sng(e / root_);
    double t = std::fabs(e) / static_cast<double>(m_);
    if (Sng(t) < 0.01f) t = 0.0;
    const double k = e > 0 ? -t : t;
    q.X = Sng(q.X + n_.X * k);
    q.Y = Sng(q.Y + n_.Y * k);
    q.Z = Sng(q.Z + n_.Z * k);
    return result;
  }
  // Foot's signed distance alone, q left where it is.
  [[nodiscard]] float Dist(const PointXYZ& q) const {
    const float e = Value(q);
    if (m_ == 0.0f) return 0.0f;
    return std::fabs(e) < 0.01f ? 0.0f : Sng(e / root_);
  }

 private:
  [[nodiscard]] float Value(const PointXYZ& q) const {
    return Sng(static_cast<double>(n_.X) * q.X + static_cast<double>(n_.Y) * q.Y + static_cast<double>(n_.Z) * q.Z +
               d_);
  }

  PointXYZ n_;
  float d_;
  float m_;      // the squared length of n, in Single
  double root_;  // its root
};

// Signed distance of q from the plane (0 below 0.01); q is moved onto the
// plane. A zero normal returns 0 and leaves q.
inline float PtPlaneFoot(const PointXYZ& n, float d, PointXYZ& q) { return PlaneMeasure(n, d).Foot(q); }

// PtPlaneFoot's signed distance alone, q left where it is.
inline float PtPlaneDist(const PointXYZ& n, float d, const PointXYZ& q) { return PlaneMeasure(n, d).Dist(q); }

// 180 degrees minus the angle between the two normals. A zero normal gives 90.
float FacesAngle(const PointXYZ& n, const PointXYZ& m);

// The point dividing s in the ratio |e1| : |e2|. Both distances 0 (the
// segment lies in the plane) give s[0].
void SegPlaneCross(float e1, float e2, const Segment3& s, PointXYZ& cross);

// SegPlaneCross with the ends' distances from the plane (n, d).
void SegPlaneCrossPt(const PointXYZ& n, float d, const Segment3& s, PointXYZ& cross);

// view = (elevation, direction) in degrees; q becomes (picture X, picture Y,
// depth towards the viewer).
void PtViewProject(const PointXY& view, PointXYZ& q);

// Triangle corners at t[0..2], t[3] the far end of edge 3 (corner 1 again).
// True when s, cut down to its part inside the triangle, is not empty; s then
// holds that part.
bool PolyLineCut3D(const std::array<PointXYZ, 4>& t, Segment3& s);

// Contour segments of the face r at the levels levels[1].X, levels[1].X +
// levels[1].Y, ... up to levels[0].X (down to it for a negative step), one
// appended to out per level strictly between the face's lowest and highest
// corner. A step of 0 gives none.
void FaceContourPts(const PartRow& r, const std::array<PointXY, 2>& levels, std::vector<Segment3>& out);

// The lowest height, 0 when within 0.01 of 0; index its corner (1 to 4, the
// first of equal ones), count the heights within 0.01 of 0.
float LowestOfFourHeights(const std::array<float, 4>& h, int16_t& index, int16_t& count);

// The view (elevation, direction in degrees) that sees the plane face-on, from
// a Plane row's five corners and heights.
void PlanePtsGet(const FacePts& pts, const FaceZs& zs, PointXY& view);

}  // namespace hgn
