#include "dialogs/file_dialog.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHideEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>

namespace hgn {

using namespace filedlg;

namespace {

constexpr int kDialogTpp = 15;  // the dialog's layout is in twips at 15 a pixel
constexpr int kRowsPerColumn = 6;
constexpr int kListW = 7140 / kDialogTpp;
constexpr int kListH = 1860 / kDialogTpp;
constexpr int kBarH = 255 / kDialogTpp;
constexpr int kRowH = (kListH - kBarH) / kRowsPerColumn;
constexpr int kMinColumnW = 1785 / kDialogTpp;
constexpr int kLevelRole = Qt::UserRole + 1;

QRect DialogTw(int left, int top, int width, int height) {
  return QRect(left / kDialogTpp, top / kDialogTpp, width / kDialogTpp, height / kDialogTpp);
}

// The folder drop-down's rows are indented by their level, 8 pixels a level.
class TreeRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    o.rect.setLeft(o.rect.left() + 8 * index.data(kLevelRole).toInt());
    QStyledItemDelegate::paint(painter, o, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    return QSize(s.width() + 8 * index.data(kLevelRole).toInt(), std::max(s.height(), 16));
  }
};

// The folder box: its drop-down opens with the current folder's row as the
// fourth of the seven it shows, as far as the rows above and below allow.
class FolderDropBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override {
    QComboBox::showPopup();
    const int first = std::clamp(currentIndex() - 3, 0, std::max(0, count() - 7));
    if (first < count()) view()->scrollTo(model()->index(first, modelColumn()), QAbstractItemView::PositionAtTop);
  }
};

QIcon EntryIcon(const Entry& e) {
  static QFileIconProvider provider;
  switch (e.kind) {
    case EntryKind::Computer: return provider.icon(QFileIconProvider::Computer);
    case EntryKind::Drive: return provider.icon(QFileIconProvider::Drive);
    case EntryKind::Documents:
    case EntryKind::Folder: return provider.icon(QFileIconProvider::Folder);
    case EntryKind::File: return provider.icon(QFileInfo(e.path));
  }
  return {};
}

QString TypeName(const Entry& e) {
  switch (e.kind) {
    case EntryKind::Folder:
    case EntryKind::Documents: return kFolderTypeName;
    case EntryKind::Drive: return QStringLiteral("ﾛｰｶﾙ ﾃﾞｨｽｸ");
    case EntryKind::Computer: return {};
    case EntryKind::File: {
      const QString suffix = QFileInfo(e.fileName).suffix();
      return suffix.isEmpty() ? QStringLiteral("ﾌｧｲﾙ") : suffix.toUpper() + QStringLiteral(" ﾌｧｲﾙ");
    }
  }
  return {};
}

bool Under(const QString& path, const QString& root) {
  if (root.isEmpty()) return false;
  if (root == QStringLiteral("/")) return path.startsWith(root);
  return path == root || path.startsWith(root + QLatin1Char('/'));
}

}  // namespace

