#include "ui/mainwindow/main_palettes.h"


#include <algorithm>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <qdrawutil.h>
#include <QFontMetrics>
#include <QTimer>
#include <QGuiApplication>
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

constexpr int kToolButton = 25;  // the tool buttons are square, 25 pixels
constexpr int kDockedRowWidth = 675;
constexpr int kFloatCaption = 14;  // the caption inside a floating layout's rows

// The text cells' lists drop down as lists of a fixed number of rows that
// scroll the others into view, whatever the platform's style does with a
// drop-down list (a style may lay all its rows over the screen).
class CellListStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QIcon Glyph(const char* name) {
  return QIcon(db::DataFilePath(QStringLiteral("icons/%1.svg").arg(QString::fromLatin1(name))));
}

// The rows of the bar: pixel line colours of the grooves and frame.
void GrooveLine(QPainter& p, const QLine& shadow, const QLine& light, const QPalette& pal) {
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(shadow);
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(light);
}

// The content of the tool palette: the buttons' grid at its top left. The
// user may size the panel freely; the palette then takes as many columns as
// fit and the panel the size of the grid.
class ToolHost : public QWidget {
 public:
  ToolHost() { setMinimumSize(kToolButton, kToolButton); }
  QWidget* Grid = nullptr;
  [[nodiscard]] QSize sizeHint() const override { return Grid != nullptr ? Grid->size() : QWidget::sizeHint(); }
};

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

// MainPalettes -----------------------------------------------------------------

MainPalettes::MainPalettes(FrmMDI& main, MainMenus& menus, ShellServices& shell)
    : QObject(&main), main_(main), menus_(menus), shell_(shell) {
  db::Database& menuDb = main_.Databases().MenuDb;
  for (const char* table : {"Topic", "PalTopic"}) {
    auto rs = menuDb.OpenTable(table);
    if (!rs.ok()) continue;
    for ((void)rs->MoveFirst(); !rs->Eof(); (void)rs->MoveNext()) {
      const auto id = rs->Long("Hlp_ID");
      const auto text = rs->Text("Text");
      if (!id.ok() || !text.ok()) break;
      // The palettes' own topics stand over the menus' rows of the same number.
      if (std::string(table) == "PalTopic" || *id == kTopicDisabled) topics_[*id] = *text;
    }
  }
  main_.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  std::array<QWidget*, 2> hosts{};
  for (int panel : {0, 1}) {
    auto* host = new QWidget;  // the grid host; the property grids fill it
    host->setFocusPolicy(Qt::StrongFocus);
    host->setAutoFillBackground(true);
    host->setBackgroundRole(QPalette::Base);
    host->setMinimumWidth(160);
    MakePanel(panel, host);
    hosts[static_cast<size_t>(panel)] = host;
  }
  grids_ = new GridPanels(*hosts[0], *hosts[1], main_.Databases().GridDb, main_, shell_);
  grids_->SetZoomSteps(&main_.Shell().Sheet().ZoomSteps);
  BuildToolPalette();
  BuildStdPalette();
  BuildEditPalette();
  // The object list drops down under the layer window's grid; its contents
  // come with the layer window.
  auto* list = new QFrame(nullptr, Qt::Popup);
  list->setFrameStyle(QFrame::Box | QFrame::Plain);
  list->resize(200, 160);
  panels_[5] = nullptr;
  objList_ = list;
  iro_ = new ColourPalette(&main_);
  grids_->SetPalette(*iro_);
  grids_->SetPassiveSurface([this](QWidget* w) { return w != nullptr && !PressCommitsEdit(w); });
  grids_->SetMenuMode([this](QWidget* w) { MenuModeFromPanel(w); });
  AddMainOperations();
  const QPalette pal = QApplication::palette();
  buttonColours_ = {pal.color(QPalette::Button).rgb(), pal.color(QPalette::Dark).rgb(), pal.color(QPalette::Light).rgb()};
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // The menu bar taking the keys for keyboard menu mode: the control it
    // took them from gets them back when a command's modal window closes.
    if (now != nullptr && now == main_.menuBar() && old != nullptr && old != now) barFrom_ = old;
    ModalKeysLanded(now);
    PanelCaptionFollow(now);
    // In keyboard menu mode entered from a panel's control that panel's
    // caption stays the active one.
    if (now != nullptr && now == main_.menuBar() && menuKeys_ != nullptr) PanelCaptionFollow(menuKeys_);
    // The keys went on to a panel or a window of its own (not a drop-down),
    // not to the main window.
    if (now != nullptr && now->window() != &main_ && now->window()->windowType() != Qt::Popup) {
      keysLeft_ = nullptr;
      menuKeys_ = nullptr;
    }
    // A panel's control taking the keys: a later activation of the main
    // window is the user's again.
    if (now != nullptr)
      for (int p : {0, 1, 2})
        if (panels_[static_cast<size_t>(p)]->isAncestorOf(now)) drawingClaimed_ = false;
    // The bar leaving keyboard menu mode hands its keys back.
    if (old != nullptr && old == main_.menuBar()) MenuKeysBack();
  });
  for (int16_t m = kMenuFile; m <= kMenuHelp; ++m)
    connect(menus_.Menu(m), &QMenu::aboutToHide, this, &MainPalettes::MenuKeysBack);
}

QWidget* MainPalettes::KeysPlace() const {
  // A command chosen from a menu of the bar, or pressed on a palette, that
  // a floating panel's control had the keys for (the click took them to the
  // main window): they are that control's.
  if (menuKeys_ != nullptr) return menuKeys_;
  if (pressKeys_ != nullptr) return pressKeys_;
  QWidget* f = QApplication::focusWidget();
  // Keyboard menu mode and an open drop-down hold the keys only for the
  // while: they go back to the control the menu bar took them from.
  if (f == nullptr || f == main_.menuBar() || qobject_cast<QMenu*>(f) != nullptr ||
      (f->window()->windowType() == Qt::Popup && !objList_->isAncestorOf(f)))
    return barFrom_;
  return f;
}

void MainPalettes::CommandKeysTake() {
  if (commandDepth_++ == 0) commandKeys_ = KeysPlace();
}

void MainPalettes::CommandKeysDrop() {
  if (commandDepth_ > 0 && --commandDepth_ == 0) commandKeys_ = nullptr;
}

void MainPalettes::ModalKeysTake() {
  // Only the first modal window: one shown from inside it (a message over a
  // dialog) gives the keys back to that window, which the platform does. A
  // command that shows it may have moved the keys before (to the drawing it
  // closes): they were where they were when the command began.
  if (modalKeysHeld_) return;
  modalKeysHeld_ = true;
  modalKeys_ = commandDepth_ > 0 ? commandKeys_.data() : KeysPlace();
  keysBackArmed_ = false;
}

void MainPalettes::ModalKeysGive() {
  if (!modalKeysHeld_ || QApplication::activeModalWidget() != nullptr) return;
  modalKeysHeld_ = false;
  QPointer<QWidget> w = std::exchange(modalKeys_, nullptr);
  // The keys go back to the control that had them when the modal window took
  // them, whichever window it was and however it was closed; a control that
  // is gone, hidden or disabled meanwhile, or a drawing that is no longer
  // the active one, leaves them to the active drawing. The control is its
  // window's focus at once, so that the window manager's activation of that
  // window brings them there and a command that moves the keys on purpose
  // after the window closed (a drawing opened, FocusClaimed) still does.
  const auto usable = [this](QWidget* c) {
    if (c == nullptr || !c->isVisible() || !c->isEnabled() || c->window()->isModal()) return false;
    for (QWidget* p = c; p != nullptr; p = p->parentWidget())
      if (auto* doc = qobject_cast<GRPFrm*>(p)) return doc == UsableDoc();
    return true;
  };
  if (!usable(w)) w = nullptr;
  GRPFrm* doc = UsableDoc();
  if (w != nullptr)
    w->setFocus(Qt::ActiveWindowFocusReason);
  else if (doc != nullptr)
    doc->Zumen()->setFocus(Qt::ActiveWindowFocusReason);
  else
    main_.MainTakeFocus();
  keysBack_ = doc != nullptr && w == doc->Zumen() ? nullptr : w.data();
  keysBackArmed_ = true;
}

