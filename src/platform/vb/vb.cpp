/*
 * Converts doubles to whole numbers, dates to day counts and number texts to values and back, by
 * fixed rules. CInt and CLng both round through RoundHalfEven before they check the range, and the
 * two date functions share one epoch and one day length. Typed text goes through DelComma into
 * Val, which filters it down to plain ASCII for Qt to parse; FormatGrouped goes the other way. No
 * result depends on an earlier call.
 */
#include "platform/vb/vb.h"

#include <cmath>
#include <limits>

namespace hgn::vb {

double Int(double x) { return std::floor(x); }

double Fix(double x) { return std::trunc(x); }

double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  double f = std::floor(x);
  double diff = x - f;
  if (diff > 0.5) return f + 1.0;
  if (diff < 0.5) return f;
  // Exactly half way, the parity of the floor decides, below zero too: -2.5 has floor -3, fmod
  // gives -1, so the result is -2.
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

std::optional<int16_t> CInt(double x) {
  double r = RoundHalfEven(x);
  // The range is tested after rounding and before the cast, which is undefined for a value that
  // does not fit: 32767.4 gives 32767, 32767.5 rounds to 32768 and has no result.
  if (!std::isfinite(r) || r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

std::optional<int32_t> CLng(double x) {
  double r = RoundHalfEven(x);
  if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

namespace {
const QDateTime& OleEpoch() {
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return epoch;
}
constexpr double kMsPerDay = 86400000.0;
}  // namespace

double ToOleDate(const QDateTime& t) {
  // The clock reading is relabelled as UTC, not converted: 09:00 in any time zone is stored as
  // 09:00.
  QDateTime u(t.date(), t.time(), Qt::UTC);
  qint64 days = OleEpoch().date().daysTo(u.date());
  double frac = u.time().msecsSinceStartOfDay() / kMsPerDay;
  if (days >= 0) return static_cast<double>(days) + frac;
  // Before the epoch the whole part is negative but the fraction still runs
  // forwards from midnight.
  return static_cast<double>(days) - frac;
}

QDateTime FromOleDate(double d) {
  if (!std::isfinite(d)) return {};
  double whole = std::trunc(d);
  double frac = std::fabs(d - whole);
  qint64 ms = std::llround(frac * kMsPerDay);
  // Rounding to milliseconds can give a full day, which a QTime cannot hold, so it is carried into
  // whole: 1.9999999999 becomes day 2 at 00:00.
  if (ms >= static_cast<qint64>(kMsPerDay)) {
    ms -= static_cast<qint64>(kMsPerDay);
    whole += d < 0 ? -1 : 1;
  }
  QDate date = OleEpoch().date().addDays(static_cast<qint64>(whole));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

QString DelComma(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char(','));
  return out;
}

double Val(const QString& text) {
  // Blanks, tabs and line feeds are skipped wherever they stand.
  QString s;
  s.reserve(text.size());
  for (QChar c : text) {
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') continue;
    s.append(c);
  }
  if (s.size() >= 2 && s[0] == u'&') {
    QChar kind = s[1].toUpper();
    // With another letter after "&" base stays 0, and the decimal reading below stops at the "&"
    // and gives 0.
    int base = kind == u'H' ? 16 : (kind == u'O' ? 8 : 0);
    if (base != 0) {
      qint64 v = 0;
      int i = 2;
      for (; i < s.size(); ++i) {
        int digit = -1;
        QChar c = s[i].toUpper();
        if (c >= u'0' && c <= u'9') digit = c.unicode() - u'0';
        else if (base == 16 && c >= u'A' && c <= u'F') digit = c.unicode() - u'A' + 10;
        if (digit < 0 || digit >= base) break;
        v = v * base + digit;
        if (v > 0xFFFFFFFFLL) break;
      }
      // Up to 16 bits the value is an Integer, up to 32 bits a Long: both signed.
      if (v <= 0xFFFF && i - 2 <= (base == 16 ? 4 : 6)) return static_cast<int16_t>(static_cast<uint16_t>(v));
      // The count of digits matters as well as the value: &HFFFF is -1, but &H0FFFF has five
      // digits and comes here as 65535.
      return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
  }
  QByteArray num;
  int i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) num.append(static_cast<char>(s[i++].unicode()));
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    QChar c = s[i];
    if (c >= u'0' && c <= u'9') {
      num.append(static_cast<char>(c.unicode()));
      digits = true;
    } else if (c == u'.' && !point) {
      num.append('.');
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
    QByteArray exp = "e";
    int j = i + 1;
    if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) exp.append(static_cast<char>(s[j++].unicode()));
    bool expDigits = false;
    for (; j < s.size() && s[j] >= u'0' && s[j] <= u'9'; ++j) {
      exp.append(static_cast<char>(s[j].unicode()));
      expDigits = true;
    }
    // An exponent without digits is dropped, so "2E+" reads as 2.
    if (expDigits) num.append(exp);
  }
  bool ok = false;
  double v = num.toDouble(&ok);
  return ok ? v : 0.0;
}

// The commas must go first, since Val stops at one: "1,234" would read as 1.
double ReadTypedNumber(const QString& text) { return Val(DelComma(text)); }

QString FormatGrouped(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 2) decimals = 2;
  if (!std::isfinite(value)) return QString();
  const double scale = decimals == 0 ? 1.0 : (decimals == 1 ? 10.0 : 100.0);
  // Halves away from zero; a tiny relative nudge keeps values such as n / 100
  // (not exact in binary) on the hundredth they stand for.
  double scaled = std::fabs(value) * scale;
  // 1.005 to two decimals scales to just under 100.5; the nudge lifts it over the half, giving 101
  // units and "1.01".
  double units = std::floor(scaled + 0.5 + scaled * 1e-12);
  // The sign is taken after rounding, so -0.001 shows as "0.00" without a minus.
  bool negative = value < 0 && units > 0;
  QString digits = QString::number(units, 'f', 0);
  while (digits.size() <= decimals) digits.prepend(u'0');
  // The zeros put in front leave at least one digit before the point: 5 units with two decimals
  // are "005", split into "0" and "05".
  QString intPart = digits.left(digits.size() - decimals);
  QString frac = digits.right(decimals);
  QString grouped;
  for (int i = 0; i < intPart.size(); ++i) {
    if (i > 0 && (intPart.size() - i) % 3 == 0) grouped.append(u',');
    grouped.append(intPart[i]);
  }
  QString out = negative ? QStringLiteral("-") : QString();
  out += grouped;
  if (decimals > 0) out += u'.' + frac;
  return out;
}

}  // namespace hgn::vb
