// Saving renumbers live objects and every reference; reading the file into
// a fresh working database gives back every live row at its new position;
// saving that again gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "pf_fixture.h"
#include "model/layer_queries.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "projectfile/table_rows.h"
#include "sample_drawing.h"

namespace hgn::testing {
namespace {

class SampleDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    work = FreshWorkingDb(dir);
    BuildSampleDrawing(work);
    auto b = ProjectFileBytes(work);
    ASSERT_TRUE(b.ok()) << b.message().toStdString();
    bytes = *b;
    sections = ListSections(bytes);
    ASSERT_FALSE(sections.empty());
  }

  std::vector<int16_t> Entries(const std::string& name) {
    const SectionInfo* s = FindSection(sections, name);
    EXPECT_NE(s, nullptr) << name;
    return s ? Int16s(s->entries) : std::vector<int16_t>{};
  }

  QTemporaryDir dir;
  db::Database work;
  QByteArray bytes;
  std::vector<SectionInfo> sections;
};

TEST_F(SampleDrawing, SectionsComeInTheirOrderAndOnlyWhenTheyHaveSomethingToHold) {
  const std::vector<std::string> expected = {
      "Compas", "Path", "Line", "Arc", "PList(1)", "PList(2)", "Plot", "Road", "Solid", "Plane", "SList(1)", "SList(2)",
      "Marker", "mS(1)", "mS(2)", "Table", "Picture", "Part(1)", "LB(1)", "LB(2)", "Ly1Part", "Ly1Gp1", "Ly1Gp2",
      "Ly1BL0", "Ly1ML5", "Ly1MTL3", "Ly2Part", "Ly2MSL16", "Ly10ML10", "End"};
  EXPECT_EQ(SectionNames(bytes), expected);
  struct Case {
    const char* name;
    int count;
  };
  // Live rows only; a member list or interval table without live rows still
  // gets its section with count 0 (mS(2) is marker 3's empty table).
  const Case counts[] = {{"Path", 2},     {"Line", 3},  {"Plot", 2},  {"Road", 4},  {"Plane", 2}, {"Marker", 3},
                         {"PList(1)", 3}, {"mS(1)", 2}, {"mS(2)", 0}, {"Part(1)", 3}, {"LB(1)", 16}, {"LB(2)", 5},
                         {"Ly1Gp1", 2}};
  for (const Case& c : counts) {
    const SectionInfo* s = FindSection(sections, c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->count, c.count) << c.name;
  }
}

TEST_F(SampleDrawing, ReferencesAreWrittenAsNewNumbers) {
  // Members of path 1: line 1, arc 1, path 3 (now 2); the deleted member row is left out.
  EXPECT_EQ(Entries("PList(1)"), (std::vector<int16_t>{2, 1, 0, 3, 1, 0, 4, 2, 0}));
  // Path 3's list is named after its new number; the deleted path 2 has none.
  EXPECT_EQ(Entries("PList(2)"), (std::vector<int16_t>{2, 2, 0}));
  // A live member pointing to a deleted plane is written with Dms 0.
  EXPECT_EQ(Entries("SList(1)"), (std::vector<int16_t>{7, 1, 0, 8, 2, 0, 7, 0, 0}));
  // Layer lists: shown rows only, Flag = Fcs.
  const auto lb1 = Entries("LB(1)");
  ASSERT_EQ(lb1.size(), 48u);
  EXPECT_EQ(std::vector<int16_t>(lb1.begin(), lb1.begin() + 12), (std::vector<int16_t>{1, 1, 0, 4, 1, 0, 2, 1, -1, 2, 2, 0}));
  EXPECT_EQ(Entries("LB(2)"), (std::vector<int16_t>{8, 1, 0, 8, 2, 0, 7, 1, 0, 7, 2, 0, 2, 3, 0}));
  // Part entries: Knd 5 through the site map, 7 through the plane map, others 0.
  const auto parts = Entries("Part(1)");
  ASSERT_EQ(parts.size(), 3u * 44u);
  EXPECT_EQ(parts[0], 2);
  EXPECT_EQ(parts[44], 2);
  EXPECT_EQ(parts[88], 0);
}

