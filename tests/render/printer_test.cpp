/*
 * Draws one set of primitives through a painter-backed device context onto a PDF page and checks
 * that they reach the file. The helper writes the same A4 page twice, once blank and once drawn,
 * and returns each file's size. The test compares the two sizes, then reads the drawn file for its
 * header and page count.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "geometry/coords.h"
#include "platform/gdi/painter_dc.h"
#include "render/fill_patterns.h"
#include "render/page_text.h"
#include "render/primitives.h"

using namespace hgn;

namespace {

// Writes an A4 landscape PDF page at 300 dpi; draw gets the page's device
// context with the conversion state set for the printer.
qint64 PdfSize(const QString& path, bool draw) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setResolution(300);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  // Puts the origin at the corner of the sheet, not of the printable area, so the extents below
  // cover the whole page.
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer)) return -1;
  if (draw) {
    ConvStateGuard guard;
    Conv() = ConvState{};
    Conv().PaperW = 297;
    Conv().PaperH = 210;
    // 297 mm / 25.4 x 1440 = 16837.8, and 210 mm gives 11905.5, both rounded up.
    Conv().DevExtX = 16838;  // the page in twips
    Conv().DevExtY = 11906;
    Conv().DeviceTpp = PointXY{4.8f, 4.8f};  // 1440 / 300
    Conv().PenScale = Sng(15.0 / 4.8 / 3);
    gdi::PainterDc dc(painter);
    const std::array<PointXY, 5> ring = {PointXY{1000, 1000}, PointXY{8000, 1000}, PointXY{8000, 6000},
                                         PointXY{1000, 6000}, PointXY{1000, 1000}};
    DrawPolylinePen(dc, ring, Color16(12));
    // The fill takes the four corners without the repeated closing point that the outline needs.
    FillPolygon(dc, std::span(ring).first(4), Color16(14));
    DrawWideLine(dc, 1, 4, Segment{PointXY{1000, 7000}, PointXY{12000, 7000}});
    DrawStyledArc(dc, 1, ArcRecord{PointXY{12000, 4000}, PointXY{14000, 4000}, PointXY{0, 270}, PointXY{0.6f, 0}}, 0);
    DrawCircleMarker(dc, PointXY{3000, 9000}, 300, 0, Color16(9), true);
    // The pattern's rectangle in dots: 1440 / 4.8 = 300, 7200 / 4.8 = 1500, 10560 / 4.8 = 2200.
    const gdi::Region clip = gdi::Region::FromRect(300, 1500, 1500, 2200);
    dc.SelectClipRgn(&clip);
    DrawFillPattern(dc, static_cast<float>(-3.14159 / 2), PointXY{1440, 10560}, {PointXY{1440, 7200}, PointXY{7200, 10560}},
                    13, Color16(4));
    // The text starts at 8000 / 4.8 = 1667 dots, right of the clip's edge at 1500, so the clip has
    // to go first.
    dc.SelectClipRgn(nullptr);
    if (std::optional<gdi::LogFont> f = MakePageFont(FontRec{QStringLiteral("ＭＳ 明朝"), 24, 0, 0, 0}, 0, 210)) {
      dc.SelectFont(*f);
      dc.SetBkMode(gdi::BkMode::Transparent);
      DrawTextAligned(dc, QStringLiteral("日影図"), PointXY{8000, 9500}, 0, *f);
    }
  }
  // Ending the painter completes the PDF; the size read before that would be short.
  painter.end();
  return QFile(path).size();
}

}  // namespace

TEST(Printer, PrimitivesDrawOnAPdfPage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const qint64 blank = PdfSize(dir.filePath(QStringLiteral("blank.pdf")), false);
  const qint64 drawn = PdfSize(dir.filePath(QStringLiteral("drawn.pdf")), true);
  ASSERT_GT(blank, 0);
  EXPECT_GT(drawn, blank + 1000);
  QFile f(dir.filePath(QStringLiteral("drawn.pdf")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // The character after "Page" keeps the "/Type /Pages" tree node out of the count.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
}
