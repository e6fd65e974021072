#include "platform/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

}  // namespace

QString FileErrorText(FileOp op, int err) {
  switch (err) {
    case 0: return QString();
    case EACCES:
    case EPERM:
    case EROFS: return op == FileOp::Read ? kReadPermissionDeniedMsg : kPermissionDeniedMsg;
    case ENOSPC:
    case EDQUOT: return kDiskFullMsg;
    case ENOENT:
    case ENOTDIR: return kFileNotFoundMsg;
    case EIO: return kDeviceIoErrorMsg;
    default: return op == FileOp::Write || op == FileOp::Rename ? kSaveFailedMsg : kDeviceIoErrorMsg;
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

  // The new file beside the old one, under a name of its own.
  const QFileInfo info(target);
  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    const QString name = QStringLiteral(".%1.%2.tmp")
                             .arg(info.fileName())
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    temp = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + name);
    fd = Retrying([&] { return sys.open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd < 0 && errno != EEXIST) return Failed(FileOp::Write, errno);
  }
  if (fd < 0) return Failed(FileOp::Write, EEXIST);
  auto fail = [&](FileOp op, int err, bool open) {
    if (open) (void)sys.close(fd);
    (void)sys.unlink(temp.constData());  // the failure that matters is err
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
