// A value written into a table that is not made yet (Database::WriteKept):
// every read sees it as it would see an UPDATE, the table's mark moves as an
// UPDATE moves it, a rollback takes it back (also when the table was made in
// between), and the file holds it once the table is made. A write that could
// read back otherwise is refused and changes nothing. Making a new table
// moves the marks of no other table.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/db_fixture.h"

namespace hgn::db {
namespace {

class DbKeptWrite : public hgn::testing::DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    auto t = Database::Open(MakeFile(QStringLiteral("HGNtype.dat"), hgn::testing::kTypeSchema), OpenMode::ReadOnly);
    ASSERT_TRUE(t.ok());
    types = std::move(t).value();
    auto copy = Database::CopyOfTemplate(MakeFile(QStringLiteral("HGNstd.dat"), hgn::testing::kFixtureSchema),
                                         QStringLiteral("tw"), dir.path());
    ASSERT_TRUE(copy.ok()) << copy.message().toStdString();
    w = std::move(copy).value();
  }

  Status Defer(const char* name) {
    return w.CreateDeferredTable(name, types, "List", {"Obj", "Dms", "Disp"},
                                 {{Value(7), Value(3), Value(true)}, {Value(8), Value(12), Value(false)}});
  }

  // The Disp column of the kept rows; empty when the table is made.
  std::vector<int64_t> KeptDisp(const char* name) {
    std::vector<int64_t> out;
    if (auto rows = w.KeptRows(name, {"Disp"}))
      for (const Row& r : *rows) out.push_back(r[0].asInt());
    return out;
  }

  // (rowid, Disp, typeof(Disp)) of every row, read by a statement (which
  // makes the table).
  using Rows = std::vector<std::tuple<int64_t, int64_t, QString>>;
  Rows Selected(const char* name) {
    Rows out;
    auto q = w.Prepare(std::string("SELECT rowid, \"Disp\", typeof(\"Disp\") FROM ") + Quoted(name) +
                       " ORDER BY rowid");
    EXPECT_TRUE(q.ok()) << q.message().toStdString();
    if (!q.ok()) return out;
    while (q->Step().value_or(false))
      out.emplace_back(q->Column(0).asInt(), q->Column(1).asInt(), q->Column(2).asText());
    return out;
  }

  Database types;
  Database w;
};

TEST_F(DbKeptWrite, AWriteReadsAsAnUpdateWouldAndMovesOnlyItsTablesMark) {
  ASSERT_TRUE(Defer("SList(1)").ok());
  ASSERT_TRUE(Defer("SList(2)").ok());
  // The same write through an UPDATE of a made table, for comparison.
  ASSERT_TRUE(Defer("SList(3)").ok());
  ASSERT_TRUE(w.Exec("UPDATE \"SList(3)\" SET \"Disp\" = ?1 WHERE rowid = 2", {Value(true)}).ok());

  const ChangeMark all = w.Mark(), one = w.TableMark("SList(1)"), two = w.TableMark("SList(2)");
  EXPECT_TRUE(w.WriteKept("slist(1)", 1, "disp", Value(true)));
  EXPECT_NE(w.Mark(), all);
  EXPECT_NE(w.TableMark("SList(1)"), one);
  EXPECT_EQ(w.TableMark("SList(2)"), two);
  EXPECT_EQ(KeptDisp("SList(1)"), (std::vector<int64_t>{-1, -1}));
  EXPECT_EQ(KeptDisp("SList(2)"), (std::vector<int64_t>{-1, 0}));
  // Made by the read: rows, keys and stored types as the UPDATE left them.
  EXPECT_EQ(Selected("SList(1)"), Selected("SList(3)"));
  EXPECT_EQ(Selected("SList(1)"), (Rows{{1, -1, QStringLiteral("integer")}, {2, -1, QStringLiteral("integer")}}));
  // A made table takes no such write.
  EXPECT_FALSE(w.WriteKept("SList(1)", 0, "Disp", Value(false)));
  EXPECT_EQ(Selected("SList(1)"), (Rows{{1, -1, QStringLiteral("integer")}, {2, -1, QStringLiteral("integer")}}));
}

TEST_F(DbKeptWrite, AWriteThatCouldReadBackOtherwiseIsRefused) {
  ASSERT_TRUE(Defer("PList(4)").ok());
  const ChangeMark before = w.Mark();
  EXPECT_FALSE(w.WriteKept("PList(4)", 0, "Disp", Value(0.5)));          // not an integer
  EXPECT_FALSE(w.WriteKept("PList(4)", 0, "Disp", Value()));             // NULL
  EXPECT_FALSE(w.WriteKept("PList(4)", 0, "_ord", Value(9)));            // not a given column
  EXPECT_FALSE(w.WriteKept("PList(4)", 0, "Nothing", Value(1)));         // no such column
  EXPECT_FALSE(w.WriteKept("PList(4)", 2, "Disp", Value(true)));         // no such row
  EXPECT_FALSE(w.WriteKept("PList(5)", 0, "Disp", Value(true)));         // no such table
  EXPECT_EQ(w.Mark(), before);
  EXPECT_EQ(KeptDisp("PList(4)"), (std::vector<int64_t>{-1, 0}));
}

