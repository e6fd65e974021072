// A file whose numbers lie beyond what a drawing can reach is damaged: it is
// refused before anything is built from it, in no time and little memory,
// whichever object and whichever coordinate carries the number.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include <QElapsedTimer>

#include "geometry/drawing_reach.h"
#include "pf_fixture.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "sample_drawing.h"

namespace hgn::testing {
namespace {

// The peak resident size of the process so far, in kilobytes.
long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Place {
  std::string table;
  std::string where;  // picks the row written
  std::string field;
};

class Reach : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    work = FreshWorkingDb(dir);
    types = TypesDb();
    sample = FreshWorkingDb(src);
    BuildSampleDrawing(sample);
  }

  // The sample written with one value changed.
  QByteArray WrittenWith(const Place& p, double value) {
    db::Savepoint sp(sample);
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

  QTemporaryDir dir, src;
  db::Database work, types, sample;
};

TEST_F(Reach, HugeCoordinatesAnywhereAreRefusedAsDamagedAtOnce) {
  {
    db::Savepoint sp(work);
    const ReadOutcome r = ReadProjectData(work, WrittenWith({"Layer", "\"_ord\" = 1", "GL"}, 0.0), "a.hgn", types);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    (void)sp.Rollback();
  }
  const std::vector<Place> places = Places();
  ASSERT_GT(places.size(), 150u);
  const long before = PeakKb();
  QElapsedTimer clock;
  qint64 slowest = 0;
  // A site corner at x = 1.9e31 and a plane corner at Y = 1.7e13 took all the
  // memory of the machine; just past the reach is as damaged.
  for (const double value : {1.9e31, -1.7e13, 4.1 * DrawingReach()}) {
    for (const Place& p : places) {
      SCOPED_TRACE(p.table + "." + p.field + " = " + std::to_string(value));
      const QByteArray bytes = WrittenWith(p, value);
      ASSERT_FALSE(bytes.isEmpty());
      clock.start();
      const ReadOutcome r = ReadProjectData(work, bytes, QStringLiteral("damaged.hgn"), types);
      slowest = std::max(slowest, clock.elapsed());
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.message, kDamagedFileMsg);
      EXPECT_TRUE(r.detail.contains(QStringLiteral("beyond reach"))) << r.detail.toStdString();
    }
  }
  // The peak of the whole process cannot grow by more than the refused
  // readings used, whatever else ran before. AddressSanitizer keeps freed
  // memory in quarantine (256 MB), so there the peak only tells that nothing
  // grew with the coordinates (the fault took all 22 GB of the machine).
#if defined(__SANITIZE_ADDRESS__)
  constexpr long kPeakGrowthKb = 1024 * 1024;
#else
  constexpr long kPeakGrowthKb = 100 * 1024;
#endif
  EXPECT_LT(PeakKb() - before, kPeakGrowthKb);
  RecordProperty("slowest_refusal_ms", std::to_string(slowest));
}

// The fields the user types or draws are refused just past the reach and
// read at it; the worked-out ones (text frames, boxes, the parts of a
// picture, segments) are allowed the room they take beyond their sources.
TEST_F(Reach, TheBoundIsTheReachOfTheDrawing) {
  struct Case {
    Place place;
    double value;
    bool reads;
  };
  const double reach = DrawingReach();
  const std::string site = "\"id\" = 2";
  const Case cases[] = {
      {{"Plot", site, "Pt(1)_X"}, reach * 0.999, true},
      {{"Plot", site, "Pt(1)_X"}, -reach * 1.001, false},
      {{"Plane", "\"id\" = 3", "Zp(2)"}, reach * 1.001, false},
      {{"Line", "\"id\" = 1", "Wt(1)_X"}, reach * 1.5, true},
      {{"Picture", "\"id\" = 2", "PRect_Left"}, reach * 1.5, true},
      {{"Part(2)", "1", "Pt(1)_X"}, reach * 1.5, true},
      {{"Ly1MTL3", "1", "Pt(2)_Y"}, reach * 1.5, true},
      {{"Layer", "\"_ord\" = 0", "OriginLeft"}, reach * 1.001, false},
      {{"Shade", "1", "Latitude"}, 1e7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place.table + "." + c.place.field + " = " + std::to_string(c.value));
    db::Savepoint sp(work);
    const ReadOutcome r = ReadProjectData(work, WrittenWith(c.place, c.value), QStringLiteral("edge.hgn"), types);
    EXPECT_EQ(r.ok, c.reads) << r.detail.toStdString();
    (void)sp.Rollback();
  }
}

}  // namespace
}  // namespace hgn::testing
