// Large projects through the program's real main window, on the offscreen
// platform: opening a file as the command line and the open dialog do
// (OpenProjectFile into the main window), the drawing window's repaint, and
// the keys a user presses: Ctrl+A (select all), a click on a line and Delete,
// Ctrl+S (save). Every benchmark runs once; what it does not time (closing
// the windows of the last run, opening the file for the edit benchmarks)
// is outside the timing.
// - block of n box buildings (six planes each), written without part tables
//   by another program or with them as this program writes it, and the
//   dense block of 2,000 (every building overlapping its neighbours);
// - survey drawings of 32,767 lines, and 32,767 lines with 32,767 arcs;
// - in the block of 4,000 with its part tables, a click that selects one
//   building, and Delete with it selected.
// The timed step of the opens and of the building's steps runs in
// MeasuredStep, for callgrind's --toggle-collect='*MeasuredStep*'.
// The counter "pairs" is the number of pairs of parts and pieces the overlay
// compared during the timed work.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell.h"
#include "app/startup.h"
#include "bench_app.h"
#include "box_block.h"
#include "geometry/coords.h"
#include "geometry/part_overlay.h"
#include "model/part_tables.h"
#include "projectfile/project_open.h"
#include "projectfile/project_writer.h"
#include "silent_project_ui.h"
#include "ui/document/doc_window.h"
#include "ui/document/shell_file_ui.h"
#include "ui/mainwindow/main_window.h"

