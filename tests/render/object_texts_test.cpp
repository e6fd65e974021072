#include <gtest/gtest.h>

#include <cmath>

#include "render/object_texts.h"
#include "render/page_text.h"
#include "support/fake_dc.h"
#include "drawing_fixture.h"

using namespace hgn;
using hgn::testing::DrawingDb;
using hgn::testing::FakeDc;

namespace {

LineObjRow LineRow(PointXY a, PointXY b, const QString& cap, int16_t data, int16_t edge2 = 0) {
  LineObjRow r;
  r.Pt = {a, b};
  r.Cap = cap;
  r.LData = data;
  r.Edge = {0, edge2};
  return r;
}

}  // namespace

TEST(LineObjText, CaptionAndDatumAreJoinedByOneBlank) {
  auto mem = db::Database::OpenMemory();
  ASSERT_TRUE(mem.ok());
  RenderServices services;
  services.ProjectSummaryText = [](db::Database&, int16_t code) {
    return code == 1 ? QStringLiteral("東京都中央区") : QString();
  };
  struct Case {
    PointXY a, b;
    const char* cap;
    int16_t data;
    int16_t edge2;
    const char* expected;
  } cases[] = {
      {{0, 0}, {5000, 0}, "A", 12, 0, "A 5,000"},
      {{0, 0}, {5000, 0}, "A", 0, 0, "A"},
      {{0, 0}, {5000, 0}, "", 12, 0, "5,000"},
      {{0, 0}, {5000, 0}, "A", 0, 9, ""},        // the mark shows the caption
      {{0, 0}, {5000, 0}, "A", 12, 9, "5,000"},
      {{0, 0}, {5000, 0}, "A", 12, 10, "5,000"},
      {{0, 0}, {1000, 1000}, "", 2, 0, "-45ﾟ"},
      {{0, 0}, {-1, 0}, "", 2, 0, "90ﾟ"},
      {{0, 0}, {0, -5}, "", 2, 0, "-180ﾟ"},
      {{0, 0}, {0, 7}, "", 2, 0, "0ﾟ"},
      {{0, 0}, {5000, 0}, "", 25, 0, ""},
      {{0, 0}, {5000, 0}, "", -1, 0, ""},
      {{0, 0}, {1234.5f, 0}, "L", 12, 0, "L 1,234.5"},
      {{0, 0}, {5000, 0}, "敷地", 1, 0, "敷地 東京都中央区"},
      {{0, 0}, {5000, 0}, "", 3, 0, ""},         // a project text that is empty
  };
  for (const Case& c : cases) {
    const LineObjRow row = LineRow(c.a, c.b, QString::fromUtf8(c.cap), c.data, c.edge2);
    EXPECT_EQ(LineObjText(row, *mem, services), QString::fromUtf8(c.expected)) << c.expected;
  }
  // Without the project texts a datum of the project shows nothing.
  EXPECT_EQ(LineObjText(LineRow({0, 0}, {1, 0}, QStringLiteral("A"), 1), *mem, NoRenderServices()), "A");
}

TEST(ArcObjText, SweepInDegreesAfterTheCaption) {
  struct Case {
    float start, end;
    bool angle;
    const char* cap;
    int16_t edge1;
    const char* expected;
  } cases[] = {
      {0, 90, true, "", 0, "90ﾟ"},
      {300, 30, true, "", 0, "90ﾟ"},
      {45, 45, true, "", 0, "360ﾟ"},
      {-30, 30, true, "R", 0, "R 60ﾟ"},
      {-30, 30, false, "R", 0, "R"},
      {-30, 30, true, "R", 9, "60ﾟ"},
      {-30, 30, false, "R", 10, ""},
  };
  for (const Case& c : cases) {
    ArcObjRow row;
    row.At = {PointXY{0, 0}, PointXY{1000, 0}, PointXY{c.start, c.end}, PointXY{1, 0}};
    row.AngDisp = c.angle;
    row.Cap = QString::fromUtf8(c.cap);
    row.Edge = {c.edge1, 0};
    EXPECT_EQ(ArcObjText(row), QString::fromUtf8(c.expected)) << c.expected;
  }
}

class LineTextBox : public DrawingDb {};

