// The standard and edit palettes in the bar under the menu bar, one per row,
// or floating: the drags by a docked palette's grip and a floating one's
// caption, with their outline, and the rows they leave behind.
#include <algorithm>

#include <QDockWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QTimer>
#include <QWhatsThis>

#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"

namespace hgn {

namespace {

// The docked row under the menu bar, in pixels; the caption's outline takes
// this size inside the bar.
constexpr QSize kDockedOutline{675, 26};
// A floating layout's height counts its caption in, 14 pixels.
constexpr int kLayoutCaption = 14;

// The outline that follows a palette's drag: a hatched frame on the screen,
// thin inside the bar and wide outside it, that takes no input.
class DragOutline : public QWidget {
 public:
  DragOutline()
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void Show(const QRect& global, int width) {
    setGeometry(global);
    const QRect r(QPoint(0, 0), global.size());
    setMask(QRegion(r).subtracted(QRegion(r.adjusted(width, width, -width, -width))));
    show();
    raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
  }
};

}  // namespace

bool MainPalettes::DockedShown(int palette) const {
  QDockWidget* d = Panel(3 + palette);
  return d != nullptr && !d->isHidden() && !d->isFloating() && main_.dockWidgetArea(d) == Qt::TopDockWidgetArea;
}

int MainPalettes::BarHeight() const { return main_.Area()->geometry().top(); }

QSize MainPalettes::FloatingOuterSize(int palette) const {
  const QDockWidget* dock = Panel(3 + palette);
  const int frame = dock->style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, dock);
  const QSize client = FloatLayoutSize(palette, floatLayout_[static_cast<size_t>(palette)]);
  return QSize(client.width() + 2 * frame,
               client.height() - kLayoutCaption + Title(3 + palette)->CaptionHeight() + 2 * frame);
}

QRect MainPalettes::DragOutlineAt(const QPoint& global) const {
  // The palette's corner moved by the pointer, kept inside the main window
  // at its left and top; sized by where its top lies against the bar.
  const QPoint moved = drag_.Corner + (global - drag_.Press);
  const QPoint corner(std::max(0, moved.x()), std::max(0, moved.y()));
  QSize size;
  if (corner.y() >= BarHeight())
    size = FloatingOuterSize(drag_.Palette);
  else if (drag_.FromGrip)
    size = Panel(3 + drag_.Palette)->size();
  else
    size = kDockedOutline;
  return QRect(corner, size);
}

void MainPalettes::DragOutlineShow(const QRect& outline) {
  if (outline_ == nullptr) outline_ = new DragOutline;
  // One pixel wide over the bar, five below it.
  static_cast<DragOutline*>(outline_)->Show(QRect(main_.mapToGlobal(outline.topLeft()), outline.size()),
                                            outline.top() <= BarHeight() ? 1 : 5);
}

bool MainPalettes::PaletteDragEvent(int palette, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  // Qt's own docking never sees these: its drag would drop a palette into
  // the other's row, and its double click float or dock it.
  auto* mouse = static_cast<QMouseEvent*>(event);
  mouse->accept();
  QDockWidget* dock = Panel(3 + palette);
  const QPoint at = mouse->globalPosition().toPoint();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    drag_.Palette = -1;
    if (mouse->button() != Qt::LeftButton) return true;
    // A floating palette's caption does nothing in What's-This mode; the grip
    // ignores the mode.
    if (dock->isFloating() && QWhatsThis::inWhatsThisMode()) return true;
    PopupCloseAll();
    if (LostAllEditCheck()) return true;
    drag_.Palette = palette;
    drag_.FromGrip = !dock->isFloating();
    drag_.Press = at;
    drag_.Corner =
        dock->isFloating() ? main_.mapFromGlobal(dock->frameGeometry().topLeft()) : dock->geometry().topLeft();
    DragOutlineShow(DragOutlineAt(at));
    return true;
  }
  if (drag_.Palette != palette) return true;
  if (type == QEvent::MouseMove) {
    if ((mouse->buttons() & Qt::LeftButton) != 0) DragOutlineShow(DragOutlineAt(at));
    return true;
  }
  if (mouse->button() != Qt::LeftButton) return true;
  const QRect outline = DragOutlineAt(at);
  const bool fromGrip = drag_.FromGrip;
  drag_.Palette = -1;
  if (outline_ != nullptr) outline_->hide();
  // Once the release is handled: docking or floating changes the window the
  // release came to.
  QTimer::singleShot(0, this, [this, palette, fromGrip, outline] { PaletteDrop(palette, fromGrip, outline); });
  return true;
}