namespace {

using hgn::db::Database;

// The started program, once for the process: settings and working files in
// folders of their own, every message box answered at once.
struct Program {
  QTemporaryDir home, files;
  std::unique_ptr<hgn::Shell> shell;
  hgn::FrmMDI* main = nullptr;
  Program() {
    hgn::bench::EnsureApp();
    shell = std::make_unique<hgn::Shell>(
        std::make_unique<QSettings>(home.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    shell->SetModalShow([](QDialog&, bool) { return 1; });
    main = hgn::Main(*shell, QString());
    main->resize(1600, 1000);
    QApplication::processEvents();
  }
  // Every drawing window closed without the question about saving.
  void CloseDocs() {
    for (QMdiSubWindow* sub : main->Area()->subWindowList()) {
      if (auto* w = qobject_cast<hgn::GRPFrm*>(sub->widget())) w->SetDBChanged(false);
      sub->close();
    }
    QApplication::processEvents();
  }
  // Opens the file as the program does and waits until the window has drawn.
  hgn::GRPFrm* Open(const QString& path) {
    hgn::ShellFileUi ui(*shell, &main->Panels());
    if (!hgn::OpenProjectFile(path, QStringLiteral("bench.hgn"), *main, ui)) return nullptr;
    hgn::GRPFrm* doc = main->ActiveDoc();
    if (doc == nullptr) return nullptr;
    doc->Zumen()->repaint();
    QApplication::processEvents();
    return doc;
  }
};

Program& TheProgram() {
  // Left alive to the end of the process: the main window outlives no
  // application object.
  static Program* p = new Program;
  return *p;
}

// The project written to a file of the program's folder.
QString WriteFile(Database& db, const QString& name) {
  const QString path = TheProgram().files.filePath(name);
  SilentUi ui;
  if (!hgn::WriteProjectFile(db, path, name, ui)) std::abort();
  return path;
}

// A block (the dense one on a pitch of 6 by 5 m, every building overlapping
// its neighbours), with or without the layer's part tables.
QString BlockFile(int buildings, bool parts, bool dense = false) {
  const QString name = QStringLiteral("%1%2%3.hgn").arg(dense ? "dense" : "block").arg(buildings).arg(parts ? "p" : "");
  const QString path = TheProgram().files.filePath(name);
  if (QFile::exists(path)) return path;
  QTemporaryDir dir;
  Database db = dense ? hgn::bench::MakeBlock(dir, buildings, 6000.0f, 5000.0f) : hgn::bench::MakeBlock(dir, buildings);
  if (parts && !hgn::BuildLayerParts(db, 1).ok()) std::abort();
  return WriteFile(db, name);
}

QString SurveyFile(int lines, bool arcs) {
  const QString name = QStringLiteral("survey%1%2.hgn").arg(lines).arg(arcs ? "a" : "");
  const QString path = TheProgram().files.filePath(name);
  if (QFile::exists(path)) return path;
  QTemporaryDir dir;
  Database db = hgn::bench::MakeSurvey(dir, lines, arcs);
  return WriteFile(db, name);
}

// The block with its part tables as the program saves it right after select
// all, delete and undo: every object selected.
QString SelectedBlockFile(int buildings) {
  const QString name = QStringLiteral("block%1psel.hgn").arg(buildings);
  Program& p = TheProgram();
  const QString path = p.files.filePath(name);
  if (QFile::exists(path)) return path;
  p.CloseDocs();
  if (!QFile::copy(BlockFile(buildings, true), path)) std::abort();
  hgn::GRPFrm* doc = p.Open(path);
  if (doc == nullptr) std::abort();
  doc->Zumen()->setFocus();
  for (const auto& [key, mods] : {std::pair{Qt::Key_A, Qt::ControlModifier}, std::pair{Qt::Key_Delete, Qt::NoModifier},
                                  std::pair{Qt::Key_Z, Qt::ControlModifier}, std::pair{Qt::Key_S, Qt::ControlModifier}}) {
    QTest::keyClick(doc->Zumen(), key, mods);
    QApplication::processEvents();
  }
  if (doc->DBChanged()) std::abort();  // not saved
  p.CloseDocs();
  return path;
}

// The timed step, in a function of its own: callgrind counts it alone with
// --toggle-collect='*MeasuredStep*'.
template <class Step>
[[gnu::noinline]] void MeasuredStep(Step step) {
  step();
}

void BM_ProgramOpenBlock(benchmark::State& state) {
  Program& p = TheProgram();
  const int n = static_cast<int>(state.range(0));
  const QString path = state.range(3) != 0 ? SelectedBlockFile(n) : BlockFile(n, state.range(1) != 0, state.range(2) != 0);
  uint64_t pairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.CloseDocs();
    const uint64_t before = hgn::OverlayPairChecks();
    state.ResumeTiming();
    hgn::GRPFrm* doc = nullptr;
    MeasuredStep([&] { doc = p.Open(path); });
    if (doc == nullptr) state.SkipWithError("open failed");
    state.PauseTiming();
    pairs = hgn::OverlayPairChecks() - before;
    state.ResumeTiming();
  }
  p.CloseDocs();
  state.counters["pairs"] = static_cast<double>(pairs);
  state.counters["per_building"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProgramOpenBlock)
    ->ArgNames({"buildings", "parts", "dense", "selected"})
    ->Args({1000, 0, 0, 0})
    ->Args({4000, 0, 0, 0})
    ->Args({1000, 1, 0, 0})
    ->Args({4000, 1, 0, 0})
    ->Args({4000, 1, 0, 1})
    ->Args({2000, 0, 1, 0})
    ->Args({2000, 1, 1, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ProgramOpenSurvey(benchmark::State& state) {
  Program& p = TheProgram();
  const QString path = SurveyFile(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    p.CloseDocs();
    state.ResumeTiming();
    if (p.Open(path) == nullptr) state.SkipWithError("open failed");
  }
  p.CloseDocs();
}
BENCHMARK(BM_ProgramOpenSurvey)
    ->ArgNames({"lines", "arcs"})
    ->Args({32767, 0})
    ->Args({32767, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The survey opened (not timed), then one user step timed; with arcs the
// survey has as many arcs as lines.
// The project opened alone in the program (the caller pauses the timing),
// its drawing holding the keys; nullptr, with the run skipped, when it does
// not open.
hgn::GRPFrm* OpenForStep(benchmark::State& state, Program& p, const QString& path) {
  p.CloseDocs();
  hgn::GRPFrm* doc = p.Open(path);
  if (doc == nullptr) {
    state.SkipWithError("open failed");
    return nullptr;
  }
  doc->Zumen()->setFocus();
  return doc;
}

// The pixel of the drawing area where a real point of the current layer lies.
QPoint AreaPointOf(hgn::GRPFrm& doc, hgn::PointXY real) {
  hgn::RealToZmn(real);
  const hgn::PointXY tpp = hgn::Conv().ScreenTpp;
  const QRect r = doc.SheetRect();
  return QPoint(static_cast<int>(r.left() + real.X / tpp.X), static_cast<int>(r.top() + real.Y / tpp.Y));
}

template <class Step>
void SurveyStep(benchmark::State& state, Step step, bool arcs = false) {
  Program& p = TheProgram();
  const QString path = SurveyFile(32767, arcs);
  for (auto _ : state) {
    state.PauseTiming();
    hgn::GRPFrm* doc = OpenForStep(state, p, path);
    if (doc == nullptr) break;
    state.ResumeTiming();
    step(state, *doc);
    QApplication::processEvents();
  }
  p.CloseDocs();
}

void Key(hgn::GRPFrm& doc, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(doc.Zumen(), key, mods);
}

void BM_ProgramSelectAllLines(benchmark::State& state) {
  SurveyStep(state, [](benchmark::State&, hgn::GRPFrm& doc) { Key(doc, Qt::Key_A, Qt::ControlModifier); });
}
BENCHMARK(BM_ProgramSelectAllLines)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ProgramDeleteOneLine(benchmark::State& state) {
  SurveyStep(state, [](benchmark::State& s, hgn::GRPFrm& doc) {
    s.PauseTiming();
    // A click on the middle of the first line picks it.
    const QPoint at = AreaPointOf(doc, hgn::PointXY{1500.0f, 250.0f});
    QTest::mouseClick(doc.Zumen(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    auto picked = doc.WorkDB().Scalar("SELECT COUNT(*) FROM \"FcsObj\"");
    if (!picked.ok() || picked->asInt() != 1) s.SkipWithError("the click picked no line");
    s.ResumeTiming();
    Key(doc, Qt::Key_Delete);
  });
}
BENCHMARK(BM_ProgramDeleteOneLine)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The block of 4,000 with its part tables opened (not timed), the building
// at the middle of the block clicked (its south wall), then one user step
// timed: the click itself (select) or, with the building selected, Delete.
template <class Step>
void BlockStep(benchmark::State& state, Step step) {
  Program& p = TheProgram();
  const QString path = BlockFile(4000, true);
  for (auto _ : state) {
    state.PauseTiming();
    hgn::GRPFrm* doc = OpenForStep(state, p, path);
    if (doc == nullptr) break;
    // Building 2017 stands at (0, 0) to (10, 8) m.
    const QPoint at = AreaPointOf(*doc, hgn::PointXY{5000.0f, 0.0f});
    state.ResumeTiming();
    step(state, *doc, at);
    QApplication::processEvents();
  }
  p.CloseDocs();
}

int64_t Count(hgn::GRPFrm& doc, const char* sql) {
  auto v = doc.WorkDB().Scalar(sql);
  return v.ok() ? v->asInt() : -1;
}

void BM_ProgramSelectOneBuilding(benchmark::State& state) {
  BlockStep(state, [](benchmark::State& s, hgn::GRPFrm& doc, QPoint at) {
    MeasuredStep([&] {
      QTest::mouseClick(doc.Zumen(), Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
    });
    if (Count(doc, "SELECT COUNT(*) FROM \"FcsObj\"") < 1) s.SkipWithError("the click picked no building");
  });
}
BENCHMARK(BM_ProgramSelectOneBuilding)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ProgramDeleteOneBuilding(benchmark::State& state) {
  BlockStep(state, [](benchmark::State& s, hgn::GRPFrm& doc, QPoint at) {
    s.PauseTiming();
    QTest::mouseClick(doc.Zumen(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    const char* shown = "SELECT COUNT(*) FROM \"LB(1)\" WHERE \"Dsp\" <> 0";
    const int64_t before = Count(doc, shown);
    s.ResumeTiming();
    MeasuredStep([&] {
      Key(doc, Qt::Key_Delete);
      QApplication::processEvents();
    });
    s.PauseTiming();
    if (Count(doc, shown) != before - 7) s.SkipWithError("the delete did not take one building");
    s.ResumeTiming();
  });
}
BENCHMARK(BM_ProgramDeleteOneBuilding)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A save writes only a changed project: the project is marked changed
// (not timed), and the save must leave it unchanged.
void BM_ProgramSaveLines(benchmark::State& state) {
  SurveyStep(
      state,
      [](benchmark::State& s, hgn::GRPFrm& doc) {
        s.PauseTiming();
        doc.SetDBChanged(true);
        s.ResumeTiming();
        Key(doc, Qt::Key_S, Qt::ControlModifier);
        if (doc.DBChanged()) s.SkipWithError("the project was not saved");
      },
      state.range(0) != 0);
}
BENCHMARK(BM_ProgramSaveLines)
    ->ArgName("arcs")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One committed change of one building's roof in a block of 1,000 as the
// commit makes it: the plane row moved 500 mm east, then the layer's parts
// built again (what every commit of a site or plane does).
void BM_CommitPlaneMove(benchmark::State& state) {
  QTemporaryDir dir;
  Database db = hgn::bench::MakeBlock(dir, 1000);
  if (!hgn::BuildLayerParts(db, 1).ok()) std::abort();
  hgn::bench::EnsureApp();
  float dx = 500.0f;
  uint64_t pairs = 0;
  for (auto _ : state) {
    const uint64_t before = hgn::OverlayPairChecks();
    // The roof of building 500 is plane 6 * 499 + 6.
    if (!db.Exec("UPDATE \"Plane\" SET \"Pt(1)_X\" = \"Pt(1)_X\" + ?1, \"Pt(2)_X\" = \"Pt(2)_X\" + ?1,"
                 " \"Pt(3)_X\" = \"Pt(3)_X\" + ?1, \"Pt(4)_X\" = \"Pt(4)_X\" + ?1 WHERE \"id\" = 3000",
                 {dx})
             .ok() ||
        !hgn::BuildLayerParts(db, 1).ok())
      state.SkipWithError("commit failed");
    pairs = hgn::OverlayPairChecks() - before;
    dx = -dx;
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_CommitPlaneMove)->Unit(benchmark::kMillisecond);

}  // namespace

