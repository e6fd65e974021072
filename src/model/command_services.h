#pragma once
// The services that the model's commands call in the subsystems above it:
// the undo snapshot of the selection, the commit of a selection edit, the
// refresh of the current object's derived values in the property grid and
// the program's message box. The upper layers implement these interfaces;
// tests use recording fakes.

#include <array>
#include <cstdint>

#include <QString>

#include "platform/db/db.h"

namespace hgn {

// The drawing window's undo record: eleven Integers, element k at [k].
// 0 RepeatCode, 1 UndoCode, 2 the layer, 3 the next step is an undo,
// 4 to 6 the current rows in the snapshots, 7 the mirror flag,
// 8 the MoveRefusal code, 9 and 10 the display flags of the boundary lines.
using UndoRecord = std::array<int16_t, 11>;

inline constexpr int kUndoCode = 1;
inline constexpr int kUndoIsUndo = 3;
inline constexpr int kUndoMirror = 7;
inline constexpr int kUndoFcsBMLDsp = 9;  // the boundary-line display after the command
inline constexpr int16_t kUndoOtherGeometricEdit = 7;

// The undo snapshot of the selection (FcsObj into RetObj with `save`, back
// with it cleared), with the record's elements that go with it.
class UndoSnapshotService {
 public:
  virtual ~UndoSnapshotService() = default;
  [[nodiscard]] virtual db::Status SaveRestoreRetSnapshot(db::Database& db, int16_t layer, UndoRecord& undo,
                                                          bool save) = 0;
};

// Commits an edit of the selection: the objects' present rows into RetObj,
// then every FcsObj row back into its kind table with the layer's change flags.
class SelectionCommitService {
 public:
  virtual ~SelectionCommitService() = default;
  [[nodiscard]] virtual db::Status CommitSelectionEdit(db::Database& db, int16_t layer, UndoRecord& undo) = 0;
};

// Recomputes the current object's derived values shown in the object property grid.
class PropertyRefreshService {
 public:
  virtual ~PropertyRefreshService() = default;
  virtual void FgDataRefresh(db::Database& db, int16_t layer) = 0;
  // One row of the layer page of the object grid (nothing while the grid
  // shows an object's page).
  virtual void LayerRowSet(int32_t /*row*/, const QString& /*text*/) {}
};

// The program's message box: kind 0 error icon and "OK", 1 warning icon and
// "OK", 2 warning icon, "はい(&Y)" and "いいえ(&N)"; the answer 6, 7 or 2.
class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual int16_t MsgFrm(const QString& text, int16_t kind) = 0;
};

}  // namespace hgn
