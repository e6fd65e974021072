// The triangle rows of a site piece and the geometry rows of a plane typed
// through the object commit: each moves the corners as the mouse's corner and
// handle drags would, refuses what they refuse without changing anything,
// and leaves one undo step. Expected corners are worked out here from the
// triangle and the plane themselves.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/faces.h"
#include "properties/typed_edits_fixture.h"

namespace hgn::testing {
namespace {

constexpr double kTol = 0.02;

struct XY {
  double x, y;
};
struct XYZ {
  double x, y, z;
};

double Dist(XY a, XY b) { return std::hypot(a.x - b.x, a.y - b.y); }
XY Polar(XY base, double r, double deg) { return {base.x + r * std::cos(deg * kPi / 180), base.y + r * std::sin(deg * kPi / 180)}; }

class CornerEdits : public TypedEdits {
 protected:
  XY P(const char* table, int16_t dms, int n) {
    const std::string p = "Pt(" + std::to_string(n) + ")_";
    return {F(table, dms, p + "X"), F(table, dms, p + "Y")};
  }
  double Z(const char* table, int16_t dms, int n) { return F(table, dms, "Zp(" + std::to_string(n) + ")"); }
  void ExpectPt(const char* table, int16_t dms, int n, XY want, const std::string& what, double tol = kTol) {
    const XY got = P(table, dms, n);
    EXPECT_NEAR(got.x, want.x, tol) << what << " point " << n;
    EXPECT_NEAR(got.y, want.y, tol) << what << " point " << n;
  }
  // A plane stored as the program stores one: corners, centre and plane.
  std::pair<int16_t, int16_t> PlaneOf(std::array<XYZ, 4> c) {
    std::array<PointXYZ, 4> corners{};
    for (size_t i = 0; i < 4; ++i)
      corners[i] = {static_cast<float>(c[i].x), static_cast<float>(c[i].y), static_cast<float>(c[i].z)};
    FacePts pts{};
    FaceZs zs{};
    PointXYZ n{};
    float d = 0;
    FaceFromCorners(corners, pts, zs, n, d);
    auto r = Plane({pts[0], pts[1], pts[2], pts[3]}, {zs[0], zs[1], zs[2], zs[3]});
    Fields("Plane", r.first, {{"Pt(5)_X", pts[4].X}, {"Pt(5)_Y", pts[4].Y}, {"Zp(5)", zs[4]}, {"a_X", n.X},
                              {"a_Y", n.Y}, {"a_Z", n.Z}, {"d", d}});
    return r;
  }
  void ExpectCorner(int16_t plane, int n, XYZ want, const std::string& what) {
    ExpectPt("Plane", plane, n, {want.x, want.y}, what);
    EXPECT_NEAR(Z("Plane", plane, n), want.z, kTol) << what << " height " << n;
  }
  void ExpectRefused(const std::string& before, const char* message, const std::string& what) {
    EXPECT_EQ(DumpTables(), before) << what;
    ASSERT_EQ(win.messages.size(), 1u) << what;
    EXPECT_EQ(win.messages[0], QString::fromUtf8(message)) << what;
    EXPECT_EQ(undo[kUndoCode], kUndoNone) << what;
  }
};

// ---- site pieces ----------------------------------------------------------------------

// The piece (0, 0), (4000, 0), (0, 3000): sides 4000, 5000 and 3000, a
// right angle at corner 1.
TEST_F(CornerEdits, SiteAnglesHeightsAndLengthsMoveOneCorner) {
  struct Case {
    const char* caption;
    const char* typed;
    int16_t edge;
    XY p1, p2, p3;
    const char* shown;
  };
  const XY p1{0, 0}, p2{4000, 0}, p3{0, 3000};
  // The foot of corner 1 on side 2 and its height 2400 over it.
  const XY foot{4000 - 3200 * 0.8, 3200 * 0.6};
  // The direction of side 2 in degrees.
  const double side2 = std::atan2(3000.0, -4000.0) * 180 / kPi;
  const Case cases[] = {
      // Side 1 keeps its direction: corner 3 turns about corner 1.
      {"Angle(1) [deg]", "60", 0, p1, p2, Polar(p1, 3000, 60), "60"},
      {"Angle(1) [deg]", "60", 1, p1, p2, Polar(p1, 3000, 60), "60"},
      // Side 3 current: it keeps its direction and corner 2 turns.
      {"Angle(1) [deg]", "60", 3, p1, Polar(p1, 4000, 90 - 60), p3, "60"},
      // Through its cosine and sine: 400 acts as 40.
      {"Angle(1) [deg]", "400", 0, p1, p2, Polar(p1, 3000, 40), "40"},
      // Corner 1 turns about corner 2, 45 degrees on from side 2.
      {"Angle(2) [deg]", "45", 0, Polar(p2, 4000, side2 + 45), p2, p3, "45"},
      {"Height(1)", "1,500", 0, p1, p2, {0, 1500}, "1,500"},
      {"Height(2)", "1200", 0, {foot.x + (0 - foot.x) / 2, foot.y + (0 - foot.y) / 2}, p2, p3, "1,200"},
      // Case A: the current edge's start stays.
      {"Length(1)", "5000", 1, p1, {5000, 0}, p3, "5,000"},
      {"Length(1)", "5000", 2, {-1000, 0}, p2, p3, "5,000"},
      {"Length(2)", "2500", 2, p1, p2, {2000, 1500}, "2,500"},
      {"Length(1)", "4,500", 1, p1, {4500, 0}, p3, "4,500"},
  };
  for (const Case& c : cases) {
    const auto [s, sr] = Site({0, 0}, {4000, 0}, {0, 3000});
    Current(sr, c.edge);
    const std::string what = std::string(c.caption) + " " + c.typed + " at " + std::to_string(c.edge);
    EXPECT_EQ(Type(c.caption, c.typed), QString::fromUtf8(c.shown)) << what;
    EXPECT_TRUE(changed) << what;
    ExpectPt("Plot", s, 1, c.p1, what);
    ExpectPt("Plot", s, 2, c.p2, what);
    ExpectPt("Plot", s, 3, c.p3, what);
    EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit) << what;
  }
}

TEST_F(CornerEdits, ASideWithNoCurrentEdgeIsBuiltAgainAboutTheOppositeCorner) {
  // Side 1 typed 5000 with corner 3 fixed and sides 3000 (3 to 1) and 5000
  // (2 to 3) kept: the new side runs level at height y, from x = a.
  //   a^2 + (3000 - y)^2 = 3000^2,  (a + 5000)^2 + (3000 - y)^2 = 5000^2
  const double a = (5000.0 * 5000 - 3000.0 * 3000 - 5000.0 * 5000) / (2 * 5000);
  const double y = 3000 - std::sqrt(3000.0 * 3000 - a * a);
  for (const int16_t edge : {int16_t{0}, int16_t{3}}) {
    const auto [s, sr] = Site({0, 0}, {4000, 0}, {0, 3000});
    Current(sr, edge);
    EXPECT_EQ(Type("Length(1)", "5000"), QStringLiteral("5,000")) << edge;
    ExpectPt("Plot", s, 1, {a, y}, "case B", 0.05);
    ExpectPt("Plot", s, 2, {a + 5000, y}, "case B", 0.05);
    ExpectPt("Plot", s, 3, {0, 3000}, "case B");
    EXPECT_NEAR(Dist(P("Plot", s, 2), P("Plot", s, 3)), 5000, 0.05);
    EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
    // One step: undo puts both corners back, the command again redoes it.
    ASSERT_OK(Undo());
    ExpectPt("Plot", s, 1, {0, 0}, "undone");
    ExpectPt("Plot", s, 2, {4000, 0}, "undone");
    ASSERT_OK(Undo());
    ExpectPt("Plot", s, 2, {a + 5000, y}, "redone", 0.05);
  }
  {
    // A piece obtuse at corner 1: after the first end alone it would lie
    // turned over, but both ends together make a sound piece. The edit is
    // checked once, as it ends.
    const XY o{-18000, 16000};
    const double p = Dist({10000, 0}, o), q = Dist({0, 0}, o);
    const auto [s, sr] = Site({0, 0}, {10000, 0}, {-18000, 16000});
    Current(sr, 0);
    EXPECT_EQ(Type("Length(1)", "20000"), QStringLiteral("20,000"));
    const XY a1 = P("Plot", s, 1), a2 = P("Plot", s, 2);
    EXPECT_NEAR(Dist(a1, a2), 20000, 0.05);
    EXPECT_NEAR(a1.y, a2.y, 0.02);  // parallel to the old side
    EXPECT_NEAR(Dist(a2, o), p, 0.05);
    EXPECT_NEAR(Dist(a1, o), q, 0.05);
    EXPECT_LT(a1.x, a2.x);
    EXPECT_LT(a1.y, o.y);
  }
  // Just below the sum of the other two sides still closes the triangle.
  const auto [s, sr] = Site({0, 0}, {4000, 0}, {0, 3000});
  Current(sr, 0);
  EXPECT_EQ(Type("Length(1)", "7999"), QStringLiteral("7,999"));
  EXPECT_NEAR(Dist(P("Plot", s, 1), P("Plot", s, 2)), 7999, 0.05);
}

TEST_F(CornerEdits, ASideThatCannotCloseTheTriangleChangesNothing) {
  const auto [s, sr] = Site({0, 0}, {4000, 0}, {0, 3000});
  for (const char* typed : {"8000", "2000", "0", "-100"}) {
    Current(sr, 0);
    undo[kUndoCode] = kUndoMove;
    win.messages.clear();
    win.cells.clear();
    const std::string before = DumpTables();
    EXPECT_EQ(Type("Length(1)", typed), QStringLiteral("4,000")) << typed;
    EXPECT_FALSE(changed) << typed;
    EXPECT_EQ(DumpTables(), before) << typed;
    ASSERT_EQ(win.messages.size(), 1u) << typed;
    EXPECT_EQ(win.messages[0], QStringLiteral("他の二辺の合計長さより長いため、三角形を形成できません。"));
    // The row of "Length(1)" shows the stored length at once.
    ASSERT_EQ(win.cells.size(), 1u);
    EXPECT_EQ(win.cells[0], (std::pair<int32_t, QString>{30, QStringLiteral("4,000")}));
    // The step before stays undoable.
    EXPECT_EQ(undo[kUndoCode], kUndoMove) << typed;
  }
}

TEST_F(CornerEdits, SharedCornersAndRoadEndsMoveWithTheCorner) {
  const auto [a, ar] = Site({0, 0}, {4000, 0}, {0, 3000});
  const auto [b, br] = Site({4000, 0}, {4000, 3000}, {0, 3000});
  const auto [r, rr] = Road({4000, 0}, {8000, 0});
  Current(ar, 1);
  EXPECT_EQ(Type("Length(1)", "5000"), QStringLiteral("5,000"));
  ExpectPt("Plot", a, 2, {5000, 0}, "piece");
  ExpectPt("Plot", b, 1, {5000, 0}, "neighbour");
  ExpectPt("Road", r, 1, {5000, 0}, "road");
  ExpectPt("Road", r, 2, {8000, 0}, "road");
  ASSERT_OK(Undo());
  ExpectPt("Plot", a, 2, {4000, 0}, "undone");
  ExpectPt("Plot", b, 1, {4000, 0}, "undone");
  ExpectPt("Road", r, 1, {4000, 0}, "undone");
}

TEST_F(CornerEdits, SiteEditsThatTurnAPieceOverAreRefused) {
  // Piece a and, sharing its side 1, piece c below it.
  const auto [a, ar] = Site({0, 0}, {10000, 0}, {5000, 5000});
  const auto [c, cr] = Site({0, 0}, {5000, -1000}, {10000, 0});
  struct Case {
    const char* caption;
    const char* typed;
    int16_t edge;
    const char* shown;
  };
  const Case cases[] = {
      {"Angle(1) [deg]", "-30", 0, "45"},
      {"Angle(1) [deg]", "200", 0, "45"},
      {"Height(1)", "0", 0, "5,000"},
      {"Height(1)", "-10", 0, "5,000"},
      {"Length(1)", "0", 1, "10,000"},
      // Side 1 rebuilt short below corner 3: both ends pass above corner 2
      // of the piece below, which would turn over. Checked in the end
      // state, the whole edit is refused.
      {"Length(1)", "2000", 0, "10,000"},
  };
  for (const Case& k : cases) {
    Current(ar, k.edge);
    PickListed(cr);
    undo = UndoRecord{3, 7, 1, -1, 0, 0, 0, -1, 0, 0, 0};
    win.messages.clear();
    const std::string what = std::string(k.caption) + " " + k.typed;
    const std::string before = DumpTables();
    EXPECT_EQ(Type(k.caption, k.typed), QString::fromUtf8(k.shown)) << what;
    EXPECT_TRUE(changed) << what;
    ExpectRefused(before, "敷地が反転するため、変形できません。", what);
    EXPECT_EQ(undo[kUndoIsUndo], 0) << what;
  }
}

TEST_F(CornerEdits, AnEqualOrUnreadableValueChangesNothing) {
  const auto [s, sr] = Site({0, 0}, {4000, 0}, {0, 3000});
  const auto [p, pr] = PlaneOf({XYZ{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 3000}, {0, 3000, 3000}});
  undo[kUndoCode] = kUndoMove;
  struct Case {
    int16_t lns;
    const char* caption;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {sr, "Angle(1) [deg]", "90.004", "90.004"}, {sr, "Height(1)", "3,000", "3,000"},
      {sr, "Length(2)", "5000.001", "5000.001"},  {sr, "Length(1)", "1e39", "4,000"},
      {pr, "Z(3)", "3000.004", "3000.004"},       {pr, "Inclination [deg]", "45.004", "45.004"},
      {pr, "Width", "4,000", "4,000"},            {pr, "Azimuth [deg]", "-90", "-90"},
      {pr, "Length(1)", "-1e39", "4,000"},
  };
  for (const Case& c : cases) {
    Current(c.lns, 0);
    const std::string before = DumpTables();
    EXPECT_EQ(Type(c.caption, c.typed), QString::fromUtf8(c.shown)) << c.caption;
    EXPECT_FALSE(changed) << c.caption;
    EXPECT_EQ(DumpTables(), before) << c.caption;
    EXPECT_EQ(undo[kUndoCode], kUndoMove) << c.caption;
  }
}

// ---- planes -------------------------------------------------------------------------

// A face rising from y = 0 to y = 3000 at 45 degrees: its lowest line is
// corner 1 to corner 2, its extent up the slope 3000 x sqrt(2).
std::array<XYZ, 4> Slope45() { return {XYZ{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 3000}, {0, 3000, 3000}}; }

TEST_F(CornerEdits, PlaneCornerHeights) {
  {
    // A level plane: every corner takes the height, the plan stays.
    const auto [p, pr] = PlaneOf({XYZ{0, 0, 1000}, {4000, 0, 1000}, {4000, 3000, 1000}, {0, 3000, 1000}});
    Current(pr, 0);
    EXPECT_EQ(Type("Z(2)", "2,500"), QStringLiteral("2,500"));
    EXPECT_TRUE(changed);
    for (int n = 1; n <= 4; ++n) EXPECT_FLOAT_EQ(Z("Plane", p, n), 2500.0f) << n;
    ExpectPt("Plane", p, 3, {4000, 3000}, "level");
    EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
    ASSERT_OK(Undo());
    for (int n = 1; n <= 4; ++n) EXPECT_FLOAT_EQ(Z("Plane", p, n), 1000.0f) << n;
  }
  // A sloped plane: corner 3 slides down its fall line to height 1500, the
  // others stay; the slope reads as before.
  const auto [p, pr] = PlaneOf(Slope45());
  Current(pr, 0);
  EXPECT_EQ(Type("Z(3)", "1500"), QStringLiteral("1,500"));
  ExpectCorner(p, 3, {4000, 1500, 1500}, "Z(3)");
  ExpectCorner(p, 4, {0, 3000, 3000}, "Z(3)");
  ExpectCorner(p, 2, {4000, 0, 0}, "Z(3)");
  EXPECT_EQ(Type("Inclination [deg]", "45"), QStringLiteral("45"));
  EXPECT_FALSE(changed);
  ASSERT_OK(Undo());
  ExpectCorner(p, 3, {4000, 3000, 3000}, "undone");
}

TEST_F(CornerEdits, PlaneCornerAnglesAndEdgeLengths) {
  // A level square: the angle at corner n set anew swings corner n + 1 about
  // corner n in plan, its other neighbour staying; row n + 1 shows the new
  // angle there.
  auto angleAt = [](XY at, XY a, XY b) {
    const XY u{a.x - at.x, a.y - at.y}, v{b.x - at.x, b.y - at.y};
    return std::acos((u.x * v.x + u.y * v.y) / (std::hypot(u.x, u.y) * std::hypot(v.x, v.y))) * 180 / kPi;
  };
  struct AngleCase {
    const char* caption;
    const char* typed;
    int n;
    XY swung, after;  // the swung corner n + 1 and the corner after it
  };
  const AngleCase angles[] = {
      // Opened at corner 3: corner 4 turns away from corner 2.
      {"Angle(3) [deg]", "120", 3, Polar({4000, 4000}, 4000, 150), {0, 0}},
      // Closed at corner 2: corner 3 turns towards corner 1.
      {"Angle(2) [deg]", "60", 2, Polar({4000, 0}, 4000, 120), {0, 4000}},
  };
  for (const AngleCase& c : angles) {
    const std::array<XY, 4> sq{XY{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}};
    const auto [p, pr] = PlaneOf({XYZ{0, 0, 0}, {4000, 0, 0}, {4000, 4000, 0}, {0, 4000, 0}});
    Current(pr, 0);
    win.cells.clear();
    EXPECT_EQ(Type(c.caption, c.typed), QString::fromUtf8(c.typed)) << c.caption;
    const int k = c.n % 4 + 1;
    for (int i = 1; i <= 4; ++i) ExpectPt("Plane", p, i, i == k ? c.swung : sq[i - 1], c.caption);
    ASSERT_EQ(win.cells.size(), 1u) << c.caption;
    EXPECT_EQ(win.cells[0].first, k) << c.caption;
    EXPECT_NEAR(win.cells[0].second.toDouble(), angleAt(c.swung, sq[c.n - 1], c.after), 0.011) << c.caption;
  }
  {
    // Edge 1 lengthened: corner 2 slides along it; row 20 shows edge 2 anew.
    const auto [p, pr] = PlaneOf({XYZ{0, 0, 0}, {4000, 0, 0}, {4000, 4000, 0}, {0, 4000, 0}});
    Current(pr, 0);
    win.cells.clear();
    EXPECT_EQ(Type("Length(1)", "5,000"), QStringLiteral("5,000"));
    ExpectPt("Plane", p, 2, {5000, 0}, "length");
    ASSERT_EQ(win.cells.size(), 1u);
    EXPECT_EQ(win.cells[0].first, 20);
    EXPECT_NEAR(win.cells[0].second.remove(u',').toDouble(), std::hypot(1000.0, 4000.0), 0.011);
  }
  // Edge 2 of the sloped face, 3000 x sqrt(2) long, halved: corner 3 comes
  // half way down the slope.
  const auto [p, pr] = PlaneOf(Slope45());
  Current(pr, 0);
  const double half = 3000 * std::sqrt(2.0) / 2;
  EXPECT_EQ(Type(QStringLiteral("Length(2)"), QString::number(half, 'f', 3)), QStringLiteral("2,121.32"));
  ExpectCorner(p, 3, {4000, 1500, 1500}, "edge 2");
  ExpectCorner(p, 4, {0, 3000, 3000}, "edge 2");
}

// A level roof raised above the ground: a typed angle or length that turns
// its first edge moves the one corner it names; the other three stay where
// they are, at the roof's height.
TEST_F(CornerEdits, ARaisedLevelFaceKeepsItsOtherCornersWhenItsFirstEdgeTurns) {
  struct Case {
    const char* caption;
    const char* typed;
    int moved;
    XY to;
  };
  const Case cases[] = {
      // Closed at corner 1: corner 2 turns towards corner 4.
      {"Angle(1) [deg]", "80", 2, Polar({0, 0}, 4000, 10)},
      // Edge 4 lengthened: corner 1 slides on along it, away from corner 4.
      {"Length(4)", "5,000", 1, {0, -1000}},
  };
  for (const Case& c : cases) {
    const std::array<XY, 4> sq{XY{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}};
    const auto [p, pr] = PlaneOf({XYZ{0, 0, 3000}, {4000, 0, 3000}, {4000, 4000, 3000}, {0, 4000, 3000}});
    Current(pr, 0);
    EXPECT_EQ(Type(c.caption, c.typed), QString::fromUtf8(c.typed)) << c.caption;
    for (int i = 1; i <= 4; ++i) {
      const XY want = i == c.moved ? c.to : sq[static_cast<size_t>(i - 1)];
      ExpectCorner(p, i, {want.x, want.y, 3000}, c.caption);
    }
  }
}

TEST_F(CornerEdits, APlaneEdgeEndsOnTheFacesHeightZeroLine) {
  {
    // The slope lifted by 1000: edge 4 runs down from corner 4 to corner 1;
    // lengthened far, corner 1 stops where the face meets the ground, at
    // y = -1000, and row 19 shows edge 1 anew.
    const auto [p, pr] = PlaneOf({XYZ{0, 0, 1000}, {4000, 0, 1000}, {4000, 3000, 4000}, {0, 3000, 4000}});
    Current(pr, 0);
    win.cells.clear();
    EXPECT_NEAR(Type("Length(4)", "10000").remove(u',').toDouble(), 4000 * std::sqrt(2.0), 0.011);
    ExpectCorner(p, 1, {0, -1000, 0}, "cut");
    ExpectCorner(p, 2, {4000, 0, 1000}, "cut");
    ASSERT_EQ(win.cells.size(), 1u);
    EXPECT_EQ(win.cells[0].first, 19);
    EXPECT_NEAR(win.cells[0].second.remove(u',').toDouble(), std::hypot(4000.0, 1000.0, 1000.0), 0.011);
  }
  // On the ground already: corner 1 stays, the edit is still one step.
  const auto [p, pr] = PlaneOf(Slope45());
  Current(pr, 0);
  EXPECT_EQ(Type("Length(4)", "6000"), QStringLiteral("4,242.64"));
  EXPECT_TRUE(changed);
  ExpectCorner(p, 1, {0, 0, 0}, "grounded");
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
}

TEST_F(CornerEdits, PlaneAzimuthTurnsTheSelectionAboutTheCentre) {
  const auto [p, pr] = PlaneOf(Slope45());
  const auto [l, lr] = Line(2000, 5000, 2000, 6000);
  Current(pr, 0);
  PickListed(lr);
  // The face looks down -Y (-90); 0 turns everything a quarter turn
  // counter-clockwise about its centre (2000, 1500).
  auto turned = [](XY q) { return XY{2000 - (q.y - 1500), 1500 + (q.x - 2000)}; };
  EXPECT_EQ(Type("Azimuth [deg]", "0"), QStringLiteral("0"));
  EXPECT_TRUE(changed);
  const std::array<XYZ, 4> was = Slope45();
  for (int n = 1; n <= 4; ++n) {
    const XY t = turned({was[n - 1].x, was[n - 1].y});
    ExpectCorner(p, n, {t.x, t.y, was[n - 1].z}, "turned");
  }
  ExpectPt("Line", l, 1, turned({2000, 5000}), "line");
  EXPECT_EQ(Type("Inclination [deg]", "45"), QStringLiteral("45"));
  EXPECT_FALSE(changed);
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
  ASSERT_OK(Undo());
  ExpectCorner(p, 3, {4000, 3000, 3000}, "undone");
  ExpectPt("Line", l, 1, {2000, 5000}, "undone");
}

TEST_F(CornerEdits, PlaneInclinationTurnsTheFaceAboutItsLowestLine) {
  // Corners 3 and 4 lie 3000 x sqrt(2) from the lowest line in the face.
  const double r = 3000 * std::sqrt(2.0);
  struct Case {
    const char* typed;
    double y, z;
    const char* shown;
  };
  const Case cases[] = {
      {"30", r * std::cos(30 * kPi / 180), r * std::sin(30 * kPi / 180), "30"},
      {"90", 0, r, "90"},
      {"0", r, 0, "0"},
      // 200 acts as 160: the face leans over the lowest line.
      {"200", r * std::cos(160 * kPi / 180), r * std::sin(160 * kPi / 180), "160"},
  };
  for (const Case& c : cases) {
    const auto [p, pr] = PlaneOf(Slope45());
    // A second plane on the same slope, beside it: it turns with the face.
    const auto [q, qr] = PlaneOf({XYZ{5000, 0, 0}, {6000, 0, 0}, {6000, 3000, 3000}, {5000, 3000, 3000}});
    Current(pr, 0);
    PickListed(qr);
    EXPECT_EQ(Type("Inclination [deg]", c.typed), QString::fromUtf8(c.shown)) << c.typed;
    ExpectCorner(q, 3, {6000, c.y, c.z}, std::string("beside ") + c.typed);
    ExpectCorner(p, 1, {0, 0, 0}, c.typed);
    ExpectCorner(p, 2, {4000, 0, 0}, c.typed);
    ExpectCorner(p, 3, {4000, c.y, c.z}, c.typed);
    ExpectCorner(p, 4, {0, c.y, c.z}, c.typed);
    EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit) << c.typed;
  }
}

