// Databases: statements, table tests, template copies, tables created
// from templates, and rows appended many at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "platform/db_fixture.h"

namespace hgn::db {
namespace {

using DbDatabase = hgn::testing::DbFixture;

TEST_F(DbDatabase, TableExistsComparesExactly) {
  ASSERT_TRUE(work.Exec("CREATE TABLE \"Ly1Part2\" (\"_ord\" INTEGER PRIMARY KEY)").ok());
  EXPECT_TRUE(work.TableExists("Ly1Part"));
  EXPECT_FALSE(work.TableExists("ly1part"));
  EXPECT_FALSE(work.TableExists("LY1PART"));
  EXPECT_TRUE(work.TableExists("LB(1)"));
  EXPECT_FALSE(work.TableExists("LB(2)"));
  EXPECT_FALSE(work.TableExists(""));
  // The database itself compares names without case.
  EXPECT_TRUE(work.OpenTable("ly1part").ok());
}

// The existence test answers from names kept by the connection: every way the
// set of tables can change must show in the next answer.
TEST_F(DbDatabase, TableExistsFollowsEveryChangeOfTheTables) {
  QString typePath = MakeFile(QStringLiteral("HGNtype.dat"), hgn::testing::kTypeSchema);
  auto types = Database::Open(typePath, OpenMode::ReadOnly);
  ASSERT_TRUE(types.ok());
  EXPECT_FALSE(work.TableExists("PList(1)"));  // the names are read now

  // Created and dropped by the layer.
  ASSERT_TRUE(work.CreateTableFromTemplate("PList(1)", *types, "List").ok());
  EXPECT_TRUE(work.TableExists("PList(1)"));
  EXPECT_FALSE(work.TableExists("plist(1)"));
  ASSERT_TRUE(work.DropTable("PList(1)").ok());
  EXPECT_FALSE(work.TableExists("PList(1)"));
  EXPECT_FALSE(work.DropTable("PList(1)").ok());

  // Created, renamed and dropped by plain statements and scripts.
  ASSERT_TRUE(work.Exec("CREATE TABLE \"mS(2)\" (\"X\" INT16)").ok());
  EXPECT_TRUE(work.TableExists("mS(2)"));
  ASSERT_TRUE(work.Exec("ALTER TABLE \"mS(2)\" RENAME TO \"mS(3)\"").ok());
  EXPECT_FALSE(work.TableExists("mS(2)"));
  EXPECT_TRUE(work.TableExists("mS(3)"));
  ASSERT_TRUE(work.ExecScript("DROP TABLE \"mS(3)\"; CREATE TABLE \"Ly2Part\" (\"Dms\" INT16);").ok());
  EXPECT_FALSE(work.TableExists("mS(3)"));
  EXPECT_TRUE(work.TableExists("Ly2Part"));

  // A savepoint rolled back takes its tables with it. A table created right
  // after the rollback brings the schema back to the version it had with the
  // rolled-back table: the answers must still be those of the new tables.
  {
    db::Savepoint sp(work);
    ASSERT_TRUE(work.CreateTableFromTemplate("SList(1)", *types, "List").ok());
    EXPECT_TRUE(work.TableExists("SList(1)"));
  }
  ASSERT_TRUE(work.Exec("CREATE TABLE \"SList(2)\" (\"Obj\" INT16)").ok());
  EXPECT_FALSE(work.TableExists("SList(1)"));
  EXPECT_TRUE(work.TableExists("SList(2)"));
  {
    db::Savepoint sp(work);
    ASSERT_TRUE(work.DropTable("Ly2Part").ok());
    EXPECT_FALSE(work.TableExists("Ly2Part"));
  }
  EXPECT_TRUE(work.TableExists("Ly2Part"));

  // The same through statements of its own: a transaction and a savepoint.
  ASSERT_TRUE(work.Exec("BEGIN").ok());
  ASSERT_TRUE(work.Exec("CREATE TABLE \"Part(1)\" (\"Dms\" INT16)").ok());
  EXPECT_TRUE(work.TableExists("Part(1)"));
  ASSERT_TRUE(work.Exec("ROLLBACK").ok());
  ASSERT_TRUE(work.Exec("CREATE TABLE \"Part(2)\" (\"Dms\" INT16)").ok());
  EXPECT_FALSE(work.TableExists("Part(1)"));
  EXPECT_TRUE(work.TableExists("Part(2)"));
  ASSERT_TRUE(work.Exec("SAVEPOINT own").ok());
  ASSERT_TRUE(work.Exec("CREATE TABLE \"Part(3)\" (\"Dms\" INT16)").ok());
  EXPECT_TRUE(work.TableExists("Part(3)"));
  auto back = work.Prepare("ROLLBACK TO own");
  ASSERT_TRUE(back.ok());
  ASSERT_TRUE(back->Step().ok());
  ASSERT_TRUE(work.Exec("CREATE TABLE \"Part(4)\" (\"Dms\" INT16)").ok());
  ASSERT_TRUE(work.Exec("RELEASE own").ok());
  EXPECT_FALSE(work.TableExists("Part(3)"));
  EXPECT_TRUE(work.TableExists("Part(4)"));

  // Another connection to the same file.
  {
    auto other = Database::Open(work.path());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other->Exec("CREATE TABLE \"Ly3Part\" (\"Dms\" INT16)").ok());
  }
  EXPECT_TRUE(work.TableExists("Ly3Part"));

