// The zoom and scale dialogs offscreen: opening on a fixed option and on
// the user option, the range of the user value with its messages, Esc,
// Enter, choosing a fixed option after typing, OK and Cancel, Alt with the
// numeric keypad.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/zoom_scale_dialogs.h"

namespace hgn {
namespace {

// Runs the zoom and scale dialogs through their common base, UserOptionDialog, with a host that
// records messages, operations and button presses. Open sets the option and the user value, shows
// the dialog and waits until it is active; TypeInBox then replaces the text in the user box. Tests
// end an edit with Enter, Esc, a change of option, OK or Cancel, and compare the dialog and the
// host with what should have happened. When a test sets probe, the host also reads the dialog's
// values at the moment OK runs its operation.
class ZoomScaleHost : public ParamDialogHost {
 public:
  int16_t DlgMsgShow(const QString& text, int16_t, const QString&) override {
    messages.push_back(text);
    return 1;
  }
  bool AskActive(const QString&, int16_t) override { return false; }
  void RunActive(const QString& operation, int16_t) override {
    calls.push_back(operation);
    // Reading during the call shows the values the operation would work with, before the dialog
    // hides or is opened again.
    if (probe != nullptr) seen = {probe->Option(), probe->UserValue()};
  }
  void SetButtonPressFlag() override { ++presses; }
  std::vector<QString> messages, calls;
  // Set after construction, since the dialog itself needs the host first. While it is null, seen
  // keeps its starting pair of -1.
  UserOptionDialog* probe = nullptr;
  std::pair<int16_t, int16_t> seen{-1, -1};
  int presses = 0;
};

// Both values go in before show, because opening uses them to choose the focus and fill the box.
// The wait matters since focusWidget is reliable only in an active window.
void Open(UserOptionDialog& d, int16_t option, int16_t user) {
  d.SetOption(option);
  d.SetUserValue(user);
  d.show();
  QApplication::setActiveWindow(&d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

// Backspace removes the selected text even when the new text is empty, which keyClicks alone would
// not do.
void TypeInBox(UserOptionDialog& d, const char* text) {
  d.UserBox()->selectAll();
  QTest::keyClick(d.UserBox(), Qt::Key_Backspace);
  QTest::keyClicks(d.UserBox(), text);
}

TEST(ZoomScaleDialogs, UserValueRangeAndMessages) {
  struct Case {
    bool zoom;
    const char* typed;
    bool accepted;
    int16_t value;
  };
  // Both ends of each range are allowed: 1 to 400 for zoom and 1 to 500 for scale. Leading zeros
  // are accepted, so 007 gives 7. The value of a refused case is not compared.
  const Case cases[] = {
      {true, "1", true, 1},    {true, "400", true, 400}, {true, "0", false, 0},   {true, "401", false, 0},
      {true, "007", true, 7},  {true, "", false, 0},     {false, "1", true, 1},   {false, "500", true, 500},
      {false, "501", false, 0}, {false, "0", false, 0},
  };
  for (const Case& c : cases) {
    // A new host for each case keeps the count of exactly one message free of earlier refusals.
    ZoomScaleHost host;
    ZmFrm zm(host);
    SclFrm sc(host);
    // One cast suffices: it gives the conditional the base type, to which the scale dialog then
    // converts.
    UserOptionDialog& d = c.zoom ? static_cast<UserOptionDialog&>(zm) : sc;
    // The user option comes after the fixed ones, so its number differs: 7 for zoom and 6 for
    // scale.
    const int16_t user = c.zoom ? 7 : 6;
    Open(d, user, 150);
    ASSERT_EQ(QApplication::focusWidget(), d.UserBox()) << c.typed;
    ASSERT_EQ(d.UserBox()->text(), "150");
    TypeInBox(d, c.typed);
    QTest::keyClick(d.UserBox(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << c.typed;  // Enter never closes
    if (c.accepted) {
      EXPECT_TRUE(host.messages.empty()) << c.typed;
      EXPECT_EQ(d.UserValue(), c.value) << c.typed;
    } else {
      ASSERT_EQ(host.messages.size(), 1U) << c.typed;
      EXPECT_EQ(host.messages[0], c.zoom ? QStringLiteral("指定倍率 (1 < 整数型 < 400) が不正です。")
                                         : QStringLiteral("指定縮尺 (1 < 整数型 < 500) が不正です。"));
      // A refusal restores the value set at opening and keeps the focus in the box for another
      // try.
      EXPECT_EQ(d.UserBox()->text(), "150") << c.typed;
      EXPECT_EQ(QApplication::focusWidget(), d.UserBox()) << c.typed;
    }
    d.hide();
  }
}

// OK checks the box as Enter does: the empty text is refused, no operation runs, and the dialog
// stays open with 150 back in the box.
TEST(ZoomScaleDialogs, OkWithEmptyUserBoxRefusesAndShowsTheValue) {
  ZoomScaleHost host;
  ZmFrm d(host);
  Open(d, 7, 150);
  TypeInBox(d, "");
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  EXPECT_FALSE(host.messages.empty());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.UserBox()->text(), "150");
}

// Esc in the box only restores its text; it must not close the dialog as Esc usually does in a
// QDialog.
TEST(ZoomScaleDialogs, EscAtOnceKeepsTheUserValue) {
  ZoomScaleHost host;
  ZmFrm d(host);
  Open(d, 7, 33);
  QTest::keyClick(d.UserBox(), Qt::Key_Escape);
  EXPECT_EQ(d.UserBox()->text(), "33");
  EXPECT_EQ(d.Zm7(), 33);
  EXPECT_TRUE(d.isVisible());
}

TEST(ZoomScaleDialogs, FixedOptionAfterTypingGreysTheBoxAndOkAppliesIt) {
  ZoomScaleHost host;
  ZmFrm d(host);
  host.probe = &d;
  Open(d, 7, 150);
  TypeInBox(d, "999");
  // Moving to a fixed option drops the typed 999 without a range message, although Enter would
  // refuse it.
  d.OptionButton(1)->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(d.Zn(), 1);
  EXPECT_TRUE(d.UserBox()->text().isEmpty());
  EXPECT_TRUE(d.UserBox()->IsGrey());
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.calls, (std::vector<QString>{"ArrangePage"}));
  // The operation sees option 1 together with the old user value 150, so the dropped 999 never
  // reached the stored value.
  EXPECT_EQ(host.seen, (std::pair<int16_t, int16_t>{1, 150}));
  EXPECT_EQ(host.presses, 1);
  EXPECT_FALSE(d.isVisible());
}

TEST(ZoomScaleDialogs, OpeningOnAFixedOptionAndTheUserOptionByItsLabel) {
  ZoomScaleHost host;
  SclFrm d(host);
  host.probe = &d;
  Open(d, 2, 300);
  EXPECT_TRUE(d.OptionButton(2)->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), d.OptionButton(2));
  EXPECT_TRUE(d.UserBox()->IsGrey());
  // Clicking the unit label takes the user option and fills the box.
  QTest::mouseClick(d.UnitLabel(), Qt::LeftButton);
  EXPECT_EQ(d.Sn(), 6);
  EXPECT_EQ(QApplication::focusWidget(), d.UserBox());
  EXPECT_EQ(d.UserBox()->text(), "300");
  TypeInBox(d, "45");
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  // OK takes over the typed 45 without an Enter before it.
  EXPECT_EQ(host.seen, (std::pair<int16_t, int16_t>{6, 45}));
  // A second opening shows what the opener set, not what was typed.
  Open(d, 6, 120);
  EXPECT_EQ(d.UserBox()->text(), "120");
}

TEST(ZoomScaleDialogs, CancelCallsNothingAndAltKeypadChoosesFixedSteps) {
  ZoomScaleHost host;
  ZmFrm d(host);
  Open(d, 4, 150);
  // With Alt held, a keypad digit chooses the fixed option of that number, here moving zoom from 4
  // to 6.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_6, Qt::AltModifier | Qt::KeypadModifier);
  EXPECT_EQ(d.Zn(), 6);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_7, Qt::AltModifier | Qt::KeypadModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::AltModifier | Qt::KeypadModifier);
  // Neither 7, the user option of zoom, nor 0 changes the choice, so it is still 6.
  EXPECT_EQ(d.Zn(), 6);
  QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(host.calls.empty());
  // Cancel reports a button press just as OK does, but runs no operation.
  EXPECT_EQ(host.presses, 1);
  EXPECT_FALSE(d.isVisible());

  SclFrm s(host);
  Open(s, 4, 150);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::AltModifier | Qt::KeypadModifier);
  EXPECT_EQ(s.Sn(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_6, Qt::AltModifier | Qt::KeypadModifier);
  // For scale, 0 is a fixed option and was taken above, while 6 is the user option and is ignored.
  EXPECT_EQ(s.Sn(), 0);
}

}  // namespace
}  // namespace hgn
