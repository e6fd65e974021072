// The panels' own widgets: the caption of a panel, the bar a palette's
// buttons lie on, the text cells and the colour palette.
#include "ui/mainwindow/main_palettes.h"


#include <algorithm>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>
#include <QToolButton>
#include <QWhatsThis>
#include <QWindow>

#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "platform/db/db.h"
#include "platform/gdi/fonts.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/load_bar.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_window.h"

namespace hgn {

namespace {

constexpr int kDockedRowWidth = 675;
constexpr int kFloatCaption = 14;  // the caption inside a floating layout's rows

// The rows of the bar: pixel line colours of the grooves and frame.
void GrooveLine(QPainter& p, const QLine& shadow, const QLine& light, const QPalette& pal) {
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(shadow);
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(light);
}

}  // namespace

// PanelTitle -----------------------------------------------------------------------

PanelTitle::PanelTitle(const QString& text, QDockWidget& dock) : QWidget(&dock), dock_(dock) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(3, 0, 1, 0);
  row->setSpacing(2);
  label_ = new QLabel(text, this);
  QFont f = label_->font();
  f.setBold(true);
  label_->setFont(f);
  row->addWidget(label_, 1);
  close_ = new QToolButton(this);
  close_->setAutoRaise(false);
  close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close_->setIconSize(QSize(9, 9));
  close_->setFixedSize(14, 13);
  close_->setFocusPolicy(Qt::NoFocus);
  row->addWidget(close_);
  connect(close_, &QToolButton::clicked, &dock_, &QDockWidget::close);
  // In What's-This mode the close box takes its presses itself (below).
  close_->setAttribute(Qt::WA_CustomWhatsThis);
  close_->installEventFilter(this);
  setAutoFillBackground(true);
  SetActive(false);
}

void PanelTitle::SetActive(bool active) {
  active_ = active;
  QPalette pal = palette();
  const QPalette app = QApplication::palette();
  // Active: the highlight colours; inactive: a quiet grey with grey text.
  pal.setColor(QPalette::Window, active ? app.color(QPalette::Highlight) : app.color(QPalette::Mid));
  pal.setColor(QPalette::WindowText,
               active ? app.color(QPalette::HighlightedText) : app.color(QPalette::Active, QPalette::Light));
  setPalette(pal);
  label_->setPalette(pal);
  update();
}

bool PanelTitle::eventFilter(QObject* watched, QEvent* event) {
  if (watched != close_) return QWidget::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  // In What's-This mode a press on the close box does nothing: no help, the
  // panel stays and so does the mode.
  if (QWhatsThis::inWhatsThisMode() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                                        type == QEvent::MouseButtonRelease)) {
    closePressed_ = false;
    return true;
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    closePressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  } else if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const bool pressed = std::exchange(closePressed_, false);
    // Released over the box, the button's own click closes the panel.
    if (pressed && !close_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      close_->setDown(false);
      dock_.close();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PanelTitle::SetGrip(bool grip, Qt::Orientation along) {
  grip_ = grip;
  along_ = along;
  label_->setVisible(!grip);
  close_->setVisible(!grip);
  setAutoFillBackground(!grip);
  updateGeometry();
  update();
}

int PanelTitle::CaptionHeight() const { return std::max(14, label_->fontMetrics().height() + 2); }

QSize PanelTitle::sizeHint() const {
  if (grip_) return QSize(9, 9);
  return QSize(40, CaptionHeight());
}

void PanelTitle::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!grip_) return;
  // The grip: two raised ridges along the palette's short side.
  QPainter p(this);
  const QPalette& pal = QApplication::palette();
  if (along_ == Qt::Vertical) {
    // The docked row's frame begins at the panel's left edge, here.
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, 0, width(), 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(0, height() - 1, width(), height() - 1);
  }
  for (int k = 0; k < 2; ++k) {
    const int o = 2 + 3 * k;
    if (along_ == Qt::Vertical) {
      p.setPen(pal.color(QPalette::Light));
      p.drawLine(o, 2, o, height() - 3);
      p.setPen(pal.color(QPalette::Dark));
      p.drawLine(o + 1, 2, o + 1, height() - 3);
    } else {
      p.setPen(pal.color(QPalette::Light));
      p.drawLine(2, o, width() - 3, o);
      p.setPen(pal.color(QPalette::Dark));
      p.drawLine(2, o + 1, width() - 3, o + 1);
    }
  }
}

// PaletteBar ---------------------------------------------------------------------

PaletteBar::PaletteBar(int palette, QWidget* parent) : QWidget(parent), palette_(palette) {
  geometry_ = palette_ == 0 ? StdPaletteGeometry(0) : EditPaletteGeometry(0);
}

