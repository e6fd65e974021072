#pragma once
// The size of a report table in paper millimetres, from the data of its
// data layer: the row tables (site area, average ground level, shadow hours)
// in blocks of 90 mm that fit the sheet's free height, the average ground
// level diagram from the unrolled ground-level polygons. The derived data a
// kind shows is brought up to date first.

#include <cstdint>

#include "platform/db/db.h"
#include "regulation/shadow_services.h"

namespace hgn {

// Blocks of rows: the smallest number b of blocks of rowsPerBlock rows or
// fewer that hold n rows, each block then holding ceil(n / b) rows. A
// rowsPerBlock below 1 counts as 1.
struct ReportBlocks {
  int16_t Blocks = 1;
  int16_t RowsPerBlock = 0;
};
[[nodiscard]] ReportBlocks ReportBlocksFor(int32_t rows, int32_t rowsPerBlock);

// Width and height of a table of `kind` (0 site area, 1 average ground
// level table, 2 diagram, 3 shadow hours) for data layer `dataLayer`; any
// other kind leaves both as they are. Recomputes the ground level (kinds 1
// and 2) or the point shadow times (kind 3, through `ui`) when stale.
// The blocks of a row table take their height from the sheet and its margins
// alone: a table keeps its shape wherever it is placed, and one placed low
// runs past the bottom margin where the user put it.
[[nodiscard]] db::Status ReportTableSize(db::Database& db, int16_t dataLayer, int16_t kind, float& width,
                                         float& height, ShadowUi& ui);

}  // namespace hgn
