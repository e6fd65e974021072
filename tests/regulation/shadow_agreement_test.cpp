// The grid computations against a direct one written here: a ray from the
// point toward the sun, minute by minute, against box buildings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "regulation/equal_time_lines.h"
#include "regulation/marker_times.h"
#include "regulation/time_shadows.h"
#include "shadow_fixture.h"
#include "support/fake_dc.h"

using namespace hgn;
using hgn::testing::Box;
using hgn::testing::FakeShadowDrawing;
using hgn::testing::FakeShadowUi;
using hgn::testing::ShadowDb;

namespace {

// Whether a point of the measurement plane (height planeZ) lies in shadow at
// minute j after 8:00: the ray toward the sun meets a box above the plane.
bool DirectShadow(const std::vector<Box>& boxes, double x, double y, double planeZ, int j, double decDeg,
                  double latDeg) {
  // The shadow of a unit height falls at (sx, sy); the sun lies the other way.
  const auto [sx, sy] = hgn::testing::UnitShadowAt(j, decDeg, latDeg);
  for (const Box& b : boxes) {
    double lo = 0.0, hi = b.h - planeZ;  // heights along the ray
    if (hi <= 0) continue;
    auto slab = [&](double p, double dir, double a, double c) {
      if (dir == 0.0) return p >= a && p <= c;
      double h1 = (a - p) / dir, h2 = (c - p) / dir;
      if (h1 > h2) std::swap(h1, h2);
      lo = std::max(lo, h1);
      hi = std::min(hi, h2);
      return lo <= hi;
    };
    if (slab(x, -sx, b.x0, b.x1) && slab(y, -sy, b.y0, b.y1)) return true;
  }
  return false;
}

int DirectMinutes(const std::vector<Box>& boxes, double x, double y, double planeZ, double decDeg, double latDeg) {
  int n = 0;
  for (int j = 0; j < 480; ++j) n += DirectShadow(boxes, x, y, planeZ, j, decDeg, latDeg);
  return n;
}

bool NearABox(const std::vector<Box>& boxes, double x, double y, double margin) {
  for (const Box& b : boxes)
    if (x > b.x0 - margin && x < b.x1 + margin && y > b.y0 - margin && y < b.y1 + margin) return true;
  return false;
}

class Agreement : public ShadowDb {
 protected:
  // Three random buildings on a site of 80 m by 60 m.
  std::vector<Box> RandomScene(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-25000, 25000), size(4000, 12000), height(8000, 24000);
    AddSiteRect(1, -40000, -30000, 40000, 30000);
    std::vector<Box> boxes;
    for (int i = 0; i < 3; ++i) {
      const float x = pos(rng), y = pos(rng) * 0.6f, w = size(rng), d = size(rng);
      boxes.push_back(Box{std::round(x), std::round(y), std::round(x + w), std::round(y + d), std::round(height(rng))});
      AddBox(1, boxes.back());
    }
    return boxes;
  }
  FakeShadowUi ui;
  FakeShadowDrawing drawing;
  hgn::testing::FakeDc dc;
};

TEST_F(Agreement, MarkerMinutesMatchARayTestAgainstTheFaces) {
  struct Case {
    unsigned seed;
    int16_t declination;
    double decDeg;
  };
  for (const Case& c : {Case{1, 0, -23.45}, Case{2, 0, -23.45}, Case{3, 1, 0.0}, Case{4, 2, 23.45}}) {
    SCOPED_TRACE(c.seed);
    SetUp();
    Shade({{"Declination", c.declination}, {"Latitude", 35.68f}, {"MsLevel", 1}});
    const std::vector<Box> boxes = RandomScene(c.seed);
    std::mt19937 rng(c.seed + 100);
    std::uniform_real_distribution<float> px(-45000, 45000), py(-20000, 60000);
    std::vector<std::pair<int16_t, PointXY>> markers;
    while (markers.size() < 40) {
      const PointXY p{std::round(px(rng)), std::round(py(rng))};
      if (NearABox(boxes, p.X, p.Y, 0)) continue;  // not inside a building
      markers.push_back({AddMarker(1, p), p});
    }
    ASSERT_TRUE(PointShadowCalc(work, 1, ui).ok());
    int shaded = 0;
    for (const auto& [m, p] : markers) {
      int grid = 0;
      db::Recordset rs = Open(MarkerTimesTable(m));
      while (!rs.Eof()) {
        grid += rs.Int16("Y").value_or(0) - rs.Int16("X").value_or(0);
        ASSERT_TRUE(rs.MoveNext().ok());
      }
      const int direct = DirectMinutes(boxes, p.X, p.Y, 4000, c.decDeg, 36.0);
      EXPECT_NEAR(grid, direct, 1) << "point " << p.X << ", " << p.Y;
      shaded += direct > 0;
    }
    EXPECT_GT(shaded, 3);  // the sample reaches into the shadows
  }
}

