// The menu bar, its keys and the program's drop-downs on the started
// program: what the keys open and run, and the drop-downs that close when the
// program loses the activation.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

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

}  // namespace
}  // namespace hgn
