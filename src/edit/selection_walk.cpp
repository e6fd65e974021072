/*
 * Reads and writes kind-table rows and member lists for many objects with few SQL statements.
 * Single lookups and writes go through statements kept by kind, or by kind and field, and a member
 * list is loaded at its first use and answered from memory after that. Write and MemberDispSet
 * change the table first and the memory copy second, so later Group, Members and MemberIndex calls
 * see the walk's own changes. Disp values queued with SetDispLater reach their tables only when
 * Flush runs, so a walk that queues them has to end with it.
 */
#include "edit/selection_walk.h"

#include <algorithm>

#include "model/column_grid.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

db::Status NoRow(std::string_view table, int64_t row) {
  // A string_view need not end in a zero byte, so its length is passed along with the pointer.
  return db::Status::Error(
      QStringLiteral("%1 has no row %2").arg(QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size()))).arg(row));
}

}  // namespace

db::Result<int16_t> SelectionWalk::Group(int16_t kind, int16_t dms) {
  // A walk that asks for many rows of a kind reads the kind's column once.
  GroupColumn& column = columns_[kind];
  // asked counts calls, not distinct rows: with kGroupLookups at 64 the first 64 calls each run
  // the single-row query below, and the 65th reads the whole column.
  if (!column.read && ++column.asked > kGroupLookups) {
    HGN_TRY_ASSIGN(db::Query all, db_.Prepare("SELECT rowid, \"Grp\" FROM " + db::Quoted(KindTableName(kind))));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, all.Step());
      if (!row) break;
      const int64_t id = all.Column(0).asInt();
      if (id < 0 || id > 32767) continue;  // beyond any position asked for
      // Gaps between rowids stay marked as not present, so both ways of looking up fail alike on a
      // missing row. Rowids 1 and 3 give vectors of size 4 in which 0 and 2 are not present.
      if (column.grp.size() <= static_cast<size_t>(id)) {
        column.grp.resize(static_cast<size_t>(id) + 1);
        column.present.resize(static_cast<size_t>(id) + 1);
      }
      column.grp[static_cast<size_t>(id)] = static_cast<int16_t>(all.Column(1).asInt());
      column.present[static_cast<size_t>(id)] = true;
    }
    column.read = true;
  }
  if (column.read) {
    // The sign is tested first, because a negative position cast to size_t would become a huge
    // index.
    if (dms < 0 || static_cast<size_t>(dms) >= column.present.size() || !column.present[static_cast<size_t>(dms)])
      return NoRow(KindTableName(kind), dms);
    return column.grp[static_cast<size_t>(dms)];
  }
  auto it = groups_.find(kind);
  if (it == groups_.end()) {
    HGN_TRY_ASSIGN(db::Query q,
                   db_.Prepare("SELECT \"Grp\" FROM " + db::Quoted(KindTableName(kind)) + " WHERE rowid = ?1"));
    it = groups_.emplace(kind, std::move(q)).first;
  }
  db::Query& q = it->second;
  HGN_TRY(q.BindAll({static_cast<long long>(dms)}));
  HGN_TRY_ASSIGN(const bool found, q.Step());
  if (!found) return NoRow(KindTableName(kind), dms);
  // The value is copied out before Reset, since SQLite keeps a column value valid only while the
  // statement stands on its row.
  const auto grp = static_cast<int16_t>(q.Column(0).asInt());
  q.Reset();
  return grp;
}

db::Status SelectionWalk::Write(int16_t kind, int16_t dms, const char* field, const db::Value& value) {
  auto key = std::make_pair(kind, std::string(field));
  auto it = writes_.find(key);
  if (it == writes_.end()) {
    // Table and column names cannot be bound as parameters, so each pair of kind and field has its
    // own statement. RETURNING makes the update yield the row it hit; without it an update that
    // matches nothing would look like a success.
    HGN_TRY_ASSIGN(db::Query q, db_.Prepare("UPDATE " + db::Quoted(KindTableName(kind)) + " SET " + db::Quoted(field) +
                                            " = ?1 WHERE rowid = ?2 RETURNING rowid"));
    it = writes_.emplace(std::move(key), std::move(q)).first;
  }
  db::Query& q = it->second;
  // The mark has to be taken before the update runs, as FollowColumnWrite is given the state from
  // before the write together with the one column that changed.
  const db::ChangeMark before = db_.TableMark(KindTableName(kind));
  HGN_TRY(q.BindAll({value, static_cast<long long>(dms)}));
  HGN_TRY_ASSIGN(const bool found, q.Step());
  // A rowid matches one row at most, so this second step runs the statement to its end.
  if (found) HGN_TRY(q.Step().status());
  q.Reset();
  const std::string_view written[] = {field};
  FollowColumnWrite(db_, KindTableName(kind), before, written);
  if (!found) return NoRow(KindTableName(kind), dms);
  // The column read at once follows the walk's own writes.
  auto column = columns_.find(kind);
  if (column != columns_.end() && column->second.read && std::string_view(field) == "Grp" &&
      static_cast<size_t>(dms) < column->second.grp.size())
    column->second.grp[static_cast<size_t>(dms)] = static_cast<int16_t>(value.asInt());
  return db::Ok();
}

