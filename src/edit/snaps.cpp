/*
 * Pulls a mouse point onto nearby geometry of a scene, or bends it to a rule such as 45-degree
 * steps. Points arrive and leave in window units while the scene's tables hold real ones, so the
 * code converts with Real or Zmn before comparing. ReleasePointSnap walks the layer's list and
 * hands candidate rows to RowSnap, which carries a hit on a line's edge or an arc's curve on to
 * CrossingSnap when a tool is active. SelectionMoveSnap runs that same walk for points of the
 * selection. AngleSnap45 and SiteVertexSnap do without the list.
 */
#include "edit/snaps.h"

#include <cmath>

#include "edit/edit_support.h"
#include "edit/hit_tests.h"
#include "geometry/arc_cross.h"
#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"
#include "model/kind_rows.h"
#include "platform/db/try.h"
#include "model/site_rules.h"
#include "model/tables.h"

namespace hgn {
namespace {

using edit_detail::Zmn;
using edit_detail::Real;


bool Changed(const PointXY& a, const PointXY& b) { return a.X != b.X || a.Y != b.Y; }

// The real point of `pt` snapped onto the arc, written back in window units.
bool ArcSnap(const ArcAt& arc, PointXY& pt) {
  // The snap works on a copy, so a miss leaves pt exactly as it was, without the rounding of a
  // trip through Real and Zmn.
  PointXY q = Real(pt);
  if (!SnapPointToArc(arc, q)) return false;
  pt = Zmn(q);
  return true;
}

bool SnapVertex(const PointXY& real, PointXY& pt) { return SnapPointToPoint(Zmn(real), pt); }
bool Edge(const PointXY& a, const PointXY& b, PointXY& pt) { return PtNearSeg(Segment{Zmn(a), Zmn(b)}, pt); }

// The snap onto one row of the list; true when the point moved.
bool RowSnap(const PickScene& s, int16_t tool, int16_t r, PointXY& pt) {
  const LBRow& row = s.List[static_cast<size_t>(r)];
  switch (row.Obj) {
    case kKindLine: {
      const SceneLine* l = PickScene::At(s.Lines, row.Dms);
      if (!l) return false;
      // Ends come before the edge: a point near an end is near the edge too, and testing the edge
      // first would leave it beside the corner.
      if (SnapVertex(l->Pt[0], pt) || SnapVertex(l->Pt[1], pt)) return true;
      if (!Edge(l->Pt[0], l->Pt[1], pt)) return false;
      // The point now lies on row r, so r is passed both as the row to skip and as the row that
      // carries it. The result stays true even when no crossing is found.
      if (tool != 0) CrossingSnap(s, r, r, pt);
      return true;
    }
    case kKindArc: {
      const SceneArc* a = PickScene::At(s.Arcs, row.Dms);
      if (!a) return false;
      if (SnapVertex(a->Pt[0], pt) || SnapVertex(a->Pt[1], pt)) return true;
      if (!ArcSnap(a->At, pt)) return false;
      if (tool != 0) CrossingSnap(s, r, r, pt);
      return true;
    }
    case kKindPlot: {
      const ScenePlot* p = PickScene::At(s.Plots, row.Dms);
      if (!p) return false;
      const auto& v = p->Pt;
      return SnapVertex(v[0], pt) || SnapVertex(v[1], pt) || Edge(v[0], v[1], pt) || SnapVertex(v[1], pt) ||
             SnapVertex(v[2], pt) || Edge(v[1], v[2], pt) || Edge(v[2], v[0], pt);
    }
    case kKindRoad: {
      const SceneRoad* d = PickScene::At(s.Roads, row.Dms);
      if (!d) return false;
      return SnapVertex(d->Pt[0], pt) || SnapVertex(d->Pt[1], pt) || Edge(d->Pt[0], d->Pt[1], pt);
    }
    case kKindPlane: {
      const ScenePlane* p = PickScene::At(s.Planes, row.Dms);
      if (!p) return false;
      const auto& v = p->Pt;
      return SnapVertex(v[0], pt) || SnapVertex(v[1], pt) || Edge(v[0], v[1], pt) || SnapVertex(v[1], pt) ||
             SnapVertex(v[2], pt) || Edge(v[1], v[2], pt) || SnapVertex(v[2], pt) || SnapVertex(v[3], pt) ||
             Edge(v[2], v[3], pt) || Edge(v[3], v[0], pt);
    }
    default: return false;
  }
}

}  // namespace

void CrossingSnap(const PickScene& s, int16_t skipRow, int16_t ownRow, PointXY& pt) {
  if (ownRow <= 0 || static_cast<size_t>(ownRow) >= s.List.size()) return;
  const LBRow& own = s.List[static_cast<size_t>(ownRow)];
  const SceneLine* ownLine = own.Obj == kKindLine ? PickScene::At(s.Lines, own.Dms) : nullptr;
  const SceneArc* ownArc = own.Obj == kKindArc ? PickScene::At(s.Arcs, own.Dms) : nullptr;
  // From here exactly one of ownLine and ownArc is set, which lets the branches below use ownArc
  // unchecked whenever ownLine is null.
  if (!ownLine && !ownArc) return;
  const PointXY margin = PickReachMargin(), real = Real(pt);
  // Runs from the last row down to 1 and leaves out row 0: with 4 entries it visits 3, 2, 1.
  for (size_t r = s.List.size(); r-- > 1;) {
    const LBRow& row = s.List[r];
    if (!row.Dsp || static_cast<int16_t>(r) == skipRow || static_cast<int16_t>(r) == ownRow) continue;
    if (!s.MayReach(r, real, margin.X, margin.Y)) continue;
    if (row.Obj == kKindLine) {
      const SceneLine* other = PickScene::At(s.Lines, row.Dms);
      if (!other || !Edge(other->Pt[0], other->Pt[1], pt)) continue;
      PointXY x = Real(pt);
      if (ownLine) {
        if (LinePairCross(LinePair{ownLine->Pt, other->Pt}, x)) pt = Zmn(x);
      } else if (LineEllipseCross(other->Pt, ownArc->At, x)) {
        pt = Zmn(x);
      }
      return;
    }
    if (row.Obj == kKindArc) {
      const SceneArc* other = PickScene::At(s.Arcs, row.Dms);
      if (!other) continue;
      // Unlike with a line, the hit moves only the copy q, so without a crossing pt stays on its
      // own line or arc.
      PointXY q = Real(pt);
      if (!SnapPointToArc(other->At, q)) continue;
      const bool crossed =
          ownLine ? LineEllipseCross(ownLine->Pt, other->At, q) : EllipsesCross(ownArc->At, other->At, q);
      if (crossed) pt = Zmn(q);
      return;
    }
  }
}

void ReleasePointSnap(const PickScene& s, int16_t tool, int16_t skipRow, PointXY& pt) {
  const SceneLayer& L = s.LayerRow;
  // The origin mark and the frame are tried before the list, so they win over an object lying at
  // the same place.
  if (L.OriginVisible && OriginMarkHit(pt)) return;
  int16_t code = 0;
  if (FrameEdgeHit(MarginFrame{L.Merge.Left, L.Merge.Top, L.Merge.Right, L.Merge.Bottom}, pt, code)) return;
  const PointXY margin = PickReachMargin(), real = Real(pt);
  for (size_t r = s.List.size(); r-- > 1;) {
    const LBRow& row = s.List[r];
    if (!row.Dsp || row.Fcs || static_cast<int16_t>(r) == skipRow) continue;
    if (!s.MayReach(r, real, margin.X, margin.Y)) continue;
    if (RowSnap(s, tool, static_cast<int16_t>(r), pt)) return;
  }
}

db::Status SelectionMoveSnap(const PickScene& s, int16_t tool, const FcsList& list, const PointXY& clickPoint2,
                             PointXY& dragPt) {
  const float dx = Sng(static_cast<double>(dragPt.X) - clickPoint2.X);
  const float dy = Sng(static_cast<double>(dragPt.Y) - clickPoint2.Y);
  auto shifted = [&](const PointXY& p) { return PointXY{Sng(p.X + static_cast<double>(dx)), Sng(p.Y + static_cast<double>(dy))}; };
  for (const FcsListEntry& e : list) {
    std::vector<PointXY> pts;
    switch (e.Obj) {
      case kKindLine:
      case kKindRoad: pts = {e.Pt[0], e.Pt[1]}; break;
      case kKindArc: {
        const ArcAt arc{Real(e.Pt[0]), Real(e.Pt[1]), e.Pt[2], e.Pt[3]};
        PointXY a, b;
        ArcEndPt(arc, 1, a);
        ArcEndPt(arc, 2, b);
        pts = {Zmn(a), Zmn(b)};
        break;
      }
      case kKindPath: {
        const PointXY& p1 = e.Pt[0];
        const PointXY& p2 = e.Pt[1];
        // Corners (0,0) and (10,4) give (0,0), (10,0), (10,4), (0,4) and the centre (5,2).
        pts = {p1, {p2.X, p1.Y}, p2, {p1.X, p2.Y},
               {Sng((static_cast<double>(p1.X) + p2.X) / 2), Sng((static_cast<double>(p1.Y) + p2.Y) / 2)}};
        break;
      }
      case kKindMarker: {
        if (!s.Db) break;
        int16_t line = 0, segment = 0;
        HGN_TRY_ASSIGN(const bool on, MLPick(*s.Db, s.Layer, s.LayerRow.BMLDsp, dragPt, line, segment));
        if (on) return db::Ok();
        break;
      }
      default: break;
    }
    for (const PointXY& p : pts) {
      const PointXY before = shifted(p);
      PointXY q = before;
      ReleasePointSnap(s, tool, e.Lns, q);
      if (Changed(q, before)) {
        // The drag takes over the shift of the snapped point: with a drag from X 100 to 130, a
        // point at 50 is tested at 80, and if it snaps to 83, dragPt becomes 133. The search must
        // end here, because dx and dy still hold the old drag.
        dragPt.X = Sng(static_cast<double>(dragPt.X) + q.X - before.X);
        dragPt.Y = Sng(static_cast<double>(dragPt.Y) + q.Y - before.Y);
        return db::Ok();
      }
    }
  }
  return db::Ok();
}

float Snap45Degrees(float alpha) {
  // Rounding comes first: 67.4 becomes 67, leaves 22 over 45 and stays at 45, while 67.5 becomes
  // 68, leaves 23 and goes to 90. For -100 the result is -90.
  const double D = std::nearbyint(std::fabs(static_cast<double>(alpha)));
  double n = std::floor(D / 45);
  if (D - 45 * n > 22.5) n += 1;
  const double sign = alpha > 0 ? 1 : (alpha < 0 ? -1 : 0);
  return Sng(sign * 45 * n);
}

PointXY AngleSnap45(const PickScene& s, int16_t kind, int16_t row, int16_t side, const PointXY& press,
                    const PointXY& pointer) {
  const PointXY P = Real(press), Q = Real(pointer);
  auto dist = [&](const PointXY& a) { return std::hypot(static_cast<double>(a.X) - P.X, static_cast<double>(a.Y) - P.Y); };
  bool haveRef = false;
  PointXY R;
  if (kind == kKindLine || kind == kKindRoad) {
    const Segment* e = nullptr;
    if (kind == kKindLine) {
      if (const SceneLine* l = PickScene::At(s.Lines, row)) e = &l->Pt;
    } else if (const SceneRoad* d = PickScene::At(s.Roads, row)) {
      e = &d->Pt;
    }
    if (e) {
      // The farther end gives a usable direction even when the press is right on the other end.
      R = dist((*e)[0]) > dist((*e)[1]) ? (*e)[0] : (*e)[1];
      haveRef = true;
    }
  } else if (kind == kKindPlot && side >= 1 && side <= 3) {
    if (const ScenePlot* p = PickScene::At(s.Plots, row)) {
      // Side n joins corners n and n+1; side 3 wraps back to corner 1 through side % 3.
      const PointXY& a = p->Pt[static_cast<size_t>(side - 1)];
      const PointXY& b = p->Pt[static_cast<size_t>(side % 3)];
      R = dist(a) > dist(b) ? a : b;
      haveRef = true;
    }
  } else if (kind == kKindArc) {
    if (const SceneArc* a = PickScene::At(s.Arcs, row)) {
      const ArcAt& at = a->At;
      const float theta = Sng(ArcPtAngle(at, P) * 3.14159 / 180);
      const float r = Sng(std::hypot(static_cast<double>(at[1].X) - at[0].X, static_cast<double>(at[1].Y) - at[0].Y));
      // The point at theta and a step along the tangent are found in the ellipse's own axes, then
      // turned and moved to at[0], so that P to R follows the tangent.
      PointXY E, T;
      EllipsePt(r, at[3].X, theta, E);
      EllipseTangentStep(E, r, at[3].X, false, T);
      PtRotate(at[0], T, VecAngle(at[1].X - at[0].X, at[1].Y - at[0].Y), R);
      haveRef = true;
    }
  }
  if (haveRef) {
    const float alpha = -SegPtAngle(Segment{P, R}, Q);
    const float turn = Sng(Snap45Degrees(alpha) * 3.14159 / 180);
    // v must be taken before PtRotate overwrites R with the turned end.
    const PointXY v{Sng(static_cast<double>(R.X) - P.X), Sng(static_cast<double>(R.Y) - P.Y)};
    PtRotate(P, v, turn, R);
  } else {
    // Without a reference edge the direction is counted from the X axis, and the 1000 only sets a
    // second point on the ray. From (0,0) to (10,8) the angle is about 38.7, becomes 45, and the
    // foot is (9,9).
    const float alpha = Sng(VecAngle(Sng(static_cast<double>(Q.X) - P.X), Sng(static_cast<double>(Q.Y) - P.Y)) *
                            180 / 3.14159);
    const double a = Snap45Degrees(alpha) * 3.14159 / 180;
    R = {Sng(P.X + 1000 * std::cos(a)), Sng(P.Y + 1000 * std::sin(a))};
  }
  PointXY foot = Q;
  PtLineFoot(Segment{P, R}, foot);
  return Zmn(foot);
}

void SiteVertexSnap(const PickScene& s, int16_t site, int16_t side, PointXY& pt) {
  const ScenePlot* b = PickScene::At(s.Plots, site);
  if (!b || side < 1 || side > 3) return;
  // The side is taken against the corner order, side 1 running from corner 2 to corner 1, and the
  // signs of e1 and e2 below depend on it.
  const Segment fixed{b->Pt[static_cast<size_t>(side % 3)], b->Pt[static_cast<size_t>(side - 1)]};
  PointXY V = Real(pt);
  for (size_t r = 1; r < s.Plots.size(); ++r) {
    const ScenePlot& p = s.Plots[r];
    if (!p.Disp || p.LayerNo != s.Layer || static_cast<int16_t>(r) == site) continue;
    for (size_t j = 0; j < 3; ++j) {
      const PointXY& A = p.Pt[j];
      const PointXY& B = p.Pt[(j + 1) % 3];
      const Segment sj{A, B};
      // A side counts only when neither end of the fixed side has a negative distance from it and
      // V has reached or passed its line; a distance of 0 is accepted in both tests.
      if (PtLineDist(sj, fixed[0]) < 0 || PtLineDist(sj, fixed[1]) < 0) continue;
      if (PtLineDist(sj, V) > 0) continue;
      const float e1 = PtLineDist(fixed, A), e2 = PtLineDist(fixed, B);
      if (e1 > 0 || e2 > 0) {
        if (e1 < 0 && e2 > 0) V = A;
        continue;
      }
      // A corner on the line of the fixed side would give a flat triangle, so the other one is
      // taken. Otherwise both distances are negative and the larger is the nearer: -2 and -5
      // choose A.
      if (e1 == 0 || e2 == 0) {
        V = e1 == 0 ? B : A;
      } else {
        V = e1 >= e2 ? A : B;
      }
    }
  }
  pt = Zmn(V);
}

}  // namespace hgn