// A line 5 m long drawn left to right, text along it below it (right-hand
// side), centred: the box spans the text plus a pixel at both ends, from the
// gap g under the line down by the font height h.
TEST_F(LineTextBox, HorizontalLineStoresItsBoxBelowTheLine) {
  const int32_t row = AddLine({0, 0}, {5000, 0}, {{"Cap", "A"}, {"LData", 12}, {"LAlign", 1}, {"LSide", 0}, {"LForm", 0}});
  auto rs = work.OpenTable("Line");
  ASSERT_TRUE(rs->MoveTo(row).ok());
  FakeDc dc;
  ASSERT_TRUE(DrawLineText(dc, *rs, work, true).ok());

  // 45 window units per paper mm, 100 real mm per paper mm, 15 units per pixel.
  const double h = 10.5 * 25.4 / 72 * 45;                 // 166.6875
  const double g = std::floor(1 * 1 * 15.0 / 2 + 0.2 * h);  // 40
  FontRec font{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 0, false, false};
  const auto lf = MakePageFont(font, 0.0f, 297);
  ASSERT_TRUE(lf);
  int32_t nb = 0;
  gdi::SizeL ext;
  TextExtentZmn(QStringLiteral("A 5,000"), nb, ext, *lf);
  const double W = ext.cx * 15.0;
  const double toReal = 100.0 / 45;
  EXPECT_TRUE(Field("Line", row, "TFlag").asInt() != 0);
  struct Corner {
    const char* x;
    const char* y;
    double ex, ey;
  } corners[] = {
      {"Wt(1)_X", "Wt(1)_Y", 2500 - (W / 2 + 15) * toReal, -g * toReal},
      {"Wt(2)_X", "Wt(2)_Y", 2500 - (W / 2 + 15) * toReal, -(g + h) * toReal},
      {"Wt(3)_X", "Wt(3)_Y", 2500 + (W / 2 + 15) * toReal, -(g + h) * toReal},
      {"Wt(4)_X", "Wt(4)_Y", 2500 + (W / 2 + 15) * toReal, -g * toReal},
  };
  for (const Corner& c : corners) {
    EXPECT_NEAR(Field("Line", row, c.x).asNumber(), c.ex, 0.05) << c.x;
    EXPECT_NEAR(Field("Line", row, c.y).asNumber(), c.ey, 0.05) << c.y;
  }
  // The text is written once, whole, at the box's top left less the pixel.
  const auto texts = dc.Only("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, QStringLiteral("A 5,000"));
  PointXY R{Sng(2500 - W / 2 * toReal), Sng(-g * toReal)};
  RealToZmn(R);
  EXPECT_EQ(texts[0].a[0], PxX(R.X));
  EXPECT_EQ(texts[0].a[1], PxY(R.Y));
}

TEST_F(LineTextBox, NoTextLeavesTheBoxAndDrawsNothing) {
  struct Case {
    PointXY a, b;
    const char* cap;
    int16_t data;
    int16_t edge2;
  } cases[] = {
      {{100, 100}, {100, 100}, "A", 12, 0},  // zero length
      {{0, 0}, {5000, 0}, "A", 0, 9},       // caption shown by the mark, no datum
      {{0, 0}, {5000, 0}, "", 25, 0},       // unknown datum code
  };
  // Whatever the flag held (a box, none, nothing stored), it ends as the
  // stored 0.
  for (const Case& c : cases) {
    for (const db::Value& before : {db::Value(true), db::Value(false), db::Value()}) {
      const int32_t row = AddLine(c.a, c.b, {{"Cap", c.cap}, {"LData", c.data}, {"Edge(2)", c.edge2},
                                             {"LBStyle", 1}, {"TFlag", before}, {"Wt(1)_X", 7.0f}});
      auto rs = work.OpenTable("Line");
      ASSERT_TRUE(rs->MoveTo(row).ok());
      FakeDc dc;
      ASSERT_TRUE(DrawLineText(dc, *rs, work, true).ok());
      EXPECT_EQ(Field("Line", row, "TFlag").kind(), db::Value::Kind::Int);
      EXPECT_EQ(Field("Line", row, "TFlag").asInt(), 0);
      EXPECT_FLOAT_EQ(static_cast<float>(Field("Line", row, "Wt(1)_X").asNumber()), 7.0f);
      EXPECT_EQ(dc.Count("TextOut"), 0u);
      EXPECT_EQ(dc.Count("FillRgn"), 0u);
    }
  }
}

TEST_F(LineTextBox, WhiteDrawingStillRewritesTheBox) {
  const int32_t row = AddLine({0, 0}, {5000, 0}, {{"Cap", "B"}, {"LBStyle", 1}, {"LBColor", 255}, {"LFColor", 65280}});
  for (bool colour : {true, false}) {
    SetFields("Line", row, {{"TFlag", false}});
    auto rs = work.OpenTable("Line");
    ASSERT_TRUE(rs->MoveTo(row).ok());
    FakeDc dc;
    ASSERT_TRUE(DrawLineText(dc, *rs, work, colour).ok());
    EXPECT_NE(Field("Line", row, "TFlag").asInt(), 0);
    const auto fills = dc.Only("FillRgn");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].brush.color, colour ? 255 : 0xFFFFFF);
    EXPECT_EQ(dc.Count("TextOut"), 1u);
  }
}

