/*
 * Carries points between window units, sheet millimetres and site millimetres, with the sheet as
 * the middle step of the longer conversions. The factors come from the state that Conv() answers
 * at the time of the call, so LayerConvSet or another writer must have filled it first. A thread
 * holding a ConvSnapshot reads its own copy, while other threads share one state. The rotations,
 * apart from PtRotatePrn, do not depend on that state.
 */
#include "geometry/coords.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "platform/vb/vb.h"

namespace hgn {

namespace {
// The snapshot in force on this thread, if any.
thread_local ConvState* threadConv = nullptr;
}  // namespace

// The shared state is built on the first call that finds no snapshot. A reference obtained under a
// snapshot must not outlive it.
ConvState& Conv() {
  if (threadConv) return *threadConv;
  static ConvState state;
  return state;
}

// The copy is complete before threadConv changes, so state may be what Conv() currently answers.
// Keeping the previous pointer lets snapshots nest; they must end in reverse order, on the thread
// that made them.
ConvSnapshot::ConvSnapshot(const ConvState& state) : copy_(state), previous_(threadConv) { threadConv = &copy_; }
ConvSnapshot::~ConvSnapshot() { threadConv = previous_; }

namespace {
int32_t RoundToLong(double v) {
  double r = vb::RoundHalfEven(v);
  // The negated comparison also catches a NaN, which would make the cast undefined. 2.5 gives 2,
  // and 3e9 gives 2147483647.
  if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}
}  // namespace

bool LayerConvSet(PointXY areaSize, int16_t paperW, int16_t paperH, int16_t layerScale,
                  float originLeft, float originTop) {
  // Both sizes are converted before the state is touched, so a failure leaves no half-changed
  // state. PaperOff, the Tpp pairs and PenScale are not set here.
  std::optional<int32_t> w = vb::CLng(areaSize.X);
  std::optional<int32_t> h = vb::CLng(areaSize.Y);
  if (!w || !h) return false;
  ConvState& c = Conv();
  c.DevExtX = *w;
  c.DevExtY = *h;
  c.PaperW = paperW;
  c.PaperH = paperH;
  c.LayerScale = layerScale;
  c.OriginLeft = originLeft;
  c.OriginTop = originTop;
  return true;
}

void ZmnToPaper(PointXY& p) {
  const ConvState& c = Conv();
  if (c.DevExtX == 0 || c.DevExtY == 0) return;
  // With DevExtX = 1000, PaperW = 200 and no offset, 500 becomes 100.
  p.X = Sng(static_cast<double>(p.X) / c.DevExtX * c.PaperW + c.PaperOff.X);
  p.Y = Sng(static_cast<double>(p.Y) / c.DevExtY * c.PaperH + c.PaperOff.Y);
}

void PaperToZmn(PointXY& p) {
  const ConvState& c = Conv();
  if (c.PaperW == 0 || c.PaperH == 0) return;
  p.X = Sng((static_cast<double>(p.X) - c.PaperOff.X) / c.PaperW * c.DevExtX);
  p.Y = Sng((static_cast<double>(p.Y) - c.PaperOff.Y) / c.PaperH * c.DevExtY);
}

void PaperToReal(PointXY& p) {
  const ConvState& c = Conv();
  if (c.LayerScale == 0) return;
  p.X = Sng((static_cast<double>(p.X) - c.OriginLeft) * c.LayerScale);
  // The subtraction is turned round because paper Y runs down and real Y up: OriginTop = 200,
  // scale 500 and paper Y = 150 give 25000.
  p.Y = Sng((static_cast<double>(c.OriginTop) - p.Y) * c.LayerScale);
}

void RealToPaper(PointXY& p) {
  const ConvState& c = Conv();
  if (c.LayerScale == 0) return;
  p.X = Sng(static_cast<double>(p.X) / c.LayerScale + c.OriginLeft);
  p.Y = Sng(static_cast<double>(c.OriginTop) - static_cast<double>(p.Y) / c.LayerScale);
}

void RealToZmn(PointXY& p) {
  RealToPaper(p);
  PaperToZmn(p);
}

void ZmnToReal(PointXY& p) {
  ZmnToPaper(p);
  PaperToReal(p);
}

void PickTolerance(float& tolX, float& tolY) {
  const ConvState& c = Conv();
  // A length, not a position, so offset and origin stay out. With ScreenTpp.X = 15, DevExtX =
  // 9000, PaperW = 200 and scale 500 the result is 500.
  tolX = c.DevExtX == 0 ? 0.0f
                        : Sng(static_cast<double>(c.ScreenTpp.X) * 3 / c.DevExtX * c.PaperW * c.LayerScale);
  tolY = c.DevExtY == 0 ? 0.0f
                        : Sng(static_cast<double>(c.ScreenTpp.Y) * 3 / c.DevExtY * c.PaperH * c.LayerScale);
}

// Each rotation stores X before it computes Y, so out must not alias base or v.
void PtRotate(const PointXY& base, const PointXY& v, float a, PointXY& out) {
  const double cs = std::cos(static_cast<double>(a)), sn = std::sin(static_cast<double>(a));
  out.X = Sng(base.X + v.X * cs - v.Y * sn);
  out.Y = Sng(base.Y + v.X * sn + v.Y * cs);
}

void PtRotateScr(const PointXY& base, const PointXY& v, float a, PointXY& out) {
  const double cs = std::cos(static_cast<double>(a)), sn = std::sin(static_cast<double>(a));
  out.X = Sng(base.X + v.X * cs - v.Y * sn);
  // Both Y terms are subtracted because Y runs down: (1, 0) turned by pi/2 lands at base + (0,
  // -1), above the base.
  out.Y = Sng(base.Y - v.X * sn - v.Y * cs);
}

void PtRotateN(const PointXY& base, const PointXY& v, float a, PointXY& out) {
  const double cs = std::cos(static_cast<double>(a)), sn = std::sin(static_cast<double>(a));
  // Sine and cosine change places through the quarter turn: at a = 0, (1, 0) goes to base + (0,
  // -1).
  out.X = Sng(base.X + v.X * sn + v.Y * cs);
  out.Y = Sng(base.Y - v.X * cs + v.Y * sn);
}

void PtRotateNScr(const PointXY& base, const PointXY& v, float a, PointXY& out) {
  const double cs = std::cos(static_cast<double>(a)), sn = std::sin(static_cast<double>(a));
  out.X = Sng(base.X - v.X * sn + v.Y * cs);
  out.Y = Sng(base.Y - v.X * cs - v.Y * sn);
}

void PtRotatePrn(const PointXY& base, const PointXY& v, float a, PointXY& out) {
  PtRotateScr(base, v, a, out);
  const ConvState& c = Conv();
  if (c.DeviceTpp.X != 0.0f) out.X = Sng(static_cast<double>(out.X) / c.DeviceTpp.X);
  if (c.DeviceTpp.Y != 0.0f) out.Y = Sng(static_cast<double>(out.Y) / c.DeviceTpp.Y);
}

void HandleRect(RectL& r, const PointXY& p, int16_t n) {
  const ConvState& c = Conv();
  const double side = 2.0 * n + 1.0;
  // For p.X = 100, n = 3 and 15 twips per pixel, Left is 55 and Right is 7 * 15 + 55 = 160.
  r.Left = RoundToLong(static_cast<double>(p.X) - n * static_cast<double>(c.ScreenTpp.X));
  r.Top = RoundToLong(static_cast<double>(p.Y) - n * static_cast<double>(c.ScreenTpp.Y));
  r.Right = RoundToLong(side * c.ScreenTpp.X + r.Left);
  r.Bottom = RoundToLong(side * c.ScreenTpp.Y + r.Top);
}

bool PtToFrame(const ShadeGridFrame& g, PointXY& p) {
  if (g.Largest == 0.0f || g.CellSize == 0.0f) return false;
  // PtRotate writes X before it reads v for Y, so rotating p in place needs this copy.
  PointXY v = p;
  PtRotate(PointXY{}, v, g.Angle, p);
  p.X = Sng((static_cast<double>(p.X) - g.MinX) / g.Largest);
  p.Y = Sng((static_cast<double>(p.Y) - g.MinY) / g.Largest);
  // With no rotation, MinX = 0, Largest = 1000, CenterX = 0.5 and CellSize = 2, an X of 600
  // becomes 0.6 and then 5.
  p.X = Sng((static_cast<double>(p.X) - g.CenterX) * 100 / g.CellSize);
  p.Y = Sng((static_cast<double>(p.Y) - g.CenterY) * 100 / g.CellSize);
  return true;
}

}  // namespace hgn

