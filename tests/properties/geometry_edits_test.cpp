// The geometry rows of the object grid typed through the object commit: the
// azimuth, length, coordinate, road distance, road inclination and height
// writers move the selection as the mouse would, refuse what the mouse edit
// refuses without changing anything, and leave one undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "properties/geometry_edits.h"
#include "properties/typed_edits_fixture.h"

namespace hgn::testing {
namespace {


using GeometryEdits = TypedEdits;

TEST(AzimuthMaths, UpIsZeroAndLeftIsNinety) {
  struct Case {
    float azimuth;
    double x, y;
  };
  for (const Case c : {Case{0, 0, 1}, Case{90, -1, 0}, Case{-90, 1, 0}, Case{180, 0, -1}, Case{450, -1, 0}}) {
    const PointXY u = AzimuthDirection(c.azimuth);
    EXPECT_NEAR(u.X, c.x, 1e-4) << c.azimuth;
    EXPECT_NEAR(u.Y, c.y, 1e-4) << c.azimuth;
  }
  EXPECT_NEAR(AzimuthOf({10, 0}), -90.0, 1e-3);
  EXPECT_NEAR(AzimuthOf({0, -10}), -180.0, 1e-3);
  EXPECT_NEAR(AzimuthOf({-10, 0}), 90.0, 1e-3);
}

TEST_F(GeometryEdits, LineAzimuthAndLengthKeepTheCurrentPoint) {
  // A line from (0, 0) to (1000, 0): azimuth -90, length 1000.
  struct Case {
    const char* caption;
    const char* typed;
    int16_t edge;
    double x1, y1, x2, y2;
    const char* shown;
  };
  const Case cases[] = {
      {"Azimuth [deg]", "0", 0, 500, -500, 500, 500, "0"},
      {"Azimuth [deg]", "0", 1, 0, 0, 0, 1000, "0"},
      {"Azimuth [deg]", "0", 2, 1000, -1000, 1000, 0, "0"},
      {"Azimuth [deg]", "450", 1, 0, 0, -1000, 0, "90"},
      {"Length", "2000", 0, -500, 0, 1500, 0, "2,000"},
      {"Length", "2000", 1, 0, 0, 2000, 0, "2,000"},
      {"Length", "2000", 2, -1000, 0, 1000, 0, "2,000"},
      // The length reads through the thousands separator; the azimuth reads
      // the number as typed, which a "," ends: 1 degree.
      {"Length", "1,500", 1, 0, 0, 1500, 0, "1,500"},
      {"Azimuth [deg]", "1,80", 1, 0, 0, -17.45, 999.85, "1"},
  };
  for (const Case& c : cases) {
    const auto [l, lr] = Line(0, 0, 1000, 0);
    Current(lr, c.edge);
    const std::string what = std::string(c.caption) + " " + c.typed + " at " + std::to_string(c.edge);
    EXPECT_EQ(Type(QString::fromUtf8(c.caption), QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << what;
    EXPECT_TRUE(changed) << what;
    ExpectPt("Line", l, 1, c.x1, c.y1, what);
    ExpectPt("Line", l, 2, c.x2, c.y2, what);
    EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit) << what;
  }
}

TEST_F(GeometryEdits, AnEqualValueChangesNothing) {
  const auto [l, lr] = Line(0, 0, 1000, 0);
  Current(lr, 1);
  undo[kUndoCode] = kUndoMove;
  const std::string before = DumpTables();
  EXPECT_EQ(Type(QStringLiteral("Length"), QStringLiteral("1,000.004")), QStringLiteral("1,000.004"));
  EXPECT_EQ(Type(QStringLiteral("X(2)"), QStringLiteral("1000")), QStringLiteral("1000"));
  EXPECT_FALSE(changed);
  EXPECT_EQ(DumpTables(), before);
  EXPECT_EQ(undo[kUndoCode], kUndoMove);
}

TEST_F(GeometryEdits, UndoPutsTheTypedEditBack) {
  const auto [l, lr] = Line(0, 0, 1000, 0);
  Current(lr, 0);
  Type(QStringLiteral("Length"), QStringLiteral("3000"));
  ExpectPt("Line", l, 1, -1000, 0, "edited");
  ASSERT_OK(Undo());
  ExpectPt("Line", l, 1, 0, 0, "undone");
  ExpectPt("Line", l, 2, 1000, 0, "undone");
  ASSERT_OK(Undo());
  ExpectPt("Line", l, 2, 2000, 0, "redone");
}

TEST_F(GeometryEdits, CoordinatesMoveThePointAndAMarkerMovesTheSelection) {
  const auto [l, lr] = Line(0, 0, 1000, 0);
  Current(lr, 0);
  EXPECT_EQ(Type(QStringLiteral("Y(2)"), QStringLiteral("250")), QStringLiteral("250"));
  ExpectPt("Line", l, 2, 1000, 250, "line Y(2)");
  ExpectPt("Line", l, 1, 0, 0, "line Y(2)");
  // A marker with a line selected too: both move by the difference along X.
  const auto [m, mr] = Obj(kKindMarker, {{"Pt(1)_X", 100.0f}, {"Pt(1)_Y", 100.0f}});
  Current(mr, 0);
  PickListed(lr);
  EXPECT_EQ(Type(QStringLiteral("X(1)"), QStringLiteral("400")), QStringLiteral("400"));
  ExpectPt("Marker", m, 1, 400, 100, "marker");
  ExpectPt("Line", l, 1, 300, 0, "line with the marker");
  ExpectPt("Line", l, 2, 1300, 250, "line with the marker");
}

TEST_F(GeometryEdits, ArcAzimuthTurnsAboutTheCentreOrTheSourcePoint) {
  struct Case {
    int16_t edge;
    double cx, cy, sx, sy;
  };
  for (const Case c : {Case{0, 0, 0, 0, 1000}, Case{3, 1000, -1000, 1000, 0}}) {
    const auto [a, ar] = Arc({0, 0}, {1000, 0}, 0, 90, {1000, 0}, {0, 1000});
    Current(ar, c.edge);
    EXPECT_EQ(Type(QStringLiteral("Azimuth [deg]"), QStringLiteral("0")), QStringLiteral("0")) << c.edge;
    EXPECT_NEAR(F("Arc", a, "At(1)_X"), c.cx, kTol) << c.edge;
    EXPECT_NEAR(F("Arc", a, "At(1)_Y"), c.cy, kTol) << c.edge;
    EXPECT_NEAR(F("Arc", a, "At(2)_X"), c.sx, kTol) << c.edge;
    EXPECT_NEAR(F("Arc", a, "At(2)_Y"), c.sy, kTol) << c.edge;
  }
}

TEST_F(GeometryEdits, SiteAzimuthTurnsTheWholeSite) {
  const auto [s, sr] = Site({0, 0}, {3000, 0}, {0, 3000});
  const auto [t, tr] = Site({3000, 0}, {3000, 3000}, {0, 3000});
  const auto [r, rr] = Road({0, -1000}, {3000, -1000});
  Current(sr, 0);
  // Shadows shown and up to date before the turn.
  Fields("Layer", 0, {{"SLCng", false}, {"TLCng", false}, {"GLCng", false}, {"MSLDsp", true}, {"MTLDsp", true}});
  // Side 1 points right (-90); typed 0 turns everything a quarter turn
  // counter-clockwise about the piece's centroid (1000, 1000).
  EXPECT_EQ(Type(QStringLiteral("Azimuth [deg]"), QStringLiteral("0")), QStringLiteral("0"));
  // The turned site is written back as every turn is: what was computed
  // from the site before is stale and no longer shown.
  for (const char* flag : {"SLCng", "TLCng", "GLCng"}) EXPECT_NE(F("Layer", 0, flag), 0.0f) << flag;
  for (const char* flag : {"MSLDsp", "MTLDsp"}) EXPECT_EQ(F("Layer", 0, flag), 0.0f) << flag;
  auto turned = [](double x, double y) { return std::pair{1000 - (y - 1000), 1000 + (x - 1000)}; };
  struct Want {
    const char* table;
    int16_t dms;
    int n;
    double x, y;
  };
  const Want wants[] = {{"Plot", s, 1, 0, 0}, {"Plot", s, 2, 3000, 0}, {"Plot", t, 2, 3000, 3000},
                        {"Road", r, 1, 0, -1000}, {"Road", r, 2, 3000, -1000}};
  for (const Want& w : wants) {
    const auto [x, y] = turned(w.x, w.y);
    ExpectPt(w.table, w.dms, w.n, x, y, w.table);
  }
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
  ASSERT_OK(Undo());
  ExpectPt("Plot", t, 2, 3000, 3000, "undone");
  ExpectPt("Road", r, 1, 0, -1000, "undone");
}

TEST_F(GeometryEdits, RefusedEditsChangeNothingAndLeaveNothingToUndo) {
  // A counter-clockwise site and a free road 1000 below its first side.
  const auto [s, sr] = Site({0, 0}, {10000, 0}, {0, 10000});
  const auto [r, rr] = Road({2000, -1000}, {6000, -1000});
  struct Case {
    int16_t lns;
    int16_t edge;
    const char* caption;
    const char* typed;
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      // Corner 3 below side 1 turns the piece over.
      {sr, 0, "Y(3)", "-5000", "敷地が反転するため、変形できません。", "10,000"},
      // The road's end 2 inside the site.
      {rr, 0, "Y(2)", "500", "道路が敷地内を通るため、変形できません。", "-1,000"},
      // Both ends moved as one step: the lengthened road would reach into the site.
      {rr, 0, "Azimuth [deg]", "0", "道路が敷地内を通るため、変形できません。", "-90"},
  };
  for (const Case& c : cases) {
    Current(c.lns, c.edge);
    // The site's edits select every site piece and road first: already so here.
    PickListed(c.lns == sr ? rr : sr);
    undo = UndoRecord{3, 7, 1, -1, 0, 0, 0, -1, 0, 0, 0};
    win.messages.clear();
    const std::string before = DumpTables();
    EXPECT_EQ(Type(QString::fromUtf8(c.caption), QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown))
        << c.caption;
    EXPECT_EQ(DumpTables(), before) << c.caption;
    ASSERT_EQ(win.messages.size(), 1u) << c.caption;
    EXPECT_EQ(win.messages[0], QString::fromUtf8(c.message));
    EXPECT_EQ(undo[kUndoCode], kUndoNone) << c.caption;
    EXPECT_EQ(undo[kUndoIsUndo], 0) << c.caption;
  }
}

TEST_F(GeometryEdits, RoadDistanceMovesTheEndAcrossItsSide) {
  // Side 1 of the site runs along +X: outside is -Y.
  const auto [s, sr] = Site({0, 0}, {10000, 0}, {0, 10000});
  const auto [r, rr] = Road({2000, -1000}, {8000, -1000});
  Fields("Road", r, {{"RRef_X", s}, {"RRef_Y", 1}, {"RDist_X", 1000.0f}, {"RDist_Y", 1000.0f}});
  Current(rr, 0);
  EXPECT_EQ(Type(QStringLiteral("Distance(1)"), QStringLiteral("3,000")), QStringLiteral("3,000"));
  EXPECT_TRUE(changed);
  ExpectPt("Road", r, 1, 2000, -3000, "distance");
  ExpectPt("Road", r, 2, 8000, -1000, "distance");
  EXPECT_NEAR(F("Road", r, "RDist_X"), 3000.0f, kTol);
  EXPECT_NEAR(F("Road", r, "RDist_Y"), 1000.0f, kTol);
  // Inside the site: refused, nothing written.
  const std::string before = DumpTables();
  EXPECT_EQ(Type(QStringLiteral("Distance(2)"), QStringLiteral("-500")), QStringLiteral("1,000"));
  EXPECT_EQ(DumpTables(), before);
  ASSERT_EQ(win.messages.size(), 1u);
  // Undo goes back past the refusal to nothing.
  EXPECT_EQ(undo[kUndoCode], kUndoNone);
}

// A typed coordinate of a road's end on a site side moves the end; the road
// is then as wide at that end as the end lies from the side, in the same
// undo step, and the row shows it.
TEST_F(GeometryEdits, AMovedRoadEndIsAsWideAsItLiesFromItsSide) {
  const auto [s, sr] = Site({0, 0}, {10000, 0}, {0, 10000});
  const auto [r, rr] = Road({2000, -1000}, {8000, -1000});
  Fields("Road", r, {{"RRef_X", s}, {"RRef_Y", 1}, {"RDist_X", 1000.0f}, {"RDist_Y", 1000.0f}});
  Current(rr, 0);
  EXPECT_EQ(Type(QStringLiteral("Y(1)"), QStringLiteral("-4000")), QStringLiteral("-4,000"));
  EXPECT_NEAR(F("Road", r, "RDist_X"), 4000.0f, kTol);
  EXPECT_NEAR(F("Road", r, "RDist_Y"), 1000.0f, kTol);
  ASSERT_OK(Undo());
  EXPECT_EQ(F("Road", r, "RDist_X"), 1000.0f);
  ASSERT_OK(Undo());
  EXPECT_NEAR(F("Road", r, "RDist_X"), 4000.0f, kTol);
}

TEST_F(GeometryEdits, AnUnattachedRoadKeepsItsDistance) {
  const auto [r, rr] = Road({2000, -1000}, {8000, -1000});
  Fields("Road", r, {{"RDist_Y", 1234.0f}});
  Current(rr, 0);
  const std::string before = DumpTables();
  EXPECT_EQ(Type(QStringLiteral("Distance(2)"), QStringLiteral("3000")), QStringLiteral("1,234"));
  // Nothing moves, but the drawing is shown again as after an edit.
  EXPECT_TRUE(changed);
  EXPECT_EQ(DumpTables(), before);
  EXPECT_EQ(undo[kUndoCode], -1);
}

TEST_F(GeometryEdits, RoadInclinationRaisesTheUpperEnd) {
  struct Case {
    float z1, z2, length;
    const char* typed;
    double want1, want2;
  };
  const double tan10 = std::tan(10 * kPi / 180);
  const double tan45 = std::tan(45 * kPi / 180);
  const Case cases[] = {
      {5000, 2000, 10000, "10", 2000 + 10000 * tan10, 2000},
      {0, 0, 10000, "45", 0, 10000 * tan45},
      {1000, 3000, 8000, "-5", 1000, 1000 + 8000 * std::tan(-5 * kPi / 180)},
      // Below the ground: the end stands on it.
      {1000, 3000, 8000, "-30", 1000, 0},
  };
  for (const Case& c : cases) {
    const auto [r, rr] = Road({0, -1000}, {c.length, -1000}, c.z1, c.z2);
    Current(rr, 0);
    const QString shown = Type(QStringLiteral("Inclination [deg]"), QString::fromUtf8(c.typed));
    EXPECT_NEAR(F("Road", r, "Zp(1)"), c.want1, 0.05) << c.typed;
    EXPECT_NEAR(F("Road", r, "Zp(2)"), c.want2, 0.05) << c.typed;
    const double slope = std::atan(std::fabs(c.want2 - c.want1) / c.length) * 180 / kPi;
    EXPECT_NEAR(shown.toDouble(), slope, 0.006) << c.typed;
    ExpectPt("Road", r, 2, c.length, -1000, c.typed);
  }
}

TEST_F(GeometryEdits, HeightsGoToEveryCornerAndEndOnThePoint) {
  // Two pieces sharing corner (10000, 0) and a road end on it.
  const auto [a, ar] = Site({0, 0}, {10000, 0}, {0, 10000});
  const auto [b, br] = Site({10000, 0}, {10000, 10000}, {0, 10000});
  const auto [r, rr] = Road({10000, 0}, {10000, -5000}, 100, 200);
  Current(ar, 0);
  EXPECT_EQ(Type(QStringLiteral("Z(2)"), QStringLiteral("1,500.125")), QStringLiteral("1,500.13"));
  EXPECT_TRUE(changed);
  EXPECT_FLOAT_EQ(F("Plot", a, "Zp(2)"), 1500.125f);
  EXPECT_FLOAT_EQ(F("Plot", b, "Zp(1)"), 1500.125f);
  EXPECT_FLOAT_EQ(F("Road", r, "Zp(1)"), 1500.125f);
  EXPECT_FLOAT_EQ(F("Road", r, "Zp(2)"), 200.0f);
  EXPECT_FLOAT_EQ(F("Plot", a, "Zp(1)"), 0.0f);
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
  ASSERT_OK(Undo());
  EXPECT_FLOAT_EQ(F("Plot", a, "Zp(2)"), 0.0f);
  EXPECT_FLOAT_EQ(F("Plot", b, "Zp(1)"), 0.0f);
  EXPECT_FLOAT_EQ(F("Road", r, "Zp(1)"), 100.0f);
}

}  // namespace
}  // namespace hgn::testing
