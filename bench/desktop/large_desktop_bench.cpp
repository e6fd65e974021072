// Large projects timed on the desktop, from the user's action to the
// program at rest with the drawing shown:
// - the open (Ctrl+O, the path in the file dialog's name box, the clock from
//   the click on its OK): blocks of 4,000 box buildings written with their
//   part tables (as this program writes them) and without (as another
//   program may), 1,000 with them, a survey of 32,767 lines and as many arcs,
//   and a dense block (10 x 8 m boxes on a 6 x 5 m pitch, every building
//   overlapping its neighbours) of 500 and 2,000 buildings, with and without
//   part tables, reported also per building;
// - one building dragged in a block of 1,000: the clock from the release;
// - one building clicked and deleted in a block of 4,000: the clock from
//   the Delete key.
// Targets: open 4,000 with part tables < 0.4 s, without < 0.8 s, 1,000 with
// them < 0.15 s, the survey < 1 s; the drag's release < 100 ms; the delete
// < 0.2 s; the dense block's time per building at 2,000 at most 1.2 times
// that at 500. Every run checks what the step left.
#include <benchmark/benchmark.h>

#include <QFile>

#include "box_block.h"
#include "desktop_bench.h"
#include "model/part_tables.h"
#include "projectfile/project_writer.h"
#include "silent_project_ui.h"

