// Replaying a recording into the metafile. A recording holds what a painter
// drew: pixel runs, polylines, paths, texts and clip changes. They come back
// here through a paint engine and are redrawn with the device context's own
// primitives, so they reach the file as vector records.

#include <cmath>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include "platform/emf/emf_dc.h"

namespace hgn::emf {

namespace {

// Alpha is dropped, so a half-transparent colour is drawn at full strength.
gdi::Rgb FromQColor(const QColor& c) { return gdi::MakeRgb(c.red(), c.green(), c.blue()); }

// Rounds to the nearest whole unit, halves away from zero (2.5 gives 3, -2.5 gives -3). Values
// beyond the 32-bit range are clamped first, since casting them would not keep their value. The
// first test is negated so that NaN, which fails every comparison, ends there too.
int32_t Px(double v) {
  if (!(v > INT32_MIN)) return INT32_MIN;
  if (v > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(std::lround(v));
}

gdi::Pen FromQPen(const QPen& pen) {
  gdi::Pen p;
  switch (pen.style()) {
    case Qt::NoPen: return gdi::Pen{gdi::PenStyle::Null, 1, 0};
    case Qt::DashLine: p.style = gdi::PenStyle::Dash; break;
    case Qt::DotLine: p.style = gdi::PenStyle::Dot; break;
    case Qt::DashDotLine: p.style = gdi::PenStyle::DashDot; break;
    case Qt::DashDotDotLine: p.style = gdi::PenStyle::DashDotDot; break;
    default: p.style = gdi::PenStyle::Solid; break;
  }
  p.width = pen.isCosmetic() || pen.widthF() <= 1 ? 1 : Px(pen.widthF());
  p.color = FromQColor(pen.color());
  return p;
}

gdi::Brush FromQBrush(const QBrush& brush) {
  const gdi::Rgb c = FromQColor(brush.color());
  switch (brush.style()) {
    case Qt::NoBrush: return gdi::NullBrush();
    case Qt::HorPattern: return gdi::HatchBrush(gdi::HatchStyle::Horizontal, c);
    case Qt::VerPattern: return gdi::HatchBrush(gdi::HatchStyle::Vertical, c);
    case Qt::CrossPattern: return gdi::HatchBrush(gdi::HatchStyle::Cross, c);
    case Qt::BDiagPattern: return gdi::HatchBrush(gdi::HatchStyle::BDiagonal, c);
    case Qt::FDiagPattern: return gdi::HatchBrush(gdi::HatchStyle::FDiagonal, c);
    case Qt::DiagCrossPattern: return gdi::HatchBrush(gdi::HatchStyle::DiagCross, c);
    default: return gdi::SolidBrush(c);  // other patterns and gradients: their colour
  }
}

// Claiming AllFeatures makes QPainter pass primitives on without emulating them. Coordinates
// therefore arrive untransformed, and each draw call maps them through the transform last stored
// by updateState.
class ReplayEngine final : public QPaintEngine {
 public:
  ReplayEngine(gdi::Dc& dc, gdi::Rop2 baseRop) : QPaintEngine(AllFeatures), dc_(dc), baseRop_(baseRop) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }

  // Only the parts marked dirty are valid news; the rest keeps its stored value. The transform has
  // to be taken over before the clips, because both kinds of clip are mapped through it.
  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags dirty = state.state();
    if (dirty & DirtyPen) pen_ = state.pen();
    if (dirty & DirtyBrush) brush_ = state.brush();
    if (dirty & DirtyFont) font_ = state.font();
    if (dirty & DirtyTransform) transform_ = state.transform();
    // XOR is the one composition mode carried over; any other returns to the raster operation that
    // was current when the replay began.
    if (dirty & DirtyCompositionMode)
      dc_.SetRop2(state.compositionMode() == QPainter::RasterOp_SourceXorDestination ? gdi::Rop2::XorPen : baseRop_);
    if (dirty & DirtyClipRegion) Clip(state.clipOperation(), gdi::Region(transform_.map(state.clipRegion())));
    if (dirty & DirtyClipPath)
      Clip(state.clipOperation(), gdi::Region::FromPath(transform_.map(state.clipPath()),
                                                        state.clipPath().fillRule() == Qt::WindingFill));
    // The stored clip is dropped together with the selected one, otherwise a later intersection
    // would still be cut by it.
    if ((dirty & DirtyClipEnabled) && !state.isClipEnabled()) {
      clip_.reset();
      dc_.SelectClipRgn(nullptr);
    }
  }

