/*
 * Carries stored column values of snapshot rows through an undo, so that a write-back can use them
 * in place of recomputed ones. KeepSnapshotValues fills RetKept from the kind tables,
 * KeptValuesToSelection copies that into FcsKept, and KeptSelection::Read loads the copy so that
 * Of can answer from memory. The blobs hold no column names: writer and reader agree only through
 * the order KeptColumns gives. ConvertSnapshotKeptPoints must run whenever the snapshot's points
 * are converted, or Of would miss the rows.
 */
#include "edit/kept_values.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

constexpr std::string_view kSnapshot = "RetKept";
constexpr std::string_view kSelection = "FcsKept";

// Column order matters: KeepSnapshotValues inserts by position and KeptValuesToSelection copies
// with SELECT *, so both tables need these four columns in this order.
db::Status KeptTable(db::Database& db, std::string_view name) {
  return db.Exec("CREATE TABLE IF NOT EXISTS " + db::Quoted(name) +
                 " (\"Obj\" INTEGER, \"Dms\" INTEGER, \"Pts\" BLOB, \"Vals\" BLOB)");
}

// A missing table counts as already empty; it is not created here.
db::Status ClearIfThere(db::Database& db, std::string_view name) {
  return db.TableExists(name) ? db.ClearTable(name) : db::Ok();
}

void Points(std::vector<std::string>& cols, const char* base, int last) {
  for (int i = 1; i <= last; ++i) {
    cols.push_back(db::Name(base, "(", i, ")_X"));
    cols.push_back(db::Name(base, "(", i, ")_Y"));
  }
}

void Heights(std::vector<std::string>& cols, int last) {
  for (int i = 1; i <= last; ++i) cols.push_back(db::Name("Zp(", i, ")"));
}

void Frame(std::vector<std::string>& cols, const char* prefix) {
  for (const char* side : {"Left", "Top", "Right", "Bottom"}) cols.push_back(db::Name(prefix, side));
}

// The columns of a kind that the write-back of its selection row writes
// (the group link and the marks a flip exchanges aside).
std::vector<std::string> KeptColumns(int16_t kind) {
  // This order is a storage format: PackValues writes the values in it and Of pairs them with
  // names again by index. A road gives 4 point, 2 height and 4 further columns, so 10 values in 90
  // bytes. A kind without a case yields an empty list, which KeepSnapshotValues skips.
  std::vector<std::string> c;
  switch (kind) {
    case kKindCompas: c = {"Pt_X", "Pt_Y", "CLeng"}; break;
    case kKindLine: Points(c, "Pt", 2); break;
    case kKindArc:
      Points(c, "At", 4);
      Points(c, "Pt", 2);
      break;
    case kKindPath: Frame(c, "PRect_"); break;
    case kKindPlot:
      Points(c, "Pt", 3);
      Heights(c, 4);
      c.insert(c.end(), {"a_X", "a_Y", "a_Z", "d"});
      break;
    case kKindRoad:
      Points(c, "Pt", 2);
      Heights(c, 2);
      c.insert(c.end(), {"RDist_X", "RDist_Y", "RRef_X", "RRef_Y"});
      break;
    case kKindPlane:
      Points(c, "Pt", 5);
      Heights(c, 5);
      c.insert(c.end(), {"a_X", "a_Y", "a_Z", "d"});
      break;
    case kKindSolid:
      Frame(c, "SRect_");
      c.insert(c.end(), {"SRz(1)", "SRz(2)"});
      break;
    case kKindMarker: Points(c, "Pt", 1); break;
    case kKindTable:
      Frame(c, "CRect_");
      c.emplace_back("Pos");
      break;
    case kKindPicture:
      Frame(c, "PRect_");
      c.emplace_back("Pos");
      break;
    default: break;
  }
  return c;
}

QByteArray PackPoints(const SelPoints& p) {
  // X and Y of the four points fill f[0] to f[7], the heights f[8] to f[11]: 48 bytes. The floats
  // go in unrounded, which the bitwise comparison in Of depends on.
  std::array<float, 12> f{};
  for (size_t i = 0; i < 4; ++i) {
    f[2 * i] = p.Pt[i].X;
    f[2 * i + 1] = p.Pt[i].Y;
    f[8 + i] = p.Zp[i];
  }
  return {reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(sizeof f)};
}

