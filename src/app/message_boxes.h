#pragma once
// The program's own message box (MsgFrm: one or two buttons) and question
// box (DsgFrm: three buttons, or two for a retry question). The box is sized
// to its text: a carriage return in the text starts a new line and the box
// grows with it. Lengths are twips.

#include <array>
#include <cstdint>

#include <QDialog>
#include <QString>

#include "geometry/point.h"

class QLabel;
class QPushButton;

namespace hgn {

// The screen's twips per pixel and the caption and dialog-frame sizes in
// pixels, read fresh for every layout.
struct BoxMetrics {
  PointXY Tpp{15.0f, 15.0f};
  int32_t CaptionY = 18;
  int32_t DlgFrameX = 3;
  int32_t DlgFrameY = 3;
};
BoxMetrics CurrentBoxMetrics();

// Where everything of a box goes. Width and Height are the whole box with
// its frame and caption; positions are inside its client area.
struct BoxLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t InnerWidth = 0;
  int32_t InnerHeight = 0;
  int32_t LabelLeft = 840;
  int32_t LabelTop = 0;
  int32_t ButtonTop = 0;
  int32_t ButtonWidth = 0;
  std::array<int32_t, 3> ButtonLeft{};
  std::array<bool, 3> ButtonShown{};
  std::array<QString, 3> ButtonCaption;
  std::array<bool, 2> IconShown{};  // 0 the first icon, 1 the second
  friend bool operator==(const BoxLayout&, const BoxLayout&) = default;
};

// The message box's design layout (as loaded, before its first use).
BoxLayout MsgFrmDesign();
// MsgFrmLayout: the message box for a label of labelW x labelH twips and
// kind 0, 1 or 2; any other kind keeps the icons and buttons of `previous`.
// Icon 0 is the error icon, icon 1 the warning icon.
BoxLayout MsgFrmLayout(int32_t labelW, int32_t labelH, int16_t kind, const BoxMetrics& m, const BoxLayout& previous);
// The question box for kind 0, 1 or 2 (the overwrite question: kind 0's
// layout with wider buttons that name what they do); any other kind keeps
// the design layout.
// Icon 0 is the warning icon, icon 1 the error icon.
BoxLayout QuestionBoxLayout(int32_t labelW, int32_t labelH, int16_t kind, const BoxMetrics& m);

// Texts use a carriage return for a new line; the label shows it as one.
QString BoxText(const QString& text);

// The message box window. Each button hides it with its answer: 6 for the
// first, 7 for the second. Closed another way it answers `noAnswer`.
class MsgFrm : public QDialog {
  Q_OBJECT
 public:
  explicit MsgFrm(QWidget* parent = nullptr);
  // Lays the box out for the text and kind and sets its caption.
  void Prepare(const QString& text, int16_t kind, const QString& caption);
  [[nodiscard]] const BoxLayout& Layout() const { return layout_; }
  QPushButton* Button(int i) const { return buttons_[static_cast<size_t>(i)]; }
  QLabel* Label() const { return label_; }
  [[nodiscard]] int16_t Answer() const { return answer_; }
  void SetAnswer(int16_t a) { answer_ = a; }

 protected:
  void showEvent(QShowEvent* event) override;
  // A button's access letter typed alone presses it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* label_ = nullptr;
  std::array<QLabel*, 2> icons_{};
  std::array<QPushButton*, 2> buttons_{};
  BoxLayout layout_;
  int16_t answer_ = 7;
};

// The question box window, made for one question. The buttons answer 6, 7
// and 2; closed another way it answers 2.
class DsgFrm : public QDialog {
  Q_OBJECT
 public:
  DsgFrm(const QString& text, int16_t kind, const QString& caption, QWidget* parent = nullptr);
  [[nodiscard]] const BoxLayout& Layout() const { return layout_; }
  QPushButton* Button(int i) const { return buttons_[static_cast<size_t>(i)]; }
  [[nodiscard]] int16_t Answer() const { return answer_; }

 protected:
  void showEvent(QShowEvent* event) override;
  // A button's access letter typed alone presses it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* label_ = nullptr;
  std::array<QLabel*, 2> icons_{};
  std::array<QPushButton*, 3> buttons_{};
  BoxLayout layout_;
  int16_t answer_ = 2;
};

}  // namespace hgn
