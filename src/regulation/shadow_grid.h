#pragma once
// The set-up shared by the three shadow computations (equal-time shadow
// lines, time shadows, shadow times at the measurement points): the shadow
// conditions read from the layer and the shade settings, the caster faces
// turned so that true north points along +Y and scaled into 0..1, and the
// shadow grid that covers every point a shadow reaches from 8:00 to 16:00,
// with the faces in whole grid units (100 to a cell, (0, 0) the grid's centre).
//
// The state of one computation (N, G and the sun table) lives in a
// ShadowContext that the computation owns for the length of its run.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/coords.h"
#include "geometry/point.h"
#include "model/row_geometry.h"
#include "platform/db/db.h"
#include "regulation/sun_table.h"

namespace hgn {

// One building face cut at a level: corners 1 to 4 (elements 0 to 3) in the
// winding of their plane; X and Y real millimetres, Z the height above the
// level, never negative. A triangle repeats a corner.
struct CasterFace {
  std::array<PointXYZ, 4> C{};
  friend bool operator==(const CasterFace&, const CasterFace&) = default;
};

// N time steps from 8:00 to noon and a grid of G cells from west to east.
struct ShadowContext {
  int16_t N = 0;
  int16_t G = 0;
  SunTable Sun;
};

// The steps and grid of the equal-time shadow lines by the layer's
// Calculation: 0 gives 120 and 320, 1 gives 240 and 640, 2 gives 480 and
// 1280. Any other value keeps the steps and grid that the last shadow
// computation set (ShadowStepsSet); before any, those of 0.
struct ShadowSteps {
  int16_t N = 0;
  int16_t G = 0;
};
[[nodiscard]] ShadowSteps CalculationSteps(int16_t calculation);
// The steps and grid in force for the shadow computations of the program,
// set by every ShadowConditionsInit and by the equal-time toggle.
void ShadowStepsSet(ShadowSteps steps);
inline constexpr ShadowSteps kTimeShadowSteps{8, 1280};
inline constexpr ShadowSteps kMarkerTimeSteps{240, 1280};

// The values of the Layer row and the Shade row that the set-up reads.
struct ShadowSettings {
  float Azimuth = 0.0f;  // degrees, true north counter-clockwise from the drawing's +Y
  float GL = 0.0f;       // average ground level, mm
  int16_t MsLevel = 0;   // 0, 1, 2: 1500, 4000, 6500 mm above GL
  int16_t Declination = 0;  // 0 winter solstice, 1 equinox, 2 summer solstice
  float Latitude = 0.0f;    // degrees
};
[[nodiscard]] db::Result<ShadowSettings> ShadowSettingsRead(db::Database& db, int16_t layer);

// The record of one computation.
struct ShadowConditions {
  float NorthAng = 0.0f;   // radians the faces are turned by: -Azimuth
  float MinX = 1e38f;      // smallest X and Y of the turned corners
  float MinY = 1e38f;
  float Scale = -1e38f;    // largest coordinate of the shifted corners
  PointXY Center{};        // centre of the shadow extent, normalised units
  float CellSize = 0.0f;   // side of a grid cell, normalised units
  float StepOld = 1.0f;    // scan: cells from the middle row to the oldest (-1 in summer)
  float StepNew = 1.0f;    // scan: cells from the newest row to the middle
  int32_t RowY = 0;        // scan: the newest row, grid units
  float Dec = 0.0f;        // declination, radians
  float Lat = 0.0f;        // latitude, radians
  float PlaneZ = 0.0f;     // absolute height of the measurement plane, mm
};

// The declination (radians) of a Declination code and the latitude in
// radians after rounding up to a multiple of half a degree.
[[nodiscard]] float DeclinationRad(int16_t declination);
[[nodiscard]] float LatitudeRad(float latitudeDeg);

// Whether the sun table serves the latitude (degrees) on every day the
// program offers (Declination 0, 1 and 2): the sun stands above the horizon
// from 8:00 to 16:00 there, with offsets that fit the table. With the
// latitude taken up to the next half degree as the computations take it,
// that is from just above -49.5 up to 49 degrees.
[[nodiscard]] bool SunTableCovers(float latitudeDeg);
// The greatest latitude north of the equator that SunTableCovers serves.
inline constexpr int kSunTableLatitudeMax = 49;

// Sets ctx.N and ctx.G (and the steps in force) and fills the conditions
// from the settings.
void ShadowConditionsInit(ShadowContext& ctx, const ShadowSettings& s, ShadowSteps steps,
                          ShadowConditions& cond);

// Turns the faces by NorthAng, shifts them by the smallest X and Y and scales
// them by the largest coordinate, so that every coordinate lies in 0..1.
// Sets MinX, MinY and Scale. No faces, or a largest coordinate of 0, leaves
// the faces unscaled (Scale is then not positive).
void FaceNorthSet(ShadowConditions& cond, std::vector<CasterFace>& faces);

// A face in grid units: corners 1 to 4 and corner 5 = corner 1 (elements 0 to
// 4), Z the height above the measurement plane.
struct GridCorner {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Z = 0;
  friend bool operator==(const GridCorner&, const GridCorner&) = default;
};
struct GridFace {
  std::array<GridCorner, 5> C{};
};

struct ShadowGrid {
  std::vector<GridFace> Faces;
  int32_t TopRow = 0;     // the northmost Y that a shadow reaches, grid units
  int32_t BottomRow = 0;  // the southmost
};

// Fills the sun table for the conditions' Dec and Lat, sets Center and
// CellSize from the extent of every shadow tip from 8:00 to 16:00 and turns
// the normalised faces into grid units. False when the sun table is not
// usable (the sun below the horizon); the grid is then empty. An extent of 0
// gives a cell size of 1 instead of a division by zero.
[[nodiscard]] bool ShadeExtentGet(ShadowContext& ctx, ShadowConditions& cond, const std::vector<CasterFace>& faces,
                                  ShadowGrid& grid);

// The corner (0 to 3) at which a flat four-cornered face turns against its
// other three, a notch; -1 when it has none: a convex face, a triangle (a
// repeated corner), a warped face, a face whose sides cross, or one with a
// straight corner. Judged on the face's own plane, so that it holds for the
// face's shadow on any plane too.
[[nodiscard]] int FaceReflexCorner(const CasterFace& f);

// Splits every grid face whose caster (faces[f] for grid.Faces[f]) has a
// notch into two triangles at its reflex corner, the second put right after
// the first. The row walks of the equal-time lines and of the point shadow
// times take one stretch of a row per face, which only a convex shadow
// gives. Faces without a notch stay as they are.
void GridFacesSplitNotched(const std::vector<CasterFace>& faces, ShadowGrid& grid);

// The cell of a grid X along a scan row: G \ 2 + X \ 100, both quotients
// truncated toward zero, so cell G \ 2 takes -99 to 99.
[[nodiscard]] inline int32_t CellIndex(int16_t g, int32_t x) { return g / 2 + x / 100; }

// A point in cell units (X from the grid's centre, Y = grid Y / 100) back in
// real millimetres.
[[nodiscard]] PointXY ShadePtToReal(const PointXY& cells, const ShadowConditions& cond);
// Both points of a segment.
void ShadePtToReal(const Segment& cells, const ShadowConditions& cond, Segment& real);

// The grid's frame for PtToFrame.
[[nodiscard]] ShadeGridFrame GridFrame(const ShadowConditions& cond);


}  // namespace hgn