OpnFrm::OpnFrm(FileDialogHost& host, Places places, QWidget* parent)
    : QDialog(parent), host_(host), places_(std::move(places)) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(7470 / kDialogTpp, 3375 / kDialogTpp);
  setWindowTitle(kOpenCaption);

  label0_ = new QLabel(QStringLiteral("ﾌｧｲﾙの場所(&I)"), this);
  label0_->move(225 / kDialogTpp, 135 / kDialogTpp);
  dirBox_ = new FolderDropBox(this);
  dirBox_->setGeometry(DialogTw(1740, 60, 3270, 360));
  dirBox_->setItemDelegate(new TreeRowDelegate(dirBox_));
  dirBox_->setMaxVisibleItems(7);
  dirBox_->setIconSize(QSize(16, 16));
  // The drop-down opens below the box, seven rows high, as a list does.
  dirBox_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  // Rows beyond the seventh are reached by a scroll bar beside the rows,
  // whatever the platform's style does with a drop-down's scroll bar.
  dirBox_->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  dirBox_->setWhatsThis(QStringLiteral("1040"));
  label0_->setBuddy(dirBox_);
  connect(dirBox_, &QComboBox::activated, this, [this](int row) { TreeIndexSet(row); });

  static const char* const tips[] = {"1つ上のﾌｫﾙﾀﾞへ", "新しいﾌｫﾙﾀﾞの作成", "一覧", "詳細", "ﾃﾞｽｸﾄｯﾌﾟの表示"};
  static const int lefts[] = {5175, 6105, 6570, 6915, 5640};
  const QStyle::StandardPixmap glyphs[] = {QStyle::SP_FileDialogToParent, QStyle::SP_FileDialogNewFolder,
                                           QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView,
                                           QStyle::SP_DesktopIcon};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QToolButton(this);
    b->setGeometry(DialogTw(lefts[i], 75, 345, 330));
    b->setToolTip(QString::fromUtf8(tips[i]));
    b->setIcon(style()->standardIcon(glyphs[i]));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->installEventFilter(this);
    tools_[static_cast<size_t>(i)] = b;
  }
  tools_[2]->setCheckable(true);
  tools_[3]->setCheckable(true);
  tools_[2]->setChecked(true);
  connect(tools_[0], &QToolButton::clicked, this, [this] { UpOneLevel(); });
  connect(tools_[1], &QToolButton::clicked, this, [this] { NewFolderAdd(); });
  connect(tools_[2], &QToolButton::clicked, this, [this] { SetDetailMode(0); });
  connect(tools_[3], &QToolButton::clicked, this, [this] { SetDetailMode(1); });
  connect(tools_[4], &QToolButton::clicked, this, [this] { DesktopShow(); });

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(DialogTw(120, 480, 7200, 1920));
  auto* area = new QWidget(this);
  area->setGeometry(DialogTw(150, 510, 7140, 1860));
  area->setAutoFillBackground(true);
  area->setBackgroundRole(QPalette::Base);

  list_ = new QListWidget(area);
  list_->setGeometry(0, 0, kListW, kRowH * kRowsPerColumn + 2);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setViewMode(QListView::ListMode);
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(true);
  list_->setResizeMode(QListView::Adjust);
  list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  list_->setIconSize(QSize(16, 16));
  list_->setWhatsThis(QStringLiteral("1041"));
  viewScrol_ = new QScrollBar(Qt::Horizontal, area);
  viewScrol_->setGeometry(0, 1605 / kDialogTpp, kListW, kBarH);
  viewScrol_->hide();
  connect(viewScrol_, &QScrollBar::valueChanged, this, [this](int v) {
    columnFirst_ = v;
    ColumnsPlace();
  });

  details_ = new QTreeWidget(area);
  details_->setGeometry(0, 0, kListW, kListH);
  details_->setRootIsDecorated(false);
  details_->setIconSize(QSize(16, 16));
  details_->setUniformRowHeights(true);
  details_->setSortingEnabled(false);
  details_->header()->setSectionsClickable(false);
  details_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  details_->setWhatsThis(QStringLiteral("1041"));
  details_->hide();

  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { EntryClicked(list_->row(it)); });
  connect(details_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* it, int) { EntryClicked(details_->indexOfTopLevelItem(it)); });
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* it) { EntryDoubleClicked(list_->row(it)); });
  connect(details_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* it, int) { EntryDoubleClicked(details_->indexOfTopLevelItem(it)); });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_ || row < 0) return;
    SetCurrent(row, list_->item(row)->isSelected());
    // A move of the list's own keys (Home, End, the page keys, a letter)
    // brings the current entry's column into view as the arrows do.
    if (detailMode_ == 0) ColumnShow(row);
  });
  connect(details_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it, QTreeWidgetItem*) {
    if (!filling_ && it != nullptr) SetCurrent(details_->indexOfTopLevelItem(it), it->isSelected());
  });
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) { ItemEdited(list_->row(it), it->text()); });
  connect(details_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int column) {
    if (column == 0) ItemEdited(details_->indexOfTopLevelItem(it), it->text(0));
  });
  list_->installEventFilter(this);
  details_->installEventFilter(this);

  auto* label1 = new QLabel(QStringLiteral("ﾌｧｲﾙ名(&N)"), this);
  label1->move(225 / kDialogTpp, 2520 / kDialogTpp);
  fileTxt_ = new QLineEdit(this);
  fileTxt_->setGeometry(DialogTw(1770, 2475, 4005, 300));
  fileTxt_->setWhatsThis(QStringLiteral("1042"));
  label1->setBuddy(fileTxt_);
  fileTxt_->installEventFilter(this);
  // A name typed by hand has no whole name behind it.
  connect(fileTxt_, &QLineEdit::textEdited, this, [this] { nameTag_.clear(); });

  command1_ = new QPushButton(QStringLiteral("開く(&O)"), this);
  command1_->setGeometry(DialogTw(5985, 2475, 1305, 345));
  command1_->setAutoDefault(false);
  connect(command1_, &QPushButton::clicked, this, [this] { ValidateFileChoice(); });

  auto* label2 = new QLabel(QStringLiteral("ﾌｧｲﾙの種類(&T)"), this);
  label2->move(225 / kDialogTpp, 2895 / kDialogTpp);
  kindBox_ = new QComboBox(this);
  kindBox_->setGeometry(DialogTw(1770, 2850, 4005, 330));
  // The list drops down below the box, six rows high.
  kindBox_->setMaxVisibleItems(6);
  kindBox_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  kindBox_->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  label2->setBuddy(kindBox_);
  connect(kindBox_, &QComboBox::activated, this, [this](int i) { ListIndexSet(i); });

  command2_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  command2_->setGeometry(DialogTw(5985, 2895, 1305, 345));
  command2_->setAutoDefault(false);
  command2_->setWhatsThis(QStringLiteral("1047"));
  connect(command2_, &QPushButton::clicked, this, [this] { Cancel(); });

  for (QWidget* w : {static_cast<QWidget*>(command1_), static_cast<QWidget*>(command2_),
                     static_cast<QWidget*>(dirBox_), static_cast<QWidget*>(kindBox_)})
    w->installEventFilter(this);
  // The open drop-downs' keys (installed after the boxes' own handling of
  // their lists, so seen first).
  dirBox_->view()->installEventFilter(this);
  kindBox_->view()->installEventFilter(this);

  // Tab order: name, kind, OK, Cancel, folder box, the view of the mode.
  setTabOrder(fileTxt_, kindBox_);
  setTabOrder(kindBox_, command1_);
  setTabOrder(command1_, command2_);
  setTabOrder(command2_, dirBox_);
  setTabOrder(dirBox_, list_);
  setTabOrder(list_, details_);
}

