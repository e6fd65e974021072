#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <QFontInfo>
#include <QImage>

#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"

using namespace hgn::gdi;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QImage WhiteImage(int w = 40, int h = 30) {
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

bool Painted(const QImage& im, int x, int y) { return im.pixel(x, y) != kWhite; }

}  // namespace

TEST(GdiLines, LineLeavesOutItsLastPixelAndZeroLengthDrawsNothing) {
  QImage im = WhiteImage();
  {
    ImageDc dc(im);
    dc.SelectPen(SolidPen(1, 0));
    dc.MoveTo(2, 2);
    dc.LineTo(10, 2);
    dc.MoveTo(5, 5);
    dc.LineTo(5, 5);
  }
  for (int x = 2; x <= 9; ++x) EXPECT_TRUE(Painted(im, x, 2)) << x;
  EXPECT_FALSE(Painted(im, 10, 2));
  EXPECT_FALSE(Painted(im, 5, 5));
  EXPECT_EQ(CountNonWhite(im), 8);
}

TEST(GdiLines, PolylinePaintsSharedVerticesOnceSoXorTwiceRestores) {
  QImage im = WhiteImage();
  const QImage before = im;
  const PointL pts[] = {{3, 3}, {20, 3}, {20, 15}, {3, 15}, {3, 3}};
  {
    ImageDc dc(im);
    dc.SetRop2(Rop2::XorPen);
    dc.SelectPen(SolidPen(1, MakeRgb(0x12, 0x34, 0x56)));
    dc.Polyline(pts, 5);
    // Every vertex is painted, so no pixel was XOR-ed twice by the first pass.
    EXPECT_TRUE(Painted(im, 20, 3));
    EXPECT_TRUE(Painted(im, 3, 3));
    EXPECT_EQ(CountNonWhite(im), 2 * 17 + 2 * 12);
    dc.Polyline(pts, 5);
  }
  EXPECT_EQ(im, before);
}

TEST(GdiRegions, RectangleAndPolygonLeaveOutRightAndBottomEdges) {
  const Region r = Region::FromRect(2, 3, 6, 8);
  EXPECT_TRUE(r.Contains(2, 3));
  EXPECT_TRUE(r.Contains(5, 7));
  EXPECT_FALSE(r.Contains(6, 7));
  EXPECT_FALSE(r.Contains(5, 8));
  EXPECT_TRUE(Region::FromRect(5, 5, 5, 9).IsEmpty());

  const PointL square[] = {{2, 3}, {6, 3}, {6, 8}, {2, 8}};
  EXPECT_EQ(Region::FromPolygon(square, 4, PolyFill::Alternate), r);

  // A star drawn in one stroke: alternate filling leaves its centre out,
  // winding filling fills it.
  const PointL star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  EXPECT_FALSE(Region::FromPolygon(star, 5, PolyFill::Alternate).Contains(10, 10));
  EXPECT_TRUE(Region::FromPolygon(star, 5, PolyFill::Winding).Contains(10, 10));
}

// A polygon built in a box has exactly the pixels of the whole polygon's
// region that lie in the box, one rectangle where that is one, for polygons
// level, steep, crossing themselves, folded back and collapsed; however far
// its corners lie, it costs the box's rows.
// The 2,000 polygons run in four quarters side by side; every quarter draws
// the same random sequence and checks its own share.
class GdiRegionsInABox : public ::testing::TestWithParam<int> {};

TEST_P(GdiRegionsInABox, PolygonInABoxIsTheWholePolygonsPixelsThere) {
  std::mt19937 rng(66);
  auto coord = [&](int span) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * span + 1)) - span; };
  const RectI boxes[] = {{-5000, -5000, 5000, 5000}, {-7, -3, 11, 9}, {0, 0, 1, 1}, {-2000, 100, 2500, 900}};
  constexpr int kPolygons = 2000, kQuarter = kPolygons / 4;
  for (int i = 0; i < kPolygons; ++i) {
    const int span = i % 3 == 0 ? 12 : (i % 3 == 1 ? 60 : (i % 50 == 2 ? 3000 : 400));
    std::vector<PointL> poly(static_cast<size_t>(3 + rng() % 5));
    for (PointL& p : poly) p = PointL{coord(span), coord(span)};
    if (i % 7 == 0) poly[1].y = poly[0].y;  // a level edge
    if (i / kQuarter != GetParam()) continue;
    const QRegion whole = Region::FromPolygon(poly, PolyFill::Alternate).qt();
    for (const RectI& box : boxes) {
      const QRegion want = whole.intersected(QRect(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1)));
      const QRegion got = Region::FromPolygonIn(poly, box).qt();
      ASSERT_TRUE(got.xored(want).isEmpty()) << "polygon " << i << " box " << box.left;
      // One rectangle, or more, as the platform tells.
      ASSERT_EQ(got.rectCount() == 1, want.rectCount() == 1) << "polygon " << i << " box " << box.left;
    }
  }
  if (GetParam() != 0) return;
  // Corners far beyond 32-bit products: only the box's rows are built, the
  // edges on their exact lines.
  const std::vector<PointL> far{{-2000000000, -1900000000}, {2100000000, 3}, {5, 2000000000}};
  const QRegion got = Region::FromPolygonIn(far, RectI{-100, -100, 100, 100}).qt();
  EXPECT_FALSE(got.isEmpty());
  EXPECT_LE(got.rectCount(), 200);
  EXPECT_TRUE(QRect(-100, -100, 200, 200).contains(got.boundingRect()));
}

