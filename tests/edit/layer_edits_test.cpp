// Moving a layer's origin, the outer sides of site triangles, the regulation
// line of selected markers, site sides and plane edge points.

#include "edit/layer_edits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/derived_fields.h"
#include "edit/edit_fixture.h"
#include "model/part_tables.h"

namespace hgn::testing {
namespace {

class LayerEdits : public EditDb {
 protected:
  double D(const std::string& table, int64_t pos, const std::string& field) {
    return db::ToDouble(Get(table, pos, field)).value_or(-99999);
  }
  void Table(const std::string& name, const char* templ) {
    if (!work.TableExists(name)) ASSERT_TRUE(WorkTableCreate(work, name, templ).ok());
  }
};

TEST_F(LayerEdits, OriginMoveShiftsEveryRealCoordinateAndNothingOnTheSheet) {
  const auto [line, lineLns] = Line(1500, 200, 2500, 300);
  Fields("Line", line, {{"TFlag", true}, {"Wt(1)_X", 1600.0f}, {"Wt(1)_Y", 250.0f}, {"Wt(2)_X", 1700.0f},
                        {"Wt(2)_Y", 250.0f}, {"Wt(3)_X", 1700.0f}, {"Wt(3)_Y", 260.0f}, {"Wt(4)_X", 1600.0f},
                        {"Wt(4)_Y", 260.0f}});
  const auto [hidden, hiddenLns] = Line(1500, 200, 2500, 300);
  Fields(LBTable(1), hiddenLns, {{"Dsp", false}});
  const auto [curved, curvedLns] =
      Obj(kKindArc, {{"At(1)_X", 3000.0f}, {"At(1)_Y", 0.0f}, {"At(2)_X", 3100.0f}, {"At(2)_Y", 0.0f},
                     {"At(3)_X", 10.0f}, {"At(3)_Y", 80.0f}, {"At(4)_X", 0.5f}, {"At(4)_Y", 0.0f},
                     {"Pt(1)_X", 3090.0f}, {"Pt(1)_Y", 5.0f}, {"Pt(2)_X", 3010.0f}, {"Pt(2)_Y", 40.0f},
                     {"TFlag", true}, {"AForm", 0}, {"Wt(1)_X", 3000.0f}, {"Wt(1)_Y", 0.0f}, {"Wt(2)_X", 3100.0f},
                     {"Wt(2)_Y", 0.0f}, {"Wt(3)_X", 10.0f}, {"Wt(3)_Y", 80.0f}, {"Wt(4)_X", 150.0f},
                     {"Wt(4)_Y", 30.0f}});
  const auto [boxed, boxedLns] =
      Obj(kKindArc, {{"At(1)_X", 3000.0f}, {"At(1)_Y", 0.0f}, {"At(2)_X", 3100.0f}, {"At(2)_Y", 0.0f},
                     {"TFlag", true}, {"AForm", 2}, {"Wt(1)_X", 1.0f}, {"Wt(1)_Y", 2.0f}, {"Wt(2)_X", 3.0f},
                     {"Wt(2)_Y", 4.0f}, {"Wt(3)_X", 5.0f}, {"Wt(3)_Y", 6.0f}, {"Wt(4)_X", 7.0f},
                     {"Wt(4)_Y", 8.0f}});
  const auto [path, pathLns] = Obj(kKindPath, {{"PRect_Left", 1500.0f}, {"PRect_Top", 300.0f},
                                               {"PRect_Right", 2500.0f}, {"PRect_Bottom", 200.0f}});
  const auto [site, siteLns] =
      Obj(kKindPlot, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 4000.0f}, {"Pt(2)_Y", 0.0f},
                      {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 3000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 500.0f}, {"Zp(3)", 300.0f},
                      {"Zp(4)", 2.0f}});
  const auto [road, roadLns] = Obj(kKindRoad, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -100.0f}, {"Pt(2)_X", 4000.0f},
                                              {"Pt(2)_Y", -100.0f}, {"RDist_X", 4000.0f}, {"RDist_Y", 6.0f}});
  const auto [plane, planeLns] =
      Plane({PointXY{1000, 1000}, PointXY{2000, 1000}, PointXY{2000, 2000}, PointXY{1000, 2000}}, {0, 0, 3000, 3000});
  const auto [solid, solidLns] = Obj(kKindSolid, {{"SRect_Left", 1000.0f}, {"SRect_Top", 2000.0f},
                                                  {"SRect_Right", 2000.0f}, {"SRect_Bottom", 1000.0f},
                                                  {"SRz(1)", 3000.0f}, {"SRz(2)", 0.0f}});
  const auto [marker, markerLns] = Obj(kKindMarker, {{"Pt(1)_X", 700.0f}, {"Pt(1)_Y", 800.0f}, {"Rst", 1}});
  const auto [compass, compassLns] = Obj(kKindCompas, {{"Pt_X", 50.0f}, {"Pt_Y", 60.0f}});
  const auto [table, tableLns] = Obj(kKindTable, {{"CRect_Left", 30.0f}, {"CRect_Top", 40.0f}});
  const auto [picture, pictureLns] = Obj(kKindPicture, {{"PRect_Left", 30.0f}, {"PRect_Top", 40.0f}});
  Table(LayerPartTable(1), "Part");
  Table(MeasureLineTable(1, "ML5"), "Sen");
  Table(ShadowSameTimeTable(1, 3), "Sen");
  Table(GroundGroupTable(1, 1), "D3");
  ASSERT_TRUE(Open(LayerPartTable(1)).Append({{"Pt(1)_X", 1500.0f}, {"Pt(5)_Y", 250.0f}}).ok());
  ASSERT_TRUE(Open(MeasureLineTable(1, "ML5")).Append({{"Pt(1)_X", 1500.0f}, {"Pt(2)_Y", 250.0f}}).ok());
  ASSERT_TRUE(Open(ShadowSameTimeTable(1, 3)).Append({{"Pt(2)_X", 1500.0f}, {"Pt(1)_Y", 250.0f}}).ok());
  ASSERT_TRUE(Open(GroundGroupTable(1, 1)).Append({{"X", 1500.0f}, {"Y", 250.0f}, {"Z", 77.0f}}).ok());

  // 10 mm to the right on the sheet at 1:100: every real X goes down by 1000.
  bool centre = true;
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{110.0f, 200.0f}, true, &centre).ok());
  EXPECT_FALSE(centre);
  EXPECT_EQ(Conv().OriginLeft, 110.0f);
  EXPECT_EQ(D("Layer", 0, "OriginLeft"), 110.0);
  EXPECT_FALSE(Flag("Layer", 0, "OriginCenter"));

  struct Field {
    std::string table;
    int64_t pos;
    const char* field;
    double want;
  } fields[] = {
      {"Line", line, "Pt(1)_X", 500},        {"Line", line, "Pt(2)_X", 1500},      {"Line", line, "Pt(2)_Y", 300},
      {"Line", line, "Wt(3)_X", 700},        {"Line", hidden, "Pt(1)_X", 1500},
      {"Arc", curved, "At(1)_X", 2000},      {"Arc", curved, "At(2)_X", 2100},     {"Arc", curved, "Pt(1)_X", 2090},
      {"Arc", curved, "Pt(2)_X", 2010},      {"Arc", curved, "At(3)_X", 10},       {"Arc", curved, "At(4)_X", 0.5},
      {"Arc", curved, "Wt(1)_X", 2000},      {"Arc", curved, "Wt(2)_X", 2100},     {"Arc", curved, "Wt(3)_X", 10},
      {"Arc", curved, "Wt(4)_X", 150},       {"Arc", boxed, "Wt(3)_X", -995},      {"Arc", boxed, "Wt(4)_X", -993},
      {"Path", path, "PRect_Left", 500},     {"Path", path, "PRect_Right", 1500},  {"Path", path, "PRect_Top", 300},
      {"Plot", site, "Pt(2)_X", 3000},       {"Plot", site, "Zp(4)", 2},           {"Road", road, "Pt(2)_X", 3000},
      {"Road", road, "RDist_X", 4000},       {"Plane", plane, "Pt(3)_X", 1000},    {"Plane", plane, "Zp(3)", 3000},
      {"Solid", solid, "SRect_Left", 0},     {"Solid", solid, "SRz(1)", 3000},     {"Marker", marker, "Pt(1)_X", -300},
      {"Marker", marker, "Rst", 1},          {"Compas", compass, "Pt_X", 50},      {"Table", table, "CRect_Left", 30},
      {"Picture", picture, "PRect_Left", 30},
      {LayerPartTable(1), 0, "Pt(1)_X", 500}, {LayerPartTable(1), 0, "Pt(5)_Y", 250},
      {MeasureLineTable(1, "ML5"), 0, "Pt(1)_X", 500}, {ShadowSameTimeTable(1, 3), 0, "Pt(2)_X", 500},
      {GroundGroupTable(1, 1), 0, "X", 500}, {GroundGroupTable(1, 1), 0, "Z", 77},
  };
  for (const Field& f : fields) EXPECT_NEAR(D(f.table, f.pos, f.field), f.want, 1e-3) << f.table << " " << f.field;

  // The plane's equation passes through its moved corners, its centroid is
  // theirs; so does the site's.
  auto onPlane = [&](const std::string& t, int64_t pos, int corners) {
    const double ax = D(t, pos, "a_X"), ay = D(t, pos, "a_Y"), az = D(t, pos, "a_Z"), d = D(t, pos, "d");
    EXPECT_NEAR(ax * ax + ay * ay + az * az, 1.0, 1e-4) << t;
    for (int i = 1; i <= corners; ++i) {
      const double x = D(t, pos, db::Name("Pt(", i, ")_X")), y = D(t, pos, db::Name("Pt(", i, ")_Y"));
      const double z = D(t, pos, db::Name("Zp(", i, ")"));
      EXPECT_NEAR(ax * x + ay * y + az * z + d, 0.0, 0.05) << t << " corner " << i;
    }
  };
  onPlane("Plane", plane, 4);
  onPlane("Plot", site, 3);
  EXPECT_NEAR(D("Plane", plane, "Pt(5)_X"), 500, 1e-3);
  EXPECT_NEAR(D("Plane", plane, "Pt(5)_Y"), 1500, 1e-3);
  EXPECT_NEAR(D("Plane", plane, "Zp(5)"), 1500, 1e-3);

  // Down the sheet (a larger OriginTop): real Y goes up; to the paper centre
  // with the check: OriginCenter True.
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{110.0f, 205.0f}, false).ok());
  EXPECT_NEAR(D("Line", line, "Pt(1)_Y"), 700, 1e-3);
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{210.0f, 148.5f}, true, &centre).ok());
  EXPECT_TRUE(centre);
  EXPECT_TRUE(Flag("Layer", 0, "OriginCenter"));
  // Back to the first origin: every coordinate as it was.
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{100.0f, 200.0f}, true).ok());
  EXPECT_NEAR(D("Line", line, "Pt(1)_X"), 1500, 1e-3);
  EXPECT_NEAR(D("Line", line, "Pt(1)_Y"), 200, 1e-3);
  EXPECT_NEAR(D("Plane", plane, "Pt(5)_X"), 1500, 1e-3);
}

