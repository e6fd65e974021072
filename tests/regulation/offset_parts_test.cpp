#include <gtest/gtest.h>

#include <cmath>

#include "regulation/offset_joins.h"
#include "regulation/offset_lines.h"
#include "regulation/road_analysis.h"

using namespace hgn;

namespace {

// The 20 m square, counter-clockwise from the origin.
const SitePolygon kSquare{PointXY{}, PointXY{0, 0}, PointXY{20000, 0}, PointXY{20000, 20000}, PointXY{0, 20000}};
const RoadLineList kNoRoads{RoadLine{}};

}  // namespace

TEST(Records, EdgeNormalAngleAndWidthClass) {
  EXPECT_FLOAT_EQ(EdgeNormalAngle(kSquare, 1), 3 * kHalfPi);  // running +X: normal -Y
  EXPECT_FLOAT_EQ(EdgeNormalAngle(kSquare, 3), kHalfPi);      // running -X: normal +Y
  EXPECT_FLOAT_EQ(EdgeNormalAngle(kSquare, 4), kPi);          // edge n ends at P(1)
  EXPECT_EQ(ClassOf(10000, 10000), WidthClass::Narrow);
  EXPECT_EQ(ClassOf(10000, 10000.1f), WidthClass::Wide);
  EXPECT_EQ(ClassOf(0.005f, 0.005f), WidthClass::None);
}

TEST(Breaks, SpansOfEdgesAndCorners) {
  struct Case {
    SitePolygon p;
    int i;
    bool edge;
    float span;
  };
  const SitePolygon shortEdge{PointXY{}, PointXY{0, 0}, PointXY{0.005f, 0}, PointXY{0, 1000}};
  const SitePolygon reflex{PointXY{}, PointXY{0, 0}, PointXY{1000, 0}, PointXY{500, 200}, PointXY{1000, 1000},
                           PointXY{0, 1000}};
  const Case cases[] = {
      {kSquare, 1, true, 20000}, {kSquare, 1, false, kHalfPi}, {shortEdge, 1, true, 0}, {reflex, 2, false, 0}};
  for (const Case& c : cases) {
    BreakList b{0.0f};
    float span = -1;
    MLBreaks(c.p, kNoRoads, c.i, b, span, c.edge);
    EXPECT_NEAR(span, c.span, 0.001) << c.i << " " << c.edge;
  }
  // A road end just past the edge's far end still counts, one behind P(i) not.
  const RoadLineList roads{RoadLine{}, RoadLine{PointXY{-5, -6000}, PointXY{20000.005f, -6000}}};
  BreakList b{0.0f};
  float span = 0;
  MLBreaks(kSquare, roads, 1, b, span, true);
  ASSERT_EQ(ListCount(b), 1);
  EXPECT_NEAR(b[1], 20000.005, 0.01);
}

TEST(PieceFronts, BreaksNearTheEndsAreAbsorbed) {
  struct Case {
    std::vector<float> breaks;
    std::vector<float> ends;
  };
  const Case cases[] = {
      {{}, {20000}},
      {{0.4f}, {20000}},
      {{0.4f, 19999.4f}, {20000}},
      {{1.5f, 19998.5f}, {1.5f, 19998.5f, 20000}},
  };
  for (const Case& c : cases) {
    BreakList b{0.0f};
    b.insert(b.end(), c.breaks.begin(), c.breaks.end());
    PieceFrontList fronts;
    MLPieceFronts(kSquare, kNoRoads, 1, b, fronts, 20000, true);
    EXPECT_EQ(std::vector<float>(b.begin() + 1, b.end()), c.ends);
    EXPECT_EQ(fronts.size(), b.size());
    for (size_t k = 1; k < fronts.size(); ++k) EXPECT_EQ(fronts[k].Front, 0);
  }
}

