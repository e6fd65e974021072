// The menu bar on the real main window: the rows each drop-down shows, the
// enabled states as documents open and close and as the state setters find
// them, the keys of an open drop-down and the Ctrl accelerators, and the
// dispatcher that runs each row by the name of its operation.
#include <gtest/gtest.h>

#include <iostream>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWhatsThis>

#include "geometry/coords.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

using testing::FakeShell;

class MenuTest : public testing::MainWindowTest {
 protected:
  MainMenus& Menus() { return main->Menus(); }
  GRPFrm* NewDoc() { return static_cast<GRPFrm*>(main->NewDocWindow()); }

  // The shown rows of a drop-down as it would open now: captions without
  // the shortcut text, "-" for a separator.
  QStringList Rows(int16_t menu) {
    Menus().Fill(menu);
    QStringList rows;
    for (QAction* a : Menus().Menu(menu)->actions())
      rows << (a->isSeparator() ? QStringLiteral("-") : a->text().section(QLatin1Char('\t'), 0, 0));
    return rows;
  }
  // Which shown rows are enabled, by slot.
  std::vector<int> EnabledRows(int16_t menu) {
    Menus().Fill(menu);
    std::vector<int> rows;
    for (QAction* a : Menus().Menu(menu)->actions())
      if (!a->isSeparator() && a->isEnabled()) rows.push_back(a->data().toInt());
    return rows;
  }
  // The "Check" column of a menu table as stored now.
  std::vector<int> CheckedRows(const char* table) {
    std::vector<int> rows;
    auto rs = main->Databases().MenuDb.OpenTable(table);
    EXPECT_TRUE(rs.ok());
    int r = 0;
    for ((void)rs->MoveFirst(); !rs->Eof(); (void)rs->MoveNext(), ++r)
      if (rs->Bool("Check").value()) rows.push_back(r);
    return rows;
  }
  // Opens a drop-down as a click on its box does.
  QMenu* Open(int16_t menu) {
    QMenu* m = Menus().Menu(menu);
    m->popup(main->mapToGlobal(QPoint(10, 30)));
    EXPECT_TRUE(m->isVisible());
    return m;
  }

};

QString Sample() {
  return QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/projectfile/data/sample.hgn");
}

TEST_F(MenuTest, BarCaptionsAndTheControlMenu) {
  QStringList boxes;
  for (QAction* a : main->menuBar()->actions()) boxes << a->text();
  EXPECT_EQ(boxes, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("表示(&V)"),
                                QStringLiteral("書式(&O)"), QStringLiteral("変形(&I)"), QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"),
                                QStringLiteral("ﾍﾙﾌﾟ(&H)")}));
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  QStringList sys;
  for (QAction* a : doc->SubWindow()->systemMenu()->actions())
    if (!a->isSeparator() && a->isVisible()) sys << a->text().section(QLatin1Char('\t'), 0, 0);
  EXPECT_EQ(sys, (QStringList{QStringLiteral("元のｻｲｽﾞに戻す(&R)"), QStringLiteral("移動(&M)"),
                              QStringLiteral("ｻｲｽﾞ変更(&S)"), QStringLiteral("最小化(&N)"), QStringLiteral("最大化(&X)"),
                              QStringLiteral("閉じる(&C)")}));
  // Maximised, the window's icon and caption buttons stand on the menu bar.
  doc->SubWindow()->showMaximized();
  QApplication::processEvents();
  EXPECT_NE(main->menuBar()->cornerWidget(Qt::TopLeftCorner), nullptr);
  EXPECT_NE(main->menuBar()->cornerWidget(Qt::TopRightCorner), nullptr);
}

