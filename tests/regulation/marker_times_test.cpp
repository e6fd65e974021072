#include <gtest/gtest.h>

#include "regulation/marker_times.h"
#include "regulation/shadow_run.h"
#include "shadow_fixture.h"

using namespace hgn;
using hgn::testing::Box;
using hgn::testing::FakeShadowUi;
using hgn::testing::ShadowDb;

namespace {

TEST(SpanContains, EndsCountAndAreOrdered) {
  struct Case {
    float a, b, v;
    bool in;
  };
  for (const Case& c : {Case{1, 3, 2, true}, Case{3, 1, 2, true}, Case{1, 3, 3, true}, Case{1, 3, 1, true},
                        Case{1, 3, 3.001f, false}, Case{2, 2, 2, true}, Case{2, 2, 2.0001f, false}}) {
    std::array<float, 2> span{c.a, c.b};
    EXPECT_EQ(SpanContains(span, c.v), c.in) << c.a << " " << c.b << " " << c.v;
    EXPECT_LE(span[0], span[1]);
  }
}

TEST(MinuteRuns, RunsOfShadowedMinutes) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> flagged;  // inclusive ranges
    std::vector<ShadeRun> runs;
  };
  const std::vector<Case> cases = {
      {"in the open", {}, {}},
      {"all day", {{0, 480}}, {{0, 480}}},
      {"8:00 to 8:30", {{0, 29}}, {{0, 30}}},
      {"from 15:40 to the end", {{460, 480}}, {{460, 480}}},
      {"only at 16:00", {{480, 480}}, {{480, 480}}},
      {"morning and afternoon", {{10, 19}, {300, 359}}, {{10, 20}, {300, 360}}},
  };
  for (const Case& c : cases) {
    MinuteFlags flags{};
    for (auto [a, b] : c.flagged)
      for (int j = a; j <= b; ++j) flags[static_cast<size_t>(j)] = 1;
    EXPECT_EQ(MinuteRuns(flags), c.runs) << c.what;
    EXPECT_EQ(flags, MinuteFlags{}) << c.what;
  }
}

TEST(PtShadeTime, BordersAndCornersOfAShadow) {
  // An upright wall at noon with a table of N = 1: the shadow of the wall
  // from (0, 0) to (1000, 0), 500 high, reaches to y = 500 (SunY 32000).
  ShadowContext ctx;
  ctx.N = 1;
  ctx.Sun.SunX = {0, 0};
  ctx.Sun.SunY = {32000, 32000};
  const std::vector<GridFace> faces{
      GridFace{{GridCorner{0, 0, 0}, {1000, 0, 0}, {1000, 0, 500}, {0, 0, 500}, {0, 0, 0}}}};
  struct Case {
    PointXY p;
    bool shadow;
  };
  for (const Case& c : {Case{{500, 250}, true}, Case{{1000, 250}, true}, Case{{0, 500}, true},
                        Case{{1000.5f, 250}, false}, Case{{500, 500.5f}, false}, Case{{500, -0.5f}, false}}) {
    MinuteFlags flags{};
    PtShadeTime(ctx, c.p, faces, flags);
    EXPECT_EQ(flags[0] == 1, c.shadow) << c.p.X << " " << c.p.Y;
    EXPECT_EQ(flags[1] == 1, c.shadow) << c.p.X << " " << c.p.Y;
    EXPECT_EQ(flags[2] == 1, c.shadow) << c.p.X << " " << c.p.Y;
  }
  // A triangle touching the row in its corner only: a span of one point.
  const std::vector<GridFace> tri{
      GridFace{{GridCorner{0, 0, 0}, {1000, 0, 0}, {500, 1000, 0}, {500, 1000, 0}, {0, 0, 0}}}};
  ctx.Sun.SunY = {0, 0};
  for (const Case& c : {Case{{500, 1000}, true}, Case{{500.5f, 1000}, false}}) {
    MinuteFlags flags{};
    PtShadeTime(ctx, c.p, tri, flags);
    EXPECT_EQ(flags[0] == 1, c.shadow) << c.p.X;
  }
}

TEST(PtShadeTime, AMorningShadowSeenEdgeOnKeepsItsAfternoonSpan) {
  // A wall along the diagonal, 100 high, with the morning sun straight along
  // it (offset (+z, +z)): its morning shadow is a line, which the row y = 50
  // meets twice at x = 50. Its afternoon mirror (offset (-z, +z)) is a
  // parallelogram that the row crosses from x = -50 to x = 50.
  ShadowContext ctx;
  ctx.N = 1;
  ctx.Sun.SunX = {32000, 0};
  ctx.Sun.SunY = {32000, 0};
  const std::vector<GridFace> faces{
      GridFace{{GridCorner{0, 0, 0}, {100, 100, 0}, {100, 100, 100}, {0, 0, 100}, {0, 0, 0}}}};
  struct Case {
    PointXY p;
    bool morning, afternoon;
  };
  for (const Case& c : {Case{{0, 50}, false, true}, Case{{-50, 50}, false, true}, Case{{50, 50}, true, true},
                        Case{{-50.5f, 50}, false, false}}) {
    MinuteFlags flags{};
    PtShadeTime(ctx, c.p, faces, flags);
    EXPECT_EQ(flags[0] == 1, c.morning) << c.p.X;
    EXPECT_EQ(flags[2] == 1, c.afternoon) << c.p.X;
  }
}

