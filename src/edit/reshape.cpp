/*
 * Applies pointer drags to the entries of the selection list, which hold window units, while the
 * stored rows give the starting geometry in real millimetres. FcsDragMove reads the pick state and
 * either moves or turns the whole selection or reshapes the one picked object. Vertices lying on
 * the dragged one are collected before the move and brought along after it by CarrySharedVertices;
 * element 0 of such a list stands for the dragged vertex. A refused site or road step returns an
 * Ok status and tells its reason through MoveRefusal. After a reshape or turn, the frames of the
 * enclosing paths or solids are rebuilt from the inside out. FinishVertexMove lines a dropped
 * handle up with its neighbours, and UpdateRoadEdgeLinks refreshes road widths in the stored
 * selection rows.
 */
#include "edit/reshape.h"

#include <algorithm>
#include <cmath>

#include "edit/edit_support.h"
#include "edit/groups.h"
#include "edit/hit_tests.h"
#include "edit/member_drag.h"
#include "edit/mouse_action.h"
#include "edit/plane_reshape.h"
#include "edit/selection_rows.h"
#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/drag_feedback.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "model/layer_queries.h"
#include "model/pick_state.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {
namespace {

using edit_detail::Real;
using edit_detail::RowSingles;
using edit_detail::StoredHeights;
using edit_detail::StoredPoints;
using edit_detail::Zmn;

// Vertices and entries count from 1, so 1 gives index 0. A 0 would wrap to a huge index; callers
// must test the range first.
size_t EndIx(int16_t oneBased) { return static_cast<size_t>(oneBased - 1); }

// Null for 0 and for numbers past the end of the list, so callers can take an entry number that
// was not found as nothing to do.
FcsListEntry* EntryAt(FcsList& list, int16_t e) {
  return e >= 1 && static_cast<size_t>(e) <= list.size() ? &list[EndIx(e)] : nullptr;
}
const FcsListEntry* EntryAt(const FcsList& list, int16_t e) {
  return e >= 1 && static_cast<size_t>(e) <= list.size() ? &list[EndIx(e)] : nullptr;
}

PointXY AddPoint(const PointXY& p, const PointXY& d) { return {p.X + d.X, p.Y + d.Y}; }
PointXY Sub(const PointXY& a, const PointXY& b) { return {a.X - b.X, a.Y - b.Y}; }

// The group comes back as a float column and is cut to int16_t; the callers treat 0 or less as
// standing in no group.
db::Result<int16_t> RowGroup(db::Database& db, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<float> v, RowSingles(db, KindTableName(kind), dms, {"Grp"}));
  return static_cast<int16_t>(v[0]);
}

// The arc of an entry with its centre and axis point in real millimetres.
ArcAt EntryArc(const FcsListEntry& e) { return {Real(e.Pt[0]), Real(e.Pt[1]), e.Pt[2], e.Pt[3]}; }

// End k of an arc entry, in window units.
PointXY EntryArcEnd(const FcsListEntry& e, int16_t k) {
  PointXY p;
  // The end is not stored in the entry. It is worked out from centre, axis point, angles and ratio
  // in real millimetres, then turned back into window units.
  ArcEndPt(EntryArc(e), k, p);
  return Zmn(p);
}

// Point v (from 1) of a line, plane, site or road entry.
const PointXY& Vertex(const FcsListEntry& e, int16_t v) { return e.Pt[EndIx(std::clamp<int16_t>(v, 1, 4))]; }

// The site checks test this many corners of a piece; roads two ends.
int VertexCount(int16_t kind) { return kind == kKindPlot ? 3 : kind == kKindPlane ? 4 : 2; }

// Stops at the first match, so an entry with two corners on the same point is listed once and
// carried once.
void CollectFirst(const FcsListEntry& other, int16_t i, int count, const PointXY& p, ListVertices& out) {
  for (int16_t j = 1; j <= count; ++j)
    if (VerticesCoincide(Vertex(other, j), p)) {
      out.push_back({i, j});
      return;
    }
}

// The arc counterpart of CollectFirst: the ends have to be calculated for the comparison, because
// Pt[0] and Pt[1] of an arc are its centre and axis point.
void CollectArcEnds(const FcsListEntry& other, int16_t i, const PointXY& p, ListVertices& out) {
  for (int16_t j = 1; j <= 2; ++j)
    if (VerticesCoincide(EntryArcEnd(other, j), p)) {
      out.push_back({i, j});
      return;
    }
}

// With a site piece in the selection, SelectionMoveStep and SelectionRotateDrag leave out their
// test of roads against sites.
bool AnySite(const FcsList& list) {
  return std::any_of(list.begin(), list.end(), [](const FcsListEntry& e) { return e.Obj == kKindPlot; });
}

// The end of the handle of an arc entry at end k for each end, so that the
// per-end carries of a centre or axis drag can be run after the move.
std::array<ListVertices, 2> CollectPerEnd(const FcsList& list, int16_t e) {
  // Each list starts with one blank element, because CarrySharedVertices skips element 0. This has
  // to run before the arc changes: afterwards its ends no longer lie on the partners and nothing
  // would be found.
  std::array<ListVertices, 2> per{ListVertices(1), ListVertices(1)};
  for (int16_t k = 1; k <= 2; ++k) FindJoinedEnds(list, e, k, per[EndIx(k)]);
  return per;
}

db::Status CarryPerEnd(db::Database& db, FcsList& list, int16_t e, const std::array<ListVertices, 2>& per) {
  for (int16_t k = 1; k <= 2; ++k) {
    // A local copy, because the carry may change its target when a partner is an arc or a plane;
    // the dragged arc keeps its own shape.
    PointXY t = EntryArcEnd(list[EndIx(e)], k);
    HGN_TRY(CarrySharedVertices(db, list, per[EndIx(k)], t));
  }
  return db::Ok();
}

// Part 2 is an end of the arc, part 3 its centre (vertex 0) or axis point. In both cases the
// joined partners are looked up before the entry changes and moved to where the ends finally lie.
db::Status ArcDrag(db::Database& db, FcsList& list, int16_t e, const PickState& pick, bool shift, PointXY& point) {
  FcsListEntry& en = list[EndIx(e)];
  if (pick.Part == 2) {
    const int16_t k = pick.Vertex == 1 ? 1 : 2;
    ListVertices shared(1);
    FindJoinedEnds(list, e, k, shared);
    if (!shift) {
      HGN_TRY(MoveArcEndPoint(db, list, e, pick.Dms, k, point));
    } else {
      // Only the end's angle follows the pointer.
      HGN_TRY_ASSIGN(const std::vector<PointXY> at, StoredPoints(db, "Arc", "At", pick.Dms, 4));
      // Starts from the stored arc and writes back the angles alone, so centre, axis point and
      // ratio of the entry stay as they are.
      ArcAt a{at[0], at[1], at[2], at[3]};
      ArcAngleSet(a, k, Real(point));
      list[EndIx(e)].Pt[2] = a[2];
      PointXY end;
      ArcEndPt(a, k, end);
      // The pointer is rarely on the ellipse. Handing back the calculated end makes the partners
      // join the arc itself and not the pointer position.
      point = Zmn(end);
    }
    return CarrySharedVertices(db, list, shared, point);
  }
  if (pick.Part != 3) return db::Ok();
  const auto per = CollectPerEnd(list, e);
  if (!shift) {
    // Centre and axis point move independently here: the other one stays put, so the arc changes
    // its size and direction.
    en.Pt[pick.Vertex == 0 ? 0 : 1] = point;
  } else {
    // Centre and axis point go through Real and Zmn, but Pt[2] (the angles) and Pt[3] (the ratio)
    // are no positions and must be copied without conversion.
    ArcAt a = EntryArc(en);
    ArcReshape(a, Real(point));
    en.Pt = {Zmn(a[0]), Zmn(a[1]), a[2], a[3]};
  }
  return CarryPerEnd(db, list, e, per);
}

