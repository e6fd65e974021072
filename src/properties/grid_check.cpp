#include "properties/grid_check.h"

#include <cmath>

#include <QRegularExpression>

namespace hgn {

namespace {

const QString kReal = QStringLiteral("データ（実数型）が不正です。");
const QString kInteger = QStringLiteral("データ（整数型）が不正です。");
const QString kName = QStringLiteral("データ（文字列型）が不正です。");

// The largest magnitude a Single holds; a greater typed value would overflow
// where the value is stored.
constexpr double kSingleMax = 3.4e38;

// A text that reads as a number as a whole: blanks around it, a sign,
// digits with at most one decimal point, and an exponent (E or D).
std::optional<double> NumericValue(const QString& t) {
  static const QRegularExpression kNumber(
      QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?\\s*$"));
  if (!kNumber.match(t).hasMatch()) return std::nullopt;
  QString s = t.trimmed();
  s.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool IsWhole(double v) { return v == std::trunc(v); }

// Letters, digits, "_", "." and any character outside ASCII (full-width
// characters and half-width katakana).
std::optional<QString> NameRefusal(const QString& t) {
  if (t.isEmpty()) return QStringLiteral("名前を入力して下さい。");
  if (t.startsWith(QLatin1Char('.'))) return kName;
  const int dot = t.indexOf(QLatin1Char('.'));
  if (dot >= 0 && t.indexOf(QLatin1Char('.'), dot + 1) >= 0) return kName;
  for (QChar ch : t) {
    const char16_t u = ch.unicode();
    if (u >= 0x80) continue;
    const bool allowed = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                         u == u'_' || u == u'.';
    if (!allowed) return kName;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> GridValueRefusal(int16_t code, const QString& text) {
  if (code == 5) return NameRefusal(text);
  if (code == 4) {
    if (!ReadDateTime(text)) return QStringLiteral("データ（日付型）が不正です。");
    return std::nullopt;
  }
  const bool integer = code >= -1 && code <= 1;
  const bool real = code == -3 || code == -2 || code == 2 || code == 3 || (code >= 12 && code <= 16);
  if (!integer && !real) return std::nullopt;
  QString t = text;
  t.remove(QLatin1Char(','));
  const std::optional<double> read = NumericValue(t);
  if (!read) return integer ? kInteger : kReal;
  const double v = *read;
  switch (code) {
    case -1:
      if (v < 0) return QStringLiteral("データ（整数型 ≧ 0）が不正です。");
      if (v > 32767 || !IsWhole(v)) return kInteger;
      return std::nullopt;
    case 0:
      if (v < 1) return QStringLiteral("データ（整数型 > 0）が不正です。");
      if (v > 32767 || !IsWhole(v)) return kInteger;
      return std::nullopt;
    case 1:
      if (std::fabs(v) > 32767 || !IsWhole(v)) return kInteger;
      return std::nullopt;
    case -3:
      if (v < 0) return QStringLiteral("データ（実数型 >= 0）が不正です。");
      break;
    case -2:
      if (v == 0) return QStringLiteral("データ（実数型 ≠ 0）が不正です。");
      break;
    case 2:
      if (v <= 0) return QStringLiteral("データ（実数型 > 0）が不正です。");
      break;
    case 12:
      if (std::fabs(v) > 180) return QStringLiteral("データ（|実数型| <= 180）が不正です。");
      break;
    case 13:
      if (v < 0.1 || v > 10) return QStringLiteral("データ（実数型 >= 0.1,<=10）が不正です。");
      break;
    case 14:
      if (v < 0 || std::fabs(v) > 180) return QStringLiteral("データ（0 <= 実数型 <= 180）が不正です。");
      break;
    case 15:
      if (v < 0 || std::fabs(v) >= 90) return QStringLiteral("データ（0 <= 実数型 < 90）が不正です。");
      break;
    case 16:
      if (v <= 0 || v >= 180) return QStringLiteral("データ（0 < 実数型 < 180）が不正です。");
      break;
    default:
      break;
  }
  // The unbounded real types would overflow a Single where they are stored.
  if (std::fabs(v) > kSingleMax) return kReal;
  return std::nullopt;
}

QString IntegerTypeMessage() { return kInteger; }

std::optional<QString> CheckGridValue(const PropertyGrid& grid, int32_t row, const QString& text) {
  return GridValueRefusal(grid.Type(row), text);
}

}  // namespace hgn
