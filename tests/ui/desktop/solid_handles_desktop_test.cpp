// A building made on the sheet: a wall, a painted roof drawn from the wall's
// top edge, both registered as one solid. With the solid current its
// wall's laid-out face shows over the roof; a click on that face's centre
// handle takes the wall's handle, not the roof under it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edit/pick_scene.h"
#include "edit/plane_reshape.h"
#include "model/kind_rows.h"
#include "geometry/coords.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class SolidHandles : public testing::AnsweringProgram {
 protected:
  int Rows(const char* sql) { return static_cast<int>(Work().Scalar(sql).value_or(db::Value()).asInt()); }
  void ChooseTool(int tool) {
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the tool button did not choose tool " + std::to_string(tool));
  }
  // The screen point of a point in window units of the drawing area.
  QPoint ScreenOfWindowUnits(const PointXY& w) {
    const PointXY tpp = Conv().ScreenTpp;
    const QRect r = doc->SheetRect();
    return x.At(doc->Zumen(), QPoint(static_cast<int>(std::lround(r.left() + w.X / tpp.X)),
                                     static_cast<int>(std::lround(r.top() + w.Y / tpp.Y))));
  }
  int16_t NowLB() { return static_cast<int16_t>(Rows("SELECT \"NowLB\" FROM \"Layer\" ORDER BY rowid LIMIT 1")); }
  int16_t ListRow(int kind, int dms) {
    return static_cast<int16_t>(Rows(("SELECT count(*) FROM \"LB(1)\" WHERE rowid <= (SELECT rowid FROM \"LB(1)\" "
                                      "WHERE \"Obj\" = " + std::to_string(kind) + " AND \"Dms\" = " +
                                      std::to_string(dms) + ") AND rowid > (SELECT min(rowid) FROM \"LB(1)\")")
                                         .c_str()));
  }
};

TEST_F(SolidHandles, AClickOnTheWallsLaidOutFaceOverThePaintedRoofTakesTheWallsHandle) {
  // The wall: a free plane along a line.
  ChooseTool(kKindPlane);
  x.Drag(ScreenOf(PointXY{-8000.0f, -6000.0f}), ScreenOf(PointXY{0.0f, -6000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Rows("SELECT count(*) FROM \"Plane\" WHERE rowid > 0 AND \"Disp\" <> 0") == 1, "no wall was drawn");
  // The roof: from the wall's top edge towards the side its face lays out.
  x.Drag(ScreenOf(PointXY{-4000.0f, -6000.0f}), ScreenOf(PointXY{-4000.0f, -13000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Rows("SELECT count(*) FROM \"Plane\" WHERE rowid > 0 AND \"Disp\" <> 0") == 2, "no roof was drawn");
  ASSERT_NEAR(Field(kKindPlane, 2, "Zp(2)"), Field(kKindPlane, 1, "Zp(3)"), 0.5f) << "the roof is not level";
  // The roof painted with its back colour.
  ChooseRow(1, QStringLiteral("BackStyle"), QStringLiteral("1 - "));
  HGN_WAIT_FOR(Field(kKindPlane, 2, "BStyle") == 1.0f, "the roof was not painted");
  // Both chosen by a window and registered as a solid, which becomes current.
  ChooseTool(0);
  x.Drag(ScreenOf(PointXY{-9000.0f, -5000.0f}), ScreenOf(PointXY{1000.0f, -14000.0f}));
  HGN_WAIT_FOR(Rows("SELECT count(*) FROM \"FcsObj\" WHERE \"Obj\" = 7") == 2, "the window did not take both");
  x.Settle();
  ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("立体登録")));
  HGN_WAIT_FOR(Rows("SELECT count(*) FROM \"Solid\" WHERE rowid > 0 AND \"Disp\" <> 0") == 1,
               "the planes were not registered");
  x.Settle();
  const int16_t solidRow = ListRow(kKindSolid, 1), wallRow = ListRow(kKindPlane, 1);
  HGN_WAIT_FOR(NowLB() == solidRow, "the solid did not become current");

  // The wall's laid-out face, as its grips show it: its centre lies over the
  // roof, well away from the wall's line.
  auto scene = PickScene::Load(Work(), 1);
  ASSERT_TRUE(scene.ok());
  const ScenePlane* wall = PickScene::At(scene->Planes, 1);
  ASSERT_NE(wall, nullptr);
  PlaneOutlinePts face{};
  ScenePlaneOutline(*wall, face);
  PointXY centre = face[4];
  ZmnToReal(centre);
  ASSERT_GT(std::fabs(centre.Y - (-6000.0f)), 1500.0f) << "the face's centre lies on the wall's line";
  ASSERT_LT(centre.Y, -6000.0f) << "the face lies on the other side of the wall than the roof";
  ASSERT_GT(centre.Y, -13000.0f) << "the face's centre lies beyond the roof";

  const float roofX = Field(kKindPlane, 2, "Pt(1)_X");
  x.Click(ScreenOfWindowUnits(face[4]));
  HGN_WAIT_FOR(NowLB() == wallRow, "the click did not take the wall's handle (current row " +
                                       std::to_string(NowLB()) + ")");
  x.Settle();
  EXPECT_EQ(Field(kKindPlane, 2, "Pt(1)_X"), roofX) << "the building moved";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