OpnFrm::~OpnFrm() = default;

bool OpnFrm::SaveMode() const { return windowTitle() != kOpenCaption; }

void OpnFrm::Prepare(const OpenDialogSetup& setup) {
  fileDlgCancel_ = 0;
  proposed_ = setup.FileTitle;
  setWindowTitle(setup.Caption);
  label0_->setText(setup.FolderLabel);
  label0_->adjustSize();
  command1_->setText(setup.OkCaption);
  command1_->setWhatsThis(QString::number(setup.OkHelpTopic));
  kindBox_->setWhatsThis(QString::number(setup.KindHelpTopic));
  if (!built_) {
    Load(setup);
    return;
  }
  // A dialog still built keeps its folder and view; a caller with other
  // file kinds (the export after an open) gets its own kinds, so that a name
  // is never completed with another kind's extension. The folder is read
  // again: files saved there since the last showing (by a save of this
  // program, another copy of it or any other program) are listed, files
  // gone from it are not, and sizes and dates are the files' own.
  if (setup.Filter != filter_) SetKinds(setup);
  (void)FolderOpen(nowDir_);
}

void OpnFrm::SetKinds(const OpenDialogSetup& setup) {
  filter_ = setup.Filter;
  kinds_ = FilterPairs(setup.Filter);
  kindBox_->clear();
  for (const FileKind& k : kinds_) kindBox_->addItem(k.description);
  const int current = std::clamp<int>(setup.FilterIndex - 1, 0, std::max<int>(0, static_cast<int>(kinds_.size()) - 1));
  kindBox_->setCurrentIndex(current);
  kindIndex_ = current;
  pattern_ = kinds_.empty() ? QStringLiteral("*") : kinds_[static_cast<size_t>(current)].pattern;
}

void OpnFrm::Load(const OpenDialogSetup& setup) {
  built_ = true;
  SetKinds(setup);
  detailMode_ = 0;
  columnFirst_ = 0;
  QString start = setup.InitDir;
  if (!QFileInfo(start).isDir()) start = FolderOfKey(kComputerKey, places_);
  if (!FolderOpen(Normalized(WithoutTrailingSlash(start)))) {
    // Nothing readable there: the desktop, which always lists the computer.
    nowDir_ = kDesktopKey;
    FolderTreeFill();
    FileListFill(ListFolder(kDesktopKey, pattern_, places_));
  }
}

void OpnFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The proposed name reaches the name box at every showing.
  nameTag_ = proposed_;
  fileTxt_->setText(ShortFileNameSet(proposed_));
  fileTxt_->setFocus();
  fileTxt_->selectAll();
}

void OpnFrm::Cancel() {
  fileDlgCancel_ = -1;
  reject();
}

void OpnFrm::Accept(const QString& fullName, const QString& title) {
  fileName_ = fullName;
  fileTitle_ = title;
  fileDlgCancel_ = 0;
  accepting_ = true;
  accept();
  accepting_ = false;
}

void OpnFrm::closeEvent(QCloseEvent* event) {
  // The close box cancels; the closing that ends an accepted choice does not.
  if (!accepting_) fileDlgCancel_ = -1;
  // The window manager's close (not the closing of Cancel or of an accepted
  // choice) unloads the dialog.
  if (event->spontaneous()) closedFromTitleBar_ = true;
  QDialog::closeEvent(event);
}

void OpnFrm::hideEvent(QHideEvent* event) {
  // Every ending of a showing but an accepted choice is a cancel: also a
  // reject or a hide from outside the dialog's own buttons and keys, which
  // would otherwise leave the caller the last name (or none) as chosen. Not
  // a minimising by the window manager, after which the dialog comes back.
  if (!event->spontaneous() && !accepting_) fileDlgCancel_ = -1;
  QDialog::hideEvent(event);
}

void OpnFrm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  // No button acts on Enter; the name box has no action on it either.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

