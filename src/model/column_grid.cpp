#include "model/column_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hgn {

namespace {

// The value as the getter reads it; nothing when it does not convert.
std::optional<double> Convert(ColumnAs as, const db::Value& v) {
  switch (as) {
    case ColumnAs::Int16: {
      auto r = db::ToInt16(v);
      if (!r.ok()) return std::nullopt;
      return static_cast<double>(*r);
    }
    case ColumnAs::Int32: {
      auto r = db::ToInt32(v);
      if (!r.ok()) return std::nullopt;
      return static_cast<double>(*r);
    }
    case ColumnAs::Single: {
      auto r = db::ToSingle(v);
      if (!r.ok()) return std::nullopt;
      return static_cast<double>(*r);
    }
    case ColumnAs::Bool: {
      auto r = db::ToBool(v);
      if (!r.ok()) return std::nullopt;
      return *r ? 1.0 : 0.0;
    }
  }
  return std::nullopt;
}

// The common cases of Convert(as, NormalizeRead(type, value)) for a value
// stored as an integer (n) or a real (r), without making a Value: an integer
// read as an integer, a truth or a Single, and a real read as a Single
// (rounding to float twice is rounding once). False for anything else, which
// goes the general way.
bool ConvertNumber(db::Query::NumberKind kind, int64_t n, double r, ColumnAs as, db::ColType type,
                   std::optional<double>& out) {
  switch (kind) {
    case db::Query::NumberKind::Int:
      // A Single column keeps a whole number as an integer; rounded to float
      // on reading, and again by the getter.
      if (type == db::ColType::Single) {
        if (as != ColumnAs::Single) return false;
        out = static_cast<double>(static_cast<float>(static_cast<double>(n)));
        return true;
      }
      switch (as) {
        case ColumnAs::Int16:
          out = n < INT16_MIN || n > INT16_MAX ? std::nullopt : std::optional<double>(static_cast<double>(n));
          return true;
        case ColumnAs::Int32:
          out = n < INT32_MIN || n > INT32_MAX ? std::nullopt : std::optional<double>(static_cast<double>(n));
          return true;
        case ColumnAs::Single: out = static_cast<double>(static_cast<float>(static_cast<double>(n))); return true;
        case ColumnAs::Bool: out = n != 0 ? 1.0 : 0.0; return true;
      }
      return false;
    case db::Query::NumberKind::Real:
      if (as != ColumnAs::Single) return false;
      out = static_cast<double>(static_cast<float>(r));
      return true;
    case db::Query::NumberKind::Other: return false;
  }
  return false;
}

std::optional<double> ConvertColumn(const db::Query& q, int i, ColumnAs as, db::ColType type) {
  int64_t n = 0;
  double r = 0;
  std::optional<double> out;
  const db::Query::NumberKind kind = q.ColumnNumber(i, n, r);
  if (ConvertNumber(kind, n, r, as, type, out)) return out;
  return Convert(as, db::NormalizeRead(type, q.Column(i)));
}

}  // namespace

const std::vector<GridColumn>& LayerListGridColumns() {
  static const std::vector<GridColumn> kColumns = {
      {"Dsp", ColumnAs::Bool}, {"Obj", ColumnAs::Int16}, {"Dms", ColumnAs::Int16}};
  return kColumns;
}

std::optional<double> ReadStoredAs(ColumnAs as, db::ColType type, const db::Value& stored) {
  std::optional<double> out;
  if (stored.kind() == db::Value::Kind::Int &&
      ConvertNumber(db::Query::NumberKind::Int, stored.asInt(), 0, as, type, out))
    return out;
  if (stored.kind() == db::Value::Kind::Real &&
      ConvertNumber(db::Query::NumberKind::Real, 0, stored.asReal(), as, type, out))
    return out;
  return Convert(as, db::NormalizeRead(type, stored));
}

namespace {

// A grid read, what it was read from and the table's mark then.
struct KeptGrid {
  db::ChangeMark mark;
  std::string table;
  std::vector<std::pair<std::string, ColumnAs>> columns;
  ColumnGrid grid;

  bool Matches(std::string_view t, std::span<const GridColumn> cs) const {
    if (table != t || columns.size() != cs.size()) return false;
    for (std::size_t i = 0; i < cs.size(); ++i)
      if (columns[i].first != cs[i].name || columns[i].second != cs[i].as) return false;
    return true;
  }
};

// The latest grids read (up to a number and a total of values). Each
// thread keeps its own.
struct KeptGrids {
  static constexpr std::size_t kMostGrids = 32;
  static constexpr std::size_t kMostValues = std::size_t{4} << 20;
  std::vector<KeptGrid> grids;  // the oldest first

