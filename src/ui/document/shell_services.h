#pragma once
// What the drawing windows and the main window need of the program's shared
// services: the sheet settings, the window metrics, the list of open drawing
// windows, the message and question boxes and the recent-file list. The
// start-up code implements it once for the whole program; every window sees
// that one instance. Tests use a fake.

#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>
#include <QString>

#include "model/command_services.h"
#include "model/rows.h"

namespace hgn {

// A paper size in millimetres as it lies (W across, H down); in the paper
// table {long side, short side}.
struct PaperPair {
  int16_t W = 0;
  int16_t H = 0;
  friend bool operator==(const PaperPair&, const PaperPair&) = default;
};

// The settings every drawing window reads when it lays out its sheet.
struct SheetSettings {
  // The sheet's size in sheet units (tenths of a millimetre of A3); its two
  // values are swapped so that it lies like the paper.
  PaperPair DefaultPaper{4200, 2970};
  std::array<PaperPair, 7> PaperTable{};  // A0 .. A6
  // Zoom per zoom option: 0 the fit-page zoom of the active window, 1..6 the
  // fixed steps, 7 the user zoom of the active window's current layer.
  std::array<int16_t, 8> ZoomSteps{};
  FontRec DefaultFont;
};

// Frame, caption, menu and scroll-bar sizes in screen pixels.
struct SysMetricsRec {
  int32_t FrameX = 4;
  int32_t FrameY = 4;
  int32_t DlgFrameX = 3;
  int32_t DlgFrameY = 3;
  int32_t CaptionY = 18;
  int16_t MenuY = 19;
  int16_t HScrollY = 17;
  FontRec MenuFont;
};

// Kinds of the message box and of the question box, and their answers.
inline constexpr int16_t kMsgError = 0;     // error icon, "OK"
inline constexpr int16_t kMsgWarning = 1;   // warning icon, "OK"
inline constexpr int16_t kMsgYesNo = 2;     // warning icon, "はい(&Y)", "いいえ(&N)"
inline constexpr int16_t kQuestionSave = 0;   // "はい(&Y)", "いいえ(&N)", "ｷｬﾝｾﾙ"
inline constexpr int16_t kQuestionRetry = 1;  // "再試行(&R)", "ｷｬﾝｾﾙ"
inline constexpr int16_t kQuestionOverwrite = 2;  // "上書き保存(&O)", "別名で保存(&A)", "ｷｬﾝｾﾙ"
inline constexpr int16_t kAnswerYes = 6;
inline constexpr int16_t kAnswerNo = 7;
inline constexpr int16_t kAnswerCancel = 2;

// DocOrderSet operations.
inline constexpr int16_t kDocOrderInsert = 0;
inline constexpr int16_t kDocOrderToFront = 1;
inline constexpr int16_t kDocOrderRemove = 2;

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  virtual SheetSettings& Sheet() = 0;
  [[nodiscard]] virtual const SysMetricsRec& SysMetrics() const = 0;

  // The open drawing windows by number, element 0 unused, element 1 the
  // active window.
  [[nodiscard]] virtual const std::vector<int16_t>& DocOrder() const = 0;
  virtual void DocOrderSet(int16_t operation, int16_t number) = 0;
  // DocCounter + 1, kept as the new DocCounter: the number of a new window.
  virtual int16_t NextDocNumber() = 0;
  // KeepMaximized, cleared by reading it.
  virtual bool TakeKeepMaximized() = 0;

  // The program's message box (kind 0, 1 or 2); for kind 2 the answer is 6
  // or 7, and 7 when the box was closed without a button or not shown.
  virtual int16_t MsgShow(const QString& text, int16_t kind) = 0;
  // The question box: 6, 7 or 2 (2 also when closed without a button).
  virtual int16_t ShowQuestionBox(const QString& text, int16_t kind, const QString& caption) = 0;
  // The message box shown from inside a dialog, with the dialog's caption.
  virtual int16_t DlgMsgShow(const QString& text, int16_t kind, const QString& /*caption*/) {
    return MsgShow(text, kind);
  }
  // Shows one of the program's dialogs modally, inside the modal bracket;
  // the dialog's result.
  virtual int ShowModalDialog(QDialog& dialog) { return dialog.exec(); }
  // Whether the display server gives the keyboard to the top-level window
  // `window` now, whatever the program has read of its reports so far; true
  // where the platform does not tell.
  [[nodiscard]] virtual bool KeyboardOn(const QWidget& /*window*/) const { return true; }

  // The recent-file list, newest first ("" where there is no file).
  [[nodiscard]] virtual const std::array<QString, 4>& MRUList() const = 0;
  // Puts a project file at the top of the recent-file list.
  virtual void MRUAdd(const QString& name) = 0;
  // Takes a project file out of the recent-file list (MRUDel).
  virtual void MRUDel(const QString& name) = 0;
  // Writes the four recent-file entries to the per-user settings store.
  virtual void MRUSave() = 0;
};

// The program's message box as the edit commands' message service.
class ShellMessages final : public MessageService {
 public:
  explicit ShellMessages(ShellServices& shell) : shell_(shell) {}
  int16_t MsgFrm(const QString& text, int16_t kind) override { return shell_.MsgShow(text, kind); }

 private:
  ShellServices& shell_;
};

}  // namespace hgn
