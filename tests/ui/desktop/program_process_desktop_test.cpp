// The program as its own process on the desktop, as a user's session starts
// and ends it: a refused file named on the command line shows its message
// however loaded the machine is; SIGTERM, SIGHUP and SIGINT (Ctrl+C in its
// terminal) end it as its exit
// command does, or keep the working files of unsaved work, every table a save
// writes in them, and say where; a start removes the working folders that
// only a dead program could have left, but for those with unsaved work,
// which it keeps and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <QRegularExpression>

#include "platform/db/db.h"
#include "projectfile/pf_fixture.h"
#include "projectfile/project_reader.h"
#include "support/xinput.h"
#include "ui/support/quiet_file_ui.h"

// Xlib last: its macros (Status, Bool, None) would break the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace hgn {
namespace {

// The work folders the programs left in `dir`, by name (the order the file
// system lists them in is its own).
QStringList WorkFolders(const QString& dir) {
  return QDir(dir).entryList({QStringLiteral("hgn-work-*")}, QDir::Dirs, QDir::Name);
}

// The windows the window manager manages, as another client of the server
// sees them.
struct ClientWindow {
  unsigned long id = 0;
  std::string name;
  bool dialog = false;
  bool viewable = false;
};

class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Ok() const { return display_ != nullptr; }

  std::vector<ClientWindow> Clients() {
    std::vector<ClientWindow> out;
    XSync(display_, False);
    for (unsigned long id : Property(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW)) {
      ClientWindow c;
      c.id = id;
      c.name = Name(id);
      const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
      for (unsigned long t : Property(id, "_NET_WM_WINDOW_TYPE", XA_ATOM)) c.dialog = c.dialog || t == dialog;
      XWindowAttributes a{};
      c.viewable = XGetWindowAttributes(display_, id, &a) != 0 && a.map_state == IsViewable;
      out.push_back(c);
    }
    return out;
  }
  // Bottom to top.
  std::vector<unsigned long> Stacking() {
    return Property(DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  }
  unsigned long Active() {
    const auto v = Property(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return v.empty() ? 0 : v[0];
  }

 private:
  std::vector<unsigned long> Property(unsigned long w, const char* name, Atom kind) {
    return testing::WindowProperty32(display_, w, name, kind);
  }
  std::string Name(unsigned long w) { return testing::WindowNetName(display_, w); }
  Display* display_;
};

// Polls `done` every 50 ms for up to ms.
template <class F>
bool Within(int ms, F done) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (done()) return true;
    QThread::msleep(50);
  }
  return done();
}

class ProgramProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.Ok()) << "these tests run on a desktop of their own (tests/support/xdesktop)";
    ASSERT_TRUE(home.isValid() && temp.isValid() && runtime.isValid());
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    program = QString::fromLocal8Bit(qgetenv("HGN_DATA_DIR")) + QStringLiteral("/hikagenomics");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  }
  void TearDown() override {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(10000);
    }
    StopLoad();
  }

  // The program started with its own settings and temporary folder; the
  // signals in `ignored` set aside for it, as nohup or a shell's background
  // job sets them.
  // Started in `folder` when one is given.
  void Start(const QStringList& arguments = {}, std::vector<int> ignored = {}, const QString& folder = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Under the sanitizers, the exit status is the program's own: what the
    // platform's libraries keep at exit is no leak these tests look for.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([ignored] {
      for (const int s : ignored) ::signal(s, SIG_IGN);
    });
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForStarted(20000));
  }
  // The program's main window, shown and active.
  bool MainWindowUp(int ms = 60000) {
    return Within(ms, [&] {
      for (const ClientWindow& c : screen.Clients())
        if (!c.dialog && c.viewable && c.name.find("Hikagenomics") != std::string::npos && screen.Active() == c.id)
          return true;
      return false;
    });
  }
  // The main window shown with this caption.
  bool MainWindowCaption(const std::string& caption, int ms = 60000) {
    return Within(ms, [&] {
      for (const ClientWindow& c : screen.Clients())
        if (!c.dialog && c.viewable && c.name == caption) return true;
      return false;
    });
  }
  // The first recent file as the program stored it at its end.
  QString FirstRecentFile() const {
    const QSettings store(home.filePath(QStringLiteral("config/Hikagenomics/Hikagenomics.conf")), QSettings::IniFormat);
    return store.value(QStringLiteral("Hikagenomics/MRUName1")).toString();
  }
  bool MainWindowShown(int ms = 60000) {
    return Within(ms, [&] {
      for (const ClientWindow& c : screen.Clients())
        if (!c.dialog && c.viewable && c.name.find("Hikagenomics") != std::string::npos) return true;
      return false;
    });
  }
  // The shown dialog window of that title.
  std::optional<ClientWindow> Dialog(const std::string& title) {
    for (const ClientWindow& c : screen.Clients())
      if (c.dialog && c.viewable && c.name == title) return c;
    return std::nullopt;
  }
  std::optional<ClientWindow> MessageBox() { return Dialog("Hikagenomics"); }
  // The message box lies above the main window, which the window manager
  // has stacked.
  bool MessageBoxOnTop() {
    const std::optional<ClientWindow> box = MessageBox();
    if (!box) return false;
    const std::vector<unsigned long> order = screen.Stacking();
    long boxAt = -1, mainAt = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (order[i] == box->id) boxAt = static_cast<long>(i);
      for (const ClientWindow& c : screen.Clients())
        if (c.id == order[i] && !c.dialog && c.name.find("Hikagenomics") != std::string::npos)
          mainAt = static_cast<long>(i);
    }
    return mainAt >= 0 && boxAt > mainAt;
  }
  // Ends the program with the signal; its exit status, -1 when it did not end.
  int EndWith(int signal) {
    ::kill(static_cast<pid_t>(process.processId()), signal);
    if (!process.waitForFinished(60000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1000 + process.exitCode();
  }
  // The signals the program catches and those it ignores, as the system
  // says (bit n - 1 for signal n).
  std::pair<unsigned long long, unsigned long long> CaughtAndIgnored() const {
    QFile f(QStringLiteral("/proc/%1/status").arg(process.processId()));
    unsigned long long caught = 0, ignored = 0;
    if (!f.open(QIODevice::ReadOnly)) return {0, 0};
    for (const QByteArray& line : f.readAll().split('\n')) {
      if (line.startsWith("SigCgt:")) caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
      if (line.startsWith("SigIgn:")) ignored = line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return {caught, ignored};
  }
  QStringList TempEntries() const {
    return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  }
  QStringList WorkingFiles() const {
    QStringList out;
    for (const QString& f : TempEntries())
      if (f.startsWith(QStringLiteral("hgn-work-")))
        for (const QString& g : QDir(temp.filePath(f)).entryList(QDir::Files | QDir::Hidden)) out << f + QLatin1Char('/') + g;
    return out;
  }
  bool HasWorkingDatabase() const {
    for (const QString& f : WorkingFiles())
      if (QFileInfo(f).fileName().startsWith(QStringLiteral("tw"))) return true;
    return false;
  }

  // Busy processes on every core and more, as a loaded machine has them.
  void StartLoad(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::alarm(600);  // never outlives a forgotten test
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) load_.push_back(pid);
    }
  }
  // The processes that run or wait for a core now, this one not counted.
  static int RunningElsewhere() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // "0.50 0.40 0.30 RUNNING/ALL LASTPID"
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 3 ? std::max(0, fields[3].split('/').value(0).toInt() - 1) : 0;
  }
  void StopLoad() {
    for (pid_t pid : load_) ::kill(pid, SIGKILL);
    for (pid_t pid : load_) ::waitpid(pid, nullptr, 0);
    load_.clear();
  }

  Screen screen;
  testing::XInput x;
  QTemporaryDir home, temp, runtime;
  QString program;
  QProcess process;
  std::vector<pid_t> load_;
};

QString Source(const char* relative) {
  return QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QLatin1Char('/') + QString::fromUtf8(relative);
}