INSTANTIATE_TEST_SUITE_P(Quarters, GdiRegionsInABox, ::testing::Range(0, 4));

TEST(GdiRegions, CombineFillFrameAndHitTest) {
  const Region a = Region::FromRect(0, 0, 10, 10);
  const Region b = Region::FromRect(5, 5, 15, 15);
  struct Case {
    RegionOp op;
    bool at00, at77, at1212;
  };
  const Case cases[] = {{RegionOp::And, false, true, false},
                        {RegionOp::Or, true, true, true},
                        {RegionOp::Xor, true, false, true},
                        {RegionOp::Diff, true, false, false},
                        {RegionOp::Copy, true, true, false}};
  for (const Case& c : cases) {
    const Region r = Region::Combine(a, b, c.op);
    EXPECT_EQ(r.Contains(0, 0), c.at00) << static_cast<int>(c.op);
    EXPECT_EQ(r.Contains(7, 7), c.at77) << static_cast<int>(c.op);
    EXPECT_EQ(r.Contains(12, 12), c.at1212) << static_cast<int>(c.op);
  }

  QImage im = WhiteImage();
  {
    ImageDc dc(im);
    dc.FillRgn(Region::FromRect(2, 2, 8, 6), SolidBrush(0));
    dc.FrameRgn(Region::FromRect(20, 5, 30, 15), SolidBrush(0), 1, 1);
  }
  EXPECT_EQ(CountNonWhite(im), 6 * 4 + (10 * 10 - 8 * 8));
  EXPECT_TRUE(Painted(im, 7, 5));
  EXPECT_FALSE(Painted(im, 8, 5));
  EXPECT_TRUE(Painted(im, 20, 5));
  EXPECT_TRUE(Painted(im, 29, 14));
  EXPECT_FALSE(Painted(im, 25, 10));
}

