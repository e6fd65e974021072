#include "geometry/value_texts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/point.h"
#include "platform/text/cp932.h"
#include "platform/vb/vb.h"

namespace hgn {

namespace {

// The first k characters of s; a surrogate pair counts as one character.
QString LeadingChars(const QString& s, int k) {
  qsizetype end = 0;
  for (int i = 0; i < k && end < s.size(); ++i) {
    end += (s[end].isHighSurrogate() && end + 1 < s.size() && s[end + 1].isLowSurrogate()) ? 2 : 1;
  }
  return s.left(end);
}

// Blanks (U+0020) removed from both ends; other white space stays.
QString TrimBlanks(const QString& s) {
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && s[first] == u' ') ++first;
  while (last > first && s[last - 1] == u' ') --last;
  return s.mid(first, last - first);
}

const QString kNone = QStringLiteral("(なし)");

}  // namespace

QString HexColorText(int32_t colour) {
  return QStringLiteral("   &H") +
         QString::number(static_cast<uint32_t>(colour), 16).toUpper().rightJustified(8, u'0') + u'&';
}

QString ScaleText(int16_t denominator) {
  if (denominator == 1) return QStringLiteral("1/1(実寸)");
  return QStringLiteral("1/") + QString::number(denominator);
}

QString ZoomText(int16_t percentage, int16_t zoomOption, bool fitNote) {
  // "###" shows no digit for 0.
  QString out = percentage == 0 ? QString() : QString::number(percentage);
  out += QStringLiteral(" %");
  if (zoomOption == 0 && fitNote) out += QStringLiteral(" (全体表示)");
  return out;
}

namespace {
constexpr int16_t kFixedScales[] = {1, 100, 200, 250, 400, 500};
}

int16_t ScaleToIndex(int16_t denominator, int16_t customDenominator) {
  for (int16_t i = 0; i < 6; ++i) {
    if (kFixedScales[i] == denominator) return i;
  }
  return denominator == customDenominator ? int16_t{6} : int16_t{0};
}

int16_t IndexToScale(int16_t index, int16_t customDenominator) {
  if (index >= 0 && index < 6) return kFixedScales[index];
  return index == 6 ? customDenominator : int16_t{0};
}

QString ValueListText(const ValueListProvider& lists, const QString& propertyName, int16_t n) {
  const QString table = lists.ValueListTableOf(propertyName);
  if (!table.isEmpty()) {
    // A code the list has no row for keeps its number and shows no head.
    std::optional<QString> head = lists.ValueListHead(table, n);
    return QString::number(n) + QStringLiteral(" - ") + head.value_or(QString());
  }
  // The two entries of a True/False list.
  if (n == 0) return QStringLiteral("True");
  if (n == 1) return QStringLiteral("False");
  return QString();
}

QString NameNumberText(int16_t rowPos, const QString& name, int16_t number) {
  if (rowPos == 0) return kNone;
  return name + u'(' + QString::number(number) + u')';
}

QString NameNumberPairText(const QString& name, int16_t number, int16_t rowPos, int16_t edge) {
  if (rowPos == 0 && edge == 0) return kNone;
  return name + u'(' + QString::number(number) + QStringLiteral(")-") + QString::number(edge);
}

QString LeadCharGet(const QString& caption, int16_t form) {
  if (form < 0 || form > 3) return QString();
  if (form == 1 || form == 3) return LeadingChars(caption, 1);
  // Forms 0 and 2: at most two single-byte widths, judged by the CP932 bytes
  // of the first two characters.
  const QString two = LeadingChars(caption, 2);
  switch (text::Cp932Length(two)) {
    case 0:
      return QString();
    case 1:
    case 2:
      return TrimBlanks(two);
    case 3:
      return LeadingChars(TrimBlanks(two), 1);
    default:
      return LeadingChars(caption, 1);
  }
}

