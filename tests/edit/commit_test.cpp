// The commit of an edited selection: the write-back into the kind tables
// with what follows from the points, the layer's flags, the previous
// geometry in the undo snapshot, the move to a typed point with its
// refusals, one transaction each.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <map>
#include <string>
#include <vector>

#include "edit/commit.h"
#include "edit/edit_fixture.h"
#include "edit/list_rows.h"
#include "edit/object_fixture.h"
#include "edit/undo.h"
#include "model/object_list.h"
#include "model/pick_state.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "model/value_lists.h"

namespace hgn::testing {
namespace {

class Commit : public ObjectDb {};

// Window units to real millimetres pass through paper millimetres (about
// 100 to 420 on this sheet, a Single's step there is 3.1E-5 mm), times the
// scale 100: a stored real coordinate may differ by a few thousandths.
constexpr float kRoundTrip = 0.005f;

// ---- write-back ----------------------------------------------------------------

TEST_F(Commit, PlaneHeightsBelowHalfAMillimetreStandOnTheGround) {
  // A level square 100 x 100 at (0, 0): corner 5 its middle, whatever the height.
  struct Case {
    float z;
    float stored;
  };
  for (const Case c : {Case{0.49f, 0.0f}, Case{0.5f, 0.5f}, Case{-200.0f, 0.0f}, Case{3000.0f, 3000.0f}}) {
    const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 0});
    SelectAs(kKindPlane, p, pr, {W(0, 0), W(100, 0), W(100, 100), W(0, 100)}, {c.z, c.z, c.z, c.z});
    ASSERT_OK(WriteBackSelection(work, 1, undo));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(F("Plane", p, "Zp(" + std::to_string(i) + ")"), c.stored) << c.z;
    EXPECT_EQ(F("Plane", p, "Pt(5)_X"), 50.0f);
    EXPECT_EQ(F("Plane", p, "Pt(5)_Y"), 50.0f);
    // The level plane z = stored: normal up, d = -z.
    EXPECT_FLOAT_EQ(F("Plane", p, "a_Z"), 1.0f) << c.z;
    EXPECT_FLOAT_EQ(F("Plane", p, "d"), -c.stored) << c.z;
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
  }
}

TEST_F(Commit, ASlopedPlaneGetsItsEquationFromTheMovedCorners) {
  // Rising 1 in 2 along X after a move by (1000, 0): z = (x - 1000) / 2.
  const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 50, 50, 0});
  SelectAs(kKindPlane, p, pr, {W(1000, 0), W(1100, 0), W(1100, 100), W(1000, 100)}, {0, 50, 50, 0});
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  const float ax = F("Plane", p, "a_X"), az = F("Plane", p, "a_Z"), d = F("Plane", p, "d");
  // n is the unit normal of x - 2 z - 1000 = 0, up: (-1, 0, 2) / sqrt 5.
  EXPECT_NEAR(ax, -1.0 / std::sqrt(5.0), 1e-6);
  EXPECT_NEAR(az, 2.0 / std::sqrt(5.0), 1e-6);
  EXPECT_NEAR(d, 1000.0 / std::sqrt(5.0), 1e-3);
  EXPECT_EQ(F("Plane", p, "Pt(1)_X"), 1000.0f);
  EXPECT_EQ(F("Plane", p, "Pt(5)_X"), 1050.0f);
  EXPECT_EQ(F("Plane", p, "Zp(5)"), 25.0f);
}

TEST_F(Commit, FacesWithCornersInLineStoreTheLevelPlaneThroughCornerOne) {
  // A site squeezed to a line and a plane whose corners 2 and 3 coincide
  // on the line of corner 1 and 4: no normal of their own.
  const auto [s, sr] = Site({0, 0}, {100, 0}, {0, 100}, {7, 8, 9});
  const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 0});
  SelectAs(kKindPlot, s, sr, {W(0, 0), W(50, 0), W(100, 0), W(0, 0)}, {7, 8, 9, 1});
  SelectAs(kKindPlane, p, pr, {W(0, 0), W(100, 0), W(100, 0), W(0, 0)}, {2, 2, 2, 2});
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  for (const auto& [table, pos, z1] : {std::tuple{"Plot", s, 7.0f}, std::tuple{"Plane", p, 2.0f}}) {
    EXPECT_EQ(F(table, pos, "a_X"), 0.0f) << table;
    EXPECT_EQ(F(table, pos, "a_Y"), 0.0f) << table;
    EXPECT_EQ(F(table, pos, "a_Z"), 1.0f) << table;
    EXPECT_EQ(F(table, pos, "d"), -z1) << table;
  }
}

