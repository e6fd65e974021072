#pragma once
// The click that brings the program forward from the background only
// activates it: the press (and its release) reaches none of the program's
// windows, so it neither starts a drawing action nor presses a button.

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace hgn {

class ActivationClick : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit ActivationClick(QObject* parent = nullptr) : QObject(parent) {}

  // The server's events in their order: the focus that the window manager
  // gives the program and the press that asked for it.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  // The presses and releases as the windows would get them.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool armed_ = false;      // the focus came from outside; no input since
  bool eatPress_ = false;   // the press of the server's time eatTime_ goes
  quint32 eatTime_ = 0;
  bool eating_ = false;     // a press was eaten: its release goes too
};

// Watches the events of the application while `owner` lives.
void ActivationClickInstall(QObject& owner);

}  // namespace hgn
