#pragma once
// Geometry of the drawing window's rubber bands and height marks. Everything
// drawn here is XOR feedback: the caller has put the device into a mode where
// drawing a figure a second time erases it, so the colours are the inverses
// of what the user sees. Points are window units unless said otherwise.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/faces.h"
#include "geometry/point.h"

namespace hgn {

// Colours as 0xRRGGBB.
inline constexpr uint32_t kXorWhite = 0xFFFFFF;     // shows black
inline constexpr uint32_t kXorMarkGrey = 0x3F3F3F;  // shows light grey (192, 192, 192)

// The points of the running mouse action: [0] the press point, [1] the
// current or release point, [2] and [3] anchors of a figure drawn from an
// existing edge.
using ClickPointSet = std::array<PointXY, 4>;

// The drawing calls of the feedback, implemented by the renderer on the
// device context of the drawing window.
class FeedbackDrawer {
 public:
  virtual ~FeedbackDrawer() = default;
  // The open polyline through pts with a solid pen one pixel wide.
  virtual void PolylinePen(const std::vector<PointXY>& pts, uint32_t rgb) = 0;
  // The arc tool's rubber band for its click points, solid, one pixel wide.
  virtual void ArcRecord(const ClickPointSet& clickPoints, uint32_t rgb) = 0;
  // The axis-parallel rectangle through two opposite corners, solid, one pixel wide.
  virtual void RectFrame(const PointXY& a, const PointXY& b, uint32_t rgb) = 0;
  // The open polyline through pts with a dotted pen one pixel wide.
  virtual void DottedPolyline(const std::vector<PointXY>& pts, uint32_t rgb) = 0;
};

// The drag length from click point 1 to click point 2 for the tool kind, or
// 0 when the drag is too short for it (lines, arcs, site triangles, roads and
// planes under 3 device pixels; paths and solids also under one pixel across
// either axis). A too-short drag longer than one pixel has its feedback
// erased. Whenever the result is 0, click point 2 is set to click point 1.
// Other kinds get the plain length.
float DragLenCheck(FeedbackDrawer& dc, int16_t kind, ClickPointSet& clickPoints);

// A plane drawn by dragging the picked plane edge q1-q4 from click1 to click2:
// false when its moved corner stays within one screen pixel of the edge's line
// (no width; the feedback is erased). An edge shorter than a screen pixel on
// both axes erases the segment click1-click2 and gives true.
[[nodiscard]] bool PlaneVertexDragCheck(FeedbackDrawer& dc, const PointXY& q1, const PointXY& q4,
                                        const PointXY& click1, const PointXY& click2);

// The dotted selection rectangle with the corners click1 and click2.
void DragRectDraw(FeedbackDrawer& dc, const PointXY& click1, const PointXY& click2);

// s (real mm) moved to the left of its direction by the pick tolerance plus
// off1 at its start and off2 at its end: out[0], out[1] the moved ends, out[2]
// their midpoint, in window units. A segment of zero length has no direction:
// false, out unchanged.
[[nodiscard]] bool OffsetSegmentPoints(const Segment& s, float off1, float off2, std::array<PointXY, 3>& out);

// Draws out[0]-out[1] of OffsetSegmentPoints (nothing for a zero-length s).
void DrawOffsetSegmentXor(FeedbackDrawer& dc, const Segment& s, float off1, float off2);

// The height marks of a site triangle (corners in real mm; z[0..2] the corner
// heights, z[3] the number of its outer side 1 to 3, rounded halves to even):
// marks[k] belongs to corner k + 1, marks[3] to the centroid; window units.
// An outer side outside 1..3 or of zero length gives false, marks unchanged.
[[nodiscard]] bool PlotBaseLinePts(const TriPts& corners, const std::array<float, 4>& z,
                                   std::array<PointXY, 4>& marks);

// Draws the outline through the first three marks of PlotBaseLinePts: one
// segment when they lie in a line (within 3 window units), else the triangle.
// Nothing when PlotBaseLinePts has no marks.
void PlotBaseLineXor(FeedbackDrawer& dc, const TriPts& corners, const std::array<float, 4>& z);

}  // namespace hgn
