// The keys of the file dialog's list on the started program, in both views:
// Up on the first entry selects it, Enter opens a selected entry, Esc
// cancels; in the list view the arrows move by entries and by columns of six
// and scroll the columns as the user left them (a current column out of
// view after a click on the column scroll bar is brought back by the key's
// own rule).
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include "dialogs/file_dialog.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class FileListKeys : public testing::AnsweringProgram {
 protected:
  // The open dialog from Ctrl+O, answered by `answer` once it is active.
  void OpenDialog(std::function<void(OpnFrm&)> answer) {
    bool answered = false;
    WhenActive<OpnFrm>(std::move(answer), &answered);
    x.Key(QStringLiteral("ctrl+o"));
    HGN_WAIT_FOR(answered && testing::ActiveOf<OpnFrm>() == nullptr, "the file dialog was not answered");
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  }
  // The dialog on the desktop, in the view of `mode` (0 list, 1 details).
  void Desktop(OpnFrm& d, int mode) {
    x.Click(d.ToolButton(4));
    HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
    x.Click(d.ToolButton(mode == 0 ? 2 : 3));
    HGN_WAIT_FOR(d.DetailMode() == mode, "the view did not change");
  }
  // The keyboard focus on the view, as a user gives it: a click into the
  // name box, then Shift+Tab.
  void FocusTheView(OpnFrm& d, QWidget* view) {
    x.Click(d.NameBox());
    HGN_WAIT_FOR(d.NameBox()->hasFocus(), "the name box took no focus");
    x.Key(QStringLiteral("shift+Tab"));
    HGN_WAIT_FOR(view->hasFocus(), "Shift+Tab did not reach the view");
  }
};

// The details view: after Shift+Tab into it entry 1 is only focused; Up
// selects it, and Enter then opens it. The other keys are the view's own.
TEST_F(FileListKeys, DetailsViewUpSelectsTheFirstEntryAndEnterOpensIt) {
  ASSERT_TRUE(QDir(places_.desktop).mkdir(QStringLiteral("plans")));
  OpenDialog([&](OpnFrm& d) {
    Desktop(d, 1);
    QTreeWidget* view = d.DetailsView();
    ASSERT_GE(view->topLevelItemCount(), 3);  // my documents, the computer, plans
    FocusTheView(d, view);
    auto current = [view] { return view->indexOfTopLevelItem(view->currentItem()); };
    auto selected = [view] { return view->currentItem() != nullptr && view->currentItem()->isSelected(); };
    ASSERT_EQ(current(), 0);
    ASSERT_FALSE(selected());
    // Enter on an entry that is only focused does nothing.
    x.Key(QStringLiteral("Return"));
    x.Settle();
    EXPECT_EQ(d.nowDir(), filedlg::kDesktopKey);
    EXPECT_TRUE(d.isVisible());
    // Up on entry 1 selects it.
    x.Key(QStringLiteral("Up"));
    HGN_EXPECT_WAIT_FOR(current() == 0 && selected(), "Up on the first entry did not select it");
    // Down and Up are the view's own, and Up on entry 1 keeps it selected.
    x.Key(QStringLiteral("Down"));
    HGN_EXPECT_WAIT_FOR(current() == 1 && selected(), "Down did not move on");
    x.Key(QStringLiteral("Up"));
    HGN_EXPECT_WAIT_FOR(current() == 0 && selected(), "Up did not move back");
    x.Key(QStringLiteral("Up"));
    x.Settle();
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(selected());
    Shot(QStringLiteral("file-list-details-first-entry-selected"));
    // Enter opens the selected entry: my documents.
    x.Key(QStringLiteral("Return"));
    HGN_EXPECT_WAIT_FOR(d.nowDir() == filedlg::kDocumentsKey, "Enter did not open the selected entry: " +
                                                                  d.nowDir().toStdString());
    // Esc cancels.
    x.Key(QStringLiteral("Escape"));
    HGN_EXPECT_WAIT_FOR(!d.isVisible(), "Esc did not close the dialog");
    EXPECT_EQ(d.FileDlgCancel(), -1);
  });
}

