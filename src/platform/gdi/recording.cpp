#include "platform/gdi/recording.h"

#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>
#include <QTextItem>

namespace hgn::gdi {

namespace {

// One change of the painter's state, as the engine was told of it.
struct StateOp {
  QPaintEngine::DirtyFlags dirty;
  QPen pen;
  QBrush brush;
  QPointF brushOrigin;
  QBrush background;
  Qt::BGMode backgroundMode = Qt::TransparentMode;
  QFont font;
  QTransform transform;
  Qt::ClipOperation clipOperation = Qt::NoClip;
  QRegion clipRegion;
  QPainterPath clipPath;
  bool clipEnabled = false;
  QPainter::RenderHints hints;
  QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
  qreal opacity = 1.0;
};

struct RectsOp {
  std::vector<QRect> rects;
};
struct RectsFOp {
  std::vector<QRectF> rects;
};
struct PolygonOp {
  QPolygonF points;
  QPaintEngine::PolygonDrawMode mode;
};
struct PathOp {
  QPainterPath path;
};
struct EllipseOp {
  QRectF rect;
};
struct LinesOp {
  std::vector<QLineF> lines;
};
struct PointsOp {
  QPolygonF points;
};
struct TextOp {
  QPointF at;
  QString text;
  QFont font;
};
struct PixmapOp {
  QRectF target;
  QPixmap pixmap;
  QRectF source;
};
struct ImageOp {
  QRectF target;
  QImage image;
  QRectF source;
  Qt::ImageConversionFlags flags;
};

using OpVariant = std::variant<StateOp, RectsOp, RectsFOp, PolygonOp, PathOp, EllipseOp, LinesOp, PointsOp, TextOp,
                               PixmapOp, ImageOp>;

// Every operation moves without throwing, but a brush, a font and a path do
// not say so of themselves: said here, a growing list moves its operations
// rather than copying each one (and every rectangle of a run) again.
struct Op : OpVariant {
  using OpVariant::OpVariant;
  Op(const Op&) = default;
  Op(Op&&) noexcept = default;
  Op& operator=(const Op&) = default;
  Op& operator=(Op&&) noexcept = default;
  ~Op() = default;
};
static_assert(std::is_nothrow_move_constructible_v<Op>);

// The dots per inch a recording reports, the same as the platform's other
// recordings, so that fonts sized in points keep their size.
int RecordingDpi() {
  static const int dpi = QPicture().logicalDpiX();
  return dpi;
}

}  // namespace

// The operations [begin, end) that drew one marked object.
struct ObjectSpan {
  int64_t key = 0;
  size_t begin = 0, end = 0;
};

struct DisplayList {
  std::vector<Op> ops;
  std::vector<ObjectSpan> spans;  // in the order drawn
  bool spansValid = true;         // false after bounds that nested or did not close
};

class RecordingDevice::Engine final : public QPaintEngine {
 public:
  Engine() : QPaintEngine(AllFeatures), list_(std::make_shared<DisplayList>()) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return static_cast<Type>(kEngineType); }

  // Records what really changed: a painter marks a value changed whenever it
  // is set (a filled rectangle sets the pen and brush and puts them back), and
  // only real changes may stand between two runs of rectangles that are to be
  // kept as one. Nothing is known before the first change.
  void updateState(const QPaintEngineState& state) override {
    StateOp op;
    const DirtyFlags dirty = state.state();
    auto changed = [&](DirtyFlag flag, bool differs) {
      if (!(dirty & flag) || ((known_ & flag) && !differs)) return false;
      known_ |= flag;
      op.dirty |= flag;
      return true;
    };
    if (changed(DirtyPen, state.pen() != cur_.pen)) cur_.pen = op.pen = state.pen();
    if (changed(DirtyBrush, state.brush() != cur_.brush)) cur_.brush = op.brush = state.brush();
    if (changed(DirtyBrushOrigin, state.brushOrigin() != cur_.brushOrigin))
      cur_.brushOrigin = op.brushOrigin = state.brushOrigin();
    if (changed(DirtyBackground, state.backgroundBrush() != cur_.background))
      cur_.background = op.background = state.backgroundBrush();
    if (changed(DirtyBackgroundMode, state.backgroundMode() != cur_.backgroundMode))
      cur_.backgroundMode = op.backgroundMode = state.backgroundMode();
    if (changed(DirtyFont, state.font() != cur_.font)) cur_.font = op.font = state.font();
    if (changed(DirtyTransform, state.transform() != cur_.transform))
      cur_.transform = op.transform = state.transform();
    // Clip changes are kept as they come: each combines with the clip before it.
    if (dirty & (DirtyClipRegion | DirtyClipPath)) op.clipOperation = state.clipOperation();
    if (dirty & DirtyClipRegion) {
      op.dirty |= DirtyClipRegion;
      op.clipRegion = state.clipRegion();
    }
    if (dirty & DirtyClipPath) {
      op.dirty |= DirtyClipPath;
      op.clipPath = state.clipPath();
    }
    if (changed(DirtyClipEnabled, state.isClipEnabled() != cur_.clipEnabled))
      cur_.clipEnabled = op.clipEnabled = state.isClipEnabled();
    if (changed(DirtyHints, state.renderHints() != cur_.hints)) cur_.hints = op.hints = state.renderHints();
    // A mode is kept whenever it is set (a hatch sets its own mode even when
    // it is the one in force, so that it holds in whatever mode the recording
    // is replayed), except the painter's initial one.
    if ((dirty & DirtyCompositionMode) &&
        !(first_ && state.compositionMode() == QPainter::CompositionMode_SourceOver)) {
      op.dirty |= DirtyCompositionMode;
      cur_.composition = op.composition = state.compositionMode();
    }
    first_ = false;
    if (changed(DirtyOpacity, state.opacity() != cur_.opacity)) cur_.opacity = op.opacity = state.opacity();
    if (op.dirty != 0) Push(std::move(op));
  }

