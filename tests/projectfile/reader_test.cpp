// Reading a project file: the file name taken from the file's own name, and
// the refusal of damaged files, which leaves the database as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include <QDir>

#include "pf_fixture.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "sample_drawing.h"

namespace hgn::testing {
namespace {

QString FixturePath(const char* name) {
  return QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/projectfile/data/") +
         QString::fromUtf8(name);
}

class Reading : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    work = FreshWorkingDb(dir);
    types = TypesDb();
    QTemporaryDir src;
    db::Database sample = FreshWorkingDb(src);
    BuildSampleDrawing(sample);
    auto b = ProjectFileBytes(sample);
    ASSERT_TRUE(b.ok());
    valid = *b;
  }

  ReadOutcome Read(const QByteArray& data, const QString& title = QStringLiteral("plan.hgn")) {
    return ReadProjectData(work, data, title, types);
  }

  // The valid file with one section changed by edit.
  QByteArray Edited(const std::function<void(std::vector<SectionInfo>&)>& edit) {
    auto sections = ListSections(valid);
    edit(sections);
    return Assemble(valid, sections);
  }

  static SectionInfo& Section(std::vector<SectionInfo>& all, const std::string& name) {
    for (auto& s : all)
      if (s.name == name) return s;
    ADD_FAILURE() << name;
    return all.back();
  }

  // Part(1) as the last section, End dropped: its entries end the data.
  static void PartsLast(std::vector<SectionInfo>& all) {
    all.pop_back();
    const auto parts = std::find_if(all.begin(), all.end(), [](const SectionInfo& s) { return s.name == "Part(1)"; });
    ASSERT_NE(parts, all.end());
    std::rotate(parts, parts + 1, all.end());
  }

  static void Put16(QByteArray& b, qsizetype at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }

  QTemporaryDir dir;
  db::Database work;
  db::Database types;
  QByteArray valid;
};

TEST_F(Reading, FileNameComesFromTheFilesOwnName) {
  struct Case {
    const char* title;
    const char* fileName;
  };
  const Case cases[] = {{"plan.hgn", "plan"}, {"plan.HGN", "plan"}, {"plan", "plan"}, {"plan.hgn.bak", "plan.hgn.bak"},
                        {"図面.Hgn", "図面"}};
  for (const Case& c : cases) {
    db::Savepoint sp(work);
    ASSERT_TRUE(Read(valid, QString::fromUtf8(c.title)).ok) << c.title;
    auto v = work.Scalar("SELECT \"FileName\" FROM \"Project\"");
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->asText(), QString::fromUtf8(c.fileName)) << c.title;
  }
}

TEST_F(Reading, HarmlessOddsAreAccepted) {
  struct Case {
    const char* what;
    std::function<void(std::vector<SectionInfo>&)> edit;
  };
  const Case cases[] = {
      {"End with a count", [](auto& s) { s.back().count = 5; }},
      {"bytes after End", [](auto& s) { s.back().entries = QByteArray("leftover bytes of an older, longer file"); }},
      {"unknown name without entries", [](auto& s) { s.insert(s.begin(), SectionInfo{"Ly1MTL17", 0, {}, 0}); }},
      {"sections in another order",
       [](auto& s) { std::swap(Section(s, "LB(1)"), Section(s, "Compas")); }},
  };
  for (const Case& c : cases) {
    db::Savepoint sp(work);
    const ReadOutcome r = Read(Edited(c.edit));
    EXPECT_TRUE(r.ok) << c.what << ": " << r.detail.toStdString();
  }
}