// The distances are measured again from the side the references name, not
// taken from the selection row: side 3 of site piece 2 runs from (200, 0) to
// (0, 0), its right-hand side up, so a road 10 below it lies at -10.
TEST_F(Commit, RoadReferencesAreRoundedDownAndDistancesMeasured) {
  Site({0, 0}, {10, -10}, {20, 0});
  Site({0, 0}, {100, -100}, {200, 0});
  const auto [r, rr] = Road({0, 0}, {100, 0});
  SelectAs(kKindRoad, r, rr, {W(0, -10), W(100, -10), PointXY{4.5f, 6.25f}, {}}, {1.5f, 2.5f, 2.9999f, 3.0f});
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  EXPECT_EQ(Int("Road", r, "RRef_X"), 2);
  EXPECT_EQ(Int("Road", r, "RRef_Y"), 3);
  EXPECT_NEAR(F("Road", r, "RDist_X"), -10.0f, kRoundTrip);
  EXPECT_NEAR(F("Road", r, "RDist_Y"), -10.0f, kRoundTrip);
  EXPECT_EQ(F("Road", r, "Zp(2)"), 2.5f);
  EXPECT_NEAR(F("Road", r, "Pt(1)_Y"), -10.0f, kRoundTrip);
  // The selection row carries the widths as stored.
  const std::vector<FcsObjRow> rows = Ok(SelectionRows(work, "FcsObj"));
  EXPECT_EQ(rows.at(0).P.Pt[2], (PointXY{F("Road", r, "RDist_X"), F("Road", r, "RDist_Y")}));
  // A reference to no side, or to a piece the table does not hold, gives no
  // distance.
  for (const float site : {2.0f, 9.0f}) {
    SCOPED_TRACE(site);
    ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
    SelectAs(kKindRoad, r, rr, {W(0, -10), W(100, -10), PointXY{4.5f, 6.25f}, {}},
             {1.5f, 2.5f, site, site == 2.0f ? 0.0f : 3.0f});
    ASSERT_OK(WriteBackSelection(work, 1, undo));
    EXPECT_EQ(F("Road", r, "RDist_X"), 0.0f);
    EXPECT_EQ(F("Road", r, "RDist_Y"), 0.0f);
  }
}

TEST_F(Commit, ArcEndsComeFromTheNewDefinition) {
  // A quarter circle of radius 100 about (0, 0) moved to (500, 0): ends at
  // (600, 0) and (500, 100) by the circle's own equation.
  const auto [a, ar] = Arc({0, 0}, {100, 0}, 0, 90, {100, 0}, {0, 100});
  SelectAs(kKindArc, a, ar, {W(500, 0), W(600, 0), PointXY{0, 90}, PointXY{1, 0}}, {});
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  EXPECT_EQ(F("Arc", a, "At(1)_X"), 500.0f);
  EXPECT_NEAR(F("Arc", a, "Pt(1)_X"), 600.0f, 1e-3);
  EXPECT_NEAR(F("Arc", a, "Pt(1)_Y"), 0.0f, 1e-3);
  EXPECT_NEAR(F("Arc", a, "Pt(2)_X"), 500.0f, 1e-2);
  EXPECT_NEAR(F("Arc", a, "Pt(2)_Y"), 100.0f, 1e-3);
  EXPECT_EQ(F("Arc", a, "At(3)_Y"), 90.0f);
}

