/*
 * Draws the selection's grips into a device context and marks the matching list rows.
 * DrawSelectionGrips works on a PickScene: it draws the current object first through Current, then
 * the rows held in FcsObj through Other. Both send their points through DrawGrip, which uses one
 * shared DrawnGrips record so that points meeting on the screen get a single grip. List rows met
 * on the way are collected and their flags written only after the drawing, inside a savepoint,
 * together with the boundary line copies that sites and roads may need.
 */
#include "edit/selection_grips.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "edit/dc_feedback.h"
#include "edit/edit_support.h"
#include "edit/selection_rows.h"
#include "edit/xor_draw.h"
#include "geometry/coords.h"
#include "geometry/drag_feedback.h"
#include "geometry/faces.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "regulation/line_tables.h"
#include "render/primitives.h"

namespace hgn {

// Returns the lowest index among the grips recorded within one pixel of the point, or -1. For
// pixel 100, 50 the nine cells 99 to 101 by 49 to 51 are looked up, so the cost does not grow with
// the number of grips.
int32_t DrawnGrips::Find(int32_t px, int32_t py) const {
  int32_t best = -1;
  auto take = [&best](int32_t i) {
    if (i >= 0 && (best < 0 || i < best)) best = i;
  };
  for (int32_t dx = -1; dx <= 1; ++dx)
    for (int32_t dy = -1; dy <= 1; ++dy) {
      auto it = at_.find(Key(px + dx, py + dy));
      if (it == at_.end()) continue;
      // first is merely the cell's earliest arrival: Move can bring a low index into a cell that
      // already has a higher one. The rest of the cell must therefore be compared as well.
      take(it->second.first);
      for (int32_t i : it->second.more) take(i);
    }
  return best;
}

// The index is the position in pixels_ and stays the same for the grip's life; Move changes only
// the pixel behind it. A second grip on an occupied pixel goes to more, so neither is lost.
void DrawnGrips::Append(int32_t px, int32_t py) {
  const auto index = static_cast<int32_t>(pixels_.size());
  Cell& c = at_[Key(px, py)];
  if (c.first < 0)
    c.first = index;
  else
    c.more.push_back(index);
  pixels_.emplace_back(px, py);
}

// The index must come from Find or otherwise be within pixels_, as it is not checked here.
void DrawnGrips::Move(int32_t index, int32_t px, int32_t py) {
  auto& [ox, oy] = pixels_[static_cast<size_t>(index)];
  Cell& old = at_[Key(ox, oy)];
  if (old.first == index) {
    old.first = -1;
    // The next index waiting in the cell is promoted, so a negative first comes to mean that the
    // cell is empty.
    if (!old.more.empty()) {
      old.first = old.more.front();
      old.more.erase(old.more.begin());
    }
  } else {
    std::erase(old.more, index);
  }
  // The emptied cell is removed while ox and oy still hold the old pixel, since they refer into
  // pixels_ and are overwritten next. The reference old must not be used after this. A move onto
  // the same pixel also works, because the cell is then created afresh.
  if (old.first < 0) at_.erase(Key(ox, oy));
  ox = px;
  oy = py;
  Cell& now = at_[Key(px, py)];
  if (now.first < 0)
    now.first = index;
  else
    now.more.push_back(index);
}

namespace {

void Square(gdi::Dc& dc, const PointXY& p, bool filled, int color, int16_t n) {
  RectL r;
  HandleRect(r, p, n);
  DrawInvColorRect(dc, r, filled, color);
}

int32_t GripPixel(float v, float tpp) {
  const double q = std::floor(static_cast<double>(v) / tpp + 0.5);
  return static_cast<int32_t>(std::clamp(q, -2.0e9, 2.0e9));
}

}  // namespace

// A normal grip gives way to one already recorded within a pixel, whatever the fill or colour of
// either, so the order of calls decides which one shows. A larger grip does not give way; it takes
// over the record that was found.
void DrawGrip(gdi::Dc& dc, const PointXY& p, DrawnGrips& grips, bool filled, int color, bool larger) {
  // NaN or infinity has no pixel, and NaN would pass through the clamp into an undefined cast.
  if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
  const ConvState& c = Conv();
  const int32_t px = GripPixel(p.X, c.ScreenTpp.X), py = GripPixel(p.Y, c.ScreenTpp.Y);
  const int32_t found = grips.Find(px, py);
  if (found >= 0) {
    if (!larger) return;
    Square(dc, p, filled, color, 2);
    // The record moves to the larger grip's pixel under its old index, so later points are
    // compared with the new place and no second entry appears.
    grips.Move(found, px, py);
    Square(dc, p, filled, color, 3);
    return;
  }
  Square(dc, p, filled, color, larger ? 3 : 2);
  grips.Append(px, py);
}

namespace {

const gdi::Rgb kGreyXor = gdi::Complement(Color16(kGripGrey));

using edit_detail::Mid;
using edit_detail::PaperZmn;
using edit_detail::Zmn;

// State of one drawing pass. The instance is filled by position in DrawSelectionGrips, so a member
// added or reordered here must be matched there.
struct GripMarks {
  gdi::Dc& dc;
  const PickScene& s;
  const PlaneOutlineFn& outline;
  bool mark;
  DrawnGrips grips;
  std::vector<Segment> outlineSegments;
  std::vector<int16_t> flagged;  // list rows whose Fcs becomes `mark`
  bool boundary = false;