  work.Close();
  EXPECT_FALSE(work.TableExists("Ly3Part"));
}

TEST_F(DbDatabase, ExecBindsValues) {
  ASSERT_TRUE(work.Exec("INSERT INTO \"FcsObj\" (\"Obj\", \"Dms\") VALUES (?1, ?2)", {5, 7}).ok());
  ASSERT_TRUE(work.Exec("INSERT INTO \"RetObj\" SELECT * FROM \"FcsObj\"").ok());
  EXPECT_EQ(Scalar("SELECT \"Dms\" FROM \"RetObj\"").asInt(), 7);
  EXPECT_FALSE(work.Exec("INSERT INTO \"NoTable\" VALUES (1)").ok());
  EXPECT_FALSE(work.Exec("this is not sql").ok());
  auto none = work.Scalar("SELECT \"Obj\" FROM \"FcsObj\" WHERE \"Obj\" = ?1", {99});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->isNull());
}

TEST_F(DbDatabase, QueryWalksRows) {
  ASSERT_TRUE(work.Exec("INSERT INTO \"FcsObj\" (\"Obj\", \"Dms\") VALUES (2, 1), (3, 2), (2, 3)").ok());
  auto q = work.Prepare("SELECT \"Dms\" FROM \"FcsObj\" WHERE \"Obj\" = ?1 ORDER BY \"_ord\"");
  ASSERT_TRUE(q.ok());
  ASSERT_TRUE(q->BindAll({2}).ok());
  std::vector<int64_t> dms;
  for (;;) {
    auto step = q->Step();
    ASSERT_TRUE(step.ok());
    if (!*step) break;
    dms.push_back(q->Column(0).asInt());
  }
  EXPECT_EQ(dms, (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(q->ColumnName(0), "Dms");
  EXPECT_FALSE(work.Prepare("SELECT * FROM \"Nothing\"").ok());
}

// A working copy keeps its per-object tables in shard schemas beside main
// (files beside its own); callers see one set of tables all the same.
TEST_F(DbDatabase, PerObjectTablesInShardsBehaveAsOthers) {
  const QString typePath = MakeFile(QStringLiteral("HGNtype.dat"), hgn::testing::kTypeSchema);
  auto types = Database::Open(typePath, OpenMode::ReadOnly);
  ASSERT_TRUE(types.ok());
  const QString templ = MakeFile(QStringLiteral("HGNstd.dat"), hgn::testing::kFixtureSchema);
  auto copy = Database::CopyOfTemplate(templ, QStringLiteral("tw"), dir.path());
  ASSERT_TRUE(copy.ok()) << copy.message().toStdString();
  Database& w = *copy;
  // Which schema holds a table, read from the catalogues themselves.
  auto schemaOf = [&w](const char* table) -> std::string {
    auto list = w.Prepare("PRAGMA database_list");
    EXPECT_TRUE(list.ok());
    std::vector<std::string> schemas;
    while (list->Step().value_or(false)) schemas.push_back(list->Column(1).asText().toStdString());
    std::string found;
    for (const std::string& s : schemas) {
      auto n = w.Scalar("SELECT count(*) FROM \"" + s + "\".sqlite_master WHERE type = 'table' AND name = ?1",
                        {Value(QString::fromUtf8(table))});
      if (n.ok() && n->asInt() > 0) found += (found.empty() ? "" : "+") + s;
    }
    return found;
  };

  // Made from a template: in a shard when the name ends in "(k)", else in main.
  ASSERT_TRUE(w.CreateTableFromTemplate("SList(12)", *types, "List").ok());
  ASSERT_TRUE(w.CreateTableFromTemplate("Ly1Gp1", *types, "D3").ok());
  EXPECT_NE(schemaOf("SList(12)").find("hgn_shard"), std::string::npos) << schemaOf("SList(12)");
  EXPECT_EQ(schemaOf("Ly1Gp1"), "main");
  EXPECT_TRUE(w.TableExists("SList(12)"));
  EXPECT_FALSE(w.TableExists("slist(12)"));
  auto names = w.TableNames();
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(std::count(names->begin(), names->end(), "SList(12)"), 1);
  EXPECT_EQ(std::count(names->begin(), names->end(), "Layer"), 1);

  // Unqualified statements, record sets and column lists reach it.
  ASSERT_TRUE(w.Exec("INSERT INTO \"SList(12)\" (\"Obj\", \"Dms\") VALUES (7, 3)").ok());
  {
    auto rs = w.OpenTable("SList(12)");
    ASSERT_TRUE(rs.ok());
    EXPECT_EQ(rs->RecordCount().value(), 1);
    EXPECT_EQ(rs->Int16("Dms").value(), 3);
    ASSERT_TRUE(rs->Append({{"Obj", 7}, {"Dms", 4}}).ok());
  }
  EXPECT_EQ(w.Columns("SList(12)")->size(), 4u);  // the hidden key and the three of "List"

  // One name is one table whatever the schema: a name of main, or of a shard,
  // cannot be made again.
  EXPECT_FALSE(w.CreateTableFromTemplate("LB(1)", *types, "List").ok());
  EXPECT_FALSE(w.CreateTableFromTemplate("SList(12)", *types, "List").ok());
  EXPECT_EQ(schemaOf("LB(1)"), "main");
  EXPECT_EQ(w.Scalar("SELECT count(*) FROM \"SList(12)\"")->asInt(), 2);

  // A savepoint rolled back takes shard tables with it, one kept keeps them.
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.CreateTableFromTemplate("PList(3)", *types, "List").ok());
    ASSERT_TRUE(w.DropTable("SList(12)").ok());
    EXPECT_TRUE(w.TableExists("PList(3)"));
    EXPECT_FALSE(w.TableExists("SList(12)"));
  }
  EXPECT_FALSE(w.TableExists("PList(3)"));
  EXPECT_FALSE(w.Exec("INSERT INTO \"PList(3)\" (\"Obj\") VALUES (2)").ok());
  EXPECT_TRUE(w.TableExists("SList(12)"));
  EXPECT_EQ(w.Scalar("SELECT count(*) FROM \"SList(12)\"")->asInt(), 2);
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.CreateTableFromTemplate("PList(3)", *types, "List").ok());
    ASSERT_TRUE(sp.Commit().ok());
  }
  EXPECT_TRUE(w.TableExists("PList(3)"));

  // Dropped by plain statements, a comment first or not.
  ASSERT_TRUE(w.Exec("/* gone */ DROP TABLE \"PList(3)\"").ok());
  EXPECT_FALSE(w.TableExists("PList(3)"));
  ASSERT_TRUE(w.CreateTableFromTemplate("mS(5)", *types, "mS").ok());
  ASSERT_TRUE(w.ExecScript("DROP TABLE \"mS(5)\";").ok());
  EXPECT_FALSE(w.TableExists("mS(5)"));

  // A copy of the working file (a project read into a scratch copy and taken
  // by a window) and a backup carry the shard tables and their rows.
  const QString workPath = w.path();
  {
    auto again = Database::CopyOfTemplate(workPath, QStringLiteral("tw"), dir.path());
    ASSERT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_TRUE(again->TableExists("SList(12)"));
    EXPECT_EQ(again->Scalar("SELECT sum(\"Dms\") FROM \"SList(12)\"")->asInt(), 7);
    ASSERT_TRUE(again->CreateTableFromTemplate("SList(13)", *types, "List").ok());
    EXPECT_FALSE(w.TableExists("SList(13)"));
  }
  const QString backup = dir.filePath(QStringLiteral("backup.dat"));
  ASSERT_TRUE(w.BackupTo(backup).ok());
  {
    auto b = Database::Open(backup, OpenMode::ReadOnly);
    ASSERT_TRUE(b.ok());
    EXPECT_TRUE(b->TableExists("SList(12)"));
    EXPECT_TRUE(b->TableExists("Ly1Gp1"));
    EXPECT_EQ(b->Scalar("SELECT count(*) FROM \"SList(12)\"")->asInt(), 2);
  }

  // Closing deletes the shard files with the file; the backup's go with it.
  auto shardFiles = [this](const QString& path) {
    int n = 0;
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
      if (f.absoluteFilePath().startsWith(path + QStringLiteral("-"))) ++n;
    return n;
  };
  EXPECT_GT(shardFiles(workPath), 0);
  w.Close();
  EXPECT_FALSE(QFileInfo::exists(workPath));
  EXPECT_EQ(shardFiles(workPath), 0);
  EXPECT_GT(shardFiles(backup), 0);
  RemoveDatabaseFiles(backup);
  EXPECT_FALSE(QFileInfo::exists(backup));
  EXPECT_EQ(shardFiles(backup), 0);
}

