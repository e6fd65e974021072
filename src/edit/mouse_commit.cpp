// The release of a mouse action: what the action was, its commit and its end.

#include <cmath>
#include <set>

#include "edit/commit.h"
#include "edit/dc_feedback.h"
#include "edit/hit_tests.h"
#include "edit/layer_edits.h"
#include "edit/mouse_action.h"
#include "edit/mouse_support.h"
#include "edit/plane_reshape.h"
#include "edit/reshape.h"
#include "edit/selection_pick.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "model/rowaccess.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "regulation/line_tables.h"
#include "render/primitives.h"

namespace hgn {

using namespace mouse_detail;

MouseBranch MouseUpBranch(bool drag, int16_t tool, const PickState& p) {
  if (drag) {
    if (tool != 0) return MouseBranch::NewObject;
    if (p.Kind != 0) return MouseBranch::MoveSelection;
    if (p.Part == kPickOrigin) return MouseBranch::OriginMove;
    if (p.Part == kPickMargin) return MouseBranch::MarginResize;
    return MouseBranch::WindowSelect;
  }
  if (tool == kKindMarker) return MouseBranch::NewMarker;
  if (tool != 0) return MouseBranch::NoObject;
  if (p.Kind != 0) return MouseBranch::ClickSelect;
  if (p.Part == kPickMargin) return MouseBranch::MarginReleased;
  return MouseBranch::NothingClicked;
}

db::Result<bool> PlaneVertexDragCheck(FeedbackDrawer& dc, db::Database& db, int16_t tool, const PickState& p,
                                      const ClickPointSet& click) {
  if (tool != kKindPlane || p.Kind != kKindPlane || p.Part == kPickHandle || (p.Vertex <= 0 && p.SubIndex <= 0))
    return true;
  Segment edge;
  HGN_TRY(PlaneStartEdge(db, p, edge));
  return PlaneVertexDragCheck(dc, edge[0], edge[1], click[0], click[1]);
}

namespace {

// The outermost owner of group row g of a kind table (Paths or Solids of the
// scene), following Grp upward; a cycle of a damaged file stops the walk.
template <class Rows>
int16_t TopGroupRow(const Rows& rows, int16_t g) {
  std::set<int16_t> seen;
  while (const auto* r = PickScene::At(rows, g)) {
    if (r->Grp <= 0 || !seen.insert(g).second) break;
    g = r->Grp;
  }
  return g;
}

// The click selection: the clicked object, a member by its owner (or, with
// Shift alone, a picked member itself), with Shift alone also the object
// that was current before the press.
db::Status ClickSelect(MouseContext& c, int16_t nowLB) {
  PickState& p = Pick();
  const bool shiftAlone = p.Shift == 1;
  const int16_t kind = p.Kind;
  {
    db::Savepoint sp(c.db);
    HGN_TRY(sp.status());
    // The window's snapshot of the layer, brought up to date, serves the
    // adder in place.
    PickScene* scene = c.win.Scene();
    PickScene read;
    if (scene == nullptr || scene->Layer != c.layer) {
      HGN_TRY_ASSIGN(read, PickScene::Load(c.db, c.layer));
      scene = &read;
    } else {
      HGN_TRY(scene->Follow(c.db));
    }
    HGN_TRY_ASSIGN(SelectionAdder add, SelectionAdder::Over(c.db, *scene));
    HGN_TRY(add.Clear());
    const PickScene& s = add.Scene();
    const int16_t pressNowLB = MouseAction().PressNowLB;
    if (shiftAlone && pressNowLB > 0 && pressNowLB != p.Lns)
      HGN_TRY(selection_detail::AddFromList(add, pressNowLB));
    const auto rowOr = [&](int16_t kindOf, int16_t dms, int16_t fallback) {
      const int16_t r = s.ListRowOf(kindOf, dms);
      return r > 0 ? r : fallback;
    };
    // The member of a path or solid that the pick names by SubIndex.
    const auto pickMember = [&](const std::vector<SceneMember>& members) -> const SceneMember* {
      if (p.SubIndex < 1 || static_cast<size_t>(p.SubIndex) > members.size()) return nullptr;
      return &members[static_cast<size_t>(p.SubIndex - 1)];
    };
    switch (kind) {
      case kKindCompas: HGN_TRY(add.AddCompasToFcs(p.Lns)); break;
      case kKindLine:
      case kKindArc: {
        const int16_t grp = kind == kKindLine ? (PickScene::At(s.Lines, p.Dms) ? s.Lines[p.Dms].Grp : 0)
                                              : (PickScene::At(s.Arcs, p.Dms) ? s.Arcs[p.Dms].Grp : 0);
        if (grp < 1)
          HGN_TRY(add.AddVertexObjectToFcs(p.Lns));
        else
          HGN_TRY(add.AddPathToFcs(rowOr(kKindPath, grp, p.Lns)));
        break;
      }
      case kKindPath:
      case kKindSolid: {
        const bool path = kind == kKindPath;
        const SceneMember* m = pickMember(path ? s.PList(p.Dms) : s.SList(p.Dms));
        const auto addGroup = [&](int16_t lns) { return path ? add.AddPathToFcs(lns) : add.AddSolidToFcs(lns); };
        if (shiftAlone && m != nullptr) {
          const int16_t lr = s.ListRowOf(m->Obj, m->Dms);
          if (m->Obj == kind)
            HGN_TRY(addGroup(lr));
          else
            HGN_TRY(add.AddVertexObjectToFcs(lr));
        } else if (shiftAlone) {
          HGN_TRY(addGroup(p.Lns));
        } else {
          const int16_t top = path ? TopGroupRow(s.Paths, p.Dms) : TopGroupRow(s.Solids, p.Dms);
          HGN_TRY(addGroup(rowOr(kind, top, p.Lns)));
        }
        if (m != nullptr) {
          p.Lns = s.ListRowOf(m->Obj, m->Dms);
          p.Kind = m->Obj;
          p.Dms = m->Dms;
        }
        break;
      }
      case kKindPlane: {
        const int16_t grp = PickScene::At(s.Planes, p.Dms) ? s.Planes[p.Dms].Grp : 0;
        if (grp < 1)
          HGN_TRY(add.AddVertexObjectToFcs(p.Lns));
        else
          HGN_TRY(add.AddSolidToFcs(rowOr(kKindSolid, TopGroupRow(s.Solids, grp), p.Lns)));
        break;
      }
      default: HGN_TRY(add.AddObjectToFcs(p.Lns)); break;
    }
    HGN_TRY(sp.Commit());
    add.SceneListKept();
  }
  const int16_t current = (kind == kKindPath || kind == kKindSolid) ? p.Lns : nowLB;
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(c.db, c.layer));
    HGN_TRY_ASSIGN(const int16_t stored, ly.Int16("NowLB"));
    if (stored != current) HGN_TRY(ly.Write("NowLB", current));
    HGN_TRY(ly.Write("NowEdg", p.Vertex));
  }
  // The marks are drawn from the window's snapshot: brought up to date in
  // place (the layer row alone has changed for it), it is not copied.
  if (PickScene* scene = c.win.Scene(); scene != nullptr && scene->Layer == c.layer) HGN_TRY(scene->Follow(c.db));
  c.win.hndFcsSetDraw();
  return ObjectBecomesCurrent(c.db, c.layer, p.Kind, p.Dms, p.Lns, p.Vertex);
}

