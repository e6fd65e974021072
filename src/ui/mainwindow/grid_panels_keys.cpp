// The grid panels' keys and focus: the editor's and the panels' keys, and
// the panels' events.
#include "ui/mainwindow/grid_panels.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWhatsThis>
#include <QWheelEvent>

#include "edit/grid_colour.h"
#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/tables.h"
#include "properties/grid_check.h"
#include "properties/grid_rows.h"
#include "properties/grid_views.h"
#include "properties/object_list_ops.h"
#include "properties/panel_layout.h"
#include "properties/ref_lists.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_colours.h"
#include "ui/mainwindow/grid_commit.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/palette_table.h"

namespace hgn {

// Keys and focus -------------------------------------------------------------------

void GridPanels::EditorKey(int i, QKeyEvent* key, bool& handled) {
  const auto n = static_cast<int16_t>(i);
  const PropertyGrid& g = grid_[static_cast<size_t>(i)];
  const int32_t row = edit_.Grid(n).current;
  const int16_t code = g.Type(row);
  const QString caption = g.Caption(row);
  QLineEdit* editor = editor_[static_cast<size_t>(i)];
  const bool alt = (key->modifiers() & Qt::AltModifier) != 0;
  const int k = key->key();
  handled = true;
  if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
    if (k == Qt::Key_Backtab) table_[static_cast<size_t>(i)]->setFocus();
    else tabs_[static_cast<size_t>(i)]->setFocus();
    return;
  }
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (code == kGridTypeLayers && layerList_->isVisible()) {
      if (QListWidgetItem* cur = layerList_->currentItem()) {
        cur->setSelected(!cur->isSelected());
        edit_.Grid(1).layerListChanged = true;
      }
      return;
    }
    // The grid takes the focus; the editor's focus loss commits.
    committing_ = true;
    edit_.Grid(n).editorText = editor->text();
    const int16_t refused = edit_.GridEditCommit(n);
    editor->setText(edit_.Grid(n).editorText);
    committing_ = false;
    if (refused == 0) table_[static_cast<size_t>(i)]->setFocus();
    return;
  }
  if (k == Qt::Key_Escape) {
    editor->setText(TrimLeadingBlanks(g.Value(row)));
    edit_.Grid(n).editorText = editor->text();
    if (i == 1 && IsColourCaption(caption)) {
      if (const std::optional<int32_t> stored = ColourOfHexText(editor->text())) ColorMarkMove(row, *stored);
      PaletteHide();
    } else if (IsListType(code)) {
      GridListMark(i);
    }
    table_[static_cast<size_t>(i)]->setFocus();
    return;
  }
  const bool arrow = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
  if (!IsChoiceType(code)) {
    // Typed rows: the editor handles every other key, as a one-line edit
    // box does: Up moves the caret as Left does, Down as Right does. The
    // keys it has no use for (the page keys) go no further: the grid's row
    // stays (eventFilter).
    if (k == Qt::Key_Up || k == Qt::Key_Down) {
      QKeyEvent caret(QEvent::KeyPress, k == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right, key->modifiers());
      QCoreApplication::sendEvent(editor, &caret);
      return;
    }
    handled = false;
    return;
  }
  if (!arrow) return;  // cancelled on a choice row
  if (IsListType(code) && alt && (k == Qt::Key_Up || k == Qt::Key_Down)) {
    QListWidget* list = caption == QLatin1String("DispLayer") ? layerList_ : valueList_[static_cast<size_t>(i)];
    if (list->isVisible() || (i == 1 && IsColourCaption(caption) && PaletteOpen())) {
      table_[static_cast<size_t>(i)]->setFocus();
      LostAllEditCheck();
    } else {
      DropDownShow(i);
    }
    return;
  }
  if (!IsListType(code) && alt && (k == Qt::Key_Up || k == Qt::Key_Down)) {
    PageDialogRun();  // the page dialog of a "Scale", "Zoom" or "Font" row
    return;
  }
  if (!IsListType(code) || alt) return;
  if (i == 1 && IsColourCaption(caption)) {
    ColourKey(row, k);
    return;
  }
  const bool back = k == Qt::Key_Up || k == Qt::Key_Left;
  if (caption == QLatin1String("DispLayer")) {
    if (!layerList_->isVisible()) return;
    const int r = layerList_->currentRow() + (back ? -1 : 1);
    if (r >= 0 && r < layerList_->count()) layerList_->setCurrentRow(r, QItemSelectionModel::NoUpdate);
    return;
  }
  QListWidget* list = valueList_[static_cast<size_t>(i)];
  const int r = list->currentRow() + (back ? -1 : 1);
  if (r < 0 || r >= list->count()) return;
  list->setCurrentRow(r);
  editor->setText(list->item(r)->text());
  edit_.Grid(n).editorText = editor->text();
  editor->selectAll();
}

