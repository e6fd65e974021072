// Building the plan parts of a layer (read, overlay, write): 40 box
// buildings of five planes each (200 planes) on a sloping site of 20
// triangles. Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat and
// HGNtype.dat.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/part_overlay.h"
#include "model/part_tables.h"
#include "model/row_geometry.h"
#include "model/rowaccess.h"
#include "box_block.h"
#include "parts_scene.h"
#include "platform/db/db.h"

namespace {

using namespace hgn;

using hgn::bench::Scene;

void BM_BuildLayerParts(benchmark::State& state) {
  db::Database db = Scene();
  size_t rows = 0;
  for (auto _ : state) {
    if (!BuildLayerParts(db, 1).ok()) state.SkipWithError("failed");
  }
  rows = ReadPartRows(db, "Ly1Part")->size();
  state.counters["parts"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildLayerParts)->Unit(benchmark::kMillisecond);

// The overlay alone, on the parts as read.
void BM_OverlayParts(benchmark::State& state) {
  db::Database db = Scene();
  std::vector<PartRow> parts;
  std::vector<int16_t> styles;
  if (!CollectLayerParts(db, 1, parts, styles).ok()) std::abort();
  ConvStateGuard guard;
  if (!CanonicalConvSet(db, 1).ok()) std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(OverlayParts(parts, styles));
}
BENCHMARK(BM_OverlayParts)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The overlay of a block of n box buildings (six planes each) as a build
// runs it, with the pairs compared per run; the reference comparing every
// pair beside it (what every build cost before the pair filter).
template <bool EveryPair, bool Dense = false>
void OverlayBlock(benchmark::State& state) {
  QTemporaryDir dir;
  db::Database db = Dense ? hgn::bench::MakeBlock(dir, static_cast<int>(state.range(0)), 6000.0f, 5000.0f)
                          : hgn::bench::MakeBlock(dir, static_cast<int>(state.range(0)));
  std::vector<PartRow> parts;
  std::vector<int16_t> styles;
  if (!CollectLayerParts(db, 1, parts, styles).ok()) std::abort();
  ConvStateGuard guard;
  if (!CanonicalConvSet(db, 1).ok()) std::abort();
  uint64_t pairs = 0;
  for (auto _ : state) {
    const uint64_t before = OverlayPairChecks();
    benchmark::DoNotOptimize(EveryPair ? OverlayPartsEveryPair(parts, styles) : OverlayParts(parts, styles));
    pairs = OverlayPairChecks() - before;
  }
  state.counters["pairs"] = static_cast<double>(pairs);
  state.counters["parts"] = static_cast<double>(parts.size());
}
void BM_OverlayBlock(benchmark::State& state) { OverlayBlock<false>(state); }
void BM_OverlayBlockEveryPair(benchmark::State& state) { OverlayBlock<true>(state); }
BENCHMARK(BM_OverlayBlock)->ArgName("buildings")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
// The dense block (10 x 8 m boxes on a 6 x 5 m pitch, every building's
// walls crossing its neighbours' roofs and floors).
void BM_OverlayDenseBlock(benchmark::State& state) { OverlayBlock<false, true>(state); }
BENCHMARK(BM_OverlayDenseBlock)->ArgName("buildings")->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayBlockEveryPair)->ArgName("buildings")->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The overlay of the block once one building's six faces have gone, updated
// from the overlay of the whole block (what the part table's build after a
// deletion runs), the whole block's overlay brought back between runs.
void BM_OverlayBlockOneBuildingGone(benchmark::State& state) {
  QTemporaryDir dir;
  const int n = static_cast<int>(state.range(0));
  db::Database db = hgn::bench::MakeBlock(dir, n);
  std::vector<PartRow> parts;
  std::vector<int16_t> styles;
  if (!CollectLayerParts(db, 1, parts, styles).ok()) std::abort();
  ConvStateGuard guard;
  if (!CanonicalConvSet(db, 1).ok()) std::abort();
  // A building in the middle of the block: planes 6b - 5 to 6b, parts in list order.
  const size_t gone = static_cast<size_t>(n / 2) * 6;
  std::vector<PartRow> fewer = parts;
  std::vector<int16_t> fewerStyles = styles;
  fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(gone), fewer.begin() + static_cast<std::ptrdiff_t>(gone + 6));
  fewerStyles.erase(fewerStyles.begin() + static_cast<std::ptrdiff_t>(gone),
                    fewerStyles.begin() + static_cast<std::ptrdiff_t>(gone + 6));
  OverlayMemo memo;
  benchmark::DoNotOptimize(OverlayPartsUpdate(parts, styles, memo));
  size_t reused = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(OverlayPartsUpdate(fewer, fewerStyles, memo, &reused));
    state.PauseTiming();
    benchmark::DoNotOptimize(OverlayPartsUpdate(parts, styles, memo));
    state.ResumeTiming();
  }
  state.counters["reused"] = static_cast<double>(reused);
  state.counters["parts"] = static_cast<double>(fewer.size());
}
BENCHMARK(BM_OverlayBlockOneBuildingGone)->ArgName("buildings")->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
