/*
 * Checks the equal-time shadow lines from the smallest step up to the whole toggle. Shadow
 * stretches along a grid row are merged into cell counts, counts become half-hour classes, and a
 * window of three class rows is traced into line pieces for the levels 0 to 16. The scan tests
 * follow how rows advance over the grid, and the driver tests run SameTmShadeSet on a database.
 * There the layer flags MSLDsp (shown) and SLCng (stale) decide whether a run hides, shows again
 * or computes, so tests set both before forcing a new computation.
 */
#include <gtest/gtest.h>

#include "regulation/equal_time_lines.h"
#include "regulation/shadow_run.h"
#include "shadow_fixture.h"
#include "support/fake_dc.h"

using namespace hgn;
using hgn::testing::Box;
using hgn::testing::FakeShadowDrawing;
using hgn::testing::FakeShadowUi;
using hgn::testing::ShadowDb;

namespace {

// Keeps every piece with its level.
class RecordingSink : public ShadowPieceSink {
 public:
  struct Rec {
    int16_t level;
    Segment s;
  };
  std::vector<Rec> pieces;
  db::Status Piece(int16_t level, const Segment& s) override {
    pieces.push_back({level, s});
    return db::Ok();
  }
  size_t Count(int16_t level) const {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Rec& r : pieces) n += r.level == level;
    return n;
  }
};

// Contains no pixel, so no piece is dropped for lying on the region and the tests see all that is
// traced.
class NoRegion : public PixelRegion {
 public:
  bool Contains(int32_t, int32_t) const override { return false; }
};

// Counts hold differences: +1 at the first cell of a run and -1 one past its last. For G = 40,
// -1000 falls in cell 10 and -500 in cell 15, so that stretch gives +1 at 10 and -1 at 16,
// whichever end is named first.
TEST(SpanMerge, TouchingAndIdenticalStretchesMakeOneRun) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> stretches;  // grid X values
    std::vector<std::pair<size_t, int16_t>> marks;        // cell, count
  };
  // G = 40: cell 20 holds -99..99; cell 20 + k holds k * 100 .. k * 100 + 99.
  const std::vector<Case> cases = {
      {"cells 10-15 and 16-20 touch", {{-1000, -500}, {-400, 0}}, {{10, 1}, {21, -1}}},
      {"identical stretches", {{-1000, -500}, {-500, -1000}}, {{10, 1}, {16, -1}}},
      {"apart", {{-1000, -900}, {-500, -500}}, {{10, 1}, {12, -1}, {15, 1}, {16, -1}}},
      {"nested", {{-1000, 500}, {-500, -300}}, {{10, 1}, {26, -1}}},
      {"chained out of order", {{300, 900}, {-1000, -100}, {-100, 300}}, {{10, 1}, {30, -1}}},
  };
  for (const Case& c : cases) {
    ShadeScanState st;
    ShadeScanInit(st, 40);
    // G + 2 entries: cells 0 to 40, and one more so that a run ending in cell 40 can still put its
    // -1 at 41.
    std::vector<int16_t> counts(42, 0);
    for (const auto& [a, b] : c.stretches) {
      SpanMarkM(st, a, b);
      SpanMarkA(st, a, b);
    }
    SpanMergeM(st, counts);
    std::vector<int16_t> want(42, 0);
    for (const auto& [cell, v] : c.marks) want[cell] = v;
    EXPECT_EQ(counts, want) << c.what;
    // The second merge goes into the same counts, so each mark doubles: merging adds to what is
    // there and does not overwrite it.
    SpanMergeA(st, counts);
    for (const auto& [cell, v] : c.marks) want[cell] = static_cast<int16_t>(2 * v);
    EXPECT_EQ(counts, want) << c.what;
    EXPECT_TRUE(st.SpanStartM.empty() && st.SpanStartA.empty()) << c.what;
  }
  ShadeScanState st;
  ShadeScanInit(st, 40);
  // A single point still takes a whole cell: 99 lies in cell 20, and the end is again one past it,
  // 21.
  SpanPointM(st, 99);
  EXPECT_EQ(st.SpanStartM, (std::vector<int16_t>{20}));
  EXPECT_EQ(st.SpanEndM, (std::vector<int16_t>{21}));
}

