// The press on the drawing area: the pick and the start of the tool's action.

#include <cmath>

#include "edit/edit_support.h"
#include "edit/hit_tests.h"
#include "edit/layer_edits.h"
#include "edit/mouse_action.h"
#include "edit/mouse_support.h"
#include "edit/selection_pick.h"
#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/rowaccess.h"
#include "model/selection_reset.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "render/primitives.h"

namespace hgn {

// The one action state that the press fills. It is a function-local static, so a reference taken
// once stays valid, and MouseDownAction clears it by assigning a fresh value, not by making a new
// object.
MouseActionState& MouseAction() {
  static MouseActionState state;
  return state;
}

namespace mouse_detail {

// With an object list, the list's current entry is moved to the layer's own entry and NowObjSet
// writes the rest. This writes each time, even when the layer is current already.
db::Status LayerBecomesCurrent(db::Database& db, int16_t layer) {
  ObjListState& list = ObjList();
  if (list.ObjListTexts.empty()) {
    // No object list is built (a window without its panels): the layer
    // row alone says that the layer is current.
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    return ly.Write({{"NowObj", 0}, {"NowLB", 0}, {"NowEdg", 0}});
  }
  HGN_TRY_ASSIGN(list.ObjListCurrent, ObjectListIndex(kKindLayer, 0));
  return NowObjSet(db, layer, 0, 0);
}

// With a list, the entry is looked up by kind and dms, and nothing is written when it is current
// already. An edge passed for the current object is therefore not stored on that path, while the
// path without a list writes lns and edge each time.
db::Status ObjectBecomesCurrent(db::Database& db, int16_t layer, int16_t kind, int16_t dms, int16_t lns,
                                int16_t edge) {
  ObjListState& list = ObjList();
  if (list.ObjListTexts.empty()) {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    return ly.Write({{"NowLB", lns}, {"NowEdg", edge}});
  }
  HGN_TRY_ASSIGN(const int16_t index, ObjectListIndex(kind, dms));
  if (index == list.ObjListCurrent) return db::Ok();
  list.ObjListCurrent = index;
  return NowObjSet(db, layer, lns, edge);
}

// Copies the fields out, so the caller keeps the values of this moment even after the row is
// written again. The last argument false makes RectFieldRW read the margins; true would write
// them.
db::Result<LayerFlags> ReadLayerFlags(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  LayerFlags f;
  HGN_TRY_ASSIGN(f.NowLB, ly.Int16("NowLB"));
  HGN_TRY_ASSIGN(f.BMLDsp, ly.Bool("BMLDsp"));
  HGN_TRY_ASSIGN(f.MSLDsp, ly.Bool("MSLDsp"));
  HGN_TRY_ASSIGN(f.MTLDsp, ly.Bool("MTLDsp"));
  HGN_TRY_ASSIGN(f.OriginVisible, ly.Bool("OriginVisible"));
  HGN_TRY_ASSIGN(f.MsInterval, ly.Int16("MsInterval"));
  HGN_TRY(RectFieldRW(ly, "Merge", f.Merge, false));
  return f;
}

db::Status WriteNowEdg(db::Database& db, int16_t layer, int16_t edge) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  return ly.Write("NowEdg", edge);
}

// The threshold follows the device's scale and must be exceeded: with DeviceTpp.X at 15 it is 45,
// so an offset of (27, 36), length 45, gives false and (30, 40), length 50, gives true.
bool Beyond3Pixels(const PointXY& a, const PointXY& b) {
  const double d = std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
  return d > 3.0 * Conv().DeviceTpp.X;
}

// The heights are fetched only because SiteSideGet delivers them with the ends. `ends` is written
// after the read has succeeded and keeps its old value on an error.
db::Status SiteSideWindow(db::Database& db, int16_t site, int16_t side, Segment& ends) {
  std::array<PointXY, 2> real;
  std::array<float, 2> heights{};
  HGN_TRY(SiteSideGet(db, site, side, real, heights));
  ends = {edit_detail::Zmn(real[0]), edit_detail::Zmn(real[1])};
  return db::Ok();
}

}  // namespace mouse_detail