bool OpnFrm::eventFilter(QObject* watched, QEvent* event) {
  // OK and Cancel act on a press of any mouse button, and on no key but
  // Esc, which cancels (the dialog's own key handling).
  if (watched == command1_ || watched == command2_) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
      static_cast<QPushButton*>(watched)->click();
      return true;
    }
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
      return true;
    // The button's access key (Alt+O, Alt+S) acts at once: the button's own
    // handling shows it pressed for a tenth of a second first, which the
    // user waits for before the open or the save starts.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
      static_cast<QPushButton*>(watched)->click();
      return true;
    }
  }
  // A tool button acts at the release of its press wherever the pointer
  // then is.
  if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
      std::find(tools_.begin(), tools_.end(), watched) != tools_.end()) {
    auto* b = static_cast<QToolButton*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
      pressedTool_ = b->isEnabled() ? b : nullptr;
    } else if (pressedTool_ == b) {
      pressedTool_ = nullptr;
      if (!b->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        b->setDown(false);
        b->click();
        return true;
      }
    }
  }
  // The right button opens the folder or file-kind box's drop-down as the
  // left one does (at its release, which is where the drop-down shows).
  if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && (watched == dirBox_ || watched == kindBox_)) {
    auto* box = static_cast<QComboBox*>(watched);
    if (event->type() == QEvent::MouseButtonPress)
      box->setFocus(Qt::MouseFocusReason);
    else if (box->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
      box->showPopup();
    return true;
  }
  // The name box selects its whole text whenever it takes the focus (a
  // press of the mouse then puts the caret where it falls).
  if (watched == fileTxt_ && event->type() == QEvent::FocusIn) fileTxt_->selectAll();
  // An open drop-down moves its highlight by Up and Down only, one row at a
  // time and never past its first or last row; Enter and Esc choose the
  // highlighted row (below). Every other key does nothing there: no jump
  // by Home, End or the page keys, no search by letters, no closing by F4.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && dirBox_ != nullptr &&
      kindBox_ != nullptr && (watched == dirBox_->view() || watched == kindBox_->view())) {
    QComboBox* box = watched == dirBox_->view() ? dirBox_ : kindBox_;
    const int k = static_cast<QKeyEvent*>(event)->key();
    // The list's own closing keys (F4, Alt with Up or Down) come as a
    // shortcut first: they are taken as plain keys here.
    if (event->type() == QEvent::ShortcutOverride) {
      if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) return QDialog::eventFilter(watched, event);
      event->accept();
      return true;
    }
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && box->count() > 0) {
      const int h = box->view()->currentIndex().row();
      const int r = std::clamp(k == Qt::Key_Down ? h + 1 : h - 1, 0, box->count() - 1);
      if (r != h) box->view()->setCurrentIndex(box->model()->index(r, box->modelColumn()));
      return true;
    }
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Escape) return true;
  }
  // An open drop-down takes Esc as Enter: the highlighted folder is opened,
  // the highlighted file kind chosen.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      dirBox_ != nullptr && kindBox_ != nullptr && (watched == dirBox_->view() || watched == kindBox_->view())) {
    QComboBox* box = watched == dirBox_->view() ? dirBox_ : kindBox_;
    const int row = box->view()->currentIndex().row();
    box->hidePopup();
    if (box == dirBox_)
      TreeIndexSet(row);
    else
      ListIndexSet(row);
    box->setFocus();
    return true;
  }
  // In the closed folder and file-kind boxes Down opens the drop-down, Esc
  // cancels the dialog; neither steps through its rows by key or wheel.
  if (watched == dirBox_ || watched == kindBox_) {
    auto* box = static_cast<QComboBox*>(watched);
    if (event->type() == QEvent::Wheel) return true;
    if (event->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(event)->key();
      if (k == Qt::Key_Escape) {
        Cancel();
        return true;
      }
      if (k == Qt::Key_Down) {
        box->showPopup();
        return true;
      }
      // Every other key does nothing there (no stepping, no search by
      // letters, no Space or F4 opening); Tab moves on.
      if (k != Qt::Key_Tab && k != Qt::Key_Backtab) return true;
    }
  }
  if (event->type() == QEvent::KeyPress && (watched == list_ || watched == details_)) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Keys of a label edit belong to its editor: Enter there ends the edit
    // (the view commits the typed name), and reaches the view only because
    // the editor passes it on. It must not also open the entry.
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus != watched && static_cast<QWidget*>(watched)->isAncestorOf(focus)) {
      const int key = k->key();
      return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      if (CurrentSelected()) ValidateFileChoice();
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      Cancel();
      return true;
    }
    // The list mode moves by entries and by columns of six.
    if (watched == list_ && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Left ||
                             k->key() == Qt::Key_Right)) {
      KeyMove(k->key());
      return true;
    }
    // In the details mode Up on the first entry selects it again; every
    // other key is the view's own.
    if (watched == details_ && k->key() == Qt::Key_Up && CurrentIndex() == 0) {
      SetCurrent(0, true);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString OpnFrm::Normalized(const QString& key) const {
  if (key == kDesktopKey || key == kComputerKey || key == kDocumentsKey) return key;
  // A typed path may hold "." parts ("./sub", "sub/."): the folder is named
  // as the views and the drop-down name it.
  const QString path = key.startsWith(QLatin1Char('/')) ? QDir::cleanPath(key) : key;
  if (path == places_.desktop) return kDesktopKey;
  if (!places_.documents.isEmpty() && path == places_.documents) return kDocumentsKey;
  return path;
}

bool OpnFrm::FolderOpen(const QString& key) {
  const QString k = Normalized(key);
  while (true) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Listing listing = ListFolder(k, pattern_, places_);
    QApplication::restoreOverrideCursor();
    if (listing.ok) {
      nowDir_ = k;
      columnFirst_ = 0;
      FolderTreeFill();
      FileListFill(listing);
      return true;
    }
    // The dialog keeps what it showed until the user gives up or it works.
    if (host_.RetryQuestion(FolderAccessQuestion(FolderOfKey(k, places_)), windowTitle()) != kMsgResultRetry)
      return false;
  }
}

