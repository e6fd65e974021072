// The placement rows of the object grid typed through the object commit: a
// frame edge, centre, level or size moves, lifts or stretches the selection
// as the mouse would, refuses what the mouse refuses without changing
// anything, and leaves one undo step.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "properties/typed_edits_fixture.h"

namespace hgn::testing {
namespace {

using Heights = std::array<float, 4>;

class PositionEdits : public TypedEdits {
 protected:
  void ExpectHeights(int16_t plane, const Heights& z, const std::string& what) {
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(F("Plane", plane, "Zp(" + std::to_string(i + 1) + ")"), z[static_cast<size_t>(i)], kTol)
          << what << " corner " << i + 1;
  }
  // A solid (or a solid nested in `owner`) holding the planes.
  std::pair<int16_t, int16_t> SolidOf(std::initializer_list<int16_t> planes, int16_t owner = 0) {
    const auto s = Obj(kKindSolid, {{"Grp", owner}});
    for (const int16_t p : planes) {
      Fields("Plane", p, {{"Grp", s.first}});
      Members(kKindSolid, s.first, {{kKindPlane, p}});
    }
    if (owner > 0) Members(kKindSolid, owner, {{kKindSolid, s.first}});
    return s;
  }
  // The planes' centres, equations and frames stored as every commit stores them.
  void Settle() { ASSERT_OK(WriteBackSelection(work, 1, undo)); }