TEST(WidthCuts, EdgeRunsAgainstAFacingLine) {
  // A facing line from width w1 at position 0 to w2 at 20000 (edge 1 of the square).
  auto line = [](float w1, float w2) { return Segment{PointXY{0, -w1}, PointXY{20000, -w2}}; };
  struct Case {
    float w1, w2;
    std::vector<std::array<float, 4>> pieces;  // u1, w1, u2, w2
  };
  const Case general[] = {
      {4000, 4500, {}},
      {6000, 8000, {{0, 6000, 20000, 8000}}},
      {3000, 12000, {{20000.f * 2 / 9, 5000, 20000.f * 7 / 9, 10000}, {20000.f * 7 / 9, 10000, 20000, 12000}}},
      {12000, 3000, {{0, 12000, 20000.f * 2 / 9, 10000}, {20000.f * 2 / 9, 10000, 20000.f * 7 / 9, 5000}}},
  };
  for (const Case& c : general) {
    const CutPieces got = MLEdgeCut(kSquare, 1, 0, 20000, line(c.w1, c.w2));
    ASSERT_EQ(got.size(), c.pieces.size()) << c.w1 << " " << c.w2;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k][0].X, c.pieces[k][0], 0.01);
      EXPECT_NEAR(got[k][0].Y, c.pieces[k][1], 0.01);
      EXPECT_NEAR(got[k][1].X, c.pieces[k][2], 0.01);
      EXPECT_NEAR(got[k][1].Y, c.pieces[k][3], 0.01);
    }
  }
  // A facing road is cut only at 10000 and never dropped.
  const RoadLineList roads{RoadLine{}, line(6000, 12000), line(4000, 4500), line(10000.005f, 12000)};
  EXPECT_EQ(MLRoadRunCut(kSquare, roads, 1, 0, 20000, 1, true, true).size(), 2u);
  EXPECT_NEAR(MLRoadRunCut(kSquare, roads, 1, 0, 20000, 1, true, true)[0][1].X, 20000.0 * 4000 / 6000, 0.5);
  EXPECT_EQ(MLRoadRunCut(kSquare, roads, 1, 0, 20000, 2, true, true).size(), 1u);
  EXPECT_EQ(MLRoadRunCut(kSquare, roads, 1, 0, 20000, 3, true, true).size(), 1u);
}

TEST(WidthCuts, CornerRunsAgainstALineAtEachDistance) {
  // The corner at (20000, 0); facing lines square to the corner's bisector.
  auto lineAt = [](double dist) {
    const double c = std::sqrt(0.5);
    const PointXY f{static_cast<float>(20000 + dist * c), static_cast<float>(-dist * c)};
    // Running so that the corner lies to its right, as a notch's edge does.
    return Segment{PointXY{f.X + 30000 * static_cast<float>(c), f.Y + 30000 * static_cast<float>(c)},
                   PointXY{f.X - 30000 * static_cast<float>(c), f.Y - 30000 * static_cast<float>(c)}};
  };
  // Through the corner: kept whole, no division by zero.
  const Segment through{PointXY{10000, 10000}, PointXY{30000, -10000}};
  EXPECT_EQ(MLCornerCut(kSquare, 1, -1.0f, 2.5f, through).size(), 1u);
  EXPECT_EQ(MLCornerCut(kSquare, 1, -1.0f, 2.5f, lineAt(7000)).size(), 3u);
  EXPECT_EQ(MLCornerCut(kSquare, 1, -1.0f, 2.5f, lineAt(3000)).size(), 4u);
  EXPECT_EQ(MLCornerCut(kSquare, 1, 0.0f, kHalfPi, lineAt(12000)).size(), 1u);
}

