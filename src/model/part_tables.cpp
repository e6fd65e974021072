#include "model/part_tables.h"

#include <algorithm>
#include <array>
#include <string>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/part_overlay.h"
#include "model/column_grid.h"
#include "model/query_support.h"
#include "model/row_geometry.h"
#include "model/rowaccess.h"
#include "model/site_rules.h"
#include "model/tables.h"

namespace hgn {

using model_detail::CheckLayer;
using model_detail::Fail;
using model_detail::MoveToRow;

namespace {

constexpr int16_t kSiteKind = 5;
constexpr int16_t kPlaneKind = 7;
constexpr int kLayers = 10;

// The columns a face's part is read from, looked up once per table rather
// than by name at every row (a layer holds thousands of faces). A column the
// table lacks is read by name, which reports it.
class FaceFields {
 public:
  FaceFields(db::Recordset& rs, int corners, const char* backStyle) : rs_(rs) {
    for (int i = 0; i < corners; ++i) {
      const auto k = static_cast<size_t>(i);
      names_[k] = {db::Name("Pt(", i + 1, ")_X"), db::Name("Pt(", i + 1, ")_Y"), db::Name("Zp(", i + 1, ")")};
      for (size_t c = 0; c < 3; ++c) at_[k][c] = rs.FieldIndex(names_[k][c]);
    }
    for (size_t c = 0; c < 4; ++c) plane_[c] = rs.FieldIndex(kPlane[c]);
    back_ = rs.FieldIndex(backStyle);
    backName_ = backStyle;
  }
  // Corner i (0-based): X, Y and height.
  db::Result<float> Corner(int i, size_t c) {
    const auto k = static_cast<size_t>(i);
    return at_[k][c] >= 0 ? rs_.Single(at_[k][c]) : rs_.Single(names_[k][c]);
  }
  // a_X, a_Y, a_Z, d.
  db::Result<float> Plane(size_t c) { return plane_[c] >= 0 ? rs_.Single(plane_[c]) : rs_.Single(kPlane[c]); }
  db::Result<int16_t> BackStyle() { return back_ >= 0 ? rs_.Int16(back_) : rs_.Int16(backName_); }

 private:
  static constexpr const char* kPlane[4] = {"a_X", "a_Y", "a_Z", "d"};
  db::Recordset& rs_;
  std::array<std::array<std::string, 3>, 5> names_;
  std::array<std::array<int, 3>, 5> at_{};
  std::array<int, 4> plane_{};
  int back_ = -1;
  std::string backName_;
};

// The same columns of every row of a face table read at once (see
// ReadColumnGrid): Pt(i)_X, Pt(i)_Y, Zp(i) of each corner, a_X, a_Y, a_Z, d,
// then the back style; read as FaceFields reads them.
std::vector<GridColumn> FaceColumns(int corners, const char* backStyle) {
  std::vector<GridColumn> cols;
  for (int i = 1; i <= corners; ++i) {
    cols.push_back({db::Name("Pt(", i, ")_X"), ColumnAs::Single});
    cols.push_back({db::Name("Pt(", i, ")_Y"), ColumnAs::Single});
    cols.push_back({db::Name("Zp(", i, ")"), ColumnAs::Single});
  }
  for (const char* c : {"a_X", "a_Y", "a_Z", "d"}) cols.push_back({c, ColumnAs::Single});
  cols.push_back({backStyle, ColumnAs::Int16});
  return cols;
}

// FaceFields over a grid of FaceColumns, standing on one row.
class GridFace {
 public:
  GridFace(const ColumnGrid& grid, int corners) : grid_(grid), corners_(static_cast<size_t>(corners)) {}
  bool MoveTo(int64_t position) {
    if (!grid_.HasRow(position)) return false;
    row_ = static_cast<size_t>(position);
    return true;
  }
  db::Result<float> Corner(int i, size_t c) { return grid_.Single(row_, static_cast<size_t>(i) * 3 + c); }
  db::Result<float> Plane(size_t c) { return grid_.Single(row_, corners_ * 3 + c); }
  db::Result<int16_t> BackStyle() { return grid_.Int16(row_, corners_ * 3 + 4); }

