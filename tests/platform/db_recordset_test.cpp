// Record sets: typed round trips, positional walks, appends, edits, deletes,
// failures and savepoints.
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/db_fixture.h"
#include "platform/vb/vb.h"

namespace hgn::db {
namespace {

using DbRecordset = hgn::testing::DbFixture;

TEST_F(DbRecordset, OpensOnTheFirstRowAndHidesTheOrdinal) {
  Recordset lb = Open("LB(1)");
  EXPECT_FALSE(lb.Eof());
  EXPECT_EQ(lb.FieldCount(), 4);
  EXPECT_EQ(lb.FieldIndex("_ord"), -1);
  EXPECT_EQ(lb.Field(0).name, "Obj");
  EXPECT_EQ(lb.Position().value(), 0);
  auto row = lb.ReadRow();
  ASSERT_TRUE(row.ok());
  EXPECT_EQ(row->size(), 4u);
  Recordset line = Open("Line");
  EXPECT_EQ(line.FieldIndex("id"), 0);  // the key of a kind table is a field
}

TEST_F(DbRecordset, NamesAreComparedWithoutCase) {
  Recordset line = Open("Line");
  EXPECT_EQ(line.Int16("ID").value(), 0);
  EXPECT_EQ(line.Single("PT(1)_x").value(), 0.5f);
  EXPECT_EQ(line.FieldIndex("pt(1)_X"), line.FieldIndex("Pt(1)_X"));
}

TEST_F(DbRecordset, TypedRoundTrips) {
  Recordset t = Open("Types");
  EXPECT_EQ(t.Int16("I").value(), 7);
  EXPECT_EQ(t.Long("L").value(), 70000);
  EXPECT_EQ(t.Single("S").value(), 1.5f);
  EXPECT_EQ(t.Double("D").value(), 2.25);
  EXPECT_TRUE(t.Bool("B").value());
  EXPECT_EQ(t.Text("X").value(), QStringLiteral("abc"));
  EXPECT_TRUE(t.IsNull("Y").value());

  const QDateTime when(QDate(2024, 5, 17), QTime(13, 30, 0));
  const double ole = vb::ToOleDate(when);
  ASSERT_TRUE(t.Write({{"S", 0.1}, {"D", 0.1}, {"X", QStringLiteral("日影 ﾃｽﾄ")}, {"T", ole},
                       {"Y", QByteArray("\x00\x01\xff", 3)}})
                  .ok());
  // A Single reads back as its float rounding, and is stored so.
  EXPECT_EQ(t.Single("S").value(), 0.1f);
  EXPECT_EQ(t.Double("S").value(), static_cast<double>(0.1f));
  EXPECT_EQ(Scalar("SELECT \"S\" FROM \"Types\"").asReal(), static_cast<double>(0.1f));
  EXPECT_EQ(t.Double("D").value(), 0.1);
  EXPECT_EQ(t.Text("X").value(), QStringLiteral("日影 ﾃｽﾄ"));
  EXPECT_EQ(vb::FromOleDate(t.Date("T").value()), when);
  EXPECT_EQ(t.Get("Y")->asBlob(), QByteArray("\x00\x01\xff", 3));

  // Reopened: the same values.
  Recordset again = Open("Types");
  EXPECT_EQ(again.Single("S").value(), 0.1f);
}

TEST_F(DbRecordset, Int16OutOfRangeFailsAndLeavesTheRowUnchanged) {
  Recordset t = Open("Types");
  ASSERT_TRUE(t.Edit().ok());
  EXPECT_TRUE(t.Set("L", 5).ok());
  EXPECT_FALSE(t.Set("I", 40000).ok());
  EXPECT_FALSE(t.Update().ok());
  EXPECT_EQ(t.Int16("I").value(), 7);
  EXPECT_EQ(t.Long("L").value(), 70000);
  EXPECT_FALSE(t.Write("I", 40000).ok());
  EXPECT_EQ(Scalar("SELECT \"I\" FROM \"Types\"").asInt(), 7);
  EXPECT_FALSE(t.Write("X", 3).ok());  // a number into a Text column
  EXPECT_TRUE(t.Write("I", -32768).ok());
  EXPECT_EQ(t.Int16("I").value(), -32768);
}

TEST_F(DbRecordset, BooleansAreMinusOneAndZero) {
  Recordset t = Open("Types");
  ASSERT_TRUE(t.Write("B", true).ok());
  EXPECT_EQ(Scalar("SELECT \"B\" FROM \"Types\"").asInt(), -1);
  ASSERT_TRUE(t.Write("B", false).ok());
  EXPECT_EQ(Scalar("SELECT \"B\" FROM \"Types\"").asInt(), 0);
  EXPECT_FALSE(t.Bool("B").value());
  ASSERT_TRUE(work.Exec("UPDATE \"Types\" SET \"B\" = 1").ok());
  EXPECT_TRUE(t.Bool("B").value());  // any non-zero is true
  ASSERT_TRUE(work.Exec("UPDATE \"Types\" SET \"B\" = NULL").ok());
  EXPECT_FALSE(t.Bool("B").value());  // Null is false
  ASSERT_TRUE(t.Write("B", 7).ok());
  EXPECT_EQ(Scalar("SELECT \"B\" FROM \"Types\"").asInt(), -1);
}

TEST_F(DbRecordset, PositionalWalk) {
  Recordset lb = Open("LB(1)");
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(lb.Append({{"Obj", 2}, {"Dms", i}, {"Fcs", false}, {"Dsp", true}}).ok());
  EXPECT_EQ(lb.RecordCount().value(), 5);
  EXPECT_EQ(lb.Position().value(), 0);  // an append leaves the current row
  ASSERT_TRUE(lb.Move(3).ok());
  EXPECT_EQ(lb.Position().value(), 3);
  EXPECT_EQ(lb.Int16("Dms").value(), 3);
  ASSERT_TRUE(lb.MoveTo(1).ok());
  EXPECT_EQ(lb.Int16("Dms").value(), 1);
  ASSERT_TRUE(lb.MovePrevious().ok());
  EXPECT_EQ(lb.Position().value(), 0);
  ASSERT_TRUE(lb.MoveLast().ok());
  EXPECT_EQ(lb.Position().value(), 4);
  EXPECT_EQ(lb.Int16("Dms").value(), 4);

  // A walk with MoveNext until EOF visits every row in order.
  ASSERT_TRUE(lb.MoveFirst().ok());
  int n = 0;
  while (!lb.Eof()) {
    EXPECT_EQ(lb.Int16("Dms").value(), n);
    ++n;
    ASSERT_TRUE(lb.MoveNext().ok());
  }
  EXPECT_EQ(n, 5);
  EXPECT_EQ(lb.Position().value(), 5);
  EXPECT_FALSE(lb.HasCurrent());
}

TEST_F(DbRecordset, ReadingPastTheEndFails) {
  Recordset lb = Open("LB(1)");  // one row
  ASSERT_TRUE(lb.MoveNext().ok());
  EXPECT_TRUE(lb.Eof());
  EXPECT_FALSE(lb.Int16("Obj").ok());
  EXPECT_FALSE(lb.ReadRow().ok());
  EXPECT_FALSE(lb.Edit().ok());
  EXPECT_FALSE(lb.MoveNext().ok());  // a move from EOF
  ASSERT_TRUE(lb.MoveFirst().ok());
  EXPECT_FALSE(lb.Move(2).ok());     // two rows on from the only row
  EXPECT_TRUE(lb.Eof());
  EXPECT_TRUE(lb.MoveTo(1).ok());    // one past the last row is EOF
  EXPECT_TRUE(lb.Eof());
  EXPECT_FALSE(lb.MoveTo(2).ok());
  ASSERT_TRUE(lb.MoveFirst().ok());
  EXPECT_TRUE(lb.MovePrevious().ok());
  EXPECT_TRUE(lb.Bof());
  EXPECT_FALSE(lb.Int16("Obj").ok());
  EXPECT_FALSE(lb.MovePrevious().ok());
  ASSERT_TRUE(lb.MoveNext().ok());   // from BOF back onto row 0
  EXPECT_EQ(lb.Position().value(), 0);
}

TEST_F(DbRecordset, MissingTableAndColumnFail) {
  auto rs = work.OpenTable("NoSuchTable");
  EXPECT_FALSE(rs.ok());
  EXPECT_FALSE(rs.message().isEmpty());
  Recordset lb = Open("LB(1)");
  EXPECT_FALSE(lb.Int16("NoSuchField").ok());
  EXPECT_FALSE(lb.Write("NoSuchField", 1).ok());
  EXPECT_FALSE(lb.Get(99).ok());
}

TEST_F(DbRecordset, EmptyTable) {
  Recordset sel = Open("FcsObj");
  EXPECT_TRUE(sel.Eof());
  EXPECT_TRUE(sel.Bof());
  EXPECT_EQ(sel.RecordCount().value(), 0);
  EXPECT_TRUE(sel.MoveFirst().ok());
  EXPECT_TRUE(sel.MoveLast().ok());
  EXPECT_FALSE(sel.Int16("Obj").ok());
  EXPECT_TRUE(sel.MoveTo(0).ok());
  EXPECT_FALSE(sel.MoveTo(1).ok());
}

TEST_F(DbRecordset, WalksInKeyOrder) {
  // Kind rows appended out of order still walk by id; other tables by _ord.
  ASSERT_TRUE(work.Exec("INSERT INTO \"Line\" (\"id\", \"ObjName\") VALUES (2, 'b')").ok());
  ASSERT_TRUE(work.Exec("INSERT INTO \"Line\" (\"id\", \"ObjName\") VALUES (1, 'a')").ok());
  Recordset line = Open("Line");
  ASSERT_TRUE(line.MoveTo(1).ok());
  EXPECT_EQ(line.Text("ObjName").value(), QStringLiteral("a"));
  ASSERT_TRUE(line.MoveNext().ok());
  EXPECT_EQ(line.Text("ObjName").value(), QStringLiteral("b"));
}

// A position is the count of rows before, whatever the keys: rows found by
// key while the keys run without a gap, by counting once a gap opens, and by
// key again once it is closed.
TEST_F(DbRecordset, MoveToFindsTheRowAtThePositionWithAndWithoutGaps) {
  Recordset lb = Open("LB(1)");
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(lb.Append({{"Obj", 2}, {"Dms", i}, {"Fcs", false}, {"Dsp", true}}).ok());
  auto dmsAt = [&](int position) {
    EXPECT_TRUE(lb.MoveTo(position).ok()) << position;
    EXPECT_EQ(lb.Position().value(), position);
    return lb.Int16("Dms").value_or(-1);
  };
  for (int p = 0; p <= 5; ++p) EXPECT_EQ(dmsAt(p), p);
  // Row 2 deleted by another statement: everything after it moves up.
  ASSERT_TRUE(work.Exec("DELETE FROM \"LB(1)\" WHERE \"Dms\" = 2").ok());
  const int afterGap[] = {0, 1, 3, 4, 5};
  for (int p = 0; p < 5; ++p) EXPECT_EQ(dmsAt(p), afterGap[p]);
  EXPECT_TRUE(lb.MoveTo(5).ok());
  EXPECT_TRUE(lb.Eof());
  EXPECT_FALSE(lb.MoveTo(6).ok());
  // The first row deleted: the keys run without a gap again, from another start.
  ASSERT_TRUE(work.Exec("DELETE FROM \"LB(1)\" WHERE \"Dms\" < 2").ok());
  ASSERT_TRUE(work.Exec("DELETE FROM \"LB(1)\" WHERE \"Dms\" = 3").ok());
  const int fromFour[] = {4, 5};
  for (int p = 0; p < 2; ++p) EXPECT_EQ(dmsAt(p), fromFour[p]);
  EXPECT_TRUE(lb.MoveTo(2).ok());
  EXPECT_TRUE(lb.Eof());
  ASSERT_TRUE(work.Exec("DELETE FROM \"LB(1)\"").ok());
  EXPECT_TRUE(lb.MoveTo(0).ok());
  EXPECT_TRUE(lb.Eof() && lb.Bof());
  EXPECT_FALSE(lb.MoveTo(1).ok());
}

// Inside a batch, where a walk by position in order steps on from the row
// it stands on: each row read as it stands, after jumps forward and back,
// writes through the set itself, a row of the walk rewritten, and rows
// deleted before and after it by other statements.
TEST_F(DbRecordset, MoveToInOrderInsideABatchReadsEachRowAsItStands) {
  Recordset lb = Open("LB(1)");
  for (int i = 1; i <= 6; ++i) ASSERT_TRUE(lb.Append({{"Obj", 2}, {"Dms", i}, {"Fcs", false}, {"Dsp", true}}).ok());
  Batch batch(work);
  auto dmsAt = [&](int position) {
    EXPECT_TRUE(lb.MoveTo(position).ok()) << position;
    EXPECT_EQ(lb.Position().value(), position);
    return lb.Int16("Dms").value_or(-1);
  };
  for (int p = 0; p <= 2; ++p) {
    EXPECT_EQ(dmsAt(p), p);
    ASSERT_TRUE(lb.Write("Fcs", true).ok());
  }
  // Forward past a row, back, and on again.
  for (const int p : {4, 3, 6, 5, 6, 1}) EXPECT_EQ(dmsAt(p), p);
  EXPECT_EQ(dmsAt(2), 2);
  ASSERT_TRUE(work.Exec("UPDATE \"LB(1)\" SET \"Dms\" = 30 WHERE \"Dms\" = 3").ok());
  EXPECT_EQ(dmsAt(3), 30);
  EXPECT_FALSE(lb.Bool("Fcs").value());
  // Row 1 gone: the rows after it move up a place.
  ASSERT_TRUE(work.Exec("DELETE FROM \"LB(1)\" WHERE \"Dms\" = 1").ok());
  EXPECT_EQ(dmsAt(3), 4);
  EXPECT_EQ(dmsAt(4), 5);
  // The row the next step would reach gone, and the rows read again in order.
  ASSERT_TRUE(work.Exec("DELETE FROM \"LB(1)\" WHERE \"Dms\" = 6").ok());
  EXPECT_TRUE(lb.MoveTo(5).ok());
  EXPECT_TRUE(lb.Eof());
  const int shown[] = {0, 2, 30, 4, 5};
  for (int p = 0; p < 5; ++p) EXPECT_EQ(dmsAt(p), shown[p]);
  EXPECT_FALSE(lb.MoveTo(6).ok());
  EXPECT_EQ(Scalar("SELECT count(*) FROM \"LB(1)\" WHERE \"Fcs\" <> 0").asInt(), 2);
}

TEST_F(DbRecordset, AppendAndLastModified) {
  Recordset line = Open("Line");
  ASSERT_TRUE(line.AddNew().ok());
  ASSERT_TRUE(line.Set("id", 1).ok());
  ASSERT_TRUE(line.Set("ObjName", QStringLiteral("x")).ok());
  ASSERT_TRUE(line.Update().ok());
  EXPECT_EQ(line.Position().value(), 0);
  ASSERT_TRUE(line.MoveToLastModified().ok());
  EXPECT_EQ(line.Position().value(), 1);
  EXPECT_EQ(line.Text("ObjName").value(), QStringLiteral("x"));
  EXPECT_TRUE(line.IsNull("LColor").value());  // a field not set takes its default
  // Whole-row append by position.
  auto row = line.ReadRow();
  ASSERT_TRUE(row.ok());
  (*row)[0] = 2;
  ASSERT_TRUE(line.AppendRow(*row).ok());
  EXPECT_EQ(line.RecordCount().value(), 3);
  row->pop_back();
  EXPECT_FALSE(line.AppendRow(*row).ok());  // wrong number of values
  EXPECT_EQ(line.RecordCount().value(), 3);
}

// Each append or edit stores the fields set for it and nothing left over
// from the one before, also when it sets the same fields to Null.
TEST_F(DbRecordset, EachChangeStoresOnlyItsOwnFields) {
  ASSERT_TRUE(work.ExecScript(R"SQL(CREATE TABLE "Members" ("_ord" INTEGER PRIMARY KEY, "Obj" INT16, "Dms" INT16,
                                  "Disp" BOOL DEFAULT 0))SQL")
                  .ok());
  Recordset list = Open("Members");
  ASSERT_TRUE(list.AddNew().ok());
  ASSERT_TRUE(list.Set("Obj", 7).ok());
  ASSERT_TRUE(list.Set("Dms", 12).ok());
  ASSERT_TRUE(list.Set("Disp", true).ok());
  ASSERT_TRUE(list.Update().ok());
  ASSERT_TRUE(list.AddNew().ok());
  EXPECT_TRUE(list.Get("Dms")->isNull());  // nothing pending from the last append
  ASSERT_TRUE(list.Set("Obj", 8).ok());
  ASSERT_TRUE(list.Update().ok());
  ASSERT_TRUE(list.AddNew().ok());
  ASSERT_TRUE(list.Set("Obj", 9).ok());
  ASSERT_TRUE(list.Set("Dms", Value()).ok());
  ASSERT_TRUE(list.Set("Disp", Value()).ok());
  ASSERT_TRUE(list.Update().ok());
  EXPECT_EQ(Scalar("SELECT group_concat(coalesce(\"Obj\", 'n') || ',' || coalesce(\"Dms\", 'n') || ',' || "
                   "coalesce(\"Disp\", 'n'), ';') FROM (SELECT * FROM \"Members\" ORDER BY \"_ord\")")
                .asText(),
            QStringLiteral("7,12,-1;8,n,0;9,n,n"));

