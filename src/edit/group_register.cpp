/*
 * Builds, extends and dissolves path and solid groups from the selected objects. Both sorts run
 * through the same code, with a Side value supplying the tables, the accepted kinds and the wiping
 * rule. Membership is held in three places that must agree: Grp in the selection row, Grp in the
 * kind row, and a shown entry in the group's member list. The two command functions wrap the work
 * in undo snapshots and a savepoint, and put the in-memory object list back on failure, as it lies
 * outside the database.
 */
#include "edit/group_register.h"

#include <string>
#include <vector>

#include "edit/edit_support.h"
#include "edit/groups.h"
#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/layer_results.h"

namespace hgn {

namespace {

using edit_detail::Member;
using edit_detail::ReadMembers;
using edit_detail::Zmn;
using selection_detail::KeyedRow;

db::Status Fail(const QString& what) { return db::Status::Error(what); }

// What tells a path registration from a solid one.
struct Side {
  int16_t group;                // 4 path, 8 solid
  std::string_view table;       // "Path", "Solid"
  bool (*accepted)(int16_t);    // kinds taken in
  bool (*leaf)(int16_t);        // kinds that decide the target
  bool wipeMembers;             // members are wiped too (solids show their planes)
};
bool PathKind(int16_t k) { return k == kKindLine || k == kKindArc || k == kKindPath; }
bool PathLeaf(int16_t k) { return k == kKindLine || k == kKindArc; }
bool SolidKind(int16_t k) { return k == kKindPlane || k == kKindSolid; }
bool SolidLeaf(int16_t k) { return k == kKindPlane; }
constexpr Side kPath{kKindPath, "Path", PathKind, PathLeaf, false};
constexpr Side kSolid{kKindSolid, "Solid", SolidKind, SolidLeaf, true};

// Table of group k's members, whose entries carry Obj, Dms and Disp; an entry with Disp false is
// no longer a live member.
std::string MemberTable(const Side& side, int16_t k) {
  return side.group == kKindPath ? PListTable(k) : SListTable(k);
}

db::Result<int16_t> TopRow(db::Recordset& groups, const Side& side, int16_t p) {
  return side.group == kKindPath ? TopPathRow(groups, p) : TopSolidRow(groups, p);
}

db::Status KindGrpWrite(db::Database& db, int16_t kind, int16_t dms, int16_t grp) {
  HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable(KindTableName(kind)));
  HGN_TRY(MoveToRow(t, dms));
  return t.Write("Grp", grp);
}

// The frame in a group's selection row: window units, a solid's heights.
void FrameIntoRow(const Side& side, const FrameRect& f, const std::array<float, 2>& z, FcsObjRow& r) {
  r.P.Pt[0] = Zmn(PointXY{f.Left, f.Top});
  r.P.Pt[1] = Zmn(PointXY{f.Right, f.Bottom});
  if (side.group == kKindSolid) {
    r.P.Zp[0] = z[0];
    r.P.Zp[1] = z[1];
  }
}

// Takes the free selected objects of the side into group k. `newGroup`: the
// group's own row is not yet in the selection.
db::Status TakeIn(db::Database& db, const Side& side, int16_t k, const ObjectWipe& wipe) {
  // The rows are read with their keys before the loop, so each changed row can be written back to
  // its own place while the walk goes on.
  HGN_TRY_ASSIGN(const std::vector<KeyedRow> rows, selection_detail::ReadFcsRows(db));
  HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(MemberTable(side, k)));
  for (const KeyedRow& kr : rows) {
    FcsObjRow r = kr.Row;
    if (!side.accepted(r.Obj)) continue;
    // Stands before the membership test on purpose: for solids, objects that already belong to a
    // group are wiped too, while for paths only free ones are.
    if (wipe && (side.wipeMembers || r.Grp == 0)) HGN_TRY(wipe(r.Obj, r.Dms));
    // An object has one owner at most, so grouped ones stay where they are. The second test keeps
    // a selected group from becoming a member of itself.
    if (r.Grp != 0 || (r.Obj == side.group && r.Dms == k)) continue;
    r.Grp = k;
    // The selection row, the kind row and the member list are updated together; leaving one out
    // would make later lookups of the owner disagree.
    HGN_TRY(selection_detail::WriteFcsRow(db, kr.Key, r));
    HGN_TRY(KindGrpWrite(db, r.Obj, r.Dms, k));
    HGN_TRY(list.Append({{"Obj", r.Obj}, {"Dms", r.Dms}, {"Disp", true}}));
  }
  return db::Ok();
}