TEST_F(Commit, TheMirrorFlagTradesTheEndsOfArcsAndTheSidesOfSites) {
  struct Case {
    int16_t route;
    int16_t flipped;
  };
  for (const bool mirror : {false, true}) {
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}}) {
      ASSERT_TRUE(work.ClearTable("FcsObj").ok());
      const auto [a, ar] = Arc({0, 0}, {100, 0}, 0, 90, {100, 0}, {0, 100});
      Fields("Arc", a, {{"Edge(1)", 2}, {"Edge(2)", 0}, {"PathRoute", c.route}});
      const auto [l, lr] = Line(0, 0, 100, 0);
      Fields("Line", l, {{"Edge(1)", 1}, {"Edge(2)", 2}});
      const auto [s, sr] = Site({0, 0}, {100, 0}, {0, 100});
      Fields("Plot", s, {{"KStyle(1)", 4}, {"KStyle(2)", 5}, {"KStyle(3)", 6}, {"KWidth(2)", 2}, {"KWidth(3)", 3},
                         {"KCap(2)", 1}, {"KCap(3)", 0}, {"KSiDisp(1)", true}, {"KSiDisp(2)", false}});
      SelectAs(kKindArc, a, ar, {W(0, 0), W(100, 0), PointXY{0, 90}, PointXY{1, 0}}, {});
      SelectAs(kKindLine, l, lr, {W(0, 0), W(100, 0), {}, {}}, {});
      SelectAs(kKindPlot, s, sr, {W(0, 0), W(100, 0), W(0, 100), W(0, 0)}, {0, 0, 0, 1});
      undo[kUndoMirror] = mirror ? -1 : 0;
      ASSERT_OK(WriteBackSelection(work, 1, undo));
      EXPECT_EQ(Int("Arc", a, "Edge(1)"), mirror ? 0 : 2);
      EXPECT_EQ(Int("Arc", a, "Edge(2)"), mirror ? 2 : 0);
      EXPECT_EQ(Int("Arc", a, "PathRoute"), mirror ? c.flipped : c.route);
      EXPECT_EQ(Int("Line", l, "Edge(1)"), 1);
      EXPECT_EQ(Int("Line", l, "Edge(2)"), 2);
      EXPECT_EQ(Int("Plot", s, "KStyle(1)"), 4);
      EXPECT_EQ(Int("Plot", s, "KStyle(2)"), mirror ? 6 : 5);
      EXPECT_EQ(Int("Plot", s, "KStyle(3)"), mirror ? 5 : 6);
      EXPECT_EQ(Int("Plot", s, "KWidth(2)"), mirror ? 3 : 2);
      EXPECT_EQ(Int("Plot", s, "KCap(3)"), mirror ? 1 : 0);
      EXPECT_TRUE(Flag("Plot", s, "KSiDisp(1)"));
      EXPECT_FALSE(Flag("Plot", s, "KSiDisp(2)"));
    }
  }
}

TEST_F(Commit, SheetObjectsStoreTheirPaperPlaceAndPlacement) {
  // The margin frame 20 / 15 mm: placement 1 puts a frame's top left corner
  // at paper (30, 25). One window unit is 0.01 mm on this sheet.
  Fields("Layer", 0, {{"MergeLeft", 20.0f}, {"MergeTop", 15.0f}, {"MergeRight", 20.0f}, {"MergeBottom", 15.0f}});
  const auto [t, tr] = Obj(kKindTable, {{"CRect_Left", 0.0f}, {"CRect_Top", 0.0f}, {"CRect_Right", 50.0f},
                                        {"CRect_Bottom", 40.0f}, {"Pos", 0}});
  const auto [c, cr] = Obj(kKindCompas, {{"Pt_X", 100.0f}, {"Pt_Y", 100.0f}, {"CLeng", 10.0f}});
  struct Case {
    float left;
    int16_t pos;
  };
  for (const Case k : {Case{30.0f, 1}, Case{30.01f, 0}}) {
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
    SelectAs(kKindTable, t, tr, {PointXY{k.left * 100, 2500}, PointXY{k.left * 100 + 5000, 6500}, {}, {}}, {});
    // The compass: its tip 30 mm above its centre on the paper.
    SelectAs(kKindCompas, c, cr, {PointXY{15000, 15000}, PointXY{15000, 12000}, {}, {}}, {});
    ASSERT_OK(WriteBackSelection(work, 1, undo));
    EXPECT_EQ(Int("Table", t, "Pos"), k.pos) << k.left;
    EXPECT_NEAR(F("Table", t, "CRect_Left"), k.left, 1e-4);
    EXPECT_EQ(F("Table", t, "CRect_Bottom"), 65.0f);
    EXPECT_EQ(F("Compas", c, "Pt_X"), 150.0f);
    EXPECT_EQ(F("Compas", c, "CLeng"), 30.0f);
  }
}

