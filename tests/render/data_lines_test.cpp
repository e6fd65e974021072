// Erasing the lines that show a value, and the centred origins after a
// change of paper.
#include <gtest/gtest.h>

#include <vector>

#include "render/data_lines.h"
#include "render/drawing_fixture.h"
#include "support/fake_dc.h"

namespace hgn {
namespace {

using testing::Fields;

// Layer rows count from 0 while layer numbers count from 1: row 0 is layer 1, and the current
// layer 6 in the last test is row 5.
class DataLinesTest : public testing::DrawingDb {
 protected:
  // Every Layer row as stored.
  std::vector<db::Row> LayerRows() {
    // Whole rows are kept, so comparing two snapshots also catches a change in a field that no
    // test sets.
    std::vector<db::Row> rows;
    auto rs = work.OpenTable("Layer");
    EXPECT_TRUE(rs.ok());
    while (rs->HasCurrent()) {
      rows.push_back(*rs->ReadRow());
      EXPECT_TRUE(rs->MoveNext().ok());
    }
    return rows;
  }
};

TEST_F(DataLinesTest, ErasesOnlyShownLinesWithTheCodeOnShownLayersAndKeepsTheLayerRows) {
  SetFields("Layer", 0, {{"DispLayer(1)", true}, {"DispLayer(3)", true}});
  // Row 2 is layer 3. Its scale and origin differ from the sheet's 1/100, so conversion values
  // left over from drawing its line would show in the Conv() checks below.
  SetFields("Layer", 2, {{"LayerScale", 500}, {"OriginLeft", 30.0f}, {"OriginTop", 40.0f}});
  AddLine({0, 0}, {1000, 0}, {{"LData", 3}, {"LayerNo", 1}, {"Disp", true}});
  AddLine({0, 0}, {1000, 0}, {{"LData", 3}, {"LayerNo", 3}, {"Disp", true}});
  AddLine({0, 0}, {1000, 0}, {{"LData", 3}, {"LayerNo", 4}, {"Disp", true}});   // a layer not shown
  AddLine({0, 0}, {1000, 0}, {{"LData", 3}, {"LayerNo", 1}, {"Disp", false}});  // hidden
  AddLine({0, 0}, {1000, 0}, {{"LData", 4}, {"LayerNo", 1}, {"Disp", true}});   // another code
  const std::vector<db::Row> before = LayerRows();
  const ConvState conv = Conv();

  testing::FakeDc dc;
  int marksOff = 0;
  bool drawn = false;
  // Current layer 1, code 3. Two of the five lines qualify, on layers 1 and 3, yet the callback is
  // expected once, not once per line.
  ASSERT_TRUE(DataLinesErase(dc, work, 1, 3, drawn, [&] { ++marksOff; }).ok());
  EXPECT_TRUE(drawn);
  EXPECT_EQ(marksOff, 1);
  EXPECT_FALSE(dc.calls.empty());
  EXPECT_EQ(LayerRows(), before);
  EXPECT_EQ(Conv().LayerScale, conv.LayerScale);
  EXPECT_EQ(Conv().OriginLeft, conv.OriginLeft);

  // No line with the code: nothing drawn, the flag and the marks untouched.
  testing::FakeDc quiet;
  // The counter carries over from the first call, so it must still read 1 after this one.
  bool flag = false;
  ASSERT_TRUE(DataLinesErase(quiet, work, 1, 9, flag, [&] { ++marksOff; }).ok());
  EXPECT_FALSE(flag);
  EXPECT_EQ(marksOff, 1);
  EXPECT_EQ(LayerRows(), before);
}

TEST_F(DataLinesTest, LayerRowsStayWhenALineCannotBeDrawn) {
  SetFields("Layer", 0, {{"DispLayer(2)", true}});
  SetFields("Layer", 1, {{"LayerScale", 50}, {"OriginLeft", 10.0f}});
  // A line of a path that is not there.
  AddLine({0, 0}, {1000, 0}, {{"LData", 3}, {"LayerNo", 2}, {"Disp", true}, {"Grp", 99}});
  const std::vector<db::Row> before = LayerRows();
  testing::FakeDc dc;
  bool drawn = false;
  (void)DataLinesErase(dc, work, 1, 3, drawn, {});
  // The status is discarded because either outcome is accepted here; what matters is that layer
  // 2's own scale and origin leave no trace in the stored rows.
  EXPECT_EQ(LayerRows(), before);
}

TEST_F(DataLinesTest, CentredOriginsFollowThePaperAndPlacementsAreFreed) {
  SetFields("Layer", 0, {{"OriginCenter", true}, {"OriginLeft", 1.0f}, {"OriginTop", 2.0f}});
  SetFields("Layer", 4, {{"OriginCenter", true}});
  SetFields("Layer", 5, {{"OriginCenter", false}, {"OriginLeft", 7.0f}, {"OriginTop", 8.0f}});
  AddObject("Table", {{"Pos", 3}});
  AddObject("Picture", {{"Pos", 9}, {"Disp", false}});
  bool moved = false;
  ASSERT_TRUE(CentredOriginsSet(work, 210, 297, 1, moved).ok());  // A4 portrait
  EXPECT_TRUE(moved);
  for (int row : {0, 4}) {
    // Half the new paper: 210 / 2 = 105 and 297 / 2 = 148.5. Row 5 is not centred and keeps its 7.
    EXPECT_FLOAT_EQ(static_cast<float>(Field("Layer", row, "OriginLeft").asNumber()), 105.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Field("Layer", row, "OriginTop").asNumber()), 148.5f);
  }
  EXPECT_FLOAT_EQ(static_cast<float>(Field("Layer", 5, "OriginLeft").asNumber()), 7.0f);
  for (const char* t : {"Table", "Picture"}) {
    auto rs = work.OpenTable(t);
    ASSERT_TRUE(rs.ok());
    while (rs->HasCurrent()) {
      // The loop starts at the template row that AddObject copies from, so that row and the hidden
      // picture must read 0 as well.
      EXPECT_EQ(*rs->Int16("Pos"), 0) << t;
      ASSERT_TRUE(rs->MoveNext().ok());
    }
  }
  // The current layer not centred: not moved.
  ASSERT_TRUE(CentredOriginsSet(work, 420, 297, 6, moved).ok());
  // The flag is still true from the first call, so this shows that it is written as false and not
  // just left alone, although rows 0 and 4 are centred.
  EXPECT_FALSE(moved);
}

}  // namespace
}  // namespace hgn
