// The palettes and panels on the real main window: the start states, the
// buttons following the active drawing window, the commands the buttons run,
// the style toggles, the tool palette's keys, the layouts of the floating and
// docked palettes, the colour palette and the system colour refresh.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "geometry/coords.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class PaletteTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
  }
  MainPalettes& Pal() { return main->Palettes(); }
  GRPFrm* NewDoc() {
    auto* doc = static_cast<GRPFrm*>(main->NewDocWindow());
    QApplication::processEvents();
    return doc;
  }
  void Activate(GRPFrm* doc) {
    main->Area()->setActiveSubWindow(doc->SubWindow());
    QApplication::processEvents();
  }
  int16_t LayerZoom(GRPFrm* doc) {
    OpArgs a;
    EXPECT_TRUE(doc->Operations().Run(QStringLiteral("CheckZoom"), a));
    return a.N;
  }
  std::vector<int> EnabledStd() {
    std::vector<int> on;
    for (int i = 0; i < kStdButtonCount; ++i)
      if (Pal().MButton(i)->isEnabled()) on.push_back(i);
    return on;
  }

};

TEST_F(PaletteTest, StartStatesWithoutDocument) {
  // The selection tool is pressed; the panels carry their captions.
  EXPECT_EQ(Pal().CurrentTool(), 0);
  EXPECT_TRUE(Pal().Tool(0)->isChecked());
  for (int i = 1; i < kToolCount; ++i) EXPECT_FALSE(Pal().Tool(i)->isChecked()) << i;
  EXPECT_EQ(Pal().Tool(5)->toolTip(), QStringLiteral("敷地"));
  EXPECT_EQ(Pal().Panel(0)->windowTitle(), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｳｨﾝﾄﾞｳ"));
  EXPECT_EQ(Pal().Panel(1)->windowTitle(), QStringLiteral("ﾚｲﾔ ｳｨﾝﾄﾞｳ"));
  EXPECT_TRUE(Pal().Panel(0)->isFloating());
  EXPECT_FALSE(Pal().Panel(3)->isFloating());
  EXPECT_EQ(main->dockWidgetArea(Pal().Panel(3)), Qt::TopDockWidgetArea);
  // The refresh with no window: only the program's own commands.
  Pal().MenuStateSet(false);
  EXPECT_EQ(Pal().MButton(7)->toolTip(), QStringLiteral("元に戻せません"));
  EXPECT_EQ(Pal().MButton(8)->toolTip(), QStringLiteral("繰り返し出来ません"));
  EXPECT_EQ(EnabledStd(), (std::vector<int>{0, 1}));  // new and open; help waits for the help file
  for (int i = 0; i < kEditButtonCount; ++i) EXPECT_FALSE(Pal().EButton(i)->isEnabled()) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Pal().EditValue(i), -1);
  for (int c = 0; c < kTextCellCount; ++c) EXPECT_FALSE(Pal().TxtDai(c)->isEnabled());
  // What's-This of a disabled button: the generic topic.
  EXPECT_EQ(Pal().MButton(4)->whatsThis(), QStringLiteral("このｺﾏﾝﾄﾞは現在使用できません。"));
  EXPECT_EQ(Pal().MButton(0)->whatsThis(), QStringLiteral("新しいﾌﾟﾛｼﾞｪｸﾄの図面ｳｨﾝﾄﾞｳを開きます。"));
}

