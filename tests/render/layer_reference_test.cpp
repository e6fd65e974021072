#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"
#include "render/layer_drawing.h"
#include "render/primitives.h"
#include "drawing_fixture.h"

using namespace hgn;
using hgn::testing::DrawingDb;
using hgn::testing::Fields;

namespace {

using hgn::testing::Rgb;

// Beside this file, whatever directory the test runs in.
QString LayerReferencePath() {
  return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("reference/layer_drawing.png"));
}

class LayerReference : public DrawingDb {
 protected:
  // A site with its boundary and measurement lines and two shadow levels on
  // the left; dimension lines, arcs and paths with fills on the right.
  // Scale 1/200: one metre is 5 paper mm, 15 pixels.
  void BuildLayer() {
    Conv().LayerScale = 200;
    SetFields("Layer", 0, {{"LayerScale", 200}, {"BMLDsp", true}, {"MSLDsp", true}, {"MTLDsp", true},
                           {"MsInterval", 0}});
    SetFields("Shade", 0, {{"Restriction5", 0}, {"Restriction1", 0}});
    auto rect = [](float l, float b, float r, float t) {
      return std::vector<std::array<float, 4>>{{l, b, r, b}, {r, b, r, t}, {r, t, l, t}, {l, t, l, b}};
    };
    AddSegments("Ly1ML0", rect(-30000, -6000, -14000, 6000));
    AddSegments("Ly1ML5", rect(-35000, -11000, -9000, 11000));
    AddSegments("Ly1ML10", rect(-40000, -16000, -4000, 16000));
    AddSegments("Ly1MSL6", {{-32000, 8000, -26000, 13000}, {-26000, 13000, -18000, 13500}, {-18000, 13500, -12000, 8000}});
    AddSegments("Ly1MSL4", {{-36000, 8000, -28000, 17000}, {-28000, 17000, -16000, 18000}, {-16000, 18000, -7000, 8000}});
    AddSegments("Ly1MTL4", {{-30000, 6000, -38000, 14000}});
    AddSegments("Ly1MTL8", {{-22000, 6000, -22000, 19000}});
    AddSegments("Ly1MTL12", {{-14000, 6000, -6000, 14000}});

    auto list = [&](int16_t obj, int32_t row) { AddListRow("LB(1)", obj, row); };
    const gdi::Rgb blue = Rgb(0, 0, 160), red = Rgb(200, 0, 0);
    // A dimension line with filled heads and its length above it.
    list(2, AddLine({4000, 22000}, {24000, 22000},
                    {{"Edge(1)", 5}, {"Edge(2)", 5}, {"Cap", "A"}, {"LData", 12}, {"LSide", 2}, {"LColor", blue}}));
    // A line up the sheet with its direction, a dot and an open circle.
    list(2, AddLine({37000, 4000}, {37000, 20000},
                    {{"Edge(1)", 1}, {"Edge(2)", 2}, {"Cap", "B"}, {"LData", 2}, {"LSide", 1}, {"LBStyle", 1}}));
    // Letter marks: in a circle at the start, on a white box at the end.
    list(2, AddLine({4000, 17000}, {16000, 17000}, {{"Edge(1)", 10}, {"Edge(2)", 9}, {"Cap", "X1"}, {"LStyle", 3}}));
    // A circular arc with its sweep along the outside on a yellow band.
    list(3, AddArc({29000, 9000}, {34000, 9000}, 20, 160,
                   {{"Cap", "R"}, {"AngDisp", true}, {"ALign", 1}, {"ABStyle", 1}, {"ABColor", Rgb(255, 255, 160)},
                    {"Edge(1)", 3}, {"Edge(2)", 3}, {"AColor", red}, {"BWidth", 4}}));
    // An elliptic arc with its caption across the curve, a hollow head.
    list(3, AddArc({14000, -12000}, {20000, -12000}, -60, 200,
                   {{"Cap", "E"}, {"AForm", 2}, {"ALign", 2}, {"Edge(2)", 4}, {"AStyle", 2}}, 0.6f));

    // A rectangle with chamfered corners, back colour and cross hatch, and a
    // triangle nested in it that reaches out over its lower side: the union
    // is filled, and the triangle's sides show outside the rectangle only.
    const Fields border = {{"LColor", blue}, {"BWidth", 4}};
    std::vector<std::pair<int16_t, int32_t>> members;
    const PointXY r[4] = {{4000, -2000}, {24000, -2000}, {24000, 12000}, {4000, 12000}};
    for (int i = 0; i < 4; ++i) members.push_back({2, AddLine(r[i], r[(i + 1) % 4], border)});
    const PointXY t[3] = {{16000, -6000}, {24000, -6000}, {20000, 2000}};
    std::vector<std::pair<int16_t, int32_t>> tri;
    for (int i = 0; i < 3; ++i) tri.push_back({2, AddLine(t[i], t[(i + 1) % 3], {{"LColor", red}})});
    const int32_t nested = AddPath(tri, {{"PBStyle", 1}, {"PBColor", Rgb(255, 220, 220)}});
    members.push_back({4, nested});
    list(4, AddPath(members, {{"PCStyle", 1}, {"PCSz", 2000.0f}, {"PBStyle", 1}, {"PBColor", Rgb(210, 240, 255)},
                              {"PFStyle", 5}, {"PFColor", Rgb(120, 160, 200)}, {"BWidth", 4}}));
    // Rounded corners, one side dashed, a diagonal hatch.
    members.clear();
    const PointXY q[4] = {{26000, -20000}, {38000, -20000}, {38000, -8000}, {26000, -8000}};
    for (int i = 0; i < 4; ++i)
      members.push_back({2, AddLine(q[i], q[(i + 1) % 4], {{"LStyle", i == 2 ? 2 : 1}, {"BWidth", 4}})});
    list(4, AddPath(members, {{"PCStyle", 2}, {"PCSz", 2000.0f}, {"PBStyle", 1}, {"PBColor", Rgb(220, 255, 220)},
                              {"PFStyle", 3}, {"PFColor", Rgb(0, 128, 0)}}));
    // A half disc: a line and an arc.
    const int32_t chord = AddLine({4000, -26000}, {16000, -26000});
    const int32_t half = AddArc({10000, -26000}, {16000, -26000}, 0, 180);
    list(4, AddPath({{2, chord}, {3, half}}, {{"PBStyle", 1}, {"PBColor", Rgb(255, 230, 200)}}));
  }
};

}  // namespace

TEST_F(LayerReference, LayerWithLinesArcsPathsAndDerivedLinesMatchesItsReference) {
  gdi::InstallFontSubstitutions();
  BuildLayer();
  QImage im(1260, 891, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  {
    gdi::ImageDc dc(im);
    ASSERT_TRUE(DrawLayer(dc, work, 1, NoRenderServices()).ok());
  }
  const QString path = LayerReferencePath();
  if (qEnvironmentVariableIsSet("HGN_UPDATE_REFERENCE")) {
    ASSERT_TRUE(im.save(path)) << path.toStdString();
    return;
  }
  QImage ref(path);
  ASSERT_FALSE(ref.isNull()) << path.toStdString();
  ref = ref.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(im, ref);
  // Fills lie inside their outlines: the triangle's back, the rectangle's
  // back and the half disc, probed well inside.
  auto pixel = [&](float x, float y) {
    PointXY p{x, y};
    RealToZmn(p);
    return im.pixel(PxX(p.X), PxY(p.Y)) & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(10000, -24000), 0xFFE6C8u);
  EXPECT_EQ(pixel(3000, -24000), 0xFFFFFFu);
}
