#include "regulation/sun_azimuth.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <QDate>

#include "platform/vb/vb.h"

namespace hgn {

namespace {

using vb::Sng;

// Every named quantity is a Single; each formula is evaluated in double.
constexpr float kPi = 3.14159f;
constexpr float kHalfPi = 1.570795f;
constexpr float kTwoPi = 6.28318f;
constexpr std::array<int32_t, 12> kDaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// x reduced by p: x - Int(x / p) * p, in [0, p).
float Reduce(float x, double p) { return Sng(x - std::floor(x / p) * p); }

struct Moment {
  int32_t year = 0, month = 1, day = 1;
  int32_t hour = 0, minute = 0, second = 0;
};

// The date and the clock time to the nearest second; a moment that is no date
// gives nothing.
bool SplitMoment(double d, Moment& m) {
  if (!std::isfinite(d) || std::fabs(d) > 3.0e6) return false;  // beyond the year 10000
  // Before the epoch the fraction still counts forwards from midnight.
  double whole = std::trunc(d);
  int64_t secs = std::llround(std::fabs(d - whole) * 86400.0);
  if (secs >= 86400) {
    secs -= 86400;
    whole += d < 0 ? -1 : 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
  if (!date.isValid()) return false;
  m.year = date.year();
  m.month = date.month();
  m.day = date.day();
  m.hour = static_cast<int32_t>(secs / 3600);
  m.minute = static_cast<int32_t>(secs / 60 % 60);
  m.second = static_cast<int32_t>(secs % 60);
  return true;
}

int32_t FloorDiv4(int32_t y) { return y >= 0 ? y / 4 : -((3 - y) / 4); }

}  // namespace

float SunAzimuth(double moment, float latitude, float longitude) {
  Moment m;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !SplitMoment(moment, m)) return 180.0f;
  const float d = Sng(static_cast<double>(kPi) / 180);

  const float f = Sng((m.hour + m.minute / 60.0 + m.second / 3600.0) / 24);
  // A 32-bit day count: every date the moment can hold has its number.
  int32_t k = FloorDiv4(m.year) - 487;
  if (m.year % 4 == 0 && m.month <= 2) k -= 1;
  const int32_t n = (m.year - 1950) * 365 + k + kDaysBefore[static_cast<size_t>(m.month - 1)] + m.day;
  const double T = n + static_cast<double>(f) - 0.375;

  float M = Sng(0.98560027 * T + 357.016);
  M = Reduce(M, 360);
  const float Mr = Sng(static_cast<double>(d) * M);

  float L = Sng(0.9856091 * T + 279.095 + 1.916 * std::sin(static_cast<double>(Mr)) +
                0.02 * std::sin(2.0 * Mr));
  L = Sng(L + 0.014 * (m.year - 1950));
  L = Reduce(L, 360);
  const float Lr = Sng(static_cast<double>(L) * d);

  const float Tc = Sng((T + 18261.5) / 36525);
  float theta = Sng((0.0929 * Tc * Tc + 8640184.542 * Tc + 67125.836) / 3600);
  theta = Reduce(theta, 24);

  const float Te = Sng((T + 18262) / 36525);
  const double te = Te;
  const float eps = Sng(23.452294 - 0.0130125 * te - 1.64e-6 * te * te + 5.03e-7 * te * te * te);
  const float epsR = Sng(static_cast<double>(eps) * d);

  const float s = Sng(std::sin(static_cast<double>(epsR)) * std::sin(static_cast<double>(Lr)));
  // |s| <= sin(24 deg): the root is never 0.
  const float delta = Sng(std::atan(s / std::sqrt(1.0 - static_cast<double>(s) * s)));

  float alpha = 0.0f;
  if (delta == 0.0f) {
    alpha = Lr == 0.0f ? 0.0f : kPi;
  } else {
    const float c = Sng(std::cos(static_cast<double>(Lr)) / std::cos(static_cast<double>(delta)));
    const double root2 = 1.0 - static_cast<double>(c) * c;
    // Near the equinoxes c rounds to +-1: arctan(c / 0) is +-pi/2 in the limit,
    // so the right ascension is 0 or pi there.
    if (root2 <= 0.0)
      alpha = c > 0 ? 0.0f : kPi;
    else
      alpha = Sng(kHalfPi - std::atan(c / std::sqrt(root2)));
    if (delta < 0.0f) alpha = Sng(static_cast<double>(kTwoPi) - alpha);
  }
  const float alphaH = Sng(static_cast<double>(alpha) / d / 15);

  const float H =
      Sng(((static_cast<double>(longitude) - 135) / 15 + 24.0 * f + (static_cast<double>(theta) - alphaH) - 12) * 15);

  const double phiR = static_cast<double>(d) * latitude;
  const double hR = static_cast<double>(d) * H;
  const float sinH = Sng(std::sin(phiR) * std::sin(static_cast<double>(delta)) +
                         std::cos(static_cast<double>(delta)) * std::cos(phiR) * std::cos(hR));
  const float limit = Sng(-(51.0 / 60 + 8.0 / 3600) * d);
  if (sinH < limit) return 180.0f;
  if (H == 0.0f) return 0.0f;

  // H' in (-180, 180].
  float hp = Sng(H - 360.0 * std::floor((static_cast<double>(H) + 180) / 360));
  if (hp == -180.0f) hp = 180.0f;

  const double sinHr = std::sin(hR), tanHr = std::tan(hR);
  float A = 0.0f;
  if (sinHr == 0.0 || tanHr == 0.0) {
    // Only a whole number of half turns: the sun due south or north.
    A = hp > 0 ? 180.0f : 0.0f;
  } else {
    const float W = Sng(std::sin(phiR) / tanHr - std::tan(static_cast<double>(delta)) * std::cos(phiR) / sinHr);
    if (W == 0.0f) {
      // Due west or east: arctan(1 / W) is +-90 in the limit, on the side of H'.
      A = hp > 0 ? 90.0f : -90.0f;
    } else {
      A = Sng(std::atan(1.0 / W) / d);
      if (static_cast<double>(hp) * W < 0) A = Sng(hp >= 0 ? A + 180.0 : A - 180.0);
    }
  }
  const double mag = std::floor(std::fabs(static_cast<double>(A)) * 1000 + 0.5) / 1000;
  const float r = Sng(A < 0 ? -mag : mag);
  return std::isfinite(r) ? r : 180.0f;
}

}  // namespace hgn