TEST_F(Commit, TheWriteBackSetsTheLayersFlagsByTheKindsWritten) {
  // Every flag starts False except the displays, which start True.
  const auto reset = [&] {
    Fields("Layer", 0, {{"SLCng", false}, {"TLCng", false}, {"PTCng", false}, {"GLCng", false}, {"MLCng", false},
                        {"MSLDsp", true}, {"MTLDsp", true}, {"BMLDsp", true}});
  };
  // Plain variables: the selections below capture them.
  int16_t l = 0, lr = 0, m = 0, mr = 0, r = 0, rr = 0, p = 0, pr = 0;
  std::tie(l, lr) = Line(0, 0, 100, 0);
  std::tie(m, mr) = Obj(kKindMarker, {{"Pt(1)_X", 5.0f}, {"Pt(1)_Y", 5.0f}});
  std::tie(r, rr) = Road({0, 0}, {100, 0});
  std::tie(p, pr) = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 0});
  struct Case {
    const char* name;
    std::function<void()> select;
    // Expected SLCng, TLCng, PTCng, GLCng, MSLDsp, MTLDsp, BMLDsp.
    std::array<bool, 7> flags;
    bool parts;
    bool lines;
  };
  const Case cases[] = {
      {"nothing", [] {}, {false, false, false, false, true, true, true}, false, false},
      {"line", [&] { SelectAs(kKindLine, l, lr, {W(0, 0), W(100, 0), {}, {}}, {}); },
       {false, false, false, false, true, true, true}, false, false},
      {"marker", [&] { SelectAs(kKindMarker, m, mr, {W(5, 5), {}, {}, {}}, {}); },
       {false, false, true, false, true, true, true}, false, false},
      {"road", [&] { SelectAs(kKindRoad, r, rr, {W(0, 0), W(100, 0), {}, {}}, {}); },
       {false, false, false, false, true, true, false}, false, true},
      {"plane", [&] { SelectAs(kKindPlane, p, pr, {W(0, 0), W(100, 0), W(100, 100), W(0, 100)}, {}); },
       {true, true, true, true, false, false, true}, true, false},
  };
  for (const Case& c : cases) {
    reset();
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
    for (const char* t : {"Ly1Part", "Ly1BL0"})
      if (work.TableExists(t)) ASSERT_TRUE(work.DropTable(t).ok());
    c.select();
    // The selection copies hold one segment; the road brings them into the layer.
    ASSERT_TRUE(BMLDelete(work, "Fcs").ok());
    FillCopies("Fcs");
    undo[kUndoFcsBMLDsp] = 0;
    ASSERT_OK(WriteBackSelection(work, 1, undo));
    const char* names[] = {"SLCng", "TLCng", "PTCng", "GLCng", "MSLDsp", "MTLDsp", "BMLDsp"};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Flag("Layer", 0, names[i]), c.flags[i]) << c.name << " " << names[i];
    EXPECT_FALSE(Flag("Layer", 0, "MLCng")) << c.name;
    EXPECT_EQ(work.TableExists("Ly1Part") && Count("Ly1Part") > 0, c.parts) << c.name;
    EXPECT_EQ(work.TableExists("Ly1BL0") ? Count("Ly1BL0") : 0, c.lines ? 1 : 0) << c.name;
  }
}

TEST_F(Commit, NestedPathFramesFollowTheirMembersInnerFirst) {
  BuildNest();
  // Select A with its members (L1, then B's L2, L3, then B, then A), all moved up 1000.
  SelectAs(kKindLine, L1, L1r, {W(0, 1000), W(100, 1000), {}, {}}, {}, A);
  SelectAs(kKindLine, L2, L2r, {W(0, 1100), W(100, 1100), {}, {}}, {}, B);
  SelectAs(kKindLine, L3, L3r, {W(0, 1200), W(300, 1200), {}, {}}, {}, B);
  SelectAs(kKindPath, B, Br, {W(0, 200), W(100, 100), {}, {}}, {}, A);
  SelectAs(kKindPath, A, Ar, {W(0, 200), W(100, 0), {}, {}}, {});
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  EXPECT_EQ(F("Path", B, "PRect_Top"), 1200.0f);
  EXPECT_EQ(F("Path", B, "PRect_Bottom"), 1100.0f);
  EXPECT_EQ(F("Path", A, "PRect_Right"), 300.0f);
  EXPECT_EQ(F("Path", A, "PRect_Bottom"), 1000.0f);
  const std::vector<FcsObjRow> rows = Ok(SelectionRows(work, "FcsObj"));
  EXPECT_EQ(rows[4].P.Pt[0], W(0, 1200));
  EXPECT_EQ(rows[4].P.Pt[1], W(300, 1000));
  EXPECT_EQ(rows[3].P.Pt[1], W(300, 1100));
}

