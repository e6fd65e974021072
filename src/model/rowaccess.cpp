/*
 * Moves rows of the working database between record sets and in-memory records. Part rows share
 * one column order: PartColumnNames lists it, EachPartValue walks a record in it, and
 * PartRowReader::Read repeats it by hand, so a change to one has to be made in the others. Reads
 * into a record fill a local copy and hand it over once all fields have succeeded. Writes through
 * a record set open with AddNew or Edit, set fields and end in Finish, which stores or cancels;
 * the bulk writers feed the same values to a prepared INSERT or a row appender instead.
 */
#include "model/rowaccess.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

#include "geometry/coords.h"
#include "platform/text/cp932.h"

namespace hgn {

namespace {

// Column names built once.
struct SelNames {
  // Element 0 belongs to corner 1, so ptX[0] names Pt(1)_X and zp[3] names Zp(4).
  std::array<std::string, 4> ptX, ptY, zp;
  SelNames() {
    for (int i = 0; i < 4; ++i) {
      ptX[i] = db::Name("Pt(", i + 1, ")_X");
      ptY[i] = db::Name("Pt(", i + 1, ")_Y");
      zp[i] = db::Name("Zp(", i + 1, ")");
    }
  }
};
// The names are built on the first call and live until the program ends, so callers may keep the
// reference.
const SelNames& Sel() {
  static const SelNames n;
  return n;
}

// The columns of a part row in the order of FaceRowRW: Dms, Knd, then for
// corners 1 to 4 DStyle(i), Pt(i)_X, Pt(i)_Y, Zp(i), then Pt(5)_X, Pt(5)_Y,
// Zp(5), a_X, a_Y, a_Z, d.
constexpr size_t kPartColumns = 25;
// The entries add up to 2 + 4 x 4 + 3 + 4 = 25. That sum has to stay equal to kPartColumns,
// because n[k++] checks no bounds, and PartRowReader's arrays have the same size.
const std::array<std::string, kPartColumns>& PartColumnNames() {
  static const std::array<std::string, kPartColumns> names = [] {
    std::array<std::string, kPartColumns> n;
    size_t k = 0;
    n[k++] = "Dms";
    n[k++] = "Knd";
    for (int i = 1; i <= 4; ++i) {
      n[k++] = db::Name("DStyle(", i, ")");
      n[k++] = db::Name("Pt(", i, ")_X");
      n[k++] = db::Name("Pt(", i, ")_Y");
      n[k++] = db::Name("Zp(", i, ")");
    }
    n[k++] = "Pt(5)_X";
    n[k++] = "Pt(5)_Y";
    n[k++] = "Zp(5)";
    for (const char* c : {"a_X", "a_Y", "a_Z", "d"}) n[k++] = c;
    return n;
  }();
  return names;
}

// Gives each field of the record to field(value) in the order of
// PartColumnNames(), the whole numbers as int16_t and the Singles as float.
template <class Field>
void EachPartValue(const PartRow& p, Field&& field) {
  // The callers choose integer or real storage from the static type of the argument, so changing a
  // field's type in PartRow also changes how its column is written.
  field(p.Dms);
  field(p.Knd);
  for (size_t i = 0; i < 4; ++i) {
    field(p.DStyle[i]);
    field(p.Pt[i].X);
    field(p.Pt[i].Y);
    field(p.Zp[i]);
  }
  // Corner 5 has no DStyle column, which is why it stands outside the loop.
  field(p.Pt[4].X);
  field(p.Pt[4].Y);
  field(p.Zp[4]);
  field(p.a.X);
  field(p.a.Y);
  field(p.a.Z);
  field(p.d);
}

// Gives each field of the record to put(k, value) with k its column's place
// in PartColumnNames(), as EachPartValue; stops at the first failure.
template <class Put>
db::Status EachPartField(const PartRow& p, Put&& put) {
  db::Status s;
  size_t k = 0;
  EachPartValue(p, [&](auto v) {
    // The walk cannot be broken off, so after a failure the remaining fields pass by without a
    // call to put.
    if (s.ok()) s = put(k, v);
    ++k;
  });
  return s;
}

// Reads into out, keeping the first failure.
template <class T>
void Take(db::Result<T> r, T& out, db::Status& first) {
  // A failed read leaves out as it was and does not stop the caller, which goes on to its next
  // field; only the first error is kept.
  if (r.ok())
    out = *r;
  else if (first.ok())
    first = r.status();
}

// Reads into a local record, so rec keeps its old values when a field fails.
db::Status ReadLB(db::Recordset& lb, LBRow& rec) {
  db::Status first;
  LBRow r;
  Take(lb.Int16("Obj"), r.Obj, first);
  Take(lb.Int16("Dms"), r.Dms, first);
  Take(lb.Bool("Fcs"), r.Fcs, first);
  Take(lb.Bool("Dsp"), r.Dsp, first);
  if (first.ok()) rec = r;
  return first;
}

// Needs a pending AddNew or Edit. It returns at the first failure and leaves the cancelling to
// Finish.
db::Status SetLB(db::Recordset& lb, const LBRow& rec) {
  db::Status s;
  if (!(s = lb.Set("Obj", rec.Obj)).ok()) return s;
  if (!(s = lb.Set("Dms", rec.Dms)).ok()) return s;
  if (!(s = lb.Set("Fcs", rec.Fcs)).ok()) return s;
  return lb.Set("Dsp", rec.Dsp);
}

// Ends a pending AddNew/Edit: stores it when everything before succeeded.
db::Status Finish(db::Recordset& rs, const db::Status& s) {
  // Without the cancel, the half-filled row would stay pending in the record set. The caller gets
  // the error that caused it, not the outcome of the cancel.
  if (!s.ok()) {
    rs.CancelUpdate();
    return s;
  }
  return rs.Update();
}

// Like SetLB, this only fills a row that is already pending and has to be followed by Finish.
db::Status SetSel(db::Recordset& sel, const FcsObjRow& row) {
  db::Status s;
  if (!(s = sel.Set("Obj", row.Obj)).ok()) return s;
  if (!(s = sel.Set("Dms", row.Dms)).ok()) return s;
  if (!(s = sel.Set("Lns", row.Lns)).ok()) return s;
  if (!(s = sel.Set("Grp", row.Grp)).ok()) return s;
  const SelNames& n = Sel();
  for (int i = 0; i < 4; ++i) {
    if (!(s = sel.Set(n.ptX[i], row.P.Pt[i].X)).ok()) return s;
    if (!(s = sel.Set(n.ptY[i], row.P.Pt[i].Y)).ok()) return s;
    if (!(s = sel.Set(n.zp[i], row.P.Zp[i])).ok()) return s;
  }
  return s;
}

}  // namespace

db::Status LBRowRW(LBRow& rec, db::Recordset& lb, int32_t mode) {
  if (mode == kLBRead) return ReadLB(lb, rec);
  if (mode == kLBAppend) {
    db::Status s = lb.AddNew();
    if (!s.ok()) return s;
    return Finish(lb, SetLB(lb, rec));
  }
  if (mode == kLBRewrite) {
    db::Status s = lb.Edit();
    if (!s.ok()) return s;
    return Finish(lb, SetLB(lb, rec));
  }
  // Modes -2, -1 and 0 have returned above, so this catches -3 and below, and what goes on from
  // here is a row number n > 0.
  if (mode < 0) return db::Status::Error(QStringLiteral("LBRowRW: invalid mode %1").arg(mode));
  // Copy row n over the current row.
  auto here = lb.CurrentBookmark();
  if (!here.ok()) return here.status();
  LBRow copy;
  // Row 0 cannot be the source of a copy, since mode 0 already means rewrite.
  db::Status s = lb.MoveTo(mode);
  if (s.ok()) s = ReadLB(lb, copy);
  // The way back is taken even when the move or the read failed, so that the caller's position
  // survives. It also has to come before Edit, which would otherwise open row n instead of the
  // remembered row.
  db::Status back = lb.MoveToBookmark(*here);
  if (!s.ok()) return s;
  if (!back.ok()) return back;
  if (!(s = lb.Edit()).ok()) return s;
  return Finish(lb, SetLB(lb, copy));
}

void FontRecSet(const QString& face, float size, int16_t style, bool strikeOut, bool underline,
                FontRec& rec) {
  rec.Fn = face;
  rec.Sz = size;
  rec.Sty = style;
  rec.Scn = strikeOut;
  rec.Sud = underline;
}

db::Status RectFieldRW(db::Recordset& rs, std::string_view prefix, FrameRect& r, bool write) {
  // The prefix carries its own separator: "PRect_" gives PRect_Left, while "Merge" gives
  // MergeLeft.
  const std::string l = db::Name(prefix, "Left"), t = db::Name(prefix, "Top"),
                    rt = db::Name(prefix, "Right"), b = db::Name(prefix, "Bottom");
  if (write) {
    return rs.Write({{l, r.Left}, {t, r.Top}, {rt, r.Right}, {b, r.Bottom}});
  }
  db::Status first;
  FrameRect out;
  Take(rs.Single(l), out.Left, first);
  Take(rs.Single(t), out.Top, first);
  Take(rs.Single(rt), out.Right, first);
  Take(rs.Single(b), out.Bottom, first);
  if (first.ok()) r = out;
  return first;
}

db::Status FaceRowRW(db::Recordset& rs, PartRow& row, bool read) {
  // Each call looks up all the columns again; a walk over many rows should keep one PartRowReader
  // instead.
  if (read) return PartRowReader(rs).Read(row);
  db::Status s = rs.Edit();
  if (!s.ok()) return s;
  const auto& names = PartColumnNames();
  // A NaN (no number) goes in as Null, as PartRowWriter's statement stores it.
  return Finish(rs, EachPartField(row, [&](size_t k, auto v) {
    // Only a Single can be NaN, so the test is compiled for the float fields alone.
    if constexpr (std::is_same_v<decltype(v), float>)
      if (std::isnan(v)) return rs.Set(names[k], db::Value());
    return rs.Set(names[k], db::Value(v));
  }));
}

db::Result<PartRowWriter> PartRowWriter::Open(db::Database& db, std::string_view table, bool withKey) {
  // The key, when named, is ?1; the columns follow in order.
  std::string cols = withKey ? "rowid" : "";
  std::string params = withKey ? "?" : "";
  for (const std::string& c : PartColumnNames()) {
    // Empty only before the first column of a statement without a key. With a key, cols already
    // holds rowid, so Dms gets its comma too.
    if (!cols.empty()) {
      cols += ", ";
      params += ", ";
    }
    cols += db::Quoted(c);
    params += "?";
  }
  // The statement has 25 parameters, or 26 with the key in front.
  auto q = db.Prepare("INSERT INTO " + db::Quoted(table) + " (" + cols + ") VALUES (" + params + ")");
  if (!q.ok()) return q.status();
  return PartRowWriter(std::move(q).value(), withKey);
}

db::Status PartRowWriter::Write(const PartRow& row) {
  // Put would bind from parameter 2 on, and nothing here supplies the key for parameter 1.
  if (withKey_) return db::Status::Error(QStringLiteral("PartRowWriter: no key given"));
  // One statement serves all rows, so it is reset before the next row's values are bound.
  q_.Reset();
  return Put(row);
}

db::Status PartRowWriter::Write(int64_t key, const PartRow& row) {
  if (!withKey_) return db::Status::Error(QStringLiteral("PartRowWriter: opened without keys"));
  q_.Reset();
  db::Status s = q_.BindInt64(1, key);
  return s.ok() ? Put(row) : s;
}

db::Status PartRowWriter::Put(const PartRow& row) {
  // Column k goes to parameter first + k: the last one, d with k = 24, is parameter 25 without a
  // key and 26 with one.
  const int first = withKey_ ? 2 : 1;
  // Each value bound as FaceRowRW's db::Value binds it.
  db::Status s = EachPartField(row, [&](size_t k, auto v) {
    const int at = first + static_cast<int>(k);
    if constexpr (std::is_same_v<decltype(v), int16_t>)
      return q_.BindInt64(at, v);
    else
      return q_.BindDouble(at, double{v});
  });
  if (!s.ok()) return s;
  auto r = q_.Step();
  return r.ok() ? db::Ok() : r.status();
}

db::Result<PartRowAppender> PartRowAppender::Open(db::Database& db, std::string_view table,
                                                  db::RowAppender::Handing handing) {
  const auto& names = PartColumnNames();
  auto out = db::RowAppender::Open(db, table, std::vector<std::string>(names.begin(), names.end()), handing);
  if (!out.ok()) return out.status();
  return PartRowAppender(std::move(out).value());
}

// Values are handed over without a column number, so their order alone decides where they land.
// The lambda always returns Ok, which is why the walk's status is dropped; the row's result is
// that of EndRow.
db::Status PartRowAppender::Write(const PartRow& row) {
  // Each value as PartRowWriter binds it.
  (void)EachPartField(row, [this](size_t, auto v) {
    if constexpr (std::is_same_v<decltype(v), int16_t>)
      out_.Int(v);
    else
      out_.Real(double{v});
    return db::Ok();
  });
  return out_.EndRow();
}

namespace {

// A part table's rows as a block hands them on: each row's values as
// PartRowAppender gives them.
class HeldPartRows final : public db::HeldRows {
 public:
  // Shared ownership keeps the rows alive as long as the block, even after the caller lets go of
  // them. The pointer must not be null, since rows() and the walks dereference it unchecked.
  explicit HeldPartRows(std::shared_ptr<const std::vector<PartRow>> rows) : rows_(std::move(rows)) {}
  [[nodiscard]] size_t rows() const override { return rows_->size(); }
  void Row(size_t row, Out& out) const override {
    EachPartValue((*rows_)[row], [&out](auto v) {
      if constexpr (std::is_same_v<decltype(v), int16_t>)
        out.Int(v);
      else
        out.Real(double{v});
    });
  }
  // False when a Single in one of the rows is NaN, true for an empty block. It goes through all
  // rows on each call, so its cost grows with the table.
  [[nodiscard]] bool OnlyNumbers() const override {
    bool numbers = true;
    for (const PartRow& row : *rows_)
      EachPartValue(row, [&numbers](auto v) {
        if constexpr (!std::is_same_v<decltype(v), int16_t>) numbers = numbers && !std::isnan(v);
      });
    return numbers;
  }

