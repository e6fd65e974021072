#pragma once
// The folder of one running program's working files (its working databases
// and their shards) in the system's temporary folder, and the removal of the
// folders and save temporaries that only a program that died could have left.
//
// A running program holds a lock on its folder (an flock on the file "lock"
// in it, which the system lets go of when the program ends however it ends);
// a folder whose lock can be taken belongs to no running program. A folder
// that holds the file "kept" was left on purpose (unsaved work at a signal)
// and is never removed.

#include <memory>

#include <QString>

namespace hgn::files {

class WorkFolder {
 public:
  // Removes the folders of dead programs in temp, then makes this program's
  // folder there, locked; nullptr when it cannot be made.
  static std::unique_ptr<WorkFolder> Start(const QString& temp);
  // Removes the folder with its files unless it was kept.
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  [[nodiscard]] QString path() const { return path_; }
  // The folder stays with its files when the program ends, and no later
  // start removes it.
  void Keep();
  // Removes the folder with its files now (unless it was kept), for an end
  // that runs no destructors.
  void Remove();

 private:
  WorkFolder(QString path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}
  QString path_;
  int lockFd_ = -1;
  bool kept_ = false;
};

// The folders of programs that are no longer running, removed from temp;
// the number removed.
int RemoveDeadWorkFolders(const QString& temp);

// The name a working folder has ("hgn-work-" and six characters).
bool IsWorkFolderName(const QString& name);

}  // namespace hgn::files
