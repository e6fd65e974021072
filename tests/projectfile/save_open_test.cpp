// Saving never destroys the previous file; opening a file hands a freshly
// read working database to the right drawing window.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

#include "pf_fixture.h"
#include "projectfile/project_open.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "sample_drawing.h"

namespace hgn::testing {
namespace {

// Gives each test a temporary folder of its own, a working database filled with the sample
// drawing, and a target path at which no file exists yet. Tests about replacing a file write the
// earlier file themselves.
class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    work = FreshWorkingDb(dir);
    BuildSampleDrawing(work);
    path = dir.filePath(QStringLiteral("plan.hgn"));
  }
  // Hidden files are listed too, so a temporary file left behind under a dot name would show up in
  // the comparison.
  QStringList FolderEntries() { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

  // Declared before the database, so it is destroyed after it: members go in reverse order, and
  // the folder must outlive the files the database has in it.
  QTemporaryDir dir;
  db::Database work;
  QString path;
  FakeUi ui;
};

TEST_F(Saving, WritesTheFileAndStoresTheFileName) {
  ASSERT_TRUE(WriteProjectFile(work, path, QStringLiteral("plan.HGN"), ui));
  EXPECT_TRUE(ui.messages.isEmpty());
  // The busy state is switched on once and off once, in that order; a save that left it on would
  // end the list with true.
  EXPECT_EQ(ui.busyCalls, (std::vector<bool>{true, false}));
  // The stored name is the title without its extension, and the upper-case ".HGN" is cut off like
  // the lower-case one.
  EXPECT_EQ(FileNameInDb(work), QStringLiteral("plan"));
  // Taken after the save, because the save itself changes FileName in the database. Bytes made
  // beforehand would still hold the earlier name and differ from the file.
  auto bytes = ProjectFileBytes(work);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(ReadAll(path), *bytes);
}

TEST_F(Saving, ALongerOldFileLeavesNoBytesBehind) {
  // The old content has to be longer than the new file. Written over in place without truncation,
  // it would leave a tail of "x" bytes, which the comparison of the whole content catches.
  ASSERT_TRUE(WriteAll(path, QByteArray(100000, 'x')));
  ASSERT_TRUE(WriteProjectFile(work, path, QStringLiteral("plan.hgn"), ui));
  EXPECT_EQ(ReadAll(path), *ProjectFileBytes(work));
}

TEST_F(Saving, AFailedWriteKeepsThePreviousFileAndTheFileName) {
  const QByteArray previous("the previous save of this drawing");
  ASSERT_TRUE(WriteAll(path, previous));
  // Neither the title passed below nor the file's own name gives "old", so a name stored in spite
  // of the failed write cannot go unnoticed.
  Exec(work, "UPDATE \"Project\" SET \"FileName\" = 'old'");
  const QStringList entries = FolderEntries();
  struct Case {
    int64_t failAfter;
  };
  // The write is made to fail at the very start, after a few bytes and further into the data. The
  // outcome must be the same for all three, since the old file may not depend on how far the write
  // got.
  for (const Case c : {Case{0}, Case{24}, Case{1000}}) {
    ui.messages.clear();
    WriteOptions o;
    o.failAfterBytes = c.failAfter;
    EXPECT_FALSE(WriteProjectFile(work, dir.filePath(QStringLiteral("plan.hgn")), QStringLiteral("new.hgn"), ui, o));
    EXPECT_EQ(ReadAll(path), previous) << c.failAfter;
    EXPECT_EQ(FolderEntries(), entries) << c.failAfter;  // no temporary file left
    EXPECT_EQ(FileNameInDb(work), QStringLiteral("old"));
    // The messages are cleared at the start of each round, so this also demands that one failure
    // is reported once and not several times.
    EXPECT_EQ(ui.messages, QStringList{kDeviceIoErrorMsg});
  }
}

TEST_F(Saving, FailuresBeforeWritingShowTheirMessageAndLeaveNothing) {
  struct Case {
    const char* what;
    QString path;
    const char* sql;
    QString message;
  };
  const Case cases[] = {
      {"folder that does not exist", dir.filePath(QStringLiteral("no/such/plan.hgn")), nullptr, db::kUnexpectedError},
      {"text too long for its count", path, "UPDATE \"Project\" SET \"Address\" = printf('%.40000c', 'a')",
       db::kUnexpectedError},
      {"value out of its field", path, "UPDATE \"Shade\" SET \"MsLevel\" = 70000", db::kUnexpectedError},
  };
  for (const Case& c : cases) {
    // The savepoint lives for one round, which ties the change made by a case's SQL to that case.
    // The Address and Shade cases expect the same message, so a leftover of the first would hide a
    // missing check in the second.
    db::Savepoint sp(work);
    if (c.sql) Exec(work, c.sql);
    ui.messages.clear();
    EXPECT_FALSE(WriteProjectFile(work, c.path, QStringLiteral("plan.hgn"), ui)) << c.what;
    // The fixture puts no file at its path, so a file found here could only come from the failed
    // save.
    EXPECT_FALSE(QFileInfo::exists(c.path)) << c.what;
    EXPECT_EQ(ui.messages, QStringList{c.message}) << c.what;
  }
}

TEST_F(Saving, AReadOnlyFolderIsAPermissionFailure) {
  // Permission bits do not hold root back, so under that account the save would succeed and the
  // expectation below would fail.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  QDir(dir.path()).mkdir(QStringLiteral("ro"));
  const QString ro = dir.filePath(QStringLiteral("ro"));
  // Read and execute still let the folder be listed and entered; without write no file can be
  // created in it, neither the target nor a temporary one.
  QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_FALSE(WriteProjectFile(work, ro + QStringLiteral("/plan.hgn"), QStringLiteral("plan.hgn"), ui));
  EXPECT_EQ(ui.messages, QStringList{kPermissionDeniedMsg});
  // Deleting entries of a folder needs write permission on it, so it is given back for the
  // clean-up of the temporary folder.
  QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Drawing windows that copy the database they are given, as the real ones do.
class FakeWindow : public DocWindow {
 public:
  FakeWindow(bool saved, bool changed, QString folder) : saved_(saved), changed_(changed), folder_(std::move(folder)) {}
  bool DBSaved() const override { return saved_; }
  bool DBChanged() const override { return changed_; }
  // The copy is made during the call, because the scratch database is gone once the open returns.
  // Afterwards the window counts as saved, so a further open would no longer treat it as
  // untouched.
  void LoadFileSet(const QString& newDB, const QString& path, const QString& stxt,
                   const files::FileStamp& onDisk) override {
    ++loads;
    stamp = onDisk;
    newDBSeen = newDB;
    fileStr = path;
    title = stxt;
    // The object's address keeps the names of windows that exist at the same time apart.
    own = folder_ + QStringLiteral("/window%1.dat").arg(reinterpret_cast<quintptr>(this));
    // QFile::copy refuses to overwrite, and a later window may be created at the address of a
    // destroyed one and so get the same name.
    QFile::remove(own);
    EXPECT_TRUE(QFile::copy(newDB, own));
    saved_ = true;
    changed_ = false;
  }
  // A window that takes the file over keeps it as it is (takes = 1); one that
  // will not (takes = -1) leaves it to the caller.
  bool LoadFileTake(const QString& newDB, const QString& path, const QString& stxt,
                    const files::FileStamp& onDisk) override {
    // No load is counted on this route: the base class ends in LoadFileSet, which counts it.
    if (takes == 0) return DocWindow::LoadFileTake(newDB, path, stxt, onDisk);
    ++loads;
    newDBSeen = newDB;
    fileStr = path;
    // The path is recorded before the refusal, so a test can still see which scratch database was
    // offered, while own stays empty.
    if (takes < 0) return false;
    own = newDB;
    return true;
  }
  void SetFocus() override { ++focused; }

  int takes = 0;
  int loads = 0;
  int focused = 0;
  QString newDBSeen, fileStr, title, own;
  files::FileStamp stamp;

 private:
  bool saved_, changed_;
  QString folder_;
};

// The front of the vector stands for the active window. Windows are held by pointer, so a
// reference to one stays valid when another is inserted before it.
class FakeWindows : public DocWindows {
 public:
  explicit FakeWindows(QString folder) : folder_(std::move(folder)) {}
  DocWindow* ActiveDocWindow() override { return windows.empty() ? nullptr : windows.front().get(); }
  DocWindow* NewDocWindow() override {
    // A new window goes to the front and thereby becomes the active one; it starts neither saved
    // nor changed.
    windows.insert(windows.begin(), std::make_unique<FakeWindow>(false, false, folder_));
    return windows.front().get();
  }
  // Needs at least one window, as front() of an empty vector is undefined.
  FakeWindow& Active() { return *windows.front(); }
  std::vector<std::unique_ptr<FakeWindow>> windows;

 private:
  QString folder_;
};

// Saves the sample drawing to a real file once per test, so the opening tests read what the writer
// produces. The database it came from is local to SetUp; the tests get just the file.
class Opening : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid() && tmp.isValid());
    // Scratch databases go to a folder of this test.
    oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    db::Database sample = FreshWorkingDb(dir);
    BuildSampleDrawing(sample);
    file = dir.filePath(QStringLiteral("計画.hgn"));
    // A separate UI takes the calls of this save, so the messages in the fixture's ui come from
    // opening alone.
    FakeUi saveUi;
    ASSERT_TRUE(WriteProjectFile(sample, file, QStringLiteral("計画.hgn"), saveUi));
  }
  // The environment belongs to the whole process, so the saved value goes back before other tests
  // run.
  void TearDown() override { qputenv("TMPDIR", oldTmp); }
  QStringList ScratchFiles() { return QDir(tmp.path()).entryList(QDir::Files); }

  QTemporaryDir dir, tmp;
  QByteArray oldTmp;
  QString file;
  FakeUi ui;
};

