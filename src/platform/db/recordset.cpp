#include "platform/db/recordset.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/db/internal.h"

namespace hgn::db {

using internal::Connection;

namespace {

Status NoCurrent() { return Status::Error(QStringLiteral("no current record")); }
Status PastEnd() { return Status::Error(QStringLiteral("move past the last row")); }
Status BeforeStart() { return Status::Error(QStringLiteral("move before the first row")); }
Status NotOpen() { return Status::Error(QStringLiteral("record set not open")); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

QString QStr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Field names looked up as the engine compares them (ASCII letters in any
// case), without making a lower-case copy of the name asked for: a drawing
// reads a score of fields by name from each of thousands of rows.
struct NoCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ULL;
    for (char c : s) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ULL;
    return h;
  }
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
  }
};

}  // namespace

struct Recordset::Impl {
  enum class Where { Row, Eof, Bof };
  enum class Mode { None, Add, Edit };

  std::shared_ptr<Connection> conn;
  std::string table;
  // The tables its writes may change: its own, and those of any trigger on
  // it when its statements were prepared.
  internal::Reach reach;
  uint64_t deferChecked = 0;  // the connection's deferUndos when the table was last made
  std::string qtable;
  std::string key;  // quoted key column or rowid
  std::vector<ColumnInfo> fields;
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> index;
  std::string selectHead;  // "SELECT key, f1, ... FROM T"

  sqlite3_stmt* stFirst = nullptr;
  sqlite3_stmt* stAfter = nullptr;
  sqlite3_stmt* stBefore = nullptr;
  sqlite3_stmt* stLast = nullptr;
  sqlite3_stmt* stAt = nullptr;
  sqlite3_stmt* stCountBefore = nullptr;
  sqlite3_stmt* stCountAfter = nullptr;
  sqlite3_stmt* stDelete = nullptr;
  sqlite3_stmt* stSpan = nullptr;
  sqlite3_stmt* stWalk = nullptr;
  bool walkLive = false;
  uint64_t walkGen = 0;
  uint64_t walkLiveGen = 0;
  int64_t walkKey = 0;
  std::map<std::string, sqlite3_stmt*> inserts;
  std::map<std::string, sqlite3_stmt*> updates;

  Where where = Where::Eof;
  bool empty = true;       // Eof and Bof at once
  int64_t curKey = 0;
  bool rowExists = false;  // false after Delete()
  Row values;
  uint64_t loadedGen = 0;
  // The current row's columns are converted when first read: `have` tells
  // which are in `values`; the rest are read from `src`, the statement the
  // row was stepped to, while it stands there (it is left stepping only
  // inside a transaction, and every change or end of a batch resets it).
  std::vector<char> have;
  sqlite3_stmt* src = nullptr;
  uint64_t srcLive = 0;
  int64_t pos = 0;         // rows with key < curKey
  bool posValid = false;

  Mode mode = Mode::None;
  Row buf;                // a field's pending value; looked at only while set
  std::vector<char> set;
  // Update's scratch: the fields set as '0'/'1' and their indices.
  std::string changeMask;
  std::vector<int> changeCols;
  Status poison;
  std::optional<int64_t> lastModified;

  ~Impl() { Finalize(); }

  void Finalize() {
    src = nullptr;
    for (sqlite3_stmt** s : {&stWalk, &stFirst, &stAfter, &stBefore, &stLast, &stAt, &stCountBefore,
                             &stCountAfter, &stDelete, &stSpan}) {
      if (*s && conn) conn->walks.erase(*s);
      if (*s) sqlite3_finalize(*s);
      *s = nullptr;
    }
    for (auto& [k, s] : inserts) sqlite3_finalize(s);
    for (auto& [k, s] : updates) sqlite3_finalize(s);
    inserts.clear();
    updates.clear();
  }

  bool Usable() const { return conn && conn->open && conn->db; }

  // The statement in slot, reset; prepared from makeSql() the first time
  // (the text is built only then). Its bindings are cleared unless the
  // caller binds every parameter anew (keepBindings).
  template <class MakeSql>
  Status Stmt(sqlite3_stmt*& slot, MakeSql makeSql, bool keepBindings = false) {
    if (!Usable()) return Status::Error(QStringLiteral("database not open"));
    // The table may have gone back to the ones not made yet with a rollback.
    if (deferChecked != conn->deferUndos) {
      Status made = conn->MaterialiseName(table);
      if (!made.ok()) return made;
      deferChecked = conn->deferUndos;
    }
    if (slot) {
      Leaving(slot);
      sqlite3_reset(slot);
      if (!keepBindings) sqlite3_clear_bindings(slot);
      return Ok();
    }
    conn->gathering = &reach;
    Status s = internal::Prepare(conn->db, makeSql(), &slot, true);
    conn->gathering = nullptr;
    return s;
  }

