#include "geometry/part_pairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/coords.h"

namespace hgn {

namespace {

constexpr int64_t kWideCells = 64;  // a box over more cells than this is kept outside the grid

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

PlanBox PartPlanBox(const PartRow& p, double reach) {
  PlanBox b;
  b.Left = b.Right = p.Pt[0].X;
  b.Bottom = b.Top = p.Pt[0].Y;
  bool finite = true;
  for (size_t k = 0; k < 4; ++k) {
    const double x = p.Pt[k].X, y = p.Pt[k].Y;
    finite = finite && Finite(x) && Finite(y);
    b.Left = std::min(b.Left, x);
    b.Right = std::max(b.Right, x);
    b.Bottom = std::min(b.Bottom, y);
    b.Top = std::max(b.Top, y);
  }
  // The foot of a point on the plane moves it by |f| / |a| (PtPlaneFoot);
  // the reach below counts on |a| of about 1, as the face writers make it.
  const double n = std::sqrt(static_cast<double>(p.a.X) * p.a.X + static_cast<double>(p.a.Y) * p.a.Y +
                             static_cast<double>(p.a.Z) * p.a.Z);
  if (!finite || !(n >= 0.5) || !Finite(p.d)) {
    b.Unbounded = true;
    return b;
  }
  b.Left -= reach;
  b.Bottom -= reach;
  b.Right += reach;
  b.Top += reach;
  return b;
}

// Every test of the overlay that can relate two parts needs them close in
// plan; these are the farthest each one reaches, with T the window unit's
// length in real millimetres (TwipRealLength) and one pixel of the current
// device in real millimetres along its longer axis:
// - PtOnSeg (and so SegCrossPoint, CollinearOverlap, VerticalPairCross and
//   the crossings of VerticalInPart and OutlineCrossCentre): a point counts
//   as on a segment within 1 of an end, within T of its line and at most
//   sqrt(T) beyond an end (the product test against T), so such a point lies
//   within 1 + 2T + sqrt(T) of the segment's box; a crossing point lies so
//   near both segments.
// - PointInQuadTol with tolerances up to T/2: a point counted inside lies
//   within the tolerance of the quadrilateral's box in Y, and in X within the
//   tolerance or the square root of it (the product test), at most T + sqrt(T).
// - VerticalTouch: the feet of corners within 7T of the wall's plane lie at
//   most 7T from the corners (0.02 for plane values below 0.01, the normal
//   being about unit length), then on the wall's span as PtOnSeg counts it.
// - The pixel regions: two regions that meet, or whose boxes widened by 3
//   pixels meet, come from quadrilaterals within 3 pixels, each corner
//   rounded by half a pixel and a region's box one pixel wider at most:
//   within 6 pixels. A region without a box hands the pair to
//   PlaneAboveCompare, whose outline crossings and inside tests are bounded
//   above.
// - The vertical rules of the hidden and piece tests go through
//   VerticalPairHeights and VerticalInPart, bounded above.
// Each box grows by the sum of these, so two boxes meet whenever the gap
// between the parts is below twice any of them; float rounding of the tests
// is covered by a part in 10^5 of the largest coordinate.
double OverlayReach(const std::vector<PartRow>& parts) { return OverlayReach(parts, std::vector<bool>()); }

double OverlayReach(const std::vector<PartRow>& parts, const std::vector<bool>& gone) {
  const double t = TwipRealLength();
  const ConvState& c = Conv();
  PointXY o{0.0f, 0.0f}, px{c.DeviceTpp.X, c.DeviceTpp.Y};
  ZmnToReal(o);
  ZmnToReal(px);
  const double pixel = std::max(std::fabs(static_cast<double>(px.X) - o.X), std::fabs(static_cast<double>(px.Y) - o.Y));
  const double onSeg = 1.0 + 2.0 * t + std::sqrt(t);
  const double inQuad = t + std::sqrt(t);
  const double foot = 7.0 * t + 0.02;
  double largest = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i < gone.size() && gone[i]) continue;
    const PartRow& p = parts[i];
    for (size_t k = 0; k < 5; ++k) {
      const double m = std::max(std::fabs(static_cast<double>(p.Pt[k].X)), std::fabs(static_cast<double>(p.Pt[k].Y)));
      if (Finite(m)) largest = std::max(largest, m);
    }
  }
  const double reach = foot + 2.0 * onSeg + inQuad + 8.0 * pixel + 1e-5 * largest + 0.01;
  return Finite(reach) ? reach : std::numeric_limits<double>::infinity();
}

