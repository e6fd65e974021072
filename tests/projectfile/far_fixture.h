// What the far-value tests share: the sample drawing beside an empty working
// database, the peak memory of the process and a place in the working
// database where a value is written.
#pragma once

#include <sys/resource.h>

#include <string>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pf_fixture.h"
#include "sample_drawing.h"
#include "support/sanitizers.h"

namespace hgn::testing {

// The peak resident size of the process so far, in kilobytes.
inline long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The peak of the whole process cannot grow by more than the readings use,
// whatever else ran before. AddressSanitizer keeps freed memory in
// quarantine (256 MB), so there the peak only tells that nothing grew with
// the coordinates (a part's region once took all 22 GB of the machine).
#if HGN_ASAN
constexpr long kPeakGrowthKb = 1024 * 1024;
#else
constexpr long kPeakGrowthKb = 100 * 1024;
#endif

// One field of one row: the table, the condition that picks the row written
// and the field.
struct Place {
  std::string table;
  std::string where;
  std::string field;
};

// The sample drawing in a working database of its own (sample), an empty
// working database to read into (work) and the kinds database (types).
class SampleDrawingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    work = FreshWorkingDb(dir);
    types = TypesDb();
    sample = FreshWorkingDb(src);
    BuildSampleDrawing(sample);
  }

  QTemporaryDir dir, src;
  db::Database work, types, sample;
};

}  // namespace hgn::testing
