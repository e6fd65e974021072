#pragma once
// The parts of a view (the plan of a layer or the projected view of a
// picture) and their overlay into painting order. A part is a PartRow: four
// corners with their third coordinate (the height in plan, the depth toward
// the viewer in a picture), the centroid as corner 5, the edge styles and the
// plane a_X x + a_Y y + a_Z z + d = 0.
//
// Terms used throughout:
// - the plane value of a point P for a part Q is f_Q(P) = a_X P.X + a_Y P.Y +
//   a_Z P.Z + d; P lies above Q's plane when f_Q(P) a_Z > 0, below when < 0;
// - a vertical part (|a_Z| < 0.01) is seen edge-on: a line in the drawing;
// - T is one window unit's length in real millimetres (TwipRealLength);
// - a part is opaque when its back style is 1 or more.
// Pixel regions follow the conversion state in force. Corner and edge
// numbers count from 1 as in the tables; arrays hold corner k at [k - 1].

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/part_row.h"
#include "geometry/point.h"
#include "platform/gdi/region.h"

namespace hgn {

using Quad = std::array<PointXY, 4>;

// Corners 1 to 4 of the part in plan (or in the picture plane).
[[nodiscard]] Quad PartQuad(const PartRow& p);
// Corner k (1 to 5) with its third coordinate.
[[nodiscard]] PointXYZ PartVertex(const PartRow& p, int k);
[[nodiscard]] bool PartIsVertical(const PartRow& p);
// Sets corner 5 and its third coordinate to the face's centroid (FaceCentroidSet).
void PartCentroidSet(PartRow& p);
// f_Q(P) of the point (x, y, z).
[[nodiscard]] double PartPlaneValue(const PartRow& q, const PointXYZ& p);

// Corners 1 to 4 in device pixels: real mm to window units, then
// Int(v / DeviceTpp + 0.5). A zero pixel size gives 0.
void PartQuadToPixels(const PartRow& part, std::array<gdi::PointL, 4>& out);
// The part's pixel quadrilateral as an alternate-fill polygon region: its
// pixels in PartRegionBox, exactly those the whole quadrilateral fills there.
[[nodiscard]] gdi::Region PartRegion(const PartRow& part);
// The alternate-fill region of corners in device pixels, kept to
// PartRegionBox as PartRegion keeps a part's.
[[nodiscard]] gdi::Region PixelCornersRegion(const std::vector<gdi::PointL>& corners);

// The pixels the regions of parts keep, under the conversion state in force.
// A region is held as rows of pixels, and building one costs more than the
// square of its rows: a part metres of paper away (damaged coordinates) would
// take minutes and gigabytes. The drawing shows no more than its sheet, so
// the box is the largest sheet (the plan of a layer lies on it) with a margin
// of 256 pixels; within a PartRegionAroundOrigin, the largest sheet's size
// about the real origin instead (a picture's view is centred there, and
// drawn on the sheet elsewhere).
[[nodiscard]] gdi::RectI PartRegionBox();

// While in scope, PartRegionBox on the calling thread lies about the real
// origin of the conversion state in force when it began.
class PartRegionAroundOrigin {
 public:
  PartRegionAroundOrigin();
  ~PartRegionAroundOrigin();
  PartRegionAroundOrigin(const PartRegionAroundOrigin&) = delete;
  PartRegionAroundOrigin& operator=(const PartRegionAroundOrigin&) = delete;

 private:
  gdi::RectI box_;
  const gdi::RectI* previous_;
};

// While in scope, PartRegionBox on the calling thread is the given box: the
// helper threads of an overlay take their caller's.
class PartRegionBoxAs {
 public:
  explicit PartRegionBoxAs(const gdi::RectI& box);
  ~PartRegionBoxAs();
  PartRegionBoxAs(const PartRegionBoxAs&) = delete;
  PartRegionBoxAs& operator=(const PartRegionBoxAs&) = delete;

