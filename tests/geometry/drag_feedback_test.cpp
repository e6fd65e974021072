/*
 * Verifies what the user sees while dragging: whether a drag is long enough to count, the outline
 * drawn when it is not, and the height marks beside roads and sites. The code under test draws
 * through the FeedbackDrawer interface, and RecordingDrawer stands behind it, turning each call
 * into a line of text. A test sets the conversion state where needed, runs one function, then
 * compares both the returned geometry and the recorded lines. Order, colour and point sequence all
 * count in that comparison, and an empty list means that nothing was drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/a4_layer.h"
#include "geometry/coords.h"
#include "geometry/drag_feedback.h"

using namespace hgn;

namespace {

// Records every drawing call as one line of text.
class RecordingDrawer : public FeedbackDrawer {
 public:
  std::vector<std::string> calls;

  void PolylinePen(const std::vector<PointXY>& pts, uint32_t rgb) override {
    calls.push_back("pen " + Color(rgb) + Pts(pts));
  }
  void ArcRecord(const ClickPointSet& cp, uint32_t rgb) override {
    // Just the first two click points are written down, so the arc rows below say nothing about
    // the other two.
    calls.push_back("arc " + Color(rgb) + Pts({cp[0], cp[1]}));
  }
  void RectFrame(const PointXY& a, const PointXY& b, uint32_t rgb) override {
    calls.push_back("rect " + Color(rgb) + Pts({a, b}));
  }
  void DottedPolyline(const std::vector<PointXY>& pts, uint32_t rgb) override {
    calls.push_back("dotted " + Color(rgb) + Pts(pts));
  }

  static std::string Color(uint32_t rgb) {
    char buf[16];
    // Six hex digits with leading zeros, so white reads FFFFFF and a dark colour keeps its width.
    std::snprintf(buf, sizeof buf, "%06X", rgb);
    return buf;
  }
  static std::string Pts(const std::vector<PointXY>& pts) {
    std::string s;
    for (const PointXY& p : pts) {
      char buf[64];
      // %g keeps six significant digits, which hides small float errors: 8910.001 is written as
      // 8910. Expected lines can therefore hold round numbers, while exact positions are checked
      // with EXPECT_NEAR instead.
      std::snprintf(buf, sizeof buf, " (%g,%g)", p.X, p.Y);
      s += buf;
    }
    return s;
  }
};

// An A4 landscape sheet at 1:100 on a 17820 x 12600 twip drawing area: 60
// window units to a paper millimetre, the pick tolerance 75 real mm.
}  // namespace

TEST(DragFeedback, DragLengthByTool) {
  ConvStateGuard guard;
  Conv() = ConvState{};  // 15 window units to a device pixel
  const PointXY a{1000, 2000};
  // One drag from a to b with the tool number in kind. A length of 0 means the drag was refused;
  // drawn lists the calls expected in order.
  struct Case {
    const char* name;
    int16_t kind;
    PointXY b;
    float length;
    std::vector<std::string> drawn;
  };
  // The limit for a line is 3 pixels x 15 = 45 units, and 45 itself passes. The offset (30, 22.5)
  // is 37.5 long, so it is refused and shown, while 7.5 is refused without a drawing. Path and
  // solid look at both sides of the rectangle: 150 x 10 is refused although its diagonal is long,
  // and 150 x 150 gives 212.132. Tool 0 and the marker have no lower limit, so (3, 4) gives 5.
  const Case cases[] = {
      {"line, exactly 3 pixels", 2, {1045, 2000}, 45, {}},
      {"line, 2.5 pixels", 2, {1030, 2022.5f}, 0, {"pen FFFFFF (1000,2000) (1030,2022.5)"}},
      {"line, half a pixel", 2, {1007.5f, 2000}, 0, {}},
      {"road, 2.5 pixels", 6, {1037.5f, 2000}, 0, {"pen FFFFFF (1000,2000) (1037.5,2000)"}},
      {"plane, 2.5 pixels", 7, {1037.5f, 2000}, 0, {"pen FFFFFF (1000,2000) (1037.5,2000)"}},
      {"arc, 2.5 pixels", 3, {1037.5f, 2000}, 0,
       {"arc FFFFFF (1000,2000) (1037.5,2000)", "pen FFFFFF (1000,2000) (1037.5,2000)"}},
      {"site, 2.5 pixels", 5, {1037.5f, 2000}, 0, {"pen FFFFFF (1000,2000) (1037.5,2000) (7,8)"}},
      {"path, flat", 4, {1150, 2010}, 0, {"rect FFFFFF (1000,2000) (1150,2010)"}},
      {"solid, narrow", 8, {1010, 2150}, 0, {"rect FFFFFF (1000,2000) (1010,2150)"}},
      {"solid, a square", 8, {1150, 2150}, 212.132f, {}},
      {"solid, one pixel square", 8, {1015, 2015}, 0, {"rect FFFFFF (1000,2000) (1015,2015)"}},
      {"no tool", 0, {1003, 2004}, 5, {}},
      {"no tool, no drag", 0, {1000, 2000}, 0, {}},
      {"marker", 9, {1003, 2004}, 5, {}},
  };
  for (const auto& c : cases) {
    RecordingDrawer dc;
    // The third and fourth points are recognisable values: (7,8) turns up in the site outline and
    // must survive the call.
    ClickPointSet cp{a, c.b, PtSet(7, 8), PtSet(9, 10)};
    const float len = DragLenCheck(dc, c.kind, cp);
    EXPECT_FLOAT_EQ(len, c.length) << c.name;
    EXPECT_EQ(dc.calls, c.drawn) << c.name;
    EXPECT_EQ(cp[0], a) << c.name;
    // A refused drag is collapsed by moving the second click back onto the first; an accepted one
    // keeps it.
    EXPECT_EQ(cp[1], c.length == 0 ? a : c.b) << c.name;
    EXPECT_EQ(cp[2], PtSet(7, 8)) << c.name;
  }
}

TEST(DragFeedback, DragLengthUsesTheOutputDevicePixel) {
  ConvStateGuard guard;
  Conv() = ConvState{};
  Conv().DeviceTpp = PtSet(2.4f, 2.4f);  // 600 dots per inch
  RecordingDrawer dc;
  ClickPointSet cp{PtSet(0, 0), PtSet(8, 0), PtSet(0, 0), PtSet(0, 0)};
  // Three device pixels are 3 x 2.4 = 7.2 units, so 8 passes here and 7 fails below. With the
  // 15-unit pixel of the default state both would fail.
  EXPECT_FLOAT_EQ(DragLenCheck(dc, 2, cp), 8.0f);
  cp[1] = PtSet(7, 0);
  EXPECT_EQ(DragLenCheck(dc, 2, cp), 0.0f);
  // One line in total: the accepted drag before it drew nothing.
  EXPECT_EQ(dc.calls, std::vector<std::string>{"pen FFFFFF (0,0) (7,0)"});
}

TEST(DragFeedback, PlaneFromAnEdgeNeedsWidth) {
  ConvStateGuard guard;
  Conv() = ConvState{};  // 15 window units to a screen pixel
  const PointXY q1{1000, 1000}, q4{2000, 1000};
  // The plane is spanned by the edge q1 to q4 and the offset from click1 to click2.
  struct Case {
    const char* name;
    PointXY q4, click1, click2;
    bool accepted;
    std::vector<std::string> drawn;
  };
  // What counts is how far the offset leaves the edge's line, not its length. (300, 10) stays
  // within one pixel of 15 and is refused, showing the flat parallelogram; (300, 20) is accepted.
  // The last edge is about 11.2 long, too short to give a direction, so the drag is accepted and
  // just its own line is drawn.
  const Case cases[] = {
      {"along the edge", q4, {1500, 1000}, {1800, 1010}, false,
       {"pen FFFFFF (1000,1000) (1300,1010) (2300,1010) (2000,1000)"}},
      {"across the edge", q4, {1500, 1000}, {1500, 1300}, true, {}},
      {"slanting away", q4, {1500, 1000}, {1800, 1020}, true, {}},
      {"edge shorter than a pixel", {1010, 1005}, {1500, 1000}, {1800, 1000}, true,
       {"pen FFFFFF (1500,1000) (1800,1000)"}},
  };
  for (const auto& c : cases) {
    RecordingDrawer dc;
    EXPECT_EQ(PlaneVertexDragCheck(dc, q1, c.q4, c.click1, c.click2), c.accepted) << c.name;
    EXPECT_EQ(dc.calls, c.drawn) << c.name;
  }
}

TEST(DragFeedback, SelectionRectangleIsDotted) {
  RecordingDrawer dc;
  // The first corner is repeated at the end to close the outline.
  DragRectDraw(dc, PtSet(10, 20), PtSet(110, 70));
  EXPECT_EQ(dc.calls,
            std::vector<std::string>{"dotted FFFFFF (10,20) (110,20) (110,70) (10,70) (10,20)"});
}

TEST(DragFeedback, RoadHeightMarks) {
  ConvStateGuard guard;
  SetA4Layer();
  // The offsets belong to the start and end of the segment. The wanted points are in window units,
  // in the order start, end, midpoint.
  struct Case {
    const char* name;
    Segment s;
    float off1, off2;
    std::array<PointXY, 3> want;
  };
  // A real millimetre is 0.6 window units here and real (0, 0) sits at (8910, 6300). The mark
  // stands off by the tolerance plus the offset: 75 + 100 = 175 gives Y = 6300 - 105 = 6195. Y
  // falls as north rises.
  const Case cases[] = {
      // Real (0, 175), (10000, 275) and their midpoint: left of the direction.
      {"eastwards", {PtSet(0, 0), PtSet(10000, 0)}, 100, 200,
       {PtSet(8910, 6195), PtSet(14910, 6135), PtSet(11910, 6165)}},
      // Real (-75, 0), (-75, 1000).
      {"northwards", {PtSet(0, 0), PtSet(0, 1000)}, 0, 0,
       {PtSet(8865, 6300), PtSet(8865, 5700), PtSet(8865, 6000)}},
  };
  for (const auto& c : cases) {
    std::array<PointXY, 3> r{};
    ASSERT_TRUE(OffsetSegmentPoints(c.s, c.off1, c.off2, r)) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(r[i].X, c.want[i].X, 0.01f) << c.name << " " << i;
      EXPECT_NEAR(r[i].Y, c.want[i].Y, 0.01f) << c.name << " " << i;
    }
  }

  RecordingDrawer dc;
  // Only the two end marks are joined; the midpoint is not part of the line.
  DrawOffsetSegmentXor(dc, cases[0].s, 100, 200);
  EXPECT_EQ(dc.calls, std::vector<std::string>{"pen 3F3F3F (8910,6195) (14910,6135)"});

  // A road of no length has no side: no marks and nothing drawn.
  const std::array<PointXY, 3> before{PtSet(1, 2), PtSet(3, 4), PtSet(5, 6)};
  // Filled beforehand so that a refused call can be seen to leave the output alone.
  std::array<PointXY, 3> r = before;
  EXPECT_FALSE(OffsetSegmentPoints(Segment{PtSet(5, 5), PtSet(5, 5)}, 10, 20, r));
  EXPECT_EQ(r, before);
  RecordingDrawer none;
  DrawOffsetSegmentXor(none, Segment{PtSet(5, 5), PtSet(5, 5)}, 10, 20);
  EXPECT_TRUE(none.calls.empty());
}

TEST(DragFeedback, SiteHeightMarks) {
  ConvStateGuard guard;
  SetA4Layer();
  const TriPts tri{PtSet(0, 0), PtSet(10000, 0), PtSet(5000, 8000)};

  // Outer side 1: the marks stand 75 + height to the right of (0,0)->(10000,0).
  std::array<PointXY, 4> m{};
  ASSERT_TRUE(PlotBaseLinePts(tri, {1000, 1000, 1000, 1}, m));
  // The order is corner 1, corner 2, corner 3, centroid. Each stands off by 75 + 1000 = 1075, so Y
  // = 6300 + 645 = 6945. Corner 3 and the centroid both have their foot at real X 5000, hence the
  // equal last two points.
  const std::array<PointXY, 4> side1{PtSet(8910, 6945), PtSet(14910, 6945), PtSet(11910, 6945), PtSet(11910, 6945)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(m[i].X, side1[i].X, 0.01f) << i;
    EXPECT_NEAR(m[i].Y, side1[i].Y, 0.01f) << i;
  }

  // Heights 0, 300, 600: the centroid mark stands off by 75 + 300 at the
  // centroid's foot (5000, 0); real (5000, -375).
  ASSERT_TRUE(PlotBaseLinePts(tri, {0, 300, 600, 1}, m));
  EXPECT_NEAR(m[3].X, 11910, 0.01f);
  // The mean height is (0 + 300 + 600) / 3 = 300, so the mark is 375 off: 6300 + 225 = 6525.
  EXPECT_NEAR(m[3].Y, 6525, 0.01f);
  EXPECT_NEAR(m[2].Y, 6705, 0.01f);  // corner 3 at its foot, 75 + 600 off

  // Outer side 2.5 rounds to 2: corner 2 -> corner 3; mark 1 belongs to corner 1,
  // the corner off that side, and lies on the side's line moved off it.
  std::array<PointXY, 4> m2{};
  ASSERT_TRUE(PlotBaseLinePts(tri, {0, 0, 0, 2.5f}, m2));
  std::array<PointXY, 4> m2b{};
  ASSERT_TRUE(PlotBaseLinePts(tri, {0, 0, 0, 2}, m2b));
  EXPECT_EQ(m2, m2b);
  std::array<PointXY, 4> m1{};
  ASSERT_TRUE(PlotBaseLinePts(tri, {0, 0, 0, 1}, m1));
  // Without this, a function that ignored the side number would pass the equality above.
  EXPECT_NE(m2[0], m1[0]);

  // No outer side (4), a number out of range, or a side of no length: no marks.
  const std::array<PointXY, 4> before{PtSet(1, 1), PtSet(2, 2), PtSet(3, 3), PtSet(4, 4)};
  struct Bad { const char* name; TriPts t; float side; };
  // The side is rounded half to even before it is checked, so 3.5 becomes 4, which means no outer
  // side, whereas 2.5 above became 2.
  const Bad bad[] = {
      {"no outer side", tri, 4}, {"3.5 rounds to 4", tri, 3.5f}, {"zero", tri, 0}, {"negative", tri, -1},
      {"side of no length", {PtSet(0, 0), PtSet(0, 0), PtSet(5000, 8000)}, 1},
  };
  for (const auto& b : bad) {
    std::array<PointXY, 4> out = before;
    EXPECT_FALSE(PlotBaseLinePts(b.t, {0, 0, 0, b.side}, out)) << b.name;
    EXPECT_EQ(out, before) << b.name;
    RecordingDrawer dc;
    // The drawing function must stop on the same inputs, not draw from marks that were never set.
    PlotBaseLineXor(dc, b.t, {0, 0, 0, b.side});
    EXPECT_TRUE(dc.calls.empty()) << b.name;
  }
}

TEST(DragFeedback, SiteProfileOutline) {
  ConvStateGuard guard;
  SetA4Layer();
  // Outer side 1 from (0, 0) to (10000, 0); mark indices of the figure drawn.
  struct Case {
    const char* name;
    TriPts t;
    std::array<float, 3> h;
    std::vector<int> figure;
  };
  // When the three marks lie nearly on one line, the outermost two are joined: feet at 0, 10000
  // and 15000 give marks 1 and 3. Marks 3 apart count as one. A third corner 10 higher opens the
  // line into a triangle, 4 higher does not. The order of the indices matters, since the recorded
  // text lists points as drawn.
  const Case cases[] = {
      {"equal heights: one segment", {PtSet(0, 0), PtSet(10000, 0), PtSet(5000, 8000)}, {1000, 1000, 1000}, {0, 1}},
      {"third corner 10 mm higher: triangle", {PtSet(0, 0), PtSet(10000, 0), PtSet(5000, 8000)}, {1000, 1000, 1010},
       {0, 1, 2, 0}},
      {"third corner 4 mm higher: still a line", {PtSet(0, 0), PtSet(10000, 0), PtSet(5000, 8000)},
       {1000, 1000, 1004}, {0, 1}},
      {"marks 1 and 2 together", {PtSet(0, 0), PtSet(3, 0), PtSet(5000, 8000)}, {0, 0, 0}, {0, 2}},
      {"marks 2 and 3 together", {PtSet(0, 0), PtSet(10000, 0), PtSet(10000, 5000)}, {0, 0, 0}, {1, 0}},
      {"marks 3 and 1 together", {PtSet(0, 0), PtSet(10000, 0), PtSet(0, 5000)}, {0, 0, 0}, {2, 1}},
      {"mark 3 beyond mark 2", {PtSet(0, 0), PtSet(10000, 0), PtSet(15000, 5000)}, {0, 0, 0}, {0, 2}},
      {"mark 1 between", {PtSet(0, 0), PtSet(10000, 0), PtSet(-5000, 5000)}, {0, 0, 0}, {2, 1}},
  };
  for (const auto& c : cases) {
    const std::array<float, 4> z{c.h[0], c.h[1], c.h[2], 1};
    std::array<PointXY, 4> m{};
    ASSERT_TRUE(PlotBaseLinePts(c.t, z, m)) << c.name;
    std::vector<PointXY> want;
    // The expected points come from PlotBaseLinePts itself, so this test judges which marks are
    // joined and in what order; their positions are covered by the test before it.
    for (int i : c.figure) want.push_back(m[i]);
    RecordingDrawer dc;
    PlotBaseLineXor(dc, c.t, z);
    EXPECT_EQ(dc.calls, std::vector<std::string>{"pen 3F3F3F" + RecordingDrawer::Pts(want)}) << c.name;
  }
}