TEST_F(CornerEdits, PlaneHeightAndWidthStretchTheFaceInItsPlane) {
  const double up = 3000 * std::sqrt(2.0);
  {
    const auto [p, pr] = PlaneOf(Slope45());
    Current(pr, 0);
    // Halved up the slope: the lowest line stays.
    EXPECT_EQ(Type(QStringLiteral("Height"), QString::number(up / 2, 'f', 3)), QStringLiteral("2,121.32"));
    ExpectCorner(p, 1, {0, 0, 0}, "height");
    ExpectCorner(p, 3, {4000, 1500, 1500}, "height");
    ExpectCorner(p, 4, {0, 1500, 1500}, "height");
    EXPECT_NEAR(F("Plane", p, "PRect_Top") - F("Plane", p, "PRect_Bottom"), up / 2, kTol);
    EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
    ASSERT_OK(Undo());
    ExpectCorner(p, 3, {4000, 3000, 3000}, "undone");
  }
  // Halved along the slope's level lines: the side at x = 0 stays, the
  // heights too.
  const auto [p, pr] = PlaneOf(Slope45());
  Current(pr, 0);
  EXPECT_EQ(Type("Width", "2000"), QStringLiteral("2,000"));
  ExpectCorner(p, 1, {0, 0, 0}, "width");
  ExpectCorner(p, 2, {2000, 0, 0}, "width");
  ExpectCorner(p, 3, {2000, 3000, 3000}, "width");
  ExpectCorner(p, 4, {0, 3000, 3000}, "width");
  // A width of 0 or less would collapse or turn the face: refused quietly.
  for (const char* typed : {"0", "-500"}) {
    const std::string before = DumpTables();
    EXPECT_EQ(Type("Width", typed), QStringLiteral("2,000")) << typed;
    EXPECT_FALSE(changed) << typed;
    EXPECT_EQ(DumpTables(), before) << typed;
  }
}

}  // namespace
}  // namespace hgn::testing

