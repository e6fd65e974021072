// Registering paths and solids into a selected group or as a new group, the
// dissolving of groups, and their undo and redo through the undo step.

#include "edit/group_register.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "edit/edit_fixture.h"
#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "edit/undo_step.h"
#include "model/selection_reset.h"
#include "regulation/layer_results.h"

namespace hgn::testing {
namespace {

class GroupRegister : public EditDb {
 protected:
  void SetUp() override {
    EditDb::SetUp();
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  }
  std::vector<std::pair<int16_t, int16_t>> MembersOf(int16_t ownerKind, int16_t k) {
    std::vector<std::pair<int16_t, int16_t>> v;
    db::Recordset rs = Open(ownerKind == kKindPath ? PListTable(k) : SListTable(k));
    while (!rs.Eof()) {
      if (Ok(rs.Bool("Disp"))) v.emplace_back(Ok(rs.Int16("Obj")), Ok(rs.Int16("Dms")));
      EXPECT_TRUE(rs.MoveNext().ok());
    }
    return v;
  }
  float F(const std::string& t, int64_t pos, const std::string& f) { return float(Get(t, pos, f).asNumber()); }
  // The selection names exactly the list rows flagged Fcs, each shown and holding its object.
  void ExpectSelectionMatchesList() {
    const auto sel = Ok(SelectionRows(work, "FcsObj"));
    const int64_t n = Count(LBTable(1));
    std::set<int64_t> named;
    for (const FcsObjRow& r : sel) {
      ASSERT_GT(r.Lns, 0);
      ASSERT_LT(r.Lns, n) << "no list row past its end";
      EXPECT_EQ(Int(LBTable(1), r.Lns, "Obj"), r.Obj);
      EXPECT_EQ(Int(LBTable(1), r.Lns, "Dms"), r.Dms);
      EXPECT_TRUE(Flag(LBTable(1), r.Lns, "Dsp"));
      named.insert(r.Lns);
    }
    // A hidden row may keep its flag; it is never drawn or selected again by it.
    for (int64_t i = 1; i < n; ++i) {
      if (Flag(LBTable(1), i, "Dsp")) {
        EXPECT_EQ(Flag(LBTable(1), i, "Fcs"), named.count(i) > 0) << i;
      }
    }
  }
  RecordedMessages msg;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// A layer with hidden rows: a new path from two free lines and an arc-free
// selection, then undo and redo.
TEST_F(GroupRegister, NewPathOnALayerWithHiddenRowsUndoAndRedo) {
  const auto [h1, h1r] = Line(0, 500, 10, 500);
  const auto [a, ar] = Line(0, 0, 100, 0);
  const auto [h2, h2r] = Line(0, 600, 10, 600);
  const auto [b, br] = Line(0, 0, 0, 200);
  const auto [c, cr] = Line(500, 500, 600, 600);  // not selected
  for (auto [d, r] : {std::pair{h1, h1r}, {h2, h2r}}) {
    Put("Line", d, "Disp", false);
    Put(LBTable(1), r, "Dsp", false);
  }
  PickListed(br);
  PickListed(ar);
  Fields("Layer", 0, {{"NowLB", ar}});
  const int16_t k = static_cast<int16_t>(Count("Path"));
  ASSERT_TRUE(GroupRegisterCommand(work, 1, undo, false, msg).ok());
  EXPECT_EQ(undo[kUndoCode], kUndoPathRegister);
  // Members in selection order, owner set, frame around both lines.
  EXPECT_EQ(MembersOf(kKindPath, k), (std::vector<std::pair<int16_t, int16_t>>{{kKindLine, b}, {kKindLine, a}}));
  EXPECT_EQ(Int("Line", a, "Grp"), k);
  EXPECT_EQ(Int("Line", b, "Grp"), k);
  EXPECT_EQ(Int("Path", k, "Grp"), 0);
  EXPECT_FLOAT_EQ(F("Path", k, "PRect_Left"), 0.0f);
  EXPECT_FLOAT_EQ(F("Path", k, "PRect_Right"), 100.0f);
  EXPECT_FLOAT_EQ(F("Path", k, "PRect_Top"), 200.0f);
  EXPECT_FLOAT_EQ(F("Path", k, "PRect_Bottom"), 0.0f);
  // The list holds only shown rows, the path last, and the selection agrees.
  ASSERT_EQ(Count(LBTable(1)), 5);
  EXPECT_EQ(Int(LBTable(1), 1, "Dms"), a);
  EXPECT_EQ(Int(LBTable(1), 2, "Dms"), b);
  EXPECT_EQ(Int(LBTable(1), 3, "Dms"), c);
  EXPECT_EQ(Int(LBTable(1), 4, "Obj"), kKindPath);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 4);
  ExpectSelectionMatchesList();
  // The undo snapshot names the renumbered rows too.
  const std::vector<FcsObjRow> ret = Ok(SelectionRows(work, "RetObj"));
  ASSERT_FALSE(ret.empty());
  for (const FcsObjRow& r : ret) EXPECT_EQ(Int(LBTable(1), r.Lns, "Dms"), r.Dms);
  EXPECT_EQ(ObjList().ObjListTexts.size(), 5u);