  // An edit of one field keeps the others, the next edit of another field too.
  ASSERT_TRUE(list.MoveToLastModified().ok());
  ASSERT_TRUE(list.Edit().ok());
  ASSERT_TRUE(list.Set("Dms", 3).ok());
  ASSERT_TRUE(list.Update().ok());
  ASSERT_TRUE(list.Edit().ok());
  ASSERT_TRUE(list.Set("Obj", 10).ok());
  ASSERT_TRUE(list.Update().ok());
  EXPECT_EQ(list.Int16("Obj").value(), 10);
  EXPECT_EQ(list.Int16("Dms").value(), 3);
  EXPECT_TRUE(list.IsNull("Disp").value());
}

TEST_F(DbRecordset, TakeRowMovesOn) {
  Recordset layer = Open("Layer");
  auto row = layer.TakeRow();
  ASSERT_TRUE(row.ok());
  EXPECT_EQ((*row)[0].asText(), QStringLiteral("一"));
  EXPECT_EQ(layer.Position().value(), 1);
}

TEST_F(DbRecordset, DeleteThenMoveNext) {
  Recordset lb = Open("LB(1)");
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(lb.Append({{"Obj", 2}, {"Dms", i}}).ok());
  ASSERT_TRUE(lb.MoveTo(1).ok());
  ASSERT_TRUE(lb.Delete().ok());
  EXPECT_FALSE(lb.HasCurrent());
  EXPECT_FALSE(lb.Int16("Dms").ok());
  ASSERT_TRUE(lb.MoveNext().ok());
  EXPECT_EQ(lb.Int16("Dms").value(), 2);
  EXPECT_EQ(lb.Position().value(), 1);
  EXPECT_EQ(lb.RecordCount().value(), 3);
}

TEST_F(DbRecordset, SeesChangesMadeElsewhere) {
  Recordset a = Open("Line");
  Recordset b = Open("Line");
  ASSERT_TRUE(a.Write("BWidth", 5).ok());
  EXPECT_EQ(b.Int16("BWidth").value(), 5);
  ASSERT_TRUE(work.Exec("UPDATE \"Line\" SET \"BWidth\" = ?1", {9}).ok());
  EXPECT_EQ(a.Int16("BWidth").value(), 9);
}

TEST_F(DbRecordset, SavepointRollbackLeavesDataUnchanged) {
  Recordset lb = Open("LB(1)");
  {
    Savepoint sp(work);
    ASSERT_TRUE(sp.status().ok());
    ASSERT_TRUE(lb.Write("Obj", 5).ok());
    ASSERT_TRUE(lb.Append({{"Obj", 2}, {"Dms", 1}}).ok());
    ASSERT_TRUE(work.Exec("DELETE FROM \"Layer\"").ok());
    EXPECT_EQ(lb.Int16("Obj").value(), 5);
    // no Commit: rolled back here
  }
  EXPECT_EQ(lb.Int16("Obj").value(), 0);
  EXPECT_EQ(lb.RecordCount().value(), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM \"Layer\"").asInt(), 2);