void OpnFrm::FolderTreeFill() {
  tree_.clear();
  auto add = [this](const QString& key, const QString& text, int level, const QString& root) {
    tree_.push_back(TreeNode{key, text, level, root});
  };
  const QString here = Folder();
  const bool isKey = nowDir_ == kDesktopKey || nowDir_ == kComputerKey || nowDir_ == kDocumentsKey;
  // The folders from below a root down to the current folder.
  auto chain = [&](const QString& root, int level, const QString& rootTag) {
    if (isKey || !Under(here, root) || here == root) return;
    const QString rest = here.mid(root == QStringLiteral("/") ? 1 : root.size() + 1);
    QString path = root;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      path = JoinPath(path, part);
      add(path, part, ++level, rootTag);
    }
  };
  // Which root holds the current folder: the deepest of them.
  QString owner;
  for (const QString& r : {places_.root, places_.home, places_.desktop, places_.documents})
    if (Under(here, r) && r.size() > owner.size()) owner = r;
  add(kDesktopKey, places_.desktopName, 0, kDesktopKey);
  if (!places_.documentsName.isEmpty()) {
    add(kDocumentsKey, places_.documentsName, 1, kDocumentsKey);
    if (owner == places_.documents) chain(places_.documents, 1, kDocumentsKey);
  }
  add(kComputerKey, places_.computerName, 1, kDesktopKey);
  add(places_.root, places_.root, 2, kComputerKey);
  if (owner == places_.root) chain(places_.root, 2, kComputerKey);
  if (!places_.home.isEmpty() && places_.home != places_.root && places_.home != places_.desktop) {
    add(places_.home, QDir(places_.home).dirName(), 2, kComputerKey);
    if (owner == places_.home) chain(places_.home, 2, kComputerKey);
  }
  // The desktop's own folders, read afresh each time.
  for (const QString& name : SubfolderNames(places_.desktop)) {
    const QString path = JoinPath(places_.desktop, name);
    if (path == places_.documents) continue;
    add(path, name, 1, kDesktopKey);
    if (owner == places_.desktop && Under(here, path)) chain(path, 1, kDesktopKey);
  }

  filling_ = true;
  dirBox_->clear();
  static QFileIconProvider provider;
  int current = 0;
  for (size_t i = 0; i < tree_.size(); ++i) {
    const TreeNode& n = tree_[i];
    QIcon icon = n.key == kDesktopKey    ? provider.icon(QFileIconProvider::Desktop)
                 : n.key == kComputerKey ? provider.icon(QFileIconProvider::Computer)
                 : n.level == 2 && n.root == kComputerKey && (n.key == places_.root || n.key == places_.home)
                     ? provider.icon(QFileIconProvider::Drive)
                     : provider.icon(QFileIconProvider::Folder);
    dirBox_->addItem(icon, n.text, n.key);
    dirBox_->setItemData(static_cast<int>(i), n.level, kLevelRole);
    if (n.key == nowDir_) current = static_cast<int>(i);
  }
  dirBox_->setCurrentIndex(current);
  filling_ = false;
}

QStringList OpnFrm::TreeRows() const {
  QStringList rows;
  for (const TreeNode& n : tree_) rows << QString(n.level * 2, QLatin1Char(' ')) + n.text;
  return rows;
}

void OpnFrm::TreeIndexSet(int row) {
  if (filling_ || row < 0 || static_cast<size_t>(row) >= tree_.size()) return;
  const QString key = tree_[static_cast<size_t>(row)].key;
  // The folder box names the folder shown until the chosen one is open
  // (also while a folder that cannot be read asks for a retry).
  for (size_t i = 0; i < tree_.size(); ++i)
    if (tree_[i].key == nowDir_) dirBox_->setCurrentIndex(static_cast<int>(i));
  if (Normalized(key) != nowDir_ && !FolderOpen(key)) FolderTreeFill();  // back to the folder shown
  dirBox_->setFocus();
}

void OpnFrm::FileListFill(const Listing& listing) {
  filling_ = true;
  entries_ = listing.entries;
  list_->clear();
  details_->clear();
  const bool computer = nowDir_ == kComputerKey;
  if (computer)
    details_->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("種類"), QStringLiteral("合計ｻｲｽﾞ"),
                               QStringLiteral("空き領域")});
  else
    details_->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("ｻｲｽﾞ"), QStringLiteral("ﾌｧｲﾙの種類"),
                               QStringLiteral("更新日時")});
  // Up one folder is inactive on the desktop, new folder on the computer.
  tools_[0]->setEnabled(nowDir_ != kDesktopKey);
  tools_[1]->setEnabled(!computer);

  const QFontMetrics fm(list_->font());
  int width = kMinColumnW;
  for (const Entry& e : entries_) width = std::max(width, fm.horizontalAdvance(e.text) + 32);
  columnWidth_ = width;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const QIcon icon = EntryIcon(e);
    // Drives and the special entries keep their names.
    const bool editable = !computer && (e.kind == EntryKind::Folder || e.kind == EntryKind::File);
    auto* li = new QListWidgetItem(icon, e.text, list_);
    if (editable) li->setFlags(li->flags() | Qt::ItemIsEditable);
    auto* di = new QTreeWidgetItem(details_);
    di->setIcon(0, icon);
    di->setText(0, e.text);
    if (editable) di->setFlags(di->flags() | Qt::ItemIsEditable);
    if (computer) {
      di->setText(1, TypeName(e));
      if (e.total > 0) {
        di->setText(2, FileSizeText(static_cast<double>(e.total)));
        di->setText(3, FileSizeText(static_cast<double>(e.free)));
      }
      di->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
      di->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    } else {
      if (e.kind == EntryKind::File) di->setText(1, KilobyteText(e.size));
      di->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      di->setText(2, TypeName(e));
      di->setText(3, DateText(e.modified));
    }
  }
  const int n = static_cast<int>(entries_.size());
  columnCount_ = std::max(1, (n + kRowsPerColumn - 1) / kRowsPerColumn);
  list_->setGridSize(QSize(columnWidth_, kRowH));
  details_->setColumnWidth(0, columnWidth_);
  if (computer) {
    details_->setColumnWidth(1, 1800 / kDialogTpp);
    details_->setColumnWidth(2, 1200 / kDialogTpp);
    details_->setColumnWidth(3, 1000 / kDialogTpp);
  } else {
    details_->setColumnWidth(1, 705 / kDialogTpp);
    details_->setColumnWidth(2, 1470 / kDialogTpp);
    details_->setColumnWidth(3, 1470 / kDialogTpp);
  }
  // A column whose texts are wider than its width in this font grows to them.
  for (int c = 1; c < 4; ++c) {
    const int w = details_->columnWidth(c);
    details_->resizeColumnToContents(c);
    details_->setColumnWidth(c, std::max(w, details_->columnWidth(c)));
  }
  const int fit = std::max(1, kListW / columnWidth_);
  viewScrol_->setRange(0, fit < columnCount_ ? columnCount_ - fit : 0);
  viewScrol_->setPageStep(fit < columnCount_ ? fit : 1);
  viewScrol_->setSingleStep(1);
  // Nothing is selected after a fill; the first entry is only current.
  list_->clearSelection();
  details_->clearSelection();
  if (n > 0) {
    list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    details_->setCurrentItem(details_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
  }
  filling_ = false;
  viewScrol_->setValue(0);
  columnFirst_ = 0;
  FileViewShow();
}

