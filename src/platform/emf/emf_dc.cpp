#include "platform/emf/emf_dc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainterPathStroker>
#include <QSaveFile>

#include "platform/gdi/fonts.h"

namespace hgn::emf {

using gdi::PointL;

namespace {

// Record types of the format.
enum : uint32_t {
  kHeader = 1,
  kPolygon = 3,
  kPolyline = 4,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetViewportExtEx = 11,
  kEof = 14,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kIntersectClipRect = 30,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kArc = 45,
  kLineTo = 54,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokePath = 64,
  kWidenPath = 66,
  kSelectClipPath = 67,
  kAbortPath = 68,
  kFillRgn = 71,
  kFrameRgn = 72,
  kExtSelectClipRgn = 75,
  kExtCreateFontIndirectW = 82,
  kExtTextOutW = 84,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
};

// Stock objects: the device context's own, never created nor deleted.
constexpr uint32_t kStockWhiteBrush = 0x80000000;
constexpr uint32_t kStockNullBrush = 0x80000005;
constexpr uint32_t kStockBlackPen = 0x80000007;
constexpr uint32_t kStockNullPen = 0x80000008;
constexpr uint32_t kStockSystemFont = 0x8000000D;
constexpr uint32_t kMaxHandle = 0xFFFE;  // the header counts handles in 16 bits
// Waiting pixel runs written in one record at most (about 48 KB of points).
constexpr size_t kMaxPixelRuns = 4096;

constexpr uint32_t kMapModeAnisotropic = 8;
constexpr uint32_t kRgnCopy = 5;
constexpr uint32_t kGraphicsModeCompatible = 1;
constexpr int32_t kHeaderSize = 108;
// The reference screen: 1920 by 1440 pixels of exactly 1/96 inch.
constexpr int32_t kDevicePxX = 1920;
constexpr int32_t kDevicePxY = 1440;
constexpr int32_t kDeviceMmX = 508;
constexpr int32_t kDeviceMmY = 381;
// Hundredths of a millimetre per reference pixel.
constexpr double kHmmPerPixel = 2540.0 / kReferenceDpi;

int32_t ClampToInt32(double v) {
  if (!(v > INT32_MIN)) return INT32_MIN;  // also NaN
  if (v > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(v);
}

uint32_t ColorRef(gdi::Rgb c) { return static_cast<uint32_t>(c) & 0xFFFFFF; }

uint32_t PenStyleCode(gdi::PenStyle s) {
  switch (s) {
    case gdi::PenStyle::Solid: return 0;
    case gdi::PenStyle::Dash: return 1;
    case gdi::PenStyle::Dot: return 2;
    case gdi::PenStyle::DashDot: return 3;
    case gdi::PenStyle::DashDotDot: return 4;
    case gdi::PenStyle::Null: return 5;
  }
  return 0;
}

uint32_t BrushStyleCode(gdi::BrushStyle s) {
  switch (s) {
    case gdi::BrushStyle::Solid: return 0;
    case gdi::BrushStyle::Null: return 1;
    case gdi::BrushStyle::Hatch: return 2;
  }
  return 0;
}

uint32_t HatchCode(gdi::HatchStyle h) {
  switch (h) {
    case gdi::HatchStyle::Horizontal: return 0;
    case gdi::HatchStyle::Vertical: return 1;
    case gdi::HatchStyle::FDiagonal: return 2;
    case gdi::HatchStyle::BDiagonal: return 3;
    case gdi::HatchStyle::Cross: return 4;
    case gdi::HatchStyle::DiagCross: return 5;
  }
  return 0;
}

bool FitsIn16(const PointL* pts, int n) {
  for (int i = 0; i < n; ++i)
    if (pts[i].x < INT16_MIN || pts[i].x > INT16_MAX || pts[i].y < INT16_MIN || pts[i].y > INT16_MAX) return false;
  return true;
}

// The points with the repeats of the point before them left out.
std::vector<PointL> Distinct(const PointL* pts, int n) {
  std::vector<PointL> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    if (out.empty() || !(out.back() == pts[i])) out.push_back(pts[i]);
  return out;
}

// The box of a shape whose right and bottom edges lie outside, as the
// rectangle through the centres of its outermost pixels.
QRectF InnerBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const double l = std::min(left, right), r = std::max(left, right);
  const double t = std::min(top, bottom), b = std::max(top, bottom);
  return QRectF(l, t, std::max(0.0, r - l - 1), std::max(0.0, b - t - 1));
}

// The arc's curve as a polyline of whole pixels (for the area of a path):
// counter-clockwise from the radial through (xs, ys) to the one through
// (xe, ye), the whole ellipse when both radials are the same.
QPolygonF ArcPoints(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
                    int32_t ye) {
  const QRectF box = InnerBox(left, top, right, bottom);
  const QPointF c = box.center();
  const double a = box.width() / 2, b = box.height() / 2;
  auto param = [&](double px, double py) {
    const double th = std::atan2(-(py - c.y()), px - c.x());
    const double t = std::atan2(a * std::sin(th), b * std::cos(th));
    return std::isfinite(t) ? t : 0.0;
  };
  const double t0 = param(xs, ys);
  double span = param(xe, ye) - t0;
  while (span <= 0) span += 2 * M_PI;
  if (xs == xe && ys == ye) span = 2 * M_PI;
  const int steps = static_cast<int>(std::clamp(std::ceil(span * std::max({a, b, 1.0})), 4.0, 100000.0));
  QPolygonF pts;
  pts.reserve(steps + 1);
  for (int i = 0; i <= steps; ++i) {
    const double t = t0 + span * i / steps;
    pts << QPointF(std::round(c.x() + a * std::cos(t)), std::round(c.y() - b * std::sin(t)));
  }
  return pts;
}

// A font on the reference screen, for advances of the characters.
QFontMetrics ScreenMetrics(const gdi::LogFont& font) {
  static QImage screen = [] {
    QImage im(1, 1, QImage::Format_RGB32);
    im.setDotsPerMeterX(3780);  // 96 dpi
    im.setDotsPerMeterY(3780);
    return im;
  }();
  return QFontMetrics(QFont(gdi::ToQFont(font), &screen), &screen);
}

}  // namespace

// One record being built; the size is filled in when it is emitted.
class EmfDc::Record {
 public:
  explicit Record(uint32_t type) : type_(type) {
    U32(type);
    U32(0);
  }
  [[nodiscard]] uint32_t type() const { return type_; }
  Record& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Record& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Record& U16(uint16_t v) {
    b_.append(static_cast<char>(v & 0xFF));
    b_.append(static_cast<char>(v >> 8));
    return *this;
  }
  Record& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  Record& U8(uint8_t v) {
    b_.append(static_cast<char>(v));
    return *this;
  }
  Record& F32(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return U32(u);
  }
  Record& Rect(const EmfRect& r) { return I32(r.left).I32(r.top).I32(r.right).I32(r.bottom); }
  Record& Raw(const QByteArray& bytes) {
    b_.append(bytes);
    return *this;
  }
  // UTF-16 text in exactly `units` code units, cut or padded with NULs.
  Record& Utf16(const QString& text, int units) {
    for (int i = 0; i < units; ++i) U16(i < text.size() ? text[i].unicode() : 0);
    return *this;
  }
  Record& Pad() {
    while (b_.size() % 4 != 0) b_.append('\0');
    return *this;
  }
  [[nodiscard]] qsizetype Size() const { return b_.size(); }
  QByteArray& bytes() { return b_; }