// A site corner (kind 5, vertices 1 to 3) or a road end (kind 6, 1 and 2)
// moved to point with the site and road vertices on it, unless its check
// refuses the step.
// The widths of a road on a site side (Pt(3) of its entry) measured again
// from its far side as it now lies: the signed distances of its ends from
// the side, taken from the site piece's entry when it is selected, else from
// its stored corners. A free road keeps what it holds.
db::Status RoadWidthsFollow(db::Database& db, FcsList& list, int16_t entry) {
  if (entry < 1 || static_cast<size_t>(entry) > list.size()) return db::Ok();
  FcsListEntry& road = list[EndIx(entry)];
  // Zp[2] and Zp[3] of a road hold the site's row and the side number as floats. Both are
  // range-checked before the casts below, since casting a float outside the int16_t range is
  // undefined; a NaN fails the checks too.
  const float side = road.Zp[3], site = road.Zp[2];
  if (road.Obj != kKindRoad || !(side >= 1.0f && side < 4.0f) || !(site >= 1.0f && site <= 32767.0f))
    return db::Ok();
  const auto k = static_cast<int16_t>(side), s = static_cast<int16_t>(site);
  // Side k runs from corner k to the next one: side 1 uses indices 0 and 1, side 3 uses 2 and 0.
  const size_t a = static_cast<size_t>(k - 1), b = static_cast<size_t>(k % 3);
  Segment line;
  // The entry is preferred because it holds the corners as dragged so far, while the stored row
  // may still have them where they were.
  if (const int16_t j = FindFcsEntry(list, kKindPlot, s); j > 0) {
    line = {Real(list[EndIx(j)].Pt[a]), Real(list[EndIx(j)].Pt[b])};
  } else {
    HGN_TRY_ASSIGN(const std::vector<PointXY> corners, StoredPoints(db, "Plot", "Pt", s, 3));
    line = {corners[a], corners[b]};
  }
  if (line[0] == line[1]) return db::Ok();  // a side without a direction measures nothing
  // Pt[2] of a road is a pair of signed distances in real millimetres, not a point, so it is not
  // passed through Zmn.
  road.Pt[2] = {PtLineDist(line, Real(road.Pt[0])), PtLineDist(line, Real(road.Pt[1]))};
  return db::Ok();
}

db::Status SiteVertexDrag(db::Database& db, int16_t layer, FcsList& list, int16_t e, int16_t v, PointXY& point,
                          MoveRefusal& refusal) {
  const int16_t kind = list[EndIx(e)].Obj;
  if (v < 1 || v > VertexCount(kind)) return db::Ok();
  // Element 0 must be the dragged vertex itself: RoadEndMoveValid takes the road to test from it,
  // and SiteVertexMoveValid tests it along with the partners.
  ListVertices shared{{e, v}};
  FindSharedVertices(list, e, v, shared);
  HGN_TRY_ASSIGN(const bool ok, kind == kKindPlot ? SiteVertexMoveValid(db, layer, list, shared, point, refusal)
                                                  : RoadEndMoveValid(db, layer, list, shared, point, refusal));
  // A refused step is no error. The entries stay untouched and the caller learns the reason from
  // refusal.
  if (!ok) return db::Ok();
  FcsListEntry& en = list[EndIx(e)];
  en.Pt[EndIx(v)] = point;
  // The fourth point of a site entry repeats the first to close the outline, so the two must
  // change together.
  if (kind == kKindPlot && v == 1) en.Pt[3] = point;
  HGN_TRY(CarrySharedVertices(db, list, shared, point));
  // The roads whose ends moved are as wide as they now lie from their sides.
  for (const ListVertex& m : shared) HGN_TRY(RoadWidthsFollow(db, list, m.Entry));
  return db::Ok();
}

// Part 2 is a plan corner and part 3 the laid-out outline. A turn of the whole selection is only
// flagged through rotate; FcsDragMove carries it out after its switch.
db::Status PlaneDrag(db::Database& db, FcsList& list, int16_t e, const PickState& pick, bool shift,
                     const DragPoints& drag, PointXY& point, bool& rotate) {
  if (pick.Part == 2) {
    if (shift) {
      rotate = true;
      return db::Ok();
    }
    if (pick.Vertex < 1 || pick.Vertex > 4) return db::Ok();
    ListVertices shared{{e, pick.Vertex}};
    FindSharedPlaneCorners(list, e, pick.Vertex, shared);
    // Rewrites point to where the corner really went, so the carry on the next line must come
    // after it for the partners to meet the corner.
    HGN_TRY(PlaneCornerDrag(db, list, e, pick.Dms, pick.Vertex, point));
    return CarrySharedVertices(db, list, shared, point);
  }
  if (pick.Part != 3) return db::Ok();
  // In the outline a vertex number wins over an edge number, and with neither the drag lifts the
  // planes. Shift makes a difference at the corners alone.
  if (pick.Vertex != 0)
    return shift ? PlaneOutlineRotate(db, list, e, pick.Vertex, point)
                 : PlaneOutlineCornerMove(db, list, e, pick.Dms, pick.Vertex, point);
  if (pick.SubIndex != 0) return PlaneOutlineEdgeDrag(db, list, e, pick.Dms, pick.SubIndex, point);
  return PlaneLiftDrag(db, list, e, drag.Press, point);
}

// Lines and roads take a point as it comes.
void SetEnd(FcsListEntry& e, int16_t j, const PointXY& p) {
  // Vertex numbers outside 1 to 4 are ignored, which keeps the index within Pt.
  if (j >= 1 && j <= 4) e.Pt[EndIx(j)] = p;
}

}  // namespace

bool VerticesCoincide(const PointXY& a, const PointXY& b) {
  return std::fabs(a.X - b.X) < 0.2f && std::fabs(a.Y - b.Y) < 0.2f;
}

