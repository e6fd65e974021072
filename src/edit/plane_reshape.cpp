#include "edit/plane_reshape.h"

#include <algorithm>
#include <cmath>

#include "edit/edit_support.h"
#include "edit/selection_rows.h"
#include "edit/xor_draw.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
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
size_t Ix(int k) { return static_cast<size_t>(Wrap(k) - 1); }

PointXY Along(const PointXY& p, double f, double dx, double dy) {
  return {Sng(p.X + f * dx), Sng(p.Y + f * dy)};
}

double Dist(const PointXY& a, const PointXY& b) {
  return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The shared terms of the plane drags: lowest corner and height, tilt, line
// angle and the laid-out lowest line.
struct PlaneTerms {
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
  t.Phi = dir * kPi / 180.0 + kPi / 2;
  float tx = 0, ty = 0;
  PickTolerance(tx, ty);
  const PointXY& low = corners[Ix(t.Low)];
  t.E = {Sng(low.X + (static_cast<double>(t.Zmin) + tx) * std::sin(t.Phi)),
         Sng(low.Y - (static_cast<double>(t.Zmin) + ty) * std::cos(t.Phi))};
  t.LaidLowest = {t.E, Along(t.E, 10000, std::cos(t.Phi), std::sin(t.Phi))};
  return t;
}

Segment OutlineEdge(const PlaneOutlinePts& o, int k) { return {o[Ix(k)], o[Ix(k + 1)]}; }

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
  if (std::fabs(n.X) < 0.01f && std::fabs(n.Y) < 0.01f) {
    int k = 0;
    for (int i = 1; i <= 4 && k == 0; ++i)
      if (FaceEdgeLen(corners, heights, static_cast<int16_t>(i)) > 0.01f) k = i;
    if (k == 0) {
      outline.fill(Zmn(corners[0]));
      return;
    }
    const double len = FaceEdgeLen(corners, heights, static_cast<int16_t>(k));
    const PointXY& a = corners[Ix(k)];
    const PointXY& b = corners[Ix(k + 1)];
    const double mx = (static_cast<double>(b.Y) - a.Y) / len, my = -(static_cast<double>(b.X) - a.X) / len;
    o[Ix(k)] = off(a, heights[Ix(k)], mx, my);
    o[Ix(k + 1)] = off(b, heights[Ix(k + 1)], mx, my);
    const Segment edge{a, b};
    for (int j : {k + 2, k + 3}) {
      PointXY f = corners[Ix(j)];
      PtLineFoot(edge, f);
      const double delta = std::fabs(PtLineDist(edge, corners[Ix(j)]));
      o[Ix(j)] = off(f, delta + heights[Ix(k)], mx, my);
    }
  } else {
    int16_t low = 1, count = 0;
    const float zmin = LowestOfFourHeights({heights[0], heights[1], heights[2], heights[3]}, low, count);
    const PointXY& pl = corners[Ix(low)];
    const Segment lowest{pl, PointXY{pl.X + n.Y, pl.Y - n.X}};
    const double nu = std::hypot(static_cast<double>(n.X), static_cast<double>(n.Y));
    const double nx = n.X / nu, ny = n.Y / nu;
    o[Ix(low)] = off(pl, zmin, nx, ny);
    for (int j = low + 1; j <= low + 3; ++j) {
      const double delta = PtLineDist(lowest, corners[Ix(j)]);
      const double r = std::hypot(delta, static_cast<double>(heights[Ix(j)]) - zmin);
      PointXY f = corners[Ix(j)];
      PtLineFoot(lowest, f);
      o[Ix(j)] = off(f, r + zmin, nx, ny);
    }
  }
  FaceZs flat{};
  FaceCentroidSet(o, flat);
  for (size_t i = 0; i < 5; ++i) outline[i] = Zmn(o[i]);
}

void ScenePlaneOutline(const ScenePlane& plane, PlaneOutlinePts& outline) {
  CalcPlaneOutline(plane.a, 1, plane.Pt, plane.Zp, outline);
}

