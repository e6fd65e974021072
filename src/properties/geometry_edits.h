#pragma once
// The geometry rows of the object grid: a typed azimuth, length, point
// coordinate, road distance, road inclination or corner height becomes one
// undoable edit of the selection, as the mouse edit it stands for would be,
// with the same refusals.
//
// Every writer first compares the typed number (read without its ",") with
// the value the row shows, both rounded to 0.01; when they agree nothing at
// all happens and the text stays as typed. Otherwise the edit runs, the text
// becomes the value the row shows afterwards (the unchanged one after a
// refusal) and `changed` is set; the caller then re-records and repaints.
// A degenerate object (a road on a side of length 0, a road whose ends
// coincide) or a typed number that is not finite refuses the edit: the text
// shows the stored value and `changed` stays false. A refused edit leaves
// every table as it was and nothing to undo.

#include <optional>

#include <functional>

#include <QString>

#include "edit/commit.h"
#include "edit/selection_list.h"
#include "model/current_object.h"
#include "properties/commits.h"

namespace hgn {

// A typed azimuth in degrees (0 up the sheet, 90 left) as the unit vector of
// that direction: (-sin A, cos A), with pi taken as 3.14159.
[[nodiscard]] PointXY AzimuthDirection(float azimuth);

// The azimuth of a vector in degrees, from -180 up to but not including 180.
[[nodiscard]] float AzimuthOf(PointXY d);

// The typed number (read without its ",", or as it stands with
// `commasEnd`, where a "," ends it) when it asks for a change of the value
// the row shows: nothing when both round to the same 0.01 (the text stays as
// typed), nor when it is not finite (the text shows `shown` again).
[[nodiscard]] std::optional<float> TypedChange(QString& text, float shown, bool commasEnd = false);

// The numeric move of a handle of the selected object: the pick state from
// `move`, then MoveSelection with the window's message box, list texts and
// grid refresh. A refusal is no failure.
[[nodiscard]] db::Status NumericMoveSelection(db::Database& db, int16_t layer, UndoRecord& undo,
                                              const NumericMoveRequest& move, MessageService& msg,
                                              const ValueListProvider& lists, PropertyRefreshService* grid);

// What every geometry writer does with the commit and the current object.
struct GeometryEdit {
  CommitContext& c;
  const CurrentObject& cur;

  // Takes the selection marks off and paints the object over.
  [[nodiscard]] db::Status MarksOff();
  // Every shown site piece and road joins the selection of a site edit.
  [[nodiscard]] db::Status SiteWithRoads();
  // The move path: the selection moved (part 1) or handle `vertex` of the
  // object (part 2 a point, 3 a handle) dragged from `from` to `target`
  // (real mm), with the mouse edit's refusals; `shift` as the drag's.
  [[nodiscard]] db::Status Move(int16_t part, int16_t vertex, PointXY target, PointXY from,
                                int16_t undoCode = kUndoOtherGeometricEdit, int16_t shift = 0);
  // The snapshot path: the undo snapshot, the loaded selection list as the
  // writer changed it stored and committed as one step with the undo code,
  // the object named in the pick state and the grid refreshed.
  [[nodiscard]] db::Status CommitList(FcsList& list, int16_t undoCode);
  // The entry of the current object in `list`, loaded here from the
  // selection; an object not in it joins the selection first. 0 when it
  // still is not there.
  [[nodiscard]] db::Result<int16_t> SelectionEntry(FcsList& list);
  // A refused edit: the message, nothing to undo or repeat.
  void Refuse(MoveRefusal why);
  // A step of several drags: `step` runs on a copy of the undo record inside
  // one savepoint and is kept, with its record, only when it leaves `why`
  // accepted; otherwise everything is rolled back and, when `announce`, the
  // refusal shown (Refuse); a silent refusal leaves the undo record as it was.
  // Then the grid is refreshed and the pick state's part cleared.
  [[nodiscard]] db::Status RefusableStep(const std::function<db::Status(UndoRecord&, MoveRefusal&)>& step,
                                         bool announce = true);
};

// The geometry writers. `served` comes back true when the caption belongs
// to a geometry row of the object's kind (the writer ran), false otherwise.
//   "Azimuth [deg]"  line, road, arc (the current point stays); site piece
//                    (every site piece and road turns with it)
//   "Length"         line, road (the current point stays)
//   "X(n)", "Y(n)"   line, arc, site piece, road, plane, marker
//   "Distance(1)", "Distance(2)", "Inclination [deg]"   road
//   "Z(n)"           site piece, road
[[nodiscard]] db::Status GeometryRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption,
                                           QString& text, bool& changed, bool& served);

}  // namespace hgn
