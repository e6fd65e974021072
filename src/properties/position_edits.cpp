/*
 * Turns a number typed into a placement row into a move or lift of the selection, then reads the
 * result back for display. PositionRowCommit picks a writer by kind and caption. The writer takes
 * the shown value from the tables, asks TypedChange whether the text differs from it, and builds a
 * start and a target point, or a height offset for a solid. An unusable target is refused before
 * the commit. After the commit through GeometryEdit the tables are read again, so the text is what
 * the edit reached, not what was typed. Stretches are handed to GroupSizeSet.
 */
#include "properties/position_edits.h"

#include <cmath>
#include <optional>
#include <string>

#include "edit/edit_support.h"
#include "edit/groups.h"
#include "edit/plane_reshape.h"
#include "edit/undo.h"
#include "geometry/coords.h"
#include "geometry/drag_feedback.h"
#include "geometry/faces.h"
#include "geometry/numbers.h"
#include "geometry/value_texts.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/edit_geometry.h"
#include "properties/geometry_edits.h"

namespace hgn {

namespace {

using edit_detail::PointColumns;
using edit_detail::RowSingles;

using edit_detail::Real;
using edit_geometry::Finite;

// Whether a point in real (or paper) millimetres still has finite window
// coordinates, so that the selection can be moved onto it.
bool Reachable(PointXY real) {
  // The conversion overwrites its argument. `real` is a copy, so the caller's point stays in real
  // millimetres while the test below sees the window coordinates.
  RealToZmn(real);
  return Finite(real);
}

PointXY RealFromPaper(PointXY p) {
  PaperToReal(p);
  return p;
}

// The values come back in the order of `cols`, and the callers pick them by position. A column
// inserted in the middle of a list shifts every index after it.
db::Result<std::vector<float>> Singles(db::Database& db, int16_t kind, int16_t dms,
                                       const std::vector<std::string>& cols) {
  return RowSingles(db, KindTableName(kind), dms, cols);
}

// ShownFrameOf joins the prefix with Left, Top, Right and Bottom to name the stored frame columns.
// A solid has its frame computed there and does not come through here.
const char* FramePrefix(int16_t kind) {
  switch (kind) {
    case kKindPath:
    case kKindPicture:
      return "PRect_";
    case kKindTable:
      return "CRect_";
    default:
      return "SRect_";
  }
}

// ---- frame edges ---------------------------------------------------------------------

db::Status LeftTopSet(GeometryEdit& w, bool left, QString& text, bool& changed) {
  CommitContext& c = w.c;
  const int16_t kind = w.cur.kind;
  HGN_TRY_ASSIGN(const ShownFrame before, ShownFrameOf(c.db, kind, w.cur.dms));
  const FrameRect& f = before.rect;
  const float shown = left ? f.Left : f.Top;
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const bool sheet = kind == kKindTable || kind == kKindPicture;
  PointXY from{f.Left, f.Top};
  // The untouched coordinate is the same in both points, so the selection moves along one axis
  // only.
  PointXY target = left ? PointXY{*change, f.Top} : PointXY{f.Left, *change};
  // The frame of a table or picture is in paper millimetres, but Move works in real ones. Both
  // points are converted, since the displacement is the difference of the two.
  if (sheet) {
    from = RealFromPaper(from);
    target = RealFromPaper(target);
  }
  // Tested before the marks go off and the move runs, so a refusal only has to restore the text.
  if (!Reachable(target)) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  HGN_TRY(w.MarksOff());
  HGN_TRY(w.Move(1, 0, target, from, kUndoMove));
  // The frame is read again because the move decides where the edge ends up; the typed number is
  // not echoed.
  HGN_TRY_ASSIGN(const ShownFrame after, ShownFrameOf(c.db, kind, w.cur.dms));
  text = FmtNum(left ? after.rect.Left : after.rect.Top);
  changed = true;
  if (sheet) {
    // The commit gave the box the placement code of where it stands now.
    HGN_TRY_ASSIGN(const std::vector<float> pos, Singles(c.db, kind, w.cur.dms, {"Pos"}));
    // Without an object grid, or when it has no such row, the fixed row of the kind is used: 10
    // for a table, 8 for a picture.
    const int32_t row = c.objectGrid ? c.objectGrid->RowOf(QStringLiteral("Position")) : -1;
    c.win.FgValueSet(row >= 0 ? row : (kind == kKindTable ? 10 : 8),
                     ValueListText(c.lists, QStringLiteral("Position"), static_cast<int16_t>(pos[0])));
  }
  return db::Ok();
}

// ---- the level of a solid --------------------------------------------------------------

// The heights of every selected plane raised by `offset`, cut so that no
// corner goes below 0 (the offset comes back as applied). `highest` is the
// solid's highest height, where the search for the lowest corner starts.
db::Status FcsPlaneZShift(db::Database& db, FcsList& list, float highest, float& offset) {
  // Starting at the solid's highest height, the search can only go down as the corners of the
  // selected planes are met.
  float low = highest;
  std::vector<std::pair<size_t, std::vector<float>>> planes;
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k].Obj != kKindPlane) continue;
    HGN_TRY_ASSIGN(std::vector<float> z, Singles(db, kKindPlane, list[k].Dms, {"Zp(1)", "Zp(2)", "Zp(3)", "Zp(4)"}));
    int16_t index = 0, count = 0;
    const float lowest = LowestOfFourHeights({z[0], z[1], z[2], z[3]}, index, count);
    if (lowest < low) low = lowest;
    // The heights are kept with their entry's index because the final offset is known only after
    // the last plane has been looked at. Every plane must get the same offset, or the solid would
    // be distorted.
    planes.emplace_back(k, std::move(z));
  }
  // With the lowest corner at 500 and an offset of -800, the sum is -300, so the offset becomes
  // -500 and that corner lands on 0.
  if (low + offset < 0) offset = -low;
  for (const auto& [k, z] : planes)
    for (size_t i = 0; i < 4; ++i) list[k].Zp[i] = z[i] + offset;
  return db::Ok();
}

