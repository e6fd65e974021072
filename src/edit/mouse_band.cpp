// The rubber band of a running mouse action and the snap of its release.

#include <cmath>
#include <vector>

#include "edit/dc_feedback.h"
#include "edit/edit_support.h"
#include "edit/hit_tests.h"
#include "edit/mouse_action.h"
#include "edit/mouse_support.h"
#include "edit/plane_reshape.h"
#include "edit/reshape.h"
#include "edit/selection_wipe.h"
#include "edit/snaps.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "regulation/line_tables.h"
#include "render/primitives.h"

namespace hgn {

using namespace mouse_detail;

namespace {

// Draws and redraws the rubber band for each pointer move, and shifts the release point onto
// nearby objects when the drag ends. A band step usually draws the old band a second time from the
// stored click points, which takes it off in XOR, then stores the new end and draws again; erasing
// after the store would leave stray lines. A drag of a selected object reshapes the selection list
// instead and toggles its outline. Click points, pick and the outline flag are shared program-wide
// with the commit, so a refused step has to leave them matching what is on the screen.
constexpr auto kWhite = static_cast<gdi::Rgb>(kXorWhite);

PointXY Plus(const PointXY& a, const PointXY& d) {
  return {Sng(static_cast<double>(a.X) + d.X), Sng(static_cast<double>(a.Y) + d.Y)};
}
PointXY Minus(const PointXY& a, const PointXY& b) {
  return {Sng(static_cast<double>(a.X) - b.X), Sng(static_cast<double>(a.Y) - b.Y)};
}
float BandDist(const PointXY& a, const PointXY& b) {
  return Sng(std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y));
}

// The far side for the pointer at signed distance d from the side.
Segment FarSideAt(const PointXY& first, const PointXY& second, float d) {
  // The offset is perpendicular to the side and keeps the sign of d. For first (0,0), second
  // (100,0) and d = -20 it is (0,20), giving a far side from (0,20) to (100,20). A side of no
  // length has no direction and comes back unchanged, which avoids a division by zero.
  const double dx = static_cast<double>(second.X) - first.X, dy = static_cast<double>(second.Y) - first.Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0) return {first, second};
  const PointXY off{Sng(dy * d / len), Sng(-dx * d / len)};
  return {Plus(first, off), Plus(second, off)};
}

// Takes stale derived lines off the screen in white (copy mode).
db::Status WipeInCopyMode(gdi::Dc& dc, const std::function<db::Status()>& wipe) {
  // The status is held rather than returned at once, so that the old mix is restored even when the
  // wipe fails. Bands drawn afterwards in copy mode could not be taken off by drawing them again.
  const gdi::Rop2 old = dc.SetRop2(gdi::Rop2::CopyPen);
  const db::Status s = wipe();
  dc.SetRop2(old);
  return s;
}

// The marker band: along the measurement line from the press row to `row`
// when the pointer is on the same line as the press, else straight.
db::Status MarkerBand(MouseContext& c, gdi::Dc& dc, int16_t pressLine, int16_t pressRow, int16_t line, int16_t row) {
  // The end of the band is read from the shared click points, so the same call erases before
  // ClickPoints[1] changes and draws after it. The line and row arguments must belong to that same
  // end.
  const MouseActionState& st = MouseAction();
  std::vector<PointXY> pts{st.ClickPoints[0], st.ClickPoints[1]};
  if (pressRow >= 1 && row >= 1 && pressRow != row && line == pressLine) {
    // Slot 0 is only a filler for 1-based positions and is dropped when the points are copied out.
    std::vector<PointXY> along{PointXY{}, st.ClickPoints[0], st.ClickPoints[1]};
    HGN_TRY(MLSnap(c.db, c.layer, pressLine, pressRow, row, along, st.ClickPoints));
    pts.assign(along.begin() + 1, along.end());
  }
  DrawPolylinePen(dc, pts, kWhite);
  return db::Ok();
}

// The band of a plane drawn out from the picked plane's edge.
std::vector<PointXY> PlaneBand(const Segment& edge, const ClickPointSet& cp) {
  // An edge under 15 window units in both X and Y gets a plain line from press to pointer.
  // Otherwise the band is open along the edge: edge (0,0) to (100,0) dragged by (0,-40) gives
  // (0,0), (0,-40), (100,-40), (100,0).
  if (std::fabs(static_cast<double>(edge[1].X) - edge[0].X) < 15.0 &&
      std::fabs(static_cast<double>(edge[1].Y) - edge[0].Y) < 15.0)
    return {cp[0], cp[1]};
  const PointXY d = Minus(cp[1], cp[0]);
  return {edge[0], Plus(edge[0], d), Plus(edge[1], d), edge[1]};
}

