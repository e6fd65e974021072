// What saving and reading a project file say when the operating system
// refuses: a file or folder without write permission, an immutable file, a
// full disk, a device fault, a file that may not be read. The old file stays
// byte for byte, and the working database keeps its file name. And the
// question before saving over a file that something else has saved since.
#include <gtest/gtest.h>

#include <QDir>

#include "pf_fixture.h"
#include "projectfile/overwrite_check.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "sample_drawing.h"
#include "support/file_faults.h"

namespace hgn::testing {
namespace {

class SaveErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid() && workDir.isValid());
    work = FreshWorkingDb(workDir);
    BuildSampleDrawing(work);
    Exec(work, "UPDATE \"Project\" SET \"FileName\" = 'old'");
    path = dir.filePath(QStringLiteral("plan.hgn"));
    ASSERT_TRUE(WriteAll(path, previous));
  }
  QStringList Entries(const QString& folder) const {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
  // Saves to target; true when the save failed with exactly the message, the
  // old file and the folder as they were and the file name unchanged.
  void ExpectRefused(const QString& target, const QString& message, const char* what) {
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray before = ReadAll(target);
    const QStringList entries = Entries(folder);
    ui.messages.clear();
    EXPECT_FALSE(WriteProjectFile(work, target, QStringLiteral("new.hgn"), ui)) << what;
    EXPECT_EQ(ui.messages, QStringList{message}) << what;
    EXPECT_EQ(ReadAll(target), before) << what;
    EXPECT_EQ(Entries(folder), entries) << what;
    EXPECT_EQ(FileNameInDb(work), QStringLiteral("old")) << what;
  }

  QTemporaryDir dir, workDir;
  db::Database work;
  QString path;
  const QByteArray previous = QByteArray("the previous save of this drawing");
  FakeUi ui;
};

