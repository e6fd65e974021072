#include "platform/files/work_folder.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hgn::files {

namespace {

const QString kWorkPrefix = QStringLiteral("hgn-work-");
// A folder is made under this name and renamed to its working name once
// locked: a working name always has its lock.
const QString kNewPrefix = QStringLiteral(".hgn-new-");
constexpr char kLockName[] = "lock";
constexpr char kKeptName[] = "kept";
constexpr char kUnsavedSuffix[] = ".unsaved";

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// Ours (our user's), a real folder, not a link to one.
bool OwnFolder(const QString& path) {
  struct stat st {};
  if (::lstat(Encoded(path).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The folder's lock taken without waiting: its fd (to be closed by the
// caller), -1 while a running program holds it, -2 when there is no lock.
int TakeLock(const QString& folder) {
  const QByteArray lock = Encoded(folder + QLatin1Char('/') + QLatin1String(kLockName));
  const int fd = ::open(lock.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? -2 : -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The file that says the folder stays.
void WriteKeptFile(const QString& folder, const char* why) {
  QFile marker(folder + QLatin1Char('/') + QLatin1String(kKeptName));
  if (marker.open(QIODevice::WriteOnly)) marker.write(why);
}

bool HoldsUnsaved(const QString& folder) {
  return !QDir(folder).entryList({QLatin1Char('*') + QLatin1String(kUnsavedSuffix)}, QDir::Files | QDir::Hidden).isEmpty();
}

}  // namespace

bool IsWorkFolderName(const QString& name) { return name.startsWith(kWorkPrefix) && name.size() == kWorkPrefix.size() + 6; }

int RemoveDeadWorkFolders(const QString& temp, QStringList* keptUnsaved) {
  int removed = 0;
  const QDir dir(temp);
  const QStringList names =
      dir.entryList({kWorkPrefix + QLatin1Char('*'), kNewPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
  for (const QString& name : names) {
    const QString folder = dir.filePath(name);
    if (!OwnFolder(folder)) continue;
    if (QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(kKeptName))) continue;
    const bool fresh = name.startsWith(kNewPrefix);
    // A folder still being made has no lock for a moment.
    if (fresh && QFileInfo(folder).lastModified().secsTo(QDateTime::currentDateTime()) < 60) continue;
    const int fd = TakeLock(folder);
    if (fd == -1) continue;  // a running program's
    if (!fresh && HoldsUnsaved(folder)) {
      WriteKeptFile(folder, "unsaved work of a program that ended without closing\n");
      if (keptUnsaved != nullptr) *keptUnsaved << folder;
    } else if (QDir(folder).removeRecursively()) {
      ++removed;
    }
    if (fd >= 0) ::close(fd);
  }
  return removed;
}

std::unique_ptr<WorkFolder> WorkFolder::Start(const QString& temp, QStringList* keptUnsaved) {
  RemoveDeadWorkFolders(temp, keptUnsaved);
  for (int attempt = 0; attempt < 20; ++attempt) {
    QByteArray pattern = Encoded(temp + QLatin1Char('/') + kNewPrefix + QStringLiteral("XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) return nullptr;
    const QString made = QFile::decodeName(pattern);
    const QByteArray lock = Encoded(made + QLatin1Char('/') + QLatin1String(kLockName));
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (fd >= 0) ::close(fd);
      QDir(made).removeRecursively();
      return nullptr;
    }
    const QString path = temp + QLatin1Char('/') + kWorkPrefix + made.right(6);
    // A folder of that name (another program's, locked and not empty) is
    // never replaced: the rename fails and another name is tried.
    if (::rename(pattern.constData(), Encoded(path).constData()) == 0)
      return std::unique_ptr<WorkFolder>(new WorkFolder(path, fd));
    ::close(fd);
    QDir(made).removeRecursively();
  }
  return nullptr;
}

WorkFolder::~WorkFolder() {
  if (!kept_) QDir(path_).removeRecursively();
  if (lockFd_ >= 0) ::close(lockFd_);
}

void WorkFolder::Remove() {
  if (!kept_) QDir(path_).removeRecursively();
}

void WorkFolder::Keep() {
  kept_ = true;
  WriteKeptFile(path_, "unsaved work of a program ended by a signal\n");
}

void MarkUnsaved(const QString& databasePath, bool unsaved) {
  const QFileInfo database(databasePath);
  if (!IsWorkFolderName(database.dir().dirName())) return;
  const QString marker = databasePath + QLatin1String(kUnsavedSuffix);
  if (!unsaved) {
    QFile::remove(marker);
    return;
  }
  QFile f(marker);
  (void)f.open(QIODevice::WriteOnly);
}

}  // namespace hgn::files