 private:
  uint32_t type_;
  QByteArray b_;
};

EmfDc::EmfDc(EmfOptions options) : options_(std::move(options)) {
  // The objects a reader starts with are not relied on (some start without
  // a pen): the first drawing selects what it uses.
  f_.pen = 0;
  f_.brush = 0;
  f_.font = 0;
  f_.pos = PointL{0, 0};
  if (options_.mapping) {
    const Mapping& m = *options_.mapping;
    if (m.window.cx == 0 || m.window.cy == 0 || m.viewport.cx == 0 || m.viewport.cy == 0) {
      options_.mapping.reset();
    } else {
      scaleX_ = static_cast<double>(m.viewport.cx) / m.window.cx;
      scaleY_ = static_cast<double>(m.viewport.cy) / m.window.cy;
      Record mode(kSetMapMode);
      mode.U32(kMapModeAnisotropic);
      Emit(mode);
      Record win(kSetWindowExtEx);
      win.I32(m.window.cx).I32(m.window.cy);
      Emit(win);
      Record view(kSetViewportExtEx);
      view.I32(m.viewport.cx).I32(m.viewport.cy);
      Emit(view);
    }
  }
}

EmfDc::~EmfDc() = default;

void EmfDc::Emit(Record& record) {
  if (finished_) return;
  record.Pad();
  QByteArray& b = record.bytes();
  const auto size = static_cast<uint32_t>(b.size());
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  body_.append(b);
  ++records_;
  lastType_ = record.type();
}

// ---- Mapping and bounds -------------------------------------------------

PointL EmfDc::ToDevice(double x, double y) const {
  return PointL{ClampToInt32(std::round(x * scaleX_)), ClampToInt32(std::round(y * scaleY_))};
}

EmfRect EmfDc::Touch(double left, double top, double right, double bottom) {
  const PointL a = ToDevice(left, top);
  const PointL b = ToDevice(right, bottom);
  const EmfRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  EmfRect seen = r;
  if (s_.clip) {
    const gdi::RectI c = s_.clip->Bounds();
    const PointL ca = ToDevice(c.left, c.top);
    const PointL cb = ToDevice(static_cast<double>(c.right) - 1, static_cast<double>(c.bottom) - 1);
    seen.left = std::max(seen.left, std::min(ca.x, cb.x));
    seen.top = std::max(seen.top, std::min(ca.y, cb.y));
    seen.right = std::min(seen.right, std::max(ca.x, cb.x));
    seen.bottom = std::min(seen.bottom, std::max(ca.y, cb.y));
  }
  if (seen.left <= seen.right && seen.top <= seen.bottom) {
    if (!bounds_) {
      bounds_ = seen;
    } else {
      bounds_->left = std::min(bounds_->left, seen.left);
      bounds_->top = std::min(bounds_->top, seen.top);
      bounds_->right = std::max(bounds_->right, seen.right);
      bounds_->bottom = std::max(bounds_->bottom, seen.bottom);
    }
  }
  return r;
}

EmfRect EmfDc::TouchPoints(const PointL* pts, int n, int32_t reach) {
  double l = pts[0].x, t = pts[0].y, r = l, b = t;
  for (int i = 1; i < n; ++i) {
    l = std::min<double>(l, pts[i].x);
    r = std::max<double>(r, pts[i].x);
    t = std::min<double>(t, pts[i].y);
    b = std::max<double>(b, pts[i].y);
  }
  return Touch(l - reach, t - reach, r + reach, b + reach);
}

int32_t EmfDc::PenReach() const {
  if (s_.pen.style == gdi::PenStyle::Null || s_.pen.width <= 1) return 0;
  return s_.pen.width / 2 + 1;
}

std::optional<EmfRect> EmfDc::DrawnBounds() const { return bounds_; }

// ---- What can show ----------------------------------------------------------

std::optional<gdi::RectI> EmfDc::ShownBox() const {
  std::optional<gdi::RectI> box;
  if (s_.clip) box = s_.clip->Bounds();
  if (options_.frame) {
    // The frame in logical units: hundredths of a millimetre to device
    // pixels, then back through the mapping.
    const EmfRect& f = *options_.frame;
    const auto logical = [](double hmm, double scale) { return hmm / kHmmPerPixel / scale; };
    const double x0 = logical(f.left, scaleX_), x1 = logical(f.right, scaleX_);
    const double y0 = logical(f.top, scaleY_), y1 = logical(f.bottom, scaleY_);
    const gdi::RectI frame{ClampToInt32(std::floor(std::min(x0, x1))), ClampToInt32(std::floor(std::min(y0, y1))),
                           ClampToInt32(std::ceil(std::max(x0, x1))) , ClampToInt32(std::ceil(std::max(y0, y1)))};
    box = box ? gdi::RectI{std::max(box->left, frame.left), std::max(box->top, frame.top),
                           std::min(box->right, frame.right), std::min(box->bottom, frame.bottom)}
              : frame;
  }
  if (box) box = gdi::Inflated(*box, kShownRoom);
  return box;
}

bool EmfDc::Unseen(double left, double top, double right, double bottom) const {
  const std::optional<gdi::RectI> box = ShownBox();
  return box && (right < box->left || left > box->right || bottom < box->top || top > box->bottom);
}

std::vector<std::vector<PointL>> EmfDc::ShownPieces(const std::vector<PointL>& line) const {
  const std::optional<gdi::RectI> box = ShownBox();
  if (!box || gdi::AllInside(line, *box)) return {line};
  return gdi::ClipPolyline(line, *box);
}

std::optional<gdi::RegionOutline> EmfDc::ShownOutline(const gdi::Region& region) const {
  std::optional<gdi::RegionOutline> outline = region.Outline();
  const std::optional<gdi::RectI> box = ShownBox();
  if (!outline || !box) return outline;
  gdi::RegionOutline cut;
  cut.mode = outline->mode;
  for (const std::vector<PointL>& poly : outline->polygons) {
    std::vector<PointL> part = gdi::AllInside(poly, *box) ? poly : gdi::ClipPolygon(poly, *box);
    if (part.size() >= 3) cut.polygons.push_back(std::move(part));
  }
  return cut;  // no polygons: nothing of it shows
}

gdi::Region EmfDc::ShownPixels(const gdi::Region& region) const {
  const gdi::RectI box = ShownBox().value_or(gdi::kRegionLimit);
  return gdi::Region::Combine(region, gdi::Region::FromRect(box.left, box.top, box.right, box.bottom),
                              gdi::RegionOp::And);
}

// ---- Objects --------------------------------------------------------------

uint32_t EmfDc::ObjectFor(const Object& value) {
  for (const auto& [handle, obj] : objects_)
    if (obj == value) return handle;
  uint32_t handle = 1;
  while (objects_.count(handle) != 0) ++handle;
  if (handle > kMaxHandle) return 0;
  objects_.emplace(handle, value);
  maxHandle_ = std::max(maxHandle_, handle);
  switch (value.kind) {
    case Object::Kind::Pen: {
      Record r(kCreatePen);
      r.U32(handle).U32(PenStyleCode(value.pen.style)).I32(std::max(0, value.pen.width)).I32(0);
      r.U32(ColorRef(value.pen.color));
      Emit(r);
      break;
    }
    case Object::Kind::Brush: {
      Record r(kCreateBrushIndirect);
      r.U32(handle).U32(BrushStyleCode(value.brush.style)).U32(ColorRef(value.brush.color));
      r.U32(HatchCode(value.brush.hatch));
      Emit(r);
      break;
    }
    case Object::Kind::Font: {
      const gdi::LogFont& lf = value.font;
      Record r(kExtCreateFontIndirectW);
      r.U32(handle);
      // A cell height is written as the character height it gives: readers
      // that take the height for the character height draw the same size.
      const int32_t height = lf.height > 0 ? -gdi::ToQFont(lf).pixelSize() : lf.height;
      r.I32(height).I32(lf.width).I32(lf.escapement).I32(lf.orientation).I32(lf.weight);
      r.U8(lf.italic ? 1 : 0).U8(lf.underline ? 1 : 0).U8(lf.strikeOut ? 1 : 0).U8(lf.charSet);
      r.U8(0).U8(0).U8(0).U8(0);  // precisions, quality, pitch and family: the defaults
      // The family the text is drawn with, where the program draws the face
      // with a font of another name: a reader that does not know the face
      // measures the text with a font of its own choice, wider or narrower,
      // and texts that stand apart in the program's drawing run together in
      // the reader's.
      r.Utf16(QFontInfo(gdi::ToQFont(lf)).family().left(31), 32);
      // The extended part: full name and style left empty, no panose.
      r.Utf16(QString(), 64).Utf16(QString(), 32);
      for (int i = 0; i < 6; ++i) r.U32(0);
      for (int i = 0; i < 12; ++i) r.U8(0);
      Emit(r);
      break;
    }
  }
  return handle;
}

void EmfDc::Select(uint32_t handle, uint32_t& slot) {
  if (handle == 0 || handle == slot) return;
  Record r(kSelectObject);
  r.U32(handle);
  Emit(r);
  slot = handle;
  Collect();
}

void EmfDc::Collect() {
  auto used = [&](uint32_t h) {
    if (f_.pen == h || f_.brush == h || f_.font == h) return true;
    return std::any_of(fileSaved_.begin(), fileSaved_.end(),
                       [h](const FileState& st) { return st.pen == h || st.brush == h || st.font == h; });
  };
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (used(it->first)) {
      ++it;
      continue;
    }
    Record r(kDeleteObject);
    r.U32(it->first);
    Emit(r);
    it = objects_.erase(it);
  }
}

