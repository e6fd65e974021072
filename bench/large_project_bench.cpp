// Reading and writing a project of a whole block: n box buildings, each a
// solid of six planes (four walls, a roof and a floor) with its member list,
// every solid shown in layer 1. The time per building should not grow with
// the number of buildings.
// Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat and HGNtype.dat.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

#include <QTemporaryDir>

#include "platform/db/db.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "box_block.h"
#include "silent_project_ui.h"

namespace {

using hgn::bench::MakeBlock;
using hgn::db::Database;

void PerBuilding(benchmark::State& state) {
  state.counters["per_building"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_WriteBoxBuildings(benchmark::State& state) {
  QTemporaryDir dir;
  Database db = MakeBlock(dir, static_cast<int>(state.range(0)));
  const QString path = dir.filePath(QStringLiteral("block.hgn"));
  SilentUi ui;
  for (auto _ : state) {
    if (!hgn::WriteProjectFile(db, path, QStringLiteral("block.hgn"), ui)) state.SkipWithError("write failed");
  }
  PerBuilding(state);
}
BENCHMARK(BM_WriteBoxBuildings)->ArgName("buildings")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

template <bool Dense>
void ReadBoxBuildings(benchmark::State& state) {
  QTemporaryDir dir;
  QByteArray bytes;
  {
    Database db = Dense ? MakeBlock(dir, static_cast<int>(state.range(0)), 6000.0f, 5000.0f)
                        : MakeBlock(dir, static_cast<int>(state.range(0)));
    bytes = hgn::ProjectFileBytes(db).value();
  }
  auto types = Database::Open(hgn::db::DataFilePath(QStringLiteral("HGNtype.dat")), hgn::db::OpenMode::ReadOnly);
  for (auto _ : state) {
    state.PauseTiming();
    auto scratch = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"),
                                            dir.path());
    state.ResumeTiming();
    if (!hgn::ReadProjectData(*scratch, bytes, QStringLiteral("block.hgn"), *types).ok)
      state.SkipWithError("read failed");
    state.PauseTiming();
    scratch->Close();
    state.ResumeTiming();
  }
  PerBuilding(state);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
void BM_ReadBoxBuildings(benchmark::State& state) { ReadBoxBuildings<false>(state); }
BENCHMARK(BM_ReadBoxBuildings)->ArgName("buildings")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
// The dense block (10 x 8 m boxes on a 6 x 5 m pitch, every building
// overlapping its neighbours), read without part tables: the read makes them.
void BM_ReadDenseBlock(benchmark::State& state) { ReadBoxBuildings<true>(state); }
BENCHMARK(BM_ReadDenseBlock)->ArgName("buildings")->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
