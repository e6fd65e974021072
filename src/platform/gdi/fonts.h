#pragma once
// Fonts of the sheet: the program's Japanese faces resolve to the IPA fonts
// shipped with the system, so that text metrics are the same on every machine.

#include <QFont>
#include <QStringList>

#include "platform/gdi/gdi_types.h"

namespace hgn::gdi {

// Registers the face substitutions ("ＭＳ Ｐゴシック" -> IPAPGothic, "ＭＳ ゴシック"
// -> IPAGothic, "ＭＳ 明朝" -> IPAMincho, "ＭＳ Ｐ明朝" -> IPAPMincho). Call once at
// start-up after the application object exists; later calls do nothing.
void InstallFontSubstitutions();

// The screen's font list as the program's lists show it: the machine's
// families, and the program's own Japanese faces whose substitutes are
// there, each in the list's order (names compared without case).
QStringList ScreenFontFamilies();

// The Qt font for a logical font, sized in device pixels and drawn without
// anti-aliasing. A positive height is the cell height (ascent + descent).
QFont ToQFont(const LogFont& font);

}  // namespace hgn::gdi

namespace hgn::gdi {

// Width and cell height of a level text in the font on a screen device
// (96 dpi, RGB32), whatever device the text is drawn on later.
SizeL MeasureTextOnScreen(const LogFont& font, const QString& text);

}  // namespace hgn::gdi