namespace {

// The pick of the member of nested path m under the press point: the path m
// with that member's index, the picked part and vertex kept, no shift.
db::Status NestedPathRepick(db::Database& db, int16_t layer, int16_t m, const PointXY& press) {
  HGN_TRY_ASSIGN(const PickScene scene, PickScene::Load(db, layer));
  const int16_t row = scene.ListRowOf(kKindPath, m);
  PointXY pt = press;
  HGN_TRY(PickAtPoint(scene, 0, pt));
  // Has to be a copy, because PickStateSet below overwrites the pick state that these fields come
  // from.
  const PickState hit = Pick();
  HGN_TRY_ASSIGN(const int16_t index, PathMemberIndex(db, m, hit.Kind, hit.Dms, true));
  PickStateSet(kKindPath, hit.Part, m, row, hit.Vertex, index, 0);
  return db::Ok();
}

}  // namespace

// Carries out one step of a drag. point is the pointer in window units on entry and may come back
// changed to where the handle went or, for a refused move of the selection, to the previous
// position.
db::Status FcsDragMove(db::Database& db, int16_t layer, FcsList& list, const DragPoints& drag, MoveRefusal& refusal,
                       PointXY& point) {
  refusal = kMoveAccepted;
  // Copied on purpose: descending into nested paths picks again and changes the global state,
  // while the code here still needs the object first picked.
  const PickState pick = Pick();
  // Looks at the low three bits and wants just the lowest set: 1 counts, but 3 or 5, where another
  // bit is also set, do not.
  const bool shift = (pick.Shift & 7) == 1;
  // Part 1 is the object as a whole. Its moves return straight away and so skip the update of the
  // group frames at the end.
  if (pick.Part == 1) {
    if (shift && pick.Kind == kKindPlane) return PlaneTiltDrag(db, list, drag.Press, point);
    return SelectionMoveStep(db, layer, list, drag.Previous, point, refusal);
  }
  const int16_t e = FindFcsEntry(list, pick.Kind, pick.Dms);
  // A picked object that is not in the list: nothing to move.
  if (e == 0) return db::Ok();
  FcsListEntry& en = list[EndIx(e)];
  bool rotate = false;
  int16_t frameKind = pick.Kind;
  switch (pick.Kind) {
    case kKindCompas: {
      // Works on a two-point copy, since Pt has four elements; Pt[2] and Pt[3] are not touched.
      std::array<PointXY, 2> seg{en.Pt[0], en.Pt[1]};
      SegEndToFoot(pick.Vertex, seg, point);
      en.Pt[0] = seg[0];
      en.Pt[1] = seg[1];
      break;
    }
    case kKindLine: {
      if (shift) {
        rotate = true;
        break;
      }
      if (pick.Vertex < 1 || pick.Vertex > 2) break;
      ListVertices shared(1);
      // Must come before the end is assigned, as the partners are found by their lying on its old
      // position.
      FindJoinedEnds(list, e, pick.Vertex, shared);
      en.Pt[EndIx(pick.Vertex)] = point;
      HGN_TRY(CarrySharedVertices(db, list, shared, point));
      break;
    }
    case kKindArc:
      // With Shift the axis point turns the selection. The centre and the ends still go to
      // ArcDrag, where Shift reshapes the arc or sets one angle.
      if (shift && pick.Part == 3 && pick.Vertex != 0) {
        rotate = true;
        break;
      }
      HGN_TRY(ArcDrag(db, list, e, pick, shift, point));
      break;
    case kKindPath: {
      if (shift) {
        rotate = true;
        break;
      }
      HGN_TRY_ASSIGN(std::vector<edit_detail::Member> members,
                     edit_detail::ReadMembers(db, db::Name("PList(", pick.Dms, ")")));
      // Number of the picked member, counted from 1. A value outside the member list skips the
      // vertex move and goes on to the group frames.
      int16_t s = pick.SubIndex;
      int16_t pathEntry = e;
      // A nested path member: the member under the press point inside it is
      // picked again, one level further down while members are paths.
      for (int depth = 0; s >= 1 && static_cast<size_t>(s) <= members.size() && members[EndIx(s)].Obj == kKindPath;
           ++depth) {
        if (depth >= 32) return db::Ok();  // a damaged file's cycle of paths
        // Replaces the pick by the member under the press point, so the lines after it must read
        // Pick() anew; pick still names the outermost path.
        HGN_TRY(NestedPathRepick(db, layer, members[EndIx(s)].Dms, drag.Press));
        pathEntry = FindFcsEntry(list, kKindPath, Pick().Dms);
        if (pathEntry == 0) return db::Ok();
        HGN_TRY_ASSIGN(members, edit_detail::ReadMembers(db, db::Name("PList(", Pick().Dms, ")")));
        s = Pick().SubIndex;
      }
      if (s < 1 || static_cast<size_t>(s) > members.size()) break;
      // The mover for arc ends is passed in as a callback that binds the database, so that arc
      // members follow the same rule as arcs dragged on their own.
      HGN_TRY(PathMemberVertexMove(
          db, list,
          [&db](FcsList& l, int16_t entry, int16_t row, int16_t end, PointXY& p) {
            return MoveArcEndPoint(db, l, entry, row, end, p);
          },
          point));
      // Rebuilds the frame of the innermost path reached. The paths around it follow in the switch
      // at the end, which relies on this frame being up to date.
      HGN_TRY(PathFrameFromMembers(db, layer, list, pathEntry));
      break;
    }
    case kKindPlot:
    case kKindRoad:
      // Part 3 is a height handle, which changes Zp and leaves the plan alone, so neither crossing
      // test is run for it.
      if (pick.Part == 3) {
        HGN_TRY(pick.Kind == kKindPlot ? PlotZpDrag(db, layer, list, drag.Press, e, pick.Vertex, point)
                                       : RoadZpDrag(db, list, e, pick.Vertex, point));
      } else if (pick.Part == 2 && shift) {
        rotate = true;
      } else if (pick.Part == 2) {
        HGN_TRY(SiteVertexDrag(db, layer, list, e, pick.Vertex, point, refusal));
      }
      break;
    case kKindPlane:
      HGN_TRY(PlaneDrag(db, list, e, pick, shift, drag, point, rotate));
      break;
    case kKindSolid:
      if (shift) {
        rotate = true;
        break;
      }
      HGN_TRY(PlaneCornerMove(db, list, e, drag.Reference, point));
      break;
    case kKindMarker:
      // Returns without a frame update, because the frames below are kept for members of paths and
      // solids.
      return SelectionMoveStep(db, layer, list, drag.Previous, point, refusal);
    default:
      return db::Ok();
  }
  if (rotate) HGN_TRY(SelectionRotateDrag(db, layer, list, drag.Reference, point, refusal));

  // The frames of the groups around the object.
  const PickState& now = Pick();
  // After a nested pick the global state names the inner path, and the climb through the groups
  // has to begin there; for the other kinds the object first picked is right.
  const int16_t dms = frameKind == kKindPath ? now.Dms : pick.Dms;
  switch (frameKind) {
    case kKindLine:
    case kKindArc:
    case kKindPath: {
      HGN_TRY_ASSIGN(const int16_t g, RowGroup(db, frameKind, dms));
      // If the group is not in the list, the entry number is 0 and PathFramesUpdate does nothing.
      if (g > 0) HGN_TRY(PathFramesUpdate(db, layer, list, FindFcsEntry(list, kKindPath, g), g));
      break;
    }
    case kKindPlane:
    case kKindSolid: {
      HGN_TRY_ASSIGN(const int16_t g, RowGroup(db, frameKind, dms));
      if (g > 0) HGN_TRY(SolidFramesUpdate(db, layer, list, FindFcsEntry(list, kKindSolid, g), g));
      break;
    }
    default:
      break;
  }
  return db::Ok();
}

