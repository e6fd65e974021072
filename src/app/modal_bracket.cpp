#include "app/modal_bracket.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>

namespace hgn {

namespace {
QPointer<QWidget> g_modal;
QPointer<QWidget> g_dlgMsg;

// A window without an owner (the message and question boxes) is made
// transient for the program's main window, or for the window active now when
// the program has none shown: the window manager then keeps it above that
// window, also when the main window is mapped, raised or activated after it
// (as on a loaded machine at start-up, where the box came first and the main
// window then covered it).
void OwnedByTheProgram(QDialog& window) {
  if (window.parentWidget() != nullptr) return;
  QWidget* owner = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &window && qobject_cast<QMainWindow*>(w) != nullptr && w->isVisible()) owner = w;
  if (owner == nullptr && QApplication::activeWindow() != &window) owner = QApplication::activeWindow();
  if (owner == nullptr) return;
  (void)owner->winId();
  (void)window.winId();
  if (QWindow* handle = window.windowHandle()) handle->setTransientParent(owner->windowHandle());
}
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
  OwnedByTheProgram(window);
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
  window.installEventFilter(&filter);
  ModalBracket bracket(window, dialogBracket);
  const int r = window.exec();
  window.removeEventFilter(&filter);
  return r;
}

bool AltReleaseFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace hgn