// The outline a region carries covers exactly its pixels (filled as polygons
// are, under its mode), and is absent where joining the polygons would not.
TEST(GdiRegions, OutlineKnownWhereThePolygonsGiveThePixels) {
  const PointL tri[] = {{0, 0}, {40, 0}, {20, 30}};
  const Region triangle = Region::FromPolygon(tri, 3, PolyFill::Alternate);
  struct Case {
    const char* name;
    Region region;
    bool known;
    size_t polygons;
  };
  const Case cases[] = {
      {"rectangle", Region::FromRect(1, 2, 5, 9), true, 1},
      {"polygon", triangle, true, 1},
      {"rectangles apart", Region::Combine(Region::FromRect(0, 0, 4, 4), Region::FromRect(8, 0, 12, 4), RegionOp::Or),
       true, 2},
      {"rectangles overlapping",
       Region::Combine(Region::FromRect(0, 0, 10, 10), Region::FromRect(5, 5, 15, 15), RegionOp::Or), false, 0},
      {"hole cut out", Region::Combine(Region::FromRect(0, 0, 30, 30), Region::FromRect(10, 10, 20, 20), RegionOp::Diff),
       true, 2},
      {"polygon inside the clip", Region::Combine(triangle, Region::FromRect(-5, -5, 50, 50), RegionOp::And), true, 1},
      {"polygon cut by a rectangle", Region::Combine(triangle, Region::FromRect(0, 0, 20, 50), RegionOp::And), false,
       0},
      {"two rectangles that meet in one", Region::Combine(Region::FromRect(0, 0, 10, 5), Region::FromRect(0, 5, 10, 9),
                                                          RegionOp::Or),
       true, 1},
      {"pixels only", Region(QRegion(0, 0, 4, 4).united(QRegion(0, 10, 4, 4))), false, 0},
      {"empty", Region(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RegionOutline> o = c.region.Outline();
    ASSERT_EQ(o.has_value(), c.known);
    if (!o) continue;
    EXPECT_EQ(o->polygons.size(), c.polygons);
    bool upright = true;
    for (const auto& poly : o->polygons)
      for (size_t i = 0; i < poly.size(); ++i) {
        const PointL p = poly[i], q = poly[(i + 1) % poly.size()];
        upright = upright && (p.x == q.x || p.y == q.y);
      }
    if (!upright) {
      // Slanted edges: the polygon is the one the region was made of.
      EXPECT_EQ(o->polygons[0], std::vector<PointL>(tri, tri + 3));
      continue;
    }
    // Upright edges: scan every pixel centre against the polygons (crossings
    // counted here; the right and bottom edges fall outside).
    const RectI b = c.region.Bounds();
    for (int y = b.top - 2; y < b.bottom + 2; ++y)
      for (int x = b.left - 2; x < b.right + 2; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        int crossings = 0, winding = 0;
        for (const auto& poly : o->polygons)
          for (size_t i = 0; i < poly.size(); ++i) {
            const PointL p = poly[i], q = poly[(i + 1) % poly.size()];
            if ((p.y <= py) == (q.y <= py)) continue;
            const double at = p.x + (py - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y);
            if (at > px) continue;
            ++crossings;
            winding += q.y > p.y ? 1 : -1;
          }
        const bool inside = o->mode == PolyFill::Winding ? winding != 0 : crossings % 2 == 1;
        EXPECT_EQ(inside, c.region.Contains(x, y)) << x << "," << y;
      }
  }
  // Moved with the region.
  Region moved = Region::FromRect(0, 0, 2, 2);
  moved = Region::Combine(moved, Region::FromRect(5, 5, 7, 7), RegionOp::Or);
  moved.Offset(10, 20);
  const std::optional<RegionOutline> o = moved.Outline();
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->polygons[1][0], (PointL{15, 25}));
}

TEST(GdiRegions, CombineReportsNullSimpleOrComplexAndTheBox) {
  const Region a = Region::FromRect(0, 0, 10, 10);
  struct Case {
    Region b;
    RegionOp op;
    RegionKind kind;
    RectI box;
  };
  const PointL tri[] = {{0, 0}, {10, 0}, {0, 10}};
  const Case cases[] = {
      {Region::FromRect(20, 20, 30, 30), RegionOp::And, RegionKind::Null, {}},         // apart
      {Region::FromRect(10, 0, 20, 10), RegionOp::And, RegionKind::Null, {}},          // touching sides
      {Region::FromRect(5, 5, 15, 15), RegionOp::And, RegionKind::Simple, {5, 5, 10, 10}},
      {Region::FromRect(5, 5, 15, 15), RegionOp::Or, RegionKind::Complex, {0, 0, 15, 15}},
      {Region::FromRect(10, 0, 20, 10), RegionOp::Or, RegionKind::Simple, {0, 0, 20, 10}},  // one rectangle again
      {Region::FromRect(0, 10, 10, 20), RegionOp::Or, RegionKind::Simple, {0, 0, 10, 20}},
      {Region::FromRect(-5, -5, 15, 15), RegionOp::Diff, RegionKind::Null, {}},        // a within b
      {Region::FromRect(5, 0, 15, 10), RegionOp::Diff, RegionKind::Simple, {0, 0, 5, 10}},
      {Region::FromRect(3, 3, 6, 6), RegionOp::Diff, RegionKind::Complex, {0, 0, 10, 10}},  // a hole
      {Region::FromPolygon(tri, 3, PolyFill::Alternate), RegionOp::And, RegionKind::Complex, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    Region out = Region::FromRect(100, 100, 101, 101);
    EXPECT_EQ(Region::CombineInto(out, a, c.b, c.op), c.kind) << static_cast<int>(c.op);
    RectI box{1, 1, 1, 1};
    EXPECT_EQ(out.Box(box), c.kind);
    EXPECT_EQ(box, c.box);
  }
  // A quadrilateral of pixels with a collapsed edge (a triangle) still makes
  // a region; a quadrilateral collapsed to a line makes none.
  const PointL flat[] = {{0, 0}, {10, 0}, {10, 0}, {0, 0}};
  EXPECT_EQ(Region::FromPolygon(flat, 4, PolyFill::Alternate).Kind(), RegionKind::Null);
  const PointL three[] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  EXPECT_EQ(Region::FromPolygon(three, 4, PolyFill::Alternate).Kind(), RegionKind::Complex);
}

TEST(GdiXor, FilledGripAndPixelsDrawnTwiceRestoreTheImage) {
  QImage im = WhiteImage();
  {
    ImageDc dc(im);
    dc.FillRgn(Region::FromRect(0, 0, 40, 10), SolidBrush(MakeRgb(200, 10, 10)));  // something under the grip
  }
  const QImage before = im;
  {
    ImageDc dc(im);
    dc.SetRop2(Rop2::XorPen);
    for (int pass = 0; pass < 2; ++pass) {
      dc.FillRgn(Region::FromRect(5, 5, 12, 12), SolidBrush(Complement(MakeRgb(0, 0, 128))));
      dc.SetPixel(30, 20, Complement(MakeRgb(0, 0, 255)));
      if (pass == 0) {
        EXPECT_NE(im, before);
        EXPECT_EQ(im.pixel(30, 20), 0xFF0000FFu);  // the complement of blue XOR white shows blue
      }
    }
  }
  EXPECT_EQ(im, before);
}

// A pixel at the ends of the coordinate range (a far drawing's point, as
// the renderers clamp it) is set without overflowing, on the image and into
// a recording, and paints nothing of the image.
TEST(GdiPixels, APixelAtTheEndsOfTheRangeIsLeftOut) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  QImage im = WhiteImage();
  const QImage before = im;
  Recording rec;
  {
    ImageDc dc(im);
    PictureDc pic;
    for (const auto& [x, y] : {std::pair{kMax, 10}, {10, kMax}, {kMax, kMax}, {kMin, 10}, {kMin, kMin}}) {
      dc.SetPixel(x, y, MakeRgb(0, 0, 255));
      pic.SetPixel(x, y, MakeRgb(0, 0, 255));
    }
    rec = pic.Finish();
  }
  EXPECT_EQ(im, before);
  {
    ImageDc dc(im);
    dc.PlayRecording(rec);
  }
  EXPECT_EQ(im, before);
}

TEST(GdiXor, RecordingReplayedInXorTwiceRestoresTheImage) {
  Recording rec;
  {
    PictureDc pic;
    pic.SelectPen(SolidPen(1, MakeRgb(10, 200, 30)));
    pic.MoveTo(1, 1);
    pic.LineTo(30, 20);
    pic.SetPixel(35, 3, Complement(MakeRgb(0, 255, 255)));
    pic.FillRgn(Region::FromRect(2, 20, 9, 27), SolidBrush(MakeRgb(1, 2, 3)));
    rec = pic.Finish();
  }
  ASSERT_FALSE(rec.IsEmpty());
  QImage im = WhiteImage();
  const QImage before = im;
  {
    ImageDc dc(im);
    dc.SetRop2(Rop2::XorPen);
    dc.PlayRecording(rec);
    EXPECT_TRUE(Painted(im, 35, 3));
    EXPECT_TRUE(Painted(im, 4, 22));
    dc.PlayRecording(rec);
  }
  EXPECT_EQ(im, before);

  // Replayed in copy mode the recording paints its own colours.
  {
    ImageDc dc(im);
    dc.PlayRecording(rec);
  }
  EXPECT_EQ(im.pixel(4, 22), 0xFF010203u);
}

TEST(GdiHatch, ARecordedHatchKeepsItsGapsWhenReplayed) {
  // Opaque: the gaps in the background colour; transparent: as they were.
  Recording rec;
  {
    PictureDc pic;
    pic.SetBkMode(BkMode::Opaque);
    pic.SetBkColor(MakeRgb(255, 235, 200));
    pic.FillRgn(Region::FromRect(0, 0, 20, 20), HatchBrush(HatchStyle::Horizontal, MakeRgb(0, 0, 0)));
    pic.SetBkMode(BkMode::Transparent);
    pic.FillRgn(Region::FromRect(30, 0, 50, 20), HatchBrush(HatchStyle::Horizontal, MakeRgb(0, 0, 0)));
    pic.FillRgn(Region::FromRect(0, 30, 10, 40), SolidBrush(MakeRgb(1, 2, 3)));
    rec = pic.Finish();
  }
  QImage im(64, 64, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  {
    ImageDc dc(im);
    dc.PlayRecording(rec);
  }
  int back = 0, white = 0, black = 0;
  for (int y = 0; y < 20; ++y) {
    back += (im.pixel(10, y) & 0xFFFFFF) == 0xFFEBC8u;
    white += (im.pixel(40, y) & 0xFFFFFF) == 0xFFFFFFu;
    black += (im.pixel(10, y) & 0xFFFFFF) == 0 ? 1 : 0;
  }
  EXPECT_GT(back, 10);
  EXPECT_GT(white, 10);
  EXPECT_GT(black, 0);
  EXPECT_LT(black, 10);
  // Drawing after the hatch is back in the replay's mode.
  EXPECT_EQ(im.pixel(5, 35), 0xFF010203u);
}

TEST(GdiState, SaveAndRestoreBringBackPenModeAndClip) {
  QImage im = WhiteImage();
  {
    ImageDc dc(im);
    const Region clip = Region::FromRect(0, 0, 10, 10);
    dc.SelectClipRgn(&clip);
    const int level = dc.SaveDc();
    EXPECT_EQ(level, 1);
    dc.SelectPen(SolidPen(3, 0xFF));
    dc.SetRop2(Rop2::XorPen);
    dc.SelectClipRgn(nullptr);
    EXPECT_TRUE(dc.RestoreDc(-1));
    EXPECT_EQ(dc.CurrentPen(), Pen{});
    EXPECT_EQ(dc.GetRop2(), Rop2::CopyPen);
    ASSERT_TRUE(dc.GetClipRgn().has_value());
    EXPECT_FALSE(dc.RestoreDc(-1));  // nothing left to restore
    dc.FillRgn(Region::FromRect(0, 0, 40, 30), SolidBrush(0));
  }
  EXPECT_EQ(CountNonWhite(im), 100);
}

TEST(GdiShapes, EllipseAndFullArcStayInsideTheirBox) {
  QImage im = WhiteImage();
  {
    ImageDc dc(im);
    dc.SelectBrush(NullBrush());
    dc.Ellipse(2, 2, 13, 13);
    // The same start and end radial: the whole circle.
    dc.Arc(20, 2, 31, 13, 31, 7, 31, 7);
  }
  for (int ox : {2, 20}) {
    EXPECT_TRUE(Painted(im, ox, 7)) << ox;
    EXPECT_TRUE(Painted(im, ox + 10, 7)) << ox;
    EXPECT_FALSE(Painted(im, ox + 11, 7)) << ox;
    EXPECT_TRUE(Painted(im, ox + 5, 2)) << ox;
    EXPECT_TRUE(Painted(im, ox + 5, 12)) << ox;
    EXPECT_FALSE(Painted(im, ox + 5, 13)) << ox;
    EXPECT_FALSE(Painted(im, ox + 5, 7)) << ox;
  }
}

TEST(GdiShapes, QuarterArcRunsCounterClockwise) {
  QImage im = WhiteImage();
  {
    ImageDc dc(im);
    // From the right (3 o'clock) to the top (12 o'clock).
    dc.Arc(2, 2, 23, 23, 30, 12, 12, 0);
  }
  // Radius 10 about (12, 12): the 45-degree points lie near (19, 5) and its mirrors.
  auto near = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Painted(im, x + dx, y + dy)) return true;
    return false;
  };
  EXPECT_TRUE(near(19, 5));   // upper right quadrant
  EXPECT_FALSE(near(5, 5));   // upper left
  EXPECT_FALSE(near(19, 19)); // lower right
  EXPECT_TRUE(near(22, 11));  // its ends, within a pixel
  EXPECT_TRUE(near(12, 2));
}