// The operating system's own refusals, checked as an ordinary user.
TEST_F(SaveErrors, NoWritePermissionOnTheFileOrTheFolder) {
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
  ASSERT_TRUE(QFile::setPermissions(workDir.path(), QFileDevice::Permissions(0x7777)));
  const QString folder = dir.filePath(QStringLiteral("ro"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ro")));
  const QString inFolder = folder + QStringLiteral("/plan.hgn");
  ASSERT_TRUE(WriteAll(inFolder, previous));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
  {
    AsOrdinaryUser user;
    if (!user.active()) GTEST_SKIP() << "file access cannot be checked as an ordinary user";
    ExpectRefused(path, kPermissionDeniedMsg, "file without write permission");
    ExpectRefused(inFolder, kPermissionDeniedMsg, "file in a folder without write permission");
    ExpectRefused(folder + QStringLiteral("/new.hgn"), kPermissionDeniedMsg, "new file in that folder");
  }
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/new.hgn")));
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SaveErrors, AnImmutableFileIsAPermissionFailure) {
  if (!SetImmutable(path, true)) GTEST_SKIP() << "no immutable flag here";
  ExpectRefused(path, kPermissionDeniedMsg, "immutable file");
  ASSERT_TRUE(SetImmutable(path, false));
}

// Faults no test can make for real (a full disk, a failing device, a
// read-only file system) come as the errno of the platform's calls, so the
// mapping the program uses is what runs.
TEST_F(SaveErrors, FullDiskQuotaDeviceAndReadOnlyFileSystem) {
  struct Case {
    const char* what;
    std::function<void(files::SystemCalls&)> fault;
    QString message;
  };
  auto openFailing = [](int err) {
    return [err](files::SystemCalls& c) {
      c.open = [err](const char*, int, mode_t) {
        errno = err;
        return -1;
      };
    };
  };
  const Case cases[] = {
      {"disk full at the first byte", [](auto& c) { c.write = WriteFailingAfter(0, ENOSPC); }, kDiskFullMsg},
      {"disk full part-way", [](auto& c) { c.write = WriteFailingAfter(1000, ENOSPC); }, kDiskFullMsg},
      {"disk full found by the flush", [](auto& c) { c.fsync = FailingWith(ENOSPC); }, kDiskFullMsg},
      {"quota used up", [](auto& c) { c.write = WriteFailingAfter(24, EDQUOT); }, kDiskFullMsg},
      {"device fault", [](auto& c) { c.write = WriteFailingAfter(100, EIO); }, kDeviceIoErrorMsg},
      {"rename on a device fault", [](auto& c) { c.rename = FailingWith(EIO); }, kDeviceIoErrorMsg},
      {"rename refused", [](auto& c) { c.rename = FailingWith(EACCES); }, kPermissionDeniedMsg},
      {"read-only file system", openFailing(EROFS), kPermissionDeniedMsg},
      {"the file cannot be written", openFailing(EISDIR), kSaveFailedMsg},
      // None of a save's four kinds: where no file can be made.
      {"no file can be made there", openFailing(ENOENT), db::kUnexpectedError},
      {"no memory", openFailing(ENOMEM), db::kUnexpectedError},
  };
  for (const Case& c : cases) {
    SystemCallScope scope;
    c.fault(scope.calls());
    ExpectRefused(path, c.message, c.what);
  }
  // Afterwards the same save goes through.
  ASSERT_TRUE(WriteProjectFile(work, path, QStringLiteral("new.hgn"), ui));
  EXPECT_EQ(ReadAll(path), *ProjectFileBytes(work));
  EXPECT_EQ(FileNameInDb(work), QStringLiteral("new"));
}

TEST_F(SaveErrors, ReadingSaysWhyAFileCannotBeRead) {
  {
    SystemCallScope scope;
    scope.calls().read = FailingWith(EIO);
    ui.messages.clear();
    EXPECT_FALSE(ReadProjectFile(work, path, QStringLiteral("plan.hgn"), ui));
    EXPECT_EQ(ui.messages, QStringList{kDeviceIoErrorMsg});
  }
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
  AsOrdinaryUser user;
  if (!user.active()) GTEST_SKIP() << "file access cannot be checked as an ordinary user";
  ui.messages.clear();
  EXPECT_FALSE(ReadProjectFile(work, path, QStringLiteral("plan.hgn"), ui));
  EXPECT_EQ(ui.messages, QStringList{kReadPermissionDeniedMsg});
}

// The decision before saving over the window's own file, with the question
// answered by each of its buttons.
TEST(OverwriteCheck, AsksOnlyWhenAnotherSaveWouldBeLost) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("plan.hgn"));
  struct Case {
    const char* what;
    bool otherSave;
    int answer;  // of the question, when asked
    OverwriteStep step;
  };
  const Case cases[] = {
      {"unchanged", false, 0, OverwriteStep::Write},
      {"changed, overwrite", true, kOverwriteAnswerWrite, OverwriteStep::Write},
      {"changed, another name", true, kOverwriteAnswerSaveAs, OverwriteStep::SaveAs},
      {"changed, cancel", true, 2, OverwriteStep::Cancel},
  };
  for (const Case& c : cases) {
    files::FileStamp stamp;
    ASSERT_TRUE(files::ReplaceFile(path, QByteArray("this window's save"), &stamp).ok());
    if (c.otherSave) {
      ASSERT_TRUE(files::ReplaceFile(path, QByteArray("another program's save, longer")).ok());
    }
    QStringList asked;
    const OverwriteStep step = OverwriteCheck(stamp, path, QStringLiteral("plan.hgn"), [&](const QString& q) {
      asked << q;
      return c.answer;
    });
    EXPECT_EQ(step, c.step) << c.what;
    if (!c.otherSave) {
      EXPECT_TRUE(asked.isEmpty()) << c.what;
      continue;
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral("plan.hgn は、開いた後または前回保存した後に、ほかのプログラムによって変更"
                                                "されています。\r上書きすると、その変更は失われます。上書きしますか？")})
        << c.what;
  }
  // A window that knows no file, and a file that is gone, are written
  // without a question.
  for (const files::FileStamp& stamp : {files::FileStamp{}, files::StampOf(path)}) {
    if (stamp.exists) {
      ASSERT_TRUE(QFile::remove(path));
    }
    bool asked = false;
    EXPECT_EQ(OverwriteCheck(stamp, path, QStringLiteral("plan.hgn"),
                             [&](const QString&) {
                               asked = true;
                               return 2;
                             }),
              OverwriteStep::Write);
    EXPECT_FALSE(asked);
  }
}

}  // namespace
}  // namespace hgn::testing
