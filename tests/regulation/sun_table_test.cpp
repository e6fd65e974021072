/*
 * Tests the shadow computation's inputs in the order a computation builds them: declination and
 * latitude give a table of sun offsets, settings and steps give the conditions, and faces are then
 * rotated, scaled and fitted to a grid. ShadowConditionsInit comes first, because the conditions
 * it fills are handed to FaceNorthSet and then to ShadeExtentGet. It also leaves its steps behind
 * for a later CalculationSteps call. The expected values are fixed numbers, so a change of
 * rounding, sign or index shows up directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "regulation/shadow_grid.h"
#include "regulation/sun_table.h"

using namespace hgn;

namespace {

TEST(SunTable, OffsetsAtLatitude35AndAHalfForTheThreeDays) {
  struct Case {
    // Offsets at 8:00 (index 0) and noon (index 8), in 1/32000 of the caster's height. At the
    // equinox the noon value is tan 35.5° = 0.7133, times 32000 = 22825.
    int16_t declination;
    int32_t x0, y0, x8, y8;
  };
  const Case cases[] = {
      {0, -178603, 132710, 0, 53152},  // winter solstice
      {1, -68081, 22825, 0, 22825},    // equinox
      {2, -42056, -3049, 0, 6831},     // summer solstice: the 8:00 shadow points slightly south
  };
  for (const Case& c : cases) {
    SunTable t;
    ASSERT_TRUE(SunTableSet(t, 8, DeclinationRad(c.declination), LatitudeRad(35.5f)));
    // N steps need N + 1 entries, since both 8:00 and noon are included.
    ASSERT_EQ(t.SunX.size(), 9u);
    EXPECT_EQ(t.SunX[0], c.x0) << c.declination;
    EXPECT_EQ(t.SunY[0], c.y0) << c.declination;
    EXPECT_EQ(t.SunX[8], c.x8) << c.declination;
    EXPECT_EQ(t.SunY[8], c.y8) << c.declination;
    // Noon is left out because its X offset is 0.
    for (size_t i = 0; i < 8; ++i) EXPECT_LT(t.SunX[i], 0) << "morning shadows fall west, step " << i;
  }
  SunTable equinox;
  ASSERT_TRUE(SunTableSet(equinox, 8, DeclinationRad(1), LatitudeRad(35.5f)));
  // With declination 0 the shadow's tip moves along a straight east-west line, so Y is the same at
  // every step.
  for (int32_t y : equinox.SunY) EXPECT_EQ(y, 22825);
}

TEST(SunTable, LatitudeIsRoundedUpToHalfDegrees) {
  struct Case {
    float deg, rounded;
  };
  // Exact comparison works because both arguments round to the same half degree before conversion:
  // 35.01 becomes 35.5 and 35.68 becomes 36.0.
  for (const Case& c : {Case{35.0f, 35.0f}, Case{35.01f, 35.5f}, Case{35.5f, 35.5f}, Case{35.68f, 36.0f}})
    EXPECT_EQ(LatitudeRad(c.deg), LatitudeRad(c.rounded)) << c.deg;
  EXPECT_NE(LatitudeRad(35.0f), LatitudeRad(35.01f));
}

TEST(SunTable, SunBelowTheHorizonAtEightIsNotUsable) {
  struct Case {
    int16_t declination;
    float latitude;
    bool up;
  };
  // At 8:00 the sun is 60° from the meridian, so it is on the horizon where tan(latitude) = 0.5 /
  // tan 23.45°, about 49°. In the south the seasons swap, hence declination 2 fails at -70.
  const Case cases[] = {
      // At the winter solstice the 8:00 sun sets near 49 degrees north.
      {0, 35.68f, true},  {0, 48.0f, true},  {0, 50.0f, false}, {0, 70.0f, false}, {0, 89.0f, false},
      {2, 70.0f, true},   {1, 80.0f, true},  {2, -70.0f, false}, {0, -35.0f, true},
  };
  for (const Case& c : cases) {
    const float dec = DeclinationRad(c.declination), lat = LatitudeRad(c.latitude);
    EXPECT_EQ(SunUpAtEight(dec, lat), c.up) << c.declination << " " << c.latitude;
    SunTable t;
    // The table's result must agree with SunUpAtEight, so callers can rely on the return value
    // alone.
    EXPECT_EQ(SunTableSet(t, 240, dec, lat), c.up) << c.declination << " " << c.latitude;
  }
}

TEST(ShadowConditions, CalculationCodesChooseStepsAndGrid) {
  struct Case {
    int16_t calc, n, g;
  };
  // Each code doubles both the time steps from 8:00 to noon and the grid width: 120 steps are two
  // minutes each, 240 one minute.
  for (const Case& c : {Case{0, 120, 320}, Case{1, 240, 640}, Case{2, 480, 1280}}) {
    const ShadowSteps s = CalculationSteps(c.calc);
    EXPECT_EQ(s.N, c.n) << c.calc;
    EXPECT_EQ(s.G, c.g) << c.calc;
  }
}

TEST(ShadowConditions, CalculationOutsideItsCodesKeepsTheStepsOfTheLastComputation) {
  const ShadowSettings settings{0.0f, 0.0f, 1, 0, 35.0f};
  struct Case {
    ShadowSteps last;  // set up by the computation before
    int16_t calc;
    ShadowSteps expected;
  };
  for (const Case& c : {Case{kTimeShadowSteps, 3, {8, 1280}}, Case{kMarkerTimeSteps, -1, {240, 1280}},
                        Case{ShadowSteps{480, 1280}, 7, {480, 1280}}, Case{kTimeShadowSteps, 1, {240, 640}}}) {
    ShadowContext ctx;
    ShadowConditions cond;
    // Must run before CalculationSteps, which receives no context and falls back on the steps
    // recorded here when the code is outside 0 to 2. The last case shows that a valid code ignores
    // them.
    ShadowConditionsInit(ctx, settings, c.last, cond);
    const ShadowSteps s = CalculationSteps(c.calc);
    EXPECT_EQ(s.N, c.expected.N) << c.calc;
    EXPECT_EQ(s.G, c.expected.G) << c.calc;
  }
}

TEST(ShadowConditions, PlaneDeclinationAndScanDirection) {
  struct Case {
    int16_t msLevel, declination;
    float planeZ, step;
  };
  // PlaneZ is the 200 mm base height plus the level's own height: 200 + 1500, 200 + 4000, 200 +
  // 6500. An unknown level adds nothing. Only declination 2 scans with step -1.
  for (const Case& c : {Case{0, 0, 1700.0f, 1.0f}, Case{1, 1, 4200.0f, 1.0f}, Case{2, 2, 6700.0f, -1.0f},
                        Case{5, 9, 200.0f, 1.0f}}) {
    ShadowContext ctx;
    ShadowConditions cond;
    ShadowSettings s{30.0f, 200.0f, c.msLevel, c.declination, 35.0f};
    ShadowConditionsInit(ctx, s, ShadowSteps{8, 1280}, cond);
    EXPECT_EQ(cond.PlaneZ, c.planeZ) << c.msLevel;
    EXPECT_EQ(cond.StepOld, c.step);
    EXPECT_EQ(cond.StepNew, c.step);
    EXPECT_EQ(cond.Dec, DeclinationRad(c.declination));
    EXPECT_EQ(ctx.N, 8);
    EXPECT_EQ(ctx.G, 1280);
  }
  EXPECT_EQ(DeclinationRad(9), 0.0f);
  EXPECT_FLOAT_EQ(DeclinationRad(0), -23.45f * 3.14159f / 180);
}

TEST(ShadowGrid, AzimuthTurnsTrueNorthUp) {
  struct Case {
    float azimuth;
    PointXY corner, turned;
  };
  // A positive azimuth turns points clockwise: at 90° a point due west lands due north.
  const Case cases[] = {
      {0.0f, {-1000, 0}, {-1000, 0}},
      {90.0f, {-1000, 0}, {0, 1000}},
      {90.0f, {1000, 0}, {0, -1000}},
  };
  for (const Case& c : cases) {
    ShadowContext ctx;
    ShadowConditions cond;
    ShadowConditionsInit(ctx, ShadowSettings{c.azimuth, 0, 0, 0, 35}, ShadowSteps{8, 1280}, cond);
    PointXY out;
    PtRotate(PointXY{}, c.corner, cond.NorthAng, out);
    EXPECT_NEAR(out.X, c.turned.X, 0.05f) << c.azimuth;
    EXPECT_NEAR(out.Y, c.turned.Y, 0.05f) << c.azimuth;
    // And back: grid cells return to the real point they came from.
    cond.Scale = 1.0f;
    // Unit scale and cell size with a zero origin leave only the rotation to be undone.
    cond.MinX = cond.MinY = 0.0f;
    cond.CellSize = 1.0f;
    const PointXY back = ShadePtToReal(out, cond);
    EXPECT_NEAR(back.X, c.corner.X, 0.05f);
    EXPECT_NEAR(back.Y, c.corner.Y, 0.05f);
  }
}

TEST(ShadowGrid, FacesAreScaledIntoTheUnitSquare) {
  // One face with one corner 6000 mm above the plane, the others at 0.
  std::vector<CasterFace> faces{CasterFace{{PointXYZ{1000, 2000, 0}, {4000, 2000, 0}, {4000, 2000, 6000},
                                            {1000, 3000, 0}}}};
  ShadowContext ctx;
  ShadowConditions cond;
  ShadowConditionsInit(ctx, ShadowSettings{}, ShadowSteps{8, 1280}, cond);
  // Rewrites the faces in place and records the origin and scale needed to get back to real units.
  FaceNorthSet(cond, faces);
  EXPECT_EQ(cond.MinX, 1000.0f);
  EXPECT_EQ(cond.MinY, 2000.0f);
  // One scale serves all three axes, the largest of the extents 3000, 1000 and 6000, so
  // proportions are kept: X = (4000 - 1000) / 6000 = 0.5.
  EXPECT_EQ(cond.Scale, 6000.0f);
  EXPECT_EQ(faces[0].C[2].Z, 1.0f);
  EXPECT_EQ(faces[0].C[1].X, 0.5f);
  for (const PointXYZ& c : faces[0].C) {
    EXPECT_GE(c.X, 0.0f);
    EXPECT_LE(c.X, 1.0f);
    EXPECT_GE(c.Y, 0.0f);
    EXPECT_LE(c.Y, 1.0f);
  }
}

TEST(ShadowGrid, CellSizeFollowsTheWiderSideOfTheExtent) {
  // An upright wall casts shadows along X only at the equinox on the
  // equator (wide); a low strip 10 m long from south to north is tall.
  struct Case {
    int16_t declination;
    float latitude;
    bool wide;
    CasterFace face;
  };
  const Case cases[] = {
      {1, 0.0f, true, CasterFace{{PointXYZ{0, 0, 0}, {10, 0, 0}, {10, 0, 1000}, {0, 0, 1000}}}},
      {0, 35.0f, false, CasterFace{{PointXYZ{0, 0, 10}, {10, 0, 10}, {10, 10000, 10}, {0, 10000, 10}}}},
  };
  for (const Case& c : cases) {
    std::vector<CasterFace> faces{c.face};
    ShadowContext ctx;
    ShadowConditions cond;
    ShadowConditionsInit(ctx, ShadowSettings{0, 0, 0, c.declination, c.latitude}, ShadowSteps{8, 1280}, cond);
    FaceNorthSet(cond, faces);
    ShadowGrid grid;
    ASSERT_TRUE(ShadeExtentGet(ctx, cond, faces, grid));
    const int32_t height = grid.TopRow - grid.BottomRow;
    int32_t minX = INT32_MAX, maxX = INT32_MIN;
    // Rebuilds the X extent from the sun table. Each offset is applied with both signs because the
    // afternoon shadows mirror the morning ones.
    for (size_t i = 0; i < 9; ++i) {
      for (const GridCorner& g : grid.Faces[0].C) {
        const int32_t o = static_cast<int32_t>(std::lround(ctx.Sun.SunX[i] / 32000.0 * g.Z));
        minX = std::min({minX, g.X + o, g.X - o});
        maxX = std::max({maxX, g.X + o, g.X - o});
      }
    }
    if (c.wide) {
      // The grid is G cells wide and G / 2 tall, at 100 units a cell. The side that fills its
      // limit sets the cell size and the other must stay below its own; the 2 units allow for
      // rounding at both ends.
      EXPECT_NEAR(maxX - minX, 100 * 1280, 2);
      EXPECT_LT(height, 100 * 640);
    } else {
      EXPECT_NEAR(height, 100 * 640, 2);
      EXPECT_LT(maxX - minX, 100 * 1280);
    }
    // The fifth corner repeats the first, closing the ring.
    EXPECT_EQ(grid.Faces[0].C[4], grid.Faces[0].C[0]);
  }
}

TEST(ShadowGrid, CellIndexTruncatesTowardZero) {
  struct Case {
    int32_t x, cell;
  };
  // The index is 640 + x / 100 with the fraction dropped, so -150 gives 639. Cell 640 therefore
  // spans -99 to 99, and indices run from 0 to 1280 inclusive, one more than G.
  for (const Case& c : {Case{-99, 640}, Case{99, 640}, Case{0, 640}, Case{-100, 639}, Case{100, 641},
                        Case{-64000, 0}, Case{64000, 1280}, Case{-150, 639}, Case{199, 641}})
    EXPECT_EQ(CellIndex(1280, c.x), c.cell) << c.x;
}

}  // namespace
