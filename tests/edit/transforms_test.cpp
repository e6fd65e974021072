// The pivot of the selection, its flips, its rotation and its enlargement,
// checked against the geometry computed here, and the commands that run
// them with the write-back as one transaction.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edit/commit.h"
#include "edit/list_rows.h"
#include "edit/object_fixture.h"
#include "edit/transforms.h"
#include "edit/undo.h"
#include "model/pick_state.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "regulation/marker_times.h"
#include "regulation/shadow_fixture.h"

namespace hgn::testing {
namespace {

// A real coordinate written back from window units may move by a few
// thousandths of a millimetre on this sheet (see the commit's tests).
constexpr float kRoundTrip = 0.005f;

void ExpectNear(const PointXY& got, const PointXY& want, float tol, const std::string& what) {
  EXPECT_NEAR(got.X, want.X, tol) << what;
  EXPECT_NEAR(got.Y, want.Y, tol) << what;
}

struct Messages : MessageService {
  std::vector<QString> messages;
  int16_t MsgFrm(const QString& text, int16_t) override {
    messages.push_back(text);
    return 1;
  }
};

class Transforms : public ObjectDb {
 protected:
  PointXY P(const std::string& table, int16_t pos, int k, const char* base = "Pt") {
    const std::string n = std::string(base) + "(" + std::to_string(k) + ")";
    return {F(table, pos, n + "_X"), F(table, pos, n + "_Y")};
  }
  // Makes list row lns (kind, dms) the layer's current object at vertex edg,
  // as the arrange dialog leaves the pick state.
  void Current(int16_t kind, int16_t dms, int16_t lns, int16_t edg = 0) {
    Fields("Layer", 0, {{"NowLB", lns}, {"NowEdg", edg}});
    Pick() = PickState{kind, 0, dms, lns, edg, 0, 0};
  }
  // Selection rows read from the kind tables, as the selection set makes them.
  void Sel(int16_t kind, int16_t dms, int16_t lns, int16_t grp = 0) {
    switch (kind) {
      case kKindLine:
      case kKindRoad:
        SelectAs(kind, dms, lns, {W(P(KT(kind), dms, 1).X, P(KT(kind), dms, 1).Y),
                                  W(P(KT(kind), dms, 2).X, P(KT(kind), dms, 2).Y),
                                  kind == kKindRoad ? PointXY{F("Road", dms, "RDist_X"), F("Road", dms, "RDist_Y")}
                                                    : PointXY{},
                                  {}},
                 kind == kKindRoad ? std::array<float, 4>{F("Road", dms, "Zp(1)"), F("Road", dms, "Zp(2)"),
                                                          F("Road", dms, "RRef_X"), F("Road", dms, "RRef_Y")}
                                   : std::array<float, 4>{},
                 grp);
        break;
      case kKindArc:
        SelectAs(kind, dms, lns, {Wp(P("Arc", dms, 1, "At")), Wp(P("Arc", dms, 2, "At")), P("Arc", dms, 3, "At"),
                                  P("Arc", dms, 4, "At")},
                 {}, grp);
        break;
      case kKindPlot:
        SelectAs(kind, dms, lns, {Wp(P("Plot", dms, 1)), Wp(P("Plot", dms, 2)), Wp(P("Plot", dms, 3)),
                                  Wp(P("Plot", dms, 1))},
                 {F("Plot", dms, "Zp(1)"), F("Plot", dms, "Zp(2)"), F("Plot", dms, "Zp(3)"), F("Plot", dms, "Zp(4)")});
        break;
      case kKindPlane:
        SelectAs(kind, dms, lns, {Wp(P("Plane", dms, 1)), Wp(P("Plane", dms, 2)), Wp(P("Plane", dms, 3)),
                                  Wp(P("Plane", dms, 4))},
                 {F("Plane", dms, "Zp(1)"), F("Plane", dms, "Zp(2)"), F("Plane", dms, "Zp(3)"),
                  F("Plane", dms, "Zp(4)")},
                 grp);
        break;
      case kKindMarker: SelectAs(kind, dms, lns, {Wp(P("Marker", dms, 1)), {}, {}, {}}, {}); break;
      default: SelectAs(kind, dms, lns, {}, {}); break;
    }
  }
  static std::string KT(int16_t kind) { return std::string(KindTableName(kind)); }
  static PointXY Wp(const PointXY& p) { return W(p.X, p.Y); }
  std::pair<int16_t, int16_t> Marker(PointXY p) { return Obj(kKindMarker, {{"Pt(1)_X", p.X}, {"Pt(1)_Y", p.Y}}); }
  PointXY Centre() { return Ok(GetSelectionCenter(work, 1)); }

  Messages box;
};

// ---- the pivot --------------------------------------------------------------------

TEST_F(Transforms, ThePivotWithoutACurrentObjectIsTheMiddleOfTheSelectedGeometry) {
  // A line from (0, 0) to (100, 0) and a whole ellipse about (100, 5) with
  // semi-axes 50 and 25: the box X 0..150, Y -20..30.
  const auto [l, lr] = Line(0, 0, 100, 0);
  const auto [a, ar] = Obj(kKindArc, {{"At(1)_X", 100.0f}, {"At(1)_Y", 5.0f}, {"At(2)_X", 150.0f}, {"At(2)_Y", 5.0f},
                                      {"At(3)_X", 0.0f}, {"At(3)_Y", 0.0f}, {"At(4)_X", 0.5f}, {"At(4)_Y", 0.0f}});
  const auto [m, mr] = Marker({5000, 5000});
  Sel(kKindMarker, m, mr);
  EXPECT_EQ(Centre(), (PointXY{0, 0}));  // markers count nothing
  Sel(kKindLine, l, lr);
  Sel(kKindArc, a, ar);
  ExpectNear(Centre(), {75, 5}, 1e-4f, "line and ellipse");
  // Heights never count.
  const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 0});
  const auto [q, qr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {900, 900, 900, 900});
  ASSERT_TRUE(work.ClearTable("FcsObj").ok());
  Sel(kKindPlane, p, pr);
  const PointXY low = Centre();
  ASSERT_TRUE(work.ClearTable("FcsObj").ok());
  Sel(kKindPlane, q, qr);
  EXPECT_EQ(Centre(), low);
  EXPECT_EQ(low, (PointXY{50, 50}));
}

