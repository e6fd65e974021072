// What the layer keeps between statements must never show a stale table:
// record sets reused after closing, row counts and key spans kept across
// rewrites, batches of statements in one transaction, change marks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/db_fixture.h"

namespace hgn::db {
namespace {

using DbReuse = hgn::testing::DbFixture;

// Appends lines 1..n with ObjIndex = id * 10.
void AddLines(Database& db, int n) {
  for (int i = 1; i <= n; ++i)
    ASSERT_TRUE(db.Exec("INSERT INTO \"Line\" (\"id\", \"ObjIndex\", \"Grp\") VALUES (?1, ?2, 0)", {i, i * 10}).ok());
}

int ObjIndexAt(Database& db, int position) {
  auto rs = db.OpenTable("Line");
  EXPECT_TRUE(rs.ok());
  if (!rs.ok()) return -1;
  EXPECT_TRUE(rs->MoveTo(position).ok()) << position;
  return rs->Int16("ObjIndex").value_or(-1);
}

TEST_F(DbReuse, AReusedSetStartsAfreshOnTheFirstRow) {
  AddLines(work, 3);
  {
    Recordset rs = Open("Line");
    ASSERT_TRUE(rs.MoveTo(2).ok());
    ASSERT_TRUE(rs.Edit().ok());
    ASSERT_TRUE(rs.Set("ObjName", QStringLiteral("x")).ok());  // left pending
    ASSERT_TRUE(rs.MoveNext().ok());                           // a walk left stepping
  }
  Recordset again = Open("Line");
  EXPECT_FALSE(again.EditPending());
  EXPECT_FALSE(again.LastModified().has_value());
  EXPECT_EQ(again.Position().value(), 0);
  EXPECT_EQ(again.Int16("ObjIndex").value(), 0);
  EXPECT_EQ(again.RecordCount().value(), 4);
  // The pending change of the closed set was never written.
  EXPECT_EQ(Scalar("SELECT \"ObjName\" FROM \"Line\" WHERE \"id\" = 2").asText(), QString());
  // A walk over every row sees each once, in order.
  std::vector<int> seen;
  for (; !again.Eof(); (void)again.MoveNext()) seen.push_back(again.Int16("ObjIndex").value());
  EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30}));
}

TEST_F(DbReuse, ATableMadeAgainWithOtherColumnsIsReadAsItIsNow) {
  ASSERT_TRUE(work.ExecScript("CREATE TABLE \"T\" (\"id\" INTEGER PRIMARY KEY, \"A\" INT16);"
                              "INSERT INTO \"T\" VALUES (0, 5);")
                  .ok());
  { Recordset rs = Open("T"); EXPECT_EQ(rs.Int16("A").value(), 5); }
  ASSERT_TRUE(work.DropTable("T").ok());
  ASSERT_TRUE(work.Exec("CREATE TABLE \"T\" (\"id\" INTEGER PRIMARY KEY, \"B\" TEXT, \"A\" INT16)").ok());
  ASSERT_TRUE(work.Exec("INSERT INTO \"T\" VALUES (0, 'b', 6)").ok());
  Recordset rs = Open("T");
  ASSERT_EQ(rs.FieldCount(), 3);
  EXPECT_EQ(rs.Field(1).name, "B");
  EXPECT_EQ(rs.Text("B").value(), QStringLiteral("b"));
  EXPECT_EQ(rs.Int16("A").value(), 6);
  // A dropped table cannot be opened from a kept set.
  rs.Close();
  ASSERT_TRUE(work.DropTable("T").ok());
  EXPECT_FALSE(work.OpenTable("T").ok());
}

TEST_F(DbReuse, ARolledBackTableIsGoneForKeptSets) {
  {
    Savepoint sp(work);
    ASSERT_TRUE(work.Exec("CREATE TABLE \"U\" (\"id\" INTEGER PRIMARY KEY, \"A\" INT16)").ok());
    Recordset rs = Open("U");
    EXPECT_TRUE(rs.Eof());
  }  // rolled back
  EXPECT_FALSE(work.OpenTable("U").ok());
}

