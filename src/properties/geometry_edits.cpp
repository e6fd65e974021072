/*
 * Turns a number typed into a geometry row into a change of the object's points, mostly by the
 * drags a mouse edit would make. GeometryRowCommit picks a writer by caption and kind; the writer
 * reads the stored values, stops when TypedChange finds nothing new, takes the old picture off,
 * and then moves one handle, both ends, the whole selection or heights in the selection list. The
 * pick state is shared and tells the edit code what is dragged. Edits that commit here work on a
 * copy of the undo record and hand it back once they have succeeded.
 */
#include "properties/geometry_edits.h"

#include <cmath>
#include <optional>

#include "edit/reshape.h"
#include "edit/selection_list.h"
#include "edit/selection_rows.h"
#include "edit/transforms.h"
#include "edit/undo.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "geometry/numbers.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "model/selection_reset.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/edit_geometry.h"

namespace hgn {

namespace {

using edit_geometry::Add;
using edit_geometry::CaptionNumber;
using edit_geometry::KindRow;
using edit_geometry::kPiSingle;
using edit_geometry::Length;
using edit_geometry::ReadPt;
using edit_geometry::Scaled;
using edit_geometry::Sub;

// The two defining points of a line, road or site piece (Pt(1), Pt(2)) or
// of an arc (its centre At(1) and source point At(2)).
db::Result<std::pair<PointXY, PointXY>> ReadAxis(db::Database& db, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kind, dms));
  // An arc is measured from its centre to its source point, so its At fields are read here,
  // whereas PointSet edits its Pt fields.
  const char* prefix = kind == kKindArc ? "At" : "Pt";
  HGN_TRY_ASSIGN(const PointXY a, ReadPt(rs, prefix, 1));
  HGN_TRY_ASSIGN(const PointXY b, ReadPt(rs, prefix, 2));
  return std::pair{a, b};
}

class WindowMessages final : public MessageService {
 public:
  explicit WindowMessages(CommitWindow& w) : w_(w) {}
  int16_t MsgFrm(const QString& text, int16_t) override {
    w_.ShowMessage(text);
    return 1;
  }

 private:
  CommitWindow& w_;
};

class WindowGrid final : public PropertyRefreshService {
 public:
  explicit WindowGrid(CommitWindow& w) : w_(w) {}
  void FgDataRefresh(db::Database&, int16_t layer) override { w_.FgDataRefresh(layer); }

 private:
  CommitWindow& w_;
};

// The writer's context, with the two-step path of lines and roads.
struct Edit : GeometryEdit {
  db::Status TwoStepDrags(UndoRecord& u, PointXY e1, PointXY e2, int16_t vertexAfter, MoveRefusal& why) {
    // The ends arrive in real millimetres and the list drags take converted ones; both are
    // parameters by value, so the caller's points stay as they are.
    RealToZmn(e1);
    RealToZmn(e2);
    u[kUndoIsUndo] = UndoBool(true);
    u[kUndoMirror] = 0;
    FcsList list;
    HGN_TRY(SyncFcsList(c.db, list, true));
    // The snapshot comes before the first drag, so that undo leads back to the ends as they were
    // stored.
    HGN_TRY(SaveRestoreRetSnapshot(c.db, c.layer, u, true));
    Pick() = PickState{cur.kind, 2, cur.dms, cur.nowLB, 2, 0, 0};
    PointXY p = e2;
    HGN_TRY(FcsDragMove(c.db, c.layer, list, DragPoints{e2, e2, {}}, why, p));
    // A refusal is returned as Ok with the reason in `why`; undoing the snapshot and a first drag
    // already made is left to the savepoint in RefusableStep.
    if (why != kMoveAccepted) return db::Ok();
    Pick().Vertex = 1;
    p = e1;
    HGN_TRY(FcsDragMove(c.db, c.layer, list, DragPoints{e1, e1, {}}, why, p));
    if (why != kMoveAccepted) return db::Ok();
    // Both drags work on the same list, which is written back once, after the second has been
    // accepted.
    HGN_TRY(SyncFcsList(c.db, list, false));
    u[kUndoCode] = kUndoOtherGeometricEdit;
    const ClickPointSet clicks{e2, e2, e2, e2};
    EditFollowUps follow(clicks);
    HGN_TRY(MLCngCheck(c.db, c.layer, u[kUndoFcsBMLDsp], follow));
    // The drags needed their own vertex numbers, so the one the caller wants is set after them and
    // before the commit.
    Pick().Vertex = vertexAfter;
    return CommitSelectionEdit(c.db, c.layer, u);
  }

