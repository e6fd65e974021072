#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <set>

#include <QTemporaryDir>

#include "geometry/faces.h"
#include "model/column_grid.h"
#include "model/part_tables.h"
#include "pf_fixture.h"
#include "render/part_test_rows.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "support/table_text.h"

namespace hgn::testing {
namespace {

// A face with its centroid and plane as the program stores them.
int AddFace(db::Database& db, const char* table, std::array<PointXYZ, 4> c) {
  FacePts pts{};
  FaceZs zs{};
  PointXYZ n;
  float d = 0;
  EXPECT_TRUE(FaceFromCorners(c, pts, zs, n, d));
  if (std::string(table) == "Plot") {
    return AddObject(db, table,
                     {{"Pt(1)_X", pts[0].X}, {"Pt(1)_Y", pts[0].Y}, {"Zp(1)", zs[0]}, {"Pt(2)_X", pts[1].X},
                      {"Pt(2)_Y", pts[1].Y}, {"Zp(2)", zs[1]}, {"Pt(3)_X", pts[2].X}, {"Pt(3)_Y", pts[2].Y},
                      {"Zp(3)", zs[2]}, {"a_X", n.X}, {"a_Y", n.Y}, {"a_Z", n.Z}, {"d", d}, {"KBStyle", 1}});
  }
  const int row = AddObject(db, table, {{"a_X", n.X}, {"a_Y", n.Y}, {"a_Z", n.Z}, {"d", d}, {"BStyle", 1}});
  for (int i = 0; i < 5; ++i) {
    Exec(db,
         "UPDATE \"Plane\" SET " + db::Quoted(db::Name("Pt(", i + 1, ")_X")) + " = ?1, " +
             db::Quoted(db::Name("Pt(", i + 1, ")_Y")) + " = ?2, " + db::Quoted(db::Indexed("Zp", i + 1)) +
             " = ?3 WHERE \"id\" = ?4",
         {pts[static_cast<size_t>(i)].X, pts[static_cast<size_t>(i)].Y, zs[static_cast<size_t>(i)], row});
  }
  return row;
}

// Two site pieces and a building of a roof and four walls on layer 1,
// listed, without a part table.
void BuildSiteAndBuilding(db::Database& db) {
  AddListRow(db, 1, 5, AddFace(db, "Plot", {{{0, 0, 0}, {20000, 0, 0}, {20000, 15000, 0}, {0, 0, 0}}}));
  AddListRow(db, 1, 5, AddFace(db, "Plot", {{{0, 0, 0}, {20000, 15000, 0}, {0, 15000, 0}, {0, 0, 0}}}));
  const float x0 = 5000, y0 = 4000, x1 = 12000, y1 = 10000, h = 9000;
  AddListRow(db, 1, 7, AddFace(db, "Plane", {{{x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h}}}));
  const PointXY c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) {
    const PointXY a = c[i], b = c[(i + 1) % 4];
    AddListRow(db, 1, 7, AddFace(db, "Plane", {{{a.X, a.Y, 0}, {b.X, b.Y, 0}, {b.X, b.Y, h}, {a.X, a.Y, h}}}));
  }
}

QByteArray Read(db::Database& into, const QByteArray& bytes) {
  db::Database types = TypesDb();
  const ReadOutcome r = ReadProjectData(into, bytes, QStringLiteral("town.hgn"), types);
  EXPECT_TRUE(r.ok) << r.detail.toStdString();
  auto again = ProjectFileBytes(into);
  EXPECT_TRUE(again.ok());
  return again.ok() ? *again : QByteArray();
}

}  // namespace

TEST(ProjectParts, AProjectWithoutPartTablesGetsThemWhenRead) {
  QTemporaryDir d;
  db::Database work = FreshWorkingDb(d);
  BuildSiteAndBuilding(work);
  auto bytes = ProjectFileBytes(work);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(FindSection(ListSections(*bytes), "Ly1Part"), nullptr);

  db::Database read = FreshWorkingDb(d);
  Read(read, *bytes);
  auto parts = ReadPartRows(read, "Ly1Part");
  ASSERT_TRUE(parts.ok());
  // Both site pieces and the roof are seen from above; the walls stand
  // edge-on under the roof's edges; the site comes first, the roof last.
  std::set<std::pair<int16_t, int16_t>> owners;
  for (const PartRow& p : *parts) owners.insert({p.Knd, p.Dms});
  EXPECT_TRUE(owners.count({5, 1}) && owners.count({5, 2}) && owners.count({7, 1}));
  EXPECT_EQ(parts->front().Knd, 5);
  EXPECT_EQ(parts->back().Knd, 7);
  EXPECT_EQ(parts->back().Dms, 1);
}

