#include "ui/mainwindow/load_bar.h"

#include <algorithm>

namespace hgn {

namespace {

const QString kLoadCaption = QStringLiteral("ﾛｰﾄﾞ中...");
// The frame stands 4 pixels inside the bar on every side: at its fullest it
// is 8 pixels narrower than the bar.
constexpr int kInset = 4;

}  // namespace

LoadBarBox::LoadBarBox(QWidget* parent, QWidget* monitorField, QLabel* monitorValue)
    : QFrame(parent), field_(monitorField), value_(monitorValue) {
  setObjectName(QStringLiteral("LoadBar"));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setAutoFillBackground(true);
  behind_ = new QLabel(kLoadCaption, this);
  behind_->setAlignment(Qt::AlignCenter);
  barDai_ = new QFrame(this);
  barDai_->setObjectName(QStringLiteral("BarDai"));
  barDai_->setAutoFillBackground(true);
  QPalette filled = barDai_->palette();
  filled.setColor(QPalette::Window, filled.color(QPalette::Highlight));
  filled.setColor(QPalette::WindowText, filled.color(QPalette::HighlightedText));
  barDai_->setPalette(filled);
  inner_ = new QLabel(kLoadCaption, barDai_);
  inner_->setAlignment(Qt::AlignCenter);
  inner_->setPalette(filled);
  barDai_->setGeometry(kInset, kInset, 0, 0);
  hide();
}

bool LoadBarBox::MonitorShown() const { return field_ != nullptr && field_->isVisibleTo(parentWidget()); }

void LoadBarBox::Start(int64_t total) {
  if (value_ != nullptr) value_->hide();
  SetBarWidth(0);
  tag_ = QString::number(total);
  raise();
  show();
  repaint();
}

void LoadBarBox::Stop() {
  hide();
  if (value_ != nullptr) value_->show();
}

void LoadBarBox::SetBarWidth(int32_t width) {
  const QRect frame(kInset, kInset, std::max(0, width), std::max(0, height() - 2 * kInset));
  // A step that leaves the frame as it is has nothing new to show: a read of
  // thousands of sections grows it by a pixel every few dozen, and each
  // paint waits for the X server.
  if (frame == barDai_->geometry()) return;
  barDai_->setGeometry(frame);
  if (isVisible()) barDai_->repaint();
}

void LoadBarBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  PlaceCaptions();
}

void LoadBarBox::PlaceCaptions() {
  // Both captions over the whole inside of the bar; the one in the frame
  // shows only as far as the frame reaches.
  const QRect inside = rect().adjusted(kInset, kInset, -kInset, -kInset);
  behind_->setGeometry(inside);
  inner_->setGeometry(QRect(QPoint(0, 0), inside.size()));
  barDai_->resize(barDai_->width(), inside.height());
}

}  // namespace hgn