  UndoStepServices none;
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, none, msg).ok());
  EXPECT_EQ(Int("Line", a, "Grp"), 0);
  EXPECT_EQ(Int("Line", b, "Grp"), 0);
  EXPECT_FALSE(Flag("Path", k, "Disp"));
  EXPECT_FALSE(Flag(LBTable(1), 4, "Dsp"));
  EXPECT_EQ(Count(LBTable(1)), 5);
  ExpectSelectionMatchesList();
  EXPECT_EQ(Count("FcsObj"), 2);

  ASSERT_TRUE(UndoRedoStep(work, 1, undo, none, msg).ok());
  EXPECT_EQ(Int("Line", a, "Grp"), k);
  EXPECT_TRUE(Flag("Path", k, "Disp"));
  EXPECT_TRUE(Flag(LBTable(1), 4, "Dsp"));
  ExpectSelectionMatchesList();
  EXPECT_EQ(Count("FcsObj"), 3);
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(GroupRegister, FreeObjectsJoinTheSelectedOutermostPath) {
  BuildNest();
  const auto [x, xr] = Line(0, -100, 300, -100);
  PickListed(Ar);
  PickListed(xr);
  const int64_t rows = Count(LBTable(1));
  ASSERT_TRUE(RegisterPath(work, 1).ok());
  EXPECT_EQ(Count(LBTable(1)), rows);
  EXPECT_EQ(MembersOf(kKindPath, A),
            (std::vector<std::pair<int16_t, int16_t>>{{kKindLine, L1}, {kKindPath, B}, {kKindLine, x}}));
  EXPECT_EQ(Int("Line", x, "Grp"), A);
  EXPECT_FLOAT_EQ(F("Path", A, "PRect_Right"), 300.0f);
  EXPECT_FLOAT_EQ(F("Path", A, "PRect_Bottom"), -100.0f);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), Ar);
  // A's selection row carries the grown frame.
  const std::vector<FcsObjRow> sel = Ok(SelectionRows(work, "FcsObj"));
  const auto row =
      std::find_if(sel.begin(), sel.end(), [&](const FcsObjRow& r) { return r.Obj == kKindPath && r.Dms == A; });
  ASSERT_NE(row, sel.end());
  EXPECT_EQ(row->P.Pt[1], W(300, -100));
}

TEST_F(GroupRegister, TwoPlainPathsBecomeMembersOfANewPath) {
  const auto [l1, l1r] = Line(0, 0, 10, 0);
  const auto [l2, l2r] = Line(0, 10, 10, 10);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}});
  const auto [q, qr] = Obj(kKindPath, {{"Grp", 0}});
  Fields("Line", l1, {{"Grp", p}});
  Fields("Line", l2, {{"Grp", q}});
  Members(kKindPath, p, {{kKindLine, l1}});
  Members(kKindPath, q, {{kKindLine, l2}});
  PickListed(pr);
  PickListed(qr);
  const int16_t k = static_cast<int16_t>(Count("Path"));
  ASSERT_TRUE(RegisterPath(work, 1).ok());
  EXPECT_EQ(MembersOf(kKindPath, k), (std::vector<std::pair<int16_t, int16_t>>{{kKindPath, p}, {kKindPath, q}}));
  EXPECT_EQ(Int("Path", p, "Grp"), k);
  EXPECT_EQ(Int("Line", l1, "Grp"), p);
  EXPECT_EQ(Int("Line", l2, "Grp"), q);
}