// The expected classes follow (instants - 1) / (N / 8) in whole division, as n instants enclose n
// - 1 intervals. With N = 120 a half hour is 15 intervals: 15 instants give 14 / 15 = 0, 16 give 1
// and 241 give 16. No instant at all is -1, which differs from class 0.
TEST(ShadeRowClass, InstantsBecomeWholeHalfHours) {
  struct Case {
    int16_t n, instants, cls;
  };
  for (const Case& c : {Case{120, 0, -1}, Case{120, 1, 0}, Case{120, 15, 0}, Case{120, 16, 1}, Case{120, 241, 16},
                        Case{480, 961, 16}, Case{480, 60, 0}, Case{480, 61, 1}, Case{240, 121, 4}}) {
    ShadowContext ctx;
    ctx.N = c.n;
    // The row starts at 7, a value no case expects, so a cell left unwritten shows up. The counts
    // are differences, hence the negative entry that ends the shadow after cell 2.
    std::vector<int16_t> counts(6, 0), row(6, 7);
    counts[2] = c.instants;
    counts[3] = static_cast<int16_t>(-c.instants);
    ShadeRowClass(ctx, counts, row);
    EXPECT_EQ(row, (std::vector<int16_t>{-1, -1, c.cls, -1, -1, -1})) << c.n << " " << c.instants;
    // The counts must come back as zeros, because the merges of the next row add to them.
    EXPECT_EQ(counts, std::vector<int16_t>(6, 0));
  }
}

// A window of G = 6 with the grid's geometry the identity: pieces come back
// in cell units.
struct Tracer {
  ShadowContext ctx;
  ShadowConditions cond;
  ShadeClassWindow w;
  // Cell i lies at x = i - G / 2, here i - 3. Each row has G + 2 = 8 entries and starts at -1,
  // never shadowed.
  Tracer() {
    ctx.G = 6;
    cond.Scale = 1.0f;
    cond.MinX = cond.MinY = 0.0f;
    cond.CellSize = 1.0f;
    cond.RowY = -100;  // row 2 at y = 0, row 1 at y = 1
    for (auto& r : w) r.assign(8, -1);
  }
  RecordingSink Trace(int16_t level) {
    RecordingSink sink;
    NoRegion none;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(SameTmContourLevel(level, ctx, cond, w, none, sink).ok());
    return sink;
  }
};

// A cell is inside a level when its class is at least that level; here 3 is traced. Pieces are
// compared by position and by end, so their order and direction are part of the expectation. The
// last case shows that the grid's border counts as outside: a fully shadowed row gets a piece at
// both x = -3 and x = 3.
TEST(ContourLevel, PiecesOfTheSquaresOfTheWindow) {
  struct Case {
    const char* what;
    std::vector<int16_t> r1, r2, r3;
    std::vector<Segment> pieces;  // cell units, x = i - 3
  };
  const std::vector<Case> cases = {
      {"row 2 never shadowed", {2, 2, 2, 2, 2, 2, 2, -1}, std::vector<int16_t>(8, -1), {2, 2, 2, 2, 2, 2, 2, -1}, {}},
      {"first row: edges along the row only",
       std::vector<int16_t>(8, -1),
       {-1, -1, 3, 3, 3, -1, -1, -1},
       std::vector<int16_t>(8, -1),
       {{PointXY{-1, 0}, {0, 0}}, {PointXY{0, 0}, {1, 0}}}},
      {"isolated cell", std::vector<int16_t>(8, -1), {-1, -1, -1, 3, -1, -1, -1, -1}, std::vector<int16_t>(8, -1), {}},
      {"diagonal neighbours", {-1, -1, 3, -1, -1, -1, -1, -1}, {-1, -1, -1, 3, -1, -1, -1, -1},
       std::vector<int16_t>(8, -1), {{PointXY{-1, 1}, {0, 0}}}},
      // The square of cells 2 and 3 gives the diagonal that cuts off its
      // outside corner; the square of cells 3 and 4 its side along cell 3.
      {"three of a square inside", {-1, -1, 3, 3, -1, -1, -1, -1}, {-1, -1, -1, 3, -1, -1, -1, -1},
       std::vector<int16_t>(8, -1), {{PointXY{-1, 1}, {0, 0}}, {PointXY{0, 1}, {0, 0}}}},
      {"a column on the grid's first cell", {3, 3, 3, 3, 3, 3, 3, -1}, {3, 3, 3, 3, 3, 3, 3, -1},
       {3, 3, 3, 3, 3, 3, 3, -1}, {{PointXY{-3, 1}, {-3, 0}}, {PointXY{3, 1}, {3, 0}}}},
  };
  for (const Case& c : cases) {
    Tracer t;
    t.w = {c.r1, c.r2, c.r3};
    const RecordingSink sink = t.Trace(3);
    // A wrong count has to stop the test here, since the loop below indexes both lists.
    ASSERT_EQ(sink.pieces.size(), c.pieces.size()) << c.what;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(sink.pieces[i].s[0], c.pieces[i][0]) << c.what << " piece " << i;
      EXPECT_EQ(sink.pieces[i].s[1], c.pieces[i][1]) << c.what << " piece " << i;
    }
  }
}