TEST_F(SampleDrawing, KindRecordsCarryTheirNumberAndRenumberedReferences) {
  auto field = [&](int16_t kind, int record, const char* name) -> int64_t {
    const SectionInfo* s = FindSection(sections, std::string(KindTableName(kind)));
    EXPECT_NE(s, nullptr);
    if (!s) return -99;
    ByteReader in(s->entries);
    db::Row values;
    for (int i = 0; i < record; ++i) EXPECT_TRUE(DecodeRecord(KindRecordLayout(kind), in, values));
    const RecordLayout layout = KindRecordLayout(kind);
    for (std::size_t i = 0; i < layout.size(); ++i)
      if (layout[i].name == name) return values[i].asInt();
    ADD_FAILURE() << name;
    return -99;
  };
  struct Case {
    int16_t kind;
    int record;
    const char* field;
    int64_t value;
  };
  const Case cases[] = {
      {kLineKind, 1, "id", 1},     {kLineKind, 2, "id", 2},     {kLineKind, 2, "Grp", 2},  // path 3 is now 2
      {kLineKind, 3, "Grp", 0},                                                            // its path is deleted
      {kPathKind, 2, "Grp", 1},    {kRoadKind, 1, "RRef_X", 1}, {kRoadKind, 2, "RRef_X", 0},  // site deleted
      {kRoadKind, 2, "RRef_Y", 2}, {kRoadKind, 3, "RRef_X", 2}, {kRoadKind, 4, "RRef_X", 0},  // -1 is none
      {kPlaneKind, 1, "id", 1},    {kPlaneKind, 2, "Grp", 2},   {kPictureKind, 1, "PRef", 2},
      {kPictureKind, 1, "HiDisp", -1}, {kCompasKind, 1, "Cap", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(field(c.kind, c.record, c.field), c.value) << KindTableName(c.kind) << c.record << c.field;
}

TEST_F(SampleDrawing, NowLBCountsShownRowsOnly) {
  // Layer 1's current row 5 is its fourth shown row; layer 2's row 7 lies
  // past the end and counts all five shown rows; the others stay 0.
  struct Case {
    int layer;
    int64_t n;
    int16_t shown;
  };
  const Case cases[] = {{1, 5, 4}, {1, 0, 0}, {1, -3, 0}, {1, 4, 3}, {2, 7, 5}, {3, 1, 0}};
  for (const Case& c : cases) {
    auto r = LBDispIndex(work, static_cast<int16_t>(c.layer), static_cast<int16_t>(c.n));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, c.shown) << c.layer << " " << c.n;
  }
}

// Each live row of the source against the row at its new position.
void ExpectKindCopied(db::Database& from, db::Database& to, int16_t kind, const std::vector<ProjectFileMap>& maps) {
  const std::string table(KindTableName(kind));
  const RecordLayout layout = KindRecordLayout(kind);
  auto src = SelectRows(from, table, layout);
  auto dst = SelectRows(to, table, layout);
  static constexpr RecordField kDisp[] = {{"Disp", FieldType::Boolean}};
  auto srcDisp = SelectRows(from, table, kDisp);
  auto dstDisp = SelectRows(to, table, kDisp);
  ASSERT_TRUE(src.ok() && dst.ok() && srcDisp.ok() && dstDisp.ok());
  const RecordReference ref = KindRecordReference(kind);
  std::size_t next = 1;
  for (std::size_t r = 1; r < src->size(); ++r) {
    if ((*srcDisp)[r][0].asInt() == 0) continue;
    ASSERT_LT(next, dst->size()) << table;
    EXPECT_EQ((*dstDisp)[next][0].asInt(), -1) << table;
    for (std::size_t f = 0; f < layout.size(); ++f) {
      db::Value want = (*src)[r][f];
      if (f == 0) want = db::Value(static_cast<long long>(next));
      if (static_cast<int>(f) == ref.field) {
        const int64_t old = want.asInt();
        const ProjectFileMap& m = maps[static_cast<std::size_t>(ref.target)];
        want = db::Value(static_cast<long long>(old > 0 && old < static_cast<int64_t>(m.size()) ? m[static_cast<std::size_t>(old)] : 0));
      }
      EXPECT_EQ((*dst)[next][f], want) << table << " row " << next << " " << layout[f].name;
    }
    ++next;
  }
  EXPECT_EQ(next, dst->size()) << table;
}

TEST_F(SampleDrawing, ReadingGivesEveryLiveRowAtItsNewPositionAndWritingAgainGivesTheSameBytes) {
  QTemporaryDir other;
  db::Database read = FreshWorkingDb(other);
  db::Database types = TypesDb();
  FakeUi ui;
  const ReadOutcome r = ReadProjectData(read, bytes, QStringLiteral("plan.hgn"), types, &ui);
  ASSERT_TRUE(r.ok) << r.detail.toStdString();
  EXPECT_FALSE(ui.progressSteps.empty());
  // After each section: rising, up to the head of "End".
  EXPECT_TRUE(std::is_sorted(ui.progressSteps.begin(), ui.progressSteps.end()));
  EXPECT_EQ(ui.progressSteps.back(), bytes.size() - 7);

  // The maps of the sample: new number by old row position.
  std::vector<ProjectFileMap> maps(kKindCount + 1);
  for (int16_t k = 1; k <= kKindCount; ++k) {
    static constexpr RecordField kDisp[] = {{"Disp", FieldType::Boolean}};
    auto rows = SelectRows(work, std::string(KindTableName(k)), kDisp);
    ASSERT_TRUE(rows.ok());
    maps[k].assign(rows->size(), 0);
    int16_t n = 0;
    for (std::size_t i = 1; i < rows->size(); ++i)
      if ((*rows)[i][0].asInt() != 0) maps[k][i] = ++n;
  }
  for (int16_t k = 1; k <= kKindCount; ++k) ExpectKindCopied(work, read, k, maps);

  auto lb1 = SelectRows(read, "LB(1)", std::vector<RecordField>{{"Obj", FieldType::Integer}, {"Dms", FieldType::Integer},
                                                              {"Fcs", FieldType::Boolean}, {"Dsp", FieldType::Boolean}});
  ASSERT_TRUE(lb1.ok());
  ASSERT_EQ(lb1->size(), 17u);
  EXPECT_EQ((*lb1)[3], (db::Row{2, 1, true, true}));
  EXPECT_EQ((*lb1)[4], (db::Row{2, 2, false, true}));  // line 3, now 2
  EXPECT_EQ((*lb1)[16], (db::Row{11, 1, false, true}));

  struct Table {
    const char* name;
    const char* sql;
    const char* want;
  };
  const Table tables[] = {
      {"Project", "SELECT \"FileName\" || '/' || \"ProjectName\" FROM \"Project\"", "plan/集合住宅計画"},
      {"Layer", "SELECT group_concat(\"NowLB\") FROM (SELECT \"NowLB\" FROM \"Layer\" ORDER BY \"_ord\")",
       "4,5,0,0,0,0,0,0,0,0"},
      {"PList(2)", "SELECT group_concat(\"Obj\" || ':' || \"Dms\" || ':' || \"Disp\") FROM \"PList(2)\"", "2:2:-1"},
      {"mS(1)", "SELECT group_concat(\"X\" || '-' || \"Y\") FROM \"mS(1)\"", "0-90,300-480"},
      {"mS(2)", "SELECT count(*) FROM \"mS(2)\"", "0"},
      {"Part(1)", "SELECT group_concat(\"Dms\" || ':' || \"Knd\") FROM \"Part(1)\"", "2:5,2:7,0:12"},
      {"Ly1Gp2", "SELECT group_concat(\"Z\") FROM \"Ly1Gp2\"", "300"},
      {"Ly10ML10", "SELECT group_concat(\"Pt(2)_X\") FROM \"Ly10ML10\"", "1006"},
  };
  for (const Table& t : tables) {
    auto v = read.Scalar(t.sql);
    ASSERT_TRUE(v.ok()) << t.name << v.message().toStdString();
    const QString got = v->kind() == db::Value::Kind::Text ? v->asText() : QString::number(v->asNumber());
    EXPECT_EQ(got.toStdString(), t.want) << t.name;
  }
  // Tables that held nothing, and Gp4 behind the missing Gp3, are not carried.
  for (const char* gone : {"PList(3)", "Ly1MTL4", "Ly1Gp4", "mS(3)"}) EXPECT_FALSE(read.TableExists(gone)) << gone;

  Exec(read, "UPDATE \"Project\" SET \"FileName\" = (SELECT \"FileName\" FROM \"Project\")");
  Exec(work, "UPDATE \"Project\" SET \"FileName\" = 'plan'");
  auto first = ProjectFileBytes(work);
  auto again = ProjectFileBytes(read);
  ASSERT_TRUE(first.ok() && again.ok());
  EXPECT_EQ(*again, *first);
}

}  // namespace
}  // namespace hgn::testing
