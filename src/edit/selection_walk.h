#pragma once
// The reads and writes of a walk over a whole selection (deleting it,
// showing it again): kind-table rows by position (id = position) and the
// entries of the owners' member lists. Each statement is prepared once a
// walk and each member list read once, so that a walk over tens of thousands
// of objects costs a few statements, not several for each object. The member
// lists are kept as the walk writes them: only this walk may write them
// while it lasts.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/layer_queries.h"
#include "platform/db/db.h"

namespace hgn {

class SelectionWalk {
 public:
  explicit SelectionWalk(db::Database& db) : db_(db) {}

  // Grp of row `dms` of the kind's table; a row that is not there fails.
  [[nodiscard]] db::Result<int16_t> Group(int16_t kind, int16_t dms);
  // One field of row `dms` of the kind's table written; a row that is not
  // there fails.
  [[nodiscard]] db::Status Write(int16_t kind, int16_t dms, const char* field, const db::Value& value);

  // Disp of row `dms` of the kind's table, written with the others of its
  // kind and value by Flush (nothing the walk reads depends on it).
  void SetDispLater(int16_t kind, int16_t dms, bool disp) { disp_[{kind, disp}].push_back(dms); }
  // The Disp writes asked for so far, one statement for each kind and
  // value; a row that is not there fails.
  [[nodiscard]] db::Status Flush();

  // PathMemberIndex (ownerKind 4) or SolidMemberIndex (8) of owner k.
  [[nodiscard]] db::Result<int16_t> MemberIndex(int16_t ownerKind, int16_t k, int16_t kind, int16_t dms,
                                                bool skipReleased);
  // Owner k's member list as it stands.
  [[nodiscard]] db::Result<std::vector<MemberListRow>> Members(int16_t ownerKind, int16_t k);
  // Disp of entry `index` (from 1) of owner k's member list; an entry that
  // is not there fails.
  [[nodiscard]] db::Status MemberDispSet(int16_t ownerKind, int16_t k, int16_t index, bool disp);

 private:
  struct List {
    std::vector<MemberListRow> rows;
    std::optional<db::Query> write;
  };
  db::Result<List*> ListOf(int16_t ownerKind, int16_t k);

  // Grp of every row of a kind (by position), read once the walk has asked
  // for more than kGroupLookups rows of the kind one by one.
  static constexpr int kGroupLookups = 64;
  struct GroupColumn {
    int asked = 0;
    bool read = false;
    std::vector<int16_t> grp;
    std::vector<bool> present;
  };
  std::map<int16_t, GroupColumn> columns_;

  db::Database& db_;
  std::map<int16_t, db::Query> groups_;
  std::map<std::pair<int16_t, std::string>, db::Query> writes_;
  std::map<std::string, List> lists_;
  std::map<std::pair<int16_t, bool>, std::vector<int16_t>> disp_;
};

}  // namespace hgn
