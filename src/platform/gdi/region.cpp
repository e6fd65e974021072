#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QPolygon>

namespace hgn::gdi {

namespace {

// Joined polygons grow no further than this: beyond it a combination is kept
// as pixels only.
constexpr size_t kMaxOutlinePoints = 100000;

QPolygon ToQPolygon(const std::vector<PointL>& pts) {
  QPolygon poly;
  poly.reserve(static_cast<int>(pts.size()));
  for (const PointL& p : pts) poly << QPoint(p.x, p.y);
  return poly;
}

// The pixels the outline covers, filled as the platform fills polygons.
QRegion Rasterize(const RegionOutline& o) {
  if (o.mode == PolyFill::Alternate || o.polygons.size() == 1) {
    const Qt::FillRule rule = o.mode == PolyFill::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    QRegion out;
    // Under the alternate rule the crossings of all polygons add up: their
    // areas combine by exclusive or.
    for (const auto& poly : o.polygons) out = out.xored(QRegion(ToQPolygon(poly), rule));
    return out;
  }
  // Under the winding rule the polygons are one figure: joined at the first
  // point by a link that runs there and back, which adds no winding.
  QPolygon joined;
  const QPoint start(o.polygons.front().front().x, o.polygons.front().front().y);
  for (const auto& poly : o.polygons) {
    joined << start;
    for (const PointL& p : poly) joined << QPoint(p.x, p.y);
    joined << QPoint(poly.front().x, poly.front().y);
  }
  joined << start;
  return QRegion(joined, Qt::WindingFill);
}

size_t PointCount(const RegionOutline& o) {
  size_t n = 0;
  for (const auto& poly : o.polygons) n += poly.size();
  return n;
}

}  // namespace

Region Region::FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right <= left || bottom <= top) return Region();
  // Widths beyond 32 bits cannot occur in a QRect; clamp instead of overflowing.
  const int64_t w = static_cast<int64_t>(right) - left;
  const int64_t h = static_cast<int64_t>(bottom) - top;
  constexpr int64_t kMax = 0x3FFFFFFF;
  return Region(QRegion(left, top, static_cast<int>(std::min(w, kMax)), static_cast<int>(std::min(h, kMax))));
}

namespace {

// Whether QRegion can build the polygon at a cost that stays within bounds:
// no corner beyond kRegionCoordinate (its edge steps would overflow) and no
// more than kRegionRows rows.
bool WithinRegionLimit(const PointL* pts, int n) {
  int64_t top = pts[0].y, bottom = pts[0].y;
  for (int i = 0; i < n; ++i) {
    if (pts[i].x < -kRegionCoordinate || pts[i].x > kRegionCoordinate || pts[i].y < -kRegionCoordinate ||
        pts[i].y > kRegionCoordinate)
      return false;
    top = std::min<int64_t>(top, pts[i].y);
    bottom = std::max<int64_t>(bottom, pts[i].y);
  }
  return bottom - top <= kRegionRows;
}

}  // namespace

Region Region::FromPolygon(const PointL* pts, int n, PolyFill mode) {
  if (pts == nullptr || n < 3) return Region();
  if (!WithinRegionLimit(pts, n)) return FromPolygonIn(std::vector<PointL>(pts, pts + n), kRegionLimit, mode);
  QPolygon poly;
  poly.reserve(n);
  for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
  auto shape = std::make_shared<Shape>();
  shape->outline.polygons.emplace_back(pts, pts + n);
  shape->outline.mode = mode;
  shape->exact = true;
  return Region(QRegion(poly, mode == PolyFill::Winding ? Qt::WindingFill : Qt::OddEvenFill), std::move(shape));
}

Region Region::FromPolygonShown(const std::vector<PointL>& pts, PolyFill mode, const std::optional<RectI>& shown) {
  if (pts.size() < 3) return Region();
  if (!shown || AllInside(pts, *shown)) return FromPolygon(pts, mode);
  Region r = FromPolygonIn(pts, *shown, mode);
  if (r.IsEmpty()) return r;
  std::vector<PointL> cut = ClipPolygon(pts, *shown);
  if (cut.size() < 3) return r;
  auto shape = std::make_shared<Shape>();
  shape->outline.polygons.push_back(std::move(cut));
  shape->outline.mode = mode;
  shape->exact = true;  // where the device shows it
  return Region(std::move(r.r_), std::move(shape));
}