TEST_F(Transforms, ThePivotOfACurrentObjectIsItsVertexOrItsCentre) {
  const auto [l, lr] = Line(10, 20, 110, 40);
  const auto [s, sr] = Site({0, 0}, {300, 0}, {0, 300});
  const auto [a, ar] = Arc({7, 8}, {107, 8}, 0, 90, {107, 8}, {7, 108});
  const auto [m, mr] = Marker({500, 500});
  const auto [c, cr] = Obj(kKindCompas, {{"Pt_X", 50.0f}, {"Pt_Y", 50.0f}, {"CLeng", 10.0f}});
  const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 0});
  Fields("Plane", p, {{"Pt(5)_X", 33.0f}, {"Pt(5)_Y", 44.0f}});
  Sel(kKindLine, l, lr);  // whatever else is selected
  struct Case {
    const char* name;
    int16_t kind, dms, lns, edg;
    PointXY want;
  };
  const Case cases[] = {
      {"line end 2", kKindLine, l, lr, 2, {110, 40}},
      {"line middle", kKindLine, l, lr, 0, {60, 30}},
      {"site centroid", kKindPlot, s, sr, 0, {100, 100}},
      {"site corner 3", kKindPlot, s, sr, 3, {0, 300}},
      {"arc centre", kKindArc, a, ar, 0, {7, 8}},
      {"arc axis end", kKindArc, a, ar, -1, {107, 8}},
      {"arc end 2", kKindArc, a, ar, 2, {7, 108}},
      {"arc handle 3", kKindArc, a, ar, 3, {107, 8}},
      {"plane centre as stored", kKindPlane, p, pr, 0, {33, 44}},
      {"plane corner 3", kKindPlane, p, pr, 3, {100, 100}},
      {"marker", kKindMarker, m, mr, 1, {0, 0}},
      {"compass", kKindCompas, c, cr, 0, {0, 0}},
  };
  for (const Case& k : cases) {
    Current(k.kind, k.dms, k.lns, k.edg);
    ExpectNear(Centre(), k.want, 1e-4f, k.name);
  }
}

// ---- the rotation -------------------------------------------------------------------

TEST_F(Transforms, AQuarterTurnMissesByTheProgramsPi) {
  // Turned by a = 90 x 3.14159 / 180 (as a Single) with cos a about 1.3E-6.
  const double a = static_cast<float>(90.0 * 3.14159 / 180.0);
  const auto [l, lr] = Line(0, 0, 1000, 0);
  Sel(kKindLine, l, lr);
  Current(kKindLine, l, lr, 0);  // pivot (500, 0)
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kRotate, 90.0f));
  ExpectNear(P("Line", l, 1), {static_cast<float>(500 - 500 * std::cos(a)), static_cast<float>(-500 * std::sin(a))},
             1e-4f, "start");
  EXPECT_NEAR(P("Line", l, 1).X, 499.9994f, 1e-4f);
  EXPECT_NEAR(P("Line", l, 2).X, 500.0006f, 1e-4f);
  EXPECT_NEAR(P("Line", l, 2).Y, 500.0f, 1e-4f);
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
  EXPECT_EQ(undo[kUndoMirror], 0);
  // The selection row holds the turned line in window units.
  ExpectNear(Ok(SelectionRows(work, "FcsObj")).at(0).P.Pt[1], W(500.0006f, 500), 1e-3f, "row");

  // A current marker turns about the real origin.
  ASSERT_TRUE(work.ClearTable("FcsObj").ok());
  const auto [m, mr] = Marker({1000, 0});
  Sel(kKindMarker, m, mr);
  Current(kKindMarker, m, mr, 0);
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kRotate, -90.0f));
  ExpectNear(P("Marker", m, 1), {static_cast<float>(1000 * std::cos(a)), -1000}, 1e-4f, "marker");
  EXPECT_NEAR(P("Marker", m, 1).X, 0.0013f, 1e-4f);
}

TEST_F(Transforms, ARotationKeepsArcAnglesSiteOrderAndSheetObjects) {
  const auto [a, ar] = Arc({0, 0}, {100, 0}, 30, 120, {}, {});
  const auto [s, sr] = Site({0, 0}, {300, 0}, {0, 300}, {1, 2, 3});
  const auto [t, tr] = Obj(kKindTable, {{"CRect_Left", 10.0f}, {"CRect_Top", 20.0f}, {"CRect_Right", 30.0f},
                                        {"CRect_Bottom", 40.0f}});
  Fields("Layer", 0, {{"Azimuth", 15.0f}});
  Sel(kKindArc, a, ar);
  Sel(kKindPlot, s, sr);
  Sel(kKindTable, t, tr);
  Current(kKindArc, a, ar, 0);  // pivot: the arc's centre
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kRotate, 90.0f));
  const double r = static_cast<float>(90.0 * 3.14159 / 180.0);
  ExpectNear(P("Arc", a, 2, "At"), {static_cast<float>(100 * std::cos(r)), static_cast<float>(100 * std::sin(r))},
             1e-4f, "axis end");
  EXPECT_EQ(P("Arc", a, 3, "At"), (PointXY{30, 120}));
  // The start at 30 degrees from the turned axis: polar angle 120.
  const double s30 = (30 + 90) * 3.14159 / 180;
  ExpectNear(P("Arc", a, 1), {static_cast<float>(100 * std::cos(s30)), static_cast<float>(100 * std::sin(s30))},
             0.01f, "start");
  ExpectNear(P("Plot", s, 2), {0, 300}, 1e-3f, "corner 2");
  EXPECT_EQ(F("Plot", s, "Zp(2)"), 2.0f);
  const std::vector<FcsObjRow> rows = Ok(SelectionRows(work, "FcsObj"));
  EXPECT_EQ(rows[1].P.Pt[3], rows[1].P.Pt[0]);
  EXPECT_EQ(F("Table", t, "CRect_Left"), 10.0f);
  EXPECT_EQ(F("Layer", 0, "Azimuth"), 15.0f);
}