TEST_F(PaletteTest, PalettesFollowTheActiveWindow) {
  // Window A: the line tool and 100 % from the zoom list.
  GRPFrm* a = NewDoc();
  ASSERT_NE(a, nullptr);
  Activate(a);
  QTest::mouseClick(Pal().Tool(2), Qt::LeftButton);
  EXPECT_EQ(a->nowTool(), 2);
  ASSERT_TRUE(Pal().TxtDai(2)->isEnabled());
  Pal().TxtDai(2)->activated(4);
  EXPECT_EQ(LayerZoom(a), 4);
  EXPECT_EQ(static_cast<TextCell*>(Pal().TxtDai(2))->ShownText(), QStringLiteral("100 %"));
  // Window B opens with the selection tool and the whole page.
  GRPFrm* b = NewDoc();
  ASSERT_NE(b, nullptr);
  Activate(b);
  EXPECT_EQ(b->nowTool(), 0);
  EXPECT_TRUE(Pal().Tool(0)->isChecked());
  EXPECT_EQ(Pal().CurrentTool(), 0);
  EXPECT_EQ(Pal().TxtDai(2)->currentIndex(), 0);
  // Back to A: its tool and its zoom; then B again.
  Activate(a);
  EXPECT_TRUE(Pal().Tool(2)->isChecked());
  EXPECT_EQ(Pal().CurrentTool(), 2);
  EXPECT_EQ(Pal().TxtDai(2)->currentIndex(), 4);
  EXPECT_EQ(static_cast<TextCell*>(Pal().TxtDai(2))->ShownText(), QStringLiteral("100 %"));
  Activate(b);
  EXPECT_TRUE(Pal().Tool(0)->isChecked());
  EXPECT_EQ(Pal().TxtDai(2)->currentIndex(), 0);
  EXPECT_EQ(a->nowTool(), 2);
  // Clicking the current tool again changes nothing.
  QTest::mouseClick(Pal().Tool(0), Qt::LeftButton);
  EXPECT_EQ(b->nowTool(), 0);
}

TEST_F(PaletteTest, ButtonsRunTheirMenuCommands) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  Activate(doc);
  // The window offers the layer export (File row 5): the fourth button is
  // enabled with it.
  EXPECT_TRUE(Pal().MButton(3)->isEnabled());
  // The stand-in operations outlive the test's locals (the windows close in
  // the tear-down), so their state is shared.
  auto exported = std::make_shared<int>(0);
  auto printed = std::make_shared<int>(0);
  doc->Operations().Add(QStringLiteral("ExportSet"), [exported](OpArgs&) { ++*exported; });
  doc->Operations().Add(QStringLiteral("Insatu"), [printed](OpArgs&) { ++*printed; });
  Pal().MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  ASSERT_TRUE(Pal().MButton(3)->isEnabled());
  QTest::mouseClick(Pal().MButton(3), Qt::LeftButton);
  EXPECT_EQ(*exported, 1);
  // Pressed, dragged off and released elsewhere: it still runs.
  QTest::mousePress(Pal().MButton(3), Qt::LeftButton);
  QTest::mouseRelease(Pal().MButton(3), Qt::LeftButton, {}, QPoint(60, 40));
  EXPECT_EQ(*exported, 2);
  EXPECT_EQ(*printed, 0) << "the fourth button printed";
  // A button whose class does not allow it stays disabled though the
  // operation exists: cut needs a selection.
  auto selection = std::make_shared<bool>(false);
  doc->Operations().Add(QStringLiteral("FcsObjCut"), [](OpArgs&) {});
  doc->Operations().Add(QStringLiteral("CheckSet"), [selection](OpArgs& a) { a.Flag = a.N == 1 && *selection; });
  Pal().MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  EXPECT_FALSE(Pal().MButton(4)->isEnabled());
  *selection = true;
  Pal().MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  EXPECT_TRUE(Pal().MButton(4)->isEnabled());
  // The undo and repeat tips name the operation.
  doc->Operations().Add(QStringLiteral("BackObj"), [](OpArgs&) {});
  doc->Operations().Add(QStringLiteral("CheckReP"), [](OpArgs& a) {
    a.Flag = a.N == 7;
    a.Text = QStringLiteral("削除");
  });
  Pal().MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  EXPECT_EQ(Pal().MButton(7)->toolTip(), QStringLiteral("やり直し 削除"));
  doc->UndoRec()[3] = 1;  // the next step is an undo
  Pal().MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  EXPECT_EQ(Pal().MButton(7)->toolTip(), QStringLiteral("元に戻す 削除"));
  EXPECT_EQ(Pal().MButton(8)->toolTip(), QStringLiteral("繰り返し出来ません"));
  // The project window button shows the panel; the new-project button opens a window.
  Pal().Panel(0)->hide();
  ASSERT_TRUE(Pal().EButton(11)->isEnabled());
  QTest::mouseClick(Pal().EButton(11), Qt::LeftButton);
  EXPECT_FALSE(Pal().Panel(0)->isHidden());
  const auto before = main->Area()->subWindowList().size();
  QTest::mouseClick(Pal().MButton(0), Qt::LeftButton);
  EXPECT_EQ(main->Area()->subWindowList().size(), before + 1);
}