// A damaged file with a valid header is refused as damaged (or as cut off,
// when its data ends too soon), never as a file of another kind, and no row
// or table of the database changes. A second section of a kind whose numbers
// start again is refused: its rows would not stand at their numbers.
TEST_F(Reading, DamagedFilesAreRefusedAndLeaveTheDatabaseAsItWas) {
  using Edit = std::function<void(std::vector<SectionInfo>&)>;
  auto patch = [](const char* section, qsizetype fromEnd, int16_t v) -> Edit {
    return [=](auto& s) { Put16(Section(s, section).entries, Section(s, section).entries.size() - fromEnd, v); };
  };
  struct Case {
    const char* what;
    Edit edit;
    QString message = kDamagedFileMsg;
  };
  const Case cases[] = {
      {"kind section twice with its numbers again", [](auto& s) { s.insert(s.end() - 1, Section(s, "Table")); }},
      {"member list of no path", [](auto& s) { Section(s, "PList(2)").name = "PList(9)"; }},
      {"intervals of no marker", [](auto& s) { Section(s, "mS(2)").name = "mS(4)"; }},
      {"number with a leading zero", [](auto& s) { Section(s, "PList(2)").name = "PList(02)"; }},
      {"ground polygon 0", [](auto& s) { Section(s, "Ly1Gp1").name = "Ly1Gp0"; }},
      {"level 17", [](auto& s) { Section(s, "Ly1MTL3").name = "Ly1MTL17"; }},
      {"layer 11 table", [](auto& s) { Section(s, "Ly10ML10").name = "Ly11ML10"; }},
      {"lower-case kind name", [](auto& s) { Section(s, "Compas").name = "compas"; }},
      {"count past the data", [](auto& s) { Section(s, "Ly10ML10").count = 2; }, kPastEndMsg},
      {"End missing", [](auto& s) { s.pop_back(); }, kPastEndMsg},
      {"record number out of order", [](auto& s) { Put16(Section(s, "Plot").entries, 0, 2); }},
      {"LayerNo 0", patch("Compas", 2, 0)},
      {"LayerNo 11", patch("Table", 2, 11)},
      {"CData 0", patch("Table", 4, 0)},
      {"Grp past the paths", patch("Arc", 4, 3)},
      {"RRef_X past the sites", patch("Road", 34, 3)},
      {"list row of kind 12", [](auto& s) { Put16(Section(s, "LB(1)").entries, 0, 12); }},
      {"list row past its kind", [](auto& s) { Put16(Section(s, "LB(1)").entries, 2, 4); }},
      {"member of another kind", [](auto& s) { Put16(Section(s, "PList(1)").entries, 0, 7); }},
      {"part of a missing site", [](auto& s) { Put16(Section(s, "Part(1)").entries, 0, 3); }},
      // Path 2 is in path 1 already; path 1 into path 2 closes the circle.
      {"cyclic group", [](auto& s) { Put16(Section(s, "Path").entries, 50 + 2 + 4 - 4, 2); }},
      {"path inside itself", [](auto& s) {
         auto& l = Section(s, "PList(2)");
         l.entries.append(QByteArray::fromHex("040002000000"));
         ++l.count;
       }},
      {"text with a negative length", [](auto& s) { Put16(Section(s, "Compas").entries, 2, -4); }},
      {"Single that is not a number", [](auto& s) {
         const float nan = std::numeric_limits<float>::quiet_NaN();
         auto& e = Section(s, "Line").entries;
         std::memcpy(e.data() + 2 + 2 + 4 + 2, &nan, 4);  // ESz behind id, name "直線", LAlign
       }},
      // A part entry is 88 bytes: six Integers, then Pt(1)_X.
      {"part Single that is not a number", [](auto& s) {
         const float inf = std::numeric_limits<float>::infinity();
         auto& e = Section(s, "Part(1)").entries;
         std::memcpy(e.data() + e.size() - 88 + 12, &inf, 4);
       }},
      {"part entry cut short", [](auto& s) {
         PartsLast(s);
         s.back().entries.chop(10);
       }, kPastEndMsg},
      // The fault comes before the data ends: the file is damaged, not cut off.
      {"part entry cut short after a Single that is not a number", [](auto& s) {
         const float nan = std::numeric_limits<float>::quiet_NaN();
         PartsLast(s);
         auto& e = s.back().entries;
         std::memcpy(e.data() + e.size() - 88 + 12, &nan, 4);
         e.chop(10);
       }},
  };
  const auto before = Dump(work);
  for (const Case& c : cases) {
    const QByteArray data = Edited(c.edit);
    ASSERT_FALSE(data.isEmpty()) << c.what;
    db::Savepoint guard(work);  // keeps a wrongly accepted file from spoiling the next case
    const ReadOutcome r = Read(data);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what << ": " << r.detail.toStdString();
    EXPECT_TRUE(Dump(work) == before) << c.what;
  }
}

