#pragma once
// The move dialog (MoveFrm, "移動"): the offset by which the selection moves,
// typed along the axes or, when the current object has a direction, along
// it and across it; the two pairs follow each other. Its OK asks the drawing
// window whether the move is allowed and lets it move the selection.

#include <array>
#include <functional>

#include <QDialog>
#include <QString>

#include "dialogs/number_box.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace hgn {

inline const QString kRoadCrossesSiteMoveMsg = QStringLiteral("道路が敷地内を通るため、移動できません。");

struct MoveValues {
  float Hn = 0.0f;  // along X
  float Vn = 0.0f;  // along Y
  float Pn = 0.0f;  // along the direction Az
  float An = 0.0f;  // across it
  float Az = 0.0f;  // the current object's direction, radians
  bool FL = false;  // the object has a direction: Pn and An are available
};

// The drawing window's side of the dialog: the check (true refuses the move,
// ArrangeCheck(1)) and the move itself (ArrangeFcs(1)); both read Hn and Vn.
struct MoveCallbacks {
  std::function<bool(const MoveValues&)> Check;
  std::function<void(const MoveValues&)> Apply;
};

class MoveFrm : public QDialog {
  Q_OBJECT
 public:
  using MessageFn = std::function<void(const QString&)>;
  MoveFrm(MessageFn message, MoveCallbacks callbacks, QWidget* parent = nullptr);

  // The opener's values: FL and Az; the offsets start at 0 and the focus in box 0.
  void Prepare(bool fl, float az);
  [[nodiscard]] const MoveValues& Values() const { return v_; }
  [[nodiscard]] int Cn() const { return cn_; }
  QLineEdit* Box(int i) const { return box_[static_cast<size_t>(i)]; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  [[nodiscard]] bool Available(int i) const { return i < 2 || v_.FL; }
  float& Value(int i);
  void ShowValue(int i);
  void ShowRestorePoint(int i);
  // Accepts box i (item 3): its value and restore point take the number and
  // the coupled pair is computed again. False when the text is not a number.
  bool Accept(int i);
  void Refuse(int i);
  void RestoreAll();
  void Ok();

  MessageFn message_;
  MoveCallbacks callbacks_;
  MoveValues v_;
  std::array<float, 4> last_{};
  int cn_ = 0;
  bool refusing_ = false;
  std::array<QLineEdit*, 4> box_{};
  std::array<QLabel*, 4> caption_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace hgn