namespace hgn {

namespace {
// The length as the conversion state in force gives it.
float TwipRealLengthNow() {
  const ConvState& c = Conv();
  PointXY a{0, 0}, b{c.ScreenTpp.X, c.ScreenTpp.Y};
  ZmnToReal(a);
  ZmnToReal(b);
  // Subtracting the converted origin cancels offsets and layer origin. One pixel is converted and
  // divided by its twips, which leaves the length for one window unit.
  const double dx = c.ScreenTpp.X == 0 ? 0 : (static_cast<double>(b.X) - a.X) / c.ScreenTpp.X;
  const double dy = c.ScreenTpp.Y == 0 ? 0 : (static_cast<double>(b.Y) - a.Y) / c.ScreenTpp.Y;
  return Sng(std::sqrt(dx * dx + dy * dy));
}
}  // namespace

float TwipRealLength() {
  const ConvState& c = Conv();
  // The length depends on the fields from DevExtX up to ScreenTpp alone. The
  // overlay and the hit tests ask for it in every comparison of two edges,
  // so the last answer on the thread is kept with the bytes of those fields
  // (equal bytes are equal fields; a padding byte that differs only costs
  // the answer worked out again).
  constexpr size_t from = offsetof(ConvState, DevExtX), to = offsetof(ConvState, DeviceTpp);
  // Stops the build if something comes between ScreenTpp and DeviceTpp. A new field that ZmnToReal
  // depends on must lie inside the compared range, or a stale length would be returned.
  static_assert(offsetof(ConvState, ScreenTpp) + sizeof(PointXY) == to);
  thread_local std::array<unsigned char, to - from> bytes{};
  thread_local float length = 0.0f;
  // Needed because the zeroed bytes could match an all-zero state before any length has been
  // worked out.
  thread_local bool have = false;
  const auto* now = reinterpret_cast<const unsigned char*>(&c) + from;
  if (have && std::memcmp(bytes.data(), now, bytes.size()) == 0) return length;
  length = TwipRealLengthNow();
  std::memcpy(bytes.data(), now, bytes.size());
  have = true;
  return length;
}
}  // namespace hgn
