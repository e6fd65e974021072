/*
 * Answers read-only questions about which edit commands can run, from the layer's list, the
 * selection, the current object and the kind tables. EditCommandCheck first settles the classes
 * that do not depend on the selection; the others share one list of selection keys, kept per
 * thread until the selection table changes, and an empty selection refuses them. UndoRepeatCheck
 * turns a recorded operation code into an answer and a caption, and asks EditCommandCheck when the
 * operation needs what select all needs. SpecialPasteValid stands apart: it sets the copy store's
 * site and roads against the layer's site.
 */
#include "edit/edit_availability.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "geometry/point.h"
#include "model/current_object.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/plane_cut.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "regulation/layer_results.h"

namespace hgn {

namespace {

// Whether a row of LB(layer) at positions from, from + 1, ... (count rows,
// -1 to the end; the template row is position 0) is shown and not selected:
// the list is read from there up to the first such row.
db::Result<bool> FreeRowIn(db::Database& db, int16_t layer, int64_t from, int64_t count) {
  // A count of 0 means there is nothing to search, as when the first selected row is already at
  // position 1. A count of -1 goes through to LIMIT, where SQLite takes a negative number as no
  // limit.
  if (count == 0) return false;
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Fcs\", \"Dsp\" FROM " + db::Quoted(LBTable(layer)) +
                                         " ORDER BY rowid LIMIT ?1 OFFSET ?2"));
  HGN_TRY(q.BindAll({static_cast<long long>(count), static_cast<long long>(from)}));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) return false;
    HGN_TRY_ASSIGN(const bool fcs, db::ToBool(q.Column(0)));
    HGN_TRY_ASSIGN(const bool dsp, db::ToBool(q.Column(1)));
    if (dsp && !fcs) {
      q.Reset();
      return true;
    }
  }
}

// Whether a row of LB(layer) after the template row is shown: the list is
// read up to the first one.
db::Result<bool> LayerShowsAny(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Dsp\" FROM " + db::Quoted(LBTable(layer)) + " ORDER BY rowid"));
  bool templateRow = true;
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) return false;
    // The first row is passed over whatever its Dsp says, so a list that holds only the template
    // row answers false.
    if (templateRow) {
      templateRow = false;
      continue;
    }
    HGN_TRY_ASSIGN(const bool dsp, db::ToBool(q.Column(0)));
    if (dsp) return true;
  }
}

// Obj, Dms, Lns and Grp of the selection's rows in order (the classes need
// no points), kept as the layer list is.
db::Result<std::shared_ptr<const std::vector<FcsObjRow>>> SelectionKeys(db::Database& db) {
  // The rows are held by shared pointer, so a list handed out earlier stays whole when a later
  // call replaces the kept one.
  struct Kept {
    db::ChangeMark mark;
    std::shared_ptr<const std::vector<FcsObjRow>> rows;
  };
  thread_local Kept kept;
  // Taken before the rows are read: a change that comes after it leaves the kept list with an
  // older mark, and the next call reads again.
  const db::ChangeMark mark = db.TableMark("FcsObj");
  // A default mark identifies no state of the table, so it must not match the default mark of a
  // list that was never filled.
  if (mark != db::ChangeMark{} && kept.mark == mark && kept.rows) return kept.rows;
  auto rows = std::make_shared<std::vector<FcsObjRow>>();
  // From the rows the selection code shares when they read the same.
  HGN_TRY_ASSIGN(const selection_detail::SharedFcsRows shared, selection_detail::ReadSharedFcsRows(db));
  if (shared.plain) {
    rows->reserve(shared.rows->size());
    for (const selection_detail::KeyedRow& k : *shared.rows) {
      // Only these four fields are filled; the rest of the row keeps its defaults and must not be
      // relied on by the class checks.
      FcsObjRow r;
      r.Obj = k.Row.Obj;
      r.Dms = k.Row.Dms;
      r.Lns = k.Row.Lns;
      r.Grp = k.Row.Grp;
      rows->push_back(r);
    }
    kept = Kept{mark, rows};
    return kept.rows;
  }
  // Rows that are not plain are read and converted here field by field, so that a value that does
  // not convert is reported as a failure.
  HGN_TRY_ASSIGN(db::Query q,
                 db.Prepare("SELECT \"Obj\", \"Dms\", \"Lns\", \"Grp\" FROM \"FcsObj\" ORDER BY rowid"));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    FcsObjRow r;
    HGN_TRY_ASSIGN(r.Obj, db::ToInt16(q.Column(0)));
    HGN_TRY_ASSIGN(r.Dms, db::ToInt16(q.Column(1)));
    HGN_TRY_ASSIGN(r.Lns, db::ToInt16(q.Column(2)));
    HGN_TRY_ASSIGN(r.Grp, db::ToInt16(q.Column(3)));
    rows->push_back(r);
  }
  kept = Kept{mark, rows};
  return kept.rows;
}