void OpnFrm::FileViewShow() {
  if (detailMode_ == 0) {
    details_->hide();
    list_->show();
    viewScrol_->setVisible(viewScrol_->maximum() > 0);
    viewScrol_->setValue(columnFirst_);
    ColumnsPlace();
  } else {
    viewScrol_->hide();
    list_->hide();
    details_->show();
  }
}

void OpnFrm::SetDetailMode(int mode) {
  tools_[2]->setChecked(mode == 0);
  tools_[3]->setChecked(mode == 1);
  if (mode == detailMode_) return;
  const bool hadFocus = (detailMode_ == 0 ? list_->hasFocus() : details_->hasFocus());
  const int index = CurrentIndex();
  const bool selected = CurrentSelected();
  detailMode_ = mode;
  if (mode == 0) {
    const int column = index < 0 ? 0 : index / kRowsPerColumn;
    columnFirst_ = (columnCount_ - 1 < 4 || column < 4) ? 0
                   : (columnCount_ - 1 - column >= 3) ? column - 2
                                                      : columnCount_ - 3;
    columnFirst_ = std::clamp(columnFirst_, 0, viewScrol_->maximum());
  }
  FileViewShow();
  if (index >= 0) SetCurrent(index, selected);
  if (hadFocus) (mode == 0 ? static_cast<QWidget*>(list_) : details_)->setFocus();
}

int OpnFrm::CurrentIndex() const {
  return detailMode_ == 0 ? list_->currentRow() : details_->indexOfTopLevelItem(details_->currentItem());
}

bool OpnFrm::CurrentSelected() const {
  const int i = CurrentIndex();
  if (i < 0) return false;
  return detailMode_ == 0 ? list_->item(i)->isSelected() : details_->topLevelItem(i)->isSelected();
}

void OpnFrm::SetCurrent(int index, bool selected) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
  filling_ = true;
  const auto flag = selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear;
  list_->setCurrentRow(index, flag);
  if (!selected) list_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
  // The details view selects whole rows, as its own key moves do: a row
  // left partly selected would read as not selected.
  details_->setCurrentItem(details_->topLevelItem(index), 0, flag | QItemSelectionModel::Rows);
  if (!selected) details_->setCurrentItem(details_->topLevelItem(index), 0, QItemSelectionModel::NoUpdate);
  filling_ = false;
  const Entry& e = entries_[static_cast<size_t>(index)];
  if (selected && e.kind == EntryKind::File) {
    fileTxt_->setText(e.text);
    nameTag_ = e.fileName;
  }
}

void OpnFrm::EntryClicked(int index) { SetCurrent(index, true); }

