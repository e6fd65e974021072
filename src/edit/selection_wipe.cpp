/*
 * Wipes the picture of the selected objects and of the drawings derived from them by running the
 * renderers' own draw functions in their erasing form. RedrawSelection reads the layer's display
 * flags and the selection rows, wipes the objects through a SelectionWipeHost, and notes on the
 * way which derived drawings they affect; those are wiped last. DrawFcsClipped and
 * SelectSiteRoadsAndRedraw are its two entries for edits: one sets the margin clip around it, the
 * other first widens the selection and sets the mix mode. Both must run while the tables still
 * hold the old geometry, since everything is drawn from them.
 */
#include "edit/selection_wipe.h"

#include "edit/selection_rows.h"
#include "model/kind_rows.h"
#include "model/rows.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "render/derived_lines.h"
#include "render/draw_services.h"
#include "render/layer_drawing.h"
#include "render/line_objects.h"
#include "render/path_objects.h"
#include "render/primitives.h"

namespace hgn {

namespace {

db::Result<db::Recordset> OpenAt(db::Database& db, std::string_view table, int32_t row) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  HGN_TRY(MoveToRow(rs, row));
  return rs;
}

// The layer fields that decide what is wiped, copied out so that no recordset on the layer row
// stays open during the drawing.
struct WipeLayerRow {
  MarginRect Merge;
  bool BMLDsp = false, MSLDsp = false, MTLDsp = false, GpDsp = false;
  int16_t MsInterval = 0;
};

db::Result<WipeLayerRow> ReadWipeLayer(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  WipeLayerRow r;
  HGN_TRY_ASSIGN(r.Merge.Left, rs.Single("MergeLeft"));
  HGN_TRY_ASSIGN(r.Merge.Top, rs.Single("MergeTop"));
  HGN_TRY_ASSIGN(r.Merge.Right, rs.Single("MergeRight"));
  HGN_TRY_ASSIGN(r.Merge.Bottom, rs.Single("MergeBottom"));
  HGN_TRY_ASSIGN(r.BMLDsp, rs.Bool("BMLDsp"));
  HGN_TRY_ASSIGN(r.MSLDsp, rs.Bool("MSLDsp"));
  HGN_TRY_ASSIGN(r.MTLDsp, rs.Bool("MTLDsp"));
  HGN_TRY_ASSIGN(r.GpDsp, rs.Bool("GpDsp"));
  HGN_TRY_ASSIGN(r.MsInterval, rs.Int16("MsInterval"));
  return r;
}

}  // namespace

db::Status RendererWipe::WipeLine(gdi::Dc& dc, int32_t row) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenAt(db_, "Line", row));
  return DrawLineObj(dc, rs, db_, row, 0, 0.0f, false, services_);
}

db::Status RendererWipe::WipeArc(gdi::Dc& dc, int32_t row) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenAt(db_, "Arc", row));
  return DrawArcObj(dc, rs, db_, false);
}

db::Status RendererWipe::WipePath(gdi::Dc& dc, const gdi::Region& margin, int32_t row) {
  HGN_TRY_ASSIGN(db::Recordset paths, OpenAt(db_, "Path", row));
  // Line and Arc are handed over without being moved to a row, unlike the path's own recordset,
  // which already stands on it.
  HGN_TRY_ASSIGN(db::Recordset lines, db_.OpenTable("Line"));
  HGN_TRY_ASSIGN(db::Recordset arcs, db_.OpenTable("Arc"));
  return DrawPathObj(dc, margin, paths, lines, arcs, db_, row, false, services_);
}

db::Status RendererWipe::WipeObject(gdi::Dc& dc, int16_t layer, int16_t kind, int32_t row) {
  // A kind outside the table kinds draws nothing and counts as success, so one odd row does not
  // stop the wipe of the rest.
  if (kind < 1 || kind > 11) return db::Ok();
  return EraseObject(dc, db_, layer, kind, row, services_);
}

db::Status RendererWipe::WipeMeasureLines(gdi::Dc& dc, int16_t layer) {
  gdi::DcStateGuard state(dc);
  // Set here whatever mode the caller draws in; the guard puts the old mode back on return, also
  // when the drawing fails.
  dc.SetRop2(gdi::Rop2::CopyPen);
  return DrawMeasureLines(dc, db_, layer, false);
}

