// Tables held until something reaches them: handed over with their rows or
// a block of rows, kept by the connection, made when a statement first
// reaches them, and taken back by a rollback.
#include "platform/db/database.h"

#include <algorithm>

#include "platform/db/internal.h"

namespace hgn::db {

namespace internal {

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

}  // namespace internal

using internal::ClosedError;
using internal::InvalidName;
using internal::NameFree;
using internal::StmtHolder;
using internal::Usable;

namespace {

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
  const bool defer = internal::OnlyNumbers(*rows.rows_) && BodyTakesAnyNumbers(*body, columns) &&
                     !conn_->rawTransaction && sqlite3_db_readonly(conn_->db, "main") == 0;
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
               internal::OnlyNumbers(*rows.rows_);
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
  if (!internal::OnlyNumbers(*rows.rows_)) return false;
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

}  // namespace hgn::db
