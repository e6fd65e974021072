/*
 * Checks plane geometry on directions, segments and line pairs, and the sorting of values with
 * near duplicates removed. Angles are built on 3.14159, and input close to an axis or a right
 * angle is snapped, so many results can be compared exactly with constants. Several functions
 * answer through reference arguments, which the tests preload to tell written from untouched. Only
 * the last test uses the layer conversion, so it alone guards and sets that state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/coords.h"
#include "geometry/lines.h"

using namespace hgn;

// A component of 0.000005 counts as zero, so (0.000005, 1) points straight up; the null vector
// shares that angle. Angles are not negative: (1, -1) gives 5.49778, not -0.785398.
TEST(Lines, VecAngleAndNormal) {
  struct Case { float dx, dy, angle; };
  const Case cases[] = {
      {0, 0, 1.570795f}, {-1, 0, 3.14159f}, {0, -1, 4.712385f}, {0.000005f, 1, 1.570795f},
      {1, 0, 0.0f}, {0.000005f, -2, 4.712385f}, {3, 0.000001f, 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(VecAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
  EXPECT_NEAR(VecAngle(1, -1), 5.49778, 1e-5);
  EXPECT_NEAR(VecAngle(-1, -1), 3.14159 + 0.785398, 1e-5);

  // The normal is the direction less a quarter turn. For the downward vector, 4.712385 - 1.570795
  // = 3.14159 is expected as the same direction, -3.14159.
  EXPECT_EQ(VecNormalAngle(1, 0), -1.570795f);
  EXPECT_EQ(VecNormalAngle(0, 1), 0.0f);
  EXPECT_NEAR(VecNormalAngle(0, -1), -3.14159, 1e-6);
}

// The difference goes the short way round: 3 and -3 are 6 apart, so the result is 2 x 3.14159 - 6
// = 0.28318.
TEST(Lines, AngleDiffAndLinesAngleSnap) {
  EXPECT_NEAR(AngleDiff(3, -3), 0.28318, 1e-5);
  EXPECT_EQ(AngleDiff(0, 3.14159f), 3.14159f);
  EXPECT_EQ(AngleDiff(1.25f, 1.25f), 0.0f);

  // This is 0.03 degrees short of a right angle, close enough to snap to kHalfPi.
  const double r = 89.97 * 3.14159 / 180;
  LinePair nearRight{{{PtSet(0, 0), PtSet(10, 0)}, {PtSet(0, 0), PtSet(Sng(10 * std::cos(r)), Sng(10 * std::sin(r)))}}};
  EXPECT_EQ(LinesAngle(nearRight), kHalfPi);
  LinePair opposite{{{PtSet(0, 0), PtSet(10, 0)}, {PtSet(5, 5), PtSet(-5, 5)}}};
  EXPECT_EQ(LinesAngle(opposite), kPi);
  LinePair opposite2{{{PtSet(0, 0), PtSet(10, 0.001f)}, {PtSet(0, 0), PtSet(-10, 0)}}};
  EXPECT_EQ(LinesAngle(opposite2), kPi);  // never -pi
  EXPECT_TRUE(LinesParallel(LinesAngle(opposite)));
}

// A bearing gains a quarter turn on conversion, so -90 gives 0. Whole turns drop out without a
// rounding difference, hence the exact comparisons.
TEST(Lines, BearingsAndSweeps) {
  EXPECT_NEAR(BearingToRad(0), kHalfPi, 1e-6);
  EXPECT_NEAR(BearingToRad(90), kPi, 1e-6);
  EXPECT_NEAR(BearingToRad(180), kThreeHalfPi, 1e-6);
  EXPECT_NEAR(BearingToRad(-180), kThreeHalfPi, 1e-6);
  EXPECT_NEAR(BearingToRad(-90), 0, 1e-6);
  EXPECT_EQ(BearingToRad(450), BearingToRad(90));
  EXPECT_EQ(BearingToRad(-200), BearingToRad(160));
  EXPECT_EQ(BearingToRad(720), BearingToRad(0));

  // A negative difference from start to end gains a full turn: 90 - 270 + 360 = 180. Equal angles
  // mean a whole circle, not an empty arc.
  EXPECT_EQ(ArcSweep(PtSet(270, 90), false), 180.0f);
  EXPECT_EQ(ArcSweep(PtSet(45, 45), false), 360.0f);
  EXPECT_EQ(ArcSweep(PtSet(1, 1), true), kTwoPi);
  EXPECT_EQ(ArcSweep(PtSet(-90, 0), false), 90.0f);
}

// The distance is positive to the right of the segment's direction, so swapping the ends flips the
// sign. A segment without length is taken as a level line running right: (4, -1) is 1 - (-1) = 2
// below (1, 1).
TEST(Lines, SignedDistanceAndFoot) {
  const Segment right{PtSet(0, 0), PtSet(10, 0)}, left{PtSet(10, 0), PtSet(0, 0)};
  EXPECT_EQ(PtLineDist(right, PtSet(5, -2)), 2.0f);
  EXPECT_EQ(PtLineDist(left, PtSet(5, -2)), -2.0f);
  EXPECT_EQ(PtLineDist(right, PtSet(5, 0.0005f)), 0.0f);
  const Segment up{PtSet(0, 0), PtSet(0, 10)};
  EXPECT_EQ(PtLineDist(up, PtSet(3, 5)), 3.0f);  // right of an upward line
  const Segment diag{PtSet(0, 0), PtSet(10, 10)};
  EXPECT_NEAR(PtLineDist(diag, PtSet(10, 0)), 7.0710678, 1e-5);
  EXPECT_EQ(PtLineDist(Segment{PtSet(1, 1), PtSet(1, 1)}, PtSet(4, -1)), 2.0f);  // point segment: level rule

  PointXY p{3, 7};
  PtLineFoot(diag, p);
  EXPECT_FLOAT_EQ(p.X, 5);
  EXPECT_FLOAT_EQ(p.Y, 5);
  PointXY q{3, 7};
  // A length of 0.0005 gives no usable direction, so the foot is end 1.
  PtLineFoot(Segment{PtSet(2, 2), PtSet(2.0005f, 2)}, q);
  EXPECT_EQ(q, PtSet(2, 2));
}

// Side n starts at corner n, so the sides are 4, 5 and 3 long. The flag true picks the longest and
// reports it; the height is twice the area over that side, 12 / 5 = 2.4.
TEST(Lines, TriangleHeight) {
  const std::array<PointXY, 3> t{PtSet(0, 0), PtSet(4, 0), PtSet(0, 3)};
  int16_t side = 0;
  PointXY foot;
  float length = -1;
  const float h = TriangleHeight(t, side, foot, length, true);
  EXPECT_EQ(side, 2);
  EXPECT_FLOAT_EQ(length, 5);
  EXPECT_NEAR(foot.X, 1.44, 1e-5);
  EXPECT_NEAR(foot.Y, 1.92, 1e-5);
  EXPECT_NEAR(h, 2.4, 1e-5);

  // With false the caller's side is the base, and length is set to 0, not to the side's 4.
  side = 1;
  EXPECT_FLOAT_EQ(TriangleHeight(t, side, foot, length, false), 3);
  EXPECT_EQ(length, 0.0f);
  EXPECT_EQ(foot, PtSet(0, 0));

  // A tie keeps the lower side; a side outside 1..3 chooses nothing.
  const std::array<PointXY, 3> iso{PtSet(0, 0), PtSet(2, 0), PtSet(1, 5)};
  side = 0;
  TriangleHeight(iso, side, foot, length, true);
  EXPECT_EQ(side, 2);
  side = 4;
  foot = PtSet(9, 9);
  EXPECT_EQ(TriangleHeight(t, side, foot, length, false), 0.0f);
  EXPECT_EQ(foot, PtSet(9, 9));
}

TEST(Lines, SegsCross) {
  PointXY c{-1, -1};
  int16_t turn = -1;
  std::array<bool, 2> within{};
  SegsCross(LinePair{{{PtSet(0, 0), PtSet(2, 2)}, {PtSet(0, 2), PtSet(2, 0)}}}, c, turn, within);
  EXPECT_EQ(c, PtSet(1, 1));
  EXPECT_EQ(turn, 1);
  EXPECT_TRUE(within[0] && within[1]);

  SegsCross(LinePair{{{PtSet(0, 0), PtSet(1, 0)}, {PtSet(2, 1), PtSet(2, -1)}}}, c, turn, within);
  EXPECT_EQ(c, PtSet(2, 0));
  EXPECT_FALSE(within[0]);
  EXPECT_TRUE(within[1]);

  SegsCross(LinePair{{{PtSet(0, 0), PtSet(4, 0)}, {PtSet(0, 2), PtSet(4, 2)}}}, c, turn, within);
  EXPECT_EQ(c, PtSet(2, 1));  // midpoint of line 1's end and line 2's start
  EXPECT_FALSE(within[0] || within[1]);

  // A crossing exactly at an end counts as within.
  SegsCross(LinePair{{{PtSet(0, 0), PtSet(2, 0)}, {PtSet(2, 0), PtSet(2, 5)}}}, c, turn, within);
  EXPECT_EQ(c, PtSet(2, 0));
  EXPECT_TRUE(within[0] && within[1]);
  EXPECT_EQ(turn, 2);

  // A point segment: nothing written.
  c = PtSet(7, 7);
  // turn and within still hold 2 and true from the previous call, so this one has to reset them
  // even though c stays.
  SegsCross(LinePair{{{PtSet(0, 0), PtSet(0.0005f, 0)}, {PtSet(0, 2), PtSet(2, 0)}}}, c, turn, within);
  EXPECT_EQ(c, PtSet(7, 7));
  EXPECT_EQ(turn, 0);
  EXPECT_FALSE(within[0] || within[1]);

  // An exactly upright line against a nearly upright one: no division by zero.
  c = PtSet(7, 7);
  SegsCross(LinePair{{{PtSet(0, 0), PtSet(0, 0.002f)}, {PtSet(1, 0), PtSet(1.0005f, 0.002f)}}}, c, turn, within);
  EXPECT_TRUE(std::isfinite(c.X) && std::isfinite(c.Y));
}

TEST(Lines, LinesCrossModes) {
  PointXY c{9, 9};
  ASSERT_TRUE(LinesCross(LinePair{{{PtSet(0, 0), PtSet(10, 0)}, {PtSet(5, -5), PtSet(5, 5)}}}, c, 0));
  EXPECT_EQ(c, PtSet(5, 0));
  const LinePair same{{{PtSet(0, 0), PtSet(10, 0)}, {PtSet(2, 1), PtSet(8, 1)}}};
  const LinePair reversed{{{PtSet(0, 0), PtSet(10, 0)}, {PtSet(8, 1), PtSet(2, 1)}}};
  struct Case { const LinePair* p; int16_t mode; PointXY out; };
  const Case cases[] = {
      {&same, 1, PtSet(2, 1)}, {&same, 2, PtSet(8, 1)}, {&same, 3, PtSet(2, 1)},
      {&reversed, 3, PtSet(2, 1)}, {&same, 0, PtSet(9, 9)},
  };
  for (const auto& k : cases) {
    c = PtSet(9, 9);
    EXPECT_TRUE(LinesCross(*k.p, c, k.mode));
    EXPECT_EQ(c, k.out) << k.mode;
  }
  // A zero-length line 1 against a slanted line 2: refused, c unchanged.
  c = PtSet(9, 9);
  EXPECT_FALSE(LinesCross(LinePair{{{PtSet(1, 1), PtSet(1, 1)}, {PtSet(0, 0), PtSet(3, 1)}}}, c, 0));
  EXPECT_EQ(c, PtSet(9, 9));
}

// Zero and negative values are dropped. Each value is compared with the last one kept: 0.51 goes,
// being 0.01 from 0.5, but 0.52 is 0.02 from 0.5 and stays.
TEST(Lines, SortUniqueSng) {
  std::vector<float> a{3, 0, 1, 1.005f, -2, 2};
  SortUniqueSng(a);
  EXPECT_EQ(a, (std::vector<float>{1, 2, 3}));
  std::vector<float> none{0, -1};
  SortUniqueSng(none);
  EXPECT_TRUE(none.empty());
  std::vector<float> close{0.5f, 0.51f, 0.52f, 0.535f};
  SortUniqueSng(close);
  EXPECT_EQ(close, (std::vector<float>{0.5f, 0.52f, 0.535f}));
}

TEST(Lines, SegmentAnglesInDegreesAndWindowUnits) {
  const Segment s{PtSet(0, 0), PtSet(10, 0)};
  EXPECT_FLOAT_EQ(SegPtAngle(s, PtSet(0, -5)), 90.0f);  // clockwise turn
  EXPECT_FLOAT_EQ(SegPtAngle(s, PtSet(0, 5)), -90.0f);
  ConvStateGuard guard;
  // Must come before RealToZmn, which converts w in place with the layer's scale. SegmentAngleRad
  // takes its point in window units and gives a positive angle where SegPtAngle gives -90.
  ASSERT_TRUE(LayerConvSet(PtSet(29700, 21000), 297, 210, 100, 0, 210));
  PointXY w{0, 5};
  RealToZmn(w);  // the point (0, 5) in window units
  EXPECT_NEAR(SegmentAngleRad(s, w), kHalfPi, 1e-5);
}
