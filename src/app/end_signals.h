#pragma once
// The end that the system asks for: SIGTERM (a logout, a shutdown, kill) and
// SIGHUP (the terminal closed). With nothing unsaved the program ends as its
// exit command ends it: every window closed, the working files removed, the
// recent-file list stored. With a drawing changed since its save (or a modal
// window up, a step the user is in the middle of) nothing the user typed is
// thrown away: the working folder is kept with its databases, the standard
// error says where, no later start removes it, and the program ends.

#include <QObject>
#include <QSocketNotifier>

namespace hgn {

class Shell;
class FrmMDI;
namespace files {
class WorkFolder;
}

class EndSignals : public QObject {
 public:
  // Catches the two signals from now on; work may be nullptr (no folder of
  // our own: the files cannot be told apart and are left as they are).
  EndSignals(Shell& shell, files::WorkFolder* work);
  ~EndSignals() override;
  // The main window is up: a signal that came before is acted on now.
  void Attach(FrmMDI& main);

 private:
  void Arrived();
  void End(int signal);

  Shell& shell_;
  files::WorkFolder* work_;
  FrmMDI* main_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  int pending_ = 0;
};

}  // namespace hgn