void MainPalettes::ModalKeysLanded(QWidget* now) {
  // The window manager activates a window of its own choosing once the modal
  // window is gone (the main window, or the floating panel active before
  // it): where the keys land there is not where they belong (a floating
  // panel's control, the drawing a command gave them to), they are brought
  // there once.
  if (!keysBackArmed_ || now == nullptr || QApplication::activeModalWidget() != nullptr) return;
  keysBackArmed_ = false;
  QPointer<QWidget> w = std::exchange(keysBack_, nullptr);
  if (w == nullptr) {
    GRPFrm* doc = UsableDoc();
    if (doc == nullptr || now == doc->Zumen()) return;
  } else if (now == w) {
    return;
  }
  QPointer<QWidget> landed = now;
  const bool drawing = w == nullptr;
  QTimer::singleShot(0, this, [this, w, landed, drawing] {
    if (landed == nullptr || QApplication::activeModalWidget() != nullptr || QApplication::focusWidget() != landed)
      return;
    if (drawing) {
      KeysBackTo(nullptr);
      return;
    }
    if (w == nullptr || !w->isVisible() || !w->isEnabled()) return;
    bool inPanel = false;
    for (int p : {0, 1, 2})
      if (panels_[static_cast<size_t>(p)]->isAncestorOf(w)) inPanel = true;
    if (inPanel) {
      PanelFocusRestore(w);
      return;
    }
    if (!w->window()->isActiveWindow()) w->window()->activateWindow();
    w->setFocus(Qt::ActiveWindowFocusReason);
  });
}

void MainPalettes::MenuKeysBack() {
  if (menuKeys_ == nullptr) return;
  // Once the menu is left without a command that moved the focus (a click
  // on a box opened it, which first took the activation), the floating
  // panel control that had the keys gets them back.
  QTimer::singleShot(0, this, [this] {
    QMenuBar* bar = main_.menuBar();
    if (menuKeys_ == nullptr || bar->activeAction() != nullptr || QApplication::activePopupWidget() != nullptr)
      return;
    PanelKeysBack(std::exchange(menuKeys_, nullptr));
  });
}

void MainPalettes::MenuModeFromPanel(QWidget* w) {
  // The panel is a window of its own: the main window, whose bar takes the
  // keys, becomes the active one.
  if (!main_.isActiveWindow()) main_.activateWindow();
  menus_.KeyboardMenuMode();
  menuKeys_ = w;
}

void MainPalettes::KeysBackAfterActivation() {
  if (!keysBackPending_ || QApplication::activeWindow() == nullptr) return;
  keysBackPending_ = false;
  // The whole program comes forward, also when the window manager brought
  // only a floating panel (which stays above the main window).
  main_.raise();
  QPointer<QWidget> w = std::exchange(keysBackTo_, nullptr);
  if (pressedSinceActive_ || !main_.isEnabled()) return;
  KeysBackTo(w);
  // A window manager may turn down the request to activate another window of
  // the program while the click that activated the program is still held: it
  // is asked once more when the click is let go.
  keysBackAgain_ = true;
  keysBackAgainTo_ = w;
}

void MainPalettes::KeysBackTo(QWidget* w) {
  if (w != nullptr) {
    PanelFocusRestore(w);
    return;
  }
  // No panel had the keys: the drawing (or, without a usable one, the bar)
  // gets them back, also when the window manager gave the activation to a
  // floating panel; no panel's caption turns active.
  if (GRPFrm* doc = UsableDoc()) {
    PanelTitleActivate(0);
    doc->SetFocus();
  } else {
    if (!main_.isActiveWindow()) main_.activateWindow();
    main_.MainTakeFocus();
  }
}

void MainPalettes::PanelKeysBack(QWidget* w) {
  // A command that opened a modal window leaves the focus to it.
  if (w == nullptr || !w->isVisible() || QApplication::activeModalWidget() != nullptr) return;
  // The tool palette's keys go to the current tool's button.
  if (panels_[2]->isAncestorOf(w))
    PanelFocus(2);
  else
    PanelFocusRestore(w);
}

void MainPalettes::PanelCaptionFollow(QWidget* now) {
  // A control of a floating panel that gets the focus makes that panel's
  // caption the active one.
  if (now == nullptr) return;
  for (int p : {0, 1, 2}) {
    const QDockWidget* d = panels_[static_cast<size_t>(p)];
    if (d == nullptr || !d->isAncestorOf(now)) continue;
    if (!titles_[static_cast<size_t>(p)]->IsActive()) {
      PanelTitleActivate(0);
      PanelTitleActivate(static_cast<int16_t>(p == 2 ? 1 : p + 2));
    }
    return;
  }
}

MainPalettes::~MainPalettes() {
  qApp->removeEventFilter(this);
  delete objList_;
  delete outline_;
}

QDockWidget* MainPalettes::Panel(int panel) const {
  if (panel < 0 || panel > 4) return nullptr;
  return panels_[static_cast<size_t>(panel)];
}

PanelTitle* MainPalettes::Title(int panel) const {
  if (panel < 0 || panel > 4) return nullptr;
  return titles_[static_cast<size_t>(panel)];
}

QDockWidget* MainPalettes::MakePanel(int panel, QWidget* content) {
  auto* dock = new QDockWidget(PanelCaption(panel), &main_);
  dock->setObjectName(QStringLiteral("WinDai%1").arg(panel));
  dock->setWidget(content);
  auto* title = new PanelTitle(PanelCaption(panel), *dock);
  dock->setTitleBarWidget(title);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  const bool palette = panel == 3 || panel == 4;
  dock->setAllowedAreas(palette ? Qt::TopDockWidgetArea | Qt::LeftDockWidgetArea : Qt::NoDockWidgetArea);
  main_.addDockWidget(palette ? Qt::TopDockWidgetArea : Qt::RightDockWidgetArea, dock);
  if (!palette) {
    // A floating panel comes on the screen only with a drawing window
    // (PanelDispSet), so after the main window: the window manager keeps a
    // window above the one it belongs to only when that one was on the
    // screen before it. Shown now, the panel would come before the main
    // window and fall behind it at every click on its caption.
    dock->hide();
    dock->setFloating(true);
  }
  dock->installEventFilter(this);
  if (const int32_t topic = PanelTopic(panel); topic != 0) WhatsThisSet(title, topic, true);
  // A palette's grip and caption take their presses in What's-This mode as
  // at other times: the grip drags the palette, the caption does nothing,
  // and the mode goes on.
  if (palette) {
    title->setAttribute(Qt::WA_CustomWhatsThis);
    for (QLabel* label : title->findChildren<QLabel*>()) label->setAttribute(Qt::WA_CustomWhatsThis);
  }
  panels_[static_cast<size_t>(panel)] = dock;
  titles_[static_cast<size_t>(panel)] = title;
  if (palette) {
    const int k = panel - 3;
    connect(dock, &QDockWidget::topLevelChanged, this, [this, k] { PaletteLayoutNow(k); });
    connect(dock, &QDockWidget::dockLocationChanged, this, [this, k] { PaletteLayoutNow(k); });
  }
  return dock;
}

QToolButton* MainPalettes::MakeButton(const PaletteButtonDef& def, QWidget* parent, int size) {
  auto* b = new QToolButton(parent);
  b->setIcon(Glyph(def.Icon));
  b->setIconSize(QSize(16, 16));
  b->setFixedSize(size == kToolButton ? QSize(size, size) : kPaletteButtonSize);
  b->setAutoRaise(true);
  b->setToolTip(QString::fromUtf8(def.Tip));
  b->setFocusPolicy(Qt::NoFocus);
  b->installEventFilter(this);
  WhatsThisSet(b, def.Topic, true);
  return b;
}

