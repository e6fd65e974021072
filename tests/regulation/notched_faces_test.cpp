// Faces with a notch (a flat four-cornered face with one reflex corner) cast
// the shadow of their true shape; convex faces keep their results exactly.

#include <gtest/gtest.h>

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

}  // namespace
