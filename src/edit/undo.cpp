#include "edit/undo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "edit/delete.h"
#include "edit/edit_support.h"
#include "edit/groups.h"
#include "edit/kept_values.h"
#include "edit/layer_edits.h"
#include "geometry/coords.h"
#include "model/pick_state.h"
#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "edit/selection_walk.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/rowaccess.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/line_tables.h"

namespace hgn {

namespace {

db::Status UndoFail(const QString& what) { return db::Status::Error(what); }

// The Grp of the snapshot's origin row when the origin moved alone (a new
// sheet recentred it); 0 when it moved without its objects' real places.
constexpr int16_t kOriginAloneGrp = 1;

// The table emptied, then the rows appended in order (CopyFcsRow).
db::Status WriteSel(db::Database& db, std::string_view table, const std::vector<FcsObjRow>& rows) {
  HGN_TRY(db.ClearTable(table));
  return CopyFcsRow(db, table, rows);
}

// The owner tables of a group side.
struct GroupSide {
  int16_t ownerKind;            // 4 path, 8 solid
  std::string_view ownerTable;  // "Path", "Solid"
  bool (*isMemberKind)(int16_t);
};
bool PathMemberKind(int16_t k) { return k == kKindLine || k == kKindArc || k == kKindPath; }
bool SolidMemberKind(int16_t k) { return k == kKindPlane || k == kKindSolid; }
constexpr GroupSide kPathSide{kKindPath, "Path", PathMemberKind};
constexpr GroupSide kSolidSide{kKindSolid, "Solid", SolidMemberKind};

std::string UndoMemberTable(int16_t ownerKind, int16_t k) {
  return ownerKind == kKindPath ? PListTable(k) : SListTable(k);
}

db::Result<int16_t> MemberIndex(db::Database& db, int16_t ownerKind, int16_t k, int16_t kind, int16_t dms) {
  return ownerKind == kKindPath ? PathMemberIndex(db, k, kind, dms, false) : SolidMemberIndex(db, k, kind, dms, false);
}

// Disp of entry `index` (from 1) of the owner's member list; an entry that
// does not exist is a failure.
db::Status MemberDispSet(db::Database& db, int16_t ownerKind, int16_t k, int16_t index, bool disp) {
  const std::string name = UndoMemberTable(ownerKind, k);
  if (index < 1) return UndoFail(QStringLiteral("%1 has no entry for the member").arg(QString::fromStdString(name)));
  HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(name));
  HGN_TRY(list.MoveTo(index - 1));
  return list.Write("Disp", disp);
}

db::Status KindRowWrite(db::Database& db, int16_t kind, int16_t dms,
                        std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
  HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable(KindTableName(kind)));
  HGN_TRY(MoveToRow(t, dms));
  return t.Write(fields);
}

// The entry (from 1) of the owner's member list that a relink shows or
// hides. A member taken in again after an undone registration has a hidden
// entry of before and the live one of now: hiding takes the first live
// entry, showing the last hidden one; otherwise the member's first entry.
db::Result<int16_t> RelinkedEntry(db::Database& db, int16_t ownerKind, int16_t owner, int16_t kind, int16_t dms,
                                  bool show) {
  HGN_TRY_ASSIGN(const std::vector<edit_detail::Member> rows,
                 edit_detail::ReadMembers(db, UndoMemberTable(ownerKind, owner)));
  int16_t found = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Obj != kind || rows[i].Dms != dms || rows[i].Disp == show) continue;
    found = static_cast<int16_t>(i + 1);
    if (!show) break;
  }
  if (found > 0) return found;
  return MemberIndex(db, ownerKind, owner, kind, dms);
}

// Recomputes the stored frame of a path or solid from its shown members.
db::Status GroupFrameRefresh(db::Database& db, int16_t kind, int16_t dms) {
  FrameRect f;
  std::array<float, 2> z{};
  return GroupFrameStore(db, kind, dms, f, z);
}

