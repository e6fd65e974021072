// State that crosses from one part of the window to another on a desktop:
// the selection and the undo snapshot follow a zoom, and a change of layer
// tab takes the new layer's selection.
#include <gtest/gtest.h>

#include <cmath>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTabBar>

#include "app/message_boxes.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class LayoutState : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    line = AddObject(2, {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -5500.0f}, {"Pt(2)_X", 10000.0f},
                         {"Pt(2)_Y", -5500.0f}})
               .first;
    Shown();
  }
  PointXY Centre() {
    return {(Field(2, line, "Pt(1)_X") + Field(2, line, "Pt(2)_X")) / 2,
            (Field(2, line, "Pt(1)_Y") + Field(2, line, "Pt(2)_Y")) / 2};
  }
  int16_t LayerInt(const char* field) {
    auto rs = OpenLayerRow(Work(), doc->nowLayer());
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Int16(field).value_or(-1) : int16_t{-1};
  }
  int SelectionRows() {
    auto rs = Work().OpenTable("FcsObj");
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? static_cast<int>(rs->RecordCount().value_or(-1)) : -1;
  }
  // A row of the toolbar's zoom list chosen with the mouse.
  void ToolbarZoom(int row) {
    auto* zoom = static_cast<TextCell*>(main_->Palettes().TxtDai(2));
    x.Click(zoom, zoom->ArrowBox().center());  // the list opens from its arrow
    HGN_WAIT_FOR(zoom->view()->isVisible(), "the zoom list did not open");
    QAbstractItemView* v = zoom->view();
    x.Click(v->viewport(), v->visualRect(v->model()->index(row, 0)).center());
    HGN_WAIT_FOR(!v->isVisible(), "the zoom list did not close");
  }
  // Real millimetres of one screen pixel at zoom z per cent: 15 twips a
  // pixel, 56.7 twips a paper millimetre at 100 %, the layer's scale.
  float RealPerPixel(int zoom) {
    return static_cast<float>(15.0 / (0.567 * zoom) * LayerInt("LayerScale"));
  }
  bool ErrorShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<MsgFrm*>(w); box != nullptr && box->isVisible()) return true;
    return false;
  }
  int16_t line = 0;
};

TEST_F(LayoutState, ADragAfterAZoomMovesByThePixelsAtThatZoomAndUndoAfterAnotherZoomComesBack) {
  x.Click(ScreenOf({0.0f, -5500.0f}));
  HGN_WAIT_FOR(SelectionRows() == 1, "the click did not select the line");
  ToolbarZoom(2);  // 50 %
  HGN_WAIT_FOR(LayerInt("LayerZoom") == 2, "the zoom was not taken");
  const float rpp = RealPerPixel(50);
  const QPoint from = ScreenOf({2500.0f, -5500.0f});
  x.Drag(from, from + QPoint(0, 40));
  HGN_WAIT_FOR(std::fabs(Centre().Y + 5500.0f) > 1.0f, "the drag moved nothing");
  // Screen Y grows downwards, real Y upwards.
  EXPECT_NEAR(Centre().X, 0.0f, rpp);
  EXPECT_NEAR(Centre().Y, -5500.0f - 40 * rpp, rpp);

  ToolbarZoom(4);  // 100 %
  HGN_WAIT_FOR(LayerInt("LayerZoom") == 4, "the zoom was not taken");
  x.Click(FreeDrawingPoint());  // the drawing has the keys
  x.Key(QStringLiteral("ctrl+z"));
  HGN_WAIT_FOR(std::fabs(Centre().Y + 5500.0f) < 0.5f,
               "undo did not bring the line back: " + std::to_string(Centre().X) + ", " + std::to_string(Centre().Y));
  EXPECT_NEAR(Centre().X, 0.0f, 0.5f);
  EXPECT_FALSE(ErrorShown());
}

TEST_F(LayoutState, TheLayerGridsZoomRowFollowsTheToolbarsZoom) {
  GridPanels& grids = main_->Palettes().Grids();
  const int row = grids.ObjectGrid().RowOf(QStringLiteral("Zoom"));
  ASSERT_GE(row, 0);
  auto cell = [&] { return grids.ObjectTable().item(row, 1)->text(); };
  ToolbarZoom(2);
  HGN_EXPECT_WAIT_FOR(cell() == QStringLiteral("50 %"), "the zoom row shows " + cell().toStdString());
  ToolbarZoom(4);
  HGN_EXPECT_WAIT_FOR(cell() == QStringLiteral("100 %"), "the zoom row shows " + cell().toStdString());
}

TEST_F(LayoutState, ALayerTabTakesItsOwnSelectionAndDeleteThereLeavesTheOtherLayerAlone) {
  x.Click(ScreenOf({0.0f, -5500.0f}));
  HGN_WAIT_FOR(SelectionRows() == 1, "the click did not select the line");
  QTabBar& tabs = main_->Palettes().Grids().LayerTabs();
  x.Click(&tabs, tabs.tabRect(1).center());
  HGN_WAIT_FOR(doc->nowLayer() == 2, "the layer tab did not change the layer");
  EXPECT_EQ(SelectionRows(), 0) << "layer 1's selection came along to layer 2";

  // Nothing to cut, copy or delete on layer 2.
  QMenu* edit = nullptr;
  for (QAction* a : MenuBar()->actions())
    if (a->text().startsWith(QStringLiteral("編集"))) edit = a->menu();
  ASSERT_NE(edit, nullptr);
  x.Click(MenuBar(), MenuBar()->actionGeometry(edit->menuAction()).center());
  HGN_WAIT_FOR(edit->isVisible(), "the Edit menu did not open");
  for (QAction* a : edit->actions()) {
    const QString t = a->text();
    if (t.startsWith(QStringLiteral("切り取り")) || t.startsWith(QStringLiteral("ｺﾋﾟｰ")) ||
        t.startsWith(QStringLiteral("削除")))
      EXPECT_FALSE(a->isEnabled()) << t.toStdString();
  }
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(!edit->isVisible(), "the Edit menu did not close");

  // Delete on layer 2 touches nothing of layer 1.
  x.Click(FreeDrawingPoint());
  x.Key(QStringLiteral("Delete"));
  x.Settle();
  EXPECT_FALSE(ErrorShown());
  auto rs = Work().OpenTable("Line");
  ASSERT_TRUE(rs.ok() && rs->MoveTo(line).ok());
  EXPECT_TRUE(rs->Bool("Disp").value_or(false));

  // Layer 1 keeps its line selected in its own list's flags.
  auto lb = Work().OpenTable(LBTable(1));
  ASSERT_TRUE(lb.ok());
  bool selected = false;
  for ((void)lb->MoveFirst(); !lb->Eof(); (void)lb->MoveNext())
    if (lb->Int16("Obj").value_or(0) == 2 && lb->Int16("Dms").value_or(0) == line)
      selected = lb->Bool("Fcs").value_or(false);
  EXPECT_TRUE(selected);
}

}  // namespace
}  // namespace hgn
