// A report table left at its default data layer (CData 0, "the current
// layer") reports the data of the layer it lies on, through the program's own
// sizing and drawers, exactly as a table that names that layer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/drawing_fixture.h"
#include "render/layer_drawing.h"
#include "support/fake_dc.h"
#include "ui/document/render_table.h"

namespace hgn {
namespace {

using testing::Fields;
using testing::FakeDc;

class DefaultDataLayer : public testing::DrawingDb {
 protected:
  // Layer 2 holds a site, a ground-level polygon and a measurement point with
  // its shadow; layer 1 other ones, so that a table reading the wrong layer
  // shows it.
  void SetUp() override {
    DrawingDb::SetUp();
    for (int16_t layer : {int16_t{1}, int16_t{2}})
      SetFields("Layer", layer - 1, {{"LayerScale", 200}, {"GLCng", false}, {"PTCng", false}, {"GL", 250.0f}});
    AddPlot("A2", 2, {0, 0}, {30000, 0}, {0, 40000});
    AddPlot("B2", 2, {30000, 0}, {30000, 40000}, {0, 40000});
    AddPlot("Z1", 1, {0, 0}, {1000, 0}, {0, 1000});
    WriteTable("Ly2Gp1", "D3", {{{"X", 0.0f}, {"Y", 0.0f}, {"Z", 0.0f}},
                                {{"X", 6000.0f}, {"Y", 0.0f}, {"Z", 0.0f}},
                                {{"X", 6000.0f}, {"Y", 4000.0f}, {"Z", 1500.0f}},
                                {{"X", 0.0f}, {"Y", 0.0f}, {"Z", 0.0f}}});
    WriteTable("Ly1Gp1", "D3", {{{"X", 0.0f}, {"Y", 0.0f}, {"Z", 7000.0f}},
                                {{"X", 9000.0f}, {"Y", 0.0f}, {"Z", 7000.0f}},
                                {{"X", 0.0f}, {"Y", 0.0f}, {"Z", 7000.0f}}});
    const int32_t p2 = AddObject("Marker", {{"Cap", "P2"}, {"Rst", 1}, {"LayerNo", 2}, {"Disp", true}});
    AddObject("Marker", {{"Cap", "Q1"}, {"Rst", 1}, {"LayerNo", 1}, {"Disp", true}});
    WriteTable("mS(" + std::to_string(p2) + ")", "mS", {{{"X", int16_t{65}}, {"Y", int16_t{160}}}});
  }
  void AddPlot(const char* cap, int16_t layer, PointXY a, PointXY b, PointXY c) {
    AddObject("Plot", {{"Cap", cap}, {"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
                       {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}, {"LayerNo", layer}, {"Disp", true}});
  }
  struct Drawn {
    std::vector<QString> texts;
    float right = 0, bottom = 0;
  };
  // A table of the kind on layer 2 with the data layer, drawn as the layer's
  // drawing draws it: its texts and the frame the sizing gave it.
  Drawn Draw(int16_t kind, int16_t data, float top = 20.0f) {
    const int32_t row = AddObject("Table", {{"Knd", kind}, {"CData", data}, {"Vsb", true}, {"LayerNo", 2},
                                            {"Disp", true}, {"CRect_Left", 20.0f}, {"CRect_Top", top}});
    FakeDc dc;
    const db::Status s = DrawObjectByKind(dc, work, 2, 10, row, true, ProgramRenderServices());
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    Drawn d;
    for (const auto& c : dc.Only("TextOut")) d.texts.push_back(c.text);
    auto rs = work.OpenTable("Table");
    EXPECT_TRUE(rs->MoveTo(row).ok());
    d.right = rs->Single("CRect_Right").value_or(-1);
    d.bottom = rs->Single("CRect_Bottom").value_or(-1);
    return d;
  }
  static bool Has(const std::vector<QString>& texts, const char* t) {
    return std::find(texts.begin(), texts.end(), QString::fromUtf8(t)) != texts.end();
  }
};

TEST_F(DefaultDataLayer, EveryKindReportsTheTablesOwnLayer) {
  struct Case {
    int16_t kind;
    std::vector<const char*> own;    // texts of layer 2's data
    std::vector<const char*> other;  // texts of layer 1's data
  };
  const std::vector<Case> cases = {
      {0, {"A2", "B2", "1,200."}, {"Z1"}},
      // Perimeters 6 + 4 + 7.211 m on layer 2, 9 + 9 m at 7 m (products 126) on layer 1.
      {1, {"平均地盤面算定表", "17.", "211"}, {"18.", "126."}},
      {2, {"+1,500", "6,000"}, {"+7,000", "9,000"}},
      {3, {"P2", "9:05", "10:40"}, {"Q1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Drawn byDefault = Draw(c.kind, 0);
    const Drawn named = Draw(c.kind, 2);
    for (const char* t : c.own) EXPECT_TRUE(Has(byDefault.texts, t)) << t;
    for (const char* t : c.other) EXPECT_FALSE(Has(byDefault.texts, t)) << t;
    EXPECT_EQ(byDefault.texts, named.texts);
    EXPECT_EQ(byDefault.right, named.right);
    EXPECT_EQ(byDefault.bottom, named.bottom);
  }
}

// The blocks of a row table take their height from the sheet and its margins
// alone: a table placed low on the sheet keeps the shape it has at the top,
// running past the bottom margin where the user put it.
TEST_F(DefaultDataLayer, ARowTableKeepsItsShapeWhereverItIsPlaced) {
  // A3, margins 10 and 10: 271 mm free, 33 rows to a block.
  SetFields("Layer", 1, {{"MergeTop", 10.0f}, {"MergeBottom", 10.0f}});
  struct Case {
    int pairs;  // site rectangles of two triangles added to layer 2's two
    float width, height;
  };
  const std::vector<Case> cases = {
      {0, 90, 32},    // 4 rows
      {9, 90, 176},   // 22 rows
      {16, 180, 144},  // 36 rows: two blocks of 18
  };
  int added = 0;
  for (const Case& c : cases) {
    for (; added < c.pairs; ++added) {
      const float y = 50000.0f + 1000.0f * static_cast<float>(added);
      AddPlot("C", 2, {0, y}, {1000, y}, {0, y + 500});
      AddPlot("D", 2, {1000, y}, {1000, y + 500}, {0, y + 500});
    }
    for (const float top : {20.0f, 150.0f, 270.0f, 274.0f, 290.0f}) {
      SCOPED_TRACE(std::to_string(c.pairs) + " pairs, top " + std::to_string(top));
      const Drawn d = Draw(0, 2, top);
      EXPECT_EQ(d.right, 20.0f + c.width);
      EXPECT_EQ(d.bottom, top + c.height);
    }
  }
}

}  // namespace
}  // namespace hgn
