/*
 * Works out where an object entered from the keyboard goes and turns that into click points and a
 * pick state. KeyEntryFigure is the entry: it builds a figure about the given centre, and for
 * plots and roads asks KeySitePlace, SiteHitsRoad or KeyRoadPlace for a position that suits what
 * the layer holds. KeySitePlace leaves the test of each side of a piece to TryPiece. Placement
 * functions return true for a refusal, the reverse of helpers such as SiteEdgeRoadFree, and
 * geometry moves between window units and real millimetres along the way.
 */
#include "edit/key_place.h"

#include <cmath>
#include <optional>
#include <vector>

#include "edit/edit_support.h"
#include "edit/list_rows.h"
#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

// TryPiece started at side 2 runs through the same order.
constexpr std::array<int16_t, 3> kSideOrder{2, 3, 1};

// The tolerance applies to each axis separately, and a difference of exactly 0.01 already fails.
bool Near(const PointXY& a, const PointXY& b) { return std::fabs(a.X - b.X) < 0.01f && std::fabs(a.Y - b.Y) < 0.01f; }

PointXY Plan(const PointXYZ& p) { return {p.X, p.Y}; }

// Corner c (1 to 3) of a piece.
PointXY Corner(const SitePieceEdges& s, int c) { return Plan(s.corner[static_cast<size_t>((c + 2) % 3)]); }

// The equilateral triangle outward on side e: point 2 turned 60 degrees
// anticlockwise about point 1.
Triangle SideTriangle(const SitePieceEdges& s, int16_t e) {
  // For e = 3 this asks for corner 4, which Corner wraps to corner 1: (4 + 2) % 3 = 0.
  const PointXY p1 = Corner(s, e + 1);
  const PointXY p2 = Corner(s, e);
  const double dx = static_cast<double>(p2.X) - p1.X;
  const double dy = static_cast<double>(p2.Y) - p1.Y;
  const double h = std::sqrt(3.0) / 2.0;
  // With corner 1 at (0, 0) and corner 2 at (1000, 0), side 1 has p1 = (1000, 0) and dx = -1000,
  // so point 3 is (500, -866.03). That is outside only if the piece's corners run anticlockwise,
  // here with corner 3 above the side.
  return {p1, p2, PointXY{Sng(p1.X + dx / 2.0 - dy * h), Sng(p1.Y + dy / 2.0 + dx * h)}};
}

// The result points into `pieces` and is valid only as long as that vector is unchanged.
const SitePieceEdges* PieceOf(const std::vector<SitePieceEdges>& pieces, int16_t pos) {
  for (const SitePieceEdges& s : pieces)
    if (s.pos == pos) return &s;
  return nullptr;
}

// The layer's current list row: its Obj, Dms and the layer's NowEdg.
struct Current {
  int16_t Obj = 0;
  int16_t Dms = 0;
  int16_t Edg = 0;
};
db::Result<Current> CurrentPlaceObject(db::Database& db, int16_t layer, const LayerList& lb) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(const int16_t now, ly.Int16("NowLB"));
  Current c;
  HGN_TRY_ASSIGN(c.Edg, ly.Int16("NowEdg"));
  // Row 0 of the list is not taken as an object. An index outside the list leaves Obj and Dms at
  // 0, while Edg keeps what the layer row holds.
  if (now > 0 && static_cast<size_t>(now) < lb.rows.size()) {
    c.Obj = lb.rows[static_cast<size_t>(now)].Obj;
    c.Dms = lb.rows[static_cast<size_t>(now)].Dms;
  }
  return c;
}