void PaletteBar::Layout(int16_t dock) {
  dock_ = dock;
  geometry_ = palette_ == 0 ? StdPaletteGeometry(dock) : EditPaletteGeometry(dock);
  if (dock == 0) {
    setMinimumSize(kPaletteButtonSize.width() + 22, 26);
    setMaximumSize(QWIDGETSIZE_MAX, 26);
  } else {
    // The user may drag a floating palette to any width; it snaps back to a layout.
    setMinimumSize(minimumSizeHint());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  updateGeometry();
  Place();
}

bool PaletteBar::IsCutOff() const { return dock_ == 0 && width() + PanelLeft() < kDockedRowWidth; }

QSize PaletteBar::sizeHint() const {
  return dock_ == 0 ? QSize(kDockedRowWidth, 26) : geometry_.Client - QSize(0, kFloatCaption);
}
QSize PaletteBar::minimumSizeHint() const {
  return dock_ == 0 ? QSize(kPaletteButtonSize.width() + 22, 26)
                    : QSize(FloatLayoutSize(palette_, 4).width(), FloatLayoutSize(palette_, 0).height() - kFloatCaption);
}

// The floating layouts count their rows from the panel's top, caption
// included; the caption here is the panel's own, above the bar.
int PaletteBar::CaptionOffset() const { return dock_ == 0 ? 0 : kFloatCaption; }

// The docked row counts its places from the panel's left edge, the grip
// included; the grip here is the panel's own, left of the bar.
int PaletteBar::PanelLeft() const { return dock_ == 0 ? x() : 0; }

void PaletteBar::Place() {
  const bool cut = IsCutOff();
  const int avail = width() + PanelLeft();
  const QPoint up(-PanelLeft(), -CaptionOffset());
  for (size_t i = 0; i < buttons_.size() && i < geometry_.Buttons.size(); ++i) {
    const QPoint p = geometry_.Buttons[i];
    buttons_[i]->setGeometry(QRect(p + up, kPaletteButtonSize));
    // Docked and cut off: a button shows while it ends 11 pixels inside the
    // row; the standard palette's first always shows.
    buttons_[i]->setVisible(!cut || (palette_ == 0 && i == 0) || avail >= p.x() + kPaletteButtonSize.width() + 11);
  }
  for (size_t i = 0; i < cells_.size() && i < geometry_.Cells.size(); ++i) {
    const QSize s = palette_ == 0 ? kMonitorFieldSize : TextCellSize(static_cast<int>(i));
    const QPoint p = geometry_.Cells[i];
    cells_[i]->setGeometry(QRect(p + up, s));
    // The monitor and the zoom cell only in a full row; the font cells like buttons.
    const bool whole = palette_ == 0 || i == 2;
    cells_[i]->setVisible(!cut || (!whole && avail >= p.x() + s.width() + 11));
  }
  if (loadBar_ != nullptr) loadBar_->setGeometry(geometry_.LoadBar.translated(up));
  if (overflow_ != nullptr) {
    overflow_->setGeometry(QRect(avail - 11, 2, 8, 22).translated(up));
    overflow_->setVisible(cut);
  }
  update();
}

void PaletteBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (dock_ == 0) Place();
}

void PaletteBar::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (dock_ == 0) Place();
}

void PaletteBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = QApplication::palette();
  const int avail = width() + PanelLeft();
  p.translate(-PanelLeft(), -CaptionOffset());
  for (size_t i = 0; i < geometry_.Grooves.size(); ++i) {
    const QLine& l = geometry_.Grooves[i];
    const bool vertical = geometry_.GrooveVertical[i];
    // A groove in front of a hidden element goes with it.
    if (dock_ == 0 && IsCutOff() && vertical && l.x1() + 4 + kPaletteButtonSize.width() + 11 > avail) continue;
    GrooveLine(p, l, geometry_.GrooveLights[i], pal);
  }
  if (dock_ == 0) {
    const int wd = std::min(avail, kDockedRowWidth);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, 0, wd, 0);
    p.drawLine(0, 0, 0, 25);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(0, 25, wd, 25);
    p.drawLine(wd - 1, 1, wd - 1, 25);
  }
}

// TextCell ------------------------------------------------------------------------

void TextCell::SetShownText(const QString& text) {
  shown_ = text;
  update();
}

QRect TextCell::ArrowBox() const {
  const QRect r = rect();
  return QRect(r.right() - 10, r.top() + 1, 10, r.height() - 2);
}

void TextCell::mousePressEvent(QMouseEvent* event) {
  const QRect box = ArrowBox();
  const QPoint p = event->position().toPoint();
  // A press on the value itself does nothing.
  if (p.x() < box.left() || p.x() > box.left() + box.width() || p.y() < box.top() || p.y() > box.top() + box.height()) {
    event->accept();
    return;
  }
  QComboBox::mousePressEvent(event);
}

void TextCell::showPopup() {
  QComboBox::showPopup();
  // Not laid over the cell, so that its arrow stays free to close it.
  QWidget* list = view()->window();
  if (list == this || !list->isVisible()) return;
  const QPoint below = mapToGlobal(QPoint(0, height()));
  int left = below.x();
  if (keepInside != nullptr && left + list->width() > keepInside->mapToGlobal(QPoint(keepInside->width(), 0)).x() + 4)
    left += width() - list->width();
  list->move(left, below.y());
}