void EmfDc::RealizePen(const gdi::Pen& pen) {
  uint32_t handle = 0;
  if (pen.style == gdi::PenStyle::Null)
    handle = kStockNullPen;
  else if (pen == gdi::SolidPen(1, 0))
    handle = kStockBlackPen;
  else
    handle = ObjectFor(Object{Object::Kind::Pen, pen, {}, {}});
  if (penFolded_ && handle == f_.pen) {
    Record r(kSelectObject);
    r.U32(handle);
    Emit(r);
  }
  penFolded_ = false;
  Select(handle, f_.pen);
  if (f_.pen == handle) f_.penValue = pen;
}

void EmfDc::NoteFoldedPen() {
  // A reader that meets a filled shape outlined by a one-pixel pen of the
  // fill's colour draws the fill alone and forgets its pen for what follows;
  // the same pen is selected once more before it draws again.
  const gdi::Pen& pen = f_.penValue;
  if (s_.brush.style == gdi::BrushStyle::Solid && pen.style == gdi::PenStyle::Solid && pen.width <= 1 &&
      ColorRef(pen.color) == ColorRef(s_.brush.color))
    penFolded_ = true;
}

void EmfDc::RealizeBrush() {
  uint32_t handle = 0;
  if (s_.brush.style == gdi::BrushStyle::Null)
    handle = kStockNullBrush;
  else if (s_.brush == gdi::SolidBrush(0xFFFFFF))
    handle = kStockWhiteBrush;
  else
    handle = ObjectFor(Object{Object::Kind::Brush, {}, s_.brush, {}});
  Select(handle, f_.brush);
}

void EmfDc::RealizeFont() { Select(ObjectFor(Object{Object::Kind::Font, {}, {}, s_.font}), f_.font); }

// ---- State ----------------------------------------------------------------

gdi::Pen EmfDc::SelectPen(const gdi::Pen& pen) { return std::exchange(s_.pen, pen); }
gdi::Brush EmfDc::SelectBrush(const gdi::Brush& brush) { return std::exchange(s_.brush, brush); }
gdi::LogFont EmfDc::SelectFont(const gdi::LogFont& font) { return std::exchange(s_.font, font); }
gdi::Rop2 EmfDc::SetRop2(gdi::Rop2 mode) { return std::exchange(s_.rop, mode); }
gdi::BkMode EmfDc::SetBkMode(gdi::BkMode mode) { return std::exchange(s_.bkMode, mode); }
gdi::Rgb EmfDc::SetBkColor(gdi::Rgb color) { return std::exchange(s_.bkColor, color & 0xFFFFFF); }
gdi::Rgb EmfDc::SetTextColor(gdi::Rgb color) { return std::exchange(s_.textColor, color & 0xFFFFFF); }
uint32_t EmfDc::SetTextAlign(uint32_t flags) { return std::exchange(s_.align, flags); }
gdi::PolyFill EmfDc::SetPolyFillMode(gdi::PolyFill mode) { return std::exchange(s_.fill, mode); }

