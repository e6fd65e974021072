/*
 * Runs a small option dialog in two configurations, a percentage and a scale denominator, both
 * driven by one Setup record. The owner sets option_ and user_ beforehand; Activate turns them
 * into the checked button and box state. After that, focus is the main control path: clicks,
 * arrows and shortcuts move focus, and FocusArrived turns the new position into a choice. user_ is
 * the value handed out, while last_ is what Esc or a refused entry puts back. OK settles user_
 * first, then runs ArrangePage, then hides.
 */
#include "dialogs/zoom_scale_dialogs.h"

#include <algorithm>
#include <utility>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace hgn {

namespace {

constexpr int kZoomTpp = 15;  // layouts are in twips at 15 a pixel

// Each argument is divided separately and the fraction dropped, so a box width of 520 twips
// becomes 34 pixels.
QRect ZoomTw(int left, int top, int width, int height) {
  return QRect(left / kZoomTpp, top / kZoomTpp, width / kZoomTpp, height / kZoomTpp);
}

}  // namespace

// The setup needs at least one fixed option before the user option, because Activate clamps to
// UserIndex() - 1. A copy is kept in setup_ since limits, message and key ranges are read long
// after construction.
UserOptionDialog::UserOptionDialog(ParamDialogHost& host, const Setup& setup, QWidget* parent)
    : ParamDialog(host, setup.caption, parent), setup_(setup) {
  setFixedSize(setup.clientW / kZoomTpp, setup.clientH / kZoomTpp);
  frame_ = new QGroupBox(setup.frameText, this);
  frame_->setGeometry(ZoomTw(120, 135, 2175, setup.frameH));
  const int n = static_cast<int>(setup.options.size());
  for (int i = 0; i < n; ++i) {
    // The position in buttons_ is the option number itself. All buttons share the frame as parent,
    // so Qt unchecks the others when one is checked.
    auto* b = new QRadioButton(setup.options[static_cast<size_t>(i)], frame_);
    const bool user = i == n - 1;
    // The fixed options have the frame's width to themselves, so that their
    // texts are never cut off.
    b->setGeometry(ZoomTw(120, user ? setup.userY : 240 * (i + 1), user ? 1095 : std::max(setup.optionW, 1935), 255));
    buttons_.push_back(b);
    Watch(b);
  }
  buttons_.front()->setChecked(true);
  OptionGroupTabStop(buttons_);
  box_ = new NumberBox(paramdlg::BoxChars::Digits, frame_);
  unit_ = new QLabel(setup.unit, frame_);
  if (setup.unitLeft) {
    unit_->setGeometry(ZoomTw(1245, setup.userY + 45, 225, 210));
    box_->setGeometry(ZoomTw(1470, setup.userY - 15, 520, 270));
  } else {
    box_->setGeometry(ZoomTw(1230, setup.userY, 495, 270));
    unit_->setGeometry(ZoomTw(1760, setup.userY + 30, 300, 255));
  }
  Watch(box_);
  Watch(unit_);
  ok_ = MakeButton(QStringLiteral("OK"), false);
  ok_->setGeometry(ZoomTw(120, setup.buttonsY, 975, 375));
  cancel_ = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
  cancel_->setGeometry(ZoomTw(1320, setup.buttonsY, 975, 375));
  Watch(ok_);
  Watch(cancel_);

  connect(box_, &NumberBox::enterPressed, this, [this] {
    CheckAndTake();
    box_->setCursorPosition(0);
  });
  connect(box_, &NumberBox::escPressed, this, [this] { box_->ShowText(QString::number(last_)); });
  // Moving the focus is enough to choose: FocusArrived then selects the fixed option and greys the
  // box. In the zoom dialog, Up goes to option 6 (400 %) and Down wraps to option 0.
  connect(box_, &NumberBox::upPressed, this,
          [this] { buttons_.at(static_cast<size_t>(setup_.upTarget))->setFocus(Qt::TabFocusReason); });
  connect(box_, &NumberBox::downPressed, this, [this] { buttons_.front()->setFocus(Qt::TabFocusReason); });
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    Host().SetButtonPressFlag();
    hide();
  });
}

void UserOptionDialog::Activate() {
  if (option_ == UserIndex()) {
    buttons_.back()->setChecked(true);
    box_->SetGrey(false);
    box_->ShowText(QString::number(user_));
    last_ = user_;
    box_->setFocus(Qt::OtherFocusReason);
  } else {
    box_->SetGrey(true);
    // An out-of-range option lands on the nearest fixed one: in the zoom dialog 9 gives 6 and -1
    // gives 0.
    const int i = std::clamp<int>(option_, 0, UserIndex() - 1);
    buttons_.at(static_cast<size_t>(i))->setChecked(true);
    buttons_.at(static_cast<size_t>(i))->setFocus(Qt::OtherFocusReason);
  }
}

// The range is tested on the double before narrowing, so an entry like 99999 is refused and never
// reaches the 16-bit conversion. Both ends pass: 1 and 400 are accepted for zoom.
std::optional<int16_t> UserOptionDialog::Check() const {
  // An empty text reads as 0 and fails; there is no separate numeric test.
  const double x = paramdlg::ReadNumber(box_->text(), box_->Kind());
  if (x < 1 || x > setup_.max) return std::nullopt;
  return paramdlg::ToInteger(x);
}

void UserOptionDialog::CheckAndTake() {
  if (const auto v = Check()) {
    user_ = last_ = *v;
    return;
  }
  ShowMessage(setup_.message);
  box_->ShowText(QString::number(last_));
}

