// Tables handed over with their rows and made in the engine on first use:
// nothing a caller does may tell them from tables made at once, rollbacks
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/db_fixture.h"

namespace hgn::db {
namespace {

class DbDeferred : public hgn::testing::DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    auto t = Database::Open(MakeFile(QStringLiteral("HGNtype.dat"), hgn::testing::kTypeSchema), OpenMode::ReadOnly);
    ASSERT_TRUE(t.ok());
    types = std::move(t).value();
    // A working copy as a project is read into: a file with its shards.
    auto copy = Database::CopyOfTemplate(MakeFile(QStringLiteral("HGNstd.dat"), hgn::testing::kFixtureSchema),
                                         QStringLiteral("tw"), dir.path());
    ASSERT_TRUE(copy.ok()) << copy.message().toStdString();
    w = std::move(copy).value();
  }

  // Two members, "Disp" given; the list of the member tests below.
  Status Defer(const char* name, std::vector<Row> rows = {{Value(7), Value(3), Value(true)},
                                                          {Value(8), Value(12), Value(false)}}) {
    return w.CreateDeferredTable(name, types, "List", {"Obj", "Dms", "Disp"}, std::move(rows));
  }

  // Whether the table is in the file, as another connection sees the file.
  bool InFile(const char* name) {
    auto other = Database::Open(w.path(), OpenMode::ReadOnly);
    EXPECT_TRUE(other.ok());
    return other.ok() && other->TableExists(name);
  }

  // The (Obj, Dms, Disp) rows in their order, read through a record set.
  std::vector<std::tuple<int, int, bool>> Members(const char* name) {
    std::vector<std::tuple<int, int, bool>> out;
    auto rs = w.OpenTable(name);
    EXPECT_TRUE(rs.ok()) << rs.message().toStdString();
    if (!rs.ok()) return out;
    for (; !rs->Eof(); (void)rs->MoveNext())
      out.emplace_back(rs->Int16("Obj").value_or(-99), rs->Int16("Dms").value_or(-99), rs->Bool("Disp").value_or(false));
    return out;
  }

  using Members_ = std::vector<std::tuple<int, int, bool>>;
  const Members_ kTwo{{7, 3, true}, {8, 12, false}};

  Database types;
  Database w;
};

TEST_F(DbDeferred, RowsComeBackFieldByFieldAsFromAMadeTable) {
  // Values as a project file gives them.
  const std::vector<Row> rows = {{Value(7), Value(3), Value(true)},
                                 {Value(8), Value(int64_t{-32768}), Value(false)},
                                 {Value(7), Value(32767), Value(int64_t{1})}};
  ASSERT_TRUE(Defer("SList(12)", rows).ok());
  EXPECT_TRUE(w.TableExists("SList(12)"));
  EXPECT_FALSE(w.TableExists("slist(12)"));
  EXPECT_FALSE(InFile("SList(12)"));  // not made yet

  // The same rows into a table made at once.
  ASSERT_TRUE(w.CreateTableFromTemplate("SList(13)", types, "List").ok());
  for (const Row& r : rows)
    ASSERT_TRUE(w.Exec("INSERT INTO \"SList(13)\" (\"Obj\", \"Dms\", \"Disp\") VALUES (?1, ?2, ?3)", r).ok());
  auto kept = w.Prepare("SELECT \"_ord\", \"Obj\", typeof(\"Obj\"), \"Dms\", typeof(\"Dms\"), \"Disp\" FROM \"slist(12)\" ORDER BY \"_ord\"");
  auto made = w.Prepare("SELECT \"_ord\", \"Obj\", typeof(\"Obj\"), \"Dms\", typeof(\"Dms\"), \"Disp\" FROM \"SList(13)\" ORDER BY \"_ord\"");
  ASSERT_TRUE(kept.ok()) << kept.message().toStdString();
  ASSERT_TRUE(made.ok());
  int n = 0;
  while (kept->Step().value_or(false)) {
    ASSERT_TRUE(made->Step().value_or(false));
    for (int c = 0; c < 6; ++c) EXPECT_EQ(kept->Column(c), made->Column(c)) << "row " << n << " column " << c;
    ++n;
  }
  EXPECT_FALSE(made->Step().value_or(true));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Members("SList(12)"), (Members_{{7, 3, true}, {8, -32768, false}, {7, 32767, true}}));

  // Values the column types convert, or a Null, are stored at once, as a
  // refusal must come at once.
  ASSERT_TRUE(Defer("SList(14)", {{Value(QStringLiteral("8")), Value(2.0), Value()}}).ok());
  EXPECT_TRUE(InFile("SList(14)"));
  EXPECT_EQ(Members("SList(14)"), (Members_{{8, 2, false}}));

  // A column left out takes the template's default.
  ASSERT_TRUE(w.CreateDeferredTable("PList(4)", types, "List", {"Dms"}, {{Value(5)}}).ok());
  EXPECT_EQ(Members("PList(4)"), (Members_{{0, 5, false}}));
  EXPECT_TRUE(w.Scalar("SELECT \"Obj\" FROM \"PList(4)\"")->isNull());
}

