// Large projects timed on the desktop as a user meets them: the program
// freshly started (its start-up window, then Project1), the step given
// through the X server, the clock to the program's threads and the X server
// at rest.
// - the open (Ctrl+O, the path typed into the file dialog's name box, the
//   clock from Alt+O, the key of 開く): blocks of 4,000 box buildings with their
//   part tables, as written and as the program saves them right after select
//   all, delete and undo (every object selected), and without part tables (as
//   another program may write them); 1,000 with them, both ways; a survey of
//   32,767 lines and as many arcs; a dense block (10 x 8 m boxes on a 6 x 5 m
//   pitch, every building overlapping its neighbours) of 500 and 2,000
//   buildings, with and without part tables, reported also per building
//   (the program cannot write the dense 2,000 with its part tables: some
//   50,000 pieces, a project file holds 32,767 rows of a table; that case
//   is skipped); and a small project each way a user meets one: one
//   building and 250, with their part tables;
// - one building dragged in a block of 1,000, and the whole block of 4,000
//   selected with Ctrl+A and dragged: the clock from the release;
// - one building clicked and deleted in a block of 4,000: the clock from the
//   Delete key;
// - the clicks a user makes most, the clock from the press: one object
//   selected (a building in the block of 4,000 with part tables, a line in
//   the survey) and, with it selected, a click on empty paper that clears
//   the selection.
// Targets: open 4,000 with part tables < 0.5 s (nothing or everything
// selected), 1,000 < 0.15 s, 250 < 80 ms, the dense 2,000 < 0.3 s, the
// survey < 1 s; the drag's release, the delete and the clicks < 100 ms.
// Every run checks what the step left.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <QImage>

#include "desktop_bench.h"

