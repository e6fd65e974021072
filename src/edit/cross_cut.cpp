/*
 * Moves the ends of two selected objects onto their crossing and commits the result as one
 * undoable edit. CrossCutPlan is pure geometry: it finds the crossings, asks SideOf where each
 * lies on both objects, and collects the changes in CutEdit records. CrossCutCmd reads the pair,
 * plans, tests changed roads against the site, and only then starts writing. Outcomes other than a
 * cut or a failed commit are thus settled before the document is touched. The edits go into the
 * selection rows first, and the commit carries them on.
 */
#include "edit/cross_cut.h"

#include <cmath>
#include <string>
#include <vector>

#include "edit/commit.h"
#include "edit/edit_support.h"
#include "edit/list_rows.h"
#include "edit/undo.h"
#include "geometry/arc_cross.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"
#include "model/kind_rows.h"
#include "model/pick_state.h"
#include "model/selection_reset.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

using edit_detail::RowSingles;
using edit_detail::StoredPoints;
using edit_detail::Zmn;

namespace {

// The program's pi, as the stored angles use it.
constexpr double kProgramPi = 3.14159;

// These two kinds are held as a Segment in CutObject; an arc uses Arc instead, so this test picks
// which member is valid.
bool IsStraight(int16_t kind) { return kind == kKindLine || kind == kKindRoad; }

// Two lines more than 4 degrees off parallel, in either sense.
bool FarFromParallel(const Segment& a, const Segment& b) {
  const double d1 = VecAngle(a[1].X - a[0].X, a[1].Y - a[0].Y);
  const double d2 = VecAngle(b[1].X - b[0].X, b[1].Y - b[0].Y);
  double d = std::fabs(d1 - d2);
  // Folding by pi makes opposite senses count as parallel. Directions 10 and 187 degrees differ by
  // 177, which is not below 180 - 4, so the pair is refused; 10 and 100 degrees differ by 90 and
  // pass.
  d -= std::floor(d / kProgramPi) * kProgramPi;
  return d > kProgramPi / 45 && d < kProgramPi - kProgramPi / 45;
}

double Dist(const PointXY& p, const PointXY& q) { return std::hypot(double{p.X} - q.X, double{p.Y} - q.Y); }

// The angular distance of two angles in degrees, through AngleDiff in radians.
double AngleApart(float theta, float angle) {
  // The same rounded pi serves both conversions, so its error cancels out in the degrees returned.
  const auto rad = [](float deg) { return static_cast<float>(deg * kProgramPi / 180.0); };
  return std::fabs(AngleDiff(rad(theta), rad(angle))) * 180.0 / kProgramPi;
}

// Where crossing x lies on the object and which end moves to it.
struct CrossingSide {
  bool contains = false;
  int end = 0;         // 0 end 1 / the start angle, 1 end 2 / the end angle
  float theta = 0.0f;  // an arc: the crossing's angle, degrees
};

CrossingSide SideOf(const CutObject& o, const PointXY& x) {
  CrossingSide s;
  if (IsStraight(o.Kind)) {
    s.contains = PtOnSeg(o.Seg, x);
    // On a line from (0, 0) to (10, 0), a crossing at (8, 0) is 8 from end 1 and 2 from end 2, so
    // end 2 moves. At equal distances end 1 moves.
    s.end = Dist(o.Seg[0], x) > Dist(o.Seg[1], x) ? 1 : 0;
  } else {
    s.theta = ArcPtAngle(o.Arc, x);
    s.contains = PtInArcSweep(o.Arc, x);
    // The third definition point is no position: its X is the start angle and its Y the end angle.
    s.end = AngleApart(s.theta, o.Arc[2].X) > AngleApart(s.theta, o.Arc[2].Y) ? 1 : 0;
  }
  return s;
}

void Apply(const CutObject& o, const CrossingSide& s, const PointXY& x, CutEdit& e) {
  e.Changed = true;
  const auto k = static_cast<size_t>(s.end);
  if (IsStraight(o.Kind)) {
    e.EndSet[k] = true;
    e.End[k] = x;
  } else {
    // An arc is cut by its sweep alone; its other definition points stay as they are.
    e.AngleSet[k] = true;
    e.Angle[k] = s.theta;
  }
}

db::Result<CutObject> ReadCutObject(db::Database& db, const FcsObjRow& r) {
  CutObject o;
  o.Kind = r.Obj;
  if (r.Obj == kKindArc) {
    HGN_TRY_ASSIGN(const std::vector<PointXY> at, StoredPoints(db, "Arc", "At", r.Dms, 4));
    o.Arc = {at[0], at[1], at[2], at[3]};
  } else {
    HGN_TRY_ASSIGN(const std::vector<PointXY> pt, StoredPoints(db, KindTableName(r.Obj), "Pt", r.Dms, 2));
    o.Seg = {pt[0], pt[1]};
  }
  return o;
}

// The edits into selection row `pos` (window units for points).
db::Status WriteEdit(db::Recordset& fcs, int64_t pos, const CutObject& o, const CutEdit& e) {
  // An unchanged object's row is left alone, as its End and Angle fields hold just zeros.
  if (!e.Changed) return db::Ok();
  HGN_TRY(fcs.MoveTo(pos));
  for (size_t k = 0; k < 2; ++k) {
    const std::string n = std::to_string(k + 1);
    if (IsStraight(o.Kind) && e.EndSet[k]) {
      // Points are planned in real millimetres but the selection rows hold window units, hence the
      // conversion; angles go in as they are, in degrees.
      const PointXY w = Zmn(e.End[k]);
      HGN_TRY(fcs.Write({{"Pt(" + n + ")_X", w.X}, {"Pt(" + n + ")_Y", w.Y}}));
    }
  }
  if (o.Kind == kKindArc) {
    if (e.AngleSet[0]) HGN_TRY(fcs.Write("Pt(3)_X", e.Angle[0]));
    if (e.AngleSet[1]) HGN_TRY(fcs.Write("Pt(3)_Y", e.Angle[1]));
  }
  return db::Ok();
}

}  // namespace

