#include "regulation/offset_joins.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hgn {

namespace {

constexpr double kRayLength = 10000;

EdgeFrame CornerFrame(const SitePolygon& p, int16_t code) { return Frame(p, -code); }

PointXY JoinPolar(const EdgeFrame& f, double a, double r) {
  const PointXY u = CornerRay(f, a);
  return PtD(f.V.X + u.X * r, f.V.Y + u.Y * r);
}

float CornerAngleOf(const EdgeFrame& f, const PointXY& pt) {
  const Segment normal{f.V, JoinPolar(f, 0, kRayLength)};
  return LinesAngle(LinePair{normal, Segment{f.V, pt}});
}

// One implicit equation of a join, evaluated in double at absolute (X, Y).
struct Equation {
  enum class Kind { Curve, Line, Circle } kind = Kind::Line;
  // Curve: (u - S)^2 (x^2 + y^2) - K^2 u^2 with u = x cos ψ + y sin ψ about V.
  double vx = 0, vy = 0, c = 0, s = 0, s2 = 0, S = 0, K = 0;
  // Line: a X + b Y + k.  Circle: x^2 + y^2 - r^2 about V.
  double a = 0, b = 0, k = 0, r = 0;

  void Eval(double X, double Y, double& g, double& gx, double& gy) const {
    switch (kind) {
      case Kind::Line:
        g = a * X + b * Y + k;
        gx = a;
        gy = b;
        return;
      case Kind::Circle: {
        const double x = X - vx, y = Y - vy;
        g = x * x + y * y - r * r;
        gx = 2 * x;
        gy = 2 * y;
        return;
      }
      case Kind::Curve: break;
    }
    const double x = X - vx, y = Y - vy;
    const double K2 = K * K;
    // In powers of x for the fixed y.
    const double a4 = c * c, a3 = s2 * y - 2 * S * c, a2 = y * y - 2 * S * s * y + S * S - K2 * c * c,
                 a1 = y * (s2 * y * y - 2 * S * c * y - K2 * s2),
                 a0 = y * y * (s * s * y * y - 2 * S * s * y + S * S - K2 * s * s);
    g = (((a4 * x + a3) * x + a2) * x + a1) * x + a0;
    gx = ((4 * a4 * x + 3 * a3) * x + 2 * a2) * x + a1;
    // In powers of y for the fixed x: x and y, c and s exchanged.
    const double b4 = s * s, b3 = s2 * x - 2 * S * s, b2 = x * x - 2 * S * c * x + S * S - K2 * s * s,
                 b1 = x * (s2 * x * x - 2 * S * s * x - K2 * s2);
    gy = ((4 * b4 * y + 3 * b3) * y + 2 * b2) * y + b1;
  }
};

struct NewtonRun {
  bool converged = false;
  PointXY pt{};
};

// Newton's method on two equations from `start`. Every step must be shorter
// than every step before; the first may be of any length, so that where the
// drawing lies (a start at or near the origin of real coordinates) does not
// decide whether a run converges. At most kNewtonCap steps; a NaN or an
// exactly zero Jacobian means no convergence. Runs in double: the quartic's
// values at coordinates of some 10^4 mm lose the 0.001 mm step in single
// precision.
NewtonRun Newton(const PointXY& start, const Equation& e1, const Equation& e2, double tol) {
  NewtonRun run;
  double X = start.X, Y = start.Y;
  double best = std::numeric_limits<double>::infinity();
  run.pt = start;
  for (int step = 0; step < kNewtonCap; ++step) {
    double g1, gx1, gy1, g2, gx2, gy2;
    e1.Eval(X, Y, g1, gx1, gy1);
    e2.Eval(X, Y, g2, gx2, gy2);
    const double det = gy2 * gx1 - gx2 * gy1;
    if (det == 0 || !std::isfinite(det)) return run;
    const double dx = (gy2 * g1 - gy1 * g2) / det;
    const double dy = (gx1 * g2 - gx2 * g1) / det;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(len)) return run;
    const PointXY next = PtD(X - dx, Y - dy);
    run.pt = next;
    if (!(best > len)) return run;
    best = len;
    if (std::fabs(dx) <= tol && std::fabs(dy) <= tol) {
      run.converged = Finite(next);
      return run;
    }
    X -= dx;
    Y -= dy;
  }
  return run;
}

