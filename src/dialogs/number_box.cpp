#include "dialogs/number_box.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QKeyEvent>

#include "geometry/numbers.h"

namespace hgn {

bool IsTypedNumber(const QString& text) {
  const QString t = DelComma(text);
  int digits = 0;
  int points = 0;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c.unicode() >= '0' && c.unicode() <= '9') {
      ++digits;
    } else if (c == QLatin1Char('.')) {
      if (++points > 1) return false;
    } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
      continue;
    } else {
      return false;
    }
  }
  return digits > 0;
}

bool DropTypedKey(const QKeyEvent& key, const QString& extra) {
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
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

OkCancel AddOkCancel(QDialog& dialog, QPoint okAt, QPoint cancelAt, QObject* pressWatcher) {
  OkCancel b;
  b.Ok = new QPushButton(QStringLiteral("OK"), &dialog);
  b.Ok->setGeometry(TwipsRect(okAt.x(), okAt.y(), 975, 375));
  b.Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &dialog);
  b.Cancel->setGeometry(TwipsRect(cancelAt.x(), cancelAt.y(), 975, 375));
  for (QPushButton* p : {b.Ok, b.Cancel}) p->setAutoDefault(false);
  b.Cancel->setFocusPolicy(Qt::TabFocus);
  b.Cancel->installEventFilter(pressWatcher);
  QObject::connect(b.Cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(QDialog::Rejected); });
  return b;
}

}  // namespace hgn