  Status Bind(sqlite3_stmt* st, int i, int64_t v) {
    if (sqlite3_bind_int64(st, i, v) != SQLITE_OK) return internal::SqlError(conn->db, "bind");
    return Ok();
  }

  // The statement the current row's unread columns come from moves on or is
  // reset: a later read of them reads the row again by its key.
  void Leaving(sqlite3_stmt* st) {
    if (st == src) src = nullptr;
  }

  // Loads the statement's current row as the current row: with `lazy` the
  // statement is left standing on it (the caller keeps it stepping) and the
  // columns are converted as they are read, else all of them now.
  void LoadFrom(sqlite3_stmt* st, bool lazy) {
    curKey = sqlite3_column_int64(st, 0);
    values.resize(fields.size());
    if (lazy) {
      have.assign(fields.size(), 0);
      src = st;
      srcLive = conn->liveGeneration;
      conn->walks.insert(st);
    } else {
      for (std::size_t i = 0; i < fields.size(); ++i)
        values[i] = NormalizeRead(fields[i].type, internal::ColumnValue(st, static_cast<int>(i + 1)));
      have.assign(fields.size(), 1);
      src = nullptr;
    }
    where = Where::Row;
    empty = false;
    rowExists = true;
    loadedGen = conn->generation;
  }

