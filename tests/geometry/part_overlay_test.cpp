#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "geometry/part_overlay.h"

using namespace hgn;

namespace {

// The state the parts are built in: scale 1/100, 100 % zoom, 15 twips a
// pixel (one pixel is about 26 mm on the site, T about 2.5 mm).
class PartsConv : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Conv();
    Conv() = ConvState{};
    Conv().PaperW = 127;
    Conv().PaperH = 127;
    Conv().DevExtX = 7200;
    Conv().DevExtY = 7200;
    Conv().LayerScale = 100;
    Conv().OriginLeft = 63.5f;
    Conv().OriginTop = 63.5f;
  }
  void TearDown() override { Conv() = saved_; }

 private:
  ConvState saved_;
};

// A plane part through four corners, its centroid and plane as the program
// stores them, with edge styles 1 to 4.
PartRow Plane(int16_t dms, std::array<PointXYZ, 4> c) {
  PartRow r;
  r.Knd = 7;
  r.Dms = dms;
  FacePts pts{};
  FaceZs zs{};
  EXPECT_TRUE(FaceFromCorners(c, pts, zs, r.a, r.d));
  r.Pt = pts;
  r.Zp = zs;
  r.DStyle = {1, 2, 3, 4};
  return r;
}

// A level rectangle at height z.
PartRow Level(int16_t dms, float x0, float y0, float x1, float y1, float z) {
  return Plane(dms, {{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}});
}

// An upright wall along X from x0 to x1 at y = 0, from 0 up to h.
PartRow Wall(int16_t dms, float x0, float x1, float h) {
  PartRow r;
  r.Knd = 7;
  r.Dms = dms;
  r.Pt = {PointXY{x0, 0}, PointXY{x1, 0}, PointXY{x1, 0}, PointXY{x0, 0}, PointXY{(x0 + x1) / 2, 0}};
  r.Zp = {0, 0, h, h, h / 2};
  r.a = PointXYZ{0, -1, 0};
  r.d = 0;
  r.DStyle = {1, 2, 3, 4};
  return r;
}

std::vector<PointXYZ> Corners(const PartRow& p) {
  std::vector<PointXYZ> v;
  for (int k = 1; k <= 4; ++k) v.push_back(PartVertex(p, k));
  return v;
}

void ExpectCorners(const PartRow& p, std::vector<PointXYZ> want) {
  const std::vector<PointXYZ> got = Corners(p);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(got[k].X, want[k].X, 0.01) << "corner " << k + 1;
    EXPECT_NEAR(got[k].Y, want[k].Y, 0.01) << "corner " << k + 1;
    EXPECT_NEAR(got[k].Z, want[k].Z, 0.01) << "corner " << k + 1;
  }
}

using DS = std::array<int16_t, 4>;

}  // namespace

TEST(PartPixels, QuadToPixelsRoundsHalfUpAndPointTestsCarryTheirTolerances) {
  const ConvState saved = Conv();
  Conv() = ConvState{};
  // One window unit per real millimetre, Y turned about the top.
  Conv().PaperW = 1000;
  Conv().DevExtX = 1000;
  Conv().PaperH = 1000;
  Conv().DevExtY = 1000;
  Conv().LayerScale = 1;
  PartRow p;
  p.Pt[0] = PointXY{149.9f, -300.2f};
  p.Pt[1] = PointXY{7.4f, -7.6f};
  std::array<gdi::PointL, 4> px{};
  PartQuadToPixels(p, px);
  EXPECT_EQ(px[0].x, 10);
  EXPECT_EQ(px[0].y, 20);
  EXPECT_EQ(px[1].x, 0);  // 0.49 -> 0, 0.507 -> 1
  EXPECT_EQ(px[1].y, 1);
  Conv() = saved;

  const Quad sq{PointXY{0, 0}, PointXY{100, 0}, PointXY{100, 100}, PointXY{0, 100}};
  struct Case {
    PointXY p;
    bool inQuad;
  };
  const Case cases[] = {{{50, 50}, true}, {{100, 50}, true}, {{50, 0}, true}, {{-2, 50}, false}, {{150, 50}, false}};
  for (const Case& c : cases) EXPECT_EQ(PointInQuadTol(sq, c.p, 1.0f), c.inQuad) << c.p.X << "," << c.p.Y;
  // Counter-clockwise in plan: inside lies left of every edge (-1); 0.05
  // outside one edge still counts.
  EXPECT_TRUE(PointInsideBySides(sq, PointXY{50, -0.05f}, 1.0f, -1));
  EXPECT_FALSE(PointInsideBySides(sq, PointXY{50, -0.5f}, 1.0f, -1));
  EXPECT_FALSE(PointInsideBySides(sq, PointXY{50, 50}, 1.0f, 1));

  const Segment s{PointXY{0, 0}, PointXY{100, 0}};
  EXPECT_TRUE(PtNearSegEnd(s, PointXY{0.9f, 0.9f}));
  EXPECT_FALSE(PtNearSegEnd(s, PointXY{1.0f, 0.9f}));
}

