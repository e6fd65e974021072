#include "app/end_signals.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "app/shell.h"
#include "platform/files/work_folder.h"
#include "platform/process/ending_signals.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_window.h"

namespace hgn {

namespace {

// The handler only writes the signal's number into a pipe; the event loop
// reads it.
int g_pipe[2] = {-1, -1};
// Which of kEndingSignals the program caught.
std::array<bool, kEndingSignals.size()> g_caught{};

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(signal);
  (void)!::write(g_pipe[1], &b, 1);
  errno = saved;
}

}  // namespace

void EndSignals::Catch() {
  if (g_pipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) == 0) {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      const int s = kEndingSignals[i];
      // A terminal's signal that whoever started the program set aside
      // (nohup, a job started in the background) stays set aside.
      struct sigaction given {};
      if (s != SIGTERM && ::sigaction(s, nullptr, &given) == 0 && given.sa_handler == SIG_IGN) continue;
      g_caught[i] = ::sigaction(s, &sa, nullptr) == 0;
    }
  }
  // Left blocked by whoever started the program, an ending signal would never
  // reach the handling that keeps the work: it is let through now (caught,
  // unless the pipe could not be made).
  const sigset_t ending = EndingSignalSet();
  ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

EndSignals::EndSignals(Shell& shell, files::WorkFolder* work) : shell_(shell), work_(work) {
  Catch();
  if (g_pipe[0] < 0) return;
  // A signal that came before is read as soon as events are processed.
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::Arrived);
}

EndSignals::~EndSignals() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (g_caught[i]) ::signal(kEndingSignals[i], SIG_DFL);
}

void EndSignals::Attach(FrmMDI& main) {
  main_ = &main;
  if (pending_ != 0) qApp->removeEventFilter(this);
  // Acted on from the event loop, which the closing of the main window ends.
  if (pending_ != 0) QTimer::singleShot(0, this, [this] { End(pending_); });
}

void EndSignals::Arrived() {
  unsigned char b = 0;
  int signal = 0;
  while (::read(g_pipe[0], &b, 1) == 1) signal = b;
  if (signal == 0) return;
  if (main_ == nullptr) {
    // Still starting: with a message box of the start up (a modal loop that
    // only its answer ends) the program ends now, as with any modal window
    // up; else once a modal window comes up or the main window is up.
    if (pending_ == 0) qApp->installEventFilter(this);
    pending_ = signal;
    EndIfModal();
    return;
  }
  End(signal);
}

bool EndSignals::eventFilter(QObject* watched, QEvent* event) {
  // The window becomes the modal one after its show event: looked at from
  // the event loop, which is then the window's own.
  if (event->type() == QEvent::Show && main_ == nullptr && pending_ != 0)
    QTimer::singleShot(0, this, &EndSignals::EndIfModal);
  return QObject::eventFilter(watched, event);
}

void EndSignals::EndIfModal() {
  if (main_ == nullptr && pending_ != 0 && QApplication::activeModalWidget() != nullptr) End(pending_);
}

void EndSignals::End(int signal) {
  if (main_ == nullptr) {
    // Still starting, with a message box of the start up (the refusal of a
    // file named on the command line): nothing was edited yet. The program
    // ends as its exit ends it, the recent files stored and the working
    // folder removed, and says nothing.
    shell_.MRUSave();
    if (work_ != nullptr) work_->Remove();
    std::_Exit(0);
  }
  bool unsaved = QApplication::activeModalWidget() != nullptr;
  for (int16_t n : shell_.DocOrder()) {
    const GRPFrm* w = n > 0 ? main_->DocByNumber(n) : nullptr;
    if (w != nullptr && w->DBChanged()) unsaved = true;
  }
  if (!unsaved) {
    // As the exit command: the windows close (nothing to ask) and the event
    // loop ends; the working folder goes when the program returns.
    main_->close();
    if (!main_->isVisible()) return;
  }
  // Something is unsaved, or the exit did not go through: the working
  // copies stay where they are, for the user, and nothing else runs that
  // could change or remove them. What a database holds not made yet (tables
  // handed over with their rows) is made first, so that the files hold all
  // that a save would write.
  for (int16_t n : shell_.DocOrder()) {
    GRPFrm* w = n > 0 ? main_->DocByNumber(n) : nullptr;
    if (w != nullptr && w->WorkDB().isOpen()) (void)w->WorkDB().SettleForKeeping();
  }
  shell_.MRUSave();
  if (work_ != nullptr) work_->Keep();
  SayWorkKept(work_ != nullptr ? work_->path() : QDir::tempPath());
  std::_Exit(128 + signal);
}

void SayWorkKept(const QString& folder) {
  const QByteArray where = QFile::encodeName(QDir::toNativeSeparators(folder));
  std::fprintf(stderr, "Hikagenomics: 保存されていない変更があるため、作業ファイルを残しました: %s\n", where.constData());
  std::fflush(stderr);
}

}  // namespace hgn