db::Status SelectionWalk::Flush() {
  // The map sorts false ahead of true within a kind, so a row queued with both values ends up
  // True, whichever was asked for last.
  for (auto& [key, rows] : disp_) {
    const auto [kind, disp] = key;
    std::vector<int16_t> wanted = rows;
    // Sorting and dropping repeats lets the count of written rows be compared with the count
    // wanted: 5, 3, 5 becomes 3, 5 and is sent as [3,5].
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    QByteArray keys = "[";
    for (int16_t dms : wanted) {
      if (keys.size() > 1) keys += ',';
      keys += QByteArray::number(dms);
    }
    keys += ']';
    const std::string_view table = KindTableName(kind);
    const db::ChangeMark before = db_.TableMark(table);
    // The positions travel as one JSON text in a single parameter, so the statement does not grow
    // with the selection or meet SQLite's limit on bound parameters.
    HGN_TRY_ASSIGN(db::Query q, db_.Prepare("UPDATE " + db::Quoted(table) +
                                            " SET \"Disp\" = ?1 WHERE rowid IN (SELECT \"value\" FROM json_each(?2))"
                                            " RETURNING rowid"));
    HGN_TRY(q.BindAll({disp, QString::fromLatin1(keys)}));
    std::vector<int64_t> written;
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      written.push_back(q.Column(0).asInt());
    }
    // The table's other columns read as they did: what was read of them is
    // still good.
    static constexpr std::string_view kDisp[] = {"Disp"};
    FollowColumnWrite(db_, table, before, kDisp);
    // Rowids are unique, so equal counts mean that every wanted row was hit. Otherwise the result
    // is sorted, because RETURNING promises no order, and the lowest missing position is reported.
    // The rows that were found have been updated by then.
    if (written.size() != wanted.size()) {
      std::sort(written.begin(), written.end());
      for (int16_t dms : wanted)
        if (!std::binary_search(written.begin(), written.end(), int64_t{dms})) return NoRow(KindTableName(kind), dms);
    }
  }
  // Reached only when every group succeeded; after a failure the whole queue is still there,
  // including the groups already written.
  disp_.clear();
  return db::Ok();
}

// The pointer stays good while further lists are loaded, because std::map does not move its
// elements. Any owner kind but kKindPath is taken as a solid.
db::Result<SelectionWalk::List*> SelectionWalk::ListOf(int16_t ownerKind, int16_t k) {
  const std::string name = ownerKind == kKindPath ? PListTable(k) : SListTable(k);
  auto it = lists_.find(name);
  if (it == lists_.end()) {
    HGN_TRY_ASSIGN(std::vector<MemberListRow> rows, ReadMemberList(db_, name));
    it = lists_.emplace(name, List{std::move(rows), std::nullopt}).first;
  }
  return &it->second;
}

db::Result<std::vector<MemberListRow>> SelectionWalk::Members(int16_t ownerKind, int16_t k) {
  HGN_TRY_ASSIGN(List* list, ListOf(ownerKind, k));
  // The caller gets a copy, which does not follow later MemberDispSet calls.
  return list->rows;
}

db::Result<int16_t> SelectionWalk::MemberIndex(int16_t ownerKind, int16_t k, int16_t kind, int16_t dms,
                                               bool skipReleased) {
  HGN_TRY_ASSIGN(List* list, ListOf(ownerKind, k));
  return MemberIndexOf(db_, ownerKind, k, list->rows, kind, dms, skipReleased);
}

db::Status SelectionWalk::MemberDispSet(int16_t ownerKind, int16_t k, int16_t index, bool disp) {
  const std::string name = ownerKind == kKindPath ? PListTable(k) : SListTable(k);
  HGN_TRY_ASSIGN(List* list, ListOf(ownerKind, k));
  // Entry 1 is rows[0], so index 0 fails here just as one past the end does.
  if (index < 1 || static_cast<size_t>(index) > list->rows.size())
    return db::Status::Error(QStringLiteral("%1 has no entry for the member").arg(QString::fromStdString(name)));
  MemberListRow& row = list->rows[static_cast<size_t>(index - 1)];
  // A list the database has not made yet takes the write as it is.
  if (db_.WriteKept(name, static_cast<size_t>(index - 1), "Disp", disp)) {
    row.Disp = disp;
    return db::Ok();
  }
  if (!list->write) {
    HGN_TRY_ASSIGN(db::Query q, db_.Prepare("UPDATE " + db::Quoted(name) + " SET \"Disp\" = ?1 WHERE rowid = ?2"));
    list->write.emplace(std::move(q));
  }
  // The entry is addressed by its stored key, not by its position in the list.
  HGN_TRY(list->write->BindAll({disp, static_cast<long long>(row.key)}));
  HGN_TRY(list->write->Step().status());
  // Set only after the write has succeeded, so a failed write leaves the memory copy as it was.
  row.Disp = disp;
  return db::Ok();
}

}  // namespace hgn
