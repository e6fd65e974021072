/*
 * Answers questions about layers, their lists and the nested groups of paths and solids, and makes
 * the few writes that run through a group's members. Row positions tie it together: Obj and Dms in
 * a list row name a kind table and a row in it, and a group's member list is found by the group's
 * own row number. Nested groups are worked off from a stack or a growing queue, with a set of
 * those already met, so that a group nested in itself cannot keep a walk going. Several functions
 * move a record set the caller passes in, and its position afterwards is part of their behaviour.
 */
#include "model/layer_queries.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "model/column_grid.h"
#include "model/kind_rows.h"
#include "model/query_support.h"
#include "model/tables.h"

namespace hgn {

using model_detail::AsInteger;
using model_detail::CheckLayer;
using model_detail::Fail;
using model_detail::MoveToRow;

namespace {

struct Member {
  int16_t Obj = 0;
  int16_t Dms = 0;
  bool Disp = false;
};

// The rows of a member list in order.
db::Result<std::vector<Member>> ReadMembers(db::Database& db, const std::string& table) {
  std::vector<Member> rows;
  // A list the database has not made yet is read as it was handed over.
  if (std::optional<std::vector<db::Row>> kept = db.KeptRows(table, {"Obj", "Dms", "Disp"})) {
    rows.reserve(kept->size());
    // The values come in the order of the names asked for above, Obj, Dms, Disp, so the name list
    // and these indexes must change together.
    for (const db::Row& r : *kept)
      rows.push_back({static_cast<int16_t>(r[0].asInt()), static_cast<int16_t>(r[1].asInt()), r[2].asInt() != 0});
    return rows;
  }
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  while (!rs.Eof()) {
    Member m;
    HGN_TRY_ASSIGN(m.Obj, rs.Int16("Obj"));
    HGN_TRY_ASSIGN(m.Dms, rs.Int16("Dms"));
    HGN_TRY_ASSIGN(m.Disp, rs.Bool("Disp"));
    rows.push_back(m);
    HGN_TRY(rs.MoveNext());
  }
  return rows;
}

// Visits rows 1, 2, ... of a kind table or layer list; `visit` answers true
// to stop there. The result is the position it stopped at, 0 at the end.
template <class Visit>
db::Result<int64_t> ScanFromRow1(db::Database& db, std::string_view table, Visit visit) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  if (rs.Eof()) return int64_t{0};
  // Steps over the template row, so the first row visited is position 1 and 0 stays free to mean
  // that the scan went through.
  HGN_TRY(rs.MoveNext());
  int64_t pos = 0;
  while (!rs.Eof()) {
    ++pos;
    HGN_TRY_ASSIGN(bool stop, visit(rs));
    if (stop) return pos;
    HGN_TRY(rs.MoveNext());
  }
  return int64_t{0};
}

db::Result<bool> KindHasLiveRowOnLayer(db::Database& db, std::string_view table, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(const int32_t pos, FirstLiveRow(db, table, layer));
  return pos > 0;
}

std::string DispLayerField(int i) { return db::Name("DispLayer(", i, ")"); }

// Follows Grp upwards to the first row without an owner (0 or below) and answers that row, which
// is p itself when p has none. With row 7 owned by 4 and 4 by 2, the answer is 2, and rs is left
// standing there.
db::Result<int16_t> TopOwnerRow(db::Recordset& rs, int16_t p) {
  std::set<int16_t> seen;
  int16_t cur = p;
  for (;;) {
    // A row met twice means the chain has no top: 5 owned by 6 and 6 by 5 would otherwise go round
    // for ever.
    if (!seen.insert(cur).second)
      return Fail(QStringLiteral("%1: the owners of row %2 form a cycle")
                      .arg(QString::fromStdString(rs.tableName()))
                      .arg(p));
    HGN_TRY(MoveToRow(rs, cur));
    HGN_TRY_ASSIGN(int16_t grp, rs.Int16("Grp"));
    if (grp <= 0) return cur;
    cur = grp;
  }
}

// Whether group `start` (of kind groupKind) holds the member at any depth.
// Groups already searched in this query are not searched again, which also
// ends a cycle of a damaged file.
db::Result<bool> GroupHolds(db::Database& db, int16_t groupKind, int16_t start, int16_t kind, int16_t pos,
                            bool skipReleased, std::set<int16_t>& searched) {
  // The answer is only yes or no, so the order of the search does not matter and a stack will do,
  // without recursion for deep nesting.
  std::vector<int16_t> stack{start};
  while (!stack.empty()) {
    const int16_t g = stack.back();
    stack.pop_back();
    if (!searched.insert(g).second) continue;
    const std::string table = groupKind == kKindPath ? PListTable(g) : SListTable(g);
    HGN_TRY_ASSIGN(std::vector<Member> rows, ReadMembers(db, table));
    for (const Member& m : rows) {
      if (skipReleased && !m.Disp) continue;
      if (m.Obj == kind && m.Dms == pos) return true;
      // Only a group of the same kind is gone into: a path within a path, a solid within a solid.
      if (m.Obj == groupKind) stack.push_back(m.Dms);
    }
  }
  return false;
}

template <class Row>
db::Result<int16_t> MemberIndexIn(db::Database& db, int16_t groupKind, int16_t k, const std::vector<Row>& rows,
                                  int16_t kind, int16_t pos, bool skipReleased) {
  // Shared by the searches of all the members: a group searched for an earlier member did not hold
  // the object, or the query would have ended there. Group k goes in first, so a nested list that
  // leads back to it is not searched again.
  std::set<int16_t> searched{k};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& m = rows[i];
    // A released member is skipped with all it holds, but it still takes up a place, since i
    // counts every row.
    if (skipReleased && !m.Disp) continue;
    if (m.Obj == kind && m.Dms == pos) return AsInteger(static_cast<int64_t>(i + 1));
    if (m.Obj == groupKind) {
      HGN_TRY_ASSIGN(bool holds, GroupHolds(db, groupKind, m.Dms, kind, pos, skipReleased, searched));
      if (holds) return AsInteger(static_cast<int64_t>(i + 1));
    }
  }
  return int16_t{0};
}