  // Runs are not joined across an object's bounds, so that each object's
  // drawing is whole operations of its own.
  void ObjectBegin(int64_t key) {
    if (open_) list_->spansValid = false;
    open_ = true;
    openKey_ = key;
    openBegin_ = list_->ops.size();
    split_ = true;
  }
  void ObjectEnd() {
    if (!open_) {
      list_->spansValid = false;
      return;
    }
    open_ = false;
    list_->spans.push_back(ObjectSpan{openKey_, openBegin_, list_->ops.size()});
    split_ = true;
  }

  void drawRects(const QRect* rects, int n) override {
    if (n <= 0) return;
    auto* last = list_->ops.empty() || split_ ? nullptr : std::get_if<RectsOp>(&list_->ops.back());
    if (last == nullptr) {
      Push(RectsOp{});
      last = std::get_if<RectsOp>(&list_->ops.back());
    }
    last->rects.insert(last->rects.end(), rects, rects + n);
  }
  void drawRects(const QRectF* rects, int n) override {
    if (n <= 0) return;
    auto* last = list_->ops.empty() || split_ ? nullptr : std::get_if<RectsFOp>(&list_->ops.back());
    if (last == nullptr) {
      Push(RectsFOp{});
      last = std::get_if<RectsFOp>(&list_->ops.back());
    }
    last->rects.insert(last->rects.end(), rects, rects + n);
  }
  void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override {
    Push(PolygonOp{QPolygonF(QList<QPointF>(pts, pts + n)), mode});
  }
  void drawPolygon(const QPoint* pts, int n, PolygonDrawMode mode) override {
    QPolygonF poly;
    poly.reserve(n);
    for (int i = 0; i < n; ++i) poly << QPointF(pts[i]);
    Push(PolygonOp{std::move(poly), mode});
  }
  void drawPath(const QPainterPath& path) override { Push(PathOp{path}); }
  void drawEllipse(const QRectF& rect) override { Push(EllipseOp{rect}); }
  void drawEllipse(const QRect& rect) override { Push(EllipseOp{QRectF(rect)}); }
  void drawLines(const QLineF* lines, int n) override { Push(LinesOp{std::vector<QLineF>(lines, lines + n)}); }
  void drawLines(const QLine* lines, int n) override {
    LinesOp op;
    for (int i = 0; i < n; ++i) op.lines.emplace_back(lines[i]);
    Push(std::move(op));
  }
  void drawPoints(const QPointF* pts, int n) override { Push(PointsOp{QPolygonF(QList<QPointF>(pts, pts + n))}); }
  void drawPoints(const QPoint* pts, int n) override {
    QPolygonF poly;
    for (int i = 0; i < n; ++i) poly << QPointF(pts[i]);
    Push(PointsOp{std::move(poly)});
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override { Push(TextOp{p, item.text(), item.font()}); }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { Push(PixmapOp{r, pm, sr}); }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
    Push(ImageOp{r, image, sr, flags});
  }

  // A recording that drew nothing is still a recording (not an empty slot).
  Recording Take() {
    if (open_) list_->spansValid = false;
    Recording out(std::move(list_));
    list_ = std::make_shared<DisplayList>();
    cur_ = StateOp{};
    known_ = {};
    first_ = true;
    open_ = false;
    split_ = false;
    return out;
  }

 private:
  template <class T>
  void Push(T&& op) {
    list_->ops.emplace_back(std::forward<T>(op));
    split_ = false;
  }