// Joins the free selected objects to the existing group k, then refreshes the group's frame and
// makes it the current object. Positions start at 1 here, so k of 0 or less is an error.
db::Status AddToGroup(db::Database& db, int16_t layer, int16_t k, const Side& side, const ObjectWipe& wipe) {
  if (k <= 0) return Fail(QStringLiteral("no group to register into"));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  if (!db.TableExists(MemberTable(side, k))) HGN_TRY(WorkTableCreate(db, MemberTable(side, k), "List"));
  HGN_TRY(TakeIn(db, side, k, wipe));
  FrameRect f;
  std::array<float, 2> z{};
  // Follows TakeIn, so that the new members are already in the list when the frame is stored; f
  // and z are then copied to the group's selection row.
  HGN_TRY(GroupFrameStore(db, side.group, k, f, z));
  // Read again because TakeIn has rewritten selection rows since its own reading. The group may be
  // missing from the selection, and then no row is changed.
  HGN_TRY_ASSIGN(const std::vector<KeyedRow> rows, selection_detail::ReadFcsRows(db));
  for (const KeyedRow& kr : rows) {
    if (kr.Row.Obj != side.group || kr.Row.Dms != k) continue;
    FcsObjRow r = kr.Row;
    FrameIntoRow(side, f, z, r);
    HGN_TRY(selection_detail::WriteFcsRow(db, kr.Key, r));
    break;
  }
  HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(db, layer));
  HGN_TRY_ASSIGN(ObjList().ObjListCurrent, ObjectListIndex(side.group, k));
  HGN_TRY(NowObjSet(db, layer, lb.Find(side.group, k, true), 0));
  return sp.Commit();
}

// Lns of every row of a selection-type table from the shown rows of the list.
db::Status RenumberLns(db::Database& db, int16_t layer, std::string_view table) {
  // Needed after the layer list was compacted, since Lns holds a list position that may have
  // shifted. Rows whose position is unchanged are not written.
  HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(db, layer));
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  while (!rs.Eof()) {
    HGN_TRY_ASSIGN(const int16_t kind, rs.Int16("Obj"));
    HGN_TRY_ASSIGN(const int16_t dms, rs.Int16("Dms"));
    HGN_TRY_ASSIGN(const int16_t lns, rs.Int16("Lns"));
    // The origin mark and the margin frame have no list row.
    const int16_t now = kind == kKindLayer ? lns : lb.Find(kind, dms, true);
    if (now != lns) HGN_TRY(rs.Write("Lns", now));
    HGN_TRY(rs.MoveNext());
  }
  return db::Ok();
}

