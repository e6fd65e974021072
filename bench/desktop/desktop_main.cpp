// The desktop benchmarks' entry: the program on the X server that DISPLAY
// names (tests/support/xdesktop gives one with a window manager), reading
// the databases beside the program in HGN_DATA_DIR.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "desktop_bench.h"

int main(int argc, char** argv) {
  const char* dir = std::getenv("HGN_DATA_DIR");
  if (dir == nullptr || *dir == '\0' ||
      !QFileInfo(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("HGNstd.dat"))).isFile()) {
    std::fprintf(stderr,
                 "hgn_desktop_bench: HGN_DATA_DIR must name the folder of HGNstd.dat, for example\n"
                 "HGN_DATA_DIR=build/rel/bin tests/support/xdesktop build/rel/bench/hgn_desktop_bench\n");
    return 2;
  }
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "hgn_desktop_bench: no X server; run it under tests/support/xdesktop\n");
    return 2;
  }
  // The program runs as a process of its own: this one writes and reads
  // project files and drives the X server.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  hgn::bench::EndDesktop();
  benchmark::Shutdown();
  return 0;
}