TEST_F(PaletteTest, StyleAndAlignmentToggles) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  auto styles = std::make_shared<std::vector<std::pair<int, bool>>>();
  auto aligns = std::make_shared<std::vector<int>>();
  OperationTable& ops = doc->Operations();
  ops.Add(QStringLiteral("FontCheck"), [](OpArgs& a) {
    a.Text = QStringLiteral("IPAPGothic");
    a.N = 0;
    a.Value = 10.5f;
  });
  ops.Add(QStringLiteral("AlignCheck"), [](OpArgs& a) { a.N = 0; });
  ops.Add(QStringLiteral("NewStySet"), [styles](OpArgs& a) { styles->emplace_back(a.N, a.Flag); });
  ops.Add(QStringLiteral("NewAlgSet"), [aligns](OpArgs& a) { aligns->push_back(a.N); });
  Activate(doc);
  Pal().EButtonReset();
  EXPECT_EQ(Pal().EditValue(0), 0);
  EXPECT_EQ(Pal().EditValue(3), 1);
  // Bold twice: on, then off.
  QTest::mouseClick(Pal().EButton(0), Qt::LeftButton);
  QTest::mouseClick(Pal().EButton(0), Qt::LeftButton);
  EXPECT_EQ(*styles, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
  // The active left alignment clicked: centred instead.
  QTest::mouseClick(Pal().EButton(3), Qt::LeftButton);
  EXPECT_EQ(Pal().EditValue(3), 0);
  EXPECT_EQ(Pal().EditValue(4), 1);
  // Centre clicked again stays on and applies centred again; right turns the others off.
  QTest::mouseClick(Pal().EButton(4), Qt::LeftButton);
  EXPECT_EQ(Pal().EditValue(4), 1);
  QTest::mouseClick(Pal().EButton(5), Qt::LeftButton);
  EXPECT_EQ(Pal().EditValue(3), 0);
  EXPECT_EQ(Pal().EditValue(4), 0);
  EXPECT_EQ(Pal().EditValue(5), 1);
  EXPECT_EQ(*aligns, (std::vector<int>{1, 1, 2}));
  // The size cell shows the selection's size.
  EXPECT_EQ(Pal().TxtDai(1)->currentText(), QStringLiteral("10.5"));
}

TEST_F(PaletteTest, ToolPaletteKeys) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  Activate(doc);
  // Two columns: Down moves two tools on, Right one, Tab round the end.
  ASSERT_EQ(Pal().ToolColumnsNow(), 2);
  QTest::keyClick(Pal().Tool(0), Qt::Key_Down);
  EXPECT_EQ(Pal().CurrentTool(), 2);
  QTest::keyClick(Pal().Tool(2), Qt::Key_Right);
  EXPECT_EQ(Pal().CurrentTool(), 3);
  QTest::keyClick(Pal().Tool(3), Qt::Key_Right);  // the edge: nothing
  EXPECT_EQ(Pal().CurrentTool(), 3);
  QTest::mouseClick(Pal().Tool(11), Qt::LeftButton);
  QTest::keyClick(Pal().Tool(11), Qt::Key_Tab);
  EXPECT_EQ(Pal().CurrentTool(), 0);
  QTest::keyClick(Pal().Tool(0), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Pal().CurrentTool(), 11);
  EXPECT_EQ(doc->nowTool(), 11);
  // Enter with a drawing tool enters an object by keyboard.
  auto entered = std::make_shared<int>(0);
  doc->Operations().Add(QStringLiteral("KeyObjSet"), [entered](OpArgs&) { ++*entered; });
  QTest::keyClick(Pal().Tool(11), Qt::Key_Return);
  EXPECT_EQ(*entered, 1);
  QTest::mouseClick(Pal().Tool(0), Qt::LeftButton);
  QTest::keyClick(Pal().Tool(0), Qt::Key_Return);
  EXPECT_EQ(*entered, 1);
}

