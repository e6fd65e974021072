/*
 * Drives a separately started program through the X server and measures what each step costs.
 * Input goes out as XTEST events over one display connection, and the same connection is asked
 * which window is listed, active and focused. A measured step takes a Moment before its input,
 * then polls the thread times of the program and the server until both are quiet, so its figures
 * end at the last busy look and leave out the quiet wait. Start has to come first: it launches the
 * process and hands its id to the counter that every later measurement reads.
 */
#include "desktop/program_on_desktop.h"

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

// Xlib last: its macros (Status, Bool, None) would break the Qt headers.
#include "support/xinput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hgn::bench {

namespace {

// Both quiet this long: at rest.
constexpr int64_t kQuietNs = 300'000'000;
// A look (every 2 ms or so) finding more processor time than this, in the
// program and the server together, counts as busy; less is the idle ticking
// of timers.
constexpr int64_t kBusyNs = 300'000;

// Takes the first number of the file, the time spent on a processor. A thread can end between the
// folder listing and this read, so a file that won't open or parse gives -1 rather than a zero
// that would pass for a count.
int64_t ReadSchedTime(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "r");
  if (f == nullptr) return -1;
  long long ns = -1;
  if (std::fscanf(f, "%lld", &ns) != 1) ns = -1;
  std::fclose(f);
  return ns;
}

// A window that went away between a listing and a look at it is no fault.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Refreshes the count of each thread now listed, then sums the whole map. Threads that have ended
// keep their last entry, so the sum doesn't drop when a worker thread exits and differences
// between two looks stay meaningful.
int64_t ThreadTimes::Now() {
  if (pid_ <= 0) return 0;
  const std::string dir = "/proc/" + std::to_string(pid_) + "/task";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      const int64_t ns = ReadSchedTime(dir + "/" + e->d_name + "/schedstat");
      if (ns >= 0) last_[std::atoll(e->d_name)] = ns;
    }
    closedir(d);
  }
  int64_t sum = 0;
  for (const auto& [tid, ns] : last_) sum += ns;
  return sum;
}

