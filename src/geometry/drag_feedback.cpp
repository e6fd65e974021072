/*
 * Judges whether a mouse drag is long enough to count and draws the temporary figures that go with
 * it. The figures are drawn in XOR pens, so drawing the same one a second time removes it. The
 * offset segment and the base line marks are laid out in real millimetres, kept clear of their
 * line by PickTolerance, and turned into window units by RealToZmn as the last step. Those two
 * depend on the conversion state being set for the layer concerned.
 */
#include "geometry/drag_feedback.h"

#include <cmath>

#include "geometry/coords.h"
#include "geometry/lines.h"
#include "platform/vb/vb.h"

namespace hgn {

namespace {

// Single: the length is stored before it is compared.
float Length(const PointXY& a, const PointXY& b) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  return Sng(std::sqrt(dx * dx + dy * dy));
}

PointXY Minus(const PointXY& a, const PointXY& b) {
  return PtSet(Sng(static_cast<double>(a.X) - b.X), Sng(static_cast<double>(a.Y) - b.Y));
}

}  // namespace

float DragLenCheck(FeedbackDrawer& dc, int16_t kind, ClickPointSet& clickPoints) {
  const PointXY a = clickPoints[0];
  const PointXY b = clickPoints[1];
  const PointXY tpp = Conv().DeviceTpp;
  const float dx = Sng(static_cast<double>(b.X) - a.X);
  const float dy = Sng(static_cast<double>(b.Y) - a.Y);
  const float len = Length(a, b);
  const float threePixels = Sng(3.0 * tpp.X);
  // A figure is drawn again for removal only when it is longer than one pixel. With DeviceTpp.X =
  // 15, a length of 40 is refused and erased, 10 is refused without drawing, and 50 is accepted.
  const bool erase = len > tpp.X;

  bool tooShort = false;
  switch (kind) {
    case 2:
    case 6:
    case 7:
      tooShort = len < threePixels;
      if (tooShort && erase) dc.PolylinePen({a, b}, kXorWhite);
      break;
    case 3:
      tooShort = len < threePixels;
      if (tooShort && erase) {
        dc.ArcRecord(clickPoints, kXorWhite);
        dc.PolylinePen({a, b}, kXorWhite);
      }
      break;
    case 4:
    case 8:
      // A rectangle must also be at least one pixel wide and high: 500 by 10 twips is refused
      // although its diagonal is long.
      tooShort = std::fabs(dx) < tpp.X || std::fabs(dy) < tpp.Y || len < threePixels;
      if (tooShort && erase) dc.RectFrame(a, b, kXorWhite);
      break;
    case 5:
      tooShort = len < threePixels;
      if (tooShort && erase) dc.PolylinePen({clickPoints[0], clickPoints[1], clickPoints[2]}, kXorWhite);
      break;
    // Other kinds have no minimum length and get the measured length back.
    default:
      break;
  }
  const float result = tooShort ? 0.0f : len;
  // Comes after the drawing, since ArcRecord needs the points as they were dragged. Collapsing the
  // second point onto the first also tells a caller that looks at the points that there is no
  // drag.
  if (result == 0.0f) clickPoints[1] = clickPoints[0];
  return result;
}

bool PlaneVertexDragCheck(FeedbackDrawer& dc, const PointXY& q1, const PointXY& q4, const PointXY& click1,
                          const PointXY& click2) {
  const PointXY tpp = Conv().ScreenTpp;
  const PointXY move = Minus(click2, click1);
  const PointXY q2 = PtSet(Sng(static_cast<double>(q1.X) + move.X), Sng(static_cast<double>(q1.Y) + move.Y));
  const PointXY q3 = PtSet(Sng(static_cast<double>(q4.X) + move.X), Sng(static_cast<double>(q4.Y) + move.Y));
  // An edge shorter than a pixel in both directions gives no usable line for the distance test
  // below, so the drag is accepted here.
  if (std::fabs(Sng(static_cast<double>(q4.X) - q1.X)) < tpp.X &&
      std::fabs(Sng(static_cast<double>(q4.Y) - q1.Y)) < tpp.Y) {
    dc.PolylinePen({click1, click2}, kXorWhite);
    return true;
  }
  // The edge and its moved copy would enclose almost nothing. With q1 = (0, 0), q4 = (300, 0) and
  // 15 twips per pixel, a move of (50, 10) is refused and (50, 40) accepted.
  if (std::fabs(PtLineDist(Segment{q1, q4}, q2)) < tpp.Y) {
    dc.PolylinePen({q1, q2, q3, q4}, kXorWhite);
    return false;
  }
  return true;
}

void DragRectDraw(FeedbackDrawer& dc, const PointXY& click1, const PointXY& click2) {
  dc.DottedPolyline({click1, PtSet(click2.X, click1.Y), click2, PtSet(click1.X, click2.Y), click1}, kXorWhite);
}

