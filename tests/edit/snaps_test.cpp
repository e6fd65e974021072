// Snaps at release, of a moved selection, onto crossings, in 45-degree steps
// and onto the corner of a neighbouring site side.

#include "edit/snaps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"

namespace hgn::testing {
namespace {

class Snaps : public EditDb {};

constexpr double kDeg = 3.14159265358979 / 180;

TEST(Snap45, TableOfAngles) {
  struct Case {
    float in, out;
  } cases[] = {{30, 45},   {22.4f, 0},   {22.5f, 0},  {22.6f, 45}, {44.8f, 45}, {337.6f, 360},
               {-30, -45}, {-20, 0},     {0, 0},      {67.4f, 45}, {67.6f, 90}, {-158, -180}};
  for (const Case& c : cases) EXPECT_EQ(Snap45Degrees(c.in), c.out) << c.in;
}

TEST_F(Snaps, AngleSnapWithoutAnEdgeUsesTheRealAxes) {
  const auto [plane, planeLns] = Plane({PointXY{0, 0}, PointXY{10, 0}, PointXY{10, 10}, PointXY{0, 10}}, {0, 0, 0, 0});
  const PickScene s = Scene();
  struct Case {
    double pointerDeg, snappedDeg;
  } cases[] = {{30, 45}, {22.4, 0}, {22.6, 45}, {337.6, 360}, {100, 90}, {200, 180}};
  for (const Case& c : cases) {
    for (int16_t kind : {int16_t{0}, int16_t{kKindPlane}, int16_t{kKindMarker}}) {
      const PointXY pointer = W(Sng(1000 * std::cos(c.pointerDeg * kDeg)), Sng(1000 * std::sin(c.pointerDeg * kDeg)));
      const PointXY end = AngleSnap45(s, kind, plane, 0, W(0, 0), pointer);
      // The pointer's projection on the snapped direction.
      const double along = 1000 * std::cos((c.pointerDeg - c.snappedDeg) * kDeg);
      EXPECT_NEAR(end.X, 10000 + along * std::cos(c.snappedDeg * kDeg), 1.0) << c.pointerDeg;
      EXPECT_NEAR(end.Y, 20000 - along * std::sin(c.snappedDeg * kDeg), 1.0) << c.pointerDeg;
    }
  }
  // A press inside a site (no side) has no edge either, and must not fail.
  const PointXY end = AngleSnap45(s, kKindPlot, 1, 0, W(0, 0), W(1000, 10));
  EXPECT_NEAR(end.X, 11000, 1.0);
  EXPECT_NEAR(end.Y, 20000, 1.0);
}

TEST_F(Snaps, AngleSnapMeasuresFromThePressedEdge) {
  // A line at 10 degrees, pressed at its start: the reference is its far end.
  const double a = 10 * kDeg;
  const auto [line, lineLns] = Line(0, 0, Sng(2000 * std::cos(a)), Sng(2000 * std::sin(a)));
  const PickScene s = Scene();
  for (double pointerDeg : {100.0, 55.0, -35.0, 190.0}) {
    const double rel = pointerDeg - 10;
    const double snapped = 10 + 45 * std::round(rel / 45);
    const PointXY pointer = W(Sng(800 * std::cos(pointerDeg * kDeg)), Sng(800 * std::sin(pointerDeg * kDeg)));
    const PointXY end = AngleSnap45(s, kKindLine, line, 0, W(0, 0), pointer);
    const double along = 800 * std::cos((pointerDeg - snapped) * kDeg);
    EXPECT_NEAR(end.X, 10000 + along * std::cos(snapped * kDeg), 1.0) << pointerDeg;
    EXPECT_NEAR(end.Y, 20000 - along * std::sin(snapped * kDeg), 1.0) << pointerDeg;
  }
  // The pointer on the press point: a line of no length.
  const PointXY end = AngleSnap45(s, kKindLine, line, 0, W(0, 0), W(0, 0));
  EXPECT_NEAR(end.X, 10000, 0.01);
  EXPECT_NEAR(end.Y, 20000, 0.01);
}

TEST_F(Snaps, ReleaseSnapsOntoTheExactCrossingWithADrawingTool) {
  // Line A through (-1000, -500) and (1000, 500); line B through (-300, 1000)
  // and (300, -1000). Their crossing, worked out here:
  const auto [a, aLns] = Line(-1000, -500, 1000, 500);
  const auto [b, bLns] = Line(-300, 1000, 300, -1000);
  // A: y = x / 2; B: y = -10 x / 3 -> x / 2 = -10 x / 3 -> x = 0. Shift B
  // to make it less trivial: B through (-200, 1000) and (400, -1000).
  Fields("Line", b, {{"Pt(1)_X", -200.0f}, {"Pt(2)_X", 400.0f}});
  // B: x = -200 + 600 (1000 - y) / 2000 = 100 - 0.3 y; with y = x / 2:
  // x = 100 - 0.15 x -> x = 100 / 1.15.
  const double cx = 100 / 1.15, cy = cx / 2;
  const PointXY near = W(Sng(cx + 12), Sng(cy + 20));

  PointXY pt = near;
  ReleasePointSnap(Scene(), kKindLine, 0, pt);
  EXPECT_NEAR(pt.X, 10000 + cx, 0.05);
  EXPECT_NEAR(pt.Y, 20000 - cy, 0.05);

  // With the selection tool the point stays on the foot on B (the later row).
  pt = near;
  ReleasePointSnap(Scene(), 0, 0, pt);
  const double fromB = std::fabs((pt.X - 10000) - (100 - 0.3 * (20000 - pt.Y)));
  EXPECT_LT(fromB, 0.05);
  EXPECT_GT(std::hypot(pt.X - 10000 - cx, 20000 - pt.Y - cy), 1.0);

  // Selected, hidden and skipped rows are never targets: the point goes to A.
  for (int mode = 0; mode < 3; ++mode) {
    Fields(LBTable(1), bLns, {{"Fcs", mode == 0}, {"Dsp", mode != 1}});
    pt = near;
    ReleasePointSnap(Scene(), 0, mode == 2 ? bLns : int16_t{0}, pt);
    const double x = pt.X - 10000.0, y = 20000.0 - pt.Y;
    EXPECT_NEAR(y, x / 2, 0.05) << mode;  // on A
    EXPECT_GT(std::hypot(x - cx, y - cy), 1.0) << mode;
  }
  Fields(LBTable(1), bLns, {{"Fcs", false}, {"Dsp", true}});

  // A line parallel to A, 30 units off: only the foot on A.
  const auto [c, cLns] = Line(-1000, Sng(-500 + 30 * std::sqrt(1.25)), 1000, Sng(500 + 30 * std::sqrt(1.25)));
  pt = W(500, 265);
  ReleasePointSnap(Scene(), kKindLine, 0, pt);
  const double x = pt.X - 10000.0, y = 20000.0 - pt.Y;
  EXPECT_NEAR(y, x / 2, 0.05);
}

TEST_F(Snaps, ReleaseOntoOriginAndSiteCornersBeforeSides) {
  const auto [site, siteLns] =
      Obj(kKindPlot, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 3000.0f}, {"Pt(2)_Y", 0.0f},
                      {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 3000.0f}});
  // Near corner 2 and near side 1: the corner.
  PointXY pt = W(2990, 5);
  ReleasePointSnap(Scene(), 0, 0, pt);
  EXPECT_EQ(pt, W(3000, 0));
  // Near the origin (the site's corner 1 too): with the origin shown, the
  // origin itself, otherwise the corner; both lie at W(0, 0) here, so move
  // the site away.
  Fields("Plot", site, {{"Pt(1)_X", 500.0f}});
  pt = W(20, -20);
  ReleasePointSnap(Scene(), 0, 0, pt);
  EXPECT_EQ(pt, W(20, -20));
  Fields("Layer", 0, {{"OriginVisible", true}});
  ReleasePointSnap(Scene(), 0, 0, pt);
  EXPECT_EQ(pt, W(0, 0));
  // A layer with no objects leaves a point away from both unchanged.
  pt = W(9000, 9000);
  ReleasePointSnap(Scene(), 0, 0, pt);
  EXPECT_EQ(pt, W(9000, 9000));
}

