// The shadow computations on several threads: every result table the same,
// byte for byte, as on one thread; drawing only on the calling thread; the
// workers under their own copy of the conversion state; a cancel that stops
// a computation without changing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <QByteArray>

#include "regulation/equal_time_lines.h"
#include "regulation/marker_times.h"
#include "regulation/result_tables.h"
#include "regulation/shadow_casters.h"
#include "regulation/shadow_grid.h"
#include "regulation/shadow_threads.h"
#include "regulation/sun_table.h"
#include "regulation/time_shadows.h"
#include "shadow_fixture.h"
#include "support/fake_dc.h"

namespace hgn {
namespace {

using testing::Box;
using testing::FakeShadowDrawing;
using testing::FakeShadowUi;

// Puts the machine's thread count back whatever a test does.
class Threads {
 public:
  explicit Threads(int n) { SetShadowThreadCount(n); }
  ~Threads() { SetShadowThreadCount(0); }
  Threads(const Threads&) = delete;
  Threads& operator=(const Threads&) = delete;
};

// Every drawing call, with the thread it came from.
class ThreadDrawing : public FakeShadowDrawing {
 public:
  std::set<std::thread::id> threads;
  void DrawShadowPiece(gdi::Dc& dc, int16_t level, const Segment& s) override {
    threads.insert(std::this_thread::get_id());
    FakeShadowDrawing::DrawShadowPiece(dc, level, s);
  }
  void DrawTimeShadowPair(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t b) override {
    threads.insert(std::this_thread::get_id());
    FakeShadowDrawing::DrawTimeShadowPair(dc, db, layer, b);
  }
};

class CancellingUi : public FakeShadowUi {
 public:
  std::atomic<bool> cancel{false};
  const std::atomic<bool>* CancelFlag() const override { return &cancel; }
};

class ShadowThreads : public testing::ShadowDb {
 protected:
  // A block of boxes of several heights in rows, so that the scan of the
  // equal-time lines passes faces done at different rows, and points among
  // and north of them.
  void Block() {
    AddSiteRect(1, -40000, -30000, 40000, 30000);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 4; ++j) {
        const float x = -34000.0f + 14000.0f * i, y = -26000.0f + 14000.0f * j;
        AddBox(1, Box{x, y, x + 8000.0f + 1000.0f * j, y + 6000.0f, 6000.0f + 3000.0f * ((i + 2 * j) % 4)});
      }
    for (int k = 0; k < 24; ++k) AddMarker(1, PointXY{-38000.0f + 3300.0f * k, -30000.0f + 2900.0f * k});
    Layer(1, {{"Calculation", 0}, {"MsInterval", 2}});
  }

  // The three computations from stale flags; every result table's rows as bytes.
  std::map<std::string, QByteArray> RunAll(ThreadDrawing& drawing) {
    Layer(1, {{"SLCng", true}, {"MSLDsp", false}, {"TLCng", true}, {"MTLDsp", false}, {"PTCng", true}});
    testing::FakeDc dc;
    FakeShadowUi ui;
    EXPECT_TRUE(SameTmShadeSet(dc, work, 1, ui, drawing).ok());
    EXPECT_TRUE(TmShadeSet(dc, work, 1, ui, drawing).ok());
    EXPECT_TRUE(PointShadowCalc(work, 1, ui).ok());
    EXPECT_TRUE(ui.messages.empty());
    std::map<std::string, QByteArray> tables;
    auto names = work.TableNames();
    EXPECT_TRUE(names.ok());
    for (const std::string& name : *names) {
      const bool result = name.rfind("Ly1MSL", 0) == 0 || name.rfind("Ly1MTL", 0) == 0 || name.rfind("mS(", 0) == 0;
      if (result) tables[name] = TableBytes(name);
    }
    return tables;
  }