  // Both ends of a line or road moved (real mm), end 2 first, as one step.
  // A road that would then cross a shown site piece, or a drag refused on
  // the way, refuses the whole edit: nothing is kept.
  db::Status TwoStep(PointXY e1, PointXY e2, int16_t vertexAfter) {
    if (cur.kind == kKindRoad) {
      // The final position is tested before any drag, so this refusal has no snapshot or
      // half-moved road to roll back.
      HGN_TRY_ASSIGN(const bool across, SiteOverlaps(c.db, c.layer, Segment{e1, e2}));
      if (across) {
        Refuse(kMoveRoadCrossesSite);
        Pick() = PickState{cur.kind, 0, cur.dms, cur.nowLB, cur.nowEdg, 0, 0};
        c.win.FgDataRefresh(c.layer);
        return db::Ok();
      }
    }
    return RefusableStep(
        [&](UndoRecord& u, MoveRefusal& why) { return TwoStepDrags(u, e1, e2, vertexAfter, why); });
  }
};

// ---- azimuth and length -------------------------------------------------------------

db::Status AzimuthSet(Edit& e, QString& text, bool& changed) {
  // Turns the axis to the typed azimuth and keeps its length r. The current edge decides what
  // stays in place: for a line or road 0 keeps the midpoint, 1 keeps end 1 and 2 keeps end 2.
  const int16_t kind = e.cur.kind;
  HGN_TRY_ASSIGN(const auto axis, ReadAxis(e.c.db, kind, e.cur.dms));
  const auto [a, b] = axis;
  const PointXY d = Sub(b, a);
  const float r = Length(d);
  // An azimuth is read as typed: a "," ends it.
  const std::optional<float> change = TypedChange(text, AzimuthOf(d), true);
  if (!change) return db::Ok();
  const float typed = *change;
  const PointXY u = AzimuthDirection(typed);
  const int16_t edge = e.cur.nowEdg;
  if (kind == kKindPlot) {
    // The whole site turns about the piece's centroid or its current corner.
    HGN_TRY(e.SiteWithRoads());
    // The selection has to be widened first, because MarksOff rubs out a site piece by painting
    // over whatever is selected at that moment.
    HGN_TRY(e.MarksOff());
    // The points already stand at the old azimuth, so the rotation takes the difference between
    // the two angles, not the typed angle.
    const float turn = AngleDiff(AzimuthOf(d) * kPiSingle / 180.0f, typed * kPiSingle / 180.0f);
    Pick() = PickState{kKindPlot, 2, e.cur.dms, e.cur.nowLB, 1, 0, 0};
    // The turned selection is written back as every turn is: the layer's
    // lines take the turned copies and its derived results go stale.
    UndoRecord u = e.c.undo;
    {
      // A failure in the turn or in the write-back leaves the scope before Commit and before `u`
      // is copied back, so the database and the caller's undo record both keep their old state.
      db::Savepoint sp(e.c.db);
      HGN_TRY(sp.status());
      HGN_TRY(FlipRotateSelection(e.c.db, e.c.layer, u, kRotate, turn * 180.0f / kPiSingle));
      HGN_TRY(WriteBackSelection(e.c.db, e.c.layer, u));
      HGN_TRY(sp.Commit());
    }
    e.c.undo = u;
    e.c.win.FgDataRefresh(e.c.layer);
    Pick().Part = 0;
  } else if (kind == kKindArc) {
    HGN_TRY(e.MarksOff());
    // Edges 0 to 2 swing the source point about the fixed centre, and edge 3 swings the centre
    // about the fixed source point. With another edge nothing moves and the stored azimuth is
    // shown again.
    if (edge >= 0 && edge <= 2) {
      HGN_TRY(e.Move(3, 3, Add(a, Scaled(u, r)), b));
    } else if (edge == 3) {
      HGN_TRY(e.Move(3, 0, Sub(b, Scaled(u, r)), a));
    }
  } else {
    HGN_TRY(e.MarksOff());
    if (edge == 0) {
      // With a at (0, 0), b at (10, 0) and a new direction u of (0, 1), the midpoint is (5, 0) and
      // the ends go to (5, -5) and (5, 5).
      const PointXY m = Add(a, Scaled(d, 0.5f));
      HGN_TRY(e.TwoStep(Sub(m, Scaled(u, r / 2)), Add(m, Scaled(u, r / 2)), edge));
    } else if (edge == 1) {
      HGN_TRY(e.Move(2, 2, Add(a, Scaled(u, r)), b));
    } else if (edge == 2) {
      HGN_TRY(e.Move(2, 1, Sub(b, Scaled(u, r)), a));
    }
  }
  // The axis is read again because a refused drag also returns Ok; the cell then falls back to the
  // azimuth still stored.
  HGN_TRY_ASSIGN(const auto now, ReadAxis(e.c.db, kind, e.cur.dms));
  text = FmtNum(AzimuthOf(Sub(now.second, now.first)));
  // Set even after a refused drag: the object has been painted over by MarksOff and has to be
  // drawn again.
  changed = true;
  return db::Ok();
}