std::optional<SelPoints> UnpackPoints(const QByteArray& b) {
  std::array<float, 12> f{};
  // Another length cannot be this layout; Read then skips the row and ConvertSnapshotKeptPoints
  // leaves it unchanged.
  if (b.size() != static_cast<qsizetype>(sizeof f)) return std::nullopt;
  std::memcpy(f.data(), b.constData(), sizeof f);
  SelPoints p;
  for (size_t i = 0; i < 4; ++i) {
    p.Pt[i] = {f[2 * i], f[2 * i + 1]};
    p.Zp[i] = f[8 + i];
  }
  return p;
}

// Each value as its kind (a byte) and its 8 bytes, integers and reals as
// they are stored.
QByteArray PackValues(const std::vector<db::Value>& values) {
  QByteArray out;
  for (const db::Value& v : values) {
    // A value that is neither integer nor real becomes 'n' with eight zero bytes and reads back as
    // null. The fixed 9 bytes a value put value i at offset 9 * i.
    const char kind = v.kind() == db::Value::Kind::Int ? 'i' : v.kind() == db::Value::Kind::Real ? 'r' : 'n';
    out.append(kind);
    char bytes[8] = {};
    if (kind == 'i') {
      const int64_t i = v.asInt();
      std::memcpy(bytes, &i, 8);
    } else if (kind == 'r') {
      const double d = v.asReal();
      std::memcpy(bytes, &d, 8);
    }
    out.append(bytes, 8);
  }
  return out;
}

std::optional<std::vector<db::Value>> UnpackValues(const QByteArray& b, size_t count) {
  // The caller takes count from KeptColumns, so a blob holding another number of values is refused
  // instead of being paired with the wrong columns.
  if (b.size() != static_cast<qsizetype>(count * 9)) return std::nullopt;
  std::vector<db::Value> out;
  for (size_t i = 0; i < count; ++i) {
    const char* at = b.constData() + i * 9;
    if (at[0] == 'i') {
      int64_t v = 0;
      // Copied with memcpy because at + 1 need not be aligned for an 8-byte type.
      std::memcpy(&v, at + 1, 8);
      out.emplace_back(static_cast<long long>(v));
    } else if (at[0] == 'r') {
      double v = 0;
      std::memcpy(&v, at + 1, 8);
      out.emplace_back(v);
    } else {
      out.emplace_back(nullptr);
    }
  }
  return out;
}

}  // namespace

db::Status KeepSnapshotValues(db::Database& db, const std::vector<FcsObjRow>& rows) {
  HGN_TRY(KeptTable(db, kSnapshot));
  // Each call rebuilds the table, so entries of an earlier snapshot cannot answer for rows of this
  // one.
  HGN_TRY(db.ClearTable(kSnapshot));
  std::map<int16_t, db::Query> reads;  // one statement a kind
  std::optional<db::Query> keep;
  for (const FcsObjRow& r : rows) {
    const std::vector<std::string> cols = KeptColumns(r.Obj);
    if (cols.empty()) continue;
    auto it = reads.find(r.Obj);
    if (it == reads.end()) {
      std::string sql = "SELECT ";
      for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + db::Quoted(cols[i]);
      sql += " FROM " + db::Quoted(KindTableName(r.Obj)) + " WHERE rowid = ?1";
      HGN_TRY_ASSIGN(db::Query q, db.Prepare(sql));
      it = reads.emplace(r.Obj, std::move(q)).first;
    }
    db::Query& q = it->second;
    HGN_TRY(q.BindAll({static_cast<long long>(r.Dms)}));
    HGN_TRY_ASSIGN(const bool found, q.Step());
    if (!found) continue;  // nothing to keep for a row the kind table lacks
    std::vector<db::Value> values;
    for (size_t i = 0; i < cols.size(); ++i) values.push_back(q.Column(static_cast<int>(i)));
    if (!keep) {
      HGN_TRY_ASSIGN(db::Query q, db.Prepare("INSERT INTO " + db::Quoted(kSnapshot) + " VALUES (?1, ?2, ?3, ?4)"));
      keep.emplace(std::move(q));
    }
    HGN_TRY(keep->BindAll({r.Obj, r.Dms, PackPoints(r.P), PackValues(values)}));
    HGN_TRY(keep->Step().status());
  }
  return db::Ok();
}

