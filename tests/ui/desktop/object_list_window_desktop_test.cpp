// The current-object box of the layer window and the object list window it
// drops down, on the started program with mouse and keys through the X
// server: the highlight bar follows the pointer without picking and shows
// the entry's head in bold, and the box shows when it holds the focus.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QWhatsThis>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class ObjListWindowDesktop : public testing::AnsweringProgram {
 protected:
  void SetUp() override {
    AnsweringProgram::SetUp();
    if (HasFatalFailure()) return;
    AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f}});
    AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -6000.0f}});
    AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -12000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -12000.0f}});
    Shown();
  }
  int64_t Selected() {
    return Work().Scalar("SELECT COUNT(*) FROM \"FcsObj\"").value_or(db::Value()).asInt();
  }
  // The screen point of the middle of a row of the open list.
  QPoint RowPoint(QListWidget& list, int row) {
    return x.At(list.viewport(), list.visualItemRect(list.item(row)).center());
  }
  // The pixels of a row of the list that are nearer its text colour than
  // its background: the ink of the row's text.
  static int Ink(const QImage& image, const QRect& r, const QColor& back) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += std::abs(c.lightness() - back.lightness()) > 96;
      }
    return n;
  }
};

TEST_F(ObjListWindowDesktop, TheBarFollowsThePointerAndPicksNothing) {
  QListWidget& list = Grids().ObjectList();
  x.Click(&Grids().ActiveList());
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() == 4 && list.hasFocus(),
               "the object list did not open");
  const int current = ObjList().ObjListCurrent;
  const int64_t selected = Selected();
  ASSERT_EQ(list.currentRow(), current) << "the bar is not on the current entry";
  // Over every other row in turn: the bar goes there, nothing is picked.
  for (int row = 0; row < list.count(); ++row) {
    if (row == current) continue;
    SCOPED_TRACE(row);
    x.MoveTo(RowPoint(list, row) + QPoint(0, -2));
    x.MoveTo(RowPoint(list, row));
    HGN_EXPECT_WAIT_FOR(list.currentRow() == row, "the bar did not follow the pointer");
    EXPECT_EQ(ObjList().ObjListCurrent, current) << "the pointer picked the row";
    EXPECT_EQ(Selected(), selected) << "the pointer changed the selection";
    EXPECT_TRUE(Grids().ObjListWindow().isVisible()) << "the list closed";
  }
  // A click picks the row under the bar.
  const int other = current == 0 ? 1 : 0;
  x.MoveTo(RowPoint(list, other));
  HGN_WAIT_FOR(list.currentRow() == other, "the bar did not follow the pointer");
  x.Click(RowPoint(list, other));
  HGN_EXPECT_WAIT_FOR(ObjList().ObjListCurrent == other && !Grids().ObjListWindow().isVisible(),
                      "the click did not pick the row");
}

// The bar's row shows the head of its entry (the name with its number) in
// bold: its text has more ink than the same text in the list's plain font.
TEST_F(ObjListWindowDesktop, TheBarShowsTheHeadInBold) {
  QListWidget& list = Grids().ObjectList();
  x.Click(&Grids().ActiveList());
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() == 4, "the object list did not open");
  const int row = list.currentRow();
  ASSERT_GE(row, 0);
  const QRect r = list.visualItemRect(list.item(row));
  const QImage shown = list.viewport()->grab().toImage();
  const QColor back = list.palette().color(QPalette::Active, QPalette::Highlight);
  QImage plain(shown.size(), QImage::Format_RGB32);
  plain.fill(back);
  {
    QPainter p(&plain);
    p.setFont(list.font());
    p.setPen(list.palette().color(QPalette::Active, QPalette::HighlightedText));
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    p.drawText(r.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               list.item(row)->text());
  }
  const int bold = Ink(shown, r, back);
  const int regular = Ink(plain, r, back);
  ASSERT_GT(regular, 0);
  EXPECT_GT(bold, regular + regular / 10) << "the head is not bold (ink " << bold << " against " << regular << ")";
}

