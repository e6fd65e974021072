// The joins found by Newton's method do not depend on where the drawing
// lies: a start at or near the origin of real coordinates finds what the
// same start finds anywhere else.

#include <gtest/gtest.h>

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
