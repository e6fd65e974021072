/*
 * Checks the drawing services without a database, by giving them a fake host and a fake progress
 * bar. The host answers from lists that a test can edit and writes each drawing request to one
 * log, so a test compares the log to see what was drawn, in which order and in which colour.
 * Failures are staged by emptying an optional list or naming a table that fails. The log builds up
 * over calls on the same host, so it is cleared wherever a check needs a fresh start. The bar
 * records the widths it is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>
#include <QStringList>

#include "render/draw_services.h"
#include "render/primitives.h"
#include "support/fake_dc.h"

using namespace hgn;

namespace {

class FakeServices : public DrawServicesHost {
 public:
  // The names end in the shadow level. Level 3 is present without a partner, and layer 5 has no
  // table at all; the pair test relies on both gaps.
  QStringList tables{QStringLiteral("Ly2MTL0"), QStringLiteral("Ly2MTL16"), QStringLiteral("Ly2MTL8"),
                              QStringLiteral("Ly2MTL3")};
  // An empty vector is a successful read with no rows; an optional without a value makes the read
  // fail.
  std::optional<std::vector<ReportTableRow>> reportTables = std::vector<ReportTableRow>{};
  std::optional<std::vector<ListRow>> listRows = std::vector<ListRow>{};
  QString failing;  // a segment table whose drawing fails
  std::vector<std::string> log;

  bool TableExists(const QString& name) override { return tables.contains(name); }
  db::Status DrawSegTable(gdi::Dc&, const QString& name, gdi::Rgb color, bool normal) override {
    // Logged before the status is chosen, so a failing table still leaves its entry. The suffix
    // marks a call with normal false; no expected log has it, so the pairs must be drawn as
    // normal.
    log.push_back(name.toStdString() + " " + std::to_string(color) + (normal ? "" : " white"));
    return name == failing ? db::Status::Error(QStringLiteral("failed")) : db::Ok();
  }
  db::Result<std::vector<ReportTableRow>> ReadReportTables() override {
    if (!reportTables) return db::Status::Error(QStringLiteral("no Table"));
    return *reportTables;
  }
  db::Status DrawTableBox(gdi::Dc&, int32_t row) override {
    log.push_back("box " + std::to_string(row));
    return db::Ok();
  }
  db::Result<std::vector<ListRow>> ReadListRows(int16_t) override {
    if (!listRows) return db::Status::Error(QStringLiteral("no list"));
    return *listRows;
  }
  db::Status ErasePlotObj(gdi::Dc&, int16_t layer, int32_t row) override {
    log.push_back("erase " + std::to_string(layer) + " " + std::to_string(row));
    return db::Ok();
  }
};

class FakeBar : public LoadBarView {
 public:
  QString total;
  int32_t width = 1000;
  // Keeps every width in order, so a test can tell one update from several.
  std::vector<int32_t> set;
  QString TotalText() const override { return total; }
  int32_t Width() const override { return width; }
  void SetBarWidth(int32_t w) override { set.push_back(w); }
};

}  // namespace

TEST(DrawServices, TimeShadowPairsDrawBothLevelsOrTheNoonOneAlone) {
  FakeServices host;
  hgn::testing::FakeDc dc;
  EXPECT_TRUE(DrawTmShadowPair(dc, host, 2, 0).ok());
  EXPECT_TRUE(DrawTmShadowPair(dc, host, 2, 8).ok());
  // Level 0 brings in level 16 after it, while level 8 stands alone, hence three entries from two
  // calls.
  EXPECT_EQ(host.log, (std::vector<std::string>{"Ly2MTL0 " + std::to_string(gdi::MakeRgb(192, 64, 0)),
                                                "Ly2MTL16 0", "Ly2MTL8 " + std::to_string(Color16(9))}));
  // A table that does not exist is passed over; its partner is still drawn.
  host.log.clear();
  EXPECT_TRUE(DrawTmShadowPair(dc, host, 2, 3).ok());
  EXPECT_EQ(host.log, (std::vector<std::string>{"Ly2MTL3 " + std::to_string(Color16(8))}));
  host.log.clear();
  // Having neither table is a success that draws nothing.
  EXPECT_TRUE(DrawTmShadowPair(dc, host, 5, 1).ok());
  EXPECT_TRUE(host.log.empty());
  // A failing table is reported after its partner has been drawn too.
  host.log.clear();
  host.failing = QStringLiteral("Ly2MTL0");
  EXPECT_FALSE(DrawTmShadowPair(dc, host, 2, 0).ok());
  EXPECT_EQ(host.log.size(), 2u);
}

TEST(DrawServices, ShadowLevelColours) {
  struct Case {
    int16_t level;
    gdi::Rgb rgb;
  };
  // Even levels from 0 to 16 have their own colours; the odd 7 and the out-of-range 17 both fall
  // back to grey.
  const Case cases[] = {{0, gdi::MakeRgb(192, 64, 0)},     {2, gdi::MakeRgb(0, 255, 0)},
                        {4, gdi::MakeRgb(255, 0, 0)},      {6, gdi::MakeRgb(128, 0, 128)},
                        {8, gdi::MakeRgb(0, 0, 255)},      {10, gdi::MakeRgb(255, 0, 255)},
                        {12, gdi::MakeRgb(128, 128, 255)}, {14, gdi::MakeRgb(255, 128, 128)},
                        {16, 0},                           {7, gdi::MakeRgb(128, 128, 128)},
                        {17, gdi::MakeRgb(128, 128, 128)}};
  for (const Case& c : cases) EXPECT_EQ(QBColorRgb(c.level), c.rgb) << c.level;
}

TEST(DrawServices, TableBoxesAndListedPlotsPickTheirRows) {
  FakeServices host;
  hgn::testing::FakeDc dc;
  // For layer 2, table 2 drops out because it is not shown and table 3 because it belongs to layer
  // 1.
  host.reportTables = std::vector<ReportTableRow>{{1, true, 2}, {2, false, 2}, {3, true, 1}, {4, true, 2}};
  // Only entries of kind 5 with the flag set are erased, in list order: 7 before 3.
  host.listRows = std::vector<ListRow>{{5, 7, true}, {5, 8, false}, {2, 9, true}, {5, 3, true}};
  ASSERT_TRUE(DrawLayerTableBoxes(dc, host, 2).ok());
  ASSERT_TRUE(DrawListedPlots(dc, host, 2).ok());
  EXPECT_EQ(host.log, (std::vector<std::string>{"box 1", "box 4", "erase 2 7", "erase 2 3"}));
  host.reportTables.reset();
  host.listRows.reset();
  EXPECT_FALSE(DrawLayerTableBoxes(dc, host, 2).ok());
  EXPECT_FALSE(DrawListedPlots(dc, host, 2).ok());
}

// A table at its default data layer (CData 0) shows its own layer's data, so
// it is blanked with that layer's tables.
TEST(DrawServices, TableBoxesAtTheDefaultDataLayerGoWithTheirOwnLayer) {
  FakeServices host;
  hgn::testing::FakeDc dc;
  // Table 1 has data layer 0 and its own layer is 2, so it is drawn; table 2 falls back to layer 3
  // and is not. Table 3 names data layer 2, which outweighs its own layer 3. Table 4 is hidden.
  host.reportTables = std::vector<ReportTableRow>{{1, true, 0, 2}, {2, true, 0, 3}, {3, true, 2, 3}, {4, false, 0, 2}};
  ASSERT_TRUE(DrawLayerTableBoxes(dc, host, 2).ok());
  EXPECT_EQ(host.log, (std::vector<std::string>{"box 1", "box 3"}));
}

TEST(DrawServices, LoadBarFollowsTheTotalAndStaysEmptyWithoutOne) {
  struct Case {
    const char* total;
    int32_t position;
    int32_t width;
  };
  // A full bar is 992 of the view's 1000 units, so 2000 of 4000 gives 496. A total that is zero,
  // empty or not a number gives width 0.
  const Case cases[] = {{"4000", 4000, 992}, {"4000", 2000, 496}, {"4000", 0, 0},
                        {"0", 100, 0},       {"", 100, 0},        {"abc", 100, 0}};
  for (const Case& c : cases) {
    FakeBar bar;
    bar.total = QString::fromLatin1(c.total);
    LoadBarSet(bar, c.position);
    // The width is set exactly once even without a usable total, so an earlier bar would not stay
    // on display.
    ASSERT_EQ(bar.set.size(), 1u);
    EXPECT_EQ(bar.set[0], c.width) << c.total << " " << c.position;
  }
}