// The road-corner curve of a corner piece in front of a road.
struct CurveSetup {
  EdgeFrame f;
  Equation eq;
  std::array<PointXY, 2> E{};  // the curve's end points on the piece's end rays
};

CurveSetup SetupCurve(const SitePolygon& p, const PiecePairs& ends, int16_t code, double D) {
  CurveSetup cs;
  cs.f = CornerFrame(p, code);
  const PointXY q1 = JoinPolar(cs.f, ends[0].X, ends[0].Y), q2 = JoinPolar(cs.f, ends[1].X, ends[1].Y);
  PointXY foot = cs.f.V;
  PtLineFoot(Segment{q1, q2}, foot);
  const float pd = Dist(foot, cs.f.V);
  const float psi = VecAngle(Sng(double{foot.X} - cs.f.V.X), Sng(double{foot.Y} - cs.f.V.Y));
  const bool wide = ClassOf(ends[0].Y, ends[1].Y) == WidthClass::Wide;
  // Single: the curve's parameters are stored before use.
  const float S = wide ? pd : Sng(pd / 2.0);
  const float K = Sng(wide ? D - 5000 : D);
  for (int k = 0; k < 2; ++k) {
    const double w = ends[static_cast<size_t>(k)].Y;
    cs.E[static_cast<size_t>(k)] = JoinPolar(cs.f, ends[static_cast<size_t>(k)].X, wide ? D + w - 5000 : w / 2 + D);
  }
  cs.eq.kind = Equation::Kind::Curve;
  cs.eq.vx = cs.f.V.X;
  cs.eq.vy = cs.f.V.Y;
  cs.eq.c = Sng(std::cos(double{psi}));
  cs.eq.s = Sng(std::sin(double{psi}));
  cs.eq.s2 = Sng(std::sin(2.0 * psi));
  cs.eq.S = S;
  cs.eq.K = K;
  return cs;
}

Equation LineEquation(const PointXY& a1, const PointXY& a2) {
  Equation e;
  e.kind = Equation::Kind::Line;
  e.a = double{a2.Y} - a1.Y;
  e.b = double{a1.X} - a2.X;
  e.k = double{a1.Y} * a2.X - double{a2.Y} * a1.X;
  return e;
}

Equation CircleEquation(const PointXY& v, double r) {
  Equation e;
  e.kind = Equation::Kind::Circle;
  e.vx = v.X;
  e.vy = v.Y;
  e.r = r;
  return e;
}

bool Differ(const PointXY& a, const PointXY& b) {
  return std::fabs(double{a.X} - b.X) >= 0.01 || std::fabs(double{a.Y} - b.Y) >= 0.01;
}

// The flag of the chords' turn: 1 clockwise, 2 counter-clockwise, 0 parallel.
int16_t TurnFlag(const Segment& chord1, const Segment& chord2) {
  const float t = LinesAngle(LinePair{chord1, chord2});
  return t < 0 ? int16_t{1} : (t > 0 ? int16_t{2} : int16_t{0});
}

// Both Newton runs combined into a flag and points before the range tests.
// `coincideFlag3`: two runs at one point on parallel chords still give 3.
JoinResult CombineRuns(const NewtonRun& r1, const NewtonRun& r2, int16_t turn, bool coincideFlag3) {
  JoinResult jr;
  if (!r1.converged && !r2.converged) return jr;
  jr.flag = turn;
  if (r1.converged && r2.converged) {
    jr.pts = {r1.pt, r2.pt};
    if (Differ(r1.pt, r2.pt) || (coincideFlag3 && jr.flag == 0)) jr.flag = 3;
    else if (jr.flag == 0) jr.flag = 1;
  } else {
    const PointXY only = r1.converged ? r1.pt : r2.pt;
    jr.pts = {only, only};
  }
  return jr;
}

