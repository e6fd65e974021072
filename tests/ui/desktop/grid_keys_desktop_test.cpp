// The keys of the property grids on the started program: the cell editor of
// a typed row keeps every key it is given (the arrows move its caret, Up as
// Left and Down as Right, the page keys do nothing), and the grid holding the
// focus with no edit open answers only Esc, Tab, Shift+Tab, Alt, Up and Down
// and typed characters; its other keys leave the row where it is.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class GridKeys : public testing::SitePlanProgram {
 protected:
  // The layer's page shown: a click on the drawing, Esc.
  void LayerPageShow() {
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("MergeBottom")) >= 0, "the layer's page is not shown");
    x.Settle();
  }
  QString LayerText(const char* field) {
    auto rs = Work().OpenTable("Layer");
    EXPECT_TRUE(rs.ok() && rs->MoveTo(0).ok());
    return rs.ok() ? rs->Text(field).value_or(QString()) : QString();
  }
  QString ProjectText(const char* field) {
    auto rs = Work().OpenTable("Project");
    EXPECT_TRUE(rs.ok() && rs->MoveFirst().ok());
    return rs.ok() ? rs->Text(field).value_or(QString()) : QString();
  }
};

// A value typed into the editor of a text row, then the caret walked with
// the keys: the row stays, the arrows move the caret one place each, Home
// and End to the ends, the page keys do nothing; a letter typed at the caret
// and Return stores the text. Twice on each grid.
TEST_F(GridKeys, TheEditorOfATypedRowKeepsItsKeys) {
  LayerPageShow();
  struct Step {
    const char* key;
    int caret;  // where the caret is after it
  };
  const std::vector<Step> walk = {{"Home", 0},  {"Down", 1},  {"Down", 2},  {"Up", 1},    {"Right", 2},
                                  {"Left", 1},  {"End", 5},   {"Prior", 5}, {"Next", 5},  {"Up", 4},
                                  {"shift+Up", 3}, {"End", 5}, {"Up", 4}};
  struct Case {
    int grid;
    const char* caption;
    const char* field;
  };
  for (const Case c : {Case{1, "DrawingName", "DrawingName"}, Case{0, "Company", "Company"}}) {
    QTableWidget& t = Grids().Table(c.grid);
    QLineEdit& editor = Grids().Editor(c.grid);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.caption) + ", round " + std::to_string(round + 1));
      ClickRow(c.grid, QString::fromLatin1(c.caption));
      if (HasFatalFailure()) return;
      const int row = t.currentRow();
      x.Key(QStringLiteral("Tab"));
      HGN_WAIT_FOR(editor.hasFocus(), "Tab did not give the editor the focus");
      const QString typed = round == 0 ? QStringLiteral("ab-cd") : QStringLiteral("pq-rs");
      x.Type(typed);
      x.Settle();
      ASSERT_EQ(editor.text(), typed);
      for (const Step& s : walk) {
        x.Key(QString::fromLatin1(s.key));
        x.Settle();
        EXPECT_EQ(t.currentRow(), row) << s.key << " moved the row";
        EXPECT_TRUE(editor.hasFocus()) << s.key << " took the focus from the editor";
        EXPECT_EQ(editor.text(), typed) << s.key;
        EXPECT_EQ(editor.cursorPosition(), s.caret) << s.key;
      }
      x.Type(QStringLiteral("X"));
      x.Key(QStringLiteral("Return"));
      const QString want = typed.left(4) + QLatin1Char('X') + typed.mid(4);
      const auto stored = [&] { return c.grid == 0 ? ProjectText(c.field) : LayerText(c.field); };
      HGN_EXPECT_WAIT_FOR(stored() == want, "stored " + stored().toStdString());
      x.Settle();
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The grid holding the focus (a row's caption clicked): the page keys, Home,
// End, the sideways arrows and their Ctrl forms leave the row and the focus;
// Up and Down step one row, not past the first or the last; Shift+Tab goes
// back to the project window's tab strip or the layer window's
// current-object box. Twice on each grid.
TEST_F(GridKeys, TheGridHostAnswersOnlyItsOwnKeys) {
  LayerPageShow();
  const QStringList still = {QStringLiteral("Prior"),     QStringLiteral("Next"),      QStringLiteral("Home"),
                             QStringLiteral("End"),       QStringLiteral("Left"),      QStringLiteral("Right"),
                             QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+End"),  QStringLiteral("ctrl+Prior"),
                             QStringLiteral("ctrl+Next"), QStringLiteral("ctrl+Left"), QStringLiteral("space")};
  struct Case {
    int grid;
    // A row in the middle of the page for each round: the rounds click
    // different rows, which the quick keys between them do not turn into a
    // double click.
    std::array<const char*, 2> captions;
  };
  for (const Case c : {Case{1, {"DrawingNo", "Interval"}}, Case{0, {"DrawDate", "PaperForm"}}}) {
    QTableWidget& t = Grids().Table(c.grid);
    QLineEdit& editor = Grids().Editor(c.grid);
    for (int round = 0; round < 2; ++round) {
      const char* caption = c.captions[static_cast<size_t>(round)];
      SCOPED_TRACE(std::string(caption) + ", round " + std::to_string(round + 1));
      ClickRow(c.grid, QString::fromLatin1(caption));
      if (HasFatalFailure()) return;
      HGN_WAIT_FOR(t.hasFocus(), "the click did not give the grid the focus");
      const int row = t.currentRow();
      for (const QString& k : still) {
        x.Key(k);
        x.Settle();
        EXPECT_EQ(t.currentRow(), row) << k.toStdString() << " moved the row";
        EXPECT_TRUE(t.hasFocus()) << k.toStdString() << " took the focus from the grid";
        EXPECT_FALSE(editor.hasFocus()) << k.toStdString() << " started an edit";
      }
      x.Key(QStringLiteral("Down"));
      HGN_EXPECT_WAIT_FOR(t.currentRow() == row + 1, "Down did not step one row");
      x.Key(QStringLiteral("Up"));
      x.Key(QStringLiteral("Up"));
      HGN_EXPECT_WAIT_FOR(t.currentRow() == row - 1, "Up did not step one row");
      // Up on the first row and Down on the last leave the row.
      for (int k = 0; k < row + 1; ++k) x.Key(QStringLiteral("Up"));
      x.Settle();
      EXPECT_EQ(t.currentRow(), 0);
      for (int k = 0; k < t.rowCount(); ++k) x.Key(QStringLiteral("Down"));
      x.Settle();
      EXPECT_EQ(t.currentRow(), t.rowCount() - 1);
      EXPECT_TRUE(t.hasFocus());
      x.Key(QStringLiteral("shift+Tab"));
      if (c.grid == 0)
        HGN_EXPECT_WAIT_FOR(Grids().Tabs().hasFocus(), "Shift+Tab did not go to the tab strip");
      else
        HGN_EXPECT_WAIT_FOR(Grids().ActiveList().hasFocus(), "Shift+Tab did not go to the current-object box");
      x.Settle();
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A press on a menu-bar box while the editor holds a value its row would
// refuse: the drop-down opens, nothing is committed (no message); once the
// menu is left the editor has the keys again with what was typed, and Esc
// there puts the stored value back. Twice.
TEST_F(GridKeys, AMenuBoxLeavesAPendingEditOpen) {
  LayerPageShow();
  QLineEdit& editor = Grids().Editor(1);
  QTableWidget& t = Grids().Table(1);
  QMenuBar* bar = MenuBar();
  QAction* file = bar->actions().first();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    ClickRow(1, QStringLiteral("MergeTop"));
    if (HasFatalFailure()) return;
    x.Key(QStringLiteral("Tab"));
    HGN_WAIT_FOR(editor.hasFocus(), "Tab did not give the editor the focus");
    x.Type(QStringLiteral("x"));
    x.Settle();
    x.Click(bar, bar->actionGeometry(file).center());
    HGN_WAIT_FOR(file->menu()->isVisible(), "the File drop-down did not open");
    x.Settle();
    EXPECT_TRUE(messages_.isEmpty()) << "the press committed the edit: " << messages_.join(QLatin1Char('\n')).toStdString();
    // Esc closes the drop-down, a second one leaves the bar.
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!file->menu()->isVisible(), "Esc did not close the drop-down");
    if (bar->activeAction() != nullptr) x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(editor.hasFocus(), "the editor did not get the keys back");
    EXPECT_EQ(editor.text().toStdString(), "x");
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(t.hasFocus(), "Esc did not hand the focus to the grid");
    EXPECT_EQ(editor.text().toStdString(), "10");
    x.Settle();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  auto rs = Work().OpenTable("Layer");
  ASSERT_TRUE(rs.ok() && rs->MoveTo(0).ok());
  EXPECT_EQ(rs->Single("MergeTop").value_or(0.0f), 10.0f);
}

// The "DispLayer" row's button opens the layer list with the editor taking
// the keys: Down moves the list's highlight (the grid's row stays), Enter
// marks the entry, Esc puts the stored marks back and closes the list, so
// that the list opened again shows them; with the list closed Enter hands
// the focus to the grid. Twice.
TEST_F(GridKeys, TheLayerListTakesTheEditorsKeysAndEscPutsItsMarksBack) {
  LayerPageShow();
  QLineEdit& editor = Grids().Editor(1);
  QTableWidget& t = Grids().Table(1);
  QListWidget& layers = Grids().LayerList();
  QToolButton& button = Grids().DropButton(1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    ClickRow(1, QStringLiteral("DispLayer"));
    if (HasFatalFailure()) return;
    const int row = t.currentRow();
    x.Click(&button);
    HGN_WAIT_FOR(layers.isVisible() && layers.count() > 1, "the layer list did not open");
    HGN_WAIT_FOR(editor.hasFocus(), "the editor did not take the keys of the open list");
    const int first = layers.currentRow();
    x.Key(QStringLiteral("Down"));
    HGN_WAIT_FOR(layers.currentRow() == first + 1, "Down did not move the list's highlight");
    EXPECT_EQ(t.currentRow(), row) << "Down moved the grid's row";
    EXPECT_TRUE(layers.isVisible());
    const int at = layers.currentRow();
    const bool marked = layers.item(at)->isSelected();
    x.Key(QStringLiteral("Return"));
    HGN_WAIT_FOR(layers.item(at)->isSelected() != marked, "Enter did not mark the entry");
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!layers.isVisible() && t.hasFocus(), "Esc did not close the list");
    x.Settle();
    x.Click(&button);
    HGN_WAIT_FOR(layers.isVisible() && layers.count() > at, "the layer list did not open again");
    EXPECT_EQ(layers.item(at)->isSelected(), marked) << "Esc kept the changed mark";
    x.Click(&button);
    HGN_WAIT_FOR(!layers.isVisible(), "the button did not close the list");
    // The list closed: Enter in the editor hands the focus to the grid.
    x.Key(QStringLiteral("Tab"));
    HGN_WAIT_FOR(editor.hasFocus(), "Tab did not give the editor the focus");
    x.Key(QStringLiteral("Return"));
    HGN_WAIT_FOR(t.hasFocus(), "Enter did not hand the focus to the grid");
    EXPECT_FALSE(layers.isVisible());
    x.Settle();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A row's drop-down button clicked while the editor holds the focus of the
// list it opened closes the list; the next click opens it again. Twice.
TEST_F(GridKeys, AClickOnTheButtonOfAnOpenListClosesIt) {
  LayerPageShow();
  QListWidget& list = Grids().ValueList(1);
  QToolButton& button = Grids().DropButton(1);
  QLineEdit& editor = Grids().Editor(1);
  ClickRow(1, QStringLiteral("Interval"));
  if (HasFatalFailure()) return;
  // The clicks land on different points of the button, which keeps two
  // quick ones from making a double click.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    x.Click(x.Centre(&button) + QPoint(-4, 4));
    HGN_WAIT_FOR(list.isVisible() && editor.hasFocus(), "the click did not open the list");
    x.Click(x.Centre(&button) + QPoint(4, -4));
    HGN_WAIT_FOR(!list.isVisible(), "the click did not close the list");
    x.Settle();
    EXPECT_FALSE(list.isVisible()) << "the list opened again";
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A press on a row's drop-down button acts at its release also when the
// pointer left the button meanwhile: the list opens, and the next such press
// closes it. Twice.
TEST_F(GridKeys, ADropButtonActsAtItsReleaseOffTheButton) {
  LayerPageShow();
  QListWidget& list = Grids().ValueList(1);
  QToolButton& button = Grids().DropButton(1);
  ClickRow(1, QStringLiteral("Interval"));
  if (HasFatalFailure()) return;
  // The presses land on different points of the button, which keeps two
  // quick ones from making a double click.
  const auto pressDragRelease = [&](QPoint off) {
    const QPoint at = x.Centre(&button) + off;
    x.MoveTo(at);
    x.Press();
    x.MoveTo(at + QPoint(-60, 0));
    x.MoveTo(at + QPoint(-80, 4));
    x.Settle();
    ASSERT_FALSE(button.rect().contains(button.mapFromGlobal(QCursor::pos())));
    x.Release();
    x.Settle();
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    pressDragRelease(QPoint(-4, -4));
    HGN_WAIT_FOR(list.isVisible(), "the list did not open");
    pressDragRelease(QPoint(4, 4));
    HGN_WAIT_FOR(!list.isVisible(), "the list did not close");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