  // Steps a row-returning statement; on a row loads it as the current row.
  // Inside a transaction the statement stays on the row, so that only the
  // columns read are converted (a read left stepping outside one would hold
  // the file's read lock).
  Result<bool> StepLoad(sqlite3_stmt* st) {
    Leaving(st);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const bool lazy = !sqlite3_get_autocommit(conn->db);
      LoadFrom(st, lazy);
      if (!lazy) sqlite3_reset(st);
      return true;
    }
    Status s = rc == SQLITE_DONE ? Ok() : internal::SqlError(conn->db, "read row", table);
    sqlite3_reset(st);
    if (!s.ok()) return s;
    return false;
  }

  // The next row after key `from`. A walk of MoveNext calls steps one open
  // statement; any change on the connection (Touch) resets it, and the next
  // call seeks again from the current key.
  Result<bool> WalkNext(int64_t from) {
    const bool continues = stWalk && walkLive && walkGen == conn->generation &&
                           walkLiveGen == conn->liveGeneration && walkKey == from;
    if (!continues) {
      Status s = Stmt(stWalk, [&] { return selectHead + " WHERE " + key + " > ?1 ORDER BY " + key; });
      if (!s.ok()) return s;
      if (!(s = Bind(stWalk, 1, from)).ok()) return s;
    }
    Leaving(stWalk);
    int rc = sqlite3_step(stWalk);
    if (rc == SQLITE_ROW) {
      LoadFrom(stWalk, true);
      walkLive = true;
      walkGen = conn->generation;
      walkLiveGen = conn->liveGeneration;
      walkKey = curKey;
      return true;
    }
    walkLive = false;
    Status s = rc == SQLITE_DONE ? Ok() : internal::SqlError(conn->db, "read row", table);
    sqlite3_reset(stWalk);
    if (!s.ok()) return s;
    return false;
  }

  Result<int64_t> StepCount(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    Status s = rc == SQLITE_ROW ? Ok() : internal::SqlError(conn->db, "count", table);
    sqlite3_reset(st);
    if (!s.ok()) return s;
    return n;
  }

  // The table's row count and key range, looked at once (for all record
  // sets of the connection) until the next change of the database that may
  // add, remove or renumber rows: a walk that asks for the count at every
  // row, rewrites every row it visits, or opens a set for each row it reads
  // stays linear.
  Result<Connection::KeySpan> Span() {
    if (!Usable()) return Status::Error(QStringLiteral("database not open"));
    auto it = conn->keySpans.find(qtable);
    if (it != conn->keySpans.end() && it->second.gen >= conn->KeysChanged(table)) return it->second;
    Status s = Stmt(stSpan, [&] { return "SELECT count(*), min(" + key + "), max(" + key + ") FROM " + qtable; });
    if (!s.ok()) return s;
    const int rc = sqlite3_step(stSpan);
    if (rc != SQLITE_ROW) {
      s = internal::SqlError(conn->db, "count", table);
      sqlite3_reset(stSpan);
      return s;
    }
    Connection::KeySpan span;
    span.gen = conn->generation;
    span.count = sqlite3_column_int64(stSpan, 0);
    span.first = sqlite3_column_int64(stSpan, 1);
    span.last = sqlite3_column_int64(stSpan, 2);
    sqlite3_reset(stSpan);
    conn->keySpans[qtable] = span;
    return span;
  }
  // Whether the count and key range are known without looking at the table.
  bool SpanKnown() const {
    if (!Usable()) return false;
    auto it = conn->keySpans.find(qtable);
    return it != conn->keySpans.end() && it->second.gen >= conn->KeysChanged(table);
  }
  Result<int64_t> Count() {
    auto span = Span();
    if (!span.ok()) return span.status();
    return span->count;
  }
  Result<int64_t> CountBefore(int64_t k) {
    Status s = Stmt(stCountBefore, [&] { return "SELECT count(*) FROM " + qtable + " WHERE " + key + " < ?1"; });
    if (!s.ok()) return s;
    if (!(s = Bind(stCountBefore, 1, k)).ok()) return s;
    return StepCount(stCountBefore);
  }
  Result<int64_t> CountAfter(int64_t k) {
    Status s = Stmt(stCountAfter, [&] { return "SELECT count(*) FROM " + qtable + " WHERE " + key + " > ?1"; });
    if (!s.ok()) return s;
    if (!(s = Bind(stCountAfter, 1, k)).ok()) return s;
    return StepCount(stCountAfter);
  }

  // The key of the row at a position when the keys run without a gap (kind
  // tables: id = position; lists: 1, 2, 3, ...), so that the row is found by
  // its key instead of by counting rows; nullopt otherwise.
  Result<std::optional<int64_t>> KeyOfPosition(int64_t position) {
    auto span = Span();
    if (!span.ok()) return span.status();
    const bool dense = span->count > 0 && span->last - span->first == span->count - 1;
    if (!dense || position > INT64_MAX - span->first) return std::optional<int64_t>();
    return std::optional<int64_t>(span->first + position);
  }

  Result<bool> LoadFirst(int64_t offset) {
    Status s = Stmt(stFirst, [&] { return selectHead + " ORDER BY " + key + " LIMIT 1 OFFSET ?1"; });
    if (!s.ok()) return s;
    if (!(s = Bind(stFirst, 1, offset)).ok()) return s;
    return StepLoad(stFirst);
  }
  Result<bool> LoadLast(int64_t offset) {
    Status s = Stmt(stLast, [&] { return selectHead + " ORDER BY " + key + " DESC LIMIT 1 OFFSET ?1"; });
    if (!s.ok()) return s;
    if (!(s = Bind(stLast, 1, offset)).ok()) return s;
    return StepLoad(stLast);
  }
  Result<bool> LoadAfter(int64_t k, int64_t offset) {
    Status s = Stmt(stAfter, [&] {
      return selectHead + " WHERE " + key + " > ?1 ORDER BY " + key + " LIMIT 1 OFFSET ?2";
    });
    if (!s.ok()) return s;
    if (!(s = Bind(stAfter, 1, k)).ok() || !(s = Bind(stAfter, 2, offset)).ok()) return s;
    return StepLoad(stAfter);
  }
  Result<bool> LoadBefore(int64_t k, int64_t offset) {
    Status s =
        Stmt(stBefore, [&] {
          return selectHead + " WHERE " + key + " < ?1 ORDER BY " + key + " DESC LIMIT 1 OFFSET ?2";
        });
    if (!s.ok()) return s;
    if (!(s = Bind(stBefore, 1, k)).ok() || !(s = Bind(stBefore, 2, offset)).ok()) return s;
    return StepLoad(stBefore);
  }
  Result<bool> LoadAt(int64_t k) {
    Status s = Stmt(stAt, [&] { return selectHead + " WHERE " + key + " = ?1"; });
    if (!s.ok()) return s;
    if (!(s = Bind(stAt, 1, k)).ok()) return s;
    return StepLoad(stAt);
  }

  void SetEof() {
    where = Where::Eof;
    empty = false;
    rowExists = false;
  }
  void SetBof() {
    where = Where::Bof;
    empty = false;
    rowExists = false;
  }
  void SetEmpty() {
    where = Where::Eof;
    empty = true;
    rowExists = false;
  }

  // The current row, re-read when something changed since it was read.
  Status EnsureCurrent() {
    if (!Usable()) return Status::Error(QStringLiteral("database not open"));
    if (where != Where::Row || !rowExists) return NoCurrent();
    if (loadedGen != conn->generation) {
      auto r = LoadAt(curKey);
      if (!r.ok()) return r.status();
      if (!*r) {
        rowExists = false;
        return NoCurrent();
      }
    }
    return Ok();
  }

  // Column i of the current row (EnsureCurrent first) converted into values.
  Status Fill(int i) {
    if (have[static_cast<std::size_t>(i)]) return Ok();
    if (src == nullptr || srcLive != conn->liveGeneration) {
      // The statement has moved on: the row is read again by its key.
      const int64_t keep = pos;
      const bool keepValid = posValid;
      auto r = LoadAt(curKey);
      if (!r.ok()) return r.status();
      if (!*r) {
        rowExists = false;
        return NoCurrent();
      }
      pos = keep;
      posValid = keepValid;
      if (have[static_cast<std::size_t>(i)]) return Ok();
    }
    values[static_cast<std::size_t>(i)] =
        NormalizeRead(fields[static_cast<std::size_t>(i)].type, internal::ColumnValue(src, i + 1));
    have[static_cast<std::size_t>(i)] = 1;
    return Ok();
  }
  Status FillAll() {
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
      Status s = Fill(i);
      if (!s.ok()) return s;
    }
    return Ok();
  }

  Result<int> Resolve(std::string_view field) const {
    auto it = index.find(field);
    if (it == index.end())
      return Status::Error(QStringLiteral("no field %1 in table %2").arg(QStr(field), QStr(table)));
    return it->second;
  }

  Result<Value> Read(int i) {
    if (i < 0 || i >= static_cast<int>(fields.size()))
      return Status::Error(QStringLiteral("field index %1 out of range in table %2").arg(i).arg(QStr(table)));
    if (mode == Mode::Add) return set[i] ? buf[i] : Value();
    if (mode == Mode::Edit && set[i]) return buf[i];
    Status s = EnsureCurrent();
    if (!s.ok()) return s;
    if (!(s = Fill(i)).ok()) return s;
    return values[i];
  }

  // No field set; the values of an earlier change stay in buf unseen.
  void PendingClear() {
    if (buf.size() != fields.size()) buf.assign(fields.size(), Value());
    set.assign(fields.size(), 0);
  }
  Status Move(int64_t n);
  Status Update();
  // The statement that stores the given fields: an INSERT or an UPDATE of the current row.
  std::string ChangeSql(Mode m, const std::vector<int>& cols) const;
  Status SetField(int i, const Value& v);

  // Record sets closed on a connection are kept for the next set opened over
  // the same table, so that the many short-lived sets that read one row each
  // (a walk that opens a kind table per object) neither read the column list
  // nor prepare their statements again. A kept set is valid while the schema
  // has not changed since it was closed; the newest few are kept.
  struct Pool {
    static constexpr std::size_t kSize = 16;
    struct Entry {
      uint64_t schemaGen = 0;
      int64_t version = 0;
      std::unique_ptr<Impl> impl;
    };
    std::vector<Entry> entries;  // oldest first
  };
  static Pool& PoolOf(Connection& c) {
    if (!c.recordsetPool) c.recordsetPool = std::make_shared<Pool>();
    return *static_cast<Pool*>(c.recordsetPool.get());
  }
  // Keeps a closed set (its statements reset, no read left open).
  static void Keep(std::unique_ptr<Impl> d) {
    if (!d || !d->Usable()) return;
    for (sqlite3_stmt* st : {d->stFirst, d->stAfter, d->stBefore, d->stLast, d->stAt, d->stCountBefore,
                             d->stCountAfter, d->stDelete, d->stSpan, d->stWalk})
      if (st) sqlite3_reset(st);
    d->src = nullptr;
    d->walkLive = false;
    Connection& c = *d->conn;
    const int64_t version = c.SchemaVersion();
    if (version < 0) return;
    Pool& pool = PoolOf(c);
    std::erase_if(pool.entries, [&](const Pool::Entry& e) {
      return e.schemaGen != c.schemaGen || e.version != version || e.impl->table == d->table;
    });
    if (pool.entries.size() >= Pool::kSize) pool.entries.erase(pool.entries.begin());
    pool.entries.push_back(Pool::Entry{c.schemaGen, version, std::move(d)});
  }
  // A kept set over the table, as a fresh one: no pending change, nothing
  // last modified. nullptr when none is kept or the schema changed since.
  static std::unique_ptr<Impl> Reuse(Connection& c, std::string_view table) {
    if (!c.recordsetPool) return nullptr;
    Pool& pool = PoolOf(c);
    auto it = std::find_if(pool.entries.begin(), pool.entries.end(),
                           [&](const Pool::Entry& e) { return e.impl->table == table; });
    if (it == pool.entries.end()) return nullptr;
    std::unique_ptr<Impl> d = std::move(it->impl);
    const bool current = it->schemaGen == c.schemaGen && it->version == c.SchemaVersion();
    pool.entries.erase(it);
    if (!current) return nullptr;
    d->where = Where::Eof;
    d->empty = true;
    d->curKey = 0;
    d->rowExists = false;
    d->values.clear();
    d->have.clear();
    d->src = nullptr;
    d->loadedGen = 0;
    d->pos = 0;
    d->posValid = false;
    d->mode = Mode::None;
    d->poison = Ok();
    d->lastModified.reset();
    d->walkLive = false;
    return d;
  }
};

