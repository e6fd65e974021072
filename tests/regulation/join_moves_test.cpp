// The joins and zones of the measurement lines do not depend on where the
// drawing lies: a Newton start at or near the origin of real coordinates
// finds what the same start finds anywhere else, and a point in front of an
// edge along the X axis lies in its zone whichever way the edge dips.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "regulation/offset_joins.h"

using namespace hgn;

namespace {

// The square corner at V = (tx, ty + 8000) turning from an edge running +X
// to one running +Y, with a road of 6000 round it.
SitePolygon CornerSite(float tx, float ty) {
  return SitePolygon{PointXY{}, PointXY{tx - 20000, ty + 8000}, PointXY{tx, ty + 8000}, PointXY{tx, ty + 28000},
                     PointXY{tx - 20000, ty + 28000}};
}

const PiecePairs kRoundTheCorner{PointXY{0, 6000}, PointXY{kHalfPi, 6000}};

}  // namespace

// The straight end runs along the chord of the 5 m line's road-corner curve,
// from the curve's end on the first ray (at the origin when the drawing is
// not moved) to a metre past its end on the second ray: it meets the curve
// at both of the curve's ends.
TEST(JoinMoves, LineAndCurveMeetAtBothEndsWhereverTheDrawingLies) {
  const struct {
    float tx, ty;
  } moves[] = {{0, 0}, {50000, 30000}, {-70000, 20000}, {3, -2}};
  for (const auto& mv : moves) {
    const SitePolygon site = CornerSite(mv.tx, mv.ty);
    const PointXY a1{mv.tx, mv.ty}, a2{mv.tx + 9000, mv.ty + 9000};
    for (const bool straightFirst : {true, false}) {
      const JoinEnds ends = straightFirst ? JoinEnds{PiecePairs{a1, a2}, kRoundTheCorner}
                                          : JoinEnds{kRoundTheCorner, PiecePairs{a1, a2}};
      const JoinCodes codes = straightFirst ? JoinCodes{2, -1} : JoinCodes{-1, 2};
      const JoinResult jr = MLJoinLineCurve(site, ends, codes, kML5);
      ASSERT_EQ(jr.flag, 3) << "moved by " << mv.tx << ", " << mv.ty << (straightFirst ? " straight" : " curve")
                            << " first";
      // Point 1 is reached from piece 1's start, point 2 from its end.
      EXPECT_NEAR(jr.pts[0].X, mv.tx, 0.5);
      EXPECT_NEAR(jr.pts[0].Y, mv.ty, 0.5);
      EXPECT_NEAR(jr.pts[1].X, mv.tx + 8000, 0.5);
      EXPECT_NEAR(jr.pts[1].Y, mv.ty + 8000, 0.5);
    }
  }
}

namespace {

// A U-shaped site whose arms end in the convex corners (20000, 20000) (at
// the far end of edge 3) and (10000, 20000) (far end of edge 6), 10 m apart
// across the notch, with a road in front of the arms' tops.
SitePolygon USite(float tx, float ty) {
  const float xy[][2] = {{0, 0},         {30000, 0},     {30000, 20000}, {20000, 20000},
                         {20000, 8000},  {10000, 8000},  {10000, 20000}, {0, 20000}};
  SitePolygon p{PointXY{}};
  for (const auto& v : xy) p.push_back(PointXY{v[0] + tx, v[1] + ty});
  return p;
}

// With the far side along y = 20000 + w: corner (20000, 20000) from +Y
// towards -X, a third of a half turn (the far side at w / cos a), and
// corner (10000, 20000) from a sixth of a half turn past +X up to +Y (the far
// side at w / sin a).
PiecePairs RightArmRoad(float w) { return PiecePairs{PointXY{0, w}, PointXY{static_cast<float>(kPi / 3), 2 * w}}; }
PiecePairs LeftArmRoad(float w) { return PiecePairs{PointXY{static_cast<float>(kPi / 6), 2 * w}, PointXY{kHalfPi, w}}; }
const PiecePairs kLeftArmPlain{PointXY{0, 0}, PointXY{kHalfPi, 0}};

// How far a point lies from the road-corner curve of a narrow road about
// the corner (vx, vy), the far side w above it: along the ray to the point
// the curve lies at D + (the width along that ray) / 2.
double OffCurve(const PointXY& pt, double vx, double vy, double w, double D) {
  const double dx = pt.X - vx, dy = pt.Y - vy;
  const double rho = std::hypot(dx, dy);
  return std::fabs(rho - (D + w * rho / dy / 2));
}

}  // namespace

