/*
 * Renders one drawing callback three times, into a metafile recorder, a raster image and an SVG
 * generator, and hands the results to the clipboard as a single MIME object. The metafile pass
 * comes first because the box it records sets the area of the other two when the options give no
 * frame. Those two share one area, shrink factor and painter setup, so they show the same section
 * at the same size.
 */
#include "platform/emf/clipboard_picture.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/gdi/painter_dc.h"

namespace hgn::emf {

namespace {

// At 4 bytes per RGB32 pixel this holds the image to 8192 * 8192 * 4 bytes, 256 MiB.
constexpr int kMaxImageSide = 8192;

// The picture's area in device pixels: the frame when one is given, else the
// drawn box; right and bottom outside.
QRect PictureArea(const EmfOptions& options, const std::optional<EmfRect>& drawn) {
  // Rounding goes outwards so that partly covered pixels stay in: at 96 dpi a frame from 0 to 1000
  // is 37.8 pixels wide and gives 38. Swapped edges are sorted first.
  if (options.frame) {
    const double perPixel = 2540.0 / kReferenceDpi;  // hundredths of a millimetre
    const EmfRect& f = *options.frame;
    const int l = static_cast<int>(std::floor(std::min(f.left, f.right) / perPixel));
    const int t = static_cast<int>(std::floor(std::min(f.top, f.bottom) / perPixel));
    const int r = static_cast<int>(std::ceil(std::max(f.left, f.right) / perPixel));
    const int b = static_cast<int>(std::ceil(std::max(f.top, f.bottom) / perPixel));
    return QRect(l, t, std::max(1, r - l), std::max(1, b - t));
  }
  if (!drawn) return QRect(0, 0, 1, 1);
  // The drawn box includes its last pixels, hence the + 1: left 10 and right 19 make 10 pixels.
  // The sum is 64-bit because the span of two int32 edges can overflow an int.
  const int64_t w = static_cast<int64_t>(drawn->right) - drawn->left + 1;
  const int64_t h = static_cast<int64_t>(drawn->bottom) - drawn->top + 1;
  return QRect(drawn->left, drawn->top, static_cast<int>(std::clamp<int64_t>(w, 1, INT32_MAX)),
               static_cast<int>(std::clamp<int64_t>(h, 1, INT32_MAX)));
}

// Logical units to the area's pixels, as the metafile maps them.
void SetUpPainter(QPainter& painter, const QRect& area, double shrink, const EmfOptions& options) {
  // QPainter applies the transform added last to the points first: mapping, then shift, then
  // shrink. With a mapping of 2, area.left() 100 and shrink 0.5, x = 80 goes to 160, 60, 30.
  painter.scale(shrink, shrink);
  painter.translate(-area.left(), -area.top());
  if (options.mapping) {
    const Mapping& m = *options.mapping;
    // A zero extent leaves the mapping out, as EmfDc's constructor does, and avoids a division by
    // zero.
    if (m.window.cx != 0 && m.window.cy != 0 && m.viewport.cx != 0 && m.viewport.cy != 0)
      painter.scale(static_cast<double>(m.viewport.cx) / m.window.cx, static_cast<double>(m.viewport.cy) / m.window.cy);
  }
}

}  // namespace

ClipboardPicture MakeClipboardPicture(const EmfOptions& options, const DrawPicture& draw) {
  ClipboardPicture picture;
  EmfDc emf(options);
  if (draw) draw(emf);
  const std::optional<EmfRect> drawn = emf.DrawnBounds();
  picture.emf = emf.Finish();

  const QRect area = PictureArea(options, drawn);
  const double shrink =
      std::min(1.0, static_cast<double>(kMaxImageSide) / std::max(area.width(), area.height()));
  // A 16384 by 4096 area shrinks by 0.5 to 8192 by 2048; a very thin one could round to 0, so each
  // side keeps at least one pixel.
  const QSize size(std::max(1, static_cast<int>(std::lround(area.width() * shrink))),
                   std::max(1, static_cast<int>(std::lround(area.height() * shrink))));

  picture.image = QImage(size, QImage::Format_RGB32);
  picture.image.fill(Qt::white);
  picture.image.setDotsPerMeterX(3780);  // 96 dpi
  picture.image.setDotsPerMeterY(3780);
  {
    QPainter painter(&picture.image);
    if (painter.isActive()) {
      SetUpPainter(painter, area, shrink, options);
      gdi::PainterDc dc(painter);
      if (draw) draw(dc);
    }
  }

  QBuffer buffer(&picture.svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setResolution(kReferenceDpi);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  {
    // The generator writes the document when its painter ends, so this scope must close before
    // picture.svg is used.
    QPainter painter(&svg);
    if (painter.isActive()) {
      SetUpPainter(painter, area, shrink, options);
      gdi::PainterDc dc(painter);
      if (draw) draw(dc);
    }
  }
  return picture;
}

QMimeData* ToMimeData(const ClipboardPicture& picture) {
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("image/x-emf"), picture.emf);
  mime->setData(QStringLiteral("image/svg+xml"), picture.svg);
  mime->setImageData(picture.image);
  return mime;
}

bool PutPictureOnClipboard(const EmfOptions& options, const DrawPicture& draw) {
  // Checked before anything is drawn, so the callback does not run without an application object.
  if (QGuiApplication::instance() == nullptr) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  // The clipboard owns the data from here on; it stays valid for other
  // programs until something else is copied.
  clipboard->setMimeData(ToMimeData(MakeClipboardPicture(options, draw)));
  return true;
}

}  // namespace hgn::emf