namespace {

using hgn::bench::ProgramOnDesktop;
using hgn::bench::ProjectKind;
using hgn::bench::TheDesktop;

struct Project {
  const char* file;
  ProjectKind kind;
  bool savedSelected;  // saved by the program after select all, delete and undo
};

constexpr Project kProjects[] = {
    {"block4000p.hgn", {4000, true, false}, false},    {"block4000psel.hgn", {4000, true, false}, true},
    {"block4000.hgn", {4000, false, false}, false},    {"block1000p.hgn", {1000, true, false}, false},
    {"block1000psel.hgn", {1000, true, false}, true},  {"survey32767arcs.hgn", {0, false, false}, false},
    {"dense500p.hgn", {500, true, true}, false},       {"dense2000p.hgn", {2000, true, true}, false},
    {"dense500.hgn", {500, false, true}, false},       {"dense2000.hgn", {2000, false, true}, false},
    {"block1p.hgn", {1, true, false}, false},          {"block250p.hgn", {250, true, false}, false},
};
enum : int64_t { kBlock4000Parts, kBlock4000PartsSelected, kBlock4000, kBlock1000Parts, kSurvey = 5, kLast = 11 };

// Opens the project in the running program (not timed).
bool OpenUntimed(ProgramOnDesktop& p, const QString& path) {
  const hgn::bench::Waited w = p.OpenByDialog(path);
  return w.rested && p.Window(QFileInfo(path).completeBaseName(), true) != 0;
}

// The project's file, made once for the process: written as the program
// writes it, and for the selected kinds then opened in the program, every
// object selected, deleted, brought back by undo and saved with Ctrl+S.
// Empty when the program cannot write it.
QString ProjectFile(int64_t which) {
  const Project& p = kProjects[which];
  const QString name = QString::fromLatin1(p.file);
  const QString path = TheDesktop().files.filePath(name);
  if (QFile::exists(path)) return path;
  if (hgn::bench::WriteProject(p.kind, name).isEmpty()) return QString();
  if (p.savedSelected) {
    ProgramOnDesktop& program = TheDesktop().program;
    if (!program.Start() || !OpenUntimed(program, path)) std::abort();
    for (const char* key : {"ctrl+a", "Delete", "ctrl+z"}) {
      program.Key(QString::fromLatin1(key));
      program.Rest();
    }
    if (!program.Save(path)) std::abort();
    program.Stop();
  }
  return path;
}

void BM_DesktopOpen(benchmark::State& state) {
  if (!hgn::bench::OnDesktop(state)) return;
  ProgramOnDesktop& p = TheDesktop().program;
  const Project& project = kProjects[state.range(0)];
  const QString path = ProjectFile(state.range(0));
  if (path.isEmpty()) {
    state.SkipWithError("the program's writer refuses the project (its part table has more than 32,767 rows)");
    return;
  }
  for (auto _ : state) {
    if (!p.Start()) {
      state.SkipWithError("the program did not come up");
      break;
    }
    const hgn::bench::Waited w = p.OpenByDialog(path);
    if (!hgn::bench::Report(state, w)) break;
    if (p.Window(QFileInfo(path).completeBaseName(), true) == 0)
      state.SkipWithError("no window of the project after the open");
    if (project.kind.buildings > 0) state.counters["ms_per_building"] = w.ms / project.kind.buildings;
  }
  p.Stop();
}
BENCHMARK(BM_DesktopOpen)
    ->ArgName("project")
    ->DenseRange(kBlock4000Parts, kLast)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A copy of the project for a step that changes it (saved at the end).
QString WorkCopy(int64_t which, const char* name) {
  const QString copy = TheDesktop().files.filePath(QString::fromLatin1(name));
  QFile::remove(copy);
  const QString source = ProjectFile(which);
  if (source.isEmpty() || !QFile::copy(source, copy)) std::abort();
  return copy;
}

// The screen point nearest the middle of the main window's inside that
// passes the test (taken ring by ring outwards, every step-th pixel, out to
// the given share of the window's smaller side); false when none does.
template <class Test>
bool NearestToMiddle(ProgramOnDesktop& p, int step, int share, Test test, QPoint& at) {
  const QRect g = p.Geometry(p.Window(QStringLiteral("Hikagenomics"), true));
  const QImage im = p.Grab(g);
  if (im.isNull()) return false;
  const QPoint mid(im.width() / 2, im.height() / 2);
  for (int r = 0; r < std::min(im.width(), im.height()) / share; r += step)
    for (int dy = -r; dy <= r; dy += step)
      for (int dx = -r; dx <= r; dx += step) {
        if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
        const QPoint q = mid + QPoint(dx, dy);
        if (test(im, q)) {
          at = g.topLeft() + q;
          return true;
        }
      }
  return false;
}

// The screen point of a wall of a building near the middle of the drawing
// window: the dark pixel nearest the middle of the main window's inside.
bool BuildingPoint(ProgramOnDesktop& p, QPoint& at) {
  return NearestToMiddle(
      p, 1, 3, [](const QImage& im, QPoint q) { return qGray(im.pixel(q)) < 96; }, at);
}

// The program freshly started with a project open, and the place of a
// building (or line) near the middle of its drawing.
bool StartWith(ProgramOnDesktop& p, const QString& path, QPoint& at) {
  return p.Start() && OpenUntimed(p, path) && BuildingPoint(p, at);
}

// The sum of the planes' first corners, east, in a file.
double PlanesEast(const QString& path) {
  auto r = hgn::bench::ReadProject(path);
  if (r == nullptr) return NAN;
  auto v = r->db->Scalar("SELECT TOTAL(\"Pt(1)_X\") FROM \"Plane\"");
  return v.ok() ? v->asNumber() : NAN;
}

// A building dragged 40 pixels east; the clock runs from the release. One
// building of the block of 1,000 (with its part tables), clicked first; or
// every object of the block of 4,000 (with its part tables) selected with
// Ctrl+A, so that the release commits the move of the whole selection, and
// every plane's first corner must have moved east, not only one building's.
void DragBuildings(benchmark::State& state, bool all) {
  if (!hgn::bench::OnDesktop(state)) return;
  ProgramOnDesktop& p = TheDesktop().program;
  for (auto _ : state) {
    const QString path = all ? WorkCopy(kBlock4000Parts, "dragall4000p.hgn") : WorkCopy(kBlock1000Parts, "drag1000p.hgn");
    const double before = PlanesEast(path);
    QPoint from;
    if (!StartWith(p, path, from)) {
      state.SkipWithError("the program, the open or the building's place failed");
      break;
    }
    if (all) {
      p.Key(QStringLiteral("ctrl+a"));
    } else {
      p.Click(from);
    }
    p.Rest();
    p.MoveTo(from);
    p.Press();
    for (int i = 1; i <= 8; ++i) p.MoveTo(from + QPoint(5 * i, 0));
    p.Rest();
    if (!hgn::bench::Report(state, p.Timed([&] { p.Release(); }))) break;
    if (!p.Save(path) || !(PlanesEast(path) > before + (all ? 24000.0 * 100.0 : 0.0)))
      state.SkipWithError(all ? "the drag did not move the whole block east" : "the drag did not move a building east");
  }
  p.Stop();
}
void BM_DesktopDragOneBuilding(benchmark::State& state) { DragBuildings(state, false); }
void BM_DesktopDragAllBuildings(benchmark::State& state) { DragBuildings(state, true); }
BENCHMARK(BM_DesktopDragOneBuilding)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopDragAllBuildings)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A building of the block of 4,000 (with its part tables) clicked, then
// deleted; the clock runs from the Delete key.
void BM_DesktopDeleteOneBuilding(benchmark::State& state) {
  if (!hgn::bench::OnDesktop(state)) return;
  ProgramOnDesktop& p = TheDesktop().program;
  for (auto _ : state) {
    const QString path = WorkCopy(kBlock4000Parts, "delete4000p.hgn");
    const int64_t before = hgn::bench::ShownInFile(path);
    QPoint at;
    if (!StartWith(p, path, at)) {
      state.SkipWithError("the program, the open or the building's place failed");
      break;
    }
    p.Click(at);
    p.Rest();
    if (!hgn::bench::Report(state, p.Timed([&] { p.Key(QStringLiteral("Delete")); }))) break;
    const int64_t after = p.Save(path) ? hgn::bench::ShownInFile(path) : -1;
    if (after >= before || after < before - 7) state.SkipWithError("the delete did not take one building");
  }
  p.Stop();
}
BENCHMARK(BM_DesktopDeleteOneBuilding)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The screen point of empty paper near the middle of the drawing window: a
// white pixel with nothing but white within kEmptyReach pixels, so that no
// object, frame or mark lies within the pick's reach.
constexpr int kEmptyReach = 12;
bool EmptyPaperPoint(ProgramOnDesktop& p, QPoint& at) {
  const auto empty = [](const QImage& im, QPoint q) {
    if (q.x() - kEmptyReach < 0 || q.y() - kEmptyReach < 0 || q.x() + kEmptyReach >= im.width() ||
        q.y() + kEmptyReach >= im.height())
      return false;
    for (int dy = -kEmptyReach; dy <= kEmptyReach; ++dy)
      for (int dx = -kEmptyReach; dx <= kEmptyReach; ++dx)
        if (im.pixel(q.x() + dx, q.y() + dy) != qRgb(255, 255, 255)) return false;
    return true;
  };
  return NearestToMiddle(p, 2, 2, empty, at);
}

