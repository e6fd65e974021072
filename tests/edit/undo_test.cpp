// The undo record's snapshots, deletion by hiding and showing again, and the
// re-linking of path and solid members on undo and redo.

#include "edit/undo.h"

#include <gtest/gtest.h>

#include "edit/delete.h"
#include "edit/edit_fixture.h"
#include "edit/layer_edits.h"
#include "edit/list_rows.h"
#include "edit/undo_step.h"
#include "model/selection_reset.h"
#include "platform/db/try.h"

#include <map>
#include <tuple>

namespace hgn::testing {
namespace {

// Checks how deletions, group registrations and geometric edits are undone and redone, by
// comparing database tables before and after. The selection lives in FcsObj; it is saved to RetObj
// for undo or to AnsObj for redo, and restoring copies those rows back and sets the list marks
// again. Deletion only hides objects through flags, so showing them again needs the snapshot and
// no new data rows. A snapshot must be saved before DeleteSelection, which empties FcsObj.
// Geometric undo exchanges the state in RetObj with the one in the tables, so a second call is the
// redo. The calls of a test pass one shared undo record along.
class Undo : public EditDb {
 protected:
  // Reads the table into memory so that two snapshots, or one snapshot before and after a call,
  // can be compared as a whole with ==, in row order as well as in content.
  std::vector<FcsObjRow> Rows(const std::string& table) {
    std::vector<FcsObjRow> v;
    db::Recordset rs = Open(table);
    while (!rs.Eof()) {
      FcsObjRow r;
      EXPECT_TRUE(FcsRowRead(rs, r).ok());
      v.push_back(r);
      EXPECT_TRUE(rs.MoveNext().ok());
    }
    return v;
  }
  // A deleted object keeps its row in the list table, so a row number taken before a deletion can
  // still be used here to read its flags afterwards.
  bool Shown(int16_t lns) { return Flag(LBTable(1), lns, "Dsp"); }
  bool Marked(int16_t lns) { return Flag(LBTable(1), lns, "Fcs"); }
  // Selects an object the way the selection code does: its FcsObj row and its list flag.
  void Sel(int16_t kind, int16_t dms, int16_t lns, int16_t grp = 0) {
    db::Recordset sel = Open("FcsObj");
    // The object's own numbers serve as its first point, so rows of different objects differ in
    // their coordinates too and a snapshot that lost the points would not compare equal. A failing
    // ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(AddFcsRow(sel, kind, dms, lns, grp, {PointXY{float(dms), float(lns)}, {}, {}, {}}, {}).ok());
    Put(LBTable(1), lns, "Fcs", true);
  }
  // GoogleTest builds a new fixture object for each test, so every test begins with these values
  // and nothing carries over from another one.
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(Undo, SnapshotSaveAndRestore) {
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  const auto [l2, l2r] = Line(0, 50, 100, 50);
  const auto [l3, l3r] = Line(0, 90, 100, 90);
  Sel(kKindLine, l1, l1r);
  Sel(kKindLine, l2, l2r);
  // The current object is the second line selected, so the save has to give kUndoRetNow 2 and take
  // the edge number 2 along.
  Fields("Layer", 0, {{"NowLB", l2r}, {"NowEdg", 2}});
  FillCopies("Fcs");
  // The flag belongs to the copies filled just above. The save must carry both over to the Ret
  // side: flag -1 and 4 copied rows.
  undo[kUndoFcsBMLDsp] = -1;
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, true).ok());
  EXPECT_EQ(Rows("RetObj"), Rows("FcsObj"));
  EXPECT_EQ(undo[kUndoRetNow], 2);
  EXPECT_EQ(undo[kUndoRetEdg], 2);
  EXPECT_EQ(undo[kUndoLayer], 1);
  EXPECT_EQ(undo[kUndoRetBMLDsp], -1);
  EXPECT_EQ(CopyRows("Ret"), 4);