// The drawing's working database in a kept working folder ("tw" and six
// characters: not the menu's or the copies' database).
QString WorkingDatabaseIn(const QString& folder) {
  static const QRegularExpression name(QStringLiteral("^tw[^.]{6}\\.tmp$"));
  for (const QString& f : QDir(folder).entryList(QDir::Files))
    if (name.match(f).hasMatch()) return QDir(folder).filePath(f);
  return QString();
}

// The part tables of a database (a layer's "Ly<n>Part", a picture's
// "Part(<n>)"), each with its rows in order as text.
std::map<std::string, QStringList> PartTables(db::Database& d) {
  static const QRegularExpression part(QStringLiteral("^(Ly[0-9]+Part|Part\\([0-9]+\\))$"));
  std::map<std::string, QStringList> out;
  const auto names = d.TableNames();
  EXPECT_TRUE(names.ok());
  if (!names.ok()) return out;
  for (const std::string& name : *names) {
    if (!part.match(QString::fromStdString(name)).hasMatch()) continue;
    QStringList& rows = out[name];
    auto q = d.Prepare("SELECT * FROM " + db::Quoted(name) + " ORDER BY rowid");
    EXPECT_TRUE(q.ok()) << name;
    while (q.ok() && q->Step().value_or(false)) {
      QStringList cells;
      for (int c = 0; c < q->ColumnCount(); ++c) {
        const db::Value v = q->Column(c);
        cells << (v.isNull() ? QStringLiteral("null") : v.kind() == db::Value::Kind::Text ? v.asText() : QString::number(v.asNumber(), 'g', 17));
      }
      rows << cells.join(QLatin1Char(' '));
    }
  }
  return out;
}

// The part tables of a project file as the program reads it.
std::map<std::string, QStringList> PartTablesOfFile(const QString& path) {
  QTemporaryDir dir;
  db::Database d = testing::FreshWorkingDb(dir);
  testing::QuietFileUi ui;
  EXPECT_TRUE(ReadProjectFile(d, path, QFileInfo(path).fileName(), ui));
  return PartTables(d);
}

// A refused file shows its message on every start, on a machine busier than
// it has cores: the message box comes up over the program, and once it is
// answered the program stands with its empty drawing.
TEST_F(ProgramProcess, ARefusedFileOnTheCommandLineShowsItsMessageUnderLoad) {
  const QString damaged = temp.filePath(QStringLiteral("damaged.hgn"));
  ASSERT_TRUE(QFile::copy(Source("tests/projectfile/data/truncated.hgn"), damaged));
  // A load as the fault was seen under: a few more busy processes than cores,
  // counting those that run already (the other tests of a parallel run).
  StartLoad(QThread::idealThreadCount() + 4 - RunningElsewhere());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Start({damaged});
    ASSERT_TRUE(Within(120000, [&] { return MessageBox().has_value(); }))
        << "no message box for the refused file";
    // Once the main window is up the box stays above it, active: a user sees
    // it and answers it.
    ASSERT_TRUE(MainWindowShown());
    ASSERT_TRUE(Within(30000, [&] { return MessageBox() && screen.Active() == MessageBox()->id && MessageBoxOnTop(); }))
        << "the message box is not the active window on top";
    x.Key(QStringLiteral("Return"));
    ASSERT_TRUE(Within(30000, [&] { return !MessageBox().has_value(); })) << "the message box stayed";
    ASSERT_TRUE(MainWindowUp());
    EXPECT_EQ(EndWith(SIGTERM), 0);
    if (HasFailure()) break;
  }
  StopLoad();
}

