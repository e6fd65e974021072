// Where the situation in front of the site boundary can change (the break
// values of an edge or corner pass) and what lies in front of a piece.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "regulation/road_analysis.h"

using namespace hgn;

namespace {

// The 20 m square, counter-clockwise from the origin; edge 1 runs +X with
// its outer side towards -Y, the corner at its far end is (20000, 0).
const SitePolygon kSquare{PointXY{}, PointXY{0, 0}, PointXY{20000, 0}, PointXY{20000, 20000}, PointXY{0, 20000}};

std::vector<float> Breaks(const SitePolygon& p, const RoadLineList& roads, int i, bool edgePass) {
  BreakList b{0.0f};
  float span = 0;
  MLBreaks(p, roads, i, b, span, edgePass);
  std::vector<float> v(b.begin() + 1, b.end());
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(LineBreaks, EdgePassTakesTheOuterPartOfEachFarSide) {
  struct Case {
    const char* what;
    RoadLine road;
    std::vector<float> breaks;
  };
  const Case cases[] = {
      // From inside the site across the edge's line: the crossing and the outer end.
      {"crossing", RoadLine{PointXY{5000, 3000}, PointXY{8000, -6000}}, {6000, 8000}},
      {"crossing backwards", RoadLine{PointXY{8000, -6000}, PointXY{5000, 3000}}, {6000, 8000}},
      {"on the edge's line", RoadLine{PointXY{2000, 0}, PointXY{9000, 0}}, {}},
      {"inside", RoadLine{PointXY{2000, 500}, PointXY{9000, 800}}, {}},
      {"behind P(i)", RoadLine{PointXY{-3000, -6000}, PointXY{4000, -6000}}, {4000}},
  };
  for (const Case& c : cases) {
    const std::vector<float> got = Breaks(kSquare, RoadLineList{RoadLine{}, c.road}, 1, true);
    ASSERT_EQ(got.size(), c.breaks.size()) << c.what;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.breaks[k], 0.01) << c.what;
  }
}

TEST(LineBreaks, CornerPassIgnoresEndsOnEitherNormal) {
  // Seen from (20000, 0): 0.0005 rad from the normal of edge 1, a quarter
  // way round, and 0.0003 rad short of the normal of edge 2.
  const RoadLineList roads{RoadLine{}, RoadLine{PointXY{20005, -10000}, PointXY{30000, -10000}},
                           RoadLine{PointXY{30000, -3}, PointXY{30000, -10000}}};
  const std::vector<float> got = Breaks(kSquare, roads, 1, false);
  ASSERT_EQ(got.size(), 2u);
  for (float a : got) EXPECT_NEAR(a, kPi / 4, 0.001);
}

TEST(LineBreaks, NotchVerticesOnTheOuterSideBreakTheEdge) {
  // Edge 2 runs from (1000, 0) into the notch; the notch's far vertex
  // (1000, 1000) lies on its outer side, 371.4 along it.
  const SitePolygon notch{PointXY{}, PointXY{0, 0}, PointXY{1000, 0}, PointXY{500, 200}, PointXY{1000, 1000},
                          PointXY{0, 1000}};
  const std::vector<float> got = Breaks(notch, RoadLineList{RoadLine{}}, 2, true);
  const double L = std::hypot(500.0, 200.0);
  ASSERT_FALSE(got.empty());
  EXPECT_NEAR(got.front(), 200000 / L, 0.01);
  for (float v : got) EXPECT_TRUE(std::fabs(v - 200000 / L) < 0.01 || std::fabs(v - L) < 0.01) << v;
}

TEST(PieceFronts, NearestRoadInFrontAndWhetherItFaces) {
  const RoadLine along{PointXY{0, -6000}, PointXY{20000, -6000}};
  const RoadLine against{PointXY{20000, -6000}, PointXY{0, -6000}};
  const RoadLine nearer{PointXY{0, -4000}, PointXY{20000, -4000}};
  // The middle ray meets this far side only on its extension.
  const RoadLine aside{PointXY{12000, -3000}, PointXY{20000, -3000}};
  EXPECT_EQ(MLFrontFind(kSquare, RoadLineList{RoadLine{}, against, along}, 1, 0, 20000, true), 1);
  EXPECT_EQ(MLFrontFind(kSquare, RoadLineList{RoadLine{}, along, nearer}, 1, 0, 20000, true), 2);
  EXPECT_EQ(MLFrontFind(kSquare, RoadLineList{RoadLine{}, aside}, 1, 0, 20000, true), 0);
  const RoadLineList roads{RoadLine{}, along, against};
  EXPECT_TRUE(MLRoadFaces(kSquare, roads, 1, 1, true));
  EXPECT_FALSE(MLRoadFaces(kSquare, roads, 1, 2, true));
  // A road in front running against the edge keeps its front but does not face it.
  BreakList b{0.0f};
  PieceFrontList fronts;
  MLPieceFronts(kSquare, RoadLineList{RoadLine{}, against}, 1, b, fronts, 20000, true);
  ASSERT_EQ(ListCount(b), 1);
  EXPECT_EQ(fronts[1].Front, 1);
  EXPECT_FALSE(fronts[1].Facing);
}

// At a break at 8000 along edge 1 of the square, with a far side 6 m out in
// front of the piece (road 1) or nothing in front (front 0).
TEST(EndFacing, SideRoadsAndTouchingFarSidesDecideAtTheEnds) {
  const RoadLine front{PointXY{0, -6000}, PointXY{20000, -6000}};
  struct Case {
    const char* what;
    RoadLine other;
    int16_t front;
    bool current, atEnd, answer;
  };
  const Case cases[] = {
      // A side road starting on the boundary and running out along the end ray.
      {"side road, piece start", RoadLine{PointXY{8000, 0}, PointXY{8000, -4000}}, 1, false, false, true},
      {"side road, piece end", RoadLine{PointXY{8000, 0}, PointXY{8000, -4000}}, 1, true, true, false},
      {"side road running in, piece end", RoadLine{PointXY{8000, -4000}, PointXY{8000, 0}}, 1, false, true, true},
      // Starting 5 mm out, or reaching past the road in front at both ends: no side road.
      {"side road off the boundary", RoadLine{PointXY{8000, -5}, PointXY{8000, -4000}}, 1, false, false, false},
      {"side road beyond the front", RoadLine{PointXY{8000, -7000}, PointXY{8000, -9000}}, 1, true, true, true},
      {"far side aside of the ray", RoadLine{PointXY{8500, 0}, PointXY{8500, -4000}}, 1, true, false, true},
      // Nothing in front: a far side ending at the point and leaving away from
      // the piece makes it face; one leaving over the piece's side does not.
      {"touching, leaving away", RoadLine{PointXY{8000, 0}, PointXY{0, -6000}}, 0, false, false, true},
      {"touching, leaving over the piece", RoadLine{PointXY{8000, 0}, PointXY{16000, -6000}}, 0, false, false, false},
      {"touching at its end, piece end", RoadLine{PointXY{16000, -6000}, PointXY{8000, 0}}, 0, false, true, true},
      // Nothing touching: a far side on the ray ahead decides by its nearer end.
      {"on the ray ahead, piece start", RoadLine{PointXY{8000, -3000}, PointXY{8000, -9000}}, 0, true, false, false},
      {"on the ray ahead, piece end", RoadLine{PointXY{8000, -3000}, PointXY{8000, -9000}}, 0, false, true, true},
  };
  for (const Case& c : cases) {
    const RoadLineList roads{RoadLine{}, front, c.other};
    EXPECT_EQ(MLEndFacing(kSquare, roads, 1, c.front, 8000, EndFlags{c.current, c.atEnd, true}), c.answer) << c.what;
  }
}
