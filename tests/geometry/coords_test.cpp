/*
 * Exercises the conversions between real, paper and window coordinates, and the rotations and
 * rounding built around them. The conversions read a shared state reached through Conv(), so the
 * tests that depend on it first fill it with SetA4Layer, LayerConvSet or a direct assignment.
 * Results are then compared with values worked out by hand. Points are converted in place, so a
 * test that needs the original keeps a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "geometry/a4_layer.h"
#include "geometry/coords.h"

using namespace hgn;

namespace {
}  // namespace

TEST(Coords, RealWindowRoundTripAndAxes) {
  ConvStateGuard guard;
  SetA4Layer();
  PointXY origin{0, 0};
  RealToPaper(origin);
  // Real (0, 0) lands in the middle of the 297 x 210 sheet.
  EXPECT_EQ(origin, PtSet(148.5f, 105.0f));

  PointXY above{0, 10};
  RealToPaper(above);
  EXPECT_FLOAT_EQ(above.Y, 105.0f - 10.0f / 100);  // 10 mm north is higher on the sheet

  // The third sample is a corner of the sheet: 148.5 x 100 = 14850 and 105 x 100 = 10500.
  const PointXY samples[] = {{0, 0}, {1234.5f, -678.25f}, {-14850, 10500}, {3.3f, 7.7f}};
  for (PointXY p : samples) {
    PointXY q = p;
    RealToZmn(q);
    ZmnToReal(q);
    // The tolerance grows with the coordinate, as float error does: 0.001 at 0, about 14.9 at
    // 14850.
    EXPECT_NEAR(q.X, p.X, 1e-3 * (1 + std::fabs(p.X)));
    EXPECT_NEAR(q.Y, p.Y, 1e-3 * (1 + std::fabs(p.Y)));
  }
}

TEST(Coords, PickToleranceIsThreeScreenPixels) {
  ConvStateGuard guard;
  SetA4Layer();
  float tx = 0, ty = 0;
  PickTolerance(tx, ty);
  EXPECT_FLOAT_EQ(tx, 75.0f);  // 15 x 3 / 17820 x 297 x 100
  EXPECT_FLOAT_EQ(ty, 75.0f);
}

TEST(Coords, LayerConvSetRoundsExtentsHalfToEven) {
  ConvStateGuard guard;
  struct Case { float in; int32_t out; };
  // The two ties go to the even neighbour: 100.5 down to 100, 101.5 up to 102. Rounding half up
  // would give 101 for the first.
  for (Case c : {Case{100.5f, 100}, Case{101.5f, 102}, Case{99.4f, 99}}) {
    ASSERT_TRUE(LayerConvSet(PtSet(c.in, c.in), 297, 210, 100, 0, 0));
    EXPECT_EQ(Conv().DevExtX, c.out);
    EXPECT_EQ(Conv().DevExtY, c.out);
  }
  // 3e10 does not fit a 32-bit extent. The refusal must come before anything is stored, so the 99
  // of the last accepted case remains.
  EXPECT_FALSE(LayerConvSet(PtSet(3e10f, 1), 297, 210, 100, 0, 0));
  EXPECT_EQ(Conv().DevExtX, 99);  // unchanged by the refused size
}

TEST(Coords, ZeroStateLeavesPointsUnchanged) {
  ConvStateGuard guard;
  Conv() = ConvState{};
  PointXY p{12, 34};
  RealToZmn(p);
  ZmnToReal(p);
  EXPECT_EQ(p, PtSet(12, 34));
  // Started at 1 so that the zeros below prove the tolerances were written.
  float tx = 1, ty = 1;
  PickTolerance(tx, ty);
  EXPECT_EQ(tx, 0.0f);
  EXPECT_EQ(ty, 0.0f);
}

TEST(Coords, Rotations) {
  ConvStateGuard guard;
  const PointXY b{10, 20}, v{1, 0};
  PointXY out;
  PtRotate(b, v, 0, out);
  EXPECT_EQ(out, PtSet(11, 20));
  PtRotate(b, v, kHalfPi, out);
  EXPECT_NEAR(out.X, 10, 1e-5);
  EXPECT_NEAR(out.Y, 21, 1e-5);
  // The screen form subtracts the turned Y, as screen Y grows downwards: 20 - 2 = 18.
  PtRotateScr(b, PtSet(1, 2), 0, out);
  EXPECT_EQ(out, PtSet(11, 18));
  // The N forms count the angle from another axis: here a quarter turn leaves the offset as it is,
  // giving (10 + 1, 20 + 2). The screen form below gets there with minus a quarter turn.
  PtRotateN(b, PtSet(1, 2), kHalfPi, out);
  EXPECT_NEAR(out.X, 11, 1e-5);
  EXPECT_NEAR(out.Y, 22, 1e-5);
  PtRotateNScr(b, PtSet(1, 2), -kHalfPi, out);
  EXPECT_NEAR(out.X, 11, 1e-5);
  EXPECT_NEAR(out.Y, 22, 1e-5);
  Conv().DeviceTpp = PtSet(2, 4);
  // The screen result (11, 18) divided by the device units per pixel: 11 / 2 = 5.5 and 18 / 4 =
  // 4.5.
  PtRotatePrn(b, PtSet(1, 2), 0, out);
  EXPECT_EQ(out, PtSet(5.5f, 4.5f));
}

TEST(Coords, HandleRectRoundsHalfToEven) {
  ConvStateGuard guard;
  RectL r;
  Conv().ScreenTpp = PtSet(15, 15);
  HandleRect(r, PtSet(1000, 1000), 3);
  // Three pixels of 15 go to the left and four to the right: 1000 - 45 = 955, 1000 + 60 = 1060.
  // The extra pixel makes the far edge exclusive of the handle's centre pixel count.
  EXPECT_EQ(r, (RectL{955, 955, 1060, 1060}));
  Conv().ScreenTpp = PtSet(1, 1);
  HandleRect(r, PtSet(100.5f, 7.5f), 0);
  EXPECT_EQ(r.Left, 100);
  // The size is added after rounding: 100 + 1 = 101 and 8 + 1 = 9. Rounding 101.5 and 8.5 on their
  // own would give 102 and 8.
  EXPECT_EQ(r.Top, 8);
  EXPECT_EQ(r.Right, 101);
  EXPECT_EQ(r.Bottom, 9);
}

TEST(Coords, PtToFrame) {
  ShadeGridFrame g{0, 100, 200, 1000, 0.5f, 0.5f, 0.01f};
  PointXY p{600, 700};
  ASSERT_TRUE(PtToFrame(g, p));
  EXPECT_NEAR(p.X, 0, 1e-3);   // (600-100)/1000 = 0.5 -> centre
  EXPECT_NEAR(p.Y, 0, 1e-3);
  PointXY q{700, 700};
  ASSERT_TRUE(PtToFrame(g, q));
  EXPECT_NEAR(q.X, 1000, 1e-2);  // 0.1 of the largest is 10 cells
  // A zero cell size cannot be divided by, so the call reports failure and leaves the point alone.
  g.CellSize = 0;
  PointXY r{1, 2};
  EXPECT_FALSE(PtToFrame(g, r));
  EXPECT_EQ(r, PtSet(1, 2));
}

TEST(Coords, TwipRealLengthIsOneWindowUnitDiagonal) {
  ConvStateGuard guard;
  // 1 window unit = 0.01 paper mm = 1 real mm at 1:100.
  ASSERT_TRUE(LayerConvSet(PtSet(29700, 21000), 297, 210, 100, 0, 0));
  EXPECT_NEAR(TwipRealLength(), std::sqrt(2.0), 1e-4);
}

// The length follows every field it depends on, on each thread, whatever
// was asked before (it is kept with the state it came from).
TEST(Coords, TwipRealLengthFollowsEveryChangeOfTheState) {
  ConvStateGuard guard;
  ASSERT_TRUE(LayerConvSet(PtSet(29700, 21000), 297, 210, 100, 0, 0));
  const float base = TwipRealLength();
  struct Case {
    const char* field;
    void (*change)(ConvState&);
    double expected;
  };
  // Each change alters one axis or both. Doubling DevExtX halves the X part to 0.5, doubling
  // PaperH makes the Y part 2, and a zero Y in ScreenTpp drops the Y part, leaving 1.
  const Case cases[] = {
      {"LayerScale", [](ConvState& c) { c.LayerScale = 200; }, 2.0 * std::sqrt(2.0)},
      {"DevExtX", [](ConvState& c) { c.DevExtX = 59400; }, std::sqrt(0.25 + 1.0)},
      {"PaperH", [](ConvState& c) { c.PaperH = 420; }, std::sqrt(1.0 + 4.0)},
      {"ScreenTpp", [](ConvState& c) { c.ScreenTpp = PtSet(15.0f, 0.0f); }, 1.0},
  };
  for (const Case& c : cases) {
    // The second walk asks again after other states have been seen, so a kept length that is
    // matched on too few fields would show up.
    for (int walk = 0; walk < 2; ++walk) {
      const ConvState before = Conv();
      c.change(Conv());
      EXPECT_NEAR(TwipRealLength(), c.expected, 1e-4) << c.field << " walk " << walk;
      // Restored before the next case so that changes do not add up. The result must equal the
      // base exactly, not just nearly.
      Conv() = before;
      EXPECT_EQ(TwipRealLength(), base) << c.field << " walk " << walk;
    }
  }
  // Another thread with its own state gets its own answer.
  ConvState other = Conv();
  other.LayerScale = 300;
  float there = 0.0f;
  std::thread([&] {
    // The snapshot puts the changed state in force on this thread only; the last check shows that
    // the main thread still gets its base length.
    const ConvSnapshot snapshot(other);
    there = TwipRealLength();
  }).join();
  EXPECT_NEAR(there, 3.0 * std::sqrt(2.0), 1e-4);
  EXPECT_EQ(TwipRealLength(), base);
}