  void drawRects(const QRect* rects, int n) override {
    for (int i = 0; i < n; ++i) DrawRect(QRectF(rects[i]));
  }
  void drawRects(const QRectF* rects, int n) override {
    for (int i = 0; i < n; ++i) DrawRect(rects[i]);
  }

  void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override {
    std::vector<gdi::PointL> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const QPointF q = transform_.map(pts[i]);
      out.push_back(gdi::PointL{Px(q.x()), Px(q.y())});
    }
    dc_.SelectPen(FromQPen(pen_));
    // A polyline stays open and unfilled, so it needs neither brush nor fill mode. In the other
    // modes a missing pen or brush is selected as a null one, which lets a single Polygon call
    // cover fill only, outline only or both.
    if (mode == PolylineMode) {
      dc_.Polyline(out.data(), n);
      return;
    }
    dc_.SelectBrush(FromQBrush(brush_));
    dc_.SetPolyFillMode(mode == WindingMode ? gdi::PolyFill::Winding : gdi::PolyFill::Alternate);
    dc_.Polygon(out.data(), n);
  }
  void drawPolygon(const QPoint* pts, int n, PolygonDrawMode mode) override {
    QPolygonF poly;
    for (int i = 0; i < n; ++i) poly << QPointF(pts[i]);
    drawPolygon(poly.constData(), n, mode);
  }

