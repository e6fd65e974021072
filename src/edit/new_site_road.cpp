// New paths (four member lines from a dragged rectangle), site triangles
// (free or joined to an outer side) and roads (free, from a road's end, or
// along a side of the site).

#include <cmath>
#include <string>
#include <vector>

#include "edit/groups.h"
#include "edit/layer_edits.h"
#include "edit/new_object_kinds.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "geometry/value_texts.h"
#include "model/free_index.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/rowaccess.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/layer_results.h"

namespace hgn::new_object_detail {

namespace {

std::string Zp(int i) { return "Zp(" + std::to_string(i) + ")"; }

// The corners of a dragged rectangle in real millimetres, anticlockwise from
// the press corner (P5 = P1).
std::array<PointXY, 5> RectCorners(const PointXY& press, const PointXY& release) {
  const PointXY p1 = Real(press);
  const PointXY p3 = Real(release);
  const float dx = Sng(static_cast<double>(p3.X) - p1.X);
  const float dy = Sng(static_cast<double>(p3.Y) - p1.Y);
  // The test picks which neighbour of the press corner comes first, so that the order is
  // anticlockwise with Y up. From (0,0) to (40,30) P2 is (40,0); from (0,0) to (40,-30) P2 is
  // (0,-30). A drag with no width or no height gives P2 = P3 and P4 = P1.
  const bool sameSign = Sng(static_cast<double>(dx) * dy) > 0.0f || dy == 0.0f;
  const PointXY p2 = sameSign ? PointXY{p3.X, p1.Y} : PointXY{p1.X, p3.Y};
  const PointXY p4 = sameSign ? PointXY{p1.X, p3.Y} : PointXY{p3.X, p1.Y};
  return {p1, p2, p3, p4, p1};
}

}  // namespace

// Makes the same corner order available to solids.
std::array<PointXY, 5> RectCornersOf(const ClickPointSet& cp) { return RectCorners(cp[0], cp[1]); }

// The path's row is made first, since the lines store its number in Grp; the frame is computed
// last, from the lines.
db::Status PathKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  const std::array<PointXY, 5> p = RectCorners(cp[0], cp[1]);
  HGN_TRY_ASSIGN(db::Recordset path, r.db.OpenTable("Path"));
  HGN_TRY_ASSIGN(GroupStart g, NewGroupRow(r, path, kKindPath, kKindLine));
  // Read back from the new row, which already holds the window's defaults, so that path and lines
  // agree.
  HGN_TRY_ASSIGN(const int32_t color, path.Long("PColor"));
  HGN_TRY_ASSIGN(const int16_t style, path.Int16("PStyle"));
  HGN_TRY_ASSIGN(const int16_t width, path.Int16("BWidth"));
  db::Recordset& line = g.memberTable;
  const NewObjectDefaults& d = r.d();
  for (int k = 0; k < 4; ++k) {
    // Line k runs from corner k to corner k+1; the repeated fifth corner lets the fourth line
    // close the figure.
    const PointXY a = p[static_cast<size_t>(k)];
    const PointXY b = p[static_cast<size_t>(k + 1)];
    HGN_TRY_ASSIGN(const int16_t m, ObjRowDuplicate(line, r.call.layer, 0, NameSerialNext(g.names, g.memberName)));
    // The path row supplies colour, style and width only; font, alignment and text colours come
    // straight from the window's defaults.
    HGN_TRY(line.Write({{"LColor", color},
                        {"LStyle", style},
                        {"BWidth", width},
                        {"Fn", d.font.Fn},
                        {"Sz", d.font.Sz},
                        {"Sty", d.font.Sty},
                        {"Scn", d.font.Scn},
                        {"Sud", d.font.Sud},
                        {"LAlign", d.align},
                        {"LFColor", d.text.CC},
                        {"LBStyle", d.text.CBS},
                        {"LBColor", d.text.CBC},
                        {"Pt(1)_X", a.X},
                        {"Pt(1)_Y", a.Y},
                        {"Pt(2)_X", b.X},
                        {"Pt(2)_Y", b.Y},
                        {"Grp", r.dms}}));
    // A line has two points, so the other two places and the heights stay zero.
    HGN_TRY(AppendListed(r, kKindLine, m, r.dms, {Zmn(a), Zmn(b), PointXY{}, PointXY{}}, std::array<float, 4>{})
                .status());
    HGN_TRY(g.members.Append({{"Obj", kKindLine}, {"Dms", m}, {"Disp", true}}));
  }
  FrameRect frame;
  // Needs all four member lines written and listed in the path's member list.
  HGN_TRY(PathRectGet(r.db, r.dms, frame));
  HGN_TRY(MoveToRow(path, r.dms));
  HGN_TRY(RectFieldRW(path, "PRect_", frame, true));
  HGN_TRY(path.Write("Grp", 0));
  if (r.erase()) r.call.band->RectFrame(cp[0], cp[1], kXorWhite);
  r.FcsPts[0] = Zmn(PointXY{frame.Left, frame.Top});
  r.FcsPts[1] = Zmn(PointXY{frame.Right, frame.Bottom});
  return db::Ok();
}

