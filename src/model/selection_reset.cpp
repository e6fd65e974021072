#include "model/selection_reset.h"

#include <algorithm>
#include <vector>

#include "geometry/coords.h"
#include "model/layer_queries.h"
#include "model/pick_state.h"
#include "model/query_support.h"
#include "model/tables.h"

namespace hgn {

using model_detail::CheckLayer;
using model_detail::Fail;
using model_detail::MoveToRow;

db::Status BMLDelete(db::Database& db, std::string_view prefix) {
  if (prefix != "Fcs" && prefix != "Ret")
    return Fail(QStringLiteral("no measurement-line copies named %1").arg(QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size()))));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  for (std::string_view suffix : kMeasureLineSuffixes) HGN_TRY(db.ClearTable(db::Name(prefix, suffix)));
  return sp.Commit();
}

db::Status ListFcsSet(db::Database& db, int16_t layer, const std::vector<int16_t>& rows, bool on) {
  HGN_TRY(CheckLayer(layer));
  if (rows.empty()) return db::Ok();
  // The rows' keys by position, read in one walk of the list up to the
  // last row asked for: a walk by position would read the list again for
  // every row.
  const std::string list = db::Quoted(LBTable(layer));
  std::vector<int16_t> wanted(rows);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<int64_t> keys(wanted.size(), 0);
  std::vector<bool> found(wanted.size(), false);
  if (wanted.front() >= 0) {
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT rowid FROM " + list + " ORDER BY rowid"));
    size_t next = 0;
    for (int32_t pos = 0; next < wanted.size(); ++pos) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      if (pos != wanted[next]) continue;
      keys[next] = q.Column(0).asInt();
      found[next++] = true;
    }
    q.Reset();
  }
  const auto keyOf = [&](int16_t r) {
    const size_t at = static_cast<size_t>(std::lower_bound(wanted.begin(), wanted.end(), r) - wanted.begin());
    return keys[at];
  };
  for (size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i] < 0 || !found[i])
      return Fail(QStringLiteral("%1: no row %2").arg(QString::fromStdString(LBTable(layer))).arg(wanted[i]));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Query set, db.Prepare("UPDATE " + list + " SET \"Fcs\" = ?1 WHERE rowid = ?2"));
  for (int16_t r : rows) {
    HGN_TRY(set.BindAll({on, static_cast<long long>(keyOf(r))}));
    HGN_TRY_ASSIGN(const bool more, set.Step());
    (void)more;
  }
  return sp.Commit();
}

db::Status ClearFcs(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  {
    std::vector<int16_t> rows;
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Lns\" FROM \"FcsObj\" ORDER BY rowid"));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      HGN_TRY_ASSIGN(const int16_t lns, model_detail::AsInteger(q.Column(0).asInt()));
      rows.push_back(lns);
    }
    HGN_TRY(ListFcsSet(db, layer, rows, false));
  }
  HGN_TRY(db.ClearTable("FcsObj"));
  HGN_TRY(BMLDelete(db, "Fcs"));
  return sp.Commit();
}

db::Status MLCngCheck(db::Database& db, int16_t layer, int16_t& undoElement9, SelectionFollowUps& services) {
  HGN_TRY(CheckLayer(layer));
  const PickState pick = Pick();
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  // 1. Sites and roads in the selection.
  HGN_TRY_ASSIGN(const bool hasSite, FcsHasKind(db, kKindPlot));
  HGN_TRY_ASSIGN(const bool hasRoad, FcsHasKind(db, kKindRoad));
  // 2. A site corner dragged without the shift state: the roads at it follow.
  if (pick.Shift != 1 && pick.Kind == kKindPlot && pick.Part == 2)
    HGN_TRY(services.UpdateRoadEdgeLinks(db, pick.Dms, pick.Vertex));
  // 3. Nothing of the site involved.
  if (!hasSite && !hasRoad) return sp.Commit();
  if (hasSite) {
    // 4a. Moved as a whole: the copies move by the first site triangle's displacement.
    if (pick.Part == 1) {
      HGN_TRY_ASSIGN(db::Recordset fcs, db.OpenTable("FcsObj"));
      PointXY now;
      int16_t dms = 0;
      bool found = false;
      while (!fcs.Eof() && !found) {
        HGN_TRY_ASSIGN(int16_t obj, fcs.Int16("Obj"));
        if (obj == kKindPlot) {
          HGN_TRY_ASSIGN(dms, fcs.Int16("Dms"));
          HGN_TRY_ASSIGN(now.X, fcs.Single("Pt(1)_X"));
          HGN_TRY_ASSIGN(now.Y, fcs.Single("Pt(1)_Y"));
          found = true;
        } else {
          HGN_TRY(fcs.MoveNext());
        }
      }
      ZmnToReal(now);
      HGN_TRY_ASSIGN(db::Recordset plot, db.OpenTable("Plot"));
      HGN_TRY(MoveToRow(plot, dms));
      PointXY old;
      HGN_TRY_ASSIGN(old.X, plot.Single("Pt(1)_X"));
      HGN_TRY_ASSIGN(old.Y, plot.Single("Pt(1)_Y"));
      // Single: the offset is stored as the difference of two Singles.
      const PointXY offset{Sng(double{now.X} - double{old.X}), Sng(double{now.Y} - double{old.Y})};
      HGN_TRY(services.FcsBMLMove(db, offset));
      return sp.Commit();
    }
    // 4b. A point dragged with the shift state 1: the copies follow it.
    if (pick.Shift == 1) {
      HGN_TRY(services.FcsBMLFollow(db));
      return sp.Commit();
    }
  }
  // 5. The lines must be computed again; hidden after the command.
  int16_t shown = undoElement9;
  HGN_TRY(MeasureLinesStale(db, layer, shown));
  HGN_TRY(sp.Commit());
  undoElement9 = shown;
  return db::Ok();
}

db::Status MeasureLinesStale(db::Database& db, int16_t layer, int16_t& undoElement9) {
  HGN_TRY(CheckLayer(layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Recordset ly, db.OpenTable("Layer"));
  HGN_TRY(MoveToRow(ly, layer - 1));
  HGN_TRY(ly.Write("MLCng", true));
  ly.Close();
  HGN_TRY(BMLDelete(db, "Fcs"));
  HGN_TRY(sp.Commit());
  undoElement9 = 0;
  return db::Ok();
}

}  // namespace hgn