// A memory database has shards too (private temporary ones).
TEST(DbMemory, PerObjectTablesInShards) {
  auto m = Database::OpenMemory();
  ASSERT_TRUE(m.ok());
  ASSERT_TRUE(m->Exec("CREATE TABLE \"List\" (\"_ord\" INTEGER PRIMARY KEY, \"Obj\" INT16)").ok());
  ASSERT_TRUE(m->CreateTableFromTemplate("PList(9)", *m, "List").ok());
  EXPECT_TRUE(m->TableExists("PList(9)"));
  EXPECT_EQ(m->Scalar("SELECT count(*) FROM main.sqlite_master WHERE name = 'PList(9)'")->asInt(), 0);
  ASSERT_TRUE(m->Exec("INSERT INTO \"PList(9)\" (\"Obj\") VALUES (4)").ok());
  EXPECT_EQ(m->Scalar("SELECT \"Obj\" FROM \"PList(9)\"")->asInt(), 4);
}

TEST_F(DbDatabase, TemplateCopyIsAFreshTempFile) {
  QString templ = MakeFile(QStringLiteral("HGNstd.dat"), hgn::testing::kFixtureSchema);
  QString copyPath;
  {
    auto copy = Database::CopyOfTemplate(templ, QStringLiteral("tw"), dir.path());
    ASSERT_TRUE(copy.ok()) << copy.message().toStdString();
    copyPath = copy->path();
    EXPECT_NE(copyPath, templ);
    EXPECT_TRUE(QFileInfo(copyPath).fileName().startsWith(QStringLiteral("tw")));
    EXPECT_TRUE(QFileInfo::exists(copyPath));
    EXPECT_TRUE(copy->deleteOnClose());
    EXPECT_TRUE(copy->TableExists("LB(1)"));
    auto layer = copy->OpenTable("Layer");
    ASSERT_TRUE(layer.ok());
    EXPECT_EQ(layer->RecordCount().value(), 2);
    EXPECT_EQ(layer->Text("LayerName").value(), QStringLiteral("一"));
    ASSERT_TRUE(layer->Write("LayerName", QStringLiteral("変更")).ok());
    // A second copy gets another file.
    auto copy2 = Database::CopyOfTemplate(templ, QStringLiteral("tw"), dir.path());
    ASSERT_TRUE(copy2.ok());
    EXPECT_NE(copy2->path(), copyPath);
  }
  EXPECT_FALSE(QFileInfo::exists(copyPath));  // deleted on close
  // The template is untouched.
  auto t = Database::Open(templ, OpenMode::ReadOnly);
  ASSERT_TRUE(t.ok());
  auto layer = t->OpenTable("Layer");
  ASSERT_TRUE(layer.ok());
  EXPECT_EQ(layer->Text("LayerName").value(), QStringLiteral("一"));
  EXPECT_FALSE(layer->Write("LayerName", QStringLiteral("x")).ok());  // read-only

  EXPECT_FALSE(Database::CopyOfTemplate(dir.filePath(QStringLiteral("missing.dat"))).ok());

  // Into a fixed file name (the copy store), kept on close unless asked.
  const QString store = dir.filePath(QStringLiteral("twc_store.tmp"));
  {
    auto s = Database::CopyTemplateTo(templ, store);
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(s->TableExists("Types"));
  }
  EXPECT_TRUE(QFileInfo::exists(store));
}

