#pragma once
// The three coordinate spaces and the conversion state that ties them:
//   real   - millimetres on the site, Y up, origin at the layer's origin;
//   paper  - millimetres on the sheet, Y down, origin at its top left corner;
//   window - units of the drawing area (twips), of the printer page or of a
//            recorded picture, Y down.
// paper = window / device extent x paper size + paper offset;
// real  = (paper - layer origin) x layer scale, with Y turned.

#include <cstdint>

#include "geometry/point.h"

namespace hgn {

struct ConvState {
  int32_t DevExtX = 0;  // width of the current output area, window units
  int32_t DevExtY = 0;
  int16_t PaperW = 0;   // paper size in millimetres, in the drawing's orientation
  int16_t PaperH = 0;
  PointXY PaperOff{};   // millimetres added after window-to-paper scaling (printing only)
  int16_t LayerScale = 0;  // scale denominator of the layer being converted
  float OriginLeft = 0.0f; // paper position of the layer's real origin
  float OriginTop = 0.0f;
  PointXY ScreenTpp{15.0f, 15.0f};  // twips per screen pixel
  PointXY DeviceTpp{15.0f, 15.0f};  // twips per pixel of the current device
  float PenScale = 1.0f;
};

// The one process-wide conversion state. The active drawing window owns it
// (a window behind it that lays itself out gives it back); work that
// switches fields for another layer or device restores them before
// returning (ConvStateGuard).
ConvState& Conv();

// Makes Conv() on the calling thread answer a private copy of a state until
// it goes out of scope: the worker threads of a computation get a snapshot
// and never read or change the process-wide state.
class ConvSnapshot {
 public:
  explicit ConvSnapshot(const ConvState& state);
  ~ConvSnapshot();
  ConvSnapshot(const ConvSnapshot&) = delete;
  ConvSnapshot& operator=(const ConvSnapshot&) = delete;

 private:
  ConvState copy_;
  ConvState* previous_;
};

// Restores the whole conversion state when it goes out of scope, whatever
// happened in between.
class ConvStateGuard {
 public:
  ConvStateGuard() : saved_(Conv()) {}
  ~ConvStateGuard() { Conv() = saved_; }
  ConvStateGuard(const ConvStateGuard&) = delete;
  ConvStateGuard& operator=(const ConvStateGuard&) = delete;

 private:
  ConvState saved_;
};

// Fills DevExtX/Y (the drawing area's size rounded, halves to even), PaperW/H
// and the layer's scale and origin. The working-database form that reads the
// Layer row lives with the document model; this takes the row's values.
// A size that does not fit 32 bits leaves the extents unchanged and returns false.
[[nodiscard]] bool LayerConvSet(PointXY areaSize, int16_t paperW, int16_t paperH,
                                int16_t layerScale, float originLeft, float originTop);

// In-place transforms between the spaces. Each reads the current state; a
// zero extent, paper size or scale leaves the point unchanged instead of
// dividing by zero.
void ZmnToPaper(PointXY& p);
void PaperToZmn(PointXY& p);
void PaperToReal(PointXY& p);
void RealToPaper(PointXY& p);
void RealToZmn(PointXY& p);
void ZmnToReal(PointXY& p);

// The size of 3 screen pixels in real millimetres along X and along Y
// (0 while the state has no extent).
void PickTolerance(float& tolX, float& tolY);

// The five rotations of a vector about a base point; see each for its axes.
// base + v turned counter-clockwise by a (Y up).
void PtRotate(const PointXY& base, const PointXY& v, float a, PointXY& out);
// v (Y up) turned by a and laid from base in a Y-down space.
void PtRotateScr(const PointXY& base, const PointXY& v, float a, PointXY& out);
// base + v turned by a - pi/2 (Y up).
void PtRotateN(const PointXY& base, const PointXY& v, float a, PointXY& out);
// v in Y-down components turned counter-clockwise on the screen by a + pi/2.
void PtRotateNScr(const PointXY& base, const PointXY& v, float a, PointXY& out);
// PtRotateScr, then divided by DeviceTpp: the same point in device pixels.
void PtRotatePrn(const PointXY& base, const PointXY& v, float a, PointXY& out);

// Rectangle of four 32-bit integers in window units.
struct RectL {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const RectL&, const RectL&) = default;
};

// The square of 2n + 1 screen pixels whose centre pixel holds p (window
// units); corners rounded halves to even, Right/Bottom from the rounded
// Left/Top. Values beyond 32 bits are clamped to its range.
void HandleRect(RectL& r, const PointXY& p, int16_t n);

// Point-in-rectangle of the platform: left and top inside, right and bottom outside.
inline bool PtInRectL(const RectL& r, int32_t x, int32_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The shadow grid's frame, as the shadow computation fills it.
struct ShadeGridFrame {
  float Angle = 0.0f;     // rotation in radians
  float MinX = 0.0f;
  float MinY = 0.0f;
  float Largest = 0.0f;   // divisor that brings rotated outlines into 0..1
  float CenterX = 0.0f;
  float CenterY = 0.0f;
  float CellSize = 0.0f;
};

// p (real millimetres) in shadow-grid units, 100 to a cell. A zero divisor
// leaves the point unchanged and returns false.
bool PtToFrame(const ShadeGridFrame& g, PointXY& p);

}  // namespace hgn

namespace hgn {
// The real-millimetre length of the diagonal of one window unit at the
// current state: the base tolerance of the point-on-segment tests.
float TwipRealLength();
}  // namespace hgn