// A short wall many metres from the origin, the origin moved down the sheet
// and back (as its undo does): the wall's plane equation comes back. The
// normal is the same bit for bit, d within the rounding of one Single at
// its size. Worked out from the moved corners again, the normal turned with
// their rounding and d came back 0.07 mm off.
TEST_F(LayerEdits, OriginMovedAndBackGivesAFarPlaneItsEquationBack) {
  const PointXY a{18123.45f, -14456.78f}, b{18167.65f, -14421.09f};
  const auto [wall, wallLns] = Plane({a, b, b, a}, {0, 0, 6000, 6000});
  // The vertical face through a and b: a horizontal unit normal, d = -n.a.
  const double ex = static_cast<double>(b.Y) - a.Y, ey = static_cast<double>(a.X) - b.X;
  const double len = std::hypot(ex, ey);
  const float nx = static_cast<float>(ex / len), ny = static_cast<float>(ey / len);
  const float d0 = static_cast<float>(-(static_cast<double>(nx) * a.X + static_cast<double>(ny) * a.Y));
  Fields("Plane", wall, {{"a_X", nx}, {"a_Y", ny}, {"a_Z", 0.0f}, {"d", d0}});
  // 2.87 mm down the sheet at 1:100: every real Y goes up by 287.
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{100.0f, 202.87f}, true).ok());
  EXPECT_NEAR(D("Plane", wall, "Pt(1)_Y"), -14456.78 + 287, 0.01);
  EXPECT_EQ(D("Plane", wall, "a_X"), nx);
  EXPECT_EQ(D("Plane", wall, "a_Y"), ny);
  EXPECT_EQ(D("Plane", wall, "a_Z"), 0.0);
  for (int i = 1; i <= 4; ++i) {
    const double x = D("Plane", wall, db::Name("Pt(", i, ")_X")), y = D("Plane", wall, db::Name("Pt(", i, ")_Y"));
    EXPECT_NEAR(nx * x + ny * y + D("Plane", wall, "d"), 0.0, 0.01) << "corner " << i << " off the moved plane";
  }
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{100.0f, 200.0f}, true).ok());
  EXPECT_EQ(D("Plane", wall, "a_X"), nx);
  EXPECT_EQ(D("Plane", wall, "a_Y"), ny);
  EXPECT_EQ(D("Plane", wall, "a_Z"), 0.0);
  // One Single's rounding each way at 22,633 mm: 0.002 mm.
  EXPECT_NEAR(D("Plane", wall, "d"), d0, 0.004);
  EXPECT_NEAR(D("Plane", wall, "Pt(1)_Y"), a.Y, 0.002);
}

