#pragma once
// The font dialog (FontFrm, "ﾌｫﾝﾄの指定"): face, size, style, strike-out
// and underline, the text colour and the text's background. An empty box is
// a mixed value, handed back unchanged. The sample text is drawn through the
// program's own drawing device, as the drawing shows texts. OK calls
// ArrangePage of the active drawing window, which reads the values back.
//
// Qt widgets stand in for the hand-drawn boxes: a combo box per list, the
// size in a number box with its list behind a drop button, read-only colour
// boxes whose drop buttons open the program's colour palette.

#include <array>

#include <QString>

#include "dialogs/style_dialogs.h"
#include "edit/font_format.h"

class QComboBox;
class QListWidget;

namespace hgn {

inline constexpr const char* kFontSizeAboveZeroMsg = "指定ｻｲｽﾞ (実数型 > 0) が不正です。";
inline constexpr const char* kFontSizeAtMostMsg = "指定ｻｲｽﾞ (実数型 <= 1638) が不正です。";

// The check of a typed size: 0 valid (an empty text too), 1 not a number,
// 2 not above 0, 3 above 1638.
[[nodiscard]] int16_t FntSizeError(const QString& text);
// The size after Up (true) or Down from `size`: the neighbouring list entry,
// a size between two entries going to the nearer entry in that direction;
// the same size when there is no step.
[[nodiscard]] float FontSizeStepped(float size, bool up);

class FontFrm : public ParamDialog {
  Q_OBJECT
 public:
  explicit FontFrm(StyleDialogHost& host, QWidget* parent = nullptr);
  // True: for the grid's current object; false: for the selection.
  bool FC = false;

  // All eight values at once, as the font commands hand them over.
  void SetValues(const FontValues& v) { v_ = v; }
  [[nodiscard]] const FontValues& Values() const { return v_; }

  // SampCheck: every value defined, so the sample can be shown.
  [[nodiscard]] bool SampCheck() const {
    return !v_.Fn.isEmpty() && v_.Sz != -1.0F && v_.Sty != -1 && v_.Scn != -1 && v_.Sud != -1 && v_.CC != -1 &&
           v_.CBS != -1 && v_.CBC != -1;
  }
  void DrawFont();

  // The parts, for tests and screenshots.
  [[nodiscard]] QComboBox* FaceBox() const { return face_; }
  [[nodiscard]] NumberBox* SizeBox() const { return size_; }
  [[nodiscard]] QComboBox* StyleBox() const { return style_; }
  [[nodiscard]] ColourBox* ColourField() const { return colour_; }
  [[nodiscard]] QComboBox* BackStyleBox() const { return backStyle_; }
  [[nodiscard]] ColourBox* BackColourField() const { return backColour_; }
  [[nodiscard]] QComboBox* StrikeBox() const { return strike_; }
  [[nodiscard]] QComboBox* UnderlineBox() const { return underline_; }
  [[nodiscard]] QToolButton* ColourButton(int i) const { return drops_[static_cast<size_t>(i)]; }
  [[nodiscard]] QToolButton* SizeButton() const { return sizeDrop_; }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }
  [[nodiscard]] SamplePicture* Sample() const { return sample_; }
  // Whether the sample text is shown (every value defined).
  [[nodiscard]] bool SampleShown() const { return sampleShown_; }

 protected:
  void Activate() override;
  void FocusArrived(QWidget* w) override;
  void FocusLeft(QWidget* w) override;
  void Pressed(QWidget* w) override;
  bool KeyPreview(QKeyEvent* event) override;
  void ClosedByUser() override;
  void changeEvent(QEvent* event) override;

 private:
  // The face shown: its row of the font list, or the name as it came.
  void ShowFace(const QString& name);
  void SizeRefusal(int16_t code);
  // Takes a valid typed size as Sz; false (after the refusal) when invalid.
  bool TakeSize();
  void StepSize(bool up);
  void ShowSize(float size);
  void OpenSizeList();

  QComboBox* face_ = nullptr;
  NumberBox* size_ = nullptr;
  QToolButton* sizeDrop_ = nullptr;
  QListWidget* sizeList_ = nullptr;
  class SizeListInput;
  QComboBox* style_ = nullptr;
  ColourBox* colour_ = nullptr;
  QComboBox* backStyle_ = nullptr;
  ColourBox* backColour_ = nullptr;
  QComboBox* strike_ = nullptr;
  QComboBox* underline_ = nullptr;
  std::array<QToolButton*, 2> drops_{};
  SamplePicture* sample_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  FontValues v_;
  ValueBoxes boxes_;
  QString oldFn_;
  float oldSz_ = -1.0F;
  bool filling_ = false;
  bool sampleShown_ = false;
};

}  // namespace hgn
