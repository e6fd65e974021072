// Whole files through the operating system's calls: the texts of their
// errors, the replacement of a file in one step, and telling whether a file
// changed since it was read or written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/files/file_io.h"
#include "support/file_faults.h"

namespace hgn::files {
namespace {

using testing::FailingWith;
using testing::SystemCallScope;
using testing::WriteFailingAfter;

// The messages are spelled out here instead of being taken from the code under test, so a changed
// wording fails the tests.
const QString kNoWrite = QStringLiteral("ファイルに書き込む権限がありません。");
const QString kNoRead = QStringLiteral("ファイルを読み込む権限がありません。");
const QString kFull = QStringLiteral("ディスクの空き容量が不足しています。");
const QString kDevice = QStringLiteral("ファイルの読み書き中に装置のエラーが発生しました。");
const QString kMissing = QStringLiteral("ファイルが見つかりません。");
const QString kNotSaved = QStringLiteral("ファイルを保存できませんでした。");
const QString kUnexpected = QStringLiteral("予期しないエラーが発生しました。");

QByteArray Bytes(const QString& path) {
  QFile f(path);
  // The marker differs from the contents the tests write, so a missing or locked file fails a
  // comparison instead of passing for an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // Truncating first means that a shorter text leaves no tail of the longer one before it.
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

TEST(FileErrors, EachErrnoHasTheTextOfWhatHappened) {
  struct Case {
    int err;
    QString read, write, rename, remove;
  };
  // Rename shares its text with write in every row, as both are steps of a save. Remove follows
  // read, except that refused permission gives the text about writing.
  const Case cases[] = {
      {EACCES, kNoRead, kNoWrite, kNoWrite, kNoWrite},
      {EPERM, kNoRead, kNoWrite, kNoWrite, kNoWrite},  // an immutable file
      {EROFS, kNoRead, kNoWrite, kNoWrite, kNoWrite},
      {ENOSPC, kFull, kFull, kFull, kFull},
      {EDQUOT, kFull, kFull, kFull, kFull},
      {EIO, kDevice, kDevice, kDevice, kDevice},
      // A save where no file can be made is none of a save's four kinds.
      {ENOENT, kMissing, kUnexpected, kUnexpected, kMissing},
      {ENOTDIR, kMissing, kUnexpected, kUnexpected, kMissing},
      {ENOMEM, kDevice, kUnexpected, kUnexpected, kDevice},
      {EMFILE, kDevice, kUnexpected, kUnexpected, kDevice},
      // The file itself refuses to be written.
      {EISDIR, kDevice, kNotSaved, kNotSaved, kDevice},
      {EBUSY, kDevice, kNotSaved, kNotSaved, kDevice},
      {ETXTBSY, kDevice, kNotSaved, kNotSaved, kDevice},
      {EFBIG, kDevice, kNotSaved, kNotSaved, kDevice},
      {EXDEV, kDevice, kNotSaved, kNotSaved, kDevice},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileErrorText(FileOp::Read, c.err), c.read) << c.err;
    EXPECT_EQ(FileErrorText(FileOp::Write, c.err), c.write) << c.err;
    EXPECT_EQ(FileErrorText(FileOp::Rename, c.err), c.rename) << c.err;
    EXPECT_EQ(FileErrorText(FileOp::Remove, c.err), c.remove) << c.err;
  }
  // An errno of 0 means that nothing failed, so there is no text to show.
  EXPECT_TRUE(FileErrorText(FileOp::Write, 0).isEmpty());
}

// Gives each test its own temporary folder holding one file, plan.hgn, with the old bytes. A
// failed assertion in SetUp keeps the test body from running on a half-made folder.
class Replacing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("plan.hgn"));
    ASSERT_TRUE(Put(path, old));
  }
  // Hidden files are listed too, so a temporary file left behind under a dot name is noticed.
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  QTemporaryDir dir;
  QString path;
  const QByteArray old = QByteArray("the old file, which must survive every failure");
  // Long enough for the write fault at 70000 to strike part-way through.
  const QByteArray fresh = QByteArray(100000, 'n');
};