TEST_F(MenuTest, FileRowsFollowTheRecentFiles) {
  const QString exitRow = QStringLiteral("Hikagenomicsの終了(&X)");
  // No recent file: nine rows, separators before 3, 5, 6 and the exit row.
  QStringList rows = Rows(1);
  EXPECT_EQ(rows.size() - rows.count(QStringLiteral("-")), 9);
  EXPECT_EQ(rows.count(QStringLiteral("-")), 4);
  EXPECT_EQ(rows.last(), exitRow);
  // Two: eleven rows, the files numbered with their paths.
  shell.mruList = {QStringLiteral("/home/a/plan.hgn"), QStringLiteral("/home/a/b&c.hgn"), QString(), QString()};
  rows = Rows(1);
  EXPECT_EQ(rows.size() - rows.count(QStringLiteral("-")), 11);
  EXPECT_EQ(rows.count(QStringLiteral("-")), 5);
  EXPECT_EQ(rows.last(), exitRow);
  EXPECT_TRUE(rows.contains(QStringLiteral("&1 /home/a/plan.hgn")));
  EXPECT_TRUE(rows.contains(QStringLiteral("&2 /home/a/b&&c.hgn")));  // "&" of a path is no mnemonic
  EXPECT_EQ(Menus().RowAction(1, 10)->text(), exitRow);
  // Four: thirteen rows, the exit row in slot 12.
  shell.mruList = {QStringLiteral("/a.hgn"), QStringLiteral("/b.hgn"), QStringLiteral("/c.hgn"), QStringLiteral("/d.hgn")};
  rows = Rows(1);
  EXPECT_EQ(rows.size() - rows.count(QStringLiteral("-")), 13);
  EXPECT_EQ(rows.last(), exitRow);
  EXPECT_EQ(Menus().RowAction(1, 12)->text(), exitRow);
  // A gap ends the list.
  shell.mruList = {QStringLiteral("/a.hgn"), QString(), QStringLiteral("/c.hgn"), QString()};
  rows = Rows(1);
  EXPECT_EQ(rows.size() - rows.count(QStringLiteral("-")), 10);
}