db::Status GroupRelink(db::Database& db, int16_t layer, int16_t row, const GroupSide& side) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(LayerList lb, LayerList::Read(db, layer));
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
  // The groups whose member lists change: their frames follow the members.
  std::vector<int16_t> changed;
  // 2. Each restored row's list flags and owner.
  for (const FcsObjRow& r : sel) {
    HGN_TRY(lb.SetFlags(r.Lns, true, true));
    if (!side.isMemberKind(r.Obj)) continue;
    HGN_TRY_ASSIGN(const int16_t now, ObjectGroupOf(db, r.Obj, r.Dms));
    if (now == r.Grp) continue;
    const int16_t owner = now > 0 ? now : r.Grp;
    HGN_TRY(KindRowWrite(db, r.Obj, r.Dms, {{"Grp", r.Grp}}));
    if (owner <= 0) continue;
    HGN_TRY_ASSIGN(const int16_t index, RelinkedEntry(db, side.ownerKind, owner, r.Obj, r.Dms, r.Grp > 0));
    HGN_TRY(MemberDispSet(db, side.ownerKind, owner, index, r.Grp > 0));
    changed.push_back(owner);
  }
  // 3. Each group whose member list the relink changed agrees with it:
  // hidden when it lost its last live member, shown again when it has one.
  // A group the step did not touch stays as it is, also when it disagrees
  // (a shown solid whose planes were all deleted one by one, a cut group
  // whose members a damaged file lists in no layer list): the undo of a
  // grouping changes no object the grouping left alone.
  HGN_TRY_ASSIGN(db::Recordset groups, db.OpenTable(side.ownerTable));
  HGN_TRY_ASSIGN(const int64_t count, groups.RecordCount());
  std::vector<int16_t> touched = changed;
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (const int16_t k : touched) {
    if (k <= 0 || k >= count) continue;
    bool live = false;
    const std::string name = UndoMemberTable(side.ownerKind, k);
    if (db.TableExists(name)) {
      HGN_TRY_ASSIGN(const db::Value v, db.Scalar("SELECT COUNT(*) FROM " + db::Quoted(name) + " WHERE \"Disp\" <> 0"));
      live = v.asInt() > 0;
    }
    HGN_TRY(MoveToRow(groups, k));
    HGN_TRY_ASSIGN(const bool disp, groups.Bool("Disp"));
    if (live == disp) continue;
    HGN_TRY(groups.Write("Disp", live));
    const int16_t pos = lb.Find(side.ownerKind, k, false);
    if (pos > 0) HGN_TRY(lb.SetFlags(pos, live, live));
  }
  // A group that took in or released members has the frame of the members
  // it holds now, and so has every group around it; a group left without
  // members is hidden and keeps its frame.
  for (int16_t g : changed) {
    for (int guard = 0; g > 0 && guard < count; ++guard) {
      HGN_TRY(MoveToRow(groups, g));
      HGN_TRY_ASSIGN(const bool disp, groups.Bool("Disp"));
      if (!disp) break;
      HGN_TRY(GroupFrameRefresh(db, side.ownerKind, g));
      HGN_TRY(MoveToRow(groups, g));
      HGN_TRY_ASSIGN(g, groups.Int16("Grp"));
    }
  }
  HGN_TRY(ObjectListRebuild(db, layer));
  HGN_TRY(FcsRowMakeCurrent(db, layer, row, 0));
  return sp.Commit();
}

// The selection table emptied and filled with the rows of another one, as
// they stand (WriteSel of the rows read from it writes the same).
db::Status CopySel(db::Database& db, std::string_view from, std::string_view to) {
  HGN_TRY(db.ClearTable(to));
  std::string cols = "\"Obj\", \"Dms\", \"Lns\", \"Grp\"";
  for (int i = 1; i <= 4; ++i)
    cols += ", " + db::Quoted(db::Name("Pt(", i, ")_X")) + ", " + db::Quoted(db::Name("Pt(", i, ")_Y")) + ", " +
            db::Quoted(db::Name("Zp(", i, ")"));
  return db.Exec("INSERT INTO " + db::Quoted(to) + " (" + cols + ") SELECT " + cols + " FROM " + db::Quoted(from) +
                 " ORDER BY rowid");
}

