// A solid's vertical size typed into the layer window's grid on the real main
// window: its planes' heights stretch about the lowest one, the shadow data
// go stale, and one Ctrl+Z puts the heights back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "model/object_list.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/layer_objects.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

// Follows one typed number as it spreads from a solid to the planes that belong to it. The fixture
// opens a main window and a drawing window; the test then builds the solid, its planes and the
// solid's own list table directly in the working database. Only after that is the object list
// rebuilt and the solid picked, so that the grid computes its rows from finished data. Results are
// read back with SQL by plane id, and the same grid row is read before the edit, after it and
// after the undo.
class PositionEditsWindow : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main->resize(1200, 900);
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    if (doc != nullptr) doc->SetDBChanged(false);  // closing without the question about saving
    MainWindowTest::TearDown();
    ObjList() = ObjListState{};
  }
  GridPanels& Grids() { return main->Palettes().Grids(); }
  // A failed query is reported with its SQL text and yields -1.
  double Scalar(const std::string& sql) {
    auto v = doc->WorkDB().Scalar(sql);
    EXPECT_TRUE(v.ok()) << sql;
    return v.ok() ? v->asNumber() : -1.0;
  }
  // The column name holds parentheses, so it must stand in double quotes or SQL would read it as a
  // function call.
  double Height(int64_t plane, int corner) {
    return Scalar("SELECT \"Zp(" + std::to_string(corner) + ")\" FROM \"Plane\" WHERE \"id\" = " +
                  std::to_string(plane));
  }
  // A missing value counts as false and so fails the checks that expect a raised flag.
  bool LayerFlag(const char* field) {
    auto rs = doc->WorkDB().OpenTable("Layer");
    EXPECT_TRUE(rs.ok());
    return rs->Bool(field).value_or(false);
  }
  GRPFrm* doc = nullptr;
};

TEST_F(PositionEditsWindow, ASolidsDepthTypedInTheGridStretchesItsPlanesAndUndoes) {
  db::Database& work = doc->WorkDB();
  // A solid of two sloping planes: heights 1000 to 4000 and 2500 to 3000.
  const auto solid = static_cast<int16_t>(Scalar("SELECT COUNT(*) FROM \"Solid\""));
  // The row count taken just before adding serves as the new row's id, which holds while ids run
  // from 0 without gaps. The planes below are numbered the same way, as first and first + 1.
  testing::AddObject(work, kKindSolid, QStringLiteral("棟"), {{"Grp", int16_t{0}}});
  const auto first = static_cast<int16_t>(Scalar("SELECT COUNT(*) FROM \"Plane\""));
  const float low[2] = {1000, 2500}, rise[2] = {3000, 500};
  // Plane k covers Y from 1000k to 1000k + 1000, with corners 1 and 2 on its low edge and 3 and 4
  // on its high edge. Checking corners 1 and 4 later therefore covers both heights of each plane.
  for (int k = 0; k < 2; ++k) {
    const float y = 1000.0f * k;
    testing::AddObject(work, kKindPlane, QStringLiteral("面"),
                       {{"Grp", solid}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", y}, {"Pt(2)_X", 1000.0f}, {"Pt(2)_Y", y},
                        {"Pt(3)_X", 1000.0f}, {"Pt(3)_Y", y + 1000}, {"Pt(4)_X", 0.0f}, {"Pt(4)_Y", y + 1000},
                        {"Zp(1)", low[k]}, {"Zp(2)", low[k]}, {"Zp(3)", low[k] + rise[k]},
                        {"Zp(4)", low[k] + rise[k]}});
  }
  // Besides the Grp value in each plane, the solid has a list table of its own, whose rows name
  // its members by kind and id.
  ASSERT_TRUE(WorkTableCreate(work, SListTable(solid), "List").ok());
  {
    auto list = work.OpenTable(SListTable(solid));
    ASSERT_TRUE(list.ok());
    for (int k = 0; k < 2; ++k)
      ASSERT_TRUE(list->Append({{"Obj", kKindPlane}, {"Dms", static_cast<int16_t>(first + k)}, {"Disp", true}}).ok());
  }
  {
    auto layer = work.OpenTable("Layer");
    ASSERT_TRUE(layer.ok());
    ASSERT_TRUE(layer->Write({{"SLCng", false}, {"TLCng", false}, {"PTCng", false}, {"GLCng", false}}).ok());
  }
  main->Palettes().ObjListBuild(work, 1);
  QApplication::processEvents();
  QListWidget& list = Grids().ObjectList();
  for (int r = 0; r < list.count(); ++r)
    if (list.item(r)->text().contains(QStringLiteral("棟"))) list.setCurrentRow(r);
  QApplication::processEvents();
  PropertyGrid& grid = Grids().ObjectGrid();
  const int32_t depthRow = grid.RowOf(QStringLiteral("Depth"));
  ASSERT_GE(depthRow, 0);
  // The depth spans the whole solid: highest 4000 less lowest 1000, not the planes' rises added
  // up.
  EXPECT_EQ(grid.Value(depthRow), QStringLiteral("3,000"));

  // Depth 3000 to 4500: every height h becomes 1000 + (h - 1000) * 1.5.
  Grids().Table(1).setCurrentCell(depthRow, 0);
  QApplication::processEvents();
  QLineEdit& e = Grids().Editor(1);
  e.selectAll();
  QTest::keyClick(&e, Qt::Key_Delete);
  QTest::keyClicks(&e, QStringLiteral("4500"));
  QTest::keyClick(&e, Qt::Key_Return);
  QApplication::processEvents();
  // The first plane's 4000 becomes 5500 while its 1000 stays; the second's 2500 and 3000 become
  // 3250 and 4000.
  const auto stretched = [](float h) { return 1000 + (h - 1000) * 1.5; };
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(Height(first + k, 1), stretched(low[k]), 0.01) << k;
    EXPECT_NEAR(Height(first + k, 4), stretched(low[k] + rise[k]), 0.01) << k;
    // Only heights may stretch, so the plan position must be unchanged.
    EXPECT_NEAR(Scalar("SELECT \"Pt(3)_Y\" FROM \"Plane\" WHERE \"id\" = " + std::to_string(first + k)),
                1000.0 * k + 1000, 0.01);
  }
  // 5500 - 1000 gives the new depth, and the level stays because the lowest point is the fixed
  // one.
  EXPECT_EQ(grid.Value(depthRow), QStringLiteral("4,500"));
  EXPECT_EQ(grid.Value(grid.RowOf(QStringLiteral("Level"))), QStringLiteral("1,000"));
  EXPECT_TRUE(LayerFlag("SLCng"));
  EXPECT_TRUE(LayerFlag("PTCng"));
  EXPECT_TRUE(LayerFlag("GLCng"));
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_TRUE(shell.messages.empty());

  // One Ctrl+Z: the heights as they were.
  QTest::keyClick(doc->Zumen(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  // Both planes must return after the single key press, so their changes have to form one undo
  // step.
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(Height(first + k, 1), low[k], 0.01) << k;
    EXPECT_NEAR(Height(first + k, 4), low[k] + rise[k], 0.01) << k;
  }
  // The solid is not picked again, so the grid has to refresh itself after the undo.
  EXPECT_EQ(grid.Value(depthRow), QStringLiteral("3,000"));
}

}  // namespace
}  // namespace hgn
