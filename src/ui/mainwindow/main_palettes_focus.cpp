// The panels' focus and captions: where the keys go, their return after a
// menu or a modal window, the active caption, and the panels' events.
#include "ui/mainwindow/main_palettes.h"


#include <algorithm>
#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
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
#include "ui/mainwindow/main_palettes_internal.h"
#include "ui/mainwindow/main_window.h"

namespace hgn {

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
  QWidget* back = w != nullptr ? w.data() : doc != nullptr ? doc->Zumen() : nullptr;
  if (back != nullptr)
    back->setFocus(Qt::ActiveWindowFocusReason);
  else
    main_.MainTakeFocus();
  keysBack_ = doc != nullptr && w == doc->Zumen() ? nullptr : w.data();
  // A modal window that closed before the window manager gave it the
  // activation leaves the window that had it active, and the keys are back
  // already: no activation is to come whose landing must be moved, and a
  // later click must not be taken for one. Only the server tells whether
  // the manager did: it may have given the modal window the keyboard after
  // the program last read its reports (a busy machine; the printing box,
  // whose loop reads them once a page), and then activates a window of its
  // own choosing once the window is gone.
  keysBackArmed_ = !(back != nullptr && QApplication::focusWidget() == back && back->window()->isActiveWindow() &&
                     shell_.KeyboardOn(*back->window()));
  // The manager's activation may have landed already, in another window of
  // the program (not the modal window going), while this window was up: it
  // activated that window as an earlier modal window of the same command
  // went, and the keys landed there before this one showed; the manager
  // never showed this one. With the server's keyboard on that window no
  // activation is to come, and the keys are brought back from where they
  // landed now.
  QWidget* active = QApplication::activeWindow();
  QWidget* landed = QApplication::focusWidget();
  if (keysBackArmed_ && back != nullptr && active != nullptr && active != back->window() && active->isVisible() &&
      !active->isModal() && landed != nullptr && landed->window() == active && shell_.KeyboardOn(*active))
    ModalKeysLanded(landed);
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

void MainPalettes::ModalKeysClaimed(QWidget* w) {
  if (keysBackArmed_) keysBack_ = w;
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
    for (int p = 0; p < static_cast<int>(panels_.size()); ++p)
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
        // A floating palette's place goes with the main window's top left,
        // not with the client area (PanelsKeepInside).
        if (n >= placed_.size()) break;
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
