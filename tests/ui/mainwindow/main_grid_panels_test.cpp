// The project window and the layer window of the main window follow the
// active drawing window: its project grid and its object list; a file name
// typed into the grid names the windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include "model/object_list.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class MainGridPanels : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ObjList() = ObjListState{};
  }
  GridPanels& Grids() { return main->Palettes().Grids(); }
  GRPFrm* NewDoc() {
    auto* doc = static_cast<GRPFrm*>(main->NewDocWindow());
    QApplication::processEvents();
    return doc;
  }
};

TEST_F(MainGridPanels, TheActiveWindowsProjectAndObjectList) {
  GRPFrm* a = NewDoc();
  ASSERT_NE(a, nullptr);
  QTableWidget& table = Grids().ProjectTable();
  ASSERT_EQ(table.rowCount(), 11);
  EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("(ﾌｧｲﾙ名)"));
  EXPECT_EQ(table.item(0, 1)->text(), a->Caption());
  ASSERT_EQ(Grids().ObjectList().count(), 1);
  EXPECT_TRUE(Grids().ObjectList().item(0)->text().endsWith(QStringLiteral(" Layer")));

  Grids().Table(0).setCurrentCell(0, 0);
  QLineEdit& editor = Grids().Editor(0);
  editor.setText(QStringLiteral("日影検討"));
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_EQ(a->Caption(), QStringLiteral("日影検討"));
  EXPECT_EQ(main->windowTitle(), QStringLiteral("日影検討 - Hikagenomics"));
  EXPECT_TRUE(a->DBChanged());

  // A second window takes the panels over, the first gives them back.
  GRPFrm* b = NewDoc();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(table.item(0, 1)->text(), b->Caption());
  main->Area()->setActiveSubWindow(a->SubWindow());
  QApplication::processEvents();
  EXPECT_EQ(table.item(0, 1)->text(), QStringLiteral("日影検討"));
}

}  // namespace
}  // namespace hgn
