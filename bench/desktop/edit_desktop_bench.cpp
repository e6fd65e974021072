// Select all, delete all and its undo on large projects, timed on the
// desktop from the key (Ctrl+A, Delete, Ctrl+Z through the X server) to the
// program at rest with the drawing shown: a survey of 32,767 lines and a
// block of 4,000 box buildings with its part tables. Targets: each under
// 0.5 s. The project is opened and brought to the step outside the timing;
// every run checks what the step left (no shown object after the delete,
// all of them shown and selected again after the undo).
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

// The project of the case: 0 the survey of 32,767 lines, 1 the block of
// 4,000 box buildings written with its part tables. Written once.
QString ProjectFile(int64_t which) {
  const QString name = which == 0 ? QStringLiteral("survey32767.hgn") : QStringLiteral("block4000p.hgn");
  const QString path = TheDesktop().Files().filePath(name);
  if (QFile::exists(path)) return path;
  QTemporaryDir dir;
  Database db = which == 0 ? hgn::bench::MakeSurvey(dir, 32767, false) : hgn::bench::MakeBlock(dir, 4000);
  if (which != 0 && !hgn::BuildLayerParts(db, 1).ok()) std::abort();
  SilentUi ui;
  if (!hgn::WriteProjectFile(db, path, name, ui)) std::abort();
  return path;
}

using hgn::bench::Selected;
using hgn::bench::Shown;

// The steps of a case, in order; the last one is timed.
enum class Step { SelectAll, Delete, Undo };

void EditStep(benchmark::State& state, Step timed) {
  hgn::bench::DesktopProgram& p = TheDesktop();
  if (!p.Ok()) {
    state.SkipWithError("no desktop: run under tests/support/xdesktop");
    return;
  }
  const QString path = ProjectFile(state.range(0));
  for (auto _ : state) {
    hgn::GRPFrm* doc = p.Open(path);
    if (doc == nullptr) {
      state.SkipWithError("open failed");
      break;
    }
    const int64_t objects = Shown(*doc);
    auto key = [&](const char* chord) { p.X().Key(QString::fromLatin1(chord)); };
    double ms = 0.0;
    for (Step s : {Step::SelectAll, Step::Delete, Step::Undo}) {
      const char* chord = s == Step::SelectAll ? "ctrl+a" : s == Step::Delete ? "Delete" : "ctrl+z";
      if (s == timed) {
        ms = p.Timed([&] { key(chord); });
        break;
      }
      key(chord);
      p.AtRest();
    }
    hgn::bench::Report(state, ms);
    const int64_t shown = Shown(*doc), selected = Selected(*doc);
    if (timed == Step::SelectAll && (shown != objects || selected < objects))
      state.SkipWithError("select all did not select every object");
    if (timed == Step::Delete && (shown != 0 || selected != 0)) state.SkipWithError("delete left objects shown");
    if (timed == Step::Undo && (shown != objects || selected < objects))
      state.SkipWithError("undo did not bring every object back selected");
    state.counters["objects"] = static_cast<double>(objects);
  }
  p.CloseDocs();
}

void BM_DesktopSelectAll(benchmark::State& state) { EditStep(state, Step::SelectAll); }
void BM_DesktopDeleteAll(benchmark::State& state) { EditStep(state, Step::Delete); }
void BM_DesktopUndoDeleteAll(benchmark::State& state) { EditStep(state, Step::Undo); }

#define HGN_EDIT_CASES(bm)                                                                                       \
  BENCHMARK(bm)->ArgName("buildings")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(                     \
      benchmark::kMillisecond)

HGN_EDIT_CASES(BM_DesktopSelectAll);
HGN_EDIT_CASES(BM_DesktopDeleteAll);
HGN_EDIT_CASES(BM_DesktopUndoDeleteAll);

}  // namespace
