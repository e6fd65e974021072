#pragma once
// Lookups over the working database shared by editing, picking, drawing and
// the project file: one layer's object list LB(n), the kind tables of a
// layer, the member lists of paths and solids, the switches of a Layer row,
// the selection, and the carrying of a size or style down to the members of
// a path or solid.
//
// Positions count from the table's first row as 0; in the kind tables and
// LB(n) row 0 is the template row and scans start at row 1. Indexes into
// PList(k), SList(k), FcsObj, Part(k) and the copy store's tables count from
// 1. "Displayed" is Dsp in LB(n), Disp in a kind table or member list.
//
// Procedures that take the database open their tables and close them again;
// those that take an open record set leave it where their scan ended. A
// missing table or column, a row past a table's end, a value outside its
// column's range and a database error come back as failures. Walks over
// owners and members are guarded against cycles of a damaged file: each path
// or solid is visited once.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/db/db.h"

namespace hgn {

// Layer lists -------------------------------------------------------------------

// Moves `lb` to its first row and on row by row, counting the rows after it
// from 1; the first displayed row with that Obj and Dms gives its count, the
// end 0. Leaves `lb` on that row, or past the end.
[[nodiscard]] db::Result<int16_t> FindLayerListRow(db::Recordset& lb, int16_t kind, int16_t dms);

// The number of displayed rows among rows 1 to r of LB(layer) (counting stops
// at the end of the list); 0 for r 0 or below, without opening the list.
[[nodiscard]] db::Result<int16_t> LBDispIndex(db::Database& db, int16_t layer, int16_t r);

// Whether LB(layer) has a displayed row with that Obj and Dms.
[[nodiscard]] db::Result<bool> LayerListHas(db::Database& db, int16_t layer, int16_t kind, int16_t dms);

// Whether every site (Knd 5) and plane (Knd 7) row of the part table, from its
// current row to the end, still has a displayed row in LB(layer); True for a
// walk without such rows. Stops on the first row that has none.
[[nodiscard]] db::Result<bool> PartSourcesLive(db::Database& db, int16_t layer, db::Recordset& parts);

// Kind tables of a layer -----------------------------------------------------------

// A displayed Plot (Road) row with LayerNo = layer exists.
[[nodiscard]] db::Result<bool> LayerHasSite(db::Database& db, int16_t layer);
[[nodiscard]] db::Result<bool> LayerHasRoad(db::Database& db, int16_t layer);
// The position of the first displayed Plane row with LayerNo = layer; 0 when none.
[[nodiscard]] db::Result<int16_t> LayerFirstPlane(db::Database& db, int16_t layer);
// A displayed report table of kind 3 (shadow hours) on another layer takes
// its data from this one (CData = layer).
[[nodiscard]] db::Result<bool> TableRefsLayer(db::Database& db, int16_t layer);

// Layer rows -------------------------------------------------------------------------

// BMLDsp, MSLDsp, MTLDsp or CanDsp of the layer for switch 0 to 3; False for any other switch.
[[nodiscard]] db::Result<bool> LayerDisplayFlag(db::Database& db, int16_t layer, int16_t sw);

// Whether the DispLayer(i) switches of the layer differ from the selection of
// the main window's list of the other layers: `listSelected[j]` is the
// selected state of entry j, the j-th of the layers other than `layer` in
// ascending order (an entry the vector lacks counts as not selected).
// DispLayer(layer) is never compared.
[[nodiscard]] db::Result<bool> DispLayerChanged(db::Database& db, int16_t layer,
                                                const std::vector<bool>& listSelected);

// Whether the layer shows at least one other layer under it.
[[nodiscard]] db::Result<bool> LayerShowsOthers(db::Database& db, int16_t layer);

// Groups ---------------------------------------------------------------------------------

// Grp of the row for kinds 2, 3, 4, 7 and 8; 0 for every other kind (no table opened).
[[nodiscard]] db::Result<int16_t> ObjectGroupOf(db::Database& db, int16_t kind, int16_t pos);

// The outermost owner of row p of Path (Solid), following Grp upward; p when
// its Grp is 0 or below. An owner chain that comes back on itself is a
// failure. Leaves the record set on the last row read.
[[nodiscard]] db::Result<int16_t> TopPathRow(db::Recordset& paths, int16_t p);
[[nodiscard]] db::Result<int16_t> TopSolidRow(db::Recordset& solids, int16_t p);

// The 1-based index of the row of PList(k) (SList(k)) that is the member, or a
// nested path (solid) holding it at any depth; 0 when none. With
// `skipReleased` a row whose Disp is False is counted but neither compared
// nor searched.
[[nodiscard]] db::Result<int16_t> PathMemberIndex(db::Database& db, int16_t k, int16_t kind, int16_t pos,
                                                  bool skipReleased);
[[nodiscard]] db::Result<int16_t> SolidMemberIndex(db::Database& db, int16_t k, int16_t kind, int16_t pos,
                                                   bool skipReleased);

// A member list ("PList(k)", "SList(k)") read once, each row with its key,
// for walks that look members up in it many times.
struct MemberListRow {
  int64_t key = 0;
  int16_t Obj = 0;
  int16_t Dms = 0;
  bool Disp = false;
};
[[nodiscard]] db::Result<std::vector<MemberListRow>> ReadMemberList(db::Database& db, const std::string& table);
// PathMemberIndex (groupKind 4) or SolidMemberIndex (8) of group k, over its
// list as `rows` holds it.
[[nodiscard]] db::Result<int16_t> MemberIndexOf(db::Database& db, int16_t groupKind, int16_t k,
                                                const std::vector<MemberListRow>& rows, int16_t kind, int16_t pos,
                                                bool skipReleased);

// The 1-based index of the member list's first displayed row; 0 when none.
// Leaves the list on that row, or past the end.
[[nodiscard]] db::Result<int16_t> PListFirstDisp(db::Recordset& list);
[[nodiscard]] db::Result<int16_t> SListFirstDisp(db::Recordset& list);

// Writes PCSz = size into every displayed nested path of path k, at every
// depth (the caller has written path k itself). One transaction. A size that
// is not a finite number is refused.
[[nodiscard]] db::Status PathSizeSet(db::Database& db, int16_t k, float size);

// Calls `visit` for every displayed member of path k (ownerKind 4) or solid
// k (ownerKind 8), at every depth, with the member's kind and its kind
// table's record set on the member's row; a member hidden in its list is
// skipped together with its own members. Each nested path or solid is
// entered once. A failure of `visit` ends the walk.
using MemberVisit = std::function<db::Status(int16_t kind, db::Recordset& row)>;
[[nodiscard]] db::Status GroupMembersApply(db::Database& db, int16_t ownerKind, int16_t k, const MemberVisit& visit);

// Gives every displayed member of a displayed path or solid of a layer list,
// at every depth, that has no displayed row of its own in that list (a file
// written so) a row at the end of the list (Fcs False, Dsp True): a member
// is drawn, picked and edited through its row. Members hidden in their list
// or in their kind table, and entries naming row 0, are passed over. The
// number of rows added.
[[nodiscard]] db::Result<int> ListUnlistedMembers(db::Database& db);

// Writes `value` into the style field of every displayed member of path k
// (ownerKind 4) or solid k (ownerKind 8), at every depth. Style index: -1 line
// width (BWidth), 0 line style, 1 back style, 2 fill style, 3 corner style;
// a member whose table has no such field keeps its row. One transaction.
[[nodiscard]] db::Status StyleListSet(db::Database& db, int16_t ownerKind, int16_t styleIndex, int16_t k,
                                      int16_t value);

// Selection, parts and single rows ------------------------------------------------------

// Whether FcsObj holds a site piece (a row of kind 5), or a row of the kind.
[[nodiscard]] db::Result<bool> FcsHasSite(db::Database& db);
[[nodiscard]] db::Result<bool> FcsHasKind(db::Database& db, int16_t kind);

// The number of rows of Part(k); 0 for an empty table.
[[nodiscard]] db::Result<int16_t> PartCount(db::Database& db, int16_t k);

// Zp(1) or Zp(2) of the Road row; another end is a failure.
[[nodiscard]] db::Result<float> RoadHeight(db::Database& db, int16_t pos, int16_t end);

// In the copy store: the 1-based index of the Con row of the copied object of
// that kind whose row in the store's kind table has that id; 0 when the
// store holds no such object.
[[nodiscard]] db::Result<int16_t> ConRowOfObject(db::Database& store, int16_t kind, int16_t id);

}  // namespace hgn
