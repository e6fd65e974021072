/*
 * Two dialogs that take a scale percentage or a flip/rotation and have the host apply it to the
 * active drawing. In both, Prepare sets the starting choice and Activate shows it, so Prepare has
 * to come first. Focus and press events then move the choice between options and number boxes,
 * with ct_ as the value in use and last_ as the one a box falls back to. OK checks the number,
 * asks the host whether the result is allowed, and runs the operation when nothing objects.
 */
#include "dialogs/arrange_dialogs.h"

#include "dialogs/dialog_fit.h"

#include <cmath>
#include <utility>

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/number_box.h"

namespace hgn {

using paramdlg::BoxChars;

namespace {

// Exactly 100 counts as enlarging, but OkClicked closes the dialog at 100 before a refusal text is
// built.
QString ScaleWord(float ct) { return ct >= 100.0f ? QStringLiteral("拡大") : QStringLiteral("縮小"); }

// A refusal at the OK button's focus arrival spends the click that brought
// the focus there.
bool ByMouse() { return QGuiApplication::mouseButtons() != Qt::NoButton; }

}  // namespace

QString ScaleRoadRefusal(float ct) {
  return QStringLiteral("道路が敷地内を通るため、") + ScaleWord(ct) + QStringLiteral("できません。");
}

QString ScaleArcRefusal(float ct) {
  return QStringLiteral("楕円のｱｽﾍﾟｸﾄ比が制限外になるため、") + ScaleWord(ct) + QStringLiteral("できません。");
}

// ---------------------------------------------------------------------------
// Enlarge/shrink

ArgFrm::ArgFrm(ParamDialogHost& host, QWidget* parent) : ParamDialog(host, QStringLiteral("縮小/拡大"), parent) {
  setFixedSize(TwipsRect(0, 0, 3405, 2655).size());
  auto* frame = new QGroupBox(QStringLiteral("縮小/拡大"), this);
  frame->setGeometry(TwipsRect(120, 180, 3180, 1755));
  const std::array<QString, 4> texts{QStringLiteral("水平方向(&H)："), QStringLiteral("垂直方向(&V)："),
                                     QStringLiteral("平行方向(&P)："), QStringLiteral("方位方向(&A)：")};
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<size_t>(i);
    option_[k] = new QRadioButton(texts[k], frame);
    option_[k]->setGeometry(TwipsRect(240, 300 + 360 * i, 1575, 255));
    box_[k] = new NumberBox(BoxChars::Decimal, frame);
    box_[k]->setGeometry(TwipsRect(1800, 270 + 360 * i, 900, 300));
    unit_[k] = new QLabel(QStringLiteral("％"), frame);
    unit_[k]->setGeometry(TwipsRect(2820, 300 + 360 * i, 240, 255));
    // FocusArrived, FocusLeft and Pressed tell the watched widgets apart by comparing pointers
    // with these arrays.
    Watch(option_[k]);
    Watch(box_[k]);
    Watch(unit_[k]);
    connect(box_[k], &NumberBox::enterPressed, this, [this, i] {
      // CheckAndTake reads the chosen direction's box, so Enter in another box would check the
      // wrong text.
      if (i != Cn()) return;
      CheckAndTake();
      box_[static_cast<size_t>(i)]->setCursorPosition(0);
    });
    connect(box_[k], &NumberBox::escPressed, this,
            [this, i] { box_[static_cast<size_t>(i)]->ShowText(paramdlg::ShowSingle(last_[static_cast<size_t>(i)])); });
    // The arrow keys focus an option, not a box: FocusArrived then makes that direction the chosen
    // one and passes the focus on to its box. Up from the first direction wraps to Last(), Down
    // from Last() wraps to the first.
    connect(box_[k], &NumberBox::upPressed, this,
            [this, i] { option_[static_cast<size_t>(i == 0 ? Last() : i - 1)]->setFocus(Qt::TabFocusReason); });
    connect(box_[k], &NumberBox::downPressed, this,
            [this, i] { option_[static_cast<size_t>(i >= Last() ? 0 : i + 1)]->setFocus(Qt::TabFocusReason); });
  }
  option_[0]->setChecked(true);
  OptionGroupTabStop(option_);
  // Tab goes through the options (one stop, the chosen one), then the boxes.
  const std::array<QWidget*, 8> order{option_[0], option_[1], option_[2], option_[3],
                                      box_[0],    box_[1],    box_[2],    box_[3]};
  for (size_t k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
  box_[0]->SetGrey(false);
  box_[0]->ShowText(QStringLiteral("100"));
  ok_ = MakeButton(QStringLiteral("OK"), false);
  ok_->setGeometry(TwipsRect(1080, 2115, 975, 375));
  cancel_ = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
  cancel_->setGeometry(TwipsRect(2280, 2115, 975, 375));
  Watch(ok_);
  Watch(cancel_);
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  // Hiding is enough here, since the press on the button has already made Pressed call Forget.
  connect(cancel_, &QPushButton::clicked, this, [this] { hide(); });
  FrameContentsFit(*this, *frame);
}

// fl says whether directions 2 and 3 can be chosen. last_ is not reset here: Activate sets it for
// the chosen direction, and the others keep what Forget or earlier entries left.
void ArgFrm::Prepare(bool fl) {
  fl_ = fl;
  SetCn(0);
  ct_ = 100.0f;
}

void ArgFrm::Activate() {
  for (int i = 2; i < 4; ++i) {
    const auto k = static_cast<size_t>(i);
    option_[k]->setEnabled(fl_);
    box_[k]->setEnabled(fl_);
    unit_[k]->setEnabled(fl_);
  }
  const int cn = Cn();
  for (int i = 0; i < 4; ++i)
    if (i != cn) box_[static_cast<size_t>(i)]->SetGrey(true);
  NumberBox* box = box_[static_cast<size_t>(cn)];
  option_[static_cast<size_t>(cn)]->setChecked(true);
  box->SetGrey(false);
  box->ShowText(paramdlg::ShowSingle(ct_));
  last_[static_cast<size_t>(cn)] = ct_;
  box->setFocus(Qt::OtherFocusReason);
}

// Reads the chosen direction's box and changes no state, so FocusLeft can use it without showing
// the message.
std::optional<float> ArgFrm::Check(QString& message) const {
  const QString text = box_[static_cast<size_t>(Cn())]->text();
  if (!paramdlg::IsNumericText(text)) {
    message = QString::fromUtf8(kNotRealNumberMsg);
    return std::nullopt;
  }
  const double x = paramdlg::ReadNumber(text, BoxChars::Decimal);
  // 0 is refused and 50000 accepted. Written as a negated range, the test also refuses a NaN, for
  // which both comparisons are false.
  if (!(x > 0 && x <= 50000)) {
    message = kPercentRangeMsg;
    return std::nullopt;
  }
  return static_cast<float>(x);
}

// Takes the number into ct_ and last_, or goes back to the last good one. With 80 taken before and
// "0" typed, ct_ and the box return to 80, then the message appears and the result is false.
bool ArgFrm::CheckAndTake() {
  const auto k = static_cast<size_t>(Cn());
  QString message;
  if (const auto x = Check(message)) {
    ct_ = last_[k] = *x;
    return true;
  }
  ct_ = last_[k];
  box_[k]->ShowText(paramdlg::ShowSingle(ct_));
  ShowMessage(message);
  return false;
}

// ct_ is left alone on purpose of order: OkClicked calls this before ArrangeFcs, and ct_ still
// holds the accepted percentage then.
void ArgFrm::Forget() {
  box_[static_cast<size_t>(Cn())]->SetGrey(true);
  last_ = {100.0f, 100.0f, 100.0f, 100.0f};
}

// i is the direction being entered, not the one left; the box greyed is that of the direction
// chosen until now.
void ArgFrm::Leave(int i) {
  // Box i is emptied and greyed and direction i's box takes over.
  const int cn = Cn();
  if (i == cn) return;
  box_[static_cast<size_t>(cn)]->SetGrey(true);
  SetCn(static_cast<int16_t>(i));
}

void ArgFrm::FocusArrived(QWidget* w) {
  if (w == ok_) {
    const bool passed = CheckAndTake();
    // A failed check has already put the old number back, so the click that follows this mouse
    // press would apply a number the user did not ask for. The flag makes OkClicked drop it. Focus
    // brought by the keyboard sets no flag.
    okRefused_ = !passed && ByMouse();
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<size_t>(i);
    if (w == option_[k]) {
      if (i == Cn()) {
        CheckAndTake();
      } else {
        // The choice changes before the focus moves, so the box finds its direction already chosen
        // when FocusArrived runs for it.
        Leave(i);
        box_[k]->setFocus(Qt::TabFocusReason);
      }
      return;
    }
    if (w == box_[k]) {
      Leave(i);
      option_[k]->setChecked(true);
      box_[k]->SetGrey(false);
      // Shows this direction's own remembered percentage. ct_ still holds the earlier direction's
      // value until FocusLeft or CheckAndTake reads this box.
      box_[k]->ShowText(paramdlg::ShowSingle(last_[k]));
      box_[k]->selectAll();
      return;
    }
  }
}

void ArgFrm::FocusLeft(QWidget* w) {
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<size_t>(i);
    if (w != box_[k]) continue;
    // Quiet: a passing number is taken, a failing one waits for OK.
    QString message;
    // Check reads the chosen box, so the text is taken only when that is the box being left.
    if (i == Cn()) {
      if (const auto x = Check(message)) ct_ = last_[k] = *x;
    }
    box_[k]->setCursorPosition(0);
  }
}

