// Walking a kind table the way the renderer does: every row, a dozen fields.
#include <benchmark/benchmark.h>

#include <optional>

#include "platform/db/db.h"

namespace {

hgn::db::Database MakeLines(int rows) {
  auto d = hgn::db::Database::OpenMemory();
  hgn::db::Database db = std::move(d).value();
  (void)db.ExecScript(
      "CREATE TABLE \"Line\" (\"id\" INTEGER PRIMARY KEY, \"ObjName\" TEXT, \"LColor\" INT32, \"LStyle\" INT16,"
      " \"BWidth\" INT16, \"Cap\" TEXT, \"Pt(1)_X\" SINGLE, \"Pt(1)_Y\" SINGLE, \"Pt(2)_X\" SINGLE,"
      " \"Pt(2)_Y\" SINGLE, \"Grp\" INT16, \"LayerNo\" INT16, \"Disp\" BOOL)");
  hgn::db::Savepoint sp(db);
  auto rs = db.OpenTable("Line");
  for (int i = 0; i < rows; ++i) {
    (void)rs->Append({{"id", i}, {"ObjName", "線"}, {"LColor", 255}, {"LStyle", 1}, {"BWidth", 1},
                      {"Cap", "寸法"}, {"Pt(1)_X", i * 10.5}, {"Pt(1)_Y", 3.25}, {"Pt(2)_X", i * 20.5},
                      {"Pt(2)_Y", 7.0}, {"Grp", 0}, {"LayerNo", 1}, {"Disp", true}});
  }
  (void)sp.Commit();
  return db;
}

void BM_WalkKindTable(benchmark::State& state) {
  hgn::db::Database db = MakeLines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto rs = db.OpenTable("Line");
    const int x1 = rs->FieldIndex("Pt(1)_X"), y1 = rs->FieldIndex("Pt(1)_Y");
    const int x2 = rs->FieldIndex("Pt(2)_X"), y2 = rs->FieldIndex("Pt(2)_Y");
    float sum = 0;
    (void)rs->MoveNext();  // skip the template row
    while (!rs->Eof()) {
      if (rs->Bool("Disp").value_or(false) && rs->Int16("LayerNo").value_or(0) == 1) {
        sum += rs->Single(x1).value_or(0) + rs->Single(y1).value_or(0) + rs->Single(x2).value_or(0) +
               rs->Single(y2).value_or(0);
        benchmark::DoNotOptimize(rs->Text("Cap"));
        benchmark::DoNotOptimize(rs->Long("LColor"));
      }
      (void)rs->MoveNext();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkKindTable)->Arg(1000)->Arg(10000);

}  // namespace

// Reading one field of every line by position on a working copy, as the
// per-object walks of the selection do: a set opened for each row, or one
// set moved from row to row; outside a transaction or inside one.
#include <QTemporaryDir>

#include "box_block.h"

namespace {

void BM_RowByPosition(benchmark::State& state) {
  QTemporaryDir dir;
  const int n = static_cast<int>(state.range(0));
  hgn::db::Database db = hgn::bench::MakeSurvey(dir, n, false);
  const bool openEach = state.range(1) != 0, inTransaction = state.range(2) != 0;
  for (auto _ : state) {
    std::optional<hgn::db::Savepoint> sp;
    if (inTransaction) sp.emplace(db);
    auto kept = db.OpenTable("Line");
    int sum = 0;
    for (int i = 1; i <= n; ++i) {
      if (openEach) {
        auto rs = db.OpenTable("Line");
        (void)rs->MoveTo(i);
        sum += rs->Int16("Grp").value_or(0);
      } else {
        (void)kept->MoveTo(i);
        sum += kept->Int16("Grp").value_or(0);
      }
    }
    benchmark::DoNotOptimize(sum);
    if (sp) (void)sp->Commit();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RowByPosition)
    ->ArgNames({"rows", "open_each", "transaction"})
    ->Args({32767, 1, 0})
    ->Args({32767, 0, 0})
    ->Args({32767, 1, 1})
    ->Args({32767, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
