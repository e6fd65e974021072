#pragma once
// Upkeep of the boundary and measurement-line tables without computing the
// lines again: the selection copies (FcsBL0, FcsML0, FcsML5, FcsML10) carried
// along with a selected site, the undo copies (RetBL0 ... RetML10), the move
// of a layer's lines with its origin, the path along a 5 m or 10 m line, and
// the pivot of a turning drag.
//
// Segment rows are Pt(1)_X, Pt(1)_Y, Pt(2)_X, Pt(2)_Y in real millimetres,
// walked in append order. Every operation runs in one transaction and
// reports a database failure (nothing half-done). Points are changed with
// Single arithmetic, row by row.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/drag_feedback.h"
#include "geometry/point.h"
#include "model/pick_state.h"
#include "model/selection_reset.h"
#include "platform/db/db.h"

namespace hgn {

namespace measure_detail {
// Empties a segment table (keep True) or removes it (keep False); a missing
// table is created from the template "Sen" either way.
[[nodiscard]] db::Status SegmentTableClear(db::Database& db, std::string_view name, bool keep);
}  // namespace measure_detail

// toCopies True: the layer's four tables into the copies of the prefix
// ("Fcs" or "Ret"), which are emptied first (a missing layer table leaves its
// copy empty). False: each copy with rows replaces the rows of the layer's
// table (created when missing); an empty copy removes the layer's table.
[[nodiscard]] db::Status BMLCopy(db::Database& db, int16_t layer, std::string_view prefix, bool toCopies);

// Adds the offset to every end point of the selection copies.
[[nodiscard]] db::Status FcsBMLMove(db::Database& db, PointXY offset);
// Turns every end point of the selection copies about the centre
// (radians, counter-clockwise with Y up).
[[nodiscard]] db::Status FcsBMLRotate(db::Database& db, PointXY centre, float angle);
// X' = cX - (X - cX) fx, Y' = cY - (Y - cY) fy.
[[nodiscard]] db::Status FcsBMLFlip(db::Database& db, PointXY centre, int16_t factorX, int16_t factorY);
// Reflects every end point in the line (through its first point when its
// two points coincide within 0.001).
[[nodiscard]] db::Status FcsBMLMirror(db::Database& db, const Segment& line);
// Turns the selection copies as the grabbed object (pick record) was turned:
// about its pivot by the angle from its reference point to the grabbed
// point's new place in FcsObj. The copies stay as they are when the object
// is not in the selection, its point is not one of FcsObj's four, or its
// kind has no pivot. `pressPoint` (window units) is the reference of paths
// and solids.
[[nodiscard]] db::Status FcsBMLFollow(db::Database& db, const PickState& pick, const PointXY& pressPoint);

// Subtracts the offset from every end point of the layer's ML0, ML5, ML10
// (BL0 stays); missing tables are skipped.
[[nodiscard]] db::Status MLMove(db::Database& db, int16_t layer, PointXY offset);

// The path along the 5 m (line 1) or 10 m (line 2) line of the layer from the
// press point on row a to the current point on row b (rows from 1): on entry
// points[1] and points[2] are the two points (window units, element 0
// unused); on return points[1..] is the shorter way through the shared end
// points, or the straight line when neither way joins the rows.
[[nodiscard]] db::Status MLSnap(db::Database& db, int16_t layer, int16_t line, int32_t a, int32_t b,
                                std::vector<PointXY>& points, const ClickPointSet& clicks);

// The pivot (pts[0]) and reference point (pts[1]) of a turning drag of the
// object (kind, row) grabbed at `vertex` with pick part `part`, in real mm,
// read from its row. False (pts untouched) for a kind without a rule and for
// a plane grabbed at a vertex below 1.
[[nodiscard]] db::Result<bool> ObjVertexGet(db::Database& db, int16_t kind, int16_t record, int16_t part,
                                            int16_t vertex, const PointXY& pressPoint, std::array<PointXY, 2>& pts);

// The follow-ups of an edited selection that move the measurement-line
// copies; the reshape of the road links is left to the editing layer.
class MeasureLineFollowUps : public SelectionFollowUps {
 public:
  explicit MeasureLineFollowUps(const ClickPointSet& clicks) : clicks_(clicks) {}
  [[nodiscard]] db::Status FcsBMLMove(db::Database& db, PointXY offset) override;
  [[nodiscard]] db::Status FcsBMLFollow(db::Database& db) override;

 private:
  const ClickPointSet& clicks_;
};

}  // namespace hgn