db::Status LengthSet(Edit& e, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const auto axis, ReadAxis(e.c.db, e.cur.kind, e.cur.dms));
  const auto [a, b] = axis;
  const PointXY d = Sub(b, a);
  const float r = Length(d);
  const std::optional<float> change = TypedChange(text, r);
  if (!change) return db::Ok();
  const float typed = *change;
  HGN_TRY(e.MarksOff());
  // The object's own direction; a line of length 0 points up the sheet.
  const float angle = VecAngle(d.X, d.Y);
  const PointXY u0{std::cos(angle), std::sin(angle)};
  // The current edge again names the fixed part. For a at (0, 0), b at (6, 8) and a typed length
  // of 20, edge 0 gives (-3, -4) and (9, 12), edge 1 moves end 2 to (12, 16), and edge 2 moves end
  // 1 to (-6, -8).
  switch (e.cur.nowEdg) {
    case 0: {
      const PointXY m = Add(a, Scaled(d, 0.5f));
      HGN_TRY(e.TwoStep(Sub(m, Scaled(u0, typed / 2)), Add(m, Scaled(u0, typed / 2)), 1));
      break;
    }
    case 1:
      HGN_TRY(e.Move(2, 2, Add(a, Scaled(u0, typed)), b));
      break;
    case 2:
      HGN_TRY(e.Move(2, 1, Sub(b, Scaled(u0, typed)), a));
      break;
    default:
      break;
  }
  HGN_TRY_ASSIGN(const auto now, ReadAxis(e.c.db, e.cur.kind, e.cur.dms));
  text = FmtNum(Length(Sub(now.second, now.first)));
  changed = true;
  return db::Ok();
}

// ---- coordinates --------------------------------------------------------------------

int PointCount(int16_t kind) {
  // The count bounds the X(n) and Y(n) captions that GeometryRowCommit accepts; 0 lets no caption
  // match, so kinds without such rows fall through to the later tests.
  switch (kind) {
    case kKindLine:
    case kKindArc:
    case kKindRoad:
      return 2;
    case kKindPlot:
      return 3;
    case kKindPlane:
      return 4;
    case kKindMarker:
      return 1;
    default:
      return 0;
  }
}

db::Status PointSet(Edit& e, int n, bool isX, QString& text, bool& changed) {
  const int16_t kind = e.cur.kind;
  // Opens the table anew at each call, so the second call, after the move, sees what was really
  // stored.
  auto stored = [&]() -> db::Result<PointXY> {
    HGN_TRY_ASSIGN(db::Recordset rs, KindRow(e.c.db, kind, e.cur.dms));
    return ReadPt(rs, "Pt", n);
  };
  HGN_TRY_ASSIGN(const PointXY p, stored());
  const float shown = isX ? p.X : p.Y;
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float typed = *change;
  if (kind == kKindPlot) HGN_TRY(e.SiteWithRoads());
  HGN_TRY(e.MarksOff());
  // The other coordinate is copied from the stored point, so typing X = 150 for a point at (120,
  // 45) asks for (150, 45) and moves it along one axis.
  const PointXY target = isX ? PointXY{typed, p.Y} : PointXY{p.X, typed};
  // A marker's single point is dragged as vertex 0, while the other kinds pass their corner
  // number.
  HGN_TRY(e.Move(2, kind == kKindMarker ? 0 : static_cast<int16_t>(n), target, p));
  HGN_TRY_ASSIGN(const PointXY now, stored());
  text = FmtNum(Round2(isX ? now.X : now.Y));
  changed = true;
  return db::Ok();
}