// SIGTERM, SIGHUP and SIGINT while the refusal of a file named on the command
// line is up at the start: nothing was edited yet, so the program ends as its
// exit command does, says nothing of kept work and leaves nothing in the
// temporary folder; the box does not hold the end until it is answered.
TEST_F(ProgramProcess, EndedBySigtermSighupOrSigintWhileTheStartUpRefusalIsUp) {
  const QString damaged = temp.filePath(QStringLiteral("damaged.hgn"));
  ASSERT_TRUE(QFile::copy(Source("tests/projectfile/data/truncated.hgn"), damaged));
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    Start({damaged});
    ASSERT_TRUE(Within(120000, [&] { return MessageBox().has_value(); })) << "no message box for the refused file";
    ASSERT_EQ(EndWith(signal), 0) << "the program did not end as its exit does while its start-up message was up";
    const QString said = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_FALSE(said.contains(QStringLiteral("作業ファイルを残しました"))) << said.toStdString();
    EXPECT_EQ(TempEntries(), QStringList{QStringLiteral("damaged.hgn")})
        << WorkingFiles().join(QLatin1Char(' ')).toStdString();
  }
}

// SIGTERM, SIGHUP and SIGINT with nothing unsaved: the program ends as its
// exit command does and leaves nothing in the temporary folder.
TEST_F(ProgramProcess, EndedBySigtermSighupOrSigintWithNothingUnsavedItLeavesNothingBehind) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    Start({Source("tests/projectfile/data/sample.hgn")});
    ASSERT_TRUE(MainWindowUp());
    ASSERT_TRUE(Within(20000, [&] { return HasWorkingDatabase(); })) << TempEntries().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(EndWith(signal), 0);
    EXPECT_EQ(TempEntries(), QStringList()) << WorkingFiles().join(QLatin1Char(' ')).toStdString();
  }
}

// With unsaved changes the working copy is kept, its folder named on the
// standard error, and no later start removes it; a later start removes the
// folder of a program that was killed.
TEST_F(ProgramProcess, UnsavedWorkIsKeptAtSigtermAndAKilledProgramsFilesGoAtTheNextStart) {
  Start({Source("tests/projectfile/data/sample.hgn")});
  ASSERT_TRUE(MainWindowUp());
  // The whole drawing selected and deleted: a change not saved.
  x.Key(QStringLiteral("ctrl+a"));
  x.Key(QStringLiteral("Delete"));
  // The program handles its keys in turn, each to its end: once the open
  // dialog of a later Ctrl+O is up, the delete has run. The dialog is left
  // with Escape.
  x.Key(QStringLiteral("ctrl+o"));
  const std::string openCaption = "ﾌｧｲﾙを開く";
  ASSERT_TRUE(Within(60000, [&] { return Dialog(openCaption) && screen.Active() == Dialog(openCaption)->id; }))
      << "Ctrl+O brought no open dialog";
  x.Key(QStringLiteral("Escape"));
  ASSERT_TRUE(Within(30000, [&] { return !Dialog(openCaption).has_value(); })) << "the open dialog stayed";
  ASSERT_EQ(EndWith(SIGTERM), 128 + SIGTERM);
  const QString said = QString::fromLocal8Bit(process.readAllStandardError());
  QStringList folders = WorkFolders(temp.path());
  ASSERT_EQ(folders.size(), 1) << TempEntries().join(QLatin1Char(' ')).toStdString();
  const QString kept = temp.filePath(folders[0]);
  EXPECT_TRUE(said.contains(kept)) << said.toStdString();
  EXPECT_TRUE(HasWorkingDatabase());

  // A program killed outright leaves its folder...
  Start();
  ASSERT_TRUE(MainWindowUp());
  ASSERT_TRUE(Within(20000, [&] { return WorkingFiles().size() > 4; }));
  ASSERT_NE(EndWith(SIGKILL), -1);
  ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);
  folders = WorkFolders(temp.path());
  ASSERT_EQ(folders.size(), 2);
  // ...which the next start removes; the kept one stays.
  Start();
  ASSERT_TRUE(MainWindowUp());
  folders = WorkFolders(temp.path());
  EXPECT_EQ(folders.size(), 2);  // the kept one and this program's own
  EXPECT_TRUE(QFileInfo::exists(kept));
  EXPECT_EQ(EndWith(SIGTERM), 0);
  EXPECT_EQ(WorkFolders(temp.path()),
            QStringList{QFileInfo(kept).fileName()});
}

