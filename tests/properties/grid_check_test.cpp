// The check of typed grid values: every value type with its bounds and its
// exact message.
#include <gtest/gtest.h>

#include <cmath>

#include "properties/grid_check.h"
#include "regulation/shadow_grid.h"

namespace hgn {
namespace {

struct Case {
  int16_t code;
  const char* text;
  const char* message;  // nullptr: accepted
};

const char* const kReal = "データ（実数型）が不正です。";
const char* const kInt = "データ（整数型）が不正です。";
const char* const kName = "データ（文字列型）が不正です。";

TEST(GridCheck, EveryTypeWithItsBoundsAndMessage) {
  const Case cases[] = {
      // -3: real >= 0
      {-3, "0", nullptr},
      {-3, "12.5", nullptr},
      {-3, "-0.01", "データ（実数型 >= 0）が不正です。"},
      {-3, "abc", kReal},
      {-3, "", kReal},
      {-3, "1E+39", kReal},
      // -2: real <> 0
      {-2, "-3", nullptr},
      {-2, "0", "データ（実数型 ≠ 0）が不正です。"},
      {-2, "-1E+39", kReal},
      // -1: 0 .. 32767 whole
      {-1, "0", nullptr},
      {-1, "-0", nullptr},
      {-1, "32767", nullptr},
      {-1, "-1", "データ（整数型 ≧ 0）が不正です。"},
      {-1, "32768", kInt},
      {-1, "2.5", kInt},
      {-1, "", kInt},
      // 0: 1 .. 32767 whole
      {0, "1", nullptr},
      {0, "32767", nullptr},
      {0, "1,000", nullptr},
      {0, "0", "データ（整数型 > 0）が不正です。"},
      {0, "0.5", "データ（整数型 > 0）が不正です。"},
      {0, "1.5", kInt},
      {0, "32768", kInt},
      {0, "x1", kInt},
      // 1: -32767 .. 32767 whole
      {1, "-32767", nullptr},
      {1, "-32768", kInt},
      {1, "3.25", kInt},
      // 2: real > 0
      {2, "0.001", nullptr},
      {2, "0", "データ（実数型 > 0）が不正です。"},
      {2, "-5", "データ（実数型 > 0）が不正です。"},
      {2, "1E+39", kReal},
      {2, "3.4E+38", nullptr},
      {2, "3.5E+38", kReal},
      // 3: any real, with commas, blanks and exponents
      {3, "-1,234.5", nullptr},
      {3, " 35.68 ", nullptr},
      {3, "2.5E3", nullptr},
      {3, "1E+39", kReal},
      {3, "35.68a", kReal},
      {3, "", kReal},
      // 4: a date or time
      {4, "2001/2/3 9:05:00", nullptr},
      {4, "2001/2/3", nullptr},
      {4, "2001/2/30", "データ（日付型）が不正です。"},
      {4, "昨日", "データ（日付型）が不正です。"},
      // 5: names
      {5, "", "名前を入力して下さい。"},
      {5, "Site_01.dat", nullptr},
      {5, "敷地ＡＢ", nullptr},
      {5, "ｶﾞｲｺｳ", nullptr},
      {5, ".hidden", kName},
      {5, "a.b.c", kName},
      {5, "a b", kName},
      {5, "a-b", kName},
      {5, "a,b", kName},
      {5, "a(b)", kName},
      // 6 to 11 and unknown codes accept anything
      {6, "", nullptr},
      {7, "abc", nullptr},
      {11, "", nullptr},
      {99, "anything", nullptr},
      // 12: |v| <= 180
      {12, "-180", nullptr},
      {12, "-180.5", "データ（|実数型| <= 180）が不正です。"},
      // 13: 0.1 .. 10
      {13, "0.1", nullptr},
      {13, "10", nullptr},
      {13, "0.09", "データ（実数型 >= 0.1,<=10）が不正です。"},
      {13, "10.01", "データ（実数型 >= 0.1,<=10）が不正です。"},
      // 14: 0 .. 180
      {14, "180", nullptr},
      {14, "-1", "データ（0 <= 実数型 <= 180）が不正です。"},
      {14, "180.5", "データ（0 <= 実数型 <= 180）が不正です。"},
      // 15: 0 .. below 90
      {15, "89.9", nullptr},
      {15, "90", "データ（0 <= 実数型 < 90）が不正です。"},
      {15, "-0.1", "データ（0 <= 実数型 < 90）が不正です。"},
      // 16: above 0, below 180
      {16, "0.001", nullptr},
      {16, "0", "データ（0 < 実数型 < 180）が不正です。"},
      {16, "180", "データ（0 < 実数型 < 180）が不正です。"},
      {16, "q", kReal},
  };
  for (const Case& c : cases) {
    const std::optional<QString> got = GridValueRefusal(c.code, QString::fromUtf8(c.text));
    if (c.message == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.code << " '" << c.text << "' refused: " << got->toStdString();
    } else {
      ASSERT_TRUE(got.has_value()) << c.code << " '" << c.text << "' accepted";
      EXPECT_EQ(got->toStdString(), c.message) << c.code << " '" << c.text << "'";
    }
  }
}

// The real types test only what their rows name (a sign, not zero); any
// number a Single holds passes, however far from the sheet, and a number
// past the largest Single is refused with the type's first message.
TEST(GridCheck, AnyRealASingleHoldsPasses) {
  const Case cases[] = {
      {3, "728184", nullptr},   {3, "-1,000,000", nullptr}, {2, "999999", nullptr},  {-3, "1000000", nullptr},
      {-2, "-728184", nullptr}, {3, "1e15", nullptr},       {3, "1E38", nullptr},    {3, "3.4e38", nullptr},
      {3, "-3.4e38", nullptr},  {2, "3.4e38", nullptr},     {3, "3.5e38", kReal},    {-3, "1e39", kReal},
      {-2, "-1e39", kReal},     {2, "1e300", kReal},
      // The bounded types keep their own bounds; the integers theirs.
      {12, "180", nullptr},     {14, "180", nullptr},       {1, "32767", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<QString> got = GridValueRefusal(c.code, QString::fromUtf8(c.text), QStringLiteral("CenterX"));
    if (c.message == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.code << " '" << c.text << "' refused";
    } else {
      ASSERT_TRUE(got.has_value()) << c.code << " '" << c.text << "' accepted";
      EXPECT_EQ(got->toStdString(), c.message) << c.code << " '" << c.text << "'";
    }
  }
}

// On the winter solstice (declination -23.45 degrees) the sun is up at 8:00
// (hour angle 60 degrees) while cos(d) cos(phi) / 2 + sin(phi) sin(d) > 0,
// that is tan(phi) < 1 / (2 tan 23.45), phi < 49.06 degrees; at the summer
// solstice the same holds south of the equator. The computations take the
// latitude up to the next half degree.
TEST(GridCheck, LatitudesTheSunTableServes) {
  // The row's own check (from 0 to 180) comes first with its message; then
  // the range the sun table serves, named in a message of the same form.
  const QString own = QStringLiteral("データ（0 <= 実数型 <= 180）が不正です。");
  const QString sun = QStringLiteral("データ（0 <= 実数型 <= 49）が不正です。");
  struct LatCase {
    const char* text;
    QString refusal;  // empty: accepted
  };
  const LatCase cases[] = {
      {"35.68", {}},  {"49", {}},      {"0", {}},      {"26.2", {}},   {"45.5", {}},   {"49.01", sun},
      {"49.5", sun},  {"70", sun},     {"89.9", sun},  {"90", sun},    {"95", sun},    {"180", sun},
      {"-45", own},   {"-0.01", own},  {"-95", own},   {"180.5", own}, {"1e9", own},   {"abc", QString::fromUtf8(kReal)},
  };
  for (const LatCase& c : cases) {
    const std::optional<QString> got =
        GridValueRefusal(14, QString::fromUtf8(c.text), QStringLiteral("NorthLatitude [deg]"));
    EXPECT_EQ(got.value_or(QString()), c.refusal) << c.text;
  }
  // The message's bound is the sun table's.
  EXPECT_TRUE(SunTableCovers(static_cast<float>(kSunTableLatitudeMax)));
  EXPECT_FALSE(SunTableCovers(std::nextafter(static_cast<float>(kSunTableLatitudeMax), 90.0f)));
  // The longitude of the same kind of row is not bounded by the sun.
  EXPECT_FALSE(GridValueRefusal(12, QStringLiteral("70"), QStringLiteral("EastLongitude [deg]")).has_value());
}

// A name is taken character by character by its code in the project file's
// code page; a character without one could not be written and is refused.
TEST(GridCheck, NameCharactersWithoutACodeInTheFilesCodePageAreRefused) {
  struct NameCase {
    QString text;
    bool accepted;
  };
  const NameCase cases[] = {
      {QStringLiteral("Wé"), false},       {QStringLiteral("Wè"), false},     {QStringLiteral("W€"), false},
      {QStringLiteral("a\u00A0b"), false}, {QStringLiteral("Ω_1"), true},      {QStringLiteral("x😀"), false},
      {QStringLiteral("Wｱ"), true},        {QStringLiteral("漢字①"), true},   {QStringLiteral("ﾃｽﾄ.dat"), true},
      {QStringLiteral("Ａ～Ｂ"), true},     {QStringLiteral("W"), true},
  };
  for (const NameCase& c : cases) {
    const std::optional<QString> got = GridValueRefusal(5, c.text);
    if (c.accepted) {
      EXPECT_FALSE(got.has_value()) << c.text.toStdString();
    } else {
      ASSERT_TRUE(got.has_value()) << c.text.toStdString();
      EXPECT_EQ(got->toStdString(), kName) << c.text.toStdString();
    }
  }
}

TEST(GridCheck, TheRowsTypeComesFromColumnTwo) {
  PropertyGrid g;
  g.rows = {{QStringLiteral("Height"), QStringLiteral("10"), QStringLiteral("-3"), QString()},
            {QStringLiteral("(ﾚｲﾔ名)"), QStringLiteral("L1"), QStringLiteral("5"), QString()}};
  EXPECT_TRUE(CheckGridValue(g, 0, QStringLiteral("-1")).has_value());
  EXPECT_FALSE(CheckGridValue(g, 0, QStringLiteral("1")).has_value());
  EXPECT_EQ(CheckGridValue(g, 1, QString()).value_or(QString()), QStringLiteral("名前を入力して下さい。"));
  // The row's caption chooses the latitude's bound.
  g.rows.push_back({QStringLiteral("NorthLatitude [deg]"), QStringLiteral("35"), QStringLiteral("14"), QString()});
  EXPECT_TRUE(CheckGridValue(g, 2, QStringLiteral("70")).has_value());
  EXPECT_FALSE(CheckGridValue(g, 2, QStringLiteral("35")).has_value());
}

}  // namespace
}  // namespace hgn
