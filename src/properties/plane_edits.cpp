/*
 * Turns a value typed into a plane's property row into a change of the plane's geometry.
 * CornerRowCommit offers the row to the site triangle code first and then to PlaneRowCommit, which
 * chooses a setter by caption. A setter reads the plane from the database, stops if the text holds
 * no change, works out new corner positions or a turn, and applies it through Move, SnapshotStep
 * or a rotation of the selection. It then reads the plane again, so the text shows what was
 * stored, and sets changed. A refused value puts the old number back in the text and leaves
 * changed alone.
 */
#include "properties/plane_edits.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "edit/edit_support.h"
#include "edit/plane_reshape.h"
#include "edit/selection_list.h"
#include "edit/transforms.h"
#include "edit/xor_draw.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "properties/corner_edit_support.h"
#include "properties/object_page.h"
#include "properties/site_triangle_edits.h"

namespace hgn {

namespace {

using namespace corner_edits;
using edit_detail::Real;
using edit_detail::Zmn;

// Corner numbers run from 1 to 4 and wrap, so callers may pass n + 1 or n + 2 unchecked: the
// corner after 4 is 1. Ix turns the wrapped number into an array index.
int16_t W4(int k) { return Wrap(k, 4); }
size_t Ix(int k) { return static_cast<size_t>(W4(k) - 1); }

struct PlaneData {
  FacePts p{};
  FaceZs z{};
  PointXYZ a{};
};

db::Result<PlaneData> ReadPlane(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kKindPlane, dms));
  PlaneData pl;
  for (int k = 1; k <= 5; ++k) {
    HGN_TRY_ASSIGN(pl.p[static_cast<size_t>(k - 1)], ReadPt(rs, k));
    HGN_TRY_ASSIGN(pl.z[static_cast<size_t>(k - 1)], rs.Single(db::Name("Zp(", k, ")")));
  }
  HGN_TRY_ASSIGN(pl.a.X, rs.Single("a_X"));
  HGN_TRY_ASSIGN(pl.a.Y, rs.Single("a_Y"));
  HGN_TRY_ASSIGN(pl.a.Z, rs.Single("a_Z"));
  return pl;
}

// FaceSlope returns the tilt and hands the direction back through its last argument, both in
// degrees; Direction and Tilt each keep one of the two.
float Direction(const PlaneData& pl) {
  float dir = 0;
  FaceSlope(pl.p, pl.z, dir);
  return dir;
}

float Tilt(const PlaneData& pl) {
  float dir = 0;
  return FaceSlope(pl.p, pl.z, dir);
}

// A long segment from p along d, for the distances from a line.
Segment LineAlong(PointXY p, PointXY d) { return {p, Add(p, Scaled(d, 1000.0f))}; }

// PtLineFoot overwrites its point, so p is taken by value and the caller's point stays as it was.
PointXY FootOn(const Segment& line, PointXY p) {
  PtLineFoot(line, p);
  return p;
}

// The face laid flat about its lowest level line, as the handle drags see
// it: the strike u, the side normal n (the horizontal part of the normal),
// the lowest corner and height, the pick tolerance and the handles.
struct Layout {
  float tilt = 0;  // radians
  float dirp = 0;  // the strike's angle, radians
  PointXY u, n;
  int16_t low = 1;
  float h0 = 0;
  PointXY p0;
  float tolX = 0, tolY = 0;
  PlaneOutlinePts outline{};

  // On a level face the sine of the tilt is zero or nearly so, so code that divides by it asks
  // this first.
  bool Level() const { return tilt == 0.0f || tilt == kPiSingle; }
  PointXY Handle(int i) const { return Real(outline[Ix(i)]); }
  // The lowest level line in the layout, pushed off by `extra` besides the tolerance.
  Segment Pushed(float extra) const {
    return LineAlong({p0.X + (tolX + extra) * n.X, p0.Y + (tolY + extra) * n.Y}, u);
  }
  // The level line at height h0. ZeroLine lies h0 / sin(tilt) back from it, measured in the face:
  // with h0 = 3 and a tilt of 30 degrees that is 6 back, an offset of 3 - 6 = -3.
  Segment Hinge() const { return Pushed(h0); }
  // Where the face's height-0 line lies in the layout.
  Segment ZeroLine() const { return Level() ? Pushed(0.0f) : Pushed(h0 - h0 / std::sin(tilt)); }
};