bool GridPanels::FocusIfVisible(QWidget* control, const QFocusEvent* lost) {
  // Only a press moves the focus to such a surface: on a floating panel's
  // control it first takes the activation to the main window.
  const bool pressing = QGuiApplication::mouseButtons() != Qt::NoButton;
  const bool activation = lost->reason() == Qt::ActiveWindowFocusReason;
  if (!(pressing || activation) || !passiveSurface_) return false;
  QWidget* at = QApplication::widgetAt(QCursor::pos());
  // The activation went to the window under the pointer, not elsewhere (a
  // key that hands the focus to another panel).
  if (at == nullptr || (!pressing && at->window() != QApplication::activeWindow())) return false;
  if (!passiveSurface_(at)) return false;
  // A menu-bar box opens its drop-down, which holds the keys while it is
  // open; the control gets them back when the menu is left (MainPalettes).
  for (QWidget* w = at; w != nullptr; w = w->parentWidget())
    if (qobject_cast<QMenuBar*>(w) != nullptr) return true;
  QTimer::singleShot(0, control, [control] {
    if (!control->isVisible()) return;
    if (!control->isActiveWindow()) control->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
  });
  return true;
}

void GridPanels::HostKey(int i, QKeyEvent* key, bool& handled) {
  const auto n = static_cast<int16_t>(i);
  QLineEdit* editor = editor_[static_cast<size_t>(i)];
  GridTable* table = table_[static_cast<size_t>(i)];
  const int k = key->key();
  handled = true;
  if (k == Qt::Key_Escape) {
    DocFocus();
    return;
  }
  if (k == Qt::Key_Tab) {
    editor->setFocus(Qt::TabFocusReason);
    return;
  }
  if (k == Qt::Key_Backtab) {
    // Back to the project window's tab strip, or the layer window's
    // current-object box.
    if (i == 0) tabs_[0]->setFocus(Qt::BacktabFocusReason);
    else activeList_->setFocus(Qt::BacktabFocusReason);
    return;
  }
  // Alt hands the keys to the editor, so that an arrow pressed while Alt is
  // held opens the row's drop-down there.
  if (k == Qt::Key_Alt) {
    if (!editor->isHidden()) editor->setFocus();
    handled = false;
    return;
  }
  if (k == Qt::Key_Up || k == Qt::Key_Down) {
    // One row up or down, never past the first or the last: the row change
    // leaves the cell and puts the editor on the new row.
    const int cur = table->currentRow();
    const int r = std::clamp(cur + (k == Qt::Key_Up ? -1 : 1), 0, std::max(0, table->rowCount() - 1));
    if (table->rowCount() > 0 && r != cur) table->setCurrentCell(r, 0);
    return;
  }
  const QString text = key->text();
  if (!text.isEmpty() && text[0].unicode() > 32 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    if (IsChoiceType(grid_[static_cast<size_t>(i)].Type(edit_.Grid(n).current))) return;
    // A typed character starts the edit with that character alone.
    editor->setFocus();
    editor->setText(text);
    edit_.Grid(n).editorText = text;
  }
  // Any other key does nothing here (the grid's own page, Home, End and
  // sideways keys included).
}

