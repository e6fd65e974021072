/*
 * Turns a print request into printer pages, one per layer. PrintPages stores the request in the
 * Project row, expands the range or typed list into layer numbers, and derives a page geometry
 * from the printer's metrics. It then starts a document and, page by page, loads the layer's
 * conversion state, overlays the printer's values and draws. All of this works through the shared
 * state behind Conv(), which a guard restores on return.
 */
#include "render/print_pages.h"

#include <cmath>

#include "geometry/coords.h"
#include "model/row_geometry.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "render/layer_drawing.h"

namespace hgn {

namespace {

// A page number of the list: not beginning with "0", read like a typed
// number and floored; 0 (invalid) when it does not begin right.
double PageNumber(const QString& text) {
  if (text.startsWith(QLatin1Char('0'))) return 0.0;
  return vb::Int(vb::Val(text));
}

// Appends the item's layers: "2-4" adds 2, 3 and 4, while "5-3" and "1-2-3" are refused. An item
// that fails adds nothing.
bool PageItemParse(const QString& item, std::vector<int16_t>& pages) {
  const qsizetype dash = item.indexOf(QLatin1Char('-'));
  if (dash < 0) {
    const double v = PageNumber(item);
    // Written as a negated range test so that a NaN would be refused too; the cast below needs a
    // value within 1 to 10.
    if (!(v >= 1.0 && v <= 10.0)) return false;
    pages.push_back(static_cast<int16_t>(v));
    return true;
  }
  const QString tail = item.mid(dash + 1);
  if (tail.contains(QLatin1Char('-'))) return false;
  const double a = PageNumber(item.left(dash));
  const double b = PageNumber(tail);
  if (!(a >= 1.0 && a <= 10.0) || !(b >= a && b <= 10.0)) return false;
  for (int p = static_cast<int>(a); p <= static_cast<int>(b); ++p) pages.push_back(static_cast<int16_t>(p));
  return true;
}

int32_t Rounded(double v) { return static_cast<int32_t>(vb::RoundHalfEven(v)); }

}  // namespace

bool PageListParse(const QString& text, std::vector<int16_t>& pages) {
  if (text.isEmpty()) return false;
  // Collects into a local list so that a bad later item, as in "1,2,x", leaves the caller's list
  // as it was.
  std::vector<int16_t> found;
  for (const QString& item : text.split(QLatin1Char(','))) {
    if (item.isEmpty() || !PageItemParse(item, found)) return false;
  }
  pages = std::move(found);
  return true;
}

PageGeometry ComputePageGeometry(const PrinterMetrics& metrics, int32_t scalePercent, int16_t paperForm,
                                 float screenTppX, int32_t sheetWidthMm) {
  const double f = scalePercent / 100.0;
  PrinterMetrics m = metrics;
  int32_t hw = Rounded(f * m.HorzSizeMm);
  int32_t vh = Rounded(f * m.VertSizeMm);
  // Into the sheet's orientation.
  if ((paperForm == 0 && m.PhysWidth > m.PhysHeight) || (paperForm == 1 && m.PhysWidth < m.PhysHeight)) {
    // Extents, resolutions and dot counts must change places together, since each formula below
    // pairs values of one axis.
    std::swap(hw, vh);
    std::swap(m.DpiX, m.DpiY);
    std::swap(m.PhysWidth, m.PhysHeight);
  }
  PageGeometry g;
  // The zero extents of this default result make PrintPages stop before it opens a document.
  if (m.DpiX <= 0 || m.DpiY <= 0) return g;
  // At 100 per cent, 4960 dots at 600 dpi give a PageW of 210 mm, a DevExtX of 11904 twips and a
  // DeviceTpp.X of 2.4. At 50 per cent the first two halve, but DeviceTpp stays, as it depends on
  // the resolution alone.
  g.PageW = Rounded(f * 25.4 * m.PhysWidth / m.DpiX);
  g.PageH = Rounded(f * 25.4 * m.PhysHeight / m.DpiY);
  g.DevExtX = Rounded(f * 1440.0 * m.PhysWidth / m.DpiX);
  g.DevExtY = Rounded(f * 1440.0 * m.PhysHeight / m.DpiY);
  g.PaperOff = PtSet(Sng((g.PageW - hw) / 2.0), Sng((g.PageH - vh) / 2.0));
  g.DeviceTpp = PtSet(Sng(1440.0 / m.DpiX), Sng(1440.0 / m.DpiY));
  // With 15 screen twips per pixel, 2.4 on the printer and sheet and page both 210 mm wide, this
  // is 15 / 2.4 / 3, about 2.08.
  g.PenScale = sheetWidthMm > 0
                   ? Sng(static_cast<double>(screenTppX) / g.DeviceTpp.X / 3.0 / sheetWidthMm * g.PageW)
                   : 1.0f;
  return g;
}

db::Result<PrintOutcome> PrintPages(db::Database& db, PrintTarget* printer, const PrintRequest& request,
                                    const RenderServices& services, std::vector<int16_t>* printed) {
  const QString list = request.Range == 2 ? request.List : QString();
  int16_t paperForm = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset project, db.OpenTable("Project"));
    // Written before the printer and the list are checked, so the choice is kept even when nothing
    // can be printed.
    HGN_TRY(project.Write("PrnArea", request.Range));
    if (!list.isEmpty()) HGN_TRY(project.Write("PrnStr", list));
    HGN_TRY_ASSIGN(paperForm, project.Int16("PaperForm"));
  }
  std::vector<int16_t> pages;
  if (printer == nullptr) return PrintOutcome::NoPrinter;
  PrintTarget& target = *printer;
  if (request.Range == 0) {
    for (int16_t p = 1; p <= 10; ++p) pages.push_back(p);
  } else if (request.Range == 1) {
    pages.push_back(request.CurrentLayer);
  } else if (!PageListParse(list, pages)) {
    return PrintOutcome::NoJob;
  }

  // Everything below draws under the printer's conversion state; the
  // screen's whole state comes back however the job ends.
  ConvStateGuard restore;
  const PageGeometry g = ComputePageGeometry(target.Metrics(), target.ScalePercent(), paperForm,
                                             Conv().ScreenTpp.X, request.SheetWidthMm);
  if (g.DevExtX <= 0 || g.DevExtY <= 0) return PrintOutcome::NoJob;
  // Read once before the loop, so each LayerConvSet call gets the same paper size whatever earlier
  // pages did to the state.
  const int16_t paperW = Conv().PaperW;
  const int16_t paperH = Conv().PaperH;
  if (!target.StartDoc(request.DocumentName)) return PrintOutcome::NoJob;

  DrawReport report;
  bool pageOk = true;
  for (const int16_t p : pages) {
    gdi::Dc* dc = target.StartPage();
    if (dc == nullptr) {
      pageOk = false;
      break;
    }
    // The page's layer at its own scale and origin on the printer's page.
    report.Note(LayerConvSet(db, p, PtSet(Sng(g.DevExtX), Sng(g.DevExtY)), paperW, paperH));
    ConvState& c = Conv();
    // Set after LayerConvSet, so the printer's values are the ones in force when the layer is
    // drawn.
    c.DevExtX = g.DevExtX;
    c.DevExtY = g.DevExtY;
    c.PaperOff = g.PaperOff;
    c.DeviceTpp = g.DeviceTpp;
    c.PenScale = g.PenScale;
    report.Note(DrawLayerWithOthers(*dc, db, p, services));
    pageOk = target.EndPage();
    // Recorded before KeepPrinting is asked, so a page that ended just before a cancel is still
    // listed.
    if (pageOk && printed != nullptr) printed->push_back(p);
    if (!pageOk || !target.KeepPrinting()) {
      pageOk = false;
      break;
    }
  }
  if (!pageOk) {
    target.AbandonDoc();
    return PrintOutcome::Abandoned;
  }
  if (!target.EndDoc()) return PrintOutcome::Abandoned;
  // Drawing errors don't stop the loop; they surface here, after the document has ended, so an
  // error status can accompany a job that was printed.
  if (!report.ok()) return report.status();
  return PrintOutcome::Printed;
}

}  // namespace hgn