TEST_F(Replacing, WritesTheNewBytesKeepsThePermissionsAndStampsTheResult) {
  // This is mode 0640, which differs from the 0644 that a umask of 022 gives a new file and from
  // the 0600 of mkstemp. The check below can therefore tell kept permissions from default ones.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  FileStamp stamp;
  const FileStatus s = ReplaceFile(path, fresh, &stamp);
  ASSERT_TRUE(s.ok()) << s.err;
  EXPECT_EQ(Bytes(path), fresh);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("plan.hgn")});
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(stamp.exists);
  EXPECT_EQ(stamp.size, fresh.size());
  EXPECT_EQ(stamp.inode, static_cast<uint64_t>(st.st_ino));
  // Seconds and nanoseconds are joined in one number: 2 s and 5 ns give 2000000005. The cast comes
  // before the multiplication so that it is done in 64 bits.
  EXPECT_EQ(stamp.mtimeNs, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
  EXPECT_EQ(stamp.hash, QCryptographicHash::hash(fresh, QCryptographicHash::Sha256));
}

// A rename onto the link's own path would put a plain file in its place and leave the target with
// the old bytes. The two checks at the end catch both.
TEST_F(Replacing, ASymbolicLinkStaysALinkAndItsTargetGetsTheBytes) {
  const QString link = dir.filePath(QStringLiteral("link.hgn"));
  ASSERT_TRUE(QFile::link(path, link));
  ASSERT_TRUE(ReplaceFile(link, fresh).ok());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Bytes(path), fresh);
}

// Every call that can fail on the way, with the errno a real fault gives: the
// old file stays byte for byte and no new file is left beside it.
TEST_F(Replacing, AFailingCallKeepsTheOldFileAndLeavesNothing) {
  struct Case {
    const char* what;
    std::function<void(SystemCalls&)> fault;
    FileOp op;
    int err;
  };
  // Makes only one kind of open fail: with creating true those that carry O_CREAT, otherwise those
  // that don't. The other kind goes to the system, so a row can refuse the new file while the old
  // one still opens, or the reverse.
  auto failingOpen = [](int err, bool creating) {
    return [err, creating](SystemCalls& c) {
      c.open = [err, creating](const char* p, int flags, mode_t mode) {
        if (((flags & O_CREAT) != 0) == creating) {
          errno = err;
          return -1;
        }
        return ::open(p, flags, mode);
      };
    };
  };
  const Case cases[] = {
      {"old file read-only", failingOpen(EACCES, false), FileOp::Write, EACCES},
      {"old file immutable", failingOpen(EPERM, false), FileOp::Write, EPERM},
      {"read-only file system", failingOpen(EROFS, false), FileOp::Write, EROFS},
      {"folder read-only", failingOpen(EACCES, true), FileOp::Write, EACCES},
      {"no inode left", failingOpen(ENOSPC, true), FileOp::Write, ENOSPC},
      {"disk full at once", [](SystemCalls& c) { c.write = WriteFailingAfter(0, ENOSPC); }, FileOp::Write, ENOSPC},
      {"disk full part-way", [](SystemCalls& c) { c.write = WriteFailingAfter(70000, ENOSPC); }, FileOp::Write,
       ENOSPC},
      {"quota used up", [](SystemCalls& c) { c.write = WriteFailingAfter(4096, EDQUOT); }, FileOp::Write, EDQUOT},
      {"device fault", [](SystemCalls& c) { c.write = WriteFailingAfter(10, EIO); }, FileOp::Write, EIO},
      {"flush finds the disk full", [](SystemCalls& c) { c.fsync = FailingWith(ENOSPC); }, FileOp::Write, ENOSPC},
      {"flush fails on the device", [](SystemCalls& c) { c.fsync = FailingWith(EIO); }, FileOp::Write, EIO},
      {"close reports the quota", [](SystemCalls& c) {
         // The descriptor is really closed, so none leaks, and errno is set afterwards because
         // close may change it. The error arrives when all the bytes have already been written,
         // which a save must still treat as a failure.
         c.close = [](int fd) {
           ::close(fd);
           errno = EDQUOT;
           return -1;
         };
       },
       FileOp::Write, EDQUOT},
      {"rename refused", [](SystemCalls& c) { c.rename = FailingWith(EPERM); }, FileOp::Rename, EPERM},
      {"rename on a device fault", [](SystemCalls& c) { c.rename = FailingWith(EIO); }, FileOp::Rename, EIO},
  };
  for (const Case& c : cases) {
    // One scope per row keeps a row's fault from reaching the next.
    SystemCallScope scope;
    c.fault(scope.calls());
    FileStamp stamp;
    const FileStatus s = ReplaceFile(path, fresh, &stamp);
    EXPECT_EQ(s.op, c.op) << c.what;
    EXPECT_EQ(s.err, c.err) << c.what;
    // A failed save must not leave a stamp that looks like a saved file.
    EXPECT_FALSE(stamp.exists) << c.what;
    // The rows share one file, so each also relies on the row before it having left the old bytes
    // in place.
    EXPECT_EQ(Bytes(path), old) << c.what;
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("plan.hgn")}) << c.what;
  }
}

