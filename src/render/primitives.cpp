#include "render/primitives.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "geometry/arcs.h"
#include "geometry/lines.h"
#include "platform/vb/vb.h"

namespace hgn {

using gdi::Dc;
using gdi::PointL;

namespace {

// Rounded to the nearest whole number (halves to even) and clamped to 32 bits;
// a value that is not a number gives 0.
int32_t PrimitiveToLong(double v) {
  if (std::isnan(v)) return 0;
  const double r = vb::RoundHalfEven(v);
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Gap steps of the dash styles 2 to 5; other styles are solid.
bool IsGapStep(int16_t style, int64_t i) {
  switch (style) {
    case 2: {
      const int64_t m = i % 16;
      return m == 8 || m == 9;
    }
    case 3: {
      const int64_t m = i % 6;
      return m == 3 || m == 4;
    }
    case 4: {
      const int64_t m = i % 44;
      return m == 15 || m == 16 || m == 18 || m == 19;
    }
    case 5: {
      const int64_t m = i % 44;
      return m == 14 || m == 15 || m == 17 || m == 18 || m == 20 || m == 21;
    }
    default: return false;
  }
}

// A cap on the steps of one styled line or arc, so that absurd sizes end.
constexpr int64_t kMaxPrimitiveSteps = 4'000'000;
// The steps of the largest curve stepped through one by one everywhere: a
// circle some ten thousand pixels across, larger than a sheet at any zoom.
constexpr int64_t kExactSteps = 1 << 16;

// Selects a pen and puts the previous one back at the end of the scope.
class PenScope {
 public:
  PenScope(Dc& dc, const gdi::Pen& pen) : dc_(dc), old_(dc.SelectPen(pen)) {}
  ~PenScope() { dc_.SelectPen(old_); }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  Dc& dc_;
  gdi::Pen old_;
};

class RopScope {
 public:
  RopScope(Dc& dc, gdi::Rop2 mode) : dc_(dc), old_(dc.SetRop2(mode)) {}
  ~RopScope() { dc_.SetRop2(old_); }
  RopScope(const RopScope&) = delete;
  RopScope& operator=(const RopScope&) = delete;

 private:
  Dc& dc_;
  gdi::Rop2 old_;
};

}  // namespace

Rgb Color16(int n) {
  static constexpr std::array<Rgb, 16> kTable = {
      gdi::MakeRgb(0, 0, 0),       gdi::MakeRgb(0, 0, 128),     gdi::MakeRgb(0, 128, 0),
      gdi::MakeRgb(0, 128, 128),   gdi::MakeRgb(128, 0, 0),     gdi::MakeRgb(128, 0, 128),
      gdi::MakeRgb(128, 128, 0),   gdi::MakeRgb(192, 192, 192), gdi::MakeRgb(128, 128, 128),
      gdi::MakeRgb(0, 0, 255),     gdi::MakeRgb(0, 255, 0),     gdi::MakeRgb(0, 255, 255),
      gdi::MakeRgb(255, 0, 0),     gdi::MakeRgb(255, 0, 255),   gdi::MakeRgb(255, 255, 0),
      gdi::MakeRgb(255, 255, 255)};
  return n >= 0 && n < 16 ? kTable[static_cast<size_t>(n)] : 0;
}

const GlyphOffsets& OriginGlyph() {
  static const GlyphOffsets g = {
      {0, 1, 0, -1, -2, -3, -3, -3, -2, -1, 0, 1, 2, 3, 3, 3, 2, -5, -4, 4, 5, 6, 8, 9, 10, 8, 10, 0, 0, 0, 0, 0, -1, 0, 0, 1},
      {0, -3, -3, -3, -2, -1, 0, 1, 2, 3, 3, 3, 2, 1, 0, -1, -2, 0, 0, 0, 0, 0, -1, 0, 1, 1, -1, 5, 4, -4, -5, -6, -10, -9, -8, -10}};
  return g;
}

int32_t Px(float v, float tpp) {
  // Single products, then a double quotient, as the stored values depend on it.
  const float a = v * 100.0f;
  const float d = tpp * 100.0f;
  if (d == 0.0f) return 0;
  return PrimitiveToLong((static_cast<double>(a) + 0.5) / d);
}

int32_t PxX(float v) { return Px(v, Conv().DeviceTpp.X); }
int32_t PxY(float v) { return Px(v, Conv().DeviceTpp.Y); }

int32_t Pxr(float v, float tpp) {
  const float d = tpp * 100.0f;
  if (d == 0.0f) return 0;
  return PrimitiveToLong(std::floor(static_cast<double>(v * 100.0f) + 0.5) / d);
}

float Pxf(float v, float tpp) {
  const float d = tpp * 100.0f;
  if (d == 0.0f) return 0.0f;
  const double f = std::floor(static_cast<double>(v * 100.0f) + 0.5) / d;
  return std::isfinite(f) ? Sng(f) : 0.0f;
}

int16_t WidthCount(int16_t w) {
  if (Conv().PenScale <= 1.0f) return static_cast<int16_t>((w - 1) / 3 + 1);
  return w;
}

int32_t PenWidthPx(int16_t w) {
  const float s = Conv().PenScale;
  if (s <= 1.0f) return (w - 1) / 3 + 1;
  return PrimitiveToLong(static_cast<double>(w) * s);
}

void RectToPixels(const MarginRect& m, RectL& out) {
  const ConvState& c = Conv();
  PointXY tl{m.Left, m.Top};
  PointXY br{Sng(static_cast<double>(c.PaperW) - m.Right), Sng(static_cast<double>(c.PaperH) - m.Bottom)};
  PaperToZmn(tl);
  PaperToZmn(br);
  out.Left = Pxr(tl.X, c.DeviceTpp.X);
  out.Top = Pxr(tl.Y, c.DeviceTpp.Y);
  out.Right = Pxr(br.X, c.DeviceTpp.X);
  out.Bottom = Pxr(br.Y, c.DeviceTpp.Y);
}

gdi::Region MarginRegion(const MarginRect& m) {
  RectL r;
  RectToPixels(m, r);
  const auto plusOne = [](int32_t v) { return v == std::numeric_limits<int32_t>::max() ? v : v + 1; };
  return gdi::Region::FromRect(r.Left, r.Top, plusOne(r.Right), plusOne(r.Bottom));
}

void SetClipRect(Dc& dc, const MarginRect& m) {
  RectL r;
  RectToPixels(m, r);
  const auto plusOne = [](int32_t v) { return v == std::numeric_limits<int32_t>::max() ? v : v + 1; };
  const gdi::Region region = gdi::Region::FromRect(r.Left, r.Top, plusOne(r.Right), plusOne(r.Bottom));
  dc.SelectClipRgn(&region);
}

void DrawPixel(Dc& dc, const PointXY& p, Rgb color) { dc.SetPixel(PxX(p.X), PxY(p.Y), color); }

void DrawPolyline(Dc& dc, std::span<const PointXY> pts) {
  if (pts.empty()) return;
  dc.MoveTo(PxX(pts[0].X), PxY(pts[0].Y));
  for (size_t i = 1; i < pts.size(); ++i) dc.LineTo(PxX(pts[i].X), PxY(pts[i].Y));
}

void DrawPolylinePen(Dc& dc, std::span<const PointXY> pts, Rgb color) {
  PenScope pen(dc, gdi::SolidPen(1, color));
  DrawPolyline(dc, pts);
}

void DrawRectFrame(Dc& dc, const std::array<PointXY, 2>& c, Rgb color) {
  const std::array<PointXY, 5> ring = {PointXY{c[0].X, c[0].Y}, PointXY{c[1].X, c[0].Y}, PointXY{c[1].X, c[1].Y},
                                       PointXY{c[0].X, c[1].Y}, PointXY{c[0].X, c[0].Y}};
  DrawPolylinePen(dc, ring, color);
}

void DrawWideLine(Dc& dc, int16_t /*n*/, int16_t style, const Segment& pts) {
  if (style == 1) {
    DrawPolyline(dc, pts);
    return;
  }
  const ConvState& c = Conv();
  const float step = c.PenScale <= 1.0f ? 1.0f : Sng(3.0 * c.PenScale);
  const PointXY A{Pxf(pts[0].X, c.DeviceTpp.X), Pxf(pts[0].Y, c.DeviceTpp.Y)};
  const PointXY B{Pxf(pts[1].X, c.DeviceTpp.X), Pxf(pts[1].Y, c.DeviceTpp.Y)};
  const double dx = static_cast<double>(B.X) - A.X, dy = static_cast<double>(B.Y) - A.Y;
  const float L = Sng(std::sqrt(dx * dx + dy * dy));
  if (!(L >= step)) {
    DrawPolyline(dc, pts);
    return;
  }
  // The stretch of the segment, by its length from A, whose steps can show
  // (with a step and the pen's width of room): the steps before and after
  // it are not drawn, and a far segment has millions of them. Those drawn
  // are the same steps in the same places.
  double from = -1.0, to = static_cast<double>(L) + 1.0;
  if (const std::optional<gdi::RectI> box = dc.ShownBox()) {
    const double reach = dc.CurrentPen().width + 2.0 + step;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {A.X - (box->left - reach), (box->right + reach) - A.X, A.Y - (box->top - reach),
                         (box->bottom + reach) - A.Y};
    double u0 = 0.0, u1 = 1.0;
    for (int k = 0; k < 4; ++k) {
      if (p[k] == 0.0) {
        if (q[k] < 0.0) return;  // beside what shows, all along
      } else if (p[k] < 0.0) {
        u0 = std::max(u0, q[k] / p[k]);
      } else {
        u1 = std::min(u1, q[k] / p[k]);
      }
    }
    if (u0 > u1) return;  // nothing of it can show
    from = u0 * L - step;
    to = u1 * L + step;
  }
  const auto at = [&](float t) {
    return PointL{PrimitiveToLong(A.X + dx * t / L), PrimitiveToLong(A.Y + dy * t / L)};
  };
  const int64_t N = std::min<int64_t>(PrimitiveToLong(static_cast<double>(L) / step), kMaxPrimitiveSteps);
  bool placed = from < 0.0;  // the device context stands at the last step
  if (placed) dc.MoveTo(PrimitiveToLong(A.X), PrimitiveToLong(A.Y));
  float t = 0.0f, last = 0.0f;
  for (int64_t i = 0; i <= N; ++i) {
    t = Sng(static_cast<double>(t) + step);
    if (t > L || t > to) break;
    if (t >= from) {
      if (!placed) {
        const PointL q = at(last);
        dc.MoveTo(q.x, q.y);
        placed = true;
      }
      const PointL q = at(t);
      if (IsGapStep(style, i))
        dc.MoveTo(q.x, q.y);
      else
        dc.LineTo(q.x, q.y);
    }
    last = t;
  }
  if (!placed) {
    const PointL q = at(last);
    dc.MoveTo(q.x, q.y);
  }
  dc.LineTo(PrimitiveToLong(B.X), PrimitiveToLong(B.Y));  // the last piece is always drawn
}

void DrawArc(Dc& dc, const PointXY& c, float r, float a, float b) {
  const double cx = c.X, cy = c.Y;
  dc.Arc(PxX(Sng(cx - r)), PxY(Sng(cy - r)), PxX(Sng(cx + r)), PxY(Sng(cy + r)),
         PxX(Sng(cx + r * std::cos(static_cast<double>(a)))), PxY(Sng(cy - r * std::sin(static_cast<double>(a)))),
         PxX(Sng(cx + r * std::cos(static_cast<double>(b)))), PxY(Sng(cy - r * std::sin(static_cast<double>(b)))));
}

void DrawArcPen(Dc& dc, const PointXY& c, float r, Rgb color) {
  PenScope pen(dc, gdi::SolidPen(1, color));
  DrawArc(dc, c, r, 0.0f, kTwoPi);
}

namespace {
struct PrimitiveArcFrame {
  float r = 0, phi = 0, a = 0, b = 0, a2 = 0, b2 = 0, e = 1;
};

// Steps 1 to 3 of the styled arc: radius, turn, angles in radians, and the
// turned angles kept within one turn.
PrimitiveArcFrame ArcFrameOf(const ArcRecord& rec) {
  PrimitiveArcFrame f;
  const float dx = Sng(static_cast<double>(rec[1].X) - rec[0].X);
  const float dy = Sng(static_cast<double>(rec[0].Y) - rec[1].Y);
  f.r = Sng(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  f.phi = VecAngle(dx, dy);
  f.a = Sng(rec[2].X * 3.14159 / 180);
  f.b = Sng(rec[2].Y * 3.14159 / 180);
  f.e = rec[3].X;
  f.a2 = Sng(static_cast<double>(f.a) + f.phi);
  f.b2 = Sng(static_cast<double>(f.b) + f.phi);
  if (Sng(static_cast<double>(f.b) - f.a) > Sng(static_cast<double>(f.b) + f.phi))
    f.a2 = Sng(f.a2 + 6.28318);
  else if (f.b2 > kTwoPi)
    f.b2 = Sng(f.b2 - 6.28318);
  return f;
}
}  // namespace

void DrawArcRecord(Dc& dc, const ArcRecord& rec, Rgb color) {
  const PrimitiveArcFrame f = ArcFrameOf(rec);
  if (!(f.r > 0)) return;
  PenScope pen(dc, gdi::SolidPen(1, color));
  DrawArc(dc, rec[0], f.r, f.a2, f.b2);
}

void DrawStyledArc(Dc& dc, int16_t n, const ArcRecord& rec, int16_t c) {
  const PrimitiveArcFrame f = ArcFrameOf(rec);
  if (!(f.r > 0)) return;
  if (Conv().PenScale == 1.0f && f.e == 1.0f && c == 0) {
    DrawArc(dc, rec[0], f.r, f.a2, f.b2);
    return;
  }
  DrawStyledSegment(dc, n, rec[0], f.r, c, f.phi, PointXY{f.a, f.b}, f.e);
}

void DrawStyledSegment(Dc& dc, int16_t n, const PointXY& centre, float r, int16_t c, float phi,
                       const PointXY& angles, float e) {
  const ConvState& cs = Conv();
  const float k = cs.PenScale > 1.0f ? cs.PenScale : 1.0f;
  const float s = Sng(static_cast<double>(n) * cs.ScreenTpp.X / k);
  if (!(s > 0) || !std::isfinite(s)) return;
  // A curve of which nothing can show is not stepped through: what shows
  // lies wholly inside the ring the curve runs in, or wholly outside it
  // (the arm of a compass a thousand kilometres long).
  if (const std::optional<gdi::RectI> box = dc.ShownBox(); box && cs.DeviceTpp.X > 0.0f && cs.DeviceTpp.Y > 0.0f) {
    const double lo = std::min(cs.DeviceTpp.X, cs.DeviceTpp.Y), hi = std::max(cs.DeviceTpp.X, cs.DeviceTpp.Y);
    const double a = std::fabs(static_cast<double>(r)), b = std::fabs(static_cast<double>(r) * e);
    const double reach = dc.CurrentPen().width + 2.0;
    const double outer = std::max(a, b) / lo + reach, inner = std::min(a, b) / hi - reach;
    const double cx = centre.X / cs.DeviceTpp.X, cy = centre.Y / cs.DeviceTpp.Y;
    const double nx = std::clamp(cx, static_cast<double>(box->left), static_cast<double>(box->right)) - cx;
    const double ny = std::clamp(cy, static_cast<double>(box->top), static_cast<double>(box->bottom)) - cy;
    const double fx = std::max(std::fabs(box->left - cx), std::fabs(box->right - cx));
    const double fy = std::max(std::fabs(box->top - cy), std::fabs(box->bottom - cy));
    if (std::hypot(nx, ny) > outer || std::hypot(fx, fy) < inner) return;
  }
  const double rr = static_cast<double>(r) * r;
  const double perim = 3.14159 * std::sqrt(2 * (rr * e * e + rr));
  const int64_t N = std::min<int64_t>(PrimitiveToLong(perim / s), kMaxPrimitiveSteps);
  const float a = angles.X, b = angles.Y;
  const float w = ArcSweep(PtSet(a, b), true);
  const float stop = Sng(static_cast<double>(a) + w);
  const int16_t style = (c >= 1 && c <= 4) ? static_cast<int16_t>(c + 1) : 1;

  auto devicePoint = [&](const PointXY& q) {
    PointXY d;
    PtRotatePrn(centre, q, phi, d);
    return PointL{PrimitiveToLong(d.X), PrimitiveToLong(d.Y)};
  };
  // Only the steps near what can show are drawn: a step with both ends
  // more than a step's length away from it draws nothing that shows. Those
  // drawn are the same steps in the same places.
  std::optional<gdi::RectI> near = dc.ShownBox();
  if (near) {
    const double tpp = std::min(cs.DeviceTpp.X, cs.DeviceTpp.Y);
    const double room = dc.CurrentPen().width + 2.0 + (tpp > 0.0 ? s / tpp : 0.0);
    near = gdi::Inflated(*near, static_cast<int32_t>(std::min(room, 1e9)));
  }
  const auto shows = [&](const PointL& p) {
    return !near || (p.x >= near->left && p.x <= near->right && p.y >= near->top && p.y <= near->bottom);
  };
  float t = a;
  PointXY q;
  EllipsePt(r, e, t, q);
  PointL p = devicePoint(q);
  PointL last = p;
  bool placed = shows(p);  // the device context stands at the last step
  if (placed) dc.MoveTo(p.x, p.y);
  // A curve far larger than any sheet (more steps than a curve that can
  // show whole has) runs through the stretches far from what shows in
  // strides: a stride shorter than half the way to what shows cannot reach
  // it. There the steps keep their pattern only roughly.
  const double stepPx = cs.DeviceTpp.X > 0.0f && cs.DeviceTpp.Y > 0.0f
                            ? s / std::max(cs.DeviceTpp.X, cs.DeviceTpp.Y)
                            : 0.0;
  const double longestStride = 0.05 * std::fabs(static_cast<double>(r)) * std::min(1.0, std::fabs(static_cast<double>(e)));
  const bool strides = near && N > kExactSteps && stepPx > 0.0 && longestStride > s;
  for (int64_t i = 0; i <= N; ++i) {
    if (strides && !shows(last)) {
      const double away = std::max({static_cast<double>(near->left) - last.x, static_cast<double>(last.x) - near->right,
                                    static_cast<double>(near->top) - last.y, static_cast<double>(last.y) - near->bottom});
      const double along = std::min(away / 2 / stepPx * s, longestStride);
      const auto skipped = static_cast<int64_t>(along / s);
      if (skipped > 1) {
        EllipseOffsetAngle(r, e, t, Sng(skipped * static_cast<double>(s)), true, q);
        i += skipped - 1;
        if (t >= stop) break;
        last = devicePoint(q);
        placed = false;
        continue;
      }
    }
    EllipseOffsetAngle(r, e, t, s, true, q);
    if (t >= stop) break;
    p = devicePoint(q);
    if (shows(p) || shows(last)) {
      if (!placed) dc.MoveTo(last.x, last.y);
      placed = true;
      if (IsGapStep(style, i))
        dc.MoveTo(p.x, p.y);
      else
        dc.LineTo(p.x, p.y);
    } else {
      placed = false;
    }
    last = p;
  }
  if (!placed) dc.MoveTo(last.x, last.y);
  PointXY endPt;
  EllipsePt(r, e, b, endPt);
  p = devicePoint(endPt);
  dc.LineTo(p.x, p.y);
}

void FillPolygon(Dc& dc, std::span<const PointXY> pts, Rgb color) {
  if (pts.size() < 3) return;
  std::vector<PointL> px;
  px.reserve(pts.size());
  for (const PointXY& p : pts) px.push_back(PointL{PxX(p.X), PxY(p.Y)});
  // Only what the device can show is turned into pixels.
  dc.FillRgn(gdi::Region::FromPolygonShown(px, gdi::PolyFill::Alternate, dc.ShownBox()), gdi::SolidBrush(color));
}

void DrawCircleMarker(Dc& dc, const PointXY& c, float r, Rgb penColor, Rgb brushColor, bool fill) {
  PenScope pen(dc, gdi::SolidPen(1, penColor));
  const gdi::Brush old = fill ? dc.SelectBrush(gdi::SolidBrush(brushColor)) : dc.CurrentBrush();
  const double cx = c.X, cy = c.Y;
  dc.Ellipse(PxX(Sng(cx - r)), PxY(Sng(cy - r)), PxX(Sng(cx + r)), PxY(Sng(cy + r)));
  if (fill) dc.SelectBrush(old);
}

void DrawOriginSym(Dc& dc, const PointXY& p, bool xorMode) {
  const ConvState& c = Conv();
  const int32_t x = PxX(p.X), y = PxY(p.Y);
  RopScope rop(dc, xorMode ? gdi::Rop2::XorPen : gdi::Rop2::CopyPen);
  const Rgb color = xorMode ? gdi::Complement(Color16(9)) : Color16(15);
  const GlyphOffsets& g = OriginGlyph();
  const float rho = Sng(std::sqrt(2.0) * 3 * c.PenScale);
  if (c.PenScale == 1.0f) {
    // Held within 32 bits: a point at the end of the range has its glyph there.
    const auto at = [](int32_t v, int32_t d) {
      return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
    };
    for (size_t i = 0; i < 36; ++i) dc.SetPixel(at(x, g.X[i]), at(y, g.Y[i]), color);
    return;
  }
  const float radius = Sng(static_cast<double>(rho) * c.DeviceTpp.Y / 2);
  for (size_t i = 0; i < 36; ++i) {
    const PointXY centre{Sng((x + static_cast<double>(rho) * g.X[i]) * c.DeviceTpp.X),
                         Sng((y + static_cast<double>(rho) * g.Y[i]) * c.DeviceTpp.Y)};
    DrawCircleMarker(dc, centre, radius, color, color, true);
  }
}

void DrawDottedFrame(Dc& dc, int32_t l, int32_t t, int32_t r, int32_t b, Rgb color) {
  // Corner dots belong to two edges; each dot is set once so that in XOR it
  // shows instead of being taken away again.
  std::set<std::pair<int64_t, int64_t>> done;
  // Only the dots that can show are set (a frame whose sides lie far out
  // costs what the device shows); the others keep their places.
  const std::optional<gdi::RectI> shown = dc.ShownBox();
  const int64_t x0 = shown ? shown->left : INT32_MIN, x1 = shown ? shown->right : INT32_MAX;
  const int64_t y0 = shown ? shown->top : INT32_MIN, y1 = shown ? shown->bottom : INT32_MAX;
  auto dot = [&](int64_t x, int64_t y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return;
    if (done.insert({x, y}).second) dc.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), color);
  };
  // The first dot of a side at or after `from`, on the side's own step of 2.
  const auto first = [](int64_t start, int64_t from) {
    return from <= start ? start : start + (from - start + 1) / 2 * 2;
  };
  for (int64_t x = first(l, x0); x <= std::min<int64_t>(r, x1); x += 2) {
    dot(x, t);
    dot(x, b);
  }
  for (int64_t y = first(t, y0); y <= std::min<int64_t>(b, y1); y += 2) {
    dot(l, y);
    dot(r, y);
  }
}

void DrawPixelRect(Dc& dc, int32_t l, int32_t t, int32_t r, int32_t b, bool xorMode) {
  RopScope rop(dc, xorMode ? gdi::Rop2::XorPen : gdi::Rop2::CopyPen);
  if (!xorMode) {
    PenScope pen(dc, gdi::SolidPen(1, Color16(15)));
    dc.MoveTo(l, t);
    dc.LineTo(r, t);
    dc.LineTo(r, b);
    dc.LineTo(l, b);
    dc.LineTo(l, t);
    return;
  }
  DrawDottedFrame(dc, l, t, r, b, gdi::Complement(Color16(11)));
}

void DrawSelRect(Dc& dc, const MarginRect& m, bool xorMode) {
  RectL r;
  RectToPixels(m, r);
  DrawPixelRect(dc, r.Left, r.Top, r.Right, r.Bottom, xorMode);
}

void DrawCrossMark(Dc& dc, const PointXY& p, Rgb color) {
  const ConvState& c = Conv();
  const std::array<PointXY, 2> h = {PointXY{Sng(p.X - 3.0 * c.ScreenTpp.X), p.Y},
                                    PointXY{Sng(p.X + 4.0 * c.ScreenTpp.X), p.Y}};
  const std::array<PointXY, 2> v = {PointXY{p.X, Sng(p.Y - 3.0 * c.ScreenTpp.Y)},
                                    PointXY{p.X, Sng(p.Y + 4.0 * c.ScreenTpp.Y)}};
  DrawPolylinePen(dc, h, color);
  DrawPolylinePen(dc, v, color);
}

void DrawInvColorRect(Dc& dc, const RectL& r, bool fill, int n) {
  const float l = static_cast<float>(r.Left), t = static_cast<float>(r.Top);
  const float rr = static_cast<float>(r.Right), b = static_cast<float>(r.Bottom);
  const std::array<PointXY, 5> ring = {PointXY{l, t}, PointXY{rr, t}, PointXY{rr, b}, PointXY{l, b}, PointXY{l, t}};
  const Rgb color = gdi::Complement(Color16(n));
  if (fill) {
    // The ring is axis-aligned, so its filled pixels are the rectangle's,
    // right and bottom edges left out as a polygon fills: no scan of a
    // polygon for each of thousands of grips.
    const int32_t x0 = PxX(l), x1 = PxX(rr), y0 = PxY(t), y1 = PxY(b);
    dc.FillRgn(gdi::Region::FromRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)),
               gdi::SolidBrush(color));
  } else {
    DrawPolylinePen(dc, ring, color);
  }
}

void DrawRectBox(Dc& dc, PointXY p1, PointXY p2, Rgb color, bool fill) {
  if (fill) {
    p1 = PointXY{Sng(p1.X - 3.0), Sng(p1.Y - 3.0)};
    p2 = PointXY{Sng(p2.X + 3.0), Sng(p2.Y + 3.0)};
  }
  std::array<PointXY, 5> ring = {PointXY{p1.X, p1.Y}, PointXY{p2.X, p1.Y}, PointXY{p2.X, p2.Y}, PointXY{p1.X, p2.Y},
                                 PointXY{p1.X, p1.Y}};
  for (PointXY& q : ring) PaperToZmn(q);
  if (fill)
    FillPolygon(dc, ring, color);
  else
    DrawPolyline(dc, ring);
}

void DrawSegment(Dc& dc, Segment& pts) {
  PaperToZmn(pts[0]);
  PaperToZmn(pts[1]);
  DrawPolyline(dc, pts);
}

}  // namespace hgn