  {
    Savepoint sp(work);
    ASSERT_TRUE(lb.Write("Obj", 6).ok());
    ASSERT_TRUE(sp.Commit().ok());
  }
  EXPECT_EQ(Scalar("SELECT \"Obj\" FROM \"LB(1)\"").asInt(), 6);
}

TEST_F(DbRecordset, NestedSavepoints) {
  Recordset lb = Open("LB(1)");
  {
    Savepoint outer(work);
    ASSERT_TRUE(lb.Write("Obj", 1).ok());
    {
      Savepoint inner(work);
      ASSERT_TRUE(lb.Write("Obj", 2).ok());
      ASSERT_TRUE(inner.Rollback().ok());
    }
    EXPECT_EQ(lb.Int16("Obj").value(), 1);
    {
      Savepoint inner(work);
      ASSERT_TRUE(lb.Write("Dms", 3).ok());
      ASSERT_TRUE(inner.Commit().ok());
    }
    ASSERT_TRUE(outer.Commit().ok());
  }
  EXPECT_EQ(Scalar("SELECT \"Obj\" FROM \"LB(1)\"").asInt(), 1);
  EXPECT_EQ(Scalar("SELECT \"Dms\" FROM \"LB(1)\"").asInt(), 3);
  // An outer rollback undoes a committed inner savepoint too.
  {
    Savepoint outer(work);
    {
      Savepoint inner(work);
      ASSERT_TRUE(lb.Write("Dms", 4).ok());
      ASSERT_TRUE(inner.Commit().ok());
    }
  }
  EXPECT_EQ(lb.Int16("Dms").value(), 3);
}

