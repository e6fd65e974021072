// A list choice committed for a grid that has no value list (only the
// project grid 0 and the object grid 1 have one) changes nothing.
#include <gtest/gtest.h>

#include <QApplication>

#include "model/object_list.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class GridSelectOther : public testing::MainWindowTest {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    ObjList() = ObjListState{};
  }
};

TEST_F(GridSelectOther, AGridWithoutAValueListDoesNothing) {
  main->Panels().DockBarPalettes();
  auto* doc = static_cast<GRPFrm*>(main->NewDocWindow());
  QApplication::processEvents();
  ASSERT_NE(doc, nullptr);
  GridPanels& grids = main->Palettes().Grids();
  // Both value lists hold a choice, so a grid taken for one of them would
  // apply it.
  for (int g = 0; g < 2; ++g) {
    QListWidget& list = grids.ValueList(g);
    if (list.count() == 0) list.addItem(QStringLiteral("True"));
    list.setCurrentRow(0);
  }
  for (const int16_t grid : {int16_t{2}, int16_t{-1}, int16_t{7}}) {
    grids.FgSelectList(grid, 1);
    EXPECT_FALSE(doc->DBChanged()) << grid;
  }
  EXPECT_TRUE(shell.messages.empty());
}

}  // namespace
}  // namespace hgn
