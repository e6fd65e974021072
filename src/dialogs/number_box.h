#pragma once
// What the numeric parameter dialogs share about their text boxes: the
// numeric test of a typed text and the key filter.

#include <QString>

class QKeyEvent;

namespace hgn {

inline const QString kBadRealMsg = QStringLiteral("データ（実数型）が不正です。");

// The numeric test of a typed box: digits with an optional leading sign, at
// most one ".", and "," anywhere as a separator. An empty text, "-" or "."
// alone are not numbers.
[[nodiscard]] bool IsTypedNumber(const QString& text);

// The key filter of a box that takes digits, Backspace and the extra
// characters: true when the typed character is dropped (with a beep, except
// Enter, which is dropped silently). Editing and moving keys pass.
[[nodiscard]] bool DropTypedKey(const QKeyEvent& key, const QString& extra);

}  // namespace hgn