// ---- the flips ----------------------------------------------------------------------

TEST_F(Transforms, SlantedFlipsNearTheAxesRunAsTheAxisFlips) {
  // A marker beside the current line's middle shows which mirror ran.
  struct Case {
    const char* name;
    PointXY a, b;    // the current line; its middle is the pivot
    PointXY m;       // the marker
    int16_t cn;
    PointXY want;
  };
  const Case cases[] = {
      {"along X, along", {0, 0}, {1000, 0}, {600, 100}, kFlipAlong, {600, -100}},
      {"along X, across", {0, 0}, {1000, 0}, {600, 100}, kFlipAcross, {400, 100}},
      {"along Y, along", {0, 0}, {0, 1000}, {100, 600}, kFlipAlong, {-100, 600}},
      {"along Y, across", {0, 0}, {0, 1000}, {100, 600}, kFlipAcross, {100, 400}},
      {"45 degrees, along", {0, 0}, {1000, 1000}, {600, 500}, kFlipAlong, {500, 600}},
      {"45 degrees, across", {0, 0}, {1000, 1000}, {600, 500}, kFlipAcross, {500, 400}},
      {"horizontal", {0, 0}, {1000, 1000}, {600, 500}, kFlipHorizontal, {400, 500}},
      {"vertical", {0, 0}, {1000, 1000}, {600, 500}, kFlipVertical, {600, 500}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
    const auto [l, lr] = Line(c.a.X, c.a.Y, c.b.X, c.b.Y);
    const auto [m, mr] = Marker(c.m);
    Sel(kKindLine, l, lr);
    Sel(kKindMarker, m, mr);
    Current(kKindLine, l, lr, 0);
    ASSERT_OK(FlipRotateSelection(work, 1, undo, c.cn, 0.0f));
    ExpectNear(P("Marker", m, 1), c.want, 0.01f, c.name);
    EXPECT_EQ(undo[kUndoCode], kUndoFlip) << c.name;
  }
  // No current object: along runs horizontally, across vertically, about
  // the middle of the selected line (500, 0).
  for (const auto& [cn, want] : {std::pair{kFlipAlong, PointXY{400, 100}}, std::pair{kFlipAcross, PointXY{600, -100}}}) {
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
    const auto [l, lr] = Line(0, 0, 1000, 0);
    const auto [m, mr] = Marker({600, 100});
    Sel(kKindLine, l, lr);
    Sel(kKindMarker, m, mr);
    Current(0, 0, 0, 0);
    ASSERT_OK(FlipRotateSelection(work, 1, undo, cn, 0.0f));
    ExpectNear(P("Marker", m, 1), want, 0.01f, "no current object");
  }
}

TEST_F(Transforms, ACurrentObjectOutsideTheSelectionHasNoDirection) {
  // The current line runs at 45 degrees but is not selected: its direction
  // counts as 0, so "along" flips horizontally about the line's middle.
  const auto [l, lr] = Line(0, 0, 1000, 1000);
  const auto [m, mr] = Marker({600, 500});
  Sel(kKindMarker, m, mr);
  Current(kKindLine, l, lr, 0);
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kFlipAlong, 0.0f));
  ExpectNear(P("Marker", m, 1), {400, 500}, 0.01f, "flip");
  // Enlarging along it likewise stretches across the vertical line through the pivot.
  ASSERT_OK(ScaleSelection(work, 1, undo, kScaleAlong, 200.0f));
  ExpectNear(P("Marker", m, 1), {300, 500}, 0.01f, "enlarge");
}

