#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "model/column_grid.h"
#include "model/part_tables.h"
#include "platform/db/db.h"

using namespace hgn;

namespace {

class ColumnGridRead : public ::testing::Test {
 protected:
  void SetUp() override {
    auto m = db::Database::OpenMemory();
    ASSERT_TRUE(m.ok());
    db = std::move(m).value();
    // Rows inserted out of key order; a Single column keeps whole numbers as
    // integers, an Int16 column a fraction as a real.
    ASSERT_TRUE(db.Exec("CREATE TABLE \"T\" (\"_ord\" INTEGER PRIMARY KEY, \"S\" SINGLE, \"I\" INT16, \"L\" INT32,"
                        " \"B\" BOOL, \"X\" TEXT)")
                    .ok());
    ASSERT_TRUE(db.Exec("INSERT INTO \"T\" VALUES (3, NULL, -32768, -5, 2, 'c'),"
                        " (1, 0.1, 2.5, 70000, -1, 'a'), (2, 16777217, 3.5, NULL, 0, '7')")
                    .ok());
  }
  db::Database db;
};

TEST_F(ColumnGridRead, RowsInKeyOrderConvertedAsTheGettersConvert) {
  const std::vector<GridColumn> cols = {{"S", ColumnAs::Single}, {"I", ColumnAs::Int16}, {"L", ColumnAs::Int32},
                                        {"b", ColumnAs::Bool},  // names as a record set finds them
                                        {"I", ColumnAs::Single}};
  const auto g = ReadColumnGrid(db, "T", cols);
  ASSERT_TRUE(g.has_value());
  ASSERT_EQ(g->rows(), 3u);
  struct Expect {
    float s;
    int16_t i;
    int32_t l;
    bool b;
    float iAsSingle;
  };
  // Halves of an Integer round to even; 16777217 has no float of its own.
  const Expect rows[] = {{0.1f, 2, 70000, true, 2.5f}, {16777216.0f, 4, 0, false, 3.5f}, {0.0f, -32768, -5, true, -32768.0f}};
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(g->Single(r, 0), rows[r].s);
    EXPECT_EQ(g->Int16(r, 1), rows[r].i);
    EXPECT_EQ(g->Int32(r, 2), rows[r].l);
    EXPECT_EQ(g->Bool(r, 3), rows[r].b);
    EXPECT_EQ(g->Single(r, 4), rows[r].iAsSingle);
  }
  EXPECT_TRUE(g->HasRow(2));
  EXPECT_FALSE(g->HasRow(3));
  EXPECT_FALSE(g->HasRow(-1));
}

// Whatever a record set would refuse to read leaves the grid unread, for
// the caller to read row by row and report.
TEST_F(ColumnGridRead, NothingWhenAValueOrColumnWouldNotRead) {
  struct Case {
    const char* what;
    std::string table;
    std::vector<GridColumn> cols;
  };
  const Case cases[] = {
      {"text as a number", "T", {{"X", ColumnAs::Single}}},
      {"an Integer out of range", "T", {{"L", ColumnAs::Int16}}},
      {"a missing column", "T", {{"S", ColumnAs::Single}, {"Z", ColumnAs::Single}}},
      {"a missing table", "U", {{"S", ColumnAs::Single}}},
      {"the hidden key", "T", {{"_ord", ColumnAs::Int32}}},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadColumnGrid(db, c.table, c.cols).has_value()) << c.what;
}

// A grid read again before any change may be the one kept from the last
// read; every kind of change in between shows in the second read.
TEST_F(ColumnGridRead, AReadAfterAChangeSeesTheChange) {
  const std::vector<GridColumn> cols = {{"I", ColumnAs::Int16}};
  auto column = [&](db::Database& d) {
    std::vector<int16_t> out;
    const auto g = ReadColumnGrid(d, "T", cols);
    if (!g) return std::optional<std::vector<int16_t>>();
    for (size_t r = 0; r < g->rows(); ++r) out.push_back(g->Int16(r, 0));
    return std::optional<std::vector<int16_t>>(out);
  };
  using Column = std::optional<std::vector<int16_t>>;
  ASSERT_EQ(column(db), (Column{{2, 4, -32768}}));
  EXPECT_EQ(column(db), (Column{{2, 4, -32768}}));  // unchanged: the same

  // A record set's rewrite of a field (the key stays).
  {
    db::Recordset rs = db.OpenTable("T").value();
    ASSERT_TRUE(rs.MoveTo(0).ok());
    ASSERT_TRUE(rs.Write("I", 11).ok());
  }
  EXPECT_EQ(column(db), (Column{{11, 4, -32768}}));

  struct Step {
    const char* what;
    const char* sql;
    Column after;
  };
  const Step steps[] = {
      {"a statement", "UPDATE \"T\" SET \"I\" = 7 WHERE \"_ord\" = 2", Column{{11, 7, -32768}}},
      {"a row added", "INSERT INTO \"T\" (\"_ord\", \"I\") VALUES (4, 9)", Column{{11, 7, -32768, 9}}},
      {"a row taken out", "DELETE FROM \"T\" WHERE \"_ord\" = 1", Column{{7, -32768, 9}}},
      {"the column gone", "ALTER TABLE \"T\" DROP COLUMN \"I\"", Column{}},
  };
  for (const Step& st : steps) {
    ASSERT_TRUE(db.Exec(st.sql).ok()) << st.what;
    EXPECT_EQ(column(db), st.after) << st.what;
  }
}