// A triangle joined to a side takes its base from the stored side and its apex from click point 2;
// a free one is built on click points 1 and 2 at height 0. The row is written before the layer's
// outer sides and height range are worked out, because both must take in the new triangle.
db::Status SiteKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  PickState& pick = r.pick();
  const bool attached = pick.Kind == kKindPlot;
  const int16_t picked = pick.Dms;
  const int16_t c = pick.SubIndex;
  if (attached) {
    // A site triangle has sides 1 to 3; another number is an error, which rolls the registration
    // back.
    if (c < 1 || c > 3) return db::Status::Error(QStringLiteral("no side %1 to join a site triangle to").arg(c));
    if (r.erase()) r.call.band->PolylinePen({cp[2], cp[1], cp[3]}, kXorWhite);
    // A side shared by two pieces has no outside: a triangle there would
    // overlap the neighbour.
    int16_t neighbour = 0;
    HGN_TRY_ASSIGN(const bool outer, SiteEdgeIsOuter(r.db, r.call.layer, picked, c, neighbour));
    if (!outer) {
      // Refusing is not an error: the status is Ok and nothing has been written yet, while the
      // band is already erased.
      r.refused = true;
      return db::Ok();
    }
    // The roads of the covered side become free roads.
    std::vector<int16_t> roads;
    HGN_TRY_ASSIGN(const bool any, RoadsOnSiteEdge(r.db, r.call.layer, picked, c, roads));
    if (any) {
      HGN_TRY_ASSIGN(db::Recordset road, r.db.OpenTable("Road"));
      // RoadKind stores the site row in RRef_X and the side in RRef_Y. Clearing both cuts the tie;
      // the road's points and heights stay as they are.
      for (const int16_t k : roads) {
        HGN_TRY(MoveToRow(road, k));
        HGN_TRY(road.Write({{"RRef_X", 0}, {"RRef_Y", 0}}));
      }
    }
  } else {
    r.FcsPts[0] = cp[0];
    r.FcsPts[1] = cp[1];
    r.FcsPts[2] = cp[2];
    r.FcsPts[3] = cp[0];
    if (r.erase()) r.call.band->PolylinePen({cp[0], cp[1], cp[2], cp[0]}, kXorWhite);
  }
  HGN_TRY_ASSIGN(db::Recordset t, r.db.OpenTable("Plot"));
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, t, kKindPlot, r.templ));
  // Read while `t` still stands on the new row; it becomes the caption letter below.
  HGN_TRY_ASSIGN(const int16_t index, t.Int16("ObjIndex"));
  TriPts pts{};
  TriVals zs{};
  if (attached) {
    std::array<PointXY, 2> ends{};
    std::array<float, 2> heights{};
    HGN_TRY(SiteSideGetRev(r.db, picked, c, ends, heights));
    // The base comes from the stored side, not from the click points, so the two triangles share
    // it without rounding from window units.
    pts = {ends[0], ends[1], Real(cp[1])};
    // The apex gets the mean height of the side: 1000 and 3000 give 2000.
    zs = {heights[0], heights[1], Sng((static_cast<double>(heights[0]) + heights[1]) / 2.0)};
    r.FcsPts[0] = cp[2];
    r.FcsPts[1] = cp[3];
    r.FcsPts[2] = cp[1];
    r.FcsPts[3] = cp[2];
    for (size_t i = 0; i < 3; ++i) r.FcsZp[i] = zs[i];
  } else {
    // An equilateral triangle on corners 1 and 2, whatever corner 3 was.
    const PointXY a = Real(cp[0]);
    const PointXY b = Real(cp[1]);
    const double dx = static_cast<double>(b.X) - a.X;
    const double dy = static_cast<double>(b.Y) - a.Y;
    const double h = std::sqrt(3.0) / 2.0;
    // The apex is the middle of the base plus its left-hand normal times √3/2. A base from (0,0)
    // to (2000,0) gives about (1000,1732), so the corners run anticlockwise.
    pts = {a, b, PointXY{Sng(a.X + dx / 2.0 - dy * h), Sng(a.Y + dy / 2.0 + dx * h)}};
  }
  PointXYZ n;
  float dd = 0.0f;
  PlaneOrLevel(pts, zs, n, dd);
  HGN_TRY(EditNewRow(r, t, kKindPlot, r.templ));
  HGN_TRY(t.Set("Cap", IndexToLetter(index)));
  for (int i = 1; i <= 3; ++i) {
    HGN_TRY(SetPoint(t, "Pt(" + std::to_string(i) + ")_", pts[static_cast<size_t>(i - 1)]));
    HGN_TRY(t.Set(Zp(i), zs[static_cast<size_t>(i - 1)]));
  }
  HGN_TRY(t.Set("a_X", n.X));
  HGN_TRY(t.Set("a_Y", n.Y));
  HGN_TRY(t.Set("a_Z", n.Z));
  HGN_TRY(t.Set("d", dd));
  HGN_TRY(t.Update());
  // Runs after Update so that the new triangle counts when the layer's outer sides are found.
  HGN_TRY(SiteOuterSideSet(r.db, r.call.layer));
  HGN_TRY(MoveToRow(t, r.dms));
  // Zp(4) is not among the values set above, so it is read back from the row once the outer sides
  // are done.
  HGN_TRY_ASSIGN(r.FcsZp[3], t.Single("Zp(4)"));
  HGN_TRY(LayerZRangeSet(r.db, r.call.layer));
  pick.Kind = kKindPlot;
  r.BoundaryChange = true;
  r.ShadeChange = true;
  return db::Ok();
}