 private:
  const ColumnGrid& grid_;
  size_t corners_;
  size_t row_ = 0;
};

template <class Fields>
db::Status ReadFacePlane(Fields& f, PartRow& r) {
  HGN_TRY_ASSIGN(r.a.X, f.Plane(0));
  HGN_TRY_ASSIGN(r.a.Y, f.Plane(1));
  HGN_TRY_ASSIGN(r.a.Z, f.Plane(2));
  HGN_TRY_ASSIGN(r.d, f.Plane(3));
  return db::Ok();
}

// A site piece's part: corners 1 to 3, corner 4 repeating corner 1, the
// centroid and mean height, the plane of its row.
template <class Fields>
db::Result<PartRow> SitePart(Fields& plot, int16_t dms) {
  PartRow r;
  r.Dms = dms;
  r.Knd = kSiteKind;
  TriPts pts{};
  TriVals zs{};
  for (int k = 0; k < 3; ++k) {
    HGN_TRY_ASSIGN(pts[static_cast<size_t>(k)].X, plot.Corner(k, 0));
    HGN_TRY_ASSIGN(pts[static_cast<size_t>(k)].Y, plot.Corner(k, 1));
    HGN_TRY_ASSIGN(zs[static_cast<size_t>(k)], plot.Corner(k, 2));
    r.Pt[static_cast<size_t>(k)] = pts[static_cast<size_t>(k)];
    r.Zp[static_cast<size_t>(k)] = zs[static_cast<size_t>(k)];
  }
  r.Pt[3] = r.Pt[0];
  r.Zp[3] = r.Zp[0];
  TriCentroidVal(pts, zs, r.Pt[4], r.Zp[4]);
  HGN_TRY(ReadFacePlane(plot, r));
  return r;
}

template <class Fields>
db::Result<PartRow> PlanePart(Fields& plane, int16_t dms) {
  PartRow r;
  r.Dms = dms;
  r.Knd = kPlaneKind;
  for (int i = 0; i < 5; ++i) {
    HGN_TRY_ASSIGN(r.Pt[static_cast<size_t>(i)].X, plane.Corner(i, 0));
    HGN_TRY_ASSIGN(r.Pt[static_cast<size_t>(i)].Y, plane.Corner(i, 1));
    HGN_TRY_ASSIGN(r.Zp[static_cast<size_t>(i)], plane.Corner(i, 2));
  }
  r.DStyle = {1, 2, 3, 4};
  HGN_TRY(ReadFacePlane(plane, r));
  return r;
}

// The shown rows of LB(n) of the two kinds, in list order.
db::Result<std::vector<std::pair<int16_t, int16_t>>> ShownFaces(db::Database& db, int16_t layer) {
  std::vector<std::pair<int16_t, int16_t>> out;
  const std::string table = db::Indexed("LB", layer);
  static const GridColumn kColumns[] = {{"Dsp", ColumnAs::Bool}, {"Obj", ColumnAs::Int16}, {"Dms", ColumnAs::Int16}};
  if (const auto grid = ReadColumnGrid(db, table, kColumns)) {
    // Row 0 is the layer's own row.
    for (size_t pos = 1; pos < grid->rows(); ++pos) {
      if (!grid->Bool(pos, 0)) continue;
      const int16_t obj = grid->Int16(pos, 1);
      if (obj == kSiteKind || obj == kPlaneKind) out.emplace_back(obj, grid->Int16(pos, 2));
    }
    return out;
  }
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(table));
  HGN_TRY(lb.MoveFirst());
  // Looked up once; a missing column is read by name, which reports it.
  const int dspAt = lb.FieldIndex("Dsp"), objAt = lb.FieldIndex("Obj"), dmsAt = lb.FieldIndex("Dms");
  for (int64_t pos = 0; !lb.Eof(); ++pos) {
    if (pos > 0) {
      HGN_TRY_ASSIGN(const bool dsp, dspAt >= 0 ? lb.Bool(dspAt) : lb.Bool("Dsp"));
      if (dsp) {
        HGN_TRY_ASSIGN(const int16_t obj, objAt >= 0 ? lb.Int16(objAt) : lb.Int16("Obj"));
        HGN_TRY_ASSIGN(const int16_t dms, dmsAt >= 0 ? lb.Int16(dmsAt) : lb.Int16("Dms"));
        if (obj == kSiteKind || obj == kPlaneKind) out.emplace_back(obj, dms);
      }
    }
    HGN_TRY(lb.MoveNext());
  }
  return out;
}

}  // namespace

std::vector<GridColumn> FaceTableColumns(int16_t kind) {
  return kind == kSiteKind ? FaceColumns(3, "KBStyle") : FaceColumns(5, "BStyle");
}

const std::vector<GridColumn>& PlaneStyleColumns() {
  static const std::vector<GridColumn> kColumns = {
      {"BStyle", ColumnAs::Int16}, {"FStyle", ColumnAs::Int16}, {"BColor", ColumnAs::Int32}, {"DColor", ColumnAs::Int32},
      {"FColor", ColumnAs::Int32}, {"DStyle", ColumnAs::Int16}, {"BWidth", ColumnAs::Int16}};
  return kColumns;
}

const std::vector<GridColumn>& PlaneSnapshotColumns() {
  static const std::vector<GridColumn> kColumns = {
      {"id", ColumnAs::Int32}, {"FStyle", ColumnAs::Int16}, {"Grp", ColumnAs::Int16}};
  return kColumns;
}

namespace {

// The columns of a part table in the order PartRowReader reads them.
const std::vector<GridColumn>& PartGridColumns() {
  static const std::vector<GridColumn> kColumns = [] {
    std::vector<GridColumn> c = {{"Dms", ColumnAs::Int16}, {"Knd", ColumnAs::Int16}};
    for (int i = 1; i <= 4; ++i) {
      c.push_back({db::Name("DStyle(", i, ")"), ColumnAs::Int16});
      c.push_back({db::Name("Pt(", i, ")_X"), ColumnAs::Single});
      c.push_back({db::Name("Pt(", i, ")_Y"), ColumnAs::Single});
      c.push_back({db::Name("Zp(", i, ")"), ColumnAs::Single});
    }
    for (const char* n : {"Pt(5)_X", "Pt(5)_Y", "Zp(5)", "a_X", "a_Y", "a_Z", "d"}) c.push_back({n, ColumnAs::Single});
    return c;
  }();
  return kColumns;
}

}  // namespace