TEST_F(Commit, APathWithoutAShownMemberKeepsItsFrame) {
  BuildNest();
  // B's members are released from it: B keeps its stored frame.
  ASSERT_TRUE(work.Exec("UPDATE \"" + PListTable(B) + "\" SET \"Disp\" = 0").ok());
  SelectAs(kKindPath, B, Br, {W(5, 5), W(6, 6), {}, {}}, {}, A);
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  EXPECT_EQ(F("Path", B, "PRect_Top"), 200.0f);
  EXPECT_EQ(F("Path", B, "PRect_Bottom"), 100.0f);
  EXPECT_EQ(Ok(SelectionRows(work, "FcsObj")).at(0).P.Pt[0], W(0, 200));
}

// The objects that follow an edited one get what follows from the commit
// even when they are not selected themselves: the paths that hold an edited
// line at every depth, the roads attached to an edited site piece, the solid
// that holds an edited plane.
TEST_F(Commit, WhatFollowsAnEditedObjectIsWorkedOutAgain) {
  BuildNest();
  // L3 alone, moved up to 500: B's and A's frames reach it.
  SelectAs(kKindLine, L3, L3r, {W(0, 500), W(300, 500), {}, {}}, {}, B);
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  EXPECT_EQ(F("Path", B, "PRect_Top"), 500.0f);
  EXPECT_EQ(F("Path", B, "PRect_Right"), 300.0f);
  EXPECT_EQ(F("Path", A, "PRect_Top"), 500.0f);
  EXPECT_EQ(F("Path", A, "PRect_Bottom"), 0.0f);

  // A site piece with a road 6000 outside its side 1; the piece alone is
  // edited, its side 1 moved down by 1000: the road is 5000 from it.
  ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
  const auto [s, sr] = Site({0, 0}, {10000, 0}, {0, 10000});
  const auto [r, rr] = Road({0, -6000}, {10000, -6000});
  Fields("Road", r, {{"RRef_X", static_cast<int32_t>(s)}, {"RRef_Y", int32_t{1}}, {"RDist_X", 6000.0f},
                     {"RDist_Y", 6000.0f}});
  SelectAs(kKindPlot, s, sr, {W(0, -1000), W(10000, -1000), W(0, 10000), {}}, {0, 0, 0, 0});
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  EXPECT_NEAR(F("Road", r, "RDist_X"), 5000.0f, kRoundTrip);
  EXPECT_NEAR(F("Road", r, "RDist_Y"), 5000.0f, kRoundTrip);
}

// ---- commit ------------------------------------------------------------------------