// The restore of the undo snapshot: the outgoing selection's rows lose their
// marks first, so that the list flags name exactly the restored selection;
// then FcsObj := RetObj (`ret`, its rows as read), Fcs set on the rows it
// names, the line copies and FcsBMLDsp brought back. `lb` is the layer's
// list (its positions' keys are what the writes use).
db::Status RestoreRetSnapshot(db::Database& db, LayerList& lb, const std::vector<FcsObjRow>& ret, UndoRecord& u) {
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> out, SelectionRows(db, "FcsObj"));
  std::vector<int16_t> rows;
  for (const FcsObjRow& r : out)
    if (r.Lns > 0) rows.push_back(r.Lns);
  HGN_TRY(lb.SetMany(rows, "Fcs", false));
  HGN_TRY(CopySel(db, "RetObj", "FcsObj"));
  HGN_TRY(KeptValuesToSelection(db));
  if (!ret.empty()) {
    rows.clear();
    for (const FcsObjRow& r : ret)
      if (r.Lns > 0) rows.push_back(r.Lns);
    HGN_TRY(lb.SetMany(rows, "Fcs", true));
    HGN_TRY(CopyFcsRetLines(db, false));
    u[kUndoFcsBMLDsp] = u[kUndoRetBMLDsp];
  }
  return db::Ok();
}

}  // namespace

db::Status CopyFcsRetLines(db::Database& db, bool toRet) {
  const std::string_view from = toRet ? "Fcs" : "Ret";
  const std::string_view to = toRet ? "Ret" : "Fcs";
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(BMLDelete(db, to));
  for (std::string_view suffix : kMeasureLineSuffixes)
    HGN_TRY(db.Exec("INSERT INTO " + db::Quoted(db::Name(to, suffix)) + " SELECT * FROM " +
                    db::Quoted(db::Name(from, suffix))));
  return sp.Commit();
}

db::Status SaveRestoreRetSnapshot(db::Database& db, int16_t layer, UndoRecord& undo, bool save) {
  UndoRecord u = undo;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  if (save) {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(const int16_t nowLB, ly.Int16("NowLB"));
    HGN_TRY_ASSIGN(u[kUndoRetEdg], ly.Int16("NowEdg"));
    HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
    HGN_TRY(WriteSel(db, "RetObj", sel));
    HGN_TRY(KeepSnapshotValues(db, sel));
    HGN_TRY(DropSelectionKeptValues(db));
    u[kUndoRetNow] = 0;
    u[kUndoLayer] = layer;
    HGN_TRY(RoadLinksClear(db));
    if (!sel.empty()) {
      for (size_t i = 0; i < sel.size(); ++i)
        if (sel[i].Lns == nowLB) {
          u[kUndoRetNow] = static_cast<int16_t>(i + 1);
          break;
        }
      HGN_TRY(CopyFcsRetLines(db, true));
      u[kUndoRetBMLDsp] = u[kUndoFcsBMLDsp];
    }
  } else {
    HGN_TRY_ASSIGN(LayerList lb, LayerList::Read(db, layer));
    HGN_TRY_ASSIGN(const std::vector<FcsObjRow> ret, SelectionRows(db, "RetObj"));
    HGN_TRY(RestoreRetSnapshot(db, lb, ret, u));
  }
  HGN_TRY(sp.Commit());
  undo = u;
  return db::Ok();
}

db::Status SheetOriginSnapshot(db::Database& db, int16_t layer, UndoRecord& undo) {
  UndoRecord u = undo;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(ClearFcs(db, layer));
  HGN_TRY(AddOriginToFcs(db));
  HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, true));
  HGN_TRY_ASSIGN(std::vector<FcsObjRow> ret, SelectionRows(db, "RetObj"));
  for (FcsObjRow& r : ret) r.Grp = kOriginAloneGrp;
  HGN_TRY(WriteSel(db, "RetObj", ret));
  u[kUndoIsUndo] = UndoBool(true);
  u[kUndoMirror] = 0;
  u[kUndoCode] = kUndoMove;
  HGN_TRY(sp.Commit());
  undo = u;
  return db::Ok();
}

