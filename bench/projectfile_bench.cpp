// Saving and reading a project of 10,000 objects: paths with their member
// lists, lines, sites, roads, planes and markers, all shown in layer 1.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>

#include <QTemporaryDir>

#include "platform/db/db.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "parts_scene.h"
#include "silent_project_ui.h"

namespace {

using hgn::db::Database;
using hgn::db::Value;

// Appends n live copies of the kind's template row; field `grp` (when given)
// gets 1 + i % groups.
void AddObjects(Database& db, const char* table, int n, const char* grp = nullptr, int groups = 1) {
  auto rs = db.OpenTable(table);
  // The row the table opens on serves as the pattern: a column not set in the loop keeps its value
  // in every copy. The table must already hold a row.
  hgn::db::Row row = rs->ReadRow().value();
  // These three indexes are used unchecked, so the table must have all three fields; the two below
  // may be negative, and their writes are then skipped.
  const int id = rs->FieldIndex("id"), layer = rs->FieldIndex("LayerNo"), disp = rs->FieldIndex("Disp");
  // The first point's X is called Pt(1)_X in some tables and Pt_X in others.
  const int x = rs->FieldIndex("Pt(1)_X") >= 0 ? rs->FieldIndex("Pt(1)_X") : rs->FieldIndex("Pt_X");
  const int g = grp ? rs->FieldIndex(grp) : -1;
  // Ids run from 1 to n, the same numbers AddToList later writes to Dms.
  for (int i = 1; i <= n; ++i) {
    row[static_cast<std::size_t>(id)] = i;
    row[static_cast<std::size_t>(layer)] = 1;
    row[static_cast<std::size_t>(disp)] = true;
    // Spreads the objects along X only: object 1 lies at 10.5, object 2 at 21.
    if (x >= 0) row[static_cast<std::size_t>(x)] = i * 10.5;
    if (g >= 0) row[static_cast<std::size_t>(g)] = 1 + i % groups;
    (void)rs->AppendRow(row);
  }
}

// Enters objects 1 to n of one kind in layer 1's list. AddObjects must have been given the same n,
// or the list and the table disagree.
void AddToList(Database& db, int kind, int n) {
  auto q = db.Prepare("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (?1, ?2, 0, -1)");
  for (int i = 1; i <= n; ++i) {
    (void)q->BindAll({kind, i});
    (void)q->Step();
  }
}

// Builds the object tables first, then a member list for each path, then the layer's list. The
// caller's folder must outlive the returned database, so callers declare it first and it is
// destroyed last.
Database MakeProject(const QTemporaryDir& dir) {
  auto d = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"), dir.path());
  Database db = std::move(d).value();
  // One savepoint spans all the inserts; SQLite would otherwise commit each row in a transaction
  // of its own.
  hgn::db::Savepoint sp(db);
  // The counts add up to 10,000, the number both benchmarks use for their items per second; change
  // them together.
  constexpr int kPaths = 100, kLines = 6000, kPlots = 1000, kRoads = 1000, kPlanes = 1500, kMarkers = 400;
  AddObjects(db, "Path", kPaths);
  AddObjects(db, "Line", kLines, "Grp", kPaths);
  AddObjects(db, "Plot", kPlots);
  // Roads and plots are equal in number, so each plot number is used once: road 1 gets 2 and road
  // 1000 gets 1.
  AddObjects(db, "Road", kRoads, "RRef_X", kPlots);
  AddObjects(db, "Plane", kPlanes);
  AddObjects(db, "Marker", kMarkers);
  for (int p = 1; p <= kPaths; ++p) {
    const std::string list = hgn::db::Indexed("PList", p);
    (void)hgn::db::CreateTableFromTemplate(db, list, "List");
    // A table name cannot be a bound parameter, so the statement is prepared anew for each path.
    // The 2 is the kind number that lines also have in the layer's list.
    auto q = db.Prepare("INSERT INTO " + hgn::db::Quoted(list) + " (\"Obj\", \"Dms\", \"Disp\") VALUES (2, ?1, -1)");
    // Stepping by the number of paths deals each line to exactly one list: path 1 takes 1, 101 and
    // so on to 5901, 60 lines in all.
    for (int i = p; i <= kLines; i += kPaths) {
      (void)q->BindAll({i});
      (void)q->Step();
    }
  }
  AddToList(db, 4, kPaths);
  AddToList(db, 2, kLines);
  AddToList(db, 5, kPlots);
  AddToList(db, 6, kRoads);
  AddToList(db, 7, kPlanes);
  AddToList(db, 9, kMarkers);
  (void)sp.Commit();
  return db;
}

void BM_WriteProjectFile(benchmark::State& state) {
  QTemporaryDir dir;
  Database db = MakeProject(dir);
  const QString path = dir.filePath(QStringLiteral("plan.hgn"));
  SilentUi ui;
  for (auto _ : state) {
    // After the first pass the target file already exists, so later passes time writing over it.
    if (!hgn::WriteProjectFile(db, path, QStringLiteral("plan.hgn"), ui)) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WriteProjectFile)->Unit(benchmark::kMillisecond);

void BM_ReadProjectFile(benchmark::State& state) {
  QTemporaryDir dir;
  QByteArray bytes;
  {
    // The source database is closed at the end of this block; only its bytes reach the timed loop.
    Database db = MakeProject(dir);
    bytes = hgn::ProjectFileBytes(db).value();
  }
  auto types = Database::Open(hgn::db::DataFilePath(QStringLiteral("HGNtype.dat")), hgn::db::OpenMode::ReadOnly);
  for (auto _ : state) {
    // Each read needs an unused copy of the template, and making that copy is kept out of the
    // measured time.
    state.PauseTiming();
    auto scratch = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"), dir.path());
    state.ResumeTiming();
    if (!hgn::ReadProjectData(*scratch, bytes, QStringLiteral("plan.hgn"), *types).ok) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadProjectFile)->Unit(benchmark::kMillisecond);

// Reading the parts benchmarks' scene (40 buildings on a site of 20
// triangles, without part tables: the read overlays them) drawn at 1:1 with
// every plan coordinate multiplied by the argument's power of ten, as a
// damaged file may hold them: the parts lie across and far beyond the sheet.
// The time must not grow with the coordinates.
void BM_ReadFarCoordinates(benchmark::State& state) {
  QTemporaryDir dir;
  QByteArray bytes;
  {
    Database db = hgn::bench::Scene();
    const double factor = std::pow(10.0, static_cast<double>(state.range(0)));
    // Only plan coordinates are scaled, three corners of a Plot and five of a Plane; heights keep
    // their size.
    for (const auto& [table, corners] : {std::pair{"Plot", 3}, std::pair{"Plane", 5}})
      for (int k = 1; k <= corners; ++k)
        for (const char* axis : {"_X", "_Y"}) {
          const std::string field = hgn::db::Quoted(hgn::db::Name("Pt(", k, ")") + axis);
          (void)db.Exec("UPDATE " + hgn::db::Quoted(table) + " SET " + field + " = " + field + " * ?1", {factor});
        }
    (void)db.Exec("UPDATE \"Layer\" SET \"LayerScale\" = 1");
    // Taken after the updates, so the file itself carries the scaled coordinates.
    bytes = hgn::ProjectFileBytes(db).value();
  }
  auto types = Database::Open(hgn::db::DataFilePath(QStringLiteral("HGNtype.dat")), hgn::db::OpenMode::ReadOnly);
  for (auto _ : state) {
    state.PauseTiming();
    auto scratch = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"), dir.path());
    state.ResumeTiming();
    if (!hgn::ReadProjectData(*scratch, bytes, QStringLiteral("far.hgn"), *types).ok) state.SkipWithError("read failed");
  }
}
// Power 0 leaves the scene unchanged and is the yardstick for factors of 1,000 and 1e30.
BENCHMARK(BM_ReadFarCoordinates)->ArgName("power")->Arg(0)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
