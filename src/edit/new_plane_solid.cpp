// New planes (a free vertical square on the dragged segment, or a face
// reaching out from a picked plane's edge) and solids (a box of six member
// planes on the dragged rectangle, as high as its shorter side).

#include <algorithm>
#include <cmath>
#include <string>

#include "edit/groups.h"
#include "edit/layer_edits.h"
#include "edit/new_object_kinds.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/value_texts.h"
#include "model/free_index.h"
#include "model/kind_rows.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn::new_object_detail {

namespace {

// The stored face of four corners: corner 5 the centroid, and its plane (the
// level plane through corner 1 when the corners lie in one line).
struct Face {
  // Corners in real millimetres, in the order SetFace writes them to Pt(1)_ to Pt(5)_ and Zp(1) to
  // Zp(5).
  FacePts pts{};
  FaceZs zs{};
  PointXYZ n{};
  float d = 0.0f;
};

// Takes four corners only; NewFaceStore derives corner 5, the normal n and the offset d, so a
// stored plane cannot disagree with its corners.
Face MakeFace(const std::array<PointXY, 4>& corners, const std::array<float, 4>& heights) {
  Face f;
  NewFaceStore(corners, heights, f.pts, f.zs, f.n, f.d);
  return f;
}

// Writes into the pending edit of `t`: the caller starts the edit before and calls Update after.
// `grp` is 0 for a plane of its own and the solid's row for a member.
db::Status SetFace(db::Recordset& t, const Face& f, int16_t grp) {
  for (int i = 1; i <= 5; ++i) {
    const std::string k = std::to_string(i);
    HGN_TRY(SetPoint(t, "Pt(" + k + ")_", f.pts[static_cast<size_t>(i - 1)]));
    HGN_TRY(t.Set("Zp(" + k + ")", f.zs[static_cast<size_t>(i - 1)]));
  }
  HGN_TRY(t.Set("a_X", f.n.X));
  HGN_TRY(t.Set("a_Y", f.n.Y));
  HGN_TRY(t.Set("a_Z", f.n.Z));
  HGN_TRY(t.Set("d", f.d));
  return t.Set("Grp", grp);
}

// The differences are taken in double and rounded to Single once, at the end.
float PlanDist(const PointXY& a, const PointXY& b) {
  return Sng(std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y));
}

}  // namespace

// Both cases fill the selection points in window units and `corners` in real millimetres, then
// share the row steps at the end. Only the first case takes heights from an existing plane.
db::Status PlaneKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  const PickState& pick = r.pick();
  // A picked plane with Part 3, or with neither a vertex nor a side, gives a free square as if
  // nothing had been picked.
  const bool fromEdge = pick.Kind == kKindPlane && pick.Part != 3 && (pick.Vertex > 0 || pick.SubIndex > 0);
  int16_t templ = r.templ;
  std::array<PointXY, 4> corners{};
  std::array<float, 4> heights{};
  if (fromEdge) {
    // The picked plane replaces the usual template row, so the new face is a copy of the plane it
    // grows from.
    templ = pick.Dms;
    // A picked side goes before a picked vertex.
    int16_t edge = pick.SubIndex > 0 ? pick.SubIndex : pick.Vertex;
    std::array<PointXY, 4> ends{};
    std::array<float, 4> z{};
    HGN_TRY(PlanePointsGet(r.db, pick.Dms, edge, ends, z));
    // The drag is added to both ends of the edge, which gives a parallelogram. Ends (100,100) and
    // (100,200) with a drag of (50,0) give the far corners (150,100) and (150,200).
    const PointXY dv{Sng(static_cast<double>(cp[1].X) - cp[0].X), Sng(static_cast<double>(cp[1].Y) - cp[0].Y)};
    r.FcsPts[0] = ends[0];
    r.FcsPts[3] = ends[3];
    r.FcsPts[1] = PointXY{Sng(static_cast<double>(ends[0].X) + dv.X), Sng(static_cast<double>(ends[0].Y) + dv.Y)};
    r.FcsPts[2] = PointXY{Sng(static_cast<double>(ends[3].X) + dv.X), Sng(static_cast<double>(ends[3].Y) + dv.Y)};
    // Each moved corner keeps the height of the end it came from, so the face runs out level along
    // the drag.
    r.FcsZp[0] = z[0];
    r.FcsZp[1] = z[0];
    r.FcsZp[2] = z[3];
    r.FcsZp[3] = z[3];
    if (r.erase()) {
      const PointXY tpp = Conv().ScreenTpp;
      // An edge whose ends fall within one pixel in plan has no visible width, so its band is the
      // plain drag line. XOR erases only when exactly the drawn figure is repeated.
      if (std::fabs(ends[3].X - ends[0].X) < tpp.X && std::fabs(ends[3].Y - ends[0].Y) < tpp.Y)
        r.call.band->PolylinePen({cp[0], cp[1]}, kXorWhite);
      else
        r.call.band->PolylinePen({r.FcsPts[0], r.FcsPts[1], r.FcsPts[2], r.FcsPts[3]}, kXorWhite);
    }
    for (size_t i = 0; i < 4; ++i) {
      corners[i] = Real(r.FcsPts[i]);
      heights[i] = r.FcsZp[i];
    }
  } else {
    // Seen from above a vertical face is a line, so corners 1 and 4 share one click point and
    // corners 2 and 3 the other.
    r.FcsPts[0] = cp[0];
    r.FcsPts[1] = cp[1];
    r.FcsPts[2] = cp[1];
    r.FcsPts[3] = cp[0];
    if (r.erase()) r.call.band->PolylinePen({cp[0], cp[1]}, kXorWhite);
    const PointXY a = Real(cp[0]);
    const PointXY b = Real(cp[1]);
    // A vertical square: as high as it is long in plan.
    const float l = PlanDist(a, b);
    // From (0,0) to (3000,4000) the plan length is 5000, so the heights become 0, 0, 5000, 5000.
    corners = {a, b, b, a};
    heights = {0.0f, 0.0f, l, l};
    for (size_t i = 0; i < 4; ++i) r.FcsZp[i] = heights[i];
  }
  HGN_TRY_ASSIGN(db::Recordset t, r.db.OpenTable("Plane"));
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, t, kKindPlane, templ));
  HGN_TRY(EditNewRow(r, t, kKindPlane, templ));
  HGN_TRY(SetFace(t, MakeFace(corners, heights), 0));
  HGN_TRY(t.Update());
  r.ShadeChange = true;
  return db::Ok();
}