db::Status OutlineDraw(MouseContext& c, gdi::Dc& dc) {
  // The outline is drawn from the list as it stands, so it has to be toggled off before the list
  // changes; afterwards the old shape can no longer be reproduced.
  return DrawFcsOutline(dc, c.db, SelectionList(), Pick(), DrawPlaneOutlineXor);
}

db::Status SelectionStep(MouseContext& c, gdi::Dc& dc, PointXY pt) {
  MouseActionState& st = MouseAction();
  const PickState& p = Pick();
  FcsList& list = SelectionList();
  // Runs once per drag, and only when the pointer has first gone beyond the 3 pixel limit, so a
  // mere click never wipes or reloads the selection.
  if (st.FirstMovePending) {
    // The frame and the origin mark go off before the selection is painted
    // white and come back whole after it.
    c.win.LayerFrameXor();
    HGN_TRY(SelectSiteRoadsAndRedraw(dc, c.db, c.layer, c.undo[9], c.win.WipeHost()));
    HGN_TRY(SyncFcsList(c.db, list, true));
    // Copied before the first move is applied. The commit compares the list with this copy and
    // writes nothing to the kind tables when they are equal.
    st.Loaded = list;
    // A turn has a pivot only for a grabbed point or handle that Shift turns
    // (a vertex, a path's member end, an arc's axis point) and for any
    // handle of a solid; a body moves. The pivot is read whether Shift is
    // held yet or not: it may be taken on the way.
    const bool turns = p.Kind == kKindSolid || p.Kind == kKindPath || p.Part == kPickVertex ||
                       (p.Kind == kKindArc && p.Part == kPickHandle && p.Vertex != 0);
    if (p.Part != kPickBody && turns) {
      const int16_t e = FindFcsEntry(list, p.Kind, p.Dms);
      if (e > 0) {
        const FcsListEntry& en = list[static_cast<size_t>(e - 1)];
        // The press point goes in window units: the pivot's reader converts it.
        HGN_TRY_ASSIGN(const bool got, ObjVertexGet(c.db, en.Obj, en.Dms, p.Part, p.Vertex, st.ClickPoints[0],
                                                    st.HandleRefPoints));
        (void)got;
      }
    }
    c.win.LayerFrameXor();
    HGN_TRY(OutlineDraw(c, dc));
    st.OutlineShown = true;
    st.FirstMovePending = false;
  }
  // On the first step this takes off the outline drawn just above. The flag is cleared before the
  // move, so if the move fails the next step does not draw a stale outline back in.
  if (st.OutlineShown) HGN_TRY(OutlineDraw(c, dc));
  st.OutlineShown = false;
  // The drag carries the previous end in its second point while pt is the new one, so
  // ClickPoints[1] may be updated only after the call. The call can also alter pt, and the altered
  // point is what gets stored.
  const DragPoints drag{st.ClickPoints[0], st.ClickPoints[1], st.HandleRefPoints};
  HGN_TRY(FcsDragMove(c.db, c.layer, list, drag, c.undo[8], pt));
  st.ClickPoints[1] = pt;
  HGN_TRY(OutlineDraw(c, dc));
  st.OutlineShown = true;
  return db::Ok();
}

}  // namespace

PointXY FreeTriangleApex(const PointXY& press, const PointXY& pointer) {
  // The apex is the middle of the base plus sin 120° (about 0.866) times the base turned a
  // quarter. Press (0,0) and pointer (100,0) give about (50,-86.6), which is above the base since
  // window Y grows downward.
  const double dx = static_cast<double>(pointer.X) - press.X, dy = static_cast<double>(pointer.Y) - press.Y;
  const double s = std::sin(6.28318 / 3);
  return {Sng((static_cast<double>(press.X) + pointer.X) / 2 + dy * s),
          Sng((static_cast<double>(press.Y) + pointer.Y) / 2 - dx * s)};
}

bool RoadFarSide(const PointXY& first, const PointXY& second, const PointXY& pointer, Segment& far) {
  // The outer side has negative distances. A pointer exactly on the line is refused too, and far
  // is then left untouched.
  const float d = PtLineDist(Segment{first, second}, pointer);
  if (d >= 0.0f) return false;
  far = FarSideAt(first, second, d);
  return true;
}

