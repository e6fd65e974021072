#pragma once
// The site contour dialog (CntFrm, "敷地等高線"): shows or hides the contour
// lines of the current layer's site and sets the height of the first line
// and the increment between lines, with the site's highest and lowest
// heights for reference. Its OK hands the values to the drawing window.

#include <array>
#include <functional>

#include <QDialog>
#include <QString>

#include "dialogs/number_box.h"

class QLabel;
class QLineEdit;
class QPushButton;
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

class CntFrm : public QDialog {
  Q_OBJECT
 public:
  using MessageFn = std::function<void(const QString&)>;
  // apply is ContaFrmSet of the active drawing window: it reads the values.
  CntFrm(MessageFn message, std::function<void(const ContourValues&)> apply, QWidget* parent = nullptr);

  // The opener's values for the next showing; the focus goes to the start box.
  void Prepare(const ContourValues& values);
  [[nodiscard]] const ContourValues& Values() const { return v_; }
  [[nodiscard]] int Cn() const { return cn_; }

  QLineEdit* Box(int i) const { return box_[static_cast<size_t>(i)]; }
  QRadioButton* Option(int i) const { return option_[static_cast<size_t>(i)]; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* MaxLabel(int i) const { return max_[static_cast<size_t>(i)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The check of box i: stores the number, or shows the restore point and
  // gives the message text.
  bool Check(int i, QString& message);
  void Refuse(int i, const QString& message);
  void ShowRestorePoint(int i);
  void Ok();

  MessageFn message_;
  std::function<void(const ContourValues&)> apply_;
  ContourValues v_;
  std::array<float, 2> last_{};  // LastZs, LastZd
  int cn_ = 0;
  bool refusing_ = false;
  std::array<QLineEdit*, 2> box_{};
  std::array<QRadioButton*, 2> option_{};
  std::array<QLabel*, 2> max_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace hgn