// Ctrl+C in the terminal that started the program (SIGINT) and a closed
// terminal (SIGHUP) keep unsaved work as SIGTERM does: the working folder
// stays with the drawing's working database, named on the standard error,
// and the next start leaves it.
TEST_F(ProgramProcess, UnsavedWorkIsKeptAtSigintAndSighupAsAtSigterm) {
  for (const int signal : {SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const QStringList before = WorkFolders(temp.path());
    Start({Source("tests/projectfile/data/sample.hgn")});
    ASSERT_TRUE(MainWindowUp());
    // The whole drawing deleted, then the open dialog up and left: the
    // delete has run once the dialog is there.
    x.Key(QStringLiteral("ctrl+a"));
    x.Key(QStringLiteral("Delete"));
    x.Key(QStringLiteral("ctrl+o"));
    const std::string openCaption = "ﾌｧｲﾙを開く";
    ASSERT_TRUE(Within(60000, [&] { return Dialog(openCaption) && screen.Active() == Dialog(openCaption)->id; }))
        << "Ctrl+O brought no open dialog";
    x.Key(QStringLiteral("Escape"));
    ASSERT_TRUE(Within(30000, [&] { return !Dialog(openCaption).has_value(); })) << "the open dialog stayed";
    ASSERT_EQ(EndWith(signal), 128 + signal);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError());
    QStringList kept = WorkFolders(temp.path());
    for (const QString& f : before) kept.removeAll(f);
    ASSERT_EQ(kept.size(), 1) << TempEntries().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(said.contains(temp.filePath(kept[0]))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("作業ファイルを残しました"))) << said.toStdString();
    bool database = false;
    for (const QString& g : QDir(temp.filePath(kept[0])).entryList(QDir::Files))
      database = database || g.startsWith(QStringLiteral("tw"));
    EXPECT_TRUE(database);
  }
  // A start after both leaves both kept folders where they are.
  const QStringList kept = WorkFolders(temp.path());
  ASSERT_EQ(kept.size(), 2);
  Start();
  ASSERT_TRUE(MainWindowUp());
  EXPECT_EQ(EndWith(SIGINT), 0);
  EXPECT_EQ(WorkFolders(temp.path()), kept);
}

// The whole current layer deleted (and the delete undone, when asked), then
// the program opens its open dialog, which is left with Escape: once the
// dialog is up, the keys before it have run.
void ProgramProcessDeleteAll(testing::XInput& x, const std::function<bool(const std::string&)>& dialogUp,
                             bool undo = false) {
  x.Key(QStringLiteral("ctrl+a"));
  x.Key(QStringLiteral("Delete"));
  if (undo) x.Key(QStringLiteral("ctrl+z"));
  x.Key(QStringLiteral("ctrl+o"));
  const std::string openCaption = "ﾌｧｲﾙを開く";
  ASSERT_TRUE(Within(60000, [&] { return dialogUp(openCaption); })) << "Ctrl+O brought no open dialog";
  x.Key(QStringLiteral("Escape"));
  ASSERT_TRUE(Within(30000, [&] { return !dialogUp(openCaption); })) << "the open dialog stayed";
}

