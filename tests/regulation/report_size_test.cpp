// The size of the report tables from their data layer, and the derived data
// brought up to date on the way.

#include "regulation/report_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regulation/result_tables.h"
#include "regulation/shadow_fixture.h"

namespace hgn {
namespace {

using testing::ShadowDb;

TEST(ReportBlocks, SmallestNumberOfEqualBlocks) {
  struct Case {
    int32_t rows, perBlock;
    int16_t blocks, rowsEach;
  };
  const std::vector<Case> cases = {
      {2, 32, 1, 2},    // title and total only
      {70, 32, 3, 24},  // two blocks would need 35 rows each
      {32, 32, 1, 32},  // exactly one block
      {33, 32, 2, 17},  // one more: two of ceil(33 / 2)
      {5, 1, 5, 1},     // one row per block
      {5, 0, 5, 1},     // no room at all counts as one row
      {5, -3, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.perBlock) + " per block");
    const ReportBlocks b = ReportBlocksFor(c.rows, c.perBlock);
    EXPECT_EQ(b.Blocks, c.blocks);
    EXPECT_EQ(b.RowsPerBlock, c.rowsEach);
  }
}

class ReportSize : public ShadowDb {
 protected:
  void SetUp() override {
    ShadowDb::SetUp();
    Layer(1, {{"MergeTop", 15.0f}, {"MergeBottom", 15.0f}, {"GLCng", false}, {"PTCng", false}});
  }
  std::pair<float, float> Size(int16_t kind, int16_t layer = 1) {
    float w = -1, h = -1;
    EXPECT_TRUE(ReportTableSize(work, layer, kind, w, h, ui).ok());
    return {w, h};
  }
  void WriteGroup(int k, const std::vector<PointXYZ>& pts) {
    const std::string name = "Ly1Gp" + std::to_string(k);
    ASSERT_TRUE(WorkTableClear(work, name, "D3", true).ok());
    db::Recordset rs = Open(name);
    for (const PointXYZ& p : pts) ASSERT_TRUE(rs.Append({{"X", p.X}, {"Y", p.Y}, {"Z", p.Z}}).ok());
  }
  testing::FakeShadowUi ui;
};

TEST_F(ReportSize, RowTablesFitTheFreeHeight) {
  // A3 landscape: 297 - 15 - 15 - 6 = 261 mm, 32 rows of 8 mm to a block.
  EXPECT_EQ(Size(0), std::make_pair(90.0f, 16.0f));
  for (int i = 0; i < 68; ++i) AddSiteRect(1, 0, 0, 1000, 1000 + i);  // 136 triangles
  AddObject("Plot", 1, {}, false);  // hidden
  AddObject("Plot", 2, {});         // another layer
  // 138 rows: 5 blocks of 28.
  EXPECT_EQ(Size(0), std::make_pair(450.0f, 224.0f));
  // The sheet only 20 mm taller than its margins: one row per block.
  Conv().PaperH = 50;
  Layer(1, {{"MergeTop", 15.0f}, {"MergeBottom", 15.0f}});
  EXPECT_EQ(Size(3), std::make_pair(180.0f, 8.0f));
}

TEST_F(ReportSize, GroundLevelTableCountsSegments) {
  WriteGroup(1, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}});
  WriteGroup(2, {{5000, 0, 0}});  // a single row adds no segment
  WriteGroup(3, {{8000, 0, 0}, {9000, 0, 0}, {8000, 1000, 0}, {8000, 0, 0}});
  EXPECT_EQ(Size(1), std::make_pair(90.0f, 8.0f * (4 + 3 + 2)));
}

TEST_F(ReportSize, Diagram) {
  // No polygon: the frame of the title alone.
  EXPECT_EQ(Size(2), std::make_pair(90.0f, 10.0f));
  // 1/200: a 40 m perimeter is 200 mm; the highest start height 3000 mm is
  // 15 mm; the last row's height is not looked at.
  WriteGroup(1, {{0, 0, 0}, {10000, 0, 3000}, {10000, 10000, 1000}, {0, 10000, 0}, {0, 0, 9000}});
  WriteGroup(2, {{20000, 0, 0}, {22000, 0, 0}, {20000, 0, 0}});
  auto [w, h] = Size(2);
  EXPECT_FLOAT_EQ(w, 10 + 200 + 10 + 20 + 10 + 25);
  EXPECT_FLOAT_EQ(h, 15 + 53);
  // Heights below 10 mm on the sheet: 63 mm high.
  WriteGroup(1, {{0, 0, 0}, {10000, 0, 1000}, {0, 0, 0}});
  EXPECT_FLOAT_EQ(Size(2).second, 63.0f);
}

TEST_F(ReportSize, StaleDataIsBroughtUpToDate) {
  Layer(1, {{"GLCng", true}, {"PTCng", true}});
  AddSiteRect(1, 0, 0, 20000, 20000);
  Size(0);
  EXPECT_TRUE(LayerFlag(1, "GLCng"));
  EXPECT_TRUE(LayerFlag(1, "PTCng"));
  Size(1);
  EXPECT_FALSE(LayerFlag(1, "GLCng"));
  Size(3);
  EXPECT_FALSE(LayerFlag(1, "PTCng"));
}

// The shadow-hours table keeps its size on a latitude the sun table does not
// serve: its hours stay stale instead of the table going.
TEST_F(ReportSize, AShadowHoursTableStaysOnALatitudeBeyondTheSunTable) {
  AddSiteRect(1, 0, 0, 20000, 20000);
  AddMarker(1, {5000, 5000});
  AddMarker(1, {15000, 5000});
  const std::pair<float, float> served = Size(3);
  Layer(1, {{"PTCng", true}});
  Shade({{"Latitude", 70.0f}});
  EXPECT_EQ(Size(3), served);
  EXPECT_TRUE(LayerFlag(1, "PTCng"));
}

TEST_F(ReportSize, UnknownKindLeavesTheSize) {
  for (int16_t kind : {int16_t{-1}, int16_t{4}}) {
    float w = 12, h = 34;
    EXPECT_TRUE(ReportTableSize(work, 1, kind, w, h, ui).ok());
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 34);
  }
}

}  // namespace
}  // namespace hgn
