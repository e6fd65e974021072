// Every finite number the file format holds is read as written: a drawing
// moved a million metres out, or a value at the largest finite Single, opens
// as it was saved, whichever object and whichever field carries it; only a
// number that is not finite is damage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/part_tables.h"
#include "far_fixture.h"
#include "pf_fixture.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "sample_drawing.h"

namespace hgn::testing {
namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

class FarValues : public SampleDrawingFiles {
 protected:
  void SetUp() override {
    SampleDrawingFiles::SetUp();
    if (HasFatalFailure()) return;
    Exec(sample, "UPDATE \"Project\" SET \"FileName\" = 'far'");
  }

  // The sample saved with one value changed, its layers' parts built again
  // from the changed faces as every edit builds them.
  QByteArray SavedWith(const Place& p, double value) {
    db::Savepoint sp(sample);
    Exec(sample, "UPDATE " + db::Quoted(p.table) + " SET " + db::Quoted(p.field) + " = ?1 WHERE " + p.where, {value});
    for (int16_t layer : {1, 2}) EXPECT_TRUE(BuildLayerParts(sample, layer).ok());
    auto b = ProjectFileBytes(sample);
    EXPECT_TRUE(b.ok()) << b.message().toStdString();
    (void)sp.Rollback();
    return b.ok() ? *b : QByteArray();
  }

  // Reads the bytes into a fresh working database and saves that again: the
  // file holds every table the program keeps, so the same bytes are the same
  // tables.
  void ExpectReadAsWritten(const QByteArray& bytes) {
    db::Savepoint sp(work);
    const ReadOutcome r = ReadProjectData(work, bytes, QStringLiteral("far.hgn"), types);
    EXPECT_TRUE(r.ok) << r.message.toStdString() << " " << r.detail.toStdString();
    if (r.ok) {
      auto again = ProjectFileBytes(work);
      ASSERT_TRUE(again.ok()) << again.message().toStdString();
      EXPECT_TRUE(*again == bytes) << "the reopened project saves other bytes";
    }
    (void)sp.Rollback();
  }