// Makes the group's row and an empty member list, takes the members in, and only then adds the
// group to the layer list and the selection. TakeIn therefore runs while the selection has no row
// for the new group.
db::Status NewGroup(db::Database& db, int16_t layer, const Side& side, const ObjectWipe& wipe) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  int16_t k = 0;
  {
    // The block closes both record sets before the member table is dropped or made and the layer
    // list is compacted.
    HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
    HGN_TRY_ASSIGN(db::Recordset groups, db.OpenTable(side.table));
    // Named and numbered as a drawn path or solid is.
    HGN_TRY_ASSIGN(k, NamedObjRowDuplicate(lb, db, groups, side.group, layer, 0));
    HGN_TRY(groups.Write({{"Grp", 0}, {"Disp", true}}));
  }
  // A list left by a group of that position that was never saved goes.
  const std::string members = MemberTable(side, k);
  if (db.TableExists(members)) HGN_TRY(db.DropTable(members));
  HGN_TRY(WorkTableCreate(db, members, "List"));
  HGN_TRY(TakeIn(db, side, k, wipe));
  FrameRect f;
  std::array<float, 2> z{};
  HGN_TRY(GroupFrameStore(db, side.group, k, f, z));
  HGN_TRY(KindGrpWrite(db, side.group, k, 0));

  // The list keeps only its shown rows; every position that names one of
  // them is renumbered, and the selection keeps its marks.
  HGN_TRY_ASSIGN(const int16_t m, LBCompact(db, layer));
  HGN_TRY(RenumberLns(db, layer, "FcsObj"));
  HGN_TRY(RenumberLns(db, layer, "RetObj"));
  HGN_TRY(RenumberLns(db, layer, "AnsObj"));
  HGN_TRY_ASSIGN(LayerList lb, LayerList::Read(db, layer));
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
  // Marks are set again from the selection's renumbered Lns, so RenumberLns must have run first.
  // Rows without a list position, such as the origin mark, are passed over.
  for (const FcsObjRow& r : sel)
    if (r.Lns > 0) HGN_TRY(lb.SetFcs(r.Lns, true));
  // The new row goes behind the m rows kept: with m = 12 it becomes row 13. At 32767 the sum would
  // no longer fit in the 16-bit position.
  if (m >= INT16_MAX) return Fail(QStringLiteral("the layer list is full"));
  const auto row = static_cast<int16_t>(m + 1);
  {
    HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(LBTable(layer)));
    HGN_TRY(list.Append({{"Obj", side.group}, {"Dms", k}, {"Fcs", true}, {"Dsp", true}}));
  }
  FcsObjRow g;
  g.Obj = side.group;
  g.Dms = k;
  g.Lns = row;
  FrameIntoRow(side, f, z, g);
  {
    HGN_TRY_ASSIGN(db::Recordset fcs, db.OpenTable("FcsObj"));
    HGN_TRY(AddFcsRow(fcs, g));
  }
  // These calls bring the in-memory object list in step with the tables. The savepoint does not
  // cover it, so a caller must keep a copy if it wants to go back.
  HGN_TRY_ASSIGN(const ObjListEntry entry, ObjectListEntryOf(db, layer, side.group, k));
  ObjListAdd(entry);
  ObjListSortedAdd(entry);
  ObjListRowsSet(entry);
  HGN_TRY(NowObjSet(db, layer, row, 0));
  return sp.Commit();
}

// Decides between joining a group and making a new one. Selected leaves that share one outermost
// group lead to that group; with several, a group holding nested ones may win; in the remaining
// cases target stays 0 and a new group is made.
db::Status Register(db::Database& db, int16_t layer, const Side& side, const ObjectWipe& wipe) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  // Compacting comes first because it may change the tables that the selection and group lookups
  // below rely on.
  HGN_TRY(side.group == kKindPath ? PathListsCompact(db) : SolidListsCompact(db));
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
  HGN_TRY_ASSIGN(db::Recordset groups, db.OpenTable(side.table));
  int16_t target = 0;
  bool anyGrouped = false;
  for (const FcsObjRow& r : sel) anyGrouped = anyGrouped || (side.accepted(r.Obj) && r.Grp > 0);
  if (anyGrouped) {
    // The outermost groups of the selected members that are leaves.
    int16_t c = 0;
    bool one = true;
    for (const FcsObjRow& r : sel) {
      if (!side.leaf(r.Obj) || r.Grp <= 0) continue;
      HGN_TRY_ASSIGN(const int16_t top, TopRow(groups, side, r.Grp));
      // Two lines in groups 3 and 4 that both lie in group 7 give 7 twice, so there is one target.
      // If group 4 stood alone, the tops 7 and 4 would differ.
      if (c == 0) c = top;
      else if (top != c) one = false;
    }
    if (c > 0 && one) {
      target = c;
    } else if (c > 0) {
      // Several outermost groups: the one holding nested groups takes the
      // others, when it is the only one.
      int16_t first = 0;
      bool same = true;
      for (const FcsObjRow& r : sel) {
        if (r.Obj != side.group || r.Grp <= 0) continue;
        HGN_TRY_ASSIGN(const int16_t g, TopRow(groups, side, r.Grp));
        HGN_TRY_ASSIGN(const std::vector<Member> members, ReadMembers(db, MemberTable(side, g)));
        bool nested = false;
        // Only shown entries count, so a nested group that was released earlier does not make its
        // former owner a candidate.
        for (const Member& m : members) nested = nested || (m.Disp && m.Obj == side.group);
        if (!nested) continue;
        if (first == 0) first = g;
        else if (g != first) {
          same = false;
          break;
        }
      }
      // When no candidate was found, first is still 0, which also leads to a new group.
      if (same) target = first;
    }
  }
  // Closed before AddToGroup or NewGroup, which work on the same group table through their own
  // record sets.
  groups.Close();
  // With no group to join (target 0 names none) a new group is made.
  if (target > 0)
    HGN_TRY(AddToGroup(db, layer, target, side, wipe));
  else
    HGN_TRY(NewGroup(db, layer, side, wipe));
  return sp.Commit();
}