void MainPalettes::WhatsThisSet(QWidget* w, int32_t topic, bool enabled) {
  const auto t = topics_.find(enabled ? topic : kTopicDisabled);
  w->setWhatsThis(t != topics_.end() ? t->second : QString());
}

void MainPalettes::BuildToolPalette() {
  auto* host = new ToolHost;
  host->setFocusPolicy(Qt::NoFocus);
  toolHost_ = host;
  toolGrid_ = new QWidget(host);
  host->Grid = toolGrid_;
  toolGrid_->setFocusPolicy(Qt::NoFocus);
  toolGroup_ = new QButtonGroup(this);
  toolGroup_->setExclusive(true);
  for (int i = 0; i < kToolCount; ++i) {
    QToolButton* b = MakeButton(ToolDef(i), toolGrid_, kToolButton);
    b->setIconSize(QSize(20, 20));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::StrongFocus);
    toolGroup_->addButton(b, i);
    tools_[static_cast<size_t>(i)] = b;
  }
  tools_[0]->setChecked(true);
  connect(toolGroup_, &QButtonGroup::idClicked, this, [this](int id) { ToolChoose(static_cast<int16_t>(id)); });
  MakePanel(2, toolHost_);
  ToolPaletteLayout();
}

void MainPalettes::ToolPaletteLayout() {
  if (toolGrid_ == nullptr) return;
  const int n = std::clamp(toolColumns_, 1, kToolCount);
  for (int i = 0; i < kToolCount; ++i) {
    const int row = i / n;
    const int col = i % n;
    tools_[static_cast<size_t>(i)]->move(kToolButton * col, kToolButton * row);
  }
  const int rows = (kToolCount + n - 1) / n;
  toolGrid_->setFixedSize(kToolButton * n, kToolButton * rows);
}

void MainPalettes::BuildStdPalette() {
  auto* bar = new PaletteBar(0);
  bars_[0] = bar;
  for (int i = 0; i < kStdButtonCount; ++i) {
    const PaletteButtonDef& def = StdButtonDef(i);
    QToolButton* b = MakeButton(def, bar, 0);
    b->setEnabled(false);  // the first refresh enables what can run
    connect(b, &QToolButton::clicked, this, [this, cmd = def.Cmd] { CommandButtonRun(cmd); });
    b->setProperty("hgnCmd", QPoint(def.Cmd.Menu, def.Cmd.Item));
    mbuttons_[static_cast<size_t>(i)] = b;
    bar->AddButton(b);
  }
  QWidget* monitor0 = nullptr;
  for (int f = 0; f < 2; ++f) {
    // A monitor field: the icon and the value.
    auto* field = new QWidget(bar);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(field);
    icon->setPixmap(Glyph(MonitorDef(f).Icon).pixmap(16, 16));
    icon->setFixedSize(20, 22);
    icon->setAlignment(Qt::AlignCenter);
    icon->setToolTip(QString::fromUtf8(MonitorDef(f).Tip));
    WhatsThisSet(icon, MonitorDef(f).Topic, true);
    auto* value = new QLabel(f == 0 ? QStringLiteral("LT") : QStringLiteral("XY"), field);
    value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    WhatsThisSet(value, MonitorDef(f).Topic, true);
    row->addWidget(icon);
    row->addWidget(value, 1);
    moniLbl_[static_cast<size_t>(f)] = value;
    bar->AddCell(field);
    if (f == 0) monitor0 = field;
  }
  loadBar_ = new LoadBarBox(bar, monitor0, moniLbl_[0]);
  bar->SetLoadBar(loadBar_);
  auto* mark = new QToolButton(bar);
  mark->setArrowType(Qt::RightArrow);
  mark->setAutoRaise(false);
  mark->setFocusPolicy(Qt::NoFocus);
  bar->SetOverflowMark(mark);
  bar->Layout(0);
  MakePanel(3, bar);
}

void MainPalettes::BuildEditPalette() {
  auto* bar = new PaletteBar(1);
  bars_[1] = bar;
  for (int c = 0; c < kTextCellCount; ++c) {
    auto* cell = new TextCell(bar);
    cell->arrowClose = [this] {
      PanelTitleActivate(0);
      if (GRPFrm* doc = UsableDoc()) doc->SetFocus();
    };
    cell->setToolTip(QString::fromUtf8(TextCellDef(c).Tip));
    cell->setFocusPolicy(Qt::NoFocus);
    cell->setEnabled(false);
    QFont f = cell->font();
    f.setPointSizeF(8.0);
    cell->setFont(f);
    cell->installEventFilter(this);
    WhatsThisSet(cell, TextCellDef(c).Topic, false);
    connect(cell, &QComboBox::activated, this, [this, c](int index) { CellChosen(c, index); });
    cells_[static_cast<size_t>(c)] = cell;
    bar->AddCell(cell);
  }
  // The drop-down lists: the screen's fonts, the 17 sizes, the zoom steps;
  // the font lists show 13 rows at most, the zoom list its 8.
  auto* listStyle = new CellListStyle;
  listStyle->setParent(bar);
  for (QComboBox* cell : cells_) {
    cell->setStyle(listStyle);
    cell->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cell->view()->setTextElideMode(Qt::ElideNone);  // a long name is cut at the list's edge
  }
  cells_[0]->setMaxVisibleItems(13);
  cells_[1]->setMaxVisibleItems(13);
  cells_[2]->setMaxVisibleItems(8);
  // Only the zoom list is held inside the main window.
  static_cast<TextCell*>(cells_[2])->keepInside = &main_;
  cells_[0]->view()->setMinimumWidth(136);
  // The sizes keep their 40 pixels beside the list's scroll bar.
  cells_[1]->view()->setMinimumWidth(40 + cells_[1]->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  cells_[2]->view()->setMinimumWidth(64);
  CellsFill();
  for (int i = 0; i < kEditButtonCount; ++i) {
    const PaletteButtonDef& def = EditButtonDef(i);
    QToolButton* b = MakeButton(def, bar, 0);
    b->setEnabled(false);
    if (i <= 5) {
      b->setCheckable(true);
      connect(b, &QToolButton::clicked, this, [this, i] { EditToggleRelease(i); });
      b->setProperty("hgnToggle", i);
    } else {
      connect(b, &QToolButton::clicked, this, [this, cmd = def.Cmd] { CommandButtonRun(cmd); });
      b->setProperty("hgnCmd", QPoint(def.Cmd.Menu, def.Cmd.Item));
    }
    ebuttons_[static_cast<size_t>(i)] = b;
    bar->AddButton(b);
  }
  auto* mark = new QToolButton(bar);
  mark->setArrowType(Qt::RightArrow);
  mark->setFocusPolicy(Qt::NoFocus);
  bar->SetOverflowMark(mark);
  bar->Layout(0);
  MakePanel(4, bar);
}

void MainPalettes::CellsFill() {
  filling_ = true;
  cells_[0]->clear();
  cells_[0]->addItems(gdi::ScreenFontFamilies());
  cells_[1]->clear();
  for (float s : FontSizes()) cells_[1]->addItem(FontSizeText(s));
  cells_[2]->clear();
  if (auto rs = main_.Databases().ListDb.OpenTable("ZMSTR"); rs.ok()) {
    for ((void)rs->MoveFirst(); !rs->Eof() && cells_[2]->count() < 8; (void)rs->MoveNext()) {
      const auto text = rs->Text("head");
      if (!text.ok()) break;
      cells_[2]->addItem(QLatin1Char(' ') + *text);
    }
  }
  for (QComboBox* c : cells_) c->setCurrentIndex(-1);
  filling_ = false;
}

void MainPalettes::AddMainOperations() {
  OperationTable& ops = main_.Operations();
  ops.Add(QStringLiteral("PanelShow"), [this](OpArgs& a) { PanelShow(a.N); });
  ops.Add(QStringLiteral("PaletteToggle"), [this](OpArgs& a) {
    QDockWidget* dock = Panel(a.N);
    if (dock == nullptr || (a.N != 3 && a.N != 4)) return;
    const int own = a.N - 3;
    const int other = 1 - own;
    if (!dock->isHidden()) {
      // The palette left in the bar moves up to the first row.
      if (DockedShown(own) && DockedShown(other)) dockRow_[static_cast<size_t>(other)] = 1;
      dockRow_[static_cast<size_t>(own)] = 0;
      dock->hide();
    } else {
      // A docked palette shown again takes the row below the other docked
      // one; alone it takes the first. A floating one floats again.
      const bool below = DockedShown(other);
      dock->show();
      if (dock->isFloating())
        PaletteLayoutNow(own);
      else
        dockRow_[static_cast<size_t>(own)] = below ? 2 : 1;
    }
    DockRowsApply();
  });
}

void MainPalettes::SetColorTable(const std::array<int32_t, 48>& table) { iro_->SetTable(table); }

void MainPalettes::IroShow(int16_t code, int32_t colour, const QPoint& globalPos) {
  iro_->IroSelectSet(code, colour);
  iro_->move(globalPos);
  iro_->show();
}

GRPFrm* MainPalettes::UsableDoc() const { return menus_.UsableDoc(); }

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

// The tool palette ---------------------------------------------------------------

void MainPalettes::ToolChoose(int16_t tool) {
  if (tool < 0 || tool >= kToolCount) return;
  PanelTitleActivate(0);
  PanelTitleActivate(1);
  tools_[static_cast<size_t>(tool)]->setChecked(true);
  if (tool == currentTool_) return;
  currentTool_ = tool;
  if (GRPFrm* doc = main_.ActiveDoc()) {
    OpArgs a;
    a.N = currentTool_;
    doc->Operations().Run(QStringLiteral("ToolChange"), a);
  }
}

bool MainPalettes::ToolKey(int16_t tool, int key, bool shift) {
  (void)tool;
  std::optional<int16_t> next;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: {
      PanelTitleActivate(0);
      GRPFrm* doc = main_.ActiveDoc();
      if (doc == nullptr) return true;
      if (key != Qt::Key_Escape && currentTool_ != 0) {
        OpArgs a;
        doc->Operations().Run(QStringLiteral("KeyObjSet"), a);
      }
      doc->SetFocus();
      return true;
    }
    case Qt::Key_Tab: next = ToolTabNext(currentTool_, shift); break;
    case Qt::Key_Backtab: next = ToolTabNext(currentTool_, true); break;
    case Qt::Key_Left: next = ToolNeighbour(currentTool_, toolColumns_, -1, 0); break;
    case Qt::Key_Right: next = ToolNeighbour(currentTool_, toolColumns_, 1, 0); break;
    case Qt::Key_Up: next = ToolNeighbour(currentTool_, toolColumns_, 0, -1); break;
    case Qt::Key_Down: next = ToolNeighbour(currentTool_, toolColumns_, 0, 1); break;
    default: return false;
  }
  if (next) {
    tools_[static_cast<size_t>(*next)]->setFocus(Qt::TabFocusReason);
    ToolChoose(*next);
  }
  return true;
}

