#include "app/activating_click.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace hgn {

namespace {

uint32_t Atom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                       &std::free);
  return reply != nullptr ? reply->atom : 0;
}

// The server's times are milliseconds that wrap around: a is at or before b.
bool NotAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) <= 0; }

// The events of the X input extension (version 2) that the program's
// windows get: a generic event whose type and time follow its header.
constexpr uint16_t kInputButtonPress = 4;
uint16_t GenericType(const void* message) {
  uint16_t type = 0;
  std::memcpy(&type, static_cast<const char*>(message) + 8, sizeof type);
  return type;
}
uint32_t GenericTime(const void* message) {
  uint32_t time = 0;
  std::memcpy(&time, static_cast<const char*>(message) + 12, sizeof time);
  return time;
}

}  // namespace

ActivatingClick::ActivatingClick(QObject* parent) : QObject(parent) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  connection_ = x11 != nullptr ? x11->connection() : nullptr;
  if (connection_ == nullptr) return;
  stampAtom_ = Atom(connection_, "_HGN_ACTIVATED");
  protocolsAtom_ = Atom(connection_, "WM_PROTOCOLS");
  takeFocusAtom_ = Atom(connection_, "WM_TAKE_FOCUS");
  const char* input = "XInputExtension";
  std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> extension(
      xcb_query_extension_reply(
          connection_, xcb_query_extension(connection_, static_cast<uint16_t>(std::strlen(input)), input), nullptr),
      &std::free);
  if (extension != nullptr && extension->present != 0) inputOpcode_ = extension->major_opcode;
  // A window that is never shown, told of its own property changes.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  if (screen != nullptr && stampAtom_ != 0) {
    const uint32_t window = xcb_generate_id(connection_);
    const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    const xcb_void_cookie_t made =
        xcb_create_window_checked(connection_, 0, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                  XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, made); error != nullptr)
      std::free(error);
    else
      clock_ = window;
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
  QCoreApplication::instance()->installEventFilter(this);
}

ActivatingClick::~ActivatingClick() {
  if (connection_ == nullptr) return;
  QCoreApplication::instance()->removeEventFilter(this);
  QCoreApplication::instance()->removeNativeEventFilter(this);
  if (clock_ != 0) {
    xcb_destroy_window(connection_, clock_);
    xcb_flush(connection_);
  }
}

void ActivatingClick::StampRequest() {
  if (clock_ == 0) return;
  pending_ = true;
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, clock_, stampAtom_, XCB_ATOM_INTEGER, 32, 0, nullptr);
  xcb_flush(connection_);
}

bool ActivatingClick::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* e = static_cast<const xcb_generic_event_t*>(message);
  const bool inactive = QGuiApplication::applicationState() != Qt::ApplicationActive;
  switch (e->response_type & 0x7f) {
    case XCB_FOCUS_IN: {
      // A window of the program gets the keyboard while another program was
      // active: the program is being activated. Its time is asked for,
      // unless the window manager has just given it.
      const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
      if (f->detail >= XCB_NOTIFY_DETAIL_POINTER || !inactive || pending_ || fromTakeFocus_) break;
      StampRequest();
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      // The window manager giving the program the keyboard names the time
      // of the input that made it do so; the first such message of an
      // activation gives it its time.
      const auto* m = static_cast<const xcb_client_message_event_t*>(message);
      if (m->format != 32 || m->type != protocolsAtom_ || m->data.data32[0] != takeFocusAtom_ ||
          m->data.data32[1] == XCB_CURRENT_TIME || fromTakeFocus_ || (!inactive && !pending_))
        break;
      stamp_ = m->data.data32[1];
      stamped_ = true;
      fromTakeFocus_ = true;
      pending_ = false;
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
      if (clock_ == 0 || p->window != clock_) break;
      if (pending_) {
        stamp_ = p->time;
        stamped_ = true;
        pending_ = false;
      }
      return true;  // the program's own window: nothing else to do
    }
    case XCB_BUTTON_PRESS:
      PressSeen(static_cast<const xcb_button_press_event_t*>(message)->time);
      break;
    case XCB_GE_GENERIC:
      if (inputOpcode_ != 0 && static_cast<const xcb_ge_generic_event_t*>(message)->extension == inputOpcode_ &&
          GenericType(message) == kInputButtonPress)
        PressSeen(GenericTime(message));
      break;
    default:
      break;
  }
  return false;
}

void ActivatingClick::PressSeen(uint32_t time) { presses_[pressCount_++ % presses_.size()] = time; }

bool ActivatingClick::FromServer(uint32_t time) const {
  const size_t n = std::min(pressCount_, presses_.size());
  return std::find(presses_.begin(), presses_.begin() + static_cast<std::ptrdiff_t>(n), time) !=
         presses_.begin() + static_cast<std::ptrdiff_t>(n);
}

bool ActivatingClick::Activating(uint32_t time) const {
  if (QGuiApplication::applicationState() != Qt::ApplicationActive || pending_) return true;
  return stamped_ && NotAfter(time, stamp_);
}

bool ActivatingClick::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ApplicationStateChange && watched == QCoreApplication::instance() &&
      static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
    fromTakeFocus_ = false;  // the next activation gets its own time
  // The mouse as the server reports it to a window of the program, before
  // any widget sees it.
  if (!watched->isWindowType() || !event->spontaneous()) return false;
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(event);
      const auto time = static_cast<uint32_t>(m->timestamp());
      // Only a press that came from the server is judged.
      if (!FromServer(time)) return false;
      if (Activating(time)) {
        held_ |= m->button();
        return true;
      }
      // Made after the activation: so is every press after it.
      stamped_ = false;
      return false;
    }
    case QEvent::MouseMove:
      if (held_ == Qt::NoButton) return false;
      if ((static_cast<QMouseEvent*>(event)->buttons() & held_) != Qt::NoButton) return true;
      held_ = Qt::NoButton;
      return false;
    case QEvent::MouseButtonRelease:
      // The release goes on: nothing was started that it could end.
      held_ &= ~static_cast<QMouseEvent*>(event)->button();
      return false;
    default:
      return false;
  }
}

}  // namespace hgn
