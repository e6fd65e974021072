// The menu bar, its keys and the program's drop-downs on the started
// program: what the keys open and run, and the drop-downs that close when the
// program loses the activation.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

class MenuBarDesktop : public testing::SitePlanProgram {
 protected:
  void TearDown() override {
    x.OtherProgramClose();
    testing::SitePlanProgram::TearDown();
  }
};

TEST_F(MenuBarDesktop, AGridListClosesWhenTheProgramLosesTheActivation) {
  QListWidget& list = Grids().ValueList(0);
  // The project window's zoning row with its list open.
  ClickRow(0, QStringLiteral("UseZoning"));
  x.Click(&Grids().DropButton(0));
  HGN_WAIT_FOR(list.isVisible() && list.count() > 0, "the row's list did not open");
  // The user turns to another program: the list closes with nothing chosen.
  const QString before = Grids().Editor(0).text();
  ASSERT_TRUE(x.OtherProgramActivate()) << "another program's window did not take the activation";
  HGN_EXPECT_WAIT_FOR(!list.isVisible(), "the list stayed open over the other program");
  EXPECT_EQ(Grids().Editor(0).text(), before);
  // Back in the program, the row's button opens the list again.
  x.OtherProgramClose();
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(main_->isActiveWindow(), "the program did not take the activation back");
  ClickRow(0, QStringLiteral("UseZoning"));
  x.Click(&Grids().DropButton(0));
  HGN_EXPECT_WAIT_FOR(list.isVisible(), "the row's list did not open again");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The box the bar highlights (0 File ... 6 Help), -1 none; the open drop-down, nullptr none.
int BarBox(QMenuBar* bar) { return static_cast<int>(bar->actions().indexOf(bar->activeAction())); }
QMenu* OpenDropDown(QMenuBar* bar) {
  for (QAction* a : bar->actions())
    if (a->menu() != nullptr && a->menu()->isVisible()) return a->menu();
  return nullptr;
}

TEST_F(MenuBarDesktop, TheKeysWalkTheBarAndItsDropDowns) {
  QMenuBar* bar = MenuBar();
  x.Click(FreeDrawingPoint());
  x.Settle();
  // Alt released alone: keyboard menu mode on the File box, nothing open.
  x.Key(QStringLiteral("Alt_L"));
  HGN_WAIT_FOR(BarBox(bar) == 0, "Alt alone did not highlight the File box");
  EXPECT_EQ(OpenDropDown(bar), nullptr);
  // Tab and Shift+Tab step through the boxes, round from File to Help.
  x.Key(QStringLiteral("Tab"));
  HGN_WAIT_FOR(BarBox(bar) == 1, "Tab did not move to the Edit box");
  x.Key(QStringLiteral("shift+Tab"));
  x.Key(QStringLiteral("shift+Tab"));
  HGN_WAIT_FOR(BarBox(bar) == 6, "Shift+Tab did not go round to the Help box");
  // A letter picks nothing in this mode; Esc leaves it.
  x.Key(QStringLiteral("e"));
  x.Settle();
  EXPECT_EQ(OpenDropDown(bar), nullptr);
  EXPECT_EQ(BarBox(bar), 6);
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(BarBox(bar) == -1, "Esc did not leave keyboard menu mode");

  // Alt+E opens the Edit drop-down with no row highlighted; Down then
  // highlights the first enabled row (select all, the only one here).
  x.Key(QStringLiteral("alt+e"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuEdit), "Alt+E did not open the Edit drop-down");
  QMenu* edit = OpenDropDown(bar);
  x.Settle();
  EXPECT_EQ(edit->activeAction(), nullptr);
  x.Key(QStringLiteral("Down"));
  HGN_WAIT_FOR(edit->activeAction() == main_->Menus().RowAction(kMenuEdit, 7), "Down did not highlight select all");
  // Esc closes it back into keyboard menu mode on its box; Alt leaves that.
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(OpenDropDown(bar) == nullptr && BarBox(bar) == 1, "Esc did not go back to the Edit box");
  x.Key(QStringLiteral("Alt_L"));
  HGN_WAIT_FOR(BarBox(bar) == -1, "Alt did not leave keyboard menu mode");

  // Enter in a drop-down with no row highlighted closes it and runs nothing.
  const size_t windows = shell_->DocOrder().size();
  x.Key(QStringLiteral("alt+f"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuFile), "Alt+F did not open the File drop-down");
  x.Key(QStringLiteral("Return"));
  HGN_WAIT_FOR(OpenDropDown(bar) == nullptr && BarBox(bar) == -1, "Enter did not close the menu");
  // With Down first, Enter runs the first row: a new drawing window.
  x.Key(QStringLiteral("alt+f"));
  HGN_WAIT_FOR(OpenDropDown(bar) != nullptr, "Alt+F did not open the File drop-down again");
  x.Key(QStringLiteral("Down"));
  x.Key(QStringLiteral("Return"));
  HGN_WAIT_FOR(shell_->DocOrder().size() == windows + 1, "Down and Enter did not open a new drawing window");
  EXPECT_EQ(OpenDropDown(bar), nullptr);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuBarDesktop, AFloatingPalettesCaptionFollowsTheProgramsActivation) {
  MainPalettes& pal = main_->Palettes();
  // The standard palette floating over the top of the drawing.
  pal.PaletteFloat(0, main_->mapToGlobal(QPoint(100, 160)));
  QDockWidget* d = pal.Panel(3);
  HGN_WAIT_FOR(d->isFloating() && d->windowHandle() != nullptr && d->windowHandle()->isExposed(),
               "the palette did not float");
  x.WindowManagerSettle();
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(main_->isActiveWindow(), "the main window is not active");
  // Active while the program is, inactive while another program is.
  HGN_EXPECT_WAIT_FOR(pal.Title(3)->IsActive(), "the palette's caption is not active");
  ASSERT_TRUE(x.OtherProgramActivate()) << "another program's window did not take the activation";
  HGN_EXPECT_WAIT_FOR(!pal.Title(3)->IsActive(), "the palette's caption stayed active");
  x.OtherProgramClose();
  x.Click(FreeDrawingPoint());
  HGN_EXPECT_WAIT_FOR(pal.Title(3)->IsActive(), "the palette's caption did not turn active again");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