// The base runs from click point 4 to click point 3, and the road is the parallel line at the
// distance of click point 2. What was picked decides its heights and whether it is tied to a side
// of the site.
db::Status RoadKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  const PickState& pick = r.pick();
  const PointXY a = cp[3];
  const PointXY b = cp[2];
  const double dx = static_cast<double>(b.X) - a.X;
  const double dy = static_cast<double>(b.Y) - a.Y;
  const double len = std::hypot(dx, dy);
  if (len < 0.001) {
    // A base without length has no direction: no road.
    if (r.erase()) r.call.band->PolylinePen({a, cp[1]}, kXorWhite);
    r.refused = true;
    return db::Ok();
  }
  // The distance as a fraction of the base length, so that t times (dy, -dx) is a perpendicular
  // step of just that distance. For a base from (0,0) to (100,0) and a distance of 40, t is 0.4
  // and the road runs from (0,-40) to (100,-40). The length check above also keeps this division
  // from zero.
  const double t = static_cast<double>(PtLineDist(Segment{a, b}, cp[1])) / len;
  const PointXY f1{Sng(a.X + t * dy), Sng(a.Y - t * dx)};
  const PointXY f2{Sng(b.X + t * dy), Sng(b.Y - t * dx)};
  r.FcsPts[0] = f1;
  r.FcsPts[1] = f2;
  HGN_TRY_ASSIGN(db::Recordset road, r.db.OpenTable("Road"));
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, road, kKindRoad, r.templ));
  const PointXY p1 = Real(f1);
  const PointXY p2 = Real(f2);
  std::array<float, 2> z{};
  float w = 0.0f;
  int16_t refX = 0;
  int16_t refY = 0;
  // The road takes the side's two end heights and remembers site row and side. Its distance is
  // measured again in real millimetres from the stored side; one end is enough because the lines
  // are parallel.
  if (pick.Kind == kKindPlot) {
    std::array<PointXY, 2> ends{};
    HGN_TRY(SiteSideGet(r.db, pick.Dms, pick.SubIndex, ends, z));
    w = PtLineDist(Segment{ends[0], ends[1]}, p1);
    refX = pick.Dms;
    refY = pick.SubIndex;
  } else if (pick.Kind == kKindRoad && (pick.Vertex == 1 || pick.Vertex == 2)) {
    // From an end of a road: that end's height at both ends. A press on the
    // road's body (no end) gives a level road at 0.
    HGN_TRY_ASSIGN(const float h, RoadHeight(r.db, pick.Dms, pick.Vertex));
    z = {h, h};
  }
  HGN_TRY(EditNewRow(r, road, kKindRoad, r.templ));
  HGN_TRY(SetPoint(road, "Pt(1)_", p1));
  HGN_TRY(SetPoint(road, "Pt(2)_", p2));
  HGN_TRY(road.Set("Zp(1)", z[0]));
  HGN_TRY(road.Set("Zp(2)", z[1]));
  // Both fields get the same distance; it stays 0 for a road that does not start from a site side.
  HGN_TRY(road.Set("RDist_X", w));
  HGN_TRY(road.Set("RDist_Y", w));
  HGN_TRY(road.Set("RRef_X", refX));
  HGN_TRY(road.Set("RRef_Y", refY));
  HGN_TRY(road.Update());
  // For a road these places are not coordinates: point 3 holds the distance twice, and heights 3
  // and 4 hold the site row and side.
  r.FcsPts[2] = PointXY{w, w};
  r.FcsZp[0] = z[0];
  r.FcsZp[1] = z[1];
  r.FcsZp[2] = refX;
  r.FcsZp[3] = refY;
  if (r.erase()) r.call.band->PolylinePen({f1, f2}, kXorWhite);
  // Only the boundary mark is set; a road does not raise the shade mark as a site triangle does.
  r.BoundaryChange = true;
  return db::Ok();
}

}  // namespace hgn::new_object_detail
