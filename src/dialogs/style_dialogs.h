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
#include <functional>
#include <optional>
#include <vector>

#include "dialogs/param_dialog.h"

class QAbstractButton;
class QComboBox;
class QKeyEvent;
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
  // The palette's 48 colours in their order (ColorTable).
  virtual std::array<int32_t, 48> PaletteColours() { return {}; }
  // Whether the palette is shown; hiding it ends ChooseColour with nothing.
  virtual bool PaletteShown() { return false; }
  // Whether the press being delivered is the one that closed the palette.
  virtual bool PaletteClosingPress() { return false; }
  virtual void PaletteHide() {}
  // Marks a colour on the shown palette for a target.
  virtual void PaletteMark(int16_t /*target*/, int32_t /*colour*/) {}
};

class ColourBox;

// The list boxes and colour boxes of a style dialog (line, fill, font), each
// with its value and its restore copy, and what their keys do: Enter keeps
// the value as the restore copy, Esc puts the copy back, Backspace makes the
// value mixed, the arrow keys step through the list's rows or the palette's
// cells, Alt with Up or Down opens and closes the drop-down. No other key
// changes a value.
class ValueBoxes {
 public:
  struct Box {
    QWidget* widget = nullptr;
    // The palette target of a colour box (IroTarget 2 to 6); 0 a list box.
    int16_t target = 0;
    // The value, -1 mixed (a list box: its row).
    std::function<int32_t()> get;
    // Takes a value (-1 mixed) and shows it in the box.
    std::function<void(int32_t)> show;
    // The last row of a list box.
    std::function<int32_t()> lastRow;
    // A restore copy other than the value (the font face keeps its name):
    // taken by `keep`, put back by `restore`.
    std::function<void()> keep;
    std::function<void()> restore;
    // Whether the box shows a value, when not every value it can show is
    // a row (a font face that is not installed).
    std::function<bool()> filled;
    // The drop-down button of a colour box.
    QAbstractButton* button = nullptr;
    int32_t old = -1;
  };

  ValueBoxes(StyleDialogHost& host, std::function<void()> redraw) : host_(host), redraw_(std::move(redraw)) {}
  void Add(Box b);
  // A colour box holding `value` for palette target `target`, with its
  // drop-down button.
  void AddColour(ColourBox* box, int32_t& value, int16_t target, QAbstractButton* button);
  [[nodiscard]] Box* Of(const QWidget* w);
  // The keys of a box; true when the key is consumed. `passOthers` leaves the
  // keys that change no value (Delete, Home, End in a colour box) to the box.
  bool Key(QWidget* w, QKeyEvent* event, bool passOthers = false);
  // The restore copies of every box but `w` take their values.
  void KeepOthers(const QWidget* w);
  // The restore copies of the list boxes, or of the colour boxes.
  void KeepLists();
  void KeepColours();
  // Hides the shown list and the palette.
  void CloseDropDowns();

 private:
  class ListKeys;
  class DropPress;
  static void Keep(Box& b);
  StyleDialogHost& host_;
  std::function<void()> redraw_;
  std::vector<Box> boxes_;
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
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }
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
  bool KeyPreview(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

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
  ValueBoxes boxes_;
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
  void FocusLeft(QWidget* w) override;
  bool KeyPreview(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  ValueBoxes boxes_;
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
