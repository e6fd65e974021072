#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/derived_lines.h"
#include "render/primitives.h"
#include "support/fake_dc.h"
#include "drawing_fixture.h"

using namespace hgn;
using hgn::testing::DcCall;
using hgn::testing::DrawingDb;
using hgn::testing::FakeDc;

namespace {

// The pen moves and strokes of one colour, in order: (op, x, y).
std::vector<std::vector<int64_t>> PenStrokes(const FakeDc& dc, gdi::Rgb colour) {
  std::vector<std::vector<int64_t>> out;
  for (const DcCall& c : dc.calls)
    if ((c.op == "MoveTo" || c.op == "LineTo") && c.pen.color == colour)
      out.push_back({c.op == "MoveTo" ? 0 : 1, c.a[0], c.a[1]});
  return out;
}

size_t GapCount(const std::vector<std::vector<int64_t>>& strokes) {
  size_t n = 0;
  for (size_t i = 1; i < strokes.size(); ++i)
    if (strokes[i][0] == 0) ++n;
  return n;
}

class MeasureLineDisplay : public DrawingDb {
 protected:
  void SetUp() override {
    DrawingDb::SetUp();
    // Three parallel runs of 30 m (90 pixels at 1/100 on the sheet).
    AddSegments("Ly1ML0", {{0, 0, 3000, 0}});
    AddSegments("Ly1ML5", {{0, 500, 3000, 500}});
    AddSegments("Ly1ML10", {{0, 1000, 3000, 1000}, {3000, 1000, 3000, 2000}});
  }
};

// Each line in its own colour and dash pattern, with the end pixel of every
// segment set; erasing draws the very same strokes in white, in copy mode
// even on a device left in XOR, and puts the mode back.
TEST_F(MeasureLineDisplay, ColoursPatternsAndTheErasingTwin) {
  struct Line {
    const char* table;
    gdi::Rgb colour;
    size_t segments;
    size_t minGaps;
  } lines[] = {
      {"ML0", Color16(4), 1, 2},   // dash-dot: 2 gaps around the dot in 44 steps
      {"ML5", Color16(3), 1, 10},  // short dash: a gap every 6 steps
      {"ML10", Color16(9), 2, 20},
  };
  FakeDc draw;
  draw.SetRop2(gdi::Rop2::XorPen);
  ASSERT_TRUE(DrawMeasureLines(draw, work, 1, true).ok());
  FakeDc erase;
  erase.SetRop2(gdi::Rop2::XorPen);
  ASSERT_TRUE(DrawMeasureLines(erase, work, 1, false).ok());
  EXPECT_EQ(erase.GetRop2(), gdi::Rop2::XorPen);

  const auto whites = PenStrokes(erase, Color16(15));
  std::vector<std::vector<int64_t>> all;
  for (const Line& l : lines) {
    SCOPED_TRACE(l.table);
    const auto strokes = PenStrokes(draw, l.colour);
    ASSERT_FALSE(strokes.empty());
    EXPECT_GE(GapCount(strokes), l.minGaps);
    all.insert(all.end(), strokes.begin(), strokes.end());
    size_t ends = 0;
    for (const DcCall& c : draw.Only("SetPixel"))
      if (c.a[2] == l.colour) ++ends;
    EXPECT_EQ(ends, l.segments);
  }
  EXPECT_EQ(whites, all) << "the erase retraces every stroke";
  for (const DcCall& c : erase.Only("LineTo")) {
    EXPECT_EQ(c.pen.color, Color16(15));
    EXPECT_EQ(c.rop, gdi::Rop2::CopyPen);
  }
  for (const DcCall& c : erase.Only("SetPixel")) EXPECT_EQ(c.a[2], Color16(15));
}

// One pixel on the screen; on a printer page two pixels scaled, and the dash
// steps grow with the scale.
TEST_F(MeasureLineDisplay, PenAndStepsFollowThePenScale) {
  struct Case {
    float penScale;
    int32_t width;
  } cases[] = {{1.0f, 1}, {2.5f, 5}, {4.0f, 8}};
  size_t screenStrokes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.penScale);
    Conv().PenScale = c.penScale;
    FakeDc dc;
    ASSERT_TRUE(DrawMeasureLines(dc, work, 1, true).ok());
    const auto lines = dc.Only("LineTo");
    ASSERT_FALSE(lines.empty());
    for (const DcCall& l : lines) EXPECT_EQ(l.pen.width, c.width);
    const size_t strokes = PenStrokes(dc, Color16(3)).size();
    if (c.penScale == 1.0f)
      screenStrokes = strokes;
    else
      EXPECT_LT(strokes, screenStrokes) << "steps of 3 x the pen scale";
  }
}

// A layer without its line tables draws nothing and reports no failure.
TEST(MeasureLineDisplayMissing, NoTablesNoStrokes) {
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  ASSERT_TRUE(d.ok());
  FakeDc dc;
  ASSERT_TRUE(DrawMeasureLines(dc, *d, 2, true).ok());
  EXPECT_EQ(dc.Count("LineTo"), 0u);
  EXPECT_EQ(dc.Count("SetPixel"), 0u);
}

}  // namespace