// A drawing changed and kept at SIGTERM, SIGINT or SIGHUP: its working
// database, read through another connection, holds every part table (the
// layers' faces, the pictures') with the rows that a save of the same change
// writes, as the same change saved with Ctrl+S in another run shows. The
// change deletes what lies on layer 1 and undoes the delete: the drawing is
// changed, with every object and its parts back.
TEST_F(ProgramProcess, UnsavedWorkIsKeptWithThePartTablesASaveWrites) {
  // Named after the sample's project: Ctrl+S writes the file in place.
  const QString name = QStringLiteral("集合住宅計画.hgn");
  QFile source(Source("tests/projectfile/data/sample.hgn"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray sample = source.readAll();
  auto dialogUp = [&](const std::string& caption) { return Dialog(caption) && screen.Active() == Dialog(caption)->id; };
  auto copyIn = [&](const QString& folder) {
    EXPECT_TRUE(QDir().mkpath(temp.filePath(folder)));
    const QString path = temp.filePath(folder) + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(sample) == sample.size());
    return path;
  };
  const QString saved = copyIn(QStringLiteral("saved"));
  Start({saved});
  ASSERT_TRUE(MainWindowUp());
  ProgramProcessDeleteAll(x, dialogUp, true);
  if (HasFatalFailure()) return;
  // The save replaces the file by a new one.
  auto inode = [&] {
    struct stat st {};
    return ::stat(QFile::encodeName(saved).constData(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const ino_t before = inode();
  x.Key(QStringLiteral("ctrl+s"));
  ASSERT_TRUE(Within(60000, [&] { return inode() != before && inode() != 0; })) << "Ctrl+S wrote nothing";
  ASSERT_EQ(EndWith(SIGTERM), 0) << "the drawing was left unsaved";
  const std::map<std::string, QStringList> written = PartTablesOfFile(saved);
  ASSERT_FALSE(written.empty());
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const QStringList earlier = WorkFolders(temp.path());
    Start({copyIn(QStringLiteral("run%1").arg(signal))});
    ASSERT_TRUE(MainWindowUp());
    ProgramProcessDeleteAll(x, dialogUp, true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(EndWith(signal), 128 + signal);
    QStringList kept = WorkFolders(temp.path());
    for (const QString& f : earlier) kept.removeAll(f);
    ASSERT_EQ(kept.size(), 1) << TempEntries().join(QLatin1Char(' ')).toStdString();
    const QString database = WorkingDatabaseIn(temp.filePath(kept[0]));
    ASSERT_FALSE(database.isEmpty()) << WorkingFiles().join(QLatin1Char(' ')).toStdString();
    auto other = db::Database::Open(database, db::OpenMode::ReadOnly);
    ASSERT_TRUE(other.ok()) << other.message().toStdString();
    const std::map<std::string, QStringList> held = PartTables(*other);
    for (const auto& [table, rows] : written) {
      const auto it = held.find(table);
      if (it == held.end()) {
        ADD_FAILURE() << table << " is not in the kept working database";
        continue;
      }
      EXPECT_EQ(it->second, rows) << table;
    }
    // A picture's and each layer's with faces, in both.
    auto names = [](const std::map<std::string, QStringList>& tables) {
      std::string out;
      for (const auto& [table, rows] : tables) out += table + " (" + std::to_string(rows.size()) + " rows) ";
      return out;
    };
    EXPECT_EQ(names(held), names(written));
    EXPECT_TRUE(written.count("Ly1Part") > 0 && written.count("Ly2Part") > 0 &&
                std::any_of(written.begin(), written.end(), [](const auto& t) { return t.first.rfind("Part(", 0) == 0; }))
        << names(written);
  }
}

// A program killed outright (kill -9, a crash) while a drawing has unsaved
// changes leaves its working folder: the next start keeps it, with the
// drawing's working database, and names it on the standard error as an
// ending signal does; the start after that leaves it as it is and says
// nothing of it. Twice, the second beside the first.
TEST_F(ProgramProcess, AKilledProgramsUnsavedWorkIsKeptAndNamedByTheNextStart) {
  auto dialogUp = [&](const std::string& caption) { return Dialog(caption) && screen.Active() == Dialog(caption)->id; };
  QStringList keptBefore;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    Start({Source("tests/projectfile/data/sample.hgn")});
    ASSERT_TRUE(MainWindowUp());
    ProgramProcessDeleteAll(x, dialogUp);
    if (HasFatalFailure()) return;
    ASSERT_NE(EndWith(SIGKILL), -1);
    ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);
    QStringList left = WorkFolders(temp.path());
    for (const QString& f : keptBefore) left.removeAll(f);
    ASSERT_EQ(left.size(), 1);
    const QString folder = temp.filePath(left[0]);
    // The next start keeps it and says where.
    Start();
    ASSERT_TRUE(MainWindowUp());
    EXPECT_EQ(EndWith(SIGTERM), 0);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("作業ファイルを残しました: ") + folder)) << said.toStdString();
    for (const QString& f : keptBefore) EXPECT_FALSE(said.contains(temp.filePath(f))) << said.toStdString();
    EXPECT_FALSE(WorkingDatabaseIn(folder).isEmpty());
    keptBefore << left[0];
    keptBefore.sort();
    EXPECT_EQ(WorkFolders(temp.path()), keptBefore);
  }
  // A start after both says nothing and leaves both.
  Start();
  ASSERT_TRUE(MainWindowUp());
  EXPECT_EQ(EndWith(SIGTERM), 0);
  EXPECT_FALSE(QString::fromLocal8Bit(process.readAllStandardError()).contains(QStringLiteral("作業ファイル")));
  EXPECT_EQ(WorkFolders(temp.path()), keptBefore);
}

