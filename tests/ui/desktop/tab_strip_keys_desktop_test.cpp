// The keys of the panels' tab strips on the started program, keys through
// the X server: Esc hands the focus back to the drawing (the panel's caption
// turning inactive), Tab moves on to the project grid or to the layer
// window's current-object box, Shift+Tab back to the window's cell editor;
// a click on another tab hands the focus to the window's grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableWidget>
#include <QWhatsThis>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"

namespace hgn {
namespace {

class TabStripKeys : public testing::AnsweringProgram {
 protected:
  // The tab strip of window i focused as a user reaches it: a row of the
  // grid clicked, Tab into the row's editor, Tab on to the tab strip.
  void TabsFocus(int i) {
    const PropertyGrid& g = i == 0 ? Grids().ProjectGrid() : Grids().ObjectGrid();
    ClickRow(i, g.Caption(0));
    x.Key(QStringLiteral("Tab"));
    x.Key(QStringLiteral("Tab"));
    HGN_WAIT_FOR(Tabs(i).hasFocus(), "the tab strip took no focus");
  }
  QTabBar& Tabs(int i) { return i == 0 ? Grids().Tabs() : Grids().LayerTabs(); }
  // The shown What's-This text, nullptr while none is shown.
  static QWidget* HelpShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat")) return w;
    return nullptr;
  }
  static std::string FocusName() {
    QWidget* f = QApplication::focusWidget();
    return std::string("the focus is on ") + (f != nullptr ? f->metaObject()->className() : "nothing");
  }
};

TEST_F(TabStripKeys, EscTabAndShiftTabLeaveTheTabStripForTheirControls) {
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f}});
  Shown();
  MainPalettes& pal = main_->Palettes();
  struct Case {
    int window;
    const char* chord;
    std::function<QWidget*()> target;
  };
  const Case cases[] = {
      {0, "Escape", [this]() -> QWidget* { return doc->Zumen(); }},
      {0, "Tab", [this]() -> QWidget* { return &Grids().Table(0); }},
      {0, "shift+Tab", [this]() -> QWidget* { return &Grids().Editor(0); }},
      {1, "Escape", [this]() -> QWidget* { return doc->Zumen(); }},
      {1, "Tab", [this]() -> QWidget* { return &Grids().ActiveList(); }},
      {1, "shift+Tab", [this]() -> QWidget* { return &Grids().Editor(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window) + ", " + c.chord);
    TabsFocus(c.window);
    if (HasFatalFailure()) return;
    QTabBar& tabs = Tabs(c.window);
    const int tab = tabs.currentIndex();
    x.Key(QString::fromLatin1(c.chord));
    HGN_EXPECT_WAIT_FOR(c.target()->hasFocus(), FocusName());
    if (QLatin1String(c.chord) == QLatin1String("Escape"))
      HGN_EXPECT_WAIT_FOR(!pal.Title(0)->IsActive() && !pal.Title(1)->IsActive(), "a panel's caption stayed active");
    EXPECT_EQ(tabs.currentIndex(), tab) << "the key changed the tab";
    // Back to the drawing for the next case.
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A click on another tab hands the focus to the window's grid.
TEST_F(TabStripKeys, AClickOnATabFocusesTheGrid) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    QTabBar& tabs = Tabs(i);
    x.Click(&tabs, tabs.tabRect(1).center());
    HGN_EXPECT_WAIT_FOR(tabs.currentIndex() == 1 && Grids().Table(i).hasFocus(), FocusName());
  }
}

// A click on a tab while a drop-down of the menu bar is open only closes the
// drop-down; in help mode it shows the tab strip's help instead. Neither
// changes the tab.
TEST_F(TabStripKeys, AClickOnATabWithAMenuOpenOrInHelpModeKeepsTheTab) {
  QMenu* edit = nullptr;
  for (QAction* a : MenuBar()->actions())
    if (a->text().startsWith(QStringLiteral("編集"))) edit = a->menu();
  ASSERT_NE(edit, nullptr);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    QTabBar& tabs = Tabs(i);
    const int tab = tabs.currentIndex();
    const int other = tab == 1 ? 2 : 1;
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");

    x.Click(MenuBar(), MenuBar()->actionGeometry(edit->menuAction()).center());
    HGN_WAIT_FOR(edit->isVisible(), "the Edit menu did not open");
    x.Click(&tabs, tabs.tabRect(other).center());
    HGN_WAIT_FOR(!edit->isVisible(), "the click on the tab did not close the menu");
    EXPECT_EQ(tabs.currentIndex(), tab) << "the click that closed the menu changed the tab";

    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    x.Key(QStringLiteral("shift+F1"));
    HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not start the help mode");
    x.Click(&tabs, tabs.tabRect(other).center());
    HGN_EXPECT_WAIT_FOR(HelpShown() != nullptr, "the tab strip showed no help");
    EXPECT_EQ(tabs.currentIndex(), tab) << "the click in help mode changed the tab";
    QWhatsThis::hideText();
    if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
