#include "platform/db/database.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/internal.h"
#include "platform/db/recordset.h"

namespace hgn::db {

namespace internal {

std::string NameKey(std::string_view name) {
  std::string k(name);
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}

namespace {

bool ContainsNoCase(std::string_view text, std::string_view lowerWord) {
  if (lowerWord.size() > text.size()) return false;
  for (std::size_t i = 0; i + lowerWord.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < lowerWord.size()) {
      char c = text[i + j];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lowerWord[j]) break;
      ++j;
    }
    if (j == lowerWord.size()) return true;
  }
  return false;
}

}  // namespace

Connection::~Connection() { Close(); }

void Connection::Close() {
  // A file that stays keeps every table, the ones not made yet included.
  if (db && open && !deleteOnClose && !deferred.empty()) (void)MaterialiseAll();
  deferred.clear();
  blockKeys.clear();
  deferLog.clear();
  // The kept record sets finalize their statements while the engine is open.
  recordsetPool.reset();
  FinalizeKeptQueries();
  if (schemaVersionStmt) {
    sqlite3_finalize(schemaVersionStmt);
    schemaVersionStmt = nullptr;
  }
  tableNames.clear();
  tableNamesValid = false;
  if (db) {
    // A zombie connection (below) may still roll back after this object is gone.
    sqlite3_rollback_hook(db, nullptr, nullptr);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    // close_v2: statements still held by record sets keep a zombie connection
    // alive until they are finalized.
    sqlite3_close_v2(db);
    db = nullptr;
  }
  if (open && deleteOnClose && !path.isEmpty()) RemoveDatabaseFiles(path);
  shards.clear();
  open = false;
}

const Shard* Connection::ShardFor(std::string_view table) const {
  if (shards.empty() || table.size() < 3 || table.back() != ')') return nullptr;
  std::size_t i = table.size() - 1;
  uint64_t number = 0, scale = 1;
  const uint64_t count = shards.size();
  while (i > 0 && table[i - 1] >= '0' && table[i - 1] <= '9') {
    --i;
    number = (number + static_cast<uint64_t>(table[i] - '0') * scale) % count;
    scale = scale * 10 % count;
  }
  if (i == table.size() - 1 || i == 0 || table[i - 1] != '(') return nullptr;
  return &shards[static_cast<std::size_t>(number)];
}

int64_t Connection::SchemaVersion() {
  if (!db) return -1;
  if (!schemaVersionStmt && !Prepare(db, "PRAGMA schema_version", &schemaVersionStmt, true).ok()) return -1;
  int64_t v = -1;
  if (sqlite3_step(schemaVersionStmt) == SQLITE_ROW) v = sqlite3_column_int64(schemaVersionStmt, 0);
  sqlite3_reset(schemaVersionStmt);
  return v;
}

bool Connection::TableNamesCurrent() {
  return tableNamesValid && SchemaVersion() == tableNamesVersion;
}

const std::unordered_set<std::string>* Connection::TableNameSet() {
  const int64_t version = SchemaVersion();
  if (version < 0) return nullptr;
  if (tableNamesValid && version == tableNamesVersion) return &tableNames;
  std::string sql = "SELECT name FROM main.sqlite_master WHERE type='table'";
  for (const Shard& s : shards) sql += " UNION ALL SELECT name FROM " + s.schema + ".sqlite_master WHERE type='table'";
  sqlite3_stmt* raw = nullptr;
  if (!Prepare(db, sql, &raw, false).ok()) return nullptr;
  StmtHolder st(raw);
  tableNames.clear();
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    const int n = sqlite3_column_bytes(raw, 0);
    if (p) tableNames.emplace(p, static_cast<std::size_t>(n));
  }
  if (rc != SQLITE_DONE) {
    tableNamesValid = false;
    return nullptr;
  }
  tableNamesValid = true;
  tableNamesVersion = version;
  return &tableNames;
}

void Connection::NoteTable(std::string_view name, bool exists, bool wasCurrent) {
  ++schemaGen;
  if (!wasCurrent) {
    tableNamesValid = false;
    return;
  }
  if (exists)
    tableNames.emplace(name);
  else
    tableNames.erase(std::string(name));
  tableNamesVersion = SchemaVersion();
  tableNamesValid = tableNamesVersion >= 0;
}

void Connection::UndoDeferred(std::size_t mark) {
  if (deferLog.size() <= mark) return;
  ++deferUndos;
  while (deferLog.size() > mark) {
    DeferStep step = std::move(deferLog.back());
    deferLog.pop_back();
    std::string key = NameKey(step.name);
    if (step.kind == DeferStep::Kind::kWritten) {
      // Undone in the order done: the table is kept again by now.
      auto it = deferred.find(key);
      if (it != deferred.end() && step.row < it->second.rows.size() && step.column < it->second.rows[step.row].size())
        it->second.rows[step.row][step.column] = std::move(step.old);
    } else if (step.kind == DeferStep::Kind::kReplaced) {
      // Undone in the order done: the table is kept again by now.
      auto it = deferred.find(key);
      if (it != deferred.end() && it->second.block) it->second.block = std::move(step.block);
    } else if (step.kind == DeferStep::Kind::kAdded) {
      deferred.erase(key);
      blockKeys.erase(key);
    } else if (step.made) {
      NoteKept(key, *step.made);
      deferred.emplace(std::move(key), std::move(*step.made));
    }
  }
  ForgetTableNames();
}

Status Connection::Materialise(const std::string& key) {
  auto it = deferred.find(key);
  if (it == deferred.end()) return Ok();
  if (!db) return Status::Error(QStringLiteral("database closed"));
  DeferredTable t = std::move(it->second);
  deferred.erase(it);
  blockKeys.erase(key);
  const bool inTransaction = InTransaction();
  const bool namesCurrent = TableNamesCurrent();
  // The data seen does not change (the mark stays), but no read may stay
  // open under a change of the schema: the record sets find their rows anew.
  ResetLive();
  Status s = Ok();
  const bool begun = sqlite3_exec(db, "SAVEPOINT hgn_make", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!begun) s = SqlError(db, "savepoint");
  if (s.ok() && sqlite3_exec(db, t.createSql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    s = SqlError(db, "create", t.createSql);
  if (s.ok() && t.block && t.block->rows > 0) {
    // The block's rows as the appender hands them on.
    sqlite3_stmt* raw = nullptr;
    s = Prepare(db, t.blockInsertSql, &raw, false);
    StmtHolder st(raw);
    if (s.ok() && sqlite3_bind_pointer(raw, 1, t.block.get(), kRowsFunction, nullptr) != SQLITE_OK)
      s = SqlError(db, "bind");
    if (s.ok() && sqlite3_step(raw) != SQLITE_DONE) s = SqlError(db, "insert", t.blockInsertSql);
  }
  if (s.ok() && !t.rows.empty()) {
    sqlite3_stmt* raw = nullptr;
    s = Prepare(db, t.insertSql, &raw, false);
    StmtHolder st(raw);
    for (const Row& row : t.rows) {
      if (!s.ok()) break;
      sqlite3_reset(raw);
      for (std::size_t i = 0; i < row.size() && s.ok(); ++i) s = BindValue(db, raw, static_cast<int>(i + 1), row[i]);
      if (s.ok() && sqlite3_step(raw) != SQLITE_DONE) s = SqlError(db, "insert", t.insertSql);
    }
  }
  if (begun && s.ok() && sqlite3_exec(db, "RELEASE hgn_make", nullptr, nullptr, nullptr) != SQLITE_OK)
    s = SqlError(db, "commit");
  if (!s.ok()) {
    if (begun) (void)sqlite3_exec(db, "ROLLBACK TO hgn_make; RELEASE hgn_make", nullptr, nullptr, nullptr);
    ForgetTableNames();
    NoteKept(key, t);
    deferred.emplace(key, std::move(t));
    return s;
  }
  NoteTable(t.name, true, namesCurrent);
  if (inTransaction) {
    DeferStep step;
    step.kind = DeferStep::Kind::kMade;
    step.name = t.name;
    step.made = std::make_unique<DeferredTable>(std::move(t));
    deferLog.push_back(std::move(step));
  }
  return Ok();
}

Status Connection::MaterialiseName(std::string_view name) {
  if (deferred.empty()) return Ok();
  return Materialise(NameKey(name));
}

Status Connection::MaterialiseAll() {
  if (deferred.empty()) return Ok();
  if (!db) return Status::Error(QStringLiteral("database closed"));
  std::vector<std::pair<uint64_t, std::string>> order;
  order.reserve(deferred.size());
  for (const auto& [key, t] : deferred) order.emplace_back(t.seq, key);
  std::sort(order.begin(), order.end());
  // One transaction for all of them when none is open.
  const bool own = !InTransaction();
  if (own) {
    SettleDeferred();
    if (sqlite3_exec(db, "SAVEPOINT hgn_make_all", nullptr, nullptr, nullptr) != SQLITE_OK)
      return SqlError(db, "savepoint");
  }
  const std::size_t mark = deferLog.size();
  Status s = Ok();
  for (const auto& entry : order) {
    s = Materialise(entry.second);
    if (!s.ok()) break;
  }
  if (own) {
    if (s.ok() && sqlite3_exec(db, "RELEASE hgn_make_all", nullptr, nullptr, nullptr) != SQLITE_OK)
      s = SqlError(db, "commit");
    if (!s.ok()) {
      (void)sqlite3_exec(db, "ROLLBACK TO hgn_make_all; RELEASE hgn_make_all", nullptr, nullptr, nullptr);
      UndoDeferred(mark);
    }
    SettleDeferred();
  }
  return s;
}

Status Connection::MaterialiseFor(std::string_view sql) {
  if (deferred.empty()) return Ok();
  // A look at the catalogue sees every table.
  for (std::string_view word : {"sqlite_master", "sqlite_schema", "table_list"})
    if (ContainsNoCase(sql, word)) return MaterialiseAll();
  // A block's table, by its name anywhere in the text.
  for (auto it = blockKeys.begin(); it != blockKeys.end();) {
    const std::string key = *it++;
    if (!ContainsNoCase(sql, key)) continue;
    Status s = Materialise(key);
    if (!s.ok()) return s;
  }
  if (deferred.empty()) return Ok();
  // A kept table's name needs quoting: it can only be a quoted identifier.
  std::size_t i = 0;
  while (i < sql.size()) {
    const char open = sql[i];
    if (open != '"' && open != '\'' && open != '`' && open != '[') {
      ++i;
      continue;
    }
    const char close = open == '[' ? ']' : open;
    std::size_t j = i + 1;
    bool parenthesis = false;
    for (; j < sql.size() && sql[j] != close; ++j)
      if (sql[j] == '(') parenthesis = true;
    // Only a name with a parenthesis is kept (CreateDeferredTable).
    if (open != '\'' && parenthesis && sql[j - 1] == ')') {
      Status s = Materialise(NameKey(sql.substr(i + 1, j - i - 1)));
      if (!s.ok()) return s;
    }
    // A doubled quote inside a string goes on with the string: its second
    // half opens the rest, read as another string.
    i = j + 1;
  }
  return Ok();
}

Status SqlError(sqlite3* db, const char* what) {
  return Status::Error(QStringLiteral("%1: %2")
                           .arg(QString::fromUtf8(what),
                                QString::fromUtf8(db ? sqlite3_errmsg(db) : "database closed")));
}

Status SqlError(sqlite3* db, const char* what, std::string_view sql) {
  return Status::Error(QStringLiteral("%1: %2 [%3]")
                           .arg(QString::fromUtf8(what),
                                QString::fromUtf8(db ? sqlite3_errmsg(db) : "database closed"),
                                QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size()))));
}

