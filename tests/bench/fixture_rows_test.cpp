// The benchmarks' drawings hold what the program's own save writes: boxes
// and site triangles written by the benchmarks' row writers
// (bench/fixture_rows.h, which every block of the benchmarks is made of) and
// the same objects registered by the program's own tools, each project saved
// as a file and read back, are the same, row for row and field by field.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "box_block.h"
#include "edit/new_object_fixture.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"

namespace hgn::testing {
namespace {

// A table's rows as the project file brings them back: every field by name.
struct TableRows {
  std::vector<std::string> names;
  std::vector<std::vector<db::Value>> rows;
};

class FixtureRowsTest : public NewObjectTest {
 protected:
  void SetUp() override {
    NewObjectTest::SetUp();
    // A new window's defaults, as the program starts.
    defaults = NewObjectDefaults{StyleRec{}, bench::SiteWriter::DefaultFont(), 1, TextColorRec{}};
  }

  // The project saved as a file's bytes and read into a fresh working copy.
  db::Database SavedAndRead(db::Database& db) {
    auto bytes = ProjectFileBytes(db);
    EXPECT_TRUE(bytes.ok()) << bytes.message().toStdString();
    auto scratch = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
    EXPECT_TRUE(scratch.ok());
    auto types = db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly);
    EXPECT_TRUE(types.ok());
    db::Database read = std::move(scratch).value();
    if (bytes.ok() && types.ok())
      EXPECT_TRUE(ReadProjectData(read, *bytes, QStringLiteral("rows.hgn"), *types).ok);
    return read;
  }

  static TableRows Rows(db::Database& db, const std::string& table, const std::string& columns = "*") {
    TableRows t;
    auto q = db.Prepare("SELECT " + columns + " FROM " + db::Quoted(table) + " ORDER BY rowid");
    EXPECT_TRUE(q.ok()) << table;
    if (!q.ok()) return t;
    for (int i = 0; i < q->ColumnCount(); ++i) t.names.push_back(q->ColumnName(i));
    for (;;) {
      auto row = q->Step();
      if (!row.ok() || !*row) break;
      std::vector<db::Value> values;
      for (int i = 0; i < q->ColumnCount(); ++i) values.push_back(q->Column(i));
      t.rows.push_back(std::move(values));
    }
    return t;
  }

  static std::string Text(const db::Value& v) {
    if (v.isNull()) return "NULL";
    if (v.isNumber()) return std::to_string(v.asNumber());
    return v.asText().toStdString();
  }

  // Every row and field of the table the same in both projects.
  static void ExpectSameRows(db::Database& program, db::Database& bench, const std::string& table,
                             const std::string& columns = "*") {
    const TableRows a = Rows(program, table, columns), b = Rows(bench, table, columns);
    ASSERT_EQ(a.names, b.names) << table;
    ASSERT_EQ(a.rows.size(), b.rows.size()) << table;
    for (size_t r = 0; r < a.rows.size(); ++r)
      for (size_t f = 0; f < a.names.size(); ++f)
        EXPECT_EQ(Text(a.rows[r][f]), Text(b.rows[r][f])) << table << " row " << r << " field " << a.names[f];
  }
};

// Two boxes of 10 by 8 m drawn with the solid tool (as high as their
// shorter side) and the same two written by the block's box writer.
TEST_F(FixtureRowsTest, BoxesAreWhatTheSolidToolSaves) {
  const std::array<std::array<float, 4>, 2> boxes = {{{0.0f, 0.0f, 10000.0f, 8000.0f},
                                                     {15000.0f, -6000.0f, 25000.0f, 2000.0f}}};
  for (const auto& b : boxes) {
    Pick() = PickState{};
    ASSERT_TRUE(Regist(kKindSolid, W(b[0], b[1]), W(b[2], b[3]))) << (host.messages.empty() ? "" : host.messages[0].toStdString());
  }
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  ASSERT_TRUE(d.ok());
  db::Database generated = std::move(d).value();
  {
    bench::BoxWriter writer(generated);
    for (const auto& b : boxes) writer.Add(b[0], b[1], b[2], b[3], 8000.0f);
  }
  db::Database program = SavedAndRead(work), bench = SavedAndRead(generated);
  // A wall as the program stores it: its normal out of the box, d its distance.
  const TableRows walls = Rows(program, "Plane", "\"a_X\", \"a_Y\", \"a_Z\", \"d\", \"Pt(5)_X\"");
  ASSERT_GE(walls.rows.size(), 2u);
  EXPECT_EQ(walls.rows[1][0].asNumber(), 0.0);
  EXPECT_EQ(walls.rows[1][1].asNumber(), -1.0);
  EXPECT_EQ(walls.rows[1][4].asNumber(), 5000.0);
  for (const char* table : {"Plane", "Solid", "SList(1)", "SList(2)"}) ExpectSameRows(program, bench, table);
  // The list rows (the selection at the save aside).
  ExpectSameRows(program, bench, "LB(1)", "\"Obj\", \"Dms\", \"Dsp\"");
}

// Two site triangles drawn with the site tool (equilateral on the dragged
// side) and the same corners written by the site writer.
TEST_F(FixtureRowsTest, SitesAreWhatTheSiteToolSaves) {
  const std::array<std::array<float, 4>, 2> sides = {{{0.0f, 0.0f, 12000.0f, 0.0f}, {-3000.0f, 20000.0f, -15000.0f, 26000.0f}}};
  for (const auto& s : sides) {
    Pick() = PickState{};
    ASSERT_TRUE(Regist(kKindPlot, ClickPointSet{W(s[0], s[1]), W(s[2], s[3]), W(s[2], s[3]), W(s[0], s[1])}));
  }
  db::Database program = SavedAndRead(work);
  // The corners the tool made, given to the writer.
  const TableRows corners =
      Rows(program, "Plot", "\"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\", \"Pt(3)_X\", \"Pt(3)_Y\"");
  ASSERT_EQ(corners.rows.size(), 3u);
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  ASSERT_TRUE(d.ok());
  db::Database generated = std::move(d).value();
  {
    bench::SiteWriter writer(generated);
    for (size_t r = 1; r < corners.rows.size(); ++r) {
      const auto& c = corners.rows[r];
      auto f = [&](size_t i) { return static_cast<float>(c[i].asNumber()); };
      writer.Add({PointXY{f(0), f(1)}, PointXY{f(2), f(3)}, PointXY{f(4), f(5)}}, {0.0f, 0.0f, 0.0f});
    }
    writer.Finish();
  }
  db::Database bench = SavedAndRead(generated);
  ExpectSameRows(program, bench, "Plot");
  ExpectSameRows(program, bench, "LB(1)", "\"Obj\", \"Dms\", \"Dsp\"");
}

}  // namespace
}  // namespace hgn::testing
