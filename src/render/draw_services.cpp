#include "render/draw_services.h"

#include "model/rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vb/vb.h"
#include "render/primitives.h"

namespace hgn {

void DrawPolygonPx(gdi::Dc& dc, std::span<const int32_t> xs, std::span<const int32_t> ys, int32_t lastIndex,
                   bool filled, gdi::Rgb color) {
  if (lastIndex < 0) return;
  const size_t n = std::min({static_cast<size_t>(lastIndex) + 1, xs.size(), ys.size()});
  if (n == 0) return;
  auto trace = [&] {
    dc.MoveTo(xs[0], ys[0]);
    for (size_t i = 1; i < n; ++i) dc.LineTo(xs[i], ys[i]);
    dc.LineTo(xs[0], ys[0]);
  };
  if (filled) {
    dc.BeginPath();
    trace();
    dc.EndPath();
    const gdi::Brush old = dc.SelectBrush(gdi::SolidBrush(color));
    dc.FillPath();
    dc.SelectBrush(old);
  }
  const gdi::Pen old = dc.SelectPen(gdi::SolidPen(1, color));
  trace();
  dc.SelectPen(old);
}

void LoadBarSet(LoadBarView& bar, int32_t position) {
  const double total = vb::Val(bar.TotalText());
  double width = 0;
  if (total != 0 && std::isfinite(total)) width = (static_cast<double>(bar.Width()) - 8) * position / total;
  if (!(width > 0)) width = 0;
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
    default: return Color16(8);
  }
}

void DrawTmShadowPair(gdi::Dc& dc, DrawServicesHost& host, int16_t layer, int16_t level) {
  auto draw = [&](int16_t i) {
    const QString name = QStringLiteral("Ly%1MTL%2").arg(layer).arg(i);
    if (host.TableExists(name)) host.DrawSegTable(dc, name, QBColorRgb(i), true);
  };
  draw(level);
  if (level == 8) return;
  draw(static_cast<int16_t>(16 - level));
}

bool DrawLayerTableBoxes(gdi::Dc& dc, DrawServicesHost& host, int16_t layer) {
  const std::optional<std::vector<ReportTableRow>> rows = host.ReadReportTables();
  if (!rows) return false;
  std::vector<int32_t> boxes;
  for (const ReportTableRow& r : *rows)
    if (r.Position >= 1 && r.Disp && DataLayerOf(r.CData, r.LayerNo) == layer) boxes.push_back(r.Position);
  std::sort(boxes.begin(), boxes.end());
  for (int32_t row : boxes) host.DrawTableBox(dc, row);
  return true;
}

bool DrawListedPlots(gdi::Dc& dc, DrawServicesHost& host, int16_t layer) {
  const std::optional<std::vector<ListRow>> rows = host.ReadListRows(layer);
  if (!rows) return false;
  for (const ListRow& r : *rows)
    if (r.Dsp && r.Obj == 5) host.ErasePlotObj(dc, layer, r.Dms);
  return true;
}

}  // namespace hgn
