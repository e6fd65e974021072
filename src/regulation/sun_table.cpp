#include "regulation/sun_table.h"

#include <cmath>
#include <limits>

#include "geometry/point.h"

namespace hgn {
namespace {

// The offsets of step i of n; false when the sun is not up or they overflow.
bool SunStep(int16_t n, int32_t i, float dec, float lat, int32_t& sunX, int32_t& sunY) {
  sunX = 0;
  sunY = 0;
  const double d = dec;
  const double phi = lat;
  // Single: the hour angle, the altitude's sine and v are rounded to floats.
  const float t = Sng((4.0 * i / n - 4.0) * static_cast<double>(kPi) / 12.0);
  const float s = Sng(std::cos(d) * std::cos(phi) * std::cos(static_cast<double>(t)) + std::sin(phi) * std::sin(d));
  if (!(s > 0.0f)) return false;
  const float v = Sng(std::cos(d) * std::sin(phi) * std::cos(static_cast<double>(t)) - std::cos(phi) * std::sin(d));
  // Int(x + 0.5): halves go up.
  const double x = std::floor(std::cos(d) * 32000.0 * std::sin(static_cast<double>(t)) / s + 0.5);
  const double y = std::floor(static_cast<double>(v) * 32000.0 / s + 0.5);
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  if (!(x >= kMin && x <= kMax && y >= kMin && y <= kMax)) return false;
  sunX = static_cast<int32_t>(x);
  sunY = static_cast<int32_t>(y);
  return true;
}

}  // namespace

bool SunTableSet(SunTable& table, int16_t n, float dec, float lat) {
  if (n < 1) {
    table.SunX.assign(1, 0);
    table.SunY.assign(1, 0);
    return false;
  }
  table.SunX.assign(static_cast<size_t>(n) + 1, 0);
  table.SunY.assign(static_cast<size_t>(n) + 1, 0);
  bool usable = true;
  for (int32_t i = 0; i <= n; ++i) {
    if (!SunStep(n, i, dec, lat, table.SunX[static_cast<size_t>(i)], table.SunY[static_cast<size_t>(i)]))
      usable = false;
  }
  return usable;
}

bool SunUpAtEight(float dec, float lat) {
  int32_t x = 0, y = 0;
  return SunStep(1, 0, dec, lat, x, y);
}

}  // namespace hgn
