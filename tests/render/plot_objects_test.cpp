#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "render/plot_objects.h"
#include "drawing_fixture.h"
#include "object_test_support.h"

using namespace hgn;
using namespace hgn::testing;

namespace {

constexpr gdi::Rgb kSide = gdi::MakeRgb(0, 0, 200);
constexpr gdi::Rgb kLabel = gdi::MakeRgb(200, 0, 0);
constexpr gdi::Rgb kHeight = gdi::MakeRgb(0, 150, 0);

class Plots : public DrawingDb {
 protected:
  int32_t Add(PointXY a, PointXY b, PointXY c, Fields more = {}) {
    Fields f = {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Pt(3)_X", c.X},
                {"Pt(3)_Y", c.Y}, {"KColor", kSide}, {"KRColor", kLabel}, {"KFColor", kHeight},
                {"KStyle(1)", 1}, {"KStyle(2)", 1}, {"KStyle(3)", 1}, {"KWidth(1)", 1}, {"KWidth(2)", 1},
                {"KWidth(3)", 1}, {"KCap(1)", 0}, {"KCap(2)", 0}, {"KCap(3)", 0}, {"KSiDisp(1)", false},
                {"KSiDisp(2)", false}, {"KSiDisp(3)", false}, {"KHiDisp", false}, {"KLabDisp", false},
                {"Cap", ""}, {"PBStyle", 0}, {"Fn", "ＭＳ Ｐゴシック"}, {"Sz", 9.0f}, {"LayerNo", 1},
                {"Disp", true}};
    f.insert(f.end(), more.begin(), more.end());
    return AddObject("Plot", f);
  }
  FakeDc Draw(int32_t row, bool colorFlag = true) {
    FakeDc dc;
    EXPECT_TRUE(DrawPlotObj(dc, 1, work, row, colorFlag, &lists).ok());
    return dc;
  }
  FixedLists lists;
};

std::vector<QString> TextsOf(const FakeDc& dc) {
  std::vector<QString> out;
  for (const DcCall& c : dc.Only("TextOut")) out.push_back(c.text);
  return out;
}

}  // namespace

TEST(PlotHeight, BaseIsTheLongestSideHigherNumberFirst) {
  struct Case {
    std::array<PointXY, 3> t;
    int16_t base;
  } cases[] = {
      {{PointXY{0, 0}, PointXY{10, 0}, PointXY{0, 5}}, 2},    // hypotenuse 2 -> 3
      {{PointXY{0, 0}, PointXY{10, 0}, PointXY{5, 1}}, 1},
      {{PointXY{0, 0}, PointXY{4, 0}, PointXY{2, 10}}, 3},    // sides 2 and 3 equal: 3
      {{PointXY{0, 0}, PointXY{6, 0}, PointXY{3, 3}}, 1},
      {{PointXY{1, 1}, PointXY{1, 1}, PointXY{1, 1}}, 0},     // no side longer than 0
  };
  for (const Case& c : cases) EXPECT_EQ(PlotHeightBase(c.t), c.base);
}

TEST_F(Plots, OuterSidesAreLeftToThePartsInnerSidesDrawnHere) {
  // Two triangles sharing the side (0,0)-(10000,10000).
  const int32_t a = Add({0, 0}, {10000, 0}, {10000, 10000});
  const int32_t b = Add({0, 0}, {10000, 10000}, {0, 10000});
  FakeDc da = Draw(a);
  // Only side 3 (corner 3 to corner 1) is inner in a.
  ASSERT_EQ(da.Count("MoveTo"), 1u);
  EXPECT_EQ(da.Only("MoveTo")[0].a, (std::vector<int64_t>{RealPx(10000, 10000).x, RealPx(10000, 10000).y}));
  FakeDc db = Draw(b);
  ASSERT_EQ(db.Count("MoveTo"), 1u);
  EXPECT_EQ(db.Only("MoveTo")[0].a, (std::vector<int64_t>{RealPx(0, 0).x, RealPx(0, 0).y}));
  // A hidden neighbour does not make a side inner.
  SetFields("Plot", b, {{"Disp", false}});
  EXPECT_EQ(Draw(a).Count("MoveTo"), 0u);
}