// Rows reached by position through a set opened for each read, while the
// table changes in every way between the reads; the expected values come
// from SQL.
TEST_F(DbReuse, PositionsFollowEveryChangeOfTheRows) {
  AddLines(work, 5);
  EXPECT_EQ(ObjIndexAt(work, 3), 30);
  // A rewrite of other fields keeps the keys.
  {
    Recordset rs = Open("Line");
    for (; !rs.Eof(); (void)rs.MoveNext())
      ASSERT_TRUE(rs.Write("Grp", rs.Int16("ObjIndex").value()).ok());
  }
  EXPECT_EQ(ObjIndexAt(work, 3), 30);
  EXPECT_EQ(Scalar("SELECT sum(\"Grp\") FROM \"Line\"").asInt(), 150);
  // A rewrite of the key moves the row: id 1 becomes id 9 (keys 0, 2..5, 9).
  {
    Recordset rs = Open("Line");
    ASSERT_TRUE(rs.MoveTo(1).ok());
    ASSERT_TRUE(rs.Write("id", 9).ok());
  }
  EXPECT_EQ(ObjIndexAt(work, 1), 20);
  EXPECT_EQ(ObjIndexAt(work, 5), 10);
  // Deleting a row through a set, appending through another, a statement.
  {
    Recordset rs = Open("Line");
    ASSERT_TRUE(rs.MoveTo(2).ok());
    ASSERT_TRUE(rs.Delete().ok());  // key 3
  }
  EXPECT_EQ(ObjIndexAt(work, 2), 40);
  {
    Recordset rs = Open("Line");
    EXPECT_EQ(rs.RecordCount().value(), 5);
    ASSERT_TRUE(rs.Append({{"id", 7}, {"ObjIndex", 70}}).ok());
    EXPECT_EQ(rs.RecordCount().value(), 6);
  }
  EXPECT_EQ(ObjIndexAt(work, 4), 70);
  ASSERT_TRUE(work.Exec("DELETE FROM \"Line\" WHERE \"id\" = 0").ok());
  EXPECT_EQ(ObjIndexAt(work, 0), 20);
  // A rollback takes the rows back.
  {
    Savepoint sp(work);
    ASSERT_TRUE(work.Exec("DELETE FROM \"Line\" WHERE \"id\" < 5").ok());
    EXPECT_EQ(ObjIndexAt(work, 0), 50);
  }
  EXPECT_EQ(ObjIndexAt(work, 0), 20);
  Recordset rs = Open("Line");
  EXPECT_EQ(rs.RecordCount().value(), Scalar("SELECT count(*) FROM \"Line\"").asInt());
}

TEST_F(DbReuse, ABatchKeepsEveryChangeAndNestsInsideTransactions) {
  AddLines(work, 3);
  {
    Batch batch(work);
    Recordset rs = Open("Line");
    for (; !rs.Eof(); (void)rs.MoveNext()) ASSERT_TRUE(rs.Write("Grp", 1).ok());
    {
      Savepoint sp(work);  // a failed command inside the batch takes back only its own change
      ASSERT_TRUE(work.Exec("UPDATE \"Line\" SET \"Grp\" = 2").ok());
    }
    {
      Batch inner(work);  // inside a transaction: nothing of its own
      ASSERT_TRUE(work.Exec("UPDATE \"Line\" SET \"ObjIndex\" = 0 WHERE \"id\" = 3").ok());
    }
  }
  // Seen by another connection: committed.
  auto other = Database::Open(work.path(), OpenMode::ReadOnly);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other->Scalar("SELECT sum(\"Grp\") FROM \"Line\"")->asInt(), 4);
  EXPECT_EQ(other->Scalar("SELECT \"ObjIndex\" FROM \"Line\" WHERE \"id\" = 3")->asInt(), 0);
  other->Close();
  // A batch over a savepoint leaves the savepoint's rollback whole.
  {
    Savepoint sp(work);
    Batch batch(work);
    ASSERT_TRUE(work.Exec("DELETE FROM \"Line\"").ok());
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM \"Line\"").asInt(), 4);
}