// The layer's plan-view parts move with the origin as a build at the new
// place makes them: a sloped face's parts take its moved plane along.
TEST_F(LayerEdits, OriginMovedAndBackLeavesThePartsAsAFreshBuild) {
  const auto [roof, roofLns] = Plane({PointXY{1000, 1000}, PointXY{9000, 1000}, PointXY{9000, 6000}, PointXY{1000, 6000}},
                                     {0, 0, 4000, 4000}, 1);
  ASSERT_TRUE(DerivedFieldsStore(work, kKindPlane, roof).ok());
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  for (const PointXY origin : {PointXY{100.0f, 202.87f}, PointXY{100.0f, 200.0f}}) {
    SCOPED_TRACE(origin.Y);
    ASSERT_TRUE(LayerOriginMove(work, 1, origin, true).ok());
    auto moved = ReadPartRows(work, LayerPartTable(1));
    ASSERT_TRUE(moved.ok());
    ASSERT_TRUE(BuildLayerParts(work, 1).ok());
    auto built = ReadPartRows(work, LayerPartTable(1));
    ASSERT_TRUE(built.ok());
    ASSERT_EQ(moved->size(), built->size());
    for (size_t i = 0; i < moved->size(); ++i) {
      EXPECT_NEAR((*moved)[i].d, (*built)[i].d, 0.01) << "part " << i + 1;
      EXPECT_NEAR((*moved)[i].Pt[0].Y, (*built)[i].Pt[0].Y, 0.01) << "part " << i + 1;
    }
  }
}