TEST_F(Plots, SideLabelsCaptionsAndLengths) {
  // Counter-clockwise: side 1 runs right, side 2 up, side 3 back down-left.
  const Fields show = {{"KSiDisp(1)", true}, {"KSiDisp(2)", true}, {"KSiDisp(3)", true}, {"KCap(1)", 1},
                       {"KCap(2)", 2}};
  FakeDc dc = Draw(Add({0, 0}, {9999.5f, 0}, {9999.5f, 5000}, show));
  std::vector<QString> texts = TextsOf(dc);
  std::sort(texts.begin(), texts.end());
  std::vector<QString> expected = {QStringLiteral("隣地境界線 10,000"), QStringLiteral("道路境界線 5,000"),
                                   QStringLiteral(" 11,180")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
  // 999.5 mm reads 1,000; a caption code past the list's end shows no caption.
  FakeDc short1 = Draw(Add({0, 0}, {999.5f, 0}, {500, 3000}, {{"KSiDisp(1)", true}, {"KCap(1)", 9}}));
  EXPECT_EQ(TextsOf(short1), (std::vector<QString>{QStringLiteral(" 1,000")}));
}

TEST_F(Plots, SharedSideLabelledOnceAndCaptionsOnlyOnOuterSides) {
  const Fields all = {{"KSiDisp(1)", true}, {"KSiDisp(2)", true}, {"KSiDisp(3)", true},
                      {"KCap(1)", 1},       {"KCap(2)", 1},       {"KCap(3)", 1}};
  const int32_t a = Add({0, 0}, {10000, 0}, {10000, 10000}, all);
  const int32_t b = Add({0, 0}, {10000, 10000}, {0, 10000}, all);
  const QString shared = QStringLiteral(" 14,142");
  const auto ta = TextsOf(Draw(a)), tb = TextsOf(Draw(b));
  const auto count = [&](const std::vector<QString>& t) { return std::count(t.begin(), t.end(), shared); };
  // The shared side points leftward in a (from (10000,10000) to (0,0)): a writes it.
  EXPECT_EQ(count(ta), 1);
  EXPECT_EQ(count(tb), 0);
  // Without lengths an inner side shows nothing.
  SetFields("Plot", a, {{"KSiDisp(3)", false}});
  const auto ta2 = TextsOf(Draw(a));
  EXPECT_EQ(std::count(ta2.begin(), ta2.end(), QStringLiteral("隣地境界線")), 0);
  EXPECT_EQ(ta2.size(), 2u);
}

TEST_F(Plots, LabelsNeverReadRightToLeftAndVerticalSidesReadDownward) {
  // The escapement of the font in force at each text, by the text.
  struct FontDc : FakeDc {
    std::map<QString, int32_t> escapement;
    void TextOut(int32_t x, int32_t y, const QString& t) override {
      FakeDc::TextOut(x, y, t);
      escapement[t] = CurrentFont().escapement;
    }
  };
  const Fields lengths = {{"KSiDisp(1)", true}, {"KSiDisp(2)", true}, {"KSiDisp(3)", true}};
  struct Case {
    std::array<PointXY, 3> t;
    std::map<QString, int32_t> expected;
  } cases[] = {
      // Counter-clockwise: right, up-left, straight down.
      {{PointXY{0, 0}, PointXY{8000, 0}, PointXY{0, 6000}},
       {{QStringLiteral(" 8,000"), 0}, {QStringLiteral(" 10,000"), 3231}, {QStringLiteral(" 6,000"), 2700}}},
      // Clockwise: straight up, down-right, left.
      {{PointXY{20000, 0}, PointXY{20000, 6000}, PointXY{28000, 0}},
       {{QStringLiteral(" 8,000"), 0}, {QStringLiteral(" 10,000"), 3231}, {QStringLiteral(" 6,000"), 2700}}},
  };
  for (const Case& c : cases) {
    FontDc dc;
    ASSERT_TRUE(DrawPlotObj(dc, 1, work, Add(c.t[0], c.t[1], c.t[2], lengths), true, &lists).ok());
    EXPECT_EQ(dc.escapement, c.expected);
    for (const auto& [text, e] : dc.escapement) EXPECT_TRUE(e >= 2700 || e < 900) << text.toStdString();
  }
}

TEST_F(Plots, HeightOverTheLongestSide) {
  FakeDc dc = Draw(Add({0, 0}, {10000, 0}, {3000, 4000.4f}, {{"KHiDisp", true}}));
  // The foot on side 1 at (3000, 0); the line from the corner to the foot.
  const auto moves = dc.Only("MoveTo");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].a, (std::vector<int64_t>{RealPx(3000, 4000.4f).x, RealPx(3000, 4000.4f).y}));
  const auto lines = dc.Only("LineTo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].a, (std::vector<int64_t>{RealPx(3000, 0).x, RealPx(3000, 0).y}));
  EXPECT_EQ(TextsOf(dc), (std::vector<QString>{QStringLiteral("4,000")}));
  // Three coinciding corners: no height at all.
  EXPECT_EQ(Draw(Add({5, 5}, {5, 5}, {5, 5}, {{"KHiDisp", true}})).Count("LineTo"), 0u);
}