TEST_F(PartsConv, SpansRunsAndOverlapsOfVerticalParts) {
  const Segment span = SegmentSpanExtend(Wall(1, 0, 1000, 3000));
  EXPECT_EQ(std::min(span[0].X, span[1].X), 0.0f);
  EXPECT_EQ(std::max(span[0].X, span[1].X), 1000.0f);

  // The third point beyond the second: the run is the first and the third.
  int n = 3;
  std::array<PointXY, 3> run{PointXY{0, 0}, PointXY{100, 0}, PointXY{200, 0}};
  PointRunReduce(n, run);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(run[1], (PointXY{200, 0}));
  // Between the middle and the second: it replaces the second.
  n = 3;
  run = {PointXY{0, 0}, PointXY{100, 0}, PointXY{70, 0}};
  PointRunReduce(n, run);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(run[1], (PointXY{70, 0}));

  // A shared stretch shorter than 1.5 T does not overlap.
  const float t = TwipRealLength();
  PointXY m;
  int code = -1;
  EXPECT_FALSE(CollinearOverlap(Segment{PointXY{0, 0}, PointXY{1000, 0}},
                                Segment{PointXY{1000 - t, 0}, PointXY{2000, 0}}, m, code));
  const Segment same{PointXY{0, 0}, PointXY{1000, 0}};
  EXPECT_TRUE(CollinearOverlap(same, same, m, code));
  EXPECT_EQ(code, 0);

  // Two walls meeting at a corner do not cross; two walls in an X do.
  PartRow across = Wall(2, 0, 1000, 3000);
  for (PointXY& p : across.Pt) std::swap(p.X, p.Y);
  across.a = PointXYZ{1, 0, 0};
  EXPECT_FALSE(VerticalPairCross(Wall(1, 0, 1000, 3000), across));
  for (PointXY& p : across.Pt) p.Y -= 500, p.X += 500;
  EXPECT_TRUE(VerticalPairCross(Wall(1, 0, 1000, 3000), across));

  // A wall inside a roof's outline, 1000 below its plane: inside and below.
  const PartRow roof = Level(3, -100, -100, 1100, 100, 2500);
  bool below = false;
  EXPECT_TRUE(VerticalInPart(roof, Wall(1, 0, 1000, 3000), below));
  EXPECT_TRUE(below);
  PartRow near = Wall(1, 0, 1000, 3000);
  near.Zp[4] = 2500 + t / 4;
  EXPECT_FALSE(VerticalInPart(roof, near, below));
}