// A working database holding the project of the fixture's file: its name,
// its three shown lines and the member list of layer 2.
void ExpectHoldsTheProject(const QString& path) {
  auto opened = db::Database::Open(path);
  // The fatal check ends this helper but not the calling test, which goes on with its next
  // statement.
  ASSERT_TRUE(opened.ok()) << path.toStdString();
  EXPECT_EQ(FileNameInDb(*opened), QStringLiteral("計画"));
  auto lines = opened->Scalar("SELECT count(*) FROM \"Line\" WHERE \"id\" > 0 AND \"Disp\" <> 0");
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(lines->asInt(), 3);
  EXPECT_TRUE(opened->TableExists("Ly2MSL16"));
}

TEST_F(Opening, WhichWindowTakesTheFile) {
  struct Case {
    const char* what;
    int windowsBefore;
    bool saved, changed;
    int windowsAfter;
    bool focused;
  };
  // A window is reused if it is neither saved nor changed; one of the two flags is enough to make
  // the file open in a new window. The focus is set on a new window but not on a reused one.
  const Case cases[] = {
      {"no window open", 0, false, false, 1, true},
      {"untouched window after start-up", 1, false, false, 1, false},
      {"window with changes", 1, false, true, 2, true},
      {"window saved before", 1, true, false, 2, true},
  };
  for (const Case& c : cases) {
    FakeWindows windows(dir.path());
    for (int i = 0; i < c.windowsBefore; ++i)
      windows.windows.push_back(std::make_unique<FakeWindow>(c.saved, c.changed, dir.path()));
    ASSERT_TRUE(OpenProjectFile(file, QStringLiteral("計画.hgn"), windows, ui)) << c.what;
    EXPECT_EQ(static_cast<int>(windows.windows.size()), c.windowsAfter) << c.what;
    // This is the reused window or the new one alike, since new windows are put in front.
    FakeWindow& w = windows.Active();
    EXPECT_EQ(w.loads, 1) << c.what;
    EXPECT_EQ(w.focused, c.focused ? 1 : 0) << c.what;
    EXPECT_EQ(w.fileStr, file);
    EXPECT_EQ(w.title, QStringLiteral("計画.hgn"));
    EXPECT_TRUE(w.newDBSeen.startsWith(tmp.path() + QStringLiteral("/tw"))) << w.newDBSeen.toStdString();
    // This window copies, so the scratch database must have been removed by the time the open
    // returns.
    EXPECT_TRUE(ScratchFiles().isEmpty()) << c.what;
    // The window knows the file as it was read, for its later saves.
    EXPECT_TRUE(w.stamp.exists) << c.what;
    EXPECT_EQ(w.stamp.size, QFileInfo(file).size()) << c.what;
    // The hash covers the whole file as it lies on disk, so a stamp taken from part of it would
    // not match.
    EXPECT_EQ(w.stamp.hash, QCryptographicHash::hash(ReadAll(file), QCryptographicHash::Sha256)) << c.what;
    // The window's copy is a working database holding the project.
    ExpectHoldsTheProject(w.own);
  }
}