QString IndexToLetter(int16_t n) {
  if (n >= 0 && n <= 25) return QString(QChar(u'A' + n));
  if (n >= 26 && n <= 51) return QString(QChar(u'a' + (n - 26)));
  return QString::number(n);
}

QString PathTail(const QString& path) {
  // POSIX paths: the separator is "/".
  return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ShortPathText(const QString& folderPath, const TextWidthFn& textWidth) {
  constexpr int kMaxWidth = 180;  // pixels of a menu entry's path
  QString remaining = folderPath;
  QString prefix;
  QString candidate;
  // Each pass drops one leading element; the root of an absolute path is an
  // empty first element and is dropped like a folder.
  for (qsizetype slash = remaining.indexOf(u'/'); slash >= 0; slash = remaining.indexOf(u'/')) {
    candidate = prefix + remaining;
    const int width = textWidth ? textWidth(candidate) : 0;
    if (width < kMaxWidth) return candidate;
    remaining = remaining.mid(slash + 1);
    prefix += QStringLiteral("_/");
  }
  return candidate;
}

QString TrimLeadingBlanks(const QString& text) {
  qsizetype first = 0;
  while (first < text.size() && text[first] == u' ') ++first;
  return text.mid(first);
}

QString AnsiBytesToText(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf('\0');
  if (end <= 0) return QString();
  QByteArray rest = bytes.left(end);
  QString out;
  // A byte that does not convert stands as "?", as the code page substitutes.
  while (!rest.isEmpty()) {
    text::Cp932Decoded d = text::FromCp932(rest);
    if (d.ok()) {
      out += d.text;
      break;
    }
    const qsizetype bad = d.badOffset;
    if (bad > 0) out += text::FromCp932(rest.left(bad)).text;
    out += u'?';
    rest = rest.mid(bad + 1);
  }
  return out;
}

int32_t AnsiLength(const QString& text) { return text::Cp932Length(text); }

float CeilToHalf(float x) {
  double v = static_cast<double>(x);
  if (std::isnan(x)) v = 0.0;
  else if (std::isinf(x)) v = x > 0 ? static_cast<double>(FLT_MAX) : -static_cast<double>(FLT_MAX);
  double halves = v / 0.5;
  if (halves != std::floor(halves)) halves = std::floor(halves) + 1.0;
  const double out = std::floor(halves * 5.0) / 10.0;
  // Single: exact, a multiple of 0.5 next to a Single; never a negative zero.
  return out == 0.0 ? 0.0f : Sng(out);
}

int32_t PairIndexOf(int32_t kind, int32_t oldPos, const std::vector<PasteMapEntry>& map) {
  for (size_t i = 0; i < map.size(); ++i) {
    if (map[i].kind == kind && map[i].oldPos == oldPos) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

int16_t NameSerialNext(NameSerialTable& table, const QString& name) {
  // Names compare exactly, case included.
  auto it = std::find_if(table.begin(), table.end(), [&](const NameSerialEntry& e) { return e.Name == name; });
  if (it == table.end()) {
    table.push_back(NameSerialEntry{name, {1}});
    return 0;
  }
  std::vector<int16_t>& numbers = it->Numbers;
  if (numbers.empty()) {  // no counter: the name starts afresh
    numbers = {1};
    return 0;
  }
  const int16_t result = numbers.back();
  if (numbers.size() > 1) {
    numbers.pop_back();
  } else if (numbers[0] < INT16_MAX) {  // the counter stops at the Integer's top
    ++numbers[0];
  }
  return result;
}

int32_t ColorMean(int32_t a, int32_t b) {
  const auto ua = static_cast<uint32_t>(a);
  const auto ub = static_cast<uint32_t>(b);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double mean = (static_cast<double>((ua >> shift) & 0xFFu) + static_cast<double>((ub >> shift) & 0xFFu)) / 2.0;
    out |= static_cast<uint32_t>(vb::RoundHalfEven(mean)) << shift;
  }
  return static_cast<int32_t>(out);
}

}  // namespace hgn
