#include "support/xinput.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>

namespace hgn::testing {

namespace {

// The program's side of the settling round trip: the notices of a change of
// the marker property on the root window, counted as the program handles
// them. The server queues them behind every input event sent before, so
// once one is handled, so is all that input.
class SettleMarks : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
    if (atom != 0 && p->atom == atom) ++seen;
    return false;
  }
  unsigned long atom = 0;
  long seen = 0;
  long sent = 0;
  bool works = true;
};

SettleMarks& Marks() {
  static auto* m = [] {
    auto* f = new SettleMarks;
    QCoreApplication::instance()->installNativeEventFilter(f);
    return f;
  }();
  return *m;
}

}  // namespace

XInput::XInput() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  display_ = XOpenDisplay(nullptr);
}

XInput::~XInput() {
  if (display_ == nullptr) return;
  for (const auto& [sym, key] : given_) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display_, static_cast<int>(key), 2, none, 1);
  }
  XCloseDisplay(display_);
}

void XInput::Flush() {
  if (display_ != nullptr) XSync(display_, False);
}

void XInput::Settle() {
  Flush();
  // The program's own connection catches up with the server, and what came
  // is handled.
  QGuiApplication::sync();
  QApplication::processEvents();
  if (display_ == nullptr) return;
  // The input that the server has delivered may still wait in the program's
  // queue (Qt reads its connection on a thread of its own): a change of a
  // root window property, sent after it, is waited for.
  SettleMarks& m = Marks();
  if (!m.works) return;
  if (m.atom == 0) m.atom = XInternAtom(display_, "_HGN_TEST_SETTLE", False);
  const long n = ++m.sent;
  XChangeProperty(display_, DefaultRootWindow(display_), static_cast<Atom>(m.atom), XA_INTEGER, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&n), 1);
  XSync(display_, False);
  QElapsedTimer t;
  t.start();
  while (m.seen < n) {
    // A program that never heard of a mark does not hear of root
    // properties: settling falls back to the round trip alone. Once one
    // came, every later one comes, however loaded the machine: giving up on
    // it would let the test run ahead of the program for good.
    if (m.seen == 0 && t.elapsed() > 30000) {
      m.works = false;
      break;
    }
    if (t.elapsed() > 120000) {
      ADD_FAILURE() << "the program did not handle the input sent in two minutes";
      break;
    }
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QApplication::processEvents();
}

bool XInput::WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  QApplication::processEvents();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

std::vector<unsigned long> XInput::Stacking() {
  std::vector<unsigned long> out;
  if (display_ == nullptr) return out;
  Flush();
  const Atom prop = XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", True);
  if (prop == None) return out;
  Atom type = None;
  int format = 0;
  unsigned long n = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, DefaultRootWindow(display_), prop, 0, 4096, False, XA_WINDOW, &type, &format, &n,
                         &after, &data) == Success &&
      data != nullptr) {
    const auto* w = reinterpret_cast<const Window*>(data);
    out.assign(w, w + n);
  }
  if (data != nullptr) XFree(data);
  return out;
}

QPoint XInput::Centre(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

QPoint XInput::At(const QWidget* w, QPoint local) { return w->mapToGlobal(local); }

QPoint XInput::ServerCentre(const QWidget* w) {
  const QPoint fallback = Centre(w);
  const QWidget* top = w->window();
  if (display_ == nullptr || top->internalWinId() == 0) return fallback;
  Flush();
  int x = 0;
  int y = 0;
  Window child = 0;
  if (XTranslateCoordinates(display_, static_cast<Window>(top->internalWinId()), DefaultRootWindow(display_), 0, 0,
                            &x, &y, &child) == 0)
    return fallback;
  return QPoint(x, y) + w->mapTo(top, w->rect().center());
}

void XInput::MoveTo(QPoint global) {
  if (display_ == nullptr) return;
  XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
  Settle();
}

void XInput::Press(int button) {
  if (display_ == nullptr) return;
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  Settle();
}

void XInput::Release(int button) {
  if (display_ == nullptr) return;
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  Settle();
}

void XInput::Click(QPoint global, int button) {
  MoveTo(global);
  Press(button);
  Release(button);
}

void XInput::DoubleClick(QPoint global) {
  MoveTo(global);
  if (display_ == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  }
  Settle();
}

void XInput::Drag(QPoint from, QPoint to, int steps, int button) {
  MoveTo(from);
  Press(button);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const QPoint p = from + (to - from) * i / steps;
    MoveTo(p);
  }
  Release(button);
}

unsigned XInput::KeycodeFor(unsigned long keysym, bool& shift) {
  shift = false;
  KeyCode kc = XKeysymToKeycode(display_, keysym);
  if (kc != 0) {
    if (XkbKeycodeToKeysym(display_, kc, 0, 0) == keysym) return kc;
    if (XkbKeycodeToKeysym(display_, kc, 0, 1) == keysym) {
      shift = true;
      return kc;
    }
  }
  for (const auto& [sym, key] : given_)
    if (sym == keysym) return key;
  if (spare_.empty() && given_.empty()) {
    int minKc = 0;
    int maxKc = 0;
    XDisplayKeycodes(display_, &minKc, &maxKc);
    int per = 0;
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(minKc), maxKc - minKc + 1, &per);
    for (int k = maxKc; k >= minKc; --k) {
      bool empty = true;
      for (int j = 0; j < per; ++j)
        if (map[(k - minKc) * per + j] != NoSymbol) empty = false;
      if (empty) spare_.push_back(static_cast<unsigned>(k));
    }
    XFree(map);
  }
  unsigned key = 0;
  if (!spare_.empty()) {
    key = spare_.back();
    spare_.pop_back();
  } else if (!given_.empty()) {
    key = given_.front().second;  // the longest unused
    given_.erase(given_.begin());
  } else {
    return 0;
  }
  KeySym syms[2] = {keysym, keysym};
  XChangeKeyboardMapping(display_, static_cast<int>(key), 2, syms, 1);
  given_.emplace_back(keysym, key);
  // The program hears of the new map before the key comes (the server
  // sends the notice ahead of the press).
  Settle();
  return key;
}