// The layer's part table read from the file, or built as the project is
// read, is made in the file only when something reaches it: until then its
// rows are those kept for the drawing, and once made (no change of the
// data) the file holds them bit for bit.
TEST(ProjectParts, ThePartTableReadOrBuiltAtTheReadIsMadeWhenReached) {
  for (const bool withParts : {false, true}) {
  SCOPED_TRACE(withParts ? "read from the file" : "built at the read");
  QTemporaryDir d;
  db::Database work = FreshWorkingDb(d);
  BuildSiteAndBuilding(work);
  if (withParts) ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  auto bytes = ProjectFileBytes(work);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(FindSection(ListSections(*bytes), "Ly1Part") != nullptr, withParts);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  auto built = ReadPartRows(work, "Ly1Part");
  ASSERT_TRUE(built.ok());
  ASSERT_FALSE(built->empty());

  db::Database read = FreshWorkingDb(d);
  {
    db::Database types = TypesDb();
    const ReadOutcome r = ReadProjectData(read, *bytes, QStringLiteral("town.hgn"), types);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
  }
  auto inFile = [&] {
    auto other = db::Database::Open(read.path(), db::OpenMode::ReadOnly);
    EXPECT_TRUE(other.ok());
    return other.ok() && other->TableExists("Ly1Part");
  };
  EXPECT_TRUE(read.TableExists("Ly1Part"));
  EXPECT_FALSE(inFile());
  // The faces' overlay made at the read stands for the first edit.
  {
    std::vector<PartRow> faces;
    std::vector<int16_t> styles;
    ASSERT_TRUE(CollectLayerParts(read, 1, faces, styles).ok());
    std::vector<std::pair<int16_t, int16_t>> keys;
    for (const PartRow& f : faces) keys.emplace_back(f.Knd, f.Dms);
    EXPECT_NE(LayerFacesKnown(read, 1, keys), 0u);
  }
  const db::ChangeMark mark = read.TableMark("Ly1Part");
  auto kept = SharedPartRows(read, "Ly1Part");
  ASSERT_TRUE(kept.ok());
  EXPECT_FALSE(inFile());
  EXPECT_EQ(PartRowBits(**kept), PartRowBits(*built));

  EXPECT_EQ(read.Scalar("SELECT count(*) FROM Ly1Part")->asInt(), static_cast<int64_t>(built->size()));
  EXPECT_TRUE(inFile());
  EXPECT_EQ(read.TableMark("Ly1Part"), mark);
  auto other = db::Database::Open(read.path(), db::OpenMode::ReadOnly);
  ASSERT_TRUE(other.ok());
  auto stored = ReadPartRows(*other, "Ly1Part");
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(PartRowBits(*stored), PartRowBits(*built));
  }
}

TEST(ProjectParts, PartRowsOf88BytesComeBackByteForByte) {
  QTemporaryDir d;
  db::Database work = FreshWorkingDb(d);
  BuildSiteAndBuilding(work);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  Exec(work, "UPDATE \"Project\" SET \"FileName\" = 'town'");
  auto rows = ReadPartRows(work, "Ly1Part");
  ASSERT_TRUE(rows.ok());
  ASSERT_FALSE(rows->empty());
  auto first = ProjectFileBytes(work);
  ASSERT_TRUE(first.ok());
  const std::vector<SectionInfo> before = ListSections(*first);
  const SectionInfo* s = FindSection(before, "Ly1Part");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->count, static_cast<int>(rows->size()));
  EXPECT_EQ(s->entries.size(), 88 * s->count);

  db::Database read = FreshWorkingDb(d);
  const QByteArray again = Read(read, *first);
  const std::vector<SectionInfo> after = ListSections(again);
  const SectionInfo* t = FindSection(after, "Ly1Part");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->entries, s->entries);
  EXPECT_EQ(again, *first);
  EXPECT_EQ(*ReadPartRows(read, "Ly1Part"), *rows);
}

