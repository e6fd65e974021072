#pragma once
// The program's own file dialog (OpnFrm): a folder box whose drop-down shows
// where the folder lies, five tool buttons (up one folder, desktop, new
// folder, list, details), the file views in list and details mode, the name
// box, the file-kind box, and OK and Cancel. The caption is the mode:
// "ﾌｧｲﾙを開く" opens, any other caption saves. The dialog stays built after
// a showing, so that the next one keeps its folder, file kind and view.
//
// Qt widgets stand in for the hand-drawn boxes and lists: a combo box with
// an indented row per folder node for the folder box, a combo box for the
// file-kind list, a wrapping list of six entries per column with its own
// column scroll bar for the list mode, a tree widget for the details mode.

#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>
#include <QString>

#include "dialogs/file_choice.h"
#include "projectfile/project_ui.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QToolButton;
class QTreeWidget;

namespace hgn {

// What the dialog needs of the program: its message boxes.
class FileDialogHost {
 public:
  virtual ~FileDialogHost() = default;
  // The message box from inside a dialog with the dialog's caption: kind 0
  // the error icon and "OK", kind 1 the warning icon and "OK", kind 2
  // "はい(&Y)"/"いいえ(&N)" answered 6 or 7.
  virtual int16_t DlgMsgShow(const QString& text, int16_t kind, const QString& caption) = 0;
  // The question box with "再試行(&R)" and "ｷｬﾝｾﾙ": 6 retry, 2 cancel.
  virtual int16_t RetryQuestion(const QString& text, const QString& caption) = 0;
};

class OpnFrm : public QDialog {
  Q_OBJECT
 public:
  OpnFrm(FileDialogHost& host, filedlg::Places places, QWidget* parent = nullptr);
  ~OpnFrm() override;

  // The caller protocol: the values are applied (the load, when the dialog
  // is not built yet; else the captions and the proposed name, the folder it
  // shows read again), and FileDlgCancel is set to 0. Show the dialog
  // modally after it.
  void Prepare(const OpenDialogSetup& setup);
  [[nodiscard]] int16_t FileDlgCancel() const { return fileDlgCancel_; }
  [[nodiscard]] QString FileName() const { return fileName_; }
  [[nodiscard]] QString FileTitle() const { return fileTitle_; }
  [[nodiscard]] bool SaveMode() const;
  // Whether the window was closed from its title bar (the close box or the
  // window menu): the dialog is then discarded, and its next showing is
  // built afresh.
  [[nodiscard]] bool ClosedFromTitleBar() const { return closedFromTitleBar_; }

  // ValidateFileChoice: the OK button's work.
  void ValidateFileChoice();
  // ListIndexSet: chooses file kind `index` (0-based); an index outside the
  // kinds is ignored.
  void ListIndexSet(int index);
  // The tool buttons' work.
  void UpOneLevel();
  void DesktopShow();
  void NewFolderAdd();
  void SetDetailMode(int mode);
  // Opens a folder key or path; on failure the retry question, as often as
  // the user retries; false (nothing changed) after Cancel.
  bool FolderOpen(const QString& key);
  // Ends a label edit of entry i (0-based) with the typed text; true when
  // the entry keeps its old name.
  bool EntryRename(int index, const QString& typed);

  // State and parts, for the callers' tests.
  [[nodiscard]] QString nowDir() const { return nowDir_; }
  [[nodiscard]] int DetailMode() const { return detailMode_; }
  [[nodiscard]] const std::vector<filedlg::Entry>& Entries() const { return entries_; }
  [[nodiscard]] QString Pattern() const { return pattern_; }
  [[nodiscard]] int ColumnFirst() const { return columnFirst_; }
  [[nodiscard]] int ColumnCount() const { return columnCount_; }
  [[nodiscard]] QStringList TreeRows() const;  // the folder drop-down, indented by level
  QLineEdit* NameBox() const { return fileTxt_; }
  QPushButton* OkButton() const { return command1_; }
  QPushButton* CancelButton() const { return command2_; }
  QComboBox* FolderBox() const { return dirBox_; }
  QComboBox* KindBox() const { return kindBox_; }
  QListWidget* ListView() const { return list_; }
  QTreeWidget* DetailsView() const { return details_; }
  QScrollBar* ViewScroll() const { return viewScrol_; }
  QToolButton* ToolButton(int i) const { return tools_[static_cast<size_t>(i)]; }
  [[nodiscard]] QString NameBoxTag() const { return nameTag_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct TreeNode {
    QString key;
    QString text;
    int level = 0;
    QString root;
  };
  void Load(const OpenDialogSetup& setup);
  void SetKinds(const OpenDialogSetup& setup);
  void Cancel();
  void Accept(const QString& fullName, const QString& title);
  void FolderTreeFill();
  void FileListFill(const filedlg::Listing& listing);
  void FileViewShow();
  // Places the list-mode columns for ColumnFirst.
  void ColumnsPlace();
  // Scrolls the list-mode columns so that the column of entry `index` is
  // among the four shown.
  void ColumnShow(int index);
  void SetCurrent(int index, bool selected);
  void EntryClicked(int index);
  // Up, Down, Left and Right in the list mode.
  void KeyMove(int key);
  void EntryDoubleClicked(int index);
  void ItemEdited(int index, const QString& text);
  void TreeIndexSet(int row);
  [[nodiscard]] QString Normalized(const QString& key) const;
  [[nodiscard]] QString Folder() const { return filedlg::FolderOfKey(nowDir_, places_); }
  [[nodiscard]] int CurrentIndex() const;
  [[nodiscard]] bool CurrentSelected() const;

  FileDialogHost& host_;
  filedlg::Places places_;
  bool built_ = false;
  int16_t fileDlgCancel_ = -1;
  QString fileName_;
  QString fileTitle_;
  QString proposed_;  // FileTitle given by the caller
  QString nameTag_;   // the whole name behind the name box

  QString nowDir_;
  QString pattern_;
  QString filter_;
  std::vector<filedlg::FileKind> kinds_;
  int kindIndex_ = 0;
  int detailMode_ = 0;
  int columnFirst_ = 0;
  int columnCount_ = 1;
  int columnWidth_ = 119;
  std::vector<filedlg::Entry> entries_;
  std::vector<TreeNode> tree_;
  bool filling_ = false;
  bool accepting_ = false;
  bool closedFromTitleBar_ = false;

  QLabel* label0_ = nullptr;
  QComboBox* dirBox_ = nullptr;
  std::array<QToolButton*, 5> tools_{};
  QToolButton* pressedTool_ = nullptr;  // the tool button under a left press
  QListWidget* list_ = nullptr;
  QTreeWidget* details_ = nullptr;
  QScrollBar* viewScrol_ = nullptr;
  QLineEdit* fileTxt_ = nullptr;
  QComboBox* kindBox_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
};

}  // namespace hgn