TEST_F(DbDatabase, CreateTableFromTemplate) {
  QString typePath = MakeFile(QStringLiteral("HGNtype.dat"), hgn::testing::kTypeSchema);
  ASSERT_TRUE(CreateTableFromTemplate(work, "PList(5)", "List", typePath).ok());
  EXPECT_TRUE(work.TableExists("PList(5)"));
  auto cols = work.Columns("PList(5)");
  ASSERT_TRUE(cols.ok());
  ASSERT_EQ(cols->size(), 4u);
  EXPECT_EQ((*cols)[0].name, "_ord");
  EXPECT_TRUE((*cols)[0].isKey);
  EXPECT_EQ((*cols)[1].name, "Obj");
  EXPECT_EQ((*cols)[1].type, ColType::Int16);
  EXPECT_EQ((*cols)[3].name, "Disp");
  EXPECT_EQ((*cols)[3].type, ColType::Bool);
  auto list = work.OpenTable("PList(5)");
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(list->FieldCount(), 3);
  EXPECT_EQ(list->RecordCount().value(), 0);
  // The types carry over: an Integer is still range-checked.
  EXPECT_FALSE(list->Append({{"Obj", 40000}}).ok());
  ASSERT_TRUE(list->Append({{"Obj", 2}, {"Dms", 3}}).ok());
  ASSERT_TRUE(list->MoveFirst().ok());
  EXPECT_FALSE(list->Bool("Disp").value());  // the template's default
  EXPECT_FALSE(list->IsNull("Disp").value());

  // A part table accepts a row appended with no values.
  ASSERT_TRUE(CreateTableFromTemplate(work, "Part(3)", "Part", typePath).ok());
  auto part = work.OpenTable("Part(3)");
  ASSERT_TRUE(part.ok());
  EXPECT_EQ(part->FieldCount(), 25);
  ASSERT_TRUE(part->Append({}).ok());
  ASSERT_TRUE(part->Append({}).ok());
  EXPECT_EQ(part->RecordCount().value(), 2);

  // A template without an ordinal gets one, hidden.
  ASSERT_TRUE(CreateTableFromTemplate(work, "mS(1)", "mS", typePath).ok());
  auto ms = work.Columns("mS(1)");
  ASSERT_TRUE(ms.ok());
  EXPECT_EQ((*ms)[0].name, "_ord");
  EXPECT_EQ(work.OpenTable("mS(1)")->FieldCount(), 2);
}

