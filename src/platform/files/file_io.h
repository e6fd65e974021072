#pragma once
// Whole files read, written and removed with the operating system's own
// calls, and the program's texts for their failures. Every failure carries
// the errno of the call that failed and which of the four operations it
// belongs to; FileErrorText turns the two into the program's words, in this
// one place for every file the program reads or writes.

#include <cerrno>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace hgn::files {

// The texts of the file errors.
inline const QString kFileNotFoundMsg = QStringLiteral("ファイルが見つかりません。");
inline const QString kDeviceIoErrorMsg = QStringLiteral("ファイルの読み書き中に装置のエラーが発生しました。");
inline const QString kDiskFullMsg = QStringLiteral("ディスクの空き容量が不足しています。");
inline const QString kPermissionDeniedMsg = QStringLiteral("ファイルに書き込む権限がありません。");
inline const QString kReadPermissionDeniedMsg = QStringLiteral("ファイルを読み込む権限がありません。");
inline const QString kSaveFailedMsg = QStringLiteral("ファイルを保存できませんでした。");

enum class FileOp { Read, Write, Rename, Remove };

struct FileStatus {
  FileOp op = FileOp::Read;
  int err = 0;  // the errno of the call that failed; 0 when all went well
  [[nodiscard]] bool ok() const { return err == 0; }
};

// The program's text for errno err of an operation:
//   EACCES, EPERM, EROFS   no permission (to read, or to write for the rest)
//   ENOSPC, EDQUOT         the disk is full
//   EIO                    a device error
//   EISDIR, EBUSY, ETXTBSY, EFBIG, EXDEV, EINVAL, ENAMETOOLONG
//                          the file could not be saved (writing, renaming),
//                          a device error (reading, removing)
//   ENOENT, ENOTDIR        the file is not there (reading, removing); an
//                          unexpected error (writing, renaming: no file
//                          can be made there)
//   anything else          an unexpected error (writing, renaming), a
//                          device error (reading, removing)
QString FileErrorText(FileOp op, int err);
inline QString FileErrorText(const FileStatus& s) { return FileErrorText(s.op, s.err); }

// What a file on disk was at one moment: enough to tell later whether
// anything has written it since. hash is the SHA-256 of its bytes.
struct FileStamp {
  bool exists = false;
  int64_t size = 0;
  int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
  uint64_t device = 0;
  uint64_t inode = 0;
  QByteArray hash;
};

// The stamp of the file at path now, without its hash; exists false when
// there is nothing there (or it cannot be looked at).
FileStamp StampOf(const QString& path);
QByteArray ContentHash(const QByteArray& bytes);

// Whether something has written the file at path since the stamp was taken.
// False when the stamp knows no file or the file is gone (nothing would be
// lost); false when size, modification time and file are the same, or when
// only time or file differ and the bytes are the same; else true.
bool ChangedSince(const FileStamp& stamp, const QString& path);

// The whole file. stamp, when given, gets the opened file's stamp with the
// hash of the bytes read; without the hash when withHash is false (a caller
// that works it out itself, beside other work: a large file takes a while).
[[nodiscard]] FileStatus ReadWholeFile(const QString& path, QByteArray& data, FileStamp* stamp = nullptr,
                                       bool withHash = true);

// Writes bytes to a new file in the folder of path, flushes it to the disk
// and renames it over path, so that path is either the old file or the new
// one, never a part. An existing file keeps its permissions and must be
// writable by us (checked by opening it for writing, which changes nothing).
// A failure removes the new file. stamp, when given, gets the written
// file's stamp.
[[nodiscard]] FileStatus ReplaceFile(const QString& path, const QByteArray& bytes, FileStamp* stamp = nullptr);

[[nodiscard]] FileStatus RemoveFile(const QString& path);

// Removes the new files that saves of path which died (killed, or their
// machine stopped) left beside it: hidden files named after it that no
// running save holds locked. A save (ReplaceFile) does it first, and so does
// reading a project. The number removed.
int RemoveStaleSaveTemporaries(const QString& path);

// The system calls below the mapping. Tests put calls here that fail with
// the errno a full disk, a device fault or a read-only file system gives.
struct SystemCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, void* buf, size_t n)> read;
  std::function<ssize_t(int fd, const void* buf, size_t n)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(const char* path)> unlink;
};
// The operating system's calls.
SystemCalls RealSystemCalls();
// The calls every file function here makes; the real ones unless a test
// replaced them.
SystemCalls& SystemCallSeam();

}  // namespace hgn::files
