#pragma once
// The active window is the one the X server gives the keyboard. Qt counts a
// window active as soon as its own request to activate it comes back from
// the server, before the window manager has acted on it: a window shown and
// closed again quickly (the object list, picked from right after it
// dropped down on a busy machine) can so be counted active once it is gone,
// or stay counted active after it closed without the window manager ever
// having given it the keyboard. The keys then go to the closed window, and
// no later event tells Qt otherwise, since the server's focus never moved.
// The server may also hand the keyboard back to the main window while a
// modal window is up that the window manager has not shown yet: Qt passes
// that on to the modal window, which then goes unshown, and counts no
// window active. When a window counted active is hidden, a window is hidden
// while none is counted active, or a hidden window is counted active, the
// window that holds the server's focus is made the active one again, if it
// is one of the program's.
//
// A drop-down (a menu, the colour palette, the object list) takes the
// keyboard with a grab as it opens: the server tells the window that had it
// that it lost it to a grab, and the drop-down that it got it. Qt counts no
// window of the program active when the second report comes more than a
// tenth of a second after the first (a loaded machine), and the program
// would then take itself for left by the user and close its drop-downs: a
// menu that flashes and vanishes. While a drop-down of the program is open,
// a grab that takes the keyboard from a window of the program is that
// drop-down's own (no other client can grab the keyboard while the
// drop-down holds it): Qt is not told of that loss, and its window stays
// the active one until the drop-down's report comes.

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

struct xcb_connection_t;

namespace hgn {

// Whether the X server gives the keyboard to the top-level window `window`
// now: a round trip, so that the program's requests sent before (a window
// hidden) are carried out first. True on a platform other than an X server.
[[nodiscard]] bool ServerKeyboardOn(const QWidget& window);

class ServerFocus : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Installs itself on the application; does nothing on a platform other
  // than an X server.
  explicit ServerFocus(QObject* parent = nullptr);
  ~ServerFocus() override;
  ServerFocus(const ServerFocus&) = delete;
  ServerFocus& operator=(const ServerFocus&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Qt's active window hidden: the server's focus, where it is on a shown
  // window of the program, is told to that window again.
  void Follow();

  xcb_connection_t* connection_ = nullptr;
  bool pending_ = false;  // a Follow is queued
};

}  // namespace hgn
