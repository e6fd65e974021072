#pragma once
// Internal to platform/db: the shared connection state behind Database,
// Recordset, Query and Savepoint. Only .cpp files of this folder include it.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QString>

#include "platform/db/value.h"

namespace hgn::db {
class HeldRows;
}

namespace hgn::db::internal {

// The per-object tables ("SList(12)", "PList(3)", "Part(5)", "mS(2)": one
// table per object, thousands in a large project) are kept in a few attached
// schemas, the shards "hgn_shard0" ..., beside the main one. Creating a table
// costs the engine time in proportion to the tables of the schema it goes
// into, so one big schema makes reading a large project quadratic. Unqualified
// names find a table in any of them; everything else (savepoints, drops, the
// names kept below) spans them all. A file database keeps its shards in files
// beside it ("<file>-shard0" ...), which go with it when it is copied or
// deleted; a memory database in private temporary ones. The engine's cost per
// table made grows with the tables of its schema (every change of a schema
// walks all its tables, and the new table's row is looked up by a scan of the
// schema's catalogue), so as many shards as the engine lets a connection
// attach: ten, the engine's limit of attached databases.
inline constexpr int kShardCount = 10;

struct Shard {
  int index = 0;       // in the file name and the schema name
  std::string schema;  // "hgn_shard<index>"
};

struct PendingRows;

// A table made with Database::CreateDeferredTable whose creation in the
// engine is put off until something first uses it (see Connection::deferred).
struct DeferredTable {
  std::string name;       // exact letter case
  std::string createSql;  // the whole CREATE TABLE statement, shard included
  std::string insertSql;  // INSERT of one row of the given columns
  // The given columns (names as the engine compares them), and whether the
  // column keeps an integer as it is (its type's affinity is INTEGER,
  // NUMERIC or none), so that the rows can be read without making the table.
  std::vector<std::string> columnKeys;
  std::vector<bool> keepsIntegers;
  std::vector<Row> rows;
  // Or its rows as a block of numbers (Database::RowBlock), all put in by
  // one INSERT ... SELECT over them (blockInsertSql).
  std::shared_ptr<PendingRows> block;
  std::string blockInsertSql;
  uint64_t seq = 0;       // tables made earlier have lower numbers
};

// A name as the engine compares it (ASCII letters in lower case).
std::string NameKey(std::string_view name);

// The tables a prepared statement may change (their NameKeys), when known
// for certain: only rows inserted, updated or deleted, in the tables named
// (triggers included), and a new table made. Anything else it may do (drop,
// alter, attach, a trigger, an index, a pragma, a transaction or savepoint)
// leaves its reach unknown.
struct Reach {
  bool known = true;
  std::vector<std::string> tables;
  uint64_t reachGen = 0;  // the connection's reachGen when gathered
};

struct Connection {
  sqlite3* db = nullptr;
  bool open = false;
  QString path;
  bool deleteOnClose = false;
  // Bumped by every change made through this layer (and by rollbacks), so
  // that record sets know when their cached current row may be stale.
  uint64_t generation = 0;
  // Tells connections apart for the whole run (ChangeMark).
  uint64_t serial = 0;
  // The generation of the last change that may have added, removed or
  // renumbered rows (all but a record set's rewrite of a row's fields other
  // than its key): of a change of unknown reach, and of each table (by
  // lower-case name) a change of known reach named. Row counts and key spans
  // stay valid while their table holds still, so that a walk that rewrites
  // each row it visits does not count the table again at every row, nor
  // does a walk that also writes to another table.
  uint64_t anyKeysChanged = 0;
  std::unordered_map<std::string, uint64_t> keysChanged;
  uint64_t KeysChanged(std::string_view table) const {
    const auto it = keysChanged.find(NameKey(table));
    return std::max(anyKeysChanged, it == keysChanged.end() ? uint64_t{0} : it->second);
  }
  // Row count and key range of each table (by its quoted name) looked at
  // since its keys last changed (gen: the generation then), shared by every
  // record set over it, so that opening a set to reach one row by position
  // costs no count.
  struct KeySpan {
    uint64_t gen = 0;
    int64_t count = 0, first = 0, last = 0;
  };
  std::unordered_map<std::string, KeySpan> keySpans;
  uint64_t savepointSeq = 0;
  // Statements of record sets left stepping between moves (walks, and rows
  // whose columns are read as asked for); every change resets them first (an
  // open read would block DDL and could see a half-changed table), and so
  // does the end of a batch (no read lock outlives it). liveGeneration moves
  // whenever they are reset, so that a record set knows its statement no
  // longer stands on its row.
  std::unordered_set<sqlite3_stmt*> walks;
  uint64_t liveGeneration = 0;