TEST_F(Transforms, AFlipTurnsSitesPlanesAndArcsOverKeepingTheirSense) {
  const auto [a, ar] = Arc({0, 0}, {100, 0}, 30, 120, {86.6025f, 50}, {-50, 86.6025f});
  const auto [s, sr] = Site({0, 0}, {300, 0}, {0, 300}, {1, 2, 3});
  const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {1, 2, 3, 4});
  Sel(kKindArc, a, ar);
  Sel(kKindPlot, s, sr);
  Sel(kKindPlane, p, pr);
  Current(kKindArc, a, ar, 1);
  // Horizontal flip about the arc's end 1 (x = 86.6025): x -> 173.205 - x.
  const float c = 86.6025f;
  auto T = [c](PointXY q) { return PointXY{c - (q.X - c), q.Y}; };
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kFlipHorizontal, 0.0f));
  EXPECT_EQ(P("Arc", a, 3, "At"), (PointXY{-120, -30}));
  EXPECT_EQ(P("Arc", a, 1), T({-50, 86.6025f}));  // the image of the old end
  EXPECT_EQ(P("Arc", a, 2, "At"), T({100, 0}));
  EXPECT_EQ(P("Plot", s, 1), T({300, 0}));
  EXPECT_EQ(P("Plot", s, 2), T({0, 0}));
  EXPECT_EQ(F("Plot", s, "Zp(1)"), 2.0f);
  EXPECT_EQ(F("Plot", s, "Zp(2)"), 1.0f);
  EXPECT_EQ(F("Plot", s, "Zp(3)"), 3.0f);
  // The corners still turn anticlockwise: a positive area.
  const PointXY s1 = P("Plot", s, 1), s2 = P("Plot", s, 2), s3 = P("Plot", s, 3);
  EXPECT_GT((s2.X - s1.X) * (s3.Y - s1.Y) - (s3.X - s1.X) * (s2.Y - s1.Y), 0.0f);
  EXPECT_EQ(P("Plane", p, 1), T({100, 0}));
  EXPECT_EQ(P("Plane", p, 3), T({0, 100}));
  EXPECT_EQ(F("Plane", p, "Zp(1)"), 2.0f);
  EXPECT_EQ(F("Plane", p, "Zp(4)"), 3.0f);
  // The current arc end 1 becomes end 2.
  EXPECT_EQ(Pick().Vertex, 2);
  EXPECT_EQ(Int("Layer", 0, "NowEdg"), 2);
  EXPECT_EQ(undo[kUndoMirror], -1);
  EXPECT_EQ(undo[kUndoCode], kUndoFlip);
  EXPECT_EQ(undo[kUndoRetEdg], 1);
}

TEST_F(Transforms, RoadsOnFlippedSitesChangeTheirSideOnce) {
  const auto [s1, s1r] = Site({0, 0}, {1000, 0}, {0, 1000});
  const auto [s2, s2r] = Site({1000, 0}, {1000, 1000}, {0, 1000});
  struct R {
    int16_t site, side;
  };
  std::vector<std::pair<int16_t, int16_t>> roads;
  for (const R r : {R{s1, 2}, R{s1, 3}, R{s1, 1}, R{s2, 2}, R{s2, 3}}) {
    roads.push_back(Road({-100, -100}, {-100, -200}));
    Fields("Road", roads.back().first, {{"RRef_X", r.site}, {"RRef_Y", r.side}});
  }
  Sel(kKindPlot, s1, s1r);
  Sel(kKindPlot, s2, s2r);
  for (const auto& [r, rr] : roads) Sel(kKindRoad, r, rr);
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kFlipVertical, 0.0f));
  const int16_t want[] = {3, 2, 1, 3, 2};
  const std::vector<FcsObjRow> rows = Ok(SelectionRows(work, "FcsObj"));
  for (size_t i = 0; i < roads.size(); ++i) {
    EXPECT_EQ(Int("Road", roads[i].first, "RRef_Y"), want[i]) << i;
    EXPECT_EQ(rows[2 + i].P.Zp[3], want[i]) << i;
  }
}

// A flipped site keeps its pieces' turning sense and its roads' run along
// them, so the lines worked out from it are no mirror image of the old ones:
// every flip of a site leaves them to be computed again, off; a rotation
// turns the copies with the site and keeps them shown.
TEST_F(Transforms, AFlippedSiteLeavesItsLinesToBeComputedAgain) {
  const auto [s, sr] = Site({0, 0}, {1000, 0}, {0, 1000});
  const auto [r, rr] = Road({1000, -100}, {0, -100});
  Fields("Road", r, {{"RRef_X", s}, {"RRef_Y", 1}, {"RDist_X", 100.0f}, {"RDist_Y", 100.0f}});
  const auto [l, lr] = Line(0, 0, 700, 300);
  for (const int16_t cn : {kFlipHorizontal, kFlipVertical, kFlipAlong, kFlipAcross, kRotate}) {
    SCOPED_TRACE("choice " + std::to_string(cn));
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
    Sel(kKindPlot, s, sr);
    Sel(kKindRoad, r, rr);
    Sel(kKindLine, l, lr);
    Current(kKindLine, l, lr);
    FillCopies("Fcs");
    Fields("Layer", 0, {{"MLCng", false}, {"BMLDsp", true}});
    undo[kUndoFcsBMLDsp] = -1;
    ASSERT_EQ(ArrangeFlipRotate(work, 1, undo, cn, 30.0f, {box}), ArrangeOutcome::Done);
    EXPECT_TRUE(box.messages.empty());
    if (cn == kRotate) {
      EXPECT_FALSE(Flag("Layer", 0, "MLCng"));
      EXPECT_TRUE(Flag("Layer", 0, "BMLDsp"));
      EXPECT_GT(CopyRows("Fcs"), 0);
    } else {
      EXPECT_TRUE(Flag("Layer", 0, "MLCng"));
      EXPECT_FALSE(Flag("Layer", 0, "BMLDsp"));
      EXPECT_EQ(CopyRows("Fcs"), 0);
    }
  }
}

TEST_F(Transforms, ARoadWithoutItsSiteIsMirroredInPlace) {
  const auto [r, rr] = Road({0, 0}, {100, 50}, 1, 2);
  Fields("Road", r, {{"RDist_X", 5.0f}, {"RDist_Y", 6.0f}});
  Sel(kKindRoad, r, rr);
  Current(kKindRoad, r, rr, 1);
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kFlipVertical, 0.0f));
  // About its current end 1: y -> -y.
  EXPECT_EQ(P("Road", r, 1), (PointXY{0, 0}));
  EXPECT_EQ(P("Road", r, 2), (PointXY{100, -50}));
  EXPECT_EQ(F("Road", r, "Zp(1)"), 1.0f);
  EXPECT_EQ(F("Road", r, "RDist_X"), 5.0f);
  EXPECT_EQ(Pick().Vertex, 1);
  EXPECT_EQ(undo[kUndoMirror], 0);
}

