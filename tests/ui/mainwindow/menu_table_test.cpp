// The meaning of the menu rows without a window: the letters and digits of
// an open drop-down, the Ctrl accelerators, the separators and the removal
// of a recent file.
#include <gtest/gtest.h>

#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

// A list has four slots whatever it holds; an empty string marks a slot without a file. The case
// tables below keep pointers to these arrays, so the arrays have to outlive them.
const std::array<QString, 4> kNoFiles{};
const std::array<QString, 4> kTwoFiles{QStringLiteral("/p/a.hgn"), QStringLiteral("/p/b.hgn"), QString(), QString()};
const std::array<QString, 4> kFourFiles{QStringLiteral("/a.hgn"), QStringLiteral("/b.hgn"), QStringLiteral("/c.hgn"),
                                        QStringLiteral("/d.hgn")};

TEST(MenuKeys, LettersPickTheRowsOfEachMenu) {
  struct Case {
    int16_t menu;
    char letter;
    const std::array<QString, 4>* mru;
    int16_t docs;
    int row;  // -1: no mnemonic
  };
  // In menu 1 the recent files push the exit row down, so X gives 8 + 0, 8 + 2 and 8 + 4: rows 8,
  // 10 and 12. In menu 6 the letter M finds a row only from nine windows on, and then it is row
  // 11.
  const Case cases[] = {
      {0, 'R', &kNoFiles, 1, 0},           {-1, 'C', &kNoFiles, 1, 5},  {1, 'N', &kNoFiles, 1, 0},
      {1, 'U', &kNoFiles, 1, 6},           {1, 'X', &kNoFiles, 1, 8},   {1, 'X', &kTwoFiles, 1, 10},
      {1, 'X', &kFourFiles, 1, 12},        {1, 'Z', &kNoFiles, 1, -1},  {2, 'U', &kNoFiles, 0, 0},
      {2, 'A', &kNoFiles, 0, 7},           {2, 'X', &kNoFiles, 0, -1},  {3, 'T', &kNoFiles, 1, 8},
      {4, 'L', &kNoFiles, 1, 0},           {4, 'C', &kNoFiles, 1, 4},   {4, 'S', &kNoFiles, 1, 7},
      {5, 'Z', &kNoFiles, 1, 8},           {5, 'I', &kNoFiles, 1, 4},   {6, 'A', &kNoFiles, 1, 3},
      {6, 'M', &kNoFiles, 8, -1},          {6, 'M', &kNoFiles, 9, 11},  {7, 'O', &kNoFiles, 0, 2},
      {7, 'Q', &kNoFiles, 0, -1},          {8, 'A', &kNoFiles, 0, -1},  {-2, 'R', &kNoFiles, 0, -1},
  };
  for (const Case& c : cases) {
    // A missing row comes back as an empty optional; -1 can stand for it below because rows count
    // from 0.
    const std::optional<int16_t> row = MnemonicRow(c.menu, QLatin1Char(c.letter), *c.mru, c.docs);
    EXPECT_EQ(row.value_or(-1), c.row) << c.menu << " " << c.letter;
  }
  // Lower case is the same letter; the exit row counts every filled entry.
  EXPECT_EQ(MnemonicRow(4, QLatin1Char('l'), kNoFiles, 1).value_or(-1), 0);
  // Two filled entries with a hole between them still put the exit at 8 + 2 = 10. RecentFileCount
  // differs here: it stops at the first empty entry and would give 1.
  const std::array<QString, 4> gap{QStringLiteral("/a.hgn"), QString(), QStringLiteral("/c.hgn"), QString()};
  EXPECT_EQ(MnemonicRow(1, QLatin1Char('X'), gap, 1).value_or(-1), 10);
}