TEST_F(ColumnGridRead, AChangeUndoneByARollbackAndAnotherDatabase) {
  const std::vector<GridColumn> cols = {{"L", ColumnAs::Int32}};
  auto first = [&](db::Database& d) {
    const auto g = ReadColumnGrid(d, "T", cols);
    return g ? g->Int32(0, 0) : -1;
  };
  ASSERT_EQ(first(db), 70000);
  {
    db::Savepoint sp(db);
    ASSERT_TRUE(sp.status().ok());
    ASSERT_TRUE(db.Exec("UPDATE \"T\" SET \"L\" = 5 WHERE \"_ord\" = 1").ok());
    EXPECT_EQ(first(db), 5);
  }  // rolled back
  EXPECT_EQ(first(db), 70000);

  // A table of the same name in another database is its own.
  db::Database other = db::Database::OpenMemory().value();
  ASSERT_TRUE(other.Exec("CREATE TABLE \"T\" (\"_ord\" INTEGER PRIMARY KEY, \"L\" INT32)").ok());
  ASSERT_TRUE(other.Exec("INSERT INTO \"T\" VALUES (1, 8)").ok());
  EXPECT_EQ(first(other), 8);
  EXPECT_EQ(first(db), 70000);
}

// A write of some columns through one statement leaves the grids kept of the
// others good; a grid that reads a written column, or one kept before another
// change, is read again. (A second connection changes the file behind the
// first one's back: a grid still kept shows the values from before.)
TEST(ColumnGridFollow, OnlyGridsOfOtherColumnsKeptJustBeforeTheWriteStayKept) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.db"));
  db::Database db = db::Database::Create(path).value();
  ASSERT_TRUE(db.Exec("CREATE TABLE \"T\" (\"_ord\" INTEGER PRIMARY KEY, \"A\" SINGLE, \"B\" INT16)").ok());
  ASSERT_TRUE(db.Exec("INSERT INTO \"T\" VALUES (1, 1.5, 1), (2, 2.5, 2)").ok());
  db::Database behind = db::Database::Open(path).value();
  const std::vector<GridColumn> a = {{"A", ColumnAs::Single}}, ab = {{"A", ColumnAs::Single}, {"b", ColumnAs::Int16}};
  auto first = [&](const std::vector<GridColumn>& cols) {
    const auto g = ReadColumnGrid(db, "T", cols);
    return g ? g->At(0, cols.size() - 1) : -1.0;
  };
  ASSERT_EQ(first(a), 1.5);
  ASSERT_EQ(first(ab), 1.0);
  auto writeB = [&](int value) {
    const db::ChangeMark before = db.TableMark("T");
    ASSERT_TRUE(db.Exec("UPDATE \"T\" SET \"B\" = ?1", {value}).ok());
    static constexpr std::string_view kB[] = {"B"};
    FollowColumnWrite(db, "T", before, kB);
  };
  writeB(7);
  ASSERT_TRUE(behind.Exec("UPDATE \"T\" SET \"A\" = 9").ok());
  EXPECT_EQ(first(a), 1.5);  // kept across the write of B
  EXPECT_EQ(first(ab), 7.0);  // reads B: read again
  EXPECT_EQ(ReadColumnGrid(db, "T", ab)->At(0, 0), 9.0);

  // A grid kept before another change of the table is not taken along.
  ASSERT_TRUE(db.Exec("UPDATE \"T\" SET \"A\" = 4").ok());
  ASSERT_TRUE(behind.Exec("UPDATE \"T\" SET \"A\" = 5").ok());
  writeB(8);
  EXPECT_EQ(first(a), 5.0);
}

// A grid kept by a writer is what the table gives back: a zero without its
// sign; a NaN (stored as Null, no number) keeps nothing.
TEST(ColumnGridKeep, ZerosLoseTheirSignAndANaNKeepsNothing) {
  db::Database db = db::Database::OpenMemory().value();
  ASSERT_TRUE(db.Exec("CREATE TABLE \"T\" (\"_ord\" INTEGER PRIMARY KEY, \"A\" SINGLE)").ok());
  ASSERT_TRUE(db.Exec("INSERT INTO \"T\" VALUES (1, -0.0), (2, 3)").ok());
  const std::vector<GridColumn> a = {{"A", ColumnAs::Single}};
  KeepColumnGrid(db, "T", a, ColumnGrid(1, {-0.0, 3.0}));
  const auto g = ReadColumnGrid(db, "T", a);
  ASSERT_TRUE(g && g->rows() == 2);
  EXPECT_FALSE(std::signbit(g->At(0, 0)));
  EXPECT_EQ(g->At(1, 0), 3.0);
  KeepColumnGrid(db, "T", a, ColumnGrid(1, {std::nan(""), 3.0}));
  EXPECT_FALSE(std::isnan(ReadColumnGrid(db, "T", a)->At(0, 0)));
}

}  // namespace