  void Grip(const PointXY& p, bool filled, int color = kGripBlue, bool larger = false) {
    DrawGrip(dc, p, grips, filled, color, larger);
  }
  // Point `edge` larger first, then the others in index order.
  void LargerFirst(const std::vector<PointXY>& pts, int16_t edge, bool filled, int color) {
    // With the larger grip already recorded, an ordinary point within a pixel of it is dropped
    // instead of covering it. For a line with edge 2 the order is second end, midpoint, first end.
    // An edge outside the list leaves all the points normal.
    if (edge >= 0 && static_cast<size_t>(edge) < pts.size()) Grip(pts[static_cast<size_t>(edge)], filled, color, true);
    for (size_t i = 0; i < pts.size(); ++i)
      if (static_cast<int16_t>(i) != edge) Grip(pts[i], filled, color);
  }
  void Flag(int16_t lns) {
    if (lns > 0) flagged.push_back(lns);
  }

  // A plane's laid-out outline with its grey grips; the outline's points.
  bool Outline(const ScenePlane& p, std::array<PointXY, 5>& o) {
    // The outline function may be empty. The caller's array is then left as it was, and false
    // tells it to draw only the plane's own points.
    if (!outline) return false;
    outline(p, o);
    DrawPixel(dc, o[4], kGreyXor);
    return true;
  }

  // Draws the end points of the path's displayed lines and arcs and descends into nested paths. A
  // member that is not displayed is skipped with everything below it, and its row is not flagged.
  void PathMembers(int16_t k, bool filled, std::set<int16_t>& seen) {
    // A path reached twice is handled once, which also ends the recursion should paths contain
    // each other.
    if (!seen.insert(k).second) return;
    for (const SceneMember& m : s.PList(k)) {
      if (!m.Disp) continue;
      const int16_t row = s.ListRowOf(m.Obj, m.Dms);
      if (m.Obj == 2) {
        if (const SceneLine* l = PickScene::At(s.Lines, m.Dms)) {
          Grip(Zmn(l->Pt[0]), filled);
          Grip(Zmn(l->Pt[1]), filled);
        }
      } else if (m.Obj == 3) {
        if (const SceneArc* a = PickScene::At(s.Arcs, m.Dms)) {
          Grip(Zmn(a->Pt[0]), filled);
          Grip(Zmn(a->Pt[1]), filled);
        }
      } else if (m.Obj == 4) {
        PathMembers(m.Dms, filled, seen);
      }
      Flag(row);
    }
  }