void ArgFrm::Pressed(QWidget* w) {
  // A press elsewhere ends a pending refusal; otherwise a later, genuine click on OK would be
  // lost.
  if (w != ok_) okRefused_ = false;
  if (w == cancel_) {
    Forget();
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<size_t>(i);
    // A press on a percent sign counts as one on its box, except where the direction is already
    // chosen or, with fl_ false, is 2 or 3.
    if (w != unit_[k] || i == Cn() || (!fl_ && i > 1)) continue;
    box_[k]->ShowText(paramdlg::ShowSingle(last_[k]));
    box_[k]->setFocus(Qt::MouseFocusReason);
  }
}

void ArgFrm::OkClicked() {
  // Reads and clears the flag in one step, so one refusal costs one click.
  if (std::exchange(okRefused_, false)) return;
  if (!CheckAndTake()) return;
  // 100 percent changes nothing, so the dialog closes without asking the host.
  if (ct_ == 100.0f) {
    Forget();
    hide();
    return;
  }
  // A result that the drawing cannot hold is refused as a number the dialog
  // cannot take, and the dialog stays.
  if (Host().AskActive(QStringLiteral("ArrangeReachCheck"), 3)) {
    ShowMessage(QString::fromUtf8(kNotRealNumberMsg));
    return;
  }
  // A true answer means refusal. The dialog then stays open with the number still in its box, as
  // Forget has not run yet.
  if (Host().AskActive(QStringLiteral("ArrangeCheck"), 3)) {
    ShowMessage(ScaleRoadRefusal(ct_));
    return;
  }
  if (Host().AskActive(QStringLiteral("ArrangeArcCheck"), 0)) {
    ShowMessage(ScaleArcRefusal(ct_));
    return;
  }
  Forget();
  Host().RunActive(QStringLiteral("ArrangeFcs"), 3);
  hide();
}

