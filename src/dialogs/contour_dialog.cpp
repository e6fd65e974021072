/*
 * Runs the contour dialog around one set of values, v_, and a restore point per height box, last_.
 * The opener calls Prepare before a showing, and Activate then puts the values into the controls.
 * From there on typed text enters v_ only through Check, which runs on Enter, on focus changes and
 * on OK; a refused box shows its restore point again, and Refuse gives the message. OK ends in a
 * callback to the drawing window, while Cancel only hides the dialog.
 */
#include "dialogs/contour_dialog.h"

#include <cmath>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/dialog_fit.h"
#include "dialogs/number_box.h"
#include "geometry/numbers.h"

namespace hgn {

using paramdlg::BoxChars;

CntFrm::CntFrm(ParamDialogHost& host, QWidget* parent) : ParamDialog(host, QStringLiteral("敷地等高線"), parent) {
  setFixedSize(TwipsRect(0, 0, 2430, 4005).size());
  auto* show = new QGroupBox(QStringLiteral("表示/非表示"), this);
  show->setGeometry(TwipsRect(120, 195, 2175, 1095));
  const std::array<QString, 2> options{QStringLiteral("表示する(&Y)"), QStringLiteral("表示しない(&N)")};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(options[static_cast<size_t>(i)], show);
    b->setGeometry(TwipsRect(180, 300 + 360 * i, 1695, 255));
    // Switching options emits toggled twice, off for the old button and on for the new one, so
    // only the on signal may write Zf.
    connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) v_.Zf = i == 0;
    });
    option_[static_cast<size_t>(i)] = b;
  }
  OptionGroupTabStop(option_);
  auto* z = new QGroupBox(QStringLiteral("Ｚ ﾃﾞｰﾀ"), this);
  z->setGeometry(TwipsRect(120, 1455, 2175, 1755));
  const std::array<QString, 2> fixed{QStringLiteral("最高 ："), QStringLiteral("最低 ：")};
  for (int i = 0; i < 2; ++i) {
    auto* l = new QLabel(fixed[static_cast<size_t>(i)], z);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(TwipsRect(180, 300 + 360 * i, 690, 240));
    auto* m = new QLabel(QStringLiteral("1,000"), z);
    m->setTextFormat(Qt::PlainText);
    m->move(TwipsRect(960, 300 + 360 * i, 0, 0).topLeft());
    max_[static_cast<size_t>(i)] = m;
  }
  const std::array<QString, 2> captions{QStringLiteral("開始(&S)："), QStringLiteral("増分(&D)：")};
  for (int i = 0; i < 2; ++i) {
    auto* box = new NumberBox(BoxChars::Offset, z);
    box->setGeometry(TwipsRect(900, 975 + 360 * i, 1095, 300));
    box->SetGrey(false);
    auto* l = new QLabel(captions[static_cast<size_t>(i)], z);
    l->setGeometry(TwipsRect(180, 1020 + 360 * i, 720, 240));
    l->setBuddy(box);
    box_[static_cast<size_t>(i)] = box;
    caption_[static_cast<size_t>(i)] = l;
    Watch(box);
    Watch(l);
    // Enter makes an accepted number the restore point at once, so a later Esc returns to it and
    // not to the number the box held when the focus arrived.
    connect(box, &NumberBox::enterPressed, this, [this, i] {
      QString message;
      if (Check(i, message))
        last_[static_cast<size_t>(i)] = i == 0 ? v_.Zs : v_.Zd;
      else
        Refuse(i, message);
    });
    connect(box, &NumberBox::escPressed, this, [this, i] { ShowRestorePoint(i); });
    // With two boxes, up and down both lead to the other one: 1 - i gives 1 for box 0 and 0 for
    // box 1.
    connect(box, &NumberBox::upPressed, this, [this, i] { box_[static_cast<size_t>(1 - i)]->setFocus(Qt::TabFocusReason); });
    connect(box, &NumberBox::downPressed, this,
            [this, i] { box_[static_cast<size_t>(1 - i)]->setFocus(Qt::TabFocusReason); });
  }
  ok_ = MakeButton(QStringLiteral("OK"), false);
  ok_->setGeometry(TwipsRect(120, 3435, 975, 375));
  cancel_ = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
  cancel_->setGeometry(TwipsRect(1320, 3435, 975, 375));
  Watch(cancel_);
  connect(ok_, &QPushButton::clicked, this, &CntFrm::Ok);
  connect(cancel_, &QPushButton::clicked, this, [this] { hide(); });
  // Has to come last: it shifts the controls that exist by now and may replace the fixed size set
  // at the top.
  CaptionFit(*this);
}

