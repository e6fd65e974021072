/*
 * Checks number and date conversions against fixed inputs and results. No state is shared between
 * the tests, so their order is free. Input that cannot be converted must come back as an empty
 * optional or an invalid date, not as a clamped value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vb/vb.h"

using namespace hgn::vb;

TEST(VbNumbers, RoundHalfEvenAndRangeChecks) {
  struct Case { double in; std::optional<int16_t> cint; };
  // The range check follows the rounding: -32768.5 goes to the even -32768 and fits, while 32767.5
  // goes to 32768 and does not.
  const Case cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {100.5, 100}, {101.5, 102}, {0.49, 0},
      {32767.4, 32767}, {32767.5, std::nullopt}, {-32768.5, -32768}, {-32768.6, std::nullopt},
      {NAN, std::nullopt}, {INFINITY, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CInt(c.in), c.cint) << c.in;
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  EXPECT_EQ(CLng(2147483647.5), std::nullopt);
  EXPECT_EQ(CLng(-2147483648.0), INT32_MIN);
  // On negatives Int goes down and Fix goes towards zero.
  EXPECT_EQ(Int(-1.5), -2.0);
  EXPECT_EQ(Fix(-1.5), -1.0);
}

TEST(VbNumbers, OleDatesRoundTrip) {
  EXPECT_DOUBLE_EQ(ToOleDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)), 0.0);
  EXPECT_DOUBLE_EQ(ToOleDate(QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::UTC)), 2.5);
  // Before day zero the fraction still counts forward from midnight: day -1 plus 0.25 is 06:00 on
  // 29 December.
  EXPECT_DOUBLE_EQ(ToOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)), -1.25);
  QDateTime t(QDate(2026, 12, 22), QTime(9, 30), Qt::UTC);
  // 09:30 has no exact binary day fraction, so equality needs rounding on the way back.
  EXPECT_EQ(FromOleDate(ToOleDate(t)), t);
  EXPECT_EQ(FromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
  EXPECT_FALSE(FromOleDate(NAN).isValid());
}

TEST(VbNumbers, ValReadsTypedNumbers) {
  struct Case { const char* text; double value; };
  // Blanks between digits are skipped, D works as an exponent like E, and &HFFFF is read as a
  // signed 16-bit value, hence -1.
  const Case cases[] = {
      {"123", 123}, {" 1 2 3", 123}, {"-4.5", -4.5}, {"12abc", 12}, {"abc", 0}, {"", 0},
      {"1.5E3", 1500}, {"2D2", 200}, {"1e", 1}, {"&HFF", 255}, {"&HFFFF", -1}, {"&O17", 15},
      {".5", 0.5}, {"1.2.3", 1.2}, {"+7", 7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
  EXPECT_DOUBLE_EQ(ReadTypedNumber(QStringLiteral("1,234,567.5")), 1234567.5);
  // A null QString equals an empty one, so either result passes.
  EXPECT_EQ(DelComma(QStringLiteral(",,,")), QString());
  EXPECT_EQ(DelComma(QStringLiteral("12.5")), QStringLiteral("12.5"));
}

TEST(VbNumbers, GroupedFormats) {
  struct Case { double v; int decimals; const char* text; };
  // Grouping must follow rounding: 999.995 carries into a fourth digit and gains a comma.
  const Case cases[] = {
      {0, 0, "0"}, {3, 0, "3"}, {1234.5, 1, "1,234.5"}, {1234567.25, 2, "1,234,567.25"},
      {-0.12, 2, "-0.12"}, {-2.5, 1, "-2.5"}, {999.995, 2, "1,000.00"}, {0.75, 2, "0.75"},
      {-1000000, 0, "-1,000,000"}, {0.05, 1, "0.1"}, {123, 2, "123.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGrouped(c.v, c.decimals), QString::fromUtf8(c.text)) << c.v;
}
