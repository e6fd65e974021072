#include "ui/mainwindow/menu_rows_bar.h"

#include <algorithm>

#include <QActionEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QToolButton>

namespace hgn {

MenuRowsPlaces MenuRowsPlace(const MenuRowsInput& in) {
  MenuRowsPlaces out;
  int x = in.FirstX;
  int row = 0;
  for (const int w : in.Widths) {
    if (w <= 0) {
      out.Boxes.emplace_back();
      continue;
    }
    if (x + w > in.Right) {
      x = in.RowX;
      ++row;
    }
    out.Boxes.emplace_back(x, in.Top + row * in.RowHeight, w, in.RowHeight);
    x += w + in.Spacing;
  }
  if (in.ButtonsWidth > 0) {
    if (x + in.ButtonsWidth > in.Right) ++row;
    out.Buttons = QRect(in.ButtonsRight - in.ButtonsWidth, in.Top + row * in.RowHeight, in.ButtonsWidth, in.RowHeight);
  }
  out.Rows = row + 1;
  return out;
}

namespace {

// A corner widget of the bar that is shown (the caption icon and buttons of
// a maximised drawing window); nullptr otherwise.
QWidget* ShownCorner(const QMenuBar* bar, Qt::Corner corner) {
  QWidget* w = bar->cornerWidget(corner);
  return w != nullptr && !w->isHidden() ? w : nullptr;
}

}  // namespace

MenuRowsBar::MenuRowsBar(QWidget* parent) : QMenuBar(parent) {
  // The extension button of the toolkit's bar has nothing to show: no box is
  // ever left out.
  if (auto* extension = findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
    extension->setFixedSize(0, 0);
}

QSize MenuRowsBar::BaseBoxSize(const QWidget* widget, QSize size) {
  const auto* bar = qobject_cast<const MenuRowsBar*>(widget);
  if (bar == nullptr || !bar->inRows_ || bar->measuring_) return size;
  return QSize(1, size.height());
}

MenuRowsBar::Metrics MenuRowsBar::Measure() const {
  const QStyle* s = style();
  Metrics m;
  m.Panel = s->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
  m.Margin = s->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
  const int vmargin = s->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this);
  m.Top = m.Panel + vmargin;
  m.Below = m.Panel + vmargin + s->styleHint(QStyle::SH_MainWindow_SpaceBelowMenuBar, nullptr, this);
  m.Spacing = s->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
  // The boxes' sizes as the toolkit's bar finds them on one row.
  const int icon = s->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  measuring_ = true;
  for (QAction* a : actions()) {
    if (!a->isVisible() || a->isSeparator()) {
      m.Widths.push_back(0);
      continue;
    }
    QSize size;
    if (!a->icon().isNull())
      size = QSize(icon, icon);
    else if (!a->text().isEmpty())
      size = fontMetrics().size(Qt::TextShowMnemonic, a->text());
    QStyleOptionMenuItem opt;
    initStyleOption(&opt, a);
    size = s->sizeFromContents(QStyle::CT_MenuBarItem, &opt, size, this);
    m.Widths.push_back(size.isEmpty() ? 0 : size.width());
    m.RowHeight = std::max(m.RowHeight, size.height());
  }
  measuring_ = false;
  for (const Qt::Corner c : {Qt::TopLeftCorner, Qt::TopRightCorner})
    if (const QWidget* w = ShownCorner(this, c)) m.RowHeight = std::max(m.RowHeight, w->sizeHint().height());
  return m;
}

MenuRowsPlaces MenuRowsBar::Place(int width, const Metrics& m) const {
  MenuRowsInput in;
  in.Widths = m.Widths;
  in.Spacing = m.Spacing;
  const QWidget* icon = ShownCorner(this, Qt::TopLeftCorner);
  in.FirstX = m.Panel + (icon != nullptr ? icon->sizeHint().width() : m.Margin) + m.Spacing;
  in.RowX = m.Panel + m.Margin + m.Spacing;
  in.Right = width - m.Panel;
  in.Top = m.Top;
  in.RowHeight = m.RowHeight;
  if (const QWidget* buttons = ShownCorner(this, Qt::TopRightCorner)) {
    in.ButtonsWidth = buttons->sizeHint().width();
    in.ButtonsRight = width - m.Panel - m.Margin;
  }
  return MenuRowsPlace(in);
}

int MenuRowsBar::heightForWidth(int width) const {
  const Metrics m = Measure();
  if (m.RowHeight == 0) return QMenuBar::heightForWidth(width);
  return m.Top + Place(width, m).Rows * m.RowHeight + m.Below;
}

void MenuRowsBar::Relayout() {
  if (placing_) return;
  placing_ = true;
  const Metrics m = Measure();
  const MenuRowsPlaces places = Place(width(), m);
  boxes_ = places.Boxes;
  const bool inRows = places.Rows > 1;
  if (inRows != inRows_) {
    inRows_ = inRows;
    // The toolkit's bar lays its boxes out again: one pixel wide in rows,
    // at their own widths on one row.
    QResizeEvent again(size(), size());
    QMenuBar::resizeEvent(&again);
    update();
  }
  if (inRows_) {
    if (QWidget* icon = ShownCorner(this, Qt::TopLeftCorner)) {
      const QSize s = icon->sizeHint();
      icon->setGeometry(QRect(QPoint(m.Panel + m.Margin, m.Top + (m.RowHeight - s.height()) / 2), s));
    }
    if (QWidget* buttons = ShownCorner(this, Qt::TopRightCorner))
      buttons->setGeometry(QRect(places.Buttons.topLeft(), buttons->sizeHint()));
  }
  if (places.Rows != rows_) {
    rows_ = places.Rows;
    // The main window gives the bar the height of its rows.
    updateGeometry();
  }
  placing_ = false;
}

QRect MenuRowsBar::BoxRect(QAction* box) const {
  if (!inRows_) return actionGeometry(box);
  const qsizetype i = actions().indexOf(box);
  return i >= 0 && static_cast<size_t>(i) < boxes_.size() ? boxes_[static_cast<size_t>(i)] : QRect();
}

QAction* MenuRowsBar::BoxAt(QPoint at) const {
  if (!inRows_) return actionAt(at);
  const QList<QAction*> all = actions();
  for (size_t i = 0; i < boxes_.size() && i < static_cast<size_t>(all.size()); ++i)
    if (boxes_[i].contains(at)) return all[static_cast<qsizetype>(i)];
  return nullptr;
}

QPoint MenuRowsBar::BasePoint(QPoint at) const {
  if (QAction* box = BoxAt(at)) return actionGeometry(box).center();
  // Off the boxes: a point where the toolkit's bar has none either (its
  // boxes stand together at the start of the first row).
  return QPoint(width() - 1, height() - 1);
}

bool MenuRowsBar::event(QEvent* e) {
  if (!inRows_) return QMenuBar::event(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto* me = static_cast<QMouseEvent*>(e);
      QMouseEvent moved(me->type(), QPointF(BasePoint(me->position().toPoint())), me->globalPosition(), me->button(),
                        me->buttons(), me->modifiers(), me->pointingDevice());
      const bool done = QMenuBar::event(&moved);
      e->setAccepted(moved.isAccepted());
      return done;
    }
    case QEvent::QueryWhatsThis:
    case QEvent::WhatsThis: {
      const auto* he = static_cast<QHelpEvent*>(e);
      QHelpEvent moved(he->type(), BasePoint(he->pos()), he->globalPos());
      const bool done = QMenuBar::event(&moved);
      e->setAccepted(moved.isAccepted());
      return done;
    }
    default:
      return QMenuBar::event(e);
  }
}