TEST_F(Transforms, SheetObjectsAloneStillMakeAnUndoableStepAndOddChoicesNone) {
  const auto [t, tr] = Obj(kKindTable, {{"CRect_Left", 10.0f}, {"CRect_Top", 20.0f}, {"CRect_Right", 30.0f},
                                        {"CRect_Bottom", 40.0f}});
  Sel(kKindTable, t, tr);
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kFlipHorizontal, 0.0f));
  EXPECT_EQ(undo[kUndoCode], kUndoFlip);
  EXPECT_EQ(undo[kUndoIsUndo], -1);
  EXPECT_EQ(undo[kUndoMirror], 0);
  EXPECT_EQ(Count("RetObj"), 1);
  EXPECT_EQ(F("Table", t, "CRect_Left"), 10.0f);
  // A choice outside 0 to 4: no snapshot, the record as it was.
  ASSERT_TRUE(work.ClearTable("RetObj").ok());
  const UndoRecord before = undo;
  ASSERT_OK(FlipRotateSelection(work, 1, undo, 7, 0.0f));
  EXPECT_EQ(undo, before);
  EXPECT_EQ(Count("RetObj"), 0);
}

TEST_F(Transforms, NestedPathFramesFollowAFlip) {
  BuildNest();
  for (const auto& [k, d, r, g] : {std::tuple{kKindLine, L1, L1r, A}, std::tuple{kKindLine, L2, L2r, B},
                                   std::tuple{kKindLine, L3, L3r, B}, std::tuple{kKindPath, B, Br, A},
                                   std::tuple{kKindPath, A, Ar, int16_t{0}}})
    Sel(k, d, r, g);
  Fields("Line", L3, {{"Pt(2)_X", 300.0f}});
  // A vertical flip about y 100 (the middle of 0..200): A spans y 0..200 still.
  ASSERT_OK(FlipRotateSelection(work, 1, undo, kFlipVertical, 0.0f));
  EXPECT_EQ(F("Path", B, "PRect_Top"), 100.0f);
  EXPECT_EQ(F("Path", B, "PRect_Bottom"), 0.0f);
  EXPECT_EQ(F("Path", A, "PRect_Right"), 300.0f);
  const std::vector<FcsObjRow> rows = Ok(SelectionRows(work, "FcsObj"));
  EXPECT_EQ(rows[3].P.Pt[0], W(0, 100));
  EXPECT_EQ(rows[4].P.Pt[1], W(300, 0));
}

TEST_F(Transforms, FlippingTwiceGivesEverythingBack) {
  const auto [a, ar] = Arc({0, 0}, {100, 0}, 30, 120, {86.6025f, 50}, {-50, 86.6025f});
  Fields("Arc", a, {{"Edge(1)", 2}, {"Edge(2)", 0}, {"PathRoute", 0}});
  const auto [s, sr] = Site({0, 0}, {300, 0}, {0, 300}, {1, 2, 3});
  Fields("Plot", s, {{"KStyle(2)", 5}, {"KStyle(3)", 6}});
  const auto [r, rr] = Road({350, -100}, {-100, 350});
  // The road's far side lies 50 / sqrt(2) inside side 2 (x + y = 300).
  Fields("Road", r, {{"RRef_X", s}, {"RRef_Y", 2}, {"RDist_X", -35.3553f}, {"RDist_Y", -35.3553f}});
  const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {1, 2, 3, 4});
  Sel(kKindArc, a, ar);
  Sel(kKindPlot, s, sr);
  Sel(kKindRoad, r, rr);
  Sel(kKindPlane, p, pr);
  for (const int16_t cn : {kFlipHorizontal, kFlipVertical, kFlipAlong}) {
    Current(kKindPlot, s, sr, 0);
    ASSERT_EQ(ArrangeFlipRotate(work, 1, undo, cn, 0.0f, {box}), ArrangeOutcome::Done);
    EXPECT_EQ(Int("Road", r, "RRef_Y"), 3);
    EXPECT_EQ(Int("Plot", s, "KStyle(2)"), 6);
    EXPECT_EQ(Int("Arc", a, "Edge(1)"), 0);
    ASSERT_EQ(ArrangeFlipRotate(work, 1, undo, cn, 0.0f, {box}), ArrangeOutcome::Done);
    // Positions within the round trip through window units, twice.
    ExpectNear(P("Plot", s, 1), {0, 0}, 2 * kRoundTrip, "site 1");
    ExpectNear(P("Plot", s, 2), {300, 0}, 2 * kRoundTrip, "site 2");
    ExpectNear(P("Plot", s, 3), {0, 300}, 2 * kRoundTrip, "site 3");
    ExpectNear(P("Plane", p, 3), {100, 100}, 2 * kRoundTrip, "plane 3");
    ExpectNear(P("Road", r, 1), {350, -100}, 2 * kRoundTrip, "road 1");
    ExpectNear(P("Arc", a, 1), {86.6025f, 50}, 2 * kRoundTrip + 1e-3f, "arc start");
    ExpectNear(P("Arc", a, 2, "At"), {100, 0}, 2 * kRoundTrip, "arc axis");
    // Orders, heights, angles, sides and swapped attributes exactly.
    EXPECT_EQ(F("Plot", s, "Zp(1)"), 1.0f);
    EXPECT_EQ(F("Plot", s, "Zp(2)"), 2.0f);
    EXPECT_EQ(F("Plane", p, "Zp(1)"), 1.0f);
    EXPECT_EQ(F("Plane", p, "Zp(3)"), 3.0f);
    EXPECT_NEAR(F("Road", r, "RDist_X"), -35.3553f, 4 * kRoundTrip);
    EXPECT_EQ(F("Road", r, "Zp(1)"), 0.0f);
    EXPECT_EQ(P("Arc", a, 3, "At"), (PointXY{30, 120}));
    EXPECT_EQ(Int("Road", r, "RRef_Y"), 2);
    EXPECT_EQ(Int("Plot", s, "KStyle(2)"), 5);
    EXPECT_EQ(Int("Arc", a, "Edge(1)"), 2);
    EXPECT_EQ(Int("Arc", a, "PathRoute"), 0);
  }
}

