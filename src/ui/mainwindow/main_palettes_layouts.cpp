// The panels' layouts: the palettes' rows when docked, the floating panels,
// their saved layouts and remembered places, kept inside the main window.
#include "ui/mainwindow/main_palettes.h"


#include <algorithm>

#include <QStyle>
#include <QFontMetrics>
#include <QTimer>
#include <QGuiApplication>
#include <QMdiArea>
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

// Docking (the drags and rows are in palette_docking.cpp) --------------------------

void MainPalettes::PaletteLayoutNow(int palette) {
  QDockWidget* dock = Panel(3 + palette);
  PaletteBar* bar = Bar(palette);
  if (dock == nullptr || bar == nullptr) return;
  PanelTitle* title = Title(3 + palette);
  if (dock->isFloating()) {
    dock->setFeatures(dock->features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    title->SetGrip(false, Qt::Horizontal);
    title->SetActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    // A palette that comes out of the bar returns in its stored layout and
    // that layout's size, once the window system has placed it.
    floatPending_[static_cast<size_t>(palette)] = true;
    floatingLaid_[static_cast<size_t>(palette)] = true;
    bar->Layout(static_cast<int16_t>(floatLayout_[static_cast<size_t>(palette)] + 1));
    QTimer::singleShot(0, this, [this, palette] {
      QDockWidget* d = Panel(3 + palette);
      PaletteBar* b = Bar(palette);
      floatPending_[static_cast<size_t>(palette)] = false;
      if (!d->isFloating()) return;
      snapping_ = true;
      b->Layout(static_cast<int16_t>(floatLayout_[static_cast<size_t>(palette)] + 1));
      d->resize(d->sizeHint());
      snapping_ = false;
    });
    return;
  }
  floatingLaid_[static_cast<size_t>(palette)] = false;
  const bool top = main_.dockWidgetArea(dock) == Qt::TopDockWidgetArea;
  if (top) {
    dock->setFeatures(dock->features() | QDockWidget::DockWidgetVerticalTitleBar);
    title->SetGrip(true, Qt::Vertical);
    bar->Layout(0);
  } else {
    // At the side: the narrowest layout, a column of short rows.
    dock->setFeatures(dock->features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    title->SetGrip(true, Qt::Horizontal);
    bar->Layout(5);
    bar->setFixedSize(bar->sizeHint());
  }
}

void MainPalettes::PaletteSnapSize(int palette) {
  QDockWidget* dock = Panel(3 + palette);
  PaletteBar* bar = Bar(palette);
  // Only a palette already laid out floating snaps: the resizes while it
  // leaves the bar carry the docked size.
  if (snapping_ || floatPending_[static_cast<size_t>(palette)] || !floatingLaid_[static_cast<size_t>(palette)] ||
      !dock->isFloating())
    return;
  // The width alone chooses: the widest layout whose client fits inside the
  // panel's frame; the height follows the layout.
  const int chrome = dock->sizeHint().width() - bar->sizeHint().width();
  const int16_t k = FloatLayoutFor(palette, dock->width() - chrome, 0);
  if (k == floatLayout_[static_cast<size_t>(palette)] && bar->Dock() == k + 1 && dock->size() == dock->sizeHint())
    return;
  snapping_ = true;
  floatLayout_[static_cast<size_t>(palette)] = k;
  bar->Layout(static_cast<int16_t>(k + 1));
  dock->resize(dock->sizeHint());
  snapping_ = false;
}

void MainPalettes::FloatPanels(const SysMetricsRec& m) {
  menus_.FloatPanels(m);
  const QRect area = main_.Area()->geometry();
  const QPoint origin = main_.mapToGlobal(area.topLeft());
  // The tool palette at the left edge, the project and layer windows on the right.
  panels_[2]->move(origin + QPoint(8, 8));
  panels_[2]->adjustSize();
  // Wide enough that the longest caption and a whole value show in the
  // grids' two columns beside the scroll bar, in the platform's font: the
  // shade page's observed time, and the layer page's zoom beside its three
  // buttons.
  const QFontMetrics fm(grids_->ProjectTable().font());
  const int buttons = 3 * 20;  // the zoom row's step and page buttons, 20 pixels at most each
  const int value = std::max(fm.horizontalAdvance(QStringLiteral("2024/12/21 00:00:00")),
                             fm.horizontalAdvance(QStringLiteral("100 % (全体表示)")) + buttons);
  const int columns = fm.horizontalAdvance(QStringLiteral("CornerLabelDisp")) + value + 2 * 12 +
                      main_.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
  for (int p = 0; p < 2; ++p) {
    QDockWidget* d = panels_[static_cast<size_t>(p)];
    d->resize(std::max(220, columns), std::max(180, area.height() / 2 - 24));
    d->move(origin + QPoint(std::max(0, area.width() - d->width() - 8), 8 + p * (d->height() + 8)));
  }
  clientNow_ = QRect(main_.Area()->viewport()->mapToGlobal(QPoint(0, 0)), main_.Area()->viewport()->size());
  originNow_ = main_.mapToGlobal(QPoint(0, 0));
  for (int p = 0; p < 3; ++p) PanelPlaceTake(p);
  layoutState_ = main_.isMaximized() ? 1 : 0;
  enteredClient_ = clientNow_.size();
}

void MainPalettes::PanelLayoutSave(int state) {
  if (state < 0 || state > 1) return;
  PanelLayout& l = stateLayouts_[static_cast<size_t>(state)];
  l.placed = placed_;
  l.known = placeKnown_;
  for (int p = 0; p < 3; ++p) {
    const QDockWidget* d = panels_[static_cast<size_t>(p)];
    // The project and layer windows' heights as wanted, not as a smaller
    // client area may have cut them.
    l.size[static_cast<size_t>(p)] = p < 2 ? QSize(d->width(), grids_->PanelWantedHeight(p)) : d->size();
  }
  l.set = true;
}

void MainPalettes::PanelLayoutLoad(int state) {
  const PanelLayout& l = stateLayouts_[static_cast<size_t>(state)];
  placed_ = l.placed;
  placeKnown_ = l.known;
  for (int p = 0; p < 3; ++p) {
    QDockWidget* d = panels_[static_cast<size_t>(p)];
    const QSize size = l.size[static_cast<size_t>(p)];
    if (size.isValid() && size != d->size()) d->resize(size);
  }
}

void MainPalettes::PanelsDefaultLayout(const QRect& client) {
  // The frames' places relative to the client area's top left; only when
  // the area holds the two windows one under the other.
  std::array<QSize, 2> frames{};
  std::array<QPoint, 2> places{};
  const int height = std::max(180, client.height() / 2 - 24);
  int top = 8;
  for (int p = 0; p < 2; ++p) {
    const QDockWidget* d = panels_[static_cast<size_t>(p)];
    const QSize extra = d->frameGeometry().size() - d->size();
    frames[static_cast<size_t>(p)] = QSize(d->width(), height) + extra;
    places[static_cast<size_t>(p)] = QPoint(std::max(0, client.width() - d->width() - extra.width() - 8), top);
    top += height + extra.height() + 8;
  }
  if (top > client.height()) return;
  placed_[2] = QPoint(8, 8);
  placeKnown_[2] = true;
  for (int p = 0; p < 2; ++p) {
    QDockWidget* d = panels_[static_cast<size_t>(p)];
    if (d->height() != height) d->resize(d->width(), height);
    placed_[static_cast<size_t>(p)] = places[static_cast<size_t>(p)];
    placeKnown_[static_cast<size_t>(p)] = true;
  }
}

void MainPalettes::PanelStateFollow(const QRect& client) {
  const int state = main_.isMaximized() ? 1 : 0;
  if (layoutState_ < 0) {
    layoutState_ = state;
    enteredClient_ = client.size();
  }
  if (state == layoutState_) return;
  const bool known = stateLayouts_[static_cast<size_t>(state)].set;
  // A state met for the first time is laid out once the window has its size
  // in it (the window manager may tell the state before the size).
  if (!known && client.size() == enteredClient_) return;
  PanelLayoutSave(layoutState_);
  layoutState_ = state;
  enteredClient_ = client.size();
  if (known)
    PanelLayoutLoad(state);
  else
    PanelsDefaultLayout(client);
}

void MainPalettes::PanelPlaceTake(int p) {
  QDockWidget* d = panels_[static_cast<size_t>(p)];
  if (d == nullptr || !clientNow_.isValid()) return;
  placed_[static_cast<size_t>(p)] = PanelPlace(p) - clientNow_.topLeft();
  placeKnown_[static_cast<size_t>(p)] = true;
}

QPoint MainPalettes::PanelPlace(int p) const {
  const auto n = static_cast<size_t>(p);
  return asked_[n] ? *asked_[n] : panels_[n]->frameGeometry().topLeft();
}

void MainPalettes::PanelAskedNote(int p, const QPoint& at) {
  const auto n = static_cast<size_t>(p);
  if (asked_[n] != at) askedAgain_[n] = 0;
  asked_[n] = at;
  std::array<QPoint, 16>& before = askedBefore_[n];
  if (before[0] == at) return;  // the same move event again (the panel's own filter and the program's)
  std::rotate(before.rbegin(), before.rbegin() + 1, before.rend());
  before[0] = at;
}

void MainPalettes::PanelMoveTo(int p, const QPoint& to) {
  QDockWidget* d = panels_[static_cast<size_t>(p)];
  if (d->frameGeometry().topLeft() != to) {
    d->move(to);  // its move event notes the place
    return;
  }
  // Qt has the window there from a late report and would ask for nothing.
  PanelAskedNote(p, to);
  if (QWindow* w = d->windowHandle(); w != nullptr && d->isVisible()) w->setFramePosition(to);
}

void MainPalettes::PanelBackInside(int p) {
  QDockWidget* d = panels_[static_cast<size_t>(p)];
  if (d == nullptr || !d->isFloating() || !d->isVisible()) return;
  const QPoint client = main_.mapToGlobal(QPoint(0, 0));
  // Where the drag left it: the last place it asked for, not one the window
  // system reports late.
  const QPoint at = PanelPlace(p);
  if (at.x() >= client.x() && at.y() >= client.y()) return;
  PanelMoveTo(p, QPoint(std::max(at.x(), client.x()), std::max(at.y(), client.y())));
}

void MainPalettes::PanelsKeepInside() {
  QWidget* v = main_.Area()->viewport();
  if (!main_.isVisible() || main_.isMinimized() || v->width() <= 0 || v->height() <= 0) return;
  const QRect client(v->mapToGlobal(QPoint(0, 0)), v->size());
  // The panels lie over the client area as its own parts: each keeps the
  // place the user gave it within the client area, as far as the area is
  // large enough, and never lies outside it.
  const QPoint shift = clientNow_.isValid() ? client.topLeft() - clientNow_.topLeft() : QPoint();
  clientNow_ = client;
  // A floating standard or edit palette keeps its place in the main window:
  // it goes along when the window moves, but not when the bar above the
  // client area grows or shrinks by a docked row.
  const QPoint origin = main_.mapToGlobal(QPoint(0, 0));
  const QPoint paletteShift = originNow_ ? origin - *originNow_ : QPoint();
  originNow_ = origin;
  PanelStateFollow(client);
  grids_->PanelRoomSet(client.height());
  for (size_t p = 0; p < panels_.size(); ++p) {
    QDockWidget* d = panels_[p];
    if (d == nullptr || !d->isFloating() || !d->isVisible()) continue;
    const bool panel = p < placed_.size();
    const QPoint at = PanelPlace(static_cast<int>(p));
    // Until the window manager has framed it, Qt knows no frame of its own.
    const bool framed = d->windowHandle() != nullptr && d->windowHandle()->isExposed();
    QRect r = QRect(at, framed ? d->frameGeometry().size() : d->size()).translated(panel ? shift : paletteShift);
    if (panel && placeKnown_[p]) r.moveTopLeft(client.topLeft() + placed_[p]);
    if (r.right() > client.right()) r.moveRight(client.right());
    if (r.bottom() > client.bottom()) r.moveBottom(client.bottom());
    if (r.left() < client.left()) r.moveLeft(client.left());
    if (r.top() < client.top()) r.moveTop(client.top());
    // Also where Qt has it elsewhere: while the window manager frames a
    // panel, it reports its frame's passing places.
    if (r.topLeft() == at && r.topLeft() == d->frameGeometry().topLeft()) continue;
    if (!panel) {
      PanelMoveTo(static_cast<int>(p), r.topLeft());
      continue;
    }
    std::rotate(movedTo_[p].rbegin(), movedTo_[p].rbegin() + 1, movedTo_[p].rend());
    movedTo_[p][0] = r.topLeft();
    PanelMoveTo(static_cast<int>(p), r.topLeft());
  }
}

}  // namespace hgn
