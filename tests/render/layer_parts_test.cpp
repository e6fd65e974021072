/*
 * Checks how the parts of a layer become device calls, with a fake device that records calls for
 * inspection. A test usually writes an object row and a part that refers to it by kind and row
 * number, draws the layer from the working database, then counts fills and edges and reads the
 * brush or pen in use. The part gives the geometry and tells which object edge each side carries;
 * the object gives colours and styles. Where a test swaps one part for another it clears the part
 * table first, because drawing takes in the rows already there.
 */
#include <gtest/gtest.h>

#include "render/layer_parts.h"
#include "drawing_fixture.h"
#include "object_test_support.h"

using namespace hgn;
using namespace hgn::testing;

namespace {

// The three colours differ, so the colour in a recorded call tells whether back, line or hatch was
// used.
constexpr gdi::Rgb kBack = gdi::MakeRgb(200, 255, 200);
constexpr gdi::Rgb kLine = gdi::MakeRgb(0, 0, 200);
constexpr gdi::Rgb kHatch = gdi::MakeRgb(0, 120, 0);

class Parts : public DrawingDb {
 protected:
  // The base set-up runs first because the table is created in the database it prepares. Layer 1
  // alone gets a part table here, which leaves layer 2 for the missing-table test.
  void SetUp() override {
    DrawingDb::SetUp();
    ASSERT_TRUE(db::CreateTableFromTemplate(work, "Ly1Part", "Part").ok());
  }
  // Returns the row number of the new plane, which the part then stores as Dms.
  int32_t AddPlane(int16_t back, int16_t fill, int16_t style, Fields more = {}) {
    Fields f = {{"BStyle", back}, {"BColor", kBack}, {"FStyle", fill}, {"FColor", kHatch}, {"DStyle", style},
                {"DColor", kLine}, {"BWidth", 1}, {"LayerNo", 1}, {"Disp", true}};
    f.insert(f.end(), more.begin(), more.end());
    return AddObject("Plane", f);
  }
  // A part of a square 10 m across at (x, y), edges carrying object edges 1 to 4.
  void AddPart(int16_t knd, int32_t dms, float aZ, std::array<int16_t, 4> dstyle = {1, 2, 3, 4}, float x = 0,
               float y = 0, std::array<float, 4> z = {0, 0, 0, 0}) {
    // Side n runs from vertex n to the next, and side 4 closes back to vertex 1. With the vertices
    // placed as below, side 1 is the bottom and side 3 the top; DStyle(n) belongs to side n.
    auto rs = work.OpenTable("Ly1Part");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Append({{"Dms", dms}, {"Knd", knd}, {"DStyle(1)", dstyle[0]}, {"DStyle(2)", dstyle[1]},
                            {"DStyle(3)", dstyle[2]}, {"DStyle(4)", dstyle[3]}, {"Pt(1)_X", x},
                            {"Pt(1)_Y", y}, {"Pt(2)_X", x + 10000}, {"Pt(2)_Y", y}, {"Pt(3)_X", x + 10000},
                            {"Pt(3)_Y", y + 10000}, {"Pt(4)_X", x}, {"Pt(4)_Y", y + 10000}, {"Zp(1)", z[0]},
                            {"Zp(2)", z[1]}, {"Zp(3)", z[2]}, {"Zp(4)", z[3]}, {"a_Z", aZ}})
                    .ok());
  }
  FakeDc Draw(bool colorFlag = true, bool contour = false) {
    FakeDc dc;
    // EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(DrawLayerParts(dc, work, 1, colorFlag, contour).ok());
    return dc;
  }
};

}  // namespace

TEST_F(Parts, MissingTableDrawsNothing) {
  FakeDc dc;
  // A layer without a part table counts as empty: the call succeeds.
  EXPECT_TRUE(DrawLayerParts(dc, work, 2, true, true).ok());
  EXPECT_TRUE(dc.calls.empty());
}