// Sections the format allows besides the writer's own: a count below 0 reads
// no entries (a created section still leaves its empty table), a second
// section of a kind or of a layer's list appends its rows after the first
// ones, and a second section of a created table fails as the table's
// creation does.
TEST_F(Reading, RepeatedSectionsAppendAndNegativeCountsReadNothing) {
  auto rows = [this](const char* table) {
    auto v = work.Scalar(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
    return v.ok() ? v->asInt() : -1;
  };
  {
    db::Savepoint sp(work);
    const ReadOutcome r = Read(Edited([](auto& s) {
      s.insert(s.begin(), SectionInfo{"Ly3Gp1", -1, {}, 0});
      s.insert(s.begin(), SectionInfo{"Marker", -5, {}, 0});
    }));
    EXPECT_TRUE(r.ok) << r.detail.toStdString();
    EXPECT_EQ(rows("Ly3Gp1"), 0);
    EXPECT_EQ(rows("Marker"), 1 + 3);
  }
  {
    db::Savepoint sp(work);
    const ReadOutcome r = Read(Edited([](auto& s) {
      SectionInfo again = Section(s, "Table");
      ASSERT_EQ(again.count, 1);
      Put16(again.entries, 0, 2);  // the second table's number
      s.insert(s.end() - 1, again);
      s.insert(s.end() - 1, Section(s, "LB(2)"));
    }));
    EXPECT_TRUE(r.ok) << r.detail.toStdString();
    EXPECT_EQ(rows("Table"), 1 + 2);
    auto id = work.Scalar("SELECT \"id\" FROM \"Table\" ORDER BY rowid DESC LIMIT 1");
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(id->asInt(), 2);
    int lb2 = 0;
    for (const SectionInfo& s : ListSections(valid))
      if (s.name == "LB(2)") lb2 = s.count;
    ASSERT_GT(lb2, 0);
    EXPECT_EQ(rows("LB(2)"), 1 + 2 * lb2);
  }
  {
    const auto before = Dump(work);
    db::Savepoint sp(work);
    const ReadOutcome r = Read(Edited([](auto& s) { s.insert(s.end() - 1, Section(s, "Ly1BL0")); }));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, db::kUnexpectedError) << r.detail.toStdString();
    EXPECT_TRUE(Dump(work) == before);
  }
}

// The list of a layer outside 1 to 10 has no table to go into: the file is
// refused as a database failure, even when the list is empty.
TEST_F(Reading, LayerListOfNoLayerFailsWhateverItsCount) {
  struct Case {
    const char* name;
    bool empty;
  };
  const Case cases[] = {{"LB(11)", false}, {"LB(11)", true}, {"LB(0)", true}, {"LB(32767)", true},
                        {"LB(-1)", true},  {"LB(02)", true}, {"LB()", true}};
  const auto before = Dump(work);
  for (const Case& c : cases) {
    const QByteArray data = Edited([&](auto& s) {
      SectionInfo& lb = Section(s, "LB(2)");
      if (c.empty) {
        s.insert(s.begin(), SectionInfo{c.name, 0, {}, 0});
      } else {
        lb.name = c.name;
      }
    });
    db::Savepoint guard(work);
    const ReadOutcome r = Read(data);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.message, db::kUnexpectedError) << c.name << ": " << r.detail.toStdString();
    EXPECT_TRUE(Dump(work) == before) << c.name;
  }
}

TEST_F(Reading, HeaderDecidesBetweenNotAProjectFileAndAnotherVersion) {
  struct Case {
    QByteArray data;
    QString message;
  };
  QByteArray otherVersion = valid;
  otherVersion.replace(21, 3, "2.5");
  const Case cases[] = {
      {QByteArray("plain text, not a drawing\n"), kNotProjectFileMsg},
      {QByteArray(), kNotProjectFileMsg},
      {valid.left(20), kNotProjectFileMsg},
      {otherVersion, kOtherVersionMsg},
      {QByteArray("xxHikagenomics Version 9"), kOtherVersionMsg},
      {valid.left(valid.size() / 2), kPastEndMsg},  // truncated after a valid header
  };
  const auto before = Dump(work);
  for (const Case& c : cases) {
    const ReadOutcome r = Read(c.data);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message) << c.data.left(30).toStdString();
    EXPECT_TRUE(Dump(work) == before);
  }
}

