// The program's file dialog on a desktop: label edits of the list end with
// Enter and rename on disk without opening the entry; a name typed and OK
// saves the project there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/message_boxes.h"
#include "dialogs/file_dialog.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class FileDialogDesktop : public testing::DesktopProgram {
 protected:
  // The desktop folder of the user's places.
  QDir Desk() const { return QDir(places_.desktop); }
  // A label of the list is being edited: its editor has the focus.
  static bool LabelEdited(OpnFrm& d) {
    QWidget* f = QApplication::focusWidget();
    return f != nullptr && d.ListView()->viewport()->isAncestorOf(f);
  }
  // The desktop opened with its tool button, then a new folder made there
  // with its own (its name `made`), whose name is then edited at once.
  void NewFolderOnTheDesktop(OpnFrm& d, const QString& made) {
    x.Click(d.ToolButton(4));
    HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
    x.Click(d.ToolButton(1));
    HGN_WAIT_FOR(Desk().exists(made), "no new folder was made");
  }
  // The list entry of a name, clicked.
  void ClickEntry(OpnFrm& d, const QString& name) {
    QListWidget* list = d.ListView();
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    x.Click(list->viewport(), list->visualItemRect(found[0]).center());
    HGN_WAIT_FOR(list->currentItem() != nullptr && list->currentItem()->text() == name &&
                     list->currentItem()->isSelected(),
                 "the clicked entry is not the selected one: " + name.toStdString());
  }
};

TEST_F(FileDialogDesktop, NewFolderAndF2LabelEditsRenameOnDiskAndEnterDoesNotOpenTheFolder) {
  ASSERT_TRUE(Desk().mkdir(QStringLiteral("新しいﾌｫﾙﾀﾞ")));  // the new one becomes "(2)"
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        NewFolderOnTheDesktop(d, QStringLiteral("新しいﾌｫﾙﾀﾞ(2)"));
        if (HasFatalFailure()) return;
        HGN_WAIT_FOR(LabelEdited(d), "the new name is not edited");
        x.Type(QStringLiteral("proj2"));  // over the whole name, which the edit selects
        x.Key(QStringLiteral("Return"));
        HGN_EXPECT_WAIT_FOR(Desk().exists(QStringLiteral("proj2")), "the typed name was not given on disk");
        EXPECT_FALSE(Desk().exists(QStringLiteral("新しいﾌｫﾙﾀﾞ(2)")));
        EXPECT_EQ(d.nowDir(), filedlg::kDesktopKey) << "Enter opened the folder";

        // F2 on an existing folder, a Japanese name typed.
        ClickEntry(d, QStringLiteral("新しいﾌｫﾙﾀﾞ"));
        x.Key(QStringLiteral("F2"));
        HGN_WAIT_FOR(LabelEdited(d), "F2 did not edit the name");
        x.Type(QStringLiteral("計画案"));
        x.Key(QStringLiteral("Return"));
        HGN_EXPECT_WAIT_FOR(Desk().exists(QStringLiteral("計画案")),
                            "F2's name was not given on disk: " + Desk().entryList().join(u'|').toStdString());
        EXPECT_FALSE(Desk().exists(QStringLiteral("新しいﾌｫﾙﾀﾞ")));
        EXPECT_EQ(d.nowDir(), filedlg::kDesktopKey) << "Enter opened the folder";
        EXPECT_EQ(d.ListView()->findItems(QStringLiteral("計画案"), Qt::MatchExactly).size(), 1);
        Shot(QStringLiteral("file-dialog-after-rename"));

        // The dialog still works: the project saved into the renamed folder.
        ClickEntry(d, QStringLiteral("proj2"));
        x.Key(QStringLiteral("Return"));
        HGN_WAIT_FOR(d.nowDir() == Desk().filePath(QStringLiteral("proj2")), "Enter on the folder did not open it");
        TypeOver(d.NameBox(), QStringLiteral("block"));
        HGN_WAIT_FOR(d.NameBox()->text() == QStringLiteral("block"), "typed: " + d.NameBox()->text().toStdString());
        x.Click(d.OkButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("名前を付けて保存")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<OpnFrm>() == nullptr, "the file dialog was not answered");
  HGN_EXPECT_WAIT_FOR(QFileInfo::exists(Desk().filePath(QStringLiteral("proj2/block.hgn"))), "nothing was saved");
}