TEST_F(DbDeferred, EveryWayOfReachingATableMakesItFirst) {
  struct Case {
    const char* what;
    std::function<void(Database&)> reach;
  };
  const std::vector<Case> cases = {
      {"record set", [](Database& d) { EXPECT_TRUE(d.OpenTable("SList(5)").ok()); }},
      {"column list", [](Database& d) { EXPECT_EQ(d.Columns("SList(5)")->size(), 4u); }},
      {"statement, other case", [](Database& d) { EXPECT_EQ(d.Scalar("SELECT count(*) FROM \"slist(5)\"")->asInt(), 2); }},
      {"statement in brackets", [](Database& d) { EXPECT_EQ(d.Scalar("SELECT count(*) FROM [SList(5)]")->asInt(), 2); }},
      {"prepared query", [](Database& d) { EXPECT_TRUE(d.Prepare("DELETE FROM \"SList(5)\" WHERE 0").ok()); }},
      {"catalogue", [](Database& d) {
         EXPECT_EQ(d.Scalar("SELECT count(*) FROM sqlite_schema WHERE name = 'SList(5)'")->asInt(), 0);  // in a shard
         EXPECT_EQ(d.Scalar("SELECT count(*) FROM hgn_shard5.sqlite_master WHERE name = 'SList(5)'")->asInt(), 1);
       }},
      {"table names", [](Database& d) {
         auto names = d.TableNames();
         ASSERT_TRUE(names.ok());
         EXPECT_EQ(std::count(names->begin(), names->end(), "SList(5)"), 1);
       }},
      {"script", [](Database& d) { EXPECT_TRUE(d.ExecScript("UPDATE \"Layer\" SET \"Zf\" = 0;").ok()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Defer("SList(5)").ok());
    EXPECT_FALSE(InFile("SList(5)"));
    c.reach(w);
    EXPECT_TRUE(InFile("SList(5)"));
    EXPECT_EQ(Members("SList(5)"), kTwo);
    ASSERT_TRUE(w.DropTable("SList(5)").ok());
  }
  // A statement that names other tables leaves it alone.
  ASSERT_TRUE(Defer("SList(6)").ok());
  ASSERT_TRUE(w.Exec("UPDATE \"LB(1)\" SET \"Dsp\" = 0 WHERE 'SList(6)' <> \"Obj\"").ok());
  EXPECT_FALSE(InFile("SList(6)"));
}

// The writer reads a kept list without making it, when that reads the same.
TEST_F(DbDeferred, KeptRowsReadAsASelectWould) {
  ASSERT_TRUE(Defer("SList(3)").ok());
  auto rows = w.KeptRows("slist(3)", {"Dms", "Disp", "Obj"});
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(*rows, (std::vector<Row>{{Value(3), Value(-1), Value(7)}, {Value(12), Value(0), Value(8)}}));
  EXPECT_FALSE(InFile("SList(3)"));
  // A column not given (it takes its default) and a table made are read by
  // statements.
  ASSERT_TRUE(w.CreateDeferredTable("SList(4)", types, "List", {"Obj"}, {{Value(8)}}).ok());
  EXPECT_FALSE(w.KeptRows("SList(4)", {"Obj", "Disp"}).has_value());
  EXPECT_TRUE(w.KeptRows("SList(4)", {"Obj"}).has_value());
  EXPECT_EQ(w.Scalar("SELECT count(*) FROM \"SList(3)\"")->asInt(), 2);
  EXPECT_FALSE(w.KeptRows("SList(3)", {"Obj"}).has_value());
  EXPECT_FALSE(w.KeptRows("Layer", {"Zf"}).has_value());
  // Columns whose types turn integers into reals or text are read by
  // statements; the others come back as the engine stores them.
  ASSERT_TRUE(w.CreateDeferredTable("Ty(1)", work, "Types", {"I", "S", "B", "D", "X"},
                                    {{Value(1), Value(2), Value(-1), Value(4), Value(5)}})
                  .ok());
  EXPECT_FALSE(InFile("Ty(1)"));
  EXPECT_EQ(w.KeptRows("Ty(1)", {"I", "S", "B"}), (std::vector<Row>{{Value(1), Value(2), Value(-1)}}));
  EXPECT_FALSE(w.KeptRows("Ty(1)", {"D"}).has_value());
  EXPECT_FALSE(w.KeptRows("Ty(1)", {"X"}).has_value());
  EXPECT_EQ(w.Scalar("SELECT typeof(\"I\") || typeof(\"S\") || typeof(\"B\") || typeof(\"D\") || typeof(\"X\") "
                     "FROM \"Ty(1)\"")
                ->asText(),
            QStringLiteral("integerintegerintegerrealtext"));
}

// Tables handed over one after another with the same columns: each is
// judged by its own template, whatever the one before had.
TEST_F(DbDeferred, EachTableIsJudgedByItsOwnTemplate) {
  ASSERT_TRUE(work.ExecScript("CREATE TABLE \"TInt\" (\"V\" INTEGER); CREATE TABLE \"TReal\" (\"V\" REAL);"
                              "CREATE TABLE \"TOther\" (\"W\" INTEGER);")
                  .ok());
  struct Case {
    const char* table;
    const char* templateName;
    const char* column;
    bool ok;
    bool kept;  // its rows read without making it
  };
  const Case cases[] = {
      {"A(1)", "TInt", "V", true, true},    {"A(2)", "TReal", "V", true, false}, {"A(3)", "TInt", "V", true, true},
      {"A(4)", "TOther", "V", false, false}, {"A(5)", "TOther", "W", true, true}, {"A(6)", "TOther", "V", false, false},
      {"A(7)", "TReal", "V", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w.CreateDeferredTable(c.table, work, c.templateName, {c.column}, {{Value(4)}}).ok(), c.ok) << c.table;
    EXPECT_EQ(w.TableExists(c.table), c.ok) << c.table;
    EXPECT_EQ(w.KeptRows(c.table, {c.column}).has_value(), c.kept) << c.table;
  }
  for (const Case& c : cases) {
    if (!c.ok) continue;
    auto type = w.Scalar(std::string("SELECT typeof(") + Quoted(c.column) + ") FROM " + Quoted(c.table));
    ASSERT_TRUE(type.ok()) << c.table;
    EXPECT_EQ(type->asText(), QString::fromLatin1(std::string_view(c.templateName) == "TReal" ? "real" : "integer"))
        << c.table;
  }
}

TEST_F(DbDeferred, NamesAreOneTableWithMadeOnes) {
  ASSERT_TRUE(Defer("SList(2)").ok());
  EXPECT_FALSE(Defer("SList(2)").ok());
  EXPECT_FALSE(Defer("slist(2)").ok());
  EXPECT_FALSE(w.CreateTableFromTemplate("SList(2)", types, "List").ok());
  ASSERT_TRUE(w.CreateTableFromTemplate("SList(3)", types, "List").ok());
  EXPECT_FALSE(Defer("SList(3)").ok());
  // What inserting the rows would have refused is refused now.
  EXPECT_FALSE(w.CreateDeferredTable("SList(4)", types, "List", {"Obj", "Nope"}, {}).ok());
  EXPECT_FALSE(w.CreateDeferredTable("SList(4)", types, "List", {"Obj"}, {{Value(1), Value(2)}}).ok());
  EXPECT_FALSE(w.CreateDeferredTable("SList(4)", types, "NoTemplate", {"Obj"}, {}).ok());
  EXPECT_FALSE(w.TableExists("SList(4)"));
  // A name that needs no quoting is made at once.
  ASSERT_TRUE(w.CreateDeferredTable("Ly3Gp1", types, "D3", {"X"}, {{Value(1.5)}}).ok());
  EXPECT_TRUE(InFile("Ly3Gp1"));
  // A dropped one can be handed over again.
  ASSERT_TRUE(w.DropTable("SList(2)").ok());
  EXPECT_FALSE(w.TableExists("SList(2)"));
  EXPECT_FALSE(w.OpenTable("SList(2)").ok());
  ASSERT_TRUE(Defer("SList(2)", {{Value(7), Value(9), Value(true)}}).ok());
  EXPECT_EQ(Members("SList(2)"), (Members_{{7, 9, true}}));
}

TEST_F(DbDeferred, RollbacksLeaveTheListsAsTheyWere) {
  ASSERT_TRUE(Defer("SList(1)").ok());

  // Handed over inside a savepoint that is rolled back: gone.
  {
    Savepoint sp(w);
    ASSERT_TRUE(Defer("SList(9)").ok());
    EXPECT_TRUE(w.TableExists("SList(9)"));
  }
  EXPECT_FALSE(w.TableExists("SList(9)"));
  EXPECT_FALSE(w.OpenTable("SList(9)").ok());

  // First used and changed inside a savepoint that is rolled back: the list
  // is back as it was, and still not made.
  {
    Savepoint sp(w);
    auto rs = w.OpenTable("SList(1)");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Append({{"Obj", 7}, {"Dms", 40}}).ok());
    EXPECT_EQ(w.Scalar("SELECT count(*) FROM \"SList(1)\"")->asInt(), 3);
  }
  EXPECT_TRUE(w.TableExists("SList(1)"));
  EXPECT_FALSE(InFile("SList(1)"));
  EXPECT_EQ(Members("SList(1)"), kTwo);
  ASSERT_TRUE(w.DropTable("SList(1)").ok());
  ASSERT_TRUE(Defer("SList(1)").ok());

  // Used in an inner savepoint that is kept, the outer one rolled back.
  {
    Savepoint outer(w);
    {
      Savepoint inner(w);
      ASSERT_TRUE(w.Exec("DELETE FROM \"SList(1)\" WHERE \"Dms\" = 3").ok());
      ASSERT_TRUE(inner.Commit().ok());
    }
    EXPECT_EQ(Members("SList(1)"), (Members_{{8, 12, false}}));
  }
  EXPECT_EQ(Members("SList(1)"), kTwo);

  // Dropped inside a savepoint rolled back: back with its rows.
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.DropTable("SList(1)").ok());
    EXPECT_FALSE(w.TableExists("SList(1)"));
  }
  EXPECT_EQ(Members("SList(1)"), kTwo);

  // Used inside a kept savepoint: made for good; a later rollback keeps it.
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.Exec("UPDATE \"SList(1)\" SET \"Disp\" = -1").ok());
    ASSERT_TRUE(sp.Commit().ok());
  }
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.Exec("UPDATE \"SList(1)\" SET \"Dms\" = 0").ok());
  }
  EXPECT_TRUE(InFile("SList(1)"));
  EXPECT_EQ(Members("SList(1)"), (Members_{{7, 3, true}, {8, 12, true}}));
}

