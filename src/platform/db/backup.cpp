// Copies of a database with its shards: a backup to a file, and a new
// database or working copy made from a template file.
#include "platform/db/database.h"

#include <cstdlib>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/db/internal.h"

namespace hgn::db {

using internal::AttachAllShards;
using internal::AttachShard;
using internal::ClosedError;
using internal::Connection;
using internal::OpenConnection;
using internal::PageCacheLarge;
using internal::RemoveShardFiles;
using internal::Shard;
using internal::ShardFilePath;
using internal::SynchronousOff;
using internal::Usable;

namespace {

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

}  // namespace hgn::db
