#include "support/xinput.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include <poll.h>
#include <signal.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XI2.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>

// Xlib's event names would hide the program's own.
#undef KeyPress
#undef FocusIn
#undef FocusOut

namespace hgn::testing {

std::vector<unsigned long> WindowProperty32(Display* d, unsigned long window, const char* name, unsigned long type) {
  std::vector<unsigned long> out;
  const Atom prop = XInternAtom(d, name, False);
  Atom got = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, prop, 0, 4096, False, type, &got, &format, &n, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    out.assign(v, v + n);
  }
  if (data != nullptr) XFree(data);
  return out;
}

std::string WindowNetName(Display* d, unsigned long window) {
  const Atom prop = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom got = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, window, prop, 0, 1024, False, utf8, &got, &format, &n, &after, &data) == Success &&
      data != nullptr)
    out.assign(reinterpret_cast<const char*>(data), n);
  if (data != nullptr) XFree(data);
  return out;
}

namespace {

// The program's side of the settling round trip: the notices of a change of
// the marker property on the root window, counted as the program handles
// them. The server queues them behind every input event sent before, so
// once one is handled, so is all that input -- but for the pointer's
// buttons: the window manager holds a press on a client window (and all
// pointer input after it) until it has focused and raised the window, then
// hands it on. Those are counted as the program gets them.
class SettleMarks : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (atom != 0 && p->atom == atom) ++seen;
        break;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: ++buttons; break;
      case XCB_GE_GENERIC: {
        const auto* g = static_cast<const xcb_ge_generic_event_t*>(message);
        // The master pointer's events only: the program also hears of the
        // device behind it, whose copies are not held with the master's.
        uint16_t device = 0;
        std::memcpy(&device, reinterpret_cast<const char*>(message) + 10, sizeof device);
        if (inputOpcode != 0 && g->extension == inputOpcode && device == pointer &&
            (g->event_type == XI_ButtonPress || g->event_type == XI_ButtonRelease))
          ++buttons;
        break;
      }
      default: break;
    }
    return false;
  }
  unsigned long atom = 0;
  long seen = 0;
  long sent = 0;
  bool works = true;
  int inputOpcode = 0;
  int pointer = 0;   // the master pointer's device id
  long buttons = 0;  // button presses and releases the program got
};

