#include "platform/files/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/db/value.h"

namespace hgn::files {

namespace {

FileStatus Failed(FileOp op, int err) { return FileStatus{op, err != 0 ? err : EIO}; }

int64_t MtimeNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(st.st_mtim.tv_nsec);
}

FileStamp StampOfStat(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.size = static_cast<int64_t>(st.st_size);
  s.mtimeNs = MtimeNs(st);
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  return s;
}

// A call interrupted by a signal is made again.
template <class Call>
auto Retrying(Call call) {
  while (true) {
    auto r = call();
    if (r >= 0 || errno != EINTR) return r;
  }
}

// Where a save of path really goes: the file a symbolic link names.
QString WriteTarget(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink()) {
    const QString target = info.canonicalFilePath();
    if (!target.isEmpty()) return target;
  }
  return path;
}

// The name of a save's new file beside target: hidden, the target's name,
// sixteen hexadecimal digits, ".tmp".
QString SaveTemporaryName(const QString& targetName, uint64_t random) {
  return QStringLiteral(".%1.%2.tmp").arg(targetName).arg(random, 16, 16, QLatin1Char('0'));
}

bool IsSaveTemporaryOf(const QString& name, const QString& targetName) {
  const QString head = QLatin1Char('.') + targetName + QLatin1Char('.');
  if (!name.startsWith(head) || !name.endsWith(QLatin1String(".tmp"))) return false;
  const QString digits = name.mid(head.size(), name.size() - head.size() - 4);
  if (digits.size() != 16) return false;
  for (const QChar c : digits)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
      return false;
  return true;
}

}  // namespace