// A move or reshape of the selection dragged with the selection tool.
db::Status MoveCommit(MouseContext& c, const LayerFlags& ly) {
  MouseActionState& st = MouseAction();
  const PickState p = Pick();
  FcsList& list = SelectionList();
  if (st.OutlineShown) HGN_TRY(DrawFcsOutline(c.win.Dc(), c.db, list, p, DrawPlaneOutlineXor));
  st.OutlineShown = false;
  if ((p.Vertex > 0 || (p.Kind == kKindArc && p.Part == kPickHandle && p.Vertex == 0)) &&
      !(p.Kind == kKindPlot && p.Part == kPickHandle))
    HGN_TRY(FinishVertexMove(c.db, list));
  if (list == st.Loaded) {
    // Nothing moved (every step was refused, or none was taken): the kind
    // tables are left exactly as they are, with nothing to undo.
    list.clear();
    c.win.hndFcsSetDraw();
    return db::Ok();
  }
  HGN_TRY(SyncFcsList(c.db, list, false));
  EditFollowUps follow(st.ClickPoints);
  HGN_TRY(MLCngCheck(c.db, c.layer, c.undo[9], follow));
  HGN_TRY(MarkerRstSet(c.db, c.layer, ly.BMLDsp));
  c.undo[kUndoIsUndo] = UndoBool(true);
  c.undo[kUndoMirror] = 0;
  HGN_TRY(SaveRestoreRetSnapshot(c.db, c.layer, c.undo, true));
  HGN_TRY(CommitSelectionEdit(c.db, c.layer, c.undo));
  c.win.FgDataRefresh();
  const bool geometric = p.Part == kPickVertex || p.Part == kPickHandle ||
                         ((p.Shift & 7) == 1 && p.Kind == kKindPlane && p.Part == kPickBody);
  c.undo[kUndoCode] = geometric ? kUndoOtherGeometricEdit : kUndoMove;
  c.win.hndZmnFcsSet();
  c.win.AllDraw();
  c.win.SetDBChanged();
  c.win.LayerChange(c.layer);
  return db::Ok();
}