Status BindValue(sqlite3* db, sqlite3_stmt* st, int i, const Value& v) {
  int rc = SQLITE_OK;
  switch (v.kind()) {
    case Value::Kind::Null: rc = sqlite3_bind_null(st, i); break;
    case Value::Kind::Int: rc = sqlite3_bind_int64(st, i, v.asInt()); break;
    case Value::Kind::Real: rc = sqlite3_bind_double(st, i, v.asReal()); break;
    case Value::Kind::Text: {
      QByteArray u = v.asText().toUtf8();
      rc = sqlite3_bind_text64(st, i, u.constData(), static_cast<sqlite3_uint64>(u.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case Value::Kind::Blob: {
      QByteArray b = v.asBlob();
      rc = sqlite3_bind_blob64(st, i, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                               SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc != SQLITE_OK) return SqlError(db, "bind");
  return Ok();
}

Value ColumnValue(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      int n = sqlite3_column_bytes(st, i);
      return Value(QString::fromUtf8(p, n));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
      int n = sqlite3_column_bytes(st, i);
      return Value(QByteArray(p, n));
    }
    default: return Value();
  }
}

Status Prepare(sqlite3* db, std::string_view sql, sqlite3_stmt** out, bool persistent) {
  *out = nullptr;
  if (!db) return Status::Error(QStringLiteral("database closed"));
  int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                              persistent ? SQLITE_PREPARE_PERSISTENT : 0, out, nullptr);
  if (rc != SQLITE_OK) {
    Status s = SqlError(db, "prepare", sql);
    if (*out) sqlite3_finalize(*out);
    *out = nullptr;
    return s;
  }
  if (!*out) return Status::Error(QStringLiteral("empty statement"));
  return Ok();
}

}  // namespace internal

using internal::Connection;
using internal::Shard;
using internal::StmtHolder;

namespace {

Status ClosedError() { return Status::Error(QStringLiteral("database not open")); }

Status InvalidName(std::string_view name) {
  return Status::Error(QStringLiteral("invalid name: %1")
                           .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
}

bool Usable(const std::shared_ptr<Connection>& c) { return c && c->open && c->db; }

// A name is one table in all the schemas, made or not made yet (the engine
// would only refuse a name of the same schema).
Status NameFree(internal::Connection& c, const std::unordered_set<std::string>* names, std::string_view newName) {
  if ((names && names->count(std::string(newName)) > 0) || c.deferred.count(internal::NameKey(newName)) > 0)
    return Status::Error(QStringLiteral("table %1 already exists")
                             .arg(QString::fromUtf8(newName.data(), static_cast<qsizetype>(newName.size()))));
  return Ok();
}

// Whether the column of a CREATE TABLE column list (as TemplateColumnsSql
// makes it, given in lower case as internal::NameKey makes it) stores an
// integer as it is given: the engine's affinity of its declared type is
// INTEGER, NUMERIC or none (not TEXT, not REAL).
bool KeepsIntegers(const std::string& key, std::string_view column) {
  const std::string quoted = internal::NameKey(Quoted(column)) + " ";
  std::size_t at = key.find("(" + quoted);
  if (at == std::string::npos) at = key.find(", " + quoted);
  if (at == std::string::npos) return false;
  at = key.find(quoted, at) + quoted.size();
  std::size_t end = key.size();
  for (const char* stop : {",", ")", " primary key", " not null", " default"}) {
    const std::size_t s = key.find(stop, at);
    if (s != std::string::npos) end = std::min(end, s);
  }
  const std::string type = key.substr(at, end - at);
  auto has = [&type](const char* w) { return type.find(w) != std::string::npos; };
  if (has("int")) return true;
  if (has("char") || has("clob") || has("text")) return false;
  if (has("blob") || type.empty()) return true;
  return !(has("real") || has("floa") || has("doub"));
}

// The first word of a statement, after blanks and comments.
std::string_view FirstWord(std::string_view sql) {
  std::size_t i = 0;
  while (i < sql.size()) {
    const char ch = sql[i];
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f') {
      ++i;
    } else if (sql.substr(i, 2) == "--") {
      const std::size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (sql.substr(i, 2) == "/*") {
      const std::size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      break;
    }
  }
  std::size_t j = i;
  while (j < sql.size() && ((sql[j] >= 'A' && sql[j] <= 'Z') || (sql[j] >= 'a' && sql[j] <= 'z'))) ++j;
  return sql.substr(i, j - i);
}

// A statement that creates, drops or alters may change the tables of a shard,
// whose changes main's schema version does not show; "ROLLBACK TO" a
// savepoint does not reach the rollback hook, yet it may take back tables
// created or dropped after the savepoint.
bool ChangesTables(std::string_view sql) {
  const std::string_view word = FirstWord(sql);
  for (const char* w : {"ROLLBACK", "CREATE", "DROP", "ALTER"})
    if (NamesEqualNoCase(word, w)) return true;
  return false;
}

void AfterStatement(Connection& c, bool changesTables, bool widensReach = true) {
  if (changesTables) c.ForgetTableNames(widensReach);
  c.SettleDeferred();
}

// Whether a statement that changes the tables may widen what writes reach:
// any but a new table made by a statement of known reach (CREATE TABLE, whose
// columns bring no trigger; keys of other tables are not enforced).
bool WidensReach(std::string_view sql, const internal::Reach& reach) {
  return !(reach.known && !reach.tables.empty() && NamesEqualNoCase(FirstWord(sql), "CREATE"));
}

void AfterStatement(Connection& c, std::string_view sql, const internal::Reach& reach) {
  AfterStatement(c, ChangesTables(sql), WidensReach(sql, reach));
}

// Prepares a statement and gathers the tables it may change.
Status PrepareGathering(Connection& c, std::string_view sql, sqlite3_stmt** out, internal::Reach& reach) {
  reach.reachGen = c.reachGen;
  c.gathering = &reach;
  Status s = internal::Prepare(c.db, sql, out, false);
  c.gathering = nullptr;
  return s;
}

// Before a statement is prepared: the tables not made yet that it may reach
// are made. A savepoint or transaction of the statement's own has marks this
// layer does not see, so every table is made first and none is kept while
// it may be open.
Status BeforeStatement(Connection& c, std::string_view sql) {
  const std::string_view word = FirstWord(sql);
  for (const char* w : {"SAVEPOINT", "RELEASE", "ROLLBACK", "BEGIN", "COMMIT", "END"}) {
    if (NamesEqualNoCase(word, w)) {
      c.rawTransaction = true;
      return c.MaterialiseAll();
    }
  }
  return c.MaterialiseFor(sql);
}

QString ShardFilePath(const QString& dbPath, int index) {
  return dbPath + QStringLiteral("-shard") + QString::number(index);
}

// Attaches shard `index`: the file beside the database, or a private
// temporary database when file is empty.
Status AttachShard(Connection& c, int index, const QString& file) {
  Shard shard{index, "hgn_shard" + std::to_string(index)};
  sqlite3_stmt* raw = nullptr;
  Status s = internal::Prepare(c.db, "ATTACH ?1 AS " + shard.schema, &raw, false);
  if (!s.ok()) return s;
  StmtHolder st(raw);
  s = internal::BindValue(c.db, raw, 1, Value(file));
  if (!s.ok()) return s;
  if (sqlite3_step(raw) != SQLITE_DONE) return internal::SqlError(c.db, "attach");
  // The tables of a shard hold an object's few rows each, and every table
  // takes at least one page: small pages keep a project of thousands of
  // objects small to write and to hold in the page cache. Only a shard that
  // is still empty takes the size; one with tables keeps its own.
  const std::string pageSize = "PRAGMA " + shard.schema + ".page_size=1024";
  if (sqlite3_exec(c.db, pageSize.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return internal::SqlError(c.db, "shard page size");
  c.shards.push_back(std::move(shard));
  c.ForgetTableNames();
  return Ok();
}

// The shard files that exist beside a file database.
Status AttachExistingShards(Connection& c) {
  for (int k = 0; k < internal::kShardCount; ++k) {
    const QString file = ShardFilePath(c.path, k);
    if (!QFileInfo::exists(file)) continue;
    Status s = AttachShard(c, k, file);
    if (!s.ok()) return s;
  }
  return Ok();
}

// All shards, files beside a file database (made when missing) or private
// temporary ones beside a memory database.
Status AttachAllShards(Connection& c) {
  const int limit = sqlite3_limit(c.db, SQLITE_LIMIT_ATTACHED, -1);
  for (int k = 0; k < internal::kShardCount && k < limit; ++k) {
    Status s = AttachShard(c, k, c.path.isEmpty() ? QString() : ShardFilePath(c.path, k));
    if (!s.ok()) return s;
  }
  return Ok();
}

void RemoveShardFiles(const QString& dbPath) {
  for (int k = 0; k < internal::kShardCount; ++k) QFile::remove(ShardFilePath(dbPath, k));
}

// No protection against power loss for a working copy, shards included.
void SynchronousOff(Connection& c) {
  sqlite3_exec(c.db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  for (const Shard& s : c.shards) {
    const std::string sql = "PRAGMA " + s.schema + ".synchronous=OFF";
    sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr);
  }
}

// A working copy's pages held in memory up to 64 MiB per schema (taken only
// as pages are read): a drawing of thousands of objects is read again and
// again by each edit, and the engine's default of 2 MiB would send most of
// those reads back to the file.
void PageCacheLarge(Connection& c) {
  sqlite3_exec(c.db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
  for (const Shard& s : c.shards) {
    const std::string sql = "PRAGMA " + s.schema + ".cache_size=-65536";
    sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr);
  }
}

// The engine keeps no count of the memory it uses (nothing here asks for it),
// which spares a lock around every allocation. Only possible before the
// engine starts: the first connection asks for it.
void EngineSetupOnce() {
  static const bool done = [] {
    (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)done;
}

// A connection is used by one thread at a time (the shadow threads never
// touch a database), so it does without its own lock.
Result<std::shared_ptr<Connection>> OpenConnection(const QString& path, int flags) {
  EngineSetupOnce();
  auto c = std::make_shared<Connection>();
  static uint64_t serials = 0;
  c->serial = ++serials;
  QByteArray p = QFile::encodeName(path);
  int rc = sqlite3_open_v2(p.constData(), &c->db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Status s = internal::SqlError(c->db, "open");
    s = Status::Error(s.message() + QStringLiteral(" (") + path + QStringLiteral(")"));
    c->Close();
    return s;
  }
  sqlite3_extended_result_codes(c->db, 1);
  if (Status rows = internal::RegisterRowsFunction(c->db); !rows.ok()) {
    c->Close();
    return rows;
  }
  // A rolled-back transaction may take back tables it created or dropped,
  // and the rows of every table it changed.
  sqlite3_rollback_hook(
      c->db,
      [](void* conn) {
        auto* self = static_cast<Connection*>(conn);
        // A lone statement's own transaction (the engine also rolls one back
        // to prepare a statement again for a changed schema): what it may
        // have changed was marked before it ran, and a statement that
        // creates, drops or alters forgets the names after it.
        if (sqlite3_get_autocommit(self->db) != 0) return;
        self->ForgetTableNames();
        self->UndoDeferred(0);
        self->anyTableChanged = ++self->generation;
        self->anyKeysChanged = self->generation;
      },
      c.get());
  // Tells what a statement being prepared may change (Connection::gathering).
  // Installed once: a new authorizer expires every prepared statement.
  sqlite3_set_authorizer(
      c->db,
      [](void* conn, int action, const char* table, const char*, const char*, const char*) {
        internal::Reach* reach = static_cast<Connection*>(conn)->gathering;
        if (reach == nullptr) return SQLITE_OK;
        switch (action) {
          case SQLITE_READ:
          case SQLITE_SELECT:
          case SQLITE_FUNCTION:
            break;
          // A new table changes no rows of the tables there are (its name
          // is new, its rows its own): only that table and the catalogue.
          case SQLITE_CREATE_TABLE:
          case SQLITE_INSERT:
          case SQLITE_UPDATE:
          case SQLITE_DELETE:
            if (table == nullptr) {
              reach->known = false;
            } else {
              std::string key = internal::NameKey(table);
              if (std::find(reach->tables.begin(), reach->tables.end(), key) == reach->tables.end())
                reach->tables.push_back(std::move(key));
            }
            break;
          default:
            reach->known = false;
        }
        return SQLITE_OK;
      },
      c.get());
  c->open = true;
  c->path = path;
  return c;
}

Status Backup(sqlite3* src, sqlite3* dst, const char* srcSchema = "main", const char* dstSchema = "main") {
  sqlite3_backup* b = sqlite3_backup_init(dst, dstSchema, src, srcSchema);
  if (!b) return internal::SqlError(dst, "backup");
  sqlite3_backup_step(b, -1);
  int rc = sqlite3_backup_finish(b);
  if (rc != SQLITE_OK) return internal::SqlError(dst, "backup");
  return Ok();
}

// Copies the tables of every shard of src into the shard of the same number
// of dst (attached already).
Status BackupShards(Connection& src, Connection& dst) {
  for (const Shard& from : src.shards) {
    const Shard* to = nullptr;
    for (const Shard& d : dst.shards)
      if (d.index == from.index) to = &d;
    if (!to) return Status::Error(QStringLiteral("no shard %1 in the copy").arg(from.index));
    Status s = Backup(src.db, dst.db, from.schema.c_str(), to->schema.c_str());
    if (!s.ok()) return s;
  }
  dst.ForgetTableNames();
  return Ok();
}

}  // namespace

namespace {
QString& WorkingFolderSetting() {
  static QString folder;
  return folder;
}
}  // namespace

void SetWorkingFolder(const QString& folder) { WorkingFolderSetting() = folder; }

QString WorkingFolder() {
  const QString& set = WorkingFolderSetting();
  return set.isEmpty() ? QDir::tempPath() : set;
}

void RemoveDatabaseFiles(const QString& path) {
  if (path.isEmpty()) return;
  QFile::remove(path);
  RemoveShardFiles(path);
}

QString EngineVersion() { return QString::fromLatin1(sqlite3_libversion()); }

QString DataDir() {
  QByteArray env = qgetenv("HGN_DATA_DIR");
  if (!env.isEmpty()) return QFile::decodeName(env);
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

QString DataFilePath(const QString& fileName) {
  QString dir = DataDir();
  while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))) dir.chop(1);
  return dir + QLatin1Char('/') + fileName;
}

// ---------------------------------------------------------------- Database

Database::Database() = default;
Database::Database(std::shared_ptr<Connection> c) : conn_(std::move(c)) {}
Database::~Database() { Close(); }
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&& o) noexcept {
  if (this != &o) {
    Close();
    conn_ = std::move(o.conn_);
  }
  return *this;
}

Result<Database> Database::Open(const QString& path, OpenMode mode) {
  if (!QFileInfo::exists(path)) return Status::Error(QStringLiteral("no such database file: ") + path);
  int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  auto c = OpenConnection(path, flags);
  if (!c.ok()) return c.status();
  Database d(std::move(c).value());
  Status s = AttachExistingShards(*d.conn_);
  if (!s.ok()) return s;
  return d;
}

Result<Database> Database::OpenWorkingCopy(const QString& path) {
  auto d = Open(path);
  if (!d.ok()) return d.status();
  d->setDeleteOnClose(true);
  SynchronousOff(*d->conn_);
  PageCacheLarge(*d->conn_);
  return d;
}

Result<Database> Database::Create(const QString& path) {
  if (QFileInfo::exists(path) && !QFile::remove(path))
    return Status::Error(QStringLiteral("cannot replace file: ") + path);
  RemoveShardFiles(path);  // of a database that was there
  auto c = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!c.ok()) return c.status();
  return Database(std::move(c).value());
}

Result<Database> Database::OpenMemory() {
  auto c = OpenConnection(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!c.ok()) return c.status();
  (*c)->path.clear();
  Database d(std::move(c).value());
  Status s = AttachAllShards(*d.conn_);
  if (!s.ok()) return s;
  return d;
}

Result<Database> Database::CopyTemplateTo(const QString& templatePath, const QString& destPath) {
  auto src = Open(templatePath, OpenMode::ReadOnly);
  if (!src.ok()) return src.status();
  auto dst = Create(destPath);
  if (!dst.ok()) return dst.status();
  Status s = Backup(src->conn_->db, dst->conn_->db);
  for (const Shard& shard : src->conn_->shards)
    if (s.ok()) s = AttachShard(*dst->conn_, shard.index, ShardFilePath(destPath, shard.index));
  if (s.ok()) s = BackupShards(*src->conn_, *dst->conn_);
  if (!s.ok()) {
    dst->setDeleteOnClose(true);
    return s;
  }
  return std::move(dst).value();
}

Result<Database> Database::CopyOfTemplate(const QString& templatePath, const QString& prefix,
                                          const QString& folder) {
  if (!QFileInfo::exists(templatePath))
    return Status::Error(QStringLiteral("no such template file: ") + templatePath);
  QString dir = folder.isEmpty() ? WorkingFolder() : folder;
  QByteArray pattern = QFile::encodeName(dir + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX.tmp"));
  int fd = mkstemps(pattern.data(), 4);
  if (fd < 0) return Status::Error(QStringLiteral("cannot create a temporary file in ") + dir);
  ::close(fd);
  QString path = QFile::decodeName(pattern);
  auto src = Open(templatePath, OpenMode::ReadOnly);
  if (!src.ok()) {
    QFile::remove(path);
    return src.status();
  }
  // The file name is ours now: shard files of an earlier database of that
  // name are left-overs.
  RemoveShardFiles(path);
  // The empty file is an empty database (CREATE: the shard files are new).
  auto c = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!c.ok()) {
    RemoveDatabaseFiles(path);
    return c.status();
  }
  Database dst(std::move(c).value());
  dst.setDeleteOnClose(true);
  // A working copy needs no protection against power loss (keep rollback),
  // from its making on: the copies of the template and its shards are not
  // waited for on the disk either.
  SynchronousOff(*dst.conn_);
  Status s = Backup(src->conn_->db, dst.conn_->db);
  if (s.ok()) s = AttachAllShards(*dst.conn_);
  if (s.ok()) SynchronousOff(*dst.conn_);
  if (s.ok()) s = BackupShards(*src->conn_, *dst.conn_);
  if (!s.ok()) return s;  // dst's destructor deletes the files
  PageCacheLarge(*dst.conn_);
  return dst;
}

bool Database::isOpen() const { return Usable(conn_); }

ChangeMark Database::Mark() const {
  if (!Usable(conn_)) return ChangeMark{};
  return ChangeMark{conn_->serial, conn_->generation};
}

ChangeMark Database::TableMark(std::string_view table) const {
  if (!Usable(conn_)) return ChangeMark{};
  return ChangeMark{conn_->serial, conn_->TableChanged(table)};
}
QString Database::path() const { return conn_ ? conn_->path : QString(); }
void Database::setDeleteOnClose(bool on) {
  if (conn_) conn_->deleteOnClose = on;
}
bool Database::deleteOnClose() const { return conn_ && conn_->deleteOnClose; }

void Database::Close() {
  if (conn_) {
    conn_->Close();
    conn_.reset();
  }
}

Status Database::Exec(std::string_view sql, std::initializer_list<Value> params) {
  return Exec(sql, std::vector<Value>(params));
}

Status Database::Exec(std::string_view sql, const std::vector<Value>& params) {
  if (!Usable(conn_)) return ClosedError();
  Status s = BeforeStatement(*conn_, sql);
  if (!s.ok()) return s;
  sqlite3_stmt* raw = nullptr;
  internal::Reach reach;
  s = PrepareGathering(*conn_, sql, &raw, reach);
  if (!s.ok()) return s;
  StmtHolder st(raw);
  for (std::size_t i = 0; i < params.size(); ++i) {
    s = internal::BindValue(conn_->db, raw, static_cast<int>(i + 1), params[i]);
    if (!s.ok()) return s;
  }
  conn_->Touch(reach);
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
  }
  AfterStatement(*conn_, sql, reach);
  if (rc != SQLITE_DONE) return internal::SqlError(conn_->db, "exec", sql);
  return Ok();
}

