#pragma once
// What the move dialog and the conditional paste dialog share: an offset
// typed along the axes (horizontal, vertical) or, when the object has a
// direction, along it and across it (parallel, azimuth); the two pairs
// follow each other. Each box is checked when it loses the focus and a
// refusal is reported at once; Cancel puts the boxes back before the box in
// use is checked.

#include <array>

#include "dialogs/param_dialog.h"

class QGroupBox;
class QLabel;

namespace hgn {

// The offsets of the dialog. Pn = Hn cos Az + Vn sin Az, An = Vn cos Az - Hn sin Az.
struct OffsetValues {
  float Hn = 0.0f;  // along X
  float Vn = 0.0f;  // along Y
  float Pn = 0.0f;  // along the direction Az
  float An = 0.0f;  // across it
  float Az = 0.0f;  // the object's direction, radians (0 without FL)
  bool FL = false;  // the object has a direction: Pn and An are available
};

class OffsetDialog : public ParamDialog {
  Q_OBJECT
 public:
  // The opener's values: FL and Az; the offsets start at 0, the focus in box 0.
  void Prepare(bool fl, float az);
  [[nodiscard]] const OffsetValues& Offsets() const { return v_; }

  // The parts, for tests and pictures: box 0 Hn, 1 Vn, 2 Pn, 3 An.
  [[nodiscard]] NumberBox* Box(int i) const { return box_.at(static_cast<size_t>(i)); }
  [[nodiscard]] QLabel* Caption(int i) const { return caption_.at(static_cast<size_t>(i)); }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

 protected:
  // The layout in twips: the frame's top and the buttons' row.
  OffsetDialog(ParamDialogHost& host, const QString& caption, int frameTop, QWidget* parent);

  // The offset boxes and the extra box of a subclass (index 4).
  [[nodiscard]] virtual NumberBox* ExtraBox() const { return nullptr; }
  // The check of the extra box: the message of a refusal, empty when it passes.
  [[nodiscard]] virtual QString CheckExtra() const { return {}; }
  virtual void AcceptExtra() {}
  virtual void ShowExtra() {}
  virtual void ShowExtraRestorePoint() {}
  virtual void TakeExtraRestorePoint() {}
  virtual void OkClicked() = 0;

  void Activate() override;
  void FocusArrived(QWidget* w) override;
  void FocusLeft(QWidget* w) override;
  void Pressed(QWidget* w) override;
  void ClosedByUser() override { RestoreAll(); }

  // Boxes 0 to 3 put back from their restore points (those available), and the extra box.
  void RestoreAll();
  [[nodiscard]] int IndexOf(const QWidget* w) const;

  void PlaceButtons(int top);
  OffsetValues v_;

 private:
  [[nodiscard]] bool Available(int i) const { return i < 2 || i == 4 || v_.FL; }
  [[nodiscard]] NumberBox* BoxAt(int i) const { return i == 4 ? ExtraBox() : box_.at(static_cast<size_t>(i)); }
  float& Value(int i);
  // The message of a refused box i, empty when it passes.
  [[nodiscard]] QString Check(int i) const;
  // The offsets `v` with box i's value set to `value` and, when the other
  // pair is available, that pair following it; whether all four are finite.
  static bool Coupled(OffsetValues& v, int i, float value);
  // Box i's number becomes its value and restore point; the other pair follows.
  void Accept(int i);
  void ShowRestorePoint(int i);
  void Refuse(int i, const QString& message);
  void Enter(int i);
  void Step(int i, int by);
  // The box that still has the focus when OK is handled, checked as its
  // focus loss checks it: false when it was refused.
  bool FocusedBoxTaken();

  std::array<float, 4> last_{};
  std::array<NumberBox*, 4> box_{};
  std::array<QLabel*, 4> caption_{};
  QGroupBox* frame_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace hgn