TEST(ContourLevel, EveryLevelUpToTheClassIsTracedAndTheWindowMoves) {
  Tracer t;
  t.w[1] = {-1, -1, 4, 4, -1, -1, -1, -1};
  // The 9 sits in the spare entry past the last cell, where it draws nothing but proves that the
  // row is moved up whole.
  t.w[2] = {-1, -1, 1, 1, -1, -1, -1, 9};
  RecordingSink sink;
  NoRegion none;
  ASSERT_TRUE(SameTmContourStep(t.ctx, t.cond, t.w, none, sink).ok());
  // Class 4 lies inside levels 0 to 4, so its two neighbouring cells give one edge for each of
  // these and none above.
  for (int16_t level = 0; level <= 16; ++level) EXPECT_EQ(sink.Count(level), level <= 4 ? 1u : 0u) << level;
  EXPECT_EQ(t.w[0], (std::vector<int16_t>{-1, -1, 4, 4, -1, -1, -1, -1}));
  EXPECT_EQ(t.w[1], (std::vector<int16_t>{-1, -1, 1, 1, -1, -1, -1, 9}));
  EXPECT_EQ(t.w[2], std::vector<int16_t>(8, -1));
}

TEST(ContourLevel, PiecesOnTheGroundRegionAreDropped) {
  class All : public PixelRegion {
   public:
    bool Contains(int32_t, int32_t) const override { return true; }
  };
  ConvStateGuard keep;
  hgn::testing::ShadowSheet();
  Conv().ScreenTpp = PointXY{15, 15};
  Tracer t;
  // Two neighbouring cells of class 3 would give one piece along the row, so the empty result is
  // the region's doing.
  t.w[1] = {-1, -1, 3, 3, -1, -1, -1, -1};
  RecordingSink sink;
  All all;
  ASSERT_TRUE(SameTmContourLevel(3, t.ctx, t.cond, t.w, all, sink).ok());
  EXPECT_TRUE(sink.pieces.empty());
}

TEST(SameTmScan, RowsStepsAndTheClosingRow) {
  struct Case {
    float step;
    int32_t top, bottom;
    int32_t endRowY;
    float stepOld, stepNew;
  };
  const Case cases[] = {
      {1.0f, 1037, 0, -37, 0.37f, 0.37f},     // winter: 10 whole rows, then a short one
      {1.0f, 1000, 0, -100, 1.0f, 1.0f},      // an exact multiple: one full step beyond
      {-1.0f, 1037, 0, 1074, -0.37f, -0.37f}, // summer: from south to north
  };
  for (const Case& c : cases) {
    ShadowContext ctx;
    ctx.N = 8;
    ctx.G = 20;
    ctx.Sun.SunX.assign(9, 0);
    ctx.Sun.SunY.assign(9, 0);
    ShadowConditions cond;
    cond.StepOld = cond.StepNew = c.step;
    ShadowGrid grid;
    grid.TopRow = c.top;
    grid.BottomRow = c.bottom;
    RecordingSink sink;
    NoRegion none;
    ASSERT_TRUE(SameTmScan(ctx, cond, grid, none, sink).ok());
    EXPECT_EQ(cond.RowY, c.endRowY) << c.step << " " << c.top;
    EXPECT_FLOAT_EQ(cond.StepOld, c.stepOld);
    EXPECT_FLOAT_EQ(cond.StepNew, c.stepNew);
  }
}