// A click timed from the press to the program's and the server's rest.
hgn::bench::Waited TimedClick(ProgramOnDesktop& p) {
  return p.Timed([&] {
    p.Press();
    p.Release();
  });
}

// The clicks: arg 0 the block of 4,000 with part tables (a building: its
// solid and six planes), arg 1 the survey (one line). The program freshly
// started with the project open and nothing selected.
struct ClickCase {
  int64_t project;
  const char* copy;
  int64_t rows;  // the object's shown list rows
};
constexpr ClickCase kClickCases[] = {{kBlock4000Parts, "click4000p.hgn", 7}, {kSurvey, "clicksurvey.hgn", 1}};

// The screen around a point.
QImage Around(ProgramOnDesktop& p, QPoint at) { return p.Grab(QRect(at - QPoint(60, 60), QSize(121, 121))); }

// One object clicked with the selection tool; the clock runs from the press.
// What was selected is then deleted and the file saved: it shows exactly the
// object's rows fewer.
void BM_DesktopClickSelect(benchmark::State& state) {
  if (!hgn::bench::OnDesktop(state)) return;
  ProgramOnDesktop& p = TheDesktop().program;
  const ClickCase& c = kClickCases[state.range(0)];
  for (auto _ : state) {
    const QString path = WorkCopy(c.project, c.copy);
    const int64_t before = hgn::bench::ShownInFile(path);
    QPoint at;
    if (!StartWith(p, path, at)) {
      state.SkipWithError("the program, the open or the object's place failed");
      break;
    }
    p.MoveTo(at);
    p.Rest();
    if (!hgn::bench::Report(state, TimedClick(p))) break;
    p.Key(QStringLiteral("Delete"));
    p.Rest();
    const int64_t after = p.Save(path) ? hgn::bench::ShownInFile(path) : -1;
    if (after != before - c.rows)
      state.SkipWithError(
          ("the click did not select the one object: " + std::to_string(before - after) + " rows deleted").c_str());
  }
  p.Stop();
}
BENCHMARK(BM_DesktopClickSelect)
    ->ArgName("survey")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// With one object selected, a click on empty paper; the clock runs from the
// press. The screen around the object shows its marks after the select
// and, after the click on the paper, exactly what it showed before the
// select.
void BM_DesktopClickClear(benchmark::State& state) {
  if (!hgn::bench::OnDesktop(state)) return;
  ProgramOnDesktop& p = TheDesktop().program;
  const ClickCase& c = kClickCases[state.range(0)];
  for (auto _ : state) {
    const QString path = WorkCopy(c.project, c.copy);
    QPoint at, empty;
    if (!StartWith(p, path, at) || !EmptyPaperPoint(p, empty)) {
      state.SkipWithError("the program, the open or the object's or the paper's place failed");
      break;
    }
    const QImage unselected = Around(p, at);
    p.Click(at);
    p.Rest();
    if (Around(p, at) == unselected) {
      state.SkipWithError("the click on the object showed no selection");
      break;
    }
    p.MoveTo(empty);
    p.Rest();
    if (!hgn::bench::Report(state, TimedClick(p))) break;
    if (Around(p, at) != unselected) state.SkipWithError("the click on the paper left the selection shown");
  }
  p.Stop();
}
BENCHMARK(BM_DesktopClickClear)
    ->ArgName("survey")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