Layout LayoutOf(const PlaneData& pl) {
  Layout l;
  float dir = 0;
  l.tilt = FaceSlope(pl.p, pl.z, dir) * kPiSingle / 180.0f;
  // The strike is a quarter turn on from the slope direction; a direction of 0 gives u = (0, 1)
  // and n = (1, 0).
  l.dirp = dir * kPiSingle / 180.0f + kPiSingle / 2.0f;
  l.u = {std::cos(l.dirp), std::sin(l.dirp)};
  l.n = {std::sin(l.dirp), -std::cos(l.dirp)};
  int16_t count = 0;
  // This call also sets l.low, so p0 can only be looked up after it.
  l.h0 = LowestOfFourHeights({pl.z[0], pl.z[1], pl.z[2], pl.z[3]}, l.low, count);
  l.p0 = pl.p[Ix(l.low)];
  PickTolerance(l.tolX, l.tolY);
  CalcPlaneOutline(pl.a, 1, pl.p, pl.z, l.outline);
  return l;
}

struct PlaneEdit : CornerEdit {
  db::Result<PlaneData> Read() { return ReadPlane(c.db, cur.dms); }

  // The snapshot path: the plane's selection entry changed by `edit` and
  // committed as one undoable step. A failure keeps nothing.
  db::Status SnapshotStep(const std::function<void(FcsListEntry&)>& edit) {
    // The steps work on a copy of the undo record. c.undo takes it over only after the savepoint
    // has committed, so an early return leaves the caller's record unchanged.
    UndoRecord u = c.undo;
    {
      db::Savepoint sp(c.db);
      HGN_TRY(sp.status());
      FcsList list;
      HGN_TRY_ASSIGN(const int16_t entry, SelectionEntry(list));
      if (entry == 0) return db::Status::Error(QStringLiteral("the plane is not in the selection"));
      u[kUndoIsUndo] = UndoBool(true);
      u[kUndoMirror] = 0;
      // The snapshot has to come before the edit, or undo would bring back the changed plane.
      HGN_TRY(SaveRestoreRetSnapshot(c.db, c.layer, u, true));
      // Entry numbers start at 1; 0 means not found and was turned away above.
      edit(list[static_cast<size_t>(entry - 1)]);
      HGN_TRY(SyncFcsList(c.db, list, false));
      Pick().Kind = kKindPlane;
      Pick().Dms = cur.dms;
      HGN_TRY(CommitSelectionEdit(c.db, c.layer, u));
      // Set after CommitSelectionEdit, so this is the code that c.undo receives whatever that call
      // leaves in the record.
      u[kUndoCode] = kUndoOtherGeometricEdit;
      HGN_TRY(sp.Commit());
    }
    c.undo = u;
    c.win.FgDataRefresh(c.layer);
    Pick().Part = 0;
    return db::Ok();
  }

  // The face's extent laid flat, stored with the plane as the grid shows it.
  db::Result<FrameRect> ExtentStore() {
    // Reads the plane afresh, so the extent belongs to the stored corners and not to the values
    // the caller computed.
    HGN_TRY_ASSIGN(const PlaneData pl, Read());
    FrameRect r;
    PlaneFaceExtentGet(pl.p, pl.z, r);
    HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, kKindPlane, cur.dms));
    HGN_TRY(RectFieldRW(rs, "PRect_", r, true));
    return r;
  }
};

// ---- corners ------------------------------------------------------------------------

db::Status CornerHeightSet(PlaneEdit& e, int16_t n, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const PlaneData pl, e.Read());
  const float shown = pl.z[Ix(n)];
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float v = *change;
  const Layout l = LayoutOf(pl);
  // A level face has no fall line to move a corner along, so every height is set to v and the
  // whole face rises or sinks together.
  if (l.Level()) {
    HGN_TRY(e.MarksOff());
    HGN_TRY(e.SnapshotStep([v](FcsListEntry& en) {
      for (float& z : en.Zp) z = v;
    }));
  } else {
    // The corner moves along the fall line to where the unchanged face has
    // height v: in the layout, v - h0 over the sine up from the hinge line.
    const PointXY h = l.Handle(n);
    // The foot keeps the corner's place along the strike; only its distance from the hinge line
    // changes. With h0 = 2, v = 5 and a tilt of 30 degrees the corner ends (5 - 2) / 0.5 = 6 from
    // the hinge.
    const PointXY foot = FootOn(l.Hinge(), h);
    const PointXY target = Add(foot, Scaled(l.n, (v - l.h0) / std::sin(l.tilt)));
    if (!Finite(target)) {
      text = FmtNum(Round2(shown));
      return db::Ok();
    }
    // Called only once the target is known to be usable, so a refused value returns before any
    // drawing or data is touched.
    HGN_TRY(e.MarksOff());
    // Both points are in the flat layout here, unlike the Move in InclineSet, which gets plan
    // positions.
    HGN_TRY(e.Move(3, n, 0, target, h));
  }
  HGN_TRY_ASSIGN(const PlaneData now, e.Read());
  text = FmtNum(now.z[Ix(n)]);
  changed = true;
  return db::Ok();
}

