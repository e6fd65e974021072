#pragma once
// The click that activates the program only activates it: a press of the
// mouse that the user made while another program was the active one, on
// whatever window of the program it lands (a drawing, a panel, a palette,
// the menu bar, a dialog), reaches none of them, and neither do the moves
// while its button stays down. The next press acts.
//
// The window manager may pass such a press on before or after it has made
// the program active; the X server's clock tells which presses were made
// before the activation. When the program is activated, the activation is
// given a time: the time of the window manager's WM_TAKE_FOCUS message, or
// else a time read from the server as the program notices the activation
// (a property changed on a window of its own; the change is reported with
// the server's time). Until that time is known, every press counts as made
// before it.

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <array>
#include <cstddef>
#include <cstdint>

struct xcb_connection_t;

namespace hgn {

class ActivatingClick : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Installs itself on the application (as the first filter to see an
  // event); does nothing on a platform other than an X server.
  explicit ActivatingClick(QObject* parent = nullptr);
  ~ActivatingClick() override;
  ActivatingClick(const ActivatingClick&) = delete;
  ActivatingClick& operator=(const ActivatingClick&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether a press of the server's time `time` was made while, or as, the
  // program was being activated.
  [[nodiscard]] bool Activating(uint32_t time) const;
  void StampRequest();
  void PressSeen(uint32_t time);
  [[nodiscard]] bool FromServer(uint32_t time) const;

  xcb_connection_t* connection_ = nullptr;
  uint32_t clock_ = 0;          // the window whose property changes give the server's time
  uint32_t stampAtom_ = 0;      // the property changed on it
  uint32_t protocolsAtom_ = 0;  // WM_PROTOCOLS
  uint32_t takeFocusAtom_ = 0;  // WM_TAKE_FOCUS
  uint8_t inputOpcode_ = 0;     // the X input extension's events, 0 without it

  bool pending_ = false;        // activated; its time not known yet
  bool stamped_ = false;        // stamp_ holds the time of the last activation
  bool fromTakeFocus_ = false;  // ... given by the window manager's message
  uint32_t stamp_ = 0;
  // The server's times of the last presses it reported: a press of
  // another time was made up inside the program (or by a test's hand).
  std::array<uint32_t, 4> presses_{};
  size_t pressCount_ = 0;
  Qt::MouseButtons held_;  // the buttons of an eaten press, still down
};

}  // namespace hgn