// The columns the reader keeps for what follows it (the site and plane
// columns for the first edit, the pick snapshot and the drawing, the layer list's for the
// check of the group members) are what the tables give (read through another connection, which
// keeps nothing of this one's), bit for bit.
TEST(ProjectParts, TheColumnsKeptAtTheReadAreWhatTheTablesGive) {
  QTemporaryDir d;
  db::Database work = FreshWorkingDb(d);
  BuildSiteAndBuilding(work);
  auto bytes = ProjectFileBytes(work);
  ASSERT_TRUE(bytes.ok());
  db::Database read = FreshWorkingDb(d);
  Read(read, *bytes);
  auto other = db::Database::Open(read.path(), db::OpenMode::ReadOnly);
  ASSERT_TRUE(other.ok());
  const std::vector<GridColumn> listColumns{{"Dsp", ColumnAs::Bool}, {"Obj", ColumnAs::Int16}, {"Dms", ColumnAs::Int16}};
  const std::pair<std::string, std::vector<GridColumn>> cases[] = {
      {"Plot", FaceTableColumns(5)}, {"Plane", FaceTableColumns(7)}, {"Plane", PlaneSnapshotColumns()},
      {"Plane", PlaneStyleColumns()},
      {"LB(1)", listColumns}};
  for (const auto& [table, columns] : cases) {
    SCOPED_TRACE(table);
    const auto kept = ReadColumnGrid(read, table, columns), fresh = ReadColumnGrid(*other, table, columns);
    ASSERT_TRUE(kept && fresh);
    ASSERT_EQ(kept->rows(), fresh->rows());
    for (size_t r = 0; r < kept->rows(); ++r)
      for (size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(std::bit_cast<uint64_t>(kept->At(r, c)), std::bit_cast<uint64_t>(fresh->At(r, c))) << r << ' ' << c;
  }
}

// A file whose part table does not fit its planes or sites (edited outside,
// or its planes changed) gets the table built again on reading; the table
// read equals one built afterwards from what was read.
TEST(ProjectParts, APartTableThatDoesNotFitIsBuiltAgainWhenRead) {
  QTemporaryDir d;
  db::Database work = FreshWorkingDb(d);
  BuildSiteAndBuilding(work);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  auto bytes = ProjectFileBytes(work);
  ASSERT_TRUE(bytes.ok());

  auto sectionOf = [](std::vector<SectionInfo>& all, const char* name) -> SectionInfo& {
    for (SectionInfo& x : all)
      if (x.name == name) return x;
    ADD_FAILURE() << name;
    return all.back();
  };
  // The field of record i of a kind section set to v.
  auto setField = [](SectionInfo& sec, int i, const char* field, const db::Value& v) {
    const int16_t kind = KindOfTableName(sec.name);
    const RecordLayout layout = KindRecordLayout(kind);
    ByteReader in(sec.entries);
    ByteWriter out;
    db::Row values;
    for (int r = 0; r < sec.count; ++r) {
      ASSERT_TRUE(DecodeRecord(layout, in, values));
      if (r == i)
        for (std::size_t k = 0; k < layout.size(); ++k)
          if (layout[k].name == field) values[k] = v;
      ASSERT_TRUE(EncodeRecord(layout, values, out));
    }
    sec.entries = out.take();
  };
  // The part row of the roof (plane 1).
  auto roofRow = [&](const SectionInfo& sec) {
    for (int r = 0; r < sec.count; ++r)
      if (Int16s(sec.entries.mid(88 * r, 4)) == std::vector<int16_t>{1, 7}) return r;
    ADD_FAILURE() << "no roof row";
    return 0;
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<SectionInfo>&)> edit;
  };
  const Case cases[] = {
      {"roof's plane moved", [&](auto& s) { setField(sectionOf(s, "Plane"), 0, "d", db::Value(-1234.5f)); }},
      {"roof's corner moved",
       [&](auto& s) { setField(sectionOf(s, "Plane"), 0, "Pt(2)_X", db::Value(13000.0f)); }},
      {"site's corner moved",
       [&](auto& s) { setField(sectionOf(s, "Plot"), 0, "Pt(2)_Y", db::Value(-3000.0f)); }},
      {"part row names a wall",
       [&](auto& s) {
         SectionInfo& p = sectionOf(s, "Ly1Part");
         const int16_t wall = 2;
         std::memcpy(p.entries.data() + 88 * roofRow(p), &wall, 2);
       }},
      {"part table empty",
       [&](auto& s) {
         SectionInfo& p = sectionOf(s, "Ly1Part");
         p.count = 0;
         p.entries.clear();
       }},
  };
  for (const Case& c : cases) {
    auto sections = ListSections(*bytes);
    ASSERT_NE(FindSection(sections, "Ly1Part"), nullptr);
    c.edit(sections);
    const QByteArray edited = Assemble(*bytes, sections);
    db::Database read = FreshWorkingDb(d);
    Read(read, edited);
    const auto afterRead = ReadPartRows(read, "Ly1Part");
    ASSERT_TRUE(afterRead.ok()) << c.what;
    ASSERT_TRUE(BuildLayerParts(read, 1).ok()) << c.what;
    EXPECT_EQ(*afterRead, *ReadPartRows(read, "Ly1Part")) << c.what;
  }
}

