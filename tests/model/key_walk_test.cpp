// The keyboard walk through a layer's objects and the stepping of the
// current object's handle.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/key_walk.h"
#include "render/drawing_fixture.h"

namespace hgn {
namespace {

class KeyWalkTest : public testing::DrawingDb {
 protected:
  // LB(1) rows 1.. with the kinds and shown states; Dms = 10 x the row.
  void List(const std::vector<std::pair<int16_t, bool>>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
      AddListRow("LB(1)", rows[i].first, static_cast<int32_t>(10 * (i + 1)), rows[i].second);
  }
  void Current(int16_t nowLB, int16_t nowEdg = 0) { SetFields("Layer", 0, {{"NowLB", nowLB}, {"NowEdg", nowEdg}}); }
  // The row the walk stops on (from its Dms), 0 for no stop.
  int Walk(bool backward) {
    auto stop = WalkShownRow(work, 1, backward);
    EXPECT_TRUE(stop.ok());
    return stop.ok() && stop->has_value() ? (*stop)->Dms / 10 : 0;
  }
};

TEST_F(KeyWalkTest, WalkWrapsSkipsHiddenRowsAndNeverStopsOnTheTemplateRow) {
  List({{2, true}, {3, false}, {2, true}, {5, true}});
  struct Case {
    int16_t from;
    bool backward;
    int expect;
  } cases[] = {
      {4, false, 1},  // past the end: on from the start, row 0 skipped
      {1, false, 3},  // the hidden row 2 skipped
      {1, true, 4},   // before row 1: the template row, then the last row
      {0, false, 1},  // the layer itself current
      {0, true, 4},
      {3, true, 1},
  };
  for (const Case& c : cases) {
    Current(c.from);
    EXPECT_EQ(Walk(c.backward), c.expect) << c.from << (c.backward ? " back" : " on");
  }
}

TEST_F(KeyWalkTest, WalkWithNoOtherShownRowHasNoStop) {
  List({{2, false}, {2, true}, {3, false}});
  Current(2);
  EXPECT_EQ(Walk(false), 0);
  EXPECT_EQ(Walk(true), 0);
  // An empty layer.
  auto stop = WalkShownRow(work, 2, false);
  ASSERT_TRUE(stop.ok());
  EXPECT_FALSE(stop->has_value());
}

TEST_F(KeyWalkTest, HandleStepsRunRoundByKind) {
  // Rows: a line, a plane, a path, a compass.
  List({{2, true}, {7, true}, {4, true}, {1, true}});
  const auto steps = [&](int16_t row, int16_t key, int n) {
    std::vector<int16_t> seen;
    int16_t h = 0;
    Current(row, 0);
    for (int i = 0; i < n; ++i) {
      int16_t old = -9;
      auto next = NowEdgeStep(work, 1, key, old);
      EXPECT_TRUE(next.ok());
      EXPECT_EQ(old, h);
      h = *next;
      SetFields("Layer", 0, {{"NowEdg", h}});
      seen.push_back(h);
    }
    return seen;
  };
  EXPECT_EQ(steps(1, kKeyLeft, 3), (std::vector<int16_t>{1, 2, 0}));
  EXPECT_EQ(steps(1, kKeyRight, 3), (std::vector<int16_t>{2, 1, 0}));
  EXPECT_EQ(steps(2, kKeyLeft, 5), (std::vector<int16_t>{1, 2, 3, 4, 0}));
  EXPECT_EQ(steps(3, kKeyLeft, 2), (std::vector<int16_t>{0, 0}));  // a path has no handles
  EXPECT_EQ(steps(4, kKeyRight, 2), (std::vector<int16_t>{1, 0}));
  EXPECT_EQ(steps(0, kKeyLeft, 1), (std::vector<int16_t>{0}));  // the layer itself
  EXPECT_EQ(steps(1, kKeyUp, 1), (std::vector<int16_t>{0}));    // not a handle key
}

}  // namespace
}  // namespace hgn
