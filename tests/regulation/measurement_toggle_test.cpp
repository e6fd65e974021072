/*
 * Checks MSLineDspSet, the switch that shows or hides a layer's measurement lines. Two flags in
 * the Layer row steer it: BMLDsp says whether the lines are shown, MLCng whether their tables are
 * stale. Shown lines are erased; hidden ones are marked as shown, after a recompute if stale. A
 * recording screen logs the calls in order, and the tests compare that log, the flags and the
 * tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rules_fixture.h"
#include "regulation/line_tables.h"
#include "regulation/measurement_lines.h"

using namespace hgn;
using hgn::testing::RulesDb;

namespace {

class RecordingScreen : public MeasureLineScreen {
 public:
  db::Status EraseMeasureLines(db::Database&, int16_t layer) override {
    calls.push_back("erase " + std::to_string(layer));
    return db::Ok();
  }
  void BusyPointer(bool on) override { calls.push_back(on ? "busy" : "default"); }
  std::vector<std::string> calls;
};

class Toggle : public RulesDb {
 protected:
  void SetFlags(bool shown, bool stale) {
    db::Recordset ly = Open("Layer");
    ASSERT_TRUE(ly.MoveTo(0).ok());
    ASSERT_TRUE(ly.Write({{"BMLDsp", shown}, {"MLCng", stale}}).ok());
  }
  // A null flag reads as false, so a false result does not prove that false was stored.
  bool Flag(const char* f) {
    db::Recordset ly = Open("Layer");
    EXPECT_TRUE(ly.MoveTo(0).ok());
    return ly.Bool(f).value_or(false);
  }
  // Two triangles sharing the diagonal from (0, 0) to (20000, 20000) form a square 20000 on a
  // side.
  void Square() {
    AddSite(1, {0, 0}, {20000, 0}, {20000, 20000});
    AddSite(1, {0, 0}, {20000, 20000}, {0, 20000});
  }
  RecordingScreen screen;
};

}  // namespace

TEST_F(Toggle, FlagsDecideBetweenEraseRecomputeAndShow) {
  struct Case {
    bool shown, stale;
    std::vector<std::string> calls;
    bool shownAfter;
    int ml5Rows;  // -1: the table is not created
  };
  const Case cases[] = {
      {true, true, {"erase 1"}, false, -1},
      {true, false, {"erase 1"}, false, -1},
      {false, false, {}, true, -1},
      {false, true, {"busy", "default"}, true, 32},
  };
  for (const Case& c : cases) {
    // Each case sets the fixture up anew, because Square() adds two more sites on every call.
    SetUp();
    Square();
    SetFlags(c.shown, c.stale);
    ASSERT_TRUE(MSLineDspSet(screen, work, 1).ok());
    EXPECT_EQ(screen.calls, c.calls);
    EXPECT_EQ(Flag("BMLDsp"), c.shownAfter);
    // As the flag stays set, hiding the lines and showing them again recomputes them.
    EXPECT_EQ(Flag("MLCng"), c.stale) << "the stale flag is never cleared";
    // A missing table shows that nothing was computed, whereas an empty one could come from a
    // recompute without results.
    if (c.ml5Rows < 0) EXPECT_FALSE(work.TableExists("Ly1ML5"));
    else EXPECT_EQ(Rows("Ly1ML5").size(), static_cast<size_t>(c.ml5Rows));
    screen.calls.clear();
  }
}

TEST_F(Toggle, RecomputeReplacesOldRowsAndLeavesAnEmptyBoundaryWithoutRoads) {
  Square();
  ASSERT_TRUE(measure_detail::SegmentTableClear(work, "Ly1ML0", true).ok());
  {
    // This old row must be gone after the recompute although, with no roads, nothing takes its
    // place. The inner scope closes the recordset before the recompute uses the table.
    db::Recordset rs = Open("Ly1ML0");
    ASSERT_TRUE(rs.Append({{"Pt(1)_X", 1.0f}, {"Pt(1)_Y", 1.0f}, {"Pt(2)_X", 2.0f}, {"Pt(2)_Y", 2.0f}}).ok());
  }
  SetFlags(false, true);
  ASSERT_TRUE(MSLineDspSet(screen, work, 1).ok());
  EXPECT_TRUE(Rows("Ly1ML0").empty());
  EXPECT_EQ(Rows("Ly1ML10").size(), 60u);
}

TEST_F(Toggle, NoShownSiteEmptiesTheTablesAndStillShows) {
  AddSite(1, {0, 0}, {20000, 0}, {20000, 20000}, /*disp=*/false);
  for (const char* t : {"Ly1ML0", "Ly1ML5", "Ly1ML10"}) {
    ASSERT_TRUE(measure_detail::SegmentTableClear(work, t, true).ok());
    db::Recordset rs = Open(t);
    ASSERT_TRUE(rs.Append({{"Pt(1)_X", 1.0f}}).ok());
  }
  SetFlags(false, true);
  ASSERT_TRUE(MSLineDspSet(screen, work, 1).ok());
  for (const char* t : {"Ly1ML0", "Ly1ML5", "Ly1ML10"}) EXPECT_TRUE(Rows(t).empty()) << t;
  EXPECT_TRUE(Flag("BMLDsp"));
}

TEST_F(Toggle, RoadsOfOtherLayersHiddenOrNullAreNotCollected) {
  Square();
  AddRoad(1, {0, -6000}, {20000, -6000});
  AddRoad(2, {0, -7000}, {20000, -7000});
  AddRoad(1, {0, -8000}, {20000, -8000}, 0, 0, 0, 0, /*disp=*/false);
  const int16_t nullRow = AddRoad(1, {0, -9000}, {20000, -9000});
  {
    db::Recordset rs = Open("Road");
    ASSERT_TRUE(rs.MoveTo(nullRow).ok());
    // A null Disp must count as hidden, just like false.
    ASSERT_TRUE(rs.Write("Disp", db::Value()).ok());
  }
  auto roads = CollectRoads(work, 1);
  ASSERT_TRUE(roads.ok());
  ASSERT_EQ(ListCount(*roads), 1);
  // The list counts from 1, so its single road is entry 1.
  EXPECT_EQ((*roads)[1][0], (PointXY{0, -6000}));
}

TEST_F(Toggle, BadLayerAndFailingEraseLeaveTheLayerRowAsItWas) {
  Square();
  EXPECT_FALSE(MSLineDspSet(screen, work, 0).ok());
  EXPECT_FALSE(MSLineDspSet(screen, work, 11).ok());
  class FailingScreen : public RecordingScreen {
    db::Status EraseMeasureLines(db::Database&, int16_t) override { return db::Status::Error("no window"); }
  } failing;
  // The layer must be shown for the switch to reach the erase at all; a hidden one would never
  // call the failing screen. BMLDsp may change only once the erase has succeeded, or the row would
  // say hidden while the lines are still drawn.
  SetFlags(true, false);
  EXPECT_FALSE(MSLineDspSet(failing, work, 1).ok());
  EXPECT_TRUE(Flag("BMLDsp"));
}