using namespace mouse_detail;

db::Status PlaneStartEdge(db::Database& db, const PickState& pick, Segment& edge) {
  // SubIndex wins over Vertex, and a number outside 1 to 4 becomes 1: SubIndex 0 with Vertex 3
  // gives 3, but SubIndex 6 with Vertex 3 gives 1.
  int16_t h = pick.SubIndex > 0 ? pick.SubIndex : pick.Vertex;
  if (h < 1 || h > 4) h = 1;
  std::array<PointXY, 4> corners{};
  std::array<float, 4> heights{};
  HGN_TRY(PlanePointsGet(db, pick.Dms, h, corners, heights));
  edge = {corners[0], corners[3]};
  return db::Ok();
}

namespace {

// A handle pick is excluded even when it carries a vertex number. For the rest, one of the two
// numbers that PlaneStartEdge reads is above 0.
bool PlaneEdgePicked(const PickState& p) {
  return p.Kind == kKindPlane && p.Part != kPickHandle && (p.Vertex > 0 || p.SubIndex > 0);
}

// The start of a drawing tool; false when the press is refused.
db::Result<bool> DrawingToolStart(MouseContext& c) {
  MouseActionState& st = MouseAction();
  PickState& p = Pick();
  auto drawSide = [&c](const PointXY& a, const PointXY& b) {
    DrawPolylinePen(c.win.Dc(), std::vector<PointXY>{a, b}, static_cast<gdi::Rgb>(kXorWhite));
  };
  // A site or road drawn out from the picked side of a site piece: only from
  // a side on the site's outline. A side that two pieces share would give a
  // piece overlapping its neighbour, so it is refused like a press inside.
  auto fromSide = [&]() -> db::Result<bool> {
    if (p.SubIndex == 0) return false;  // the piece's inside or a handle
    int16_t other = 0;
    HGN_TRY_ASSIGN(const bool outer, SiteEdgeIsOuter(c.db, c.layer, p.Dms, p.SubIndex, other));
    if (!outer) return false;
    Segment side;
    HGN_TRY(SiteSideWindow(c.db, p.Dms, p.SubIndex, side));
    // The ends go in reversed: for a side from A to B, slot 3 holds A and slot 2 holds B. Slots 0
    // and 1 keep the press point.
    st.ClickPoints[3] = side[0];
    st.ClickPoints[2] = side[1];
    drawSide(st.ClickPoints[2], st.ClickPoints[3]);
    st.FirstMovePending = true;
    return true;
  };
  switch (c.tool) {
    case kKindPlot: {
      // Once the layer has a site, a new piece can only start from an outer side of an existing
      // piece. A press elsewhere is accepted only while the layer has no site at all.
      if (p.Kind == kKindPlot) return fromSide();
      HGN_TRY_ASSIGN(const bool hasSite, LayerHasSite(c.db, c.layer));
      return !hasSite;
    }
    case kKindRoad: {
      if (p.Kind == kKindPlot) {
        // The corner is tested before the side, so a pick with a vertex number never reaches
        // fromSide. An inner corner is refused, as an inner side is.
        if (p.Vertex >= 1) {
          HGN_TRY_ASSIGN(const bool inner, SiteVertexInner(c.db, c.layer, p.Dms, p.Vertex));
          if (inner) return false;
          p.Kind = 0;  // a free road from the outline's corner
          st.FirstMovePending = true;
          return true;
        }
        return fromSide();
      }
      HGN_TRY_ASSIGN(const bool inside, PointInSite(c.db, c.layer, st.ClickPoints[0]));
      if (inside) return false;
      st.FirstMovePending = true;
      return true;
    }
    case kKindPlane:
      // A plane is never refused. The picked edge is only drawn here and not stored, so later
      // steps have to derive it again from the pick.
      if (PlaneEdgePicked(p)) {
        Segment edge;
        HGN_TRY(PlaneStartEdge(c.db, p, edge));
        drawSide(edge[0], edge[1]);
      }
      st.FirstMovePending = true;
      return true;
    case kKindSolid: st.FirstMovePending = true; return true;
    default: return true;
  }
}

// Gives the pointer number for ToolChangeSub. Handles share pointers in pairs, so 12 and 15 both
// give -7; a handle not listed, such as 14, gives -6.
int16_t MarginPointer(int16_t handle) {
  switch (handle) {
    case 10:
    case 11: return -9;
    case 12:
    case 15: return -7;
    case 13:
    case 17: return -8;
    default: return -6;
  }
}

}  // namespace

