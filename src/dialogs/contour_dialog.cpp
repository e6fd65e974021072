#include "dialogs/contour_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "geometry/numbers.h"
#include "platform/vb/vb.h"

namespace hgn {

CntFrm::CntFrm(MessageFn message, std::function<void(const ContourValues&)> apply, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      message_(std::move(message)),
      apply_(std::move(apply)) {
  setWindowTitle(QStringLiteral("敷地等高線"));
  setFixedSize(TwipsRect(0, 0, 2430, 4005).size());
  auto* show = new QGroupBox(QStringLiteral("表示/非表示"), this);
  show->setGeometry(TwipsRect(120, 195, 2175, 1095));
  const std::array<QString, 2> options{QStringLiteral("表示する(&Y)"), QStringLiteral("表示しない(&N)")};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(options[static_cast<size_t>(i)], show);
    b->setGeometry(TwipsRect(180, 300 + 360 * i, 1695, 255));
    connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) v_.Zf = i == 0;
    });
    option_[static_cast<size_t>(i)] = b;
  }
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
    auto* box = new QLineEdit(z);
    box->setGeometry(TwipsRect(900, 975 + 360 * i, 1095, 300));
    box->installEventFilter(this);
    box_[static_cast<size_t>(i)] = box;
    auto* l = new QLabel(captions[static_cast<size_t>(i)], z);
    l->setGeometry(TwipsRect(180, 1020 + 360 * i, 720, 240));
    l->setBuddy(box);
  }
  const OkCancel buttons = AddOkCancel(*this, QPoint(120, 3435), QPoint(1320, 3435), this);
  ok_ = buttons.Ok;
  cancel_ = buttons.Cancel;
  connect(ok_, &QPushButton::clicked, this, &CntFrm::Ok);
}

void CntFrm::Prepare(const ContourValues& values) {
  v_ = values;
  cn_ = 0;
  last_ = {v_.Zs, v_.Zd};
  max_[0]->setText(FmtNum(v_.Zt));
  max_[0]->adjustSize();
  max_[1]->setText(FmtNum(v_.Zb));
  max_[1]->adjustSize();
  box_[0]->setText(FmtNum(v_.Zs));
  box_[1]->setText(FmtNum(v_.Zd));
  option_[v_.Zf ? 0 : 1]->setChecked(true);
}

void CntFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  box_[static_cast<size_t>(cn_)]->setFocus();
}

void CntFrm::ShowRestorePoint(int i) { box_[static_cast<size_t>(i)]->setText(FmtNum(last_[static_cast<size_t>(i)])); }

bool CntFrm::Check(int i, QString& message) {
  const QString text = box_[static_cast<size_t>(i)]->text();
  if (!IsTypedNumber(text)) {
    ShowRestorePoint(i);
    message = kBadRealMsg;
    return false;
  }
  const float value = static_cast<float>(vb::Val(DelComma(text)));
  if (i == 0) {
    v_.Zs = value;
    return true;
  }
  // An increment must be above 0: a negative or zero increment would never
  // reach the next line.
  if (!(value > 0.0f)) {
    ShowRestorePoint(i);
    message = kBadIncrementMsg;
    return false;
  }
  v_.Zd = value;
  return true;
}

void CntFrm::Refuse(int i, const QString& message) {
  cn_ = i;
  refusing_ = true;
  message_(message);
  box_[static_cast<size_t>(i)]->setFocus();
  box_[static_cast<size_t>(i)]->selectAll();
  refusing_ = false;
}

void CntFrm::Ok() {
  // A box refused on its way out has shown its restore point; only checked
  // values reach the window.
  QString message;
  for (int i = 0; i < 2; ++i) {
    if (!Check(i, message)) return;
  }
  if (apply_) apply_(v_);
  done(QDialog::Accepted);
}

bool CntFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cancel_ && event->type() == QEvent::MouseButtonPress) {
    // Cancel puts both boxes back before the focused one is checked.
    ShowRestorePoint(0);
    ShowRestorePoint(1);
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    QLineEdit* box = box_[static_cast<size_t>(i)];
    if (watched != box) continue;
    QString message;
    switch (event->type()) {
      case QEvent::FocusIn: {
        if (refusing_) break;
        if (i != cn_) {
          QString quiet;
          if (!Check(cn_, quiet)) break;
        }
        last_[static_cast<size_t>(i)] = i == 0 ? v_.Zs : v_.Zd;
        box->selectAll();
        break;
      }
      case QEvent::FocusOut:
        if (refusing_ || !isVisible()) break;
        if (!Check(i, message)) Refuse(i, message);
        break;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
          if (Check(i, message))
            last_[static_cast<size_t>(i)] = i == 0 ? v_.Zs : v_.Zd;
          else
            Refuse(i, message);
          return true;
        }
        if (k->key() == Qt::Key_Escape) {
          QApplication::beep();
          ShowRestorePoint(i);
          return true;
        }
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
          box_[static_cast<size_t>(1 - i)]->setFocus();
          return true;
        }
        return DropTypedKey(*k, QStringLiteral(".-,"));
      }
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace hgn