TEST_F(DbDeferred, StatementsAndRecordSetsOutliveARollbackThatTookTheirTable) {
  ASSERT_TRUE(Defer("PList(2)").ok());
  std::optional<Query> q;
  std::optional<Recordset> rs;
  {
    Savepoint sp(w);
    auto prepared = w.Prepare("SELECT count(*) FROM \"PList(2)\"");
    ASSERT_TRUE(prepared.ok());
    q.emplace(std::move(prepared).value());
    auto opened = w.OpenTable("PList(2)");
    ASSERT_TRUE(opened.ok());
    rs.emplace(std::move(opened).value());
  }
  EXPECT_FALSE(InFile("PList(2)"));
  ASSERT_TRUE(q->Step().value_or(false));
  EXPECT_EQ(q->Column(0).asInt(), 2);
  q->Reset();
  ASSERT_TRUE(rs->MoveLast().ok());
  EXPECT_EQ(rs->Int16("Dms").value_or(-1), 12);
  EXPECT_EQ(rs->RecordCount().value_or(-1), 2);
}

TEST_F(DbDeferred, SavepointsOfStatementTextMakeEveryTableFirst) {
  ASSERT_TRUE(Defer("SList(1)").ok());
  ASSERT_TRUE(w.Exec("SAVEPOINT mine").ok());
  EXPECT_TRUE(InFile("SList(1)"));
  ASSERT_TRUE(Defer("SList(2)").ok());  // made at once inside
  ASSERT_TRUE(w.Exec("ROLLBACK TO mine").ok());
  ASSERT_TRUE(w.Exec("RELEASE mine").ok());
  EXPECT_FALSE(w.TableExists("SList(2)"));
  EXPECT_TRUE(InFile("SList(1)"));
  EXPECT_EQ(Members("SList(1)"), kTwo);

  // A whole transaction of the text rolled back.
  ASSERT_TRUE(Defer("SList(3)").ok());
  ASSERT_TRUE(w.Exec("BEGIN").ok());
  ASSERT_TRUE(w.Exec("DELETE FROM \"SList(3)\"").ok());
  ASSERT_TRUE(w.Exec("ROLLBACK").ok());
  EXPECT_EQ(Members("SList(3)"), kTwo);
}

