// Plane cut: classification of the pair, the cut line of level planes, the
// triangle's angle, the intersecting pair, and check mode.
#include <gtest/gtest.h>

#include <cmath>

#include "model/plane_cut.h"
#include "model/rules_fixture.h"

namespace hgn {
namespace {

using hgn::testing::P;
using hgn::testing::P3;

class PlaneCut : public hgn::testing::RulesDb {
 protected:
  // The two planes selected as FcsObj rows 1 and 2, their corners in window
  // units and heights as the selection holds them.
  std::array<int16_t, 2> Select(const std::array<PointXYZ, 4>& a, const std::array<PointXYZ, 4>& b) {
    std::array<int16_t, 2> rows{AddPlane(1, a), AddPlane(1, b)};
    for (int i = 0; i < 2; ++i) {
      const auto& c = i == 0 ? a : b;
      SelPoints p;
      for (int k = 0; k < 4; ++k) {
        p.Pt[k] = Win(c[k].X, c[k].Y);
        p.Zp[k] = c[k].Z;
      }
      AddFcs(7, rows[i], AddLB(1, 7, rows[i]), p);
    }
    return rows;
  }

  FcsObjRow SelRow(int r) {
    db::Recordset rs = Open("FcsObj");
    EXPECT_TRUE(rs.MoveTo(r - 1).ok());
    FcsObjRow row;
    EXPECT_TRUE(FcsRowRead(rs, row).ok());
    return row;
  }