  // A square plane of side 1000 at (x, y), rising by `rise` from its front edge.
  std::pair<int16_t, int16_t> Slope(float x, float y, float low, float rise) {
    return Plane({PointXY{x, y}, PointXY{x + 1000, y}, PointXY{x + 1000, y + 1000}, PointXY{x, y + 1000}},
                 {low, low, low + rise, low + rise});
  }
};

TEST_F(PositionEdits, FrameEdgesOfPathsAndSolidsMoveTheWholeSelection) {
  struct Case {
    bool solid;
    const char* caption;
    const char* typed;
    double dx, dy;
    const char* shown;
  };
  // The path's frame runs from x 0 to 100 and y 0 to 200 (its top is the
  // largest Y); the solid's from x 0 to 1000 and y 0 to 1000.
  const Case cases[] = {
      {false, "LeftX", "250", 250, 0, "250"},
      {false, "TopY", "1,000", 0, 800, "1,000"},
      {false, "TopY", "-50.5", 0, -250.5, "-50.5"},
      {true, "LeftX", "-300", -300, 0, "-300"},
      {true, "TopY", "4000", 0, 3000, "4,000"},
  };
  for (const Case& c : cases) {
    BuildNest();
    const auto [p, pr] = Slope(0, 0, 0, 3000);
    const auto [s, sr] = SolidOf({p});
    // A line selected besides moves by the same offset.
    const auto [o, orow] = Line(5000, 5000, 6000, 5000);
    Current(c.solid ? sr : Ar);
    PickListed(orow);
    Settle();
    const std::string what = std::string(c.solid ? "solid " : "path ") + c.caption + " " + c.typed;
    EXPECT_EQ(Type(c.caption, c.typed), QString::fromUtf8(c.shown)) << what;
    EXPECT_TRUE(changed) << what;
    EXPECT_EQ(undo[kUndoCode], kUndoMove) << what;
    if (c.solid) {
      ExpectPt("Plane", p, 1, c.dx, c.dy, what);
      ExpectPt("Plane", p, 3, 1000 + c.dx, 1000 + c.dy, what);
      EXPECT_NEAR(F("Solid", s, "SRect_Left"), c.dx, kTol) << what;
      // Heights stay.
      ExpectHeights(p, {0, 0, 3000, 3000}, what);
    } else {
      ExpectPt("Line", L1, 1, c.dx, c.dy, what);
      ExpectPt("Line", L3, 2, 100 + c.dx, 200 + c.dy, what);
      EXPECT_NEAR(F("Path", A, "PRect_Top"), 200 + c.dy, kTol) << what;
      EXPECT_NEAR(F("Path", B, "PRect_Bottom"), 100 + c.dy, kTol) << what;
    }
    ExpectPt("Line", o, 1, 5000 + c.dx, 5000 + c.dy, what);
    ASSERT_OK(Undo());
    ExpectPt("Line", o, 1, 5000, 5000, what + " undone");
    ExpectPt(c.solid ? "Plane" : "Line", c.solid ? p : L1, 1, 0, 0, what + " undone");
  }
}

TEST_F(PositionEdits, TablesAndPicturesMoveOnTheSheetAndTakeTheirPlacement) {
  // Margins of 20 mm on a 420 x 297 sheet: placement 1 puts a 100 x 50 box
  // at (30, 30), placement 3 at (420 - 20 - 10 - 100, 30) = (290, 30),
  // placement 9 at (290, 297 - 20 - 10 - 50) = (290, 217).
  Fields("Layer", 0, {{"MergeLeft", 20.0f}, {"MergeTop", 20.0f}, {"MergeRight", 20.0f}, {"MergeBottom", 20.0f}});
  struct Case {
    int16_t kind;
    const char* caption;
    const char* typed;
    double left, top;
    int16_t pos;
  };
  const Case cases[] = {
      {kKindTable, "Left", "100", 100, 30, 0},
      {kKindTable, "Left", "290", 290, 30, 3},
      // Top counts down from the sheet's top edge: a larger value moves the box down.
      {kKindTable, "Top", "217", 30, 217, 7},
      {kKindPicture, "Top", "130", 30, 130, 0},
      {kKindPicture, "Left", "290", 290, 30, 3},
  };
  for (const Case& c : cases) {
    const char* prefix = c.kind == kKindTable ? "CRect_" : "PRect_";
    const std::string p = prefix;
    const auto [b, br] = Obj(c.kind, {{p + "Left", 30.0f}, {p + "Top", 30.0f}, {p + "Right", 130.0f},
                                      {p + "Bottom", 80.0f}, {"Pos", 1}});
    Current(br);
    win.cells.clear();
    const std::string what = std::to_string(c.kind) + " " + c.caption + " " + c.typed;
    EXPECT_EQ(Type(c.caption, c.typed), QString::fromUtf8(c.typed)) << what;
    EXPECT_NEAR(F(KindTableName(c.kind).data(), b, p + "Left"), c.left, 0.001) << what;
    EXPECT_NEAR(F(KindTableName(c.kind).data(), b, p + "Top"), c.top, 0.001) << what;
    EXPECT_NEAR(F(KindTableName(c.kind).data(), b, p + "Right"), c.left + 100, 0.001) << what;
    EXPECT_NEAR(F(KindTableName(c.kind).data(), b, p + "Bottom"), c.top + 50, 0.001) << what;
    EXPECT_EQ(Int(KindTableName(c.kind).data(), b, "Pos"), c.pos) << what;
    EXPECT_EQ(undo[kUndoCode], kUndoMove) << what;
    // The placement row shows the new code.
    ASSERT_EQ(win.cells.size(), 1u) << what;
    EXPECT_EQ(win.cells[0].first, c.kind == kKindTable ? 10 : 8) << what;
    EXPECT_TRUE(win.cells[0].second.startsWith(QString::number(c.pos) + QStringLiteral(" - "))) << what;
  }
}

TEST_F(PositionEdits, APlacementChosenFromTheListMovesTheBoxThere) {
  // Margins of 20 mm: the centre placement puts a 100 x 50 box at
  // (420 / 2 - 50, 297 / 2 - 25) = (160, 123.5).
  Fields("Layer", 0, {{"MergeLeft", 20.0f}, {"MergeTop", 20.0f}, {"MergeRight", 20.0f}, {"MergeBottom", 20.0f}});
  const auto [b, br] = Obj(kKindTable, {{"CRect_Left", 30.0f}, {"CRect_Top", 30.0f}, {"CRect_Right", 130.0f},
                                        {"CRect_Bottom", 80.0f}, {"Pos", 1}});
  Current(br);
  PropertyGrid grid;
  grid.rows.push_back({QStringLiteral("Position"), QString(), QStringLiteral("8"), QString()});
  ChoiceList choice;
  choice.items = {QStringLiteral("5 - 中央")};
  choice.listIndex = 0;
  CommitContext c{work, 1, undo, changed, win, *lists};
  c.objectGrid = &grid;
  ASSERT_OK(ObjGridSelect(c, grid, 0, choice, 420, 297));
  EXPECT_NEAR(F("Table", b, "CRect_Left"), 160, 0.001);
  EXPECT_NEAR(F("Table", b, "CRect_Top"), 123.5, 0.001);
  EXPECT_NEAR(F("Table", b, "CRect_Right"), 260, 0.001);
  EXPECT_EQ(Int("Table", b, "Pos"), 5);
  EXPECT_EQ(undo[kUndoCode], kUndoMove);
}

TEST_F(PositionEdits, LevelAndMiddleHeightLiftEveryPlaneOfTheSolid) {
  struct Case {
    const char* caption;
    const char* typed;
    float lift;
    const char* shown;
    const char* middle;
  };
  // Planes from 0 to 3000 (level 0, middle 1500, depth 3000).
  const Case cases[] = {
      {"Level", "1000", 1000, "1,000", "2,500"},
      {"CenterZ", "1,600", 100, "1,600", "1,600"},
      // Never below the ground: the lift is cut to 0 and still recorded.
      {"Level", "-500", 0, "0", "1,500"},
      {"CenterZ", "1000", 0, "1,500", "1,500"},
  };
  for (const Case& c : cases) {
    const auto [p1, p1r] = Slope(0, 0, 0, 3000);
    const auto [p2, p2r] = Slope(0, 1000, 500, 2000);
    const auto [p3, p3r] = Slope(2000, 0, 1000, 1000);
    const auto [outer, outerr] = SolidOf({p1});
    SolidOf({p2, p3}, outer);
    Current(outerr);
    Settle();
    undo[kUndoCode] = kUndoNone;
    const std::string what = std::string(c.caption) + " " + c.typed;
    EXPECT_EQ(Type(c.caption, c.typed), QString::fromUtf8(c.shown)) << what;
    EXPECT_TRUE(changed) << what;
    EXPECT_EQ(undo[kUndoCode], kUndoMove) << what;
    ExpectHeights(p1, {c.lift, c.lift, 3000 + c.lift, 3000 + c.lift}, what);
    // The nested solid's planes rise with it.
    ExpectHeights(p2, {500 + c.lift, 500 + c.lift, 2500 + c.lift, 2500 + c.lift}, what);
    ExpectHeights(p3, {1000 + c.lift, 1000 + c.lift, 2000 + c.lift, 2000 + c.lift}, what);
    EXPECT_NEAR(F("Solid", outer, "SRz(1)"), 3000 + c.lift, kTol) << what;
    EXPECT_NEAR(F("Solid", outer, "SRz(2)"), c.lift, kTol) << what;
    EXPECT_EQ(Type("CenterZ", c.middle), QString::fromUtf8(c.middle)) << what;
    EXPECT_FALSE(changed) << what;
    ASSERT_OK(Undo());
    ExpectHeights(p1, {0, 0, 3000, 3000}, what + " undone");
    ExpectHeights(p3, {1000, 1000, 2000, 2000}, what + " undone");
  }
}

TEST_F(PositionEdits, CentresMoveTheSelectionByTheDifference) {
  struct Want {
    const char* table;
    int16_t dms;
    int n;
    double x, y;
  };
  // A line with an arc and a marker selected besides: all move along X.
  const auto [l, lr] = Line(0, 0, 1000, 500);
  const auto [a, ar] = Arc({3000, 0}, {4000, 0}, 0, 90, {4000, 0}, {3000, 1000});
  const auto [m, mr] = Obj(kKindMarker, {{"Pt(1)_X", -100.0f}, {"Pt(1)_Y", -100.0f}});
  Current(lr);
  PickListed(ar);
  PickListed(mr);
  EXPECT_EQ(Type("CenterX", "1,500"), QStringLiteral("1,500"));
  EXPECT_EQ(undo[kUndoCode], kUndoMove);
  for (const Want& w : {Want{"Line", l, 1, 1000, 0}, Want{"Line", l, 2, 2000, 500}, Want{"Marker", m, 1, 900, -100}})
    ExpectPt(w.table, w.dms, w.n, w.x, w.y, w.table);
  EXPECT_NEAR(F("Arc", a, "At(1)_X"), 4000, kTol);
  EXPECT_NEAR(F("Arc", a, "At(2)_X"), 5000, kTol);

  // An arc's centre along Y.
  Current(ar);
  EXPECT_EQ(Type("CenterY", "-250"), QStringLiteral("-250"));
  EXPECT_NEAR(F("Arc", a, "At(1)_Y"), -250, kTol);
  EXPECT_NEAR(F("Arc", a, "At(2)_Y"), -250, kTol);
  EXPECT_NEAR(F("Arc", a, "At(1)_X"), 4000, kTol);

  // A compass moves on the sheet (paper mm) and keeps its other coordinate.
  const auto [c, cr] = Obj(kKindCompas, {{"Pt_X", 50.0f}, {"Pt_Y", 60.0f}, {"CLeng", 20.0f}});
  Current(cr);
  EXPECT_EQ(Type("CenterLeft", "100"), QStringLiteral("100"));
  EXPECT_NEAR(F("Compas", c, "Pt_X"), 100, 0.001);
  EXPECT_NEAR(F("Compas", c, "Pt_Y"), 60, 0.001);
  EXPECT_NEAR(F("Compas", c, "CLeng"), 20, 0.001);

  // A path's centre: its members and its frame follow.
  BuildNest();
  Current(Ar);
  EXPECT_EQ(Type("CenterY", "0"), QStringLiteral("0"));
  ExpectPt("Line", L1, 1, 0, -100, "path member");
  ExpectPt("Line", L3, 1, 0, 100, "nested member");
  EXPECT_NEAR(F("Path", A, "PRect_Top"), 100, kTol);
  EXPECT_NEAR(F("Path", A, "PRect_Bottom"), -100, kTol);

  // A solid's centre along X, and a plane's (its stored centre Pt(5)).
  const auto [p, pr] = Slope(0, 0, 0, 1000);
  const auto [s, sr] = SolidOf({p});
  Current(sr);
  Settle();
  EXPECT_EQ(Type("CenterX", "-500"), QStringLiteral("-500"));
  ExpectPt("Plane", p, 1, -1000, 0, "solid");
  EXPECT_NEAR(F("Solid", s, "SRect_Right"), 0, kTol);
  const auto [q, qr] = Slope(0, 0, 0, 1000);
  Current(qr);
  Settle();
  EXPECT_EQ(Type("CenterY", "2000"), QStringLiteral("2,000"));
  ExpectPt("Plane", q, 1, 0, 1500, "plane");
  EXPECT_NEAR(F("Plane", q, "Pt(5)_Y"), 2000, kTol);
}

TEST_F(PositionEdits, ASitePiecesCentreMovesTheWholeSite) {
  const auto [s, sr] = Site({0, 0}, {3000, 0}, {0, 3000});
  const auto [t, tr] = Site({5000, 5000}, {8000, 5000}, {5000, 8000});
  const auto [r, rr] = Road({0, -1000}, {3000, -1000});
  Current(sr);
  // The centroid (1000, 1000) to x 1500: every piece and road moves by 500.
  EXPECT_EQ(Type("CenterX", "1500"), QStringLiteral("1,500"));
  EXPECT_EQ(undo[kUndoCode], kUndoMove);
  ExpectPt("Plot", s, 1, 500, 0, "piece");
  ExpectPt("Plot", t, 3, 5500, 8000, "other piece");
  ExpectPt("Road", r, 2, 3500, -1000, "road");
  ASSERT_OK(Undo());
  ExpectPt("Plot", t, 3, 5000, 8000, "undone");
  ExpectPt("Road", r, 2, 3000, -1000, "undone");
}

TEST_F(PositionEdits, CentreHeightsDragTheHeightHandleAndStayAboveGround) {
  // A site piece with heights 0, 1 and 2 (centre height 1).
  struct SiteCase {
    const char* typed;
    float dz;
    const char* shown;
  };
  for (const SiteCase c : {SiteCase{"4", 3, "4"}, SiteCase{"0.5", 0, "1"}}) {
    const auto [s, sr] = Site({0, 0}, {3000, 0}, {0, 3000}, {0, 1, 2});
    Current(sr);
    EXPECT_EQ(Type("CenterZ", c.typed), QString::fromUtf8(c.shown)) << c.typed;
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(F("Plot", s, "Zp(" + std::to_string(k) + ")"), k - 1 + c.dz, kTol) << c.typed << " corner " << k;
    EXPECT_EQ(undo[kUndoCode], kUndoMove) << c.typed;
    ExpectPt("Plot", s, 2, 3000, 0, c.typed);
  }
  // A road with ends at 2 and 6: lowered by 3 only as far as 0 and 4.
  const auto [r, rr] = Road({0, -1000}, {3000, -1000}, 2, 6);
  Current(rr);
  EXPECT_EQ(Type("CenterZ", "1"), QStringLiteral("2"));
  EXPECT_NEAR(F("Road", r, "Zp(1)"), 0, kTol);
  EXPECT_NEAR(F("Road", r, "Zp(2)"), 4, kTol);
  EXPECT_EQ(Type("CenterZ", "12"), QStringLiteral("12"));
  EXPECT_NEAR(F("Road", r, "Zp(1)"), 10, kTol);
  EXPECT_NEAR(F("Road", r, "Zp(2)"), 14, kTol);

  // Two selected planes with lowest corners at 1 and 3: the second lowered
  // by 2 lowers both by 1 only. The second's centre height is 3 + 1000 / 2.
  const auto [p, pr] = Slope(0, 0, 1, 1000);
  const auto [q, qr] = Slope(3000, 0, 3, 1000);
  Current(qr);
  PickListed(pr);
  Settle();
  EXPECT_EQ(Type("CenterZ", "501"), QStringLiteral("502"));
  ExpectHeights(p, {0, 0, 1000, 1000}, "first plane");
  ExpectHeights(q, {2, 2, 1002, 1002}, "second plane");
  EXPECT_EQ(undo[kUndoCode], kUndoMove);
  ASSERT_OK(Undo());
  ExpectHeights(p, {1, 1, 1001, 1001}, "undone");
  ExpectHeights(q, {3, 3, 1003, 1003}, "undone");
  // A level plane at 500 lifted to 800.
  const auto [h, hr] = Plane({PointXY{0, 5000}, PointXY{2000, 5000}, PointXY{2000, 6000}, PointXY{0, 6000}},
                             {500, 500, 500, 500});
  Current(hr);
  Settle();
  EXPECT_EQ(Type("CenterZ", "800"), QStringLiteral("800"));
  ExpectHeights(h, {800, 800, 800, 800}, "level plane");
  ExpectPt("Plane", h, 3, 2000, 6000, "level plane");
}

TEST_F(PositionEdits, SizesStretchTheMembersAboutTheFrameCentre) {
  // Path A: frame x 0 to 100, y 0 to 200, centre (50, 100).
  BuildNest();
  Current(Ar);
  EXPECT_EQ(Type("Width", "150"), QStringLiteral("150"));
  EXPECT_TRUE(changed);
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
  // Every end moves off x 50 by half again its distance; the nested path
  // is stretched about the outer frame's centre too.
  for (const int16_t l : {L1, L2, L3}) {
    EXPECT_NEAR(F("Line", l, "Pt(1)_X"), -25, kTol) << l;
    EXPECT_NEAR(F("Line", l, "Pt(2)_X"), 125, kTol) << l;
  }
  EXPECT_NEAR(F("Path", A, "PRect_Left"), -25, kTol);
  EXPECT_NEAR(F("Path", A, "PRect_Right"), 125, kTol);
  EXPECT_EQ(Type("Height", "100"), QStringLiteral("100"));
  // y' = 100 + (y - 100) / 2.
  ExpectPt("Line", L1, 1, -25, 50, "half height");
  ExpectPt("Line", L2, 2, 125, 100, "half height");
  ExpectPt("Line", L3, 1, -25, 150, "half height");
  ASSERT_OK(Undo());
  ExpectPt("Line", L1, 1, -25, 0, "undone");
  ExpectPt("Line", L3, 1, -25, 200, "undone");
}

TEST_F(PositionEdits, ASolidsDepthStretchesHeightsAndItsPlanSizeKeepsThem) {
  const auto [p1, p1r] = Slope(0, 0, 1000, 3000);
  const auto [p2, p2r] = Slope(0, 1000, 2500, 500);
  const auto [hidden, hr] = Slope(5000, 5000, 0, 9000);
  const auto [s, sr] = SolidOf({p1, p2, hidden});
  Fields("Plane", hidden, {{"Disp", false}});
  Put(SListTable(s), 2, "Disp", false);
  Current(sr);
  Settle();
  // Heights 1000 to 4000: depth 3000. Typed 6000: z' = 1000 + (z - 1000) * 2.
  EXPECT_EQ(Type("Depth", "6,000"), QStringLiteral("6,000"));
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
  ExpectHeights(p1, {1000, 1000, 7000, 7000}, "depth");
  ExpectHeights(p2, {4000, 4000, 5000, 5000}, "depth");
  ExpectHeights(hidden, {0, 0, 9000, 9000}, "hidden member");
  EXPECT_NEAR(F("Solid", s, "SRz(1)"), 7000, kTol);
  EXPECT_NEAR(F("Solid", s, "SRz(2)"), 1000, kTol);
  ExpectPt("Plane", p2, 3, 1000, 2000, "depth keeps the plan");
  // Plan height 2000 (y 0 to 2000, centre 1000) to 1000: the heights stay.
  EXPECT_EQ(Type("Height", "1000"), QStringLiteral("1,000"));
  ExpectPt("Plane", p1, 1, 0, 500, "plan height");
  ExpectPt("Plane", p2, 3, 1000, 1500, "plan height");
  ExpectHeights(p1, {1000, 1000, 7000, 7000}, "plan height");
  ExpectPt("Plane", hidden, 1, 5000, 5000, "hidden member");
  ASSERT_OK(Undo());
  ExpectPt("Plane", p2, 3, 1000, 2000, "undone");
}

TEST_F(PositionEdits, AFrameWithoutExtentIsStretchedByNothingAsOneStep) {
  // A path of one level line: frame height 0, so the ratio is 0 and every
  // point goes onto the frame's centre line, where it already lies.
  const auto [l, lr] = Line(0, 100, 100, 100);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}, {"PRect_Left", 0.0f}, {"PRect_Top", 100.0f},
                                       {"PRect_Right", 100.0f}, {"PRect_Bottom", 100.0f}});
  Fields("Line", l, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l}});
  Current(pr);
  undo = UndoRecord{3, 8, 1, -1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Type("Height", "20"), QStringLiteral("0"));
  EXPECT_TRUE(changed);
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
  ExpectPt("Line", l, 1, 0, 100, "level line");
  ExpectPt("Line", l, 2, 100, 100, "level line");
  EXPECT_NEAR(F("Path", p, "PRect_Top"), 100, kTol);
  EXPECT_NEAR(F("Path", p, "PRect_Bottom"), 100, kTol);
  EXPECT_TRUE(win.messages.empty());
}