// Keeps the points that lie on both pieces; `on(point index)` tests one.
// f1 / f2: the flag of a lone survivor that was point 1 / point 2.
template <class OnBoth>
void Decide(JoinResult& jr, OnBoth onBoth, int16_t f1, int16_t f2) {
  if (jr.flag == 3) {
    const bool b1 = onBoth(jr.pts[0]), b2 = onBoth(jr.pts[1]);
    if (b1 && b2) return;
    if (b1) {
      jr.flag = f1;
    } else if (b2) {
      jr.flag = f2;
      jr.pts[0] = jr.pts[1];
    } else {
      jr.flag = 0;
    }
    return;
  }
  if (jr.flag == 1 || jr.flag == 2) {
    if (!onBoth(jr.pts[0])) jr.flag = 0;
  }
}

}  // namespace

bool WithinCornerAngles(const SitePolygon& p, int16_t code, const PiecePairs& ends, const PointXY& pt) {
  const float phi = CornerAngleOf(CornerFrame(p, code), pt);
  const double a1 = ends[0].X, a2 = ends[1].X;
  return std::fabs(phi - a1) < 0.001 || std::fabs(phi - a2) < 0.001 || (a1 < phi && phi < a2);
}

bool OnStraight(const PointXY& a1, const PointXY& a2, const PointXY& pt) {
  const double dx = double{a2.X} - a1.X, dy = double{a2.Y} - a1.Y;
  const double px = double{pt.X} - a1.X, py = double{pt.Y} - a1.Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  double t = std::sqrt(px * px + py * py);
  // The point counts as ahead of a1 when its direction from a1 is that of
  // the segment within 0.001 rad, or when it lies within 0.01 mm of the
  // segment's line: the direction of a point some hundredths of a millimetre
  // from a1 is lost in the rounding of its coordinates wherever the drawing
  // lies away from the origin, and directions just either side of the X axis
  // are the same direction.
  if (len > 0) {
    const double along = (px * dx + py * dy) / len, aside = std::fabs(px * dy - py * dx) / len;
    if (!(along > 0 && aside <= 0.001 * along + 0.01)) t = -t;
  }
  return t > -0.01 && t - len < 0.01;
}

JoinResult MLJoinLineCurve(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode) {
  JoinResult none;
  const int kc = codes[0] < 0 ? 0 : 1;  // the curve piece
  const int ks = 1 - kc;                // the straight piece
  if (codes[static_cast<size_t>(kc)] >= 0 || codes[static_cast<size_t>(ks)] < 0) return none;
  const double D = LineDistance(offsetCode);
  const CurveSetup cs = SetupCurve(p, ends[static_cast<size_t>(kc)], codes[static_cast<size_t>(kc)], D);
  const PointXY a1 = ends[static_cast<size_t>(ks)][0], a2 = ends[static_cast<size_t>(ks)][1];
  const Equation line = LineEquation(a1, a2);
  std::array<std::array<PointXY, 2>, 2> chord{};
  chord[static_cast<size_t>(kc)] = cs.E;
  chord[static_cast<size_t>(ks)] = {a1, a2};
  const Equation& eq1 = kc == 0 ? cs.eq : line;
  const Equation& eq2 = kc == 0 ? line : cs.eq;
  const NewtonRun r1 = Newton(chord[0][0], eq1, eq2, 0.001);
  const NewtonRun r2 = Newton(chord[0][1], eq1, eq2, 0.001);
  JoinResult jr = CombineRuns(r1, r2, TurnFlag(Segment{chord[0][0], chord[0][1]}, Segment{chord[1][0], chord[1][1]}),
                              false);
  if (jr.flag == 0) return jr;
  auto onBoth = [&](const PointXY& pt) {
    return WithinCornerAngles(p, codes[static_cast<size_t>(kc)], ends[static_cast<size_t>(kc)], pt) &&
           OnStraight(a1, a2, pt);
  };
  Decide(jr, onBoth, 1, 2);
  return jr;
}

