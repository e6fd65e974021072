// The three shadow computations of a layer, from its stale flag to the stored
// results: the equal-time shadow lines at every Calculation, the time shadows
// and the shadow minutes of 20 measurement points. Two scenes: a site with
// three stepped buildings (60 faces) and a block of 40 buildings (200 faces).
// Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat and HGNtype.dat.
#include <benchmark/benchmark.h>

#include <ctime>

#include <QImage>

#include "geometry/coords.h"
#include "model/rowaccess.h"
#include "platform/db/db.h"
#include "platform/gdi/painter_dc.h"
#include "regulation/equal_time_lines.h"
#include "regulation/marker_times.h"
#include "regulation/shadow_threads.h"
#include "regulation/time_shadows.h"

namespace {

using namespace hgn;

// Answers the computations without a screen. The ground level is not worked out here, so its cost
// stays out of the shadow timings.
class QuietUi : public ShadowUi {
 public:
  void BusyPointer(bool) override {}
  void ShowMessage(const QString&) override {}
  // Clears the layer's GLCng flag and leaves the stored level as it is. Rows count from 0, so
  // layer 1 is row 0; a failure to open or move goes back to the caller.
  db::Status GroundLevelCalc(db::Database& db, int16_t layer) override {
    auto rs = db.OpenTable("Layer");
    if (!rs.ok()) return rs.status();
    if (db::Status s = rs->MoveTo(layer - 1); !s.ok()) return s;
    return rs->Write("GLCng", false);
  }
  // Reports success and leaves the region as the caller passed it.
  db::Status GroundRgnMake(db::Database&, int16_t, gdi::Region&, int32_t) override { return db::Ok(); }
};

// Empty drawing calls, so that the timings are of computing and storing the shadows and not of
// painting them.
class NoDrawing : public ShadowDrawing {
 public:
  db::Status EraseShownLines(gdi::Dc&, db::Database&, int16_t, const QString&, int16_t) override { return db::Ok(); }
  void ClipToMargins(gdi::Dc&, const FrameRect&) override {}
  void DrawShadowPiece(gdi::Dc&, int16_t, const Segment&) override {}
  void DrawTimeShadowPair(gdi::Dc&, db::Database&, int16_t, int16_t) override {}
};

// An upright box standing on height 0: two opposite plan corners and the height of its top.
struct BoxB {
  float x0, y0, x1, y1, h;
};

// Duplicates an object row and writes the given fields over it; fields not named in f keep the
// copied values.
void Add(db::Database& db, const std::string& table, std::initializer_list<std::pair<std::string_view, db::Value>> f) {
  auto rs = db.OpenTable(table);
  auto id = ObjRowDuplicate(*rs, 1, 0, 0);
  (void)id;
  (void)rs->Write(f);
  (void)rs->Write("Disp", true);
}

// Adds one four-cornered face. All its fields are set between a single Edit and Update, where Add
// uses Write.
void AddPlane(db::Database& db, const std::array<PointXYZ, 4>& c) {
  auto rs = db.OpenTable("Plane");
  (void)ObjRowDuplicate(*rs, 1, 0, 0);
  (void)rs->Edit();
  // The array counts from 0 and the fields from 1: c[0] goes to Pt(1)_X, Pt(1)_Y and Zp(1).
  for (int i = 0; i < 4; ++i) {
    (void)rs->Set(db::Name("Pt(", i + 1, ")_X"), c[static_cast<size_t>(i)].X);
    (void)rs->Set(db::Name("Pt(", i + 1, ")_Y"), c[static_cast<size_t>(i)].Y);
    (void)rs->Set(db::Name("Zp(", i + 1, ")"), c[static_cast<size_t>(i)].Z);
  }
  (void)rs->Set("Disp", true);
  (void)rs->Update();
}

// Makes five faces, four walls and a roof with no floor, which is why 12 boxes give 60 faces and
// 40 give 200.
void AddBox(db::Database& db, const BoxB& b) {
  const PointXY c[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
  for (int i = 0; i < 4; ++i) {
    // The remainder closes the ring: the last wall, i = 3, runs from corner 3 back to corner 0.
    const PointXY p = c[i], q = c[(i + 1) % 4];
    // Along the bottom from p to q, then back along the top, so the corners follow the outline
    // without crossing.
    AddPlane(db, {PointXYZ{p.X, p.Y, 0}, {q.X, q.Y, 0}, {q.X, q.Y, b.h}, {p.X, p.Y, b.h}});
  }
  AddPlane(db, {PointXYZ{c[0].X, c[0].Y, b.h}, {c[1].X, c[1].Y, b.h}, {c[2].X, c[2].Y, b.h}, {c[3].X, c[3].Y, b.h}});
}

// A Plot is given three corners here, so the rectangle becomes two triangles that share the
// diagonal from (x0, y0) to (x1, y1).
void AddSite(db::Database& db, float x0, float y0, float x1, float y1) {
  Add(db, "Plot", {{"Pt(1)_X", x0}, {"Pt(1)_Y", y0}, {"Pt(2)_X", x1}, {"Pt(2)_Y", y0}, {"Pt(3)_X", x1}, {"Pt(3)_Y", y1}});
  Add(db, "Plot", {{"Pt(1)_X", x0}, {"Pt(1)_Y", y0}, {"Pt(2)_X", x1}, {"Pt(2)_Y", y1}, {"Pt(3)_X", x0}, {"Pt(3)_Y", y1}});
}

// 0: three buildings of four stepped boxes each (60 faces); 1: 40 boxes (200
// faces); 2: 256 boxes (1,280 faces).
db::Database Scene(int64_t which) {
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  if (!d.ok()) std::abort();
  db::Database db = std::move(d).value();
  {
    // The enclosing block ends the savepoint, which refers to db, before db is returned.
    db::Savepoint sp(db);
    if (which == 0) {
      AddSite(db, -30000, -20000, 30000, 20000);
      const float xs[3] = {-22000, -4000, 14000};
      for (float x : xs) {
        // The four boxes stand edge to edge along Y and step down from 15000 to 6000; the last is
        // half as wide. Neighbouring buildings are 10000 apart.
        AddBox(db, BoxB{x, -10000, x + 8000, -2000, 15000});
        AddBox(db, BoxB{x, -2000, x + 8000, 4000, 12000});
        AddBox(db, BoxB{x, 4000, x + 8000, 8000, 9000});
        AddBox(db, BoxB{x, 8000, x + 4000, 12000, 6000});
      }
    } else if (which == 2) {
      // A block of 256 boxes: 1,280 faces.
      AddSite(db, -160000, -160000, 160000, 160000);
      for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
          // Box origins run from -144000 to 126000 on both axes, leaving gaps of 8000 in X and
          // 10000 in Y, and the whole block stays inside the site.
          const float x = -144000.0f + i * 18000.0f, y = -144000.0f + j * 18000.0f;
          AddBox(db, BoxB{x, y, x + 10000, y + 8000, 6000.0f + 2000.0f * static_cast<float>((i + j) % 6)});
        }
    } else {
      AddSite(db, -80000, -50000, 80000, 50000);
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 5; ++j) {
          const float x = -72000.0f + i * 18000.0f, y = -45000.0f + j * 18000.0f;
          // Heights cycle through six steps from 6000 to 16000: i + j = 5 gives 16000, and i + j =
          // 6 starts again at 6000.
          AddBox(db, BoxB{x, y, x + 10000, y + 8000, 6000.0f + 2000.0f * static_cast<float>((i + j) % 6)});
        }
    }
    // The points run from X = -25000 to 22500 on one line, which in scene 0 lies 5000 beyond the
    // site's edge.
    for (int k = 0; k < 20; ++k) Add(db, "Marker", {{"Pt(1)_X", -25000.0f + 2500.0f * k}, {"Pt(1)_Y", 25000.0f}});
    (void)sp.Commit();
  }
  return db;
}

