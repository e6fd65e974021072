#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include "geometry/coords.h"
#include "platform/gdi/painter_dc.h"
#include "render/primitives.h"
#include "support/fake_dc.h"

using namespace hgn;
using hgn::testing::FakeDc;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// A 64 x 48 mm sheet shown at one pixel per millimetre on the screen
// (15 twips per pixel).
void ScreenSheet() {
  Conv() = ConvState{};
  Conv().DevExtX = 64 * 15;
  Conv().DevExtY = 48 * 15;
  Conv().PaperW = 64;
  Conv().PaperH = 48;
  Conv().LayerScale = 1;
}

QImage WhiteImage(int w = 64, int h = 48) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(kWhite);
  return im;
}

bool Painted(const QImage& im, int x, int y) { return im.pixel(x, y) != kWhite; }

std::set<std::pair<int, int>> PaintedSet(const QImage& im) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x)
      if (Painted(im, x, y)) s.insert({x, y});
  return s;
}

PointXY Tw(double xPx, double yPx) { return PointXY{Sng(xPx * 15), Sng(yPx * 15)}; }

}  // namespace

TEST(Primitives, PixelConversionsRoundHalvesToEven) {
  struct Case {
    float v, tpp;
    int32_t px, pxr;
    float pxf;
  };
  const Case cases[] = {
      {0, 15, 0, 0, 0},          {150, 15, 10, 10, 10},     {22.5f, 15, 2, 2, 1.5f},  // 1.50033 -> 2
      {37.49f, 15, 2, 2, 2.4993334f}, {-7.5f, 15, 0, 0, -0.5f}, {45, 15, 3, 3, 3},
      {100, 0, 0, 0, 0},  // no device resolution: no division
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Px(c.v, c.tpp), c.px) << c.v;
    EXPECT_EQ(Pxr(c.v, c.tpp), c.pxr) << c.v;
    EXPECT_FLOAT_EQ(Pxf(c.v, c.tpp), c.pxf) << c.v;
  }
  // Beyond 32 bits a pixel value is clamped, never wrapped.
  EXPECT_EQ(Px(1e12f, 15), INT32_MAX);
}

TEST(Primitives, WidthCountAndPenWidthFollowThePenScale) {
  ConvStateGuard guard;
  ScreenSheet();
  struct Case {
    float scale;
    int16_t w;
    int16_t n;
    int32_t p;
  };
  const Case cases[] = {{1, 1, 1, 1}, {1, 3, 1, 1}, {1, 4, 2, 2}, {1, 9, 3, 3}, {0.5f, 7, 3, 3},
                        {2.5f, 1, 1, 2}, {2.5f, 3, 3, 8}, {4, 2, 2, 8}};
  for (const Case& c : cases) {
    Conv().PenScale = c.scale;
    EXPECT_EQ(WidthCount(c.w), c.n) << c.scale << " " << c.w;
    EXPECT_EQ(PenWidthPx(c.w), c.p) << c.scale << " " << c.w;
  }
}

TEST(Primitives, ClipToFourZeroMarginsIncludesTheLastColumnAndRow) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage(70, 55);
  {
    gdi::ImageDc dc(im);
    SetClipRect(dc, MarginRect{});
    dc.FillRgn(gdi::Region::FromRect(0, 0, 70, 55), gdi::SolidBrush(0));
  }
  EXPECT_TRUE(Painted(im, 0, 0));
  EXPECT_TRUE(Painted(im, 63, 47));
  EXPECT_TRUE(Painted(im, 64, 48));  // the sheet's edge pixel (64 mm) is inside
  EXPECT_FALSE(Painted(im, 65, 48));
  EXPECT_FALSE(Painted(im, 64, 49));

  RectL r;
  RectToPixels(MarginRect{5, 6, 7, 8}, r);
  EXPECT_EQ(r, (RectL{5, 6, 57, 40}));
}

TEST(Primitives, LongDashOfTwentyAndAHalfStepsHasItsGapAtStepsEightAndNine) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage();
  {
    gdi::ImageDc dc(im);
    DrawWideLine(dc, 1, 2, Segment{Tw(10, 20), Tw(30.5, 20)});
  }
  for (int x = 10; x <= 17; ++x) EXPECT_TRUE(Painted(im, x, 20)) << x;
  EXPECT_FALSE(Painted(im, 18, 20));
  EXPECT_FALSE(Painted(im, 19, 20));
  for (int x = 20; x <= 29; ++x) EXPECT_TRUE(Painted(im, x, 20)) << x;
  EXPECT_EQ(PaintedSet(im).size(), 18u);
}