db::Result<int16_t> MemberIndex(db::Database& db, int16_t groupKind, int16_t k, int16_t kind, int16_t pos,
                                bool skipReleased) {
  const std::string table = groupKind == kKindPath ? PListTable(k) : SListTable(k);
  HGN_TRY_ASSIGN(std::vector<Member> rows, ReadMembers(db, table));
  return MemberIndexIn(db, groupKind, k, rows, kind, pos, skipReleased);
}

db::Result<int16_t> FirstDisplayed(db::Recordset& list) {
  // Member lists are counted from their very first row, as they have no template row. Hidden rows
  // count too, so Disp false, false, true gives 3, and the list is left on the row found.
  HGN_TRY(list.MoveFirst());
  int64_t count = 0;
  while (!list.Eof()) {
    ++count;
    HGN_TRY_ASSIGN(bool disp, list.Bool("Disp"));
    if (disp) return AsInteger(count);
    HGN_TRY(list.MoveNext());
  }
  return int16_t{0};
}

// The style field of a member kind for a style index; nullptr when its table has none.
const char* StyleField(int16_t kind, int16_t styleIndex) {
  struct Fields {
    const char* width;
    const char* line;
    const char* back;
    const char* fill;
    const char* corner;
  };
  // A null entry means the kind has no such field, and StyleListSet then passes the member over.
  // The corner style, index 3, exists for paths alone.
  static const std::map<int16_t, Fields> kFields{
      {kKindLine, {"BWidth", "LStyle", nullptr, nullptr, nullptr}},
      {kKindArc, {"BWidth", "AStyle", nullptr, nullptr, nullptr}},
      {kKindPath, {"BWidth", "PStyle", "PBStyle", "PFStyle", "PCStyle"}},
      {kKindPlane, {"BWidth", "DStyle", "BStyle", "FStyle", nullptr}},
      {kKindSolid, {"BWidth", "SStyle", "SBStyle", "SFStyle", nullptr}},
  };
  auto it = kFields.find(kind);
  if (it == kFields.end()) return nullptr;
  switch (styleIndex) {
    case -1: return it->second.width;
    case 0: return it->second.line;
    case 1: return it->second.back;
    case 2: return it->second.fill;
    case 3: return it->second.corner;
    default: return nullptr;
  }
}

}  // namespace

// Layer lists -------------------------------------------------------------------

