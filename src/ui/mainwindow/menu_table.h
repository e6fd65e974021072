#pragma once
// What the menu bar's rows mean, without any widget: the menu tables, the
// command of each (menu, row) pair, the separators, the letters and digits
// that pick rows in an open drop-down, the Ctrl accelerators and the
// recent-file list's removal of an entry.

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

namespace hgn {

// Menu numbers: 1 File ... 7 Help (0 is the control menu of a drawing
// window, which the MDI area's own system menu stands for).
inline constexpr int16_t kMenuFile = 1;
inline constexpr int16_t kMenuEdit = 2;
inline constexpr int16_t kMenuDisp = 3;
inline constexpr int16_t kMenuOption = 4;
inline constexpr int16_t kMenuTransForm = 5;
inline constexpr int16_t kMenuWindow = 6;
inline constexpr int16_t kMenuHelp = 7;

// The menu database's table of menu 0..7 ("System", "File", ...); empty
// outside that range.
[[nodiscard]] QString MenuTableName(int16_t menu);
// The caption of menu box 1..7 on the bar ("ﾌｧｲﾙ(&F)" ...).
[[nodiscard]] QString MenuBoxCaption(int16_t menu);
// The rows of a menu table (6, 13, 8, 9, 8, 9, 12, 4).
[[nodiscard]] int16_t MenuTableRows(int16_t menu);

// The File drop-down's rows: 8 fixed, then one per recent file before the
// first empty entry, then the exit row.
[[nodiscard]] int16_t RecentFileCount(const std::array<QString, 4>& mru);
// The Window drop-down's last row for n open drawing windows (3 with none,
// 3 + n up to eight, 11 from nine on).
[[nodiscard]] int16_t WindowLastRow(int16_t docCount);

// Whether a separator stands before `row` of the drop-down of `menu` whose
// last row is `lastRow`.
[[nodiscard]] bool SeparatorBefore(int16_t menu, int16_t row, int16_t lastRow);

// Whose operation a command runs.
enum class CmdTarget { Main, Doc };

// The command of a row: the operation's name in the table of the main window
// or of the active drawing window, with its integer argument. `query` names
// a second operation that the command asks first (empty when none); the row
// can run only when both are there.
struct MenuCommand {
  CmdTarget Target = CmdTarget::Main;
  QString Name;
  int16_t Arg = 0;
  QString Query;
};

// The command of row `item` of menu 1..7 (MenuCmdRun's table); nullopt for a
// pair that the table does not list. The Window rows depend on the number of
// open drawing windows: from nine on, row 11 opens the window list.
[[nodiscard]] std::optional<MenuCommand> MenuCommandOf(int16_t menu, int16_t item, int16_t docCount);

// The row that a letter picks in the open drop-down of a menu
// (MenuMnemonicItem): nullopt when the letter is no mnemonic of that menu.
// The File exit row follows the recent files; the Window letter M counts only
// while more than eight drawing windows are open.
[[nodiscard]] std::optional<int16_t> MnemonicRow(int16_t menu, QChar letter, const std::array<QString, 4>& mru,
                                                 int16_t docCount);
// The row that digit 1..8 picks (MenuDigitKey): recent file d in File, the
// d-th listed window in Window (digit 8 is the window list from nine
// windows on); nullopt when it picks nothing.
[[nodiscard]] std::optional<int16_t> DigitRow(int16_t menu, int digit, const std::array<QString, 4>& mru,
                                              int16_t docCount);

// The (menu, row) that Ctrl with a letter runs; nullopt for other letters.
struct MenuCmdId {
  int16_t Menu = -1;
  int16_t Item = -1;
  friend bool operator==(const MenuCmdId&, const MenuCmdId&) = default;
};
[[nodiscard]] std::optional<MenuCmdId> CtrlAcceleratorCommand(QChar letter);

// Removes the first entry equal to `name` (paths are compared exactly, as
// the file system does); the later entries move up and the last becomes "".
void MRUDel(std::array<QString, 4>& list, const QString& name);

}  // namespace hgn