  // A different selection: restoring clears its marks and brings back the snapshot's.
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  // The third line is selected but is not in the snapshot. Its mark must be gone after the
  // restore, which shows that the old selection is unmarked and not merely added to.
  Sel(kKindLine, l3, l3r);
  // Set to 0 so that the -1 expected after the restore can only have come from the snapshot's
  // flag.
  undo[kUndoFcsBMLDsp] = 0;
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, false).ok());
  EXPECT_EQ(Rows("FcsObj"), Rows("RetObj"));
  EXPECT_TRUE(Marked(l1r));
  EXPECT_TRUE(Marked(l2r));
  EXPECT_FALSE(Marked(l3r));
  EXPECT_EQ(CopyRows("Fcs"), 4);
  EXPECT_EQ(undo[kUndoFcsBMLDsp], -1);

  // An empty selection: empty snapshot, RetNow 0, the undo copies and their flag kept.
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, true).ok());
  EXPECT_EQ(Count("RetObj"), 0);
  EXPECT_EQ(undo[kUndoRetNow], 0);
  // The 4 rows are those of the first save: saving an empty selection empties RetObj but leaves
  // the copies alone. RetObj and the Ret copies can therefore stem from different saves.
  EXPECT_EQ(CopyRows("Ret"), 4);
  EXPECT_EQ(undo[kUndoRetBMLDsp], -1);
  // Restoring the empty snapshot changes no list row and no copy.
  const UndoRecord before = undo;
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, false).ok());
  EXPECT_EQ(Count("FcsObj"), 0);
  EXPECT_EQ(CopyRows("Fcs"), 0);
  EXPECT_EQ(undo, before);
}

TEST_F(Undo, RedoSnapshotSkipsHiddenObjects) {
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  const auto [l2, l2r] = Line(0, 50, 100, 50);
  Sel(kKindLine, l1, l1r);
  Sel(kKindLine, l2, l2r);
  // The first line is now hidden but still has its row in FcsObj, which is the case the save for
  // redo has to filter out.
  Put(LBTable(1), l1r, "Dsp", false);
  Fields("Layer", 0, {{"NowLB", l2r}});
  ASSERT_TRUE(SaveRestoreAnsSnapshot(work, 1, undo, true).ok());
  const auto ans = Rows("AnsObj");
  ASSERT_EQ(ans.size(), 1u);
  EXPECT_EQ(ans[0].Dms, l2);
  // The number is the position among the saved rows, counted from 1, not the list row. The second
  // line was selected second, but with the hidden one left out it becomes number 1.
  EXPECT_EQ(undo[kUndoAnsNow], 1);
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  ASSERT_TRUE(SaveRestoreAnsSnapshot(work, 1, undo, false).ok());
  EXPECT_EQ(Rows("FcsObj"), ans);
  EXPECT_TRUE(Marked(l2r));
}

// Which flags of the Layer row a deletion of one object of a kind raises.
TEST_F(Undo, DeletionFlagsByKind) {
  struct Case {
    int16_t kind;
    // Each expectation covers more than one Layer field: mlcng stands for MLCng and the opposite
    // of BMLDsp, slcng for SLCng, GLCng and the opposite of MSLDsp. For a road, MLCng becomes true
    // and BMLDsp false, while the other checked flags keep their starting values.
    bool mlcng, ptcng, slcng;
  } cases[] = {
      {kKindPlot, true, true, true},  {kKindRoad, true, false, false}, {kKindPlane, false, true, true},
      {kKindSolid, false, true, true}, {kKindMarker, false, true, false}, {kKindLine, false, false, false},
      {kKindCompas, false, false, false}, {kKindTable, false, false, false}, {kKindPicture, false, false, false},
  };
  for (const Case& c : cases) {
    // All rounds use the same database, so the flags go back to their starting values first;
    // otherwise a flag raised by the plot would still be up when the road is checked.
    Fields("Layer", 0, {{"MLCng", false}, {"BMLDsp", true}, {"PTCng", false}, {"SLCng", false}, {"TLCng", false},
                        {"GLCng", false}, {"MSLDsp", true}, {"MTLDsp", true}});
    const auto [d, r] = Add(c.kind, 1);
    Sel(c.kind, d, r);
    ASSERT_TRUE(DeleteSelection(work, 1).ok()) << c.kind;
    EXPECT_FALSE(Shown(r)) << c.kind;
    EXPECT_FALSE(Marked(r)) << c.kind;
    // The data row itself survives the deletion and can still be read by its number; only its Disp
    // flag is cleared.
    EXPECT_FALSE(Flag(std::string(KindTableName(c.kind)), d, "Disp")) << c.kind;
    EXPECT_EQ(Flag("Layer", 0, "MLCng"), c.mlcng) << c.kind;
    EXPECT_EQ(Flag("Layer", 0, "BMLDsp"), !c.mlcng) << c.kind;
    EXPECT_EQ(Flag("Layer", 0, "PTCng"), c.ptcng) << c.kind;
    EXPECT_EQ(Flag("Layer", 0, "SLCng"), c.slcng) << c.kind;
    EXPECT_EQ(Flag("Layer", 0, "GLCng"), c.slcng) << c.kind;
    EXPECT_EQ(Flag("Layer", 0, "MSLDsp"), !c.slcng) << c.kind;
    EXPECT_EQ(Count("FcsObj"), 0);
    EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
    // The objects of earlier rounds are still in the list table as hidden rows. The size stays 1
    // even in the ninth round because the rebuilt list leaves hidden rows out.
    EXPECT_EQ(ObjList().ObjListTexts.size(), 1u) << "only the layer's entry is left";
  }
}