TEST_F(Opening, AWindowThatTakesTheScratchDatabaseKeepsItWithoutACopy) {
  for (const int takes : {1, -1}) {
    FakeWindows windows(dir.path());
    windows.windows.push_back(std::make_unique<FakeWindow>(false, false, dir.path()));
    FakeWindow& w = windows.Active();
    w.takes = takes;
    // The open succeeds for both values: a window that refuses the scratch database does not make
    // the opening fail.
    ASSERT_TRUE(OpenProjectFile(file, QStringLiteral("計画.hgn"), windows, ui)) << takes;
    EXPECT_EQ(w.loads, 1);
    ASSERT_TRUE(w.newDBSeen.startsWith(tmp.path() + QStringLiteral("/tw"))) << w.newDBSeen.toStdString();
    if (takes < 0) {
      // Refused: nothing of the scratch database is left.
      EXPECT_TRUE(ScratchFiles().isEmpty());
      continue;
    }
    // Taken: the file and the shard files beside it stay, closed, and hold
    // the whole project.
    EXPECT_TRUE(ScratchFiles().contains(QFileInfo(w.newDBSeen).fileName()));
    ExpectHoldsTheProject(w.newDBSeen);
    // The fake window does not delete what it took, so the test does, and then checks that the
    // shard files went along with the main file.
    db::RemoveDatabaseFiles(w.newDBSeen);
    EXPECT_TRUE(ScratchFiles().isEmpty());
  }
}

