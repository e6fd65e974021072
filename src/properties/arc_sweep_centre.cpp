#include "properties/arc_sweep_centre.h"

#include "edit/commit.h"
#include "edit/reshape.h"
#include "edit/selection_list.h"
#include "edit/undo.h"
#include "geometry/coords.h"
#include "model/pick_state.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/arc_edits.h"
#include "properties/geometry_edits.h"

namespace hgn {

namespace {

// Both end handles dragged in turn inside the caller's savepoint, after one
// snapshot of the selection; each step is written back before the next
// reads the arc. `why` tells whether a step was refused.
db::Status BothEndsDrag(CommitContext& c, const CurrentObject& cur, UndoRecord& u, PointXY start, PointXY end,
                        MoveRefusal& why) {
  RealToZmn(start);
  RealToZmn(end);
  u[kUndoIsUndo] = UndoBool(true);
  u[kUndoMirror] = 0;
  FcsList list;
  HGN_TRY(SyncFcsList(c.db, list, true));
  HGN_TRY(SaveRestoreRetSnapshot(c.db, c.layer, u, true));
  // The end handle first, then the start: pick state (arc, end point, record,
  // list row, handle, 0, the arc's own turn).
  Pick() = PickState{kKindArc, 2, cur.dms, cur.nowLB, 2, 0, 1};
  PointXY p = end;
  HGN_TRY(FcsDragMove(c.db, c.layer, list, DragPoints{end, end, {}}, why, p));
  if (why != kMoveAccepted) return db::Ok();
  HGN_TRY(SyncFcsList(c.db, list, false));
  HGN_TRY(WriteBackSelection(c.db, c.layer, u));
  HGN_TRY(SyncFcsList(c.db, list, true));
  Pick().Vertex = 1;
  p = start;
  HGN_TRY(FcsDragMove(c.db, c.layer, list, DragPoints{start, start, {}}, why, p));
  if (why != kMoveAccepted) return db::Ok();
  HGN_TRY(SyncFcsList(c.db, list, false));
  u[kUndoCode] = kUndoOtherGeometricEdit;
  return WriteBackSelection(c.db, c.layer, u);
}

}  // namespace

db::Status ArcSweepCentre(CommitContext& c, const CurrentObject& cur, ArcAt arc, float sweep) {
  arc[2] = ArcSweepAngles(arc[2], sweep, 0);
  PointXY start, end;
  ArcEndPt(arc, 1, start);
  ArcEndPt(arc, 2, end);
  // A refused step is rolled back, the snapshot with it, and shows nothing.
  GeometryEdit e{c, cur};
  return e.RefusableStep(
      [&](UndoRecord& u, MoveRefusal& why) { return BothEndsDrag(c, cur, u, start, end, why); }, false);
}

}  // namespace hgn
