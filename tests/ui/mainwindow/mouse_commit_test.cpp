// Drags of the selection through the main window's drawing area, committed
// into the kind tables: a building moved, a site corner with its road, a
// drag refused from its first step, a plane tilted.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QTest>

#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/mouse_fixture.h"

namespace hgn {
namespace {

class MouseCommit : public testing::MouseWindowTest {
 protected:
  void SetUp() override {
    MouseWindowTest::SetUp();
    doc->ToolChange(0);
  }
  std::vector<float> Row(const char* table, int16_t pos, std::vector<const char*> fields) {
    auto t = Work().OpenTable(table);
    EXPECT_TRUE(t.ok() && t->MoveTo(pos).ok());
    std::vector<float> out;
    for (const char* f : fields) out.push_back(t->Single(f).value_or(-99999.0f));
    return out;
  }
  int16_t Site(PointXY a, PointXY b, PointXY c) {
    return AddObject(kKindPlot, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
                                 {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}, {"Zp(4)", 1.0f}})
        .first;
  }
  int16_t Plane(std::array<PointXY, 4> p, std::array<float, 4> z) {
    return AddObject(kKindPlane, {{"Pt(1)_X", p[0].X}, {"Pt(1)_Y", p[0].Y}, {"Pt(2)_X", p[1].X}, {"Pt(2)_Y", p[1].Y},
                                  {"Pt(3)_X", p[2].X}, {"Pt(3)_Y", p[2].Y}, {"Pt(4)_X", p[3].X}, {"Pt(4)_Y", p[3].Y},
                                  {"Zp(1)", z[0]}, {"Zp(2)", z[1]}, {"Zp(3)", z[2]}, {"Zp(4)", z[3]},
                                  {"BStyle", int16_t{1}}, {"Grp", int16_t{0}}})
        .first;
  }
};

const std::vector<const char*> kCorners{"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "Pt(3)_X", "Pt(3)_Y",
                                         "Pt(4)_X", "Pt(4)_Y", "Zp(1)",   "Zp(2)",   "Zp(3)",   "Zp(4)"};

TEST_F(MouseCommit, ADraggedBuildingLandsInThePlaneTable) {
  const int16_t plane = Plane({PointXY{-6000, -4000}, {-3000, -4000}, {-3000, -1000}, {-6000, -1000}},
                              {3000, 3000, 3000, 3000});
  Shown();
  const std::vector<float> before = Row("Plane", plane, kCorners);
  const QPoint from = PixelOf({-4500, -2500});
  Drag(from, from + QPoint(30, 0));
  const std::vector<float> after = Row("Plane", plane, kCorners);
  const float dx = 30 * RealPerPixel();
  for (int i = 0; i < 8; i += 2) {
    EXPECT_NEAR(after[i], before[i] + dx, 1.0) << kCorners[i];
    EXPECT_NEAR(after[i + 1], before[i + 1], 1.0) << kCorners[i + 1];
  }
  EXPECT_EQ(doc->UndoRec()[1], 8);
  EXPECT_TRUE(doc->DBChanged());
}

TEST_F(MouseCommit, ASiteCornerCarriesItsRoadAndATurnOverIsRefused) {
  const int16_t site = Site({0, 0}, {8000, 0}, {0, 6000});
  const int16_t road = AddObject(kKindRoad, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -3000.0f}, {"Pt(2)_X", 8000.0f},
                                             {"Pt(2)_Y", -3000.0f}, {"RDist_X", 3000.0f}, {"RDist_Y", 3000.0f},
                                             {"RRef_X", int32_t{1}}, {"RRef_Y", int32_t{1}}})
                           .first;
  Shown();
  // Corner 3 dragged down across side 1 at the first step: refused, nothing changes.
  const std::vector<float> siteBefore = Row("Plot", site, kCorners);
  const std::vector<float> roadBefore = Row("Road", road, {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"});
  DragThrough(PixelOf({0, 6000}), {PixelOf({0, -2000})});
  EXPECT_EQ(Row("Plot", site, kCorners), siteBefore);
  EXPECT_EQ(Row("Road", road, {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"}), roadBefore);

  // Corner 2 dragged up: side 1 turns, and the road along it keeps to it:
  // its width at that end becomes the far end's distance from the new side.
  Drag(PixelOf({8000, 0}), PixelOf({8000, 1000}));
  const std::vector<float> siteAfter = Row("Plot", site, kCorners);
  EXPECT_NEAR(siteAfter[3], 1000, 2 * RealPerPixel());
  const std::vector<float> roadAfter = Row("Road", road, {"Pt(2)_X", "Pt(2)_Y", "RDist_X", "RDist_Y"});
  const double sx = siteAfter[2], sy = siteAfter[3];  // the side from (0, 0) to corner 2
  const double width = std::fabs(sx * roadAfter[1] - sy * roadAfter[0]) / std::hypot(sx, sy);
  EXPECT_NEAR(roadAfter[3], width, 1.0);
  EXPECT_GT(roadAfter[3], 3500.0f);
}

TEST_F(MouseCommit, ATiltedPlaneStaysFlat) {
  const int16_t plane = Plane({PointXY{-6000, -4000}, {-3000, -4000}, {-3000, -1000}, {-6000, -1000}},
                              {3000, 3000, 3000, 3000});
  Shown();
  // Pressed away from the handles of its laid-out face (its corners and centre).
  const QPoint from = PixelOf({-5000, -1800});
  Click(from);  // it becomes current
  Drag(from, from + QPoint(0, 25), Qt::ShiftModifier);
  const std::vector<float> c = Row("Plane", plane, kCorners);
  const std::array<std::array<double, 3>, 4> p{{{c[0], c[1], c[8]}, {c[2], c[3], c[9]}, {c[4], c[5], c[10]},
                                                {c[6], c[7], c[11]}}};
  // The plane through corners 1, 2, 3; corner 4's distance from it.
  const std::array<double, 3> u{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const std::array<double, 3> v{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
  const std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  ASSERT_GT(len, 0.0);
  const double d =
      (n[0] * (p[3][0] - p[0][0]) + n[1] * (p[3][1] - p[0][1]) + n[2] * (p[3][2] - p[0][2])) / len;
  EXPECT_LT(std::fabs(d), 1.0);
  // It was tilted: its heights differ now.
  EXPECT_GT(std::fabs(c[8] - c[10]) + std::fabs(c[9] - c[11]), 10.0);
  EXPECT_EQ(doc->UndoRec()[1], 7);
}

}  // namespace
}  // namespace hgn
