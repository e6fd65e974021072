#include <gtest/gtest.h>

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

using LineTurnDc = hgn::testing::TurnNotingDc;

class LineTextForms : public DrawingDb {};

// A line 5 m long drawn left to right, a caption of sixteen letters at its
// start on its right-hand side (below it on the sheet), in each of the four
// forms: along the line, a column along it, across it, a column across it. The run and
// the columns start a gap g below the line; column characters follow each
// other at the font height h; the box across the line reaches two pixels
// beyond the font height for a run and one for a column.
TEST_F(LineTextForms, RunsAndColumnsAlongAndAcrossTheLine) {
  // 45 window units per paper mm, 100 real mm per paper mm, 15 units per pixel.
  const double p = 15.0;
  const double h = 10.5 * 25.4 / 72 * 45;                 // 166.6875
  const double g = std::floor(1 * 1 * p / 2 + 0.2 * h);  // 40
  const double toReal = 100.0 / 45;
  PointXY A{0, 0};
  RealToZmn(A);
  const FontRec rec{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 0, false, false};

  struct Case {
    int16_t form;
    int32_t turn;    // tenths of a degree
    size_t writes;   // whole run once, or one per character
  } cases[] = {{0, 0, 1}, {1, 900, 16}, {2, 2700, 1}, {3, 1800, 16}};
  const QString caption = QStringLiteral("ABCDEFGHIJKLMNOP");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.form);
    const int32_t row = AddLine({0, 0}, {5000, 0},
                                {{"Cap", caption}, {"LData", 0}, {"LAlign", 0}, {"LSide", 0}, {"LForm", c.form},
                                 {"Fn", "ＭＳ Ｐゴシック"}, {"Sz", 10.5f}, {"Sty", 0}, {"BWidth", 1}});
    auto rs = work.OpenTable("Line");
    ASSERT_TRUE(rs->MoveTo(row).ok());
    LineTurnDc dc;
    ASSERT_TRUE(DrawLineText(dc, *rs, work, true).ok());
    const auto texts = dc.Only("TextOut");
    ASSERT_EQ(texts.size(), c.writes);
    for (int32_t t : dc.turns) EXPECT_EQ(t, c.turn);

    const auto lf = MakePageFont(rec, Sng(c.turn / 10.0 * 3.14159 / 180), 297);
    ASSERT_TRUE(lf);
    int32_t nb = 0;
    gdi::SizeL whole;
    TextExtentZmn(caption, nb, whole, *lf);
    std::vector<double> cxc;
    for (const QChar ch : caption) {
      gdi::SizeL e;
      TextExtentZmn(QString(ch), nb, e, *lf);
      cxc.push_back(e.cx);
    }
    const double columnW = 16.0 * whole.cy * p;

    switch (c.form) {
      case 0:
        EXPECT_EQ(texts[0].text, caption);
        EXPECT_EQ(texts[0].a, (std::vector<int64_t>{PxX(A.X), PxY(Sng(A.Y + g))}));
        break;
      case 1:
        // Each character centred on the column's middle line, h apart along the line.
        for (int i = 0; i < 16; ++i) {
          EXPECT_EQ(texts[static_cast<size_t>(i)].a,
                    (std::vector<int64_t>{PxX(Sng(A.X + i * h)),
                                          PxY(Sng(A.Y + g + h / 2 + cxc[static_cast<size_t>(i)] * p / 2))}))
              << i;
        }
        break;
      case 2:
        EXPECT_EQ(texts[0].text, caption);
        EXPECT_EQ(texts[0].a, (std::vector<int64_t>{PxX(Sng(A.X + h)), PxY(Sng(A.Y + g))}));
        break;
      case 3:
        // Stacked from below upwards (from the right-hand side towards the left), h apart.
        for (int i = 0; i < 16; ++i) {
          EXPECT_EQ(texts[static_cast<size_t>(i)].a,
                    (std::vector<int64_t>{PxX(Sng(A.X + h / 2 + cxc[static_cast<size_t>(i)] * p / 2)),
                                          PxY(Sng(A.Y + columnW + g - i * h))}))
              << i;
        }
        break;
    }

    // Across the line the box is h plus two pixels (a run) or one (a column)
    // wide along the line, and reaches a pixel past the text on each end.
    if (c.form >= 2) {
      const double W = c.form == 2 ? whole.cx * p : columnW;
      const double e = c.form == 2 ? h + 2 * p : h + p;
      struct Corner {
        const char* x;
        const char* y;
        double ex, ey;
      } corners[] = {
          {"Wt(1)_X", "Wt(1)_Y", 0, -(W + g + p) * toReal},
          {"Wt(2)_X", "Wt(2)_Y", e * toReal, -(W + g + p) * toReal},
          {"Wt(3)_X", "Wt(3)_Y", e * toReal, -(g - p) * toReal},
          {"Wt(4)_X", "Wt(4)_Y", 0, -(g - p) * toReal},
      };
      auto stored = work.OpenTable("Line");
      ASSERT_TRUE(stored->MoveTo(row).ok());
      for (const Corner& k : corners) {
        EXPECT_NEAR(stored->Get(k.x)->asNumber(), k.ex, 0.05) << k.x;
        EXPECT_NEAR(stored->Get(k.y)->asNumber(), k.ey, 0.05) << k.y;
      }
    }
  }
}

}  // namespace