  std::shared_ptr<DisplayList> list_;
  StateOp cur_;
  DirtyFlags known_;
  bool first_ = true;
  bool open_ = false;   // inside an object's bounds
  bool split_ = false;  // the next run starts an operation of its own
  int64_t openKey_ = 0;
  size_t openBegin_ = 0;
};

RecordingDevice::RecordingDevice() : engine_(std::make_unique<Engine>()) {}

RecordingDevice::~RecordingDevice() = default;

QPaintEngine* RecordingDevice::paintEngine() const { return engine_.get(); }

Recording RecordingDevice::Take() { return engine_->Take(); }

void RecordingDevice::ObjectBegin(int64_t key) { engine_->ObjectBegin(key); }

void RecordingDevice::ObjectEnd() { engine_->ObjectEnd(); }

int RecordingDevice::metric(PaintDeviceMetric metric) const {
  // As large as any sheet at any zoom; what lies outside a target is clipped
  // when the recording is replayed.
  constexpr int kSide = 1 << 24;
  const int dpi = RecordingDpi();
  switch (metric) {
    case PdmWidth:
    case PdmHeight: return kSide;
    case PdmWidthMM:
    case PdmHeightMM: return static_cast<int>(static_cast<double>(kSide) * 25.4 / dpi);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: break;
  }
  return QPaintDevice::metric(metric);
}

namespace {

// Applies one recorded state change; the recorded transform is relative to
// the painter's transform when the replay began.
void ApplyState(QPainter& painter, const StateOp& s, const QTransform& base) {
  using E = QPaintEngine;
  if (s.dirty & E::DirtyPen) painter.setPen(s.pen);
  if (s.dirty & E::DirtyBrush) painter.setBrush(s.brush);
  if (s.dirty & E::DirtyBrushOrigin) painter.setBrushOrigin(s.brushOrigin);
  if (s.dirty & E::DirtyBackground) painter.setBackground(s.background);
  if (s.dirty & E::DirtyBackgroundMode) painter.setBackgroundMode(s.backgroundMode);
  if (s.dirty & E::DirtyFont) painter.setFont(s.font);
  if (s.dirty & E::DirtyTransform) painter.setWorldTransform(s.transform * base);
  if (s.dirty & E::DirtyClipRegion) painter.setClipRegion(s.clipRegion, s.clipOperation);
  if (s.dirty & E::DirtyClipPath) painter.setClipPath(s.clipPath, s.clipOperation);
  if (s.dirty & E::DirtyClipEnabled) painter.setClipping(s.clipEnabled);
  if (s.dirty & E::DirtyHints) {
    painter.setRenderHints(~s.hints, false);
    painter.setRenderHints(s.hints, true);
  }
  if (s.dirty & E::DirtyCompositionMode) {
    // Set even when it is the painter's mode already, so that a recording
    // replayed into another recording keeps it.
    if (painter.compositionMode() == s.composition)
      painter.setCompositionMode(s.composition == QPainter::CompositionMode_Source
                                     ? QPainter::CompositionMode_SourceOver
                                     : QPainter::CompositionMode_Source);
    painter.setCompositionMode(s.composition);
  }
  if (s.dirty & E::DirtyOpacity) painter.setOpacity(s.opacity);
}

}  // namespace

namespace {

// Which operations drawing the objects `keys` are to be left out; nothing
// when a key does not name exactly one span.
std::optional<std::vector<char>> DroppedOps(const DisplayList& list, std::span<const int64_t> keys,
                                            std::unordered_map<int64_t, int>& wanted) {
  if (!list.spansValid) return std::nullopt;
  const std::vector<Op>& ops = list.ops;
  for (int64_t k : keys) wanted.emplace(k, 0);
  std::vector<char> drop(ops.size(), 0);
  for (const ObjectSpan& sp : list.spans) {
    auto it = wanted.find(sp.key);
    if (it == wanted.end()) continue;
    if (++it->second > 1 || sp.end > ops.size() || sp.begin > sp.end) return std::nullopt;
    for (size_t i = sp.begin; i < sp.end; ++i) drop[i] = std::holds_alternative<StateOp>(ops[i]) ? 0 : 1;
  }
  for (const auto& [k, n] : wanted)
    if (n != 1) return std::nullopt;
  return drop;
}

// Moves (or copies) the kept operations of `from` into `to` and the spans of
// the objects not left out, renumbered.
template <class From>
void KeepOps(From&& from, const std::vector<char>& drop, const std::unordered_map<int64_t, int>& wanted,
             DisplayList& to) {
  const size_t n = from.ops.size();
  std::vector<size_t> newIndex(n + 1);
  std::vector<ObjectSpan> spans;
  spans.reserve(from.spans.size());
  if constexpr (std::is_const_v<std::remove_reference_t<From>>) {
    std::vector<Op> kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      newIndex[i] = kept.size();
      if (!drop[i]) kept.push_back(from.ops[i]);
    }
    newIndex[n] = kept.size();
    to.ops = std::move(kept);
  } else {
    // In place: the kept operations close up over the dropped ones, with no
    // second list (a drawing of many objects is a long one).
    std::vector<Op>& ops = from.ops;
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
      newIndex[i] = k;
      if (drop[i]) continue;
      if (k != i) ops[k] = std::move(ops[i]);
      ++k;
    }
    newIndex[n] = k;
    ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(k), ops.end());
    if (&to.ops != &ops) to.ops = std::move(ops);
  }
  for (const ObjectSpan& sp : from.spans)
    if (wanted.find(sp.key) == wanted.end()) spans.push_back(ObjectSpan{sp.key, newIndex[sp.begin], newIndex[sp.end]});
  to.spans = std::move(spans);
  to.spansValid = true;
}

}  // namespace