TEST_F(DbRecordset, ChangesDuringAWalk) {
  Recordset lb = Open("LB(1)");
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(lb.Append({{"Obj", 2}, {"Dms", i}}).ok());
  ASSERT_TRUE(lb.MoveFirst().ok());
  ASSERT_TRUE(lb.MoveNext().ok());
  ASSERT_TRUE(lb.MoveNext().ok());  // mid-walk
  // Tables can be dropped and created while another set is walking.
  ASSERT_TRUE(work.DropTable("Types").ok());
  ASSERT_TRUE(work.Exec("CREATE TABLE \"Ly1ML5\" (\"_ord\" INTEGER PRIMARY KEY, \"Pt(1)_X\" SINGLE)").ok());
  ASSERT_TRUE(lb.MoveNext().ok());
  EXPECT_EQ(lb.Int16("Dms").value(), 3);
  // Rows written and deleted during the walk are seen.
  ASSERT_TRUE(work.Exec("UPDATE \"LB(1)\" SET \"Fcs\" = -1 WHERE \"Dms\" = 4").ok());
  ASSERT_TRUE(work.Exec("DELETE FROM \"LB(1)\" WHERE \"Dms\" = 5").ok());
  ASSERT_TRUE(lb.MoveNext().ok());
  EXPECT_TRUE(lb.Bool("Fcs").value());
  ASSERT_TRUE(lb.Append({{"Obj", 2}, {"Dms", 6}}).ok());
  ASSERT_TRUE(lb.MoveNext().ok());
  EXPECT_EQ(lb.Int16("Dms").value(), 6);
  ASSERT_TRUE(lb.MoveNext().ok());
  EXPECT_TRUE(lb.Eof());
  // A rollback during a walk.
  ASSERT_TRUE(lb.MoveFirst().ok());
  {
    Savepoint sp(work);
    ASSERT_TRUE(lb.MoveNext().ok());
    ASSERT_TRUE(lb.Write("Dms", 100).ok());
    ASSERT_TRUE(lb.MoveNext().ok());
  }
  ASSERT_TRUE(lb.MovePrevious().ok());
  EXPECT_EQ(lb.Int16("Dms").value(), 1);
  EXPECT_EQ(lb.Position().value(), 1);
}

