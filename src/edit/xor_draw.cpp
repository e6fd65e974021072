/*
 * Lays out points and draws feedback shapes on a device whose XOR mode lets a second identical
 * drawing erase the first. Segment lists pass through the end comparisons first, so shared edges
 * are drawn a single time. The segment and arc drawings rely on the mode the caller has set, while
 * the frame drawing sets and restores it itself. Pixel tolerances and the arc's piece length come
 * from the current conversion state, so drawing and erasing must happen under the same state.
 */
#include "edit/xor_draw.h"

#include <cmath>

#include "geometry/coords.h"
#include "geometry/lines.h"
#include "render/layer_metafiles.h"
#include "render/primitives.h"

namespace hgn {
namespace {

// Ends of two segments within one screen pixel in X and in Y.
bool NearPoint(const PointXY& a, const PointXY& b) {
  const ConvState& c = Conv();
  return std::fabs(static_cast<double>(a.X) - b.X) < c.ScreenTpp.X &&
         std::fabs(static_cast<double>(a.Y) - b.Y) < c.ScreenTpp.Y;
}

bool SameSegment(const Segment& a, const Segment& b) {
  if (NearPoint(a[0], b[0])) return NearPoint(a[1], b[1]);
  return NearPoint(a[0], b[1]) && NearPoint(a[1], b[0]);
}

}  // namespace

void PointOffsetPolar(const Segment& edge, PointXY& point, const PointXY& base, float distance, float direction,
                      float slope) {
  // The foot replaces the point first; the lines below then shift it by base - edge[0]. A distance
  // of 1000 at a slope of 60 degrees gives along = 500.
  PtLineFoot(edge, point);
  const double along = static_cast<double>(distance) * std::cos(static_cast<double>(slope));
  point.X = Sng(static_cast<double>(point.X) + base.X - edge[0].X - along * std::sin(static_cast<double>(direction)));
  point.Y = Sng(static_cast<double>(point.Y) + base.Y - edge[0].Y + along * std::cos(static_cast<double>(direction)));
}

FrameRect SegmentMidRect(const Segment& ends) {
  PointXY m{Sng((static_cast<double>(ends[0].X) + ends[1].X) / 2), Sng((static_cast<double>(ends[0].Y) + ends[1].Y) / 2)};
  RealToZmn(m);
  return {m.X, m.Y, m.X, m.Y};
}

void XorSegmentsOnce(gdi::Dc& dc, const std::vector<Segment>& segments) {
  // Over white (255) the complement of 192, which is 63, leaves 192, the light grey itself.
  const gdi::Rgb color = gdi::Complement(gdi::MakeRgb(192, 192, 192));
  for (size_t i = 0; i < segments.size(); ++i) {
    bool later = false;
    // Two equal entries would cancel in XOR, so an entry with an equal one after it is skipped.
    for (size_t j = i + 1; j < segments.size() && !later; ++j) later = SameSegment(segments[i], segments[j]);
    if (!later) DrawPolylinePen(dc, segments[i], color);
  }
}

void LayerFrameXorDraw(gdi::Dc& dc, LayerDrawHost& host, int16_t layer) {
  gdi::DcStateGuard state(dc);
  const gdi::Rop2 before = dc.SetRop2(gdi::Rop2::XorPen);
  (void)DrawLayerFrame(dc, host, layer);
  dc.SetRop2(before);
}

void DrawArcPolyline(gdi::Dc& dc, const ArcAt& arc, gdi::Rgb color) {
  const PointXY& p1 = arc[0];
  const float dx = Sng(static_cast<double>(arc[1].X) - p1.X), dy = Sng(static_cast<double>(p1.Y) - arc[1].Y);
  const float r = Sng(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
  const float k = arc[3].X;
  // The negated comparisons also turn away values that are not numbers.
  if (!(r > 0.0f) || !(k > 0.0f) || !std::isfinite(r) || !std::isfinite(k)) return;
  const float theta = VecAngle(dx, dy);
  const float start = Sng(arc[2].X * 3.14159 / 180), end = Sng(arc[2].Y * 3.14159 / 180);
  const float step = Sng(4.0 * Conv().ScreenTpp.X);
  if (!(step > 0.0f)) return;
  const double rr = static_cast<double>(r);
  // The approximate perimeter over the step bounds the pieces: r = 100, k = 1 and step 4 give 157.
  const double n = std::nearbyint(3.14159 * std::sqrt(2 * (k * k * rr * rr + rr * rr)) / step);
  const float sweep = ArcSweep(PointXY{start, end}, true);
  auto device = [&](float t) {
    PointXY q, d;
    EllipsePt(r, k, t, q);
    PtRotatePrn(p1, q, theta, d);
    return gdi::PointL{static_cast<int32_t>(std::floor(d.X + 0.5)), static_cast<int32_t>(std::floor(d.Y + 0.5))};
  };
  const gdi::Pen old = dc.SelectPen(gdi::SolidPen(1, color));
  gdi::PointL at = device(start);
  dc.MoveTo(at.x, at.y);
  float angle = start;
  PointXY pt;
  EllipsePt(r, k, angle, pt);
  const float stopAbove = Sng(static_cast<double>(start) + sweep);
  for (double i = 0; i <= n && i < 1e6; ++i) {
    const float before = angle;
    EllipseOffsetAngle(r, k, angle, step, true, pt);
    // Tested before drawing, so a piece past the end is not drawn and an angle that no longer
    // grows ends the loop.
    if (stopAbove < angle || !(angle > before)) break;
    at = device(angle);
    dc.LineTo(at.x, at.y);
  }
  at = device(end);
  dc.LineTo(at.x, at.y);
  dc.SelectPen(old);
}

}  // namespace hgn