void UserOptionDialog::ChooseFixed(int index) {
  option_ = static_cast<int16_t>(index);
  buttons_.at(static_cast<size_t>(index))->setChecked(true);
  box_->SetGrey(true);
}

// The box counts as choosing the user option, and its restore point is renewed only when coming
// from a fixed option. Returning with the user option still chosen keeps last_.
void UserOptionDialog::FocusArrived(QWidget* w) {
  if (w == box_) {
    if (option_ != UserIndex()) {
      option_ = static_cast<int16_t>(UserIndex());
      buttons_.back()->setChecked(true);
      box_->ShowText(QString::number(user_));
      last_ = user_;
    }
    box_->SetGrey(false);
    if (box_->text().isEmpty()) box_->ShowText(QString::number(user_));
    box_->selectAll();
    return;
  }
  if (w == ok_) {
    // A refusal here also ends the click that brought the focus.
    okRefused_ = option_ == UserIndex() && !Check();
    if (option_ == UserIndex()) CheckAndTake();
    return;
  }
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    if (w != buttons_[static_cast<size_t>(i)]) continue;
    if (i < UserIndex()) {
      ChooseFixed(i);
    } else if (option_ != UserIndex()) {
      // The user button passes focus on to the box, whose own arrival sets option_. Once the user
      // option is chosen, the button keeps the focus and checks the entry instead.
      box_->setFocus(Qt::TabFocusReason);
    } else {
      CheckAndTake();
    }
    return;
  }
}

// With last_ 100, typing 150 and leaving makes user_ 150, yet Esc can still bring back 100. A bad
// number is dropped without a message and user_ stays as it was.
void UserOptionDialog::FocusLeft(QWidget* w) {
  if (w != box_) return;
  // Quiet: a passing number becomes the value; the restore point stays.
  if (option_ == UserIndex()) {
    if (const auto v = Check()) user_ = *v;
  }
  box_->setCursorPosition(0);
}

void UserOptionDialog::Pressed(QWidget* w) {
  if (w == cancel_) {
    box_->SetGrey(true);
  } else if (w == unit_ && option_ != UserIndex()) {
    // Starts a chain: the user button receives the focus and hands it to the box.
    buttons_.back()->setFocus(Qt::MouseFocusReason);
  }
}

// Handles only keypad digits with Alt; other keys return false and go on.
bool UserOptionDialog::KeyPreview(QKeyEvent* event) {
  if (!(event->modifiers() & Qt::AltModifier) || !(event->modifiers() & Qt::KeypadModifier)) return false;
  const int k = event->key() - Qt::Key_0;
  if (k < 0 || k > 9) return false;
  if (k >= setup_.keypadFrom && k <= setup_.keypadTo) {
    buttons_.at(static_cast<size_t>(k))->setFocus(Qt::ShortcutFocusReason);
  }
  // Digits outside the setup's range are consumed too, so Alt with keypad 7 does nothing in the
  // zoom dialog.
  return true;
}

void UserOptionDialog::OkClicked() {
  // Reading the flag also clears it, so one refusal swallows one click.
  if (std::exchange(okRefused_, false)) return;
  if (option_ == UserIndex()) {
    const auto v = Check();
    if (!v) {
      ShowMessage(setup_.message);
      box_->ShowText(QString::number(user_));
      return;
    }
    // Stored before ArrangePage runs, because the drawing window reads the value from there.
    user_ = *v;
  } else {
    box_->SetGrey(true);
  }
  Host().RunActive(QStringLiteral("ArrangePage"), 0);
  Host().SetButtonPressFlag();
  hide();
}

// ---------------------------------------------------------------------------

ZmFrm::ZmFrm(ParamDialogHost& host, QWidget* parent)
    : UserOptionDialog(host,
                       Setup{QStringLiteral("ｽﾞｰﾑ"),
                             QStringLiteral("倍率"),
                             {QStringLiteral("全体表示 (&W)"), QStringLiteral("25 % (&1)"),
                              QStringLiteral("50 % (&2)"), QStringLiteral("75 % (&3)"),
                              QStringLiteral("100 % (&4)"), QStringLiteral("200 % (&5)"),
                              QStringLiteral("400 % (&6)"), QStringLiteral("指定 (&S)：")},
                             QStringLiteral(" %"),
                             false,
                             400,
                             QString::fromUtf8(kZoomRangeMsg),
                             6,
                             1,
                             6,
                             2430,
                             3105,
                             2295,
                             1335,
                             1920,
                             2595},
                       parent) {}

// The trailing numbers follow Setup's member order: 5, 0, 5 are Up's target and the keypad range,
// then six layout measures in twips. The keypad starts at 0 here, as full size carries the digit
// 0.
SclFrm::SclFrm(ParamDialogHost& host, QWidget* parent)
    : UserOptionDialog(host,
                       Setup{QStringLiteral("ｽｹｰﾙ"),
                             QStringLiteral("縮尺"),
                             {QStringLiteral("1/1(実寸) (&0)"), QStringLiteral("1/100 (&1)"),
                              QStringLiteral("1/200 (&2)"), QStringLiteral("1/250 (&3)"),
                              QStringLiteral("1/400 (&4)"), QStringLiteral("1/500 (&5)"),
                              QStringLiteral("指定 (&S)：")},
                             QStringLiteral("1/"),
                             true,
                             500,
                             QString::fromUtf8(kScaleRangeMsg),
                             5,
                             0,
                             5,
                             2430,
                             2865,
                             2055,
                             1020,
                             1680,
                             2355},
                       parent) {}

}  // namespace hgn