// A newly opened recordset stands on its first row, so Eof at once means no rows. A table that
// cannot be opened is a failure, not a false.
db::Result<bool> TableHasRows(db::Database& db, std::string_view table) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  return !rs.Eof();
}

// Register (paths: lines and arcs in paths; solids: planes in solids): more than one free
// selected object, or one free member beside rows of two different groups.
bool RegisterPossible(const std::vector<FcsObjRow>& sel, bool solid) {
  const auto isMember = [solid](int16_t k) { return solid ? k == kKindPlane : (k == kKindLine || k == kKindArc); };
  const int16_t group = solid ? kKindSolid : kKindPath;
  int count = 0;
  int16_t memberKind = 0;
  for (const FcsObjRow& r : sel) {
    // Free means Grp 0. Groups count as well as members, so two free paths, or a free path and a
    // free line, are enough for a register.
    if ((isMember(r.Obj) || r.Obj == group) && r.Grp == 0) {
      if (++count > 1) return true;
      memberKind = r.Obj;
    }
  }
  // With exactly one free object, a group alone cannot be registered; only a member can join one
  // of the selected groups.
  if (count != 1 || !isMember(memberKind)) return false;
  const FcsObjRow* reference = nullptr;
  for (const FcsObjRow& r : sel) {
    // Group rows met here have a Grp other than 0, or they would have been counted as free above.
    // Rows with Dms 3 and 3 are one group and answer false; 3 and 5 answer true.
    if (r.Obj != group) continue;
    if (reference == nullptr)
      reference = &r;
    else if (r.Dms != reference->Dms)
      return true;
  }
  return false;
}

// Dissolve: the current object's selection row decides, else any selected member of a group.
db::Result<bool> DissolvePossible(db::Database& db, int16_t layer, const std::vector<FcsObjRow>& sel, bool solid) {
  const auto isMember = [solid](int16_t k) { return solid ? k == kKindPlane : (k == kKindLine || k == kKindArc); };
  const int16_t group = solid ? kKindSolid : kKindPath;
  HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(db, layer));
  if (cur.kind != 0) {
    const auto it = std::find_if(sel.begin(), sel.end(),
                                 [&cur](const FcsObjRow& r) { return r.Obj == cur.kind && r.Dms == cur.dms; });
    // A current object outside the selection offers nothing.
    if (it == sel.end()) return false;
    // A current member must itself be in a group, while a current group can be dissolved whether
    // or not it is nested in another.
    if (isMember(it->Obj)) return it->Grp > 0;
    return it->Obj == group;
  }
  // Without a current object, a group row counts only when its own Grp is above 0; a group at the
  // top level does not answer by itself.
  return std::any_of(sel.begin(), sel.end(),
                     [&](const FcsObjRow& r) { return (isMember(r.Obj) || r.Obj == group) && r.Grp > 0; });
}

