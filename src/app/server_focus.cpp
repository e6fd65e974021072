#include "app/server_focus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace hgn {

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The window the server gives the keyboard to (XCB_NONE, or PointerRoot as
// 1), after a round trip; false when the server did not answer.
bool ServerFocusWindow(xcb_connection_t* connection, xcb_window_t& out) {
  std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
  if (focus == nullptr) return false;
  out = focus->focus;
  return true;
}

}  // namespace

bool ServerKeyboardOn(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  const QWidget* top = window.window();
  xcb_window_t focus = XCB_NONE;
  if (connection == nullptr || top->windowHandle() == nullptr || top->windowHandle()->handle() == nullptr ||
      !ServerFocusWindow(connection, focus))
    return true;
  return focus == top->winId();
}

ServerFocus::ServerFocus(QObject* parent) : QObject(parent) {
  connection_ = Connection();
  if (connection_ == nullptr) return;
  QCoreApplication::instance()->installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

ServerFocus::~ServerFocus() {
  if (connection_ == nullptr) return;
  QCoreApplication::instance()->removeNativeEventFilter(this);
  QCoreApplication::instance()->removeEventFilter(this);
}

bool ServerFocus::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* e = static_cast<const xcb_generic_event_t*>(message);
  if ((e->response_type & 0x7f) != XCB_FOCUS_OUT) return false;
  // The keyboard taken from a window of the program by the open drop-down's
  // own grab: its report of the keyboard is on the way.
  return static_cast<const xcb_focus_out_event_t*>(message)->mode == XCB_NOTIFY_MODE_GRAB &&
         QApplication::activePopupWidget() != nullptr;
}

bool ServerFocus::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::WindowActivate && type != QEvent::Hide) || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (!w->isWindow()) return false;
  // A hidden window counted active, or a window hidden while the active
  // one or none is counted: the server may have handed the keyboard to
  // another window of the program meanwhile, which the program did not take
  // while a modal window was up (the modal window then goes unshown).
  const bool stale = type == QEvent::WindowActivate
                         ? !w->isVisible()
                         : QGuiApplication::focusWindow() == nullptr ||
                               (w->windowHandle() != nullptr && w->windowHandle() == QGuiApplication::focusWindow());
  if (stale && !pending_) {
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      Follow();
    });
  }
  return false;
}

void ServerFocus::Follow() {
  const QWindow* counted = QGuiApplication::focusWindow();
  if (counted != nullptr && counted->isVisible()) return;
  xcb_window_t focus = XCB_NONE;
  if (!ServerFocusWindow(connection_, focus)) return;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->isVisible() || window->handle() == nullptr || window->winId() != focus) continue;
    // The server's own report of the focus, told again to the program alone:
    // Qt makes the window that has it the active one.
    xcb_focus_in_event_t in{};
    in.response_type = XCB_FOCUS_IN;
    in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    in.event = focus;
    in.mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(connection_, 0, focus, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&in));
    xcb_flush(connection_);
    return;
  }
}

}  // namespace hgn