// A file whose layer list names a solid and a path but not some of their
// members: once read, each such member has a shown row of its own at the
// end of the list, so that it is drawn (its part is built) and is picked
// and moved with its group; the members listed already keep their rows.
TEST(ProjectParts, MembersThatTheListDoesNotNameAreListedWhenRead) {
  QTemporaryDir d;
  db::Database work = FreshWorkingDb(d);
  const float h = 10000;
  const int roof = AddFace(work, "Plane", {{{-5000, -2000, h}, {5000, -2000, h}, {5000, 2000, h}, {-5000, 2000, h}}});
  const int wall = AddFace(work, "Plane", {{{-5000, -2000, 0}, {5000, -2000, 0}, {5000, -2000, h}, {-5000, -2000, h}}});
  const int solid = AddObject(work, "Solid", {});
  Exec(work, "UPDATE \"Plane\" SET \"Grp\" = ?1 WHERE \"id\" IN (?2, ?3)", {solid, roof, wall});
  CreateFromType(work, "SList(" + std::to_string(solid) + ")", "List");
  AddMember(work, "SList(" + std::to_string(solid) + ")", 7, roof);
  AddMember(work, "SList(" + std::to_string(solid) + ")", 7, wall);
  const int line = AddObject(work, "Line", {{"Pt(2)_X", 1000.0f}});
  const int path = AddObject(work, "Path", {});
  Exec(work, "UPDATE \"Line\" SET \"Grp\" = ?1 WHERE \"id\" = ?2", {path, line});
  CreateFromType(work, "PList(" + std::to_string(path) + ")", "List");
  AddMember(work, "PList(" + std::to_string(path) + ")", 2, line);
  AddListRow(work, 1, 7, wall);
  AddListRow(work, 1, 8, solid);
  AddListRow(work, 1, 4, path);
  auto bytes = ProjectFileBytes(work);
  ASSERT_TRUE(bytes.ok());

  db::Database read = FreshWorkingDb(d);
  const QByteArray again = Read(read, *bytes);
  EXPECT_EQ(TableRowsText(read, "LB(1)").mid(1),
            (QStringList{QStringLiteral("1|7|%1|0|-1").arg(wall), QStringLiteral("2|8|%1|0|-1").arg(solid),
                         QStringLiteral("3|4|%1|0|-1").arg(path), QStringLiteral("4|7|%1|0|-1").arg(roof),
                         QStringLiteral("5|2|%1|0|-1").arg(line)}));
  auto parts = ReadPartRows(read, "Ly1Part");
  ASSERT_TRUE(parts.ok());
  std::set<std::pair<int16_t, int16_t>> owners;
  for (const PartRow& p : *parts) owners.insert({p.Knd, p.Dms});
  EXPECT_TRUE(owners.count({7, static_cast<int16_t>(roof)})) << "the roof is not drawn";
  // A file that lists its members is read as it is.
  db::Database twice = FreshWorkingDb(d);
  EXPECT_EQ(Read(twice, again), again);
}

}  // namespace hgn::testing