TEST_F(PaletteTest, FloatingPaletteSnapsAndTheDockedRowCutsOff) {
  // Out of the bar: the stored layout 2, 352 pixels of client width.
  Pal().PaletteFloat(0, main->mapToGlobal(QPoint(100, 100)));
  QApplication::processEvents();
  QDockWidget* dock = Pal().Panel(3);
  PaletteBar* bar = Pal().Bar(0);
  ASSERT_TRUE(dock->isFloating());
  EXPECT_EQ(bar->Dock(), 3);
  EXPECT_EQ(bar->width(), 352);
  const int chrome = dock->width() - bar->width();
  // Dragged to exactly 404 of client width: layout 1; one pixel less: layout 2.
  dock->resize(404 + chrome, 30);
  QApplication::processEvents();
  EXPECT_EQ(Pal().FloatLayout(0), 1);
  EXPECT_EQ(bar->width(), 404);
  dock->resize(403 + chrome, dock->height());
  QApplication::processEvents();
  EXPECT_EQ(Pal().FloatLayout(0), 2);
  // Very narrow: layout 4, 127 wide; every button shown.
  dock->resize(60, 400);
  QApplication::processEvents();
  EXPECT_EQ(Pal().FloatLayout(0), 4);
  EXPECT_EQ(bar->width(), 127);
  for (int i = 0; i < kStdButtonCount; ++i) EXPECT_FALSE(Pal().MButton(i)->isHidden()) << i;
  // Docked in a narrow main window: cut off, the first button always shown.
  Pal().DockRowsSet(0);
  main->resize(300, 500);
  QApplication::processEvents();
  EXPECT_EQ(bar->Dock(), 0);
  EXPECT_TRUE(bar->IsCutOff());
  EXPECT_FALSE(Pal().MButton(0)->isHidden());
  EXPECT_TRUE(Pal().MButton(15)->isHidden());
  EXPECT_TRUE(Pal().MoniLbl(0)->parentWidget()->isHidden());
  for (int i = 0; i < kStdButtonCount; ++i) {
    const QWidget* b = Pal().MButton(i);
    if (!b->isHidden()) EXPECT_LE(b->geometry().right() + 11, bar->width()) << i;
  }
  main->resize(1000, 700);
  QApplication::processEvents();
  EXPECT_FALSE(bar->IsCutOff());
  EXPECT_FALSE(Pal().MButton(15)->isHidden());
}

TEST_F(PaletteTest, PaletteMarksInTheViewMenuAndTheirToggle) {
  MainMenus& menus = main->Menus();
  menus.Fill(3);
  EXPECT_TRUE(menus.RowAction(3, 3)->isChecked());
  EXPECT_TRUE(menus.RowAction(3, 4)->isChecked());
  menus.PBClick(3, 4);
  EXPECT_TRUE(Pal().Panel(4)->isHidden());
  menus.Fill(3);
  EXPECT_FALSE(menus.RowAction(3, 4)->isChecked());
  menus.PBClick(3, 4);
  EXPECT_FALSE(Pal().Panel(4)->isHidden());
}

TEST_F(PaletteTest, ColourPaletteMarkAndTheSystemColourRefresh) {
  std::array<int32_t, 48> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int32_t>(0x040302 * i);
  Pal().SetColorTable(table);
  Pal().Iro()->IroSelectSet(1, table[47]);
  EXPECT_EQ(Pal().Iro()->Target(), 1);
  EXPECT_TRUE(Pal().Iro()->MarkShown());
  EXPECT_EQ(Pal().Iro()->MarkTwips(), QPoint(1290, 1800));
  Pal().Iro()->IroSelectSet(1, -1);
  EXPECT_FALSE(Pal().Iro()->MarkShown());
  // Nothing changed: nothing repainted; new button colours: once.
  EXPECT_FALSE(Pal().ButtonColoursRefresh());
  const QPalette old = QApplication::palette();
  QPalette changed = old;
  changed.setColor(QPalette::Button, QColor(200, 180, 160));
  QApplication::setPalette(changed);
  EXPECT_TRUE(Pal().ButtonColoursRefresh());
  EXPECT_FALSE(Pal().ButtonColoursRefresh());
  QApplication::setPalette(old);
}

