// Whether a building lies in its layer's site: decided on real millimetres
// with the boundary counting as inside, so that the casters and the ground
// level see the same buildings at every scale.

#include "model/site_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tables.h"
#include "regulation/ground_level.h"
#include "regulation/marker_times.h"
#include "regulation/result_tables.h"
#include "regulation/shadow_casters.h"
#include "regulation/shadow_fixture.h"

namespace hgn {
namespace {

using testing::FakeShadowUi;
using testing::ShadowDb;

TEST(SiteArea, BoundaryWithinAMillimetreCountsAsInside) {
  // A 20 m by 15 m rectangle as two triangles, and a sliver with no area.
  const SiteArea site({{PointXY{0, 0}, {20000, 0}, {20000, 15000}},
                       {PointXY{0, 0}, {20000, 15000}, {0, 15000}},
                       {PointXY{30000, 0}, {31000, 0}, {32000, 0}}});
  struct Case {
    const char* what;
    PointXY p;
    bool in;
  };
  const std::vector<Case> cases = {
      {"inside", {5000, 5000}, true},
      {"on the shared diagonal", {10000, 7500}, true},
      {"on the south side", {7000, 0}, true},
      {"on the east side", {20000, 7000}, true},
      {"on the north side", {7000, 15000}, true},
      {"on the west side", {0, 7000}, true},
      {"on a corner", {20000, 15000}, true},
      {"0.9 mm south", {7000, -0.9f}, true},
      {"0.9 mm east", {20000.9f, 7000}, true},
      {"1.5 mm south", {7000, -1.5f}, false},
      {"1.5 mm east", {20001.5f, 7000}, false},
      {"50 mm north", {7000, 15050}, false},
      {"diagonally off a corner by 1.2 mm", {20000.85f, 15000.85f}, false},
      {"on the sliver", {31500, 0.5f}, true},
      {"beside the sliver", {31500, 5}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(site.Contains(c.p), c.in) << c.what;
  EXPECT_FALSE(SiteArea().Contains(PointXY{0, 0}));
}

// A box building with walls from below the ground to its height; the site is
// 20 m by 15 m, rising from 500 mm on its south side to 1500 mm on its north.
class BuildingInSiteAtScales : public ShadowDb {
 protected:
  void SetUp() override {
    ShadowDb::SetUp();
    auto tri = [&](PointXYZ a, PointXYZ b, PointXYZ c) {
      AddObject("Plot", 1,
                {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Zp(1)", a.Z}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
                 {"Zp(2)", b.Z}, {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}, {"Zp(3)", c.Z}});
    };
    const PointXYZ sw{0, 0, 500}, se{20000, 0, 500}, ne{20000, 15000, 1500}, nw{0, 15000, 1500};
    tri(sw, se, ne);
    tri(sw, ne, nw);
  }
  // A solid of four walls and a roof; the solid's row.
  int16_t AddBuilding(float x0, float y0, float x1, float y1) {
    const int16_t solid = AddObject("Solid", 1, {{"Grp", int16_t{0}}});
    EXPECT_TRUE(WorkTableCreate(work, SListTable(solid), "List").ok());
    const PointXY c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const float low = -2000, high = 10000;
    std::vector<int16_t> planes;
    for (int i = 0; i < 4; ++i) {
      const PointXY p = c[i], q = c[(i + 1) % 4];
      planes.push_back(
          AddPlane(1, {PointXYZ{p.X, p.Y, low}, {q.X, q.Y, low}, {q.X, q.Y, high}, {p.X, p.Y, high}}, true, solid));
    }
    planes.push_back(
        AddPlane(1, {PointXYZ{x0, y0, high}, {x1, y0, high}, {x1, y1, high}, {x0, y1, high}}, true, solid));
    db::Recordset list = Open(SListTable(solid));
    for (int16_t r : planes) EXPECT_TRUE(list.Append({{"Obj", 7}, {"Dms", r}, {"Disp", true}}).ok());
    return solid;
  }
  float GL() {
    db::Recordset rs = Open("Layer");
    EXPECT_TRUE(rs.MoveTo(0).ok());
    return rs.Single("GL").value_or(-1);
  }
  // The shaded minutes of a marker from its runs.
  int Minutes(int16_t m) {
    int n = 0;
    if (!work.TableExists(MarkerTimesTable(m))) return -1;
    db::Recordset rs = Open(MarkerTimesTable(m));
    for (; !rs.Eof(); (void)rs.MoveNext()) n += rs.Int16("Y").value_or(0) - rs.Int16("X").value_or(0);
    return n;
  }
  struct Result {
    float gl = 0;
    size_t faces = 0;
    std::vector<int> minutes;
  };
  // Ground level, casters and the markers' minutes with the layer at 1/scale.
  Result RunAt(int16_t scale, const std::vector<int16_t>& markers) {
    Layer(1, {{"LayerScale", scale}, {"GLCng", true}, {"GL", 0.0f}});
    testing::ShadowSheet(scale);
    Result r;
    EXPECT_TRUE(GroundLevelCalc(work, 1).ok());
    r.gl = GL();
    std::vector<CasterFace> faces;
    EXPECT_TRUE(LayerPlanesCollect(work, 1, 4000, faces).ok());
    r.faces = faces.size();
    EXPECT_TRUE(PointShadowCalc(work, 1, ui).ok());
    for (int16_t m : markers) r.minutes.push_back(Minutes(m));
    return r;
  }
  std::vector<int16_t> AddMarkers() {
    return {AddMarker(1, {10000, 22000}), AddMarker(1, {3000, 19000}), AddMarker(1, {17000, 30000}),
            AddMarker(1, {-4000, 16000}), AddMarker(1, {24000, 16000})};
  }
  FakeShadowUi ui;
};

// Walls on the four boundary sides, or 50 mm inside each: the building counts
// at every scale, with the same ground level and the same shadow.
TEST_F(BuildingInSiteAtScales, WallsOnOrNearTheBoundaryCountAtEveryScale) {
  for (const float d : {0.0f, 50.0f}) {
    SCOPED_TRACE(d);
    SetUp();  // a fresh database for each building
    AddBuilding(d, d, 20000 - d, 15000 - d);
    const std::vector<int16_t> markers = AddMarkers();
    std::vector<Result> results;
    for (const int16_t scale : {100, 200, 500, 1000}) {
      SCOPED_TRACE(scale);
      results.push_back(RunAt(scale, markers));
      const Result& r = results.back();
      // By hand: the south and north ground lines lie at 500 + d / 15 and
      // 1500 - d / 15, the east and west ones rise evenly between them, so the
      // length-weighted mean is 1000.
      EXPECT_NEAR(r.gl, 1000.0, 1.0);
      EXPECT_EQ(r.faces, 5u);  // four walls and the roof above 4 m
      EXPECT_GT(r.minutes[0], 60) << "behind the building";
    }
    for (size_t i = 1; i < results.size(); ++i) {
      EXPECT_EQ(results[i].gl, results[0].gl);
      EXPECT_EQ(results[i].minutes, results[0].minutes);
    }
  }
}

// A building reaching 50 mm over the east side, or lying wholly outside,
// does not count at any scale: no casters, no ground line, no shadow.
TEST_F(BuildingInSiteAtScales, ABuildingOutsideTheSiteStillDoesNotCount) {
  struct Case {
    const char* what;
    float x0, y0, x1, y1;
  };
  for (const Case& c : {Case{"50 mm over the east side", 5000, 5000, 20050, 10000},
                        Case{"50 mm over the south side", 5000, -50, 10000, 10000},
                        Case{"wholly outside", 25000, 2000, 30000, 8000}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddBuilding(c.x0, c.y0, c.x1, c.y1);
    const std::vector<int16_t> markers = AddMarkers();
    for (const int16_t scale : {100, 200, 500, 1000}) {
      SCOPED_TRACE(scale);
      const Result r = RunAt(scale, markers);
      EXPECT_EQ(r.gl, 0.0f);
      EXPECT_EQ(r.faces, 0u);
      for (int m : r.minutes) EXPECT_LE(m, 0);
    }
  }
}

TEST_F(BuildingInSiteAtScales, OneAnswerForPlanesAndSolidsOfTheLayer) {
  const int16_t on = AddBuilding(0, 0, 20000, 15000);
  const int16_t over = AddBuilding(19000, 1000, 20002, 2000);  // 2 mm over the east side
  const int16_t inner = AddPlane(1, {PointXYZ{100, 100, 0}, {200, 100, 0}, {200, 100, 900}, {100, 100, 900}});
  const int16_t outer = AddPlane(1, {PointXYZ{20002, 100, 0}, {20002, 200, 0}, {20002, 200, 900}, {20002, 100, 900}});
  struct Case {
    const char* what;
    int16_t kind, p;
    bool in;
  };
  for (const Case& c : {Case{"solid on the boundary", 8, on, true}, Case{"solid 2 mm over", 8, over, false},
                        Case{"plane inside", 7, inner, true}, Case{"plane 2 mm out", 7, outer, false}}) {
    auto in = BuildingInSite(work, 1, c.kind, c.p);
    ASSERT_TRUE(in.ok()) << c.what;
    EXPECT_EQ(*in, c.in) << c.what;
  }
  // Another layer has no site: nothing lies in it.
  auto other = BuildingInSite(work, 2, 7, inner);
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(*other);
}

}  // namespace
}  // namespace hgn