int EmfDc::SaveDc() {
  FlushPixels();
  saved_.push_back(s_);
  fileSaved_.push_back(f_);
  Record r(kSaveDc);
  Emit(r);
  return static_cast<int>(saved_.size());
}

bool EmfDc::RestoreDc(int level) {
  const int depth = static_cast<int>(saved_.size());
  const int target = level < 0 ? depth + level + 1 : level;  // -1: the last save
  if (target < 1 || target > depth) return false;
  FlushPixels();
  s_ = saved_[static_cast<size_t>(target - 1)];
  saved_.resize(static_cast<size_t>(target - 1));
  Record r(kRestoreDc);
  r.I32(target - 1 - depth);  // relative to the file's own stack
  Emit(r);
  f_ = fileSaved_[static_cast<size_t>(target - 1)];
  f_.pos.reset();
  fileSaved_.resize(static_cast<size_t>(target - 1));
  Collect();
  return true;
}

void EmfDc::SelectClipRgn(const gdi::Region* region) {
  if (region != nullptr)
    s_.clip = *region;
  else
    s_.clip.reset();
}

QByteArray EmfDc::RegionData(const gdi::Region& region, bool toDevice) const {
  QByteArray rects;
  int32_t count = 0;
  EmfRect box{};
  for (const QRect& q : region.qt()) {
    int64_t l = q.left(), t = q.top(), r = static_cast<int64_t>(q.left()) + q.width(),
            b = static_cast<int64_t>(q.top()) + q.height();
    if (toDevice) {
      const PointL a = ToDevice(static_cast<double>(l), static_cast<double>(t));
      const PointL c = ToDevice(static_cast<double>(r), static_cast<double>(b));
      l = std::min(a.x, c.x);
      r = std::max(a.x, c.x);
      t = std::min(a.y, c.y);
      b = std::max(a.y, c.y);
      if (l == r || t == b) continue;  // shrunk to nothing by the mapping
    }
    const EmfRect e{ClampToInt32(static_cast<double>(l)), ClampToInt32(static_cast<double>(t)),
                    ClampToInt32(static_cast<double>(r)), ClampToInt32(static_cast<double>(b))};
    if (count == 0) {
      box = e;
    } else {
      box.left = std::min(box.left, e.left);
      box.top = std::min(box.top, e.top);
      box.right = std::max(box.right, e.right);
      box.bottom = std::max(box.bottom, e.bottom);
    }
    Record tmp(0);
    tmp.Rect(e);
    rects.append(tmp.bytes().mid(8));
    ++count;
  }
  Record head(0);
  head.U32(32).U32(1).I32(count).I32(count * 16).Rect(box);
  return head.bytes().mid(8) + rects;
}

void EmfDc::EmitClip() {
  if (s_.clip && s_.clip->IsRect()) {
    // A rectangle goes as an intersection, which every reader follows. It
    // only narrows: unless the file's clip holds the whole rectangle, the
    // clip is removed first.
    const bool narrows = f_.clip && s_.clip->qt().subtracted(f_.clip->qt()).isEmpty();
    if (f_.clip && !narrows) {
      Record reset(kExtSelectClipRgn);
      reset.U32(0).U32(kRgnCopy);  // no region: clipping removed
      Emit(reset);
    }
    const gdi::RectI c = s_.clip->Bounds();
    Record r(kIntersectClipRect);
    r.Rect(EmfRect{c.left, c.top, c.right, c.bottom});  // right and bottom outside, as the record has them
    Emit(r);
    f_.clip = s_.clip;
    return;
  }
  if (s_.clip && pathState_ == PathState::None) {
    if (const std::optional<gdi::RegionOutline> outline = s_.clip->Outline()) {
      // Polygons that cover the clip become the clip as a path, which
      // readers follow where they ignore region clips.
      Record begin(kBeginPath);
      Emit(begin);
      EmitPolygons(*outline, EmfRect{});
      Record end(kEndPath);
      Emit(end);
      Record select(kSelectClipPath);
      select.U32(kRgnCopy);
      Emit(select);
      f_.clip = s_.clip;
      return;
    }
  }
  Record r(kExtSelectClipRgn);
  if (!s_.clip) {
    r.U32(0).U32(kRgnCopy);  // no region: clipping removed
  } else {
    const QByteArray data = RegionData(*s_.clip, true);
    r.U32(static_cast<uint32_t>(data.size())).U32(kRgnCopy).Raw(data);
  }
  Emit(r);
  f_.clip = s_.clip;
}

bool EmfDc::FileMatchesState() const {
  return f_.rop == s_.rop && f_.bkMode == s_.bkMode && f_.bkColor == s_.bkColor && f_.textColor == s_.textColor &&
         f_.align == s_.align && f_.fill == s_.fill && f_.clip == s_.clip;
}

bool EmfDc::Prepare() {
  if (finished_) return false;
  // An empty clip leaves nothing visible: nothing is written for the drawing.
  if (s_.clip && s_.clip->IsEmpty()) return false;
  auto mode = [&](uint32_t type, auto& fileValue, auto value, uint32_t code) {
    if (fileValue == value) return;
    Record r(type);
    r.U32(code);
    Emit(r);
    fileValue = value;
  };
  mode(kSetRop2, f_.rop, s_.rop, s_.rop == gdi::Rop2::XorPen ? 7u : 13u);
  mode(kSetBkMode, f_.bkMode, s_.bkMode, s_.bkMode == gdi::BkMode::Transparent ? 1u : 2u);
  mode(kSetBkColor, f_.bkColor, s_.bkColor, ColorRef(s_.bkColor));
  mode(kSetTextColor, f_.textColor, s_.textColor, ColorRef(s_.textColor));
  mode(kSetTextAlign, f_.align, s_.align, s_.align);
  mode(kSetPolyFillMode, f_.fill, s_.fill, s_.fill == gdi::PolyFill::Winding ? 2u : 1u);
  if (!(f_.clip == s_.clip)) EmitClip();
  return true;
}

// ---- Lines and shapes -------------------------------------------------------

void EmfDc::EmitMoveTo(PointL p) {
  Record r(kMoveToEx);
  r.I32(p.x).I32(p.y);
  Emit(r);
  f_.pos = p;
}

void EmfDc::EmitPoints(uint32_t type16, uint32_t type32, const PointL* pts, int n, const EmfRect& bounds) {
  const bool small = FitsIn16(pts, n);
  Record r(small ? type16 : type32);
  r.Rect(bounds).U32(static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    if (small)
      r.I16(static_cast<int16_t>(pts[i].x)).I16(static_cast<int16_t>(pts[i].y));
    else
      r.I32(pts[i].x).I32(pts[i].y);
  }
  Emit(r);
}