// Lifts the planes of a solid through the selection list instead of a handle move. A shift changes
// the lowest and the middle height by the same amount, so one offset serves both rows.
db::Status SolidLevelSet(GeometryEdit& w, bool middle, QString& text, bool& changed) {
  CommitContext& c = w.c;
  HGN_TRY_ASSIGN(const ShownFrame before, ShownFrameOf(c.db, kKindSolid, w.cur.dms));
  const auto level = [middle](const ShownFrame& f) { return middle ? (f.z[0] + f.z[1]) / 2.0f : f.z[1]; };
  const float shown = level(before);
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  // With heights 6000 and 2000 the middle is 4000. Typing 5000 gives 1000 and the heights 7000 and
  // 3000. Typing 1000 gives -3000, which is cut to -2000 at the ground, and the row then shows
  // 2000.
  float offset = *change - shown;
  FcsList list;
  HGN_TRY(SyncFcsList(c.db, list, true));
  HGN_TRY(FcsPlaneZShift(c.db, list, before.z[0], offset));
  // One height that is not finite refuses the whole edit. So far only the local list has been
  // changed by the shift, and it is dropped here.
  for (const FcsListEntry& e : list)
    for (const float z : e.Zp)
      if (!std::isfinite(z)) {
        text = FmtNum(Round2(shown));
        return db::Ok();
      }
  HGN_TRY(w.MarksOff());
  HGN_TRY(w.CommitList(list, kUndoMove));
  Pick().Part = 0;
  HGN_TRY_ASSIGN(const ShownFrame after, ShownFrameOf(c.db, kKindSolid, w.cur.dms));
  text = FmtNum(level(after));
  changed = true;
  return db::Ok();
}

// ---- centres ---------------------------------------------------------------------------

struct Centre {
  // Paper millimetres for a compass, real millimetres for the other kinds.
  PointXY at;
  // Stays 0 for the kinds whose height CentreOf does not work out, among them the solid, whose
  // CenterZ row goes to SolidLevelSet.
  float z = 0.0f;
};

