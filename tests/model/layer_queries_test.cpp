// Lookups over layer lists, kind tables, Layer rows, member lists, the
// selection, part tables and the copy store.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/layer_queries.h"
#include "model/work_fixture.h"

namespace hgn {
namespace {

using hgn::testing::Ok;
using Queries = hgn::testing::WorkDb;

TEST_F(Queries, FindLayerListRowSkipsHiddenRows) {
  ListAppend(1, kKindLine, 4, false);
  ListAppend(1, kKindLine, 4, true);
  ListAppend(2, kKindLine, 4, false);
  db::Recordset lb1 = Open(LBTable(1));
  EXPECT_EQ(Ok(FindLayerListRow(lb1, kKindLine, 4)), 2);
  EXPECT_EQ(lb1.Position().value(), 2);  // left on the row found
  EXPECT_EQ(Ok(FindLayerListRow(lb1, kKindArc, 4)), 0);
  EXPECT_TRUE(lb1.Eof());
  db::Recordset lb2 = Open(LBTable(2));
  EXPECT_EQ(Ok(FindLayerListRow(lb2, kKindLine, 4)), 0);
  // Row 0 (the layer, Obj 0 Dms 0) is never found.
  Put(LBTable(2), 0, "Dsp", true);
  EXPECT_EQ(Ok(FindLayerListRow(lb2, 0, 0)), 0);

  EXPECT_TRUE(Ok(LayerListHas(work, 1, kKindLine, 4)));
  EXPECT_FALSE(Ok(LayerListHas(work, 2, kKindLine, 4)));
  EXPECT_FALSE(LayerListHas(work, 11, kKindLine, 4).ok());
}

TEST_F(Queries, LBDispIndexCountsDisplayedRowsUpToR) {
  ListAppend(1, kKindLine, 1, true);
  ListAppend(1, kKindLine, 2, false);
  ListAppend(1, kKindLine, 3, true);
  ListAppend(1, kKindLine, 4, true);
  struct Case {
    int16_t r, expected;
  };
  const Case cases[] = {{0, 0}, {-3, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {30, 3}};
  for (const Case& c : cases) EXPECT_EQ(Ok(LBDispIndex(work, 1, c.r)), c.expected) << c.r;
  // Row 0 needs no list at all.
  EXPECT_EQ(Ok(LBDispIndex(work, 99, 0)), 0);
  EXPECT_FALSE(LBDispIndex(work, 99, 1).ok());
}

TEST_F(Queries, PartSourcesLiveWalksFromTheCurrentRow) {
  ASSERT_TRUE(WorkTableCreate(work, "Ly1Part", "Part").ok());
  auto [site, siteLns] = Add(kKindPlot, 1);
  auto [plane, planeLns] = Add(kKindPlane, 1);
  {
    db::Recordset parts = Open("Ly1Part");
    ASSERT_TRUE(parts.Append({{"Dms", site}, {"Knd", kKindPlot}}).ok());
    ASSERT_TRUE(parts.Append({{"Dms", 9}, {"Knd", 3}}).ok());  // other kinds never count
    ASSERT_TRUE(parts.Append({{"Dms", plane}, {"Knd", kKindPlane}}).ok());
  }
  db::Recordset parts = Open("Ly1Part");
  EXPECT_TRUE(Ok(PartSourcesLive(work, 1, parts)));
  EXPECT_TRUE(parts.Eof());

  // The site deleted from the layer list.
  Put(LBTable(1), siteLns, "Dsp", false);
  ASSERT_TRUE(parts.MoveFirst().ok());
  EXPECT_FALSE(Ok(PartSourcesLive(work, 1, parts)));
  EXPECT_EQ(parts.Position().value(), 0);  // stopped on that row
  // From row 2 on, the deleted site is not walked.
  ASSERT_TRUE(parts.MoveTo(1).ok());
  EXPECT_TRUE(Ok(PartSourcesLive(work, 1, parts)));
  // A table holding only rows of other kinds.
  ASSERT_TRUE(WorkTableCreate(work, "Part(3)", "Part").ok());
  db::Recordset other = Open("Part(3)");
  ASSERT_TRUE(other.Append({{"Dms", 1}, {"Knd", 2}}).ok());
  ASSERT_TRUE(other.MoveFirst().ok());
  EXPECT_TRUE(Ok(PartSourcesLive(work, 1, other)));
  // Another layer's list does not hold the plane.
  ASSERT_TRUE(parts.MoveTo(2).ok());
  EXPECT_FALSE(Ok(PartSourcesLive(work, 2, parts)));
}

TEST_F(Queries, KindTableQueriesOfALayer) {
  EXPECT_FALSE(Ok(LayerHasSite(work, 1)));
  EXPECT_FALSE(Ok(LayerHasRoad(work, 1)));
  EXPECT_EQ(Ok(LayerFirstPlane(work, 1)), 0);
  Add(kKindPlot, 1, QStringLiteral("s"), 0, false);
  Add(kKindPlot, 2);
  Add(kKindRoad, 1, QStringLiteral("r"), 0, false);
  Add(kKindPlane, 1, QStringLiteral("p"), 0, false);  // 1 hidden
  Add(kKindPlane, 2);                                 // 2 on layer 2
  Add(kKindPlane, 1);                                 // 3
  Add(kKindPlane, 1);                                 // 4
  EXPECT_FALSE(Ok(LayerHasSite(work, 1)));
  EXPECT_TRUE(Ok(LayerHasSite(work, 2)));
  EXPECT_FALSE(Ok(LayerHasRoad(work, 1)));
  EXPECT_EQ(Ok(LayerFirstPlane(work, 1)), 3);
  EXPECT_EQ(Ok(LayerFirstPlane(work, 2)), 2);
  EXPECT_EQ(Ok(LayerFirstPlane(work, 3)), 0);
  Add(kKindRoad, 1);
  EXPECT_TRUE(Ok(LayerHasRoad(work, 1)));
  EXPECT_FALSE(LayerHasSite(work, 0).ok());
}

TEST_F(Queries, TableRefsLayerCases) {
  struct Case {
    const char* name;
    int16_t layer, knd, data;
    bool live;
    bool expected;  // refers to layer 1
  };
  const Case cases[] = {
      {"shadow hours on layer 2 from layer 1", 2, 3, 1, true, true},
      {"the same table deleted", 2, 3, 1, false, false},
      {"shadow hours on layer 1 itself", 1, 3, 1, true, false},
      {"site area table of layer 2 from layer 1", 2, 0, 1, true, false},
      {"shadow hours from its own layer", 2, 3, 0, true, false},
      {"shadow hours from layer 3", 2, 3, 3, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    auto [dms, lns] = Add(kKindTable, c.layer, QStringLiteral("t"), 0, c.live);
    Put("Table", dms, "Knd", c.knd);
    Put("Table", dms, "CData", c.data);
    EXPECT_EQ(Ok(TableRefsLayer(work, 1)), c.expected) << c.name;
  }
}

TEST_F(Queries, LayerSwitches) {
  const char* flags[] = {"BMLDsp", "MSLDsp", "MTLDsp", "CanDsp"};
  for (int sw = 0; sw < 4; ++sw) {
    for (const char* f : flags) Put("Layer", 4, f, false);
    Put("Layer", 4, flags[sw], true);
    for (int16_t q = -1; q <= 4; ++q) EXPECT_EQ(Ok(LayerDisplayFlag(work, 5, q)), q == sw) << sw << " " << q;
  }
  EXPECT_FALSE(LayerDisplayFlag(work, 0, 0).ok());

  // Layer 3 shows layers 1 and 10; its own switch is never looked at.
  for (int i = 1; i <= 10; ++i) Put("Layer", 2, db::Name("DispLayer(", i, ")"), i == 1 || i == 10);
  EXPECT_TRUE(Ok(LayerShowsOthers(work, 3)));
  //            layers 1      2      4      5      6      7      8      9      10
  std::vector<bool> list{true, false, false, false, false, false, false, false, true};
  EXPECT_FALSE(Ok(DispLayerChanged(work, 3, list)));
  Put("Layer", 2, "DispLayer(3)", true);
  EXPECT_FALSE(Ok(DispLayerChanged(work, 3, list)));
  list[2] = true;  // layer 4
  EXPECT_TRUE(Ok(DispLayerChanged(work, 3, list)));
  list[2] = false;
  list[8] = false;  // layer 10
  EXPECT_TRUE(Ok(DispLayerChanged(work, 3, list)));
  // A list shorter than nine entries: missing entries are not selected.
  EXPECT_TRUE(Ok(DispLayerChanged(work, 3, {true})));
  Put("Layer", 2, "DispLayer(10)", false);
  EXPECT_FALSE(Ok(DispLayerChanged(work, 3, {true})));

  // Only its own switch set (as the template has it): no other layer shown.
  EXPECT_TRUE(Flag("Layer", 0, "DispLayer(1)"));
  EXPECT_FALSE(Ok(LayerShowsOthers(work, 1)));
}

TEST_F(Queries, ObjectGroupOfKinds) {
  struct Case {
    int16_t kind;
    bool grouped;
  };
  const Case cases[] = {{1, false}, {2, true}, {3, true}, {4, true}, {5, false}, {6, false},
                        {7, true},  {8, true}, {9, false}, {10, false}, {11, false}, {0, false}};
  for (const Case& c : cases) {
    if (c.kind >= 1) {
      auto [dms, lns] = Add(c.kind, 1);
      if (c.grouped) Put(std::string(KindTableName(c.kind)), dms, "Grp", 6);
      EXPECT_EQ(Ok(ObjectGroupOf(work, c.kind, dms)), c.grouped ? 6 : 0) << c.kind;
    }
  }
  // Kinds without groups open no table: any row answers 0.
  EXPECT_EQ(Ok(ObjectGroupOf(work, 9, 500)), 0);
  EXPECT_FALSE(ObjectGroupOf(work, 2, 500).ok());
}

// Paths 1 <- 2 <- 3: path 3 in path 2 in path 1.
TEST_F(Queries, TopPathAndSolidRows) {
  for (int i = 0; i < 4; ++i) Add(kKindPath, 1);
  Put("Path", 2, "Grp", 1);
  Put("Path", 3, "Grp", 2);
  Put("Path", 4, "Grp", -1);
  db::Recordset paths = Open("Path");
  EXPECT_EQ(Ok(TopPathRow(paths, 1)), 1);
  EXPECT_EQ(Ok(TopPathRow(paths, 3)), 1);
  EXPECT_EQ(paths.Position().value(), 1);  // on the last row read
  EXPECT_EQ(Ok(TopPathRow(paths, 4)), 4);
  // An owner past the end of the table.
  Put("Path", 1, "Grp", 20);
  EXPECT_FALSE(TopPathRow(paths, 3).ok());

  for (int i = 0; i < 3; ++i) Add(kKindSolid, 1);
  Put("Solid", 2, "Grp", 3);
  db::Recordset solids = Open("Solid");
  EXPECT_EQ(Ok(TopSolidRow(solids, 2)), 3);
}

TEST_F(Queries, CyclicOwnersAndMemberListsTerminate) {
  // A damaged file: path 1 in path 2 in path 3 in path 1, each listing the next.
  for (int i = 0; i < 3; ++i) Add(kKindPath, 1);
  auto [line, lineLns] = Add(kKindLine, 1);
  Put("Path", 1, "Grp", 3);
  Put("Path", 2, "Grp", 1);
  Put("Path", 3, "Grp", 2);
  Members(kKindPath, 1, {{kKindPath, 2}});
  Members(kKindPath, 2, {{kKindPath, 3}});
  Members(kKindPath, 3, {{kKindPath, 1}, {kKindLine, line}});
  db::Recordset paths = Open("Path");
  EXPECT_FALSE(TopPathRow(paths, 2).ok());
  // A path that owns itself.
  Add(kKindPath, 1);
  Put("Path", 4, "Grp", 4);
  EXPECT_FALSE(TopPathRow(paths, 4).ok());

  EXPECT_EQ(Ok(PathMemberIndex(work, 1, kKindLine, line, true)), 1);
  EXPECT_EQ(Ok(PathMemberIndex(work, 1, kKindArc, 1, true)), 0);
  ASSERT_TRUE(PathSizeSet(work, 1, 2.5f).ok());
  EXPECT_EQ(Get("Path", 2, "PCSz"), db::Value(2.5));
  EXPECT_EQ(Get("Path", 3, "PCSz"), db::Value(2.5));
  ASSERT_TRUE(StyleListSet(work, kKindPath, -1, 1, 7).ok());
  EXPECT_EQ(Int("Line", line, "BWidth"), 7);
  EXPECT_EQ(Int("Path", 1, "BWidth"), 7);  // reached as a member of path 3

  // Solids in a cycle.
  for (int i = 0; i < 2; ++i) Add(kKindSolid, 1);
  Put("Solid", 1, "Grp", 2);
  Put("Solid", 2, "Grp", 1);
  Members(kKindSolid, 1, {{kKindSolid, 2}});
  Members(kKindSolid, 2, {{kKindSolid, 1}});
  db::Recordset solids = Open("Solid");
  EXPECT_FALSE(TopSolidRow(solids, 1).ok());
  EXPECT_EQ(Ok(SolidMemberIndex(work, 1, kKindPlane, 1, false)), 0);
  EXPECT_TRUE(StyleListSet(work, kKindSolid, 2, 1, 3).ok());
}

// Path 1 lists: line a, path 2 (released member line r inside path 3 inside path 2), arc.
class PathTree : public Queries {
 protected:
  void SetUp() override {
    Queries::SetUp();
    for (int i = 0; i < 3; ++i) Add(kKindPath, 1);
    lineA = Add(kKindLine, 1).first;
    lineB = Add(kKindLine, 1).first;
    lineR = Add(kKindLine, 1).first;
    arc = Add(kKindArc, 1).first;
    Members(kKindPath, 1, {{kKindLine, lineA}, {kKindPath, 2}, {kKindArc, arc}});
    Members(kKindPath, 2, {{kKindPath, 3}});
    Members(kKindPath, 3, {{kKindLine, lineB}, {kKindLine, lineR, false}});
  }
  int16_t lineA = 0, lineB = 0, lineR = 0, arc = 0;
};

TEST_F(PathTree, PathMemberIndexTwoLevelsDeep) {
  struct Case {
    int16_t kind, pos;
    bool skip;
    int16_t expected;
  };
  const Case cases[] = {
      {kKindLine, lineA, true, 1},  {kKindPath, 2, true, 2},       {kKindArc, arc, true, 3},
      {kKindLine, lineB, true, 2},  {kKindPath, 3, true, 2},       {kKindLine, lineR, true, 0},
      {kKindLine, lineR, false, 2}, {kKindLine, 99, false, 0},     {kKindArc, 2, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ok(PathMemberIndex(work, 1, c.kind, c.pos, c.skip)), c.expected)
        << c.kind << "/" << c.pos << " skip " << c.skip;
  // A released nested path is not searched with the flag set.
  ASSERT_TRUE(work.Exec("UPDATE \"PList(1)\" SET \"Disp\" = 0 WHERE \"Obj\" = 4").ok());
  EXPECT_EQ(Ok(PathMemberIndex(work, 1, kKindLine, lineB, true)), 0);
  EXPECT_EQ(Ok(PathMemberIndex(work, 1, kKindLine, lineB, false)), 2);
  // A missing member list is reported.
  EXPECT_FALSE(PathMemberIndex(work, 9, kKindLine, lineB, false).ok());
}

TEST_F(PathTree, FirstDisplayedMember) {
  db::Recordset list = Open(PListTable(3));
  ASSERT_TRUE(list.MoveLast().ok());
  EXPECT_EQ(Ok(PListFirstDisp(list)), 1);
  ASSERT_TRUE(work.Exec("UPDATE \"PList(3)\" SET \"Disp\" = 0").ok());
  EXPECT_EQ(Ok(PListFirstDisp(list)), 0);
  EXPECT_TRUE(list.Eof());
  Members(kKindSolid, 5, {{kKindPlane, 1, false}, {kKindPlane, 2, false}, {kKindPlane, 3}});
  db::Recordset solid = Open(SListTable(5));
  EXPECT_EQ(Ok(SListFirstDisp(solid)), 3);
  EXPECT_EQ(solid.Position().value(), 2);
}

TEST_F(PathTree, PathSizeReachesNestedPathsOnly) {
  Add(kKindPath, 1);  // path 4, released from path 3 below
  Members(kKindPath, 3, {{kKindPath, 4, false}});
  const float before = static_cast<float>(Get("Path", 4, "PCSz").asNumber());
  ASSERT_TRUE(PathSizeSet(work, 1, 3.5f).ok());
  EXPECT_EQ(Get("Path", 2, "PCSz"), db::Value(3.5));
  EXPECT_EQ(Get("Path", 3, "PCSz"), db::Value(3.5));
  EXPECT_EQ(static_cast<float>(Get("Path", 4, "PCSz").asNumber()), before);
  EXPECT_NE(Get("Path", 1, "PCSz"), db::Value(3.5));  // the caller writes the path itself
  EXPECT_FALSE(PathSizeSet(work, 1, std::numeric_limits<float>::quiet_NaN()).ok());
  // A nested path whose row is missing: reported, and nothing written.
  Members(kKindPath, 2, {{kKindPath, 40}});
  EXPECT_FALSE(PathSizeSet(work, 1, 9.0f).ok());
  EXPECT_EQ(Get("Path", 2, "PCSz"), db::Value(3.5));
}

TEST_F(PathTree, StyleListSetOfAPath) {
  struct Case {
    int16_t style;
    const char* pathField;  // written into paths 2 and 3
    const char* lineField;  // written into the lines, or nullptr
  };
  const Case cases[] = {{-1, "BWidth", "BWidth"}, {0, "PStyle", "LStyle"}, {1, "PBStyle", nullptr},
                        {2, "PFStyle", nullptr},  {3, "PCStyle", nullptr}};
  for (const Case& c : cases) {
    SetUp();
    const int64_t lineStyle = Int("Line", lineA, "LStyle");
    const int64_t lineWidth = Int("Line", lineA, "BWidth");
    ASSERT_TRUE(StyleListSet(work, kKindPath, c.style, 1, 4).ok()) << c.style;
    EXPECT_EQ(Int("Path", 2, c.pathField), 4) << c.style;
    EXPECT_EQ(Int("Path", 3, c.pathField), 4) << c.style;
    if (c.lineField) {
      EXPECT_EQ(Int("Line", lineA, c.lineField), 4) << c.style;
      EXPECT_EQ(Int("Line", lineB, c.lineField), 4) << c.style;
      EXPECT_NE(Int("Line", lineR, c.lineField), 4) << c.style;  // released: left alone
    } else {
      EXPECT_EQ(Int("Line", lineA, "LStyle"), lineStyle);
      EXPECT_EQ(Int("Line", lineA, "BWidth"), lineWidth);
    }
    EXPECT_EQ(Int("Arc", arc, c.style == 0 ? "AStyle" : "BWidth"), c.style <= 0 ? 4 : Int("Arc", 0, "BWidth"));
  }
  EXPECT_FALSE(StyleListSet(work, kKindLine, 0, 1, 4).ok());
}

TEST_F(Queries, StyleListSetOfASolid) {
  // Solid 1: plane 1, solid 2 (plane 2), a released plane 3.
  for (int i = 0; i < 3; ++i) Add(kKindPlane, 1);
  for (int i = 0; i < 2; ++i) Add(kKindSolid, 1);
  Members(kKindSolid, 1, {{kKindPlane, 1}, {kKindSolid, 2}, {kKindPlane, 3, false}});
  Members(kKindSolid, 2, {{kKindPlane, 2}});
  Put("Plane", 3, "FStyle", 0);
  ASSERT_TRUE(StyleListSet(work, kKindSolid, 2, 1, 5).ok());
  EXPECT_EQ(Int("Plane", 1, "FStyle"), 5);
  EXPECT_EQ(Int("Plane", 2, "FStyle"), 5);
  EXPECT_EQ(Int("Plane", 3, "FStyle"), 0);
  EXPECT_EQ(Int("Solid", 2, "SFStyle"), 5);
  // The corner style has no field in planes or solids: rows kept.
  const int64_t planeStyle = Int("Plane", 1, "DStyle");
  ASSERT_TRUE(StyleListSet(work, kKindSolid, 3, 1, 6).ok());
  EXPECT_EQ(Int("Plane", 1, "DStyle"), planeStyle);
  // A member row that does not exist: reported and nothing written.
  Members(kKindSolid, 2, {{kKindPlane, 50}});
  EXPECT_FALSE(StyleListSet(work, kKindSolid, 2, 1, 9).ok());
  EXPECT_EQ(Int("Plane", 1, "FStyle"), 5);
}

TEST_F(Queries, SelectionPartsAndSingleRows) {
  EXPECT_FALSE(Ok(FcsHasSite(work)));
  Select(kKindRoad, 1, 1);
  EXPECT_FALSE(Ok(FcsHasSite(work)));
  EXPECT_TRUE(Ok(FcsHasKind(work, kKindRoad)));
  Select(kKindPlot, 1, 2);
  EXPECT_TRUE(Ok(FcsHasSite(work)));
  EXPECT_FALSE(Ok(FcsHasKind(work, kKindPlane)));

  ASSERT_TRUE(WorkTableCreate(work, "Part(2)", "Part").ok());
  EXPECT_EQ(Ok(PartCount(work, 2)), 0);
  db::Recordset parts = Open("Part(2)");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(parts.Append({}).ok());
  EXPECT_EQ(Ok(PartCount(work, 2)), 3);
  EXPECT_FALSE(PartCount(work, 4).ok());

  auto [road, lns] = Add(kKindRoad, 1);
  Put("Road", road, "Zp(1)", 120.5f);
  Put("Road", road, "Zp(2)", -30.0f);
  EXPECT_EQ(Ok(RoadHeight(work, road, 1)), 120.5f);
  EXPECT_EQ(Ok(RoadHeight(work, road, 2)), -30.0f);
  EXPECT_FALSE(RoadHeight(work, road, 3).ok());
  EXPECT_FALSE(RoadHeight(work, road, 0).ok());
  EXPECT_FALSE(RoadHeight(work, 9, 1).ok());
}

TEST_F(Queries, ConRowOfObjectInTheCopyStore) {
  auto s = CopyStoreCreate();
  ASSERT_TRUE(s.ok()) << s.message().toStdString();
  db::Database store = std::move(s).value();
  // Nothing copied yet.
  EXPECT_EQ(Ok(ConRowOfObject(store, kKindLine, 1)), 0);
  // Copied: line id 5, arc id 7, line id 8, path id 2.
  db::Recordset con = store.OpenTable("Con").value();
  for (int16_t k : {2, 3, 2, 4}) ASSERT_TRUE(con.Append({{"Obj", k}}).ok());
  db::Recordset src = Open("Line");
  db::Recordset lines = store.OpenTable("Line").value();
  for (int16_t id : {5, 8}) {
    ASSERT_TRUE(src.MoveFirst().ok());
    ASSERT_TRUE(ObjRowImport(src, lines, id, 0, 1, true).ok());
  }
  db::Recordset arcSrc = Open("Arc");
  db::Recordset arcs = store.OpenTable("Arc").value();
  ASSERT_TRUE(ObjRowImport(arcSrc, arcs, 7, 0, 1, true).ok());
  struct Case {
    int16_t kind, id, expected;
  };
  const Case cases[] = {{2, 5, 1}, {2, 8, 3}, {3, 7, 2}, {2, 7, 0}, {4, 2, 0}, {7, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(Ok(ConRowOfObject(store, c.kind, c.id)), c.expected) << c.kind << "/" << c.id;
  EXPECT_FALSE(ConRowOfObject(store, 12, 1).ok());
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// A member of a solid or path that its layer's list does not name gets its
// row, in the order of the groups (nested ones after the listed ones); a
// listed one, a hidden one (in its list or in its kind table), one of a kind
// its group cannot hold and one numbered 0 get none; the same member named
// twice gets one row; asked again, nothing more is added.
TEST_F(Queries, UnlistedMembersOfShownGroupsGetTheirRows) {
  std::vector<int16_t> planes;
  for (int i = 0; i < 6; ++i) planes.push_back(Add(kKindPlane, 1).first);
  const int16_t listedPlane = planes[0];
  // Planes 2..6 leave the list: only row 1 names a plane.
  ASSERT_TRUE(work.Exec("DELETE FROM " + db::Quoted(LBTable(1)) + " WHERE \"Obj\" = 7 AND \"Dms\" > 1").ok());
  Put("Plane", planes[4], "Disp", false);  // deleted object
  const int16_t outer = Add(kKindSolid, 1).first;
  const int16_t inner = Add(kKindSolid, 1).first;
  ASSERT_TRUE(work.Exec("DELETE FROM " + db::Quoted(LBTable(1)) + " WHERE \"Obj\" = 8 AND \"Dms\" = " +
                        std::to_string(inner)).ok());
  const int16_t line = Add(kKindLine, 1).first;
  Members(kKindSolid, outer,
          {{kKindPlane, listedPlane}, {kKindSolid, inner}, {kKindPlane, planes[1]}, {kKindPlane, planes[2], false},
           {kKindLine, line}, {kKindPlane, 0}, {kKindPlane, planes[4]}, {kKindPlane, planes[1]}});
  Members(kKindSolid, inner, {{kKindPlane, planes[5]}, {kKindPlane, planes[3]}});
  // The rows of LB(1) after row 0, as "kind/number/shown".
  auto listRows = [&] {
    std::vector<std::string> out;
    db::Recordset lb = Open(LBTable(1));
    for (int64_t pos = 0; !lb.Eof(); ++pos) {
      if (pos > 0)
        out.push_back(std::to_string(*lb.Int16("Obj")) + "/" + std::to_string(*lb.Int16("Dms")) + "/" +
                      std::to_string(*lb.Bool("Dsp")));
      EXPECT_TRUE(lb.MoveNext().ok());
    }
    return out;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(Ok(ListUnlistedMembers(work)), round == 0 ? 4 : 0);
    const std::vector<std::string> want = {"7/1/1", "8/1/1", "2/1/1", "8/2/1", "7/2/1", "7/6/1", "7/4/1"};
    EXPECT_EQ(listRows(), want);
  }
}

}  // namespace
}  // namespace hgn