TEST_F(Plots, NameAtTheCentroidOnlyWhenShownAndNotEmpty) {
  EXPECT_EQ(Draw(Add({0, 0}, {9000, 0}, {0, 9000}, {{"KLabDisp", true}})).Count("TextOut"), 0u);
  EXPECT_EQ(Draw(Add({0, 0}, {9000, 0}, {0, 9000}, {{"KLabDisp", false}, {"Cap", "A"}})).Count("TextOut"), 0u);
  FakeDc dc = Draw(Add({0, 0}, {9000, 0}, {0, 9000}, {{"KLabDisp", true}, {"Cap", "敷地A"}, {"PBStyle", 1}}));
  EXPECT_EQ(TextsOf(dc), (std::vector<QString>{QStringLiteral("敷地A")}));
  EXPECT_EQ(dc.Count("FillRgn"), 1u);
}

TEST_F(Plots, CornerMarksOnTheOutline) {
  // A square of four triangles about its centre: each triangle has one outer side.
  const PointXY o{0, 0};
  const std::array<PointXY, 4> sq = {PointXY{-5000, -5000}, PointXY{5000, -5000}, PointXY{5000, 5000},
                                     PointXY{-5000, 5000}};
  std::vector<int32_t> rows;
  for (size_t i = 0; i < 4; ++i) rows.push_back(Add(sq[i], sq[(i + 1) % 4], o));
  FakeDc one = Draw(rows[0]);
  EXPECT_EQ(one.Count("Ellipse"), 2u);  // the two ends of its outer side
  EXPECT_EQ(one.Count("SetPixel"), 2u);
  // A lone triangle: every side outer, every corner marked.
  FakeDc lone = Draw(Add({20000, 0}, {30000, 0}, {25000, 8000}));
  ASSERT_EQ(lone.Count("Ellipse"), 3u);
  const auto e = lone.Only("Ellipse")[0];
  // D = 2 paper mm in whole screen pixels: 90 window units, 6 pixels across.
  EXPECT_EQ(e.a[2] - e.a[0], 6);
  EXPECT_EQ(e.brush.color, Color16(15));
  EXPECT_EQ(e.pen.color, kSide);
  // A triangle with no outer side has no marks: the inner one of three around it.
  const int32_t inner = Add({40000, 0}, {50000, 0}, {45000, 8000});
  Add({40000, 0}, {45000, 8000}, {35000, 8000});
  Add({50000, 0}, {40000, 0}, {45000, -8000});
  Add({45000, 8000}, {50000, 0}, {55000, 8000});
  EXPECT_EQ(Draw(inner).Count("Ellipse"), 0u);
}

TEST_F(Plots, ErasingIsWhiteWithWiderDiscs) {
  const Fields all = {{"KSiDisp(1)", true}, {"KHiDisp", true}, {"KLabDisp", true}, {"Cap", "A"}, {"PBStyle", 1}};
  const int32_t a = Add({0, 0}, {10000, 0}, {10000, 10000}, all);
  Add({0, 0}, {10000, 10000}, {0, 10000});
  FakeDc dc = Draw(a, false);
  EXPECT_EQ(ColoursUsed(dc), (std::set<gdi::Rgb>{Color16(15)}));
  EXPECT_EQ(dc.Count("SetPixel"), 0u);
  const auto discs = dc.Only("Ellipse");
  ASSERT_FALSE(discs.empty());
  EXPECT_EQ(discs[0].a[2] - discs[0].a[0], 8);  // two screen pixels more
  EXPECT_GT(dc.Count("TextOut"), 0u);
}