db::Status SaveRestoreAnsSnapshot(db::Database& db, int16_t layer, UndoRecord& undo, bool save) {
  UndoRecord u = undo;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(LayerList lb, LayerList::Read(db, layer));
  if (save) {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(const int16_t nowLB, ly.Int16("NowLB"));
    HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
    std::vector<FcsObjRow> ans;
    u[kUndoLayer] = layer;
    u[kUndoAnsNow] = 0;
    for (const FcsObjRow& r : sel) {
      if (lb.Find(r.Obj, r.Dms, true) == 0) continue;
      ans.push_back(r);
      if (r.Lns == nowLB) u[kUndoAnsNow] = static_cast<int16_t>(ans.size());
    }
    HGN_TRY(WriteSel(db, "AnsObj", ans));
  } else {
    HGN_TRY_ASSIGN(const std::vector<FcsObjRow> out, SelectionRows(db, "FcsObj"));
    for (const FcsObjRow& r : out)
      if (r.Lns > 0) HGN_TRY(lb.SetFcs(r.Lns, false));
    HGN_TRY_ASSIGN(const std::vector<FcsObjRow> ans, SelectionRows(db, "AnsObj"));
    HGN_TRY(WriteSel(db, "FcsObj", ans));
    for (const FcsObjRow& r : ans)
      if (r.Lns > 0) HGN_TRY(lb.SetFcs(r.Lns, true));
  }
  HGN_TRY(sp.Commit());
  undo = u;
  return db::Ok();
}

db::Status ObjectListRebuild(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(db, layer));
  return ObjectListRebuild(db, layer, lb);
}

db::Status ObjectListRebuild(db::Database& db, int16_t layer, const LayerList& lb) {
  std::vector<ObjListEntry> entries;
  HGN_TRY_ASSIGN(ObjListEntry head, ObjectListEntryOf(db, layer, kKindLayer, 0));
  entries.push_back(head);
  ObjectListReader reader(db);
  for (size_t i = 1; i < lb.rows.size(); ++i) {
    if (!lb.rows[i].Dsp) continue;
    HGN_TRY_ASSIGN(ObjListEntry e, reader.Entry(layer, lb.rows[i].Obj, lb.rows[i].Dms));
    entries.push_back(e);
  }
  ObjListState& s = ObjList();
  const auto oldCount = static_cast<int32_t>(s.ObjListTexts.size());
  s.ObjListTexts = std::move(entries);
  ObjListSort();
  if (s.window) s.window->RowsRewrite(s.ObjListTexts, oldCount);
  return db::Ok();
}

db::Status FcsRowMakeCurrent(db::Database& db, int16_t layer, int16_t row, int16_t edge) {
  if (row > 0) {
    HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
    if (static_cast<size_t>(row) > sel.size()) return UndoFail(QStringLiteral("the selection has no row %1").arg(row));
    const FcsObjRow& r = sel[static_cast<size_t>(row - 1)];
    HGN_TRY_ASSIGN(ObjList().ObjListCurrent, ObjectListIndex(r.Obj, r.Dms));
    return NowObjSet(db, layer, r.Lns, edge);
  }
  HGN_TRY_ASSIGN(ObjList().ObjListCurrent, ObjectListIndex(kKindLayer, 0));
  return NowObjSet(db, layer, 0, 0);
}

