// The edit palette's toggles and text cells, the object list drop-down and
// the splitter of the project window on the started program, mouse and keys
// through the X server: a toggle pressed and released off its button still
// turns over, a text cell opens its list only from its arrow, the font lists
// show 13 rows at most and scroll the others into view, the zoom list stays
// inside the main window, Left and Right
// step through the rows of the object list as Up and Down do, and the
// splitter above the description moves in whole steps of 15 pixels at the
// release.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDockWidget>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"

namespace hgn {
namespace {

class PaletteListKeys : public testing::AnsweringProgram {};

TEST_F(PaletteListKeys, AStyleTogglePressedAndReleasedOffTheButtonTurnsOver) {
  MainPalettes& pal = main_->Palettes();
  for (const int button : {1, 5}) {  // italic, then right alignment
    SCOPED_TRACE(button);
    QToolButton* b = pal.EButton(button);
    HGN_WAIT_FOR(b->isEnabled() && b->isVisible(), "the toggle is not offered");
    ASSERT_EQ(pal.EditValue(button), 0);
    // Pressed, dragged well off the button onto the drawing, released there.
    const QPoint at = x.Centre(b);
    x.MoveTo(at);
    x.Press();
    x.MoveTo(at + QPoint(12, 60));
    x.MoveTo(at + QPoint(24, 140));
    x.Release();
    HGN_EXPECT_WAIT_FOR(pal.EditValue(button) == 1, "the toggle did not turn over");
    EXPECT_TRUE(b->isChecked());
  }
  EXPECT_EQ(pal.EditValue(3), 0) << "left alignment stayed on beside right";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PaletteListKeys, RightAndLeftStepThroughTheObjectList) {
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f}});
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -6000.0f}});
  Shown();
  x.Click(&Grids().ActiveList());
  QListWidget& list = Grids().ObjectList();
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() >= 3 && list.hasFocus(),
               "the object list did not open");
  // The object added last is current; the keys step from there and stop at
  // both ends of the list.
  const int last = list.count() - 1;
  int expected = ObjList().ObjListCurrent;
  ASSERT_GE(expected, 0);
  const char* keys[] = {"Right", "Left", "Left", "Left", "Left", "Right", "Right", "Right", "Right"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    expected = std::clamp(expected + (QLatin1String(key) == QLatin1String("Right") ? 1 : -1), 0, last);
    x.Key(QString::fromLatin1(key));
    x.Settle();
    HGN_EXPECT_WAIT_FOR(ObjList().ObjListCurrent == expected, "the key did not step to the next row");
  }
  EXPECT_TRUE(Grids().ObjListWindow().isVisible()) << "the list closed";
}

TEST_F(PaletteListKeys, TheDescriptionSplitterMovesInStepsAtTheRelease) {
  auto* split = qobject_cast<QSplitter*>(Grids().Table(0).parentWidget());
  ASSERT_NE(split, nullptr);
  HGN_WAIT_FOR(split->isVisible() && split->sizes().size() == 2, "the project window is not shown");
  const int memo = split->sizes()[1];
  QWidget* handle = split->handle(1);
  struct Drag {
    int dy;    // the pointer's move, pixels
    int grow;  // the description's growth after the release
  };
  // Up 10: short of a step, nothing; up 20: one step; down 20: one step
  // back; down 20 again: the splitter would come within 40 pixels of the
  // panel's bottom (the description starts at its least height), nothing.
  const Drag drags[] = {{-10, 0}, {-20, 15}, {20, -15}, {20, 0}};
  int expected = memo;
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.dy);
    const QPoint from = x.Centre(handle);
    x.MoveTo(from);
    x.Press();
    x.MoveTo(from + QPoint(0, d.dy / 2));
    x.MoveTo(from + QPoint(0, d.dy));
    x.Settle();
    EXPECT_EQ(split->sizes()[1], expected) << "the panel was laid out during the drag";
    x.Release();
    x.Settle();
    expected += d.grow;
    HGN_EXPECT_WAIT_FOR(split->sizes()[1] == expected, "the description did not change by the whole steps");
  }
}

// A text cell of the edit palette opens its list only from its arrow box: a
// press on the value shows nothing and opens nothing.
TEST_F(PaletteListKeys, ATextCellOpensItsListOnlyFromItsArrow) {
  auto* zoom = static_cast<TextCell*>(main_->Palettes().TxtDai(2));
  HGN_WAIT_FOR(zoom->isEnabled() && zoom->isVisible(), "the zoom cell is not offered");
  const QRect box = zoom->ArrowBox();
  x.Click(zoom, QPoint(box.left() / 2, zoom->height() / 2));
  // A list the press opened would be shown by now.
  x.WindowManagerSettle();
  EXPECT_FALSE(zoom->view()->isVisible()) << "a press on the value opened the list";
  x.Click(zoom, box.center());
  HGN_EXPECT_WAIT_FOR(zoom->view()->isVisible(), "a press on the arrow did not open the list");
  x.Key(QStringLiteral("Escape"));
  HGN_EXPECT_WAIT_FOR(!zoom->view()->isVisible(), "the list did not close");
  // Open again; a press on the arrow of the open list closes it and gives
  // the drawing window the focus.
  x.Click(zoom, box.center());
  HGN_EXPECT_WAIT_FOR(zoom->view()->isVisible(), "the list did not open again");
  x.Click(zoom, box.center());
  HGN_EXPECT_WAIT_FOR(!zoom->view()->isVisible(), "the arrow did not close the open list");
  HGN_EXPECT_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing did not get the focus");
}