void OpnFrm::KeyMove(int key) {
  const int n = static_cast<int>(entries_.size());
  if (n == 0) return;
  const int i = std::max(0, list_->currentRow());
  // Entry i stands in column a, row r (rows 2 to 7 of a column of six).
  const int a = i / kRowsPerColumn;
  const int r = i % kRowsPerColumn + 2;
  const int lastColumn = (n - 1) / kRowsPerColumn;
  // Four columns from ColumnFirst on are shown.
  const bool shown = a >= columnFirst_ && a <= columnFirst_ + 3;
  const int first = columnFirst_;
  std::optional<int> scrollTo;  // the column scroll bar's new value
  int t = i;                    // the entry moved to
  switch (key) {
    case Qt::Key_Down:
      if (shown) {
        if (r < kRowsPerColumn + 1 && i + 1 < n) {
          t = i + 1;  // within the column
        } else if (a < lastColumn) {
          // Into the next column, which then stands at most third.
          if (a - first >= 2) scrollTo = a - 1;
          t = i + 1;
        }
      } else {
        if (i == n - 1) return;
        t = i + 1;
        const int column = t / kRowsPerColumn;
        if (column != first) scrollTo = column < first ? column : column - 2;
      }
      break;
    case Qt::Key_Up:
      if (shown) {
        if (r > 2 || a == 0) {
          t = std::max(i - 1, 0);  // the first entry stays, selected
        } else {
          if (a == first) scrollTo = first - 1;
          t = i - 1;
        }
      } else if (r == 2) {
        if (a == 0) return;
        scrollTo = a - 1 > 2 ? a - 3 : 0;
        t = i - 1;
      } else {
        const int v = a < 3 ? 0 : a - 2;
        if (v != first) scrollTo = v;
        t = i - 1;
      }
      break;
    case Qt::Key_Left:
      if (shown) {
        if (a == 0) return;
        t = i - kRowsPerColumn;
        if (a - 1 == first - 1) scrollTo = first - 1;
      } else {
        const int column = a == 0 ? 0 : a - 1;
        t = column * kRowsPerColumn + r - 2;
        scrollTo = column <= 2 ? 0 : column - 2;
      }
      break;
    case Qt::Key_Right:
      if (a == lastColumn || i + kRowsPerColumn >= n) return;
      t = i + kRowsPerColumn;
      // Column a + 1 stands third among the shown columns.
      scrollTo = a + 1 <= 2 ? 0 : a - 1;
      break;
    default: return;
  }
  SetCurrent(t, true);
  if (scrollTo) viewScrol_->setValue(std::clamp(*scrollTo, 0, viewScrol_->maximum()));
  // The columns stay where the scroll bar puts them.
  ColumnsPlace();
}

void OpnFrm::ColumnShow(int index) {
  const int a = index / kRowsPerColumn;
  if (a >= columnFirst_ && a <= columnFirst_ + 3) return;
  // The column stands first when it lies left of the shown ones, else third.
  viewScrol_->setValue(std::clamp(a < columnFirst_ ? a : a - 2, 0, viewScrol_->maximum()));
  ColumnsPlace();
}

void OpnFrm::ColumnsPlace() {
  // Column ColumnFirst stands at the area's left edge and the next ones
  // beside it, also when the last columns fill less than the area: the list
  // is moved rather than scrolled, and is wide enough never to scroll itself.
  const int left = columnFirst_ * columnWidth_;
  list_->setGeometry(-left, 0, std::max(columnCount_ * columnWidth_, left + kListW), kRowH * kRowsPerColumn + 2);
  list_->horizontalScrollBar()->setValue(0);
}

void OpnFrm::EntryDoubleClicked(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
  const Entry& e = entries_[static_cast<size_t>(index)];
  if (e.IsContainer()) {
    (void)FolderOpen(e.target);
    return;
  }
  fileTxt_->setText(e.text);
  nameTag_ = e.fileName;
  const QString full = JoinPath(WithoutTrailingSlash(Folder()), e.fileName);
  if (SaveMode() && host_.DlgMsgShow(OverwriteQuestion(full), 2, windowTitle()) != 6) return;
  Accept(full, e.fileName);
}

void OpnFrm::ValidateFileChoice() {
  ChoiceInput in;
  in.name = fileTxt_->text();
  // The name a listed file stands for, with every ending, while the box
  // still shows that file.
  if (!nameTag_.isEmpty() && in.name.trimmed() == ShortFileNameSet(nameTag_)) in.name = nameTag_;
  in.nowDir = nowDir_;
  in.saveMode = SaveMode();
  in.extension = DefaultExtension(kinds_, kindIndex_);
  in.places = places_;
  const int current = CurrentIndex();
  const bool selected = CurrentSelected();
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].IsContainer()) continue;
    if (selected && static_cast<int>(i) == current) in.selected = static_cast<int>(in.containerTargets.size());
    in.containerTexts << entries_[i].text;
    in.containerTargets << entries_[i].target;
  }
  const ChoiceResult r = DecideFileChoice(in);
  if (r.nameBox != fileTxt_->text()) {
    fileTxt_->setText(r.nameBox);
    if (r.nameBox != in.name) nameTag_.clear();
  }
  switch (r.action) {
    case ChoiceAction::Nothing: return;
    case ChoiceAction::OpenFolder: (void)FolderOpen(r.folder); return;
    case ChoiceAction::Filter: {
      const QString old = pattern_;
      pattern_ = r.pattern;
      if (!FolderOpen(r.folder.isEmpty() ? nowDir_ : r.folder)) pattern_ = old;
      return;
    }
    case ChoiceAction::Refuse:
      host_.DlgMsgShow(r.message, 1, windowTitle());
      fileTxt_->setFocus();
      return;
    case ChoiceAction::AskOverwrite:
    case ChoiceAction::Accept: break;
  }
  // The folder of a typed path is opened, also the one shown: the views
  // show it as it is now.
  if (!r.folder.isEmpty() && !FolderOpen(r.folder)) return;
  fileTxt_->setText(r.nameBox);
  if (r.action == ChoiceAction::AskOverwrite && host_.DlgMsgShow(r.message, 2, windowTitle()) != 6) {
    fileTxt_->setFocus();
    return;
  }
  Accept(r.fullName, r.title);
}

