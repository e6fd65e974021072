#pragma once
// The progress bar of the standard palette's status area: a sunken box laid
// over the monitor's place while a project file is read, whose inner frame
// grows with the reading. The caption "ﾛｰﾄﾞ中..." stands both behind the
// frame and inside it, at the same place, so that the part the frame covers
// shows it in the frame's colours.

#include <QFrame>
#include <QLabel>
#include <QPointer>

#include "ui/document/main_panels.h"

namespace hgn {

class LoadBarBox : public QFrame, public StatusLoadBar {
  Q_OBJECT
 public:
  // monitorField: monitor field 0 (icon and value); monitorValue its value
  // label, which gives way to the bar.
  LoadBarBox(QWidget* parent, QWidget* monitorField, QLabel* monitorValue);

  // StatusLoadBar
  [[nodiscard]] bool MonitorShown() const override;
  void Start(int64_t total) override;
  void Stop() override;
  [[nodiscard]] QString TotalText() const override { return tag_; }
  [[nodiscard]] int32_t Width() const override { return width(); }
  void SetBarWidth(int32_t width) override;

  // BarDai, the frame inside the bar; its caption label.
  [[nodiscard]] QFrame* BarDai() const { return barDai_; }
  [[nodiscard]] QLabel* Caption() const { return inner_; }
  // The monitor's value label that gives way to the bar.
  [[nodiscard]] QLabel* MonitorValue() const { return value_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceCaptions();
  QPointer<QWidget> field_;
  QPointer<QLabel> value_;
  QLabel* behind_ = nullptr;
  QFrame* barDai_ = nullptr;
  QLabel* inner_ = nullptr;
  QString tag_;  // the total, as decimal text
};

}  // namespace hgn
