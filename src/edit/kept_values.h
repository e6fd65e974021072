#pragma once
// The stored values of the selected objects, kept beside the undo snapshot.
//
// The selection and its snapshot RetObj hold window points; a step back
// through them alone would come out rounded to the window units (a corner
// at 3000 mm comes back at 3000.0015 mm). So every row the snapshot takes
// keeps the kind row's own stored values (the ones the write-back writes)
// together with the selection points that stood for them. When the undo
// gives the snapshot back to the selection, those kept values go with it,
// and the write-back of a selection row whose points are still exactly the
// kept ones writes the kept values instead of values computed from window
// points. A row that was moved since writes what its points say, as before.
//
// The kept values live in tables of the working database only ("RetKept"
// beside RetObj, "FcsKept" beside FcsObj for the one write-back that
// follows a restore), so they roll back with the command that wrote them.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "edit/transform_support.h"
#include "model/rowaccess.h"
#include "platform/db/database.h"

namespace hgn {

// The snapshot's kept values made again from the kind tables: one entry per
// row of `rows` (kinds 1 to 11; other rows keep nothing), each paired with
// that row's points.
[[nodiscard]] db::Status KeepSnapshotValues(db::Database& db, const std::vector<FcsObjRow>& rows);

// The snapshot's kept values given to the selection with the snapshot's rows
// (the snapshot keeps its own).
[[nodiscard]] db::Status KeptValuesToSelection(db::Database& db);

// The selection's kept values, read once for a write-back.
class KeptSelection {
 public:
  [[nodiscard]] static db::Result<KeptSelection> Read(db::Database& db);
  // The values that stand for this selection row: those of its kind and
  // record whose points are exactly the row's points; nothing otherwise.
  [[nodiscard]] std::optional<transform_detail::Columns> Of(const FcsObjRow& row) const;

 private:
  struct Entry {
    int16_t Obj = 0;
    int16_t Dms = 0;
    SelPoints P;
    std::vector<db::Value> Values;
  };
  std::vector<Entry> entries_;
};

// The selection's kept values dropped (after its write-back).
[[nodiscard]] db::Status DropSelectionKeptValues(db::Database& db);

// The snapshot's kept values dropped (a snapshot that holds no objects).
[[nodiscard]] db::Status DropSnapshotKeptValues(db::Database& db);

// The points the snapshot's kept values are paired with, carried through the
// same conversion as RetObj's points (`convert` turns one row's points), so
// that they still name the same rows after a zoom or a change of layer.
[[nodiscard]] db::Status ConvertSnapshotKeptPoints(db::Database& db,
                                                   const std::function<void(int16_t kind, SelPoints&)>& convert);

}  // namespace hgn