// What the program got of the input and the focus: every key sent, every
// key press, button event (with the device it came from) and focus change
// the program gets, with what it counts as its active window and focus
// widget; where each press went; what each line edit receives with its text
// and selection before it; the top-level windows shown, hidden, moved,
// activated and deactivated; every widget's focus in and out. With
// HGN_XINPUT_TRACE set it goes to stderr as it comes; otherwise the last
// lines are kept and written out when a test fails, with the state of the
// program's windows at each failure, so that a failure that comes once on a
// loaded machine shows how it came.
bool Tracing() {
  static const bool on = qEnvironmentVariableIsSet("HGN_XINPUT_TRACE");
  return on;
}
QElapsedTimer& TraceClock() {
  static QElapsedTimer t = [] {
    QElapsedTimer c;
    c.start();
    return c;
  }();
  return t;
}
std::deque<std::string>& TraceKept() {
  static std::deque<std::string> kept;
  return kept;
}
constexpr size_t kTraceKept = 600;
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceLine(const char* format, ...) {
  char line[512];
  const int head = std::snprintf(line, sizeof line, "[xin %6lld] ", static_cast<long long>(TraceClock().elapsed()));
  va_list args;
  va_start(args, format);
  std::vsnprintf(line + head, sizeof line - static_cast<size_t>(head), format, args);
  va_end(args);
  if (Tracing()) {
    std::fprintf(stderr, "%s\n", line);
    return;
  }
  std::deque<std::string>& kept = TraceKept();
  if (kept.size() == kTraceKept) kept.pop_front();
  kept.emplace_back(line);
}
const char* ClassOf(const QObject* o) { return o != nullptr ? o->metaObject()->className() : "none"; }
unsigned long WinOf(const QWidget* w) { return w != nullptr ? static_cast<unsigned long>(w->internalWinId()) : 0; }
void Trace(const char* what, unsigned long window, unsigned detail) {
  QWidget* a = QApplication::activeWindow();
  TraceLine("%s win 0x%lx detail %u | qt active %s 0x%lx focus %s", what, window, detail, ClassOf(a), WinOf(a),
            ClassOf(QApplication::focusWidget()));
}
class TraceEvents : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7f) {
      case XCB_KEY_PRESS: {
        const auto* k = static_cast<const xcb_key_press_event_t*>(message);
        Trace("X key press", k->event, k->detail);
        break;
      }
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: {
        const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
        Trace((e->response_type & 0x7f) == XCB_FOCUS_IN ? "X focus in" : "X focus out", f->event,
              static_cast<unsigned>(f->mode) * 10 + f->detail);
        break;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto* c = static_cast<const xcb_client_message_event_t*>(message);
        TraceLine("X client message win 0x%lx type %u data %u %u %u%s", static_cast<unsigned long>(c->window), c->type,
                  c->data.data32[0], c->data.data32[1], c->data.data32[2], (e->response_type & 0x80) ? " (sent)" : "");
        break;
      }
      case XCB_MAP_NOTIFY:
      case XCB_UNMAP_NOTIFY: {
        const auto* m = static_cast<const xcb_map_notify_event_t*>(message);
        TraceLine("X %s win 0x%lx", (e->response_type & 0x7f) == XCB_MAP_NOTIFY ? "map notify" : "unmap notify",
                  static_cast<unsigned long>(m->window));
        break;
      }
      case XCB_GE_GENERIC: {
        const auto* g = static_cast<const xcb_ge_generic_event_t*>(message);
        uint16_t device = 0;
        std::memcpy(&device, reinterpret_cast<const char*>(message) + 10, sizeof device);
        if (g->event_type == XI_ButtonPress || g->event_type == XI_ButtonRelease)
          Trace(g->event_type == XI_ButtonPress ? "X button press, device" : "X button release, device", device,
                g->extension);
        break;
      }
      default: break;
    }
    return false;
  }
};
class TraceBoxes : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const QEvent::Type type = e->type();
    auto* box = qobject_cast<QLineEdit*>(o);
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && box == nullptr)
      TraceLine("  %s %s reason %d (window %s 0x%lx)", ClassOf(w), type == QEvent::FocusIn ? "focus in" : "focus out",
                static_cast<int>(static_cast<QFocusEvent*>(e)->reason()), ClassOf(w->window()), WinOf(w->window()));
    if (w->isWindow() && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move ||
                          type == QEvent::WindowActivate || type == QEvent::WindowDeactivate)) {
      const char* what = type == QEvent::Show             ? "shown"
                         : type == QEvent::Hide           ? "hidden"
                         : type == QEvent::Move           ? "moved"
                         : type == QEvent::WindowActivate ? "activated"
                                                          : "deactivated";
      const QRect g = w->geometry();
      TraceLine("  window %s 0x%lx %s at %d,%d %dx%d%s", ClassOf(w), WinOf(w), what, g.x(), g.y(), g.width(),
                g.height(), e->spontaneous() ? " (from the server)" : "");
    }
    if (box == nullptr) {
      // Where a press of the pointer went, with what held the pointer.
      if (type == QEvent::MouseButtonPress && e->spontaneous()) {
        const QWidget* grabber = QWidget::mouseGrabber();
        TraceLine("  press to %s (window %s 0x%lx), grabber %s, popup %s", ClassOf(w), ClassOf(w->window()),
                  WinOf(w->window()), ClassOf(grabber), ClassOf(QApplication::activePopupWidget()));
      }
      return false;
    }
    const char* what = nullptr;
    switch (type) {
      case QEvent::KeyPress: what = "key"; break;
      case QEvent::MouseButtonPress: what = "press"; break;
      case QEvent::MouseButtonRelease: what = "release"; break;
      case QEvent::MouseButtonDblClick: what = "dblclick"; break;
      case QEvent::MouseMove: what = "move"; break;
      case QEvent::FocusIn: what = "focus in"; break;
      case QEvent::FocusOut: what = "focus out"; break;
      default: return false;
    }
    QString extra;
    if (type == QEvent::KeyPress) extra = QString::number(static_cast<QKeyEvent*>(e)->key(), 16);
    if (type == QEvent::FocusIn || type == QEvent::FocusOut)
      extra = QString::number(static_cast<QFocusEvent*>(e)->reason());
    if (auto* m = dynamic_cast<QMouseEvent*>(e)) extra = QString::number(m->buttons()) + (m->spontaneous() ? "s" : "");
    TraceLine("  box %p %s %s: text \"%s\" cursor %d selected \"%s\"", static_cast<void*>(box), what,
              extra.toLatin1().constData(), box->text().toUtf8().constData(), box->cursorPosition(),
              box->selectedText().toUtf8().constData());
    return false;
  }
};
// The state of the program's windows, noted at each failure of a test; the
// kept lines are written out at each failure and when the test ends failed.
class TraceFailures : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { TraceKept().clear(); }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed() || QCoreApplication::instance() == nullptr) return;
    QWidget* a = QApplication::activeWindow();
    TraceLine("failure here: qt active %s 0x%lx, focus %s, popup %s, modal %s", ClassOf(a), WinOf(a),
              ClassOf(QApplication::focusWidget()), ClassOf(QApplication::activePopupWidget()),
              ClassOf(QApplication::activeModalWidget()));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) {
        const QRect g = w->geometry();
        TraceLine("  shown: %s 0x%lx at %d,%d %dx%d", ClassOf(w), WinOf(w), g.x(), g.y(), g.width(), g.height());
      }
    // Written out at once: a test that goes on after a failure would push
    // the lines before it out of the kept ones.
    if (Tracing()) return;
    std::fprintf(stderr, "The input and focus the program got up to this failure (tests/support/xinput.cpp):\n");
    Print();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (Tracing() || !info.result()->Failed() || TraceKept().empty()) return;
    std::fprintf(stderr, "The input and focus the program got after the last failure (tests/support/xinput.cpp):\n");
    Print();
  }

 private:
  void Print() {
    for (const std::string& line : TraceKept()) std::fprintf(stderr, "%s\n", line.c_str());
    TraceKept().clear();
  }
};
void StartTrace() {
  static bool started = false;
  if (started) return;
  started = true;
  static auto* events = new TraceEvents;
  static auto* boxes = new TraceBoxes;
  QCoreApplication::instance()->installNativeEventFilter(events);
  QCoreApplication::instance()->installEventFilter(boxes);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TraceFailures);
}

