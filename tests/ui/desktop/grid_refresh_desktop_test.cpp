// The layer window's grid after an object is dragged in the started
// program: the rows that the move changed show their new values in place,
// and the grid keeps its current row and the place it was scrolled to.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTableWidget>

#include "geometry/coords.h"
#include "geometry/numbers.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class GridRefresh : public testing::DesktopProgram {};

TEST_F(GridRefresh, ADraggedLineRewritesItsRowsWhereTheGridStands) {
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 0.0f}, {"Pt(2)_Y", 6000.0f}}).first;
  Shown();
  x.Click(ScreenOf(PointXY{0.0f, 3000.0f}));
  HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("X(1)")) >= 0, "the line did not become current");
  PropertyGrid& g = Grids().ObjectGrid();
  QTableWidget& t = Grids().Table(1);
  // The name row current, the grid scrolled down to its last rows with the wheel.
  ClickRow(1, QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"));
  QScrollBar& bar = *t.verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0) << "the line's page fits the grid: nothing to scroll";
  for (int i = 0; i < 10 && bar.value() < bar.maximum(); ++i) x.Click(t.viewport(), 5);
  HGN_WAIT_FOR(bar.value() > 0, "the wheel did not scroll the grid");
  const int scrolled = bar.value();
  const int current = t.currentRow();

  x.Drag(ScreenOf(PointXY{0.0f, 3000.0f}), ScreenOf(PointXY{3000.0f, 3000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Field(2, line, "Pt(1)_X") > 1000.0f, "the line did not move");
  const int row = g.RowOf(QStringLiteral("X(1)"));
  HGN_EXPECT_WAIT_FOR(t.item(row, 1)->text() == FmtNum(Round2(Field(2, line, "Pt(1)_X"))),
                      "X(1) shows " + t.item(row, 1)->text().toStdString());
  EXPECT_EQ(t.item(g.RowOf(QStringLiteral("CenterX")), 1)->text(), FmtNum(Round2(Field(2, line, "Pt(1)_X"))));
  EXPECT_EQ(bar.value(), scrolled) << "the grid was scrolled back";
  EXPECT_EQ(t.currentRow(), current);
}

// The left side of the margin frame dragged in the started program while the
// layer page is shown: its MergeLeft row shows the new margin at once.
TEST_F(GridRefresh, ADraggedMarginShowsOnTheLayerPage) {
  Shown();
  PropertyGrid& g = Grids().ObjectGrid();
  HGN_WAIT_FOR(g.RowOf(QStringLiteral("MergeLeft")) >= 0, "the layer page is not shown");
  auto margin = [this](const char* field) {
    auto rs = Work().OpenTable("Layer");
    EXPECT_TRUE(rs.ok() && rs->MoveTo(0).ok());
    return rs->Single(field).value_or(NAN);
  };
  const float left0 = margin("MergeLeft"), right0 = margin("MergeRight");
  // Paper millimetres: the frame's left side half way down, and 15 mm right of it.
  PointXY from{left0, static_cast<float>(Conv().PaperH / 2.0)}, to{left0 + 15.0f, from.Y};
  PaperToReal(from);
  PaperToReal(to);
  x.Drag(ScreenOf(from), ScreenOf(to));
  x.Settle();
  HGN_WAIT_FOR(margin("MergeLeft") > left0 + 5.0f, "the margin frame was not dragged");
  QTableWidget& t = Grids().Table(1);
  HGN_EXPECT_WAIT_FOR(t.item(g.RowOf(QStringLiteral("MergeLeft")), 1)->text() == FmtNum(margin("MergeLeft")),
                      "MergeLeft shows " + t.item(g.RowOf(QStringLiteral("MergeLeft")), 1)->text().toStdString());
  EXPECT_EQ(t.item(g.RowOf(QStringLiteral("MergeRight")), 1)->text(), FmtNum(right0));
  testing::DesktopShot(QStringLiteral("margin_dragged"));
}

}  // namespace
}  // namespace hgn
