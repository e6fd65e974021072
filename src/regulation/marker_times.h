#pragma once
// The minutes between 8:00 and 16:00 at which each shown measurement point
// (Marker) of a layer lies in the shadow of a building face on the
// measurement plane, kept per marker as runs of consecutive minutes in the
// table "mS(m)", m the marker's row position in Marker counted from 1: one
// row per run, X the first shadowed minute after 8:00, Y the first free
// minute after it (480 when the run lasts until 16:00).

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "regulation/shadow_grid.h"
#include "regulation/shadow_services.h"

namespace hgn {

// The 481 minutes 0 to 480 after 8:00: 0 free, 1 in shadow.
using MinuteFlags = std::array<int16_t, 481>;

// A run of shadowed minutes [X, Y).
struct ShadeRun {
  int16_t X = 0;
  int16_t Y = 0;
  friend bool operator==(const ShadeRun&, const ShadeRun&) = default;
};

// Orders the span's ends ascending (in place); true when lower <= value <= upper.
[[nodiscard]] bool SpanContains(std::array<float, 2>& span, float value);

// Flags the minutes at which the point (grid units, not rounded) lies inside
// or on the border of the shadow of at least one face, with the sun table of
// N = 240 (one step a minute); leaves the other flags as they are.
void PtShadeTime(const ShadowContext& ctx, const PointXY& p, const std::vector<GridFace>& faces, MinuteFlags& flags);

// The runs of the flags in time order; the flags are all 0 afterwards. A run
// still open after minute 480 ends at 480.
[[nodiscard]] std::vector<ShadeRun> MinuteRuns(MinuteFlags& flags);

// Recomputes the runs of every shown marker of the layer into its table
// (created or emptied); the tables of other markers are left as they are.
// PTCng is cleared only when the computation is complete; on a failure the
// message has been shown and the tables and the flag are as before the call.
// A latitude where the sun is not up from 8:00 to 16:00 is no failure: the
// computation is skipped with its message, tables and flag as they were.
[[nodiscard]] db::Status PointShadowCalc(db::Database& db, int16_t layer, ShadowUi& ui);

}  // namespace hgn