namespace {

// The rows of the part tables last written or read, each kept while its
// table holds still (its table mark unmoved): the drawing reads the rows a
// build has just written. Each thread keeps its own.
struct KeptPartTable {
  db::ChangeMark mark;
  std::string table;
  std::shared_ptr<const std::vector<PartRow>> rows;
};
constexpr std::size_t kMostKeptPartTables = 11;

std::vector<KeptPartTable>& KeptPartTables() {
  thread_local std::vector<KeptPartTable> kept;
  return kept;
}

void KeepRowsAt(db::ChangeMark mark, const std::string& table, std::shared_ptr<const std::vector<PartRow>> rows) {
  std::vector<KeptPartTable>& kept = KeptPartTables();
  std::erase_if(kept, [&](const KeptPartTable& k) { return k.table == table; });
  if (kept.size() >= kMostKeptPartTables) kept.erase(kept.begin());
  kept.push_back({mark, table, std::move(rows)});
}

void KeepRowsAt(db::ChangeMark mark, const std::string& table, std::vector<PartRow> rows) {
  KeepRowsAt(mark, table, std::make_shared<const std::vector<PartRow>>(std::move(rows)));
}

// The row's values as its table gives them back: a zero without its sign;
// false for a NaN, which the table stores as Null (no number).
bool AsStored(PartRow& p) {
  bool ok = true;
  auto value = [&ok](float& v) {
    if (std::isnan(v)) ok = false;
    if (v == 0.0F) v = 0.0F;
  };
  for (PointXY& q : p.Pt) {
    value(q.X);
    value(q.Y);
  }
  for (float& z : p.Zp) value(z);
  value(p.a.X);
  value(p.a.Y);
  value(p.a.Z);
  value(p.d);
  return ok;
}

// The rows kept of the table while they are what it holds; null otherwise.
std::shared_ptr<const std::vector<PartRow>> KeptRowsNow(db::Database& db, const std::string& table) {
  const db::ChangeMark mark = db.TableMark(table);
  if (mark == db::ChangeMark{}) return nullptr;
  for (const KeptPartTable& k : KeptPartTables())
    if (k.mark == mark && k.table == table) return k.rows;
  return nullptr;
}

// A row's bytes: rows as the table gives them back (AsStored) are equal
// exactly when their bytes are.
std::string_view RowBytes(const PartRow& p) {
  static_assert(sizeof(PartRow) == 12 + 5 * sizeof(PointXY) + 5 * sizeof(float) + sizeof(PointXYZ) + sizeof(float),
                "a part row has no padding");
  return {reinterpret_cast<const char*>(&p), sizeof(PartRow)};
}

// Between the rows that keep their places at both ends, the old rows that
// go and the new rows that come, when the others keep their order: a
// deletion takes a building's pieces from places far apart in the painting
// order, and the rows between them stay. False when a row occurs twice in
// the changed stretch (which of the two went cannot be told) or the rows
// that stay do not keep their order.
bool StretchChanges(const std::vector<PartRow>& old, const std::vector<PartRow>& now, std::size_t head, std::size_t tail,
                    std::vector<bool>& gone, std::vector<bool>& added) {
  const std::size_t oldEnd = old.size() - tail, nowEnd = now.size() - tail;
  std::unordered_map<std::string_view, int> count;
  count.reserve(2 * (oldEnd - head + nowEnd - head));
  for (std::size_t i = head; i < oldEnd; ++i)
    if (++count[RowBytes(old[i])] != 1) return false;
  std::unordered_map<std::string_view, int> inNow;
  inNow.reserve(nowEnd - head);
  for (std::size_t j = head; j < nowEnd; ++j)
    if (++inNow[RowBytes(now[j])] != 1) return false;
  gone.assign(old.size(), false);
  added.assign(now.size(), false);
  for (std::size_t i = head; i < oldEnd; ++i) gone[i] = inNow.find(RowBytes(old[i])) == inNow.end();
  for (std::size_t j = head; j < nowEnd; ++j) added[j] = count.find(RowBytes(now[j])) == count.end();
  // The rows that stay, in the same order on both sides.
  std::size_t i = head, j = head;
  for (;;) {
    while (i < oldEnd && gone[i]) ++i;
    while (j < nowEnd && added[j]) ++j;
    if (i == oldEnd || j == nowEnd) return i == oldEnd && j == nowEnd;
    if (!(old[i] == now[j])) return false;
    ++i;
    ++j;
  }
}

// Writes `parts` over the table's rows when the rows it holds are known
// (kept) and most of them stay: the rows that stay keep their places (and
// keys); the rows that go are deleted and the new ones written under keys
// between those of their neighbours (the order of the keys is the order of
// the rows; positions are counted in key order). False when that cannot be
// done (nothing known, little in common, rows that stay out of order, no
// room between the keys): the caller writes the whole table. `stored` are
// the parts as the table gives them back (AsStored).
db::Result<bool> WritePartRowsOver(db::Database& db, const std::string& table, const std::vector<PartRow>& parts,
                                   const std::vector<PartRow>& stored) {
  const std::shared_ptr<const std::vector<PartRow>> held = KeptRowsNow(db, table);
  if (!held || !db.TableExists(table)) return false;
  const std::vector<PartRow>& old = *held;
  const std::size_t common = std::min(old.size(), stored.size());
  std::size_t head = 0;
  while (head < common && old[head] == stored[head]) ++head;
  std::size_t tail = 0;
  while (tail < common - head && old[old.size() - 1 - tail] == stored[stored.size() - 1 - tail]) ++tail;
  if (old.size() - head - tail == 0 && stored.size() - head - tail == 0) return true;
  // Between head and tail: every old row goes and every new one comes,
  // unless the rows between keep their order.
  std::vector<bool> gone, added;
  if (!StretchChanges(old, stored, head, tail, gone, added)) {
    gone.assign(old.size(), false);
    added.assign(stored.size(), false);
    std::fill(gone.begin() + static_cast<std::ptrdiff_t>(head), gone.end() - static_cast<std::ptrdiff_t>(tail), true);
    std::fill(added.begin() + static_cast<std::ptrdiff_t>(head), added.end() - static_cast<std::ptrdiff_t>(tail), true);
  }
  const auto goneCount = static_cast<std::size_t>(std::count(gone.begin(), gone.end(), true));
  const auto addedCount = static_cast<std::size_t>(std::count(added.begin(), added.end(), true));
  if (goneCount + addedCount > stored.size() / 2) return false;
  std::vector<int64_t> keys;
  keys.reserve(old.size());
  {
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT rowid FROM " + db::Quoted(table) + " ORDER BY rowid"));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      int64_t key = 0;
      double real = 0.0;
      keys.push_back(q.ColumnNumber(0, key, real) == db::Query::NumberKind::Int ? key : 0);
    }
  }
  // The keys of a table this program wrote are positive.
  if (keys.size() != old.size() || (!keys.empty() && keys.front() <= 0)) return false;
  // The keys of the new rows: each run of them between the keys of the rows
  // that stay around it (the keys of the rows that go between those are free).
  std::vector<std::pair<int64_t, std::size_t>> writes;  // key, row of parts
  writes.reserve(addedCount);
  {
    std::size_t i = 0;
    int64_t below = 0;
    for (std::size_t j = 0; j < stored.size();) {
      if (!added[j]) {
        while (gone[i]) ++i;
        below = keys[i++];
        ++j;
        continue;
      }
      std::size_t run = 0;
      while (j + run < stored.size() && added[j + run]) ++run;
      // The next row that stays, if any.
      std::size_t next = i;
      while (next < old.size() && gone[next]) ++next;
      const int64_t above = next < old.size() ? keys[next] : below + static_cast<int64_t>(run) + 1;
      if (above - below - 1 < static_cast<int64_t>(run)) return false;
      for (std::size_t r = 0; r < run; ++r) writes.emplace_back(below + 1 + static_cast<int64_t>(r), j + r);
      j += run;
    }
  }
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  {
    HGN_TRY_ASSIGN(db::Query del, db.Prepare("DELETE FROM " + db::Quoted(table) + " WHERE rowid = ?1"));
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (!gone[i]) continue;
      HGN_TRY(del.BindAll({static_cast<long long>(keys[i])}));
      HGN_TRY(del.Step().status());
      del.Reset();
    }
  }
  if (!writes.empty()) {
    HGN_TRY_ASSIGN(PartRowWriter w, PartRowWriter::Open(db, table, true));
    for (const auto& [key, row] : writes) HGN_TRY(w.Write(key, parts[row]));
  }
  HGN_TRY(sp.Commit());
  return true;
}

}  // namespace

