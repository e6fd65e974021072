#pragma once
// The main window's menu bar: a QMenuBar whose drop-downs are filled from
// the menu database each time they open (captions, shortcut texts, enabled
// states, marks and What's-This texts), the keys of an open drop-down and the
// Ctrl accelerators, and the dispatcher that runs a (menu, row) pair by the
// name of its operation on the active drawing window or on the main window.
// A row whose operation neither window offers is disabled, and so is its
// accelerator.

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include <QObject>
#include <QPoint>
#include <QString>

#include "platform/db/db.h"
#include "ui/document/main_panels.h"
#include "ui/document/shell_services.h"
#include "ui/mainwindow/menu_table.h"

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QMdiSubWindow;

namespace hgn {

class FrmMDI;
class GRPFrm;

class MainMenus : public QObject, public MainPanels {
  Q_OBJECT
 public:
  MainMenus(FrmMDI& main, ShellServices& shell, db::Database& menuDb);
  ~MainMenus() override;

  // The drop-down of menu 1..7.
  [[nodiscard]] QMenu* Menu(int16_t menu) const;
  // Fills the drop-down of a menu as it would open now: the state setters
  // write the rows' captions and enabled flags into the menu database, then
  // the rows are read from it.
  void Fill(int16_t menu);
  // Whether each row of a menu table (by row) is enabled as its drop-down
  // would show it now: the state setters' flag and the row's operation.
  // The palettes' buttons take their states from here.
  [[nodiscard]] std::vector<bool> RowsEnabledNow(int16_t menu);
  // The action of a row of the filled drop-down; nullptr when it is not shown.
  [[nodiscard]] QAction* RowAction(int16_t menu, int16_t row) const;

  // Runs a row as a click on it does: closes the menus, commits a pending
  // grid edit (a refused value drops the command), then MenuCmdRun. Neither
  // runs anything while a modal window of the program is up.
  void PBClick(int16_t menu, int16_t item);
  void MenuCmdRun(int16_t menu, int16_t item);

  // The control menu of a drawing window: the MDI area's own system menu,
  // captioned from the "System" table (restore, move, size, minimise,
  // maximise, close).
  void SystemMenuSet(QMdiSubWindow* sub);
  // The What's-This text of a row (0 restore ... 5 close) of the control menu.
  [[nodiscard]] QString SystemRowHelp(int16_t row);

  // Puts the menu bar's key handling before every other handler of the
  // program's keys (the application runs its filters newest first): the
  // panels made after the menus see only the keys the menu bar leaves.
  void KeysFirst();

  // The active drawing window when it is open and not minimised.
  [[nodiscard]] GRPFrm* UsableDoc() const;

  // MainPanels: the menu side of these calls.
  void PopupCloseAll() override;
  // Keyboard menu mode on the File box (highlighted, nothing open), as Alt
  // pressed and released alone enters it.
  void KeyboardMenuMode() { BarModeAt(0); }
  void PanelDispSet(bool on) override;
  void MenuStateSet(bool on) override;
  void OptionMenuReset() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QString Menu;
    QString Short;
    int16_t Pic = 0;
    bool Check = false;
    int32_t HlpId = 0;
  };
  // A row's mark: 0 none, 1 marked, -1 greyed.
  using Marks = std::array<int16_t, 15>;

  void AddMainOperations();
  // Writes "Check" of rows first..last of a table (MenuCheckWrite), and the
  // caption of one row.
  void MenuCheckWrite(int16_t menu, int16_t first, int16_t last, bool value);
  void RowWrite(int16_t menu, int16_t row, bool check, const QString* caption = nullptr);
  [[nodiscard]] std::vector<Row> RowsRead(int16_t menu);
  void Report(const db::Status& s);

  // The state setters run before a drop-down is filled; the last row shown.
  int16_t StateSet(int16_t menu, Marks& marks);
  void FileRowsSet();
  void EditMenuStateSet(GRPFrm* doc);
  void DispMenuStateSet(GRPFrm* doc, Marks& marks);
  void OptionMenuStateSet(GRPFrm* doc, Marks& marks);
  void TransFormMenuStateSet(GRPFrm* doc, Marks& marks);
  void WindowRowsSet(Marks& marks, int16_t& last);

  // Whether the operation of a row is offered now by its window.
  [[nodiscard]] bool CommandAvailable(int16_t menu, int16_t item) const;
  [[nodiscard]] int16_t DocCount() const;