TEST_F(DbDatabase, TemplateNamesAreExact) {
  QString typePath = MakeFile(QStringLiteral("HGNtype.dat"), hgn::testing::kTypeSchema);
  EXPECT_FALSE(CreateTableFromTemplate(work, "PList(6)", "list", typePath).ok());
  EXPECT_FALSE(work.TableExists("PList(6)"));
  EXPECT_FALSE(CreateTableFromTemplate(work, "PList(6)", "Nothing", typePath).ok());
  EXPECT_FALSE(work.TableExists("PList(6)"));
  EXPECT_FALSE(CreateTableFromTemplate(work, "PList(6)\"; DROP TABLE \"Line", "List", typePath).ok());
  EXPECT_TRUE(work.TableExists("Line"));
  EXPECT_FALSE(CreateTableFromTemplate(work, "Line", "List", typePath).ok());  // exists
  EXPECT_FALSE(CreateTableFromTemplate(work, "X", "List", dir.filePath(QStringLiteral("none.dat"))).ok());
}

TEST_F(DbDatabase, DropAndClear) {
  ASSERT_TRUE(work.ClearTable("Layer").ok());
  EXPECT_EQ(Scalar("SELECT count(*) FROM \"Layer\"").asInt(), 0);
  ASSERT_TRUE(work.DropTable("Layer").ok());
  EXPECT_FALSE(work.TableExists("Layer"));
  EXPECT_FALSE(work.DropTable("Layer").ok());
  EXPECT_FALSE(work.OpenTable("Layer").ok());
}

TEST_F(DbDatabase, TableNamesAndBackup) {
  auto names = work.TableNames();
  ASSERT_TRUE(names.ok());
  EXPECT_NE(std::find(names->begin(), names->end(), "LB(1)"), names->end());
  const QString path = dir.filePath(QStringLiteral("backup.dat"));
  ASSERT_TRUE(work.BackupTo(path).ok());
  auto b = Database::Open(path);
  ASSERT_TRUE(b.ok());
  EXPECT_TRUE(b->TableExists("Ly1Part"));
}

// The type database built from data/HGNtype.sql, when this build has it.
TEST(DbDataFiles, RealTypeDatabaseTemplates) {
  const QString typePath = DataFilePath(QStringLiteral("HGNtype.dat"));
  if (!QFileInfo::exists(typePath)) GTEST_SKIP() << "no HGNtype.dat in " << DataDir().toStdString();
  auto work = Database::OpenMemory();
  ASSERT_TRUE(work.ok());
  const struct {
    const char* table;
    const char* templ;
    int fields;
  } cases[] = {{"Ly1ML0", "Sen", 4}, {"Ly1Gp1", "D3", 3}, {"PList(5)", "List", 3}, {"Ly1Part", "Part", 25},
               {"mS(1)", "mS", 2}};
  for (const auto& c : cases) {
    ASSERT_TRUE(CreateTableFromTemplate(*work, c.table, c.templ, typePath).ok()) << c.templ;
    auto rs = work->OpenTable(c.table);
    ASSERT_TRUE(rs.ok());
    EXPECT_EQ(rs->FieldCount(), c.fields) << c.templ;
    EXPECT_EQ(rs->RecordCount().value(), 0) << c.templ;
    EXPECT_TRUE(rs->Append({}).ok()) << c.templ;
  }
}