TEST_F(Parts, FillByBackAndHatch) {
  struct Case {
    int16_t back, fill;
    // The sign of a_Z does not matter for the fill, only its size: -0.5 is filled, 0.01 is not.
    float aZ;
    bool filled;
    gdi::BrushStyle brush;
    gdi::Rgb color;
  } cases[] = {
      {1, 0, 1, true, gdi::BrushStyle::Solid, kBack},
      {1, 5, 1, true, gdi::BrushStyle::Hatch, kHatch},
      {0, 3, 1, true, gdi::BrushStyle::Hatch, kHatch},
      {0, 0, 1, false, gdi::BrushStyle::Solid, 0},
      {1, 1, 0.01f, false, gdi::BrushStyle::Solid, 0},  // edge-on: no fill
      {1, 1, -0.5f, true, gdi::BrushStyle::Hatch, kHatch},
  };
  for (const Case& c : cases) {
    // Without this the parts of earlier cases would be drawn and counted again.
    ASSERT_TRUE(work.ClearTable("Ly1Part").ok());
    AddPart(7, AddPlane(c.back, c.fill, 1), c.aZ);
    FakeDc dc = Draw();
    const auto fills = dc.Only("FillRgn");
    // One fill at most: with both a back and a hatch, the two go into a single FillRgn with a
    // hatch brush.
    ASSERT_EQ(fills.size(), c.filled ? 1u : 0u) << c.back << " " << c.fill << " " << c.aZ;
    // Still four when the plane has a back, so a side with a line style is not stroked a second
    // time in the back colour.
    EXPECT_EQ(dc.Count("MoveTo"), 4u);  // the edges are drawn all the same
    if (!c.filled) continue;
    EXPECT_EQ(fills[0].brush.style, c.brush);
    EXPECT_EQ(fills[0].brush.color, c.color);
    if (c.brush == gdi::BrushStyle::Hatch) {
      // Fill codes count from 1 and hatch styles from 0: code 5 gives style 4, and code 0 means no
      // hatch.
      EXPECT_EQ(fills[0].brush.hatch, static_cast<gdi::HatchStyle>(c.fill - 1));
    }
  }
}

TEST_F(Parts, BackPassOnlyOnTheScreen) {
  // An opaque plane whose edges have no line: on the screen its edges are
  // painted in the back colour; printed they are not.
  AddPart(7, AddPlane(1, 0, 0), 1);
  FakeDc screen = Draw();
  ASSERT_EQ(screen.Count("MoveTo"), 4u);
  for (const DcCall& c : screen.Only("LineTo")) EXPECT_EQ(c.pen.color, kBack);
  // A pen scale above 1 stands for a printer page. The face keeps its fill there; just the
  // back-coloured edges go.
  Conv().PenScale = 2;
  FakeDc printed = Draw();
  EXPECT_EQ(printed.Count("MoveTo"), 0u);
  EXPECT_EQ(printed.Count("FillRgn"), 1u);
}

TEST_F(Parts, OnlyEdgesThatNameAnObjectEdgeAndLongerThanAPixel) {
  // The plane has no back, so sides 2 and 4, which name no object edge, are not painted in a back
  // colour either.
  AddPart(7, AddPlane(0, 0, 1), 1, {1, 0, 3, 0});
  EXPECT_EQ(Draw().Count("MoveTo"), 2u);
  // A site part: vertex 4 repeats corner 1, its closing edge has length 0.
  ASSERT_TRUE(work.ClearTable("Ly1Part").ok());
  // All three plot sides have a line style, so side 2 of the part is left out because its DStyle
  // is 0, not because of the plot.
  const int32_t plot = AddObject("Plot", {{"KStyle(1)", 1}, {"KStyle(2)", 2}, {"KStyle(3)", 1}, {"KColor", kLine},
                                          {"LayerNo", 1}, {"KBStyle", 0}, {"KFStyle", 0}});
  auto rs = work.OpenTable("Ly1Part");
  ASSERT_TRUE(rs->Append({{"Dms", plot}, {"Knd", 5}, {"DStyle(1)", 1}, {"DStyle(2)", 0}, {"DStyle(3)", 3},
                          {"DStyle(4)", 0}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f},
                          {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 10000.0f}, {"Pt(4)_X", 0.0f},
                          {"Pt(4)_Y", 0.0f}, {"a_Z", 1.0f}})
                  .ok());
  FakeDc dc = Draw();
  EXPECT_EQ(dc.Count("MoveTo"), 2u);  // outer sides 1 and 3 only
  // An edge of one device pixel or less.
  ASSERT_TRUE(work.ClearTable("Ly1Part").ok());
  auto rs2 = work.OpenTable("Ly1Part");
  // All four sides name an object edge here, so length alone decides: sides 1 and 3 are 30 long
  // and drop out, sides 2 and 4 are 10000 long and stay.
  ASSERT_TRUE(rs2->Append({{"Dms", AddPlane(0, 0, 1)}, {"Knd", 7}, {"DStyle(1)", 1}, {"DStyle(2)", 2},
                           {"DStyle(3)", 3}, {"DStyle(4)", 4}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f},
                           {"Pt(2)_X", 30.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 30.0f}, {"Pt(3)_Y", 10000.0f},
                           {"Pt(4)_X", 0.0f}, {"Pt(4)_Y", 10000.0f}, {"a_Z", 1.0f}})
                  .ok());
  EXPECT_EQ(Draw().Count("MoveTo"), 2u);  // 30 mm at 1/100 is a third of a pixel
}

