/*
 * Computes where a member line stops at a corner of its path and which half of the chamfer or
 * fillet it draws, and walks elliptic arcs into lists of device pixels. Corner geometry is worked
 * out in real coordinates, and the finished points are converted to window units. The arc walks
 * share one scheme: FrameOf reads the record into radians, WalkSteps bounds the loop, and
 * DevicePoint turns and rounds each point found about the centre.
 */
#include "render/path_corners.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "platform/vb/vb.h"
#include "render/object_rows.h"

namespace hgn {

namespace {

// A cap on the steps of one walk along a curve, so that absurd sizes end.
constexpr int64_t kMaxCornerSteps = 4'000'000;

// The limits are tested before the cast, because casting an out-of-range double to int32_t is
// undefined. NaN becomes 0 and halves go to the even neighbour, so 2.5 gives 2.
int32_t CornerToLong(double v) {
  if (std::isnan(v)) return 0;
  const double r = vb::RoundHalfEven(v);
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Steps of `step` along the whole ellipse of first semi-axis a and ratio k.
int64_t WalkSteps(float a, float k, float step) {
  // The negated test also catches a NaN step, which a test for step <= 0 would let through.
  if (!(step > 0)) return 0;
  const double aa = static_cast<double>(a) * a;
  // Estimates the perimeter as pi times the root of 2(a² + b²), with b = k times a: a = 100, k = 1
  // and a step of 3 give 628.3 / 3, so 209. The count is only an upper bound, as the walks also
  // stop on the angle.
  const double n = std::floor(3.14159 * std::sqrt(2 * (aa + static_cast<double>(k) * k * aa)) / step);
  if (!std::isfinite(n) || n < 0) return 0;
  return std::min<int64_t>(static_cast<int64_t>(std::min(n, 1e12)), kMaxCornerSteps);
}

struct ArcFrame {
  float a = 0, turn = 0, k = 1, start = 0, end = 0, sweep = 0;
};

ArcFrame FrameOf(const ArcRecord& arc) {
  ArcFrame f;
  const float dx = Sng(static_cast<double>(arc[1].X) - arc[0].X);
  // The subtraction runs the other way round than for X because window Y grows downward.
  const float dy = Sng(static_cast<double>(arc[0].Y) - arc[1].Y);
  f.a = Sng(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  f.turn = VecAngle(dx, dy);
  f.k = arc[3].X;
  f.start = Sng(arc[2].X * 3.14159 / 180);
  f.end = Sng(arc[2].Y * 3.14159 / 180);
  f.sweep = ArcSweep(PtSet(f.start, f.end), true);
  return f;
}

// q is relative to the centre and lies along the ellipse's own axes until turn is applied.
gdi::PointL DevicePoint(const PointXY& centre, const PointXY& q, float turn) {
  PointXY d;
  PtRotatePrn(centre, q, turn, d);
  return gdi::PointL{CornerToLong(d.X), CornerToLong(d.Y)};
}

}  // namespace

db::Status PathCornerPoints(db::Database& db, int32_t lineRow, int16_t endIndex, int32_t pathRow,
                            int16_t cornerStyle, float cornerSize, PointXY& cornerPoint, ArcRecord& cornerPts) {
  const int other = endIndex == 1 ? 2 : 1;
  auto lines = db.OpenTable("Line");
  if (!lines.ok()) return lines.status();
  db::Recordset& line = *lines;
  if (db::Status s = line.MoveTo(lineRow); !s.ok()) return s;
  FieldReader f(line);
  const PointXY P = f.Point("Pt(" + std::to_string(endIndex == 1 ? 1 : 2) + ")");
  const PointXY Q = f.Point("Pt(" + std::to_string(other) + ")");
  if (!f.status().ok()) return f.status();
  // P and D must be taken before the search, which moves the same record set to other lines. D
  // points from the joint into this line.
  const PointXY D{Sng(static_cast<double>(Q.X) - P.X), Sng(static_cast<double>(Q.Y) - P.Y)};
  const float angle1 = VecAngle(D.X, D.Y);

  cornerPoint = P;
  RealToZmn(cornerPoint);
  // The result for no corner is set up front, so the early successful returns below leave it
  // valid. Callers recognise it by the equal first two points or the zero in the fourth point's X.
  cornerPts = {cornerPoint, cornerPoint, PointXY{}, PointXY{}};
  float half = 0.0f;

  const std::string listName = "PList(" + std::to_string(pathRow) + ")";
  if (!db.TableExists(listName)) return db::Ok();  // no member table: no neighbour
  auto lists = db.OpenTable(listName);
  if (!lists.ok()) return lists.status();
  db::Recordset& list = *lists;
  bool found = false;
  for (; !found && !list.Eof(); (void)list.MoveNext()) {
    FieldReader m(list);
    const int16_t obj = m.Int("Obj");
    const int16_t dms = m.Int("Dms");
    const bool disp = m.Bool("Disp");
    if (!m.status().ok()) return m.status();
    // Only lines count as neighbours, so an arc joined here gives no corner. The neighbour must be
    // shown both in the member list and in its own row.
    if (obj != 2 || !disp || dms == lineRow) continue;
    if (db::Status s = line.MoveTo(dms); !s.ok()) return s;
    FieldReader n(line);
    const bool live = n.Bool("Disp");
    const std::array<PointXY, 2> ends = {n.Point("Pt(1)"), n.Point("Pt(2)")};
    if (!n.status().ok()) return n.status();
    if (!live) continue;
    for (int j = 0; j < 2 && !found; ++j) {
      const PointXY& e = ends[static_cast<size_t>(j)];
      // Single: ends are joined when both differences are below 0.01.
      if (!(std::fabs(Sng(static_cast<double>(e.X) - P.X)) < 0.01f &&
            std::fabs(Sng(static_cast<double>(e.Y) - P.Y)) < 0.01f))
        continue;
      found = true;
      const PointXY& o = ends[static_cast<size_t>(1 - j)];
      // Both directions run outward from the joint, whichever end of the neighbour touches it, so
      // their difference is the opening angle of the corner.
      const float angle2 = VecAngle(Sng(static_cast<double>(o.X) - e.X), Sng(static_cast<double>(o.Y) - e.Y));
      half = Sng(static_cast<double>(AngleDiff(angle1, angle2)) / 2);
      // Near 0 the lines fold back and the divisions by sine and tangent below would grow without
      // limit; near pi/2 they run straight on. Since found stays true, no later member is tried.
      if (std::fabs(half) < 0.01f || std::fabs(Sng(std::fabs(static_cast<double>(half)) - kHalfPi)) < 0.01f)
        half = 0.0f;
    }
  }
  if (half == 0.0f) return db::Ok();
  const double len = std::sqrt(static_cast<double>(D.X) * D.X + static_cast<double>(D.Y) * D.Y);
  // A member line of zero length has no direction to cut along: no corner.
  if (!(len > 0)) return db::Ok();

  PointXY B;
  // Turning D by half the opening gives a point on the bisector; only its direction from P is
  // used.
  PtRotate(P, D, half, B);
  const double ex = static_cast<double>(B.X) - P.X, ey = static_cast<double>(B.Y) - P.Y;
  const double lenE = std::sqrt(ex * ex + ey * ey);
  if (!(lenE > 0)) return db::Ok();
  const double sh = std::sin(static_cast<double>(half)), th = std::tan(static_cast<double>(half));
  auto along = [&](double t) { return PointXY{Sng(P.X + D.X * t / len), Sng(P.Y + D.Y * t / len)}; };
  auto bisector = [&](double t) { return PointXY{Sng(P.X + ex * t / lenE), Sng(P.Y + ey * t / lenE)}; };
  const double c = cornerSize;
  if (cornerStyle == 1) {
    // cornerSize is the length of the whole chamfer. At a right angle (half is 45 degrees) and
    // size 10, the cut lies 10 / (2 sin 45) = 7.07 along the line and the chamfer's middle 10 / (2
    // tan 45) = 5 along the bisector.
    PointXY cut = along(std::fabs(c / (2 * sh)));
    PointXY mid = bisector(std::fabs(c / (2 * th)));
    RealToZmn(cut);
    RealToZmn(mid);
    cornerPts[0] = mid;
    cornerPts[1] = cut;
    cornerPoint = cut;
  } else if (cornerStyle == 2) {
    // cornerSize is the radius here. At a right angle and size 10, the tangent point lies 10 along
    // the line, the centre 14.14 along the bisector and the fillet's midpoint 4.14.
    PointXY touch = along(std::fabs(c / th));
    const double t1 = c / std::fabs(sh);
    PointXY centre = bisector(t1);
    PointXY mid = bisector(t1 - c);
    RealToZmn(touch);
    RealToZmn(centre);
    RealToZmn(mid);
    cornerPoint = touch;
    cornerPts[0] = centre;
    cornerPts[1] = mid;
    // g is half the fillet's sweep, 45 degrees at a right angle. Angles count from the midpoint on
    // the bisector, so the two ends take opposite sides of it.
    const float g = Sng((1.570795 - std::fabs(static_cast<double>(half))) * 180 / 3.14159);
    cornerPts[2] = endIndex == 1 ? PointXY{0.0f, g} : PointXY{-g, 0.0f};
    cornerPts[3] = PointXY{1.0f, 0.0f};
  }
  return db::Ok();
}

// The list is not cleared, because a path outline gathers the points of several members in it.
void ArcOutlinePoints(const ArcRecord& arc, std::vector<gdi::PointL>& points) {
  const ArcFrame f = FrameOf(arc);
  const float step0 = Sng(3.0 * Conv().DeviceTpp.X);
  const int64_t n = WalkSteps(f.a, f.k, step0);
  const bool reversed = arc[3].Y != 0.0f;
  float theta = reversed ? f.end : f.start;
  const float step = reversed ? -step0 : step0;
  // The limit is start plus sweep because the end angle may be numerically smaller: from 350 to 10
  // degrees with a sweep of 20, the forward walk stops at 370 and the reversed one at -10.
  const float stopAbove = Sng(static_cast<double>(f.start) + f.sweep);
  const float stopBelow = Sng(static_cast<double>(f.end) - f.sweep);
  PointXY q;
  EllipsePt(f.a, f.k, theta, q);
  points.push_back(DevicePoint(arc[0], q, f.turn));
  for (int64_t i = 0; i <= n; ++i) {
    EllipseOffsetAngle(f.a, f.k, theta, step, true, q);
    if (reversed ? theta < stopBelow : theta > stopAbove) break;
    points.push_back(DevicePoint(arc[0], q, f.turn));
  }
  EllipsePt(f.a, f.k, reversed ? f.start : f.end, q);
  points.push_back(DevicePoint(arc[0], q, f.turn));
}

void WideLineOutline(const ArcRecord& arc, float bandWidth, float gap, int16_t side,
                     std::vector<gdi::PointL>& points) {
  const ArcFrame f = FrameOf(arc);
  float o1 = 0.0f, o2 = 0.0f;
  // Width 4 and gap 1 give offsets 5 and 1 for side 0, 2 and -2 for side 1, which ignores the gap,
  // and -1 and -5 for side 2.
  switch (side) {
    case 0:
      o1 = Sng(static_cast<double>(bandWidth) + gap);
      o2 = gap;
      break;
    case 1:
      o1 = Sng(static_cast<double>(bandWidth) / 2);
      o2 = Sng(-static_cast<double>(bandWidth) / 2);
      break;
    case 2:
      o1 = -gap;
      o2 = Sng(-(static_cast<double>(bandWidth) + gap));
      break;
    default: break;
  }
  auto offsetPoint = [&](float theta, float o) {
    PointXY q, m;
    EllipsePt(f.a, f.k, theta, q);
    EllipseNormalPt(q, o, f.k, m);
    return DevicePoint(arc[0], m, f.turn);
  };
  points.clear();
  points.push_back(offsetPoint(f.start, o1));
  points.push_back(offsetPoint(f.start, o2));
  const float step = Sng(2.0 * Conv().DeviceTpp.X);
  const int64_t n = WalkSteps(f.a, f.k, step);
  const float stopAbove = Sng(static_cast<double>(f.start) + f.sweep);
  // The way back stops one sweep below the end angle, so that a band whose
  // end angle is numerically below its start runs back over the whole arc.
  const float stopBelow = Sng(static_cast<double>(f.end) - f.sweep);

  // The points run forward along o2, across the end of the band and back along o1, so they go
  // round it in one direction.
  float theta = f.start;
  PointXY q;
  EllipsePt(f.a, f.k, theta, q);
  points.push_back(offsetPoint(theta, o2));
  for (int64_t i = 0; i <= n; ++i) {
    EllipseOffsetAngle(f.a, f.k, theta, step, true, q);
    if (theta > stopAbove) break;
    points.push_back(offsetPoint(theta, o2));
  }
  points.push_back(offsetPoint(f.end, o2));
  points.push_back(offsetPoint(f.end, o1));
  theta = f.end;
  EllipsePt(f.a, f.k, theta, q);
  for (int64_t i = 0; i <= n; ++i) {
    EllipseOffsetAngle(f.a, f.k, theta, step, false, q);
    if (theta < stopBelow) break;
    points.push_back(offsetPoint(theta, o1));
  }
  points.push_back(offsetPoint(f.start, o1));
}

db::Status DrawPathLineCorner(gdi::Dc& dc, db::Database& db, int32_t lineRow, int32_t pathRow, int16_t lineStyle,
                              int16_t cornerStyle, float cornerSize, int16_t widthCount, int16_t k, PointXY& point) {
  PointXY end;
  ArcRecord piece;
  // On failure nothing is drawn and point keeps its old value.
  if (db::Status s = PathCornerPoints(db, lineRow, k, pathRow, cornerStyle, cornerSize, end, piece); !s.ok())
    return s;
  if (cornerStyle == 1) {
    // Equal points mean there is no corner, so there is no chamfer to draw.
    if (!(piece[0] == piece[1])) DrawWideLine(dc, widthCount, lineStyle, Segment{piece[0], piece[1]});
  } else {
    DrawStyledArc(dc, widthCount, piece, static_cast<int16_t>(lineStyle - 1));  // no radius: nothing
  }
  // Without a corner this is the line's own end, so the caller can use it either way.
  point = end;
  return db::Ok();
}

}  // namespace hgn