// The 1-based row of the object in FcsObj, 0 when none.
int16_t SelRowOf(const std::vector<FcsObjRow>& sel, int16_t kind, int16_t dms) {
  for (size_t i = 0; i < sel.size(); ++i)
    if (sel[i].Obj == kind && sel[i].Dms == dms) return static_cast<int16_t>(i + 1);
  return 0;
}

// Frees a member: through its selection row when it has one, else its kind
// row and its entry in the owner's list directly.
db::Status Release(db::Database& db, const Side& side, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
  const int16_t row = SelRowOf(sel, kind, dms);
  if (row > 0) return ReleaseGroupMember(db, row);
  HGN_TRY_ASSIGN(const int16_t owner, ObjectGroupOf(db, kind, dms));
  if (owner <= 0) return db::Ok();
  HGN_TRY_ASSIGN(const int16_t index, side.group == kKindPath ? PathMemberIndex(db, owner, kind, dms, true)
                                                              : SolidMemberIndex(db, owner, kind, dms, true));
  if (index > 0) {
    HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(MemberTable(side, owner)));
    // The member index counts from 1 and the record set from 0, so index 1 is row 0. The entry is
    // hidden, not deleted, which keeps the positions of the others.
    HGN_TRY(list.MoveTo(index - 1));
    HGN_TRY(list.Write("Disp", false));
  }
  return KindGrpWrite(db, kind, dms, 0);
}

// Hides a group: Disp False in its kind row, Dsp False on its shown list row.
db::Status HideGroup(db::Database& db, int16_t layer, const Side& side, int16_t g) {
  HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable(side.table));
  HGN_TRY(MoveToRow(t, g));
  HGN_TRY(t.Write("Disp", false));
  HGN_TRY_ASSIGN(LayerList lb, LayerList::Read(db, layer));
  const int16_t pos = lb.Find(side.group, g, true);
  if (pos > 0) HGN_TRY(lb.SetDsp(pos, false));
  return db::Ok();
}

