// The places of the menu bar's boxes in rows: a box that does not fit after
// the one before starts a row, an exactly fitting one stays, one too wide for
// any row still gets one; the caption buttons end the last row or take one of
// their own.
#include "ui/mainwindow/menu_rows_bar.h"

#include <gtest/gtest.h>

namespace hgn {
namespace {

// Seven boxes 50 wide (unless said) two apart, the first row starting at
// `firstX`, the others at 2, a box fitting when it ends at or before
// `right`: the boxes' left edges and rows as "x/row ...", then the caption
// buttons' "x/row".
std::string Placed(int right, int firstX = 2, int buttons = 0, std::vector<int> widths = {50, 50, 50, 50, 50, 50, 50}) {
  MenuRowsInput in;
  in.Widths = std::move(widths);
  in.Spacing = 2;
  in.FirstX = firstX;
  in.RowX = 2;
  in.Right = right;
  in.Top = 1;
  in.RowHeight = 20;
  in.ButtonsWidth = buttons;
  in.ButtonsRight = right - 1;
  const MenuRowsPlaces p = MenuRowsPlace(in);
  std::string out;
  for (const QRect& r : p.Boxes) {
    if (!out.empty()) out += ' ';
    out += r.isEmpty() ? "-" : std::to_string(r.x()) + "/" + std::to_string((r.y() - 1) / 20);
    if (!r.isEmpty()) EXPECT_EQ(r.height(), 20);
  }
  if (!p.Buttons.isEmpty()) out += " | " + std::to_string(p.Buttons.x()) + "/" + std::to_string((p.Buttons.y() - 1) / 20);
  EXPECT_EQ(p.Rows, (p.Buttons.isEmpty() ? (p.Boxes.back().y() - 1) / 20 : (p.Buttons.y() - 1) / 20) + 1);
  return out;
}

TEST(MenuRowsPlace, BoxesWrapWhereTheyNoLongerFit) {
  struct Case {
    const char* what;
    std::string placed;
    std::string expected;
  };
  const Case cases[] = {
      {"all on one row", Placed(400), "2/0 54/0 106/0 158/0 210/0 262/0 314/0"},
      // The third box ends at 156 exactly: it stays; one pixel less and it wraps.
      {"an exactly fitting box stays", Placed(156), "2/0 54/0 106/0 2/1 54/1 106/1 2/2"},
      {"one more wraps", Placed(155), "2/0 54/0 2/1 54/1 2/2 54/2 2/3"},
      // A row too narrow for the first box at its start leaves the first row
      // empty; a box too wide for any row still gets one of its own.
      {"the first box too wide for its start", Placed(60, 20), "2/1 2/2 2/3 2/4 2/5 2/6 2/7"},
      {"a box too wide for any row", Placed(120, 2, 0, {50, 200, 50}), "2/0 2/1 2/2"},
      {"a box not shown takes no place", Placed(400, 2, 0, {50, 0, 50}), "2/0 - 54/0"},
      // The caption buttons after the last box when they fit, else on a row
      // of their own, against the right edge.
      {"the buttons end the last row", Placed(436, 22, 50), "22/0 74/0 126/0 178/0 230/0 282/0 334/0 | 385/0"},
      {"the buttons take a row of their own", Placed(435, 22, 50),
       "22/0 74/0 126/0 178/0 230/0 282/0 334/0 | 384/1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.placed, c.expected) << c.what;
}

}  // namespace
}  // namespace hgn
