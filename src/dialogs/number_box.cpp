/*
 * Sorts key presses for a box of digits into those to keep and those the caller should swallow.
 */
#include "dialogs/number_box.h"

#include <QApplication>
#include <QKeyEvent>

namespace hgn {

bool DropTypedKey(const QKeyEvent& key, const QString& extra) {
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    // Decided before the text test: Backspace or Tab can carry a control character as text, which
    // would be dropped with a beep.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return false;
    default: break;
  }
  const QString t = key.text();
  if (t.isEmpty()) return false;  // a key that types nothing
  const QChar c = t.at(0);
  if ((c.unicode() >= '0' && c.unicode() <= '9') || extra.contains(c)) return false;
  QApplication::beep();
  return true;
}

}  // namespace hgn