  // Fill and outline are drawn separately, the fill first so that the line lies on top. The path
  // is mapped before it is flattened, so curves are split into segments at their final size. Each
  // subpath gets its own polyline, which keeps stray lines from joining them.
  void drawPath(const QPainterPath& path) override {
    const QPainterPath mapped = transform_.map(path);
    if (brush_.style() != Qt::NoBrush)
      dc_.FillRgn(gdi::Region::FromPath(mapped, path.fillRule() == Qt::WindingFill), FromQBrush(brush_));
    if (pen_.style() == Qt::NoPen) return;
    dc_.SelectPen(FromQPen(pen_));
    for (const QPolygonF& poly : mapped.toSubpathPolygons()) {
      std::vector<gdi::PointL> out;
      for (const QPointF& q : poly) out.push_back(gdi::PointL{Px(q.x()), Px(q.y())});
      dc_.Polyline(out.data(), static_cast<int>(out.size()));
    }
  }

  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QFont f = item.font();
    gdi::LogFont lf;
    lf.faceName = f.family();
    // pixelSize is -1 for a font set in points; the size is then converted at the reference
    // resolution, so 72 points give kReferenceDpi pixels.
    const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * kReferenceDpi / 72.0;
    lf.height = -std::max(1, Px(px));  // the em height
    lf.weight = f.weight();
    lf.italic = f.italic();
    lf.underline = f.underline();
    lf.strikeOut = f.strikeOut();
    // A painter turned clockwise by a is text turned counter-clockwise by -a.
    const double turn = -std::atan2(transform_.m12(), transform_.m11()) * 1800.0 / M_PI;
    // Angles are in tenths of a degree. A painter turned by 90 degrees has m11 = 0 and m12 = 1, so
    // atan2 gives pi/2 and the result is -900: text running downwards.
    lf.escapement = lf.orientation = Px(turn);
    dc_.SelectFont(lf);
    dc_.SetTextColor(FromQColor(pen_.color()));
    dc_.SetBkMode(gdi::BkMode::Transparent);
    // Qt hands over the left end of the baseline as the text position, so the alignment must match
    // or the text would shift vertically.
    dc_.SetTextAlign(gdi::ta::kLeft | gdi::ta::kBaseline);
    const QPointF at = transform_.map(p);
    dc_.TextOut(Px(at.x()), Px(at.y()), item.text());
  }

  // Recordings of the drawing device hold no images.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

 private:
  // Keeps clip_ equal to the region selected into the device context. Intersecting needs the
  // former region, hence the copy; with no clip held, an intersection simply becomes the new
  // region.
  void Clip(Qt::ClipOperation op, const gdi::Region& region) {
    if (op == Qt::NoClip) {
      clip_.reset();
      dc_.SelectClipRgn(nullptr);
      return;
    }
    clip_ = op == Qt::IntersectClip && clip_ ? gdi::Region::Combine(*clip_, region, gdi::RegionOp::And) : region;
    dc_.SelectClipRgn(&*clip_);
  }

  void DrawRect(const QRectF& rect) {
    const QPolygonF corners = transform_.map(QPolygonF(rect));
    const QRect box = corners.boundingRect().toAlignedRect();
    if (brush_.style() != Qt::NoBrush) {
      // Unscaled, unturned rectangles fill the smallest whole-number box around them.
      // QRect::right() is the last column inside, so 1 is added to get the edge: x from 0.5 to
      // 10.5 aligns to left 0 and right() 10, giving edges 0 and 11. Other transforms fill the
      // polygon of the mapped corners.
      const gdi::Region area = transform_.isScaling() || transform_.isRotating()
                                   ? gdi::Region(QRegion(corners.toPolygon()))
                                   : gdi::Region::FromRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
      dc_.FillRgn(area, FromQBrush(brush_));
    }
    if (pen_.style() != Qt::NoPen) {
      dc_.SelectPen(FromQPen(pen_));
      std::vector<gdi::PointL> ring;
      for (const QPointF& q : corners) ring.push_back(gdi::PointL{Px(q.x()), Px(q.y())});
      ring.push_back(ring.front());
      dc_.Polyline(ring.data(), static_cast<int>(ring.size()));
    }
  }

  gdi::Dc& dc_;
  gdi::Rop2 baseRop_;
  QPen pen_;
  QBrush brush_;
  QFont font_;
  QTransform transform_;
  // In mapped coordinates, like the regions passed to Clip; empty while no clip is set.
  std::optional<gdi::Region> clip_;
};

// Exists because QPainter can only paint on a device: it supplies the engine and the metrics and
// stores no drawing. The engine is borrowed and must outlive it.
class ReplayDevice final : public QPaintDevice {
 public:
  explicit ReplayDevice(ReplayEngine& engine) : engine_(engine) {}
  ~ReplayDevice() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  // Width and height are equal and large, and the resolution is the one drawTextItem uses to
  // convert points, so text laid out by the painter agrees with the font selected for it.
  int metric(PaintDeviceMetric m) const override {
    constexpr int kSide = 1 << 20;
    switch (m) {
      case PdmWidth:
      case PdmHeight: return kSide;
      case PdmWidthMM:
      case PdmHeightMM: return static_cast<int>(kSide * 25.4 / kReferenceDpi);
      // The number of 32-bit colours does not fit an int, so the largest int stands for it.
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return kReferenceDpi;
      case PdmDevicePixelRatio: return 1;
      // Qt divides this by the same scale, which yields a ratio of exactly 1.
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  ReplayEngine& engine_;
};

}  // namespace

// Does nothing for an empty recording or once the metafile is finished. Otherwise the replay runs
// between SaveDc and RestoreDc, so the pens, fonts, clips and modes it selects do not leak into
// later drawing.
void EmfDc::PlayRecording(const gdi::Recording& recording) {
  if (recording.IsEmpty() || finished_) return;
  // The recording's own state changes end with it.
  const int level = SaveDc();
  ReplayEngine engine(*this, s_.rop);
  ReplayDevice device(engine);
  {
    // The inner scope ends the painter before the state is restored and while the device and
    // engine it uses still exist.
    QPainter painter(&device);
    if (painter.isActive()) recording.Play(painter);
  }
  RestoreDc(level);
}

}  // namespace hgn::emf
