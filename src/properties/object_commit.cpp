// The typed values of the current object's rows.

#include <cmath>

#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "geometry/numbers.h"
#include "model/layer_queries.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/arc_edits.h"
#include "properties/arc_sweep_centre.h"
#include "properties/attribute_edits.h"
#include "properties/commits.h"
#include "properties/geometry_edits.h"
#include "properties/plane_edits.h"
#include "properties/position_edits.h"

namespace hgn {

namespace {

// Kinds 1 to 11 index the names directly; slot 0 is a filler so that kind 1 lands on "Compas".
const char* KindTable(int16_t kind) {
  static const char* const kTables[] = {"",     "Compas", "Line",   "Arc",    "Path",  "Plot",
                                        "Road", "Plane",  "Solid", "Marker", "Table", "Picture"};
  return kind >= 1 && kind <= 11 ? kTables[kind] : "";
}

// The record number is used as the row position as it is, unlike a layer number, which has 1 taken
// off before MoveTo.
db::Result<db::Recordset> KindRow(db::Database& db, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTable(kind)));
  HGN_TRY(rs.MoveTo(dms));
  return rs;
}

// At(1) to At(4) become a[0] to a[3]. The code below takes the distance between a[0] and a[1] as
// the radius, a[2] as the two end angles and a[3].X as the aspect ratio.
db::Result<ArcAt> ReadArcAt(db::Recordset& rs) {
  ArcAt a;
  for (int i = 0; i < 4; ++i) {
    HGN_TRY_ASSIGN(a[i].X, rs.Single(db::Name("At(", i + 1, ")_X")));
    HGN_TRY_ASSIGN(a[i].Y, rs.Single(db::Name("At(", i + 1, ")_Y")));
  }
  return a;
}

// Takes the selection marks off and paints the object over.
db::Status KindMarksOff(CommitContext& c, int16_t kind, int16_t dms) {
  c.win.hndFcsDraw();
  return c.win.EraseObject(c.layer, kind, dms);
}

struct Target {
  CommitContext& c;
  CurrentObject cur;
};

// Hands one move of the current object to the window, together with the undo record. The target
// must be in real coordinates, so a caller working in paper units converts it first.
db::Status Move(Target& t, int16_t part, int16_t vertex, int16_t shift, PointXY realTarget) {
  NumericMoveRequest m;
  m.kind = t.cur.kind;
  m.part = part;
  m.record = t.cur.dms;
  m.listRow = t.cur.nowLB;
  m.vertex = vertex;
  m.shift = shift;
  m.target = realTarget;
  return t.c.win.NumericMove(t.c.layer, t.c.undo, m);
}

// Compass length.
db::Status CompasLength(Target& t, QString& text, bool& changed) {
  CommitContext& c = t.c;
  const float typed = TypedNumber(text);
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, 1, t.cur.dms));
  HGN_TRY_ASSIGN(const float stored, rs.Single("CLeng"));
  // A value equal to the stored one leaves `changed` false, so ObjPropertyCommit neither redraws
  // nor marks the database as changed.
  if (Unchanged(typed, stored)) return db::Ok();
  HGN_TRY_ASSIGN(const float px, rs.Single("Pt_X"));
  HGN_TRY_ASSIGN(const float py, rs.Single("Pt_Y"));
  rs.Close();
  // The old shape has to be painted over while the row still holds it; after the move its place
  // would be lost. The other edits in this file keep the same order.
  HGN_TRY(KindMarksOff(c, 1, t.cur.dms));
  float azimuth = 0.0f;
  {
    HGN_TRY_ASSIGN(db::Recordset layerRow, c.db.OpenTable("Layer"));
    HGN_TRY(layerRow.MoveTo(c.layer - 1));
    HGN_TRY_ASSIGN(azimuth, layerRow.Single("Azimuth"));
  }
  const float a = azimuth * 3.14159f / 180.0f;
  PointXY target;
  int16_t vertex = 1;
  // With edge 1 current, the stored point moves and the far end stays. Stored 50, typed 30 and
  // azimuth 0 give d = 20 and the target (px, py - 20), which is 30 from the far end at py - 50.
  // Otherwise the stored point stays and the far end goes to (px, py - 30).
  if (t.cur.nowEdg == 1) {
    const float d = Round2(stored) - typed;
    target = {px - d * std::sin(a), py - d * std::cos(a)};
    vertex = 0;
  } else {
    target = {px - typed * std::sin(a), py - typed * std::cos(a)};
  }
  // The target was worked out from the paper point and length, while Move expects real
  // coordinates.
  PaperToReal(target);
  HGN_TRY(Move(t, 2, vertex, 0, target));
  // The cell shows the typed length (a compass is never refused a move).
  text = FmtNum(typed);
  changed = true;
  return db::Ok();
}