TEST(GdiPaths, FillPathWidenPathAndPathToRegion) {
  QImage im = WhiteImage();
  {
    ImageDc dc(im);
    dc.BeginPath();
    dc.MoveTo(2, 2);
    dc.LineTo(12, 2);
    dc.LineTo(12, 12);
    dc.LineTo(2, 2);
    dc.EndPath();
    dc.SelectBrush(SolidBrush(0));
    EXPECT_TRUE(dc.FillPath());
    EXPECT_FALSE(dc.FillPath());  // the path is gone

    dc.SelectPen(SolidPen(5, 0));
    dc.BeginPath();
    dc.MoveTo(20, 15);
    dc.LineTo(35, 15);
    dc.EndPath();
    EXPECT_TRUE(dc.WidenPath());
    const std::optional<Region> band = dc.PathToRegion();
    ASSERT_TRUE(band.has_value());
    EXPECT_TRUE(band->Contains(27, 13));
    EXPECT_TRUE(band->Contains(27, 16));
    EXPECT_FALSE(band->Contains(27, 19));
    EXPECT_FALSE(band->Contains(27, 10));
  }
  EXPECT_TRUE(Painted(im, 10, 4));
  EXPECT_FALSE(Painted(im, 4, 10));
  EXPECT_EQ(CountNonWhite(im) > 30, true);
}