TEST_F(Undo, SiteDeletionUndoRestoresTheRoadLinks) {
  const auto [site, siteR] = Add(kKindPlot, 1);
  const auto [kept, keptR] = Add(kKindRoad, 1);
  const auto [gone, goneR] = Add(kKindRoad, 1);
  // Both roads hang on the site, but only the second is selected with it. The different RRef_Y
  // values, 2 and 3, make a link put back with the wrong value visible.
  Fields("Road", kept, {{"RRef_X", site}, {"RRef_Y", 2}});
  Fields("Road", gone, {{"RRef_X", site}, {"RRef_Y", 3}});
  Sel(kKindPlot, site, siteR);
  Sel(kKindRoad, gone, goneR);
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, true).ok());
  ASSERT_TRUE(DeleteSelection(work, 1).ok());
  EXPECT_TRUE(Shown(keptR));
  // The deletion clears the link of a road that stays behind, since its site is no longer shown.
  // After this the Road row no longer holds the 2 that undo must put back.
  EXPECT_EQ(Int("Road", kept, "RRef_X"), 0);
  EXPECT_EQ(Int("Road", kept, "RRef_Y"), 0);
  EXPECT_FALSE(Shown(goneR));
  EXPECT_EQ(Int("Road", gone, "RRef_X"), site) << "a selected road keeps its link";

  // Undo: both shown again, the left road attached again where it was.
  ASSERT_TRUE(ReshowRetObjects(work, 1, undo).ok());
  EXPECT_TRUE(Shown(siteR) && Shown(goneR));
  EXPECT_TRUE(Marked(siteR) && Marked(goneR));
  EXPECT_TRUE(Flag("Plot", site, "Disp"));
  EXPECT_EQ(Int("Road", kept, "RRef_X"), site);
  EXPECT_EQ(Int("Road", kept, "RRef_Y"), 2);

  // Redo: the restore of the selection then the deletion detach it again.
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, false).ok());
  ASSERT_TRUE(DeleteSelection(work, 1).ok());
  EXPECT_EQ(Int("Road", kept, "RRef_X"), 0);
  // No new snapshot was saved since the first one, so RetObj must survive an undo and a redo
  // unchanged enough to serve a second undo.
  ASSERT_TRUE(ReshowRetObjects(work, 1, undo).ok());
  EXPECT_EQ(Int("Road", kept, "RRef_Y"), 2);
}

