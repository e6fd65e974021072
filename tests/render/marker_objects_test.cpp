/*
 * Draws marker and road rows onto a recording device and checks the calls that come out: their
 * kind, number, pens, colours and pixel positions. A test stores a row in the work database
 * through the fixture, then passes the row number to the drawing code. Scales come from the shared
 * Conv() state, which takes effect when a row is drawn, so it must be set before the draw.
 * Expected positions are worked out in window units, 15 to a pixel.
 */
#include <gtest/gtest.h>

#include "render/marker_objects.h"
#include "render/object_support.h"
#include "render/page_text.h"
#include "drawing_fixture.h"
#include "object_test_support.h"

using namespace hgn;
using namespace hgn::testing;

namespace {

// Three different colours, so that the colour of a recorded call tells whether symbol, caption or
// box made it.
constexpr gdi::Rgb kSymbol = gdi::MakeRgb(0, 0, 200);
constexpr gdi::Rgb kText = gdi::MakeRgb(200, 0, 0);
constexpr gdi::Rgb kBox = gdi::MakeRgb(255, 255, 0);

class Markers : public DrawingDb {
 protected:
  int32_t Add(int16_t form, Fields more = {}) {
    // The empty caption keeps text and box calls out of the tests that count symbol calls.
    Fields f = {{"Pt(1)_X", 1000.0f}, {"Pt(1)_Y", 2000.0f}, {"mSz", 3.0f}, {"DForm", form}, {"DColor", kSymbol},
                {"Cap", ""}, {"DPos", 0}, {"Fn", "ＭＳ Ｐゴシック"}, {"Sz", 10.5f}, {"FColor", kText},
                {"FBStyle", 0}, {"FBColor", kBox}, {"LayerNo", 1}};
    // Appended after the defaults: a test that passes Cap or mSz again relies on the later entry
    // winning.
    f.insert(f.end(), more.begin(), more.end());
    return AddObject("Marker", f);
  }
  FakeDc Draw(int32_t row, bool colorFlag = true) {
    FakeDc dc;
    // EXPECT, because the ASSERT macros return without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(DrawMarkerObj(dc, work, row, colorFlag).ok());
    return dc;
  }
  int32_t AddRoad(int16_t style, int16_t width) {
    return AddObject("Road", {{"RStyle", style}, {"BWidth", width}, {"RColor", kSymbol}, {"Pt(1)_X", -5000.0f},
                              {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 5000.0f}, {"Pt(2)_Y", 0.0f}, {"LayerNo", 1}});
  }
};

}  // namespace

TEST_F(Markers, SymbolsByForm) {
  struct Case {
    int16_t form;
    size_t ellipses, moves, lineTos, fills;
    bool dot;
  } cases[] = {
      {0, 1, 0, 0, 0, true},   // open circle
      {1, 1, 0, 0, 0, false},  // filled circle
      {2, 0, 1, 4, 0, true},   // open square
      {3, 0, 0, 0, 1, false},  // filled square
      {4, 0, 1, 3, 0, true},   // open triangle
      {5, 0, 0, 0, 1, false},  // filled triangle
      {6, 0, 0, 0, 0, false},  // none
  };
  const gdi::PointL centre = RealPx(1000, 2000);
  for (const Case& c : cases) {
    FakeDc dc = Draw(Add(c.form));
    EXPECT_EQ(dc.Count("Ellipse"), c.ellipses) << c.form;
    EXPECT_EQ(dc.Count("MoveTo"), c.moves) << c.form;
    EXPECT_EQ(dc.Count("LineTo"), c.lineTos) << c.form;
    EXPECT_EQ(dc.Count("FillRgn"), c.fills) << c.form;
    // Both circles record a single Ellipse, so only the centre dot tells form 0 from form 1 here.
    const auto dots = dc.Only("SetPixel");
    ASSERT_EQ(dots.size(), c.dot ? 1u : 0u) << c.form;
    if (c.dot) {
      EXPECT_EQ(dots[0].a, (std::vector<int64_t>{centre.x, centre.y, kSymbol}));
    }
    for (const DcCall& e : dc.Only("Ellipse")) {
      EXPECT_EQ(e.pen.width, 1);
      EXPECT_EQ(e.pen.color, kSymbol);
    }
  }
  // The symbol stays one pixel wide when printed.
  Conv().PenScale = 3;
  for (const DcCall& l : Draw(Add(2)).Only("LineTo")) EXPECT_EQ(l.pen.width, 1);
}

// The limit is a radius of 30 units, two pixels: 1.8 gives 28.6 and no dot, 1.9 gives 30.2 and a
// dot.
TEST_F(Markers, CentreDotOnlyAboveTwoScreenPixels) {
  // 45 window units a paper mm; 15 a screen pixel: r = mSz x 25.4 / 72 x 45.
  struct Case {
    float mSz;
    bool dot;
  } cases[] = {{1.8f, false}, {1.9f, true}, {0.5f, false}, {3.0f, true}};
  for (const Case& c : cases) EXPECT_EQ(Draw(Add(0, {{"mSz", c.mSz}})).Count("SetPixel"), c.dot ? 1u : 0u) << c.mSz;
}

