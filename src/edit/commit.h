#pragma once
// The end of every geometric edit of the selection.
//
// An edit (a drag, a numeric edit in the property grid, the move dialog, a
// flip, a rotation, an enlargement) changes the selection table FcsObj only,
// whose rows hold the selected objects' points in window units; the kind
// tables keep the geometry from before the edit until it is committed:
//
//   WriteBackSelection   FcsObj into the kind tables (real millimetres, the
//                        compass, tables and pictures in paper millimetres),
//                        with what follows from the points recomputed, and
//                        the layer's parts, site sides, lines and stale flags
//                        brought up to date;
//   CommitSelectionEdit  the previous geometry from the kind tables into the
//                        undo snapshot RetObj (and the layer's lines into the
//                        Ret line copies), then the write-back;
//   MoveSelection        the edit that arrives as a target point (the move
//                        dialog, the numeric edits of the property grid): the
//                        whole protocol around one drag step, with the
//                        refusal message.
//
// The edit protocol every caller follows before the commit: undo[3] True and
// undo[7] (the mirror flag) 0, the snapshot SaveRestoreRetSnapshot(save) of
// FcsObj into RetObj (before or after the change of FcsObj), the change of
// FcsObj in place (no row added, removed or reordered), undo[1] the undo
// code (7 an edit of points, 8 a move, 9 a flip). The undo and redo of those
// codes restore FcsObj from RetObj and commit again (UndoRedoGeomSwap with a
// SelectionCommit), so one step serves both directions.
//
// Every routine here runs as one transaction (a savepoint, nested inside the
// caller's when there is one) and leaves the database as it was when it
// fails. The routines that are a whole command (MoveSelection,
// RunSelectionCommand) also put the undo record and the pick state back and
// show "予期しないエラーが発生しました。" on a failure, or kNotRealNumberMsg
// when the edit's result is one the file cannot hold (BeyondSingles).

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "edit/reshape.h"
#include "geometry/drag_feedback.h"
#include "geometry/point.h"
#include "geometry/value_texts.h"
#include "model/command_services.h"
#include "model/selection_reset.h"
#include "platform/db/db.h"

namespace hgn {

// Writes every FcsObj row of kinds 1 to 11 into row Dms of its kind table,
// under the current conversion state (that of `layer`):
//   compass      Pt_X, Pt_Y from Pt(1); CLeng the distance of Pt(1) and
//                Pt(2) on the paper
//   line         Pt(1), Pt(2), Grp
//   arc          At(1), At(2) from Pt(1), Pt(2); At(3), At(4) from Pt(3),
//                Pt(4) unconverted; the end points Pt(1), Pt(2) from them;
//                Grp. With the mirror flag undo[7] set, Edge(1) and Edge(2)
//                trade and PathRoute 0 becomes 1, anything else 0.
//   site piece   Pt(1) to Pt(3), Zp(1) to Zp(4), the plane a_X, a_Y, a_Z, d.
//                With the mirror flag, KStyle, KWidth and KCap 2 and 3 trade.
//   road         Pt(1), Pt(2), Zp(1), Zp(2); RDist_X, RDist_Y from Pt(3)
//                (measured again from the side afterwards, below);
//                RRef_X, RRef_Y the whole parts (rounded down) of Zp(3), Zp(4)
//   plane        Pt(1) to Pt(4), Zp(1) to Zp(4) with every height below 0.5
//                stored as 0, corner 5 and height 5, the plane, Grp
//   marker       Pt(1)
//   table, picture   CRect_ / PRect_ from Pt(1), Pt(2) (paper mm), and Pos
//                the placement code of the new frame (0 when on none)
// then, after all members, the frames of the selected paths and solids from
// their shown members (a group without one keeps its frame), written into
// the kind table and back into their FcsObj rows; then every field that
// follows from the committed geometry is worked out again
// (DerivedFieldsAfterEdit: those of the selected objects, of the roads
// attached to a selected site piece and of the paths and solids that hold a
// selected object), and the widths go back into the roads' FcsObj rows.
// A site piece or plane whose corners lie on one line has no plane of its
// own: it stores the level plane through corner 1 (normal (0, 0, 1),
// d = -Zp(1)), never a division by a zero length.
// The layer afterwards: with a site piece, its height range and the outer
// sides of its site pieces; with a site piece, plane or solid, its parts
// rebuilt, SLCng, TLCng, PTCng and GLCng True, MSLDsp and MTLDsp False and
// CanDsp stored again; with a site piece or road, the selection line copies
// (FcsBL0 ...) become the layer's lines and BMLDsp := undo[9]; with a
// marker, PTCng True. MLCng is not changed, nor the undo record. An empty
// FcsObj changes nothing.
[[nodiscard]] db::Status WriteBackSelection(db::Database& db, int16_t layer, const UndoRecord& undo);

// The commit of an edit of the selection: the layer's NowEdg := undo[5]
// (written only when it differs); every RetObj row that stands for an object
// (Obj 1 to 11) gets the object's geometry as its kind table holds it now,
// in the form of a selection row (RetObj row k goes with FcsObj row k; Obj,
// Dms and Lns of the RetObj row stay); with a site piece or road selected,
// undo[10] := the layer's BMLDsp and, when it is True, the layer's lines
// into the Ret line copies (lines off stay off when the swap brings this
// shape back); then WriteBackSelection. undo[0], [1], [3], [7], [8]
// and [9] are left alone. RetObj with fewer rows than FcsObj is a failure.
// With `shift`, the selection was moved as a whole by that many real
// millimetres: the objects in real millimetres store their points as they
// were stored, carried by the shift (an axis the move leaves alone keeps
// its values exactly), instead of converting their window points back.
[[nodiscard]] db::Status CommitSelectionEdit(db::Database& db, int16_t layer, UndoRecord& undo,
                                             const std::optional<PointXY>& shift = std::nullopt);

// CommitSelectionEdit as the service the undo handlers and the model's
// commands call.
class SelectionCommit final : public SelectionCommitService {
 public:
  [[nodiscard]] db::Status CommitSelectionEdit(db::Database& db, int16_t layer, UndoRecord& undo) override;
};

// The follow-ups of an edited selection as the editing layer provides them:
// the measurement-line copies move with a moved site or follow a turned
// object (MeasureLineFollowUps, with the click points of the edit), and the
// stored widths of the roads at a dragged site corner are measured again
// (UpdateRoadEdgeLinks).
class EditFollowUps final : public SelectionFollowUps {
 public:
  explicit EditFollowUps(const ClickPointSet& clicks) : clicks_(clicks) {}
  [[nodiscard]] db::Status FcsBMLMove(db::Database& db, PointXY offset) override;
  [[nodiscard]] db::Status FcsBMLFollow(db::Database& db) override;
  [[nodiscard]] db::Status UpdateRoadEdgeLinks(db::Database& db, int16_t plotRow, int16_t corner) override;

