/*
 * Runs offset boxes that hold one displacement as two pairs of numbers, one along the axes and one
 * along a direction. A typed text passes through Check, which works on a copy, and then Accept,
 * which writes v_; Enter, loss of focus and OK all take this path. A refused text is replaced by
 * the restore point in last_. Prepare belongs before activation, since it sets the values and the
 * box index Cn that Activate reads. Index 4 stands for a subclass's extra box, reached through
 * virtual methods.
 */
#include "dialogs/offset_dialog.h"

#include <cmath>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/number_box.h"

namespace hgn {

using paramdlg::BoxChars;

OffsetDialog::OffsetDialog(ParamDialogHost& host, const QString& caption, int frameTop, QWidget* parent)
    : ParamDialog(host, caption, parent) {
  frame_ = new QGroupBox(QStringLiteral("ｵﾌｾｯﾄ"), this);
  frame_->setGeometry(TwipsRect(120, frameTop, 2265, 1755));
  const std::array<QString, 4> captions{QStringLiteral("水平方向(&H)："), QStringLiteral("垂直方向(&V)："),
                                        QStringLiteral("平行方向(&P)："), QStringLiteral("方位方向(&A)：")};
  // Rows are 360 twips apart, 24 pixels, so the boxes start at 17, 41, 65 and 89 pixels inside the
  // frame.
  for (int i = 0; i < 4; ++i) {
    auto* box = new NumberBox(BoxChars::Offset, frame_);
    box->setGeometry(TwipsRect(1260, 255 + 360 * i, 900, 300));
    auto* l = new QLabel(captions[static_cast<size_t>(i)], frame_);
    l->setGeometry(TwipsRect(120, 300 + 360 * i, 1335, 255));
    // The buddy link makes the letter after & in the caption a shortcut that focuses this box.
    l->setBuddy(box);
    box_[static_cast<size_t>(i)] = box;
    caption_[static_cast<size_t>(i)] = l;
    Watch(box);
    Watch(l);
    connect(box, &NumberBox::enterPressed, this, [this, i] { Enter(i); });
    connect(box, &NumberBox::escPressed, this, [this, i] { ShowRestorePoint(i); });
    connect(box, &NumberBox::upPressed, this, [this, i] { Step(i, -1); });
    connect(box, &NumberBox::downPressed, this, [this, i] { Step(i, 1); });
  }
  // Box 0 and 1 are in use from the start.
  box_[0]->SetGrey(false);
  box_[1]->SetGrey(false);
}

// Called from the subclass constructor, once its extra box exists: during the base constructor the
// virtual ExtraBox would still resolve to the base version and return null.
void OffsetDialog::PlaceButtons(int top) {
  ok_ = MakeButton(QStringLiteral("OK"), false);
  ok_->setGeometry(TwipsRect(120, top, 975, 375));
  cancel_ = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
  cancel_->setGeometry(TwipsRect(1410, top, 975, 375));
  Watch(cancel_);
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (FocusedBoxTaken()) OkClicked();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { hide(); });
  if (NumberBox* extra = ExtraBox()) {
    connect(extra, &NumberBox::enterPressed, this, [this] { Enter(4); });
    connect(extra, &NumberBox::escPressed, this, [this] { ShowRestorePoint(4); });
  }
}

void OffsetDialog::Prepare(bool fl, float az) {
  v_ = OffsetValues{0.0f, 0.0f, 0.0f, 0.0f, fl ? az : 0.0f, fl};
  last_ = {};
  SetCn(0);
}

// Takes 0 to 3 only; index 4 would fall through to An, so callers branch off the extra box first.
float& OffsetDialog::Value(int i) {
  switch (i) {
    case 0: return v_.Hn;
    case 1: return v_.Vn;
    case 2: return v_.Pn;
    default: return v_.An;
  }
}

