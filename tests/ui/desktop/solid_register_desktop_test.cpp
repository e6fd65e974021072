// The registration of a solid and its undo in the started program change
// the planes and solids that the user selected and nothing else. The
// project is the site plan of tests/ui/data, whose building is a solid of
// one roof plane.
#include <gtest/gtest.h>

#include <string>

#include "model/object_list.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class SolidRegister : public testing::SitePlanProgram {
 protected:
  void ChooseTool(int tool) {
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the tool button did not choose tool " + std::to_string(tool));
  }
  bool Shown(const char* table, int id) {
    return Work()
               .Scalar("SELECT \"Disp\" FROM " + db::Quoted(table) + " WHERE \"id\" = " + std::to_string(id))
               .value_or(db::Value())
               .asInt() != 0;
  }
  int Selected(int kind, int dms) {
    return static_cast<int>(Work()
                                .Scalar("SELECT count(*) FROM \"FcsObj\" WHERE \"Obj\" = " + std::to_string(kind) +
                                        " AND \"Dms\" = " + std::to_string(dms))
                                .value_or(db::Value())
                                .asInt());
  }
  int Listed(int kind, int dms) {
    int n = 0;
    for (const ObjListEntry& e : ObjList().ObjListTexts) n += e.Obj == kind && e.Dms == dms;
    return n;
  }
};

// Everything cut, the building with it; two planes drawn and registered as a solid, the
// registration undone and redone: the cut building stays cut, the new
// planes are free and selected after the undo, the new solid comes back with
// the redo.
TEST_F(SolidRegister, UndoAndRedoLeaveACutSolidCut) {
  // Select all takes the building with its roof.
  ChooseTool(0);
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  HGN_WAIT_FOR(Selected(kKindSolid, 1) == 1, "select all did not select the building");
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("切り取り")));
  HGN_WAIT_FOR(!Shown("Solid", 1), "the building was not cut");
  x.Settle();

  ChooseTool(kKindPlane);
  x.Drag(ScreenOf(PointXY{-26000.0f, 14000.0f}), ScreenOf(PointXY{-19000.0f, 16000.0f}));
  x.Settle();
  x.Drag(ScreenOf(PointXY{-26000.0f, 6000.0f}), ScreenOf(PointXY{-19000.0f, 8000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Count("Plane") == 3, "the planes were not drawn");
  ChooseTool(0);
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  HGN_WAIT_FOR(Selected(kKindPlane, 2) == 1 && Selected(kKindPlane, 3) == 1, "select all did not select the planes");
  ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("立体登録")));
  HGN_WAIT_FOR(Count("Solid") == 2 && Shown("Solid", 2), "the plane was not registered");
  x.Settle();

  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("元に戻す")));
  HGN_WAIT_FOR(!Shown("Solid", 2), "the registration was not undone");
  x.Settle();
  EXPECT_FALSE(Shown("Solid", 1)) << "the undo brought the cut building back";
  EXPECT_EQ(Listed(kKindSolid, 1), 0);
  EXPECT_EQ(Selected(kKindSolid, 1), 0);
  for (int plane : {2, 3}) {
    EXPECT_EQ(Selected(kKindPlane, plane), 1) << plane;
    EXPECT_EQ(Listed(kKindPlane, plane), 1) << plane;
  }

  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("やり直し")));
  HGN_WAIT_FOR(Shown("Solid", 2), "the registration was not redone");
  x.Settle();
  EXPECT_FALSE(Shown("Solid", 1)) << "the redo brought the cut building back";
  EXPECT_EQ(Listed(kKindSolid, 1), 0);
  EXPECT_EQ(Listed(kKindSolid, 2), 1);
  EXPECT_EQ(Selected(kKindSolid, 2), 1);
}

// The roof's list row hidden as no edit leaves it (a file read has every
// member listed); the building selected by a window around it, then a press
// on its roof's edge: the press hits no object (as before the building was
// selected) and no error is shown.
TEST_F(SolidRegister, APressOnAMemberWithoutAListRowHitsNothing) {
  ASSERT_TRUE(Work().Exec("UPDATE \"LB(1)\" SET \"Dsp\" = 0 WHERE \"Obj\" = 7 AND \"Dms\" = 1").ok());
  ChooseTool(0);
  x.Drag(ScreenOf(PointXY{-6500.0f, 3500.0f}), ScreenOf(PointXY{6500.0f, -3500.0f}));
  x.Settle();
  HGN_WAIT_FOR(Selected(kKindSolid, 1) == 1, "the window did not select the building");
  x.Click(ScreenOf(PointXY{-5000.0f, 0.0f}));  // the roof's west edge
  x.Settle();
  HGN_WAIT_FOR(!answering_, "a message stayed open");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Selected(kKindSolid, 1), 0);
  EXPECT_EQ(Selected(kKindPlane, 1), 0);
}

}  // namespace
}  // namespace hgn
