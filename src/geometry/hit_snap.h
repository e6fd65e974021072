#pragma once
// The small hit and snap tests of the drawing window's mouse work. Their
// tolerances are screen pixels turned into window units through ScreenTpp of
// the conversion state, so a snap feels the same at every zoom; the caller
// fills the state for the layer before calling.

#include <array>
#include <cstdint>
#include <optional>

#include "geometry/point.h"

namespace hgn {

// The layer's margin frame as stored (MergeLeft, MergeTop, MergeRight,
// MergeBottom): each side's distance in paper millimetres from the same side
// of the paper.
struct MarginFrame {
  float Left = 0.0f;
  float Top = 0.0f;
  float Right = 0.0f;
  float Bottom = 0.0f;
};

// Hit codes of the margin frame, kept by the caller as the grabbed vertex of
// its pick record. They equal the platform's border hit-test codes.
enum MarginHandle : int16_t {
  kMarginNone = 0,
  kMarginLeft = 10,
  kMarginRight = 11,
  kMarginTop = 12,
  kMarginTopLeft = 13,
  kMarginTopRight = 14,
  kMarginBottom = 15,
  kMarginBottomLeft = 16,
  kMarginBottomRight = 17,
};

// One axis of a window point in screen pixels: the value in hundredths of a
// unit, rounded half up, over the pixel size in hundredths, then to the
// nearest pixel with halves to even. No pixel (nullopt) for a pixel size of 0
// or a value beyond 32 bits.
[[nodiscard]] std::optional<int32_t> AxisPixel(float v, float tpp);

// A platform region in screen pixels; the drawing layer implements it over
// its own region type.
class PixelRegion {
 public:
  virtual ~PixelRegion() = default;
  virtual bool Contains(int32_t x, int32_t y) const = 0;
};

// Window units. True, with p set to target, when p cut toward zero to whole
// units lies in the 7-pixel box from 3 pixels left of and above the target
// (included) to 4 pixels right of and below it (excluded); else p unchanged.
// A point beyond the 32-bit range is outside.
bool SnapPointToPoint(const PointXY& target, PointXY& p);

// Window units. True, with p moved onto its foot, when p lies within
// 3 x ScreenTpp.Y of the segment and strictly between its ends (the ends
// belong to SnapPointToPoint); else p unchanged. A segment of length 0 never
// hits.
bool PtNearSeg(const Segment& s, PointXY& p);

// Real millimetres. True when p lies within 1 mm of an end in both axes, or
// on the segment within one window unit's length (TwipRealLength). A segment
// of length 0 is hit only through its ends; a state without ScreenTpp gives a
// tolerance of 0.
[[nodiscard]] bool PtOnSeg(const Segment& s, const PointXY& p);

// Paper millimetres. The top-left corner of the box placed at pos: 0 the
// box's own first corner; 1..9 the nine placements row by row from the top
// left (columns 10 mm inside the left side, centred on the paper, 10 mm inside
// the right side; rows likewise). Any other pos leaves out unchanged.
void PlacePosGet(const MarginFrame& margins, int16_t pos, const std::array<PointXY, 2>& box,
                 PointXY& out);

// Paper millimetres. The first placement 1..9 whose corner lies within 0.001
// of the box's first corner in X and in Y; 0 when none does.
[[nodiscard]] int16_t PlacementIndexAt(const MarginFrame& margins, const std::array<PointXY, 2>& box);

// Window units. True, with p set onto the layer's origin, when p cut toward
// zero lies in the origin mark's box (5 pixels left and below, 10 right and
// above); else p unchanged.
bool OriginMarkHit(PointXY& p);

// Window units. True with code 10..17 (MarginHandle) when p lies on a side or
// a corner of the margin frame, p snapped onto it; else false with code 0 and
// p unchanged. The left side and its corners are tried first, then the right
// side and its corners, then the top and the bottom side; within a group the
// later hit stands.
bool FrameEdgeHit(const MarginFrame& frame, PointXY& p, int16_t& code);

// Real millimetres. True when neither end nor the midpoint lies inside the
// region. A point with no pixel (ScreenTpp 0, or beyond the 32-bit range)
// counts as outside.
[[nodiscard]] bool SegOutsideRgn(const Segment& s, const PixelRegion& rgn);

// Real millimetres. True when an end or the midpoint lies outside the region;
// false when all three lie inside. A point with no pixel counts as outside.
[[nodiscard]] bool SegLeavesRgn(const Segment& s, const PixelRegion& rgn);

}  // namespace hgn

namespace hgn {
// True when the two segments (real mm) cross at a point that is not the end
// of the first and lies on both (PtOnSeg); cross is written only then.
[[nodiscard]] bool SegCrossPoint(const LinePair& p, PointXY& cross);
}  // namespace hgn
