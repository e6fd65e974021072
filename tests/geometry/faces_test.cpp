/*
 * Covers the geometry of four-cornered faces in space: edge lengths, angles, planes, slope,
 * centroids, distances, projections, cuts and contours. A face is held as plan points plus
 * separate heights, and MakeFace builds that pair from space points. Much of the rest hangs on the
 * plane's normal, whose direction follows the corner order, so the tables include both windings,
 * walls and sloping roofs. Degenerate input has defined answers too: faces without area, edges
 * without length and missing normals give fixed values rather than failures. Corner and edge
 * numbers count from 1, while the arrays behind them count from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/faces.h"

using namespace hgn;

namespace {

// For unit normals and short coordinates. Values in the hundreds or thousands use wider limits, as
// float error grows with size.
constexpr float kEps = 1e-4f;

// Index i in both arrays is corner i + 1. Index 4 is no corner: it takes the centroid.
struct Face {
  FacePts pts;
  FaceZs zs;
};

Face MakeFace(std::array<PointXYZ, 4> c) {
  // Zeroed, so the centroid slot reads 0 until FaceCentroidSet fills it.
  Face f{};
  for (int i = 0; i < 4; ++i) {
    f.pts[i] = PtSet(c[i].X, c[i].Y);
    f.zs[i] = c[i].Z;
  }
  return f;
}

// The square of side 1000 counter-clockwise in plan, level at height 0.
Face Square() { return MakeFace({{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}}); }
// A wall drawn in plan from (0, 0) to (1000, 0), 3000 high.
Face Wall() { return MakeFace({{{0, 0, 0}, {1000, 0, 0}, {1000, 0, 3000}, {0, 0, 3000}}}); }

void ExpectPt3(const PointXYZ& got, const PointXYZ& want, float tol, const std::string& what) {
  EXPECT_NEAR(got.X, want.X, tol) << what;
  EXPECT_NEAR(got.Y, want.Y, tol) << what;
  EXPECT_NEAR(got.Z, want.Z, tol) << what;
}

}  // namespace

TEST(Faces, DistanceAndCornerAngle) {
  // A length of 0.005 counts as none, while 0.02 is returned in full. Other functions can thus
  // test for an exact 0.
  EXPECT_EQ(Dist3D(Segment3{Pt3Set(0, 0, 0), Pt3Set(0, 0, 0.005f)}), 0.0f);
  EXPECT_FLOAT_EQ(Dist3D(Segment3{Pt3Set(0, 0, 0), Pt3Set(0, 0.02f, 0)}), 0.02f);
  EXPECT_FLOAT_EQ(Dist3D(Segment3{Pt3Set(0, 0, 0), Pt3Set(300, 400, 1200)}), 1300.0f);

  // The angle is measured in degrees at A, the first end of ab, between the directions to B and to
  // c.
  struct Case { PointXYZ c; float angle; };
  const Case cases[] = {
      {{0, 1, 0}, 90.0f}, {{-1, 0, 0}, 180.0f}, {{5, 0, 0}, 0.0f},
      {{1, 1, 0}, 45.0f}, {{-1, 1, 0}, 135.0f}, {{0, 0, 0}, 90.0f},  // C on A: no direction
  };
  const Segment3 ab{Pt3Set(0, 0, 0), Pt3Set(1, 0, 0)};
  for (const auto& c : cases) {
    EXPECT_NEAR(CornerAngle3D(ab, c.c), c.angle, 1e-3f) << c.c.X << "," << c.c.Y;
  }
  // Right and straight angles must come out exactly, unlike the loop above, which allows for
  // rounding.
  EXPECT_EQ(CornerAngle3D(ab, Pt3Set(0, 1, 0)), 90.0f);
  EXPECT_EQ(CornerAngle3D(ab, Pt3Set(-1, 0, 0)), 180.0f);
}

TEST(Faces, EdgeLengthsAndCornerAngles) {
  const Face w = Wall();
  EXPECT_FLOAT_EQ(FaceEdgeLen(w.pts, w.zs, 1), 1000.0f);
  // Edge k runs from corner k to the next one. This edge is a single point in plan, so its length
  // comes from the heights alone.
  EXPECT_FLOAT_EQ(FaceEdgeLen(w.pts, w.zs, 2), 3000.0f);
  EXPECT_FLOAT_EQ(FaceEdgeLen(w.pts, w.zs, 4), 3000.0f);  // corner 4 back to corner 1
  EXPECT_NEAR(FaceCornerAngle(w.pts, w.zs, 2), 90.0f, 1e-3f);
  EXPECT_NEAR(FaceCornerAngle(w.pts, w.zs, 1), 90.0f, 1e-3f);

  // Corner 2 doubled onto corner 3: edge 2 has no length, so corner 2's
  // outgoing neighbour becomes corner 4 and corner 3's incoming one corner 1.
  const Face tri = MakeFace({{{0, 0, 0}, {1000, 0, 0}, {1000, 0, 0}, {0, 1000, 0}}});
  EXPECT_EQ(FaceEdgeLen(tri.pts, tri.zs, 2), 0.0f);
  // Seen from corner 2, corner 1 lies along (-1000, 0) and corner 4 along (-1000, 1000), which is
  // 45 degrees. Using the doubled corner would leave one side without a direction.
  EXPECT_NEAR(FaceCornerAngle(tri.pts, tri.zs, 2), 45.0f, 1e-3f);
  EXPECT_NEAR(FaceCornerAngle(tri.pts, tri.zs, 3), 45.0f, 1e-3f);

  // Edge and corner numbers outside 1..4 have no value.
  for (int16_t k : {0, 5, -1}) {
    EXPECT_EQ(FaceEdgeLen(w.pts, w.zs, k), 0.0f) << k;
    EXPECT_EQ(FaceCornerAngle(w.pts, w.zs, k), 0.0f) << k;
  }
}

TEST(Faces, PlaneThroughChosenCorners) {
  // The plane satisfies n . p + d = 0, with n of length 1. Corners running counter-clockwise in
  // plan give a normal that points up.
  struct Case {
    const char* name;
    Face f;
    PointXYZ n;
    float d;
  };
  const float r = static_cast<float>(std::sqrt(0.5));
  const float s3 = static_cast<float>(std::sqrt(1.0 / 3));
  // In the raised face n is (0, 0, -1), so -100 + d = 0 gives d = 100. The roof contains (0, 0,
  // 1000), so d = -1000 x 0.7071. The last two faces are warped on purpose: corners 1-2-3 have no
  // usable direction or a first edge of 0.5, and the expected normal can only come from corners
  // 1-3-4.
  const Case cases[] = {
      {"square", Square(), {0, 0, 1}, 0},
      {"wall", Wall(), {0, -1, 0}, 0},
      {"raised clockwise", MakeFace({{{0, 0, 100}, {0, 1000, 100}, {1000, 1000, 100}, {1000, 0, 100}}}), {0, 0, -1},
       100},
      {"roof facing +X", MakeFace({{{0, 0, 1000}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 1000}}}), {r, 0, r},
       -707.107f},
      // Corner 4 lifted: corners 1, 2, 3 are level, corners 1, 3, 4 are not.
      {"warped uses 1-2-3", MakeFace({{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 1000}}}), {0, 0, 1}, 0},
      {"corner 2 in line uses 1-3-4",
       MakeFace({{{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}, {0, 1000, 1000}}}), {0, -r, r}, 0},
      {"short edge 1 uses 1-3-4",
       MakeFace({{{0, 0, 0}, {0.5f, 0, 0}, {1000, 1000, 0}, {0, 1000, 1000}}}), {s3, -s3, s3}, 0},
  };
  for (const auto& c : cases) {
    PointXYZ n;
    float d = -1;
    EXPECT_TRUE(FacePlane(c.f.pts, c.f.zs, n, d)) << c.name;
    ExpectPt3(n, c.n, kEps, c.name);
    // Wider than for the normal, because d carries the normal's error multiplied by coordinates of
    // up to 1000.
    EXPECT_NEAR(d, c.d, 1e-2f) << c.name;
  }
}

TEST(Faces, PlaneOfCollinearPointsIsNone) {
  // Set to other values first, so the zeros below show that a failed call clears its outputs.
  PointXYZ n{1, 2, 3};
  float d = 7;
  EXPECT_FALSE(FacePlane2(TriPts{PtSet(0, 0), PtSet(10, 10), PtSet(20, 20)}, TriVals{0, 5, 10}, n, d));
  EXPECT_EQ(n, PointXYZ{});
  EXPECT_EQ(d, 0.0f);

  const Face point = MakeFace({{{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}}});
  EXPECT_FALSE(FacePlane(point.pts, point.zs, n, d));
  float dir = 99;
  EXPECT_EQ(FaceSlope(point.pts, point.zs, dir), 0.0f);
  EXPECT_EQ(dir, 0.0f);
}

TEST(Faces, SlopeAndDirection) {
  struct Case {
    const char* name;
    Face f;
    // Tilt is the angle of the normal away from straight up: 0 level, 90 a wall, 180 facing down.
    // Dir is the normal's compass in plan, counted from +X.
    float tilt, dir;
  };
  // A level face has no direction of its own, so edge 1 turned by -90 degrees is used: the
  // square's first edge points to 0 and gives -90, the clockwise one's points to 90 and gives 0.
  // The roof facing -X-Y has the normal (-1, -1, 1) / sqrt(3), whose angle from up is 54.7356.
  const Case cases[] = {
      {"level, normal up", Square(), 0, -90},
      {"wall", Wall(), 90, -90},
      {"level, normal down", MakeFace({{{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}}}), 180, 0},
      {"roof facing +X", MakeFace({{{0, 0, 1000}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 1000}}}), 45, 0},
      {"roof facing -X-Y", MakeFace({{{0, 0, 0}, {1000, 0, 1000}, {1000, 1000, 2000}, {0, 1000, 1000}}}), 54.7356f,
       -135},
      // Level with a plane but no edge longer than 0.01: no edge to turn.
      {"tiny level", MakeFace({{{0, 0, 0}, {0.005f, 0, 0}, {0.005f, 0.005f, 0}, {0, 0.005f, 0}}}), 0, 0},
  };
  for (const auto& c : cases) {
    float dir = 99;
    const float tilt = FaceSlope(c.f.pts, c.f.zs, dir);
    EXPECT_NEAR(tilt, c.tilt, 1e-3f) << c.name;
    EXPECT_NEAR(dir, c.dir, 1e-3f) << c.name;
  }
}

TEST(Faces, CentroidsAndAreas) {
  PointXY c;
  float v = 0;
  TriCentroidVal(TriPts{PtSet(0, 0), PtSet(3000, 0), PtSet(0, 3000)}, TriVals{0, 300, 600}, c, v);
  EXPECT_FLOAT_EQ(c.X, 1000.0f);
  EXPECT_FLOAT_EQ(c.Y, 1000.0f);
  EXPECT_FLOAT_EQ(v, 300.0f);

  // This triangle stands upright and has no area in plan; in space it is 3 x 4 / 2 = 6.
  EXPECT_FLOAT_EQ(TriArea3D(TriPts{PtSet(0, 0), PtSet(3, 0), PtSet(0, 0)}, TriVals{0, 0, 4}), 6.0f);
  EXPECT_EQ(TriArea3D(TriPts{PtSet(0, 0), PtSet(3, 0), PtSet(6, 0)}, TriVals{0, 0, 0}), 0.0f);

  struct Case {
    const char* name;
    Face f;
    PointXY c5;
    float z5;
  };
  // The face is split along corners 1 and 3, and the two triangle centroids are weighted by area.
  // In the weighted row that leaves (0 + 2000 + 0) / 3 = 666.667 and a height of 300 / 3 = 100.
  const Case cases[] = {
      {"square", Square(), {500, 500}, 0},
      {"wall", Wall(), {500, 0}, 1500},
      // Triangle (1, 3, 4) has no area: the centroid is triangle (1, 2, 3)'s.
      {"weighted", MakeFace({{{0, 0, 0}, {2000, 0, 0}, {0, 1000, 300}, {0, 1000, 300}}}), {666.667f, 333.333f}, 100},
      // Both triangles without area: the midpoint of their centroids.
      {"point", MakeFace({{{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}}}), {5, 5}, 5},
  };
  for (const auto& k : cases) {
    // A copy, because the centroid is written into the face itself; the corners are compared with
    // the original afterwards.
    Face f = k.f;
    FaceCentroidSet(f.pts, f.zs);
    EXPECT_NEAR(f.pts[4].X, k.c5.X, 1e-2f) << k.name;
    EXPECT_NEAR(f.pts[4].Y, k.c5.Y, 1e-2f) << k.name;
    EXPECT_NEAR(f.zs[4], k.z5, 1e-2f) << k.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.pts[i], k.f.pts[i]) << k.name;
  }
}

TEST(Faces, PointAndLineIn3D) {
  const Segment3 level{Pt3Set(-10, 0, 0), Pt3Set(10, 0, 0)};
  // The distance carries a sign for the side of the line, and the line goes on past both ends, so
  // a point beyond the end can still give 0.
  struct Case { PointXYZ q; float dist; };
  const Case cases[] = {
      {{0, 0, 10}, -10},   // above
      {{0, 0, -10}, 10},   // below
      {{0, -10, 0}, 10},   // right of the direction in plan
      {{0, 10, 0}, -10},   // left
      {{0, 0, 0.05f}, 0},  // within 0.1
      {{30, 0, 0}, 0},     // on the line beyond the end
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(PtSegDist3D(level, c.q), c.dist) << c.q.X << "," << c.q.Y << "," << c.q.Z;
  }

  PointXYZ q{3, 7, 9};
  // The foot replaces the point that was passed in, so it is set again for the next call.
  PtLineFoot3D(level, q);
  EXPECT_EQ(q, Pt3Set(3, 0, 0));
  q = Pt3Set(3, 7, 9);
  PtLineFoot3D(Segment3{Pt3Set(1, 1, 1), Pt3Set(1.05f, 1, 1)}, q);  // squared length below 0.01
  EXPECT_EQ(q, Pt3Set(1, 1, 1));

  EXPECT_TRUE(PtOnSeg3D(level, Pt3Set(4, 0, 0)));
  EXPECT_TRUE(PtOnSeg3D(level, Pt3Set(10, 0, 0)));
  // Overshooting the end by 0.03 still counts as on the segment; 0.2 does not.
  EXPECT_TRUE(PtOnSeg3D(level, Pt3Set(10.03f, 0, 0)));
  EXPECT_FALSE(PtOnSeg3D(level, Pt3Set(10.2f, 0, 0)));
  EXPECT_FALSE(PtOnSeg3D(level, Pt3Set(0, 0, 5)));
}

TEST(Faces, PointOntoPlane) {
  struct Case {
    PointXYZ n;
    float d;
    PointXYZ q, moved;
    float dist;
  };
  // The result is positive on the side the normal points to. With d = -100 the plane is z = 100,
  // so a point at 40 gives -60. The normal of length 2 must still give 7, not 14. A point 0.005
  // off is taken as on the plane and is not moved.
  const Case cases[] = {
      {{0, 0, 1}, 0, {5, 5, 7}, {5, 5, 0}, 7},
      {{0, 0, 1}, 0, {5, 5, 0.005f}, {5, 5, 0.005f}, 0},
      {{0, 0, 1}, 0, {5, 5, -3}, {5, 5, 0}, -3},
      {{0, 0, 1}, -100, {5, 5, 40}, {5, 5, 100}, -60},
      {{0, 0, 2}, 0, {5, 5, 7}, {5, 5, 0}, 7},  // a normal of length 2
      {{0, 0, 0}, 5, {5, 5, 7}, {5, 5, 7}, 0},  // no normal: the point stays
  };
  for (const auto& c : cases) {
    PointXYZ q = c.q;
    EXPECT_FLOAT_EQ(PtPlaneFoot(c.n, c.d, q), c.dist) << c.q.Z << " d " << c.d;
    ExpectPt3(q, c.moved, kEps, "moved");
  }
}

TEST(Faces, AngleBetweenFaces) {
  const float r = static_cast<float>(std::sqrt(0.5));
  struct Case { PointXYZ n, m; float angle; };
  // The result is 180 degrees minus the angle between the normals: normals 45 degrees apart give
  // 135. Without a normal the answer is 90.
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, 1}, 180},        // one flat face
      {{0, 0, 1}, {0, 0, -1}, 0},         // folded back onto itself
      {{0, 0, 1}, {1, 0, 0}, 90},
      {{0, 0, 1}, {r, 0, r}, 135},
      {{0, 0, 1}, {-r, 0, -r}, 45},
      {{0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, 180},
      {{0.3f, 0.4f, 0.866025f}, {0.3f, 0.4f, 0.866025f}, 180},
      {{0, 0, 0}, {0, 0, 1}, 90},         // no normal
  };
  for (const auto& c : cases) {
    const float a = FacesAngle(c.n, c.m);
    // Rounding can put the product of two equal unit normals just above 1, where an arccosine is
    // not a number. The rows with equal oblique normals look for that.
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_NEAR(a, c.angle, 1e-3f) << c.n.X << "," << c.n.Y << "," << c.n.Z << " / " << c.m.X << "," << c.m.Z;
  }
}

TEST(Faces, SegmentCrossingPlane) {
  const Segment3 s{Pt3Set(0, 0, -1), Pt3Set(10, 20, 3)};
  // e1 and e2 are the distances of the two ends from the plane.
  struct Case { float e1, e2; PointXYZ cross; };
  // The crossing divides the segment by the magnitudes: 1 / (1 + 3) = 0.25 of the way from the
  // first end gives (2.5, 5, 0). Two zeros leave nothing to divide by, hence the fixed answer.
  const Case cases[] = {
      {-1, 3, {2.5f, 5, 0}},
      {1, 3, {2.5f, 5, 0}},  // only magnitudes count
      {0, 4, {0, 0, -1}},
      {4, 0, {10, 20, 3}},
      {0, 0, {0, 0, -1}},    // the segment lies in the plane: its first end
  };
  for (const auto& c : cases) {
    PointXYZ x;
    SegPlaneCross(c.e1, c.e2, s, x);
    ExpectPt3(x, c.cross, kEps, std::to_string(c.e1) + "," + std::to_string(c.e2));
  }
  PointXYZ x;
  SegPlaneCrossPt(Pt3Set(0, 0, 1), 0, s, x);
  ExpectPt3(x, Pt3Set(2.5f, 5, 0), kEps, "plane z = 0");
  EXPECT_EQ(s[0], Pt3Set(0, 0, -1));
}

TEST(Faces, ViewProjection) {
  // The view holds elevation and turn in degrees. The projected point is X to the viewer's right,
  // Y up and Z towards the viewer.
  struct Case { PointXY view; PointXYZ q, projected; };
  const Case cases[] = {
      // Seen from +Y, looking towards -Y: the viewer's right is -X.
      {{0, 0}, {100, 200, 300}, {-100, 300, 200}},
      {{0, 0}, {-100, -200, -300}, {100, -300, -200}},
      // From straight above.
      {{90, 0}, {100, 200, 300}, {-100, -200, 300}},
      // Seen from +X.
      {{0, -90}, {100, 200, 300}, {200, 300, 100}},
  };
  for (const auto& c : cases) {
    PointXYZ q = c.q;
    PtViewProject(c.view, q);
    ExpectPt3(q, c.projected, 0.05f, std::to_string(c.view.X) + "," + std::to_string(c.view.Y));
  }
}

TEST(Faces, PlaneViewLooksAlongTheNormal) {
  struct Case {
    const char* name;
    Face f;
    PointXY view;
  };
  // Elevation is 90 minus the tilt and turn is the slope direction minus 90: the roof facing +X
  // has 45 and 0, giving (45, -90). The last one has -135 - 90 = -225, brought back into range as
  // 135.
  const Case cases[] = {
      {"level", Square(), {90, -180}},
      {"wall", Wall(), {0, -180}},
      {"roof facing +X", MakeFace({{{0, 0, 1000}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 1000}}}), {45, -90}},
      {"roof facing -X-Y", MakeFace({{{0, 0, 0}, {1000, 0, 1000}, {1000, 1000, 2000}, {0, 1000, 1000}}}),
       {35.2644f, 135}},
  };
  for (const auto& c : cases) {
    PointXY view;
    PlanePtsGet(c.f.pts, c.f.zs, view);
    EXPECT_NEAR(view.X, c.view.X, 1e-3f) << c.name;
    EXPECT_NEAR(view.Y, c.view.Y, 1e-3f) << c.name;

    // The face's own normal, seen in that view, points straight at the viewer.
    PointXYZ n;
    float d = 0;
    ASSERT_TRUE(FacePlane(c.f.pts, c.f.zs, n, d));
    // Stretched to 1000 so that a small error in the view angles shows: 0.1 sideways is about
    // 0.006 degrees.
    PointXYZ q = Pt3Set(n.X * 1000, n.Y * 1000, n.Z * 1000);
    PtViewProject(view, q);
    ExpectPt3(q, Pt3Set(0, 0, 1000), 0.1f, c.name);
  }
}

TEST(Faces, SegmentCutToTriangle) {
  // The first corner is repeated as the fourth point, so that three consecutive pairs form the
  // closed triangle.
  const std::array<PointXYZ, 4> t{Pt3Set(0, 0, 0), Pt3Set(1000, 0, 0), Pt3Set(0, 1000, 0), Pt3Set(0, 0, 0)};
  struct Case {
    const char* name;
    Segment3 s;
    bool inside;
    Segment3 cut;
  };
  // With two cuts the result follows the order of the edges, not the segment: edge 2 gives X = 900
  // before edge 3 gives 0, although the segment runs the other way. With one cut the inner end
  // comes first, then the cut. A segment that only touches an edge counts as outside and keeps its
  // ends.
  const Case cases[] = {
      {"across", {Pt3Set(-500, 100, 0), Pt3Set(2000, 100, 0)}, true, {Pt3Set(900, 100, 0), Pt3Set(0, 100, 0)}},
      {"within", {Pt3Set(100, 100, 0), Pt3Set(200, 100, 0)}, true, {Pt3Set(100, 100, 0), Pt3Set(200, 100, 0)}},
      {"from outside", {Pt3Set(-500, 100, 0), Pt3Set(500, 100, 0)}, true, {Pt3Set(500, 100, 0), Pt3Set(0, 100, 0)}},
      {"beside", {Pt3Set(-500, 2000, 0), Pt3Set(500, 2000, 0)}, false, {Pt3Set(-500, 2000, 0), Pt3Set(500, 2000, 0)}},
      // Through corner 2: edges 1 and 2 both cut there, the second cut replaces the first.
      {"through a corner", {Pt3Set(1200, -100, 0), Pt3Set(-400, 700, 0)}, true,
       {Pt3Set(1000, 0, 0), Pt3Set(0, 500, 0)}},
      {"touching the edge", {Pt3Set(-500, 100, 0), Pt3Set(0, 100, 0)}, false,
       {Pt3Set(-500, 100, 0), Pt3Set(0, 100, 0)}},
  };
  for (const auto& c : cases) {
    // Copied because the function shortens the segment in place.
    Segment3 s = c.s;
    EXPECT_EQ(PolyLineCut3D(t, s), c.inside) << c.name;
    ExpectPt3(s[0], c.cut[0], 0.01f, c.name);
    ExpectPt3(s[1], c.cut[1], 0.01f, c.name);
  }
}

TEST(Faces, ContourSegments) {
  PartRow r;
  // The face climbs from 0 at Y = 0 to 3000 at Y = 1000, so level 1000 crosses it at Y = 333.333.
  const Face f = MakeFace({{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 3000}, {0, 1000, 3000}}});
  for (int i = 0; i < 4; ++i) {
    r.Pt[i] = f.pts[i];
    r.Zp[i] = f.zs[i];
  }
  const Segment3 at1000{Pt3Set(1000, 333.333f, 1000), Pt3Set(0, 333.333f, 1000)};
  const Segment3 at2000{Pt3Set(1000, 666.667f, 2000), Pt3Set(0, 666.667f, 2000)};
  struct Case {
    const char* name;
    float first, step, last;
    std::vector<Segment3> want;
  };
  // Levels start at first and move by step until last has been passed, in either direction. Levels
  // at the lowest and highest height give no segment. Near 1000 a float cannot take up a step of
  // 1e-5, so the level would stay where it is for ever; such a step ends the run after one
  // segment.
  const Case cases[] = {
      {"1000 to 2000", 1000, 1000, 2000, {at1000, at2000}},
      {"0 to 3000: the extremes cut nothing", 0, 1000, 3000, {at1000, at2000}},
      {"last below first", 2000, 1000, 1000, {}},
      {"no step", 1000, 0, 2000, {}},
      {"negative step: downwards to the last", 2000, -1000, 1000, {at2000, at1000}},
      {"negative step from above the face", 5000, -1000, 0, {at2000, at1000}},
      {"negative step, last above first", 1000, -1000, 2000, {}},
      {"step too small to move the level", 1000, 1e-5f, 2000, {at1000}},
      {"negative step too small to move the level", 2000, -1e-5f, 1000, {at2000}},
  };
  for (const auto& c : cases) {
    std::vector<Segment3> out{Segment3{}};  // appended to, never cleared
    // The levels travel in two points: last in the X of the first, then first and step in the
    // second.
    FaceContourPts(r, std::array<PointXY, 2>{PtSet(c.last, 0), PtSet(c.first, c.step)}, out);
    ASSERT_EQ(out.size(), c.want.size() + 1) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
      ExpectPt3(out[i + 1][0], c.want[i][0], 0.01f, c.name);
      ExpectPt3(out[i + 1][1], c.want[i][1], 0.01f, c.name);
    }
  }

  // A level face has no contours.
  PartRow level = r;
  // Heights that differ by 0.005 count as level, so nothing is produced even though 500 is among
  // the requested levels.
  level.Zp = {500, 500.005f, 500, 500, 0};
  std::vector<Segment3> out;
  FaceContourPts(level, std::array<PointXY, 2>{PtSet(1000, 0), PtSet(0, 100)}, out);
  EXPECT_TRUE(out.empty());

  // One edge cut: the corner lying on the level closes the segment.
  PartRow corner = r;
  // Level 1000 passes exactly through corner 2 and halfway along edge 4, which drops from 2000 to
  // 0, hence Y = 500.
  corner.Zp = {0, 1000, 2000, 2000, 0};
  FaceContourPts(corner, std::array<PointXY, 2>{PtSet(1000, 0), PtSet(1000, 500)}, out);
  ASSERT_EQ(out.size(), 1u);
  ExpectPt3(out[0][0], Pt3Set(0, 500, 1000), 0.01f, "cut on edge 4");
  ExpectPt3(out[0][1], Pt3Set(1000, 0, 1000), 0.01f, "corner 2");
}

TEST(Faces, LowestOfFourHeights) {
  // The index counts from 1 and names the first of equal lowest heights. The count is how many
  // heights are zero, not how many share the lowest.
  struct Case {
    std::array<float, 4> h;
    float lowest;
    int16_t index, count;
  };
  // Heights within a small distance of 0 are taken as 0: 0.004 adds to the count in the first row,
  // and -0.008 becomes the lowest value 0 in the last.
  const Case cases[] = {
      {{3, -2, -2, 0.004f}, -2, 2, 1},
      {{0.005f, 1, 2, 3}, 0, 1, 1},
      {{1, 2, 3, -0.5f}, -0.5f, 4, 0},
      {{0, 0, 0, 0}, 0, 1, 4},
      {{7, 5, -0.008f, 6}, 0, 3, 1},
  };
  for (const auto& c : cases) {
    int16_t index = 0, count = 0;
    EXPECT_EQ(LowestOfFourHeights(c.h, index, count), c.lowest) << c.h[0];
    EXPECT_EQ(index, c.index) << c.h[0];
    EXPECT_EQ(count, c.count) << c.h[0];
  }
}
