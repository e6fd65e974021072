/*
 * Checks that one drawing callback yields a metafile, an SVG and an image of the same picture, and
 * that the clipboard offers them. MakeClipboardPicture runs the callback; the walker then parses
 * the metafile, while the image is probed by size and pixel. The last test uses the application's
 * clipboard, so a QGuiApplication must be running.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/emf/clipboard_picture.h"
#include "platform/emf/metafile_sheet.h"
#include "platform/emf_walker.h"

using namespace hgn;
using emftest::Rect;

namespace {

void RedSquare(gdi::Dc& dc) {
  dc.SelectBrush(gdi::SolidBrush(gdi::MakeRgb(255, 0, 0)));
  const gdi::PointL square[] = {{10, 20}, {40, 20}, {40, 50}, {10, 50}};
  dc.Polygon(square, 4);
}

emf::EmfOptions Described() {
  emf::EmfOptions o;
  o.application = QStringLiteral("Hikagenomics");
  o.title = QStringLiteral("hikagenomics");
  return o;
}

}  // namespace

TEST(EmfClipboard, ThreeFormsShowTheSamePicture) {
  struct Case {
    const char* name;
    std::optional<emf::EmfRect> frame;
    QSize imageSize;
    QPoint insideSquare;  // an image pixel well inside the square
  };
  // Both probes hit the drawing's point (25, 35): without a frame the image starts at (10, 20), so
  // it is pixel (15, 15) there. 210 mm are 210 / 25.4 * 96 = 793.7 pixels, hence 794.
  const Case cases[] = {
      // No frame: the drawn box, outline included (10..40, 20..50).
      {"drawn box", std::nullopt, QSize(31, 31), QPoint(15, 15)},
      // An A4 sheet: 21000 x 29700 hundredths of a millimetre at 96 dpi.
      {"A4 sheet", emf::OrientSheet(210, 297, 0).frame, QSize(794, 1123), QPoint(25, 35)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emf::EmfOptions o = Described();
    o.frame = c.frame;
    const emf::ClipboardPicture p = emf::MakeClipboardPicture(o, RedSquare);
    const emftest::File f = emftest::Walk(p.emf);
    for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(f.header().RectAt(8), (Rect{10, 20, 40, 50}));
    EXPECT_EQ(f.OfType(emftest::kPolygon16).size(), 1u);
    EXPECT_EQ(p.image.size(), c.imageSize);
    EXPECT_EQ(p.image.pixel(c.insideSquare), qRgb(255, 0, 0));
    // With a frame the last corner is blank paper; without one the image ends at the square's own
    // corner.
    EXPECT_EQ(p.image.pixel(p.image.width() - 1, p.image.height() - 1) == qRgb(255, 255, 255), c.frame.has_value());
    EXPECT_TRUE(p.svg.contains("<svg"));
    EXPECT_TRUE(p.svg.contains("#ff0000"));
  }
}

TEST(EmfClipboard, NothingDrawnStillGivesAValidPicture) {
  // An absent callback must act like one that draws nothing.
  for (const emf::DrawPicture& draw : {emf::DrawPicture(), emf::DrawPicture([](gdi::Dc&) {})}) {
    const emf::ClipboardPicture p = emf::MakeClipboardPicture(Described(), draw);
    const emftest::File f = emftest::Walk(p.emf);
    EXPECT_TRUE(f.faults.empty());
    // Bounds are inclusive, so an empty box ends at -1, before it starts.
    EXPECT_EQ(f.header().RectAt(8), (Rect{0, 0, -1, -1}));
    EXPECT_EQ(p.image.size(), QSize(1, 1));
    EXPECT_EQ(p.image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(p.svg.contains("<svg"));
  }
}

TEST(EmfClipboard, ClipboardOffersTheMetafileSvgAndImage) {
  const emf::ClipboardPicture p = emf::MakeClipboardPicture(Described(), RedSquare);
  {
    // The caller owns the returned object until it is handed to a clipboard.
    std::unique_ptr<QMimeData> mime(emf::ToMimeData(p));
    EXPECT_EQ(mime->data(QStringLiteral("image/x-emf")), p.emf);
    EXPECT_EQ(mime->data(QStringLiteral("image/svg+xml")), p.svg);
    ASSERT_TRUE(mime->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), p.image.size());
  }
  ASSERT_TRUE(emf::PutPictureOnClipboard(Described(), RedSquare));
  const QMimeData* onClipboard = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(onClipboard, nullptr);
  EXPECT_EQ(onClipboard->data(QStringLiteral("image/x-emf")), p.emf);
  EXPECT_TRUE(onClipboard->hasImage());
  // The clipboard is shared by the whole application, so later tests should not find this picture.
  QGuiApplication::clipboard()->clear();
}