JoinResult MLJoinLineArc(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode) {
  JoinResult jr;
  const int ka = codes[0] < 0 ? 0 : 1;  // the arc piece
  const int ks = 1 - ka;
  if (codes[static_cast<size_t>(ka)] >= 0 || codes[static_cast<size_t>(ks)] < 0) return jr;
  const double D = LineDistance(offsetCode);
  const EdgeFrame f = CornerFrame(p, codes[static_cast<size_t>(ka)]);
  const Segment S{ends[static_cast<size_t>(ks)][0], ends[static_cast<size_t>(ks)][1]};
  const double d = PtLineDist(S, f.V);
  if (std::fabs(d) > D) return jr;
  PointXY foot = f.V;
  PtLineFoot(S, foot);
  const double dx = double{S[1].X} - S[0].X, dy = double{S[1].Y} - S[0].Y;
  if (std::fabs(std::fabs(d) - D) < 0.01) return jr;
  // A straight end of no length has no direction: no crossing.
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < 0.001) return jr;
  const double h = std::sqrt(std::max(0.0, D * D - d * d));
  const std::array<PointXY, 2> x{PtD(foot.X + dx * h / len, foot.Y + dy * h / len),
                                 PtD(foot.X - dx * h / len, foot.Y - dy * h / len)};
  const PiecePairs& arc = ends[static_cast<size_t>(ka)];
  auto onBoth = [&](const PointXY& pt) {
    const double phi = CornerAngleOf(f, pt);
    const bool onArc = phi - arc[0].X > -0.001 && phi - arc[1].X < 0.001;
    return onArc && OnStraight(S[0], S[1], pt);
  };
  jr.flag = 3;
  jr.pts = x;
  Decide(jr, onBoth, ka == 0 ? int16_t{1} : int16_t{2}, ka == 0 ? int16_t{2} : int16_t{1});
  return jr;
}

JoinResult MLJoinCurves(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode) {
  JoinResult none;
  if (codes[0] >= 0 || codes[1] >= 0) return none;
  const double D = LineDistance(offsetCode);
  const CurveSetup c1 = SetupCurve(p, ends[0], codes[0], D);
  const CurveSetup c2 = SetupCurve(p, ends[1], codes[1], D);
  const NewtonRun r1 = Newton(c1.E[0], c1.eq, c2.eq, 0.01);
  const NewtonRun r2 = Newton(c1.E[1], c1.eq, c2.eq, 0.01);
  JoinResult jr = CombineRuns(r1, r2, TurnFlag(Segment{c1.E[0], c1.E[1]}, Segment{c2.E[0], c2.E[1]}), true);
  if (jr.flag == 0) return jr;
  auto onBoth = [&](const PointXY& pt) {
    return WithinCornerAngles(p, codes[0], ends[0], pt) && WithinCornerAngles(p, codes[1], ends[1], pt);
  };
  Decide(jr, onBoth, 1, 2);
  return jr;
}

JoinResult MLJoinCurveArc(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode) {
  JoinResult none;
  if (codes[0] >= 0 || codes[1] >= 0) return none;
  const double D = LineDistance(offsetCode);
  auto hasRoad = [&](int k) {
    return double{ends[static_cast<size_t>(k)][0].Y} + ends[static_cast<size_t>(k)][1].Y >= 0.01;
  };
  // Exactly one of the two must stand in front of a road.
  if (hasRoad(0) == hasRoad(1)) return none;
  const int kr = hasRoad(0) ? 0 : 1;
  const int ka = 1 - kr;
  const int kStart = (double{ends[0][1].X} - ends[0][0].X > double{ends[1][1].X} - ends[1][0].X) ? 0 : 1;
  const CurveSetup cs = SetupCurve(p, ends[static_cast<size_t>(kr)], codes[static_cast<size_t>(kr)], D);
  const EdgeFrame fa = CornerFrame(p, codes[static_cast<size_t>(ka)]);
  const Equation circle = CircleEquation(fa.V, D);
  std::array<std::array<PointXY, 2>, 2> E{};
  E[static_cast<size_t>(kr)] = cs.E;
  E[static_cast<size_t>(ka)] = {JoinPolar(fa, ends[static_cast<size_t>(ka)][0].X, D),
                                JoinPolar(fa, ends[static_cast<size_t>(ka)][1].X, D)};
  const Equation& eq1 = kr == 0 ? cs.eq : circle;
  const Equation& eq2 = kr == 0 ? circle : cs.eq;
  const NewtonRun r1 = Newton(E[static_cast<size_t>(kStart)][0], eq1, eq2, 0.001);
  const NewtonRun r2 = Newton(E[static_cast<size_t>(kStart)][1], eq1, eq2, 0.001);
  JoinResult jr = CombineRuns(r1, r2, TurnFlag(Segment{E[0][0], E[0][1]}, Segment{E[1][0], E[1][1]}), true);
  if (jr.flag == 0) return jr;
  auto onBoth = [&](const PointXY& pt) {
    return WithinCornerAngles(p, codes[0], ends[0], pt) && WithinCornerAngles(p, codes[1], ends[1], pt);
  };
  Decide(jr, onBoth, kStart == 0 ? int16_t{1} : int16_t{2}, kStart == 0 ? int16_t{2} : int16_t{1});
  return jr;
}