 private:
  const ClickPointSet& clicks_;
};

// What MoveSelection needs of the window: the line follow-ups (MLCngCheck),
// the message box, the list database (the operation names "ECom") and,
// when given, the property grid's refresh.
struct MoveSelectionServices {
  SelectionFollowUps& followUps;
  MessageService& msg;
  const ValueListProvider& lists;
  PropertyRefreshService* grid = nullptr;
};

enum class MoveOutcome {
  Moved,    // committed as one undoable step with the given code
  Refused,  // the message was shown; nothing changed
  Failed,   // a database failure: rolled back, the message was shown
};

// The refusal message of a move or reshape: "敷地が反転するため、" (refusal 1)
// or "道路が敷地内を通るため、" (2), the head of row `undoCode` of "ECom", and
// "できません。".
[[nodiscard]] QString MoveRefusalMessage(MoveRefusal refusal, int16_t undoCode, const ValueListProvider& lists);

// The edit that arrives as a target point. The caller sets Pick() (Part 1
// the whole selection, 2 or 3 a vertex or handle of the current object:
// Kind, Dms, Vertex, Lns, Shift) and the drag points (drag.Previous is the
// reference of a move: ClickPoints(2), e.g. the window point of the real
// origin for the move dialog, the present centre for a centre edit).
// `point` is in real millimetres and comes back in window units (where the
// handle went); `undoCode` is 7 or 8.
//
// Accepted: the snapshot, the step (FcsDragMove) on the selection, undo[1]
// := undoCode, the line copies kept in step (MLCngCheck), the commit; one
// transaction. Refused (a site piece would turn over, a road would cross
// the site): the message, nothing written (no table, no flag), undo[3] and
// undo[7] 0, undo[0] 0, undo[1] -1, undo[8] the refusal, undoCode 0.
// Either way the grid is refreshed and Pick().Part ends at 0. A failure puts
// back the undo record, the pick state (Part 0), `point` and `undoCode`.
// `realShift`, when given, is the move in real millimetres (the point less
// the reference, as the caller has them in real millimetres): a move of the
// whole selection commits with it (CommitSelectionEdit).
[[nodiscard]] MoveOutcome MoveSelection(db::Database& db, int16_t layer, UndoRecord& undo, const DragPoints& drag,
                                        PointXY& point, int16_t& undoCode, const MoveSelectionServices& services,
                                        const std::optional<PointXY>& realShift = std::nullopt);

// Runs `body` as one command: a savepoint committed when the body succeeds;
// when anything fails, everything rolled back, `undo` and Pick() put back
// as they were, "予期しないエラーが発生しました。" shown and false returned.
[[nodiscard]] bool RunSelectionCommand(db::Database& db, UndoRecord& undo, MessageService& msg,
                                       const std::function<db::Status()>& body);

}  // namespace hgn