TEST_F(Replacing, ReadingAndRemovingReportTheirErrno) {
  QByteArray data;
  {
    // The block ends the injected fault, so the reads after it reach the real file.
    SystemCallScope scope;
    scope.calls().read = FailingWith(EIO);
    const FileStatus s = ReadWholeFile(path, data);
    EXPECT_EQ(s.op, FileOp::Read);
    EXPECT_EQ(s.err, EIO);
    EXPECT_TRUE(data.isEmpty());
  }
  FileStamp stamp;
  ASSERT_TRUE(ReadWholeFile(path, data, &stamp).ok());
  EXPECT_EQ(data, old);
  EXPECT_EQ(stamp.size, old.size());
  EXPECT_EQ(ReadWholeFile(dir.filePath(QStringLiteral("none")), data).err, ENOENT);
  const FileStatus gone = RemoveFile(dir.filePath(QStringLiteral("none")));
  EXPECT_EQ(gone.op, FileOp::Remove);
  EXPECT_EQ(gone.err, ENOENT);
  // Comes last because the reads above need the file.
  ASSERT_TRUE(RemoveFile(path).ok());
  EXPECT_FALSE(QFile::exists(path));
}

// Real permissions, checked as an ordinary user.
TEST_F(Replacing, PermissionsOfTheFileAndTheFolderAreTheirOwnErrors) {
  // A temporary folder is open to its owner only. Full rights for everyone let the ordinary user
  // in, so that a refusal comes from the file or folder being tested.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
  const QString folder = dir.filePath(QStringLiteral("ro"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ro")));
  ASSERT_TRUE(Put(folder + QStringLiteral("/plan.hgn"), old));
  const QString secret = dir.filePath(QStringLiteral("secret.hgn"));
  ASSERT_TRUE(Put(secret, old));
  // The folder still allows new entries and renames here, so a replacement by rename would
  // succeed. The refusal has to come from looking at the old file itself.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  // The reverse case: this folder can be listed and entered, but no new file can be made in it.
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
  ASSERT_TRUE(QFile::setPermissions(secret, QFile::WriteOwner));
  // Declared outside the block so that the results can be checked once the test has its own rights
  // back.
  FileStatus onFile, inFolder, reading;
  QByteArray data;
  {
    testing::AsOrdinaryUser user;
    if (!user.active()) GTEST_SKIP() << "file access cannot be checked as an ordinary user";
    onFile = ReplaceFile(path, fresh);
    inFolder = ReplaceFile(folder + QStringLiteral("/plan.hgn"), fresh);
    reading = ReadWholeFile(secret, data);
  }
  // Write access must come back before the fixture ends, or the temporary folder could not delete
  // the plan.hgn inside this one.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(onFile.err, EACCES);
  EXPECT_EQ(FileErrorText(onFile), kNoWrite);
  EXPECT_EQ(inFolder.err, EACCES);
  EXPECT_EQ(FileErrorText(inFolder), kNoWrite);
  EXPECT_EQ(reading.err, EACCES);
  EXPECT_EQ(FileErrorText(reading), kNoRead);
  EXPECT_EQ(Bytes(path), old);
  EXPECT_EQ(Bytes(folder + QStringLiteral("/plan.hgn")), old);
  // Only files are listed, so the folder "ro" does not appear. The extra parentheses keep the
  // macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("plan.hgn"), QStringLiteral("secret.hgn")}));
}

TEST_F(Replacing, AnImmutableFileIsNotReplaced) {
  if (!testing::SetImmutable(path, true)) GTEST_SKIP() << "no immutable flag here";
  const FileStatus s = ReplaceFile(path, fresh);
  // The flag is cleared before the checks, as an immutable file could not be deleted with the
  // temporary folder.
  ASSERT_TRUE(testing::SetImmutable(path, false));
  EXPECT_EQ(s.err, EPERM);
  EXPECT_EQ(FileErrorText(s), kNoWrite);
  EXPECT_EQ(Bytes(path), old);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("plan.hgn")});
}

