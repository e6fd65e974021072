// A free road attached to a side of the site in the started program's grid,
// and the attachment undone and redone: the undo gives back the road's far
// side and its freedom, and a free road has no widths from a side.
#include <gtest/gtest.h>

#include <string>

#include "model/current_object.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class RoadAttachUndo : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
  }
  CurrentObject Current() { return CurrentObjectOf(Work(), doc->nowLayer()).value_or(CurrentObject{}); }
  int Ref(int16_t road) {
    auto rs = Work().OpenTable("Road");
    EXPECT_TRUE(rs.ok() && rs->MoveTo(road).ok());
    return rs.ok() ? rs->Int16("RRef_Y").value_or(-1) : -1;
  }
};

// Site S(1) with corners (0, 0), (20000, 0), (0, 15000); a free road 6000
// below its side 1 whose stored widths are 1234 and 2345 (a file's stale
// values: no side gives them).
TEST_F(RoadAttachUndo, UndoGivesBackTheFreeRoad) {
  AddObject(5, {{"ObjName", QStringLiteral("S")}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f},
                {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 15000.0f}, {"Zp(4)", 1.0f}, {"a_Z", 1.0f}});
  const int16_t road =
      AddObject(6, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", -6000.0f},
                    {"RRef_X", int32_t{0}}, {"RRef_Y", int32_t{0}}, {"RDist_X", 1234.0f}, {"RDist_Y", 2345.0f}})
          .first;
  Shown();

  x.Click(ScreenOf(PointXY{10000.0f, -6000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Current().kind == 6, "the click did not make the road current");
  ChooseRow(1, QStringLiteral("Reference"), QStringLiteral("S(1)-1"));
  if (HasFatalFailure()) return;
  HGN_WAIT_FOR(Ref(road) == 1, "the side was not stored");
  // The widths are measured from side 1; the far side stays.
  EXPECT_NEAR(Field(6, road, "RDist_X"), 6000.0f, 0.5f);
  EXPECT_NEAR(Field(6, road, "RDist_Y"), 6000.0f, 0.5f);
  EXPECT_NEAR(Field(6, road, "Pt(1)_Y"), -6000.0f, 0.5f);
  const QStringList after = TableText("Road");

  x.Key(QStringLiteral("ctrl+z"));
  x.Settle();
  HGN_WAIT_FOR(Ref(road) == 0, "Ctrl+Z did not take the side back");
  EXPECT_NEAR(Field(6, road, "Pt(1)_Y"), -6000.0f, 0.5f);
  EXPECT_NEAR(Field(6, road, "Pt(2)_X"), 20000.0f, 0.5f);
  // Free again: the widths from no side are 0.
  EXPECT_EQ(Field(6, road, "RDist_X"), 0.0f);
  EXPECT_EQ(Field(6, road, "RDist_Y"), 0.0f);
  x.Key(QStringLiteral("ctrl+z"));
  x.Settle();
  HGN_WAIT_FOR(Ref(road) == 1, "Ctrl+Z did not redo the attachment");
  EXPECT_EQ(TableText("Road"), after);
}

}  // namespace
}  // namespace hgn