// Arc sweep, end angles, aspect ratio, axis point and radius.
db::Status ArcInline(Target& t, const QString& caption, QString& text, bool& changed) {
  CommitContext& c = t.c;
  const int16_t dms = t.cur.dms;
  float typed = TypedNumber(text);
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, 3, dms));
  HGN_TRY_ASSIGN(ArcAt a, ReadArcAt(rs));
  rs.Close();
  // Reads the row afresh after a move, so the cell shows what was really stored, which may differ
  // from what was typed.
  auto storedAngles = [&]() -> db::Result<ArcAt> {
    HGN_TRY_ASSIGN(db::Recordset r2, KindRow(c.db, 3, dms));
    return ReadArcAt(r2);
  };
  if (caption == QStringLiteral("Angle [deg]")) {
    if (Unchanged(typed, ArcSweep(a[2], false))) return db::Ok();
    HGN_TRY(KindMarksOff(c, 3, dms));
    typed = ArcSweepReduce(typed);
    const int16_t edge = t.cur.nowEdg;
    // The current edge stays and the opposite end moves: edge 1 moves end 2, edge 2 moves end 1.
    // ArcSweepAngles works out the new angles on a copy, and ArcEndPt turns the moved end into a
    // target point. Edges 0 and 3 go through ArcSweepCentre instead; any other edge moves nothing,
    // and the cell is just rewritten from the stored angles.
    if (edge == 1 || edge == 2) {
      ArcAt moved = a;
      moved[2] = ArcSweepAngles(a[2], typed, edge);
      PointXY p;
      ArcEndPt(moved, edge == 1 ? 2 : 1, p);
      HGN_TRY(Move(t, 2, edge == 1 ? 2 : 1, 1, p));
    } else if (edge == 0 || edge == 3) {
      HGN_TRY(ArcSweepCentre(c, t.cur, a, typed));
    }
    HGN_TRY_ASSIGN(const ArcAt now, storedAngles());
    text = FmtNum(Round2(ArcSweep(now[2], false)));
    changed = true;
    return db::Ok();
  }
  if (caption == QStringLiteral("Angle(1) [deg]") || caption == QStringLiteral("Angle(2) [deg]")) {
    const bool first = caption == QStringLiteral("Angle(1) [deg]");
    if (Unchanged(typed, first ? a[2].X : a[2].Y)) return db::Ok();
    HGN_TRY(KindMarksOff(c, 3, dms));
    // One angle is replaced in a copy, and the end point that follows from it becomes the target
    // of the move; the new angles are then read back from the row.
    ArcAt moved = a;
    (first ? moved[2].X : moved[2].Y) = typed;
    PointXY p;
    ArcEndPt(moved, first ? 1 : 2, p);
    HGN_TRY(Move(t, 2, first ? 1 : 2, 1, p));
    HGN_TRY_ASSIGN(const ArcAt now, storedAngles());
    text = FmtNum(Round2(first ? now[2].X : now[2].Y));
    changed = true;
    return db::Ok();
  }
  if (caption == QStringLiteral("AspectRatio")) {
    // The ratio keeps its commas: "1,5" is 1.
    typed = LeadingNumber(text);
    if (Round2(typed) == a[3].X) return db::Ok();
    // Ratios from 0.1 to 10 are taken. Typing 12 puts the stored ratio back in the cell and writes
    // nothing. The negated test also turns away a NaN, which fails both comparisons.
    if (!(typed >= 0.1f && typed <= 10.0f)) {
      text = FmtNum(a[3].X);
      return db::Ok();
    }
    HGN_TRY(KindMarksOff(c, 3, dms));
    // This branch writes the row itself instead of going through Move, so it prepares the undo
    // record here. The snapshot must come before the write, or it would hold the new ratio.
    c.undo[kUndoIsUndo] = -1;
    c.undo[kUndoMirror] = 0;
    HGN_TRY(c.win.SnapshotSelection(c.layer, c.undo));
    c.undo[kUndoCode] = kUndoOtherGeometricEdit;
    a[3].X = typed;
    PointXY p1, p2;
    // The end points depend on the ratio, so both are worked out again from the changed `a` and
    // stored in the same write as the ratio.
    ArcEndPt(a, 1, p1);
    ArcEndPt(a, 2, p2);
    {
      HGN_TRY_ASSIGN(db::Recordset w, KindRow(c.db, 3, dms));
      HGN_TRY(w.Write({{"At(4)_X", typed}, {"Pt(1)_X", p1.X}, {"Pt(1)_Y", p1.Y}, {"Pt(2)_X", p2.X}, {"Pt(2)_Y", p2.Y}}));
    }
    text = FmtNum(typed);
    HGN_TRY_ASSIGN(db::Recordset fcs, c.db.OpenTable("FcsObj"));
    // The selection holds its own copy of the ratio. No MoveTo follows the search, so the write
    // goes to the row where the search leaves the recordset; without a match there is nothing to
    // update.
    HGN_TRY_ASSIGN(const int32_t at, FindRowByObjDms(fcs, 3, dms));
    // The selection row keeps the ratio as the number, not as its text.
    if (at > 0) HGN_TRY(fcs.Write("Pt(4)_X", typed));
    changed = true;
    return db::Ok();
  }
  if (caption == QStringLiteral("SourceX") || caption == QStringLiteral("SourceY")) {
    const bool isX = caption == QStringLiteral("SourceX");
    if (Unchanged(typed, isX ? a[1].X : a[1].Y)) return db::Ok();
    HGN_TRY(KindMarksOff(c, 3, dms));
    // Starts from the stored point so that the coordinate not being edited keeps its value.
    PointXY target = a[1];
    (isX ? target.X : target.Y) = typed;
    HGN_TRY(Move(t, 3, 3, 0, target));
    HGN_TRY_ASSIGN(const ArcAt now, storedAngles());
    text = FmtNum(Round2(isX ? now[1].X : now[1].Y));
    changed = true;
    return db::Ok();
  }
  if (caption == QStringLiteral("Radius")) {
    const PointXY d{a[1].X - a[0].X, a[1].Y - a[0].Y};
    const float r = std::sqrt(d.X * d.X + d.Y * d.Y);
    if (Unchanged(typed, r)) return db::Ok();
    HGN_TRY(KindMarksOff(c, 3, dms));
    // A radius of 0 has no direction: nothing is moved.
    if (r > 0.0f) {
      // Scales the vector from a[0] to a[1]. With a vector of (3, 4), r is 5; typing 10 gives f =
      // 2 and the vector (6, 8). Edges 0 to 2 move a[1] and keep a[0]; edge 3 moves a[0] and keeps
      // a[1].
      const float f = typed / r;
      if (t.cur.nowEdg >= 0 && t.cur.nowEdg <= 2) {
        HGN_TRY(Move(t, 3, 3, 0, PointXY{a[0].X + d.X * f, a[0].Y + d.Y * f}));
      } else if (t.cur.nowEdg == 3) {
        HGN_TRY(Move(t, 3, 0, 1, PointXY{a[1].X - d.X * f, a[1].Y - d.Y * f}));
      }
    }
    HGN_TRY_ASSIGN(const ArcAt now, storedAngles());
    const float nx = now[1].X - now[0].X, ny = now[1].Y - now[0].Y;
    text = FmtNum(std::sqrt(nx * nx + ny * ny));
    changed = true;
    return db::Ok();
  }
  return db::Ok();
}

