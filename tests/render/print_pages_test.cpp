// The print loop's pieces: the layer list of the print dialog, the page
// geometry from the printer's measures, and the loop itself on a recording
// printer (page order, each page at its layer's own scale, cancelling, and
// the screen's conversion state afterwards).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/coords.h"
#include "render/drawing_fixture.h"
#include "render/print_pages.h"
#include "support/fake_dc.h"

namespace hgn {
namespace {

TEST(PageListParse, TableOfLists) {
  struct Case {
    const char* text;
    std::vector<int16_t> pages;  // empty: invalid
  };
  const std::vector<Case> cases = {
      {"1", {1}},
      {"1,3-5", {1, 3, 4, 5}},
      {"5,2", {5, 2}},
      {"1,1", {1, 1}},
      {"3-3", {3}},
      {"1-10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"2.7", {2}},
      {"3a", {3}},
      {" 3", {3}},
      {"4,2,2", {4, 2, 2}},
      {"", {}},
      {"0", {}},
      {"01", {}},
      {"11", {}},
      {"a", {}},
      {"0-3", {}},
      {"3-0", {}},
      {"5-3", {}},
      {"1-11", {}},
      {"1-2-3", {}},
      {"1,,2", {}},
      {",1", {}},
      {"1,", {}},
      {"-3", {}},
      {"3-", {}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> pages = {99};
    const bool ok = PageListParse(QString::fromUtf8(c.text), pages);
    EXPECT_EQ(ok, !c.pages.empty()) << c.text;
    if (ok)
      EXPECT_EQ(pages, c.pages) << c.text;
    else
      EXPECT_EQ(pages, std::vector<int16_t>{99}) << c.text << ": a refused list leaves the pages alone";
  }
}

// A4 at 600 dpi: 210 x 297 mm is 4961 x 7016 dots (rounded from 4960.6 and
// 7015.7); printable 200 x 287 mm leaves margins of 5 mm.
PrinterMetrics A4Portrait600() { return PrinterMetrics{200, 287, 600, 600, 4961, 7016}; }

TEST(PageGeometry, MarginsExtentsAndPenFactor) {
  const PageGeometry g = ComputePageGeometry(A4Portrait600(), 100, 0, 15.0f, 210);
  // 25.4 x 4961 / 600 = 210.01, 25.4 x 7016 / 600 = 297.01.
  EXPECT_EQ(g.PageW, 210);
  EXPECT_EQ(g.PageH, 297);
  EXPECT_EQ(g.DevExtX, 11906);  // 1440 x 4961 / 600 = 11906.4
  EXPECT_EQ(g.DevExtY, 16838);  // 1440 x 7016 / 600 = 16838.4
  EXPECT_FLOAT_EQ(g.PaperOff.X, 5.0f);
  EXPECT_FLOAT_EQ(g.PaperOff.Y, 5.0f);
  EXPECT_FLOAT_EQ(g.DeviceTpp.X, 2.4f);
  EXPECT_FLOAT_EQ(g.DeviceTpp.Y, 2.4f);
  // 15 / 2.4 / 3 / 210 x 210.
  EXPECT_FLOAT_EQ(g.PenScale, static_cast<float>(15.0 / 2.4 / 3.0));
}

TEST(PageGeometry, LandscapeSheetOnAPortraitPageExchangesTheMeasures) {
  const PrinterMetrics m{287, 200, 600, 300, 4961, 7016};  // printable and dpi deliberately unequal
  const PageGeometry g = ComputePageGeometry(m, 100, 1, 15.0f, 297);
  // Exchanged: the page is 7016 dots across at 300 dpi, 4961 down at 600 dpi.
  EXPECT_EQ(g.PageW, 594);   // 25.4 x 7016 / 300 = 594.02
  EXPECT_EQ(g.PageH, 210);
  EXPECT_EQ(g.DevExtX, 33677);  // 1440 x 7016 / 300 = 33676.8
  EXPECT_EQ(g.DevExtY, 11906);
  EXPECT_FLOAT_EQ(g.PaperOff.X, (594 - 200) / 2.0f);
  EXPECT_FLOAT_EQ(g.PaperOff.Y, (210 - 287) / 2.0f);
  EXPECT_FLOAT_EQ(g.DeviceTpp.X, 4.8f);
  EXPECT_FLOAT_EQ(g.DeviceTpp.Y, 2.4f);
  // A portrait sheet on the same page keeps the measures as they are.
  const PageGeometry p = ComputePageGeometry(m, 100, 0, 15.0f, 210);
  EXPECT_EQ(p.PageW, 210);
  EXPECT_EQ(p.DevExtY, 33677);
}

TEST(PageGeometry, HalfScaleEntersEveryMeasure) {
  const PageGeometry g = ComputePageGeometry(A4Portrait600(), 50, 0, 15.0f, 210);
  EXPECT_EQ(g.PageW, 105);  // 0.5 x 210.01
  EXPECT_EQ(g.PageH, 149);  // 0.5 x 297.01 = 148.5 -> 149 (148.505)
  EXPECT_EQ(g.DevExtX, 5953);  // 0.5 x 11906.4 = 5953.2
  EXPECT_EQ(g.DevExtY, 8419);  // 8419.2
  // Printable 100 x 144 (143.5 rounds to even 144).
  EXPECT_FLOAT_EQ(g.PaperOff.X, 2.5f);
  EXPECT_FLOAT_EQ(g.PaperOff.Y, 2.5f);
  EXPECT_FLOAT_EQ(g.PenScale, static_cast<float>(15.0 / 2.4 / 3.0 / 210 * 105));
}

// A printer that records what the loop asks of it and the conversion state of
// each page; it can refuse to go on after a page.
class RecordingPrinter : public PrintTarget {
 public:
  std::vector<std::string> log;
  std::vector<ConvState> pageStates;
  int abandonAfterPage = 0;  // 0: never
  int pages = 0;
  testing::FakeDc dc;

  PrinterMetrics Metrics() const override { return A4Portrait600(); }
  bool StartDoc(const QString& name) override {
    log.push_back("StartDoc " + name.toStdString());
    return true;
  }
  gdi::Dc* StartPage() override {
    log.push_back("StartPage");
    ++pages;
    return &dc;
  }
  bool EndPage() override {
    pageStates.push_back(Conv());
    log.push_back("EndPage");
    return true;
  }
  bool KeepPrinting() override { return pages != abandonAfterPage; }
  bool EndDoc() override {
    log.push_back("EndDoc");
    return true;
  }
  void AbandonDoc() override { log.push_back("AbandonDoc"); }
};

void ExpectSameState(const ConvState& a, const ConvState& b) {
  EXPECT_EQ(a.DevExtX, b.DevExtX);
  EXPECT_EQ(a.DevExtY, b.DevExtY);
  EXPECT_EQ(a.PaperW, b.PaperW);
  EXPECT_EQ(a.PaperH, b.PaperH);
  EXPECT_EQ(a.PaperOff, b.PaperOff);
  EXPECT_EQ(a.LayerScale, b.LayerScale);
  EXPECT_EQ(a.OriginLeft, b.OriginLeft);
  EXPECT_EQ(a.OriginTop, b.OriginTop);
  EXPECT_EQ(a.ScreenTpp, b.ScreenTpp);
  EXPECT_EQ(a.DeviceTpp, b.DeviceTpp);
  EXPECT_EQ(a.PenScale, b.PenScale);
}

class PrintLoop : public testing::DrawingDb {
 protected:
  void SetUp() override {
    DrawingDb::SetUp();
    // Layers 2 and 4 at scales and origins of their own; the screen shows layer 1.
    SetFields("Layer", 1, {{"LayerScale", 200}, {"OriginLeft", 100.0f}, {"OriginTop", 50.0f}});
    SetFields("Layer", 3, {{"LayerScale", 500}, {"OriginLeft", 300.0f}, {"OriginTop", 200.0f}});
    before = Conv();
  }

  PrintRequest Request(int16_t range, const QString& list) {
    PrintRequest r;
    r.Range = range;
    r.List = list;
    r.CurrentLayer = 1;
    r.SheetWidthMm = 420;
    r.DocumentName = QStringLiteral("Hikagenomics - [site_plan]");
    return r;
  }


  ConvState before;
};

TEST_F(PrintLoop, ListedLayersPrintInOrderEachAtItsOwnScaleAndTheStateComesBack) {
  RecordingPrinter printer;
  std::vector<int16_t> printed;
  auto outcome = PrintPages(work, &printer, Request(2, QStringLiteral("4,2,2")), NoRenderServices(), &printed);
  ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
  EXPECT_EQ(*outcome, PrintOutcome::Printed);
  EXPECT_EQ(printed, (std::vector<int16_t>{4, 2, 2}));
  EXPECT_EQ(printer.log, (std::vector<std::string>{"StartDoc Hikagenomics - [site_plan]", "StartPage", "EndPage",
                                                   "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"}));
  ASSERT_EQ(printer.pageStates.size(), 3u);
  EXPECT_EQ(printer.pageStates[0].LayerScale, 500);
  EXPECT_EQ(printer.pageStates[0].OriginLeft, 300.0f);
  EXPECT_EQ(printer.pageStates[1].LayerScale, 200);
  EXPECT_EQ(printer.pageStates[1].OriginTop, 50.0f);
  // The printer's A4 portrait page at 600 dpi turned to the landscape sheet.
  EXPECT_EQ(Field("Project", 0, "PaperForm").asInt(), 1);
  EXPECT_EQ(printer.pageStates[0].DevExtX, 16838);
  EXPECT_EQ(printer.pageStates[0].DevExtY, 11906);
  EXPECT_EQ(printer.pageStates[0].PaperOff, (PointXY{5.0f, 5.0f}));
  EXPECT_EQ(printer.pageStates[0].DeviceTpp, (PointXY{2.4f, 2.4f}));
  EXPECT_EQ(printer.pageStates[0].PaperW, 420);
  ExpectSameState(Conv(), before);
  EXPECT_EQ(Field("Project", 0, "PrnArea").asInt(), 2);
  EXPECT_EQ(Field("Project", 0, "PrnStr").asText(), QStringLiteral("4,2,2"));
}

TEST_F(PrintLoop, CancelAfterTheSecondPageAbandonsTheJobWithoutEndingIt) {
  RecordingPrinter printer;
  printer.abandonAfterPage = 2;
  std::vector<int16_t> printed;
  auto outcome = PrintPages(work, &printer, Request(0, QString()), NoRenderServices(), &printed);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(*outcome, PrintOutcome::Abandoned);
  EXPECT_EQ(printed, (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(printer.log.back(), "AbandonDoc");
  EXPECT_EQ(std::count(printer.log.begin(), printer.log.end(), "EndDoc"), 0);
  ExpectSameState(Conv(), before);
}

TEST_F(PrintLoop, RangesAllAndCurrentAndTheRefusals) {
  {
    RecordingPrinter printer;
    std::vector<int16_t> printed;
    ASSERT_TRUE(PrintPages(work, &printer, Request(0, QStringLiteral("3")), NoRenderServices(), &printed).ok());
    EXPECT_EQ(printed, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Range 0 stores no list: the one stored before stays.
    EXPECT_EQ(Field("Project", 0, "PrnArea").asInt(), 0);
  }
  {
    RecordingPrinter printer;
    std::vector<int16_t> printed;
    PrintRequest r = Request(1, QString());
    r.CurrentLayer = 7;
    ASSERT_TRUE(PrintPages(work, &printer, r, NoRenderServices(), &printed).ok());
    EXPECT_EQ(printed, (std::vector<int16_t>{7}));
  }
  {
    // A list that does not parse starts no job.
    RecordingPrinter printer;
    auto outcome = PrintPages(work, &printer, Request(2, QStringLiteral("1,,2")), NoRenderServices());
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, PrintOutcome::NoJob);
    EXPECT_TRUE(printer.log.empty());
  }
  {
    // No printer: the range is stored all the same.
    auto outcome = PrintPages(work, nullptr, Request(2, QStringLiteral("5-6")), NoRenderServices());
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, PrintOutcome::NoPrinter);
    EXPECT_EQ(Field("Project", 0, "PrnArea").asInt(), 2);
    EXPECT_EQ(Field("Project", 0, "PrnStr").asText(), QStringLiteral("5-6"));
  }
  ExpectSameState(Conv(), before);
}

}  // namespace
}  // namespace hgn
