#pragma once
// The folder of one running program's working files (its working databases
// and their shards) in the system's temporary folder, and the removal of the
// folders and save temporaries that only a program that died could have left.
//
// A running program holds a lock on its folder (an flock on the file "lock"
// in it, which the system lets go of when the program ends however it ends);
// a folder whose lock can be taken belongs to no running program. A folder
// that holds the file "kept" was left on purpose (unsaved work at a signal)
// and is never removed. Beside a working database with changes not saved
// stands the file "<database>.unsaved" while they are not saved: the folder
// of a program that died with one (killed, crashed) is kept too.

#include <memory>

#include <QString>
#include <QStringList>

namespace hgn::files {

class WorkFolder {
 public:
  // Removes the folders of dead programs in temp (see RemoveDeadWorkFolders),
  // then makes this program's folder there, locked; nullptr when it cannot
  // be made.
  static std::unique_ptr<WorkFolder> Start(const QString& temp, QStringList* keptUnsaved = nullptr);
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
// the number removed. One that holds a database with changes not saved is
// kept instead (as Keep keeps it, so that no later start looks at it again)
// and its path added to keptUnsaved.
int RemoveDeadWorkFolders(const QString& temp, QStringList* keptUnsaved = nullptr);

// Whether the working database at databasePath holds changes not saved: the
// file beside it that says so is made or removed. Only for a database in a
// working folder; a file that cannot be made is let be.
void MarkUnsaved(const QString& databasePath, bool unsaved);

// The name a working folder has ("hgn-work-" and six characters).
bool IsWorkFolderName(const QString& name);

}  // namespace hgn::files
