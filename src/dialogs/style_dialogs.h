#pragma once
// The line style dialog (SenFrm, "線") and the fill style dialog (FilFrm,
// "塗り"). Each shows its values in boxes (an empty box is a mixed value
// that is handed back unchanged), draws a sample through the program's own
// drawing device, and on OK calls ArrangeColor of the active drawing window
// (0 line, 1 fill), which reads the values back.
//
// Qt widgets stand in for the hand-drawn boxes and drop-downs: a combo box
// per style list, a read-only box with a swatch and a drop button per
// colour. The colour itself is chosen in the program's colour palette,
// which the host opens (ChooseColour).

#include <array>
#include <optional>

#include "dialogs/param_dialog.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace hgn {

inline constexpr const char* kLineWidthMsg = "データ（0 < 整数型 <= 8192）が不正です。";

// What the style dialogs need besides the parameter dialogs' host: the
// colour palette, opened below a box for a target (IroTarget 4 line colour,
// 5 fill colour, 6 back colour); the chosen colour, or nothing.
class StyleDialogHost : public ParamDialogHost {
 public:
  virtual std::optional<int32_t> ChooseColour(int16_t target, int32_t colour, const QPoint& below) = 0;
};

// The sample picture: white, keeping what was drawn on it.
class SamplePicture : public QWidget {
  Q_OBJECT
 public:
  explicit SamplePicture(QWidget* parent);
  QImage& Image() { return image_; }
  void Clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

// A colour box: "    &HBBGGRR&" (eight digits) with the swatch over the
// blanks; empty for a mixed colour.
class ColourBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit ColourBox(QWidget* parent);
  void SetColour(int32_t colour);
  [[nodiscard]] int32_t Colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int32_t colour_ = -1;
};

class SenFrm : public ParamDialog {
  Q_OBJECT
 public:
  explicit SenFrm(StyleDialogHost& host, QWidget* parent = nullptr);
  int16_t LW = -1;
  int16_t LS = -1;
  int32_t LC = -1;

  // The parts, for tests and screenshots.
  [[nodiscard]] QComboBox* StyleBox() const { return style_; }
  [[nodiscard]] ColourBox* ColourField() const { return colour_; }
  [[nodiscard]] QToolButton* ColourButton() const { return colourDrop_; }
  [[nodiscard]] NumberBox* WidthBox() const { return width_; }
  [[nodiscard]] QToolButton* SpinUp() const { return spin_[0]; }
  [[nodiscard]] QToolButton* SpinDown() const { return spin_[1]; }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] SamplePicture* Sample() const { return sample_; }
  // The pen width of the sample in pixels: (LW - 1) \ 3 + 1.
  [[nodiscard]] static int SamplePenWidth(int16_t lw) { return (lw - 1) / 3 + 1; }
  // SenWidthStep: Up (true) makes the width smaller, Down larger.
  void SenWidthStep(bool up);
  void DrawSen();

 protected:
  void Activate() override;
  void FocusArrived(QWidget* w) override;
  void FocusLeft(QWidget* w) override;
  void Pressed(QWidget* w) override;

 private:
  [[nodiscard]] bool SenCheck() const { return LW != -1 && LS != -1 && LC != -1; }
  [[nodiscard]] bool SenWidthError() const;
  void WidthRefusal();
  void TakeWidth();
  void SenWidthSet();

  QComboBox* style_ = nullptr;
  ColourBox* colour_ = nullptr;
  QToolButton* colourDrop_ = nullptr;
  NumberBox* width_ = nullptr;
  std::array<QToolButton*, 2> spin_{};
  SamplePicture* sample_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int16_t oldLS_ = -1;
  int32_t oldLC_ = -1;
  int16_t oldLW_ = -1;
  int16_t held_ = 0;  // the spin pair's held width; 0 none
  int16_t senFocus_ = 0;
  bool filling_ = false;
};

class FilFrm : public ParamDialog {
  Q_OBJECT
 public:
  explicit FilFrm(StyleDialogHost& host, QWidget* parent = nullptr);
  bool PF = true;
  int16_t FS = -1;
  int32_t FC = -1;
  int16_t BS = -1;
  int32_t BC = -1;

  [[nodiscard]] QComboBox* FillStyleBox() const { return fillStyle_; }
  [[nodiscard]] QComboBox* BackStyleBox() const { return backStyle_; }
  [[nodiscard]] ColourBox* FillColourField() const { return fillColour_; }
  [[nodiscard]] ColourBox* BackColourField() const { return backColour_; }
  [[nodiscard]] QToolButton* FillColourButton() const { return drops_[0]; }
  [[nodiscard]] QToolButton* BackColourButton() const { return drops_[1]; }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] SamplePicture* Sample() const { return sample_; }
  void DrawSamp();

 protected:
  void Activate() override;
  void FocusArrived(QWidget* w) override;

 private:
  QComboBox* fillStyle_ = nullptr;
  QComboBox* backStyle_ = nullptr;
  ColourBox* fillColour_ = nullptr;
  ColourBox* backColour_ = nullptr;
  std::array<QToolButton*, 2> drops_{};
  SamplePicture* sample_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool filling_ = false;
};

}  // namespace hgn