// Three cases, chosen by the current row in the undo record: a current outermost group loses its
// direct members, a current member leaves its group, and with no current row every grouped member
// in the selection is freed. Work goes on in a copy of the record, so the caller's stays as it was
// on failure.
db::Status Dissolve(db::Database& db, int16_t layer, UndoRecord& undo, const Side& side) {
  UndoRecord u = undo;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
  // A 1-based row of the selection; 0 or less means there is no current row.
  const int16_t r = u[kUndoRetNow];
  if (r > 0) {
    if (static_cast<size_t>(r) > sel.size()) return Fail(QStringLiteral("the selection has no row %1").arg(r));
    const FcsObjRow cur = sel[static_cast<size_t>(r - 1)];
    if (cur.Obj == side.group && cur.Grp == 0) {
      // The current group comes apart by one level.
      const std::string name = MemberTable(side, cur.Dms);
      HGN_TRY_ASSIGN(const std::vector<Member> members, ReadMembers(db, name));
      for (size_t i = 0; i < members.size(); ++i) {
        if (!members[i].Disp) continue;
        HGN_TRY(Release(db, side, members[i].Obj, members[i].Dms));
        // Release leaves the list alone when the member's kind row names no owner, so the entry is
        // hidden here in either case. The index i comes from the list as first read and needs its
        // row order to be unchanged.
        HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(name));
        HGN_TRY(list.MoveTo(static_cast<int64_t>(i)));
        HGN_TRY(list.Write("Disp", false));
      }
      HGN_TRY(HideGroup(db, layer, side, cur.Dms));
    } else if (side.accepted(cur.Obj) && cur.Grp > 0) {
      // Kept before the release, because the group is still needed afterwards to see what is left
      // in it.
      const int16_t g = cur.Grp;
      HGN_TRY(ReleaseGroupMember(db, r));
      HGN_TRY_ASSIGN(const std::vector<Member> members, ReadMembers(db, MemberTable(side, g)));
      int live = 0;
      Member last;
      for (const Member& m : members)
        if (m.Disp) {
          ++live;
          last = m;
        }
      // A group left with nothing, or with just one nested group, has no purpose of its own.
      // Taking the line out of a path that holds a line and one nested path frees the nested path
      // and hides the outer one, while a single remaining line or arc keeps its path.
      const bool emptied = live == 0 || (live == 1 && last.Obj == side.group);
      if (live == 1 && last.Obj == side.group) HGN_TRY(Release(db, side, last.Obj, last.Dms));
      if (emptied) {
        HGN_TRY(HideGroup(db, layer, side, g));
        // The hidden group may itself be a member of a larger one, and must then leave that owner
        // too.
        HGN_TRY_ASSIGN(const int16_t owner, ObjectGroupOf(db, side.group, g));
        if (owner > 0)
          HGN_TRY(side.group == kKindPath ? PathFromOwnerRemove(db, layer, g, owner)
                                          : SolidFromOwnerRemove(db, layer, g, owner));
      } else {
        FrameRect f;
        std::array<float, 2> z{};
        // The group lives on with fewer members, so its stored frame is worked out again.
        HGN_TRY(GroupFrameStore(db, side.group, g, f, z));
      }
    }
  } else {
    // Members are released before the groups are hidden. ReleaseGroupMember takes the selection
    // row counted from 1, hence i + 1, so the rows must keep their order during the loop.
    for (size_t i = 0; i < sel.size(); ++i)
      if (side.accepted(sel[i].Obj) && sel[i].Grp > 0) HGN_TRY(ReleaseGroupMember(db, static_cast<int16_t>(i + 1)));
    for (const FcsObjRow& s : sel)
      if (s.Obj == side.group) HGN_TRY(HideGroup(db, layer, side, s.Dms));
  }
  // The state after the change is saved before the selection and object list are rebuilt and the
  // current row is cleared.
  HGN_TRY(SaveRestoreAnsSnapshot(db, layer, u, true));
  HGN_TRY(RebuildFcsObj(db, layer));
  HGN_TRY(ObjectListRebuild(db, layer));
  HGN_TRY(FcsRowMakeCurrent(db, layer, 0, 0));
  HGN_TRY(sp.Commit());
  undo = u;
  return db::Ok();
}

// Common end of both commands: a failure restores the object list and shows a message, and the
// status is passed on unchanged.
db::Status GroupReported(db::Status s, MessageService& msg, const ObjListState& saved) {
  if (!s.ok()) {
    ObjList() = saved;  // the object list as it was
    msg.MsgFrm(db::kUnexpectedError, 0);
  }
  return s;
}

}  // namespace