FrameRect RectHandleDrag(const FrameRect& m, const ClickPointSet& click, int16_t handle) {
  FrameRect r = m;
  // The difference of the two points is converted to paper mm, not the points themselves. Moving
  // right widens the left margin and narrows the right one: with a converted move of (5,3), handle
  // 17 takes Right from 20 to 15 and Bottom from 10 to 7.
  PointXY d = Minus(click[1], click[0]);
  ZmnToPaper(d);
  const auto add = [](float a, float b) { return Sng(static_cast<double>(a) + b); };
  const auto sub = [](float a, float b) { return Sng(static_cast<double>(a) - b); };
  switch (handle) {
    case 10: r.Left = add(m.Left, d.X); break;
    case 11: r.Right = sub(m.Right, d.X); break;
    case 12: r.Top = add(m.Top, d.Y); break;
    case 13: r.Left = add(m.Left, d.X), r.Top = add(m.Top, d.Y); break;
    case 14: r.Right = sub(m.Right, d.X), r.Top = add(m.Top, d.Y); break;
    case 15: r.Bottom = sub(m.Bottom, d.Y); break;
    case 16: r.Left = add(m.Left, d.X), r.Bottom = sub(m.Bottom, d.Y); break;
    case 17: r.Right = sub(m.Right, d.X), r.Bottom = sub(m.Bottom, d.Y); break;
    default: break;
  }
  // Written as a negated comparison so that a NaN becomes 0 as well as a negative margin.
  for (float* v : {&r.Left, &r.Top, &r.Right, &r.Bottom})
    if (!(*v >= 0.0f)) *v = 0.0f;
  return r;
}