TEST_F(ObjListWindowDesktop, TheBoxShowsItHoldsTheFocus) {
  QLabel& box = Grids().ActiveList();
  GridTable& table = Grids().Table(1);
  // A point of the box right of its text, where only its background shows.
  auto background = [&box] { return box.grab().toImage().pixelColor(box.width() - 4, box.height() / 2); };
  const QColor highlight = box.palette().color(QPalette::Active, QPalette::Highlight);
  x.Click(table.viewport(), QPoint(8, table.rowViewportPosition(0) + 4));
  HGN_WAIT_FOR(table.hasFocus(), "the grid did not take the focus");
  EXPECT_NE(background(), highlight) << "the box shows the focus it does not hold";
  x.Key(QStringLiteral("shift+Tab"));
  HGN_WAIT_FOR(box.hasFocus(), "Shift+Tab did not reach the box");
  HGN_EXPECT_WAIT_FOR(background() == highlight, "the focused box is not in the highlight colour");
  x.Key(QStringLiteral("Tab"));
  HGN_WAIT_FOR(table.hasFocus(), "Tab did not leave the box");
  HGN_EXPECT_WAIT_FOR(background() != highlight, "the box kept the highlight after the focus left");
}

// Only the keys of the list's own table act in it: Home, End, the page keys
// and letters leave the bar and the current object where they were.
TEST_F(ObjListWindowDesktop, KeysOutsideItsTableMoveNothing) {
  QListWidget& list = Grids().ObjectList();
  x.Click(&Grids().ActiveList());
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() == 4 && list.hasFocus(),
               "the object list did not open");
  // The bar to the second row, an object in the middle of the list.
  while (ObjList().ObjListCurrent > 1) {
    const int before = ObjList().ObjListCurrent;
    x.Key(QStringLiteral("Up"));
    HGN_WAIT_FOR(ObjList().ObjListCurrent == before - 1, "Up did not move the bar");
  }
  while (ObjList().ObjListCurrent < 1) {
    const int before = ObjList().ObjListCurrent;
    x.Key(QStringLiteral("Down"));
    HGN_WAIT_FOR(ObjList().ObjListCurrent == before + 1, "Down did not move the bar");
  }
  for (const char* key : {"Home", "End", "Prior", "Next", "l"}) x.Key(QString::fromLatin1(key));
  // Down, the next key of the table, steps from where the bar still stands.
  x.Key(QStringLiteral("Down"));
  HGN_EXPECT_WAIT_FOR(ObjList().ObjListCurrent == 2 && list.currentRow() == 2,
                      "the keys outside the table moved the bar");
  EXPECT_TRUE(Grids().ObjListWindow().isVisible()) << "the list closed";
}

// A click on the description under a grid hands the focus to that grid.
TEST_F(ObjListWindowDesktop, AClickOnADescriptionFocusesItsGrid) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    x.Click(&Grids().MemoText(i), QPoint(4, Grids().MemoText(i).height() / 2));
    HGN_EXPECT_WAIT_FOR(Grids().Table(i).hasFocus(), "the grid took no focus");
  }
}

// In help mode a click on the description under a grid shows that label's
// help and leaves the focus where it was.
TEST_F(ObjListWindowDesktop, InHelpModeADescriptionShowsItsHelp) {
  const auto helpShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat")) return true;
    return false;
  };
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    x.Key(QStringLiteral("shift+F1"));
    HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not start the help mode");
    x.Click(&Grids().MemoText(i), QPoint(4, Grids().MemoText(i).height() / 2));
    HGN_EXPECT_WAIT_FOR(helpShown(), "the description showed no help");
    // The panel is a window of its own: the main window's focus stays on the drawing.
    EXPECT_EQ(main_->focusWidget(), doc->Zumen()) << "the click in help mode moved the focus";
    QWhatsThis::hideText();
    if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
  }
}

}  // namespace
}  // namespace hgn
