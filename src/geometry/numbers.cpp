#include "geometry/numbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/point.h"
#include "platform/vb/vb.h"

namespace hgn {

namespace {

// Not a number becomes 0, an infinity the largest Single of its sign, so the
// roundings below never produce either.
double FiniteOrClamped(float x) {
  if (std::isnan(x)) return 0.0;
  if (std::isinf(x)) return x > 0 ? static_cast<double>(FLT_MAX) : -static_cast<double>(FLT_MAX);
  return static_cast<double>(x);
}

}  // namespace

float HeldSingle(double v) {
  if (std::isnan(v)) return 0.0f;
  return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

float Round2(float x) {
  const double v = FiniteOrClamped(x);
  const double hundredths = std::floor(std::fabs(v) * 100.0 + 0.5);
  if (hundredths == 0.0) return 0.0f;  // never a negative zero
  // Single: rounded on return; for |x| at or above 2^23 the result is x itself.
  return Sng(std::copysign(hundredths, v) / 100.0);
}

QString FmtNum(float x) {
  // Whole hundredths, halves towards positive infinity. The product is exact
  // in double for every Single, so the digits below are those of n itself.
  const double n = std::floor(FiniteOrClamped(x) * 100.0 + 0.5);
  QString digits = QString::number(std::fabs(n), 'f', 0);
  while (digits.size() < 3) digits.prepend(u'0');
  const QString whole = digits.left(digits.size() - 2);
  QString frac = digits.right(2);
  if (frac == QLatin1String("00")) frac.clear();          // "#,##0"
  else if (frac.endsWith(u'0')) frac.chop(1);             // "#,##0.0"
  QString out = n < 0 ? QStringLiteral("-") : QString();
  for (qsizetype i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out.append(u',');
    out.append(whole[i]);
  }
  if (!frac.isEmpty()) out += u'.' + frac;
  return out;
}

QString DelComma(const QString& text) { return vb::DelComma(text); }

}  // namespace hgn
