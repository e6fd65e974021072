#pragma once
// Numeric rules of the program: the conversions, roundings, dates and number
// texts that stored files and computed results depend on.

#include <cstdint>
#include <optional>

#include <QDateTime>
#include <QString>

namespace hgn::vb {

// Truth values kept in 16-bit integers: true is -1, false is 0.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;
constexpr int16_t Flag(bool b) { return b ? kTrue : kFalse; }
constexpr bool IsTrue(int64_t v) { return v != 0; }

// Int: the largest whole number not above x. Fix: x with its fraction cut off.
double Int(double x);
double Fix(double x);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double x);

// CInt and CLng: RoundHalfEven into 16 or 32 bits. A value out of range (or
// not a number) has no result; the caller decides what that means.
[[nodiscard]] std::optional<int16_t> CInt(double x);
[[nodiscard]] std::optional<int32_t> CLng(double x);

// Single: a computed double rounded to single precision where a value is stored.
constexpr float Sng(double x) { return static_cast<float>(x); }

// OLE dates: days since 1899-12-30 00:00, the fraction the time of day. For
// days before the epoch the fraction still counts forwards from midnight
// (-1.25 is 1899-12-29 06:00), as the format stores it.
double ToOleDate(const QDateTime& t);
QDateTime FromOleDate(double d);

// Reads a typed number the way the program's number fields read it: blanks,
// tabs and line feeds are skipped anywhere, a sign, digits, one decimal point
// and an exponent (E or D) are taken, &H and &O give hexadecimal and octal
// whole numbers, and reading stops at the first other character. Nothing
// readable gives 0.
double Val(const QString& text);

// Val of a typed number after its thousands separators are removed.
double ReadTypedNumber(const QString& text);

// The text without any ",".
QString DelComma(const QString& text);

// The number formats "#,##0", "#,##0.0" and "#,##0.00": digits grouped by
// three with ",", a "." before the decimals, the value rounded to the
// decimals (halves away from zero) and a leading "-" for a negative value.
// decimals is 0, 1 or 2.
QString FormatGrouped(double value, int decimals);

}  // namespace hgn::vb