namespace {

// floor(n / d) and ceil(n / d) for d > 0.
__int128 FloorDiv(__int128 n, __int128 d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
__int128 CeilDiv(__int128 n, __int128 d) { return -FloorDiv(-n, d); }

// ceil(dx t / dy) for t >= 0 and dy > 0: the x an edge has moved by t rows
// down. Where the product cannot leave 64 bits (every edge of a drawing)
// it is worked out there; the same number either way.
int64_t EdgeRun(int64_t dx, int64_t t, int64_t dy) {
  constexpr int64_t kNarrow = int64_t{1} << 31;
  if (dx > -kNarrow && dx < kNarrow && t < kNarrow) {
    const int64_t n = dx * t;
    // A quotient below zero truncates upwards already.
    return n >= 0 ? (n + dy - 1) / dy : n / dy;
  }
  return static_cast<int64_t>(CeilDiv(static_cast<__int128>(dx) * t, dy));
}

}  // namespace

Region Region::FromPolygonIn(const std::vector<PointL>& pts, const RectI& box, PolyFill mode) {
  if (pts.size() < 3 || box.right <= box.left || box.bottom <= box.top) return Region();
  // Each edge that is not level covers the rows from its upper end down to,
  // not including, its lower end; on row y it stands at the upper end's x
  // plus dx (y - y0) / dy rounded up, as the platform steps it. Its winding
  // counts +1 when it runs down, -1 when it runs up.
  struct Edge {
    int64_t x0, y0, dx, dy;
    int winding;
  };
  std::vector<Edge> edges;
  int64_t top = INT64_MAX, bottom = INT64_MIN;
  for (size_t i = 0; i < pts.size(); ++i) {
    const PointL& a = pts[i];
    const PointL& b = pts[(i + 1) % pts.size()];
    if (a.y == b.y) continue;
    const PointL& up = a.y < b.y ? a : b;
    const PointL& down = a.y < b.y ? b : a;
    edges.push_back({up.x, up.y, static_cast<int64_t>(down.x) - up.x, static_cast<int64_t>(down.y) - up.y,
                     a.y < b.y ? 1 : -1});
    top = std::min<int64_t>(top, up.y);
    bottom = std::max<int64_t>(bottom, down.y);
  }
  const int64_t first = std::max<int64_t>(top, box.top), end = std::min<int64_t>(bottom, box.bottom);
  // A crossing lies between its edge's ends (it moves by less than dx), so
  // a polygon wholly left of the box, or wholly right of it, has every run
  // cut to nothing: no pixel, without walking its rows.
  const auto [least, most] = std::minmax_element(pts.begin(), pts.end(), [](const PointL& a, const PointL& b) {
    return a.x < b.x;
  });
  if (first >= end || most->x <= box.left || least->x >= box.right) return Region();
  // The edges by their upper ends; a row looks only at the edges that span
  // it (an edge list ordered by where it starts, and those active).
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  size_t next = 0;
  std::vector<const Edge*> active;
  // The crossings of a row, in order, pair into its runs under the
  // alternate rule; under the winding rule a run lasts while the windings
  // of the crossings passed add up to anything but 0. Runs that meet are
  // one, and rows with the same runs one band.
  std::vector<QRect> rects;
  std::vector<std::pair<int64_t, int>> xs;
  std::vector<std::pair<int32_t, int32_t>> runs, band;
  int64_t bandTop = first;
  auto flush = [&](int64_t y) {
    for (const auto& [l, r] : band)
      rects.emplace_back(QPoint(l, static_cast<int>(bandTop)), QPoint(r - 1, static_cast<int>(y - 1)));
  };
  auto addRun = [&](int64_t from, int64_t to) {
    const auto l = static_cast<int32_t>(std::clamp<int64_t>(from, box.left, box.right));
    const auto r = static_cast<int32_t>(std::clamp<int64_t>(to, box.left, box.right));
    if (l >= r) return;
    if (!runs.empty() && runs.back().second >= l) {
      runs.back().second = std::max(runs.back().second, r);
    } else {
      runs.emplace_back(l, r);
    }
  };
  for (int64_t y = first; y < end; ++y) {
    while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return y >= e->y0 + e->dy; });
    xs.clear();
    for (const Edge* e : active)
      xs.emplace_back(e->x0 + EdgeRun(e->dx, y - e->y0, e->dy), e->winding);
    std::sort(xs.begin(), xs.end());
    runs.clear();
    if (mode == PolyFill::Alternate) {
      for (size_t i = 0; i + 1 < xs.size(); i += 2) addRun(xs[i].first, xs[i + 1].first);
    } else {
      int winding = 0;
      int64_t from = 0;
      for (const auto& [x, w] : xs) {
        if (winding == 0) from = x;
        winding += w;
        if (winding == 0) addRun(from, x);
      }
    }
    if (runs != band) {
      flush(y);
      band = runs;
      bandTop = y;
    }
  }
  flush(end);
  QRegion r;
  if (!rects.empty()) r.setRects(rects.data(), static_cast<int>(rects.size()));
  return Region(r);
}