  void ResetLive() {
    ++liveGeneration;
    for (sqlite3_stmt* s : walks) sqlite3_reset(s);
    walks.clear();
  }

  // Before any change: reset the walks and mark cached rows stale. A
  // change of unknown reach may have changed every table.
  void Touch(bool keysMayChange = true) {
    ++generation;
    if (keysMayChange) anyKeysChanged = generation;
    anyTableChanged = generation;
    ResetLive();
  }
  // The same for a statement of the reach gathered when it was prepared:
  // only its tables, while the schema stands as it stood then (a trigger
  // made since would reach further). A write that named no table is of
  // unknown reach.
  void Touch(const Reach& reach, bool keysMayChange = true) {
    ++generation;
    if (reach.known && !reach.tables.empty() && reach.reachGen == reachGen) {
      for (const std::string& key : reach.tables) {
        tableChanged[key] = generation;
        if (keysMayChange) keysChanged[key] = generation;
      }
    } else {
      anyTableChanged = generation;
      if (keysMayChange) anyKeysChanged = generation;
    }
    ResetLive();
  }
  // A change of the table with this key (NameKey) alone.
  void TouchTable(const std::string& key, bool keysMayChange) {
    Reach reach;
    reach.tables.push_back(key);
    reach.reachGen = reachGen;
    Touch(reach, keysMayChange);
  }
  // While a statement is prepared, the tables it may change are gathered
  // here (the connection's authorizer; nothing is gathered when null).
  Reach* gathering = nullptr;
  // The generation of the last change of unknown reach, and of the last
  // change of each table (by lower-case name) made where the table was known.
  uint64_t anyTableChanged = 0;
  std::unordered_map<std::string, uint64_t> tableChanged;
  uint64_t TableChanged(std::string_view table) const {
    const auto it = tableChanged.find(NameKey(table));
    return std::max(anyTableChanged, it == tableChanged.end() ? uint64_t{0} : it->second);
  }

  std::vector<Shard> shards;