void EmfDc::EmitOutline(const gdi::RegionOutline& outline, const EmfRect& bounds) {
  // Regions are painted whatever the mix mode, under the outline's fill mode.
  if (f_.rop != gdi::Rop2::CopyPen) {
    Record r(kSetRop2);
    r.U32(13);
    Emit(r);
    f_.rop = gdi::Rop2::CopyPen;
  }
  EmitPolygons(outline, bounds);
}

void EmfDc::EmitPolygons(const gdi::RegionOutline& outline, const EmfRect& bounds) {
  if (f_.fill != outline.mode) {
    Record r(kSetPolyFillMode);
    r.U32(outline.mode == gdi::PolyFill::Winding ? 2u : 1u);
    Emit(r);
    f_.fill = outline.mode;
  }
  if (outline.polygons.size() == 1) {
    const std::vector<PointL>& poly = outline.polygons.front();
    EmitPoints(kPolygon16, kPolygon, poly.data(), static_cast<int>(poly.size()), bounds);
    return;
  }
  bool small = true;
  uint32_t points = 0;
  for (const std::vector<PointL>& poly : outline.polygons) {
    small = small && FitsIn16(poly.data(), static_cast<int>(poly.size()));
    points += static_cast<uint32_t>(poly.size());
  }
  Record r(small ? kPolyPolygon16 : kPolyPolygon);
  r.Rect(bounds).U32(static_cast<uint32_t>(outline.polygons.size())).U32(points);
  for (const std::vector<PointL>& poly : outline.polygons) r.U32(static_cast<uint32_t>(poly.size()));
  for (const std::vector<PointL>& poly : outline.polygons)
    for (const PointL& p : poly) {
      if (small)
        r.I16(static_cast<int16_t>(p.x)).I16(static_cast<int16_t>(p.y));
      else
        r.I32(p.x).I32(p.y);
    }
  Emit(r);
}

void EmfDc::MoveTo(int32_t x, int32_t y) {
  s_.pos = PointL{x, y};
  if (pathState_ != PathState::Open) return;
  path_.moveTo(x, y);
  EmitMoveTo(s_.pos);
}

void EmfDc::LineTo(int32_t x, int32_t y) {
  const PointL from = s_.pos;
  const PointL to{x, y};
  if (pathState_ != PathState::Open && !pixels_.empty() && from != to && s_.pen.style == gdi::PenStyle::Solid &&
      s_.rop == gdi::Rop2::CopyPen && FileMatchesState()) {
    // The line sets its first pixel in the pen's colour: the pixel set there
    // just before in that colour (the end a line leaves out, set by hand)
    // needs no record, and the line goes on from the one before it.
    const PixelRun& last = pixels_.back();
    if (last.y == from.y && last.x0 == from.x && last.x1 == from.x && last.color == ColorRef(s_.pen.color))
      pixels_.pop_back();
  }
  FlushPixels();
  s_.pos = to;
  if (pathState_ == PathState::Open) {
    if (path_.elementCount() == 0) path_.moveTo(from.x, from.y);
    path_.lineTo(x, y);
    if (f_.pos != from) EmitMoveTo(from);
    Record r(kLineTo);
    r.I32(x).I32(y);
    Emit(r);
    f_.pos = to;
    return;
  }
  if (from == to || s_.pen.style == gdi::PenStyle::Null || !Prepare()) return;
  // The part that can show (the line goes on from its end).
  const std::vector<std::vector<PointL>> pieces = ShownPieces({from, to});
  if (pieces.empty() || pieces.front().size() < 2) return;
  const PointL a = pieces.front().front(), b = pieces.front().back();
  RealizePen(s_.pen);
  const PointL ends[] = {a, b};
  TouchPoints(ends, 2, PenReach());
  // Readers that join lines into figures start a figure only at a move, and
  // drop one that starts with a line: after any record but a move or a line
  // the line starts with a move, even where the position is known.
  if (f_.pos != a || (lastType_ != kLineTo && lastType_ != kMoveToEx)) EmitMoveTo(a);
  Record r(kLineTo);
  r.I32(b.x).I32(b.y);
  Emit(r);
  f_.pos = b;
}

void EmfDc::Polyline(const PointL* pts, int n) {
  if (pts == nullptr || n < 2) return;
  FlushPixels();
  if (pathState_ == PathState::Open) {
    path_.moveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i) path_.lineTo(pts[i].x, pts[i].y);
    EmitPoints(kPolyline16, kPolyline, pts, n, EmfRect{});
    return;
  }
  const std::vector<PointL> line = Distinct(pts, n);
  if (line.size() < 2 || s_.pen.style == gdi::PenStyle::Null || !Prepare()) return;
  for (const std::vector<PointL>& piece : ShownPieces(line)) {
    if (piece.size() < 2) continue;
    RealizePen(s_.pen);
    const int count = static_cast<int>(piece.size());
    const EmfRect bounds = TouchPoints(piece.data(), count, PenReach());
    EmitPoints(kPolyline16, kPolyline, piece.data(), count, bounds);
  }
}

void EmfDc::Polygon(const PointL* pts, int n) {
  if (pts == nullptr || n < 2) return;
  FlushPixels();
  if (pathState_ == PathState::Open) {
    path_.moveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i) path_.lineTo(pts[i].x, pts[i].y);
    path_.closeSubpath();
    EmitPoints(kPolygon16, kPolygon, pts, n, EmfRect{});
    return;
  }
  if (s_.pen.style == gdi::PenStyle::Null && s_.brush.style == gdi::BrushStyle::Null) return;
  if (!Prepare()) return;
  // Cut to what can show: its edges along the cut run in the room around it.
  std::vector<PointL> shape(pts, pts + n);
  if (const std::optional<gdi::RectI> box = ShownBox(); box && !gdi::AllInside(shape, *box)) {
    shape = gdi::ClipPolygon(shape, *box);
    if (shape.size() < 2) return;
  }
  RealizePen(s_.pen);
  RealizeBrush();
  const int count = static_cast<int>(shape.size());
  const EmfRect bounds = TouchPoints(shape.data(), count, PenReach());
  EmitPoints(kPolygon16, kPolygon, shape.data(), count, bounds);
  NoteFoldedPen();
}

void EmfDc::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  FlushPixels();
  const EmfRect box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  Record r(kEllipse);
  if (pathState_ == PathState::Open) {
    path_.addEllipse(InnerBox(left, top, right, bottom));
    Emit(r.Rect(box));
    return;
  }
  if (right == left || bottom == top) return;
  if (Unseen(box.left - 1.0 - PenReach(), box.top - 1.0 - PenReach(), box.right + 1.0 + PenReach(),
             box.bottom + 1.0 + PenReach()) ||
      !Prepare())
    return;
  RealizePen(s_.pen);
  RealizeBrush();
  const double reach = PenReach();
  Touch(box.left - reach, box.top - reach, box.right - 1 + reach, box.bottom - 1 + reach);
  Emit(r.Rect(box));
  NoteFoldedPen();
}