// Gives the point that the centre rows show and that CentreSet moves from. It is called again
// after the move, so both readings follow the same rule for the kind.
db::Result<Centre> CentreOf(db::Database& db, int16_t kind, int16_t dms) {
  switch (kind) {
    case kKindCompas: {
      HGN_TRY_ASSIGN(const std::vector<float> v, Singles(db, kind, dms, {"Pt_X", "Pt_Y"}));
      return Centre{{v[0], v[1]}};
    }
    case kKindLine:
    case kKindRoad: {
      std::vector<std::string> cols = PointColumns("Pt", 1, 2);
      // Only a road adds heights, which land at v[4] and v[5] behind the two end points. For a
      // line these elements do not exist, hence the kind test below.
      if (kind == kKindRoad) cols.insert(cols.end(), {"Zp(1)", "Zp(2)"});
      HGN_TRY_ASSIGN(const std::vector<float> v, Singles(db, kind, dms, cols));
      const Centre m{edit_detail::Mid({v[0], v[1]}, {v[2], v[3]}),
                     kind == kKindRoad ? (v[4] + v[5]) / 2.0f : 0.0f};
      return m;
    }
    case kKindArc: {
      HGN_TRY_ASSIGN(const std::vector<float> v, Singles(db, kind, dms, PointColumns("At", 1, 1)));
      return Centre{{v[0], v[1]}};
    }
    case kKindPlot: {
      std::vector<std::string> cols = PointColumns("Pt", 1, 3);
      cols.insert(cols.end(), {"Zp(1)", "Zp(2)", "Zp(3)"});
      HGN_TRY_ASSIGN(const std::vector<float> v, Singles(db, kind, dms, cols));
      Centre m;
      TriCentroidVal({PointXY{v[0], v[1]}, PointXY{v[2], v[3]}, PointXY{v[4], v[5]}}, {v[6], v[7], v[8]}, m.at, m.z);
      return m;
    }
    case kKindPlane: {
      // The centre of a plane is stored as its fifth point and is read, not averaged from the
      // corners.
      HGN_TRY_ASSIGN(const std::vector<float> v, Singles(db, kind, dms, {"Pt(5)_X", "Pt(5)_Y", "Zp(5)"}));
      return Centre{{v[0], v[1]}, v[2]};
    }
    case kKindPath:
    case kKindSolid: {
      HGN_TRY_ASSIGN(const ShownFrame f, ShownFrameOf(db, kind, dms));
      return Centre{{(f.rect.Left + f.rect.Right) / 2.0f, (f.rect.Top + f.rect.Bottom) / 2.0f}};
    }
    default:
      return Centre{};
  }
}

// The height handle of a site piece, road or plane for its heights raised by
// `lift`, in real millimetres; nothing when the object has no base line to
// stand the handle off.
db::Result<std::optional<PointXY>> HeightHandle(db::Database& db, int16_t kind, int16_t dms, float lift) {
  // The three corner heights are raised, but the fourth stored height is passed on as it is.
  if (kind == kKindPlot) {
    std::vector<std::string> cols = PointColumns("Pt", 1, 3);
    cols.insert(cols.end(), {"Zp(1)", "Zp(2)", "Zp(3)", "Zp(4)"});
    HGN_TRY_ASSIGN(const std::vector<float> v, Singles(db, kind, dms, cols));
    std::array<PointXY, 4> marks{};
    if (!PlotBaseLinePts({PointXY{v[0], v[1]}, PointXY{v[2], v[3]}, PointXY{v[4], v[5]}},
                         {v[6] + lift, v[7] + lift, v[8] + lift, v[9]}, marks))
      return std::optional<PointXY>();
    return std::optional<PointXY>(Real(marks[3]));
  }
  if (kind == kKindRoad) {
    std::vector<std::string> cols = PointColumns("Pt", 1, 2);
    cols.insert(cols.end(), {"Zp(1)", "Zp(2)"});
    HGN_TRY_ASSIGN(const std::vector<float> v, Singles(db, kind, dms, cols));
    std::array<PointXY, 3> out{};
    if (!OffsetSegmentPoints(Segment{PointXY{v[0], v[1]}, PointXY{v[2], v[3]}}, v[4] + lift, v[5] + lift, out))
      return std::optional<PointXY>();
    return std::optional<PointXY>(Real(out[2]));
  }
  std::vector<std::string> cols = PointColumns("Pt", 1, 4);
  cols.insert(cols.end(), {"Zp(1)", "Zp(2)", "Zp(3)", "Zp(4)", "a_X", "a_Y", "a_Z"});
  HGN_TRY_ASSIGN(const std::vector<float> v, Singles(db, kind, dms, cols));
  FacePts corners{};
  FaceZs heights{};
  // The corner coordinates fill v[0] to v[7] in pairs, the heights v[8] to v[11], and the three
  // components of `a` follow from v[12].
  for (size_t i = 0; i < 4; ++i) {
    corners[i] = {v[2 * i], v[2 * i + 1]};
    heights[i] = v[8 + i] + lift;
  }
  PlaneOutlinePts outline{};
  CalcPlaneOutline(PointXYZ{v[12], v[13], v[14]}, 1, corners, heights, outline);
  return std::optional<PointXY>(Real(outline[4]));
}

