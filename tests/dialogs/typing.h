#pragma once
// Typing into a dialog's box as a user does: focus, select all, clear, type.

#include <QLineEdit>
#include <QTest>

namespace hgn::testing {

inline void TypeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
}

}  // namespace hgn::testing
