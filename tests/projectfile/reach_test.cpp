// A file may hold any finite number where a coordinate belongs (damaged,
// or drawn far off): it opens, and what the opening costs is what the
// drawing can show, not what the numbers span, whichever object and
// whichever coordinate carries the number.
#include <gtest/gtest.h>

#include <cfloat>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../../bench/parts_scene.h"
#include "geometry/drawing_reach.h"
#include "far_fixture.h"
#include "pf_fixture.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "sample_drawing.h"
#include "support/sanitizers.h"

namespace hgn::testing {
namespace {

class Reach : public SampleDrawingFiles {
 protected:
  // The sample written with one value changed, every layer drawn at scale.
  QByteArray WrittenWith(const Place& p, double value, int scale) {
    db::Savepoint sp(sample);
    Exec(sample, "UPDATE \"Layer\" SET \"LayerScale\" = ?1", {scale});
    Exec(sample, "UPDATE " + db::Quoted(p.table) + " SET " + db::Quoted(p.field) + " = ?1 WHERE " + p.where, {value});
    auto b = ProjectFileBytes(sample);
    EXPECT_TRUE(b.ok());
    (void)sp.Rollback();
    return b.ok() ? *b : QByteArray();
  }

  // Every coordinate, height, size and offset of every object written, the
  // fields of the layer and shade records, the parts of a layer and of a
  // picture, ground points and measurement segments.
  std::vector<Place> Places() {
    std::vector<Place> out;
    const std::string live = "\"Disp\" AND \"id\" = (SELECT max(\"id\") FROM ";
    for (int16_t kind = 1; kind <= kKindCount; ++kind) {
      const std::string table(KindTableName(kind));
      for (const RecordField& f : KindRecordLayout(kind)) {
        if (f.type != FieldType::Single || f.name == "a_X" || f.name == "a_Y" || f.name == "a_Z" || f.name == "d")
          continue;
        out.push_back({table, live + db::Quoted(table) + " WHERE \"Disp\")", std::string(f.name)});
      }
    }
    for (const RecordField& f : LayerRecordLayout())
      if (f.type == FieldType::Single) out.push_back({"Layer", "\"_ord\" = 1", std::string(f.name)});
    for (const RecordField& f : ShadeRecordLayout())
      if (f.type == FieldType::Single) out.push_back({"Shade", "1", std::string(f.name)});
    for (const char* table : {"Ly1Part", "Part(2)"})
      for (const RecordField& f : PartEntryLayout())
        if (f.type == FieldType::Single && (f.name.starts_with("Pt(") || f.name.starts_with("Zp(")))
          out.push_back({table, "1", std::string(f.name)});
    for (const char* field : {"X", "Y", "Z"}) out.push_back({"Ly1Gp2", "1", field});
    for (const char* field : {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"}) out.push_back({"Ly1MTL3", "1", field});
    return out;
  }

  // Reads the file and gives the working database back as it was.
  ReadOutcome Read(const QByteArray& bytes) {
    db::Savepoint sp(work);
    const ReadOutcome r = ReadProjectData(work, bytes, QStringLiteral("far.hgn"), types);
    (void)sp.Rollback();
    return r;
  }
};


TEST_F(Reach, HugeCoordinatesAnywhereOpen) {
  ASSERT_TRUE(Read(WrittenWith({"Layer", "\"_ord\" = 1", "GL"}, 0.0, 100)).ok);
  const std::vector<Place> places = Places();
  ASSERT_GT(places.size(), 150u);
  const long before = PeakKb();
  struct Case {
    double value;
    int scale;  // 1: the drawing at full size, its parts largest on the sheet
  };
  // A site corner at x = 1.9e31 and a plane corner at Y = 1.7e13 took all
  // the memory of the machine; the largest Single either way; just past
  // where a sheet at the smallest scale reaches.
  // Under the sanitizers (some ninety milliseconds a reading) the first two.
  const Case cases[] = {{1.9e31, 1}, {-FLT_MAX, 500}, {-1.7e13, 1}, {FLT_MAX, 1}, {4.1 * DrawingReach(), 1}};
#if HGN_ASAN
  const size_t count = 2;
#else
  const size_t count = std::size(cases);
#endif
  for (const Case& c : std::span(cases, count)) {
    for (const Place& p : places) {
      SCOPED_TRACE(p.table + "." + p.field + " = " + std::to_string(c.value) + " at 1/" + std::to_string(c.scale));
      const ReadOutcome r = Read(WrittenWith(p, c.value, c.scale));
      EXPECT_TRUE(r.ok) << r.detail.toStdString();
    }
  }
  EXPECT_LT(PeakKb() - before, kPeakGrowthKb);
}

// Damage of many coordinates at once, as the fuzzed files had it: forty
// buildings on a site of twenty triangles drawn at full size with every
// plan coordinate multiplied, so that their faces lie across the sheet, over
// each other and far beyond. Each layer's parts are overlaid on the read.
TEST_F(Reach, ManyFacesAcrossAndBeyondTheSheetOpen) {
  const long before = PeakKb();
  for (const double factor : {1.0, -1e3, 1e30, 3e33}) {
    SCOPED_TRACE(factor);
    db::Database db = bench::Scene();
    for (const auto& [table, corners] : {std::pair{"Plot", 3}, std::pair{"Plane", 5}})
      for (int k = 1; k <= corners; ++k)
        for (const char* axis : {"_X", "_Y"}) {
          const std::string field = db::Quoted(db::Name("Pt(", k, ")") + axis);
          Exec(db, "UPDATE " + db::Quoted(table) + " SET " + field + " = " + field + " * ?1", {factor});
        }
    Exec(db, "UPDATE \"Layer\" SET \"LayerScale\" = 1");
    auto bytes = ProjectFileBytes(db);
    ASSERT_TRUE(bytes.ok());
    const ReadOutcome r = Read(*bytes);
    EXPECT_TRUE(r.ok) << r.detail.toStdString();
  }
  EXPECT_LT(PeakKb() - before, kPeakGrowthKb);
}

}  // namespace
}  // namespace hgn::testing