// ------------------------------------------------------------------ opening

Result<Recordset> Database::OpenTable(std::string_view table) {
  if (!isOpen()) return Status::Error(QStringLiteral("database not open"));
  if (!conn_->deferred.empty()) {
    Status made = conn_->MaterialiseName(table);
    if (!made.ok()) return made;
  }
  if (std::unique_ptr<Recordset::Impl> kept = Recordset::Impl::Reuse(*conn_, table)) {
    Recordset rs;
    rs.d_ = std::move(kept);
    rs.d_->deferChecked = conn_->deferUndos;
    Status s = rs.MoveFirst();
    if (!s.ok()) return s;
    return rs;
  }
  auto cols = Columns(table);  // validates the name; fails for a missing table
  if (!cols.ok()) return cols.status();
  Recordset rs;
  rs.d_ = std::make_unique<Recordset::Impl>();
  Recordset::Impl& d = *rs.d_;
  d.conn = conn_;
  d.table = std::string(table);
  d.reach.tables = {internal::NameKey(table)};
  d.reach.reachGen = conn_->reachGen;
  d.deferChecked = conn_->deferUndos;
  d.qtable = Quoted(table);
  d.key = "rowid";
  for (ColumnInfo& c : *cols) {
    if (c.isKey) d.key = Quoted(c.name);
    if (c.hidden) continue;
    if (!IsValidName(c.name)) return Status::Error(QStringLiteral("invalid column name in ") + QStr(table));
    d.index.emplace(Lower(c.name), static_cast<int>(d.fields.size()));
    d.fields.push_back(std::move(c));
  }
  d.selectHead = "SELECT " + d.key;
  for (const ColumnInfo& c : d.fields) d.selectHead += ", " + Quoted(c.name);
  d.selectHead += " FROM " + d.qtable;
  Status s = rs.MoveFirst();
  if (!s.ok()) return s;
  return rs;
}

