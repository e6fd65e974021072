// Every shape is cut to what its device can show before it becomes pixels or
// records: the pixels that show stay those of the whole shape, and a shape
// whose corners lie anywhere in the 32-bit range costs what shows.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <functional>
#include <random>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include "platform/emf/emf_dc.h"
#include "platform/gdi/painter_dc.h"
#include "support/sanitizers.h"

using namespace hgn::gdi;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QImage WhiteImage(int w, int h) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(kWhite);
  return im;
}

int CountNonWhite(const QImage& im) {
  int n = 0;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) n += im.pixel(x, y) != kWhite;
  return n;
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

QRegion Within(const QRegion& r, const RectI& box) {
  return r.intersected(QRect(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1)));
}

}  // namespace

// Under either filling rule a polygon built in a box has exactly the whole
// polygon's pixels there, for polygons that cross themselves, wind twice,
// fold back or collapse; built for what a device shows it keeps them too.
TEST(GdiShown, APolygonInABoxHasTheWholePolygonsPixelsThereUnderEitherRule) {
  std::mt19937 rng(75);
  auto coord = [&](int span) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * span + 1)) - span; };
  const RectI boxes[] = {{-5000, -5000, 5000, 5000}, {-7, -3, 11, 9}, {0, 0, 1, 1}, {-2000, 100, 2500, 900}};
  for (int i = 0; i < 600; ++i) {
    const int span = i % 3 == 0 ? 12 : (i % 3 == 1 ? 60 : (i % 50 == 2 ? 3000 : 400));
    std::vector<PointL> poly(static_cast<size_t>(3 + rng() % 7));
    for (PointL& p : poly) p = PointL{coord(span), coord(span)};
    if (i % 7 == 0) poly[1].y = poly[0].y;  // a level edge
    if (i % 11 == 0) poly.insert(poly.end(), poly.begin(), poly.end());  // wound twice
    for (const PolyFill mode : {PolyFill::Alternate, PolyFill::Winding}) {
      const QRegion whole = Region::FromPolygon(poly, mode).qt();
      for (const RectI& box : boxes) {
        const QRegion want = Within(whole, box);
        ASSERT_TRUE(Region::FromPolygonIn(poly, box, mode).qt().xored(want).isEmpty())
            << "polygon " << i << " box " << box.left << (mode == PolyFill::Winding ? " winding" : " alternate");
        const Region shown = Region::FromPolygonShown(poly, mode, box);
        ASSERT_TRUE(Within(shown.qt(), box).xored(want).isEmpty()) << "polygon " << i << " box " << box.left;
      }
    }
  }
}

namespace {

// Shapes that reach far beyond a small window but not so far that the whole
// of them cannot be built: a filled triangle outlined by a thin and by a wide
// pen, a star filled under the winding rule, a wide polyline, large circles
// and arcs, a framed region and filled regions.
void DrawNearScene(Dc& dc) {
  dc.SelectBrush(SolidBrush(MakeRgb(0, 160, 220)));
  dc.SelectPen(SolidPen(1, MakeRgb(200, 0, 0)));
  const PointL triangle[] = {{-6000, 520}, {7000, 575}, {551, 8000}};
  dc.Polygon(triangle, 3);
  dc.SelectPen(SolidPen(7, MakeRgb(0, 120, 0)));
  const PointL wedge[] = {{-5000, -3000}, {590, 530}, {4000, -6000}};
  dc.Polygon(wedge, 3);
  dc.SetPolyFillMode(PolyFill::Winding);
  dc.SelectBrush(SolidBrush(MakeRgb(240, 200, 0)));
  dc.SelectPen(SolidPen(1, 0));
  const PointL star[] = {{-1068, -5000}, {2432, 7000}, {-7568, 555}, {5432, 548}, {-4568, 6000}};
  dc.Polygon(star, 5);
  dc.SetPolyFillMode(PolyFill::Alternate);
  dc.SelectPen(SolidPen(5, MakeRgb(90, 0, 160)));
  const PointL zigzag[] = {{-9000, 510}, {580, 595}, {9000, 505}, {520, -8000}};
  dc.Polyline(zigzag, 4);
  dc.SelectPen(SolidPen(3, MakeRgb(0, 0, 200)));
  dc.SelectBrush(Brush{BrushStyle::Null, 0, HatchStyle::Horizontal});
  dc.Ellipse(-4550, -2000, 550, 3100);
  dc.Arc(-1980, 570, 3080, 5630, 3080, 3100, -1980, 3100);
  dc.FrameRgn(Region::FromPolygon({{-4000, 508}, {4000, 560}, {530, 6000}}, PolyFill::Alternate),
              SolidBrush(MakeRgb(0, 90, 90)), 3, 2);
  dc.SetBkMode(BkMode::Transparent);
  dc.FillRgn(Region::FromPolygonShown({{571, -7000}, {7000, 7000}, {589, 7000}}, PolyFill::Alternate,
                                      dc.ShownBox()),
             Brush{BrushStyle::Hatch, MakeRgb(160, 0, 0), HatchStyle::DiagCross});
}

}  // namespace