// The server's report of a grab's focus-in held back and sent on to the
// program's window later (XInput::GrabFocusInLate).
class LateGrabFocus : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !armed) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if (e->response_type != XCB_FOCUS_IN) return false;  // the server's own, not one sent
    const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
    if (f->mode != XCB_NOTIFY_MODE_GRAB) return false;
    armed = false;
    Trace("X focus in held back", f->event, static_cast<unsigned>(f->mode) * 10 + f->detail);
    QTimer::singleShot(delay, QCoreApplication::instance(), [this, window = f->event, detail = f->detail] {
      if (display == nullptr) return;
      Trace("X focus in sent on late", window, static_cast<unsigned>(XCB_NOTIFY_MODE_GRAB) * 10 + detail);
      XEvent in{};
      in.xfocus.type = XCB_FOCUS_IN;
      in.xfocus.window = static_cast<Window>(window);
      in.xfocus.mode = NotifyGrab;
      in.xfocus.detail = detail;
      // With no event mask the server gives it to the window's own client
      // alone (none, where the window is gone by now).
      auto* before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
      XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &in);
      XSync(display, False);
      XSetErrorHandler(before);
      sent = true;
    });
    return true;
  }
  Display* display = nullptr;
  int delay = 0;
  bool armed = false;
  bool sent = false;
};