TEST_F(MenuTest, WithoutDocumentOnlyTheProgramsCommandsRun) {
  // Edit: eight disabled rows with the two "cannot" captions.
  const QStringList edit = Rows(2);
  EXPECT_EQ(edit[0], QStringLiteral("元に戻せません"));
  EXPECT_EQ(edit[1], QStringLiteral("繰り返し出来ません"));
  EXPECT_TRUE(EnabledRows(2).empty());
  EXPECT_TRUE(CheckedRows("Edit").empty());
  // View: the palettes' rows alone are enabled in the table, with the
  // "show" captions of the three toggles.
  const QStringList disp = Rows(3);
  EXPECT_EQ(CheckedRows("Disp"), (std::vector<int>{3, 4}));
  EXPECT_TRUE(disp.contains(QStringLiteral("規制値ﾗｲﾝ表示(&R)")));
  EXPECT_TRUE(disp.contains(QStringLiteral("時間日影ﾗｲﾝ表示(&H)")));
  EXPECT_TRUE(disp.contains(QStringLiteral("等時間日影ﾗｲﾝ表示(&T)")));
  // Format and Transform: nothing, the alignment marks greyed (unchecked).
  EXPECT_TRUE(EnabledRows(4).empty());
  EXPECT_FALSE(Menus().RowAction(4, 3)->isChecked());
  EXPECT_TRUE(EnabledRows(5).empty());
  // Window: the four arrangement rows, disabled, without separator.
  EXPECT_EQ(Rows(6).size(), 4);
  EXPECT_TRUE(EnabledRows(6).empty());
  // File: new, open, printer setup and the exit row.
  EXPECT_EQ(EnabledRows(1), (std::vector<int>{0, 1, 7, 8}));
  // Help: What's-This mode and the version box (no help files installed).
  main->Operations().Add(QStringLiteral("VersionBox"), [](OpArgs&) {});
  EXPECT_EQ(EnabledRows(7), (std::vector<int>{1, 3}));
  // A disabled row explains itself in What's-This help.
  EXPECT_EQ(Menus().RowAction(2, 3)->whatsThis(), QStringLiteral("このｺﾏﾝﾄﾞは現在使用できません。"));
  EXPECT_EQ(Menus().RowAction(7, 3)->whatsThis(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報を表示します。"));
}

TEST_F(MenuTest, DocumentsOpeningAndClosingSwitchTheRows) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  // Activation: File 2..6, View 0..2 and Format 0..5 are enabled.
  EXPECT_EQ(CheckedRows("File"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(CheckedRows("Option"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  for (int r : {0, 1, 2}) EXPECT_NE(std::find(CheckedRows("Disp").begin(), CheckedRows("Disp").end(), r),
                                     CheckedRows("Disp").end());
  // Close is the main window's; save, save as, export, print and the
  // printer set-up the window's.
  EXPECT_EQ(EnabledRows(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The window minimised: as without a document.
  doc->SubWindow()->showMinimized();
  EXPECT_EQ(CheckedRows("File"), (std::vector<int>{0, 1, 7, 8, 9, 10, 11, 12}));
  EXPECT_TRUE(CheckedRows("Edit").empty());
  EXPECT_TRUE(CheckedRows("Option").empty());
  EXPECT_TRUE(CheckedRows("TransForm").empty());
  EXPECT_EQ(CheckedRows("Disp"), (std::vector<int>{3, 4}));
  EXPECT_EQ(Rows(2)[0], QStringLiteral("元に戻せません"));
  // Window: arrange icons only, and the window's own row marked.
  EXPECT_EQ(EnabledRows(6), (std::vector<int>{3, 4}));
  EXPECT_TRUE(Menus().RowAction(6, 4)->isChecked());
  // Restored, then closed from the File menu: the last window gone greys
  // the document rows again.
  doc->SubWindow()->showNormal();
  EXPECT_EQ(CheckedRows("Option"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  Menus().Fill(1);
  Menus().RowAction(1, 2)->trigger();
  EXPECT_EQ(shell.order, (std::vector<int16_t>{0}));
  EXPECT_EQ(CheckedRows("File"), (std::vector<int>{0, 1, 7, 8, 9, 10, 11, 12}));
  EXPECT_TRUE(CheckedRows("Option").empty());
}

TEST_F(MenuTest, StateSettersAskTheActiveWindow) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  OperationTable& ops = doc->Operations();
  std::vector<int> classesOn{1, -2, 0, 2, 4, 9, -1, 7};
  ops.Add(QStringLiteral("CheckSet"), [&classesOn](OpArgs& a) {
    a.Flag = std::find(classesOn.begin(), classesOn.end(), a.N) != classesOn.end();
  });
  ops.Add(QStringLiteral("CheckReP"), [](OpArgs& a) {
    a.Flag = a.N == 7;
    a.Text = a.N == 7 ? QStringLiteral("移動") : QString();
  });
  ops.Add(QStringLiteral("AlignCheck"), [](OpArgs& a) { a.N = 2; });
  // Edit: the next step after opening is a redo (the undo record's flag).
  QStringList edit = Rows(2);
  EXPECT_EQ(edit[0], QStringLiteral("やり直し (&U)移動"));
  EXPECT_EQ(edit[1], QStringLiteral("繰り返し出来ません"));
  EXPECT_EQ(CheckedRows("Edit"), (std::vector<int>{0, 2, 3, 4, 5, 6, 7}));
  // Rows whose class is on and whose operation exists are offered (the
  // conditional paste among them: its dialog's opener is there).
  EXPECT_EQ(EnabledRows(2), (std::vector<int>{0, 2, 3, 4, 5, 6, 7}));
  // View: the regulation lines shown on the current layer give the hide text.
  {
    auto layer = doc->WorkDB().OpenTable("Layer");
    ASSERT_TRUE(layer.ok());
    ASSERT_TRUE(layer->MoveTo(0).ok());  // layer 1
    ASSERT_TRUE(layer->Write({{"BMLDsp", true}, {"CanDsp", false}}).ok());
  }
  const QStringList disp = Rows(3);
  EXPECT_TRUE(disp.contains(QStringLiteral("規制値ﾗｲﾝ非表示(&R)"))) << disp.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(disp.contains(QStringLiteral("時間日影ﾗｲﾝ表示(&H)")));
  // Contours by class 7, regulation lines by class 8 (off here), shadows by CanDsp.
  EXPECT_EQ(CheckedRows("Disp"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Format: the current alignment (right) marked, front by class 2, back by 3.
  Menus().Fill(4);
  EXPECT_FALSE(Menus().RowAction(4, 3)->isChecked());
  EXPECT_TRUE(Menus().RowAction(4, 5)->isChecked());
  EXPECT_EQ(CheckedRows("Option"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // Transform: classes 4, 5, 6, 9, 10, 11, then 1, -1, -1.
  Menus().Fill(5);
  EXPECT_EQ(CheckedRows("TransForm"), (std::vector<int>{0, 3, 6, 7, 8}));
}

TEST_F(MenuTest, AlignmentRowsReturnToCentred) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  int16_t current = 1;
  std::vector<int> set;
  doc->Operations().Add(QStringLiteral("AlignCheck"), [&current](OpArgs& a) { a.N = current; });
  doc->Operations().Add(QStringLiteral("NewAlgSet"), [&set](OpArgs& a) { set.push_back(a.N); });
  struct Case {
    int16_t current;
    int16_t item;
    std::vector<int> expected;
  };
  const Case cases[] = {{1, 4, {}}, {1, 3, {0}}, {2, 5, {1}}, {0, 3, {1}}, {0, 5, {2}}};
  for (const Case& c : cases) {
    current = c.current;
    set.clear();
    Menus().MenuCmdRun(4, c.item);
    EXPECT_EQ(set, c.expected) << c.current << " " << c.item;
  }
}

// Every row of every drop-down names an operation of the drawing window or
// of the main window; a row is offered exactly when that operation exists.
TEST_F(MenuTest, DispatcherWalk) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  shell.mruList = {Sample(), QString(), QString(), QString()};
  main->Operations().Add(QStringLiteral("VersionBox"), [](OpArgs&) {});
  QStringList missing;
  for (int16_t menu = 1; menu <= 7; ++menu) {
    Menus().Fill(menu);
    for (QAction* a : Menus().Menu(menu)->actions()) {
      if (a->isSeparator()) continue;
      const auto row = static_cast<int16_t>(a->data().toInt());
      const std::optional<MenuCommand> cmd = MenuCommandOf(menu, row, 1);
      ASSERT_TRUE(cmd.has_value()) << menu << " " << row;
      const OperationTable& ops = cmd->Target == CmdTarget::Main ? main->Operations() : doc->Operations();
      const bool there = ops.Has(cmd->Name) && (cmd->Query.isEmpty() || ops.Has(cmd->Query));
      if (a->isEnabled()) EXPECT_TRUE(there) << menu << " " << row << " " << cmd->Name.toStdString();
      if (!there) {
        EXPECT_FALSE(a->isEnabled()) << menu << " " << row;
        if (!missing.contains(cmd->Name)) missing << cmd->Name;
      }
    }
  }
  std::cout << "Operations not built yet: " << missing.join(QStringLiteral(", ")).toStdString() << "\n";
}

TEST_F(MenuTest, DigitsAndLettersOfTheFileMenu) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  const QString other = QStringLiteral("/no/such/folder/gone.hgn");
  shell.mruList = {other, Sample(), QString(), QString()};
  // Digit 3: no third file, nothing happens and the menu stays open.
  QMenu* file = Open(1);
  QTest::keyClick(file, Qt::Key_3);
  EXPECT_TRUE(file->isVisible());
  EXPECT_TRUE(shell.mru.empty());
  // Digit 2: the second file opens into the fresh window.
  QTest::keyClick(file, Qt::Key_2);
  EXPECT_FALSE(file->isVisible());
  EXPECT_EQ(doc->FileStr(), Sample());
  EXPECT_EQ(shell.mru, (std::vector<QString>{Sample()}));
  // The same file again while it is the active window's: nothing.
  shell.mru.clear();
  QTest::keyClick(Open(1), Qt::Key_2);
  EXPECT_TRUE(shell.mru.empty());
  EXPECT_EQ(shell.order.size(), 2u);
  // A file that is gone: its message, and it leaves the list.
  QTest::keyClick(Open(1), Qt::Key_1);
  EXPECT_EQ(shell.mruDeleted, (std::vector<QString>{other}));
  ASSERT_FALSE(shell.messages.empty());
  // X: the exit row after the two files.
  QTest::keyClick(Open(1), Qt::Key_X);
  EXPECT_TRUE(main->IsUnloaded());
}

TEST_F(MenuTest, DigitsAndLetterMOfTheWindowMenu) {
  std::vector<int> listed;
  main->Operations().Add(QStringLiteral("WindowList"), [&listed](OpArgs&) { listed.push_back(1); });
  for (int i = 0; i < 8; ++i) ASSERT_NE(NewDoc(), nullptr);
  // Eight windows: all listed, digit 8 activates the eighth.
  EXPECT_EQ(Rows(6).size(), 4 + 1 + 8);
  const int16_t eighth = shell.order[8];
  QTest::keyClick(Open(6), Qt::Key_8);
  EXPECT_EQ(shell.order[1], eighth);
  EXPECT_TRUE(listed.empty());
  // Nine: seven windows and the row of the window list.
  ASSERT_NE(NewDoc(), nullptr);
  const QStringList rows = Rows(6);
  EXPECT_EQ(rows.size(), 4 + 1 + 7 + 1);
  EXPECT_EQ(rows.last(), QStringLiteral("その他のｳｨﾝﾄﾞｳ(&M)..."));
  EXPECT_TRUE(rows[5].startsWith(QStringLiteral("&1 Project")));
  QTest::keyClick(Open(6), Qt::Key_8);
  EXPECT_EQ(listed.size(), 1u);
  QTest::keyClick(Open(6), Qt::Key_M);
  EXPECT_EQ(listed.size(), 2u);
  // Digit 2 brings the second listed window forward.
  const int16_t second = shell.order[2];
  QTest::keyClick(Open(6), Qt::Key_2);
  EXPECT_EQ(shell.order[1], second);
}

TEST_F(MenuTest, LettersOfTheFormatMenu) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  // The line and fill rows run FcsColor (recorded here instead of opening
  // the dialogs).
  std::vector<int> styles;
  doc->Operations().Add(QStringLiteral("FcsColor"), [&styles](OpArgs& a) { styles.push_back(a.N); });
  // A letter that is no mnemonic does nothing; L is row 0, P row 1.
  QMenu* format = Open(4);
  QTest::keyClick(format, Qt::Key_Q);
  EXPECT_TRUE(format->isVisible());
  QTest::keyClick(format, Qt::Key_L);
  EXPECT_FALSE(format->isVisible());
  QTest::keyClick(Open(4), Qt::Key_P);
  EXPECT_EQ(styles, (std::vector<int>{0, 1}));
}

TEST_F(MenuTest, CtrlAcceleratorsFollowTheirRows) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  doc->SetFocus();
  // Ctrl+N: a new window.
  QTest::keyClick(doc->Zumen(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(shell.order.size(), 3u);
  auto* active = main->ActiveDoc();
  ASSERT_NE(active, nullptr);
  int copies = 0;
  bool selection = false;
  active->Operations().Add(QStringLiteral("FcsObjCopy"), [&copies](OpArgs&) { ++copies; });
  active->Operations().Add(QStringLiteral("CheckSet"), [&selection](OpArgs& a) { a.Flag = selection && a.N == 1; });
  // Ctrl+C with nothing selected is not taken; with a selection it copies.
  QTest::keyClick(active->Zumen(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 0);
  selection = true;
  QTest::keyClick(active->Zumen(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  // The window minimised: no document, no copy.
  active->SubWindow()->showMinimized();
  QTest::keyClick(main, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  // Shift+F1: What's-This mode, marked in the Help menu.
  QTest::keyClick(main, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
  Menus().Fill(7);
  EXPECT_TRUE(Menus().RowAction(7, 1)->isChecked());
  QWhatsThis::leaveWhatsThisMode();
  // Alt+Q ends the program.
  QTest::keyClick(main, Qt::Key_Q, Qt::AltModifier);
  EXPECT_TRUE(main->IsUnloaded());
}

TEST_F(MenuTest, WindowArrangements) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(NewDoc(), nullptr);
  const QSize client = main->Area()->viewport()->size();
  Menus().MenuCmdRun(6, 0);  // one above the other
  for (QMdiSubWindow* sub : main->Area()->subWindowList()) {
    EXPECT_EQ(sub->width(), client.width());
    EXPECT_NEAR(sub->height(), client.height() / 3, 1);
  }
  Menus().MenuCmdRun(6, 1);  // side by side
  for (QMdiSubWindow* sub : main->Area()->subWindowList()) {
    EXPECT_NEAR(sub->width(), client.width() / 3, 1);
    EXPECT_EQ(sub->height(), client.height());
  }
}

}  // namespace
}  // namespace hgn
