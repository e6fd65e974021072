// The mouse-down hit test of one position on a layer of 5,000 objects, and
// the reading of the layer that it works on. Target: the hit test well under
// a millisecond, so that the pointer feedback never lags.
// Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat.
#include <benchmark/benchmark.h>

#include <QString>
#include <cmath>

#include "edit/hit_tests.h"
#include "edit/mouse_action.h"
#include "edit/pick_scene.h"
#include "geometry/coords.h"
#include "model/pick_state.h"
#include "platform/db/db.h"
#include "bench_layers.h"

namespace {

using hgn::PointXY;
using hgn::bench::MakeLayer;
using hgn::bench::ScreenState;
namespace db = hgn::db;

void BM_PickAtPoint(benchmark::State& state) {
  db::Database work = MakeLayer();
  ScreenState();
  auto scene = hgn::PickScene::Load(work, 1);
  // The middle of a road's cell (list row 3030): every object is tried, or
  // passed over by its box, and none is hit.
  PointXY real{29 * 400.0f + 200.0f, 30 * 500.0f + 200.0f};
  if (state.range(0) == 1) real = PointXY{2600.0f, 250.0f};  // inside the first plane, list row 7
  PointXY press = real;
  hgn::RealToZmn(press);
  int64_t hits = 0;
  for (auto _ : state) {
    PointXY pt = press;
    hgn::Pick() = hgn::PickState{};
    benchmark::DoNotOptimize(hgn::PickAtPoint(*scene, 0, pt).ok());
    hits += hgn::Pick().Kind != 0;
  }
  state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PickAtPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PickSceneLoad(benchmark::State& state) {
  db::Database work = MakeLayer();
  for (auto _ : state) benchmark::DoNotOptimize(hgn::PickScene::Load(work, 1).ok());
}
BENCHMARK(BM_PickSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
