#include "app/activation_click.h"

#include <cstdint>
#include <cstring>

#include <QApplication>
#include <QMouseEvent>

namespace hgn {

namespace {

// The X protocol's event codes (the first byte of an event, without the
// bit that marks a sent event) and the focus detail of the pointer.
constexpr uint8_t kKeyPress = 2;
constexpr uint8_t kButtonPress = 4;
constexpr uint8_t kMotionNotify = 6;
constexpr uint8_t kFocusIn = 9;
constexpr uint8_t kNotifyPointer = 5;
// Pointer events come through the input extension as generic events,
// their own code at byte 8 and the time at byte 12.
constexpr uint8_t kGenericEvent = 35;
constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiMotion = 6;

}  // namespace

bool ActivationClick::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
  (void)result;
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* bytes = static_cast<const uint8_t*>(message);
  uint8_t type = bytes[0] & 0x7f;
  size_t timeAt = 4;
  if (type == kGenericEvent) {
    uint16_t xi = 0;
    std::memcpy(&xi, bytes + 8, sizeof xi);
    type = xi == kXiButtonPress ? kButtonPress : xi == kXiMotion ? kMotionNotify : 0;
    timeAt = 12;
  }
  const bool inactive = QGuiApplication::applicationState() != Qt::ApplicationActive;
  switch (type) {
    case kFocusIn:
      // The window manager gives the focus first and then lets the press
      // that asked for it through.
      if (inactive && bytes[1] != kNotifyPointer) armed_ = true;
      break;
    case kButtonPress:
      if (armed_ || inactive) {
        // The window gets the press with the server's time of it.
        eatPress_ = true;
        std::memcpy(&eatTime_, bytes + timeAt, sizeof eatTime_);
      }
      armed_ = false;
      break;
    case kKeyPress:
    case kMotionNotify:
      armed_ = false;  // the program was brought forward some other way
      break;
    default:
      break;
  }
  return false;
}

bool ActivationClick::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (eatPress_ && watched->isWidgetType() &&
          static_cast<quint32>(static_cast<QMouseEvent*>(event)->timestamp()) == eatTime_) {
        eatPress_ = false;
        eating_ = true;
        return true;
      }
      if (watched->isWidgetType()) eating_ = false;
      break;
    case QEvent::MouseButtonRelease:
      if (eating_ && watched->isWidgetType()) {
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) eating_ = false;
        return true;
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void ActivationClickInstall(QObject& owner) {
  auto* filter = new ActivationClick(&owner);
  qApp->installEventFilter(filter);
  qApp->installNativeEventFilter(filter);
}

}  // namespace hgn