// ---- roads and heights ---------------------------------------------------------------

db::Status RoadDistSet(Edit& e, int end, QString& text, bool& changed) {
  db::Database& db = e.c.db;
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kKindRoad, e.cur.dms));
  // The suffixes are not coordinates here: RDist_X belongs to end 1 and RDist_Y to end 2, while
  // RRef_X holds the site piece's row and RRef_Y the number of its side.
  HGN_TRY_ASSIGN(const float shown, rs.Single(end == 1 ? "RDist_X" : "RDist_Y"));
  HGN_TRY_ASSIGN(const int16_t site, rs.Int16("RRef_X"));
  HGN_TRY_ASSIGN(const int16_t side, rs.Int16("RRef_Y"));
  HGN_TRY_ASSIGN(const PointXY p, ReadPt(rs, "Pt", end));
  rs.Close();
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float typed = *change;
  const QString old = FmtNum(Round2(shown));
  const bool attached = side >= 1 && side <= 3 && site >= 0;
  Segment s;
  if (attached) {
    HGN_TRY_ASSIGN(db::Recordset plot, KindRow(db, kKindPlot, site));
    HGN_TRY_ASSIGN(s[0], ReadPt(plot, "Pt", side));
    // Side n runs from corner n to the next one, so side 3 closes the triangle back to corner 1.
    HGN_TRY_ASSIGN(s[1], ReadPt(plot, "Pt", side == 3 ? 1 : side + 1));
  }
  const PointXY dir = Sub(s[1], s[0]);
  const float len = Length(dir);
  // A side without a direction: nothing moves.
  if (attached && !(len > 0.0f)) {
    text = old;
    return db::Ok();
  }
  HGN_TRY(e.SiteWithRoads());
  HGN_TRY(e.MarksOff());
  // A road on no site side keeps its ends; the row shows the old distance
  // and the drawing is shown again as after an edit.
  if (!attached) {
    text = old;
    changed = true;
    return db::Ok();
  }
  // PtLineFoot replaces the point it is given by its foot on the side, hence the copy; `p` is
  // still needed as the start of the drag.
  PointXY foot = p;
  PtLineFoot(s, foot);
  // The end goes to the typed distance from its foot, at right angles to the side. For a side from
  // (0, 0) to (100, 0) and an end at (30, -8), typing 12 gives foot (30, 0) and target (30, -12);
  // typing -12 gives (30, 12), across the side.
  const PointXY target{foot.X + typed * dir.Y / len, foot.Y - typed * dir.X / len};
  // The drag of the end measures the road's widths again (a refused one
  // leaves them as they were).
  HGN_TRY(e.Move(2, static_cast<int16_t>(end), target, p));
  HGN_TRY_ASSIGN(db::Recordset last, KindRow(db, kKindRoad, e.cur.dms));
  HGN_TRY_ASSIGN(const float now, last.Single(end == 1 ? "RDist_X" : "RDist_Y"));
  text = FmtNum(Round2(now));
  changed = true;
  return db::Ok();
}

// The two ends in plan and their heights. Slope drops the sign of the height difference, so it
// tells how steep the road is but not which end is higher.
struct RoadEnds {
  PointXY p1, p2;
  float z1 = 0, z2 = 0;
  float L() const { return Length(Sub(p2, p1)); }
  // The slope in degrees; a road whose ends coincide in plan is level, or
  // upright when its heights differ.
  float Slope() const {
    const float l = L();
    if (!(l > 0.0f)) return z1 == z2 ? 0.0f : 90.0f;
    return std::atan(std::fabs(z2 - z1) / l) * 180.0f / kPiSingle;
  }
};

