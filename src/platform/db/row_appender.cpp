// RowAppender, and the table-valued function that gives its waiting rows to
// one INSERT ... SELECT: the engine reads each value straight from the
// appender's cells, without a bind call a value and a statement a row.
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/db/database.h"
#include "platform/db/internal.h"

namespace hgn::db {

namespace internal {

namespace {

// A cell of the rows, as a bound value of its kind would give it.
void ResultCell(sqlite3_context* ctx, const PendingRows& rows, const RowCell& c) {
  switch (c.kind) {
    case RowCell::Kind::Null: sqlite3_result_null(ctx); break;
    case RowCell::Kind::Int: sqlite3_result_int64(ctx, c.i); break;
    case RowCell::Kind::Real: sqlite3_result_double(ctx, c.r); break;
    case RowCell::Kind::Text:
      sqlite3_result_text64(ctx, rows.bytes.data() + c.at, c.size, SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    case RowCell::Kind::Blob: sqlite3_result_blob64(ctx, rows.bytes.data() + c.at, c.size, SQLITE_TRANSIENT); break;
  }
}

struct RowsCursor {
  sqlite3_vtab_cursor base{};
  const PendingRows* rows = nullptr;
  std::size_t at = 0;
  // Rows held elsewhere: the values of row heldAt, given once for all its
  // columns.
  std::vector<RowCell> held;
  std::size_t heldAt = 0;
  bool heldGiven = false;
};

int RowsConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**) {
  std::string sql = "CREATE TABLE x(";
  for (int i = 0; i < kRowsColumns; ++i) {
    sql += 'c';
    sql += std::to_string(i);
    sql += ", ";
  }
  sql += "rows HIDDEN)";
  const int rc = sqlite3_declare_vtab(db, sql.c_str());
  if (rc != SQLITE_OK) return rc;
  auto* table = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
  if (table == nullptr) return SQLITE_NOMEM;
  std::memset(table, 0, sizeof(sqlite3_vtab));
  *out = table;
  return SQLITE_OK;
}

int RowsDisconnect(sqlite3_vtab* table) {
  sqlite3_free(table);
  return SQLITE_OK;
}

// Only a read given its rows: "FROM hgn_rows(?)".
int RowsBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn == kRowsColumns && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
      info->aConstraintUsage[i].argvIndex = 1;
      info->aConstraintUsage[i].omit = 1;
      info->estimatedCost = 1;
      return SQLITE_OK;
    }
  }
  return SQLITE_CONSTRAINT;
}

int RowsOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = &(new RowsCursor)->base;
  return SQLITE_OK;
}

int RowsClose(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<RowsCursor*>(cursor);
  return SQLITE_OK;
}

int RowsFilter(sqlite3_vtab_cursor* cursor, int, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<RowsCursor*>(cursor);
  c->rows = argc > 0 ? static_cast<const PendingRows*>(sqlite3_value_pointer(argv[0], kRowsFunction)) : nullptr;
  c->at = 0;
  c->heldGiven = false;
  return SQLITE_OK;
}

int RowsNext(sqlite3_vtab_cursor* cursor) {
  ++reinterpret_cast<RowsCursor*>(cursor)->at;
  return SQLITE_OK;
}

int RowsEof(sqlite3_vtab_cursor* cursor) {
  const auto* c = reinterpret_cast<RowsCursor*>(cursor);
  return c->rows == nullptr || c->at >= c->rows->rows;
}

int RowsColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int i) {
  auto* c = reinterpret_cast<RowsCursor*>(cursor);
  if (c->rows == nullptr || i < 0 || i >= c->rows->columns) {
    sqlite3_result_null(ctx);
  } else if (c->rows->held) {
    if (!c->heldGiven || c->heldAt != c->at) {
      c->held.assign(static_cast<std::size_t>(c->rows->columns), RowCell{});
      HeldRows::Out out(c->held.data(), c->held.data() + c->held.size());
      c->rows->held->Row(c->at, out);
      c->heldAt = c->at;
      c->heldGiven = true;
    }
    ResultCell(ctx, *c->rows, c->held[static_cast<std::size_t>(i)]);
  } else {
    const std::size_t columns = static_cast<std::size_t>(c->rows->columns);
    ResultCell(ctx, *c->rows, c->rows->cells[c->at * columns + static_cast<std::size_t>(i)]);
  }
  return SQLITE_OK;
}

int RowsRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(reinterpret_cast<RowsCursor*>(cursor)->at);
  return SQLITE_OK;
}

// Eponymous only (no xCreate): there is nothing to make, and nothing can
// write through it.
const sqlite3_module kRowsModule = {
    0,               // iVersion
    nullptr,         // xCreate
    RowsConnect,     // xConnect
    RowsBestIndex,   // xBestIndex
    RowsDisconnect,  // xDisconnect
    RowsDisconnect,  // xDestroy
    RowsOpen,        // xOpen
    RowsClose,       // xClose
    RowsFilter,      // xFilter
    RowsNext,        // xNext
    RowsEof,         // xEof
    RowsColumn,      // xColumn
    RowsRowid,       // xRowid
    nullptr,         // xUpdate
    nullptr,         // xBegin
    nullptr,         // xSync
    nullptr,         // xCommit
    nullptr,         // xRollback
    nullptr,         // xFindFunction
    nullptr,         // xRename
    nullptr,         // xSavepoint
    nullptr,         // xRelease
    nullptr,         // xRollbackTo
    nullptr,         // xShadowName
};

}  // namespace

bool OnlyNumbers(const PendingRows& rows) {
  if (rows.held) return rows.held->OnlyNumbers();
  // A NaN goes in as a Null, which a column may refuse.
  for (const RowCell& c : rows.cells)
    if (c.kind != RowCell::Kind::Int && (c.kind != RowCell::Kind::Real || std::isnan(c.r))) return false;
  return true;
}

Status RegisterRowsFunction(sqlite3* db) {
  if (sqlite3_create_module_v2(db, kRowsFunction, &kRowsModule, nullptr, nullptr) != SQLITE_OK)
    return SqlError(db, "rows function");
  return Ok();
}

}  // namespace internal

namespace {
// Rows are handed on once this many values wait: enough that a statement's
// own cost is nothing beside its rows, few enough to stay in the cache.
constexpr std::size_t kFlushCells = 8192;
// Handed on in the background, fewer and larger: each goes to a thread.
constexpr std::size_t kBackgroundCells = 32768;
}  // namespace

struct RowAppender::Impl {
  Query q;
  internal::PendingRows rows;
  // In the background: the rows the engine is taking meanwhile, taken by a
  // thread of the appender's own (made at the first hand-over, kept to the
  // end: a thread a statement would cost more than some of the statements),
  // and the outcome of their statement.
  bool background = false;
  internal::PendingRows taken;
  std::thread worker;
  std::mutex lock;
  std::condition_variable changed;
  bool pending = false;  // `taken` waits for the worker or is being handed on
  bool stop = false;
  Status outcome;

  ~Impl() {
    if (!worker.joinable()) return;
    {
      const std::lock_guard<std::mutex> l(lock);
      stop = true;
    }
    changed.notify_all();
    worker.join();  // after the rows waiting for it
  }

  void Bytes(internal::RowCell::Kind kind, const char* data, qsizetype size) {
    internal::RowCell& c = rows.cells.emplace_back();
    c.kind = kind;
    c.at = rows.bytes.size();
    c.size = static_cast<uint32_t>(size);
    rows.bytes.append(data, static_cast<std::size_t>(size));
  }

  // One statement for the rows given; they are emptied.
  Status Hand(internal::PendingRows& r) {
    q.Reset();
    Status s = q.BindRows(1, &r);
    if (s.ok()) {
      auto stepped = q.Step();
      if (!stepped.ok()) s = stepped.status();
    }
    q.Reset();
    r.cells.clear();
    r.bytes.clear();
    r.rows = 0;
    return s;
  }

