#pragma once
// Drawing primitives of the sheet: window units to device pixels, the line
// styles drawn step by step, circular and elliptic arcs, fills, the origin
// symbol and the selection, margin and cross marks. Every primitive reads the
// conversion state (DeviceTpp, ScreenTpp, PenScale, paper size) and draws on
// the device context it is given; those that make a pen or brush select the
// previous one back before they return.

#include <array>
#include <cstdint>
#include <span>

#include "geometry/coords.h"
#include "geometry/point.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"

namespace hgn {

using gdi::Rgb;

// The fixed 16-colour table (0 black ... 15 white); other numbers give black.
Rgb Color16(int n);

// An arc as drawn: centre, radius point (window units), (start, end) angles in
// degrees counter-clockwise on the sheet from the first axis, (axis ratio, -).
using ArcRecord = std::array<PointXY, 4>;

// Margins in paper millimetres from the sheet's left, top, right and bottom
// edges (the layout of a layer's Merge fields); four zeros are the whole sheet.
struct MarginRect {
  float Left = 0.0f;
  float Top = 0.0f;
  float Right = 0.0f;
  float Bottom = 0.0f;
};

// The origin symbol: 36 pixel offsets from its centre, Y growing downward.
struct GlyphOffsets {
  std::array<int32_t, 36> X;
  std::array<int32_t, 36> Y;
};
const GlyphOffsets& OriginGlyph();

// Window units to device pixels along X and Y: round((v x 100 + 0.5) /
// (tpp x 100)), halves to even. Values beyond 32 bits are clamped to its range.
int32_t PxX(float v);
int32_t PxY(float v);
// The same for a given twips-per-pixel.
int32_t Px(float v, float tpp);
// Margin rectangles: round(Int(v x 100 + 0.5) / (tpp x 100)).
int32_t Pxr(float v, float tpp);
// End points of styled segments: Int(v x 100 + 0.5) / (tpp x 100), unrounded.
float Pxf(float v, float tpp);

// Width count of a line width w (BWidth): (w - 1) \ 3 + 1 on the screen,
// w when PenScale > 1; and the pen width in device pixels.
int16_t WidthCount(int16_t w);
int32_t PenWidthPx(int16_t w);

// Clipping to a margin rectangle: its pixel rectangle, right and bottom
// included. Replaces any earlier clip and leaves it in place.
void SetClipRect(gdi::Dc& dc, const MarginRect& m);
// Pixel rectangle of a margin rectangle (right and bottom are the pixels of
// the corner itself).
void RectToPixels(const MarginRect& m, RectL& out);
// The margin rectangle as a region of device pixels, right and bottom included.
gdi::Region MarginRegion(const MarginRect& m);

void DrawPixel(gdi::Dc& dc, const PointXY& p, Rgb color);
// Open polyline through the points with the selected pen.
void DrawPolyline(gdi::Dc& dc, std::span<const PointXY> pts);
// DrawPolyline with a solid one-pixel pen of the colour.
void DrawPolylinePen(gdi::Dc& dc, std::span<const PointXY> pts, Rgb color);
// Closed axis-parallel frame through two opposite corners, one-pixel pen.
void DrawRectFrame(gdi::Dc& dc, const std::array<PointXY, 2>& corners, Rgb color);
// The segment in line style `style` with the selected pen; width count n is
// not used (the step depends on PenScale only).
void DrawWideLine(gdi::Dc& dc, int16_t n, int16_t style, const Segment& pts);
// Circular arc with the selected pen, counter-clockwise from a to b radians.
void DrawArc(gdi::Dc& dc, const PointXY& c, float r, float a, float b);
void DrawArcPen(gdi::Dc& dc, const PointXY& c, float r, Rgb color);
void DrawArcRecord(gdi::Dc& dc, const ArcRecord& rec, Rgb color);
// The arc of the record in style code c + 1, with the selected pen.
void DrawStyledArc(gdi::Dc& dc, int16_t n, const ArcRecord& rec, int16_t c);
// Elliptic arc drawn step by step: centre, radius, style code, turn phi,
// (start, end) in radians, axis ratio e.
void DrawStyledSegment(gdi::Dc& dc, int16_t n, const PointXY& centre, float r, int16_t c, float phi,
                       const PointXY& angles, float e);
// Fills the polygon (alternate filling) with the colour, no outline.
void FillPolygon(gdi::Dc& dc, std::span<const PointXY> pts, Rgb color);
// Circle with a one-pixel pen of penColor, filled with brushColor when fill
// is true, else with whatever brush the device context holds.
void DrawCircleMarker(gdi::Dc& dc, const PointXY& c, float r, Rgb penColor, Rgb brushColor, bool fill);
void DrawOriginSym(gdi::Dc& dc, const PointXY& p, bool xorMode);
void DrawSelRect(gdi::Dc& dc, const MarginRect& m, bool xorMode);
// Every second pixel along the four sides, starting at the top-left corner
// in both directions, each pixel set once, in the current mix mode.
void DrawDottedFrame(gdi::Dc& dc, int32_t l, int32_t t, int32_t r, int32_t b, Rgb color);
// Dotted XOR frame (each dot set once) or a white solid frame, in pixels.
void DrawPixelRect(gdi::Dc& dc, int32_t l, int32_t t, int32_t r, int32_t b, bool xorMode);
void DrawCrossMark(gdi::Dc& dc, const PointXY& p, Rgb color);
// Frame or filled rectangle in the complement of Color16(n); the caller sets XOR.
void DrawInvColorRect(gdi::Dc& dc, const RectL& r, bool fill, int n);
// Corners in paper millimetres: a filled box grown by 3 mm, or the frame with
// the selected pen.
void DrawRectBox(gdi::Dc& dc, PointXY p1, PointXY p2, Rgb color, bool fill);
// Converts both points (paper millimetres) to window units in place and
// draws the line between them with the selected pen.
void DrawSegment(gdi::Dc& dc, Segment& pts);

}  // namespace hgn