bool Recording::LeaveOut(std::span<const int64_t> keys) {
  if (list_ == nullptr) return false;
  std::unordered_map<int64_t, int> wanted;
  const std::optional<std::vector<char>> drop = DroppedOps(*list_, keys, wanted);
  if (!drop) return false;
  if (list_.use_count() == 1) {
    // Ours alone: nobody else sees the list change.
    auto& list = const_cast<DisplayList&>(*list_);
    KeepOps(list, *drop, wanted, list);
  } else {
    auto out = std::make_shared<DisplayList>();
    KeepOps(std::as_const(*list_), *drop, wanted, *out);
    list_ = std::move(out);
  }
  return true;
}

void Recording::Play(QPainter& painter) const {
  if (list_ == nullptr || !painter.isActive()) return;
  painter.save();
  const QTransform base = painter.worldTransform();
  // Runs of rectangles one after another (the drawings of objects recorded
  // within their bounds) are painted in one call, as one run would be.
  std::vector<QRect> joined;
  const std::vector<Op>& ops = list_->ops;
  for (size_t i = 0; i < ops.size(); ++i) {
    const Op& op = ops[i];
    if (const auto* r = std::get_if<RectsOp>(&op); r != nullptr && i + 1 < ops.size() &&
                                                   std::holds_alternative<RectsOp>(ops[i + 1])) {
      joined.assign(r->rects.begin(), r->rects.end());
      while (i + 1 < ops.size()) {
        const auto* next = std::get_if<RectsOp>(&ops[i + 1]);
        if (next == nullptr) break;
        joined.insert(joined.end(), next->rects.begin(), next->rects.end());
        ++i;
      }
      painter.drawRects(joined.data(), static_cast<int>(joined.size()));
      continue;
    }
    std::visit(
        [&](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, StateOp>) {
            ApplyState(painter, o, base);
          } else if constexpr (std::is_same_v<T, RectsOp>) {
            painter.drawRects(o.rects.data(), static_cast<int>(o.rects.size()));
          } else if constexpr (std::is_same_v<T, RectsFOp>) {
            painter.drawRects(o.rects.data(), static_cast<int>(o.rects.size()));
          } else if constexpr (std::is_same_v<T, PolygonOp>) {
            switch (o.mode) {
              case QPaintEngine::PolylineMode: painter.drawPolyline(o.points); break;
              case QPaintEngine::WindingMode: painter.drawPolygon(o.points, Qt::WindingFill); break;
              case QPaintEngine::ConvexMode: painter.drawConvexPolygon(o.points); break;
              default: painter.drawPolygon(o.points, Qt::OddEvenFill); break;
            }
          } else if constexpr (std::is_same_v<T, PathOp>) {
            painter.drawPath(o.path);
          } else if constexpr (std::is_same_v<T, EllipseOp>) {
            painter.drawEllipse(o.rect);
          } else if constexpr (std::is_same_v<T, LinesOp>) {
            painter.drawLines(o.lines.data(), static_cast<int>(o.lines.size()));
          } else if constexpr (std::is_same_v<T, PointsOp>) {
            painter.drawPoints(o.points);
          } else if constexpr (std::is_same_v<T, TextOp>) {
            const QFont font = painter.font();
            painter.setFont(o.font);
            painter.drawText(o.at, o.text);
            painter.setFont(font);
          } else if constexpr (std::is_same_v<T, PixmapOp>) {
            painter.drawPixmap(o.target, o.pixmap, o.source);
          } else if constexpr (std::is_same_v<T, ImageOp>) {
            painter.drawImage(o.target, o.image, o.source, o.flags);
          }
        },
        op);
  }
  painter.restore();
}

}  // namespace hgn::gdi
