// The tables a Database holds: the catalogue of their names, their columns,
// tables made from a template's columns, dropped and emptied.
#include "platform/db/database.h"

#include "platform/db/internal.h"

namespace hgn::db {

namespace internal {

// The number is a counter SQLite changes with each schema change, so an equal number means a
// remembered catalogue still holds. The statement is prepared once and kept. A result of -1 stands
// for a closed connection or a failed read, and callers must not take it for a version.
int64_t Connection::SchemaVersion() {
  if (!db) return -1;
  if (!schemaVersionStmt && !Prepare(db, "PRAGMA schema_version", &schemaVersionStmt, true).ok()) return -1;
  int64_t v = -1;
  if (sqlite3_step(schemaVersionStmt) == SQLITE_ROW) v = sqlite3_column_int64(schemaVersionStmt, 0);
  // Ends the read, so that the kept statement holds no lock on the file between calls and can be
  // stepped again.
  sqlite3_reset(schemaVersionStmt);
  return v;
}

// Ask this before running a statement that changes the schema: afterwards the counter has moved
// and a set that was right would look stale.
bool Connection::TableNamesCurrent() {
  return tableNamesValid && SchemaVersion() == tableNamesVersion;
}

// Hands out the connection's own set, read again only when the schema version has moved. Null
// means that the catalogue could not be read, which is not the same as an empty one. The set
// changes under the caller at the next NoteTable or refill.
const std::unordered_set<std::string>* Connection::TableNameSet() {
  const int64_t version = SchemaVersion();
  if (version < 0) return nullptr;
  if (tableNamesValid && version == tableNamesVersion) return &tableNames;
  std::string sql = "SELECT name FROM main.sqlite_master WHERE type='table'";
  // Each attached shard has a catalogue of its own, so main's alone would miss the tables that
  // live in shards.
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
  // A step that failed midway leaves the set half filled, and it must not pass for the whole
  // catalogue later.
  if (rc != SQLITE_DONE) {
    tableNamesValid = false;
    return nullptr;
  }
  tableNamesValid = true;
  // This is the version read before the query. If the schema changed in between, the next
  // comparison differs and the names are read again.
  tableNamesVersion = version;
  return &tableNames;
}

// Updates the set for one table made or dropped, which spares reading the whole catalogue again.
// wasCurrent must be found before the change ran. If the set matched version 7 and a create moved
// it to 8, the name is added and 8 recorded; if it was already behind, other changes may be
// missing too, so it is given up.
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

// With null names only the deferred tables are checked, and a clash in the file is left for CREATE
// TABLE to report. The set compares names exactly, so one that differs only in case also gets past
// it and is refused by SQLite.
Status NameFree(internal::Connection& c, const std::unordered_set<std::string>* names, std::string_view newName) {
  if ((names && names->count(std::string(newName)) > 0) || c.deferred.count(internal::NameKey(newName)) > 0)
    return Status::Error(QStringLiteral("table %1 already exists")
                             .arg(QString::fromUtf8(newName.data(), static_cast<qsizetype>(newName.size()))));
  return Ok();
}

}  // namespace internal

using internal::ClosedError;
using internal::InvalidName;
using internal::NameFree;
using internal::Shard;
using internal::StmtHolder;
using internal::Usable;

bool Database::TableExists(std::string_view name) {
  if (!Usable(conn_)) return false;
  // A deferred table is not in SQLite's catalogue yet, so it is answered from here without making
  // it. It is found by its key, but counts only if spelled exactly as asked.
  if (!conn_->deferred.empty()) {
    auto kept = conn_->deferred.find(internal::NameKey(name));
    if (kept != conn_->deferred.end() && kept->second.name == name) return true;
  }
  // A catalogue that can't be read gives false, just as a missing table does.
  const auto* names = conn_->TableNameSet();
  return names && names->count(std::string(name)) > 0;
}

Result<std::vector<std::string>> Database::TableNames() {
  if (!Usable(conn_)) return ClosedError();
  // Deferred tables have to be made first, as the list comes from SQLite's catalogues alone.
  // Asking for the names can therefore write to the database.
  Status made = conn_->MaterialiseAll();
  if (!made.ok()) return made;
  // An underscore in LIKE matches any one character, hence the escape: sqlite_sequence is left
  // out, while a table named sqlite2 stays in the list.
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
  // No schema is named, so SQLite searches main and the attached databases, and a table in a shard
  // is found as well.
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
    // The pk field is 0 outside the key and otherwise the column's place in it, counted from 1.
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
    // This needs the final count, hence a second pass. A key over two columns gives a count of 2
    // and both lose the mark; a lone TEXT or INT key loses it too, as SQLite makes a rowid alias
    // of the exact word INTEGER only.
    if (c.isKey && (pkCount != 1 || !NamesEqualNoCase(c.declType, "INTEGER"))) c.isKey = false;
  }
  return cols;
}