// Expects Pick() to hold the result for this press already. A drawing tool goes first, then a
// picked object, then the empty area; only the tool branch can refuse the press.
db::Status MouseDownAction(MouseContext& c, const PointXY& point) {
  MouseActionState& st = MouseAction();
  // Nothing of the previous action may leak into this one. All four points start at the press
  // point, so slots that a tool does not fill still hold a usable position.
  st = MouseActionState{};
  st.ClickPoints = {point, point, point, point};
  // Read before any branch changes the current object: PressNowLB and the test after a refusal
  // both need the value from before the press.
  HGN_TRY_ASSIGN(const LayerFlags layer, ReadLayerFlags(c.db, c.layer));
  st.PressNowLB = layer.NowLB;
  PickState& p = Pick();
  bool runs = true;
  if (c.tool != 0) {
    // The handles are drawn while the selection rows still exist; ClearFcs removes them.
    c.win.hndFcsDraw();
    HGN_TRY(ClearFcs(c.db, c.layer));
    HGN_TRY_ASSIGN(runs, DrawingToolStart(c));
    if (!runs) {
      p.Part = 0;
      // The selection is gone by now, so a current object gives way to the layer. With NowLB at 0
      // the layer is current already and nothing needs writing.
      if (layer.NowLB > 0) HGN_TRY(LayerBecomesCurrent(c.db, c.layer));
    }
  } else if (p.Kind != 0) {
    PickScene* scene = c.win.Scene();
    HGN_TRY(SelectClickedObject(c.db, c.layer, p.Lns, [&c] { c.win.hndFcsDraw(); }, scene));
    st.FirstMovePending = true;
    // The object made current is selected already: its list row's flag,
    // written again, changes nothing the snapshot holds.
    const bool listKept = scene != nullptr && scene->Layer == c.layer && scene->ListCurrent(c.db) && p.Lns > 0 &&
                          static_cast<size_t>(p.Lns) < scene->List.size() &&
                          scene->List[static_cast<size_t>(p.Lns)].Fcs;
    // The scene had to be compared with the database before this write, and ListKept may be called
    // only after it.
    HGN_TRY(ObjectBecomesCurrent(c.db, c.layer, p.Kind, p.Dms, p.Lns, 0));
    if (listKept) scene->ListKept(c.db);
  } else {
    c.win.hndFcsDraw();
    // Unlike LayerBecomesCurrent, this call writes nothing when a built list already has the layer
    // as its current entry.
    if (p.Dms > 0) HGN_TRY(ObjectBecomesCurrent(c.db, c.layer, kKindLayer, 0, 0, 0));
    if (p.Part == kPickMargin) c.win.ToolChangeSub(MarginPointer(p.Vertex));
  }
  // Only a refused tool gets past this line. The refusal is no error: the handles and both buttons
  // are reset and Ok is returned.
  if (runs) return db::Ok();
  c.win.hndFcsSetDraw();
  c.win.MButtonReset();
  c.win.EButtonReset();
  return db::Ok();
}

}  // namespace hgn
