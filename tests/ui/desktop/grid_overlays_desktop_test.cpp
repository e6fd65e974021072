// The property grids' overlays on the started program: a scrolled grid and
// a lower layer window keep the current row in view, and an opened value
// list stands under its value cell (above it where the main window ends),
// five entries high at most, an empty one its frame alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include <QDockWidget>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>

#include "model/object_list.h"
#include "model/tables.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"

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
  QString LayerName() { return LayerText("LayerName"); }
  QString LayerText(const char* field) {
    auto rs = Work().OpenTable("Layer");
    EXPECT_TRUE(rs.ok() && rs->MoveTo(0).ok());
    return rs->Text(field).value_or(QString());
  }
  // The first object of the kind named by the word (as the object list
  // ends its entries: "Plane", "Solid") picked in the object list.
  void ObjectPick(const QString& kind) {
    QListWidget& objects = Grids().ObjectList();
    x.Click(&Grids().ActiveList());
    HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && objects.count() > 0, "the object list did not open");
    QListWidgetItem* entry = nullptr;
    for (int k = 0; k < objects.count() && entry == nullptr; ++k)
      if (objects.item(k)->text().endsWith(kind)) entry = objects.item(k);
    ASSERT_NE(entry, nullptr) << "the site plan has no " << kind.toStdString();
    objects.scrollToItem(entry);
    x.Click(x.At(objects.viewport(), objects.visualItemRect(entry).center()));
    const int row = objects.row(entry);
    HGN_WAIT_FOR(!Grids().ObjListWindow().isVisible() && ObjList().ObjListCurrent == row,
                 "the " + kind.toStdString() + " did not become current");
  }
  // The lower edge of the project (0) or layer (1) window dragged up by
  // `rows` grid rows less half a row, in one move: the window keeps whole
  // rows, trimmed down.
  void WindowLower(int i, int rows) {
    QDockWidget* panel = main_->Palettes().Panel(i);
    const int rowPx = Grids().Table(i).RowPx();
    const QPoint edge = x.At(panel, QPoint(panel->width() / 2, panel->height() - 1));
    x.Drag(edge, edge - QPoint(0, rows * rowPx - rowPx / 2), 1);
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

// The grid's scroll bar steps once per press: an arrow or the track held
// down scrolls no further, each way with the left button and again with the
// right one (which brings up no menu); a dragged thumb moves alone and the
// rows follow at its release.
TEST_F(GridOverlays, TheScrollBarStepsOncePerPressAndTheRowsFollowTheThumbAtItsRelease) {
  GridTable& t = Grids().Table(1);
  QScrollBar& bar = *t.verticalScrollBar();
  // The layer window made lower, so that the grid has pages to step.
  WindowLower(1, 8);
  HGN_WAIT_FOR(bar.isVisible() && bar.maximum() > bar.pageStep(),
               "the lowered layer window's grid has too few rows to step a line and a page");
  x.WindowManagerSettle();
  const int arrow = bar.width();
  struct Case {
    const char* what;
    int y;     // where the press is, in the bar
    int step;  // the rows one press scrolls
  };
  const int page = bar.pageStep();
  const Case cases[] = {
      {"the lower arrow", bar.height() - arrow / 2, 1},
      {"the track above the lower arrow", bar.height() - arrow - 3, page},
      {"the upper arrow", arrow / 2, -1},
      {"the track below the upper arrow", arrow + 3, -page},
  };
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      const int button = round == 0 ? 1 : 3;
      SCOPED_TRACE(::testing::Message() << c.what << ", button " << button);
      const int before = bar.value();
      x.MoveTo(x.At(&bar, QPoint(bar.width() / 2, c.y)));
      x.Press(button);
      HGN_WAIT_FOR(bar.value() == before + c.step, "the press did not step");
      // Held well past the time after which a held button repeats.
      EXPECT_FALSE(testing::XInput::WaitFor([&] { return bar.value() != before + c.step; }, 1500))
          << "the held button stepped again to " << bar.value();
      x.Release(button);
      x.Settle();
      EXPECT_EQ(bar.value(), before + c.step);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu of the bar came up";
    }
  // The thumb dragged down: the rows stand until the release.
  const int before = bar.value();
  const QPoint thumb = x.At(&bar, testing::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider));
  x.MoveTo(thumb);
  x.Press();
  HGN_WAIT_FOR(bar.isSliderDown(), "the press did not take the thumb");
  x.MoveTo(thumb + QPoint(0, 40));
  HGN_WAIT_FOR(bar.sliderPosition() > before, "the thumb did not move");
  x.Settle();
  EXPECT_EQ(bar.value(), before) << "the rows followed the thumb before its release";
  EXPECT_EQ(t.rowAt(0), before) << "the grid scrolled before the release";
  x.Release();
  HGN_WAIT_FOR(!bar.isSliderDown(), "the release did not let the thumb go");
  HGN_EXPECT_WAIT_FOR(bar.value() == bar.sliderPosition() && bar.value() > before && t.rowAt(0) == bar.value(),
                      "the rows did not follow the thumb at its release");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The layer window made lower by its frame leaves its current row below the