// Tries the sides of a piece in turn from `first`; the accepted side or 0.
db::Result<int16_t> TryPiece(db::Database& db, int16_t layer, const SitePieceEdges& s, int16_t first, Triangle& out) {
  for (int k = 0; k < 3; ++k) {
    // Sides count from 1, so the wrap is done from 0: first = 3 gives 3, 1, 2.
    const auto e = static_cast<int16_t>((first - 1 + k) % 3 + 1);
    if (!s.outer[static_cast<size_t>(e - 1)]) continue;
    HGN_TRY_ASSIGN(const bool free, SiteEdgeRoadFree(db, layer, s.pos, e));
    if (!free) continue;
    const Triangle t = SideTriangle(s, e);
    HGN_TRY_ASSIGN(const bool road, RoadOverlaps(db, layer, t));
    if (road) continue;
    // A triangle that fills a notch shares a second side with the outline, so it is accepted
    // without the crossing test. The others must pass it.
    HGN_TRY_ASSIGN(const bool notch, KeySiteFillsNotch(db, layer, t));
    if (!notch) {
      HGN_TRY_ASSIGN(const bool cross, KeySiteCrossesSite(db, layer, t));
      if (cross) continue;
    }
    // Written only on acceptance; after a return of 0 the caller's triangle is as it was.
    out = t;
    return e;
  }
  return int16_t{0};
}

}  // namespace

db::Result<bool> SiteEdgeRoadFree(db::Database& db, int16_t layer, int16_t piece, int16_t side) {
  std::vector<int16_t> roads;
  HGN_TRY_ASSIGN(const bool any, RoadsOnSiteEdge(db, layer, piece, side, roads));
  return !any;
}

db::Result<bool> KeySiteFillsNotch(db::Database& db, int16_t layer, const Triangle& pts) {
  HGN_TRY_ASSIGN(const std::vector<PointXYZ> outline, SiteOutlineCollect(db, layer));
  const auto n = static_cast<int>(outline.size());
  for (int k = 0; k < n; ++k) {
    // The first outline vertex near point 1 decides alone. Point 2 is expected at k - 1, which
    // makes k - 2 the vertex before it; with n = 5 and k = 0 that is index 3. An empty outline
    // skips the loop and gives false.
    if (!Near(Plan(outline[static_cast<size_t>(k)]), pts[0])) continue;
    const PointXY after = Plan(outline[static_cast<size_t>((k + 1) % n)]);
    const PointXY before = Plan(outline[static_cast<size_t>(((k - 2) % n + n) % n)]);
    return Near(pts[2], after) || Near(pts[2], before);
  }
  return false;
}

db::Result<bool> KeySiteCrossesSite(db::Database& db, int16_t layer, const Triangle& pts) {
  HGN_TRY_ASSIGN(const std::vector<SitePieceEdges> pieces, SiteOuterEdges(db, layer));
  for (const SitePieceEdges& s : pieces)
    for (int i = 1; i <= 3; ++i)
      for (int j = 0; j < 2; ++j) {
        PointXY cross;
        // Only the two sides that meet at point 3 are tested, since the third is the shared side.
        // Crossings at points 1 and 2 are ignored because the site's own sides meet the triangle
        // there.
        const LinePair pair{Segment{pts[2], pts[static_cast<size_t>(j)]}, Segment{Corner(s, i), Corner(s, i % 3 + 1)}};
        if (SegCrossPoint(pair, cross) && !Near(cross, pts[static_cast<size_t>(j)])) return true;
      }
  return false;
}

