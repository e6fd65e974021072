// Select all, delete all and its undo on large projects, timed on the
// desktop from the key (Ctrl+A, Delete, Ctrl+Z through the X server) to the
// program and the X server at rest, in a freshly started program that opened
// the project through its file dialog: a survey of 32,767 lines and a
// block of 4,000 box buildings with its part tables. Targets: each under
// 0.5 s. The project is opened and brought to the step outside the timing;
// every run checks what the step left, saved and read back (no shown object
// after the delete, all of them shown again after the undo).
#include <benchmark/benchmark.h>

#include "desktop_bench.h"

namespace {

using hgn::bench::ProgramOnDesktop;
using hgn::bench::TheDesktop;

// The project of the case: 0 the survey of 32,767 lines, 1 the block of
// 4,000 box buildings written with its part tables. Written once; each run
// works on a copy (the checks save it).
QString ProjectFile(int64_t which) {
  const QString name = which == 0 ? QStringLiteral("survey32767.hgn") : QStringLiteral("edit4000p.hgn");
  const QString path = TheDesktop().files.filePath(name);
  if (QFile::exists(path)) return path;
  return hgn::bench::WriteProject(which == 0 ? hgn::bench::ProjectKind{0, false, false, false}
                                             : hgn::bench::ProjectKind{4000, true, false},
                                  name);
}

// The steps of a case, in order; the last one is timed.
enum class Step { SelectAll, Delete, Undo };

void EditStep(benchmark::State& state, Step timed) {
  if (!hgn::bench::OnDesktop(state)) return;
  ProgramOnDesktop& p = TheDesktop().program;
  const QString original = ProjectFile(state.range(0));
  const int64_t objects = hgn::bench::ShownInFile(original);
  for (auto _ : state) {
    const QString path = TheDesktop().files.filePath(QStringLiteral("editstep.hgn"));
    QFile::remove(path);
    if (!QFile::copy(original, path) || !p.Start() || !p.OpenByDialog(path).rested) {
      state.SkipWithError("the program or the open failed");
      break;
    }
    hgn::bench::Waited w;
    for (Step s : {Step::SelectAll, Step::Delete, Step::Undo}) {
      const QString chord =
          QString::fromLatin1(s == Step::SelectAll ? "ctrl+a" : s == Step::Delete ? "Delete" : "ctrl+z");
      if (s == timed) {
        w = p.Timed([&] { p.Key(chord); });
        break;
      }
      p.Key(chord);
      p.Rest();
    }
    if (!hgn::bench::Report(state, w)) break;
    // What the step left, saved and read back (select all changes nothing
    // that is saved).
    if (timed != Step::SelectAll) {
      const int64_t shown = p.Save(path) ? hgn::bench::ShownInFile(path) : -1;
      if (timed == Step::Delete && shown != 0) state.SkipWithError("delete left objects shown");
      if (timed == Step::Undo && shown != objects) state.SkipWithError("undo did not bring every object back");
    }
    state.counters["objects"] = static_cast<double>(objects);
  }
  p.Stop();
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
