// The sheet's paper, the fit zoom, the visible extent, the scroll ranges and
// steps, the thumb arithmetic, the zoom step buttons and the stored scroll
// position.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/coords.h"
#include "platform/db/db.h"
#include "ui/document/sheet_layout.h"
#include "ui/support/fake_shell.h"

namespace hgn {
namespace {

using testing::FakeShell;

TEST(PaperFromProject, RatioAndOrientationByFormAndSize) {
  struct Case {
    int16_t form, size;
    PaperPair paper;
    PaperPair sheet;
    float ratio;
  };
  const Case cases[] = {
      {1, 0, {1189, 841}, {4200, 2970}, 3.532f}, {1, 1, {841, 594}, {4200, 2970}, 4.994f},
      {1, 3, {420, 297}, {4200, 2970}, 10.0f},   {1, 4, {297, 210}, {4200, 2970}, 14.141f},
      {1, 6, {148, 105}, {4200, 2970}, 28.378f}, {0, 1, {594, 841}, {2970, 4200}, 5.0f},
      {0, 4, {210, 297}, {2970, 4200}, 14.143f}, {0, 5, {148, 210}, {2970, 4200}, 20.068f},
      {0, 6, {105, 148}, {2970, 4200}, 28.286f},
      // A form other than 0 or 1 keeps the table's long side across and the sheet as it lies.
      {5, 3, {420, 297}, {4200, 2970}, 10.0f},
      // A size outside the table is taken as A3.
      {1, 9, {420, 297}, {4200, 2970}, 10.0f},   {1, -1, {420, 297}, {4200, 2970}, 10.0f},
  };
  const ConvState saved = Conv();
  for (const Case& c : cases) {
    FakeShell shell;
    PaperPair paper;
    float ratio = 0;
    PaperFromProject(shell.sheet, c.form, c.size, paper, ratio);
    EXPECT_EQ(paper, c.paper) << c.form << "/" << c.size;
    EXPECT_EQ(shell.sheet.DefaultPaper, c.sheet) << c.form << "/" << c.size;
    EXPECT_NEAR(ratio, c.ratio, 0.0006f) << c.form << "/" << c.size;
    EXPECT_EQ(Conv().PaperW, c.paper.W);
    EXPECT_EQ(Conv().PaperH, c.paper.H);
  }
  Conv() = saved;
}

TEST(PaperSizeSet, A3LandscapeAtLoadAndTurn) {
  const ConvState saved = Conv();
  FakeShell shell;
  PaperPair paper;
  float ratio = 0;
  PaperSizeSet(shell.sheet, paper, ratio, 3, 1);
  EXPECT_EQ(paper, (PaperPair{420, 297}));
  EXPECT_FLOAT_EQ(ratio, 10.0f);
  PaperSizeSet(shell.sheet, paper, ratio, 3, 0);
  EXPECT_EQ(paper, (PaperPair{297, 420}));
  PaperTurn(shell.sheet, paper);
  EXPECT_EQ(paper, (PaperPair{420, 297}));
  EXPECT_EQ(shell.sheet.DefaultPaper, (PaperPair{2970, 4200}));
  EXPECT_EQ(Conv().PaperW, 420);
  Conv() = saved;
}

// A3 landscape in an inner area of 12000 x 9000 twips with 255-twip bars.
TEST(Layout, FitPageOfTheExampleWindow) {
  const PaperPair sheet{4200, 2970};
  const int16_t fit = FitZoom(11745, 8745, sheet, 10.0f);
  EXPECT_EQ(fit, 48);
  const SheetView v = ViewFor(fit, 12000, 9000, 11745, 8745, sheet, 10.0f);
  EXPECT_NEAR(v.VisW, 4315.5f, 0.05f);
  EXPECT_NEAR(v.VisH, 3213.2f, 0.05f);
  EXPECT_NEAR(v.InnerW, 4409.2f, 0.05f);
  EXPECT_NEAR(v.InnerH, 3306.9f, 0.05f);
  EXPECT_NEAR(v.ScaleLeft, (4200 - v.VisW) / 2, 0.001f);
  EXPECT_NEAR(v.UnitTwips, 48 * 0.567f / 10, 1e-5f);

  const BarScroll h = BarFor(sheet.W, v.InnerW, 11745, 270);
  EXPECT_EQ(h.HalfRange, 2122);
  EXPECT_DOUBLE_EQ(h.Low, -2122);
  EXPECT_NEAR(h.LineStep, 70.733, 0.001);
  EXPECT_NEAR(h.PageStep, 707.333, 0.001);
  EXPECT_EQ(h.Thumb, 1868);  // 1867.5 to the even neighbour
  const BarScroll vb = BarFor(sheet.H, v.InnerH, 8745, 270);
  EXPECT_EQ(vb.HalfRange, 1502);  // 1501.5 to the even neighbour
  EXPECT_EQ(vb.Thumb, 1368);
}

TEST(Layout, FitByHeightWhenTheViewIsWide) {
  // A view wider than the sheet's aspect is fitted by the sheet's height.
  const PaperPair sheet{4200, 2970};
  const int16_t fit = FitZoom(20000, 6000, sheet, 10.0f);
  // VisH = 2970 x 1.02, VisW = VisH / 0.3; fit = floor(10 x 20000 / VisW x 100 / 56.7)
  const double visW = 2970 * 1.02 / (6000.0 / 20000.0);
  EXPECT_EQ(fit, static_cast<int16_t>(std::floor(10.0 * 20000 / visW * 100 / 56.7)));
}

TEST(Layout, DegenerateViewsGiveDefinedValues) {
  const PaperPair sheet{4200, 2970};
  EXPECT_EQ(FitZoom(0, 100, sheet, 10), 1);
  EXPECT_EQ(FitZoom(100, 0, sheet, 10), 1);
  const SheetView none = ViewFor(48, 0, 0, 0, 0, sheet, 10);
  EXPECT_EQ(none.VisW, 0.0f);
  const SheetView zero = ViewFor(0, 12000, 9000, 11745, 8745, sheet, 10);
  EXPECT_TRUE(std::isfinite(zero.VisW));
  EXPECT_GT(zero.VisW, 0.0f);
}

TEST(Layout, StoredScrollOutsideTheRangeShowsClamped) {
  EXPECT_FLOAT_EQ(ClampScroll(5000, 2122), 2122);
  EXPECT_FLOAT_EQ(ClampScroll(-5000, 2122), -2122);
  EXPECT_FLOAT_EQ(ClampScroll(-300, 2122), -300);
  EXPECT_FLOAT_EQ(ClampScroll(std::nanf(""), 2122), 0);
}

TEST(ZoomStepNext, WalksMultiplesOfFive) {
  struct Case {
    int16_t zoom;
    bool larger;
    std::optional<int16_t> next;
  };
  const Case cases[] = {
      {48, true, 50},  {48, false, 45}, {50, true, 55},  {50, false, 45},
      {400, true, {}}, {5, false, {}},  {398, true, 400}, {7, false, 5},
      {9, false, 5},   {4, false, {}},  {396, true, 400}, {395, true, 400},
  };
  for (const Case& c : cases) EXPECT_EQ(ZoomStepNext(c.zoom, c.larger), c.next) << c.zoom << " " << c.larger;
}

TEST(ScrollThumb, PositionToPlaceAndBack) {
  // Bar 11745 twips, buttons 270, thumb 1868, range -2122 .. 2122.
  const double L = 11745, b = 270, t = 1868, lo = -2122, hi = 2122;
  EXPECT_DOUBLE_EQ(ScrollThumbStart(L, b, t, lo, hi, lo), b);              // against the first button
  EXPECT_DOUBLE_EQ(ScrollThumbStart(L, b, t, lo, hi, hi), L - b - t);      // against the second
  EXPECT_DOUBLE_EQ(ScrollThumbStart(L, b, t, lo, hi, 0), L / 2 - t / 2);   // in the middle
  EXPECT_DOUBLE_EQ(ScrollThumbStart(L, b, t, 0, 0, 0), L / 2 - t / 2);     // no range

  struct Case {
    double v;
    double pos;
  };
  const double B = std::nearbyint(L - b);
  const Case cases[] = {
      {b, lo},                 // at the first button
      {b - 500, lo},           // dragged beyond it stops there
      {B - t, hi},             // at the second button
      {B, hi},                 // beyond it
      {(B - t + b) / 2, 0},    // the middle
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ThumbReleasePosition(c.v, L, b, t, lo, hi), c.pos) << c.v;
  // A press and release on the thumb where it stands gives its position back
  // to whole sheet units.
  const double start = ScrollThumbStart(L, b, t, lo, hi, 700.4);
  EXPECT_DOUBLE_EQ(ThumbReleasePosition(std::nearbyint(start), L, b, t, lo, hi), 700);
  // No travel: the lowest position.
  EXPECT_DOUBLE_EQ(ThumbReleasePosition(300, 600, 270, 60, lo, hi), lo);
}

TEST(ScrollStep, StaysInsideTheRange) {
  EXPECT_DOUBLE_EQ(StepPosition(-2122, -70.7, -2122, 2122), -2122);
  EXPECT_DOUBLE_EQ(StepPosition(2100, 70.7, -2122, 2122), 2122);
  EXPECT_DOUBLE_EQ(StepPosition(0, 707.5, -2122, 2122), 707.5);
}

TEST(ScrollFieldValue, RoundedAndHeldInsideSixteenBits) {
  struct Case {
    float in;
    int16_t out;
  };
  const Case cases[] = {{-1500.0f, -1500}, {2.5f, 2},       {3.5f, 4},         {-0.5f, 0},
                        {40000.0f, 32767}, {-40000.0f, -32768}, {1e30f, 32767}, {-1e30f, -32768}};
  for (const Case& c : cases) EXPECT_EQ(ScrollFieldValue(c.in), c.out) << c.in;
  EXPECT_EQ(ScrollFieldValue(std::nanf("")), 0);
  EXPECT_EQ(ScrollFieldValue(std::numeric_limits<float>::infinity()), 32767);
}

TEST(LayerScrollPosSave, WritesTheBarsFieldOnly) {
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  ASSERT_TRUE(d.ok());
  db::Database& work = *d;
  ASSERT_TRUE(LayerScrollPosSave(work, 2, -1500.0f, 0).ok());
  ASSERT_TRUE(LayerScrollPosSave(work, 2, 90000.0f, 1).ok());  // beyond the field: held at its limit
  ASSERT_TRUE(LayerScrollPosSave(work, 2, 77.0f, 5).ok());     // another kind writes nothing
  auto rs = work.OpenTable("Layer");
  ASSERT_TRUE(rs.ok());
  ASSERT_TRUE(rs->MoveTo(1).ok());
  EXPECT_EQ(rs->Int16("ZuTop").value(), -1500);
  EXPECT_EQ(rs->Int16("ZuLeft").value(), 32767);
  ASSERT_TRUE(rs->MoveTo(0).ok());
  EXPECT_EQ(rs->Int16("ZuTop").value(), 0);
  EXPECT_FALSE(LayerScrollPosSave(work, 11, 1.0f, 0).ok());
}

}  // namespace
}  // namespace hgn