TEST_F(DbDeferred, BackupsAndKeptFilesHoldTheLists) {
  ASSERT_TRUE(Defer("SList(7)").ok());
  ASSERT_TRUE(Defer("PList(17)", {}).ok());
  const QString backup = dir.filePath(QStringLiteral("backup.dat"));
  ASSERT_TRUE(w.BackupTo(backup).ok());
  {
    auto b = Database::Open(backup, OpenMode::ReadOnly);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b->Scalar("SELECT group_concat(\"Dms\") FROM \"SList(7)\"")->asText(), QStringLiteral("3,12"));
    EXPECT_TRUE(b->TableExists("PList(17)"));
  }
  RemoveDatabaseFiles(backup);

  // A working copy given up deletes its files; one that is kept holds all.
  ASSERT_TRUE(Defer("SList(8)").ok());
  const QString path = w.path();
  w.setDeleteOnClose(false);
  w.Close();
  auto again = Database::Open(path);
  ASSERT_TRUE(again.ok());
  w = std::move(again).value();
  w.setDeleteOnClose(true);
  EXPECT_EQ(Members("SList(8)"), kTwo);
  EXPECT_EQ(Members("SList(7)"), kTwo);
}

// Rows of numbers handed over as a block, for a table of any name.
class DbDeferredBlock : public DbDeferred {
 protected:
  void SetUp() override {
    DbDeferred::SetUp();
    ASSERT_TRUE(work.ExecScript("CREATE TABLE \"TPart\" (\"_ord\" INTEGER PRIMARY KEY, \"K\" INT16, \"X\" SINGLE,"
                                " \"Y\" SINGLE NOT NULL DEFAULT 0);"
                                "CREATE TABLE \"TKeyed\" (\"K\" INTEGER PRIMARY KEY, \"X\" SINGLE, \"Y\" SINGLE);")
                    .ok());
  }