Recordset::Recordset() = default;
Recordset::~Recordset() { Impl::Keep(std::move(d_)); }
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&& o) noexcept {
  if (this != &o) {
    Impl::Keep(std::move(d_));
    d_ = std::move(o.d_);
  }
  return *this;
}

bool Recordset::isOpen() const { return d_ && d_->Usable(); }

const std::string& Recordset::tableName() const {
  static const std::string none;
  return d_ ? d_->table : none;
}

void Recordset::Close() { Impl::Keep(std::move(d_)); }

int Recordset::FieldCount() const { return d_ ? static_cast<int>(d_->fields.size()) : 0; }

int Recordset::FieldIndex(std::string_view name) const {
  if (!d_) return -1;
  auto it = d_->index.find(name);
  return it == d_->index.end() ? -1 : it->second;
}

const ColumnInfo& Recordset::Field(int index) const { return d_->fields.at(static_cast<std::size_t>(index)); }

// ------------------------------------------------------------------ moving

Status Recordset::Impl::Move(int64_t n) {
  if (!Usable()) return NotOpen();
  mode = Mode::None;
  if (n == 0) return EnsureCurrent();
  if (where == Where::Eof && !empty) {
    if (n > 0) return NoCurrent();
    const int64_t m = -n;
    auto r = LoadLast(m - 1);
    if (!r.ok()) return r.status();
    if (*r) {
      posValid = false;
      return Ok();
    }
    auto c = Count();
    if (!c.ok()) return c.status();
    SetBof();
    return m == *c + 1 ? Ok() : BeforeStart();
  }
  if (where == Where::Bof || empty) {
    if (n < 0) return NoCurrent();
    auto r = LoadFirst(n - 1);
    if (!r.ok()) return r.status();
    if (*r) {
      pos = n - 1;
      posValid = true;
      return Ok();
    }
    auto c = Count();
    if (!c.ok()) return c.status();
    if (*c == 0) {
      SetEmpty();
      return n == 1 ? Ok() : PastEnd();
    }
    SetEof();
    return n == *c + 1 ? Ok() : PastEnd();
  }
  // On a row (or the place of a deleted one).
  const int64_t from = curKey;
  const bool existed = rowExists;
  const int64_t oldPos = pos;
  const bool oldPosValid = posValid;
  if (n > 0) {
    auto r = n == 1 ? WalkNext(from) : LoadAfter(from, n - 1);
    if (!r.ok()) return r.status();
    if (*r) {
      pos = oldPos + (existed ? n : n - 1);
      posValid = oldPosValid;
      return Ok();
    }
    auto c = CountAfter(from);
    if (!c.ok()) return c.status();
    SetEof();
    return n == *c + 1 ? Ok() : PastEnd();
  }
  const int64_t m = -n;
  auto r = LoadBefore(from, m - 1);
  if (!r.ok()) return r.status();
  if (*r) {
    pos = oldPos - m;
    posValid = oldPosValid;
    return Ok();
  }
  auto c = CountBefore(from);
  if (!c.ok()) return c.status();
  SetBof();
  return m == *c + 1 ? Ok() : BeforeStart();
}

