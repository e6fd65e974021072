#include "platform/gdi/painter_dc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainterPathStroker>

#include "platform/gdi/fonts.h"

namespace hgn::gdi {

namespace {

QColor ToQColor(Rgb c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

Qt::BrushStyle ToQtHatch(HatchStyle h) {
  switch (h) {
    case HatchStyle::Horizontal: return Qt::HorPattern;
    case HatchStyle::Vertical: return Qt::VerPattern;
    case HatchStyle::FDiagonal: return Qt::FDiagPattern;
    case HatchStyle::BDiagonal: return Qt::BDiagPattern;
    case HatchStyle::Cross: return Qt::CrossPattern;
    case HatchStyle::DiagCross: return Qt::DiagCrossPattern;
  }
  return Qt::HorPattern;
}

Qt::PenStyle ToQtPenStyle(PenStyle s) {
  switch (s) {
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Null: return Qt::NoPen;
  }
  return Qt::SolidLine;
}

// A hatch leaves the pixels between its lines as they are (or in the
// background colour, painted first): under the image's Source composition the
// pattern's gaps would be written as black, so hatches are laid over. A
// recording cannot know the mode it will be replayed in (the window replays
// under Source), so there the hatch carries its own mode between a saved and
// a restored state: the replay's mode holds again after it.
bool IsRecording(const QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  return engine != nullptr && (engine->type() == QPaintEngine::Picture ||
                               static_cast<int>(engine->type()) == RecordingDevice::kEngineType);
}

class HatchOver {
 public:
  explicit HatchOver(QPainter& p)
      : p_(p), mode_(p.compositionMode()),
        recording_(IsRecording(p)) {
    if (recording_) {
      p_.save();
      // Set twice so that the state change is recorded even when the mode
      // was already SourceOver.
      p_.setCompositionMode(QPainter::CompositionMode_Source);
      p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (mode_ == QPainter::CompositionMode_Source) {
      p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
  }
  ~HatchOver() {
    if (recording_) {
      p_.restore();
    } else {
      p_.setCompositionMode(mode_);
    }
  }
  HatchOver(const HatchOver&) = delete;
  HatchOver& operator=(const HatchOver&) = delete;

 private:
  QPainter& p_;
  QPainter::CompositionMode mode_;
  bool recording_;
};

// Points with the repeats of the point before them left out: a line of no
// length draws nothing on the platform.
QPolygon DistinctPolygon(const PointL* pts, int n) {
  QPolygon poly;
  poly.reserve(n);
  for (int i = 0; i < n; ++i) {
    const QPoint q(pts[i].x, pts[i].y);
    if (poly.isEmpty() || poly.back() != q) poly << q;
  }
  return poly;
}

// The box of a shape whose right and bottom edges lie outside, as the
// rectangle through the centres of its outermost pixels.
QRectF InnerRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const double l = std::min(left, right), r = std::max(left, right);
  const double t = std::min(top, bottom), b = std::max(top, bottom);
  return QRectF(l, t, std::max(0.0, r - l - 1), std::max(0.0, b - t - 1));
}

// A whole pixel of a coordinate, held within 32 bits (0 for no number).
int HeldPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(std::round(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

QPolygon HeldPolygon(const QPolygonF& poly) {
  QPolygon out;
  out.reserve(poly.size());
  for (const QPointF& q : poly) out << QPoint(HeldPixel(q.x()), HeldPixel(q.y()));
  return out;
}

bool Inside(const QPoint& p, const RectI& box) {
  return p.x() >= box.left && p.x() <= box.right && p.y() >= box.top && p.y() <= box.bottom;
}

// Whether the box from (l, t) to (r, b), both inside, meets the other box.
bool Meets(double l, double t, double r, double b, const RectI& box) {
  return r >= box.left && l <= box.right && b >= box.top && t <= box.bottom;
}

// The pieces of the polyline that lie in the box (edges included), cut
// where the segments cross its sides, at those exact points.
std::vector<QPolygonF> PiecesIn(const QPolygon& line, const RectI& box) {
  std::vector<QPolygonF> pieces;
  bool open = false;  // the last piece ends at the previous point
  for (int i = 1; i < line.size(); ++i) {
    const QPoint a = line[i - 1], b = line[i];
    const double dx = static_cast<double>(b.x()) - a.x(), dy = static_cast<double>(b.y()) - a.y();
    double t0 = 0.0, t1 = 1.0;
    const bool visible = SegmentInBox(a.x(), a.y(), b.x(), b.y(), box, t0, t1);
    if (!visible) {
      open = false;
      continue;
    }
    const QPointF from = t0 == 0.0 ? QPointF(a) : QPointF(a.x() + dx * t0, a.y() + dy * t0);
    const QPointF to = t1 == 1.0 ? QPointF(b) : QPointF(a.x() + dx * t1, a.y() + dy * t1);
    if (!open) pieces.push_back(QPolygonF{from});
    pieces.back() << to;
    open = t1 == 1.0;
  }
  return pieces;
}

}  // namespace

PainterDc::PainterDc(QPainter& painter) { Attach(&painter); }

PainterDc::~PainterDc() { Detach(); }

void PainterDc::Attach(QPainter* painter) {
  p_ = painter;
  if (p_ == nullptr || !p_->isActive()) {
    p_ = nullptr;
    return;
  }
  p_->setRenderHint(QPainter::Antialiasing, false);
  p_->setRenderHint(QPainter::TextAntialiasing, false);
  p_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  xorSupported_ = p_->paintEngine() != nullptr && p_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  const QPaintEngine::Type type = p_->paintEngine() != nullptr ? p_->paintEngine()->type() : QPaintEngine::User;
  recording_ = static_cast<int>(type) == RecordingDevice::kEngineType;
  exactPixels_ = type == QPaintEngine::Raster || type == QPaintEngine::Picture || recording_;
}

void PainterDc::Detach() {
  FlushRuns();
  if (p_ != nullptr && xorActive_) p_->restore();
  xorActive_ = false;
  p_ = nullptr;
}

bool PainterDc::Prepare(bool keepRuns) {
  if (p_ == nullptr) return false;
  const bool wantXor = s_.rop == Rop2::XorPen && xorSupported_;
  if (!keepRuns || wantXor != xorActive_ || clipDirty_) FlushRuns();
  if (wantXor && !xorActive_) {
    // The mode is switched inside a save of the painter, so that going back
    // to copy returns to whatever mode the painter had before: a recording
    // replayed under XOR stays XOR.
    p_->save();
    p_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    xorActive_ = true;
  } else if (!wantXor && xorActive_) {
    p_->restore();
    xorActive_ = false;
    clipDirty_ = true;
  }
  if (clipDirty_) {
    if (s_.clip)
      p_->setClipRegion(s_.clip->qt());
    else
      p_->setClipping(false);
    clipDirty_ = false;
  }
  return true;
}

QPen PainterDc::QtPen() const {
  if (s_.pen.style == PenStyle::Null) return QPen(Qt::NoPen);
  QPen pen(ToQColor(s_.pen.color));
  pen.setStyle(ToQtPenStyle(s_.pen.style));
  if (s_.pen.width <= 1) {
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);  // leaves out the last pixel of a line
    pen.setJoinStyle(Qt::MiterJoin);
  } else {
    pen.setWidth(s_.pen.width);
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  }
  return pen;
}

QFont PainterDc::QtFont() const { return ToQFont(s_.font); }

Pen PainterDc::SelectPen(const Pen& pen) { return std::exchange(s_.pen, pen); }
Brush PainterDc::SelectBrush(const Brush& brush) { return std::exchange(s_.brush, brush); }
LogFont PainterDc::SelectFont(const LogFont& font) { return std::exchange(s_.font, font); }
Rop2 PainterDc::SetRop2(Rop2 mode) { return std::exchange(s_.rop, mode); }
BkMode PainterDc::SetBkMode(BkMode mode) { return std::exchange(s_.bkMode, mode); }
Rgb PainterDc::SetBkColor(Rgb color) { return std::exchange(s_.bkColor, color & 0xFFFFFF); }
Rgb PainterDc::SetTextColor(Rgb color) { return std::exchange(s_.textColor, color & 0xFFFFFF); }
uint32_t PainterDc::SetTextAlign(uint32_t flags) { return std::exchange(s_.align, flags); }
PolyFill PainterDc::SetPolyFillMode(PolyFill mode) { return std::exchange(s_.fill, mode); }

int PainterDc::SaveDc() {
  saved_.push_back(s_);
  return static_cast<int>(saved_.size());
}

bool PainterDc::RestoreDc(int level) {
  const int depth = static_cast<int>(saved_.size());
  const int target = level < 0 ? depth + level + 1 : level;  // -1: the last save
  if (target < 1 || target > depth) return false;
  s_ = saved_[static_cast<size_t>(target - 1)];
  saved_.resize(static_cast<size_t>(target - 1));
  clipDirty_ = true;
  return true;
}

void PainterDc::SelectClipRgn(const Region* region) {
  if (region != nullptr)
    s_.clip = *region;
  else
    s_.clip.reset();
  clipDirty_ = true;
}

void PainterDc::MoveTo(int32_t x, int32_t y) {
  s_.pos = PointL{x, y};
  if (pathState_ == PathState::Open) path_.moveTo(x, y);
}

void PainterDc::LineTo(int32_t x, int32_t y) {
  const PointL from = s_.pos;
  s_.pos = PointL{x, y};
  if (pathState_ == PathState::Open) {
    if (path_.elementCount() == 0) path_.moveTo(from.x, from.y);
    path_.lineTo(x, y);
    return;
  }
  if (from == s_.pos) return;
  if (recording_ && s_.pen.width <= 1 && s_.pen.style == PenStyle::Solid) {
    // Lines one after another in one colour (the outlines of thousands of
    // grips) are recorded as one run of rectangles, as the recording would
    // join them anyway: the runs are held back until something else is
    // drawn, the colour changes, an object's bounds are marked or the
    // drawing ends, and drawn then as StrokePoints would have drawn them.
    if (!Prepare(true)) return;
    const QColor color = ToQColor(s_.pen.color);
    if (runsHeld_ && color != heldColor_) FlushRuns();
    if (!runsHeld_) {
      runs_.clear();
      runsHeld_ = true;
      heldColor_ = color;
    }
    RasterSegment(QPoint(from.x, from.y), QPoint(x, y));
    return;
  }
  if (!Prepare()) return;
  StrokePoints(QPolygon{QPoint(from.x, from.y), QPoint(x, y)});
}

void PainterDc::FlushRuns() {
  if (!runsHeld_) return;
  runsHeld_ = false;
  if (p_ != nullptr) FillRuns(heldColor_);
  runs_.clear();
}

std::optional<RectI> PainterDc::ShownBox() const {
  std::optional<RectI> box;
  if (s_.clip) box = s_.clip->Bounds();
  const QPaintDevice* device = p_ != nullptr ? p_->device() : nullptr;
  // A recording has no surface of its own: its clip bounds it, or nothing.
  if (device != nullptr && !recording_ && device->devType() != QInternal::Picture && device->width() > 0 &&
      device->height() > 0) {
    // The device's surface in the painter's coordinates.
    bool invertible = false;
    const QTransform back = p_->transform().inverted(&invertible);
    if (invertible) {
      const QRectF area = back.mapRect(QRectF(0, 0, device->width(), device->height()));
      const auto held = [](double v) {
        return static_cast<int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
      };
      const RectI surface{held(std::floor(area.left())), held(std::floor(area.top())), held(std::ceil(area.right())),
                          held(std::ceil(area.bottom()))};
      box = box ? RectI{std::max(box->left, surface.left), std::max(box->top, surface.top),
                        std::min(box->right, surface.right), std::min(box->bottom, surface.bottom)}
                : surface;
    }
  }
  // Room around it: what lies near it is gathered as it always was.
  if (box) box = Inflated(*box, kShownRoom);
  return box;
}

void PainterDc::RasterSegment(QPoint a, QPoint b) {
  // Bresenham from a towards b; b itself is left out. The pixels are taken
  // run by run along the major axis, so that straight lines become a few
  // rectangles and the work goes with the number of runs, not of pixels.
  //
  // Per pixel, the error starts at steps / 2 and loses `minor` with each
  // major step; when it falls below zero it gains `steps` back and the next
  // pixel moves one along the minor axis. A run that starts with error e
  // (0 <= e < steps) therefore lasts floor(e / minor) + 1 pixels, after
  // which the error is e - length * minor + steps. All of this stays within
  // 64 bits: steps and minor are below 2^32.
  const int64_t dx = std::abs(static_cast<int64_t>(b.x()) - a.x());
  const int64_t dy = std::abs(static_cast<int64_t>(b.y()) - a.y());
  const int sx = b.x() > a.x() ? 1 : -1;
  const int sy = b.y() > a.y() ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t steps = xMajor ? dx : dy;
  const int64_t minor = xMajor ? dy : dx;
  const int64_t majorStep = xMajor ? sx : sy;
  const int64_t minorStep = xMajor ? sy : sx;
  const int64_t along0 = xMajor ? a.x() : a.y();
  const int64_t across0 = xMajor ? a.y() : a.x();
  const int64_t err0 = steps / 2;
  // The minor moves made before pixel k: the times the error fell below
  // zero in k steps (k * minor needs more than 64 bits).
  const auto movesBefore = [&](int64_t k) {
    return static_cast<int64_t>((static_cast<__int128>(k) * minor - err0 - 1 + steps) / steps);
  };
  // Only the pixels that can show are gathered: a segment to a far point
  // (a coordinate a million metres out) has as many runs as pixels across
  // its minor axis. Pixel k of the cut segment is pixel k of the whole.
  int64_t first = 0, last = steps - 1;
  if (const std::optional<RectI> box = ShownBox()) {
    const int64_t alongLow = xMajor ? box->left : box->top, alongHigh = (xMajor ? box->right : box->bottom) - 1;
    const int64_t acrossLow = xMajor ? box->top : box->left, acrossHigh = (xMajor ? box->bottom : box->right) - 1;
    first = std::max(first, majorStep > 0 ? alongLow - along0 : along0 - alongHigh);
    last = std::min(last, majorStep > 0 ? alongHigh - along0 : along0 - alongLow);
    // The minor moves that keep the pixel inside; they grow with k.
    const int64_t movesLow = minorStep > 0 ? acrossLow - across0 : across0 - acrossHigh;
    const int64_t movesHigh = minorStep > 0 ? acrossHigh - across0 : across0 - acrossLow;
    if (first > last || movesHigh < 0) return;
    // The first k from lo to hi at which the test holds (it holds from
    // there on), or hi + 1.
    const auto firstWhere = [](int64_t lo, int64_t hi, const auto& holds) {
      int64_t end = hi + 1;
      while (lo < end) {
        const int64_t mid = lo + (end - lo) / 2;
        if (holds(mid))
          end = mid;
        else
          lo = mid + 1;
      }
      return lo;
    };
    first = firstWhere(first, last, [&](int64_t k) { return movesBefore(k) >= movesLow; });
    last = firstWhere(first, last, [&](int64_t k) { return movesBefore(k) > movesHigh; }) - 1;
    if (first > last) return;
  }
  const int64_t moves = movesBefore(first);
  int64_t along = along0 + majorStep * first;
  int64_t across = across0 + minorStep * moves;
  int64_t err = static_cast<int64_t>(err0 - static_cast<__int128>(first) * minor + static_cast<__int128>(moves) * steps);
  int64_t left = last - first + 1;  // pixels still to take
  // A rectangle's width is an int: a run longer than that (a line across
  // most of the coordinate range) goes in pieces.
  constexpr int64_t kMaxPiece = std::numeric_limits<int>::max();
  // The run's pixels lie between a and b, so its corners are ints.
  auto addRun = [&](int64_t from, int64_t len) {
    const int low = static_cast<int>(majorStep > 0 ? from : from - len + 1);
    const int high = static_cast<int>(majorStep > 0 ? from + len - 1 : from);
    const int at = static_cast<int>(across);
    if (xMajor)
      runs_.emplace_back(QPoint(low, at), QPoint(high, at));
    else
      runs_.emplace_back(QPoint(at, low), QPoint(at, high));
  };
  while (left > 0) {
    const int64_t full = minor == 0 ? left : err / minor + 1;
    const int64_t len = std::min(full, left);
    for (int64_t done = 0; done < len;) {
      const int64_t piece = std::min(len - done, kMaxPiece);
      addRun(along + majorStep * done, piece);
      done += piece;
    }
    along += majorStep * len;
    left -= len;
    if (len == full) {
      across += minorStep;
      err += steps - len * minor;
    }
  }
}

void PainterDc::FillRuns(const QColor& color) {
  if (runs_.empty()) return;
  if (!recording_) {
    for (const QRect& r : runs_) p_->fillRect(r, color);
    return;
  }
  // What a filled rectangle does, once for all of them: no pen, the colour's
  // solid brush, the rectangles, the pen and brush put back. A recording
  // keeps the same calls as for one rectangle after another (the changes
  // that only restore what is in force are not kept, and runs of rectangles
  // join), without the painter's work for each.
  const QPen pen = p_->pen();
  const QBrush brush = p_->brush();
  p_->setPen(Qt::NoPen);
  p_->setBrush(QBrush(color));
  p_->drawRects(runs_.data(), static_cast<int>(runs_.size()));
  p_->setBrush(brush);
  p_->setPen(pen);
}

void PainterDc::StrokePoints(const QPolygon& pts) {
  if (pts.size() < 2 || s_.pen.style == PenStyle::Null) return;
  if (exactPixels_ && s_.pen.width <= 1 && s_.pen.style == PenStyle::Solid) {
    runs_.clear();
    for (int i = 1; i < pts.size(); ++i)
      if (pts[i - 1] != pts[i]) RasterSegment(pts[i - 1], pts[i]);
    FillRuns(ToQColor(s_.pen.color));
    return;
  }
  p_->setPen(QtPen());
  p_->setBrush(Qt::NoBrush);
  // A line that reaches far beyond what can show is cut first: the painter
  // would stroke the whole of it. The cut keeps a wide reach, so that the
  // pen's outline along what shows is the one of the whole line (the
  // painter rounds the corners of that outline to its own grid).
  constexpr int32_t kStrokeReach = 1 << 16;
  std::optional<RectI> box = ShownBox();
  if (box) box = Inflated(*box, kStrokeReach + std::max(1, s_.pen.width));
  if (!box || std::all_of(pts.begin(), pts.end(), [&](const QPoint& q) { return Inside(q, *box); })) {
    p_->drawPolyline(pts);
    return;
  }
  for (const QPolygonF& piece : PiecesIn(pts, *box)) p_->drawPolyline(piece);
}

void PainterDc::Polyline(const PointL* pts, int n) {
  if (pts == nullptr || n < 2) return;
  if (pathState_ == PathState::Open) {
    path_.moveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i) path_.lineTo(pts[i].x, pts[i].y);
    return;
  }
  const QPolygon poly = DistinctPolygon(pts, n);
  if (poly.size() < 2 || !Prepare()) return;
  StrokePoints(poly);
}

void PainterDc::Polygon(const PointL* pts, int n) {
  if (pts == nullptr || n < 2) return;
  if (pathState_ == PathState::Open) {
    path_.moveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i) path_.lineTo(pts[i].x, pts[i].y);
    path_.closeSubpath();
    return;
  }
  if (!Prepare()) return;
  if (n >= 3 && s_.brush.style != BrushStyle::Null)
    FillRegionWith(Region::FromPolygonShown(std::vector<PointL>(pts, pts + n), s_.fill, ShownBox()).qt(), s_.brush);
  QPolygon ring = DistinctPolygon(pts, n);
  if (ring.size() < 2) return;
  if (ring.front() != ring.back()) ring << ring.front();
  StrokePoints(ring);
}

void PainterDc::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const QRectF box = InnerRect(left, top, right, bottom);
  if (pathState_ == PathState::Open) {
    path_.addEllipse(box);
    return;
  }
  if (right == left || bottom == top || !Prepare()) return;
  if (const std::optional<RectI> shown = ShownBox()) {
    // Nothing of it can show: not drawn.
    const double reach = std::max(1, s_.pen.width);
    if (!Meets(box.left() - reach, box.top() - reach, box.right() + reach, box.bottom() + reach, *shown)) return;
  }
  if (s_.brush.style != BrushStyle::Null) {
    p_->setPen(Qt::NoPen);
    if (s_.bkMode == BkMode::Opaque && s_.brush.style == BrushStyle::Hatch) {
      p_->setBrush(ToQColor(s_.bkColor));
      p_->drawEllipse(box);
    }
    p_->setBrush(s_.brush.style == BrushStyle::Hatch ? QBrush(ToQColor(s_.brush.color), ToQtHatch(s_.brush.hatch))
                                                     : QBrush(ToQColor(s_.brush.color)));
    HatchOver over(*p_);
    p_->drawEllipse(box);
  }
  p_->setPen(QtPen());
  p_->setBrush(Qt::NoBrush);
  p_->drawEllipse(box);
}

void PainterDc::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
                    int32_t ye) {
  const QRectF box = InnerRect(left, top, right, bottom);
  const QPointF c = box.center();
  const double a = box.width() / 2, b = box.height() / 2;
  if (pathState_ != PathState::Open) {
    if (const std::optional<RectI> shown = ShownBox()) {
      // Nothing of the curve can show when what shows lies beside its box,
      // or wholly inside the ring between its axes (the arc of a compass a
      // thousand kilometres long around a sheet).
      const double reach = std::max(1, s_.pen.width) + 1.0;
      if (!Meets(box.left() - reach, box.top() - reach, box.right() + reach, box.bottom() + reach, *shown)) return;
      const double fx = std::max(std::fabs(shown->left - c.x()), std::fabs(shown->right - c.x()));
      const double fy = std::max(std::fabs(shown->top - c.y()), std::fabs(shown->bottom - c.y()));
      if (std::hypot(fx, fy) < std::min(a, b) - reach) return;
    }
  }
  // Directions of the two radials (Y up), then the ellipse parameters at
  // which they cross the curve.
  auto param = [&](double px, double py) {
    const double th = std::atan2(-(py - c.y()), px - c.x());
    double t = std::atan2(a * std::sin(th), b * std::cos(th)) * 180.0 / M_PI;
    if (!std::isfinite(t)) t = 0;
    return t;
  };
  const double t0 = param(xs, ys);
  const double t1 = param(xe, ye);
  double span = t1 - t0;
  while (span <= 0) span += 360.0;
  if ((xs == xe && ys == ye) || std::fabs(span - 360.0) < 1e-9) span = 360.0;
  // The curve as a polyline of whole pixels, about one pixel per step.
  const double rad = span * M_PI / 180.0;
  const int steps = static_cast<int>(std::clamp(std::ceil(rad * std::max({a, b, 1.0})), 4.0, 100000.0));
  QPolygon pts;
  pts.reserve(steps + 1);
  for (int i = 0; i <= steps; ++i) {
    const double t = (t0 + span * i / steps) * M_PI / 180.0;
    const QPoint q(HeldPixel(c.x() + a * std::cos(t)), HeldPixel(c.y() - b * std::sin(t)));
    if (pts.isEmpty() || pts.back() != q) pts << q;
  }
  if (pathState_ == PathState::Open) {
    for (int i = 0; i < pts.size(); ++i) {
      if (i == 0)
        path_.moveTo(pts[i]);
      else
        path_.lineTo(pts[i]);
    }
    return;
  }
  if (!Prepare()) return;
  StrokePoints(pts);
}

