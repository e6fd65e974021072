/*
 * Each kind of object gets a record with known values, its property page is filled, and the shown
 * texts are compared with geometry worked out independently in the test. AddKind writes the
 * record, Show calls ObjectPageFill and checks the captions against the page definitions, and
 * Text, ExpectNum and ExpectTexts read the resulting grid. Filling a page is not purely reading:
 * for planes and solids the derived extent is also stored back, and the tests read it from the
 * tables. PlaneFaceExtent tests the extent calculation without a database.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "geometry/numbers.h"
#include "grid_fixture.h"
#include "properties/object_page.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

// Turns radians into degrees.
constexpr double kDeg = 180.0 / 3.14159265358979;

// Azimuth of a plan vector as the grid counts it: counter-clockwise from up.
double Azimuth(double dx, double dy) {
  // The arguments are swapped and dx negated compared with the usual angle from +X: up (0, 1)
  // gives 0, and right (1, 0) gives -90.
  const double a = std::atan2(-dx, dy) * kDeg;
  // Straight down could come out as 180 or -180 depending on the sign of a zero dx. Folding to
  // -180 gives that direction a single value.
  return a >= 179.9999 ? -180.0 : a;
}

class ObjectPage : public GridDb {
 protected:
  using Fields = std::initializer_list<std::pair<const char*, db::Value>>;

  // The record is added to layer 1, and its table is found from the kind, so the field names in
  // `fields` must belong to that kind's table.
  int16_t AddKind(int16_t kind, const QString& name, int16_t number, Fields fields) {
    const auto [dms, lbRow] = Add(kind, 1, name, number);
    for (const auto& [f, v] : fields) Put(std::string(KindTableName(kind)), dms, f, v);
    return dms;
  }
  void Show(int16_t kind, int16_t dms, int16_t layer = 1) {
    // The numbers are zoom percentages that LayerZoom picks by position from 0: 0 shows 35 % and 4
    // shows 150 %.
    ObjectPageContext c{work, fg, *lists, {35, 50, 75, 100, 150, 200, 400, 120}};
    const db::Status s = ObjectPageFill(c, layer, kind, dms, grid, swatches);
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run.
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
    // Every row of the page has its caption from the definitions and a value.
    auto defs = GridDefRead(fg, GridPageOfKind(kind));
    ASSERT_TRUE(defs.ok());
    // The counts must agree before the loop below uses one index for both lists.
    ASSERT_EQ(grid.rows.size(), defs->size());
    for (size_t r = 0; r < defs->size(); ++r) EXPECT_EQ(grid.rows[r].caption, (*defs)[r].Str);
  }
  QString Text(const char* caption) const {
    const int32_t r = grid.RowOf(QString::fromUtf8(caption));
    EXPECT_GE(r, 0) << caption;
    return grid.Value(r);
  }
  // The row shows the number within the grid's rounding to 0.01.
  void ExpectNum(const char* caption, double want) const {
    const QString t = Text(caption);
    bool ok = false;
    const double got = DelComma(t).toDouble(&ok);
    EXPECT_TRUE(ok) << caption << ": " << t.toStdString();
    // Rounding to 0.01 can shift a value by up to 0.005. The little extra leaves room for float
    // storage.
    EXPECT_NEAR(got, want, 0.0051) << caption;
  }
  void ExpectTexts(std::initializer_list<std::pair<const char*, const char*>> rows) const {
    for (const auto& [cap, text] : rows) EXPECT_EQ(Text(cap), QString::fromUtf8(text)) << cap;
  }

  // Both are filled again by each Show, so checks after a second Show see the new page only.
  PropertyGrid grid;
  GridSwatches swatches;
};

TEST_F(ObjectPage, LayerRows) {
  // Layer numbers count from 1 and rows of the Layer table from 0, so row 2 is the layer 3 shown
  // below.
  Put("Layer", 2, "LayerName", QStringLiteral("配置図"));
  Put("Layer", 2, "Azimuth", 12.345f);
  Put("Layer", 2, "MergeLeft", 10.0f);
  Put("Layer", 2, "MergeTop", 12.5f);
  Put("Layer", 2, "MergeRight", 1410.0f);
  Put("Layer", 2, "MergeBottom", 287.0f);
  Put("Layer", 2, "OriginCenter", true);
  Put("Layer", 2, "OriginVisible", false);
  Put("Layer", 2, "LayerScale", int16_t{500});
  Put("Layer", 2, "LayerZoom", int16_t{0});
  Show(0, 7, 3);  // the record is not used for the layer
  ExpectTexts({{"(ﾚｲﾔ名)", "配置図"},
               {"Azimuth [deg]", "12.35"},
               {"DispLayer", "(ﾘｽﾄ)"},
               {"MergeLeft", "10"},
               {"MergeTop", "12.5"},
               {"MergeRight", "1,410"},
               {"MergeBottom", "287"},
               {"OriginCenter", "True"},
               {"OriginVisible", "False"},
               {"Scale", "1/500"},
               {"Zoom", "35 % (全体表示)"}});
  // The test sets no calculation mode, so either of the two numbered texts is accepted.
  EXPECT_TRUE(Text("Calculation").startsWith("0 - ") || Text("Calculation").startsWith("1 - "));
  for (const GridSwatch& s : swatches) EXPECT_FALSE(s.used);
  // The second fill covers the other forms of two rows: a zoom without the note that position 0
  // carries, and a scale of 1, which gets a note of its own.
  Put("Layer", 2, "LayerZoom", int16_t{4});
  Put("Layer", 2, "LayerScale", int16_t{1});
  Show(0, 0, 3);
  ExpectTexts({{"Zoom", "150 %"}, {"Scale", "1/1(実寸)"}});
}

TEST_F(ObjectPage, CompassAndMarkerRows) {
  const int16_t c = AddKind(1, QStringLiteral("方位"), 2,
                            {{"CColor", int32_t{255}}, {"Pt_X", 380.125f}, {"Pt_Y", 40.0f}, {"CLeng", 20.5f}});
  Show(1, c);
  // A colour appears as eight hexadecimal digits, so 255 becomes 000000FF. 380.125 is an exact
  // half in binary and is rounded up to 380.13.
  ExpectTexts({{"(ｵﾌﾞｼﾞｪｸﾄ名)", "方位"},
               {"BorderColor", "   &H000000FF&"},
               {"CenterLeft", "380.13"},
               {"CenterTop", "40"},
               {"Index", "2"},
               {"Length", "20.5"}});
  // The only colour of this page takes the first swatch, which holds the stored number, and the
  // next one stays unused.
  EXPECT_TRUE(swatches[0].used);
  EXPECT_EQ(swatches[0].colour, 255);
  EXPECT_FALSE(swatches[1].used);

  const int16_t m = AddKind(9, QStringLiteral("測定点"), 1,
                            {{"Pt(1)_X", 12345.678f}, {"Pt(1)_Y", -250.0f}, {"Cap", QStringLiteral("A")}});
  Show(9, m);
  ExpectTexts({{"X(1)", "12,345.68"}, {"Y(1)", "-250"}, {"Caption", "A"}, {"Index", "1"}});
}

TEST_F(ObjectPage, LineRows) {
  struct Case {
    PointXY a, b;
  };
  // The second case has dx = -3000 and dy = 4000, so its length is 5,000 and its azimuth 36.87.
  // The third is a single point, and the last runs straight down, where the azimuth has to be
  // -180.
  for (const Case& k : {Case{{0, 0}, {0, 1000}}, Case{{100, 100}, {-2900, 4100}}, Case{{5, 5}, {5, 5}},
                        Case{{0, 0}, {2500, 0}}, Case{{0, 1000}, {0, 0}}}) {
    const int16_t d = AddKind(2, QStringLiteral("線"), 1,
                              {{"Pt(1)_X", k.a.X}, {"Pt(1)_Y", k.a.Y}, {"Pt(2)_X", k.b.X}, {"Pt(2)_Y", k.b.Y}});
    Show(2, d);
    const double dx = k.b.X - k.a.X, dy = k.b.Y - k.a.Y;
    ExpectNum("Length", std::hypot(dx, dy));
    // A line of length 0 has no direction, and the page is expected to show 0 for it.
    ExpectNum("Azimuth [deg]", dx == 0 && dy == 0 ? 0.0 : Azimuth(dx, dy));
    ExpectNum("CenterX", (k.a.X + k.b.X) / 2.0);
    ExpectNum("CenterY", (k.a.Y + k.b.Y) / 2.0);
    ExpectNum("X(2)", k.b.X);
    ExpectNum("Y(1)", k.a.Y);
  }
}

TEST_F(ObjectPage, ArcRadiusAndAngleRows) {
  struct Case {
    float start, end;
    double sweep;
  };
  // From 300 to 60 the sweep passes 0: 60 - 300 + 360 = 120. Equal angles mean a full circle of
  // 360, not an empty arc.
  for (const Case& k : {Case{300, 60, 120}, Case{60, 300, 240}, Case{45, 45, 360}}) {
    const int16_t d = AddKind(3, QStringLiteral("円弧"), 1,
                              {{"At(1)_X", 1000.0f},
                               {"At(1)_Y", 2000.0f},
                               {"At(2)_X", 4000.0f},
                               {"At(2)_Y", 6000.0f},
                               {"At(3)_X", k.start},
                               {"At(3)_Y", k.end},
                               {"At(4)_X", 1.5f}});
    Show(3, d);
    ExpectNum("Angle [deg]", k.sweep);
    ExpectNum("Angle(1) [deg]", k.start);
    ExpectNum("Angle(2) [deg]", k.end);
    // The radius is the distance from the centre (1000, 2000) to the source point (4000, 6000),
    // with offsets of 3000 and 4000. The azimuth is that of the same vector.
    ExpectNum("Radius", std::hypot(3000.0, 4000.0));
    ExpectNum("Azimuth [deg]", Azimuth(3000.0, 4000.0));
    ExpectTexts({{"Radius", "5,000"}, {"AspectRatio", "1.5"}, {"CenterX", "1,000"}, {"SourceY", "6,000"}});
  }
}

// A 3000-4000-5000 site triangle, counter-clockwise: the right angle at corner 1.
TEST_F(ObjectPage, SiteTriangleRows) {
  const int16_t d = AddKind(5, QStringLiteral("敷地"), 1,
                            {{"Pt(1)_X", 0.0f},
                             {"Pt(1)_Y", 0.0f},
                             {"Pt(2)_X", 4000.0f},
                             {"Pt(2)_Y", 0.0f},
                             {"Pt(3)_X", 0.0f},
                             {"Pt(3)_Y", 3000.0f},
                             {"Zp(1)", 0.0f},
                             {"Zp(2)", 300.0f},
                             {"Zp(3)", 600.0f},
                             {"KBColor", int32_t{0xFF0000}},
                             {"KColor", int32_t{0}},
                             {"KFColor", int32_t{-1}}});
  Show(5, d);
  // Side n runs from corner n to the next one, and side 3 closes the triangle back to corner 1.
  const double a = 4000, b = 5000, c = 3000;  // sides 1, 2, 3
  const double area = 4000.0 * 3000.0 / 2.0;
  ExpectNum("Length(1)", a);
  ExpectNum("Length(2)", b);
  ExpectNum("Length(3)", c);
  // A height is twice the area over its side: 12,000,000 / 4000 = 3000, then 2400 and 4000 for the
  // other two.
  ExpectNum("Height(1)", 2 * area / a);
  ExpectNum("Height(2)", 2 * area / b);
  ExpectNum("Height(3)", 2 * area / c);
  ExpectNum("Angle(1) [deg]", 90.0);
  ExpectNum("Angle(2) [deg]", std::atan2(3000.0, 4000.0) * kDeg);
  ExpectNum("Angle(3) [deg]", std::atan2(4000.0, 3000.0) * kDeg);
  // The site's azimuth is that of side 1, which runs along +X here.
  ExpectNum("Azimuth [deg]", -90.0);
  ExpectNum("CenterX", 4000.0 / 3.0);
  ExpectNum("CenterY", 1000.0);
  // The centre is the mean of the corners in height as well: (0 + 300 + 600) / 3 = 300.
  ExpectNum("CenterZ", 300.0);
  ExpectTexts({{"Length(2)", "5,000"},
               {"Height(2)", "2,400"},
               {"Angle(1) [deg]", "90"},
               {"X(2)", "4,000"},
               {"Y(3)", "3,000"},
               {"Z(3)", "600"},
               {"BackColor", "   &H00FF0000&"},
               {"BorderColor", "   &H00000000&"},
               {"FillColor", "   &HFFFFFFFF&"},
               {"HeightDisp", "False"}});
  EXPECT_TRUE(swatches[0].used && swatches[1].used && swatches[2].used);
  EXPECT_FALSE(swatches[3].used);
  // The third swatch belongs to FillColor and keeps the negative number, whose 32 bits are the
  // FFFFFFFF shown above.
  EXPECT_EQ(swatches[2].colour, -1);

  // The same corners clockwise: all three angles negative.
  Put("Plot", d, "Pt(2)_X", 0.0f);
  Put("Plot", d, "Pt(2)_Y", 3000.0f);
  Put("Plot", d, "Pt(3)_X", 4000.0f);
  Put("Plot", d, "Pt(3)_Y", 0.0f);
  Show(5, d);
  ExpectNum("Angle(1) [deg]", -90.0);
  // Corner 2 now lies at (0, 3000), where the sides of 3000 and 4000 put the 53.13 degrees that
  // corner 3 had before. The sign shows the turning direction.
  ExpectNum("Angle(2) [deg]", -std::atan2(4000.0, 3000.0) * kDeg);
  ExpectNum("Azimuth [deg]", 0.0);

  // Three corners on one line: no heights, nothing that is not a number.
  Put("Plot", d, "Pt(3)_X", 0.0f);
  Put("Plot", d, "Pt(3)_Y", 6000.0f);
  Show(5, d);
  // The sides are 3000, 3000 and 6000 but the area is 0, so each height is 0.
  ExpectTexts({{"Height(1)", "0"}, {"Height(2)", "0"}, {"Height(3)", "0"}});
}

TEST_F(ObjectPage, RoadDistanceRows) {
  // The site has number 3, which differs from its record number in the table, so the Reference row
  // below proves that the number is the one shown.
  const int16_t site = AddKind(5, QStringLiteral("敷地"), 3,
                               {{"Pt(1)_X", 0.0f}, {"Pt(2)_X", 4000.0f}, {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 3000.0f}});
  // The far side of a road 6,000 wide along side 1 (which runs along +X, so
  // the road lies on its right), stored as the refresh computes it.
  const double dist = 6000.0;
  // RRef_X holds the record of the site and RRef_Y the side the road lies along.
  const int16_t d = AddKind(6, QStringLiteral("道路"), 1,
                            {{"Pt(1)_X", 0.0f},
                             {"Pt(1)_Y", static_cast<float>(-dist)},
                             {"Pt(2)_X", 10000.0f},
                             {"Pt(2)_Y", static_cast<float>(-dist)},
                             {"Zp(1)", 0.0f},
                             {"Zp(2)", 1000.0f},
                             {"RDist_X", static_cast<float>(dist)},
                             {"RDist_Y", static_cast<float>(dist)},
                             {"RRef_X", int32_t{site}},
                             {"RRef_Y", int32_t{1}}});
  Show(6, d);
  ExpectNum("Distance(1)", dist);
  ExpectNum("Distance(2)", dist);
  // The ends differ by 1000 in height over 10,000 in plan, which gives 5.71 degrees.
  ExpectNum("Inclination [deg]", std::atan(1000.0 / 10000.0) * kDeg);
  ExpectNum("Length", 10000.0);
  ExpectNum("Azimuth [deg]", -90.0);
  ExpectNum("CenterZ", 500.0);
  ExpectTexts({{"Distance(1)", "6,000"}, {"Inclination [deg]", "5.71"}, {"Reference", "敷地(3)-1"}});
  EXPECT_TRUE(swatches[0].used);
  EXPECT_FALSE(swatches[1].used);

  // Distances shown as stored; a detached road refers to nothing; a road whose
  // ends coincide in plan has no slope.
  Put("Road", d, "RDist_X", 12.345f);
  Put("Road", d, "RRef_X", int32_t{0});
  Put("Road", d, "RRef_Y", int32_t{0});
  Put("Road", d, "Pt(2)_X", 0.0f);
  Show(6, d);
  // The ends still differ by 1000 in height, but with no distance in plan the slope is shown as 0,
  // not as 90. 12.345 differs from the real distance and is shown all the same, rounded.
  ExpectTexts({{"Distance(1)", "12.35"}, {"Reference", "(なし)"}, {"Inclination [deg]", "0"}, {"Length", "0"}});
}

TEST(PlaneFaceExtent, TrueShapeOfFaces) {
  struct Case {
    const char* name;
    std::array<PointXYZ, 4> corners;
    float width, height;
  };
  // The width runs along the first edge and the height across it within the face, not in plan. The
  // raised roof climbs 6000 over 8000, so its height is 10,000.
  const Case cases[] = {
      {"level square", {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}}, 10, 10},
      {"wall", {{{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {0, 0, 5}}}, 10, 5},
      {"roof", {{{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10}}}, 10, static_cast<float>(std::sqrt(200.0))},
      {"raised roof", {{{0, 0, 1000}, {6000, 0, 1000}, {6000, 8000, 7000}, {0, 8000, 7000}}}, 6000, 10000},
      {"level, no edge", {{{5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {5, 5, 0}}}, 0, 0},
  };
  for (const Case& c : cases) {
    FacePts p{};
    FaceZs z{};
    for (int k = 0; k < 4; ++k) {
      p[k] = {c.corners[k].X, c.corners[k].Y};
      z[k] = c.corners[k].Z;
    }
    FaceCentroidSet(p, z);
    // The values are not 0 beforehand, so the 0 expected for Bottom has to be written by the call.
    FrameRect r{1, 2, 3, 4};
    PlaneFaceExtentGet(p, z, r);
    // In a face's extent Left is the larger value, so the width is Left - Right. The frame of a
    // path has it the other way round.
    EXPECT_NEAR(r.Left - r.Right, c.width, 0.01) << c.name;
    EXPECT_NEAR(r.Top - r.Bottom, c.height, 0.01) << c.name;
    EXPECT_FLOAT_EQ(r.Bottom, 0.0f) << c.name;
  }
}

TEST_F(ObjectPage, PlaneInclinationAndFaceExtent) {
  struct Case {
    std::array<PointXYZ, 4> corners;
    double incline, width, height;
  };
  // A roof rising 6,000 over 8,000 towards +Y, a level face and an upright wall.
  const Case cases[] = {
      {{{{0, 0, 1000}, {6000, 0, 1000}, {6000, 8000, 7000}, {0, 8000, 7000}}}, std::atan2(6000.0, 8000.0) * kDeg, 6000,
       10000},
      {{{{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}}}, 0, 4000, 3000},
      {{{{0, 0, 0}, {5000, 0, 0}, {5000, 0, 2500}, {0, 0, 2500}}}, 90, 5000, 2500},
  };
  for (const Case& c : cases) {
    Fields f{};
    const int16_t d = AddKind(7, QStringLiteral("屋根"), 1, f);
    for (int k = 0; k < 4; ++k) {
      Put("Plane", d, db::Name("Pt(", k + 1, ")_X"), c.corners[k].X);
      Put("Plane", d, db::Name("Pt(", k + 1, ")_Y"), c.corners[k].Y);
      Put("Plane", d, db::Indexed("Zp", k + 1), c.corners[k].Z);
    }
    // Stale extent: the page shows, and stores, the face's own.
    Put("Plane", d, "PRect_Left", 99.0f);
    // The fifth point is the centre. 123 matches none of the faces, so it reveals whether the page
    // recalculates it.
    Put("Plane", d, "Pt(5)_X", 123.0f);
    Show(7, d);
    ExpectNum("Inclination [deg]", c.incline);
    ExpectNum("Width", c.width);
    ExpectNum("Height", c.height);
    // Read back from the table after the fill, which has to have replaced the 99 put there before.
    const double stored = db::ToDouble(Get("Plane", d, "PRect_Left")).value_or(0) -
                          db::ToDouble(Get("Plane", d, "PRect_Right")).value_or(0);
    EXPECT_NEAR(stored, c.width, 0.01);
    ExpectNum("CenterX", 123.0);  // the centre corner as stored
    for (int k = 0; k < 4; ++k) {
      const PointXYZ& a = c.corners[k];
      // The remainder takes the fourth side from corner 4 back to corner 1.
      const PointXYZ& b = c.corners[(k + 1) % 4];
      ExpectNum(db::Name("Length(", k + 1, ")").c_str(), std::sqrt((b.X - a.X) * (b.X - a.X) +
                                                                    (b.Y - a.Y) * (b.Y - a.Y) +
                                                                    (b.Z - a.Z) * (b.Z - a.Z)));
      ExpectNum(db::Name("Angle(", k + 1, ") [deg]").c_str(), 90.0);  // every face here is a rectangle
      ExpectNum(db::Name("Z(", k + 1, ")").c_str(), a.Z);
    }
  }
  // The wall's level lines run along +X (its normal, edge 1 x edge 2, points to -Y).
  ExpectNum("Azimuth [deg]", Azimuth(12.5e6, 0.0));
}

// A plane squeezed to one point has no face: its derived rows show 0, and 0
// is what it stores as its extent.
TEST_F(ObjectPage, DegeneratePlaneShowsZeros) {
  const int16_t d = AddKind(7, QStringLiteral("屋根"), 1, {});
  // The fifth point, the centre, is set as well, so that all the stored points coincide in plan.
  for (int k = 1; k <= 5; ++k) {
    Put("Plane", d, db::Name("Pt(", k, ")_X"), 700.0f);
    Put("Plane", d, db::Name("Pt(", k, ")_Y"), 800.0f);
  }
  Show(7, d);
  for (const char* cap : {"Width", "Height", "Inclination [deg]", "Length(1)", "Length(4)"})
    EXPECT_EQ(Text(cap), QStringLiteral("0")) << cap;
  // With edges of length 0 no angle is defined, so only a finite number is asked for, not a
  // certain value.
  for (const char* cap : {"Angle(1) [deg]", "Angle(2) [deg]", "Azimuth [deg]"}) {
    bool ok = false;
    const double v = DelComma(Text(cap)).toDouble(&ok);
    EXPECT_TRUE(ok && std::isfinite(v)) << cap << ": " << Text(cap).toStdString();
  }
  // A missing value would be read as -1 and fail, so the zeros must really be stored.
  for (const char* f : {"PRect_Left", "PRect_Top", "PRect_Right", "PRect_Bottom"})
    EXPECT_EQ(db::ToDouble(Get("Plane", d, f)).value_or(-1), 0.0) << f;
}

TEST_F(ObjectPage, PathAndSolidFrames) {
  const int16_t p = AddKind(4, QStringLiteral("群"), 1,
                            {{"PRect_Left", 1000.0f},
                             {"PRect_Top", 5000.0f},
                             {"PRect_Right", 4000.0f},
                             {"PRect_Bottom", 1000.0f},
                             {"PCSz", 2.5f}});
  Show(4, p);
  // The frame spans 1000 to 4000 across and 1000 to 5000 upwards, so its centre is (2500, 3000)
  // and its size 3000 by 4000.
  ExpectTexts({{"CenterX", "2,500"},
               {"CenterY", "3,000"},
               {"Width", "3,000"},
               {"Height", "4,000"},
               {"LeftX", "1,000"},
               {"TopY", "5,000"},
               {"CornerSize", "2.5"},
               {"ObjectList", "(ﾘｽﾄ)"}});
  // A solid without a shown member: a frame and height range of 0, stored too.
  const int16_t s = AddKind(8, QStringLiteral("立体"), 1,
                            {{"SRect_Left", 7.0f}, {"SRect_Right", 9.0f}, {"SRz(1)", 30.0f}, {"SRz(2)", 10.0f}});
  // The frame and heights stored above are leftovers that the fill must replace by 0, both on the
  // page and in the record.
  Show(8, s);
  for (const char* cap : {"CenterX", "CenterY", "CenterZ", "Depth", "Height", "LeftX", "Level", "TopY", "Width"})
    EXPECT_EQ(Text(cap), QStringLiteral("0")) << cap;
  EXPECT_EQ(db::ToDouble(Get("Solid", s, "SRz(1)")).value_or(-1), 0.0);
  EXPECT_EQ(db::ToDouble(Get("Solid", s, "SRect_Right")).value_or(-1), 0.0);
}

TEST_F(ObjectPage, TableAndPictureRows) {
  // Row 1 is layer 2, the one that the table and the picture are compared with or pointed at
  // below.
  Put("Layer", 1, "LayerName", QStringLiteral("日影図"));
  const int16_t t = AddKind(10, QStringLiteral("表"), 1,
                            {{"CRect_Left", 20.0f}, {"CRect_Top", 12.345f}, {"CData", int16_t{1}}, {"Vsb", true}});
  Show(10, t);
  ExpectTexts({{"Left", "20"}, {"Top", "12.35"}, {"DataLayer", "現在のﾚｲﾔ"}, {"Visible", "True"}});
  // CData is a layer number. While it equals the shown layer the row reads as the current layer,
  // and any other shows that layer's name, here of layer 2.
  Put("Table", t, "CData", int16_t{2});
  Show(10, t);
  EXPECT_EQ(Text("DataLayer"), QStringLiteral("日影図"));

  const int16_t plane = AddKind(7, QStringLiteral("P"), 2, {});
  const int16_t pic = AddKind(11, QStringLiteral("絵"), 1,
                              {{"PA_X", 30.0f},
                               {"PA_Y", -45.5f},
                               {"PRect_Left", 15.0f},
                               {"PRect_Top", 12.345f},
                               {"PicScale", int16_t{1}},
                               {"PRef", int16_t{0}},
                               {"PData", int16_t{1}}});
  Show(11, pic);
  ExpectTexts({{"Altitude [deg]", "30"},
               {"Azimuth [deg]", "-45.5"},
               {"Left", "15"},
               {"Top", "12.35"},
               {"Scale", "1/1(実寸)"},
               {"Reference", "(なし)"},
               {"DataLayer", "現在のﾚｲﾔ"}});
  for (const GridSwatch& s : swatches) EXPECT_FALSE(s.used);
  // PRef holds the record of a plane, 0 meaning none. The row shows its name and number, without
  // the side that a road's reference carries.
  Put("Picture", pic, "PRef", plane);
  Show(11, pic);
  EXPECT_EQ(Text("Reference"), QStringLiteral("P(2)"));
}

TEST_F(ObjectPage, AKindWithoutAPageIsRefused) {
  ObjectPageContext c{work, fg, *lists, {}};
  // A row is put in beforehand to show that a refused fill leaves the grid's rows in place and
  // does not empty them first.
  grid.rows = {{QStringLiteral("x"), QStringLiteral("y"), {}, {}}};
  EXPECT_FALSE(ObjectPageFill(c, 1, 12, 1, grid, swatches).ok());
  ASSERT_EQ(grid.rows.size(), 1u);
}

}  // namespace