// Adds the movement since the previous step to the entries. Steps build on each other, so previous
// must be the position the entries were last moved to.
db::Status SelectionMoveStep(db::Database& db, int16_t layer, FcsList& list, const PointXY& previous, PointXY& point,
                             MoveRefusal& refusal) {
  const PointXY d = Sub(point, previous);
  if (!AnySite(list)) {
    // All roads are tested before any entry moves, so a refusal at the last road still leaves the
    // whole selection in place.
    for (const FcsListEntry& e : list) {
      if (e.Obj != kKindRoad) continue;
      HGN_TRY_ASSIGN(const bool crosses,
                     SiteOverlaps(db, layer, Segment{Real(AddPoint(e.Pt[0], d)), Real(AddPoint(e.Pt[1], d))}));
      if (crosses) {
        // Nothing moved, so the position handed back is the old one; the movement of a later step
        // then counts from where the selection really is.
        point = previous;
        refusal = kMoveRoadCrossesSite;
        return db::Ok();
      }
    }
  }
  for (FcsListEntry& e : list) {
    // Counts positions only. A site has three corners and the closing point, a plane four corners.
    // Pt[2] and Pt[3] of an arc are angles and ratio, and Pt[2] of a road holds its widths;
    // shifting those would damage them.
    const int n = e.Obj == kKindPlot || e.Obj == kKindPlane ? 4 : e.Obj == kKindMarker ? 1 : 2;
    for (int i = 0; i < n; ++i) e.Pt[static_cast<size_t>(i)] = AddPoint(e.Pt[static_cast<size_t>(i)], d);
  }
  return db::Ok();
}

db::Status SelectionRotateDrag(db::Database& db, int16_t layer, FcsList& list, const std::array<PointXY, 2>& reference,
                               const PointXY& point, MoveRefusal& refusal) {
  const PointXY c = reference[0];
  const float a = SegmentAngleRad(Segment{reference[0], reference[1]}, point);
  // PtRotate takes the centre and the offset from it, not the point itself, hence the subtraction.
  auto turn = [&](const PointXY& p) {
    PointXY out;
    PtRotate(c, Sub(p, c), a, out);
    return out;
  };
  // As in SelectionMoveStep, every road is tested in its turned position before the first entry is
  // written.
  if (!AnySite(list)) {
    for (const FcsListEntry& e : list) {
      if (e.Obj != kKindRoad) continue;
      HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, "Road", "Pt", e.Dms, 2));
      HGN_TRY_ASSIGN(const bool crosses, SiteOverlaps(db, layer, Segment{turn(p[0]), turn(p[1])}));
      if (crosses) {
        refusal = kMoveRoadCrossesSite;
        return db::Ok();
      }
    }
  }
  // Turns the stored points and overwrites the entries, where SelectionMoveStep adds to them.
  // Repeated steps therefore do not pile up rounding errors.
  for (FcsListEntry& e : list) {
    std::string_view table, base = "Pt";
    int n = 0;
    switch (e.Obj) {
      case kKindLine: table = "Line", n = 2; break;
      // For an arc it is enough to turn the centre and the axis point; angles and ratio in Pt[2]
      // and Pt[3] remain.
      case kKindArc: table = "Arc", base = "At", n = 2; break;
      case kKindPlot: table = "Plot", n = 3; break;
      case kKindRoad: table = "Road", n = 2; break;
      case kKindPlane: table = "Plane", n = 4; break;
      // Kinds without a case, such as paths and solids, keep the points of their entry here.
      default: continue;
    }
    HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, table, base, e.Dms, n));
    for (int i = 0; i < n; ++i) e.Pt[static_cast<size_t>(i)] = Zmn(turn(p[static_cast<size_t>(i)]));
    if (e.Obj == kKindPlot) e.Pt[3] = e.Pt[0];
  }
  return db::Ok();
}

// ---- shared vertices -------------------------------------------------------

void FindSharedVertices(const FcsList& list, int16_t c, int16_t v, ListVertices& out) {
  // Finds site and road vertices on vertex v of entry c and appends them to out, one per entry.
  // Callers seed out with one element for the dragged vertex, because the carry begins at the
  // second.
  const FcsListEntry* own = EntryAt(list, c);
  if (!own) return;
  const PointXY p = Vertex(*own, v);
  for (size_t k = 0; k < list.size(); ++k) {
    const int16_t i = static_cast<int16_t>(k + 1);
    if (i == c || (list[k].Obj != kKindPlot && list[k].Obj != kKindRoad)) continue;
    CollectFirst(list[k], i, VertexCount(list[k].Obj), p, out);
  }
}

void FindJoinedEnds(const FcsList& list, int16_t c, int16_t v, ListVertices& out) {
  const FcsListEntry* own = EntryAt(list, c);
  if (!own) return;
  // The position to match: calculated for an arc, read from the entry for the other kinds.
  const PointXY p = own->Obj == kKindArc ? EntryArcEnd(*own, v == 1 ? 1 : 2) : Vertex(*own, v);
  for (size_t k = 0; k < list.size(); ++k) {
    const int16_t i = static_cast<int16_t>(k + 1);
    const FcsListEntry& o = list[k];
    // Joins stay within one group: an end that merely touches an object of another group is not
    // carried along. Two entries whose Grp is 0 count as equal too. Paths have a frame and no ends
    // of their own.
    if (i == c || o.Obj == kKindPath || o.Grp != own->Grp) continue;
    if (o.Obj == kKindLine) CollectFirst(o, i, 2, p, out);
    else if (o.Obj == kKindArc) CollectArcEnds(o, i, p, out);
    else if (o.Obj == kKindPlane) CollectFirst(o, i, 4, p, out);
  }
}

void FindSharedPlaneCorners(const FcsList& list, int16_t c, int16_t v, ListVertices& out) {
  const FcsListEntry* own = EntryAt(list, c);
  if (!own) return;
  const PointXY p = Vertex(*own, v);
  for (size_t k = 0; k < list.size(); ++k) {
    const int16_t i = static_cast<int16_t>(k + 1);
    // Like FindJoinedEnds, but restricted to planes of the same group, with all four corners
    // compared.
    if (i != c && list[k].Obj == kKindPlane && list[k].Grp == own->Grp) CollectFirst(list[k], i, 4, p, out);
  }
}