// Interval 0 takes two levels from the pair of regulation codes, 1 takes every second level and 2
// all seventeen. Levels are half hours, so 6 and 8 stand for 3 and 4 hours. An unknown interval or
// code shows no level.
TEST(SameTmLevelShow, LevelsByInterval) {
  auto levels = [](int16_t interval, int16_t r5, int16_t r1) {
    std::vector<int> out;
    const auto show = SameTmLevelShow(interval, r5, r1);
    for (int i = 0; i <= 16; ++i)
      if (show[static_cast<size_t>(i)]) out.push_back(i);
    return out;
  };
  EXPECT_EQ(levels(0, 1, 2), (std::vector<int>{6, 8}));
  EXPECT_EQ(levels(0, 0, 0), (std::vector<int>{4, 6}));
  EXPECT_EQ(levels(0, 2, 1), (std::vector<int>{5, 10}));
  EXPECT_EQ(levels(1, 0, 0), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16}));
  EXPECT_EQ(levels(2, 0, 0).size(), 17u);
  EXPECT_TRUE(levels(3, 0, 0).empty());
  EXPECT_TRUE(levels(0, 5, -1).empty());
}

class SameTmDriver : public ShadowDb {
 protected:
  void Scene() {
    AddSiteRect(1, -15000, -10000, 15000, 10000);
    AddBox(1, Box{-6000, -4000, 6000, 4000, 15000});
    Layer(1, {{"Calculation", 0}});
  }
  db::Status Run() { return SameTmShadeSet(dc, work, 1, ui, drawing); }
  int64_t TotalRows() {
    int64_t n = 0;
    // A negative answer from Rows counts as no rows, so it cannot lower the total.
    for (int i = 0; i <= 16; ++i) n += std::max<int64_t>(0, Rows(db::Name("Ly1MSL", i)));
    return n;
  }
  hgn::testing::FakeDc dc;
  FakeShadowUi ui;
  FakeShadowDrawing drawing;
};

TEST_F(SameTmDriver, ToggleStates) {
  Scene();
  // Hidden and stale: computed, drawn as found, shown and current.
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(LayerFlag(1, "MSLDsp"));
  EXPECT_FALSE(LayerFlag(1, "SLCng"));
  EXPECT_EQ(ui.groundLevelCalls, 1);
  EXPECT_EQ(ui.pointer, (std::vector<bool>{true, false}));
  EXPECT_GT(Rows("Ly1MSL0"), 0);
  EXPECT_GT(Rows("Ly1MSL6"), 0);
  EXPECT_EQ(drawing.clips, 1);
  // Level 0 is stored as well, but only 4 and 6 are drawn, the pair that codes 0 and 0 select
  // above.
  for (int16_t level : drawing.pieces) EXPECT_TRUE(level == 4 || level == 6) << level;
  EXPECT_FALSE(drawing.pieces.empty());
  const int64_t stored = TotalRows();
  // Shown, even when stale: erased and hidden, nothing computed.
  Layer(1, {{"SLCng", true}});
  // The shown flag is looked at before the stale one: the lines are only hidden, and the stale
  // mark stays for the next run.
  ASSERT_TRUE(Run().ok());
  EXPECT_FALSE(LayerFlag(1, "MSLDsp"));
  EXPECT_TRUE(LayerFlag(1, "SLCng"));
  EXPECT_EQ(drawing.erased, (std::vector<QString>{QStringLiteral("MSL")}));
  EXPECT_EQ(TotalRows(), stored);
  // Hidden and current: only shown again.
  Layer(1, {{"SLCng", false}});
  const size_t drawn = drawing.pieces.size();
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(LayerFlag(1, "MSLDsp"));
  EXPECT_EQ(drawing.pieces.size(), drawn);
  EXPECT_TRUE(ui.messages.empty());
}

// The tables are created but stay empty. With the lines still hidden and stale, the next toggle
// computes again instead of showing nothing as a result.
TEST_F(SameTmDriver, NoBuildingOnTheSiteLeavesEmptyTablesAndTheFlags) {
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  AddBox(1, Box{20000, 20000, 30000, 30000, 15000});  // off the site
  ASSERT_TRUE(Run().ok());
  EXPECT_FALSE(LayerFlag(1, "MSLDsp"));
  EXPECT_TRUE(LayerFlag(1, "SLCng"));
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(Rows(db::Name("Ly1MSL", i)), 0);
  EXPECT_TRUE(ui.PointerRestored());
}