void KeepPartRows(db::Database& db, const std::string& table, const std::vector<PartRow>& rows) {
  const db::ChangeMark mark = db.TableMark(table);
  if (mark == db::ChangeMark{}) return;
  std::vector<PartRow> stored = rows;
  for (PartRow& p : stored)
    if (!AsStored(p)) return;
  KeepRowsAt(mark, table, std::move(stored));
}

void KeepPartRows(db::Database& db, const std::string& table, const std::shared_ptr<const std::vector<PartRow>>& rows) {
  const db::ChangeMark mark = db.TableMark(table);
  if (mark == db::ChangeMark{}) return;
  // The rows themselves when the table gives each back as it is.
  for (const PartRow& p : *rows) {
    PartRow stored = p;
    if (!AsStored(stored)) return;
    if (!(RowBytes(stored) == RowBytes(p))) return KeepPartRows(db, table, *rows);
  }
  KeepRowsAt(mark, table, rows);
}

std::shared_ptr<const std::vector<PartRow>> PartRowsAtOnce(db::Database& db, const std::string& table) {
  if (auto kept = KeptRowsNow(db, table)) return kept;
  const db::ChangeMark mark = db.TableMark(table);
  const auto grid = ReadColumnGrid(db, table, PartGridColumns());
  if (!grid) return nullptr;
  auto read = std::make_shared<std::vector<PartRow>>();
  std::vector<PartRow>& rows = *read;
  rows.reserve(grid->rows());
  for (size_t r = 0; r < grid->rows(); ++r) {
    PartRow p;
    size_t k = 0;
    p.Dms = grid->Int16(r, k++);
    p.Knd = grid->Int16(r, k++);
    for (size_t i = 0; i < 4; ++i) {
      p.DStyle[i] = grid->Int16(r, k++);
      p.Pt[i].X = grid->Single(r, k++);
      p.Pt[i].Y = grid->Single(r, k++);
      p.Zp[i] = grid->Single(r, k++);
    }
    p.Pt[4].X = grid->Single(r, k++);
    p.Pt[4].Y = grid->Single(r, k++);
    p.Zp[4] = grid->Single(r, k++);
    p.a.X = grid->Single(r, k++);
    p.a.Y = grid->Single(r, k++);
    p.a.Z = grid->Single(r, k++);
    p.d = grid->Single(r, k++);
    rows.push_back(p);
  }
  std::shared_ptr<const std::vector<PartRow>> all = std::move(read);
  if (mark != db::ChangeMark{} && db.TableMark(table) == mark) KeepRowsAt(mark, table, all);
  return all;
}

db::Result<std::vector<PartRow>> ReadPartRows(db::Database& db, const std::string& table) {
  std::vector<PartRow> rows;
  if (!TableExists(db, table)) return rows;
  if (const auto all = PartRowsAtOnce(db, table)) return *all;
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  HGN_TRY(rs.MoveFirst());
  PartRowReader reader(rs);
  while (!rs.Eof()) {
    PartRow p;
    HGN_TRY(reader.Read(p));
    rows.push_back(p);
    HGN_TRY(rs.MoveNext());
  }
  return rows;
}

db::Result<std::shared_ptr<const std::vector<PartRow>>> SharedPartRows(db::Database& db, const std::string& table) {
  if (TableExists(db, table))
    if (auto all = PartRowsAtOnce(db, table)) return all;
  HGN_TRY_ASSIGN(std::vector<PartRow> rows, ReadPartRows(db, table));
  return std::make_shared<const std::vector<PartRow>>(std::move(rows));
}

db::Status WritePartRows(db::Database& db, const std::string& table, const std::vector<PartRow>& parts) {
  if (!db::IsValidName(table)) return Fail(QStringLiteral("invalid table name"));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  if (db.TableExists(table)) {
    HGN_TRY(db.ClearTable(table));
  } else {
    HGN_TRY(WorkTableCreate(db, table, "Part"));
  }
  if (!parts.empty()) {
    HGN_TRY_ASSIGN(PartRowAppender w, PartRowAppender::Open(db, table));
    for (const PartRow& p : parts) HGN_TRY(w.Write(p));
    HGN_TRY(w.Flush());
  }
  return sp.Commit();
}

db::Status WriteAndKeepPartRows(db::Database& db, const std::string& table, const std::vector<PartRow>& parts) {
  return WriteAndKeepPartRows(db, table, std::vector<PartRow>(parts));
}

