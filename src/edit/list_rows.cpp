/*
 * Reads a layer's object table into memory and keeps that copy in step with the flags it writes
 * back. A position is an index in rowid order at the time of Read, and the setters turn it into
 * the stored rowid. Memory changes only after the statement succeeded, so a failed write leaves
 * both sides alike. SelectionRows stands apart: it reads a whole selection table and repeats its
 * last answer while the database's change mark holds.
 */
#include "edit/list_rows.h"

#include <string>

#include "model/kind_rows.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

// Column i as Value::asInt gives it (0 for anything but an integer), without
// making a Value: the list of a layer of thousands of objects is read whole.
int64_t IntColumn(const db::Query& q, int i) {
  int64_t n = 0;
  double r = 0.0;
  return q.ColumnNumber(i, n, r) == db::Query::NumberKind::Int ? n : 0;
}

}  // namespace

db::Result<LayerList> LayerList::Read(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  LayerList l;
  // Only the pointer is kept, so the database must outlive the list.
  l.db_ = &db;
  l.table_ = db::Quoted(LBTable(layer));
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT rowid, \"Obj\", \"Dms\", \"Fcs\", \"Dsp\" FROM " + l.table_ +
                                         " ORDER BY rowid"));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    l.rows.push_back(LayerListRow{IntColumn(q, 0), static_cast<int16_t>(IntColumn(q, 1)),
                                  static_cast<int16_t>(IntColumn(q, 2)), IntColumn(q, 3) != 0, IntColumn(q, 4) != 0});
  }
  return l;
}

int16_t LayerList::Find(int16_t kind, int16_t dms, bool shownOnly) const {
  // Starting at 1 keeps the template out of the search and frees 0 to mean none.
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].Obj == kind && rows[i].Dms == dms && (rows[i].Dsp || !shownOnly)) return static_cast<int16_t>(i);
  return 0;
}

db::Status LayerList::Write(int16_t pos, const char* field, bool value) {
  if (pos < 0 || static_cast<size_t>(pos) >= rows.size())
    return db::Status::Error(QStringLiteral("the object list has no row %1").arg(pos));
  LayerListRow& r = rows[static_cast<size_t>(pos)];
  // Any name but "Fcs" selects the Dsp statement and the Dsp field, while the SQL uses the name as
  // given, so only these two names may be passed.
  const bool fcs = std::string_view(field) == "Fcs";
  std::shared_ptr<db::Query>& write = fcs ? fcsWrite_ : dspWrite_;
  if (write == nullptr) {
    HGN_TRY_ASSIGN(db::Query q, db_->Prepare("UPDATE " + table_ + " SET " + db::Quoted(field) + " = ?1 WHERE rowid = ?2"));
    write = std::make_shared<db::Query>(std::move(q));
  }
  HGN_TRY(write->BindAll({value, static_cast<long long>(r.rowid)}));
  HGN_TRY(write->Step().status());
  (fcs ? r.Fcs : r.Dsp) = value;
  return db::Ok();
}

db::Status LayerList::SetMany(const std::vector<int16_t>& positions, const char* field, bool value) {
  if (positions.empty()) return db::Ok();
  const bool fcs = std::string_view(field) == "Fcs";
  // The rowids travel as one JSON array, so the statement has two parameters however many rows it
  // writes: positions 2 and 5 with rowids 3 and 6 give [3,6]. A position named twice does no harm,
  // as IN only tests membership.
  QByteArray keys = "[";
  for (int16_t pos : positions) {
    if (pos < 0 || static_cast<size_t>(pos) >= rows.size())
      return db::Status::Error(QStringLiteral("the object list has no row %1").arg(pos));
    if (keys.size() > 1) keys += ',';
    keys += QByteArray::number(static_cast<qlonglong>(rows[static_cast<size_t>(pos)].rowid));
  }
  keys += ']';
  HGN_TRY(db_->Exec("UPDATE " + table_ + " SET " + db::Quoted(field) +
                        " = ?1 WHERE rowid IN (SELECT \"value\" FROM json_each(?2))",
                    {value, QString::fromLatin1(keys)}));
  for (int16_t pos : positions) (fcs ? rows[static_cast<size_t>(pos)].Fcs : rows[static_cast<size_t>(pos)].Dsp) = value;
  return db::Ok();
}

// Two separate writes: when the second fails, the first already stands in the table and in memory.
db::Status LayerList::SetFlags(int16_t pos, bool dsp, bool fcs) {
  HGN_TRY(Write(pos, "Dsp", dsp));
  return Write(pos, "Fcs", fcs);
}
db::Status LayerList::SetFcs(int16_t pos, bool fcs) { return Write(pos, "Fcs", fcs); }
db::Status LayerList::SetDsp(int16_t pos, bool dsp) { return Write(pos, "Dsp", dsp); }

db::Result<std::vector<FcsObjRow>> SelectionRows(db::Database& db, std::string_view table) {
  // The menus and palettes ask for the selection once per command whose
  // state they show: the rows last read are kept while the database holds
  // still.
  struct Kept {
    db::ChangeMark mark;
    std::string table;
    std::vector<FcsObjRow> rows;
  };
  thread_local Kept kept;
  // The mark is taken before the read, so a change made while reading leaves an older mark with
  // the rows and the next call reads again.
  const db::ChangeMark mark = db.Mark();
  if (mark != db::ChangeMark{} && kept.mark == mark && kept.table == table) return kept.rows;
  std::vector<FcsObjRow> rows;
  // One statement for the whole table, in its order (the ordinal).
  std::string sql = "SELECT \"Obj\", \"Dms\", \"Lns\", \"Grp\"";
  for (int i = 1; i <= 4; ++i)
    sql += ", " + db::Quoted(db::Name("Pt(", i, ")_X")) + ", " + db::Quoted(db::Name("Pt(", i, ")_Y")) + ", " +
           db::Quoted(db::Name("Zp(", i, ")"));
  HGN_TRY_ASSIGN(db::Query q, db.Prepare(sql + " FROM " + db::Quoted(table) + " ORDER BY rowid"));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    FcsObjRow r;
    r.Obj = static_cast<int16_t>(q.Column(0).asInt());
    r.Dms = static_cast<int16_t>(q.Column(1).asInt());
    r.Lns = static_cast<int16_t>(q.Column(2).asInt());
    r.Grp = static_cast<int16_t>(q.Column(3).asInt());
    for (int i = 0; i < 4; ++i) {
      // Each corner takes three columns after the first four: i = 2 reads X, Y and Zp from columns
      // 10, 11 and 12.
      r.P.Pt[static_cast<size_t>(i)].X = static_cast<float>(q.Column(4 + 3 * i).asNumber());
      r.P.Pt[static_cast<size_t>(i)].Y = static_cast<float>(q.Column(5 + 3 * i).asNumber());
      r.P.Zp[static_cast<size_t>(i)] = static_cast<float>(q.Column(6 + 3 * i).asNumber());
    }
    rows.push_back(r);
  }
  // A failed step returns earlier, so a partial read is never kept.
  kept = Kept{mark, std::string(table), rows};
  return rows;
}

}  // namespace hgn