db::Result<RoadEnds> ReadRoadEnds(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kKindRoad, dms));
  RoadEnds r;
  HGN_TRY_ASSIGN(r.p1, ReadPt(rs, "Pt", 1));
  HGN_TRY_ASSIGN(r.p2, ReadPt(rs, "Pt", 2));
  HGN_TRY_ASSIGN(r.z1, rs.Single("Zp(1)"));
  HGN_TRY_ASSIGN(r.z2, rs.Single("Zp(2)"));
  return r;
}

db::Status RoadInclineSet(Edit& e, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const RoadEnds r, ReadRoadEnds(e.c.db, e.cur.dms));
  const float shown = r.Slope();
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float typed = *change;
  const float l = r.L();
  // The lower end stays (end 1 when both are level); the other one moves.
  const bool firstLower = !(r.z1 > r.z2);
  // h is the new height of the moving end itself, not the rise: with a plan length of 1000, a
  // lower end at 200 and 45 degrees typed it is about 1200.
  const float h = (firstLower ? r.z1 : r.z2) + l * std::tan(typed * kPiSingle / 180.0f);
  // Without a plan length there is no direction to divide by below. Leaving before MarksOff means
  // nothing has been painted over, so `changed` stays as it was.
  if (!(l > 0.0f) || !std::isfinite(h)) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  HGN_TRY(e.MarksOff());
  const PointXY d = Sub(r.p2, r.p1);
  const PointXY pm = firstLower ? r.p2 : r.p1;
  float tolX = 0, tolY = 0;
  PickTolerance(tolX, tolY);
  // The height is handed over as a distance at right angles to the road, measured from the moving
  // end's plan point, plus the pick tolerance. For a road from (0, 0) to (1000, 0) with h = 1200
  // and a tolerance of 5, end 2 gets the target (1000, 1205).
  const PointXY target{pm.X - d.Y * (tolX + h) / l, pm.Y + d.X * (tolY + h) / l};
  HGN_TRY(e.Move(3, firstLower ? 2 : 1, target, pm));
  HGN_TRY_ASSIGN(const RoadEnds now, ReadRoadEnds(e.c.db, e.cur.dms));
  text = FmtNum(Round2(now.Slope()));
  changed = true;
  return db::Ok();
}

db::Status SiteRoadZSet(Edit& e, int n, QString& text, bool& changed) {
  // Heights are not dragged: they are set directly in the selection list, for the typed corner and
  // the corners that coincide with it, so that neighbouring pieces and roads stay joined in
  // height.
  CommitContext& c = e.c;
  const int16_t kind = e.cur.kind;
  float shown = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, kind, e.cur.dms));
    HGN_TRY_ASSIGN(shown, rs.Single(db::Name("Zp(", n, ")")));
  }
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float typed = *change;
  if (kind == kKindPlot) HGN_TRY(e.SiteWithRoads());
  HGN_TRY(e.MarksOff());
  FcsList list;
  HGN_TRY_ASSIGN(const int16_t entry, e.SelectionEntry(list));
  if (entry == 0) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  ListVertices shared(1);
  FindSharedVertices(list, entry, static_cast<int16_t>(n), shared);
  // Set after the search, so that the typed corner is among those written whatever the search has
  // put into slot 0.
  shared[0] = ListVertex{entry, static_cast<int16_t>(n)};
  for (const ListVertex& v : shared) {
    // Entries and vertices count from 1 and the arrays from 0: entry 2, vertex 3 is list[1].Zp[2].
    // The test below keeps other kinds out and the index within the three heights.
    FcsListEntry& en = list[static_cast<size_t>(v.Entry - 1)];
    if ((en.Obj == kKindPlot || en.Obj == kKindRoad) && v.Vertex >= 1 && v.Vertex <= 3) en.Zp[v.Vertex - 1] = typed;
  }
  HGN_TRY(e.CommitList(list, kUndoOtherGeometricEdit));
  // This path has no refusal, so the typed height is what was stored and needs no second read.
  text = FmtNum(Round2(typed));
  changed = true;
  return db::Ok();
}

}  // namespace

