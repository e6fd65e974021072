// The edit commands on the real main window: keys and menu rows run copy,
// paste, delete, undo and redo, repeat, select all and the conditional paste
// on the active drawing window, with the tables checked after each step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "edit/copy_store.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/menu_table.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class EditCommandsWindow : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyStoreCurrent() = 0;
    main->Panels().DockBarPalettes();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    CopyStoreCurrent() = 0;
    MainWindowTest::TearDown();
  }
  int64_t Scalar(const std::string& sql) {
    auto v = doc->WorkDB().Scalar(sql);
    EXPECT_TRUE(v.ok()) << sql;
    return v.ok() ? v->asInt() : -1;
  }
  // Shown lines of layer n and selection rows.
  int64_t ShownLines(int16_t layer = 1) {
    return Scalar("SELECT COUNT(*) FROM \"Line\" WHERE \"Disp\" <> 0 AND \"LayerNo\" = " + std::to_string(layer) +
                  " AND \"id\" > 0");
  }
  int64_t Selected() { return Scalar("SELECT COUNT(*) FROM \"FcsObj\""); }
  int64_t Copied() {
    auto v = main->Databases().CopyDb.Scalar("SELECT COUNT(*) FROM \"Con\"");
    return v.ok() ? v->asInt() : -1;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(doc->Zumen(), key, mods);
    QApplication::processEvents();
  }
  void Run(const char* op, int16_t n = 0) {
    OpArgs a;
    a.N = n;
    ASSERT_TRUE(doc->Operations().Run(QString::fromLatin1(op), a)) << op;
    QApplication::processEvents();
  }
  QString EditRowText(int16_t row) {
    main->Menus().Fill(kMenuEdit);
    QAction* a = main->Menus().RowAction(kMenuEdit, row);
    return a != nullptr ? a->text().section(QLatin1Char('\t'), 0, 0) : QString();
  }
  QString Tip(int i) { return main->Palettes().MButton(i)->toolTip(); }
  GRPFrm* doc = nullptr;
};

TEST_F(EditCommandsWindow, KeysAndMenusRunTheEditCommands) {
  doc->Zumen()->setFocus();
  // a line drawn with the keyboard entry: shown and selected
  Run("ToolChange", kKindLine);
  Run("KeyObjSet");
  ASSERT_EQ(ShownLines(), 1);
  ASSERT_EQ(Selected(), 1);

  // Ctrl+C: the store holds the line; nothing to undo, copy can be repeated
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Copied(), 1);
  EXPECT_EQ(doc->UndoRec()[1], -1);
  EXPECT_EQ(doc->UndoRec()[0], 2);
  EXPECT_EQ(EditRowText(0), QStringLiteral("元に戻せません"));
  EXPECT_EQ(EditRowText(1), QStringLiteral("繰り返し (&R)ｺﾋﾟｰ"));
  EXPECT_EQ(Tip(7), QStringLiteral("元に戻せません"));
  EXPECT_EQ(Tip(8), QStringLiteral("繰り返し ｺﾋﾟｰ"));

  // Ctrl+V: a second line, the only selected object
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(ShownLines(), 2);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Scalar("SELECT \"Dms\" FROM \"FcsObj\""), 2);
  EXPECT_EQ(doc->UndoRec()[1], 3);
  EXPECT_TRUE(doc->DBChanged());

  // Delete: the pasted line is hidden
  Key(Qt::Key_Delete);
  EXPECT_EQ(ShownLines(), 2 - 1);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(doc->UndoRec()[1], 5);
  EXPECT_EQ(EditRowText(0), QStringLiteral("元に戻す (&U)削除"));
  EXPECT_EQ(Tip(7), QStringLiteral("元に戻す 削除"));
  EXPECT_EQ(Tip(8), QStringLiteral("繰り返し出来ません"));  // nothing selected to delete

  // Ctrl+Z undoes (shown and selected again), Ctrl+Z again redoes
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ShownLines(), 2);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(EditRowText(0), QStringLiteral("やり直し (&U)削除"));
  EXPECT_EQ(Tip(7), QStringLiteral("やり直し 削除"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ShownLines(), 1);
  EXPECT_EQ(Selected(), 0);

  // Ctrl+A selects the one shown line; Ctrl+Y repeats select all
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Scalar("SELECT \"Dms\" FROM \"FcsObj\""), 1);
  EXPECT_EQ(doc->UndoRec()[0], 6);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Selected(), 1);

  // Ctrl+Y after a paste pastes again
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(ShownLines(), 2);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(ShownLines(), 3);

  // the conditional paste through its dialog's callbacks: three copies 10 mm apart
  doc->SetConditionalPaste(10.0f, 0.0f, 3);
  {
    OpArgs check;
    check.N = 3;
    ASSERT_TRUE(doc->Operations().Run(QStringLiteral("SpecialPasteCheck"), check));
    EXPECT_FALSE(check.Flag);
  }
  Run("SpecialPasteSet");
  EXPECT_EQ(ShownLines(), 6);
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(doc->UndoRec()[1], 4);
  // the copies lie 10, 20 and 30 mm from the copied line
  const int64_t x1 = Scalar("SELECT CAST(ROUND(\"Pt(1)_X\") AS INTEGER) FROM \"Line\" WHERE \"id\" = 1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Line\" WHERE \"id\" > 3 AND CAST(ROUND(\"Pt(1)_X\") AS INTEGER) IN (" +
                   std::to_string(x1 + 10) + "," + std::to_string(x1 + 20) + "," + std::to_string(x1 + 30) + ")"),
            3);
  // repeat from the Edit menu: three more
  main->Menus().PBClick(kMenuEdit, 1);
  QApplication::processEvents();
  EXPECT_EQ(ShownLines(), 9);

  // an edit on layer 1, a change to layer 2, then undo: layer 1 again, the
  // last three copies hidden, layer 2 untouched
  Run("ZN_Change", 2);
  ASSERT_EQ(doc->nowLayer(), 2);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc->nowLayer(), 1);
  EXPECT_EQ(ShownLines(), 6);
  EXPECT_EQ(ShownLines(2), 0);
}

TEST_F(EditCommandsWindow, PathRegistrationByKeysIsOneUndoStep) {
  doc->Zumen()->setFocus();
  Run("ToolChange", kKindLine);
  Run("KeyObjSet");
  Run("KeyObjSet");
  ASSERT_EQ(ShownLines(), 2);
  const auto shownPaths = [this] {
    return Scalar("SELECT COUNT(*) FROM \"Path\" WHERE \"Disp\" <> 0 AND \"id\" > 0");
  };
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(Selected(), 2);
  // Ctrl+U: one path of the two lines
  Key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(shownPaths(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Line\" WHERE \"id\" > 0 AND \"Grp\" > 0"), 2);
  EXPECT_EQ(doc->UndoRec()[1], 10);
  EXPECT_EQ(Tip(7), QStringLiteral("元に戻す ﾊﾟｽ登録"));
  // undo takes it back, the second undo makes it again
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(shownPaths(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Line\" WHERE \"id\" > 0 AND \"Grp\" > 0"), 0);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(shownPaths(), 1);
  // Ctrl+D with the path selected dissolves it
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(shownPaths(), 0);
  EXPECT_EQ(doc->UndoRec()[1], 11);
  EXPECT_EQ(ShownLines(), 2);
}

}  // namespace
}  // namespace hgn