TEST_F(PaletteTest, PanelCaptionsFocusKeysAndTheFocusMemory) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  Activate(doc);
  // Choosing a tool makes the tool palette's caption the active one.
  QTest::mouseClick(Pal().Tool(4), Qt::LeftButton);
  EXPECT_TRUE(Pal().Title(2)->IsActive());
  EXPECT_FALSE(Pal().Title(0)->IsActive());
  // Ctrl+R: the project window gets the focus and the active caption.
  main->activateWindow();
  QTest::keyClick(doc->Zumen(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(Pal().Title(0)->IsActive());
  EXPECT_FALSE(Pal().Title(2)->IsActive());
  EXPECT_EQ(Pal().PanelFocusWidget(), Pal().Panel(0)->widget());
  // Each panel is a window of its own, made the active one; the caption
  // follows the focus into it.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Pal().Panel(0)->isActiveWindow(); }));
  EXPECT_TRUE(Pal().Title(0)->IsActive());
  // F4: the layer window; Ctrl+T: the current tool's button.
  QTest::keyClick(doc->Zumen(), Qt::Key_F4);
  EXPECT_TRUE(Pal().Title(1)->IsActive());
  EXPECT_TRUE(QTest::qWaitFor([this] { return Pal().Panel(1)->isActiveWindow(); }));
  QTest::keyClick(doc->Zumen(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(Pal().Title(2)->IsActive());
  EXPECT_EQ(Pal().PanelFocusWidget(), Pal().Tool(4));
  EXPECT_TRUE(QTest::qWaitFor([this] { return Pal().Panel(2)->isActiveWindow(); }));
  EXPECT_TRUE(Pal().Title(2)->IsActive());
  // Away to another program and back: every caption inactive meanwhile,
  // then the tool palette's again with its button.
  QApplicationStateChangeEvent away(Qt::ApplicationInactive);
  QApplication::sendEvent(qApp, &away);
  for (int p = 0; p < 3; ++p) EXPECT_FALSE(Pal().Title(p)->IsActive()) << p;
  QApplicationStateChangeEvent back(Qt::ApplicationActive);
  QApplication::sendEvent(qApp, &back);
  // Once the input that came with the activation is handled.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Pal().Title(2)->IsActive(); }));
  // A hidden panel's key is not taken.
  Pal().Panel(0)->close();
  PanelTitle* t0 = Pal().Title(0);
  QTest::keyClick(doc->Zumen(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(t0->IsActive());
}

TEST_F(PaletteTest, MonitorFollowsThePointer) {
  GRPFrm* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  Activate(doc);
  EXPECT_EQ(Pal().MoniLbl(0)->text(), QStringLiteral("LT"));
  EXPECT_EQ(Pal().MoniLbl(1)->text(), QStringLiteral("XY"));
  const QRect sheet = doc->SheetRect();
  ASSERT_GT(sheet.width(), 0);
  // A quarter of the way across and half way down the paper.
  const QPoint at(sheet.left() + sheet.width() / 4, sheet.top() + sheet.height() / 2);
  QTest::mouseMove(doc->Zumen(), at);
  const double px = (at.x() - sheet.left()) * double(doc->nowPaper().W) / sheet.width();
  const double py = (at.y() - sheet.top()) * double(doc->nowPaper().H) / sheet.height();
  EXPECT_EQ(Pal().MoniLbl(0)->text(), QString::asprintf("%.1f , %.1f", px, py));
  const double rx = (px - doc->MoniOrigin().X) * doc->MoniScale();
  const double ry = (doc->MoniOrigin().Y - py) * doc->MoniScale();
  EXPECT_EQ(Pal().MoniLbl(1)->text(), QString::asprintf("%.1f , %.1f", rx, ry));
}

}  // namespace
}  // namespace hgn