  // Keys of an open drop-down (letters and digits pick rows) and of the
  // main window (Ctrl accelerators, Shift+F1, Alt+Q).
  bool DropDownKey(int16_t menu, QKeyEvent* key);
  bool MainWindowKey(QKeyEvent* key);
  // Keys of the bar in keyboard menu mode that the bar itself would take
  // otherwise (Tab steps through the boxes; only Enter opens a drop-down;
  // letters and digits pick nothing; Left and Right reach the caption icon).
  bool MenuModeKey(QKeyEvent* key);
  // Whether a key of `watched` is one of the main window's (its own and
  // its floating panels', no modal window up).
  [[nodiscard]] bool OursWithKeys(QObject* watched) const;
  // The bar's highlight moved one box on, as Right (Left with `back`) does.
  void BarStep(bool back);
  // Keys of keyboard menu mode while the caption icon's place is current.
  bool IconPlaceKey(QKeyEvent* key);
  // Keys of the open control drop-down of the active drawing window.
  bool ControlDropDownKey(QMenu* control, QKeyEvent* key);
  // The action of a row (0 restore ... 5 close) of a control drop-down.
  static QAction* ControlRowAction(const QMenu* control, int16_t row);
  // The active drawing window's frame; nullptr without one.
  [[nodiscard]] QMdiSubWindow* ActiveSub() const;
  // The control drop-down of the active drawing window when it is open.
  [[nodiscard]] QMenu* OpenControlDropDown() const;
  // Left or Right from the first or the last box while a drawing window is
  // open goes to the caption icon's place: a drop-down open there, or the
  // highlight (`open` false), moves to the caption icon of a maximised
  // window, and otherwise the window's own control drop-down opens.
  void ControlPlaceEnter(bool open);
  // Keyboard menu mode on box 0..6 (highlighted, nothing open).
  void BarModeAt(int box);
  // In keyboard menu mode with nothing open, the highlight back on the
  // File box.
  void BarModeFirstBox();
  // A pointer move while a drop-down is open: onto the caption icon of the
  // maximised drawing window, or from the control drop-down onto a box, the
  // open menu moves there. True when it moved.
  bool PointerOverBar(QObject* watched, QPoint at);
  // A press outside the open drop-down and the bar closes the menu and
  // goes on to the control under the pointer. True when it was taken.
  bool PressOutsideOpenMenu(QObject* watched, QMouseEvent* press);
  // In What's-This mode a click on an open drop-down away from its usable
  // rows (a greyed row, a separator, the frame) closes it and shows the help
  // of a command that cannot be used now. True when it was taken.
  bool WhatsThisOffRow(QObject* watched, QMouseEvent* click);
  // A caption button of the maximised drawing window on the bar runs its
  // command wherever the pointer is released. True when the release was
  // taken and given to the buttons at the place of the press.
  bool CaptionButtonRelease(QObject* watched, QMouseEvent* event);
  // A press on the bar that closes the open drop-down: the box under the
  // pointer shows highlighted at once.
  void PressOnBarClosing(QObject* watched, const QMouseEvent* press);
  // What's-This mode on the caption buttons of a maximised drawing window on
  // the bar: their help. True when the event was theirs.
  bool CaptionButtonHelp(QObject* watched, QEvent* event);
  // Opens the drop-down of box 0..6.
  void DropDownOpen(int box);
  // Whether a row is enabled as its drop-down would show it now.
  bool RowEnabledNow(int16_t menu, int16_t row);

  // Main-window operations.
  void RecentFileOpen(int16_t k);
  void Arrange(int16_t kind);
  void HelpFileOpen(const QString& name);

  FrmMDI& main_;
  ShellServices& shell_;
  db::Database& menuDb_;
  std::array<QMenu*, 8> menus_{};
  std::map<int32_t, QString> topics_;
  bool reported_ = false;
  // The drop-down being opened, until its opening is done.
  QMenu* opening_ = nullptr;
  // Keyboard menu mode stands on the caption icon of the maximised drawing
  // window (no box highlighted, nothing open).
  bool iconPlace_ = false;
  // The keys sent to the bar to move its highlight pass through.
  bool stepping_ = false;
  // Whether the bar had the keys (keyboard menu mode) when Alt went down.
  bool barFocusedAtAlt_ = false;
  // A key moved the menu last, with the pointer at keyCursor_ (screen).
  bool keyMoved_ = false;
  QPoint keyCursor_;
  // Where the left button went down on the caption buttons of the bar.
  std::optional<QPointF> captionPress_;
};

}  // namespace hgn