  // Same walk as PathMembers, for solids: planes give grips and outline edges, nested solids
  // recurse.
  void SolidMembers(int16_t k, bool filled, std::set<int16_t>& seen) {
    if (!seen.insert(k).second) return;
    for (const SceneMember& m : s.SList(k)) {
      if (!m.Disp) continue;
      const int16_t row = s.ListRowOf(m.Obj, m.Dms);
      if (m.Obj == 7) {
        if (const ScenePlane* p = PickScene::At(s.Planes, m.Dms)) {
          std::array<PointXY, 5> o{};
          const bool laid = Outline(*p, o);
          if (laid) {
            Grip(o[4], false, kGripGrey);
            // The middle point has had its grip, so its slot is reused for the first corner. The
            // loop below can then take o[i] to o[i + 1] for all four edges, the last one running
            // from o[3] back to o[0].
            o[4] = o[0];
          }
          for (size_t i = 0; i < 4; ++i) {
            if (laid) {
              Grip(o[i], false, kGripGrey);
              // Edges are gathered rather than drawn here, so that XorSegmentsOnce receives those
              // of every plane, nested solids included, in one call.
              outlineSegments.push_back({o[i], o[i + 1]});
            }
            Grip(Zmn(p->Pt[i]), filled);
          }
        }
      } else if (m.Obj == 8) {
        SolidMembers(m.Dms, filled, seen);
      }
      Flag(row);
    }
  }