bool MenuRowsBar::eventFilter(QObject* watched, QEvent* e) {
  const bool taken = QMenuBar::eventFilter(watched, e);
  if (!inRows_ || placing_) return taken;
  // A drop-down opens under its box.
  if (e->type() == QEvent::Show) {
    if (auto* menu = qobject_cast<QMenu*>(watched); menu != nullptr && actions().contains(menu->menuAction())) {
      const QRect box = BoxRect(menu->menuAction());
      if (!box.isEmpty()) menu->move(mapToGlobal(box.bottomLeft() + QPoint(0, 1)));
    }
  }
  // The toolkit's bar puts the caption icon and buttons back on its one row.
  if ((e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::ShowToParent ||
       e->type() == QEvent::HideToParent) &&
      (watched == cornerWidget(Qt::TopLeftCorner) || watched == cornerWidget(Qt::TopRightCorner)))
    Relayout();
  return taken;
}

void MenuRowsBar::paintEvent(QPaintEvent* e) {
  Relayout();
  if (!inRows_) {
    QMenuBar::paintEvent(e);
    return;
  }
  // The toolkit's bar repaints only its own one-pixel boxes when a box
  // changes its look: the whole bar is painted again.
  if (e->rect() != rect()) update();
  QPainter p(this);
  QStyleOptionMenuItem empty;
  empty.palette = palette();
  empty.state = QStyle::State_None;
  empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
  empty.checkType = QStyleOptionMenuItem::NotCheckable;
  empty.rect = rect();
  empty.menuRect = rect();
  style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &p, this);
  const QList<QAction*> all = actions();
  for (size_t i = 0; i < boxes_.size() && i < static_cast<size_t>(all.size()); ++i) {
    if (boxes_[i].isEmpty()) continue;
    QStyleOptionMenuItem opt;
    initStyleOption(&opt, all[static_cast<qsizetype>(i)]);
    opt.rect = boxes_[i];
    p.setClipRect(boxes_[i]);
    style()->drawControl(QStyle::CE_MenuBarItem, &opt, &p, this);
  }
}

void MenuRowsBar::resizeEvent(QResizeEvent* e) {
  QMenuBar::resizeEvent(e);
  Relayout();
}

void MenuRowsBar::actionEvent(QActionEvent* e) {
  QMenuBar::actionEvent(e);
  if (e->type() == QEvent::ActionAdded && e->action()->menu() != nullptr) e->action()->menu()->installEventFilter(this);
  Relayout();
}

void MenuRowsBar::changeEvent(QEvent* e) {
  QMenuBar::changeEvent(e);
  if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) Relayout();
}

}  // namespace hgn