TEST(Primitives, WideLineStylesDrawWholeOrStepByStep) {
  ConvStateGuard guard;
  ScreenSheet();
  const Segment seg{Tw(2, 5), Tw(42, 5)};  // 40 steps
  struct Case {
    int16_t style;
    size_t lines, moves;
  };
  const Case cases[] = {
      {1, 1, 1},           // one platform line
      {0, 41, 1},          // solid, step by step (the last piece repeats the end point)
      {6, 41, 1},          // any other style: solid step by step
      {3, 40 - 13 + 1, 1 + 13},  // short dash: steps 3, 4, 9, 10, ..., 33, 34, 39 skipped
  };
  for (const Case& c : cases) {
    FakeDc dc;
    DrawWideLine(dc, 1, c.style, seg);
    EXPECT_EQ(dc.Count("LineTo"), c.lines) << c.style;
    EXPECT_EQ(dc.Count("MoveTo"), c.moves) << c.style;
    EXPECT_EQ(dc.calls.back().a, (std::vector<int64_t>{42, 5})) << c.style;
  }
  // A segment shorter than one step is drawn whole, whatever its style.
  FakeDc dc;
  DrawWideLine(dc, 1, 2, Segment{Tw(2, 5), Tw(2.6, 5)});
  EXPECT_EQ(dc.Count("LineTo"), 1u);
  // On a printer the step is 3 x PenScale pixels.
  Conv().PenScale = 2;
  FakeDc printer;
  DrawWideLine(printer, 1, 3, Segment{Tw(0, 0), Tw(60, 0)});
  EXPECT_EQ(printer.Only("LineTo").front().a, (std::vector<int64_t>{6, 0}));
}

TEST(Primitives, StyledArcChoosesOnePlatformArcOrSteps) {
  ConvStateGuard guard;
  ScreenSheet();
  const ArcRecord circle = {Tw(30, 24), Tw(40, 24), PointXY{0, 90}, PointXY{1, 0}};
  {
    FakeDc dc;
    DrawStyledArc(dc, 1, circle, 0);
    EXPECT_EQ(dc.Count("Arc"), 1u);
    EXPECT_EQ(dc.Count("LineTo"), 0u);
  }
  struct Case {
    float ratio;
    int16_t style;
    float scale;
  };
  for (const Case& c : {Case{0.5f, 0, 1}, Case{1, 1, 1}, Case{1, 0, 2}}) {
    Conv().PenScale = c.scale;
    ArcRecord rec = circle;
    rec[3].X = c.ratio;
    FakeDc dc;
    DrawStyledArc(dc, 1, rec, c.style);
    EXPECT_EQ(dc.Count("Arc"), 0u) << c.ratio << " " << c.style << " " << c.scale;
    EXPECT_GT(dc.Count("LineTo"), 3u);
    Conv().PenScale = 1;
  }
  // Radius 0: nothing at all.
  FakeDc none;
  DrawStyledArc(none, 1, ArcRecord{Tw(5, 5), Tw(5, 5), PointXY{0, 90}, PointXY{0.5f, 0}}, 1);
  EXPECT_TRUE(none.calls.empty());
}

// Styled lines and arcs stepped only where they can show: drawn onto a
// window of the sheet they give the pixels of every step drawn onto a
// device that nothing bounds, and one that reaches a hundred thousand
// kilometres out (millions of steps) draws only the steps near the window.
TEST(Primitives, StyledLinesAndArcsAreSteppedWhereTheyShow) {
  ConvStateGuard guard;
  ScreenSheet();
  const auto scene = [](gdi::Dc& dc) {
    dc.SelectPen(gdi::SolidPen(1, 0));
    DrawWideLine(dc, 1, 3, Segment{Tw(-3000, 7), Tw(2900, 41)});
    DrawWideLine(dc, 1, 5, Segment{Tw(30, -2500), Tw(33, 2700)});
    DrawStyledSegment(dc, 1, Tw(-1500, 20), Sng(1540 * 15.0), 2, 0.0f, PointXY{-0.5f, 0.5f}, 0.7f);
  };
  QImage window = WhiteImage();
  {
    gdi::ImageDc dc(window);
    scene(dc);
  }
  QPicture whole;
  {
    QPainter painter(&whole);
    gdi::PainterDc dc(painter);
    ASSERT_FALSE(dc.ShownBox().has_value());
    scene(dc);
  }
  QImage played = WhiteImage();
  {
    QPainter painter(&played);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPicture(0, 0, whole);
  }
  EXPECT_GT(PaintedSet(window).size(), 60u);
  EXPECT_EQ(window, played);

  // A hundred thousand kilometres at one pixel per millimetre, across a
  // clip of the sheet: the steps near it alone.
  FakeDc far;
  const gdi::Region sheet = gdi::Region::FromRect(0, 0, 64, 48);
  far.SelectClipRgn(&sheet);
  DrawWideLine(far, 1, 3, Segment{Tw(-1e11, 20), Tw(1e11, 30)});
  DrawStyledSegment(far, 1, Tw(1e6, 20), Sng(1e6 * 15.0), 2, 0.0f, PointXY{2.0f, 4.0f}, 1.0f);
  EXPECT_GT(far.Count("LineTo"), 10u);
  EXPECT_LT(far.calls.size(), 20000u);
}