db::Result<int16_t> FindLayerListRow(db::Recordset& lb, int16_t kind, int16_t dms) {
  // Rewinding lets one open list be asked again and again, as PartSourcesLive does. Counting
  // starts after the template row, so the answer is the row's position in the list; hidden rows
  // are counted but never match. On a hit lb stands on the row found.
  HGN_TRY(lb.MoveFirst());
  if (lb.Eof()) return int16_t{0};
  HGN_TRY(lb.MoveNext());
  int64_t count = 0;
  while (!lb.Eof()) {
    ++count;
    HGN_TRY_ASSIGN(bool dsp, lb.Bool("Dsp"));
    if (dsp) {
      HGN_TRY_ASSIGN(int16_t obj, lb.Int16("Obj"));
      HGN_TRY_ASSIGN(int16_t d, lb.Int16("Dms"));
      if (obj == kind && d == dms) return AsInteger(count);
    }
    HGN_TRY(lb.MoveNext());
  }
  return int16_t{0};
}

// Turns list row r into its place among the shown rows by counting those from row 1 up to r. With
// Dsp true, false, true in rows 1 to 3, r = 3 gives 2. A hidden row gets the place of the last
// shown row before it, and an r past the end gives the number of shown rows.
db::Result<int16_t> LBDispIndex(db::Database& db, int16_t layer, int16_t r) {
  if (r <= 0) return int16_t{0};
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  if (!lb.Eof()) HGN_TRY(lb.MoveNext());
  int64_t shown = 0;
  for (int64_t pos = 1; pos <= r && !lb.Eof(); ++pos) {
    HGN_TRY_ASSIGN(bool dsp, lb.Bool("Dsp"));
    if (dsp) ++shown;
    HGN_TRY(lb.MoveNext());
  }
  return AsInteger(shown);
}

db::Result<bool> LayerListHas(db::Database& db, int16_t layer, int16_t kind, int16_t dms) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  HGN_TRY_ASSIGN(int16_t row, FindLayerListRow(lb, kind, dms));
  return row > 0;
}

// Reads parts on from where it stands, without rewinding it. Only plots and planes are looked up
// in the layer list; other kinds are passed over, and a table with no rows left gives true. On
// false parts stays on the part whose source is not shown, on true it is at its end.
db::Result<bool> PartSourcesLive(db::Database& db, int16_t layer, db::Recordset& parts) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  while (!parts.Eof()) {
    HGN_TRY_ASSIGN(int16_t knd, parts.Int16("Knd"));
    if (knd == kKindPlot || knd == kKindPlane) {
      HGN_TRY_ASSIGN(int16_t dms, parts.Int16("Dms"));
      HGN_TRY_ASSIGN(int16_t row, FindLayerListRow(lb, knd, dms));
      if (row == 0) return false;
    }
    HGN_TRY(parts.MoveNext());
  }
  return true;
}

// Kind tables of a layer -----------------------------------------------------------

db::Result<bool> LayerHasSite(db::Database& db, int16_t layer) { return KindHasLiveRowOnLayer(db, "Plot", layer); }

db::Result<bool> LayerHasRoad(db::Database& db, int16_t layer) { return KindHasLiveRowOnLayer(db, "Road", layer); }

db::Result<int16_t> LayerFirstPlane(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(const int32_t pos, FirstLiveRow(db, "Plane", layer));
  return AsInteger(pos);
}

db::Result<bool> TableRefsLayer(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(int64_t pos, ScanFromRow1(db, "Table", [&](db::Recordset& rs) -> db::Result<bool> {
    HGN_TRY_ASSIGN(bool disp, rs.Bool("Disp"));
    if (!disp) return false;
    HGN_TRY_ASSIGN(int16_t no, rs.Int16("LayerNo"));
    HGN_TRY_ASSIGN(int16_t knd, rs.Int16("Knd"));
    HGN_TRY_ASSIGN(int16_t data, rs.Int16("CData"));
    // CData is compared with the layer only where Knd is 3, and a table lying on the layer itself
    // does not count as a reference to it.
    return no != layer && knd == 3 && data == layer;
  }));
  return pos > 0;
}

// Layer rows -------------------------------------------------------------------------

db::Result<bool> LayerDisplayFlag(db::Database& db, int16_t layer, int16_t sw) {
  static constexpr const char* kFlags[] = {"BMLDsp", "MSLDsp", "MTLDsp", "CanDsp"};
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  // The row is opened before sw is looked at, so a bad layer is a failure while an unknown switch
  // simply reads as false.
  if (sw < 0 || sw > 3) return false;
  return rs.Bool(kFlags[sw]);
}

