#pragma once
// The working-database layer over SQLite: databases, SQL statements with bound
// values, the SAVEPOINT guard, table tests and table creation from templates.
// Record sets (positional cursors over one table) are in recordset.h.
//
// Conventions (ARCHITECTURE.md §3): kind tables have "id" INTEGER PRIMARY KEY
// (the row's position); every other table starts with a hidden
// "_ord" INTEGER PRIMARY KEY that keeps append order. Columns whose name starts
// with "_" are hidden from field lists, counts and whole-row copies; every walk
// orders by the table's INTEGER PRIMARY KEY (by rowid when it has none).
// Names are validated (names.h) and double-quoted; values are always bound.
// Nothing here throws: failures come back as Status / Result.
// A database (with its record sets and queries) is used by one thread at a
// time: its connection has no lock of its own.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/db/names.h"
#include "platform/db/value.h"

struct sqlite3_stmt;

namespace hgn::db {

namespace internal {
struct Connection;
struct Reach;
struct PendingRows;
struct RowCell;
}

class Recordset;
class Query;
class RowBlock;
class HeldRows;

enum class OpenMode { ReadWrite, ReadOnly };

// One column of a table as its declaration gives it.
struct ColumnInfo {
  std::string name;
  std::string declType;    // as declared ("INT16", "TEXT(50)", "INTEGER")
  ColType type = ColType::Any;
  bool notNull = false;
  std::string defaultSql;  // default value expression, empty when none
  bool isKey = false;      // the INTEGER PRIMARY KEY (rowid alias)
  bool hidden = false;     // name starts with "_"
};

// The folder of the data files beside the program: $HGN_DATA_DIR when set,
// else the program's own folder. DataFilePath("HGNtype.dat") joins the two.
QString DataDir();
QString DataFilePath(const QString& fileName);

// The version of the database engine the program runs on ("3.40.1").
QString EngineVersion();

// The folder CopyOfTemplate makes its copies in when it is given none: the
// program's working folder once one is set (empty: none), else the system's
// temporary folder.
void SetWorkingFolder(const QString& folder);
QString WorkingFolder();

// Deletes a database file and the shard files beside it (see
// CreateTableFromTemplate); a file that is not there is no failure.
void RemoveDatabaseFiles(const QString& path);

// Where a database stands: two marks are equal only on the same open
// connection with no change made through this layer between them (no open
// database has the mark ChangeMark{}).
struct ChangeMark {
  uint64_t connection = 0;
  uint64_t generation = 0;
  friend bool operator==(const ChangeMark&, const ChangeMark&) = default;
};

class Database {
 public:
  Database();
  ~Database();  // closes (and deletes the file when asked)
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing database file, with the shard files beside it.
  static Result<Database> Open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
  // Creates a new empty database file (an existing file at path is replaced).
  static Result<Database> Create(const QString& path);
  // A private in-memory database (tests, scratch work), its shards private
  // temporary databases.
  static Result<Database> OpenMemory();
  // "Compact a template into a working copy": copies the template (backup API)
  // into a new uniquely named file "<prefix>XXXXXX.tmp" in folder (the
  // system's temporary folder when empty) and opens it, with all its shards
  // as files beside it (those of the template copied). The copy is deleted
  // when it closes unless setDeleteOnClose(false) is called.
  static Result<Database> CopyOfTemplate(const QString& templatePath, const QString& prefix = QStringLiteral("tw"),
                                         const QString& folder = QString());
  // Opens an existing database file (with its shard files) as a working copy
  // made by CopyOfTemplate is kept: without protection against power loss,
  // deleted with its shards when it closes unless setDeleteOnClose(false).
  static Result<Database> OpenWorkingCopy(const QString& path);
  // The same into a given file name (an existing file there is replaced),
  // with only the shards the template has; the files are not deleted on close
  // unless asked.
  static Result<Database> CopyTemplateTo(const QString& templatePath, const QString& destPath);

  bool isOpen() const;
  // Changes with every change of the database made through this layer
  // (statements that write, rollbacks), so that a result read from it can
  // be kept while it holds still.
  ChangeMark Mark() const;
  // Where one table stands: two marks are equal only on the same open
  // connection with no change made through this layer between them that
  // may have reached the table (a change of a table named apart, a record
  // set's write to another table, leaves it as it was).
  ChangeMark TableMark(std::string_view table) const;
  QString path() const;
  void setDeleteOnClose(bool on);
  bool deleteOnClose() const;
  // Closes; record sets and queries still alive fail from now on. Deletes the
  // file and its shard files when deleteOnClose() is set.
  void Close();