Status Database::ExecScript(std::string_view sql) {
  if (!Usable(conn_)) return ClosedError();
  // Any statement of the script may begin a savepoint or read the catalogue.
  conn_->rawTransaction = true;
  Status made = conn_->MaterialiseAll();
  if (!made.ok()) return made;
  std::string text(sql);
  char* err = nullptr;
  conn_->Touch();
  int rc = sqlite3_exec(conn_->db, text.c_str(), nullptr, nullptr, &err);
  conn_->ForgetTableNames();
  conn_->SettleDeferred();
  if (rc != SQLITE_OK) {
    Status s = Status::Error(QStringLiteral("exec: ") + QString::fromUtf8(err ? err : "error"));
    sqlite3_free(err);
    return s;
  }
  return Ok();
}

Result<Value> Database::Scalar(std::string_view sql, std::initializer_list<Value> params) {
  if (!Usable(conn_)) return ClosedError();
  Status s = BeforeStatement(*conn_, sql);
  if (!s.ok()) return s;
  sqlite3_stmt* raw = nullptr;
  internal::Reach reach;
  s = PrepareGathering(*conn_, sql, &raw, reach);
  if (!s.ok()) return s;
  StmtHolder st(raw);
  int i = 1;
  for (const Value& v : params) {
    s = internal::BindValue(conn_->db, raw, i++, v);
    if (!s.ok()) return s;
  }
  if (!sqlite3_stmt_readonly(raw)) conn_->Touch(reach);
  int rc = sqlite3_step(raw);
  AfterStatement(*conn_, sql, reach);
  if (rc == SQLITE_ROW) return internal::ColumnValue(raw, 0);
  if (rc == SQLITE_DONE) return Value();
  return internal::SqlError(conn_->db, "query", sql);
}