// No row is chosen, so the fields go to the row the Layer table opens on.
void SetLayer(db::Database& db, std::initializer_list<std::pair<std::string_view, db::Value>> f) {
  auto rs = db.OpenTable("Layer");
  (void)rs->Write(f);
}

// The equal-time lines of a scene at a Calculation, from stale flags, on
// `threads` threads (0: the machine's cores).
void RunEqualTimeLines(benchmark::State& state, int64_t scene, int16_t calculation, int threads) {
  db::Database db = Scene(scene);
  QImage im(16, 16, QImage::Format_RGB32);
  gdi::ImageDc dc(im);
  QuietUi ui;
  NoDrawing drawing;
  SetLayer(db, {{"Calculation", calculation}});
  SetShadowThreadCount(threads);
  // This clock counts only the calling thread's CPU time; work on other threads and time spent
  // waiting do not show in it.
  auto threadCpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  double mainCpu = 0;
  for (auto _ : state) {
    // Both flags are set before every pass so that each starts from the same state. The write
    // comes before the clock is read, so main_cpu leaves it out although the benchmark's own time
    // includes it.
    SetLayer(db, {{"SLCng", true}, {"MSLDsp", false}});
    const double before = threadCpu();
    if (!SameTmShadeSet(dc, db, 1, ui, drawing).ok()) state.SkipWithError("failed");
    mainCpu += threadCpu() - before;
  }
  // The sum is divided by the number of passes, giving seconds per pass.
  state.counters["main_cpu"] = benchmark::Counter(mainCpu, benchmark::Counter::kAvgIterations);
  // Read while the requested setting is still in force, so it must stay above the reset.
  state.counters["threads"] = ShadowThreadCount();
  // The setting outlives this function; without the reset the next benchmark would run on this
  // one's thread count.
  SetShadowThreadCount(0);
}

