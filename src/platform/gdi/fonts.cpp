/*
 * Turns logical fonts into Qt fonts, measures text with them and lists the faces to offer.
 * Conversion and listing both register the face substitutions first, so neither depends on an
 * earlier call. Positive heights are cell heights while Qt takes em sizes, so conversion scales
 * them by a ratio cached per face.
 */
#include "platform/gdi/fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>

#include <QFontDatabase>
#include <QFontMetricsF>

namespace hgn::gdi {

void InstallFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
  });
}

QStringList ScreenFontFamilies() {
  InstallFontSubstitutions();
  QStringList families = QFontDatabase::families();
  const auto before = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  for (const char* own : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝"}) {
    const QString face = QString::fromUtf8(own);
    if (families.contains(face)) continue;
    const QStringList substitutes = QFont::substitutes(face);
    if (std::none_of(substitutes.begin(), substitutes.end(),
                     [](const QString& f) { return QFontDatabase::hasFamily(f); }))
      continue;
    // The binary search needs the list in this same caseless order; inserting at its result keeps
    // that order for the next face.
    families.insert(std::lower_bound(families.begin(), families.end(), face, before), face);
  }
  return families;
}

namespace {
// Em size over cell height of a face, measured once per face at a large size.
double EmPerCell(const QString& face) {
  // Entries last as long as the process, so the substitutions must be registered before a face is
  // first measured. A cell of 1250 at 1000 pixels gives 0.8, and a height of 20 then becomes 16
  // pixels.
  static std::map<QString, double> cache;
  auto it = cache.find(face);
  if (it != cache.end()) return it->second;
  QFont f(face);
  f.setPixelSize(1000);
  QFontMetricsF fm(f);
  const double cell = fm.ascent() + fm.descent();
  const double ratio = cell > 0 ? 1000.0 / cell : 1.0;
  cache.emplace(face, ratio);
  return ratio;
}
}  // namespace

QFont ToQFont(const LogFont& lf) {
  InstallFontSubstitutions();
  QFont f(lf.faceName);
  int px = 12;  // the platform's default size for a height of 0
  if (lf.height > 0) {
    px = static_cast<int>(std::lround(lf.height * EmPerCell(lf.faceName)));
  } else if (lf.height < 0) {
    // Negating the lowest 32-bit value would overflow.
    px = lf.height == INT32_MIN ? 1 : -lf.height;
  }
  f.setPixelSize(std::max(1, std::min(px, 0x7FFF)));
  // A weight of 0 counts as normal, 400.
  f.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight == 0 ? 400 : lf.weight, 1, 1000)));
  f.setItalic(lf.italic);
  f.setUnderline(lf.underline);
  f.setStrikeOut(lf.strikeOut);
  f.setStyleStrategy(QFont::NoAntialias);
  f.setKerning(false);
  return f;
}

}  // namespace hgn::gdi

#include <QFontMetrics>
#include <QImage>

namespace hgn::gdi {

SizeL MeasureTextOnScreen(const LogFont& font, const QString& text) {
  // Nothing is drawn here: the image only lends its resolution to the font and its metrics (3780 *
  // 0.0254 is about 96).
  QImage screen(1, 1, QImage::Format_RGB32);
  screen.setDotsPerMeterX(3780);  // 96 dpi
  screen.setDotsPerMeterY(3780);
  const QFont f(ToQFont(font), &screen);
  const QFontMetrics fm(f, &screen);
  return SizeL{fm.horizontalAdvance(text), fm.height()};
}

}  // namespace hgn::gdi
