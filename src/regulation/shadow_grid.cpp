/*
 * Turns a layer's settings and its cut building faces into a whole-number grid for computing
 * shadows, and takes results back to drawing millimetres. ShadowConditionsInit starts a fresh set
 * of conditions, FaceNorthSet turns and scales the faces in place, and ShadeExtentGet sizes the
 * grid over their shadows. Each step reads what the one before left in the conditions, so the
 * order is fixed. GridFacesSplitNotched can then cut notched faces in two. ShadePtToReal undoes
 * the same steps in reverse from the same conditions. The steps in force are the one value kept
 * between runs.
 */
#include "regulation/shadow_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/value_texts.h"
#include "platform/vb/vb.h"
#include "regulation/shadow_support.h"
#include "regulation/sun_table.h"

namespace hgn {

using shadow_detail::OpenLayerRow;

namespace {
// N and G as the last computation set them; one computation runs at a time.
ShadowSteps stepsInForce{};
}  // namespace

// Outlasts the run that set it: after a run with 8 steps and 1280 cells, CalculationSteps gives 8
// and 1280 for an unknown code such as 5.
void ShadowStepsSet(ShadowSteps steps) { stepsInForce = steps; }

ShadowSteps CalculationSteps(int16_t calculation) {
  switch (calculation) {
    case 0:
      return {120, 320};
    case 1:
      return {240, 640};
    case 2:
      return {480, 1280};
    default:  // outside the codes: unchanged, or as 0 before any computation
      return stepsInForce.N > 0 && stepsInForce.G > 0 ? stepsInForce : ShadowSteps{120, 320};
  }
}

// The first failed read ends it, so the caller gets a whole record or an error. Only the Layer
// values depend on the layer; the Shade values come from row 0 whichever layer is asked for.
db::Result<ShadowSettings> ShadowSettingsRead(db::Database& db, int16_t layer) {
  ShadowSettings s;
  HGN_TRY_ASSIGN(db::Recordset lr, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(s.Azimuth, lr.Single("Azimuth"));
  HGN_TRY_ASSIGN(s.GL, lr.Single("GL"));
  HGN_TRY_ASSIGN(db::Recordset shade, db.OpenTable("Shade"));
  HGN_TRY(shadow_detail::MoveToRow(shade, 0));
  HGN_TRY_ASSIGN(s.MsLevel, shade.Int16("MsLevel"));
  HGN_TRY_ASSIGN(s.Declination, shade.Int16("Declination"));
  HGN_TRY_ASSIGN(s.Latitude, shade.Single("Latitude"));
  return s;
}

float DeclinationRad(int16_t declination) {
  // Single: 23.45 degrees with pi taken as 3.14159.
  constexpr float kSolstice = Sng(73.6702855 / 180);
  switch (declination) {
    case 0:
      return -kSolstice;
    case 2:
      return kSolstice;
    // An unknown code counts as the equinox, like code 1.
    default:
      return 0.0f;
  }
}

// Rounds up, not to the nearest: 35.1 is taken as 35.5 degrees, about 0.6196 rad. The test of the
// sun's height and the conditions both take the latitude from here, so they judge the same value.
float LatitudeRad(float latitudeDeg) {
  return Sng(static_cast<double>(CeilToHalf(latitudeDeg)) * static_cast<double>(kPi) / 180);
}

bool SunTableCovers(float latitudeDeg) {
  if (!std::isfinite(latitudeDeg)) return false;
  // North of the equator the winter day is the critical one, south of it the summer day; trying
  // all three needs no case for the hemisphere.
  for (int16_t declination : {int16_t{0}, int16_t{1}, int16_t{2}})
    if (!SunUpAtEight(DeclinationRad(declination), LatitudeRad(latitudeDeg))) return false;
  return true;
}

void ShadowConditionsInit(ShadowContext& ctx, const ShadowSettings& s, ShadowSteps steps, ShadowConditions& cond) {
  ctx.N = steps.N;
  ctx.G = steps.G;
  ShadowStepsSet(steps);
  // The reset matters: FaceNorthSet only lowers MinX and MinY and only raises Scale, so values of
  // an earlier run would survive.
  cond = ShadowConditions{};
  // Single: the angle is rounded before it is negated.
  cond.NorthAng = -Sng(static_cast<double>(s.Azimuth) * static_cast<double>(kPi) / 180);
  // A level code outside 0 to 2 keeps 0 and puts the plane at GL itself; code 1 with GL 250 gives
  // 4250.
  double h = 0.0;
  if (s.MsLevel == 0) h = 1500.0;
  else if (s.MsLevel == 1) h = 4000.0;
  else if (s.MsLevel == 2) h = 6500.0;
  cond.PlaneZ = Sng(h + s.GL);
  cond.Dec = DeclinationRad(s.Declination);
  cond.Lat = LatitudeRad(s.Latitude);
  // Code 2 is the one with a positive declination, so this sign turns in the same case as the swap
  // of table ends in ShadeExtentGet.
  const float step = s.Declination == 2 ? -1.0f : 1.0f;
  cond.StepOld = step;
  cond.StepNew = step;
}

// Needs three passes: the shift uses the smallest X and Y over all faces, and the division uses
// the largest shifted coordinate over all faces.
void FaceNorthSet(ShadowConditions& cond, std::vector<CasterFace>& faces) {
  for (CasterFace& f : faces) {
    for (PointXYZ& c : f.C) {
      PointXY turned;
      PtRotate(PointXY{}, PointXY{c.X, c.Y}, cond.NorthAng, turned);
      c.X = turned.X;
      c.Y = turned.Y;
      if (c.X < cond.MinX) cond.MinX = c.X;
      if (c.Y < cond.MinY) cond.MinY = c.Y;
    }
  }
  for (CasterFace& f : faces) {
    for (PointXYZ& c : f.C) {
      c.X = Sng(static_cast<double>(c.X) - cond.MinX);
      c.Y = Sng(static_cast<double>(c.Y) - cond.MinY);
      // Z joins in unshifted, as it already counts from the measurement plane. One divisor for all
      // axes keeps the shadow directions true: a height of 30000 over a plan 10000 wide gives
      // Scale 30000 and X up to 0.333.
      cond.Scale = std::max({cond.Scale, c.X, c.Y, c.Z});
    }
  }
  if (!(cond.Scale > 0.0f)) return;  // nothing to scale by
  for (CasterFace& f : faces) {
    for (PointXYZ& c : f.C) {
      c.X = Sng(static_cast<double>(c.X) / cond.Scale);
      c.Y = Sng(static_cast<double>(c.Y) / cond.Scale);
      c.Z = Sng(static_cast<double>(c.Z) / cond.Scale);
    }
  }
}

namespace {

// Nearest Long, halves to even; beyond the range the nearest end.
int32_t RoundLong(double v) {
  const double r = vb::RoundHalfEven(v);
  // Written as a negated test so that a NaN, which fails every comparison, also ends here and
  // never reaches the cast.
  if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace

// Looks only at the two ends of the sun table, 8:00 and noon, and takes 16:00 as 8:00 mirrored in
// X. The faces must already be turned and scaled.
bool ShadeExtentGet(ShadowContext& ctx, ShadowConditions& cond, const std::vector<CasterFace>& faces,
                    ShadowGrid& grid) {
  grid = ShadowGrid{};
  int16_t k1 = 0, k2 = ctx.N;
  // k1 is the end whose tip lies farthest north, k2 the one farthest south: 8:00 and noon in
  // winter, the other way round in summer.
  if (cond.Dec > 0.0f) std::swap(k1, k2);
  if (!SunTableSet(ctx.Sun, ctx.N, cond.Dec, cond.Lat)) return false;
  const double sx0 = ctx.Sun.SunX[0];
  const double sy1 = ctx.Sun.SunY[static_cast<size_t>(k1)];
  const double sy2 = ctx.Sun.SunY[static_cast<size_t>(k2)];
  float minX = 1e38f, minY = 1e38f, maxX = -1e38f, maxY = -1e38f;
  for (const CasterFace& f : faces) {
    for (const PointXYZ& c : f.C) {
      const double x = c.X, y = c.Y, z = c.Z;
      minX = std::min(minX, Sng(x + z * sx0 / 32000));  // the 8:00 tip
      maxX = std::max(maxX, Sng(x - z * sx0 / 32000));  // the 16:00 tip
      // The corner itself counts too, because when both tips fall to its north it is the southmost
      // point.
      minY = std::min(minY, c.Y);
      maxY = std::max(maxY, Sng(y + z * sy1 / 32000));
      minY = std::min(minY, Sng(y + z * sy2 / 32000));
    }
  }
  cond.Center = PointXY{Sng((static_cast<double>(maxX) + minX) / 2), Sng((static_cast<double>(maxY) + minY) / 2)};
  // Single: both candidates are rounded before they are compared.
  const float byWidth = Sng(std::fabs(static_cast<double>(maxX) - minX) / ctx.G);
  // The grid is half as high as it is wide, and the larger candidate makes both directions fit.
  // With G 320, an extent of 1.6 by 1.0 gives 0.005 and 0.00625; at 0.00625 it takes 256 by 160
  // cells.
  const float byHeight = Sng(std::fabs(static_cast<double>(maxY) - minY) / (ctx.G / 2.0));
  cond.CellSize = byHeight > byWidth ? byHeight : byWidth;
  if (!(cond.CellSize > 0.0f) || !std::isfinite(cond.CellSize)) cond.CellSize = 1.0f;  // no extent
  const double cs = cond.CellSize;
  grid.Faces.resize(faces.size());
  for (size_t f = 0; f < faces.size(); ++f) {
    for (size_t k = 0; k < 4; ++k) {
      const PointXYZ& c = faces[f].C[k];
      GridCorner& g = grid.Faces[f].C[k];
      g.X = RoundLong((static_cast<double>(c.X) - cond.Center.X) * 100 / cs);
      g.Y = RoundLong((static_cast<double>(c.Y) - cond.Center.Y) * 100 / cs);
      g.Z = RoundLong(static_cast<double>(c.Z) * 100 / cs);
    }
    grid.Faces[f].C[4] = grid.Faces[f].C[0];
  }
  grid.TopRow = RoundLong((static_cast<double>(maxY) - cond.Center.Y) * 100 / cs);
  grid.BottomRow = RoundLong((static_cast<double>(minY) - cond.Center.Y) * 100 / cs);
  return true;
}

namespace {

struct Vec3 {
  double x, y, z;
};
Vec3 Sub(const PointXYZ& a, const PointXYZ& b) {
  return {static_cast<double>(a.X) - b.X, static_cast<double>(a.Y) - b.Y, static_cast<double>(a.Z) - b.Z};
}
Vec3 CrossV(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Norm(const Vec3& a) { return std::sqrt(Dot(a, a)); }

}  // namespace

// Compares the turn at each corner with the face's overall winding. In plan, (0,0), (4,0), (1,1),
// (0,4) turns left at three corners and right at (1,1), so the result is 2.
int FaceReflexCorner(const CasterFace& f) {
  // Relative to the face's size: far above the rounding of Single corners,
  // far below any notch a drawing holds.
  constexpr double kTol = 1e-4;
  std::array<Vec3, 4> e{};  // e[i] runs from corner i to corner i + 1
  double size = 0;
  for (size_t i = 0; i < 4; ++i) {
    e[i] = Sub(f.C[(i + 1) % 4], f.C[i]);
    size = std::max(size, Norm(e[i]));
  }
  if (!(size > 0) || !std::isfinite(size)) return -1;
  for (const Vec3& v : e)
    if (Norm(v) <= kTol * size) return -1;  // a repeated corner: a triangle
  // The face's normal (Newell), oriented so that its corners turn about it
  // counter-clockwise on the whole.
  Vec3 n{0, 0, 0};
  for (size_t i = 0; i < 4; ++i) {
    const PointXYZ& a = f.C[i];
    const PointXYZ& b = f.C[(i + 1) % 4];
    n.x += (static_cast<double>(a.Y) - b.Y) * (static_cast<double>(a.Z) + b.Z);
    n.y += (static_cast<double>(a.Z) - b.Z) * (static_cast<double>(a.X) + b.X);
    n.z += (static_cast<double>(a.X) - b.X) * (static_cast<double>(a.Y) + b.Y);
  }
  const double nn = Norm(n);
  if (!(nn > 0)) return -1;
  n = {n.x / nn, n.y / nn, n.z / nn};
  // Flat: every corner within a tolerance of the plane through corner 0.
  for (size_t i = 1; i < 4; ++i)
    if (std::fabs(Dot(Sub(f.C[i], f.C[0]), n)) > kTol * size) return -1;
  int reflex = -1, turnsLeft = 0;
  for (size_t i = 0; i < 4; ++i) {
    const Vec3& in = e[(i + 3) % 4];
    const Vec3& out = e[i];
    // Divided by both lengths this is the sine of the turning angle, so one tolerance suits long
    // and short sides. The test for repeated corners above keeps the divisor from being zero.
    const double turn = Dot(CrossV(in, out), n) / (Norm(in) * Norm(out));
    if (turn > kTol) {
      ++turnsLeft;
    } else if (turn < -kTol) {
      if (reflex >= 0) return -1;  // two corners against the others: the sides cross
      reflex = static_cast<int>(i);
    }
  }
  // A straight corner adds to neither count, so a face with one has fewer than three left turns
  // beside a notch and gives -1.
  return turnsLeft == 3 ? reflex : -1;
}

// Run it once per grid, while faces and grid.Faces still match by index; each split moves the
// later grid faces on by one.
void GridFacesSplitNotched(const std::vector<CasterFace>& faces, ShadowGrid& grid) {
  std::vector<GridFace> out;
  out.reserve(grid.Faces.size() + 4);
  for (size_t f = 0; f < grid.Faces.size(); ++f) {
    const int r = f < faces.size() ? FaceReflexCorner(faces[f]) : -1;
    if (r < 0) {
      out.push_back(grid.Faces[f]);
      continue;
    }
    const auto& c = grid.Faces[f].C;
    // Counts corners from the notch: with r = 2 the triangles are corners 2, 3, 0 and 0, 1, 2,
    // each repeating its third corner to fill the four places.
    auto at = [&](int k) { return c[static_cast<size_t>((r + k) % 4)]; };
    // The diagonal from the reflex corner lies inside the face.
    out.push_back(GridFace{{at(0), at(1), at(2), at(2), at(0)}});
    out.push_back(GridFace{{at(2), at(3), at(0), at(0), at(2)}});
  }
  grid.Faces = std::move(out);
}

// Goes back through cell size, centre, scale, shift and turn, in that order. With CellSize
// 0.00625, Center.X 0.5, Scale 20000 and MinX -3000, X = 8 becomes 0.55, then 11000, then 8000
// before the turn.
PointXY ShadePtToReal(const PointXY& cells, const ShadowConditions& cond) {
  const double u = (static_cast<double>(cells.X) * cond.CellSize + cond.Center.X) * cond.Scale + cond.MinX;
  const double v = (static_cast<double>(cells.Y) * cond.CellSize + cond.Center.Y) * cond.Scale + cond.MinY;
  PointXY out;
  PtRotate(PointXY{}, PointXY{Sng(u), Sng(v)}, -cond.NorthAng, out);
  return out;
}

void ShadePtToReal(const Segment& cells, const ShadowConditions& cond, Segment& real) {
  real[0] = ShadePtToReal(cells[0], cond);
  real[1] = ShadePtToReal(cells[1], cond);
}

ShadeGridFrame GridFrame(const ShadowConditions& cond) {
  ShadeGridFrame g;
  g.Angle = cond.NorthAng;
  g.MinX = cond.MinX;
  g.MinY = cond.MinY;
  g.Largest = cond.Scale;
  g.CenterX = cond.Center.X;
  g.CenterY = cond.Center.Y;
  g.CellSize = cond.CellSize;
  return g;
}

}  // namespace hgn