db::Result<bool> KeySitePlace(db::Database& db, int16_t layer, int16_t& piece, int16_t& side, Triangle& pts) {
  HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(db, layer));
  HGN_TRY_ASSIGN(const Current cur, CurrentPlaceObject(db, layer, lb));
  HGN_TRY_ASSIGN(const std::vector<SitePieceEdges> pieces, SiteOuterEdges(db, layer));
  int16_t first = 0;
  int16_t start = 2;
  if (cur.Obj == kKindPlot) {
    first = cur.Dms;
    if (cur.Edg >= 1 && cur.Edg <= 3) start = cur.Edg;
  } else {
    // The loop runs from the last row down to row 1. The comparison comes before the decrement, so
    // an empty list or one with only row 0 never enters the body.
    for (size_t i = lb.rows.size(); i-- > 1;)
      if (lb.rows[i].Obj == kKindPlot && lb.rows[i].Dsp) {
        first = lb.rows[i].Dms;
        break;
      }
  }
  Triangle t{};
  if (const SitePieceEdges* s = PieceOf(pieces, first); s != nullptr) {
    HGN_TRY_ASSIGN(const int16_t e, TryPiece(db, layer, *s, start, t));
    if (e > 0) {
      piece = first;
      side = e;
      pts = t;
      return false;
    }
  }
  for (size_t i = lb.rows.size(); i-- > 1;) {
    const LayerListRow& row = lb.rows[i];
    // The piece in `first` has already been tried on its three sides above, so it is passed over
    // here.
    if (row.Obj != kKindPlot || !row.Dsp || row.Dms == first) continue;
    const SitePieceEdges* s = PieceOf(pieces, row.Dms);
    if (s == nullptr) continue;
    HGN_TRY_ASSIGN(const int16_t e, TryPiece(db, layer, *s, 2, t));
    if (e > 0) {
      piece = row.Dms;
      side = e;
      pts = t;
      return false;
    }
  }
  return true;
}

db::Result<bool> SiteHitsRoad(db::Database& db, int16_t layer, Triangle& pts) {
  // Half the triangle's side, and also the gap between road and triangle, in window units.
  const double p = 25.0 * static_cast<double>(Conv().ScreenTpp.X);
  std::vector<Segment> roads;
  HGN_TRY(ForEachLiveRow(db, "Road", layer, [&](db::Recordset& rs, int32_t) -> db::Status {
    Segment s;
    HGN_TRY_ASSIGN(s[0].X, rs.Single("Pt(1)_X"));
    HGN_TRY_ASSIGN(s[0].Y, rs.Single("Pt(1)_Y"));
    HGN_TRY_ASSIGN(s[1].X, rs.Single("Pt(2)_X"));
    HGN_TRY_ASSIGN(s[1].Y, rs.Single("Pt(2)_Y"));
    roads.push_back(s);
    return db::Ok();
  }));
  for (const Segment& road : roads) {
    PointXY f1 = road[0];
    PointXY f2 = road[1];
    RealToZmn(f1);
    RealToZmn(f2);
    const double dx = static_cast<double>(f2.X) - f1.X;
    const double dy = static_cast<double>(f2.Y) - f1.Y;
    const double len = std::hypot(dx, dy);
    if (len < 0.001) continue;  // a road without length has no side to stand beside
    const double ux = dx / len;
    const double uy = dy / len;
    // (uy, -ux) points left of the road on a screen whose y runs down. A road from (0, 0) to (100,
    // 0) with p = 10 gives the base (40, -10) to (60, -10) and the apex (50, -27.32).
    const double cx = (static_cast<double>(f1.X) + f2.X) / 2.0 + p * uy;
    const double cy = (static_cast<double>(f1.Y) + f2.Y) / 2.0 - p * ux;
    Triangle t{PointXY{Sng(cx - p * ux), Sng(cy - p * uy)}, PointXY{Sng(cx + p * ux), Sng(cy + p * uy)},
               PointXY{Sng(cx + std::sqrt(3.0) * p * uy), Sng(cy - std::sqrt(3.0) * p * ux)}};
    // The figure is laid out in window units for a constant size on screen, but the road test
    // takes real coordinates.
    for (PointXY& q : t) ZmnToReal(q);
    HGN_TRY_ASSIGN(const bool crosses, RoadOverlaps(db, layer, t));
    if (!crosses) {
      pts = t;
      return false;
    }
  }
  return true;
}

