#pragma once
// The line and fill style of the selection: the common values of the
// selected objects (-1 where they differ) for the line and fill dialogs,
// and the writing of the confirmed values into every selected object whose
// field differs. When no object had to change, the values become the
// drawing window's style for new objects instead.

#include <cstdint>

#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// StyleRec (line and fill style for new objects, one per drawing window) is
// the model's.

// The line dialog's values; -1 is mixed.
struct LineValues {
  int16_t LW = -1;
  int16_t LS = -1;
  int32_t LC = -1;
  friend bool operator==(const LineValues&, const LineValues&) = default;
};

// The fill dialog's values; -1 is mixed. PF: no path is selected (the
// fill-style list offers the seven styles every kind takes).
struct FillValues {
  bool PF = true;
  int16_t FS = -1;
  int32_t FC = -1;
  int16_t BS = -1;
  int32_t BC = -1;
  friend bool operator==(const FillValues&, const FillValues&) = default;
};

// The common values of the selected objects; the window's style when no
// selected object has any of the fields.
[[nodiscard]] db::Result<LineValues> LineStyleRead(db::Database& db, const StyleRec& style);
[[nodiscard]] db::Result<FillValues> FillStyleRead(db::Database& db, const StyleRec& style);

// What an apply did: the objects counted as changed, and whether the
// layer's current object was among those written (its grid rows show the
// new values).
struct StyleApplyResult {
  int Count = 0;
  bool Written = false;
  bool CurrentWritten = false;
};

// Writes every value that is not mixed into each selected object whose
// field differs, as one transaction. When nothing was written, the values
// that are not mixed go into `style` instead.
[[nodiscard]] db::Result<StyleApplyResult> LineStyleApply(db::Database& db, int16_t layer, const LineValues& v,
                                                          StyleRec& style);
// The same for the fill: the members of selected groups are written too; a
// fill style of 7 or more reaches paths only.
[[nodiscard]] db::Result<StyleApplyResult> FillStyleApply(db::Database& db, int16_t layer, const FillValues& v,
                                                          StyleRec& style);

}  // namespace hgn