TEST_F(PartsConv, SplitsAlongAnotherPartsPlane) {
  const PartRow square = Level(1, 0, 0, 1000, 1000, 0);
  auto cutter = [](float nx, float ny, float d) {
    PartRow q;
    const float len = std::hypot(nx, ny);
    q.a = PointXYZ{nx / len, ny / len, 0};
    q.d = d / len;
    return q;
  };

  // Through edges 1 and 3: P' keeps edge 4, the new piece edge 2; the cut has style 0.
  PartRow p = square;
  std::vector<PartRow> n = SplitPartByPlane(p, cutter(1, 0, -500));
  ASSERT_EQ(n.size(), 1u);
  ExpectCorners(p, {{0, 0, 0}, {500, 0, 0}, {500, 1000, 0}, {0, 1000, 0}});
  EXPECT_EQ(p.DStyle, (DS{1, 0, 3, 4}));
  ExpectCorners(n[0], {{500, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {500, 1000, 0}});
  EXPECT_EQ(n[0].DStyle, (DS{1, 2, 3, 0}));
  EXPECT_NEAR(n[0].Pt[4].X, 750, 0.01);  // centroid set again

  // A corner poking through: the corner triangle and two quadrilaterals
  // meeting at the middle of the cut.
  p = square;
  n = SplitPartByPlane(p, cutter(1, -1, -800));
  ASSERT_EQ(n.size(), 2u);
  ExpectCorners(p, {{800, 0, 0}, {1000, 0, 0}, {1000, 200, 0}, {800, 0, 0}});
  EXPECT_EQ(p.DStyle, (DS{1, 2, 0, 0}));
  ExpectCorners(n[0], {{0, 0, 0}, {800, 0, 0}, {900, 100, 0}, {0, 1000, 0}});
  EXPECT_EQ(n[0].DStyle, (DS{1, 0, 0, 4}));
  ExpectCorners(n[1], {{900, 100, 0}, {1000, 200, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  EXPECT_EQ(n[1].DStyle, (DS{0, 2, 3, 0}));

  // A site piece (corner 4 repeats corner 1) across edges 1 and 2: one quadrilateral.
  PartRow site = square;
  site.Knd = 5;
  site.Pt[2] = PointXY{0, 1000};
  site.Pt[3] = site.Pt[0];
  site.DStyle = {1, 2, 3, 0};
  n = SplitPartByPlane(site, cutter(1, -1, -500));
  ASSERT_EQ(n.size(), 1u);
  ExpectCorners(n[0], {{0, 0, 0}, {500, 0, 0}, {750, 250, 0}, {0, 1000, 0}});
  EXPECT_EQ(n[0].DStyle, (DS{1, 0, 2, 3}));

  // Edge 1 crossed and corner 3 on the plane: one cut from the crossing to corner 3.
  p = square;
  n = SplitPartByPlane(p, cutter(2, -1, -1000));  // 2x - y = 1000: (500, 0) and corner 3 (1000, 1000)
  ASSERT_EQ(n.size(), 1u);
  ExpectCorners(p, {{0, 0, 0}, {500, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  EXPECT_EQ(p.DStyle, (DS{1, 0, 3, 4}));
  ExpectCorners(n[0], {{500, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {500, 0, 0}});
  EXPECT_EQ(n[0].DStyle, (DS{1, 2, 0, 0}));

  // Touching only along edge 3: no split, the part unchanged.
  p = square;
  EXPECT_TRUE(SplitPartByPlane(p, cutter(0, 1, -1000)).empty());
  EXPECT_EQ(p, square);

  // A corner exactly T from the plane is not on it: the edge that starts
  // there is crossed, the edge that ends there is not.
  const float t = TwipRealLength();
  PartRow tilted = Plane(2, {{{0, 0, t}, {1000, 0, -100}, {1000, 1000, -100}, {0, 1000, 100}}});
  PartRow ground;
  ground.a = PointXYZ{0, 0, 1};
  n = SplitPartByPlane(tilted, ground);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_GT(tilted.Pt[1].X, 0.0f);  // crossing on edge 1, near corner 1
  EXPECT_LT(tilted.Pt[1].X, 100.0f);
  EXPECT_EQ(tilted.DStyle, (DS{1, 0, 3, 4}));
}

TEST_F(PartsConv, SplitPairChecks) {
  const gdi::Region none;
  // Two walls meeting at a corner: no split.
  PartRow across = Wall(2, 0, 1000, 3000);
  for (PointXY& p : across.Pt) std::swap(p.X, p.Y);
  across.a = PointXYZ{1, 0, 0};
  EXPECT_FALSE(PartSplitPairCheck(Wall(1, 0, 1000, 3000), across, none, none));
  // The same object never splits itself, even across its own plane.
  const PartRow a = Plane(5, {{{0, 0, 0}, {1000, 0, 1000}, {1000, 1000, 1000}, {0, 1000, 0}}});
  const PartRow b = Plane(5, {{{0, 0, 1000}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 1000}}});
  EXPECT_FALSE(PartSplitPairCheck(a, b, PartRegion(a), PartRegion(b)));
  PartRow c = b;
  c.Dms = 6;
  EXPECT_TRUE(PartSplitPairCheck(a, c, PartRegion(a), PartRegion(c)));
}

TEST_F(PartsConv, WhichOfTwoPartsLiesAbove) {
  const PartRow floor = Level(1, 0, 0, 10000, 10000, 0);
  const PartRow roof = Level(2, 2000, 2000, 8000, 8000, 6000);
  bool bAbove = false;
  EXPECT_TRUE(PartOverlapOrder(floor, roof, PartRegion(floor), PartRegion(roof), bAbove));
  EXPECT_TRUE(bAbove);
  EXPECT_TRUE(PartOverlapOrder(roof, floor, PartRegion(roof), PartRegion(floor), bAbove));
  EXPECT_FALSE(bAbove);

  // Parallel walls on one line: the higher one (3000 against 2500) lies above.
  const PartRow high = Wall(3, 0, 1000, 3000), low = Wall(4, 200, 800, 2500);
  EXPECT_TRUE(PartOverlapOrder(high, low, gdi::Region(), gdi::Region(), bAbove));
  EXPECT_FALSE(bAbove);
  EXPECT_TRUE(PartOverlapOrder(low, high, gdi::Region(), gdi::Region(), bAbove));
  EXPECT_TRUE(bAbove);

  // Regions apart: boxes 2 pixels apart still compare, 4 pixels apart do not.
  const float px = 15 * 127.0f / 7200 * 100;  // one pixel in real mm
  const PartRow left = Level(5, 0, 0, 10 * px, 10 * px, 0);
  const PartRow right2 = Level(6, 12 * px, 0, 22 * px, 10 * px, 5000);
  const PartRow right4 = Level(7, 14 * px, 0, 24 * px, 10 * px, 5000);
  EXPECT_FALSE(PartOverlapOrder(left, right4, PartRegion(left), PartRegion(right4), bAbove));
  (void)PartOverlapOrder(left, right2, PartRegion(left), PartRegion(right2), bAbove);  // decided by looser rules
}

TEST_F(PartsConv, OverlayPutsLowerFacesFirstAndDropsWhatCannotBeSeen) {
  // Far apart: the later input part is painted first.
  std::vector<PartRow> out = OverlayParts({Level(1, 0, 0, 1000, 1000, 0), Level(2, 5000, 0, 6000, 1000, 0)}, {1, 1});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Dms, 2);
  EXPECT_EQ(out[1].Dms, 1);

  // The roof over the floor comes after it.
  out = OverlayParts({Level(2, 2000, 2000, 8000, 8000, 6000), Level(1, 0, 0, 10000, 10000, 0)}, {1, 1});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Dms, 1);
  EXPECT_EQ(out[1].Dms, 2);

  // A plane wholly inside an opaque plane above it is not output; under a
  // transparent one it stays.
  const PartRow top = Level(1, 0, 0, 10000, 10000, 6000), under = Level(2, 2000, 2000, 8000, 8000, 0);
  out = OverlayParts({top, under}, {1, 1});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Dms, 1);
  EXPECT_EQ(OverlayParts({top, under}, {0, 0}).size(), 2u);

  // A site piece facing down is dropped; a plane facing down is not.
  PartRow down = Level(3, 0, 0, 1000, 1000, 0);
  down.a.Z = -0.5f;
  down.Knd = 5;
  PartRow other = Level(4, 5000, 0, 6000, 1000, 0);
  EXPECT_EQ(OverlayParts({down, other}, {1, 1}).size(), 1u);
  down.Knd = 7;
  EXPECT_EQ(OverlayParts({down, other}, {1, 1}).size(), 2u);
  PartRow upright = Wall(3, 0, 1000, 3000);  // a site piece standing up, its normal a hair down
  upright.Knd = 5;
  upright.a.Z = -0.000005f;
  EXPECT_EQ(OverlayParts({upright, other}, {1, 1}).size(), 2u);

  // Two planes crossing each other are split along each other's plane; the
  // piece above each crossing is painted after the one below.
  const PartRow rising = Plane(5, {{{0, 0, 0}, {1000, 0, 1000}, {1000, 1000, 1000}, {0, 1000, 0}}});
  const PartRow falling = Plane(6, {{{0, 0, 1000}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 1000}}});
  out = OverlayParts({rising, falling}, {0, 0});
  ASSERT_EQ(out.size(), 4u);
  for (size_t i = 0; i < out.size(); ++i) {
    for (size_t j = i + 1; j < out.size(); ++j) {
      if (out[i].Dms == out[j].Dms) continue;
      // Where two pieces meet in plan, the later one is the higher there.
      const double xi = out[i].Pt[4].X, xj = out[j].Pt[4].X;
      if ((xi < 500) != (xj < 500)) continue;
      EXPECT_LT(out[i].Zp[4], out[j].Zp[4]);
    }
  }
  // Opaque, only the upper half of each is seen from above.
  out = OverlayParts({rising, falling}, {1, 1});
  ASSERT_EQ(out.size(), 2u);
  for (const PartRow& p : out) EXPECT_EQ(p.Pt[4].X > 500, p.Dms == 5);
}

TEST_F(PartsConv, ACycleOfThreeLeaningPlanesLosesNoFace) {
  // Three sticks along the sides of a triangle, each lying on the next at
  // one end and under the previous at the other, leaning sideways so that no
  // pair crosses the other's plane: A over B, B over C, C over A.
  const double h = 10 * std::sin(3.14159265 / 3);
  const std::array<PointXY, 3> v{PointXY{0, 0}, PointXY{10, 0}, PointXY{5, static_cast<float>(h)}};
  std::vector<PartRow> sticks;
  for (int i = 0; i < 3; ++i) {
    const PointXY a = v[static_cast<size_t>(i)], b = v[static_cast<size_t>((i + 1) % 3)];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    std::array<PointXYZ, 4> c{};
    const double st[4][2] = {{-1.5, -0.6}, {len + 1.5, -0.6}, {len + 1.5, 0.6}, {-1.5, 0.6}};
    for (size_t k = 0; k < 4; ++k) {
      const double s = st[k][0], t = st[k][1];
      c[k] = PointXYZ{Sng(1000 * (a.X + ux * s + nx * t)), Sng(1000 * (a.Y + uy * s + ny * t)), Sng(1000 * (s - 3 * t))};
    }
    sticks.push_back(Plane(static_cast<int16_t>(i + 1), c));
  }
  // The relations do form a cycle.
  for (size_t i = 0; i < 3; ++i) {
    const PartRow& x = sticks[i];
    const PartRow& y = sticks[(i + 1) % 3];
    EXPECT_FALSE(PartSplitPairCheck(x, y, PartRegion(x), PartRegion(y)));
    bool yAbove = true;
    ASSERT_TRUE(PartOverlapOrder(x, y, PartRegion(x), PartRegion(y), yAbove)) << i;
    EXPECT_FALSE(yAbove) << i;
  }
  const std::vector<PartRow> out = OverlayParts(sticks, {0, 0, 0});
  ASSERT_EQ(out.size(), 3u);
  std::vector<int16_t> dms;
  for (const PartRow& p : out) dms.push_back(p.Dms);
  std::sort(dms.begin(), dms.end());
  EXPECT_EQ(dms, (std::vector<int16_t>{1, 2, 3}));
  // The lowest-numbered member is released first, so it is painted last.
  EXPECT_EQ(out.back().Dms, 1);
}

TEST_F(PartsConv, HiddenPartsUnderOpaquePlanesAndWalls) {
  // Two opaque planes that together cover a lower plane, neither alone.
  const PartRow left = Level(1, 0, 0, 600, 1000, 3000), right = Level(2, 500, 0, 1000, 1000, 3000);
  const PartRow low = Level(3, 100, 100, 900, 900, 0);
  std::vector<bool> valid;
  HiddenPartsMark({left, right, low}, valid, {1, 1, 1});
  EXPECT_EQ(valid, (std::vector<bool>{true, true, false}));
  HiddenPartsMark({left, low}, valid, {1, 1});
  EXPECT_EQ(valid, (std::vector<bool>{true, true}));

  // A wall under an opaque roof is hidden; two walls on one line, the
  // shorter and lower one within the longer: the shorter one goes.
  const PartRow roof = Level(4, -100, -100, 1100, 100, 5000);
  HiddenPartsMark({roof, Wall(5, 0, 1000, 3000)}, valid, {1, 1});
  EXPECT_EQ(valid, (std::vector<bool>{true, false}));
  HiddenPartsMark({Wall(6, 200, 800, 2500), Wall(5, 0, 1000, 3000)}, valid, {0, 0});
  EXPECT_EQ(valid, (std::vector<bool>{false, true}));

  // The top edge of a wall; a piece of it that does not reach the top.
  const std::vector<Segment> top = VerticalUpperEdges(Wall(5, 0, 1000, 3000));
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0][0].Y, 3000.0f);
  PartRow bottom = Wall(5, 0, 1000, 3000);
  bottom.Zp = {0, 0, 1000, 1000, 500};
  EXPECT_TRUE(VerticalPieceOffTop(bottom, Wall(5, 0, 1000, 3000)));
  EXPECT_FALSE(VerticalPieceOffTop(Wall(5, 0, 1000, 3000), Wall(5, 0, 1000, 3000)));

  // A sliver: corners 2 and 4 on the diagonal from 1 to 3.
  PartRow sliver = Level(7, 0, 0, 1000, 1000, 0);
  sliver.Pt[1] = PointXY{500, 500};
  sliver.Pt[3] = PointXY{400, 400};
  EXPECT_TRUE(PieceIsSliver(sliver));
  EXPECT_FALSE(PieceIsSliver(Level(7, 0, 0, 1000, 1000, 0)));
}

// A part's region keeps what the sheet can show and no more: a part within
// the box keeps its pixels exactly, one that covers the sheet is the box,
// one reaching far off is cut at the box with the sheet's pixels as the
// whole polygon fills them; so does a picture's view about the origin.
TEST_F(PartsConv, RegionsOfPartsKeepWhatTheSheetShows) {
  const gdi::RectI box = PartRegionBox();
  // The largest sheet (1189 mm, 4494 pixels at 100 %) with a margin.
  EXPECT_EQ(box.left, -256);
  EXPECT_EQ(box.top, -256);
  EXPECT_EQ(box.right - box.left, 4494 + 2 * 256);
  EXPECT_EQ(box.bottom - box.top, 4494 + 2 * 256);
  const gdi::Region boxRegion = gdi::Region::FromRect(box.left, box.top, box.right, box.bottom);
  auto whole = [](const PartRow& p) {
    std::array<gdi::PointL, 4> px{};
    PartQuadToPixels(p, px);
    return gdi::Region::FromPolygon(px.data(), 4, gdi::PolyFill::Alternate);
  };
  auto within = [](const gdi::Region& r, const gdi::RectI& b) {
    return gdi::Region::Combine(r, gdi::Region::FromRect(b.left, b.top, b.right, b.bottom), gdi::RegionOp::And);
  };

  const PartRow inside = Plane(1, {{{-5000, 4000, 0}, {90000, -20000, 0}, {70000, -100000, 3000}, {2000, -60000, 0}}});
  EXPECT_EQ(PartRegion(inside), whole(inside));

  for (const float far : {1e30f, 3.4e38f}) {
    PartRow over = Level(2, -far, -far, far, far, 0);
    EXPECT_EQ(PartRegion(over), boxRegion) << far;
    EXPECT_TRUE(PartRegion(over).IsRect()) << far;
    // A corner alone far off: the region stays in the box.
    over = inside;
    over.Pt[1] = PointXY{far, -far / 3};
    const gdi::RectI b = PartRegion(over).Bounds();
    EXPECT_TRUE(b.left >= box.left && b.top >= box.top && b.right <= box.right && b.bottom <= box.bottom) << far;
  }

  // Corners some 20,000 pixels off (their whole region can still be built):
  // on the sheet the cut region is the whole one.
  const gdi::RectI sheet{0, 0, 4494, 4494};
  PartRow reaching = Plane(3, {{{-5000, 4000, 0}, {520000, -90000, 0}, {70000, -520000, 3000}, {-400000, -60000, 0}}});
  const gdi::Region reachingWhole = whole(reaching);  // tens of thousands of rows: built once
  EXPECT_EQ(within(PartRegion(reaching), sheet), within(reachingWhole, sheet));
  EXPECT_NE(PartRegion(reaching), reachingWhole);

  // A picture's view lies about the real origin, wherever the origin is.
  Conv().OriginLeft = -3000.0f;
  const PartRow view = Level(4, -50000, -50000, 50000, 50000, 0);
  EXPECT_TRUE(PartRegion(view).IsEmpty());
  {
    const PartRegionAroundOrigin around;
    EXPECT_EQ(PartRegion(view), whole(view));
  }
  EXPECT_TRUE(PartRegion(view).IsEmpty());
}

TEST_F(PartsConv, MarkersAlongALine) {
  const float px = Conv().ScreenTpp.X;  // one screen pixel in window units
  auto X = [&](float pixels) { return PointXY{pixels * px, 0}; };
  struct Case {
    std::vector<PointXY> line;
    std::vector<PointXY> want;
  };
  const Case cases[] = {
      // 10 pixels: three pieces (10 / 4 is not above 3).
      {{X(0), X(10)}, {X(10.0f / 3), X(20.0f / 3), X(10)}},
      // Exactly 12 pixels: three pieces too.
      {{X(0), X(12)}, {X(4), X(8), X(12)}},
      // 3 pixels or less, straight or bent: nothing.
      {{X(0), X(3)}, {}},
      {{X(0), X(1), PointXY{1 * px, 2 * px}}, {}},
      // Bent, 30 + 30 pixels: 15 along AB, B, 15 along BC, C.
      {{X(0), X(30), PointXY{30 * px, 30 * px}},
       {X(15), X(30), PointXY{30 * px, 15 * px}, PointXY{30 * px, 30 * px}}},
      // Bent, 5 pixels in all: one piece, its end.
      {{X(0), X(3), PointXY{3 * px, 2 * px}}, {PointXY{3 * px, 2 * px}}},
      // A doubled first point is dropped before measuring.
      {{PointXY{0.05f, 0}, X(0), X(12)}, {X(4), X(8), X(12)}},
      // Two points that are one: nothing, and no step past the list.
      {{X(0), PointXY{0.05f, 0}}, {}},
      {{X(0)}, {}},
  };
  for (const Case& c : cases) {
    std::vector<PointXY> line = c.line, markers{X(-1)};
    const int n = MarkerPointsAlongLine(line, markers);
    ASSERT_EQ(n, static_cast<int>(c.want.size())) << c.line.size();
    ASSERT_EQ(markers.size(), c.want.size() + 1);
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_NEAR(markers[i + 1].X, c.want[i].X, 0.01) << i;
      EXPECT_NEAR(markers[i + 1].Y, c.want[i].Y, 0.01) << i;
    }
  }
  std::vector<PointXY> doubled{X(0), PointXY{0.05f, 0}, X(12)}, m;
  (void)MarkerPointsAlongLine(doubled, m);
  EXPECT_EQ(doubled.size(), 2u);  // the caller's line is shorter afterwards
}
