#pragma once
// Other programs that read our metafiles, run headless to turn one into a PNG
// picture, and the comparison of their picture with the program's own.
// The readers are optional: a test that needs one skips when it is absent.

#include <cstdint>

#include <QByteArray>
#include <QImage>
#include <QRegion>
#include <QString>

namespace hgn::testing {

enum class EmfReader { LibreOffice, Inkscape };

[[nodiscard]] QString ReaderName(EmfReader reader);

struct ReaderRun {
  bool present = false;  // the reader is installed
  QImage image;          // on white; null when the conversion failed
  QString error;         // why it failed
};

// Writes the metafile into the folder and has the reader convert it there,
// with the reader's home and profile in the folder too (parallel runs never
// share a profile) and a time limit.
[[nodiscard]] ReaderRun ConvertWithReader(EmfReader reader, const QByteArray& emf, const QString& folder);

struct PictureComparison {
  int64_t ink = 0;        // pixels drawn in either picture
  int64_t differing = 0;  // of those, the ones that differ beyond anti-aliasing
  double share = 1.0;     // differing / ink
  QImage aligned;         // the reader's picture laid over the program's
  QImage marked;          // the program's picture faded, differing pixels red
};

// Lays the reader's drawing over the program's (the boxes of what each drew
// brought together, as a reader may place the page differently) and counts
// the pixels of either drawing that have no pixel of a close colour within
// two pixels in the other, both smoothed over 3 by 3 pixels first. Inside `plainFill` a reader may paint a hatch as
// plain colour: any drawn pixel there counts as the same.
[[nodiscard]] PictureComparison CompareWithReader(const QImage& program, const QImage& reader,
                                                  const QRegion& plainFill = QRegion());

}  // namespace hgn::testing
