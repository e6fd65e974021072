#include "app/modal_bracket.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace hgn {

namespace {
QPointer<QWidget> g_modal;
QPointer<QWidget> g_dlgMsg;

// The program's dialogs and boxes have no minimise box, but the window
// manager offers to minimise every window. Minimised, a modal window would
// leave the program waiting for an answer nobody can see (and with no task
// bar to bring it back): it comes back at once, in front and active.
class KeepShownFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isMinimized())
        QTimer::singleShot(0, w, [w] {
          if (!w->isVisible() || !w->isMinimized()) return;
          w->showNormal();
          w->raise();
          w->activateWindow();
        });
    }
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

ModalBracket::ModalBracket(QDialog& window, bool dialogBracket) : dialog_(dialogBracket) {
  // The window keeps its owner: a dialog is already a top-level window, the
  // window manager keeps it above its owner, and the owner's commands find
  // their dialog among its children (taken away, each OK found no dialog
  // and every opening made another).
  QPointer<QWidget>& slot = dialog_ ? g_dlgMsg : g_modal;
  previous_ = slot;
  slot = &window;
  window.setWindowModality(Qt::ApplicationModal);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window.adjustSize();
    const QRect area = screen->availableGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}

ModalBracket::~ModalBracket() { (dialog_ ? g_dlgMsg : g_modal) = previous_; }

QWidget* ModalBracket::ModalHwnd() { return g_modal; }
QWidget* ModalBracket::DlgMsgHwnd() { return g_dlgMsg; }

int ShowModal(QDialog& window, bool dialogBracket) {
  AltReleaseFilter filter;
  KeepShownFilter shown;
  window.installEventFilter(&filter);
  window.installEventFilter(&shown);
  ModalBracket bracket(window, dialogBracket);
  const int r = window.exec();
  window.removeEventFilter(&shown);
  window.removeEventFilter(&filter);
  return r;
}

bool AltReleaseFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace hgn