  // One statement with values bound to ?1, ?2, ... (or ? in order).
  Status Exec(std::string_view sql, std::initializer_list<Value> params = {});
  Status Exec(std::string_view sql, const std::vector<Value>& params);
  // Several statements without parameters (schema text of tests and fixtures).
  Status ExecScript(std::string_view sql);
  // First column of the first row; Null when the statement gives no row.
  Result<Value> Scalar(std::string_view sql, std::initializer_list<Value> params = {});
  // A prepared statement for reading many rows (or repeating a change).
  Result<Query> Prepare(std::string_view sql);

  // An updatable positional record set over the table, on its first row
  // (Recordset::Eof() when it has none). Fails for an invalid name or a
  // missing table.
  Result<Recordset> OpenTable(std::string_view table);

  // True when a table has exactly this name, letter case included. Takes
  // constant time: the connection keeps the table names in step with the
  // schema. Never fails (a closed database has no tables).
  bool TableExists(std::string_view name);
  // Names of all tables in the database's own order (sqlite_ tables excluded).
  Result<std::vector<std::string>> TableNames();
  // Columns of a table in order, hidden ones included.
  Result<std::vector<ColumnInfo>> Columns(std::string_view table);

  // Creates table newName with the columns (names, types, NOT NULL, defaults,
  // key) of table templateName of the templates database, and no rows. The
  // template is found by an exact, case-sensitive comparison; when none has
  // that name, or a table newName exists already, nothing is created and the
  // result is a failure. A template without an INTEGER PRIMARY KEY gets the
  // hidden "_ord" key first. A per-object table (a name ending in a number in
  // parentheses, "SList(12)") goes into one of the database's shards when it
  // has them (internal.h); callers see no difference.
  Status CreateTableFromTemplate(std::string_view newName, Database& templates,
                                 std::string_view templateName);

  // The same with the table's first rows: rows[i] holds the values of
  // `columns` (named in the template) of row i. A table whose name needs
  // quoting ("SList(12)") and whose values are all integers is made in the
  // engine only when something first reaches it (internal.h tells when);
  // until then it takes no time to make and nothing can tell it from a made
  // one. Other names and values, a read-only database, and a savepoint begun
  // by a statement's own text make it at once.
  Status CreateDeferredTable(std::string_view newName, Database& templates, std::string_view templateName,
                             const std::vector<std::string>& columns, std::vector<Row> rows);

  // The same with rows of numbers given as a block (a whole table's worth,
  // as a RowAppender takes them), for a table of any name: made in the engine
  // when first reached as above (a statement whose text holds its name in
  // any letter case, quoted or not), its rows as the appender would store
  // them. Made at once when a value could be refused later (a NaN, a
  // template with constraints, a read-only database, a savepoint of a
  // statement's text). KeptRows and WriteKept leave such a table alone.
  Status CreateDeferredTable(std::string_view newName, Database& templates, std::string_view templateName,
                             const std::vector<std::string>& columns, RowBlock rows);

  // The rows of a table not made yet, as a SELECT of these columns in row
  // order would give them, read without making it; nothing when the table is
  // made (or missing), or when a value could come back otherwise than it was
  // given (only integers in columns that keep integers as they are, and only
  // columns that were given).
  std::optional<std::vector<Row>> KeptRows(std::string_view table, const std::vector<std::string_view>& columns);

  // Writes one value of a table not made yet, as an UPDATE of its row
  // number `row` (from 0, in row order) would, without making it: true when
  // written. Nothing is done (false) when the table is made or missing, or
  // when the value could read back otherwise than it was written (only an
  // integer into a column that was given and keeps integers as they are).
  // A rollback takes the value back as it takes back any change.
  bool WriteKept(std::string_view table, std::size_t row, std::string_view column, const Value& value);

  // Replaces every row of a table handed over as a block and not made yet,
  // as a DELETE of all its rows and an INSERT of these would (its keys
  // counted from 1 again), without making it: true when replaced. Nothing is
  // done (false) for any other table, for rows of another width, or for
  // rows that are not all numbers. A rollback takes the old rows back.
  bool ReplaceKept(std::string_view table, RowBlock rows);
  // The rows of a block put into an empty table of the main database, as a
  // RowAppender would put them (keys from 1): true when the table is given
  // up to the database to be made again with its columns and these rows
  // when first reached (as CreateDeferredTable), false when they went in at
  // once (a table that is not empty, has an index, a trigger or a clause
  // that could refuse a row, or rows that could be refused later).
  Result<bool> HandOverRows(std::string_view table, const std::vector<std::string>& columns, RowBlock rows);
  // Whether the table is one handed over as a block and not made yet.
  [[nodiscard]] bool KeptAsBlock(std::string_view table) const;
  // The number of rows of such a table; nothing for any other.
  [[nodiscard]] std::optional<std::size_t> KeptBlockRows(std::string_view table) const;

