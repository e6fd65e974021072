// Start-up: the command line, a missing data file, the first drawing
// window, opening a project from the command line, and the exit that writes
// the recent files and removes every temporary file.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "app/program_fixture.h"
#include "app/startup.h"
#include "app/version_box.h"
#include "geometry/coords.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_window.h"

namespace hgn {
namespace {

TEST(CommandLine, QuotesAndCodePage) {
  struct Case {
    QString in, out;
  };
  const Case cases[] = {
      {QStringLiteral("\"/home/a b/Plan.hgn\""), QStringLiteral("/home/a b/Plan.hgn")},
      {QStringLiteral("\"/a.hgn"), QStringLiteral("/a.hgn")},
      {QStringLiteral("/a.hgn\""), QStringLiteral("/a.hgn")},
      {QStringLiteral("/a \"b\" c"), QStringLiteral("/a \"b\" c")},
      {QStringLiteral("\""), QString()},
      {QStringLiteral("/図面/日影.hgn"), QStringLiteral("/図面/日影.hgn")},
      {QStringLiteral("/ｱ.hgn"), QStringLiteral("/ｱ.hgn")},
      // Characters outside the code page become its default character.
      {QStringLiteral("/plan\u00e9\U0001F600.hgn"), QStringLiteral("/plan??.hgn")},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLinePath(c.in), c.out) << c.in.toStdString();
  EXPECT_EQ(CommandLineText({QStringLiteral("prog"), QStringLiteral("/a"), QStringLiteral("b.hgn")}),
            QStringLiteral("/a b.hgn"));
  EXPECT_EQ(CommandLineText({QStringLiteral("prog")}), QString());
}

TEST(CommandLine, LookupOfTheName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("p.hgn"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(LookupProjectPath(file), PathLookup::Found);
  EXPECT_EQ(LookupProjectPath(dir.filePath(QStringLiteral("none.hgn"))), PathLookup::Missing);
  EXPECT_EQ(LookupProjectPath(dir.path()), PathLookup::Missing);  // a folder is no file
  EXPECT_EQ(LookupProjectPath(file + QStringLiteral("/x")), PathLookup::Missing);
  EXPECT_EQ(LookupProjectPath(QString()), PathLookup::Invalid);
  EXPECT_EQ(LookupProjectPath(QStringLiteral("/a") + QChar(0) + QStringLiteral("b")), PathLookup::Invalid);
  EXPECT_EQ(LookupProjectPath(QStringLiteral("/") + QString(5000, QLatin1Char('x'))), PathLookup::Invalid);
}

TEST(VersionBox, NameVersionAndSystemInformation) {
  std::vector<QString> shown;
  InfFrm box([&](const QString& t) { shown.push_back(t); });
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Hikagenomicsのﾊﾞｰｼﾞｮﾝ情報"));
  EXPECT_EQ(box.VersionLabel()->text(), QStringLiteral("Ver. 1.0.0"));
  EXPECT_EQ(box.SysInfoButton()->text(), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));
  box.SysInfoButton()->click();
  box.SysInfoButton()->click();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("Qt ")));
  EXPECT_TRUE(shown[0].contains(QStringLiteral("SQLite 3.")));
}

// A run of the start-up with its own data folder, settings store and a
// script for the message boxes.
class StartupTest : public testing::ProgramFolders {
 protected:
  std::unique_ptr<QSettings> Store() {
    return std::make_unique<QSettings>(home_.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
  }
  void Script(Shell& shell) {
    shell.SetModalShow([this](QDialog& d, bool) {
      auto* label = d.findChild<QLabel*>();
      messages.push_back(label != nullptr ? label->text() : QString());
      return 0;
    });
  }
  QStringList TempFiles() const { return QDir(tmp_.path()).entryList(QDir::Files); }
  // The databases among them (a working copy keeps shard files beside it).
  QStringList TempDatabases() const {
    QStringList files = TempFiles();
    files.removeIf([](const QString& f) { return f.contains(QStringLiteral(".tmp-shard")); });
    return files;
  }

  std::vector<QString> messages;
};

TEST_F(StartupTest, MissingSettingsDatabaseGivesOneMessageAndNoWindow) {
  for (const char* name : {"HGNfg.dat", "HGNmenu.dat", "HGNstd.dat"}) {
    const QString path = data_.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
    Shell shell(Store());
    Script(shell);
    messages.clear();
    EXPECT_EQ(Main(shell, QString()), nullptr) << name;
    ASSERT_EQ(messages.size(), 1u) << name;
    EXPECT_EQ(messages[0], path + QStringLiteral("\nこのﾌｧｲﾙが見つかりません。"));
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
  }
  // A file that is not a database.
  const QString list = data_.filePath(QStringLiteral("HGNlst.dat"));
  QFile::remove(list);
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a database at all, just text that is long enough to matter");
  f.close();
  Shell shell(Store());
  Script(shell);
  messages.clear();
  EXPECT_EQ(Main(shell, QString()), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], list + QStringLiteral("\nこのﾌｧｲﾙを開けません。"));
}

