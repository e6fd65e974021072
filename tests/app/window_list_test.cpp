// The order of the open drawing windows and the window-list dialog.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "app/shell.h"
#include "app/window_list.h"

namespace hgn {
namespace {

using Order = std::vector<int16_t>;

// Checks the bookkeeping of open drawing windows and the dialog that chooses among them. The order
// is a vector that starts with a fixed 0, followed by the window numbers with the active one
// first. Operation 0 puts a new number behind the 0, 1 brings a known number there and 2 removes
// it. The dialog takes captions in that same order and reports the chosen position to a callback.
TEST(DocOrderSet, OpenActivateClose) {
  Order order{0};
  for (int16_t n : {1, 2, 3}) DocOrderSet(order, 0, n);
  EXPECT_EQ(order, (Order{0, 3, 2, 1}));
  DocOrderSet(order, 1, 1);
  EXPECT_EQ(order, (Order{0, 1, 3, 2}));
  DocOrderSet(order, 2, 3);
  EXPECT_EQ(order, (Order{0, 1, 2}));
}

TEST(DocOrderSet, OperationsThatChangeNothing) {
  struct Case {
    const char* what;
    int16_t op, n;
  };
  const Case cases[] = {{"first to the front", 1, 3}, {"unknown number to the front", 1, 9},
                        {"unknown number removed", 2, 9}, {"unknown operation", 7, 2}};
  for (const Case& c : cases) {
    Order order{0, 3, 2, 1};
    DocOrderSet(order, c.op, c.n);
    EXPECT_EQ(order, (Order{0, 3, 2, 1})) << c.what;
  }
  // With no window open, a removal must leave the leading 0 in place.
  Order empty{0};
  DocOrderSet(empty, 2, 1);
  EXPECT_EQ(empty, (Order{0}));
}

TEST(DocNumbers, NeverGivenTwice) {
  Shell shell(nullptr);
  // Window 1 is the first window of the start-up; 2 opens and closes.
  const int16_t two = shell.NextDocNumber();
  shell.DocOrderSet(0, two);
  // Closing takes 2 out of the order but does not free the number, so the next window gets 3.
  shell.DocOrderSet(2, two);
  EXPECT_EQ(two, 2);
  EXPECT_EQ(shell.NextDocNumber(), 3);
}

TEST(WinFrm, ListsActiveFirstAndPreselectsTheOldest) {
  QStringList captions;
  for (int i = 9; i >= 1; --i) captions << QStringLiteral("Project%1").arg(i);
  std::vector<int16_t> chosen;
  WinFrm dlg(captions, [&](int16_t p) { chosen.push_back(p); });
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ｳｨﾝﾄﾞｳの選択"));
  ASSERT_EQ(dlg.List()->count(), 9);
  EXPECT_EQ(dlg.List()->item(0)->text(), QStringLiteral("Project9"));
  EXPECT_EQ(dlg.List()->currentRow(), 8);
  const auto buttons = dlg.findChildren<QPushButton*>();
  QPushButton* ok = nullptr;
  for (QPushButton* b : buttons)
    if (b->text() == QStringLiteral("OK")) ok = b;
  ASSERT_NE(ok, nullptr);
  ok->click();
  dlg.List()->setCurrentRow(0);
  ok->click();
  // Positions count from 1: row 8 gives 9 and row 0 gives 1. The callback is told of both.
  EXPECT_EQ(chosen, (std::vector<int16_t>{9, 1}));  // position 1 is the active window: no change there
}

}  // namespace
}  // namespace hgn