// Moves each partner from the second element on to target, and the caller sets the first itself.
// Arcs and planes may not reach the point exactly and write back where they ended; partners later
// in the list then follow that position.
db::Status CarrySharedVertices(db::Database& db, FcsList& list, const ListVertices& shared, PointXY& target) {
  for (size_t k = 1; k < shared.size(); ++k) {
    const auto [i, j] = shared[k];
    FcsListEntry* e = EntryAt(list, i);
    if (!e) continue;
    switch (e->Obj) {
      case kKindLine:
      case kKindRoad:
        SetEnd(*e, j, target);
        break;
      case kKindArc:
        HGN_TRY(MoveArcEndPoint(db, list, i, e->Dms, j, target));
        break;
      case kKindPlot:
        SetEnd(*e, j, target);
        // Keeps the closing point of the site outline on its first corner.
        if (j == 1) e->Pt[3] = target;
        break;
      case kKindPlane:
        HGN_TRY(PlaneCornerDrag(db, list, i, e->Dms, j, target));
        break;
      default:
        break;
    }
  }
  return db::Ok();
}

// Straightens the picked object when its handle was dropped almost level with a neighbour:
// coordinates that share a pixel column or row are made equal, so a side that looks upright or
// level becomes exactly so.
db::Status FinishVertexMove(db::Database& db, FcsList& list) {
  const PickState& pick = Pick();
  const int16_t e = FindFcsEntry(list, pick.Kind, pick.Dms);
  if (e == 0) return db::Ok();
  const int16_t v = pick.Vertex;
  const ConvState& cs = Conv();
  // Pixel column of a window coordinate, rounded to the nearest. With 15 units per pixel, 100
  // gives floor(6.67 + 0.5) = 7 and 110 gives floor(7.33 + 0.5) = 7, so a handle at 100 would snap
  // to 110.
  auto column = [&](float x) { return std::floor(static_cast<double>(x) / cs.ScreenTpp.X + 0.5); };
  auto row = [&](float y) { return std::floor(static_cast<double>(y) / cs.ScreenTpp.Y + 0.5); };
  bool snapped = false;
  // The handle h takes the coordinates of o that fall in its pixel column / row.
  auto snap = [&](PointXY& h, const PointXY& o) {
    if (column(h.X) == column(o.X)) h.X = o.X, snapped = true;
    if (row(h.Y) == row(o.Y)) h.Y = o.Y, snapped = true;
  };
  FcsListEntry& en = list[EndIx(e)];
  switch (pick.Kind) {
    case kKindLine:
    case kKindRoad: {
      if (v < 1 || v > 2) return db::Ok();
      ListVertices shared(1);
      if (pick.Kind == kKindLine) FindJoinedEnds(list, e, v, shared);
      else FindSharedVertices(list, e, v, shared);
      // Comes after the search for partners, which still needs the old position. The handle takes
      // over coordinates of the opposite end, which itself stays.
      snap(en.Pt[EndIx(v)], en.Pt[v == 1 ? 1 : 0]);
      if (!snapped) return db::Ok();
      // The carry may alter its target, so it gets a copy and the snapped end stays exact.
      PointXY t = en.Pt[EndIx(v)];
      return CarrySharedVertices(db, list, shared, t);
    }
    case kKindArc: {
      // Vertex 0 is the centre and 3 the axis point, and each snaps to the other. Ends of the arc
      // are left as dropped.
      if (v != 0 && v != 3) return db::Ok();
      const auto per = CollectPerEnd(list, e);
      if (v == 0) snap(en.Pt[0], en.Pt[1]);
      else snap(en.Pt[1], en.Pt[0]);
      return snapped ? CarryPerEnd(db, list, e, per) : db::Ok();
    }
    case kKindPlot: {
      if (v < 1 || v > 3 || pick.Part == 3) return db::Ok();
      ListVertices shared(1);
      FindSharedVertices(list, e, v, shared);
      PointXY& h = en.Pt[EndIx(v)];
      // Next corner first, then the previous one; corner 3 compares with 1 and then 2. If both
      // share the handle's column or row, the value of the previous corner is the one that
      // remains.
      snap(h, en.Pt[EndIx(v == 3 ? 1 : v + 1)]);
      snap(h, en.Pt[EndIx(v == 1 ? 3 : v - 1)]);
      if (v == 1) en.Pt[3] = h;
      if (!snapped) return db::Ok();
      PointXY t = h;
      return CarrySharedVertices(db, list, shared, t);
    }
    default:
      return db::Ok();
  }
}

// ---- arcs -------------------------------------------------------------------