// Class 7: a shown site piece of the layer whose corners differ in height.
db::Result<bool> SiteHasSlope(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(const std::vector<int32_t> rows, LiveRowPositions(db, "Plot", layer));
  if (rows.empty()) return false;
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Plot"));
  for (const int32_t p : rows) {
    HGN_TRY(MoveToRow(rs, p));
    HGN_TRY_ASSIGN(const float z1, rs.Single("Zp(1)"));
    HGN_TRY_ASSIGN(const float z2, rs.Single("Zp(2)"));
    HGN_TRY_ASSIGN(const float z3, rs.Single("Zp(3)"));
    // Comparing both corners with the first is enough, since two heights equal to z1 equal each
    // other. The comparison is exact: heights 0, 0 and 0.1 already make a slope.
    if (z2 != z1 || z3 != z1) return true;
  }
  return false;
}

}  // namespace

db::Result<bool> EditCommandCheck(db::Database& db, db::Database* store, int16_t layer, EditCmdClass cls) {
  db::Batch batch(db);
  // These classes return before the selection is read, so they can be available with nothing
  // selected.
  switch (cls) {
    case -2:
      if (store == nullptr) return false;
      return TableHasRows(*store, "Con");
    case 7: return SiteHasSlope(db, layer);
    case 8: return LayerHasSite(db, layer);
    case 12: return CanShowShadows(db, layer);
    case 13: {
      HGN_TRY_ASSIGN(const int32_t first, FirstLiveRow(db, "Marker", layer));
      return first > 0;
    }
    case 0: return LayerShowsAny(db, layer);
    default: break;
  }
  if (cls < -2 || cls > 13) return false;
  HGN_TRY_ASSIGN(const auto keys, SelectionKeys(db));
  const std::vector<FcsObjRow>& sel = *keys;
  // The code below relies on this: it takes sel[0] and dereferences the results of max_element and
  // min_element, which need at least one row.
  if (sel.empty()) return false;
  switch (cls) {
    // Only the current object can refuse here; selected rows of the same four kinds do not, and
    // neither does having no current object.
    case -1: {
      HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(db, layer));
      return !(cur.kind == kKindCompas || cur.kind == kKindMarker || cur.kind == kKindTable ||
               cur.kind == kKindPicture);
    }
    case 1: return true;
    case 2:
    case 3: {
      const auto lns = [](const FcsObjRow& a, const FcsObjRow& b) { return a.Lns < b.Lns; };
      if (cls == 2) {
        // A free row after the last selected one.
        const int m = std::max_element(sel.begin(), sel.end(), lns)->Lns;
        // Lns serves as the position in the layer list. With the highest at 4 the search starts at
        // 5; an Lns of 0 or less starts it at 1, past the template row.
        return FreeRowIn(db, layer, std::max(m, 0) + 1, -1);
      }
      // A free row before the first selected one.
      const int m = std::min_element(sel.begin(), sel.end(), lns)->Lns;
      // With the lowest Lns at 4, positions 1 to 3 are searched. The lower bound of 0 matters: an
      // Lns of 0 would otherwise give a count of -1, which FreeRowIn takes as the whole list.
      return FreeRowIn(db, layer, 1, std::max(m - 1, 0));
    }
    case 4: {
      if (sel.size() != 2) return false;
      const auto lineOrArc = [](int16_t k) { return k == kKindLine || k == kKindArc; };
      // Lines and arcs may be mixed, but a road pairs only with another road.
      return (sel[0].Obj == kKindRoad && sel[1].Obj == kKindRoad) || (lineOrArc(sel[0].Obj) && lineOrArc(sel[1].Obj));
    }
    case 5:
      // A single selected object is a special case: an arc can become a path by itself, a line
      // cannot.
      if (sel.size() == 1) return sel[0].Obj == kKindArc;
      if (sel[0].Obj == 0) return false;
      return RegisterPossible(sel, false);
    case 6: return DissolvePossible(db, layer, sel, false);
    case 9: {
      if (sel.size() != 2 || sel[0].Obj != kKindPlane || sel[1].Obj != kKindPlane) return false;
      HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(db, layer));
      // The kinds alone do not decide: the cut is worked out for the two planes, and its answer is
      // the command's.
      return PlaneCutCompute(db, cur.kind, cur.dms, {sel[0].Dms, sel[1].Dms}, true);
    }
    case 10: return RegisterPossible(sel, true);
    case 11: return DissolvePossible(db, layer, sel, true);
    default: return false;
  }
}