db::Result<bool> DispLayerChanged(db::Database& db, int16_t layer, const std::vector<bool>& listSelected) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  // The list box leaves the layer itself out, so entry counts the other layers only. For layer 3,
  // entries 0 and 1 are layers 1 and 2, and entry 2 is layer 4.
  std::size_t entry = 0;
  for (int i = 1; i <= 10; ++i) {
    if (i == layer) continue;
    HGN_TRY_ASSIGN(bool shown, rs.Bool(DispLayerField(i)));
    // Entries beyond the end of a short list count as not selected.
    const bool selected = entry < listSelected.size() && listSelected[entry];
    if (shown != selected) return true;
    ++entry;
  }
  return false;
}

db::Result<bool> LayerShowsOthers(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  for (int i = 1; i <= 10; ++i) {
    if (i == layer) continue;
    HGN_TRY_ASSIGN(bool shown, rs.Bool(DispLayerField(i)));
    if (shown) return true;
  }
  return false;
}

// Groups ---------------------------------------------------------------------------------

db::Result<int16_t> ObjectGroupOf(db::Database& db, int16_t kind, int16_t pos) {
  // These are the kinds whose rows are read for an owner. Any other kind answers 0 without opening
  // a table, and 0 is also what TopOwnerRow takes for no owner.
  if (kind != kKindLine && kind != kKindArc && kind != kKindPath && kind != kKindPlane && kind != kKindSolid)
    return int16_t{0};
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTableName(kind)));
  HGN_TRY(MoveToRow(rs, pos));
  return rs.Int16("Grp");
}

db::Result<int16_t> TopPathRow(db::Recordset& paths, int16_t p) { return TopOwnerRow(paths, p); }

db::Result<int16_t> TopSolidRow(db::Recordset& solids, int16_t p) { return TopOwnerRow(solids, p); }

db::Result<int16_t> PathMemberIndex(db::Database& db, int16_t k, int16_t kind, int16_t pos, bool skipReleased) {
  return MemberIndex(db, kKindPath, k, kind, pos, skipReleased);
}

db::Result<int16_t> SolidMemberIndex(db::Database& db, int16_t k, int16_t kind, int16_t pos, bool skipReleased) {
  return MemberIndex(db, kKindSolid, k, kind, pos, skipReleased);
}

db::Result<std::vector<MemberListRow>> ReadMemberList(db::Database& db, const std::string& table) {
  // A list the database has not made yet is read as it was handed over; its
  // rows get the keys 1, 2, ... when it is made.
  if (std::optional<std::vector<db::Row>> kept = db.KeptRows(table, {"Obj", "Dms", "Disp"})) {
    std::vector<MemberListRow> rows;
    rows.reserve(kept->size());
    // The size is taken before the row is added, so the first key is 1.
    for (const db::Row& r : *kept)
      rows.push_back(MemberListRow{static_cast<int64_t>(rows.size() + 1), static_cast<int16_t>(r[0].asInt()),
                                   static_cast<int16_t>(r[1].asInt()), r[2].asInt() != 0});
    return rows;
  }
  // The order by rowid is the order of the list, on which the places counted by MemberIndexOf
  // depend.
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT rowid, \"Obj\", \"Dms\", \"Disp\" FROM " + db::Quoted(table) +
                                         " ORDER BY rowid"));
  std::vector<MemberListRow> rows;
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    rows.push_back(MemberListRow{q.Column(0).asInt(), static_cast<int16_t>(q.Column(1).asInt()),
                                 static_cast<int16_t>(q.Column(2).asInt()), q.Column(3).asNumber() != 0.0});
  }
  return rows;
}

// For a caller that already holds the list and asks about several objects; the lists of nested
// groups are still read each time. The rows must be those of group k, because the search treats k
// as already done.
db::Result<int16_t> MemberIndexOf(db::Database& db, int16_t groupKind, int16_t k, const std::vector<MemberListRow>& rows,
                                  int16_t kind, int16_t pos, bool skipReleased) {
  return MemberIndexIn(db, groupKind, k, rows, kind, pos, skipReleased);
}

db::Result<int16_t> PListFirstDisp(db::Recordset& list) { return FirstDisplayed(list); }

db::Result<int16_t> SListFirstDisp(db::Recordset& list) { return FirstDisplayed(list); }