TEST(Primitives, StyledArcWithEqualAnglesIsAFullEllipse) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage();
  {
    gdi::ImageDc dc(im);
    DrawStyledArc(dc, 1, ArcRecord{Tw(32, 24), Tw(52, 24), PointXY{45, 45}, PointXY{0.5f, 0}}, 0);
  }
  // Semi-axes 20 along x and 10 along y: its four vertices are drawn.
  auto near = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Painted(im, x + dx, y + dy)) return true;
    return false;
  };
  EXPECT_TRUE(near(52, 24));
  EXPECT_TRUE(near(12, 24));
  EXPECT_TRUE(near(32, 14));
  EXPECT_TRUE(near(32, 34));
  EXPECT_FALSE(near(32, 24));
}

TEST(Primitives, ArcFromZeroToFullTurnIsAWholeCircle) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage();
  {
    gdi::ImageDc dc(im);
    DrawArcPen(dc, Tw(30, 24), 150, 0);
  }
  auto near = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Painted(im, x + dx, y + dy)) return true;
    return false;
  };
  for (auto [x, y] : {std::pair{40, 24}, {20, 24}, {30, 14}, {30, 34}}) EXPECT_TRUE(near(x, y)) << x << "," << y;
}

TEST(Primitives, CircleMarkerFillsWithItsBrushOrTheSelectedOne) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage();
  {
    gdi::ImageDc dc(im);
    dc.SelectBrush(gdi::SolidBrush(gdi::MakeRgb(0, 200, 0)));
    DrawCircleMarker(dc, Tw(15, 20), 120, 0, gdi::MakeRgb(200, 0, 0), true);
    DrawCircleMarker(dc, Tw(45, 20), 120, 0, gdi::MakeRgb(200, 0, 0), false);
    EXPECT_EQ(dc.CurrentBrush(), gdi::SolidBrush(gdi::MakeRgb(0, 200, 0)));
    EXPECT_EQ(dc.CurrentPen(), gdi::Pen{});
  }
  EXPECT_EQ(im.pixel(15, 20), qRgb(200, 0, 0));
  EXPECT_EQ(im.pixel(45, 20), qRgb(0, 200, 0));
  EXPECT_EQ(im.pixel(15, 12), qRgb(0, 0, 0));  // the outline
}

TEST(Primitives, OriginSymbolAtScaleOneSetsExactlyItsThirtySixPixels) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage();
  const QImage before = im;
  {
    gdi::ImageDc dc(im);
    DrawOriginSym(dc, Tw(20, 20), true);
    EXPECT_EQ(dc.GetRop2(), gdi::Rop2::CopyPen);  // restored
  }
  const auto set = PaintedSet(im);
  EXPECT_EQ(set.size(), 36u);
  const GlyphOffsets& g = OriginGlyph();
  for (size_t i = 0; i < 36; ++i) EXPECT_TRUE(set.count({20 + g.X[i], 20 + g.Y[i]})) << i;
  EXPECT_EQ(im.pixel(20, 20), qRgb(0, 0, 255));  // XOR with the complement of blue on white
  EXPECT_TRUE(set.count({29, 20}));  // letter X to the right
  EXPECT_TRUE(set.count({20, 11}));  // letter Y above
  {
    gdi::ImageDc dc(im);
    DrawOriginSym(dc, Tw(20, 20), true);
  }
  EXPECT_EQ(im, before);
}