void PainterDc::SetPixel(int32_t x, int32_t y, Rgb color) {
  // A pixel that cannot show is left out: outside what the device and the
  // clip show, or at the ends of the coordinate range (a far drawing's
  // point, clamped there), where a pixel has no right edge an int holds.
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  if (x == kLow || x == kHigh || y == kLow || y == kHigh) return;
  if (const std::optional<RectI> shown = ShownBox(); shown && !Inside(QPoint(x, y), *shown)) return;
  if (!Prepare()) return;
  p_->fillRect(QRect(QPoint(x, y), QPoint(x, y)), ToQColor(color));
}

void PainterDc::FillRegionWith(const QRegion& region, const Brush& brush) {
  if (brush.style == BrushStyle::Null || region.isEmpty()) return;
  if (brush.style == BrushStyle::Hatch) {
    const QBrush hatch(ToQColor(brush.color), ToQtHatch(brush.hatch));
    for (const QRect& r : region) {
      if (s_.bkMode == BkMode::Opaque) p_->fillRect(r, ToQColor(s_.bkColor));
      HatchOver over(*p_);
      p_->fillRect(r, hatch);
    }
    return;
  }
  const QColor color = ToQColor(brush.color);
  // Region rectangles never overlap, so every pixel is painted once (XOR-safe).
  for (const QRect& r : region) p_->fillRect(r, color);
}

