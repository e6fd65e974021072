#pragma once
// One mouse action on the drawing area, from the left-button press to its
// release: the pick under the press point, the start of the current tool's
// action (or its refusal), one rubber-band step per pointer move, the snap of
// the release point and the commit. The state of the running action is one
// program-wide record (only the active drawing window takes a press, so two
// actions never overlap); Pick() holds what was grabbed.
//
// Points are window units of the drawing area; the conversion state must
// hold the window's layer. Rubber bands are drawn in XOR on the device that
// the window hands out (MouseWindow::Dc), so drawing a band twice takes it
// off; the window repaints from its recordings when the action ends.

#include <array>
#include <cstdint>

#include "edit/pick_scene.h"
#include "edit/selection_list.h"
#include "geometry/drag_feedback.h"
#include "geometry/point.h"
#include "model/command_services.h"
#include "model/pick_state.h"
#include "model/rows.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

class SelectionWipeHost;

// The state of the running action besides Pick().
struct MouseActionState {
  // [0] the press point (as moved by the pick), [1] the end of the band,
  // [2] and [3] anchors: for a site or road started on a site side [3] the
  // side's first corner and [2] its second; for a free triangle [2] its apex.
  ClickPointSet ClickPoints{};
  // The first band step has one-time work to do.
  bool FirstMovePending = false;
  // The release snap brought the band's end back onto the press point.
  bool EndedOnStart = false;
  // The layer's current list row when the press came.
  int16_t PressNowLB = 0;
  // The pivot and reference point (real mm) of a turning or solid drag.
  std::array<PointXY, 2> HandleRefPoints{};
  // The selection outline is on the screen (drawn by the last band step).
  bool OutlineShown = false;
  // The selection list as a drag of the selection loaded it.
  FcsList Loaded;
};

// The one action record of the program.
MouseActionState& MouseAction();

// What the mouse actions need of the drawing window.
class MouseWindow {
 public:
  virtual ~MouseWindow() = default;
  // The drawing area's device for the bands: XOR mix, clipped to the margin
  // frame (not while the frame itself is dragged). Take it anew after any
  // of the calls below: they may draw on the area themselves.
  virtual gdi::Dc& Dc() = 0;
  // The pick snapshot of the layer as the database holds it now. The
  // selection adders may work over it in place (they keep its list flags
  // with the database's).
  virtual PickScene* Scene() = 0;
  // Plays the selection marks in XOR (takes them off or puts them back).
  virtual void hndFcsDraw() = 0;
  // Records the selection marks again and shows the drawing with them.
  virtual void hndFcsSetDraw() = 0;
  // Records the drawing and the marks again.
  virtual void hndZmnFcsSet() = 0;
  virtual void hndWakuSet() = 0;
  // Repaints the drawing area from the recordings.
  virtual void AllDraw() = 0;
  virtual void LayerChange(int16_t layer) = 0;
  virtual void ToolChangeSub(int16_t pointer) = 0;
  virtual void MButtonReset() = 0;
  virtual void EButtonReset() = 0;
  virtual void SetDBChanged() = 0;
  // The derived rows of the current object in the property grid.
  virtual void FgDataRefresh() = 0;
  // The layer's origin moved: the monitors and the grid follow.
  virtual void OriginMoved() = 0;
  // One row of the layer page of the object grid (nothing while the grid
  // shows an object's page).
  virtual void LayerRowSet(int32_t /*row*/, const QString& /*text*/) {}
  // Paints selected objects and stale derived lines white.
  virtual SelectionWipeHost& WipeHost() = 0;
  // Draws the layer's margin frame and origin mark in XOR on the action's
  // device context: drawn twice, around a wipe, they stay whole.
  virtual void LayerFrameXor() = 0;
  // Registers a new object of the current tool's kind from the action's
  // state and draws it; false when nothing was registered (a failure has
  // been reported and changed nothing).
  [[nodiscard]] virtual bool NewObjectRegist(bool fromMouse) = 0;
};

struct MouseContext {
  db::Database& db;
  int16_t layer = 1;
  int16_t tool = 0;  // 0 the selection tool, else the kind it draws
  UndoRecord& undo;
  MouseWindow& win;
};

// The press: what lies under the point, in the order of the pick (the
// measurement lines with the marker tool, the current object and its
// members, every other shown row from the last down, the choice among stacked
// planes, the origin mark, the margin frame). Pick() is written; the point is
// moved onto the vertex, edge, origin or frame that was hit.
[[nodiscard]] db::Status PickAtPoint(const PickScene& s, int16_t tool, PointXY& pt);

// Starts the action of the tool at the picked press point, or refuses it
// (Pick().Part 0 afterwards).
[[nodiscard]] db::Status MouseDownAction(MouseContext& c, const PointXY& point);

// One band step for the pointer (as the event gives it) plus the press's snap offset.
[[nodiscard]] db::Status DragFeedback(MouseContext& c, const PointXY& pointer, const PointXY& offset);

// At the release, when the band ended more than 3 pixels from the press: the
// release point snapped onto other objects and the band redrawn there;
// EndedOnStart when it came back onto the press point.
[[nodiscard]] db::Status DragEndSnap(MouseContext& c, const PointXY& release, const PointXY& offset);

// Ends the action: a new object, the move or reshape of the selection, the
// origin moved, the margin frame resized, a window or click selection, or
// nothing. Pick().Part is 0 afterwards.
[[nodiscard]] db::Status MouseUpCommit(MouseContext& c);

// What the release of an action does.
enum class MouseBranch {
  NewObject,       // a drag with a drawing tool
  MoveSelection,   // a drag of a grabbed object with the selection tool
  OriginMove,      // a drag of the origin mark
  MarginResize,    // a drag of the margin frame
  WindowSelect,    // a drag on empty paper
  NewMarker,       // a click with the marker tool
  NoObject,        // a click with any other drawing tool
  ClickSelect,     // a click on an object
  MarginReleased,  // a click on the margin frame
  NothingClicked,  // a click on empty paper
};
[[nodiscard]] MouseBranch MouseUpBranch(bool drag, int16_t tool, const PickState& pick);

// Band geometry ---------------------------------------------------------------

// The apex of the equilateral triangle on press -> pointer, on the left of
// that direction as seen on the screen.
[[nodiscard]] PointXY FreeTriangleApex(const PointXY& press, const PointXY& pointer);

// The far side of a road drawn out from the site side first -> second (window
// units) to the pointer's distance; false when the pointer is not on the
// outer (right, as seen on the screen) side of it.
[[nodiscard]] bool RoadFarSide(const PointXY& first, const PointXY& second, const PointXY& pointer, Segment& far);

// The margins (paper mm from the paper edges) after a drag of handle
// 10 to 17 from click[0] to click[1]; none below 0.
[[nodiscard]] FrameRect RectHandleDrag(const FrameRect& margins, const ClickPointSet& click, int16_t handle);

// The ends (window units) of the edge of plane `plane` that a new plane is
// drawn from, for the pick's Vertex and SubIndex: the edge is SubIndex when
// above 0, else Vertex; a straight corner at either end moves it on.
[[nodiscard]] db::Status PlaneStartEdge(db::Database& db, const PickState& pick, Segment& edge);

// A new plane started on an edge of a picked plane (tool 7 on a plane's
// corner or edge, not a handle): false when its dragged edge stays within a
// screen pixel of the picked edge's line (no width); its band is then taken
// off. Any other action passes.
[[nodiscard]] db::Result<bool> PlaneVertexDragCheck(FeedbackDrawer& dc, db::Database& db, int16_t tool,
                                                    const PickState& pick, const ClickPointSet& click);

}  // namespace hgn
