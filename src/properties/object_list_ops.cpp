/*
 * Builds the object list of the current layer and turns a chosen entry into the drawing's
 * selection. Both operations share the ObjList() state: ObjListBuild fills its entries and the
 * current index, and ObjListSelect reads an index against those same entries, so the list must
 * have been built for the layer first. Entries are sorted and name objects by kind and record,
 * which is why EntryRow looks up the matching LB row and SelectionOf then widens it to the
 * outermost owner. Both also store the current object through NowObjSet.
 */
#include "properties/object_list_ops.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

// The row of LB(layer) that entry `index` names; 0 (the layer) for the
// layer's entry and for an object the list no longer shows.
db::Result<int16_t> EntryRow(db::Database& db, int16_t layer, int32_t index) {
  const std::vector<ObjListEntry>& texts = ObjList().ObjListTexts;
  // An index outside the entries counts as the layer, so a stale index from the widget cannot read
  // past the vector.
  if (index < 0 || index >= static_cast<int32_t>(texts.size())) return int16_t{0};
  const ObjListEntry& e = texts[static_cast<size_t>(index)];
  if (e.Obj == 0) return int16_t{0};
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(db::Indexed("LB", layer)));
  return FindLayerListRow(lb, e.Obj, e.Dms);
}

// What AddToFcs needs. For a grouped object, kind, dms and row describe the owner and not the
// entry that was chosen.
struct Picked {
  FcsAdder how = FcsAdder::Object;
  int16_t kind = 0;
  int16_t dms = 0;
  int16_t row = 0;
};

// What joins the selection for row `row` of the layer's list: the object, or
// the outermost path or solid that holds it.
db::Result<Picked> SelectionOf(db::Database& db, int16_t layer, int16_t row) {
  Picked p;
  {
    HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(db::Indexed("LB", layer)));
    HGN_TRY(lb.MoveTo(row));
    HGN_TRY_ASSIGN(p.kind, lb.Int16("Obj"));
    HGN_TRY_ASSIGN(p.dms, lb.Int16("Dms"));
  }
  p.row = row;
  HGN_TRY_ASSIGN(const int16_t grp, ObjectGroupOf(db, p.kind, p.dms));
  if (grp >= 1) {
    // Lines, arcs and paths (2, 3, 4) are held by paths; a group number on another kind is looked
    // up among the solids. If a line has group 5 and path 5 lies in path 2, the result is kind 4,
    // record 2 and the LB row of path 2.
    const bool inPath = p.kind == 2 || p.kind == 3 || p.kind == 4;
    HGN_TRY_ASSIGN(db::Recordset owners, db.OpenTable(inPath ? "Path" : "Solid"));
    HGN_TRY_ASSIGN(const int16_t top, inPath ? TopPathRow(owners, grp) : TopSolidRow(owners, grp));
    owners.Close();
    p.kind = inPath ? 4 : 8;
    p.dms = top;
    p.how = inPath ? FcsAdder::Path : FcsAdder::Solid;
    HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(db::Indexed("LB", layer)));
    HGN_TRY_ASSIGN(p.row, FindLayerListRow(lb, p.kind, p.dms));
    return p;
  }
  switch (p.kind) {
    case 1: p.how = FcsAdder::Compas; break;
    case 2: case 3: case 7: p.how = FcsAdder::VertexObject; break;
    case 4: p.how = FcsAdder::Path; break;
    case 8: p.how = FcsAdder::Solid; break;
    default: p.how = FcsAdder::Object; break;
  }
  return p;
}

}  // namespace