// The solid's row comes first because the members store its number as their group; its frame and
// height range come last because they are taken from the finished members.
db::Status SolidKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  if (r.erase()) r.call.band->RectFrame(cp[0], cp[1], kXorWhite);
  const std::array<PointXY, 5> p = RectCornersOf(cp);
  // A rectangle of 4000 by 2500 gives a box 2500 high.
  const float h = std::min(PlanDist(p[0], p[1]), PlanDist(p[1], p[2]));
  HGN_TRY_ASSIGN(db::Recordset solid, r.db.OpenTable("Solid"));
  HGN_TRY_ASSIGN(GroupStart g, NewGroupRow(r, solid, kKindSolid, kKindPlane));
  // Read after NewGroupRow has written the window's defaults, so the six planes get the solid's
  // own look.
  HGN_TRY_ASSIGN(const int32_t backColor, solid.Long("SBColor"));
  HGN_TRY_ASSIGN(const int32_t lineColor, solid.Long("SColor"));
  HGN_TRY_ASSIGN(const int16_t lineStyle, solid.Int16("SStyle"));
  HGN_TRY_ASSIGN(const int16_t width, solid.Int16("BWidth"));
  HGN_TRY_ASSIGN(const int32_t fillColor, solid.Long("SFColor"));
  HGN_TRY_ASSIGN(const int16_t fillStyle, solid.Int16("SFStyle"));
  db::Recordset& plane = g.memberTable;
  for (int f = 1; f <= 6; ++f) {
    std::array<PointXY, 4> c{};
    std::array<float, 4> z{};
    BoxFace(p, h, f, c, z);
    // Members are copied from row 0, and each call takes the next free number for the name, so the
    // six stay distinct.
    HGN_TRY_ASSIGN(const int16_t face, ObjRowDuplicate(plane, r.call.layer, 0, NameSerialNext(g.names, g.memberName)));
    HGN_TRY(plane.Edit());
    HGN_TRY(plane.Set("BColor", backColor));
    HGN_TRY(plane.Set("DColor", lineColor));
    HGN_TRY(plane.Set("DStyle", lineStyle));
    HGN_TRY(plane.Set("BWidth", width));
    HGN_TRY(plane.Set("FColor", fillColor));
    HGN_TRY(plane.Set("FStyle", fillStyle));
    HGN_TRY(SetFace(plane, MakeFace(c, z), r.dms));
    HGN_TRY(plane.Update());
    // Only the members are listed here; the solid itself follows as the registered object.
    HGN_TRY(AppendListed(r, kKindPlane, face, r.dms, {Zmn(c[0]), Zmn(c[1]), Zmn(c[2]), Zmn(c[3])}, z).status());
    HGN_TRY(g.members.Append({{"Obj", kKindPlane}, {"Dms", face}, {"Disp", true}}));
  }
  FrameRect frame;
  std::array<float, 2> range{};
  HGN_TRY(SolidRectGet(r.db, r.dms, frame, range));
  HGN_TRY(MoveToRow(solid, r.dms));
  HGN_TRY(RectFieldRW(solid, "SRect_", frame, true));
  HGN_TRY(solid.Write({{"SRz(1)", range[0]}, {"SRz(2)", range[1]}, {"Grp", 0}}));
  // A solid's selection row holds two opposite frame corners and the lowest and highest z, not a
  // corner list.
  r.FcsPts[0] = Zmn(PointXY{frame.Left, frame.Top});
  r.FcsPts[1] = Zmn(PointXY{frame.Right, frame.Bottom});
  r.FcsZp[0] = range[0];
  r.FcsZp[1] = range[1];
  r.ShadeChange = true;
  return db::Ok();
}

}  // namespace hgn::new_object_detail
