#pragma once
// The paste: every object of the copy store added to one layer as a new
// object (next free position, id = position, a fresh ObjIndex for its name,
// the layer's number, a new shown and selected row of the layer list and a
// selection row), with the member lists of pasted paths and solids, the part
// tables of pasted pictures and the links between pasted objects (owners, a
// road's site) made anew. The store is only read: the conditional paste
// applies its k-th offset to each row as it is imported.

#include <cstdint>
#include <vector>

#include "edit/undo.h"
#include "geometry/value_texts.h"
#include "platform/db/db.h"

namespace hgn {

// A translation applied to the rows being pasted: (dx, dy) real millimetres;
// frames and points stored in paper millimetres move by (dx / scale,
// -dy / scale). A site's and a plane's plane equations and a plane's centre
// point are fitted again from the moved corners.
struct PasteOffset {
  float dx = 0.0f;
  float dy = 0.0f;
  int16_t scale = 1;
};

// Moves one row of the store's kind table `kind` (its values in field order,
// `fields` the table's field names in that order) by the offset.
[[nodiscard]] db::Status CopyRowOffset(int16_t kind, const std::vector<std::string>& fields, db::Row& row,
                                       const PasteOffset& offset);

// Whether the conditional paste of the store, `times` copies moved by
// k x (dx, dy) real millimetres on a layer of scale 1/`scale`, keeps every
// moved value a finite Single (none past the largest Single, which no
// table and no project file can hold).
[[nodiscard]] db::Result<bool> ConditionalPasteFits(db::Database& store, int16_t scale, int16_t times, float dx,
                                                    float dy);

// Pastes the store into the layer. `azimuth` is the layer's azimuth in
// radians, `fcsBMLDsp` the undo record's element 9 (set False when a site or
// road is pasted), `changedParts` set True when a site, plane or solid is
// pasted (never cleared). The selection must hold no rows of earlier
// commands. The pasted copy of the copy-time current object becomes the
// current object, else the layer. `map` gets one entry per pasted object.
// One transaction.
[[nodiscard]] db::Status PasteObjects(db::Database& work, db::Database& store, int16_t layer, float azimuth,
                                      int16_t& fcsBMLDsp, bool& changedParts, const PasteOffset* offset = nullptr,
                                      std::vector<PasteMapEntry>* map = nullptr);

// The refusal of both paste commands: the layer shows a site and the store
// holds one.
inline const QString kPasteSiteRefusal = QStringLiteral("すでに敷地ﾃﾞｰﾀのあるﾚｲﾔには敷地を貼り付けできません。");

// The paste command on the layer: refused with kPasteSiteRefusal (nothing
// changes, the result is ok and `refused` True); otherwise the selection
// emptied, the store pasted, the layer's parts and CanDsp rebuilt when
// sites, planes or solids came in, and the pasted objects snapshotted for
// undo (UndoCode and RepeatCode 3, UndoNext True, Mirror False). One
// transaction; a failure shows "予期しないエラーが発生しました。" and leaves
// everything as it was.
// `partsChanged`, when given, tells whether sites, planes or solids came in.
[[nodiscard]] db::Status PasteCommand(db::Database& work, db::Database& store, int16_t layer, UndoRecord& undo,
                                      MessageService& msg, bool* refused = nullptr, bool* partsChanged = nullptr);

// The conditional paste: `times` pastes, the k-th moved by k x (dx, dy) real
// millimetres (UndoCode and RepeatCode 4); the store is never changed.
// Otherwise as PasteCommand.
[[nodiscard]] db::Status ConditionalPasteCommand(db::Database& work, db::Database& store, int16_t layer,
                                                 UndoRecord& undo, int16_t times, float dx, float dy,
                                                 MessageService& msg, bool* refused = nullptr,
                                                 bool* partsChanged = nullptr);

}  // namespace hgn