Region Region::FromPath(const QPainterPath& path, bool winding, const std::optional<RectI>& shown) {
  QPainterPath p = path;
  p.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
  if (winding) p = p.simplified();  // the same area under the alternate rule
  // Whole pixels, held within 32 bits.
  const auto pixel = [](double v) {
    if (std::isnan(v)) return int32_t{0};
    return static_cast<int32_t>(std::clamp(std::round(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  };
  QRegion region;
  auto shape = std::make_shared<Shape>();
  shape->outline.mode = PolyFill::Alternate;
  shape->exact = true;
  for (const QPolygonF& poly : p.toSubpathPolygons()) {
    std::vector<PointL> whole;
    whole.reserve(static_cast<size_t>(poly.size()));
    for (const QPointF& q : poly) whole.push_back(PointL{pixel(q.x()), pixel(q.y())});
    if (whole.size() < 3) continue;  // covers nothing
    const Region part = FromPolygonShown(whole, PolyFill::Alternate, shown);
    region = region.xored(part.r_);
    if (const std::optional<RegionOutline> o = part.Outline()) {
      shape->outline.polygons.push_back(o->polygons.front());
    } else if (!part.IsEmpty()) {
      shape.reset();  // known only as pixels
    }
  }
  if (!shape || shape->outline.polygons.empty()) return Region(region);
  return Region(region, std::move(shape));
}

Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
  QRegion r;
  switch (op) {
    case RegionOp::And: r = a.r_.intersected(b.r_); break;
    case RegionOp::Or: r = a.r_.united(b.r_); break;
    case RegionOp::Xor: r = a.r_.xored(b.r_); break;
    case RegionOp::Diff: r = a.r_.subtracted(b.r_); break;
    case RegionOp::Copy: return a;
  }
  std::shared_ptr<const Shape> shape = CombinedShape(a, b, op, r);
  return Region(std::move(r), std::move(shape));
}

std::shared_ptr<const Region::Shape> Region::CombinedShape(const Region& a, const Region& b, RegionOp op,
                                                           const QRegion& result) {
  if (result.isEmpty() || result.rectCount() == 1) return nullptr;  // nothing, or its own outline
  // A combination that changed nothing keeps the outline it came from.
  if (result == a.r_) return a.shape_;
  if (result == b.r_) return b.shape_;
  if (op == RegionOp::And) return nullptr;  // cutting polygons is not done here
  const std::optional<RegionOutline> oa = a.Outline(), ob = b.Outline();
  if (!oa || !ob || PointCount(*oa) + PointCount(*ob) > kMaxOutlinePoints) return nullptr;
  // Both sets of polygons together: the union of apart areas, the exclusive
  // or under the alternate rule, holes cut by polygons inside. Whether that
  // is right is checked against the pixels when the outline is asked for.
  auto shape = std::make_shared<Shape>();
  shape->outline.polygons = oa->polygons;
  shape->outline.polygons.insert(shape->outline.polygons.end(), ob->polygons.begin(), ob->polygons.end());
  shape->outline.mode = op == RegionOp::Or && oa->mode == PolyFill::Winding && ob->mode == PolyFill::Winding
                            ? PolyFill::Winding
                            : PolyFill::Alternate;
  return shape;
}

std::optional<RegionOutline> Region::Outline() const {
  if (r_.isEmpty()) return std::nullopt;
  if (r_.rectCount() == 1) {
    const QRect b = r_.boundingRect();
    const int32_t l = b.left(), t = b.top();
    const int32_t r = static_cast<int32_t>(static_cast<int64_t>(l) + b.width());
    const int32_t btm = static_cast<int32_t>(static_cast<int64_t>(t) + b.height());
    return RegionOutline{{{{l, t}, {r, t}, {r, btm}, {l, btm}}}, PolyFill::Alternate};
  }
  if (!shape_) return std::nullopt;
  if (!shape_->exact) {
    // Polygons that reach beyond the region's box cannot be its outline
    // (and filling them would cost what they span, not what the region
    // holds); those within it are filled to be compared.
    const RectI box = Bounds();
    for (const auto& poly : shape_->outline.polygons)
      for (const PointL& p : poly)
        if (p.x < box.left || p.x > box.right || p.y < box.top || p.y > box.bottom) return std::nullopt;
    if (Rasterize(shape_->outline) != r_) return std::nullopt;
  }
  return shape_->outline;
}

void Region::Offset(int32_t dx, int32_t dy) {
  r_.translate(dx, dy);
  if (!shape_) return;
  auto moved = std::make_shared<Shape>(*shape_);
  for (auto& poly : moved->outline.polygons)
    for (PointL& p : poly) {
      p.x += dx;
      p.y += dy;
    }
  shape_ = std::move(moved);
}

RegionKind Region::CombineInto(Region& out, const Region& a, const Region& b, RegionOp op) {
  out = Combine(a, b, op);
  return out.Kind();
}

RegionKind Region::Kind() const {
  if (r_.isEmpty()) return RegionKind::Null;
  return r_.rectCount() == 1 ? RegionKind::Simple : RegionKind::Complex;
}

RegionKind Region::Box(RectI& box) const {
  box = Bounds();
  return Kind();
}

bool Region::Contains(int32_t x, int32_t y) const { return r_.contains(QPoint(x, y)); }

RectI Region::Bounds() const {
  if (r_.isEmpty()) return RectI{};
  const QRect b = r_.boundingRect();
  return RectI{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

}  // namespace hgn::gdi

namespace hgn::gdi {

namespace {

int32_t Held(double v) {
  return static_cast<int32_t>(std::clamp(std::round(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// One side of the box: which points keep, and where an edge crosses it.
struct Side {
  int axis;      // 0 cuts x, 1 cuts y
  int32_t at;    // the line
  bool keepLow;  // points at or below the line are in
  [[nodiscard]] bool In(const PointL& p) const {
    const int32_t v = axis == 0 ? p.x : p.y;
    return keepLow ? v <= at : v >= at;
  }
  [[nodiscard]] PointL Cross(const PointL& a, const PointL& b) const {
    const double a0 = axis == 0 ? a.x : a.y, b0 = axis == 0 ? b.x : b.y;
    const double a1 = axis == 0 ? a.y : a.x, b1 = axis == 0 ? b.y : b.x;
    const double other = a1 + (b1 - a1) * ((at - a0) / (b0 - a0));
    return axis == 0 ? PointL{at, Held(other)} : PointL{Held(other), at};
  }
};

}  // namespace

bool AllInside(const std::vector<PointL>& points, const RectI& box) {
  return std::all_of(points.begin(), points.end(), [&](const PointL& p) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
  });
}

RectI Inflated(const RectI& box, int32_t by) {
  const auto held = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return RectI{held(static_cast<int64_t>(box.left) - by), held(static_cast<int64_t>(box.top) - by),
               held(static_cast<int64_t>(box.right) + by), held(static_cast<int64_t>(box.bottom) + by)};
}

std::vector<PointL> ClipPolygon(const std::vector<PointL>& polygon, const RectI& box) {
  if (AllInside(polygon, box)) return polygon;
  const Side sides[] = {{0, box.left, false}, {0, box.right, true}, {1, box.top, false}, {1, box.bottom, true}};
  std::vector<PointL> in = polygon, out;
  for (const Side& side : sides) {
    out.clear();
    if (in.empty()) break;
    PointL prev = in.back();
    for (const PointL& cur : in) {
      const bool curIn = side.In(cur), prevIn = side.In(prev);
      if (curIn != prevIn) out.push_back(side.Cross(prev, cur));
      if (curIn) out.push_back(cur);
      prev = cur;
    }
    in.swap(out);
  }
  // Cutting can leave the same point twice in a row.
  std::vector<PointL> result;
  result.reserve(in.size());
  for (const PointL& p : in)
    if (result.empty() || !(result.back() == p)) result.push_back(p);
  while (result.size() > 1 && result.front() == result.back()) result.pop_back();
  return result;
}

bool SegmentInBox(double ax, double ay, double bx, double by, const RectI& box, double& t0, double& t1) {
  const double dx = bx - ax, dy = by - ay;
  t0 = 0.0;
  t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - box.left, box.right - ax, ay - box.top, box.bottom - ay};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
    } else {
      const double t = q[k] / p[k];
      if (p[k] < 0.0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
  }
  return true;
}

std::vector<std::vector<PointL>> ClipPolyline(const std::vector<PointL>& line, const RectI& box) {
  std::vector<std::vector<PointL>> pieces;
  if (line.empty()) return pieces;
  if (AllInside(line, box)) {
    pieces.push_back(line);
    return pieces;
  }
  bool open = false;  // the last piece ends at the previous point
  for (size_t i = 1; i < line.size(); ++i) {
    const PointL a = line[i - 1], b = line[i];
    // The part of the segment in the box, as parameters along it.
    double t0 = 0.0, t1 = 1.0;
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const bool visible = SegmentInBox(a.x, a.y, b.x, b.y, box, t0, t1);
    if (!visible) {
      open = false;
      continue;
    }
    const PointL from = t0 == 0.0 ? a : PointL{Held(a.x + dx * t0), Held(a.y + dy * t0)};
    const PointL to = t1 == 1.0 ? b : PointL{Held(a.x + dx * t1), Held(a.y + dy * t1)};
    if (!open) pieces.push_back({from});
    pieces.back().push_back(to);
    open = t1 == 1.0;
  }
  return pieces;
}

}  // namespace hgn::gdi