// view: the grid moves by one row towards it. When that brings the row back,
// it stays current with its editor; when it does not, the last row shown
// becomes current, with its own value in the editor and its own description,
// and what was typed into the row left behind is kept.
TEST_F(GridOverlays, ALowerLayerWindowMovesItsGridOneRowTowardsTheCurrentRow) {
  GridTable& t = Grids().Table(1);
  PropertyGrid& g = Grids().ObjectGrid();
  const int edited = g.RowOf(QStringLiteral("DrawingNo"));
  ASSERT_GE(edited, 1);
  // The window first made as low as the rows above the drawing number, its
  // first row current; then Down to the drawing number, which the grid
  // keeps in view at its lower edge.
  ClickRow(1, g.Caption(0));
  if (HasFatalFailure()) return;
  const int rows0 = Visible().second - Visible().first + 1;
  if (rows0 > edited) {
    WindowLower(1, rows0 - edited);
    HGN_WAIT_FOR(Visible().second - Visible().first + 1 == edited, "the layer window did not get lower");
    ASSERT_EQ(t.currentRow(), 0);
  }
  for (int r = 1; r <= edited; ++r) {
    x.Key(QStringLiteral("Down"));
    HGN_WAIT_FOR(t.currentRow() == r && Grids().Editor(1).isVisible(), "Down did not reach row " + std::to_string(r));
  }
  const int first = Visible().first;
  const int shown = Visible().second - first + 1;
  ASSERT_EQ(Visible().second, edited) << "the drawing number is not the last row shown; rows shown: " << shown;
  ASSERT_GE(shown, 4) << "the layer window is too low to lose three rows";
  TypeOver(&Grids().Editor(1), QStringLiteral("A-12"));
  if (HasFatalFailure()) return;
  // One row lower: the grid moves one row up and the drawing number, the
  // last row shown again, keeps the editor.
  WindowLower(1, 1);
  HGN_WAIT_FOR(Visible().second - Visible().first + 1 == shown - 1, "the layer window did not lose a row");
  HGN_EXPECT_WAIT_FOR(t.verticalScrollBar()->value() == first + 1 && Grids().Editor(1).isVisible(),
                      "the grid did not move one row to its current row");
  x.Settle();
  EXPECT_EQ(t.currentRow(), edited);
  EXPECT_EQ(Visible().second, edited);
  EXPECT_EQ(Grids().Editor(1).text(), QStringLiteral("A-12"));
  // Two rows lower: one row up is not enough; the last row shown, the
  // drawing name, becomes current.
  WindowLower(1, 2);
  HGN_WAIT_FOR(Visible().second - Visible().first + 1 == shown - 3, "the layer window did not lose two rows");
  HGN_EXPECT_WAIT_FOR(t.verticalScrollBar()->value() == first + 2 && t.currentRow() == edited - 1,
                      "the last row shown did not become current");
  x.Settle();
  EXPECT_EQ(Visible().second, edited - 1);
  EXPECT_TRUE(Grids().Editor(1).isVisible());
  EXPECT_EQ(Grids().Editor(1).text(), t.item(edited - 1, 1)->text());
  EXPECT_EQ(Grids().MemoCaption(1).text(), g.Caption(edited - 1));
  EXPECT_EQ(Grids().MemoText(1).text(), g.rows[static_cast<size_t>(edited - 1)].memo);
  EXPECT_EQ(LayerText("DrawingNo"), QStringLiteral("A-12"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The wheel over a property grid scrolls its rows and nothing else: the
// current row stays current, its editor keeps the focus and what was typed
// into it, nothing is stored until the edit is settled, and a key in the
// editor brings the row back into view. In the project window (made lower,
// so that its rows scroll), on the layer's page and on a solid's page.
TEST_F(GridOverlays, TheWheelScrollsTheRowsAndLeavesTheEditOpen) {
  struct Case {
    int grid;
    const char* page;     // "Project", "Layer" or "Solid"
    const char* caption;  // the row edited
    int away;             // the wheel's button that scrolls the row out of view (4 up, 5 down)
    const char* typed[2];
  };
  const auto stored = [this](const Case& c) -> QString {
    auto rs = Work().OpenTable(c.page);
    const std::string_view page(c.page);
    EXPECT_TRUE(rs.ok() && (page == "Project" ? rs->MoveFirst() : rs->MoveTo(page == "Layer" ? 0 : 1)).ok());
    if (!rs.ok()) return {};
    if (page == "Project") return rs->Text("Address").value_or(QString());
    if (page == "Layer") return rs->Text("LayerName").value_or(QString());
    const float left = rs->Single("SRect_Left").value_or(NAN);
    return QString::number(std::lround(rs->Single("SRect_Right").value_or(NAN) - left));
  };
  const Case cases[] = {{0, "Project", "Address", 5, {"東京都港区", "1-2"}},
                        {1, "Layer", "(ﾚｲﾔ名)", 5, {"配置図", "B1"}},
                        {1, "Solid", "Width", 4, {"12000", "1500"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    GridTable& t = Grids().Table(c.grid);
    QScrollBar& bar = *t.verticalScrollBar();
    QLineEdit& editor = Grids().Editor(c.grid);
    if (c.grid == 0) {
      WindowLower(0, 7);
      HGN_WAIT_FOR(bar.isVisible() && bar.maximum() > 2, "the project window did not get lower");
    }
    if (std::string_view(c.page) == "Solid") {
      ObjectPick(QStringLiteral("Solid"));
      if (HasFatalFailure()) return;
      HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("Depth")) >= 0, "the solid's page is not shown");
    }
    ASSERT_TRUE(bar.isVisible()) << "the rows fit: nothing to scroll";
    const int row = (c.grid == 0 ? Grids().ProjectGrid() : Grids().ObjectGrid()).RowOf(QString::fromUtf8(c.caption));
    const auto inView = [&] {
      const QRect cell = t.visualRect(t.model()->index(row, 1));
      return cell.top() >= 0 && cell.bottom() < t.viewport()->height();
    };
    for (int walk = 0; walk < 2; ++walk) {
      SCOPED_TRACE(walk + 1);
      const QString typed = QString::fromUtf8(c.typed[walk]);
      const QString before = stored(c);
      ClickRow(c.grid, QString::fromUtf8(c.caption));
      if (HasFatalFailure()) return;
      TypeOver(&editor, typed);
      if (HasFatalFailure()) return;
      // Turned over the rows the first time, over the scroll bar the second,
      // until the edited row is out of view.
      QWidget* over = walk == 0 ? t.viewport() : static_cast<QWidget*>(&bar);
      for (int k = 0; k < 20 && inView(); ++k) {
        x.Click(over, c.away);
        x.Settle();
      }
      ASSERT_FALSE(inView()) << "the wheel did not scroll the row out of view";
      EXPECT_EQ(t.currentRow(), row);
      EXPECT_TRUE(editor.hasFocus()) << "the editor lost the focus";
      EXPECT_EQ(editor.text().toStdString(), typed.toStdString());
      EXPECT_EQ(stored(c).toStdString(), before.toStdString()) << "the wheel committed the edit";
      if (walk == 0) {
        // Turned back: the editor stands on its row again.
        for (int k = 0; k < 20 && !inView(); ++k) {
          x.Click(over, c.away == 4 ? 5 : 4);
          x.Settle();
        }
        ASSERT_TRUE(inView()) << "the wheel did not scroll back";
      } else {
        // A key typed into the editor shows its row again.
        x.Type(QStringLiteral("9"));
        HGN_WAIT_FOR(inView(), "the key did not bring the row back");
      }
      const QString want = walk == 0 ? typed : typed + QLatin1Char('9');
      EXPECT_EQ(t.currentRow(), row);
      EXPECT_TRUE(editor.isVisible() && editor.geometry().intersects(t.visualRect(t.model()->index(row, 1))))
          << "the editor is not on its row";
      EXPECT_EQ(editor.text().toStdString(), want.toStdString());
      x.Key(QStringLiteral("Return"));
      HGN_EXPECT_WAIT_FOR(stored(c) == want, "stored " + stored(c).toStdString());
    }
  }
  // An open value list closes when the wheel scrolls its grid; the entry
  // chosen in it stays pending, not stored.
  const auto zoning = [this] {
    auto rs = Work().OpenTable("Project");
    EXPECT_TRUE(rs.ok() && rs->MoveFirst().ok());
    return rs.ok() ? rs->Int16("UseZoning").value_or(-1) : int16_t{-1};
  };
  const int16_t zone = zoning();
  const int zoneRow = Grids().ProjectGrid().RowOf(QStringLiteral("UseZoning"));
  ClickRow(0, QStringLiteral("UseZoning"));
  if (HasFatalFailure()) return;
  QListWidget& list = Grids().ValueList(0);
  x.Click(&Grids().DropButton(0));
  HGN_WAIT_FOR(list.isVisible(), "the list did not open");
  x.Key(QStringLiteral("Down"));
  HGN_WAIT_FOR(Grids().Editor(0).text() != Grids().Table(0).item(zoneRow, 1)->text(), "Down chose no entry");
  x.Click(Grids().Table(0).viewport(), 4);
  HGN_WAIT_FOR(!list.isVisible(), "the list stayed open");
  x.Settle();
  EXPECT_EQ(zoning(), zone);
  EXPECT_EQ(Grids().Table(0).currentRow(), zoneRow);
  // Esc gives the choice up.
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(Grids().Editor(0).text() == Grids().Table(0).item(zoneRow, 1)->text(), "Esc kept the choice");
  EXPECT_EQ(zoning(), zone);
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
  // The program has the new size at once; the window manager carries it out
  // later, and what it reports on the way (an earlier size first) moves the
  // panels for the while: the server is waited for to hold the main window
  // where the program has it, and the window manager's reports to be in.
  x.At(main_, QPoint(0, 0));
  x.WindowManagerSettle();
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
  ObjectPick(QStringLiteral("Plane"));
  if (HasFatalFailure()) return;
  HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("FillStyle")) >= 0, "the plane's page is not shown");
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

// A path none of whose members is on show has nothing to list in its
// "ObjectList" row: the row's drop-down opens as its frame alone, with no
// empty entry's room in it.
TEST_F(GridOverlays, AnEmptyMemberListOpensAsItsFrameOnly) {
  const int16_t path = AddObject(4, {{"Grp", int32_t{0}},
                                     {"PRect_Left", -20000.0f},
                                     {"PRect_Top", 5000.0f},
                                     {"PRect_Right", -10000.0f},
                                     {"PRect_Bottom", 6000.0f}})
                           .first;
  ASSERT_TRUE(WorkTableCreate(Work(), PListTable(path), "List").ok());
  Shown();
  const int16_t entry = Grids().ObjListIndexOf(4, path);
  ASSERT_GE(entry, 0) << "the path is not in the object list";
  QListWidget& objects = Grids().ObjectList();
  x.Click(&Grids().ActiveList());
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && objects.count() > entry, "the object list did not open");
  objects.scrollToItem(objects.item(entry));
  x.Click(x.At(objects.viewport(), objects.visualItemRect(objects.item(entry)).center()));
  HGN_WAIT_FOR(!Grids().ObjListWindow().isVisible() && Grids().ObjectGrid().RowOf(QStringLiteral("ObjectList")) >= 0,
               "the path did not become current");
  ClickRow(1, QStringLiteral("ObjectList"));
  if (HasFatalFailure()) return;
  QListWidget& list = Grids().ValueList(1);
  x.Click(&Grids().DropButton(1));
  HGN_WAIT_FOR(list.isVisible(), "the member list did not open");
  x.Settle();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.height(), 2 * list.frameWidth()) << "the empty list opened with room for an entry";
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(!list.isVisible(), "Esc did not close the list");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
