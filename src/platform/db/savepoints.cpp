// Savepoint and Batch: a savepoint of a Database's connection that this layer
// sees, so that the tables kept or made under it follow a rollback.
#include "platform/db/database.h"

#include "platform/db/internal.h"

namespace hgn::db {

using internal::ClosedError;
using internal::Usable;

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
