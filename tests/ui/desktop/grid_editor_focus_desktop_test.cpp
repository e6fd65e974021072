// The layer window's cell editor on the started program: a click into the
// editor that sits on the current row gives it the focus with its whole
// text selected, so that what is typed replaces the value instead of being
// added to it.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTableWidget>

#include "model/kind_rows.h"
#include "model/object_list.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class GridEditorFocus : public testing::SitePlanProgram {
 protected:
  // A point of the value cell of the caption's row in the layer grid, on
  // the screen: `along` of the way from its left end to its right end.
  QPoint ValueCell(const QString& caption, double along) {
    QTableWidget& t = Grids().Table(1);
    const int row = Grids().ObjectGrid().RowOf(caption);
    EXPECT_GE(row, 0) << caption.toStdString();
    if (row < 0) return {};
    t.scrollToItem(t.item(row, 0));
    x.Settle();
    const QRect cell = t.visualItemRect(t.item(row, 1));
    return t.viewport()->mapToGlobal(
        QPoint(cell.left() + static_cast<int>(cell.width() * along), cell.center().y()));
  }
  QString CellText(const QString& caption) {
    const int row = Grids().ObjectGrid().RowOf(caption);
    QTableWidgetItem* item = row >= 0 ? Grids().Table(1).item(row, 1) : nullptr;
    return item != nullptr ? item->text() : QString();
  }
  // The solid's entry of the object list clicked.
  void PickSolid(int16_t solid) {
    x.Click(&Grids().ActiveList());
    QListWidget& list = Grids().ObjectList();
    HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() >= 3, "the object list did not open");
    int row = -1;
    for (int k = 0; k < static_cast<int>(ObjList().ObjListTexts.size()) && row < 0; ++k) {
      const ObjListEntry& e = ObjList().ObjListTexts[static_cast<size_t>(k)];
      if (e.Obj == kKindSolid && e.Dms == solid) row = k;
    }
    ASSERT_GE(row, 0) << "the solid has no entry";
    list.scrollToItem(list.item(row));
    x.Settle();
    x.Click(list.viewport()->mapToGlobal(list.visualItemRect(list.item(row)).center()));
    HGN_WAIT_FOR(ObjList().ObjListCurrent == row, "the solid was not picked");
    HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("Depth")) >= 0, "the solid's page is not shown");
    x.Settle();
  }
  // The value cell clicked twice over, each time a value typed and Return:
  // the first click makes the row current (the typing starts the editor),
  // the second lands on the editor itself. The clicks are far enough apart
  // not to make a double click, which would select the text by itself.
  void TypeTwice(const QString& caption, const QString& first, const QString& firstShown, const QString& second,
                 const QString& secondShown) {
    QLineEdit& editor = Grids().Editor(1);
    x.Click(ValueCell(caption, 0.25));
    HGN_WAIT_FOR(Grids().Table(1).currentRow() == Grids().ObjectGrid().RowOf(caption) && editor.isVisible(),
                 "the row did not become current");
    x.Type(first);
    x.Key(QStringLiteral("Return"));
    HGN_WAIT_FOR(CellText(caption) == firstShown, "the first value shows " + CellText(caption).toStdString());
    x.Settle();
    // The editor on the row, clicked: it takes the focus with all its text.
    x.Click(ValueCell(caption, 0.75));
    HGN_WAIT_FOR(editor.hasFocus(), "the click did not give the editor the focus");
    x.Settle();
    EXPECT_EQ(editor.selectedText(), editor.text()) << "the editor's text is not selected whole";
    x.Type(second);
    x.Key(QStringLiteral("Return"));
    HGN_EXPECT_WAIT_FOR(CellText(caption) == secondShown, "the second value shows " + CellText(caption).toStdString());
    x.Settle();
  }
  float LayerSingle(const char* field) {
    auto rs = Work().OpenTable("Layer");
    EXPECT_TRUE(rs.ok() && rs->MoveTo(0).ok());
    return rs->Single(field).value_or(NAN);
  }
};

TEST_F(GridEditorFocus, AClickIntoTheEditorSelectsItsWholeText) {
  // The layer current: a click on the drawing, Esc.
  x.Click(FreeDrawingPoint());
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("MergeBottom")) >= 0, "the layer's page is not shown");
  ASSERT_EQ(LayerSingle("MergeBottom"), 10.0f);
  TypeTwice(QStringLiteral("MergeBottom"), QStringLiteral("45"), QStringLiteral("45"), QStringLiteral("15"),
            QStringLiteral("15"));
  EXPECT_EQ(LayerSingle("MergeBottom"), 15.0f);

  // A solid's width, a number with separators and decimals.
  PickSolid(1);
  if (HasFatalFailure()) return;
  TypeTwice(QStringLiteral("Width"), QStringLiteral("3217.38"), QStringLiteral("3,217.38"), QStringLiteral("12000"),
            QStringLiteral("12,000"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