db::Status RegisterPath(db::Database& db, int16_t layer, const ObjectWipe& wipe) {
  return Register(db, layer, kPath, wipe);
}
db::Status RegisterSolid(db::Database& db, int16_t layer, const ObjectWipe& wipe) {
  return Register(db, layer, kSolid, wipe);
}
db::Status AddToPathGroup(db::Database& db, int16_t layer, int16_t k, const ObjectWipe& wipe) {
  return AddToGroup(db, layer, k, kPath, wipe);
}
db::Status AddToSolidGroup(db::Database& db, int16_t layer, int16_t k, const ObjectWipe& wipe) {
  return AddToGroup(db, layer, k, kSolid, wipe);
}
db::Status NewPathFromSelection(db::Database& db, int16_t layer, const ObjectWipe& wipe) {
  return NewGroup(db, layer, kPath, wipe);
}
db::Status NewSolidFromSelection(db::Database& db, int16_t layer, const ObjectWipe& wipe) {
  return NewGroup(db, layer, kSolid, wipe);
}
db::Status RenumberFcsLns(db::Database& db, int16_t layer) { return RenumberLns(db, layer, "FcsObj"); }

db::Status DissolvePath(db::Database& db, int16_t layer, UndoRecord& undo) { return Dissolve(db, layer, undo, kPath); }
db::Status DissolveSolid(db::Database& db, int16_t layer, UndoRecord& undo) {
  return Dissolve(db, layer, undo, kSolid);
}

// Snapshots frame the change: Ret is taken before it and Ans after it. The caller's undo record is
// replaced only after the commit, so a failed command leaves the previous undo step in place.
db::Status GroupRegisterCommand(db::Database& db, int16_t layer, UndoRecord& undo, bool solid, MessageService& msg,
                                const ObjectWipe& wipe) {
  const ObjListState saved = ObjList();
  auto run = [&]() -> db::Status {
    UndoRecord u = undo;
    db::Savepoint sp(db);
    HGN_TRY(sp.status());
    HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, true));
    HGN_TRY(solid ? RegisterSolid(db, layer, wipe) : RegisterPath(db, layer, wipe));
    // A solid is a building of the site only with all its planes in it.
    if (solid) HGN_TRY(CanDspSave(db, layer));
    u[kUndoCode] = solid ? kUndoSolidRegister : kUndoPathRegister;
    u[kUndoIsUndo] = UndoBool(true);
    u[kUndoMirror] = UndoBool(false);
    HGN_TRY(SaveRestoreAnsSnapshot(db, layer, u, true));
    HGN_TRY(sp.Commit());
    undo = u;
    return db::Ok();
  };
  return GroupReported(run(), msg, saved);
}

// Refusing is not an error: the call returns Ok with refused set, before a savepoint is opened or
// a snapshot taken, so undo stays as it was and no message appears.
db::Status GroupDissolveCommand(db::Database& db, int16_t layer, UndoRecord& undo, bool solid, MessageService& msg,
                                const std::function<db::Status()>& wipe, bool* refused) {
  if (refused) *refused = false;
  const ObjListState saved = ObjList();
  const Side& side = solid ? kSolid : kPath;
  auto run = [&]() -> db::Status {
    // A current line or arc (plane) without an owner has no group to leave.
    {
      HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
      HGN_TRY_ASSIGN(const int16_t nowLB, ly.Int16("NowLB"));
      HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
      for (const FcsObjRow& r : sel) {
        // Only the selection row that matches the layer's current list position is tested; the
        // loop ends there whatever its kind.
        if (nowLB <= 0 || r.Lns != nowLB) continue;
        if (side.leaf(r.Obj) && r.Grp == 0) {
          if (refused) *refused = true;
          return db::Ok();
        }
        break;
      }
    }
    UndoRecord u = undo;
    db::Savepoint sp(db);
    HGN_TRY(sp.status());
    HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, true));
    if (wipe) HGN_TRY(wipe());
    // The code and flags are set before dissolving because Dissolve itself takes the Ans snapshot
    // with this record, unlike registering, where the command does so.
    u[kUndoCode] = solid ? kUndoSolidDissolve : kUndoPathDissolve;
    u[kUndoIsUndo] = UndoBool(true);
    u[kUndoMirror] = UndoBool(false);
    HGN_TRY(solid ? DissolveSolid(db, layer, u) : DissolvePath(db, layer, u));
    if (solid) HGN_TRY(CanDspSave(db, layer));
    HGN_TRY(sp.Commit());
    undo = u;
    return db::Ok();
  };
  return GroupReported(run(), msg, saved);
}

}  // namespace hgn