Result<Query> Database::Prepare(std::string_view sql) {
  if (!Usable(conn_)) return ClosedError();
  Status s = BeforeStatement(*conn_, sql);
  if (!s.ok()) return s;
  Query q;
  internal::Reach reach;
  q.st_ = conn_->TakeKeptQuery(sql);
  if (q.st_ == nullptr) {
    s = PrepareGathering(*conn_, sql, &q.st_, reach);
    if (!s.ok()) return s;
  }
  q.reach_ = std::make_shared<const internal::Reach>(std::move(reach));
  q.conn_ = conn_;
  q.deferChecked_ = conn_->deferUndos;
  q.changesTables_ = ChangesTables(sql);
  q.widensReach_ = WidensReach(sql, *q.reach_);
  return q;
}

bool Database::TableExists(std::string_view name) {
  if (!Usable(conn_)) return false;
  if (!conn_->deferred.empty()) {
    auto kept = conn_->deferred.find(internal::NameKey(name));
    if (kept != conn_->deferred.end() && kept->second.name == name) return true;
  }
  const auto* names = conn_->TableNameSet();
  return names && names->count(std::string(name)) > 0;
}

Result<std::vector<std::string>> Database::TableNames() {
  if (!Usable(conn_)) return ClosedError();
  Status made = conn_->MaterialiseAll();
  if (!made.ok()) return made;
  const std::string where = ".sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
  std::string sql = "SELECT name FROM main" + where;
  for (const Shard& shard : conn_->shards) sql += " UNION ALL SELECT name FROM " + shard.schema + where;
  sqlite3_stmt* raw = nullptr;
  Status s = internal::Prepare(conn_->db, sql, &raw, false);
  if (!s.ok()) return s;
  StmtHolder st(raw);
  std::vector<std::string> names;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    names.emplace_back(p ? p : "");
  }
  if (rc != SQLITE_DONE) return internal::SqlError(conn_->db, "table names");
  return names;
}

