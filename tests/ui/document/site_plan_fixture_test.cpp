// Writes the site-plan project used by the screenshot and the start-up test:
// two site triangles, a road, a building of ten metres, the measurement
// lines at 0, 5 and 10 m and equal-time and time shadow lines on layer 1 at
// 1/200. Run on purpose only:
//   test_ui_document --gtest_also_run_disabled_tests --gtest_filter=SitePlanFixture.*
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QFile>

#include "projectfile/project_writer.h"
#include "render/drawing_fixture.h"

namespace hgn {
namespace {

using Seg = std::array<float, 4>;
using Pts = std::vector<PointXY>;

std::vector<Seg> Closed(const Pts& p) {
  std::vector<Seg> s;
  for (size_t i = 0; i < p.size(); ++i) {
    const PointXY& a = p[i];
    const PointXY& b = p[(i + 1) % p.size()];
    s.push_back({a.X, a.Y, b.X, b.Y});
  }
  return s;
}

Pts Rect(float l, float b, float r, float t) { return {{l, b}, {r, b}, {r, t}, {l, t}}; }

Pts Ellipse(float cx, float cy, float a, float b) {
  Pts p;
  for (int i = 0; i < 36; ++i) {
    const double t = i * 2 * M_PI / 36;
    p.push_back({static_cast<float>(cx + a * std::cos(t)), static_cast<float>(cy + b * std::sin(t))});
  }
  return p;
}

// The convex hull of the points (the shadow of a box is the hull of its base
// and its roof moved along the shadow).
Pts Hull(Pts p) {
  std::sort(p.begin(), p.end(), [](const PointXY& a, const PointXY& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
  const auto cross = [](const PointXY& o, const PointXY& a, const PointXY& b) {
    return (a.X - o.X) * static_cast<double>(b.Y - o.Y) - (a.Y - o.Y) * static_cast<double>(b.X - o.X);
  };
  Pts h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

class SitePlanFixture : public testing::DrawingDb {};

TEST_F(SitePlanFixture, DISABLED_Write) {
  SetFields("Project", 0, {{"FileName", QStringLiteral("site_plan")}, {"ProjectName", QStringLiteral("集合住宅計画")}});
  SetFields("Layer", 0, {{"LayerScale", 200}, {"BMLDsp", true}, {"MSLDsp", true}, {"MTLDsp", true},
                         {"MsInterval", 1}, {"MLCng", false}, {"SLCng", false}, {"TLCng", false}});
  // The site: two triangles of a 20 x 15 m plot; the road along its south side.
  const int32_t p1 = AddObject("Plot", {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -7500.0f}, {"Pt(2)_X", 10000.0f},
                                        {"Pt(2)_Y", -7500.0f}, {"Pt(3)_X", 10000.0f}, {"Pt(3)_Y", 7500.0f},
                                        {"LayerNo", 1}, {"Disp", true}});
  const int32_t p2 = AddObject("Plot", {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -7500.0f}, {"Pt(2)_X", 10000.0f},
                                        {"Pt(2)_Y", 7500.0f}, {"Pt(3)_X", -10000.0f}, {"Pt(3)_Y", 7500.0f},
                                        {"LayerNo", 1}, {"Disp", true}});
  const int32_t road = AddObject("Road", {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -7500.0f}, {"Pt(2)_X", 10000.0f},
                                          {"Pt(2)_Y", -7500.0f}, {"RDist_X", 6000.0f}, {"RRef_X", p1},
                                          {"RRef_Y", 1}, {"LayerNo", 1}, {"Disp", true}});
  // The building: 10 x 4 m, 10 m high.
  // Its frame and height range as the members give them.
  const int32_t solid = AddObject("Solid", {{"ObjName", QStringLiteral("建物")}, {"SRect_Left", -5000.0f},
                                            {"SRect_Top", 2000.0f}, {"SRect_Right", 5000.0f},
                                            {"SRect_Bottom", -2000.0f}, {"SRz(1)", 10000.0f}, {"SRz(2)", 10000.0f},
                                            {"LayerNo", 1}, {"Disp", true}});
  const int32_t roof = AddObject("Plane", {{"Pt(1)_X", -5000.0f}, {"Pt(1)_Y", -2000.0f}, {"Pt(2)_X", 5000.0f},
                                           {"Pt(2)_Y", -2000.0f}, {"Pt(3)_X", 5000.0f}, {"Pt(3)_Y", 2000.0f},
                                           {"Pt(4)_X", -5000.0f}, {"Pt(4)_Y", 2000.0f}, {"Zp(1)", 10000.0f},
                                           {"Zp(2)", 10000.0f}, {"Zp(3)", 10000.0f}, {"Zp(4)", 10000.0f},
                                           {"Zp(5)", 10000.0f},
                                           {"a_Z", 1.0f}, {"d", -10000.0f}, {"Grp", solid}, {"LayerNo", 1},
                                           {"Disp", true}});
  AddListRow("SList(" + std::to_string(solid) + ")", 7, roof);
  // A dimension line under the road.
  const int32_t dim = AddLine({-10000, -15500}, {10000, -15500}, {{"Cap", QStringLiteral("20,000")}, {"TFlag", true}});
  AddListRow("LB(1)", 5, p1);
  AddListRow("LB(1)", 5, p2);
  AddListRow("LB(1)", 6, road);
  // The roof's row before its solid's, as a drawn solid lists them.
  AddListRow("LB(1)", 7, roof);
  AddListRow("LB(1)", 8, solid);
  AddListRow("LB(1)", 2, dim);

  // Measurement lines: the site's outline and 5 m and 10 m outside it.
  AddSegments("Ly1ML0", Closed(Rect(-10000, -7500, 10000, 7500)));
  AddSegments("Ly1ML5", Closed(Rect(-15000, -12500, 15000, 12500)));
  AddSegments("Ly1ML10", Closed(Rect(-20000, -17500, 20000, 17500)));
  // Equal-time shadow lines of 2, 3 and 4 hours north of the building.
  AddSegments("Ly1MSL4", Closed(Ellipse(0, 9000, 17000, 11000)));
  AddSegments("Ly1MSL6", Closed(Ellipse(0, 7500, 13000, 8000)));
  AddSegments("Ly1MSL8", Closed(Ellipse(0, 6000, 9500, 5500)));
  // Time shadows every hour from 8:00 to 16:00 (levels 0, 2, ... 16).
  for (int level = 0; level <= 16; level += 2) {
    const double hour = 8.0 + level / 2.0;
    const double azimuth = (hour - 12.0) * 13.0 * M_PI / 180.0;       // from south, west positive
    const double altitude = (31.0 - std::pow(hour - 12.0, 2) * 1.0) * M_PI / 180.0;
    const double len = 10000.0 / std::tan(std::max(altitude, 0.2));
    const float dx = static_cast<float>(len * std::sin(azimuth));
    const float dy = static_cast<float>(len * std::cos(azimuth));
    Pts pts = Rect(-5000, -2000, 5000, 2000);
    for (const PointXY& c : Rect(-5000, -2000, 5000, 2000)) pts.push_back({c.X + dx, c.Y + dy});
    AddSegments("Ly1MTL" + std::to_string(level), Closed(Hull(pts)));
  }

  auto bytes = ProjectFileBytes(work);
  ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();
  QFile out(QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(*bytes);
}

}  // namespace
}  // namespace hgn
