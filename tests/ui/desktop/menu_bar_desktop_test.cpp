// The menu bar, its keys and the program's drop-downs on the started
// program: what the keys open and run, and the drop-downs that close when the
// program loses the activation.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QToolButton>
#include <QWhatsThis>

#include "app/version_box.h"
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

TEST_F(MenuBarDesktop, InKeyboardMenuModeOnlyEnterOpensTheHighlightedBox) {
  QMenuBar* bar = MenuBar();
  x.Click(FreeDrawingPoint());
  x.Settle();
  // Alt released alone: the File box highlighted, nothing open.
  x.Key(QStringLiteral("Alt_L"));
  HGN_WAIT_FOR(BarBox(bar) == 0, "Alt alone did not highlight the File box");
  // Down, Up and Space leave the box highlighted and open nothing.
  for (const char* k : {"Down", "Up", "space"}) {
    SCOPED_TRACE(k);
    x.Key(QString::fromLatin1(k));
    x.Settle();
    EXPECT_EQ(OpenDropDown(bar), nullptr);
    EXPECT_EQ(BarBox(bar), 0);
  }
  // Enter opens the File drop-down.
  x.Key(QStringLiteral("Return"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuFile), "Enter did not open the File drop-down");
  x.Key(QStringLiteral("Escape"));
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(OpenDropDown(bar) == nullptr && BarBox(bar) == -1, "Esc twice did not leave the menu");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuBarDesktop, AltAloneStartsOnTheFileBoxWhileThePointerRestsOnAnother) {
  QMenuBar* bar = MenuBar();
  x.Click(FreeDrawingPoint());
  x.Settle();
  // The pointer rests on the Format box: it is highlighted.
  QAction* format = bar->actions().at(3);
  x.MoveTo(x.At(bar, bar->actionGeometry(format).center()));
  HGN_WAIT_FOR(BarBox(bar) == 3, "the pointer on the Format box did not highlight it");
  // Alt released alone: keyboard menu mode on the File box, and Right goes
  // on to the Edit box, while the pointer stays where it was.
  x.Key(QStringLiteral("Alt_L"));
  HGN_WAIT_FOR(bar->hasFocus(), "Alt alone did not enter keyboard menu mode");
  x.Settle();
  EXPECT_EQ(BarBox(bar), 0);
  x.Key(QStringLiteral("Right"));
  x.Settle();
  EXPECT_EQ(BarBox(bar), 1);
  EXPECT_EQ(OpenDropDown(bar), nullptr);
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(!bar->hasFocus(), "Esc did not leave keyboard menu mode");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// Alt pressed and released alone while a property grid (its host or its
// cell editor) has the keys: keyboard menu mode on the File box, nothing
// dropped down; the keys then walk the bar, and Esc (or Alt once more)
// gives them back to the grid. In both grids, host and editor each twice.
TEST_F(MenuBarDesktop, AltAloneInAPropertyGridHighlightsTheFileBoxAndOpensNothing) {
  QMenuBar* bar = MenuBar();
  const struct {
    int grid;
    const char* row;
    bool editor;  // the cell editor has the keys, else the grid's host
    const char* leave;
  } walks[] = {{0, "Company", false, "Escape"},
               {1, "DrawingName", true, "Escape"},
               {0, "Address", true, "Alt_L"},
               {1, "DrawingNo", false, "Alt_L"}};
  for (const auto& w : walks) {
    SCOPED_TRACE(std::string(w.row) + (w.editor ? " in the editor, " : " in the grid, ") + w.leave);
    ClickRow(w.grid, QString::fromLatin1(w.row));
    QWidget* keys = &Grids().Table(w.grid);
    if (w.editor) {
      x.Key(QStringLiteral("Tab"));
      keys = &Grids().Editor(w.grid);
    }
    HGN_WAIT_FOR(keys->hasFocus(), "the grid's control took no focus");
    x.Key(QStringLiteral("Alt_L"));
    HGN_WAIT_FOR(BarBox(bar) == 0 || OpenDropDown(bar) != nullptr, "Alt alone did nothing");
    x.Settle();
    EXPECT_EQ(OpenDropDown(bar), nullptr) << "Alt alone dropped a menu down";
    EXPECT_EQ(BarBox(bar), 0);
    EXPECT_TRUE(main_->Palettes().Title(w.grid)->IsActive()) << "the grid's caption turned inactive";
    // The keys are the bar's: Right goes on to the Edit box, opening nothing.
    x.Key(QStringLiteral("Right"));
    HGN_EXPECT_WAIT_FOR(BarBox(bar) == 1, "Right did not move the highlight to the Edit box");
    EXPECT_EQ(OpenDropDown(bar), nullptr);
    // Esc or Alt leaves the menu; the grid's control has the keys again.
    x.Key(QString::fromLatin1(w.leave));
    HGN_WAIT_FOR(OpenDropDown(bar) == nullptr && BarBox(bar) == -1, std::string(w.leave) + " did not leave the menu");
    // (Alt pressed in the grid hands its keys to the row's editor.)
    HGN_EXPECT_WAIT_FOR(Grids().Editor(w.grid).hasFocus(), "the grid did not get the keys back");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The same on the tool palette: Alt alone on the current tool's button
// highlights the File box, Enter there opens its drop-down, and once the
// menu is left the tool's button has the keys again. Twice.
TEST_F(MenuBarDesktop, AltAloneOnTheToolPaletteHighlightsTheFileBox) {
  QMenuBar* bar = MenuBar();
  QToolButton* tool = main_->Palettes().Tool(0);
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "first walk" : "second walk");
    ASSERT_TRUE(ClickUncovered(tool)) << "the tool palette stays covered";
    HGN_WAIT_FOR(tool->hasFocus(), "the tool's button took no focus");
    x.Key(QStringLiteral("Alt_L"));
    HGN_WAIT_FOR(BarBox(bar) == 0 || OpenDropDown(bar) != nullptr, "Alt alone did nothing");
    x.Settle();
    EXPECT_EQ(OpenDropDown(bar), nullptr) << "Alt alone dropped a menu down";
    EXPECT_TRUE(main_->Palettes().Title(2)->IsActive()) << "the tool palette's caption turned inactive";
    x.Key(QStringLiteral("Return"));
    HGN_EXPECT_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuFile), "Enter did not open the File drop-down");
    x.Key(QStringLiteral("Escape"));
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(OpenDropDown(bar) == nullptr && BarBox(bar) == -1, "Esc twice did not leave the menu");
    HGN_EXPECT_WAIT_FOR(tool->hasFocus(), "the tool's button did not get the keys back");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuBarDesktop, ThePointerMovesAnOpenMenuBetweenTheBoxesAndTheCaptionIcon) {
  QMenuBar* bar = MenuBar();
  QMdiSubWindow* sub = doc->SubWindow();
  QMenu* control = sub->systemMenu();
  ASSERT_NE(control, nullptr);
  // The drawing window maximised: its caption icon stands on the bar.
  x.DoubleClick(sub->mapToGlobal(QPoint(sub->width() / 2, 6)));
  HGN_WAIT_FOR(sub->isMaximized(), "the double click did not maximise the drawing window");
  QWidget* icon = nullptr;
  HGN_WAIT_FOR((icon = bar->cornerWidget(Qt::TopLeftCorner)) != nullptr && icon->isVisible(),
               "no caption icon on the menu bar");
  x.Click(FreeDrawingPoint());
  x.Settle();
  // The File drop-down opened by a click; the pointer onto the icon moves
  // the open menu to the control drop-down there.
  x.Click(bar, bar->actionGeometry(bar->actions().at(0)).center());
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuFile), "a click did not open the File drop-down");
  x.MoveTo(x.At(icon, icon->rect().center()));
  HGN_WAIT_FOR(control->isVisible() && OpenDropDown(bar) == nullptr,
               "the pointer on the caption icon did not open the control drop-down");
  // From there, the pointer onto the Edit box opens the Edit drop-down.
  x.MoveTo(x.At(bar, bar->actionGeometry(bar->actions().at(1)).center()));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuEdit) && !control->isVisible(),
               "the pointer on the Edit box did not open its drop-down");
  x.Key(QStringLiteral("Escape"));
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(OpenDropDown(bar) == nullptr && !control->isVisible(), "Esc did not close the menu");
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuBarDesktop, AClickElsewhereClosesTheDropDownAndReachesTheControlThere) {
  QMenuBar* bar = MenuBar();
  x.Click(FreeDrawingPoint());
  x.Settle();
  ASSERT_EQ(doc->nowTool(), 0);
  // The Help drop-down opened by a click, then one click on a tool button:
  // the drop-down closes and the tool is chosen.
  x.Click(bar, bar->actionGeometry(bar->actions().at(6)).center());
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuHelp), "a click did not open the Help drop-down");
  x.Click(main_->Palettes().Tool(4));
  HGN_WAIT_FOR(doc->nowTool() == 4, "one click on the tool button did not choose the tool");
  EXPECT_EQ(OpenDropDown(bar), nullptr);
  EXPECT_EQ(BarBox(bar), -1);
  // The same with the drop-down opened from the keys.
  x.Key(QStringLiteral("alt+h"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuHelp), "Alt+H did not open the Help drop-down");
  x.Click(main_->Palettes().Tool(0));
  HGN_WAIT_FOR(doc->nowTool() == 0, "one click on the selection tool did not choose it");
  EXPECT_EQ(OpenDropDown(bar), nullptr);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuBarDesktop, ADropDownOpenedByAClickStaysOpenWhenTheKeyboardReachesItLate) {
  // A drop-down takes the keyboard with a grab as it opens: the server tells
  // the main window it lost the keyboard and the drop-down that it got it.
  // A loaded machine may hand the second report on long after the first;
  // the program has not been left by the user meanwhile, so the drop-down
  // stays open and takes the keys.
  QMenuBar* bar = MenuBar();
  QMenu* file = main_->Menus().Menu(kMenuFile);
  x.Click(FreeDrawingPoint());
  x.Settle();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const size_t windows = shell_->DocOrder().size();
    x.GrabFocusInLate(400);
    x.Click(bar, bar->actionGeometry(bar->actions().at(0)).center());
    HGN_WAIT_FOR(x.GrabFocusInSent(), "the report of the drop-down's keyboard was not sent on");
    x.Settle();
    ASSERT_TRUE(file->isVisible()) << "the File drop-down closed before the keyboard reached it";
    EXPECT_EQ(QApplication::activePopupWidget(), file);
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    // Down then Enter runs its first row: a new drawing window.
    x.Key(QStringLiteral("Down"));
    x.Key(QStringLiteral("Return"));
    HGN_WAIT_FOR(shell_->DocOrder().size() == windows + 1, "Down and Enter did not open a new drawing window");
    EXPECT_EQ(OpenDropDown(bar), nullptr);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuBarDesktop, AnOpenDropDownTakesEveryKeyAndCtrlWithALetterPicksItsRow) {
  QMenuBar* bar = MenuBar();
  x.Click(FreeDrawingPoint());
  x.Settle();
  const size_t windows = shell_->DocOrder().size();
  // The Edit drop-down with its first enabled row highlighted.
  x.Key(QStringLiteral("alt+e"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuEdit), "Alt+E did not open the Edit drop-down");
  QMenu* edit = OpenDropDown(bar);
  x.Key(QStringLiteral("Down"));
  HGN_WAIT_FOR(edit->activeAction() != nullptr, "Down highlighted no row");
  QAction* row = edit->activeAction();
  // Keys that are none of the drop-down's do nothing: the row stays
  // highlighted, nothing runs (N is no letter of the Edit menu, so Ctrl+N
  // makes no new drawing window).
  for (const char* k : {"space", "F4", "ctrl+n"}) {
    SCOPED_TRACE(k);
    x.Key(QString::fromLatin1(k));
    x.Settle();
    EXPECT_EQ(OpenDropDown(bar), edit);
    EXPECT_EQ(edit->activeAction(), row);
    EXPECT_EQ(shell_->DocOrder().size(), windows);
  }
  x.Key(QStringLiteral("Escape"));
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(OpenDropDown(bar) == nullptr && BarBox(bar) == -1, "Esc twice did not leave the menu");
  // In the File drop-down Ctrl+R is its letter R: the close row closes the
  // drawing window (the key's own command would focus the project window).
  x.Key(QStringLiteral("alt+f"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuFile), "Alt+F did not open the File drop-down");
  x.Key(QStringLiteral("ctrl+r"));
  HGN_WAIT_FOR(shell_->DocOrder().size() == windows - 1, "Ctrl+R in the File drop-down did not close the window");
  EXPECT_EQ(OpenDropDown(bar), nullptr);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuBarDesktop, LeftAndRightReachTheDrawingWindowsControlMenuBesideTheBoxes) {
  QMenuBar* bar = MenuBar();
  QMdiSubWindow* sub = doc->SubWindow();
  QMenu* control = sub->systemMenu();
  ASSERT_NE(control, nullptr);
  const auto nothingOpen = [&] { return OpenDropDown(bar) == nullptr && !control->isVisible(); };

  // A drawing window in its normal state: Left from the File box opens its
  // control menu at its own caption icon.
  x.Click(FreeDrawingPoint());
  x.Settle();
  x.Key(QStringLiteral("Alt_L"));
  HGN_WAIT_FOR(BarBox(bar) == 0, "Alt alone did not highlight the File box");
  x.Key(QStringLiteral("Left"));
  HGN_WAIT_FOR(control->isVisible() && OpenDropDown(bar) == nullptr,
               "Left from the File box did not open the drawing window's control menu");
  // Right there opens the File drop-down, Left from it the control menu again.
  x.Key(QStringLiteral("Right"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuFile) && !control->isVisible(),
               "Right in the control menu did not open the File drop-down");
  x.Key(QStringLiteral("Left"));
  HGN_WAIT_FOR(control->isVisible() && OpenDropDown(bar) == nullptr,
               "Left in the File drop-down did not open the control menu");
  // Esc closes a normal window's control menu and leaves the menu.
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(nothingOpen() && BarBox(bar) == -1, "Esc did not close the control menu");

  // The drawing window maximised: its caption icon stands on the bar.
  x.DoubleClick(sub->mapToGlobal(QPoint(sub->width() / 2, 6)));
  HGN_WAIT_FOR(sub->isMaximized(), "the double click did not maximise the drawing window");
  QWidget* icon = nullptr;
  HGN_WAIT_FOR((icon = bar->cornerWidget(Qt::TopLeftCorner)) != nullptr && icon->isVisible(),
               "no caption icon on the menu bar");
  x.Click(FreeDrawingPoint());
  x.Settle();
  // Left from the File box moves the highlight to the caption icon: no box
  // is highlighted and nothing opens; Enter there opens the control menu
  // under the icon.
  x.Key(QStringLiteral("Alt_L"));
  HGN_WAIT_FOR(BarBox(bar) == 0, "Alt alone did not highlight the File box");
  x.Key(QStringLiteral("Left"));
  x.Settle();
  EXPECT_EQ(BarBox(bar), -1) << "Left from the File box did not leave the boxes";
  EXPECT_TRUE(nothingOpen()) << "Left from the File box opened a menu";
  x.Key(QStringLiteral("Return"));
  HGN_WAIT_FOR(control->isVisible(), "Enter at the caption icon did not open the control menu");
  const QPoint under = icon->mapToGlobal(QPoint(0, icon->height()));
  EXPECT_LE(std::abs(control->geometry().left() - under.x()), icon->width()) << "the control menu is not at the icon";
  EXPECT_LE(std::abs(control->geometry().top() - under.y()), icon->height()) << "the control menu is not under the icon";
  Shot(QStringLiteral("control-menu-at-icon"));
  // From the control menu, Right opens File, Left from File comes back,
  // and Left again goes round to Help.
  x.Key(QStringLiteral("Right"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuFile) && !control->isVisible(),
               "Right in the control menu did not open the File drop-down");
  x.Key(QStringLiteral("Left"));
  HGN_WAIT_FOR(control->isVisible() && OpenDropDown(bar) == nullptr,
               "Left in the File drop-down did not open the control menu at the icon");
  x.Key(QStringLiteral("Left"));
  HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuHelp) && !control->isVisible(),
               "Left in the control menu did not open the Help drop-down");
  // Esc goes back to the Help box; Right from there reaches the icon, and
  // Right again the File box.
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(OpenDropDown(bar) == nullptr && BarBox(bar) == 6, "Esc did not go back to the Help box");
  x.Key(QStringLiteral("Right"));
  x.Settle();
  EXPECT_EQ(BarBox(bar), -1) << "Right from the Help box did not reach the icon";
  EXPECT_TRUE(nothingOpen());
  x.Key(QStringLiteral("Right"));
  HGN_WAIT_FOR(BarBox(bar) == 0 && nothingOpen(), "Right from the icon did not highlight the File box");
  // Esc in the control menu at the icon goes back to the icon; Alt there
  // leaves the menu, and its release does not enter it again.
  x.Key(QStringLiteral("Left"));
  x.Key(QStringLiteral("Return"));
  HGN_WAIT_FOR(control->isVisible(), "Enter at the caption icon did not open the control menu again");
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(nothingOpen(), "Esc did not close the control menu");
  x.Key(QStringLiteral("Left"));
  HGN_WAIT_FOR(BarBox(bar) == 6, "Left from the icon did not highlight the Help box");
  x.Key(QStringLiteral("Right"));
  x.Key(QStringLiteral("Alt_L"));
  x.Settle();
  EXPECT_EQ(BarBox(bar), -1) << "Alt at the icon entered keyboard menu mode";
  EXPECT_TRUE(nothingOpen());
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A click on the box of the open drop-down closes it and leaves that box
// highlighted at once, the pointer resting on it; the bar no longer has the
// input, so the pointer moved to the next box only highlights that one.
TEST_F(MenuBarDesktop, ClickingTheBoxOfTheOpenDropDownClosesItAndLeavesTheBoxHighlighted) {
  QMenuBar* bar = MenuBar();
  const QList<QAction*> boxes = bar->actions();
  const QPoint edit = bar->mapToGlobal(bar->actionGeometry(boxes[1]).center());
  const QPoint view = bar->mapToGlobal(bar->actionGeometry(boxes[2]).center());
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    x.Click(FreeDrawingPoint());
    x.Settle();
    x.Click(edit);
    HGN_WAIT_FOR(OpenDropDown(bar) == main_->Menus().Menu(kMenuEdit), "a click on the Edit box did not open it");
    x.Click(edit);
    HGN_WAIT_FOR(OpenDropDown(bar) == nullptr, "a click on the Edit box did not close its drop-down");
    HGN_EXPECT_WAIT_FOR(BarBox(bar) == 1, "the Edit box is not highlighted with the pointer resting on it");
    x.MoveTo(view);
    HGN_EXPECT_WAIT_FOR(BarBox(bar) == 2, "the pointer on the View box did not highlight it");
    x.Settle();
    EXPECT_EQ(OpenDropDown(bar), nullptr) << "the pointer on a box opened its drop-down";
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The drawing window's control menu takes the keys as the boxes' drop-downs
// do: the letter of a disabled row closes it, Ctrl with a letter picks that
// letter's row, and keys that are none of its own do nothing.
TEST_F(MenuBarDesktop, TheControlMenuTakesEveryKeyAndTheLetterOfADisabledRowClosesIt) {
  QMenuBar* bar = MenuBar();
  QMdiSubWindow* sub = doc->SubWindow();
  QMenu* control = sub->systemMenu();
  ASSERT_NE(control, nullptr);
  QDockWidget* layerWindow = main_->Palettes().Panel(1);
  // Opened from the keys: at the window's own icon while it is in its
  // normal state, at the icon on the bar once it is maximised.
  const auto open = [&] {
    x.Click(FreeDrawingPoint());
    x.Settle();
    x.Key(QStringLiteral("Alt_L"));
    HGN_WAIT_FOR(BarBox(bar) == 0, "Alt alone did not highlight the File box");
    x.Key(QStringLiteral("Left"));
    if (sub->isMaximized()) x.Key(QStringLiteral("Return"));
    HGN_WAIT_FOR(control->isVisible(), "the control menu did not open");
  };
  // Normal state: restore (R) is the disabled row; maximised: move (M).
  for (const char* disabled : {"r", "ctrl+m"}) {
    SCOPED_TRACE(disabled);
    const bool maximized = sub->isMaximized();
    open();
    if (HasFatalFailure()) return;
    for (const char* k : {"space", "F4", "5", "q"}) {
      SCOPED_TRACE(k);
      x.Key(QString::fromLatin1(k));
      x.Settle();
      EXPECT_TRUE(control->isVisible()) << "a key that is none of the menu's closed it";
      EXPECT_FALSE(layerWindow->isAncestorOf(QApplication::focusWidget())) << "F4 reached the program";
    }
    x.Key(QString::fromLatin1(disabled));
    HGN_EXPECT_WAIT_FOR(!control->isVisible() && OpenDropDown(bar) == nullptr,
                        "the letter of a disabled row did not close the menu");
    x.Settle();
    EXPECT_EQ(sub->isMaximized(), maximized);
    EXPECT_FALSE(sub->isMinimized());
    if (maximized) break;
    // Ctrl+X there is its letter X: the maximise row runs.
    open();
    x.Key(QStringLiteral("ctrl+x"));
    HGN_WAIT_FOR(sub->isMaximized(), "Ctrl+X in the control menu did not maximise the window");
    EXPECT_FALSE(control->isVisible());
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuBarDesktop, APanelsCaptionFollowsTheFocusAndTheFocusComesBackWithTheProgram) {
  MainPalettes& pal = main_->Palettes();
  // The floating panel whose caption is active: 0 project window, 1 layer
  // window, 2 tool palette; -1 none, -2 more than one.
  const auto activePanel = [&] {
    int active = -1;
    for (int p = 0; p < 3; ++p)
      if (pal.Title(p)->IsActive()) active = active == -1 ? p : -2;
    return active;
  };
  QWidget* zumen = doc->Zumen();
  // The drawing has the focus: no caption is active.
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(zumen->hasFocus() && activePanel() == -1, "a caption is active while the drawing has the focus");
  // A click into the project window's grid, then into the layer window's:
  // each panel's caption turns active, the other's inactive.
  ClickRow(0, QStringLiteral("Address"));
  HGN_WAIT_FOR(activePanel() == 0, "the project window's caption did not turn active");
  ClickRow(1, QStringLiteral("MergeBottom"));
  HGN_WAIT_FOR(activePanel() == 1, "the layer window's caption did not turn active");
  QPointer<QWidget> focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  ASSERT_TRUE(pal.Panel(1)->isAncestorOf(focus)) << focus->metaObject()->className();
  // Another program takes the activation: no caption is active.
  ASSERT_TRUE(x.OtherProgramActivate()) << "another program's window did not take the activation";
  HGN_WAIT_FOR(activePanel() == -1, "a caption stayed active with another program active");
  // Back in the program (the other program's window goes away): the layer
  // window's caption is active again and its control has the focus.
  x.OtherProgramClose();
  HGN_WAIT_FOR(activePanel() == 1 && QApplication::focusWidget() == focus,
               "the layer window did not get its caption and the focus back");
  Shot(QStringLiteral("layer-caption-back"));
  // The tool palette's current tool clicked: its caption.
  x.Click(pal.Tool(0));
  HGN_WAIT_FOR(activePanel() == 2, "the tool palette's caption did not turn active");
  // The drawing again: no caption; another program and back leave the
  // focus in the drawing.
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(zumen->hasFocus() && activePanel() == -1, "a caption stayed active after a click into the drawing");
  ASSERT_TRUE(x.OtherProgramActivate()) << "another program's window did not take the activation";
  HGN_WAIT_FOR(!main_->isActiveWindow(), "the program kept the activation");
  x.OtherProgramClose();
  HGN_WAIT_FOR(main_->isActiveWindow() && zumen->hasFocus(), "the drawing did not get the focus back");
  x.Settle();
  EXPECT_EQ(activePanel(), -1);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The version box opened from the keys while a grid has the focus, closed
// at once, then again after another program was taken and left while it was
// up: each time the grid gets the focus back, its panel's caption active.
TEST_F(MenuBarDesktop, TheGridGetsTheFocusBackFromABoxAlsoWhenTheProgramWasLeftMeanwhile) {
  MainPalettes& pal = main_->Palettes();
  ClickRow(0, QStringLiteral("Address"));
  HGN_WAIT_FOR(pal.Title(0)->IsActive(), "the project window's caption did not turn active");
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "another program taken meanwhile" : "closed at once");
    bool answered = false;
    WhenActive<InfFrm>(
        [this, leave](InfFrm& box) {
          if (leave) {
            ASSERT_TRUE(x.OtherProgramActivate()) << "another program's window did not take the activation";
            HGN_WAIT_FOR(!box.isActiveWindow(), "the version box kept the activation");
            x.OtherProgramClose();
            HGN_WAIT_FOR(box.isActiveWindow(), "the version box did not get the activation back");
          }
          x.Click(box.OkButton());
        },
        &answered);
    // ﾍﾙﾌﾟ → ﾊﾞｰｼﾞｮﾝ情報 from the keys.
    x.Key(QStringLiteral("alt+h"));
    HGN_WAIT_FOR(OpenDropDown(MenuBar()) == main_->Menus().Menu(kMenuHelp), "Alt+H did not open the Help drop-down");
    // The drop-down leaves the focus where it was.
    QPointer<QWidget> focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(pal.Panel(0)->isAncestorOf(focus)) << focus->metaObject()->className();
    x.Key(QStringLiteral("a"));
    HGN_WAIT_FOR(answered && testing::ShownOf<InfFrm>() == nullptr, "the version box was not closed");
    HGN_EXPECT_WAIT_FOR(QApplication::focusWidget() == focus && pal.Title(0)->IsActive(),
                        "the grid did not get the focus back");
    x.Settle();
    EXPECT_EQ(QApplication::focusWidget(), focus.data());
    EXPECT_TRUE(pal.Title(0)->IsActive());
  }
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

// What's-This mode from the Help menu, then a click on the open Edit
// drop-down: on a greyed row or on a separator it closes the drop-down,
// shows the help of a command that cannot be used now and ends the mode; on
// a usable row it shows that row's help and runs nothing.
TEST_F(MenuBarDesktop, InWhatsThisModeAClickOffTheUsableRowsShowsTheHelpOfAnUnusableCommand) {
  QMenu* edit = main_->Menus().Menu(kMenuEdit);
  const auto helpShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QWhatsThat") == 0) return true;
    return false;
  };
  const auto row = [edit](const QString& caption) -> QAction* {
    for (QAction* a : edit->actions())
      if (!a->isSeparator() && a->text().remove(QLatin1Char('&')).startsWith(caption)) return a;
    return nullptr;
  };
  const auto separator = [edit]() -> QAction* {
    for (QAction* a : edit->actions())
      if (a->isSeparator()) return a;
    return nullptr;
  };
  const struct {
    const char* What;
    std::function<QAction*()> Place;
    bool Usable;
  } cases[] = {
      {"a greyed row", [&] { return row(QStringLiteral("削除")); }, false},
      {"a separator", separator, false},
      {"a usable row", [&] { return row(QStringLiteral("すべて選択")); }, true},
  };
  const auto selected = [this] { return Work().Scalar("SELECT count(*) FROM \"FcsObj\"").value_or(db::Value()).asInt(); };
  const auto before = selected();
  QAction* editBox = nullptr;
  for (QAction* a : MenuBar()->actions())
    if (a->menu() == edit) editBox = a;
  ASSERT_NE(editBox, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(Menu(QStringLiteral("ﾍﾙﾌﾟ"), QStringLiteral("ﾍﾙﾌﾟ ﾓｰﾄﾞ")));
    HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "the Help menu did not start What's-This mode");
    x.Click(MenuBar(), MenuBar()->actionGeometry(editBox).center());
    HGN_WAIT_FOR(edit->isVisible(), "the Edit drop-down did not open");
    QAction* place = c.Place();
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(place->isEnabled() && !place->isSeparator(), c.Usable);
    x.Click(edit, edit->actionGeometry(place).center());
    HGN_EXPECT_WAIT_FOR(!edit->isVisible() && helpShown(), "the drop-down stayed open or no help was shown");
    HGN_EXPECT_WAIT_FOR(!QWhatsThis::inWhatsThisMode(), "What's-This mode went on");
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!helpShown(), "the help stayed up");
    x.Settle();
  }
  // The usable row showed its help only: the selection is as it was.
  EXPECT_EQ(selected(), before);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The caption buttons that a maximised drawing window shows on the bar run