  static std::array<PointXYZ, 4> Rect(float x0, float y0, float x1, float y1, float z) {
    return {P3(x0, y0, z), P3(x1, y0, z), P3(x1, y1, z), P3(x0, y1, z)};
  }
};

void ExpectNear(const PointXY& got, const PointXY& want) {
  EXPECT_NEAR(got.X, want.X, 0.01);
  EXPECT_NEAR(got.Y, want.Y, 0.01);
}

TEST_F(PlaneCut, ParallelPairsByTilt) {
  struct Case {
    const char* name;
    std::array<PointXYZ, 4> a, b;
    bool possible;
  };
  // Two roofs of the same pitch, one beside the other, and two walls facing each other.
  const Case cases[] = {
      {"parallel tilted", {P3(0, 0, 0), P3(1000, 0, 0), P3(1000, 1000, 500), P3(0, 1000, 500)},
       {P3(2000, 0, 0), P3(3000, 0, 0), P3(3000, 1000, 500), P3(2000, 1000, 500)}, false},
      {"parallel upright", {P3(0, 0, 0), P3(1000, 0, 0), P3(1000, 0, 3000), P3(0, 0, 3000)},
       {P3(0, 500, 0), P3(1000, 500, 0), P3(1000, 500, 3000), P3(0, 500, 3000)}, false},
      {"level and within a degree of level", Rect(0, 0, 1000, 1000, 3000),
       {P3(2000, 0, 3000), P3(3000, 0, 3000), P3(3000, 1000, 3010), P3(2000, 1000, 3010)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
    const auto rows = Select(c.a, c.b);
    const auto before = Rows("FcsObj");
    auto r = PlaneCutCompute(work, 7, rows[0], rows, false);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(*r, c.possible);
    if (!c.possible) {
      EXPECT_EQ(Rows("FcsObj"), before);
    }
  }
}

TEST_F(PlaneCut, LevelRectanglesCrossingAtTwoPointsAreTrimmedThere) {
  // Plane 2 covers plane 1 beyond x = 3000: the outlines cross at (3000, 0)
  // and (3000, 2000).
  const auto rows = Select(Rect(0, 0, 4000, 2000, 3000), Rect(3000, -1000, 6000, 3000, 3000));
  auto r = PlaneCutCompute(work, 0, 0, rows, false);
  ASSERT_TRUE(r.ok()) << r.message().toStdString();
  ASSERT_TRUE(*r);
  const FcsObjRow one = SelRow(1);
  ExpectNear(one.P.Pt[0], Win(0, 0));
  ExpectNear(one.P.Pt[1], Win(3000, 0));
  ExpectNear(one.P.Pt[2], Win(3000, 2000));
  ExpectNear(one.P.Pt[3], Win(0, 2000));
  EXPECT_NEAR(one.P.Zp[1], 3000.0f, 0.01);
  EXPECT_NEAR(one.P.Zp[2], 3000.0f, 0.01);
  // Plane 2 keeps its far side; its corners already lie on the cut.
  const FcsObjRow two = SelRow(2);
  ExpectNear(two.P.Pt[0], Win(3000, -1000));
  ExpectNear(two.P.Pt[1], Win(6000, -1000));
  ExpectNear(two.P.Pt[2], Win(6000, 3000));
  ExpectNear(two.P.Pt[3], Win(3000, 3000));
}

TEST_F(PlaneCut, LevelPlanesApartMeetAtTheBisector) {
  // Centres (1000, 500) and (5000, 500): the cut is x = 3000.
  const auto rows = Select(Rect(0, 0, 2000, 1000, 3000), Rect(4000, 0, 6000, 1000, 3000));
  ASSERT_TRUE(PlaneCutCompute(work, 0, 0, rows, false).value());
  const FcsObjRow one = SelRow(1), two = SelRow(2);
  ExpectNear(one.P.Pt[0], Win(0, 0));
  ExpectNear(one.P.Pt[1], Win(3000, 0));
  ExpectNear(one.P.Pt[2], Win(3000, 1000));
  ExpectNear(two.P.Pt[0], Win(3000, 0));
  ExpectNear(two.P.Pt[3], Win(3000, 1000));
  ExpectNear(two.P.Pt[1], Win(6000, 0));
  // Planes on top of each other in plan have no bisector.
  ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
  const auto same = Select(Rect(0, 0, 2000, 1000, 3000), Rect(0, 0, 2000, 1000, 6000));
  const auto before = Rows("FcsObj");
  EXPECT_FALSE(PlaneCutCompute(work, 0, 0, same, false).value());
  EXPECT_EQ(Rows("FcsObj"), before);
}

TEST_F(PlaneCut, TriangleAngleAtTheFarCorner) {
  struct Case {
    const char* name;
    double degrees;
    bool possible;
  };
  const Case cases[] = {{"90 degrees", 90.0, true}, {"91 degrees", 91.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
    // The doubled corner at the origin is the far corner; the other plane
    // lies beyond the triangle's far edge.
    const float b = c.degrees == 90.0 ? 4000.0f : static_cast<float>(4000 * std::tan(c.degrees / 2 * 3.14159 / 180));
    const auto rows = Select({P3(0, 0, 3000), P3(0, 0, 3000), P3(4000, -b, 3000), P3(4000, b, 3000)},
                             Rect(4200, -100, 4800, 100, 3000));
    const auto before = Rows("FcsObj");
    auto r = PlaneCutCompute(work, 0, 0, rows, false);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(*r, c.possible);
    if (!c.possible) {
      EXPECT_EQ(Rows("FcsObj"), before);
      continue;
    }
    // The doubled corner stays where it was.
    const FcsObjRow one = SelRow(1);
    ExpectNear(one.P.Pt[1], Win(0, 0));
  }
}

TEST_F(PlaneCut, CurrentPlaneAloneIsTrimmedByAnUprightOne) {
  // A level plane at 3000 and a wall at x = 3000 from the ground to 6000.
  const auto rows = Select(Rect(0, 0, 4000, 2000, 3000),
                           {P3(3000, -1000, 0), P3(3000, 3000, 0), P3(3000, 3000, 6000), P3(3000, -1000, 6000)});
  const auto before = Rows("FcsObj");
  ASSERT_TRUE(PlaneCutCompute(work, 7, rows[0], rows, false).value());
  const FcsObjRow one = SelRow(1);
  ExpectNear(one.P.Pt[0], Win(0, 0));
  ExpectNear(one.P.Pt[1], Win(3000, 0));
  ExpectNear(one.P.Pt[2], Win(3000, 2000));
  ExpectNear(one.P.Pt[3], Win(0, 2000));
  EXPECT_NEAR(one.P.Zp[1], 3000.0f, 0.01);
  // Only the current plane's row changes.
  const auto after = Rows("FcsObj");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1], before[1]);
}

TEST_F(PlaneCut, CheckModeLeavesTheSelectionAsItWas) {
  const auto rows = Select(Rect(0, 0, 4000, 2000, 3000), Rect(3000, -1000, 6000, 3000, 3000));
  const auto before = Rows("FcsObj");
  auto r = PlaneCutCompute(work, 0, 0, rows, true);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(*r);
  EXPECT_EQ(Rows("FcsObj"), before);
  // Window units of the stored corners, exactly.
  EXPECT_EQ(SelRow(1).P.Pt[1], Win(4000, 0));
}

TEST_F(PlaneCut, DegenerateSelectionsAreRefused) {
  // A plane row without a normal, and a selection of one row.
  const auto rows = Select(Rect(0, 0, 4000, 2000, 3000), Rect(3000, -1000, 6000, 3000, 3000));
  ASSERT_TRUE(work.Exec("UPDATE \"Plane\" SET \"a_X\" = 0, \"a_Y\" = 0, \"a_Z\" = 0 WHERE \"id\" = ?1",
                        {rows[1]}).ok());
  const auto before = Rows("FcsObj");
  EXPECT_FALSE(PlaneCutCompute(work, 0, 0, rows, false).value());
  EXPECT_EQ(Rows("FcsObj"), before);
  ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\" WHERE \"Dms\" = ?1", {rows[1]}).ok());
  EXPECT_FALSE(PlaneCutCompute(work, 0, 0, rows, false).value());
}

TEST(PlaneCutParts, OverlapOfSegmentsOnOneLine) {
  auto s = [](float a, float b) { return Segment3{P3(a, 0, 0), P3(b, 0, 0)}; };
  struct Case {
    const char* name;
    Segment3 a, b;
    float len;
  };
  const Case cases[] = {
      {"second inside first", s(0, 100), s(20, 50), 30},
      {"first inside second", s(20, 50), s(0, 100), 30},
      {"partly", s(0, 100), s(60, 200), 40},
      {"partly, reversed", s(100, 0), s(200, 60), 40},
      {"apart", s(0, 100), s(200, 300), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(SegOverlapLen3D(c.a, c.b), c.len, 0.001);
  }
}

TEST(PlaneCutParts, ClipToAPlaneOutline) {
  PlaneFace f;
  f.Pt = {P(0, 0), P(1000, 0), P(1000, 1000), P(0, 1000), P(500, 500)};
  f.Zp = {0, 0, 0, 0, 0};
  f.A = P3(0, 0, 1);
  // A line across the square, longer than it: clipped to its edges.
  Segment3 across{P3(-500, 500, 0), P3(1500, 500, 0)};
  ASSERT_TRUE(CutLineClip(f, across));
  EXPECT_NEAR(std::fabs(across[1].X - across[0].X), 1000.0f, 0.01);
  // Along an edge: the edge itself.
  Segment3 along{P3(200, 0, 0), P3(700, 0, 0)};
  ASSERT_TRUE(CutLineClip(f, along));
  EXPECT_EQ(along[0], P3(0, 0, 0));
  EXPECT_EQ(along[1], P3(1000, 0, 0));
  // Wholly outside: unchanged.
  Segment3 outside{P3(2000, 2000, 0), P3(3000, 2500, 0)};
  const Segment3 kept = outside;
  EXPECT_FALSE(CutLineClip(f, outside));
  EXPECT_EQ(outside, kept);
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// The corner writers on an edge from (0, 0, 0) to (400, 0, 200): where the
// corner values cross 0 along the edge's line, beyond either end too.
TEST_F(PlaneCut, TheCornerWritersFollowTheEdgeWhereTheValuesCrossZero) {
  PlaneFace f;
  f.Pt = {P(0, 0), P(400, 0), P(400, 400), P(0, 400), P(200, 200)};
  f.Zp = {0, 200, 200, 0, 100};
  struct Case {
    const char* name;
    float vi, vj;
    bool computed, ok;
    PointXYZ at;
  };
  const Case cases[] = {
      {"a quarter of the way", 10, -30, true, true, P3(100, 0, 50)},
      {"both on one side: beyond the first corner, below ground", 10, 30, true, false, P3(-200, 0, -100)},
      {"beyond the second corner", 30, 10, true, true, P3(600, 0, 300)},
      {"parallel to the cutting plane", 5, 5.005f, false, false, P3(0, 0, 0)},
  };
  for (const Case& c : cases) {
    const std::array<float, 4> D{c.vi, c.vj, 0, 0};
    const EdgeMeet m = PlaneVertexDelta(f, D, 1, 2);
    EXPECT_EQ(m.computed, c.computed) << c.name;
    EXPECT_EQ(m.ok, c.ok) << c.name;
    if (c.computed) {
      EXPECT_NEAR(m.at.X, c.at.X, 0.01) << c.name;
      EXPECT_NEAR(m.at.Y, c.at.Y, 0.01) << c.name;
      EXPECT_NEAR(m.at.Z, c.at.Z, 0.01) << c.name;
    }
    // The selection row takes the point only when it is ok.
    SelPoints row;
    row.Pt[1] = PointXY{7, 7};
    row.Zp[1] = 7;
    EXPECT_EQ(SetFcsVertex(f, row, D, 1, 2), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(row.Pt[1], Win(c.at.X, c.at.Y)) << c.name;
      EXPECT_NEAR(row.Zp[1], c.at.Z, 0.01) << c.name;
    } else {
      EXPECT_EQ(row.Pt[1], (PointXY{7, 7})) << c.name;
      EXPECT_EQ(row.Zp[1], 7) << c.name;
    }
  }
}

// A level plane at 300 (z = 300: a_Z 1, d -300) cut in plan: the corner goes
// to the crossing of the line with the edge's line, beyond the corner too;
// a line parallel to the edge moves nothing.
TEST_F(PlaneCut, ThePlanWriterTakesTheCrossingAndTheHeightOfThePlane) {
  PlaneFace f;
  f.Pt = {P(0, 0), P(400, 0), P(400, 400), P(0, 400), P(200, 200)};
  f.Zp = {300, 300, 300, 300, 300};
  f.A = P3(0, 0, 1);
  f.d = -300;
  SelPoints row;
  SetFcsVertexOnPlane(f, row, Segment{P(500, -100), P(500, 100)}, 1, 2);
  EXPECT_EQ(row.Pt[1], Win(500, 0));
  EXPECT_NEAR(row.Zp[1], 300, 0.01);
  SelPoints kept;
  kept.Pt[1] = PointXY{7, 7};
  SetFcsVertexOnPlane(f, kept, Segment{P(0, 100), P(400, 100)}, 1, 2);
  EXPECT_EQ(kept.Pt[1], (PointXY{7, 7}));
}

}  // namespace
}  // namespace hgn