int OffsetDialog::IndexOf(const QWidget* w) const {
  for (int i = 0; i < 4; ++i)
    if (w == box_[static_cast<size_t>(i)]) return i;
  // The null test matters: without an extra box, a null w would equal ExtraBox() and be taken for
  // box 4.
  if (w != nullptr && w == ExtraBox()) return 4;
  return -1;
}

void OffsetDialog::Activate() {
  for (int i = 0; i < 4; ++i) {
    NumberBox* b = box_[static_cast<size_t>(i)];
    const bool on = Available(i);
    b->setEnabled(on);
    caption_[static_cast<size_t>(i)]->setEnabled(on);
    b->SetGrey(!on);
    if (on) b->ShowText(paramdlg::ShowOffset(Value(i)));
  }
  ShowExtra();
  int cn = Cn();
  // Cn can name a box that is now disabled, or index 4, which Available accepts even without an
  // extra box; box 0 is the fallback.
  if (!Available(cn) || BoxAt(cn) == nullptr) cn = 0;
  BoxAt(cn)->setFocus(Qt::OtherFocusReason);
}

QString OffsetDialog::Check(int i) const {
  if (i == 4) return CheckExtra();
  const QString& text = box_[static_cast<size_t>(i)]->text();
  if (!paramdlg::IsNumericText(text)) return QString::fromUtf8(kNotRealNumberMsg);
  // Any number passes that a Single holds, with the offsets that follow it:
  // a run of digits past the largest Single never becomes an infinite offset.
  OffsetValues v = v_;
  if (!Coupled(v, i, static_cast<float>(paramdlg::ReadNumber(text, BoxChars::Offset))))
    return QString::fromUtf8(kNotRealNumberMsg);
  return {};
}

// A rotation by Az, or its inverse when box 2 or 3 was typed. With Az = π/2, Hn = 2 and Vn = 0, Pn
// becomes about 0 and An about -2; typing that pair leads back to Hn = 2.
bool OffsetDialog::Coupled(OffsetValues& v, int i, float value) {
  switch (i) {
    case 0: v.Hn = value; break;
    case 1: v.Vn = value; break;
    case 2: v.Pn = value; break;
    default: v.An = value; break;
  }
  if (v.FL) {
    // The other pair follows, in double precision, each stored as a single.
    const double c = std::cos(static_cast<double>(v.Az));
    const double s = std::sin(static_cast<double>(v.Az));
    if (i < 2) {
      v.Pn = static_cast<float>(v.Hn * c + v.Vn * s);
      v.An = static_cast<float>(v.Vn * c - v.Hn * s);
    } else {
      v.Hn = static_cast<float>(v.Pn * c - v.An * s);
      v.Vn = static_cast<float>(v.An * c + v.Pn * s);
    }
  }
  // A number that fits can still push its partner out of range: Hn = Vn = 3e38 at Az = π/4 gives
  // Pn of about 4.2e38, above the largest float, so the input is refused.
  return std::isfinite(v.Hn) && std::isfinite(v.Vn) && std::isfinite(v.Pn) && std::isfinite(v.An);
}

// Expects a text that Check has just passed, which is why the result of Coupled is ignored here.
void OffsetDialog::Accept(int i) {
  if (i == 4) {
    AcceptExtra();
    return;
  }
  NumberBox* b = box_[static_cast<size_t>(i)];
  const auto value = static_cast<float>(paramdlg::ReadNumber(b->text(), BoxChars::Offset));
  (void)Coupled(v_, i, value);
  last_[static_cast<size_t>(i)] = value;
  b->ShowText(paramdlg::ShowOffset(value));
  if (!v_.FL) return;
  if (i < 2) {
    box_[2]->ShowText(paramdlg::ShowOffset(v_.Pn));
    box_[3]->ShowText(paramdlg::ShowOffset(v_.An));
  } else {
    box_[0]->ShowText(paramdlg::ShowOffset(v_.Hn));
    box_[1]->ShowText(paramdlg::ShowOffset(v_.Vn));
  }
}

