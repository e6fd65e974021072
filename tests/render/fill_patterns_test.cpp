/*
 * Checks the fill patterns in two ways: drawn into a small image and compared with stored pictures
 * or single pixels, and drawn into a recording device context whose calls are counted and
 * measured. Each test first takes a guard and then sets the shared conversion state, since the
 * drawing depends on it. The stipple's random seed is a second piece of shared state, fixed for
 * the stored pictures and released where the dots must differ.
 */
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "geometry/coords.h"
#include "platform/gdi/painter_dc.h"
#include "render/fill_patterns.h"
#include "support/fake_dc.h"

using namespace hgn;
using hgn::testing::FakeDc;

namespace {

constexpr float kUnturned = static_cast<float>(-3.14159 / 2);

void Screen() {
  // 96 by 72 pixels of 15 units each, matching Tw, which turns pixel numbers into these units:
  // Tw(8, 64) is (120, 960).
  Conv() = ConvState{};
  Conv().DevExtX = 96 * 15;
  Conv().DevExtY = 72 * 15;
  Conv().PaperW = 96;
  Conv().PaperH = 72;
}

PointXY Tw(double x, double y) { return PointXY{Sng(x * 15), Sng(y * 15)}; }

// The fill dialog's way: the box clipped, the frame unturned, its origin at
// the box's lower left corner.
QImage RenderPattern(int16_t style) {
  QImage im(96, 72, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  gdi::ImageDc dc(im);
  const gdi::Region box = gdi::Region::FromRect(8, 8, 88, 64);
  // Right and bottom are exclusive, so the last pixel inside is (87, 63).
  dc.SelectClipRgn(&box);
  DrawFillPattern(dc, kUnturned, Tw(8, 64), {Tw(8, 8), Tw(88, 64)}, style, 0);
  dc.SelectClipRgn(nullptr);
  return im;
}

// Beside this file, whatever directory the test runs in.
QString ReferencePath(int16_t style) {
  return QFileInfo(QStringLiteral(__FILE__))
      .dir()
      .filePath(QStringLiteral("reference/fill_pattern_%1.png").arg(style, 2, 10, QLatin1Char('0')));
}

}  // namespace

TEST(FillPatterns, EachPatternMatchesItsReferenceImage) {
  ConvStateGuard guard;
  Screen();
  SetStippleSeedForTesting(20240601u);
  const bool update = qEnvironmentVariableIsSet("HGN_UPDATE_REFERENCE");
  for (int16_t style = 1; style <= 19; ++style) {
    const QImage im = RenderPattern(style);
    const QString path = ReferencePath(style);
    // With the variable set, the pictures are written anew and nothing is compared.
    if (update) {
      ASSERT_TRUE(im.save(path)) << path.toStdString();
      continue;
    }
    QImage ref(path);
    ASSERT_FALSE(ref.isNull()) << path.toStdString();
    // QImage equality takes the pixel format into account, and a PNG may load in a different one.
    ref = ref.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(im, ref) << "pattern " << style;
  }
  SetStippleSeedForTesting(std::nullopt);
}

TEST(FillPatterns, TooSmallRectanglesAndUnknownNumbersDrawNothing) {
  ConvStateGuard guard;
  Screen();
  for (int16_t style : {1, 7, 15, 17, 18, 19}) {
    FakeDc low;
    // 11.9 - 10 = 1.9 pixels is too low to draw anything, while the 2 by 2 box below is just large
    // enough.
    DrawFillPattern(low, kUnturned, Tw(0, 0), {Tw(10, 10), Tw(40, 11.9)}, style, 0);
    EXPECT_TRUE(low.calls.empty()) << style;
    FakeDc two;
    DrawFillPattern(two, kUnturned, Tw(0, 0), {Tw(10, 10), Tw(12, 12)}, style, 0);
    EXPECT_FALSE(two.calls.empty()) << style;
    EXPECT_EQ(two.CurrentPen(), gdi::Pen{}) << style;
  }
  for (int16_t style : {0, -1, 20}) {
    FakeDc dc;
    DrawFillPattern(dc, kUnturned, Tw(0, 0), {Tw(10, 10), Tw(40, 40)}, style, 0);
    EXPECT_TRUE(dc.calls.empty()) << style;
  }
}

TEST(FillPatterns, HorizontalLinesEveryFourPixelsFromTwoBelowTheTop) {
  ConvStateGuard guard;
  Screen();
  const QImage im = RenderPattern(1);
  for (int y = 8; y < 64; ++y) {
    // Lines fall on 10, 14, ... 62; the two pixels checked after the loop show that they reach
    // from the first column of the clip box to its last.
    const bool line = (y - 8) % 4 == 2;
    EXPECT_EQ(im.pixel(40, y) != 0xFFFFFFFF, line) << y;
  }
  EXPECT_EQ(im.pixel(8, 10), 0xFF000000u);
  EXPECT_EQ(im.pixel(87, 10), 0xFF000000u);
}

TEST(FillPatterns, FirstMembersLieOutsideAndFamiliesStayParallelWhenTurned) {
  ConvStateGuard guard;
  Screen();
  // Bricks: the first course's joints rise 6v above its line at 3v, 3 pixels
  // above the rectangle's top.
  FakeDc bricks;
  DrawFillPattern(bricks, kUnturned, Tw(0, 0), {Tw(10, 10), Tw(60, 40)}, 11, 0);
  const auto moves = bricks.Only("MoveTo");
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[0].a, (std::vector<int64_t>{10, 13}));
  // The joint starts at 13 - 6 = 7, outside the rectangle, so the pattern relies on the caller's
  // clip to cut it off.
  EXPECT_EQ(moves[1].a, (std::vector<int64_t>{22, 7}));