TEST_F(Commit, TheCommitKeepsThePreviousGeometryInTheSnapshot) {
  const auto [l, lr] = Line(0, 0, 100, 0);
  const auto [r, rr] = Road({0, 0}, {100, 0});
  Fields("Road", r, {{"RRef_X", 12}, {"RRef_Y", 3}, {"RDist_X", 4.0f}, {"RDist_Y", 5.0f}});
  const auto [s, sr] = Site({0, 0}, {100, 0}, {0, 100}, {1, 2, 3});
  // The snapshot as taken before the edit, with an origin pseudo-row.
  SelectAs(kKindLine, l, lr, {W(0, 0), W(100, 0), {}, {}}, {});
  SelectAs(kKindRoad, r, rr, {W(0, 0), W(100, 0), PointXY{4, 5}, {}}, {0, 0, 12, 3});
  SelectAs(kKindPlot, s, sr, {W(0, 0), W(100, 0), W(0, 100), W(0, 0)}, {1, 2, 3, 1});
  SelectAs(kKindLayer, 1, 0, {PointXY{100, 200}, {}, {}, {}}, {});
  ASSERT_OK(SaveRestoreRetSnapshot(work, 1, undo, true));
  // The edit: everything up by 50 in FcsObj, the origin row scribbled on.
  ASSERT_TRUE(work.ClearTable("FcsObj").ok());
  SelectAs(kKindLine, l, lr, {W(0, 50), W(100, 50), {}, {}}, {});
  SelectAs(kKindRoad, r, rr, {W(0, 50), W(100, 50), PointXY{4, 5}, {}}, {0, 0, 12, 3});
  SelectAs(kKindPlot, s, sr, {W(0, 50), W(100, 50), W(0, 150), W(0, 50)}, {1, 2, 3, 1});
  SelectAs(kKindLayer, 1, 0, {PointXY{999, 999}, {}, {}, {}}, {});
  ASSERT_TRUE(work.Exec("UPDATE \"RetObj\" SET \"Pt(1)_Y\" = 77").ok());
  // The layer shows its lines: they go into the Ret copies.
  Fields("Layer", 0, {{"BMLDsp", true}, {"NowEdg", 2}});
  for (std::string_view sfx : kMeasureLineSuffixes) {
    const std::string t = MeasureLineTable(1, sfx);
    if (!work.TableExists(t)) ASSERT_TRUE(WorkTableCreate(work, t, "Sen").ok());
    ASSERT_TRUE(Open(t).Append({{"Pt(1)_X", 9.0f}, {"Pt(1)_Y", 9.0f}, {"Pt(2)_X", 9.0f}, {"Pt(2)_Y", 8.0f}}).ok());
  }
  ASSERT_TRUE(work.DropTable("Ly1ML10").ok());
  undo[kUndoRetEdg] = 1;
  undo[kUndoRetBMLDsp] = 0;
  undo[kUndoCode] = 8;
  ASSERT_OK(CommitSelectionEdit(work, 1, undo));

  const std::vector<FcsObjRow> ret = Ok(SelectionRows(work, "RetObj"));
  ASSERT_EQ(ret.size(), 4u);
  EXPECT_EQ(ret[0].P.Pt[0], W(0, 0));
  EXPECT_EQ(ret[0].P.Pt[1], W(100, 0));
  EXPECT_EQ(ret[1].P.Pt[2], (PointXY{4, 5}));
  EXPECT_EQ(ret[1].P.Zp[2], 12.0f);
  EXPECT_EQ(ret[1].P.Zp[3], 3.0f);
  EXPECT_EQ(ret[2].P.Pt[3], W(0, 0));
  EXPECT_EQ(ret[2].P.Zp[2], 3.0f);
  EXPECT_EQ(ret[2].Grp, 0);
  EXPECT_EQ(ret[3].P.Pt[0].Y, 77.0f);  // the pseudo-row as the snapshot left it
  EXPECT_EQ(F("Line", l, "Pt(1)_Y"), 50.0f);
  EXPECT_EQ(F("Plot", s, "Pt(3)_Y"), 150.0f);
  EXPECT_EQ(Int("Layer", 0, "NowEdg"), 1);
  EXPECT_EQ(undo[kUndoRetBMLDsp], -1);
  EXPECT_EQ(undo[kUndoCode], 8);
  EXPECT_EQ(Count("RetBL0"), 1);
  EXPECT_EQ(Count("RetML10"), 0);
}

// The lines hidden (an earlier edit made them stale): the Ret copies stay,
// and the display that goes with them is off, so that the next swap does
// not show copies of another shape.
TEST_F(Commit, WithTheLinesHiddenTheRetCopiesStayAndTheirDisplayIsOff) {
  const auto [r, rr] = Road({0, 0}, {100, 0});
  SelectAs(kKindRoad, r, rr, {W(0, 0), W(100, 0), {}, {}}, {});
  ASSERT_OK(SaveRestoreRetSnapshot(work, 1, undo, true));
  FillCopies("Ret");
  for (const int16_t before : {int16_t{0}, int16_t{-1}}) {
    undo[kUndoRetBMLDsp] = before;
    ASSERT_OK(CommitSelectionEdit(work, 1, undo));
    EXPECT_EQ(CopyRows("Ret"), 4);
    EXPECT_EQ(undo[kUndoRetBMLDsp], 0) << before;
  }
}

