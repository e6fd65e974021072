// The current-object box of the layer window and the object list window it
// drops down: a list widget stands in for the rows of name and kind labels,
// its current row is the highlight bar, which shows the entry's head in bold
// and follows the pointer; a pick goes to the active drawing window. The
// list is a window of its own, owned by the window that holds the box (the
// floating layer window or the main window), so that it floats over the
// panels wherever it drops down within the main window's area; it takes the
// activation while it is open and closes when it loses it.

#include <optional>

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "properties/grid_views.h"
#include "properties/object_list_ops.h"
#include "properties/panel_layout.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_commit.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {

namespace {

// The bar's row shows the entry's head (the text before its first blank) in
// bold, as the current-object box does; the other rows are plain.
class ObjListBarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!(option.state & QStyle::State_Selected)) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w != nullptr ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(margin, 0, -margin, 0);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                           : QPalette::Inactive;
    const int head = RichHeadLength(text);
    QFont bold = opt.font;
    bold.setBold(true);
    painter->save();
    painter->setPen(opt.palette.color(group, QPalette::HighlightedText));
    painter->setFont(bold);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(r, flags, text.left(head));
    const int x = QFontMetrics(bold).horizontalAdvance(text.left(head));
    painter->setFont(opt.font);
    painter->drawText(r.adjusted(x, 0, 0, 0), flags, text.mid(head));
    painter->restore();
  }
};

}  // namespace

QWidget* GridPanels::ObjListBoxBuild(QWidget& host) {
  auto* box = new QFrame(&host);
  box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* boxLayout = new QHBoxLayout(box);
  boxLayout->setContentsMargins(1, 1, 1, 1);
  boxLayout->setSpacing(1);
  activeList_ = new QLabel(box);
  activeList_->setTextFormat(Qt::RichText);
  activeList_->setFocusPolicy(Qt::StrongFocus);
  activeList_->setAutoFillBackground(true);
  objListButton_ = new QToolButton(box);
  objListButton_->setArrowType(Qt::DownArrow);
  objListButton_->setFocusPolicy(Qt::NoFocus);
  boxLayout->addWidget(activeList_, 1);
  boxLayout->addWidget(objListButton_);

  connect(objListButton_, &QToolButton::clicked, this, [this] {
    const bool openAtPress = objButtonOpenAtPress_;
    objButtonOpenAtPress_ = false;
    // A press that closes the list hands the keys to the layer grid, as a
    // press on the box does.
    if (openAtPress || objWindow_->isVisible()) {
      ObjListWindowHide();
      FocusTo(table_[1]);
      return;
    }
    if (LostAllEditCheck()) return;
    // The button lies on the box: its press gives the box the keys, as a
    // press on the box does, and a list closed without moving them (Alt+Up,
    // Alt+Down) leaves them there.
    FocusTo(activeList_, Qt::MouseFocusReason);
    ObjListWindowShow();
    anchor_ = -1;
  });
  // The object list window drops down under the box, a frameless window of
  // its own (placed and given its owner when it opens).
  objWindow_ = new QFrame(host.window(), Qt::Tool | Qt::FramelessWindowHint);
  objWindow_->setFrameStyle(QFrame::Box | QFrame::Plain);
  objWindow_->setLineWidth(1);
  objWindow_->hide();
  auto* v = new QVBoxLayout(objWindow_);
  v->setContentsMargins(1, 1, 1, 1);
  list_ = new QListWidget(objWindow_);
  list_->setUniformItemSizes(true);
  list_->setFrameStyle(QFrame::NoFrame);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->addWidget(list_);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!picking_ && row >= 0 && row != ObjList().ObjListCurrent) Pick(row);
  });
  list_->setItemDelegate(new ObjListBarDelegate(list_));
  list_->viewport()->setMouseTracking(true);
  ActiveListHilite(false);
  return box;
}

void GridPanels::ActiveListHilite(bool focused) {
  activeList_->setBackgroundRole(focused ? QPalette::Highlight : QPalette::Base);
  activeList_->setForegroundRole(focused ? QPalette::HighlightedText : QPalette::Text);
}