// A face whose corners give no plane (on one line, or all coincident) keeps
// the equation it has through the origin moved and moved back: a flip or a
// typed corner stores it level through corner 1 then, a pasted one 0s.
// Worked out from the corners again it came back all 0s.
TEST_F(LayerEdits, OriginMovedAndBackKeepsADegenerateFacesEquation) {
  struct Case {
    const char* what;
    std::array<PointXY, 4> p;
    std::array<float, 4> z;
    std::array<float, 4> eq;  // a_X, a_Y, a_Z, d
  };
  const PointXY a{-3120.5f, 5480.25f}, m{-2620.5f, 5980.25f}, b{-2120.5f, 6480.25f};
  const Case cases[] = {
      {"on one line, level", {a, m, b, m}, {1200, 1200, 1200, 1200}, {0, 0, 1, -1200}},
      {"on one line, rising", {a, a, b, b}, {300, 300, 900, 900}, {0, 0, 1, -300}},
      {"one point", {b, b, b, b}, {0, 0, 0, 0}, {0, 0, 1, 0}},
      {"on one line, no equation", {a, b, b, a}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [face, faceLns] = Plane(c.p, c.z);
    Fields("Plane", face, {{"a_X", c.eq[0]}, {"a_Y", c.eq[1]}, {"a_Z", c.eq[2]}, {"d", c.eq[3]}});
    ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{100.0f, 202.87f}, true).ok());
    EXPECT_NEAR(D("Plane", face, "Pt(1)_Y"), c.p[0].Y + 287.0, 0.01);
    // A level face stays at its height wherever the origin is.
    EXPECT_EQ(D("Plane", face, "a_Z"), c.eq[2]);
    EXPECT_EQ(D("Plane", face, "d"), c.eq[3]);
    ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{100.0f, 200.0f}, true).ok());
    EXPECT_EQ(D("Plane", face, "a_X"), c.eq[0]);
    EXPECT_EQ(D("Plane", face, "a_Y"), c.eq[1]);
    EXPECT_EQ(D("Plane", face, "a_Z"), c.eq[2]);
    EXPECT_EQ(D("Plane", face, "d"), c.eq[3]);
  }
  // A site triangle on one line keeps its equation the same way.
  const auto [site, siteLns] = Site(a, m, b, {450, 450, 450});
  Fields("Plot", site, {{"a_X", 0.0f}, {"a_Y", 0.0f}, {"a_Z", 1.0f}, {"d", -450.0f}});
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{100.0f, 202.87f}, true).ok());
  ASSERT_TRUE(LayerOriginMove(work, 1, PointXY{100.0f, 200.0f}, true).ok());
  EXPECT_EQ(D("Plot", site, "a_X"), 0.0);
  EXPECT_EQ(D("Plot", site, "a_Y"), 0.0);
  EXPECT_EQ(D("Plot", site, "a_Z"), 1.0);
  EXPECT_EQ(D("Plot", site, "d"), -450.0);
}

