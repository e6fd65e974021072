#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QDateTime>

#include "platform/vb/vb.h"
#include "regulation/sun_azimuth.h"

using namespace hgn;

namespace {

double Moment(int y, int mo, int d, int h, int mi, int s = 0) {
  return vb::ToOleDate(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC));
}

constexpr float kTokyoLat = 35.68f, kTokyoLon = 139.77f;

}  // namespace

// Against an independent solar position series: the short series here is
// good to a few tenths of a degree.
TEST(SunAzimuth, AgreesWithAnIndependentSolarSeries) {
  struct Case {
    int y, mo, d, h, mi;
    float lat, lon;
    double expected;
  };
  const Case cases[] = {
      {2024, 12, 21, 9, 30, kTokyoLat, kTokyoLon, -32.26},  // winter morning
      {2024, 12, 21, 14, 5, kTokyoLat, kTokyoLon, 35.91},   // winter afternoon
      {2024, 6, 21, 15, 0, kTokyoLat, kTokyoLon, 87.87},    // summer afternoon, nearly due west
      {2024, 3, 21, 8, 0, 35.0f, 135.0f, -73.18},           // equinox morning on the standard meridian
      {2024, 3, 21, 16, 0, 35.0f, 135.0f, 70.84},
      {2024, 6, 21, 18, 30, 43.06f, 141.35f, 116.01},       // a summer evening: the sun north of west
  };
  for (const Case& c : cases) {
    const float a = SunAzimuth(Moment(c.y, c.mo, c.d, c.h, c.mi), c.lat, c.lon);
    EXPECT_NEAR(a, c.expected, 0.5) << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi;
  }
}

TEST(SunAzimuth, NightGivesExactly180) {
  for (int h : {0, 3, 20, 23}) {
    EXPECT_EQ(SunAzimuth(Moment(2024, 12, 21, h, 0), kTokyoLat, kTokyoLon), 180.0f) << h;
    EXPECT_EQ(SunAzimuth(Moment(2024, 6, 21, h, 0), kTokyoLat, kTokyoLon), 180.0f) << h;
  }
}

// Mornings are east (negative), afternoons west (positive), every day of the
// year and around the equinoxes, where the right ascension's root is 0.
TEST(SunAzimuth, MorningIsEastAndAfternoonWestOnEveryDay) {
  const QDate first(2024, 1, 1);
  for (int day = 0; day < 366; ++day) {
    const QDate date = first.addDays(day);
    for (int h : {8, 9, 10, 11}) {
      const float a = SunAzimuth(Moment(date.year(), date.month(), date.day(), h, 0), 35.0f, 135.0f);
      EXPECT_LT(a, 0.0f) << date.toString(Qt::ISODate).toStdString() << " " << h;
    }
    for (int h : {13, 14, 15, 16}) {
      const float a = SunAzimuth(Moment(date.year(), date.month(), date.day(), h, 0), 35.0f, 135.0f);
      EXPECT_GT(a, 0.0f) << date.toString(Qt::ISODate).toStdString() << " " << h;
      EXPECT_LT(a, 180.0f);
    }
  }
  // Minute by minute through the equinox days.
  for (int d : {20, 21, 22}) {
    for (int m = 0; m < 24 * 60; m += 7) {
      const float a = SunAzimuth(Moment(2024, 3, d, m / 60, m % 60), 35.0f, 135.0f);
      EXPECT_TRUE(std::isfinite(a));
      EXPECT_LE(std::fabs(a), 180.0f);
    }
  }
}

TEST(SunAzimuth, ResultsAreThousandthsAndChangeSignThroughNoon) {
  float previous = -180.0f;
  bool crossed = false;
  for (int m = 11 * 60 + 20; m <= 12 * 60 + 10; ++m) {
    const float a = SunAzimuth(Moment(2024, 12, 21, m / 60, m % 60), kTokyoLat, kTokyoLon);
    const double thousandths = static_cast<double>(a) * 1000;
    EXPECT_NEAR(thousandths, std::round(thousandths), 1e-3 * std::fabs(thousandths) + 1e-6) << m;
    EXPECT_GT(a, previous) << m;  // the sun moves west
    if (previous < 0 && a > 0) {
      crossed = true;
      EXPECT_LT(a - previous, 1.0f);  // through small values
    }
    previous = a;
  }
  EXPECT_TRUE(crossed);
}

// Day numbers run on through 29 February: the daily steps before and after
// the leap day are alike; a missing or doubled day would show as a step of 0
// or twice the size.
TEST(SunAzimuth, LeapDayKeepsTheDayCountSteady) {
  for (int year : {1996, 2024, 2036}) {
    const float a28 = SunAzimuth(Moment(year, 2, 28, 8, 0), kTokyoLat, kTokyoLon);
    const float a29 = SunAzimuth(Moment(year, 2, 29, 8, 0), kTokyoLat, kTokyoLon);
    const float a01 = SunAzimuth(Moment(year, 3, 1, 8, 0), kTokyoLat, kTokyoLon);
    const float d1 = a28 - a29, d2 = a29 - a01;
    EXPECT_GT(d1, 0.1f) << year;
    EXPECT_NEAR(d1, d2, 0.05f) << year;
  }
}

TEST(SunAzimuth, MomentsBeyondTheOld16BitDayCountAndNonNumbers) {
  // Outside 1861 to 2039 the count still runs: a plain afternoon value.
  for (int year : {1800, 2050, 2100}) {
    const float a = SunAzimuth(Moment(year, 12, 21, 14, 5), kTokyoLat, kTokyoLon);
    EXPECT_NEAR(a, 35.9f, 1.5f) << year;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(SunAzimuth(std::numeric_limits<double>::quiet_NaN(), 35, 135), 180.0f);
  EXPECT_EQ(SunAzimuth(Moment(2024, 6, 21, 12, 0), nan, 135), 180.0f);
  EXPECT_EQ(SunAzimuth(Moment(2024, 6, 21, 12, 0), 35, inf), 180.0f);
  EXPECT_EQ(SunAzimuth(1e300, 35, 135), 180.0f);
  // At the pole and on the equator at noon nothing divides by zero.
  for (float lat : {90.0f, -90.0f, 0.0f}) {
    for (int h = 0; h < 24; ++h) {
      const float a = SunAzimuth(Moment(2024, 3, 20, h, 0), lat, 135.0f);
      EXPECT_TRUE(std::isfinite(a)) << lat << " " << h;
      EXPECT_LE(std::fabs(a), 180.0f);
    }
  }
}