db::Result<bool> UndoRepeatCheck(db::Database& db, db::Database* store, int16_t layer, const UndoRecord& undo,
                                 int16_t kind, const ValueListProvider* lists, QString& caption) {
  // Cleared before anything can fail, so a refusal or an error never leaves the caption of an
  // earlier call.
  caption.clear();
  int16_t code = -1;
  bool available = false;
  if (kind == 7) {
    // A negative code means there is nothing to undo.
    code = undo[1];
    available = code >= 0;
  } else if (kind == 8) {
    // A repeat depends on what the recorded operation works on: selected rows for 1, 2 and 5, the
    // copy store for 3 and 4, a shown row of the layer for 6. Other codes cannot be repeated.
    code = undo[0];
    switch (code) {
      case 1:
      case 2:
      case 5: {
        HGN_TRY_ASSIGN(available, TableHasRows(db, "FcsObj"));
        break;
      }
      case 3:
      case 4: {
        if (store == nullptr) break;
        HGN_TRY_ASSIGN(available, TableHasRows(*store, "Con"));
        break;
      }
      case 6: {
        HGN_TRY_ASSIGN(available, EditCommandCheck(db, store, layer, 0));
        break;
      }
      default: break;
    }
  }
  // The name is looked up only for an available operation; a code without a name leaves the
  // caption empty but the answer true.
  if (available && lists != nullptr) caption = lists->ValueListHead(QStringLiteral("ECom"), code).value_or(QString());
  return available;
}

db::Result<bool> SpecialPasteValid(db::Database& db, db::Database& store, int16_t layer, float hn, float vn,
                                   int16_t& code, int16_t& count) {
  HGN_TRY_ASSIGN(const bool storeSite, TableHasRows(store, "Plot"));
  HGN_TRY_ASSIGN(const bool layerSite, LayerHasSite(db, layer));
  if (layerSite && storeSite) {
    code = 0;
    count = 0;
    return true;
  }
  // The layer has no site here, so the first paste may bring one and the second would add another:
  // a count of 5 is lowered to 1.
  if (count >= 2 && storeSite) {
    code = 1;
    count = 1;
    return true;
  }
  // From here on only roads crossing the layer's own site can refuse the paste, so a layer without
  // one accepts it.
  if (!layerSite) return false;
  std::vector<Segment> roads;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, store.OpenTable("Road"));
    while (!rs.Eof()) {
      Segment s{};
      HGN_TRY_ASSIGN(s[0].X, rs.Single("Pt(1)_X"));
      HGN_TRY_ASSIGN(s[0].Y, rs.Single("Pt(1)_Y"));
      HGN_TRY_ASSIGN(s[1].X, rs.Single("Pt(2)_X"));
      HGN_TRY_ASSIGN(s[1].Y, rs.Single("Pt(2)_Y"));
      roads.push_back(s);
      HGN_TRY(rs.MoveNext());
    }
  }
  for (int16_t i = 1; i <= count && !roads.empty(); ++i) {
    // Each shift is taken from the stored position, not from the previous paste, so rounding does
    // not build up. With hn 500 the first paste lies at 500 and the third at 1500.
    const float dx = static_cast<float>(i) * hn;
    const float dy = static_cast<float>(i) * vn;
    for (const Segment& road : roads) {
      const Segment moved{PointXY{road[0].X + dx, road[0].Y + dy}, PointXY{road[1].X + dx, road[1].Y + dy}};
      HGN_TRY_ASSIGN(const bool crosses, SiteOverlaps(db, layer, moved));
      if (!crosses) continue;
      code = i == 1 ? int16_t{2} : int16_t{3};
      // The pastes before the crossing one remain allowed: a road that first crosses at paste 3
      // gives code 3 and count 2, one at paste 1 gives code 2 and count 0.
      count = static_cast<int16_t>(i - 1);
      return true;
    }
  }
  return false;
}

}  // namespace hgn
