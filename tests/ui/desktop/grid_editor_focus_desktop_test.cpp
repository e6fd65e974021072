// The property grids' cell editor on the started program: however it comes
// to a row (a click into it, Up or Down on the grid, Tab, after Esc, Return,
// Shift+Tab or a refused value's message), it shows the row's whole text
// selected, so that what is typed replaces the value instead of being added
// to it.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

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
    PickListed(kKindSolid, solid);
    if (HasFatalFailure()) return;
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
  // The layer's page shown: a click on the drawing, Esc.
  void LayerPageShow() {
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("MergeBottom")) >= 0, "the layer's page is not shown");
    x.Settle();
  }
  // The editor's text once the program has taken what was sent.
  QString EditorText(int i) {
    x.Settle();
    return Grids().Editor(i).text();
  }
};

// The ways the editor comes to a row. A walk starts with a click on the
// caption of `from` (the grid takes the focus there), then its steps: key
// names as the X server has them, "click" (the value cell of the current
// row, which is the editor), "refuse" (a letter typed into the editor and
// Return: the row's message answered, its value kept). Then a digit is typed
// and Return pressed: the row `to` holds the digit alone.
struct Way {
  const char* name;
  const char* from;
  const char* steps;
  const char* to;
};

// The record a page's values are stored in: the field of the row's caption
// (the layer's name in LayerName), or (a solid's width and top) its frame.
struct Store {
  const char* table;
  int16_t id;  // row position; -1 the first row
};

