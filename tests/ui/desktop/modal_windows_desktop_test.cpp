// The program's modal windows on the started program: the window manager
// offers a minimise button on every window, but a dialog or message box that
// the user minimises comes back at once, in front and active, so that the
// program never waits for an answer to a window nobody can see.
#include <gtest/gtest.h>

#include <QPushButton>

#include "app/message_boxes.h"
#include "app/version_box.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class ModalWindows : public testing::DesktopProgram {};

// Notes that the window it watches was minimised.
class MinimisedSeen : public QObject {
 public:
  explicit MinimisedSeen(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~MinimisedSeen() override {
    if (w_ != nullptr) w_->removeEventFilter(this);
  }
  bool seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == w_ && event->type() == QEvent::WindowStateChange && w_->isMinimized()) seen = true;
    return false;
  }

 private:
  QPointer<QWidget> w_;
};

// The window manager minimises the window; it is minimised, then shown
// again, not minimised, in front and active. (The manager now and then lets
// a request go by while it is still busy with the window's focus: it is
// asked again until the window was minimised.)
bool MinimisedComesBack(testing::XInput& x, QWidget* w) {
  MinimisedSeen minimised(w);
  for (int ask = 0; ask < 5 && !minimised.seen; ++ask) {
    x.MinimizeByWindowManager(w);
    testing::XInput::WaitFor([&] { return minimised.seen; }, 2000);
  }
  return testing::XInput::WaitFor([&] {
    return minimised.seen && w->isVisible() && !w->isMinimized() && w->windowHandle() != nullptr &&
           w->windowHandle()->isExposed() && w->isActiveWindow();
  });
}

// The version box (the modal bracket) and the message shown from inside it
// (the dialog bracket), each minimised by the window manager; twice, since
// the message box is made once and then only hidden and shown again.
TEST_F(ModalWindows, AMinimisedDialogOrMessageComesBackAtOnce) {
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    bool answered = false;
    WhenActive<InfFrm>(
        [this](InfFrm& box) {
          ASSERT_TRUE(MinimisedComesBack(x, &box)) << "the minimised version box did not come back";
          bool told = false;
          WhenActive<MsgFrm>(
              [this, &told](MsgFrm& msg) {
                ASSERT_TRUE(MinimisedComesBack(x, &msg)) << "the minimised message did not come back";
                // Clicked where it lies on top again.
                ASSERT_TRUE(ClickUncovered(msg.Button(0))) << "the message lies under another window";
                told = true;
              },
              nullptr);
          ASSERT_TRUE(ClickUncovered(box.SysInfoButton())) << "the version box lies under another window";
          HGN_WAIT_FOR(told && testing::ShownOf<MsgFrm>() == nullptr, "the message was not answered");
          HGN_WAIT_FOR(box.isActiveWindow(), "the version box did not get the activation back");
          ASSERT_TRUE(ClickUncovered(box.OkButton())) << "the version box lies under another window";
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("ﾍﾙﾌﾟ"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報")));
    HGN_WAIT_FOR(answered && testing::ShownOf<InfFrm>() == nullptr, "the version box was not closed");
    HGN_WAIT_FOR(main_->isActiveWindow(), "the main window did not get the activation back");
  }
}

}  // namespace
}  // namespace hgn