TEST_F(GroupRegister, TwoPlanesMakeASolid) {
  const auto [p1, p1r] = Plane({PointXY{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 5, 5});
  const auto [p2, p2r] = Plane({PointXY{20, 0}, {30, 0}, {30, 10}, {20, 10}}, {7, 7, 7, 7});
  PickListed(p1r);
  PickListed(p2r);
  const int16_t k = static_cast<int16_t>(Count("Solid"));
  ASSERT_TRUE(GroupRegisterCommand(work, 1, undo, true, msg).ok());
  EXPECT_EQ(undo[kUndoCode], kUndoSolidRegister);
  EXPECT_EQ(MembersOf(kKindSolid, k), (std::vector<std::pair<int16_t, int16_t>>{{kKindPlane, p1}, {kKindPlane, p2}}));
  EXPECT_EQ(Int("Plane", p2, "Grp"), k);
  EXPECT_FLOAT_EQ(F("Solid", k, "SRz(1)"), 7.0f);
  EXPECT_FLOAT_EQ(F("Solid", k, "SRz(2)"), 0.0f);
  EXPECT_FLOAT_EQ(F("Solid", k, "SRect_Right"), 30.0f);
  const auto sel = Ok(SelectionRows(work, "FcsObj"));
  ASSERT_EQ(sel.back().Obj, kKindSolid);
  EXPECT_FLOAT_EQ(sel.back().P.Zp[0], 7.0f);
}

// Whether the layer can show shadow results follows its solids: a plane
// inside the site lets it, but not once it belongs to a solid with a plane
// outside the site. Registering, its undo and redo, and dissolving store
// the answer again.
TEST_F(GroupRegister, ASolidReachingOutOfTheSiteDecidesWhetherShadowsCanShow) {
  Site({0, 0}, {10000, 0}, {0, 10000});
  const auto [in, inr] = Plane({PointXY{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}}, {0, 0, 5, 5});
  const auto [out, outr] = Plane({PointXY{20000, 0}, {21000, 0}, {21000, 1000}, {20000, 1000}}, {0, 0, 5, 5});
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  ASSERT_TRUE(CanDspSave(work, 1).ok());
  ASSERT_TRUE(Flag("Layer", 0, "CanDsp"));
  PickListed(inr);
  PickListed(outr);
  ASSERT_TRUE(GroupRegisterCommand(work, 1, undo, true, msg).ok());
  EXPECT_FALSE(Flag("Layer", 0, "CanDsp")) << "registered";
  UndoStepServices none;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(UndoRedoStep(work, 1, undo, none, msg).ok());
    EXPECT_TRUE(Flag("Layer", 0, "CanDsp")) << "undone, round " << round;
    ASSERT_TRUE(UndoRedoStep(work, 1, undo, none, msg).ok());
    EXPECT_FALSE(Flag("Layer", 0, "CanDsp")) << "redone, round " << round;
  }
  ASSERT_TRUE(GroupDissolveCommand(work, 1, undo, true, msg).ok());
  EXPECT_EQ(Int("Plane", in, "Grp"), 0);
  EXPECT_TRUE(Flag("Layer", 0, "CanDsp")) << "dissolved";
  EXPECT_TRUE(msg.shown.empty());
}

