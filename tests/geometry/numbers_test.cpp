#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "geometry/numbers.h"
#include "platform/vb/vb.h"

using namespace hgn;

TEST(Numbers, Round2HalvesAwayFromZeroOnTheSinglesExactValue) {
  struct Case {
    float x;
    float want;
  };
  const Case cases[] = {
      {2.675f, 2.67f},    // the Single lies below 2.675
      {-1.005f, -1.0f},   // and this one above -1.005
      {0.0f, 0.0f},
      {0.125f, 0.13f},    // exact halves go away from zero
      {-0.125f, -0.13f},
      {0.015f, 0.01f},    // stored slightly below 0.015
      {1234.5678f, 1234.57f},
      {16777216.0f, 16777216.0f},  // already whole: unchanged
      {FLT_MAX, FLT_MAX},
      {-FLT_MAX, -FLT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(Round2(c.x), c.want) << c.x;

  // Tiny negatives round to a plain zero, never a negative one.
  EXPECT_FALSE(std::signbit(Round2(-0.004f)));
}

TEST(Numbers, Round2AndFmtNumGiveFiniteResultsForNonFiniteInput) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Round2(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(Round2(inf), FLT_MAX);
  EXPECT_EQ(Round2(-inf), -FLT_MAX);
  EXPECT_EQ(FmtNum(std::numeric_limits<float>::quiet_NaN()), QStringLiteral("0"));
  EXPECT_EQ(FmtNum(inf), QStringLiteral("340,282,346,638,528,859,811,704,183,484,516,925,440"));
  EXPECT_EQ(FmtNum(-inf), QStringLiteral("-340,282,346,638,528,859,811,704,183,484,516,925,440"));
}

TEST(Numbers, FmtNumPicksDecimalsFromTheRoundedHundredths) {
  struct Case {
    float x;
    const char* want;
  };
  const Case cases[] = {
      {3.0f, "3"},
      {2.999f, "3"},
      {1234.5f, "1,234.5"},
      {1.1f, "1.1"},
      {0.75f, "0.75"},
      {1234567.25f, "1,234,567.25"},
      {-0.125f, "-0.12"},  // halves go up, not away from zero
      {-2.5f, "-2.5"},
      {0.0f, "0"},
      {-0.004f, "0"},      // rounds to zero: no minus sign
      {-0.006f, "-0.01"},
      {0.05f, "0.05"},
      {35.126f, "35.13"},
      {999.995f, "999.99"},  // the Single lies below 999.995
      {1000.0f, "1,000"},
      {-1234.1f, "-1,234.1"},
      {123456789.0f, "123,456,792"},  // the Single's own value
  };
  for (const Case& c : cases) EXPECT_EQ(FmtNum(c.x), QString::fromUtf8(c.want)) << c.x;
}

TEST(Numbers, FmtNumMatchesTheProgramsGroupedFormatsOverARange) {
  // The grouped formats applied to n / 100 with the decimals n asks for.
  for (int k = -300000; k <= 300000; k += 7) {
    const float x = static_cast<float>(k / 1000.0);
    const double n = std::floor(static_cast<double>(x) * 100.0 + 0.5);
    const auto whole = static_cast<long long>(n);
    const int decimals = whole % 100 == 0 ? 0 : (whole % 10 == 0 ? 1 : 2);
    ASSERT_EQ(FmtNum(x), vb::FormatGrouped(n / 100.0, decimals)) << x;
  }
}

TEST(Numbers, DelCommaRemovesEveryComma) {
  EXPECT_EQ(DelComma(QStringLiteral("1,234,567.5")), QStringLiteral("1234567.5"));
  EXPECT_EQ(DelComma(QStringLiteral("12.5")), QStringLiteral("12.5"));
  EXPECT_EQ(DelComma(QStringLiteral(",,,")), QString());
  EXPECT_EQ(DelComma(QString()), QString());

  // A comma far beyond the 16-bit positions is removed as well.
  QString longText(40000, u'9');
  longText.insert(39000, u',');
  EXPECT_EQ(DelComma(longText), QString(40000, u'9'));
}

TEST(Numbers, HiWordAndLoWordSplitALong) {
  struct Case {
    int32_t v;
    int16_t hi;
    int16_t lo;
  };
  const Case cases[] = {
      {static_cast<int32_t>(static_cast<uint32_t>(-5) << 16 | 100u), -5, 100},  // mouse at X 100, Y -5
      {-65536, -1, 0},
      {-1, -1, -1},
      {5 * 65536 + 3, 5, 3},
      {65535, 0, -1},
      {65536 + 32768, 1, -32768},
      {32767, 0, 32767},
      {INT32_MIN, -32768, 0},
      {INT32_MAX, 32767, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HiWord(c.v), c.hi) << c.v;
    EXPECT_EQ(LoWord(c.v), c.lo) << c.v;
  }
}