// ---------------------------------------------------------------------------
// Flip/rotate

RolFrm::RolFrm(ParamDialogHost& host, QWidget* parent) : ParamDialog(host, QStringLiteral("反転/回転"), parent) {
  setFixedSize(TwipsRect(0, 0, 3420, 3000).size());
  auto* frame = new QGroupBox(QStringLiteral("反転/回転"), this);
  frame->setGeometry(TwipsRect(120, 180, 3180, 2115));
  const std::array<QString, 5> texts{QStringLiteral("水平方向(&H)"), QStringLiteral("垂直方向(&V)"),
                                     QStringLiteral("平行方向(&P)"), QStringLiteral("方位方向(&A)"),
                                     QStringLiteral("角度を指定(&D)：")};
  const std::array<int, 5> tops{255, 615, 960, 1320, 1680};
  for (int i = 0; i < 5; ++i) {
    const auto k = static_cast<size_t>(i);
    option_[k] = new QRadioButton(texts[k], frame);
    option_[k]->setGeometry(TwipsRect(240, tops[k], 1575, 255));
    Watch(option_[k]);
  }
  option_[0]->setChecked(true);
  OptionGroupTabStop(option_);
  box_ = new NumberBox(BoxChars::Signed, frame);
  box_->setGeometry(TwipsRect(1800, 1665, 900, 300));
  unit_ = new QLabel(QStringLiteral("度"), frame);
  unit_->setTextFormat(Qt::PlainText);
  unit_->setGeometry(TwipsRect(2790, 1710, 240, 255));
  // The rotation's caption ends in "：" right of which the box stands: the
  // box and its unit move right as far as the caption needs.
  const int overlap = option_[4]->x() + option_[4]->sizeHint().width() - box_->x();
  // If the caption starts at 16 and needs 130 pixels while the box stands at 120, the overlap is
  // 26: the box moves to 148, two pixels past the caption's end at 146.
  if (overlap > 0) {
    option_[4]->resize(option_[4]->sizeHint().width(), option_[4]->height());
    box_->move(box_->x() + overlap + 2, box_->y());
    unit_->move(unit_->x() + overlap + 2, unit_->y());
  }
  Watch(box_);
  Watch(unit_);
  connect(box_, &NumberBox::enterPressed, this, [this] {
    CheckAndTake();
    box_->setCursorPosition(0);
  });
  connect(box_, &NumberBox::escPressed, this, [this] { box_->ShowText(paramdlg::ShowSingle(last_)); });
  // Up goes to the last flip that is enabled: 3 when fl_ is set, otherwise 1.
  connect(box_, &NumberBox::upPressed, this, [this] { option_[fl_ ? 3 : 1]->setFocus(Qt::TabFocusReason); });
  connect(box_, &NumberBox::downPressed, this, [this] { option_[0]->setFocus(Qt::TabFocusReason); });
  ok_ = MakeButton(QStringLiteral("OK"), false);
  ok_->setGeometry(TwipsRect(1080, 2475, 975, 375));
  cancel_ = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
  cancel_->setGeometry(TwipsRect(2280, 2475, 975, 375));
  Watch(ok_);
  Watch(cancel_);
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { hide(); });
  FrameContentsFit(*this, *frame);
}

