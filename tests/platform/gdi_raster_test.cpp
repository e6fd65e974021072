// Thin solid lines are rasterised run by run. The pixels and the rectangles
// they are filled as are checked against a plain per-pixel Bresenham, both
// straight onto an image and through a recording, over a table of edge
// cases and a few thousand random segments; lines across most of the
// coordinate range are checked against the runs worked out in closed form.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <cstdint>
#include <random>
#include <vector>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include "platform/gdi/painter_dc.h"

// In a namespace of its own: the test files are built together.
namespace hgn::gdi::line_raster_test {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

struct Segment {
  int32_t x0, y0, x1, y1;
};

std::ostream& operator<<(std::ostream& os, const Segment& s) {
  return os << "(" << s.x0 << "," << s.y0 << ")->(" << s.x1 << "," << s.y1 << ")";
}

// The pixels of a segment, its end left out, one loop turn per pixel: the
// error starts at half the major length, loses the minor length per step
// and, when it falls below zero, gains the major length back with a step
// along the minor axis. Only the first `limit` pixels when given.
std::vector<QPoint> ReferencePixels(const Segment& s, int64_t limit = INT64_MAX) {
  const int64_t dx = std::llabs(int64_t{s.x1} - s.x0), dy = std::llabs(int64_t{s.y1} - s.y0);
  const int sx = s.x1 > s.x0 ? 1 : -1, sy = s.y1 > s.y0 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t steps = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  int64_t x = s.x0, y = s.y0, err = steps / 2;
  std::vector<QPoint> out;
  for (int64_t i = 0; i < std::min(steps, limit); ++i) {
    out.emplace_back(static_cast<int>(x), static_cast<int>(y));
    err -= minor;
    const bool wrap = err < 0;
    if (wrap) err += steps;
    if (xMajor) {
      x += sx;
      if (wrap) y += sy;
    } else {
      y += sy;
      if (wrap) x += sx;
    }
  }
  return out;
}

// The reference pixels in drawing order, neighbours on one row (a mostly
// horizontal segment) or one column (a mostly vertical one) joined.
std::vector<QRect> ReferenceRuns(const Segment& s) {
  const bool xMajor = std::llabs(int64_t{s.x1} - s.x0) >= std::llabs(int64_t{s.y1} - s.y0);
  std::vector<QRect> out;
  QPoint first, last;
  bool open = false;
  for (const QPoint& p : ReferencePixels(s)) {
    if (open && (xMajor ? p.y() == last.y() : p.x() == last.x())) {
      last = p;
      continue;
    }
    if (open) out.emplace_back(QPoint(std::min(first.x(), last.x()), std::min(first.y(), last.y())),
                               QPoint(std::max(first.x(), last.x()), std::max(first.y(), last.y())));
    first = last = p;
    open = true;
  }
  if (open) out.emplace_back(QPoint(std::min(first.x(), last.x()), std::min(first.y(), last.y())),
                             QPoint(std::max(first.x(), last.x()), std::max(first.y(), last.y())));
  return out;
}

QImage WhiteImage(int w, int h) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(kWhite);
  return im;
}

QImage ReferenceImage(const Segment& s, int w, int h, int64_t limit = INT64_MAX) {
  QImage im = WhiteImage(w, h);
  for (const QPoint& p : ReferencePixels(s, limit))
    if (im.rect().contains(p)) im.setPixel(p, kBlack);
  return im;
}

// A device that keeps the rectangles a painter fills on it, and counts
// everything else drawn.
class RectCapture final : public QPaintDevice {
 public:
  RectCapture() : engine_(this) {}
  [[nodiscard]] QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<QRect> rects;
  int others = 0;

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight: return 1 << 24;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      default: return QPaintDevice::metric(metric);
    }
  }

 private:
  class Engine final : public QPaintEngine {
   public:
    explicit Engine(RectCapture* owner) : QPaintEngine(AllFeatures), owner_(owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return static_cast<Type>(User + 20); }
    void drawRects(const QRect* r, int n) override { owner_->rects.insert(owner_->rects.end(), r, r + n); }
    void drawRects(const QRectF*, int) override { ++owner_->others; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++owner_->others; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++owner_->others; }
    void drawPath(const QPainterPath&) override { ++owner_->others; }
    void drawPoints(const QPointF*, int) override { ++owner_->others; }
    void drawPoints(const QPoint*, int) override { ++owner_->others; }
    void drawLines(const QLineF*, int) override { ++owner_->others; }
    void drawLines(const QLine*, int) override { ++owner_->others; }
    void drawEllipse(const QRectF&) override { ++owner_->others; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++owner_->others; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
      ++owner_->others;
    }
    void drawTextItem(const QPointF&, const QTextItem&) override { ++owner_->others; }

   private:
    RectCapture* owner_;
  };
  mutable Engine engine_;
};