db::Status ReshowRetObjects(db::Database& db, int16_t layer, UndoRecord& undo, LayerStateService* canDsp) {
  UndoRecord u = undo;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  // Asked before anything is shown again (the deletion's part table fits
  // only while nothing else has reached the faces' tables).
  const bool partsKept = KeptLayerPartsFit(db, layer);
  HGN_TRY_ASSIGN(LayerList lb, LayerList::Read(db, layer));
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> ret, SelectionRows(db, "RetObj"));
  bool lines = false, marker = false, parts = false, groupWork = false;
  SelectionWalk walk(db);
  std::vector<int16_t> shown;  // the list rows, flagged together after the walk
  for (const FcsObjRow& r : ret) {
    if (r.Obj < kKindCompas || r.Obj > kKindPicture) continue;  // the origin or the margin frame
    shown.push_back(r.Lns);
    const bool member = PathMemberKind(r.Obj) || SolidMemberKind(r.Obj);
    int16_t grp = 0;
    if (member) {
      HGN_TRY_ASSIGN(grp, walk.Group(r.Obj, r.Dms));
    }
    walk.SetDispLater(r.Obj, r.Dms, true);
    lines = lines || r.Obj == kKindPlot || r.Obj == kKindRoad;
    parts = parts || r.Obj == kKindPlot || r.Obj == kKindPlane || r.Obj == kKindSolid;
    marker = marker || r.Obj == kKindMarker;
    const int16_t ownerKind = PathMemberKind(r.Obj) ? kKindPath : kKindSolid;
    if (grp > 0) {
      HGN_TRY_ASSIGN(const int16_t index, walk.MemberIndex(ownerKind, grp, r.Obj, r.Dms, false));
      if (index < 1)
        return UndoFail(QStringLiteral("%1 has no entry for the member")
                            .arg(QString::fromStdString(UndoMemberTable(ownerKind, grp))));
      HGN_TRY(walk.MemberDispSet(ownerKind, grp, index, true));
      groupWork = true;
    } else if (r.Obj == kKindPath || r.Obj == kKindSolid) {
      const std::string name = UndoMemberTable(r.Obj, r.Dms);
      if (db.TableExists(name)) {
        HGN_TRY_ASSIGN(const std::vector<MemberListRow> members, walk.Members(r.Obj, r.Dms));
        for (const MemberListRow& m : members) {
          if (!m.Disp) continue;
          // A member that names its owner already keeps its row as it is.
          if (PathMemberKind(m.Obj) || SolidMemberKind(m.Obj)) {
            HGN_TRY_ASSIGN(const int16_t now, walk.Group(m.Obj, m.Dms));
            if (now == r.Dms) continue;
          }
          HGN_TRY(walk.Write(m.Obj, m.Dms, "Grp", r.Dms));
        }
      }
      groupWork = true;
    }
  }
  HGN_TRY(walk.Flush());
  // Shown again; their marks come with the snapshot below (its rows name
  // the same list rows).
  HGN_TRY(lb.SetMany(shown, "Dsp", true));
  if (groupWork) {
    // Paths first, then solids: a frame is measured from members alone.
    std::vector<int16_t> paths, solids;
    for (const FcsObjRow& r : ret) {
      if (r.Obj == kKindPath) paths.push_back(r.Dms);
      if (r.Obj == kKindSolid) solids.push_back(r.Dms);
    }
    HGN_TRY(GroupFramesStore(db, kKindPath, paths));
    HGN_TRY(GroupFramesStore(db, kKindSolid, solids));
  }
  if (lines) HGN_TRY(BMLCopy(db, layer, "Ret", false));
  // The roads that the deletion of a site detached are attached again.
  if (lines) HGN_TRY(RoadLinksRestore(db));
  HGN_TRY(RestoreRetSnapshot(db, lb, ret, u));
  // The list's flags were written only through lb since it was read, unless
  // groups were re-linked.
  if (groupWork)
    HGN_TRY(ObjectListRebuild(db, layer));
  else
    HGN_TRY(ObjectListRebuild(db, layer, lb));
  HGN_TRY(FcsRowMakeCurrent(db, layer, u[kUndoRetNow], u[kUndoRetNow] ? u[kUndoRetEdg] : int16_t{0}));
  if (lines || marker || parts) {
    if (parts) {
      // The table as it was before the deletion, when it fits the faces
      // shown again; else built.
      bool restored = false;
      if (partsKept) {
        HGN_TRY_ASSIGN(restored, KeptLayerPartsRestore(db, layer));
      }
      if (!restored) HGN_TRY(BuildLayerParts(db, layer));
    }
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    if (lines) HGN_TRY(ly.Write("BMLDsp", u[kUndoRetBMLDsp] != 0));
    if (marker || parts) HGN_TRY(ly.Write("PTCng", true));
    if (parts)
      HGN_TRY(ly.Write({{"SLCng", true}, {"TLCng", true}, {"GLCng", true}, {"MSLDsp", false}, {"MTLDsp", false}}));
    if (parts && canDsp) HGN_TRY(canDsp->CanDspSave(db, layer));
  }
  HGN_TRY(sp.Commit());
  undo = u;
  return db::Ok();
}

db::Status UndoRedoPathGroup(db::Database& db, int16_t layer, int16_t row) {
  return GroupRelink(db, layer, row, kPathSide);
}

db::Status UndoRedoSolidGroup(db::Database& db, int16_t layer, int16_t row) {
  return GroupRelink(db, layer, row, kSolidSide);
}

