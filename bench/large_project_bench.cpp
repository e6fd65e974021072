// Reading and writing a project of a whole block: n box buildings, each a
// solid of six planes (four walls, a roof and a floor) with its member list,
// every solid shown in layer 1. The time per building should not grow with
// the number of buildings.
// Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat and HGNtype.dat.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

#include <QTemporaryDir>

#include "platform/db/db.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "silent_project_ui.h"

namespace {

using hgn::db::Database;
using hgn::db::Row;
using hgn::db::Value;

void Check(const hgn::db::Status& s) {
  if (!s.ok()) std::abort();
}

// Appends copies of a kind table's template row, changed by fill.
class Appender {
 public:
  Appender(Database& db, const char* table) : rs_(std::move(db.OpenTable(table)).value()) {
    row_ = rs_.ReadRow().value();
  }
  int Field(const std::string& name) const { return rs_.FieldIndex(name); }
  template <class Fill>
  void Append(Fill fill) {
    Row r = row_;
    fill(r);
    Check(rs_.AppendRow(r));
  }

 private:
  hgn::db::Recordset rs_;
  Row row_;
};

Database MakeBlock(const QTemporaryDir& dir, int buildings) {
  auto d = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"),
                                    dir.path());
  Database db = std::move(d).value();
  hgn::db::Savepoint sp(db);
  Appender planes(db, "Plane");
  Appender solids(db, "Solid");
  auto at = [](Row& r, int i) -> Value& { return r[static_cast<std::size_t>(i)]; };
  const int pid = planes.Field("id"), pgrp = planes.Field("Grp"), play = planes.Field("LayerNo");
  std::array<int, 4> px{}, py{}, pz{};
  for (int k = 0; k < 4; ++k) {
    px[static_cast<std::size_t>(k)] = planes.Field(hgn::db::Name("Pt(", k + 1, ")_X"));
    py[static_cast<std::size_t>(k)] = planes.Field(hgn::db::Name("Pt(", k + 1, ")_Y"));
    pz[static_cast<std::size_t>(k)] = planes.Field(hgn::db::Name("Zp(", k + 1, ")"));
  }
  const int sid = solids.Field("id"), slay = solids.Field("LayerNo");
  const int sl = solids.Field("SRect_Left"), st = solids.Field("SRect_Top"), sr = solids.Field("SRect_Right"),
            sb = solids.Field("SRect_Bottom"), sz2 = solids.Field("SRz(2)");
  auto lb =
      std::move(db.Prepare("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (8, ?1, 0, -1)")).value();
  int plane = 0;
  for (int b = 1; b <= buildings; ++b) {
    const float x0 = static_cast<float>((b - 1) % 64) * 15000.0f, y0 = static_cast<float>((b - 1) / 64) * 15000.0f;
    const float x1 = x0 + 10000.0f, y1 = y0 + 8000.0f, h = 6000.0f + 1000.0f * static_cast<float>(b % 7);
    const std::array<float, 4> cx = {x0, x1, x1, x0}, cy = {y0, y0, y1, y1};
    const std::string list = hgn::db::Indexed("SList", b);
    Check(hgn::db::CreateTableFromTemplate(db, list, "List"));
    auto member = std::move(db.Prepare("INSERT INTO " + hgn::db::Quoted(list) +
                                       " (\"Obj\", \"Dms\", \"Disp\") VALUES (7, ?1, -1)"))
                      .value();
    for (int f = 0; f < 6; ++f) {
      ++plane;
      planes.Append([&](Row& r) {
        at(r, pid) = plane;
        at(r, pgrp) = b;
        at(r, play) = 1;
        for (std::size_t k = 0; k < 4; ++k) {
          if (f < 4) {  // a wall from corner f to corner f + 1
            const std::size_t c = (static_cast<std::size_t>(f) + (k == 1 || k == 2 ? 1 : 0)) % 4;
            at(r, px[k]) = cx[c];
            at(r, py[k]) = cy[c];
            at(r, pz[k]) = k >= 2 ? h : 0.0f;
          } else {  // the roof, then the floor
            at(r, px[k]) = cx[k];
            at(r, py[k]) = cy[k];
            at(r, pz[k]) = f == 4 ? h : 0.0f;
          }
        }
      });
      Check(member.BindAll({plane}));
      Check(member.Step().status());
    }
    solids.Append([&](Row& r) {
      at(r, sid) = b;
      at(r, slay) = 1;
      at(r, sl) = x0;
      at(r, st) = y1;
      at(r, sr) = x1;
      at(r, sb) = y0;
      at(r, sz2) = h;
    });
    Check(lb.BindAll({b}));
    Check(lb.Step().status());
  }
  Check(sp.Commit());
  return db;
}

void PerBuilding(benchmark::State& state) {
  state.counters["per_building"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_WriteBoxBuildings(benchmark::State& state) {
  QTemporaryDir dir;
  Database db = MakeBlock(dir, static_cast<int>(state.range(0)));
  const QString path = dir.filePath(QStringLiteral("block.hgn"));
  SilentUi ui;
  for (auto _ : state) {
    if (!hgn::WriteProjectFile(db, path, QStringLiteral("block.hgn"), ui)) state.SkipWithError("write failed");
  }
  PerBuilding(state);
}
BENCHMARK(BM_WriteBoxBuildings)->ArgName("buildings")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ReadBoxBuildings(benchmark::State& state) {
  QTemporaryDir dir;
  QByteArray bytes;
  {
    Database db = MakeBlock(dir, static_cast<int>(state.range(0)));
    bytes = hgn::ProjectFileBytes(db).value();
  }
  auto types = Database::Open(hgn::db::DataFilePath(QStringLiteral("HGNtype.dat")), hgn::db::OpenMode::ReadOnly);
  for (auto _ : state) {
    state.PauseTiming();
    auto scratch = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"),
                                            dir.path());
    state.ResumeTiming();
    if (!hgn::ReadProjectData(*scratch, bytes, QStringLiteral("block.hgn"), *types).ok)
      state.SkipWithError("read failed");
    state.PauseTiming();
    scratch->Close();
    state.ResumeTiming();
  }
  PerBuilding(state);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadBoxBuildings)->ArgName("buildings")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