Result<std::vector<ColumnInfo>> Database::Columns(std::string_view table) {
  if (!Usable(conn_)) return ClosedError();
  if (!IsValidName(table)) return InvalidName(table);
  if (!conn_->deferred.empty()) {
    Status made = conn_->Materialise(internal::NameKey(table));
    if (!made.ok()) return made;
  }
  std::string sql = "PRAGMA table_info(" + Quoted(table) + ")";
  sqlite3_stmt* raw = nullptr;
  Status s = internal::Prepare(conn_->db, sql, &raw, false);
  if (!s.ok()) return s;
  StmtHolder st(raw);
  std::vector<ColumnInfo> cols;
  int pkCount = 0;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    ColumnInfo c;
    // cid, name, type, notnull, dflt_value, pk
    const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
    const auto* d = reinterpret_cast<const char*>(sqlite3_column_text(raw, 4));
    c.name = n ? n : "";
    c.declType = t ? t : "";
    c.type = ParseColType(c.declType);
    c.notNull = sqlite3_column_int(raw, 3) != 0;
    c.defaultSql = d ? d : "";
    c.isKey = sqlite3_column_int(raw, 5) != 0;
    if (c.isKey) ++pkCount;
    c.hidden = !c.name.empty() && c.name[0] == '_';
    cols.push_back(std::move(c));
  }
  if (rc != SQLITE_DONE) return internal::SqlError(conn_->db, "table info", sql);
  if (cols.empty())
    return Status::Error(QStringLiteral("no such table: ") +
                         QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size())));
  // Only a single INTEGER PRIMARY KEY is the rowid alias that orders the rows.
  for (ColumnInfo& c : cols) {
    if (c.isKey && (pkCount != 1 || !NamesEqualNoCase(c.declType, "INTEGER"))) c.isKey = false;
  }
  return cols;
}

Status Database::CreateTableFromTemplate(std::string_view newName, Database& templates,
                                         std::string_view templateName) {
  if (!Usable(conn_)) return ClosedError();
  if (!IsValidName(newName)) return InvalidName(newName);
  if (!IsValidName(templateName)) return InvalidName(templateName);
  if (!templates.isOpen()) return ClosedError();
  auto body = templates.TemplateColumnsSql(templateName);
  if (!body.ok()) return body.status();
  const auto* names = conn_->TableNameSet();
  if (Status free = NameFree(*conn_, names, newName); !free.ok()) return free;
  const bool namesCurrent = names != nullptr;
  const internal::Shard* shard = conn_->ShardFor(newName);
  const std::string sql =
      "CREATE TABLE " + (shard ? shard->schema + "." : std::string()) + Quoted(newName) + " " + *body;
  Status s = Exec(sql);
  if (s.ok()) conn_->NoteTable(newName, true, namesCurrent);
  return s;
}

namespace {

// Fails naming the first of the columns that the template's body lacks.
Status ColumnsInBody(const std::string& body, const std::vector<std::string>& columns, std::string_view templateName) {
  const std::string lowerBody = internal::NameKey(body);
  for (const std::string& c : columns) {
    const std::string q = internal::NameKey(Quoted(c));
    if (lowerBody.find("(" + q) == std::string::npos && lowerBody.find(", " + q) == std::string::npos)
      return Status::Error(QStringLiteral("table %1 has no column named %2")
                               .arg(QString::fromUtf8(templateName.data(), static_cast<qsizetype>(templateName.size())),
                                    QString::fromStdString(c)));
  }
  return Ok();
}

}  // namespace

Status Database::CreateDeferredTable(std::string_view newName, Database& templates, std::string_view templateName,
                                     const std::vector<std::string>& columns, std::vector<Row> rows) {
  if (!Usable(conn_)) return ClosedError();
  if (!IsValidName(newName)) return InvalidName(newName);
  if (!IsValidName(templateName)) return InvalidName(templateName);
  if (!templates.isOpen()) return ClosedError();
  // A large project hands over thousands of tables of one shape: what
  // follows from the columns (and below from the template) is worked out
  // once for them.
  internal::Connection::DeferShape& shape = conn_->deferShape;
  if (shape.columns != columns) {
    std::string cols, params;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!IsValidName(columns[i])) return InvalidName(columns[i]);
      if (i > 0) {
        cols += ", ";
        params += ", ";
      }
      cols += Quoted(columns[i]);
      params += "?" + std::to_string(i + 1);
    }
    shape = {};
    shape.columns = columns;
    shape.insertTail = " (" + cols + ") VALUES (" + params + ")";
    for (const std::string& c : columns) shape.columnKeys.push_back(internal::NameKey(c));
  }
  for (const Row& row : rows)
    if (row.size() != columns.size())
      return Status::Error(QStringLiteral("a row of %1 values for %2 columns").arg(row.size()).arg(columns.size()));
  const std::string insertSql = "INSERT INTO " + Quoted(newName) + shape.insertTail;
  // Rows of integers only: nothing of them can fail when the table is made
  // later that would have failed now.
  bool integers = true;
  for (const Row& row : rows)
    for (const Value& v : row) integers = integers && v.kind() == Value::Kind::Int;
  const bool defer = integers && newName.find('(') != std::string_view::npos && !conn_->rawTransaction &&
                     sqlite3_db_readonly(conn_->db, "main") == 0;
  if (!defer) {
    Status s = CreateTableFromTemplate(newName, templates, templateName);
    if (!s.ok() || rows.empty()) return s;
    auto q = Prepare(insertSql);
    if (!q.ok()) return q.status();
    for (const Row& row : rows) {
      q->Reset();
      for (std::size_t i = 0; i < row.size(); ++i) {
        s = q->Bind(static_cast<int>(i + 1), row[i]);
        if (!s.ok()) return s;
      }
      auto r = q->Step();
      if (!r.ok()) return r.status();
    }
    return Ok();
  }
  auto body = templates.TemplateColumnsSql(templateName);
  if (!body.ok()) return body.status();
  if (shape.body.empty() || shape.body != *body) {
    const std::string lowerBody = internal::NameKey(*body);
    shape.body = *body;
    shape.columnsInBody = true;
    shape.keepsIntegers.clear();
    for (const std::string& c : columns) {
      const std::string q = internal::NameKey(Quoted(c));
      if (lowerBody.find("(" + q) == std::string::npos && lowerBody.find(", " + q) == std::string::npos)
        shape.columnsInBody = false;
      shape.keepsIntegers.push_back(KeepsIntegers(lowerBody, c));
    }
  }
  // What the insert would have found wrong now: a column the template lacks.
  if (!shape.columnsInBody)
    if (Status lacking = ColumnsInBody(*body, columns, templateName); !lacking.ok()) return lacking;
  if (Status free = NameFree(*conn_, conn_->TableNameSet(), newName); !free.ok()) return free;
  std::string key = internal::NameKey(newName);
  const internal::Shard* shard = conn_->ShardFor(newName);
  internal::DeferredTable t;
  t.name = std::string(newName);
  t.columnKeys = shape.columnKeys;
  t.keepsIntegers = shape.keepsIntegers;
  t.createSql = "CREATE TABLE " + (shard ? shard->schema + "." : std::string()) + Quoted(newName) + " " + *body;
  t.insertSql = insertSql;
  t.rows = std::move(rows);
  t.seq = ++conn_->deferSeq;
  // A change of the database as a made table is.
  conn_->Touch();
  if (conn_->InTransaction()) {
    internal::Connection::DeferStep note;
    note.name = t.name;
    conn_->deferLog.push_back(std::move(note));
  }
  conn_->deferred.emplace(std::move(key), std::move(t));
  ++conn_->deferUndos;
  ++conn_->schemaGen;
  return Ok();
}