TEST_F(Transforms, UndoOfAFlipPutsEverythingBackAndRedoFlipsAgain) {
  const auto [a, ar] = Arc({0, 0}, {100, 0}, 30, 120, {86.6025f, 50}, {-50, 86.6025f});
  Fields("Arc", a, {{"Edge(1)", 2}, {"Edge(2)", 0}, {"PathRoute", 0}});
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  Sel(kKindArc, a, ar);
  Current(kKindArc, a, ar, 1);
  ASSERT_EQ(ArrangeFlipRotate(work, 1, undo, kFlipHorizontal, 0.0f, {box}), ArrangeOutcome::Done);
  EXPECT_EQ(P("Arc", a, 3, "At"), (PointXY{-120, -30}));
  SelectionCommit commit;
  ASSERT_OK(UndoRedoGeomSwap(work, 1, undo, commit));
  EXPECT_EQ(P("Arc", a, 3, "At"), (PointXY{30, 120}));
  ExpectNear(P("Arc", a, 1), {86.6025f, 50}, kRoundTrip, "undone");
  EXPECT_EQ(Int("Arc", a, "Edge(1)"), 2);
  EXPECT_EQ(Int("Arc", a, "PathRoute"), 0);
  ASSERT_OK(UndoRedoGeomSwap(work, 1, undo, commit));
  EXPECT_EQ(P("Arc", a, 3, "At"), (PointXY{-120, -30}));
  EXPECT_EQ(Int("Arc", a, "Edge(1)"), 0);
  EXPECT_EQ(Int("Arc", a, "PathRoute"), 1);
}

// ---- enlarge and shrink ---------------------------------------------------------------

TEST_F(Transforms, StretchesAlongTheAxesAndAlongTheCurrentObject) {
  struct Case {
    const char* name;
    PointXY a, b;  // a line; current when `current`, its middle then the pivot
    bool current;
    int16_t mode;
    float percent;
    PointXY offset, want;  // the marker relative to the pivot, before and after
  };
  const Case cases[] = {
      {"no current, horizontal", {0, 0}, {100, 0}, false, kScaleHorizontal, 200, {10, 5}, {20, 5}},
      {"no current, vertical", {0, 0}, {100, 0}, false, kScaleVertical, 200, {10, 5}, {10, 10}},
      {"30 degrees, horizontal", {0, 0}, {866.025f, 500}, true, kScaleHorizontal, 50, {10, 5}, {5, 5}},
      {"30 degrees, vertical", {0, 0}, {866.025f, 500}, true, kScaleVertical, 50, {10, 5}, {10, 2.5f}},
      {"horizontal line, along", {0, 0}, {100, 0}, true, kScaleAlong, 200, {4, 3}, {4, 6}},
      {"horizontal line, across", {0, 0}, {100, 0}, true, kScaleAcross, 200, {4, 3}, {8, 3}},
      {"vertical line, horizontal", {0, 0}, {0, 100}, true, kScaleHorizontal, 300, {4, 3}, {12, 3}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
    const auto [l, lr] = Line(c.a.X, c.a.Y, c.b.X, c.b.Y);
    const PointXY pivot{(c.a.X + c.b.X) / 2, (c.a.Y + c.b.Y) / 2};
    const auto [m, mr] = Marker({pivot.X + c.offset.X, pivot.Y + c.offset.Y});
    Sel(kKindLine, l, lr);
    Sel(kKindMarker, m, mr);
    Current(c.current ? kKindLine : 0, c.current ? l : 0, c.current ? lr : 0, 0);
    ASSERT_OK(ScaleSelection(work, 1, undo, c.mode, c.percent));
    ExpectNear(P("Marker", m, 1), {pivot.X + c.want.X, pivot.Y + c.want.Y}, 1e-3f, c.name);
    EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit) << c.name;
  }
}

TEST_F(Transforms, AStretchedArcStaysOnItsStretchedEllipse) {
  // A quarter circle of radius 100 about (0, 0); alone, its pivot is the
  // middle of its box (50, 50). Twice as wide: centre (-50, 0), semi-axes
  // 200 along X and 100, the ends at 0 and 90 degrees still.
  const auto [a, ar] = Arc({0, 0}, {100, 0}, 0, 90, {100, 0}, {0, 100});
  Sel(kKindArc, a, ar);
  ASSERT_OK(ScaleSelection(work, 1, undo, kScaleHorizontal, 200.0f));
  ExpectNear(P("Arc", a, 1, "At"), {-50, 0}, 1e-3f, "centre");
  const PointXY axis = P("Arc", a, 2, "At");
  const float ratio = F("Arc", a, "At(4)_X");
  // Either axis may come first: the ellipse is x^2 / 200^2 + y^2 / 100^2 = 1.
  const float len = std::hypot(axis.X + 50, axis.Y);
  const float other = len * ratio;
  EXPECT_NEAR(std::max(len, other), 200.0f, 0.01f);
  EXPECT_NEAR(std::min(len, other), 100.0f, 0.01f);
  ASSERT_EQ(ArrangeScale(work, 1, undo, kScaleHorizontal, 100.0f, {box}), ArrangeOutcome::Nothing);
  ASSERT_OK(WriteBackSelection(work, 1, undo));
  ExpectNear(P("Arc", a, 1), {150, 0}, 0.01f, "start");
  ExpectNear(P("Arc", a, 2), {-50, 100}, 0.01f, "end");
}

