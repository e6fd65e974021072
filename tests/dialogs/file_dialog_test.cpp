// The file dialog as a window, offscreen, on a temporary folder tree: the
// caller protocol, typing a name and pressing the buttons, the overwrite
// question, the views, the folder drop-down, the tool buttons, new folder,
// rename and the retry of a folder that cannot be read.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "dialogs/file_dialog.h"

namespace hgn {
namespace {

using namespace filedlg;

class FileHost : public FileDialogHost {
 public:
  int16_t DlgMsgShow(const QString& text, int16_t kind, const QString& caption) override {
    messages.push_back(text);
    kinds.push_back(kind);
    captions.push_back(caption);
    return Next(7);
  }
  int16_t RetryQuestion(const QString& text, const QString&) override {
    questions.push_back(text);
    return Next(kMsgResultCancel);
  }
  int16_t Next(int16_t fallback) {
    if (answers.empty()) return fallback;
    const int16_t a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<QString> messages, captions, questions;
  std::vector<int16_t> kinds;
  std::deque<int16_t> answers;
};

OpenDialogSetup OpenSetup(const QString& dir) {
  OpenDialogSetup s;
  s.InitDir = dir;
  s.Filter = QStringLiteral("Hikagenomicsファイル (*.hgn)|*.hgn|すべてのファイル (*.*)|*.*");
  s.Caption = kOpenCaption;
  s.FolderLabel = QStringLiteral("ﾌｧｲﾙの場所(&I):");
  s.OkCaption = QStringLiteral("開く(&O)");
  return s;
}

OpenDialogSetup SaveSetup(const QString& dir, const QString& title) {
  OpenDialogSetup s = OpenSetup(dir);
  s.FileTitle = title;
  s.Caption = kSaveCaption;
  s.FolderLabel = QStringLiteral("保存する場所(&I):");
  s.OkCaption = QStringLiteral("保存(&S)");
  return s;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = tmp_.path();
    QDir d(root_);
    for (const char* f : {"data/sub/deep", "data/Beta", "desk/inner", "docs"}) ASSERT_TRUE(d.mkpath(QString::fromLatin1(f)));
    for (const char* f : {"data/plan.hgn", "data/Zeta.hgn", "data/note.txt"}) {
      QFile file(P(f));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    places_.desktop = P("desk");
    places_.documents = P("docs");
    places_.documentsName = QStringLiteral("ﾏｲ ﾄﾞｷｭﾒﾝﾄ");
    places_.home = root_;
  }
  QString P(const char* rel) const { return root_ + QLatin1Char('/') + QString::fromUtf8(rel); }
  static QStringList Texts(const OpnFrm& d) {
    QStringList t;
    for (const Entry& e : d.Entries()) t << e.text;
    return t;
  }
  // Shows the dialog as a caller does (without a modal loop: a choice or a
  // cancel hides it).
  void Show(OpnFrm& d, const OpenDialogSetup& s) {
    d.Prepare(s);
    d.show();
    QApplication::processEvents();
  }
  void Type(OpnFrm& d, const QString& text) {
    d.NameBox()->clear();
    QTest::keyClicks(d.NameBox(), text);
  }

  QTemporaryDir tmp_;
  QString root_;
  Places places_;
  FileHost host;
};

TEST_F(FileDialogTest, OpenAndSaveThroughTheNameBoxAndTheButtons) {
  OpnFrm d(host, places_);
  Show(d, OpenSetup(P("data")));
  EXPECT_EQ(d.windowTitle(), kOpenCaption);
  EXPECT_EQ(d.nowDir(), P("data"));
  EXPECT_EQ(Texts(d), (QStringList{"Beta", "sub", "plan", "Zeta"}));
  // A name that is not there: M3 with the dialog's caption; the dialog stays.
  Type(d, QStringLiteral("nothing"));
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.messages[0].startsWith(P("data/nothing.hgn") + QLatin1Char('\r')));
  EXPECT_EQ(host.captions[0], kOpenCaption);
  EXPECT_TRUE(d.isVisible());
  // An existing one is chosen.
  Type(d, QStringLiteral("  plan "));
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.FileDlgCancel(), 0);
  EXPECT_EQ(d.FileName(), P("data/plan.hgn"));
  EXPECT_EQ(d.FileTitle(), QStringLiteral("plan.hgn"));