LateGrabFocus& LateFocus() {
  static auto* f = new LateGrabFocus;
  return *f;
}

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
  StartTrace();
  if (display_ == nullptr) return;
  int opcode = 0;
  int event = 0;
  int error = 0;
  int pointer = 0;
  int major = 2;
  int minor = 0;
  if (XQueryExtension(display_, "XInputExtension", &opcode, &event, &error) &&
      XIQueryVersion(display_, &major, &minor) == Success) {
    int n = 0;
    if (XIDeviceInfo* devices = XIQueryDevice(display_, XIAllMasterDevices, &n)) {
      for (int i = 0; i < n && pointer == 0; ++i)
        if (devices[i].use == XIMasterPointer) pointer = devices[i].deviceid;
      XIFreeDeviceInfo(devices);
    }
    if (pointer != 0) {
      Marks().inputOpcode = opcode;
      Marks().pointer = pointer;
    }
  }
  Trace("master pointer", static_cast<unsigned long>(pointer), static_cast<unsigned>(opcode));
  TraceLine("atoms: _NET_ACTIVE_WINDOW %lu WM_PROTOCOLS %lu WM_TAKE_FOCUS %lu",
            XInternAtom(display_, "_NET_ACTIVE_WINDOW", False), XInternAtom(display_, "WM_PROTOCOLS", False),
            XInternAtom(display_, "WM_TAKE_FOCUS", False));
}

XInput::~XInput() {
  WindowManagerRelease();
  if (display_ == nullptr) return;
  if (LateGrabFocus& f = LateFocus(); f.display == display_) {
    // A report still held back goes nowhere: the test is over.
    QCoreApplication::instance()->removeNativeEventFilter(&f);
    f.display = nullptr;
    f.armed = false;
    f.sent = false;
  }
  if (probe_ != 0) XDestroyWindow(display_, static_cast<Window>(probe_));
  if (other_ != 0) XDestroyWindow(display_, static_cast<Window>(other_));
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

void XInput::WindowManagerSettle() {
  Settle();
  if (display_ == nullptr) return;
  if (probe_ == 0) probe_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  const auto probe = static_cast<Window>(probe_);
  const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
  XDeleteProperty(display_, probe, extents);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = probe;
  e.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
  e.xclient.format = 32;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(display_, False);
  const bool answered = WaitFor(
      [this, probe, extents] {
        Atom type = None;
        int format = 0;
        unsigned long n = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after, &data);
        if (data != nullptr) XFree(data);
        return n == 4;
      },
      30000);
  if (!answered) ADD_FAILURE() << "the window manager did not answer in 30 seconds";
  // What it did for the input reaches the program.
  Settle();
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

bool XInput::OtherProgramActivate() {
  if (display_ == nullptr) return false;
  const Window root = DefaultRootWindow(display_);
  if (other_ == 0) {
    const Window w = XCreateSimpleWindow(display_, root, 0, 0, 200, 150, 0, 0, 0xFFFFFF);
    // Placed where it is asked to be, and taking the keyboard when clicked.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = 0;
    size.y = 0;
    size.width = 200;
    size.height = 150;
    XSetWMNormalHints(display_, w, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display_, w, &hints);
    XStoreName(display_, w, "another program");
    XSelectInput(display_, w, StructureNotifyMask);
    XMapRaised(display_, w);
    other_ = w;
  } else {
    XMapRaised(display_, static_cast<Window>(other_));
  }
  const auto w = static_cast<Window>(other_);
  XSync(display_, False);
  // Once the window manager has framed and mapped it, its middle is clicked.
  const bool mapped = WaitFor(
      [this, w] {
        XWindowAttributes a{};
        return XGetWindowAttributes(display_, w, &a) != 0 && a.map_state == IsViewable;
      },
      30000);
  if (!mapped) return false;
  WindowManagerSettle();
  int x = 0;
  int y = 0;
  Window child = 0;
  if (XTranslateCoordinates(display_, w, root, 100, 75, &x, &y, &child) == 0) return false;
  Click(QPoint(x, y));
  return WaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 30000);
}

void XInput::OtherProgramClose() {
  if (display_ == nullptr || other_ == 0) return;
  XDestroyWindow(display_, static_cast<Window>(other_));
  other_ = 0;
  Settle();
}

