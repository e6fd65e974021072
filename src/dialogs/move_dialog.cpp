#include "dialogs/move_dialog.h"

#include <cmath>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "geometry/numbers.h"
#include "platform/vb/vb.h"

namespace hgn {

MoveFrm::MoveFrm(MessageFn message, MoveCallbacks callbacks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      message_(std::move(message)),
      callbacks_(std::move(callbacks)) {
  setWindowTitle(QStringLiteral("移動"));
  setFixedSize(TwipsRect(0, 0, 2520, 2640).size());
  auto* frame = new QGroupBox(QStringLiteral("ｵﾌｾｯﾄ"), this);
  frame->setGeometry(TwipsRect(120, 180, 2265, 1755));
  const std::array<QString, 4> captions{QStringLiteral("水平方向(&H)："), QStringLiteral("垂直方向(&V)："),
                                        QStringLiteral("平行方向(&P)："), QStringLiteral("方位方向(&A)：")};
  for (int i = 0; i < 4; ++i) {
    auto* box = new QLineEdit(frame);
    box->setGeometry(TwipsRect(1260, 255 + 360 * i, 900, 300));
    box->installEventFilter(this);
    box_[static_cast<size_t>(i)] = box;
    auto* l = new QLabel(captions[static_cast<size_t>(i)], frame);
    l->setGeometry(TwipsRect(120, 300 + 360 * i, 1335, 255));
    l->setBuddy(box);
    caption_[static_cast<size_t>(i)] = l;
  }
  const OkCancel buttons = AddOkCancel(*this, QPoint(120, 2115), QPoint(1410, 2115), this);
  ok_ = buttons.Ok;
  cancel_ = buttons.Cancel;
  connect(ok_, &QPushButton::clicked, this, &MoveFrm::Ok);
}

void MoveFrm::Prepare(bool fl, float az) {
  v_ = MoveValues{0.0f, 0.0f, 0.0f, 0.0f, fl ? az : 0.0f, fl};
  last_ = {};
  cn_ = 0;
  for (int i = 0; i < 4; ++i) {
    const bool on = Available(i);
    QLineEdit* b = box_[static_cast<size_t>(i)];
    b->setEnabled(on);
    caption_[static_cast<size_t>(i)]->setEnabled(on);
    if (on)
      ShowValue(i);
    else
      b->clear();
  }
}

void MoveFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  box_[static_cast<size_t>(cn_)]->setFocus();
}

float& MoveFrm::Value(int i) {
  switch (i) {
    case 0: return v_.Hn;
    case 1: return v_.Vn;
    case 2: return v_.Pn;
    default: return v_.An;
  }
}

void MoveFrm::ShowValue(int i) { box_[static_cast<size_t>(i)]->setText(FmtNum(Value(i))); }

void MoveFrm::ShowRestorePoint(int i) { box_[static_cast<size_t>(i)]->setText(FmtNum(last_[static_cast<size_t>(i)])); }

bool MoveFrm::Accept(int i) {
  const QString text = box_[static_cast<size_t>(i)]->text();
  if (!IsTypedNumber(text)) return false;
  const float value = static_cast<float>(vb::Val(DelComma(text)));
  Value(i) = value;
  last_[static_cast<size_t>(i)] = value;
  ShowValue(i);
  if (!v_.FL) return true;
  const double c = std::cos(static_cast<double>(v_.Az));
  const double s = std::sin(static_cast<double>(v_.Az));
  if (i < 2) {
    v_.Pn = static_cast<float>(v_.Hn * c + v_.Vn * s);
    v_.An = static_cast<float>(v_.Vn * c - v_.Hn * s);
    ShowValue(2);
    ShowValue(3);
  } else {
    v_.Hn = static_cast<float>(v_.Pn * c - v_.An * s);
    v_.Vn = static_cast<float>(v_.An * c + v_.Pn * s);
    ShowValue(0);
    ShowValue(1);
  }
  return true;
}

void MoveFrm::Refuse(int i) {
  ShowRestorePoint(i);
  cn_ = i;
  refusing_ = true;
  message_(kBadRealMsg);
  box_[static_cast<size_t>(i)]->setFocus();
  box_[static_cast<size_t>(i)]->selectAll();
  refusing_ = false;
}

void MoveFrm::RestoreAll() {
  for (int i = 0; i < 4; ++i)
    if (Available(i)) ShowRestorePoint(i);
}

void MoveFrm::Ok() {
  // The focused box was checked when the focus left it; a text still not
  // a number never reaches the move.
  for (int i = 0; i < 4; ++i)
    if (Available(i) && !IsTypedNumber(box_[static_cast<size_t>(i)]->text())) return;
  if (v_.Hn == 0.0f && v_.Vn == 0.0f) {
    done(QDialog::Accepted);
    return;
  }
  if (callbacks_.Check && callbacks_.Check(v_)) {
    message_(kRoadCrossesSiteMoveMsg);
    box_[static_cast<size_t>(cn_)]->setFocus();
    return;
  }
  if (callbacks_.Apply) callbacks_.Apply(v_);
  done(QDialog::Accepted);
}

bool MoveFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cancel_ && event->type() == QEvent::MouseButtonPress) {
    RestoreAll();
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    QLineEdit* box = box_[static_cast<size_t>(i)];
    if (watched != box) continue;
    switch (event->type()) {
      case QEvent::FocusIn:
        if (refusing_) break;
        if (!IsTypedNumber(box_[static_cast<size_t>(cn_)]->text())) break;
        last_[static_cast<size_t>(i)] = Value(i);
        box->selectAll();
        break;
      case QEvent::FocusOut:
        if (refusing_ || !isVisible()) break;
        if (!Accept(i)) Refuse(i);
        box->setCursorPosition(0);
        break;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
          if (!Accept(i)) Refuse(i);
          return true;
        }
        if (k->key() == Qt::Key_Escape) {
          QApplication::beep();
          ShowRestorePoint(i);
          return true;
        }
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
          const int n = v_.FL ? 4 : 2;
          const int next = (i + (k->key() == Qt::Key_Down ? 1 : n - 1)) % n;
          box_[static_cast<size_t>(next)]->setFocus();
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
