// The ground-level polygons of a layer, its average ground level, the ground
// region and the placing of labels outside it.

#include "regulation/ground_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/coords.h"
#include "regulation/result_tables.h"
#include "regulation/shadow_fixture.h"

namespace hgn {
namespace {

using testing::Box;
using testing::ShadowDb;

class GroundLevel : public ShadowDb {
 protected:
  void AddTriangle(int16_t layer, PointXYZ a, PointXYZ b, PointXYZ c, bool disp = true) {
    AddObject("Plot", layer,
              {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Zp(1)", a.Z}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
               {"Zp(2)", b.Z}, {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}, {"Zp(3)", c.Z}},
              disp);
  }
  // A 20 m square site as a pyramid of four triangles: corners at 0, the
  // centre at `apex` mm.
  void AddPyramidSite(float apex) {
    const PointXYZ m{10000, 10000, apex};
    const PointXYZ a{0, 0, 0}, b{20000, 0, 0}, c{20000, 20000, 0}, d{0, 20000, 0};
    AddTriangle(1, a, b, m);
    AddTriangle(1, b, c, m);
    AddTriangle(1, c, d, m);
    AddTriangle(1, d, a, m);
  }
  void WriteGroup(int16_t layer, int k, const std::vector<PointXYZ>& pts) {
    const std::string name = "Ly" + std::to_string(layer) + "Gp" + std::to_string(k);
    ASSERT_TRUE(WorkTableClear(work, name, "D3", true).ok());
    db::Recordset rs = Open(name);
    for (const PointXYZ& p : pts) ASSERT_TRUE(rs.Append({{"X", p.X}, {"Y", p.Y}, {"Z", p.Z}}).ok());
  }
  std::vector<PointXYZ> Group(int16_t layer, int k) {
    std::vector<PointXYZ> out;
    const std::string name = "Ly" + std::to_string(layer) + "Gp" + std::to_string(k);
    if (!work.TableExists(name)) return out;
    db::Recordset rs = Open(name);
    for (; !rs.Eof(); (void)rs.MoveNext())
      out.push_back(PointXYZ{rs.Single("X").value_or(0), rs.Single("Y").value_or(0), rs.Single("Z").value_or(0)});
    return out;
  }
  float LayerGL(int16_t layer) {
    db::Recordset rs = Open("Layer");
    EXPECT_TRUE(rs.MoveTo(layer - 1).ok());
    return rs.Single("GL").value_or(-1);
  }
};

// Twice the signed area in plan: positive for a counter-clockwise ring.
double SignedArea2(const std::vector<PointXYZ>& p) {
  double a = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i)
    a += static_cast<double>(p[i].X) * p[i + 1].Y - static_cast<double>(p[i + 1].X) * p[i].Y;
  return a;
}

TEST_F(GroundLevel, AverageOfStoredPolygons) {
  struct Case {
    const char* name;
    std::vector<std::vector<PointXYZ>> groups;
    float gl;
  };
  const std::vector<Case> cases = {
      {"square rising to the north",
       {{{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 1000}, {0, 10000, 1000}, {0, 0, 0}}},
       500.0f},
      // A steep edge weighs its plan length only: 1 m of plan at 0..9000 mm
      // beside 3 m at 0.
      {"steep edge",
       {{{0, 0, 0}, {1000, 0, 0}, {1000, 0, 9000}, {1000, 1000, 9000}, {0, 1000, 0}, {0, 0, 0}}},
       Sng((1000.0 * 0 + 0 + 1000.0 * 9000 + 1000.0 * 4500 + 1000.0 * 0) / 4000.0)},
      {"no table", {}, 0.0f},
      {"every row in one plan point", {{{5, 5, 100}, {5, 5, 300}, {5, 5, 0}}}, 0.0f},
      // Perimeters 40 m at 500 and 4 m at 2000: (40000 x 500 + 4000 x 2000) / 44000.
      {"two groups weighted by perimeter",
       {{{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 1000}, {0, 10000, 1000}, {0, 0, 0}},
        {{20000, 0, 2000}, {21000, 0, 2000}, {21000, 1000, 2000}, {20000, 1000, 2000}, {20000, 0, 2000}}},
       Sng((40000.0 * 500 + 4000.0 * 2000) / 44000.0)},
      {"below the datum",
       {{{0, 0, -300}, {10000, 0, -300}, {10000, 10000, -100}, {0, 10000, -100}, {0, 0, -300}}},
       -200.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(GroundGroupTablesDrop(work, 1).ok());
    for (size_t k = 0; k < c.groups.size(); ++k) WriteGroup(1, static_cast<int>(k + 1), c.groups[k]);
    auto gl = GroundLevelAvg(work, 1);
    ASSERT_TRUE(gl.ok());
    EXPECT_NEAR(*gl, c.gl, 1e-3);
  }
}

// A box building on a pyramid-shaped site of four triangles: the ground line
// runs around the box and bends where it crosses the triangles' common edges.
TEST_F(GroundLevel, SlopedSiteOfSeveralTriangles) {
  const float apex = 2000;
  AddPyramidSite(apex);
  AddBox(1, Box{4000, 6000, 16000, 14000, 10000});
  Layer(1, {{"GLCng", true}});
  ASSERT_TRUE(GroundLevelCalc(work, 1).ok());

  // By hand: the site height is apex x (1 - max(|x - 10 m|, |y - 10 m|) / 10 m),
  // linear within each triangle. Each wall is split where it crosses a
  // triangle edge; every piece adds its plan length times the mean of its end
  // heights.
  auto z = [&](double x, double y) {
    return apex * (1.0 - std::max(std::fabs(x - 10000), std::fabs(y - 10000)) / 10000.0);
  };
  struct Piece {
    double x0, y0, x1, y1;
  };
  const std::vector<Piece> pieces = {
      {4000, 6000, 6000, 6000},    {6000, 6000, 14000, 6000},    {14000, 6000, 16000, 6000},
      {16000, 6000, 16000, 14000}, {16000, 14000, 14000, 14000}, {14000, 14000, 6000, 14000},
      {6000, 14000, 4000, 14000},  {4000, 14000, 4000, 6000},
  };
  double length = 0, weighted = 0;
  for (const Piece& p : pieces) {
    const double l = std::hypot(p.x1 - p.x0, p.y1 - p.y0);
    length += l;
    weighted += l * (z(p.x0, p.y0) + z(p.x1, p.y1)) / 2;
  }
  const double expected = weighted / length;
  EXPECT_NEAR(expected, 1000.0, 1e-9);
  EXPECT_NEAR(LayerGL(1), expected, 0.05);
  EXPECT_FALSE(LayerFlag(1, "GLCng"));

  const std::vector<PointXYZ> g = Group(1, 1);
  ASSERT_GE(g.size(), 5u);
  EXPECT_FALSE(work.TableExists("Ly1Gp2"));
  EXPECT_NEAR(g.front().X, g.back().X, 0.01);
  EXPECT_NEAR(g.front().Y, g.back().Y, 0.01);
  EXPECT_GT(SignedArea2(g), 0.0) << "counter-clockwise in real coordinates";
  for (const PointXYZ& p : g) EXPECT_NEAR(p.Z, z(p.X, p.Y), 0.5) << p.X << "," << p.Y;
}

// The result is the same whatever the window's zoom and device.
TEST_F(GroundLevel, IndependentOfTheWindow) {
  AddPyramidSite(2000);
  AddBox(1, Box{4000, 6000, 16000, 14000, 10000});
  std::vector<std::vector<PointXYZ>> results;
  for (int zoom : {1, 4}) {
    testing::ShadowSheet();
    Conv().DevExtX *= zoom;
    Conv().DevExtY *= zoom;
    Conv().DeviceTpp = PointXY{5.0f, 5.0f};
    const ConvState before = Conv();
    ASSERT_TRUE(GroundLevelCalc(work, 1).ok());
    EXPECT_EQ(Conv().DevExtX, before.DevExtX);
    EXPECT_EQ(Conv().DeviceTpp.X, before.DeviceTpp.X);
    results.push_back(Group(1, 1));
  }
  ASSERT_EQ(results[0].size(), results[1].size());
  for (size_t i = 0; i < results[0].size(); ++i) {
    EXPECT_EQ(results[0][i].X, results[1][i].X);
    EXPECT_EQ(results[0][i].Y, results[1][i].Y);
  }
}

TEST_F(GroundLevel, LayersWithoutGroundLine) {
  struct Case {
    const char* name;
    bool triangles;
    bool building;
    bool glCngAfter;
  };
  const std::vector<Case> cases = {
      {"no shown triangle", false, true, true},
      {"triangles without a building", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.triangles) AddPyramidSite(1000);
    else AddTriangle(1, {0, 0, 0}, {20000, 0, 0}, {0, 20000, 0}, false);
    if (c.building) AddBox(1, Box{4000, 6000, 16000, 14000, 10000});
    WriteGroup(1, 1, {{0, 0, 7}, {1, 0, 7}});  // an old polygon
    Layer(1, {{"GLCng", true}, {"GL", 123.0f}});
    ASSERT_TRUE(GroundLevelCalc(work, 1).ok());
    EXPECT_FALSE(work.TableExists("Ly1Gp1"));
    EXPECT_EQ(LayerGL(1), 0.0f);
    EXPECT_EQ(LayerFlag(1, "GLCng"), c.glCngAfter);
  }
}

// A triangle with its corners in line has no plane: it adds no ground line
// and the other triangles still count.
TEST_F(GroundLevel, CollinearTriangleAddsNothing) {
  AddTriangle(1, {0, 0, 0}, {10000, 0, 500}, {20000, 0, 1000});
  AddPyramidSite(2000);
  AddBox(1, Box{4000, 6000, 16000, 14000, 10000});
  ASSERT_TRUE(GroundLevelCalc(work, 1).ok());
  EXPECT_NEAR(LayerGL(1), 1000.0f, 0.05);
}

TEST_F(GroundLevel, AdjoiningBuildingsMakeOnePolygon) {
  // Flat site at 0 over 0..40 m.
  AddTriangle(1, {0, 0, 0}, {40000, 0, 0}, {40000, 40000, 0});
  AddTriangle(1, {0, 0, 0}, {40000, 40000, 0}, {0, 40000, 0});
  AddBox(1, Box{5000, 5000, 15000, 15000, 9000});
  AddBox(1, Box{15000, 5000, 25000, 12000, 6000});
  ASSERT_TRUE(GroundLevelCalc(work, 1).ok());
  const std::vector<PointXYZ> g = Group(1, 1);
  EXPECT_FALSE(work.TableExists("Ly1Gp2"));
  ASSERT_GE(g.size(), 7u);
  // The shared wall line (x = 15 m, y 5..12 m) is not on the outline.
  for (size_t i = 0; i + 1 < g.size(); ++i) {
    const bool onShared = std::fabs(g[i].X - 15000) < 1 && std::fabs(g[i + 1].X - 15000) < 1 &&
                          g[i].Y < 12001 && g[i + 1].Y < 12001;
    EXPECT_FALSE(onShared) << i;
  }
  double perimeter = 0;
  for (size_t i = 0; i + 1 < g.size(); ++i) perimeter += std::hypot(g[i + 1].X - g[i].X, g[i + 1].Y - g[i].Y);
  EXPECT_NEAR(perimeter, 2 * 20000 + 2 * 10000, 1.0);
}

TEST_F(GroundLevel, SeparateBuildingsMakeOnePolygonEach) {
  AddTriangle(1, {0, 0, 0}, {40000, 0, 0}, {40000, 40000, 2000});
  AddTriangle(1, {0, 0, 0}, {40000, 40000, 2000}, {0, 40000, 2000});
  AddBox(1, Box{5000, 5000, 15000, 15000, 9000});
  AddBox(1, Box{25000, 20000, 35000, 30000, 6000});
  ASSERT_TRUE(GroundLevelCalc(work, 1).ok());
  EXPECT_TRUE(work.TableExists("Ly1Gp1"));
  EXPECT_TRUE(work.TableExists("Ly1Gp2"));
  EXPECT_FALSE(work.TableExists("Ly1Gp3"));
  for (int k : {1, 2}) EXPECT_GT(SignedArea2(Group(1, k)), 0.0) << k;
  auto avg = GroundLevelAvg(work, 1);
  ASSERT_TRUE(avg.ok());
  EXPECT_EQ(LayerGL(1), *avg);
}

// A building a fraction of a pixel wide in the computation's own state: no
// ground-line segment has exactly one side outside the loops, so no polygon
// can start; the computation ends with none instead of turning for ever.
TEST_F(GroundLevel, BuildingTooSmallToTraceEnds) {
  AddTriangle(1, {0, 0, 0}, {40000, 0, 0}, {40000, 40000, 0});
  AddTriangle(1, {0, 0, 0}, {40000, 40000, 0}, {0, 40000, 0});
  AddBox(1, Box{10000, 10000, 10030, 10030, 3000});
  Layer(1, {{"GLCng", true}});
  ASSERT_TRUE(GroundLevelCalc(work, 1).ok());
  EXPECT_FALSE(work.TableExists("Ly1Gp1"));
  EXPECT_EQ(LayerGL(1), 0.0f);
  EXPECT_FALSE(LayerFlag(1, "GLCng"));
}

TEST_F(GroundLevel, FaceCrossings) {
  // The plane z = 0 over the triangle (0,0), (10000,0), (0,10000).
  const std::array<PointXYZ, 4> tri{PointXYZ{0, 0, 0}, {10000, 0, 0}, {0, 10000, 0}, {0, 0, 0}};
  const PointXYZ n{0, 0, 1};
  struct Case {
    const char* name;
    CasterFace face;
    size_t segments;
  };
  const std::vector<Case> cases = {
      {"wall across the plane", {{PointXYZ{1000, 1000, -10}, {3000, 1000, -10}, {3000, 1000, 10}, {1000, 1000, 10}}}, 1},
      {"face in the plane", {{PointXYZ{1000, 1000, 0}, {3000, 1000, 0}, {3000, 3000, 0}, {1000, 3000, 0}}}, 0},
      {"face above", {{PointXYZ{1000, 1000, 5}, {3000, 1000, 5}, {3000, 1000, 10}, {1000, 1000, 10}}}, 0},
      {"touching at a corner", {{PointXYZ{1000, 1000, 0}, {3000, 1000, 5}, {3000, 1000, 10}, {1000, 1000, 10}}}, 0},
      {"wall outside the triangle", {{PointXYZ{9000, 9000, -10}, {9500, 9000, -10}, {9500, 9000, 10}, {9000, 9000, 10}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SegmentXYZ> list;
    GroundLineAdd(tri, n, 0.0f, c.face, list);
    EXPECT_EQ(list.size(), c.segments);
    // The same face again is a duplicate.
    GroundLineAdd(tri, n, 0.0f, c.face, list);
    EXPECT_EQ(list.size(), c.segments);
  }
  // Alternating signs: the segment between the crossings on edges 4->1 and 1->2.
  std::vector<SegmentXYZ> list;
  GroundLineAdd(tri, n, 0.0f,
                CasterFace{{PointXYZ{2000, 2000, 10}, {4000, 2000, -10}, {4000, 4000, 10}, {2000, 4000, -10}}}, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].P1.X, 2000, 0.01);
  EXPECT_NEAR(list[0].P1.Y, 3000, 0.01);
  EXPECT_NEAR(list[0].P2.X, 3000, 0.01);
  EXPECT_NEAR(list[0].P2.Y, 2000, 0.01);
}

TEST_F(GroundLevel, CleaningSplitsAtCrossingsAndDropsLooseEnds) {
  // A square with one side running on past a corner, and a cross line.
  std::vector<SegmentXYZ> list = {
      {{0, 0, 0}, {1200, 0, 0}},     {{1000, 0, 0}, {1000, 1000, 0}}, {{1000, 1000, 0}, {0, 1000, 0}},
      {{0, 1000, 0}, {0, 0, 0}},
  };
  GroundLinesClean(list, 0.5f);
  ASSERT_EQ(list.size(), 4u);
  double total = 0;
  for (const SegmentXYZ& s : list) total += std::hypot(s.P2.X - s.P1.X, s.P2.Y - s.P1.Y);
  EXPECT_NEAR(total, 4000, 0.01);
  // Cuts that all lie at the segment's start keep it whole.
  std::vector<SegmentXYZ> one = {{{0, 0, 0}, {1000, 0, 0}}, {{0.2f, -5, 0}, {0.2f, 5, 0}}};
  GroundLinesClean(one, 0.5f);
  EXPECT_TRUE(one.empty());  // both have loose ends
}

TEST_F(GroundLevel, RegionGrowth) {
  testing::ShadowSheet();
  // Real 0..2000 mm at 1/200 is 10 paper mm = 30 pixels.
  WriteGroup(1, 1, {{0, 0, 0}, {2000, 0, 0}, {2000, 2000, 0}, {0, 2000, 0}, {0, 0, 0}});
  gdi::Region plain, grown;
  ASSERT_TRUE(GroundRgnMake(work, 1, plain, 0).ok());
  ASSERT_TRUE(GroundRgnMake(work, 1, grown, 1).ok());
  const gdi::RectI b = plain.Bounds();
  EXPECT_EQ(b.right - b.left, 30);
  const gdi::RectI g = grown.Bounds();
  EXPECT_EQ(g.left, b.left - 1);
  EXPECT_EQ(g.top, b.top - 1);
  EXPECT_EQ(g.right, b.right + 1);
  EXPECT_EQ(g.bottom, b.bottom + 1);
  EXPECT_FALSE(plain.Contains(b.left - 1, b.top + 5));
  EXPECT_TRUE(grown.Contains(b.left - 1, b.top + 5));
  gdi::Region none;
  ASSERT_TRUE(GroundRgnMake(work, 2, none, 1).ok());
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(GroundLevel, LabelMovesOutsideTheRegion) {
  testing::ShadowSheet();  // 3 pixels, 45 window units to the paper millimetre
  const double mm = 45.0;
  const double e = 2.2 * mm;
  const double pi = 3.14159;
  // A square of pixels 100..200 in both directions.
  const gdi::Region square = gdi::Region::FromRect(100, 100, 200, 200);
  struct Case {
    const char* name;
    gdi::Region region;
    PointXY start;  // window units
    double angleDeg;
  };
  const std::vector<Case> cases = {
      {"nothing inside", gdi::Region{}, {3000, 3000}, -112.5},
      {"everything inside", square, {150 * 15, 150 * 15}, -112.5},
      // The square's top-left corner: inside lie down-right (5) and, on the
      // edges, down (4) and right (6); the label moves up-left.
      {"convex corner", square, {100 * 15, 100 * 15}, 135.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointXY p = c.start;
    LabelPosOutsideRgn(c.region, p);
    const double a = c.angleDeg * pi / 180.0;
    EXPECT_NEAR(p.X, c.start.X + e * std::cos(a), 0.05);
    EXPECT_NEAR(p.Y, c.start.Y - e * std::sin(a) + 0.5 * mm, 0.05);
  }
  Conv().PaperW = 0;
  PointXY p{10, 20};
  LabelPosOutsideRgn(square, p);
  EXPECT_EQ(p.X, 10);
  EXPECT_EQ(p.Y, 20);
}

}  // namespace
}  // namespace hgn