TEST_F(Opening, AFileThatCannotBeReadChangesNoWindow) {
  const QString bad = dir.filePath(QStringLiteral("bad.hgn"));
  // The first 500 bytes are genuine, so reading starts normally and then runs out of data.
  ASSERT_TRUE(WriteAll(bad, ReadAll(file).left(500)));
  struct Case {
    int windowsBefore;
  };
  for (const Case c : {Case{0}, Case{1}}) {
    FakeWindows windows(dir.path());
    for (int i = 0; i < c.windowsBefore; ++i) windows.windows.push_back(std::make_unique<FakeWindow>(false, false, dir.path()));
    ui.messages.clear();
    EXPECT_FALSE(OpenProjectFile(bad, QStringLiteral("bad.hgn"), windows, ui));
    // With no window open before, none may be left over from the failed attempt.
    EXPECT_EQ(static_cast<int>(windows.windows.size()), c.windowsBefore);
    if (c.windowsBefore > 0) {
      EXPECT_EQ(windows.Active().loads, 0);
    }
    EXPECT_EQ(ui.messages, QStringList{kPastEndMsg});  // cut off after 500 bytes
    EXPECT_TRUE(ScratchFiles().isEmpty());
  }
}

TEST_F(Opening, AScratchDatabaseThatCannotBeMadeIsReported) {
  // No template beside the program.
  const QByteArray dataDir = qgetenv("HGN_DATA_DIR");
  // The variable now names this test's scratch folder, which holds no template at this point.
  qputenv("HGN_DATA_DIR", QFile::encodeName(tmp.path()));
  FakeWindows windows(dir.path());
  EXPECT_FALSE(OpenProjectFile(file, QStringLiteral("計画.hgn"), windows, ui));
  // Put back directly after the call, because later tests in the same process need the real data
  // folder.
  qputenv("HGN_DATA_DIR", dataDir);
  EXPECT_TRUE(windows.windows.empty());
  EXPECT_EQ(ui.messages, QStringList{db::kUnexpectedError});
}

