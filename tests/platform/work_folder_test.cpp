// The working folders in the temporary folder: a running program's is never
// touched, a dead one's goes at the next start unless it holds unsaved work,
// a kept one stays.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/files/work_folder.h"

namespace hgn::files {
namespace {

struct Program {
  pid_t pid = -1;
  QString folder;
};

// Another program with its working folder and a working file in it, running
// until it is killed; kept: it has kept its folder; unsaved: its working
// file holds unsaved changes (marked as the drawing window marks them).
Program StartProgram(const QString& temp, bool kept, bool unsaved = false) {
  int link[2];
  if (::pipe(link) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(link[0]);
    auto work = WorkFolder::Start(temp);
    if (work == nullptr) ::_exit(1);
    QFile db(work->path() + QStringLiteral("/twAbc123.tmp"));
    if (!db.open(QIODevice::WriteOnly)) ::_exit(1);
    db.write("working database");
    db.close();
    if (kept) work->Keep();
    if (unsaved) MarkUnsaved(db.fileName(), true);
    const QByteArray path = QFile::encodeName(work->path()) + '\n';
    (void)!::write(link[1], path.constData(), static_cast<size_t>(path.size()));
    for (;;) ::pause();
  }
  ::close(link[1]);
  QByteArray path;
  char c = 0;
  while (::read(link[0], &c, 1) == 1 && c != '\n') path += c;
  ::close(link[0]);
  return {pid, QFile::decodeName(path)};
}

void Kill(const Program& p) {
  ::kill(p.pid, SIGKILL);
  int status = 0;
  ::waitpid(p.pid, &status, 0);
}

TEST(WorkFolders, ARunningProgramsFolderStaysADeadOnesGoesAKeptOneStays) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const Program running = StartProgram(temp.path(), false);
  const Program dead = StartProgram(temp.path(), false);
  const Program kept = StartProgram(temp.path(), true);
  ASSERT_FALSE(running.folder.isEmpty());
  ASSERT_FALSE(dead.folder.isEmpty());
  ASSERT_FALSE(kept.folder.isEmpty());
  for (const Program* p : {&running, &dead, &kept})
    EXPECT_TRUE(IsWorkFolderName(QFileInfo(p->folder).fileName())) << p->folder.toStdString();
  // While all run, nothing is removed.
  EXPECT_EQ(RemoveDeadWorkFolders(temp.path()), 0);
  Kill(dead);
  Kill(kept);
  // A folder of no program's at all (its lock let go of, or none).
  ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("hgn-work-Zz9Zz9")));
  {
    // The next start removes what the dead program left, and only that.
    auto mine = WorkFolder::Start(temp.path());
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(QFileInfo::exists(running.folder + QStringLiteral("/twAbc123.tmp")));
    EXPECT_FALSE(QFileInfo::exists(dead.folder));
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("hgn-work-Zz9Zz9"))));
    EXPECT_TRUE(QFileInfo::exists(kept.folder + QStringLiteral("/twAbc123.tmp")));
    EXPECT_TRUE(QFileInfo::exists(mine->path()));
    // Another start meanwhile leaves this one's alone.
    EXPECT_EQ(RemoveDeadWorkFolders(temp.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(mine->path()));
  }
  Kill(running);
  EXPECT_EQ(RemoveDeadWorkFolders(temp.path()), 1);
  // The kept folder alone is left.
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QFileInfo(kept.folder).fileName()});
}

// A program that died with unsaved changes (killed, crashed) leaves its
// folder: the next start keeps it and says so once; a marker taken back
// (the changes saved) leaves the folder to go as any dead one's.
TEST(WorkFolders, ADeadProgramsFolderWithUnsavedWorkStays) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const Program unsaved = StartProgram(temp.path(), false, true);
  const Program saved = StartProgram(temp.path(), false, false);
  ASSERT_FALSE(unsaved.folder.isEmpty());
  ASSERT_FALSE(saved.folder.isEmpty());
  const QString database = unsaved.folder + QStringLiteral("/twAbc123.tmp");
  EXPECT_TRUE(QFileInfo::exists(database + QStringLiteral(".unsaved")));
  // Marked and taken back: nothing is left of the mark.
  const QString other = saved.folder + QStringLiteral("/twAbc123.tmp");
  MarkUnsaved(other, true);
  MarkUnsaved(other, false);
  EXPECT_EQ(QDir(saved.folder).entryList(QDir::Files), (QStringList{QStringLiteral("lock"), QStringLiteral("twAbc123.tmp")}));
  // A database outside a working folder is never marked.
  MarkUnsaved(temp.filePath(QStringLiteral("twOut.tmp")), true);
  EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("twOut.tmp.unsaved"))));
  Kill(unsaved);
  Kill(saved);
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    QStringList kept;
    auto mine = WorkFolder::Start(temp.path(), &kept);
    ASSERT_NE(mine, nullptr);
    // Named by the first start only; the next finds it kept.
    EXPECT_EQ(kept, start == 1 ? QStringList{unsaved.folder} : QStringList{});
    EXPECT_TRUE(QFileInfo::exists(database));
    EXPECT_FALSE(QFileInfo::exists(saved.folder));
  }
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QFileInfo(unsaved.folder).fileName()});
}

}  // namespace
}  // namespace hgn::files