TEST_F(Undo, PathDeletionAndItsUndo) {
  BuildNest();
  // A frame of 7s matches none of the sides expected below, so a frame that was merely left as
  // stored cannot pass for a recomputed one.
  Fields("Path", A, {{"PRect_Left", 7.0f}, {"PRect_Top", 7.0f}, {"PRect_Right", 7.0f}, {"PRect_Bottom", 7.0f}});
  // The selection of a path: its members first, then the path.
  Sel(kKindLine, L2, L2r, B);
  Sel(kKindLine, L3, L3r, B);
  Sel(kKindPath, B, Br, A);
  Sel(kKindLine, L1, L1r, A);
  Sel(kKindPath, A, Ar);
  Fields("Layer", 0, {{"NowLB", Ar}});
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, true).ok());
  ASSERT_TRUE(DeleteSelection(work, 1).ok());
  for (int16_t r : {L1r, L2r, L3r, Ar, Br}) EXPECT_FALSE(Shown(r)) << r;
  // Hiding works at three places: the object's own row, its list row and its entry in the owner's
  // member table. All of them have to be switched back by the undo.
  for (int k = 0; k < 2; ++k) EXPECT_FALSE(Flag(PListTable(A), k, "Disp"));
  for (int k = 0; k < 2; ++k) EXPECT_FALSE(Flag(PListTable(B), k, "Disp"));
  EXPECT_EQ(Int("Line", L2, "Grp"), B) << "members keep their owner";

  ASSERT_TRUE(ReshowRetObjects(work, 1, undo).ok());
  for (int16_t r : {L1r, L2r, L3r, Ar, Br}) EXPECT_TRUE(Shown(r) && Marked(r)) << r;
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(Flag(PListTable(A), k, "Disp"));
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(Flag(PListTable(B), k, "Disp"));
  EXPECT_EQ(Int("Line", L1, "Grp"), A);
  EXPECT_EQ(Int("Path", B, "Grp"), A);
  // The frame recomputed from the shown members: x 0..100, y 0..200.
  EXPECT_FLOAT_EQ(*db::ToDouble(Get("Path", A, "PRect_Left")), 0.0);
  EXPECT_FLOAT_EQ(*db::ToDouble(Get("Path", A, "PRect_Right")), 100.0);
  // Top is the larger y value here, 200 against 0 for the bottom.
  EXPECT_FLOAT_EQ(*db::ToDouble(Get("Path", A, "PRect_Top")), 200.0);
  EXPECT_FLOAT_EQ(*db::ToDouble(Get("Path", A, "PRect_Bottom")), 0.0);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), Ar) << "the snapshot's current object is current again";
  // The layer's entry, three lines and two paths make 6.
  EXPECT_EQ(ObjList().ObjListTexts.size(), 6u);
}

// Solids deleted and shown again: one with a shown plane takes its frame and
// height range from it; one whose planes are all gone keeps what it stored.
TEST_F(Undo, SolidsShownAgainTakeTheirFrameFromTheirShownPlanes) {
  // The corners span x 10 to 60 and y 20 to 80, and the heights run from 3 to 7. These are the
  // numbers the first solid must take over.
  const auto [pl, plr] = Plane({PointXY{10, 20}, {60, 20}, {60, 80}, {10, 80}}, {3, 3, 7, 7});
  // Both solids store the same made-up frame 1, 2, 3, 4 and heights 9 and 8, which fit neither
  // plane. The result thus tells whether a frame was recomputed or kept.
  const auto [live, liver] = Obj(kKindSolid, {{"Grp", 0}, {"SRect_Left", 1.0f}, {"SRect_Top", 2.0f},
                                              {"SRect_Right", 3.0f}, {"SRect_Bottom", 4.0f}, {"SRz(1)", 9.0f},
                                              {"SRz(2)", 8.0f}});
  const auto [gone, goner] = Obj(kKindSolid, {{"Grp", 0}, {"SRect_Left", 1.0f}, {"SRect_Top", 2.0f},
                                              {"SRect_Right", 3.0f}, {"SRect_Bottom", 4.0f}, {"SRz(1)", 9.0f},
                                              {"SRz(2)", 8.0f}});
  const auto [old, oldr] = Plane({PointXY{0, 0}, {5, 0}, {5, 5}, {0, 5}}, {1, 1, 1, 1});
  Fields("Plane", pl, {{"Grp", live}});
  Fields("Plane", old, {{"Grp", gone}});
  Members(kKindSolid, live, {{kKindPlane, pl}});
  Members(kKindSolid, gone, {{kKindPlane, old, false}});
  // This plane is hidden before the snapshot and is not selected, so the undo has no reason to
  // show it again, and its solid has no shown plane to take a frame from.
  Put(LBTable(1), oldr, "Dsp", false);
  Put("Plane", old, "Disp", false);
  Sel(kKindPlane, pl, plr, live);
  Sel(kKindSolid, live, liver);
  Sel(kKindSolid, gone, goner);
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, true).ok());
  ASSERT_TRUE(DeleteSelection(work, 1).ok());
  ASSERT_TRUE(ReshowRetObjects(work, 1, undo).ok());

  struct Expect {
    int16_t solid;
    float left, top, right, bottom, high, low;
  };
  // For the first solid the plane's range gives left 10, top 80, right 60, bottom 20, with the
  // greater height 7 in SRz(1) and the smaller 3 in SRz(2). The second keeps 1, 2, 3, 4, 9 and 8
  // although it is shown again.
  for (const Expect& e : {Expect{live, 10, 80, 60, 20, 7, 3}, Expect{gone, 1, 2, 3, 4, 9, 8}}) {
    SCOPED_TRACE(e.solid);
    EXPECT_TRUE(Flag("Solid", e.solid, "Disp"));
    EXPECT_FLOAT_EQ(*db::ToDouble(Get("Solid", e.solid, "SRect_Left")), e.left);
    EXPECT_FLOAT_EQ(*db::ToDouble(Get("Solid", e.solid, "SRect_Top")), e.top);
    EXPECT_FLOAT_EQ(*db::ToDouble(Get("Solid", e.solid, "SRect_Right")), e.right);
    EXPECT_FLOAT_EQ(*db::ToDouble(Get("Solid", e.solid, "SRect_Bottom")), e.bottom);
    EXPECT_FLOAT_EQ(*db::ToDouble(Get("Solid", e.solid, "SRz(1)")), e.high);
    EXPECT_FLOAT_EQ(*db::ToDouble(Get("Solid", e.solid, "SRz(2)")), e.low);
  }
}