  // The next showing keeps the folder; save mode shows the proposed name
  // without ".hgn" and asks before overwriting.
  d.setWindowTitle(QString());
  Show(d, SaveSetup(QStringLiteral("/elsewhere"), QStringLiteral("Zeta.hgn")));
  EXPECT_EQ(d.nowDir(), P("data"));
  EXPECT_EQ(d.NameBox()->text(), QStringLiteral("Zeta"));
  EXPECT_EQ(d.NameBoxTag(), QStringLiteral("Zeta.hgn"));
  EXPECT_EQ(d.OkButton()->text(), QStringLiteral("保存(&S)"));
  host.messages.clear();
  host.kinds.clear();
  host.answers = {7};
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], P("data/Zeta.hgn") + QStringLiteral("\rこのﾌｧｲﾙはすでに存在します。\r\r上書きしますか？"));
  EXPECT_EQ(host.kinds[0], 2);
  EXPECT_TRUE(d.isVisible());  // "いいえ": the dialog stays
  EXPECT_TRUE(d.NameBox()->hasFocus());
  host.answers = {6};
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.FileName(), P("data/Zeta.hgn"));

  // A listed file whose ending differs in letter case is chosen by its own
  // name: the box shows "Upper", the whole name behind it is Upper.HGN.
  {
    QFile upper(P("data/Upper.HGN"));
    ASSERT_TRUE(upper.open(QIODevice::WriteOnly));
  }
  Show(d, OpenSetup(P("data")));
  ASSERT_TRUE(d.FolderOpen(P("data")));
  ASSERT_EQ(Texts(d).indexOf(QStringLiteral("Upper")), 3);  // between plan and Zeta
  d.ListView()->itemClicked(d.ListView()->item(3));
  EXPECT_EQ(d.NameBox()->text(), QStringLiteral("Upper"));
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  EXPECT_EQ(d.FileName(), P("data/Upper.HGN"));
  EXPECT_EQ(d.FileTitle(), QStringLiteral("Upper.HGN"));

  // A right-button press on Cancel acts as a left one; so do Cancel, Esc
  // and the close box: they cancel and leave the results alone.
  Show(d, SaveSetup(P("data"), QStringLiteral("x.hgn")));
  QTest::mouseClick(d.CancelButton(), Qt::RightButton);
  EXPECT_EQ(d.FileDlgCancel(), -1);
  EXPECT_FALSE(d.isVisible());
  // Down in the folder box opens its drop-down instead of stepping on;
  // Esc there cancels.
  Show(d, SaveSetup(P("data"), QStringLiteral("x.hgn")));
  d.FolderBox()->setFocus();
  QTest::keyClick(d.FolderBox(), Qt::Key_Down);
  EXPECT_EQ(d.nowDir(), P("data"));
  d.FolderBox()->hidePopup();
  QTest::keyClick(d.FolderBox(), Qt::Key_Escape);
  EXPECT_EQ(d.FileDlgCancel(), -1);

  Show(d, SaveSetup(P("data"), QStringLiteral("x.hgn")));
  QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(d.FileDlgCancel(), -1);
  EXPECT_EQ(d.FileName(), P("data/Upper.HGN"));
  Show(d, SaveSetup(P("data"), QStringLiteral("x.hgn")));
  QTest::keyClick(d.NameBox(), Qt::Key_Escape);
  EXPECT_EQ(d.FileDlgCancel(), -1);
  EXPECT_FALSE(d.isVisible());
  Show(d, SaveSetup(P("data"), QStringLiteral("x.hgn")));
  d.close();
  EXPECT_EQ(d.FileDlgCancel(), -1);
}

// Alt+O and Alt+S choose as the button's click does, at once: no timer runs
// between the key and the choice (nothing here lets one run).
TEST_F(FileDialogTest, TheOkButtonsAccessKeyChoosesAtOnce) {
  OpnFrm d(host, places_);
  struct Case {
    bool save;
    Qt::Key key;
    const char* typed;
    const char* chosen;
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : {Case{false, Qt::Key_O, "plan", "data/plan.hgn"}, Case{true, Qt::Key_S, "new", "data/new.hgn"}}) {
      SCOPED_TRACE(c.chosen);
      Show(d, c.save ? SaveSetup(P("data"), QStringLiteral("x.hgn")) : OpenSetup(P("data")));
      d.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
      Type(d, QString::fromLatin1(c.typed));
      QTest::keyClick(d.NameBox(), c.key, Qt::AltModifier);
      EXPECT_FALSE(d.isVisible());
      EXPECT_EQ(d.FileDlgCancel(), 0);
      EXPECT_EQ(d.FileName(), P(c.chosen));
    }
  }
}