  for (int16_t style : {1, 2, 3, 4}) {
    FakeDc dc;
    DrawFillPattern(dc, 0.3f, Tw(30, 30), {Tw(10, 10), Tw(60, 45)}, style, 0);
    std::set<std::pair<int64_t, int64_t>> vectors;
    std::vector<int64_t> from;
    for (const auto& c : dc.calls) {
      if (c.op == "MoveTo") from = c.a;
      // Each stroke is reduced to end minus start; a set of one means that all are parallel and
      // equally long, to the pixel.
      if (c.op == "LineTo") vectors.insert({c.a[0] - from[0], c.a[1] - from[1]});
    }
    EXPECT_EQ(vectors.size(), 1u) << style;
  }
}

TEST(FillPatterns, StippleDiffersEveryTimeAndUsesDiscsOnAPrinter) {
  ConvStateGuard guard;
  Screen();
  SetStippleSeedForTesting(std::nullopt);
  const QImage a = RenderPattern(19);
  const QImage b = RenderPattern(19);
  EXPECT_NE(a, b);

  FakeDc screen;
  DrawFillPattern(screen, kUnturned, Tw(0, 0), {Tw(0, 0), Tw(60, 30)}, 19, 0);
  EXPECT_EQ(screen.Count("SetPixel"), 10u * 5u);  // one dot per 6 x 6 units
  EXPECT_EQ(screen.Count("Ellipse"), 0u);

  Conv().PenScale = 4;
  Conv().DeviceTpp = PointXY{3.75f, 3.75f};
  FakeDc printer;
  DrawFillPattern(printer, kUnturned, Tw(0, 0), {Tw(0, 0), Tw(60, 30)}, 19, 0);
  EXPECT_EQ(printer.Count("SetPixel"), 0u);
  // Rows 11, 33, ... up to 450 and columns 11, 33, ... up to 900 device
  // pixels: the dots keep one per 36 square units over k x W by k x H.
  EXPECT_EQ(printer.Count("Ellipse"), 20u * 41u);
}