QRegion PainterDc::ShownPart(const QRegion& region) const {
  // Without a bound of the device, the reach of regions (so that moving
  // one by a frame's width cannot overflow).
  const RectI box = ShownBox().value_or(kRegionLimit);
  const QRect shown(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1));
  if (shown.contains(region.boundingRect())) return region;
  return region.intersected(shown);
}

void PainterDc::FillRgn(const Region& region, const Brush& brush) {
  if (!Prepare()) return;
  FillRegionWith(ShownPart(region.qt()), brush);
}

void PainterDc::FrameRgn(const Region& region, const Brush& brush, int32_t w, int32_t h) {
  if (region.IsEmpty() || !Prepare()) return;
  w = std::clamp(w, 1, 64);
  h = std::clamp(h, 1, 64);
  // The room around what shows is wider than any frame: the frame along
  // the cut lies outside what shows.
  const QRegion whole = ShownPart(region.qt());
  QRegion inner = whole;
  for (int d = 1; d <= w; ++d) inner &= whole.translated(d, 0) & whole.translated(-d, 0);
  for (int d = 1; d <= h; ++d) inner &= whole.translated(0, d) & whole.translated(0, -d);
  FillRegionWith(whole.subtracted(inner), brush);
}

void PainterDc::TextOut(int32_t x, int32_t y, const QString& text) {
  if (text.isEmpty() || !Prepare()) return;
  const QFont font(QtFont(), p_->device());
  const QFontMetrics fm(font, p_->device());
  const int w = fm.horizontalAdvance(text);
  const int h = fm.height();
  const int asc = fm.ascent();
  if (const std::optional<RectI> shown = ShownBox()) {
    // The cell lies within its width and height of (x, y), whatever the
    // alignment and the turn: text that cannot show is not drawn.
    const double reach = static_cast<double>(w) + h + 1;
    if (!Meets(x - reach, y - reach, x + reach, y + reach, *shown)) return;
  }
  int dx = 0;
  if ((s_.align & ta::kCenter) == ta::kCenter)
    dx = -w / 2;
  else if ((s_.align & ta::kRight) == ta::kRight)
    dx = -w;
  int dy = 0;
  if ((s_.align & ta::kBaseline) == ta::kBaseline)
    dy = -asc;
  else if ((s_.align & ta::kBottom) == ta::kBottom)
    dy = -h;
  p_->save();
  p_->translate(x, y);
  if (s_.font.escapement % 3600 != 0) p_->rotate(-s_.font.escapement / 10.0);
  if (s_.bkMode == BkMode::Opaque) p_->fillRect(QRect(dx, dy, w, h), ToQColor(s_.bkColor));
  p_->setFont(font);
  p_->setPen(ToQColor(s_.textColor));
  p_->drawText(QPoint(dx, dy + asc), text);
  p_->restore();
}