JoinResult MLJoinArcs(const SitePolygon& p, const JoinEnds& ends, const JoinCodes& codes, int16_t offsetCode) {
  JoinResult jr;
  if (codes[0] >= 0 || codes[1] >= 0) return jr;
  const double D = LineDistance(offsetCode);
  const PointXY v1 = CornerFrame(p, codes[0]).V, v2 = CornerFrame(p, codes[1]).V;
  const double dx = double{v2.X} - v1.X, dy = double{v2.Y} - v1.Y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d - 2 * D >= 0.01) return jr;
  if (std::fabs(d - 2 * D) < 0.01) return jr;
  // Corners at one point: the circles coincide, no crossing to give.
  if (d < 0.001) return jr;
  const double mx = v1.X + dx / 2, my = v1.Y + dy / 2;
  const double h = std::sqrt(std::max(0.0, D * D - d * d / 4));
  jr.flag = 3;
  jr.pts = {PtD(mx + dy * h / d, my - dx * h / d), PtD(mx - dy * h / d, my + dx * h / d)};
  auto onBoth = [&](const PointXY& pt) {
    return WithinCornerAngles(p, codes[0], ends[0], pt) && WithinCornerAngles(p, codes[1], ends[1], pt);
  };
  Decide(jr, onBoth, 1, 2);
  return jr;
}

// --- splitting and clearance ---

std::vector<PiecePairs> MLPieceSplit(const SitePolygon& p, const PiecePairs& piece, int16_t code,
                                     const std::vector<PointXY>& splits) {
  const bool corner = code < 0;
  const EdgeFrame f = Frame(p, corner ? -code : code);
  const float u1 = piece[0].X, w1 = piece[0].Y, u2 = piece[1].X, w2 = piece[1].Y;
  const bool cross = std::fabs(double{u2} - u1) <= 0.01;
  std::vector<float> c;
  c.push_back(cross ? w1 : u1);
  for (const PointXY& g : splits) {
    if (cross) {
      c.push_back(corner ? Dist(g, f.V) : PtLineDist(Segment{f.Pi, f.V}, g));
    } else if (corner) {
      c.push_back(CornerAngleOf(f, g));
    } else {
      PointXY foot = g;
      PtLineFoot(Segment{f.Pi, f.V}, foot);
      c.push_back(Dist(foot, f.Pi));
    }
  }
  c.push_back(cross ? w2 : u2);
  if (splits.size() >= 2) {
    const bool zeroStart = c.front() == 0.0f;
    SortUniqueSng(c);
    if (zeroStart) c.insert(c.begin(), 0.0f);
  }
  std::vector<PiecePairs> out;
  for (size_t k = 0; k + 1 < c.size(); ++k) {
    if (cross) {
      out.push_back(PiecePairs{PtSet(u1, c[k]), PtSet(u2, c[k + 1])});
    } else {
      out.push_back(PiecePairs{PtSet(c[k], 0.0f), PtSet(c[k + 1], 0.0f)});
    }
  }
  if (cross || (w1 == 0.0f && w2 == 0.0f)) return out;
  // Widths on the piece's straight segment.
  PointXY a1, a2;
  if (corner) {
    const PointXY r1 = CornerRay(f, u1), r2 = CornerRay(f, u2);
    a1 = PtD(f.V.X + double{r1.X} * w1, f.V.Y + double{r1.Y} * w1);
    a2 = PtD(f.V.X + double{r2.X} * w2, f.V.Y + double{r2.Y} * w2);
  } else {
    const PointXY b1 = EdgePoint(f, u1), b2 = EdgePoint(f, u2);
    a1 = PtD(b1.X + double{f.nx} * w1, b1.Y + double{f.ny} * w1);
    a2 = PtD(b2.X + double{f.nx} * w2, b2.Y + double{f.ny} * w2);
  }
  const Segment chord{a1, a2};
  for (PiecePairs& sub : out) {
    for (int e = 0; e < 2; ++e) {
      PointXY& pr = sub[static_cast<size_t>(e)];
      Segment ray;
      if (corner) {
        const PointXY r = CornerRay(f, pr.X);
        ray = Segment{f.V, PtD(f.V.X + r.X * kRayLength, f.V.Y + r.Y * kRayLength)};
      } else {
        const PointXY b = EdgePoint(f, pr.X);
        ray = Segment{b, PtD(b.X + f.nx * kRayLength, b.Y + f.ny * kRayLength)};
      }
      PointXY x = ray[0];
      (void)LinesCross(LinePair{chord, ray}, x, corner ? static_cast<int16_t>(e + 1) : int16_t{3});
      pr.Y = Dist(x, ray[0]);
    }
  }
  return out;
}