namespace {

// Nothing in the table's body can refuse a row of numbers. A body made
// from a template's columns (TemplateColumnsSql) holds types, NOT NULL,
// defaults and a key: a NOT NULL refuses only a Null (no number is one),
// a key a number given twice. So: no key but the one the body adds of its
// own, which no block gives.
bool BodyTakesAnyNumbers(const std::string& body, const std::vector<std::string>& columns) {
  std::string lower = internal::NameKey(body);
  const std::string ownKey = "\"_ord\" integer primary key";
  if (lower.rfind("(" + ownKey, 0) == 0) lower.erase(1, ownKey.size());
  if (lower.find("primary") != std::string::npos) return false;
  for (const std::string& c : columns)
    if (internal::NameKey(c) == "_ord") return false;
  return true;
}

// The statement that puts a block's rows into the table's columns, when the
// block has a value for each of them.
Result<std::string> BlockInsertSql(std::string_view table, const std::vector<std::string>& columns,
                                   const std::shared_ptr<internal::PendingRows>& rows) {
  if (!rows || columns.empty() || rows->columns != static_cast<int>(columns.size()))
    return Status::Error(QStringLiteral("a block of %1 columns for %2 columns")
                             .arg(rows ? rows->columns : 0)
                             .arg(columns.size()));
  for (const std::string& c : columns)
    if (!IsValidName(c)) return InvalidName(c);
  return internal::RowsInsertSql(table, columns);
}

// Every value of the block a number (a NaN goes in as a Null, which a
// column may refuse).
bool OnlyNumbers(const internal::PendingRows& rows) {
  for (const internal::RowCell& c : rows.cells)
    if (c.kind != internal::RowCell::Kind::Int && (c.kind != internal::RowCell::Kind::Real || std::isnan(c.r)))
      return false;
  return true;
}

}  // namespace

// Keeps the table (made by createSql) with its block of rows, to be made
// when first reached: a change of that table alone.
void internal::Connection::KeepBlock(std::string_view name, std::string createSql, std::string insertSql,
                                     std::shared_ptr<PendingRows> block) {
  std::string key = NameKey(name);
  DeferredTable t;
  t.name = std::string(name);
  t.createSql = std::move(createSql);
  t.blockInsertSql = std::move(insertSql);
  t.block = std::move(block);
  t.seq = ++deferSeq;
  TouchTable(key, true);
  if (InTransaction()) {
    DeferStep note;
    note.name = t.name;
    deferLog.push_back(std::move(note));
  }
  NoteKept(key, t);
  deferred.emplace(std::move(key), std::move(t));
  ++deferUndos;
  ++schemaGen;
}

Status Database::CreateDeferredTable(std::string_view newName, Database& templates, std::string_view templateName,
                                     const std::vector<std::string>& columns, RowBlock rows) {
  if (!Usable(conn_)) return ClosedError();
  if (!IsValidName(newName)) return InvalidName(newName);
  if (!IsValidName(templateName)) return InvalidName(templateName);
  if (!templates.isOpen()) return ClosedError();
  auto insertSql = BlockInsertSql(newName, columns, rows.rows_);
  if (!insertSql.ok()) return insertSql.status();
  auto body = templates.TemplateColumnsSql(templateName);
  if (!body.ok()) return body.status();
  const bool defer = OnlyNumbers(*rows.rows_) && BodyTakesAnyNumbers(*body, columns) && !conn_->rawTransaction &&
                     sqlite3_db_readonly(conn_->db, "main") == 0;
  if (!defer) {
    // Made with its rows, or not at all.
    Savepoint sp(*this);
    if (!sp.status().ok()) return sp.status();
    Status s = CreateTableFromTemplate(newName, templates, templateName);
    if (s.ok()) s = InsertBlock(*insertSql, *rows.rows_);
    return s.ok() ? sp.Commit() : s;
  }
  // What the insert would have found wrong now: a column the template lacks.
  if (Status lacking = ColumnsInBody(*body, columns, templateName); !lacking.ok()) return lacking;
  if (Status free = NameFree(*conn_, conn_->TableNameSet(), newName); !free.ok()) return free;
  const internal::Shard* shard = conn_->ShardFor(newName);
  // A change of this table alone, as making it with its rows is.
  conn_->KeepBlock(newName, "CREATE TABLE " + (shard ? shard->schema + "." : std::string()) + Quoted(newName) + " " + *body,
                   std::move(insertSql).value(), std::move(rows.rows_));
  return Ok();
}

std::optional<std::vector<Row>> Database::KeptRows(std::string_view table,
                                                  const std::vector<std::string_view>& columns) {
  if (!Usable(conn_) || conn_->deferred.empty()) return std::nullopt;
  auto it = conn_->deferred.find(internal::NameKey(table));
  if (it == conn_->deferred.end()) return std::nullopt;
  const internal::DeferredTable& t = it->second;
  if (t.block) return std::nullopt;
  std::vector<std::size_t> at;
  for (std::string_view c : columns) {
    const auto found = std::find(t.columnKeys.begin(), t.columnKeys.end(), internal::NameKey(c));
    if (found == t.columnKeys.end()) return std::nullopt;
    const auto i = static_cast<std::size_t>(found - t.columnKeys.begin());
    if (!t.keepsIntegers[i]) return std::nullopt;
    at.push_back(i);
  }
  std::vector<Row> out;
  out.reserve(t.rows.size());
  for (const Row& row : t.rows) {
    Row r;
    r.reserve(at.size());
    for (std::size_t i : at) {
      const Value& v = row[i];
      if (v.kind() != Value::Kind::Int) return std::nullopt;
      r.push_back(v);
    }
    out.push_back(std::move(r));
  }
  return out;
}

bool Database::WriteKept(std::string_view table, std::size_t row, std::string_view column, const Value& value) {
  if (!Usable(conn_) || conn_->deferred.empty() || value.kind() != Value::Kind::Int) return false;
  std::string key = internal::NameKey(table);
  auto it = conn_->deferred.find(key);
  if (it == conn_->deferred.end()) return false;
  internal::DeferredTable& t = it->second;
  if (t.block) return false;
  const auto found = std::find(t.columnKeys.begin(), t.columnKeys.end(), internal::NameKey(column));
  if (found == t.columnKeys.end() || row >= t.rows.size()) return false;
  const auto c = static_cast<std::size_t>(found - t.columnKeys.begin());
  // Only where the value reads back as it is written (KeptRows).
  if (!t.keepsIntegers[c] || c >= t.rows[row].size()) return false;
  // A change of this table alone, rows and keys as they were.
  conn_->TouchTable(key, false);
  Value& at = t.rows[row][c];
  if (conn_->InTransaction() && !(at == value)) {
    internal::Connection::DeferStep step;
    step.kind = internal::Connection::DeferStep::Kind::kWritten;
    step.name = t.name;
    step.row = row;
    step.column = c;
    step.old = at;
    conn_->deferLog.push_back(std::move(step));
  }
  at = value;
  return true;
}

Status Database::InsertBlock(const std::string& insertSql, const internal::PendingRows& rows) {
  if (rows.rows == 0) return Ok();
  auto q = Prepare(insertSql);
  if (!q.ok()) return q.status();
  if (Status s = q->BindRows(1, &rows); !s.ok()) return s;
  return q->Step().status();
}