// A registered group is named as a drawn one, after the template row, and
// takes the number that is free under that name on the layer.
TEST_F(GroupRegister, ANewGroupIsNamedAndNumberedAsADrawnOne) {
  struct Case {
    bool solid;
    const char* name;
  };
  for (const Case c : {Case{false, "ﾊﾟｽ"}, Case{true, "立体"}}) {
    SCOPED_TRACE(c.name);
    const int16_t kind = c.solid ? kKindSolid : kKindPath;
    const char* table = c.solid ? "Solid" : "Path";
    const QString name = QString::fromUtf8(c.name);
    ASSERT_EQ(Ok(db::ToText(Get(table, 0, "ObjName"))), name) << "the template row";
    // Numbers 0 and 2 are taken under the template's name, 0 under another name.
    Add(kind, 1, name, 0);
    Add(kind, 1, name, 2);
    Add(kind, 1, QString::fromLatin1(table), 0);
    auto member = [&](float y) {
      return c.solid ? Plane({PointXY{0, y}, {10, y}, {10, y + 5}, {0, y + 5}}, {0, 0, 0, 0}).second
                     : Line(0, y, 10, y).second;
    };
    std::vector<int16_t> numbers;
    for (float y : {0.0f, 100.0f}) {
      // Nothing selected but the new member.
      ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
      ASSERT_TRUE(work.Exec("UPDATE " + db::Quoted(LBTable(1)) + " SET \"Fcs\" = 0").ok());
      PickListed(member(y));
      const int16_t k = static_cast<int16_t>(Count(table));
      ASSERT_TRUE(GroupRegisterCommand(work, 1, undo, c.solid, msg).ok());
      ASSERT_EQ(Count(table), k + 1);
      EXPECT_EQ(Ok(db::ToText(Get(table, k, "ObjName"))), name);
      numbers.push_back(static_cast<int16_t>(Int(table, k, "ObjIndex")));
    }
    EXPECT_EQ(numbers, (std::vector<int16_t>{1, 3}));
  }
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(GroupRegister, DissolvingTheCurrentOuterPathFreesItsDirectMembers) {
  BuildNest();
  PickListed(Ar);
  Fields("Layer", 0, {{"NowLB", Ar}});
  ASSERT_TRUE(GroupDissolveCommand(work, 1, undo, false, msg).ok());
  EXPECT_EQ(undo[kUndoCode], kUndoPathDissolve);
  EXPECT_EQ(Int("Line", L1, "Grp"), 0);
  EXPECT_EQ(Int("Path", B, "Grp"), 0);
  EXPECT_EQ(Int("Line", L2, "Grp"), B);  // the nested path keeps its members
  EXPECT_FALSE(Flag("Path", A, "Disp"));
  EXPECT_FALSE(Flag(LBTable(1), Ar, "Dsp"));
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  for (const ObjListEntry& e : ObjList().ObjListTexts) EXPECT_FALSE(e.Obj == kKindPath && e.Dms == A);
  // The freed line and the nested path stay selected; A is gone from the redo snapshot.
  const auto sel = Ok(SelectionRows(work, "FcsObj"));
  for (const FcsObjRow& r : sel) EXPECT_FALSE(r.Obj == kKindPath && r.Dms == A);
  for (const FcsObjRow& r : Ok(SelectionRows(work, "AnsObj"))) EXPECT_FALSE(r.Obj == kKindPath && r.Dms == A);
  ExpectSelectionMatchesList();
  // Undo puts the group back together, redo takes it apart again.
  UndoStepServices none;
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, none, msg).ok());
  EXPECT_EQ(Int("Line", L1, "Grp"), A);
  EXPECT_EQ(Int("Path", B, "Grp"), A);
  EXPECT_TRUE(Flag("Path", A, "Disp"));
  EXPECT_TRUE(Flag(LBTable(1), Ar, "Dsp"));
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, none, msg).ok());
  EXPECT_EQ(Int("Line", L1, "Grp"), 0);
  EXPECT_FALSE(Flag("Path", A, "Disp"));
}

TEST_F(GroupRegister, DissolvingAMemberShrinksOrHidesItsOwner) {
  // One of three members: the path keeps two and its frame shrinks.
  const auto [l1, l1r] = Line(0, 0, 10, 0);
  const auto [l2, l2r] = Line(0, 10, 10, 10);
  const auto [l3, l3r] = Line(0, 20, 50, 20);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}});
  for (int16_t l : {l1, l2, l3}) Fields("Line", l, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l1}, {kKindLine, l2}, {kKindLine, l3}});
  PickListed(pr);
  Fields("Layer", 0, {{"NowLB", l3r}});
  ASSERT_TRUE(GroupDissolveCommand(work, 1, undo, false, msg).ok());
  EXPECT_EQ(Int("Line", l3, "Grp"), 0);
  EXPECT_EQ(MembersOf(kKindPath, p), (std::vector<std::pair<int16_t, int16_t>>{{kKindLine, l1}, {kKindLine, l2}}));
  EXPECT_TRUE(Flag("Path", p, "Disp"));
  EXPECT_FLOAT_EQ(F("Path", p, "PRect_Right"), 10.0f);
  EXPECT_FLOAT_EQ(F("Path", p, "PRect_Top"), 10.0f);

  // In the nest, L1 leaves A, which then holds only B: both are freed and A hidden.
  BuildNest();
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  PickListed(Ar);
  Fields("Layer", 0, {{"NowLB", L1r}});
  ASSERT_TRUE(GroupDissolveCommand(work, 1, undo, false, msg).ok());
  EXPECT_EQ(Int("Line", L1, "Grp"), 0);
  EXPECT_EQ(Int("Path", B, "Grp"), 0);
  EXPECT_FALSE(Flag("Path", A, "Disp"));
  EXPECT_TRUE(Flag("Path", B, "Disp"));
}