void MainPalettes::ToolFollow(int16_t tool) {
  // The window being activated keeps its own tool (and pointer); the palette
  // only shows it. It may not stand first in the window order yet.
  if (tool < 0 || tool >= kToolCount) return;
  tools_[static_cast<size_t>(tool)]->setChecked(true);
  currentTool_ = tool;
}

void MainPalettes::ToolButtonsInit() {
  currentTool_ = 0;
  tools_[0]->setChecked(true);
}

// Commands -----------------------------------------------------------------------

void MainPalettes::CommandButtonRun(const MenuCmdId& cmd) {
  if (cmd.Menu < 0) return;
  menus_.MenuCmdRun(cmd.Menu, cmd.Item);
  if (main_.IsUnloaded()) return;
  if (GRPFrm* doc = UsableDoc()) MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  else MButtonReset(main_.Databases().MenuDb, 0, dummyUndo_);
  EButtonReset();
}

void MainPalettes::EditValueSet(int i, int16_t value) {
  editValue_[static_cast<size_t>(i)] = value;
  QToolButton* b = ebuttons_[static_cast<size_t>(i)];
  b->setEnabled(value >= 0);
  b->setChecked(value == 1);
  WhatsThisSet(b, EditButtonDef(i).Topic, value >= 0);
}

void MainPalettes::EditToggleRelease(int i) {
  const int16_t value = editValue_[static_cast<size_t>(i)];
  if (value < 0) return;
  if (value == 0) {
    EditValueSet(i, 1);
    if (i >= 3)
      for (int k = 3; k <= 5; ++k)
        if (k != i) EditValueSet(k, 0);
  } else if (i <= 2) {
    EditValueSet(i, 0);
  } else if (i == 4) {
    EditValueSet(4, 1);  // the centre stays on
  } else {
    // Switching off left or right alignment selects centred alignment.
    EditValueSet(i, 0);
    EditValueSet(4, 1);
  }
  GRPFrm* doc = main_.ActiveDoc();
  if (doc == nullptr) return;
  OpArgs a;
  if (i <= 2) {
    a.N = static_cast<int16_t>(i);
    a.Flag = editValue_[static_cast<size_t>(i)] == 1;
    doc->Operations().Run(QStringLiteral("NewStySet"), a);
  } else {
    for (int k = 3; k <= 5; ++k)
      if (editValue_[static_cast<size_t>(k)] == 1) a.N = static_cast<int16_t>(k - 3);
    doc->Operations().Run(QStringLiteral("NewAlgSet"), a);
  }
}

void MainPalettes::CellChosen(int cell, int index) {
  if (filling_ || index < 0) return;
  GRPFrm* doc = UsableDoc();
  if (doc == nullptr) return;
  OpArgs a;
  if (cell == 2) {
    a.N = static_cast<int16_t>(index);
    doc->Operations().Run(QStringLiteral("SetZoom"), a);
  } else {
    a.N = static_cast<int16_t>(cell);
    a.Text = cells_[static_cast<size_t>(cell)]->itemText(index);
    // The entry the cell already shows changes nothing, not even the
    // window's font for new texts.
    if (cell < 2 && a.Text == cellLabels_[static_cast<size_t>(cell)]) {
      EButtonReset();
      doc->SetFocus();
      return;
    }
    if (cell == 1) a.Value = FontSizes()[static_cast<size_t>(std::clamp(index, 0, 16))];
    doc->Operations().Run(QStringLiteral("NewFontSet"), a);
  }
  EButtonReset();
  doc->SetFocus();
}

// The states ---------------------------------------------------------------------

void MainPalettes::MButtonReset(db::Database&, int16_t, UndoRecord&) {
  std::map<int16_t, std::vector<bool>> rows;
  auto enabled = [&](const MenuCmdId& cmd) {
    auto it = rows.find(cmd.Menu);
    if (it == rows.end()) it = rows.emplace(cmd.Menu, menus_.RowsEnabledNow(cmd.Menu)).first;
    return cmd.Item >= 0 && static_cast<size_t>(cmd.Item) < it->second.size() && it->second[static_cast<size_t>(cmd.Item)];
  };
  for (int i = 0; i < kStdButtonCount; ++i) {
    QToolButton* b = mbuttons_[static_cast<size_t>(i)];
    const bool on = enabled(StdButtonDef(i).Cmd);
    if (b->isEnabled() != on) b->setEnabled(on);
    WhatsThisSet(b, StdButtonDef(i).Topic, on);
  }
  // The undo and repeat tips name what a click would do.
  GRPFrm* doc = UsableDoc();
  QString name;
  if (doc != nullptr && doc->Operations().Ask(QStringLiteral("CheckReP"), 7, &name))
    mbuttons_[7]->setToolTip((doc->Operations().Ask(QStringLiteral("CheckRet")) ? QStringLiteral("元に戻す ")
                                                                                  : QStringLiteral("やり直し ")) +
                             name);
  else
    mbuttons_[7]->setToolTip(kNoUndoTip);
  if (doc != nullptr && doc->Operations().Ask(QStringLiteral("CheckReP"), 8, &name))
    mbuttons_[8]->setToolTip(QStringLiteral("繰り返し ") + name);
  else
    mbuttons_[8]->setToolTip(kNoRepeatTip);
}

