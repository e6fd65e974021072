// The keyboard entry's default figures and the placement of keyed-in site
// triangles and roads against the layer's site and roads.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "edit/key_place.h"
#include "edit/new_object_fixture.h"

namespace hgn::testing {
namespace {

// One screen pixel is 15 window units and 15 real millimetres: p = 375.
constexpr float kP = 375.0f;
const PointXY kC{20000.0f, 15000.0f};  // real (10000, 5000)

class KeyPlace : public NewObjectTest {
 protected:
  void Current(int16_t piece, int16_t edge) {
    Fields("Layer", 0, {{"NowLB", pieceRows[piece]}, {"NowEdg", edge}});
  }
  // The figure for the tool; the refusal text (empty when placed).
  QString Figure(int16_t tool) {
    QString refusal;
    const db::Status s = KeyEntryFigure(work, 1, tool, kC, PointXY{kP, kP}, clicks, Pick(), refusal);
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    return refusal;
  }
  static void Near(const PointXY& got, const PointXY& want) {
    EXPECT_NEAR(got.X, want.X, 0.02);
    EXPECT_NEAR(got.Y, want.Y, 0.02);
  }
  const PointXY a1{0, 0}, a2{10000, 0}, a3{0, 10000};
};

TEST_F(KeyPlace, DefaultFiguresAboutTheMiddle) {
  const float r2 = std::sqrt(2.0f);
  struct Case {
    int16_t tool;
    PointXY p1, p2;
  } cases[] = {
      {kKindCompas, kC, {20000, 15000 - kP}},
      {kKindLine, {20000 - kP, 15000 + kP}, {20000 + kP, 15000 - kP}},  // lower left to upper right
      {kKindPath, {20000 - kP, 15000 + kP}, {20000 + kP, 15000 - kP}},
      {kKindSolid, {20000 - kP, 15000 + kP}, {20000 + kP, 15000 - kP}},
      {kKindArc, {20000 - r2 * kP, 15000}, {20000 - (r2 - 1) * kP, 15000 - kP}},
      {kKindRoad, {20000 + kP, 15000 - kP}, {20000 - kP, 15000 + kP}},  // the other diagonal
      {kKindTable, kC, kC},
      {kKindPicture, kC, kC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    EXPECT_TRUE(Figure(c.tool).isEmpty());
    Near(clicks[0], c.p1);
    Near(clicks[1], c.p2);
  }
  // A keyed road on an empty layer: its base is the diagonal itself.
  ASSERT_TRUE(Figure(kKindRoad).isEmpty());
  EXPECT_EQ(clicks[3], clicks[0]);
  EXPECT_EQ(clicks[2], clicks[1]);
  // A keyed plane is free and a keyed marker single, whatever the last pick.
  Pick() = PickState{kKindPlane, 0, 1, 4, 2, 3, 0};
  ASSERT_TRUE(Figure(kKindPlane).isEmpty());
  EXPECT_EQ(Pick().Kind, 0);
  Pick() = PickState{kKindMarker, 0, 1, 4, 2, 3, 0};
  ASSERT_TRUE(Figure(kKindMarker).isEmpty());
  EXPECT_EQ(Pick().SubIndex, 0);
  EXPECT_EQ(Pick().Lns, 0);
  EXPECT_EQ(Pick().Vertex, 0);
  ASSERT_TRUE(Regist(kKindMarker, clicks));
  EXPECT_EQ(Count("Marker"), 2);
  EXPECT_EQ(Int("Marker", 1, "Rst"), 0);
}

TEST_F(KeyPlace, FirstSiteTriangleIsCentredOrBesideTheFirstFreeRoad) {
  ASSERT_TRUE(Figure(kKindPlot).isEmpty());
  EXPECT_EQ(Pick().Kind, 0);
  Near(clicks[0], {20000 - kP, 15000 + kP / std::sqrt(3.0f)});
  Near(clicks[1], {20000 + kP, 15000 + kP / std::sqrt(3.0f)});
  // A road through the middle: the triangle goes beside it, 25 pixels off
  // its middle on the left of its direction on the sheet.
  (void)AttachedRoad({9000, 5000}, {11000, 5000}, 0, 0);
  ASSERT_TRUE(Figure(kKindPlot).isEmpty());
  EXPECT_EQ(Pick().Kind, 0);
  Near(clicks[0], {19625, 14625});
  Near(clicks[1], {20375, 14625});
  Near(clicks[2], {20000, 14625 - std::sqrt(3.0f) * kP});
  ASSERT_TRUE(Regist(kKindPlot, clicks));
  EXPECT_NEAR(F("Plot", 1, "Pt(1)_Y"), 5375.0f, 0.02);
}

TEST_F(KeyPlace, FirstSiteTriangleIsRefusedWhenEveryRoadIsCrowded) {
  for (float y : {4500.0f, 5000.0f, 5500.0f}) (void)AttachedRoad({8000, y}, {12000, y}, 0, 0);
  for (float x : {9000.0f, 9500.0f, 10000.0f, 10500.0f, 11000.0f}) (void)AttachedRoad({x, 4000}, {x, 6500}, 0, 0);
  const ClickPointSet before = clicks;
  EXPECT_EQ(Figure(kKindPlot), QStringLiteral("所定位置に道路があるために、敷地を入力できません。"));
  EXPECT_EQ(clicks, before);
}

TEST_F(KeyPlace, SiteTriangleJoinsTheCurrentPieceOnAFreeOuterSide) {
  const int16_t a = Piece(a1, a2, a3);
  (void)AttachedRoad({12000, 2000}, {2000, 12000}, a, 2);
  const float h = 10000.0f * std::sqrt(3.0f) / 2.0f;
  struct Case {
    int16_t edge;
    int16_t side;
    PointXY apex;
  } cases[] = {
      {0, 3, {-h, 5000}},    // 2 has a road, then 3
      {2, 3, {-h, 5000}},    // the current edge carries a road
      {1, 1, {5000, -h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Current(a, c.edge);
    int16_t piece = 0, side = 0;
    Triangle t{};
    ASSERT_FALSE(Ok(KeySitePlace(work, 1, piece, side, t)));
    EXPECT_EQ(piece, a);
    EXPECT_EQ(side, c.side);
    Near(t[2], c.apex);
  }
  // A road across the triangle of side 3 sends it to side 1.
  Current(a, 0);
  (void)AttachedRoad({-5000, 2000}, {-5000, 8000}, 0, 0);
  int16_t piece = 0, side = 0;
  Triangle t{};
  ASSERT_FALSE(Ok(KeySitePlace(work, 1, piece, side, t)));
  EXPECT_EQ(side, 1);
  // Registered through the keyboard entry: joined to side 1.
  ASSERT_TRUE(Figure(kKindPlot).isEmpty());
  EXPECT_EQ(Pick().Kind, kKindPlot);
  EXPECT_EQ(Pick().SubIndex, 1);
  ASSERT_TRUE(Regist(kKindPlot, clicks));
  const auto n = static_cast<int64_t>(Count("Plot") - 1);
  EXPECT_FLOAT_EQ(F("Plot", n, "Pt(1)_X"), 10000.0f);
  EXPECT_FLOAT_EQ(F("Plot", n, "Pt(2)_X"), 0.0f);
  EXPECT_NEAR(F("Plot", n, "Pt(3)_Y"), -h, 0.05);
}

TEST_F(KeyPlace, SiteTriangleRefusedWhenEverySideCarriesARoad) {
  const int16_t a = Piece(a1, a2, a3);
  (void)AttachedRoad({12000, 2000}, {2000, 12000}, a, 2);
  (void)AttachedRoad({0, -3000}, {10000, -3000}, a, 1);
  (void)AttachedRoad({-3000, 10000}, {-3000, 0}, a, 3);
  Current(a, 0);
  EXPECT_EQ(Figure(kKindPlot), QStringLiteral("所定位置に、敷地を入力できません。"));
}

TEST_F(KeyPlace, TriangleClosingANotchIsAcceptedAlthoughItMeetsTheOutline) {
  // Five equilateral pieces round the origin: a 60-degree notch from H5 to H0.
  std::array<PointXY, 6> hx{};
  for (int k = 0; k < 6; ++k)
    hx[static_cast<size_t>(k)] = {Sng(10000.0 * std::cos(k * 3.14159265358979 / 3.0)),
                                  Sng(10000.0 * std::sin(k * 3.14159265358979 / 3.0))};
  int16_t last = 0;
  for (int k = 0; k < 5; ++k) last = Piece({0, 0}, hx[static_cast<size_t>(k)], hx[static_cast<size_t>(k + 1)]);
  EXPECT_TRUE(Ok(KeySiteFillsNotch(work, 1, Triangle{PointXY{0, 0}, hx[5], hx[0]})));
  EXPECT_FALSE(Ok(KeySiteFillsNotch(work, 1, Triangle{PointXY{0, 0}, hx[5], PointXY{7000, -5000}})));
  Current(last, 3);  // side 3 runs from H5 to the origin
  int16_t piece = 0, side = 0;
  Triangle t{};
  ASSERT_FALSE(Ok(KeySitePlace(work, 1, piece, side, t)));
  EXPECT_EQ(piece, last);
  EXPECT_EQ(side, 3);
  Near(t[2], hx[0]);
}

TEST_F(KeyPlace, RoadAlongTheCurrentSide) {
  const int16_t a = Piece(a1, a2, a3);
  (void)AttachedRoad({12000, 2000}, {2000, 12000}, a, 2);
  // A free side: attached, 25 pixels wide, outside the piece.
  Current(a, 1);
  ASSERT_TRUE(Figure(kKindRoad).isEmpty());
  EXPECT_EQ(Pick().Kind, kKindPlot);
  EXPECT_EQ(Pick().Dms, a);
  EXPECT_EQ(Pick().SubIndex, 1);
  ASSERT_TRUE(Regist(kKindRoad, clicks));
  int64_t r = Count("Road") - 1;
  EXPECT_NEAR(F("Road", r, "RDist_X"), kP, 0.01);
  EXPECT_EQ(Int("Road", r, "RRef_X"), a);
  EXPECT_EQ(Int("Road", r, "RRef_Y"), 1);
  EXPECT_NEAR(F("Road", r, "Pt(1)_Y"), -kP, 0.01);
  // A side with a road already: along it, not attached.
  Current(a, 2);
  ASSERT_TRUE(Figure(kKindRoad).isEmpty());
  EXPECT_EQ(Pick().Kind, 0);
  ASSERT_TRUE(Regist(kKindRoad, clicks));
  r = Count("Road") - 1;
  EXPECT_EQ(Int("Road", r, "RRef_X"), 0);
  EXPECT_EQ(Int("Road", r, "RRef_Y"), 0);
}

TEST_F(KeyPlace, RoadRefusals) {
  const int16_t a = Piece(a1, a2, a3);
  const int16_t b = Piece(a3, a2, {10000, 10000});  // shares side 2 of a
  (void)b;
  // The current edge is shared: no road along it, and nothing set.
  Current(a, 2);
  const ClickPointSet before = clicks;
  EXPECT_EQ(Figure(kKindRoad), QStringLiteral("所定位置に、道路を入力できません。"));
  EXPECT_EQ(clicks, before);
}

TEST_F(KeyPlace, RoadAlongASideWhoseOffsetCutsAPieceHasNoWidth) {
  const int16_t a = Piece(a1, a2, a3);
  // A piece just outside side 1: the side moved 25 pixels outward cuts it.
  (void)Piece({2000, -200}, {5000, -3000}, {8000, -200});
  Current(a, 1);
  ASSERT_TRUE(Figure(kKindRoad).isEmpty());
  EXPECT_EQ(Pick().Kind, kKindPlot);
  EXPECT_EQ(Pick().Dms, a);
  EXPECT_EQ(Pick().SubIndex, 1);
  Near(clicks[0], {15000, 20000});  // the middle of the side, real (5000, 0)
  EXPECT_EQ(clicks[1], clicks[0]);
  // Registered on the side itself, attached to it, with width 0.
  ASSERT_TRUE(Regist(kKindRoad, clicks));
  const int64_t r = Count("Road") - 1;
  EXPECT_EQ(F("Road", r, "RDist_X"), 0.0f);
  EXPECT_EQ(Int("Road", r, "RRef_X"), a);
  EXPECT_EQ(Int("Road", r, "RRef_Y"), 1);
  EXPECT_NEAR(F("Road", r, "Pt(1)_Y"), 0.0f, 0.01);
  EXPECT_NEAR(F("Road", r, "Pt(2)_Y"), 0.0f, 0.01);
}

TEST_F(KeyPlace, RoadWithoutACurrentPieceGoesToTheFirstPieceWithAFreeSide) {
  const int16_t a = Piece(a1, a2, a3);
  const int16_t b = Piece({20000, 0}, {30000, 0}, {20000, 10000});
  for (int16_t s : {1, 2, 3}) (void)AttachedRoad({0, 0}, {1, 1}, a, s);
  int16_t piece = 0, side = 0;
  std::array<PointXY, 2> e{};
  ASSERT_FALSE(Ok(KeyRoadPlace(work, 1, piece, side, e)));
  EXPECT_EQ(piece, b);
  EXPECT_EQ(side, 2);
  EXPECT_EQ(e[0], (PointXY{20000, 10000}));
  EXPECT_EQ(e[1], (PointXY{30000, 0}));
}

}  // namespace
}  // namespace hgn::testing