// Started as "hikagenomics site_plan.hgn" in the file's folder, the program
// keeps the file in its recent files by its whole path: started in any other
// folder, it opens the file from the File menu's first recent row.
TEST_F(ProgramProcess, AFileNamedRelativeOnTheCommandLineOpensFromTheRecentFilesElsewhere) {
  const QString plans = temp.filePath(QStringLiteral("plans"));
  ASSERT_TRUE(QDir().mkpath(plans));
  const QString whole = QDir(plans).canonicalPath() + QStringLiteral("/site_plan.hgn");
  ASSERT_TRUE(QFile::copy(Source("tests/projectfile/data/sample.hgn"), whole));
  Start({QStringLiteral("site_plan.hgn")}, {}, plans);
  ASSERT_TRUE(MainWindowCaption("site_plan - Hikagenomics")) << "the file named on the command line did not open";
  ASSERT_EQ(EndWith(SIGTERM), 0);
  EXPECT_EQ(FirstRecentFile(), whole);
  // Twice, from two other folders: Alt+F opens the File menu, 1 its first
  // recent file.
  for (const QString& folder : {home.path(), QStringLiteral("/")}) {
    SCOPED_TRACE(folder.toStdString());
    Start({}, {}, folder);
    ASSERT_TRUE(MainWindowUp());
    x.Key(QStringLiteral("alt+f"));
    x.Key(QStringLiteral("1"));
    ASSERT_TRUE(Within(60000, [&] {
      return MessageBox().has_value() || MainWindowCaption("site_plan - Hikagenomics", 0);
    }));
    EXPECT_FALSE(MessageBox().has_value()) << "the recent file was refused";
    if (MessageBox()) x.Key(QStringLiteral("Return"));
    EXPECT_TRUE(MainWindowCaption("site_plan - Hikagenomics"));
    EXPECT_EQ(EndWith(SIGTERM), 0);
    EXPECT_EQ(FirstRecentFile(), whole);
  }
}

// The program catches SIGTERM, SIGHUP and SIGINT; a terminal's signal that
// whoever started it set aside (nohup sets SIGHUP aside, a shell's background
// job SIGINT) stays set aside, so closing that terminal or Ctrl+C in it does
// not end the program; SIGTERM always ends it as its exit does.
TEST_F(ProgramProcess, TheTerminalsSignalsSetAsideByWhoeverStartedTheProgramStayAside) {
  auto bit = [](int s) { return 1ULL << (s - 1); };
  struct Case {
    std::vector<int> ignored;
    unsigned long long caught;
  } cases[] = {
      {{}, bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT)},
      {{SIGHUP}, bit(SIGTERM) | bit(SIGINT)},
      {{SIGINT, SIGHUP}, bit(SIGTERM)},
      {{SIGTERM}, bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ignored.size());
    Start({}, c.ignored);
    ASSERT_TRUE(MainWindowUp());
    const auto [caught, ignored] = CaughtAndIgnored();
    const unsigned long long ending = bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT);
    EXPECT_EQ(caught & ending, c.caught);
    EXPECT_EQ(ignored & ending, ending & ~c.caught);
    EXPECT_EQ(EndWith(SIGTERM), 0);
  }
}

}  // namespace
}  // namespace hgn