db::Result<bool> KeyRoadPlace(db::Database& db, int16_t layer, int16_t& piece, int16_t& side,
                              std::array<PointXY, 2>& pts) {
  HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(db, layer));
  HGN_TRY_ASSIGN(const Current cur, CurrentPlaceObject(db, layer, lb));
  HGN_TRY_ASSIGN(const std::vector<SitePieceEdges> pieces, SiteOuterEdges(db, layer));
  const auto place = [&](const SitePieceEdges& s, int16_t e, bool attach) {
    pts = {Corner(s, e + 1), Corner(s, e)};
    piece = attach ? s.pos : int16_t{0};
    side = attach ? e : int16_t{0};
  };
  if (cur.Obj == kKindPlot) {
    const SitePieceEdges* s = PieceOf(pieces, cur.Dms);
    if (s == nullptr) return true;
    int16_t e = 0;
    // A current side that is not on the outline leads to a refusal; no other side is tried in its
    // place. Sides 2, 3, 1 are searched only when no side is current.
    if (cur.Edg >= 1 && cur.Edg <= 3) {
      if (s->outer[static_cast<size_t>(cur.Edg - 1)]) e = cur.Edg;
    } else {
      for (const int16_t k : kSideOrder)
        if (s->outer[static_cast<size_t>(k - 1)]) {
          e = k;
          break;
        }
    }
    if (e == 0) return true;
    HGN_TRY_ASSIGN(const bool free, SiteEdgeRoadFree(db, layer, s->pos, e));
    place(*s, e, free);
    return false;
  }
  // Without a current plot, a side free of roads on any piece is preferred. Only when there is
  // none does the second pass take the first outline side, unattached, with piece and side 0.
  for (const SitePieceEdges& s : pieces)
    for (const int16_t k : kSideOrder) {
      if (!s.outer[static_cast<size_t>(k - 1)]) continue;
      HGN_TRY_ASSIGN(const bool free, SiteEdgeRoadFree(db, layer, s.pos, k));
      if (free) {
        place(s, k, true);
        return false;
      }
    }
  for (const SitePieceEdges& s : pieces)
    for (const int16_t k : kSideOrder)
      if (s.outer[static_cast<size_t>(k - 1)]) {
        place(s, k, false);
        return false;
      }
  return true;
}