TEST(CheckingAFile, FoundMissingAndNotReady) {
  struct Case {
    const char* what;
    std::vector<FileProbe> probes;
    std::vector<int> answers;
    bool ready;
    int questions;
    QStringList messages;
  };
  const Case cases[] = {
      {"found", {FileProbe::Found}, {}, true, 0, {}},
      {"missing", {FileProbe::Missing}, {}, false, 0, {kFileNotFoundMsg}},
      {"not ready, cancelled", {FileProbe::NotReady}, {kMsgResultCancel}, false, 1, {}},
      {"retried until found", {FileProbe::NotReady, FileProbe::NotReady, FileProbe::Found},
       {kMsgResultRetry, kMsgResultRetry}, true, 2, {}},
      {"retried and then missing", {FileProbe::NotReady, FileProbe::Missing}, {kMsgResultRetry}, false, 1,
       {kFileNotFoundMsg}},
  };
  for (const Case& c : cases) {
    FakeUi ui;
    ui.answers = c.answers;
    std::size_t next = 0;
    // Beyond the end of the list the last probe repeats: with one entry, the calls give index 0
    // each time. A check that probes too often therefore shows up in the number of questions
    // instead of reading out of range.
    auto probe = [&](const QString&) { return c.probes[std::min(next++, c.probes.size() - 1)]; };
    EXPECT_EQ(CheckFileReady(QStringLiteral("e:\\data\\plan.hgn"), ui, probe), c.ready) << c.what;
    EXPECT_EQ(ui.questions.size(), c.questions) << c.what;
    EXPECT_EQ(ui.messages, c.messages) << c.what;
    for (const QString& q : ui.questions) {
      // The path was given with a small "e:", yet the question names the drive in capitals.
      EXPECT_EQ(q, QStringLiteral("E:\\ にｱｸｾｽできません。\n\nﾃﾞﾊﾞｲｽの準備ができていません。"));
      EXPECT_EQ(ui.questionCaption, QStringLiteral("Hikagenomics"));
    }
  }
}

TEST(CheckingAFile, ProbeFindsOnlyPlainVisibleFiles) {
  QTemporaryDir d;
  ASSERT_TRUE(WriteAll(d.filePath(QStringLiteral("plan.hgn")), "x"));
  ASSERT_TRUE(WriteAll(d.filePath(QStringLiteral(".hidden.hgn")), "x"));
  struct Case {
    QString path;
    FileProbe probe;
  };
  const Case cases[] = {{d.filePath(QStringLiteral("plan.hgn")), FileProbe::Found},
                        {d.filePath(QStringLiteral("none.hgn")), FileProbe::Missing},
                        {d.filePath(QStringLiteral(".hidden.hgn")), FileProbe::Missing},
                        {d.path(), FileProbe::Missing},
                        {QString(), FileProbe::Missing}};
  // A folder and an empty path count as missing like a file that is not there, so the caller has
  // no separate case for them.
  for (const Case& c : cases) EXPECT_EQ(ProbeProjectFile(c.path), c.probe) << c.path.toStdString();
}

class FakeDialog : public OpenFileDialog {
 public:
  // The setup is recorded before the cancel check, and a cancelled run leaves both strings as they
  // came in. Clearing them is therefore up to the function under test.
  bool Run(const OpenDialogSetup& s, QString& fileName, QString& fileTitle) override {
    setup = s;
    if (cancel) return false;
    fileName = QStringLiteral("/home/u/計画.hgn");
    fileTitle = QStringLiteral("計画.hgn");
    return true;
  }
  bool cancel = false;
  OpenDialogSetup setup;
};

TEST(OpenDialog, SetUpForProjectFilesAndCancelGivesNothing) {
  FakeDialog dialog;
  QString name = QStringLiteral("stale"), title = QStringLiteral("stale");
  ASSERT_TRUE(ShowOpenFileDialog(dialog, name, title));
  EXPECT_EQ(name, QStringLiteral("/home/u/計画.hgn"));
  EXPECT_EQ(title, QStringLiteral("計画.hgn"));
  EXPECT_EQ(dialog.setup.Filter, QStringLiteral("Hikagenomicsファイル (*.hgn)|*.hgn|すべてのファイル (*.*)|*.*"));
  EXPECT_EQ(dialog.setup.Caption, QStringLiteral("ﾌｧｲﾙを開く"));
  EXPECT_EQ(dialog.setup.FolderLabel, QStringLiteral("ﾌｧｲﾙの場所(&I):"));
  EXPECT_EQ(dialog.setup.OkCaption, QStringLiteral("開く(&O)"));
  EXPECT_EQ(dialog.setup.FilterIndex, 1);
  EXPECT_EQ(dialog.setup.OkHelpTopic, 1045);
  EXPECT_EQ(dialog.setup.KindHelpTopic, 1043);
  EXPECT_TRUE(dialog.setup.FileTitle.isEmpty());
  EXPECT_FALSE(dialog.setup.InitDir.endsWith(QLatin1Char('/')));
  // The strings still hold the first choice, so the empty results below show that cancelling wipes
  // an earlier name.
  dialog.cancel = true;
  EXPECT_FALSE(ShowOpenFileDialog(dialog, name, title));
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(title.isEmpty());
}

}  // namespace
}  // namespace hgn::testing
