#include "edit/delete.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "edit/list_rows.h"
#include "edit/selection_walk.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/rowaccess.h"
#include "model/selection_reset.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

// Lives only in the working database: the project file writes named tables.
constexpr std::string_view kRoadLinks = "RetRoad";

db::Status RoadLinksTable(db::Database& db) {
  // Asked first: a statement that may create a table may have changed any
  // table, and what was read from every table would be read again.
  if (db.TableExists(kRoadLinks)) return db::Ok();
  return db.Exec("CREATE TABLE IF NOT EXISTS \"RetRoad\" (\"Road\" INTEGER, \"RRef_X\" INTEGER, \"RRef_Y\" INTEGER)");
}

// The part table kept by the last deletion (KeptLayerPartsRestore).
struct KeptParts {
  bool held = false;
  uint64_t connection = 0;
  int16_t layer = 0;
  int16_t scale = 0;
  std::array<db::ChangeMark, 3> marks{};  // LB(n), Plot, Plane after the deletion
  std::shared_ptr<const std::vector<PartRow>> rows;
};

KeptParts& Kept() {
  static KeptParts k;
  return k;
}

std::array<db::ChangeMark, 3> FaceTableMarks(db::Database& db, int16_t layer) {
  return {db.TableMark(LBTable(layer)), db.TableMark("Plot"), db.TableMark("Plane")};
}

db::Result<int16_t> LayerScaleOf(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  return ly.Int16("LayerScale");
}

}  // namespace

bool KeptLayerPartsFit(db::Database& db, int16_t layer) {
  const KeptParts& k = Kept();
  if (!k.held || k.layer != layer || k.connection != db.Mark().connection || db.Mark() == db::ChangeMark{})
    return false;
  if (FaceTableMarks(db, layer) != k.marks) return false;
  const db::Result<int16_t> scale = LayerScaleOf(db, layer);
  return scale.ok() && *scale == k.scale;
}

db::Result<bool> KeptLayerPartsRestore(db::Database& db, int16_t layer) {
  KeptParts& k = Kept();
  if (!k.held || k.layer != layer) return false;
  const std::shared_ptr<const std::vector<PartRow>> rows = std::move(k.rows);
  k = KeptParts{};
  // A layer that showed a site or plane had parts: an empty table is built.
  if (rows == nullptr || rows->empty()) return false;
  const std::string name = LayerPartTable(layer);
  HGN_TRY(WriteAndKeepPartRows(db, name, *rows));
  return true;
}

db::Status RoadLinksClear(db::Database& db) {
  HGN_TRY(RoadLinksTable(db));
  return db.ClearTable(kRoadLinks);
}

db::Status RoadLinksRestore(db::Database& db) {
  HGN_TRY(RoadLinksTable(db));
  std::vector<std::array<int16_t, 3>> links;
  {
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"Road\", \"RRef_X\", \"RRef_Y\" FROM \"RetRoad\" ORDER BY rowid"));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      links.push_back({static_cast<int16_t>(q.Column(0).asInt()), static_cast<int16_t>(q.Column(1).asInt()),
                       static_cast<int16_t>(q.Column(2).asInt())});
    }
  }
  HGN_TRY_ASSIGN(db::Recordset road, db.OpenTable("Road"));
  for (const auto& l : links) {
    HGN_TRY(MoveToRow(road, l[0]));
    HGN_TRY_ASSIGN(const bool disp, road.Bool("Disp"));
    HGN_TRY_ASSIGN(const int16_t now, road.Int16("RRef_X"));
    // A road attached elsewhere since keeps its new link.
    if (disp && now == 0) HGN_TRY(road.Write({{"RRef_X", l[1]}, {"RRef_Y", l[2]}}));
  }
  return db::Ok();
}

db::Status HideObjectRow(db::Database& db, int16_t kind, int16_t dms, HideFlags& flags) {
  SelectionWalk walk(db);
  HGN_TRY(HideObjectRow(walk, kind, dms, flags));
  return walk.Flush();
}

db::Status HideObjectRow(SelectionWalk& walk, int16_t kind, int16_t dms, HideFlags& flags) {
  if (kind < kKindCompas || kind > kKindPicture) return db::Ok();
  const bool pathSide = kind == kKindLine || kind == kKindArc || kind == kKindPath;
  const bool solidSide = kind == kKindPlane || kind == kKindSolid;
  if (pathSide || solidSide) {
    HGN_TRY_ASSIGN(const int16_t grp, walk.Group(kind, dms));
    if (grp > 0) {
      const int16_t owner = pathSide ? kKindPath : kKindSolid;
      HGN_TRY_ASSIGN(const int16_t p, walk.MemberIndex(owner, grp, kind, dms, true));
      // A member named twice is found released the second time: nothing more to hide.
      if (p > 0) HGN_TRY(walk.MemberDispSet(owner, grp, p, false));
    }
  }
  walk.SetDispLater(kind, dms, false);
  flags.lines = flags.lines || kind == kKindPlot || kind == kKindRoad;
  flags.shadows = flags.shadows || kind == kKindPlot || solidSide;
  flags.markers = flags.markers || kind == kKindMarker;
  return db::Ok();
}

