#include "dialogs/param_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "geometry/numbers.h"
#include "platform/vb/vb.h"

namespace hgn {

namespace paramdlg {

bool AdmitsChar(BoxChars kind, QChar c) {
  if (c.isDigit() && c.unicode() < 128) return true;
  if (c == QChar(8)) return true;
  switch (kind) {
    case BoxChars::Digits: return false;
    case BoxChars::Decimal: return c == u'.';
    case BoxChars::Signed: return c == u'.' || c == u'-';
    case BoxChars::Offset: return c == u'.' || c == u'-' || c == u',';
  }
  return false;
}

bool IsNumericText(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  int digits = 0;
  int points = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c.isDigit() && c.unicode() < 128) {
      ++digits;
    } else if (c == u'.') {
      if (++points > 1) return false;
    } else if (c != u',') {
      return false;
    }
  }
  return digits > 0;
}

double ReadNumber(const QString& text, BoxChars kind) {
  return kind == BoxChars::Offset ? vb::ReadTypedNumber(text) : vb::Val(text);
}

std::optional<int16_t> ToInteger(double x) { return vb::CInt(x); }

QString ShowSingle(float v) {
  // Single: seven significant digits are all a single-precision value holds.
  return QString::number(static_cast<double>(v), 'g', 7);
}

QString ShowOffset(float v) { return FmtNum(v); }

}  // namespace paramdlg

// ---------------------------------------------------------------------------

NumberBox::NumberBox(paramdlg::BoxChars kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
  SetGrey(true);
}

void NumberBox::SetGrey(bool grey) {
  grey_ = grey;
  if (grey) clear();
  QPalette p = palette();
  p.setColor(QPalette::Base, grey ? QApplication::palette().color(QPalette::Disabled, QPalette::Window)
                                  : QApplication::palette().color(QPalette::Active, QPalette::Base));
  setPalette(p);
}

void NumberBox::ShowText(const QString& text) {
  setText(text);
  setCursorPosition(0);
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter never closes a dialog: it only accepts the box.
      emit enterPressed();
      return;
    case Qt::Key_Escape:
      QApplication::beep();
      emit escPressed();
      return;
    case Qt::Key_Up: emit upPressed(); return;
    case Qt::Key_Down: emit downPressed(); return;
    default: break;
  }
  // Delete and Insert edit the box without typing a character (the X
  // server hands Delete the DEL character): they pass, also as the Shift
  // and Ctrl forms of cut, paste and copy.
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Insert) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // The characters typed by Ctrl+C, Ctrl+X and Ctrl+V are dropped.
  if ((event->modifiers() & Qt::ControlModifier) &&
      (event->key() == Qt::Key_C || event->key() == Qt::Key_X || event->key() == Qt::Key_V)) {
    QApplication::beep();
    return;
  }
  const QString typed = event->text();
  if (event->key() == Qt::Key_Backspace || typed.isEmpty()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  for (const QChar c : typed) {
    if (!paramdlg::AdmitsChar(kind_, c)) {
      QApplication::beep();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------

ParamDialog::ParamDialog(ParamDialogHost& host, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      host_(host) {
  setWindowTitle(caption);
  setModal(true);
  setSizeGripEnabled(false);
}

void OptionGroupTabStop(std::span<QRadioButton* const> group) {
  const std::vector<QRadioButton*> options(group.begin(), group.end());
  const auto follow = [options] {
    const bool chosen =
        std::any_of(options.begin(), options.end(), [](const QRadioButton* b) { return b->isChecked(); });
    for (QRadioButton* b : options) b->setFocusPolicy(!chosen || b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  };
  for (QRadioButton* b : options) QObject::connect(b, &QAbstractButton::toggled, b, [follow](bool) { follow(); });
  follow();
}

void CaptionLabel::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  if (QWidget* box = buddy(); box != nullptr && box->isEnabled() && box->isVisible())
    box->setFocus(Qt::ShortcutFocusReason);
}

void ParamDialog::Watch(QWidget* w) {
  w->installEventFilter(this);
  watched_.push_back(w);
}

QPushButton* ParamDialog::MakeButton(const QString& text, bool cancel) {
  auto* b = new QPushButton(text, this);
  b->setAutoDefault(false);
  b->setDefault(false);
  if (cancel) b->setFocusPolicy(Qt::TabFocus);
  return b;
}

void ParamDialog::ShowMessage(const QString& text) {
  host_.DlgMsgShow(text, 0, QString::fromUtf8(kParamMsgCaption));
  RunActivation();
}

void ParamDialog::RunActivation() {
  arrived_ = nullptr;
  activationFocus_ = nullptr;
  Activate();
  QWidget* f = focusWidget();
  if (f == nullptr || f == arrived_ || std::find(watched_.begin(), watched_.end(), f) == watched_.end()) return;
  // A control that kept the focus gets no focus event: its arrival runs now.
  if (f->hasFocus())
    FocusArrived(f);
  else
    activationFocus_ = f;
}

void ParamDialog::Arrive(QWidget* w, QEvent* event) {
  activationFocus_ = nullptr;
  arrived_ = w;
  // The widget's own focus handling first, then the dialog's.
  w->removeEventFilter(this);
  QApplication::sendEvent(w, event);
  w->installEventFilter(this);
  if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
    // The press that gave the focus is delivered next.
    mouseArrival_ = w;
    QTimer::singleShot(0, this, [this] { mouseArrival_ = nullptr; });
  }
  FocusArrived(w);
}

bool ParamDialog::CallBack(const QString& check, int16_t checkN, const QString& refusal, const QString& apply,
                           int16_t applyN) {
  if (!check.isEmpty() && host_.AskActive(check, checkN)) {
    if (!refusal.isEmpty()) ShowMessage(refusal);
    return false;
  }
  host_.RunActive(apply, applyN);
  hide();
  return true;
}

void ParamDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) RunActivation();
}

void ParamDialog::closeEvent(QCloseEvent* event) {
  ClosedByUser();
  QDialog::closeEvent(event);
}

void ParamDialog::keyPressEvent(QKeyEvent* event) {
  // No default button, and Esc only restores the box it was pressed in.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QDialog::keyPressEvent(event);
  }
}

bool ParamDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (w != nullptr) {
    switch (event->type()) {
      case QEvent::FocusIn:
        // The window's activation brings the focus back without an arrival,
        // except to the control that the dialog's own activation focused.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason || w == activationFocus_) {
          Arrive(w, event);
          return true;
        }
        break;
      case QEvent::FocusOut: {
        // The focus that goes into a box's own drop-down list (a popup
        // window over the dialog) has not left the box.
        const QWidget* to = QApplication::focusWidget();
        if (to != nullptr && to->window()->windowType() == Qt::Popup) break;
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
          w->removeEventFilter(this);
          QApplication::sendEvent(w, event);
          w->installEventFilter(this);
          FocusLeft(w);
          return true;
        }
        break;
      }
      case QEvent::MouseButtonPress: {
        const bool arriving = w == mouseArrival_;
        mouseArrival_ = nullptr;
        Pressed(w);
        // The press that brought the focus into a box leaves its text
        // selected as the arrival left it, instead of placing the caret.
        if (arriving && qobject_cast<QLineEdit*>(w) != nullptr && w->hasFocus()) return true;
        break;
      }
      case QEvent::KeyPress:
        if (KeyPreview(static_cast<QKeyEvent*>(event))) return true;
        break;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace hgn