TEST_F(Commit, AFailureDuringTheCommitLeavesEveryTableAsItWas) {
  const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 0});
  const auto [l, lr] = Line(0, 0, 100, 0);
  SelectAs(kKindPlane, p, pr, {W(0, 0), W(100, 0), W(100, 100), W(0, 100)}, {0, 0, 0, 0});
  SelectAs(kKindLine, l, lr, {W(0, 0), W(100, 0), {}, {}}, {});
  ASSERT_OK(SaveRestoreRetSnapshot(work, 1, undo, true));
  ASSERT_TRUE(work.Exec("UPDATE \"FcsObj\" SET \"Pt(1)_X\" = \"Pt(1)_X\" + 500").ok());
  // The last step of the write-back, the layer's flags, fails.
  ASSERT_TRUE(work.Exec("CREATE TRIGGER fail_layer BEFORE UPDATE OF \"SLCng\" ON \"Layer\" "
                        "BEGIN SELECT RAISE(ABORT, 'injected'); END")
                  .ok());
  const std::string before = DumpTables();
  const UndoRecord undoBefore = undo;
  EXPECT_FALSE(CommitSelectionEdit(work, 1, undo).ok());
  EXPECT_EQ(DumpTables(), before);
  EXPECT_EQ(undo, undoBefore);
  EXPECT_FALSE(work.TableExists("Ly1Part") && Count("Ly1Part") > 0);
}

TEST_F(Commit, UndoAndRedoOfAMoveSwapThroughTheCommit) {
  const auto [l, lr] = Line(0, 0, 100, 0);
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  SelectAs(kKindLine, l, lr, {W(0, 0), W(100, 0), {}, {}}, {});
  ASSERT_TRUE(work.Exec("UPDATE \"" + LBTable(1) + "\" SET \"Fcs\" = -1 WHERE rowid = ?1", {lr}).ok());
  // The move: snapshot, FcsObj moved by (30, 40), commit.
  ASSERT_OK(SaveRestoreRetSnapshot(work, 1, undo, true));
  ASSERT_TRUE(work.ClearTable("FcsObj").ok());
  SelectAs(kKindLine, l, lr, {W(30, 40), W(130, 40), {}, {}}, {});
  ASSERT_OK(CommitSelectionEdit(work, 1, undo));
  EXPECT_NEAR(F("Line", l, "Pt(2)_X"), 130.0f, kRoundTrip);
  SelectionCommit commit;
  ASSERT_OK(UndoRedoGeomSwap(work, 1, undo, commit));
  EXPECT_NEAR(F("Line", l, "Pt(1)_X"), 0.0f, kRoundTrip);
  EXPECT_NEAR(F("Line", l, "Pt(2)_Y"), 0.0f, kRoundTrip);
  ASSERT_OK(UndoRedoGeomSwap(work, 1, undo, commit));
  EXPECT_NEAR(F("Line", l, "Pt(1)_X"), 30.0f, kRoundTrip);
  EXPECT_NEAR(F("Line", l, "Pt(2)_Y"), 40.0f, kRoundTrip);
}

// ---- the move to a typed point -------------------------------------------------------

struct Window : MessageService, PropertyRefreshService {
  std::vector<QString> messages;
  int refreshes = 0;
  int16_t MsgFrm(const QString& text, int16_t) override {
    messages.push_back(text);
    return 1;
  }
  void FgDataRefresh(db::Database&, int16_t) override { ++refreshes; }
};

class Move : public Commit {
 protected:
  void SetUp() override {
    Commit::SetUp();
    auto l = ValueLists::Open();
    ASSERT_TRUE(l.ok()) << l.message().toStdString();
    lists = std::make_unique<ValueLists>(std::move(l).value());
  }
  MoveOutcome Run(PointXY& point, int16_t& code) {
    EditFollowUps follow(clicks);
    MoveSelectionServices sv{follow, win, *lists, &win};
    // The move dialog: the reference is the window point of the real origin.
    const DragPoints drag{W(0, 0), W(0, 0), {}};
    Pick() = PickState{0, 1, 0, 0, 0, 0, 0};
    return MoveSelection(work, 1, undo, drag, point, code, sv);
  }
  ClickPointSet clicks{};
  Window win;
  std::unique_ptr<ValueLists> lists;
};