  std::size_t Values() const {
    std::size_t n = 0;
    for (const KeptGrid& k : grids) n += k.grid.rows() * k.columns.size();
    return n;
  }
  void Add(KeptGrid k) {
    std::erase_if(grids, [&](const KeptGrid& g) { return g.table == k.table && g.columns == k.columns; });
    const std::size_t size = k.grid.rows() * k.columns.size();
    if (size > kMostValues) return;
    while (!grids.empty() && (grids.size() >= kMostGrids || Values() + size > kMostValues)) grids.erase(grids.begin());
    grids.push_back(std::move(k));
  }
};

KeptGrids& Kept() {
  thread_local KeptGrids kept;
  return kept;
}

std::optional<ColumnGrid> ReadGrid(db::Database& db, std::string_view table, std::span<const GridColumn> columns);

void Keep(db::ChangeMark mark, std::string_view table, std::span<const GridColumn> columns, const ColumnGrid& grid) {
  KeptGrid k{mark, std::string(table), {}, grid};
  for (const GridColumn& c : columns) k.columns.emplace_back(c.name, c.as);
  Kept().Add(std::move(k));
}

}  // namespace

std::optional<ColumnGrid> KeptColumnGrid(db::Database& db, std::string_view table, std::span<const GridColumn> columns) {
  // Nothing read before a change that may have reached the table outlives it.
  const db::ChangeMark mark = db.TableMark(table);
  if (mark != db::ChangeMark{})
    for (const KeptGrid& k : Kept().grids)
      if (k.mark == mark && k.Matches(table, columns)) return k.grid;
  return std::nullopt;
}

std::optional<ColumnGrid> ReadColumnGrid(db::Database& db, std::string_view table, std::span<const GridColumn> columns) {
  if (std::optional<ColumnGrid> kept = KeptColumnGrid(db, table, columns)) return kept;
  const db::ChangeMark mark = db.TableMark(table);
  auto grid = ReadGrid(db, table, columns);
  // Kept only when the database has a mark and the read left it as it was.
  if (grid && mark != db::ChangeMark{} && db.TableMark(table) == mark) Keep(mark, table, columns, *grid);
  return grid;
}

void KeepColumnGrid(db::Database& db, std::string_view table, std::span<const GridColumn> columns, const ColumnGrid& grid) {
  const db::ChangeMark mark = db.TableMark(table);
  if (mark == db::ChangeMark{} || columns.empty()) return;
  // As the table gives the values back: a NaN was stored as Null, which
  // reads as no number; a zero was stored without its sign.
  bool signedZero = false;
  for (std::size_t r = 0; r < grid.rows(); ++r)
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const double v = grid.At(r, c);
      if (std::isnan(v)) return;
      signedZero = signedZero || (v == 0.0 && std::signbit(v));
    }
  if (!signedZero) return Keep(mark, table, columns, grid);
  std::vector<double> values;
  values.reserve(grid.rows() * columns.size());
  for (std::size_t r = 0; r < grid.rows(); ++r)
    for (std::size_t c = 0; c < columns.size(); ++c) values.push_back(grid.At(r, c) == 0.0 ? 0.0 : grid.At(r, c));
  Keep(mark, table, columns, ColumnGrid(columns.size(), std::move(values)));
}

void FollowColumnWrite(db::Database& db, std::string_view table, db::ChangeMark before,
                       std::span<const std::string_view> written) {
  const db::ChangeMark now = db.TableMark(table);
  if (before == db::ChangeMark{} || now == db::ChangeMark{} || now == before) return;
  for (KeptGrid& k : Kept().grids) {
    if (k.mark != before || k.table != table) continue;
    const bool reads = std::any_of(k.columns.begin(), k.columns.end(), [&](const auto& c) {
      return std::any_of(written.begin(), written.end(),
                         [&](std::string_view w) { return db::NamesEqualNoCase(c.first, w); });
    });
    if (!reads) k.mark = now;
  }
}

namespace {

std::optional<ColumnGrid> ReadGrid(db::Database& db, std::string_view table, std::span<const GridColumn> columns) {
  if (columns.empty()) return std::nullopt;
  auto info = db.Columns(table);  // validates the name; fails for a missing table
  if (!info.ok()) return std::nullopt;
  // A record set reads a column under its declared type first (a Single is
  // rounded to float there).
  std::vector<db::ColType> types;
  std::string sql = "SELECT ";
  for (const GridColumn& c : columns) {
    const db::ColumnInfo* found = nullptr;
    for (const db::ColumnInfo& i : *info)
      if (!i.hidden && db::NamesEqualNoCase(i.name, c.name)) found = &i;
    if (found == nullptr) return std::nullopt;
    types.push_back(found->type);
    if (types.size() > 1) sql += ", ";
    sql += db::Quoted(found->name);
  }
  // The rowid is the key itself where the table declares one: the order of
  // a record set's positions either way.
  sql += " FROM " + db::Quoted(table) + " ORDER BY rowid";
  auto q = db.Prepare(sql);
  if (!q.ok()) return std::nullopt;
  std::vector<double> values;
  if (auto count = db.Scalar("SELECT COUNT(*) FROM " + db::Quoted(table)); count.ok() && count->asInt() > 0)
    values.reserve(static_cast<std::size_t>(count->asInt()) * columns.size());
  while (true) {
    auto row = q->Step();
    if (!row.ok()) return std::nullopt;
    if (!*row) break;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto v = ConvertColumn(*q, static_cast<int>(i), columns[i].as, types[i]);
      if (!v) return std::nullopt;
      values.push_back(*v);
    }
  }
  return ColumnGrid(columns.size(), std::move(values));
}

}  // namespace

}  // namespace hgn