TEST_F(DbKeptWrite, RollbacksTakeTheWritesBack) {
  ASSERT_TRUE(Defer("SList(1)").ok());
  // Written in a savepoint rolled back: as it was, still not made.
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.WriteKept("SList(1)", 0, "Disp", Value(false)));
    ASSERT_TRUE(w.WriteKept("SList(1)", 0, "Dms", Value(40)));
    EXPECT_EQ(KeptDisp("SList(1)"), (std::vector<int64_t>{0, 0}));
  }
  EXPECT_EQ(KeptDisp("SList(1)"), (std::vector<int64_t>{-1, 0}));
  // Written, then made by a statement, then written by the engine, all in a
  // savepoint rolled back: kept again with its first values.
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.WriteKept("SList(1)", 1, "Disp", Value(true)));
    ASSERT_TRUE(w.Exec("UPDATE \"SList(1)\" SET \"Dms\" = 0").ok());
    EXPECT_TRUE(KeptDisp("SList(1)").empty());
  }
  EXPECT_EQ(KeptDisp("SList(1)"), (std::vector<int64_t>{-1, 0}));
  EXPECT_EQ(w.KeptRows("SList(1)", {"Dms"})->at(0)[0].asInt(), 3);
  // Inner savepoint kept, outer rolled back; then a write kept for good.
  {
    Savepoint outer(w);
    {
      Savepoint inner(w);
      ASSERT_TRUE(w.WriteKept("SList(1)", 1, "Disp", Value(true)));
      ASSERT_TRUE(inner.Commit().ok());
    }
    EXPECT_EQ(KeptDisp("SList(1)"), (std::vector<int64_t>{-1, -1}));
  }
  EXPECT_EQ(KeptDisp("SList(1)"), (std::vector<int64_t>{-1, 0}));
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.WriteKept("SList(1)", 0, "Disp", Value(false)));
    ASSERT_TRUE(sp.Commit().ok());
  }
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.WriteKept("SList(1)", 1, "Disp", Value(true)));
  }
  EXPECT_EQ(KeptDisp("SList(1)"), (std::vector<int64_t>{0, 0}));
}

TEST_F(DbKeptWrite, TheFileHoldsTheWrittenValues) {
  ASSERT_TRUE(Defer("SList(7)").ok());
  ASSERT_TRUE(w.WriteKept("SList(7)", 0, "Disp", Value(false)));
  const QString backup = dir.filePath(QStringLiteral("backup.dat"));
  ASSERT_TRUE(w.BackupTo(backup).ok());
  {
    auto b = Database::Open(backup, OpenMode::ReadOnly);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b->Scalar("SELECT group_concat(\"Disp\") FROM \"SList(7)\"")->asText(), QStringLiteral("0,0"));
  }
  RemoveDatabaseFiles(backup);
  ASSERT_TRUE(Defer("SList(8)").ok());
  ASSERT_TRUE(w.WriteKept("SList(8)", 1, "Disp", Value(true)));
  const QString path = w.path();
  w.setDeleteOnClose(false);
  w.Close();
  auto again = Database::Open(path);
  ASSERT_TRUE(again.ok());
  w = std::move(again).value();
  w.setDeleteOnClose(true);
  EXPECT_EQ(Selected("SList(8)"), (Rows{{1, -1, QStringLiteral("integer")}, {2, -1, QStringLiteral("integer")}}));
}

TEST_F(DbKeptWrite, ANewTableMovesTheMarkOfNoOtherTable) {
  ASSERT_TRUE(w.CreateTableFromTemplate("SList(3)", types, "List").ok());
  ASSERT_TRUE(Defer("SList(4)").ok());
  const ChangeMark made = w.TableMark("SList(3)"), kept = w.TableMark("SList(4)"), all = w.Mark();
  const ChangeMark missing = w.TableMark("Extra");
  ASSERT_TRUE(w.Exec("CREATE TABLE IF NOT EXISTS \"Extra\" (\"A\" INTEGER)").ok());
  EXPECT_EQ(w.TableMark("SList(3)"), made);
  EXPECT_EQ(w.TableMark("SList(4)"), kept);
  EXPECT_NE(w.TableMark("Extra"), missing);
  EXPECT_NE(w.Mark(), all);
  EXPECT_TRUE(w.TableExists("Extra"));
  // Filled by its own statement: still only its own mark.
  const ChangeMark extra = w.TableMark("Extra");
  ASSERT_TRUE(w.Exec("CREATE TABLE \"Copy\" AS SELECT \"Dms\" FROM \"SList(4)\"").ok());
  EXPECT_EQ(w.TableMark("SList(3)"), made);
  EXPECT_EQ(w.TableMark("Extra"), extra);
  EXPECT_EQ(w.Scalar("SELECT group_concat(\"Dms\") FROM \"Copy\"")->asText(), QStringLiteral("3,12"));
  // Anything else a statement does to the schema may have reached every table.
  ASSERT_TRUE(w.Exec("DROP TABLE \"Copy\"").ok());
  EXPECT_NE(w.TableMark("SList(3)"), made);
  EXPECT_NE(w.TableMark("Extra"), extra);
}

}  // namespace
}  // namespace hgn::db
