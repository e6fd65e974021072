#pragma once
// Modal dialogs of the main window answered as the user answers them: the
// command that opens the dialog runs, and once the dialog is up and active
// the answer (typing, clicks) runs on it from the dialog's own event loop.

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "dialogs/param_dialog.h"

namespace hgn::testing {

// Runs `open`, which shows a modal Dialog under `owner`, and `answer` on the
// shown dialog; true when the dialog came up and was answered.
template <class Dialog>
bool OpenAndAnswer(QWidget* owner, const std::function<void()>& open, const std::function<void(Dialog&)>& answer) {
  bool answered = false;
  QTimer::singleShot(0, owner, [&] {
    auto* d = owner->findChild<Dialog*>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    QApplication::setActiveWindow(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    answer(*d);
    answered = true;
  });
  open();
  return answered;
}

// Typed into a number box: its text selected and typed over, then Enter
// when `enter` (which accepts the value, as leaving the box does).
inline void TypeInto(NumberBox* box, const QString& text, bool enter = false) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
  if (enter) QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace hgn::testing