TEST_F(Move, TheRefusalsNameTheirReasonAndTheOperation) {
  EXPECT_EQ(MoveRefusalMessage(kMoveSiteTurnsOver, kUndoOtherGeometricEdit, *lists),
            QStringLiteral("敷地が反転するため、変形できません。"));
  EXPECT_EQ(MoveRefusalMessage(kMoveRoadCrossesSite, kUndoMove, *lists),
            QStringLiteral("道路が敷地内を通るため、移動できません。"));
}

TEST_F(Move, AMoveCommitsAsOneUndoableStep) {
  const auto [l, lr] = Line(0, 0, 100, 0);
  SelectAs(kKindLine, l, lr, {W(0, 0), W(100, 0), {}, {}}, {});
  undo[kUndoRepeatCode] = 5;
  undo[kUndoMirror] = -1;
  PointXY offset{250, -40};
  int16_t code = kUndoMove;
  EXPECT_EQ(Run(offset, code), MoveOutcome::Moved);
  EXPECT_EQ(offset, W(250, -40));
  EXPECT_NEAR(F("Line", l, "Pt(1)_X"), 250.0f, kRoundTrip);
  EXPECT_NEAR(F("Line", l, "Pt(2)_Y"), -40.0f, kRoundTrip);
  EXPECT_EQ(Ok(SelectionRows(work, "RetObj")).at(0).P.Pt[1], W(100, 0));
  EXPECT_EQ(undo[kUndoCode], kUndoMove);
  EXPECT_EQ(undo[kUndoRepeatCode], 5);
  EXPECT_EQ(undo[kUndoIsUndo], -1);
  EXPECT_EQ(undo[kUndoMirror], 0);
  EXPECT_EQ(code, kUndoMove);
  EXPECT_EQ(Pick().Part, 0);
  EXPECT_TRUE(win.messages.empty());
  EXPECT_EQ(win.refreshes, 1);
}

TEST_F(Move, ARoadMovedThroughTheSiteIsRefusedAndChangesNothing) {
  // The road alone, 100 below the site's first side; up by 200 it would run through it.
  Site({0, 0}, {1000, 0}, {0, 1000});
  const auto [r, rr] = Road({-500, -100}, {500, -100});
  SelectAs(kKindRoad, r, rr, {W(-500, -100), W(500, -100), {}, {}}, {});
  undo = UndoRecord{3, 7, 1, -1, 0, 0, 0, -1, 0, -1, -1};
  const std::string before = DumpTables();
  PointXY offset{0, 200};
  int16_t code = kUndoMove;
  EXPECT_EQ(Run(offset, code), MoveOutcome::Refused);
  ASSERT_EQ(win.messages.size(), 1u);
  EXPECT_EQ(win.messages[0], QStringLiteral("道路が敷地内を通るため、移動できません。"));
  EXPECT_EQ(DumpTables(), before);
  EXPECT_EQ(undo, (UndoRecord{0, -1, 1, 0, 0, 0, 0, 0, 2, -1, -1}));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Pick().Part, 0);
}

TEST_F(Move, AFailedMovePutsEverythingBack) {
  const auto [l, lr] = Line(0, 0, 100, 0);
  SelectAs(kKindLine, l, lr, {W(0, 0), W(100, 0), {}, {}}, {});
  ASSERT_TRUE(work.Exec("CREATE TRIGGER fail_line BEFORE UPDATE ON \"Line\" "
                        "BEGIN SELECT RAISE(ABORT, 'injected'); END")
                  .ok());
  const std::string before = DumpTables();
  const UndoRecord undoBefore = undo;
  PointXY offset{10, 10};
  int16_t code = kUndoMove;
  EXPECT_EQ(Run(offset, code), MoveOutcome::Failed);
  EXPECT_EQ(DumpTables(), before);
  EXPECT_EQ(undo, undoBefore);
  EXPECT_EQ(offset, (PointXY{10, 10}));
  EXPECT_EQ(code, kUndoMove);
  EXPECT_EQ(Pick().Part, 0);
  ASSERT_EQ(win.messages.size(), 1u);
  EXPECT_EQ(win.messages[0], QStringLiteral("予期しないエラーが発生しました。"));
}

}  // namespace
}  // namespace hgn::testing
