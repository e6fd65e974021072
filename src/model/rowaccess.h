#pragma once
// Row access layer: small procedures that move rows between
// record sets of the working database (and of the copy store) and records in
// memory. They take record sets that the caller opened and positioned; they
// show no message and start no transaction (the command around them holds
// the savepoint). Each procedure of one row writes with at most one
// statement, so a failure leaves nothing half-written; the writers of many
// rows (PartRowWriter, FcsRowWriter, CopyFcsRow) leave the rows before a
// failure to the caller's savepoint. A failure comes back as a Status / Result.
//
// Where each leaves its record sets (callers rely on it):
//   LBRowRW       the current row stays where it was (mode -1: the appended
//                 row is not made current; mode n: back on the remembered row)
//   RectFieldRW, FaceRowRW, AddFcsRow   do not move
//   ObjRowDuplicate   ends on the new row
//   ObjRowImport, RowCopy   the source moves on by one row; the appended row
//                 is not made current in the target
//   FindRowByObjDms   on the found row, or at EOF when none matched

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// LBRowRW modes besides n > 0.
inline constexpr int32_t kLBRead = -2;     // current row into the record
inline constexpr int32_t kLBAppend = -1;   // append a row from the record
inline constexpr int32_t kLBRewrite = 0;   // rewrite the current row from the record

// mode -2 / -1 / 0 as above; n > 0: the current row becomes a copy of row n
// of the list (row 0 the layer's own row); the record is not used.
db::Status LBRowRW(LBRow& rec, db::Recordset& lb, int32_t mode);

// Fills the five fields in this order.
void FontRecSet(const QString& face, float size, int16_t style, bool strikeOut, bool underline,
                FontRec& rec);

// write: the current row's <prefix>Left, Top, Right, Bottom from the
// rectangle (one update); read: the rectangle from them. Prefixes in use:
// "PRect_", "SRect_", "CRect_", "Merge".
db::Status RectFieldRW(db::Recordset& rs, std::string_view prefix, FrameRect& r, bool write);

// read: the record from the current part-table row; else the row from the record.
db::Status FaceRowRW(db::Recordset& rs, PartRow& row, bool read);

// FaceRowRW's writing for filling a whole part table: one prepared statement
// appends a row a record, every column bound as FaceRowRW writes it, so that
// the table holds what appending empty rows and writing each in turn leaves.
class PartRowWriter {
 public:
  // withKey: each Write names the row's key (rowid) as well.
  static db::Result<PartRowWriter> Open(db::Database& db, std::string_view table, bool withKey = false);
  // Appends the record after the table's rows.
  db::Status Write(const PartRow& row);
  // Appends it under the given key (opened withKey).
  db::Status Write(int64_t key, const PartRow& row);

 private:
  explicit PartRowWriter(db::Query q, bool withKey) : q_(std::move(q)), withKey_(withKey) {}
  db::Status Put(const PartRow& row);  // binds the fields and appends
  db::Query q_;
  bool withKey_ = false;
};

// PartRowWriter's rows handed to the database many at a time
// (db::RowAppender), for filling a new part table: the same rows, in the
// table once Flush has succeeded.
class PartRowAppender {
 public:
  static db::Result<PartRowAppender> Open(db::Database& db, std::string_view table,
                                          db::RowAppender::Handing handing = db::RowAppender::Handing::AtOnce);
  db::Status Write(const PartRow& row);
  db::Status Flush() { return out_.Flush(); }

 private:
  explicit PartRowAppender(db::RowAppender out) : out_(std::move(out)) {}
  db::RowAppender out_;
};

// The part table's rows as a block for Database::CreateDeferredTable: each
// row's values as PartRowAppender gives them, in the columns
// PartBlockColumns names. The block shares the rows, never copies them.
db::RowBlock PartRowBlock(std::shared_ptr<const std::vector<PartRow>> rows);
const std::vector<std::string>& PartBlockColumns();

// FaceRowRW's reading with the columns looked up once, for walks over the
// many rows of a part table. A column the table lacks is read by name, which
// reports it.
class PartRowReader {
 public:
  explicit PartRowReader(db::Recordset& rs);
  db::Status Read(PartRow& row);