void XInput::CloseByWindowManager(const QWidget* w) {
  const QWidget* top = w->window();
  if (display_ == nullptr || top->internalWinId() == 0) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = static_cast<Window>(top->internalWinId());
  e.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // from a pager or task bar: the user's own request
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  Settle();
}

void XInput::MinimizeByWindowManager(const QWidget* w) {
  const QWidget* top = w->window();
  if (display_ == nullptr || top->internalWinId() == 0) return;
  XIconifyWindow(display_, static_cast<Window>(top->internalWinId()), DefaultScreen(display_));
  Settle();
}

void XInput::ResizeByWindowManager(const QWidget* w, QSize size) {
  const QWidget* top = w->window();
  if (display_ == nullptr || top->internalWinId() == 0) return;
  XResizeWindow(display_, static_cast<Window>(top->internalWinId()), static_cast<unsigned>(std::max(1, size.width())),
                static_cast<unsigned>(std::max(1, size.height())));
  Settle();
}

namespace {

// The X window of a top-level widget, 0 while it has none. Its window
// handle's: a widget made a window of its own after it was a child (a
// drop-down list laid over the panels) may still name an old native window
// as its own.
unsigned long NativeWindow(const QWidget* top) {
  const QWindow* handle = top->windowHandle();
  if (handle != nullptr) return handle->handle() != nullptr ? static_cast<unsigned long>(handle->winId()) : 0;
  return static_cast<unsigned long>(top->internalWinId());
}

}  // namespace

bool XInput::ServerGeometry(const QWidget* top, QRect& out) {
  const unsigned long native = NativeWindow(top);
  if (display_ == nullptr || native == 0) return false;
  const auto window = static_cast<Window>(native);
  int x = 0;
  int y = 0;
  Window child = 0;
  Window root = 0;
  int rx = 0;
  int ry = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child) == 0 ||
      XGetGeometry(display_, window, &root, &rx, &ry, &width, &height, &border, &depth) == 0)
    return false;
  out = QRect(x, y, static_cast<int>(width), static_cast<int>(height));
  return true;
}

void XInput::ReportGeometryLate(const QWidget* w, QRect geometry) {
  const unsigned long native = NativeWindow(w->window());
  if (display_ == nullptr || native == 0) return;
  XEvent e{};
  e.xconfigure.type = ConfigureNotify;
  e.xconfigure.event = static_cast<Window>(native);
  e.xconfigure.window = static_cast<Window>(native);
  e.xconfigure.x = geometry.x();
  e.xconfigure.y = geometry.y();
  e.xconfigure.width = geometry.width();
  e.xconfigure.height = geometry.height();
  XSendEvent(display_, static_cast<Window>(native), False, StructureNotifyMask, &e);
  Settle();
}

void XInput::ClientMessageSent(const QWidget* w, const char* type, long first) {
  const unsigned long native = NativeWindow(w->window());
  if (display_ == nullptr || native == 0) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = static_cast<Window>(native);
  e.xclient.message_type = XInternAtom(display_, type, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = first;
  e.xclient.data.l[1] = CurrentTime;
  // With no event mask the server gives it to the window's own client alone.
  XSendEvent(display_, static_cast<Window>(native), False, NoEventMask, &e);
  Settle();
}

void XInput::ActivationLate(const QWidget* w) {
  ClientMessageSent(w, "_NET_ACTIVE_WINDOW", 1);  // from an application
}

bool XInput::WindowManagerHold() {
  if (heldManager_ != 0) return true;
  const QByteArray pid = qgetenv("HGN_XDESKTOP_WM_PID");
  bool ok = false;
  const int wm = pid.toInt(&ok);
  if (!ok || wm <= 0) return false;
  // What reached the manager before is handled first.
  WindowManagerSettle();
  if (::kill(wm, SIGSTOP) != 0) return false;
  heldManager_ = wm;
  TraceLine("window manager held");
  return true;
}

void XInput::DeleteWindowSent(const QWidget* w) {
  if (display_ == nullptr) return;
  ClientMessageSent(w, "WM_PROTOCOLS", static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)));
}

