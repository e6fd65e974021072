/*
 * Checks how the result tables of a layer are created, emptied, dropped and shifted. Each test
 * asserts the returned status and then looks at the database itself, through TableExists, Rows or
 * Segments, so a call that reports success without changing the tables still fails.
 */
#include <gtest/gtest.h>

#include "regulation/result_tables.h"
#include "shadow_fixture.h"

using namespace hgn;
using hgn::testing::ShadowDb;

namespace {

class ResultTables : public ShadowDb {};

TEST_F(ResultTables, WorkTableClearStates) {
  // Missing with either flag: created empty. Existing: emptied or dropped.
  ASSERT_TRUE(WorkTableClear(work, "Ly1MSL3", "Sen", false).ok());
  EXPECT_EQ(Rows("Ly1MSL3"), 0);
  ASSERT_TRUE(Open("Ly1MSL3").Append({{"Pt(1)_X", 1.0f}}).ok());
  ASSERT_TRUE(WorkTableClear(work, "Ly1MSL3", "Sen", true).ok());
  EXPECT_EQ(Rows("Ly1MSL3"), 0);
  ASSERT_TRUE(WorkTableClear(work, "Ly1MSL3", "Sen", false).ok());
  EXPECT_FALSE(work.TableExists("Ly1MSL3"));
}

TEST_F(ResultTables, AMissingTemplateIsAFailure) {
  EXPECT_FALSE(WorkTableClear(work, "Ly1MSL3", "NoSuchTemplate", true).ok());
  EXPECT_FALSE(work.TableExists("Ly1MSL3"));
  EXPECT_FALSE(WorkTableClear(work, "x\"; DROP TABLE Layer; --", "Sen", true).ok());
  EXPECT_TRUE(work.TableExists("Layer"));
  // An unknown family on layer 1, then a known family on layer 11, so that each refusal has a
  // single cause.
  EXPECT_FALSE(LayerLineTablesClear(work, 1, "XYZ").ok());
  EXPECT_FALSE(LayerLineTablesClear(work, 11, "MSL").ok());
}

TEST_F(ResultTables, LayerLineTablesClearCompletesAPartialFamily) {
  // Only index 4 exists beforehand, with one row in it. The loop below therefore covers one table
  // to be emptied and sixteen to be created.
  ASSERT_TRUE(WorkTableCreate(work, "Ly2MTL4", "Sen").ok());
  ASSERT_TRUE(Open("Ly2MTL4").Append({{"Pt(1)_X", 1.0f}}).ok());
  ASSERT_TRUE(LayerLineTablesClear(work, 2, "MTL").ok());
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(Rows(db::Name("Ly2MTL", i)), 0) << i;
  EXPECT_FALSE(work.TableExists("Ly2MSL0"));
}

TEST_F(ResultTables, GroundGroupTablesDropStopsAtTheFirstGap) {
  // Number 3 is left out, so the drop ends there and table 4 survives.
  for (int k : {1, 2, 4}) ASSERT_TRUE(WorkTableCreate(work, GroundGroupTable(3, k), "D3").ok());
  ASSERT_TRUE(GroundGroupTablesDrop(work, 3).ok());
  EXPECT_FALSE(work.TableExists("Ly3Gp1"));
  EXPECT_FALSE(work.TableExists("Ly3Gp2"));
  EXPECT_TRUE(work.TableExists("Ly3Gp4"));
}

TEST_F(ResultTables, ShadeLineMoveSubtractsTheOffset) {
  ASSERT_TRUE(LayerLineTablesClear(work, 1, "MSL").ok());
  ASSERT_TRUE(Open("Ly1MSL5").Append({{"Pt(1)_X", 100.0f}, {"Pt(1)_Y", 200.0f}, {"Pt(2)_X", 0.1f}, {"Pt(2)_Y", -3.0f}})
                  .ok());
  ASSERT_TRUE(ShadeLineMove(work, 1, "MSL", 0.0f, 0.0f).ok());
  EXPECT_EQ(Segments("Ly1MSL5")[0][0], (PointXY{100, 200}));
  ASSERT_TRUE(ShadeLineMove(work, 1, "MSL", 10.0f, -5.0f).ok());
  const Segment s = Segments("Ly1MSL5")[0];
  EXPECT_EQ(s[0], (PointXY{90, 205}));
  // X is subtracted in double and passed through Sng before the exact comparison; Y gives -3 -
  // (-5) = 2.
  EXPECT_EQ(s[1], (PointXY{Sng(0.1f - 10.0), 2.0f}));
  // The other family's tables are missing: skipped.
  EXPECT_TRUE(ShadeLineMove(work, 1, "MTL", 1.0f, 1.0f).ok());
}

}  // namespace