SizeL PainterDc::TextExtent(const QString& text) const {
  const QFont font = p_ != nullptr ? QFont(QtFont(), p_->device()) : QtFont();
  const QFontMetrics fm = p_ != nullptr ? QFontMetrics(font, p_->device()) : QFontMetrics(font);
  return SizeL{fm.horizontalAdvance(text), fm.height()};
}

void PainterDc::BeginPath() {
  path_ = QPainterPath();
  pathWidened_ = false;
  pathState_ = PathState::Open;
}

void PainterDc::EndPath() {
  if (pathState_ == PathState::Open) pathState_ = PathState::Closed;
}

void PainterDc::AbortPath() {
  path_ = QPainterPath();
  pathState_ = PathState::None;
}

void PainterDc::CloseFigure() {
  if (pathState_ == PathState::Open) path_.closeSubpath();
}

QRegion PainterDc::PathRegion(const QPainterPath& path, bool winding) const {
  return Region::FromPath(path, winding).qt();
}

bool PainterDc::FillPath() {
  if (pathState_ != PathState::Closed) return false;
  const QRegion region = Region::FromPath(path_, pathWidened_ || s_.fill == PolyFill::Winding, ShownBox()).qt();
  AbortPath();
  if (Prepare()) FillRegionWith(region, s_.brush);
  return true;
}