TEST(GdiText, JapaneseFacesResolveToTheIpaFonts) {
  InstallFontSubstitutions();
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},
                        {"ＭＳ 明朝", "IPAMincho"}, {"ＭＳ Ｐ明朝", "IPAPMincho"}};
  for (const Case& c : cases) {
    LogFont lf;
    lf.height = 20;
    lf.faceName = QString::fromUtf8(c.face);
    EXPECT_EQ(QFontInfo(ToQFont(lf)).family(), QString::fromUtf8(c.family)) << c.face;
  }
}

TEST(GdiText, CellHeightAndEscapement) {
  LogFont lf;
  lf.height = 20;
  lf.faceName = QStringLiteral("ＭＳ Ｐゴシック");
  const SizeL ext = MeasureTextOnScreen(lf, QStringLiteral("日影"));
  EXPECT_NEAR(ext.cy, 20, 1);
  EXPECT_GT(ext.cx, 20);

  QImage level = WhiteImage(80, 80), up = WhiteImage(80, 80);
  {
    ImageDc dc(level);
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectFont(lf);
    dc.TextOut(10, 10, QStringLiteral("日影規制"));
    EXPECT_EQ(dc.TextExtent(QStringLiteral("日影")), ext);
  }
  lf.escapement = 900;
  {
    ImageDc dc(up);
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectFont(lf);
    dc.TextOut(10, 70, QStringLiteral("日影規制"));
  }
  auto bounds = [](const QImage& im) {
    QRect r;
    for (int y = 0; y < im.height(); ++y)
      for (int x = 0; x < im.width(); ++x)
        if (im.pixel(x, y) != kWhite) r |= QRect(x, y, 1, 1);
    return r;
  };
  const QRect b1 = bounds(level), b2 = bounds(up);
  ASSERT_FALSE(b1.isEmpty());
  ASSERT_FALSE(b2.isEmpty());
  EXPECT_GT(b1.width(), b1.height());
  EXPECT_GT(b2.height(), b2.width());
  // Level: the cell hangs below and right of the point; upward: the text runs
  // up from the point with its cell to the right.
  EXPECT_GE(b1.top(), 10);
  EXPECT_GE(b1.left(), 10);
  EXPECT_LE(b2.bottom(), 70);
  EXPECT_GE(b2.left(), 10);
}