void GridPanels::FocusTo(QWidget* w, Qt::FocusReason reason) {
  // Another window of the program holds the activation: the focus lands in
  // w's window once that is active. Nothing is activated while the program
  // is not the active one.
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active != w->window()) w->activateWindow();
  w->setFocus(reason);
}

std::optional<bool> GridPanels::ObjListEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The owner moved or the box hidden (the layer window moved, hidden or
  // docked, the main window minimised): the list, a window of its own, does
  // not follow; it closes.
  if (objWindow_->isVisible() &&
      ((type == QEvent::Move && watched == objWindow_->parentWidget()) ||
       (type == QEvent::Hide && watched == activeList_)))
    ObjListWindowHide();
  // The drop-down button closes an open list, also one that the press on it
  // closed by taking the activation from it. A second press soon after the
  // first comes as a double-click: a press all the same.
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  if (watched == objListButton_ && press) objButtonOpenAtPress_ = objWindow_->isVisible() || pressClosedList_;
  if (watched == activeList_) {
    // The box taking the focus starts without an anchor; it shows in the
    // highlight colours while it holds the focus.
    if (type == QEvent::FocusIn) {
      anchor_ = -1;
      ActiveListHilite(true);
    }
    if (type == QEvent::FocusOut) ActiveListHilite(false);
    // A press on the box closes an open list (also one that lost the
    // activation to this press) and opens a closed one.
    if (press) {
      if (objWindow_->isVisible() || pressClosedList_) {
        ObjListWindowHide();
        FocusTo(table_[1]);
      } else if (!LostAllEditCheck()) {
        ObjListWindowShow();
      }
      return true;
    }
    if (type == QEvent::KeyPress) {
      // A key typed while the list drops down, before the window manager
      // has shown it and handed it the keyboard, comes to the box: it is
      // the list's key all the same.
      if (objWindow_->isVisible()) {
        QCoreApplication::sendEvent(list_, event);
        return true;
      }
      bool handled = false;
      BoxKey(static_cast<QKeyEvent*>(event), handled);
      return handled;
    }
  }
  // The list closes when the focus leaves it for anything but a menu (also
  // when its window loses the activation), and its anchor goes with it;
  // after a Shift-click it takes the focus back once.
  if (watched == list_ && type == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    QWidget* to = QApplication::focusWidget();
    if (to == nullptr || !objWindow_->isAncestorOf(to)) {
      if (keepOpen_ && objWindow_->isVisible()) {
        keepOpen_ = false;
        QTimer::singleShot(0, list_, [this] {
          if (objWindow_->isVisible() && QApplication::activeWindow() != nullptr) FocusTo(list_);
        });
      } else {
        keepOpen_ = false;
        // A press on the box or its button takes the activation before it
        // is delivered: that press then finds the list closed by itself.
        const QWidget* box = activeList_->parentWidget();
        closedUnderPointer_ = objWindow_->isVisible() && QApplication::activeWindow() != nullptr &&
                              box->isVisible() && box->rect().contains(box->mapFromGlobal(QCursor::pos()));
        ObjListWindowHide();
        anchor_ = -1;
      }
    }
  }
  if ((watched == list_ || watched == list_->viewport()) && type == QEvent::KeyPress) {
    bool handled = false;
    ObjWindowKey(static_cast<QKeyEvent*>(event), handled);
    return handled;
  }
  // A pick by mouse: with Shift the clicked row is the anchor (so that the
  // pick selects it alone) and the list stays open; a row other than the
  // current one gives the focus to the grid, which closes the list unless
  // it is kept open, and is picked.
  if (watched == list_->viewport() && type == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(event);
    const QModelIndex at = list_->indexAt(m->position().toPoint());
    if (m->modifiers() & Qt::ShiftModifier) {
      keepOpen_ = true;
      if (at.isValid()) anchor_ = static_cast<int16_t>(at.row());
    }
    if (at.isValid() && at.row() != ObjList().ObjListCurrent) {
      // The focus handed to the grid closes the list; kept open, the list
      // would take it straight back: it keeps it, and the flag is spent.
      if (keepOpen_) {
        keepOpen_ = false;
      } else {
        ObjListWindowHide();
        anchor_ = -1;
        FocusTo(table_[1], Qt::MouseFocusReason);
      }
      Pick(at.row());
    }
    return true;
  }
  // The bar follows the pointer over the rows; nothing is picked. A move
  // with a button held selects nothing either.
  if (watched == list_->viewport() && type == QEvent::MouseMove) {
    const QModelIndex at = list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (at.isValid() && at.row() != list_->currentRow()) {
      const QSignalBlocker block(list_);
      list_->setCurrentRow(at.row());
    }
    return true;
  }
  return std::nullopt;
}