db::Status WriteAndKeepPartRows(db::Database& db, const std::string& table, std::vector<PartRow>&& parts) {
  // Written as the table gives them back: the same rows, and no copy of a
  // whole layer's parts to keep.
  std::vector<PartRow> stored = std::move(parts);
  bool keepable = true;
  for (PartRow& p : stored) keepable = AsStored(p) && keepable;
  // Rows with a NaN are neither known after the write nor kept.
  bool over = false;
  // A table the database holds as rows not made yet takes the new rows as
  // they are, still not made.
  if (keepable && db.KeptAsBlock(table)) {
    // The block shares the rows kept; refused, it leaves them to this write.
    auto held = std::make_shared<std::vector<PartRow>>(std::move(stored));
    over = db.ReplaceKept(table, PartRowBlock(held));
    if (over) {
      const db::ChangeMark mark = db.TableMark(table);
      if (mark != db::ChangeMark{}) KeepRowsAt(mark, table, std::move(held));
      return db::Ok();
    }
    stored = std::move(*held);
  }
  if (keepable && !over) {
    HGN_TRY_ASSIGN(over, WritePartRowsOver(db, table, stored, stored));
  }
  if (!over) HGN_TRY(WritePartRows(db, table, stored));
  const db::ChangeMark mark = db.TableMark(table);
  if (keepable && mark != db::ChangeMark{}) KeepRowsAt(mark, table, std::move(stored));
  return db::Ok();
}

namespace {

// A layer's parts built as its project is opened: the table handed to the
// database with its rows and made in the engine only when something first
// reaches it (the drawing takes the rows kept here). Rows with a NaN are
// written at once, as WriteAndKeepPartRows writes them.
db::Status DeferAndKeepPartRows(db::Database& db, const std::string& table, std::vector<PartRow>&& parts) {
  std::vector<PartRow> stored = std::move(parts);
  bool keepable = true;
  for (PartRow& p : stored) keepable = AsStored(p) && keepable;
  if (!keepable) return WriteAndKeepPartRows(db, table, std::move(stored));
  HGN_TRY_ASSIGN(db::Database types,
                 db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  if (db.TableExists(table)) HGN_TRY(db.DropTable(table));
  // One list of the rows, for the table and for the reads that follow.
  auto held = std::make_shared<const std::vector<PartRow>>(std::move(stored));
  HGN_TRY(db.CreateDeferredTable(table, types, "Part", PartBlockColumns(), PartRowBlock(held)));
  HGN_TRY(sp.Commit());
  const db::ChangeMark mark = db.TableMark(table);
  if (mark != db::ChangeMark{}) KeepRowsAt(mark, table, std::move(held));
  return db::Ok();
}

// The parts of the faces from their rows: plots and planes stand for the two
// tables (a record set through FaceFields, or a grid), moveTo(fields, dms)
// puts one on the row of position dms.
template <class Fields, class MoveTo>
db::Status FaceParts(const std::vector<std::pair<int16_t, int16_t>>& faces,
                     const std::map<int16_t, const SitePieceEdges*>& siteOf, Fields& plotFields, Fields& planeFields,
                     MoveTo moveTo, std::vector<PartRow>& parts, std::vector<int16_t>& backStyles) {
  for (const auto& [obj, dms] : faces) {
    if (obj == kSiteKind) {
      HGN_TRY(moveTo(plotFields, dms));
      HGN_TRY_ASSIGN(PartRow r, SitePart(plotFields, dms));
      HGN_TRY_ASSIGN(const int16_t bs, plotFields.BackStyle());
      // The outline is that of the layer's shown pieces (Disp True, LayerNo n).
      const auto it = siteOf.find(dms);
      for (int16_t k = 1; k <= 3; ++k) {
        const bool outer = it == siteOf.end() || it->second->outer[static_cast<size_t>(k - 1)];
        r.DStyle[static_cast<size_t>(k - 1)] = outer ? k : 0;
      }
      r.DStyle[3] = 0;
      parts.push_back(r);
      backStyles.push_back(bs);
    } else {
      HGN_TRY(moveTo(planeFields, dms));
      HGN_TRY_ASSIGN(const PartRow r, PlanePart(planeFields, dms));
      HGN_TRY_ASSIGN(const int16_t bs, planeFields.BackStyle());
      parts.push_back(r);
      backStyles.push_back(bs);
    }
  }
  return db::Ok();
}

// A face table read at once: an empty grid when no face needs it, nothing
// when the faces are few beside the table's rows (a seek to each costs less
// than a read of every row) or the table would not read so.
std::optional<ColumnGrid> FaceGrid(db::Database& db, db::Recordset& rs,
                                   const std::vector<std::pair<int16_t, int16_t>>& faces, int16_t kind,
                                   const char* table, int corners, const char* backStyle) {
  const auto needed = std::count_if(faces.begin(), faces.end(), [&](const auto& f) { return f.first == kind; });
  if (needed == 0) return ColumnGrid(1, {});
  auto rows = rs.RecordCount();
  if (!rows.ok() || needed * kRowsPerSeek < *rows) return std::nullopt;
  return ReadColumnGrid(db, table, FaceColumns(corners, backStyle));
}

}  // namespace

db::Status CollectLayerParts(db::Database& db, int16_t layer, std::vector<PartRow>& parts,
                             std::vector<int16_t>& backStyles, const KnownFaceTables* known) {
  HGN_TRY(CheckLayer(layer));
  parts.clear();
  backStyles.clear();
  HGN_TRY_ASSIGN(const auto faces, ShownFaces(db, layer));
  parts.reserve(faces.size());
  backStyles.reserve(faces.size());
  HGN_TRY_ASSIGN(const std::vector<SitePieceEdges> sites, SiteOuterEdges(db, layer));
  // The first outline entry of each site piece, found by its row.
  std::map<int16_t, const SitePieceEdges*> siteOf;
  for (const SitePieceEdges& e : sites) siteOf.emplace(e.pos, &e);
  auto gridMoveTo = [](GridFace& f, int16_t dms) {
    return f.MoveTo(dms) ? db::Ok() : db::Status::Error(QStringLiteral("no row"));
  };
  // The caller's grids; a face on a row they lack goes to the tables.
  if (known != nullptr && known->plot != nullptr && known->plane != nullptr) {
    GridFace plotFields(*known->plot, 3), planeFields(*known->plane, 5);
    if (FaceParts(faces, siteOf, plotFields, planeFields, gridMoveTo, parts, backStyles).ok()) return db::Ok();
    parts.clear();
    backStyles.clear();
  }
  HGN_TRY_ASSIGN(db::Recordset plot, db.OpenTable("Plot"));
  HGN_TRY_ASSIGN(db::Recordset plane, db.OpenTable("Plane"));
  // The face tables read at once; a face whose row is missing, or a table
  // that would not read so, goes the record sets' way, which reports it.
  const auto plotGrid = FaceGrid(db, plot, faces, kSiteKind, "Plot", 3, "KBStyle");
  const auto planeGrid = plotGrid ? FaceGrid(db, plane, faces, kPlaneKind, "Plane", 5, "BStyle") : std::nullopt;
  if (plotGrid && planeGrid) {
    GridFace plotFields(*plotGrid, 3), planeFields(*planeGrid, 5);
    if (FaceParts(faces, siteOf, plotFields, planeFields, gridMoveTo, parts, backStyles).ok()) return db::Ok();
    parts.clear();
    backStyles.clear();
  }
  FaceFields plotFields(plot, 3, "KBStyle"), planeFields(plane, 5, "BStyle");
  auto moveTo = [&](FaceFields& f, int16_t dms) { return MoveToRow(&f == &plotFields ? plot : plane, dms); };
  return FaceParts(faces, siteOf, plotFields, planeFields, moveTo, parts, backStyles);
}

namespace {

// The last overlay of each layer: an edit of a few faces overlays again only
// the parts it can reach. A layer's memo may be in the hands of a worker
// that prepares it after an open (pending); whoever takes the lock and wants
// the memo waits for that worker first. The worker never takes the lock.
struct LayerOverlays {
  std::mutex lock;
  std::array<OverlayMemo, 11> memos;
  std::array<std::future<void>, 11> pending;
  // Where the face tables stood when each memo's faces were read (nothing
  // when they may not be the faces as read then), and a number that moves
  // with every new memo of the layer.
  std::array<std::optional<std::array<db::ChangeMark, 2>>, 11> faceMarks;
  std::array<uint64_t, 11> serial{};

