// The selection rows kept between the menus' questions: every change of the
// selection table, and another database, read afresh. The expected rows
// come from SQL.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "edit/list_rows.h"
#include "model/work_fixture.h"

namespace hgn {
namespace {

using KeptSelection = hgn::testing::WorkDb;

std::vector<std::pair<int, int>> BySql(db::Database& db, const char* table) {
  std::vector<std::pair<int, int>> out;
  auto q = db.Prepare(std::string("SELECT \"Obj\", \"Dms\" FROM \"") + table + "\" ORDER BY rowid");
  EXPECT_TRUE(q.ok());
  while (q.ok() && q->Step().value_or(false))
    out.emplace_back(static_cast<int>(q->Column(0).asInt()), static_cast<int>(q->Column(1).asInt()));
  return out;
}

std::vector<std::pair<int, int>> ByRows(db::Database& db, const char* table) {
  std::vector<std::pair<int, int>> out;
  auto rows = SelectionRows(db, table);
  EXPECT_TRUE(rows.ok());
  if (rows.ok())
    for (const FcsObjRow& r : *rows) out.emplace_back(r.Obj, r.Dms);
  return out;
}

TEST_F(KeptSelection, EveryChangeIsSeen) {
  auto add = [&](int obj, int dms) {
    ASSERT_TRUE(work.Exec("INSERT INTO \"FcsObj\" (\"Obj\", \"Dms\") VALUES (?1, ?2)", {obj, dms}).ok());
  };
  add(2, 1);
  add(3, 4);
  EXPECT_EQ(ByRows(work, "FcsObj"), BySql(work, "FcsObj"));
  EXPECT_EQ(ByRows(work, "FcsObj").size(), 2u);
  EXPECT_EQ(ByRows(work, "RetObj"), BySql(work, "RetObj"));  // another table, another answer
  add(9, 2);
  EXPECT_EQ(ByRows(work, "FcsObj"), BySql(work, "FcsObj"));
  {
    db::Recordset rs = Open("FcsObj");
    ASSERT_TRUE(rs.Write("Dms", 7).ok());  // a rewrite of one field
  }
  EXPECT_EQ(ByRows(work, "FcsObj"), BySql(work, "FcsObj"));
  {
    db::Savepoint sp(work);
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
    EXPECT_TRUE(ByRows(work, "FcsObj").empty());
  }  // rolled back
  EXPECT_EQ(ByRows(work, "FcsObj"), BySql(work, "FcsObj"));
  EXPECT_EQ(ByRows(work, "FcsObj").size(), 3u);

  // Another working copy with its own selection, asked in turns.
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  ASSERT_TRUE(d.ok());
  db::Database other = std::move(d).value();
  ASSERT_TRUE(other.Exec("INSERT INTO \"FcsObj\" (\"Obj\", \"Dms\") VALUES (5, 5)").ok());
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_EQ(ByRows(other, "FcsObj"), (std::vector<std::pair<int, int>>{{5, 5}}));
    EXPECT_EQ(ByRows(work, "FcsObj"), BySql(work, "FcsObj"));
  }
}

}  // namespace
}  // namespace hgn
