#include "dialogs/paste_dialog.h"

#include <QLabel>

#include "dialogs/dialog_fit.h"
#include "dialogs/number_box.h"

namespace hgn {

using paramdlg::BoxChars;

QString PasteRefusalText(int16_t code, int16_t count) {
  switch (code) {
    case 0: return QStringLiteral("すでに敷地ﾃﾞｰﾀのあるﾚｲﾔには敷地を貼り付けできません。");
    case 1: return QStringLiteral("敷地ﾃﾞｰﾀは１回しか貼り付けできません。");
    case 2: return QStringLiteral("道路が敷地内を通るため、貼り付けできません。");
    default:
      return QStringLiteral("道路が敷地内を通るため、") + QString::number(count) +
             QStringLiteral("回しか貼り付けできません。");
  }
}

PstFrm::PstFrm(ParamDialogHost& host, QWidget* parent)
    : OffsetDialog(host, QStringLiteral("条件付き貼り付け"), 195, parent) {
  setFixedSize(TwipsRect(0, 0, 2520, 3030).size());
  count_ = new NumberBox(BoxChars::Digits, this);
  count_->setGeometry(TwipsRect(1650, 2115, 435, 300));
  count_->SetGrey(false);
  countCaption_ = new QLabel(QStringLiteral("貼り付け回数(&N)："), this);
  countCaption_->setGeometry(TwipsRect(180, 2160, 1470, 255));
  countCaption_->setBuddy(count_);
  unit_ = new QLabel(QStringLiteral("回"), this);
  unit_->setGeometry(TwipsRect(2175, 2160, 240, 255));
  Watch(count_);
  Watch(countCaption_);
  Watch(unit_);
  PlaceButtons(2535);
  setTabOrder(Box(3), count_);
  CaptionFit(*this);
}

void PstFrm::Prepare(bool fl, float az) {
  OffsetDialog::Prepare(fl, az);
  kn_ = 1;
  lastKn_ = 1;
}

QString PstFrm::CheckExtra() const {
  const QString text = count_->text();
  if (!paramdlg::IsNumericText(text)) return QString::fromUtf8(kNotRealNumberMsg);
  const double n = paramdlg::ReadNumber(text, BoxChars::Digits);
  if (n <= 0) return kPasteCountBelowMsg;
  if (n > 100) return kPasteCountAboveMsg;
  return {};
}

void PstFrm::AcceptExtra() {
  // Checked: 0 < n <= 100, so the rounding always fits (a half rounds to 0).
  kn_ = paramdlg::ToInteger(paramdlg::ReadNumber(count_->text(), BoxChars::Digits)).value_or(1);
  lastKn_ = kn_;
}

void PstFrm::ShowExtra() { count_->ShowText(QString::number(kn_)); }

void PstFrm::ShowExtraRestorePoint() { count_->ShowText(QString::number(lastKn_)); }

void PstFrm::Pressed(QWidget* w) {
  if (w == countCaption_ || w == unit_) {
    count_->setFocus(Qt::MouseFocusReason);
    return;
  }
  OffsetDialog::Pressed(w);
}

void PstFrm::OkClicked() {
  // A count above 0 but not above a half rounds to none: nothing to paste.
  if (kn_ == 0) {
    hide();
    return;
  }
  // Any offset passes that the pasted copies can hold: one that would take
  // the last copy past the largest Single is refused as a number the dialog
  // cannot take, and the dialog stays.
  if (Host().AskActive(QStringLiteral("SpecialPasteReachCheck"), kn_)) {
    ShowMessage(QString::fromUtf8(kNotRealNumberMsg));
    return;
  }
  const PasteAnswer answer = check_ ? check_(kn_) : PasteAnswer{};
  if (!answer.Refused) {
    Host().RunActive(QStringLiteral("SpecialPasteSet"), 0);
    hide();
    return;
  }
  // The count box offers what the check left, or 1.
  SetCn(4);
  kn_ = answer.Count > 0 ? answer.Count : int16_t{1};
  ShowMessage(answer.Message);
}

}  // namespace hgn
