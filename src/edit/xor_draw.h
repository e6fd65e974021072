#pragma once
// Small shared helpers of the drawing window's feedback: a corner laid out
// from a plane's base edge, the screen centre of a stored frame, and the XOR
// drawings of segment lists, of the layer's margin frame and of an arc as a
// chain of short lines. Everything drawn here is meant for the XOR mix mode:
// drawing it a second time restores the image.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/arcs.h"
#include "geometry/point.h"
#include "model/rows.h"
#include "platform/gdi/dc.h"

namespace hgn {

class LayerDrawHost;

// The corner moved with its foot on the edge line from edge[0] to base and
// laid `distance` x cos(slope) from that foot in the direction
// (-sin direction, cos direction). Units of the arguments; radians.
void PointOffsetPolar(const Segment& edge, PointXY& point, const PointXY& base, float distance, float direction,
                      float slope);

// The midpoint of two real points in window units, as a rectangle of no size.
[[nodiscard]] FrameRect SegmentMidRect(const Segment& ends);

// Draws each geometric segment of the list once (window units), in the
// complement of light grey with a one-pixel pen: two entries are the same
// segment when their ends match, in the same or the reverse order, within one
// screen pixel; of several the last is drawn. The caller has the device in
// XOR mode.
void XorSegmentsOnce(gdi::Dc& dc, const std::vector<Segment>& segments);

// Toggles the layer's margin frame and origin symbol in XOR; the device's
// mode, clip and state are as before afterwards.
void LayerFrameXorDraw(gdi::Dc& dc, LayerDrawHost& host, int16_t layer);

// The arc (centre and axis point in window units, angles in degrees, ratio)
// as a chain of pieces about 4 screen pixels long with its own one-pixel pen
// of the colour, ending exactly on the arc's end. An arc without size (no
// semi-axis or no ratio) draws nothing.
void DrawArcPolyline(gdi::Dc& dc, const ArcAt& arc, gdi::Rgb color);

}  // namespace hgn