// The font name and size lists show at most 13 rows (the 17 sizes and the
// screen's fonts scroll beside a scroll bar); the zoom list shows its 8 rows.
// The current size is the marked row. Each list opened twice.
TEST_F(PaletteListKeys, TheFontListsShowThirteenRowsAtMostAndScroll) {
  MainPalettes& pal = main_->Palettes();
  struct Case {
    int cell;
    int most;  // the rows it shows at most
  };
  const Case cases[] = {{0, 13}, {1, 13}, {2, 8}};
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "cell " << c.cell << ", round " << round + 1);
      auto* cell = static_cast<TextCell*>(pal.TxtDai(c.cell));
      HGN_WAIT_FOR(cell->isEnabled() && cell->isVisible(), "the cell is not offered");
      const int shown = std::min(cell->count(), c.most);
      x.Click(cell, cell->ArrowBox().center());
      QAbstractItemView* view = cell->view();
      HGN_WAIT_FOR(view->isVisible(), "the list did not open");
      x.Settle();
      const int rowHeight = view->sizeHintForRow(0);
      ASSERT_GT(rowHeight, 0);
      EXPECT_EQ((view->viewport()->height() + rowHeight / 2) / rowHeight, shown) << "rows shown";
      EXPECT_EQ(view->verticalScrollBar()->isVisible(), cell->count() > shown) << "the scroll bar";
      if (c.cell == 1) EXPECT_EQ(view->currentIndex().row(), 3) << "10.5 is not the marked size";
      // The last row comes into view by the keys.
      x.Key(QStringLiteral("End"));
      const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
      HGN_EXPECT_WAIT_FOR(view->currentIndex() == last, "End did not reach the last row");
      HGN_EXPECT_WAIT_FOR(view->viewport()->rect().intersects(view->visualRect(last)),
                          "the last row was not scrolled into view");
      x.Key(QStringLiteral("Escape"));
      HGN_WAIT_FOR(!view->isVisible(), "the list did not close");
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The lists open under their cells. Only the zoom list keeps inside the main
// window: on a floating palette whose zoom cell ends 5 pixels inside the main
// window's right edge, the zoom list, wider than its cell, ends where the
// cell ends; away from that edge it starts where the cell starts. Twice.
TEST_F(PaletteListKeys, TheZoomListKeepsInsideTheMainWindow) {
  MainPalettes& pal = main_->Palettes();
  pal.PaletteFloat(1, main_->mapToGlobal(QPoint(60, 200)));
  QDockWidget* d = pal.Panel(4);
  HGN_WAIT_FOR(d->isFloating() && d->windowHandle() != nullptr && d->windowHandle()->isExposed(),
               "the edit palette did not float");
  x.WindowManagerSettle();
  auto* zoom = static_cast<TextCell*>(pal.TxtDai(2));
  auto* size = static_cast<TextCell*>(pal.TxtDai(1));
  HGN_WAIT_FOR(zoom->isEnabled() && zoom->isVisible(), "the zoom cell is not offered");
  // Where a cell's list shows when its arrow opens it.
  const auto listAt = [this](TextCell* cell) {
    x.Click(cell, cell->ArrowBox().center());
    QWidget* list = cell->view()->window();
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return cell->view()->isVisible(); })) << "the list did not open";
    x.Settle();
    const QRect r = list->frameGeometry();
    x.Key(QStringLiteral("Escape"));
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return !cell->view()->isVisible(); })) << "the list did not close";
    return r;
  };
  const int innerRight = main_->mapToGlobal(QPoint(main_->width(), 0)).x();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round + 1);
    // Away from the edge: every list starts at its cell.
    d->move(main_->mapToGlobal(QPoint(60, 200)));
    HGN_WAIT_FOR(zoom->mapToGlobal(QPoint(0, 0)).x() + zoom->width() < innerRight - 100, "the palette did not move");
    x.WindowManagerSettle();
    QRect list = listAt(zoom);
    ASSERT_GT(list.width(), zoom->width());
    EXPECT_EQ(list.left(), zoom->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(list.top(), zoom->mapToGlobal(QPoint(0, zoom->height())).y());
    // The zoom cell 5 pixels inside the edge.
    const int cellRight = zoom->mapToGlobal(QPoint(zoom->width(), 0)).x();
    d->move(d->pos() + QPoint(innerRight - 5 - cellRight, 0));
    HGN_WAIT_FOR(zoom->mapToGlobal(QPoint(zoom->width(), 0)).x() == innerRight - 5, "the palette did not move");
    x.WindowManagerSettle();
    list = listAt(zoom);
    EXPECT_EQ(list.left() + list.width(), zoom->mapToGlobal(QPoint(zoom->width(), 0)).x())
        << "the zoom list does not end at its cell";
    // The size list of the same palette starts at its cell all the same.
    list = listAt(size);
    EXPECT_EQ(list.left(), size->mapToGlobal(QPoint(0, 0)).x()) << "the size list was moved";
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
