#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>
#include <QStringList>

#include "platform/gdi/painter_dc.h"
#include "render/draw_services.h"
#include "render/primitives.h"
#include "support/fake_dc.h"

using namespace hgn;

namespace {

class FakeServices : public DrawServicesHost {
 public:
  QStringList tables{QStringLiteral("Ly2MTL0"), QStringLiteral("Ly2MTL16"), QStringLiteral("Ly2MTL8"),
                              QStringLiteral("Ly2MTL3")};
  std::optional<std::vector<ReportTableRow>> reportTables = std::vector<ReportTableRow>{};
  std::optional<std::vector<ListRow>> listRows = std::vector<ListRow>{};
  std::vector<std::string> log;

  bool TableExists(const QString& name) override { return tables.contains(name); }
  void DrawSegTable(gdi::Dc&, const QString& name, gdi::Rgb color, bool normal) override {
    log.push_back(name.toStdString() + " " + std::to_string(color) + (normal ? "" : " white"));
  }
  std::optional<std::vector<ReportTableRow>> ReadReportTables() override { return reportTables; }
  void DrawTableBox(gdi::Dc&, int32_t row) override { log.push_back("box " + std::to_string(row)); }
  std::optional<std::vector<ListRow>> ReadListRows(int16_t) override { return listRows; }
  void ErasePlotObj(gdi::Dc&, int16_t layer, int32_t row) override {
    log.push_back("erase " + std::to_string(layer) + " " + std::to_string(row));
  }
};

class FakeBar : public LoadBarView {
 public:
  QString total;
  int32_t width = 1000;
  std::vector<int32_t> set;
  QString TotalText() const override { return total; }
  int32_t Width() const override { return width; }
  void SetBarWidth(int32_t w) override { set.push_back(w); }
};

}  // namespace

TEST(DrawServices, TimeShadowPairsDrawBothLevelsOrTheNoonOneAlone) {
  FakeServices host;
  hgn::testing::FakeDc dc;
  DrawTmShadowPair(dc, host, 2, 0);
  DrawTmShadowPair(dc, host, 2, 8);
  EXPECT_EQ(host.log, (std::vector<std::string>{"Ly2MTL0 " + std::to_string(gdi::MakeRgb(192, 64, 0)),
                                                "Ly2MTL16 0", "Ly2MTL8 " + std::to_string(Color16(9))}));
  // A table that does not exist is passed over; its partner is still drawn.
  host.log.clear();
  DrawTmShadowPair(dc, host, 2, 3);
  EXPECT_EQ(host.log, (std::vector<std::string>{"Ly2MTL3 " + std::to_string(Color16(8))}));
  host.log.clear();
  DrawTmShadowPair(dc, host, 5, 1);
  EXPECT_TRUE(host.log.empty());
}

TEST(DrawServices, ShadowLevelColours) {
  struct Case {
    int16_t level;
    gdi::Rgb rgb;
  };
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
  host.reportTables = std::vector<ReportTableRow>{{1, true, 2}, {2, false, 2}, {3, true, 1}, {4, true, 2}};
  host.listRows = std::vector<ListRow>{{5, 7, true}, {5, 8, false}, {2, 9, true}, {5, 3, true}};
  ASSERT_TRUE(DrawLayerTableBoxes(dc, host, 2));
  ASSERT_TRUE(DrawListedPlots(dc, host, 2));
  EXPECT_EQ(host.log, (std::vector<std::string>{"box 1", "box 4", "erase 2 7", "erase 2 3"}));
  host.reportTables.reset();
  host.listRows.reset();
  EXPECT_FALSE(DrawLayerTableBoxes(dc, host, 2));
  EXPECT_FALSE(DrawListedPlots(dc, host, 2));
}

// A table at its default data layer (CData 0) shows its own layer's data, so
// it is blanked with that layer's tables.
TEST(DrawServices, TableBoxesAtTheDefaultDataLayerGoWithTheirOwnLayer) {
  FakeServices host;
  hgn::testing::FakeDc dc;
  host.reportTables = std::vector<ReportTableRow>{{1, true, 0, 2}, {2, true, 0, 3}, {3, true, 2, 3}, {4, false, 0, 2}};
  ASSERT_TRUE(DrawLayerTableBoxes(dc, host, 2));
  EXPECT_EQ(host.log, (std::vector<std::string>{"box 1", "box 3"}));
}

TEST(DrawServices, LoadBarFollowsTheTotalAndStaysEmptyWithoutOne) {
  struct Case {
    const char* total;
    int32_t position;
    int32_t width;
  };
  const Case cases[] = {{"4000", 4000, 992}, {"4000", 2000, 496}, {"4000", 0, 0},
                        {"0", 100, 0},       {"", 100, 0},        {"abc", 100, 0}};
  for (const Case& c : cases) {
    FakeBar bar;
    bar.total = QString::fromLatin1(c.total);
    LoadBarSet(bar, c.position);
    ASSERT_EQ(bar.set.size(), 1u);
    EXPECT_EQ(bar.set[0], c.width) << c.total << " " << c.position;
  }
}

TEST(DrawServices, PolygonInPixelsIsFilledThenOutlined) {
  QImage im(30, 30, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  const int32_t xs[] = {5, 20, 20, 5};
  const int32_t ys[] = {5, 5, 20, 20};
  {
    gdi::ImageDc dc(im);
    DrawPolygonPx(dc, xs, ys, 3, true, gdi::MakeRgb(0, 128, 0));
    DrawPolygonPx(dc, xs, ys, 1, false, 0);  // two points: a line there and back
    EXPECT_EQ(dc.CurrentPen(), gdi::Pen{});
    EXPECT_EQ(dc.CurrentBrush(), gdi::Brush{});
  }
  EXPECT_EQ(im.pixel(12, 12), qRgb(0, 128, 0));
  EXPECT_EQ(im.pixel(20, 20), qRgb(0, 128, 0));  // the outline closes the right and bottom edges
  EXPECT_EQ(im.pixel(12, 5), qRgb(0, 0, 0));
  EXPECT_EQ(im.pixel(21, 12), qRgb(255, 255, 255));
}
