/*
 * Decides which stored items of a layer are to be drawn and passes each to a host, which does the
 * reading and drawing. The free functions filter rows and choose colours; WorkDrawServices
 * supplies the host's operations from an open database and forwards the drawing to the layer and
 * derived-line code. Rows are read completely into vectors before drawing starts, so no record set
 * of the list stays open meanwhile. The progress bar's width is worked out here too.
 */
#include "render/draw_services.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/rowaccess.h"
#include "model/rows.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "render/derived_lines.h"
#include "render/layer_drawing.h"
#include "render/primitives.h"

namespace hgn {

void LoadBarSet(LoadBarView& bar, int32_t position) {
  const double total = vb::Val(bar.TotalText());
  double width = 0;
  // The 8 is taken off the control's width before scaling: width 208, position 25 and total 50
  // give 200 * 25 / 50 = 100. A total of 0 would divide by zero, so the bar stays empty.
  if (total != 0 && std::isfinite(total)) width = (static_cast<double>(bar.Width()) - 8) * position / total;
  // Written as a negation so that NaN becomes 0 along with negative widths.
  if (!(width > 0)) width = 0;
  // The limit must come before the cast, which is undefined for a double beyond the integer range.
  width = std::min(width, static_cast<double>(std::numeric_limits<int32_t>::max()));
  bar.SetBarWidth(static_cast<int32_t>(vb::RoundHalfEven(width)));
}

gdi::Rgb QBColorRgb(int16_t level) {
  switch (level) {
    case 0: return gdi::MakeRgb(192, 64, 0);
    case 2: return Color16(10);
    case 4: return Color16(12);
    case 6: return Color16(5);
    case 8: return Color16(9);
    case 10: return Color16(13);
    case 12: return gdi::MakeRgb(128, 128, 255);
    case 14: return gdi::MakeRgb(255, 128, 128);
    case 16: return Color16(0);
    // The odd levels, which are the half hours, share this colour, as does a level outside 0 to
    // 16.
    default: return Color16(8);
  }
}

db::Status DrawTmShadowPair(gdi::Dc& dc, DrawServicesHost& host, int16_t layer, int16_t level) {
  db::Status first;
  auto draw = [&](int16_t i) {
    const QString name = QStringLiteral("Ly%1MTL%2").arg(layer).arg(i);
    if (!host.TableExists(name)) return;
    db::Status s = host.DrawSegTable(dc, name, QBColorRgb(i), true);
    // Keeps the first error; the second table of the pair is tried regardless. A missing table is
    // no error.
    if (first.ok()) first = s;
  };
  draw(level);
  // The partner mirrors the level about 8: level 6 also draws 10. Level 8 is its own mirror and
  // would be drawn twice.
  if (level != 8) draw(static_cast<int16_t>(16 - level));
  return first;
}

db::Status DrawLayerTableBoxes(gdi::Dc& dc, DrawServicesHost& host, int16_t layer) {
  HGN_TRY_ASSIGN(const std::vector<ReportTableRow> rows, host.ReadReportTables());
  std::vector<int32_t> boxes;
  for (const ReportTableRow& r : rows)
    if (r.Position >= 1 && r.Disp && DataLayerOf(r.CData, r.LayerNo) == layer) boxes.push_back(r.Position);
  // Boxes are drawn in rising row order whatever order the host returns, and the first failure
  // ends the drawing.
  std::sort(boxes.begin(), boxes.end());
  for (int32_t row : boxes) HGN_TRY(host.DrawTableBox(dc, row));
  return db::Ok();
}

db::Status DrawListedPlots(gdi::Dc& dc, DrawServicesHost& host, int16_t layer) {
  HGN_TRY_ASSIGN(const std::vector<ListRow> rows, host.ReadListRows(layer));
  for (const ListRow& r : rows)
    if (r.Dsp && r.Obj == 5) HGN_TRY(host.ErasePlotObj(dc, layer, r.Dms));
  return db::Ok();
}

// WorkDrawServices -----------------------------------------------------------------

bool WorkDrawServices::TableExists(const QString& name) { return db_.TableExists(name.toStdString()); }

db::Status WorkDrawServices::DrawSegTable(gdi::Dc& dc, const QString& name, gdi::Rgb color, bool normal) {
  HGN_TRY_ASSIGN(db::Recordset rs, db_.OpenTable(name.toStdString()));
  return DrawSegmentRows(dc, rs, color, normal);
}

db::Result<std::vector<ReportTableRow>> WorkDrawServices::ReadReportTables() {
  HGN_TRY_ASSIGN(db::Query q, db_.Prepare("SELECT \"id\", \"Disp\", \"CData\", \"LayerNo\" FROM \"Table\" "
                                          "WHERE \"id\" >= 1 ORDER BY \"id\""));
  std::vector<ReportTableRow> rows;
  for (;;) {
    HGN_TRY_ASSIGN(const bool more, q.Step());
    if (!more) break;
    // The values fill the struct in the order of the SELECT, so both must change together. Any
    // number but 0 counts as shown, including the -1 of a Basic True.
    rows.push_back(ReportTableRow{static_cast<int32_t>(q.Column(0).asNumber()), q.Column(1).asNumber() != 0.0,
                                  static_cast<int16_t>(q.Column(2).asNumber()),
                                  static_cast<int16_t>(q.Column(3).asNumber())});
  }
  return rows;
}

db::Status WorkDrawServices::DrawTableBox(gdi::Dc& dc, int32_t row) { return EraseTableBox(dc, db_, row); }

db::Result<std::vector<ListRow>> WorkDrawServices::ReadListRows(int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset lb, db_.OpenTable(LBTable(layer)));
  std::vector<ListRow> rows;
  HGN_TRY(lb.MoveFirst());
  while (!lb.Eof()) {
    LBRow r;
    // With kLBRead the shared routine fills r from the current row.
    HGN_TRY(LBRowRW(r, lb, kLBRead));
    rows.push_back(ListRow{r.Obj, r.Dms, r.Dsp});
    HGN_TRY(lb.MoveNext());
  }
  return rows;
}

db::Status WorkDrawServices::ErasePlotObj(gdi::Dc& dc, int16_t layer, int32_t row) {
  return ErasePlot(dc, db_, layer, row, services_);
}

}  // namespace hgn