TEST_F(LayerEdits, OriginMoveLeavesNothingHalfDone) {
  const auto [line, lineLns] = Line(1500, 200, 2500, 300);
  // A list row naming a plane that does not exist makes the move fail.
  ListAppend(1, kKindPlane, 999, true);
  EXPECT_FALSE(LayerOriginMove(work, 1, PointXY{110.0f, 200.0f}, true).ok());
  EXPECT_NEAR(D("Line", line, "Pt(1)_X"), 1500, 1e-3);
  EXPECT_NEAR(D("Layer", 0, "OriginLeft"), 100, 1e-3);
  EXPECT_EQ(Conv().OriginLeft, 100.0f);
}

TEST_F(LayerEdits, OuterSidesOfSiteTriangles) {
  auto tri = [&](PointXY a, PointXY b, PointXY c, int16_t layer = 1) {
    const auto r = Obj(kKindPlot, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
                                   {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}, {"Zp(4)", 0.0f}});
    Fields("Plot", r.first, {{"LayerNo", layer}});
    return r.first;
  };
  const int16_t first = tri({0, 0}, {1000, 0}, {0, 1000});
  ASSERT_TRUE(SiteOuterSideSet(work, 1).ok());
  EXPECT_EQ(D("Plot", first, "Zp(4)"), 1);
  // A second triangle on side 1 of the first (reversed): the first's outer
  // side is now 2, the second's first unshared side is 2 as well.
  const int16_t second = tri({1000, 0}, {0, 0}, {500, -800});
  // One on another layer and a hidden one change nothing.
  tri({0, 1000}, {0, 0}, {-500, 500}, 2);
  const int16_t hidden = tri({0, 1000}, {0, 0}, {-500, 500});
  Fields("Plot", hidden, {{"Disp", false}});
  ASSERT_TRUE(SiteOuterSideSet(work, 1).ok());
  EXPECT_EQ(D("Plot", first, "Zp(4)"), 2);
  EXPECT_EQ(D("Plot", second, "Zp(4)"), 2);
  EXPECT_EQ(D("Plot", hidden, "Zp(4)"), 0);

  std::array<PointXY, 2> ends;
  std::array<float, 2> heights;
  Fields("Plot", first, {{"Zp(1)", 10.0f}, {"Zp(3)", 30.0f}});
  ASSERT_TRUE(SiteSideGetRev(work, first, 3, ends, heights).ok());
  EXPECT_EQ(ends, (std::array<PointXY, 2>{PointXY{0, 0}, PointXY{0, 1000}}));
  EXPECT_EQ(heights, (std::array<float, 2>{10, 30}));
  ASSERT_TRUE(SiteSideGet(work, first, 3, ends, heights).ok());
  EXPECT_EQ(ends, (std::array<PointXY, 2>{PointXY{0, 1000}, PointXY{0, 0}}));
  EXPECT_FALSE(SiteSideGet(work, first, 4, ends, heights).ok());
}