TEST_F(Snaps, MovedSelectionSnapsByTheFirstEntryThatMeetsSomething) {
  const auto [target, targetLns] = Line(2000, 0, 3000, 0);
  const auto [moved, movedLns] = Line(0, 0, 1000, 0);
  Fields(LBTable(1), movedLns, {{"Fcs", true}});
  // The selection stands at the current point: its line from W(0,0) to
  // W(1000,0). Dragging by (1020, 30) puts its end 1 near the target's end 1
  // ... and its end 2 nowhere.
  FcsList list{{kKindLine, moved, movedLns, 0, {W(0, 0), W(1000, 0), {}, {}}, {}}};
  const PointXY click2{500, 500};
  PointXY drag{500 + 1020, 500 - 30};
  ASSERT_TRUE(SelectionMoveSnap(Scene(), 0, list, click2, drag).ok());
  EXPECT_EQ(drag, (PointXY{500 + 1000, 500}));
  // A selection of planes only is never snapped.
  FcsList planes{{kKindPlane, 1, 0, 0, {W(0, 0), W(10, 0), W(10, 10), W(0, 10)}, {}}};
  drag = PointXY{500 + 2010, 500};
  ASSERT_TRUE(SelectionMoveSnap(Scene(), 0, planes, click2, drag).ok());
  EXPECT_EQ(drag, (PointXY{500 + 2010, 500}));
}

TEST_F(Snaps, SiteVertexGoesToTheCornerOfAFacingSide) {
  const auto [b, bLns] = Obj(kKindPlot, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 1000.0f},
                                         {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 1000.0f}});
  const auto [c, cLns] = Obj(kKindPlot, {{"Pt(1)_X", 1200.0f}, {"Pt(1)_Y", -100.0f}, {"Pt(2)_X", 1200.0f},
                                         {"Pt(2)_Y", -800.0f}, {"Pt(3)_X", 1800.0f}, {"Pt(3)_Y", -400.0f}});
  for (int16_t id : {b, c}) Fields("Plot", id, {{"LayerNo", 1}});
  // Across side 1 of c (the line x = 1200): its end nearer to the fixed side.
  PointXY pt = W(1300, -500);
  SiteVertexSnap(Scene(), b, 1, pt);
  EXPECT_EQ(pt, W(1200, -100));
  // Not across it: the point stays.
  pt = W(1100, -500);
  SiteVertexSnap(Scene(), b, 1, pt);
  EXPECT_EQ(pt, W(1100, -500));
  // A hidden or foreign triangle is not used.
  Fields("Plot", c, {{"Disp", false}});
  pt = W(1300, -500);
  SiteVertexSnap(Scene(), b, 1, pt);
  EXPECT_EQ(pt, W(1300, -500));
}

}  // namespace
}  // namespace hgn::testing
