#pragma once
// The selection of a layer: the table FcsObj, one row per selected object
// with its handle points in window units, kept in step with the Fcs flags of
// the layer's list LB(n). What a row holds, by kind (Pt(i) in window units
// unless said otherwise):
//
//   0 origin (Dms 1)   Pt(1) the origin, paper mm as stored
//   0 margin (Dms 2)   Pt(1) (left, top), Pt(2) (right, bottom), as stored
//   1 compass          Pt(1) the centre, Pt(2) the north tip
//   2 line             Pt(1), Pt(2)
//   3 arc              Pt(1) the centre, Pt(2) the axis point, Pt(3) the
//                      angles and Pt(4) the ratio as stored
//   4 path, 8 solid    Pt(1) (left, top), Pt(2) (right, bottom) of the frame;
//                      a solid its heights in Zp(1), Zp(2)
//   5 site triangle    Pt(1) to Pt(3), Pt(4) = Pt(1); Zp(1) to Zp(4)
//   6 road             Pt(1), Pt(2); Pt(3) its widths as stored; Zp(1),
//                      Zp(2), the site triangle and its side
//   7 plane            Pt(1) to Pt(4), Zp(1) to Zp(4)
//   9 marker           Pt(1)
//   10 table, 11 picture   the frame's corners (from paper mm)
//
// A selected path or solid brings a row for each shown member, nested ones
// included, ahead of its own row. Every change here runs as one transaction;
// an object is never in FcsObj twice, a row is appended before its Fcs flag
// is set, and only rows that FcsObj holds carry Fcs (the template row 0
// never).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "edit/pick_scene.h"
#include "model/rowaccess.h"
#include "platform/db/db.h"

namespace hgn {

// The compass angle of a layer's Azimuth (degrees): radians, as a Single.
[[nodiscard]] float CompassAngle(float azimuthDegrees);

// The selection row of object (kind, dms) read from the layer snapshot under
// the current conversion state, Lns left 0; nullopt for a kind outside 1 to
// 11 or a row that the kind table does not hold.
[[nodiscard]] std::optional<FcsObjRow> SelectionRowOf(const PickScene& scene, int16_t kind, int16_t dms,
                                                      float angle);

// Adds objects of one layer to the selection: the layer read once, the rows
// appended and the flags written through prepared statements. The caller
// runs it inside a savepoint. The adders take a list row of LB(n) (from 1)
// and read its Obj and Dms there.
class SelectionAdder {
 public:
  [[nodiscard]] static db::Result<SelectionAdder> Open(db::Database& db, int16_t layer);
  // Over a snapshot the caller has just read from db (the flags in its list
  // are kept up to date by the adder).
  [[nodiscard]] static db::Result<SelectionAdder> Open(db::Database& db, PickScene scene);
  // Over the caller's snapshot of the layer, read from db and kept by the
  // caller beyond the adder (its list flags follow the additions as they
  // are made). After a failure the caller's savepoint rolls back, which
  // leaves every table changed for the snapshot's next Follow.
  [[nodiscard]] static db::Result<SelectionAdder> Over(db::Database& db, PickScene& scene);
  SelectionAdder(SelectionAdder&&) noexcept;
  SelectionAdder& operator=(SelectionAdder&&) noexcept;
  ~SelectionAdder();

  [[nodiscard]] const PickScene& Scene() const;
  // The snapshot as the additions have left it, taken out of the adder (it
  // holds an empty scene afterwards).
  [[nodiscard]] PickScene TakeScene();
  // The compass angle of the layer.
  [[nodiscard]] float Angle() const;
  // Once the caller has committed the additions: a snapshot whose list was
  // up to date at the open counts as having read the list as it is now (the
  // adder writes no list row but the flags it keeps in the snapshot).
  void SceneListKept();

  // Sites, roads, markers, tables and pictures; any other kind only gets its flag.
  [[nodiscard]] db::Status AddObjectToFcs(int16_t lns);
  // The compass (the kind is not checked).
  [[nodiscard]] db::Status AddCompasToFcs(int16_t lns);
  // Lines, arcs and planes; any other kind only gets its flag.
  [[nodiscard]] db::Status AddVertexObjectToFcs(int16_t lns);
  // A path or solid with all its shown members (a member without a shown
  // list row is left out).
  [[nodiscard]] db::Status AddPathToFcs(int16_t lns);
  [[nodiscard]] db::Status AddSolidToFcs(int16_t lns);
  // The adder of the row's own kind.
  [[nodiscard]] db::Status AddByKind(int16_t lns);
  // A row made by the caller (window selection), then its flag.
  [[nodiscard]] db::Status AddRow(const FcsObjRow& row);
  // Whether the object has a row already.
  [[nodiscard]] bool Holds(int16_t kind, int16_t dms) const;
  // Empties the selection (ClearFcs) and forgets the rows and flags read.
  [[nodiscard]] db::Status Clear();
  // The row appended last; nullopt before any.
  [[nodiscard]] std::optional<FcsObjRow> LastAppended() const;
  // From now on the list flags the additions set are written together by
  // FlushListFlags (the snapshot's flags follow at once): for a caller that
  // reads no list flag from the database before it flushes.
  void DeferListFlags();
  [[nodiscard]] db::Status FlushListFlags();
  // From now on the rows the additions append are collected (Holds and
  // LastAppended follow at once) and FlushRows hands them to the table in
  // one statement, the same rows in the same order as appended one by one:
  // for a caller that reads no selection row from the database before it
  // flushes.
  void DeferRows();
  [[nodiscard]] db::Status FlushRows();