// Reuses entries that still match the database, or walks the LB table to build them again. Either
// way it then settles the current object, its index and the stored NowLB and NowEdg.
db::Status ObjListBuild(CommitContext& c) {
  db::Batch batch(c.db);
  ObjListState& ol = ObjList();
  std::vector<ObjListEntry> entries;
  HGN_TRY_ASSIGN(ObjListEntry layerEntry, ObjectListEntryOf(c.db, c.layer, 0, 0));
  entries.push_back(layerEntry);
  int16_t nowLB = 0, nowEdg = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset layerRow, c.db.OpenTable("Layer"));
    HGN_TRY(layerRow.MoveTo(c.layer - 1));
    HGN_TRY_ASSIGN(nowLB, layerRow.Int16("NowLB"));
    HGN_TRY_ASSIGN(nowEdg, layerRow.Int16("NowEdg"));
  }
  // The layer stands as current until the stored object is found among the shown rows.
  ObjListEntry current = layerEntry;
  bool currentShown = false;
  // Entries a command has just built from the database as it stands are
  // taken as they are; the current object's entry is found among them.
  bool kept = ObjListStillBuilt(c.db, c.layer);
  if (kept && nowLB > 0) {
    // OFFSET skips nowLB rows, so the row read has the same zero-based position that `pos` counts
    // in the full walk: 3 skips rows 0 to 2 and reads the fourth.
    HGN_TRY_ASSIGN(db::Query lb, c.db.Prepare("SELECT \"Dsp\", \"Obj\", \"Dms\" FROM " +
                                              db::Quoted(db::Indexed("LB", c.layer)) +
                                              " ORDER BY rowid LIMIT 1 OFFSET ?1"));
    HGN_TRY(lb.BindAll({nowLB}));
    HGN_TRY_ASSIGN(const bool row, lb.Step());
    if (row) {
      HGN_TRY_ASSIGN(const bool dsp, db::ToBool(lb.Column(0)));
      // A hidden current object leaves currentShown false: the kept entries stay, and the layer
      // becomes current below.
      if (dsp) {
        HGN_TRY_ASSIGN(const int16_t obj, db::ToInt16(lb.Column(1)));
        HGN_TRY_ASSIGN(const int16_t dms, db::ToInt16(lb.Column(2)));
        // An entry's text follows from its object: the first entry of the
        // object is the one the walk below would give.
        const auto it = std::find_if(ol.ObjListTexts.begin(), ol.ObjListTexts.end(),
                                     [&](const ObjListEntry& e) { return e.Obj == obj && e.Dms == dms; });
        if (it != ol.ObjListTexts.end()) {
          current = *it;
          currentShown = true;
        } else {
          kept = false;  // not as marked: built again
        }
      }
    }
  }
  if (!kept) {
    {
      // The three columns of the list in one statement, in the list's order.
      HGN_TRY_ASSIGN(db::Query lb, c.db.Prepare("SELECT \"Dsp\", \"Obj\", \"Dms\" FROM " +
                                                db::Quoted(db::Indexed("LB", c.layer)) + " ORDER BY rowid"));
      ObjectListReader reader(c.db);
      int16_t pos = 0;
      for (;;) {
        HGN_TRY_ASSIGN(const bool row, lb.Step());
        if (!row) break;
        // Row 0 is passed over because the layer's entry was put in first, before the walk.
        if (pos > 0) {
          HGN_TRY_ASSIGN(const bool dsp, lb.ColumnBool(0));
          if (dsp) {
            HGN_TRY_ASSIGN(const int16_t obj, lb.ColumnInt16(1));
            HGN_TRY_ASSIGN(const int16_t dms, lb.ColumnInt16(2));
            HGN_TRY_ASSIGN(ObjListEntry e, reader.Entry(c.layer, obj, dms));
            if (pos == nowLB) {
              current = e;
              currentShown = true;
            }
            entries.push_back(std::move(e));
          }
        }
        // Hidden rows are counted too, since nowLB is a position in the whole table and not among
        // the shown entries.
        ++pos;
      }
    }
  }
  // A current object that is hidden or gone must not stay stored, so row and edge both fall back
  // to 0, the layer.
  if (!currentShown) {
    nowLB = 0;
    nowEdg = 0;
  }
  if (!kept) {
    ol.ObjListTexts = std::move(entries);
    ObjListSort();
  }
  ObjListRowsSet(current);
  // The index is looked up after the sort, which may have moved the entry from the place where it
  // was added.
  HGN_TRY_ASSIGN(const int16_t index, ObjectListIndex(current.Obj, current.Dms));
  ol.ObjListCurrent = index;
  HGN_TRY(NowObjSet(c.db, c.layer, nowLB, nowEdg));
  c.win.MButtonReset();
  c.win.EButtonReset();
  return db::Ok();
}