  // Every stored value of every row in order, with the bits of the reals.
  QByteArray TableBytes(const std::string& name) {
    QByteArray out;
    auto q = work.Prepare("SELECT * FROM " + db::Quoted(name) + " ORDER BY rowid");
    EXPECT_TRUE(q.ok());
    while (q->Step().value_or(false)) {
      for (int c = 0; c < q->ColumnCount(); ++c) {
        const db::Value v = q->Column(c);
        out.append(static_cast<char>(v.kind()));
        if (v.kind() == db::Value::Kind::Real) {
          const double d = v.asReal();
          out.append(reinterpret_cast<const char*>(&d), sizeof d);
        } else if (v.kind() == db::Value::Kind::Int) {
          const int64_t i = v.asInt();
          out.append(reinterpret_cast<const char*>(&i), sizeof i);
        }
      }
      out.append('\n');
    }
    return out;
  }
};

TEST_F(ShadowThreads, EveryResultTableIsTheSameOnOneThreadAndOnEight) {
  Block();
  ThreadDrawing oneDrawing, eightDrawing;
  std::map<std::string, QByteArray> one, eight;
  {
    Threads t(1);
    one = RunAll(oneDrawing);
  }
  {
    Threads t(8);
    eight = RunAll(eightDrawing);
  }
  ASSERT_EQ(one.size(), 17u + 17u + 24u);
  int64_t filled = 0;
  for (const auto& [name, bytes] : one) {
    ASSERT_TRUE(eight.count(name)) << name;
    EXPECT_TRUE(bytes == eight[name]) << name << ": " << bytes.size() << " and " << eight[name].size() << " bytes";
    filled += bytes.isEmpty() ? 0 : 1;
  }
  EXPECT_GT(filled, 50);  // most levels, times and points have something to compare
  // Drawn on the calling thread only, the same pieces in the same order.
  EXPECT_EQ(eightDrawing.threads, std::set<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(oneDrawing.pieces, eightDrawing.pieces);
  EXPECT_EQ(oneDrawing.pairs, eightDrawing.pairs);
}

// The scan rows against one scan from the first row to the last, on a grid
// whose rows make at least 32 chunks: with the usual lead the chunks start
// right; with none they start with no face done, and the rows scanned with
// the wrong faces done are scanned again.
TEST_F(ShadowThreads, ScanRowsAreThoseOfOneScanWhateverTheChunksStartWith) {
  Block();
  auto settings = ShadowSettingsRead(work, 1);
  ASSERT_TRUE(settings.ok());
  ConvStateGuard keep;
  ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
  ShadowContext ctx;
  ShadowConditions cond;
  ShadowConditionsInit(ctx, *settings, CalculationSteps(0), cond);
  std::vector<CasterFace> faces;
  ASSERT_TRUE(LayerPlanesCollect(work, 1, cond.PlaneZ, faces).ok());
  FaceNorthSet(cond, faces);
  ShadowGrid grid;
  ASSERT_TRUE(ShadeExtentGet(ctx, cond, faces, grid));
  std::vector<int32_t> ys;
  const bool southward = cond.StepOld == 1.0f;
  for (int32_t y = southward ? grid.TopRow : grid.BottomRow; y >= grid.BottomRow && y <= grid.TopRow;
       y += southward ? -100 : 100)
    ys.push_back(y);
  ASSERT_GE(ys.size(), 64u);

  // One scan, row after row.
  std::vector<std::vector<int16_t>> expected;
  {
    ShadeScanState st;
    ShadeScanInit(st, ctx.G);
    std::vector<int16_t> counts(static_cast<size_t>(ctx.G) + 2, 0);
    std::vector<char> done(grid.Faces.size(), 0);
    for (int32_t y : ys) {
      ShadeRowScan(ctx, st, cond.StepOld, grid.Faces, y, counts, done);
      expected.emplace_back(counts.size());
      ShadeRowClass(ctx, counts, expected.back());
    }
  }
  struct Case {
    int threads;
    int64_t lead;
  };
  for (const Case& c : {Case{1, kShadeLeadRows}, Case{8, kShadeLeadRows}, Case{8, 0}, Case{3, 1}}) {
    Threads t(c.threads);
    std::vector<std::vector<int16_t>> rows;
    int64_t rescanned = -1;
    ASSERT_TRUE(ShadeRowsScan(ctx, cond.StepOld, grid.Faces, ys, ShadowWorkers(), rows, c.lead, &rescanned));
    EXPECT_TRUE(rows == expected) << c.threads << " threads, lead " << c.lead;
    if (c.lead == 0) {
      EXPECT_GT(rescanned, 0);
    }
  }
}

TEST(ShadowWorkers, WorkersComputeUnderACopyOfTheCallersConversionState) {
  const ConvState saved = Conv();
  Conv().LayerScale = 321;
  Threads t(8);
  std::mutex m;
  std::set<std::thread::id> threads;
  std::vector<int> seen(64, 0);
  ASSERT_TRUE(ShadowWorkers().Run(64, 16, [&](int64_t, int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) {
      seen[static_cast<size_t>(i)] = Conv().LayerScale;
      Conv().LayerScale = 999;  // a worker's own copy only
    }
    std::lock_guard<std::mutex> lock(m);
    threads.insert(std::this_thread::get_id());
  }));
  EXPECT_EQ(Conv().LayerScale, 321);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);  // the caller only waits
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i] == 321 || seen[i] == 999) << i;
  EXPECT_EQ(seen[0], 321);
  Conv() = saved;
}