TEST_F(Transforms, RoadWidthsAreMeasuredFromTheirSiteSideAsItIs) {
  // Site side 3 runs from (0, 1000) down to (0, 0); the road's far side at
  // x -100, a line at x -300 beside it: the pivot x is -200. At 50 % the
  // road goes to x -150, 150 outside the unchanged side.
  const auto [s, sr] = Site({0, 0}, {1000, 0}, {0, 1000});
  const auto [r, rr] = Road({-100, 1000}, {-100, 0});
  Fields("Road", r, {{"RRef_X", s}, {"RRef_Y", 3}, {"RDist_X", 100.0f}, {"RDist_Y", 100.0f}});
  const auto [free, fr] = Road({-100, 2000}, {-100, 1500});
  Fields("Road", free, {{"RDist_X", 7.0f}, {"RDist_Y", 8.0f}});
  const auto [l, lr] = Line(-300, 0, -300, 1000);
  Sel(kKindRoad, r, rr);
  Sel(kKindRoad, free, fr);
  Sel(kKindLine, l, lr);
  Fields("Layer", 0, {{"MLCng", false}});
  ASSERT_EQ(ArrangeScale(work, 1, undo, kScaleHorizontal, 50.0f, {box}), ArrangeOutcome::Done);
  EXPECT_NEAR(F("Road", r, "Pt(1)_X"), -150.0f, kRoundTrip);
  EXPECT_NEAR(F("Road", r, "RDist_X"), 150.0f, kRoundTrip);
  EXPECT_NEAR(F("Road", r, "RDist_Y"), 150.0f, kRoundTrip);
  // A road attached to no side has no widths, whatever was stored.
  EXPECT_EQ(F("Road", free, "RDist_X"), 0.0f);
  EXPECT_EQ(F("Road", free, "RDist_Y"), 0.0f);
  EXPECT_EQ(P("Plot", s, 3), (PointXY{0, 1000}));
  EXPECT_TRUE(Flag("Layer", 0, "MLCng"));
  EXPECT_FALSE(Flag("Layer", 0, "BMLDsp"));
  EXPECT_EQ(CopyRows("Fcs"), 0);
}

// ---- the commands ---------------------------------------------------------------------

TEST_F(Transforms, NothingHappensForAFullTurnOrAHundredPercent) {
  const auto [l, lr] = Line(0, 0, 100, 0);
  Sel(kKindLine, l, lr);
  const std::string before = DumpTables();
  const UndoRecord undoBefore = undo;
  for (const float ct : {0.0f, 360.0f, -360.0f})
    EXPECT_EQ(ArrangeFlipRotate(work, 1, undo, kRotate, ct, {box}), ArrangeOutcome::Nothing);
  EXPECT_EQ(ArrangeScale(work, 1, undo, kScaleVertical, 100.0f, {box}), ArrangeOutcome::Nothing);
  EXPECT_EQ(DumpTables(), before);
  EXPECT_EQ(undo, undoBefore);
}

TEST_F(Transforms, AFailedCommandPutsEverythingBack) {
  const auto [a, ar] = Arc({0, 0}, {100, 0}, 30, 120, {86.6025f, 50}, {-50, 86.6025f});
  const auto [p, pr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {1, 2, 3, 4});
  Sel(kKindArc, a, ar);
  Sel(kKindPlane, p, pr);
  Current(kKindArc, a, ar, 1);
  // The write-back's last step fails.
  ASSERT_TRUE(work.Exec("CREATE TRIGGER fail_layer BEFORE UPDATE OF \"SLCng\" ON \"Layer\" "
                        "BEGIN SELECT RAISE(ABORT, 'injected'); END")
                  .ok());
  const std::string before = DumpTables();
  const UndoRecord undoBefore = undo;
  const PickState pickBefore = Pick();
  EXPECT_EQ(ArrangeFlipRotate(work, 1, undo, kFlipVertical, 0.0f, {box}), ArrangeOutcome::Failed);
  EXPECT_EQ(ArrangeScale(work, 1, undo, kScaleAlong, 150.0f, {box}), ArrangeOutcome::Failed);
  EXPECT_EQ(DumpTables(), before);
  EXPECT_EQ(undo, undoBefore);
  EXPECT_EQ(Pick(), pickBefore);
  EXPECT_EQ(box.messages, (std::vector<QString>(2, QStringLiteral("予期しないエラーが発生しました。"))));
}

