// Faces with a notch (a flat four-cornered face with one reflex corner) cast
// the shadow of their true shape; convex faces keep their results exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>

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

// Even-odd: whether the polygon holds the point.
bool PolygonHolds(const std::vector<PointXY>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double xi = poly[i].X, yi = poly[i].Y, xj = poly[j].X, yj = poly[j].Y;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// The minutes from 8:00 to 16:00 in which a point of the measurement plane
// (height planeZ) lies in the shadow of a horizontal plate of that outline at
// height h: the ray toward the sun, minute by minute, through the plate.
int DirectMinutes(const std::vector<PointXY>& plate, double h, double x, double y, double planeZ, double decDeg,
                  double latDeg) {
  int n = 0;
  for (int j = 0; j < 480; ++j) {
    const auto [sx, sy] = hgn::testing::UnitShadowAt(j, decDeg, latDeg);
    n += PolygonHolds(plate, x - (h - planeZ) * sx, y - (h - planeZ) * sy);
  }
  return n;
}

TEST(FaceReflexCorner, OnlyAFlatFaceWithOneNotch) {
  struct Case {
    const char* what;
    CasterFace f;
    int reflex;
  };
  const std::vector<Case> cases = {
      {"square", {{PointXYZ{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}}, -1},
      {"chevron, notch last", {{PointXYZ{-8, 6, 5}, {0, -2, 5}, {8, 6, 5}, {0, 2, 5}}}, 3},
      {"chevron clockwise, notch first", {{PointXYZ{0, 2, 5}, {8, 6, 5}, {0, -2, 5}, {-8, 6, 5}}}, 0},
      {"chevron on a wall", {{PointXYZ{-8, 3, 6}, {0, 3, -2}, {8, 3, 6}, {0, 3, 2}}}, 3},
      {"chevron on a slope", {{PointXYZ{-8, 6, 6}, {0, -2, -2}, {8, 6, 6}, {0, 2, 2}}}, 3},
      {"triangle", {{PointXYZ{0, 0, 5}, {10, 0, 5}, {5, 8, 5}, {5, 8, 5}}}, -1},
      {"straight corner", {{PointXYZ{0, 0, 5}, {5, 0, 5}, {10, 0, 5}, {5, 7, 5}}}, -1},
      {"warped", {{PointXYZ{-8, 6, 9}, {0, -2, 0}, {8, 6, 9}, {0, 2, 0}}}, -1},
      {"sides crossing", {{PointXYZ{0, 0, 5}, {10, 10, 5}, {10, 0, 5}, {0, 10, 5}}}, -1},
      {"all in one point", {{PointXYZ{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FaceReflexCorner(c.f), c.reflex) << c.what;
}

class NotchedFaces : public ShadowDb {
 protected:
  // Every row of a result table, its Singles as bit patterns: a difference in
  // the last bit shows.
  std::string Dump(const std::string& table, const std::vector<std::string>& fields) {
    std::ostringstream out;
    if (!work.TableExists(table)) return out.str();
    out << table << "\n";
    db::Recordset rs = Open(table);
    for (; !rs.Eof(); (void)rs.MoveNext()) {
      for (const std::string& f : fields) {
        const float v = rs.Single(f).value_or(-1.0f);
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08x ", bits);
        out << buf;
      }
      out << "\n";
    }
    return out.str();
  }
  static std::string ReferencePath(const char* name) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("reference/") + name).toStdString();
  }
  // A chevron plate at height h on a site of 60 m by 40 m, its notch to the
  // north, at the winter solstice at 35.68 degrees north, the measurement
  // plane at 4 m; its outline.
  static constexpr float h = 10000;
  std::vector<PointXY> AddChevron() {
    AddSiteRect(1, -30000, -20000, 30000, 20000);
    const std::vector<PointXY> plate = {{-8000, 6000}, {0, -2000}, {8000, 6000}, {0, 2000}};
    AddPlane(1, {PointXYZ{plate[0].X, plate[0].Y, h}, {plate[1].X, plate[1].Y, h}, {plate[2].X, plate[2].Y, h},
                 {plate[3].X, plate[3].Y, h}});
    Shade({{"Declination", int16_t{0}}, {"Latitude", 35.68f}, {"MsLevel", 1}});
    return plate;
  }
  FakeShadowUi ui;
  FakeShadowDrawing drawing;
  hgn::testing::FakeDc dc;
};

// A scene of convex faces only: boxes, a sloped roof, a triangle, a warped
// face and a face with a straight corner (three corners in line). Its tables
// were written by the program before notched faces were split; they must not
// change by a bit.
TEST_F(NotchedFaces, ConvexScenesKeepTheirTablesExactly) {
  AddSiteRect(1, -40000, -30000, 40000, 30000);
  AddBox(1, Box{-20000, -10000, -8000, 2000, 15000});
  AddBox(1, Box{5000, -20000, 14000, -12000, 22000});
  // A roof sloping to the south.
  AddPlane(1, {PointXYZ{-5000, 5000, 9000}, {6000, 5000, 9000}, {6000, 12000, 13000}, {-5000, 12000, 13000}});
  // A triangle: the last corner repeats the third.
  AddPlane(1, {PointXYZ{15000, 5000, 0}, {25000, 5000, 0}, {20000, 9000, 17000}, {20000, 9000, 17000}});
  // Warped: opposite corners high.
  AddPlane(1, {PointXYZ{-30000, 10000, 12000}, {-24000, 10000, 3000}, {-24000, 16000, 12000}, {-30000, 16000, 3000}});
  // A straight corner: the second corner lies on the line from the first to the third.
  AddPlane(1, {PointXYZ{20000, -25000, 8000}, {25000, -25000, 8000}, {30000, -25000, 8000}, {25000, -18000, 8000}});
  Layer(1, {{"Calculation", 0}, {"MsInterval", 2}});
  Shade({{"MsLevel", 1}});
  std::vector<int16_t> markers;
  for (const PointXY p : {PointXY{-14000, 9000}, PointXY{9000, -6000}, PointXY{0, 20000}, PointXY{20000, 14000},
                          PointXY{-27000, 22000}, PointXY{25000, -15000}, PointXY{-35000, 5000}})
    markers.push_back(AddMarker(1, p));
  ASSERT_TRUE(SameTmShadeSet(dc, work, 1, ui, drawing).ok());
  ASSERT_TRUE(TmShadeSet(dc, work, 1, ui, drawing).ok());
  ASSERT_TRUE(PointShadowCalc(work, 1, ui).ok());
  std::string tables;
  for (int level = 0; level <= 16; ++level)
    tables += Dump(db::Name("Ly1MSL", level), {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"});
  for (int b = 0; b <= 16; ++b)
    tables += Dump(db::Name("Ly1MTL", b), {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"});
  for (int16_t m : markers) tables += Dump(MarkerTimesTable(m), {"X", "Y"});
  ASSERT_GT(tables.size(), 10000u);

  const std::string path = ReferencePath("convex_scene_tables.txt");
  if (qEnvironmentVariableIsSet("HGN_UPDATE_REFERENCE")) {
    std::ofstream(path) << tables;
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in.good()) << path;
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_TRUE(saved.str() == tables) << "the tables of a convex scene changed";
}

// A chevron plate 10 m up, its notch to the north: the points its notch
// shades over are in the sun while the notch's shadow passes, as a ray test
// minute by minute finds.
TEST_F(NotchedFaces, PointsInTheNotchsShadowAgreeWithARayTest) {
  const std::vector<PointXY> plate = AddChevron();
  std::vector<std::pair<int16_t, PointXY>> markers;
  for (float y = 8000; y <= 20000; y += 1500)
    for (float x = -6000; x <= 6000; x += 1500) markers.push_back({AddMarker(1, {x, y}), PointXY{x, y}});
  ASSERT_TRUE(PointShadowCalc(work, 1, ui).ok());
  const std::vector<PointXY> hull = {plate[0], plate[1], plate[2]};  // the notch filled in
  int notched = 0;
  for (const auto& [m, p] : markers) {
    int grid = 0;
    db::Recordset rs = Open(MarkerTimesTable(m));
    for (; !rs.Eof(); (void)rs.MoveNext()) grid += rs.Int16("Y").value_or(0) - rs.Int16("X").value_or(0);
    // The plane at 4 m above a GL of 0; the latitude as the program rounds it.
    const int direct = DirectMinutes(plate, h, p.X, p.Y, 4000, -23.45, 36.0);
    EXPECT_NEAR(grid, direct, 2) << "point " << p.X << ", " << p.Y;
    notched += DirectMinutes(hull, h, p.X, p.Y, 4000, -23.45, 36.0) - direct >= 30;
  }
  EXPECT_GE(notched, 5) << "the sample reaches the notch's shadow";
}

// The equal-time lines of the same plate: the points on a line have its
// hours of shadow by the ray test, also where the line bends into the
// notch's shadow.
TEST_F(NotchedFaces, EqualTimeLinesFollowTheNotch) {
  const std::vector<PointXY> plate = AddChevron();
  Layer(1, {{"Calculation", 2}});
  ASSERT_TRUE(SameTmShadeSet(dc, work, 1, ui, drawing).ok());
  for (int level : {1, 2, 3, 4}) {
    const auto segs = Segments(db::Name("Ly1MSL", level));
    ASSERT_GT(segs.size(), 20u) << level;
    std::vector<int> offs;
    for (const Segment& s : segs) {
      const double x = (s[0].X + s[1].X) / 2.0, y = (s[0].Y + s[1].Y) / 2.0;
      offs.push_back(DirectMinutes(plate, h, x, y, 4000, -23.45, 36.0) - 30 * level);
    }
    std::sort(offs.begin(), offs.end());
    // A line runs between cells of its class and cells below it: the hours
    // at the line lie within the change of the hours over about a cell.
    EXPECT_LE(std::abs(offs[offs.size() / 2]), 4) << "level " << level;
    int far = 0;
    for (int o : offs) far += std::abs(o) > 15;
    EXPECT_LE(far * 20, static_cast<int>(offs.size())) << "level " << level << ": " << far << " of " << offs.size();
  }
}

}  // namespace