bool MLPieceClear(const SitePolygon& p, const PiecePairs& other, int16_t code, bool facing, int16_t offsetCode,
                  const PointXY& q) {
  const double D = LineDistance(offsetCode);
  const double u1 = other[0].X, w1 = other[0].Y, u2 = other[1].X, w2 = other[1].Y;
  const WidthClass cls = ClassOf(other[0].Y, other[1].Y);
  const bool road = facing && cls != WidthClass::None;
  if (code > 0) {
    const EdgeFrame f = Frame(p, code);
    const Segment edge{f.Pi, f.V};
    // The position of q's foot along the edge, negative behind P(i): the
    // foot lies behind when it lies against the edge's direction. Told by
    // the sign of the projection, not by comparing direction angles, which
    // part at the X axis (an edge just below it runs at nearly 2pi, a foot
    // rounded onto it at 0) and lose the direction of a foot near P(i) in
    // the rounding of coordinates away from the origin.
    auto position = [&](PointXY& foot) {
      foot = q;
      PtLineFoot(edge, foot);
      const double v = Dist(foot, f.Pi);
      const double ahead = (double{foot.X} - f.Pi.X) * f.dx + (double{foot.Y} - f.Pi.Y) * f.dy;
      return ahead >= 0 ? v : -v;
    };
    const double t = PtLineDist(edge, q);
    PointXY foot;
    if (!road) {
      if (!(0 < t && t < D && std::fabs(D - t) > 0.01)) return true;
      const double v = position(foot);
      return !(u1 - 0.01 < v && v < u2 + 0.01);
    }
    if (!(t > 0.01)) return true;
    const double v = position(foot);
    const double dq = Dist(q, foot);
    if (!(u1 - 0.01 < v && v < u2 + 0.01)) return true;
    if (std::fabs(u2 - u1) < 0.01) return !((w1 - dq) * (w2 - dq) < 0);
    const double wv = w1 + (w2 - w1) * (v - u1) / (u2 - u1);
    return !(dq - RoadRuleOffset(cls, D, wv) < -0.01);
  }
  const EdgeFrame f = Frame(p, -code);
  const double tau = CornerAngleOf(f, q);
  const double dq = Dist(q, f.V);
  if (!road) {
    if (!(dq < D)) return true;
    return !(std::fabs(tau - u1) < 0.001 || std::fabs(tau - u2) < 0.001 || (u1 < tau && tau < u2));
  }
  if (!(u1 - 0.001 < tau && tau < u2 + 0.001)) return true;
  if (std::fabs(u2 - u1) < 0.01) return !((w1 - dq) * (w2 - dq) < 0);
  const PointXY c1 = JoinPolar(f, u1, w1), c2 = JoinPolar(f, u2, w2);
  PointXY x = f.V;
  (void)LinesCross(LinePair{Segment{f.V, q}, Segment{c1, c2}}, x, 3);
  const double r = Dist(x, f.V);
  return !(dq - RoadRuleOffset(cls, D, r) < -0.01);
}

}  // namespace hgn