  // The names of the tables of main and the shards (exact letter case), read
  // from the catalogues once and kept in step with them: the layer's own
  // creates and drops update them; any other statement that creates, drops or
  // alters forgets them, and so does any other change of main's schema (its
  // schema version moves: another connection may change the file) and a
  // rollback (it can take the version back to a value that later means
  // another set of tables).
  std::unordered_set<std::string> tableNames;
  bool tableNamesValid = false;
  int64_t tableNamesVersion = -1;
  sqlite3_stmt* schemaVersionStmt = nullptr;
  // Read-only statements of queries that were given up, by their text, the
  // oldest first: a query prepared again (a read of one row by its key in a
  // walk over many) takes one instead of compiling its text anew. The engine
  // compiles a kept statement again by itself after a change of the schema;
  // one kept before the schema last changed through this layer is not taken,
  // so that a query over a table dropped since fails as it is prepared.
  struct KeptQuery {
    std::string sql;
    sqlite3_stmt* st = nullptr;
    uint64_t schemaGen = 0;
  };
  std::vector<KeptQuery> keptQueries;
  static constexpr std::size_t kKeptQueries = 64;
  // A query's statement given back: reset, its bindings cleared and kept
  // (the oldest kept one finalized when there are too many); a statement
  // that may write is finalized.
  void GiveBackQuery(std::string sql, sqlite3_stmt* st) {
    if (!open || db == nullptr || !sqlite3_stmt_readonly(st)) {
      sqlite3_finalize(st);
      return;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (keptQueries.size() >= kKeptQueries) {
      sqlite3_finalize(keptQueries.front().st);
      keptQueries.erase(keptQueries.begin());
    }
    keptQueries.push_back(KeptQuery{std::move(sql), st, schemaGen});
  }
  // A kept statement of that text, taken out of the kept ones; null when none.
  sqlite3_stmt* TakeKeptQuery(std::string_view sql) {
    for (std::size_t i = keptQueries.size(); i-- > 0;) {
      if (keptQueries[i].sql != sql || keptQueries[i].schemaGen != schemaGen) continue;
      sqlite3_stmt* st = keptQueries[i].st;
      keptQueries.erase(keptQueries.begin() + static_cast<std::ptrdiff_t>(i));
      return st;
    }
    return nullptr;
  }
  void FinalizeKeptQueries() {
    for (KeptQuery& k : keptQueries) sqlite3_finalize(k.st);
    keptQueries.clear();
  }

  // On a templates database: the column part of the CREATE TABLE statement
  // of each template used so far, valid while the schema version is
  // templateBodiesVersion.
  std::unordered_map<std::string, std::string> templateBodies;
  int64_t templateBodiesVersion = -1;

  // What Database::CreateDeferredTable last worked out from its columns and
  // a template's column list, kept for the next table of the same shape
  // (compared by content, so nothing makes it stale).
  struct DeferShape {
    std::vector<std::string> columns;  // valid names, as given
    std::string insertTail;            // " (cols) VALUES (?1, ...)"
    std::string body;                  // the template's column list; empty until it is known
    bool columnsInBody = false;        // every column is one of the template's
    std::vector<std::string> columnKeys;
    std::vector<bool> keepsIntegers;
  };
  DeferShape deferShape;

  // The shard that takes a table made from a template: a name ending in a
  // number in parentheses goes to shard number % count; nullptr for main.
  const Shard* ShardFor(std::string_view table) const;

  // The schema version of the main database; -1 when it cannot be read.
  int64_t SchemaVersion();
  // The current set of table names; nullptr when the catalogue cannot be read.
  const std::unordered_set<std::string>* TableNameSet();
  // Whether the kept names are those of the current schema.
  bool TableNamesCurrent();
  // After a create (exists) or drop (!exists) made by this layer: when the
  // names were current before it (wasCurrent), they are brought up to date.
  void NoteTable(std::string_view name, bool exists, bool wasCurrent);
  void ForgetTableNames(bool widensReach = true) {
    tableNamesValid = false;
    ++schemaGen;
    if (widensReach) ++reachGen;
  }
  // Bumped whenever the kept table names are forgotten or brought up to date:
  // every change of the schema made through this layer, and every rollback.
  uint64_t schemaGen = 0;
  // Bumped with every change of the schema that may widen what a write
  // reaches (a trigger, a view, a renamed table: any change but a new table
  // and a dropped one), and every rollback of a transaction. A reach
  // gathered before it is unknown.
  uint64_t reachGen = 0;
  // Record sets closed and kept for reuse with their column lists and
  // prepared statements (recordset.cpp); emptied first on close.
  std::shared_ptr<void> recordsetPool;

  // Opening a large project makes one member list per group object, and
  // making thousands of tables is most of the cost of opening it, while most
  // of those lists are never looked at in a session. Such a table is kept
  // here (by its name in lower case, as the engine compares names) with its
  // rows, and created in the engine, rows and all, the moment anything may
  // see it: a statement whose text names it (the name needs quoting, so it
  // is found as a quoted identifier), a record set or column list over it, a
  // drop, a look at the catalogue, the list of names, a backup, or a close
  // that keeps the file. Until then nothing can tell it from a made table:
  // TableExists answers for it and nothing can change its rows (the writer
  // reads them through Database::KeptRows where that reads the same, and
  // the walks write a value through Database::WriteKept where that reads
  // back the same). Its creation is no change of the data (the database's
  // mark stays).
  // Rollback: every addition and creation made inside a transaction is
  // logged in deferLog; rolling back to a savepoint undoes the log back to
  // the savepoint's mark (an added table goes, a created one is back here,
  // its engine table having gone with the rollback), and a full rollback
  // undoes all of it. The log is emptied whenever no transaction is open.
  // A savepoint or transaction begun by a statement's text (whose marks this
  // layer does not see) first creates every kept table, and while it may be
  // open no table is kept (rawTransaction).
  std::unordered_map<std::string, DeferredTable> deferred;
  // The keys of those kept with a block of rows: their names need no
  // quoting, so a statement reaches one whenever its text holds the name.
  std::set<std::string> blockKeys;
  void NoteKept(const std::string& key, const DeferredTable& t) {
    if (t.block) blockKeys.insert(key);
  }
  void KeepBlock(std::string_view name, std::string createSql, std::string insertSql,
                 std::shared_ptr<PendingRows> block);
  // A value written into a kept table (Database::WriteKept) is logged too:
  // its undo puts the old value back.
  struct DeferStep {
    enum class Kind : uint8_t {
      kAdded,    // undo: the table goes
      kMade,     // undo: the table (made) is kept again
      kWritten,  // undo: the value at (row, column) is `old` again
      kReplaced,  // undo: the table's block of rows is `block` again
    };
    Kind kind = Kind::kAdded;
    std::string name;                     // exact letter case
    std::unique_ptr<DeferredTable> made;  // kMade: the table as it was made
    std::size_t row = 0, column = 0;
    Value old;
    std::shared_ptr<PendingRows> block;  // kReplaced: the rows it had
  };
  std::vector<DeferStep> deferLog;
  uint64_t deferSeq = 0;
  // Moves whenever a name joins the kept ones (an addition, or an undo of
  // the log that takes made tables back): a statement prepared (or a record
  // set opened) since it last moved stands on made tables.
  uint64_t deferUndos = 0;
  bool rawTransaction = false;

  bool InTransaction() const { return db && !sqlite3_get_autocommit(db); }
  // Empties the log (and forgets a statement-made transaction) when no
  // transaction is open.
  void SettleDeferred() {
    if (InTransaction()) return;
    deferLog.clear();
    rawTransaction = false;
  }
  void UndoDeferred(std::size_t mark);
  // Creates the kept table with this lower-case name, when there is one.
  Status Materialise(const std::string& key);
  Status MaterialiseAll();
  // The same by the table's name in any letter case.
  Status MaterialiseName(std::string_view name);
  // Before a statement: creates the kept tables its text may reach.
  Status MaterialiseFor(std::string_view sql);

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();
  void Close();
};

// The rows a RowAppender hands to the engine in one statement, given to it
// by the table-valued function kRowsFunction (row_appender.cpp): columns
// c0 ... c<kRowsColumns - 1> and the hidden argument, a pointer to the rows
// bound as kRowsFunction's pointer type.
inline constexpr char kRowsFunction[] = "hgn_rows";
inline constexpr int kRowsColumns = 64;
struct RowCell {
  enum class Kind : uint8_t { Null, Int, Real, Text, Blob };
  Kind kind = Kind::Null;
  uint32_t size = 0;  // of a text or blob
  union {
    int64_t i = 0;
    double r;
    std::size_t at;  // where a text's or blob's bytes start in PendingRows::bytes
  };
};
struct PendingRows {
  int columns = 0;
  std::size_t rows = 0;
  std::vector<RowCell> cells;  // row after row, `columns` a row
  std::string bytes;
  // Rows held elsewhere, in place of the cells (none then).
  std::shared_ptr<const HeldRows> held;
};
// Every value of the rows a number (not a NaN, which goes in as a Null).
bool OnlyNumbers(const PendingRows& rows);
// The statement that puts rows handed as PendingRows into these columns of
// the table ("INSERT INTO ... SELECT ... FROM hgn_rows(?1)"); fails for no
// column and for more than kRowsColumns columns.
Result<std::string> RowsInsertSql(std::string_view table, const std::vector<std::string>& columns);
// Makes kRowsFunction known to the connection.
Status RegisterRowsFunction(sqlite3* db);

// Status from the connection's last error, prefixed with what was being done.
Status SqlError(sqlite3* db, const char* what);
Status SqlError(sqlite3* db, const char* what, std::string_view sql);

// Binds v at 1-based index i.
Status BindValue(sqlite3* db, sqlite3_stmt* st, int i, const Value& v);
// Column i (0-based) of the statement's current row.
Value ColumnValue(sqlite3_stmt* st, int i);

// Prepares sql; persistent for statements kept by a cursor.
Status Prepare(sqlite3* db, std::string_view sql, sqlite3_stmt** out, bool persistent);

// RAII finalizer.
struct StmtHolder {
  sqlite3_stmt* st = nullptr;
  StmtHolder() = default;
  explicit StmtHolder(sqlite3_stmt* s) : st(s) {}
  StmtHolder(const StmtHolder&) = delete;
  StmtHolder& operator=(const StmtHolder&) = delete;
  ~StmtHolder() {
    if (st) sqlite3_finalize(st);
  }
};

// What Database's files (database.cpp, statements.cpp, tables.cpp, deferred.cpp,
// backup.cpp, savepoints.cpp) share.

inline Status ClosedError() { return Status::Error(QStringLiteral("database not open")); }

inline Status InvalidName(std::string_view name) {
  return Status::Error(QStringLiteral("invalid name: %1")
                           .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
}

inline bool Usable(const std::shared_ptr<Connection>& c) { return c && c->open && c->db; }

// A name is one table in all the schemas, made or not made yet (the engine
// would only refuse a name of the same schema).
Status NameFree(internal::Connection& c, const std::unordered_set<std::string>* names, std::string_view newName);

// The file of shard `index` beside the database file dbPath.
QString ShardFilePath(const QString& dbPath, int index);
// Attaches shard `index`: the file beside the database, or a private
// temporary database when file is empty.
Status AttachShard(Connection& c, int index, const QString& file);
// All shards, files beside a file database (made when missing) or private
// temporary ones beside a memory database.
Status AttachAllShards(Connection& c);
// Removes the shard files beside the database file dbPath.
void RemoveShardFiles(const QString& dbPath);
// No protection against power loss for a working copy, shards included.
void SynchronousOff(Connection& c);
// A working copy's pages held in memory up to 64 MiB per schema (taken only
// as pages are read): a drawing of thousands of objects is read again and
// again by each edit, and the engine's default of 2 MiB would send most of
// those reads back to the file.
void PageCacheLarge(Connection& c);
// A connection is used by one thread at a time (the shadow threads never
// touch a database), so it does without its own lock.
Result<std::shared_ptr<Connection>> OpenConnection(const QString& path, int flags);

}  // namespace hgn::db::internal
