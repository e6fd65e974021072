// New paths, site triangles and roads.

#include <gtest/gtest.h>

#include <cmath>

#include "edit/new_object_fixture.h"

namespace hgn::testing {
namespace {

// Drives Regist with a drag or four click points and checks what it leaves in the tables, the
// selection, the layer's flags and the redraw requests. The shared Pick() is set before the call
// and decides whether the new triangle or road stands alone or hangs on a side of an existing
// piece. New rows go to the end of their tables, so the tests find them by position. Table fields
// are compared in real millimetres, while selected points are mostly compared through W.
class NewSiteRoad : public NewObjectTest {
 protected:
  // i counts from 1, as the column names do: 2 reads Pt(2)_X and Pt(2)_Y.
  PointXY RealPt(const std::string& table, int64_t pos, int i) {
    const std::string k = std::to_string(i);
    return {F(table, pos, "Pt(" + k + ")_X"), F(table, pos, "Pt(" + k + ")_Y")};
  }
};

TEST_F(NewSiteRoad, PathDraggedEitherWayClosesItsRectangleAnticlockwise) {
  // P1 is the press and P3 the release, and the first side is vertical in both cases. Pressing at
  // (1000, 0) and releasing at (0, 500) goes up to (1000, 500) before turning left, which keeps
  // the order anticlockwise with Y upwards.
  struct Case {
    const char* name;
    PointXY press, release;
    std::array<PointXY, 4> corners;  // P1..P4, real mm
  } cases[] = {
      // Lower right to upper left on the screen.
      {"up-left", W(1000, 0), W(0, 500), {{{1000, 0}, {1000, 500}, {0, 500}, {0, 0}}}},
      // Upper left to lower right.
      {"down-right", W(0, 500), W(1000, 0), {{{0, 500}, {0, 0}, {1000, 0}, {1000, 500}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted afresh in each pass, because the path of the pass before has already added its rows.
    const int64_t lines = Count("Line");
    const int64_t rows = Count("LB(1)");
    ASSERT_TRUE(Regist(kKindPath, c.press, c.release));
    const auto path = static_cast<int16_t>(Count("Path") - 1);
    // Four member lines, P1-P2, P2-P3, P3-P4, P4-P1.
    ASSERT_EQ(Count("Line"), lines + 4);
    for (int k = 0; k < 4; ++k) {
      const auto m = static_cast<int64_t>(lines + k);
      EXPECT_EQ(RealPt("Line", m, 1), c.corners[static_cast<size_t>(k)]) << k;
      // The modulo closes the outline: for k = 3 the line ends at corner 0, which is P1.
      EXPECT_EQ(RealPt("Line", m, 2), c.corners[static_cast<size_t>((k + 1) % 4)]) << k;
      EXPECT_EQ(Int("Line", m, "Grp"), path);
      // The path's own list table names its members by their row in Line, in corner order.
      EXPECT_EQ(Int(PListTable(path), k, "Dms"), m);
    }
    // The lines' list rows, then the path's; the selection in the same order.
    EXPECT_EQ(Count("LB(1)"), rows + 5);
    const auto sel = Selection();
    ASSERT_EQ(sel.size(), 5u);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(sel[k].Obj, kKindLine);
      EXPECT_EQ(sel[k].Grp, path);
    }
    EXPECT_EQ(sel[4].Obj, kKindPath);
    // The path itself is in no group; its four lines carry the path's row as their group.
    EXPECT_EQ(sel[4].Grp, 0);
    EXPECT_EQ(sel[4].P.Pt[0], W(0, 500));  // the frame's top left on the sheet
    EXPECT_EQ(sel[4].P.Pt[1], W(1000, 0));
    // List rows count from 0, so after five new rows the current one, the path's, is rows + 4.
    EXPECT_EQ(NowLB(), rows + 4);
    // The frame is the same for both drags, and Top is greater than Bottom because Y grows
    // upwards.
    EXPECT_FLOAT_EQ(F("Path", path, "PRect_Left"), 0.0f);
    EXPECT_FLOAT_EQ(F("Path", path, "PRect_Top"), 500.0f);
    EXPECT_FLOAT_EQ(F("Path", path, "PRect_Right"), 1000.0f);
    EXPECT_FLOAT_EQ(F("Path", path, "PRect_Bottom"), 0.0f);
    EXPECT_EQ(Int("Path", path, "Grp"), 0);
    // Still 5 in the second pass, so the rows of the earlier command are replaced and do not pile
    // up.
    EXPECT_EQ(Count("RetObj"), 5);
  }
}

TEST_F(NewSiteRoad, PathMembersTakeTheFreeIndicesAndThePathsLineStyle) {
  const QString name = T("Line", 0, "ObjName");
  for (int16_t i : {0, 3}) {
    auto r = Add(kKindLine, 1, name, i);
    (void)r;
  }
  ASSERT_TRUE(Regist(kKindPath, W(0, 0), W(100, 100)));
  // The two lines added above are rows 1 and 2, so the path's members are rows 3 to 6. With
  // indices 0 and 3 taken, they fill the gap with 1 and 2 and go on with 4 and 5.
  std::vector<int64_t> got;
  for (int64_t m = 3; m <= 6; ++m) got.push_back(Int("Line", m, "ObjIndex"));
  EXPECT_EQ(got, (std::vector<int64_t>{1, 2, 4, 5}));
  // Colour, style and width from the path (the window's defaults), the text from the window.
  EXPECT_EQ(Int("Line", 3, "LColor"), 0x0000FF);
  EXPECT_EQ(Int("Line", 3, "LStyle"), 2);
  EXPECT_EQ(Int("Line", 3, "BWidth"), 3);
  EXPECT_EQ(Int("Line", 3, "LAlign"), 3);
  EXPECT_EQ(Int("Line", 3, "LBColor"), 0x222222);
  EXPECT_EQ(Int("Path", 1, "PFColor"), 0x00FF00);
  EXPECT_EQ(Int("Path", 1, "PBColor"), 0x123456);
}

TEST_F(NewSiteRoad, FreeSiteTriangleIsEquilateralWithLabelA) {
  Pick() = PickState{};
  // The first two points give the base. The third, (123, 456), is not used: the corner is computed
  // at half the base, 5000, and at a height of 10000 * sqrt(3) / 2.
  ASSERT_TRUE(Regist(kKindPlot, ClickPointSet{W(0, 0), W(10000, 0), W(123, 456), W(0, 0)}));
  EXPECT_EQ(RealPt("Plot", 1, 1), (PointXY{0, 0}));
  EXPECT_EQ(RealPt("Plot", 1, 2), (PointXY{10000, 0}));
  EXPECT_NEAR(F("Plot", 1, "Pt(3)_X"), 5000.0f, 0.01);
  EXPECT_NEAR(F("Plot", 1, "Pt(3)_Y"), 5000.0 * std::sqrt(3.0), 0.01);
  for (const char* z : {"Zp(1)", "Zp(2)", "Zp(3)"}) EXPECT_FLOAT_EQ(F("Plot", 1, z), 0.0f);
  EXPECT_EQ(T("Plot", 1, "Cap"), QStringLiteral("A"));
  EXPECT_NEAR(F("Plot", 1, "a_Z"), 1.0f, 1e-6);
  EXPECT_EQ(Int("Plot", 1, "KColor"), 0x0000FF);
  EXPECT_EQ(Int("Plot", 1, "KFColor"), 0x00FF00);
  EXPECT_FLOAT_EQ(F("Plot", 1, "Zp(4)"), 1.0f);
  const auto sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_FLOAT_EQ(sel[0].P.Zp[3], 1.0f);
  // The fourth point repeats the first, which closes the triangle.
  EXPECT_EQ(sel[0].P.Pt[3], sel[0].P.Pt[0]);
  // Making the piece leaves it picked, so the pick has to be cleared before the next free
  // triangle.
  EXPECT_EQ(Pick().Kind, kKindPlot);
  // Every result of the layer is stale; its drawing is recorded again.
  for (const char* f : {"MLCng", "SLCng", "TLCng", "PTCng", "GLCng"}) EXPECT_TRUE(Flag("Layer", 0, f)) << f;
  for (const char* f : {"BMLDsp", "MSLDsp", "MTLDsp"}) EXPECT_FALSE(Flag("Layer", 0, f)) << f;
  ASSERT_EQ(host.redraws.size(), 1u);
  EXPECT_TRUE(host.redraws[0].recordAgain);
  // A second piece of the name gets the label "B".
  Pick() = PickState{};
  ASSERT_TRUE(Regist(kKindPlot, ClickPointSet{W(0, 0), W(0, -1000), W(0, 0), W(0, 0)}));
  EXPECT_EQ(T("Plot", 2, "Cap"), QStringLiteral("B"));
}

TEST_F(NewSiteRoad, AttachedTriangleTakesTheSidesHeightsAndFreesItsRoads) {
  const PointXY q1{0, 0}, q2{10000, 0}, q3{0, 10000};
  const int16_t p = Piece(q1, q2, q3, {100, 200, 300});
  const int16_t road = AttachedRoad({20000, 0}, {0, 20000}, p, 2);
  const int16_t other = AttachedRoad({0, -5000}, {10000, -5000}, p, 1);
  // The sixth value is the picked side, here 2, and the third is the piece's row.
  Pick() = PickState{kKindPlot, 1, p, 0, 0, 2, 0};
  // Side 2 runs from Q2 to Q3: click point 3 its end, 4 its start.
  ASSERT_TRUE(Regist(kKindPlot, ClickPointSet{W(0, 0), W(10000, 10000), W(0, 10000), W(10000, 0)}));
  const int16_t n = p + 1;
  // The shared side is taken in reverse, Q3 to Q2, so that the new piece also runs anticlockwise
  // on the far side of it.
  EXPECT_EQ(RealPt("Plot", n, 1), q3);
  EXPECT_EQ(RealPt("Plot", n, 2), q2);
  EXPECT_EQ(RealPt("Plot", n, 3), (PointXY{10000, 10000}));
  EXPECT_FLOAT_EQ(F("Plot", n, "Zp(1)"), 300.0f);
  EXPECT_FLOAT_EQ(F("Plot", n, "Zp(2)"), 200.0f);
  // The new corner's height lies halfway between those of the shared side's ends: (300 + 200) / 2
  // = 250.
  EXPECT_FLOAT_EQ(F("Plot", n, "Zp(3)"), 250.0f);
  // Side 2 is now inside the site, so the road along it loses both its piece and its side
  // reference.
  EXPECT_EQ(Int("Road", road, "RRef_X"), 0);
  EXPECT_EQ(Int("Road", road, "RRef_Y"), 0);
  EXPECT_EQ(Int("Road", other, "RRef_X"), p);  // another side keeps its road
  // Side 2 of the old piece is shared now: its first outer side is 1; the
  // new piece's is 2 (its side 1 is the shared one).
  EXPECT_FLOAT_EQ(F("Plot", p, "Zp(4)"), 1.0f);
  EXPECT_FLOAT_EQ(F("Plot", n, "Zp(4)"), 2.0f);
  const auto sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].P.Pt[0], W(0, 10000));
  EXPECT_EQ(sel[0].P.Pt[1], W(10000, 0));
  EXPECT_EQ(sel[0].P.Pt[2], W(10000, 10000));
  // The fourth value is the first outer side, not a height.
  EXPECT_EQ(sel[0].P.Zp, (std::array<float, 4>{300, 200, 250, 2}));
}

TEST_F(NewSiteRoad, TriangleOnASharedSideIsNotMade) {
  const int16_t p = Piece({0, 0}, {10000, 0}, {0, 10000});
  (void)Piece({0, 10000}, {10000, 0}, {10000, 10000});  // shares side 2 of p
  const std::string before = DumpTables();
  Pick() = PickState{kKindPlot, 1, p, 0, 0, 2, 0};
  // The released corner would make a proper triangle, so the side already being shared is what
  // refuses it.
  EXPECT_FALSE(Regist(kKindPlot, ClickPointSet{W(0, 0), W(8000, 8000), W(0, 10000), W(10000, 0)}, true));
  EXPECT_EQ(DumpTables(), before);
  // The refusal is silent as well as without effect.
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(Selection().empty());
}

TEST_F(NewSiteRoad, CollinearCornersGiveALevelPlaneThroughCorner1) {
  const int16_t p = Piece({0, 0}, {10000, 0}, {0, 10000}, {100, 200, 300});
  Pick() = PickState{kKindPlot, 1, p, 0, 0, 2, 0};
  // The new corner on the line of side 2.
  ASSERT_TRUE(Regist(kKindPlot, ClickPointSet{W(0, 0), W(5000, 5000), W(0, 10000), W(10000, 0)}));
  // (5000, 5000) lies between (0, 10000) and (10000, 0), so the corners span no plane. The normal
  // falls back to (0, 0, 1), and d = -300 puts the plane at 300, the height of corner 1.
  EXPECT_FLOAT_EQ(F("Plot", p + 1, "a_X"), 0.0f);
  EXPECT_FLOAT_EQ(F("Plot", p + 1, "a_Y"), 0.0f);
  EXPECT_FLOAT_EQ(F("Plot", p + 1, "a_Z"), 1.0f);
  EXPECT_FLOAT_EQ(F("Plot", p + 1, "d"), -300.0f);
}

TEST_F(NewSiteRoad, RoadAlongASideTakesItsWidthReferenceAndHeights) {
  // Piece 4 (three hidden ones before it).
  for (int i = 0; i < 3; ++i) {
    const int16_t hidden = Piece({0, 0}, {1, 0}, {0, 1});
    // Both the piece and its list row are hidden, yet they keep their place in the numbering.
    Fields("Plot", hidden, {{"Disp", false}});
    Fields("LB(1)", pieceRows[hidden], {{"Dsp", false}});
  }
  const int16_t p = Piece({0, 0}, {10000, 0}, {0, 10000}, {100, 200, 300});
  ASSERT_EQ(p, 4);
  Pick() = PickState{kKindPlot, 1, p, 0, 0, 1, 0};
  // Released 6000 mm outside, off the perpendicular through a corner.
  ASSERT_TRUE(Regist(kKindRoad, ClickPointSet{W(5000, 0), W(3000, -6000), W(10000, 0), W(0, 0)}));
  // The whole side is shifted outwards by the release's distance from it, 6000. The release's X of
  // 3000 has no effect, so the ends stay at X 0 and 10000.
  EXPECT_EQ(RealPt("Road", 1, 1), (PointXY{0, -6000}));
  EXPECT_EQ(RealPt("Road", 1, 2), (PointXY{10000, -6000}));
  EXPECT_FLOAT_EQ(F("Road", 1, "RDist_X"), 6000.0f);
  EXPECT_FLOAT_EQ(F("Road", 1, "RDist_Y"), 6000.0f);
  // The reference is the row in Plot with hidden pieces counted, hence 4 and not 1.
  EXPECT_EQ(Int("Road", 1, "RRef_X"), 4);
  EXPECT_EQ(Int("Road", 1, "RRef_Y"), 1);
  EXPECT_FLOAT_EQ(F("Road", 1, "Zp(1)"), 100.0f);
  EXPECT_FLOAT_EQ(F("Road", 1, "Zp(2)"), 200.0f);
  const auto sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  // The third point carries the two widths in real millimetres, so it is not passed through W. The
  // last two heights likewise carry the piece and its side.
  EXPECT_EQ(sel[0].P.Pt[2], (PointXY{6000, 6000}));
  EXPECT_EQ(sel[0].P.Zp, (std::array<float, 4>{100, 200, 4, 1}));
  EXPECT_TRUE(Flag("Layer", 0, "MLCng"));
  // Unlike a new site piece, a road leaves this flag alone.
  EXPECT_FALSE(Flag("Layer", 0, "SLCng"));
  ASSERT_EQ(host.redraws.size(), 1u);
  EXPECT_TRUE(host.redraws[0].recordAgain);
}

TEST_F(NewSiteRoad, FreeRoadKeepsTheDraggedSegmentAndItsStartHeights) {
  const int16_t old = Road({0, 0}, {1000, 0}, 700, 800).first;
  struct Case {
    const char* name;
    PickState pick;
    // The height expected at both ends of the new road. Picking end 2 of the old road gives its
    // 800; picking its body gives 0, as empty paper does.
    float z;
  } cases[] = {
      {"empty paper", PickState{}, 0.0f},
      {"an end of a road", PickState{kKindRoad, 2, old, 0, 2, 0, 0}, 800.0f},
      {"the body of a road", PickState{kKindRoad, 1, old, 0, 0, 0, 0}, 0.0f},
  };
  int16_t n = old;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick() = c.pick;
    ASSERT_TRUE(Regist(kKindRoad, ClickPointSet{W(0, 0), W(3000, 4000), W(3000, 4000), W(0, 0)}));
    // Each case adds one road, so the new row follows the last.
    ++n;
    EXPECT_EQ(RealPt("Road", n, 1), (PointXY{0, 0}));
    EXPECT_EQ(RealPt("Road", n, 2), (PointXY{3000, 4000}));
    for (const char* f : {"RDist_X", "RDist_Y"}) EXPECT_FLOAT_EQ(F("Road", n, f), 0.0f);
    EXPECT_EQ(Int("Road", n, "RRef_X"), 0);
    EXPECT_EQ(Int("Road", n, "RRef_Y"), 0);
    EXPECT_FLOAT_EQ(F("Road", n, "Zp(1)"), c.z);
    EXPECT_FLOAT_EQ(F("Road", n, "Zp(2)"), c.z);
  }
}

TEST_F(NewSiteRoad, RoadWithoutABaseIsNotMade) {
  ASSERT_TRUE(Regist(kKindLine, W(0, 0), W(100, 0)));
  const std::string before = DumpTables();
  // All four points coincide, so there is no base to build on.
  EXPECT_FALSE(Regist(kKindRoad, ClickPointSet{W(5, 5), W(5, 5), W(5, 5), W(5, 5)}, true));
  EXPECT_EQ(DumpTables(), before);
  EXPECT_TRUE(host.messages.empty());
  // The undo record is not in the tables, so the dump cannot cover it. Its code is still that of a
  // new object, as for the line made first.
  EXPECT_EQ(undo[kUndoCode], kUndoNewObject);
}

}  // namespace
}  // namespace hgn::testing