TEST_F(Parts, GroundSectionFaceIsGreyWithBlackEdgesButTheTop) {
  // Kind 12 is drawn with row number 0 and no object added, so its colours do not come from an
  // object row.
  AddPart(12, 0, 1);
  FakeDc dc = Draw();
  const auto fills = dc.Only("FillRgn");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].brush.color, Color16(7));
  size_t black = 0, grey = 0;
  // The pen is read at MoveTo, so it has to be selected before the side is started.
  for (const DcCall& c : dc.Only("MoveTo")) {
    black += c.pen.color == Color16(0);
    grey += c.pen.color == Color16(7);
  }
  EXPECT_EQ(black, 3u);
  EXPECT_EQ(grey, 1u);  // edge 3 in the fill's grey on the screen
}

TEST_F(Parts, ContoursOnlyForSitesWithBothFlags) {
  SetFields("Layer", 0, {{"Zp(1)_X", 3000.0f}, {"Zp(1)_Y", 0.0f}, {"Zp(2)_X", 500.0f}, {"Zp(2)_Y", 500.0f}});
  // No side style, back or fill, so each MoveTo counted below belongs to a contour.
  const int32_t plot = AddObject("Plot", {{"KStyle(1)", 0}, {"KStyle(2)", 0}, {"KStyle(3)", 0}, {"KColor", kLine},
                                          {"LayerNo", 1}, {"KBStyle", 0}, {"KFStyle", 0}});
  // The ground rises from 0 along side 1 to 2000 along side 3. The multiples of 500 strictly
  // between are 500, 1000 and 1500, which agrees with the three lines expected.
  AddPart(5, plot, 0.9f, {0, 0, 0, 0}, 0, 0, {0, 0, 2000, 2000});
  struct Case {
    bool zf, flag;
    size_t lines;
  } cases[] = {{true, true, 3}, {false, true, 0}, {true, false, 0}};
  // The same part serves all the cases; what changes is Zf in the layer row and the flag passed by
  // the caller, and both must be set.
  for (const Case& c : cases) {
    SetFields("Layer", 0, {{"Zf", c.zf}});
    FakeDc dc = Draw(true, c.flag);
    EXPECT_EQ(dc.Count("MoveTo"), c.lines) << c.zf << c.flag;
    EXPECT_EQ(dc.Count("SetPixel"), c.lines);
  }
  // A flat site has none.
  ASSERT_TRUE(work.ClearTable("Ly1Part").ok());
  // The height 1000 is itself a multiple of 500, yet equal corners leave no slope for a line to
  // cross.
  AddPart(5, plot, 1, {0, 0, 0, 0}, 0, 0, {1000, 1000, 1000, 1000});
  SetFields("Layer", 0, {{"Zf", true}});
  EXPECT_EQ(Draw(true, true).Count("MoveTo"), 0u);
}

TEST_F(Parts, ErasingIsWhite) {
  AddPart(7, AddPlane(1, 4, 2), 1);
  FakeDc dc = Draw(false);
  // Equality with a set of one colour covers fill and edges together: a single call in the plane's
  // own colours would fail it.
  EXPECT_EQ(ColoursUsed(dc), (std::set<gdi::Rgb>{Color16(15)}));
  ASSERT_EQ(dc.Count("FillRgn"), 1u);
  // The plane has hatch code 4, but erasing uses a solid brush, which covers the whole face and
  // not just the hatch lines.
  EXPECT_EQ(dc.Only("FillRgn")[0].brush.style, gdi::BrushStyle::Solid);
}

TEST_F(Parts, PartOfAMissingObjectDrawsNothing) {
  // Neither part has an object added for it. Draw also expects success, so such parts are passed
  // over without an error.
  AddPart(7, 99, 1);
  AddPart(3, 1, 1);
  FakeDc dc = Draw();
  EXPECT_TRUE(dc.calls.empty());
}