  // Drops the table; a missing table is a failure.
  Status DropTable(std::string_view name);
  // Empties the table ("DELETE FROM"); one held as a block of rows stays so.
  Status ClearTable(std::string_view name);

  // Writes a copy of the whole database into a file (replaced when present),
  // with its shard files beside it.
  Status BackupTo(const QString& destPath);
  // The file as it is to stay when the program ends without closing the
  // database (a signal): a transaction still open is rolled back, as the
  // engine would roll it back at the next open, and every table not made yet
  // is made with its rows, so that another connection finds every table
  // and row this one does.
  Status SettleForKeeping();

  // For the layer's own classes.
  const std::shared_ptr<internal::Connection>& connection() const { return conn_; }

 private:
  explicit Database(std::shared_ptr<internal::Connection> c);
  // The column list "(...)" of a CREATE TABLE statement for a table like
  // templateName of this (templates) database, as CreateTableFromTemplate
  // describes; kept while this database's schema does not change.
  Result<std::string> TemplateColumnsSql(std::string_view templateName);
  // A block's rows put into the table at once by its statement (BlockInsertSql).
  Status InsertBlock(const std::string& insertSql, const internal::PendingRows& rows);
  std::shared_ptr<internal::Connection> conn_;
};

// Creates a table from a template of the type database HGNtype.dat (opened
// read-only from templateFile for the call and closed again).
Status CreateTableFromTemplate(Database& target, std::string_view newName,
                               std::string_view templateName,
                               const QString& templateFile = DataFilePath(QStringLiteral("HGNtype.dat")));

// A prepared statement. Values bind to 1-based indices; Step() runs it.
class Query {
 public:
  Query();
  ~Query();
  Query(Query&&) noexcept;
  Query& operator=(Query&&) noexcept;
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Status Bind(int index1, const Value& v);
  // The same for a whole number or a real, without making a Value.
  Status BindInt64(int index1, int64_t v);
  Status BindDouble(int index1, double v);
  // A text given as its UTF-8 bytes, bound as Bind binds the text.
  Status BindText(int index1, const QByteArray& utf8);
  // Resets and binds all values from ?1 on.
  Status BindAll(std::initializer_list<Value> values);
  // true: a row is ready to read; false: done. A change made by a finished
  // step is final (inside the enclosing savepoint).
  Result<bool> Step();
  // Back to the start, bindings kept.
  void Reset();
  // The key (rowid) of the row the connection's last successful insert made.
  int64_t LastInsertKey() const;
  int ColumnCount() const;
  std::string ColumnName(int i) const;
  // Column i (0-based) of the current row; Null past the last column.
  Value Column(int i) const;
  // Column i as a number without making a Value, for reads of many rows:
  // an integer (into n) or a real (into r) as stored; Other for anything
  // else (Null, text, a blob, past the last column), which Column reads.
  enum class NumberKind : uint8_t { Int, Real, Other };
  NumberKind ColumnNumber(int i, int64_t& n, double& r) const;
  // Column i as a number as Value::asNumber gives it (0 for text, a blob,
  // Null), without making a Value.
  double ColumnAsNumber(int i) const;
  // Column i's UTF-8 bytes when it holds text, valid until the next step or
  // read of the column; nothing for any other cell.
  std::optional<std::string_view> ColumnTextBytes(int i) const;
  // Column i as ToInt16 and ToBool read its Value, a stored number taken
  // without making one (lists read a cell per object).
  Result<int16_t> ColumnInt16(int i) const;
  Result<bool> ColumnBool(int i) const;

 private:
  friend class Database;
  friend class RowAppender;
  // Binds the rows a RowAppender hands on (internal::PendingRows).
  Status BindRows(int index1, const void* rows);
  // The statement to the connection's kept ones (read-only) or finalized.
  void GiveBack();
  std::shared_ptr<internal::Connection> conn_;
  sqlite3_stmt* st_ = nullptr;
  uint64_t deferChecked_ = 0;  // the connection's deferUndos when its tables were last made
  bool changesTables_ = false;  // may create, drop or alter tables, or roll back
  bool widensReach_ = true;     // such a change may widen what writes reach
  std::shared_ptr<const internal::Reach> reach_;  // the tables a step may change
};

// Rows appended to one table many at a time: a statement of its own for
// each of thousands of rows costs more than the rows. The values of a row
// are given in turn, one for each column named at Open, and the row ended
// with EndRow. Each row is stored as an INSERT of the same values bound to
// its parameters stores it (converted by the columns' types, its key given
// by the table), the rows in the order given. Rows reach the table when
// Flush succeeds, or unasked when many are waiting; rows still waiting when
// the appender goes, and the values of a row not ended, are dropped.
class RowAppender {
 public:
  RowAppender();
  ~RowAppender();
  RowAppender(RowAppender&&) noexcept;
  RowAppender& operator=(RowAppender&&) noexcept;
  RowAppender(const RowAppender&) = delete;
  RowAppender& operator=(const RowAppender&) = delete;

