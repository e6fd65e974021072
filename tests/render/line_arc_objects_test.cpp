#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/line_objects.h"
#include "render/primitives.h"
#include "support/fake_dc.h"
#include "drawing_fixture.h"
#include "object_test_support.h"

using namespace hgn;
using hgn::testing::DcCall;
using hgn::testing::DrawingDb;
using hgn::testing::FakeDc;

namespace {

constexpr gdi::Rgb kLineRed = gdi::MakeRgb(255, 0, 0);
constexpr gdi::Rgb kLineBlue = gdi::MakeRgb(0, 0, 255);
constexpr gdi::Rgb kLineWhite = gdi::MakeRgb(255, 255, 255);

// A fake device that also notes every text colour set on it.
class TextColourDc : public FakeDc {
 public:
  std::vector<gdi::Rgb> textColours;
  gdi::Rgb SetTextColor(gdi::Rgb c) override {
    textColours.push_back(c);
    return FakeDc::SetTextColor(c);
  }
};

// Index of the first call of the operation, or the call count when none.
size_t FirstCallOf(const FakeDc& dc, const std::string& op) {
  for (size_t i = 0; i < dc.calls.size(); ++i)
    if (dc.calls[i].op == op) return i;
  return dc.calls.size();
}
size_t LastCallOf(const FakeDc& dc, const std::string& op) {
  for (size_t i = dc.calls.size(); i-- > 0;)
    if (dc.calls[i].op == op) return i;
  return dc.calls.size();
}

class LineArcObjects : public DrawingDb {
 protected:
  // A line 20 m long with a dot at its end and the caption "A".
  int32_t MarkedLine(int16_t style, int16_t width) {
    return AddLine({0, 0}, {2000, 0},
                   {{"LStyle", style}, {"BWidth", width}, {"LColor", kLineRed}, {"LFColor", kLineBlue}, {"Edge(1)", 0},
                    {"Edge(2)", 1}, {"Cap", "A"}, {"LData", 0}, {"LBStyle", 0}});
  }
  // A quarter circle of radius 20 m with a dot at its end and the caption "R".
  int32_t MarkedArc(int16_t style, bool radius) {
    return AddArc({0, 0}, {2000, 0}, 0, 90,
                  {{"AStyle", style}, {"BWidth", 1}, {"AColor", kLineRed}, {"AFColor", kLineBlue}, {"RadDisp", radius},
                   {"Edge(1)", 0}, {"Edge(2)", 1}, {"Cap", "R"}, {"AngDisp", false}, {"ABStyle", 0}});
  }
  void DrawLine(FakeDc& dc, int32_t row, bool colour) {
    auto rs = work.OpenTable("Line");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->MoveTo(row).ok());
    ASSERT_TRUE(DrawLineObj(dc, *rs, work, row, 0, 0.0f, colour).ok());
  }
  void DrawArc(FakeDc& dc, int32_t row, bool colour) {
    auto rs = work.OpenTable("Arc");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->MoveTo(row).ok());
    ASSERT_TRUE(DrawArcObj(dc, *rs, work, colour).ok());
  }
};

// A line is laid down as its stroke, then its edge marks, then its text; with
// no line style the stroke is left out but the mark and the text stay; drawn
// in white every stroke, fill and text is white.
TEST_F(LineArcObjects, LineStrokeThenMarksThenTextInItsColoursOrWhite) {
  struct Case {
    int16_t style;
    bool colour;
  } cases[] = {{1, true}, {1, false}, {0, true}, {-1, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " colour " << c.colour);
    const int32_t row = MarkedLine(c.style, 1);
    TextColourDc dc;
    DrawLine(dc, row, c.colour);
    const size_t mark = FirstCallOf(dc, "Ellipse");
    const size_t text = FirstCallOf(dc, "TextOut");
    ASSERT_LT(mark, dc.calls.size()) << "the dot at end 2";
    ASSERT_LT(text, dc.calls.size()) << "the caption";
    EXPECT_LT(mark, text);
    EXPECT_EQ(dc.Only("TextOut")[0].text, QStringLiteral("A"));
    if (c.style > 0) {
      ASSERT_GT(dc.Count("LineTo"), 0u);
      EXPECT_LT(LastCallOf(dc, "LineTo"), mark) << "the stroke lies under the mark";
    } else {
      EXPECT_EQ(dc.Count("LineTo"), 0u);
    }
    const gdi::Rgb line = c.colour ? kLineRed : kLineWhite;
    for (const DcCall& call : dc.Only("LineTo")) EXPECT_EQ(call.pen.color, line);
    for (const DcCall& call : dc.Only("Ellipse")) EXPECT_EQ(call.pen.color, line);
    ASSERT_FALSE(dc.textColours.empty());
    EXPECT_EQ(dc.textColours.front(), c.colour ? kLineBlue : kLineWhite);
  }
}