Result<bool> Database::HandOverRows(std::string_view table, const std::vector<std::string>& columns, RowBlock rows) {
  if (!Usable(conn_)) return ClosedError();
  if (!IsValidName(table)) return InvalidName(table);
  auto insertSql = BlockInsertSql(table, columns, rows.rows_);
  if (!insertSql.ok()) return insertSql.status();
  // Put off only for an empty table of the main database made by a plain
  // statement (no constraint but its key, no index, no trigger), when
  // nothing of the rows could be refused later.
  bool defer = !conn_->rawTransaction && sqlite3_db_readonly(conn_->db, "main") == 0 &&
               conn_->deferred.count(internal::NameKey(table)) == 0 && conn_->ShardFor(table) == nullptr &&
               OnlyNumbers(*rows.rows_);
  auto scalar = [&](const std::string& sql, bool withName) -> std::optional<std::string> {
    sqlite3_stmt* raw = nullptr;
    if (!internal::Prepare(conn_->db, sql, &raw, false).ok()) return std::nullopt;
    StmtHolder st(raw);
    if (withName) sqlite3_bind_text(raw, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    return std::string(text != nullptr ? text : "");
  };
  if (defer) {
    const auto made = scalar("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1", true);
    const auto others =
        scalar("SELECT count(*) FROM main.sqlite_master WHERE type <> 'table' AND tbl_name = ?1", true);
    const auto empty = scalar("SELECT NOT EXISTS (SELECT 1 FROM main." + Quoted(table) + ")", false);
    defer = made && others == "0" && empty == "1";
    if (defer) {
      const std::string lower = internal::NameKey(*made);
      for (std::string_view word : {"check", "unique", "references", "collate", "generated", "autoincrement", "as ("})
        defer = defer && lower.find(word) == std::string::npos;
    }
  }
  std::string body;
  if (defer) {
    auto b = TemplateColumnsSql(table);
    defer = b.ok() && BodyTakesAnyNumbers(*b, columns);
    if (defer) body = std::move(b).value();
  }
  if (!defer) {
    if (Status s = InsertBlock(*insertSql, *rows.rows_); !s.ok()) return s;
    return false;
  }
  // The table goes from the engine, and comes back with its rows when first
  // reached. Neither is a change of any other table.
  const bool namesCurrent = conn_->TableNamesCurrent();
  conn_->ResetLive();
  const std::string drop = "DROP TABLE main." + Quoted(table);
  if (sqlite3_exec(conn_->db, drop.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return internal::SqlError(conn_->db, "drop", drop);
  conn_->NoteTable(table, false, namesCurrent);
  conn_->KeepBlock(table, "CREATE TABLE " + Quoted(table) + " " + body, std::move(insertSql).value(),
                   std::move(rows.rows_));
  return true;
}

bool Database::KeptAsBlock(std::string_view table) const { return KeptBlockRows(table).has_value(); }

std::optional<std::size_t> Database::KeptBlockRows(std::string_view table) const {
  if (!Usable(conn_) || conn_->blockKeys.empty()) return std::nullopt;
  auto it = conn_->deferred.find(internal::NameKey(table));
  if (it == conn_->deferred.end() || !it->second.block || it->second.name != table) return std::nullopt;
  return it->second.block->rows;
}

bool Database::ReplaceKept(std::string_view table, RowBlock rows) {
  if (!Usable(conn_) || conn_->deferred.empty() || !rows.rows_) return false;
  std::string key = internal::NameKey(table);
  auto it = conn_->deferred.find(key);
  if (it == conn_->deferred.end() || !it->second.block || it->second.name != table ||
      it->second.block->columns != rows.rows_->columns)
    return false;
  // Only numbers, as the table was handed over.
  if (!OnlyNumbers(*rows.rows_)) return false;
  internal::DeferredTable& t = it->second;
  // A change of this table alone, its rows and keys anew.
  conn_->TouchTable(key, true);
  if (conn_->InTransaction()) {
    internal::Connection::DeferStep step;
    step.kind = internal::Connection::DeferStep::Kind::kReplaced;
    step.name = t.name;
    step.block = t.block;
    conn_->deferLog.push_back(std::move(step));
  }
  t.block = std::move(rows.rows_);
  return true;
}

Result<std::string> Database::TemplateColumnsSql(std::string_view templateName) {
  if (!Usable(conn_)) return ClosedError();
  // Kept while the templates' schema stays as it is. A read-only templates
  // database (the program's type database) is taken as it was when this
  // connection first used it: asking for its version on every table made
  // would lock and look at the file each time.
  const bool readOnly = sqlite3_db_readonly(conn_->db, "main") == 1;
  const int64_t version =
      readOnly && conn_->templateBodiesVersion >= 0 ? conn_->templateBodiesVersion : conn_->SchemaVersion();
  if (version < 0 || version != conn_->templateBodiesVersion) {
    conn_->templateBodies.clear();
    conn_->templateBodiesVersion = version;
  }
  if (version >= 0) {
    auto kept = conn_->templateBodies.find(std::string(templateName));
    if (kept != conn_->templateBodies.end()) return kept->second;
  }
  if (!TableExists(templateName))
    return Status::Error(QStringLiteral("no template table named ") +
                         QString::fromUtf8(templateName.data(), static_cast<qsizetype>(templateName.size())));
  auto cols = Columns(templateName);
  if (!cols.ok()) return cols.status();
  bool hasKey = false;
  for (const ColumnInfo& c : *cols) hasKey = hasKey || c.isKey;
  std::string sql = "(";
  bool first = true;
  if (!hasKey) {
    sql += "\"_ord\" INTEGER PRIMARY KEY";
    first = false;
  }
  for (const ColumnInfo& c : *cols) {
    if (!IsValidName(c.name)) return InvalidName(c.name);
    for (char ch : c.declType) {
      const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                      ch == ' ' || ch == '(' || ch == ')' || ch == ',' || ch == '_';
      if (!ok) return Status::Error(QStringLiteral("invalid column type in template"));
    }
    if (!first) sql += ", ";
    first = false;
    sql += Quoted(c.name);
    if (!c.declType.empty()) sql += " " + c.declType;
    if (c.isKey) sql += " PRIMARY KEY";
    if (c.notNull) sql += " NOT NULL";
    if (!c.defaultSql.empty()) sql += " DEFAULT (" + c.defaultSql + ")";
  }
  sql += ")";
  if (version >= 0) conn_->templateBodies.emplace(std::string(templateName), sql);
  return sql;
}

Status Database::DropTable(std::string_view name) {
  if (!IsValidName(name)) return InvalidName(name);
  if (!Usable(conn_)) return ClosedError();
  // Made first, so that a rollback brings it back as any table.
  if (!conn_->deferred.empty()) {
    Status made = conn_->Materialise(internal::NameKey(name));
    if (!made.ok()) return made;
  }
  const bool namesCurrent = conn_->TableNamesCurrent();
  const uint64_t reach = conn_->reachGen;
  Status s = Exec("DROP TABLE " + Quoted(name));
  if (s.ok()) {
    conn_->NoteTable(name, false, namesCurrent);
    conn_->reachGen = reach;  // a drop takes reach away only
  }
  return s;
}

Status Database::ClearTable(std::string_view name) {
  if (!IsValidName(name)) return InvalidName(name);
  // A table held as a block of rows stays so, emptied.
  if (KeptAsBlock(name)) {
    const int columns = conn_->deferred.find(internal::NameKey(name))->second.block->columns;
    if (ReplaceKept(name, RowBlock(columns))) return Ok();
  }
  return Exec("DELETE FROM " + Quoted(name));
}

Status Database::BackupTo(const QString& destPath) {
  if (!Usable(conn_)) return ClosedError();
  Status made = conn_->MaterialiseAll();
  if (!made.ok()) return made;
  auto dst = Create(destPath);
  if (!dst.ok()) return dst.status();
  Status s = Backup(conn_->db, dst->conn_->db);
  for (const Shard& shard : conn_->shards)
    if (s.ok()) s = AttachShard(*dst->conn_, shard.index, ShardFilePath(destPath, shard.index));
  if (s.ok()) s = BackupShards(*conn_, *dst->conn_);
  if (!s.ok()) dst->setDeleteOnClose(true);
  return s;
}

Status Database::SettleForKeeping() {
  if (!Usable(conn_)) return ClosedError();
  // The engine takes a transaction left open back at the next open: taken
  // back now, so that the tables below are made for good.
  if (conn_->InTransaction()) {
    conn_->ResetLive();
    if (sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
      return internal::SqlError(conn_->db, "rollback");
  }
  return conn_->MaterialiseAll();
}

Status CreateTableFromTemplate(Database& target, std::string_view newName, std::string_view templateName,
                               const QString& templateFile) {
  auto templates = Database::Open(templateFile, OpenMode::ReadOnly);
  if (!templates.ok()) return templates.status();
  return target.CreateTableFromTemplate(newName, *templates, templateName);
}

// ---------------------------------------------------------------- Query

Query::Query() = default;
Query::~Query() { GiveBack(); }

void Query::GiveBack() {
  if (st_ == nullptr) return;
  if (conn_ && sqlite3_sql(st_) != nullptr)
    conn_->GiveBackQuery(sqlite3_sql(st_), st_);
  else
    sqlite3_finalize(st_);
  st_ = nullptr;
}
Query::Query(Query&& o) noexcept
    : conn_(std::move(o.conn_)),
      st_(o.st_),
      deferChecked_(o.deferChecked_),
      changesTables_(o.changesTables_),
      widensReach_(o.widensReach_),
      reach_(std::move(o.reach_)) {
  o.st_ = nullptr;
}
Query& Query::operator=(Query&& o) noexcept {
  if (this != &o) {
    GiveBack();
    conn_ = std::move(o.conn_);
    st_ = o.st_;
    deferChecked_ = o.deferChecked_;
    changesTables_ = o.changesTables_;
    widensReach_ = o.widensReach_;
    reach_ = std::move(o.reach_);
    o.st_ = nullptr;
  }
  return *this;
}

Status Query::Bind(int index1, const Value& v) {
  if (!st_ || !Usable(conn_)) return ClosedError();
  return internal::BindValue(conn_->db, st_, index1, v);
}

Status Query::BindInt64(int index1, int64_t v) {
  if (!st_ || !Usable(conn_)) return ClosedError();
  if (sqlite3_bind_int64(st_, index1, v) != SQLITE_OK) return internal::SqlError(conn_->db, "bind");
  return Ok();
}

Status Query::BindDouble(int index1, double v) {
  if (!st_ || !Usable(conn_)) return ClosedError();
  if (sqlite3_bind_double(st_, index1, v) != SQLITE_OK) return internal::SqlError(conn_->db, "bind");
  return Ok();
}

Status Query::BindText(int index1, const QByteArray& utf8) {
  if (!st_ || !Usable(conn_)) return ClosedError();
  if (sqlite3_bind_text64(st_, index1, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK)
    return internal::SqlError(conn_->db, "bind");
  return Ok();
}

Status Query::BindRows(int index1, const void* rows) {
  if (!st_ || !Usable(conn_)) return ClosedError();
  if (sqlite3_bind_pointer(st_, index1, const_cast<void*>(rows), internal::kRowsFunction, nullptr) != SQLITE_OK)
    return internal::SqlError(conn_->db, "bind");
  return Ok();
}

Status Query::BindAll(std::initializer_list<Value> values) {
  if (!st_ || !Usable(conn_)) return ClosedError();
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
  int i = 1;
  for (const Value& v : values) {
    Status s = internal::BindValue(conn_->db, st_, i++, v);
    if (!s.ok()) return s;
  }
  return Ok();
}

Result<bool> Query::Step() {
  if (!st_ || !Usable(conn_)) return ClosedError();
  // A table it names may have gone back to the kept ones with a rollback
  // since it was prepared (a first step prepares it again as needed).
  if (deferChecked_ != conn_->deferUndos && !sqlite3_stmt_busy(st_)) {
    if (sqlite3_sql(st_)) {
      Status made = conn_->MaterialiseFor(sqlite3_sql(st_));
      if (!made.ok()) return made;
    }
    deferChecked_ = conn_->deferUndos;
  }
  const bool writes = !sqlite3_stmt_readonly(st_);
  if (writes) {
    if (reach_)
      conn_->Touch(*reach_);
    else
      conn_->Touch();
  }
  int rc = sqlite3_step(st_);
  AfterStatement(*conn_, changesTables_, widensReach_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Status s = internal::SqlError(conn_->db, "step", sqlite3_sql(st_) ? sqlite3_sql(st_) : "");
  sqlite3_reset(st_);
  return s;
}

void Query::Reset() {
  if (st_) sqlite3_reset(st_);
}

int64_t Query::LastInsertKey() const { return Usable(conn_) ? sqlite3_last_insert_rowid(conn_->db) : 0; }

int Query::ColumnCount() const { return st_ ? sqlite3_column_count(st_) : 0; }

std::string Query::ColumnName(int i) const {
  const char* n = st_ ? sqlite3_column_name(st_, i) : nullptr;
  return n ? n : "";
}

Value Query::Column(int i) const {
  if (!st_ || i < 0 || i >= sqlite3_data_count(st_)) return Value();
  return internal::ColumnValue(st_, i);
}

Query::NumberKind Query::ColumnNumber(int i, int64_t& n, double& r) const {
  if (!st_ || i < 0 || i >= sqlite3_data_count(st_)) return NumberKind::Other;
  // The cell taken once, its kind and number read from it: a walk reads
  // every cell of a large table through here.
  sqlite3_value* v = sqlite3_column_value(st_, i);
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: n = sqlite3_value_int64(v); return NumberKind::Int;
    case SQLITE_FLOAT: r = sqlite3_value_double(v); return NumberKind::Real;
    default: return NumberKind::Other;
  }
}

double Query::ColumnAsNumber(int i) const {
  int64_t n = 0;
  double r = 0.0;
  switch (ColumnNumber(i, n, r)) {
    case NumberKind::Int: return static_cast<double>(n);
    case NumberKind::Real: return r;
    default: return 0.0;
  }
}

std::optional<std::string_view> Query::ColumnTextBytes(int i) const {
  if (!st_ || i < 0 || i >= sqlite3_data_count(st_) || sqlite3_column_type(st_, i) != SQLITE_TEXT)
    return std::nullopt;
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  const int n = sqlite3_column_bytes(st_, i);
  return std::string_view(p, static_cast<size_t>(n));
}

Result<int16_t> Query::ColumnInt16(int i) const {
  int64_t n = 0;
  double r = 0.0;
  if (ColumnNumber(i, n, r) == NumberKind::Int && n >= INT16_MIN && n <= INT16_MAX) return static_cast<int16_t>(n);
  return ToInt16(Column(i));
}

Result<bool> Query::ColumnBool(int i) const {
  int64_t n = 0;
  double r = 0.0;
  switch (ColumnNumber(i, n, r)) {
    case NumberKind::Int: return n != 0;
    case NumberKind::Real: return r != 0.0;
    case NumberKind::Other: break;
  }
  return ToBool(Column(i));
}

// ---------------------------------------------------------------- Savepoint

Savepoint::Savepoint(Database& db) : conn_(db.connection()) {
  if (!Usable(conn_)) {
    begin_ = ClosedError();
    return;
  }
  name_ = "hgn_sp" + std::to_string(++conn_->savepointSeq);
  conn_->SettleDeferred();
  deferMark_ = conn_->deferLog.size();
  std::string sql = "SAVEPOINT " + name_;
  if (sqlite3_exec(conn_->db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    begin_ = internal::SqlError(conn_->db, "savepoint");
    return;
  }
  active_ = true;
}

Savepoint::~Savepoint() {
  if (active_) (void)Rollback();
}

Status Savepoint::Commit() {
  if (!begin_.ok()) return begin_;
  if (!active_) return Status::Error(QStringLiteral("savepoint already ended"));
  if (!Usable(conn_)) {
    active_ = false;
    return ClosedError();
  }
  // The release changes nothing that the connection sees, so the database's
  // mark stays; the reads left stepping are reset, as before any commit.
  conn_->ResetLive();
  std::string sql = "RELEASE " + name_;
  if (sqlite3_exec(conn_->db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    Status s = internal::SqlError(conn_->db, "commit");
    (void)Rollback();
    return s;
  }
  active_ = false;
  conn_->SettleDeferred();
  return Ok();
}

Status Savepoint::Rollback() {
  if (!active_) return Status::Error(QStringLiteral("savepoint not active"));
  active_ = false;
  if (!Usable(conn_)) return ClosedError();
  conn_->Touch();
  conn_->ForgetTableNames();
  std::string sql = "ROLLBACK TO " + name_ + "; RELEASE " + name_;
  const int rc = sqlite3_exec(conn_->db, sql.c_str(), nullptr, nullptr, nullptr);
  // The tables kept or made since the savepoint are as they were at it.
  conn_->UndoDeferred(deferMark_);
  conn_->SettleDeferred();
  if (rc != SQLITE_OK) return internal::SqlError(conn_->db, "rollback");
  return Ok();
}

// -------------------------------------------------------------------- Batch

Batch::Batch(Database& db) : conn_(db.connection()) {
  if (!Usable(conn_) || !sqlite3_get_autocommit(conn_->db)) {
    conn_.reset();
    return;
  }
  name_ = "hgn_batch" + std::to_string(++conn_->savepointSeq);
  conn_->SettleDeferred();
  const std::string sql = "SAVEPOINT " + name_;
  if (sqlite3_exec(conn_->db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) conn_.reset();
}

Batch::~Batch() {
  // Gone already when a full rollback inside ended the transaction, or the
  // database was closed.
  if (!Usable(conn_) || sqlite3_get_autocommit(conn_->db)) return;
  // The walks and reads left stepping are reset first, as before any commit,
  // so that no read lock outlives the batch. The release changes nothing the
  // connection sees: the database's mark stays.
  conn_->ResetLive();
  const std::string sql = "RELEASE " + name_;
  (void)sqlite3_exec(conn_->db, sql.c_str(), nullptr, nullptr, nullptr);
  conn_->SettleDeferred();
}

}  // namespace hgn::db