db::Status KeyEntryFigure(db::Database& db, int16_t layer, int16_t tool, const PointXY& c, const PointXY& p,
                          ClickPointSet& clickPoints, PickState& pick, QString& refusal) {
  refusal.clear();
  const double dx = p.X;
  const double dy = p.Y;
  const double r3 = std::sqrt(3.0);
  const double r2 = std::sqrt(2.0);
  const auto at = [&](double x, double y) { return PointXY{Sng(c.X + x), Sng(c.Y + y)}; };
  // Work goes on in copies, so every refusal can return early and leave the caller's click points
  // and pick state alone.
  ClickPointSet cp{c, c, c, c};
  PickState ps = pick;
  switch (tool) {
    case kKindCompas: cp[1] = at(0, -dy); break;
    case kKindLine:
    case kKindPath:
    case kKindPlane:
    case kKindSolid:
      cp[0] = at(-dx, dy);
      cp[1] = at(dx, -dy);
      if (tool == kKindPlane) ps.Kind = 0;  // a keyed plane is always free
      break;
    case kKindArc:
      // With dx = dy = 25 the first point is 35.36 left of the centre and the second 25 right of
      // and 25 above the first. The second point and the centre c are then both 35.36 from the
      // first.
      cp[0] = at(-r2 * dx, 0);
      cp[1] = at(-(r2 - 1.0) * dx, -dy);
      break;
    case kKindPlot: {
      HGN_TRY_ASSIGN(const bool site, LayerHasSite(db, layer));
      if (site) {
        int16_t piece = 0;
        int16_t side = 0;
        Triangle t{};
        HGN_TRY_ASSIGN(const bool refused, KeySitePlace(db, layer, piece, side, t));
        if (refused) {
          refusal = kKeySiteRefused;
          return db::Ok();
        }
        ps.Kind = kKindPlot;
        ps.Dms = piece;
        ps.SubIndex = side;
        // The shared side goes into points 3 and 4 and the apex into point 2; the first point
        // stays at the centre.
        cp[2] = edit_detail::Zmn(t[0]);
        cp[3] = edit_detail::Zmn(t[1]);
        cp[1] = edit_detail::Zmn(t[2]);
        break;
      }
      ps.Kind = 0;
      // An equilateral triangle centred on c: for 25 by 25 the corners are (-25, 14.43), (25,
      // 14.43) and (0, -28.87), each side 50 long.
      cp[0] = at(-dx, dy / r3);
      cp[1] = at(dx, dy / r3);
      cp[2] = at(0, -2.0 * dy / r3);
      HGN_TRY_ASSIGN(const bool roads, LayerHasRoad(db, layer));
      if (roads) {
        Triangle test{cp[0], cp[1], cp[2]};
        for (PointXY& q : test) ZmnToReal(q);
        HGN_TRY_ASSIGN(const bool crosses, RoadOverlaps(db, layer, test));
        if (crosses) {
          Triangle t{};
          HGN_TRY_ASSIGN(const bool none, SiteHitsRoad(db, layer, t));
          if (none) {
            refusal = kKeySiteRoadRefused;
            return db::Ok();
          }
          for (size_t i = 0; i < 3; ++i) cp[i] = edit_detail::Zmn(t[i]);
        }
      }
      break;
    }
    case kKindRoad: {
      ps.Kind = 0;
      HGN_TRY_ASSIGN(const bool site, LayerHasSite(db, layer));
      if (!site) {
        cp[0] = at(dx, -dy);
        cp[1] = at(-dx, dy);
        cp[2] = cp[1];
        cp[3] = cp[0];
        break;
      }
      int16_t piece = 0;
      int16_t side = 0;
      std::array<PointXY, 2> e{};
      HGN_TRY_ASSIGN(const bool refused, KeyRoadPlace(db, layer, piece, side, e));
      if (refused) {
        refusal = kKeyRoadRefused;
        return db::Ok();
      }
      const PointXY e1 = edit_detail::Zmn(e[0]);
      const PointXY e2 = edit_detail::Zmn(e[1]);
      const double ex = static_cast<double>(e2.X) - e1.X;
      const double ey = static_cast<double>(e2.Y) - e1.Y;
      const double len = std::hypot(ex, ey);
      // Guards the divisions by len below.
      if (len < 0.001) {
        refusal = kKeyRoadRefused;
        return db::Ok();
      }
      // 25 pixels outward: on the left of E1 -> E2 on the screen.
      const double ox = ey * dx / len;
      const double oy = -ex * dy / len;
      // With e1 = (0, 0), e2 = (100, 0) and dy = 25 the offset is (0, -25), so the moved side lies
      // above the original on the screen.
      Segment o{PointXY{Sng(e1.X + ox), Sng(e1.Y + oy)}, PointXY{Sng(e2.X + ox), Sng(e2.Y + oy)}};
      ZmnToReal(o[0]);
      ZmnToReal(o[1]);
      // Where the side moved outward would cut into a site piece, the road
      // is laid on the side itself: its far side is the side, its width 0.
      HGN_TRY_ASSIGN(const bool crosses, SiteOverlaps(db, layer, o));
      // A side that already carries a road came back as piece 0, so the new road lies along it but
      // is registered as free.
      ps.Kind = piece == 0 ? int16_t{0} : kKindPlot;
      ps.Dms = piece;
      ps.SubIndex = side;
      cp[2] = e1;
      cp[3] = e2;
      cp[0] = PointXY{Sng(e1.X + ex / 2.0), Sng(e1.Y + ey / 2.0)};
      cp[1] = crosses ? cp[0] : PointXY{Sng(cp[0].X + ox), Sng(cp[0].Y + oy)};
      break;
    }
    // The click points stay at the centre and only these three fields are reset; Kind and Dms keep
    // the caller's values.
    case kKindMarker:
      ps.SubIndex = 0;
      ps.Lns = 0;
      ps.Vertex = 0;
      break;
    default: break;  // tables and pictures: both points at the centre
  }
  clickPoints = cp;
  pick = ps;
  return db::Ok();
}

}  // namespace hgn