// The stroke's pen: (w - 1) \ 3 + 1 pixels on the screen, w scaled and
// rounded halves to even on a printer page.
TEST_F(LineArcObjects, LinePenWidthByWidthCodeAndPenScale) {
  struct Case {
    int16_t width;
    float penScale;
    int32_t pixels;
  } cases[] = {{0, 1.0f, 1}, {3, 1.0f, 1}, {4, 1.0f, 2}, {7, 1.0f, 3}, {3, 2.5f, 8}, {5, 2.5f, 12}, {1, 3.0f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " scale " << c.penScale);
    Conv().PenScale = c.penScale;
    const int32_t row = MarkedLine(1, c.width);
    FakeDc dc;
    DrawLine(dc, row, true);
    const auto lines = dc.Only("LineTo");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().pen.width, c.pixels);
  }
}

// An arc is laid down as its radius line, the arc, its text and last its edge
// marks; the radius line shows only with an arc style above 0.
TEST_F(LineArcObjects, ArcRadiusThenArcThenTextThenMarks) {
  struct Case {
    int16_t style;
    bool radius;
    bool colour;
    size_t radiusLines;
    size_t arcs;
  } cases[] = {
      {1, true, true, 1, 1}, {1, false, true, 0, 1}, {0, true, true, 0, 0}, {1, true, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " radius " << c.radius << " colour " << c.colour);
    const int32_t row = MarkedArc(c.style, c.radius);
    TextColourDc dc;
    DrawArc(dc, row, c.colour);
    EXPECT_EQ(dc.Count("LineTo"), c.radiusLines);
    EXPECT_EQ(dc.Count("Arc"), c.arcs);
    const size_t text = FirstCallOf(dc, "TextOut");
    const size_t mark = FirstCallOf(dc, "Ellipse");
    ASSERT_LT(text, dc.calls.size());
    ASSERT_LT(mark, dc.calls.size());
    EXPECT_LT(text, mark) << "the marks lie over the arc's text";
    if (c.arcs > 0) {
      EXPECT_LT(LastCallOf(dc, "Arc"), text);
      if (c.radiusLines > 0) {
        EXPECT_LT(FirstCallOf(dc, "LineTo"), FirstCallOf(dc, "Arc"));
        // From the centre to the radius point.
        const auto moves = dc.Only("MoveTo");
        ASSERT_FALSE(moves.empty());
        const gdi::PointL centre = hgn::testing::RealPx(0, 0);
        const gdi::PointL axis = hgn::testing::RealPx(2000, 0);
        EXPECT_EQ(moves.front().a, (std::vector<int64_t>{centre.x, centre.y}));
        EXPECT_EQ(dc.Only("LineTo").front().a, (std::vector<int64_t>{axis.x, axis.y}));
      }
    }
    const gdi::Rgb line = c.colour ? kLineRed : kLineWhite;
    for (const DcCall& call : dc.Only("LineTo")) EXPECT_EQ(call.pen.color, line);
    for (const DcCall& call : dc.Only("Arc")) EXPECT_EQ(call.pen.color, line);
    for (const DcCall& call : dc.Only("Ellipse")) EXPECT_EQ(call.pen.color, line);
    ASSERT_FALSE(dc.textColours.empty());
    EXPECT_EQ(dc.textColours.front(), c.colour ? kLineBlue : kLineWhite);
  }
}

}  // namespace