void OpnFrm::ListIndexSet(int index) {
  if (index < 0 || static_cast<size_t>(index) >= kinds_.size()) return;
  // The kind already chosen: nothing is listed again.
  if (index == kindIndex_) {
    kindBox_->setCurrentIndex(index);
    return;
  }
  const QString old = pattern_;
  pattern_ = kinds_[static_cast<size_t>(index)].pattern;
  if (!FolderOpen(nowDir_)) {
    pattern_ = old;
    kindBox_->setCurrentIndex(kindIndex_);
    return;
  }
  kindIndex_ = index;
  kindBox_->setCurrentIndex(index);
  fileTxt_->clear();
  nameTag_.clear();
}

void OpnFrm::UpOneLevel() {
  QString up;
  if (nowDir_ == kDesktopKey) return;
  if (nowDir_ == kComputerKey || nowDir_ == kDocumentsKey) {
    up = kDesktopKey;
  } else if (nowDir_ == places_.root || nowDir_ == places_.home) {
    up = kComputerKey;
  } else {
    up = QFileInfo(nowDir_).absolutePath();
  }
  (void)FolderOpen(up);
  dirBox_->setFocus();
}

void OpnFrm::DesktopShow() {
  if (nowDir_ == kDesktopKey) return;
  (void)FolderOpen(kDesktopKey);
  dirBox_->setFocus();
}

void OpnFrm::NewFolderAdd() {
  if (nowDir_ == kComputerKey) return;
  const QString folder = Folder();
  QStringList listedFolders;
  for (const Entry& listed : entries_)
    if (listed.IsContainer()) listedFolders << listed.text;
  const QString name = NewFolderName(folder, listedFolders);
  const QString path = JoinPath(folder, name);
  // The folder is made first; the views get it only when it is there.
  if (!QDir(folder).mkdir(name)) {
    host_.DlgMsgShow(name + QLatin1Char('\r') + QStringLiteral("ﾌｫﾙﾀﾞを作成できません。") + QLatin1Char('\r') +
                         QLatin1Char('\r') + QStringLiteral("ｱｸｾｽ権やﾃﾞｨｽｸの空き容量を確認してください。"),
                     0, windowTitle());
    return;
  }
  const Entry e = FolderEntry(path, name);
  entries_.push_back(e);
  filling_ = true;
  const QIcon icon = EntryIcon(e);
  auto* li = new QListWidgetItem(icon, name, list_);
  li->setFlags(li->flags() | Qt::ItemIsEditable);
  auto* di = new QTreeWidgetItem(details_);
  di->setIcon(0, icon);
  di->setText(0, name);
  di->setText(2, kFolderTypeName);
  di->setText(3, DateText(e.modified));
  di->setFlags(di->flags() | Qt::ItemIsEditable);
  const int n = static_cast<int>(entries_.size());
  columnCount_ = std::max(1, (n + kRowsPerColumn - 1) / kRowsPerColumn);
  const int fit = std::max(1, kListW / columnWidth_);
  viewScrol_->setRange(0, fit < columnCount_ ? columnCount_ - fit : 0);
  filling_ = false;
  if (detailMode_ == 0) viewScrol_->setVisible(viewScrol_->maximum() > 0);
  SetCurrent(n - 1, true);
  // The new folder's name is edited at once.
  if (detailMode_ == 0) {
    viewScrol_->setValue(viewScrol_->maximum());
    ColumnsPlace();  // also when a new column leaves the scroll where it was
    list_->setFocus();
    list_->editItem(li);
  } else {
    details_->scrollToItem(di);
    details_->setFocus();
    details_->editItem(di, 0);
  }
}

void OpnFrm::ItemEdited(int index, const QString& text) {
  if (filling_ || index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
  if (text == entries_[static_cast<size_t>(index)].text) return;
  if (EntryRename(index, text)) {
    // The entry keeps its old name in both views.
    filling_ = true;
    list_->item(index)->setText(entries_[static_cast<size_t>(index)].text);
    details_->topLevelItem(index)->setText(0, entries_[static_cast<size_t>(index)].text);
    filling_ = false;
  }
}

bool OpnFrm::EntryRename(int index, const QString& typed) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return true;
  Entry& e = entries_[static_cast<size_t>(index)];
  if (nowDir_ == kComputerKey || (e.kind != EntryKind::Folder && e.kind != EntryKind::File)) return true;
  const bool isFolder = e.kind == EntryKind::Folder;
  QStringList others;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (static_cast<int>(i) != index && (entries_[i].kind == EntryKind::Folder) == isFolder &&
        (entries_[i].kind == EntryKind::Folder || entries_[i].kind == EntryKind::File))
      others << entries_[i].text;
  const RenamePlan plan = PlanRename(Folder(), isFolder, e.text, e.fileName, typed, others);
  // A refused rename is an error: the error icon.
  if (plan.cancel) {
    if (!plan.message.isEmpty()) host_.DlgMsgShow(plan.message, 0, windowTitle());
    return true;
  }
  if (const QString failed = RenameOnDisk(plan, isFolder, e.text); !failed.isEmpty()) {
    host_.DlgMsgShow(failed, 0, windowTitle());
    return true;
  }
  e.text = plan.newText;
  e.path = plan.newPath;
  if (isFolder) {
    e.target = plan.newPath;
  } else {
    e.fileName = QFileInfo(plan.newPath).fileName();
    fileTxt_->setText(e.text);
    nameTag_ = e.fileName;
  }
  filling_ = true;
  list_->item(index)->setText(e.text);
  details_->topLevelItem(index)->setText(0, e.text);
  filling_ = false;
  return false;
}

}  // namespace hgn