// Path corner size: stored in the path and its nested paths; the drawing is
// recorded again without the closing refresh unless the path shows corners.
// The size keeps its commas: "1,5" is 1.
db::Status PathCornerSize(Target& t, QString& text, bool& changed) {
  CommitContext& c = t.c;
  const float typed = LeadingNumber(text);
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, 4, t.cur.dms));
  HGN_TRY_ASSIGN(const float stored, rs.Single("PCSz"));
  if (Unchanged(typed, stored)) return db::Ok();
  HGN_TRY_ASSIGN(const int16_t style, rs.Int16("PCStyle"));
  // Without corners shown the path looks the same, so `changed` stays false and the caller skips
  // its redraw.
  if (style > 0) {
    HGN_TRY(KindMarksOff(c, 4, t.cur.dms));
    changed = true;
  }
  HGN_TRY(rs.Write("PCSz", typed));
  rs.Close();
  HGN_TRY(PathSizeSet(c.db, t.cur.dms, typed));
  // Set here because ObjPropertyCommit returns before its own assignment when `changed` is false.
  c.DBChanged = true;
  c.win.hndZmnSet();
  c.win.LayerChange(c.layer);
  return db::Ok();
}

// Marker display size; it keeps its commas: "1,5" is 1.
db::Status MarkerSize(Target& t, QString& text, bool& changed) {
  const float typed = LeadingNumber(text);
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(t.c.db, 9, t.cur.dms));
  HGN_TRY_ASSIGN(const float stored, rs.Single("mSz"));
  if (Unchanged(typed, stored)) return db::Ok();
  HGN_TRY(KindMarksOff(t.c, 9, t.cur.dms));
  HGN_TRY(rs.Write("mSz", typed));
  changed = true;
  return db::Ok();
}