// The restore points start from the same values, or Esc would bring back numbers of an earlier
// showing. The controls keep their old contents until Activate.
void CntFrm::Prepare(const ContourValues& values) {
  v_ = values;
  SetCn(0);
  last_ = {v_.Zs, v_.Zd};
}

void CntFrm::Activate() {
  max_[0]->setText(FmtNum(v_.Zt));
  max_[0]->adjustSize();
  max_[1]->setText(FmtNum(v_.Zb));
  max_[1]->adjustSize();
  box_[0]->ShowText(FmtNum(v_.Zs));
  box_[1]->ShowText(FmtNum(v_.Zd));
  option_[v_.Zf ? 0 : 1]->setChecked(true);
  // After a refusal Cn names the refused box, so the next activation puts the focus back there.
  box_[static_cast<size_t>(Cn() == 1 ? 1 : 0)]->setFocus(Qt::OtherFocusReason);
}

int CntFrm::IndexOf(const QWidget* w) const {
  for (int i = 0; i < 2; ++i)
    if (w == box_[static_cast<size_t>(i)]) return i;
  return -1;
}

void CntFrm::ShowRestorePoint(int i) { box_[static_cast<size_t>(i)]->ShowText(FmtNum(last_[static_cast<size_t>(i)])); }

// On success only v_ changes; moving the restore point is left to the callers. On refusal v_ keeps
// its last accepted number while the box goes back to the restore point.
bool CntFrm::Check(int i, QString& message) {
  const QString text = box_[static_cast<size_t>(i)]->text();
  if (!paramdlg::IsNumericText(text)) {
    ShowRestorePoint(i);
    message = QString::fromUtf8(kNotRealNumberMsg);
    return false;
  }
  // The tests below look at the float, not at the number as typed: one too small for a float has
  // become 0 here and is refused as an increment.
  const auto value = static_cast<float>(paramdlg::ReadNumber(text, BoxChars::Offset));
  // Any number a Single holds: a run of digits past the largest Single
  // would be an infinite height, which the layer cannot store.
  if (!std::isfinite(value)) {
    ShowRestorePoint(i);
    message = QString::fromUtf8(kNotRealNumberMsg);
    return false;
  }
  if (i == 0) {
    v_.Zs = value;
    return true;
  }
  // Any increment but 0; a negative one counts the lines downwards.
  if (value == 0.0f) {
    ShowRestorePoint(i);
    message = kBadIncrementMsg;
    return false;
  }
  v_.Zd = value;
  return true;
}

void CntFrm::Refuse(int i, const QString& message) {
  SetCn(static_cast<int16_t>(i));
  ShowMessage(message);
}

void CntFrm::FocusArrived(QWidget* w) {
  const int i = IndexOf(w);
  if (i < 0) return;
  // Nothing more while the box that activation names is refused.
  if (i != Cn()) {
    QString quiet;
    if (!Check(Cn(), quiet)) return;
  }
  // The restore point is the number accepted before this edit begins, so Esc undoes whatever is
  // typed from here on.
  last_[static_cast<size_t>(i)] = i == 0 ? v_.Zs : v_.Zd;
  box_[static_cast<size_t>(i)]->selectAll();
}

void CntFrm::FocusLeft(QWidget* w) {
  const int i = IndexOf(w);
  // Hiding the dialog also takes the focus away; without the visibility test a half-typed number
  // would bring up a message after the dialog has closed.
  if (i < 0 || !isVisible()) return;
  QString message;
  if (!Check(i, message)) Refuse(i, message);
}

void CntFrm::Pressed(QWidget* w) {
  if (w == cancel_) {
    // Cancel puts both boxes back before the focused one is checked.
    ShowRestorePoint(0);
    ShowRestorePoint(1);
    return;
  }
  for (int i = 0; i < 2; ++i)
    if (w == caption_[static_cast<size_t>(i)]) box_[static_cast<size_t>(i)]->setFocus(Qt::MouseFocusReason);
}

void CntFrm::Ok() {
  // Both boxes are taken as their focus loss takes them: the focused one has
  // not lost the focus when OK is pressed without the focus moving (through
  // the accessibility interface). A refusal shows its message and the
  // dialog stays; only checked values reach the window.
  QString message;
  for (int i = 0; i < 2; ++i) {
    if (!Check(i, message)) {
      Refuse(i, message);
      return;
    }
  }
  CallBack(QString(), 0, QString(), QStringLiteral("ContaFrmSet"), 0);
}

}  // namespace hgn