class ArcTextBox : public DrawingDb {};

TEST_F(ArcTextBox, ZeroRadiusOrFlatEllipseDrawsNoText) {
  struct Case {
    PointXY c, v;
    float ratio;
    int16_t form;
    bool tflag;
  } cases[] = {
      {{500, 500}, {500, 500}, 1.0f, 0, false},
      {{0, 0}, {1000, 0}, 0.0f, 2, false},  // across a flat ellipse: no normal
      {{0, 0}, {1000, 0}, 0.0f, 0, true},   // along it: the text follows the axis
  };
  for (const Case& c : cases) {
    const int32_t row = AddArc(c.c, c.v, 10, 80, {{"Cap", "R"}, {"AngDisp", true}, {"AForm", c.form}, {"ABStyle", 1}},
                               c.ratio);
    auto rs = work.OpenTable("Arc");
    ASSERT_TRUE(rs->MoveTo(row).ok());
    FakeDc dc;
    ASSERT_TRUE(DrawArcText(dc, *rs, true).ok());
    EXPECT_EQ(Field("Arc", row, "TFlag").asInt() != 0, c.tflag);
    for (const char* f : {"Wt(1)_X", "Wt(2)_Y", "Wt(3)_X", "Wt(4)_Y"})
      EXPECT_TRUE(std::isfinite(Field("Arc", row, f).asNumber())) << f;
    for (const auto& call : dc.calls)
      for (int64_t v : call.a) EXPECT_LT(std::llabs(v), 1'000'000'000LL) << call.op;
  }
}

// Along the arc the stored box is the band's frame: centre, vertex, the
// band's first and last angle and (h, g); the band of a centred text lies
// about the middle of the arc.
TEST_F(ArcTextBox, CentredTextAlongTheArcStoresItsBand) {
  const int32_t row = AddArc({0, 0}, {3000, 0}, 30, 150, {{"Cap", "ABC"}, {"ALign", 1}, {"AForm", 0}});
  auto rs = work.OpenTable("Arc");
  ASSERT_TRUE(rs->MoveTo(row).ok());
  FakeDc dc;
  ASSERT_TRUE(DrawArcText(dc, *rs, true).ok());
  ASSERT_NE(Field("Arc", row, "TFlag").asInt(), 0);
  const double s = Field("Arc", row, "Wt(3)_X").asNumber();
  const double e = Field("Arc", row, "Wt(3)_Y").asNumber();
  EXPECT_LT(s, 90);
  EXPECT_GT(e, 90);
  EXPECT_NEAR((s + e) / 2, 90, 0.5);
  EXPECT_NEAR(Field("Arc", row, "Wt(4)_X").asNumber(), 10.5 * 25.4 / 72 * 45, 0.01);
  EXPECT_NEAR(Field("Arc", row, "Wt(1)_X").asNumber(), 0, 1e-3);
  EXPECT_NEAR(Field("Arc", row, "Wt(2)_X").asNumber(), 3000, 0.5);
  // Three characters, each written once, read left to right across the top.
  const auto texts = dc.Only("TextOut");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_LT(texts[0].a[0], texts[1].a[0]);
  EXPECT_LT(texts[1].a[0], texts[2].a[0]);
}