// A flip, turn or enlargement whose result the file cannot hold is refused
// with the number message before it changes anything: with the layer origin
// so far out on the paper that the window units overflow (1e37, -3.4e38) or
// no longer tell the corners apart (1e36), or an enlargement that would take
// a corner past the largest Single. No step is left for undo; each is tried
// twice.
TEST_F(Transforms, EditsWhoseResultTheFileCannotHoldAreRefusedBeforeTheyChangeAnything) {
  const QString refused = QStringLiteral("データ（実数型）が不正です。");
  struct Case {
    const char* what;
    float origin;  // the layer origin on both axes, paper mm (0: as it is)
    float reach;   // the plane runs from -reach to reach mm (0: a plain 10 m one)
  };
  const Case cases[] = {
      {"the origin at 1e37", 1e37f, 0},
      {"the origin at -3.4e38", -3.4e38f, 0},
      {"the origin at 1e36", 1e36f, 0},
      {"a plane across 4e38 mm enlarged", 0, 2e38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float a = c.reach != 0 ? -c.reach : 0.0f, b = c.reach != 0 ? c.reach : 10000.0f;
    const auto [p, pr] = Plane({PointXY{a, 0}, {b, 0}, {b, 8000}, {a, 8000}}, {1, 2, 3, 4});
    const auto [l, lr] = Obj(kKindLine, {{"Pt(1)_X", 0.0}, {"Pt(1)_Y", 0.0}, {"Pt(2)_X", 5000.0}, {"Pt(2)_Y", 3000.0}});
    ASSERT_TRUE(ClearFcs(work, 1).ok());
    Sel(kKindPlane, p, pr);
    Sel(kKindLine, l, lr);
    Current(kKindLayer, 0, 0);
    const ConvState conv = Conv();
    if (c.origin != 0) {
      Fields("Layer", 0, {{"OriginLeft", c.origin}, {"OriginTop", c.origin}});
      Conv().OriginLeft = c.origin;
      Conv().OriginTop = c.origin;
    }
    const std::string before = DumpTables();
    const UndoRecord undoBefore = undo;
    const PickState pickBefore = Pick();
    box.messages.clear();
    for (int pass = 1; pass <= 2; ++pass) {
      if (c.origin != 0) {
        EXPECT_EQ(ArrangeFlipRotate(work, 1, undo, kFlipHorizontal, 0.0f, {box}), ArrangeOutcome::Failed);
        EXPECT_EQ(ArrangeFlipRotate(work, 1, undo, kRotate, 90.0f, {box}), ArrangeOutcome::Failed);
      }
      EXPECT_EQ(ArrangeScale(work, 1, undo, kScaleHorizontal, 200.0f, {box}), ArrangeOutcome::Failed);
    }
    EXPECT_EQ(DumpTables(), before);
    EXPECT_EQ(undo, undoBefore);
    EXPECT_EQ(Pick(), pickBefore);
    EXPECT_EQ(box.messages, std::vector<QString>(c.origin != 0 ? 6 : 2, refused));
    Conv() = conv;
    Fields("Layer", 0, {{"OriginLeft", conv.OriginLeft}, {"OriginTop", conv.OriginTop}});
  }
}

TEST_F(Transforms, ATurnedBuildingCastsTheShadowOfABuildingBuiltThere) {
  // A box 120 x 40 m and 15 m high (four walls and a roof) on a site of
  // 300 x 200 m, turned a quarter about its centre (0, 0).
  Site({-15000, -10000}, {15000, -10000}, {15000, 10000});
  Site({-15000, -10000}, {15000, 10000}, {-15000, 10000});
  const PointXY c[4] = {{-6000, -2000}, {6000, -2000}, {6000, 2000}, {-6000, 2000}};
  const float h = 15000;
  std::vector<std::array<PointXY, 4>> corners;
  std::vector<std::array<float, 4>> heights;
  for (int i = 0; i < 4; ++i) {
    corners.push_back({c[i], c[(i + 1) % 4], c[(i + 1) % 4], c[i]});
    heights.push_back({0, 0, h, h});
  }
  corners.push_back({c[0], c[1], c[2], c[3]});
  heights.push_back({h, h, h, h});
  std::vector<std::pair<int16_t, int16_t>> planes;
  for (size_t i = 0; i < corners.size(); ++i) planes.push_back(Plane(corners[i], heights[i]));
  std::vector<int16_t> markers;
  for (const PointXY m : {PointXY{0, 5000}, {0, 8000}, {-5000, 3000}, {5000, 3000}, {4000, 0}, {-9000, 6000},
                          {9000, 6000}, {3000, 7000}})
    markers.push_back(Marker(m).first);
  FakeShadowUi ui;
  auto runs = [&] {
    std::vector<std::vector<std::pair<int, int>>> out;
    for (const int16_t m : markers) {
      std::vector<std::pair<int, int>> r;
      if (work.TableExists(MarkerTimesTable(m))) {
        db::Recordset rs = Open(MarkerTimesTable(m));
        while (!rs.Eof()) {
          r.emplace_back(rs.Int16("X").value_or(-1), rs.Int16("Y").value_or(-1));
          EXPECT_TRUE(rs.MoveNext().ok());
        }
      }
      out.push_back(r);
    }
    return out;
  };
  ASSERT_OK(PointShadowCalc(work, 1, ui));
  const auto unturned = runs();
  Fields("Layer", 0, {{"MSLDsp", true}, {"MTLDsp", true}});

  for (const auto& [p, pr] : planes) Sel(kKindPlane, p, pr);
  ASSERT_EQ(ArrangeFlipRotate(work, 1, undo, kRotate, 90.0f, {box}), ArrangeOutcome::Done);
  for (const char* f : {"SLCng", "TLCng", "PTCng", "GLCng"}) EXPECT_TRUE(Flag("Layer", 0, f)) << f;
  for (const char* f : {"MSLDsp", "MTLDsp"}) EXPECT_FALSE(Flag("Layer", 0, f)) << f;
  ASSERT_OK(PointShadowCalc(work, 1, ui));
  const auto turned = runs();
  EXPECT_NE(turned, unturned);

  // The same building entered at its new place: (x, y) -> (-y, x).
  for (size_t i = 0; i < planes.size(); ++i) {
    const std::array<PointXY, 4>& q = corners[i];
    Fields("Plane", planes[i].first,
           {{"Pt(1)_X", -q[0].Y}, {"Pt(1)_Y", q[0].X}, {"Pt(2)_X", -q[1].Y}, {"Pt(2)_Y", q[1].X},
            {"Pt(3)_X", -q[2].Y}, {"Pt(3)_Y", q[2].X}, {"Pt(4)_X", -q[3].Y}, {"Pt(4)_Y", q[3].X}});
  }
  ASSERT_OK(PointShadowCalc(work, 1, ui));
  EXPECT_EQ(runs(), turned);
}

}  // namespace
}  // namespace hgn::testing