db::Status MoveArcEndPoint(db::Database& db, FcsList& list, int16_t entry, int16_t dms, int16_t k, PointXY& point) {
  // Moves end k to point while the other end stays where it is and the arc keeps its proportions.
  // The new angle aims the end at the pointer, the arc is scaled until its chord has the wanted
  // length, the centre is placed so that the end meets the pointer, and a turn about the pointer
  // brings the other end back.
  FcsListEntry* en = EntryAt(list, entry);
  if (!en) return db::Ok();
  k = k == 1 ? 1 : 2;
  const PointXY p = Real(point);
  ArcAt a = EntryArc(*en);
  // A full ellipse (both ends on one point) is told by its angles before the
  // step: the end's new angle alone would open it.
  const bool full = std::fabs(a[2].X - a[2].Y) < 0.01f;
  HGN_TRY_ASSIGN(const std::vector<PointXY> stored, StoredPoints(db, "Arc", "Pt", dms, 2));
  // Where the step cannot be worked out, this stored position is handed back in point and the
  // entry is left unchanged.
  const PointXY storedEnd = Zmn(stored[EndIx(k)]);
  const float angle = ArcPtAngle(a, p);
  if (k == 1) a[2].X = angle;
  else a[2].Y = angle;
  PointXY e2, e1;
  ArcEndPt(a, k, e2);
  ArcEndPt(a, k == 1 ? 2 : 1, e1);
  const double c = std::hypot(static_cast<double>(e2.X) - e1.X, static_cast<double>(e2.Y) - e1.Y);
  // With both ends on one spot the chord has no length, and the division for the scale below would
  // fail.
  if (c < 0.01) {
    point = storedEnd;
    return db::Ok();
  }
  // Scale factor: the wanted chord over the present one. A chord of 100 with the pointer 150 from
  // the fixed end gives 1.5.
  const double s = std::hypot(static_cast<double>(p.X) - e1.X, static_cast<double>(p.Y) - e1.Y) / c;
  // Scales the axis point about the centre; angles and ratio do not depend on size and stay as
  // they are.
  a[1] = {Sng(a[0].X + s * (static_cast<double>(a[1].X) - a[0].X)),
          Sng(a[0].Y + s * (static_cast<double>(a[1].Y) - a[0].Y))};
  // r is the distance from centre to end after scaling, t the one from centre to pointer. If the
  // pointer is on the centre, there is no direction to place the new centre in.
  const double r = s * std::hypot(static_cast<double>(a[0].X) - e2.X, static_cast<double>(a[0].Y) - e2.Y);
  const double t = std::hypot(static_cast<double>(a[0].X) - p.X, static_cast<double>(a[0].Y) - p.Y);
  if (t < 0.01) {
    point = storedEnd;
    return db::Ok();
  }
  // Puts the centre on the line from the pointer through the old centre, at distance r from the
  // pointer. With r = 30 and t = 60 it moves halfway towards the pointer.
  const PointXY cpt{Sng(p.X + r / t * (static_cast<double>(a[0].X) - p.X)),
                    Sng(p.Y + r / t * (static_cast<double>(a[0].Y) - p.Y))};
  // SegPtAngle gives degrees and PtRotate wants radians. The sign is reversed because the arc is
  // turned back, from the direction of the pointer chord to that of the old one.
  const float theta = Sng(-SegPtAngle(Segment{e1, e2}, p) * 3.14159 / 180.0);
  PointXY n;
  PtRotate(p, Sub(cpt, p), theta, n);
  // The axis point first makes the same shift as the centre and is then turned about it by the
  // same angle; without both steps the arc would be distorted.
  const PointXY shifted = AddPoint(a[1], Sub(n, a[0]));
  PtRotate(n, Sub(shifted, n), theta, a[1]);
  a[0] = n;
  if (full) {
    // A full ellipse stays closed: both ends move together.
    if (k == 1) a[2].X = a[2].Y;
    else a[2].Y = a[2].X;
    PointXY end;
    ArcEndPt(a, k, end);
    point = Zmn(end);
    en->Pt = {Zmn(a[0]), Zmn(a[1]), a[2], a[3]};
    return db::Ok();
  }
  PointXY c0 = Zmn(a[0]), c1 = Zmn(a[1]);
  const double len = std::hypot(static_cast<double>(c1.X) - c0.X, static_cast<double>(c1.Y) - c0.Y);
  // Twice the axis length in window units, divided by the ratio when that is below 1. An axis
  // length of 10000 with ratio 0.5 gives 20000 / 0.5 = 40000 and is over the limit.
  double sz = std::nearbyint(2 * len);
  if (a[3].X < 1) sz = std::nearbyint(sz / a[3].X);
  // Written as a negated comparison so that a NaN, as from 0 divided by a ratio of 0, also takes
  // this branch.
  if (!(sz <= 32766)) {
    // Too large to draw: the stored centre and axis point, the new angle.
    HGN_TRY_ASSIGN(const std::vector<PointXY> at, StoredPoints(db, "Arc", "At", dms, 2));
    a[0] = at[0];
    a[1] = at[1];
    c0 = Zmn(a[0]);
    c1 = Zmn(a[1]);
  }
  en->Pt = {c0, c1, a[2], a[3]};
  PointXY end;
  ArcEndPt(a, k, end);
  // Reports the end as the finished arc has it, which after the fallback need not be the pointer
  // position; partners are carried to this point.
  point = Zmn(end);
  return db::Ok();
}

// ---- site and road checks -----------------------------------------------------

db::Result<bool> SiteVertexMoveValid(db::Database& db, int16_t layer, const FcsList& list, const ListVertices& shared,
                                     const PointXY& point, MoveRefusal& refusal) {
  // Tests every site piece that has the moving corner, not just the dragged one, and stops at the
  // first refusal. Road entries in the list are passed over.
  for (const ListVertex& sv : shared) {
    const FcsListEntry* e = EntryAt(list, sv.Entry);
    if (!e || e->Obj != kKindPlot || sv.Vertex < 1 || sv.Vertex > 3) continue;
    const int16_t v = sv.Vertex;
    // The side opposite the corner, in the order of the outline: corner 1 gives 2 and 3, corner 2
    // gives 3 and 1, corner 3 gives 1 and 2.
    const int16_t a = v == 3 ? 1 : v + 1;
    const int16_t b = a == 3 ? 1 : a + 1;
    // The corner must stay strictly on the positive side of the opposite side. Zero is refused as
    // well, since the triangle would be flat.
    if (PtLineDist(Segment{e->Pt[EndIx(a)], e->Pt[EndIx(b)]}, point) <= 0) {
      refusal = kMoveSiteTurnsOver;
      return false;
    }
    // The overlap test works in real millimetres, so the triangle is converted and the moving
    // corner replaced by its target.
    TriPts t{Real(e->Pt[0]), Real(e->Pt[1]), Real(e->Pt[2])};
    t[EndIx(v)] = Real(point);
    HGN_TRY_ASSIGN(const bool crosses, RoadOverlaps(db, layer, t));
    if (crosses) {
      refusal = kMoveRoadCrossesSite;
      return false;
    }
  }
  return true;
}

db::Result<bool> RoadEndMoveValid(db::Database& db, int16_t layer, const FcsList& list, const ListVertices& shared,
                                  const PointXY& point, MoveRefusal& refusal) {
  if (shared.empty()) return true;
  const FcsListEntry* d = EntryAt(list, shared[0].Entry);
  if (!d) return true;
  const int16_t g = shared[0].Vertex == 1 ? 1 : 2;
  // The end's position before the move, by which the other roads meeting there are recognised
  // below.
  const PointXY p0 = d->Pt[EndIx(g)];
  const PointXY target = Real(point);
  // Tests a stored road with one end put at the target; its other end is taken from the row, not
  // from the list.
  auto crosses = [&](int16_t dms, int16_t end) -> db::Result<bool> {
    HGN_TRY_ASSIGN(std::vector<PointXY> r, StoredPoints(db, "Road", "Pt", dms, 2));
    r[EndIx(end)] = target;
    return SiteOverlaps(db, layer, Segment{r[0], r[1]});
  };
  HGN_TRY_ASSIGN(const bool own, crosses(d->Dms, g));
  if (own) {
    refusal = kMoveRoadCrossesSite;
    return false;
  }
  for (size_t k = 1; k < shared.size(); ++k) {
    const FcsListEntry* o = EntryAt(list, shared[k].Entry);
    // Site pieces on the same point are not tested here, and the dragged road has already been
    // tested above.
    if (!o || o->Obj != kKindRoad || shared[k].Entry == shared[0].Entry) continue;
    int16_t j = 0;
    for (int16_t q = 1; q <= 2 && j == 0; ++q)
      if (VerticesCoincide(o->Pt[EndIx(q)], p0)) j = q;
    if (j == 0) continue;
    HGN_TRY_ASSIGN(const bool other, crosses(o->Dms, j));
    if (other) {
      refusal = kMoveRoadCrossesSite;
      return false;
    }
  }
  return true;
}