namespace {

// One band step to pt; `always` also within 3 pixels of the press (the step
// after the release snap, which may bring the band back onto the press).
db::Status BandStep(MouseContext& c, PointXY pt, bool always) {
  MouseActionState& st = MouseAction();
  ClickPointSet& cp = st.ClickPoints;
  if (!always && !Beyond3Pixels(cp[0], pt)) return db::Ok();
  PickState& p = Pick();
  // The marker case overwrites Vertex and Lns in the pick, yet still needs the old values to erase
  // the previous band.
  const PickState kept = p;
  HGN_TRY_ASSIGN(const LayerFlags ly, ReadLayerFlags(c.db, c.layer));
  gdi::Dc& dc = c.win.Dc();
  DcFeedbackDrawer band(dc);
  const auto seg = [&](const PointXY& a, const PointXY& b) { DrawPolylinePen(dc, std::vector<PointXY>{a, b}, kWhite); };
  const auto wipeMeasureLines = [&]() -> db::Status {
    if (!ly.BMLDsp) return db::Ok();
    return WipeInCopyMode(dc, [&] { return c.win.WipeHost().WipeMeasureLines(dc, c.layer); });
  };
  const auto wipeShadowLines = [&]() -> db::Status {
    if (ly.MSLDsp)
      HGN_TRY(WipeInCopyMode(dc, [&] { return c.win.WipeHost().WipeShadowLines(dc, c.layer, "MSL", ly.MsInterval); }));
    if (ly.MTLDsp)
      HGN_TRY(WipeInCopyMode(dc, [&] { return c.win.WipeHost().WipeShadowLines(dc, c.layer, "MTL", ly.MsInterval); }));
    return db::Ok();
  };
  switch (c.tool) {
    case 0:
      if (p.Kind != 0) return SelectionStep(c, dc, pt);
      if (p.Part == kPickOrigin) {
        DrawOriginSym(dc, cp[1], true);
        cp[1] = pt;
        DrawOriginSym(dc, cp[1], true);
      } else if (p.Part == kPickMargin) {
        // Both frames are worked out from the same stored margins, so the first one repeats the
        // frame of the previous step exactly and removes it.
        const FrameRect a = RectHandleDrag(ly.Merge, cp, p.Vertex);
        DrawSelRect(dc, MarginRect{a.Left, a.Top, a.Right, a.Bottom}, true);
        cp[1] = pt;
        const FrameRect b = RectHandleDrag(ly.Merge, cp, p.Vertex);
        DrawSelRect(dc, MarginRect{b.Left, b.Top, b.Right, b.Bottom}, true);
      } else {
        DragRectDraw(band, cp[0], cp[1]);
        cp[1] = pt;
        DragRectDraw(band, cp[0], cp[1]);
      }
      return db::Ok();
    case kKindCompas: {
      // A circle without radius is skipped both when erasing and when drawing, which keeps the two
      // in pairs.
      if (const float r = BandDist(cp[0], cp[1]); r > 0.0f) DrawArcPen(dc, cp[0], r, kWhite);
      cp[1] = pt;
      if (const float r = BandDist(cp[0], cp[1]); r > 0.0f) DrawArcPen(dc, cp[0], r, kWhite);
      return db::Ok();
    }
    case kKindLine: {
      seg(cp[0], cp[1]);
      // With a modifier held the end is snapped by angle against the snapshot; without a snapshot
      // the pointer is used as it is. The snapped end is stored, so the next erase matches.
      if (p.Shift != 0) {
        const PickScene* s = c.win.Scene();
        cp[1] = s != nullptr ? AngleSnap45(*s, p.Kind, p.Dms, p.SubIndex, cp[0], pt) : pt;
      } else {
        cp[1] = pt;
      }
      seg(cp[0], cp[1]);
      return db::Ok();
    }
    case kKindArc: {
      const auto arc = [&] {
        band.ArcRecord(ClickPointSet{cp[0], cp[1], PointXY{-90.0f, 0.0f}, PointXY{1.0f, 0.0f}}, kXorWhite);
        seg(cp[0], cp[1]);
      };
      arc();
      cp[1] = pt;
      arc();
      return db::Ok();
    }
    case kKindSolid:
      // The shadow lines are wiped once per action, then the solid shares the rectangle band of
      // the cases below.
      if (st.FirstMovePending) {
        HGN_TRY(wipeShadowLines());
        st.FirstMovePending = false;
      }
      [[fallthrough]];
    case kKindPath:
    case kKindTable:
    case kKindPicture:
      band.RectFrame(cp[0], cp[1], kXorWhite);
      cp[1] = pt;
      band.RectFrame(cp[0], cp[1], kXorWhite);
      return db::Ok();
    case kKindPlot: {
      if (p.Kind == kKindPlot) {
        if (st.FirstMovePending) {
          HGN_TRY(wipeMeasureLines());
          st.FirstMovePending = false;
        }
        // Both refusals come before any drawing or change of the click points, so the last
        // accepted triangle stays on the screen while the pointer is over a road or on the wrong
        // side of the site side.
        HGN_TRY_ASSIGN(const bool crossed, RoadOverlaps(c.db, c.layer,
                                                        {edit_detail::Real(cp[3]), edit_detail::Real(cp[2]),
                                                         edit_detail::Real(pt)}));
        if (crossed) return db::Ok();
        if (PtLineDist(Segment{cp[3], cp[2]}, pt) >= 0.0f) return db::Ok();
        if (const PickScene* s = c.win.Scene()) SiteVertexSnap(*s, p.Dms, p.SubIndex, pt);
        DrawPolylinePen(dc, std::vector<PointXY>{cp[3], cp[1], cp[2]}, kWhite);
        cp[1] = pt;
        DrawPolylinePen(dc, std::vector<PointXY>{cp[3], cp[1], cp[2]}, kWhite);
        return db::Ok();
      }
      const PointXY apex = FreeTriangleApex(cp[0], pt);
      HGN_TRY_ASSIGN(const bool crossed, RoadOverlaps(c.db, c.layer,
                                                      {edit_detail::Real(cp[0]), edit_detail::Real(pt),
                                                       edit_detail::Real(apex)}));
      if (crossed) return db::Ok();
      DrawPolylinePen(dc, std::vector<PointXY>{cp[0], cp[1], cp[2], cp[3]}, kWhite);
      // The end and the apex are replaced together, because the next erase reads both.
      cp[1] = pt;
      cp[2] = apex;
      DrawPolylinePen(dc, std::vector<PointXY>{cp[0], cp[1], cp[2], cp[3]}, kWhite);
      return db::Ok();
    }
    case kKindRoad: {
      if (st.FirstMovePending) {
        HGN_TRY(wipeMeasureLines());
        st.FirstMovePending = false;
      }
      if (p.Kind == kKindPlot) {
        Segment far;
        if (!RoadFarSide(cp[3], cp[2], pt, far)) return db::Ok();
        HGN_TRY_ASSIGN(const bool crossed,
                       SiteOverlaps(c.db, c.layer, Segment{edit_detail::Real(far[0]), edit_detail::Real(far[1])}));
        if (crossed) return db::Ok();
        // The previous far side is not stored; it is rebuilt from the old end's distance to the
        // side. Moving parallel to the side therefore leaves the band where it is.
        const Segment before = FarSideAt(cp[3], cp[2], PtLineDist(Segment{cp[3], cp[2]}, cp[1]));
        seg(before[0], before[1]);
        cp[1] = pt;
        seg(far[0], far[1]);
        return db::Ok();
      }
      HGN_TRY_ASSIGN(const bool crossed,
                     SiteOverlaps(c.db, c.layer, Segment{edit_detail::Real(cp[0]), edit_detail::Real(pt)}));
      if (crossed) return db::Ok();
      seg(cp[0], cp[1]);
      cp[1] = pt;
      cp[2] = pt;
      seg(cp[0], cp[1]);
      return db::Ok();
    }
    case kKindPlane: {
      if (st.FirstMovePending) {
        HGN_TRY(wipeShadowLines());
        st.FirstMovePending = false;
      }
      // The release check in PlaneVertexDragCheck uses the same condition, so the two must be
      // changed together.
      if (p.Kind == kKindPlane && p.Part != kPickHandle && (p.Vertex > 0 || p.SubIndex > 0)) {
        Segment edge;
        HGN_TRY(PlaneStartEdge(c.db, p, edge));
        DrawPolylinePen(dc, PlaneBand(edge, cp), kWhite);
        cp[1] = pt;
        DrawPolylinePen(dc, PlaneBand(edge, cp), kWhite);
        return db::Ok();
      }
      seg(cp[0], cp[1]);
      cp[1] = pt;
      seg(cp[0], cp[1]);
      return db::Ok();
    }
    case kKindMarker: {
      int16_t line = 0, row = 0;
      HGN_TRY_ASSIGN(const bool on, MLPick(c.db, c.layer, ly.BMLDsp, pt, line, row));
      (void)on;
      // Kept in the pick so that the next step can erase this band along the same rows; both are
      // passed on as 0 unless the pick sets them.
      p.Vertex = line;
      p.Lns = row;
      const bool pressOnLine = kept.Kind == kKindMarker && kept.SubIndex > 0;
      const int16_t pressLine = pressOnLine ? kept.Dms : int16_t{0};
      const int16_t pressRow = pressOnLine ? kept.SubIndex : int16_t{0};
      HGN_TRY(MarkerBand(c, dc, pressLine, pressRow, kept.Vertex, kept.Lns));
      cp[1] = pt;
      return MarkerBand(c, dc, pressLine, pressRow, p.Vertex, p.Lns);
    }
    default: return db::Ok();
  }
}

}  // namespace