// Rows appended many to a statement: what they store, and when they are in
// the table.
using DbRowAppender = hgn::testing::DbFixture;

// Every row of a table as text: each column's storage class and value.
std::vector<std::string> Dump(Database& d, const std::string& table) {
  auto cols = d.Columns(table);
  EXPECT_TRUE(cols.ok());
  std::string sql = "SELECT ";
  for (std::size_t i = 0; cols.ok() && i < cols->size(); ++i) {
    const std::string q = Quoted((*cols)[i].name);
    sql += (i > 0 ? " || '|' || typeof(" : "typeof(") + q + ") || ':' || quote(" + q + ")";
  }
  sql += " FROM " + Quoted(table) + " ORDER BY rowid";
  std::vector<std::string> rows;
  auto q = d.Prepare(sql);
  EXPECT_TRUE(q.ok()) << q.message().toStdString();
  if (!q.ok()) return rows;
  while (true) {
    auto step = q->Step();
    EXPECT_TRUE(step.ok());
    if (!step.ok() || !*step) break;
    rows.push_back(q->Column(0).asText().toStdString());
  }
  return rows;
}

// Each row stored as an INSERT of the same values bound one by one stores
// it: the columns' types convert alike (whole reals into whole-number
// columns, digits given as text, reals that stay reals), texts and blobs
// keep every byte, keys follow in order; over more rows than one statement
// takes, so that rows handed on unasked and the rest handed on by Flush
// meet in order.
TEST_F(DbRowAppender, StoresEachRowAsABoundInsertDoes) {
  ASSERT_TRUE(work.ExecScript(R"SQL(
    CREATE TABLE "Types2" ("_ord" INTEGER PRIMARY KEY, "I" INT16, "L" INT32, "S" SINGLE, "D" DOUBLE,
      "B" BOOL, "T" DATE, "X" TEXT, "Y" BLOB);
    INSERT INTO "Types2" ("I", "L", "S", "D", "B", "T", "X") VALUES (7, 70000, 1.5, 2.25, -1, 45000.5, 'abc');
  )SQL").ok());
  const std::vector<Row> cases = {
      {Value(3), Value(70000), Value(1.5), Value(2.25), Value(true), Value(45000.5), Value("線"), Value()},
      {Value(4.0), Value(-2.5), Value(7), Value(1e300), Value(false), Value(0.0), Value(""),
       Value(QByteArray("a\0b", 3))},
      {Value("12"), Value("x"), Value(" 3.5"), Value(), Value(int64_t{1} << 40), Value("45000"),
       Value(QString::fromUtf8("名前\xef\xbd\xb1")), Value(QByteArray())},
      {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()},
  };
  const std::vector<std::string> columns = {"I", "L", "S", "D", "B", "T", "X", "Y"};
  auto bound = work.Prepare(
      R"(INSERT INTO "Types" ("I", "L", "S", "D", "B", "T", "X", "Y") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
  ASSERT_TRUE(bound.ok());
  auto out = RowAppender::Open(work, "Types2", columns);
  ASSERT_TRUE(out.ok()) << out.message().toStdString();
  Savepoint sp(work);
  constexpr int kRows = 2500;  // more than two statements' worth of eight columns
  for (int n = 0; n < kRows; ++n) {
    Row row = cases[static_cast<std::size_t>(n) % cases.size()];
    if (n % cases.size() == 0) row[1] = Value(n);  // tells the rows apart
    bound->Reset();
    for (std::size_t i = 0; i < row.size(); ++i) ASSERT_TRUE(bound->Bind(static_cast<int>(i) + 1, row[i]).ok());
    ASSERT_TRUE(bound->Step().ok());
    for (const Value& v : row) out->Add(v);
    ASSERT_TRUE(out->EndRow().ok());
  }
  ASSERT_TRUE(out->Flush().ok());
  ASSERT_TRUE(sp.Commit().ok());
  const std::vector<std::string> expected = Dump(work, "Types");
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kRows) + 1);
  EXPECT_EQ(Dump(work, "Types2"), expected);
  // The typed calls store what Add of the same Values stores.
  auto typed = RowAppender::Open(work, "Types2", {"I", "S", "X"});
  ASSERT_TRUE(typed.ok());
  typed->Int(5);
  typed->Real(0.5);
  typed->Text(QByteArray("名"));
  ASSERT_TRUE(typed->EndRow().ok());
  typed->Null();
  typed->Real(8.0);
  typed->Text(QByteArray());
  ASSERT_TRUE(typed->EndRow().ok());
  ASSERT_TRUE(typed->Flush().ok());
  const std::vector<std::string> rows = Dump(work, "Types2");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows) + 3);
  EXPECT_EQ(Scalar(R"(SELECT quote("I") || quote("S") || quote("X") FROM "Types2" WHERE "_ord" = 2502)").asText(),
            QStringLiteral("50.5'名'"));
  EXPECT_EQ(Scalar(R"(SELECT typeof("I") || quote("S") || quote("X") FROM "Types2" WHERE "_ord" = 2503)").asText(),
            QStringLiteral("null8''"));
}