TEST_F(Markers, SizeKeepsToTheSheetWhileTheCentreFollowsTheScale) {
  const int32_t row = Add(0);
  Conv().LayerScale = 100;
  const auto a = Draw(row).Only("Ellipse");
  Conv().LayerScale = 500;
  const auto b = Draw(row).Only("Ellipse");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // The width may differ by one pixel, as the two edges are rounded at different positions. The
  // centre, 1000 mm from the origin, lies 10 mm away on paper at 1/100 but 2 mm at 1/500, so the
  // left edge must move.
  EXPECT_NEAR(a[0].a[2] - a[0].a[0], b[0].a[2] - b[0].a[0], 1);
  EXPECT_NE(a[0].a[0], b[0].a[0]);
}

TEST_F(Markers, CaptionTouchesItsAnchorByPosition) {
  const QString cap = QStringLiteral("測点A");
  FontRec font;
  font.Fn = QStringLiteral("ＭＳ Ｐゴシック");
  font.Sz = 10.5f;
  const auto lf = MakePageFont(font, 0, Conv().PaperH);
  ASSERT_TRUE(lf);
  float w = 0, h = 0;
  MeasureZmn(cap, *lf, w, h);
  PointXY P{1000, 2000};
  RealToZmn(P);
  // 3.0 is the mSz that Add stores; the caption keeps this distance even with form 6, which draws
  // no symbol.
  const double d = 1.2 * FontHeightZmn(3.0f);
  // Window Y grows downwards, so position 0, at P.Y - d - h, is above the point. 8 and -1 put the
  // text's corner on the point itself.
  struct Case {
    int16_t pos;
    double x, y;  // the text's top-left corner, window units
  } cases[] = {
      {0, P.X - w / 2.0, P.Y - d - h},  {1, P.X - w / 2.0, P.Y + d},        {2, P.X + d, P.Y - h / 2.0},
      {3, P.X - d - w, P.Y - h / 2.0},  {4, P.X + d, P.Y - d - h},         {5, P.X - d - w, P.Y - d - h},
      {6, P.X + d, P.Y + d},            {7, P.X - d - w, P.Y + d},         {8, P.X, P.Y},
      {-1, P.X, P.Y},
  };
  for (const Case& c : cases) {
    FakeDc dc = Draw(Add(6, {{"Cap", cap}, {"DPos", c.pos}}));
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 1u) << c.pos;
    // One pixel of rounding is allowed, with a little slack for the float arithmetic.
    EXPECT_NEAR(texts[0].a[0], c.x / 15, 1.01) << c.pos;
    EXPECT_NEAR(texts[0].a[1], c.y / 15, 1.01) << c.pos;
  }
}

TEST_F(Markers, CaptionBoxAndErasing) {
  // An empty caption draws no box either.
  EXPECT_EQ(Draw(Add(6, {{"FBStyle", 1}})).Count("FillRgn"), 0u);
  // Form 6 has no fill of its own, so the one FillRgn must be the box.
  FakeDc boxed = Draw(Add(6, {{"Cap", "P1"}, {"FBStyle", 1}}));
  ASSERT_EQ(boxed.Count("FillRgn"), 1u);
  EXPECT_EQ(boxed.Only("FillRgn")[0].brush.color, kBox);
  bool textColour = false;
  for (const DcCall& c : boxed.calls) textColour |= c.op == "SetTextColor";
  EXPECT_TRUE(textColour);

  // Erasing draws symbol, box and caption again, all in white.
  for (int16_t form : {0, 1, 2, 3, 4, 5}) {
    FakeDc dc = Draw(Add(form, {{"Cap", "P1"}, {"FBStyle", 1}}), false);
    EXPECT_EQ(ColoursUsed(dc), (std::set<gdi::Rgb>{Color16(15)})) << form;
    for (const DcCall& p : dc.Only("SetPixel")) EXPECT_EQ(p.a[2], Color16(15));
    EXPECT_EQ(dc.Count("TextOut"), 1u);
  }
}

TEST_F(Markers, RoadWidthAndStyle) {
  // At pen scale 1 the width is halved, the fraction dropped, and kept to at least 1: 7 gives 3, 0
  // gives 1. At scale 3 it is multiplied without halving: 5 gives 15.
  struct Case {
    int16_t style, width;
    float penScale;
    int32_t px;  // 0: not drawn
  } cases[] = {
      {0, 5, 1, 0},  {-1, 5, 1, 0}, {1, 5, 1, 2},  {1, 5, 3, 15}, {1, 0, 1, 1},
      {1, 1, 1, 1},  {1, 3, 1, 1},  {1, 4, 1, 2},  {1, 7, 1, 3},  {2, 5, 1, 2},
  };
  for (const Case& c : cases) {
    Conv().PenScale = c.penScale;
    FakeDc dc;
    ASSERT_TRUE(DrawRoadObj(dc, work, AddRoad(c.style, c.width), true).ok());
    if (c.px == 0) {
      EXPECT_TRUE(dc.calls.empty()) << c.style;
      continue;
    }
    const auto lines = dc.Only("LineTo");
    ASSERT_FALSE(lines.empty()) << c.style << " " << c.width;
    EXPECT_EQ(lines[0].pen.width, c.px) << c.style << " " << c.width << " " << c.penScale;
    EXPECT_EQ(lines[0].pen.color, kSymbol);
    if (c.style == 2) {
      EXPECT_GT(dc.Count("MoveTo"), 1u);  // dashes
    }
    // The road's pen must not stay selected in the device after drawing.
    EXPECT_EQ(dc.CurrentPen(), gdi::Pen{});
  }
  Conv().PenScale = 1;
  FakeDc white;
  ASSERT_TRUE(DrawRoadObj(white, work, AddRoad(1, 5), false).ok());
  EXPECT_EQ(ColoursUsed(white), (std::set<gdi::Rgb>{Color16(15)}));
}