Status Recordset::MoveFirst() {
  if (!isOpen()) return NotOpen();
  d_->mode = Impl::Mode::None;
  auto r = d_->LoadFirst(0);
  if (!r.ok()) return r.status();
  if (*r) {
    d_->pos = 0;
    d_->posValid = true;
  } else {
    d_->SetEmpty();
  }
  return Ok();
}

Status Recordset::MoveLast() {
  if (!isOpen()) return NotOpen();
  d_->mode = Impl::Mode::None;
  auto r = d_->LoadLast(0);
  if (!r.ok()) return r.status();
  if (*r)
    d_->posValid = false;
  else
    d_->SetEmpty();
  return Ok();
}

Status Recordset::MoveNext() { return d_ ? d_->Move(1) : NotOpen(); }
Status Recordset::MovePrevious() { return d_ ? d_->Move(-1) : NotOpen(); }
Status Recordset::Move(int64_t n) { return d_ ? d_->Move(n) : NotOpen(); }

Status Recordset::MoveTo(int64_t position) {
  if (!isOpen()) return NotOpen();
  if (position < 0) return BeforeStart();
  d_->mode = Impl::Mode::None;
  // One of the first rows is found by stepping over those before it, which
  // costs less than counting a table of thousands whose count is not known.
  constexpr int64_t kFewRows = 8;
  auto k = position < kFewRows && !d_->SpanKnown() ? Result<std::optional<int64_t>>(std::optional<int64_t>())
                                                   : d_->KeyOfPosition(position);
  if (!k.ok()) return k.status();
  // The row after the current one, as a drawing that visits a table's rows
  // by position in order reaches them: the walk's statement, left standing
  // on the current row by the last such step, steps on to it instead of a
  // search from the top of the table. Only inside a transaction, where a
  // statement may be left stepping.
  const bool next = *k && d_->where == Impl::Where::Row && d_->rowExists && d_->curKey < INT64_MAX &&
                    **k == d_->curKey + 1 && !sqlite3_get_autocommit(d_->conn->db);
  auto r = next ? d_->WalkNext(d_->curKey) : *k ? d_->LoadAt(**k) : d_->LoadFirst(position);
  if (!r.ok()) return r.status();
  if (*r) {
    d_->pos = position;
    d_->posValid = true;
    return Ok();
  }
  auto c = d_->Count();
  if (!c.ok()) return c.status();
  if (*c == 0)
    d_->SetEmpty();
  else
    d_->SetEof();
  return position == *c ? Ok() : PastEnd();
}

bool Recordset::Eof() const { return !d_ || d_->where == Impl::Where::Eof; }
bool Recordset::Bof() const { return !d_ || d_->where == Impl::Where::Bof || d_->empty; }
bool Recordset::HasCurrent() const { return d_ && d_->where == Impl::Where::Row && d_->rowExists; }

Result<int64_t> Recordset::Position() {
  if (!isOpen()) return NotOpen();
  switch (d_->where) {
    case Impl::Where::Bof: return int64_t{-1};
    case Impl::Where::Eof: return d_->Count();
    case Impl::Where::Row:
      if (!d_->posValid || d_->loadedGen != d_->conn->generation) {
        auto c = d_->CountBefore(d_->curKey);
        if (!c.ok()) return c.status();
        d_->pos = *c;
        d_->posValid = true;
      }
      return d_->pos;
  }
  return int64_t{-1};
}

Result<int64_t> Recordset::RecordCount() {
  if (!isOpen()) return NotOpen();
  return d_->Count();
}

Result<Bookmark> Recordset::CurrentBookmark() const {
  if (!HasCurrent()) return NoCurrent();
  return d_->curKey;
}

Status Recordset::MoveToBookmark(Bookmark b) {
  if (!isOpen()) return NotOpen();
  d_->mode = Impl::Mode::None;
  const int64_t oldKey = d_->curKey;
  auto r = d_->LoadAt(b);
  if (!r.ok()) return r.status();
  if (!*r) {
    d_->curKey = oldKey;
    return Status::Error(QStringLiteral("bookmark not found"));
  }
  d_->posValid = false;
  return Ok();
}

std::optional<Bookmark> Recordset::LastModified() const { return d_ ? d_->lastModified : std::nullopt; }

Status Recordset::MoveToLastModified() {
  if (!d_ || !d_->lastModified) return NoCurrent();
  return MoveToBookmark(*d_->lastModified);
}