namespace {

using hgn::bench::TheDesktop;
using hgn::db::Database;

struct Project {
  const char* file;
  int buildings;  // 0: the survey of lines and arcs
  bool parts;     // written with the layer's part tables
  bool dense;     // on the dense block's pitch
};

constexpr Project kProjects[] = {
    {"block4000p.hgn", 4000, true, false},  {"block4000.hgn", 4000, false, false},
    {"block1000p.hgn", 1000, true, false},  {"survey32767arcs.hgn", 0, false, false},
    {"dense500p.hgn", 500, true, true},     {"dense2000p.hgn", 2000, true, true},
    {"dense500.hgn", 500, false, true},     {"dense2000.hgn", 2000, false, true},
};
enum : int64_t { kBlock4000Parts, kBlock4000, kBlock1000Parts, kSurvey, kDense500Parts, kDense2000Parts, kDense500, kDense2000 };

// The project's file, written once for the process.
QString ProjectFile(int64_t which) {
  const Project& p = kProjects[which];
  const QString name = QString::fromLatin1(p.file);
  const QString path = TheDesktop().Files().filePath(name);
  if (QFile::exists(path)) return path;
  QTemporaryDir dir;
  Database db = p.buildings == 0 ? hgn::bench::MakeSurvey(dir, 32767, true)
                : p.dense        ? hgn::bench::MakeBlock(dir, p.buildings, 6000.0f, 5000.0f)
                                 : hgn::bench::MakeBlock(dir, p.buildings);
  if (p.parts && !hgn::BuildLayerParts(db, 1).ok()) std::abort();
  SilentUi ui;
  if (!hgn::WriteProjectFile(db, path, name, ui)) std::abort();
  return path;
}

using hgn::bench::Count;
using hgn::bench::Selected;
using hgn::bench::Shown;
int64_t Parts(hgn::GRPFrm& doc) { return Count(doc, "SELECT COUNT(*) FROM \"Ly1Part\""); }

bool OnDesktop(benchmark::State& state) {
  if (TheDesktop().Ok()) return true;
  state.SkipWithError("no desktop: run under tests/support/xdesktop");
  return false;
}

void BM_DesktopOpen(benchmark::State& state) {
  if (!OnDesktop(state)) return;
  hgn::bench::DesktopProgram& p = TheDesktop();
  const Project& project = kProjects[state.range(0)];
  const QString path = ProjectFile(state.range(0));
  for (auto _ : state) {
    const double ms = p.TimedOpen(path);
    if (ms < 0) {
      state.SkipWithError("the file dialog never came up");
      break;
    }
    hgn::bench::Report(state, ms);
    hgn::GRPFrm* doc = p.MainWindow().ActiveDoc();
    if (doc == nullptr || !doc->Zumen()->isVisible()) {
      state.SkipWithError("no drawing window after the open");
      break;
    }
    const int64_t shown = Shown(*doc);
    // Every solid and its six planes, or every line and arc (the arcs listed in layer 2).
    if (shown != (project.buildings == 0 ? 32767 : 7 * project.buildings))
      state.SkipWithError("the open did not list every object");
    if (project.buildings > 0 && Parts(*doc) <= 0) state.SkipWithError("the open left no part tables");
    state.counters["objects"] = static_cast<double>(shown);
    if (project.buildings > 0) state.counters["ms_per_building"] = ms / project.buildings;
  }
  p.CloseDocs();
}
BENCHMARK(BM_DesktopOpen)
    ->ArgName("project")
    ->DenseRange(kBlock4000Parts, kDense2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The building of a block of n whose corner is the origin, which the opened
// drawing shows.
int AtOrigin(int n) { return (n + 63) / 64 / 2 * 64 + 33; }

// Building b of a block of n picked by a click on the middle of its south
// wall; false when the click picked nothing.
bool PickBuilding(hgn::bench::DesktopProgram& p, hgn::GRPFrm& doc, int b, int n, QPoint& at) {
  const auto [x0, y0] = hgn::bench::BlockCorner(b, n);
  at = hgn::bench::DesktopProgram::ScreenOf(doc, {x0 + 5000.0f, y0});
  p.X().Click(at);
  p.AtRest();

  return Selected(doc) > 0;
}

float RoofX(hgn::GRPFrm& doc, int b) {
  auto v = doc.WorkDB().Scalar("SELECT \"Pt(1)_X\" FROM \"Plane\" WHERE \"id\" = ?1", {6 * (b - 1) + 5});
  return v.ok() ? static_cast<float>(v->asNumber()) : NAN;
}

// A building of the block of 1,000 (with its part tables) picked and dragged
// 40 pixels east; the clock runs from the release.
void BM_DesktopDragOneBuilding(benchmark::State& state) {
  if (!OnDesktop(state)) return;
  hgn::bench::DesktopProgram& p = TheDesktop();
  const QString path = ProjectFile(kBlock1000Parts);
  const int kBuilding = AtOrigin(1000);
  for (auto _ : state) {
    hgn::GRPFrm* doc = p.Open(path);
    if (doc == nullptr) {
      state.SkipWithError("open failed");
      break;
    }
    QPoint from;
    if (!PickBuilding(p, *doc, kBuilding, 1000, from)) {
      state.SkipWithError("the click picked no building");
      break;
    }
    const float before = RoofX(*doc, kBuilding);
    p.X().MoveTo(from);
    p.X().Press();
    for (int i = 1; i <= 8; ++i) p.X().MoveTo(from + QPoint(5 * i, 0));
    p.AtRest();
    const double ms = p.Timed([&] { p.X().Release(); });
    hgn::bench::Report(state, ms);
    if (!(RoofX(*doc, kBuilding) > before)) state.SkipWithError("the drag did not move the building east");
  }
  p.CloseDocs();
}
BENCHMARK(BM_DesktopDragOneBuilding)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A building of the block of 4,000 (with its part tables) clicked, then
// deleted; the clock runs from the Delete key.
void BM_DesktopDeleteOneBuilding(benchmark::State& state) {
  if (!OnDesktop(state)) return;
  hgn::bench::DesktopProgram& p = TheDesktop();
  const QString path = ProjectFile(kBlock4000Parts);
  const int kBuilding = AtOrigin(4000);
  for (auto _ : state) {
    hgn::GRPFrm* doc = p.Open(path);
    if (doc == nullptr) {
      state.SkipWithError("open failed");
      break;
    }
    QPoint at;
    if (!PickBuilding(p, *doc, kBuilding, 4000, at)) {
      state.SkipWithError("the click picked no building");
      break;
    }
    const int64_t before = Shown(*doc);
    const double ms = p.Timed([&] { p.X().Key(QStringLiteral("Delete")); });
    hgn::bench::Report(state, ms);
    const int64_t after = Shown(*doc);
    if (after >= before || after < before - 7) state.SkipWithError("the delete did not take one building");
  }
  p.CloseDocs();
}
BENCHMARK(BM_DesktopDeleteOneBuilding)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
