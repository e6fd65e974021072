// The plan tests of parts, the operations on vertical parts and the split of
// a part along another part's plane.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "geometry/arc_cross.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"
#include "geometry/part_overlay.h"
#include "geometry/part_overlay_internal.h"

namespace hgn {

namespace {

// Holds the geometry the overlay works with: pixel regions of parts, plan tests between parts, and
// the cut of one part along another's plane. Plan tests on vertical parts first reduce the part to
// one segment with SegmentSpanExtend, then compare segments through CollinearOverlap or a line
// crossing. PartSplitPairCheck picks the test for a pair, and SplitPartByPlaneInto does the
// cutting, turning plane distances into corner codes from which MakePiece builds the pieces.
// Coordinates, tolerances and pixels depend on the conversion state in force, so related calls
// need the same state; the region box is shared per thread through gRegionBox.
// MarkerPointsAlongLine stands apart and spaces points along a polyline.
int32_t HalfUp(double v) {
  if (std::isnan(v)) return 0;
  // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
  const double r = std::floor(v + 0.5);
  // The limits are applied while the value is still a double, because converting an out-of-range
  // double to int32_t is undefined.
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

double PieceDist(const PointXY& a, const PointXY& b) { return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y); }

PointXY Mid(const PointXY& a, const PointXY& b) {
  return PointXY{Sng((static_cast<double>(a.X) + b.X) / 2), Sng((static_cast<double>(a.Y) + b.Y) / 2)};
}

// -1, 0 or 1; magnitudes below 0.001 count as 0.
int SignOf(double v) { return v > 0.001 ? 1 : (v < -0.001 ? -1 : 0); }

// The edges of a part in the order the tests walk them: 4 to 1, 1 to 2, 2 to 3, 3 to 4.
constexpr std::array<std::array<int, 2>, 4> kPieceEdgeWalk{{{3, 0}, {0, 1}, {1, 2}, {2, 3}}};

// k is the corner number from 1, as in PartVertex, while the arrays count from 0.
void SetVertex(PartRow& p, int k, const PointXYZ& v) {
  p.Pt[static_cast<size_t>(k - 1)] = PointXY{v.X, v.Y};
  p.Zp[static_cast<size_t>(k - 1)] = v.Z;
}

}  // namespace

Quad PartQuad(const PartRow& p) { return Quad{p.Pt[0], p.Pt[1], p.Pt[2], p.Pt[3]}; }

PointXYZ PartVertex(const PartRow& p, int k) {
  const auto i = static_cast<size_t>(k - 1);
  return PointXYZ{p.Pt[i].X, p.Pt[i].Y, p.Zp[i]};
}

// FaceCentroidSet gets copies, and only the fifth entry is taken back, so corners 1 to 4 of p
// cannot change here.
void PartCentroidSet(PartRow& p) {
  FacePts pts = p.Pt;
  FaceZs zs = p.Zp;
  FaceCentroidSet(pts, zs);
  p.Pt[4] = pts[4];
  p.Zp[4] = zs[4];
}

// A plane whose normal has almost no Z component stands upright, so the part shows in plan as
// little more than a line.
bool PartIsVertical(const PartRow& p) { return std::fabs(p.a.Z) < 0.01f; }

// The signed value a·p + d, which is a distance only as far as the normal has unit length. Its
// sign depends on which way the normal points, so callers multiply by a.Z to learn above from
// below: for the plane Z = 5 written as a.Z = -1, d = 5, a point at Z = 7 gives -2, and -2 * -1 >
// 0 means above.
double PartPlaneValue(const PartRow& q, const PointXYZ& p) {
  return static_cast<double>(q.a.X) * p.X + static_cast<double>(q.a.Y) * p.Y + static_cast<double>(q.a.Z) * p.Z + q.d;
}

// Uses corners 1 to 4 only. A device scale of zero gives pixel 0 on that axis instead of a
// division by zero.
void PartQuadToPixels(const PartRow& part, std::array<gdi::PointL, 4>& out) {
  const ConvState& c = Conv();
  for (size_t i = 0; i < 4; ++i) {
    PointXY p = part.Pt[i];
    RealToZmn(p);
    out[i].x = c.DeviceTpp.X == 0.0f ? 0 : HalfUp(static_cast<double>(p.X) / c.DeviceTpp.X);
    out[i].y = c.DeviceTpp.Y == 0.0f ? 0 : HalfUp(static_cast<double>(p.Y) / c.DeviceTpp.Y);
  }
}

namespace {

constexpr double kLargestSheetMm = 1189.0;
// In device pixels, added on every side of the region box.
constexpr int32_t kRegionMargin = 256;

// The box set by the innermost PartRegionAroundOrigin of this thread.
thread_local const gdi::RectI* gRegionBox = nullptr;

// Millimetres of paper to device pixels under the conversion state in force.
gdi::PointL PaperPixel(PointXY paper) {
  const ConvState& c = Conv();
  PaperToZmn(paper);
  return gdi::PointL{c.DeviceTpp.X == 0.0f ? 0 : HalfUp(static_cast<double>(paper.X) / c.DeviceTpp.X),
                     c.DeviceTpp.Y == 0.0f ? 0 : HalfUp(static_cast<double>(paper.Y) / c.DeviceTpp.Y)};
}

// The box from corner a to corner b (in either order), widened by the margin.
gdi::RectI BoxWithMargin(gdi::PointL a, gdi::PointL b) {
  // The conversion may reverse an axis, so the corners are put in order before the box is widened.
  return gdi::Inflated(gdi::RectI{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
                       kRegionMargin);
}

}  // namespace

// Without a scope object on this thread the box is worked out anew at each call, from the
// conversion state of that moment; with one, the stored box is returned whatever the state has
// become since.
gdi::RectI PartRegionBox() {
  if (gRegionBox != nullptr) return *gRegionBox;
  return BoxWithMargin(PaperPixel(PointXY{0.0f, 0.0f}),
                       PaperPixel(PointXY{static_cast<float>(kLargestSheetMm), static_cast<float>(kLargestSheetMm)}));
}

// Centres the box on the place on paper where the real origin falls, reaching one sheet length
// each way. gRegionBox then points into this object, so scopes must end on the same thread in the
// reverse order of their creation; otherwise a destructor would put back a pointer to a scope that
// is gone.
PartRegionAroundOrigin::PartRegionAroundOrigin() : previous_(gRegionBox) {
  PointXY origin{0.0f, 0.0f};
  RealToPaper(origin);
  const auto half = static_cast<float>(kLargestSheetMm);
  box_ = BoxWithMargin(PaperPixel(PointXY{origin.X - half, origin.Y - half}),
                       PaperPixel(PointXY{origin.X + half, origin.Y + half}));
  gRegionBox = &box_;
}

PartRegionAroundOrigin::~PartRegionAroundOrigin() { gRegionBox = previous_; }

PartRegionBoxAs::PartRegionBoxAs(const gdi::RectI& box) : box_(box), previous_(gRegionBox) { gRegionBox = &box_; }

PartRegionBoxAs::~PartRegionBoxAs() { gRegionBox = previous_; }

gdi::Region PixelCornersRegion(const std::vector<gdi::PointL>& corners) {
  const gdi::RectI box = PartRegionBox();
  // Corners wholly inside keep the region they always had; ones reaching
  // out keep the same pixels in the box, the edges on their exact lines.
  if (!gdi::AllInside(corners, box)) return gdi::Region::FromPolygonIn(corners, box);
  return gdi::Region::FromPolygon(corners, gdi::PolyFill::Alternate);
}

gdi::Region PartRegion(const PartRow& part) {
  std::array<gdi::PointL, 4> px;
  PartQuadToPixels(part, px);
  return PixelCornersRegion(std::vector<gdi::PointL>(px.begin(), px.end()));
}

// Draws a horizontal line through p, collects the X where it meets the edges, and accepts p
// between the outermost two. For the square from 0 to 10 and p at (4, 5) the crossings are 0 and
// 10 and the product is (4 - 10) * (0 - 4) = 24, inside; at (12, 5) it is 2 * -12 = -24, outside.
bool PointInQuadTol(const Quad& q, const PointXY& p, float tol) {
  // At most one crossing per edge: kept on the stack (this runs for every
  // pair of parts the overlay orders).
  std::array<double, 4> xs{};
  size_t n = 0;
  for (const auto& [s, e] : kPieceEdgeWalk) {
    const PointXY& a = q[static_cast<size_t>(s)];
    const PointXY& b = q[static_cast<size_t>(e)];
    const double dyS = static_cast<double>(a.Y) - p.Y, dyE = static_cast<double>(b.Y) - p.Y;
    // Only the edge's end is tested for lying level with p. Each corner ends exactly one edge of
    // the walk, so this test takes a level corner once, and a horizontal edge needs no division.
    if (std::fabs(dyE) < tol) {
      xs[n++] = b.X;
    } else if (dyE * dyS < 0) {
      xs[n++] = a.X + std::fabs(dyS) * (static_cast<double>(b.X) - a.X) / (std::fabs(dyE) + std::fabs(dyS));
    }
  }
  if (n == 0) return false;
  // With a single crossing there is no span to lie in, so p must be at the crossing itself.
  if (n == 1) return std::fabs(xs[0] - p.X) <= tol;
  // Two crossings need no sorting, since the product below is the same with x1 and x2 exchanged.
  if (n >= 3) std::sort(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
  const double x1 = xs[0], x2 = xs[n - 1];
  if (std::fabs(x1 - p.X) <= tol || std::fabs(x2 - p.X) <= tol) return true;
  const double e = (p.X - x2) * (x1 - p.X);
  // The tolerance here is held against a product of two distances, so how far outside p may lie
  // depends on the width of the span.
  return e >= 0 || std::fabs(e) < tol;
}

// o is the side, 1 or -1, on which p must lie of every edge. Points within 0.1 of an edge's line
// pass for that edge, and edges no longer than tol are skipped because their direction means
// little; a quad with only such edges accepts every point.
bool PointInsideBySides(const Quad& q, const PointXY& p, float tol, int o) {
  for (const auto& [s, e] : kPieceEdgeWalk) {
    const Segment edge{q[static_cast<size_t>(s)], q[static_cast<size_t>(e)]};
    if (!(PieceDist(edge[0], edge[1]) > tol)) continue;
    const float d = PtLineDist(edge, p);
    if (std::fabs(d) > 0.1f && (d > 0 ? 1 : -1) != o) return false;
  }
  return true;
}

// --- Vertical parts -------------------------------------------------------

Segment SegmentSpanExtend(const PartRow& p) {
  const double c = TwipRealLength() / 4.2;
  const bool other = PieceDist(p.Pt[1], p.Pt[3]) > PieceDist(p.Pt[0], p.Pt[2]);
  Segment s = other ? Segment{p.Pt[1], p.Pt[3]} : Segment{p.Pt[0], p.Pt[2]};
  const std::array<PointXY, 2> cand = other ? std::array<PointXY, 2>{p.Pt[0], p.Pt[2]}
                                            : std::array<PointXY, 2>{p.Pt[1], p.Pt[3]};
  const double dX = static_cast<double>(s[1].X) - s[0].X, dY = static_cast<double>(s[1].Y) - s[0].Y;
  // Nearly parallel to an axis, the corners can be compared by one coordinate alone. If both
  // differences are small, Y is used.
  if (std::fabs(dX) < c || std::fabs(dY) < c) {
    const bool alongX = std::fabs(dX) >= c;
    auto key = [&](const PointXY& q) { return alongX ? q.X : q.Y; };
    // The comparisons below need s[0] to be the lower end, so in this branch the result runs in
    // ascending order.
    if (key(s[0]) > key(s[1])) std::swap(s[0], s[1]);
    for (const PointXY& q : cand) {
      if (key(q) > key(s[1])) {
        s[1] = q;
      } else if (key(q) < key(s[0])) {
        s[0] = q;
      }
    }
    return s;
  }
  // The feet are taken on the starting line, kept apart because s changes inside the loop.
  const Segment line = s;
  const double L = std::hypot(dX, dY);
  for (const PointXY& q : cand) {
    PointXY foot = q;
    PtLineFoot(line, foot);
    const int sf = SignOf(static_cast<double>(foot.X) - s[0].X);
    // Both differences are at least c here, so the sign in X alone tells whether the foot falls
    // behind the start. The corner itself is stored, not its foot.
    if (sf != SignOf(dX)) {
      s[0] = q;
    } else if (PieceDist(foot, s[0]) > L) {
      s[1] = q;
    }
  }
  return s;
}

// Brings two or three points down to the two ends of a run in pts[0] and pts[1]. n comes back as 2
// for a run with length and as 1 when there is none; a count other than 2 or 3 also gives 1.
void PointRunReduce(int& n, std::array<PointXY, 3>& pts) {
  const double e = TwipRealLength() / 4.2;
  if (n == 2) {
    if (PieceDist(pts[0], pts[1]) < 0.1) n = 1;
    return;
  }
  if (n != 3) {
    n = 1;
    return;
  }
  if (PieceDist(pts[0], pts[1]) < e) {
    n = 1;
    // The first two points are one, so the third supplies the other end if it lies far enough
    // away.
    if (PieceDist(pts[2], pts[0]) > e) {
      n = 2;
      pts[1] = pts[2];
    }
    return;
  }
  n = 2;
  if (PieceDist(pts[2], pts[0]) > e && PieceDist(pts[2], pts[1]) > e) {
    const bool same = SignOf(static_cast<double>(pts[2].X) - pts[0].X) == SignOf(static_cast<double>(pts[1].X) - pts[0].X) &&
                      SignOf(static_cast<double>(pts[2].Y) - pts[0].Y) == SignOf(static_cast<double>(pts[1].Y) - pts[0].Y);
    if (same) {
      if (PieceDist(pts[2], pts[1]) < PieceDist(pts[2], pts[0])) pts[1] = pts[2];
    } else {
      // The third point lies on the other side of pts[0] from pts[1], so it becomes the start: X
      // 0, 10 and -4 give -4 to 10.
      pts[0] = pts[2];
    }
  }
}

// Finds whether two segments share a stretch of one line, and the middle of that stretch. code
// becomes 0 when both ends of b are at ends of a, 1 when b lies within a, and 2 when a lies within
// b. A partial overlap leaves code as the caller set it, so callers start it at -1.
bool CollinearOverlap(const Segment& a, const Segment& b, PointXY& point, int& code) {
  const double tol = TwipRealLength() / 2.0;
  // It is enough that one segment has both ends near the other's line: the direction of a short
  // segment is too uncertain to measure a long one by.
  if (std::fabs(PtLineDist(a, b[0])) > tol || std::fabs(PtLineDist(a, b[1])) > tol) {
    if (!(std::fabs(PtLineDist(b, a[0])) <= tol && std::fabs(PtLineDist(b, a[1])) <= tol)) return false;
  }
  const bool b0 = PtOnSeg(a, b[0]), b1 = PtOnSeg(a, b[1]);
  if (b0 && b1) {
    code = PtNearSegEnd(a, b[0]) && PtNearSegEnd(a, b[1]) ? 0 : 1;
    point = Mid(b[0], b[1]);
    return true;
  }
  const bool a0 = PtOnSeg(b, a[0]), a1 = PtOnSeg(b, a[1]);
  if ((b0 || b1) && !(a0 && a1)) {
    const PointXY& e = b1 ? b[1] : b[0];
    if (!a0 && !a1) return false;
    const PointXY& end = a0 ? a[0] : a[1];
    // An overlap this short is only two segments meeting end to end. With tol 0.5, a from 0 to 10
    // and b from 6 to 15 share 4, more than 1.5, and the point is at 8; b from 9 to 15 would share
    // 1 and be refused.
    if (PieceDist(end, e) <= 3 * tol) return false;
    point = Mid(e, end);
    return true;
  }
  if (a0 && a1) {
    code = 2;
    point = Mid(a[0], a[1]);
    return true;
  }
  return false;
}

// The height of each part at m is the highest of its edges passing through m, interpolated along
// the edge: from Z 0 to 6 over length 10, a point 5 from the start gives 3. The search starts at
// 0, so heights below 0 come back as 0.
void EdgeHeightsAtPoint(const PartRow& a, const PartRow& b, const PointXY& m, std::array<float, 2>& h) {
  const double half = TwipRealLength() / 2.0;
  const PartRow* parts[2] = {&a, &b};
  for (size_t i = 0; i < 2; ++i) {
    const PartRow& p = *parts[i];
    h[i] = 0;
    bool on = false;
    for (const auto& [s, e] : kPieceEdgeWalk) {
      const Segment edge{p.Pt[static_cast<size_t>(s)], p.Pt[static_cast<size_t>(e)]};
      const double len = PieceDist(edge[0], edge[1]);
      // Skipping short edges also keeps the division by len below away from zero.
      if (!(len > half) || !PtOnSeg(edge, m)) continue;
      on = true;
      const double zs = p.Zp[static_cast<size_t>(s)], ze = p.Zp[static_cast<size_t>(e)];
      const float z = Sng(zs + (ze - zs) * PieceDist(m, edge[0]) / len);
      h[i] = std::max(h[i], z);
    }
    if (!on) {
      // Both heights are cleared, even if the first part had one, so that a height is never
      // compared with a missing one.
      h = {0, 0};
      return;
    }
  }
}

// hidden is only ever set, never cleared, so the caller must initialise it. It is set when the
// part spanning the other is also the higher, or when both span the same stretch whatever their
// heights; a partial overlap keeps code at -1 and leaves hidden alone. On a false return h is
// untouched.
bool VerticalPairHeights(const PartRow& a, const PartRow& b, std::array<float, 2>& h, bool& hidden) {
  PointXY m;
  int code = -1;
  if (!CollinearOverlap(SegmentSpanExtend(a), SegmentSpanExtend(b), m, code)) return false;
  EdgeHeightsAtPoint(a, b, m, h);
  if ((code == 1 && h[0] > h[1]) || (code == 2 && h[0] < h[1]) || code == 0) hidden = true;
  return true;
}

// Tells whether p meets the wall q: the corners of p near q's plane are dropped onto it, and the
// line they form must overlap q in plan.
bool VerticalTouch(const PartRow& p, const PartRow& q) {
  const double lim = 7.0 * TwipRealLength();
  // On the stack: the overlay asks this for every wall and face that meet.
  std::array<PointXY, 4> feet{};
  size_t count = 0;
  const PlaneMeasure plane(q.a, q.d);
  for (int k = 1; k <= 4; ++k) {
    // Fewer than two corners near the plane touch nothing.
    if (count + static_cast<size_t>(4 - k + 1) < 2) return false;
    PointXYZ v = PartVertex(p, k);
    // The foot only of a corner near the plane (the distance is the foot's).
    if (!(std::fabs(plane.Dist(v)) <= lim)) continue;
    (void)plane.Foot(v);
    feet[count++] = PointXY{v.X, v.Y};
  }
  int code = -1;
  PointXY m;
  if (count == 4) {
    PartRow f;
    // SegmentSpanExtend reads only corners 1 to 4 in plan, so the other fields of f need no
    // values.
    for (size_t i = 0; i < 4; ++i) f.Pt[i] = feet[i];
    return CollinearOverlap(SegmentSpanExtend(f), SegmentSpanExtend(q), m, code);
  }
  if (count < 2) return false;
  int n = static_cast<int>(count);
  std::array<PointXY, 3> run{};
  for (size_t i = 0; i < count; ++i) run[i] = feet[i];
  // Two or three feet remain here. If they fall together there is no line to compare, and p meets
  // the plane at a point only.
  PointRunReduce(n, run);
  if (n != 2) return false;
  for (const auto& [s, e] : kPieceEdgeWalk) {
    const Segment edge{q.Pt[static_cast<size_t>(s)], q.Pt[static_cast<size_t>(e)]};
    if (!(PieceDist(edge[0], edge[1]) > lim)) continue;
    if (CollinearOverlap(Segment{run[0], run[1]}, edge, m, code)) return true;
  }
  return false;
}

// q is the vertical part and p the one it is tested against. True when q's plan line lies within
// p's outline or crosses one of its edges. below is decided only in the first case; after an edge
// crossing it stays false whatever the heights.
bool VerticalInPart(const PartRow& p, const PartRow& q, bool& below) {
  const float tol = TwipRealLength() / 2;
  below = false;
  const Segment s = SegmentSpanExtend(q);
  const Quad pq = PartQuad(p);
  if (PointInQuadTol(pq, s[0], tol) && PointInQuadTol(pq, s[1], tol)) {
    // Corner 5 stands for the whole of q, so its centroid must be up to date. Within tol of p's
    // plane, q counts as lying on it and the answer is false.
    const double d = PartPlaneValue(p, PartVertex(q, 5));
    if (std::fabs(d) <= tol) return false;
    below = d * p.a.Z < 0;
    return true;
  }
  for (const auto& [a, b] : kPieceEdgeWalk) {
    const Segment edge{pq[static_cast<size_t>(a)], pq[static_cast<size_t>(b)]};
    if (!(PieceDist(edge[0], edge[1]) > tol)) continue;
    PointXY x;
    // The crossing is that of the lines, so it must also be found on both segments.
    if (LinePairCross(LinePair{s, edge}, x) && PtOnSeg(s, x) && PtOnSeg(edge, x)) return true;
  }
  return false;
}

bool VerticalPairCross(const PartRow& a, const PartRow& b) {
  const Segment sa = SegmentSpanExtend(a), sb = SegmentSpanExtend(b);
  PointXY x;
  if (!LinePairCross(LinePair{sa, sb}, x)) return false;
  if (!PtOnSeg(sa, x) || !PtOnSeg(sb, x)) return false;
  // Walls that meet end to end form a corner and do not cross, but an end of one against the
  // middle of the other does count.
  return !(PtAtSegEnd(sa, x) && PtAtSegEnd(sb, x));
}

// --- Splitting ------------------------------------------------------------

bool PlanesStraddle(const PartRow& a, const PartRow& b) {
  const double t = TwipRealLength();
  // Walks x's corners against y's plane: 1 touching, 0 no corner above, 2 on.
  auto walk = [&](const PartRow& x, const PartRow& y) {
    for (int k = 1; k <= 4; ++k) {
      const double f = PartPlaneValue(y, PartVertex(x, k));
      if (std::fabs(f) <= t) return 1;
      // The walk stops at the first corner that touches or lies above, so the order of the corners
      // decides between 1 and 2.
      if (f * y.a.Z > 0) return 2;
    }
    return 0;
  };
  auto anyBelow = [&](const PartRow& x, const PartRow& y) {
    for (int k = 1; k <= 4; ++k) {
      const double f = PartPlaneValue(y, PartVertex(x, k));
      if (std::fabs(f) > t && f * y.a.Z < 0) return true;
    }
    return false;
  };
  int w = walk(a, b);
  if (w == 1) return true;
  // Having a corner above is not enough: without one below as well, a lies wholly to one side of
  // b's plane. The same is then asked of b against a, since a plane reaches beyond its part.
  if (w == 0 || !anyBelow(a, b)) return false;
  w = walk(b, a);
  if (w == 1) return true;
  if (w == 0) return false;
  return anyBelow(b, a);
}

// Cheap tests come first and the region intersection last but one. Vertical parts are judged by
// their plan lines without the regions, and the below answer is dropped. Two parts that are not
// vertical and agree in Knd and Dms never split each other.
bool PartSplitPairCheck(const PartRow& a, const PartRow& b, const gdi::Region& ra, const gdi::Region& rb) {
  const bool va = PartIsVertical(a), vb = PartIsVertical(b);
  bool below = false;
  if (va && vb) return VerticalPairCross(a, b);
  if (va) return VerticalInPart(b, a, below);
  if (vb) return VerticalInPart(a, b, below);
  if (a.Knd == b.Knd && a.Dms == b.Dms) return false;
  // Regions whose boxes do not meet have no pixel in common.
  if (!ra.qt().boundingRect().intersects(rb.qt().boundingRect())) return false;
  gdi::Region both;
  const gdi::RegionKind k = gdi::Region::CombineInto(both, ra, rb, gdi::RegionOp::And);
  // Any other result, an empty intersection among them, means no common pixels to split for.
  if (k != gdi::RegionKind::Simple && k != gdi::RegionKind::Complex) return false;
  return PlanesStraddle(a, b);
}

namespace {

// Corner codes of a piece: 1 to 4 the part's corners, 5 and 6 the crossings,
// 7 their midpoint. Edge entries: -1 keeps the part's entry, 0 clears it, j > 0
// takes the part's old entry j.
struct PieceShape {
  std::array<int, 4> v;
  std::array<int, 4> ds;
};

// Short so that the shape tables below stay readable.
constexpr int K = -1;

// The shapes of a split's pieces (two or three), held in place: a split runs
// for every piece of a part and every plane that crosses the part.
class Shapes {
 public:
  Shapes() = default;
  Shapes(std::initializer_list<PieceShape> list) {
    for (const PieceShape& s : list) push_back(s);
  }
  // There is no bounds check: three shapes are the most a split may add.
  void push_back(const PieceShape& s) { at_[size_++] = s; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] size_t size() const { return size_; }
  const PieceShape& operator[](size_t i) const { return at_[i]; }

 private:
  std::array<PieceShape, 3> at_{};
  size_t size_ = 0;
};

// Every field not set here is carried over from old. A shape may name the same corner twice, which
// is how a triangle is held in four corners.
PartRow MakePiece(const PartRow& old, const std::array<PointXYZ, 8>& pts, const PieceShape& s) {
  PartRow r = old;
  for (int k = 1; k <= 4; ++k) SetVertex(r, k, pts[static_cast<size_t>(s.v[static_cast<size_t>(k - 1)])]);
  for (size_t k = 0; k < 4; ++k) {
    const int e = s.ds[k];
    if (e == 0) {
      r.DStyle[k] = 0;
    } else if (e > 0) {
      // Read from old, because r's entry may already have been overwritten in an earlier round.
      r.DStyle[k] = old.DStyle[static_cast<size_t>(e - 1)];
    }
  }
  PartCentroidSet(r);
  return r;
}

// Vertices a and c coincide with b (within T/2 in X, Y and height).
std::array<bool, 2> PartVertexSameCheck(const PartRow& p, int a, int b, int c) {
  const float tol = TwipRealLength() / 2;
  return {SamePoint3D(PartVertex(p, a), PartVertex(p, b), tol), SamePoint3D(PartVertex(p, c), PartVertex(p, b), tol)};
}

}  // namespace

namespace overlay_detail {

// p is overwritten with the first piece and the others are appended to out; the result is the
// number appended. 0 means that no cut was found and p is unchanged.
size_t SplitPartByPlaneInto(PartRow& p, const PlaneMeasure& plane, double t, std::vector<PartRow>& out) {
  // Every corner farther than T from the plane, all on one side: no edge
  // crosses it and no corner lies on it, so p stays whole (the distances
  // are those the feet below give).
  {
    double first = 0;
    bool apart = true;
    for (int k = 1; k <= 4 && apart; ++k) {
      const double dist = plane.Dist(PartVertex(p, k));
      if (k == 1) first = dist;
      apart = std::fabs(dist) > t && dist * first > 0;
    }
    if (apart) return 0;
  }
  // Slot 0 stays unused so that corner numbers index directly; dk and Fk turn corner 5 back into
  // corner 1 for the closing edge.
  std::array<double, 5> d{};
  std::array<PointXYZ, 5> F{};
  for (int k = 1; k <= 4; ++k) {
    PointXYZ v = PartVertex(p, k);
    d[static_cast<size_t>(k)] = plane.Foot(v);
    F[static_cast<size_t>(k)] = v;
  }
  auto dk = [&](int k) { return d[static_cast<size_t>(k > 4 ? k - 4 : k)]; };
  auto Fk = [&](int k) { return F[static_cast<size_t>(k > 4 ? k - 4 : k)]; };
  std::array<bool, 5> on{};
  std::array<int, 2> edge{};
  std::array<PointXYZ, 2> cross{};
  int nc = 0;
  // Stopping at the second crossing can leave later entries of on unset, which is harmless because
  // on is read only with fewer than two crossings.
  for (int k = 1; k <= 4 && nc < 2; ++k) {
    if (std::fabs(dk(k)) >= t) {
      if (std::fabs(dk(k + 1)) > t && dk(k) * dk(k + 1) < 0) {
        // The crossing divides the edge in the ratio of the distances: 3 on one side and 1 on the
        // other give r = 0.75. Interpolating between the two feet instead of the corners gives the
        // same point and keeps it on the plane.
        const double r = std::fabs(dk(k)) / (std::fabs(dk(k + 1)) + std::fabs(dk(k)));
        const PointXYZ a = Fk(k), b = Fk(k + 1);
        cross[static_cast<size_t>(nc)] = PointXYZ{Sng(a.X + r * (static_cast<double>(b.X) - a.X)),
                                                  Sng(a.Y + r * (static_cast<double>(b.Y) - a.Y)),
                                                  Sng(a.Z + r * (static_cast<double>(b.Z) - a.Z))};
        edge[static_cast<size_t>(nc)] = k;
        ++nc;
      }
    } else {
      on[static_cast<size_t>(k)] = true;
    }
  }
  // Indexed by the corner codes of PieceShape. Entries 6 and 7 mean something only after two
  // crossings, and the shapes for fewer crossings do not use them.
  std::array<PointXYZ, 8> pts{};
  for (int k = 1; k <= 4; ++k) pts[static_cast<size_t>(k)] = PartVertex(p, k);
  pts[5] = cross[0];
  pts[6] = cross[1];
  pts[7] = PointXYZ{Sng((static_cast<double>(cross[0].X) + cross[1].X) / 2),
                    Sng((static_cast<double>(cross[0].Y) + cross[1].Y) / 2),
                    Sng((static_cast<double>(cross[0].Z) + cross[1].Z) / 2)};
  // The pieces are built from this copy, since p is replaced first and may move when out grows.
  const PartRow old = p;
  Shapes shapes;  // the first one is p's new shape
  if (nc == 2) {
    const int e1 = edge[0], e2 = edge[1];
    // Cuts through opposite edges leave two quadrilaterals. Cuts through neighbouring edges take a
    // triangle off one corner and leave five corners, which are divided again through the midpoint
    // 7.
    if (e1 == 1 && e2 == 3) {
      shapes = {{{1, 5, 6, 4}, {K, 0, K, K}}, {{5, 2, 3, 6}, {K, K, K, 0}}};
    } else if (e1 == 2 && e2 == 4) {
      shapes = {{{1, 2, 5, 6}, {K, K, 0, K}}, {{6, 5, 3, 4}, {0, K, K, K}}};
    } else if (e1 == 1 && e2 == 2) {
      const auto f = PartVertexSameCheck(p, 3, 4, 1);
      shapes = {{{5, 2, 6, 5}, {K, K, 0, 0}}};
      // The part is itself a triangle with a doubled corner, so what remains has only four corners
      // and one piece is enough.
      if (f[0] || f[1]) {
        shapes.push_back({{1, 5, 6, 3}, {K, 0, 2, f[1] ? 3 : K}});
      } else {
        shapes.push_back({{1, 5, 7, 4}, {K, 0, 0, K}});
        shapes.push_back({{7, 6, 3, 4}, {0, K, K, 0}});
      }
    } else if (e1 == 1 && e2 == 4) {
      const auto f = PartVertexSameCheck(p, 2, 3, 4);
      // The triangle at corner 1: side 1 to 5 keeps its entry, 5 to 6 is the cut and gets 0, 6 to
      // 1 runs along old edge 4 and takes that entry, and the side from 1 to 1 has no length.
      shapes = {{{1, 5, 6, 1}, {K, 0, 4, 0}}};
      if (f[0] || f[1]) {
        shapes.push_back({{5, 2, 4, 6}, {K, f[0] ? 3 : K, 4, 0}});
      } else {
        shapes.push_back({{6, 7, 3, 4}, {0, 0, K, K}});
        shapes.push_back({{5, 2, 3, 7}, {K, K, 0, 0}});
      }
    } else if (e1 == 2 && e2 == 3) {
      const auto f = PartVertexSameCheck(p, 2, 1, 4);
      shapes = {{{6, 5, 3, 6}, {0, K, K, 0}}};
      if (f[0] || f[1]) {
        shapes.push_back({{2, 5, 6, 4}, {2, 0, K, f[1] ? 1 : K}});
      } else {
        shapes.push_back({{1, 2, 5, 7}, {K, K, 0, 0}});
        shapes.push_back({{1, 7, 6, 4}, {0, 0, K, K}});
      }
    } else if (e1 == 3 && e2 == 4) {
      const auto f = PartVertexSameCheck(p, 1, 2, 3);
      shapes = {{{4, 6, 5, 4}, {4, 0, K, 0}}};
      if (f[0] || f[1]) {
        shapes.push_back({{1, 3, 5, 6}, {f[0] ? 2 : K, 3, 0, K}});
      } else {
        shapes.push_back({{1, 2, 7, 6}, {K, 0, 0, K}});
        shapes.push_back({{7, 2, 3, 5}, {0, K, K, 0}});
      }
    }
  } else if (nc == 1) {
    const int k = edge[0];
    // These are the two corners not on the crossed edge: edge 4, which joins 4 and 1, gives a = 2
    // and b = 3.
    const int a = (k + 1) % 4 + 1, b = (k + 2) % 4 + 1;  // corners k + 2 and k + 3
    int v = 0;
    if (on[static_cast<size_t>(a)] && on[static_cast<size_t>(b)]) {
      // With both corners on the plane, the cut goes to the nearer one.
      v = std::fabs(dk(a)) < std::fabs(dk(b)) ? a : b;
    } else if (on[static_cast<size_t>(a)]) {
      v = a;
    } else if (on[static_cast<size_t>(b)]) {
      v = b;
    }
    struct Row {
      int k, v;
      PieceShape pp, n1;
    };
    // Keyed by the crossed edge and the corner on the plane; the cut runs from crossing 5 to that
    // corner. The first shape becomes p and the second the new piece.
    static const Row kTable[] = {
        {1, 3, {{1, 5, 3, 4}, {K, 0, K, K}}, {{5, 2, 3, 5}, {K, K, 0, 0}}},
        {1, 4, {{5, 2, 3, 4}, {K, K, K, 0}}, {{1, 5, 4, 4}, {K, 0, 0, K}}},
        {2, 4, {{1, 2, 5, 4}, {K, K, 0, K}}, {{5, 5, 3, 4}, {0, K, K, 0}}},
        {2, 1, {{1, 5, 3, 4}, {0, K, K, K}}, {{1, 2, 5, 1}, {K, K, 0, 0}}},
        {3, 1, {{1, 2, 3, 5}, {K, K, K, 0}}, {{1, 5, 5, 4}, {0, 0, K, K}}},
        {3, 2, {{1, 2, 5, 4}, {K, 0, K, K}}, {{2, 2, 3, 5}, {0, K, K, 0}}},
        {4, 2, {{5, 2, 3, 4}, {0, K, K, K}}, {{1, 2, 5, 5}, {K, 0, 0, K}}},
        {4, 3, {{1, 2, 3, 5}, {K, K, 0, K}}, {{5, 3, 3, 4}, {0, 0, K, K}}},
    };
    for (const Row& r : kTable) {
      // With v still 0 no row matches, shapes stays empty and the part is left whole.
      if (r.k == k && r.v == v) shapes = {r.pp, r.n1};
    }
  } else {
    const int count = static_cast<int>(on[1]) + on[2] + on[3] + on[4];
    // With no edge crossed, only a plane through two opposite corners divides the part, along that
    // diagonal. One corner or a whole edge on the plane leaves it in one piece.
    if (count == 2 && on[1] && on[3]) {
      shapes = {{{1, 3, 3, 4}, {0, 0, K, K}}, {{1, 2, 3, 1}, {K, K, 0, 0}}};
    } else if (count == 2 && on[2] && on[4]) {
      shapes = {{{1, 2, 4, 4}, {K, 0, 0, K}}, {{4, 2, 3, 4}, {0, K, K, 0}}};
    }
  }
  if (shapes.empty()) return 0;
  // p first: it may be an element of out, which the pieces may move.
  p = MakePiece(old, pts, shapes[0]);
  for (size_t i = 1; i < shapes.size(); ++i) out.push_back(MakePiece(old, pts, shapes[i]));
  return shapes.size() - 1;
}

}  // namespace overlay_detail

// Returns only the pieces beyond the first, which replaces p; an empty result means p was not cut.
std::vector<PartRow> SplitPartByPlane(PartRow& p, const PartRow& q) {
  std::vector<PartRow> pieces;
  (void)overlay_detail::SplitPartByPlaneInto(p, PlaneMeasure(q.a, q.d), TwipRealLength(), pieces);
  return pieces;
}

// --- Markers along a line -------------------------------------------------

int MarkerPointsAlongLine(std::vector<PointXY>& line, std::vector<PointXY>& markers) {
  // The caller's line itself is shortened where its first or last two points nearly coincide.
  if (line.size() >= 2 && PieceDist(line[0], line[1]) < 0.1) line.erase(line.begin());
  if (line.size() >= 2 && PieceDist(line[line.size() - 2], line.back()) < 0.1) line.pop_back();
  // A line that lost its duplicate and kept one point has no length.
  if (line.size() < 2) return 0;
  const double limit = 3.0 * Conv().ScreenTpp.X;
  auto pieces = [&](double len) {
    // Takes the largest count up to 4 whose spacing is still above the limit: with limit 3, a
    // length of 10 gives 3, since 10 / 4 = 2.5 is too tight and 10 / 3 is not.
    for (int n = 4; n >= 1; --n) {
      if (len / n > limit) return n;
    }
    return 0;
  };
  auto along = [](const PointXY& a, const PointXY& b, double f) {
    return PointXY{Sng(a.X + (static_cast<double>(b.X) - a.X) * f), Sng(a.Y + (static_cast<double>(b.Y) - a.Y) * f)};
  };
  if (line.size() == 2) {
    const int count = pieces(PieceDist(line[0], line[1]));
    // Markers are appended without clearing the list. The start gets none and the last falls on
    // the end.
    for (int i = 1; i <= count; ++i) markers.push_back(along(line[0], line[1], static_cast<double>(i) / count));
    return count;
  }
  double total = 0;
  for (size_t j = 0; j + 1 < line.size(); ++j) total += PieceDist(line[j], line[j + 1]);
  const int count = pieces(total);
  if (count == 0) return 0;
  if (count > 1) {
    const double piece = total / count;
    // The distance walked since the last marker. Segments of 5 and 7 with count 4 have a spacing
    // of 3: the first takes a marker at 3 and carries 2, so the next comes 1 into the second
    // segment and another 4 into it.
    double carry = 0;
    int placed = 0;
    for (size_t j = 0; j + 1 < line.size() && placed < count - 1; ++j) {
      const double s = PieceDist(line[j], line[j + 1]);
      if (s + carry >= piece) {
        const int q = static_cast<int>(std::floor((s + carry) / piece));
        // Stopping at count - 1 keeps rounding from placing a marker at the end, which is added on
        // its own below.
        for (int k = 1; k <= q && placed < count - 1; ++k) {
          markers.push_back(along(line[j], line[j + 1], (k * piece - carry) / s));
          ++placed;
        }
        carry = s + carry - q * piece;
      } else {
        carry += s;
      }
    }
  }
  markers.push_back(line.back());
  return count;
}

}  // namespace hgn