// ------------------------------------------------------------------ reading

Result<Value> Recordset::Get(int index) {
  if (!d_) return NotOpen();
  return d_->Read(index);
}

Result<Value> Recordset::Get(std::string_view field) {
  if (!d_) return NotOpen();
  auto i = d_->Resolve(field);
  if (!i.ok()) return i.status();
  return d_->Read(*i);
}

Result<bool> Recordset::IsNull(std::string_view field) {
  auto v = Get(field);
  if (!v.ok()) return v.status();
  return v->isNull();
}

#define HGN_TYPED_GET(Name, T, Conv)                       \
  Result<T> Recordset::Name(std::string_view field) {      \
    auto v = Get(field);                                   \
    if (!v.ok()) return v.status();                        \
    return Conv(*v);                                       \
  }                                                        \
  Result<T> Recordset::Name(int index) {                   \
    auto v = Get(index);                                   \
    if (!v.ok()) return v.status();                        \
    return Conv(*v);                                       \
  }

HGN_TYPED_GET(Int16, int16_t, ToInt16)
HGN_TYPED_GET(Long, int32_t, ToInt32)
HGN_TYPED_GET(Single, float, ToSingle)
HGN_TYPED_GET(Double, double, ToDouble)
HGN_TYPED_GET(Bool, bool, ToBool)
HGN_TYPED_GET(Text, QString, ToText)
#undef HGN_TYPED_GET

Result<Row> Recordset::ReadRow() {
  if (!d_) return NotOpen();
  Status s = d_->EnsureCurrent();
  if (!s.ok()) return s;
  if (!(s = d_->FillAll()).ok()) return s;
  return d_->values;
}

Result<Row> Recordset::TakeRow() {
  auto row = ReadRow();
  if (!row.ok()) return row;
  Status s = MoveNext();
  if (!s.ok()) return s;
  return row;
}

// ------------------------------------------------------------------ writing

Status Recordset::AddNew() {
  if (!isOpen()) return NotOpen();
  d_->mode = Impl::Mode::Add;
  d_->PendingClear();
  d_->poison = Ok();
  return Ok();
}

Status Recordset::Edit() {
  if (!isOpen()) return NotOpen();
  d_->mode = Impl::Mode::None;
  Status s = d_->EnsureCurrent();
  if (!s.ok()) return s;
  d_->mode = Impl::Mode::Edit;
  d_->PendingClear();
  d_->poison = Ok();
  return Ok();
}

Status Recordset::Impl::SetField(int i, const Value& v) {
  if (mode == Mode::None) return Status::Error(QStringLiteral("no AddNew or Edit pending"));
  if (i < 0 || i >= static_cast<int>(fields.size())) {
    poison = Status::Error(QStringLiteral("field index out of range"));
    return poison;
  }
  auto c = CoerceForWrite(fields[i].type, v);
  if (!c.ok()) {
    Status s = Status::Error(QStringLiteral("%1.%2: %3")
                                 .arg(QStr(table), QStr(fields[i].name), c.message()));
    if (poison.ok()) poison = s;
    return s;
  }
  buf[i] = std::move(c).value();
  set[i] = 1;
  return Ok();
}

Status Recordset::Set(int index, const Value& v) {
  if (!d_) return NotOpen();
  return d_->SetField(index, v);
}

Status Recordset::Set(std::string_view field, const Value& v) {
  if (!d_) return NotOpen();
  auto i = d_->Resolve(field);
  if (!i.ok()) {
    if (d_->mode != Impl::Mode::None && d_->poison.ok()) d_->poison = i.status();
    return i.status();
  }
  return d_->SetField(*i, v);
}

Status Recordset::SetRow(const Row& values) {
  if (!d_) return NotOpen();
  if (values.size() != d_->fields.size()) {
    Status s = Status::Error(QStringLiteral("row of %1 values for %2 fields of %3")
                                 .arg(values.size())
                                 .arg(d_->fields.size())
                                 .arg(QStr(d_->table)));
    if (d_->mode != Impl::Mode::None && d_->poison.ok()) d_->poison = s;
    return s;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    Status s = d_->SetField(static_cast<int>(i), values[i]);
    if (!s.ok()) return s;
  }
  return Ok();
}

