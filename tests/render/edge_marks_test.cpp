#include <gtest/gtest.h>

#include <cmath>

#include "render/edge_marks.h"
#include "render/primitives.h"
#include "support/fake_dc.h"
#include "drawing_fixture.h"

using namespace hgn;
using hgn::testing::FakeDc;

namespace {

class EdgeMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Conv();
    hgn::testing::SheetA3();
  }
  void TearDown() override { Conv() = saved_; }
  ConvState saved_;
};

gdi::PointL Px(PointXY real) {
  RealToZmn(real);
  return gdi::PointL{PxX(real.X), PxY(real.Y)};
}

LineObjRow HorizontalLine(int16_t edge1, int16_t edge2) {
  LineObjRow r;
  r.Pt = {PointXY{0, 0}, PointXY{1000, 0}};
  r.ESz = 3.0f;
  r.Edge = {edge1, edge2};
  r.LColor = gdi::MakeRgb(255, 0, 0);
  r.BWidth = 1;
  r.Font = FontRec{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 0, false, false};
  return r;
}

std::vector<gdi::PointL> Strokes(const FakeDc& dc) {
  std::vector<gdi::PointL> pts;
  for (const auto& c : dc.calls)
    if (c.op == "MoveTo" || c.op == "LineTo") pts.push_back(gdi::PointL{static_cast<int32_t>(c.a[0]), static_cast<int32_t>(c.a[1])});
  return pts;
}

}  // namespace

// A line from (0, 0) to (1000, 0) with ESz 3 at scale 1/100: the head is
// 300 mm long and 300 mm wide, pointing outward at either end.
TEST_F(EdgeMarks, ArrowheadPointsOfALine) {
  struct Case {
    int16_t code, end;
    std::vector<PointXY> stroke;  // real millimetres
  } cases[] = {
      {3, 1, {{300, 150}, {0, 0}, {300, -150}}},
      {3, 2, {{700, -150}, {1000, 0}, {700, 150}}},
      {6, 1, {{300, 150}, {0, 0}}},   // the barb above the line
      {6, 2, {{700, -150}, {1000, 0}}},  // and below it
      {4, 1, {{300, 150}, {0, 0}, {300, -150}, {300, 150}}},
      {7, 2, {{700, -150}, {1000, 0}, {700, 0}, {700, -150}}},
  };
  for (const Case& c : cases) {
    FakeDc dc;
    DrawLineEdgeRow(dc, HorizontalLine(c.end == 1 ? c.code : 0, c.end == 2 ? c.code : 0), true, c.end);
    std::vector<gdi::PointL> expected;
    for (const PointXY& p : c.stroke) expected.push_back(Px(p));
    EXPECT_EQ(Strokes(dc), expected) << "code " << c.code << " end " << c.end;
    const bool hollow = c.code == 4 || c.code == 7;
    ASSERT_EQ(dc.Count("FillRgn"), hollow ? 1u : 0u) << c.code;
    if (hollow) {
      EXPECT_EQ(dc.Only("FillRgn")[0].brush.color, 0xFFFFFF);
    }
    for (const auto& call : dc.Only("LineTo")) EXPECT_EQ(call.pen.color, gdi::MakeRgb(255, 0, 0));
  }
}

TEST_F(EdgeMarks, FilledHeadsDotsAndCirclesAndWhiteErasing) {
  for (bool colour : {true, false}) {
    const gdi::Rgb c = colour ? gdi::MakeRgb(255, 0, 0) : 0xFFFFFF;
    FakeDc filled;
    DrawLineEdgeRow(filled, HorizontalLine(5, 0), colour, 1);
    ASSERT_EQ(filled.Count("FillRgn"), 1u);
    EXPECT_EQ(filled.Only("FillRgn")[0].brush.color, c);
    EXPECT_EQ(filled.Count("LineTo"), 0u);

    // Code 2: a white disc of radius 1 paper mm outlined in the mark colour,
    // and its centre pixel; code 1 a disc of 0.25 mm in the mark colour.
    for (int16_t code : {1, 2}) {
      FakeDc dc;
      DrawLineEdgeRow(dc, HorizontalLine(code, 0), colour, 1);
      const auto ellipses = dc.Only("Ellipse");
      ASSERT_EQ(ellipses.size(), 1u);
      const float r = code == 1 ? 0.25f * 45 : 1.0f * 45;
      const PointXY P{Sng(210 * 45.0), Sng(148.5 * 45.0)};
      EXPECT_EQ(ellipses[0].a, (std::vector<int64_t>{PxX(P.X - r), PxY(P.Y - r), PxX(P.X + r), PxY(P.Y + r)}));
      EXPECT_EQ(ellipses[0].pen.color, c);
      EXPECT_EQ(ellipses[0].brush.color, code == 1 ? c : 0xFFFFFF);
      EXPECT_EQ(dc.Count("SetPixel"), code == 2 ? 1u : 0u);
    }
  }
}