// their command wherever the pointer is released after the press on them.
TEST_F(MenuBarDesktop, ACaptionButtonOnTheBarRunsItsCommandWhereverItIsReleased) {
  QMenuBar* bar = MenuBar();
  QMdiSubWindow* sub = doc->SubWindow();
  const auto buttonAt = [](QWidget* buttons, QStyle::SubControl which) {
    QStyleOptionComplex opt;
    opt.initFrom(buttons);
    opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    return buttons->mapToGlobal(
        buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, which, buttons).center());
  };
  // Restore, then (maximised again) minimise: each pressed on the bar and
  // released over the drawing.
  for (const QStyle::SubControl which : {QStyle::SC_MdiNormalButton, QStyle::SC_MdiMinButton}) {
    x.DoubleClick(sub->mapToGlobal(QPoint(sub->width() / 2, 6)));
    HGN_WAIT_FOR(sub->isMaximized(), "the double click did not maximise the drawing window");
    QWidget* buttons = nullptr;
    HGN_WAIT_FOR((buttons = bar->cornerWidget(Qt::TopRightCorner)) != nullptr && buttons->isVisible(),
                 "no caption buttons on the menu bar");
    x.Settle();
    const QPoint away = x.At(doc->Zumen(), doc->Zumen()->rect().center());
    x.Drag(buttonAt(buttons, which), away);
    if (which == QStyle::SC_MdiNormalButton) {
      HGN_EXPECT_WAIT_FOR(!sub->isMaximized() && !sub->isMinimized(), "the restore button did not restore the window");
    } else {
      HGN_EXPECT_WAIT_FOR(sub->isMinimized(), "the minimise button did not minimise the window");
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
