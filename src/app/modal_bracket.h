#pragma once
// The modal bracket: every dialog and message box is shown as a top-level
// window (a dialog over its owner), modally, centred on the screen; while it is up it is the one
// window of the bracket (a message shown from inside such a dialog uses the
// second, separate bracket). A released Alt key inside it is swallowed, so
// that it never reaches the main window's menu bar, and a window that the
// window manager minimises comes back at once.

#include <QDialog>
#include <QPointer>

namespace hgn {

class ModalBracket {
 public:
  // dialogBracket: the second bracket, for a message from inside a dialog.
  ModalBracket(QDialog& window, bool dialogBracket);
  ~ModalBracket();
  ModalBracket(const ModalBracket&) = delete;
  ModalBracket& operator=(const ModalBracket&) = delete;

  // The window in each bracket now (nullptr outside it).
  static QWidget* ModalHwnd();
  static QWidget* DlgMsgHwnd();

 private:
  bool dialog_;
  QPointer<QWidget> previous_;
};

// Shows the dialog modally inside the bracket and returns its result.
int ShowModal(QDialog& window, bool dialogBracket = false);

// Swallows released Alt keys of the object it is installed on.
class AltReleaseFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace hgn
