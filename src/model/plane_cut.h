#pragma once
// Trimming two selected planes (kind 7) where they meet. The geometry comes
// from the planes' stored Plane rows (real millimetres, corners 1 to 4,
// centre 5, plane equation a_X, a_Y, a_Z, d); the new corners go into the
// planes' rows 1 and 2 of FcsObj (window units, heights in mm), where the
// commit of the edit picks them up.

#include <array>
#include <cstdint>

#include "geometry/faces.h"
#include "geometry/point.h"
#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// A plane's stored geometry.
struct PlaneFace {
  FacePts Pt{};    // corners 1 to 4 at [0]..[3], centre at [4]
  FaceZs Zp{};
  PointXYZ A{};    // a_X, a_Y, a_Z
  float d = 0.0f;
};

// The corner writers of the cut. Corner values D are the signed distances
// of the plane's corners from the cutting plane; corners are 1 to 4.
//
// Where the line of the edge from c to d meets the other plane: not computed
// when |D(c) - D(d)| is below 0.01; `ok` False also when the height there is
// below 0 (the point is given all the same). The point may lie beyond either
// corner.
struct EdgeMeet {
  bool computed = false;
  bool ok = false;
  PointXYZ at{};
};
[[nodiscard]] EdgeMeet PlaneVertexDelta(const PlaneFace& f, const std::array<float, 4>& D, int16_t c, int16_t d);
// Corner d of the selection row moved onto that point (window units) with
// its height; False and nothing written when PlaneVertexDelta is not ok.
bool SetFcsVertex(const PlaneFace& f, SelPoints& row, const std::array<float, 4>& D, int16_t c, int16_t d);
// Corner d of the selection row moved to where the cut line crosses the line
// through corners c and d, its height from the plane's own equation; nothing
// written for parallel lines or an upright plane.
void SetFcsVertexOnPlane(const PlaneFace& f, SelPoints& row, const Segment& cut, int16_t c, int16_t d);

// Whether the planes at rows planes[0] and planes[1] of Plane can be cut by
// each other, and with checkOnly False their new corners and heights in
// FcsObj rows 1 and 2 (one transaction). curKind and curRow are Obj and Dms
// of the layer's current object. Check mode computes in memory and never
// writes. A refusal (False) leaves FcsObj as it was: parallel tilted or
// upright planes, a horizontal pair whose outlines cross at 1 or more than 4
// points or whose cut line would be shorter than 0.01, a triangle whose angle
// at its far corner exceeds 90 degrees, a failed side test, a plane without
// a normal, or a selection of fewer than two rows.
[[nodiscard]] db::Result<bool> PlaneCutCompute(db::Database& db, int16_t curKind, int16_t curRow,
                                               const std::array<int16_t, 2>& planes, bool checkOnly);

// Clips the 3-D segment to the outline of the plane: an edge lying along the
// segment (both ends within 0.1 of the edge's line) becomes the result;
// otherwise the points where the segment meets two edges' lines on those
// edges (a second point within 0.01 of the first is dropped). True with the
// segment replaced when two points were found; else the segment is unchanged.
[[nodiscard]] bool CutLineClip(const PlaneFace& face, Segment3& seg);
[[nodiscard]] db::Result<bool> CutLineClipToPlane(db::Database& db, int16_t planeRow, Segment3& seg);

// The length of the common part of two segments on one line (ends tested
// with PtOnSeg3D, 0.1); 0 when they have none.
[[nodiscard]] float SegOverlapLen3D(const Segment3& a, const Segment3& b);

// The first side (C1, C2), (C2, C3), (C3, C1) of the crossing points'
// triangle that exactly one of the eight edges of the two planes holds
// (PtOnSeg at both ends) becomes `cut`, `flag` left as it was; when no side
// qualifies `flag` is cleared and `cut` is left.
void TriangleSideOnPlaneEdge(const PlaneFace& p1, const PlaneFace& p2, const std::array<PointXY, 3>& c,
                             Segment& cut, bool& flag);

}  // namespace hgn