Status Recordset::Impl::Update() {
  if (!Usable()) return NotOpen();
  if (mode == Mode::None) return Status::Error(QStringLiteral("no AddNew or Edit pending"));
  const Mode m = mode;
  mode = Mode::None;
  if (!poison.ok()) return poison;
  std::string& mask = changeMask;
  std::vector<int>& cols = changeCols;
  mask.assign(set.size(), '0');
  cols.clear();
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i]) {
      mask[i] = '1';
      cols.push_back(static_cast<int>(i));
    }

  if (m == Mode::Edit) {
    Status s = EnsureCurrent();
    if (!s.ok()) return s;
    if (cols.empty()) return Ok();
  }
  auto& cache = m == Mode::Add ? inserts : updates;
  sqlite3_stmt*& st = cache[mask];
  // Every parameter is bound below.
  Status s = Stmt(st, [&] { return ChangeSql(m, cols); }, true);
  if (!s.ok()) {
    cache.erase(mask);
    return s;
  }
  for (std::size_t k = 0; k < cols.size(); ++k) {
    s = internal::BindValue(conn->db, st, static_cast<int>(k + 1), buf[cols[k]]);
    if (!s.ok()) return s;
  }
  if (m == Mode::Edit && !(s = Bind(st, static_cast<int>(cols.size() + 1), curKey)).ok()) return s;
  // A rewrite that leaves the key alone keeps the table's rows and keys.
  bool keys = m == Mode::Add;
  for (int c : cols) keys = keys || fields[static_cast<std::size_t>(c)].isKey;
  conn->Touch(reach, keys);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) return internal::SqlError(conn->db, m == Mode::Add ? "append row" : "update row", table);
  if (m == Mode::Add) {
    lastModified = sqlite3_last_insert_rowid(conn->db);
    return Ok();
  }
  lastModified = curKey;
  // Show the stored values (keeps the position).
  const int64_t keep = pos;
  const bool keepValid = posValid;
  auto r = LoadAt(curKey);
  if (!r.ok()) return r.status();
  pos = keep;
  posValid = keepValid;
  return Ok();
}

std::string Recordset::Impl::ChangeSql(Mode m, const std::vector<int>& cols) const {
  std::string sql;
  if (m == Mode::Add) {
    if (cols.empty()) return "INSERT INTO " + qtable + " DEFAULT VALUES";
    sql = "INSERT INTO " + qtable + " (";
    std::string vals;
    for (std::size_t k = 0; k < cols.size(); ++k) {
      if (k) {
        sql += ", ";
        vals += ", ";
      }
      sql += Quoted(fields[cols[k]].name);
      vals += "?" + std::to_string(k + 1);
    }
    return sql + ") VALUES (" + vals + ")";
  }
  sql = "UPDATE " + qtable + " SET ";
  for (std::size_t k = 0; k < cols.size(); ++k) {
    if (k) sql += ", ";
    sql += Quoted(fields[cols[k]].name) + " = ?" + std::to_string(k + 1);
  }
  return sql + " WHERE " + key + " = ?" + std::to_string(cols.size() + 1);
}

Status Recordset::Update() { return d_ ? d_->Update() : NotOpen(); }

void Recordset::CancelUpdate() {
  if (d_) d_->mode = Impl::Mode::None;
}

bool Recordset::EditPending() const { return d_ && d_->mode != Impl::Mode::None; }

Status Recordset::Write(std::string_view field, const Value& v) { return Write({{field, v}}); }

Status Recordset::Write(std::initializer_list<std::pair<std::string_view, Value>> fields) {
  Status s = Edit();
  return s.ok() ? SetFieldsAndUpdate(fields) : s;
}

Status Recordset::Append(std::initializer_list<std::pair<std::string_view, Value>> fields) {
  Status s = AddNew();
  return s.ok() ? SetFieldsAndUpdate(fields) : s;
}

Status Recordset::SetFieldsAndUpdate(std::initializer_list<std::pair<std::string_view, Value>> fields) {
  for (const auto& [name, v] : fields) {
    if (Status s = Set(name, v); !s.ok()) {
      CancelUpdate();
      return s;
    }
  }
  return Update();
}

Status Recordset::AppendRow(const Row& values) {
  Status s = AddNew();
  if (!s.ok()) return s;
  if (!(s = SetRow(values)).ok()) {
    CancelUpdate();
    return s;
  }
  return Update();
}

Status Recordset::Delete() {
  if (!isOpen()) return NotOpen();
  d_->mode = Impl::Mode::None;
  Status s = d_->EnsureCurrent();
  if (!s.ok()) return s;
  s = d_->Stmt(d_->stDelete, [&] { return "DELETE FROM " + d_->qtable + " WHERE " + d_->key + " = ?1"; });
  if (!s.ok()) return s;
  if (!(s = d_->Bind(d_->stDelete, 1, d_->curKey)).ok()) return s;
  d_->conn->Touch(d_->reach);
  int rc = sqlite3_step(d_->stDelete);
  sqlite3_reset(d_->stDelete);
  if (rc != SQLITE_DONE) return internal::SqlError(d_->conn->db, "delete row", d_->table);
  d_->rowExists = false;
  return Ok();
}

}  // namespace hgn::db
