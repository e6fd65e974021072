// Undo and redo of a solid registration leave alone the groups that the
// registration did not touch, also when such a group's flag disagrees with
// its member list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/edit_fixture.h"
#include "edit/group_register.h"
#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "edit/undo_step.h"
#include "model/object_list.h"

namespace hgn::testing {
namespace {

class SolidRegisterUndo : public EditDb {
 protected:
  // Solid s holds plane A. solidShown: A was deleted on its own, so the
  // solid stays shown without a live member. Otherwise the solid was cut
  // while A has no shown list row (a file that lists the solid but not its
  // plane), so the hidden solid keeps a live member. Then plane B is
  // registered as a new solid, and the step is undone and redone twice.
  void RegisterBesideSolid(bool solidShown);
  RecordedMessages msg;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

void SolidRegisterUndo::RegisterBesideSolid(bool solidShown) {
  {
    const auto [a, ar] = Plane({PointXY{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 5, 5});
    const auto [s, sr] = Obj(kKindSolid, {{"Grp", 0}, {"SRect_Left", 0.0f}, {"SRect_Top", 10.0f},
                                          {"SRect_Right", 10.0f}, {"SRect_Bottom", 0.0f}});
    const auto [b, br] = Plane({PointXY{20, 0}, {30, 0}, {30, 10}, {20, 10}}, {7, 7, 7, 7});
    Fields("Plane", a, {{"Grp", s}});
    Members(kKindSolid, s, {{kKindPlane, a}});
    Put(LBTable(1), ar, "Dsp", false);
    if (solidShown) {
      Put("Plane", a, "Disp", false);
      Put(SListTable(s), 0, "Disp", false);
    } else {
      Put("Solid", s, "Disp", false);
      Put(LBTable(1), sr, "Dsp", false);
    }
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
    PickListed(br);
    const int16_t k = static_cast<int16_t>(Count("Solid"));
    ASSERT_TRUE(GroupRegisterCommand(work, 1, undo, true, msg).ok());
    ASSERT_EQ(Int("Plane", b, "Grp"), k);

    UndoStepServices none;
    for (int step = 0; step < 4; ++step) {
      const bool undone = step % 2 == 0;
      SCOPED_TRACE(undone ? "undone" : "redone");
      ASSERT_TRUE(UndoRedoStep(work, 1, undo, none, msg).ok());
      EXPECT_EQ(Int("Plane", b, "Grp"), undone ? 0 : k);
      EXPECT_EQ(Flag("Solid", k, "Disp"), !undone);
      // The solid of before: its flag, its shown list row and its entry in
      // the object list as before the registration.
      EXPECT_EQ(Flag("Solid", s, "Disp"), solidShown);
      int shownRows = 0;
      for (int64_t i = 1; i < Count(LBTable(1)); ++i)
        if (Int(LBTable(1), i, "Obj") == kKindSolid && Int(LBTable(1), i, "Dms") == s && Flag(LBTable(1), i, "Dsp"))
          ++shownRows;
      EXPECT_EQ(shownRows, solidShown ? 1 : 0);
      int listed = 0;
      for (const ObjListEntry& e : ObjList().ObjListTexts) listed += e.Obj == kKindSolid && e.Dms == s;
      EXPECT_EQ(listed, solidShown ? 1 : 0);
      // The selection names shown objects only.
      for (const FcsObjRow& r : Ok(SelectionRows(work, "FcsObj")))
        EXPECT_TRUE(Flag(std::string(KindTableName(r.Obj)), r.Dms, "Disp")) << r.Obj << " " << r.Dms;
      EXPECT_EQ(Int("Plane", a, "Grp"), s);
    }
    EXPECT_TRUE(msg.shown.empty());
  }
}

TEST_F(SolidRegisterUndo, AShownSolidWithoutLiveMembersStaysShown) { RegisterBesideSolid(true); }

TEST_F(SolidRegisterUndo, ACutSolidWithAnUnlistedLiveMemberStaysHidden) { RegisterBesideSolid(false); }

}  // namespace
}  // namespace hgn::testing