// Rows wait until they are handed on; a row of the wrong number of values
// is dropped alone; a statement that fails leaves none of its rows, and the
// appender goes on with the next.
TEST_F(DbRowAppender, RowsReachTheTableWhenHandedOnAndNotHalfWay) {
  auto count = [this](const char* table) {
    return Scalar((std::string("SELECT COUNT(*) FROM ") + Quoted(table)).c_str()).asInt();
  };
  auto out = RowAppender::Open(work, "FcsObj", {"Obj", "Dms"});
  ASSERT_TRUE(out.ok());
  for (int i = 1; i <= 3; ++i) {
    out->Int(2);
    out->Int(i);
    ASSERT_TRUE(out->EndRow().ok());
  }
  EXPECT_EQ(count("FcsObj"), 0);
  out->Int(9);
  EXPECT_FALSE(out->EndRow().ok());
  out->Int(3);
  out->Int(4);
  ASSERT_TRUE(out->EndRow().ok());
  out->Int(5);  // a row never ended
  ASSERT_TRUE(out->Flush().ok());
  EXPECT_EQ(count("FcsObj"), 4);
  EXPECT_EQ(Scalar(R"(SELECT group_concat("Obj" || '.' || "Dms", ' ') FROM "FcsObj")").asText(),
            QStringLiteral("2.1 2.2 2.3 3.4"));
  EXPECT_TRUE(out->Flush().ok());  // nothing waiting
  EXPECT_EQ(count("FcsObj"), 4);

  ASSERT_TRUE(work.Exec(R"(CREATE TABLE "NN" ("_ord" INTEGER PRIMARY KEY, "A" INT16 NOT NULL))").ok());
  auto nn = RowAppender::Open(work, "NN", {"A"});
  ASSERT_TRUE(nn.ok());
  nn->Int(1);
  ASSERT_TRUE(nn->EndRow().ok());
  nn->Null();
  ASSERT_TRUE(nn->EndRow().ok());
  nn->Int(3);
  ASSERT_TRUE(nn->EndRow().ok());
  EXPECT_FALSE(nn->Flush().ok());
  EXPECT_EQ(count("NN"), 0);
  nn->Int(4);
  ASSERT_TRUE(nn->EndRow().ok());
  ASSERT_TRUE(nn->Flush().ok());
  EXPECT_EQ(Scalar(R"(SELECT group_concat("A") FROM "NN")").asText(), QStringLiteral("4"));

  EXPECT_FALSE(RowAppender::Open(work, "Nothing", {"A"}).ok());
  EXPECT_FALSE(RowAppender::Open(work, "NN", {"B"}).ok());
  EXPECT_FALSE(RowAppender::Open(work, "NN", std::vector<std::string>(65, "A")).ok());
}

