#pragma once
// The program as a user has it on a desktop: started as a process of its own
// (its start-up window, then its main window with Project1), driven only
// through the X server (keys and clicks sent with the XTEST extension, windows
// found as the window manager lists them), and waited for as a user waits:
// until the program's threads and the X server have come to rest.
//
// Rest is read from the processor time the kernel counts for every thread of
// the program and for the X server (/proc/<pid>/task/<tid>/schedstat, in
// nanoseconds): the step ends at the last moment either was busy, once both
// have stayed quiet for kQuiet. The X server's process is the one
// tests/support/xdesktop exports as HGN_XDESKTOP_SERVER_PID.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

struct _XDisplay;

namespace hgn::bench {

// Processor time of a process's threads, threads that ended included (each
// thread's last count is kept).
class ThreadTimes {
 public:
  explicit ThreadTimes(int64_t pid = 0) : pid_(pid) {}
  void SetPid(int64_t pid) {
    pid_ = pid;
    last_.clear();
  }
  // Nanoseconds of processor time so far.
  int64_t Now();
  // Of the process's first thread (the program's main thread) at the last
  // look.
  [[nodiscard]] int64_t Main() const;

 private:
  int64_t pid_;
  std::map<int64_t, int64_t> last_;  // thread id -> its time at the last look
};

// One timed step: from the input to the program and the X server at rest.
struct Waited {
  double ms = -1.0;         // wall time to the last busy moment
  double programCpu = 0.0;  // processor ms of the program's threads in that time
  double mainCpu = 0.0;     // of those, the program's main thread's
  double serverCpu = 0.0;   // processor ms of the X server in that time
  bool rested = false;      // false: no rest within the time allowed
};

class ProgramOnDesktop {
 public:
  ProgramOnDesktop();
  ~ProgramOnDesktop();
  ProgramOnDesktop(const ProgramOnDesktop&) = delete;
  ProgramOnDesktop& operator=(const ProgramOnDesktop&) = delete;

  // Why the desktop cannot be used, empty when it can.
  [[nodiscard]] QString Problem() const;

  // Starts the program (ended first when running) with settings and
  // temporary files of its own and waits until its main window is shown and
  // active and the program is at rest. False when it did not come up.
  bool Start();
  // Ends the program.
  void Stop();
  [[nodiscard]] bool Running() const;
  // The program's process id, 0 when it is not running.
  [[nodiscard]] int64_t Pid() const;

  // Keys through the server to the window that has the focus: a chord by X
  // key symbol names ("ctrl+o", "Delete"); ASCII text typed key by key.
  void Key(const QString& chord);
  void Type(const QString& text);
  // The pointer.
  void MoveTo(QPoint global);
  void Press();
  void Release();
  void Click(QPoint global);

  // The client window that the window manager manages whose title is
  // `title` exactly (or contains it, with `part`), shown; 0 when none.
  unsigned long Window(const QString& title, bool part = false);
  // Waits up to ms for such a window to be shown and active with the
  // keyboard's focus; 0 on time-out.
  unsigned long WaitActive(const QString& title, bool part = false, int ms = 60000);
  // The screen rectangle of a client window's inside.
  QRect Geometry(unsigned long window);
  // What the screen shows in a rectangle.
  QImage Grab(QRect screen);

  // Waits until the program and the server have been quiet for a while.
  Waited Rest(int maxMs = 120000) { return RestFrom(Mark(), maxMs); }
  // The action (input through the server), then the rest after it.
  Waited Timed(const std::function<void()>& action);
  // The file dialog of Ctrl+O answered as a user does: the path typed into
  // its name box, then Alt+O, the key of 開く; the figures from the key.
  Waited OpenByDialog(const QString& path);
  // Ctrl+S, waited for until the file at `path` has been written and the
  // program is at rest. False when it was not written.
  bool Save(const QString& path);

  static int64_t Clock();  // monotonic nanoseconds

 private:
  // A moment and the processor times then.
  struct Moment {
    int64_t at = 0, program = 0, main = 0, server = 0;
  };
  Moment Mark();
  // The figures count from `from` to the last busy moment.
  Waited RestFrom(const Moment& from, int maxMs = 120000);
  void Sync();
  void TapKeysym(unsigned long sym, bool extraShift);
  unsigned long Active();
  unsigned long Focus();

  ::_XDisplay* display_ = nullptr;
  int64_t serverPid_ = 0;
  QTemporaryDir home_, temp_, runtime_;
  std::unique_ptr<QProcess> process_;
  ThreadTimes program_, server_;
};

}  // namespace hgn::bench
