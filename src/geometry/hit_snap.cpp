#include "geometry/hit_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "geometry/arc_cross.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "platform/vb/vb.h"

namespace hgn {

namespace {

// Nearest whole window unit, halves to even, held within 32 bits.
int32_t RoundToLong32(double v) {
  const double r = vb::RoundHalfEven(v);
  if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// The point cut toward zero to whole window units, tested with the platform's
// point-in-rectangle rule. Compared in double, so a point beyond 32 bits
// simply lies outside.
bool TruncatedInRect(const RectL& r, const PointXY& p) {
  const double x = std::trunc(static_cast<double>(p.X));
  const double y = std::trunc(static_cast<double>(p.Y));
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

PointXY PaperPointToZmn(double x, double y) {
  PointXY q{Sng(x), Sng(y)};
  PaperToZmn(q);
  return q;
}

// Inside the region when the real point has a pixel and the region holds it.
bool RealPointInRegion(const PointXY& real, const PixelRegion& rgn) {
  PointXY w = real;
  RealToZmn(w);
  const ConvState& c = Conv();
  const std::optional<int32_t> x = AxisPixel(w.X, c.ScreenTpp.X);
  const std::optional<int32_t> y = AxisPixel(w.Y, c.ScreenTpp.Y);
  return x && y && rgn.Contains(*x, *y);
}

// End 1, end 2 and the midpoint, in the order the region tests take them.
std::array<PointXY, 3> RegionTestPoints(const Segment& s) {
  const PointXY mid{Sng((static_cast<double>(s[0].X) + s[1].X) / 2),
                    Sng((static_cast<double>(s[0].Y) + s[1].Y) / 2)};
  return {s[0], s[1], mid};
}

}  // namespace

std::optional<int32_t> AxisPixel(float v, float tpp) {
  if (tpp == 0.0f) return std::nullopt;
  const double q = std::floor(static_cast<double>(v) * 100 + 0.5) / (static_cast<double>(tpp) * 100);
  return vb::CLng(q);
}

bool SnapPointToPoint(const PointXY& target, PointXY& p) {
  RectL box;
  HandleRect(box, target, 3);
  if (!TruncatedInRect(box, p)) return false;
  p = target;
  return true;
}

bool PtNearSeg(const Segment& s, PointXY& p) {
  const double dx = static_cast<double>(s[1].X) - s[0].X;
  const double dy = static_cast<double>(s[1].Y) - s[0].Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0)) return false;
  // The segment's own direction: a direction angle built on pi = 3.14159
  // would let a point exactly abeam an end, or exactly 3 pixels off a long
  // vertical segment, fall on the wrong side of the test.
  const double cs = dx / len, sn = dy / len;
  const double px = static_cast<double>(p.X) - s[0].X;
  const double py = static_cast<double>(p.Y) - s[0].Y;
  const double along = px * cs + py * sn;
  // Single: the distance is compared as stored with the Single tolerance.
  const float off = Sng(std::fabs(py * cs - px * sn));
  const float tol = Sng(3.0 * Conv().ScreenTpp.Y);
  if (!(off <= tol && along > 0 && along < len)) return false;
  p.X = Sng(s[0].X + along * cs);
  p.Y = Sng(s[0].Y + along * sn);
  return true;
}

bool PtOnSeg(const Segment& s, const PointXY& p) {
  const float t = TwipRealLength();
  if (PtNearSegEnd(s, p)) return true;
  const float dx = Sng(static_cast<double>(s[1].X) - s[0].X);
  const float dy = Sng(static_cast<double>(s[1].Y) - s[0].Y);
  const float half = t / 2;
  const float mx = Sng((static_cast<double>(s[0].X) + s[1].X) / 2);
  const float my = Sng((static_cast<double>(s[0].Y) + s[1].Y) / 2);
  if (std::fabs(dx) < half) {
    if (!(std::fabs(static_cast<double>(mx) - p.X) < t)) return false;
    const auto [lo, hi] = std::minmax(s[0].Y, s[1].Y);
    return lo < p.Y && p.Y < hi;
  }
  if (std::fabs(dy) < half) {
    if (!(std::fabs(static_cast<double>(my) - p.Y) < t)) return false;
    const auto [lo, hi] = std::minmax(s[0].X, s[1].X);
    return lo < p.X && p.X < hi;
  }
  if (!(std::fabs(PtLineDist(s, p)) < t)) return false;
  double ax = (static_cast<double>(p.X) - s[1].X) * (static_cast<double>(s[0].X) - p.X);
  double ay = (static_cast<double>(p.Y) - s[1].Y) * (static_cast<double>(s[0].Y) - p.Y);
  // Within one unit's length of an end counts as on the end.
  if (std::fabs(ax) < t) ax = 0;
  if (std::fabs(ay) < t) ay = 0;
  return !(ax < 0 || ay < 0);
}

void PlacePosGet(const MarginFrame& margins, int16_t pos, const std::array<PointXY, 2>& box,
                 PointXY& out) {
  if (pos == 0) {
    out = box[0];
    return;
  }
  if (pos < 1 || pos > 9) return;
  const ConvState& c = Conv();
  const double w = static_cast<double>(box[1].X) - box[0].X;
  const double h = static_cast<double>(box[1].Y) - box[0].Y;
  const int column = (pos - 1) % 3, row = (pos - 1) / 3;
  double x = 0, y = 0;
  switch (column) {
    case 0: x = static_cast<double>(margins.Left) + 10; break;
    case 1: x = c.PaperW / 2.0 - w / 2; break;
    default: x = static_cast<double>(c.PaperW) - margins.Right - 10 - w; break;
  }
  switch (row) {
    case 0: y = static_cast<double>(margins.Top) + 10; break;
    case 1: y = c.PaperH / 2.0 - h / 2; break;
    default: y = static_cast<double>(c.PaperH) - margins.Bottom - 10 - h; break;
  }
  out.X = Sng(x);
  out.Y = Sng(y);
}

int16_t PlacementIndexAt(const MarginFrame& margins, const std::array<PointXY, 2>& box) {
  for (int16_t i = 1; i <= 9; ++i) {
    PointXY r = box[0];
    PlacePosGet(margins, i, box, r);
    // Single: the placement corner is compared as stored.
    if (std::fabs(Sng(static_cast<double>(r.X) - box[0].X)) < 0.001f &&
        std::fabs(Sng(static_cast<double>(r.Y) - box[0].Y)) < 0.001f) {
      return i;
    }
  }
  return 0;
}

bool OriginMarkHit(PointXY& p) {
  const ConvState& c = Conv();
  const PointXY o = PaperPointToZmn(c.OriginLeft, c.OriginTop);
  const double tx = c.ScreenTpp.X, ty = c.ScreenTpp.Y;
  RectL box;
  box.Left = RoundToLong32(o.X - 5 * tx);
  box.Top = RoundToLong32(o.Y - 10 * ty);
  box.Right = RoundToLong32(o.X + 10 * tx);
  box.Bottom = RoundToLong32(o.Y + 5 * ty);
  if (!TruncatedInRect(box, p)) return false;
  p = o;
  return true;
}

bool FrameEdgeHit(const MarginFrame& frame, PointXY& p, int16_t& code) {
  code = kMarginNone;
  const ConvState& c = Conv();
  const double left = frame.Left, top = frame.Top;
  const double right = static_cast<double>(c.PaperW) - frame.Right;
  const double bottom = static_cast<double>(c.PaperH) - frame.Bottom;

  // The corners are found only through the two vertical sides; each test works
  // on the point the previous one may have moved, and the later hit stands.
  const Segment leftSide{PaperPointToZmn(left, top), PaperPointToZmn(left, bottom)};
  if (PtNearSeg(leftSide, p)) code = kMarginLeft;
  if (SnapPointToPoint(leftSide[0], p)) code = kMarginTopLeft;
  if (SnapPointToPoint(leftSide[1], p)) code = kMarginBottomLeft;
  if (code > 0) return true;

  const Segment rightSide{PaperPointToZmn(right, bottom), PaperPointToZmn(right, top)};
  if (PtNearSeg(rightSide, p)) code = kMarginRight;
  if (SnapPointToPoint(rightSide[0], p)) code = kMarginBottomRight;
  if (SnapPointToPoint(rightSide[1], p)) code = kMarginTopRight;
  if (code > 0) return true;

  const Segment topSide{PaperPointToZmn(right, top), PaperPointToZmn(left, top)};
  if (PtNearSeg(topSide, p)) {
    code = kMarginTop;
    return true;
  }
  const Segment bottomSide{PaperPointToZmn(left, bottom), PaperPointToZmn(right, bottom)};
  if (PtNearSeg(bottomSide, p)) {
    code = kMarginBottom;
    return true;
  }
  return false;
}

bool SegOutsideRgn(const Segment& s, const PixelRegion& rgn) {
  for (const PointXY& q : RegionTestPoints(s)) {
    if (RealPointInRegion(q, rgn)) return false;
  }
  return true;
}

bool SegLeavesRgn(const Segment& s, const PixelRegion& rgn) {
  bool outside = false;
  for (const PointXY& q : RegionTestPoints(s)) {
    if (!RealPointInRegion(q, rgn)) outside = true;
  }
  return outside;
}

}  // namespace hgn

namespace hgn {
bool SegCrossPoint(const LinePair& p, PointXY& cross) {
  PointXY c;
  if (!LinePairCross(p, c)) return false;
  if (std::fabs(Sng(static_cast<double>(c.X) - p[0][1].X)) < 0.01f && std::fabs(Sng(static_cast<double>(c.Y) - p[0][1].Y)) < 0.01f)
    return false;
  if (!PtOnSeg(p[0], c)) return false;
  if (!PtOnSeg(p[1], c)) return false;
  cross = c;
  return true;
}
}  // namespace hgn
