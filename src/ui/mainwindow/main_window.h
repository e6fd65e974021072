#pragma once
// The main window: the frame of every drawing window. Its load opens the
// settings databases; its close asks every drawing window to close (each may
// ask about saving and so cancel the exit), then closes the databases,
// deletes their temporary copies and writes the recent-file list.

#include <cstdint>
#include <memory>

#include <QIcon>
#include <QMainWindow>
#include <QString>

#include "dialogs/file_dialog.h"
#include "projectfile/project_ui.h"
#include "ui/document/doc_window.h"
#include "ui/document/main_panels.h"
#include "ui/document/operations.h"
#include "ui/document/shell_services.h"
#include "ui/mainwindow/settings_databases.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace hgn {

class MainMenus;
class MainPalettes;

class FrmMDI : public QMainWindow,
               public DocFrame,
               public DocWindows,
               public OpenFileDialog,
               private FileDialogHost {
  Q_OBJECT
 public:
  // Loads the main window, hidden. nullptr, with the message naming the
  // file in `error`, when a settings database or template is missing or
  // cannot be read; nothing is left open then.
  static FrmMDI* Create(ShellServices& shell, QString& error);
  ~FrmMDI() override;

  // The smallest size the main window can be dragged to, frame and caption
  // included: (2 FrameX + 167) x (2 FrameY + CaptionY + 219) pixels.
  static QSize MinimumFor(const SysMetricsRec& m);
  // The program's icon: the main window's and every drawing window's.
  static QIcon ProgramIcon();

  // The menus, palettes and panels; without others, the palettes' own.
  void SetPanels(MainPanels* panels);
  [[nodiscard]] MainMenus& Menus() { return *menus_; }
  [[nodiscard]] MainPalettes& Palettes() { return *palettes_; }
  // The main window's public operations by name (the menus run them).
  [[nodiscard]] OperationTable& Operations() { return ops_; }
  // The active drawing window (DocOrder element 1); nullptr when none is open.
  [[nodiscard]] GRPFrm* ActiveDoc();

  // DocFrame
  MainPanels& Panels() override { return *panels_; }
  // The caption reads "<drawing window's caption> - Hikagenomics" (or the
  // product's name alone) whatever the drawing window's state: a maximised
  // drawing window adds nothing of its own to it.
  void SetMainCaption(const QString& text) override;
  GRPFrm* DocByNumber(int16_t number) override;
  void MainTakeFocus() override;
  db::Database* CopyStore() override { return &dbs_.CopyDb; }

  bool RunSaveDialog(const OpenDialogSetup& setup, QString& fileName, QString& fileTitle) override;
  // The colour palette below a style dialog's box; returns once a colour is
  // clicked (that colour) or the palette closes (nothing).
  std::optional<int32_t> ChooseColour(int16_t target, int32_t colour, const QPoint& below) override;
  std::array<int32_t, 48> PaletteColours() override;
  bool PaletteShown() override;
  bool PaletteClosingPress() override;
  void PaletteHide() override;
  void PaletteMark(int16_t target, int32_t colour) override;

  // DocWindows
  DocWindow* ActiveDocWindow() override;
  DocWindow* NewDocWindow() override;

  // OpenFileDialog: the program's file dialog, kept built after a showing.
  // It starts in the last folder a file was chosen in, else in the
  // documents folder (the program's own folder is read-only).
  bool Run(const OpenDialogSetup& setup, QString& fileName, QString& fileTitle) override;

  // Open project (menu File row 1, the operation "OpenProject"): the open
  // dialog, the check that the file is there, and the reading into the
  // active window when it is empty and unsaved, else into a new one.
  // Without a file, the focus goes back.
  void OpenProject();

  // The file dialog (built on first use) and the folders it knows.
  OpnFrm& FileDialog();
  [[nodiscard]] bool HasFileDialog() const { return fileDialog_ != nullptr; }
  void SetFilePlaces(const filedlg::Places& places) { places_ = places; }

  // Opens drawing window number n in the normal state at its cascade place;
  // nullptr (after a message) when its working database cannot be made.
  GRPFrm* OpenDocWindow(int16_t number);
  // The cascade offset of window n in twips: ((n - 1) mod 10) x 210.
  static int32_t CascadeOffset(int16_t number);
  // Activates the drawing window at position p (1..n) of DocOrder.
  void DocActivate(int16_t position);
  // Ctrl+F6: the drawing window below the active one comes forward and the
  // active one goes to the bottom; Ctrl+Shift+F6 (`previous`): the bottom
  // one comes forward.
  void DocActivateNext(bool previous);

  // After a change of the system's colours or metrics: every drawing window,
  // from the last of DocOrder to the first, is laid out again when the
  // scroll-bar size changed.
  void DocWindowsReset(bool scrollBarSizeChanged);

  QMdiArea* Area() const { return area_; }
  SettingsDatabases& Databases() { return dbs_; }
  ShellServices& Shell() { return shell_; }
  [[nodiscard]] bool IsUnloaded() const { return unloaded_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // No drop-down of the panels on a right click of the menu bar or a
  // palette's grip: the palettes and panels are shown and hidden from the
  // View menu, which keeps the palettes' rows.
  QMenu* createPopupMenu() override { return nullptr; }

 private:
  explicit FrmMDI(ShellServices& shell);
  void SubWindowActivated(QMdiSubWindow* sub);
  // The client area resized from `old` to `now`: the drawing windows stay
  // inside it.
  void DocWindowsKeepInside(QSize old, QSize now);
  // The band above the client area grew by dTop pixels (shrank when
  // negative): the drawing windows keep their bottom edges on the screen.
  void DocWindowsKeepBottom(int dTop);
  void Unload();
  bool RunFileDialog(const OpenDialogSetup& setup, QString& fileName, QString& fileTitle, bool unloadAfter);
  // FileDialogHost
  int16_t DlgMsgShow(const QString& text, int16_t kind, const QString& caption) override;
  int16_t RetryQuestion(const QString& text, const QString& caption) override;

  ShellServices& shell_;
  QString caption_;        // the caption the program gave the main window
  int captionKeeping_ = 0;  // nested puttings back of the caption
  SettingsDatabases dbs_;
  OperationTable ops_;
  MainMenus* menus_ = nullptr;
  MainPalettes* palettes_ = nullptr;
  MainPanels* panels_ = nullptr;
  QMdiArea* area_ = nullptr;
  bool unloaded_ = false;
  filedlg::Places places_ = filedlg::SystemPlaces();
  std::unique_ptr<OpnFrm> fileDialog_;
};

}  // namespace hgn
