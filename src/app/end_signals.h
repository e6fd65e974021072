#pragma once
// The end that the system or the user's terminal asks for: SIGTERM (a logout,
// a shutdown, kill), SIGHUP (the terminal closed) and SIGINT (Ctrl+C in the
// terminal that started the program). With nothing unsaved the program ends as its
// exit command ends it: every window closed, the working files removed, the
// recent-file list stored. With a drawing changed since its save (or a modal
// window up, a step the user is in the middle of) nothing the user typed is
// thrown away: the working folder is kept with its databases (every table
// in them made), the standard error says where, no later start removes it,
// and the program ends.
//
// The signals are caught from the first line of main() on: one that comes
// while the program is still starting is acted on at once when a message box
// of the start is up (a refused file named on the command line), else as soon
// as one comes up or the main window is up, whichever is first. Nothing is
// edited before the start ends: a signal over a message box of the start
// ends the program as its exit does, leaving nothing behind.

#include <QObject>
#include <QSocketNotifier>
#include <QString>

namespace hgn {

class Shell;
class FrmMDI;
namespace files {
class WorkFolder;
}

// Names on the standard error a working folder left for unsaved work.
void SayWorkKept(const QString& folder);

class EndSignals : public QObject {
 public:
  // Catches the signals from now on, before there is an event loop: a
  // signal is held until an EndSignals reads it.
  static void Catch();
  // Catches the signals (when not caught yet) and reads them in the
  // event loop; work may be nullptr (no folder of our own: the files cannot
  // be told apart and are left as they are).
  EndSignals(Shell& shell, files::WorkFolder* work);
  ~EndSignals() override;
  // The main window is up: a signal that came before is acted on now.
  void Attach(FrmMDI& main);

 protected:
  // While a signal waits for the start to finish: a window shown.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Arrived();
  // A signal that came while starting, acted on when a modal window is up.
  void EndIfModal();
  void End(int signal);

  Shell& shell_;
  files::WorkFolder* work_;
  FrmMDI* main_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  int pending_ = 0;
};

}  // namespace hgn
