#pragma once
// Opening a project file: the open dialog, the check that the file is
// there, and the reading into a scratch copy of HGNstd.dat that a drawing
// window then takes over.

#include <functional>

#include <QString>

#include "projectfile/project_ui.h"

namespace hgn {

// The file dialog set up for project files: to open one (caption
// "ﾌｧｲﾙを開く"), or to save one under a name (the proposed title given).
OpenDialogSetup ProjectDialogSetup(bool save, const QString& fileTitle = QString());

// Asks for a project file with the program's file dialog, starting in the
// program's folder. False, with both texts empty, when cancelled.
[[nodiscard]] bool ShowOpenFileDialog(OpenFileDialog& dialog, QString& fileName, QString& fileTitle);

enum class FileProbe { Found, Missing, NotReady };
// Found only for an existing plain file that is not hidden; NotReady when the
// test itself fails (a medium or device that does not answer).
FileProbe ProbeProjectFile(const QString& path);

// CheckFileReady: true when the file is there. A missing file shows
// "ファイルが見つかりません。"; a device that is not ready asks whether to
// retry, as often as the user wants.
[[nodiscard]] bool CheckFileReady(const QString& path, OpenFileUi& ui,
                                  const std::function<FileProbe(const QString&)>& probe = ProbeProjectFile);

// OpenProjectFile: reads the file into a uniquely named scratch copy of
// HGNstd.dat (in the temporary folder) and hands it to the active drawing
// window when that was never saved or read and has no changes, else to a
// new window, which gets the focus. A file that cannot be read, or a scratch
// database that cannot be made, shows its message and changes no window.
// The window takes the scratch file over as its working database where it
// can; else the scratch file is deleted.
[[nodiscard]] bool OpenProjectFile(const QString& path, const QString& title, DocWindows& windows, OpenFileUi& ui);

}  // namespace hgn