db::Status DragFeedback(MouseContext& c, const PointXY& pointer, const PointXY& offset) {
  return BandStep(c, Plus(pointer, offset), false);
}

db::Status DragEndSnap(MouseContext& c, const PointXY& release, const PointXY& offset) {
  MouseActionState& st = MouseAction();
  ClickPointSet& cp = st.ClickPoints;
  // Tests the last band end, not the release point: a drag that never got beyond 3 pixels has no
  // band to snap.
  if (!Beyond3Pixels(cp[0], cp[1])) return db::Ok();
  PointXY pt = Plus(release, offset);
  const PointXY before = pt;
  const PickScene* s = c.win.Scene();
  if (s == nullptr) return db::Status::Error(QStringLiteral("the layer cannot be read"));
  const PickState& p = Pick();
  if (!(c.tool == 0 && p.Part == kPickBody)) {
    ReleasePointSnap(*s, c.tool, s->LayerRow.NowLB, pt);
    // The step is forced because the snapped point may lie within 3 pixels of the press, where a
    // normal step would do nothing.
    if (!(pt == before)) HGN_TRY(BandStep(c, pt, true));
  } else if (p.Kind != 0) {
    // A body drag snaps the whole selection rather than a single point, then repeats the erase,
    // move and draw order of SelectionStep.
    FcsList& list = SelectionList();
    HGN_TRY(SelectionMoveSnap(*s, c.tool, list, cp[1], pt));
    if (!(pt == before)) {
      gdi::Dc& dc = c.win.Dc();
      if (st.OutlineShown) HGN_TRY(OutlineDraw(c, dc));
      const DragPoints drag{cp[0], cp[1], st.HandleRefPoints};
      HGN_TRY(FcsDragMove(c.db, c.layer, list, drag, c.undo[8], pt));
      cp[1] = pt;
      HGN_TRY(OutlineDraw(c, dc));
      st.OutlineShown = true;
    }
  }
  // The commit counts this as a drag despite its zero length, so snapping back onto the press does
  // not turn it into a click.
  if (cp[1] == cp[0]) st.EndedOnStart = true;
  return db::Ok();
}

}  // namespace hgn