int RemoveStaleSaveTemporaries(const QString& path) {
  const QFileInfo target(WriteTarget(path));
  const QString targetName = target.fileName();
  if (targetName.isEmpty()) return 0;
  const QDir folder = target.absoluteDir();
  int removed = 0;
  const QStringList names =
      folder.entryList({QLatin1Char('.') + targetName + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (!IsSaveTemporaryOf(name, targetName)) continue;
    const QByteArray p = QFile::encodeName(folder.filePath(name));
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    // A save still running holds its file locked; one that died let go.
    struct stat opened {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(p.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
        ::unlink(p.constData()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

QString FileErrorText(FileOp op, int err) {
  const bool saving = op == FileOp::Write || op == FileOp::Rename;
  switch (err) {
    case 0: return QString();
    case EACCES:
    case EPERM:
    case EROFS: return op == FileOp::Read ? kReadPermissionDeniedMsg : kPermissionDeniedMsg;
    case ENOSPC:
    case EDQUOT: return kDiskFullMsg;
    case EIO: return kDeviceIoErrorMsg;
    // A save knows four kinds of failure: the three above and the file that
    // refuses to be written (a folder, busy, too large, a name the file
    // system cannot take, on another device). A place where no file can be
    // made (a folder that is not there) is none of them.
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EFBIG:
    case EXDEV:
    case EINVAL:
    case ENAMETOOLONG:
      return saving ? kSaveFailedMsg : kDeviceIoErrorMsg;
    case ENOENT:
    case ENOTDIR: return saving ? db::kUnexpectedError : kFileNotFoundMsg;
    default: return saving ? db::kUnexpectedError : kDeviceIoErrorMsg;
  }
}

SystemCalls RealSystemCalls() {
  SystemCalls c;
  c.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
  c.read = [](int fd, void* buf, size_t n) { return ::read(fd, buf, n); };
  c.write = [](int fd, const void* buf, size_t n) { return ::write(fd, buf, n); };
  c.fsync = [](int fd) { return ::fsync(fd); };
  c.close = [](int fd) { return ::close(fd); };
  c.rename = [](const char* from, const char* to) { return ::rename(from, to); };
  c.unlink = [](const char* path) { return ::unlink(path); };
  return c;
}

SystemCalls& SystemCallSeam() {
  static SystemCalls calls = RealSystemCalls();
  return calls;
}

FileStamp StampOf(const QString& path) {
  struct stat st {};
  const QByteArray p = QFile::encodeName(path);
  if (p.isEmpty() || ::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return FileStamp{};
  return StampOfStat(st);
}

QByteArray ContentHash(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool ChangedSince(const FileStamp& stamp, const QString& path) {
  if (!stamp.exists) return false;
  const FileStamp now = StampOf(path);
  if (!now.exists) return false;
  if (now.size != stamp.size) return true;
  if (now.mtimeNs == stamp.mtimeNs && now.device == stamp.device && now.inode == stamp.inode) return false;
  // Touched, or copied back: the bytes tell.
  if (stamp.hash.isEmpty()) return true;
  QByteArray bytes;
  if (!ReadWholeFile(path, bytes).ok()) return true;
  return ContentHash(bytes) != stamp.hash;
}

FileStatus ReadWholeFile(const QString& path, QByteArray& data, FileStamp* stamp, bool withHash) {
  SystemCalls& sys = SystemCallSeam();
  data.clear();
  const QByteArray p = QFile::encodeName(path);
  const int fd = Retrying([&] { return sys.open(p.constData(), O_RDONLY | O_CLOEXEC, 0); });
  if (fd < 0) return Failed(FileOp::Read, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    (void)sys.close(fd);
    return Failed(FileOp::Read, err);
  }
  if (S_ISDIR(st.st_mode)) {
    (void)sys.close(fd);
    return Failed(FileOp::Read, EISDIR);
  }
  if (st.st_size > 0) data.reserve(static_cast<qsizetype>(st.st_size));
  char buf[65536];
  while (true) {
    const ssize_t n = Retrying([&] { return sys.read(fd, buf, sizeof buf); });
    if (n < 0) {
      const int err = errno;
      (void)sys.close(fd);
      data.clear();
      return Failed(FileOp::Read, err);
    }
    if (n == 0) break;
    data.append(buf, static_cast<qsizetype>(n));
  }
  (void)sys.close(fd);
  if (stamp != nullptr) {
    *stamp = StampOfStat(st);
    if (withHash) stamp->hash = ContentHash(data);
  }
  return FileStatus{FileOp::Read, 0};
}

FileStatus ReplaceFile(const QString& path, const QByteArray& bytes, FileStamp* stamp) {
  SystemCalls& sys = SystemCallSeam();
  const QString target = WriteTarget(path);
  const QByteArray t = QFile::encodeName(target);
  if (t.isEmpty()) return Failed(FileOp::Write, ENOENT);

  // An existing file must be one we may write: the rename would replace it
  // even when it is read-only or the folder lets us.
  struct stat old {};
  const bool existed = ::stat(t.constData(), &old) == 0;
  if (existed) {
    const int fd = Retrying([&] { return sys.open(t.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0); });
    if (fd < 0) return Failed(FileOp::Write, errno);
    (void)sys.close(fd);
  }

  // What saves of this file that died left beside it goes first.
  (void)RemoveStaleSaveTemporaries(target);

  // The new file beside the old one, under a name of its own, locked while
  // the save runs (to the rename): the lock tells a save that is running
  // from one that died, whose file any later open or save removes.
  const QFileInfo info(target);
  QByteArray temp;
  int fd = -1;
  int held = -1;  // holds the lock past the close of fd
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    const QString name = SaveTemporaryName(info.fileName(), QRandomGenerator::global()->generate64());
    temp = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + name);
    fd = Retrying([&] { return sys.open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd < 0 && errno != EEXIST) return Failed(FileOp::Write, errno);
    if (fd < 0) continue;
    held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    struct stat made {};
    // Another program's removal may have taken the file between its making
    // and the lock: then another name.
    if (held < 0 || Retrying([&] { return ::flock(held, LOCK_EX); }) != 0 || ::fstat(held, &made) != 0 ||
        made.st_nlink == 0) {
      const int err = held < 0 ? errno : 0;
      if (held >= 0) ::close(held);
      held = -1;
      (void)sys.close(fd);
      fd = -1;
      if (err != 0) return Failed(FileOp::Write, err);
    }
  }
  if (fd < 0) return Failed(FileOp::Write, EEXIST);
  auto fail = [&](FileOp op, int err, bool open) {
    if (open) (void)sys.close(fd);
    (void)sys.unlink(temp.constData());  // the failure that matters is err
    ::close(held);
    return Failed(op, err);
  };
  if (existed) (void)::fchmod(fd, old.st_mode & 07777);

  const char* data = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = Retrying([&] { return sys.write(fd, data, left); });
    if (n < 0) return fail(FileOp::Write, errno, true);
    if (n == 0) return fail(FileOp::Write, EIO, true);
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (Retrying([&] { return sys.fsync(fd); }) != 0) return fail(FileOp::Write, errno, true);
  struct stat written {};
  if (::fstat(fd, &written) != 0) return fail(FileOp::Write, errno, true);
  if (sys.close(fd) != 0 && errno != EINTR) return fail(FileOp::Write, errno, false);
  if (Retrying([&] { return sys.rename(temp.constData(), t.constData()); }) != 0) return fail(FileOp::Rename, errno, false);
  ::close(held);

  // The rename itself made lasting; a folder that cannot be flushed changes
  // nothing of what was written.
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    (void)::close(dfd);
  }
  if (stamp != nullptr) {
    *stamp = StampOfStat(written);
    stamp->hash = ContentHash(bytes);
  }
  return FileStatus{FileOp::Write, 0};
}

FileStatus RemoveFile(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  if (SystemCallSeam().unlink(p.constData()) != 0) return Failed(FileOp::Remove, errno);
  return FileStatus{FileOp::Remove, 0};
}

}  // namespace hgn::files
