// A save killed part-way (kill -9) leaves its new file beside the project;
// the next open or save of the project removes it, and never the file of a
// save that is still running.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "pf_fixture.h"
#include "platform/files/file_io.h"
#include "projectfile/project_reader.h"

namespace hgn::testing {
namespace {

class SaveLeftovers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("plan.hgn"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
  }
  QStringList Temporaries() const {
    return QDir(dir.path()).entryList({QStringLiteral(".plan.hgn.*.tmp")}, QDir::Files | QDir::Hidden);
  }
  // A process that saves a large project over plan.hgn and stops for good
  // part-way through its writing, as a save on a slow disk is at any moment.
  pid_t StartStalledSave() {
    const pid_t child = ::fork();
    if (child == 0) {
      files::SystemCallSeam().write = [](int fd, const void* b, size_t n) -> ssize_t {
        const ssize_t done = ::write(fd, b, std::min<size_t>(n, 1 << 20));
        for (;;) ::pause();
        return done;
      };
      (void)files::ReplaceFile(path, QByteArray(8 << 20, 'x'));
      ::_exit(0);
    }
    return child;
  }
  QByteArray Bytes() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool WaitForTemporary() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
      const QStringList temps = Temporaries();
      if (temps.size() == 1 && QFileInfo(dir.filePath(temps[0])).size() > 0) return true;
      QThread::msleep(10);
    }
    return false;
  }

  QTemporaryDir dir;
  QString path;
  const QByteArray old = QByteArray("the project as it was saved before");
};

TEST_F(SaveLeftovers, ASaveKilledPartWayLeavesAFileThatTheNextOpenOrSaveRemoves) {
  struct Later {
    const char* what;
    std::function<void(const QString&)> run;
  };
  const Later laters[] = {
      {"a later save",
       [](const QString& p) { EXPECT_TRUE(files::ReplaceFile(p, QByteArray("saved again")).ok()); }},
      {"a later open",
       [](const QString& p) {
         QTemporaryDir scratch;
         db::Database work = FreshWorkingDb(scratch);
         FakeUi ui;
         // The old bytes are no project: the open is refused, after it has
         // removed what the dead save left.
         EXPECT_FALSE(ReadProjectFile(work, p, QStringLiteral("plan.hgn"), ui));
       }},
  };
  for (const Later& later : laters) {
    SCOPED_TRACE(later.what);
    const QByteArray before = Bytes();
    const pid_t saver = StartStalledSave();
    ASSERT_GT(saver, 0);
    ASSERT_TRUE(WaitForTemporary()) << "the save never began its file";
    // While the save runs, its file is its own: neither an open nor a save
    // takes it away.
    EXPECT_EQ(files::RemoveStaleSaveTemporaries(path), 0);
    EXPECT_EQ(Temporaries().size(), 1);
    ::kill(saver, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status));
    // What the killed save left: the old file whole, its new file beside it.
    ASSERT_EQ(Temporaries().size(), 1);
    EXPECT_EQ(Bytes(), before);
    later.run(path);
    EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(QLatin1Char(' ')).toStdString();
  }
  // Only the project is left.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plan.hgn")});
}

}  // namespace
}  // namespace hgn::testing