// A new folder renamed onto a folder that is there is refused with the
// error icon, the new folder keeping its name; twice, the second time
// through F2 on the entry the first refusal left.
TEST_F(FileDialogDesktop, RenameOntoAnExistingFolderIsRefusedWithTheErrorIcon) {
  ASSERT_TRUE(Desk().mkdir(QStringLiteral("計画")));
  struct Shown {
    QString text, caption;
    std::array<bool, 2> icons{};  // the error icon, the warning icon
  };
  std::vector<Shown> shown;
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        NewFolderOnTheDesktop(d, QStringLiteral("新しいﾌｫﾙﾀﾞ"));
        if (HasFatalFailure()) return;
        for (int walk = 0; walk < 2; ++walk) {
          SCOPED_TRACE(walk);
          if (walk == 1) {
            ClickEntry(d, QStringLiteral("新しいﾌｫﾙﾀﾞ"));
            x.Key(QStringLiteral("F2"));
          }
          HGN_WAIT_FOR(LabelEdited(d), "the name is not edited");
          bool refused = false;
          WhenActive<MsgFrm>(
              [&](MsgFrm& m) {
                shown.push_back({m.Label()->text(), m.windowTitle(), m.Layout().IconShown});
                Shot(QStringLiteral("rename-refused-%1").arg(walk));
                x.Click(m.Button(0));
              },
              &refused);
          x.Type(QStringLiteral("計画"));
          x.Key(QStringLiteral("Return"));
          HGN_WAIT_FOR(refused && testing::ShownOf<MsgFrm>() == nullptr, "the rename was not refused");
          HGN_EXPECT_WAIT_FOR(!LabelEdited(d), "the label edit stayed open");
          EXPECT_TRUE(Desk().exists(QStringLiteral("新しいﾌｫﾙﾀﾞ")));
          EXPECT_EQ(d.ListView()->findItems(QStringLiteral("新しいﾌｫﾙﾀﾞ"), Qt::MatchExactly).size(), 1);
        }
        x.Click(d.CancelButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("名前を付けて保存")));
  HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog was not answered");
  ASSERT_EQ(shown.size(), 2u);
  for (const Shown& s : shown) {
    EXPECT_EQ(s.text, QStringLiteral("新しいﾌｫﾙﾀﾞのﾌｫﾙﾀﾞ名を変更できません。\n\n"
                                     "指定したﾌｫﾙﾀﾞ名は既に存在します。別の名前を指定してください。"));
    EXPECT_EQ(s.caption, QStringLiteral("ﾌｧｲﾙ名を付けて保存"));
    EXPECT_TRUE(s.icons[0]) << "no error icon";
    EXPECT_FALSE(s.icons[1]) << "the warning icon";
  }
}