// The checked-in files: a valid drawing that must keep reading and writing
// to the same bytes, and damaged ones with the message each gives.
TEST_F(Reading, CheckedInFiles) {
  struct Case {
    const char* file;
    bool ok;
    QString message;
  };
  const Case cases[] = {
      {"sample.hgn", true, {}},
      {"empty.hgn", true, {}},
      {"bad_header.hgn", false, kNotProjectFileMsg},
      {"other_version.hgn", false, kOtherVersionMsg},
      {"truncated.hgn", false, kPastEndMsg},
      {"unknown_section.hgn", false, kDamagedFileMsg},
      {"duplicate_line.hgn", false, kDamagedFileMsg},
      {"grp_out_of_range.hgn", false, kDamagedFileMsg},
      {"cyclic_grp.hgn", false, kDamagedFileMsg},
  };
  for (const Case& c : cases) {
    const QString path = FixturePath(c.file);
    FakeUi ui;
    QTemporaryDir d;
    db::Database fresh = FreshWorkingDb(d);
    const auto before = Dump(fresh);
    const bool ok = ReadProjectFile(fresh, path, QFileInfo(path).fileName(), ui);
    EXPECT_EQ(ok, c.ok) << c.file;
    EXPECT_EQ(ui.busyCalls, (std::vector<bool>{true, false})) << c.file;
    if (!c.ok) {
      EXPECT_EQ(ui.messages, QStringList{c.message}) << c.file;
      EXPECT_TRUE(Dump(fresh) == before) << c.file;
      continue;
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << c.file;
    EXPECT_EQ(ui.loadTotal, QFileInfo(path).size());
    EXPECT_EQ(ui.loadHides, 1);
    auto again = ProjectFileBytes(fresh);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, ReadAll(path)) << c.file;
  }
}

// The checked-in sample cut off anywhere after its header: inside the fixed
// records, inside a section's name or count, inside an entry, before "End".
TEST_F(Reading, ASampleCutOffAnywhereAfterItsHeaderIsReadPastItsEnd) {
  const QByteArray sample = ReadAll(FixturePath("sample.hgn"));
  const auto sections = ListSections(sample);
  ASSERT_GT(sections.size(), 5u);
  std::vector<qsizetype> lengths = {24, 25, 26, 100, 1000, 3000, sample.size() - 2, sample.size() - 1};
  for (const SectionInfo& sec : sections) {
    lengths.push_back(sec.offset);      // the section's head missing
    lengths.push_back(sec.offset + 1);  // inside its name's count
    lengths.push_back(sec.offset + 3);  // inside its name
    if (sec.count > 0) lengths.push_back(sec.offset + 2 + static_cast<qsizetype>(sec.name.size()) + 2 + 1);  // inside its first entry
  }
  const auto before = Dump(work);
  for (const qsizetype n : lengths) {
    ASSERT_LT(n, sample.size());
    const ReadOutcome r = Read(sample.left(n));
    EXPECT_FALSE(r.ok) << n;
    EXPECT_EQ(r.message, kPastEndMsg) << n << ": " << r.detail.toStdString();
    EXPECT_TRUE(Dump(work) == before) << n;
  }
}

// Every object row the reader writes holds what a record set's AddNew of the
// same record stores: each column's value and storage type, and the key.
TEST_F(Reading, KindRowsAreStoredAsARecordSetStoresThem) {
  ASSERT_TRUE(Read(valid).ok);
  QTemporaryDir refDir;
  db::Database ref = FreshWorkingDb(refDir);
  int kindsWithRows = 0;
  for (const SectionInfo& sec : ListSections(valid)) {
    const int16_t kind = KindOfTableName(sec.name);
    if (kind == 0) continue;
    if (sec.count > 0) ++kindsWithRows;
    auto rs = ref.OpenTable(sec.name);
    ASSERT_TRUE(rs.ok()) << sec.name;
    auto cols = ResolveRecordColumns(*rs, KindRecordLayout(kind));
    ASSERT_TRUE(cols.ok()) << sec.name;
    ByteReader in(sec.entries);
    KindRecord rec;
    for (int i = 0; i < sec.count; ++i) {
      ASSERT_TRUE(DecodeRecord(KindRecordLayout(kind), in, rec.fields)) << sec.name;
      ASSERT_TRUE(KindRecPut(kind, *rs, *cols, rec).ok()) << sec.name;
    }
  }
  ASSERT_GE(kindsWithRows, 8);
  for (int16_t kind = 1; kind <= kKindCount; ++kind) {
    const std::string sql = "SELECT rowid, * FROM " + db::Quoted(KindTableName(kind)) + " ORDER BY rowid";
    auto got = work.Prepare(sql);
    auto want = ref.Prepare(sql);
    ASSERT_TRUE(got.ok() && want.ok());
    int rows = 0;
    while (true) {
      auto g = got->Step();
      auto w = want->Step();
      ASSERT_TRUE(g.ok() && w.ok());
      ASSERT_EQ(*g, *w) << KindTableName(kind) << " row " << rows;
      if (!*g) break;
      ++rows;
      for (int c = 0; c < want->ColumnCount(); ++c) {
        const db::Value a = got->Column(c), b = want->Column(c);
        const std::string where = std::string(KindTableName(kind)) + " row " + std::to_string(rows) + " " + want->ColumnName(c);
        ASSERT_EQ(a.kind(), b.kind()) << where;
        EXPECT_EQ(a.asInt(), b.asInt()) << where;
        EXPECT_EQ(a.asReal(), b.asReal()) << where;
        EXPECT_EQ(a.asText(), b.asText()) << where;
        EXPECT_EQ(a.asBlob(), b.asBlob()) << where;
      }
    }
  }
}