// Radius 10.5 x 25.4 / 72 x 0.707 = 2.619 paper mm whatever the scale.
TEST_F(EdgeMarks, LetterCircleRadiusFollowsTheFontSizeOnly) {
  for (int16_t scale : {100, 500}) {
    Conv().LayerScale = scale;
    LineObjRow row = HorizontalLine(10, 0);
    row.Cap = QStringLiteral("AB");
    FakeDc dc;
    DrawLineEdgeRow(dc, row, true, 1);
    const auto ellipses = dc.Only("Ellipse");
    ASSERT_EQ(ellipses.size(), 1u);
    const double rho = 10.5 * 25.4 / 72 * 0.707;
    EXPECT_NEAR(rho, 2.619, 0.0005);
    PointXY P{0, 0};
    RealToZmn(P);
    const float r = Sng(rho * 45);
    EXPECT_EQ(ellipses[0].a, (std::vector<int64_t>{PxX(P.X - r), PxY(P.Y - r), PxX(P.X + r), PxY(P.Y + r)}));
    const auto texts = dc.Only("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("AB"));
  }
}

TEST_F(EdgeMarks, LetterChoiceAndCodesThatDrawNothing) {
  struct Case {
    int16_t code;
    const char* cap;
    int16_t form;
    const char* letters;  // nullptr: nothing drawn at all
  } cases[] = {
      {9, "ABC", 0, "AB"},   {9, "ABC", 2, "AB"}, {9, "ABC", 1, "A"}, {9, "ABC", 3, "A"},
      {9, "敷A", 0, "敷"},   {9, "  ", 0, nullptr}, {9, "ABC", 4, nullptr}, {9, "", 0, nullptr},
      {11, "ABC", 0, nullptr}, {-1, "ABC", 0, nullptr}, {0, "ABC", 0, nullptr},
  };
  for (const Case& c : cases) {
    LineObjRow row = HorizontalLine(c.code, 0);
    row.Cap = QString::fromUtf8(c.cap);
    row.LForm = c.form;
    FakeDc dc;
    DrawLineEdgeRow(dc, row, true, 1);
    const auto texts = dc.Only("TextOut");
    if (!c.letters) {
      EXPECT_TRUE(texts.empty()) << c.code << " " << c.cap;
      EXPECT_EQ(dc.Count("FillRgn") + dc.Count("Ellipse") + dc.Count("LineTo"), 0u) << c.code << " " << c.cap;
      continue;
    }
    ASSERT_EQ(texts.size(), 1u) << c.cap;
    EXPECT_EQ(texts[0].text, QString::fromUtf8(c.letters));
    EXPECT_EQ(dc.Count("FillRgn"), 1u);  // the white cell under the letters
  }
}

TEST_F(EdgeMarks, ZeroLengthLineAndZeroRadiusArcDrawNothing) {
  LineObjRow line = HorizontalLine(5, 5);
  line.Pt = {PointXY{10, 10}, PointXY{10, 10}};
  FakeDc a;
  DrawLineEdgeRow(a, line, true, 1);
  EXPECT_EQ(a.Count("FillRgn") + a.Count("LineTo") + a.Count("Ellipse"), 0u);

  ArcObjRow arc;
  arc.At = {PointXY{5, 5}, PointXY{5, 5}, PointXY{0, 90}, PointXY{1, 0}};
  arc.Edge = {5, 5};
  arc.ESz = 3;
  FakeDc b;
  DrawArcEdgeRow(b, arc, true, 1);
  EXPECT_EQ(b.Count("FillRgn") + b.Count("LineTo") + b.Count("Ellipse"), 0u);
}

// The head of an arc follows the curve into the arc: at the start (end 1) of
// a quarter circle from 0 to 90 degrees it lies above the tip, at the end
// (end 2) to the right of it.
TEST_F(EdgeMarks, ArcHeadsPointOutwardAlongTheCurve) {
  ArcObjRow arc;
  arc.At = {PointXY{0, 0}, PointXY{1000, 0}, PointXY{0, 90}, PointXY{1, 0}};
  arc.Pt = {PointXY{1000, 0}, PointXY{0, 1000}};
  arc.Edge = {3, 3};
  arc.ESz = 3;
  arc.BWidth = 1;
  for (int16_t end : {1, 2}) {
    FakeDc dc;
    DrawArcEdgeRow(dc, arc, true, end);
    const auto pts = Strokes(dc);
    ASSERT_EQ(pts.size(), 3u);
    const gdi::PointL tip = Px(arc.Pt[static_cast<size_t>(end - 1)]);
    EXPECT_EQ(pts[1], tip);
    const double wingsX = (pts[0].x + pts[2].x) / 2.0 - tip.x;
    const double wingsY = (pts[0].y + pts[2].y) / 2.0 - tip.y;
    // The head is about 3 paper mm (9 pixels) long.
    EXPECT_NEAR(std::hypot(wingsX, wingsY), 9.0, 1.5) << end;
    if (end == 1) {
      EXPECT_LT(wingsY, -7);  // up the sheet
      EXPECT_NEAR(wingsX, 0, 1.5);
    } else {
      EXPECT_GT(wingsX, 7);  // to the right
      EXPECT_NEAR(wingsY, 0, 1.5);
    }
  }
}