// Keeps corner n in place and swings the side to the next corner about it by the difference of the
// angles: 90 shown and 100 typed is a swing of 10 degrees.
db::Status CornerAngleSet(PlaneEdit& e, int16_t n, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const PlaneData pl, e.Read());
  const float a = FaceCornerAngle(pl.p, pl.z, n);
  const std::optional<float> change = TypedChange(text, a);
  if (!change) return db::Ok();
  const float v = *change;
  // When edge n has no length, corner n + 1 lies on corner n and gives no direction, so the side
  // to n + 2 is swung instead.
  const bool collapsed = FaceEdgeLen(pl.p, pl.z, n) == 0.0f;
  const int16_t k = W4(collapsed ? n + 2 : n + 1);
  const Layout l = LayoutOf(pl);
  const PointXY hn = l.Handle(n), hk = l.Handle(k);
  // A face collapsed onto corner n has no side to swing.
  if (!(Length(Sub(hk, hn)) > 0.0f)) {
    text = FmtNum(Round2(a));
    return db::Ok();
  }
  PointXY target;
  PtRotate(hn, Sub(hk, hn), (v - a) * kPiSingle / 180.0f, target);
  HGN_TRY(e.MarksOff());
  HGN_TRY(e.Move(3, k, 0, target, hk));
  HGN_TRY_ASSIGN(const PlaneData now, e.Read());
  text = FmtNum(FaceCornerAngle(now.p, now.z, n));
  changed = true;
  // Corners n and n + 1 lie together here, so the cell of n + 1 gets the same angle.
  if (collapsed) e.CellSet(QStringLiteral("Angle(%1) [deg]").arg(W4(n + 1)), W4(n + 1), text);
  e.CellSet(QStringLiteral("Angle(%1) [deg]").arg(k), k, FmtNum(FaceCornerAngle(now.p, now.z, k)));
  return db::Ok();
}

// Edge n runs from corner n to corner n + 1. Corner n stays and the next one moves along the
// side's direction.
db::Status EdgeLengthSet(PlaneEdit& e, int16_t n, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const PlaneData pl, e.Read());
  const float shown = FaceEdgeLen(pl.p, pl.z, n);
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float v = *change;
  const int16_t next = W4(n + 1);
  // An edge of no length has no direction of its own, so it is drawn out towards corner n + 2; the
  // corner that moves is still n + 1.
  const int16_t k = W4(shown == 0.0f ? n + 2 : n + 1);
  const Layout l = LayoutOf(pl);
  const PointXY hn = l.Handle(n), hk = l.Handle(k);
  const PointXY side = Sub(hk, hn);
  const float sideLen = Length(side);
  if (!(sideLen > 0.0f)) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  // A side of 4 with 6 typed is scaled by 1.5 from corner n.
  PointXY target = Add(hn, Scaled(side, v / sideLen));
  // Not beyond the face's height-0 line.
  const Segment zero = l.ZeroLine();
  // The distance is signed, and below 0 the target is past the height-0 line. A next corner above
  // height 0 then stops where the side crosses that line.
  if (PtLineDist(zero, target) < 0.0f) {
    if (pl.z[Ix(next)] > 0.0f) {
      LinesCross(LinePair{zero, Segment{hn, hk}}, target, 3);
    } else {
      // The next corner is already at or below height 0, so it keeps its place.
      target = l.Handle(next);
    }
  }
  if (!Finite(target)) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  const float nextBefore = FaceEdgeLen(pl.p, pl.z, next);
  HGN_TRY(e.MarksOff());
  HGN_TRY(e.Move(3, next, 0, target, l.Handle(next)));
  HGN_TRY_ASSIGN(const PlaneData now, e.Read());
  text = FmtNum(FaceEdgeLen(now.p, now.z, n));
  changed = true;
  // The moved corner also begins the next edge, so that edge's cell is rewritten if its length
  // changed; its number is 18 + next, 20 for edge 2.
  const float nextNow = FaceEdgeLen(now.p, now.z, next);
  if (nextNow != nextBefore) e.CellSet(QStringLiteral("Length(%1)").arg(next), 18 + next, FmtNum(nextNow));
  return db::Ok();
}