// The dialog stays built between showings and keeps its folder and view
// mode; shown again it lists the folder as it is then: a project that
// another copy of the program saved there meanwhile is listed, one deleted
// since is not.
TEST_F(FileDialogDesktop, ShownAgainTheDialogListsItsFolderAsItIsNow) {
  const QString project = QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn");
  // The names the dialog lists, shown once more and cancelled; the folder
  // and the view mode it showed.
  auto showAgain = [this](QStringList& names, QString& folder, int& mode) {
    bool answered = false;
    WhenActive<OpnFrm>(
        [&](OpnFrm& d) {
          for (int i = 0; i < d.ListView()->count(); ++i) names << d.ListView()->item(i)->text();
          folder = d.nowDir();
          mode = d.DetailsView()->isVisible() ? 1 : 0;
          x.Click(d.CancelButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く")));
    HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog was not answered");
  };
  // The first showing: the desktop in details mode, then cancelled.
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        x.Click(d.ToolButton(4));
        HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
        x.Click(d.ToolButton(3));
        HGN_WAIT_FOR(d.DetailsView()->isVisible(), "the details view did not come");
        x.Click(d.CancelButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く")));
  HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog was not answered");

  const char* const saved[] = {"east", "west"};
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    const QString name = QString::fromLatin1(saved[walk]);
    ASSERT_TRUE(QFile::copy(project, Desk().filePath(name + QStringLiteral(".hgn"))));
    if (walk == 1) ASSERT_TRUE(Desk().remove(QStringLiteral("east.hgn")));
    QStringList names;
    QString folder;
    int mode = -1;
    showAgain(names, folder, mode);
    if (HasFatalFailure()) return;
    EXPECT_EQ(folder, filedlg::kDesktopKey);
    EXPECT_EQ(mode, 1) << "the view mode was not kept";
    EXPECT_TRUE(names.contains(name)) << names.join(u'|').toStdString();
    if (walk == 1) EXPECT_FALSE(names.contains(QStringLiteral("east"))) << "a deleted project is listed";
  }
}

// The keys of the boxes and buttons as the dialog takes them: a letter in
// a closed box chooses nothing, Esc in an open drop-down chooses its
// highlighted row, Space on OK does nothing, and after a refused name the
// name box holds the focus with its whole text selected for typing over.
TEST_F(FileDialogDesktop, KeysOfTheBoxesAndButtonsAndTheNameBoxAfterARefusal) {
  AnswerMessages();
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        QComboBox* kinds = d.KindBox();
        QComboBox* folders = d.FolderBox();
        // Up one folder acts at the release of its press, also away from it.
        ASSERT_NE(d.nowDir(), filedlg::kDesktopKey);
        x.MoveTo(x.Centre(d.ToolButton(0)));
        x.Press();
        x.MoveTo(x.Centre(d.NameBox()));
        x.Release();
        HGN_EXPECT_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the release away from the button did nothing");
        const QString start = d.nowDir();
        x.Click(d.NameBox());
        // The file-kind box (Tab from the name box): "す" would find the
        // second kind by its first letter; Down opens the list unchanged.
        HGN_WAIT_FOR(d.NameBox()->hasFocus(), "the name box has no focus");
        x.Key(QStringLiteral("Tab"));
        HGN_WAIT_FOR(kinds->hasFocus(), "Tab did not reach the file-kind box");
        x.Type(QStringLiteral("す"));
        x.Key(QStringLiteral("Down"));
        HGN_WAIT_FOR(kinds->view()->isVisible(), "Down did not open the file-kind list");
        EXPECT_EQ(kinds->currentIndex(), 0) << "a letter chose a file kind";
        EXPECT_EQ(d.Pattern(), QStringLiteral("*.hgn"));
        // Esc with the list open chooses the highlighted kind.
        x.Key(QStringLiteral("Down"));
        x.Key(QStringLiteral("Escape"));
        HGN_EXPECT_WAIT_FOR(!kinds->view()->isVisible() && d.Pattern() == QStringLiteral("*.*"),
                            "Esc did not choose the highlighted kind");
        EXPECT_TRUE(d.isVisible());

        // The folder box (OK, Cancel, then the box): "/" would find the
        // root's row; Esc in the drop-down opens the highlighted row.
        for (int i = 0; i < 3; ++i) x.Key(QStringLiteral("Tab"));
        HGN_WAIT_FOR(folders->hasFocus(), "Tab did not reach the folder box");
        x.Type(QStringLiteral("/"));
        x.Key(QStringLiteral("Down"));
        HGN_WAIT_FOR(folders->view()->isVisible(), "Down did not open the folder drop-down");
        EXPECT_EQ(d.nowDir(), start) << "a letter opened a folder";
        const QString next = folders->itemData(folders->currentIndex() + 1).toString();  // the row below
        x.Key(QStringLiteral("Down"));
        x.Key(QStringLiteral("Escape"));
        HGN_EXPECT_WAIT_FOR(!folders->view()->isVisible() && d.nowDir() == next,
                            "Esc did not open the highlighted folder: " + d.nowDir().toStdString());
        EXPECT_TRUE(d.isVisible());
        // The right button opens a box's drop-down as the left one does.
        x.Click(kinds, 3);
        HGN_EXPECT_WAIT_FOR(kinds->view()->isVisible(), "a right press did not open the file-kind list");
        x.Key(QStringLiteral("Escape"));
        HGN_WAIT_FOR(!kinds->view()->isVisible(), "the file-kind list stayed open");

        // A refused name: the name box has the focus again, its text selected.
        TypeOver(d.NameBox(), QStringLiteral("a?b"));
        x.Click(d.OkButton());
        HGN_WAIT_FOR(messages_.size() == 1, "the name was not refused");
        HGN_EXPECT_WAIT_FOR(d.NameBox()->hasFocus() && d.NameBox()->selectedText() == QStringLiteral("a?b"),
                            "the name box shows " + d.NameBox()->selectedText().toStdString() + " selected");
        // Space on OK does nothing; Esc there cancels.
        x.Key(QStringLiteral("Tab"));
        x.Key(QStringLiteral("Tab"));
        HGN_WAIT_FOR(d.OkButton()->hasFocus(), "Tab did not reach OK");
        x.Key(QStringLiteral("space"));
        x.Key(QStringLiteral("Escape"));
        HGN_EXPECT_WAIT_FOR(!d.isVisible(), "Esc on OK did not cancel");
        EXPECT_EQ(messages_.size(), 1) << "Space on OK checked the name again";
        EXPECT_EQ(d.FileDlgCancel(), -1);
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("名前を付けて保存")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<OpnFrm>() == nullptr, "the file dialog was not answered");
  EXPECT_FALSE(doc->DBSaved());
}

// The open drop-downs move their highlight by Up and Down only: Home, End,
// the page keys, F4 and letters leave it where it stands and keep the
// drop-down open; Enter and Esc then choose the row it stands on.
TEST_F(FileDialogDesktop, OpenDropDownsMoveTheirHighlightByUpAndDownOnly) {
  const QStringList others = {QStringLiteral("End"),  QStringLiteral("Home"), QStringLiteral("Next"),
                              QStringLiteral("Prior"), QStringLiteral("F4"),  QStringLiteral("slash"),
                              QStringLiteral("a"),     QStringLiteral("space")};
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        QComboBox* folders = d.FolderBox();
        QComboBox* kinds = d.KindBox();
        ASSERT_GE(folders->count(), 3);
        const QString start = d.nowDir();
        for (int walk = 0; walk < 2; ++walk) {
          SCOPED_TRACE(walk);
          // The folder drop-down opens on the current folder's row.
          x.Click(folders);
          HGN_WAIT_FOR(folders->view()->isVisible(), "the folder drop-down did not open");
          const int row = folders->view()->currentIndex().row();
          ASSERT_EQ(folders->itemData(row).toString(), start);
          for (const QString& key : others) {
            x.Key(key);
            x.Settle();
            EXPECT_TRUE(folders->view()->isVisible()) << key.toStdString() << " closed the folder drop-down";
            EXPECT_EQ(folders->view()->currentIndex().row(), row) << key.toStdString() << " moved the highlight";
            if (!folders->view()->isVisible()) {
              x.Click(folders);
              HGN_WAIT_FOR(folders->view()->isVisible(), "the folder drop-down did not open again");
            }
            for (int i = 0; i < folders->count(); ++i) x.Key(QStringLiteral("Up"));
            for (int i = 0; i < row; ++i) x.Key(QStringLiteral("Down"));
            HGN_WAIT_FOR(folders->view()->currentIndex().row() == row, "Up and Down did not come back to the row");
          }
          // Up on the first row and Down on the last keep the highlight.
          for (int i = 0; i < folders->count(); ++i) x.Key(QStringLiteral("Up"));
          HGN_EXPECT_WAIT_FOR(folders->view()->currentIndex().row() == 0, "Up did not reach the first row");
          for (int i = 0; i < folders->count() + 1; ++i) x.Key(QStringLiteral("Down"));
          HGN_EXPECT_WAIT_FOR(folders->view()->currentIndex().row() == folders->count() - 1,
                              "Down did not stay on the last row");
          for (int i = row; i < folders->count() - 1; ++i) x.Key(QStringLiteral("Up"));
          x.Key(QStringLiteral("Return"));
          HGN_EXPECT_WAIT_FOR(!folders->view()->isVisible() && folders->hasFocus(),
                              "Enter did not close the folder drop-down");
          EXPECT_EQ(d.nowDir(), start);

          // The file-kind list opens on the current kind, the first.
          x.Click(kinds);
          HGN_WAIT_FOR(kinds->view()->isVisible(), "the file-kind list did not open");
          for (const QString& key : others) {
            x.Key(key);
            x.Settle();
            EXPECT_TRUE(kinds->view()->isVisible()) << key.toStdString() << " closed the file-kind list";
            EXPECT_EQ(kinds->view()->currentIndex().row(), 0) << key.toStdString() << " moved the highlight";
            if (!kinds->view()->isVisible()) {
              x.Click(kinds);
              HGN_WAIT_FOR(kinds->view()->isVisible(), "the file-kind list did not open again");
            }
            x.Key(QStringLiteral("Up"));
            HGN_WAIT_FOR(kinds->view()->currentIndex().row() == 0, "Up did not come back to the first kind");
          }
          x.Key(QStringLiteral("Escape"));
          HGN_EXPECT_WAIT_FOR(!kinds->view()->isVisible(), "Esc did not close the file-kind list");
          EXPECT_EQ(d.Pattern(), QStringLiteral("*.hgn"));
          EXPECT_TRUE(d.isVisible());
        }
        x.Click(d.CancelButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く")));
  HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog was not answered");
}

// A folder drop-down of more than seven rows shows seven of them beside a
// scroll bar that reaches the others; it opens with the current folder's row
// fourth from its top, as far as the rows above and below allow.
TEST_F(FileDialogDesktop, FolderDropDownOfEightRowsOrMoreShowsAScrollBar) {
  const QStringList made = {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("a4"),
                            QStringLiteral("a5"), QStringLiteral("a6"), QStringLiteral("a7"), QStringLiteral("a8"),
                            QStringLiteral("a9")};
  for (const QString& name : made) ASSERT_TRUE(Desk().mkdir(name));
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        QComboBox* folders = d.FolderBox();
        // The current folder: the desktop's first folder, one in the middle, the last.
        for (const QString& name : {made[0], made[4], made[8], made[4]}) {
          SCOPED_TRACE(name.toStdString());
          TypeOver(d.NameBox(), Desk().filePath(name));
          x.Click(d.OkButton());
          HGN_WAIT_FOR(d.nowDir() == Desk().filePath(name), "the folder did not open: " + d.nowDir().toStdString());
          ASSERT_GE(folders->count(), 8);
          x.Click(folders);
          HGN_WAIT_FOR(folders->view()->isVisible(), "the folder drop-down did not open");
          x.Settle();
          const QScrollBar* bar = folders->view()->verticalScrollBar();
          EXPECT_TRUE(bar->isVisible()) << "no scroll bar beside " << folders->count() << " rows";
          EXPECT_EQ(bar->maximum(), folders->count() - 7);
          const int current = folders->view()->currentIndex().row();
          EXPECT_EQ(folders->itemData(current).toString(), Desk().filePath(name));
          const int top = folders->view()->indexAt(QPoint(2, 2)).row();
          EXPECT_EQ(top, std::clamp(current - 3, 0, folders->count() - 7)) << "the current row is " << current;
          x.Key(QStringLiteral("Return"));
          HGN_WAIT_FOR(!folders->view()->isVisible(), "Enter did not close the folder drop-down");
        }
        x.Click(d.CancelButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く")));
  HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog was not answered");
}

// A folder of the drop-down that cannot be read any more: while the retry
// question is shown the folder box still names the folder shown; Cancel
// leaves the dialog in that folder with the folder box focused.
TEST_F(FileDialogDesktop, AFolderThatCannotBeReadLeavesTheFolderBoxOnTheFolderShown) {
  ASSERT_TRUE(Desk().mkdir(QStringLiteral("gone")));
  OpnFrm* dialog = nullptr;
  QString boxWhileAsked;
  QString question;
  auto* answer = new QTimer(main_);
  answer->setInterval(50);
  QObject::connect(answer, &QTimer::timeout, answer, [&] {
    DsgFrm* box = testing::ShownOf<DsgFrm>();
    if (box == nullptr || dialog == nullptr || !question.isNull()) return;
    question = box->windowTitle();
    boxWhileAsked = dialog->FolderBox()->currentText();
    for (int i = 0; i < 3; ++i)
      if (box->Button(i)->isVisible() && box->Button(i)->text() == QStringLiteral("ｷｬﾝｾﾙ")) x.Click(box->Button(i));
  });
  answer->start();
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        dialog = &d;
        QComboBox* folders = d.FolderBox();
        const QString start = d.nowDir();
        const QString shown = folders->currentText();
        const int row = folders->findData(Desk().filePath(QStringLiteral("gone")));
        ASSERT_GE(row, 0) << "the desktop's folder has no row";
        ASSERT_TRUE(Desk().rmdir(QStringLiteral("gone")));
        // The folder's row chosen by the keys.
        x.Click(folders);
        HGN_WAIT_FOR(folders->view()->isVisible(), "the folder drop-down did not open");
        const int current = folders->view()->currentIndex().row();
        for (int i = current; i < row; ++i) x.Key(QStringLiteral("Down"));
        for (int i = current; i > row; --i) x.Key(QStringLiteral("Up"));
        x.Key(QStringLiteral("Return"));
        HGN_WAIT_FOR(!question.isNull(), "no retry question was asked");
        HGN_WAIT_FOR(testing::ShownOf<DsgFrm>() == nullptr, "the retry question was not answered");
        EXPECT_EQ(question, d.windowTitle());
        EXPECT_EQ(boxWhileAsked.toStdString(), shown.toStdString())
            << "the folder box named another folder while the question was shown";
        EXPECT_EQ(d.nowDir(), start);
        HGN_EXPECT_WAIT_FOR(folders->currentText() == shown && folders->hasFocus(),
                            "the folder box does not name the folder shown, focused");
        EXPECT_EQ(folders->findData(Desk().filePath(QStringLiteral("gone"))), -1);
        x.Click(d.CancelButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く")));
  HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog was not answered");
}

// Ctrl+S on a project never saved asks for its name as the File menu's
// save does: the dialog takes the typed name and saves under it.
TEST_F(FileDialogDesktop, CtrlSOnANewProjectSavesUnderTheTypedName) {
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        x.Click(d.ToolButton(4));
        HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
        TypeOver(d.NameBox(), QStringLiteral("keyed"));
        HGN_EXPECT_WAIT_FOR(d.NameBox()->text() == QStringLiteral("keyed"),
                            "the name box shows " + d.NameBox()->text().toStdString());
        x.Click(d.OkButton());
      },
      &answered);
  x.Key(QStringLiteral("ctrl+s"));
  HGN_WAIT_FOR(answered && testing::ActiveOf<OpnFrm>() == nullptr, "the file dialog was not answered");
  HGN_EXPECT_WAIT_FOR(QFileInfo::exists(Desk().filePath(QStringLiteral("keyed.hgn"))), "nothing was saved");
  EXPECT_TRUE(doc->DBSaved() && !doc->DBChanged());
}

// A save where no file can be made (a folder of the system's that takes no
// files) fails with the program's message for an error outside the save's
// four kinds; the project stays unsaved and nothing is left there.
TEST_F(FileDialogDesktop, SavingWhereNoFileCanBeMadeShowsTheUnexpectedError) {
  AnswerMessages();
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        TypeOver(d.NameBox(), QStringLiteral("/proc/x.hgn"));
        x.Click(d.OkButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("名前を付けて保存")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<OpnFrm>() == nullptr, "the file dialog was not answered");
  HGN_WAIT_FOR(!messages_.isEmpty(), "the failed save showed no message");
  EXPECT_EQ(messages_, QStringList{QStringLiteral("予期しないエラーが発生しました。")});
  EXPECT_FALSE(doc->DBSaved());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/x.hgn")));
}

}  // namespace
}  // namespace hgn