int64_t ProgramOnDesktop::Clock() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The error handler is set for the whole process. Xlib's default handler ends the process on an
// error such as BadWindow, which a window closing between two requests would cause.
ProgramOnDesktop::ProgramOnDesktop() : display_(XOpenDisplay(nullptr)) {
  XSetErrorHandler(IgnoreXError);
  serverPid_ = qEnvironmentVariableIntValue("HGN_XDESKTOP_SERVER_PID");
  server_.SetPid(serverPid_);
  QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ProgramOnDesktop::~ProgramOnDesktop() {
  Stop();
  if (display_ != nullptr) XCloseDisplay(display_);
}

QString ProgramOnDesktop::Problem() const {
  if (display_ == nullptr) return QStringLiteral("no X server: run under tests/support/xdesktop");
  if (serverPid_ <= 0) return QStringLiteral("HGN_XDESKTOP_SERVER_PID not set: run under tests/support/xdesktop");
  const QString program = QString::fromLocal8Bit(qgetenv("HGN_DATA_DIR")) + QStringLiteral("/hikagenomics");
  if (!QFileInfo(program).isExecutable()) return QStringLiteral("no program at ") + program;
  return {};
}

bool ProgramOnDesktop::Running() const { return process_ != nullptr && process_->state() != QProcess::NotRunning; }

int64_t ProgramOnDesktop::Pid() const { return Running() ? process_->processId() : 0; }

bool ProgramOnDesktop::Start() {
  // The old process must be gone before its home and temporary folders are wiped below.
  Stop();
  // A fresh user: no settings, no working folders left.
  for (QTemporaryDir* d : {&home_, &temp_}) {
    QDir(d->path()).removeRecursively();
    QDir().mkpath(d->path());
  }
  // Starts from the inherited environment, so the program still finds the same display; only the
  // folders and the Qt platform are replaced.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TMPDIR"), temp_.path());
  env.insert(QStringLiteral("HOME"), home_.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  process_ = std::make_unique<QProcess>();
  process_->setProcessEnvironment(env);
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  process_->start(QString::fromLocal8Bit(qgetenv("HGN_DATA_DIR")) + QStringLiteral("/hikagenomics"), {});
  if (!process_->waitForStarted(20000)) return false;
  // Also clears the counts of an earlier process, whose threads would otherwise stay in the sum.
  program_.SetPid(process_->processId());
  if (WaitActive(QStringLiteral("Hikagenomics"), true, 120000) == 0) return false;
  return Rest().rested;
}

// Asks first and kills only after 30 s, so a normal exit can finish its own clean-up.
void ProgramOnDesktop::Stop() {
  if (!Running()) return;
  process_->terminate();
  if (!process_->waitForFinished(30000)) {
    process_->kill();
    process_->waitForFinished(10000);
  }
  process_.reset();
}

void ProgramOnDesktop::Sync() {
  if (display_ != nullptr) XSync(display_, False);
}

// Shift is added when the symbol isn't the one the key gives unshifted: for "A" the key's first
// symbol is "a", so Shift is pressed around it. With extraShift the chord already holds Shift, and
// releasing it here would break the chord. A symbol with no key on the current layout is skipped.
void ProgramOnDesktop::TapKeysym(unsigned long sym, bool extraShift) {
  const KeyCode kc = XKeysymToKeycode(display_, sym);
  if (kc == 0) return;
  const bool shift = !extraShift && XkbKeycodeToKeysym(display_, kc, 0, 0) != sym;
  const KeyCode shiftKc = XKeysymToKeycode(display_, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(display_, shiftKc, True, CurrentTime);
  XTestFakeKeyEvent(display_, kc, True, CurrentTime);
  XTestFakeKeyEvent(display_, kc, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(display_, shiftKc, False, CurrentTime);
}

// The last part is the key and those before it are modifiers, any name but ctrl and shift counting
// as Alt. For "ctrl+o" Control goes down, o is tapped, then Control comes up; modifiers are
// released in reverse order.
void ProgramOnDesktop::Key(const QString& chord) {
  if (display_ == nullptr) return;
  const QStringList parts = chord.split(QLatin1Char('+'));
  std::vector<KeyCode> held;
  bool shift = false;
  for (int i = 0; i + 1 < parts.size(); ++i) {
    const QString m = parts[i].toLower();
    const KeySym s = m == QLatin1String("ctrl") ? XK_Control_L : m == QLatin1String("shift") ? XK_Shift_L : XK_Alt_L;
    shift = shift || s == XK_Shift_L;
    held.push_back(XKeysymToKeycode(display_, s));
    XTestFakeKeyEvent(display_, held.back(), True, CurrentTime);
  }
  TapKeysym(XStringToKeysym(parts.last().toLatin1().constData()), shift);
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
  Sync();
}

// Printable ASCII codes equal their X key symbols, so the character passes straight through; other
// characters are dropped.
void ProgramOnDesktop::Type(const QString& text) {
  if (display_ == nullptr) return;
  for (const QChar c : text)
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f) TapKeysym(c.unicode(), false);
  Sync();
}

void ProgramOnDesktop::MoveTo(QPoint global) {
  if (display_ == nullptr) return;
  XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
  Sync();
}

void ProgramOnDesktop::Press() {
  if (display_ == nullptr) return;
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  Sync();
}

void ProgramOnDesktop::Release() {
  if (display_ == nullptr) return;
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  Sync();
}

void ProgramOnDesktop::Click(QPoint global) {
  MoveTo(global);
  Press();
  Release();
}

namespace {

QString WindowName(Display* d, unsigned long w) { return QString::fromStdString(hgn::testing::WindowNetName(d, w)); }

}  // namespace

unsigned long ProgramOnDesktop::Window(const QString& title, bool part) {
  if (display_ == nullptr) return 0;
  XSync(display_, False);
  for (unsigned long id : hgn::testing::WindowProperty32(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW)) {
    const QString name = WindowName(display_, id);
    if (part ? !name.contains(title) : name != title) continue;
    // A window that vanished since the listing makes this call return 0 and is passed over.
    XWindowAttributes a{};
    if (XGetWindowAttributes(display_, id, &a) != 0 && a.map_state == IsViewable) return id;
  }
  return 0;
}

unsigned long ProgramOnDesktop::Active() {
  const auto v = hgn::testing::WindowProperty32(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return v.empty() ? 0 : v[0];
}

unsigned long ProgramOnDesktop::Focus() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

unsigned long ProgramOnDesktop::WaitActive(const QString& title, bool part, int ms) {
  const int64_t end = Clock() + int64_t{ms} * 1'000'000;
  while (Clock() < end) {
    const unsigned long w = Window(title, part);
    // Key events go to the window with the input focus, which can lag behind the window manager's
    // active window, so both must agree. Without a display Window gives 0, and the two calls after
    // it are not reached.
    if (w != 0 && Active() == w && Focus() == w) return w;
    Sleep(5);
  }
  return 0;
}

QRect ProgramOnDesktop::Geometry(unsigned long window) {
  XWindowAttributes a{};
  if (display_ == nullptr || XGetWindowAttributes(display_, window, &a) == 0) return {};
  int x = 0, y = 0;
  ::Window child = 0;
  // The attributes give a position relative to the parent, which may be the window manager's
  // frame, so the window's own corner is translated to the root window.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

QImage ProgramOnDesktop::Grab(QRect screen) {
  if (display_ == nullptr || screen.isEmpty()) return {};
  XImage* im = XGetImage(display_, DefaultRootWindow(display_), screen.x(), screen.y(),
                         static_cast<unsigned>(screen.width()), static_cast<unsigned>(screen.height()), AllPlanes,
                         ZPixmap);
  // A rectangle reaching beyond the screen fails here and gives an empty image.
  if (im == nullptr) return {};
  QImage out(screen.size(), QImage::Format_RGB32);
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) out.setPixel(x, y, static_cast<QRgb>(XGetPixel(im, x, y)) | 0xff000000u);
  XDestroyImage(im);
  return out;
}

// On Linux the first thread's id equals the process id. The value is from the last Now, so Now has
// to run first.
int64_t ThreadTimes::Main() const {
  const auto it = last_.find(pid_);
  return it == last_.end() ? 0 : it->second;
}

ProgramOnDesktop::Moment ProgramOnDesktop::Mark() {
  const int64_t program = program_.Now();
  return {Clock(), program, program_.Main(), server_.Now()};
}

// Each look is compared with the one before, not with the start, so small timer ticks don't add up
// to a busy moment. If the last busy look is 40 ms after the start, the loop ends at about 340 ms
// and reports 40 ms. On time-out the figures still run to the last busy look, with rested left
// false.
Waited ProgramOnDesktop::RestFrom(const Moment& from, int maxMs) {
  Moment last = from, busy = from;
  const int64_t end = from.at + int64_t{maxMs} * 1'000'000;
  Waited w;
  while (true) {
    Sleep(2);
    const Moment now = Mark();
    if ((now.program - last.program) + (now.server - last.server) > kBusyNs) busy = now;
    last = now;
    if (now.at - busy.at >= kQuietNs) {
      w.rested = true;
      break;
    }
    if (now.at > end) break;
  }
  w.ms = static_cast<double>(busy.at - from.at) / 1e6;
  w.programCpu = static_cast<double>(busy.program - from.program) / 1e6;
  w.mainCpu = static_cast<double>(busy.main - from.main) / 1e6;
  w.serverCpu = static_cast<double>(busy.server - from.server) / 1e6;
  return w;
}

// The mark is taken before the action, so the time spent sending the input counts too.
Waited ProgramOnDesktop::Timed(const std::function<void()>& action) {
  const Moment m = Mark();
  action();
  return RestFrom(m);
}

Waited ProgramOnDesktop::OpenByDialog(const QString& path) {
  if (WaitActive(QStringLiteral("Hikagenomics"), true) == 0) return {};
  Key(QStringLiteral("ctrl+o"));
  if (WaitActive(QStringLiteral("ﾌｧｲﾙを開く")) == 0) return {};
  // The dialog has listed its folder, the name box has the focus with its
  // text selected: the typing replaces it.
  Rest();
  Type(path);
  // Lets the work caused by the typing finish, so that it isn't counted in the timed step.
  Rest();
  return Timed([&] { Key(QStringLiteral("alt+o")); });
}

// A write is recognised by a changed modification time. A missing file stamps as -1, so creating
// it counts as a change as well.
bool ProgramOnDesktop::Save(const QString& path) {
  auto stamp = [&] {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return int64_t{-1};
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  };
  const int64_t before = stamp();
  if (WaitActive(QStringLiteral("Hikagenomics"), true) == 0) return false;
  Key(QStringLiteral("ctrl+s"));
  const int64_t end = Clock() + 120'000'000'000;
  while (stamp() == before && Clock() < end) Sleep(10);
  Rest();
  return stamp() != before;
}

}  // namespace hgn::bench