// Writes the size into the shown paths nested in path k, at every depth. The row of k itself is
// not written, as k starts out in done, and neither is a path reached only through a hidden one.
db::Status PathSizeSet(db::Database& db, int16_t k, float size) {
  if (!std::isfinite(size)) return Fail(QStringLiteral("path size is not a number"));
  // Every return before the commit gives up the whole change, so a missing row deep in the nesting
  // does not leave some paths resized.
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Recordset paths, db.OpenTable("Path"));
  std::set<int16_t> done{k};
  std::vector<int16_t> stack{k};
  while (!stack.empty()) {
    const int16_t g = stack.back();
    stack.pop_back();
    HGN_TRY_ASSIGN(std::vector<Member> rows, ReadMembers(db, PListTable(g)));
    for (const Member& m : rows) {
      if (m.Obj != kKindPath || !m.Disp) continue;
      // A path listed in two places is written and gone into once, which also ends a cycle.
      if (!done.insert(m.Dms).second) continue;
      HGN_TRY(MoveToRow(paths, m.Dms));
      HGN_TRY(paths.Write("PCSz", size));
      stack.push_back(m.Dms);
    }
  }
  return sp.Commit();
}

// Stands a kind table on the row of each displayed member and calls visit there, before the
// members of a nested group are reached. done guards only the descent into groups: a member listed
// in two of them is visited twice, so visit must bear repeating, as setting a colour or style
// does. No savepoint is opened here; StyleListSet and PropGroupColorSet hold one around the walk.
db::Status GroupMembersApply(db::Database& db, int16_t ownerKind, int16_t k, const MemberVisit& visit) {
  if (ownerKind != kKindPath && ownerKind != kKindSolid)
    return Fail(QStringLiteral("owner kind %1 has no members").arg(ownerKind));
  // One record set per kind, opened when the first member of that kind turns up and then only
  // moved, so hundreds of lines open their table once.
  std::map<int16_t, db::Recordset> tables;
  std::set<std::pair<int16_t, int16_t>> done{{ownerKind, k}};
  std::vector<std::pair<int16_t, int16_t>> stack{{ownerKind, k}};
  while (!stack.empty()) {
    // The pair is copied, since the entry it comes from is removed on the next line.
    const auto [gk, g] = stack.back();
    stack.pop_back();
    HGN_TRY_ASSIGN(std::vector<Member> rows, ReadMembers(db, gk == kKindPath ? PListTable(g) : SListTable(g)));
    for (const Member& m : rows) {
      // A hidden member is left out together with its own members, unless another displayed group
      // leads to them.
      if (!m.Disp) continue;
      const std::string_view table = KindTableName(m.Obj);
      if (table.empty()) return Fail(QStringLiteral("member kind %1 has no table").arg(m.Obj));
      auto it = tables.find(m.Obj);
      if (it == tables.end()) {
        HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
        it = tables.emplace(m.Obj, std::move(rs)).first;
      }
      HGN_TRY(MoveToRow(it->second, m.Dms));
      HGN_TRY(visit(m.Obj, it->second));
      if ((m.Obj == kKindPath || m.Obj == kKindSolid) && done.insert({m.Obj, m.Dms}).second)
        stack.emplace_back(m.Obj, m.Dms);
    }
  }
  return db::Ok();
}

namespace {

// Kinds and numbers as a set: a bit for each of the usual ones (a layer of
// thousands of objects marks each once), a tree for anything else.
class KeySet {
 public:
  using Key = std::pair<int16_t, int16_t>;
  template <class It>
  KeySet(It first, It last) {
    for (; first != last; ++first) emplace(first->first, first->second);
  }
  KeySet() = default;
  bool contains(const Key& k) const {
    // bits_ stays empty until the first emplace of a usual key, so its size has to be tested
    // before it is indexed.
    if (const std::optional<size_t> b = Bit(k)) return b < bits_.size() && bits_[*b];
    return others_.contains(k);
  }
  // Whether k was not there yet.
  bool emplace(int16_t obj, int16_t dms) {
    const Key k{obj, dms};
    if (const std::optional<size_t> b = Bit(k)) {
      // 16 kinds times 32768 numbers are 524288 bits, 64 KiB when packed, set aside once at the
      // first need.
      if (bits_.empty()) bits_.resize(kKinds * kNumbers);
      if (bits_[*b]) return false;
      bits_[*b] = true;
      return true;
    }
    return others_.insert(k).second;
  }