void RolFrm::Prepare(bool fl) {
  fl_ = fl;
  SetCn(0);
  ct_ = 0.0f;
}

void RolFrm::Activate() {
  option_[2]->setEnabled(fl_);
  option_[3]->setEnabled(fl_);
  const int cn = Cn();
  // With the rotation chosen the box gets the focus, not the option: focusing option 4 would make
  // FocusArrived check the number and perhaps show a message.
  if (cn == 4) {
    option_[4]->setChecked(true);
    box_->setFocus(Qt::OtherFocusReason);
  } else {
    option_[static_cast<size_t>(cn)]->setChecked(true);
    option_[static_cast<size_t>(cn)]->setFocus(Qt::OtherFocusReason);
  }
}

std::optional<float> RolFrm::Check(QString& message) const {
  const QString text = box_->text();
  if (!paramdlg::IsNumericText(text)) {
    message = QString::fromUtf8(kNotRealNumberMsg);
    return std::nullopt;
  }
  const double x = paramdlg::ReadNumber(text, BoxChars::Signed);
  // Both ends are allowed, so -360 and 360 pass here; OkClicked later treats them as no turn.
  if (std::abs(x) > 360) {
    message = kAngleRangeMsg;
    return std::nullopt;
  }
  return static_cast<float>(x);
}

