// The panel numbers the user notices: the description area, the panel
// height limits, the scroll steps of a grid and the object list window.
#include <gtest/gtest.h>

#include "properties/panel_layout.h"

namespace hgn {
namespace {

TEST(PanelLayout, DescriptionArea) {
  EXPECT_EQ(MemoHeightFirst(12), 43);
  EXPECT_EQ(MemoLabelHeight(43), 24);
  EXPECT_EQ(MemoLabelHeight(49), 24);
  EXPECT_EQ(MemoLabelHeight(50), 36);
  EXPECT_EQ(MemoLabelHeight(120), 36);
  EXPECT_EQ(MemoLabelHeight(kMemoHeightLeast), 12);
}

TEST(PanelLayout, HeightLimitsAndTrimToWholeRows) {
  // Layer window, frame 4, rows of 17 px, description 43, 19 rows.
  const int base = 2 * 4 + 43 + 81;
  const PanelHeight lim = PanelHeightLimits(1, 4, 17, 43, 19);
  EXPECT_EQ(lim.least, base + 17);
  EXPECT_EQ(lim.most, base + 19 * 17);
  EXPECT_EQ(PanelHeightTrim(1, 10, 4, 17, 43, 19), base + 17);            // raised to one row
  EXPECT_EQ(PanelHeightTrim(1, 2000, 4, 17, 43, 19), base + 19 * 17);     // cut to every row
  EXPECT_EQ(PanelHeightTrim(1, base + 5 * 17 + 16, 4, 17, 43, 19), base + 5 * 17);  // trimmed down
  // Project window: 21 pixels less fixed height.
  EXPECT_EQ(PanelHeightLimits(0, 4, 17, 43, 11).least, 2 * 4 + 43 + 60 + 17);
  // One row: the height is fixed.
  const PanelHeight one = PanelHeightLimits(0, 4, 17, 43, 1);
  EXPECT_EQ(one.least, one.most);
}

TEST(PanelLayout, GridScrollSteps) {
  // A frame five rows high over 19 rows: page step 4, the last first row 14.
  GridScrollSteps s = GridScrollStepsFor(5 * 17, 17, 19);
  EXPECT_TRUE(s.shown);
  EXPECT_EQ(s.visible, 5);
  EXPECT_EQ(s.lineStep, 1);
  EXPECT_EQ(s.pageStep, 4);
  EXPECT_EQ(s.maxTopRow, 14);
  // One row or none in view: page step 1.
  EXPECT_EQ(GridScrollStepsFor(17, 17, 19).pageStep, 1);
  EXPECT_EQ(GridScrollStepsFor(3, 17, 19).pageStep, 1);
  // Every row fits: no bar.
  EXPECT_FALSE(GridScrollStepsFor(7 * 17, 17, 7).shown);
  // A zero row height scrolls nothing.
  EXPECT_FALSE(GridScrollStepsFor(100, 0, 7).shown);
}

TEST(PanelLayout, ThumbDropIsGuarded) {
  EXPECT_EQ(ThumbTopRow(50, 100, 10), 5);
  EXPECT_EQ(ThumbTopRow(100, 100, 10), 10);
  EXPECT_EQ(ThumbTopRow(50, 0, 10), 0);
  EXPECT_EQ(ThumbTopRow(50, 100, 0), 0);
  EXPECT_EQ(ThumbTopRow(500, 100, 10), 10);
}

TEST(PanelLayout, ObjectListWindowRows) {
  ObjListWindowRows w = ObjListWindowRowsFor(8, 0);
  EXPECT_EQ(w.shownRows, 8);
  EXPECT_FALSE(w.scrollShown);
  w = ObjListWindowRowsFor(9, 0);
  EXPECT_EQ(w.shownRows, 8);
  EXPECT_TRUE(w.scrollShown);
  EXPECT_EQ(w.scrollMax, 1);
  w = ObjListWindowRowsFor(12, 5);
  EXPECT_EQ(w.firstRow, 4);
  EXPECT_EQ(ObjListWindowRowsFor(12, 3).firstRow, 3);
  EXPECT_EQ(ObjListWindowRowsFor(1, 0).shownRows, 1);
}

}  // namespace
}  // namespace hgn
