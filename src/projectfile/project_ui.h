#pragma once
// What saving, reading and opening project files need of the windows above
// them: the program's message and question boxes, the pointer, the progress
// bar of the status area, the open dialog and the drawing windows. The main
// window and the drawing windows implement these; tests use recording fakes.

#include <cstdint>

#include <QString>

#include "platform/db/database.h"
#include "platform/files/file_io.h"

namespace hgn {

// The texts these operations show.
// A file that does not start with the project file's header.
inline const QString kNotProjectFileMsg = QStringLiteral("Hikagenomics ファイルではありません。");
inline const QString kOtherVersionMsg = QStringLiteral("Hikagenomics のﾊﾞｰｼﾞｮﾝが違います。");
// A project file whose data ends before its "End" section, or inside a value.
inline const QString kPastEndMsg =
    QStringLiteral("ファイルの終わりを越えて読み込もうとしました。ファイルが壊れている可能性があります。");
// A project file with a valid header whose contents break the format's rules.
inline const QString kDamagedFileMsg = QStringLiteral("ファイルが壊れているため開けません。");
// The platform's errors of file input and output, in the program's words
// (files::FileErrorText chooses among them).
using files::kDeviceIoErrorMsg;
using files::kDiskFullMsg;
using files::kFileNotFoundMsg;
using files::kPermissionDeniedMsg;
using files::kReadPermissionDeniedMsg;
using files::kSaveFailedMsg;

class ProjectFileUi {
 public:
  virtual ~ProjectFileUi() = default;
  // The program's message box with the information icon and "OK".
  virtual void MsgShow(const QString& text) = 0;
  // The busy (hourglass) pointer while true, the normal pointer after.
  virtual void SetBusyPointer(bool busy) = 0;
  // The progress bar of the status area while a file is read: shown with the
  // total (the file's length in bytes) in place of the mouse position label,
  // set to the bytes read so far, hidden again at the end. The main window
  // shows it only while its first status monitor is visible.
  virtual void LoadBarShow(int64_t total) = 0;
  virtual void LoadBarSet(int64_t progress) = 0;
  virtual void LoadBarHide() = 0;
};

// The answers of the question box.
inline constexpr int kMsgResultRetry = 6;
inline constexpr int kMsgResultCancel = 2;

class OpenFileUi : public ProjectFileUi {
 public:
  // The question box with the buttons "再試行(&R)" and "ｷｬﾝｾﾙ": 6 for retry,
  // 2 for cancel or a closed box.
  virtual int ShowRetryQuestion(const QString& question, const QString& caption) = 0;
};

// How the open dialog is set up before it is shown.
struct OpenDialogSetup {
  QString InitDir;
  QString FileTitle;
  QString Filter;
  int16_t FilterIndex = 1;
  QString Caption;        // "ﾌｧｲﾙを開く" selects open mode
  QString FolderLabel;    // Label1(0)
  QString OkCaption;      // Command1
  int32_t OkHelpTopic = 0;
  int32_t KindHelpTopic = 0;  // Label1(2), KindDai, KindPic, LButton(1)
};

// The program's own file dialog. Shown modally as a top-level window, with
// the modal bracket around it while window subclassing is in use, and the
// main window repainted at once after it closes.
class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;
  // False when cancelled (FileDlgCancel not 0); else the chosen file's full
  // path and its name without folder.
  virtual bool Run(const OpenDialogSetup& setup, QString& fileName, QString& fileTitle) = 0;
};

// A drawing window as opening a file sees it.
class DocWindow {
 public:
  virtual ~DocWindow() = default;
  virtual bool DBSaved() const = 0;
  virtual bool DBChanged() const = 0;
  // Takes the database at newDB over as its own working database (copying
  // it, so the caller may delete newDB afterwards) and the file's path and
  // title; onDisk is the file as it was read, which a later save compares
  // with the file then on disk.
  virtual void LoadFileSet(const QString& newDB, const QString& path, const QString& stxt,
                           const files::FileStamp& onDisk) = 0;
  // The same without the copy: the database file at newDB (closed) becomes
  // the working database itself, and the window deletes it when it is done
  // with it. True when the window took the file; false when it did not (it
  // failed, or, as here, copied it instead): the caller deletes it then.
  virtual bool LoadFileTake(const QString& newDB, const QString& path, const QString& stxt,
                            const files::FileStamp& onDisk) {
    LoadFileSet(newDB, path, stxt, onDisk);
    return false;
  }
  // The same with the database still open: the reading's own connection,
  // which holds the member lists it has not made yet (the database makes
  // them on first use), becomes the working database. On false the caller
  // deletes the files. By default it is closed whole, and its file taken.
  virtual bool LoadOpenTake(db::Database&& work, const QString& path, const QString& stxt,
                            const files::FileStamp& onDisk) {
    const QString file = work.path();
    work.setDeleteOnClose(false);
    work.Close();
    return LoadFileTake(file, path, stxt, onDisk);
  }
  virtual void SetFocus() = 0;
};

class DocWindows {
 public:
  virtual ~DocWindows() = default;
  // The window of the first entry of DocOrder; nullptr when no drawing
  // window is open.
  virtual DocWindow* ActiveDocWindow() = 0;
  // NewDocWindow: a new drawing window, first in DocOrder.
  virtual DocWindow* NewDocWindow() = 0;
};

}  // namespace hgn