  // (K, X, Y) a row, as numbers of either kind.
  static RowBlock Block(const std::vector<std::array<double, 3>>& rows, bool realKeys = false) {
    RowBlock b(3, rows.size());
    for (const auto& r : rows) {
      if (realKeys)
        b.Real(r[0]);
      else
        b.Int(static_cast<int64_t>(r[0]));
      b.Real(r[1]);
      b.Real(r[2]);
      EXPECT_TRUE(b.EndRow().ok());
    }
    return b;
  }
  Status DeferBlock(const char* name, const std::vector<std::array<double, 3>>& rows,
                    const char* templateName = "TPart") {
    return w.CreateDeferredTable(name, work, templateName, {"K", "X", "Y"}, Block(rows));
  }

  // Every row's key, values and their storage classes, as a statement reads them.
  std::vector<std::vector<Value>> Stored(const char* name) {
    std::vector<std::vector<Value>> out;
    auto q = w.Prepare(std::string("SELECT \"_ord\", \"K\", typeof(\"K\"), \"X\", typeof(\"X\"), \"Y\", "
                                   "typeof(\"Y\") FROM ") +
                       Quoted(name) + " ORDER BY \"_ord\"");
    EXPECT_TRUE(q.ok()) << q.message().toStdString();
    while (q.ok() && q->Step().value_or(false)) {
      std::vector<Value> row;
      for (int c = 0; c < 7; ++c) row.push_back(q->Column(c));
      out.push_back(std::move(row));
    }
    return out;
  }

  const std::vector<std::array<double, 3>> kRows{{7, 1.5, -0.25}, {-32768, 1e30, 470000}, {3, 2.0, 0}};
};