db::Status UndoRedoGeomSwap(db::Database& db, int16_t layer, UndoRecord& undo, SelectionCommitService& commit,
                            PropertyRefreshService* refresh, const std::function<db::Status()>& wipe) {
  UndoRecord u = undo;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, false));
  if (wipe) HGN_TRY(wipe());
  HGN_TRY_ASSIGN(std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
  if (sel.empty()) {
    HGN_TRY(sp.Commit());
    undo = u;
    return db::Ok();
  }
  if (sel.size() == 1 && sel[0].Obj == kKindLayer) {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(const float originLeft, ly.Single("OriginLeft"));
    HGN_TRY_ASSIGN(const float originTop, ly.Single("OriginTop"));
    FrameRect merge;
    HGN_TRY(RectFieldRW(ly, "Merge", merge, false));
    HGN_TRY(FcsRowMakeCurrent(db, layer, 0, 0));
    FcsObjRow r = sel[0];
    const FcsObjRow target = r;
    // The layer page, which the layer's becoming current has just shown,
    // takes the restored origin or margins.
    LayerRowWriter show;
    if (refresh) show = [refresh](int32_t row, const QString& text) { refresh->LayerRowSet(row, text); };
    HGN_TRY(DropSnapshotKeptValues(db));
    if (r.Dms == 1) {
      r.P.Pt[0] = PointXY{originLeft, originTop};
      HGN_TRY(WriteSel(db, "RetObj", {r}));
      if (target.Grp == kOriginAloneGrp) {
        // A new sheet's recentring: the origin goes back (or comes again)
        // alone, the objects keep their real coordinates. The selection is
        // the plain origin again, so that a later move of it by the user is
        // undone with its objects.
        FcsObjRow plain = target;
        plain.Grp = 0;
        HGN_TRY(WriteSel(db, "FcsObj", {plain}));
        HGN_TRY_ASSIGN(db::Recordset row, OpenLayerRow(db, layer));
        HGN_TRY(row.Write({{"OriginLeft", target.P.Pt[0].X}, {"OriginTop", target.P.Pt[0].Y}}));
        Conv().OriginLeft = target.P.Pt[0].X;
        Conv().OriginTop = target.P.Pt[0].Y;
      } else {
        HGN_TRY(LayerOriginMove(db, layer, target.P.Pt[0], true, nullptr, show));
      }
    } else if (r.Dms == 2) {
      r.P.Pt[0] = PointXY{merge.Left, merge.Top};
      r.P.Pt[1] = PointXY{merge.Right, merge.Bottom};
      HGN_TRY(WriteSel(db, "RetObj", {r}));
      FrameRect next;
      MergeRectSet(next, FrameRect{target.P.Pt[0].X, target.P.Pt[0].Y, target.P.Pt[1].X, target.P.Pt[1].Y}, show);
      HGN_TRY_ASSIGN(db::Recordset ly2, OpenLayerRow(db, layer));
      HGN_TRY(RectFieldRW(ly2, "Merge", next, true));
    }
    HGN_TRY(sp.Commit());
    undo = u;
    return db::Ok();
  }
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(const bool bml, ly.Bool("BMLDsp"));
    HGN_TRY(MarkerRstSet(db, layer, bml));
    HGN_TRY(ly.Write("NowEdg", u[kUndoRetEdg]));
  }
  HGN_TRY(commit.CommitSelectionEdit(db, layer, u));
  if (u[kUndoMirror] != 0 && (u[kUndoRetEdg] == 1 || u[kUndoRetEdg] == 2))
    u[kUndoRetEdg] = static_cast<int16_t>(3 - u[kUndoRetEdg]);
  if (u[kUndoRetNow] != 0) {
    if (static_cast<size_t>(u[kUndoRetNow]) > sel.size())
      return UndoFail(QStringLiteral("the selection has no row %1").arg(u[kUndoRetNow]));
    const FcsObjRow& r = sel[static_cast<size_t>(u[kUndoRetNow] - 1)];
    HGN_TRY_ASSIGN(const int16_t i, ObjectListIndex(r.Obj, r.Dms));
    if (i == ObjList().ObjListCurrent) {
      Pick() = PickState{r.Obj, 1, r.Dms, r.Lns, 0, 0, 0};
      if (refresh) refresh->FgDataRefresh(db, layer);
      Pick().Part = 0;
    } else {
      ObjList().ObjListCurrent = i;
      HGN_TRY(NowObjSet(db, layer, r.Lns, u[kUndoRetEdg]));
    }
  } else {
    HGN_TRY(FcsRowMakeCurrent(db, layer, 0, 0));
  }
  HGN_TRY(sp.Commit());
  undo = u;
  return db::Ok();
}

}  // namespace hgn
