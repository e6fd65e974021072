/*
 * Takes a project from the user's choice of a path to a drawing window that holds its data. The
 * dialog yields a name and title, the probe sorts a path into found, missing or not ready, and the
 * open step reads the file into a scratch database before it looks for a window, so a failed read
 * leaves the windows as they were. The open step does not run the readiness check itself, so a
 * caller that wants the retry question has to ask for it first.
 */
#include "projectfile/project_open.h"

#include <cerrno>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/db/db.h"
#include "projectfile/project_reader.h"

namespace hgn {

namespace {

QString ProgramFolder() {
  // Without an application object the folder is empty; the loop below strips trailing slashes but
  // keeps a lone "/" whole.
  QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return dir;
}

}  // namespace

OpenDialogSetup ProjectDialogSetup(bool save, const QString& fileTitle) {
  OpenDialogSetup setup;
  setup.InitDir = ProgramFolder();
  setup.FileTitle = fileTitle;
  setup.Filter = QStringLiteral("Hikagenomicsファイル (*.hgn)|*.hgn|すべてのファイル (*.*)|*.*");
  setup.FilterIndex = 1;
  setup.Caption = save ? QStringLiteral("ﾌｧｲﾙ名を付けて保存") : QStringLiteral("ﾌｧｲﾙを開く");
  setup.FolderLabel = save ? QStringLiteral("保存する場所(&I):") : QStringLiteral("ﾌｧｲﾙの場所(&I):");
  setup.OkCaption = save ? QStringLiteral("保存(&S)") : QStringLiteral("開く(&O)");
  setup.OkHelpTopic = save ? 1046 : 1045;
  setup.KindHelpTopic = save ? 1044 : 1043;
  return setup;
}

bool ShowOpenFileDialog(OpenFileDialog& dialog, QString& fileName, QString& fileTitle) {
  const OpenDialogSetup setup = ProjectDialogSetup(false);
  QString name, title;
  if (!dialog.Run(setup, name, title)) {
    fileName.clear();
    fileTitle.clear();
    return false;
  }
  fileName = name;
  fileTitle = title;
  return true;
}

FileProbe ProbeProjectFile(const QString& path) {
  struct stat st {};
  const QByteArray p = QFile::encodeName(path);
  if (p.isEmpty()) return FileProbe::Missing;
  if (::stat(p.constData(), &st) != 0) {
    // These errors mean that the path leads to no file; others, such as EACCES or EIO, leave that
    // open, and CheckFileReady then offers a retry.
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) return FileProbe::Missing;
    return FileProbe::NotReady;
  }
  // stat follows links, so a link to a regular file passes, while the leading dot is looked for in
  // the name as given.
  if (!S_ISREG(st.st_mode) || QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) return FileProbe::Missing;
  return FileProbe::Found;
}

bool CheckFileReady(const QString& path, OpenFileUi& ui, const std::function<FileProbe(const QString&)>& probe) {
  const QString drive = path.left(2).toUpper();
  while (true) {
    switch (probe(path)) {
      case FileProbe::Found: return true;
      case FileProbe::Missing: ui.MsgShow(kFileNotFoundMsg); return false;
      // Leaves only the switch, not the loop: the question follows, and Retry probes the path
      // afresh.
      case FileProbe::NotReady: break;
    }
    const QString question = drive + QStringLiteral("\\ にｱｸｾｽできません。") + QStringLiteral("\n\n") +
                             QStringLiteral("ﾃﾞﾊﾞｲｽの準備ができていません。");
    if (ui.ShowRetryQuestion(question, QStringLiteral("Hikagenomics")) != kMsgResultRetry) return false;
  }
}

bool OpenProjectFile(const QString& path, const QString& title, DocWindows& windows, OpenFileUi& ui) {
  auto scratch = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"));
  if (!scratch.ok()) {
    ui.MsgShow(db::kUnexpectedError);
    return false;
  }
  // Copied now because the database is moved from below, and its files may still have to be
  // removed by path.
  const QString scratchPath = scratch->path();
  files::FileStamp onDisk;
  if (!ReadProjectFile(*scratch, path, title, ui, &onDisk)) {
    scratch->setDeleteOnClose(true);
    scratch->Close();
    return false;
  }

  DocWindow* window = windows.ActiveDocWindow();
  bool created = false;
  if (!window || window->DBSaved() || window->DBChanged()) {
    window = windows.NewDocWindow();
    created = true;
  }
  // The scratch database becomes the window's working database as it is,
  // still open: a copy of a large project costs as much as its reading.
  bool taken = false;
  if (window) {
    taken = window->LoadOpenTake(std::move(*scratch), path, title, onDisk);
    if (created) window->SetFocus();
  } else {
    ui.MsgShow(db::kUnexpectedError);
  }
  if (!taken) {
    scratch->setDeleteOnClose(true);
    scratch->Close();
    db::RemoveDatabaseFiles(scratchPath);
  }
  // Tells whether there was a window, not whether it took the scratch database.
  return window != nullptr;
}

}  // namespace hgn