TEST(Primitives, OriginSymbolAtScaleTwoIsTheGlyphEnlargedInDots) {
  ConvStateGuard guard;
  ScreenSheet();
  Conv().PenScale = 2;
  Conv().DeviceTpp = PointXY{5, 5};
  FakeDc dc;
  DrawOriginSym(dc, PointXY{500, 500}, false);
  const auto discs = dc.Only("Ellipse");
  ASSERT_EQ(discs.size(), 36u);
  const double rho = std::sqrt(2.0) * 3 * 2;
  auto centre = [](const hgn::testing::DcCall& c) {
    return std::pair{(c.a[0] + c.a[2]) / 2.0, (c.a[1] + c.a[3]) / 2.0};
  };
  // Glyph 0 is the centre (pixel 100, 100), glyph 20 is (6, 0) to the right
  // and glyph 31 is (0, -6) above.
  EXPECT_NEAR(centre(discs[0]).first, 100, 1);
  EXPECT_NEAR(centre(discs[21]).first - centre(discs[0]).first, 6 * rho, 1.5);
  EXPECT_NEAR(centre(discs[31]).second - centre(discs[0]).second, -6 * rho, 1.5);
  EXPECT_EQ(discs[0].brush, gdi::SolidBrush(Color16(15)));
}

TEST(Primitives, PixelRectDotsStartAtTheTopLeftCorner) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage();
  const QImage before = im;
  {
    gdi::ImageDc dc(im);
    DrawPixelRect(dc, 3, 4, 12, 13, true);  // both spans odd
  }
  EXPECT_TRUE(Painted(im, 3, 4));
  EXPECT_TRUE(Painted(im, 11, 4));
  EXPECT_FALSE(Painted(im, 10, 4));
  EXPECT_TRUE(Painted(im, 12, 4));  // by the right edge, which starts at the top
  EXPECT_TRUE(Painted(im, 3, 12));
  EXPECT_FALSE(Painted(im, 12, 13));  // the bottom-right corner stays unset
  EXPECT_EQ(im.pixel(3, 4), qRgb(0, 255, 255));
  {
    gdi::ImageDc dc(im);
    DrawPixelRect(dc, 3, 4, 12, 13, true);
  }
  EXPECT_EQ(im, before);
  {
    gdi::ImageDc dc(im);
    dc.FillRgn(gdi::Region::FromRect(0, 0, 64, 48), gdi::SolidBrush(0));
    DrawPixelRect(dc, 3, 4, 12, 13, false);  // painted over in white
  }
  EXPECT_FALSE(Painted(im, 12, 13));
  EXPECT_FALSE(Painted(im, 7, 13));
  EXPECT_TRUE(Painted(im, 7, 8));
}

TEST(Primitives, CrossMarkReachesThreeScreenPixelsEachWay) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage();
  {
    gdi::ImageDc dc(im);
    DrawCrossMark(dc, Tw(20, 20), 0);
  }
  const auto set = PaintedSet(im);
  EXPECT_EQ(set.size(), 13u);
  for (int d = -3; d <= 3; ++d) {
    EXPECT_TRUE(set.count({20 + d, 20}));
    EXPECT_TRUE(set.count({20, 20 + d}));
  }
}

TEST(Primitives, RectBoxFilledGrowsThreeMillimetresAndFrameDoesNot) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage filled = WhiteImage(), framed = WhiteImage();
  {
    gdi::ImageDc dc(filled);
    DrawRectBox(dc, PointXY{20, 15}, PointXY{40, 30}, 0, true);
  }
  {
    gdi::ImageDc dc(framed);
    DrawRectBox(dc, PointXY{20, 15}, PointXY{40, 30}, gdi::MakeRgb(255, 0, 0), false);
  }
  EXPECT_TRUE(Painted(filled, 17, 12));
  EXPECT_TRUE(Painted(filled, 42, 32));
  EXPECT_FALSE(Painted(filled, 16, 12));
  EXPECT_FALSE(Painted(filled, 43, 32));
  EXPECT_EQ(framed.pixel(20, 15), qRgb(0, 0, 0));  // the selected pen, not the colour
  EXPECT_TRUE(Painted(framed, 40, 30));
  EXPECT_FALSE(Painted(framed, 30, 20));
  EXPECT_FALSE(Painted(framed, 19, 15));
}

