// New planes, solids, markers, report tables and pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edit/new_object_fixture.h"
#include "model/row_geometry.h"
#include "model/tables.h"

namespace hgn::testing {
namespace {

// Checks what registering a plane, solid, marker, report table or picture leaves behind. The tests
// prepare the pick state, the template rows or the layer, call Regist with a press and a release
// point, then read the new rows back, in most cases with the selection. Row 0 of an object table
// is the template, so the first object registered in a fresh table is row 1. Click points and
// selection points are in window units, while the object tables hold real or paper millimetres.
class NewPlaneMarker : public NewObjectTest {
 protected:
  struct Corner {
    float x, y, z;
  };
  // Gathers the four corners and, in slot 5, the centre point, which is stored beside them. The
  // columns count from 1, so array slot 0 comes from Pt(1) and Zp(1).
  std::array<Corner, 5> Corners(const std::string& table, int64_t pos) {
    std::array<Corner, 5> c{};
    for (int i = 0; i < 5; ++i) {
      const std::string k = std::to_string(i + 1);
      c[static_cast<size_t>(i)] = {F(table, pos, "Pt(" + k + ")_X"), F(table, pos, "Pt(" + k + ")_Y"),
                                   F(table, pos, "Zp(" + k + ")")};
    }
    return c;
  }
  // Compares just the leading corners that `want` lists: four entries leave the centre unchecked,
  // five include it. More than five would index past the array.
  void ExpectCorners(int64_t pos, std::initializer_list<Corner> want) {
    const auto got = Corners("Plane", pos);
    size_t i = 0;
    for (const Corner& w : want) {
      EXPECT_NEAR(got[i].x, w.x, 0.01) << "corner " << i + 1;
      EXPECT_NEAR(got[i].y, w.y, 0.01) << "corner " << i + 1;
      EXPECT_NEAR(got[i].z, w.z, 0.01) << "corner " << i + 1;
      ++i;
    }
  }
};

// The square's height is the length of the drag: 3000 across and 4000 up give 5000, so the two
// upper corners stand at 5000 and the centre at half of that.
TEST_F(NewPlaneMarker, FreePlaneIsAVerticalSquareOnTheDrag) {
  Pick() = PickState{};
  ASSERT_TRUE(Regist(kKindPlane, W(0, 0), W(3000, 4000)));
  ExpectCorners(1, {{0, 0, 0}, {3000, 4000, 0}, {3000, 4000, 5000}, {0, 0, 5000}, {1500, 2000, 2500}});
  // A vertical face: its normal lies level, across the drag.
  EXPECT_NEAR(F("Plane", 1, "a_Z"), 0.0f, 1e-6);
  // The drag runs along (0.6, 0.8), so a level unit normal is (0.8, -0.6) or its opposite. The
  // absolute value accepts either sign.
  EXPECT_NEAR(std::fabs(F("Plane", 1, "a_X")), 0.8f, 1e-5);
  EXPECT_EQ(Int("Plane", 1, "Grp"), 0);
  EXPECT_EQ(Int("Plane", 1, "DColor"), 0x0000FF);
  EXPECT_EQ(Int("Plane", 1, "FStyle"), 4);
  EXPECT_EQ(Int("Plane", 1, "BColor"), 0x123456);
  const auto sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  // In plan the upper corners lie on the lower ones, so the two points come back in reverse order.
  // The heights in Zp stay in millimetres.
  EXPECT_EQ(sel[0].P.Pt, (std::array<PointXY, 4>{W(0, 0), W(3000, 4000), W(3000, 4000), W(0, 0)}));
  EXPECT_EQ(sel[0].P.Zp, (std::array<float, 4>{0, 0, 5000, 5000}));
  // SetUp cleared both marks, so this shows that a plane marks SLCng and leaves MLCng alone.
  EXPECT_TRUE(Flag("Layer", 0, "SLCng"));
  EXPECT_FALSE(Flag("Layer", 0, "MLCng"));
  // Drawn from right to left, corner 1 is still the press point.
  ASSERT_TRUE(Regist(kKindPlane, W(3000, 0), W(0, 0)));
  ExpectCorners(2, {{3000, 0, 0}, {0, 0, 0}, {0, 0, 3000}, {3000, 0, 3000}});
}

// The new plane is the picked edge swept by the drag. Both cases use the same offset of (0, 500),
// so the picked edge alone decides whether a wall or a level face results.
TEST_F(NewPlaneMarker, PlaneFromAnEdgeSharesItAndCopiesThePickedPlane) {
  auto [wall, wallRow] = Plane({PointXY{0, 0}, {1000, 0}, {1000, 0}, {0, 0}}, {0, 0, 1000, 1000});
  (void)wallRow;
  // A group other than 0 lets the test tell copied fields from reset ones: colour and name must
  // carry over, while Grp must return to 0.
  Fields("Plane", wall, {{"DColor", 0x5555}, {"ObjName", QStringLiteral("壁")}, {"Grp", 9}});
  struct Case {
    const char* name;
    int16_t vertex, subIndex;
    std::initializer_list<Corner> corners;
  } cases[] = {
      // Edge 2, the vertical edge at P2: a wall from that edge along the drag.
      {"vertical edge", 0, 2, {{1000, 0, 0}, {1000, 500, 0}, {1000, 500, 1000}, {1000, 0, 1000}}},
      // Corner 1 stands for edge 1, the bottom: a level face at 0.
      {"bottom edge", 1, 0, {{0, 0, 0}, {0, 500, 0}, {1000, 500, 0}, {1000, 0, 0}}},
  };
  // A registration appends one row after the wall, so counting up from the wall's row gives the
  // new plane's row.
  int16_t n = wall;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick() = PickState{kKindPlane, 1, wall, 0, c.vertex, c.subIndex, 0};
    ASSERT_TRUE(Regist(kKindPlane, W(1000, 0), W(1000, 500)));
    ++n;
    ExpectCorners(n, c.corners);
    EXPECT_EQ(Int("Plane", n, "DColor"), 0x5555);
    EXPECT_EQ(T("Plane", n, "ObjName"), QStringLiteral("壁"));
    EXPECT_EQ(Int("Plane", n, "Grp"), 0);
  }
  // The level face's plane.
  EXPECT_NEAR(std::fabs(F("Plane", n, "a_Z")), 1.0f, 1e-6);
}

TEST_F(NewPlaneMarker, PlaneOnItsOwnEdgeLineGetsALevelPlaneNotNaN) {
  auto [wall, wallRow] = Plane({PointXY{0, 0}, {1000, 0}, {1000, 0}, {0, 0}}, {0, 0, 1000, 1000});
  (void)wallRow;
  Pick() = PickState{kKindPlane, 1, wall, 0, 1, 0, 0};
  // Dragged along the bottom edge itself: every corner on one line at 0.
  ASSERT_TRUE(Regist(kKindPlane, W(0, 0), W(500, 0)));
  // Sweeping the edge from 0 to 1000 by (500, 0) puts the corners at x = 0, 500, 1500 and 1000,
  // with y and z at 0. Such corners span no area and define no normal, so the level plane through
  // height 0 is expected instead.
  EXPECT_FLOAT_EQ(F("Plane", 2, "a_Z"), 1.0f);
  EXPECT_FLOAT_EQ(F("Plane", 2, "d"), 0.0f);
  EXPECT_FALSE(std::isnan(F("Plane", 2, "a_X")));
}

TEST_F(NewPlaneMarker, SolidIsABoxOfSixMemberPlanes) {
  struct Case {
    const char* name;
    PointXY press, release;
    // Base corners in real coordinates, starting at the press point and running anticlockwise seen
    // from above. For the down-right drag the second corner is therefore straight below the press
    // point, at (0, 0).
    std::array<PointXY, 4> p;
  } cases[] = {
      {"up-right", W(0, 0), W(10000, 4000), {{{0, 0}, {10000, 0}, {10000, 4000}, {0, 4000}}}},
      {"down-left", W(10000, 4000), W(0, 0), {{{10000, 4000}, {0, 4000}, {0, 0}, {10000, 0}}}},
      {"down-right", W(0, 4000), W(10000, 0), {{{0, 4000}, {0, 0}, {10000, 0}, {10000, 4000}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases add to the same tables, so the counts are taken first. Rows count from 0, which
    // makes the old count the row of the first new face.
    const int64_t first = Count("Plane");
    const int64_t rows = Count("LB(1)");
    ASSERT_TRUE(Regist(kKindSolid, c.press, c.release));
    const auto s = static_cast<int16_t>(Count("Solid") - 1);
    ASSERT_EQ(Count("Plane"), first + 6);
    const auto& p = c.p;
    const float h = 4000.0f;
    for (int f = 0; f < 4; ++f) {
      const PointXY a = p[static_cast<size_t>(f)];
      // The remainder closes the ring: face 3 runs from corner 3 back to corner 0.
      const PointXY b = p[static_cast<size_t>((f + 1) % 4)];
      ExpectCorners(first + f, {{a.X, a.Y, 0}, {b.X, b.Y, 0}, {b.X, b.Y, h}, {a.X, a.Y, h}});
    }
    // The bottom takes the base corners in reverse and the top takes them in order. By the
    // right-hand rule their normals then point down and up, out of the box, as those of the four
    // sides point outwards.
    ExpectCorners(first + 4, {{p[3].X, p[3].Y, 0}, {p[2].X, p[2].Y, 0}, {p[1].X, p[1].Y, 0}, {p[0].X, p[0].Y, 0}});
    ExpectCorners(first + 5, {{p[0].X, p[0].Y, h}, {p[1].X, p[1].Y, h}, {p[2].X, p[2].Y, h}, {p[3].X, p[3].Y, h}});
    for (int f = 0; f < 6; ++f) {
      // Solid and faces are linked both ways: the face's Grp holds the solid's row, and the
      // solid's own list holds the face's row.
      EXPECT_EQ(Int("Plane", first + f, "Grp"), s);
      EXPECT_EQ(Int(SListTable(s), f, "Dms"), first + f);
      EXPECT_EQ(Int("Plane", first + f, "DColor"), 0x0000FF);  // the solid's SColor
    }
    // The rectangle does not depend on the drag direction: Left is the smaller X and Top the
    // larger Y. SRz(1) is the upper height and SRz(2) the lower.
    EXPECT_FLOAT_EQ(F("Solid", s, "SRect_Left"), 0.0f);
    EXPECT_FLOAT_EQ(F("Solid", s, "SRect_Top"), 4000.0f);
    EXPECT_FLOAT_EQ(F("Solid", s, "SRect_Right"), 10000.0f);
    EXPECT_FLOAT_EQ(F("Solid", s, "SRect_Bottom"), 0.0f);
    EXPECT_FLOAT_EQ(F("Solid", s, "SRz(1)"), 4000.0f);
    EXPECT_FLOAT_EQ(F("Solid", s, "SRz(2)"), 0.0f);
    EXPECT_EQ(Count("LB(1)"), rows + 7);
    const auto sel = Selection();
    ASSERT_EQ(sel.size(), 7u);
    // The solid follows its six faces in the selection and is itself in no group.
    EXPECT_EQ(sel[6].Obj, kKindSolid);
    EXPECT_EQ(sel[6].Grp, 0);
    EXPECT_EQ(sel[6].P.Pt[0], W(0, 4000));
    EXPECT_EQ(sel[6].P.Pt[1], W(10000, 0));
    EXPECT_EQ(sel[0].Grp, s);
    EXPECT_EQ(NowLB(), rows + 6);
    // Still seven on the second and third pass, so the snapshot is replaced by a registration and
    // does not grow.
    EXPECT_EQ(Count("RetObj"), 7);
  }
}

// Indices 0 and 2 are taken under the template's name, so the faces get 1 and then 3 to 7. Index 1
// under "other" does not block it, because indices are counted per name.
TEST_F(NewPlaneMarker, SolidFacesTakeTheFreeIndicesOfRowZerosName) {
  const QString name = T("Plane", 0, "ObjName");
  (void)Add(kKindPlane, 1, name, 0);
  (void)Add(kKindPlane, 1, name, 2);
  (void)Add(kKindPlane, 1, QStringLiteral("other"), 1);
  ASSERT_TRUE(Regist(kKindSolid, W(0, 0), W(100, 50)));
  std::vector<int64_t> got;
  // The three added planes occupy rows 1 to 3, so the faces are rows 4 to 9.
  for (int64_t f = 4; f <= 9; ++f) got.push_back(Int("Plane", f, "ObjIndex"));
  EXPECT_EQ(got, (std::vector<int64_t>{1, 3, 4, 5, 6, 7}));
}

TEST_F(NewPlaneMarker, MarkerCountFollowsTheDragLength) {
  // One screen pixel is 15 window units: markers stand more than 3 pixels apart.
  struct Case {
    float pixels;
    // The gap must exceed 3 pixels. At 12 pixels four gaps would be exactly 3, so three gaps and
    // four markers remain; at 12.1 four gaps of 3.025 fit, giving five markers. A drag of 3 pixels
    // has no room for a second marker.
    size_t markers;
  } cases[] = {{3, 1}, {6, 2}, {10, 4}, {12, 4}, {12.1f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    const int64_t before = Count("Marker");
    Pick() = PickState{};
    ASSERT_TRUE(Regist(kKindMarker, W(0, 0), W(c.pixels * 15.0f, 0)));
    ASSERT_EQ(static_cast<size_t>(Count("Marker") - before), c.markers);
    const auto sel = Selection();
    ASSERT_EQ(sel.size(), c.markers);
    // From the press point to the release point, equally spaced.
    const float step = c.markers > 1 ? c.pixels * 15.0f / static_cast<float>(c.markers - 1) : 0.0f;
    for (size_t i = 0; i < c.markers; ++i) {
      EXPECT_NEAR(F("Marker", before + static_cast<int64_t>(i), "Pt(1)_X"), step * static_cast<float>(i), 0.01);
      EXPECT_EQ(sel[i].Obj, kKindMarker);
    }
    EXPECT_EQ(NowLB(), Count("LB(1)") - 1);  // the last one is current
    EXPECT_TRUE(Flag("Layer", 0, "PTCng"));
  }
}

TEST_F(NewPlaneMarker, MarkerCaptionsRunThroughBothAlphabets) {
  // Three pixels are 45 units, so one unit more than four such gaps gives five markers.
  ASSERT_TRUE(Regist(kKindMarker, W(0, 0), W(4 * 45.0f + 1.0f, 0)));
  std::vector<QString> caps;
  for (int64_t m = 1; m <= 5; ++m) caps.push_back(T("Marker", m, "Cap"));
  EXPECT_EQ(caps, (std::vector<QString>{"a", "b", "c", "d", "e"}));
  // Fill the numbers up to 24: the next markers are 25, 26, ...
  const QString name = T("Marker", 1, "ObjName");
  // Index 0 is "a", so 25 is "z" and 26 starts the capitals.
  for (int16_t i = 5; i <= 24; ++i) (void)Add(kKindMarker, 1, name, i);
  ASSERT_TRUE(Regist(kKindMarker, W(0, 0), W(46, 0)));  // two markers
  const int64_t n = Count("Marker");
  EXPECT_EQ(T("Marker", n - 2, "Cap"), QStringLiteral("z"));
  EXPECT_EQ(T("Marker", n - 1, "Cap"), QStringLiteral("A"));
  // With 27 to 50 filled as well, the next free indices are 51, the last capital, and 52, where
  // the caption becomes the number itself.
  for (int16_t i = 27; i <= 50; ++i) (void)Add(kKindMarker, 1, name, i);
  ASSERT_TRUE(Regist(kKindMarker, W(0, 0), W(46, 0)));
  const int64_t m = Count("Marker");
  EXPECT_EQ(T("Marker", m - 2, "Cap"), QStringLiteral("Z"));
  EXPECT_EQ(T("Marker", m - 1, "Cap"), QStringLiteral("52"));
}

TEST_F(NewPlaneMarker, MarkerLineReferences) {
  struct Case {
    const char* name;
    PickState pick;
    std::vector<int64_t> rst;
  } cases[] = {
      {"from the 5 m line to a free point", PickState{kKindMarker, 1, 1, 0, 0, 3, 0}, {1, 0, 0, 0}},
      {"from a free point onto the 10 m line", PickState{0, 1, 0, 4, 2, 0, 0}, {0, 0, 0, 2}},
      {"within one segment", PickState{kKindMarker, 1, 1, 3, 1, 3, 0}, {1, 1, 1, 1}},
      {"on other objects", PickState{kKindPlot, 1, 1, 0, 0, 2, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick() = c.pick;
    const int64_t before = Count("Marker");
    ASSERT_TRUE(Regist(kKindMarker, W(0, 0), W(150, 0)));  // 10 pixels: four markers
    std::vector<int64_t> rst;
    for (int64_t m = before; m < Count("Marker"); ++m) rst.push_back(Int("Marker", m, "Rst"));
    EXPECT_EQ(rst, c.rst);
  }
}

TEST_F(NewPlaneMarker, MarkersAlongTheMeasurementLineFromRow3ToRow6) {
  // A stair of six segments of the 5 m line (real mm).
  ASSERT_TRUE(WorkTableCreate(work, MeasureLineTable(1, "ML5"), "Sen").ok());
  const std::array<PointXY, 7> v{{{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}, {2000, 2000}, {3000, 2000}, {3000, 3000}}};
  // Seven vertices make six joined segments, the end of one being the start of the next.
  for (size_t i = 0; i + 1 < v.size(); ++i)
    ASSERT_TRUE(Open(MeasureLineTable(1, "ML5"))
                    .Append({{"Pt(1)_X", v[i].X}, {"Pt(1)_Y", v[i].Y}, {"Pt(2)_X", v[i + 1].X}, {"Pt(2)_Y", v[i + 1].Y}})
                    .ok());
  // Pressed on row 3, released on row 6 of the same line.
  Pick() = PickState{kKindMarker, 1, 1, 6, 1, 3, 0};
  ASSERT_TRUE(Regist(kKindMarker, W(1500, 1000), W(3000, 2500)));
  // The way is 3000 mm long: four pieces of 750 mm along the stair.
  const PointXY want[] = {{1500, 1000}, {2000, 1250}, {2000, 2000}, {2750, 2000}, {3000, 2500}};
  ASSERT_EQ(Count("Marker"), 6);
  // From the press point, 500 mm remain on row 3, so the first 750 mm end 250 mm up row 4, at
  // (2000, 1250). At 1500 mm the way reaches the corner (2000, 2000), and at 2250 mm it is 750 mm
  // along row 5.
  for (int64_t m = 1; m <= 5; ++m) {
    EXPECT_NEAR(F("Marker", m, "Pt(1)_X"), want[m - 1].X, 0.05) << m;
    EXPECT_NEAR(F("Marker", m, "Pt(1)_Y"), want[m - 1].Y, 0.05) << m;
    EXPECT_EQ(Int("Marker", m, "Rst"), 1);
  }
}

TEST_F(NewPlaneMarker, TableTakesItsSizeAndItsPlacementCode) {
  // These margins put the frame's top-left corner at (20, 10) mm.
  Fields("Layer", 0, {{"MergeLeft", 20.0f}, {"MergeTop", 10.0f}, {"MergeRight", 10.0f}, {"MergeBottom", 10.0f}});
  Fields("Table", 0, {{"Knd", 1}});
  // Paper millimetres are window units / 100: the drop at (30, 20) mm is 10
  // mm inside the frame's top-left corner.
  ASSERT_TRUE(Regist(kKindTable, PointXY{9000, 8000}, PointXY{3000, 2000}, true));
  // The release point sets the corner and the press point has no effect. The recording host
  // answers 90 x 40, so the right edge is 30 + 90 and the bottom 20 + 40.
  EXPECT_FLOAT_EQ(F("Table", 1, "CRect_Left"), 30.0f);
  EXPECT_FLOAT_EQ(F("Table", 1, "CRect_Top"), 20.0f);
  EXPECT_FLOAT_EQ(F("Table", 1, "CRect_Right"), 120.0f);  // 90 x 40 from the size, not the drag
  EXPECT_FLOAT_EQ(F("Table", 1, "CRect_Bottom"), 60.0f);
  EXPECT_EQ(Int("Table", 1, "Pos"), 1);
  EXPECT_EQ(Int("Table", 1, "CData"), 1);
  ASSERT_EQ(host.sizes.size(), 1u);
  EXPECT_EQ(host.sizes[0], (std::pair<int16_t, int16_t>{1, 1}));
  auto sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].P.Pt[0], (PointXY{3000, 2000}));
  EXPECT_EQ(sel[0].P.Pt[1], (PointXY{12000, 6000}));
  EXPECT_FALSE(host.redraws.back().recordAgain);
  // Off the placements: 0. By keyboard: centred on the point.
  ASSERT_TRUE(Regist(kKindTable, PointXY{3100, 2000}, PointXY{3100, 2000}, true));
  // At 31 mm the table is 11 mm inside the left edge, which matches no placement.
  EXPECT_EQ(Int("Table", 2, "Pos"), 0);
  ASSERT_TRUE(Regist(kKindTable, PointXY{10000, 10000}, PointXY{10000, 10000}, false));
  // Half of 90 x 40 is taken off the point (100, 100): 100 - 45 and 100 - 20.
  EXPECT_FLOAT_EQ(F("Table", 3, "CRect_Left"), 55.0f);
  EXPECT_FLOAT_EQ(F("Table", 3, "CRect_Top"), 80.0f);
  sel = Selection();
  EXPECT_EQ(sel[0].P.Pt[0], (PointXY{5500, 8000}));
}

TEST_F(NewPlaneMarker, PictureLandsAtTheDropAndLooksAtTheCurrentPlane) {
  Fields("Picture", 0, {{"Pos", 5}});  // a template with a placement
  auto [plane, planeRow] = Plane({PointXY{0, 0}, {1000, 0}, {1000, 0}, {0, 0}}, {0, 0, 1000, 1000});
  // The plane is made current through both its Fcs mark and the layer's NowLB.
  Fields("LB(1)", planeRow, {{"Fcs", true}});
  Fields("Layer", 0, {{"NowLB", planeRow}});
  ASSERT_TRUE(Regist(kKindPicture, PointXY{5000, 6000}, PointXY{8000, 3000}, true));
  // Left comes from the press point and top from the release point, the smaller coordinate on
  // either axis.
  EXPECT_FLOAT_EQ(F("Picture", 1, "PRect_Left"), 50.0f);
  EXPECT_FLOAT_EQ(F("Picture", 1, "PRect_Top"), 30.0f);
  // The template's placement 5 must not be carried into the new picture.
  EXPECT_EQ(Int("Picture", 1, "Pos"), 0);
  EXPECT_EQ(Int("Picture", 1, "PRef"), plane);
  EXPECT_EQ(Int("Picture", 1, "PData"), 1);
  EXPECT_EQ(Int("Picture", 1, "PicScale"), 100);
  // The view that faces the plane.
  PointXY view;
  // The expected view comes from the model's own function, so the next two checks prove agreement
  // with it; the level check below pins a value independently.
  ASSERT_TRUE(PlanePtsGet(work, plane, view).ok());
  EXPECT_FLOAT_EQ(F("Picture", 1, "PA_X"), view.X);
  EXPECT_FLOAT_EQ(F("Picture", 1, "PA_Y"), view.Y);
  EXPECT_NEAR(view.X, 0.0f, 0.01);  // a wall is seen level
  EXPECT_TRUE(work.TableExists("Part(1)"));
  EXPECT_GT(F("Picture", 1, "PRect_Right"), 50.0f);
}

}  // namespace
}  // namespace hgn::testing