TEST(MenuKeys, DigitsPickRecentFilesAndWindows) {
  struct Case {
    int16_t menu;
    int digit;
    const std::array<QString, 4>* mru;
    int16_t docs;
    int row;
  };
  // Recent file n sits at row 7 + n and window n at row 3 + n, as long as that many exist: with
  // two files, digit 2 gives row 9 and digit 3 gives none. Windows end at digit 8, row 11, even
  // with twelve open.
  const Case cases[] = {
      {1, 1, &kTwoFiles, 1, 8},  {1, 2, &kTwoFiles, 1, 9},  {1, 3, &kTwoFiles, 1, -1}, {1, 4, &kFourFiles, 1, 11},
      {1, 5, &kFourFiles, 1, -1}, {6, 1, &kNoFiles, 1, 4},  {6, 2, &kNoFiles, 1, -1},  {6, 8, &kNoFiles, 8, 11},
      {6, 8, &kNoFiles, 9, 11},  {6, 1, &kNoFiles, 0, -1}, {2, 1, &kFourFiles, 1, -1}, {1, 0, &kFourFiles, 1, -1},
      {6, 9, &kNoFiles, 12, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DigitRow(c.menu, c.digit, *c.mru, c.docs).value_or(-1), c.row) << c.menu << " " << c.digit;
}

TEST(MenuKeys, CtrlAcceleratorsName) {
  struct Case {
    char letter;
    MenuCmdId cmd;
  };
  // Each pair is a menu and its row, counted as in the letter test: N is {1, 0} in both.
  const Case cases[] = {{'N', {1, 0}}, {'O', {1, 1}}, {'S', {1, 3}}, {'P', {1, 5}}, {'Z', {2, 0}}, {'Y', {2, 1}},
                        {'X', {2, 2}}, {'C', {2, 3}}, {'V', {2, 4}}, {'A', {2, 7}}, {'J', {4, 6}}, {'K', {4, 7}},
                        {'E', {5, 0}}, {'U', {5, 1}}, {'D', {5, 2}}, {'L', {5, 3}}, {'M', {5, 4}}, {'G', {5, 5}}};
  for (const Case& c : cases) {
    const std::optional<MenuCmdId> cmd = CtrlAcceleratorCommand(QLatin1Char(c.letter));
    // An assertion that ends the test here keeps the next line from reading an empty optional.
    ASSERT_TRUE(cmd.has_value()) << c.letter;
    EXPECT_EQ(*cmd, c.cmd) << c.letter;
  }
  for (char none : {'B', 'F', 'H', 'I', 'Q', 'W', 'R', 'T'})
    EXPECT_FALSE(CtrlAcceleratorCommand(QLatin1Char(none)).has_value()) << none;
}

TEST(MenuRows, SeparatorsAndLastRows) {
  // Collects the rows that have a separator above them, with `last` included in the scan. The last
  // row must be passed in because the exit row of menu 1 moves with the number of recent files.
  const auto separators = [](int16_t menu, int16_t last) {
    std::vector<int> rows;
    for (int16_t r = 0; r <= last; ++r)
      if (SeparatorBefore(menu, r, last)) rows.push_back(r);
    return rows;
  };
  // Without recent files row 8 is the exit row itself, so one separator does. With two files, row
  // 8 starts the files and row 10 is the exit, and both get one.
  EXPECT_EQ(separators(1, 8), (std::vector<int>{3, 5, 6, 8}));
  EXPECT_EQ(separators(1, 10), (std::vector<int>{3, 5, 6, 8, 10}));
  EXPECT_EQ(separators(1, 12), (std::vector<int>{3, 5, 6, 8, 12}));
  EXPECT_EQ(separators(2, 7), (std::vector<int>{2}));
  EXPECT_EQ(separators(3, 8), (std::vector<int>{3, 5}));
  EXPECT_EQ(separators(4, 7), (std::vector<int>{2, 3, 6}));
  EXPECT_EQ(separators(5, 8), (std::vector<int>{3, 6}));
  // With no window listed the menu ends at row 3 and needs no separator; the first window, at row
  // 4, brings one.
  EXPECT_EQ(separators(6, 3), (std::vector<int>{}));
  EXPECT_EQ(separators(6, 5), (std::vector<int>{4}));
  EXPECT_EQ(separators(7, 3), (std::vector<int>{3}));
  EXPECT_EQ(RecentFileCount(kNoFiles), 0);
  EXPECT_EQ(RecentFileCount(kTwoFiles), 2);
  EXPECT_EQ(RecentFileCount({QStringLiteral("/a"), QString(), QStringLiteral("/c"), QString()}), 1);
  // The last row is 3 plus the number of windows, held at eight: 3 + 8 = 11 for eight windows and
  // for nine.
  EXPECT_EQ(WindowLastRow(0), 3);
  EXPECT_EQ(WindowLastRow(1), 4);
  EXPECT_EQ(WindowLastRow(8), 11);
  EXPECT_EQ(WindowLastRow(9), 11);
}

TEST(MenuRows, EveryRowHasItsCommand) {
  for (int16_t menu = 1; menu <= 7; ++menu) {
    for (int16_t row = 0; row < MenuTableRows(menu); ++row)
      EXPECT_TRUE(MenuCommandOf(menu, row, 1).has_value()) << menu << " " << row;
    // The row count is an exclusive bound: the row just past it has no command.
    EXPECT_FALSE(MenuCommandOf(menu, MenuTableRows(menu), 1).has_value()) << menu;
  }
  EXPECT_FALSE(MenuCommandOf(0, 0, 1).has_value());
  // Window row 11 activates the eighth window, or lists them all from nine on.
  EXPECT_EQ(MenuCommandOf(6, 11, 8)->Name, QStringLiteral("DocActivate"));
  EXPECT_EQ(MenuCommandOf(6, 11, 8)->Arg, 8);
  EXPECT_EQ(MenuCommandOf(6, 11, 9)->Name, QStringLiteral("WindowList"));
  // File arguments count from 0 at row 8, so row 10 gives 2, while window arguments count from 1,
  // so row 11 gives 8.
  EXPECT_EQ(MenuCommandOf(1, 10, 1)->Arg, 2);
  EXPECT_EQ(MenuCommandOf(5, 8, 1)->Arg, 3);  // enlarge or shrink
  EXPECT_EQ(MenuCommandOf(4, 5, 1)->Query, QStringLiteral("AlignCheck"));
}

TEST(RecentFiles, RemovalMovesTheLaterEntriesUp) {
  struct Case {
    std::array<QString, 4> before;
    QString name;
    std::array<QString, 4> after;
  };
  const QString a = QStringLiteral("/p/a.hgn"), b = QStringLiteral("/p/b.hgn"), c = QStringLiteral("/p/c.hgn"),
                d = QStringLiteral("/p/d.hgn");
  const Case cases[] = {
      {{a, b, c, d}, b, {a, c, d, QString()}},
      {{a, b, c, d}, d, {a, b, c, QString()}},
      {{a, b, a, QString()}, a, {b, a, QString(), QString()}},  // only the first goes
      {{a, b, c, d}, QStringLiteral("/P/B.hgn"), {a, b, c, d}},  // paths differ by case on Linux
      {{a, b, QString(), QString()}, c, {a, b, QString(), QString()}},
  };
  for (const Case& cs : cases) {
    // MRUDel changes the list in place, so it works on a copy of the constant case.
    std::array<QString, 4> list = cs.before;
    MRUDel(list, cs.name);
    // Comparing all four slots also checks that the freed last slot was emptied and that an
    // unknown name changes nothing.
    EXPECT_EQ(list, cs.after) << cs.name.toStdString();
  }
}

}  // namespace
}  // namespace hgn