  // The layer's memo is now made from the faces as the tables hold them
  // (marks given) or from faces that may no longer be theirs (none).
  void Made(int16_t layer, std::optional<std::array<db::ChangeMark, 2>> marks) {
    const auto k = static_cast<size_t>(layer);
    faceMarks[k] = marks;
    ++serial[k];
  }

  // The layer's memo once no worker holds it. The caller holds the lock.
  OverlayMemo& Ready(int16_t layer) {
    const auto k = static_cast<size_t>(layer);
    if (pending[k].valid()) pending[k].get();
    return memos[k];
  }
};

LayerOverlays& Overlays() {
  static LayerOverlays overlays;
  return overlays;
}

// Forgets every layer's last overlay (a project has been opened: what was
// overlaid before belongs to another drawing).
void DropLayerOverlays() {
  LayerOverlays& o = Overlays();
  const std::lock_guard<std::mutex> lock(o.lock);
  for (int16_t layer = 1; layer <= kLayers; ++layer) {
    o.Ready(layer) = OverlayMemo();
    o.Made(layer, std::nullopt);
  }
}

// Where the tables the faces are read from stand.
std::array<db::ChangeMark, 2> FaceMarks(db::Database& db) { return {db.TableMark("Plot"), db.TableMark("Plane")}; }

// The marks of the face tables as they stand, when they are marks at all.
std::optional<std::array<db::ChangeMark, 2>> FaceMarksNow(db::Database& db) {
  const std::array<db::ChangeMark, 2> marks = FaceMarks(db);
  if (marks[0] == db::ChangeMark{} || marks[1] == db::ChangeMark{}) return std::nullopt;
  return marks;
}

// The layer's collected faces made into its parts as a build makes them
// (the overlay under the layer's canonical conversion state when there are
// two or more), written as its part table.
db::Status WriteLayerPartsOf(db::Database& db, int16_t layer, std::vector<PartRow> parts,
                             const std::vector<int16_t>& styles, bool opening = false) {
  if (parts.size() > 1) {
    ConvStateGuard guard;
    HGN_TRY(CanonicalConvSet(db, layer));
    LayerOverlays& o = Overlays();
    const std::lock_guard<std::mutex> lock(o.lock);
    parts = OverlayPartsUpdate(std::move(parts), styles, o.Ready(layer));
    o.Made(layer, FaceMarksNow(db));
  } else {
    // The memo is left as it was: it no longer holds the layer's faces.
    LayerOverlays& o = Overlays();
    const std::lock_guard<std::mutex> lock(o.lock);
    o.Made(layer, std::nullopt);
  }
  const std::string name = LayerPartTable(layer);
  if (parts.empty()) {
    if (db.TableExists(name)) return db.DropTable(name);
    return WorkTableCreate(db, name, "Part");
  }
  if (opening) return DeferAndKeepPartRows(db, name, std::move(parts));
  return WriteAndKeepPartRows(db, name, std::move(parts));
}

}  // namespace

db::Status BuildLayerParts(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  // The sites and planes read row by row in one transaction.
  db::Batch batch(db);
  std::vector<PartRow> parts;
  std::vector<int16_t> styles;
  HGN_TRY(CollectLayerParts(db, layer, parts, styles));
  return WriteLayerPartsOf(db, layer, std::move(parts), styles);
}

uint64_t LayerFacesKnown(db::Database& db, int16_t layer, const std::vector<std::pair<int16_t, int16_t>>& faces) {
  if (layer < 1 || layer > kLayers) return 0;
  const auto k = static_cast<size_t>(layer);
  LayerOverlays& o = Overlays();
  const std::lock_guard<std::mutex> lock(o.lock);
  const OverlayMemo& memo = o.Ready(layer);
  const std::vector<PartRow>* parts = OverlayMemoParts(memo);
  if (parts == nullptr || !o.faceMarks[k] || *o.faceMarks[k] != FaceMarks(db) || parts->size() != faces.size())
    return 0;
  for (size_t i = 0; i < faces.size(); ++i)
    if ((*parts)[i].Knd != faces[i].first || (*parts)[i].Dms != faces[i].second) return 0;
  return o.serial[k];
}

db::Status BuildLayerPartsWithout(db::Database& db, int16_t layer, uint64_t known, const std::vector<bool>& gone) {
  HGN_TRY(CheckLayer(layer));
  const auto k = static_cast<size_t>(layer);
  std::optional<std::vector<PartRow>> painted;
  if (known != 0) {
    ConvStateGuard guard;
    HGN_TRY(CanonicalConvSet(db, layer));
    LayerOverlays& o = Overlays();
    const std::lock_guard<std::mutex> lock(o.lock);
    OverlayMemo& memo = o.Ready(layer);
    const std::vector<PartRow>* parts = OverlayMemoParts(memo);
    const std::vector<int16_t>* styles = OverlayMemoStyles(memo);
    // Only planes may go (a site that goes changes the outline of the
    // others), and at least two parts stay to be overlaid.
    size_t left = 0;
    bool planesOnly = parts != nullptr && gone.size() == parts->size();
    for (size_t i = 0; planesOnly && i < gone.size(); ++i) {
      if (!gone[i])
        ++left;
      else if ((*parts)[i].Knd != kPlaneKind)
        planesOnly = false;
    }
    if (o.serial[k] == known && planesOnly && styles != nullptr && styles->size() == parts->size() &&
        left < parts->size() && left >= 2) {
      painted = OverlayPartsWithout(gone, memo);
      if (!painted) {
        // The faces that stay, overlaid as a build overlays them.
        std::vector<PartRow> faces;
        std::vector<int16_t> faceStyles;
        faces.reserve(left);
        faceStyles.reserve(left);
        for (size_t i = 0; i < gone.size(); ++i) {
          if (gone[i]) continue;
          faces.push_back((*parts)[i]);
          faceStyles.push_back((*styles)[i]);
        }
        painted = OverlayPartsUpdate(std::move(faces), faceStyles, memo);
      }
      // The display flags written since the faces were known are no part
      // of them: the memo holds the faces as the tables now hold them.
      o.Made(layer, FaceMarksNow(db));
    }
  }
  if (!painted) return BuildLayerParts(db, layer);
  return WriteAndKeepPartRows(db, LayerPartTable(layer), std::move(*painted));
}

db::Status LayerPartsMove(db::Database& db, int16_t layer, PointXY offset) {
  HGN_TRY(CheckLayer(layer));
  const std::string name = LayerPartTable(layer);
  HGN_TRY_ASSIGN(std::vector<PartRow> parts, ReadPartRows(db, name));
  if (parts.empty()) return db::Ok();
  for (PartRow& p : parts) {
    for (PointXY& q : p.Pt) {
      q.X = Sng(static_cast<double>(q.X) - offset.X);
      q.Y = Sng(static_cast<double>(q.Y) - offset.Y);
    }
    // The plane moves with the corners, as the moved face's own plane does
    // (a face that is not level has another d at its new place).
    p.d = Sng(static_cast<double>(p.d) + static_cast<double>(p.a.X) * offset.X + static_cast<double>(p.a.Y) * offset.Y);
  }
  return WriteAndKeepPartRows(db, name, parts);
}

namespace {

// p lies on the segment within tol (its distance from the nearest point of
// the segment).
bool NearSegment(const PointXY& a, const PointXY& b, const PointXY& p, double tol) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  const double px = static_cast<double>(p.X) - a.X, py = static_cast<double>(p.Y) - a.Y;
  const double len2 = dx * dx + dy * dy;
  double u = len2 > 0 ? (px * dx + py * dy) / len2 : 0.0;
  u = std::clamp(u, 0.0, 1.0);
  return std::hypot(px - u * dx, py - u * dy) <= tol;
}

// The row can be a piece of the face as the overlay makes it: it carries the
// face's plane unchanged, and each of its drawn edges (style s, not 0) lies
// along the face's edge of style s, as a split keeps or hands on the edge
// styles (cut edges, inner diagonals and collapsed edges get 0). A row that
// is the whole face lies along all of the face's drawn edges, so any change of
// its corners shows. Cut points are computed in single precision: they may
// stray from the face's edge by a rounding, a part in 10^5 of the coordinates.
bool PieceOfFace(const PartRow& row, const PartRow& face) {
  if (row.a.X != face.a.X || row.a.Y != face.a.Y || row.a.Z != face.a.Z || row.d != face.d) return false;
  double largest = 0;
  for (size_t k = 0; k < 4; ++k)
    largest = std::max({largest, std::fabs(static_cast<double>(face.Pt[k].X)), std::fabs(static_cast<double>(face.Pt[k].Y))});
  const double tol = 0.01 + 1e-5 * largest;
  for (size_t k = 0; k < 4; ++k) {
    const int16_t style = row.DStyle[k];
    if (style == 0) continue;
    const auto e = std::find(face.DStyle.begin(), face.DStyle.end(), style);
    if (e == face.DStyle.end()) return false;
    const size_t f = static_cast<size_t>(e - face.DStyle.begin());
    const PointXY& a = face.Pt[f];
    const PointXY& b = face.Pt[(f + 1) % 4];
    if (!NearSegment(a, b, row.Pt[k], tol) || !NearSegment(a, b, row.Pt[(k + 1) % 4], tol)) return false;
  }
  return true;
}

// Whether the stored rows of a layer fit its faces (as LayerPartsStale).
bool StaleRows(const std::vector<PartRow>& faces, const std::vector<PartRow>& rows) {
  if (faces.empty()) return !rows.empty();
  if (rows.empty()) return true;
  // Checked against the faces themselves, not against a build: a build
  // depends on the conversion state in force, and a table written under
  // another state is as current as one of ours.
  std::map<std::pair<int16_t, int16_t>, const PartRow*> byObject;
  for (const PartRow& f : faces) byObject.emplace(std::make_pair(f.Knd, f.Dms), &f);
  for (const PartRow& r : rows) {
    const auto it = byObject.find({r.Knd, r.Dms});
    if (it == byObject.end() || !PieceOfFace(r, *it->second)) return true;
  }
  return false;
}

// Has a worker overlay the faces of a layer whose stored table is current,
// as a build would under the layer's canonical conversion state, and keep
// the result as the layer's last overlay: the first edit after an open then
// overlays again only what it reaches. The faces are read already; the
// worker does geometry only. An edit of the layer waits for it (Ready).
db::Status PrepareLayerOverlay(db::Database& db, int16_t layer, std::vector<PartRow> faces,
                               std::vector<int16_t> styles) {
  ConvState conv;
  {
    ConvStateGuard guard;
    HGN_TRY(CanonicalConvSet(db, layer));
    conv = Conv();
  }
  LayerOverlays& o = Overlays();
  const std::lock_guard<std::mutex> lock(o.lock);
  OverlayMemo& memo = o.Ready(layer);
  try {
    o.pending[static_cast<size_t>(layer)] =
        std::async(std::launch::async, [&memo, faces = std::move(faces), styles = std::move(styles), conv]() mutable {
          const ConvSnapshot snapshot(conv);
          try {
            (void)OverlayPartsUpdate(std::move(faces), styles, memo);
          } catch (...) {
            // Nothing prepared: the next build overlays every part.
            memo = OverlayMemo();
          }
        });
    o.Made(layer, FaceMarksNow(db));
  } catch (const std::system_error&) {
    // No thread to be had: the first edit overlays every part.
    o.Made(layer, std::nullopt);
  }
  return db::Ok();
}

// The layer's faces, and whether its stored rows (`known`, else read from
// its table) no longer fit them.
db::Result<bool> FacesAndStale(db::Database& db, int16_t layer, const std::vector<PartRow>* known,
                               const KnownFaceTables* knownFaces, std::vector<PartRow>& faces,
                               std::vector<int16_t>& styles) {
  HGN_TRY(CollectLayerParts(db, layer, faces, styles, knownFaces));
  std::vector<PartRow> read;
  if (known == nullptr) {
    HGN_TRY_ASSIGN(read, ReadPartRows(db, LayerPartTable(layer)));
  }
  return StaleRows(faces, known != nullptr ? *known : read);
}

}  // namespace