  void Work() {
    std::unique_lock<std::mutex> l(lock);
    for (;;) {
      changed.wait(l, [this] { return pending || stop; });
      if (pending) {
        l.unlock();
        Status s = Hand(taken);
        l.lock();
        outcome = s;
        pending = false;
        changed.notify_all();
      } else {
        return;
      }
    }
  }

  // Waits for the rows handed on in the background; their outcome.
  Status Taken() {
    if (!worker.joinable()) return Ok();
    std::unique_lock<std::mutex> l(lock);
    changed.wait(l, [this] { return !pending; });
    Status s = outcome;
    outcome = Ok();
    return s;
  }

  // The rows waiting go to the engine on the appender's thread while more
  // are given; the database is not used otherwise until they are taken. A
  // failure of the rows handed on before is reported here; these go on all
  // the same, as rows handed on at once after a failed statement do.
  Status HandInBackground() {
    Status s = Taken();
    std::swap(rows, taken);
    if (!worker.joinable()) {
      try {
        worker = std::thread([this] { Work(); });
      } catch (const std::system_error&) {
        // No thread to be had: here and now.
        if (Status h = Hand(taken); s.ok()) s = h;
        rows.cells.reserve(kBackgroundCells + static_cast<std::size_t>(rows.columns));
        return s;
      }
    }
    {
      const std::lock_guard<std::mutex> l(lock);
      pending = true;
    }
    changed.notify_all();
    rows.cells.reserve(kBackgroundCells + static_cast<std::size_t>(rows.columns));
    return s;
  }
};

RowBlock::RowBlock(int columns, std::size_t rowsExpected) : rows_(std::make_shared<internal::PendingRows>()) {
  rows_->columns = columns;
  if (columns > 0) rows_->cells.reserve(rowsExpected * static_cast<std::size_t>(columns));
}
RowBlock::RowBlock(int columns, std::shared_ptr<const HeldRows> held)
    : rows_(std::make_shared<internal::PendingRows>()) {
  rows_->columns = columns;
  rows_->rows = held ? held->rows() : 0;
  rows_->held = std::move(held);
}
RowBlock::~RowBlock() = default;
RowBlock::RowBlock(RowBlock&&) noexcept = default;
RowBlock& RowBlock::operator=(RowBlock&&) noexcept = default;

void RowBlock::Int(int64_t v) {
  internal::RowCell& c = rows_->cells.emplace_back();
  c.kind = internal::RowCell::Kind::Int;
  c.i = v;
}

void RowBlock::Real(double v) {
  internal::RowCell& c = rows_->cells.emplace_back();
  c.kind = internal::RowCell::Kind::Real;
  c.r = v;
}

Status RowBlock::EndRow() {
  internal::PendingRows& r = *rows_;
  if (r.held) {
    r.cells.clear();
    return Status::Error(QStringLiteral("a block of rows held elsewhere takes no more rows"));
  }
  const std::size_t ended = r.rows * static_cast<std::size_t>(r.columns);
  if (r.columns <= 0 || r.cells.size() != ended + static_cast<std::size_t>(r.columns)) {
    const std::size_t given = r.cells.size() - ended;
    r.cells.resize(ended);
    return Status::Error(QStringLiteral("a row of %1 values for %2 columns").arg(given).arg(r.columns));
  }
  ++r.rows;
  return Ok();
}

void HeldRows::Out::Int(int64_t v) {
  if (at_ == end_) return;
  at_->kind = internal::RowCell::Kind::Int;
  at_->i = v;
  ++at_;
}

void HeldRows::Out::Real(double v) {
  if (at_ == end_) return;
  at_->kind = internal::RowCell::Kind::Real;
  at_->r = v;
  ++at_;
}

std::size_t RowBlock::rows() const { return rows_ ? rows_->rows : 0; }
int RowBlock::columns() const { return rows_ ? rows_->columns : 0; }

