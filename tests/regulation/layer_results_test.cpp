// The upkeep of a layer's derived results: the site's height range, whether
// shadows can be shown, the other layers' stale flags, the data layers of the
// shown shadow-hours tables and the drawings that show a changed value.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "regulation/layer_results.h"
#include "render/drawing_fixture.h"

namespace hgn {
namespace {

using testing::Fields;

// Each test builds a small drawing in the work database, calls one upkeep function, then reads the
// changed fields back from the Layer table or collects the layer numbers handed to a callback. The
// helpers write plots, planes and layer settings into the same database that the functions read,
// so rows added earlier in a test still count later in it. Fields are often preset to the opposite
// of the expected result, so that a write that never happened shows up.
class LayerResultsTest : public testing::DrawingDb {
 protected:
  // One right triangle, the lower right half of a rectangle 20 m by 15 m centred on the origin;
  // only the corner heights vary.
  int32_t AddPlot(float z1, float z2, float z3, int16_t layer = 1, bool shown = true) {
    return AddObject("Plot", {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -7500.0f}, {"Pt(2)_X", 10000.0f},
                              {"Pt(2)_Y", -7500.0f}, {"Pt(3)_X", 10000.0f}, {"Pt(3)_Y", 7500.0f},
                              {"Zp(1)", z1}, {"Zp(2)", z2}, {"Zp(3)", z3}, {"LayerNo", layer}, {"Disp", shown}});
  }
  // A flat plane of the layer at height z over the rectangle.
  int32_t AddPlane(float l, float b, float r, float t, int16_t layer = 1, int32_t grp = 0) {
    // The corners run counter-clockwise from (l, b), and all four stand at 10000.
    return AddObject("Plane", {{"Pt(1)_X", l}, {"Pt(1)_Y", b}, {"Pt(2)_X", r}, {"Pt(2)_Y", b}, {"Pt(3)_X", r},
                               {"Pt(3)_Y", t}, {"Pt(4)_X", l}, {"Pt(4)_Y", t}, {"Zp(1)", 10000.0f},
                               {"Zp(2)", 10000.0f}, {"Zp(3)", 10000.0f}, {"Zp(4)", 10000.0f}, {"Grp", grp},
                               {"LayerNo", layer}, {"Disp", true}});
  }
  // Layer numbers start at 1 and row positions at 0, so layer 3 is row 2.
  void SetLayer(int16_t layer, const Fields& f) { SetFields("Layer", layer - 1, f); }
  bool LayerBool(int16_t layer, const char* field) { return Field("Layer", layer - 1, field).asNumber() != 0; }
  float LayerSingle(int16_t layer, const char* field) {
    return static_cast<float>(Field("Layer", layer - 1, field).asNumber());
  }
};

// A range of 0.0005 switches Zf off and one of 0.002 leaves it on, so the limit lies between the
// two.
TEST_F(LayerResultsTest, HeightRangeSwitchesContoursOffOnlyOnAFlatSite) {
  struct Case {
    float z1, z2, z3;
    bool zfAfter;
  } cases[] = {{10.0f, 10.0005f, 10.0f, false}, {10.0f, 10.002f, 10.0f, true}, {0.0f, 5000.0f, -200.0f, true}};
  AddPlot(-900.0f, 9000.0f, 0.0f, 9);  // a piece of another layer does not count
  // Plots stay in the table from case to case, so each case takes a fresh layer, 1 to 3.
  int16_t layer = 1;
  for (const Case& c : cases) {
    AddPlot(c.z1, c.z2, c.z3, layer);
    // If this piece counted, the first case would get a low of 0 instead of 10 and keep Zf on.
    AddPlot(0.0f, 0.0f, 0.0f, layer, false);  // nor a hidden piece
    // No case has 77 or 66 as its high or low, so a range that was not written cannot pass.
    SetLayer(layer, {{"Zf", true}, {"Zp(1)_X", 77.0f}, {"Zp(1)_Y", 66.0f}});
    ASSERT_TRUE(LayerZRangeSet(work, layer).ok());
    const float high = std::max({c.z1, c.z2, c.z3}), low = std::min({c.z1, c.z2, c.z3});
    EXPECT_FLOAT_EQ(LayerSingle(layer, "Zp(1)_X"), high);
    EXPECT_FLOAT_EQ(LayerSingle(layer, "Zp(1)_Y"), low);
    EXPECT_EQ(LayerBool(layer, "Zf"), c.zfAfter) << c.z2;
    ++layer;
  }
}

TEST_F(LayerResultsTest, HeightRangeWithoutASiteKeepsTheRow) {
  SetLayer(3, {{"Zf", true}, {"Zp(1)_X", 12.5f}, {"Zp(1)_Y", -3.0f}});
  // The only plot is hidden; if it counted, both heights would become 1.
  AddPlot(1.0f, 1.0f, 1.0f, 3, false);
  ASSERT_TRUE(LayerZRangeSet(work, 3).ok());
  EXPECT_TRUE(LayerBool(3, "Zf"));
  EXPECT_FLOAT_EQ(LayerSingle(3, "Zp(1)_X"), 12.5f);
  EXPECT_FLOAT_EQ(LayerSingle(3, "Zp(1)_Y"), -3.0f);
}

TEST_F(LayerResultsTest, ShadowResetMarksEveryOtherLayer) {
  // The flags start at the values layer 3 must keep, so a changed layer differs from an untouched
  // one in all four.
  for (int16_t k = 1; k <= 10; ++k)
    SetLayer(k, {{"SLCng", false}, {"TLCng", false}, {"MSLDsp", true}, {"MTLDsp", true}});
  ASSERT_TRUE(OtherLayersShadowReset(work, 3).ok());
  for (int16_t k = 1; k <= 10; ++k) {
    const bool other = k != 3;
    EXPECT_EQ(LayerBool(k, "SLCng"), other) << k;
    EXPECT_EQ(LayerBool(k, "TLCng"), other) << k;
    EXPECT_EQ(LayerBool(k, "MSLDsp"), !other) << k;
    EXPECT_EQ(LayerBool(k, "MTLDsp"), !other) << k;
  }
}

TEST_F(LayerResultsTest, CanShowShadowsNeedsABuildingInTheSite) {
  EXPECT_FALSE(*CanShowShadows(work, 1));  // nothing at all
  AddPlane(-2000, -2000, 2000, 2000);
  EXPECT_FALSE(*CanShowShadows(work, 1));  // a building without a site
  AddPlot(0, 0, 0);
  // The upper left half of the rectangle; with the triangle from AddPlot it completes the site,
  // and the building lies across their common diagonal.
  AddObject("Plot", {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -7500.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 7500.0f},
                     {"Pt(3)_X", -10000.0f}, {"Pt(3)_Y", 7500.0f}, {"LayerNo", 1}, {"Disp", true}});
  EXPECT_TRUE(*CanShowShadows(work, 1));
  ASSERT_TRUE(CanDspSave(work, 1).ok());
  EXPECT_TRUE(LayerBool(1, "CanDsp"));
  // Layer 2: the same site, its only building outside it.
  AddObject("Plot", {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -7500.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -7500.0f},
                     {"Pt(3)_X", 10000.0f}, {"Pt(3)_Y", 7500.0f}, {"LayerNo", 2}, {"Disp", true}});
  // The site ends at x = 10000 and y = 7500, so this building lies wholly beyond it.
  AddPlane(20000, 20000, 24000, 24000, 2);
  // Preset to true, so the false read below must have been written by the save.
  SetLayer(2, {{"CanDsp", true}});
  ASSERT_TRUE(CanDspSave(work, 2).ok());
  EXPECT_FALSE(LayerBool(2, "CanDsp"));  // the layer's own answer, not the first layer's
}

