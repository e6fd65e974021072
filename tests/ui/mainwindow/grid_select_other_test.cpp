// A list choice committed for a grid that has no value list (only the
// project grid 0 and the object grid 1 have one) changes nothing; the list
// of shown layers counts as edited only when its marks differ from the
// layer's row.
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

TEST_F(GridSelectOther, TheShownLayerListCountsAsEditedOnlyWhenItsMarksDiffer) {
  main->Panels().DockBarPalettes();
  auto* doc = static_cast<GRPFrm*>(main->NewDocWindow());
  QApplication::processEvents();
  ASSERT_NE(doc, nullptr);
  GridPanels& grids = main->Palettes().Grids();
  // The list as it opens: the nine other layers, marked as the row says.
  grids.DispSelect(0);
  QListWidget& list = grids.LayerList();
  ASSERT_EQ(list.count(), 9);
  EXPECT_FALSE(grids.DispCheck());
  // One mark changed, then changed back.
  list.item(3)->setSelected(!list.item(3)->isSelected());
  EXPECT_TRUE(grids.DispCheck());
  list.item(3)->setSelected(!list.item(3)->isSelected());
  EXPECT_FALSE(grids.DispCheck());
  EXPECT_FALSE(doc->DBChanged());
}

}  // namespace
}  // namespace hgn