void BM_EqualTimeLines(benchmark::State& state) {
  RunEqualTimeLines(state, state.range(0), static_cast<int16_t>(state.range(1)), 0);
}
BENCHMARK(BM_EqualTimeLines)
    ->ArgNames({"scene", "calc"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The finest equal-time lines on one thread and on all of the machine's
// cores, for 200 and 1,280 faces.
// The CPU column counts every thread; main_cpu is the calling thread's share
// of a run (the work that stays on one thread).
void BM_FinestEqualTimeLinesThreads(benchmark::State& state) {
  RunEqualTimeLines(state, state.range(0), 2, static_cast<int>(state.range(1)));
}
// Elapsed time is the measure here, because a gain from more threads shows there and not in the
// CPU time summed over them.
BENCHMARK(BM_FinestEqualTimeLinesThreads)
    ->ArgNames({"scene", "threads"})
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_TimeShadows(benchmark::State& state) {
  db::Database db = Scene(state.range(0));
  QImage im(16, 16, QImage::Format_RGB32);
  gdi::ImageDc dc(im);
  QuietUi ui;
  NoDrawing drawing;
  for (auto _ : state) {
    // As for the equal-time lines, the flags are set again for each pass, inside the timed part.
    SetLayer(db, {{"TLCng", true}, {"MTLDsp", false}});
    if (!TmShadeSet(dc, db, 1, ui, drawing).ok()) state.SkipWithError("failed");
  }
}
BENCHMARK(BM_TimeShadows)->ArgName("scene")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// PointShadowCalc takes no drawing context, so only the silent interface is needed; the points are
// the Marker rows that Scene adds.
void BM_MarkerTimes(benchmark::State& state) {
  db::Database db = Scene(state.range(0));
  QuietUi ui;
  for (auto _ : state) {
    if (!PointShadowCalc(db, 1, ui).ok()) state.SkipWithError("failed");
  }
}
BENCHMARK(BM_MarkerTimes)->ArgName("scene")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
