#pragma once
// Keys and mouse through the X server, as a user's devices deliver them: the
// events go to whatever window the server and the window manager say is
// under the pointer or has the focus, never straight to a widget. The program
// under test runs in this same process, so every wait processes its events.
//
// HGN_XINPUT_TRACE=1 logs the input and the focus as the program gets them
// (see xinput.cpp); without it, the last of that log is written out when a
// test fails.
//
// Used by the window tests that run on a desktop of their own
// (tests/support/xdesktop: a virtual X server with a window manager).

#include <functional>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;
class QMenu;
class QMenuBar;
class QAction;
struct _XDisplay;

namespace hgn::testing {

// The 32-bit items of a window's property of the given type (window ids,
// atoms); empty when the window has none.
[[nodiscard]] std::vector<unsigned long> WindowProperty32(_XDisplay* d, unsigned long window, const char* name,
                                                          unsigned long type);
// The window's _NET_WM_NAME as UTF-8 bytes; empty when it has none.
[[nodiscard]] std::string WindowNetName(_XDisplay* d, unsigned long window);

class XInput {
 public:
  XInput();
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  // False when no X server is reached (the test is then not on a desktop).
  [[nodiscard]] bool Ok() const { return display_ != nullptr; }

  // The pointer.
  void MoveTo(QPoint global);
  void Press(int button = 1);
  void Release(int button = 1);
  // Whether the server holds the pointer's button down.
  bool Held(int button = 1);
  void Click(QPoint global, int button = 1);
  void DoubleClick(QPoint global);
  // A quick click: the press and the release reach the program together,
  // as from a hand faster than the program (a loaded machine).
  void QuickClick(QPoint global);
  // Presses at `from`, moves in steps to `to` and releases there.
  void Drag(QPoint from, QPoint to, int steps = 8, int button = 1);
  // A click with modifier keys held through it ("shift", "ctrl", "shift+ctrl").
  void ClickWith(const QString& modifiers, QPoint global, int button = 1);
  // A drag as Drag, with modifier keys held from before the press until
  // after the release.
  void DragWith(const QString& modifiers, QPoint from, QPoint to, int steps = 8, int button = 1);
  // Where a point of a widget (in its own coordinates; outside it too, as
  // on its window's caption) is on the screen: every click, drag or move
  // aimed at a widget by its place takes it from here. The X server routes
  // the pointer by where it has the widget's top-level window, the program
  // maps it by where it was told the window is, and the two differ while a
  // move or a resize is under way (asked by the program and not yet done by
  // the window manager, or done and not yet told to the program). So this
  // first waits until the server has the window where the program has put
  // it, the same place and size, the window shown (then once more after a
  // round trip to the window manager, which may move it again), and gives
  // the server's place.
  QPoint At(const QWidget* w, QPoint local);
  // The middle of a widget, likewise.
  QPoint Centre(const QWidget* w);
  // Where the server has a point of a widget now, without waiting: for a
  // picture of the screen taken where no event may run.
  QPoint ServerPlace(const QWidget* w, QPoint local);
  // A click on the middle of a widget, or on a point of it.
  void Click(const QWidget* w, int button = 1) { Click(Centre(w), button); }
  void Click(const QWidget* w, QPoint local, int button = 1) { Click(At(w, local), button); }

  // A key by its X key symbol name ("Return", "Tab", "F2", "a"), with
  // modifiers "ctrl", "shift", "alt" held ("ctrl+z", "shift+Tab").
  void Key(const QString& chord);
  // Text typed key by key; characters without a key on the keyboard are
  // given a spare key for the moment they are typed.
  void Type(const QString& text);

  // A menu of the menu bar opened by a click on its title, then one of its
  // rows clicked (by the text of the action, '&' ignored). Returns after the
  // click: an action that opens a modal dialog runs inside later waits.
  bool MenuClick(QMenuBar* bar, const QString& title, const QString& row);

  // The window manager asked to close the top-level window of `w`, as its
  // close box or a task bar does (_NET_CLOSE_WINDOW; the manager sends the
  // window WM_DELETE_WINDOW).
  void CloseByWindowManager(const QWidget* w);
  // The window manager asked to minimise the top-level window of `w`, as its
  // minimise button does (WM_CHANGE_STATE to the iconic state).
  void MinimizeByWindowManager(const QWidget* w);
  // Another client asks the window manager to give the top-level window of
  // `w` a size (a configure request, which the manager fits to the
  // window's size hints as it does a drag of the frame).
  void ResizeByWindowManager(const QWidget* w, QSize size);