db::Status GeometryEdit::MarksOff() {
  // Has to run before any write: EraseObject paints over what the stored values describe, and once
  // these have changed the old picture would stay on the sheet.
  c.win.hndFcsDraw();
  // A site piece (its whole site and roads selected by now) and a plane are
  // rubbed out with the whole selection; any other object alone.
  if (cur.kind == kKindPlot || cur.kind == kKindPlane) return c.win.DrawFcsClipped(c.layer);
  return c.win.EraseObject(c.layer, cur.kind, cur.dms);
}

db::Status GeometryEdit::SiteWithRoads() { return SelectSiteWithRoads(c.db, c.layer, c.undo[kUndoFcsBMLDsp]); }

db::Status GeometryEdit::Move(int16_t part, int16_t vertex, PointXY target, PointXY from, int16_t undoCode,
                              int16_t shift) {
  // The points stay in real millimetres here. A refused move also returns Ok, so a caller learns
  // the outcome by reading the stored values again.
  NumericMoveRequest m;
  m.kind = cur.kind;
  m.part = part;
  m.record = cur.dms;
  m.listRow = cur.nowLB;
  m.vertex = vertex;
  m.shift = shift;
  m.target = target;
  m.from = from;
  m.undoCode = undoCode;
  return c.win.NumericMove(c.layer, c.undo, m);
}

db::Status GeometryEdit::CommitList(FcsList& list, int16_t undoCode) {
  UndoRecord u = c.undo;
  u[kUndoIsUndo] = UndoBool(true);
  u[kUndoMirror] = 0;
  // The snapshot has to precede the write of the list on the next line, otherwise it would hold
  // the new values and undo would change nothing.
  HGN_TRY(SaveRestoreRetSnapshot(c.db, c.layer, u, true));
  HGN_TRY(SyncFcsList(c.db, list, false));
  u[kUndoCode] = undoCode;
  // The commit and the refresh of the page work on the object that the pick state names, so it is
  // set to the edited one first.
  Pick().Kind = cur.kind;
  Pick().Dms = cur.dms;
  HGN_TRY(CommitSelectionEdit(c.db, c.layer, u));
  c.undo = u;
  c.win.FgDataRefresh(c.layer);
  return db::Ok();
}

// Returns the object's entry number, counted from 1, or 0 when it is still not found after being
// added to the selection.
db::Result<int16_t> GeometryEdit::SelectionEntry(FcsList& list) {
  HGN_TRY(SyncFcsList(c.db, list, true));
  const int16_t entry = FindFcsEntry(list, cur.kind, cur.dms);
  if (entry != 0) return entry;
  HGN_TRY(FcsObjFromLB(c.db, c.layer, cur.nowLB));
  // The object was added in the database, not in `list`, so the list has to be read again before
  // the second search.
  HGN_TRY(SyncFcsList(c.db, list, true));
  return FindFcsEntry(list, cur.kind, cur.dms);
}

void GeometryEdit::Refuse(MoveRefusal why) {
  c.win.ShowMessage(MoveRefusalMessage(why, kUndoOtherGeometricEdit, c.lists));
  // The refused edit leaves no step to undo or repeat; the reason alone is kept in the record.
  c.undo[kUndoIsUndo] = UndoBool(false);
  c.undo[kUndoMirror] = 0;
  c.undo[kUndoRepeatCode] = 0;
  c.undo[kUndoCode] = kUndoNone;
  c.undo[kUndoRefusal] = why;
}

db::Status GeometryEdit::RefusableStep(const std::function<db::Status(UndoRecord&, MoveRefusal&)>& step,
                                       bool announce) {
  // The step gets a copy of the undo record, so a refusal or failure leaves the caller's as it was
  // before the step. A failure returns at once; a refusal goes on and ends in Ok.
  UndoRecord u = c.undo;
  MoveRefusal why = kMoveAccepted;
  {
    db::Savepoint sp(c.db);
    HGN_TRY(sp.status());
    HGN_TRY(step(u, why));
    if (why == kMoveAccepted) HGN_TRY(sp.Commit());
    // A refused edit is rolled back here, the snapshot with it.
  }
  if (why == kMoveAccepted) {
    // With `announce` false a refusal is silent, and the caller's undo record is not touched at
    // all.
    c.undo = u;
  } else if (announce) {
    Refuse(why);
  }
  // Needed after a refusal too: the rows are rebuilt from the values that the rollback has
  // restored.
  c.win.FgDataRefresh(c.layer);
  Pick().Part = 0;
  return db::Ok();
}