// The segments drawn one after another on a recording, in one pen: the
// rectangles it replays.
struct Captured {
  std::vector<QRect> rects;
  int others = 0;
};

Captured RecordedRects(const std::vector<Segment>& segs) {
  Recording rec;
  {
    PictureDc pic;
    pic.SelectPen(SolidPen(1, 0));
    for (const Segment& s : segs) {
      pic.MoveTo(s.x0, s.y0);
      pic.LineTo(s.x1, s.y1);
    }
    rec = pic.Finish();
  }
  RectCapture cap;
  QPainter p(&cap);
  rec.Play(p);
  p.end();
  return Captured{cap.rects, cap.others};
}

std::vector<QRect> ConcatReferenceRuns(const std::vector<Segment>& segs) {
  std::vector<QRect> out;
  for (const Segment& s : segs) {
    const std::vector<QRect> r = ReferenceRuns(s);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Each segment alone, straight onto an image and replayed from a recording,
// against the reference pixels.
void ExpectSamePixels(const Segment& s, int w, int h) {
  const QImage expected = ReferenceImage(s, w, h);
  QImage direct = WhiteImage(w, h);
  {
    ImageDc dc(direct);
    dc.SelectPen(SolidPen(1, 0));
    dc.MoveTo(s.x0, s.y0);
    dc.LineTo(s.x1, s.y1);
  }
  EXPECT_EQ(direct, expected) << s << " drawn";
  Recording rec;
  {
    PictureDc pic;
    pic.SelectPen(SolidPen(1, 0));
    pic.MoveTo(s.x0, s.y0);
    pic.LineTo(s.x1, s.y1);
    rec = pic.Finish();
  }
  QImage replayed = WhiteImage(w, h);
  {
    ImageDc dc(replayed);
    dc.PlayRecording(rec);
  }
  EXPECT_EQ(replayed, expected) << s << " recorded";
}

// Edge cases around (20, 20) on a 48 x 48 image: every direction, no minor
// length, equal lengths, one step short of equal, a single wrap, odd and
// even major lengths, and segments that leave the image.
std::vector<Segment> EdgeCases() {
  std::vector<Segment> out;
  const int d[][2] = {{1, 0},  {0, 1},  {1, 1},   {7, 0},   {0, 7},   {8, 8},   {9, 8},   {8, 9},  {13, 1},
                      {14, 1}, {1, 13}, {1, 14},  {12, 11}, {11, 12}, {10, 5},  {5, 10},  {17, 3}, {3, 17},
                      {16, 7}, {7, 16}, {40, 1}, {40, 39}, {2, 1},   {1, 2},   {3, 2},   {25, 24}};
  for (const auto& v : d)
    for (const int fx : {1, -1})
      for (const int fy : {1, -1}) out.push_back({20, 20, 20 + fx * v[0], 20 + fy * v[1]});
  // Across the image's edges and wholly outside it.
  out.push_back({-30, -5, 70, 50});
  out.push_back({47, -10, 0, 60});
  out.push_back({-20, 3, -2, 40});
  out.push_back({60, 60, 50, 49});
  return out;
}

}  // namespace

TEST(GdiLineRaster, EdgeCasesGiveTheReferencePixelsAndRuns) {
  const std::vector<Segment> segs = EdgeCases();
  for (const Segment& s : segs) ExpectSamePixels(s, 48, 48);
  const Captured cap = RecordedRects(segs);
  EXPECT_EQ(cap.others, 0);
  EXPECT_EQ(cap.rects, ConcatReferenceRuns(segs));
  // A few runs spelled out: a shallow line steps across after three pixels,
  // drawn backwards it starts from its own end.
  EXPECT_EQ(ReferenceRuns({0, 0, 4, 1}), (std::vector<QRect>{QRect(0, 0, 3, 1), QRect(3, 1, 1, 1)}));
  EXPECT_EQ(RecordedRects({{0, 0, 4, 1}}).rects, (std::vector<QRect>{QRect(0, 0, 3, 1), QRect(3, 1, 1, 1)}));
  EXPECT_EQ(RecordedRects({{4, 1, 0, 0}}).rects, (std::vector<QRect>{QRect(2, 1, 3, 1), QRect(1, 0, 1, 1)}));
  EXPECT_EQ(RecordedRects({{5, 9, 5, 2}}).rects, (std::vector<QRect>{QRect(5, 3, 1, 7)}));
  EXPECT_EQ(RecordedRects({{0, 0, -3, 3}}).rects,
            (std::vector<QRect>{QRect(0, 0, 1, 1), QRect(-1, 1, 1, 1), QRect(-2, 2, 1, 1)}));
}

TEST(GdiLineRaster, RandomSegmentsGiveTheReferencePixelsAndRuns) {
  std::mt19937 rng(20261214);
  std::vector<Segment> segs;
  // Short and medium segments in and around a small image, with the end
  // often on one of the axes or the diagonals.
  for (int i = 0; i < 2500; ++i) {
    const int reach = i % 3 == 0 ? 8 : 70;
    std::uniform_int_distribution<int> start(-12, 60), delta(-reach, reach);
    Segment s{start(rng), start(rng), 0, 0};
    int ddx = delta(rng), ddy = delta(rng);
    switch (i % 7) {
      case 0: ddy = 0; break;
      case 1: ddx = 0; break;
      case 2: ddy = (ddy < 0 ? -1 : 1) * std::abs(ddx); break;
      default: break;
    }
    s.x1 = s.x0 + ddx;
    s.y1 = s.y0 + ddy;
    ExpectSamePixels(s, 48, 48);
    segs.push_back(s);
  }
  // Long ones, and short ones at the ends of the coordinate range.
  std::uniform_int_distribution<int> far(-3000, 3000), edge(0, 40);
  for (int i = 0; i < 300; ++i) segs.push_back({far(rng), far(rng), far(rng), far(rng)});
  for (int i = 0; i < 300; ++i) {
    const int32_t x0 = i % 2 == 0 ? INT_MAX - edge(rng) : INT_MIN + edge(rng);
    const int32_t y0 = i % 4 < 2 ? INT_MIN + edge(rng) : INT_MAX - edge(rng);
    const int32_t x1 = x0 > 0 ? INT_MAX - edge(rng) : INT_MIN + edge(rng);
    const int32_t y1 = y0 > 0 ? INT_MAX - edge(rng) : INT_MIN + edge(rng);
    segs.push_back({x0, y0, x1, y1});
  }
  const Captured cap = RecordedRects(segs);
  EXPECT_EQ(cap.others, 0);
  const std::vector<QRect> expected = ConcatReferenceRuns(segs);
  ASSERT_EQ(cap.rects.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(cap.rects[i], expected[i]) << "rectangle " << i;
}

// Lines across most of the coordinate range: far too many pixels to take
// one by one, a handful of runs. Run k of a segment with major length
// `steps`, minor length `minor` and starting error e = steps / 2 begins at
// pixel floor(((k - 1) * steps + e) / minor) + 1 (k >= 1); a run longer than
// an int is filled in pieces of at most INT_MAX pixels.
namespace {

std::vector<QRect> ClosedFormRuns(const Segment& s) {
  const int64_t dx = std::llabs(int64_t{s.x1} - s.x0), dy = std::llabs(int64_t{s.y1} - s.y0);
  const int64_t sx = s.x1 > s.x0 ? 1 : -1, sy = s.y1 > s.y0 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t steps = xMajor ? dx : dy, minor = xMajor ? dy : dx, e = steps / 2;
  std::vector<int64_t> starts{0};
  for (int64_t k = 1; k <= minor; ++k) {
    const __int128 at = (static_cast<__int128>(k - 1) * steps + e) / minor + 1;
    if (at < steps) starts.push_back(static_cast<int64_t>(at));
  }
  starts.push_back(steps);
  std::vector<QRect> out;
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    for (int64_t from = starts[k]; from < starts[k + 1]; from += INT_MAX) {
      const int64_t to = std::min<int64_t>(from + INT_MAX, starts[k + 1]) - 1;  // pixel indices
      const int64_t m = static_cast<int64_t>(k);
      const int64_t mj0 = (xMajor ? s.x0 : s.y0) + (xMajor ? sx : sy) * from;
      const int64_t mj1 = (xMajor ? s.x0 : s.y0) + (xMajor ? sx : sy) * to;
      const int64_t mn = (xMajor ? s.y0 : s.x0) + (xMajor ? sy : sx) * m;
      const int lo = static_cast<int>(std::min(mj0, mj1)), hi = static_cast<int>(std::max(mj0, mj1));
      out.push_back(xMajor ? QRect(QPoint(lo, static_cast<int>(mn)), QPoint(hi, static_cast<int>(mn)))
                           : QRect(QPoint(static_cast<int>(mn), lo), QPoint(static_cast<int>(mn), hi)));
    }
  }
  return out;
}

}  // namespace

TEST(GdiLineRaster, LinesAcrossTheWholeRangeAreAFewRuns) {
  // The closed form agrees with the reference where both can be worked out.
  for (const Segment& s : std::vector<Segment>{{0, 0, 4, 1}, {3, -2, -40, 9}, {-5, 7, 2, -30}, {0, 0, 9, 9}})
    EXPECT_EQ(ClosedFormRuns(s), ReferenceRuns(s)) << s;

  // Horizontal both ways: three pieces, the last of one pixel.
  EXPECT_EQ(RecordedRects({{INT_MIN, 7, INT_MAX, 7}}).rects,
            (std::vector<QRect>{QRect(QPoint(INT_MIN, 7), QPoint(-2, 7)), QRect(QPoint(-1, 7), QPoint(INT_MAX - 2, 7)),
                                QRect(QPoint(INT_MAX - 1, 7), QPoint(INT_MAX - 1, 7))}));
  EXPECT_EQ(RecordedRects({{INT_MAX, 7, INT_MIN, 7}}).rects,
            (std::vector<QRect>{QRect(QPoint(1, 7), QPoint(INT_MAX, 7)), QRect(QPoint(INT_MIN + 2, 7), QPoint(0, 7)),
                                QRect(QPoint(INT_MIN + 1, 7), QPoint(INT_MIN + 1, 7))}));
  const std::vector<Segment> longOnes = {
      {INT_MIN, 0, INT_MAX, 3},         {INT_MAX, -1, INT_MIN, -4},  {3, INT_MIN, -2, INT_MAX},
      {-7, INT_MAX, -7, INT_MIN},       {INT_MIN, INT_MIN, INT_MAX, INT_MIN + 40},
      {0, -5, INT_MAX, 2},              {INT_MIN + 1, 9, 0, 9},      {INT_MAX, INT_MAX, INT_MIN, INT_MAX - 1000}};
  for (const Segment& s : longOnes) EXPECT_EQ(RecordedRects({s}).rects, ClosedFormRuns(s)) << s;

  // Straight onto a small image, a long line leaves the pixels its closed
  // form puts inside the image: pixel i sits ceil((i * minor - e) / steps)
  // along the minor axis.
  const Segment s{INT_MIN / 2, 10, INT_MAX / 2, 14};  // rows 10..14
  QImage im = WhiteImage(64, 32);
  {
    ImageDc dc(im);
    dc.SelectPen(SolidPen(1, 0));
    dc.MoveTo(s.x0, s.y0);
    dc.LineTo(s.x1, s.y1);
  }
  QImage expected = WhiteImage(64, 32);
  const int64_t steps = int64_t{s.x1} - s.x0, minor = 4, e = steps / 2;
  for (int x = 0; x < 64; ++x) {
    const int64_t i = int64_t{x} - s.x0;
    const int64_t num = i * minor - e;
    const int64_t m = num <= 0 ? 0 : (num + steps - 1) / steps;
    expected.setPixel(x, static_cast<int>(s.y0 + m), kBlack);
  }
  EXPECT_EQ(im, expected);
}

// A line to a far point (a coordinate a million metres out at a large
// zoom) has as many runs as it has pixels across: only those that can show
// are gathered, the clip's on a recording and the image's when drawn
// straight onto one, and they are the pixels of the whole line.
TEST(GdiLineRaster, LinesToFarPointsGatherOnlyThePixelsThatCanShow) {
  const std::vector<Segment> segs = {{10, 20, (1 << 30) + 10, (1 << 30) - 7},
                                     {90, 80, INT_MIN + 3, INT_MIN / 2},
                                     {40, 5, -(1 << 29), INT_MAX},
                                     {60, 99, INT_MAX, INT_MIN + 1000},
                                     {50, 50, INT_MAX, 53}};
  constexpr int kSide = 100;
  // Every pixel inside the square comes within this many of the start.
  constexpr int64_t kInside = 2 * kSide;
  for (const Segment& s : segs) {
    const QImage expected = ReferenceImage(s, kSide, kSide, kInside);
    Recording rec;
    {
      PictureDc pic;
      const Region square = Region::FromRect(0, 0, kSide, kSide);
      pic.SelectClipRgn(&square);
      pic.SelectPen(SolidPen(1, 0));
      pic.MoveTo(s.x0, s.y0);
      pic.LineTo(s.x1, s.y1);
      rec = pic.Finish();
    }
    RectCapture cap;
    {
      QPainter p(&cap);
      rec.Play(p);
    }
    EXPECT_LT(cap.rects.size(), 10000u) << s;
    QImage replayed = WhiteImage(kSide, kSide);
    {
      ImageDc dc(replayed);
      dc.PlayRecording(rec);
    }
    EXPECT_EQ(replayed, expected) << s << " recorded";
    QImage direct = WhiteImage(kSide, kSide);
    {
      ImageDc dc(direct);
      dc.SelectPen(SolidPen(1, 0));
      dc.MoveTo(s.x0, s.y0);
      dc.LineTo(s.x1, s.y1);
    }
    EXPECT_EQ(direct, expected) << s << " drawn";
  }
}

}  // namespace hgn::gdi::line_raster_test