void XInput::InputFocusSet(const QWidget* w) {
  const unsigned long native = NativeWindow(w->window());
  if (display_ == nullptr || native == 0) return;
  XSetInputFocus(display_, static_cast<Window>(native), RevertToPointerRoot, CurrentTime);
  Settle();
}

void XInput::GrabFocusInLate(int ms) {
  if (display_ == nullptr) return;
  LateGrabFocus& f = LateFocus();
  // First to see the program's events, ahead of its own filters.
  QCoreApplication::instance()->removeNativeEventFilter(&f);
  QCoreApplication::instance()->installNativeEventFilter(&f);
  f.display = display_;
  f.delay = ms;
  f.armed = true;
  f.sent = false;
}

bool XInput::GrabFocusInSent() { return LateFocus().sent; }

void XInput::WindowManagerRelease() {
  if (heldManager_ == 0) return;
  ::kill(heldManager_, SIGCONT);
  heldManager_ = 0;
  TraceLine("window manager released");
}

bool XInput::ServerShows(const QWidget* w) {
  const unsigned long native = NativeWindow(w->window());
  if (display_ == nullptr || native == 0) return false;
  XWindowAttributes a{};
  return XGetWindowAttributes(display_, static_cast<Window>(native), &a) != 0 && a.map_state == IsViewable;
}

bool XInput::ServerFocusOn(const QWidget* w) {
  const unsigned long native = NativeWindow(w->window());
  if (display_ == nullptr || native == 0) return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == static_cast<Window>(native);
}

bool XInput::ServerShowsWithKeyboard(const QWidget* w, int ms) {
  const unsigned long native = NativeWindow(w->window());
  if (display_ == nullptr || native == 0) return false;
  const auto window = static_cast<Window>(native);
  // The reports that can change either: mapped (its own or, framed, its
  // frame's: it becomes visible) and the keyboard coming to it.
  constexpr long kMask = StructureNotifyMask | VisibilityChangeMask | FocusChangeMask;
  XSelectInput(display_, window, kMask);
  XSync(display_, False);
  QElapsedTimer since;
  since.start();
  bool there = false;
  while (!(there = ServerShows(w) && ServerFocusOn(w)) && since.elapsed() < ms) {
    XEvent e;
    if (XCheckWindowEvent(display_, window, kMask, &e)) continue;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    (void)poll(&fd, 1, static_cast<int>(std::max<qint64>(1, ms - since.elapsed())));
  }
  XSelectInput(display_, window, NoEventMask);
  XSync(display_, False);
  for (XEvent e; XCheckWindowEvent(display_, window, kMask, &e);) {
  }
  return there;
}

QRect XInput::ServerRect(const QWidget* w) {
  QRect server;
  if (!ServerGeometry(w->window(), server)) return QRect();
  return server;
}

QPoint XInput::ServerPlace(const QWidget* w, QPoint local) {
  const QWidget* top = w->window();
  QRect server;
  if (!ServerGeometry(top, server)) return w->mapToGlobal(local);
  return server.topLeft() + w->mapTo(top, local);
}

bool XInput::ProgramsAt(QPoint global) {
  const auto programs = [](Window w) {
    for (const QWindow* window : QGuiApplication::allWindows())
      if (window->handle() != nullptr && static_cast<Window>(window->winId()) == w) return true;
    return false;
  };
  // Down from the root through the windows the server shows at the point,
  // top first: a window of the program on the way takes the press.
  const Window root = DefaultRootWindow(display_);
  Window from = root;
  int x = global.x();
  int y = global.y();
  for (;;) {
    Window next = 0;
    Window below = 0;
    int nx = 0;
    int ny = 0;
    if (XTranslateCoordinates(display_, from, from, x, y, &nx, &ny, &next) == 0) return false;
    if (next == 0) return from == root;
    if (programs(next)) return true;
    if (XTranslateCoordinates(display_, from, next, x, y, &x, &y, &below) == 0) return false;
    from = next;
  }
}

