// The free object numbers of every name of a kind on a layer.

#include <gtest/gtest.h>

#include "model/free_index.h"
#include "model/work_fixture.h"

namespace hgn::testing {
namespace {

using FreeIndex = WorkDb;

// Free numbers are checked in two steps: ObjIndexFreeGet builds a table for one layer and kind
// with the free numbers of each name, and NameSerialNext hands them out of it, lowest first. Each
// hand-out changes the table, so asking again for the same name gives the next number.
TEST_F(FreeIndex, LowestFreeNumbersFirstThenUpwardPerName) {
  (void)Add(kKindLine, 1, QStringLiteral("A"), 0);
  (void)Add(kKindLine, 1, QStringLiteral("A"), 1);
  (void)Add(kKindLine, 1, QStringLiteral("B"), 2);
  (void)Add(kKindLine, 1, QStringLiteral("A"), 7, false);  // hidden: not in use
  (void)Add(kKindLine, 2, QStringLiteral("B"), 0);         // another layer
  (void)Add(kKindArc, 1, QStringLiteral("B"), 1);          // another kind
  NameSerialTable t = Ok(ObjIndexFreeGet(work, 1, kKindLine));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].Name, QStringLiteral("A"));
  EXPECT_EQ(t[0].Numbers, (std::vector<int16_t>{2}));
  EXPECT_EQ(t[1].Name, QStringLiteral("B"));
  // B uses only 2: 0 and 1 are gaps, 3 is the first number above. The list runs downward, so the
  // lowest is at the end.
  EXPECT_EQ(t[1].Numbers, (std::vector<int16_t>{3, 1, 0}));
  // New lines named A, B, B, C.
  std::vector<int16_t> got;
  // C has no entry in the table and starts at 0.
  for (const char* n : {"A", "B", "B", "C"}) got.push_back(NameSerialNext(t, QString::fromLatin1(n)));
  EXPECT_EQ(got, (std::vector<int16_t>{2, 0, 1, 0}));
}

TEST_F(FreeIndex, NegativeNumbersOfDamagedFilesAreNotInUse) {
  (void)Add(kKindPlane, 1, QStringLiteral("壁"), -1);
  (void)Add(kKindPlane, 1, QStringLiteral("壁"), 1);
  (void)Add(kKindPlane, 1, QStringLiteral("床"), -5);
  NameSerialTable t = Ok(ObjIndexFreeGet(work, 1, kKindPlane));
  std::vector<int16_t> wall;
  for (int i = 0; i < 3; ++i) wall.push_back(NameSerialNext(t, QStringLiteral("壁")));
  // With -1 ignored and 1 in use, 0 fills the gap, 2 is the first above, and 3 counts on from
  // there.
  EXPECT_EQ(wall, (std::vector<int16_t>{0, 2, 3}));
  std::vector<int16_t> floor;
  for (int i = 0; i < 2; ++i) floor.push_back(NameSerialNext(t, QStringLiteral("床")));
  EXPECT_EQ(floor, (std::vector<int16_t>{0, 1}));
}

}  // namespace
}  // namespace hgn::testing
