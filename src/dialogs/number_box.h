#pragma once
// The twips layout of the program's small dialogs, and the key filter of a
// box that is not a parameter dialog's number box (the print dialog's page
// list).

#include <QRect>
#include <QString>

class QKeyEvent;

namespace hgn {

// The key filter of a box that takes digits, Backspace and the extra
// characters: true when the typed character is dropped (with a beep, except
// Enter, which is dropped silently). Editing and moving keys pass.
[[nodiscard]] bool DropTypedKey(const QKeyEvent& key, const QString& extra);

// A place of a dialog's layout in twips, in pixels at 15 twips a pixel.
[[nodiscard]] inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace hgn