void DrawPlaneOutlineXor(gdi::Dc& dc, const std::array<PointXY, 4>& corners, const std::array<float, 4>& heights) {
  PlaneOutlinePts o;
  CalcPlaneOutline(PointXYZ{}, 0, {corners[0], corners[1], corners[2], corners[3], PointXY{}},
                   {heights[0], heights[1], heights[2], heights[3], 0.0f}, o);
  o[4] = o[0];
  DrawPolylinePen(dc, o, gdi::Complement(gdi::MakeRgb(192, 192, 192)));
}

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
    int partner = before, far = before + step;
    if (FaceEdgeLen(corners, heights, Wrap(edgeNo)) != 0 &&
        std::fabs(FaceCornerAngle(corners, heights, Wrap(at)) - 180.0f) >= 0.1f) {
      partner = at;
      far = before;
      if (w < 0 && w < PtLineDist(edgeK, o[Ix(before)])) partner = before, far = before + step;
    }
    farOut = Wrap(far);
    PointXY x = o[Ix(at)];
    const Segment neighbour = step < 0 ? Segment{o[Ix(far)], o[Ix(partner)]} : Segment{o[Ix(partner)], o[Ix(far)]};
    LinesCross(LinePair{moved, neighbour}, x, 3);
    if (w < 0 && Wrap(partner) != Wrap(at)) result[Ix(partner)] = x;
    result[Ix(at)] = x;
  };
  end(k, -1, farCorners[0]);
  end(k1, +1, farCorners[1]);
  const float theta1 = VecAngle(result[Ix(k1)].X - result[Ix(k)].X, result[Ix(k1)].Y - result[Ix(k)].Y);
  if (std::fabs(theta1 - theta0) > 0.1f) {
    PointXY x = result[Ix(k)];
    LinesCross(LinePair{Segment{o[Ix(k - 1)], o[Ix(k)]}, Segment{o[Ix(k1)], o[Ix(k1 + 1)]}}, x, 3);
    result[Ix(k)] = result[Ix(k1)] = x;
  }
}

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
    const double r = Dist(c, p[i]);
    // A corner within h of the pivot never reaches the line (nor can the
    // square root below be taken).
    if (!(r > h)) continue;
    const double t = std::sqrt(r * r - static_cast<double>(h) * h);
    const PointXY x{Sng(c.X - h * sl - s * t * cl), Sng(c.Y + h * cl - s * t * sl)};
    const float beta = Sng(SegPtAngle(Segment{c, p[i]}, x) * kPi / 180.0);
    if (Sign(beta) == s) {
      limit[i] = beta;
    } else if (beta == 0) {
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

void PlaneOutlineEdgeMove(FcsList& list, int16_t entry, int16_t k, FacePts& corners, FaceZs& heights,
                          const PointXY& target) {
  if (entry < 1 || static_cast<size_t>(entry) > list.size() || k < 1 || k > 4) return;
  PlaneOutlinePts o;
  CalcPlaneOutline(PointXYZ{}, 0, corners, heights, o);
  std::array<PointXY, 4> r{o[0], o[1], o[2], o[3]};
  const Segment edgeK = OutlineEdge(o, k);
  // A degenerate outline edge has no side to move to.
  if (Dist(edgeK[0], edgeK[1]) == 0) return;
  float w = PtLineDist(edgeK, target);
  if (w == 0) return;
  float b = 0;
  for (size_t i = 0; i < 4; ++i) b = std::min(b, PtLineDist(edgeK, o[i]));
  if (w <= b + Conv().ScreenTpp.X) return;
  const PlaneTerms t = Terms(corners, heights);
  if (t.Tau == 0 && k == t.Low) w = -w;
  std::array<int16_t, 2> far{};
  OffsetPlaneEdge(corners, heights, k, far, w, o, r);
  if (t.Tau != 0 && Sng(t.Tau) != Sng(kPi) && w > 0) {
    const double sinTau = std::sin(t.Tau);
    const PointXY g1 = Along(t.E, t.Zmin / sinTau, -std::sin(t.Phi), std::cos(t.Phi));
    const Segment ground{g1, Along(g1, 10000, std::cos(t.Phi), std::sin(t.Phi))};
    std::array<float, 2> limit{w, w};
    bool below = false;
    for (size_t j = 0; j < 2; ++j) {
      const int c = k + static_cast<int>(j);
      const PointXY q = Real(r[Ix(c)]);
      const double s = sinTau * PtLineDist(t.LaidLowest, q);
      if (t.Zmin + s < -0.01) {
        below = true;
        PointXY x = q;
        LinesCross(LinePair{ground, Segment{q, Real(r[Ix(far[j])])}}, x, 3);
        limit[j] = PtLineDist(edgeK, Zmn(x));
      }
    }
    if (below) {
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

db::Status PlaneOutlineEdgeDrag(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t k,
                                const PointXY& pointer) {
  FacePts corners{};
  FaceZs heights{};
  HGN_TRY(ReadPlane(db, dms, corners, heights, 4));
  PlaneOutlineEdgeMove(list, entry, k, corners, heights, pointer);
  return db::Ok();
}

db::Status PlaneCornerDrag(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t v, PointXY& pointer) {
  if (entry < 1 || static_cast<size_t>(entry) > list.size() || v < 1 || v > 4) return db::Ok();
  FacePts pt{};
  FaceZs z{};
  HGN_TRY(ReadPlane(db, dms, pt, z, 5));
  const int16_t o = Wrap(v + 2);
  const double d0 = Dist(pt[Ix(o)], pt[Ix(v)]);
  // Opposite corners on one spot in plan: no scale can be formed.
  if (d0 == 0) {
    pointer = list[static_cast<size_t>(entry - 1)].Pt[Ix(v)];
    return db::Ok();
  }
  const PointXY p = Real(pointer);
  const float m = SegPtAngle(Segment{pt[Ix(o)], pt[Ix(v)]}, p);
  const double d1 = Dist(pt[Ix(o)], p);
  FacePts t = pt;
  for (int i = 1; i <= 4; ++i)
    if (i != o)
      PtRotate(pt[Ix(o)], PointXY{pt[Ix(i)].X - pt[Ix(o)].X, pt[Ix(i)].Y - pt[Ix(o)].Y}, Sng(-m * kPi / 180.0),
               t[Ix(i)]);
  PlaneOutlinePts ol;
  CalcPlaneOutline(PointXYZ{}, 0, t, z, ol);
  const PointXY target = Along(ol[Ix(o)], d1 / d0, static_cast<double>(ol[Ix(v)].X) - ol[Ix(o)].X,
                               static_cast<double>(ol[Ix(v)].Y) - ol[Ix(o)].Y);
  if (FaceEdgeLen(t, z, v) > 0.01f && (std::fabs(z[Ix(v)]) > 0.1f || std::fabs(z[Ix(v + 1)]) > 0.1f))
    PlaneOutlineEdgeMove(list, entry, v, t, z, target);
  if (FaceCornerAngle(t, z, v) < 179.0f) {
    const int16_t prev = Wrap(v - 1);
    if ((std::fabs(z[Ix(v)]) > 0.1f || std::fabs(z[Ix(prev)]) > 0.1f) && FaceEdgeLen(t, z, prev) > 0.01f)
      PlaneOutlineEdgeMove(list, entry, prev, t, z, target);
  }
  pointer = list[static_cast<size_t>(entry - 1)].Pt[Ix(v)];
  return db::Ok();
}

// ---- plane cut ------------------------------------------------------------------

db::Status PlaneVertexDelta(db::Database& db, int16_t dms, int16_t i, int16_t j, const std::array<float, 4>& values,
                            PointXY& point, float& height, bool& ok) {
  ok = true;
  if (i < 1 || i > 4 || j < 1 || j > 4) {
    ok = false;
    return db::Ok();
  }
  FacePts pt{};
  FaceZs z{};
  HGN_TRY(ReadPlane(db, dms, pt, z, 4));
  const double vi = values[Ix(i)], vj = values[Ix(j)];
  if (std::fabs(vi - vj) < 0.01) {
    ok = false;
    return db::Ok();
  }
  const double o = vi / (vi - vj);
  point = Along(pt[Ix(i)], o, static_cast<double>(pt[Ix(j)].X) - pt[Ix(i)].X,
                static_cast<double>(pt[Ix(j)].Y) - pt[Ix(i)].Y);
  height = Sng(z[Ix(i)] + o * (static_cast<double>(z[Ix(j)]) - z[Ix(i)]));
  if (height < 0) ok = false;
  return db::Ok();
}

namespace {

// Corner j of the FcsObj row at position pos set to p (window units) and z.
db::Status WriteFcsCorner(db::Database& db, int16_t pos, int16_t j, const PointXY& p, float z) {
  HGN_TRY_ASSIGN(const std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  if (pos < 1 || static_cast<size_t>(pos) > rows.size())
    return db::Status::Error(QStringLiteral("FcsObj: no row at position %1").arg(pos));
  const selection_detail::KeyedRow& r = rows[static_cast<size_t>(pos - 1)];
  SelPoints s = r.Row.P;
  s.Pt[Ix(j)] = p;
  s.Zp[Ix(j)] = z;
  return selection_detail::WriteFcsPoints(db, r.Key, s);
}

}  // namespace

db::Status SetFcsVertex(db::Database& db, int16_t pos, int16_t dms, int16_t i, int16_t j,
                        const std::array<float, 4>& values, bool& ok) {
  PointXY p;
  float h = 0;
  HGN_TRY(PlaneVertexDelta(db, dms, i, j, values, p, h, ok));
  if (!ok) return db::Ok();
  return WriteFcsCorner(db, pos, j, Zmn(p), h);
}

db::Status SetFcsVertexOnPlane(db::Database& db, int16_t pos, int16_t dms, int16_t i, int16_t j, const Segment& line,
                               bool& ok) {
  if (i < 1 || i > 4 || j < 1 || j > 4) {
    ok = false;
    return db::Ok();
  }
  std::vector<std::string> cols = PointColumns("Pt", 1, 4);
  for (const char* c : {"a_X", "a_Y", "a_Z", "d"}) cols.push_back(c);
  HGN_TRY_ASSIGN(const std::vector<float> v, RowSingles(db, "Plane", dms, cols));
  const Segment edge{PointXY{v[Ix(i) * 2], v[Ix(i) * 2 + 1]}, PointXY{v[Ix(j) * 2], v[Ix(j) * 2 + 1]}};
  const float ax = v[8], ay = v[9], az = v[10], d = v[11];
  PointXY x{};
  int16_t turn = 0;
  std::array<bool, 2> within{};
  SegsCross(LinePair{line, edge}, x, turn, within);
  // No crossing, or a vertical plane whose height at the crossing is not
  // defined by its equation.
  if (turn == 0 || std::fabs(az) < 0.01f) {
    ok = false;
    return db::Ok();
  }
  const float h = Sng(-(static_cast<double>(ay) * x.Y + static_cast<double>(ax) * x.X + d) / az);
  return WriteFcsCorner(db, pos, j, Zmn(x), h);
}

}  // namespace hgn