// Copies the columns of a template, not its rows or indexes. The template may sit in another
// database, so its definition is fetched as SQL text and run on this connection.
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
  // A set that was returned has just been matched to the schema version, so this stands in for
  // TableNamesCurrent before the create.
  const bool namesCurrent = names != nullptr;
  const internal::Shard* shard = conn_->ShardFor(newName);
  const std::string sql =
      "CREATE TABLE " + (shard ? shard->schema + "." : std::string()) + Quoted(newName) + " " + *body;
  Status s = Exec(sql);
  if (s.ok()) conn_->NoteTable(newName, true, namesCurrent);
  return s;
}

// Builds the bracketed column list that follows the name in CREATE TABLE, and keeps it by template
// name. A template with the one column Name TEXT NOT NULL gives _ord INTEGER PRIMARY KEY, then
// Name TEXT NOT NULL.
Result<std::string> Database::TemplateColumnsSql(std::string_view templateName) {
  if (!Usable(conn_)) return ClosedError();
  // Kept while the templates' schema stays as it is. A read-only templates
  // database (the program's type database) is taken as it was when this
  // connection first used it: asking for its version on every table made
  // would lock and look at the file each time.
  const bool readOnly = sqlite3_db_readonly(conn_->db, "main") == 1;
  const int64_t version =
      readOnly && conn_->templateBodiesVersion >= 0 ? conn_->templateBodiesVersion : conn_->SchemaVersion();
  // A version of -1 also lands here: the kept texts are dropped and none is stored below, since
  // nothing shows that the schema stayed the same.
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
  // Columns marks only a rowid alias as key. A template keyed by a TEXT column or by two columns
  // therefore gets _ord as its key, and its own key is not carried over.
  if (!hasKey) {
    sql += "\"_ord\" INTEGER PRIMARY KEY";
    first = false;
  }
  for (const ColumnInfo& c : *cols) {
    if (!IsValidName(c.name)) return InvalidName(c.name);
    // The type goes into the SQL unquoted, so only characters that a type name with a size needs
    // are let through: VARCHAR(50) passes, a quote or semicolon fails the whole template.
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
    // SQLite takes a general expression as a default only in brackets, and a plain 0 works as
    // DEFAULT (0) too.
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
  // Has to come before the drop, which moves the schema version itself.
  const bool namesCurrent = conn_->TableNamesCurrent();
  // Put back after a successful drop, whatever Exec and NoteTable did to the count meanwhile.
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
    // The new block must have as many columns as the old one. The look-up relies on KeptAsBlock
    // having just found the entry. If ReplaceKept declines, the DELETE below does the work.
    const int columns = conn_->deferred.find(internal::NameKey(name))->second.block->columns;
    if (ReplaceKept(name, RowBlock(columns))) return Ok();
  }
  return Exec("DELETE FROM " + Quoted(name));
}

// Opens the template file for this one call. A caller making many tables can hold the templates
// Database open and use the member function, which reuses the column texts kept there.
Status CreateTableFromTemplate(Database& target, std::string_view newName, std::string_view templateName,
                               const QString& templateFile) {
  auto templates = Database::Open(templateFile, OpenMode::ReadOnly);
  if (!templates.ok()) return templates.status();
  return target.CreateTableFromTemplate(newName, *templates, templateName);
}

}  // namespace hgn::db