void EmfDc::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
                int32_t ye) {
  FlushPixels();
  const EmfRect box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  Record r(kArc);
  r.Rect(box).I32(xs).I32(ys).I32(xe).I32(ye);
  if (pathState_ == PathState::Open) {
    const QPolygonF pts = ArcPoints(left, top, right, bottom, xs, ys, xe, ye);
    path_.moveTo(pts.front());
    for (int i = 1; i < pts.size(); ++i) path_.lineTo(pts[i]);
    Emit(r);
    return;
  }
  if (s_.pen.style == gdi::PenStyle::Null) return;
  if (Unseen(box.left - 1.0 - PenReach(), box.top - 1.0 - PenReach(), box.right + 1.0 + PenReach(),
             box.bottom + 1.0 + PenReach()) ||
      !Prepare())
    return;
  RealizePen(s_.pen);
  const double reach = PenReach();
  // The whole box: the arc lies inside it.
  Touch(box.left - reach, box.top - reach, std::max(box.left, box.right - 1) + reach,
        std::max(box.top, box.bottom - 1) + reach);
  Emit(r);
}

void EmfDc::SetPixel(int32_t x, int32_t y, gdi::Rgb color) {
  // Some readers skip a record that sets a pixel; every reader draws lines.
  // So a set pixel waits here, joined with its neighbours along the row, and
  // the waiting pixels become one record of one-pixel-high lines in their
  // colour as soon as anything else is written (FlushPixels). Outside an
  // open path nothing else is written while pixels wait, so the records keep
  // the order of the drawing.
  if (finished_) return;
  color &= 0xFFFFFF;
  if (!pixels_.empty() && pathState_ != PathState::Open &&
      (!FileMatchesState() || pixels_.size() >= kMaxPixelRuns))
    FlushPixels();
  if (Unseen(x, y, x, y) || !Prepare()) return;
  Touch(x, y, x, y);
  if (!pixels_.empty()) {
    PixelRun& last = pixels_.back();
    if (last.y == y && last.color == color) {
      if (last.x1 < INT32_MAX && x == last.x1 + 1) {
        last.x1 = x;
        return;
      }
      if (last.x0 > INT32_MIN && x == last.x0 - 1) {
        last.x0 = x;
        return;
      }
    }
  }
  pixels_.push_back(PixelRun{y, x, x, color});
}

void EmfDc::FlushPixels() {
  // Pixels set while a path is open wait for its end: written inside the
  // bracket, their lines would become part of the path.
  if (pixels_.empty() || pathState_ == PathState::Open) return;
  std::vector<PixelRun> runs;
  runs.swap(pixels_);
  for (size_t i = 0; i < runs.size();) {
    size_t j = i + 1;
    while (j < runs.size() && runs[j].color == runs[i].color) ++j;
    // A line of a one-pixel pen leaves out its end point: from x0 to x1 + 1
    // it sets x0 to x1, as the pixels were set, and mixes them as they were
    // (in XOR, setting a pixel twice restores the picture).
    RealizePen(gdi::SolidPen(1, runs[i].color));
    std::vector<PointL> ends;
    ends.reserve(2 * (j - i));
    EmfRect bounds{};
    for (size_t k = i; k < j; ++k) {
      const PixelRun& run = runs[k];
      if (run.x1 < INT32_MAX) {
        ends.push_back(PointL{run.x0, run.y});
        ends.push_back(PointL{run.x1 + 1, run.y});
      } else {
        ends.push_back(PointL{run.x1, run.y});
        ends.push_back(PointL{run.x0 > INT32_MIN ? run.x0 - 1 : run.x0, run.y});
      }
      const PointL a = ToDevice(run.x0, run.y);
      const PointL b = ToDevice(run.x1, run.y);
      const EmfRect box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      if (k == i) {
        bounds = box;
      } else {
        bounds.left = std::min(bounds.left, box.left);
        bounds.top = std::min(bounds.top, box.top);
        bounds.right = std::max(bounds.right, box.right);
        bounds.bottom = std::max(bounds.bottom, box.bottom);
      }
    }
    if (j - i == 1) {
      EmitPoints(kPolyline16, kPolyline, ends.data(), 2, bounds);
    } else {
      const bool small = FitsIn16(ends.data(), static_cast<int>(ends.size()));
      Record r(small ? kPolyPolyline16 : kPolyPolyline);
      r.Rect(bounds).U32(static_cast<uint32_t>(j - i)).U32(static_cast<uint32_t>(ends.size()));
      for (size_t k = i; k < j; ++k) r.U32(2);
      for (const PointL& p : ends) {
        if (small)
          r.I16(static_cast<int16_t>(p.x)).I16(static_cast<int16_t>(p.y));
        else
          r.I32(p.x).I32(p.y);
      }
      Emit(r);
    }
    i = j;
  }
}

// ---- Regions ----------------------------------------------------------------

namespace {

// The box of the region's pixels when they all can show, else of the
// polygons cut to what shows; right and bottom outside.
gdi::RectI OutlineBounds(const gdi::Region& region, const gdi::RegionOutline& outline,
                         const std::optional<gdi::RectI>& shown) {
  const gdi::RectI whole = region.Bounds();
  if (!shown || (whole.left >= shown->left && whole.top >= shown->top && whole.right <= shown->right &&
                 whole.bottom <= shown->bottom))
    return whole;
  gdi::RectI b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const std::vector<PointL>& poly : outline.polygons)
    for (const PointL& p : poly) {
      b.left = std::min(b.left, p.x);
      b.top = std::min(b.top, p.y);
      b.right = std::max(b.right, p.x);
      b.bottom = std::max(b.bottom, p.y);
    }
  return b;
}

}  // namespace

