#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/path_corners.h"
#include "drawing_fixture.h"

using namespace hgn;
using hgn::testing::DrawingDb;

namespace {

class CornerNeighbours : public DrawingDb {
 protected:
  void SetUp() override {
    DrawingDb::SetUp();
    hgn::testing::UnitSheet();
  }
  // The distance of the line's new end from the corner at the origin.
  static double FromCorner(const PointXY& p) { return std::hypot(p.X, p.Y); }
};

// Which neighbour makes the corner: the first shown member line in the list
// whose end meets this end. Lines listed but hidden in the list, and lines
// deleted from the drawing, are passed over. With an arc corner of 10 the
// right-angled neighbour leaves 10 of the line (half-turn 45 degrees), the
// one at 135 degrees 4.142 (half-turn 67.5 degrees).
TEST_F(CornerNeighbours, FirstShownJoinedLineInTheListCounts) {
  struct Case {
    const char* what;
    bool rightFirst;
    bool firstListed;  // the first neighbour shown in the member list
    bool firstLive;    // the first neighbour's own row shown
    double expected;
  } cases[] = {
      {"right angle listed first", true, true, true, 10.0},
      {"wide angle listed first", false, true, true, 4.142136},
      {"first hidden in the list", true, false, true, 4.142136},
      {"first deleted", true, true, false, 4.142136},
  };
  for (const Case& c : cases) {
    const int32_t line = AddLine({0, 0}, {100, 0});
    const int32_t right = AddLine({0, 0}, {0, 100});
    const int32_t wide = AddLine({0, 0}, {-100, 100});
    const int32_t first = c.rightFirst ? right : wide;
    const int32_t second = c.rightFirst ? wide : right;
    const int32_t path = AddObject("Path", {});
    const std::string list = "PList(" + std::to_string(path) + ")";
    AddListRow(list, 2, line);
    AddListRow(list, 2, first, c.firstListed);
    AddListRow(list, 2, second);
    for (int32_t r : {line, first, second}) SetFields("Line", r, {{"Grp", path}});
    if (!c.firstLive) SetFields("Line", first, {{"Disp", false}});
    PointXY end;
    ArcRecord piece;
    ASSERT_TRUE(PathCornerPoints(work, line, 1, path, 2, 10.0f, end, piece).ok());
    EXPECT_NEAR(FromCorner(end), c.expected, 1e-3) << c.what;
    EXPECT_NEAR(end.Y, 0, 1e-4) << c.what;
  }
}

// The line whose end 2 lies at the corner draws the half of the arc corner
// from -g to 0, the line whose end 1 lies there the half from 0 to g.
TEST_F(CornerNeighbours, ArcCornerHalvesByEndNumber) {
  const int32_t in = AddLine({100, 0}, {0, 0});
  const int32_t out = AddLine({0, 0}, {0, 100});
  const int32_t path = AddPath({{2, in}, {2, out}});
  PointXY end;
  ArcRecord piece;
  ASSERT_TRUE(PathCornerPoints(work, in, 2, path, 2, 10.0f, end, piece).ok());
  EXPECT_NEAR(end.X, 10, 1e-3);
  EXPECT_NEAR(piece[2].X, -45, 1e-3);
  EXPECT_NEAR(piece[2].Y, 0, 1e-6);
  ASSERT_TRUE(PathCornerPoints(work, out, 1, path, 2, 10.0f, end, piece).ok());
  EXPECT_NEAR(end.Y, -10, 1e-3);
  EXPECT_NEAR(piece[2].X, 0, 1e-6);
  EXPECT_NEAR(piece[2].Y, 45, 1e-3);
  EXPECT_EQ(piece[3], (PointXY{1, 0}));
}

}  // namespace