TEST(Clearance, ZonesOfPlainAndRoadPieces) {
  struct Case {
    PiecePairs piece;
    int16_t code;
    bool facing;
    int16_t offsetCode;
    PointXY q;
    bool clear;
  };
  const PiecePairs plain{PointXY{0, 0}, PointXY{20000, 0}};
  const PiecePairs narrow{PointXY{0, 8000}, PointXY{20000, 8000}};
  const PiecePairs step{PointXY{500, 6000}, PointXY{500, 9000}};
  const PiecePairs corner{PointXY{0, 0}, PointXY{kHalfPi, 0}};
  const Case cases[] = {
      {plain, 1, false, kML0, {5000, -3000}, true},
      {plain, 1, false, kML5, {5000, -3000}, false},
      {plain, 1, false, kML5, {5000, -5000}, true},
      {plain, 1, false, kML5, {5000, 3000}, true},
      {plain, 1, false, kML5, {-0.005f, -3000}, false},
      {plain, 1, false, kML5, {-0.02f, -3000}, true},
      {narrow, 1, true, kML5, {5000, -8900}, false},
      {narrow, 1, true, kML5, {5000, -9000}, true},
      {step, 1, true, kML0, {500, -7000}, false},
      {step, 1, true, kML0, {500, -9500}, true},
      {corner, -1, true, kML10, {20000 + 9000 * 0.70710678f, -9000 * 0.70710678f}, false},
      {corner, -1, true, kML10, {20000 + 10000 * 0.70710678f, -10000 * 0.70710678f}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MLPieceClear(kSquare, c.piece, c.code, c.facing, c.offsetCode, c.q), c.clear)
        << c.q.X << ", " << c.q.Y << " code " << c.offsetCode;
}

TEST(Split, LongAndCrossPieces) {
  const PiecePairs piece{PointXY{0, 4000}, PointXY{10000, 6000}};
  auto one = MLPieceSplit(kSquare, piece, 1, {PointXY{2500, -4500}});
  ASSERT_EQ(one.size(), 2u);
  EXPECT_NEAR(one[0][1].X, 2500, 0.01);
  EXPECT_NEAR(one[0][1].Y, 4500, 0.01);
  const PiecePairs cross{PointXY{500, 7000}, PointXY{500, 3000}};
  auto two = MLPieceSplit(kSquare, cross, 1, {PointXY{500, -5000}, PointXY{500, -4000}});
  ASSERT_EQ(two.size(), 3u);
  EXPECT_FLOAT_EQ(two[0][0].Y, 3000);  // ascending whatever the piece's direction
  EXPECT_FLOAT_EQ(two[2][1].Y, 7000);
}

TEST(Joins, ArcsAndStraightEnds) {
  // Corners 1 and 3 of the square (vertices (20000, 0) and (0, 20000)): 28284 apart.
  const JoinEnds ends{PiecePairs{PointXY{0, 0}, PointXY{kHalfPi, 0}}, PiecePairs{PointXY{0, 0}, PointXY{kHalfPi, 0}}};
  EXPECT_EQ(MLJoinArcs(kSquare, ends, JoinCodes{-1, -3}, kML10).flag, 0);
  EXPECT_EQ(MLJoinArcs(kSquare, ends, JoinCodes{-1, -3}, kML0).flag, 0);
  // Coincident corners: no crossing, no division by zero.
  const SitePolygon twice{PointXY{}, PointXY{0, 0}, PointXY{10, 0}, PointXY{0, 10}, PointXY{10, 0}};
  EXPECT_EQ(MLJoinArcs(twice, ends, JoinCodes{-1, -3}, kML10).flag, 0);
  // A segment offset by exactly D that ends at the arc only touches it.
  const JoinEnds touch{PiecePairs{PointXY{0, -5000}, PointXY{20000, -5000}}, ends[0]};
  EXPECT_EQ(MLJoinLineArc(kSquare, touch, JoinCodes{1, -1}, kML5).flag, 0);
  // A zero-length straight end has no direction.
  const JoinEnds point{PiecePairs{PointXY{20000, -2000}, PointXY{20000, -2000}}, ends[0]};
  EXPECT_EQ(MLJoinLineArc(kSquare, point, JoinCodes{1, -1}, kML5).flag, 0);
  // Newton's method with a straight end of no slope: no join point.
  const JoinEnds curve{PiecePairs{PointXY{20000, -7000}, PointXY{20000, -7000}},
                       PiecePairs{PointXY{0, 6000}, PointXY{0.5f, 6000 / std::cos(0.5f)}}};
  EXPECT_EQ(MLJoinLineCurve(kSquare, curve, JoinCodes{1, -1}, kML5).flag, 0);
}

TEST(Output, ChordAngleGuardsAndArcChords) {
  EXPECT_FALSE(ChordCircleAngle(0, 0, 1, 8000, 5000).has_value());      // w1 = 0
  EXPECT_FALSE(ChordCircleAngle(0, 3000, 0, 3000, 5000).has_value());   // no chord
  EXPECT_FALSE(ChordCircleAngle(0, 4000, 0.1f, 6000, 0).has_value());   // no circle
  const auto a = ChordCircleAngle(0, 4000, kHalfPi, 6000, 5000);
  ASSERT_TRUE(a.has_value());
  EXPECT_GT(*a, 0);
  EXPECT_LT(*a, kHalfPi);
  // An arc whose chord is 2500 mm: two segments of equal angle.
  OffsetSegmentList segs(1);
  const double sweep = 2 * std::asin(2500.0 / 2 / 5000);
  MLCornerRoadSegs(kSquare, 1, PiecePairs{PointXY{0, 0}, PointXY{static_cast<float>(sweep), 0}}, kML5, segs, 1000);
  EXPECT_EQ(ListCount(segs), 2);
  // A road piece whose offsets are 0.01 or less adds nothing to ML0.
  OffsetSegmentList none(1);
  MLEdgeRoadSeg(kSquare, 1, PiecePairs{PointXY{0, 0.01f}, PointXY{20000, 0.02f}}, kML0, none);
  EXPECT_EQ(ListCount(none), 0);
}

// Two roads side by side on the south edge of the square, both running the
// edge's way: a 4 m road in front of 0..10 m and a second one, of the width
// given, in front of 10..20 m.
TEST(RoadAnalysis, WidthStepWhereTheRoadInFrontChanges) {
  struct Case {
    float second;                             // width of the second road
    std::vector<PiecePairs> steps;            // the step pieces at 10 m
  };
  const Case cases[] = {
      {12000, {{PointXY{10000, 4000}, PointXY{10000, 10000}}, {PointXY{10000, 10000}, PointXY{10000, 12000}}}},
      {7000, {{PointXY{10000, 4000}, PointXY{10000, 7000}}}},
      {4000.005f, {}},  // a step of 0.01 or less makes nothing
  };
  for (const Case& c : cases) {
    const RoadLineList roads{RoadLine{}, RoadLine{PointXY{-5000, -4000}, PointXY{10000, -4000}},
                             RoadLine{PointXY{10000, -c.second}, PointXY{25000, -c.second}}};
    RoadPieceList pieces;
    MLCalc(kSquare, roads, pieces);
    std::vector<RoadPiece> edge;
    for (size_t k = 1; k < pieces.size(); ++k)
      if (pieces[k].EdgeCode == 1) edge.push_back(pieces[k]);
    ASSERT_EQ(edge.size(), c.steps.size() + 2) << c.second;
    // The first road's piece, the steps at its end value, the second road's piece.
    EXPECT_NEAR(edge.front().End[0].X, 0, 0.01);
    EXPECT_NEAR(edge.front().End[1].X, 10000, 0.01);
    EXPECT_NEAR(edge.front().End[1].Y, 4000, 0.01);
    for (size_t s = 0; s < c.steps.size(); ++s) {
      const RoadPiece& step = edge[s + 1];
      EXPECT_TRUE(step.Facing);
      for (int e = 0; e < 2; ++e) {
        EXPECT_NEAR(step.End[e].X, c.steps[s][e].X, 0.01) << c.second << " step " << s;
        EXPECT_NEAR(step.End[e].Y, c.steps[s][e].Y, 0.01) << c.second << " step " << s;
      }
    }
    EXPECT_NEAR(edge.back().End[0].X, 10000, 0.01);
    EXPECT_NEAR(edge.back().End[1].X, 20000, 0.01);
    EXPECT_NEAR(edge.back().End[0].Y, c.second, 0.01);
    for (const RoadPiece& p : edge) EXPECT_TRUE(p.Facing) << c.second;
  }
}

// Without roads every pass with a span above 0.01 gives width-0 pieces, and
// the corner at P(1) comes last.
TEST(RoadAnalysis, WithoutRoadsTheBoundaryHasNothingInFront) {
  RoadPieceList pieces;
  MLCalc(kSquare, kNoRoads, pieces);
  ASSERT_GT(pieces.size(), 1u);
  for (size_t k = 1; k < pieces.size(); ++k) {
    EXPECT_EQ(pieces[k].End[0].Y, 0.0f) << k;
    EXPECT_EQ(pieces[k].End[1].Y, 0.0f) << k;
  }
  EXPECT_EQ(pieces.back().EdgeCode, -4);
  std::vector<int16_t> codes;
  for (size_t k = 1; k < pieces.size(); ++k)
    if (codes.empty() || codes.back() != pieces[k].EdgeCode) codes.push_back(pieces[k].EdgeCode);
  EXPECT_EQ(codes, (std::vector<int16_t>{1, -1, 2, -2, 3, -3, 4, -4}));
}
