#include "app/startup.h"

#include <algorithm>

#include <memory>

#include <cerrno>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/activating_click.h"
#include "app/server_focus.h"
#include "app/end_signals.h"
#include "app/version_box.h"
#include "app/window_list.h"
#include "geometry/value_texts.h"
#include "platform/db/db.h"
#include "platform/files/work_folder.h"
#include "platform/gdi/fonts.h"
#include "platform/text/cp932.h"
#include "projectfile/project_open.h"
#include "ui/document/shell_file_ui.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "dialogs/splash_window.h"

namespace hgn {

namespace {

int32_t ToRgb(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// Follows the system's colours and metrics for the main window.
class SysColorWatcher : public QObject {
 public:
  SysColorWatcher(Shell& shell, FrmMDI& main) : QObject(&main), shell_(shell), main_(main) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &main_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
      SysColorReset(shell_, main_);
    return QObject::eventFilter(watched, event);
  }

 private:
  Shell& shell_;
  FrmMDI& main_;
};

// The Help menu's version box and the Window menu's list of all drawing
// windows, shown modally by the main window's operations.
void AddModalOperations(Shell& shell, FrmMDI& main) {
  main.Operations().Add(QStringLiteral("VersionBox"), [&shell](OpArgs&) {
    InfFrm box([&shell](const QString& text) { shell.DlgMsgShow(text, kMsgWarning, QStringLiteral("Hikagenomics")); });
    shell.ShowModalDialog(box);
  });
  main.Operations().Add(QStringLiteral("WindowList"), [&shell, &main](OpArgs&) {
    QStringList captions;
    const std::vector<int16_t> order = shell.DocOrder();
    for (size_t i = 1; i < order.size(); ++i) {
      const GRPFrm* w = main.DocByNumber(order[i]);
      captions << (w != nullptr ? w->Caption() : QString());
    }
    WinFrm box(captions, [&main](int16_t position) { main.DocActivate(position); });
    shell.ShowModalDialog(box);
  });
}

}  // namespace

QString CommandLineText(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

QString CommandLinePath(const QString& commandLine) {
  QString t = commandLine;
  if (t.startsWith(QLatin1Char('"'))) t.remove(0, 1);
  if (t.endsWith(QLatin1Char('"'))) t.chop(1);
  // The code page's default character for what it cannot represent.
  QString out;
  out.reserve(t.size());
  for (int i = 0; i < t.size();) {
    const int len = (t.at(i).isHighSurrogate() && i + 1 < t.size()) ? 2 : 1;
    const QString ch = t.mid(i, len);
    out += text::ToCp932(ch).ok() ? ch : QStringLiteral("?");
    i += len;
  }
  return out;
}

PathLookup LookupProjectPath(const QString& path) {
  if (path.isEmpty() || path.contains(QChar(0))) return PathLookup::Invalid;
  const QByteArray p = QFile::encodeName(path);
  struct stat st {};
  if (::stat(p.constData(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return PathLookup::Missing;
    return PathLookup::Invalid;
  }
  return S_ISREG(st.st_mode) ? PathLookup::Found : PathLookup::Missing;
}

QString NotFoundMessage(const QString& path) {
  return path + QLatin1Char('\r') + QStringLiteral("このﾌｧｲﾙが見つかりません。") + QStringLiteral("\r\r") +
         QStringLiteral("ﾊﾟｽとﾌｧｲﾙ名を確認してください。");
}

void OpenCommandLine(const QString& commandLine, FrmMDI& main, Shell& shell) {
  if (commandLine.isEmpty()) return;
  const QString path = CommandLinePath(commandLine);
  try {
    switch (LookupProjectPath(path)) {
      case PathLookup::Found: {
        ShellFileUi ui(shell, &main.Panels());
        // A name relative to the folder the program was started in is kept
        // (as the window's file and in the recent files) by its whole path,
        // which holds wherever the program is started next.
        const QString whole = QFileInfo(path).absoluteFilePath();
        (void)OpenProjectFile(whole, PathTail(whole), main, ui);  // a failure has shown its message
        break;
      }
      case PathLookup::Missing:
        shell.MsgShow(NotFoundMessage(path), kMsgError);
        break;
      case PathLookup::Invalid:
        shell.MsgShow(kBadFileNameMsg, kMsgError);
        break;
    }
  } catch (...) {
    shell.MsgShow(kBadFileNameMsg, kMsgError);
  }
}

void WaitForMaximisedSize(QWidget& main, const QSize& restored) {
  QElapsedTimer waited;
  waited.start();
  // Without a window manager the size never comes: the wait is bounded.
  while (waited.elapsed() < 3000) {
    QApplication::processEvents();
    const QWindow* w = main.windowHandle();
    if (w != nullptr && w->isExposed() && main.size() != restored) break;
    QEventLoop pause;
    QTimer::singleShot(10, &pause, &QEventLoop::quit);
    pause.exec();
  }
  QApplication::processEvents();
}

void WaitForActive(QWidget& main) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    QApplication::processEvents();
    const QWindow* w = main.windowHandle();
    if (w != nullptr && w->isExposed() && main.isActiveWindow()) break;
    QEventLoop pause;
    QTimer::singleShot(10, &pause, &QEventLoop::quit);
    pause.exec();
  }
  QApplication::processEvents();
}

FrmMDI* Main(Shell& shell, const QString& commandLine) {
  shell.UseSubclass = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The splash window stays up until the main window is shown.
  auto splash = std::make_unique<FrmSplash>(HGN_VERSION_MAJOR, HGN_VERSION_MINOR, HGN_VERSION_PATCH);
  splash->show();
  splash->repaint();
  QApplication::processEvents();
  SharedSettings& s = shell.Settings();
  SysInit(s, shell.Store());
  const QPalette pal = QApplication::palette();
  ToolSelColorSet(s, ToRgb(pal.color(QPalette::Button)), ToRgb(pal.color(QPalette::Light)));
  SysMetricsGet(s.SysMetrics);

  QString error;
  FrmMDI* main = FrmMDI::Create(shell, error);
  if (main == nullptr) {
    splash.reset();
    QApplication::restoreOverrideCursor();
    shell.MsgShow(error, kMsgError);
    return nullptr;
  }
  MainPanels& panels = main->Panels();
  shell.SetPanels(&panels);
  panels.DockBarPalettes();
  panels.MenuBarRebuild(-1);
  // The window opens maximised. Restored, it takes three quarters of the
  // screen's work area from its top left, room for the panels in their
  // places; its caption stays on the screen (the client area starts below
  // the frame and the caption).
  const QRect work = main->screen()->availableGeometry();
  const QRect normal(work.left() + s.SysMetrics.FrameX, work.top() + s.SysMetrics.FrameY + s.SysMetrics.CaptionY,
                     work.width() * 3 / 4, work.height() * 3 / 4);
  main->setGeometry(normal);
  main->showMaximized();
  splash.reset();
  // The panels and the first drawing window are placed in the maximised
  // window: a window manager gives it that size some time after the show.
  WaitForMaximisedSize(*main, normal.size());
  panels.FloatPanels(s.SysMetrics);
  panels.ToolButtonsInit();

  s.DocOrder.assign({0, s.DocCounter});
  GRPFrm* first = main->OpenDocWindow(s.DocCounter);
  if (first == nullptr) shell.DocOrderSet(kDocOrderRemove, s.DocCounter);
  panels.PopupsLoad();
  if (first != nullptr) first->SetFocus();
  QApplication::restoreOverrideCursor();

  AddModalOperations(shell, *main);
  main->Palettes().SetColorTable(s.ColorTable);
  main->installEventFilter(new SysColorWatcher(shell, *main));
  // Installed after the filters of the menus and the panels, so that it sees
  // a press before any of them.
  new ActivatingClick(main);
  new ServerFocus(main);
  // The file named on the command line is opened once the window manager has
  // shown the main window and made it active: a message about the file then
  // comes over the window the user sees, never under it. A loaded machine
  // maps and activates the window late; without a window manager the wait
  // is bounded.
  if (!commandLine.isEmpty()) WaitForActive(*main);
  OpenCommandLine(commandLine, *main, shell);
  return main;
}

void SysColorReset(Shell& shell, FrmMDI& main) {
  SharedSettings& s = shell.Settings();
  // The buttons repaint only for changed button colours, the drawing windows
  // lay out again only for a changed scroll-bar size; with neither changed
  // nothing happens.
  const bool coloursChanged = main.Panels().ButtonColoursRefresh();
  if (coloursChanged) {
    const QPalette pal = QApplication::palette();
    ToolSelColorSet(s, ToRgb(pal.color(QPalette::Button)), ToRgb(pal.color(QPalette::Light)));
  }
  const int16_t oldScroll = s.SysMetrics.HScrollY;
  SysMetricsGet(s.SysMetrics);
  const bool scrollChanged = s.SysMetrics.HScrollY != oldScroll;
  if (!coloursChanged && !scrollChanged) return;
  main.Panels().MenuBarRebuild(-1);
  main.DocWindowsReset(scrollChanged);
}

int RunProgram(QApplication& app) {
  gdi::InstallFontSubstitutions();
  // The working files go into a folder of this program's own, which goes
  // with them when the program ends; the folders that programs which died
  // left are removed first, but for those with unsaved work, which stay and
  // are named as an ending signal names them. Declared first: it is removed
  // last.
  QStringList keptUnsaved;
  const std::unique_ptr<files::WorkFolder> work = files::WorkFolder::Start(QDir::tempPath(), &keptUnsaved);
  for (const QString& folder : keptUnsaved) SayWorkKept(folder);
  if (work != nullptr) db::SetWorkingFolder(work->path());
  auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganizationName,
                                           kApplicationName);
  Shell shell(std::move(store));
  EndSignals endSignals(shell, work.get());
  FrmMDI* main = Main(shell, CommandLineText(app.arguments()));
  if (main == nullptr) return 1;
  endSignals.Attach(*main);
  const int rc = app.exec();
  shell.SetPanels(nullptr);
  delete main;
  return rc;
}

}  // namespace hgn
