// Statements run on a Database and their reach: what each may change, the
// tables not made yet that it reaches made first, and Query.
#include "platform/db/database.h"

#include <memory>

#include "platform/db/internal.h"

namespace hgn::db {

namespace internal {

// The text is whatever the connection reports at the moment of the call; a null handle gives
// "database closed" instead. Both parts go into one arg call, so a "%1" inside the message is not
// replaced in its turn.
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

// i counts from 1, as SQLite numbers its parameters, while ColumnValue counts its columns from 0.
Status BindValue(sqlite3* db, sqlite3_stmt* st, int i, const Value& v) {
  int rc = SQLITE_OK;
  switch (v.kind()) {
    case Value::Kind::Null: rc = sqlite3_bind_null(st, i); break;
    case Value::Kind::Int: rc = sqlite3_bind_int64(st, i, v.asInt()); break;
    case Value::Kind::Real: rc = sqlite3_bind_double(st, i, v.asReal()); break;
    case Value::Kind::Text: {
      QByteArray u = v.asText().toUtf8();
      // u dies at the end of this case, before the statement is stepped, so SQLITE_TRANSIENT makes
      // SQLite take its own copy. The blob below needs the same.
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
      // The byte count is asked for after the text: sqlite3_column_text may convert the cell to
      // UTF-8, and n must be the length of that form.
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
  // The length is passed because a string_view need not end in a zero byte. With no tail pointer
  // asked for, only the first statement of the text is compiled.
  int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                              persistent ? SQLITE_PREPARE_PERSISTENT : 0, out, nullptr);
  if (rc != SQLITE_OK) {
    Status s = SqlError(db, "prepare", sql);
    if (*out) sqlite3_finalize(*out);
    *out = nullptr;
    return s;
  }
  // Blank or comment-only text compiles without an error but gives no statement. Failing here
  // means that an ok Status always comes with a non-null *out.
  if (!*out) return Status::Error(QStringLiteral("empty statement"));
  return Ok();
}

}  // namespace internal

using internal::ClosedError;
using internal::Connection;
using internal::StmtHolder;
using internal::Usable;

namespace {

// The first word of a statement, after blanks and comments.
std::string_view FirstWord(std::string_view sql) {
  // For "-- x\n DROP TABLE t" the loop skips the comment and the blank, i stops at the D, and the
  // letters up to the next blank give "DROP".
  std::size_t i = 0;
  while (i < sql.size()) {
    const char ch = sql[i];
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f') {
      ++i;
    } else if (sql.substr(i, 2) == "--") {
      // A comment that never ends runs to the end of the text, which leaves an empty word that
      // matches no keyword.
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
  // True is the wider answer: an unknown reach or an empty table list gives it whatever the first
  // word is. Only a CREATE with a known, non-empty reach gives false.
  return !(reach.known && !reach.tables.empty() && NamesEqualNoCase(FirstWord(sql), "CREATE"));
}

// For statements run once, from their text. A Query works out both flags when it is prepared and
// passes them to the other overload on each step.
void AfterStatement(Connection& c, std::string_view sql, const internal::Reach& reach) {
  AfterStatement(c, ChangesTables(sql), WidensReach(sql, reach));
}

// Prepares a statement and gathers the tables it may change.
Status PrepareGathering(Connection& c, std::string_view sql, sqlite3_stmt** out, internal::Reach& reach) {
  reach.reachGen = c.reachGen;
  // c.gathering points at the caller's local reach, so it is set only while the statement is
  // compiled and cleared whether or not that succeeds; left set, it would dangle once the caller
  // returns.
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
  // Only the leading word decides, in either case of letters: "begin immediate" gives "begin" and
  // has every table made, while an INSERT goes on to MaterialiseFor with its own text.
  const std::string_view word = FirstWord(sql);
  for (const char* w : {"SAVEPOINT", "RELEASE", "ROLLBACK", "BEGIN", "COMMIT", "END"}) {
    if (NamesEqualNoCase(word, w)) {
      c.rawTransaction = true;
      return c.MaterialiseAll();
    }
  }
  return c.MaterialiseFor(sql);
}

}  // namespace

Status Database::Exec(std::string_view sql, std::initializer_list<Value> params) {
  // The vector is built explicitly so that the call picks the overload below and does not come
  // back to this one.
  return Exec(sql, std::vector<Value>(params));
}

Status Database::Exec(std::string_view sql, const std::vector<Value>& params) {
  if (!Usable(conn_)) return ClosedError();
  // This comes before the compile, which looks up table names and would fail on a table not made
  // yet.
  Status s = BeforeStatement(*conn_, sql);
  if (!s.ok()) return s;
  sqlite3_stmt* raw = nullptr;
  internal::Reach reach;
  s = PrepareGathering(*conn_, sql, &raw, reach);
  if (!s.ok()) return s;
  StmtHolder st(raw);
  for (std::size_t i = 0; i < params.size(); ++i) {
    // params[0] goes to parameter 1. A value too many fails to bind and returns before anything
    // has run; a parameter given no value stays NULL.
    s = internal::BindValue(conn_->db, raw, static_cast<int>(i + 1), params[i]);
    if (!s.ok()) return s;
  }
  conn_->Touch(reach);
  int rc;
  // Rows are thrown away, but the stepping must go on to SQLITE_DONE, as a statement that returns
  // rows is finished only there.
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
  }
  // This runs before rc is looked at, so the connection's bookkeeping is brought up to date after
  // a failed statement too.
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
  // sqlite3_exec takes a zero-terminated string, which the view does not promise.
  std::string text(sql);
  char* err = nullptr;
  // The statements are not compiled one by one here, so there is no Reach to narrow this to.
  conn_->Touch();
  int rc = sqlite3_exec(conn_->db, text.c_str(), nullptr, nullptr, &err);
  // sqlite3_exec stops at the first failure, but the statements before it have run and may have
  // changed tables, so the names are forgotten whatever rc is.
  conn_->ForgetTableNames();
  conn_->SettleDeferred();
  if (rc != SQLITE_OK) {
    Status s = Status::Error(QStringLiteral("exec: ") + QString::fromUtf8(err ? err : "error"));
    // The message was allocated by SQLite and must go back through sqlite3_free, after the Status
    // has taken its text.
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
  // Unlike Exec, a statement that only reads leaves the database's mark alone.
  if (!sqlite3_stmt_readonly(raw)) conn_->Touch(reach);
  int rc = sqlite3_step(raw);
  AfterStatement(*conn_, sql, reach);
  // The statement has been stepped once and not reset, so its first row is still there to read. No
  // row at all gives a Null Value, which the caller cannot tell from a stored NULL.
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
  // A kept statement is used without compiling it again, so nothing is gathered and reach stays as
  // constructed.
  q.st_ = conn_->TakeKeptQuery(sql);
  if (q.st_ == nullptr) {
    s = PrepareGathering(*conn_, sql, &q.st_, reach);
    if (!s.ok()) return s;
  }
  // The local reach is moved from here on; WidensReach below therefore reads *q.reach_.
  q.reach_ = std::make_shared<const internal::Reach>(std::move(reach));
  q.conn_ = conn_;
  // Step() compares this count with the connection's to learn whether a rollback has undone
  // deferred tables since.
  q.deferChecked_ = conn_->deferUndos;
  q.changesTables_ = ChangesTables(sql);
  q.widensReach_ = WidensReach(sql, *q.reach_);
  return q;
}

// ---------------------------------------------------------------- Query

Query::Query() = default;
Query::~Query() { GiveBack(); }

// The statement goes to the connection under its own SQL text, for TakeKeptQuery to find, or is
// finalized when there is no connection or text. Clearing st_ makes a second call do nothing.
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
  // Without this both objects would give back the same statement.
  o.st_ = nullptr;
}
Query& Query::operator=(Query&& o) noexcept {
  if (this != &o) {
    // The old statement goes back first, while conn_ is still the connection it belongs to.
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

// rows must point to an internal::PendingRows, since RowsFilter casts it back to that. SQLite
// hands the pointer over only when both sides name the same type string, here kRowsFunction. It
// neither copies nor frees the rows, so they must stay alive and unchanged until the statement is
// reset.
Status Query::BindRows(int index1, const void* rows) {
  if (!st_ || !Usable(conn_)) return ClosedError();
  if (sqlite3_bind_pointer(st_, index1, const_cast<void*>(rows), internal::kRowsFunction, nullptr) != SQLITE_OK)
    return internal::SqlError(conn_->db, "bind");
  return Ok();
}

Status Query::BindAll(std::initializer_list<Value> values) {
  if (!st_ || !Usable(conn_)) return ClosedError();
  // SQLite refuses to bind to a statement in the middle of its rows, hence the reset. Clearing
  // then keeps old values out: BindAll({5}) on a statement with two parameters leaves the second
  // NULL, not its value from the last run.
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
    // Reached only when the tables could be made, so after a failure the next Step() tries again.
    deferChecked_ = conn_->deferUndos;
  }
  const bool writes = !sqlite3_stmt_readonly(st_);
  // The mark is made before each writing step, and only for the tables in reach_ when there is
  // one.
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
  // The error text is taken first; the reset then leaves the statement ready to be bound and
  // stepped again.
  sqlite3_reset(st_);
  return s;
}

void Query::Reset() {
  // Bindings survive this, so a following Step() runs again with the same values.
  if (st_) sqlite3_reset(st_);
}

// The key belongs to the connection, not to this query: another insert on it in between changes
// the answer.
int64_t Query::LastInsertKey() const { return Usable(conn_) ? sqlite3_last_insert_rowid(conn_->db) : 0; }

int Query::ColumnCount() const { return st_ ? sqlite3_column_count(st_) : 0; }

std::string Query::ColumnName(int i) const {
  const char* n = st_ ? sqlite3_column_name(st_, i) : nullptr;
  return n ? n : "";
}

Value Query::Column(int i) const {
  // sqlite3_data_count is 0 while there is no current row, so a read before the first step or
  // after the last row gives Null.
  if (!st_ || i < 0 || i >= sqlite3_data_count(st_)) return Value();
  return internal::ColumnValue(st_, i);
}

// Only the output that matches the returned kind is written; for Other both n and r keep what the
// caller put there.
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

// Text is not parsed: a cell holding the text "12" gives 0.0, as do NULL and a blob. Integers
// beyond 2^53 may be rounded.
double Query::ColumnAsNumber(int i) const {
  int64_t n = 0;
  double r = 0.0;
  switch (ColumnNumber(i, n, r)) {
    case NumberKind::Int: return static_cast<double>(n);
    case NumberKind::Real: return r;
    default: return 0.0;
  }
}

// The view points into SQLite's own memory and nothing is copied, so it must not be used after the
// next Step() or Reset(), or once the query is gone.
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
  // Small integers take this short way without building a Value. Anything else, such as 40000, a
  // real or a NULL, is left to ToInt16 to judge.
  if (ColumnNumber(i, n, r) == NumberKind::Int && n >= INT16_MIN && n <= INT16_MAX) return static_cast<int16_t>(n);
  return ToInt16(Column(i));
}

Result<bool> Query::ColumnBool(int i) const {
  int64_t n = 0;
  double r = 0.0;
  switch (ColumnNumber(i, n, r)) {
    case NumberKind::Int: return n != 0;
    // A real is compared as it is, not cut to an integer first, so 0.5 is true.
    case NumberKind::Real: return r != 0.0;
    case NumberKind::Other: break;
  }
  return ToBool(Column(i));
}

}  // namespace hgn::db