// The 5 m lines round the two arms' corners cross above the notch's middle,
// on both curves, wherever the drawing lies.
TEST(JoinMoves, TwoRoadCornerCurvesCrossAboveANotch) {
  for (const auto& [tx, ty] : {std::pair<float, float>{0, 0}, {50000, -30000}}) {
    const JoinResult jr =
        MLJoinCurves(USite(tx, ty), JoinEnds{RightArmRoad(6000), LeftArmRoad(6000)}, JoinCodes{-3, -6}, kML5);
    ASSERT_NE(jr.flag, 0) << tx;
    const int count = jr.flag == 3 ? 2 : 1;
    for (int k = 0; k < count; ++k) {
      const PointXY pt = jr.pts[static_cast<size_t>(k)];
      EXPECT_NEAR(pt.X, tx + 15000, 1.0);
      EXPECT_LT(OffCurve(pt, tx + 20000, ty + 20000, 6000, 5000), 1.0);
      EXPECT_LT(OffCurve(pt, tx + 10000, ty + 20000, 6000, 5000), 1.0);
    }
  }
}

// The 10 m line round the right arm's corner (in front of a road of 4 m)
// meets the 10 m arc round the left arm's corner (nothing in front) once.
TEST(JoinMoves, RoadCornerCurveMeetsACornerArc) {
  for (const auto& [tx, ty] : {std::pair<float, float>{0, 0}, {-40000, 70000}}) {
    for (const bool curveFirst : {true, false}) {
      const JoinEnds ends =
          curveFirst ? JoinEnds{RightArmRoad(4000), kLeftArmPlain} : JoinEnds{kLeftArmPlain, RightArmRoad(4000)};
      const JoinCodes codes = curveFirst ? JoinCodes{-3, -6} : JoinCodes{-6, -3};
      const JoinResult jr = MLJoinCurveArc(USite(tx, ty), ends, codes, kML10);
      ASSERT_TRUE(jr.flag == 1 || jr.flag == 2) << tx << (curveFirst ? " curve first" : " arc first");
      const PointXY pt = jr.pts[0];
      EXPECT_NEAR(std::hypot(pt.X - (tx + 10000.0), pt.Y - (ty + 20000.0)), 10000, 1.0);
      EXPECT_LT(OffCurve(pt, tx + 20000, ty + 20000, 4000, 10000), 1.0);
    }
  }
}

// A point 3 m out in front of the start of an edge that runs along +X,
// dipping 0.02 mm over its 20 m, lies within the edge's 5 m zone; so does
// the same point in front of the same edge rising 0.02 mm, and both when the
// drawing lies at the origin.
TEST(ClearanceMoves, ZoneOfAnEdgeAlongTheXAxisWhereverTheDrawingLies) {
  for (const float t : {0.0f, 50000.0f}) {
    for (const float rise : {-0.02f, 0.02f}) {
      const SitePolygon site{PointXY{}, PointXY{t, t}, PointXY{t + 20000, t + rise}, PointXY{t + 20000, t + 20000},
                             PointXY{t, t + 20000}};
      const PiecePairs plain{PointXY{0, 0}, PointXY{20000, 0}};
      for (const float along : {100.0f, 10000.0f}) {
        EXPECT_FALSE(MLPieceClear(site, plain, 1, false, kML5, PointXY{t + along, t - 3000}))
            << "at " << t << " rising " << rise << ", " << along << " along";
        EXPECT_TRUE(MLPieceClear(site, plain, 1, false, kML5, PointXY{t - 100, t - 3000}))
            << "behind the start, at " << t << " rising " << rise;
      }
    }
  }
}