TEST_F(SameTmDriver, AFailurePartWayLeavesTheOldLinesStaleAndThePointerBack) {
  Scene();
  ASSERT_TRUE(Run().ok());
  const int64_t stored = TotalRows();
  // Both flags are needed to reach the computation: shown lines would only be hidden, and current
  // ones only shown again.
  Layer(1, {{"MSLDsp", false}, {"SLCng", true}});
  ASSERT_TRUE(work.Exec("ALTER TABLE \"Plane\" RENAME TO \"PlaneGone\"").ok());
  EXPECT_FALSE(Run().ok());
  EXPECT_EQ(ui.messages, (std::vector<QString>{db::kUnexpectedError}));
  EXPECT_TRUE(ui.PointerRestored());
  EXPECT_TRUE(LayerFlag(1, "SLCng"));
  EXPECT_FALSE(LayerFlag(1, "MSLDsp"));
  // The rows of the first run survive the failure, and the stale flag keeps them from being taken
  // for current.
  EXPECT_EQ(TotalRows(), stored);
}

// The refusal comes before any side effect: no ground level, no busy pointer, no result table, and
// both stale flags untouched.
TEST_F(SameTmDriver, ASunBelowTheHorizonAtEightIsRefused) {
  Scene();
  Shade({{"Latitude", 60.0f}});
  EXPECT_FALSE(Run().ok());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], shadow_detail::kSunBelowHorizon);
  EXPECT_EQ(ui.groundLevelCalls, 0);
  EXPECT_TRUE(ui.pointer.empty());
  EXPECT_FALSE(work.TableExists("Ly1MSL0"));
  EXPECT_TRUE(LayerFlag(1, "SLCng"));
  EXPECT_TRUE(LayerFlag(1, "GLCng"));
}

TEST_F(SameTmDriver, ResultsDoNotDependOnTheZoomAndDrawingUsesTheWindowState) {
  Scene();
  Layer(1, {{"MsInterval", 2}});
  ASSERT_TRUE(Run().ok());
  const auto first = Segments("Ly1MSL4");
  ASSERT_FALSE(first.empty());
  for (const ConvState& s : drawing.drawStates) EXPECT_EQ(s.DevExtX, 1260 * 15);
  // Zoomed in four times on a printer-like device: the same lines.
  Layer(1, {{"MSLDsp", false}, {"SLCng", true}});
  Conv().DevExtX *= 4;
  Conv().DevExtY *= 4;
  Conv().DeviceTpp = PointXY{2.5f, 2.5f};
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(Segments("Ly1MSL4"), first);
  // The caller's zoom is still in force afterwards, so a run must not leave a conversion state of
  // its own behind.
  EXPECT_EQ(Conv().DevExtX, 1260 * 15 * 4);
}

TEST_F(SameTmDriver, ACalculationOutsideItsCodesComputesAsZero) {
  Scene();
  Layer(1, {{"Calculation", 0}});
  ASSERT_TRUE(Run().ok());
  const auto zero = Segments("Ly1MSL6");
  // The run before used 0, so 9 gives the lines of 0. The next test shows that 9 follows the last
  // toggle and not a fixed code.
  Layer(1, {{"MSLDsp", false}, {"SLCng", true}, {"Calculation", 9}});
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(Segments("Ly1MSL6"), zero);
  // Two empty results would also compare equal, so the lines must exist.
  EXPECT_FALSE(zero.empty());
}

TEST_F(SameTmDriver, ACalculationOutsideItsCodesKeepsTheFinenessOfTheLastToggle) {
  Scene();
  // The finest lines, then the coarsest.
  Layer(1, {{"Calculation", 2}});
  ASSERT_TRUE(Run().ok());
  const auto finest = Segments("Ly1MSL6");
  Layer(1, {{"MSLDsp", false}, {"SLCng", true}, {"Calculation", 0}});
  ASSERT_TRUE(Run().ok());
  // The two codes must give different lines, or the final comparison would prove nothing.
  ASSERT_NE(Segments("Ly1MSL6"), finest);
  // Hiding the lines with the layer at the finest puts that fineness in force.
  Layer(1, {{"Calculation", 2}});
  // This run computes nothing, as the lines are shown, but it still takes over the layer's code 2.
  ASSERT_TRUE(Run().ok());
  ASSERT_FALSE(LayerFlag(1, "MSLDsp"));
  // A value outside the codes computes with it.
  Layer(1, {{"SLCng", true}, {"Calculation", 9}});
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(Segments("Ly1MSL6"), finest);
}

}  // namespace
