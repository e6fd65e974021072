#pragma once
// The placement rows of the object grid: a typed frame edge, centre, level
// or size moves, lifts or stretches the selection as one undoable step, the
// way the mouse move, the height handle drag or the enlargement would, with
// their refusals.
//
// Every writer first compares the typed number (read without its ",") with
// the value the row shows, both rounded to 0.01; when they agree nothing at
// all happens and the text stays as typed. Otherwise the edit runs, the text
// becomes the value the row shows afterwards (the unchanged one after a
// refusal) and `changed` is set. A typed number that is not finite, an edit
// that would take a coordinate out of the finite range, or an object that
// has nothing to move by (a height handle without a base line) refuses the
// edit: the text shows the stored value, `changed` stays false and no table
// changes. A frame of size 0.01 or less is stretched by 0, onto its centre
// line or the solid's lowest height.

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "edit/selection_list.h"
#include "geometry/point.h"
#include "model/current_object.h"
#include "model/rows.h"
#include "platform/db/db.h"
#include "properties/commits.h"

namespace hgn {

// The placement writers. `served` comes back true when the caption belongs
// to one of them for the object's kind (the writer ran), false otherwise.
//   "LeftX", "TopY"           path, solid: the frame's left or top edge (real mm)
//   "Left", "Top"             table, picture: the frame's edge on the sheet
//                             (paper mm); the placement code follows
//   "Level", "CenterZ"        solid: its lowest or middle height
//   "CenterLeft", "CenterTop" compass (paper mm)
//   "CenterX", "CenterY"      line, arc, path, site piece, road, plane, solid
//   "CenterZ"                 site piece, road, plane: its heights by the
//                             height handle
//   "Height", "Width"         path, solid: the frame's extent on the plan
//   "Depth"                   solid: its vertical extent above its lowest point
// The moves are undo code 8, the stretches 7.
[[nodiscard]] db::Status PositionRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption,
                                           QString& text, bool& changed, bool& served);

// The direction a group is stretched in.
enum class GroupAxis { Height, Width, Depth };

// The shown members of path or solid `group` (kind 4 or 8), nested groups of
// its kind included, stretched into their entries of `list` by factor k about
// `ref` (real mm; for Depth ref.X is the height kept): lines and arcs of a
// path (an arc by its centre and source point), planes of a solid (their
// corners, or for Depth their heights). The geometry comes from the kind
// tables; an entry is stretched once (`pending` has one flag per entry), a
// member without an entry and a group met a second time are left alone.
// `finite` turns false when a stretched value is not finite.
[[nodiscard]] db::Status GroupMemberScale(db::Database& db, FcsList& list, int16_t kind, int16_t group,
                                          GroupAxis axis, float k, PointXY ref, std::vector<bool>& pending,
                                          bool& finite);

// The stretch writer of paths and solids ("Height", "Width", "Depth").
[[nodiscard]] db::Status GroupSizeSet(CommitContext& c, const CurrentObject& cur, GroupAxis axis, QString& text,
                                      bool& changed);

// The frame that the grid shows of a path, table or picture (stored), or of a
// solid (from its shown planes, with its height range: [0] highest, [1] lowest).
struct ShownFrame {
  FrameRect rect;
  std::array<float, 2> z{};
};
[[nodiscard]] db::Result<ShownFrame> ShownFrameOf(db::Database& db, int16_t kind, int16_t dms);

}  // namespace hgn