TEST_F(StartupTest, NoCommandLineOneEmptyWindowAndTheExitCleansUp) {
  Shell shell(Store());
  Script(shell);
  FrmMDI* main = Main(shell, QString());
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(shell.DocOrder(), (std::vector<int16_t>{0, 1}));
  ASSERT_EQ(main->Area()->subWindowList().size(), 1);
  GRPFrm* first = main->DocByNumber(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Caption(), QStringLiteral("Project1"));
  // The working database and the two settings copies are in the temporary folder.
  EXPECT_EQ(TempDatabases().size(), 3);
  // Two more windows: the order, and closing one.
  auto* second = static_cast<GRPFrm*>(main->NewDocWindow());
  auto* third = static_cast<GRPFrm*>(main->NewDocWindow());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Caption(), QStringLiteral("Project3"));
  EXPECT_EQ(shell.DocOrder(), (std::vector<int16_t>{0, 3, 2, 1}));
  main->DocActivate(3);
  EXPECT_EQ(shell.DocOrder(), (std::vector<int16_t>{0, 1, 3, 2}));
  ASSERT_TRUE(third->SubWindow()->close());
  EXPECT_EQ(shell.DocOrder(), (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(TempDatabases().size(), 4);

  shell.Settings().MRUList = {QStringLiteral("/p/a.hgn"), QString(), QString(), QString()};
  EXPECT_TRUE(main->close());
  EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(QLatin1Char(' ')).toStdString();
  auto store = Store();
  EXPECT_EQ(store->value(QStringLiteral("Hikagenomics/MRUName1")).toString(), QStringLiteral("/p/a.hgn"));
  EXPECT_TRUE(store->contains(QStringLiteral("Hikagenomics/MRUName4")));
  shell.SetPanels(nullptr);
  delete main;
}

TEST_F(StartupTest, CommandLineOpensTheProjectIntoTheFirstWindow) {
  const QString sample = QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/projectfile/data/sample.hgn");
  Shell shell(Store());
  Script(shell);
  FrmMDI* main = Main(shell, QLatin1Char('"') + sample + QLatin1Char('"'));
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].toStdString());
  ASSERT_EQ(main->Area()->subWindowList().size(), 1);
  GRPFrm* w = main->DocByNumber(1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), QStringLiteral("sample"));
  EXPECT_TRUE(w->DBSaved());
  EXPECT_FALSE(w->DBChanged());
  EXPECT_EQ(w->FileStr(), sample);
  EXPECT_EQ(shell.Settings().MRUList[0], sample);
  EXPECT_EQ(main->windowTitle(), QStringLiteral("sample - Hikagenomics"));
  EXPECT_EQ(TempDatabases().size(), 3);  // the scratch copy of the reading is gone
  EXPECT_TRUE(main->close());
  EXPECT_TRUE(TempFiles().isEmpty());
  shell.SetPanels(nullptr);
  delete main;
}

TEST_F(StartupTest, CommandLineNamingNothingExplains) {
  Shell shell(Store());
  Script(shell);
  FrmMDI* main = Main(shell, QStringLiteral("/no/such dir/plan.hgn"));
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("/no/such dir/plan.hgn\nこのﾌｧｲﾙが見つかりません。\n\nﾊﾟｽとﾌｧｲﾙ名を確認してください。"));
  EXPECT_EQ(main->Area()->subWindowList().size(), 1);  // the empty window stays
  messages.clear();
  OpenCommandLine(QStringLiteral("/") + QString(5000, QLatin1Char('x')), *main, shell);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("ﾌｧｲﾙ名が不正です。"));
  EXPECT_TRUE(main->close());
  shell.SetPanels(nullptr);
  delete main;
}

