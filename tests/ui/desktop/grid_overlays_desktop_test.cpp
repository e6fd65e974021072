// The property grids' overlays on the started program: a scrolled grid keeps
// its current row in view, and an opened value list stands under its value
// cell (above it where the main window ends), five entries high at most.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class GridOverlays : public testing::SitePlanProgram {
 protected:
  // The layer grid's scroll bar clicked in its track just above the lower
  // arrow (a page down) or just below the upper arrow (a page up).
  void PageStep(bool down) {
    QScrollBar& bar = *Grids().Table(1).verticalScrollBar();
    const int arrow = bar.width();
    const int y = down ? bar.height() - arrow - 3 : arrow + 3;
    x.Click(&bar, QPoint(bar.width() / 2, y));
  }
  // The rows the layer grid shows whole: {first, last}.
  std::pair<int, int> Visible() {
    GridTable& t = Grids().Table(1);
    const int first = t.verticalScrollBar()->value();
    return {first, std::min(t.rowCount() - 1, first + t.viewport()->height() / t.RowPx() - 1)};
  }
  QString LayerName() {
    auto rs = Work().OpenTable("Layer");
    EXPECT_TRUE(rs.ok() && rs->MoveTo(0).ok());
    return rs->Text("LayerName").value_or(QString());
  }
};

TEST_F(GridOverlays, ScrollingTheGridKeepsTheCurrentRowInView) {
  GridTable& t = Grids().Table(1);
  PropertyGrid& g = Grids().ObjectGrid();
  ASSERT_TRUE(t.verticalScrollBar()->isVisible()) << "the layer's rows fit: nothing to scroll";
  // The layer's name typed into the first row and left pending.
  const QString caption0 = g.Caption(0);
  ClickRow(1, caption0);
  TypeOver(&Grids().Editor(1), QStringLiteral("配置図"));
  ASSERT_NE(LayerName(), QStringLiteral("配置図"));
  // A page down leaves the first row above the view: the first visible row
  // becomes current, with the editor and the description of its own, and
  // the pending name is committed on the way.
  PageStep(true);
  HGN_WAIT_FOR(t.verticalScrollBar()->value() > 0, "the grid did not scroll");
  HGN_EXPECT_WAIT_FOR(t.currentRow() == Visible().first && t.currentRow() > 0,
                      "the current row stayed above the view");
  x.Settle();
  EXPECT_TRUE(Grids().Editor(1).isVisible());
  EXPECT_EQ(Grids().MemoCaption(1).text(), g.Caption(t.currentRow()));
  EXPECT_EQ(LayerName(), QStringLiteral("配置図"));
  // The last row made current, a page up leaves it below the view: the
  // last row shown whole becomes current.
  const int last = t.rowCount() - 1;
  ClickRow(1, g.Caption(last));
  PageStep(false);
  HGN_WAIT_FOR(Visible().second < last, "the grid did not scroll back");
  HGN_EXPECT_WAIT_FOR(t.currentRow() == Visible().second, "the current row stayed below the view");
  x.Settle();
  EXPECT_TRUE(Grids().Editor(1).isVisible());
  EXPECT_EQ(Grids().MemoCaption(1).text(), g.Caption(t.currentRow()));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridOverlays, AnOpenedListStandsUnderItsCellFiveEntriesHighAtMost) {
  GridTable& t = Grids().Table(0);
  QListWidget& list = Grids().ValueList(0);
  const auto open = [&](const QString& caption) {
    ClickRow(0, caption);
    x.Click(&Grids().DropButton(0));
    HGN_WAIT_FOR(list.isVisible() && list.count() > 0, "the row's list did not open under " + caption.toStdString());
  };
  const auto cellOf = [&](const QString& caption) {
    QRect cell = t.visualRect(t.model()->index(Grids().ProjectGrid().RowOf(caption), 1));
    cell.setRight(std::min(cell.right(), t.viewport()->width() - 1));
    return QRect(t.viewport()->mapToGlobal(cell.topLeft()), cell.size());
  };
  // "UseZoning" offers ten zones: five of them show, under the value cell,
  // as wide as the value column less one pixel.
  open(QStringLiteral("UseZoning"));
  if (HasFatalFailure()) return;
  const QRect cell = cellOf(QStringLiteral("UseZoning"));
  EXPECT_EQ(list.count(), 10);
  EXPECT_EQ(list.height(), 5 * list.sizeHintForRow(0) + 2 * list.frameWidth());
  EXPECT_EQ(list.width(), cell.width() - 1);
  EXPECT_EQ(list.geometry().topLeft(), QPoint(cell.left(), cell.bottom() + 1));
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(!list.isVisible(), "Esc did not close the list");
  // With the main window ending right under the cell, the list opens above it.
  const int clientBottom = cell.bottom() + 10;
  main_->resize(main_->width(), clientBottom - main_->mapToGlobal(QPoint(0, 0)).y());
  HGN_WAIT_FOR(main_->mapToGlobal(QPoint(0, main_->height())).y() == clientBottom, "the main window kept its size");
  // The floating panels follow the smaller window: the clicks that open the
  // list aim at the project window where the server has it once it is
  // where the program put it (XInput::At).
  open(QStringLiteral("UseZoning"));
  if (HasFatalFailure()) return;
  const QRect moved = cellOf(QStringLiteral("UseZoning"));
  EXPECT_EQ(list.geometry().bottom(), moved.top() - 1);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A list whose entries are not all written in the same fonts (a hiragana
// entry among kanji ones) still shows five whole entries, no more and no
// less: the list is as high as the rows it lays out, not as its first
// entry would be alone. A plane's fill styles are seven.
TEST_F(GridOverlays, AListOfMixedEntriesShowsFiveWholeEntries) {
  QListWidget& objects = Grids().ObjectList();
  x.Click(&Grids().ActiveList());
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && objects.count() > 0, "the object list did not open");
  QListWidgetItem* plane = nullptr;
  for (int k = 0; k < objects.count() && plane == nullptr; ++k)
    if (objects.item(k)->text().endsWith(QStringLiteral("Plane"))) plane = objects.item(k);
  ASSERT_NE(plane, nullptr) << "the site plan has no plane";
  x.Click(x.At(objects.viewport(), objects.visualItemRect(plane).center()));
  HGN_WAIT_FOR(!Grids().ObjListWindow().isVisible() && Grids().ObjectGrid().RowOf(QStringLiteral("FillStyle")) >= 0,
               "the plane did not become current");
  ClickRow(1, QStringLiteral("FillStyle"));
  if (HasFatalFailure()) return;
  QListWidget& list = Grids().ValueList(1);
  x.Click(&Grids().DropButton(1));
  HGN_WAIT_FOR(list.isVisible() && list.count() == 7, "the fill styles did not open");
  x.Settle();
  const int shown = list.viewport()->height();
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const QRect r = list.visualItemRect(list.item(k));
    EXPECT_GE(r.top(), 0);
    EXPECT_LE(r.bottom(), shown - 1) << "the entry is cut by the list's lower edge";
  }
  EXPECT_GE(list.visualItemRect(list.item(5)).top(), shown) << "more than five entries show";
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(!list.isVisible(), "Esc did not close the list");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
