#pragma once
// One level of undo that alternates with redo: the snapshots of the selection
// (RetObj before a step, AnsObj after a grouping step), the line copies that
// travel with them, the rebuilding of the object list, and the handlers that
// show again what a step hid and re-link the members of paths and solids.
//
// Every routine that changes the working database runs in one savepoint and
// leaves everything as it was when it fails.

#include <cstdint>
#include <functional>

#include "model/command_services.h"
#include "platform/db/db.h"

namespace hgn {

// The elements of the undo record beyond those the model names.
inline constexpr int kUndoRepeatCode = 0;
inline constexpr int kUndoLayer = 2;
inline constexpr int kUndoRetNow = 4;
inline constexpr int kUndoRetEdg = 5;
inline constexpr int kUndoAnsNow = 6;
inline constexpr int kUndoRefusal = 8;
inline constexpr int kUndoRetBMLDsp = 10;

// The undo codes.
inline constexpr int16_t kUndoNone = -1;
inline constexpr int16_t kUndoNewObject = 0;
inline constexpr int16_t kUndoCut = 1;
inline constexpr int16_t kUndoPaste = 3;
inline constexpr int16_t kUndoCondPaste = 4;
inline constexpr int16_t kUndoDelete = 5;
inline constexpr int16_t kUndoMove = 8;
inline constexpr int16_t kUndoFlip = 9;
inline constexpr int16_t kUndoPathRegister = 10;
inline constexpr int16_t kUndoPathDissolve = 11;
inline constexpr int16_t kUndoSolidRegister = 12;
inline constexpr int16_t kUndoSolidDissolve = 13;

// Boolean elements of the record are -1 (True) and 0 (False).
inline constexpr int16_t UndoBool(bool b) { return b ? int16_t{-1} : int16_t{0}; }

// Copies the four selection line tables into the undo copies (toRet) or back.
[[nodiscard]] db::Status CopyFcsRetLines(db::Database& db, bool toRet);

// save: FcsObj into RetObj with UndoLayer, RetNow, RetEdg and RetBMLDsp.
// restore: Fcs cleared on the rows of the outgoing selection, FcsObj := RetObj,
// Fcs set on the rows it names, the line copies and FcsBMLDsp brought back.
[[nodiscard]] db::Status SaveRestoreRetSnapshot(db::Database& db, int16_t layer, UndoRecord& undo, bool save);

// A new sheet has recentred the current layer's origin, and its objects with
// it (they keep their real coordinates): the origin alone becomes the
// selection, at the coordinate state's origin (the one before the new sheet),
// and the undo snapshot keeps it as a move whose undo and redo move the
// origin alone. Only the snapshot carries that mark (its Grp), never the
// selection: an origin moved by the user later is undone with its objects.
[[nodiscard]] db::Status SheetOriginSnapshot(db::Database& db, int16_t layer, UndoRecord& undo);

// save: the rows of FcsObj whose object is shown, into AnsObj, with AnsNow.
// restore: FcsObj := AnsObj with Fcs set on the rows it names.
[[nodiscard]] db::Status SaveRestoreAnsSnapshot(db::Database& db, int16_t layer, UndoRecord& undo, bool save);

// Refills the object list from the layer's shown rows (the layer's entry
// first), sorted, writes its rows into the window and clears rows of the
// window beyond a shortened list.
[[nodiscard]] db::Status ObjectListRebuild(db::Database& db, int16_t layer);
// The same from `lb`, the layer's list as it stands in the database (read by
// the caller, who has written it only through `lb` since).
class LayerList;
[[nodiscard]] db::Status ObjectListRebuild(db::Database& db, int16_t layer, const LayerList& lb);

// Makes row `row` (from 1) of FcsObj the current object with the edge, or the
// layer itself for row 0.
[[nodiscard]] db::Status FcsRowMakeCurrent(db::Database& db, int16_t layer, int16_t row, int16_t edge);

// Shows again the objects of RetObj that a step hid, re-links their groups,
// restores the layer's lines and stale flags and makes them the selection.
// `canDspSave`, when given, stores whether the layer can show shadows.
class LayerStateService;
[[nodiscard]] db::Status ReshowRetObjects(db::Database& db, int16_t layer, UndoRecord& undo,
                                          LayerStateService* canDsp = nullptr);

// Makes the kind tables and member lists agree with the Grp of each FcsObj
// row, hides groups without live members and shows hidden ones that have
// some; `row` (from 1, 0 none) of FcsObj becomes the current object.
[[nodiscard]] db::Status UndoRedoPathGroup(db::Database& db, int16_t layer, int16_t row);
[[nodiscard]] db::Status UndoRedoSolidGroup(db::Database& db, int16_t layer, int16_t row);

// Undo and redo of a geometric step: the selection restored from RetObj
// (which holds the other state's geometry) is committed again, which leaves
// the state just left in RetObj. A lone origin mark or margin frame is
// swapped with the Layer row. `wipe`, when given, erases the restored
// selection from the window before it changes; `refresh` redraws the derived
// property rows when the current object stays current.
[[nodiscard]] db::Status UndoRedoGeomSwap(db::Database& db, int16_t layer, UndoRecord& undo,
                                          SelectionCommitService& commit, PropertyRefreshService* refresh = nullptr,
                                          const std::function<db::Status()>& wipe = {});

// What the undo handlers need of the drawing window beyond the database.
class LayerStateService {
 public:
  virtual ~LayerStateService() = default;
  // Stores in the layer's CanDsp whether it can show shadow results.
  [[nodiscard]] virtual db::Status CanDspSave(db::Database& db, int16_t layer) = 0;
};

}  // namespace hgn