// A CData of 0 stands for the table's own layer, which is how the third row gives 6; 11 and -1 are
// skipped.
TEST_F(LayerResultsTest, ShownTableDataLayersListEachLayerOnceAndSkipBadNumbers) {
  const struct {
    int16_t knd, data, layer;
    bool disp;
  } tables[] = {{3, 4, 1, true}, {3, 4, 2, true}, {3, 0, 6, true}, {3, 11, 1, true},
                {3, -1, 1, true}, {3, 7, 1, false}, {1, 8, 1, true}, {3, 2, 1, true}};
  for (const auto& t : tables)
    AddObject("Table", {{"Knd", t.knd}, {"CData", t.data}, {"LayerNo", t.layer}, {"Disp", t.disp}});
  auto layers = ShownTableDataLayers(work, 3);
  ASSERT_TRUE(layers.ok());
  // The order is that of first appearance, not sorted: 4, 6, 2.
  EXPECT_EQ(*layers, (std::vector<int16_t>{4, 6, 2}));
}

TEST_F(LayerResultsTest, LineDataDropsOnlyTheLayersThatShowALineWithTheCode) {
  AddLine({0, 0}, {1000, 0}, {{"LData", 5}, {"LayerNo", 7}, {"Disp", true}});
  AddLine({0, 0}, {1000, 0}, {{"LData", 5}, {"LayerNo", 8}, {"Disp", false}});
  AddLine({0, 0}, {1000, 0}, {{"LData", 6}, {"LayerNo", 9}, {"Disp", true}});
  SetLayer(5, {{"DispLayer(7)", true}});
  SetLayer(2, {{"DispLayer(7)", true}});   // the changed layer itself is never dropped
  SetLayer(4, {{"DispLayer(8)", true}});   // a hidden line does not count
  SetLayer(6, {{"DispLayer(9)", true}});   // another code
  std::vector<int16_t> dropped;
  // Layer 2 is the changed one and 5 the line code; the 5 in the expected list is a layer number.
  ASSERT_TRUE(LineDataLayersInvalidate(work, 2, 5, [&](int16_t l) { dropped.push_back(l); }).ok());
  // Layer 7 shows itself (the template's own switch), so its drawing goes too.
  EXPECT_EQ(dropped, (std::vector<int16_t>{5, 7}));
}

TEST_F(LayerResultsTest, CompassesOfTheShadowDirectionDropTheirLayerOnce) {
  AddObject("Compas", {{"CStyle", 3}, {"LayerNo", 4}, {"Disp", true}});
  AddObject("Compas", {{"CStyle", 3}, {"LayerNo", 4}, {"Disp", true}});
  // Shown and of the right style, but its layer number 12 is out of range, so it drops nothing.
  AddObject("Compas", {{"CStyle", 3}, {"LayerNo", 12}, {"Disp", true}});
  AddObject("Compas", {{"CStyle", 1}, {"LayerNo", 5}, {"Disp", true}});
  AddObject("Compas", {{"CStyle", 3}, {"LayerNo", 6}, {"Disp", false}});
  std::vector<int16_t> dropped;
  ASSERT_TRUE(CompasLayersInvalidate(work, [&](int16_t l) { dropped.push_back(l); }).ok());
  EXPECT_EQ(dropped, (std::vector<int16_t>{4}));
}

}  // namespace
}  // namespace hgn