// Changes the shown text only; v_ keeps its value until the box is accepted again.
void OffsetDialog::ShowRestorePoint(int i) {
  if (i == 4)
    ShowExtraRestorePoint();
  else
    box_[static_cast<size_t>(i)]->ShowText(paramdlg::ShowOffset(last_[static_cast<size_t>(i)]));
}

void OffsetDialog::RestoreAll() {
  for (int i = 0; i < 4; ++i)
    if (Available(i)) ShowRestorePoint(i);
  if (ExtraBox() != nullptr) ShowRestorePoint(4);
}

// The text is put back and Cn set before the message appears, so that focus changes or an
// activation that follow find a restored number and the right box.
void OffsetDialog::Refuse(int i, const QString& message) {
  ShowRestorePoint(i);
  SetCn(static_cast<int16_t>(i));
  ShowMessage(message);
}

void OffsetDialog::Enter(int i) {
  const QString message = Check(i);
  if (message.isEmpty())
    Accept(i);
  else
    Refuse(i, message);
}

void OffsetDialog::Step(int i, int by) {
  // Round the available offset boxes, first to last and back.
  const int n = v_.FL ? 4 : 2;
  // Adding n keeps the remainder from going negative: Up from box 0 with two boxes gives (0 - 1 +
  // 2) % 2 = 1.
  box_[static_cast<size_t>((i + by + n) % n)]->setFocus(Qt::TabFocusReason);
}

void OffsetDialog::FocusArrived(QWidget* w) {
  const int i = IndexOf(w);
  if (i < 0) return;
  // Nothing while the box that activation names is refused.
  const int cn = Cn();
  if (Available(cn) && BoxAt(cn) != nullptr && !Check(cn).isEmpty()) return;
  // The restore point is taken anew from v_, since the value may have changed through the other
  // pair since the last visit.
  if (i == 4)
    TakeExtraRestorePoint();
  else
    last_[static_cast<size_t>(i)] = Value(i);
  NumberBox* b = BoxAt(i);
  b->SetGrey(false);
  if (i < 4 && b->text().isEmpty()) b->ShowText(paramdlg::ShowOffset(Value(i)));
  b->selectAll();
}

void OffsetDialog::FocusLeft(QWidget* w) {
  const int i = IndexOf(w);
  // A focus loss caused by hiding the dialog is ignored, so closing it brings up no refusal.
  if (i < 0 || !isVisible()) return;
  const QString message = Check(i);
  if (!message.isEmpty()) {
    Refuse(i, message);
    return;
  }
  Accept(i);
  // Back to the start, so a number wider than the box shows its leading digits.
  BoxAt(i)->setCursorPosition(0);
}

bool OffsetDialog::FocusedBoxTaken() {
  // A box loses the focus, and is checked, before a click on OK; an OK
  // pressed without the focus moving (through the accessibility interface)
  // finds the box still focused and checks it as its focus loss would.
  const int i = IndexOf(focusWidget());
  // With the focus outside the boxes there is nothing left to take, and OK may go on.
  if (i < 0 || !Available(i)) return true;
  const QString message = Check(i);
  if (!message.isEmpty()) {
    Refuse(i, message);
    return false;
  }
  Accept(i);
  return true;
}

void OffsetDialog::Pressed(QWidget* w) {
  if (w == cancel_) {
    // Before the box in use loses the focus: nothing left to report.
    RestoreAll();
    return;
  }
  // A press on a caption moves the focus to its box, unless that box is unavailable.
  for (int i = 0; i < 4; ++i) {
    if (w != caption_[static_cast<size_t>(i)] || !Available(i)) continue;
    box_[static_cast<size_t>(i)]->setFocus(Qt::MouseFocusReason);
    SetCn(static_cast<int16_t>(i));
  }
}

}  // namespace hgn