  // Table A: the current object.
  void Current(const LBRow& lb, int16_t edge) {
    switch (lb.Obj) {
      case 1:
        if (const SceneCompas* c = PickScene::At(s.Compasses, lb.Dms)) {
          // The tip lies CLeng from the compass point, against the direction of the angle. With
          // angle 0, length 10 and the point at 50, 80 it is at 50, 70.
          const double a = CompassAngle(s.LayerRow.Azimuth);
          const PointXY tip{Sng(c->Pt.X - static_cast<double>(c->CLeng) * std::sin(a)),
                            Sng(c->Pt.Y - static_cast<double>(c->CLeng) * std::cos(a))};
          Grip(PaperZmn(c->Pt), true, kGripBlue, edge == 0);
          Grip(PaperZmn(tip), true, kGripBlue, edge == 1);
        }
        break;
      case 2:
        if (const SceneLine* l = PickScene::At(s.Lines, lb.Dms))
          LargerFirst({Zmn(Mid(l->Pt[0], l->Pt[1])), Zmn(l->Pt[0]), Zmn(l->Pt[1])}, edge, true, kGripBlue);
        break;
      case 3:
        if (const SceneArc* a = PickScene::At(s.Arcs, lb.Dms))
          LargerFirst({Zmn(a->At[0]), Zmn(a->Pt[0]), Zmn(a->Pt[1]), Zmn(a->At[1])}, edge, true, kGripBlue);
        break;
      case 4:
        if (const ScenePath* p = PickScene::At(s.Paths, lb.Dms)) {
          Grip(Zmn({Sng((static_cast<double>(p->Rect.Left) + p->Rect.Right) / 2),
                     Sng((static_cast<double>(p->Rect.Top) + p->Rect.Bottom) / 2)}),
               true, kGripBlue, edge == 0);
          std::set<int16_t> seen;
          PathMembers(lb.Dms, true, seen);
        }
        break;
      case 5:
        if (const ScenePlot* p = PickScene::At(s.Plots, lb.Dms)) {
          DcFeedbackDrawer fd(dc);
          PlotBaseLineXor(fd, p->Pt, p->Zp);
          std::array<PointXY, 4> h{};
          if (PlotBaseLinePts(p->Pt, p->Zp, h)) {
            DrawPixel(dc, h[3], kGreyXor);
            // The helper's fourth point is put first so that it answers to edge 0 and the other
            // three to edges 1 to 3, matching the centroid and corners below.
            LargerFirst({h[3], h[0], h[1], h[2]}, edge, false, kGripGrey);
          }
          PointXY centre;
          float value = 0.0f;
          TriCentroidVal(p->Pt, TriVals{p->Zp[0], p->Zp[1], p->Zp[2]}, centre, value);
          LargerFirst({Zmn(centre), Zmn(p->Pt[0]), Zmn(p->Pt[1]), Zmn(p->Pt[2])}, edge, true, kGripBlue);
        }
        break;
      case 6:
        if (const SceneRoad* r = PickScene::At(s.Roads, lb.Dms)) {
          std::array<PointXY, 3> e{};
          if (OffsetSegmentPoints(r->Pt, r->Zp[0], r->Zp[1], e)) {
            DrawPolylinePen(dc, std::array<PointXY, 2>{e[0], e[1]}, kGreyXor);
            LargerFirst({e[2], e[0], e[1]}, edge, false, kGripGrey);
          }
          LargerFirst({Zmn(Mid(r->Pt[0], r->Pt[1])), Zmn(r->Pt[0]), Zmn(r->Pt[1])}, edge, true, kGripBlue);
          boundary = true;
        }
        break;
      case 7:
        if (const ScenePlane* p = PickScene::At(s.Planes, lb.Dms)) {
          std::array<PointXY, 5> o{};
          if (Outline(*p, o)) {
            Grip(o[4], false, kGripGrey, edge == 0);
            DrawPolylinePen(dc, std::array<PointXY, 5>{o[0], o[1], o[2], o[3], o[0]}, kGreyXor);
            for (int16_t i = 0; i < 4; ++i) Grip(o[static_cast<size_t>(i)], false, kGripGrey, edge == i + 1);
          }
          std::array<PointXY, 5> pt{};
          for (size_t i = 0; i < 5; ++i) pt[i] = Zmn(p->Pt[i]);
          if (edge >= 1 && edge <= 4) Grip(pt[static_cast<size_t>(edge) - 1], true, kGripBlue, true);
          // Corners lying on this reference are left out: the enlarged corner when one is chosen,
          // otherwise the centre. The enlarged corner is at distance zero from itself, so it is
          // not offered twice.
          const PointXY ref = edge >= 1 && edge <= 4 ? pt[static_cast<size_t>(edge) - 1] : pt[4];
          for (size_t i = 0; i < 4; ++i) {
            // Half-even rounding makes a difference of exactly 0.5 count as none, while 0.6 rounds
            // to 1 and keeps the corner. Both axes must agree.
            const bool same = vb::RoundHalfEven(std::fabs(static_cast<double>(pt[i].X) - ref.X)) == 0 &&
                              vb::RoundHalfEven(std::fabs(static_cast<double>(pt[i].Y) - ref.Y)) == 0;
            if (!same) Grip(pt[i], true);
          }
          Grip(pt[4], true, kGripBlue, edge == 0);
        }
        break;
      case 8:
        if (const SceneSolid* p = PickScene::At(s.Solids, lb.Dms)) {
          Grip(Zmn({Sng((static_cast<double>(p->Rect.Left) + p->Rect.Right) / 2),
                     Sng((static_cast<double>(p->Rect.Top) + p->Rect.Bottom) / 2)}),
               true, kGripBlue, edge == 0);
          std::set<int16_t> seen;
          SolidMembers(lb.Dms, true, seen);
          XorSegmentsOnce(dc, outlineSegments);
          outlineSegments.clear();
        }
        break;
      case 9:
        // A marker has one point, so its grip is the larger one whatever the edge.
        if (const PointXY* m = PickScene::At(s.Markers, lb.Dms)) Grip(Zmn(*m), true, kGripBlue, true);
        break;
      case 10:
      case 11:
        if (const SceneBox* b = PickScene::At(lb.Obj == 10 ? s.Tables : s.Pictures, lb.Dms))
          for (const PointXY& q : BoxCorners(b->Rect)) Grip(PaperZmn(q), true);
        break;
      default: break;
    }
  }

