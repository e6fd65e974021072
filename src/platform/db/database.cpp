// The connection behind a Database and its shards: opening, creating and
// closing, the working folder and the program's data files.
#include "platform/db/database.h"

#include <algorithm>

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

QString ShardFilePath(const QString& dbPath, int index) {
  return dbPath + QStringLiteral("-shard") + QString::number(index);
}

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

void SynchronousOff(Connection& c) {
  sqlite3_exec(c.db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  for (const Shard& s : c.shards) {
    const std::string sql = "PRAGMA " + s.schema + ".synchronous=OFF";
    sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr);
  }
}

void PageCacheLarge(Connection& c) {
  sqlite3_exec(c.db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
  for (const Shard& s : c.shards) {
    const std::string sql = "PRAGMA " + s.schema + ".cache_size=-65536";
    sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr);
  }
}

namespace {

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

}  // namespace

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

}  // namespace internal

using internal::AttachAllShards;
using internal::AttachShard;
using internal::Connection;
using internal::OpenConnection;
using internal::PageCacheLarge;
using internal::RemoveShardFiles;
using internal::ShardFilePath;
using internal::SynchronousOff;
using internal::Usable;

namespace {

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

}  // namespace hgn::db