TEST_F(FileDialogTest, ChoiceAndCancelEndTheModalShowing) {
  OpnFrm d(host, places_);
  d.Prepare(OpenSetup(P("data")));
  QTimer::singleShot(0, &d, [&] {
    Type(d, QStringLiteral("plan"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(d.exec(), QDialog::Accepted);
  EXPECT_EQ(d.FileDlgCancel(), 0);
  EXPECT_EQ(d.FileName(), P("data/plan.hgn"));
  d.Prepare(OpenSetup(P("data")));
  QTimer::singleShot(0, &d, [&] { d.close(); });
  EXPECT_EQ(d.exec(), QDialog::Rejected);
  EXPECT_EQ(d.FileDlgCancel(), -1);
}

// A showing ended from outside the dialog's own buttons and keys (its
// reject or its hide, as a caller or a closing program may end a modal
// window) is a cancel too: the name of an earlier choice is not handed back
// as chosen. Twice, each after a choice.
TEST_F(FileDialogTest, AShowingEndedFromOutsideIsACancel) {
  OpnFrm d(host, places_);
  const std::vector<std::pair<const char*, std::function<void()>>> endings = {
      {"reject", [&d] { d.reject(); }},
      {"hide", [&d] { d.hide(); }},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& [name, end] : endings) {
      SCOPED_TRACE(std::string(name) + ", round " + std::to_string(round + 1));
      d.Prepare(OpenSetup(P("data")));
      QTimer::singleShot(0, &d, [&] {
        Type(d, QStringLiteral("plan"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
      });
      ASSERT_EQ(d.exec(), QDialog::Accepted);
      ASSERT_EQ(d.FileDlgCancel(), 0);
      d.Prepare(OpenSetup(P("data")));
      QTimer::singleShot(0, &d, end);
      EXPECT_EQ(d.exec(), QDialog::Rejected);
      EXPECT_FALSE(d.isVisible());
      EXPECT_EQ(d.FileDlgCancel(), -1) << "the earlier choice was handed back";
    }
}

TEST_F(FileDialogTest, ViewsFolderDropDownAndToolButtons) {
  OpnFrm d(host, places_);
  Show(d, OpenSetup(P("data/sub")));
  // The drop-down: desktop, documents, computer with the root and the home
  // folder and the path below it, then the desktop's own folders.
  const QString home = QDir(root_).dirName();
  EXPECT_EQ(d.TreeRows(), (QStringList{"ﾃﾞｽｸﾄｯﾌﾟ", "  ﾏｲ ﾄﾞｷｭﾒﾝﾄ", "  ﾏｲ ｺﾝﾋﾟｭｰﾀ", "    /", "    " + home,
                                       "      data", "        sub", "  inner"}));
  EXPECT_EQ(d.FolderBox()->currentText(), QStringLiteral("sub"));
  // The desktop's own path shows as the desktop.
  ASSERT_TRUE(d.FolderOpen(P("desk")));
  EXPECT_EQ(d.nowDir(), kDesktopKey);
  ASSERT_TRUE(d.FolderOpen(P("data/sub")));
  // Choosing a row opens it; choosing the documents opens the pseudo folder.
  d.FolderBox()->activated(5);
  EXPECT_EQ(d.nowDir(), P("data"));
  d.FolderBox()->activated(1);
  EXPECT_EQ(d.nowDir(), kDocumentsKey);

  // Up one folder: from data/sub to data, to the home folder, to the
  // computer, to the desktop, where it is inactive (and new folder is
  // inactive on the computer).
  ASSERT_TRUE(d.FolderOpen(P("data/sub")));
  const QString expected[] = {P("data"), root_, kComputerKey, kDesktopKey};
  for (const QString& e : expected) {
    QTest::mouseClick(d.ToolButton(0), Qt::LeftButton);
    EXPECT_EQ(d.nowDir(), e);
    EXPECT_EQ(d.ToolButton(1)->isEnabled(), e != kComputerKey);
  }
  EXPECT_FALSE(d.ToolButton(0)->isEnabled());
  EXPECT_EQ(Texts(d), (QStringList{"ﾏｲ ﾄﾞｷｭﾒﾝﾄ", "ﾏｲ ｺﾝﾋﾟｭｰﾀ", "inner"}));
  // A double click on the computer lists the two "drives".
  d.ListView()->itemDoubleClicked(d.ListView()->item(1));
  EXPECT_EQ(d.nowDir(), kComputerKey);
  EXPECT_EQ(d.DetailsView()->headerItem()->text(1), QStringLiteral("種類"));
  EXPECT_EQ(d.DetailsView()->topLevelItem(0)->text(1), QStringLiteral("ﾛｰｶﾙ ﾃﾞｨｽｸ"));
  // The desktop button; at the desktop it does nothing more.
  QTest::mouseClick(d.ToolButton(4), Qt::LeftButton);
  EXPECT_EQ(d.nowDir(), kDesktopKey);

  // Both views hold the same entries; the details columns; the view switch
  // carries the current entry and its selection over.
  ASSERT_TRUE(d.FolderOpen(P("data")));
  ASSERT_EQ(d.DetailsView()->topLevelItemCount(), 4);
  EXPECT_EQ(d.DetailsView()->headerItem()->text(3), QStringLiteral("更新日時"));
  EXPECT_EQ(d.DetailsView()->topLevelItem(2)->text(1), QStringLiteral("1KB"));
  EXPECT_EQ(d.DetailsView()->topLevelItem(2)->text(2), QStringLiteral("HGN ﾌｧｲﾙ"));
  EXPECT_EQ(d.DetailsView()->topLevelItem(0)->text(2), QStringLiteral("ﾌｧｲﾙ ﾌｫﾙﾀﾞ"));
  // A click on a file puts its name into the name box; one on a folder not.
  QListWidget* list = d.ListView();
  list->itemClicked(list->item(3));
  EXPECT_EQ(d.NameBox()->text(), QStringLiteral("Zeta"));
  EXPECT_EQ(d.NameBoxTag(), QStringLiteral("Zeta.hgn"));
  list->itemClicked(list->item(0));
  EXPECT_EQ(d.NameBox()->text(), QStringLiteral("Zeta"));
  list->itemClicked(list->item(2));
  QTest::mouseClick(d.ToolButton(3), Qt::LeftButton);
  EXPECT_EQ(d.DetailMode(), 1);
  EXPECT_TRUE(d.DetailsView()->isVisible());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(d.DetailsView()->indexOfTopLevelItem(d.DetailsView()->currentItem()), 2);
  EXPECT_TRUE(d.DetailsView()->currentItem()->isSelected());
  // A selected folder is opened by OK whatever the name box holds.
  d.DetailsView()->itemClicked(d.DetailsView()->topLevelItem(0), 0);
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  EXPECT_EQ(d.nowDir(), P("data/Beta"));
  QTest::mouseClick(d.ToolButton(2), Qt::LeftButton);
  EXPECT_EQ(d.DetailMode(), 0);

  // The file kinds: all files lists note.txt and clears the name box; a
  // kind outside the list is ignored.
  ASSERT_TRUE(d.FolderOpen(P("data")));
  d.NameBox()->setText(QStringLiteral("x"));
  d.ListIndexSet(5);
  d.ListIndexSet(-1);
  EXPECT_EQ(d.Pattern(), QStringLiteral("*.hgn"));
  EXPECT_EQ(d.NameBox()->text(), QStringLiteral("x"));
  d.ListIndexSet(1);
  EXPECT_EQ(d.Pattern(), QStringLiteral("*.*"));
  EXPECT_EQ(Texts(d), (QStringList{"Beta", "sub", "note.txt", "plan", "Zeta"}));
  EXPECT_TRUE(d.NameBox()->text().isEmpty());
  // The kind already chosen lists nothing again and keeps the name box.
  d.NameBox()->setText(QStringLiteral("y"));
  d.ListIndexSet(1);
  EXPECT_EQ(d.NameBox()->text(), QStringLiteral("y"));
  // A typed pattern filters.
  Type(d, QStringLiteral("*.txt"));
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  EXPECT_EQ(Texts(d), (QStringList{"Beta", "sub", "note.txt"}));
}

TEST_F(FileDialogTest, ListModeColumnsOfSixAndTheirScrollBar) {
  for (int i = 0; i < 40; ++i) {
    QFile f(P("data/sub/deep") + QStringLiteral("/file%1.hgn").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  OpnFrm d(host, places_);
  Show(d, OpenSetup(P("data/sub/deep")));
  EXPECT_EQ(d.ColumnCount(), 7);  // ceil(40 / 6)
  // Four columns of the least width fit: the bar scrolls over the other three.
  EXPECT_TRUE(d.ViewScroll()->isVisible());
  EXPECT_EQ(d.ViewScroll()->maximum(), 3);
  // Entry 7 stands at the top of the second column.
  const QRect first = d.ListView()->visualItemRect(d.ListView()->item(0));
  const QRect seventh = d.ListView()->visualItemRect(d.ListView()->item(6));
  EXPECT_EQ(seventh.top(), first.top());
  EXPECT_GT(seventh.left(), first.left());
  EXPECT_EQ(d.ListView()->visualItemRect(d.ListView()->item(5)).left(), first.left());

  // Keys: Down runs through a column into the next; Right and Left step by
  // a column; a key move leaves the current column at most third shown.
  QListWidget* list = d.ListView();
  list->setFocus();
  auto key = [&](Qt::Key k, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(list, k);
  };
  key(Qt::Key_Down);
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_TRUE(list->currentItem()->isSelected());
  EXPECT_EQ(d.NameBox()->text(), QStringLiteral("file01"));
  EXPECT_EQ(d.DetailsView()->indexOfTopLevelItem(d.DetailsView()->currentItem()), 1);
  key(Qt::Key_Down, 5);
  EXPECT_EQ(list->currentRow(), 6);  // the top of the second column
  EXPECT_EQ(d.ColumnFirst(), 0);
  key(Qt::Key_Right, 2);
  EXPECT_EQ(list->currentRow(), 18);
  EXPECT_EQ(d.ColumnFirst(), 1);  // column 3 stands third
  key(Qt::Key_Right, 3);
  EXPECT_EQ(list->currentRow(), 36);
  EXPECT_EQ(d.ColumnFirst(), 3);  // the last columns in view
  key(Qt::Key_Right);
  EXPECT_EQ(list->currentRow(), 36);  // no further column
  key(Qt::Key_Down, 5);
  EXPECT_EQ(list->currentRow(), 39);  // the last entry stays
  key(Qt::Key_Up, 5);
  EXPECT_EQ(list->currentRow(), 34);
  key(Qt::Key_Right);
  EXPECT_EQ(list->currentRow(), 34);  // the last column has no fifth row
  key(Qt::Key_Left, 3);
  EXPECT_EQ(list->currentRow(), 16);
  EXPECT_EQ(d.ColumnFirst(), 2);
  list->itemClicked(list->item(0));
  key(Qt::Key_Up);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_TRUE(list->currentItem()->isSelected());
  // Switching views keeps the entry; back in the list its column shows.
  list->itemClicked(list->item(30));
  QTest::mouseClick(d.ToolButton(3), Qt::LeftButton);
  EXPECT_FALSE(d.ViewScroll()->isVisible());  // none in the details view
  EXPECT_EQ(d.DetailsView()->indexOfTopLevelItem(d.DetailsView()->currentItem()), 30);
  QTest::mouseClick(d.ToolButton(2), Qt::LeftButton);
  EXPECT_EQ(list->currentRow(), 30);
  EXPECT_EQ(d.ColumnFirst(), 3);
  // Enter on a selected file chooses it; Esc cancels.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(d.FileDlgCancel(), 0);
  EXPECT_EQ(d.FileName(), P("data/sub/deep/file30.hgn"));
  Show(d, OpenSetup(P("data")));
  QTest::keyClick(d.ListView(), Qt::Key_Escape);
  EXPECT_EQ(d.FileDlgCancel(), -1);
}

TEST_F(FileDialogTest, TheFirstShownColumnStandsAtTheLeftEdgeAlsoAtTheEndOfTheScroll) {
  // Names wide enough that two columns fit and the list area is no whole
  // number of columns wide: scrolled to its end, the scroll bar's first
  // column still stands at the area's left edge, the next one beside it.
  for (int i = 0; i < 13; ++i) {
    QFile f(P("data/sub/deep") + QStringLiteral("/a_rather_long_project_name_%1.hgn").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  OpnFrm d(host, places_);
  Show(d, OpenSetup(P("data/sub/deep")));
  ASSERT_EQ(d.ColumnCount(), 3);
  ASSERT_TRUE(d.ViewScroll()->isVisible());
  QListWidget* list = d.ListView();
  QWidget* area = list->parentWidget();
  auto columnLeft = [&](int column) {
    const QRect r = list->visualItemRect(list->item(column * 6));
    return list->viewport()->mapTo(area, r.topLeft()).x();
  };
  const int width = columnLeft(1) - columnLeft(0);
  ASSERT_GT(width, 0);
  ASSERT_NE(list->parentWidget()->width() % width, 0);
  for (int first = 0; first <= d.ViewScroll()->maximum(); ++first) {
    d.ViewScroll()->setValue(first);
    QApplication::processEvents();
    EXPECT_EQ(d.ColumnFirst(), first);
    EXPECT_EQ(columnLeft(first), 0) << first;
    EXPECT_EQ(columnLeft(first + 1), width) << first;
  }
  // A key move to the last column scrolls as far as the bar goes, with the
  // same placing.
  list->setFocus();
  list->itemClicked(list->item(6));
  QTest::keyClick(list, Qt::Key_Right);
  EXPECT_EQ(list->currentRow(), 12);
  EXPECT_EQ(columnLeft(d.ColumnFirst()), 0);
}

TEST_F(FileDialogTest, NewFolderAndRename) {
  OpnFrm d(host, places_);
  Show(d, SaveSetup(P("data"), QStringLiteral("p.hgn")));
  QTest::mouseClick(d.ToolButton(1), Qt::LeftButton);
  EXPECT_TRUE(QFileInfo(P("data/新しいﾌｫﾙﾀﾞ")).isDir());
  // The new entry stands last in both views, current and selected.
  ASSERT_EQ(d.Entries().size(), 5u);
  EXPECT_EQ(d.Entries().back().text, QStringLiteral("新しいﾌｫﾙﾀﾞ"));
  EXPECT_EQ(d.ListView()->currentRow(), 4);
  EXPECT_EQ(d.DetailsView()->topLevelItem(4)->text(0), QStringLiteral("新しいﾌｫﾙﾀﾞ"));
  // Its label edit ends in a rename.
  EXPECT_FALSE(d.EntryRename(4, QStringLiteral("図面")));
  EXPECT_TRUE(QFileInfo(P("data/図面")).isDir());
  EXPECT_EQ(d.ListView()->item(4)->text(), QStringLiteral("図面"));
  QTest::mouseClick(d.ToolButton(1), Qt::LeftButton);
  EXPECT_TRUE(QFileInfo(P("data/新しいﾌｫﾙﾀﾞ")).isDir());
  // A name taken by a file too is skipped.
  QFile taken(P("data/新しいﾌｫﾙﾀﾞ(2)"));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  QTest::mouseClick(d.ToolButton(1), Qt::LeftButton);
  EXPECT_EQ(d.Entries().back().text, QStringLiteral("新しいﾌｫﾙﾀﾞ(3)"));

  // A file shown without ".hgn" renamed to "b" and to "c.hgn".
  ASSERT_TRUE(d.FolderOpen(P("data")));
  int plan = -1;
  for (size_t i = 0; i < d.Entries().size(); ++i)
    if (d.Entries()[i].text == QStringLiteral("plan")) plan = static_cast<int>(i);
  ASSERT_GE(plan, 0);
  EXPECT_FALSE(d.EntryRename(plan, QStringLiteral(" b ")));
  EXPECT_TRUE(QFile::exists(P("data/b.hgn")));
  EXPECT_EQ(d.NameBox()->text(), QStringLiteral("b"));
  // Typed with its ending, the hidden ending still comes back: c.hgn.hgn,
  // shown as typed until the next listing.
  EXPECT_FALSE(d.EntryRename(plan, QStringLiteral("c.hgn")));
  EXPECT_TRUE(QFile::exists(P("data/c.hgn.hgn")));
  EXPECT_FALSE(QFile::exists(P("data/c.hgn")));
  EXPECT_EQ(d.ListView()->item(plan)->text(), QStringLiteral("c.hgn"));
  EXPECT_EQ(d.NameBoxTag(), QStringLiteral("c.hgn.hgn"));
  // Refused: the name of another file; the entry keeps its name and says why.
  host.messages.clear();
  d.ListView()->item(plan)->setText(QStringLiteral("Zeta"));  // as the label edit ends
  EXPECT_EQ(d.ListView()->item(plan)->text(), QStringLiteral("c.hgn"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.messages[0].startsWith(QStringLiteral("c.hgnの名前を変更できません。\r\r指定したファイル名は既に存在します。")));
  EXPECT_TRUE(QFile::exists(P("data/Zeta.hgn")));
  EXPECT_TRUE(QFile::exists(P("data/c.hgn.hgn")));
  // A folder cannot take a separator.
  EXPECT_TRUE(d.EntryRename(0, QStringLiteral("a/b")));
  EXPECT_TRUE(QFileInfo(P("data/Beta")).isDir());

  // A new folder where the folder vanished meanwhile: reported, no entry.
  ASSERT_TRUE(d.FolderOpen(P("data/sub/deep")));
  ASSERT_TRUE(QDir(P("data/sub/deep")).removeRecursively());
  host.messages.clear();
  const size_t before = d.Entries().size();
  QTest::mouseClick(d.ToolButton(1), Qt::LeftButton);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.messages[0].contains(QStringLiteral("ﾌｫﾙﾀﾞを作成できません。")));
  EXPECT_EQ(d.Entries().size(), before);

  // On the computer no entry can be renamed.
  ASSERT_TRUE(d.FolderOpen(kComputerKey));
  EXPECT_TRUE(d.EntryRename(1, QStringLiteral("x")));
  EXPECT_FALSE(d.ListView()->item(0)->flags() & Qt::ItemIsEditable);
}

// Each message of the dialog comes with its own kind: a refused rename or
// new folder is an error (kind 0, the error icon), a refused name at OK a
// warning (kind 1), the overwrite question asks yes or no (kind 2).
TEST_F(FileDialogTest, EachMessageShowsItsKind) {
  OpnFrm d(host, places_);
  Show(d, SaveSetup(P("data"), QStringLiteral("p.hgn")));
  auto index = [&d](const char* text) {
    const QStringList texts = Texts(d);
    return static_cast<int>(texts.indexOf(QString::fromUtf8(text)));
  };
  struct Case {
    const char* what;
    std::function<void()> provoke;
    const char* begins;
    int16_t kind;
  };
  const std::vector<Case> cases = {
      {"a folder renamed onto another folder", [&] { (void)d.EntryRename(index("Beta"), QStringLiteral("sub")); },
       "Betaのﾌｫﾙﾀﾞ名を変更できません。\r\r指定したﾌｫﾙﾀﾞ名は既に存在します。", 0},
      {"a file renamed onto another file", [&] { (void)d.EntryRename(index("plan"), QStringLiteral("Zeta")); },
       "planの名前を変更できません。\r\r指定したファイル名は既に存在します。", 0},
      {"a name that cannot be a name", [&] { (void)d.EntryRename(index("Beta"), QStringLiteral("a/b")); },
       "Betaのﾌｫﾙﾀﾞ名を変更できません。", 0},
      {"a file that went from the disk",
       [&] {
         ASSERT_TRUE(QFile::remove(P("data/plan.hgn")));
         (void)d.EntryRename(index("plan"), QStringLiteral("other"));
       },
       "planの名前を変更できません。\r\r名前の変更が拒否されました。", 0},
      {"a new folder in a folder that went",
       [&] {
         ASSERT_TRUE(d.FolderOpen(P("data/sub/deep")));
         ASSERT_TRUE(QDir(P("data/sub/deep")).removeRecursively());
         QTest::mouseClick(d.ToolButton(1), Qt::LeftButton);
         ASSERT_TRUE(d.FolderOpen(P("data")));
       },
       "新しいﾌｫﾙﾀﾞ\rﾌｫﾙﾀﾞを作成できません。", 0},
      {"an invalid name at OK",
       [&] {
         Type(d, QStringLiteral("a?b"));
         QTest::mouseClick(d.OkButton(), Qt::LeftButton);
       },
       "a?b\rこのﾌｧｲﾙ名は無効です。", 1},
      {"a file to overwrite",
       [&] {
         Type(d, QStringLiteral("Zeta"));
         QTest::mouseClick(d.OkButton(), Qt::LeftButton);
       },
       "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    host.kinds.clear();
    c.provoke();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].startsWith(QString::fromUtf8(c.begins))) << host.messages[0].toStdString();
    EXPECT_EQ(host.kinds[0], c.kind);
    EXPECT_TRUE(d.isVisible());
  }
}

// A typed path opens its folder also when it is the folder shown: the
// views then list what was saved there since they were filled.
TEST_F(FileDialogTest, ATypedPathReadsItsFolderAgain) {
  OpnFrm d(host, places_);
  Show(d, SaveSetup(P("data"), QStringLiteral("p.hgn")));
  ASSERT_FALSE(Texts(d).contains(QStringLiteral("late")));
  {
    QFile late(P("data/late.hgn"));
    ASSERT_TRUE(late.open(QIODevice::WriteOnly));
  }
  Type(d, P("data/late"));
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  ASSERT_EQ(host.messages.size(), 1u);  // the overwrite question, answered no
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.nowDir(), P("data"));
  EXPECT_TRUE(Texts(d).contains(QStringLiteral("late"))) << Texts(d).join(u'|').toStdString();
}

TEST_F(FileDialogTest, FolderThatCannotBeReadAsksAgainUntilCancel) {
  OpnFrm d(host, places_);
  Show(d, OpenSetup(P("data")));
  const QStringList before = Texts(d);
  // Retry twice, then cancel: three questions, and the dialog as it was.
  host.answers = {kMsgResultRetry, kMsgResultRetry, kMsgResultCancel};
  EXPECT_FALSE(d.FolderOpen(P("gone")));
  ASSERT_EQ(host.questions.size(), 3u);
  EXPECT_EQ(host.questions[0], P("gone") + QStringLiteral("/ にｱｸｾｽできません。\r\rﾃﾞﾊﾞｲｽの準備ができていません。"));
  EXPECT_EQ(d.nowDir(), P("data"));
  EXPECT_EQ(Texts(d), before);
  EXPECT_EQ(d.FolderBox()->currentText(), QStringLiteral("data"));
  // The folder appears while the question is up: the retry opens it.
  host.questions.clear();
  ASSERT_TRUE(QDir(root_).mkdir(QStringLiteral("late")));
  EXPECT_TRUE(d.FolderOpen(P("late")));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(d.nowDir(), P("late"));
  // A double click on a file in save mode asks even for a listed file.
  ASSERT_TRUE(d.FolderOpen(P("data")));
  d.setWindowTitle(kSaveCaption);
  host.messages.clear();
  host.answers = {7};
  d.ListView()->itemDoubleClicked(d.ListView()->item(2));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.messages[0].startsWith(P("data/plan.hgn") + QStringLiteral("\rこのﾌｧｲﾙはすでに存在します。")));
  EXPECT_TRUE(d.isVisible());
}


// Pictures of the dialog in list and details mode for the eye, written only
// when HGN_SHOT_DIR names a folder (scripts/screenshot-file-dialog runs this
// under a virtual X server).
TEST(FileDialogScreens, ListAndDetails) {
  const QString out = QString::fromLocal8Bit(qgetenv("HGN_SHOT_DIR"));
  if (out.isEmpty()) GTEST_SKIP() << "HGN_SHOT_DIR not set";
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  QDir d(tmp.path());
  for (const char* f : {"図面/資料", "図面/旧版", "図面/提出用", "desk", "docs"}) ASSERT_TRUE(d.mkpath(QString::fromUtf8(f)));
  const char* files[] = {"敷地計画.hgn", "第2案.hgn", "第3案（北側道路）.hgn", "日影検討_最終.hgn", "配置図.hgn",
                         "a-1.hgn",      "b-2.hgn",   "c-3.hgn",                "d-4.hgn",            "e-5.hgn",
                         "f-6.hgn",      "g-7.hgn",   "h-8.hgn",                "i-9.hgn",            "j-10.hgn"};
  int size = 900;
  for (const char* f : files) {
    QFile file(d.filePath(QStringLiteral("図面/") + QString::fromUtf8(f)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    size = size < 2000000 ? size * 3 + 100 : 900;
  }
  Places places;
  places.desktop = d.filePath(QStringLiteral("desk"));
  places.documents = d.filePath(QStringLiteral("docs"));
  places.documentsName = QStringLiteral("ﾏｲ ﾄﾞｷｭﾒﾝﾄ");
  places.home = tmp.path();
  FileHost host;
  OpnFrm dialog(host, places);
  dialog.Prepare(SaveSetup(d.filePath(QStringLiteral("図面")), QStringLiteral("敷地計画.hgn")));
  dialog.show();
  QApplication::processEvents();
  dialog.ListView()->itemClicked(dialog.ListView()->item(4));
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(out + QStringLiteral("/file_dialog_list.png")));
  QTest::mouseClick(dialog.ToolButton(3), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(out + QStringLiteral("/file_dialog_details.png")));
  dialog.FolderBox()->showPopup();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.FolderBox()->view()->window()));
  QGuiApplication::sync();
  const QRect frame = dialog.frameGeometry();
  EXPECT_TRUE(QGuiApplication::primaryScreen()
                  ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                  .save(out + QStringLiteral("/file_dialog_folders.png")));
  dialog.FolderBox()->hidePopup();
  ASSERT_TRUE(dialog.FolderOpen(kComputerKey));
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(out + QStringLiteral("/file_dialog_computer.png")));
}

}  // namespace
}  // namespace hgn
