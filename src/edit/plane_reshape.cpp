/*
 * Lays a plane's face out flat at its true size and turns drags on that outline, or on the face
 * itself, back into corner points and heights. CalcPlaneOutline does the laying out; the edge,
 * corner and turn drags move outline points and map them back by their distance from the laid-out
 * lowest line. The tilt and lift drags work from the lowest line in plan instead. Drags that read
 * the database take the stored Plane row and put their result in the selection list, so a repeated
 * drag starts from the stored plane and does not add up. Corner and entry numbers count from 1.
 */
#include "edit/plane_reshape.h"

#include <algorithm>
#include <cmath>

#include "edit/edit_support.h"
#include "edit/selection_rows.h"
#include "edit/xor_draw.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "model/pick_state.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "render/primitives.h"

namespace hgn {
namespace {

using edit_detail::PointColumns;
using edit_detail::Real;
using edit_detail::RowSingles;
using edit_detail::Zmn;


// Corner numbers wrap within 1 to 4; index of corner k.
int16_t Wrap(int k) { return static_cast<int16_t>(((k - 1) % 4 + 4) % 4 + 1); }
// Ix(0) is 3 and Ix(5) is 0, so neighbours can be written as k - 1 or k + 1. The centroid at index
// 4 cannot be reached this way and needs a direct index.
size_t Ix(int k) { return static_cast<size_t>(Wrap(k) - 1); }

PointXY Along(const PointXY& p, double f, double dx, double dy) {
  return {Sng(p.X + f * dx), Sng(p.Y + f * dy)};
}

// Distance in plan or on the outline; heights play no part. FaceEdgeLen takes them into account.
double PlaneDist(const PointXY& a, const PointXY& b) {
  return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The shared terms of the plane drags: lowest corner and height, tilt, line
// angle and the laid-out lowest line.
struct PlaneTerms {
  // Low is a corner number from 1 to 4, Tau and Phi are radians, and E is the lowest corner as it
  // lies in the outline.
  int16_t Low = 1;
  float Zmin = 0;
  double Tau = 0;
  double Phi = 0;
  PointXY E;
  Segment LaidLowest;
};

PlaneTerms Terms(const FacePts& corners, const FaceZs& heights) {
  PlaneTerms t;
  int16_t count = 0;
  t.Zmin = LowestOfFourHeights({heights[0], heights[1], heights[2], heights[3]}, t.Low, count);
  float dir = 0;
  t.Tau = FaceSlope(corners, heights, dir) * kPi / 180.0;
  // Phi is the face direction plus a quarter turn, so it runs along the level lines of the face,
  // and (sin Phi, -cos Phi) points the way the face is laid out.
  t.Phi = dir * kPi / 180.0 + kPi / 2;
  float tx = 0, ty = 0;
  PickTolerance(tx, ty);
  const PointXY& low = corners[Ix(t.Low)];
  // The shift matches the one in CalcPlaneOutline, height plus pick tolerance. Distances measured
  // from this line are therefore free of both.
  t.E = {Sng(low.X + (static_cast<double>(t.Zmin) + tx) * std::sin(t.Phi)),
         Sng(low.Y - (static_cast<double>(t.Zmin) + ty) * std::cos(t.Phi))};
  t.LaidLowest = {t.E, Along(t.E, 10000, std::cos(t.Phi), std::sin(t.Phi))};
  return t;
}

// Edge k runs from corner k to the next one, so edge 4 runs from corner 4 to corner 1.
Segment OutlineEdge(const PlaneOutlinePts& o, int k) { return {o[Ix(k)], o[Ix(k + 1)]}; }

// Reads n corners and then n heights in one row: with n = 4 the heights start at index 8. With n =
// 4 the centroid stays zero, so callers that need it ask for 5.
db::Status ReadPlane(db::Database& db, int16_t dms, FacePts& corners, FaceZs& heights, int n) {
  std::vector<std::string> cols = PointColumns("Pt", 1, n);
  for (int i = 1; i <= n; ++i) cols.push_back(db::Name("Zp(", i, ")"));
  HGN_TRY_ASSIGN(const std::vector<float> v, RowSingles(db, "Plane", dms, cols));
  corners = {};
  heights = {};
  for (int i = 0; i < n; ++i) {
    corners[static_cast<size_t>(i)] = {v[static_cast<size_t>(2 * i)], v[static_cast<size_t>(2 * i + 1)]};
    heights[static_cast<size_t>(i)] = v[static_cast<size_t>(2 * n + i)];
  }
  return db::Ok();
}

}  // namespace

// A level face is folded over its first usable edge. A tilted one is turned about its lowest line
// until it lies flat, so lengths on the outline are true lengths on the face. The result is in Zmn
// units with the centroid as fifth point. A useGiven of 0 takes the normal from the corners,
// otherwise the given one is used.
void CalcPlaneOutline(const PointXYZ& normal, int16_t useGiven, const FacePts& corners, const FaceZs& heights,
                      PlaneOutlinePts& outline) {
  float tx = 0, ty = 0;
  PickTolerance(tx, ty);
  PointXYZ n = normal;
  if (useGiven == 0) {
    float d = 0;
    FacePts pts = corners;
    FaceZs zs = heights;
    FacePlane(pts, zs, n, d);
  }
  FacePts o{};
  // Laid `len` plus the tolerance from p along the unit vector (mx, my).
  auto off = [&](const PointXY& p, double len, double mx, double my) {
    return PointXY{Sng(p.X + (len + tx) * mx), Sng(p.Y + (len + ty) * my)};
  };
  // A normal without a horizontal part gives no direction to lay the face out in, so an edge has
  // to supply one.
  if (std::fabs(n.X) < 0.01f && std::fabs(n.Y) < 0.01f) {
    int k = 0;
    for (int i = 1; i <= 4 && k == 0; ++i)
      if (FaceEdgeLen(corners, heights, static_cast<int16_t>(i)) > 0.01f) k = i;
    if (k == 0) {
      // All four edges are shorter than the limit: the outline shrinks to one point, which also
      // avoids dividing by a zero length.
      outline.fill(Zmn(corners[0]));
      return;
    }
    const double len = FaceEdgeLen(corners, heights, static_cast<int16_t>(k));
    const PointXY& a = corners[Ix(k)];
    const PointXY& b = corners[Ix(k + 1)];
    // The unit vector across the edge, to its right. For an edge from (0, 0) to (1000, 0) it is
    // (0, -1).
    const double mx = (static_cast<double>(b.Y) - a.Y) / len, my = -(static_cast<double>(b.X) - a.X) / len;
    o[Ix(k)] = off(a, heights[Ix(k)], mx, my);
    o[Ix(k + 1)] = off(b, heights[Ix(k + 1)], mx, my);
    const Segment edge{a, b};
    // The other corners go to the far side of the edge by their own distance plus the height. With
    // the edge above at height 3000, a corner at (1000, 800) lands at (1000, -3800), less the
    // tolerance.
    for (int j : {k + 2, k + 3}) {
      PointXY f = corners[Ix(j)];
      PtLineFoot(edge, f);
      const double delta = std::fabs(PtLineDist(edge, corners[Ix(j)]));
      o[Ix(j)] = off(f, delta + heights[Ix(k)], mx, my);
    }
  } else {
    int16_t low = 1, count = 0;
    const float zmin = LowestOfFourHeights({heights[0], heights[1], heights[2], heights[3]}, low, count);
    // The lowest line runs through the lowest corner across the normal. A
    // corner's distance from it and its foot on it are measured along the
    // unit normal itself: a line through a second point one millimetre away
    // would take the rounding of that point, some thousandths of a
    // millimetre far from the origin, as a turn of the line, and a corner
    // metres along it would leave the line by millimetres.
    const PointXY& pl = corners[Ix(low)];
    const double nu = std::hypot(static_cast<double>(n.X), static_cast<double>(n.Y));
    const double nx = n.X / nu, ny = n.Y / nu;
    o[Ix(low)] = off(pl, zmin, nx, ny);
    for (int j = low + 1; j <= low + 3; ++j) {
      const double px = static_cast<double>(corners[Ix(j)].X) - pl.X, py = static_cast<double>(corners[Ix(j)].Y) - pl.Y;
      // delta is the horizontal distance across the lowest line and along the position on it.
      // Together with the height difference delta gives the distance up the face: 3000 across and
      // 4000 up make r = 5000. With the lowest corner at 1000 the point is laid 6000 plus the
      // tolerance from the line.
      const double delta = px * nx + py * ny;
      const double along = px * ny - py * nx;
      const double r = std::hypot(delta, static_cast<double>(heights[Ix(j)]) - zmin);
      const PointXY f{Sng(pl.X + along * ny), Sng(pl.Y - along * nx)};
      o[Ix(j)] = off(f, r + zmin, nx, ny);
    }
  }
  // The centroid is formed on the flat outline, so the heights passed are all 0.
  FaceZs flat{};
  FaceCentroidSet(o, flat);
  for (size_t i = 0; i < 5; ++i) outline[i] = Zmn(o[i]);
}

// The scene plane brings its own normal, so it is not derived from the corners again.
void ScenePlaneOutline(const ScenePlane& plane, PlaneOutlinePts& outline) {
  CalcPlaneOutline(plane.a, 1, plane.Pt, plane.Zp, outline);
}

void DrawPlaneOutlineXor(gdi::Dc& dc, const std::array<PointXY, 4>& corners, const std::array<float, 4>& heights) {
  PlaneOutlinePts o;
  CalcPlaneOutline(PointXYZ{}, 0, {corners[0], corners[1], corners[2], corners[3], PointXY{}},
                   {heights[0], heights[1], heights[2], heights[3], 0.0f}, o);
  // The fifth point is the centroid; putting the first corner there closes the polyline.
  o[4] = o[0];
  DrawPolylinePen(dc, o, gdi::Complement(gdi::MakeRgb(192, 192, 192)));
}

// Shifts outline edge k sideways by w and finds its new ends on the neighbouring edges. A positive
// w goes to the right of the edge's direction, the same sign as PtLineDist. result must already
// hold the outline, because corners that do not move are not written. farCorners receives the
// corner at the other end of each neighbouring edge used.
void OffsetPlaneEdge(const FacePts& corners, const FaceZs& heights, int16_t k, std::array<int16_t, 2>& farCorners,
                     float w, const PlaneOutlinePts& o, std::array<PointXY, 4>& result) {
  const int k1 = k + 1;
  const double dx = static_cast<double>(o[Ix(k1)].X) - o[Ix(k)].X;
  const double dy = static_cast<double>(o[Ix(k1)].Y) - o[Ix(k)].Y;
  const double len = std::hypot(dx, dy);
  if (len == 0) return;
  const float theta0 = VecAngle(Sng(dx), Sng(dy));
  const Segment moved{Along(o[Ix(k)], w / len, dy, -dx), Along(o[Ix(k1)], w / len, dy, -dx)};
  const Segment edgeK = OutlineEdge(o, k);
  // Where the moved edge meets the neighbouring edge at its end `at`
  // (`step` -1 for the start, +1 for the end).
  auto end = [&](int at, int step, int16_t& farOut) {
    const int before = at + step;  // the corner across the neighbouring edge
    const int edgeNo = step < 0 ? before : at;
    // Starts with the edge beyond the neighbour. That is the right one when the neighbour has no
    // length or continues edge k in a straight line, since neither gives a usable crossing.
    int partner = before, far = before + step;
    if (FaceEdgeLen(corners, heights, Wrap(edgeNo)) != 0 &&
        std::fabs(FaceCornerAngle(corners, heights, Wrap(at)) - 180.0f) >= 0.1f) {
      partner = at;
      far = before;
      // Moved inward past the neighbour's other corner, the edge leaves that neighbour behind and
      // has to be cut with the next edge instead.
      if (w < 0 && w < PtLineDist(edgeK, o[Ix(before)])) partner = before, far = before + step;
    }
    farOut = Wrap(far);
    PointXY x = o[Ix(at)];
    // Both forms keep the running direction of the outline, whichever end is being worked on.
    const Segment neighbour = step < 0 ? Segment{o[Ix(far)], o[Ix(partner)]} : Segment{o[Ix(partner)], o[Ix(far)]};
    LinesCross(LinePair{moved, neighbour}, x, 3);
    // A corner that the edge has passed goes to the new end too, so the two coincide and the
    // outline does not fold back.
    if (w < 0 && Wrap(partner) != Wrap(at)) result[Ix(partner)] = x;
    result[Ix(at)] = x;
  };
  end(k, -1, farCorners[0]);
  end(k1, +1, farCorners[1]);
  const float theta1 = VecAngle(result[Ix(k1)].X - result[Ix(k)].X, result[Ix(k1)].Y - result[Ix(k)].Y);
  // A turned direction means the two ends have crossed over. Both then go to the point where the
  // neighbouring edges meet, and the face becomes a triangle.
  if (std::fabs(theta1 - theta0) > 0.1f) {
    PointXY x = result[Ix(k)];
    LinesCross(LinePair{Segment{o[Ix(k - 1)], o[Ix(k)]}, Segment{o[Ix(k1)], o[Ix(k1 + 1)]}}, x, 3);
    result[Ix(k)] = result[Ix(k1)] = x;
  }
}

// Reduces a turn about the pivot so that no outline corner passes the line at distance h from it.
// Each corner moves on a circle about the pivot; the angle to the point where that circle meets
// the line is its limit, and the smallest limit wins. Pivot 5 is the centroid, and the outline
// comes in Zmn units.
void ClampAngleToPlaneEdges(const PlaneOutlinePts& outline, int16_t pivot, float lineAngle, float h, float& angle) {
  if (pivot < 1 || pivot > 5) return;
  PlaneOutlinePts p;
  for (size_t i = 0; i < 5; ++i) p[i] = Real(outline[i]);
  const PointXY& c = p[static_cast<size_t>(pivot - 1)];
  const int s = Sign(angle);
  const double sl = std::sin(static_cast<double>(lineAngle)), cl = std::cos(static_cast<double>(lineAngle));
  std::array<float, 4> limit{};
  for (size_t i = 0; i < 4; ++i) {
    limit[i] = angle;
    const double r = PlaneDist(c, p[i]);
    // A corner within h of the pivot never reaches the line (nor can the
    // square root below be taken).
    if (!(r > h)) continue;
    // Half the chord the line cuts from the corner's circle: r = 5000 and h = 3000 give t = 4000.
    // The sign of the turn picks the end of the chord.
    const double t = std::sqrt(r * r - static_cast<double>(h) * h);
    const PointXY x{Sng(c.X - h * sl - s * t * cl), Sng(c.Y + h * cl - s * t * sl)};
    const float beta = Sng(SegPtAngle(Segment{c, p[i]}, x) * kPi / 180.0);
    // A limit counts only in the sense of the requested turn; otherwise the corner keeps the full
    // angle as its limit.
    if (Sign(beta) == s) {
      limit[i] = beta;
    } else if (beta == 0) {
      // A corner already on the line has no angle of its own to compare, so a trial turn decides
      // whether it blocks the movement.
      PointXY y;
      PtRotate(c, PointXY{p[i].X - c.X, p[i].Y - c.Y}, angle, y);
      if (Sign(SegPtAngle(Segment{c, p[i]}, y) * kPi / 180.0) != s) limit[i] = 0;
    }
  }
  float e = limit[0];
  for (size_t i = 1; i < 4; ++i)
    if (std::fabs(limit[i]) < std::fabs(e)) e = limit[i];
  if (std::fabs(e) < std::fabs(angle)) angle = e;
}

// Moves edge k to the target on the outline, keeps it above ground and maps the corners back. Both
// the list entry and the caller's corners and heights are updated, which lets PlaneCornerDrag make
// a second move on top of the first. On an invalid number or a refused move nothing is changed.
void PlaneOutlineEdgeMove(FcsList& list, int16_t entry, int16_t k, FacePts& corners, FaceZs& heights,
                          const PointXY& target) {
  if (entry < 1 || static_cast<size_t>(entry) > list.size() || k < 1 || k > 4) return;
  PlaneOutlinePts o;
  CalcPlaneOutline(PointXYZ{}, 0, corners, heights, o);
  std::array<PointXY, 4> r{o[0], o[1], o[2], o[3]};
  const Segment edgeK = OutlineEdge(o, k);
  // A degenerate outline edge has no side to move to.
  if (PlaneDist(edgeK[0], edgeK[1]) == 0) return;
  float w = PtLineDist(edgeK, target);
  if (w == 0) return;
  float b = 0;
  // b is the distance of the corner farthest on the inner side, as a negative number or 0. An edge
  // pushed that far would leave a face without depth, so it has to stop more than one ScreenTpp.X
  // before.
  for (size_t i = 0; i < 4; ++i) b = std::min(b, PtLineDist(edgeK, o[i]));
  if (w <= b + Conv().ScreenTpp.X) return;
  const PlaneTerms t = Terms(corners, heights);
  if (t.Tau == 0 && k == t.Low) w = -w;
  std::array<int16_t, 2> far{};
  OffsetPlaneEdge(corners, heights, k, far, w, o, r);
  if (t.Tau != 0 && Sng(t.Tau) != Sng(kPi) && w > 0) {
    const double sinTau = std::sin(t.Tau);
    // The line on the outline where the face would reach height 0. It lies Zmin / sin Tau from the
    // laid-out lowest line: a lowest height of 1000 at 30 degrees gives 2000.
    const PointXY g1 = Along(t.E, t.Zmin / sinTau, -std::sin(t.Phi), std::cos(t.Phi));
    const Segment ground{g1, Along(g1, 10000, std::cos(t.Phi), std::sin(t.Phi))};
    std::array<float, 2> limit{w, w};
    bool below = false;
    for (size_t j = 0; j < 2; ++j) {
      const int c = k + static_cast<int>(j);
      const PointXY q = Real(r[Ix(c)]);
      // The distance along the face times sin Tau is the change in height, so Zmin + s is the
      // height the moved corner would have.
      const double s = sinTau * PtLineDist(t.LaidLowest, q);
      if (t.Zmin + s < -0.01) {
        below = true;
        // The corner slides back along its neighbouring edge to the ground line, and the distance
        // of that point from the old edge is the farthest this end may go.
        PointXY x = q;
        LinesCross(LinePair{ground, Segment{q, Real(r[Ix(far[j])])}}, x, 3);
        limit[j] = PtLineDist(edgeK, Zmn(x));
      }
    }
    if (below) {
      // Both ends belong to one edge, so the tighter limit holds for the whole edge and its ends
      // are worked out again.
      w = std::min({w, limit[0], limit[1]});
      OffsetPlaneEdge(corners, heights, k, far, w, o, r);
    }
  }
  FcsListEntry& en = list[static_cast<size_t>(entry - 1)];
  const PointXY base = corners[Ix(t.Low)];  // the corners are rewritten below
  for (size_t j = 0; j < 4; ++j) {
    const PointXY q = Real(r[j]);
    float l = PtLineDist(t.LaidLowest, q);
    if (l < 0.2f) l = 0;
    PointXY p = q;
    PointOffsetPolar(t.LaidLowest, p, base, l, Sng(t.Phi), Sng(t.Tau));
    corners[j] = p;
    heights[j] = Sng(t.Zmin + l * std::sin(t.Tau));
    en.Pt[j] = Zmn(p);
    en.Zp[j] = heights[j];
  }
}

// Four corners are enough here, as PlaneOutlineEdgeMove does not use the centroid.
db::Status PlaneOutlineEdgeDrag(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t k,
                                const PointXY& pointer) {
  FacePts corners{};
  FaceZs heights{};
  HGN_TRY(ReadPlane(db, dms, corners, heights, 4));
  PlaneOutlineEdgeMove(list, entry, k, corners, heights, pointer);
  return db::Ok();
}

// Drags corner v in plan with the opposite corner as the fixed end. The face is first turned about
// that corner by the angle to the pointer, then the two edges at v are moved out or in on the
// outline. The pointer is returned at the place the corner really took, in Zmn units, which can
// differ from where it was dragged.
db::Status PlaneCornerDrag(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t v, PointXY& pointer) {
  if (entry < 1 || static_cast<size_t>(entry) > list.size() || v < 1 || v > 4) return db::Ok();
  FacePts pt{};
  FaceZs z{};
  HGN_TRY(ReadPlane(db, dms, pt, z, 5));
  const int16_t o = Wrap(v + 2);
  const double d0 = PlaneDist(pt[Ix(o)], pt[Ix(v)]);
  // Opposite corners on one spot in plan: no scale can be formed.
  if (d0 == 0) {
    pointer = list[static_cast<size_t>(entry - 1)].Pt[Ix(v)];
    return db::Ok();
  }
  const PointXY p = Real(pointer);
  const float m = SegPtAngle(Segment{pt[Ix(o)], pt[Ix(v)]}, p);
  const double d1 = PlaneDist(pt[Ix(o)], p);
  // The opposite corner is the centre of the turn and keeps its place in the copy.
  FacePts t = pt;
  for (int i = 1; i <= 4; ++i)
    if (i != o)
      PtRotate(pt[Ix(o)], PointXY{pt[Ix(i)].X - pt[Ix(o)].X, pt[Ix(i)].Y - pt[Ix(o)].Y}, Sng(-m * kPi / 180.0),
               t[Ix(i)]);
  PlaneOutlinePts ol;
  CalcPlaneOutline(PointXYZ{}, 0, t, z, ol);
  // The distance from the fixed corner changes in the ratio of the plan distances: from 4000 to
  // 5000 the target lies 1.25 times as far along the diagonal of the outline.
  const PointXY target = Along(ol[Ix(o)], d1 / d0, static_cast<double>(ol[Ix(v)].X) - ol[Ix(o)].X,
                               static_cast<double>(ol[Ix(v)].Y) - ol[Ix(o)].Y);
  if (FaceEdgeLen(t, z, v) > 0.01f && (std::fabs(z[Ix(v)]) > 0.1f || std::fabs(z[Ix(v + 1)]) > 0.1f))
    PlaneOutlineEdgeMove(list, entry, v, t, z, target);
  // At a straight corner both edges lie on one line, so the second move is left out. The test uses
  // the face as the first move left it.
  if (FaceCornerAngle(t, z, v) < 179.0f) {
    const int16_t prev = Wrap(v - 1);
    if ((std::fabs(z[Ix(v)]) > 0.1f || std::fabs(z[Ix(prev)]) > 0.1f) && FaceEdgeLen(t, z, prev) > 0.01f)
      PlaneOutlineEdgeMove(list, entry, prev, t, z, target);
  }
  pointer = list[static_cast<size_t>(entry - 1)].Pt[Ix(v)];
  return db::Ok();
}

// ---- turns, reshapes, tilts and lifts -------------------------------------------------

namespace {

// A stored Plane row: four corners and the centroid with their heights, and the plane's normal and
// distance term.
struct PlaneRow {
  FacePts C{};
  FaceZs Z{};
  PointXYZ N{};
  float D = 0;
};

db::Result<PlaneRow> ReadPlaneRow(db::Database& db, int16_t dms) {
  PlaneRow r;
  HGN_TRY(ReadPlane(db, dms, r.C, r.Z, 5));
  HGN_TRY_ASSIGN(const std::vector<float> v, RowSingles(db, "Plane", dms, {"a_X", "a_Y", "a_Z", "d"}));
  r.N = {v[0], v[1], v[2]};
  r.D = v[3];
  return r;
}

// low receives the number of the lowest corner and grounded the count that the choice of pivot
// depends on.
float Lowest(const FaceZs& z, int16_t& low, int16_t& grounded) {
  return LowestOfFourHeights({z[0], z[1], z[2], z[3]}, low, grounded);
}

// Tilt (radians) and line angle of a face.
void TiltAndDir(const FacePts& c, const FaceZs& z, double& tilt, double& dir) {
  float d = 0;
  tilt = Sng(FaceSlope(c, z, d) * kPi / 180.0);
  dir = d * kPi / 180.0 + kPi / 2;
}

bool Tilted(double tilt) { return Sng(tilt) != 0.0f && Sng(tilt) != kPi; }

// The laid-out lowest line of a face whose lowest corner is c at height zmin.
Segment LaidLowest(const PointXY& c, float zmin, double dir) {
  float tx = 0, ty = 0;
  PickTolerance(tx, ty);
  const PointXY h1{Sng(c.X + (static_cast<double>(tx) + zmin) * std::sin(dir)),
                   Sng(c.Y - (static_cast<double>(ty) + zmin) * std::cos(dir))};
  return {h1, Along(h1, 10000, std::cos(dir), std::sin(dir))};
}

// The outline point q (real mm) back in the face: plan point and height.
PointXY MapBack(const Segment& h, const PointXY& q, const PointXY& low, float zmin, double dir, double tilt,
                float& height) {
  const float m = PtLineDist(h, q);
  PointXY p = q;
  PointOffsetPolar(h, p, low, m, Sng(dir), Sng(tilt));
  height = Sng(zmin + m * std::sin(tilt));
  return p;
}

// A corner's place about the turn axis of a tilted face: A the pivot moved
// into the plane through the corner parallel to the face, r its distance,
// (u, v) its coordinates along the face's horizontal lines and up the face.
struct CornerFrame {
  PointXYZ A;
  double R = 0, U = 0, V = 0;
};

double Dist3(const PointXYZ& a, const PointXYZ& b) {
  return std::sqrt(std::pow(static_cast<double>(b.X) - a.X, 2) + std::pow(static_cast<double>(b.Y) - a.Y, 2) +
                   std::pow(static_cast<double>(b.Z) - a.Z, 2));
}

CornerFrame CornerFrameOf(const PlaneRow& dragged, const PointXYZ& pivot, double tilt, double dir, const PointXYZ& q) {
  CornerFrame f;
  PointXYZ onPlane = q;
  const float s = PtPlaneFoot(dragged.N, dragged.D, onPlane);
  // Moving the pivot along the normal by the corner's distance from the face puts both in one
  // parallel plane, so planes that are not level with the dragged one can turn about the same
  // axis.
  f.A = {Sng(pivot.X + s * dragged.N.X), Sng(pivot.Y + s * dragged.N.Y), Sng(pivot.Z + s * dragged.N.Z)};
  f.R = Dist3(q, f.A);
  // A corner on the axis has no direction to measure. U and V stay 0, and callers test R to leave
  // it where it is.
  if (f.R <= 0.01) return f;
  const PointXYZ u{Sng(f.A.X + f.R * std::cos(dir)), Sng(f.A.Y + f.R * std::sin(dir)), f.A.Z};
  const PointXYZ v{Sng(f.A.X - f.R * std::cos(tilt) * std::sin(dir)), Sng(f.A.Y + f.R * std::cos(tilt) * std::cos(dir)),
                   Sng(f.A.Z + f.R * std::sin(tilt))};
  // The foot on an axis gives the length of the coordinate but no sign. A foot on the opposite
  // side of A from the axis end makes an angle near 180 degrees there and counts as negative.
  auto coord = [&](const PointXYZ& end) {
    PointXYZ foot = q;
    PtLineFoot3D(Segment3{f.A, end}, foot);
    const double d = Dist3(f.A, foot);
    return CornerAngle3D(Segment3{f.A, end}, foot) > 179.0f ? -d : d;
  };
  f.U = coord(u);
  f.V = coord(v);
  return f;
}

PointXYZ Corner3(const PlaneRow& r, int i) { return {r.C[Ix(i)].X, r.C[Ix(i)].Y, r.Z[Ix(i)]}; }

PointXYZ PivotOf(const PlaneRow& r, int16_t b) {
  // The pivot may be the centroid, number 5, so the index is formed directly and not through Ix,
  // which would wrap it to corner 1.
  const size_t i = static_cast<size_t>(std::clamp<int16_t>(b, 1, 5) - 1);
  return {r.C[i].X, r.C[i].Y, r.Z[i]};
}

// Appends the other selected planes to the turn list and, for a tilted
// face, reduces phi so that none of their corners goes below ground.
db::Status OtherPlanesCollect(db::Database& db, const FcsList& list, const PlaneRow& dragged, int16_t b, float& phi,
                              std::vector<int16_t>& turn) {
  double tilt = 0, dir = 0;
  TiltAndDir(dragged.C, dragged.Z, tilt, dir);
  const bool tilted = Tilted(tilt);
  const PointXYZ pivot = PivotOf(dragged, b);
  // Corners are tested against the full requested turn while kept shrinks, so the order of the
  // planes in the list does not matter for which corners are tested.
  const float full = phi;
  float kept = phi;
  for (size_t k = 0; k < list.size(); ++k) {
    const int16_t e = static_cast<int16_t>(k + 1);
    // turn[0] is the dragged plane itself, so the caller must have put it in the list already.
    if (e == turn[0] || list[k].Obj != kKindPlane) continue;
    turn.push_back(e);
    // Turning about a vertical axis changes no heights, so a level or inverted face needs no
    // ground limit here.
    if (!tilted) continue;
    HGN_TRY_ASSIGN(const PlaneRow row, ReadPlaneRow(db, list[k].Dms));
    for (int j = 1; j <= 4; ++j) {
      const CornerFrame f = CornerFrameOf(dragged, pivot, tilt, dir, Corner3(row, j));
      if (f.R <= 0.01) continue;
      const double v2 = f.V * std::cos(full) + f.U * std::sin(full);
      if (!(f.A.Z + v2 * std::sin(tilt) < 0)) continue;
      // The place up the face where the height is 0: a pivot height of 1000 at 30 degrees gives
      // -2000. With a radius of 2500 the corner meets it 1500 to one side, and the sense of the
      // turn tells which side is reached first.
      const double vl = -f.A.Z / std::sin(tilt);
      // A corner whose whole circle lies below ground never reaches height
      // 0: it sets no limit.
      if (f.R < std::fabs(vl)) continue;
      const double ul = -Sign(full) * std::sqrt(f.R * f.R - vl * vl);
      const float limit = -AngleDiff(Sng(kPi - VecAngle(Sng(f.U), Sng(f.V))), Sng(kPi - VecAngle(Sng(ul), Sng(vl))));
      if (std::fabs(limit) < std::fabs(kept)) kept = limit;
    }
  }
  phi = kept;
  return db::Ok();
}

// Turns the collected planes with the dragged one by the angle that OtherPlanesCollect has already
// limited. It starts at 1 because the caller places the dragged plane itself.
db::Status OtherPlanesRotate(db::Database& db, FcsList& list, const PlaneRow& dragged, int16_t b, float phi,
                             const std::vector<int16_t>& turn) {
  double tilt = 0, dir = 0;
  TiltAndDir(dragged.C, dragged.Z, tilt, dir);
  const PointXYZ pivot = PivotOf(dragged, b);
  for (size_t k = 1; k < turn.size(); ++k) {
    FcsListEntry& en = list[static_cast<size_t>(turn[k] - 1)];
    HGN_TRY_ASSIGN(const PlaneRow row, ReadPlaneRow(db, en.Dms));
    for (int j = 1; j <= 4; ++j) {
      const CornerFrame f = CornerFrameOf(dragged, pivot, tilt, dir, Corner3(row, j));
      if (f.R <= 0.01) continue;
      const double u2 = f.U * std::cos(phi) - f.V * std::sin(phi);
      const double v2 = f.V * std::cos(phi) + f.U * std::sin(phi);
      // v2 runs up the slope; its share in plan is shortened by the cosine of the tilt, and its
      // share in height follows from the sine.
      const double w = v2 * std::cos(tilt);
      en.Pt[Ix(j)] = Zmn({Sng(f.A.X + u2 * std::cos(dir) - w * std::sin(dir)),
                          Sng(f.A.Y + u2 * std::sin(dir) + w * std::cos(dir))});
      en.Zp[Ix(j)] = Sng(f.A.Z + v2 * std::sin(tilt));
    }
  }
  return db::Ok();
}

bool ValidEntry(const FcsList& list, int16_t entry) {
  return entry >= 1 && static_cast<size_t>(entry) <= list.size();
}

}  // namespace

// Turns a plane within its own face about a chosen pivot and takes the other selected planes with
// it. The angle is limited first by the plane's own corners and then by those of the others,
// before anything is written, so all tilted planes turn by the same amount.
db::Status PlaneOutlineRotate(db::Database& db, FcsList& list, int16_t entry, int16_t v, const PointXY& pointer) {
  if (!ValidEntry(list, entry) || v < 1 || v > 4) return db::Ok();
  HGN_TRY_ASSIGN(const PlaneRow row, ReadPlaneRow(db, list[static_cast<size_t>(entry - 1)].Dms));
  int16_t low = 1, grounded = 0;
  const float zmin = Lowest(row.Z, low, grounded);
  PlaneOutlinePts o;
  CalcPlaneOutline(row.N, 1, row.C, row.Z, o);
  auto od = [&](int i) { return PlaneDist(o[static_cast<size_t>(i - 1)], o[Ix(v)]); };
  // The centroid is the pivot unless corners rest on the ground. A single grounded corner is the
  // pivot unless it is the one being dragged, for a corner cannot turn about itself.
  int16_t b = 5;
  if (grounded == 1) {
    b = low == v ? 5 : low;
  } else if (grounded >= 2 && row.Z[Ix(v)] <= 0) {
    // With the dragged corner on the ground the farthest other corner at height 0 is taken, which
    // gives the longest arm.
    double best = 0;
    for (int16_t i = 1; i <= 4; ++i)
      if (i != v && row.Z[Ix(i)] == 0 && od(i) > best) b = i, best = od(i);
  } else if (grounded >= 2) {
    // With the dragged corner above the ground the nearest corner at height 0 becomes the pivot.
    b = low;
    double best = od(low);
    for (int16_t i = 1; i <= 4; ++i)
      if (i != v && i != low && row.Z[Ix(i)] == 0 && od(i) < best) b = i, best = od(i);
  }
  // Pivot and dragged corner on one spot give no angle.
  if (!(od(b) > 0)) return db::Ok();
  const PointXY ob = o[static_cast<size_t>(b - 1)];
  float phi = Sng(-SegPtAngle(Segment{ob, o[Ix(v)]}, pointer) * kPi / 180.0);
  if (phi == 0) return db::Ok();
  double tilt = 0, dir = 0;
  TiltAndDir(row.C, row.Z, tilt, dir);
  if (Sng(tilt) == 0.0f) phi = -phi;
  const Segment h = LaidLowest(row.C[Ix(low)], zmin, dir);
  const bool tilted = Tilted(tilt);
  const PointXY p = Real(ob);
  if (tilted) {
    // The pivot's distance to the ground line on the outline: zmin 500 at 30 degrees gives 1000,
    // and a pivot 1500 above the lowest line makes it 2500. Below 0 it counts as 0.
    const float k = std::max(0.0f, Sng(zmin / std::sin(tilt) + PtLineDist(h, p)));
    ClampAngleToPlaneEdges(o, b, Sng(dir), k, phi);
  }
  std::vector<int16_t> turn{entry};
  HGN_TRY(OtherPlanesCollect(db, list, row, b, phi, turn));
  FcsListEntry& en = list[static_cast<size_t>(entry - 1)];
  for (int i = 1; i <= 4; ++i) {
    const PointXY x0 = Real(o[Ix(i)]);
    PointXY x;
    PtRotate(p, PointXY{x0.X - p.X, x0.Y - p.Y}, -phi, x);
    float z = 0;
    en.Pt[Ix(i)] = Zmn(MapBack(h, x, row.C[Ix(low)], zmin, dir, tilt, z));
    en.Zp[Ix(i)] = z;
  }
  if (tilted) return OtherPlanesRotate(db, list, row, b, phi, turn);
  if (Sng(tilt) == kPi) phi = -phi;
  const PointXY c5 = row.C[4];
  for (size_t k = 1; k < turn.size(); ++k) {
    FcsListEntry& other = list[static_cast<size_t>(turn[k] - 1)];
    HGN_TRY_ASSIGN(const PlaneRow r, ReadPlaneRow(db, other.Dms));
    for (int j = 1; j <= 4; ++j) {
      PointXY q;
      PtRotate(c5, PointXY{r.C[Ix(j)].X - c5.X, r.C[Ix(j)].Y - c5.Y}, phi, q);
      other.Pt[Ix(j)] = Zmn(q);
    }
  }
  return db::Ok();
}

// Moves one corner within the face while the others stay. The pointer is first brought to a place
// that keeps the outline convex and then, if needed, up to the ground line. A corner that shares
// its spot with a neighbour moves together with it, so a triangle stored with four corners stays a
// triangle.
db::Status PlaneOutlineCornerMove(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t v,
                                  const PointXY& pointer) {
  if (!ValidEntry(list, entry) || v < 1 || v > 4) return db::Ok();
  int next = Wrap(v + 1), prev = Wrap(v - 1), partner = v;
  HGN_TRY_ASSIGN(const PlaneRow row, ReadPlaneRow(db, dms));
  // An edge without length means two corners on one spot. The neighbour on that side is then the
  // corner after the pair.
  if (FaceEdgeLen(row.C, row.Z, v) == 0) {
    partner = next;
    next = Wrap(next + 1);
  } else if (FaceEdgeLen(row.C, row.Z, Wrap(prev)) == 0) {
    partner = prev;
    prev = Wrap(prev - 1);
  }
  PlaneOutlinePts o;
  CalcPlaneOutline(row.N, 1, row.C, row.Z, o);
  // o is changed further down, but folding a level face back needs the outline as it was.
  const PlaneOutlinePts laid = o;
  auto O = [&](int i) { return o[Ix(i)]; };
  PointXY m = pointer;
  int e1 = 0, e2 = 0;
  const int opp = Wrap(prev - 1);
  // The face also counts as a triangle when the coinciding pair lies elsewhere or the opposite
  // corner is straight; the opposite corner then sets no bounds of its own.
  const bool triangle = partner != v || FaceEdgeLen(row.C, row.Z, Wrap(opp)) == 0 ||
                        FaceEdgeLen(row.C, row.Z, Wrap(next)) == 0 ||
                        FaceCornerAngle(row.C, row.Z, Wrap(opp)) > 179.0f;
  // The foot of p on the line a -> b.
  auto foot = [](PointXY p, const PointXY& a, const PointXY& b) {
    PtLineFoot(Segment{a, b}, p);
    return p;
  };
  if (triangle) {
    // The pointer must stay on the outer side of the line between the neighbours and leave at
    // least one degree at each corner. Otherwise this step is dropped and the list keeps its last
    // values.
    if (!(SegPtAngle(Segment{O(prev), O(next)}, m) >= 1 && SegPtAngle(Segment{O(next), O(prev)}, m) <= -1 &&
          SegPtAngle(Segment{m, O(next)}, O(prev)) <= -1))
      return db::Ok();
  } else {
    const float d1 = PtLineDist(Segment{O(prev), O(next)}, m);
    const float dN = PtLineDist(Segment{O(next), O(opp)}, m);
    const float dP = PtLineDist(Segment{O(prev), O(opp)}, m);
    // The pointer has crossed the diagonal between the neighbours, where the corner would turn
    // inward. It is held on the diagonal, between its two ends.
    if (d1 <= 0) {
      if (dN > 0 && dP > 0) {
        m = O(next);
      } else if (dN < 0 && dP < 0) {
        m = O(prev);
      } else {
        m = foot(m, O(prev), O(next));
        if (PtLineDist(Segment{O(prev), O(opp)}, m) < 0) m = O(prev);
        if (PtLineDist(Segment{O(next), O(opp)}, m) > 0) m = O(next);
      }
    } else {
      e1 = opp;
      // The pointer has passed the extension of the edge from the opposite corner through a
      // neighbour. It is put on that extension, but not closer to the opposite corner than the
      // neighbour itself. e1 and e2 remember the line it lies on.
      if (dN > 0) {
        m = foot(m, O(next), O(opp));
        if (PlaneDist(m, O(opp)) < PlaneDist(O(next), O(opp))) m = O(next);
        e2 = next;
      }
      if (dP < 0) {
        m = foot(m, O(prev), O(opp));
        if (PlaneDist(m, O(opp)) < PlaneDist(O(prev), O(opp))) m = O(prev);
        e2 = prev;
      }
    }
  }
  double tilt = 0, dir = 0;
  TiltAndDir(row.C, row.Z, tilt, dir);
  int16_t low = 1, grounded = 0;
  const float zmin = Lowest(row.Z, low, grounded);
  float tx = 0, ty = 0;
  PickTolerance(tx, ty);
  const bool tilted = Tilted(tilt);
  // The ground line's offset from the lowest corner along the layout direction: the laid-out
  // lowest line is at zmin and the ground zmin / sin tilt before it. With 500 at 30 degrees that
  // is 500 - 1000 = -500.
  const double k = tilted ? zmin - zmin / std::sin(tilt) : 0.0;
  const PointXY& cl = row.C[Ix(low)];
  const PointXY g1{Sng(cl.X + (tx + k) * std::sin(dir)), Sng(cl.Y - (ty + k) * std::cos(dir))};
  const Segment g{g1, Along(g1, 10000, std::cos(dir), std::sin(dir))};
  PointXY mr = Real(m);
  if (PtLineDist(g, mr) < 0) {
    // A held corner is brought to the ground along the extension it lies on, so that it does not
    // leave it again. A free one moves along the line from the middle between its neighbours.
    const Segment second = e2 == 0 ? Segment{Real(edit_detail::Mid(O(prev), O(next))), mr}
                                   : Segment{Real(O(e1)), Real(O(e2))};
    LinesCross(LinePair{g, second}, mr, 3);
  }
  m = Zmn(mr);
  o[Ix(v)] = m;
  if (partner != v) o[Ix(partner)] = m;
  const Segment h = LaidLowest(cl, zmin, dir);
  FcsListEntry& en = list[static_cast<size_t>(entry - 1)];
  float z = 0;
  const PointXY at = Zmn(MapBack(h, Real(m), cl, zmin, dir, tilt, z));
  for (int c : {static_cast<int>(v), partner}) {
    en.Pt[Ix(c)] = at;
    en.Zp[Ix(c)] = z;
  }
  if (Sng(tilt) != 0.0f) return db::Ok();
  // A level face facing up is laid out folded over its first edge: the
  // dragged corner comes back about that edge as it lies in the outline of
  // the unchanged face. The other corners stay where they are, also when the
  // drag turns the first edge itself.
  std::array<PointXY, 4> r{};
  for (size_t i = 0; i < 4; ++i) r[i] = Real(laid[i]);
  Segment axis{r[0], r[1]};
  // When corners 1 and 2 share a spot, the line from 1 to 3 takes the place of the first edge.
  if (PlaneDist(r[0], r[1]) == 0) axis = {r[0], r[2]};
  const double dx = static_cast<double>(axis[1].X) - axis[0].X, dy = static_cast<double>(axis[1].Y) - axis[0].Y;
  const double len = std::hypot(dx, dy);
  if (len == 0) return db::Ok();
  const PointXY q = Real(m);
  const double d = PtLineDist(axis, q) + zmin;
  const PointXY f = foot(q, axis[0], axis[1]);
  // The laid-out edge lies zmin plus the tolerance from its place in plan, so the point goes back
  // across it by its own distance plus both. A corner 800 beyond an edge laid out at -3000 goes
  // back by 3800 and lands at 800.
  const PointXY back = Zmn({Sng(f.X - (d + tx) * dy / len), Sng(f.Y + (d + ty) * dx / len)});
  for (int c : {static_cast<int>(v), partner}) en.Pt[Ix(c)] = back;
  return db::Ok();
}

namespace {

// The stored row of a grabbed plane with its tilt, line angle, lowest corner
// and height, and its lowest line.
struct GrabbedPlane {
  PlaneRow Row;
  double Tau = 0, Phi = 0;
  int16_t Low = 1;
  float Zmin = 0;
  Segment Lambda;
};

db::Result<GrabbedPlane> ReadGrabbed(db::Database& db, const FcsListEntry& e) {
  GrabbedPlane g;
  HGN_TRY_ASSIGN(g.Row, ReadPlaneRow(db, e.Dms));
  TiltAndDir(g.Row.C, g.Row.Z, g.Tau, g.Phi);
  int16_t grounded = 0;
  g.Zmin = Lowest(g.Row.Z, g.Low, grounded);
  const PointXY& pl = g.Row.C[Ix(g.Low)];
  // This lowest line lies in plan through the corner itself, without height or tolerance, unlike
  // the one from LaidLowest.
  g.Lambda = {pl, Along(pl, 10000, std::cos(g.Phi), std::sin(g.Phi))};
  return g;
}

}  // namespace

// Tilts the plane named by the pick state about its lowest line, together with the other selected
// planes. The pointer's movement across that line is applied to the farthest corner and gives the
// new tilt. The turn is cut to the smallest angle at which a corner of another plane meets the
// ground. If the picked plane is not in the list nothing happens.
db::Status PlaneTiltDrag(db::Database& db, FcsList& list, const PointXY& press, const PointXY& pointer) {
  const PickState& pick = Pick();
  const int16_t g = FindFcsEntry(list, pick.Kind, pick.Dms);
  if (g == 0) return db::Ok();
  const PointXY p0 = Real(press), p1 = Real(pointer);
  HGN_TRY_ASSIGN(const GrabbedPlane gp, ReadGrabbed(db, list[static_cast<size_t>(g - 1)]));
  const PlaneRow& row = gp.Row;
  const double tau = gp.Tau, phi = gp.Phi;
  const int16_t low = gp.Low;
  const float zmin = gp.Zmin;
  const Segment& lambda = gp.Lambda;
  const double vx = -std::sin(phi), vy = std::cos(phi);
  // The greatest distance of a corner from the lowest line, measured on the face. It is the arm
  // that follows the pointer.
  double reach = 0;
  for (int i = low + 1; i <= low + 3; ++i)
    reach = std::max(reach, std::hypot(static_cast<double>(row.Z[Ix(i)]) - zmin, PtLineDist(lambda, row.C[Ix(i)])));
  // The corner's present offset across the line plus the pointer's movement. Only the difference
  // between press and pointer counts, so the plane does not jump when it is grabbed.
  const double d = (PtLineDist(lambda, p1) - PtLineDist(lambda, p0)) - reach * std::cos(tau);
  double a = 0;
  // Beyond the arm's length there is no matching angle, and the tilt stops at lying flat on one
  // side or the other.
  if (reach * reach - d * d < 0) a = d >= 0 ? kPi : 0.0;
  else a = kPi - VecAngle(Sng(d), Sng(std::sqrt(reach * reach - d * d)));
  const double delta = a - tau;
  double limit = delta;
  std::vector<int16_t> moved{g};
  struct Polar {
    double R, Theta;
  };
  // A corner as seen along the lowest line: its distance from it and its angle from the uphill
  // side, so its height is zmin + R sin Theta.
  auto polar = [&](const PointXY& c, float z) {
    const double dd = PtLineDist(lambda, c), hh = static_cast<double>(z) - zmin;
    return Polar{std::hypot(hh, dd), kPi - VecAngle(Sng(dd), Sng(hh))};
  };
  for (size_t k = 0; k < list.size(); ++k) {
    const int16_t e = static_cast<int16_t>(k + 1);
    if (e == g || list[k].Obj != kKindPlane) continue;
    moved.push_back(e);
    HGN_TRY_ASSIGN(const PlaneRow r, ReadPlaneRow(db, list[k].Dms));
    for (int j = 1; j <= 4; ++j) {
      const Polar q = polar(r.C[Ix(j)], r.Z[Ix(j)]);
      // The test uses the full turn, not the limit found so far: a corner counts as soon as the
      // requested tilt would take it below height 0.
      if (!(q.R * std::sin(delta + q.Theta) + zmin < 0)) continue;
      // A corner that cannot reach height 0 on its circle sets no limit.
      if (q.R < std::fabs(zmin)) continue;
      // The angle from the corner's place to the point where its circle meets height 0; the sense
      // of the turn picks which of the two points.
      const double w = AngleDiff(Sng(q.Theta), Sng(kPi - VecAngle(Sng(Sign(delta) * std::sqrt(q.R * q.R - zmin * zmin)),
                                                                    -zmin)));
      if (std::fabs(limit) > std::fabs(w)) limit = w;
    }
  }
  const double turn = limit;
  // A corner keeps its position along the lowest line, the foot f, and moves on a circle about it.
  auto place = [&](FcsListEntry& en, int j, const PointXY& c, double r, double angle) {
    PointXY f = c;
    PtLineFoot(lambda, f);
    en.Pt[Ix(j)] = Zmn({Sng(f.X + r * std::cos(angle) * vx), Sng(f.Y + r * std::cos(angle) * vy)});
    en.Zp[Ix(j)] = Sng(zmin + r * std::sin(angle));
  };
  FcsListEntry& ge = list[static_cast<size_t>(g - 1)];
  for (int j = 1; j <= 4; ++j) {
    // The lowest corner lies on the axis and does not move.
    if (j == low) continue;
    const double r = std::hypot(static_cast<double>(row.Z[Ix(j)]) - zmin, PtLineDist(lambda, row.C[Ix(j)]));
    place(ge, j, row.C[Ix(j)], r, tau + turn);
  }
  for (size_t k = 1; k < moved.size(); ++k) {
    FcsListEntry& en = list[static_cast<size_t>(moved[k] - 1)];
    HGN_TRY_ASSIGN(const PlaneRow r, ReadPlaneRow(db, en.Dms));
    for (int j = 1; j <= 4; ++j) {
      const Polar q = polar(r.C[Ix(j)], r.Z[Ix(j)]);
      place(en, j, r.C[Ix(j)], q.R, turn + q.Theta);
    }
  }
  return db::Ok();
}

// Raises or lowers the selected planes by one common amount, the pointer's movement across the
// grabbed plane's lowest line. Plan points are left as they are.
db::Status PlaneLiftDrag(db::Database& db, FcsList& list, int16_t entry, const PointXY& press, const PointXY& pointer) {
  if (!ValidEntry(list, entry)) return db::Ok();
  HGN_TRY_ASSIGN(const GrabbedPlane gp, ReadGrabbed(db, list[static_cast<size_t>(entry - 1)]));
  const float zmin = gp.Zmin;
  const Segment& lambda = gp.Lambda;
  float w = PtLineDist(lambda, Real(pointer)) - PtLineDist(lambda, Real(press));
  if (-zmin > w) w = -zmin;
  std::vector<int16_t> moved{entry};
  for (size_t k = 0; k < list.size(); ++k) {
    const int16_t e = static_cast<int16_t>(k + 1);
    if (e == entry || list[k].Obj != kKindPlane) continue;
    HGN_TRY_ASSIGN(const PlaneRow r, ReadPlaneRow(db, list[k].Dms));
    moved.push_back(e);
    int16_t l = 1, n = 0;
    const float z = Lowest(r.Z, l, n);
    // The plane closest to the ground sets the limit for all. With lowest heights of 500 and 300 a
    // pull of -800 becomes -500 and then -300. The heights are written in a second pass because w
    // is final only after the whole list.
    if (w + z < 0) w = -z;
  }
  for (const int16_t e : moved) {
    FcsListEntry& en = list[static_cast<size_t>(e - 1)];
    HGN_TRY_ASSIGN(const PlaneRow r, ReadPlaneRow(db, en.Dms));
    for (size_t j = 0; j < 4; ++j) en.Zp[j] = r.Z[j] + w;
  }
  return db::Ok();
}

}  // namespace hgn