 private:
  gdi::RectI box_;
  const gdi::RectI* previous_;
};

// The crossings of the horizontal line through p with q's edges decide, with
// the tolerance tol for points on an edge.
[[nodiscard]] bool PointInQuadTol(const Quad& q, const PointXY& p, float tol);
// True when p lies on side o (-1 left, +1 right) of every edge of q longer
// than tol; distances up to 0.1 do not count.
[[nodiscard]] bool PointInsideBySides(const Quad& q, const PointXY& p, float tol, int o);

// --- Vertical parts -------------------------------------------------------

// The plan segment that covers the part's four corners.
[[nodiscard]] Segment SegmentSpanExtend(const PartRow& p);
// Reduces a run of two or three points lying roughly along one line (n in/out).
void PointRunReduce(int& n, std::array<PointXY, 3>& pts);
// Two segments along one line that overlap: point becomes the middle of the
// overlap; code 1 when b lies within a, 0 when they are the same, 2 when a
// lies within b (a partial overlap leaves code).
[[nodiscard]] bool CollinearOverlap(const Segment& a, const Segment& b, PointXY& point, int& code);
// The top heights of a and b at m, 0 and 0 when m lies on an edge of neither.
void EdgeHeightsAtPoint(const PartRow& a, const PartRow& b, const PointXY& m, std::array<float, 2>& h);
// The top heights of two vertical parts at the middle of the overlap of their
// spans; hidden is set when one lies within the other and is lower there.
[[nodiscard]] bool VerticalPairHeights(const PartRow& a, const PartRow& b, std::array<float, 2>& h, bool& hidden);
// The vertical part q stands on or against the non-vertical part p.
[[nodiscard]] bool VerticalTouch(const PartRow& p, const PartRow& q);
// The vertical part q lies inside p's outline (below: under p's plane) or
// crosses an edge of p.
[[nodiscard]] bool VerticalInPart(const PartRow& p, const PartRow& q, bool& below);
// The spans of two vertical parts cross other than at a shared end.
[[nodiscard]] bool VerticalPairCross(const PartRow& a, const PartRow& b);

// --- Splitting ------------------------------------------------------------

// True when b's plane is to split a.
[[nodiscard]] bool PartSplitPairCheck(const PartRow& a, const PartRow& b, const gdi::Region& ra,
                                      const gdi::Region& rb);
// Both non-vertical: each part has corners on both sides of the other's plane
// (or touches it within T).
[[nodiscard]] bool PlanesStraddle(const PartRow& a, const PartRow& b);
// Cuts p along q's plane: p becomes one piece, the others (0, 1 or 2) are
// returned. Edges along the cut, inner diagonals and collapsed edges get edge
// style 0; edges along p's own edges keep theirs.
std::vector<PartRow> SplitPartByPlane(PartRow& p, const PartRow& q);

// --- Order ----------------------------------------------------------------

// Whether a and b cover each other somewhere, and then bAbove: b lies above.
[[nodiscard]] bool PartOverlapOrder(const PartRow& a, const PartRow& b, const gdi::Region& ra,
                                    const gdi::Region& rb, bool& bAbove);
[[nodiscard]] bool PlaneAboveCompare(const PartRow& a, const PartRow& b, bool& bAbove, float t, bool overlapping);
// The first corner (1 to 4) of y inside x's outline and off x's plane; 0.
[[nodiscard]] int VertexOffPlaneInside(const PartRow& x, const PartRow& y, float t, bool overlapping);
// The mean of the crossings of the two outlines' edges, when there are two or more.
[[nodiscard]] bool OutlineCrossCentre(const PartRow& a, const PartRow& b, PointXY& centre);

// --- Hidden parts and pieces ----------------------------------------------

// Clears the flag of each part that lies wholly behind opaque parts.
void HiddenPartsMark(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                     const std::vector<int16_t>& backStyles);
// True when the piece of the vertical part q does not reach q's top.
[[nodiscard]] bool VerticalPieceOffTop(const PartRow& piece, const PartRow& q);
// The edges (in wall coordinates: plan distance along q from corner 1, and
// height) under which q lies.
[[nodiscard]] std::vector<Segment> VerticalUpperEdges(const PartRow& q);
[[nodiscard]] bool PieceIsSliver(const PartRow& p);

// The parts of one view in painting order, lowest first: hidden parts taken
// out, parts split along the planes of the parts that cross them, pieces that
// cannot be seen dropped. backStyles runs parallel to parts.
// Only pairs of parts whose plan boxes, widened by the reach of the tests
// (OverlayReach), meet are compared; the others cannot affect each other.
[[nodiscard]] std::vector<PartRow> OverlayParts(const std::vector<PartRow>& parts,
                                                const std::vector<int16_t>& backStyles);
// The same overlay comparing every pair of parts and of pieces: the
// reference that OverlayParts must equal.
[[nodiscard]] std::vector<PartRow> OverlayPartsEveryPair(const std::vector<PartRow>& parts,
                                                         const std::vector<int16_t>& backStyles);
// What the last overlay through a memo worked out: its parts, the conversion
// state it ran under and the pieces of each part with their relations.
class OverlayMemo {
 public:
  OverlayMemo();
  ~OverlayMemo();
  OverlayMemo(OverlayMemo&&) noexcept;
  OverlayMemo& operator=(OverlayMemo&&) noexcept;
  struct State;
  std::unique_ptr<State> state;
};

// OverlayParts(parts, backStyles), taking what memo holds from an overlay of
// nearly the same parts: the parts the change can reach (those whose widened
// boxes meet a changed, added or removed part's, and all that meet these in
// turn) are overlaid again, every other part keeps its pieces and their
// relations, and the painting order is worked out anew for all. The result
// equals OverlayParts; where that cannot be shown from the memo (another
// conversion state or reach, parts named twice or reordered, boxes without
// bounds, a change reaching most parts) every part is overlaid. memo then
// holds this overlay. reused, when given, is set to the number of parts
// that kept their pieces.
[[nodiscard]] std::vector<PartRow> OverlayPartsUpdate(std::vector<PartRow> parts,
                                                      const std::vector<int16_t>& backStyles, OverlayMemo& memo,
                                                      size_t* reused = nullptr);
// OverlayPartsUpdate for the parts of memo's last overlay less those whose
// flag in `gone` is set (one flag a part of the memo), when the parts that
// go stand apart from the others: the others keep their pieces and their
// order, and the parts are neither compared nor boxed in a grid again.
// Nothing, with memo unchanged, when that cannot be shown (no memo, another
// conversion state or reach, a part that goes meets one that stays);
// OverlayPartsUpdate then gives the overlay.
[[nodiscard]] std::optional<std::vector<PartRow>> OverlayPartsWithout(const std::vector<bool>& gone,
                                                                      OverlayMemo& memo);
// The parts and back styles the memo's last overlay was made from (none
// without one).
[[nodiscard]] const std::vector<PartRow>* OverlayMemoParts(const OverlayMemo& memo);
[[nodiscard]] const std::vector<int16_t>* OverlayMemoStyles(const OverlayMemo& memo);
// The painting order's passes, topmost first: above[k] lists the pieces
// that lie above piece k (only pieces with keep set take part). Each pass
// walks the pieces in ascending order and emits every kept piece whose pieces
// above have all gone, those freed behind the walk waiting for the next pass;
// when a pass emits nothing, the lowest-numbered piece on a cycle of above
// relations goes, so that no face is lost. The order of emission.
[[nodiscard]] std::vector<size_t> OverlayEmissionOrder(const std::vector<std::vector<size_t>>& above,
                                                       const std::vector<bool>& keep);
// The pairs of parts and pieces the overlays of this process have compared.
[[nodiscard]] uint64_t OverlayPairChecks();

// --- Markers along a line -------------------------------------------------

// Divides the drawn line (window units, drawing order) into 1 to 4 equal
// pieces, as many as keep each longer than 3 screen pixels, and appends the
// end of each piece to markers; returns how many were appended. A first (or
// last) point within 0.1 of its neighbour is dropped from the line first. A
// line of fewer than two points, or of 3 pixels or less, appends nothing.
int MarkerPointsAlongLine(std::vector<PointXY>& line, std::vector<PointXY>& markers);

}  // namespace hgn