RowAppender::RowAppender() = default;
RowAppender::~RowAppender() = default;
RowAppender::RowAppender(RowAppender&&) noexcept = default;
RowAppender& RowAppender::operator=(RowAppender&&) noexcept = default;

Result<std::string> internal::RowsInsertSql(std::string_view table, const std::vector<std::string>& columns) {
  if (columns.empty() || columns.size() > static_cast<std::size_t>(kRowsColumns))
    return Status::Error(QStringLiteral("rows of %1 columns cannot be appended").arg(columns.size()));
  std::string names, values;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) {
      names += ", ";
      values += ", ";
    }
    names += Quoted(columns[i]);
    values += 'c';
    values += std::to_string(i);
  }
  return "INSERT INTO " + Quoted(table) + " (" + names + ") SELECT " + values + " FROM " + kRowsFunction + "(?1)";
}

Result<RowAppender> RowAppender::Open(Database& db, std::string_view table, const std::vector<std::string>& columns,
                                      Handing handing) {
  auto sql = internal::RowsInsertSql(table, columns);
  if (!sql.ok()) return sql.status();
  auto q = db.Prepare(*sql);
  if (!q.ok()) return q.status();
  RowAppender a;
  a.d_ = std::make_unique<Impl>();
  a.d_->q = std::move(q).value();
  a.d_->rows.columns = static_cast<int>(columns.size());
  a.d_->taken.columns = a.d_->rows.columns;
  a.d_->background = handing == Handing::Background;
  a.d_->rows.cells.reserve((a.d_->background ? kBackgroundCells : kFlushCells) + columns.size());
  return a;
}

void RowAppender::Int(int64_t v) {
  internal::RowCell& c = d_->rows.cells.emplace_back();
  c.kind = internal::RowCell::Kind::Int;
  c.i = v;
}

void RowAppender::Real(double v) {
  internal::RowCell& c = d_->rows.cells.emplace_back();
  c.kind = internal::RowCell::Kind::Real;
  c.r = v;
}

void RowAppender::Text(const QByteArray& utf8) {
  d_->Bytes(internal::RowCell::Kind::Text, utf8.constData(), utf8.size());
}

void RowAppender::Null() { d_->rows.cells.emplace_back(); }

void RowAppender::Add(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: Null(); break;
    case Value::Kind::Int: Int(v.asInt()); break;
    case Value::Kind::Real: Real(v.asReal()); break;
    case Value::Kind::Text: Text(v.asText().toUtf8()); break;
    case Value::Kind::Blob: {
      const QByteArray b = v.asBlob();
      d_->Bytes(internal::RowCell::Kind::Blob, b.constData(), b.size());
      break;
    }
  }
}

Status RowAppender::EndRow() {
  if (!d_) return Status::Error(QStringLiteral("appender not open"));
  internal::PendingRows& r = d_->rows;
  const std::size_t ended = r.rows * static_cast<std::size_t>(r.columns);
  if (r.cells.size() != ended + static_cast<std::size_t>(r.columns)) {
    const std::size_t given = r.cells.size() - ended;
    r.cells.resize(ended);
    return Status::Error(QStringLiteral("a row of %1 values for %2 columns").arg(given).arg(r.columns));
  }
  ++r.rows;
  if (d_->background) return r.cells.size() >= kBackgroundCells ? d_->HandInBackground() : Ok();
  return r.cells.size() >= kFlushCells ? Flush() : Ok();
}

Status RowAppender::Flush() {
  if (!d_) return Status::Error(QStringLiteral("appender not open"));
  internal::PendingRows& r = d_->rows;
  r.cells.resize(r.rows * static_cast<std::size_t>(r.columns));
  // Rows handed on in the background are in the table first; a failure of
  // theirs is reported here.
  const Status before = d_->Taken();
  if (r.rows == 0) {
    r.bytes.clear();
    return before;
  }
  Status s = d_->Hand(r);
  return before.ok() ? s : before;
}

}  // namespace hgn::db