TEST_F(DbReuse, TheChangeMarkMovesWithChangesOnly) {
  const ChangeMark start = work.Mark();
  EXPECT_NE(start, ChangeMark{});
  { Recordset rs = Open("Line"); (void)rs.ReadRow(); }
  (void)Scalar("SELECT count(*) FROM \"Line\"");
  { Batch batch(work); (void)Scalar("SELECT 1"); }
  EXPECT_EQ(work.Mark(), start);
  ASSERT_TRUE(work.Exec("UPDATE \"Line\" SET \"Grp\" = 1").ok());
  const ChangeMark changed = work.Mark();
  EXPECT_NE(changed, start);
  { Savepoint sp(work); }  // a rollback
  EXPECT_NE(work.Mark(), changed);
  auto other = Database::Open(work.path(), OpenMode::ReadOnly);
  ASSERT_TRUE(other.ok());
  EXPECT_NE(other->Mark(), work.Mark());
  other->Close();
  EXPECT_EQ(other->Mark(), ChangeMark{});
}

// A table's mark moves with every change that may have reached the table:
// each way of writing, with and without a trigger, against a table it
// leaves alone (Compas) and the one it writes (Line).
TEST_F(DbReuse, ATableMarkMovesWithTheChangesThatMayReachTheTable) {
  struct Case {
    const char* what;
    std::function<void(Database&)> change;
    bool lineMoves, compasMoves;
  };
  auto exec = [](const char* sql) { return [sql](Database& db) { ASSERT_TRUE(db.Exec(sql).ok()) << sql; }; };
  const std::vector<Case> cases = {
      {"reads only",
       [](Database& db) {
         auto rs = db.OpenTable("Line");
         ASSERT_TRUE(rs.ok());
         (void)rs->ReadRow();
         (void)db.Scalar("SELECT count(*) FROM \"Line\"");
         Batch batch(db);
       },
       false, false},
      {"an update by statement", exec("UPDATE \"Line\" SET \"Grp\" = 4"), true, false},
      {"an insert by a prepared statement",
       [](Database& db) {
         auto q = db.Prepare("INSERT INTO \"line\" (\"id\", \"Grp\") VALUES (?1, 0)");
         ASSERT_TRUE(q.ok());
         ASSERT_TRUE(q->Bind(1, Value(int64_t{90})).ok());
         ASSERT_TRUE(q->Step().ok());
       },
       true, false},
      {"a cleared table", [](Database& db) { ASSERT_TRUE(db.ClearTable("Line").ok()); }, true, false},
      {"a record set's edit, addition and deletion",
       [](Database& db) {
         auto rs = db.OpenTable("Line");
         ASSERT_TRUE(rs.ok());
         ASSERT_TRUE(rs->Edit().ok());
         ASSERT_TRUE(rs->Set("Grp", Value(int64_t{5})).ok());
         ASSERT_TRUE(rs->Update().ok());
         ASSERT_TRUE(rs->AddNew().ok());
         ASSERT_TRUE(rs->Set("id", Value(int64_t{91})).ok());
         ASSERT_TRUE(rs->Update().ok());
         ASSERT_TRUE(rs->MoveFirst().ok());
         ASSERT_TRUE(rs->Delete().ok());
       },
       true, false},
      {"an update whose trigger writes the other table",
       [](Database& db) {
         ASSERT_TRUE(db.Exec("CREATE TRIGGER \"t\" AFTER UPDATE ON \"Line\" BEGIN "
                             "UPDATE \"Compas\" SET \"Pt_X\" = 9; END").ok());
         const ChangeMark compas = db.TableMark("Compas");
         ASSERT_TRUE(db.Exec("UPDATE \"Line\" SET \"Grp\" = 6").ok());
         EXPECT_NE(db.TableMark("Compas"), compas);
       },
       true, true},
      {"a prepared statement whose table got a trigger after it was prepared",
       [](Database& db) {
         auto q = db.Prepare("UPDATE \"Line\" SET \"Grp\" = 7");
         ASSERT_TRUE(q.ok());
         auto rs = db.OpenTable("Line");
         ASSERT_TRUE(rs.ok());
         ASSERT_TRUE(rs->Edit().ok());
         ASSERT_TRUE(db.Exec("CREATE TRIGGER \"t\" AFTER UPDATE ON \"Line\" BEGIN "
                             "UPDATE \"Compas\" SET \"Pt_X\" = 8; END").ok());
         const ChangeMark compas = db.TableMark("Compas");
         // Inside a transaction, which the statement's preparing again for
         // the new schema does not roll back.
         Batch batch(db);
         ASSERT_TRUE(q->Step().ok());
         EXPECT_NE(db.TableMark("Compas"), compas) << "statement";
         const ChangeMark again = db.TableMark("Compas");
         ASSERT_TRUE(rs->Set("Grp", Value(int64_t{8})).ok());
         ASSERT_TRUE(rs->Update().ok());
         EXPECT_NE(db.TableMark("Compas"), again) << "record set";
       },
       true, true},
      {"a new table (it changes no rows of the others)", exec("CREATE TABLE \"Other\" (\"x\" INT16)"), false, false},
      {"writes prepared before tables were made and one dropped",
       [](Database& db) {
         auto q = db.Prepare("UPDATE \"Line\" SET \"Grp\" = 7");
         ASSERT_TRUE(q.ok());
         auto rs = db.OpenTable("Line");
         ASSERT_TRUE(rs.ok());
         ASSERT_TRUE(db.Exec("CREATE TABLE \"Raw\" (\"x\" INT16)").ok());
         ASSERT_TRUE(db.CreateTableFromTemplate("Made", db, "Compas").ok());
         ASSERT_TRUE(db.CreateTableFromTemplate("Gone", db, "Compas").ok());
         ASSERT_TRUE(db.DropTable("Gone").ok());  // a drop moves every mark itself
         const ChangeMark compas = db.TableMark("Compas");
         ASSERT_TRUE(q->Step().ok());
         ASSERT_TRUE(rs->Edit().ok());
         ASSERT_TRUE(rs->Set("Grp", Value(int64_t{8})).ok());
         ASSERT_TRUE(rs->Update().ok());
         EXPECT_EQ(db.TableMark("Compas"), compas);
       },
       true, true},
      {"a savepoint rolled back",
       [](Database& db) {
         Savepoint sp(db);
         ASSERT_TRUE(db.Exec("UPDATE \"Compas\" SET \"Pt_X\" = 3").ok());
         const ChangeMark line = db.TableMark("Line");
         ASSERT_TRUE(sp.Rollback().ok());
         EXPECT_NE(db.TableMark("Line"), line);
       },
       true, true},
      {"a transaction rolled back by statement",
       [](Database& db) {
         ASSERT_TRUE(db.Exec("BEGIN").ok());
         ASSERT_TRUE(db.Exec("UPDATE \"Compas\" SET \"Pt_X\" = 4").ok());
         const ChangeMark line = db.TableMark("Line");
         ASSERT_TRUE(db.Exec("ROLLBACK").ok());
         EXPECT_NE(db.TableMark("Line"), line);
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = Database::OpenMemory();
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db->ExecScript(hgn::testing::kFixtureSchema).ok());
    const ChangeMark line = db->TableMark("Line"), compas = db->TableMark("Compas");
    EXPECT_NE(line, ChangeMark{});
    EXPECT_EQ(db->TableMark("LINE"), line);
    c.change(*db);
    EXPECT_EQ(db->TableMark("Line") != line, c.lineMoves);
    EXPECT_EQ(db->TableMark("Compas") != compas, c.compasMoves);
  }
}

TEST_F(DbReuse, AReleaseKeepsTheMarkOfTheChangesMadeBeforeIt) {
  // A batch or savepoint that wrote moves the mark by its writes only: a mark
  // taken after the last write inside it still holds after the release.
  ChangeMark inside;
  {
    Batch batch(work);
    ASSERT_TRUE(work.Exec("UPDATE \"Line\" SET \"Grp\" = 2").ok());
    inside = work.Mark();
  }
  EXPECT_EQ(work.Mark(), inside);
  {
    Savepoint sp(work);
    ASSERT_TRUE(work.Exec("UPDATE \"Line\" SET \"Grp\" = 3").ok());
    inside = work.Mark();
    ASSERT_TRUE(sp.Commit().ok());
  }
  EXPECT_EQ(work.Mark(), inside);
  EXPECT_EQ(Scalar("SELECT \"Grp\" FROM \"Line\" WHERE \"id\" = 0").asInt(), 3);
}

// Inside a transaction a row's columns are read from its statement as they
// are asked for; whatever moves or resets that statement, a column not read
// yet still comes from the row the set stands on, as the table holds it now.
TEST_F(DbReuse, ColumnsReadLateComeFromTheCurrentRowAsStored) {
  AddLines(work, 3);
  ASSERT_TRUE(work.Exec("UPDATE \"Line\" SET \"ObjName\" = 'n' || \"id\", \"LColor\" = \"id\" * 100").ok());
  Batch batch(work);
  Recordset rs = Open("Line");
  // A failed move to a missing row leaves the set on its row.
  ASSERT_TRUE(rs.MoveTo(2).ok());
  ASSERT_TRUE(rs.CurrentBookmark().ok());
  const Bookmark two = *rs.CurrentBookmark();
  EXPECT_FALSE(rs.MoveToBookmark(99).ok());
  EXPECT_EQ(rs.Text("ObjName").value(), QStringLiteral("n2"));
  // Another set's change of the row is seen by a column read after it.
  EXPECT_EQ(rs.Int16("ObjIndex").value(), 20);
  ASSERT_TRUE(work.Exec("UPDATE \"Line\" SET \"LColor\" = 7, \"BWidth\" = 9 WHERE \"id\" = 2").ok());
  EXPECT_EQ(rs.Long("LColor").value(), 7);
  // A walk's step to the end leaves the row it stood on readable by bookmark.
  ASSERT_TRUE(rs.MoveTo(3).ok());
  ASSERT_TRUE(rs.MoveNext().ok());
  EXPECT_TRUE(rs.Eof());
  ASSERT_TRUE(rs.MoveToBookmark(two).ok());
  // A table dropped and made while the set stands on a row it has not read whole.
  ASSERT_TRUE(work.ExecScript("CREATE TABLE \"Tmp\" (\"id\" INTEGER PRIMARY KEY);").ok());
  ASSERT_TRUE(work.DropTable("Tmp").ok());
  EXPECT_EQ(rs.Int16("BWidth").value(), 9);
  // The whole row: every column, those read before and those not.
  ASSERT_TRUE(rs.MoveTo(1).ok());
  EXPECT_EQ(rs.Int16("ObjIndex").value(), 10);
  const Row row = rs.ReadRow().value();
  ASSERT_EQ(row.size(), 10U);
  EXPECT_EQ(ToText(row[1]).value(), QStringLiteral("n1"));
  EXPECT_EQ(ToInt32(row[2]).value(), 100);
  EXPECT_EQ(ToInt16(row[7]).value(), 10);
}

TEST_F(DbReuse, NoReadOutlivesItsBatch) {
  // After the batch another connection may write the file at once, and the
  // set still reads its row's columns that it had not read inside.
  AddLines(work, 2);
  Recordset rs = Open("Line");
  {
    Batch batch(work);
    ASSERT_TRUE(rs.MoveTo(2).ok());
    EXPECT_EQ(rs.Int16("ObjIndex").value(), 20);
  }
  auto other = Database::Open(work.path());
  ASSERT_TRUE(other.ok());
  EXPECT_TRUE(other->Exec("UPDATE \"Line\" SET \"Grp\" = 5 WHERE \"id\" = 1").ok());
  other->Close();
  EXPECT_EQ(rs.Int16("Grp").value(), 0);
  // A walk begun inside a batch goes on after it, row after row.
  std::vector<int> seen;
  {
    Batch batch(work);
    ASSERT_TRUE(rs.MoveFirst().ok());
    seen.push_back(rs.Int16("ObjIndex").value());
    ASSERT_TRUE(rs.MoveNext().ok());
  }
  for (; !rs.Eof(); (void)rs.MoveNext()) seen.push_back(rs.Int16("ObjIndex").value());
  EXPECT_EQ(seen, (std::vector<int>{0, 10, 20}));
}

}  // namespace
}  // namespace hgn::db