void MainPalettes::PaletteDrop(int palette, bool fromGrip, const QRect& outline) {
  QDockWidget* dock = Panel(3 + palette);
  if (dock == nullptr || dock->isHidden() || dock->isFloating() == fromGrip) return;
  // The top exactly on the bar's lower edge docks.
  const bool inBar = outline.top() <= BarHeight();
  if (fromGrip && !inBar) {
    PanelTitleActivate(0);
    PaletteUndock(palette, outline.topLeft());
  } else if (fromGrip) {
    PanelTitleActivate(0);
    if (DockRowsTake(palette, true, outline.top())) DockRowsApply();
  } else if (inBar) {
    PaletteDockBack(palette, outline.top());
  } else {
    dock->move(main_.mapToGlobal(outline.topLeft()));
    PanelTitleActivate(0);
    dock->raise();
  }
  if (GRPFrm* doc = UsableDoc())
    doc->SetFocus();
  else
    main_.MainTakeFocus();
}

void MainPalettes::PaletteUndock(int palette, const QPoint& corner) {
  QDockWidget* dock = Panel(3 + palette);
  const int other = 1 - palette;
  dockRow_[static_cast<size_t>(palette)] = 0;
  if (DockedShown(other)) dockRow_[static_cast<size_t>(other)] = 1;
  dock->show();
  dock->setFloating(true);
  PaletteLayoutNow(palette);
  dock->move(main_.mapToGlobal(corner));
  dock->raise();
  // The bar shrinks to the rows left.
  DockRowsApply();
}

bool MainPalettes::DockRowsTake(int palette, bool fromGrip, int y) {
  const auto own = static_cast<size_t>(palette);
  const auto other = static_cast<size_t>(1 - palette);
  const bool otherDocked = DockedShown(1 - palette);
  const DockRows rows = DockRowsAfterDrop(fromGrip, fromGrip ? dockRow_[own] : int16_t{0},
                                          otherDocked ? dockRow_[other] : int16_t{0},
                                          Panel(4 - palette)->geometry().top(), y);
  const bool changed = rows.Own != dockRow_[own];
  dockRow_[own] = rows.Own;
  if (otherDocked) dockRow_[other] = rows.Other;
  return changed;
}

void MainPalettes::PaletteDockBack(int palette, int y) {
  QDockWidget* dock = Panel(3 + palette);
  (void)DockRowsTake(palette, false, y);
  dock->setFloating(false);
  if (main_.dockWidgetArea(dock) != Qt::TopDockWidgetArea) main_.addDockWidget(Qt::TopDockWidgetArea, dock);
  dock->show();
  // The bar grows to hold it in a row of its own.
  DockRowsApply();
}

void MainPalettes::DockRowsApply() {
  std::array<QDockWidget*, 2> docks{Panel(3), Panel(4)};
  std::array<bool, 2> inBar{};
  std::array<bool, 2> shown{};
  for (size_t k = 0; k < 2; ++k) {
    inBar[k] = !docks[k]->isFloating() && main_.dockWidgetArea(docks[k]) == Qt::TopDockWidgetArea;
    shown[k] = !docks[k]->isHidden();
  }
  // Row 1 above row 2; a palette hidden in the bar (row 0) below them, so
  // that it takes no row until it is shown again.
  const auto rank = [this](size_t k) { return dockRow_[k] > 0 ? dockRow_[k] : 3; };
  const size_t first = rank(1) < rank(0) ? 1 : 0;
  const std::array<size_t, 2> order{first, 1 - first};
  for (size_t k : order)
    if (inBar[k]) main_.removeDockWidget(docks[k]);
  for (size_t k : order) {
    if (!inBar[k]) continue;
    main_.addDockWidget(Qt::TopDockWidgetArea, docks[k], Qt::Vertical);
    docks[k]->setVisible(shown[k]);
  }
  for (int k = 0; k < 2; ++k)
    if (inBar[static_cast<size_t>(k)]) PaletteLayoutNow(k);
}

void MainPalettes::PaletteDockAt(int palette, Qt::DockWidgetArea area) {
  QDockWidget* dock = Panel(3 + palette);
  const int other = 1 - palette;
  dock->setFloating(false);
  main_.addDockWidget(area, dock, Qt::Vertical);
  dock->show();
  if (area == Qt::TopDockWidgetArea) {
    dockRow_[static_cast<size_t>(palette)] = DockedShown(other) ? 2 : 1;
    DockRowsApply();
  } else {
    dockRow_[static_cast<size_t>(palette)] = 0;
    if (DockedShown(other)) dockRow_[static_cast<size_t>(other)] = 1;
    PaletteLayoutNow(palette);
  }
}

void MainPalettes::DockRowsSet(int firstPalette) {
  for (QDockWidget* d : {Panel(3), Panel(4)}) {
    d->setFloating(false);
    if (main_.dockWidgetArea(d) != Qt::TopDockWidgetArea) main_.addDockWidget(Qt::TopDockWidgetArea, d, Qt::Vertical);
    d->show();
  }
  dockRow_[static_cast<size_t>(firstPalette)] = 1;
  dockRow_[static_cast<size_t>(1 - firstPalette)] = 2;
  DockRowsApply();
}

void MainPalettes::PaletteFloat(int palette, const QPoint& pos) { PaletteUndock(palette, main_.mapFromGlobal(pos)); }

}  // namespace hgn