TEST_F(Reading, MissingFileShowsItsMessage) {
  FakeUi ui;
  EXPECT_FALSE(ReadProjectFile(work, dir.filePath(QStringLiteral("none.hgn")), QStringLiteral("none.hgn"), ui));
  EXPECT_EQ(ui.messages, QStringList{kFileNotFoundMsg});
}

// Regenerates the checked-in files (run with --gtest_also_run_disabled_tests).
TEST(ProjectFileFixtures, DISABLED_Write) {
  const QString out = FixturePath("");
  ASSERT_TRUE(QDir().mkpath(out));
  QTemporaryDir d;
  db::Database sample = FreshWorkingDb(d);
  BuildSampleDrawing(sample);
  Exec(sample, "UPDATE \"Project\" SET \"FileName\" = 'sample'");
  auto b = ProjectFileBytes(sample);
  ASSERT_TRUE(b.ok());
  const QByteArray full = *b;
  ASSERT_TRUE(WriteAll(out + "sample.hgn", full));

  db::Database empty = FreshWorkingDb(d);
  Exec(empty, "UPDATE \"Project\" SET \"FileName\" = 'empty'");
  ASSERT_TRUE(WriteAll(out + "empty.hgn", *ProjectFileBytes(empty)));

  // A small drawing: one path and one line in it.
  db::Database small = FreshWorkingDb(d);
  AddObject(small, "Path");
  AddObject(small, "Path");
  AddObject(small, "Line", {{"Grp", 1}});
  auto sb = ProjectFileBytes(small);
  ASSERT_TRUE(sb.ok());
  const QByteArray base = *sb;
  auto edited = [&](const std::function<void(std::vector<SectionInfo>&)>& edit) {
    auto s = ListSections(base);
    edit(s);
    return Assemble(base, s);
  };
  auto find = [](std::vector<SectionInfo>& s, const char* n) -> SectionInfo& {
    for (auto& x : s)
      if (x.name == n) return x;
    return s.back();
  };
  ASSERT_TRUE(WriteAll(out + "bad_header.hgn", QByteArray("Hikagenomics notes\r\nNot a drawing.\r\n")));
  QByteArray other = base;
  other.replace(21, 3, "2.0");
  ASSERT_TRUE(WriteAll(out + "other_version.hgn", other));
  ASSERT_TRUE(WriteAll(out + "truncated.hgn", base.left(base.size() - 20)));
  ASSERT_TRUE(WriteAll(out + "unknown_section.hgn", edited([](auto& s) {
    s.insert(s.begin(), SectionInfo{"Notes", 1, QByteArray::fromHex("010002000300"), 0});
  })));
  ASSERT_TRUE(WriteAll(out + "duplicate_line.hgn", edited([&](auto& s) { s.insert(s.end() - 1, find(s, "Line")); })));
  ASSERT_TRUE(WriteAll(out + "grp_out_of_range.hgn", edited([&](auto& s) {
    auto& e = find(s, "Line").entries;
    const int16_t three = 3;
    std::memcpy(e.data() + e.size() - 4, &three, 2);
  })));
  ASSERT_TRUE(WriteAll(out + "cyclic_grp.hgn", edited([&](auto& s) {
    // Path 1 in path 2 and path 2 in path 1.
    auto& e = find(s, "Path").entries;
    const int16_t one = 1, two = 2;
    std::memcpy(e.data() + e.size() / 2 - 4, &two, 2);
    std::memcpy(e.data() + e.size() - 4, &one, 2);
  })));
}

}  // namespace
}  // namespace hgn::testing