// Picture view angles: the reference plane is dropped and the parts built again.
db::Status PictureAngle(Target& t, const QString& caption, QString& text, bool& changed) {
  CommitContext& c = t.c;
  const float typed = TypedNumber(text);
  // Any caption but the altitude selects PA_Y; the caller lets just the two angle captions
  // through.
  const char* field = caption == QStringLiteral("Altitude [deg]") ? "PA_X" : "PA_Y";
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, 11, t.cur.dms));
  HGN_TRY_ASSIGN(const float stored, rs.Single(field));
  if (Unchanged(typed, stored)) return db::Ok();
  HGN_TRY_ASSIGN(const int16_t dataLayer, rs.Int16("PData"));
  HGN_TRY(KindMarksOff(c, 11, t.cur.dms));
  // The angle and the cleared reference go in one write, so the row does not keep the old plane
  // beside the new angle. The parts are built after this, from the row as now stored.
  HGN_TRY(rs.Write({{field, typed}, {"PRef", int16_t{0}}}));
  rs.Close();
  HGN_TRY(c.win.BuildPictureParts(dataLayer, t.cur.dms));
  text = FmtNum(typed);
  changed = true;
  const int32_t refRow = c.objectGrid ? c.objectGrid->RowOf(QStringLiteral("Reference")) : -1;
  // The Reference cell is found by its caption, with row 9 as the fallback, and is set to the text
  // for no reference.
  c.win.FgValueSet(refRow >= 0 ? refRow : 9, NameNumberText(0, QString(), 0));
  return db::Ok();
}

}  // namespace

// Offers the row to the geometry, corner, position and attribute commits in turn; the first to set
// `served` ends the search, and what remains is handled by kind here. A kind outside 1 to 11
// leaves everything as it is. The handlers may rewrite `text`, which is what the cell is to show.
db::Status ObjPropertyCommit(CommitContext& c, const QString& caption, QString& text) {
  HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(c.db, c.layer));
  if (cur.kind < 1 || cur.kind > 11) return db::Ok();
  Target t{c, cur};
  bool changed = false;
  bool served = false;
  HGN_TRY(GeometryRowCommit(c, cur, caption, text, changed, served));
  if (!served) HGN_TRY(CornerRowCommit(c, cur, caption, text, changed, served));
  if (!served) HGN_TRY(PositionRowCommit(c, cur, caption, text, changed, served));
  // Attribute rows, names and numbers.
  if (!served) HGN_TRY(AttributeRowCommit(c, cur, caption, text, changed, served));
  if (!served && cur.kind == 1 && caption == QStringLiteral("Length")) {
    HGN_TRY(CompasLength(t, text, changed));
  } else if (!served && cur.kind == 3) {
    HGN_TRY(ArcInline(t, caption, text, changed));
  } else if (!served && cur.kind == 4 && caption == QStringLiteral("CornerSize")) {
    HGN_TRY(PathCornerSize(t, text, changed));
  } else if (!served && cur.kind == 9 && caption == QStringLiteral("DispSize")) {
    HGN_TRY(MarkerSize(t, text, changed));
  } else if (!served && cur.kind == 11 && (caption == QStringLiteral("Altitude [deg]") || caption == QStringLiteral("Azimuth [deg]"))) {
    HGN_TRY(PictureAngle(t, caption, text, changed));
  }
  if (!changed) return db::Ok();
  // The selection row is brought up to date before the drawing calls that follow. A failure here
  // returns before updates are locked, and nothing between the lock and its release returns early,
  // so the window is not left locked.
  HGN_TRY(c.win.RefreshFcsRow(c.layer, cur.nowLB));
  c.win.LockUpdates(true);
  c.win.hndZmnFcsSet();
  c.win.hndWakuDraw();
  c.win.AllDraw();
  c.win.LockUpdates(false);
  c.win.LayerChange(c.layer);
  c.win.MButtonReset();
  c.win.EButtonReset();
  c.DBChanged = true;
  return db::Ok();
}

}  // namespace hgn
