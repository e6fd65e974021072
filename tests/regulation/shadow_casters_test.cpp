/*
 * Checks which faces of a layer cast shadows and what is left of them above a given level. The
 * first test hands corners and heights straight to FaceLevelClip, while the fixture tests store
 * planes, solids and a site and let LayerPlanesCollect gather the faces. In both, the resulting
 * heights are counted from the level and not from the ground.
 */
#include <gtest/gtest.h>

#include "regulation/shadow_casters.h"
#include "shadow_fixture.h"

using namespace hgn;
using hgn::testing::Box;
using hgn::testing::ShadowDb;

namespace {

void ExpectCorner(const PointXYZ& got, const PointXYZ& want, const char* what) {
  EXPECT_NEAR(got.X, want.X, 0.01f) << what;
  EXPECT_NEAR(got.Y, want.Y, 0.01f) << what;
  EXPECT_NEAR(got.Z, want.Z, 0.01f) << what;
}

TEST(FaceLevelClip, PartsAboveTheLevel) {
  const PointXY p1{0, 0}, p2{1000, 0}, q3{1000, 1000}, q4{0, 1000};
  // Corner k stands at pts[k] with height z[k]. The expected faces are compared in order, corner
  // by corner, and an empty list means that nothing rises above the level.
  struct Case {
    const char* what;
    std::array<PointXY, 4> pts;
    std::array<float, 4> z;
    float level;
    std::vector<std::array<PointXYZ, 4>> faces;
  };
  // Cut points are interpolated along the edges. With one corner above, heights 4000 and 0 at
  // level 2000 cut both edges halfway, and the high corner is given twice to keep four corners.
  // Three corners above leave five points, so two faces come out that share (250, 750), the middle
  // between the cuts (500, 1000) and (0, 500).
  const std::vector<Case> cases = {
      {"wall cut at 4000", {p1, p2, p2, p1}, {0, 0, 6000, 6000}, 4000,
       {{PointXYZ{0, 0, 0}, {1000, 0, 0}, {1000, 0, 2000}, {0, 0, 2000}}}},
      {"wall below the level", {p1, p2, p2, p1}, {0, 0, 6000, 6000}, 6000, {}},
      {"wall at level 0", {p1, p2, p2, p1}, {0, 0, 6000, 6000}, 0,
       {{PointXYZ{0, 0, 0}, {1000, 0, 0}, {1000, 0, 6000}, {0, 0, 6000}}}},
      {"wall above a level below ground", {p1, p2, p2, p1}, {0, 0, 6000, 6000}, -100,
       {{PointXYZ{0, 0, 100}, {1000, 0, 100}, {1000, 0, 6100}, {0, 0, 6100}}}},
      {"corners 1 and 4 above", {p1, p2, q3, q4}, {6000, 0, 0, 6000}, 3000,
       {{PointXYZ{0, 0, 3000}, {500, 0, 0}, {500, 1000, 0}, {0, 1000, 3000}}}},
      {"one corner above", {p1, p2, q3, q4}, {0, 0, 4000, 0}, 2000,
       {{PointXYZ{1000, 1000, 2000}, {1000, 1000, 2000}, {500, 1000, 0}, {1000, 500, 0}}}},
      {"three above, the fourth at the level", {p1, p2, q3, q4}, {2000, 3000, 3000, 1000}, 1000,
       {{PointXYZ{0, 0, 1000}, {1000, 0, 2000}, {1000, 1000, 2000}, {0, 1000, 0}}}},
      {"three above, two of them together", {p1, p2, p2, q4}, {2000, 2000, 2000, 0}, 1000,
       {{PointXYZ{0, 0, 1000}, {1000, 0, 1000}, {500, 500, 0}, {0, 500, 0}}}},
      {"three above: two faces", {p1, p2, q3, q4}, {2000, 2000, 2000, 0}, 1000,
       {{PointXYZ{0, 0, 1000}, {1000, 0, 1000}, {250, 750, 0}, {0, 500, 0}},
        {PointXYZ{1000, 0, 1000}, {1000, 1000, 1000}, {500, 1000, 0}, {250, 750, 0}}}},
      {"all four above", {p1, p2, q3, q4}, {5, 6, 7, 8}, 0,
       {{PointXYZ{0, 0, 5}, {1000, 0, 6}, {1000, 1000, 7}, {0, 1000, 8}}}},
      {"warped: opposite corners above", {p1, p2, q3, q4}, {2000, 0, 2000, 0}, 1000,
       {{PointXYZ{0, 0, 1000}, {0, 0, 1000}, {500, 0, 0}, {0, 500, 0}},
        {PointXYZ{1000, 1000, 1000}, {1000, 1000, 1000}, {500, 1000, 0}, {1000, 500, 0}}}},
  };
  for (const Case& c : cases) {
    std::vector<CasterFace> out;
    FaceLevelClip(c.pts, c.z, c.level, out);
    // A wrong count has to end the test here, because the loop indexes c.faces by the size of out.
    ASSERT_EQ(out.size(), c.faces.size()) << c.what;
    for (size_t f = 0; f < out.size(); ++f)
      for (size_t k = 0; k < 4; ++k) ExpectCorner(out[f].C[k], c.faces[f][k], c.what);
  }
}

class Casters : public ShadowDb {};

TEST_F(Casters, OnlyShownPlanesOfTheLayerInsideTheSiteCast) {
  AddSiteRect(1, -20000, -20000, 20000, 20000);
  const auto inside = AddBox(1, Box{-5000, -5000, 5000, 5000, 10000});
  AddPlane(1, {PointXYZ{0, 0, 0}, {100, 0, 0}, {100, 0, 9000}, {0, 0, 9000}}, false);  // hidden
  AddPlane(2, {PointXYZ{0, 0, 0}, {100, 0, 0}, {100, 0, 9000}, {0, 0, 9000}});         // another layer
  AddPlane(1, {PointXYZ{15000, 0, 0}, {25000, 0, 0}, {25000, 0, 9000}, {15000, 0, 9000}});  // crosses the outline
  std::vector<CasterFace> faces;
  ASSERT_TRUE(LayerPlanesCollect(work, 1, 4000, faces).ok());
  ASSERT_EQ(faces.size(), 5u);  // the box's four walls and its roof
  // The roof comes after the four walls: 10000 - 4000 = 6000. The lower wall corner below has Z 0,
  // which is the level itself.
  EXPECT_EQ(faces[4].C[0].Z, 6000.0f);
  EXPECT_EQ(faces[0].C[0], (PointXYZ{-5000, -5000, 0}));
  (void)inside;
}

// A solid casts as a whole or not at all: one shown member crossing the outline at X 20000 also
// holds back the five faces of the box inside.
TEST_F(Casters, ASolidWithOneMemberOutsideCastsNothing) {
  AddSiteRect(1, -20000, -20000, 20000, 20000);
  auto solidRow = [&](int16_t grp) {
    return AddObject("Solid", 1, {{"Grp", grp}});
  };
  const int16_t outer = solidRow(0);
  ASSERT_TRUE(WorkTableCreate(work, SListTable(outer), "List").ok());
  const auto in = AddBox(1, Box{-5000, -5000, 5000, 5000, 10000}, outer);
  const int16_t out = AddPlane(1, {PointXYZ{15000, 0, 0}, {25000, 0, 0}, {25000, 0, 9000}, {15000, 0, 9000}}, true,
                               outer);
  db::Recordset list = Open(SListTable(outer));
  for (int16_t r : in) ASSERT_TRUE(list.Append({{"Obj", 7}, {"Dms", r}, {"Disp", true}}).ok());
  // Appended last, so that MoveLast further down lands on this member's row.
  ASSERT_TRUE(list.Append({{"Obj", 7}, {"Dms", out}, {"Disp", true}}).ok());
  std::vector<CasterFace> faces;
  ASSERT_TRUE(LayerPlanesCollect(work, 1, 4000, faces).ok());
  EXPECT_TRUE(faces.empty());
  // With the outside member hidden the rest casts.
  ASSERT_TRUE(list.MoveLast().ok());
  // The member's Disp is stored twice, in the solid's list and in its Plane row, and both are
  // cleared here.
  ASSERT_TRUE(list.Write("Disp", false).ok());
  db::Recordset planes = Open("Plane");
  ASSERT_TRUE(planes.MoveTo(out).ok());
  ASSERT_TRUE(planes.Write("Disp", false).ok());
  ASSERT_TRUE(LayerPlanesCollect(work, 1, 4000, faces).ok());
  EXPECT_EQ(faces.size(), 5u);
}

TEST_F(Casters, NoSiteNoShadowAndTheConversionStateIsKept) {
  AddBox(1, Box{-5000, -5000, 5000, 5000, 10000});
  // Held by value, so a change made during the call would show in the comparison below.
  const ConvState before = Conv();
  std::vector<CasterFace> faces;
  // A layer without a site is no failure: the status is ok and the box's faces are simply not
  // collected.
  ASSERT_TRUE(LayerPlanesCollect(work, 1, 4000, faces).ok());
  EXPECT_TRUE(faces.empty());
  EXPECT_EQ(Conv().LayerScale, before.LayerScale);
  EXPECT_EQ(Conv().OriginLeft, before.OriginLeft);
}

}  // namespace