 private:
  struct State;
  explicit SelectionAdder(std::unique_ptr<State> s);
  [[nodiscard]] static db::Status Prepare(db::Database& db, State& s);
  [[nodiscard]] db::Status AddGroup(int16_t lns, bool solid, std::set<int16_t>& seen);
  std::unique_ptr<State> s_;
};

// The origin pseudo-row: Pt(1) the conversion state's origin, paper mm.
[[nodiscard]] db::Status AddOriginToFcs(db::Database& db);
// The margin-frame pseudo-row from a frame (left, top, right, bottom) as given.
[[nodiscard]] db::Status AddMergeFrameToFcs(const FrameRect& frame, db::Database& db);

// Adds the object of list row lns, a member of a path or solid by its
// outermost owner (the member itself when that owner has no shown row).
// Row 0 adds nothing.
[[nodiscard]] db::Status FcsObjFromLB(db::Database& db, int16_t layer, int16_t lns);

// Once a shown site triangle is selected, every shown site triangle and road
// of the layer joins the selection; with the layer's boundary lines shown
// they are copied into the selection copies and `linesCopied` is set to -1.
// Without a selected site nothing changes.
[[nodiscard]] db::Status SelectSiteWithRoads(db::Database& db, int16_t layer, int16_t& linesCopied);

// Detaches the object of FcsObj row `row` (from 1) from its path or solid:
// Grp 0 in that row and in its kind row, Disp False in the owner's member
// list. A row, owner or member entry that cannot be found changes nothing.
[[nodiscard]] db::Status ReleaseGroupMember(db::Database& db, int16_t row);

// Reads the object of list row lns again into the first FcsObj row with that
// Lns (points and heights only); none: nothing.
[[nodiscard]] db::Status RefreshFcsRow(db::Database& db, int16_t layer, int16_t lns);

// Whether a shown object of LB(layer) has its selected flag set.
[[nodiscard]] db::Result<bool> ListHasSelectedFlags(db::Database& db, int16_t layer);

// FcsObj anew from the flags of LB(layer): every shown, flagged top-level
// object through its adder. With `from`, a snapshot of the layer read
// before, only what changed since is read.
[[nodiscard]] db::Status RebuildFcsObj(db::Database& db, int16_t layer, const PickScene* from = nullptr);

// The window points of every FcsObj row read again from the kind tables
// under the current conversion state (after the page mapping changed);
// stored values, heights and pseudo-rows stay. With `from` as above.
[[nodiscard]] db::Status RefreshFcsScreenPoints(db::Database& db, int16_t layer, const PickScene* from = nullptr);
// The window points of every row of the undo snapshot RetObj carried through
// model units: toWindow false turns them into real millimetres (paper
// millimetres for compasses, tables and pictures) with the conversion state
// in force, true turns model units back into window units. The layout runs
// false before it changes the mapping and true after, so that the snapshot
// follows a zoom, a resize or a change of layer; rows of kind 0 and the
// points that are no window points stay as they are.
[[nodiscard]] db::Status RetObjPointsConvert(db::Database& db, bool toWindow);

namespace selection_detail {
// The rows of FcsObj in table order with their keys.
struct KeyedRow {
  int64_t Key = 0;
  FcsObjRow Row;
};
// `table` is "FcsObj" or its undo snapshot "RetObj", which has its layout.
[[nodiscard]] db::Result<std::vector<KeyedRow>> ReadFcsRows(db::Database& db, std::string_view table = "FcsObj");
// The rows of FcsObj as ReadFcsRows gives them, read once while the table
// holds still (the marks, the menus' questions and each edit read the
// selection again, and it can hold a whole drawing); the rows the adders
// append are kept as they go. `plain` when every Obj, Dms, Lns and Grp is
// stored as a whole number within Int16, so that a reader converting those
// columns more strictly gets the same values.
struct SharedFcsRows {
  std::shared_ptr<const std::vector<KeyedRow>> rows;
  bool plain = false;
};
[[nodiscard]] db::Result<SharedFcsRows> ReadSharedFcsRows(db::Database& db);
// Rewrites the points and heights of the row with that key.
[[nodiscard]] db::Status WriteFcsPoints(db::Database& db, int64_t key, const SelPoints& p,
                                        std::string_view table = "FcsObj");
// Rewrites all the fields of the FcsObj row with that key.
[[nodiscard]] db::Status WriteFcsRow(db::Database& db, int64_t key, const FcsObjRow& row);
// The Grp of a list row's object (lines, arcs, paths, planes, solids), else 0.
[[nodiscard]] int16_t GroupOfRow(const PickScene& scene, const LBRow& row);
// FcsObjFromLB within an open adder.
[[nodiscard]] db::Status AddFromList(SelectionAdder& add, int16_t lns);
}  // namespace selection_detail

}  // namespace hgn