// ---- the whole face -----------------------------------------------------------------

db::Status PlaneAzimuthSet(PlaneEdit& e, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const PlaneData pl, e.Read());
  const float theta = Direction(pl);
  const std::optional<float> change = TypedChange(text, theta);
  if (!change) return db::Ok();
  // Both bearings are converted before the subtraction, so the turn follows the sense of the
  // converted angles; it is then put back into degrees for FlipRotateSelection.
  const float turn = (BearingToRad(*change) - BearingToRad(theta)) * 180.0f / kPiSingle;
  CommitContext& c = e.c;
  c.win.hndFcsDraw();
  HGN_TRY(e.SiteWithRoads());
  HGN_TRY(c.win.DrawFcsClipped(c.layer));
  UndoRecord u = c.undo;
  // Copied because Pick() is replaced below, while its Part still has to go into the new state.
  const PickState pick = Pick();
  {
    db::Savepoint sp(c.db);
    HGN_TRY(sp.status());
    // The turn's pivot is the plane's centre, or its current corner.
    Pick() = PickState{kKindPlane, pick.Part, e.cur.dms, e.cur.nowLB, e.cur.nowEdg, 0, 0};
    HGN_TRY(FlipRotateSelection(c.db, c.layer, u, kRotate, turn));
    HGN_TRY(WriteBackSelection(c.db, c.layer, u));
    HGN_TRY(sp.Commit());
  }
  c.undo = u;
  c.win.FgDataRefresh(c.layer);
  HGN_TRY_ASSIGN(const PlaneData now, e.Read());
  text = FmtNum(Direction(now));
  changed = true;
  return db::Ok();
}

// Turns the face about its lowest level line: the farthest corner gets a new plan position at the
// same distance within the face, and Move does the rest.
db::Status InclineSet(PlaneEdit& e, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const PlaneData pl, e.Read());
  const float shown = Tilt(pl);
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float v = *change;
  const Layout l = LayoutOf(pl);
  const Segment lowest = LineAlong(l.p0, l.u);
  // The far corner: the greatest distance in the face from the lowest line.
  int16_t m = 0;
  float reach = 0;
  // Visits the three corners other than the lowest; i may pass 4, and Ix and W4 wrap it.
  for (int i = l.low + 1; i <= l.low + 3; ++i) {
    const float d = PtLineDist(lowest, pl.p[Ix(i)]);
    const float up = pl.z[Ix(i)] - l.h0;
    // The plan distance and the rise are the legs of a right triangle: 4 across and 3 up give a
    // reach of 5.
    const float r = std::sqrt(up * up + d * d);
    if (r > reach) {
      reach = r;
      m = W4(i);
    }
  }
  // No corner lies off the lowest line, so there is nothing to tilt.
  if (m == 0) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  const PointXY corner = pl.p[Ix(m)];
  // A reach of 5 at 60 degrees lies 2.5 across in plan. Above 90 degrees the cosine is negative
  // and the corner passes to the other side of the line; 180 is set exactly, free of rounding in
  // the cosine.
  const float across = v == 180.0f ? -reach : reach * std::cos(v * kPiSingle / 180.0f);
  // In plan the face rises away from n, hence the subtraction; in the flat layout it rises along
  // n.
  const PointXY target = Sub(FootOn(lowest, corner), Scaled(l.n, across));
  HGN_TRY(e.MarksOff());
  HGN_TRY(e.Move(1, m, 1, target, corner));
  HGN_TRY_ASSIGN(const PlaneData now, e.Read());
  text = FmtNum(Tilt(now));
  changed = true;
  return db::Ok();
}