TEST_F(Undo, MemberDeletedWithoutItsOwner) {
  BuildNest();
  Sel(kKindLine, L1, L1r, A);
  ASSERT_TRUE(DeleteSelection(work, 1).ok());
  EXPECT_FALSE(Shown(L1r));
  // The member's entry in its owner's table is hidden even though the owner has no row in the
  // selection.
  EXPECT_FALSE(Flag(PListTable(A), 0, "Disp"));
  EXPECT_TRUE(Shown(Ar)) << "the owner stays";
}

TEST_F(Undo, GroupRelinkUndoAndRedoOfARegistration) {
  // After the registration of path P from two free lines.
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  const auto [l2, l2r] = Line(0, 50, 100, 50);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}});
  Fields("Line", l1, {{"Grp", p}});
  Fields("Line", l2, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l1}, {kKindLine, l2}});
  // The undo snapshot: the two lines free.
  {
    // Both snapshots are written by hand. RetObj holds the lines without an owner; AnsObj holds
    // them owned by the path, with the path as a third row. The block ends the recordsets before
    // the calls under test open the same tables.
    db::Recordset ret = Open("RetObj");
    ASSERT_TRUE(AddFcsRow(ret, kKindLine, l1, l1r, 0, {}, {}).ok());
    ASSERT_TRUE(AddFcsRow(ret, kKindLine, l2, l2r, 0, {}, {}).ok());
    db::Recordset ans = Open("AnsObj");
    ASSERT_TRUE(AddFcsRow(ans, kKindLine, l1, l1r, p, {}, {}).ok());
    ASSERT_TRUE(AddFcsRow(ans, kKindLine, l2, l2r, p, {}, {}).ok());
    ASSERT_TRUE(AddFcsRow(ans, kKindPath, p, pr, 0, {}, {}).ok());
  }
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, false).ok());
  // The selection is restored first, then the members are re-linked. The last argument gives the
  // direction: 1 takes the group apart, 3 further down puts it together again.
  ASSERT_TRUE(UndoRedoPathGroup(work, 1, 1).ok());
  EXPECT_EQ(Int("Line", l1, "Grp"), 0);
  EXPECT_EQ(Int("Line", l2, "Grp"), 0);
  EXPECT_FALSE(Flag(PListTable(p), 0, "Disp"));
  EXPECT_FALSE(Flag("Path", p, "Disp"));
  EXPECT_FALSE(Shown(pr));
  EXPECT_TRUE(Shown(l1r) && Marked(l1r));
  // The path that was current after the registration is hidden now, so the first freed line
  // becomes current. After the redo it is the path again.
  EXPECT_EQ(Int("Layer", 0, "NowLB"), l1r);

  ASSERT_TRUE(SaveRestoreAnsSnapshot(work, 1, undo, false).ok());
  ASSERT_TRUE(UndoRedoPathGroup(work, 1, 3).ok());
  EXPECT_EQ(Int("Line", l1, "Grp"), p);
  EXPECT_TRUE(Flag(PListTable(p), 1, "Disp"));
  EXPECT_TRUE(Flag("Path", p, "Disp"));
  EXPECT_TRUE(Shown(pr) && Marked(pr));
  EXPECT_EQ(Int("Layer", 0, "NowLB"), pr);
}