// Drawn straight onto a window of 100 by 100 pixels at (500, 500), the
// shapes are cut to what it shows; recorded in a picture, a device that
// nothing bounds, they are whole. Played onto the same window, both give the
// same pixels.
TEST(GdiShown, ShapesCutToASmallWindowKeepTheirPixelsThere) {
  const auto window = [](const std::function<void(QPainter&)>& draw) {
    QImage im = WhiteImage(100, 100);
    QPainter painter(&im);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.translate(-500, -500);
    draw(painter);
    painter.end();
    return im;
  };
  const QImage cut = window([](QPainter& painter) {
    PainterDc dc(painter);
    ASSERT_TRUE(dc.ShownBox().has_value());
    EXPECT_EQ(*dc.ShownBox(), (RectI{500 - Dc::kShownRoom, 500 - Dc::kShownRoom, 600 + Dc::kShownRoom,
                                     600 + Dc::kShownRoom}));
    DrawNearScene(dc);
  });
  QPicture whole;
  {
    QPainter painter(&whole);
    PainterDc dc(painter);
    EXPECT_FALSE(dc.ShownBox().has_value());
    DrawNearScene(dc);
  }
  const QImage played = window([&](QPainter& painter) { painter.drawPicture(0, 0, whole); });
  EXPECT_GT(CountNonWhite(cut), 3000);
  EXPECT_LT(CountNonWhite(cut), 10000 - 1000);
  EXPECT_EQ(cut, played);
}

namespace {

// Every primitive with corners at the ends of the 32-bit range, and regions
// built without a device at the same places.
void DrawFarScene(Dc& dc) {
  constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
  dc.SelectBrush(SolidBrush(MakeRgb(0, 160, 220)));
  for (const int32_t width : {1, 9}) {
    dc.SelectPen(SolidPen(width, MakeRgb(200, 0, 0)));
    const PointL triangle[] = {{lo, lo}, {hi, lo}, {hi, hi}};
    dc.Polygon(triangle, 3);
    dc.SetPolyFillMode(PolyFill::Winding);
    const PointL star[] = {{0, lo}, {hi / 2, hi}, {lo, 0}, {hi, 10}, {lo / 2, hi}};
    dc.Polygon(star, 5);
    dc.SetPolyFillMode(PolyFill::Alternate);
    const PointL line[] = {{lo, 3}, {hi, 17}, {40, lo}, {60, hi}};
    dc.Polyline(line, 4);
    dc.MoveTo(lo, hi);
    dc.LineTo(hi, lo);
    dc.Ellipse(lo, lo, hi, hi);
    dc.Ellipse(hi - 5, hi - 5, hi, hi);
    dc.Arc(lo, lo, hi, hi, hi, 0, 0, lo);
    dc.Arc(lo / 2, -5, hi / 2, 5, hi, 0, lo, 1);
  }
  dc.SetPixel(hi, lo, 0);
  dc.SetPixel(lo, 7, 0);
  const Region far = Region::FromPolygon({{lo, lo}, {hi, 0}, {0, hi}}, PolyFill::Winding);
  dc.FillRgn(far, SolidBrush(MakeRgb(10, 200, 10)));
  dc.FrameRgn(far, SolidBrush(MakeRgb(10, 10, 200)), 4, 4);
  dc.FillRgn(Region::FromRect(lo, lo, hi, hi), Brush{BrushStyle::Hatch, 0, HatchStyle::Cross});
  dc.FrameRgn(Region::FromRect(lo, lo, hi, hi), SolidBrush(0), 64, 64);
  dc.SetTextAlign(ta::kCenter);
  dc.TextOut(hi, hi, QStringLiteral("遠い"));
  dc.TextOut(lo, 20, QStringLiteral("遠い"));
  dc.BeginPath();
  const PointL path[] = {{lo, lo}, {hi, 40}, {30, hi}};
  dc.Polygon(path, 3);
  dc.EndPath();
  dc.FillPath();
}

}  // namespace

// Corners anywhere in the 32-bit range: on a window, on a recording bounded
// by its clip, on a page of a PDF and in a metafile with its frame, every
// shape costs what shows (a triangle across the range once built four
// billion rows of pixels), and on the window what shows is drawn.
TEST(GdiShown, ShapesAnywhereInTheRangeCostWhatShows) {
  const long before = PeakKb();
  QImage im = WhiteImage(200, 150);
  {
    ImageDc dc(im);
    DrawFarScene(dc);
  }
  EXPECT_GT(CountNonWhite(im), 100);
  Recording rec;
  {
    PictureDc pic;
    const Region sheet = Region::FromRect(-10, -10, 4000, 3000);
    pic.SelectClipRgn(&sheet);
    DrawFarScene(pic);
    rec = pic.Finish();
  }
  QImage replayed = WhiteImage(200, 150);
  {
    ImageDc dc(replayed);
    dc.PlayRecording(rec);
  }
  EXPECT_GT(CountNonWhite(replayed), 100);
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    QPainter painter(&writer);
    PainterDc dc(painter);
    DrawFarScene(dc);
  }
  EXPECT_GT(pdf.data().size(), 1000);
  hgn::emf::EmfDc emf(hgn::emf::EmfOptions{hgn::emf::EmfRect{0, 0, 29700, 21000}, {}, {}, std::nullopt});
  DrawFarScene(emf);
  const QByteArray bytes = emf.Finish();
  EXPECT_GT(bytes.size(), 1000);
  EXPECT_LT(bytes.size(), 1000000);
  // A region built without a device stays within the reach of regions.
  const Region far = Region::FromPolygon({{INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}}, PolyFill::Alternate);
  EXPECT_FALSE(far.IsEmpty());
  EXPECT_LE(far.qt().rectCount(), 1 << 20);
#if !HGN_ASAN
  EXPECT_LT(PeakKb() - before, 200 * 1024);
#else
  (void)before;
#endif
}