  // Every Single of every object written, the fields of the layer and shade
  // records, the parts of a picture, ground points and measurement segments.
  // (The parts of a layer are built from its sites and planes.)
  std::vector<Place> Places() {
    std::vector<Place> out;
    const std::string live = "\"Disp\" AND \"id\" = (SELECT max(\"id\") FROM ";
    for (int16_t kind = 1; kind <= kKindCount; ++kind) {
      const std::string table(KindTableName(kind));
      for (const RecordField& f : KindRecordLayout(kind))
        if (f.type == FieldType::Single)
          out.push_back({table, live + db::Quoted(table) + " WHERE \"Disp\")", std::string(f.name)});
    }
    for (const RecordField& f : LayerRecordLayout())
      if (f.type == FieldType::Single) out.push_back({"Layer", "\"_ord\" = 1", std::string(f.name)});
    for (const RecordField& f : ShadeRecordLayout())
      if (f.type == FieldType::Single) out.push_back({"Shade", "1", std::string(f.name)});
    for (const RecordField& f : PartEntryLayout())
      if (f.type == FieldType::Single) out.push_back({"Part(2)", "1", std::string(f.name)});
    for (const char* field : {"X", "Y", "Z"}) out.push_back({"Ly1Gp2", "1", field});
    for (const char* field : {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"}) out.push_back({"Ly1MTL3", "1", field});
    return out;
  }
};

TEST_F(FarValues, EveryFiniteValueAnywhereIsReadAsItWasSaved) {
  const std::vector<Place> places = Places();
  ASSERT_GT(places.size(), 150u);
  const long before = PeakKb();
  // A million metres out either way and the largest finite Singles.
  for (const double value : {1e9, -1e9, double{kLargest}, double{-kLargest}}) {
    for (const Place& p : places) {
      SCOPED_TRACE(p.table + "." + p.field + " = " + std::to_string(value));
      const QByteArray bytes = SavedWith(p, value);
      ASSERT_FALSE(bytes.isEmpty());
      ExpectReadAsWritten(bytes);
    }
  }
  // Reading far values builds nothing in proportion to their size.
  EXPECT_LT(PeakKb() - before, kPeakGrowthKb);
}

// A drawing whose every object was moved far out: each coordinate of each
// kind (and the parts, frames and results worked out from them) at once.
TEST_F(FarValues, ADrawingMovedFarOutOpensAsItWasSaved) {
  struct Move {
    const char* what;
    double by;
  };
  // A move by the largest Single takes every coordinate to it.
  for (const Move m : {Move{"a million metres east", 1e9}, Move{"a million metres west", -1e9},
                       Move{"to the largest Single", double{kLargest}}, Move{"to the lowest Single", double{-kLargest}}}) {
    SCOPED_TRACE(m.what);
    db::Savepoint sp(sample);
    for (int16_t kind = 1; kind <= kKindCount; ++kind) {
      std::string set;
      for (const RecordField& f : KindRecordLayout(kind)) {
        const std::string_view n = f.name;
        if (f.type != FieldType::Single || n == "a_X" || n == "a_Y" || !(n.ends_with("_X") || n.ends_with("_Y")))
          continue;
        const std::string q = db::Quoted(n);
        set += (set.empty() ? "" : ", ") + q + " = " + q + " + ?1";
      }
      if (!set.empty()) Exec(sample, "UPDATE " + db::Quoted(KindTableName(kind)) + " SET " + set, {m.by});
    }
    for (const char* t : {"Ly1BL0", "Ly1ML5", "Ly1MTL3", "Ly2MSL16", "Ly10ML10"})
      Exec(sample, "UPDATE " + db::Quoted(t) + " SET \"Pt(1)_X\" = \"Pt(1)_X\" + ?1, \"Pt(2)_X\" = \"Pt(2)_X\" + ?1", {m.by});
    for (const char* t : {"Ly1Gp1", "Ly1Gp2", "Ly1Gp4"}) Exec(sample, "UPDATE " + db::Quoted(t) + " SET \"X\" = \"X\" + ?1", {m.by});
    for (int16_t layer : {1, 2}) ASSERT_TRUE(BuildLayerParts(sample, layer).ok());
    auto bytes = ProjectFileBytes(sample);
    ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();
    ExpectReadAsWritten(*bytes);
    (void)sp.Rollback();
  }
}

// A number that is not finite no edit makes: it is damage, wherever it lies.
TEST_F(FarValues, NumbersThatAreNotFiniteAreRefusedAsDamaged) {
  auto bytes = ProjectFileBytes(sample);
  ASSERT_TRUE(bytes.ok());
  const std::vector<SectionInfo> sections = ListSections(*bytes);
  struct Case {
    const char* section;
    float written;  // a Single of the section, found by its bytes
  };
  // A site's corner, a layer part's corner, a ground point's height.
  const Case cases[] = {{"Plot", 30000.0f}, {"Ly1Part", 30000.0f}, {"Ly1Gp2", 300.0f}};
  for (const Case& c : cases) {
    const SectionInfo* s = FindSection(sections, c.section);
    ASSERT_NE(s, nullptr) << c.section;
    const qsizetype start = bytes->indexOf(s->entries, s->offset);
    const qsizetype found = s->entries.indexOf(QByteArray(reinterpret_cast<const char*>(&c.written), sizeof(float)));
    ASSERT_TRUE(start > 0 && found >= 0) << c.section;
    const qsizetype at = start + found;
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(std::string(c.section) + " " + std::to_string(bad));
      QByteArray damaged = *bytes;
      std::memcpy(damaged.data() + at, &bad, sizeof bad);
      db::Savepoint sp(work);
      const ReadOutcome r = ReadProjectData(work, damaged, QStringLiteral("damaged.hgn"), types);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.message, kDamagedFileMsg);
      (void)sp.Rollback();
    }
  }
}

}  // namespace
}  // namespace hgn::testing