TEST(FileStamps, ChangedSinceTellsAnotherSaveFromATouch) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("plan.hgn"));
  const QString other = dir.filePath(QStringLiteral("other.hgn"));
  const QByteArray mine("the drawing as this window saved it");
  // Each row gives what happens to the file between the save and the question, and whether that
  // counts as a change.
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    bool changed;
  };
  // Sets access and modification time to a whole second, leaving the bytes alone.
  auto setTime = [&](qint64 seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
  };
  // New times or a new inode with the same bytes are no change. A deleted file isn't one either,
  // so that row expects false.
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"touched", [&] { setTime(1700000000); }, false},
      {"same bytes saved again by rename", [&] {
         ASSERT_TRUE(Put(other, mine));
         // The path now leads to another inode with the same bytes, so inode and time alone must
         // not decide.
         ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
       },
       false},
      {"other bytes of the same size", [&] {
         QByteArray b = mine;
         // Replaces the small 't', so the size stays the same and only the content differs.
         b[0] = 'T';
         ASSERT_TRUE(Put(path, b));
         // The file system's clock may not have moved on since the save.
         setTime(1700000000);
       },
       true},
      {"other bytes with the old time put back", [&] {
         // Size and modification time both match the saved file here. The two files exist side by
         // side while the second is written, so their inodes differ, and that is what gives the
         // swap away.
         struct stat st {};
         ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
         QByteArray b = mine;
         b[4] = 'X';
         ASSERT_TRUE(Put(other, b));
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0), 0);
         // QFile::rename does not overwrite an existing file, so the old one has to go first.
         ASSERT_TRUE(QFile::remove(path) && QFile::rename(other, path));  // another file now
       },
       true},
      {"longer", [&] { ASSERT_TRUE(Put(path, mine + "!")); }, true},
      {"emptied", [&] { ASSERT_TRUE(Put(path, QByteArray())); }, true},
      {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, false},
  };
  for (const Case& c : cases) {
    FileStamp stamp;
    // Each row starts from its own save. In the first row the path does not exist yet, so
    // ReplaceFile must also be able to make a new file.
    ASSERT_TRUE(ReplaceFile(path, mine, &stamp).ok()) << c.what;
    c.meanwhile();
    EXPECT_EQ(ChangedSince(stamp, path), c.changed) << c.what;
  }
  // A stamp without the bytes' hash cannot vouch for a touched file; a
  // window that knows no file never asks.
  FileStamp stamp;
  ASSERT_TRUE(ReplaceFile(path, mine, &stamp).ok());
  // Moves the time away from the stamp's while size and bytes stay the same, so only the hash
  // could show that nothing changed.
  setTime(1600000000);
  stamp.hash.clear();
  EXPECT_TRUE(ChangedSince(stamp, path));
  EXPECT_FALSE(ChangedSince(FileStamp{}, path));
}

}  // namespace
}  // namespace hgn::files