// Measures anew the widths of roads lying on the two sides of site row a that meet at corner b.
// Unlike the drag code, it reads and writes the stored selection rows and not the list.
db::Status UpdateRoadEdgeLinks(db::Database& db, int16_t a, int16_t b) {
  if (b < 1 || b > 3) return db::Ok();
  // Moving corner b changes side b, which starts there, and the side before it, which ends there.
  // For corner 1 these are sides 1 and 3.
  const int16_t before = b == 1 ? 3 : b - 1;
  HGN_TRY_ASSIGN(const std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  const selection_detail::KeyedRow* site = nullptr;
  for (const auto& r : rows)
    if (r.Row.Obj == kKindPlot && r.Row.Dms == a) {
      site = &r;
      break;
    }
  if (!site) return db::Ok();
  for (const auto& r : rows) {
    if (r.Row.Obj != kKindRoad || r.Row.P.Zp[2] != a) continue;
    const auto h = static_cast<int16_t>(r.Row.P.Zp[3]);
    // Also guarantees that h is 1 to 3, which the corner indices below depend on.
    if (h != b && h != before) continue;
    const Segment edge{Real(site->Row.P.Pt[EndIx(h)]), Real(site->Row.P.Pt[EndIx(h == 3 ? 1 : h + 1)])};
    HGN_TRY_ASSIGN(const std::vector<PointXY> road, StoredPoints(db, "Road", "Pt", r.Row.Dms, 2));
    // A changed copy of all the row's points, so that the values other than the widths are written
    // back as they were.
    SelPoints p = r.Row.P;
    p.Pt[2] = {PtLineDist(edge, road[0]), PtLineDist(edge, road[1])};
    HGN_TRY(selection_detail::WriteFcsPoints(db, r.Key, p));
  }
  return db::Ok();
}

// ---- height handles -------------------------------------------------------------

namespace {

// Gives every site piece or road vertex that coincides with vertex v of
// entry e the height z.
void ShareHeight(FcsList& list, int16_t e, int16_t v, float z) {
  // Entry e itself is not among the matches; its own height has to be set by the caller.
  ListVertices shared(1);
  FindSharedVertices(list, e, v, shared);
  for (size_t k = 1; k < shared.size(); ++k) {
    FcsListEntry& o = list[EndIx(shared[k].Entry)];
    if ((o.Obj == kKindPlot || o.Obj == kKindRoad) && shared[k].Vertex >= 1 && shared[k].Vertex <= 4)
      o.Zp[EndIx(shared[k].Vertex)] = z;
  }
}

// The segment moved by the pick tolerance along the unit vector n.
Segment MovedByTolerance(const PointXY& a, const PointXY& b, const PointXY& n) {
  float tx = 0, ty = 0;
  PickTolerance(tx, ty);
  // The tolerance can differ between X and Y, so the shift is scaled per axis.
  const PointXY d{tx * n.X, ty * n.Y};
  return {AddPoint(a, d), AddPoint(b, d)};
}

}  // namespace

// Turns the pointer's distance from a line beside the site into heights. Vertices 1 to 3 change
// one corner and 0 raises or lowers all three together; no plan corner moves.
db::Status PlotZpDrag(db::Database& db, int16_t layer, FcsList& list, const PointXY& press, int16_t e, int16_t v,
                      const PointXY& point) {
  FcsListEntry* en = EntryAt(list, e);
  if (!en || v < 0 || v > 3) return db::Ok();
  HGN_TRY_ASSIGN(const std::vector<PointXY> pt, StoredPoints(db, "Plot", "Pt", en->Dms, 3));
  // Starting heights come from the stored row and not from the entry, so each step replaces the
  // previous one instead of adding to it.
  HGN_TRY_ASSIGN(const std::vector<float> zp, StoredHeights(db, "Plot", en->Dms, 4));
  int16_t s1 = 0, s2 = 0;
  HGN_TRY_ASSIGN(const float u, PlotOuterSideLowZ(db, layer, en->Dms, s1, s2));
  if (s1 < 1 || s1 > 3 || s2 < 1 || s2 > 3) return db::Ok();
  std::array<PointXY, 4> h{};
  if (!PlotBaseLinePts(TriPts{pt[0], pt[1], pt[2]}, {zp[0], zp[1], zp[2], zp[3]}, h)) return db::Ok();
  const PointXY d = Sub(pt[EndIx(s2)], pt[EndIx(s1)]);
  const double len = std::hypot(static_cast<double>(d.X), static_cast<double>(d.Y));
  // Two corners on one spot give no direction, and the unit vector below would divide by zero.
  if (len == 0) return db::Ok();
  const Segment m = MovedByTolerance(pt[EndIx(s1)], pt[EndIx(s2)], {Sng(d.Y / len), Sng(-d.X / len)});
  const float w = PtLineDist(m, Real(point));
  if (v >= 1) {
    if (point == h[EndIx(v)]) return db::Ok();
    // The height changes by how far the pointer is from the handle, measured across the line. With
    // the handle at 500 and the pointer at 300, dz is -200; a corner stored at 100 then stops at
    // 0.
    float dz = w - PtLineDist(m, Real(h[EndIx(v)]));
    if (zp[EndIx(v)] + dz < 0) dz = -zp[EndIx(v)];
    const float z = zp[EndIx(v)] + dz;
    en->Zp[EndIx(v)] = z;
    ShareHeight(list, e, v, z);
    return db::Ok();
  }
  // The handle for all corners is measured from the press point, so grabbing it slightly off its
  // middle causes no jump.
  float dz = w - PtLineDist(m, Real(press));
  // One limit for all three corners keeps their height differences: with u = 500 and dz = -800,
  // each goes down by 500.
  if (dz + u < 0) dz = -u;
  for (int16_t j = 1; j <= 3; ++j) list[EndIx(e)].Zp[EndIx(j)] = zp[EndIx(j)] + dz;
  for (int16_t j = 1; j <= 3; ++j) ShareHeight(list, e, j, zp[EndIx(j)] + dz);
  return db::Ok();
}

// Works like PlotZpDrag, but for the two ends of a road: vertex 1 or 2 sets one end, 0 shifts
// both.
db::Status RoadZpDrag(db::Database& db, FcsList& list, int16_t e, int16_t v, const PointXY& point) {
  FcsListEntry* en = EntryAt(list, e);
  if (!en || v < 0 || v > 2) return db::Ok();
  HGN_TRY_ASSIGN(const std::vector<PointXY> pt, StoredPoints(db, "Road", "Pt", en->Dms, 2));
  HGN_TRY_ASSIGN(const std::vector<float> zp, StoredHeights(db, "Road", en->Dms, 2));
  std::array<PointXY, 3> h{};
  if (!OffsetSegmentPoints(Segment{pt[0], pt[1]}, zp[0], zp[1], h)) return db::Ok();
  const PointXY d = Sub(pt[1], pt[0]);
  const double len = std::hypot(static_cast<double>(d.X), static_cast<double>(d.Y));
  // The normal points the opposite way from the one in PlotZpDrag, which is why the distance in
  // the next line is negated.
  const Segment m = MovedByTolerance(pt[0], pt[1], {Sng(-d.Y / len), Sng(d.X / len)});
  const float w = -PtLineDist(m, Real(point));
  if (v >= 1) {
    if (point == h[EndIx(v)]) return db::Ok();
    // Here the distance itself becomes the height, not a change to the stored one, and a pointer
    // across the line gives ground level.
    const float z = w < 0 ? 0.0f : w;
    en->Zp[EndIx(v)] = z;
    ShareHeight(list, e, v, z);
    return db::Ok();
  }
  if (point == h[2]) return db::Ok();
  // The plus is a difference, because w is already negated: with w = 700 and the handle at -500,
  // dz is 200.
  float dz = w + PtLineDist(m, Real(h[2]));
  const float b = std::min(zp[0], zp[1]);
  // The lower end stops at ground and the slope is kept: heights 300 and 800 with dz = -400 become
  // 0 and 500.
  if (dz + b < 0) dz = -b;
  const float z1 = zp[0] + dz, z2 = zp[1] + dz;
  en->Zp[0] = z1;
  en->Zp[1] = z2;
  ShareHeight(list, e, 1, z1);
  ShareHeight(list, e, 2, z2);
  return db::Ok();
}

// ---- group frames ---------------------------------------------------------------

namespace {

// b is the entry of a group and c its row. The frame is rebuilt first and only then the next group
// out is looked up, because an outer frame is taken from the inner ones in the list. The climb
// ends at a group that is not in the list.
db::Status FramesUpdate(db::Database& db, int16_t layer, FcsList& list, int16_t b, int16_t c, int16_t kind) {
  // Each level goes one group further out; a chain of groups is finite but a
  // damaged table could loop, so stop after as many levels as entries.
  for (size_t guard = 0; b > 0 && guard <= list.size(); ++guard) {
    HGN_TRY(kind == kKindPath ? PathFrameFromMembers(db, layer, list, b) : SolidFrameFromMembers(db, layer, list, b));
    HGN_TRY_ASSIGN(const int16_t g, RowGroup(db, kind, c));
    if (g <= 0) break;
    c = g;
    b = FindFcsEntry(list, kind, g);
  }
  return db::Ok();
}

// Whether entry i of the list is shown and a member of the group whose
// layer-list row is `owner`.
db::Result<bool> ShownMemberOf(db::Recordset& lb, const FcsListEntry& i, int16_t kind, int16_t owner) {
  if (i.Grp <= 0) return false;
  // Moves to the entry's own row in the layer list; a row that is gone or has Dsp at 0 does not
  // count towards the frame.
  HGN_TRY(lb.MoveTo(i.Lns));
  if (!lb.HasCurrent()) return false;
  HGN_TRY_ASSIGN(const db::Value dsp, lb.Get("Dsp"));
  if (dsp.asNumber() == 0) return false;
  HGN_TRY_ASSIGN(const int16_t r, FindLayerListRow(lb, kind, i.Grp));
  return r == owner;
}

// Bounding box in window units. It has to start from a real point on both corners, as Take can
// only widen it.
struct ResizeFrame {
  PointXY Min, Max;
  void Take(const PointXY& p) {
    Min = {std::min(Min.X, p.X), std::min(Min.Y, p.Y)};
    Max = {std::max(Max.X, p.X), std::max(Max.Y, p.Y)};
  }
};

}  // namespace

db::Status PathFramesUpdate(db::Database& db, int16_t layer, FcsList& list, int16_t b, int16_t c) {
  return FramesUpdate(db, layer, list, b, c, kKindPath);
}

db::Status SolidFramesUpdate(db::Database& db, int16_t layer, FcsList& list, int16_t b, int16_t c) {
  return FramesUpdate(db, layer, list, b, c, kKindSolid);
}

db::Status PathFrameFromMembers(db::Database& db, int16_t layer, FcsList& list, int16_t c) {
  FcsListEntry* own = EntryAt(list, c);
  if (!own) return db::Ok();
  // The box grows from the middle of the present frame, so that point stays inside, and a path
  // without shown members shrinks to it.
  const PointXY mid = edit_detail::Mid(own->Pt[0], own->Pt[1]);
  ResizeFrame f{mid, mid};
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  for (size_t k = 0; k < list.size(); ++k) {
    if (static_cast<int16_t>(k + 1) == c) continue;
    const FcsListEntry& i = list[k];
    if (i.Obj != kKindLine && i.Obj != kKindPath && i.Obj != kKindArc) continue;
    HGN_TRY_ASSIGN(const bool member, ShownMemberOf(lb, i, kKindPath, own->Lns));
    if (!member) continue;
    if (i.Obj == kKindArc) {
      // The box of the arc itself (left-top, right-bottom in real mm).
      const FrameRect r = ArcRectGet(EntryArc(i));
      const PointXY a = Zmn({r.Left, r.Top}), b = Zmn({r.Right, r.Bottom});
      f.Min = {std::min(f.Min.X, a.X), std::min(f.Min.Y, a.Y)};
      f.Max = {std::max(f.Max.X, b.X), std::max(f.Max.Y, b.Y)};
    } else {
      // A line gives its two ends and a nested path the two corners of its frame, which must
      // therefore be up to date already.
      f.Take(i.Pt[0]);
      f.Take(i.Pt[1]);
    }
  }
  list[EndIx(c)].Pt = {f.Min, f.Max, PointXY{}, PointXY{}};
  return db::Ok();
}

db::Status SolidFrameFromMembers(db::Database& db, int16_t layer, FcsList& list, int16_t c) {
  FcsListEntry* own = EntryAt(list, c);
  if (!own) return db::Ok();
  const PointXY mid = edit_detail::Mid(own->Pt[0], own->Pt[1]);
  ResizeFrame f{mid, mid};
  float high = own->Zp[0], low = own->Zp[0];
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  for (size_t k = 0; k < list.size(); ++k) {
    if (static_cast<int16_t>(k + 1) == c) continue;
    const FcsListEntry& i = list[k];
    if (i.Obj != kKindPlane && i.Obj != kKindSolid) continue;
    HGN_TRY_ASSIGN(const bool member, ShownMemberOf(lb, i, kKindSolid, own->Lns));
    if (!member) continue;
    // For a plane the four corners with their heights; for a nested solid the two frame corners,
    // where Zp[0] and Zp[1] are its high and low.
    const int n = i.Obj == kKindPlane ? 4 : 2;
    for (int q = 0; q < n; ++q) {
      f.Take(i.Pt[static_cast<size_t>(q)]);
      high = std::max(high, i.Zp[static_cast<size_t>(q)]);
      low = std::min(low, i.Zp[static_cast<size_t>(q)]);
    }
  }
  list[EndIx(c)].Pt = {f.Min, f.Max, PointXY{}, PointXY{}};
  // Highest first, then lowest: an enclosing solid reads the pair in the loop above when its own
  // frame is rebuilt.
  list[EndIx(c)].Zp = {high, low, 0.0f, 0.0f};
  return db::Ok();
}

}  // namespace hgn