void MainPalettes::EButtonReset() {
  GRPFrm* doc = UsableDoc();
  // Styles and alignment: asked of the window, which must also take them.
  int16_t style = -1;
  bool underline = false;
  int16_t align = -1;
  bool alignKnown = false;
  OpArgs font;
  bool fontKnown = false;
  if (doc != nullptr) {
    OperationTable& ops = doc->Operations();
    if (ops.Has(QStringLiteral("NewStySet")) && ops.Run(QStringLiteral("FontCheck"), font)) {
      fontKnown = true;
      style = font.N;
      underline = font.Flag;
    }
    OpArgs a;
    alignKnown = ops.Has(QStringLiteral("NewAlgSet")) && ops.Run(QStringLiteral("AlignCheck"), a);
    if (alignKnown) align = a.N;
  }
  if (fontKnown) {
    EditValueSet(0, style == 2 || style == 3 ? 1 : 0);
    EditValueSet(1, style == 1 || style == 3 ? 1 : 0);
    EditValueSet(2, underline ? 1 : 0);
  } else {
    for (int i = 0; i < 3; ++i) EditValueSet(i, -1);
  }
  // Differing alignments (-1) leave all three off.
  for (int k = 0; k < 3; ++k) EditValueSet(3 + k, !alignKnown ? -1 : align == k ? 1 : 0);

  std::map<int16_t, std::vector<bool>> rows;
  for (int i = 6; i < kEditButtonCount; ++i) {
    const MenuCmdId cmd = EditButtonDef(i).Cmd;
    auto it = rows.find(cmd.Menu);
    if (it == rows.end()) it = rows.emplace(cmd.Menu, menus_.RowsEnabledNow(cmd.Menu)).first;
    const bool on = static_cast<size_t>(cmd.Item) < it->second.size() && it->second[static_cast<size_t>(cmd.Item)];
    QToolButton* b = ebuttons_[static_cast<size_t>(i)];
    if (b->isEnabled() != on) b->setEnabled(on);
    WhatsThisSet(b, EditButtonDef(i).Topic, on);
  }
  // The display toggles name what a click will do.
  const char* queries[] = {"CheckMLDsp", "CheckTLDsp", "CheckSLDsp"};
  for (int k = 0; k < 3; ++k) {
    const bool shown = doc != nullptr && doc->Operations().Ask(QString::fromLatin1(queries[k]));
    ebuttons_[static_cast<size_t>(15 + k)]->setToolTip(DisplayToggleTip(15 + k, shown));
  }

  // The text cells: the font name and size of the selection, the zoom step.
  filling_ = true;
  const bool fontCells = doc != nullptr && fontKnown && doc->Operations().Has(QStringLiteral("NewFontSet"));
  for (int c = 0; c < 2; ++c) {
    QComboBox* cell = cells_[static_cast<size_t>(c)];
    cell->setEnabled(fontCells);
    WhatsThisSet(cell, TextCellDef(c).Topic, fontCells);
    const QString text = !fontKnown ? QString() : c == 0 ? font.Text : FontSizeText(font.Value);
    cellLabels_[static_cast<size_t>(c)] = text;
    const int index = text.isEmpty() ? -1 : cell->findText(text, Qt::MatchExactly);
    cell->setPlaceholderText(text);
    cell->setCurrentIndex(index);
  }
  OpArgs zoom;
  const bool zoomCell = doc != nullptr && doc->Operations().Has(QStringLiteral("SetZoom")) &&
                        doc->Operations().Run(QStringLiteral("CheckZoom"), zoom);
  cells_[2]->setEnabled(zoomCell);
  WhatsThisSet(cells_[2], TextCellDef(2).Topic, zoomCell);
  cells_[2]->setCurrentIndex(zoomCell ? zoom.N : -1);
  if (!zoomCell) static_cast<TextCell*>(cells_[2])->SetShownText(QString());
  filling_ = false;
}

void MainPalettes::ZoomLabelsSet(int16_t zoom, int16_t layerZoom, int16_t nowLB) {
  grids_->ZoomRowSet(zoom, layerZoom, nowLB);
  filling_ = true;
  cells_[2]->setCurrentIndex(layerZoom >= 0 && layerZoom < cells_[2]->count() ? layerZoom : -1);
  static_cast<TextCell*>(cells_[2])->SetShownText(ZoomText(zoom, layerZoom, false));
  filling_ = false;
}

void MainPalettes::ZoomCellFromLayer(GRPFrm& doc, int16_t layer) {
  // The zoom cell names the listed layer's zoom in the window whose list it
  // is: its step, or the window's fit or the layer's own percentage, which
  // the shared zoom slots take over first.
  auto rs = OpenLayerRow(doc.WorkDB(), layer);
  if (!rs.ok()) return;
  int16_t layerZoom = rs->Int16("LayerZoom").value_or(0);
  if (layerZoom < 0 || layerZoom > 7) layerZoom = 0;
  std::array<int16_t, 8>& steps = main_.Shell().Sheet().ZoomSteps;
  if (doc.FitZoomTag() != 0) steps[0] = doc.FitZoomTag();
  if (auto z7 = rs->Int16("Zm7"); z7.ok()) steps[7] = *z7;
  const int16_t zoom = steps[static_cast<size_t>(layerZoom)];
  filling_ = true;
  cells_[2]->setCurrentIndex(layerZoom < cells_[2]->count() ? layerZoom : -1);
  static_cast<TextCell*>(cells_[2])->SetShownText(ZoomText(zoom, layerZoom, false));
  filling_ = false;
}

// MainPanels ---------------------------------------------------------------------

void MainPalettes::DockBarPalettes() {
  menus_.DockBarPalettes();
  DockRowsSet(0);
}

void MainPalettes::MenuBarRebuild(int16_t n) {
  menus_.MenuBarRebuild(n);
  MenuBarLayout();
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

namespace {
constexpr int kAskAgainMost = 16;  // requests of a panel's place again after late reports of others
}  // namespace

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
    const QPoint at = panel ? PanelPlace(static_cast<int>(p)) : d->frameGeometry().topLeft();
    QRect r = QRect(at, d->frameGeometry().size()).translated(panel ? shift : paletteShift);
    if (panel && placeKnown_[p]) r.moveTopLeft(client.topLeft() + placed_[p]);
    if (r.right() > client.right()) r.moveRight(client.right());
    if (r.bottom() > client.bottom()) r.moveBottom(client.bottom());
    if (r.left() < client.left()) r.moveLeft(client.left());
    if (r.top() < client.top()) r.moveTop(client.top());
    // Also where Qt has it elsewhere: while the window manager frames a
    // panel, it reports its frame's passing places.
    if (r.topLeft() == at && r.topLeft() == d->frameGeometry().topLeft()) continue;
    if (!panel) {
      d->move(r.topLeft());
      continue;
    }
    std::rotate(movedTo_[p].rbegin(), movedTo_[p].rbegin() + 1, movedTo_[p].rend());
    movedTo_[p][0] = r.topLeft();
    PanelMoveTo(static_cast<int>(p), r.topLeft());
  }
}