TEST_F(PositionEdits, EqualDegenerateOrUnreadableValuesChangeNothing) {
  // A path of half a millimetre stretched to the largest Single has no
  // finite points.
  const auto [l, lr] = Line(0, 0, 100, 0);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}, {"PRect_Left", 0.0f}, {"PRect_Top", 0.0f},
                                       {"PRect_Right", 100.0f}, {"PRect_Bottom", 0.0f}});
  Fields("Line", l, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l}});
  const auto [t, tr] = Line(0, 0, 0.5f, 0);
  const auto [q, qr] = Obj(kKindPath, {{"Grp", 0}, {"PRect_Left", 0.0f}, {"PRect_Top", 0.0f},
                                       {"PRect_Right", 0.5f}, {"PRect_Bottom", 0.0f}});
  Fields("Line", t, {{"Grp", q}});
  Members(kKindPath, q, {{kKindLine, t}});
  // A site piece whose base side has no length has no height handle.
  const auto [s, sr] = Site({0, 0}, {0, 0}, {0, 3000});
  struct Case {
    int16_t lns;
    const char* caption;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {qr, "Width", "3.4e38", "0.5"},
      {pr, "LeftX", "1e39", "0"},
      {pr, "CenterX", "50.004", "50.004"},
      {pr, "Width", "100", "100"},
      {sr, "CenterZ", "100", "0"},
  };
  for (const Case& c : cases) {
    Current(c.lns);
    undo = UndoRecord{3, 8, 1, -1, 0, 0, 0, 0, 0, 0, 0};
    const std::string before = DumpTables();
    EXPECT_EQ(Type(c.caption, c.typed), QString::fromUtf8(c.shown)) << c.caption << " " << c.typed;
    EXPECT_FALSE(changed) << c.caption;
    EXPECT_EQ(DumpTables(), before) << c.caption;
    EXPECT_EQ(undo[kUndoCode], kUndoMove) << c.caption;
  }
  EXPECT_TRUE(win.messages.empty());
}

TEST_F(PositionEdits, ARoadMovedIntoTheSiteIsRefused) {
  Site({0, 0}, {10000, 0}, {0, 10000});
  const auto [r, rr] = Road({2000, -1000}, {6000, -1000});
  Current(rr);
  undo = UndoRecord{3, 7, 1, -1, 0, 0, 0, 0, 0, 0, 0};
  const std::string before = DumpTables();
  // At y 5000 the road would cross the site's long side.
  EXPECT_EQ(Type("CenterY", "5000"), QStringLiteral("-1,000"));
  EXPECT_TRUE(changed);
  EXPECT_EQ(DumpTables(), before);
  ASSERT_EQ(win.messages.size(), 1u);
  EXPECT_EQ(win.messages[0], QStringLiteral("道路が敷地内を通るため、移動できません。"));
  EXPECT_EQ(undo[kUndoCode], kUndoNone);
  EXPECT_EQ(undo[kUndoIsUndo], 0);
  // Away from the site it moves.
  EXPECT_EQ(Type("CenterY", "-2000"), QStringLiteral("-2,000"));
  ExpectPt("Road", r, 1, 2000, -2000, "moved");
}

}  // namespace
}  // namespace hgn::testing
