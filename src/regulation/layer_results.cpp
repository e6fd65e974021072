/*
 * Keeps values derived from a layer in step with an edit, by writing fields of Layer rows and by
 * calling back to the window. The scans of Table, Line and Compas share one row walker and gather
 * layer numbers in ten-slot arrays, so a number must pass the range test before it indexes one.
 * Site heights and the shadow answer are instead read from the layer's live Plot and Plane rows
 * and stored in its Layer row. Stale flags are set for the other layers, while cached drawings are
 * dropped through a callback that may be empty.
 */
#include "regulation/layer_results.h"

#include <cmath>
#include <optional>
#include <string>

#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/site_area.h"
#include "platform/db/try.h"
#include "regulation/marker_times.h"

namespace hgn {

namespace {

// Calls visit(rs) on every row of the table after its template row 0.
template <class Visit>
db::Status ForEachRowAfterTemplate(db::Database& db, std::string_view table, Visit&& visit) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  // An empty table has no template row to step over, so it counts as success without a visit. A
  // visitor answers true to end the walk early and false to go on.
  if (!rs.HasCurrent()) return db::Ok();
  HGN_TRY(rs.MoveNext());
  while (rs.HasCurrent()) {
    HGN_TRY_ASSIGN(const bool stop, visit(rs));
    if (stop) break;
    HGN_TRY(rs.MoveNext());
  }
  return db::Ok();
}

bool InLayerRange(int32_t n) { return n >= 1 && n <= 10; }

}  // namespace

db::Status SiteHeightRange(db::Database& db, int16_t layer, PointXY& range, bool& contourFlag) {
  HGN_TRY(CheckLayer(layer));
  std::optional<PointXY> found;  // X highest, Y lowest
  HGN_TRY(ForEachLiveRow(db, "Plot", layer, [&](db::Recordset& rs, int32_t) -> db::Status {
    for (const char* f : {"Zp(1)", "Zp(2)", "Zp(3)"}) {
      HGN_TRY_ASSIGN(const float z, rs.Single(f));
      // The first corner seeds both ends. Corners at 500, 800 and 650 give X 800 and Y 500; a
      // start from zero would report a lowest height of 0.
      if (!found) found = PointXY{z, z};
      if (z > found->X) found->X = z;
      if (z < found->Y) found->Y = z;
    }
    return db::Ok();
  }));
  if (!found) return db::Ok();
  range = *found;
  if (std::fabs(static_cast<double>(found->X) - found->Y) < 0.001) contourFlag = false;
  return db::Ok();
}

db::Status LayerZRangeSet(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(const float high, rs.Single("Zp(1)_X"));
  HGN_TRY_ASSIGN(const float low, rs.Single("Zp(1)_Y"));
  HGN_TRY_ASSIGN(const bool zf, rs.Bool("Zf"));
  PointXY range{high, low};
  bool contour = zf;
  HGN_TRY(SiteHeightRange(db, layer, range, contour));
  // Without live site corners range and contour still hold the stored values, so this test also
  // keeps such a layer's row from being written. The flag can only go from true to false here.
  if (range.X == high && range.Y == low && contour == zf) return db::Ok();
  return rs.Write({{"Zp(1)_X", range.X}, {"Zp(1)_Y", range.Y}, {"Zf", contour}});
}

db::Result<bool> CanShowShadows(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(const SiteArea site, SiteArea::Read(db, layer));
  if (site.empty()) return false;
  HGN_TRY_ASSIGN(db::Recordset plane, db.OpenTable("Plane"));
  PlanesInSite inSite(site, db, plane);
  HGN_TRY_ASSIGN(const std::vector<int32_t> rows, LiveRowPositions(db, "Plane", layer));
  for (const int32_t pos : rows) {
    // Each turn sets the row itself, because inSite was given the same recordset and may have
    // moved it.
    HGN_TRY(MoveToRow(plane, pos));
    HGN_TRY_ASSIGN(const int16_t grp, plane.Int16("Grp"));
    HGN_TRY_ASSIGN(const bool in, inSite.Taken(static_cast<int16_t>(pos), grp));
    if (in) return true;
  }
  return false;
}

db::Status CanDspSave(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(const bool can, CanShowShadows(db, layer));
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  return rs.Write("CanDsp", can);
}

