/*
 * Typing a value into an object's property row is tested from the commit to its effects. A test
 * adds records to the fixture's database, makes one current and shows its page, then TypeObject
 * commits a text and returns what the cell shows afterwards. Geometry edits are checked as the
 * requests collected in win.moves, which the fake window records without carrying out, while other
 * edits are read back from the tables. The changed flag tells whether an edit marked the document.
 * The ArcSweep test covers the angle arithmetic alone, without a database.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/arcs.h"
#include "grid_fixture.h"
#include "model/object_list.h"
#include "properties/arc_edits.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

// Exactly 360 stays a full circle, while 400 becomes 40 and 720 becomes 0. A negative sweep passes
// through as it is.
TEST(ArcSweep, WholeTurnsAboveAFullCircleOnly) {
  EXPECT_FLOAT_EQ(ArcSweepReduce(720.0f), 0.0f);
  EXPECT_FLOAT_EQ(ArcSweepReduce(360.0f), 360.0f);
  EXPECT_FLOAT_EQ(ArcSweepReduce(400.0f), 40.0f);
  EXPECT_FLOAT_EQ(ArcSweepReduce(-30.0f), -30.0f);
  struct Case {
    PointXY angles;
    float sweep;
    int16_t edge;
    PointXY want;
  };
  // Edge 1 keeps the start: 150 + 60 = 210, which is written as -150. Edge 2 keeps the end: -150 -
  // 60 = -210, written as 150. Edges 0 and 3 spread the sweep evenly about 0, not about the old
  // middle, so 90 gives -45 to 45. Edge 5 leaves the angles alone.
  const Case cases[] = {{{150, 170}, 60, 1, {150, -150}},
                        {{-210, -150}, 60, 2, {150, -150}},
                        {{10, 20}, 90, 0, {-45, 45}},
                        {{10, 20}, 90, 3, {-45, 45}},
                        {{10, 20}, 90, 5, {10, 20}},
                        {{0, 20}, 30, 1, {0, 30}}};
  for (const Case& c : cases) {
    const PointXY got = ArcSweepAngles(c.angles, c.sweep, c.edge);
    EXPECT_FLOAT_EQ(got.X, c.want.X) << c.edge;
    EXPECT_FLOAT_EQ(got.Y, c.want.Y) << c.edge;
  }
}

class ObjectCommit : public GridDb {
 protected:
  // An arc around (0, 0) with radius 1000 from `start` to `end` degrees.
  int16_t AddArc(float start, float end, int16_t edge) {
    // Add gives two different numbers: dms addresses the record in its own table, lbRow the row in
    // the layer's list. Current takes the list row, Put and Get take the record.
    const auto [dms, lbRow] = Add(3, 1, QStringLiteral("Arc"), 1);
    for (auto [f, v] : std::initializer_list<std::pair<const char*, float>>{
             {"At(1)_X", 0}, {"At(1)_Y", 0}, {"At(2)_X", 1000}, {"At(2)_Y", 0}, {"At(3)_X", start}, {"At(3)_Y", end},
             {"At(4)_X", 1}})
      Put("Arc", dms, f, v);
    Current(lbRow, edge);
    ShowPage(QStringLiteral("Arc"));
    return dms;
  }
};

TEST_F(ObjectCommit, ArcSweepMovesTheFreeEnd) {
  AddArc(150, 170, 1);
  TypeObject(QStringLiteral("Angle [deg]"), QStringLiteral("60"));
  ASSERT_EQ(win.moves.size(), 1u);
  // With edge 1 the start at 150 is fixed, so a sweep of 60 asks for the end to go to 210, the
  // same direction as -150.
  const NumericMoveRequest& m = win.moves[0];
  EXPECT_EQ(m.kind, 3);
  EXPECT_EQ(m.part, 2);
  EXPECT_EQ(m.vertex, 2);
  // The end point at -150 degrees on the circle of radius 1000.
  const double a = -150.0 * 3.14159265358979 / 180.0;
  EXPECT_NEAR(m.target.X, 1000 * std::cos(a), 1.0);
  EXPECT_NEAR(m.target.Y, 1000 * std::sin(a), 1.0);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(win.Drew());
}

TEST_F(ObjectCommit, ArcAspectRatioAndRadiusGuards) {
  const int16_t dms = AddArc(0, 90, 0);
  // A selected arc also has its values in FcsObj, so an accepted ratio has to arrive in both that
  // row and the Arc record.
  Select(3, dms, 1);
  // Out of 0.1 to 10: refused, the stored ratio shown.
  EXPECT_EQ(TypeObject(QStringLiteral("AspectRatio"), QStringLiteral("20")), QStringLiteral("1"));
  EXPECT_FALSE(changed);
  EXPECT_EQ(TypeObject(QStringLiteral("AspectRatio"), QStringLiteral("2")), QStringLiteral("2"));
  EXPECT_FLOAT_EQ(static_cast<float>(db::ToDouble(Get("FcsObj", 0, "Pt(4)_X")).value_or(0)), 2.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(db::ToDouble(Get("Arc", dms, "At(4)_X")).value_or(0)), 2.0f);
  // The end point follows the new ratio: at 90 degrees it lies 2000 above the centre.
  EXPECT_NEAR(db::ToDouble(Get("Arc", dms, "Pt(2)_Y")).value_or(0), 2000.0, 1.0);
  // A radius of 0 moves nothing.
  Put("Arc", dms, "At(2)_X", 0.0f);
  // Emptied so that the check below sees only the radius edit. With centre and axis point both at
  // (0, 0) there is no direction along which 500 could be laid off.
  win.moves.clear();
  TypeObject(QStringLiteral("Radius"), QStringLiteral("500"));
  EXPECT_TRUE(win.moves.empty());
}

TEST_F(ObjectCommit, ArcRadiusKeepsTheCentreOrTheAxisPoint) {
  AddArc(0, 90, 3);
  TypeObject(QStringLiteral("Radius"), QStringLiteral("400"));
  ASSERT_EQ(win.moves.size(), 1u);
  // Edge 3: the axis point (1000, 0) stays, the centre moves to 600 along the axis.
  EXPECT_EQ(win.moves[0].part, 3);
  EXPECT_EQ(win.moves[0].vertex, 0);
  // The axis point at 1000 less the typed radius of 400 gives 600.
  EXPECT_NEAR(win.moves[0].target.X, 600.0, 0.01);
  EXPECT_NEAR(win.moves[0].target.Y, 0.0, 0.01);
  Current(1, 1);  // the arc on list row 1 with edge 1: the centre stays
  TypeObject(QStringLiteral("Radius"), QStringLiteral("400"));
  ASSERT_EQ(win.moves.size(), 2u);
  EXPECT_EQ(win.moves[1].vertex, 3);
  // The first request was only recorded, so the centre is still at 0 and the axis point is asked
  // to go to 0 + 400.
  EXPECT_NEAR(win.moves[1].target.X, 400.0, 0.01);
}

TEST_F(ObjectCommit, CompassLengthShowsTheTypedLength) {
  const auto [dms, lbRow] = Add(1, 1, QStringLiteral("N"), 1);
  Put("Compas", dms, "CLeng", 20.0f);
  Put("Compas", dms, "Pt_X", 100.0f);
  Put("Compas", dms, "Pt_Y", 100.0f);
  Put("Layer", 0, "Azimuth", 0.0f);
  Current(lbRow, 1);
  ShowPage(QStringLiteral("Compas"));
  // The cell shows the typed length formatted, whatever the move stored (the fake moves nothing).
  EXPECT_EQ(TypeObject(QStringLiteral("Length"), QStringLiteral("30.000")), QStringLiteral("30"));
  ASSERT_EQ(win.moves.size(), 1u);
  EXPECT_EQ(win.moves[0].vertex, 0);  // the far end stays, the centre moves
  EXPECT_TRUE(changed);
}

TEST_F(ObjectCommit, MarkerSizeEqualAfterRoundingChangesNothing) {
  const auto [dms, lbRow] = Add(9, 1, QStringLiteral("P"), 1);
  Put("Marker", dms, "mSz", 12.0f);
  Current(lbRow);
  ShowPage(QStringLiteral("Marker"));
  // 12.004 and the stored 12 are equal to two decimals, so nothing is written or logged and the
  // typed text stays in the cell.
  EXPECT_EQ(TypeObject(QStringLiteral("DispSize"), QStringLiteral("12.004")), QStringLiteral("12.004"));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(win.log.isEmpty());
  TypeObject(QStringLiteral("DispSize"), QStringLiteral("15"));
  EXPECT_FLOAT_EQ(static_cast<float>(db::ToDouble(Get("Marker", dms, "mSz")).value_or(0)), 15.0f);
  EXPECT_TRUE(changed);
  // A caption the marker does not have: as typed.
  changed = false;
  QString text = QStringLiteral("3");
  CommitContext c = Context();
  // The text is passed by reference and may be replaced by the commit, so the test calls it
  // directly and checks that the text comes back untouched.
  ASSERT_TRUE(ObjPropertyCommit(c, QStringLiteral("Radius"), text).ok());
  EXPECT_EQ(text, QStringLiteral("3"));
  EXPECT_FALSE(changed);
}

TEST_F(ObjectCommit, RenameIsCutNumberedAndMarksTheDocument) {
  const auto [a, rowA] = Add(2, 1, QStringLiteral("Wall"), 1);
  const auto [b, rowB] = Add(2, 1, QStringLiteral("Edge"), 1);
  // The list is filled by hand in place of a build, with the text, kind and record of each entry,
  // so that the rename has an entry to update.
  ObjList().ObjListTexts = {{QStringLiteral("Layer1 Layer"), 0, 0},
                            {QStringLiteral("Edge(1) Line"), 2, b},
                            {QStringLiteral("Wall(1) Line"), 2, a}};
  Current(rowB);
  ShowPage(QStringLiteral("Line"));
  TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), QStringLiteral("Wall"));
  EXPECT_EQ(db::ToText(Get("Line", b, "ObjName")).value_or(QString()), QStringLiteral("Wall"));
  EXPECT_EQ(Int("Line", b, "ObjIndex"), 0);  // the lowest free number of "Wall"
  EXPECT_TRUE(changed);
  const int32_t indexRow = objectGrid.RowOf(QStringLiteral("Index"));
  EXPECT_EQ(indexRow, 16);
  ASSERT_FALSE(win.cells.empty());
  EXPECT_EQ(win.cells.back(), std::make_pair(indexRow, QStringLiteral("0")));
  // The entry is rewritten where it stands, at position 1. Number 1 of "Wall" is taken by the
  // other line, so the renamed one gets 0.
  EXPECT_EQ(ObjList().ObjListTexts[1].text, QStringLiteral("Wall(0) Line"));
  const QString longName(70, QLatin1Char('w'));
  TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), longName);
  EXPECT_EQ(db::ToText(Get("Line", b, "ObjName")).value_or(QString()), longName.left(50));
}

}  // namespace