// The calling thread is not idle while the workers compute: it is called
// back there, and a cancel set from that call (the window's cancel button)
// stops rows still to come.
TEST(ShadowWorkers, TheCallerIsCalledBackWhileWorkersRunAndItsCancelStopsThem) {
  Threads t(4);
  std::atomic<bool> cancel{false};
  std::atomic<int> calls{0};
  const std::thread::id caller = std::this_thread::get_id();
  bool onCaller = true;
  const ShadowWorkers workers(&cancel, [&] {
    onCaller = onCaller && std::this_thread::get_id() == caller;
    if (++calls == 2) cancel = true;
  });
  std::atomic<int64_t> rows{0};
  const bool finished = workers.Run(1000, 8, [&](int64_t, int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end && !workers.Cancelled(); ++i) {
      ++rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a slow row
    }
  });
  EXPECT_FALSE(finished);
  EXPECT_GE(calls.load(), 2);
  EXPECT_TRUE(onCaller);
  EXPECT_LT(rows.load(), 1000);
  // Without a cancel the call-backs change nothing of the result.
  std::atomic<bool> never{false};
  std::vector<int> seen(200, 0);
  EXPECT_TRUE(ShadowWorkers(&never, [] {}).Run(200, 8, [&](int64_t, int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) seen[static_cast<size_t>(i)] = 1;
  }));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 200);
}

TEST_F(ShadowThreads, ACancelledComputationChangesNothingAndSaysNothing) {
  Block();
  Threads t(8);
  Layer(1, {{"SLCng", true}, {"MSLDsp", false}, {"TLCng", true}, {"MTLDsp", false}, {"PTCng", true}});
  testing::FakeDc dc;
  CancellingUi ui;
  ThreadDrawing drawing;
  ui.cancel = true;
  EXPECT_FALSE(SameTmShadeSet(dc, work, 1, ui, drawing).ok());
  EXPECT_FALSE(TmShadeSet(dc, work, 1, ui, drawing).ok());
  EXPECT_FALSE(PointShadowCalc(work, 1, ui).ok());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.PointerRestored());
  for (const char* flag : {"SLCng", "TLCng", "PTCng"}) EXPECT_TRUE(LayerFlag(1, flag)) << flag;
  for (const char* flag : {"MSLDsp", "MTLDsp"}) EXPECT_FALSE(LayerFlag(1, flag)) << flag;
  EXPECT_TRUE(drawing.pieces.empty());
  EXPECT_TRUE(drawing.pairs.empty());
  EXPECT_TRUE(Segments("Ly1MSL0").empty());
}

}  // namespace
}  // namespace hgn