TEST(Primitives, SegmentTurnsItsPointsIntoWindowUnits) {
  ConvStateGuard guard;
  ScreenSheet();
  FakeDc dc;
  Segment seg{PointXY{2, 3}, PointXY{10, 4}};
  DrawSegment(dc, seg);
  EXPECT_EQ(seg[0], PtSet(30, 45));
  EXPECT_EQ(seg[1], PtSet(150, 60));
  EXPECT_EQ(dc.Only("LineTo").front().a, (std::vector<int64_t>{10, 4}));
}

TEST(Primitives, InvColorRectFillsOrFramesInTheComplement) {
  ConvStateGuard guard;
  ScreenSheet();
  QImage im = WhiteImage();
  const QImage before = im;
  {
    gdi::ImageDc dc(im);
    dc.SetRop2(gdi::Rop2::XorPen);
    DrawInvColorRect(dc, RectL{150, 150, 300, 300}, true, 1);
    EXPECT_EQ(im.pixel(15, 15), qRgb(0, 0, 128));
    EXPECT_FALSE(Painted(im, 20, 20));  // right and bottom edges left out
    DrawInvColorRect(dc, RectL{150, 150, 300, 300}, true, 1);
  }
  EXPECT_EQ(im, before);
  FakeDc dc;
  DrawInvColorRect(dc, RectL{0, 0, 30, 30}, false, 7);
  EXPECT_EQ(dc.Count("LineTo"), 4u);
  EXPECT_EQ(dc.Only("LineTo").front().pen.color, gdi::Complement(Color16(7)));
}

// A filled grip is the rectangle's pixels exactly as the polygon of its four
// corners fills them, wherever the square falls between pixels, at several
// device resolutions, with degenerate squares and squares past the image's
// edge; drawn in XOR, each pixel once.
TEST(Primitives, InvColorRectFillIsPixelForPixelTheFilledPolygon) {
  ConvStateGuard guard;
  ScreenSheet();
  const float tpps[] = {15.0f, 7.5f, 13.7f, 26.458334f, 1.0f};
  const RectL extra[] = {
      {300, 300, 300, 450},    // no width
      {300, 300, 450, 300},    // no height
      {450, 450, 300, 300},    // corners swapped
      {-40, -40, 60, 60},      // past the top left
      {900, 690, 1100, 900},   // past the bottom right
  };
  int checked = 0;
  for (const float tpp : tpps) {
    Conv().DeviceTpp = PointXY{tpp, tpp};
    Conv().ScreenTpp = PointXY{tpp, tpp};
    std::vector<RectL> rects(std::begin(extra), std::end(extra));
    for (int i = 0; i < 40; ++i)
      for (int16_t n = 2; n <= 3; ++n) {
        RectL r;
        // Centres stepping by 0.37 pixel so that every rounding case occurs.
        HandleRect(r, PointXY{Sng((8.0 + 0.37 * i) * tpp), Sng((6.0 + 0.29 * i) * tpp)}, n);
        rects.push_back(r);
      }
    for (const RectL& r : rects) {
      QImage now = WhiteImage(), polygon = WhiteImage();
      {
        gdi::ImageDc dc(now);
        dc.SetRop2(gdi::Rop2::XorPen);
        DrawInvColorRect(dc, r, true, 1);
      }
      {
        gdi::ImageDc dc(polygon);
        dc.SetRop2(gdi::Rop2::XorPen);
        const float l = static_cast<float>(r.Left), t = static_cast<float>(r.Top);
        const float rr = static_cast<float>(r.Right), b = static_cast<float>(r.Bottom);
        const std::array<PointXY, 5> ring = {PointXY{l, t}, PointXY{rr, t}, PointXY{rr, b}, PointXY{l, b},
                                             PointXY{l, t}};
        FillPolygon(dc, ring, gdi::Complement(Color16(1)));
      }
      ASSERT_EQ(now, polygon) << "tpp " << tpp << " rect " << r.Left << "," << r.Top << "," << r.Right << ","
                              << r.Bottom;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 5 * (5 + 80));
  // A square grip at one pixel per millimetre: 5 x 5 pixels from (8, 6).
  Conv().DeviceTpp = PointXY{15, 15};
  Conv().ScreenTpp = PointXY{15, 15};
  QImage im = WhiteImage();
  {
    gdi::ImageDc dc(im);
    RectL r;
    HandleRect(r, Tw(10, 8), 2);
    DrawInvColorRect(dc, r, true, 1);
  }
  std::set<std::pair<int, int>> square;
  for (int y = 6; y < 11; ++y)
    for (int x = 8; x < 13; ++x) square.insert({x, y});
  EXPECT_EQ(PaintedSet(im), square);
}