db::Status NewObjectCommit(MouseContext& c) {
  if (!c.win.NewObjectRegist(true)) return db::Ok();
  c.win.SetDBChanged();
  c.win.LayerChange(c.layer);
  return db::Ok();
}

}  // namespace

db::Status MouseUpCommit(MouseContext& c) {
  MouseActionState& st = MouseAction();
  ClickPointSet& cp = st.ClickPoints;
  PickState& p = Pick();
  float L = 0.0f;
  if (st.EndedOnStart) {
    L = 2.0f;
    st.EndedOnStart = false;
  } else {
    DcFeedbackDrawer band(c.win.Dc());
    L = DragLenCheck(band, c.tool, cp);
  }
  HGN_TRY_ASSIGN(const LayerFlags ly, ReadLayerFlags(c.db, c.layer));
  const MouseBranch branch = MouseUpBranch(L >= 1.0f, c.tool, p);
  const auto layerCurrentAndMarks = [&]() -> db::Status {
    HGN_TRY(ClearFcs(c.db, c.layer));
    HGN_TRY(LayerBecomesCurrent(c.db, c.layer));
    HGN_TRY(WriteNowEdg(c.db, c.layer, 0));
    c.win.hndFcsSetDraw();
    return db::Ok();
  };
  const auto end = [&] {
    p.Part = 0;
    c.win.MButtonReset();
    c.win.EButtonReset();
  };
  switch (branch) {
    case MouseBranch::NewObject: {
      DcFeedbackDrawer band(c.win.Dc());
      HGN_TRY_ASSIGN(const bool passes, PlaneVertexDragCheck(band, c.db, c.tool, p, cp));
      if (passes) {
        HGN_TRY(NewObjectCommit(c));
      } else {
        if (ly.NowLB > 0) {
          HGN_TRY(layerCurrentAndMarks());
        } else {
          HGN_TRY(WriteNowEdg(c.db, c.layer, 0));
          c.win.hndFcsSetDraw();
        }
      }
      break;
    }
    case MouseBranch::MoveSelection:
      HGN_TRY(MoveCommit(c, ly));
      break;
    case MouseBranch::OriginMove: {
      HGN_TRY(ClearFcs(c.db, c.layer));
      HGN_TRY(AddOriginToFcs(c.db));
      HGN_TRY(SaveRestoreRetSnapshot(c.db, c.layer, c.undo, true));
      PointXY origin = cp[1];
      ZmnToPaper(origin);
      c.undo[kUndoIsUndo] = UndoBool(true);
      c.undo[kUndoMirror] = 0;
      c.undo[kUndoCode] = kUndoMove;
      HGN_TRY(LayerOriginMove(c.db, c.layer, origin, true, nullptr,
                              [&c](int32_t row, const QString& text) { c.win.LayerRowSet(row, text); }));
      c.win.SetDBChanged();
      HGN_TRY(WriteNowEdg(c.db, c.layer, 0));
      c.win.OriginMoved();
      c.win.hndWakuSet();
      c.win.hndFcsSetDraw();
      break;
    }
    case MouseBranch::MarginResize: {
      HGN_TRY(ClearFcs(c.db, c.layer));
      HGN_TRY(AddMergeFrameToFcs(ly.Merge, c.db));
      HGN_TRY(SaveRestoreRetSnapshot(c.db, c.layer, c.undo, true));
      FrameRect merge = RectHandleDrag(ly.Merge, cp, p.Vertex);
      c.undo[kUndoIsUndo] = UndoBool(true);
      c.undo[kUndoMirror] = 0;
      c.undo[kUndoCode] = kUndoOtherGeometricEdit;
      {
        // The layer page shows the new margins, which the layer row stores.
        FrameRect stored;
        MergeRectSet(stored, merge, [&c](int32_t row, const QString& text) { c.win.LayerRowSet(row, text); });
        HGN_TRY_ASSIGN(db::Recordset row, OpenLayerRow(c.db, c.layer));
        HGN_TRY(RectFieldRW(row, "Merge", stored, true));
        HGN_TRY(row.Write("NowEdg", 0));
      }
      c.win.SetDBChanged();
      c.win.hndZmnFcsSet();
      c.win.hndWakuSet();
      c.win.AllDraw();
      c.win.ToolChangeSub(c.tool);
      c.win.LayerChange(c.layer);
      break;
    }
    case MouseBranch::WindowSelect: {
      DcFeedbackDrawer band(c.win.Dc());
      DragRectDraw(band, cp[0], cp[1]);
      HGN_TRY(SelectInWindow(c.db, c.layer, cp[0], cp[1]));
      c.win.hndFcsSetDraw();
      break;
    }
    case MouseBranch::NewMarker:
      // One marker at the press point. The press row stays: a marker
      // clicked on a measurement line stands on that line. No release pick
      // ran, so there is no release line either (Vertex may still hold the
      // corner of an object the press hit).
      p.Lns = 0;
      p.Vertex = 0;
      HGN_TRY(NewObjectCommit(c));
      break;
    case MouseBranch::NoObject:
      if (ly.NowLB > 0) HGN_TRY(layerCurrentAndMarks());
      DrawPolylinePen(c.win.Dc(), std::vector<PointXY>{cp[2], cp[3]}, static_cast<gdi::Rgb>(kXorWhite));
      c.win.AllDraw();
      break;
    case MouseBranch::ClickSelect:
      HGN_TRY(ClickSelect(c, ly.NowLB));
      break;
    case MouseBranch::MarginReleased:
      c.win.ToolChangeSub(c.tool);
      p.Part = 0;
      HGN_TRY(WriteNowEdg(c.db, c.layer, 0));
      c.win.AllDraw();
      return db::Ok();
    case MouseBranch::NothingClicked:
      HGN_TRY(ClearFcs(c.db, c.layer));
      HGN_TRY(LayerBecomesCurrent(c.db, c.layer));
      if (ly.NowLB > 0) HGN_TRY(WriteNowEdg(c.db, c.layer, 0));
      c.win.hndFcsSetDraw();
      break;
  }
  end();
  return db::Ok();
}

}  // namespace hgn