db::Status OtherLayersShadowReset(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  // The nine rows change together: an error part way returns before Commit. Layer k is at row k -
  // 1.
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  for (int16_t k = 1; k <= 10; ++k) {
    if (k == layer) continue;
    HGN_TRY(MoveToRow(rs, k - 1));
    HGN_TRY(rs.Write({{"SLCng", true}, {"TLCng", true}, {"MSLDsp", false}, {"MTLDsp", false}}));
  }
  return sp.Commit();
}

db::Status GroundLevelCheck(db::Database& db, int16_t layer, ShadowUi& ui) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(const bool stale, rs.Bool("GLCng"));
  if (!stale) return db::Ok();
  // The flag is not cleared here; that is left to the calculation.
  return ui.GroundLevelCalc(db, layer);
}

db::Result<std::vector<int16_t>> ShownTableDataLayers(db::Database& db, int16_t kind) {
  std::vector<int16_t> layers;
  std::array<bool, 10> seen{};
  HGN_TRY(ForEachRowAfterTemplate(db, "Table", [&](db::Recordset& rs) -> db::Result<bool> {
    HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
    HGN_TRY_ASSIGN(const int16_t knd, rs.Int16("Knd"));
    if (!disp || knd != kind) return false;
    HGN_TRY_ASSIGN(int16_t data, rs.Int16("CData"));
    if (data == 0) {
      HGN_TRY_ASSIGN(data, rs.Int16("LayerNo"));  // the table's own layer
    }
    // The range test must come first, since data - 1 indexes seen. A table with CData 0 on layer 4
    // adds 4, and a later one with CData 4 is then passed over.
    if (!InLayerRange(data) || seen[static_cast<size_t>(data - 1)]) return false;
    seen[static_cast<size_t>(data - 1)] = true;
    layers.push_back(data);
    return false;
  }));
  return layers;
}

db::Status PointTableLayersRefresh(db::Database& db, ShadowUi& ui, const LayerDrop& drop) {
  HGN_TRY_ASSIGN(const std::vector<int16_t> layers, ShownTableDataLayers(db, 3));
  // The list is complete before the first calculation, so the scan of Table is over by then. There
  // is no savepoint: when one layer fails, the earlier ones stay refreshed and dropped, and the
  // later ones are not reached.
  for (const int16_t d : layers) {
    HGN_TRY(PointShadowCalc(db, d, ui));
    if (drop) drop(d);
  }
  return db::Ok();
}

db::Status LineDataLayersInvalidate(db::Database& db, int16_t layer, int16_t code, const LayerDrop& drop) {
  HGN_TRY(CheckLayer(layer));
  // The layers that hold a shown line with the code.
  std::array<bool, 10> holds{};
  HGN_TRY(ForEachRowAfterTemplate(db, "Line", [&](db::Recordset& rs) -> db::Result<bool> {
    HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
    HGN_TRY_ASSIGN(const int16_t data, rs.Int16("LData"));
    HGN_TRY_ASSIGN(const int16_t no, rs.Int16("LayerNo"));
    if (disp && data == code && InLayerRange(no)) holds[static_cast<size_t>(no - 1)] = true;
    return false;
  }));
  HGN_TRY_ASSIGN(db::Recordset rows, db.OpenTable("Layer"));
  for (int16_t i = 1; i <= 10; ++i) {
    if (i == layer) continue;
    HGN_TRY(MoveToRow(rows, i - 1));
    for (int16_t j = 1; j <= 10; ++j) {
      HGN_TRY_ASSIGN(const bool shows, rows.Bool("DispLayer(" + std::to_string(j) + ")"));
      // With a matching line on layer 3, each layer whose DispLayer(3) is set is dropped. The
      // break keeps a layer that shows several such layers to one drop.
      if (shows && holds[static_cast<size_t>(j - 1)]) {
        if (drop) drop(i);
        break;
      }
    }
  }
  return db::Ok();
}

db::Status CompasLayersInvalidate(db::Database& db, const LayerDrop& drop) {
  std::array<bool, 10> dropped{};
  return ForEachRowAfterTemplate(db, "Compas", [&](db::Recordset& rs) -> db::Result<bool> {
    HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
    HGN_TRY_ASSIGN(const int16_t style, rs.Int16("CStyle"));
    HGN_TRY_ASSIGN(const int16_t no, rs.Int16("LayerNo"));
    if (!disp || style != 3 || !InLayerRange(no) || dropped[static_cast<size_t>(no - 1)]) return false;
    dropped[static_cast<size_t>(no - 1)] = true;
    if (drop) drop(no);
    return false;
  });
}

}  // namespace hgn