void XInput::TapKeysym(unsigned long keysym, unsigned extraModifiers, bool settle) {
  KeyboardReady();
  bool shift = false;
  const unsigned kc = KeycodeFor(keysym, shift);
  if (kc == 0) {
    ADD_FAILURE() << "no key for symbol " << keysym;
    return;
  }
  const KeyCode shiftKc = XKeysymToKeycode(display_, XK_Shift_L);
  const bool withShift = shift && (extraModifiers & ShiftMask) == 0;
  if (withShift) XTestFakeKeyEvent(display_, shiftKc, True, CurrentTime);
  XTestFakeKeyEvent(display_, kc, True, CurrentTime);
  XTestFakeKeyEvent(display_, kc, False, CurrentTime);
  if (withShift) XTestFakeKeyEvent(display_, shiftKc, False, CurrentTime);
  if (settle) Settle();
}

void XInput::KeyboardReady() {
  // The program may count a window active before the server gives it the
  // input focus (the window manager sets it on its own time): keys sent in
  // between would go to the window that had it.
  Flush();
  if (QApplication::activePopupWidget() != nullptr) return;
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr || active->internalWinId() == 0) return;
  const auto want = static_cast<Window>(active->internalWinId());
  WaitFor(
      [this, want] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus == want;
      },
      3000);
}

void XInput::Key(const QString& chord) {
  if (display_ == nullptr) return;
  KeyboardReady();
  const QStringList parts = chord.split(QLatin1Char('+'));
  std::vector<KeyCode> held;
  unsigned mods = 0;
  for (int i = 0; i + 1 < parts.size(); ++i) {
    const QString m = parts[i].toLower();
    KeySym s = NoSymbol;
    if (m == QLatin1String("ctrl")) {
      s = XK_Control_L;
      mods |= ControlMask;
    } else if (m == QLatin1String("shift")) {
      s = XK_Shift_L;
      mods |= ShiftMask;
    } else if (m == QLatin1String("alt")) {
      s = XK_Alt_L;
      mods |= Mod1Mask;
    }
    if (s == NoSymbol) {
      ADD_FAILURE() << "unknown modifier " << m.toStdString();
      return;
    }
    held.push_back(XKeysymToKeycode(display_, s));
    XTestFakeKeyEvent(display_, held.back(), True, CurrentTime);
  }
  const QByteArray name = parts.last().toLatin1();
  const KeySym sym = XStringToKeysym(name.constData());
  if (sym == NoSymbol) {
    ADD_FAILURE() << "unknown key " << name.constData();
  } else {
    // The modifiers come up before the program handles the key: a command
    // that opens a modal dialog runs that dialog inside the wait, and keys
    // typed into it must not come with the chord's modifiers still held.
    TapKeysym(sym, mods, false);
  }
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
  Settle();
}

void XInput::Type(const QString& text) {
  if (display_ == nullptr) return;
  KeyboardReady();
  for (const uint cp : text.toUcs4()) {
    KeySym sym = NoSymbol;
    if (cp == '\n')
      sym = XK_Return;
    else if (cp >= 0x20 && cp <= 0x7e)
      sym = cp;
    else if (cp >= 0xa0 && cp <= 0xff)
      sym = cp;
    else
      sym = 0x01000000UL | cp;
    TapKeysym(sym, 0);
  }
}

bool XInput::MenuClick(QMenuBar* bar, const QString& title, const QString& row) {
  auto plain = [](QString t) { return t.remove(QLatin1Char('&')); };
  QAction* top = nullptr;
  for (QAction* a : bar->actions())
    if (a->menu() != nullptr && plain(a->text()).startsWith(title)) top = a;
  if (top == nullptr) {
    ADD_FAILURE() << "no menu " << title.toStdString();
    return false;
  }
  QMenu* menu = top->menu();
  if (!menu->isVisible()) {
    Click(bar->mapToGlobal(bar->actionGeometry(top).center()));
    if (!WaitFor([&] { return menu->isVisible(); })) {
      ADD_FAILURE() << "the menu " << title.toStdString() << " did not open";
      return false;
    }
  }
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !plain(a->text()).startsWith(row)) continue;
    if (!a->isEnabled()) {
      ADD_FAILURE() << "the row " << row.toStdString() << " is disabled";
      Key(QStringLiteral("Escape"));
      return false;
    }
    Click(menu->mapToGlobal(menu->actionGeometry(a).center()));
    return true;
  }
  ADD_FAILURE() << "no row " << row.toStdString() << " in " << title.toStdString();
  Key(QStringLiteral("Escape"));
  return false;
}

}  // namespace hgn::testing
