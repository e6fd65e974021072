#pragma once
// A layer's regulation lines: the assumed site boundary ML0 and the
// measurement lines ML5 and ML10, 5000 and 10000 mm beyond it. The display
// toggle erases shown lines, or recomputes hidden ones when the layer marks
// them stale (MLCng, which nothing clears) and shows them; the layer's redraw
// draws the tables "Ly<n>ML0", "ML5", "ML10" while BMLDsp is set.

#include <array>
#include <cstdint>

#include "platform/db/db.h"
#include "regulation/measure_records.h"

namespace hgn {

// What the toggle needs of the drawing window; tests use a recording fake.
class MeasureLineScreen {
 public:
  virtual ~MeasureLineScreen() = default;
  // Draws the layer's three line tables over in white in copy-pen mode.
  [[nodiscard]] virtual db::Status EraseMeasureLines(db::Database& db, int16_t layer) = 0;
  // The arrow-with-hourglass pointer on, or back to the default.
  virtual void BusyPointer(bool on) = 0;
};

// The segments of ML0, ML5 and ML10 (each list with the unused element 0).
struct MeasureLineSet {
  std::array<OffsetSegmentList, 3> Lines{OffsetSegmentList(1), OffsetSegmentList(1), OffsetSegmentList(1)};
};

// The pipeline on its inputs: road analysis once, then the offset
// construction per line. Vertices within 0.01 of the one before are dropped
// first and far sides shorter than 0.001 in X and in Y are ignored; an
// outline of fewer than three vertices gives three empty lines.
MeasureLineSet ComputeMeasureLines(const SitePolygon& polygon, const RoadLineList& roads);

// The outline of layer n's shown site as a polygon (element 0 (0, 0)).
[[nodiscard]] db::Result<SitePolygon> CollectSitePolygon(db::Database& db, int16_t layer);
// The far sides of layer n's shown roads in the order of their rows
// (element 0 unused); a Null LayerNo or Disp does not match.
[[nodiscard]] db::Result<RoadLineList> CollectRoads(db::Database& db, int16_t layer);

// Rewrites the three tables of the layer from a computed set: each emptied
// (created from "Sen" when missing), then segment k in row k.
[[nodiscard]] db::Status WriteMeasureLines(db::Database& db, int16_t layer, const MeasureLineSet& lines);

// The display toggle of layer n's regulation lines, in one transaction: a
// failure leaves the Layer row and the tables as they were.
[[nodiscard]] db::Status MSLineDspSet(MeasureLineScreen& screen, db::Database& db, int16_t layer);

}  // namespace hgn