TEST_F(DbDeferredBlock, RowsComeBackAsTheAppenderStoresThemAndWaitForTheirName) {
  // The same rows through an appender into a table made at once.
  ASSERT_TRUE(w.CreateTableFromTemplate("Made", work, "TPart").ok());
  {
    auto out = RowAppender::Open(w, "Made", {"K", "X", "Y"});
    ASSERT_TRUE(out.ok());
    for (const auto& r : kRows) {
      out->Int(static_cast<int64_t>(r[0]));
      out->Real(r[1]);
      out->Real(r[2]);
      ASSERT_TRUE(out->EndRow().ok());
    }
    ASSERT_TRUE(out->Flush().ok());
  }
  const std::vector<std::vector<Value>> made = Stored("Made");
  ASSERT_EQ(made.size(), 3u);

  struct Case {
    const char* what;
    std::function<void(Database&)> reach;
  };
  const std::vector<Case> cases = {
      {"statement, unquoted, other case", [](Database& d) { EXPECT_EQ(d.Scalar("SELECT count(*) FROM bk1part")->asInt(), 3); }},
      {"statement, quoted", [](Database& d) { EXPECT_EQ(d.Scalar("SELECT max(\"K\") FROM \"Bk1Part\"")->asInt(), 7); }},
      {"record set", [](Database& d) { EXPECT_EQ(d.OpenTable("Bk1Part")->RecordCount().value_or(-1), 3); }},
      {"column list", [](Database& d) { EXPECT_EQ(d.Columns("Bk1Part")->size(), 4u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(DeferBlock("Bk1Part", kRows).ok());
    EXPECT_TRUE(w.TableExists("Bk1Part"));
    EXPECT_FALSE(w.TableExists("bk1part"));
    EXPECT_FALSE(InFile("Bk1Part"));
    // Read only by the engine: nothing kept reads it otherwise.
    EXPECT_FALSE(w.KeptRows("Bk1Part", {"K"}).has_value());
    EXPECT_FALSE(w.WriteKept("Bk1Part", 0, "K", Value(1)));
    // Statements that name other tables leave it alone, a longer name too.
    EXPECT_TRUE(w.Exec("UPDATE \"Layer\" SET \"Zf\" = \"Zf\" WHERE 'Bk1Par' <> ''").ok());
    EXPECT_FALSE(InFile("Bk1Part"));
    const ChangeMark mark = w.TableMark("Bk1Part");
    c.reach(w);
    EXPECT_TRUE(InFile("Bk1Part"));
    // Its making is no change of the data.
    EXPECT_EQ(w.TableMark("Bk1Part"), mark);
    EXPECT_EQ(Stored("Bk1Part"), made);
    ASSERT_TRUE(w.DropTable("Bk1Part").ok());
  }

  // Made at once where making it later could refuse what was given: a NaN
  // (stored as a Null), a template whose key is given (a key given twice is
  // refused, and nothing is left); rows of the wrong width are refused.
  ASSERT_TRUE(DeferBlock("Bk2Part", {{1, std::nan(""), 0}}).ok());
  EXPECT_TRUE(InFile("Bk2Part"));
  EXPECT_TRUE(w.Scalar("SELECT \"X\" FROM \"Bk2Part\"")->isNull());
  EXPECT_FALSE(DeferBlock("Bk3Part", {{4, 1, 1}, {4, 2, 2}}, "TKeyed").ok());
  EXPECT_FALSE(w.TableExists("Bk3Part"));
  ASSERT_TRUE(DeferBlock("Bk3Part", {{4, 1, 1}}, "TKeyed").ok());
  EXPECT_TRUE(InFile("Bk3Part"));
  RowBlock narrow(3);
  narrow.Int(1);
  EXPECT_FALSE(narrow.EndRow().ok());
  EXPECT_EQ(narrow.rows(), 0u);
  EXPECT_FALSE(w.CreateDeferredTable("Bk4Part", work, "TPart", {"K", "X"}, Block(kRows)).ok());
  EXPECT_FALSE(DeferBlock("Bk3Part", kRows).ok());  // the name is taken
  EXPECT_FALSE(w.CreateDeferredTable("Bk4Part", work, "TPart", {"K", "X", "Nope"}, Block(kRows)).ok());
  EXPECT_FALSE(w.TableExists("Bk4Part"));
}

// (K, X, Y) rows held by the caller, handed on without a copy.
class HeldTriples final : public HeldRows {
 public:
  explicit HeldTriples(std::vector<std::array<double, 3>> rows) : rows_(std::move(rows)) {}
  [[nodiscard]] size_t rows() const override { return rows_.size(); }
  void Row(size_t row, Out& out) const override {
    out.Int(static_cast<int64_t>(rows_[row][0]));
    out.Real(rows_[row][1]);
    out.Real(rows_[row][2]);
  }
  [[nodiscard]] bool OnlyNumbers() const override {
    for (const auto& r : rows_)
      if (std::isnan(r[1]) || std::isnan(r[2])) return false;
    return true;
  }

 private:
  std::vector<std::array<double, 3>> rows_;
};

TEST_F(DbDeferredBlock, HeldRowsStoreAsTheSameRowsGivenValueByValue) {
  // Rows enough that the engine asks for many, then with a NaN (made at once,
  // a Null), then replacing a kept block's rows.
  std::vector<std::array<double, 3>> many;
  for (int i = 0; i < 3000; ++i) many.push_back({double(i % 700 - 350), i * 0.125, -i * 3.5});
  const std::vector<std::array<double, 3>> withNaN{{1, std::nan(""), -0.0}, {2, 0.5, 3}};
  for (const std::vector<std::array<double, 3>>* rows : {&std::as_const(many), &kRows, &withNaN}) {
    ASSERT_TRUE(DeferBlock("Given", *rows).ok());
    ASSERT_TRUE(w.CreateDeferredTable("Held", work, "TPart", {"K", "X", "Y"},
                                      RowBlock(3, std::make_shared<const HeldTriples>(*rows)))
                    .ok());
    EXPECT_EQ(InFile("Held"), rows == &withNaN);
    EXPECT_EQ(Stored("Held"), Stored("Given"));
    ASSERT_TRUE(w.DropTable("Held").ok());
    ASSERT_TRUE(w.DropTable("Given").ok());
  }
  ASSERT_TRUE(DeferBlock("Held", kRows).ok());
  ASSERT_TRUE(w.ReplaceKept("Held", RowBlock(3, std::make_shared<const HeldTriples>(many))));
  EXPECT_FALSE(w.ReplaceKept("Held", RowBlock(3, std::make_shared<const HeldTriples>(withNaN))));
  EXPECT_FALSE(InFile("Held"));
  ASSERT_TRUE(DeferBlock("Given", many).ok());
  EXPECT_EQ(Stored("Held"), Stored("Given"));
  // Such a block takes no rows of its own.
  RowBlock held(3, std::make_shared<const HeldTriples>(kRows));
  held.Int(1);
  held.Real(2);
  held.Real(3);
  EXPECT_FALSE(held.EndRow().ok());
  EXPECT_EQ(held.rows(), kRows.size());
}

TEST_F(DbDeferredBlock, RollbacksLeaveTheBlockAsItWas) {
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // Handed over inside a savepoint that is rolled back: gone.
    {
      Savepoint sp(w);
      ASSERT_TRUE(DeferBlock("Bk5Part", kRows).ok());
    }
    EXPECT_FALSE(w.TableExists("Bk5Part"));
    EXPECT_EQ(w.Scalar("SELECT count(*) FROM Bk5Part").status().ok(), false);

    // Made and changed inside a savepoint that is rolled back: back as it
    // was, still not made, and made again with all its rows.
    ASSERT_TRUE(DeferBlock("Bk5Part", kRows).ok());
    {
      Savepoint sp(w);
      ASSERT_TRUE(w.Exec("DELETE FROM Bk5Part WHERE \"K\" = 7").ok());
      EXPECT_EQ(w.Scalar("SELECT count(*) FROM Bk5Part")->asInt(), 2);
    }
    EXPECT_FALSE(InFile("Bk5Part"));
    EXPECT_EQ(w.Scalar("SELECT group_concat(\"K\") FROM Bk5Part")->asText(), QStringLiteral("7,-32768,3"));
    EXPECT_TRUE(InFile("Bk5Part"));
    ASSERT_TRUE(w.DropTable("Bk5Part").ok());
  }
}

TEST_F(DbDeferredBlock, ReplacedRowsStayUnmadeAndARollbackTakesThemBack) {
  ASSERT_TRUE(DeferBlock("Bk6Part", kRows).ok());
  const std::vector<std::array<double, 3>> fewer{{3, 2.0, 0}, {9, 0.5, 1}};
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const ChangeMark before = w.TableMark("Bk6Part");
    // Replaced in a savepoint that is rolled back: the rows as they were.
    {
      Savepoint sp(w);
      EXPECT_TRUE(w.ReplaceKept("Bk6Part", Block(fewer)));
      EXPECT_NE(w.TableMark("Bk6Part"), before);
    }
    EXPECT_TRUE(w.KeptAsBlock("Bk6Part"));
    // Replaced for good: a change of the table, still not made.
    EXPECT_TRUE(w.ReplaceKept("Bk6Part", Block(fewer)));
    EXPECT_NE(w.TableMark("Bk6Part"), before);
    EXPECT_FALSE(InFile("Bk6Part"));
    // Only rows of its width and only numbers.
    EXPECT_FALSE(w.ReplaceKept("Bk6Part", RowBlock(2)));
    EXPECT_FALSE(w.ReplaceKept("Bk6Part", Block({{1, std::nan(""), 0}})));
    EXPECT_FALSE(w.ReplaceKept("Layer", Block(fewer)));
    // Made in a savepoint rolled back, the replacement rolled back before
    // it: kept again with the rows it had then.
    {
      Savepoint sp(w);
      EXPECT_TRUE(w.ReplaceKept("Bk6Part", Block(kRows)));
      EXPECT_EQ(w.Scalar("SELECT count(*) FROM Bk6Part")->asInt(), 3);
      EXPECT_FALSE(w.KeptAsBlock("Bk6Part"));
      EXPECT_FALSE(w.ReplaceKept("Bk6Part", Block(fewer)));
    }
    EXPECT_TRUE(w.KeptAsBlock("Bk6Part"));
    EXPECT_FALSE(InFile("Bk6Part"));
    ASSERT_TRUE(w.CreateTableFromTemplate("Twin", work, "TPart").ok());
    for (const auto& r : fewer)
      ASSERT_TRUE(w.Exec("INSERT INTO \"Twin\" (\"K\", \"X\", \"Y\") VALUES (?1, ?2, ?3)",
                         {Value(static_cast<int64_t>(r[0])), Value(r[1]), Value(r[2])})
                      .ok());
    EXPECT_EQ(Stored("Bk6Part"), Stored("Twin"));
    ASSERT_TRUE(w.DropTable("Twin").ok());
    ASSERT_TRUE(w.DropTable("Bk6Part").ok());
    ASSERT_TRUE(DeferBlock("Bk6Part", kRows).ok());
  }
}

// A table of the database itself handed rows while empty: given up to the
// database with them, and made again, columns and keys as they were, when
// reached; emptied, it stays unmade. Made tables it could not hand over
// (not empty, or with an index) take the rows at once.
TEST_F(DbDeferredBlock, AnEmptyTableHandedRowsIsMadeAgainWhenReached) {
  ASSERT_TRUE(w.ExecScript("CREATE TABLE \"Sel\" (\"_ord\" INTEGER PRIMARY KEY, \"K\" INT16, \"X\" SINGLE, "
                           "\"Y\" SINGLE DEFAULT 0);"
                           "CREATE TABLE \"SelTwin\" (\"_ord\" INTEGER PRIMARY KEY, \"K\" INT16, \"X\" SINGLE, "
                           "\"Y\" SINGLE DEFAULT 0);"
                           "CREATE TABLE \"Indexed\" (\"K\" INT16, \"X\" SINGLE, \"Y\" SINGLE);"
                           "CREATE INDEX \"IndexedK\" ON \"Indexed\" (\"K\");")
                  .ok());
  for (const auto& r : kRows)
    ASSERT_TRUE(w.Exec("INSERT INTO \"SelTwin\" (\"K\", \"X\", \"Y\") VALUES (?1, ?2, ?3)",
                       {Value(static_cast<int64_t>(r[0])), Value(r[1]), Value(r[2])})
                    .ok());
  const std::vector<std::vector<Value>> twin = Stored("SelTwin");
  const ChangeMark layer = w.TableMark("Layer");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    auto handed = w.HandOverRows("Sel", {"K", "X", "Y"}, Block(kRows));
    ASSERT_TRUE(handed.ok()) << handed.message().toStdString();
    EXPECT_TRUE(*handed);
    EXPECT_TRUE(w.TableExists("Sel"));
    EXPECT_FALSE(InFile("Sel"));
    EXPECT_EQ(w.KeptBlockRows("Sel"), std::optional<std::size_t>(3));
    // Emptied, it stays unmade; handed rows again once more.
    ASSERT_TRUE(w.ClearTable("Sel").ok());
    EXPECT_FALSE(InFile("Sel"));
    EXPECT_EQ(w.KeptBlockRows("Sel"), std::optional<std::size_t>(0));
    EXPECT_EQ(w.Scalar("SELECT count(*) FROM \"Sel\"")->asInt(), 0);
    EXPECT_TRUE(InFile("Sel"));
    EXPECT_FALSE(w.KeptBlockRows("Sel").has_value());
    ASSERT_TRUE(w.HandOverRows("Sel", {"K", "X", "Y"}, Block(kRows)).value_or(false));
    EXPECT_FALSE(InFile("Sel"));
    EXPECT_EQ(Stored("Sel"), twin);
    EXPECT_TRUE(InFile("Sel"));
    ASSERT_TRUE(w.ClearTable("Sel").ok());
  }
  // Nothing of another table changed.
  EXPECT_EQ(w.TableMark("Layer"), layer);
  // Rolled back: the table as it was, made and empty.
  {
    Savepoint sp(w);
    ASSERT_TRUE(w.HandOverRows("Sel", {"K", "X", "Y"}, Block(kRows)).value_or(false));
  }
  EXPECT_TRUE(InFile("Sel"));
  EXPECT_EQ(w.Scalar("SELECT count(*) FROM \"Sel\"")->asInt(), 0);
  // Taken at once: a table that is not empty, one with an index.
  for (const char* name : {"SelTwin", "Indexed"}) {
    SCOPED_TRACE(name);
    const int64_t before = w.Scalar(std::string("SELECT count(*) FROM ") + Quoted(name))->asInt();
    auto at = w.HandOverRows(name, {"K", "X", "Y"}, Block(kRows));
    ASSERT_TRUE(at.ok());
    EXPECT_FALSE(*at);
    EXPECT_TRUE(InFile(name));
    EXPECT_EQ(w.Scalar(std::string("SELECT count(*) FROM ") + Quoted(name))->asInt(), before + 3);
  }
}

