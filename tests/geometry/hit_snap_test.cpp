/*
 * Checks hit testing and snapping of points against points, segments, the origin mark, the margin
 * frame, box placements and pixel regions. Most tests set the A4 layer, where a pixel is 15 window
 * units and a window unit 100 / 60 real mm, then run tables of points just inside and just outside
 * a limit. The conversions read shared state reached through Conv(), so each test declares a
 * ConvStateGuard before changing it. Functions that move a point do so in place, so the loops pass
 * a copy and compare it with the original after a miss.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/a4_layer.h"
#include "geometry/coords.h"
#include "geometry/hit_snap.h"

using namespace hgn;

namespace {

// Regions of whole pixel rectangles (left and top inside, right and bottom
// outside), as the platform fills them.
class RectsRegion : public PixelRegion {
 public:
  // Holds its own rectangles, so a test can build a region from temporaries. They may overlap or
  // lie apart: a pixel is inside when one of them holds it, and an empty list holds none.
  explicit RectsRegion(std::vector<RectL> rects) : rects_(std::move(rects)) {}
  bool Contains(int32_t x, int32_t y) const override {
    for (const RectL& r : rects_) {
      if (PtInRectL(r, x, y)) return true;
    }
    return false;
  }

 private:
  std::vector<RectL> rects_;
};

}  // namespace

// The reach is 45 units left and up, inclusive, but 60 right and down, exclusive. Fractions matter
// at the limits: 1059.9 is cut to 1059 and still hits, and around target 0 the point -45.9 becomes
// -45, where rounding down would give -46 and a miss.
TEST(HitSnap, SnapPointToPointBoxIsThreeLeftFourRight) {
  ConvStateGuard guard;
  SetA4Layer(true);
  struct Case { PointXY target, p; bool hit; };
  // Around (1000, 1000) the box runs from 955 (inside) to 1060 (outside).
  const Case cases[] = {
      {{1000, 1000}, {955, 1000}, true},       // 3 pixels left
      {{1000, 1000}, {1000, 955}, true},       // 3 pixels above
      {{1000, 1000}, {940, 1000}, false},      // 4 pixels left
      {{1000, 1000}, {954.9f, 1000}, false},   // cut toward zero: 954
      {{1000, 1000}, {1059.9f, 1000}, true},   // just under 4 pixels right
      {{1000, 1000}, {1000, 1059.9f}, true},   // just under 4 pixels below
      {{1000, 1000}, {1060, 1000}, false},
      {{1000, 1000}, {1000, 1060}, false},
      {{0, 0}, {-45.9f, 0}, true},             // cut toward zero, not down: -45
      {{0, 0}, {-46, 0}, false},
      {{1000, 1000}, {3e10f, 1000}, false},    // beyond 32 bits
      {{1000, 1000}, {-3e10f, 1000}, false},
  };
  for (const Case& c : cases) {
    PointXY p = c.p;
    EXPECT_EQ(SnapPointToPoint(c.target, p), c.hit) << c.p.X << "," << c.p.Y;
    // A hit puts the point exactly on the target. A miss, including the coordinates too large for
    // 32 bits, must leave it untouched.
    EXPECT_EQ(p, c.hit ? c.target : c.p) << c.p.X << "," << c.p.Y;
  }
}

// A hit needs both a distance of at most 45 units from the line and a foot strictly between the
// ends. (1500, 10) fails because its foot is end 2 itself, while (1, 45) passes with its foot one
// unit inside. The ends need a separate test, as the corners do in FrameEdgeHit.
TEST(HitSnap, PtNearSegInnerPartOnly) {
  ConvStateGuard guard;
  SetA4Layer(true);
  struct Case { Segment s; PointXY p; bool hit; PointXY moved; };
  // Both axes are covered in both directions, because swapping the ends must change neither the
  // hit nor the foot.
  const Segment right{PtSet(0, 0), PtSet(1500, 0)};
  const Segment left{PtSet(1500, 0), PtSet(0, 0)};
  const Segment down{PtSet(0, 0), PtSet(0, 15000)};
  const Segment up{PtSet(0, 15000), PtSet(0, 0)};
  const Case cases[] = {
      {right, {750, 30}, true, {750, 0}},
      {right, {750, 45}, true, {750, 0}},      // exactly 3 x ScreenTpp Y off
      {right, {750, -45}, true, {750, 0}},
      {right, {750, 46}, false, {}},
      {right, {0, 10}, false, {}},             // abeam end 1
      {right, {1500, 10}, false, {}},          // abeam end 2
      {right, {-1, 0}, false, {}},             // beyond an end, on the line
      {right, {1510, 10}, false, {}},
      {left, {1500, 10}, false, {}},
      {left, {0, -10}, false, {}},
      {left, {1, 45}, true, {1, 0}},
      {down, {45, 14000}, true, {0, 14000}},
      {down, {-45, 14000}, true, {0, 14000}},  // exactly 3 pixels on either side
      {down, {10, 0}, false, {}},
      {down, {-10, 15000}, false, {}},
      {up, {-45, 1000}, true, {0, 1000}},
      {up, {45, 14999}, true, {0, 14999}},
      {up, {10, 15000}, false, {}},
      {up, {10, 0}, false, {}},
  };
  for (const Case& c : cases) {
    PointXY p = c.p;
    const bool hit = PtNearSeg(c.s, p);
    EXPECT_EQ(hit, c.hit) << c.p.X << "," << c.p.Y;
    if (hit) {
      // The foot is calculated, so it gets a tolerance; a point that was not moved must match
      // exactly.
      EXPECT_NEAR(p.X, c.moved.X, 1e-3) << c.p.X << "," << c.p.Y;
      EXPECT_NEAR(p.Y, c.moved.Y, 1e-3) << c.p.X << "," << c.p.Y;
    } else {
      EXPECT_EQ(p, c.p);
    }
  }
}

// The foot on the line Y = X is the mean of the coordinates, (420 + 380) / 2 = 400. The offset is
// 40 / sqrt(2), about 28.3, well under the limit of 45.
TEST(HitSnap, PtNearSegFootOnSlantedSegment) {
  ConvStateGuard guard;
  SetA4Layer(true);
  PointXY p{420, 380};
  ASSERT_TRUE(PtNearSeg(Segment{PtSet(0, 0), PtSet(800, 800)}, p));  // 28 units off
  EXPECT_FLOAT_EQ(p.X, 400.0f);
  EXPECT_FLOAT_EQ(p.Y, 400.0f);
}

// A segment without length has no inner part, so even a point lying on it is no hit.
TEST(HitSnap, PtNearSegZeroLengthLeavesPoint) {
  ConvStateGuard guard;
  SetA4Layer(true);
  for (PointXY p0 : {PtSet(100, 100), PtSet(101, 100), PtSet(0, 0)}) {
    PointXY p = p0;
    EXPECT_FALSE(PtNearSeg(Segment{PtSet(100, 100), PtSet(100, 100)}, p));
    EXPECT_EQ(p, p0);
  }
}

// PtOnSeg works in real mm and accepts a point near an end or close to the inner part. The
// tolerance t is the diagonal of one window unit, 1.667 x sqrt(2) = 2.357. A segment spanning less
// than t / 2, about 1.18, along one axis is judged by the distance from its midpoint on that axis.
TEST(HitSnap, PtOnSegEndsSteepFlatAndSlanted) {
  ConvStateGuard guard;
  SetA4Layer(true);
  // One window unit is 100 / 60 real mm along each axis: t = 2.357 mm.
  ASSERT_NEAR(TwipRealLength(), 2.357f, 1e-3f);
  struct Case { Segment s; PointXY p; bool on; const char* what; };
  const Segment slant{PtSet(0, 0), PtSet(100, 100)};
  const Segment steep{PtSet(0, 0), PtSet(1, 100)};   // |dx| < t / 2
  const Segment flat{PtSet(0, 0), PtSet(100, 1)};    // |dy| < t / 2
  // The midpoint of steep has X 0.5, so X 2.5 is 2.0 away and hits, while 3.0 is 2.5 away and
  // misses. (2, 100) on steep and (100, 2) on flat are exactly 1 mm from an end, so the end limit
  // excludes 1 itself. On slant, (100.01, 98.5) has its foot at 99.255, still inside, and lies
  // 1.07 off the line.
  const Case cases[] = {
      {slant, {0.9f, -0.9f}, true, "within 1 mm of end 1, off the line"},
      {slant, {100.9f, 100.9f}, true, "within 1 mm of end 2, beyond it"},
      {slant, {50, 51}, true, "0.7 mm off the middle"},
      {slant, {50, 55}, false, "3.5 mm off the middle"},
      {slant, {102, 102}, false, "on the line beyond end 2"},
      {slant, {100.01f, 98.5f}, true, "beyond end 2 by less than t in X"},
      {slant, {-1.5f, -1.5f}, false, "on the line beyond end 1"},
      {steep, {2.5f, 50}, true, "steep: within t of the midpoint's X"},
      {steep, {3.0f, 50}, false, "steep: t or more from the midpoint's X"},
      {steep, {2.0f, 100}, false, "steep: at the upper end's Y, not strictly inside"},
      {steep, {2.0f, 0}, false, "steep: at the lower end's Y"},
      {steep, {0.5f, 101.5f}, false, "steep: beyond the end"},
      {flat, {50, 2.5f}, true, "flat: within t of the midpoint's Y"},
      {flat, {50, 3.0f}, false, "flat: t or more from the midpoint's Y"},
      {flat, {100, 2.0f}, false, "flat: at the right end's X, not strictly inside"},
      {flat, {0, -1.0f}, false, "flat: at the left end's X"},
      {Segment{PtSet(5, 5), PtSet(5, 5)}, {5.5f, 5.5f}, true, "zero length: near its end"},
      {Segment{PtSet(5, 5), PtSet(5, 5)}, {5, 6.5f}, false, "zero length: elsewhere"},
  };
  for (const Case& c : cases) EXPECT_EQ(PtOnSeg(c.s, c.p), c.on) << c.what;
}

// With ScreenTpp at zero the inner part matches nothing, so even (50, 50), exactly on the line,
// misses. The 1 mm end test does not need a pixel size and still accepts (0.5, 0.5).
TEST(HitSnap, PtOnSegWithoutScreenSizeOnlyHitsEnds) {
  ConvStateGuard guard;
  SetA4Layer(true);
  Conv().ScreenTpp = PtSet(0, 0);
  const Segment s{PtSet(0, 0), PtSet(100, 100)};
  EXPECT_TRUE(PtOnSeg(s, PtSet(0.5f, 0.5f)));
  EXPECT_FALSE(PtOnSeg(s, PtSet(50, 50)));
  EXPECT_FALSE(PtOnSeg(Segment{PtSet(5, 5), PtSet(5, 5)}, PtSet(9, 9)));
}

// Places 1 to 9 run row by row from the top left, 10 mm inside the margins. The left column is 20
// + 10 = 30 and the right one 297 - 10 - 10 - 90 = 187. The centre column is centred on the paper,
// not between the margins: (297 - 90) / 2 = 103.5. Place 0 returns the box's own corner.
TEST(HitSnap, PlacePosGetNinePlacements) {
  ConvStateGuard guard;
  SetA4Layer(true);
  const MarginFrame m{20, 10, 10, 10};
  const std::array<PointXY, 2> box{PtSet(5, 7), PtSet(95, 47)};  // 90 x 40
  struct Case { int16_t pos; PointXY out; };
  const Case cases[] = {
      {0, {5, 7}},       {1, {30, 20}},  {2, {103.5f, 20}}, {3, {187, 20}},  {4, {30, 85}},
      {5, {103.5f, 85}}, {6, {187, 85}}, {7, {30, 150}},    {8, {103.5f, 150}}, {9, {187, 150}},
  };
  for (const Case& c : cases) {
    PointXY out{-1, -1};
    PlacePosGet(m, c.pos, box, out);
    EXPECT_FLOAT_EQ(out.X, c.out.X) << c.pos;
    EXPECT_FLOAT_EQ(out.Y, c.out.Y) << c.pos;
  }
  // Positions beyond 0 to 9 must leave out as the caller set it.
  for (int16_t pos : {int16_t{10}, int16_t{-1}}) {
    PointXY out{-1, -1};
    PlacePosGet(m, pos, box, out);
    EXPECT_EQ(out, PtSet(-1, -1)) << pos;
  }
  // As wide as the paper: the centre column starts at 0.
  PointXY out;
  PlacePosGet(m, 5, {PtSet(0, 0), PtSet(297, 40)}, out);
  EXPECT_FLOAT_EQ(out.X, 0.0f);
}

// PlacementIndexAt undoes PlacePosGet: it returns the place whose corner matches on both axes
// within 0.001, or 0 for none. Where places coincide the lower number wins; at width 237 the
// centre column starts at (297 - 237) / 2 = 30, just like the left one.
TEST(HitSnap, PlacementIndexAtExactPlacesOnly) {
  ConvStateGuard guard;
  SetA4Layer(true);
  const MarginFrame m{20, 10, 10, 10};
  auto boxAt = [](float x, float y, float w, float h) {
    return std::array<PointXY, 2>{PtSet(x, y), PtSet(x + w, y + h)};
  };
  struct Case { std::array<PointXY, 2> box; int16_t pos; };
  const Case cases[] = {
      {boxAt(30, 20, 90, 40), 1},
      {boxAt(103.5f, 85, 90, 40), 5},
      {boxAt(187, 150, 90, 40), 9},
      {boxAt(187, 20, 90, 40), 3},
      {boxAt(30.0009f, 20, 90, 40), 1},      // under 0.001 away
      {boxAt(30.0011f, 20, 90, 40), 0},      // just over 0.001 away
      {boxAt(103.5f, 85.0011f, 90, 40), 0},
      {boxAt(187, 149.9989f, 90, 40), 0},
      {boxAt(30, 19.99f, 90, 40), 0},
      {boxAt(30, 20, 237, 40), 1},           // columns 1 and 2 coincide at X 30
      {boxAt(30, 85, 237, 40), 4},           // 4 and 5 coincide
      {boxAt(60, 60, 10, 10), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlacementIndexAt(m, c.box), c.pos) << c.box[0].X << "," << c.box[0].Y;
  }
}

// The box is not centred on the mark: it reaches 5 pixels (75 units) left and down, but 10 pixels
// (150 units) right and up. A hit moves the point to o, the centre of the paper.
TEST(HitSnap, OriginMarkHitBox) {
  ConvStateGuard guard;
  SetA4Layer(true);
  const PointXY o{8910, 6300};
  // The box runs from (8835, 6150) inside to (9060, 6375) outside.
  struct Case { PointXY p; bool hit; };
  const Case cases[] = {
      {{8910, 6300}, true},   {{8835, 6300}, true},     {{8834, 6300}, false},
      {{9059.9f, 6150}, true}, {{9060, 6300}, false},   {{8910, 6149}, false},
      {{8910, 6374.9f}, true}, {{8910, 6375}, false},
  };
  for (const Case& c : cases) {
    PointXY p = c.p;
    EXPECT_EQ(OriginMarkHit(p), c.hit) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(p, c.hit ? o : c.p);
  }
}

TEST(HitSnap, FrameEdgeHitSidesAndCorners) {
  ConvStateGuard guard;
  SetA4Layer(true);
  // Margins (20, 10, 10, 10): the frame runs from window (1200, 600) to (17220, 12000).
  const MarginFrame f{20, 10, 10, 10};
  struct Case { PointXY p; int16_t code; PointXY moved; const char* what; };
  const Case cases[] = {
      {{1200, 600}, kMarginTopLeft, {1200, 600}, "top-left corner, not the left side"},
      {{1230, 630}, kMarginTopLeft, {1200, 600}, "left side, then its top end"},
      {{1190, 580}, kMarginTopLeft, {1200, 600}, "corner box beyond the left side's end"},
      {{1210, 3000}, kMarginLeft, {1200, 3000}, "left side"},
      {{1200, 12040}, kMarginBottomLeft, {1200, 12000}, "bottom-left corner"},
      {{17200, 5000}, kMarginRight, {17220, 5000}, "right side"},
      {{17230, 610}, kMarginTopRight, {17220, 600}, "top-right corner"},
      {{17220, 12000}, kMarginBottomRight, {17220, 12000}, "bottom-right corner"},
      {{9000, 620}, kMarginTop, {9000, 600}, "near the top side's middle"},
      {{9000, 11955}, kMarginBottom, {9000, 12000}, "bottom side"},
  };
  // Sides exclude their ends, so a point at or past a corner is left to the corner test. (1230,
  // 630) is first drawn to (1200, 630) on the left side and from there to the corner, 30 units
  // away.
  for (const Case& c : cases) {
    PointXY p = c.p;
    // Starts at a value meant to differ from the margin codes, so a call that does not write code
    // is noticed.
    int16_t code = -7;
    EXPECT_TRUE(FrameEdgeHit(f, p, code)) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_NEAR(p.X, c.moved.X, 1e-3) << c.what;
    EXPECT_NEAR(p.Y, c.moved.Y, 1e-3) << c.what;
  }
  // Two of these are one unit out of reach: 554 is 46 above the corner and 646 is 46 below the top
  // side. A miss still writes kMarginNone to code.
  for (PointXY miss : {PtSet(5000, 5000), PtSet(1200, 554), PtSet(9000, 646)}) {
    PointXY p = miss;
    int16_t code = -7;
    EXPECT_FALSE(FrameEdgeHit(f, p, code));
    EXPECT_EQ(code, kMarginNone);
    EXPECT_EQ(p, miss);
  }
}

// Both functions judge the two ends and the midpoint. SegOutsideRgn is true when none of them is
// inside, SegLeavesRgn as soon as one is outside.
TEST(HitSnap, SegmentAgainstRegion) {
  ConvStateGuard guard;
  SetA4Layer(true);
  // Real (0, 0) is window (8910, 6300), pixel (594, 420); 1000 real mm is 40 pixels.
  const Segment s{PtSet(-1000, 0), PtSet(1000, 0)};  // pixels (554, 420), (634, 420), mid (594, 420)
  const RectsRegion endsOnly({RectL{550, 410, 560, 430}, RectL{630, 410, 640, 430}});
  const RectsRegion all({RectL{500, 300, 700, 500}});
  const RectsRegion elsewhere({RectL{0, 0, 100, 100}});
  const RectsRegion midOnly({RectL{590, 410, 600, 430}});
  struct Case { const PixelRegion* rgn; bool outside, leaves; const char* what; };
  const Case cases[] = {
      {&endsOnly, false, true, "ends inside, midpoint outside"},
      {&elsewhere, true, true, "all three outside"},
      {&all, false, false, "all three inside"},
      {&midOnly, false, true, "only the midpoint inside"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SegOutsideRgn(s, *c.rgn), c.outside) << c.what;
    EXPECT_EQ(SegLeavesRgn(s, *c.rgn), c.leaves) << c.what;
  }
}

TEST(HitSnap, RegionPixelsRoundHalfToEven) {
  ConvStateGuard guard;
  // Starts from a blank state so that no setting of an earlier layer takes part. ScreenTpp must
  // then be given again, since pixels are window units divided by it.
  Conv() = ConvState{};
  Conv().ScreenTpp = PtSet(15, 15);
  // One window unit to the paper millimetre at 1:1 with the origin at the
  // paper's top-left corner: real (x, -y) is window (x, y).
  ASSERT_TRUE(LayerConvSet(PtSet(100, 100), 100, 100, 1, 0, 0));
  struct Case { float windowX; int32_t pixel; };
  const Case cases[] = {
      {7.5f, 0},    // 0.5 pixel
      {22.5f, 2},   // 1.5
      {37.5f, 2},   // 2.5
      {22.4f, 1},
      {-22.5f, -2}, // -2249.5 floors to -2250: -1.5, to even
  };
  for (const Case& c : cases) {
    // Both ends and the midpoint share one spot, and the region is a single pixel. Both answers
    // are false only if the spot is rounded to exactly that pixel.
    const RectsRegion pixel({RectL{c.pixel, 0, c.pixel + 1, 1}});
    const Segment at{PtSet(c.windowX, 0), PtSet(c.windowX, 0)};
    EXPECT_FALSE(SegOutsideRgn(at, pixel)) << c.windowX;
    EXPECT_FALSE(SegLeavesRgn(at, pixel)) << c.windowX;
  }
}

TEST(HitSnap, RegionPointWithoutPixelCountsOutside) {
  ConvStateGuard guard;
  SetA4Layer(true);
  const RectsRegion everything({RectL{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}});
  const Segment s{PtSet(0, 0), PtSet(100, 0)};
  EXPECT_FALSE(SegOutsideRgn(s, everything));
  EXPECT_FALSE(SegLeavesRgn(s, everything));
  // The midpoint, at 1.5e30, has no pixel either. End 1 alone is inside, which keeps SegOutsideRgn
  // false.
  const Segment far{PtSet(0, 0), PtSet(3e30f, 0)};  // end 2 beyond 32-bit pixels
  EXPECT_FALSE(SegOutsideRgn(far, everything));
  EXPECT_TRUE(SegLeavesRgn(far, everything));
  // Without a pixel size no point can be converted, so all three points of s count as outside.
  Conv().ScreenTpp = PtSet(0, 0);
  EXPECT_TRUE(SegOutsideRgn(s, everything));
  EXPECT_TRUE(SegLeavesRgn(s, everything));
}

TEST(HitSnap, SegCrossPointNeedsACrossingOnBothAwayFromTheFirstEnd) {
  ConvStateGuard guard;
  ASSERT_TRUE(LayerConvSet(PtSet(29700, 21000), 297, 210, 100, 0, 210));
  struct Case { LinePair p; bool hit; PointXY at; };
  const Case cases[] = {
      {{{{PtSet(0, 0), PtSet(100, 100)}, {PtSet(0, 100), PtSet(100, 0)}}}, true, PtSet(50, 50)},
      // The crossing is the first segment's end: not counted.
      {{{{PtSet(0, 0), PtSet(50, 50)}, {PtSet(0, 100), PtSet(100, 0)}}}, false, {}},
      // The lines cross beyond the second segment.
      {{{{PtSet(0, 0), PtSet(100, 100)}, {PtSet(0, 100), PtSet(40, 60)}}}, false, {}},
      // Parallel segments.
      {{{{PtSet(0, 0), PtSet(100, 0)}, {PtSet(0, 10), PtSet(100, 10)}}}, false, {}},
  };
  // The second pair meets at (50, 50), the first segment's own end, and is refused, whereas
  // SegsCross reports an end as within. In the third pair that point lies past (40, 60). Each
  // refusal must leave out at its starting value.
  for (const auto& c : cases) {
    PointXY out{-7, -7};
    EXPECT_EQ(SegCrossPoint(c.p, out), c.hit);
    if (c.hit) {
      EXPECT_NEAR(out.X, c.at.X, 1e-3);
      EXPECT_NEAR(out.Y, c.at.Y, 1e-3);
    } else {
      EXPECT_EQ(out, PtSet(-7, -7));
    }
  }
}