// Left holds the greater value along the strike and Right the lesser, so the width is Left minus
// Right.
float SizeOf(const FrameRect& r, bool height) { return height ? r.Top - r.Bottom : r.Left - r.Right; }

// Scales all four corners in the flat layout away from a fixed line, then puts them back into the
// same plane, so tilt and direction are meant to stay. One snapshot step stores them together.
db::Status SizeSet(PlaneEdit& e, bool height, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const PlaneData pl, e.Read());
  FrameRect extent;
  PlaneFaceExtentGet(pl.p, pl.z, extent);
  const float shown = SizeOf(extent, height);
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float v = *change;
  // A shown size of 0 gives an infinity or NaN here, which the test after the loop turns away
  // before anything is written.
  const float f = v / shown;
  const Layout l = LayoutOf(pl);
  // The fixed line: the hinge line, or across it through the face's side of
  // least extent along the strike.
  const PointXY h0 = l.Handle(l.low);
  const Segment fixed = height ? LineAlong(h0, l.u) : LineAlong(Add(h0, Scaled(l.u, extent.Right)), l.n);
  const Segment hinge = l.Hinge();
  std::array<PointXY, 4> pts{};
  std::array<float, 4> zs{};
  bool finite = true;
  for (int i = 1; i <= 4; ++i) {
    const PointXY h = l.Handle(i);
    const PointXY k = FootOn(fixed, h);
    // With f = 1.5 a corner 2 from the fixed line moves to 3, and one on the line stays.
    const PointXY moved = Add(k, Scaled(Sub(h, k), f));
    // Back into the unchanged plane.
    const float t = PtLineDist(hinge, moved);
    PointXY q = moved;
    PointOffsetPolar(hinge, q, l.p0, t, l.dirp, l.tilt);
    pts[Ix(i)] = q;
    zs[Ix(i)] = l.h0 + t * std::sin(l.tilt);
    finite = finite && Finite(q) && std::isfinite(zs[Ix(i)]);
  }
  // A face of no size has nothing to scale, and a size of 0 or less would
  // collapse or turn it over.
  if (!(shown > 0.0f) || !(v > 0.0f) || !finite) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  HGN_TRY(e.MarksOff());
  HGN_TRY(e.SnapshotStep([&](FcsListEntry& en) {
    for (size_t i = 0; i < 4; ++i) {
      en.Pt[i] = Zmn(pts[i]);
      en.Zp[i] = zs[i];
    }
  }));
  // Must follow the snapshot step, as it measures the stored corners; it also brings the plane's
  // stored extent up to date.
  HGN_TRY_ASSIGN(const FrameRect now, e.ExtentStore());
  text = FmtNum(SizeOf(now, height));
  changed = true;
  return db::Ok();
}

}  // namespace

db::Status PlaneRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption, QString& text,
                          bool& changed, bool& served) {
  served = false;
  if (cur.kind != kKindPlane) return db::Ok();
  PlaneEdit e{{c, cur}};
  // Stays true for a matched caption even if the setter refuses the value or fails; it is cleared
  // at the end only when no caption matched.
  served = true;
  if (const auto n = CaptionNumber(caption, QStringLiteral("Z"), QString(), 4)) return CornerHeightSet(e, *n, text, changed);
  if (const auto n = CaptionNumber(caption, QStringLiteral("Angle"), QStringLiteral(" [deg]"), 4))
    return CornerAngleSet(e, *n, text, changed);
  if (const auto n = CaptionNumber(caption, QStringLiteral("Length"), QString(), 4))
    return EdgeLengthSet(e, *n, text, changed);
  if (caption == QStringLiteral("Azimuth [deg]")) return PlaneAzimuthSet(e, text, changed);
  if (caption == QStringLiteral("Inclination [deg]")) return InclineSet(e, text, changed);
  if (caption == QStringLiteral("Height") || caption == QStringLiteral("Width"))
    return SizeSet(e, caption == QStringLiteral("Height"), text, changed);
  served = false;
  return db::Ok();
}

db::Status CornerRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption, QString& text,
                           bool& changed, bool& served) {
  // A failure here ends the commit; the plane code is tried only when the row was not served.
  HGN_TRY(SiteTriangleRowCommit(c, cur, caption, text, changed, served));
  if (served) return db::Ok();
  return PlaneRowCommit(c, cur, caption, text, changed, served);
}

}  // namespace hgn