void TextCell::hidePopup() {
  // Where the pointer is matters only when the list is open: asking the X
  // server is a round trip, which every closing of all the lists (as an open
  // of a project does) would wait for, once for each cell.
  const bool onArrow =
      view()->isVisible() && ArrowBox().adjusted(0, 0, 1, 1).contains(mapFromGlobal(QCursor::pos()));
  QComboBox::hidePopup();
  if (onArrow && (QApplication::mouseButtons() != Qt::NoButton) && arrowClose) arrowClose();
}

void TextCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QRect r = rect();
  p.fillRect(r.adjusted(1, 1, -1, -1), isEnabled() ? pal.color(QPalette::Base) : pal.color(QPalette::Window));
  qDrawShadePanel(&p, r, pal, true, 1);
  // The arrow box, raised (sunken while the list is open).
  const QRect box = ArrowBox();
  p.fillRect(box, pal.color(QPalette::Button));
  qDrawShadePanel(&p, box, pal, view()->isVisible(), 1);
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Disabled, QPalette::ButtonText));
  const QPointF c = QRectF(box).center();
  p.drawPolygon(QPolygonF({QPointF(c.x() - 3.0, c.y() - 1.5), QPointF(c.x() + 3.0, c.y() - 1.5), QPointF(c.x(), c.y() + 1.5)}));
  QString text = shown_;
  if (text.isNull()) text = currentIndex() >= 0 ? currentText() : placeholderText();
  p.setPen(isEnabled() ? pal.color(QPalette::Text) : pal.color(QPalette::Disabled, QPalette::Text));
  const QRect field(r.left() + 2, r.top(), box.left() - r.left() - 3, r.height());
  p.drawText(field, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text.trimmed(), Qt::ElideRight, field.width()));
}

// ColourPalette ------------------------------------------------------------------

ColourPalette::ColourPalette(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  // 6 x 8 cells of 17 pixels, 1 pixel in from the edge, and 1 more round them.
  setFixedSize(6 * 17 + 3, 8 * 17 + 3);
  hide();
}

void ColourPalette::IroSelectSet(int16_t code, int32_t colour) {
  target_ = code;
  if (colour == -1) {
    mark_ = -1;
    markShown_ = false;
  } else {
    mark_ = PaletteIndexOf(table_, colour);
    markTwips_ = IroMarkPos(mark_);
    markShown_ = true;
  }
  update();
}

void ColourPalette::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  for (int i = 0; i < 48; ++i) {
    const int32_t c = table_[static_cast<size_t>(i)];
    const QRect cell((i % 6) * 17 + 2, (i / 6) * 17 + 2, 15, 15);
    p.fillRect(cell, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(cell.adjusted(0, 0, -1, -1));
  }
  if (markShown_ && mark_ >= 0) {
    // The white square round the current colour, 18 pixels (270 twips).
    p.setPen(QPen(Qt::white, 1));
    p.drawRect((mark_ % 6) * 17 + 1, (mark_ / 6) * 17 + 1, 17, 17);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect((mark_ % 6) * 17, (mark_ / 6) * 17, 19, 19);
  }
}

void ColourPalette::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int col = (pos.x() - 2) / 17;
  const int row = (pos.y() - 2) / 17;
  if (!rect().contains(pos)) {
    // The palette takes no press of the windows beside it: a press there
    // closes it and reaches the control under it at once (the release that
    // follows finds that control pressed), unless a modal window other than
    // that control's holds the program.
    setAttribute(Qt::WA_NoMouseReplay);
    const QPointF global = event->globalPosition();
    closingPress_ = true;
    hide();
    QWidget* under = QApplication::widgetAt(global.toPoint());
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* window = under != nullptr ? under->window() : nullptr;
    if (window != nullptr && (modal == nullptr || window == modal) && window->windowHandle() != nullptr) {
      // The focus goes where a click puts it.
      QWidget* f = under;
      while (f != nullptr && (f->focusPolicy() & Qt::ClickFocus) != Qt::ClickFocus && !f->isWindow()) f = f->parentWidget();
      if (f != nullptr && (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) f->setFocus(Qt::MouseFocusReason);
      QWindow* win = window->windowHandle();
      QMouseEvent press(QEvent::MouseButtonPress, win->mapFromGlobal(global), global, event->button(), event->buttons(),
                        event->modifiers());
      QApplication::sendEvent(win, &press);
    }
    closingPress_ = false;
    return;
  }
  if (pos.x() < 2 || pos.y() < 2 || col >= 6 || row >= 8) {
    QFrame::mousePressEvent(event);
    return;
  }
  const int16_t index = static_cast<int16_t>(row * 6 + col);
  const int32_t colour = table_[static_cast<size_t>(index)];
  IroSelectSet(target_, colour);
  hide();
  emit ColourChosen(target_, colour);
}

}  // namespace hgn