QPoint XInput::At(const QWidget* w, QPoint local) {
  const QWidget* top = w->window();
  const QPoint inTop = w->mapTo(top, local);
  if (display_ == nullptr || NativeWindow(top) == 0) return top->mapToGlobal(inTop);
  QRect server;
  QRect program;
  bool covered = false;
  const auto agreed = [&] {
    // A window the server does not show yet (the window manager has still to
    // frame it) takes no pointer, and the manager may place it elsewhere.
    if (!ServerGeometry(top, server) || !ServerShows(top)) return false;
    // A top-level widget's geometry is on the screen; its window's own idea
    // (what maps the server's events into it) must say the same.
    program = top->geometry();
    if (server != program || top->mapToGlobal(QPoint(0, 0)) != program.topLeft()) return false;
    // A point in the window (not on the frame the window manager draws
    // around it, aimed at as well) is the program's once nothing of
    // another client is over it.
    covered = top->rect().contains(inTop) && !ProgramsAt(server.topLeft() + inTop);
    return !covered;
  };
  if (!agreed()) {
    QElapsedTimer t;
    t.start();
    bool settled = false;
    while (!settled && WaitFor(agreed, static_cast<int>(std::max<qint64>(0, 30000 - t.elapsed())))) {
      WindowManagerSettle();
      settled = agreed();
    }
    if (!settled && covered)
      ADD_FAILURE() << "a window of another client covers " << top->metaObject()->className() << " at "
                    << server.x() + inTop.x() << "," << server.y() + inTop.y() << " after 30 seconds";
    else if (!settled)
      ADD_FAILURE() << "the server has " << top->metaObject()->className() << " at " << server.x() << ","
                    << server.y() << " " << server.width() << "x" << server.height() << ", the program at "
                    << program.x() << "," << program.y() << " " << program.width() << "x" << program.height()
                    << " after 30 seconds";
  }
  return server.topLeft() + inTop;
}

QPoint XInput::Centre(const QWidget* w) { return At(w, w->rect().center()); }

void XInput::MoveTo(QPoint global) {
  if (display_ == nullptr) return;
  XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
  Settle();
}

namespace {

// Where the pointer is on the root window and which buttons and modifiers
// are down.
void QueryPointer(Display* display, QPoint* at, unsigned* mask) {
  Window root = 0;
  Window child = 0;
  int x = 0;
  int y = 0;
  int wx = 0;
  int wy = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, mask);
  *at = QPoint(x, y);
}

}  // namespace

bool XInput::Held(int button) {
  if (display_ == nullptr || button < 1 || button > 5) return false;
  Flush();
  QPoint at;
  unsigned mask = 0;
  QueryPointer(display_, &at, &mask);
  return (mask & (Button1Mask << (button - 1))) != 0;
}

void XInput::Press(int button) {
  if (display_ == nullptr) return;
  // A button still held (a press whose handling opened a modal box, which
  // is now being clicked) is lifted first, as a hand does: the server sends
  // nothing for a press of a button that is down.
  if (Held(button)) Release(button);
  const long before = Marks().buttons;
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  ButtonsDelivered(before + 1);
}

void XInput::Release(int button) {
  if (display_ == nullptr) return;
  // Lifted already (see Press): the server sends nothing for it.
  if (!Held(button)) return;
  const long before = Marks().buttons;
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  ButtonsDelivered(before + 1);
}

void XInput::ButtonsDelivered(long count) {
  Settle();
  // Only a window of the program (or its pointer grab, while a popup is
  // open) gets the buttons.
  QPoint at;
  unsigned mask = 0;
  QueryPointer(display_, &at, &mask);
  if (QGuiApplication::topLevelAt(at) == nullptr && QApplication::activePopupWidget() == nullptr) return;
  const SettleMarks& m = Marks();
  if (m.inputOpcode == 0 && m.buttons == 0) return;  // nothing to count them by
  // Another client's window at the pointer (a frame the window manager has
  // still to take away) takes a press the program then never gets.
  const bool others = !ProgramsAt(at);
  // A press that the program never gets (a window that went away under the
  // pointer meanwhile) leaves the test to what follows, as before.
  const bool delivered = WaitFor([&m, count] { return m.buttons >= count; }, 15000);
  Trace(delivered ? "buttons delivered" : "buttons never delivered", 0, static_cast<unsigned>(count));
  if (!delivered && others) TraceLine("a window of another client was at the pointer, %d,%d", at.x(), at.y());
}

