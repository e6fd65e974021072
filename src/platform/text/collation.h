#pragma once
// The text order of a sorted list box on a Japanese desktop: symbols,
// digits, Latin letters, kana (full and half width, hiragana and katakana
// alike), then kanji in the order of the JIS character set (the first level
// by reading, the second after it); letter case, width and kana type aside.
// Numbers inside texts compare as text ("10" before "2").

#include <QCollator>
#include <QString>

namespace hgn::text {

// The collator of that order, one per thread.
const QCollator& ListBoxCollator();

// Negative, 0 or positive as a sorts before, with or after b.
int ListBoxCompare(const QString& a, const QString& b);

}  // namespace hgn::text
