#pragma once
// Start-up: the shared settings, the main window with its panels, one empty
// drawing window, and last the project file named on the command line.

#include <QApplication>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/shell.h"

namespace hgn {

class FrmMDI;

// The command line as one text: the arguments after the program's name,
// joined by single blanks.
QString CommandLineText(const QStringList& arguments);
// The path the command line names: a leading double quote removed, then
// independently a trailing one; each character without a CP932 form becomes
// "?", as the code page's conversion gives it.
QString CommandLinePath(const QString& commandLine);

enum class PathLookup { Found, Missing, Invalid };
// Found for an ordinary file; Missing when nothing (or a folder) is there;
// Invalid when the name itself is refused (empty, a zero character, too long).
PathLookup LookupProjectPath(const QString& path);

// The messages of the command line.
QString NotFoundMessage(const QString& path);
inline const QString kBadFileNameMsg = QStringLiteral("ﾌｧｲﾙ名が不正です。");

// Opens the project file the command line names, or explains why not.
void OpenCommandLine(const QString& commandLine, FrmMDI& main, Shell& shell);

// Brings the user interface up. nullptr, after one message naming the file,
// when a settings database or template is missing or cannot be read.
// Processes events until the window manager has given the shown, maximised
// main window a size other than its restored one (three seconds at most).
void WaitForMaximisedSize(QWidget& main, const QSize& restored);
// Processes events until the main window is shown and active (ten seconds
// at most).
void WaitForActive(QWidget& main);
FrmMDI* Main(Shell& shell, const QString& commandLine);

// The whole run: Main, then the event loop until the main window closes.
int RunProgram(QApplication& app);

// After a change of the system's colours or metrics.
void SysColorReset(Shell& shell, FrmMDI& main);

}  // namespace hgn