TEST_F(Undo, ShortenedObjectListClearsTheRowsBeyondIt) {
  RowsWindow w;
  ObjList().window = &w;
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  const auto [l2, l2r] = Line(0, 50, 100, 50);
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  // Row 0 is the layer and rows 1 and 2 are the lines. When the list shrinks from three entries to
  // two, row 2 keeps its old text unless it is cleared expressly.
  EXPECT_FALSE(w.rows[2].isEmpty());
  Sel(kKindLine, l2, l2r);
  ASSERT_TRUE(DeleteSelection(work, 1).ok());
  EXPECT_TRUE(w.rows[2].isEmpty());
  EXPECT_FALSE(w.rows[1].isEmpty());
  // The window is local to this test, so the pointer to it must not outlive the function.
  ObjList().window = nullptr;
}

// Commits like the program's commit for lines: each line's geometry as it
// stands goes into its RetObj row, then the FcsObj row's ends into Line.
struct LineCommit : SelectionCommitService {
  // Lets a test tell whether a swap went through the commit: twice for the moved line, not at all
  // for origin and margins.
  int calls = 0;
  db::Status CommitSelectionEdit(db::Database& db, int16_t, UndoRecord&) override {
    ++calls;
    auto fcs = db.OpenTable("FcsObj");
    auto ret = db.OpenTable("RetObj");
    auto line = db.OpenTable("Line");
    if (!fcs.ok() || !ret.ok() || !line.ok()) return db::Status::Error(QStringLiteral("tables"));
    while (!fcs->Eof()) {
      FcsObjRow r;
      HGN_TRY(FcsRowRead(*fcs, r));
      // The object number is used directly as the row position in Line.
      HGN_TRY(line->MoveTo(r.Dms));
      HGN_TRY_ASSIGN(const float x1, line->Single("Pt(1)_X"));
      HGN_TRY_ASSIGN(const float x2, line->Single("Pt(2)_X"));
      // The table's present ends must be read and saved to RetObj before Line is written, or the
      // state needed for the next swap would be lost.
      HGN_TRY(ret->Write({{"Pt(1)_X", x1}, {"Pt(2)_X", x2}}));
      HGN_TRY(line->Write({{"Pt(1)_X", r.P.Pt[0].X}, {"Pt(2)_X", r.P.Pt[1].X}}));
      HGN_TRY(fcs->MoveNext());
      // FcsObj and RetObj are walked side by side and matched by position alone, so both must list
      // the same objects in the same order.
      if (!ret->Eof()) HGN_TRY(ret->MoveNext());
    }
    return db::Ok();
  }
};

TEST_F(Undo, GeometricUndoAndRedoSwapTheStates) {
  const auto l_lr_ = Line(0, 0, 100, 0);
  // The lambda below captures the line's number, and C++17 does not allow a structured binding to
  // be captured, so the pair is taken apart by hand.
  const auto l = std::get<0>(l_lr_);
  const auto lr = std::get<1>(l_lr_);
  // The move by 100: RetObj holds the line before it, the table after it.
  {
    db::Recordset ret = Open("RetObj");
    ASSERT_TRUE(AddFcsRow(ret, kKindLine, l, lr, 0, {PointXY{0, 0}, PointXY{100, 0}, {}, {}}, {}).ok());
  }
  // The table now has x 100 to 200 and RetObj 0 to 100. The first swap exchanges them, leaving 100
  // as the first x in RetObj; the second brings both back.
  Fields("Line", l, {{"Pt(1)_X", 100.0f}, {"Pt(2)_X", 200.0f}});
  undo[kUndoRetNow] = 1;
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  // Starting with the layer as current entry means that the line's row in NowLB afterwards must
  // come from the swap.
  ObjList().ObjListCurrent = *ObjectListIndex(kKindLayer, 0);
  LineCommit commit;
  const auto x = [&](int i) { return *db::ToDouble(Get("Line", l, i == 1 ? "Pt(1)_X" : "Pt(2)_X")); };
  const auto retX = [&] { return Rows("RetObj").at(0).P.Pt[0].X; };
  { const db::Status st = UndoRedoGeomSwap(work, 1, undo, commit); ASSERT_TRUE(st.ok()) << st.message().toStdString(); }
  EXPECT_EQ(x(1), 0.0);
  EXPECT_EQ(x(2), 100.0);
  EXPECT_EQ(retX(), 100.0f);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), lr);
  { const db::Status st = UndoRedoGeomSwap(work, 1, undo, commit); ASSERT_TRUE(st.ok()) << st.message().toStdString(); }
  EXPECT_EQ(x(1), 100.0);
  EXPECT_EQ(x(2), 200.0);
  EXPECT_EQ(retX(), 0.0f);
  EXPECT_EQ(commit.calls, 2);
}

