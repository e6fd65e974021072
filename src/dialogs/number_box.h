#pragma once
// What the numeric parameter dialogs share about their text boxes: the
// numeric test of a typed text and the key filter.

#include <QRect>
#include <QString>

class QDialog;
class QKeyEvent;
class QObject;
class QPushButton;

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

// A place of a dialog's layout in twips, in pixels at 15 twips a pixel.
[[nodiscard]] inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

// The OK and Cancel buttons of a numeric dialog at their places (twips, each
// 975 x 375), neither a default button. A click on Cancel leaves the focus in
// its box, which the dialog puts back unchecked at the press (seen by
// `pressWatcher`); the click ends the dialog.
struct OkCancel {
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;
};
OkCancel AddOkCancel(QDialog& dialog, QPoint okAt, QPoint cancelAt, QObject* pressWatcher);

}  // namespace hgn
