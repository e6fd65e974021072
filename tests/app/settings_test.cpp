// The shared settings at start-up, the recent-file list and its store, the
// tool selection colour and the frame metrics.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "app/settings.h"
#include "geometry/coords.h"

namespace hgn {
namespace {

// Checks what SysInit puts into the shared settings and the small functions beside it. The fixture
// gives each of its tests an INI file in a temporary folder, so a start-up can be run, saved and
// run again without the user's own settings. Conv() belongs to the whole process and is checked
// after SysInit, so the fixture saves it before each test and puts it back afterwards. The plain
// tests work on values they pass in and need no store.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    saved_ = Conv();
  }
  void TearDown() override { Conv() = saved_; }
  // Each call opens the same file again. QSettings cannot be copied, so the return by value rests
  // on C++17 building it directly in the caller.
  QSettings Store() { return QSettings(dir_.filePath(QStringLiteral("user.ini")), QSettings::IniFormat); }

  QTemporaryDir dir_;
  ConvState saved_;
};

TEST_F(SettingsTest, FirstStartHasTheFixedTablesAndNoRecentFiles) {
  QSettings store = Store();
  SharedSettings s;
  SysInit(s, store);
  const PaperPair expected[7] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297},
                                 {297, 210},  {210, 148}, {148, 105}};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(s.Sheet.PaperTable[i], expected[i]) << "A" << i;
  EXPECT_EQ(s.Sheet.ZoomSteps, (std::array<int16_t, 8>{35, 25, 50, 75, 100, 200, 400, 35}));
  // Ten times the A3 row {420, 297} of the table above, so the default is not in the table's unit.
  EXPECT_EQ(s.Sheet.DefaultPaper, (PaperPair{4200, 2970}));
  EXPECT_EQ(s.Sheet.DefaultFont, (FontRec{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 0, false, false}));
  for (const QString& m : s.MRUList) EXPECT_TRUE(m.isEmpty());
  EXPECT_EQ(s.DocOrder, (std::vector<int16_t>{0}));
  EXPECT_EQ(s.DocCounter, 1);
  EXPECT_EQ(s.AltArmed, -1);
  EXPECT_EQ(s.PopupState, (std::array<int16_t, 2>{-1, -1}));
  EXPECT_EQ(Conv().ScreenTpp.X, 15.0f);  // 96 dpi
  EXPECT_EQ(Conv().DeviceTpp.X, Conv().ScreenTpp.X);
  EXPECT_EQ(Conv().PenScale, 1.0f);
}

TEST(ColorTable, RowsOfSixWithTheBrown) {
  const auto t = MakeColorTable();
  struct Case {
    int index, r, g, b;
  };
  const Case cases[] = {{0, 255, 255, 255}, {5, 0, 0, 0},       {8, 255, 0, 0},      {14, 255, 128, 0},
                        {17, 128, 64, 64},  {26, 0, 255, 0},    {38, 0, 0, 255},     {47, 64, 0, 64}};
  // Red is the lowest byte and blue the highest: row 14 is 255 + 256 * 128 + 0 = 33023.
  for (const Case& c : cases) EXPECT_EQ(t[static_cast<size_t>(c.index)], c.r + 256 * c.g + 65536 * c.b) << c.index;
}

TEST(MRUAdd, KeepsEachNameOnceNewestFirst) {
  using L = std::array<QString, 4>;
  struct Case {
    const char* what;
    L before;
    QString name;
    L after;
  };
  const Case cases[] = {
      {"fifth new name drops the oldest", {"a", "b", "c", "d"}, "e", {"e", "a", "b", "c"}},
      {"entry 2 again", {"a", "b", "/p/Plan.hgn", "d"}, "/p/Plan.hgn", {"/p/Plan.hgn", "a", "b", "d"}},
      // Letter case tells two files apart.
      {"entry 2 in other letter case", {"a", "b", "/p/Plan.hgn", "d"}, "/P/PLAN.HGN", {"/P/PLAN.HGN", "a", "b", "/p/Plan.hgn"}},
      {"the newest again", {"a", "b", "c", "d"}, "a", {"a", "b", "c", "d"}},
      {"the oldest again", {"a", "b", "c", "d"}, "d", {"d", "a", "b", "c"}},
      {"into an empty list", {"", "", "", ""}, "x", {"x", "", "", ""}},
  };
  // A name already in the list moves to the front, and just the entries that stood before it shift
  // down: with entry 2 chosen again, a and b move while d keeps its place.
  for (const Case& c : cases) {
    L list = c.before;
    MRUAdd(list, c.name);
    EXPECT_EQ(list, c.after) << c.what;
  }
}

TEST_F(SettingsTest, RecentFilesAreWrittenAllFourAndReadBack) {
  {
    // The inner scope ends this store before the next one opens the file; QSettings writes its
    // pending changes when it is destroyed.
    QSettings store = Store();
    MRUSave({QStringLiteral("/a.hgn"), QStringLiteral("/b.hgn"), QString(), QString()}, store);
  }
  QSettings store = Store();
  // The two empty names have keys as well, so a shorter list overwrites all the names of a longer
  // one saved earlier.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(store.contains(kMruSection + QStringLiteral("/MRUName") + QString::number(i)));
  EXPECT_EQ(store.value(kMruSection + QStringLiteral("/MRUName2")).toString(), QStringLiteral("/b.hgn"));
  SharedSettings s;
  SysInit(s, store);
  EXPECT_EQ(s.MRUList[0], QStringLiteral("/a.hgn"));
  EXPECT_EQ(s.MRUList[1], QStringLiteral("/b.hgn"));
  EXPECT_TRUE(s.MRUList[3].isEmpty());
}

TEST(ToolSelColor, MidwayBetweenFaceAndHighlight) {
  SharedSettings s;
  ToolSelColorSet(s, 0xC0C0C0, 0xFFFFFF);
  EXPECT_EQ(s.ToolSelColor, 0xE0E0E0);  // 223.5 -> 224
  // The channels are averaged one by one. Both halves in this test end on an even number, so
  // rounding up and rounding to even give the same result.
  ToolSelColorSet(s, 0x000001, 0x000002);
  EXPECT_EQ(s.ToolSelColor, 0x000002);  // 1.5 -> 2
}

TEST(SysMetrics, OnlyTheOldPlatformTakesTheDialogFrame) {
  // The two frames differ in both directions, so a value taken from the wrong one shows.
  RawMetrics raw;
  raw.FrameX = 4;
  raw.FrameY = 5;
  raw.DlgFrameX = 3;
  raw.DlgFrameY = 2;
  const SysMetricsRec old = SysMetricsFrom(raw, QStringLiteral("Windows 95"));
  EXPECT_EQ(old.FrameX, 3);
  EXPECT_EQ(old.FrameY, 2);
  const SysMetricsRec now = SysMetricsFrom(raw, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
  EXPECT_EQ(now.FrameX, 4);
  EXPECT_EQ(now.FrameY, 5);
}

}  // namespace
}  // namespace hgn