db::Result<bool> LayerPartsStale(db::Database& db, int16_t layer, const std::vector<PartRow>* known,
                                 const KnownFaceTables* knownFaces) {
  HGN_TRY(CheckLayer(layer));
  std::vector<PartRow> faces;
  std::vector<int16_t> styles;
  return FacesAndStale(db, layer, known, knownFaces, faces, styles);
}

void LayerOverlaysSettle() {
  LayerOverlays& o = Overlays();
  const std::lock_guard<std::mutex> lock(o.lock);
  for (int16_t layer = 1; layer <= kLayers; ++layer) (void)o.Ready(layer);
}

void PartCachesForget() {
  // A layer's last overlay and its kept rows may stand under the connection
  // the project was read through, which no drawing names any more, and a
  // memo serves the last drawing edited in that layer only: all are let go.
  // Another drawing's next edit of a layer overlays all its parts once, and
  // its next drawing reads its part tables once.
  KeptPartTables().clear();
  KeptPartTables().shrink_to_fit();
  DropLayerOverlays();
}

int LayerOverlaysKept() {
  LayerOverlays& o = Overlays();
  const std::lock_guard<std::mutex> lock(o.lock);
  int kept = 0;
  for (int16_t layer = 1; layer <= kLayers; ++layer) kept += OverlayMemoParts(o.Ready(layer)) != nullptr ? 1 : 0;
  return kept;
}

