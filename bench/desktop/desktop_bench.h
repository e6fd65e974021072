#pragma once
// What a user waits for, timed on a desktop: the program started as a
// process of its own on a real X server with a window manager
// (tests/support/xdesktop, the window tests' set-up), input only through the
// server, and the clock running from the action (a click, a key, a release)
// to the program's threads and the X server at rest (program_on_desktop.h).
// Each case reports, beside its time, the processor time the program and the
// X server spent in it (counters program_cpu_ms, server_cpu_ms).
//
// Run: HGN_DATA_DIR=build/rel/bin tests/support/xdesktop build/rel/bench/hgn_desktop_bench
// With HGN_DESKTOP_BENCH_FILES naming a folder, the projects are written
// there and kept (a project already there is used as it is), for the measure
// from outside the program (bench/outside/outside_measure.py).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "box_block.h"
#include "desktop/program_on_desktop.h"
#include "model/part_tables.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "silent_project_ui.h"

namespace hgn::bench {

// The folder of the projects: a temporary one, or the one that
// HGN_DESKTOP_BENCH_FILES names, kept after the run.
class ProjectFolder {
 public:
  ProjectFolder() : kept_(qEnvironmentVariable("HGN_DESKTOP_BENCH_FILES")) {
    if (!kept_.isEmpty() && !QDir().mkpath(kept_)) std::abort();
  }
  [[nodiscard]] QString filePath(const QString& name) const {
    return kept_.isEmpty() ? temp_.filePath(name) : QDir(kept_).filePath(name);
  }

 private:
  QString kept_;
  QTemporaryDir temp_;
};

// The desktop of the process and a folder for the projects.
struct Desktop {
  ProgramOnDesktop program;
  ProjectFolder files;
};
inline std::unique_ptr<Desktop>& DesktopSlot() {
  static std::unique_ptr<Desktop> d;
  return d;
}
inline Desktop& TheDesktop() {
  if (!DesktopSlot()) DesktopSlot() = std::make_unique<Desktop>();
  return *DesktopSlot();
}
// The program ended and the folders removed (at the end of the run, while
// the application object is still there).
inline void EndDesktop() { DesktopSlot().reset(); }

// False (the case skipped) when the desktop cannot be used.
inline bool OnDesktop(benchmark::State& state) {
  const QString problem = TheDesktop().program.Problem();
  if (problem.isEmpty()) return true;
  state.SkipWithError(problem.toStdString().c_str());
  return false;
}

// The projects: a block of box buildings (with the layer's part tables as
// this program writes them, or without, as another program may) or the
// survey of lines and arcs.
struct ProjectKind {
  int buildings;  // 0: the survey of 32,767 lines and as many arcs
  bool parts;     // written with the layer's part tables
  bool dense;     // on the dense block's pitch
  bool arcs = true;
};

// The project written as the program writes it, at files/<name> (the
// project is named after the file, so that the program saves it there
// again with Ctrl+S). Empty when the program's writer refuses it: a project
// file holds at most 32,767 rows of a layer's part table, and the dense
// block of 2,000 has some 50,000 pieces, so the program saves it only
// without them.
inline QString WriteProject(const ProjectKind& k, const QString& name) {
  const QString path = TheDesktop().files.filePath(name);
  QFile::remove(path);
  QTemporaryDir dir;
  Database db = k.buildings == 0 ? MakeSurvey(dir, 32767, k.arcs)
                : k.dense        ? MakeBlock(dir, k.buildings, 6000.0f, 5000.0f)
                                 : MakeBlock(dir, k.buildings);
  if (k.parts && !hgn::BuildLayerParts(db, 1).ok()) std::abort();
  SilentUi ui;
  if (!hgn::WriteProjectFile(db, path, name, ui)) return QString();
  return path;
}

// The file at path as the program reads it (what a check counts in);
// nullopt when it is not read.
struct ReadBack {
  QTemporaryDir dir;
  std::optional<Database> db;
};
inline std::unique_ptr<ReadBack> ReadProject(const QString& path) {
  auto r = std::make_unique<ReadBack>();
  auto d = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"),
                                    r->dir.path());
  if (!d.ok()) return nullptr;
  r->db.emplace(std::move(d).value());
  SilentUi ui;
  if (!hgn::ReadProjectFile(*r->db, path, QFileInfo(path).fileName(), ui)) return nullptr;
  return r;
}
inline int64_t Count(Database& db, const char* sql) {
  auto v = db.Scalar(sql);
  return v.ok() ? v->asInt() : -1;
}
// The shown objects of layer 1 in a file; -1 when it is not read.
inline int64_t ShownInFile(const QString& path) {
  auto r = ReadProject(path);
  if (r == nullptr) return -1;
  return Count(*r->db,
               "SELECT COUNT(*) FROM \"LB(1)\" WHERE rowid > (SELECT MIN(rowid) FROM \"LB(1)\") AND \"Dsp\" <> 0");
}

// The step's figures as the iteration's (manual time) and its counters.
inline bool Report(benchmark::State& state, const Waited& w) {
  if (w.ms < 0) {
    state.SkipWithError("the step never started (a window did not come up)");
    return false;
  }
  state.SetIterationTime(w.ms / 1000.0);
  state.counters["program_cpu_ms"] = w.programCpu;
  state.counters["main_cpu_ms"] = w.mainCpu;
  state.counters["server_cpu_ms"] = w.serverCpu;
  if (!w.rested) {
    state.SkipWithError("the program or the X server never came to rest");
    return false;
  }
  return true;
}

}  // namespace hgn::bench
