// A drawing session with the mouse on the real main window, as an architect
// draws a small plan: a site of two triangles, a road along one side, a
// building of planes and a solid, a marker and a compass, then one plane
// tilted. Each step is checked in the working database; with HGN_SHOT_DIR
// set the main window is saved there after each step
// (scripts/mouse-session runs this under a virtual X server).
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDir>
#include <QTest>

#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/pick_state.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/mouse_fixture.h"

namespace hgn {
namespace {

class MouseSession : public testing::MouseWindowTest {
 protected:
  void SetUp() override {
    MouseWindowTest::SetUp();
    main->resize(1280, 900);
    main->Panels().DockBarPalettes();
    doc->SubWindow()->showMaximized();
    QApplication::processEvents();
  }
  // A drag from one real point to another in ten moves.
  void DragReal(PointXY from, PointXY to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Drag(PixelOf(from), PixelOf(to), mods, 10);
  }
  void ClickReal(PointXY at) { Click(PixelOf(at)); }
  int ShownRows(int16_t kind) {
    const std::string sql = "SELECT COUNT(*) FROM " + db::Quoted(std::string(KindTableName(kind))) +
                            " WHERE \"Disp\" <> 0 AND \"LayerNo\" = 1";
    auto n = doc->WorkDB().Scalar(sql);
    return n.ok() ? static_cast<int>(n->asInt()) : -1;
  }
  void Shot(const char* name) {
    const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    main->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  }

};

TEST_F(MouseSession, ASmallPlanDrawnWithTheMouse) {
  // A free site triangle, then a second one on its right side.
  doc->ToolChange(kKindPlot);
  DragReal({-4000, -3000}, {6000, -3000});
  ASSERT_EQ(ShownRows(kKindPlot), 1);
  DragReal({3500, 1330}, {9000, 3000});
  ASSERT_EQ(ShownRows(kKindPlot), 2);
  Shot("session_1_site");
  // A road along the bottom side.
  doc->ToolChange(kKindRoad);
  DragReal({1000, -3000}, {1000, -7000});
  ASSERT_EQ(ShownRows(kKindRoad), 1);
  Shot("session_2_road");
  // A building: a wall seen in plan and a solid.
  doc->ToolChange(kKindPlane);
  DragReal({-1000, -1000}, {2000, -1000});
  ASSERT_EQ(ShownRows(kKindPlane), 1);
  doc->ToolChange(kKindSolid);
  DragReal({-500, -500}, {1500, 1000});
  EXPECT_EQ(ShownRows(kKindSolid), 1);
  const int planes = ShownRows(kKindPlane);
  EXPECT_GT(planes, 1);
  Shot("session_3_building");
  // A marker and a compass.
  doc->ToolChange(kKindMarker);
  ClickReal({-8000, -6000});
  EXPECT_EQ(ShownRows(kKindMarker), 1);
  doc->ToolChange(kKindCompas);
  DragReal({-12000, 8000}, {-12000, 10000});
  EXPECT_EQ(ShownRows(kKindCompas), 1);
  Shot("session_4_marker_compass");
  // The wall tilted: Shift held on its body with the selection tool.
  doc->ToolChange(0);
  ClickReal({500, -1000});
  DragReal({500, -1000}, {500, -2500}, Qt::ShiftModifier);
  Shot("session_5_tilt");
  EXPECT_EQ(ShownRows(kKindPlane), planes);
}

}  // namespace
}  // namespace hgn