TEST_F(Undo, MirrorSwapsTheCurrentEdge) {
  const auto [l, lr] = Line(0, 0, 100, 0);
  LineCommit commit;
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  for (int16_t edge : {0, 1, 2, 3}) {
    ASSERT_TRUE(db::Status(work.ClearTable("RetObj")).ok());
    db::Recordset ret = Open("RetObj");
    ASSERT_TRUE(AddFcsRow(ret, kKindLine, l, lr, 0, {}, {}).ok());
    undo[kUndoMirror] = -1;
    undo[kUndoRetEdg] = edge;
    { const db::Status st = UndoRedoGeomSwap(work, 1, undo, commit); ASSERT_TRUE(st.ok()) << st.message().toStdString(); }
    // Mirroring exchanges edges 1 and 2, so a stored 1 becomes 2 and the reverse, while 0 and 3
    // stay as they are.
    EXPECT_EQ(undo[kUndoRetEdg], edge == 1 ? 2 : edge == 2 ? 1 : edge);
  }
}

TEST_F(Undo, OriginAndMarginUndo) {
  LineCommit commit;
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  // The origin moved from (100, 200) to (120, 210): the snapshot holds the old one.
  Fields("Layer", 0, {{"OriginLeft", 120.0f}, {"OriginTop", 210.0f}});
  Conv().OriginLeft = 120.0f;
  Conv().OriginTop = 210.0f;
  {
    db::Recordset ret = Open("RetObj");
    // For a row of the layer kind the object number selects what is stored: 1 is the origin in the
    // first point, 2 further down is the margin frame, with left and top in the first point and
    // right and bottom in the second.
    ASSERT_TRUE(AddFcsRow(ret, kKindLayer, 1, 0, 0, {PointXY{100, 200}, {}, {}, {}}, {}).ok());
  }
  { const db::Status st = UndoRedoGeomSwap(work, 1, undo, commit); ASSERT_TRUE(st.ok()) << st.message().toStdString(); }
  EXPECT_EQ(*db::ToDouble(Get("Layer", 0, "OriginLeft")), 100.0);
  EXPECT_EQ(*db::ToDouble(Get("Layer", 0, "OriginTop")), 200.0);
  EXPECT_EQ(Rows("RetObj").at(0).P.Pt[0], (PointXY{120, 210}));
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  { const db::Status st = UndoRedoGeomSwap(work, 1, undo, commit); ASSERT_TRUE(st.ok()) << st.message().toStdString(); }
  EXPECT_EQ(*db::ToDouble(Get("Layer", 0, "OriginLeft")), 120.0);

  // The margin frame: the four fields swap with the snapshot's rectangle.
  ASSERT_TRUE(db::Status(work.ClearTable("RetObj")).ok());
  Fields("Layer", 0, {{"MergeLeft", 10.0f}, {"MergeTop", 11.0f}, {"MergeRight", 12.0f}, {"MergeBottom", 13.0f}});
  {
    db::Recordset ret = Open("RetObj");
    ASSERT_TRUE(AddFcsRow(ret, kKindLayer, 2, 0, 0, {PointXY{20, 21}, PointXY{22, 23}, {}, {}}, {}).ok());
  }
  { const db::Status st = UndoRedoGeomSwap(work, 1, undo, commit); ASSERT_TRUE(st.ok()) << st.message().toStdString(); }
  EXPECT_EQ(*db::ToDouble(Get("Layer", 0, "MergeLeft")), 20.0);
  EXPECT_EQ(*db::ToDouble(Get("Layer", 0, "MergeBottom")), 23.0);
  EXPECT_EQ(Rows("RetObj").at(0).P.Pt[1], (PointXY{12, 13}));
  { const db::Status st = UndoRedoGeomSwap(work, 1, undo, commit); ASSERT_TRUE(st.ok()) << st.message().toStdString(); }
  EXPECT_EQ(*db::ToDouble(Get("Layer", 0, "MergeTop")), 11.0);
  // Origin and margins are fields of the Layer row and are swapped without the commit service.
  EXPECT_EQ(commit.calls, 0);
}