namespace hgn::testing {
namespace {

// Before a typed edit goes ahead the drawing is rubbed out: a site piece
// with its whole site and roads, a plane with the whole selection, any
// other object alone.
TEST_F(CornerEdits, ATypedEditRubsOutTheWholeSelectionForASitePieceOrAPlane) {
  const auto [s, sr] = Site({0, 0}, {4000, 0}, {0, 3000});
  const auto [s2, s2r] = Site({4000, 0}, {4000, 3000}, {0, 3000});
  const auto [p, pr] = PlaneOf({XYZ{10000, 0, 1000}, {14000, 0, 1000}, {14000, 3000, 1000}, {10000, 3000, 1000}});
  const auto [l, lr] = Line(0, 8000, 3000, 8000);
  const struct {
    int16_t row;
    const char* caption;
    const char* typed;
    QStringList rubbed;  // what is painted over, in order
  } cases[] = {
      {sr, "Angle(1) [deg]", "60", {QStringLiteral("FcsClipped")}},
      {sr, "X(1)", "500", {QStringLiteral("FcsClipped")}},
      {pr, "Z(2)", "2500", {QStringLiteral("FcsClipped")}},
      {lr, "Length", "2000", {QStringLiteral("Erase 2/%1").arg(l)}},
  };
  for (const auto& c : cases) {
    Current(c.row, 0);
    win.log.clear();
    Type(c.caption, c.typed);
    const std::string what = std::string(c.caption) + " " + c.typed;
    EXPECT_TRUE(changed) << what;
    QStringList rubbed;
    for (const QString& e : win.log)
      if (e == QStringLiteral("FcsClipped") || e.startsWith(QStringLiteral("Erase"))) rubbed << e;
    EXPECT_EQ(rubbed.join(QStringLiteral(", ")).toStdString(), c.rubbed.join(QStringLiteral(", ")).toStdString())
        << what << ": " << win.log.join(QStringLiteral(", ")).toStdString();
  }
  (void)s;
  (void)s2;
  (void)s2r;
  (void)p;
}

}  // namespace
}  // namespace hgn::testing