void MainPalettes::PopupsLoad() {
  menus_.PopupsLoad();
  // The end of the start-up: the buttons take the states of the window that
  // is open now, or of none.
  if (GRPFrm* doc = UsableDoc())
    MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  else
    MButtonReset(main_.Databases().MenuDb, 0, dummyUndo_);
  EButtonReset();
}

void MainPalettes::PopupCloseAll() {
  menus_.PopupCloseAll();
  for (QComboBox* c : cells_)
    if (c != nullptr) c->hidePopup();
}

bool MainPalettes::LostAllEditCheck() { return menus_.LostAllEditCheck() || grids_->LostAllEditCheck(); }

void MainPalettes::PanelDispSet(bool on) {
  menus_.PanelDispSet(on);
  docOpen_ = on;
  for (int p = 0; p < 3; ++p) {
    QDockWidget* d = panels_[static_cast<size_t>(p)];
    const bool show = on && panelShown_[static_cast<size_t>(p)];
    if (d->isHidden() == show) d->setVisible(show);
  }
}

void MainPalettes::MenuStateSet(bool on) {
  menus_.MenuStateSet(on);
  if (!on) {
    // No usable window: every state from the menu rows, the cells and the
    // two coordinate monitors blank.
    MButtonReset(main_.Databases().MenuDb, 0, dummyUndo_);
    EButtonReset();
    MonitorSet(0, QString());
    MonitorSet(1, QString());
  }
}

void MainPalettes::MenuBarLayout() {
  menus_.MenuBarLayout();
  for (int k = 0; k < 2; ++k)
    if (!Panel(3 + k)->isFloating()) PaletteLayoutNow(k);
}

void MainPalettes::PanelTitleActivate(int16_t state) {
  menus_.PanelTitleActivate(state);
  switch (state) {
    case 0:
      for (int p = 0; p < 3; ++p) titles_[static_cast<size_t>(p)]->SetActive(false);
      break;
    case 1:
    case 2:
    case 3: {
      const int p = state == 1 ? 2 : state - 2;
      titles_[static_cast<size_t>(p)]->SetActive(true);
      panels_[static_cast<size_t>(p)]->raise();
      break;
    }
    default: break;
  }
}

void MainPalettes::PaletteTitleActivate(bool active) {
  // Docked, the palettes show a grip instead, which keeps its look.
  for (int p : {3, 4}) titles_[static_cast<size_t>(p)]->SetActive(active);
}

void MainPalettes::MaximizedControlsShow(bool on) { menus_.MaximizedControlsShow(on); }

void MainPalettes::OptionMenuReset() { menus_.OptionMenuReset(); }
void MainPalettes::fgiStr(int16_t i) {
  menus_.fgiStr(i);
  grids_->fgiStr(main_.ActiveDoc(), i);
}
void MainPalettes::InitReset() {
  menus_.InitReset();
  grids_->InitReset();
}
void MainPalettes::ObjListBuild(db::Database& d, int16_t layer) {
  menus_.ObjListBuild(d, layer);
  GRPFrm* doc = main_.ActiveDoc();
  if (doc != nullptr && &doc->WorkDB() == &d) ZoomCellFromLayer(*doc, layer);
  grids_->ObjListBuild(doc != nullptr && &doc->WorkDB() == &d ? doc : nullptr);
}
void MainPalettes::ObjListBuildAndButtons(db::Database& d, int16_t layer, UndoRecord& undo) {
  menus_.ObjListBuild(d, layer);
  GRPFrm* doc = main_.ActiveDoc();
  if (doc != nullptr && &doc->WorkDB() == &d) ZoomCellFromLayer(*doc, layer);
  if (grids_->ObjListBuild(doc != nullptr && &doc->WorkDB() == &d ? doc : nullptr)) return;
  MButtonReset(d, layer, undo);
  EButtonReset();
}
void MainPalettes::FgObjectShow(db::Database& d, int16_t a, int16_t b, int16_t c) {
  menus_.FgObjectShow(d, a, b, c);
  GRPFrm* doc = main_.ActiveDoc();
  grids_->FgObjectShow(doc != nullptr && &doc->WorkDB() == &d ? doc : nullptr, a, b, c);
}
void MainPalettes::FgValueSet(int32_t row, const QString& text) { grids_->FgValueSet(row, text); }
void MainPalettes::FgDataRefresh(db::Database& d, int16_t layer) { grids_->FgDataRefresh(d, layer); }
void MainPalettes::LayerRowSet(int32_t row, const QString& text) { grids_->LayerRowSet(row, text); }
void MainPalettes::LayerReset() {
  menus_.LayerReset();
  grids_->LayerReset();
}
int16_t MainPalettes::ProjectTab() { return grids_->ProjectTab(); }
void MainPalettes::LayerTabTipsSet(const QStringList& tips) { grids_->LayerTabTipsSet(tips); }
int16_t MainPalettes::ObjListLastIndex() { return grids_->ObjListLastIndex(); }
int16_t MainPalettes::ObjListIndexOf(int16_t kind, int16_t dms) { return grids_->ObjListIndexOf(kind, dms); }
void MainPalettes::ObjListChoose(db::Database& d, int16_t, int16_t index) {
  GRPFrm* doc = main_.ActiveDoc();
  if (doc != nullptr && &doc->WorkDB() == &d) grids_->ObjListChoose(doc, index);
}

bool MainPalettes::PaletteShown(int16_t palette) {
  QDockWidget* d = Panel(3 + palette);
  return d != nullptr && !d->isHidden();
}

bool MainPalettes::ButtonColoursRefresh() {
  const QPalette pal = QApplication::palette();
  const std::array<QRgb, 3> now{pal.color(QPalette::Button).rgb(), pal.color(QPalette::Dark).rgb(),
                                pal.color(QPalette::Light).rgb()};
  if (now == buttonColours_) return false;
  buttonColours_ = now;
  for (int p = 0; p < 5; ++p) {
    titles_[static_cast<size_t>(p)]->SetActive(titles_[static_cast<size_t>(p)]->IsActive());
    panels_[static_cast<size_t>(p)]->update();
  }
  for (auto* b : tools_) b->update();
  for (auto* b : mbuttons_) b->update();
  for (auto* b : ebuttons_) b->update();
  for (auto* bar : bars_) bar->update();
  return true;
}

StatusLoadBar* MainPalettes::LoadBar() { return loadBar_; }

void MainPalettes::MonitorSet(int16_t field, const QString& text) {
  if (field != 0 && field != 1) return;
  QLabel* label = moniLbl_[static_cast<size_t>(field)];
  label->setText(text);
  // The field keeps its size in the palette's layout: a long pair of
  // coordinates is shown in a smaller type rather than cut off.
  QFont f = label->parentWidget()->font();
  const int room = label->contentsRect().width() - 2 * label->margin() - 2;
  while (room > 0 && f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(text) > room)
    f.setPointSizeF(f.pointSizeF() - 0.5);
  label->setFont(f);
}

// Panels -------------------------------------------------------------------------

void MainPalettes::PanelShow(int16_t panel) {
  if (panel < 0 || panel > 2) return;
  panelShown_[static_cast<size_t>(panel)] = true;
  QDockWidget* d = panels_[static_cast<size_t>(panel)];
  if (docOpen_) d->show();
  PanelFocus(panel);
}

bool MainPalettes::PanelFocus(int panel) {
  QDockWidget* d = panels_[static_cast<size_t>(panel)];
  if (d->isHidden()) return false;
  PanelTitleActivate(0);
  PanelTitleActivate(static_cast<int16_t>(panel == 2 ? 1 : panel + 2));
  // A floating panel is a window of its own: the focus lands in it once the
  // window is active. One that is active already is not asked again: a
  // window manager that is slow to act on the request could act on it after
  // a later one (Esc handing the focus back to the drawing) and take the
  // activation back.
  if (d->isFloating() && !d->isActiveWindow()) d->activateWindow();
  // The tool palette's current tool, or the grid of the project or layer
  // window, whose keys the panel serves.
  if (panel == 2)
    tools_[static_cast<size_t>(currentTool_)]->setFocus(Qt::OtherFocusReason);
  else
    grids_->Table(panel).setFocus(Qt::OtherFocusReason);
  return true;
}

