// The cross cut of two lines, two roads, two arcs or a line and an arc.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "edit/commit.h"
#include "edit/cross_cut.h"
#include "edit/edit_fixture.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "model/object_list.h"
#include "model/value_lists.h"

namespace hgn::testing {
namespace {

constexpr double kDeg = 3.14159265358979 / 180.0;

CutObject L(float x1, float y1, float x2, float y2, int16_t kind = kKindLine) {
  return CutObject{kind, Segment{PointXY{x1, y1}, PointXY{x2, y2}}, {}};
}
// A circular arc about (cx, cy) of radius r from angle a1 to a2 (degrees).
CutObject Circle(float cx, float cy, float r, float a1, float a2) {
  return CutObject{kKindArc, {}, ArcAt{PointXY{cx, cy}, PointXY{cx + r, cy}, PointXY{a1, a2}, PointXY{1.0f, 0.0f}}};
}

void ExpectPoint(const PointXY& p, double x, double y) {
  EXPECT_NEAR(p.X, x, 0.01);
  EXPECT_NEAR(p.Y, y, 0.01);
}

class CrossCutPlanTest : public EditDb {};

TEST_F(CrossCutPlanTest, LinePairsMoveTheirNearerEndsOntoTheCrossing) {
  std::array<CutEdit, 2> e;
  // Crossing at (30, 0), inside both: both trimmed at their nearer end 1.
  ASSERT_TRUE(CrossCutPlan(L(0, 0, 100, 0), L(30, -10, 30, 100), e));
  EXPECT_TRUE(e[0].EndSet[0] && !e[0].EndSet[1]);
  EXPECT_TRUE(e[1].EndSet[0] && !e[1].EndSet[1]);
  ExpectPoint(e[0].End[0], 30, 0);
  ExpectPoint(e[1].End[0], 30, 0);

  // The second line's extension meets the inside of the first: only the
  // second is lengthened.
  ASSERT_TRUE(CrossCutPlan(L(0, 0, 100, 0), L(30, 10, 30, 100), e));
  EXPECT_FALSE(e[0].Changed);
  EXPECT_TRUE(e[1].EndSet[0] && !e[1].EndSet[1]);
  ExpectPoint(e[1].End[0], 30, 0);

  // Beyond both: both lengthened, the first at its end 2.
  ASSERT_TRUE(CrossCutPlan(L(0, 0, 20, 0), L(30, 10, 30, 100), e));
  EXPECT_TRUE(!e[0].EndSet[0] && e[0].EndSet[1]);
  ExpectPoint(e[0].End[1], 30, 0);
  EXPECT_TRUE(e[1].EndSet[0] && !e[1].EndSet[1]);

  // A crossing at both midpoints moves Pt(1) of each.
  ASSERT_TRUE(CrossCutPlan(L(0, 0, 60, 0), L(30, -20, 30, 20), e));
  EXPECT_TRUE(e[0].EndSet[0] && !e[0].EndSet[1]);
  EXPECT_TRUE(e[1].EndSet[0] && !e[1].EndSet[1]);
}

TEST_F(CrossCutPlanTest, NearlyParallelPairsAreRefusedInEitherSense) {
  std::array<CutEdit, 2> e;
  const auto at = [](double deg, float x0, float y0) {
    return L(x0, y0, static_cast<float>(x0 + 100 * std::cos(deg * kDeg)), static_cast<float>(y0 + 100 * std::sin(deg * kDeg)));
  };
  EXPECT_FALSE(CrossCutPlan(L(0, 0, 100, 0), at(2, 0, 10), e));
  EXPECT_FALSE(CrossCutPlan(L(0, 0, 100, 0), at(178, 100, 10), e));
  EXPECT_FALSE(CrossCutPlan(L(0, 0, 100, 0, kKindRoad), CutObject{kKindRoad, at(358, 0, 10).Seg, {}}, e));
  // Five degrees apart is far enough: the lines meet where y = 10 + x tan 5 is 0.
  ASSERT_TRUE(CrossCutPlan(L(0, 0, 100, 0), at(5, 0, 10), e));
  const double x = -10.0 / std::tan(5 * kDeg);
  ExpectPoint(e[0].EndSet[0] ? e[0].End[0] : e[0].End[1], x, 0);
  // Other kinds, or a line with a road, are no pair.
  EXPECT_FALSE(CrossCutPlan(L(0, 0, 100, 0), L(30, -10, 30, 100, kKindRoad), e));
}

TEST_F(CrossCutPlanTest, AnArcIsCutToBothCrossingsOfALine) {
  // A quarter circle of radius 100 from 0 to 90 degrees; the line y = 50
  // meets the circle at 30 degrees (86.60, 50) and at 150 (-86.60, 50).
  const double c30 = 100 * std::cos(30 * kDeg);
  for (const bool arcFirst : {false, true}) {
    const CutObject line = L(120, 50, -120, 50);
    const CutObject arc = Circle(0, 0, 100, 0, 90);
    std::array<CutEdit, 2> e;
    ASSERT_TRUE(arcFirst ? CrossCutPlan(arc, line, e) : CrossCutPlan(line, arc, e));
    const CutEdit& le = e[arcFirst ? 1 : 0];
    const CutEdit& ae = e[arcFirst ? 0 : 1];
    // The line's end nearer the 30-degree crossing moves onto it; the other stays.
    EXPECT_TRUE(le.EndSet[0] && !le.EndSet[1]);
    ExpectPoint(le.End[0], c30, 50);
    // The arc's start goes to 30 (it holds that crossing), its end out to 150.
    ASSERT_TRUE(ae.AngleSet[0] && ae.AngleSet[1]);
    EXPECT_NEAR(ae.Angle[0], 30.0, 0.01);
    EXPECT_NEAR(ae.Angle[1], 150.0, 0.01);
  }
}

TEST_F(CrossCutPlanTest, AWholeEllipseAlwaysMovesItsStartAngle) {
  std::array<CutEdit, 2> e;
  // A whole circle (start = end = 45) and the line x = 0 from y 0 to 200:
  // crossings at 90 degrees (0, 100) and at -90 (0, -100).
  ASSERT_TRUE(CrossCutPlan(L(0, 0, 0, 200), Circle(0, 0, 100, 45, 45), e));
  EXPECT_TRUE(e[1].AngleSet[0]);
  EXPECT_FALSE(e[1].AngleSet[1]);
}

TEST_F(CrossCutPlanTest, ArcsWhoseEllipsesDoNotMeetAreLeftAlone) {
  std::array<CutEdit, 2> e;
  EXPECT_FALSE(CrossCutPlan(Circle(0, 0, 100, 0, 90), Circle(500, 0, 100, 90, 180), e));
  // Circles of radius 100 about (0, 0) and 80 about (100, 0) meet at
  // x = 68, y = +-73.32, at +-47.2 degrees on the first.
  ASSERT_TRUE(CrossCutPlan(Circle(0, 0, 100, -90, 0), Circle(100, 0, 80, 180, -90), e));
  const double a1 = std::atan2(std::sqrt(10000.0 - 68.0 * 68), 68.0) / kDeg;
  ASSERT_TRUE(e[0].Changed);
  for (size_t k = 0; k < 2; ++k)
    if (e[0].AngleSet[k]) EXPECT_NEAR(std::fabs(e[0].Angle[k]), a1, 0.05) << k;
}

class CrossCutCmdTest : public EditDb {
 protected:
  void SetUp() override {
    EditDb::SetUp();
    auto l = ValueLists::Open();
    ASSERT_TRUE(l.ok()) << l.message().toStdString();
    lists = std::make_unique<ValueLists>(std::move(l).value());
  }
  void SelectRows(std::initializer_list<int16_t> rows) {
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
    for (int16_t r : rows) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
  }
  CrossCutOutcome Run() {
    const CrossCutServices sv{msg, *lists, nullptr};
    return CrossCutCmd(work, 1, undo, sv);
  }
  float F(const std::string& t, int64_t pos, const std::string& f) {
    return static_cast<float>(db::ToDouble(Get(t, pos, f)).value_or(-99999.0));
  }
  RecordedMessages msg;
  std::unique_ptr<ValueLists> lists;
  UndoRecord undo{0, -1, 1, 0, 0, 0, 0, 0, 0, -1, 0};
};

TEST_F(CrossCutCmdTest, TwoLinesAreTrimmedAsOneUndoableEdit) {
  auto [a, ra] = Line(0, 0, 100, 0);
  auto [b, rb] = Line(30, -10, 30, 100);
  SelectRows({ra, rb});
  ASSERT_EQ(Run(), CrossCutOutcome::Cut);
  EXPECT_NEAR(F("Line", a, "Pt(1)_X"), 30.0f, 0.01);
  EXPECT_NEAR(F("Line", a, "Pt(2)_X"), 100.0f, 0.01);
  EXPECT_NEAR(F("Line", b, "Pt(1)_Y"), 0.0f, 0.01);
  EXPECT_NEAR(F("Line", b, "Pt(2)_Y"), 100.0f, 0.01);
  EXPECT_EQ(undo[kUndoCode], 7);
  EXPECT_EQ(undo[kUndoIsUndo], -1);
  EXPECT_EQ(undo[kUndoMirror], 0);
  // The snapshot holds the lines as they were (window units).
  EXPECT_NEAR(F("RetObj", 0, "Pt(1)_X"), W(0, 0).X, 0.01);
  EXPECT_NEAR(F("RetObj", 1, "Pt(1)_Y"), W(30, -10).Y, 0.01);
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(CrossCutCmdTest, UndoPutsBothObjectsBackAndRedoCutsAgain) {
  auto [r1, rr1] = Road({300, 300}, {300, 200});
  auto [r2, rr2] = Road({150, -50}, {200, -50});
  SelectRows({rr1, rr2});
  ASSERT_EQ(Run(), CrossCutOutcome::Cut);
  SelectionCommit commit;
  ASSERT_TRUE(UndoRedoGeomSwap(work, 1, undo, commit).ok());
  EXPECT_NEAR(F("Road", r1, "Pt(2)_Y"), 200.0f, 0.01);
  EXPECT_NEAR(F("Road", r2, "Pt(2)_X"), 200.0f, 0.01);
  ASSERT_TRUE(UndoRedoGeomSwap(work, 1, undo, commit).ok());
  EXPECT_NEAR(F("Road", r1, "Pt(2)_Y"), -50.0f, 0.01);
  EXPECT_NEAR(F("Road", r2, "Pt(2)_X"), 300.0f, 0.01);
}

TEST_F(CrossCutCmdTest, ParallelLinesChangeNothing) {
  auto [a, ra] = Line(0, 0, 100, 0);
  auto [b, rb] = Line(0, 10, 100, 12);  // about 1.15 degrees off
  SelectRows({ra, rb});
  const UndoRecord before = undo;
  ASSERT_EQ(Run(), CrossCutOutcome::Nothing);
  EXPECT_EQ(undo, before);
  EXPECT_NEAR(F("Line", a, "Pt(1)_X"), 0.0f, 0.01);
  EXPECT_EQ(Count("RetObj"), 0);
}

TEST_F(CrossCutCmdTest, ARoadPairIsCutAndTheLayersLinesGoStale) {
  Site({0, 0}, {100, 0}, {0, 100});
  auto [r1, rr1] = Road({300, 300}, {300, 200});
  auto [r2, rr2] = Road({150, -50}, {200, -50});
  Put("Road", r1, "RRef_X", 1);
  SelectRows({rr1, rr2});
  ASSERT_EQ(Run(), CrossCutOutcome::Cut);
  // They meet at (300, -50): the first road's end 2, the second's end 2.
  EXPECT_NEAR(F("Road", r1, "Pt(2)_Y"), -50.0f, 0.01);
  EXPECT_NEAR(F("Road", r2, "Pt(2)_X"), 300.0f, 0.01);
  EXPECT_EQ(Int("Road", r1, "RRef_X"), 1);  // the site link stays
  EXPECT_TRUE(Flag("Layer", 0, "MLCng"));
  EXPECT_EQ(undo[kUndoFcsBMLDsp], 0);
}

TEST_F(CrossCutCmdTest, ARoadThatWouldRunThroughTheSiteIsRefused) {
  Site({0, 0}, {100, 0}, {0, 100});
  auto [r1, rr1] = Road({50, 300}, {50, 200});
  auto [r2, rr2] = Road({-100, -50}, {-60, -50});
  SelectRows({rr1, rr2});
  Put("Layer", 0, "MLCng", false);
  const UndoRecord before = undo;
  // The first road would reach (50, -50) through the site.
  ASSERT_EQ(Run(), CrossCutOutcome::Refused);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0], QStringLiteral("道路が敷地内を通るため、変形できません。"));
  EXPECT_EQ(undo, before);
  EXPECT_NEAR(F("Road", r1, "Pt(2)_Y"), 200.0f, 0.01);
  EXPECT_FALSE(Flag("Layer", 0, "MLCng"));
}

}  // namespace
}  // namespace hgn::testing