TEST_F(DbRecordset, ClosedDatabaseFailsCleanly) {
  Recordset lb = Open("LB(1)");
  work.Close();
  EXPECT_FALSE(lb.isOpen());
  EXPECT_FALSE(lb.MoveFirst().ok());
  EXPECT_FALSE(lb.Int16("Obj").ok());
  EXPECT_FALSE(lb.Write("Obj", 1).ok());
  EXPECT_FALSE(work.Exec("SELECT 1").ok());
  EXPECT_FALSE(work.TableExists("LB(1)"));
  Savepoint sp(work);
  EXPECT_FALSE(sp.status().ok());
  EXPECT_FALSE(sp.Commit().ok());
}

TEST_F(DbRecordset, InjectionAttemptsAreRefused) {
  EXPECT_FALSE(work.OpenTable("Line\"; DROP TABLE \"Types").ok());
  EXPECT_FALSE(work.DropTable("Types\"; --").ok());
  EXPECT_FALSE(work.ClearTable("Types; DELETE FROM Line").ok());
  EXPECT_FALSE(work.Columns("Line' OR '1'='1").ok());
  EXPECT_TRUE(work.TableExists("Types"));
  EXPECT_TRUE(work.TableExists("Line"));
  // Values are bound, never spliced: a text full of quotes is stored as is.
  Recordset t = Open("Types");
  const QString evil = QStringLiteral("x'); DROP TABLE \"Line\"; --");
  ASSERT_TRUE(t.Write("X", evil).ok());
  EXPECT_EQ(t.Text("X").value(), evil);
  EXPECT_TRUE(work.TableExists("Line"));
}

}  // namespace
}  // namespace hgn::db
