// A solid of one horizontal roof plane picked in the object list and moved
// by the move dialog: it moves, stays drawn, and the undo brings it back
// where it was. The building of the site plan is such a solid; so is one
// that the user makes of a plane levelled through the layer window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogs/move_dialog.h"
#include "model/kind_rows.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class BuildingMove : public testing::SitePlanProgram {
 protected:
  void ChooseTool(int tool) {
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the tool button did not choose tool " + std::to_string(tool));
  }
  // The solid's entry of the object list clicked.
  void Pick(int16_t solid) { PickListed(kKindSolid, solid); }
  // The layer's parts that show the plane.
  int PartsOf(int16_t plane) {
    auto parts = ReadPartRows(Work(), "Ly1Part");
    EXPECT_TRUE(parts.ok());
    int n = 0;
    if (parts.ok())
      for (const PartRow& p : *parts) n += p.Knd == kKindPlane && p.Dms == plane;
    return n;
  }
  // The smallest X of the planes' corners.
  float LeftOf(std::initializer_list<int16_t> planes) {
    float left = 1e9f;
    for (int16_t p : planes)
      for (int i = 1; i <= 4; ++i)
        left = std::min(left, Field(kKindPlane, p, ("Pt(" + std::to_string(i) + ")_X").c_str()));
    return left;
  }
  // Picked, moved 5000 east, the move undone.
  void MoveAndUndo(int16_t solid, std::initializer_list<int16_t> planes) {
    const int16_t plane = *planes.begin();
    const float x0 = Field(kKindPlane, plane, "Pt(1)_X");
    const float left = LeftOf(planes);
    EXPECT_GE(PartsOf(plane), 1) << "the roof is not drawn at the start";
    Pick(solid);
    if (HasFatalFailure()) return;
    bool answered = false;
    WhenActive<MoveFrm>(
        [this](MoveFrm& d) {
          TypeOver(d.Box(0), QStringLiteral("5000"));
          TypeOver(d.Box(1), QStringLiteral("0"));
          x.Click(d.OkButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("移動")));
    HGN_WAIT_FOR(answered && testing::ShownOf<MoveFrm>() == nullptr, "the move dialog was not answered");
    x.Settle();
    EXPECT_NEAR(Field(kKindPlane, plane, "Pt(1)_X"), x0 + 5000, 0.01) << "the roof did not move";
    EXPECT_NEAR(Field(kKindSolid, solid, "SRect_Left"), left + 5000, 0.01) << "the frame did not move";
    EXPECT_GE(PartsOf(plane), 1) << "the roof is no longer drawn";
    ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("元に戻す")));
    HGN_WAIT_FOR(std::abs(Field(kKindPlane, plane, "Pt(1)_X") - x0) < 0.01, "the undo did not bring the roof back");
    x.Settle();
    EXPECT_GE(PartsOf(plane), 1) << "the roof is not drawn after the undo";
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  }
};

TEST_F(BuildingMove, TheSitePlansBuildingMovesStaysDrawnAndComesBack) { MoveAndUndo(1, {1}); }

// Two planes drawn beside the site, the first made horizontal at 10 m
// through the layer window, both registered as a solid (one plane alone
// cannot be registered).
TEST_F(BuildingMove, ASolidOfALevelledPlaneMovesStaysDrawnAndComesBack) {
  ChooseTool(kKindPlane);
  x.Drag(ScreenOf(PointXY{-26000.0f, 14000.0f}), ScreenOf(PointXY{-19000.0f, 16000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Count("Plane") == 2, "the first plane was not drawn");
  TypeRow(1, QStringLiteral("Inclination [deg]"), QStringLiteral("0"));
  TypeRow(1, QStringLiteral("CenterZ"), QStringLiteral("10000"));
  for (int i = 1; i <= 4; ++i)
    ASSERT_NEAR(Field(kKindPlane, 2, ("Zp(" + std::to_string(i) + ")").c_str()), 10000.0f, 0.5f) << i;
  x.Drag(ScreenOf(PointXY{-26000.0f, 6000.0f}), ScreenOf(PointXY{-19000.0f, 8000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Count("Plane") == 3, "the second plane was not drawn");
  ChooseTool(0);
  // A window around both planes' corners.
  PointXY lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (int16_t p : {2, 3})
    for (int i = 1; i <= 4; ++i) {
      const float px = Field(kKindPlane, p, ("Pt(" + std::to_string(i) + ")_X").c_str());
      const float py = Field(kKindPlane, p, ("Pt(" + std::to_string(i) + ")_Y").c_str());
      lo = PointXY{std::min(lo.X, px), std::min(lo.Y, py)};
      hi = PointXY{std::max(hi.X, px), std::max(hi.Y, py)};
    }
  x.Drag(ScreenOf(PointXY{lo.X - 1000, hi.Y + 1000}), ScreenOf(PointXY{hi.X + 1000, lo.Y - 1000}));
  HGN_WAIT_FOR(Work().Scalar("SELECT count(*) FROM \"FcsObj\" WHERE \"Obj\" = 7").value_or(db::Value()).asInt() == 2,
               "the window did not select the planes");
  x.Settle();
  ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("立体登録")));
  HGN_WAIT_FOR(Count("Solid") == 2, "the planes were not registered");
  x.Settle();
  MoveAndUndo(2, {2, 3});
}

}  // namespace
}  // namespace hgn