void XInput::Click(QPoint global, int button) {
  MoveTo(global);
  Press(button);
  Release(button);
}

void XInput::DoubleClick(QPoint global) {
  MoveTo(global);
  if (display_ == nullptr) return;
  const long before = Marks().buttons;
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  }
  ButtonsDelivered(before + 4);
}

void XInput::QuickClick(QPoint global) {
  MoveTo(global);
  if (display_ == nullptr) return;
  const long before = Marks().buttons;
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  ButtonsDelivered(before + 2);
}

std::vector<unsigned> XInput::HoldModifiers(const QString& modifiers) {
  std::vector<unsigned> held;
  for (const QString& part : modifiers.split(QLatin1Char('+'))) {
    const QString m = part.toLower();
    const KeySym s = m == QLatin1String("ctrl")    ? XK_Control_L
                     : m == QLatin1String("shift") ? XK_Shift_L
                     : m == QLatin1String("alt")   ? XK_Alt_L
                                                   : NoSymbol;
    if (s == NoSymbol) {
      ADD_FAILURE() << "unknown modifier " << m.toStdString();
      continue;
    }
    held.push_back(XKeysymToKeycode(display_, s));
    XTestFakeKeyEvent(display_, held.back(), True, CurrentTime);
  }
  Settle();
  return held;
}

void XInput::LetGoModifiers(const std::vector<unsigned>& held) {
  for (auto it = held.rbegin(); it != held.rend(); ++it)
    XTestFakeKeyEvent(display_, static_cast<KeyCode>(*it), False, CurrentTime);
  Settle();
}

void XInput::ClickWith(const QString& modifiers, QPoint global, int button) {
  if (display_ == nullptr) return;
  MoveTo(global);
  const std::vector<unsigned> held = HoldModifiers(modifiers);
  Press(button);
  Release(button);
  LetGoModifiers(held);
}

void XInput::DragWith(const QString& modifiers, QPoint from, QPoint to, int steps, int button) {
  if (display_ == nullptr) return;
  MoveTo(from);
  const std::vector<unsigned> held = HoldModifiers(modifiers);
  Drag(from, to, steps, button);
  LetGoModifiers(held);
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
  if (Tracing()) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    Trace("sending key, X focus", focus, kc);
  }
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
  // Right after a dialog closes no window of the program is active until
  // the window manager gives the activation to the next one: keys sent in
  // between go to no window of the program and are lost, so the next
  // active window is waited for (a user types into the window they see
  // active).
  if (QApplication::activeWindow() == nullptr &&
      !WaitFor([] { return QApplication::activeWindow() != nullptr || QApplication::activePopupWidget() != nullptr; },
               3000))
    Trace("no active window for the keys", 0, 0);
  if (QApplication::activePopupWidget() != nullptr) return;
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr || active->internalWinId() == 0) return;
  const auto want = static_cast<Window>(active->internalWinId());
  const bool ready = WaitFor(
      [this, want] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus == want;
      },
      3000);
  if (!ready) Trace("keyboard never ready for", want, 0);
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
    // The main window's bar shows its boxes in rows when it is narrow.
    QRect box = bar->actionGeometry(top);
    if (bar->metaObject()->indexOfMethod("BoxRect(QAction*)") >= 0)
      QMetaObject::invokeMethod(bar, "BoxRect", Qt::DirectConnection, Q_RETURN_ARG(QRect, box), Q_ARG(QAction*, top));
    Click(bar, box.center());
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
    Click(menu, menu->actionGeometry(a).center());
    return true;
  }
  ADD_FAILURE() << "no row " << row.toStdString() << " in " << title.toStdString();
  Key(QStringLiteral("Escape"));
  return false;
}

}  // namespace hgn::testing