// Settled for keeping (the program ends without closing it), the file holds
// every table held unmade, with the rows a table made at once holds, as
// another connection reads them; a transaction left open is taken back, as
// the engine takes it back at the next open.
TEST_F(DbDeferredBlock, SettledForKeepingTheFileHoldsEveryTable) {
  ASSERT_TRUE(w.CreateTableFromTemplate("Made", work, "TPart").ok());
  for (const auto& r : kRows)
    ASSERT_TRUE(w.Exec("INSERT INTO \"Made\" (\"K\", \"X\", \"Y\") VALUES (?1, ?2, ?3)",
                       {Value(static_cast<int64_t>(r[0])), Value(r[1]), Value(r[2])})
                    .ok());
  ASSERT_TRUE(w.CreateTableFromTemplate("Sel", work, "TPart").ok());
  auto storedIn = [](Database& d, const char* name) {
    std::vector<std::vector<Value>> out;
    auto q = d.Prepare(std::string("SELECT \"_ord\", \"K\", \"X\", \"Y\" FROM ") + Quoted(name) + " ORDER BY \"_ord\"");
    EXPECT_TRUE(q.ok()) << name;
    while (q.ok() && q->Step().value_or(false)) out.push_back({q->Column(0), q->Column(1), q->Column(2), q->Column(3)});
    return out;
  };
  const std::vector<std::vector<Value>> made = storedIn(w, "Made");
  ASSERT_EQ(made.size(), 3u);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // A member list, a block, a block replaced, rows handed to an empty table.
    ASSERT_TRUE(Defer("SList(7)").ok());
    ASSERT_TRUE(DeferBlock("Bk1Part", {{1, 1, 1}}).ok());
    ASSERT_TRUE(w.ReplaceKept("Bk1Part", Block(kRows)));
    ASSERT_TRUE(DeferBlock("Part(3)", kRows).ok());
    ASSERT_TRUE(w.HandOverRows("Sel", {"K", "X", "Y"}, Block(kRows)).value_or(false));
    for (const char* name : {"SList(7)", "Bk1Part", "Part(3)", "Sel"}) EXPECT_FALSE(InFile(name)) << name;
    {
      // In the middle of a change: a table handed over and a row changed,
      // not committed.
      Savepoint open(w);
      ASSERT_TRUE(DeferBlock("Bk5Part", kRows).ok());
      ASSERT_TRUE(w.Exec("UPDATE \"Made\" SET \"K\" = 99").ok());
      ASSERT_TRUE(w.SettleForKeeping().ok());
    }
    auto other = Database::Open(w.path(), OpenMode::ReadOnly);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other->Scalar("SELECT group_concat(\"Dms\") FROM \"SList(7)\"")->asText(), QStringLiteral("3,12"));
    for (const char* name : {"Bk1Part", "Part(3)", "Sel"}) EXPECT_EQ(storedIn(*other, name), made) << name;
    EXPECT_EQ(storedIn(*other, "Made"), made);
    EXPECT_FALSE(other->TableExists("Bk5Part"));
    EXPECT_FALSE(w.TableExists("Bk5Part"));
    other->Close();
    for (const char* name : {"SList(7)", "Bk1Part", "Part(3)"}) ASSERT_TRUE(w.DropTable(name).ok());
    ASSERT_TRUE(w.ClearTable("Sel").ok());
  }
}

}  // namespace
}  // namespace hgn::db