// Handed on in the background, rows store exactly what they store handed on
// at once, in order, over several statements and the last Flush; a
// statement that fails there is reported by a later EndRow or by Flush and
// leaves none of its rows, the other statements' rows stay. Walked twice.
TEST_F(DbRowAppender, RowsHandedOnInTheBackgroundStoreWhatRowsHandedOnAtOnceStore) {
  ASSERT_TRUE(work.ExecScript(R"SQL(
    CREATE TABLE "A1" ("_ord" INTEGER PRIMARY KEY, "I" INT16, "S" SINGLE, "X" TEXT, "N" INT16 NOT NULL);
    CREATE TABLE "A2" ("_ord" INTEGER PRIMARY KEY, "I" INT16, "S" SINGLE, "X" TEXT, "N" INT16 NOT NULL);
  )SQL").ok());
  const std::vector<std::string> columns = {"I", "S", "X", "N"};
  constexpr int kRows = 30000;  // several statements' worth of four columns in either way
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto now = RowAppender::Open(work, "A1", columns);
    auto later = RowAppender::Open(work, "A2", columns, RowAppender::Handing::Background);
    ASSERT_TRUE(now.ok() && later.ok());
    for (RowAppender* out : {&*now, &*later}) {
      for (int n = 0; n < kRows; ++n) {
        out->Add(n % 3 == 0 ? Value(n % 7 + 0.0) : Value(n % 11));
        out->Real(n * 0.25);
        out->Text(n % 5 == 0 ? QByteArray("線") : QByteArray::number(n));
        out->Int(n);
        ASSERT_TRUE(out->EndRow().ok());
      }
      ASSERT_TRUE(out->Flush().ok());
    }
    EXPECT_EQ(Dump(work, "A2"), Dump(work, "A1"));
    ASSERT_EQ(Dump(work, "A2").size(), static_cast<std::size_t>(kRows) * (round + 1));
  }
  // A row the table refuses, in the second of the statements.
  ASSERT_TRUE(work.Exec(R"(DELETE FROM "A2")").ok());
  auto out = RowAppender::Open(work, "A2", columns, RowAppender::Handing::Background);
  ASSERT_TRUE(out.ok());
  bool failed = false;
  for (int n = 0; n < kRows; ++n) {
    out->Int(1);
    out->Real(0.5);
    out->Text(QByteArray("x"));
    if (n == 9000) out->Null(); else out->Int(n);
    failed = !out->EndRow().ok() || failed;
  }
  failed = !out->Flush().ok() || failed;
  EXPECT_TRUE(failed);
  // The failed statement's rows are missing, and only those: one run of
  // rows around the refused one, shorter than half of them.
  const int64_t stored = Scalar(R"(SELECT COUNT(*) FROM "A2")").asInt();
  const int64_t below = Scalar(R"(SELECT MAX("N") FROM "A2" WHERE "N" < 9000)").asInt();
  const int64_t above = Scalar(R"(SELECT MIN("N") FROM "A2" WHERE "N" > 9000)").asInt();
  EXPECT_EQ(Scalar(R"(SELECT MIN("N") FROM "A2")").asInt(), 0);
  EXPECT_EQ(Scalar(R"(SELECT MAX("N") FROM "A2")").asInt(), kRows - 1);
  EXPECT_EQ(stored, kRows - (above - below - 1));
  EXPECT_LT(above - below - 1, kRows / 2);
  out->Int(1);
  out->Real(0.5);
  out->Text(QByteArray("y"));
  out->Int(-1);
  ASSERT_TRUE(out->EndRow().ok());
  ASSERT_TRUE(out->Flush().ok());
  EXPECT_EQ(Scalar(R"(SELECT COUNT(*) FROM "A2" WHERE "X" = 'y')").asInt(), 1);
}

// Rows handed on inside a savepoint go with its rollback, and the table's
// rows are what a read of it finds at once after the hand-over (a per-object
// table in a shard of a working copy as well).
TEST_F(DbRowAppender, RowsHandedOnAreChangesLikeAnyOther) {
  auto copy = Database::CopyOfTemplate(dir.filePath(QStringLiteral("work.dat")), QStringLiteral("tw"), dir.path());
  ASSERT_TRUE(copy.ok()) << copy.message().toStdString();
  const QString typePath = MakeFile(QStringLiteral("HGNtype.dat"), hgn::testing::kTypeSchema);
  auto types = Database::Open(typePath, OpenMode::ReadOnly);
  ASSERT_TRUE(types.ok());
  ASSERT_TRUE(copy->CreateTableFromTemplate("mS(7)", *types, "mS").ok());
  {
    Savepoint sp(*copy);
    auto rs = copy->OpenTable("mS(7)");
    ASSERT_TRUE(rs.ok());
    auto before = rs->RecordCount();
    ASSERT_TRUE(before.ok());
    EXPECT_EQ(*before, 0);
    auto out = RowAppender::Open(*copy, "mS(7)", {"X", "Y"});
    ASSERT_TRUE(out.ok()) << out.message().toStdString();
    out->Int(1);
    out->Int(2);
    ASSERT_TRUE(out->EndRow().ok());
    ASSERT_TRUE(out->Flush().ok());
    auto n = rs->RecordCount();
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 1);
    ASSERT_TRUE(rs->MoveFirst().ok());
    EXPECT_EQ(rs->Get("Y").value_or(Value()).asInt(), 2);
  }
  auto after = copy->Scalar(R"sql(SELECT COUNT(*) FROM "mS(7)")sql");
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after->asInt(), 0);
}

}  // namespace
}  // namespace hgn::db