// Makes entry `index` current and selects its object, together with that of `anchor` when that is
// above -1. The database steps run inside one savepoint, committed before the new selection is
// drawn, so an error on the way returns without the commit.
db::Status ObjListSelect(CommitContext& c, int32_t index, int32_t anchor) {
  db::Savepoint sp(c.db);
  HGN_TRY(sp.status());
  ObjListState& ol = ObjList();
  const int16_t anchorRow = 0;
  HGN_TRY_ASSIGN(const int16_t anchorAt, anchor > -1 ? EntryRow(c.db, c.layer, anchor) : db::Result<int16_t>(anchorRow));
  HGN_TRY_ASSIGN(int16_t picked, EntryRow(c.db, c.layer, index));
  // An entry that names nothing shown any more stands for the layer.
  if (picked == 0) {
    // The layer's entry is searched for by its key (0, 0), so no fixed place in the sorted list is
    // assumed.
    HGN_TRY_ASSIGN(const int16_t layerEntry, ObjectListIndex(0, 0));
    index = layerEntry;
  }
  ol.ObjListCurrent = static_cast<int16_t>(index);
  // The old marks are taken off while the selection rows they come from still exist; ClearFcs
  // empties them next.
  c.win.hndFcsDraw();
  HGN_TRY(ClearFcs(c.db, c.layer));
  // The chosen row itself becomes current, even where the selection below takes the path or solid
  // that holds it.
  HGN_TRY(NowObjSet(c.db, c.layer, picked, 0));
  bool wholeDrawing = false;
  if (picked != 0) {
    std::vector<int16_t> rows;
    if (anchorAt >= 1) rows.push_back(anchorAt);
    // The anchor joins first and the chosen row last; when both are the same row it is entered
    // once.
    if (picked != anchorAt) rows.push_back(picked);
    std::vector<std::pair<int16_t, int16_t>> added;  // kind, dms
    for (int16_t row : rows) {
      HGN_TRY_ASSIGN(const Picked p, SelectionOf(c.db, c.layer, row));
      bool already = false;
      // Different rows can lead to one owner: two lines of path 2 both give (4, 2), which is added
      // a single time.
      for (const auto& a : added) already = already || (a.first == p.kind && a.second == p.dms);
      if (already) continue;
      if (p.kind == 10) {
        HGN_TRY_ASSIGN(db::Recordset table, c.db.OpenTable("Table"));
        HGN_TRY(table.MoveTo(p.dms));
        HGN_TRY_ASSIGN(const bool visible, table.Bool("Vsb"));
        // Selecting a hidden table shows it. That changes the drawing itself, so the whole of it
        // is drawn again at the end instead of just the selection marks.
        if (!visible) {
          HGN_TRY(table.Write("Vsb", true));
          wholeDrawing = true;
          c.DBChanged = true;
          // The object grid is updated for the chosen row, which is the current object; a table
          // reached through the anchor leaves the grid alone.
          if (row == picked) {
            const int32_t visRow = c.objectGrid ? c.objectGrid->RowOf(QStringLiteral("Visible")) : -1;
            c.win.FgValueSet(visRow >= 0 ? visRow : 12, QStringLiteral("True"));
          }
        }
      }
      HGN_TRY(c.win.AddToFcs(p.how, c.layer, p.kind, p.dms, p.row));
      added.push_back({p.kind, p.dms});
    }
  }
  HGN_TRY(sp.Commit());
  if (wholeDrawing) {
    c.win.hndZmnFcsSet();
    c.win.hndWakuDraw();
    c.win.AllDraw();
  } else {
    c.win.hndFcsSetDraw();
  }
  c.win.MButtonReset();
  c.win.EButtonReset();
  return db::Ok();
}

}  // namespace hgn
