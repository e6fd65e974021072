// The program's file dialog on a desktop: label edits of the list end with
// Enter and rename on disk without opening the entry; a name typed and OK
// saves the project there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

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
  // The list entry of a name, clicked.
  void ClickEntry(OpnFrm& d, const QString& name) {
    QListWidget* list = d.ListView();
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    x.Click(list->viewport()->mapToGlobal(list->visualItemRect(found[0]).center()));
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
        x.Click(d.ToolButton(4));  // the desktop
        HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
        x.Click(d.ToolButton(1));  // a new folder, its name edited at once
        HGN_WAIT_FOR(Desk().exists(QStringLiteral("新しいﾌｫﾙﾀﾞ(2)")), "no new folder was made");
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

}  // namespace
}  // namespace hgn