db::Status KeptValuesToSelection(db::Database& db) {
  // The source table is made too, so the copy also runs when no snapshot was kept; FcsKept then
  // ends up empty.
  HGN_TRY(KeptTable(db, kSnapshot));
  HGN_TRY(KeptTable(db, kSelection));
  HGN_TRY(db.ClearTable(kSelection));
  return db.Exec("INSERT INTO " + db::Quoted(kSelection) + " SELECT * FROM " + db::Quoted(kSnapshot));
}

db::Result<KeptSelection> KeptSelection::Read(db::Database& db) {
  KeptSelection out;
  if (!db.TableExists(kSelection)) return out;
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Obj\", \"Dms\", \"Pts\", \"Vals\" FROM " + db::Quoted(kSelection)));
  for (;;) {
    HGN_TRY_ASSIGN(const bool found, q.Step());
    if (!found) return out;
    Entry e;
    e.Obj = static_cast<int16_t>(q.Column(0).asInt());
    e.Dms = static_cast<int16_t>(q.Column(1).asInt());
    const std::optional<SelPoints> p = UnpackPoints(q.Column(2).asBlob());
    const std::optional<std::vector<db::Value>> values = UnpackValues(q.Column(3).asBlob(), KeptColumns(e.Obj).size());
    // An unreadable entry is left out rather than reported: Of finds nothing for that row, as if
    // no values had been kept. The empty test covers a kind without columns, whose empty blob
    // passes the length check.
    if (!p || !values || values->empty()) continue;
    e.P = *p;
    e.Values = *values;
    out.entries_.push_back(std::move(e));
  }
}

std::optional<transform_detail::Columns> KeptSelection::Of(const FcsObjRow& row) const {
  for (const Entry& e : entries_) {
    // Bit for bit: a row moved by any amount since writes what its points say.
    if (e.Obj != row.Obj || e.Dms != row.Dms ||
        std::memcmp(e.P.Pt.data(), row.P.Pt.data(), sizeof row.P.Pt) != 0 ||
        std::memcmp(e.P.Zp.data(), row.P.Zp.data(), sizeof row.P.Zp) != 0)
      continue;
    const std::vector<std::string> cols = KeptColumns(row.Obj);
    transform_detail::Columns out;
    // Read admits only entries with exactly one value per kept column of their kind, which keeps
    // the index i within e.Values.
    for (size_t i = 0; i < cols.size(); ++i) out.emplace_back(cols[i], e.Values[i]);
    return out;
  }
  return std::nullopt;
}

db::Status DropSelectionKeptValues(db::Database& db) { return ClearIfThere(db, kSelection); }

db::Status DropSnapshotKeptValues(db::Database& db) { return ClearIfThere(db, kSnapshot); }

db::Status ConvertSnapshotKeptPoints(db::Database& db, const std::function<void(int16_t, SelPoints&)>& convert) {
  if (!db.TableExists(kSnapshot)) return db::Ok();
  // The new points are collected first and written after the query's scope ends, so the table is
  // not updated while it is being read.
  std::vector<std::pair<int64_t, QByteArray>> rows;
  {
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT rowid, \"Obj\", \"Pts\" FROM " + db::Quoted(kSnapshot)));
    for (;;) {
      HGN_TRY_ASSIGN(const bool found, q.Step());
      if (!found) break;
      std::optional<SelPoints> p = UnpackPoints(q.Column(2).asBlob());
      if (!p) continue;
      convert(static_cast<int16_t>(q.Column(1).asInt()), *p);
      rows.emplace_back(q.Column(0).asInt(), PackPoints(*p));
    }
  }
  for (const auto& [key, pts] : rows)
    HGN_TRY(db.Exec("UPDATE " + db::Quoted(kSnapshot) + " SET \"Pts\" = ?1 WHERE rowid = ?2",
                    {pts, static_cast<long long>(key)}));
  return db::Ok();
}

}  // namespace hgn