bool CrossCutPlan(const CutObject& o1, const CutObject& o2, std::array<CutEdit, 2>& edits) {
  // Cleared first, so that a false result also leaves no edits from an earlier call.
  edits = {};
  const std::array<const CutObject*, 2> obj{&o1, &o2};
  std::array<PointXY, 2> list{};
  int16_t count = 0;
  // Both kinds must be equal here, so a line with a road falls through to the last branch and is
  // not cut.
  if (o1.Kind == o2.Kind && IsStraight(o1.Kind)) {
    if (!FarFromParallel(o1.Seg, o2.Seg)) return false;
    if (!LinePairCross(LinePair{o1.Seg, o2.Seg}, list[0])) return false;
    count = 1;
  } else if (o1.Kind == kKindArc && o2.Kind == kKindArc) {
    if (!ArcArcCross(o1.Arc, o2.Arc, list, count)) return false;
  } else if ((o1.Kind == kKindLine && o2.Kind == kKindArc) || (o1.Kind == kKindArc && o2.Kind == kKindLine)) {
    const CutObject& line = o1.Kind == kKindLine ? o1 : o2;
    const CutObject& arc = o1.Kind == kKindArc ? o1 : o2;
    if (!SegArcCross(line.Seg, arc.Arc, list, count)) return false;
  } else {
    return false;
  }
  for (int16_t c = 0; c < count && c < 2; ++c) {
    const PointXY x = list[static_cast<size_t>(c)];
    // Both sides are taken from the original objects, not from edits made so far, so a second
    // crossing is judged by the same geometry as the first.
    const std::array<CrossingSide, 2> s{SideOf(o1, x), SideOf(o2, x)};
    for (size_t i = 0; i < 2; ++i) {
      // The object that holds the crossing stays when the other does not.
      if (s[i].contains && !s[1 - i].contains) continue;
      // Reached when both objects hold the crossing, and both are shortened to it, when neither
      // does, and both are lengthened, or for the one that falls short of it.
      Apply(*obj[i], s[i], x, edits[i]);
    }
  }
  return edits[0].Changed || edits[1].Changed;
}