 private:
  std::shared_ptr<const std::vector<PartRow>> rows_;
};

}  // namespace

db::RowBlock PartRowBlock(std::shared_ptr<const std::vector<PartRow>> rows) {
  // The width given here has to match the number of names in PartBlockColumns; both come from the
  // same list.
  return {static_cast<int>(kPartColumns), std::make_shared<const HeldPartRows>(std::move(rows))};
}

const std::vector<std::string>& PartBlockColumns() {
  static const std::vector<std::string> names(PartColumnNames().begin(), PartColumnNames().end());
  return names;
}

// Positions are looked up once, so the reader fits only this record set, which has to outlive it.
// A negative position marks a missing column. names_ refers to the static list and needs no such
// care.
PartRowReader::PartRowReader(db::Recordset& rs) : rs_(rs), names_(PartColumnNames()) {
  for (size_t i = 0; i < names_.size(); ++i) at_[i] = rs.FieldIndex(names_[i]);
}

db::Result<int16_t> PartRowReader::Int16(size_t k) { return at_[k] >= 0 ? rs_.Int16(at_[k]) : rs_.Int16(names_[k]); }
db::Result<float> PartRowReader::Single(size_t k) { return at_[k] >= 0 ? rs_.Single(at_[k]) : rs_.Single(names_[k]); }

db::Status PartRowReader::Read(PartRow& row) {
  // The order of FaceRowRW.
  db::Status first;
  PartRow p;
  // k has to follow PartColumnNames exactly: corner i, counted from 0, starts at 2 + 4i, so Zp(3)
  // is column 13, and Pt(5)_X is column 18. Two Singles swapped here would read without an error
  // into the wrong fields.
  size_t k = 0;
  Take(Int16(k++), p.Dms, first);
  Take(Int16(k++), p.Knd, first);
  for (size_t i = 0; i < 4; ++i) {
    Take(Int16(k++), p.DStyle[i], first);
    Take(Single(k++), p.Pt[i].X, first);
    Take(Single(k++), p.Pt[i].Y, first);
    Take(Single(k++), p.Zp[i], first);
  }
  Take(Single(k++), p.Pt[4].X, first);
  Take(Single(k++), p.Pt[4].Y, first);
  Take(Single(k++), p.Zp[4], first);
  Take(Single(k++), p.a.X, first);
  Take(Single(k++), p.a.Y, first);
  Take(Single(k++), p.a.Z, first);
  Take(Single(k++), p.d, first);
  if (first.ok()) row = p;
  return first;
}

db::Result<int16_t> ObjRowDuplicate(db::Recordset& kindTable, int16_t layer, int32_t position,
                                    int16_t objIndex) {
  // 1. The row to copy.
  db::Status s = kindTable.MoveTo(position);
  if (!s.ok()) return s;
  // The values are held in memory, so the moves to the last and the new row do not affect them.
  auto values = kindTable.ReadRow();
  if (!values.ok()) return values.status();
  // 2. The number of rows: the new row's position and id.
  if (!(s = kindTable.MoveLast()).ok()) return s;
  auto count = kindTable.RecordCount();
  if (!count.ok()) return count.status();
  // Ids are int16_t, so a count of 32767 is the last one accepted.
  if (*count > INT16_MAX) return db::Status::Error(QStringLiteral("ObjRowDuplicate: table full"));
  // Positions count from 0, so the count before the append is the new row's position: with rows 0,
  // 1 and 2 present, the copy gets id 3.
  const auto id = static_cast<int16_t>(*count);
  // 3. Append the copy with its own id, layer and number.
  if (!(s = kindTable.AddNew()).ok()) return s;
  // SetRow brings over the source's ID, LayerNo and ObjIndex as well, so the new values have to be
  // set after it.
  s = kindTable.SetRow(*values);
  if (s.ok()) s = kindTable.Set("ID", id);
  if (s.ok()) s = kindTable.Set("LayerNo", layer);
  if (s.ok()) s = kindTable.Set("ObjIndex", objIndex);
  if (!(s = Finish(kindTable, s)).ok()) return s;
  // 4. The new row is the current row.
  if (!(s = kindTable.MoveToLastModified()).ok()) return s;
  return id;
}

db::Status ObjRowImport(db::Recordset& source, db::Recordset& target, int16_t newId, int16_t objIndex,
                        int16_t layer, bool clearGroup) {
  // The source moves on here, before the append, so it has left its row even when writing the
  // target fails.
  auto values = source.TakeRow();
  if (!values.ok()) return values.status();
  return ObjRowImport(*values, target, newId, objIndex, layer, clearGroup);
}

db::Status ObjRowImport(const db::Row& values, db::Recordset& target, int16_t newId, int16_t objIndex,
                        int16_t layer, bool clearGroup) {
  db::Status s = target.AddNew();
  if (!s.ok()) return s;
  s = target.SetRow(values);
  if (s.ok()) s = target.Set("ID", newId);
  if (s.ok()) s = target.Set("ObjIndex", objIndex);
  // Not all kind tables have Grp, and its absence is no error. Without clearGroup the copy keeps
  // the group number of its source.
  if (s.ok() && clearGroup && target.FieldIndex("Grp") >= 0) s = target.Set("Grp", 0);
  if (s.ok()) s = target.Set("LayerNo", layer);
  return Finish(target, s);
}

void LogFontToRec(const LogFontFields& lf, FontRec& rec) { LogFontToRec(lf, Conv().ScreenTpp.Y, rec); }

void LogFontToRec(const LogFontFields& lf, float screenTppY, FontRec& rec) {
  QByteArray face = lf.lfFaceName;
  // Bytes after the first zero are not part of the name and must not reach the decoder.
  if (int z = face.indexOf('\0'); z >= 0) face.truncate(z);
  text::Cp932Decoded fn = text::FromCp932(face);
  // Latin-1 maps each byte to one character and cannot fail, so a name that is not valid CP932
  // still gives some text.
  rec.Fn = fn.ok() ? fn.text : QString::fromLatin1(face);
  // LOGFONT heights may be negative (character height) or positive (cell height); only the size
  // counts here. Converting to double first keeps the least int32_t from overflowing in abs.
  const double h = std::abs(static_cast<double>(lf.lfHeight));
  // Pixels to twips to points: height -16 at 15 twips per pixel is 240 twips, and 240 x 72 / 1440
  // = 12 points.
  rec.Sz = static_cast<float>(static_cast<double>(screenTppY) * h * 72.0 / 1440.0);
  // Only a weight of exactly 700 counts as bold: 700 with italic gives 3, 600 without italic gives
  // 0.
  rec.Sty = static_cast<int16_t>((lf.lfWeight == 700 ? 2 : 0) + (lf.lfItalic == 1 ? 1 : 0));
  rec.Scn = lf.lfStrikeOut == 1;
  rec.Sud = lf.lfUnderline == 1;
}

// Unlike ObjRowImport, this changes no field, so an ID or layer number arrives as it was in the
// source.
db::Status RowCopy(db::Recordset& source, db::Recordset& target) {
  auto values = source.TakeRow();
  if (!values.ok()) return values.status();
  return target.AppendRow(*values);
}

bool TableExists(db::Database& db, std::string_view name) { return db.TableExists(name); }

db::Status AddFcsRow(db::Recordset& sel, const FcsObjRow& row) {
  db::Status s = sel.AddNew();
  if (!s.ok()) return s;
  return Finish(sel, SetSel(sel, row));
}

db::Status AddFcsRow(db::Recordset& sel, int16_t kind, int16_t dms, int16_t lns, int16_t grp,
                     const std::array<PointXY, 4>& pt, const std::array<float, 4>& zp) {
  FcsObjRow row;
  row.Obj = kind;
  row.Dms = dms;
  row.Lns = lns;
  row.Grp = grp;
  row.P.Pt = pt;
  row.P.Zp = zp;
  return AddFcsRow(sel, row);
}

db::Status FcsRowRead(db::Recordset& sel, FcsObjRow& row) {
  db::Status first;
  FcsObjRow r;
  Take(sel.Int16("Obj"), r.Obj, first);
  Take(sel.Int16("Dms"), r.Dms, first);
  Take(sel.Int16("Lns"), r.Lns, first);
  Take(sel.Int16("Grp"), r.Grp, first);
  const SelNames& n = Sel();
  for (int i = 0; i < 4; ++i) {
    Take(sel.Single(n.ptX[i]), r.P.Pt[i].X, first);
    Take(sel.Single(n.ptY[i]), r.P.Pt[i].Y, first);
    Take(sel.Single(n.zp[i]), r.P.Zp[i], first);
  }
  if (first.ok()) row = r;
  return first;
}

db::Result<int32_t> FindRowByObjDms(db::Recordset& sel, int16_t kind, int16_t dms) {
  db::Status s = sel.MoveFirst();
  if (!s.ok()) return s;
  // Looking the fields up before the loop spares a search by name on each row.
  const int obj = sel.FieldIndex("Obj");
  const int dm = sel.FieldIndex("Dms");
  if (obj < 0 || dm < 0) return db::Status::Error(QStringLiteral("FindRowByObjDms: no Obj/Dms field"));
  int32_t n = 0;
  while (!sel.Eof()) {
    // Counted before the comparison, so a match on the first row returns 1 and 0 is left to mean
    // that none was found.
    ++n;
    auto o = sel.Int16(obj);
    if (!o.ok()) return o.status();
    auto d = sel.Int16(dm);
    if (!d.ok()) return d.status();
    if (*o == kind && *d == dms) return n;
    if (!(s = sel.MoveNext()).ok()) return s;
  }
  return int32_t{0};
}

db::Result<FcsRowWriter> FcsRowWriter::Open(db::Database& db, std::string_view table) {
  std::string cols = "\"Obj\", \"Dms\", \"Lns\", \"Grp\"";
  std::string params = "?, ?, ?, ?";
  const SelNames& n = Sel();
  for (size_t i = 0; i < 4; ++i) {
    cols += ", " + db::Quoted(n.ptX[i]) + ", " + db::Quoted(n.ptY[i]) + ", " + db::Quoted(n.zp[i]);
    params += ", ?, ?, ?";
  }
  // Four whole numbers and three Singles for each of four corners make 4 + 12 = 16 parameters, in
  // the order in which Append binds them.
  auto q = db.Prepare("INSERT INTO " + db::Quoted(table) + " (" + cols + ") VALUES (" + params + ")");
  if (!q.ok()) return q.status();
  return FcsRowWriter(std::move(q).value());
}

db::Status FcsRowWriter::Append(const FcsObjRow& row, int64_t* key) {
  q_.Reset();
  // Bound as AddFcsRow's db::Values bind: whole numbers as integers, the
  // points and heights as reals.
  db::Status s;
  // Both lambdas advance this one counter, so the order of the calls below decides which column a
  // value reaches. After a failed bind they do nothing.
  int at = 0;
  auto whole = [&](int16_t v) {
    if (s.ok()) s = q_.BindInt64(++at, v);
  };
  auto single = [&](float v) {
    if (s.ok()) s = q_.BindDouble(++at, double{v});
  };
  whole(row.Obj);
  whole(row.Dms);
  whole(row.Lns);
  whole(row.Grp);
  for (size_t i = 0; i < 4; ++i) {
    single(row.P.Pt[i].X);
    single(row.P.Pt[i].Y);
    single(row.P.Zp[i]);
  }
  if (!s.ok()) return s;
  auto r = q_.Step();
  if (!r.ok()) return r.status();
  // Read straight after the insert, before another one can replace the last key. On a failure *key
  // is left untouched.
  if (key != nullptr) *key = q_.LastInsertKey();
  return db::Ok();
}

db::Status CopyFcsRow(db::Database& db, std::string_view target, std::span<const FcsObjRow> rows) {
  // With no rows, the statement is not prepared and the target table is not looked at.
  if (rows.empty()) return db::Ok();
  auto w = FcsRowWriter::Open(db, target);
  if (!w.ok()) return w.status();
  for (const FcsObjRow& r : rows) {
    db::Status s = w->Append(r);
    if (!s.ok()) return s;
  }
  return db::Ok();
}

}  // namespace hgn