PointXY AzimuthDirection(float azimuth) {
  // The result has length 1, so callers reach a point at distance r by scaling it with r.
  const float t = BearingToRad(azimuth);
  return {std::cos(t), std::sin(t)};
}

float AzimuthOf(PointXY d) { return VecNormalAngle(d.X, d.Y) * 180.0f / kPiSingle; }

std::optional<float> TypedChange(QString& text, float shown, bool commasEnd) {
  // With `commasEnd` the text "1,500" reads 1, otherwise 1500.
  const float typed = commasEnd ? LeadingNumber(text) : TypedNumber(text);
  if (!std::isfinite(typed)) {
    text = FmtNum(Round2(shown));
    return std::nullopt;
  }
  // Compared as shown, to two decimals: 12.34 typed over a stored 12.344 is no change, which keeps
  // a mere confirmation of the cell from rounding the stored value.
  if (Unchanged(typed, shown)) return std::nullopt;
  return typed;
}

db::Status NumericMoveSelection(db::Database& db, int16_t layer, UndoRecord& undo, const NumericMoveRequest& move,
                                MessageService& msg, const ValueListProvider& lists, PropertyRefreshService* grid) {
  Pick() = PickState{move.kind, move.part, move.record, move.listRow, move.vertex, 0, move.shift};
  PointXY from = move.from;
  // The start of the drag is converted for the move, whereas the target is passed on in real
  // millimetres.
  RealToZmn(from);
  const ClickPointSet clicks{from, from, from, from};
  EditFollowUps follow(clicks);
  const MoveSelectionServices sv{follow, msg, lists, grid};
  PointXY target = move.target;
  int16_t code = move.undoCode;
  // The move in real millimetres: a typed value changes its own axis alone.
  const PointXY shift{Sng(static_cast<double>(move.target.X) - move.from.X),
                      Sng(static_cast<double>(move.target.Y) - move.from.Y)};
  // A refusal or a failure has shown its message and changed nothing.
  (void)MoveSelection(db, layer, undo, DragPoints{from, from, {}}, target, code, sv, shift);
  return db::Ok();
}

db::Status GeometryRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption, QString& text,
                             bool& changed, bool& served) {
  // Assumed true and cleared at the end when no row has matched, so a writer that finds nothing to
  // change, or fails, still counts as having served the row.
  served = true;
  Edit e{{c, cur}};
  const int16_t kind = cur.kind;
  const bool lineOrRoad = kind == kKindLine || kind == kKindRoad;
  if (caption == QStringLiteral("Azimuth [deg]") && (lineOrRoad || kind == kKindArc || kind == kKindPlot))
    return AzimuthSet(e, text, changed);
  if (caption == QStringLiteral("Length") && lineOrRoad) return LengthSet(e, text, changed);
  for (const QChar axis : {QChar(u'X'), QChar(u'Y')}) {
    // The caption has to match in full with a number the kind really has: X(3) is a site piece's
    // row but not a line's.
    const std::optional<int16_t> n = CaptionNumber(caption, QString(axis), QString(), PointCount(kind));
    if (n) return PointSet(e, *n, axis == u'X', text, changed);
  }
  if (kind == kKindRoad && (caption == QStringLiteral("Distance(1)") || caption == QStringLiteral("Distance(2)")))
    return RoadDistSet(e, caption == QStringLiteral("Distance(1)") ? 1 : 2, text, changed);
  if (kind == kKindRoad && caption == QStringLiteral("Inclination [deg]")) return RoadInclineSet(e, text, changed);
  if (const std::optional<int16_t> n =
          CaptionNumber(caption, QStringLiteral("Z"), QString(), kind == kKindPlot ? 3 : kind == kKindRoad ? 2 : 0))
    return SiteRoadZSet(e, *n, text, changed);
  served = false;
  return db::Ok();
}

}  // namespace hgn