// On failure the box returns to last_ after the message, and this method leaves ct_ as it was.
bool RolFrm::CheckAndTake() {
  QString message;
  if (const auto x = Check(message)) {
    ct_ = last_ = *x;
    return true;
  }
  ShowMessage(message);
  box_->ShowText(paramdlg::ShowSingle(last_));
  return false;
}

void RolFrm::FocusArrived(QWidget* w) {
  if (w == ok_) {
    // A flip uses no number, so the box is checked only while the rotation is chosen.
    if (Cn() == 4) okRefused_ = !CheckAndTake() && ByMouse();
    return;
  }
  if (w == box_) {
    if (Cn() != 4) {
      SetCn(4);
      option_[4]->setChecked(true);
      // ct_ survives a change to a flip: 45 typed, a flip chosen and then the box again shows 45.
      // After Prepare it shows 0.
      box_->ShowText(paramdlg::ShowSingle(ct_));
      last_ = ct_;
    }
    // Only a rotation chosen anew fills the box: one emptied by a turn of
    // nothing stays empty while the rotation stays chosen.
    box_->SetGrey(false);
    box_->selectAll();
    return;
  }
  for (int i = 0; i < 5; ++i) {
    if (w != option_[static_cast<size_t>(i)]) continue;
    if (i < 4) {
      SetCn(static_cast<int16_t>(i));
      option_[static_cast<size_t>(i)]->setChecked(true);
      box_->SetGrey(true);
    } else if (Cn() != 4) {
      // The box's own branch above makes the rotation the chosen option, so passing the focus on
      // is enough.
      box_->setFocus(Qt::TabFocusReason);
    } else {
      CheckAndTake();
    }
    return;
  }
}

void RolFrm::FocusLeft(QWidget* w) {
  if (w != box_) return;
  QString message;
  // last_ is not updated here, unlike in ArgFrm, so Esc still returns to the number held before
  // this edit.
  if (const auto x = Check(message)) ct_ = *x;
  box_->setCursorPosition(0);
}

void RolFrm::Pressed(QWidget* w) {
  if (w != ok_) okRefused_ = false;
  if (w == cancel_) {
    if (Cn() == 4) ct_ = 0.0f;
    box_->SetGrey(true);
  } else if (w == unit_ && Cn() != 4) {
    // Reaches the box by way of option 4, whose branch in FocusArrived passes the focus on.
    option_[4]->setFocus(Qt::MouseFocusReason);
  }
}

void RolFrm::ClosedByUser() {
  box_->SetGrey(true);
  ct_ = 0.0f;
}

void RolFrm::OkClicked() {
  if (std::exchange(okRefused_, false)) return;
  if (Cn() < 4) {
    // A flip whose result the drawing cannot hold is refused as a number
    // the dialog cannot take, and the dialog stays.
    if (Host().AskActive(QStringLiteral("ArrangeReachCheck"), 2)) {
      ShowMessage(QString::fromUtf8(kNotRealNumberMsg));
      return;
    }
    CallBack(QStringLiteral("ArrangeCheck"), 2, kRoadCrossesSiteFlipMsg, QStringLiteral("ArrangeFcs"), 2);
    return;
  }
  if (!CheckAndTake()) return;
  // 0, 360 and -360 all leave the drawing as it is, so the host is not asked.
  if (ct_ == 0.0f || std::abs(ct_) == 360.0f) {
    // No turn at all: the box is emptied and the dialog stays.
    ct_ = 0.0f;
    box_->SetGrey(true);
    return;
  }
  if (Host().AskActive(QStringLiteral("ArrangeReachCheck"), 2)) {
    ShowMessage(QString::fromUtf8(kNotRealNumberMsg));
    return;
  }
  if (Host().AskActive(QStringLiteral("ArrangeCheck"), 2)) {
    ShowMessage(kRoadCrossesSiteRotateMsg);
    // Writes the refused angle back into the box, ready to be changed.
    box_->ShowText(paramdlg::ShowSingle(ct_));
    return;
  }
  Host().RunActive(QStringLiteral("ArrangeFcs"), 2);
  hide();
}

}  // namespace hgn