 private:
  static constexpr size_t kKinds = 16, kNumbers = 32768;
  // Kind 2 with number 5 is bit 2 * 32768 + 5 = 65541. A negative value or a kind of 16 and above
  // has no bit and goes into others_; the number needs no upper test, as an int16_t ends at 32767.
  static std::optional<size_t> Bit(const Key& k) {
    if (k.first < 0 || static_cast<size_t>(k.first) >= kKinds || k.second < 0) return std::nullopt;
    return static_cast<size_t>(k.first) * kNumbers + static_cast<size_t>(k.second);
  }
  std::vector<bool> bits_;
  std::set<Key> others_;
};

}  // namespace

// Gives each layer list a shown row for every live object that its groups reach through their
// member lists but the list itself lacks, and returns how many were added. For each layer the list
// is first read into listed and groups, then the groups are worked through while nested ones join
// the queue. No savepoint is opened here, so a caller that wants all or nothing has to hold one.
db::Result<int> ListUnlistedMembers(db::Database& db) {
  using Key = std::pair<int16_t, int16_t>;
  int added = 0;
  // Kept across the ten layers, so each kind table is opened at most once.
  std::map<int16_t, db::Recordset> tables;
  for (int16_t layer = 1; layer <= 10; ++layer) {
    const std::string name = LBTable(layer);
    if (!db.TableExists(name)) continue;
    KeySet listed;
    std::vector<Key> groups;
    // Both ways of reading the list go through this, so listed and groups come out the same
    // whichever one is taken. A hidden row counts as not listed.
    auto note = [&](bool dsp, int16_t obj, int16_t dms) {
      if (!dsp) return;
      listed.emplace(obj, dms);
      if (obj == kKindPath || obj == kKindSolid) groups.emplace_back(obj, dms);
    };
    // Row 0 is the layer's own row. The list read at once; row by row when
    // it will not read so, which reports its faults.
    if (const std::optional<ColumnGrid> grid = ReadColumnGrid(db, name, LayerListGridColumns())) {
      // Columns 0, 1 and 2 are shown, kind and number, in the order LayerListGridColumns gives
      // them.
      for (size_t pos = 1; pos < grid->rows(); ++pos)
        note(grid->Bool(pos, 0), grid->Int16(pos, 1), grid->Int16(pos, 2));
    } else {
      HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(name));
      for (int64_t pos = 0; !lb.Eof(); ++pos) {
        if (pos > 0) {
          HGN_TRY_ASSIGN(const bool dsp, lb.Bool("Dsp"));
          HGN_TRY_ASSIGN(const int16_t obj, lb.Int16("Obj"));
          HGN_TRY_ASSIGN(const int16_t dms, lb.Int16("Dms"));
          note(dsp, obj, dms);
        }
        HGN_TRY(lb.MoveNext());
      }
    }
    // Opened at the first append only; a layer with nothing to add does without it.
    std::optional<db::Recordset> lb;
    // The groups queued so far, so that one nested in two places, or in itself, is worked through
    // once.
    KeySet entered(groups.begin(), groups.end());
    // In the order of the list, nested groups after the listed ones.
    for (size_t i = 0; i < groups.size(); ++i) {
      // Copied rather than bound by reference, because adding to groups further down may move its
      // storage.
      const auto [gk, g] = groups[i];
      const std::string list = gk == kKindPath ? PListTable(g) : SListTable(g);
      if (!db.TableExists(list)) continue;
      HGN_TRY_ASSIGN(const std::vector<Member> rows, ReadMembers(db, list));
      for (const Member& m : rows) {
        // Only the kinds that belong in such a group are taken: lines, arcs and paths in a path,
        // planes and solids in a solid.
        const bool taken = gk == kKindPath ? (m.Obj == kKindLine || m.Obj == kKindArc || m.Obj == kKindPath)
                                           : (m.Obj == kKindPlane || m.Obj == kKindSolid);
        // Dms 0 names no object (a member deleted before the file was written).
        if (!m.Disp || !taken || m.Dms <= 0) continue;
        if (!listed.contains({m.Obj, m.Dms})) {
          auto it = tables.find(m.Obj);
          if (it == tables.end()) {
            HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTableName(m.Obj)));
            it = tables.emplace(m.Obj, std::move(rs)).first;
          }
          HGN_TRY(MoveToRow(it->second, m.Dms));
          HGN_TRY_ASSIGN(const bool disp, it->second.Bool("Disp"));
          // An object whose own row is hidden gets no list row, and skipping it here also keeps
          // its nested members from being queued through it.
          if (!disp) continue;
          if (!lb) {
            HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(name));
            lb.emplace(std::move(rs));
          }
          HGN_TRY(lb->Append({{"Obj", m.Obj}, {"Dms", m.Dms}, {"Fcs", false}, {"Dsp", true}}));
          // Noted at once, so that the same object met again in another group is not appended a
          // second time.
          listed.emplace(m.Obj, m.Dms);
          ++added;
        }
        if ((m.Obj == kKindPath || m.Obj == kKindSolid) && entered.emplace(m.Obj, m.Dms))
          groups.emplace_back(m.Obj, m.Dms);
      }
    }
  }
  return added;
}