// The list view: a folder "plans" of a sub-folder and 40 files, 41 entries
// in 7 columns of six, four of them shown. Each step is a key, or a click on
// the column scroll bar that scrolls to its end; after it, the current entry
// (selected) and the first shown column.
TEST_F(FileListKeys, ListViewArrowsMoveAndScrollByTheirRules) {
  QDir desk(places_.desktop);
  ASSERT_TRUE(desk.mkpath(QStringLiteral("plans/sub")));
  for (int i = 0; i < 40; ++i) {
    QFile f(desk.filePath(QStringLiteral("plans/p%1.hgn").arg(i, 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Step {
    const char* key;  // nullptr: the scroll bar clicked to `scroll`
    int scroll;
    int entry;  // 0-based
    int first;  // the first shown column
  };
  const Step steps[] = {
      {"Up", 0, 0, 0},  // the first entry stays, now selected
      {"Down", 0, 1, 0},   {"Down", 0, 2, 0},  {"Down", 0, 3, 0}, {"Down", 0, 4, 0}, {"Down", 0, 5, 0},
      {"Down", 0, 6, 0},   // from the bottom of column 0 to the top of column 1
      {"Right", 0, 12, 0},  // column 2 stands third
      {"Right", 0, 18, 1}, {"Right", 0, 24, 2},
      {"Left", 0, 18, 2},  {"Left", 0, 12, 2},
      {"Right", 0, 18, 1},  // from the first shown column: the new one stands third
      {"Down", 0, 19, 1},  {"Down", 0, 20, 1}, {"Down", 0, 21, 1}, {"Down", 0, 22, 1}, {"Down", 0, 23, 1},
      {"Down", 0, 24, 2},  // into column 4, third
      {"Left", 0, 18, 2},  {"Left", 0, 12, 2},
      {"Left", 0, 6, 1},  // column 1 just left of the shown ones
      // The current column scrolled out of view on the left.
      {nullptr, 3, 6, 3},  {"Down", 0, 7, 1},
      {nullptr, 3, 7, 3},  {"Up", 0, 6, 0},
      {nullptr, 3, 6, 3},  {"Up", 0, 5, 0},
      {"Right", 0, 11, 0}, {"Right", 0, 17, 0},
      {nullptr, 3, 17, 3}, {"Left", 0, 11, 0},
      {"Right", 0, 17, 0},
      {nullptr, 3, 17, 3}, {"Up", 0, 16, 0},
      {"Up", 0, 15, 0},    {"Up", 0, 14, 0},    {"Up", 0, 13, 0},   {"Up", 0, 12, 0},
      {nullptr, 3, 12, 3}, {"Up", 0, 11, 0},
      // Right to the last column; Right there does nothing.
      {"Right", 0, 17, 0}, {"Right", 0, 23, 1}, {"Right", 0, 29, 2}, {"Right", 0, 35, 3},
      {"Right", 0, 35, 3},  // column 6 has no sixth row
      {"Down", 0, 36, 3},  {"Down", 0, 37, 3}, {"Down", 0, 38, 3}, {"Down", 0, 39, 3}, {"Down", 0, 40, 3},
      {"Down", 0, 40, 3},  {"Right", 0, 40, 3},
      // The current column scrolled out of view on the right.
      {nullptr, 0, 40, 0}, {"Up", 0, 39, 3},
      {nullptr, 0, 39, 0}, {"Down", 0, 40, 3},
      {nullptr, 0, 40, 0}, {"Down", 0, 40, 0},  // the last entry: nothing moves
      {"Left", 0, 34, 3},
      {"Left", 0, 28, 3},  {"Left", 0, 22, 3}, {"Left", 0, 16, 2}, {"Left", 0, 10, 1}, {"Left", 0, 4, 0},
      {"Left", 0, 4, 0},  // column 0: nothing
      {"Up", 0, 3, 0},     {"Up", 0, 2, 0},    {"Up", 0, 1, 0},    {"Up", 0, 0, 0},    {"Up", 0, 0, 0},
  };
  OpenDialog([&](OpnFrm& d) {
    Desktop(d, 0);
    TypeOver(d.NameBox(), QStringLiteral("plans"));
    x.Click(d.OkButton());
    HGN_WAIT_FOR(d.nowDir() == desk.filePath(QStringLiteral("plans")), "plans did not open: " + d.nowDir().toStdString());
    QListWidget* list = d.ListView();
    QScrollBar* bar = d.ViewScroll();
    ASSERT_EQ(list->count(), 41);
    ASSERT_EQ(d.ColumnCount(), 7);
    ASSERT_EQ(bar->maximum(), 3);
    FocusTheView(d, list);
    ASSERT_EQ(list->currentRow(), 0);
    ASSERT_FALSE(list->currentItem()->isSelected());
    int n = 0;
    for (const Step& s : steps) {
      ++n;
      const std::string what = "step " + std::to_string(n) + " (" + (s.key != nullptr ? s.key : "scroll bar") + ")";
      if (s.key == nullptr) {
        // A click on the bar's trough next to its end, as often as it takes.
        for (int k = 0; k < 6 && bar->value() != s.scroll; ++k) {
          const int h = bar->height();
          const QPoint at(s.scroll > bar->value() ? bar->width() - h - 3 : h + 3, h / 2);
          x.Click(bar->mapToGlobal(at));
          x.Settle();
        }
        ASSERT_EQ(bar->value(), s.scroll) << what;
        if (!list->hasFocus()) FocusTheView(d, list);
      } else {
        x.Key(QString::fromLatin1(s.key));
        x.Settle();
      }
      ASSERT_EQ(list->currentRow(), s.entry) << what;
      ASSERT_TRUE(list->currentItem()->isSelected()) << what;
      ASSERT_EQ(d.ColumnFirst(), s.first) << what;
      ASSERT_EQ(bar->value(), s.first) << what;
      // The details view follows the list.
      ASSERT_EQ(d.DetailsView()->indexOfTopLevelItem(d.DetailsView()->currentItem()), s.entry) << what;
    }
    Shot(QStringLiteral("file-list-list-view-after-the-keys"));
    // Enter opens the selected folder; Esc cancels.
    x.Key(QStringLiteral("Return"));
    HGN_EXPECT_WAIT_FOR(d.nowDir() == desk.filePath(QStringLiteral("plans/sub")), "Enter did not open the folder");
    x.Key(QStringLiteral("Escape"));
    HGN_EXPECT_WAIT_FOR(!d.isVisible(), "Esc did not close the dialog");
    EXPECT_EQ(d.FileDlgCancel(), -1);
  });
}

// The list view's own keys (Home, End, the page keys, a letter) move the
// current entry across the columns; its column is then brought into view
// as the arrows bring it, and the entry is selected and mirrored.
TEST_F(FileListKeys, ListViewOwnKeysBringTheCurrentEntryIntoView) {
  QDir desk(places_.desktop);
  ASSERT_TRUE(desk.mkpath(QStringLiteral("plans")));
  for (int i = 0; i < 40; ++i) {
    QFile f(desk.filePath(QStringLiteral("plans/p%1.hgn").arg(i, 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QFile q(desk.filePath(QStringLiteral("plans/q.hgn")));
  ASSERT_TRUE(q.open(QIODevice::WriteOnly));
  struct Step {
    const char* key;
    int entry;  // 0-based, -1: any
    int first;  // the first shown column, -1: any that shows the entry
  };
  const Step steps[] = {
      {"End", 40, 4},  {"Home", 0, 0}, {"End", 40, 4}, {"Home", 0, 0},  // twice
      {"Next", -1, -1}, {"Next", -1, -1}, {"Next", -1, -1}, {"Prior", -1, -1},
      {"q", 40, 4},    {"Home", 0, 0},
  };
  OpenDialog([&](OpnFrm& d) {
    Desktop(d, 0);
    TypeOver(d.NameBox(), QStringLiteral("plans"));
    x.Click(d.OkButton());
    HGN_WAIT_FOR(d.nowDir() == desk.filePath(QStringLiteral("plans")), "plans did not open: " + d.nowDir().toStdString());
    QListWidget* list = d.ListView();
    ASSERT_EQ(list->count(), 41);
    ASSERT_EQ(d.ColumnCount(), 7);
    FocusTheView(d, list);
    int n = 0;
    for (const Step& s : steps) {
      ++n;
      const std::string what = "step " + std::to_string(n) + " (" + s.key + ")";
      x.Key(QString::fromLatin1(s.key));
      x.Settle();
      const int row = list->currentRow();
      if (s.entry >= 0) ASSERT_EQ(row, s.entry) << what;
      ASSERT_TRUE(list->currentItem()->isSelected()) << what;
      const int column = row / 6;
      EXPECT_TRUE(column >= d.ColumnFirst() && column <= d.ColumnFirst() + 3)
          << what << ": entry " << row << " in column " << column << ", columns from " << d.ColumnFirst() << " shown";
      if (s.first >= 0) EXPECT_EQ(d.ColumnFirst(), std::min(s.first, d.ViewScroll()->maximum())) << what;
      EXPECT_EQ(d.ViewScroll()->value(), d.ColumnFirst()) << what;
      // The entry lies inside the list's area, where the user sees it.
      const QRect area = list->parentWidget()->rect();
      const QRect item(list->viewport()->mapTo(list->parentWidget(), list->visualItemRect(list->currentItem()).topLeft()),
                       list->visualItemRect(list->currentItem()).size());
      EXPECT_TRUE(area.contains(item.center())) << what << ": the entry is out of sight";
      EXPECT_EQ(d.DetailsView()->indexOfTopLevelItem(d.DetailsView()->currentItem()), row) << what;
      EXPECT_EQ(d.NameBox()->text(), list->currentItem()->text()) << what;
    }
    x.Key(QStringLiteral("Escape"));
    HGN_EXPECT_WAIT_FOR(!d.isVisible(), "Esc did not close the dialog");
  });
}

}  // namespace
}  // namespace hgn