TEST_F(LayerEdits, PlaneEdgePointsPassOverStraightAndDoubledCorners) {
  struct Case {
    const char* what;
    std::array<PointXY, 4> pts;
    std::array<float, 4> z;
    int16_t edge, wantEdge, start, end;
  } cases[] = {
      {"plain square, edge 2", {PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 1000}, PointXY{0, 1000}},
       {1, 2, 3, 4}, 2, 2, 2, 3},
      {"corner 2 on the line 1-3", {PointXY{0, 0}, PointXY{500, 500}, PointXY{1000, 1000}, PointXY{0, 1000}},
       {0, 0, 0, 0}, 2, 1, 1, 3},
      {"corners 2 and 3 coincide", {PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 0}, PointXY{0, 1000}},
       {0, 0, 0, 0}, 2, 2, 2, 4},
      {"corner 1 straight", {PointXY{0, 500}, PointXY{0, 0}, PointXY{1000, 0}, PointXY{0, 1000}}, {0, 0, 0, 0}, 1,
       4, 4, 2},
  };
  for (const Case& c : cases) {
    const auto [pl, lns] = Plane(c.pts, c.z);
    int16_t edge = c.edge;
    std::array<PointXY, 4> corners{};
    std::array<float, 4> heights{};
    ASSERT_TRUE(PlanePointsGet(work, pl, edge, corners, heights).ok()) << c.what;
    EXPECT_EQ(edge, c.wantEdge) << c.what;
    const PointXY s = c.pts[static_cast<size_t>(c.start - 1)], e = c.pts[static_cast<size_t>(c.end - 1)];
    EXPECT_EQ(corners[0], W(s.X, s.Y)) << c.what;
    EXPECT_EQ(corners[3], W(e.X, e.Y)) << c.what;
    EXPECT_EQ(heights[0], c.z[static_cast<size_t>(c.start - 1)]) << c.what;
    EXPECT_EQ(heights[3], c.z[static_cast<size_t>(c.end - 1)]) << c.what;
  }
}

}  // namespace
}  // namespace hgn::testing

namespace hgn::testing {
namespace {

TEST_F(LayerEdits, SelectedMarkersTakeTheLineTheyStandOn) {
  Table(MeasureLineTable(1, "ML5"), "Sen");
  Table(MeasureLineTable(1, "ML10"), "Sen");
  ASSERT_TRUE(Open(MeasureLineTable(1, "ML5"))
                  .Append({{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 1000.0f}, {"Pt(2)_Y", 0.0f}})
                  .ok());
  ASSERT_TRUE(Open(MeasureLineTable(1, "ML10"))
                  .Append({{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 20.0f}, {"Pt(2)_X", 1000.0f}, {"Pt(2)_Y", 20.0f}})
                  .ok());
  const auto [both, bothLns] = Obj(kKindMarker, {{"Rst", 0}});
  const auto [ten, tenLns] = Obj(kKindMarker, {{"Rst", 0}});
  const auto [none, noneLns] = Obj(kKindMarker, {{"Rst", 2}});
  const auto [unselected, unselLns] = Obj(kKindMarker, {{"Rst", 2}});
  Select(kKindMarker, both, bothLns, W(500, 10));  // within reach of both lines: the 5 m line
  Select(kKindMarker, ten, tenLns, W(500, 60));    // only the 10 m line
  Select(kKindMarker, none, noneLns, W(500, 500));
  ASSERT_TRUE(MarkerRstSet(work, 1, true).ok());
  EXPECT_EQ(Int("Marker", both, "Rst"), 1);
  EXPECT_EQ(Int("Marker", ten, "Rst"), 2);
  EXPECT_EQ(Int("Marker", none, "Rst"), 0);
  EXPECT_EQ(Int("Marker", unselected, "Rst"), 2);
  // With the lines hidden every selected marker stands on none.
  ASSERT_TRUE(MarkerRstSet(work, 1, false).ok());
  EXPECT_EQ(Int("Marker", both, "Rst"), 0);
  EXPECT_EQ(Int("Marker", ten, "Rst"), 0);
}

}  // namespace
}  // namespace hgn::testing
