/*
 * Covers a rectangle with one of nineteen hatchings. DrawFillPattern rejects unusable sizes and
 * styles, builds a PatternPainter from the state in Conv(), selects a one-pixel pen and calls the
 * methods that make up the style. These methods reckon in the unturned frame; Window and Pixel
 * turn each point about the origin and round it only when it is drawn. Step and Groups space out
 * the members, and Member gives parallel lines one common pixel vector. Many strokes run past the
 * rectangle, so the clip region has to cut them off.
 */
#include "render/fill_patterns.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

#include "geometry/coords.h"
#include "platform/vb/vb.h"
#include "render/primitives.h"

namespace hgn {

namespace {

// An empty value means that the clock gives the seed. The value is shared by all calls and stays
// until it is set again.
std::optional<uint32_t>& StippleSeed() {
  static std::optional<uint32_t> seed;
  return seed;
}

// Rounds halves to even (2.5 becomes 2), turns NaN into 0 and holds values beyond the range at its
// ends, so the cast to int32_t is defined for every input.
int32_t N(double v) {
  if (std::isnan(v)) return 0;
  const double r = vb::RoundHalfEven(v);
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Members of one stepped loop at most; a rectangle needing more is far
// beyond any sheet, and the loop ends instead of running on.
constexpr int64_t kMaxMembers = 200'000;

// The resolution is copied from Conv() on construction, so a painter serves one drawing on one
// device and does not follow later changes.
class PatternPainter {
 public:
  PatternPainter(gdi::Dc& dc, float a, const PointXY& origin, const std::array<PointXY, 2>& rect, int32_t W,
                 int32_t H)
      : dc_(dc), a_(a), origin_(origin), L(rect[0].X), T(rect[0].Y), R(rect[1].X), B(rect[1].Y), W(W), H(H) {
    const ConvState& c = Conv();
    tppX_ = c.DeviceTpp.X;
    tppY_ = c.DeviceTpp.Y;
    // k is the number of device pixels to one screen pixel, and u and v are the pattern's units.
    // With 15 units per screen pixel and 2.4 per device pixel, k is 6.25 and u again 15, so a
    // print keeps the screen's spacing.
    k = Sng(static_cast<double>(c.ScreenTpp.X) / c.DeviceTpp.X);
    u = Sng(static_cast<double>(k) * c.DeviceTpp.X);
    v = Sng(static_cast<double>(k) * c.DeviceTpp.Y);
  }

  // A family: the first member fixes the pixel vector of all the others.
  struct Family {
    bool started = false;
    gdi::PointL vec{};
  };

  [[nodiscard]] PointXY Window(double x, double y) const {
    PointXY out;
    PtRotateNScr(origin_, PointXY{Sng(x - origin_.X), Sng(y - origin_.Y)}, a_, out);
    return out;
  }

  [[nodiscard]] gdi::PointL Pixel(double x, double y) const {
    const PointXY p = Window(x, y);
    return gdi::PointL{N(static_cast<double>(p.X) / tppX_), N(static_cast<double>(p.Y) / tppY_)};
  }

  // Both ends are rounded on their own, so equal strokes may differ by a pixel; Member avoids that
  // for long parallels.
  void Segment(double x1, double y1, double x2, double y2) {
    const gdi::PointL s = Pixel(x1, y1), e = Pixel(x2, y2);
    dc_.MoveTo(s.x, s.y);
    dc_.LineTo(e.x, e.y);
  }

  // Only the first member's far end is used; later ones add its vector to their own start. A first
  // line from (10, 0) to (20, 30) makes one starting at (15, 0) end at (25, 30). A family may
  // therefore hold only lines of the same direction and length.
  void Member(Family& f, double x1, double y1, double x2, double y2) {
    const gdi::PointL s = Pixel(x1, y1);
    if (!f.started) {
      const gdi::PointL e = Pixel(x2, y2);
      f.vec = gdi::PointL{e.x - s.x, e.y - s.y};
      f.started = true;
    }
    dc_.MoveTo(s.x, s.y);
    // Added in 64 bits, since a start held at the end of the range would overflow int32_t.
    dc_.LineTo(static_cast<int32_t>(static_cast<int64_t>(s.x) + f.vec.x),
               static_cast<int32_t>(static_cast<int64_t>(s.y) + f.vec.y));
  }

  // The member at d0 is drawn; then while d < bound, d grows by s and the
  // next member is drawn.
  template <class Draw>
  void Step(float d0, float s, double bound, Draw draw) {
    // The bound is tested before d grows, so one member at or past it is still drawn: d0 = 30, s =
    // 60 and bound 100 give 30, 90 and 150.
    float d = d0;
    draw(d);
    for (int64_t count = 0; d < bound && count < kMaxMembers; ++count) {
      const float next = Sng(static_cast<double>(d) + s);
      if (!(next > d)) break;  // the Single no longer grows
      d = next;
      draw(d);
    }
  }

  // A 45 degree line starting d to the left of the top right corner. Once d exceeds the width it
  // starts outside, which is how the lower left triangle gets filled; hence the loops run to H +
  // W.
  void DownRight(Family& f, double d) { Member(f, R - d, T, R - d + H, B); }
  void DownLeft(Family& f, double d) { Member(f, L + d, T, L + d - H, B); }

  void Horizontal() {
    Family f;
    Step(2 * v, 4 * v, H, [&](double d) { Member(f, L, T + d, R, T + d); });
  }
  void Vertical() {
    Family f;
    Step(2 * u, 4 * u, W, [&](double d) { Member(f, L + d, T, L + d, B); });
  }
  void DiagonalsDownRight() {
    Family f;
    Step(3 * u, 6 * u, HW(), [&](double d) { DownRight(f, d); });
  }
  void DiagonalsDownLeft() {
    Family f;
    Step(3 * u, 6 * u, HW(), [&](double d) { DownLeft(f, d); });
  }

  // Groups of lines: the first group at g0, then every `every` while g < H + W.
  template <class Draw>
  void Groups(float g0, float every, Draw drawGroup) {
    // Unlike Step, this tests after growing, so apart from the first no group starts at or past H
    // + W.
    float g = g0;
    drawGroup(g);
    for (int64_t count = 0; count < kMaxMembers; ++count) {
      const float next = Sng(static_cast<double>(g) + every);
      if (!(next > g)) break;
      g = next;
      if (!(g < HW())) break;
      drawGroup(g);
    }
  }

  // Patterns 9 and 10: solid diagonals (one family) alternating with dashed ones.
  void SolidAndDashed(bool downRight) {
    Family f;
    auto solid = [&](double d) {
      if (downRight)
        DownRight(f, d);
      else
        DownLeft(f, d);
    };
    auto dashed = [&](double d) {
      // A dashed line ends on the rectangle's side, so its length grows with d and it cannot share
      // the family's vector.
      const hgn::Segment seg = downRight ? hgn::Segment{Window(R - d, T), Window(R, T + d)}
                                    : hgn::Segment{Window(L + d, T), Window(L, T + d)};
      DrawWideLine(dc_, 1, 3, seg);
    };
    // Solid lines fall at 3u, 15u, 27u and dashed ones at 9u, 21u, 33u: one line every 6u.
    float last = Sng(9.0 * u);
    solid(3 * u);
    dashed(last);
    for (int64_t count = 0; last < HW() && count < kMaxMembers; ++count) {
      const float s = Sng(static_cast<double>(last) + 6 * u);
      const float t = Sng(static_cast<double>(s) + 6 * u);
      if (!(t > last)) break;
      solid(s);
      dashed(t);
      last = t;
    }
  }

  void Bricks(bool alongX) {
    Family course, joints;
    int64_t c = 0;
    if (alongX) {
      Step(3 * v, 6 * v, H, [&](double d) {
        Member(course, L, T + d, R, T + d);
        // Joints are 18u apart and start at 12u or 3u by turns, so each course is shifted by 9u,
        // half a brick. Each joint reaches back to the course line before.
        const float e0 = Sng((c % 2 == 0 ? 12 : 3) * static_cast<double>(u));
        Step(e0, 18 * u, W, [&](double e) { Member(joints, L + e, T + d - 6 * v, L + e, T + d); });
        ++c;
      });
    } else {
      Step(3 * u, 6 * u, W, [&](double d) {
        Member(course, L + d, T, L + d, B);
        const float e0 = Sng((c % 2 == 0 ? 12 : 3) * static_cast<double>(v));
        Step(e0, 18 * v, H, [&](double e) { Member(joints, L + d - 6 * u, T + e, L + d, T + e); });
        ++c;
      });
    }
  }

  void Ladders(bool downRight) {
    Family diag, rungs;
    int64_t c = 0;
    Step(4 * u, 8 * u, HW(), [&](double d) {
      if (downRight)
        DownRight(diag, d);
      else
        DownLeft(diag, d);
      // The first rung moves by 2u per diagonal, from 10u down to 0, and starts again after six
      // diagonals.
      const float e0 = Sng(10.0 * u - 2.0 * u * static_cast<double>(c % 6));
      Step(e0, 12 * u, HW(), [&](double e) {
        // A rung joins the previous diagonal, 8u away, to the one just drawn and crosses both at a
        // right angle.
        if (downRight)
          Member(rungs, R - d + 8 * u + e, T + e, R - d + 4 * u + e, T + 4 * v + e);
        else
          Member(rungs, L + d - 8 * u - e, T + e, L + d - 4 * u - e, T + 4 * v + e);
      });
      ++c;
    });
  }

  void WeaveBand(double d) {
    double e = 0;
    // Each pass draws four strokes rising to the right and four falling, and moves e on by ten
    // times 3u, the 30u of the basket's mesh.
    for (int64_t count = 0; e < H + 15.0 * v && count < kMaxMembers; ++count) {
      for (int i = 0; i < 4; ++i) {
        e = Sng(e + 3 * u);
        Segment(L + d + e, T + e, L + d + e + 15 * u, T + e - 15 * v);
      }
      e = Sng(e + 3 * u);
      for (int j = 1; j <= 4; ++j) {
        e = Sng(e + 3 * u);
        Segment(L + d + e, T + e - 6.0 * j * v, L + d + e + 15 * u, T + e - 6.0 * j * v + 15 * v);
      }
      e = Sng(e + 3 * u);
    }
  }

  void Basket() {
    Family left, right;
    Step(30 * u, 30 * u, HW(), [&](double d) { DownLeft(left, d); });
    const int32_t cell = N(30.0 * u);
    const int64_t m = cell != 0 ? static_cast<int64_t>(H) / cell : 0;
    // Starts left of the rectangle so that the lower left is covered too: H = 1000 and u = 15 give
    // a cell of 450, m = 2 and d = -900.
    float d = Sng(-30.0 * u * static_cast<double>(m));
    auto diagonal = [&](double dd) { Member(right, L + dd, T, L + dd + H, B); };
    diagonal(d);
    // If the first diagonal still enters the rectangle, the corner beyond it needs a band of its
    // own.
    if (std::fabs(d) < H) WeaveBand(Sng(static_cast<double>(d) - 30 * u));
    WeaveBand(d);
    for (int64_t count = 0; d < W && count < kMaxMembers; ++count) {
      const float next = Sng(static_cast<double>(d) + 30 * u);
      if (!(next > d)) break;
      d = next;
      diagonal(d);
      WeaveBand(d);
    }
  }

  void Herringbone() {
    Family lines;
    // The sign s changes from one strip to the next, so the short strokes lean in opposite ways on
    // the two sides of each line.
    double s = 1;
    if (W >= H) {
      Step(8 * u, 8 * u, W, [&](double d) {
        Member(lines, L + d, T, L + d, B);
        Step(0, 6 * v, H + 6.0 * v, [&](double e) { Segment(L + d, T + e, L + d - 8 * u, T + e + s * 6 * v); });
        s = -s;
      });
    } else {
      Step(8 * v, 8 * v, H, [&](double d) {
        Member(lines, L, T + d, R, T + d);
        Step(0, 6 * u, W + 6.0 * u, [&](double e) { Segment(L + e, T + d, L + e + s * 6 * u, T + d - 8 * v); });
        s = -s;
      });
    }
  }

  void Reeds() {
    Family lines;
    const double h = H, w = W;
    if (W >= H) {
      Step(Sng(h / 2), Sng(h / 2), HW(), [&](double d) {
        Member(lines, R - d, T, R - d + h / 2, B);
        // t becomes h / 10 and then 13h / 20. The second stroke starts below the rectangle and
        // only its upper end reaches in: for h = 200 it runs from 260 up to 160.
        double t = -9 * h / 20;
        for (int i = 0; i < 2; ++i) {
          t += 11 * h / 20;
          Segment(R - d + t, T + 2 * t, R - d + t + h / 4, T + 2 * t - h / 2);
        }
      });
    } else {
      Step(Sng(w / 2), Sng(w / 2), HW(), [&](double d) {
        Member(lines, R, T + d - w / 2, L, T + d);
        double t = -9 * w / 20;
        for (int i = 0; i < 2; ++i) {
          t += 11 * w / 20;
          Segment(L + 2 * t, T + d - t, L + 2 * t - w / 2, T + d - t - w / 4);
        }
      });
    }
  }

  void Scallops() {
    const bool wide = W >= H;
    const double side = wide ? H : W;
    const double along = wide ? W : H;
    double d = -7 * side / 16;
    for (int64_t i = 0; d < along + 5 * side / 16 && i < kMaxMembers; ++i) {
      // Grows before it is used, so with side = 160 the centres lie at -20, 30, 80 and so on, by
      // turns 50 and 110 across the strip.
      d += 5 * side / 16;
      const bool even = i % 2 == 0;
      PointXY centre, axis;
      if (wide) {
        centre = Window(L + d, T + (even ? 5 : 11) * side / 16);
        axis = Window(L + d, even ? T : T + side);
      } else {
        centre = Window(L + (even ? 5 : 11) * side / 16, T + d);
        axis = Window(even ? L : L + side, T + d);
      }
      const ArcRecord rec = {centre, axis, PointXY{-140.19443f, 140.19443f}, PointXY{0.625f, 0.0f}};
      DrawStyledArc(dc_, 1, rec, 0);
    }
  }

  void Stipple() {
    const ConvState& c = Conv();
    // The grid only sets the number of dots, one per 6 by 6 device pixels; their places are
    // random. W = 900 and H = 600 at 15 units per pixel give 10 x 7 = 70 dots.
    const int64_t i0 = N(3.0 * tppY_), di = N(6.0 * tppY_);
    const int64_t j0 = N(3.0 * tppX_), dj = N(6.0 * tppX_);
    if (di <= 0 || dj <= 0) return;
    const uint32_t seed = StippleSeed().value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::mt19937 gen(seed);
    // The upper 24 of the generator's 32 bits, divided by 2^24, fit a double exactly and never
    // reach 1.
    auto uniform = [&gen] { return static_cast<double>(gen() >> 8) / 16777216.0; };  // [0, 1)
    const bool screen = std::fabs(static_cast<double>(c.PenScale) - 1) < 0.1;
    int64_t dots = 0;
    constexpr int64_t kMaxDots = 4'000'000;
    for (int64_t i = i0; i <= H && dots < kMaxDots; i += di) {
      for (int64_t j = j0; j <= W && dots < kMaxDots; j += dj, ++dots) {
        // Two separate statements fix which number becomes x and which y; as arguments of one call
        // their order would be open and a fixed seed would not repeat.
        const double r1 = uniform();
        const double r2 = uniform();
        // The dots spread over k times the width and height. Where k is above 1, many fall
        // outside, and the density inside matches that on the screen.
        const double x = L + static_cast<double>(k) * W * r1;
        const double y = T + static_cast<double>(k) * H * r2;
        if (screen) {
          const gdi::PointL p = Pixel(x, y);
          dc_.SetPixel(p.x, p.y, color_);
        } else {
          DrawCircleMarker(dc_, Window(x, y), Sng(2.0 * tppY_), color_, color_, true);
        }
      }
    }
  }

  [[nodiscard]] double HW() const { return static_cast<double>(H) + W; }

  gdi::Dc& dc_;
  float a_;
  PointXY origin_;
  double L, T, R, B;
  int32_t W, H;
  float tppX_ = 15, tppY_ = 15;
  float k = 1, u = 15, v = 15;
  gdi::Rgb color_ = 0;
};

}  // namespace

void SetStippleSeedForTesting(std::optional<uint32_t> seed) { StippleSeed() = seed; }

void DrawFillPattern(gdi::Dc& dc, float a, const PointXY& origin, const std::array<PointXY, 2>& rect, int16_t style,
                     gdi::Rgb color) {
  const ConvState& c = Conv();
  const int32_t W = N(static_cast<double>(rect[1].X) - rect[0].X);
  const int32_t H = N(static_cast<double>(rect[1].Y) - rect[0].Y);
  if (W < 2.0 * c.DeviceTpp.X || H < 2.0 * c.DeviceTpp.Y) return;
  if (style < 1 || style > 19) return;
  // Built before the next test, because u and v are worked out in the constructor.
  PatternPainter p(dc, a, origin, rect, W, H);
  // A device without resolution or a zero pattern unit would never finish.
  if (!(c.DeviceTpp.X > 0) || !(c.DeviceTpp.Y > 0) || !(p.u > 0) || !(p.v > 0) || !std::isfinite(p.u) ||
      !std::isfinite(p.v))
    return;
  p.color_ = color;
  const gdi::Pen old = dc.SelectPen(gdi::SolidPen(1, color));
  using F = PatternPainter::Family;
  switch (style) {
    case 1: p.Horizontal(); break;
    case 2: p.Vertical(); break;
    case 3: p.DiagonalsDownRight(); break;
    case 4: p.DiagonalsDownLeft(); break;
    case 5:
      p.Horizontal();
      p.Vertical();
      break;
    case 6:
      p.DiagonalsDownRight();
      p.DiagonalsDownLeft();
      break;
    case 7: {
      // All groups share one family, as every line of the style is parallel.
      F f;
      p.Groups(Sng(8.0 * p.u), Sng(140.0 * p.u), [&](double g) {
        p.DownLeft(f, g);
        p.DownLeft(f, g + 4.0 * p.u);
        p.DownLeft(f, g + 8.0 * p.u);
      });
      break;
    }
    case 8: {
      F f;
      p.Groups(Sng(10.0 * p.u), Sng(100.0 * p.u), [&](double g) {
        p.DownRight(f, g);
        p.DownRight(f, g + 4.0 * p.u);
      });
      break;
    }
    case 9: p.SolidAndDashed(true); break;
    case 10: p.SolidAndDashed(false); break;
    case 11: p.Bricks(true); break;
    case 12: p.Bricks(false); break;
    case 13: p.Ladders(true); break;
    case 14: p.Ladders(false); break;
    case 15: p.Basket(); break;
    case 16: p.Herringbone(); break;
    case 17: p.Reeds(); break;
    case 18: p.Scallops(); break;
    case 19: p.Stipple(); break;
    default: break;
  }
  dc.SelectPen(old);
}

}  // namespace hgn
