#pragma once
// The clipboard picture: one drawing put on the clipboard as an enhanced
// metafile ("image/x-emf") and, for programs that read no metafiles, as an SVG
// and a PNG image of the same drawing. The drawing callback runs once per form
// and must draw the same each time.

#include <functional>

#include <QByteArray>
#include <QImage>

#include "platform/emf/emf_dc.h"

class QMimeData;

namespace hgn::emf {

using DrawPicture = std::function<void(gdi::Dc&)>;

struct ClipboardPicture {
  QByteArray emf;
  QByteArray svg;
  QImage image;  // white where nothing was drawn
};

// The three forms. The SVG and the image cover the metafile's frame when the
// options give one, else the box of what was drawn (one white pixel when
// nothing was). An image side longer than 8192 pixels is scaled down to it.
[[nodiscard]] ClipboardPicture MakeClipboardPicture(const EmfOptions& options, const DrawPicture& draw);

// The forms as clipboard data; the caller owns the result.
[[nodiscard]] QMimeData* ToMimeData(const ClipboardPicture& picture);

// Replaces the clipboard's content by the picture. False when the program has
// no clipboard (no application object).
[[nodiscard]] bool PutPictureOnClipboard(const EmfOptions& options, const DrawPicture& draw);

}  // namespace hgn::emf
