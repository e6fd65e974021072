#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/object_texts.h"
#include "render/page_text.h"
#include "render/primitives.h"
#include "support/fake_dc.h"
#include "drawing_fixture.h"

using namespace hgn;
using hgn::testing::DrawingDb;
using hgn::testing::FakeDc;

namespace {

using ArcTurnDc = hgn::testing::TurnNotingDc;

class ArcTextAcross : public DrawingDb {};

// A circle of 30 m from 30 to 150 degrees, its first axis to the right: the
// middle of the arc is its top. The caption stands across the arc outside
// it, centred on the middle: a run reads down towards the centre, or up away
// from it when reversed; a column stacks from the inner end outwards, or from
// the outer end inwards when reversed. Reversing turns the writing only: the
// back box and the stored corners stay where they are.
TEST_F(ArcTextAcross, ReadingTowardsOrAwayFromTheCentre) {
  const double p = 15.0;
  const double h = 10.5 * 25.4 / 72 * 45;                 // 166.6875
  const double g = std::floor(1 * 1 * p / 2 + 0.2 * h);  // 40
  PointXY C{0, 0};
  RealToZmn(C);
  const double R = 3000 * 0.45;  // window units at 1/100
  const QString caption = QStringLiteral("ABC");
  const FontRec rec{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 0, false, false};
  const auto level = MakePageFont(rec, 0.0f, 297);
  ASSERT_TRUE(level);
  int32_t nb = 0;
  gdi::SizeL whole;
  TextExtentZmn(caption, nb, whole, *level);

  struct Case {
    int16_t form;
    bool reversed;
    int32_t turn;
    size_t writes;
  } cases[] = {{2, false, 2700, 1}, {2, true, 900, 1}, {3, false, 1800, 3}, {3, true, 0, 3}};
  std::vector<double> stored[4];
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.form << " reversed " << c.reversed);
    const int32_t row = AddArc({0, 0}, {3000, 0}, 30, 150,
                               {{"Cap", caption}, {"AngDisp", false}, {"AForm", c.form}, {"ALign", 1}, {"ASide", 0},
                                {"ARever", c.reversed}, {"ABStyle", 1}, {"Fn", "ＭＳ Ｐゴシック"}, {"Sz", 10.5f},
                                {"Sty", 0}, {"BWidth", 1}});
    auto rs = work.OpenTable("Arc");
    ASSERT_TRUE(rs->MoveTo(row).ok());
    ArcTurnDc dc;
    ASSERT_TRUE(DrawArcText(dc, *rs, true).ok());
    ASSERT_NE(Field("Arc", row, "TFlag").asInt(), 0);
    const auto texts = dc.Only("TextOut");
    ASSERT_EQ(texts.size(), c.writes);
    // The middle found by walking the curve may lie a step off the top.
    for (int32_t t : dc.turns) {
      const int32_t d = ((t - c.turn) % 3600 + 3600) % 3600;
      EXPECT_LE(std::min(d, 3600 - d), 5) << t;
    }
    EXPECT_EQ(dc.Count("FillRgn"), 1u) << "the back box";

    const double Wr = (c.form == 2 ? whole.cx : 3.0 * whole.cy) * p;
    const double inner = C.Y - (R + g), outer = C.Y - (R + g + Wr);  // sheet Y of the run's ends
    if (c.form == 2) {
      // Written from the run's start corner: outside on the right reading
      // down, inside on the left reading up.
      const double x = c.reversed ? C.X - h / 2 : C.X + h / 2;
      const double y = c.reversed ? inner : outer;
      EXPECT_NEAR(texts[0].a[0], x / p, 1.01);
      EXPECT_NEAR(texts[0].a[1], y / p, 1.01);
    } else {
      // Stacked at the font height, inwards when reversed, outwards otherwise.
      for (size_t i = 1; i < texts.size(); ++i) {
        const double step = static_cast<double>(texts[i].a[1] - texts[i - 1].a[1]);
        EXPECT_NEAR(step, (c.reversed ? h : -h) / p, 1.01) << i;
      }
      const double start = c.reversed ? outer : inner;
      EXPECT_NEAR(texts[0].a[1], start / p, 1.01);
    }
    auto row0 = work.OpenTable("Arc");
    ASSERT_TRUE(row0->MoveTo(row).ok());
    std::vector<double> corners;
    for (const char* f : {"Wt(1)_X", "Wt(1)_Y", "Wt(2)_X", "Wt(2)_Y", "Wt(3)_X", "Wt(3)_Y", "Wt(4)_X", "Wt(4)_Y"})
      corners.push_back(row0->Get(f)->asNumber());
    stored[(c.form - 2) * 2 + (c.reversed ? 1 : 0)] = corners;
  }
  EXPECT_EQ(stored[0], stored[1]);
  EXPECT_EQ(stored[2], stored[3]);
}

}  // namespace