TEST_F(Agreement, PointsOnAnEqualTimeLineHaveItsHoursOfShadow) {
  const std::vector<Box> boxes = RandomScene(7);
  Layer(1, {{"Calculation", 2}});
  ASSERT_TRUE(SameTmShadeSet(dc, work, 1, ui, drawing).ok());
  for (int level : {2, 4, 6, 8}) {
    const auto segs = Segments(db::Name("Ly1MSL", level));
    ASSERT_GT(segs.size(), 20u) << level;
    std::vector<int> offs;
    for (size_t i = 0; i < segs.size(); i += std::max<size_t>(1, segs.size() / 60)) {
      const double x = (segs[i][0].X + segs[i][1].X) / 2.0, y = (segs[i][0].Y + segs[i][1].Y) / 2.0;
      if (NearABox(boxes, x, y, 1500)) continue;  // the lines close along the walls
      offs.push_back(DirectMinutes(boxes, x, y, 4000, -23.45, 36.0) - 30 * level);
    }
    ASSERT_GT(offs.size(), 10u) << level;
    std::sort(offs.begin(), offs.end());
    // A line runs between cells of its class and cells below it: the hours
    // at the line lie within the change of the hours over about a cell.
    EXPECT_LE(std::abs(offs[offs.size() / 2]), 4) << "level " << level;
    int far = 0;
    for (int o : offs) far += std::abs(o) > 15;
    EXPECT_LE(far * 10, static_cast<int>(offs.size())) << "level " << level;
  }
}

TEST_F(Agreement, ASymmetricBuildingGivesMirroredEqualTimeLines) {
  AddSiteRect(1, -30000, -20000, 30000, 20000);
  AddBox(1, Box{-8000, -5000, 8000, 5000, 18000});
  Layer(1, {{"Calculation", 0}, {"MsInterval", 2}});
  ASSERT_TRUE(SameTmShadeSet(dc, work, 1, ui, drawing).ok());
  for (int level : {0, 4, 6, 12}) {
    const auto segs = Segments(db::Name("Ly1MSL", level));
    ASSERT_FALSE(segs.empty()) << level;
    float span = 0;
    for (const Segment& s : segs) span = std::max({span, std::fabs(s[0].X), std::fabs(s[1].X)});
    const float tol = 0.05f * span / 160;  // a twentieth of a cell of Calculation 0
    int unmatched = 0;
    for (const Segment& s : segs) {
      auto near = [tol](const PointXY& p, const PointXY& q) {
        return std::fabs(p.X - q.X) <= tol && std::fabs(p.Y - q.Y) <= tol;
      };
      const PointXY a{-s[0].X, s[0].Y}, b{-s[1].X, s[1].Y};
      const bool found = std::any_of(segs.begin(), segs.end(), [&](const Segment& t) {
        return (near(t[0], a) && near(t[1], b)) || (near(t[0], b) && near(t[1], a));
      });
      unmatched += !found;
    }
    EXPECT_EQ(unmatched, 0) << "level " << level << " of " << segs.size();
  }
}

}  // namespace