bool PainterDc::StrokePath() {
  if (pathState_ != PathState::Closed) return false;
  const QPainterPath path = path_;
  AbortPath();
  if (!Prepare()) return true;
  for (const QPolygonF& poly : path.toSubpathPolygons()) StrokePoints(HeldPolygon(poly));
  return true;
}

bool PainterDc::WidenPath() {
  if (pathState_ != PathState::Closed) return false;
  QPainterPathStroker stroker;
  stroker.setWidth(std::max(1, s_.pen.width));
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  path_ = stroker.createStroke(path_);
  pathWidened_ = true;
  return true;
}

std::optional<Region> PainterDc::PathToRegion() {
  if (pathState_ != PathState::Closed) return std::nullopt;
  Region region(PathRegion(path_, pathWidened_ || s_.fill == PolyFill::Winding));
  AbortPath();
  return region;
}

void PainterDc::PlayRecording(const Recording& recording) {
  if (recording.IsEmpty() || !Prepare()) return;
  recording.Play(*p_);
}

ImageDc::ImageDc(QImage& image) {
  if (!image.isNull() && painter_.begin(&image)) {
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    Attach(&painter_);
  }
}

ImageDc::~ImageDc() {
  Detach();
  if (painter_.isActive()) painter_.end();
}

PictureDc::PictureDc() {
  if (painter_.begin(&device_)) Attach(&painter_);
}

PictureDc::~PictureDc() {
  Detach();
  if (painter_.isActive()) painter_.end();
}

void PictureDc::ObjectBegin(int64_t key) {
  FlushRuns();
  if (!finished_) device_.ObjectBegin(key);
}

void PictureDc::ObjectEnd() {
  FlushRuns();
  if (!finished_) device_.ObjectEnd();
}

Recording PictureDc::Finish() {
  if (finished_) return Recording();
  finished_ = true;
  Detach();
  if (painter_.isActive()) painter_.end();
  return device_.Take();
}

}  // namespace hgn::gdi
