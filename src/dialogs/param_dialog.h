#pragma once
// What the program's small modal dialogs share: the numbers typed into
// their boxes (which characters a box admits, how a box's text is tested,
// read and shown), the value box with its restore point and its grey
// "not in use" look, and the dialog frame itself: one instance, hidden by
// OK and Cancel, no default button, an activation that fills the controls
// and puts the focus back after every message shown over it, and an OK
// that hands the values to the active drawing window by operation name.
//
// The dialog layer sits below the drawing window, so the dialogs reach it
// through ParamDialogHost; the program implements it over the active
// window's operation table, tests with a recording fake.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "geometry/value_texts.h"

class QKeyEvent;
class QPushButton;
class QRadioButton;

namespace hgn {

// The caption of every message shown from a parameter dialog.
inline constexpr const char* kParamMsgCaption = "Hikagenomics";

namespace paramdlg {

// Which characters a box admits besides the digits and Backspace.
enum class BoxChars {
  Digits,   // whole numbers: nothing more
  Decimal,  // "."
  Signed,   // "." "-"
  Offset,   // "." "-" ","
};

// The key filter: true when a typed character reaches the box.
[[nodiscard]] bool AdmitsChar(BoxChars kind, QChar c);

// The numeric test of a box's text: digits with an optional sign, one "."
// and "," separators, blanks around; an empty text, "-" or "." alone fail.
[[nodiscard]] bool IsNumericText(const QString& text);

// The number read from the start of the text; boxes that admit "," read it
// without its separators. Nothing readable is 0.
[[nodiscard]] double ReadNumber(const QString& text, BoxChars kind);

// A 16-bit integer value of a number: rounded to the nearest, halves to the
// even neighbour; nothing outside the 16-bit range.
[[nodiscard]] std::optional<int16_t> ToInteger(double x);

// A percentage or an angle as shown in a box: the shortest text of the
// single-precision value with at most seven significant digits and no
// separators (100, 12.5, -45).
[[nodiscard]] QString ShowSingle(float v);

// An offset or a height as shown in a box (rounded to 0.01, grouped).
[[nodiscard]] QString ShowOffset(float v);

}  // namespace paramdlg

// What a parameter dialog needs of the program.
class ParamDialogHost {
 public:
  virtual ~ParamDialogHost() = default;
  // The message box over a dialog (kind 0: information icon and OK).
  virtual int16_t DlgMsgShow(const QString& text, int16_t kind, const QString& caption) = 0;
  // A check operation of the active drawing window: true when it refuses.
  virtual bool AskActive(const QString& operation, int16_t n) = 0;
  // An apply operation of the active drawing window.
  virtual void RunActive(const QString& operation, int16_t n) = 0;
  // The main window's ButtonPressFlag, set by the zoom and scale dialogs.
  virtual void SetButtonPressFlag() {}
};

// An option group is one Tab stop, its chosen option: Tab into the group
// lands on the chosen option, never on another one, whose focus arrival
// would choose it. Every option still takes the focus by a click, an arrow
// key or its access key. The stop follows every change of the choice.
void OptionGroupTabStop(std::span<QRadioButton* const> group);

// The caption label of a box: a press on it moves the focus into the box,
// as its access key does; the label of an unavailable box does nothing.
class CaptionLabel : public QLabel {
  Q_OBJECT
 public:
  CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A value box: it filters the typed characters, reports Enter, Esc, Up and
// Down, drops copy, cut and paste keys with a beep, and shows itself grey
// and empty while its option is not chosen.
class NumberBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit NumberBox(paramdlg::BoxChars kind, QWidget* parent = nullptr);

  [[nodiscard]] paramdlg::BoxChars Kind() const { return kind_; }
  // Empty on the inactive-border colour, or in use on the window colour.
  void SetGrey(bool grey);
  [[nodiscard]] bool IsGrey() const { return grey_; }
  // Shows a text and puts the caret at the start.
  void ShowText(const QString& text);

 signals:
  void enterPressed();
  void escPressed();
  void upPressed();
  void downPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  paramdlg::BoxChars kind_;
  bool grey_ = false;
};

// The frame of a parameter dialog. A subclass builds its controls, calls
// Watch() on those whose focus arrival, focus loss or mouse press matter,
// and implements Activate().
class ParamDialog : public QDialog {
  Q_OBJECT
 public:
  ParamDialog(ParamDialogHost& host, const QString& caption, QWidget* parent = nullptr);

  // The focus index Cn: the control that activation focuses.
  [[nodiscard]] int16_t Cn() const { return cn_; }
  void SetCn(int16_t cn) { cn_ = cn; }

 protected:
  // Fills the controls from the current values and focuses what Cn names.
  // Runs when the dialog is shown and after every message shown over it.
  virtual void Activate() = 0;
  // Focus arrival, focus loss and mouse press of a watched control. Focus
  // moves caused by another window (a message box) do not count.
  virtual void FocusArrived(QWidget* /*w*/) {}
  virtual void FocusLeft(QWidget* /*w*/) {}
  virtual void Pressed(QWidget* /*w*/) {}
  // Every key pressed in a watched control, before the control sees it;
  // true when the dialog used it.
  virtual bool KeyPreview(QKeyEvent* /*event*/) { return false; }
  // The window was closed from its title bar: ends like Cancel.
  virtual void ClosedByUser() {}

  void Watch(QWidget* w);
  // A push button that is never a default button. Cancel buttons take no
  // focus from a click, so that the box in use keeps it while Cancel puts
  // the boxes back.
  QPushButton* MakeButton(const QString& text, bool cancel);

  // Shows a message over the dialog, then activates it again.
  void ShowMessage(const QString& text);
  // The OK protocol: when the check operation (if any) refuses, shows the
  // refusal and stays; otherwise runs the apply operation, while the dialog
  // is still shown, and hides the dialog. True when it applied.
  bool CallBack(const QString& check, int16_t checkN, const QString& refusal, const QString& apply,
                int16_t applyN);

  [[nodiscard]] ParamDialogHost& Host() { return host_; }

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Activate(), and the focus arrival on the control it focused: at once
  // when that control kept the focus, else when the focus comes to it with
  // the window's activation.
  void RunActivation();
  void Arrive(QWidget* w, QEvent* event);

  ParamDialogHost& host_;
  int16_t cn_ = 0;
  std::vector<QWidget*> watched_;
  QWidget* arrived_ = nullptr;            // the last control whose focus arrival ran
  QPointer<QWidget> activationFocus_;     // focused by activation, its arrival still to come
  QPointer<QWidget> mouseArrival_;        // took the focus from the press being delivered
};

}  // namespace hgn