int16_t GridPanels::ObjListLastIndex() const { return static_cast<int16_t>(ObjList().ObjListTexts.size()) - 1; }

int16_t GridPanels::ObjListIndexOf(int16_t kind, int16_t dms) const {
  const auto& entries = ObjList().ObjListTexts;
  for (size_t k = 0; k < entries.size(); ++k)
    if (entries[k].Obj == kind && entries[k].Dms == dms) return static_cast<int16_t>(k);
  return -1;
}

void GridPanels::ObjListChoose(GRPFrm* doc, int16_t index) {
  doc_ = doc;
  Pick(index);
}

void GridPanels::Pick(int32_t index) {
  if (!Usable() || index < 0 || index >= static_cast<int32_t>(ObjList().ObjListTexts.size())) return;
  db::Status s = db::Ok();
  {
    DocCommit c(*doc_, frame_, *lists_, &grid_[1]);
    s = ObjListSelect(*c, index, anchor_);
  }
  ReportFailure(shell_, s);
  picking_ = true;
  {
    const QSignalBlocker block(list_);
    list_->setCurrentRow(ObjList().ObjListCurrent);
  }
  picking_ = false;
  CurrentObjectShow();
}

void GridPanels::ObjListWindowShow() {
  const ObjListState& ol = ObjList();
  const auto entries = static_cast<int32_t>(ol.ObjListTexts.size());
  const ObjListWindowRows rows = ObjListWindowRowsFor(entries, ol.ObjListCurrent);
  {
    const QSignalBlocker block(list_);
    ObjListShow(*list_);
  }
  // Rows of one fixed height, so that the window holds whole rows.
  const int rowPx = list_->fontMetrics().height() + 2;
  for (int k = 0; k < list_->count(); ++k) list_->item(k)->setSizeHint(QSize(0, rowPx));
  // Owned by the window that holds the box, placed in screen coordinates.
  QWidget* box = activeList_->parentWidget();
  QWidget* owner = box->window();
  if (objWindow_->parentWidget() != owner) objWindow_->setParent(owner, Qt::Tool | Qt::FramelessWindowHint);
  QPoint at = box->mapToGlobal(QPoint(0, box->height()));
  const QMargins m = objWindow_->layout()->contentsMargins();
  const int h = rows.shownRows * rowPx + 2 * objWindow_->frameWidth() + m.top() + m.bottom();
  // Above the box when it would reach more than four pixels below the main
  // window (the panels' main window also while the layer window floats).
  QWidget* main = box;
  while (main->parentWidget() != nullptr) main = main->parentWidget();
  const int mainBottom = main->mapToGlobal(QPoint(0, main->height())).y();
  if (at.y() + h > mainBottom + 4) at.setY(at.y() - h - box->height());
  list_->setVerticalScrollBarPolicy(rows.scrollShown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // From one pixel left of the box's lower left corner, two pixels narrower
  // than the box.
  objWindow_->setGeometry(at.x() - 1, at.y(), box->width() - 2, h);
  objWindow_->show();
  objWindow_->raise();
  list_->verticalScrollBar()->setValue(rows.firstRow);
  closedUnderPointer_ = false;
  FocusTo(list_);
}

void GridPanels::ObjListWindowHide() {
  if (objWindow_ == nullptr || objWindow_->isHidden()) return;
  // Closed while it holds the activation (its keys, a pick): the window that
  // owns it gets it back, and the focus there.
  QWidget* owner = objWindow_->parentWidget();
  if (QApplication::activeWindow() == objWindow_ && owner != nullptr && owner->isVisible()) owner->activateWindow();
  objWindow_->hide();
}

void GridPanels::ActiveListTextSet(const QString& text) {
  const int head = RichHeadLength(text);
  activeList_->setText(QStringLiteral("<b>") + text.left(head).toHtmlEscaped() + QStringLiteral("</b>") +
                       text.mid(head).toHtmlEscaped());
  activeList_->setToolTip(text);
}

void GridPanels::richAdd(const QString& text, int32_t row) {
  const QSignalBlocker block(list_);
  while (list_->count() <= row) list_->addItem(QString());
  list_->item(row)->setText(text);
}

void GridPanels::RowsLoad(int32_t count) {
  if (list_->count() >= count) return;
  const QSignalBlocker block(list_);
  list_->addItems(QStringList(count - list_->count(), QString()));
}

void GridPanels::RowLabelsSet(int32_t row, const QString& head, const QString& rest) {
  if (row < 0 || row >= list_->count()) return;
  const QSignalBlocker block(list_);
  list_->item(row)->setText(head + rest);
}

// A row shows the entry in one caption: the whole text, as RowLabelsSet
// joins it again.
void GridPanels::RowEntrySet(int32_t row, const QString& text) {
  if (row < 0 || row >= list_->count()) return;
  const QSignalBlocker block(list_);
  list_->item(row)->setText(text);
}

// The rows that change alone are written: a list of a whole block's
// buildings changes in a few rows at an edit. The rows of a shortened list
// are taken out rather than cleared (the list shows no rows past its
// entries once it is shown again).
void GridPanels::RowsRewrite(const std::vector<ObjListEntry>& entries, int32_t /*oldCount*/) {
  const QSignalBlocker block(list_);
  ObjListRowsShow(*list_, entries);
}

// As RowEntrySet for each entry: rows not loaded yet stay unloaded (the
// list shown next makes them at once).
void GridPanels::RowsEntriesSet(const std::vector<ObjListEntry>& entries) {
  const QSignalBlocker block(list_);
  const auto loaded = static_cast<size_t>(list_->count());
  if (loaded >= entries.size()) {
    ObjListRowsShow(*list_, entries, true);
  } else if (loaded > 0) {
    const std::vector<ObjListEntry> head(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(loaded));
    ObjListRowsShow(*list_, head, true);
  }
}

void GridPanels::BoxKey(QKeyEvent* key, bool& handled) {
  handled = true;
  const int k = key->key();
  const bool alt = (key->modifiers() & Qt::AltModifier) != 0;
  const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
  const int32_t cur = ObjList().ObjListCurrent;
  if (k == Qt::Key_Tab || k == Qt::Key_Escape) {
    table_[1]->setFocus();
  } else if (k == Qt::Key_Backtab) {
    tabs_[1]->setFocus();
  } else if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (shift) anchor_ = static_cast<int16_t>(cur);
    else table_[1]->setFocus();
  } else if (alt && (k == Qt::Key_Up || k == Qt::Key_Down)) {
    ObjListWindowShow();
  } else if (!alt && (k == Qt::Key_Up || k == Qt::Key_Left)) {
    if (cur > 0) Pick(cur - 1);
  } else if (!alt && (k == Qt::Key_Down || k == Qt::Key_Right)) {
    if (cur < ObjListLastIndex()) Pick(cur + 1);
  }
}

void GridPanels::ObjWindowKey(QKeyEvent* key, bool& handled) {
  const int k = key->key();
  const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
  handled = true;
  if ((k == Qt::Key_Return || k == Qt::Key_Enter) && shift) {
    anchor_ = static_cast<int16_t>(list_->currentRow());
  } else if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab) {
    ObjListWindowHide();
    FocusTo(table_[1]);
  } else if (k == Qt::Key_Backtab) {
    ObjListWindowHide();
    FocusTo(tabs_[1]);
  } else if ((key->modifiers() & Qt::AltModifier) && (k == Qt::Key_Up || k == Qt::Key_Down)) {
    ObjListWindowHide();
  } else if (k == Qt::Key_Left || k == Qt::Key_Right) {
    // Left and Right (also with Alt) step through the one column of rows
    // as Up and Down do; the ends stay put.
    const int row = list_->currentRow() + (k == Qt::Key_Left ? -1 : 1);
    if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
  } else if (k == Qt::Key_Up || k == Qt::Key_Down) {
    handled = false;  // Up and Down move the current row, which picks
  }
  // Every other key (Home, End, the page keys, letters) is taken and does
  // nothing.
}
}  // namespace hgn