db::Result<int> LayerPartsRefresh(db::Database& db, const KnownLayerParts* known, const KnownFaceTables* faces) {
  static const std::vector<PartRow> kNoTable;
  DropLayerOverlays();
  int rebuilt = 0;
  for (int16_t layer = 1; layer <= kLayers; ++layer) {
    if (!TableExists(db, db::Indexed("LB", layer))) continue;
    const std::vector<PartRow>* rows = nullptr;
    if (known != nullptr) {
      const auto& k = (*known)[static_cast<size_t>(layer)];
      rows = k ? &*k : &kNoTable;
    }
    std::vector<PartRow> layerFaces;
    std::vector<int16_t> styles;
    HGN_TRY_ASSIGN(const bool stale, FacesAndStale(db, layer, rows, faces, layerFaces, styles));
    if (!stale) {
      if (layerFaces.size() > 1) HGN_TRY(PrepareLayerOverlay(db, layer, std::move(layerFaces), std::move(styles)));
      continue;
    }
    // Built from the faces just collected: they are what a build would
    // read from the tables.
    db::Batch batch(db);
    HGN_TRY(WriteLayerPartsOf(db, layer, std::move(layerFaces), styles, true));
    ++rebuilt;
  }
  return rebuilt;
}

}  // namespace hgn
