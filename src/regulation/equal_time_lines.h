#pragma once
// The equal-time shadow lines of a layer: the boundaries of the areas of the
// measurement plane in shadow for at least 0, 1, 2 ... 16 half-hours between
// 8:00 and 16:00. The shadow grid is scanned one row of cells at a time at the
// 2N + 1 instants from 8:00 to 16:00; every cell of a row counts the instants
// at which it lies in the shadow of at least one face, the count becomes a
// class of whole half-hours, and the contour tracing turns the last three
// classified rows into pieces of the 17 level lines, stored in the tables
// "Ly<n>MSL0" to "Ly<n>MSL16".

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/hit_snap.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "regulation/contour_trace.h"
#include "regulation/shadow_grid.h"
#include "regulation/shadow_services.h"
#include "regulation/shadow_threads.h"

namespace hgn {

// The stretches of shadow of one instant on one row, before they are merged:
// start cells and end cells (the cell after the stretch) for the morning (M)
// and the afternoon (A) instant. Empty between instants.
struct ShadeScanState {
  int16_t G = 0;
  std::vector<int16_t> SpanStartM, SpanEndM, SpanStartA, SpanEndA;
};

// Sets the grid width and empties the lists.
void ShadeScanInit(ShadeScanState& st, int16_t g);

// The stretch between two grid X values (either order) or the one cell that
// holds one grid X; cells are clamped to 0 .. G + 1.
void SpanMarkM(ShadeScanState& st, int32_t x1, int32_t x2);
void SpanMarkA(ShadeScanState& st, int32_t x1, int32_t x2);
void SpanPointM(ShadeScanState& st, int32_t x);
void SpanPointA(ShadeScanState& st, int32_t x);
// Merges the recorded stretches of the instant so that every run of
// overlapping or touching stretches adds +1 at its first cell and -1 after its
// last to the row counts; the lists are empty again afterwards.
void SpanMergeM(ShadeScanState& st, std::vector<int16_t>& rowCounts);
void SpanMergeA(ShadeScanState& st, std::vector<int16_t>& rowCounts);

// Adds the marks of every instant for the row at grid Y. `d` is the scan
// direction (StepOld: not negative from north to south). A face whose noon
// shadow the scan has passed is marked done and not looked at again.
void ShadeRowScan(const ShadowContext& ctx, ShadeScanState& st, float d, const std::vector<GridFace>& faces,
                  int32_t y, std::vector<int16_t>& rowCounts, std::vector<char>& faceDone);

// Turns the row counts into classes (-1 never in shadow, else the whole
// half-hours between the first and the last instant, 0 to 16) in the window
// row, and clears the counts.
void ShadeRowClass(const ShadowContext& ctx, std::vector<int16_t>& rowCounts, std::vector<int16_t>& windowRow);

// Rows a chunk of ShadeRowsScan scans before its first one, only to bring
// its faces done up to those that the rows before it leave.
inline constexpr int64_t kShadeLeadRows = 2;

// The classified rows (ShadeRowClass) at the grid Ys in order, exactly as one
// scan from the first row to the last gives them, each with the faces done
// by the rows before it. The rows are scanned in chunks on the shadow
// threads, each chunk starting `leadRows` rows early, and checked in order
// afterwards: a row that its chunk scanned with other faces done than the
// rows before it leave is scanned again (counted in `rescanned`). False
// when cancelled.
[[nodiscard]] bool ShadeRowsScan(const ShadowContext& ctx, float d, const std::vector<GridFace>& faces,
                                 const std::vector<int32_t>& ys, const ShadowWorkers& workers,
                                 std::vector<std::vector<int16_t>>& classes, int64_t leadRows = kShadeLeadRows,
                                 int64_t* rescanned = nullptr);

// The scan of the whole grid from the side the scan starts on, with the
// contour tracing after every row and once more after the last. The
// conditions' scan fields (RowY, StepOld, StepNew) are driven here. The rows
// are scanned on the shadow threads first; the tracing and the pieces it
// hands on follow on the calling thread, in row order.
[[nodiscard]] db::Status SameTmScan(const ShadowContext& ctx, ShadowConditions& cond, const ShadowGrid& grid,
                                    const PixelRegion& ground, ShadowPieceSink& sink,
                                    const ShadowWorkers& workers = ShadowWorkers());

// The levels drawn by MsInterval: 0 the regulation limits (Restriction5 0/1/2
// gives level 6/8/10, Restriction1 0/1/2 level 4/5/6), 1 every hour (even
// levels), 2 every half-hour, anything else none.
[[nodiscard]] std::array<bool, 17> SameTmLevelShow(int16_t msInterval, int16_t restriction5, int16_t restriction1);

// The display toggle and the computation of the layer's equal-time shadow
// lines. Shown: erased and marked hidden. Hidden and current: marked shown.
// Hidden and stale: recomputed into the 17 tables, drawn as found and marked
// shown and current; a layer without casting faces keeps its flags and gets
// empty tables. On a failure (database, a latitude where the sun is not up
// from 8:00 to 16:00) the message has been shown, the tables and flags are as
// before the call and the pointer is back.
[[nodiscard]] db::Status SameTmShadeSet(gdi::Dc& dc, db::Database& db, int16_t layer, ShadowUi& ui,
                                        ShadowDrawing& drawing);

}  // namespace hgn
