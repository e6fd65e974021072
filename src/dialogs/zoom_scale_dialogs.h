#pragma once
// The zoom dialog (ZmFrm) and the scale dialog (SclFrm): twins of one
// option group whose last option has a user-value box. The zoom dialog
// offers the whole page, six fixed percentages and a percentage of one's
// own (1 to 400); the scale dialog full size, five fixed scales and a
// denominator of one's own (1 to 500). OK calls ArrangePage of the active
// drawing window, which reads the chosen option and the user value.

#include <array>
#include <vector>

#include "dialogs/param_dialog.h"

class QGroupBox;
class QLabel;
class QRadioButton;

namespace hgn {

inline constexpr const char* kZoomRangeMsg = "指定倍率 (1 < 整数型 < 400) が不正です。";
inline constexpr const char* kScaleRangeMsg = "指定縮尺 (1 < 整数型 < 500) が不正です。";

class UserOptionDialog : public ParamDialog {
  Q_OBJECT
 public:
  // The chosen option and the user value of the last option.
  [[nodiscard]] int16_t Option() const { return option_; }
  [[nodiscard]] int16_t UserValue() const { return user_; }
  void SetOption(int16_t option) { option_ = option; }
  void SetUserValue(int16_t value) { user_ = value; }

  // The parts, for tests and screenshots.
  [[nodiscard]] QRadioButton* OptionButton(int i) const { return buttons_.at(static_cast<size_t>(i)); }
  [[nodiscard]] NumberBox* UserBox() const { return box_; }
  [[nodiscard]] QLabel* UnitLabel() const { return unit_; }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

 protected:
  struct Setup {
    QString caption;
    QString frameText;
    std::vector<QString> options;  // the last one has the box
    QString unit;
    bool unitLeft = false;  // "1/" stands left of the box, " %" right
    int16_t max = 0;
    QString message;
    int upTarget = 0;    // the option that Up in the box moves to
    int keypadFrom = 0;  // Alt with keypad k chooses option k, for k from
    int keypadTo = 0;    // keypadFrom to keypadTo
    // Layout in twips at 15 a pixel.
    int clientW = 0, clientH = 0, frameH = 0, optionW = 0, userY = 0, buttonsY = 0;
  };
  UserOptionDialog(ParamDialogHost& host, const Setup& setup, QWidget* parent);

  void Activate() override;
  void FocusArrived(QWidget* w) override;
  void FocusLeft(QWidget* w) override;
  void Pressed(QWidget* w) override;
  bool KeyPreview(QKeyEvent* event) override;

 private:
  [[nodiscard]] int UserIndex() const { return static_cast<int>(buttons_.size()) - 1; }
  // The check of the box: the number when it lies in 1..max.
  [[nodiscard]] std::optional<int16_t> Check() const;
  // Checks the box and, passed, takes the number as value and restore point.
  void CheckAndTake();
  void ChooseFixed(int index);
  void OkClicked();

  Setup setup_;
  int16_t option_ = 0;
  int16_t user_ = 1;
  int16_t last_ = 1;
  bool okRefused_ = false;
  QGroupBox* frame_ = nullptr;
  std::vector<QRadioButton*> buttons_;
  NumberBox* box_ = nullptr;
  QLabel* unit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The zoom dialog: Zn 0..7 (0 fit page, 1..6 25 % to 400 %, 7 user), Zm7.
class ZmFrm : public UserOptionDialog {
  Q_OBJECT
 public:
  explicit ZmFrm(ParamDialogHost& host, QWidget* parent = nullptr);
  [[nodiscard]] int16_t Zn() const { return Option(); }
  [[nodiscard]] int16_t Zm7() const { return UserValue(); }
  void SetZn(int16_t v) { SetOption(v); }
  void SetZm7(int16_t v) { SetUserValue(v); }
};

// The scale dialog: Sn 0..6 (1/1, 1/100, 1/200, 1/250, 1/400, 1/500, user), Sy6.
class SclFrm : public UserOptionDialog {
  Q_OBJECT
 public:
  explicit SclFrm(ParamDialogHost& host, QWidget* parent = nullptr);
  [[nodiscard]] int16_t Sn() const { return Option(); }
  [[nodiscard]] int16_t Sy6() const { return UserValue(); }
  void SetSn(int16_t v) { SetOption(v); }
  void SetSy6(int16_t v) { SetUserValue(v); }
};

}  // namespace hgn
