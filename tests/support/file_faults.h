#pragma once
// File system faults for tests of reading and saving: the platform's system
// calls replaced for one scope, file access checked as an ordinary user even
// when the tests run as root, and the immutable flag of a file.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <QFile>
#include <QString>

#include "platform/files/file_io.h"

namespace hgn::testing {

// The platform's system calls as they were, back at the end of the scope.
class SystemCallScope {
 public:
  SystemCallScope() : saved_(files::SystemCallSeam()) {}
  ~SystemCallScope() { files::SystemCallSeam() = saved_; }
  SystemCallScope(const SystemCallScope&) = delete;
  SystemCallScope& operator=(const SystemCallScope&) = delete;
  files::SystemCalls& calls() { return files::SystemCallSeam(); }

 private:
  files::SystemCalls saved_;
};

// A write call that writes `left` bytes and then fails with err, as a disk
// that fills up does.
inline auto WriteFailingAfter(std::size_t left, int err) {
  return [left, err](int fd, const void* buf, size_t n) mutable -> ssize_t {
    if (left == 0) {
      errno = err;
      return -1;
    }
    const ssize_t w = ::write(fd, buf, n < left ? n : left);
    if (w > 0) left -= static_cast<std::size_t>(w);
    return w;
  };
}

// A call of one or two arguments that fails with err.
inline auto FailingWith(int err) {
  return [err](auto...) {
    errno = err;
    return -1;
  };
}

// For the scope, this thread's file access is checked as the user "nobody"
// when the tests run as root (whom permissions do not stop); ordinary users
// are checked as themselves. active() is false when root cannot switch.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() != 0) {
      active_ = true;
      return;
    }
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    switched_ = true;
    active_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
  }
  ~AsOrdinaryUser() {
    if (!switched_) return;
    ::setfsuid(0);
    ::setfsgid(0);
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  [[nodiscard]] bool active() const { return active_; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool switched_ = false;
  bool active_ = false;
};

// Sets or clears the immutable flag (chattr +i); false where the file system
// or the user's rights do not allow it.
inline bool SetImmutable(const QString& path, bool on) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace hgn::testing
