#pragma once
// The enlarge/shrink dialog (ArgFrm, "縮小/拡大") and the flip/rotate dialog
// (RolFrm, "反転/回転"): option groups over the selection's directions
// (horizontal, vertical, parallel to the current object's direction, its
// azimuth direction; the last two only when the object has a direction).
// The enlarge/shrink dialog has a percentage box per direction and remembers
// each direction's percentage while it is open; the flip/rotate dialog flips
// in a direction or rotates by an angle typed in its last option's box.
// Their OK asks the active drawing window whether a selected road would
// cross the site (ArrangeCheck 3 or 2; the enlarge/shrink also whether an
// arc's ellipse would leave its aspect ratio, ArrangeArcCheck) and lets it
// transform the selection (ArrangeFcs 3 or 2), which reads Cn and Ct.

#include <array>

#include "dialogs/param_dialog.h"

class QGroupBox;
class QLabel;
class QRadioButton;

namespace hgn {

inline const QString kPercentRangeMsg = QStringLiteral("データ（0 < 実数型 <= 50000）が不正です。");
inline const QString kAngleRangeMsg = QStringLiteral("指定角度 (|実数型| <= 360) が不正です。");
inline const QString kRoadCrossesSiteFlipMsg = QStringLiteral("道路が敷地内を通るため、反転できません。");
inline const QString kRoadCrossesSiteRotateMsg = QStringLiteral("道路が敷地内を通るため、回転できません。");

// The refusals of a scaling by ct per cent: a road across the site, or an
// arc's ellipse of a forbidden aspect ratio ("拡大" from 100 up, else "縮小").
[[nodiscard]] QString ScaleRoadRefusal(float ct);
[[nodiscard]] QString ScaleArcRefusal(float ct);

// What the transform reads: the chosen direction or operation and its number.
struct ArrangeValues {
  int16_t Cn = 0;   // ArgFrm: 0 horizontal, 1 vertical, 2 parallel, 3 azimuth;
                    // RolFrm: the same flips, or 4 the rotation
  float Ct = 0.0f;  // ArgFrm: the percentage (100 unchanged); RolFrm: degrees
  bool FL = false;  // the parallel and azimuth directions are available
};

class ArgFrm : public ParamDialog {
  Q_OBJECT
 public:
  explicit ArgFrm(ParamDialogHost& host, QWidget* parent = nullptr);

  // The opener's values: FL; the horizontal direction at 100 %.
  void Prepare(bool fl);
  [[nodiscard]] ArrangeValues Values() const { return {Cn(), ct_, fl_}; }

  [[nodiscard]] QRadioButton* Option(int i) const { return option_.at(static_cast<size_t>(i)); }
  [[nodiscard]] NumberBox* Box(int i) const { return box_.at(static_cast<size_t>(i)); }
  [[nodiscard]] QLabel* Unit(int i) const { return unit_.at(static_cast<size_t>(i)); }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

 protected:
  void Activate() override;
  void FocusArrived(QWidget* w) override;
  void FocusLeft(QWidget* w) override;
  void Pressed(QWidget* w) override;
  void ClosedByUser() override { Forget(); }

 private:
  [[nodiscard]] int Last() const { return fl_ ? 3 : 1; }
  // The check of box Cn: the number, or the message of a refusal.
  [[nodiscard]] std::optional<float> Check(QString& message) const;
  // Checks box Cn; refused: Ct back to the remembered percentage, shown,
  // then the message; passed: Ct and the remembered percentage take it.
  bool CheckAndTake();
  void Leave(int i);
  // Box Cn empty and grey, the remembered percentages 100 again.
  void Forget();
  void OkClicked();

  bool fl_ = false;
  float ct_ = 100.0f;
  std::array<float, 4> last_{100.0f, 100.0f, 100.0f, 100.0f};
  bool okRefused_ = false;
  std::array<QRadioButton*, 4> option_{};
  std::array<NumberBox*, 4> box_{};
  std::array<QLabel*, 4> unit_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class RolFrm : public ParamDialog {
  Q_OBJECT
 public:
  explicit RolFrm(ParamDialogHost& host, QWidget* parent = nullptr);

  // The opener's values: FL; the horizontal flip, the angle 0.
  void Prepare(bool fl);
  [[nodiscard]] ArrangeValues Values() const { return {Cn(), ct_, fl_}; }

  [[nodiscard]] QRadioButton* Option(int i) const { return option_.at(static_cast<size_t>(i)); }
  [[nodiscard]] NumberBox* AngleBox() const { return box_; }
  [[nodiscard]] QLabel* Unit() const { return unit_; }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

 protected:
  void Activate() override;
  void FocusArrived(QWidget* w) override;
  void FocusLeft(QWidget* w) override;
  void Pressed(QWidget* w) override;
  void ClosedByUser() override;

 private:
  [[nodiscard]] std::optional<float> Check(QString& message) const;
  // Checks the angle box; refused: the message, then the restore point;
  // passed: Ct and the restore point take the number.
  bool CheckAndTake();
  void OkClicked();

  bool fl_ = false;
  float ct_ = 0.0f;
  float last_ = 0.0f;
  bool okRefused_ = false;
  std::array<QRadioButton*, 5> option_{};
  NumberBox* box_ = nullptr;
  QLabel* unit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace hgn
