// The stacking order of the selection in the layer's list.

#include <gtest/gtest.h>

#include <vector>

#include "edit/edit_fixture.h"
#include "edit/stacking.h"
#include "model/object_list.h"

namespace hgn::testing {
namespace {

struct CountingCanDsp : LayerStateService {
  int calls = 0;
  db::Status CanDspSave(db::Database&, int16_t) override {
    ++calls;
    return db::Ok();
  }
};

class StackingTest : public EditDb {
 protected:
  // Three lines in list rows 1, 2, 3 (kind-table rows a, b, c).
  void ThreeLines() {
    std::tie(a, ra) = Line(0, 0, 100, 0);
    std::tie(b, rb) = Line(0, 100, 100, 100);
    std::tie(c, rc) = Line(0, 200, 100, 200);
    ASSERT_EQ(ra, 1);
    ASSERT_EQ(rc, 3);
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  }
  // Selects list row `lns` holding line `dms`, as a click leaves it.
  void Pick(int16_t kind, int16_t dms, int16_t lns) {
    Select(kind, dms, lns);
    Put(LBTable(1), lns, "Fcs", true);
  }
  // The kind-table rows of LB(1) from row 1, in list order.
  std::vector<int64_t> Order() {
    std::vector<int64_t> out;
    for (int64_t p = 1; p < Count(LBTable(1)); ++p) out.push_back(Int(LBTable(1), p, "Dms"));
    return out;
  }
  std::vector<int64_t> SelLns() {
    std::vector<int64_t> out;
    for (int64_t p = 0; p < Count("FcsObj"); ++p) out.push_back(Int("FcsObj", p, "Lns"));
    return out;
  }
  void Run(int16_t back, LayerStateService* canDsp = nullptr) {
    const db::Status s = StackOrderCmd(work, 1, undo, back, canDsp);
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
  }

  int16_t a = 0, b = 0, c = 0, ra = 0, rb = 0, rc = 0;
  UndoRecord undo{4, 8, 1, 1, 0, 0, 0, 1, 0, 0, 0};
};

TEST_F(StackingTest, BringToFrontAndSendToBackMoveTheSelectedRow) {
  ThreeLines();
  Pick(kKindLine, a, 1);
  Run(kStackToFront);
  EXPECT_EQ(Order(), (std::vector<int64_t>{b, c, a}));
  EXPECT_EQ(SelLns(), (std::vector<int64_t>{3}));
  // The moved row keeps its selection mark, the others have none.
  EXPECT_TRUE(Flag(LBTable(1), 3, "Fcs"));
  EXPECT_FALSE(Flag(LBTable(1), 1, "Fcs"));
  // Nothing to undo or repeat afterwards.
  EXPECT_EQ(undo[0], 0);
  EXPECT_EQ(undo[kUndoCode], -1);
  EXPECT_EQ(undo[kUndoIsUndo], 0);
  EXPECT_EQ(undo[kUndoMirror], 0);
  // Row 0 is still the layer's row.
  EXPECT_EQ(Int(LBTable(1), 0, "Obj"), kKindLayer);
}

TEST_F(StackingTest, SendToBackOfTheLastRow) {
  ThreeLines();
  Pick(kKindLine, c, 3);
  Run(kStackToBack);
  EXPECT_EQ(Order(), (std::vector<int64_t>{c, a, b}));
  EXPECT_EQ(SelLns(), (std::vector<int64_t>{1}));
}

TEST_F(StackingTest, SeveralRowsMoveInTheOrderOfTheSelectionTable) {
  ThreeLines();
  auto [d, rd] = Line(0, 300, 100, 300);  // list row 4
  Pick(kKindLine, d, rd);
  Pick(kKindLine, b, 2);
  Run(kStackToFront);
  EXPECT_EQ(Order(), (std::vector<int64_t>{a, c, d, b}));
  EXPECT_EQ(SelLns(), (std::vector<int64_t>{3, 4}));
  Run(kStackToBack);
  EXPECT_EQ(Order(), (std::vector<int64_t>{d, b, a, c}));
  EXPECT_EQ(SelLns(), (std::vector<int64_t>{1, 2}));
}

TEST_F(StackingTest, DeletedRowsLeaveTheListAndTheSelectionFollows) {
  ThreeLines();
  Put(LBTable(1), 2, "Dsp", false);  // line b was deleted
  Pick(kKindLine, a, 1);
  Run(kStackToFront);
  EXPECT_EQ(Count(LBTable(1)), 3);  // row 0 and two objects
  EXPECT_EQ(Order(), (std::vector<int64_t>{c, a}));
  EXPECT_EQ(SelLns(), (std::vector<int64_t>{2}));
}

TEST_F(StackingTest, TheCurrentObjectStaysCurrent) {
  ThreeLines();
  Pick(kKindLine, a, 1);
  Fields("Layer", 0, {{"NowLB", 1}});
  Run(kStackToFront);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 3);
  // The current entry names line a.
  const ObjListState& list = ObjList();
  ASSERT_GE(list.ObjListCurrent, 0);
  ASSERT_LT(static_cast<std::size_t>(list.ObjListCurrent), list.ObjListTexts.size());
  EXPECT_EQ(list.ObjListTexts[static_cast<std::size_t>(list.ObjListCurrent)].Obj, kKindLine);
  EXPECT_EQ(list.ObjListTexts[static_cast<std::size_t>(list.ObjListCurrent)].Dms, a);

  // A current object outside the selection is found again at its new row.
  Fields("Layer", 0, {{"NowLB", 1}});  // line b, now in row 1
  Run(kStackToBack);                   // a goes to row 1, b to row 2
  EXPECT_EQ(Order(), (std::vector<int64_t>{a, b, c}));
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 2);
}

TEST_F(StackingTest, WithTheLayerCurrentNowLBStaysZero) {
  ThreeLines();
  Pick(kKindLine, b, 2);
  Run(kStackToFront);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
}

TEST_F(StackingTest, TheOriginMarkRowIsLeftAlone) {
  ThreeLines();
  Select(kKindLayer, 0, 0);  // the origin mark
  Pick(kKindLine, a, 1);
  Run(kStackToBack);
  Run(kStackToFront);
  EXPECT_EQ(Int(LBTable(1), 0, "Obj"), kKindLayer);
  EXPECT_EQ(Count(LBTable(1)), 4);
  EXPECT_EQ(Order(), (std::vector<int64_t>{b, c, a}));
  EXPECT_EQ(SelLns(), (std::vector<int64_t>{0, 3}));
}

TEST_F(StackingTest, OnlyAMovedPlaneRebuildsTheLayersParts) {
  ThreeLines();
  CountingCanDsp canDsp;
  Pick(kKindLine, a, 1);
  Run(kStackToFront, &canDsp);
  EXPECT_EQ(canDsp.calls, 0);
  auto [p, rp] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {1000, 1000, 1000, 1000});
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  Pick(kKindPlane, p, rp);
  Run(kStackToBack, &canDsp);
  EXPECT_EQ(canDsp.calls, 1);
  EXPECT_EQ(Int(LBTable(1), 1, "Obj"), kKindLine);  // the selection order: line a first
  EXPECT_EQ(Int(LBTable(1), 2, "Obj"), kKindPlane);
}

}  // namespace
}  // namespace hgn::testing