bool GridPanels::eventFilter(QObject* watched, QEvent* event) {
  if (hostsGone_ || objWindow_ == nullptr) return QObject::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  // The first press or key that a widget gets after the object list closed
  // with the pointer on the current-object box: whether the list closed for
  // this very press on the box or its button.
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress) &&
      qobject_cast<QWidget*>(watched) != nullptr) {
    pressClosedList_ = closedUnderPointer_ && (watched == activeList_ || watched == objListButton_);
    closedUnderPointer_ = false;
  }
  if ((type == QEvent::FocusIn || type == QEvent::MouseButtonPress) && FrmBarTagEvent(watched, event)) return true;
  if (type == QEvent::MouseButtonPress && pressRefused_ && InPanels(qobject_cast<QWidget*>(watched))) {
    pressRefused_ = false;
    return true;
  }
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) &&
      MenuAltKey(watched, event))
    return true;
  // The correction runs once the panel's contents are laid out at the new size.
  if (type == QEvent::Resize && !sizing_)
    for (int i : {0, 1})
      if (watched == PanelOf(i)) {
        // A size the corrections did not ask for is the user's (or the
        // start-up's): its height is the one the panel keeps.
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        const std::array<QSize, 4>& asked = asked_[static_cast<size_t>(i)];
        if (std::find(asked.begin(), asked.end(), size) == asked.end())
          wantedHeight_[static_cast<size_t>(i)] = size.height();
        QTimer::singleShot(0, this, [this, i] { PanelSizeCorrect(i); });
      }
  // A press outside the palette closes it and then reaches the control under
  // it: on the colour row's own button that press only closes the palette.
  if (watched == iro_ && type == QEvent::Hide) {
    paletteJustHid_ = true;
    QTimer::singleShot(0, this, [this] { paletteJustHid_ = false; });
  }
  if (watched == drop_[1] && type == QEvent::MouseButtonPress && paletteJustHid_) return true;
  // Likewise a press that closes an open drop-down menu reaches the control
  // under it; on a tab strip it only closes the menu.
  if (type == QEvent::Hide && qobject_cast<QMenu*>(watched) != nullptr) {
    menuJustHid_ = true;
    QTimer::singleShot(0, this, [this] { menuJustHid_ = false; });
  }
  // A click on a panel's description hands the focus to the panel's grid.
  if (type == QEvent::MouseButtonPress && !QWhatsThis::inWhatsThisMode())
    for (int i : {0, 1})
      if (watched == memoCaption_[static_cast<size_t>(i)] || watched == memoText_[static_cast<size_t>(i)]) {
        table_[static_cast<size_t>(i)]->setFocus(Qt::MouseFocusReason);
        break;
      }
  // The open palette holds the keyboard; the keys of the colour row it serves
  // act as they do in the row's editor.
  if (watched == iro_ && type == QEvent::KeyPress && iro_->Target() == 1 &&
      IsColourCaption(grid_[1].Caption(edit_.Grid(1).current))) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Return ||
        k == Qt::Key_Enter || k == Qt::Key_Escape) {
      if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        PaletteHide();
        LostAllEditCheck();
        table_[1]->setFocus();
        return true;
      }
      bool handled = false;
      EditorKey(1, key, handled);
      return true;
    }
    // Tab and Shift+Tab leave the editor as they do with the palette shut:
    // the marked colour is committed and the tab strip (Shift: the grid)
    // takes the keys.
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
      PaletteHide();
      LostAllEditCheck();
      bool handled = false;
      EditorKey(1, key, handled);
      return true;
    }
  }
  // A press on a button of the grids' rows (or the current-object box's)
  // acts at its release wherever the pointer is then: dragging off the
  // button does not cancel it. A press that a refused edit stopped never
  // gets here and arms nothing.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease) {
    auto* b = qobject_cast<QToolButton*>(watched);
    const auto* m = static_cast<QMouseEvent*>(event);
    const std::vector<QToolButton*> buttons = {drop_[0], drop_[1], pageButton_, zoomButtons_[0], zoomButtons_[1],
                                               objListButton_};
    if (b != nullptr && m->button() == Qt::LeftButton && std::find(buttons.begin(), buttons.end(), b) != buttons.end()) {
      if (type != QEvent::MouseButtonRelease) {
        pressedButton_ = b;
      } else if (std::exchange(pressedButton_, nullptr) == b && !b->rect().contains(m->position().toPoint())) {
        QTimer::singleShot(0, b, [b] { b->click(); });
      }
    }
  }
  for (int i : {0, 1}) {
    const auto n = static_cast<int16_t>(i);
    QLineEdit* editor = editor_[static_cast<size_t>(i)];
    GridTable* table = table_[static_cast<size_t>(i)];
    // The wheel over the grid (its rows, the editor and buttons on them, its
    // scroll bar) scrolls the rows and leaves the current row, the editor
    // and its edit as they are.
    if (type == QEvent::Wheel && !wheeling_ && (watched == table->viewport() || watched == table->verticalScrollBar()))
      return GridWheel(i, static_cast<QWheelEvent*>(event));
    // A key acts on the current row: one the wheel left out of view is
    // shown again first.
    if (type == QEvent::KeyPress && (watched == editor || watched == table)) CurrentRowReveal(i);
    if (watched == editor) {
      if (type == QEvent::KeyPress) {
        bool handled = false;
        EditorKey(i, static_cast<QKeyEvent*>(event), handled);
        return handled;
      }
      if (type == QEvent::FocusIn) {
        // However the editor takes the focus, its whole text is selected;
        // the press that gave it the focus by a click, delivered next, does
        // not place the caret.
        editor->selectAll();
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
          pressFocused_[static_cast<size_t>(i)] = true;
          QTimer::singleShot(0, this, [this, i] { pressFocused_[static_cast<size_t>(i)] = false; });
        }
        return false;
      }
      if (type == QEvent::MouseButtonPress && pressFocused_[static_cast<size_t>(i)] && editor->hasFocus() &&
          !IsChoiceType(grid_[static_cast<size_t>(i)].Type(edit_.Grid(n).current))) {
        pressFocused_[static_cast<size_t>(i)] = false;
        pressKept_[static_cast<size_t>(i)] = true;
        return true;
      }
      if (pressKept_[static_cast<size_t>(i)] &&
          (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)) {
        if (type == QEvent::MouseButtonRelease) pressKept_[static_cast<size_t>(i)] = false;
        return true;
      }
      if (type == QEvent::FocusOut && !committing_) {
        // The colour palette opened over the editor takes no focus from it:
        // the editor goes on taking the arrows and Alt+Down.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason && iro_ != nullptr &&
            QApplication::activePopupWidget() == static_cast<QWidget*>(iro_))
          return false;
        QWidget* to = QApplication::focusWidget();
        if (to == nullptr || to == valueList_[static_cast<size_t>(i)] || to == layerList_) return false;
        // A press on the panels that takes the focus from a refused edit (a
        // tab, another row) is cancelled: it is delivered after this.
        const bool pressing = QGuiApplication::mouseButtons() != Qt::NoButton;
        if (FocusIfVisible(editor, static_cast<QFocusEvent*>(event))) return false;  // nothing committed
        // A press on the row's drop-down button takes the focus to the grid
        // before the press itself is seen, and the commit closes the open
        // drop-down: the button's press is told that it was open.
        if (pressing && QApplication::widgetAt(QCursor::pos()) == drop_[static_cast<size_t>(i)]) {
          openAtFocusLoss_[static_cast<size_t>(i)] =
              valueList_[static_cast<size_t>(i)]->isVisible() || (i == 1 && (layerList_->isVisible() || PaletteOpen()));
          QTimer::singleShot(0, this, [this, i] { openAtFocusLoss_[static_cast<size_t>(i)] = false; });
        }
        committing_ = true;
        edit_.Grid(n).editorText = editor->text();
        const int16_t refused = edit_.GridEditCommit(n);
        editor->setText(edit_.Grid(n).editorText);
        committing_ = false;
        if (refused != 0 && pressing) {
          pressRefused_ = true;
          QTimer::singleShot(0, this, [this] { pressRefused_ = false; });
        }
        return false;
      }
      if (type == QEvent::MouseButtonPress && IsChoiceType(grid_[static_cast<size_t>(i)].Type(edit_.Grid(n).current))) {
        table->setFocus();
        return true;
      }
    }
    if (watched == table && type == QEvent::FocusOut) {
      FocusIfVisible(table, static_cast<QFocusEvent*>(event));
      return false;
    }
    // A key the editor left (one it has no use for) stops at the grid: only
    // the grid's own keys move its row.
    if ((watched == table || watched == table->viewport()) && type == QEvent::KeyPress &&
        table->window()->focusWidget() == editor)
      return true;
    if (watched == table && type == QEvent::KeyPress) {
      bool handled = true;
      HostKey(i, static_cast<QKeyEvent*>(event), handled);
      return handled;
    }
    if (watched == table->viewport() && type == QEvent::Resize) {
      OverlaysFollow(i);
      // A lower grid (the panel's frame or its splitter dragged) brings its
      // current row back once the panel is laid out at its new size.
      auto* resize = static_cast<QResizeEvent*>(event);
      if (resize->size().height() < resize->oldSize().height())
        QTimer::singleShot(0, this, [this, i] { CurrentRowIntoView(i); });
    }
    if (watched == table->viewport() && type == QEvent::MouseButtonPress) {
      if (LostAllEditCheck()) return true;  // a refused value keeps the row
    }
    if (watched == tabs_[static_cast<size_t>(i)] && type == QEvent::MouseButtonPress) {
      if (menuJustHid_) return true;
      auto* m = static_cast<QMouseEvent*>(event);
      const int at = tabs_[static_cast<size_t>(i)]->tabAt(m->position().toPoint());
      if (at >= 0 && at != tabs_[static_cast<size_t>(i)]->currentIndex() && LostAllEditCheck()) return true;
    }
    // The tab strip's keys: Esc back to the drawing, Tab on to the grid (the
    // current-object box in the layer window), Shift+Tab back to the editor.
    // An open drop-down of the menu bar holds the keyboard and has them first.
    if (watched == tabs_[static_cast<size_t>(i)] && type == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const int k = key->key();
      const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
      if (k == Qt::Key_Escape && plain) {
        DocFocus();
        return true;
      }
      if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && plain) {
        const bool back = k == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0;
        if (back) editor->setFocus();
        else if (i == 0) table->setFocus();
        else activeList_->setFocus();
        return true;
      }
    }
  }
  if (const std::optional<bool> taken = ObjListEvent(watched, event)) return *taken;
  return QObject::eventFilter(watched, event);
}

}  // namespace hgn
