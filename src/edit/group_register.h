#pragma once
// Registering and dissolving paths and solids. A registration takes the free
// selected lines, arcs and paths (planes and solids) into a selected
// outermost group, or makes a new group of them at the end of the layer
// list; a dissolution takes apart the current group, takes the current
// member out of its owner, or, with no selected current object, dissolves
// every selected group. The commands around them take the undo and redo
// snapshots; each is one transaction.

#include <cstdint>
#include <functional>

#include "edit/undo.h"
#include "platform/db/db.h"

namespace hgn {

// Paints an object over in the sheet's colour before its group changes.
using ObjectWipe = std::function<db::Status(int16_t kind, int16_t dms)>;

// Registers the selection as a path (lines, arcs, paths) or a solid (planes,
// solids): joins the one outermost group that holds the selected members (or
// the only selected outermost group holding nested groups), else makes a new
// group; never targets group 0. `wipe`, when given, is called for each object
// taken in (on the path side only for objects without an owner). One transaction.
[[nodiscard]] db::Status RegisterPath(db::Database& db, int16_t layer, const ObjectWipe& wipe = {});
[[nodiscard]] db::Status RegisterSolid(db::Database& db, int16_t layer, const ObjectWipe& wipe = {});

// The two back ends: the free selected objects of the side's kinds join
// group k (its frame, its selection row, the current object); or a new
// group of them is made: the layer list compacted, every selection row's Lns
// (and those of the undo and redo snapshots) renumbered, the selected rows
// flagged again, the group's list row and selection row appended last, the
// object list told, the group the current object.
[[nodiscard]] db::Status AddToPathGroup(db::Database& db, int16_t layer, int16_t k, const ObjectWipe& wipe = {});
[[nodiscard]] db::Status AddToSolidGroup(db::Database& db, int16_t layer, int16_t k, const ObjectWipe& wipe = {});
[[nodiscard]] db::Status NewPathFromSelection(db::Database& db, int16_t layer, const ObjectWipe& wipe = {});
[[nodiscard]] db::Status NewSolidFromSelection(db::Database& db, int16_t layer, const ObjectWipe& wipe = {});

// Lns of every FcsObj row := the first shown row of LB(layer) with its Obj
// and Dms, 0 when there is none.
[[nodiscard]] db::Status RenumberFcsLns(db::Database& db, int16_t layer);

// Dissolves as the current object (element RetNow of the record, its row in
// the selection) says, takes the redo snapshot, makes the selection again
// from the layer list, rebuilds the object list and makes the layer current.
[[nodiscard]] db::Status DissolvePath(db::Database& db, int16_t layer, UndoRecord& undo);
[[nodiscard]] db::Status DissolveSolid(db::Database& db, int16_t layer, UndoRecord& undo);

// The group command. Registration: undo snapshot, RegisterPath/Solid,
// UndoCode 10/12, UndoNext True, Mirror False, redo snapshot. Dissolution:
// refused (nothing changes, `refused` True) when the current object is a
// selected line or arc (plane) without an owner; else undo snapshot, `wipe`
// of the selection, UndoCode 11/13, DissolvePath/Solid. Each one
// transaction: a failure shows "予期しないエラーが発生しました。" and
// leaves the document and the record as they were.
[[nodiscard]] db::Status GroupRegisterCommand(db::Database& db, int16_t layer, UndoRecord& undo, bool solid,
                                              MessageService& msg, const ObjectWipe& wipe = {});
[[nodiscard]] db::Status GroupDissolveCommand(db::Database& db, int16_t layer, UndoRecord& undo, bool solid,
                                              MessageService& msg, const std::function<db::Status()>& wipe = {},
                                              bool* refused = nullptr);

}  // namespace hgn
