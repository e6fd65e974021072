// The plane cut command: the trimmed planes committed as one undoable edit
// with the layer's shadow results marked stale, or nothing at all.

#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "edit/plane_cut_cmd.h"
#include "edit/selection_rows.h"
#include "model/object_list.h"
#include "model/pick_state.h"

namespace hgn::testing {
namespace {

class PlaneCutCmdTest : public EditDb {
 protected:
  // A level rectangle at height z, its centre and plane equation stored.
  std::pair<int16_t, int16_t> Level(float x0, float y0, float x1, float y1, float z) {
    auto r = Plane({PointXY{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {z, z, z, z});
    Fields("Plane", r.first, {{"Pt(5)_X", (x0 + x1) / 2}, {"Pt(5)_Y", (y0 + y1) / 2}, {"Zp(5)", z}, {"a_X", 0.0f},
                              {"a_Y", 0.0f}, {"a_Z", 1.0f}, {"d", -z}});
    return r;
  }
  void SelectRows(std::initializer_list<int16_t> rows) {
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
    for (int16_t r : rows) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
  }
  void StaleFlags(bool v) {
    Fields("Layer", 0, {{"SLCng", v}, {"TLCng", v}, {"PTCng", v}, {"GLCng", v}, {"MSLDsp", !v}, {"MTLDsp", !v}});
  }
  float F(const std::string& t, int64_t pos, const std::string& f) {
    return static_cast<float>(db::ToDouble(Get(t, pos, f)).value_or(-99999.0));
  }
  RecordedMessages msg;
  UndoRecord undo{0, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(PlaneCutCmdTest, TwoPlanesApartAreBothCutAtTheirBisector) {
  // Centres (1000, 500) and (5000, 500): with the layer current both are
  // trimmed to x = 3000.
  auto [p1, r1] = Level(0, 0, 2000, 1000, 3000);
  auto [p2, r2] = Level(4000, 0, 6000, 1000, 3000);
  SelectRows({r1, r2});
  StaleFlags(false);
  ASSERT_EQ(PlaneCutCmd(work, 1, undo, msg), PlaneCutOutcome::Cut);
  EXPECT_NEAR(F("Plane", p1, "Pt(2)_X"), 3000.0f, 0.01);
  EXPECT_NEAR(F("Plane", p1, "Pt(1)_X"), 0.0f, 0.01);
  EXPECT_NEAR(F("Plane", p2, "Pt(1)_X"), 3000.0f, 0.01);
  EXPECT_NEAR(F("Plane", p2, "Pt(2)_X"), 6000.0f, 0.01);
  for (const char* f : {"SLCng", "TLCng", "PTCng", "GLCng"}) EXPECT_TRUE(Flag("Layer", 0, f)) << f;
  EXPECT_FALSE(Flag("Layer", 0, "MSLDsp"));
  EXPECT_FALSE(Flag("Layer", 0, "MTLDsp"));
  EXPECT_EQ(undo[kUndoCode], 7);
  EXPECT_EQ(undo[kUndoIsUndo], -1);
  // The snapshot holds plane 1 as it was.
  EXPECT_NEAR(F("RetObj", 0, "Pt(2)_X"), W(2000, 0).X, 0.01);
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(PlaneCutCmdTest, TheCurrentPlaneAloneIsCut) {
  // A level plane at 3000 and a wall at x = 3000 from the ground to 6000;
  // the level plane is current, so only it is trimmed, at the wall.
  auto [p1, r1] = Level(0, 0, 4000, 2000, 3000);
  auto [p2, r2] = Plane({PointXY{3000, -1000}, {3000, 3000}, {3000, 3000}, {3000, -1000}}, {0, 0, 6000, 6000});
  Fields("Plane", p2, {{"Pt(5)_X", 3000.0f}, {"Pt(5)_Y", 1000.0f}, {"Zp(5)", 3000.0f}, {"a_X", 1.0f},
                       {"a_Y", 0.0f}, {"a_Z", 0.0f}, {"d", -3000.0f}});
  SelectRows({r1, r2});
  Fields("Layer", 0, {{"NowLB", r1}});
  ASSERT_EQ(PlaneCutCmd(work, 1, undo, msg), PlaneCutOutcome::Cut);
  EXPECT_NEAR(F("Plane", p1, "Pt(1)_X"), 0.0f, 0.01);
  EXPECT_NEAR(F("Plane", p1, "Pt(2)_X"), 3000.0f, 0.01);
  EXPECT_NEAR(F("Plane", p1, "Pt(3)_X"), 3000.0f, 0.01);
  EXPECT_NEAR(F("Plane", p2, "Pt(1)_Y"), -1000.0f, 0.01);
  EXPECT_NEAR(F("Plane", p2, "Zp(3)"), 6000.0f, 0.01);
  EXPECT_EQ(Pick().Kind, kKindPlane);
  EXPECT_EQ(Pick().Dms, p1);
}

TEST_F(PlaneCutCmdTest, ARefusedCutLeavesTheFlagsAndTheRecord) {
  // One above the other in plan: no bisector, no cut.
  auto [p1, r1] = Level(0, 0, 2000, 1000, 3000);
  auto [p2, r2] = Level(0, 0, 2000, 1000, 6000);
  SelectRows({r1, r2});
  for (const bool stale : {false, true}) {
    StaleFlags(stale);
    const UndoRecord before = undo;
    EXPECT_EQ(PlaneCutCmd(work, 1, undo, msg), PlaneCutOutcome::Nothing);
    EXPECT_EQ(undo, before);
    for (const char* f : {"SLCng", "TLCng", "PTCng", "GLCng"}) EXPECT_EQ(Flag("Layer", 0, f), stale) << f;
    EXPECT_EQ(Flag("Layer", 0, "MSLDsp"), !stale);
    EXPECT_EQ(Flag("Layer", 0, "MTLDsp"), !stale);
    EXPECT_EQ(Count("RetObj"), 0);
  }
  EXPECT_NEAR(F("Plane", p2, "Zp(1)"), 6000.0f, 0.01);
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(PlaneCutCmdTest, ASelectionOfOtherKindsChangesNothing) {
  auto [p1, r1] = Level(0, 0, 2000, 1000, 3000);
  auto [l, rl] = Line(0, 0, 100, 0);
  SelectRows({r1, rl});
  const UndoRecord before = undo;
  EXPECT_EQ(PlaneCutCmd(work, 1, undo, msg), PlaneCutOutcome::Nothing);
  EXPECT_EQ(undo, before);
}

}  // namespace
}  // namespace hgn::testing
