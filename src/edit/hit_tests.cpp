/*
 * Decides what a mouse press lands on by running geometric tests in a fixed order over one shared
 * record, Pick(). PickAtPoint blanks the record, tries a measurement line or the objects, then the
 * origin mark and last the margin frame. The object search starts with the current object, walks
 * the other list rows from the last down, and weighs overlapping planes against each other. Tests
 * write the record through Hit(...), and loops stop when Hit() finds a nonzero Kind, so a search
 * must begin with Kind 0. Points arrive by reference and can be moved by a hit, which is why
 * several steps work on a copy.
 */
#include "edit/hit_tests.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "edit/edit_support.h"
#include "edit/mouse_action.h"
#include "edit/snaps.h"
#include "geometry/arc_cross.h"
#include "geometry/coords.h"
#include "geometry/drag_feedback.h"
#include "geometry/hit_snap.h"
#include "geometry/part_overlay.h"
#include "model/kind_rows.h"
#include "model/object_queries.h"
#include "model/row_geometry.h"
#include "model/rules_support.h"
#include "platform/db/try.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/gdi/region.h"
#include "regulation/sun_azimuth.h"
#include "render/path_corners.h"
#include "render/path_objects.h"
#include "render/primitives.h"

namespace hgn {
namespace {

using edit_detail::Zmn;

// PickStateSet overwrites the whole record, so the present Shift is read and handed back in;
// otherwise a hit would lose it.
void Hit(int16_t kind, int16_t part, int16_t dms, int16_t lns, int16_t vertex, int16_t sub) {
  PickStateSet(kind, part, dms, lns, vertex, sub, Pick().Shift);
}
// Origin and margin results keep Kind 0 and so do not count as a hit here; those are told apart by
// Part.
bool Hit() { return Pick().Kind != 0; }

// Takes its point by value because PaperToZmn converts in place, leaving the caller's paper
// coordinates usable for further points.
PointXY PaperZmn(PointXY p) {
  PaperToZmn(p);
  return p;
}

// Whether the polygon region of the device pixels holds the point's pixel
// (ScreenTpp, by the rule of CornerPixels). A point without a pixel lies in
// no region.
bool RegionHolds(const std::vector<gdi::PointL>& px, const PointXY& pt) {
  // Fewer than three corners enclose nothing, and the box below reads px[0], so an empty list has
  // to leave here.
  if (px.size() < 3) return false;
  const ConvState& c = Conv();
  const std::optional<int32_t> atX = AxisPixel(pt.X, c.ScreenTpp.X);
  const std::optional<int32_t> atY = AxisPixel(pt.Y, c.ScreenTpp.Y);
  if (!atX || !atY) return false;
  const int32_t x = *atX, y = *atY;
  int32_t l = px[0].x, r = px[0].x, t = px[0].y, b = px[0].y;
  for (const gdi::PointL& p : px) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  // Cheap rejection before a region is built. With l = 10 and r = 20, pixel 19 goes on to the
  // region test and pixel 20 is already outside.
  if (x < l || x >= r || y < t || y >= b) return false;  // the region never reaches beyond its box
  // Only the pixels about the point matter: a far larger polygon (a high
  // magnification) is cut to them first, as building its region costs in
  // proportion to the pixels it spans.
  const gdi::RectI near = gdi::Inflated(gdi::RectI{x, y, x, y}, 1024);
  // The cut edges lie about 1024 pixels from the tested pixel, so clipping cannot change whether
  // that pixel is inside.
  return gdi::Region::FromPolygon(gdi::ClipPolygon(px, near), gdi::PolyFill::Alternate).Contains(x, y);
}

// A point of the compass at distance r in direction t (paper mm, Y down).
PointXY CompassPt(const PointXY& c, double r, double t) {
  // Direction 0 points up the paper: r = 10 gives (X, Y - 10). A direction of pi / 2 gives (X -
  // 10, Y), so with X running right angles grow anticlockwise, and subtracting an angle turns
  // clockwise.
  return PaperZmn({Sng(c.X - r * std::sin(t)), Sng(c.Y - r * std::cos(t))});
}

bool SegHit(const PointXY& a, const PointXY& b, PointXY& pt) { return PtNearSeg(Segment{a, b}, pt); }

// Table and picture: the rectangle in whole window units, the point cut to them.
bool BoxHolds(const FrameRect& r, const PointXY& pt) {
  // Edges are rounded but the point is truncated, with left and top inside and right and bottom
  // outside. Edges at 10.4 and 20.6 become 10 and 21, so a point at 20.9 counts as 20 and is held,
  // while 21.0 is not.
  const PointXY a = PaperZmn({r.Left, r.Top}), b = PaperZmn({r.Right, r.Bottom});
  const double x = std::trunc(static_cast<double>(pt.X)), y = std::trunc(static_cast<double>(pt.Y));
  return x >= std::nearbyint(a.X) && x < std::nearbyint(b.X) && y >= std::nearbyint(a.Y) &&
         y < std::nearbyint(b.Y);
}

// Height of a corner in window units: the Y that (0, h) takes on the screen.
float HeightZmn(float h) { return Zmn({0.0f, h}).Y; }

// Picks one corner out of several that coincide on the screen. The list holds 1-based corner
// numbers in ascending order, as PlaneHitTest gathers them, so each is lowered by one to index Zp.
int16_t CornerChoice(const std::vector<int16_t>& c, const ScenePlane& p) {
  // Taking the difference of two converted heights cancels any offset in the conversion, so the
  // limit of 3 is a length in window units and its real size varies with the magnification.
  auto dz = [&](int16_t i, int16_t j) {
    return std::fabs(static_cast<double>(HeightZmn(p.Zp[static_cast<size_t>(i - 1)])) -
                     HeightZmn(p.Zp[static_cast<size_t>(j - 1)]));
  };
  switch (c.size()) {
    case 1: return c[0];
    case 2: {
      const bool apart = dz(c[0], c[1]) >= 3;
      // Corners run round the outline, so in the pair 1 and 4 corner 4 comes first. The rule is
      // thus the same for both returns: heights apart give the earlier corner, near-equal heights
      // the later one.
      if (c[0] == 1 && c[1] == 4) return apart ? 4 : 1;
      return apart ? c[0] : c[1];
    }
    case 3: {
      // Example with corners 1, 2, 3 at window heights 0, 1 and 10: the first gap is 1, below 3,
      // so corner 2 is returned. The two flags mark the lists that wrap past corner 4, namely 1,
      // 2, 4 and 1, 3, 4.
      const bool far12 = dz(c[0], c[1]) >= 3, far23 = dz(c[1], c[2]) >= 3;
      const bool c2is2and4 = c[1] == 2 && c[2] == 4;
      const bool c1is1and3 = c[0] == 1 && c[1] == 3;
      if (!far12) return c2is2and4 ? c[2] : c[1];
      if (!far23) return c1is1and3 ? c[2] : c[0];
      // Both gaps are large here, so the corner that opens the run round the outline wins: 3 for
      // the run 3, 4, 1, then 4 for the run 4, 1, 2, otherwise the first in the list.
      if (c1is1and3) return c[1];
      if (c2is2and4) return c[2];
      return c[0];
    }
    default: {
      int16_t best = 1;
      // Starting at -1 lets side 1 be accepted even when its heights are equal. No limit applies
      // in this case, so stored heights are compared without conversion.
      double step = -1;
      for (int16_t s = 1; s <= 4; ++s) {
        const int16_t t = s == 4 ? 1 : static_cast<int16_t>(s + 1);
        const double d = std::fabs(static_cast<double>(p.Zp[static_cast<size_t>(s - 1)]) -
                                   p.Zp[static_cast<size_t>(t - 1)]);
        // Equal steps go to the later side. Heights 0, 0, 5, 5 give steps 0, 5, 0, 5, so the
        // result is 4; four equal heights also give 4.
        if (d >= step) {
          step = d;
          best = s;
        }
      }
      return best;
    }
  }
}

db::Status PathHitRec(const PickScene& s, int16_t listRow, int16_t record, PointXY& pt, std::set<int16_t>& seen) {
  // The set is shared by the whole recursion, so a path that contains itself ends here instead of
  // recursing without limit. A path reachable through two parents is tested once.
  if (!seen.insert(record).second) return db::Ok();
  const ScenePath* path = PickScene::At(s.Paths, record);
  if (!path || !s.Db) return db::Ok();
  // Without paint the outline is not built at all, which also spares the three table openings; the
  // search goes straight to the nested paths.
  if (path->PBStyle == 1 || path->PFStyle > 0) {
    const std::string list = PListTable(record);
    // A missing member table is no error: the path then has no inside to hit, and its nested paths
    // are still tried.
    if (s.Db->TableExists(list)) {
      HGN_TRY_ASSIGN(db::Recordset members, s.Db->OpenTable(list));
      HGN_TRY_ASSIGN(db::Recordset lines, s.Db->OpenTable("Line"));
      HGN_TRY_ASSIGN(db::Recordset arcs, s.Db->OpenTable("Arc"));
      std::vector<gdi::PointL> polygon;
      std::vector<PathMemberRef> refs;
      HGN_TRY(PathOutlinePoints(members, lines, arcs, *s.Db, record, path->PCStyle, path->PCSz, polygon, refs));
      if (RegionHolds(polygon, pt)) {
        Hit(kKindPath, kPickBody, record, listRow, 0, 0);
        return db::Ok();
      }
    }
  }
  const std::vector<SceneMember>& m = s.PList(record);
  // Members are tried from the last to the first, and the Hit() condition ends the loop at every
  // level of the recursion once one of them answers.
  for (auto it = m.rbegin(); it != m.rend() && !Hit(); ++it) {
    if (!it->Disp || it->Obj != kKindPath) continue;
    HGN_TRY(PathHitRec(s, s.ListRowOf(kKindPath, it->Dms), it->Dms, pt, seen));
  }
  return db::Ok();
}

void SolidHitRec(const PickScene& s, int16_t listRow, int16_t record, PointXY& pt, std::set<int16_t>& seen) {
  if (!seen.insert(record).second) return;
  const std::vector<SceneMember>& m = s.SList(record);
  for (auto it = m.rbegin(); it != m.rend() && !Hit(); ++it) {
    if (!it->Disp) continue;
    if (it->Obj == kKindPlane) {
      if (!PickScene::At(s.Planes, it->Dms)) continue;
      // The record and row written are those of the solid, not of the member plane whose region
      // held the point.
      if (RegionHolds(PlanePixels(s, it->Dms), pt)) Hit(kKindSolid, kPickBody, record, listRow, 0, 0);
    } else if (it->Obj == kKindSolid) {
      SolidHitRec(s, s.ListRowOf(kKindSolid, it->Dms), it->Dms, pt, seen);
    }
  }
}

}  // namespace

void PickStateSet(int16_t kind, int16_t part, int16_t dms, int16_t lns, int16_t vertex, int16_t subIndex,
                  int16_t shift) {
  Pick() = PickState{kind, part, dms, lns, vertex, subIndex, shift};
}

void LineHitTest(const PickScene& s, int16_t tool, int16_t listRow, int16_t record, PointXY& pt) {
  const SceneLine* l = PickScene::At(s.Lines, record);
  if (!l) return;
  const PointXY e1 = Zmn(l->Pt[0]), e2 = Zmn(l->Pt[1]);
  // Ends are tried before the segment because a point near an end is also near the segment; in the
  // other order an end could hardly be picked.
  if (SnapPointToPoint(e1, pt)) return Hit(kKindLine, kPickVertex, record, listRow, 1, 0);
  if (SnapPointToPoint(e2, pt)) return Hit(kKindLine, kPickVertex, record, listRow, 2, 0);
  if (SegHit(e1, e2, pt)) {
    Hit(kKindLine, kPickBody, record, listRow, 0, 0);
    if (tool != 0) CrossingSnap(s, listRow, listRow, pt);
    return;
  }
  if (l->TFlag && RegionHolds(CornerPixels(l->Wt), pt)) Hit(kKindLine, kPickBody, record, listRow, 0, 0);
}

void ArcHitTest(const PickScene& s, int16_t tool, int16_t listRow, int16_t nowLB, int16_t nowEdg, int16_t record,
                PointXY& pt) {
  const SceneArc* a = PickScene::At(s.Arcs, record);
  if (!a) return;
  // Pt is indexed from 0 while the reported Vertex counts from 1, so i = 2 reads Pt[1].
  for (int16_t i = 1; i <= 2; ++i) {
    if (SnapPointToPoint(Zmn(a->Pt[static_cast<size_t>(i - 1)]), pt)) {
      Hit(kKindArc, kPickVertex, record, listRow, i, 0);
      // The axis handle lies on the end whose angle is 0: the current arc's
      // handle mode takes the handle.
      const float angle = i == 1 ? a->At[2].X : a->At[2].Y;
      // Hit has already stored a vertex result; only Part and Vertex are replaced, so kind, record
      // and row stay as written. The comparison with 0 is exact, so an end angle of 0.001 keeps
      // the vertex.
      if (listRow == nowLB && nowEdg == 3 && angle == 0.0f) {
        Pick().Part = kPickHandle;
        Pick().Vertex = 3;
      }
      return;
    }
  }
  const PointXY c = Zmn(a->At[0]), axis = Zmn(a->At[1]);
  if (SnapPointToPoint(c, pt)) return Hit(kKindArc, kPickHandle, record, listRow, 0, 0);
  if (SnapPointToPoint(axis, pt)) return Hit(kKindArc, kPickHandle, record, listRow, 3, 0);
  if (a->RadDisp && SegHit(c, axis, pt)) return Hit(kKindArc, kPickBody, record, listRow, 0, 0);
  // The arc test works in real coordinates. A copy is converted and written back only on a hit, so
  // a miss leaves pt exactly as it was, free of rounding from a conversion there and back.
  PointXY q = pt;
  ZmnToReal(q);
  if (SnapPointToArc(a->At, q)) {
    Hit(kKindArc, kPickBody, record, listRow, 0, 0);
    pt = Zmn(q);
    if (tool != 0) CrossingSnap(s, listRow, listRow, pt);
    return;
  }
  if (!a->TFlag) return;
  std::vector<gdi::PointL> px;
  if (a->AForm <= 1) {
    // Text along the curve: the band's centre and axis point, its angles,
    // then its width and distance from the curve in window units.
    const ArcRecord band{Zmn(a->Wt[0]), Zmn(a->Wt[1]), a->Wt[2], PointXY{a->At[3].X, 0.0f}};
    WideLineOutline(band, a->Wt[3].X, a->Wt[3].Y, a->ASide, px);
  } else {
    // For the other forms the same Wt array holds the corners of a text box rather than centre,
    // axis point and angles of a band.
    px = CornerPixels(a->Wt);
  }
  if (RegionHolds(px, pt)) Hit(kKindArc, kPickBody, record, listRow, 0, 0);
}

db::Status PathHitTest(const PickScene& s, int16_t listRow, int16_t record, PointXY& pt) {
  // Each call starts with an empty set, so paths visited by an earlier test do not suppress this
  // one.
  std::set<int16_t> seen;
  return PathHitRec(s, listRow, record, pt, seen);
}

std::vector<gdi::PointL> PlanePixels(const PickScene& s, int16_t record) {
  const ScenePlane* p = PickScene::At(s.Planes, record);
  if (!p) return {};
  // Only the first four points of Pt form the outline.
  return CornerPixels(std::span(p->Pt).first<4>());
}

PartRow PlanePartRow(const PickScene& s, int16_t record) {
  PartRow r;
  const ScenePlane* p = PickScene::At(s.Planes, record);
  // An absent plane yields a row without kind or record set; PlaneInsideCheck relies on Knd to
  // reject it.
  if (!p) return r;
  r.Dms = record;
  r.Knd = kKindPlane;
  r.Pt = p->Pt;
  r.Zp = p->Zp;
  r.a = p->a;
  r.d = p->d;
  return r;
}

namespace {

// The handles of the plane's laid-out face: its centre, its corners, its edges.
bool LaidOutFaceHit(const PickScene& s, const ScenePlane& p, int16_t listRow, int16_t record, PointXY& pt,
                    int16_t& count) {
  if (!s.PlaneOutline) return false;
  std::array<PointXY, 5> o;
  // Fills o with the corners in elements 0 to 3 and the centre in element 4, the layout the three
  // searches below index by.
  s.PlaneOutline(p, o);
  bool hit = false;
  if (SnapPointToPoint(o[4], pt)) {
    Hit(kKindPlane, kPickHandle, record, listRow, 0, 0);
    hit = true;
  }
  for (int16_t i = 1; i <= 4 && !hit; ++i)
    if (SnapPointToPoint(o[static_cast<size_t>(i - 1)], pt)) {
      Hit(kKindPlane, kPickHandle, record, listRow, i, 0);
      hit = true;
    }
  for (int16_t i = 1; i <= 4 && !hit; ++i)
    if (SegHit(o[static_cast<size_t>(i - 1)], o[static_cast<size_t>(i % 4)], pt)) {
      // Edge i joins corner i to the next, and the remainder closes the outline: i = 4 joins o[3]
      // to o[0].
      Hit(kKindPlane, kPickHandle, record, listRow, 0, i);
      hit = true;
    }
  // The count is written only on a hit, so a failed try leaves the caller's 0 in place.
  if (hit) count = 1;
  return hit;
}

}  // namespace

void PlaneHitTest(const PickScene& s, int16_t tool, int16_t listRow, int16_t nowLB, int16_t record, PointXY& pt,
                  int16_t& count) {
  count = 0;
  const ScenePlane* p = PickScene::At(s.Planes, record);
  if (!p) return;
  std::array<PointXY, 4> v;
  // Corners are converted once, as both the corner and the edge search use them; p->Pt keeps the
  // real coordinates needed for the edge heights.
  for (size_t i = 0; i < 4; ++i) v[i] = Zmn(p->Pt[i]);

  std::vector<int16_t> corners;
  for (int16_t u = 1; u <= 4; ++u)
    if (SnapPointToPoint(v[static_cast<size_t>(u - 1)], pt)) corners.push_back(u);
  if (!corners.empty()) {
    count = static_cast<int16_t>(corners.size());
    const int16_t c = CornerChoice(corners, *p);
    // The corner number goes into both Vertex and the sub index, whereas an edge hit fills only
    // the sub index.
    return Hit(kKindPlane, kPickVertex, record, listRow, c, c);
  }

  std::vector<int16_t> edges;
  for (int16_t k = 1; k <= 4; ++k) {
    const size_t a = static_cast<size_t>(k - 1), b = k == 4 ? 0 : static_cast<size_t>(k);
    if (SegHit(v[a], v[b], pt)) edges.push_back(k);
  }
  if (!edges.empty()) {
    count = static_cast<int16_t>(edges.size());
    // The last edge found is the fallback. It stands when only one edge was hit, or when no edge
    // in the loop below gives a height above 0.
    int16_t choice = edges.back();
    if (edges.size() > 1) {
      PointXY q = pt;
      ZmnToReal(q);
      double best = 0;
      for (int16_t k : edges) {
        const size_t a = static_cast<size_t>(k - 1), m = k == 4 ? 0 : static_cast<size_t>(k);
        const double L = std::hypot(static_cast<double>(p->Pt[m].X) - p->Pt[a].X,
                                    static_cast<double>(p->Pt[m].Y) - p->Pt[a].Y);
        // An edge this short in plan has no usable direction, and dividing by its length would
        // give a meaningless height.
        if (L <= 0.01) continue;
        const double D = std::hypot(static_cast<double>(q.X) - p->Pt[a].X, static_cast<double>(q.Y) - p->Pt[a].Y);
        // Linear height along the edge at the distance D of the point from its start. Heights 2
        // and 6 over L = 10 with D = 5 give 2 + 4 * 5 / 10 = 4.
        const double z = p->Zp[a] + (static_cast<double>(p->Zp[m]) - p->Zp[a]) * D / L;
        if (z > best) {
          best = z;
          choice = k;
        }
      }
    }
    return Hit(kKindPlane, kPickBody, record, listRow, 0, choice);
  }

  // The test nowLB > 0 keeps a solid without a list row from matching the state in which no object
  // is current. Handles come before the painted inside here, so they win where both lie under the
  // point.
  if (p->Grp > 0 && nowLB > 0 && s.ListRowOf(kKindSolid, p->Grp) == nowLB &&
      LaidOutFaceHit(s, *p, listRow, record, pt, count))
    return;
  if ((p->BStyle == 1 || p->FStyle > 0) && RegionHolds(PlanePixels(s, record), pt)) {
    count = 1;
    return Hit(kKindPlane, kPickBody, record, listRow, 0, 0);
  }
  // Reached only when the inside did not answer, so for a plane that is itself current its painted
  // body takes precedence over these handles.
  if (listRow == nowLB && tool == 0) LaidOutFaceHit(s, *p, listRow, record, pt, count);
}

void SolidHitTest(const PickScene& s, int16_t listRow, int16_t record, PointXY& pt) {
  std::set<int16_t> seen;
  SolidHitRec(s, listRow, record, pt, seen);
}

bool PlaneInsideCheck(const PickScene& s, int16_t other, const PartRow& hit,
                      const std::vector<gdi::PointL>& hitPixels) {
  const PartRow o = PlanePartRow(s, other);
  // A plane always overlaps itself, so the hit plane is excluded by its record number.
  if (o.Knd != kKindPlane || o.Dms == hit.Dms) return false;
  const std::vector<gdi::PointL> otherPixels = PlanePixels(s, other);
  // A plane with fewer than three pixel corners has no region; the overlay's
  // own rules then decide from its corners alone. A region keeps what the
  // sheet shows, as the overlay's do.
  const auto region = [](const std::vector<gdi::PointL>& px) {
    return px.size() >= 3 ? PixelCornersRegion(px) : gdi::Region();
  };
  // PartOverlapOrder also reports which part is above; only its answer on overlap is used here.
  bool above = false;
  return PartOverlapOrder(hit, o, region(hitPixels), region(otherPixels), above);
}

void ObjHitTest(const PickScene& s, int16_t listRow, int16_t kind, int16_t record, int16_t currentRow,
                float azimuth, bool contoursShown, PointXY& pt) {
  const bool current = listRow == currentRow;
  const ConvState& cs = Conv();
  switch (kind) {
    case kKindCompas: {
      const SceneCompas* c = PickScene::At(s.Compasses, record);
      if (!c) return;
      const double L = c->CLeng, a = azimuth, pi = kPi;
      const PointXY C = PaperZmn(c->Pt), T = CompassPt(c->Pt, L, a);
      if (SnapPointToPoint(C, pt)) return Hit(kind, kPickVertex, record, listRow, 0, 0);
      if (SnapPointToPoint(T, pt)) return Hit(kind, kPickVertex, record, listRow, 1, 0);
      switch (c->CStyle) {
        case 0:
        case 1: {
          // These styles are hit as a full disc, not just on its rim: the radius is the window
          // distance to the tip plus three pixels. A tip 100 units away with 2 units per pixel
          // gives a reach of 106.
          const double reach = std::hypot(static_cast<double>(T.X) - C.X, static_cast<double>(T.Y) - C.Y) +
                               3.0 * cs.ScreenTpp.X;
          if (std::hypot(static_cast<double>(pt.X) - C.X, static_cast<double>(pt.Y) - C.Y) <= reach)
            Hit(kind, kPickBody, record, listRow, 0, 0);
          return;
        }
        case 2:
          // The line runs through the centre, from the point opposite the tip to the tip itself.
          if (SegHit(CompassPt(c->Pt, L, a + pi), T, pt)) Hit(kind, kPickBody, record, listRow, 0, 0);
          return;
        case 3: {
          // A cross: a long stroke reaching half a length behind the centre, and a bar a quarter
          // length to either side.
          if (SegHit(CompassPt(c->Pt, L / 2, a + pi), T, pt) ||
              SegHit(CompassPt(c->Pt, L / 4, a + pi / 2), CompassPt(c->Pt, L / 4, a - pi / 2), pt))
            return Hit(kind, kPickBody, record, listRow, 0, 0);
          // SunAzimuth is treated as degrees, hence the factor. Subtracting it from the north
          // angle turns clockwise on the paper, as CompassPt counts the other way.
          const double sun =
              a - SunAzimuth(s.Shade.ObservedTime, s.Shade.Latitude, s.Shade.Longitude) * 3.14159 / 180;
          if (SegHit(CompassPt(c->Pt, L / 2, sun), CompassPt(c->Pt, L / 4, sun + pi), pt))
            Hit(kind, kPickBody, record, listRow, 0, 0);
          return;
        }
        default: return;
      }
    }
    case kKindPlot: {
      const ScenePlot* p = PickScene::At(s.Plots, record);
      if (!p) return;
      const std::array<PointXY, 3> v{Zmn(p->Pt[0]), Zmn(p->Pt[1]), Zmn(p->Pt[2])};
      // Side k runs from corner k to the next, so side 3 ends at corner 1, side 1 at corner 2 and
      // side 2 at corner 3. A corner hit reports that side in the sub index.
      static constexpr std::array<int16_t, 3> kSideEndingAt{3, 1, 2};
      for (int16_t i = 0; i < 3; ++i)
        if (SnapPointToPoint(v[static_cast<size_t>(i)], pt))
          return Hit(kind, kPickVertex, record, listRow, static_cast<int16_t>(i + 1),
                     kSideEndingAt[static_cast<size_t>(i)]);
      for (int16_t k = 0; k < 3; ++k)
        if (SegHit(v[static_cast<size_t>(k)], v[static_cast<size_t>((k + 1) % 3)], pt))
          return Hit(kind, kPickBody, record, listRow, 0, static_cast<int16_t>(k + 1));
      if (current) {
        std::array<PointXY, 4> h;
        if (PlotBaseLinePts(p->Pt, p->Zp, h)) {
          // Element 3 is the handle of the whole base outline and reports Vertex 0. The outline's
          // edges below report the same values, so grabbing an edge equals grabbing this handle.
          if (SnapPointToPoint(h[3], pt)) return Hit(kind, kPickHandle, record, listRow, 0, 0);
          for (int16_t i = 0; i < 3; ++i)
            if (SnapPointToPoint(h[static_cast<size_t>(i)], pt))
              return Hit(kind, kPickHandle, record, listRow, static_cast<int16_t>(i + 1), 0);
          for (size_t k = 0; k < 3; ++k)
            if (SegHit(h[k], h[(k + 1) % 3], pt)) return Hit(kind, kPickHandle, record, listRow, 0, 0);
        }
      }
      if ((p->KBStyle == 1 || p->KFStyle >= 1 || contoursShown) && RegionHolds(CornerPixels(p->Pt), pt))
        Hit(kind, kPickBody, record, listRow, 0, 0);
      return;
    }
    case kKindRoad: {
      const SceneRoad* r = PickScene::At(s.Roads, record);
      if (!r) return;
      const PointXY e1 = Zmn(r->Pt[0]), e2 = Zmn(r->Pt[1]);
      if (SnapPointToPoint(e1, pt)) return Hit(kind, kPickVertex, record, listRow, 1, 0);
      if (SnapPointToPoint(e2, pt)) return Hit(kind, kPickVertex, record, listRow, 2, 0);
      if (SegHit(e1, e2, pt)) return Hit(kind, kPickBody, record, listRow, 0, 0);
      if (!current) return;
      std::array<PointXY, 3> g;
      if (!OffsetSegmentPoints(r->Pt, r->Zp[0], r->Zp[1], g)) return;
      // The middle handle does not end the search: an end handle whose box
      // holds it takes over.
      if (SnapPointToPoint(g[2], pt)) Hit(kind, kPickHandle, record, listRow, 0, 0);
      if (SnapPointToPoint(g[0], pt)) return Hit(kind, kPickHandle, record, listRow, 1, 0);
      if (SnapPointToPoint(g[1], pt)) return Hit(kind, kPickHandle, record, listRow, 2, 0);
      // The connecting line reports the same values as the middle handle. Hit() is checked first
      // so that a point already placed on the middle handle is not moved again.
      if (!Hit() && SegHit(g[0], g[1], pt)) Hit(kind, kPickHandle, record, listRow, 0, 0);
      return;
    }
    case kKindMarker: {
      const PointXY* m = PickScene::At(s.Markers, record);
      // A marker has no separate vertex: it is reported as a body, yet the point still goes
      // through the vertex snap.
      if (m && SnapPointToPoint(Zmn(*m), pt)) Hit(kind, kPickBody, record, listRow, 0, 0);
      return;
    }
    case kKindTable: {
      const SceneBox* b = PickScene::At(s.Tables, record);
      if (b && b->Vsb && BoxHolds(b->Rect, pt)) Hit(kind, kPickBody, record, listRow, 0, 0);
      return;
    }
    case kKindPicture: {
      const SceneBox* b = PickScene::At(s.Pictures, record);
      if (b && BoxHolds(b->Rect, pt)) Hit(kind, kPickBody, record, listRow, 0, 0);
      return;
    }
    default: return;
  }
}

namespace {

// One row of LB(n) by its kind, as the mouse-down search tries it; `count`
// takes a plane's hit count.
db::Status RowHitTest(const PickScene& s, int16_t tool, int16_t lns, PointXY& pt, int16_t& count) {
  // The row is indexed without a check, so callers must pass a row number that exists in the list.
  const LBRow& row = s.List[static_cast<size_t>(lns)];
  const SceneLayer& L = s.LayerRow;
  count = 0;
  switch (row.Obj) {
    case kKindLine: LineHitTest(s, tool, lns, row.Dms, pt); break;
    case kKindArc: ArcHitTest(s, tool, lns, L.NowLB, L.NowEdg, row.Dms, pt); break;
    case kKindPath:
      // With a drawing tool chosen, the inside of a path does not answer, which leaves the point
      // free for lines, arcs and corners of other rows.
      if (tool == 0) return PathHitTest(s, lns, row.Dms, pt);
      break;
    case kKindPlane: PlaneHitTest(s, tool, lns, L.NowLB, row.Dms, pt, count); break;
    // A solid's own row never answers; its planes are tried through their own rows, or as members
    // while the solid is current.
    case kKindSolid: break;
    default:
      // The layer keeps its azimuth in degrees, while ObjHitTest expects radians. L.Zf is what
      // makes every site answer inside.
      ObjHitTest(s, lns, row.Obj, row.Dms, L.NowLB, Sng(L.Azimuth * 3.14159 / 180), L.Zf, pt);
      break;
  }
  return db::Ok();
}

// The current object and its members; `count` takes the hit count of a
// plane hit, which the choice among stacked planes weighs like any other.
db::Status CurrentObjectHitTest(const PickScene& s, int16_t tool, PointXY& pt, int16_t& count) {
  const int16_t now = s.LayerRow.NowLB;
  // Row 0 is not an object, so a current row of 0 or less means none. The upper bound guards the
  // indexing that follows in the same condition.
  if (now <= 0 || static_cast<size_t>(now) >= s.List.size() || !s.List[static_cast<size_t>(now)].Dsp)
    return db::Ok();
  const LBRow& row = s.List[static_cast<size_t>(now)];
  if (row.Obj == kKindPath) {
    const std::vector<SceneMember>& m = s.PList(row.Dms);
    for (auto it = m.rbegin(); it != m.rend() && !Hit(); ++it) {
      if (!it->Disp) continue;
      const int16_t lns = s.ListRowOf(it->Obj, it->Dms);
      // A line or arc that no shown list row holds (a damaged file's
      // member) is no object the press could select or make current.
      if (lns <= 0 && it->Obj != kKindPath) continue;
      if (it->Obj == kKindLine) LineHitTest(s, tool, lns, it->Dms, pt);
      // The arc's row differs from now, which is the path's row, so ArcHitTest does not switch a
      // member arc's end to its axis handle.
      if (it->Obj == kKindArc) ArcHitTest(s, tool, lns, now, s.LayerRow.NowEdg, it->Dms, pt);
      if (it->Obj == kKindPath && tool == 0) HGN_TRY(PathHitTest(s, lns, it->Dms, pt));
    }
    // The path's own inside comes after its members; otherwise a painted path would cover the
    // lines and arcs that bound it.
    if (!Hit() && tool == 0) HGN_TRY(PathHitTest(s, now, row.Dms, pt));
    return db::Ok();
  }
  if (row.Obj == kKindSolid) {
    const std::vector<SceneMember>& m = s.SList(row.Dms);
    for (auto it = m.rbegin(); it != m.rend() && !Hit(); ++it) {
      if (!it->Disp) continue;
      // Likewise a plane without a shown list row.
      if (it->Obj == kKindPlane && s.ListRowOf(kKindPlane, it->Dms) > 0)
        PlaneHitTest(s, tool, s.ListRowOf(kKindPlane, it->Dms), now, it->Dms, pt, count);
      if (it->Obj == kKindSolid && tool == 0) SolidHitTest(s, s.ListRowOf(kKindSolid, it->Dms), it->Dms, pt);
    }
    return db::Ok();
  }
  return RowHitTest(s, tool, now, pt, count);
}

}  // namespace

PointXY PickReachMargin() {
  const ConvState& c = Conv();
  // The origin is converted too and subtracted, so a shift in the conversion drops out, and taking
  // the distance keeps the margin right for a turned drawing. If a pixel spans 50 mm, the result
  // is 400 mm.
  PointXY o{0.0f, 0.0f}, x{8.0f * c.ScreenTpp.X, 0.0f}, y{0.0f, 8.0f * c.ScreenTpp.Y};
  ZmnToReal(o);
  ZmnToReal(x);
  ZmnToReal(y);
  return {Sng(std::hypot(static_cast<double>(x.X) - o.X, static_cast<double>(x.Y) - o.Y)),
          Sng(std::hypot(static_cast<double>(y.X) - o.X, static_cast<double>(y.Y) - o.Y))};
}

namespace {
db::Status ObjectsHitTest(const PickScene& s, int16_t tool, PointXY& pt);

// Whether the plane of list row `lns` may be hit on the handles of its
// laid-out face (PlaneHitTest: its solid is the current object, or it is
// the current object itself with the selection tool).
bool OffersLaidOutHandles(const PickScene& s, int16_t tool, int16_t lns) {
  // These conditions mirror the two LaidOutFaceHit calls in PlaneHitTest. If they drift apart, the
  // stacked search skips planes whose handles could have been hit.
  if (!s.PlaneOutline) return false;
  const int16_t now = s.LayerRow.NowLB;
  if (now <= 0) return false;
  if (lns == now) return tool == 0;
  const ScenePlane* p = PickScene::At(s.Planes, s.List[static_cast<size_t>(lns)].Dms);
  return p && p->Grp > 0 && s.ListRowOf(kKindSolid, p->Grp) == now;
}
}  // namespace

db::Status PickAtPoint(const PickScene& s, int16_t tool, PointXY& pt) {
  // Kind 0 with Part set to body is the blank state. The margin test further down checks for
  // exactly this pair.
  PickStateSet(0, kPickBody, 0, 0, 0, 0, Pick().Shift);
  const SceneLayer& L = s.LayerRow;
  // A measurement line taken by the marker tool passes over the objects
  // and the margin frame; the origin mark may still take its body.
  bool onLine = false;
  if (tool == kKindMarker && L.BMLDsp && s.Db) {
    int16_t line = 0, segment = 0;
    bool end = false;
    HGN_TRY_ASSIGN(onLine, MLPick(*s.Db, s.Layer, true, pt, line, segment, &end));
    if (onLine) Hit(kKindMarker, end ? kPickVertex : kPickBody, line, 0, 0, segment);
  }
  if (!onLine) HGN_TRY(ObjectsHitTest(s, tool, pt));
  // The origin mark takes the press from a body hit, but yields to a vertex or a handle, which are
  // smaller targets. The test runs on a copy so that a miss does not move pt.
  if (L.OriginVisible && Pick().Part != kPickVertex && Pick().Part != kPickHandle) {
    PointXY q = pt;
    if (OriginMarkHit(q)) {
      pt = q;
      PickStateSet(0, kPickOrigin, 1, 0, 0, 0, 0);
      return db::Ok();
    }
  }
  if (!Hit() && Pick().Part == kPickBody) {
    int16_t code = 0;
    const MarginFrame m{L.Merge.Left, L.Merge.Top, L.Merge.Right, L.Merge.Bottom};
    if (FrameEdgeHit(m, pt, code)) PickStateSet(0, kPickMargin, 2, 0, code, 0, 0);
  }
  return db::Ok();
}

namespace {

// The current object, every other shown row and the choice among stacked
// planes, in the order of the press's search.
db::Status ObjectsHitTest(const PickScene& s, int16_t tool, PointXY& pt) {
  const SceneLayer& L = s.LayerRow;
  // The count of the plane hit, for the choice among stacked planes.
  int16_t planeCount = 0;
  HGN_TRY(CurrentObjectHitTest(s, tool, pt, planeCount));
  const PointXY margin = PickReachMargin();
  PointXY real = pt;
  ZmnToReal(real);
  // Visits the last row down to row 1 and leaves row 0 out: a list of size 4 gives 3, 2, 1. An
  // empty list ends at once.
  for (size_t r = s.List.size(); r-- > 1 && !Hit();) {
    const int16_t lns = static_cast<int16_t>(r);
    // The current row was tried already. MayReach only discards rows that cannot be near the
    // point, so the precise tests run on few of them.
    if (!s.List[r].Dsp || lns == L.NowLB || !s.MayReach(r, real, margin.X, margin.Y)) continue;
    if (s.List[r].Obj == kKindPlane) {
      PlaneHitTest(s, tool, lns, L.NowLB, s.List[r].Dms, pt, planeCount);
    } else {
      HGN_TRY(RowHitTest(s, tool, lns, pt, planeCount));
    }
  }
  if (Pick().Kind == kKindPlane) {
    // The first hit becomes candidate 1. Its pixels and part row are kept, as every other plane is
    // compared with them.
    std::vector<PlaneHit> cands{{Pick(), std::max<int16_t>(planeCount, 1)}};
    const PartRow hit = PlanePartRow(s, Pick().Dms);
    const std::vector<gdi::PointL> hitPixels = PlanePixels(s, Pick().Dms);
    // Other planes are tested at the point as the first hit left it, so a snapped corner also
    // finds the corners lying on it.
    const PointXY press = pt;
    // The record is blanked because the loop uses Hit() to learn whether the plane just tried has
    // answered.
    PickStateSet(0, kPickBody, 0, 0, 0, 0, Pick().Shift);
    for (size_t r = s.List.size(); r-- > 1;) {
      const LBRow& row = s.List[r];
      if (!row.Dsp || row.Obj != kKindPlane || row.Dms == hit.Dms) continue;
      // A plane whose box does not reach the point cannot be hit there,
      // unless it offers the handles of its laid-out face, which lie off
      // its plan.
      if (!s.MayReach(r, real, margin.X, margin.Y) && !OffersLaidOutHandles(s, tool, static_cast<int16_t>(r)))
        continue;
      // A plane that does not overlap the first one in plan is no rival, even if it could be hit
      // at this point.
      if (!PlaneInsideCheck(s, row.Dms, hit, hitPixels)) continue;
      // A fresh copy for each plane keeps one test's snapping from shifting the next, and leaves
      // pt where the first hit put it.
      PointXY q = press;
      int16_t count = 0;
      PlaneHitTest(s, tool, static_cast<int16_t>(r), L.NowLB, row.Dms, q, count);
      if (Hit()) {
        cands.push_back({Pick(), count});
        PickStateSet(0, kPickBody, 0, 0, 0, 0, Pick().Shift);
      }
    }
    // With no rival the saved pick is put back, since the record was blanked above; the database
    // is needed only for a real choice.
    if (cands.size() == 1) {
      PickStateCopy(cands[0].pick, Pick());
    } else {
      if (s.Db == nullptr) return db::Status::Error(QStringLiteral("PickAtPoint: stacked planes need the database"));
      HGN_TRY_ASSIGN(db::Recordset plane, s.Db->OpenTable("Plane"));
      HGN_TRY_ASSIGN(const int16_t chosen, PickTopHit(plane, cands, L.NowLB));
      // PickTopHit numbers the candidates from 1, so 1 stands for the first hit, cands[0].
      PickStateCopy(cands[static_cast<size_t>(chosen - 1)].pick, Pick());
    }
  }
  return db::Ok();
}

}  // namespace

}  // namespace hgn
