#pragma once
// The picture that a metafile reader outside the program is checked with:
// lines, a filled polygon, an ellipse, an arc, hatched and region fills, a
// filled path, and Japanese text level and turned, on an A4 portrait sheet.

#include <QByteArray>

namespace emftest {

QByteArray SamplePicture();

}  // namespace emftest