bool OffsetSegmentPoints(const Segment& s, float off1, float off2, std::array<PointXY, 3>& out) {
  const double dx = static_cast<double>(s[1].X) - s[0].X;
  const double dy = static_cast<double>(s[1].Y) - s[0].Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0) return false;
  float tolX = 0.0f, tolY = 0.0f;
  PickTolerance(tolX, tolY);
  const float off[2] = {off1, off2};
  std::array<PointXY, 3> r;
  for (int i = 0; i < 2; ++i) {
    // (-dy, dx) / len is the unit vector to the left of the segment, Y up. For (0, 0) to (10, 0)
    // with a tolerance of 1 and an offset of 2, the first point becomes (0, 3).
    r[i].X = Sng(s[i].X - dy * (static_cast<double>(tolX) + off[i]) / len);
    r[i].Y = Sng(s[i].Y + dx * (static_cast<double>(tolY) + off[i]) / len);
  }
  r[2] = PtSet(Sng((static_cast<double>(r[0].X) + r[1].X) / 2), Sng((static_cast<double>(r[0].Y) + r[1].Y) / 2));
  for (PointXY& p : r) RealToZmn(p);
  // out is written only on success; a segment without length leaves it as it was.
  out = r;
  return true;
}

void DrawOffsetSegmentXor(FeedbackDrawer& dc, const Segment& s, float off1, float off2) {
  std::array<PointXY, 3> r;
  if (!OffsetSegmentPoints(s, off1, off2, r)) return;
  dc.PolylinePen({r[0], r[1]}, kXorMarkGrey);
}

bool PlotBaseLinePts(const TriPts& corners, const std::array<float, 4>& z, std::array<PointXY, 4>& marks) {
  // The outer side: z[3] to the nearest whole number, halves to even.
  const double side = vb::RoundHalfEven(z[3]);
  // Written as a negation so that a NaN is refused before the cast to int.
  if (!(side >= 1.0 && side <= 3.0)) return false;
  const int e = static_cast<int>(side) - 1;  // 0-based corners
  // g follows e round the triangle and u is the corner opposite that side: a side of 2 gives e =
  // 1, g = 2, u = 0.
  const int g = (e + 1) % 3;
  const int u = (g + 1) % 3;
  const PointXY& pe = corners[e];
  const PointXY& pg = corners[g];
  const double dx = static_cast<double>(pg.X) - pe.X;
  const double dy = static_cast<double>(pg.Y) - pe.Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0) return false;

  float tolX = 0.0f, tolY = 0.0f;
  PickTolerance(tolX, tolY);
  // A mark stands off its point to the right of the direction e -> g.
  auto standOff = [&](const PointXY& f, float h) {
    // (dy, -dx) / len points right of the side: for (0, 0) to (10, 0), a tolerance of 1 and h = 4
    // put the mark of the first corner at (0, -5).
    return PtSet(Sng(f.X + dy * (static_cast<double>(tolX) + h) / len),
                 Sng(f.Y - dx * (static_cast<double>(tolY) + h) / len));
  };
  const Segment base{pe, pg};

  std::array<PointXY, 4> m;
  m[e] = standOff(pe, z[e]);
  m[g] = standOff(pg, z[g]);
  // The opposite corner is not on the side, so its value is marked at its foot on the side's line.
  PointXY footU = corners[u];
  PtLineFoot(base, footU);
  m[u] = standOff(footU, z[u]);
  PointXY c;
  float w = 0.0f;
  // Only three values go in, because z[3] names the side. The centroid is then brought to the base
  // line like the opposite corner, and its mark always takes the last place.
  TriCentroidVal(corners, TriVals{z[0], z[1], z[2]}, c, w);
  PtLineFoot(base, c);
  m[3] = standOff(c, w);
  for (PointXY& p : m) RealToZmn(p);
  marks = m;
  return true;
}

void PlotBaseLineXor(FeedbackDrawer& dc, const TriPts& corners, const std::array<float, 4>& z) {
  std::array<PointXY, 4> m;
  if (!PlotBaseLinePts(corners, z, m)) return;
  const PointXY &m1 = m[0], &m2 = m[1], &m3 = m[2];
  // Two marks closer than 3 window units count as one, and a single line to the third is enough.
  // Taking these cases first leaves the tests below with distinct points, so the line m1-m2 has a
  // direction. The centroid mark m[3] is not drawn.
  if (Length(m1, m2) < 3.0f) {
    dc.PolylinePen({m1, m3}, kXorMarkGrey);
  } else if (Length(m2, m3) < 3.0f) {
    dc.PolylinePen({m2, m1}, kXorMarkGrey);
  } else if (Length(m3, m1) < 3.0f) {
    dc.PolylinePen({m3, m2}, kXorMarkGrey);
  } else if (std::fabs(PtLineDist(Segment{m1, m2}, m3)) >= 3.0f) {
    dc.PolylinePen({m1, m2, m3, m1}, kXorMarkGrey);
  } else {
    // The three marks in a line: the outermost two.
    const PointXY v2 = Minus(m2, m1), v3 = Minus(m3, m1);
    const float a1 = VecAngle(v2.X, v2.Y);
    const float a2 = VecAngle(v3.X, v3.Y);
    // Equal directions from m1 mean that it is an end mark, and the farther of the other two is
    // the opposite end. Otherwise m1 lies between them: marks at 0, -40 and 100 along the line
    // give a stroke from m3 to m2.
    if (std::fabs(Sng(static_cast<double>(a1) - a2)) < 0.01f) {
      if (Length(m1, m3) > Length(m1, m2)) {
        dc.PolylinePen({m1, m3}, kXorMarkGrey);
      } else {
        dc.PolylinePen({m1, m2}, kXorMarkGrey);
      }
    } else {
      dc.PolylinePen({m3, m2}, kXorMarkGrey);
    }
  }
}

}  // namespace hgn
