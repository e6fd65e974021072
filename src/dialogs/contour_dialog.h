#pragma once
// The site contour dialog (CntFrm, "敷地等高線"): shows or hides the contour
// lines of the current layer's site and sets the height of the first line
// and the increment between lines, with the site's highest and lowest
// heights for reference. Its OK calls ContaFrmSet of the active drawing
// window, which reads the values.

#include <array>

#include "dialogs/param_dialog.h"

class QLabel;
class QRadioButton;

namespace hgn {

inline const QString kBadIncrementMsg = QStringLiteral("データ（0 < 実数型）が不正です。");

// The values of the dialog (the layer's contour settings).
struct ContourValues {
  float Zt = 0.0f;  // the site's highest height, shown only
  float Zb = 0.0f;  // the site's lowest height, shown only
  float Zs = 0.0f;  // the first contour line's height
  float Zd = 0.0f;  // the increment between lines
  bool Zf = false;  // the contour lines are shown
};

class CntFrm : public ParamDialog {
  Q_OBJECT
 public:
  explicit CntFrm(ParamDialogHost& host, QWidget* parent = nullptr);

  // The opener's values for the next showing; the focus goes to the start box.
  void Prepare(const ContourValues& values);
  [[nodiscard]] const ContourValues& Values() const { return v_; }

  [[nodiscard]] NumberBox* Box(int i) const { return box_[static_cast<size_t>(i)]; }
  [[nodiscard]] QRadioButton* Option(int i) const { return option_[static_cast<size_t>(i)]; }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }
  [[nodiscard]] QLabel* MaxLabel(int i) const { return max_[static_cast<size_t>(i)]; }

 protected:
  void Activate() override;
  void FocusArrived(QWidget* w) override;
  void FocusLeft(QWidget* w) override;
  void Pressed(QWidget* w) override;

 private:
  [[nodiscard]] int IndexOf(const QWidget* w) const;
  // The check of box i: stores the number, or shows the restore point and
  // gives the message text.
  bool Check(int i, QString& message);
  void Refuse(int i, const QString& message);
  void ShowRestorePoint(int i);
  void Ok();

  ContourValues v_;
  std::array<float, 2> last_{};  // LastZs, LastZd
  std::array<NumberBox*, 2> box_{};
  std::array<QLabel*, 2> caption_{};
  std::array<QRadioButton*, 2> option_{};
  std::array<QLabel*, 2> max_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace hgn