void EmfDc::FillRgn(const gdi::Region& region, const gdi::Brush& brush) {
  FlushPixels();
  if (region.IsEmpty() || brush.style == gdi::BrushStyle::Null || !Prepare()) return;
  const uint32_t handle = ObjectFor(Object{Object::Kind::Brush, {}, brush, {}});
  if (handle == 0) return;
  if (const std::optional<gdi::RegionOutline> outline = ShownOutline(region)) {
    if (outline->polygons.empty()) return;
    // The region's polygons filled with the brush and no pen cover its pixels.
    const gdi::RectI b = OutlineBounds(region, *outline, ShownBox());
    const EmfRect bounds = Touch(b.left, b.top, b.right - 1.0, b.bottom - 1.0);
    Select(handle, f_.brush);
    Select(kStockNullPen, f_.pen);
    f_.penValue = gdi::Pen{gdi::PenStyle::Null, 1, 0};
    EmitOutline(*outline, bounds);
    return;
  }
  const gdi::Region shown = ShownPixels(region);
  if (shown.IsEmpty()) return;
  const gdi::RectI b = shown.Bounds();
  const EmfRect bounds = Touch(b.left, b.top, b.right - 1.0, b.bottom - 1.0);
  const QByteArray data = RegionData(shown, false);
  Record r(kFillRgn);
  r.Rect(bounds).U32(static_cast<uint32_t>(data.size())).U32(handle).Raw(data);
  Emit(r);
  Collect();
}

void EmfDc::FrameRgn(const gdi::Region& region, const gdi::Brush& brush, int32_t w, int32_t h) {
  FlushPixels();
  if (region.IsEmpty() || brush.style == gdi::BrushStyle::Null || !Prepare()) return;
  w = std::clamp(w, 1, 64);
  h = std::clamp(h, 1, 64);
  if (const std::optional<gdi::RegionOutline> outline = ShownOutline(region)) {
    if (outline->polygons.empty()) return;
    // The region's polygons drawn with a pen of the brush's colour and the
    // frame's width, centred on the edges (those of a cut lie in the room
    // around what shows).
    const gdi::RectI b = OutlineBounds(region, *outline, ShownBox());
    const gdi::Pen pen = gdi::SolidPen(std::max(w, h), brush.color);
    RealizePen(pen);
    Select(kStockNullBrush, f_.brush);
    const double reach = pen.width <= 1 ? 0 : pen.width / 2 + 1;
    EmitOutline(*outline, Touch(b.left - reach, b.top - reach, b.right + reach, b.bottom + reach));
    return;
  }
  const gdi::Region shown = ShownPixels(region);
  if (shown.IsEmpty()) return;
  const uint32_t handle = ObjectFor(Object{Object::Kind::Brush, {}, brush, {}});
  if (handle == 0) return;
  const gdi::RectI b = shown.Bounds();
  const EmfRect bounds = Touch(b.left, b.top, b.right - 1.0, b.bottom - 1.0);
  const QByteArray data = RegionData(shown, false);
  Record r(kFrameRgn);
  r.Rect(bounds).U32(static_cast<uint32_t>(data.size())).U32(handle).I32(w).I32(h).Raw(data);
  Emit(r);
  Collect();
}

// ---- Text -------------------------------------------------------------------

void EmfDc::TextOut(int32_t x, int32_t y, const QString& text) {
  FlushPixels();
  // Text while a path is open becomes outlines of the path, as on the platform.
  if (text.isEmpty() || !Prepare()) return;
  RealizeFont();
  const QFontMetrics fm = ScreenMetrics(s_.font);
  const int w = fm.horizontalAdvance(text);
  const int h = fm.height();
  double dx = 0;
  if ((s_.align & gdi::ta::kCenter) == gdi::ta::kCenter)
    dx = -w / 2;
  else if ((s_.align & gdi::ta::kRight) == gdi::ta::kRight)
    dx = -w;
  double dy = 0;
  if ((s_.align & gdi::ta::kBaseline) == gdi::ta::kBaseline)
    dy = -fm.ascent();
  else if ((s_.align & gdi::ta::kBottom) == gdi::ta::kBottom)
    dy = -h;
  // The text cell turned by the escapement (counter-clockwise, Y down).
  const double angle = (s_.font.escapement % 3600) / 10.0 * M_PI / 180.0;
  const double ca = std::cos(angle), sa = std::sin(angle);
  double l = x, t = y, r = x, b = y;
  const double corners[4][2] = {{dx, dy}, {dx + w, dy}, {dx, dy + h}, {dx + w, dy + h}};
  for (const auto& [cx, cy] : corners) {
    const double px = x + cx * ca + cy * sa;
    const double py = y - cx * sa + cy * ca;
    l = std::min(l, std::floor(px));
    r = std::max(r, std::ceil(px));
    t = std::min(t, std::floor(py));
    b = std::max(b, std::ceil(py));
  }
  if (Unseen(l, t, r, b)) return;
  const EmfRect bounds = Touch(l, t, r, b);

  // Advances of the code units, taken from the running width so that they add
  // up to the width of the whole text; the second half of a pair gets the pair's.
  const int n = static_cast<int>(text.size());
  std::vector<int32_t> advances(static_cast<size_t>(n), 0);
  int before = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i].isHighSurrogate() && i + 1 < n) continue;
    const int upTo = fm.horizontalAdvance(text.left(i + 1));
    advances[static_cast<size_t>(i)] = upTo - before;
    before = upTo;
  }
  constexpr uint32_t kFixed = 76;  // record head, graphics mode, scales and the text block
  const uint32_t stringBytes = static_cast<uint32_t>(n) * 2;
  const uint32_t offDx = kFixed + ((stringBytes + 3) & ~3u);
  Record rec(kExtTextOutW);
  rec.Rect(bounds).U32(kGraphicsModeCompatible);
  rec.F32(static_cast<float>(kHmmPerPixel * std::fabs(scaleX_)))
      .F32(static_cast<float>(kHmmPerPixel * std::fabs(scaleY_)));
  rec.I32(x).I32(y).U32(static_cast<uint32_t>(n)).U32(kFixed).U32(0);  // no clipping or opaque box
  rec.Rect(EmfRect{0, 0, -1, -1}).U32(offDx);
  rec.Utf16(text, n).Pad();
  for (int32_t a : advances) rec.I32(a);
  Emit(rec);
}

gdi::SizeL EmfDc::TextExtent(const QString& text) const { return gdi::MeasureTextOnScreen(s_.font, text); }

// ---- Paths ------------------------------------------------------------------

void EmfDc::BeginPath() {
  FlushPixels();
  path_ = QPainterPath();
  pathWidened_ = false;
  pathState_ = PathState::Open;
  Record r(kBeginPath);
  Emit(r);
}

void EmfDc::EndPath() {
  if (pathState_ != PathState::Open) return;
  pathState_ = PathState::Closed;
  Record r(kEndPath);
  Emit(r);
  FlushPixels();  // the pixels set while the path was open
}

void EmfDc::AbortPath() {
  if (pathState_ == PathState::None) return;
  path_ = QPainterPath();
  pathState_ = PathState::None;
  Record r(kAbortPath);
  Emit(r);
  FlushPixels();
}

void EmfDc::CloseFigure() {
  if (pathState_ != PathState::Open) return;
  path_.closeSubpath();
  Record r(kCloseFigure);
  Emit(r);
}