  // How rows waiting are handed on unasked: at once, or by a thread of
  // their own while the caller goes on giving rows. In the background the
  // caller uses the database for nothing else until Flush (or the
  // appender's end); a statement that fails there is reported by a later
  // EndRow or by Flush (the rows given after it go on).
  enum class Handing { AtOnce, Background };
  // Fails for a missing table or column, and for more than 64 columns.
  static Result<RowAppender> Open(Database& db, std::string_view table, const std::vector<std::string>& columns,
                                  Handing handing = Handing::AtOnce);

  void Int(int64_t v);
  void Real(double v);
  // A text given as its UTF-8 bytes.
  void Text(const QByteArray& utf8);
  void Null();
  // Any value, by its kind.
  void Add(const Value& v);
  // Fails when the row's values are not one for each column (the row is
  // dropped), or when the rows waiting are handed on and fail.
  Status EndRow();
  // Appends the rows waiting. On a failure none of them is in the table.
  Status Flush();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Rows of numbers held elsewhere that a RowBlock hands on as they are: the
// block refers to them instead of holding a copy of every value.
class HeldRows {
 public:
  // Where one row's values go, one for each column in turn (values beyond
  // the last column are dropped, columns not given are Null).
  class Out {
   public:
    Out(internal::RowCell* at, internal::RowCell* end) : at_(at), end_(end) {}
    void Int(int64_t v);
    void Real(double v);

   private:
    internal::RowCell* at_;
    internal::RowCell* end_;
  };
  virtual ~HeldRows() = default;
  [[nodiscard]] virtual std::size_t rows() const = 0;
  // The values of row `row` (below rows()), one for each column.
  virtual void Row(std::size_t row, Out& out) const = 0;
  // No value is a NaN (which would go in as a Null).
  [[nodiscard]] virtual bool OnlyNumbers() const = 0;
};

// Rows of numbers for Database::CreateDeferredTable: the values of a row
// given in turn, one for each column, and the row ended with EndRow; or
// rows held elsewhere, which such a block takes no more rows after.
class RowBlock {
 public:
  explicit RowBlock(int columns, std::size_t rowsExpected = 0);
  RowBlock(int columns, std::shared_ptr<const HeldRows> held);
  ~RowBlock();
  RowBlock(RowBlock&&) noexcept;
  RowBlock& operator=(RowBlock&&) noexcept;
  RowBlock(const RowBlock&) = delete;
  RowBlock& operator=(const RowBlock&) = delete;

  void Int(int64_t v);
  void Real(double v);
  // Fails when the row's values are not one for each column (the row is
  // dropped).
  Status EndRow();
  [[nodiscard]] std::size_t rows() const;
  [[nodiscard]] int columns() const;

 private:
  friend class Database;
  std::shared_ptr<internal::PendingRows> rows_;
};

// One transaction for one command, nested-safe: SAVEPOINT on construction;
// Commit() releases it; the destructor rolls back everything since the
// savepoint unless Commit() succeeded.
class Savepoint {
 public:
  explicit Savepoint(Database& db);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;

  // Whether the savepoint was started (false: the database was closed or
  // SQLite refused; Commit then fails).
  const Status& status() const { return begin_; }
  bool active() const { return active_; }
  Status Commit();
  Status Rollback();

 private:
  std::shared_ptr<internal::Connection> conn_;
  std::string name_;
  Status begin_;
  bool active_ = false;
  std::size_t deferMark_ = 0;  // the connection's log of kept tables at the start
};

// Many statements as one transaction, for a walk that reads (or rewrites)
// row after row: outside a transaction every statement takes and gives back
// the file's lock and checks whether the file changed, which costs far more
// than reading a row. Opens a savepoint when no transaction is open (inside
// one it does nothing) and releases it at the end of the scope, keeping
// every change made meanwhile, exactly as if each had been made on its own.
class Batch {
 public:
  explicit Batch(Database& db);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  std::shared_ptr<internal::Connection> conn_;
  std::string name_;
};

}  // namespace hgn::db