QWidget* MainPalettes::PanelFocusWidget() const {
  // The first shown panel whose caption is active: the current tool's button
  // for the tool palette, the grid host for the project and layer windows.
  for (int p : {0, 1, 2}) {
    const QDockWidget* d = panels_[static_cast<size_t>(p)];
    if (d->isHidden() || !titles_[static_cast<size_t>(p)]->IsActive()) continue;
    if (p == 2) return tools_[static_cast<size_t>(currentTool_)];
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && d->isAncestorOf(focus) ? focus : d->widget();
  }
  return nullptr;
}

void MainPalettes::PanelFocusRestore(QWidget* w) {
  if (main_.ActiveDoc() == nullptr) {
    main_.MainTakeFocus();
    return;
  }
  if (w == nullptr) return;
  for (int p : {0, 1, 2}) {
    QDockWidget* d = panels_[static_cast<size_t>(p)];
    if (!d->isAncestorOf(w) || d->isHidden()) continue;
    PanelTitleActivate(0);
    PanelTitleActivate(static_cast<int16_t>(p == 2 ? 1 : p + 2));
    // A floating panel is a window of its own: the focus lands in it once
    // it is the active window.
    if (d->isFloating() && !d->isActiveWindow()) d->activateWindow();
    w->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
}

bool MainPalettes::PressCommitsEdit(QWidget* w) const {
  // The menu bar and its boxes leave a pending grid edit open: a command
  // chosen from a drop-down settles it itself, and a menu left without one
  // hands the keys back to the editor.
  for (const QWidget* c = w; c != nullptr; c = c->parentWidget())
    if (c == main_.menuBar()) return false;
  // On the standard and edit palettes only an enabled button or a text cell
  // takes the press from a pending grid edit; a disabled button and the
  // palette's own surface leave the edit open, its editor keeping the focus.
  for (int p : {3, 4}) {
    const QDockWidget* d = panels_[static_cast<size_t>(p)];
    if (d == nullptr || !d->isAncestorOf(w)) continue;
    for (const QWidget* c = w; c != nullptr && c != d; c = c->parentWidget())
      if (qobject_cast<const TextCell*>(c) != nullptr) return true;
    const auto* b = qobject_cast<const QToolButton*>(w);
    return b != nullptr && b->isEnabled();
  }
  return true;
}

bool MainPalettes::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The command of a palette button's click has run at its release.
  if (type == QEvent::MouseButtonRelease && pressKeys_ != nullptr)
    QTimer::singleShot(0, this, [this] { pressKeys_ = nullptr; });
  // Every modal window of the program (dialogs, message boxes, the file
  // dialog, the printer's): the keys go back where they were when it closes.
  if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w->isWindow() && w->isModal()) {
      if (type == QEvent::Show) ModalKeysTake();
      else ModalKeysGive();
    }
  }
  // A panel moved by the user (not to a place the main window's changes
  // asked for) keeps that place in the client area. While the window manager
  // is still framing a panel it has just shown (the panel not yet mapped),
  // the places it reports are its frame's passing ones (the corner of the
  // screen at first): the panel is put back at its own place instead, since
  // the next resize of the panel would otherwise send it there for good.
  // A place reported by the window system that the panel was asked to go to
  // before is a late report (the report of the last request follows); one
  // it was not asked to go to is the window manager's own.
  bool framing = false;
  if (type == QEvent::Move || type == QEvent::Resize)
    for (int p = 0; p < 3; ++p)
      if (watched == panels_[static_cast<size_t>(p)] && panels_[static_cast<size_t>(p)]->isFloating()) {
        QDockWidget* d = panels_[static_cast<size_t>(p)];
        const auto n = static_cast<size_t>(p);
        const QPoint at = d->frameGeometry().topLeft();
        if (type == QEvent::Resize) {
          // Resized by the program at a place reported late: asked back to its own place.
          if (!event->spontaneous() && d->isVisible() && asked_[n] && *asked_[n] != at) d->move(*asked_[n]);
          break;
        }
        const std::array<QPoint, 16>& before = askedBefore_[n];
        if (!event->spontaneous())
          PanelAskedNote(p, at);
        else if (d->windowHandle() == nullptr || !d->windowHandle()->isExposed())
          framing = true;
        else if (std::find(before.begin(), before.end(), at) == before.end())
          PanelAskedNote(p, at);
        else if (asked_[n] && *asked_[n] != at) {
          // A report of a place left since: unless the report of the last
          // request has come meanwhile, the window is asked for its own place
          // again, in case that report never comes (a window manager that
          // carried out the requests out of turn). A few times at most for a
          // place (the reports of a drag's places may come after its end),
          // so that a manager that keeps the window elsewhere is not asked
          // for ever.
          QTimer::singleShot(0, this, [this, p] {
            const auto k = static_cast<size_t>(p);
            QDockWidget* panel = panels_[k];
            if (!panel->isVisible() || !panel->isFloating() || !asked_[k] || askedAgain_[k] >= kAskAgainMost ||
                panel->frameGeometry().topLeft() == *asked_[k])
              return;
            ++askedAgain_[k];
            panel->move(*asked_[k]);
          });
        }
        const std::array<QPoint, 4>& moved = movedTo_[n];
        if (!framing && std::find(moved.begin(), moved.end(), PanelPlace(p)) == moved.end()) PanelPlaceTake(p);
      }
  // The main window moved, resized, restored or maximised, or its client
  // area changed with the bar above it: the panels follow once it is laid out.
  if (framing || ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) && watched == &main_) ||
      (type == QEvent::Resize && main_.Area() != nullptr && watched == main_.Area()->viewport())) {
    if (!keepInsidePending_) {
      keepInsidePending_ = true;
      QTimer::singleShot(0, this, [this] {
        keepInsidePending_ = false;
        PanelsKeepInside();
      });
    }
  }
  // A click soon after the program came back (not the one that brought it
  // back: that one reaches no control) puts the focus where it lands itself.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) pressedSinceActive_ = true;
  // A key that leaves keyboard menu mode (Esc, Alt) gives the keys back to
  // the panel control that had them.
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched == main_.menuBar() && menuKeys_ != nullptr)
    MenuKeysBack();
  if (type == QEvent::WindowActivate && keysBackPending_)
    QTimer::singleShot(0, this, [this] { KeysBackAfterActivation(); });
  if (type == QEvent::MouseButtonRelease && keysBackAgain_) {
    keysBackAgain_ = false;
    QTimer::singleShot(0, this, [this, w = keysBackAgainTo_] {
      if (pressedSinceActive_ || !main_.isEnabled() || QApplication::activeWindow() == nullptr ||
          QApplication::activeModalWidget() != nullptr)
        return;
      // Only where the keys did not arrive.
      QWidget* target = w;
      if (target == nullptr) target = UsableDoc() != nullptr ? static_cast<QWidget*>(&main_) : nullptr;
      if (target == nullptr || target->window()->isActiveWindow()) return;
      KeysBackTo(w);
    });
  }
  // The program losing the activation keeps the control of the active panel
  // that had the focus and shows every caption inactive; getting it back
  // returns the focus there. Not while a modal window holds the program:
  // the focus comes back from that window when it closes.
  if (type == QEvent::ApplicationStateChange && watched == qApp && main_.isEnabled() &&
      QApplication::activeModalWidget() == nullptr) {
    if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive) {
      PaletteTitleActivate(true);
      QPointer<QWidget> w = remembered_;
      remembered_ = nullptr;
      if (rememberedSet_) {
        // After the input that came with the activation, and once the
        // window manager has made a window of the program the active one.
        pressedSinceActive_ = false;
        keysBackTo_ = w;
        keysBackPending_ = true;
        QTimer::singleShot(0, this, [this] { KeysBackAfterActivation(); });
      }
      rememberedSet_ = false;
    } else if (!rememberedSet_) {
      keysBackPending_ = false;
      keysBackAgain_ = false;
      remembered_ = PanelFocusWidget();
      rememberedSet_ = true;
      PopupCloseAll();
      grids_->DropDownsClose();
      iro_->hide();
      PanelTitleActivate(0);
      PaletteTitleActivate(false);
    }
    return false;
  }
  // Resizing a floating palette snaps it to a layout; the tool palette takes
  // as many columns as fit.
  if (type == QEvent::Resize) {
    // The tool palette's size as the drag of its edge asks for it, or a late
    // report of a size it had before.
    if (watched == panels_[2]) toolSizeReported_ = event->spontaneous();
    if (watched == panels_[3] || watched == panels_[4]) {
      PaletteSnapSize(watched == panels_[3] ? 0 : 1);
    } else if (watched == toolHost_ && panels_[2]->isVisible() && panels_[2]->isFloating() && !snapping_) {
      // The user dragging the panel's frame: as many columns as fit (not at
      // a size the window system reports late, which the drag has left). The
      // panel is fitted to its columns whoever sized it.
      const int n = ToolColumns(toolHost_->width(), kToolButton, 0);
      if (QGuiApplication::mouseButtons() != Qt::NoButton && !toolSizeReported_ && n != toolColumns_) {
        toolColumns_ = n;
        ToolPaletteLayout();
      }
      if (toolHost_->size() != toolGrid_->size()) {
        snapping_ = true;
        QDockWidget* d = panels_[2];
        d->resize(d->width() - toolHost_->width() + toolGrid_->width(),
                  d->height() - toolHost_->height() + toolGrid_->height());
        snapping_ = false;
      }
    }
    return false;
  }
  if (type == QEvent::Close) {
    for (int p = 0; p < 3; ++p)
      if (watched == panels_[static_cast<size_t>(p)]) panelShown_[static_cast<size_t>(p)] = false;
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  if (type == QEvent::MouseButtonRelease)
    for (int p = 0; p < 3; ++p)
      if (watched == panels_[static_cast<size_t>(p)] || watched == titles_[static_cast<size_t>(p)])
        QTimer::singleShot(0, this, [this, p] { PanelBackInside(p); });
  // A control of a floating panel losing the keys to the main window's
  // activation: a press there on a surface that takes no focus gives them
  // back below; not when the program itself gave the keys to a drawing (Esc,
  // a command).
  if (type == QEvent::FocusOut) {
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
      for (int p : {0, 1, 2})
        if (panels_[static_cast<size_t>(p)]->isAncestorOf(widget) && !drawingClaimed_) keysLeft_ = widget;
    return false;
  }
  // The grip of a docked palette and the caption of a floating one (not its
  // close box) move the palette.
  for (int k = 0; k < 2; ++k) {
    const PanelTitle* title = titles_[static_cast<size_t>(3 + k)];
    const bool closeBox = qobject_cast<QToolButton*>(widget) != nullptr;
    if (title != nullptr && (widget == title || (title->isAncestorOf(widget) && !closeBox)))
      return PaletteDragEvent(k, event);
  }
  // A press on any palette control commits a pending grid edit first; a
  // refused value keeps the press from doing anything.
  // A press on a command button runs its command at the release wherever the
  // pointer is then, and a style or alignment toggle turns over: dragging off
  // the button does not cancel it.
  if (type == QEvent::MouseButtonRelease && watched == pressedButton_) {
    auto* b = static_cast<QToolButton*>(pressedButton_.data());
    pressedButton_ = nullptr;
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (b->isEnabled() && !b->rect().contains(pos)) {
      b->setDown(false);
      const QVariant cmd = b->property("hgnCmd");
      const QVariant toggle = b->property("hgnToggle");
      if (toggle.isValid()) EditToggleRelease(toggle.toInt());
      if (cmd.isValid()) {
        const QPoint pair = cmd.toPoint();
        CommandButtonRun(MenuCmdId{static_cast<int16_t>(pair.x()), static_cast<int16_t>(pair.y())});
      }
      return true;
    }
    return false;
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    pressedButton_ = nullptr;
    QPointer<QWidget> keysLeft = std::exchange(keysLeft_, nullptr);
    // A press on the menu bar keeps the keys of the panel for the end of
    // the menu; a press elsewhere ends the menu there.
    if (widget == main_.menuBar()) {
      if (keysLeft != nullptr)
        menuKeys_ = keysLeft;
      else if (QApplication::activePopupWidget() == nullptr)
        menuKeys_ = nullptr;
      keysLeft = nullptr;
    } else if (qobject_cast<QMenu*>(widget) == nullptr && menuKeys_ != nullptr) {
      if (keysLeft == nullptr) keysLeft = menuKeys_;
      menuKeys_ = nullptr;
    }
    bool ours = false;
    for (int p = 0; p < 5 && !ours; ++p)
      ours = panels_[static_cast<size_t>(p)] != nullptr && panels_[static_cast<size_t>(p)]->isAncestorOf(widget);
    if (ours) grids_->DropButtonPressed(widget);
    if (ours && !QWhatsThis::inWhatsThisMode() && !grids_->IsDropControl(widget)) {
      menus_.PopupCloseAll();
      if (PressCommitsEdit(widget) && LostAllEditCheck()) return true;
      // The floating panels keep the keys while the user clicks the main
      // window's surfaces that take no focus (a palette's surface, a
      // disabled palette button), which first took the activation: the
      // control that had them gets them back, on the tool palette the
      // current tool's button.
      if (keysLeft != nullptr && !PressCommitsEdit(widget))
        QTimer::singleShot(0, this, [this, keysLeft] { PanelKeysBack(keysLeft); });
      // A tool is chosen as its button takes the focus from the press, also
      // when the pointer leaves the button before the release.
      for (int i = 0; i < kToolCount; ++i)
        if (widget == tools_[static_cast<size_t>(i)]) ToolChoose(static_cast<int16_t>(i));
      if (auto* b = qobject_cast<QToolButton*>(widget);
          b != nullptr && (b->property("hgnCmd").isValid() || b->property("hgnToggle").isValid())) {
        pressedButton_ = b;
        // The command runs at the release: the keys it finds are those the
        // press took from a floating panel's control (the activation that
        // moves them may come before the press or after it).
        QWidget* f = QApplication::focusWidget();
        if (keysLeft != nullptr) pressKeys_ = keysLeft;
        for (int p : {0, 1, 2})
          if (keysLeft == nullptr && f != nullptr && panels_[static_cast<size_t>(p)]->isAncestorOf(f)) pressKeys_ = f;
      }
    }
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  for (int i = 0; i < kToolCount; ++i) {
    if (watched != tools_[static_cast<size_t>(i)]) continue;
    // Alt pressed and released alone on a tool button: keyboard menu mode.
    if (key->key() != Qt::Key_Alt) {
      if (type != QEvent::KeyRelease) toolAltAlone_ = false;
    } else if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
      toolAltAlone_ = true;
    } else if (type == QEvent::KeyRelease && !key->isAutoRepeat() && std::exchange(toolAltAlone_, false)) {
      MenuModeFromPanel(tools_[static_cast<size_t>(i)]);
      return true;
    }
    if (type != QEvent::KeyPress) return false;
    return ToolKey(static_cast<int16_t>(i), key->key(), (key->modifiers() & Qt::ShiftModifier) != 0);
  }
  return false;
}

}  // namespace hgn