// Moves the centre along one axis. X and Y drag the centre itself as part 1; Z drags the height
// handle as part 3, because a plan point cannot carry a height.
db::Status CentreSet(GeometryEdit& w, char axis, QString& text, bool& changed) {
  CommitContext& c = w.c;
  const int16_t kind = w.cur.kind;
  HGN_TRY_ASSIGN(const Centre centre, CentreOf(c.db, kind, w.cur.dms));
  const auto component = [axis](const Centre& m) { return axis == 'X' ? m.at.X : axis == 'Y' ? m.at.Y : m.z; };
  const float shown = component(centre);
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const QString old = FmtNum(Round2(shown));
  int16_t part = 1;
  PointXY from = centre.at, target = centre.at;
  if (axis == 'Z') {
    // The height handle dragged from where it stands to where the new heights put it.
    part = 3;
    HGN_TRY_ASSIGN(const std::optional<PointXY> now, HeightHandle(c.db, kind, w.cur.dms, 0.0f));
    // A road with heights 1000 and 3000 shows 2000. Typing 2500 gives a lift of 500, so the target
    // is where the handle stands for heights 1500 and 3500.
    HGN_TRY_ASSIGN(const std::optional<PointXY> then, HeightHandle(c.db, kind, w.cur.dms, *change - shown));
    // Equal handle points would make a move of no length, so that case is refused together with a
    // missing base line.
    if (!now || !then || !Finite(*then) || *now == *then) {
      text = old;
      return db::Ok();
    }
    from = *now;
    target = *then;
  } else {
    (axis == 'X' ? target.X : target.Y) = *change;
    // Only the compass has its centre in paper millimetres. The handle points of the Z branch are
    // already real.
    if (kind == kKindCompas) {
      from = RealFromPaper(from);
      target = RealFromPaper(target);
    }
  }
  if (!Reachable(target)) {
    text = old;
    return db::Ok();
  }
  if (kind == kKindPlot) HGN_TRY(w.SiteWithRoads());
  HGN_TRY(w.MarksOff());
  HGN_TRY(w.Move(part, 0, target, from, kUndoMove));
  HGN_TRY_ASSIGN(const Centre after, CentreOf(c.db, kind, w.cur.dms));
  // For Z the height results from a handle position, so the value reached can differ from the
  // typed one and is read back.
  text = FmtNum(Round2(component(after)));
  changed = true;
  return db::Ok();
}

bool Is(const QString& caption, const char* name) { return caption == QLatin1String(name); }

}  // namespace

db::Result<ShownFrame> ShownFrameOf(db::Database& db, int16_t kind, int16_t dms) {
  ShownFrame f;
  // The only kind that fills `z`; for the others both heights stay 0.
  if (kind == kKindSolid) {
    HGN_TRY(SolidRectGet(db, dms, f.rect, f.z));
    return f;
  }
  const std::string p = FramePrefix(kind);
  HGN_TRY_ASSIGN(const std::vector<float> v,
                 Singles(db, kind, dms, {p + "Left", p + "Top", p + "Right", p + "Bottom"}));
  f.rect = FrameRect{v[0], v[1], v[2], v[3]};
  return f;
}

db::Status PositionRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption, QString& text,
                             bool& changed, bool& served) {
  // Set before any writer runs, so an error returned by a writer still comes with `served` true.
  // Only falling through all the tests clears it.
  served = true;
  GeometryEdit w{c, cur};
  const int16_t kind = cur.kind;
  const bool group = kind == kKindPath || kind == kKindSolid;
  const bool sheet = kind == kKindTable || kind == kKindPicture;
  if ((group && (Is(caption, "LeftX") || Is(caption, "TopY"))) ||
      (sheet && (Is(caption, "Left") || Is(caption, "Top"))))
    return LeftTopSet(w, Is(caption, "LeftX") || Is(caption, "Left"), text, changed);
  if (kind == kKindSolid && (Is(caption, "Level") || Is(caption, "CenterZ")))
    return SolidLevelSet(w, Is(caption, "CenterZ"), text, changed);
  if (kind == kKindCompas && (Is(caption, "CenterLeft") || Is(caption, "CenterTop")))
    return CentreSet(w, Is(caption, "CenterLeft") ? 'X' : 'Y', text, changed);
  if (kind >= kKindLine && kind <= kKindSolid && (Is(caption, "CenterX") || Is(caption, "CenterY")))
    return CentreSet(w, Is(caption, "CenterX") ? 'X' : 'Y', text, changed);
  if ((kind == kKindPlot || kind == kKindRoad || kind == kKindPlane) && Is(caption, "CenterZ"))
    return CentreSet(w, 'Z', text, changed);
  if (group && (Is(caption, "Height") || Is(caption, "Width")))
    return GroupSizeSet(c, cur, Is(caption, "Height") ? GroupAxis::Height : GroupAxis::Width, text, changed);
  if (kind == kKindSolid && Is(caption, "Depth")) return GroupSizeSet(c, cur, GroupAxis::Depth, text, changed);
  served = false;
  return db::Ok();
}

}  // namespace hgn