BoxGrid::BoxGrid(std::vector<PlanBox> boxes) : boxes_(std::move(boxes)) {
  const size_t n = boxes_.size();
  double left = 0, bottom = 0, right = 0, top = 0;
  bool any = false;
  std::vector<double> sides;
  for (const PlanBox& b : boxes_) {
    if (b.Unbounded || !Finite(b.Left) || !Finite(b.Right) || !Finite(b.Bottom) || !Finite(b.Top)) continue;
    if (!any) {
      left = b.Left, bottom = b.Bottom, right = b.Right, top = b.Top;
      any = true;
    }
    left = std::min(left, b.Left);
    bottom = std::min(bottom, b.Bottom);
    right = std::max(right, b.Right);
    top = std::max(top, b.Top);
    sides.push_back(std::max(b.Right - b.Left, b.Top - b.Bottom));
  }
  if (any) {
    std::nth_element(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2), sides.end());
    const double w = right - left, h = top - bottom;
    double cell = std::max({sides[sides.size() / 2], std::sqrt(w * h / static_cast<double>(sides.size())), 1e-6});
    const double cap = 4.0 * static_cast<double>(n) + 16.0;
    while ((std::floor(w / cell) + 1) * (std::floor(h / cell) + 1) > cap) cell *= 1.5;
    cell_ = cell;
    x0_ = left;
    y0_ = bottom;
    nx_ = static_cast<int64_t>(std::floor(w / cell)) + 1;
    ny_ = static_cast<int64_t>(std::floor(h / cell)) + 1;
  }
  // Two walks over the boxes: how many each cell holds, then the numbers.
  cellStart_.assign(static_cast<size_t>(nx_ * ny_) + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<uint32_t> at;
    if (pass == 1) {
      for (size_t c = 0; c + 1 < cellStart_.size(); ++c) cellStart_[c + 1] += cellStart_[c];
      cellItems_.resize(cellStart_.back());
      at.assign(cellStart_.begin(), cellStart_.end() - 1);
    }
    for (size_t i = 0; i < n; ++i) {
      const PlanBox& b = boxes_[i];
      int64_t ax = 0, ay = 0, bx = -1, by = -1;
      if (any && !b.Unbounded) CellRange(b, ax, ay, bx, by);
      if (bx < ax || by < ay || (bx - ax + 1) * (by - ay + 1) > kWideCells) {
        if (pass == 0) wide_.push_back(static_cast<uint32_t>(i));
        continue;
      }
      for (int64_t y = ay; y <= by; ++y)
        for (int64_t x = ax; x <= bx; ++x) {
          const auto c = static_cast<size_t>(y * nx_ + x);
          if (pass == 0)
            ++cellStart_[c + 1];
          else
            cellItems_[at[c]++] = static_cast<uint32_t>(i);
        }
    }
  }
}

void BoxGrid::CellRange(const PlanBox& b, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const {
  auto at = [&](double v, double origin, int64_t count) {
    const double c = std::floor((v - origin) / cell_);
    if (!(c >= 0)) return int64_t{0};
    if (c >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<int64_t>(c);
  };
  if (!Finite(b.Left) || !Finite(b.Right) || !Finite(b.Bottom) || !Finite(b.Top)) {
    x0 = y0 = 0, x1 = y1 = -1;
    return;
  }
  x0 = at(b.Left, x0_, nx_);
  x1 = at(b.Right, x0_, nx_);
  y0 = at(b.Bottom, y0_, ny_);
  y1 = at(b.Top, y0_, ny_);
}

void BoxGrid::Meeting(const PlanBox& box, std::vector<uint32_t>& out, Scratch& scratch, uint32_t from) const {
  out.clear();
  const size_t n = boxes_.size();
  if (from >= n) return;
  if (box.Unbounded || !Finite(box.Left) || !Finite(box.Right) || !Finite(box.Bottom) || !Finite(box.Top)) {
    for (size_t i = from; i < n; ++i) out.push_back(static_cast<uint32_t>(i));
    return;
  }
  std::vector<uint32_t>& stamp = scratch.stamp;
  std::vector<uint32_t>& hit = scratch.hit;
  uint32_t& query = scratch.query;
  if (stamp.size() != n || hit.size() != n) {
    stamp.assign(n, 0);
    hit.assign(n, 0);
    query = 0;
  }
  if (++query == 0) {
    std::fill(stamp.begin(), stamp.end(), 0);
    std::fill(hit.begin(), hit.end(), 0);
    query = 1;
  }
  auto take = [&](uint32_t i) {
    hit[i] = query;
    out.push_back(i);
  };
  // The wide boxes and each cell's boxes are held in ascending order: those
  // before `from` are skipped at once.
  for (auto it = std::lower_bound(wide_.begin(), wide_.end(), from); it != wide_.end(); ++it) {
    const uint32_t i = *it;
    stamp[i] = query;
    if (BoxesMeet(boxes_[i], box)) take(i);
  }
  if (nx_ > 0) {
    int64_t ax = 0, ay = 0, bx = -1, by = -1;
    CellRange(box, ax, ay, bx, by);
    for (int64_t y = ay; y <= by; ++y)
      for (int64_t x = ax; x <= bx; ++x) {
        const auto c = static_cast<size_t>(y * nx_ + x);
        const uint32_t* first = cellItems_.data() + cellStart_[c];
        const uint32_t* last = cellItems_.data() + cellStart_[c + 1];
        for (const uint32_t* it = from == 0 ? first : std::lower_bound(first, last, from); it != last; ++it) {
          const uint32_t i = *it;
          if (stamp[i] == query) continue;
          stamp[i] = query;
          if (BoxesMeet(boxes_[i], box)) take(i);
        }
      }
  }
  // Ascending: when most boxes meet (parts heaped in one place), a walk over
  // the marks is cheaper than sorting.
  if (out.size() > 64 && out.size() * 16 > n - from) {
    out.clear();
    for (size_t i = from; i < n; ++i)
      if (hit[i] == query) out.push_back(static_cast<uint32_t>(i));
  } else {
    std::sort(out.begin(), out.end());
  }
}

}  // namespace hgn
