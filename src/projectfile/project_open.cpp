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
  QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return dir;
}

}  // namespace

bool ShowOpenFileDialog(OpenFileDialog& dialog, QString& fileName, QString& fileTitle) {
  OpenDialogSetup setup;
  setup.InitDir = ProgramFolder();
  setup.FileTitle = QString();
  setup.Filter = QStringLiteral("Hikagenomicsファイル (*.hgn)|*.hgn|すべてのファイル (*.*)|*.*");
  setup.FilterIndex = 1;
  setup.Caption = QStringLiteral("ﾌｧｲﾙを開く");
  setup.FolderLabel = QStringLiteral("ﾌｧｲﾙの場所(&I):");
  setup.OkCaption = QStringLiteral("開く(&O)");
  setup.OkHelpTopic = 1045;
  setup.KindHelpTopic = 1043;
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
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) return FileProbe::Missing;
    return FileProbe::NotReady;
  }
  if (!S_ISREG(st.st_mode) || QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) return FileProbe::Missing;
  return FileProbe::Found;
}

bool CheckFileReady(const QString& path, OpenFileUi& ui, const std::function<FileProbe(const QString&)>& probe) {
  const QString drive = path.left(2).toUpper();
  while (true) {
    switch (probe(path)) {
      case FileProbe::Found: return true;
      case FileProbe::Missing: ui.MsgShow(kFileNotFoundMsg); return false;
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
  const QString scratchPath = scratch->path();
  const bool ok = ReadProjectFile(*scratch, path, title, ui);
  // Closed whatever the result; kept on disk only for the window to take it.
  scratch->setDeleteOnClose(!ok);
  scratch->Close();
  if (!ok) return false;

  DocWindow* window = windows.ActiveDocWindow();
  bool created = false;
  if (!window || window->DBSaved() || window->DBChanged()) {
    window = windows.NewDocWindow();
    created = true;
  }
  if (window) {
    window->LoadFileSet(scratchPath, path, title);
    if (created) window->SetFocus();
  } else {
    ui.MsgShow(db::kUnexpectedError);
  }
  QFile::remove(scratchPath);
  return window != nullptr;
}

}  // namespace hgn