TEST_F(GridEditorFocus, EveryWayToARowTypesOverItsValue) {
  struct Page {
    int grid;
    Store store;
    std::vector<Way> ways;
  };
  // The page of each group of walks is shown before them.
  const std::vector<Page> pages = {
      {1,
       {"Layer", 0},
       {{"Down after Shift+Tab", "MergeBottom", "Tab shift+Tab Down", "MergeLeft"},
        {"Up after Return", "MergeLeft", "Tab Return Up", "MergeBottom"},
        {"Up on the grid", "Azimuth [deg]", "Up", "(ﾚｲﾔ名)"},
        {"Down on the grid", "MergeRight", "Down", "MergeTop"},
        {"Tab on the grid", "DrawingNo", "Tab", "DrawingNo"},
        {"a click into the editor, Return, Down", "DrawingName", "click Return Down", "DrawingNo"},
        {"a click into the editor, Esc, Down", "MergeLeft", "click Escape Down", "MergeRight"},
        {"Up after Esc", "MergeTop", "Tab Escape Up", "MergeRight"},
        {"Down after a refused value", "MergeRight", "Tab refuse Down", "MergeTop"}}},
      {0,
       {"Project", -1},
       {{"Down after Shift+Tab", "Address", "Tab shift+Tab Down", "Company"},
        {"Up after Return", "Company", "Tab Return Up", "Address"}}},
      {1,
       {"Solid", 1},
       {{"Down after Esc", "TopY", "Tab Escape Down", "Width"},
        {"Down twice on the grid", "Level", "Down Down", "TopY"},
        {"Up after Shift+Tab", "Width", "Tab shift+Tab Up", "TopY"}}}};
  const auto stored = [this](const Store& s, const QString& caption) -> QString {
    auto rs = Work().OpenTable(s.table);
    EXPECT_TRUE(rs.ok() && (s.id < 0 ? rs->MoveFirst() : rs->MoveTo(s.id)).ok());
    if (!rs.ok()) return {};
    const auto single = [&rs](const char* field) { return static_cast<double>(rs->Single(field).value_or(NAN)); };
    if (caption == QLatin1String("Width"))
      return QString::number(std::lround(single("SRect_Right") - single("SRect_Left")));
    if (caption == QLatin1String("TopY")) return QString::number(std::lround(single("SRect_Top")));
    if (caption == QStringLiteral("(ﾚｲﾔ名)")) return rs->Text("LayerName").value_or(QString());
    const std::string field = caption.toStdString();
    if (caption.startsWith(QLatin1String("Merge"))) return QString::number(single(field.c_str()));
    return rs->Text(field.c_str()).value_or(QString());
  };
  for (const Page& page : pages) {
    if (page.store.table == std::string_view("Layer")) LayerPageShow();
    if (page.store.table == std::string_view("Solid")) PickSolid(1);
    if (HasFatalFailure()) return;
    PropertyGrid& g = page.grid == 0 ? Grids().ProjectGrid() : Grids().ObjectGrid();
    QTableWidget& t = Grids().Table(page.grid);
    QLineEdit& editor = Grids().Editor(page.grid);
    // Every way twice: the second time the editor has been there before.
    for (int round = 0; round < 2; ++round)
      for (const Way& w : page.ways) {
        const QString digit = QString::number(7 + round);
        SCOPED_TRACE(std::string(w.name) + ", round " + std::to_string(round + 1));
        ClickRow(page.grid, QString::fromUtf8(w.from));
        if (HasFatalFailure()) return;
        for (const QString& step : QString::fromLatin1(w.steps).split(QLatin1Char(' '))) {
          if (step == QLatin1String("click")) {
            const QRect cell = t.visualItemRect(t.item(t.currentRow(), 1));
            x.Click(t.viewport(), QPoint(cell.left() + cell.width() * 3 / 4, cell.center().y()));
            HGN_WAIT_FOR(editor.hasFocus(), "the click did not give the editor the focus");
          } else if (step == QLatin1String("refuse")) {
            const qsizetype before = messages_.size();
            x.Type(QStringLiteral("x"));
            x.Key(QStringLiteral("Return"));
            HGN_WAIT_FOR(messages_.size() == before + 1 && QApplication::activeModalWidget() == nullptr,
                         "the letter was not refused");
            x.Settle();
          } else {
            x.Key(step);
            if (step == QLatin1String("Tab"))
              HGN_WAIT_FOR(editor.hasFocus(), "Tab did not give the editor the focus");
          }
        }
        const int to = g.RowOf(QString::fromUtf8(w.to));
        HGN_WAIT_FOR(t.currentRow() == to && editor.isVisible(), "the editor did not come to " + std::string(w.to));
        x.Settle();
        if (editor.hasFocus())
          EXPECT_EQ(editor.selectedText().toStdString(), editor.text().toStdString()) << "not selected whole";
        x.Type(digit);
        EXPECT_EQ(EditorText(page.grid).toStdString(), digit.toStdString()) << "the digit did not replace the text";
        x.Key(QStringLiteral("Return"));
        x.Settle();
        HGN_EXPECT_WAIT_FOR(stored(page.store, QString::fromUtf8(w.to)) == digit,
                            "stored " + stored(page.store, QString::fromUtf8(w.to)).toStdString());
      }
  }
  // Only the refused letters gave messages.
  EXPECT_EQ(messages_.size(), 2) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The walk the report names, three times over: the caption clicked, an
// arrow on the grid into the next row, a digit, Esc; at the end Return
// commits the digit. (An arrow in the editor itself moves its caret.)
TEST_F(GridEditorFocus, AnArrowOnTheGridBringsTheEditorThatTypesOverItsValue) {
  LayerPageShow();
  QLineEdit& editor = Grids().Editor(1);
  PropertyGrid& g = Grids().ObjectGrid();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    struct Arrow {
      const char* from;
      const char* key;
      const char* to;
    };
    for (const Arrow& a : {Arrow{"MergeBottom", "Down", "MergeLeft"}, Arrow{"MergeLeft", "Up", "MergeBottom"}}) {
      ClickRow(1, QString::fromLatin1(a.from));
      if (HasFatalFailure()) return;
      x.Key(QString::fromLatin1(a.key));
      HGN_WAIT_FOR(Grids().Table(1).currentRow() == g.RowOf(QString::fromLatin1(a.to)), "the arrow did not move");
      x.Type(QStringLiteral("7"));
      EXPECT_EQ(EditorText(1).toStdString(), "7") << a.key << " to " << a.to;
      x.Key(QStringLiteral("Escape"));
      HGN_WAIT_FOR(!editor.hasFocus(), "Esc did not leave the editor");
    }
  }
  EXPECT_EQ(LayerSingle("MergeLeft"), 20.0f);
  EXPECT_EQ(LayerSingle("MergeBottom"), 10.0f);
  // Once more, and Return: the margin is the digit.
  ClickRow(1, QStringLiteral("MergeBottom"));
  if (HasFatalFailure()) return;
  x.Key(QStringLiteral("Down"));
  HGN_WAIT_FOR(Grids().Table(1).currentRow() == g.RowOf(QStringLiteral("MergeLeft")), "Down did not move");
  x.Type(QStringLiteral("7"));
  x.Key(QStringLiteral("Return"));
  HGN_EXPECT_WAIT_FOR(LayerSingle("MergeLeft") == 7.0f, "MergeLeft is " + std::to_string(LayerSingle("MergeLeft")));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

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