// Sets one style field in every displayed member at every depth, the field depending on the
// member's kind. Index 2 on a solid writes FStyle in its planes and SFStyle in its nested solids.
// The owner's own row is not set by its place at the start of the walk.
db::Status StyleListSet(db::Database& db, int16_t ownerKind, int16_t styleIndex, int16_t k, int16_t value) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(GroupMembersApply(db, ownerKind, k, [&](int16_t kind, db::Recordset& row) -> db::Status {
    if (const char* field = StyleField(kind, styleIndex)) return row.Write(field, value);
    return db::Ok();
  }));
  return sp.Commit();
}

// Selection, parts and single rows ------------------------------------------------------

db::Result<bool> FcsHasSite(db::Database& db) { return FcsHasKind(db, kKindPlot); }

db::Result<bool> FcsHasKind(db::Database& db, int16_t kind) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("FcsObj"));
  // Reading starts at the very first row, as the selection has no template row to step over.
  while (!rs.Eof()) {
    HGN_TRY_ASSIGN(int16_t obj, rs.Int16("Obj"));
    if (obj == kind) return true;
    HGN_TRY(rs.MoveNext());
  }
  return false;
}

db::Result<int16_t> PartCount(db::Database& db, int16_t k) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(PartTable(k)));
  HGN_TRY_ASSIGN(int64_t n, rs.RecordCount());
  return AsInteger(n);
}

db::Result<float> RoadHeight(db::Database& db, int16_t pos, int16_t end) {
  // Checked before the table is opened, so that any other end is refused rather than read as end 2
  // below.
  if (end != 1 && end != 2) return Fail(QStringLiteral("a road has no end %1").arg(end));
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Road"));
  HGN_TRY(MoveToRow(rs, pos));
  return rs.Single(end == 1 ? "Zp(1)" : "Zp(2)");
}

// Finds an object's Con row by order alone: the n-th row of a kind table belongs to the n-th Con
// row of that kind. With Con holding a line, an arc and a line, the second line is row 3. This
// holds only while both tables keep the same order. The answer is 0 when the id is not in the
// table or Con has too few rows of the kind.
db::Result<int16_t> ConRowOfObject(db::Database& store, int16_t kind, int16_t id) {
  const std::string_view table = KindTableName(kind);
  if (table.empty()) return Fail(QStringLiteral("object kind %1 out of range").arg(kind));
  // 1. The object's place among the copied objects of its kind.
  int64_t place = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, store.OpenTable(table));
    int64_t count = 0;
    while (!rs.Eof()) {
      // Counted from the first row, since the tables of this store are read without a template
      // row.
      ++count;
      HGN_TRY_ASSIGN(int16_t rowId, rs.Int16("id"));
      if (rowId == id) {
        place = count;
        break;
      }
      HGN_TRY(rs.MoveNext());
    }
  }
  if (place == 0) return int16_t{0};
  // 2. The Con row where the count of that kind reaches it.
  HGN_TRY_ASSIGN(db::Recordset con, store.OpenTable("Con"));
  int64_t all = 0;
  int64_t ofKind = 0;
  while (!con.Eof()) {
    ++all;
    HGN_TRY_ASSIGN(int16_t obj, con.Int16("Obj"));
    // The count of the kind goes up only on a matching row, while all counts every row and so
    // gives the position in Con.
    if (obj == kind && ++ofKind == place) return AsInteger(all);
    HGN_TRY(con.MoveNext());
  }
  return int16_t{0};
}

}  // namespace hgn