class MarkerDriver : public ShadowDb {
 protected:
  db::Status Run(int16_t layer = 1) { return PointShadowCalc(work, layer, ui); }
  std::vector<ShadeRun> Runs(int16_t m) {
    std::vector<ShadeRun> out;
    db::Recordset rs = Open(MarkerTimesTable(m));
    while (!rs.Eof()) {
      out.push_back(ShadeRun{rs.Int16("X").value_or(-1), rs.Int16("Y").value_or(-1)});
      EXPECT_TRUE(rs.MoveNext().ok());
    }
    return out;
  }
  FakeShadowUi ui;
};

TEST_F(MarkerDriver, RunsPerMarkerByRowPosition) {
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  AddBox(1, Box{-6000, -4000, 6000, 4000, 15000});
  const int16_t north = AddMarker(1, {0, 8000});     // behind the building all day
  const int16_t hidden = AddMarker(1, {0, 9000}, false);
  const int16_t south = AddMarker(1, {0, -9000});    // in the sun
  const int16_t other = AddMarker(2, {0, 8000});
  ASSERT_TRUE(WorkTableCreate(work, MarkerTimesTable(other), "mS").ok());
  ASSERT_TRUE(Open(MarkerTimesTable(other)).Append({{"X", 1}, {"Y", 2}}).ok());
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(Runs(north), (std::vector<ShadeRun>{{0, 480}}));
  EXPECT_TRUE(Runs(south).empty());
  EXPECT_FALSE(work.TableExists(MarkerTimesTable(hidden)));
  EXPECT_EQ(Runs(other), (std::vector<ShadeRun>{{1, 2}}));
  EXPECT_FALSE(LayerFlag(1, "PTCng"));
  EXPECT_TRUE(LayerFlag(2, "PTCng"));
  EXPECT_EQ(ui.pointer, (std::vector<bool>{true, false}));
  EXPECT_EQ(south, north + 2);
}

TEST_F(MarkerDriver, EastAndWestPointsAreShadedInTheAfternoonAndTheMorning) {
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  AddBox(1, Box{-3000, -3000, 3000, 3000, 20000});
  const int16_t west = AddMarker(1, {-9000, 6000});
  const int16_t east = AddMarker(1, {9000, 6000});
  ASSERT_TRUE(Run().ok());
  const auto w = Runs(west), e = Runs(east);
  ASSERT_EQ(w.size(), 1u);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_LT(w[0].Y, 240);  // a morning shadow
  EXPECT_GT(e[0].X, 240);  // an afternoon shadow
  // Mirror images about noon: minute j in the morning is 480 - j after it.
  EXPECT_NEAR(w[0].X, 480 - (e[0].Y - 1), 1) << w[0].X << "-" << w[0].Y << " " << e[0].X << "-" << e[0].Y;
  EXPECT_NEAR(w[0].Y - w[0].X, e[0].Y - e[0].X, 1);
}

TEST_F(MarkerDriver, AFailureKeepsTheFlagAndTheOldRuns) {
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  AddBox(1, Box{-6000, -4000, 6000, 4000, 15000});
  const int16_t m = AddMarker(1, {0, 8000});
  ASSERT_TRUE(Run().ok());
  Layer(1, {{"PTCng", true}});
  ASSERT_TRUE(work.Exec("ALTER TABLE \"Plane\" RENAME TO \"PlaneGone\"").ok());
  EXPECT_FALSE(Run().ok());
  EXPECT_TRUE(LayerFlag(1, "PTCng"));
  EXPECT_EQ(Runs(m), (std::vector<ShadeRun>{{0, 480}}));
  EXPECT_EQ(ui.messages, (std::vector<QString>{db::kUnexpectedError}));
  EXPECT_TRUE(ui.PointerRestored());
}

// A latitude beyond the sun table, as an old file may hold it: the
// computation is skipped with its message; the hours and the flag stay.
TEST_F(MarkerDriver, ALatitudeTheSunTableDoesNotServeSkipsWithItsMessage) {
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  AddBox(1, Box{-6000, -4000, 6000, 4000, 15000});
  const int16_t m = AddMarker(1, {0, 8000});
  ASSERT_TRUE(Run().ok());
  for (float latitude : {70.0f, 95.0f}) {
    SCOPED_TRACE(latitude);
    ui.messages.clear();
    Shade({{"Latitude", latitude}});
    Layer(1, {{"PTCng", true}});
    EXPECT_TRUE(Run().ok());
    EXPECT_EQ(ui.messages, (std::vector<QString>{shadow_detail::kSunBelowHorizon}));
    EXPECT_TRUE(LayerFlag(1, "PTCng"));
    EXPECT_EQ(Runs(m), (std::vector<ShadeRun>{{0, 480}}));
    EXPECT_TRUE(ui.PointerRestored());
  }
}

TEST_F(MarkerDriver, NoFacesGiveEmptyTablesAndClearTheFlag) {
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  const int16_t m = AddMarker(1, {0, 8000});
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(Runs(m).empty());
  EXPECT_TRUE(work.TableExists(MarkerTimesTable(m)));
  EXPECT_FALSE(LayerFlag(1, "PTCng"));
}

}  // namespace