db::Status RendererWipe::WipeShadowLines(gdi::Dc& dc, int16_t layer, const QString& set, int16_t interval) {
  gdi::DcStateGuard state(dc);
  dc.SetRop2(gdi::Rop2::CopyPen);
  return DrawShadowLineLevels(dc, db_, layer, set, false, interval);
}

db::Status RendererWipe::WipeGroundGroups(gdi::Dc& dc, int16_t layer) {
  // A copy, because services_ refers to an object shared with other drawing, which must keep its
  // GroundLevelCalc.
  RenderServices noRecompute = services_;
  noRecompute.GroundLevelCalc = nullptr;  // wiping never computes the ground level again
  return DrawGroundGroups(dc, db_, layer, false, noRecompute);
}

db::Status RendererWipe::WipeTableBoxes(gdi::Dc& dc, int16_t layer) {
  WorkDrawServices host(db_, services_);
  return DrawLayerTableBoxes(dc, host, layer);
}

db::Status RedrawSelection(gdi::Dc& dc, db::Database& db, int16_t layer, SelectionWipeHost& host) {
  HGN_TRY_ASSIGN(const WipeLayerRow L, ReadWipeLayer(db, layer));
  HGN_TRY_ASSIGN(const std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  bool sites = false, planes = false, markers = false;
  {
    // The block ends the region's life once the objects are done; only paths take it as an
    // argument, and the derived drawings do without.
    const gdi::Region margin = MarginRegion(L.Merge);
    for (const auto& k : rows) {
      const FcsObjRow& r = k.Row;
      // A member is painted by its owner's row, so painting it here too would only repeat the
      // work. A solid of Grp 0 selected with four member planes has five rows but leads to one
      // WipeObject call.
      if (r.Grp == 0) {
        switch (r.Obj) {
          case 0: break;
          case 2: HGN_TRY(host.WipeLine(dc, r.Dms)); break;
          case 3: HGN_TRY(host.WipeArc(dc, r.Dms)); break;
          case 4: HGN_TRY(host.WipePath(dc, margin, r.Dms)); break;
          default: HGN_TRY(host.WipeObject(dc, layer, r.Obj, r.Dms)); break;
        }
      }
      // Outside the Grp test on purpose: a member plane that is not painted by itself still has
      // shadow lines and ground groups that its edit will change.
      sites = sites || r.Obj == 5 || r.Obj == 6;
      planes = planes || r.Obj == 7 || r.Obj == 8;
      markers = markers || r.Obj == 9;
    }
  }
  // A selected road with BMLDsp and GpDsp set wipes the measure lines, the ground groups and the
  // table boxes; a marker alone wipes only the table boxes.
  if (sites && L.BMLDsp) HGN_TRY(host.WipeMeasureLines(dc, layer));
  if (sites || planes) {
    if (L.MSLDsp) HGN_TRY(host.WipeShadowLines(dc, layer, QStringLiteral("MSL"), L.MsInterval));
    if (L.MTLDsp) HGN_TRY(host.WipeShadowLines(dc, layer, QStringLiteral("MTL"), L.MsInterval));
    if (L.GpDsp) HGN_TRY(host.WipeGroundGroups(dc, layer));
  }
  if (sites || planes || markers) HGN_TRY(host.WipeTableBoxes(dc, layer));
  return db::Ok();
}

db::Status DrawFcsClipped(gdi::Dc& dc, db::Database& db, int16_t layer, SelectionWipeHost& host) {
  HGN_TRY_ASSIGN(const WipeLayerRow L, ReadWipeLayer(db, layer));
  // The guard must come before SetClipRect, as it restores the state it found when it was made.
  gdi::DcStateGuard state(dc);
  SetClipRect(dc, L.Merge);
  return RedrawSelection(dc, db, layer, host);
}

db::Status SelectSiteRoadsAndRedraw(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t& linesCopied,
                                    SelectionWipeHost& host) {
  // Must come first: RedrawSelection reads FcsObj afresh, so the sites and roads added here are
  // wiped along with the rest.
  HGN_TRY(SelectSiteWithRoads(db, layer, linesCopied));
  // In XOR mode white over white paper gives black (FF xor FF is 00), so the wipe needs plain
  // copying.
  const gdi::Rop2 before = dc.SetRop2(gdi::Rop2::CopyPen);
  // The status is held instead of returned at once, so that the mix mode is put back after a
  // failure too.
  const db::Status s = RedrawSelection(dc, db, layer, host);
  dc.SetRop2(before);
  return s;
}

}  // namespace hgn