bool EmfDc::FillPath() {
  if (pathState_ != PathState::Closed) return false;
  FlushPixels();
  // The file fills the path: its box is all the bounds need.
  const QRectF area = path_.boundingRect();
  const bool empty = path_.elementCount() == 0 || area.isEmpty();
  path_ = QPainterPath();
  // The clip is brought in line while the file's path still waits to be
  // filled: not through a path of its own.
  const bool prepared = Prepare();
  pathState_ = PathState::None;
  if (!prepared) {
    Record r(kAbortPath);
    Emit(r);
    return true;
  }
  RealizeBrush();
  EmfRect bounds{};
  if (!empty && s_.brush.style != gdi::BrushStyle::Null)
    bounds = Touch(std::floor(area.left()), std::floor(area.top()), std::ceil(area.right()) - 1.0,
                   std::ceil(area.bottom()) - 1.0);
  Record r(kFillPath);
  Emit(r.Rect(bounds));
  NoteFoldedPen();
  return true;
}

bool EmfDc::StrokePath() {
  if (pathState_ != PathState::Closed) return false;
  FlushPixels();
  const QRectF box = path_.boundingRect();
  const bool empty = path_.elementCount() == 0;
  path_ = QPainterPath();
  const bool prepared = Prepare();  // with the file's path still waiting, as for a fill
  pathState_ = PathState::None;
  if (!prepared) {
    Record r(kAbortPath);
    Emit(r);
    return true;
  }
  RealizePen(s_.pen);
  EmfRect bounds{};
  if (!empty && s_.pen.style != gdi::PenStyle::Null) {
    const double reach = PenReach();
    bounds = Touch(std::floor(box.left()) - reach, std::floor(box.top()) - reach, std::ceil(box.right()) + reach,
                   std::ceil(box.bottom()) + reach);
  }
  Record r(kStrokePath);
  Emit(r.Rect(bounds));
  return true;
}

bool EmfDc::WidenPath() {
  if (pathState_ != PathState::Closed) return false;
  FlushPixels();
  QPainterPathStroker stroker;
  stroker.setWidth(std::max(1, s_.pen.width));
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  path_ = stroker.createStroke(path_);
  pathWidened_ = true;
  if (!finished_) RealizePen(s_.pen);  // the file widens by its selected pen
  Record r(kWidenPath);
  Emit(r);
  return true;
}

std::optional<gdi::Region> EmfDc::PathToRegion() {
  if (pathState_ != PathState::Closed) return std::nullopt;
  gdi::Region region = gdi::Region::FromPath(path_, pathWidened_ || s_.fill == gdi::PolyFill::Winding);
  // The file has no record for this; its path is discarded as ours is.
  AbortPath();
  return region;
}

// ---- The finished file ------------------------------------------------------

QByteArray EmfDc::Finish() {
  if (finished_) return file_;
  {
    // Pixels still waiting in a path that was never ended are written all the same.
    const PathState path = std::exchange(pathState_, PathState::None);
    FlushPixels();
    pathState_ = path;
  }
  // Leave the file's device context as it was found: saves taken back, stock
  // objects selected, every created object deleted.
  if (!fileSaved_.empty()) {
    Record r(kRestoreDc);
    r.I32(-static_cast<int32_t>(fileSaved_.size()));
    Emit(r);
    f_ = fileSaved_.front();
    fileSaved_.clear();
  }
  if (f_.pen != 0) Select(kStockBlackPen, f_.pen);
  if (f_.brush != 0) Select(kStockWhiteBrush, f_.brush);
  if (f_.font != 0) Select(kStockSystemFont, f_.font);
  Collect();
  Record eof(kEof);
  eof.U32(0).U32(16).U32(20);  // no palette; the size again at the end
  Emit(eof);
  finished_ = true;

  QString description;
  if (!options_.application.isEmpty() || !options_.title.isEmpty())
    description = options_.application + QChar(0) + options_.title + QChar(0) + QChar(0);
  const EmfRect bounds = bounds_.value_or(EmfRect{0, 0, -1, -1});
  EmfRect frame{};
  if (options_.frame) {
    frame = *options_.frame;
  } else if (bounds_) {
    // The box of the drawn pixels, to the far edges of the last ones.
    frame = EmfRect{ClampToInt32(std::round(bounds.left * kHmmPerPixel)),
                    ClampToInt32(std::round(bounds.top * kHmmPerPixel)),
                    ClampToInt32(std::round((bounds.right + 1.0) * kHmmPerPixel)),
                    ClampToInt32(std::round((bounds.bottom + 1.0) * kHmmPerPixel))};
  }
  Record head(kHeader);
  head.Rect(bounds).Rect(frame);
  head.U32(0x464D4520).U32(0x10000);  // " EMF", version 1.0
  const qsizetype descBytes = (description.size() * 2 + 3) & ~qsizetype{3};
  const uint32_t headerSize = static_cast<uint32_t>(kHeaderSize + descBytes);
  const uint32_t total = headerSize + static_cast<uint32_t>(body_.size());
  head.U32(total).U32(records_ + 1).U16(static_cast<uint16_t>(maxHandle_ + 1)).U16(0);
  head.U32(static_cast<uint32_t>(description.size())).U32(description.isEmpty() ? 0 : kHeaderSize);
  head.U32(0);  // no palette
  head.I32(kDevicePxX).I32(kDevicePxY).I32(kDeviceMmX).I32(kDeviceMmY);
  head.U32(0).U32(0).U32(0);  // no pixel format, no OpenGL
  head.I32(kDeviceMmX * 1000).I32(kDeviceMmY * 1000);
  head.Utf16(description, static_cast<int>(description.size())).Pad();
  QByteArray& h = head.bytes();
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((headerSize >> (8 * i)) & 0xFF);
  file_ = h + body_;
  body_.clear();
  return file_;
}

QFileDevice::FileError SaveEmfFile(const QString& path, const QByteArray& bytes) {
  if (bytes.isEmpty() || path.isEmpty()) return QFileDevice::OpenError;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.error() == QFileDevice::NoError ? QFileDevice::OpenError : file.error();
  if (file.write(bytes) != bytes.size()) {
    const QFileDevice::FileError e = file.error();
    file.cancelWriting();
    return e == QFileDevice::NoError ? QFileDevice::WriteError : e;
  }
  if (!file.commit()) return file.error() == QFileDevice::NoError ? QFileDevice::RenameError : file.error();
  return QFileDevice::NoError;
}

bool WriteEmfFile(const QString& path, const QByteArray& bytes) { return SaveEmfFile(path, bytes) == QFileDevice::NoError; }

}  // namespace hgn::emf