TEST_F(StartupTest, RecentFileAndExitFromTheFileMenu) {
  const QString sample = QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/projectfile/data/sample.hgn");
  Shell shell(Store());
  Script(shell);
  FrmMDI* main = Main(shell, QString());
  ASSERT_NE(main, nullptr);
  MainMenus& menus = main->Menus();
  // The program's own boxes are offered: the version box and, from the
  // Window menu, the window list.
  menus.Fill(7);
  ASSERT_NE(menus.RowAction(7, 3), nullptr);
  EXPECT_TRUE(menus.RowAction(7, 3)->isEnabled());
  EXPECT_TRUE(main->Operations().Has(QStringLiteral("WindowList")));
  // The recent file opens into the first, empty window.
  shell.Settings().MRUList = {sample, QString(), QString(), QString()};
  menus.Fill(1);
  QAction* recent = menus.RowAction(1, 8);
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->text().startsWith(QStringLiteral("&1 ")));
  recent->trigger();
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].toStdString());
  ASSERT_EQ(main->Area()->subWindowList().size(), 1);
  GRPFrm* w = main->DocByNumber(1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->FileStr(), sample);
  EXPECT_EQ(main->windowTitle(), QStringLiteral("sample - Hikagenomics"));
  // The exit row after the one file ends the program and cleans up.
  menus.Fill(1);
  QAction* exitRow = menus.RowAction(1, 9);
  ASSERT_NE(exitRow, nullptr);
  EXPECT_EQ(exitRow->text(), QStringLiteral("Hikagenomicsの終了(&X)"));
  exitRow->trigger();
  EXPECT_TRUE(main->IsUnloaded());
  EXPECT_FALSE(main->isVisible());
  EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(Store()->value(QStringLiteral("Hikagenomics/MRUName1")).toString(), sample);
  shell.SetPanels(nullptr);
  delete main;
}

// A name on the command line relative to the folder the program was started
// in is taken by its whole path: the window's file and the recent file hold
// it, and the recent file opens from a start in any other folder.
TEST_F(StartupTest, ARelativeNameOnTheCommandLineIsKeptByItsWholePath) {
  const QString sample = QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/projectfile/data/sample.hgn");
  QTemporaryDir plans, elsewhere;
  ASSERT_TRUE(plans.isValid() && elsewhere.isValid());
  const QString whole = QDir(plans.path()).canonicalPath() + QStringLiteral("/site_plan.hgn");
  ASSERT_TRUE(QFile::copy(sample, whole));
  // The folder the test was started in, back at the end whatever fails.
  struct BackTo {
    QString folder = QDir::currentPath();
    ~BackTo() { QDir::setCurrent(folder); }
  } started;
  // A start with the command line (or, when it is empty, the first recent
  // file chosen from the File menu) has the file open by its whole path, at
  // the top of the recent files.
  auto start = [&](const QString& commandLine) {
    Shell shell(Store());
    Script(shell);
    FrmMDI* main = Main(shell, commandLine);
    ASSERT_NE(main, nullptr);
    if (commandLine.isEmpty()) {
      main->Menus().Fill(1);
      QAction* recent = main->Menus().RowAction(1, 8);
      ASSERT_NE(recent, nullptr);
      recent->trigger();
    }
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].toStdString());
    GRPFrm* w = main->DocByNumber(1);
    EXPECT_NE(w, nullptr);
    if (w != nullptr) EXPECT_EQ(w->FileStr(), whole);
    EXPECT_EQ(shell.Settings().MRUList[0], whole);
    EXPECT_TRUE(main->close());
    shell.SetPanels(nullptr);
    delete main;
    messages.clear();
  };
  for (const QString& given : {QStringLiteral("site_plan.hgn"), QStringLiteral("\"./site_plan.hgn\"")}) {
    SCOPED_TRACE(given.toStdString());
    // Started in the file's folder with its name alone.
    ASSERT_TRUE(QDir::setCurrent(QDir(plans.path()).canonicalPath()));
    start(given);
    EXPECT_EQ(Store()->value(QStringLiteral("Hikagenomics/MRUName1")).toString(), whole);
    // Started in another folder, the recent file opens.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    start(QString());
  }
}

TEST(MainWindowSize, MinimumFollowsTheMetrics) {
  SysMetricsRec m;
  m.FrameX = 4;
  m.FrameY = 4;
  m.CaptionY = 18;
  EXPECT_EQ(FrmMDI::MinimumFor(m), QSize(175, 245));
  EXPECT_EQ(FrmMDI::CascadeOffset(1), 0);
  EXPECT_EQ(FrmMDI::CascadeOffset(2), 210);
  EXPECT_EQ(FrmMDI::CascadeOffset(10), 1890);
  EXPECT_EQ(FrmMDI::CascadeOffset(11), 0);
}

}  // namespace
}  // namespace hgn