  static std::array<PointXY, 4> BoxCorners(const FrameRect& r) {
    return {PointXY{r.Left, r.Top}, PointXY{r.Left, r.Bottom}, PointXY{r.Right, r.Bottom}, PointXY{r.Right, r.Top}};
  }

  // Table B: every other selected row, outlined normal grips.
  void Other(int16_t kind, int16_t dms) {
    // Paths and solids have no case here: such a row is still flagged by the caller, but gets no
    // grips of its own.
    switch (kind) {
      case 1:
        if (const SceneCompas* c = PickScene::At(s.Compasses, dms)) {
          const double a = CompassAngle(s.LayerRow.Azimuth);
          Grip(PaperZmn(c->Pt), false);
          Grip(PaperZmn({Sng(c->Pt.X - static_cast<double>(c->CLeng) * std::sin(a)),
                      Sng(c->Pt.Y - static_cast<double>(c->CLeng) * std::cos(a))}),
               false);
        }
        break;
      case 2:
        if (const SceneLine* l = PickScene::At(s.Lines, dms))
          for (const PointXY& q : l->Pt) Grip(Zmn(q), false);
        break;
      case 3:
        if (const SceneArc* a = PickScene::At(s.Arcs, dms))
          for (const PointXY& q : a->Pt) Grip(Zmn(q), false);
        break;
      case 5:
        if (const ScenePlot* p = PickScene::At(s.Plots, dms))
          for (const PointXY& q : p->Pt) Grip(Zmn(q), false);
        boundary = true;
        break;
      case 6:
        if (const SceneRoad* r = PickScene::At(s.Roads, dms))
          for (const PointXY& q : r->Pt) Grip(Zmn(q), false);
        boundary = true;
        break;
      case 7:
        if (const ScenePlane* p = PickScene::At(s.Planes, dms))
          for (size_t i = 0; i < 4; ++i) Grip(Zmn(p->Pt[i]), false);
        break;
      case 9:
        if (const PointXY* m = PickScene::At(s.Markers, dms)) Grip(Zmn(*m), false);
        break;
      case 10:
      case 11:
        if (const SceneBox* b = PickScene::At(kind == 10 ? s.Tables : s.Pictures, dms))
          for (const PointXY& q : BoxCorners(b->Rect)) Grip(PaperZmn(q), false);
        break;
      default: break;
    }
  }
};

}  // namespace

db::Status DrawSelectionGrips(gdi::Dc& dc, db::Database& db, int16_t layer, bool& boundaryDisplay, bool mark,
                              const PlaneOutlineFn& planeOutline) {
  // Nothing selected and no current object (as after a delete): no mark is
  // drawn and no row changes, so the layer's objects need not be read.
  if (mark) {
    // The short way is taken only when marking. Clearing goes on to load the full scene, as its
    // flags must be reset even with no rows left.
    HGN_TRY_ASSIGN(const selection_detail::SharedFcsRows sel, selection_detail::ReadSharedFcsRows(db));
    if (sel.rows->empty()) {
      HGN_TRY_ASSIGN(const PickScene head, PickScene::LoadLayerRow(db, layer));
      if (head.LayerRow.NowLB <= 0) return DrawSelectionGrips(dc, db, head, boundaryDisplay, mark, planeOutline);
    }
  }
  HGN_TRY_ASSIGN(const PickScene s, PickScene::Load(db, layer));
  return DrawSelectionGrips(dc, db, s, boundaryDisplay, mark, planeOutline);
}

db::Status DrawSelectionGrips(gdi::Dc& dc, db::Database& db, const PickScene& s, bool& boundaryDisplay, bool mark,
                              const PlaneOutlineFn& planeOutline) {
  const int16_t layer = s.Layer;
  HGN_TRY_ASSIGN(const selection_detail::SharedFcsRows sel, selection_detail::ReadSharedFcsRows(db));
  const std::vector<selection_detail::KeyedRow>& rows = *sel.rows;
  const SceneLayer& L = s.LayerRow;
  GripMarks m{dc, s, planeOutline, mark, {}, {}, {}, false};
  SetClipRect(dc, MarginRect{L.Merge.Left, L.Merge.Top, L.Merge.Right, L.Merge.Bottom});

  // Indexed by the list row number itself, so element 0 stays unused. Row numbers outside the
  // loaded list are ignored.
  std::vector<bool> listed(s.List.size(), false);  // rows FcsObj holds
  for (const auto& r : rows)
    if (r.Row.Lns > 0 && static_cast<size_t>(r.Row.Lns) < listed.size()) listed[static_cast<size_t>(r.Row.Lns)] = true;

  const int16_t now = L.NowLB;
  const bool hasCurrent = now > 0 && static_cast<size_t>(now) < s.List.size();
  // The current object goes first so that its filled and larger grips take their pixels; outlined
  // grips of other rows falling there are then dropped.
  if (hasCurrent) m.Current(s.List[static_cast<size_t>(now)], L.NowEdg);
  std::vector<bool> flag(s.List.size(), false);
  for (size_t i = 0; i < s.List.size(); ++i) flag[i] = s.List[i].Fcs;
  if (hasCurrent) {
    m.Flag(now);
    if (listed[static_cast<size_t>(now)]) flag[static_cast<size_t>(now)] = mark;
  }
  for (const auto& r : rows) {
    const int16_t lns = r.Row.Lns;
    const bool inList = lns > 0 && static_cast<size_t>(lns) < s.List.size();
    // Here the row is known to be listed, so its entry in flag equals mark. When marking, the
    // current object is skipped because Current has drawn it; when clearing, it continues to
    // Other.
    if (inList && lns == now && flag[static_cast<size_t>(lns)]) continue;
    m.Other(r.Row.Obj, r.Row.Dms);
    if (inList) {
      m.Flag(lns);
      flag[static_cast<size_t>(lns)] = mark;
    }
  }
  // The flags that change, only on rows that FcsObj holds.
  std::vector<int16_t> on;
  // Group members are flagged even if FcsObj does not hold them, so the listed test drops them
  // here, and rows already in the wanted state cause no write. When clearing nothing is collected,
  // since ClearFcs below covers the layer.
  for (int16_t lns : m.flagged) {
    const auto i = static_cast<size_t>(lns);
    if (i >= s.List.size() || !listed[i] || s.List[i].Fcs == mark) continue;
    if (mark) on.push_back(lns);
  }
  // A row can be flagged both as a member of the current group and as a selected row: 5, 3, 5
  // becomes 3, 5.
  std::sort(on.begin(), on.end());
  on.erase(std::unique(on.begin(), on.end()), on.end());
  // The flag changes and the boundary copies belong together, and Commit is reached only if each
  // write succeeds. What has been drawn by then is not covered by the savepoint.
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(ListFcsSet(db, layer, on, true));
  if (!mark) {
    HGN_TRY(ClearFcs(db, layer));
  } else if (m.boundary) {
    // The lines the edit of a site or a road ends with: the copies of the
    // shown ones, or none when they are off (a display left over from an
    // earlier selection would show empty copies).
    if (L.BMLDsp) HGN_TRY(BMLCopy(db, layer, "Fcs", true));
    // Assigned only when marking with a boundary object met; in other cases the caller's value is
    // left alone.
    boundaryDisplay = L.BMLDsp;
  }
  SetClipRect(dc, MarginRect{});
  return sp.Commit();
}

}  // namespace hgn