db::Status SiteRoadsRelease(db::Database& db, int16_t layer, int16_t site) {
  std::vector<int16_t> roads;
  for (int32_t e = 1; e <= 3; ++e) HGN_TRY(RoadsOnSiteEdge(db, layer, site, e, roads).status());
  if (roads.empty()) return db::Ok();
  HGN_TRY(RoadLinksTable(db));
  HGN_TRY_ASSIGN(db::Recordset sel, db.OpenTable("FcsObj"));
  HGN_TRY_ASSIGN(db::Recordset road, db.OpenTable("Road"));
  for (int16_t r : roads) {
    HGN_TRY_ASSIGN(const int32_t selected, FindRowByObjDms(sel, kKindRoad, r));
    if (selected != 0) continue;
    HGN_TRY(MoveToRow(road, r));
    HGN_TRY_ASSIGN(const int16_t rx, road.Int16("RRef_X"));
    HGN_TRY_ASSIGN(const int16_t ry, road.Int16("RRef_Y"));
    HGN_TRY(db.Exec("INSERT INTO \"RetRoad\" VALUES (?1, ?2, ?3)", {r, rx, ry}));
    HGN_TRY(road.Write({{"RRef_X", 0}, {"RRef_Y", 0}}));
  }
  return db::Ok();
}

db::Status DeleteSelection(db::Database& db, int16_t layer, LayerStateService* canDsp) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  // The object list as a build from the layer gave it, with the names as
  // they stand: the delete only takes out the entries of what it hides.
  const bool listStands = ObjListNamesStand(db, layer);
  HGN_TRY_ASSIGN(LayerList lb, LayerList::Read(db, layer));
  std::vector<bool> dspBefore;
  if (listStands)
    for (const LayerListRow& row : lb.rows) dspBefore.push_back(row.Dsp);
  HGN_TRY(RoadLinksClear(db));
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> sel, SelectionRows(db, "FcsObj"));
  // The layer's shown faces with their list rows, before anything is hidden:
  // when its last build knows them, the build below need not read them again.
  std::vector<std::pair<int16_t, int16_t>> faces;
  std::vector<size_t> faceRows;
  const auto solidSide = [](const FcsObjRow& r) { return r.Obj == kKindPlane || r.Obj == kKindSolid; };
  if (std::any_of(sel.begin(), sel.end(), solidSide)) {
    for (size_t i = 1; i < lb.rows.size(); ++i) {
      const LayerListRow& row = lb.rows[i];
      if (!row.Dsp || (row.Obj != kKindPlot && row.Obj != kKindPlane)) continue;
      faces.emplace_back(row.Obj, row.Dms);
      faceRows.push_back(i);
    }
  }
  const uint64_t facesKnown = faces.empty() ? 0 : LayerFacesKnown(db, layer, faces);
  HideFlags flags;
  SelectionWalk walk(db);
  std::vector<int16_t> hidden;  // the list rows
  for (const FcsObjRow& r : sel) {
    if (r.Obj == kKindLayer) continue;  // the origin mark or the margin frame
    HGN_TRY(HideObjectRow(walk, r.Obj, r.Dms, flags));
    if (r.Obj == kKindPlot) HGN_TRY(SiteRoadsRelease(db, layer, r.Dms));
    hidden.push_back(r.Lns);
  }
  // The display flags, which nothing in the walk reads, written together.
  HGN_TRY(walk.Flush());
  HGN_TRY(lb.SetMany(hidden, "Dsp", false));
  std::optional<KeptParts> kept;
  if (flags.shadows) {
    // The table as it stands before the build, for the undo (the faces it
    // was made for come back with the objects).
    kept.emplace();
    HGN_TRY_ASSIGN(kept->rows, SharedPartRows(db, LayerPartTable(layer)));
    HGN_TRY_ASSIGN(kept->scale, LayerScaleOf(db, layer));
  }
  if (flags.lines || flags.markers || flags.shadows) {
    if (flags.shadows) {
      std::vector<bool> gone(faceRows.size());
      for (size_t i = 0; i < faceRows.size(); ++i) gone[i] = !lb.rows[faceRows[i]].Dsp;
      HGN_TRY(BuildLayerPartsWithout(db, layer, facesKnown, gone));
    }
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    if (flags.lines) HGN_TRY(ly.Write({{"MLCng", true}, {"BMLDsp", false}}));
    if (flags.markers || flags.shadows) HGN_TRY(ly.Write("PTCng", true));
    if (flags.shadows)
      HGN_TRY(ly.Write({{"SLCng", true}, {"TLCng", true}, {"GLCng", true}, {"MSLDsp", false}, {"MTLDsp", false}}));
    if (flags.shadows && canDsp) HGN_TRY(canDsp->CanDspSave(db, layer));
  }
  HGN_TRY(ClearFcs(db, layer));
  // The list's display flags were written through lb alone (clearing the
  // selection writes only Fcs).
  bool listed = false;
  if (listStands) {
    // The rows shown before and those the delete hid; a row shown again
    // (none is) builds the list.
    std::vector<std::pair<int16_t, int16_t>> shownBefore, gone;
    bool onlyHidden = dspBefore.size() == lb.rows.size();
    for (size_t i = 1; i < lb.rows.size() && onlyHidden; ++i) {
      const LayerListRow& row = lb.rows[i];
      if (dspBefore[i]) shownBefore.emplace_back(row.Obj, row.Dms);
      if (dspBefore[i] && !row.Dsp) gone.emplace_back(row.Obj, row.Dms);
      onlyHidden = dspBefore[i] || !row.Dsp;
    }
    HGN_TRY_ASSIGN(const ObjListEntry layerEntry, ObjectListEntryOf(db, layer, kKindLayer, 0));
    listed = onlyHidden && ObjListEntriesHide(shownBefore, gone, layerEntry);
  }
  if (!listed) HGN_TRY(ObjectListRebuild(db, layer, lb));
  HGN_TRY(FcsRowMakeCurrent(db, layer, 0, 0));
  HGN_TRY(sp.Commit());
  if (kept) {
    kept->held = true;
    kept->connection = db.Mark().connection;
    kept->layer = layer;
    kept->marks = FaceTableMarks(db, layer);
    Kept() = std::move(*kept);
  }
  return db::Ok();
}

}  // namespace hgn