// With the layer current, every selected path comes apart, nested ones too;
// the same for solids, which are hidden in Solid as well as in the list.
TEST_F(GroupRegister, DissolvingWithoutACurrentObjectFreesEverything) {
  BuildNest();
  const auto [l4, l4r] = Line(0, 300, 10, 300);
  const auto [q, qr] = Obj(kKindPath, {{"Grp", 0}});
  Fields("Line", l4, {{"Grp", q}});
  Members(kKindPath, q, {{kKindLine, l4}});
  PickListed(Ar);
  PickListed(qr);
  ASSERT_TRUE(GroupDissolveCommand(work, 1, undo, false, msg).ok());
  for (int16_t p : {A, B, q}) EXPECT_FALSE(Flag("Path", p, "Disp")) << p;
  for (int16_t r : {Ar, Br, qr}) EXPECT_FALSE(Flag(LBTable(1), r, "Dsp")) << r;
  for (int16_t l : {L1, L2, L3, l4}) EXPECT_EQ(Int("Line", l, "Grp"), 0) << l;
  EXPECT_EQ(Count("FcsObj"), 4);  // the four lines, free and selected
  ExpectSelectionMatchesList();

  const auto [p1, p1r] = Plane({PointXY{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 5, 5});
  const auto [s, sr] = Obj(kKindSolid, {{"Grp", 0}});
  Fields("Plane", p1, {{"Grp", s}});
  Members(kKindSolid, s, {{kKindPlane, p1}});
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  PickListed(sr);
  ASSERT_TRUE(GroupDissolveCommand(work, 1, undo, true, msg).ok());
  EXPECT_EQ(undo[kUndoCode], kUndoSolidDissolve);
  EXPECT_FALSE(Flag("Solid", s, "Disp"));
  EXPECT_FALSE(Flag(LBTable(1), sr, "Dsp"));
  EXPECT_EQ(Int("Plane", p1, "Grp"), 0);
}

TEST_F(GroupRegister, DissolvingAFreeCurrentLineIsRefused) {
  const auto [l1, l1r] = Line(0, 0, 10, 0);
  PickListed(l1r);
  Fields("Layer", 0, {{"NowLB", l1r}});
  undo = {2, 5, 1, -1, 1, 0, 0, 0, 0, 0, 0};
  const UndoRecord before = undo;
  bool refused = false;
  ASSERT_TRUE(GroupDissolveCommand(work, 1, undo, false, msg, {}, &refused).ok());
  EXPECT_TRUE(refused);
  EXPECT_EQ(undo, before);
  EXPECT_EQ(Count("FcsObj"), 1);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), l1r);
}

TEST_F(GroupRegister, RenumberFcsLnsFollowsTheShownRows) {
  const auto [a, ar] = Line(0, 0, 10, 0);
  const auto [b, br] = Line(0, 10, 10, 10);
  Select(kKindLine, a, 7);
  Select(kKindLine, b, 9);
  Put(LBTable(1), br, "Dsp", false);
  ASSERT_TRUE(RenumberFcsLns(work, 1).ok());
  const auto sel = Ok(SelectionRows(work, "FcsObj"));
  EXPECT_EQ(sel[0].Lns, ar);
  EXPECT_EQ(sel[1].Lns, 0);
}

}  // namespace
}  // namespace hgn::testing