  // A report of the window manager that comes late: the top-level window of
  // `w` told that it lies at `geometry` (a synthetic ConfigureNotify, as the
  // manager sends once it has carried out a request), where it was asked to
  // go before and lies no more. The window itself stays where it is.
  void ReportGeometryLate(const QWidget* w, QRect geometry);
  // The activation the program asked for the top-level window of `w` comes
  // back to it late: Qt's request to the window manager returns to the
  // program (a _NET_ACTIVE_WINDOW message naming the window), which counts
  // the window active from then on, whether or not it is still shown and
  // whatever window the server gives the keyboard.
  void ActivationLate(const QWidget* w);
  // The window manager stopped (its process held, as a machine too busy to
  // run it holds it) until WindowManagerRelease or the end: a window the
  // program shows is neither mapped nor activated meanwhile, and the keys
  // stay with the window that has them. False when the desktop does not
  // name its window manager's process.
  bool WindowManagerHold();
  // The top-level window of `w` asked to close as the window manager passes
  // on a click on its close box (WM_DELETE_WINDOW sent to it straight), so
  // that it reaches the window also while the manager is held.
  void DeleteWindowSent(const QWidget* w);
  // The server's keyboard focus set on the top-level window of `w` by
  // another client, as the window manager sets it when a window it had
  // given the keyboard goes.
  void InputFocusSet(const QWidget* w);
  // The server's next report that a window of the program got the keyboard
  // through a grab (a drop-down's own grab as it opens) reaches the program
  // `ms` late, long after the report that the window that had the keyboard
  // lost it to that grab, as a loaded machine may hand the two on. The
  // report is sent on as the server gave it; GrabFocusInSent tells when it
  // has been (a Settle then lets the program handle it).
  void GrabFocusInLate(int ms);
  [[nodiscard]] static bool GrabFocusInSent();
  void WindowManagerRelease();
  // Where the server has the top-level window of `w` now, without waiting;
  // an empty rectangle while it has none.
  QRect ServerRect(const QWidget* w);
  // Whether the server shows the top-level window of `w` now (mapped).
  bool ServerShows(const QWidget* w);
  // Whether the server gives the keyboard to the top-level window of `w`
  // now, without waiting (the program may not have read the report yet).
  bool ServerFocusOn(const QWidget* w);
  // Waits on the server, without running the program's events (as a loop of
  // the program's own that reads none), until it shows the top-level window
  // of `w` and gives it the keyboard: woken by the server's reports of that
  // window, at most `ms`. Whether it came to that.
  bool ServerShowsWithKeyboard(const QWidget* w, int ms);

  // Another program's window: a plain window of the test's own connection
  // (another client of the server), mapped at the left of the screen and
  // clicked, so that the window manager gives it the activation and the
  // program loses it. Closed again by OtherProgramClose (and at the end).
  // False when the window could not be shown or made active.
  bool OtherProgramActivate();
  void OtherProgramClose();

  // The client windows the window manager manages, bottom to top.
  [[nodiscard]] std::vector<unsigned long> Stacking();

  // Processes the program's events until `done` holds or `ms` pass; false
  // on time-out.
  static bool WaitFor(const std::function<bool()>& done, int ms = 10000);
  // Processes the program's events until the server has delivered what was
  // sent and the program has handled it.
  void Settle();
  // Settles once the window manager has handled everything that reached it
  // before (a press on a window's frame, a map, a raise): what it restacks
  // or resizes for that is done. It is asked for the frame extents of a
  // window of the test's own and answers by setting them there.
  void WindowManagerSettle();

 private:
  void Flush();
  // A client message of `type` sent to the top-level window of `w` alone,
  // its first value `first`, its second the current time.
  void ClientMessageSent(const QWidget* w, const char* type, long first);
  int heldManager_ = 0;
  // The place and size the server has for a top-level window of the
  // program; false when it has no window there.
  bool ServerGeometry(const QWidget* top, QRect& out);
  // Whether a press at the screen point `global` goes to a window of the
  // program (or to none): not to a window of another client on top there,
  // such as the frame the window manager has yet to take away from a window
  // the program closed.
  bool ProgramsAt(QPoint global);
  void KeyboardReady();
  // Modifier keys ("shift", "ctrl", "shift+ctrl") pressed, and let go again.
  std::vector<unsigned> HoldModifiers(const QString& modifiers);
  void LetGoModifiers(const std::vector<unsigned>& held);
  // Settles, then waits until the program has got `count` button events in
  // all when the pointer is over one of its windows.
  void ButtonsDelivered(long count);
  unsigned KeycodeFor(unsigned long keysym, bool& shift);
  void TapKeysym(unsigned long keysym, unsigned extraModifiers, bool settle = true);

  ::_XDisplay* display_ = nullptr;
  unsigned long probe_ = 0;  // the window the window manager's answers are asked for
  unsigned long other_ = 0;  // another program's window
  // Keys without symbols, given the characters the keyboard lacks: each
  // character keeps its key while there are keys to spare, so that a key
  // is never given a new symbol while the program may still be reading an
  // earlier press of it.
  std::vector<unsigned> spare_;
  std::vector<std::pair<unsigned long, unsigned>> given_;  // symbol, key; oldest first
};

// A wait that fails the test with `what` on time-out.
#define HGN_WAIT_FOR(cond, what) ASSERT_TRUE(::hgn::testing::XInput::WaitFor([&] { return static_cast<bool>(cond); })) << (what)
#define HGN_EXPECT_WAIT_FOR(cond, what) EXPECT_TRUE(::hgn::testing::XInput::WaitFor([&] { return static_cast<bool>(cond); })) << (what)

}  // namespace hgn::testing