// A new sheet recentred the origin from (100, 200) to (210, 148.5) and the
// objects with it (their real coordinates stay). Undo takes the origin back
// alone, redo recentres it alone; then a move of the origin by the user,
// with the origin still selected, is undone with its objects as always.
TEST_F(Undo, SheetRecentringIsUndoneWithoutTheObjects) {
  LineCommit commit;
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  const auto line_lineRow_ = Line(1000, 2000, 3000, -500);
  const auto line = std::get<0>(line_lineRow_);
  const auto lineRow = std::get<1>(line_lineRow_);
  (void)lineRow;
  auto lineAt = [&](float x1, float y1, float x2, float y2, const char* when) {
    EXPECT_EQ(*db::ToDouble(Get("Line", line, "Pt(1)_X")), x1) << when;
    EXPECT_EQ(*db::ToDouble(Get("Line", line, "Pt(1)_Y")), y1) << when;
    EXPECT_EQ(*db::ToDouble(Get("Line", line, "Pt(2)_X")), x2) << when;
    EXPECT_EQ(*db::ToDouble(Get("Line", line, "Pt(2)_Y")), y2) << when;
  };
  // The origin is held twice, in the Layer row and in the conversion, and an undo step has to move
  // both together.
  auto originAt = [&](float x, float y, const char* when) {
    EXPECT_EQ(*db::ToDouble(Get("Layer", 0, "OriginLeft")), x) << when;
    EXPECT_EQ(*db::ToDouble(Get("Layer", 0, "OriginTop")), y) << when;
    EXPECT_EQ(Conv().OriginLeft, x) << when;
    EXPECT_EQ(Conv().OriginTop, y) << when;
  };
  // The new sheet has written the centre; the conversion still holds the old origin.
  Fields("Layer", 0, {{"OriginLeft", 210.0f}, {"OriginTop", 148.5f}});
  // Must run before the conversion is updated: the Layer row already has the new centre, so the
  // old origin 100, 200 can only be had from the conversion.
  ASSERT_TRUE(SheetOriginSnapshot(work, 1, undo).ok());
  EXPECT_EQ(undo[kUndoCode], kUndoMove);
  EXPECT_EQ(undo[kUndoIsUndo], -1);
  Conv().OriginLeft = 210.0f;
  Conv().OriginTop = 148.5f;

  RecordedMessages msg;
  UndoStepServices services;
  services.commit = &commit;
  // The same call undoes and redoes; the record decides which, and the step leaves it ready for
  // the opposite direction.
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  originAt(100.0f, 200.0f, "undone");
  lineAt(1000, 2000, 3000, -500, "undone");
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  originAt(210.0f, 148.5f, "redone");
  lineAt(1000, 2000, 3000, -500, "redone");
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  originAt(100.0f, 200.0f, "undone again");
  EXPECT_TRUE(msg.shown.empty());

  // The user drags the selected origin 10 mm to the right (1/100: the line
  // 1000 mm to the left in real terms); undo puts the line back as well.
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, true).ok());
  undo[kUndoIsUndo] = -1;
  undo[kUndoCode] = kUndoMove;
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{110.0f, 200.0f}, true).ok());
  // The line keeps its place on the sheet while its real x changes: 100 + 1000/100 and 110 + 0/100
  // both give 110. The y values stay because only the origin's x moved.
  lineAt(0, 2000, 2000, -500, "dragged");
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  originAt(100.0f, 200.0f, "drag undone");
  lineAt(1000, 2000, 3000, -500, "drag undone");
  EXPECT_EQ(commit.calls, 0);
}

}  // namespace
}  // namespace hgn::testing
