// The memory a user's program holds, read from the system's count of the
// program's resident pages (/proc/<pid>/status and smaps_rollup): a freshly
// started program at rest with its empty drawing, the same program after it
// opened the block of 4,000 box buildings with their part tables through
// its file dialog, and after it closed that drawing (Ctrl+F4) and then
// stayed idle for 30 s. Targets: the empty program holds at most 130 MB;
// 30 s after the close it has given back at least half of what the project
// took (counter given_back, the share of open_mb - empty_mb that is back).
// The figures are in MB of 2^20 bytes; the time is that of the open.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "desktop_bench.h"

namespace {

using hgn::bench::ProgramOnDesktop;
using hgn::bench::TheDesktop;

// Resident memory of the program in MB: all of it, its anonymous part and
// the part of that on large pages.
struct Resident {
  double total = -1.0, anon = -1.0, huge = -1.0;
};

double KbField(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string name;
  double kb = 0.0;
  while (in >> name) {
    if (name == key) {
      in >> kb;
      return kb / 1024.0;
    }
    in.ignore(1 << 20, '\n');
  }
  return -1.0;
}

Resident ResidentOf(int64_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/";
  return {KbField(dir + "status", "VmRSS:"), KbField(dir + "smaps_rollup", "Anonymous:"),
          KbField(dir + "smaps_rollup", "AnonHugePages:")};
}

void BM_DesktopMemory(benchmark::State& state) {
  if (!hgn::bench::OnDesktop(state)) return;
  ProgramOnDesktop& p = TheDesktop().program;
  const QString name = QStringLiteral("memory4000p.hgn");
  QString source = TheDesktop().files.filePath(name);
  if (!QFile::exists(source)) source = hgn::bench::WriteProject({4000, true, false}, name);
  for (auto _ : state) {
    if (source.isEmpty() || !p.Start()) {
      state.SkipWithError("the program did not come up");
      break;
    }
    const Resident empty = ResidentOf(p.Pid());
    const hgn::bench::Waited w = p.OpenByDialog(source);
    if (!hgn::bench::Report(state, w)) break;
    const Resident open = ResidentOf(p.Pid());
    p.Key(QStringLiteral("ctrl+F4"));
    p.Rest();
    if (p.Window(QStringLiteral("memory4000p"), true) != 0) {
      state.SkipWithError("the project's window stayed after Ctrl+F4");
      break;
    }
    const Resident closed = ResidentOf(p.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(30));
    const Resident later = ResidentOf(p.Pid());
    state.counters["empty_mb"] = empty.total;
    state.counters["empty_anon_mb"] = empty.anon;
    state.counters["empty_huge_mb"] = empty.huge;
    state.counters["open_mb"] = open.total;
    state.counters["open_huge_mb"] = open.huge;
    state.counters["closed_mb"] = closed.total;
    state.counters["closed_30s_mb"] = later.total;
    state.counters["closed_30s_huge_mb"] = later.huge;
    // The same for the anonymous memory alone (the heap and the stacks; not
    // the program's and its libraries' pages read from their files).
    state.counters["open_anon_mb"] = open.anon;
    state.counters["closed_30s_anon_mb"] = later.anon;
    state.counters["anon_given_back"] = (open.anon - later.anon) / (open.anon - empty.anon);
    state.counters["given_back"] = (open.total - later.total) / (open.total - empty.total);
  }
  p.Stop();
}
BENCHMARK(BM_DesktopMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
