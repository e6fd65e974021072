// The benchmarks' entry: they read the template databases beside the
// program, so HGN_DATA_DIR must name that folder (build/<type>/bin).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFileInfo>

// Tests the data folder before any benchmark runs, since the fixtures take their copy of
// HGNstd.dat without checking that it opened; a bad folder exits with 2, an unknown argument with
// 1.
int main(int argc, char** argv) {
  const char* dir = std::getenv("HGN_DATA_DIR");
  if (dir == nullptr || *dir == '\0') {
    std::fprintf(stderr,
                 "hgn_bench: HGN_DATA_DIR is not set. Set it to the folder that holds HGNstd.dat and HGNtype.dat,\n"
                 "for example HGN_DATA_DIR=build/release/bin build/release/bench/hgn_bench\n");
    return 2;
  }
  if (!QFileInfo(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("HGNstd.dat"))).isFile()) {
    std::fprintf(stderr, "hgn_bench: HGN_DATA_DIR=%s holds no HGNstd.dat; build the target hgn_data first.\n", dir);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken the flags it knows out of argv, so whatever remains after the
  // program name is unrecognized.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