 private:
  db::Result<int16_t> Int16(size_t k);
  db::Result<float> Single(size_t k);
  db::Recordset& rs_;
  const std::array<std::string, 25>& names_;  // the columns, in FaceRowRW's order
  std::array<int, 25> at_{};
};

// Appends a copy of row `position` of the kind table as a new object with
// id = its position = the number of rows before, LayerNo = layer and
// ObjIndex = objIndex; ends on the new row and returns its id.
db::Result<int16_t> ObjRowDuplicate(db::Recordset& kindTable, int16_t layer, int32_t position,
                                    int16_t objIndex);

// Appends to target a copy (by position) of source's current row, then
// writes id, ObjIndex, Grp = 0 when clearGroup (for tables that have Grp) and
// LayerNo; source moves on by one row.
db::Status ObjRowImport(db::Recordset& source, db::Recordset& target, int16_t newId, int16_t objIndex,
                        int16_t layer, bool clearGroup);
// The same for a row already taken from the source (and changed on the way,
// as a paste with an offset does).
db::Status ObjRowImport(const db::Row& values, db::Recordset& target, int16_t newId, int16_t objIndex,
                        int16_t layer, bool clearGroup);

// Converts a font description. Sz uses the screen's twips per pixel in Y:
// the first form reads it from the conversion state (Conv().ScreenTpp.Y).
void LogFontToRec(const LogFontFields& lf, FontRec& rec);
void LogFontToRec(const LogFontFields& lf, float screenTppY, FontRec& rec);

// Appends to target a copy of source's current row, field by field by
// position (same fields in the same order); source moves on by one row.
db::Status RowCopy(db::Recordset& source, db::Recordset& target);

// True when a table has exactly this name (letter case included).
bool TableExists(db::Database& db, std::string_view name);

// The integers and points of one FcsObj-type row.
struct FcsObjRow {
  int16_t Obj = 0;
  int16_t Dms = 0;
  int16_t Lns = 0;
  int16_t Grp = 0;
  SelPoints P;
  friend bool operator==(const FcsObjRow&, const FcsObjRow&) = default;
};

// Appends a row Obj, Dms, Lns, Grp, then Pt(i)_X, Pt(i)_Y, Zp(i) for i = 1..4
// (always all four) to a selection-type table (FcsObj, RetObj, AnsObj).
db::Status AddFcsRow(db::Recordset& sel, int16_t kind, int16_t dms, int16_t lns, int16_t grp,
                     const std::array<PointXY, 4>& pt, const std::array<float, 4>& zp);
db::Status AddFcsRow(db::Recordset& sel, const FcsObjRow& row);

// Reads the current selection-type row (helper of the selection code).
db::Status FcsRowRead(db::Recordset& sel, FcsObjRow& row);

// Position counted from 1 of the first row with Obj = kind and Dms = dms; 0
// when none (or the table is empty). Leaves the set on the found row, or at
// EOF.
db::Result<int32_t> FindRowByObjDms(db::Recordset& sel, int16_t kind, int16_t dms);

// Appends selection rows to a selection-type table with one prepared
// statement: Obj, Dms, Lns, Grp, then Pt(i)_X, Pt(i)_Y, Zp(i) for i = 1..4,
// each bound as AddFcsRow writes it.
class FcsRowWriter {
 public:
  static db::Result<FcsRowWriter> Open(db::Database& db, std::string_view table);
  // With `key`, the appended row's rowid goes there.
  db::Status Append(const FcsObjRow& row, int64_t* key = nullptr);

 private:
  explicit FcsRowWriter(db::Query q) : q_(std::move(q)) {}
  db::Query q_;
};

// Appends to target, in order, copies of rows of another selection-type
// table (as read from it), each with its Obj, Dms, Lns, Grp, Pt(1)_X ...
// Pt(4)_Y and Zp(1) ... Zp(4): the undo and redo snapshots of the selection
// and their restores.
db::Status CopyFcsRow(db::Database& db, std::string_view target, std::span<const FcsObjRow> rows);

}  // namespace hgn