CrossCutOutcome CrossCutCmd(db::Database& db, int16_t layer, UndoRecord& undo, const CrossCutServices& services) {
  std::array<CutObject, 2> obj{};
  std::array<CutEdit, 2> edits{};
  bool roads = false;
  {
    const db::Result<std::vector<FcsObjRow>> sel = SelectionRows(db, "FcsObj");
    if (!sel.ok()) {
      services.msg.MsgFrm(db::kUnexpectedError, 0);
      return CrossCutOutcome::Failed;
    }
    if (sel->size() < 2) return CrossCutOutcome::Nothing;
    const int16_t k1 = (*sel)[0].Obj, k2 = (*sel)[1].Obj;
    // The same pairs as CrossCutPlan accepts, tested before any geometry is read, so that other
    // kinds end as Nothing.
    const bool pair = (k1 == k2 && (IsStraight(k1) || k1 == kKindArc)) ||
                      ((k1 == kKindLine || k1 == kKindArc) && (k2 == kKindLine || k2 == kKindArc));
    if (!pair) return CrossCutOutcome::Nothing;
    for (size_t i = 0; i < 2; ++i) {
      db::Result<CutObject> o = ReadCutObject(db, (*sel)[i]);
      if (!o.ok()) {
        services.msg.MsgFrm(db::kUnexpectedError, 0);
        return CrossCutOutcome::Failed;
      }
      obj[i] = *o;
    }
    roads = k1 == kKindRoad;
  }
  if (!CrossCutPlan(obj[0], obj[1], edits)) return CrossCutOutcome::Nothing;

  // A road must not come to run through the site.
  if (roads) {
    for (size_t i = 0; i < 2; ++i) {
      if (!edits[i].Changed) continue;
      // The road is tested as it would stand after the cut: the stored ends, with the planned ones
      // put over them. Both roads are checked before any write, so a refusal has nothing to take
      // back.
      Segment s = obj[i].Seg;
      for (size_t k = 0; k < 2; ++k)
        if (edits[i].EndSet[k]) s[k] = edits[i].End[k];
      const db::Result<bool> crosses = SiteOverlaps(db, layer, s);
      if (!crosses.ok()) {
        services.msg.MsgFrm(db::kUnexpectedError, 0);
        return CrossCutOutcome::Failed;
      }
      if (*crosses) {
        services.msg.MsgFrm(MoveRefusalMessage(kMoveRoadCrossesSite, kUndoOtherGeometricEdit, services.lists), 0);
        return CrossCutOutcome::Refused;
      }
    }
  }

  const bool done = RunSelectionCommand(db, undo, services.msg, [&]() -> db::Status {
    {
      HGN_TRY_ASSIGN(db::Recordset fcs, db.OpenTable("FcsObj"));
      // Index i serves as the row position in FcsObj, so obj and edits must keep the order in
      // which the selection was read.
      for (size_t i = 0; i < 2; ++i) HGN_TRY(WriteEdit(fcs, static_cast<int64_t>(i), obj[i], edits[i]));
    }
    // The first object's kind is enough for this test, since a road is only ever paired with
    // another road.
    if (roads) {
      HGN_TRY(BMLDelete(db, "Fcs"));
      undo[kUndoFcsBMLDsp] = UndoBool(false);
    }
    // Set ahead of the snapshot and the commit, which are both handed this record.
    undo[kUndoIsUndo] = UndoBool(true);
    undo[kUndoMirror] = 0;
    HGN_TRY(SaveRestoreRetSnapshot(db, layer, undo, true));
    HGN_TRY(CommitSelectionEdit(db, layer, undo));
    // The pick state names the layer's current object.
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(const int16_t nowLB, ly.Int16("NowLB"));
    if (roads) HGN_TRY(ly.Write("MLCng", true));
    HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(db, layer));
    Pick().Lns = nowLB;
    // If NowLB lies outside the list, the pick's kind and row number keep their former values
    // although Lns is already new.
    if (nowLB >= 0 && static_cast<size_t>(nowLB) < lb.rows.size()) {
      Pick().Kind = lb.rows[static_cast<size_t>(nowLB)].Obj;
      Pick().Dms = lb.rows[static_cast<size_t>(nowLB)].Dms;
    }
    undo[kUndoCode] = kUndoOtherGeometricEdit;
    return db::Ok();
  });
  if (!done) return CrossCutOutcome::Failed;
  // The kinds alone are compared, so the grid is also refreshed when the current object is another
  // one of the same kind as a cut one.
  if (services.grid != nullptr && (Pick().Kind == obj[0].Kind || Pick().Kind == obj[1].Kind))
    services.grid->FgDataRefresh(db, layer);
  return CrossCutOutcome::Cut;
}

}  // namespace hgn
