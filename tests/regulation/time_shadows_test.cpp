#include <gtest/gtest.h>

#include <cmath>

#include "regulation/time_shadows.h"
#include "shadow_fixture.h"
#include "support/fake_dc.h"

using namespace hgn;
using hgn::testing::Box;
using hgn::testing::FakeShadowDrawing;
using hgn::testing::FakeShadowUi;
using hgn::testing::ShadowDb;

namespace {

class NoRegion : public PixelRegion {
 public:
  bool Contains(int32_t, int32_t) const override { return false; }
};
class AllRegion : public PixelRegion {
 public:
  bool Contains(int32_t, int32_t) const override { return true; }
};

TEST(SegOverlapClip, OverlapOfAnIntervalWithAnEdge) {
  const Segment edge{PointXY{0, 0}, {10, 0}};
  struct Case {
    Segment in;
    bool overlap;
    Segment out;
  };
  const Case cases[] = {
      {{PointXY{2, 0}, {5, 0}}, true, {PointXY{2, 0}, {5, 0}}},     // inside the edge
      {{PointXY{5, 0}, {2, 0}}, true, {PointXY{2, 0}, {5, 0}}},     // the same, reversed
      {{PointXY{-5, 0}, {15, 0}}, true, {PointXY{0, 0}, {10, 0}}},  // the edge inside the interval
      {{PointXY{5, 0}, {15, 0}}, true, {PointXY{5, 0}, {10, 0}}},   // over the edge's end
      {{PointXY{15, 0}, {5, 0}}, true, {PointXY{5, 0}, {10, 0}}},   // the same, reversed
      {{PointXY{-5, 0}, {5, 0}}, true, {PointXY{0, 0}, {5, 0}}},    // over the edge's start
      {{PointXY{5, 0}, {-5, 0}}, true, {PointXY{0, 0}, {5, 0}}},    // the same, reversed
      {{PointXY{12, 0}, {20, 0}}, false, {}},
      {{PointXY{-8, 0}, {-2, 0}}, false, {}},
      {{PointXY{4, 0}, {4, 0}}, false, {}},
  };
  for (const Case& c : cases) {
    Segment iv = c.in;
    ASSERT_EQ(SegOverlapClip(edge, iv), c.overlap) << c.in[0].X << " " << c.in[1].X;
    if (c.overlap) {
      EXPECT_EQ(iv[0], c.out[0]) << c.in[0].X << " " << c.in[1].X;
      EXPECT_EQ(iv[1], c.out[1]) << c.in[0].X << " " << c.in[1].X;
    }
  }
}

ShadowQuad Square(float x0, float y0, float x1, float y1) {
  return ShadowQuad{PointXY{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// The union outline with the grid's geometry the identity (real = grid / 100).
std::vector<Segment> Outline(const std::vector<ShadowQuad>& quads, const PixelRegion& rgn) {
  ShadowConditions cond;
  cond.Scale = 1.0f;
  cond.MinX = cond.MinY = 0.0f;
  cond.CellSize = 1.0f;
  std::vector<Segment> pieces;
  ShadeOutlineWrite(cond, quads, rgn, 0.0f, pieces);
  return pieces;
}

double Length(const std::vector<Segment>& pieces) {
  double l = 0;
  for (const Segment& s : pieces) l += std::hypot(s[1].X - s[0].X, s[1].Y - s[0].Y);
  return l;
}

TEST(ShadeOutlineWrite, UnionOutlines) {
  struct Case {
    const char* what;
    std::vector<ShadowQuad> quads;
    size_t pieces;
    double length;  // real units
  };
  const std::vector<Case> cases = {
      {"one face", {Square(0, 0, 1000, 1000)}, 4, 40},
      {"two overlapping", {Square(0, 0, 1000, 1000), Square(500, 500, 1500, 1500)}, 8, 60},
      {"sharing an edge", {Square(0, 0, 1000, 1000), Square(1000, 0, 2000, 1000)}, 6, 60},
      {"one inside the other", {Square(0, 0, 1000, 1000), Square(200, 200, 800, 800)}, 4, 40},
      {"apart", {Square(0, 0, 1000, 1000), Square(2000, 0, 3000, 1000)}, 8, 80},
      {"a short edge stays", {Square(0, 0, 0.15f, 1000)}, 4, 20.003},
  };
  NoRegion none;
  for (const Case& c : cases) {
    const std::vector<Segment> pieces = Outline(c.quads, none);
    EXPECT_EQ(pieces.size(), c.pieces) << c.what;
    EXPECT_NEAR(Length(pieces), c.length, 0.01) << c.what;
  }
  // A union's pieces never run inside the other square.
  for (const Segment& s : Outline({Square(0, 0, 1000, 1000), Square(500, 500, 1500, 1500)}, none)) {
    const float mx = (s[0].X + s[1].X) / 2, my = (s[0].Y + s[1].Y) / 2;
    const bool insideA = mx > 0.01f && mx < 9.99f && my > 0.01f && my < 9.99f;
    const bool insideB = mx > 5.01f && mx < 14.99f && my > 5.01f && my < 14.99f;
    EXPECT_FALSE(insideA || insideB) << mx << " " << my;
  }
  AllRegion all;
  EXPECT_TRUE(Outline({Square(0, 0, 1000, 1000)}, all).empty());
}

// The shadow of a flat face with a notch (a dart, its reflex corner at C)
// covers only its own shape: an edge of another shadow lying in the notch
// stays in the outline, one lying in an arm of the dart does not.
TEST(ShadeOutlineWrite, ANotchedShadowCoversOnlyItsOwnShape) {
  const PointXY a{0, 0}, b{1000, 1000}, c{0, 400}, d{-1000, 1000};
  const ShadowQuad ccw{a, b, c, d, a};
  const ShadowQuad cw{a, d, c, b, a};
  const double dart = (2 * std::hypot(1000.0, 1000.0) + 2 * std::hypot(1000.0, 600.0)) / 100;
  auto insideDart = [&](double x, double y) {
    // Inside one of the two triangles A-B-C and A-C-D, away from their sides.
    auto side = [](const PointXY& p, const PointXY& q, double x, double y) {
      return (q.X - p.X) * (y - p.Y) - (q.Y - p.Y) * (x - p.X);
    };
    auto inTri = [&](const PointXY& p, const PointXY& q, const PointXY& r) {
      const double s1 = side(p, q, x, y), s2 = side(q, r, x, y), s3 = side(r, p, x, y);
      return (s1 > 1 && s2 > 1 && s3 > 1) || (s1 < -1 && s2 < -1 && s3 < -1);
    };
    return inTri(a, b, c) || inTri(a, c, d);
  };
  NoRegion none;
  for (const ShadowQuad& q : {ccw, cw}) {
    // A small square in the notch, clear of the dart: both whole outlines.
    const std::vector<Segment> apart = Outline({q, Square(-50, 750, 50, 850)}, none);
    EXPECT_EQ(apart.size(), 8u);
    EXPECT_NEAR(Length(apart), dart + 4, 0.01);
    // A square across the dart's right arm: no piece runs inside the dart.
    for (const Segment& s : Outline({q, Square(650, 750, 750, 850)}, none)) {
      const double mx = (s[0].X + s[1].X) * 50.0, my = (s[0].Y + s[1].Y) * 50.0;
      EXPECT_FALSE(insideDart(mx, my)) << mx << " " << my;
    }
  }
}

TEST(TmShadeQuads, TheAfternoonMirrorsTheMorning) {
  ShadowContext ctx;
  ctx.N = 8;
  ASSERT_TRUE(SunTableSet(ctx.Sun, 8, DeclinationRad(0), LatitudeRad(35.5f)));
  ShadowGrid grid;
  grid.Faces.push_back(GridFace{{GridCorner{0, 0, 0}, {100, 0, 0}, {100, 0, 320}, {0, 0, 320}, {0, 0, 0}}});
  for (int16_t b = 0; b <= 8; ++b) {
    std::vector<ShadowQuad> am, pm;
    TmShadeQuads(ctx, grid, b, am, pm);
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_FLOAT_EQ(am[0][k].Y, pm[0][k].Y);
      const float x = static_cast<float>(grid.Faces[0].C[k % 4].X);
      EXPECT_FLOAT_EQ(am[0][k].X + pm[0][k].X, 2 * x);
    }
  }
  std::vector<ShadowQuad> am, pm;
  TmShadeQuads(ctx, grid, 0, am, pm);
  EXPECT_FLOAT_EQ(am[0][2].X, Sng(100 + 320 * -178603 / 32000.0));
  EXPECT_FLOAT_EQ(am[0][2].Y, Sng(320 * 132710 / 32000.0));
}

class TmDriver : public ShadowDb {
 protected:
  db::Status Run() { return TmShadeSet(dc, work, 1, ui, drawing); }
  hgn::testing::FakeDc dc;
  FakeShadowUi ui;
  FakeShadowDrawing drawing;
};

TEST_F(TmDriver, SeventeenOutlinesMirroredAboutNoon) {
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  AddBox(1, Box{-6000, -4000, 6000, 4000, 15000});
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(LayerFlag(1, "MTLDsp"));
  EXPECT_FALSE(LayerFlag(1, "TLCng"));
  EXPECT_EQ(drawing.pairs, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(ui.PointerRestored());
  for (int b = 0; b <= 8; ++b) {
    const auto am = Segments(db::Name("Ly1MTL", b));
    const auto pm = Segments(db::Name("Ly1MTL", 16 - b));
    ASSERT_FALSE(am.empty()) << b;
    ASSERT_EQ(am.size(), pm.size()) << b;
    // The building is symmetric about the north-south axis: the afternoon
    // outline is the morning's turned over east to west.
    for (const Segment& s : am) {
      const Segment m{PointXY{-s[0].X, s[0].Y}, PointXY{-s[1].X, s[1].Y}};
      auto near = [](const PointXY& p, const PointXY& q) {
        return std::fabs(p.X - q.X) < 2.0f && std::fabs(p.Y - q.Y) < 2.0f;
      };
      const bool found = std::any_of(pm.begin(), pm.end(), [&](const Segment& t) {
        return (near(t[0], m[0]) && near(t[1], m[1])) || (near(t[0], m[1]) && near(t[1], m[0]));
      });
      EXPECT_TRUE(found) << "time " << b << ": " << s[0].X << "," << s[0].Y << " " << s[1].X << "," << s[1].Y;
    }
    // Every outline reaches north of the building; morning ones reach west.
    float north = -1e9f, west = 1e9f;
    for (const Segment& s : am) {
      north = std::max({north, s[0].Y, s[1].Y});
      west = std::min({west, s[0].X, s[1].X});
    }
    EXPECT_GT(north, 4000.0f + 1000.0f) << b;
    if (b < 8) {
      EXPECT_LT(west, -6000.0f) << b;
    }
  }
}

TEST_F(TmDriver, ToggleStatesAndALayerWithoutFaces) {
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  // No face: the tables are empty and both flags are kept.
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(LayerFlag(1, "TLCng"));
  EXPECT_FALSE(LayerFlag(1, "MTLDsp"));
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(Rows(db::Name("Ly1MTL", i)), 0);
  // Current results: shown without computing.
  Layer(1, {{"TLCng", false}});
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(LayerFlag(1, "MTLDsp"));
  EXPECT_TRUE(drawing.pairs.empty());
  // Shown: erased and hidden.
  ASSERT_TRUE(Run().ok());
  EXPECT_FALSE(LayerFlag(1, "MTLDsp"));
  EXPECT_EQ(drawing.erased, (std::vector<QString>{QStringLiteral("MTL")}));
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
