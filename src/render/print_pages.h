#pragma once
// Printing a drawing: one page per listed layer, each page showing the layer
// over the layers it shows, exactly as the screen draws them, laid out so that
// the drawing's sheet covers the physical page. The printer itself is behind
// PrintTarget (the printer's device context and its spooler), so that the
// loop is the same for a real printer and for a test's PDF.

#include <cstdint>
#include <vector>

#include <QString>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/render_services.h"

namespace hgn {

// The layer list typed in the print dialog: items separated by ",", each a
// layer number n or a range a-b (1 <= a <= b <= 10), no item or range end
// beginning with "0". Numbers are read like a typed number and floored, so
// "2.7" is layer 2 and "3a" layer 3. True with the layers in written order
// (ranges ascending, repeats kept); false, with `pages` untouched, otherwise.
[[nodiscard]] bool PageListParse(const QString& text, std::vector<int16_t>& pages);

// What the printer reports of its page, in its own orientation.
struct PrinterMetrics {
  int32_t HorzSizeMm = 0;  // printable width and height in mm
  int32_t VertSizeMm = 0;
  int32_t DpiX = 0;        // dots per inch across and down
  int32_t DpiY = 0;
  int32_t PhysWidth = 0;   // the physical page in dots
  int32_t PhysHeight = 0;
};

// The conversion-state fields of a printed page.
struct PageGeometry {
  int32_t PageW = 0;  // page size in mm, in the sheet's orientation
  int32_t PageH = 0;
  int32_t DevExtX = 0;  // window extent: twips of the page
  int32_t DevExtY = 0;
  PointXY PaperOff{};   // half the unprintable margin, mm
  PointXY DeviceTpp{};  // twips per printer dot
  float PenScale = 1.0f;
};

// The page geometry for a print scale in per cent (100 full size), the
// sheet's orientation (paperForm 0 portrait, 1 landscape), the screen's
// twips per pixel across and the sheet's width in mm. Measures of a page
// whose orientation differs from the sheet's are exchanged first.
// Roundings are to the nearest whole number, halves to even.
[[nodiscard]] PageGeometry ComputePageGeometry(const PrinterMetrics& m, int32_t scalePercent, int16_t paperForm,
                                               float screenTppX, int32_t sheetWidthMm);

// The printer's device context and spooler as the print loop uses them.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  [[nodiscard]] virtual PrinterMetrics Metrics() const = 0;
  // The print scale in per cent of the kept printer settings.
  [[nodiscard]] virtual int32_t ScalePercent() const { return 100; }
  // Opens the job; false when it cannot be started.
  virtual bool StartDoc(const QString& documentName) = 0;
  // The device context of a new page; nullptr when the page is refused.
  virtual gdi::Dc* StartPage() = 0;
  // Ends the page; false when it was refused.
  virtual bool EndPage() = 0;
  // The abort procedure, called after every page: lets pending window
  // messages through, false to abandon the job.
  virtual bool KeepPrinting() = 0;
  // Ends the job, handing it to the printer.
  virtual bool EndDoc() = 0;
  // Abandons the job: nothing of it reaches the printer.
  virtual void AbandonDoc() = 0;
};

enum class PrintOutcome {
  NoJob,      // nothing was started (a list that does not parse, no job)
  Printed,    // every page printed and the job ended
  Abandoned,  // cancelled or refused: the job was not ended
  NoPrinter,  // no default printer: the range was stored, nothing printed
};

// What one job asks for.
struct PrintRequest {
  int16_t Range = 0;        // 0 every layer, 1 the current layer, 2 the list
  QString List;             // the layer list when Range is 2
  int16_t CurrentLayer = 1;
  int32_t SheetWidthMm = 0; // the drawing's sheet width
  QString DocumentName;
};

// The print loop. Stores the range (and a non-empty list) into the Project
// row, builds the page list, switches the conversion state to the printer's
// page for each page (the layer's own scale and origin) and draws it. The
// whole conversion state is the one from before the job afterwards, however
// the job ended. A null target is a missing printer. `printed` receives the
// layers of the pages that were ended.
[[nodiscard]] db::Result<PrintOutcome> PrintPages(db::Database& db, PrintTarget* target, const PrintRequest& request,
                                                  const RenderServices& services,
                                                  std::vector<int16_t>* printed = nullptr);

}  // namespace hgn