// On the image the gaps of a hatch keep the background colour (opaque) or
// what lay under them (transparent); they never turn black.
TEST(GdiHatch, GapsKeepTheBackgroundOnTheImage) {
  struct Case {
    BkMode mode;
    QRgb gap;
  } cases[] = {{BkMode::Opaque, 0xFFEBEBEB}, {BkMode::Transparent, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    QImage im(20, 20, QImage::Format_RGB32);
    im.fill(0xFFFFFFFF);
    {
      ImageDc dc(im);
      dc.SetBkMode(c.mode);
      dc.SetBkColor(MakeRgb(235, 235, 235));
      const PointL p[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
      dc.FillRgn(Region::FromPolygon(p, 4, PolyFill::Alternate), HatchBrush(HatchStyle::Cross, MakeRgb(150, 150, 150)));
      dc.SelectBrush(HatchBrush(HatchStyle::Cross, MakeRgb(150, 150, 150)));
      dc.SelectPen(Pen{PenStyle::Null, 1, 0});
      dc.Ellipse(0, 0, 20, 20);
    }
    int gaps = 0, lines = 0;
    for (int y = 2; y < 18; ++y)
      for (int x = 2; x < 18; ++x) {
        const QRgb px = im.pixel(x, y);
        if (px == c.gap) ++gaps;
        else if (px == 0xFF969696) ++lines;
        else ADD_FAILURE() << std::hex << px << " at " << std::dec << x << "," << y;
      }
    EXPECT_GT(gaps, 0);
    EXPECT_GT(lines, 0);
  }
}

// Everything a drawing uses, drawn straight onto an image and recorded then
// replayed onto another: the two images are the same pixel for pixel, also
// when the replay is moved by a transform of the target.
namespace {

void DrawSampleScene(Dc& dc) {
  dc.SelectPen(SolidPen(1, MakeRgb(200, 0, 0)));
  dc.MoveTo(3, 3);
  dc.LineTo(97, 61);
  dc.SelectPen(Pen{PenStyle::Dash, 1, MakeRgb(0, 0, 200)});
  const PointL zig[] = {{5, 70}, {30, 40}, {55, 70}, {80, 40}};
  dc.Polyline(zig, 4);
  dc.SelectPen(SolidPen(3, MakeRgb(0, 120, 0)));
  dc.SelectBrush(SolidBrush(MakeRgb(250, 220, 0)));
  const PointL tri[] = {{110, 10}, {150, 70}, {100, 60}};
  dc.Polygon(tri, 3);
  dc.SelectBrush(HatchBrush(HatchStyle::DiagCross, MakeRgb(0, 0, 0)));
  dc.Ellipse(20, 80, 70, 110);
  dc.SetTextColor(MakeRgb(0, 0, 0));
  dc.SetBkMode(BkMode::Transparent);
  LogFont font;
  font.faceName = QStringLiteral("ＭＳ ゴシック");
  font.height = -14;
  dc.SelectFont(font);
  dc.TextOut(90, 85, QStringLiteral("日影 5m"));
  const Region clip = Region::FromRect(0, 0, 60, 60);
  dc.SelectClipRgn(&clip);
  dc.SelectPen(SolidPen(1, MakeRgb(90, 0, 90)));
  for (int i = 0; i < 40; i += 4) {
    dc.MoveTo(i, 0);
    dc.LineTo(i + 50, 120);
  }
  dc.SelectClipRgn(nullptr);
  for (int i = 0; i < 30; ++i) dc.SetPixel(150 + i % 10, 100 + i / 10, MakeRgb(i * 8, 0, 255 - i * 8));
}

}  // namespace

TEST(GdiRecording, AReplayDrawsTheSamePixelsAsTheDrawingItself) {
  QImage direct = WhiteImage(170, 120);
  {
    ImageDc dc(direct);
    DrawSampleScene(dc);
  }
  Recording rec;
  {
    PictureDc pic;
    DrawSampleScene(pic);
    rec = pic.Finish();
  }
  QImage replayed = WhiteImage(170, 120);
  {
    ImageDc dc(replayed);
    dc.PlayRecording(rec);
  }
  EXPECT_GT(CountNonWhite(direct), 500);
  EXPECT_EQ(replayed, direct);


  // Moved by the target's own transform: the same pixels, moved.
  QImage moved = WhiteImage(190, 140);
  {
    QPainter painter(&moved);
    painter.translate(20, 20);
    PainterDc dc(painter);
    dc.PlayRecording(rec);
  }
  EXPECT_EQ(moved.copy(20, 20, 170, 120), direct);

  // Recorded into a recording and replayed from there: still the same.
  Recording outer;
  {
    PictureDc pic;
    pic.PlayRecording(rec);
    outer = pic.Finish();
  }
  QImage twice = WhiteImage(170, 120);
  {
    ImageDc dc(twice);
    dc.PlayRecording(outer);
  }
  EXPECT_EQ(twice, direct);
}

// Thin solid lines are filled pixel run by pixel run: on a recording all the
// runs of a polyline at once, straight onto an image one after another. The
// pen and brush in force around them, crossing lines in XOR, and shapes
// filled right after a line come out the same either way.
namespace {

void DrawCrossingLines(Dc& dc) {
  dc.SelectBrush(SolidBrush(MakeRgb(0, 160, 220)));
  for (int i = 0; i < 12; ++i) {
    dc.SelectPen(SolidPen(1, i % 2 == 0 ? MakeRgb(200, 0, 0) : MakeRgb(0, 0, 0)));
    const PointL steep[] = {{4 + i * 7, 2}, {40 + i * 3, 95}, {120 - i * 5, 60 + i}};
    dc.Polyline(steep, 3);
    if (i % 4 == 3) {
      // The brush still in force after the lines fills the shape.
      const PointL box[] = {{90 + i, 10}, {130 + i, 14}, {110 + i, 40}};
      dc.Polygon(box, 3);
    }
  }
  const Rop2 old = dc.SetRop2(Rop2::XorPen);
  dc.SelectPen(SolidPen(1, MakeRgb(255, 255, 0)));
  for (int i = 0; i < 8; ++i) {
    dc.MoveTo(0, 5 + i * 9);
    dc.LineTo(150, 90 - i * 7);
  }
  dc.SetRop2(old);
}

}  // namespace

TEST(GdiRecording, LinesFilledRunByRunAreTheSameRecordedOrDrawn) {
  QImage base = WhiteImage(160, 100);
  for (int y = 0; y < base.height(); ++y)
    for (int x = 0; x < base.width(); ++x)
      if ((x / 8 + y / 8) % 2 == 0) base.setPixel(x, y, qRgb(40, 90, 140));
  QImage direct = base;
  {
    ImageDc dc(direct);
    DrawCrossingLines(dc);
  }
  Recording rec;
  {
    PictureDc pic;
    DrawCrossingLines(pic);
    rec = pic.Finish();
  }
  QImage replayed = base;
  {
    ImageDc dc(replayed);
    dc.PlayRecording(rec);
  }
  EXPECT_NE(direct, base);
  EXPECT_EQ(replayed, direct);
  // Replayed in XOR twice, the recording leaves the image as it was.
  QImage twice = base;
  {
    ImageDc dc(twice);
    dc.SetRop2(Rop2::XorPen);
    dc.PlayRecording(rec);
    dc.PlayRecording(rec);
  }
  EXPECT_EQ(twice, base);
}

// Three lines with their bounds, the middle one in a pen of its own; leaving
// one out gives the picture of drawing the other two alone, in place or on
// a copy of a shared list (which the other holder keeps whole).
TEST(GdiRecording, LeavingAnObjectOutDrawsAsDrawingTheOthersAlone) {
  struct Line {
    int64_t key;
    int x0, y0, x1, y1;
    Rgb color;
  };
  const Line lines[] = {{1, 2, 2, 70, 40, 0x000000}, {2, 2, 40, 70, 2, 0x0000FF}, {3, 10, 20, 60, 20, 0x000000}};
  const auto record = [&](std::vector<int64_t> skip, bool bounds) {
    PictureDc pic;
    for (const Line& l : lines) {
      if (std::find(skip.begin(), skip.end(), l.key) != skip.end()) continue;
      if (bounds) pic.ObjectBegin(l.key);
      const Pen old = pic.SelectPen(SolidPen(1, l.color));
      pic.MoveTo(l.x0, l.y0);
      pic.LineTo(l.x1, l.y1);
      pic.SelectPen(old);
      if (bounds) pic.ObjectEnd();
    }
    return pic.Finish();
  };
  const auto play = [](const Recording& r) {
    QImage im = WhiteImage(80, 50);
    ImageDc dc(im);
    dc.PlayRecording(r);
    return im;
  };
  const QImage whole = play(record({}, true));
  for (int64_t k = 1; k <= 3; ++k) {
    const QImage alone = play(record({k}, false));
    Recording r = record({}, true);
    ASSERT_TRUE(r.LeaveOut(std::vector<int64_t>{k})) << k;
    EXPECT_EQ(play(r), alone) << k;
    // Left out twice: the key is gone, nothing changes.
    EXPECT_FALSE(r.LeaveOut(std::vector<int64_t>{k})) << k;
    EXPECT_EQ(play(r), alone) << k;
    Recording shared = record({}, true);
    Recording other = shared;
    ASSERT_TRUE(shared.LeaveOut(std::vector<int64_t>{k})) << k;
    EXPECT_EQ(play(shared), alone) << k;
    EXPECT_EQ(play(other), whole) << k;
  }
  // Two at once, then the last one: nothing is drawn.
  Recording r = record({}, true);
  ASSERT_TRUE(r.LeaveOut(std::vector<int64_t>{3, 1}));
  EXPECT_EQ(play(r), play(record({1, 3}, false)));
  ASSERT_TRUE(r.LeaveOut(std::vector<int64_t>{2}));
  EXPECT_EQ(CountNonWhite(play(r)), 0);
  // A key never marked, or bounds that did not close: refused.
  Recording unmarked = record({}, false);
  EXPECT_FALSE(unmarked.LeaveOut(std::vector<int64_t>{1}));
  PictureDc open;
  open.ObjectBegin(7);
  open.SetPixel(1, 1, 0);
  Recording unclosed = open.Finish();
  EXPECT_FALSE(unclosed.LeaveOut(std::vector<int64_t>{7}));
  EXPECT_EQ(CountNonWhite(play(unclosed)), 1);
}

// Outlines drawn line by line in one colour, as the selection's grips are,
// each square in bounds of its own, with colour changes, single pixels, a
// clip, XOR squares and a saved and restored state between them: replayed,
// the recording gives the pixels of the drawing itself, and leaving squares
// out gives the drawing of the others alone.
namespace {

void DrawOutlinedSquares(Dc& dc, const std::vector<int>& skip, bool bounds) {
  const Region clip = Region::FromRect(0, 0, 150, 64);
  for (int i = 0; i < 40; ++i) {
    if (i == 12) dc.SelectClipRgn(&clip);
    if (i == 20) dc.SelectClipRgn(nullptr);
    if (i == 25) dc.SaveDc();
    if (i == 28) dc.SetRop2(Rop2::XorPen);
    if (i == 33) dc.RestoreDc(-1);
    if (std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
    if (bounds) dc.ObjectBegin(i + 1);
    // Colours change every seven squares; neighbours overlap.
    const Pen old = dc.SelectPen(SolidPen(1, i / 7 % 2 == 0 ? MakeRgb(0, 0, 200) : MakeRgb(200, 0, 0)));
    const int x = 4 + (i % 10) * 15, y = 4 + (i / 10) * 17;
    dc.MoveTo(x, y);
    dc.LineTo(x + 20, y);
    dc.LineTo(x + 20, y + 20);
    dc.LineTo(x, y + 20);
    dc.LineTo(x, y);
    dc.SelectPen(old);
    if (i % 9 == 4) dc.SetPixel(x + 10, y + 10, MakeRgb(0, 150, 0));
    if (bounds) dc.ObjectEnd();
  }
}

}  // namespace

TEST(GdiRecording, OutlinesDrawnLineByLineRecordAsTheyDraw) {
  const auto direct = [](const std::vector<int>& skip) {
    QImage im = WhiteImage(170, 80);
    ImageDc dc(im);
    DrawOutlinedSquares(dc, skip, false);
    return im;
  };
  const auto play = [](const Recording& r) {
    QImage im = WhiteImage(170, 80);
    ImageDc dc(im);
    dc.PlayRecording(r);
    return im;
  };
  const auto record = [](const std::vector<int>& skip, bool bounds) {
    PictureDc pic;
    DrawOutlinedSquares(pic, skip, bounds);
    return pic.Finish();
  };
  const QImage whole = direct({});
  EXPECT_GT(CountNonWhite(whole), 2000);
  EXPECT_EQ(play(record({}, false)), whole);
  EXPECT_EQ(play(record({}, true)), whole);
  // Left out: the first square, one in the middle of a colour's run, the
  // last before a colour change, one under the clip and one in XOR.
  for (const int k : {0, 3, 6, 15, 30, 39}) {
    Recording r = record({}, true);
    ASSERT_TRUE(r.LeaveOut(std::vector<int64_t>{k + 1})) << k;
    EXPECT_EQ(play(r), direct({k})) << k;
  }
}

// Cutting a polygon to a box leaves the pixels inside the box as the whole
// polygon fills them, under either filling rule. The edges cross the box's
// lines at whole pixels, so no rounding enters.
TEST(GdiRegions, PolygonCutToABoxFillsTheBoxAsTheWholePolygon) {
  const RectI box{0, 0, 40, 30};
  const Region inBox = Region::FromRect(0, 0, 40, 30);
  struct Case {
    const char* what;
    std::vector<PointL> polygon;
  };
  const Case cases[] = {
      {"concave, reaching out on three sides", {{-20, -10}, {60, -10}, {60, 50}, {30, 50}, {30, 10}, {10, 10}, {10, 50}, {-20, 50}}},
      {"diamond across the corners", {{20, -15}, {55, 20}, {20, 55}, {-15, 20}}},
      {"bow tie crossing itself in the box", {{-10, -10}, {50, 50}, {50, -10}, {-10, 50}}},
      {"wound twice about the middle", {{-5, -5}, {45, -5}, {45, 35}, {-5, 35}, {-5, 5}, {35, 5}, {35, 25}, {5, 25}, {5, -5}}},
      {"two loops wound against each other", {{-10, 5}, {20, 5}, {20, 25}, {50, 25}, {50, 5}, {20, 5}, {20, 25}, {-10, 25}}},
      {"around the whole box", {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}},
      {"beside the box", {{50, 0}, {70, 0}, {70, 20}, {50, 20}}},
      {"wholly inside", {{5, 5}, {25, 8}, {12, 20}}},
  };
  for (const Case& c : cases) {
    const std::vector<PointL> cut = ClipPolygon(c.polygon, box);
    for (const PointL& p : cut) {
      EXPECT_TRUE(p.x >= 0 && p.x <= 40 && p.y >= 0 && p.y <= 30) << c.what << ": " << p.x << "," << p.y;
    }
    for (PolyFill mode : {PolyFill::Alternate, PolyFill::Winding}) {
      const Region whole = Region::Combine(Region::FromPolygon(c.polygon, mode), inBox, RegionOp::And);
      const Region part = Region::Combine(Region::FromPolygon(cut, mode), inBox, RegionOp::And);
      EXPECT_TRUE(whole == part) << c.what << (mode == PolyFill::Winding ? " winding" : " alternate");
    }
  }
  // Literal results: the box itself from a square around it, nothing from a
  // polygon beside it, the same points from one inside.
  std::vector<PointL> around = ClipPolygon({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}, box);
  const auto byXy = [](const PointL& a, const PointL& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
  std::sort(around.begin(), around.end(), byXy);
  EXPECT_EQ(around, (std::vector<PointL>{{0, 0}, {0, 30}, {40, 0}, {40, 30}}));
  EXPECT_TRUE(Region::FromPolygon(ClipPolygon({{50, 0}, {70, 0}, {70, 20}, {50, 20}}, box), PolyFill::Winding).IsEmpty());
  EXPECT_EQ(ClipPolygon({{5, 5}, {25, 8}, {12, 20}}, box), (std::vector<PointL>{{5, 5}, {25, 8}, {12, 20}}));
}

TEST(GdiRegions, PolylineCutToABoxKeepsItsPiecesInside) {
  const RectI box{0, 0, 40, 30};
  using Pieces = std::vector<std::vector<PointL>>;
  // In from the left, out at the bottom, back in from the bottom.
  EXPECT_EQ(ClipPolyline({{-10, 5}, {10, 5}, {10, 50}, {20, 50}, {20, 10}}, box),
            (Pieces{{{0, 5}, {10, 5}, {10, 30}}, {{20, 30}, {20, 10}}}));
  // Across the box corner to corner at 45 degrees, and a segment wholly out.
  EXPECT_EQ(ClipPolyline({{-10, -10}, {40, 40}, {60, 40}}, box), (Pieces{{{0, 0}, {30, 30}}}));
  EXPECT_EQ(ClipPolyline({{50, 0}, {60, 10}}, box), Pieces{});
  EXPECT_EQ(ClipPolyline({{1, 1}, {39, 29}, {5, 20}}, box), (Pieces{{{1, 1}, {39, 29}, {5, 20}}}));
}
