/*
 * Runs an installed LibreOffice or Inkscape on a metafile and measures how far its picture departs
 * from the program's own. A conversion ends in a PNG flattened on white, because the comparison
 * takes near-white for blank paper. The comparison stretches the reader's drawn box onto the
 * program's, smooths both pictures and looks for each drawn pixel's colour near the same place in
 * the other. Input, output and reader profile have fixed names in the caller's folder, so two
 * conversions running at once need different folders.
 */
#include "emf_readers.h"

#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace hgn::testing {

namespace {

// A conversion takes seconds; a reader that hangs fails the test instead of
// holding up the run.
constexpr int kReaderTimeoutMs = 120000;

// Painting over white settles the alpha channel: a fully transparent pixel ends up white and so
// counts as blank in Drawn.
QImage OnWhite(const QImage& image) {
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, image);
  return out;
}

// One channel under 245 is enough, so pure yellow (255, 255, 0) counts by its blue while a faint
// (250, 250, 250) stays paper.
bool Drawn(QRgb c) { return qRed(c) < 245 || qGreen(c) < 245 || qBlue(c) < 245; }

bool Close(QRgb a, QRgb b) {
  // The limit holds per channel, not for the sum: (100, 100, 100) is close to (120, 80, 100) but
  // not to (121, 100, 100).
  constexpr int kTolerance = 20;
  return std::abs(qRed(a) - qRed(b)) <= kTolerance && std::abs(qGreen(a) - qGreen(b)) <= kTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= kTolerance;
}

// The box of the drawn pixels; empty when nothing is drawn.
QRect DrawnBox(const QImage& im) {
  // The box starts inside out, so the first drawn pixel sets all four sides; r still at -1
  // afterwards means none was found.
  int l = im.width(), t = im.height(), r = -1, b = -1;
  for (int y = 0; y < im.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(im.constScanLine(y));
    for (int x = 0; x < im.width(); ++x) {
      if (!Drawn(line[x])) continue;
      l = std::min(l, x);
      r = std::max(r, x);
      t = std::min(t, y);
      b = std::max(b, y);
    }
  }
  // Both corners belong to the box: l = 3 and r = 5 make it 3 pixels wide.
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Each pixel the mean of the 3 by 3 around it: a one-pixel line drawn sharp
// and the same line smoothed over two pixels come out alike.
QImage Smoothed(const QImage& im) {
  QImage out(im.size(), QImage::Format_RGB32);
  const int w = im.width(), h = im.height();
  for (int y = 0; y < h; ++y) {
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      // The window is cut at the border and n counts what is left of it, 4 pixels in a corner and
      // 6 along a side, so border pixels do not darken. Inside the picture a one-pixel black line
      // on white gives 6 x 255 / 9 = 170 on itself and on both neighbours.
      for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy) {
        const auto* line = reinterpret_cast<const QRgb*>(im.constScanLine(yy));
        for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
          r += qRed(line[xx]);
          g += qGreen(line[xx]);
          b += qBlue(line[xx]);
          ++n;
        }
      }
      o[x] = qRgb(r / n, g / n, b / n);
    }
  }
  return out;
}

// Whether a pixel within `reach` of (x, y) in the picture has a colour close to c.
bool NearbyClose(const QImage& im, int x, int y, QRgb c, int reach) {
  for (int yy = std::max(0, y - reach); yy <= std::min(im.height() - 1, y + reach); ++yy) {
    const auto* line = reinterpret_cast<const QRgb*>(im.constScanLine(yy));
    for (int xx = std::max(0, x - reach); xx <= std::min(im.width() - 1, x + reach); ++xx)
      if (Close(line[xx], c)) return true;
  }
  return false;
}

}  // namespace

QString ReaderName(EmfReader reader) {
  return reader == EmfReader::LibreOffice ? QStringLiteral("LibreOffice") : QStringLiteral("Inkscape");
}

ReaderRun ConvertWithReader(EmfReader reader, const QByteArray& emf, const QString& folder) {
  ReaderRun run;
  const QString program =
      QStandardPaths::findExecutable(reader == EmfReader::LibreOffice ? QStringLiteral("soffice") : QStringLiteral("inkscape"));
  if (program.isEmpty()) return run;
  // From here on a failure shows as a null image with an error text; present stays false only when
  // no program was found.
  run.present = true;

  const QDir dir(folder);
  const QString input = dir.filePath(QStringLiteral("picture.emf"));
  const QString output = dir.filePath(QStringLiteral("picture.png"));
  // Success is judged by loading this file at the end, so a picture left by an earlier run would
  // hide a failure.
  QFile::remove(output);
  {
    // The block closes the file, and so flushes it, before the reader opens it.
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(emf) != emf.size()) {
      run.error = QStringLiteral("cannot write ") + input;
      return run;
    }
  }
  // The reader's settings, caches and (for LibreOffice) its locked user
  // profile live in the folder: runs side by side never meet.
  const QString home = dir.filePath(QStringLiteral("home"));
  QDir().mkpath(home);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
  // The child inherits neither a display to open windows on nor the Qt platform chosen for the
  // test process.
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));

  QStringList args;
  if (reader == EmfReader::LibreOffice) {
    // The picture is fitted onto a portrait page of the default paper; a page
    // this many pixels wide draws an A3 sheet at about its own size.
    args << QStringLiteral("-env:UserInstallation=") +
                QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString()
         << QStringLiteral("--headless") << QStringLiteral("--norestore") << QStringLiteral("--convert-to")
         << QStringLiteral(R"(png:draw_png_Export:{"PixelWidth":{"type":"long","value":"1870"},)"
                           R"("PixelHeight":{"type":"long","value":"2645"}})")
         << QStringLiteral("--outdir") << folder << input;
  } else {
    args << QStringLiteral("--export-type=png") << QStringLiteral("--export-filename=") + output << input;
  }
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  if (!process.waitForStarted(kReaderTimeoutMs)) {
    run.error = QStringLiteral("did not start");
    return run;
  }
  if (!process.waitForFinished(kReaderTimeoutMs)) {
    process.kill();
    process.waitForFinished(5000);
    run.error = QStringLiteral("no picture within %1 s").arg(kReaderTimeoutMs / 1000);
    return run;
  }
  // The exit code is not consulted: a picture that loads is the proof of success, and otherwise
  // the merged output goes into the error text.
  const QImage image(output);
  if (image.isNull()) {
    run.error = QStringLiteral("made no picture: ") + QString::fromLocal8Bit(process.readAll()).left(2000);
    return run;
  }
  run.image = OnWhite(image);
  return run;
}

PictureComparison CompareWithReader(const QImage& program, const QImage& reader, const QRegion& plainFill) {
  PictureComparison c;
  const QImage ours = program.convertToFormat(QImage::Format_RGB32);
  const QImage theirs = reader.convertToFormat(QImage::Format_RGB32);
  c.aligned = QImage(ours.size(), QImage::Format_RGB32);
  c.aligned.fill(Qt::white);
  const QRect ourBox = DrawnBox(ours);
  const QRect theirBox = DrawnBox(theirs);
  // With either picture blank there is no box to map, and the aligned picture stays white.
  if (!ourBox.isEmpty() && !theirBox.isEmpty()) {
    QPainter p(&c.aligned);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Width and height are scaled separately, so differences in page size, place and proportion
    // vanish here.
    p.drawImage(QRectF(ourBox), theirs, QRectF(theirBox));
  }
  c.marked = QImage(ours.size(), QImage::Format_RGB32);
  const QImage oursSmooth = Smoothed(ours);
  const QImage theirsSmooth = Smoothed(c.aligned);
  constexpr int kReach = 2;  // anti-aliasing and the half pixel between the rules of filling
  for (int y = 0; y < ours.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(c.aligned.constScanLine(y));
    const auto* as = reinterpret_cast<const QRgb*>(oursSmooth.constScanLine(y));
    const auto* bs = reinterpret_cast<const QRgb*>(theirsSmooth.constScanLine(y));
    auto* m = reinterpret_cast<QRgb*>(c.marked.scanLine(y));
    for (int x = 0; x < ours.width(); ++x) {
      // Leaves a quarter of the contrast: black becomes 255 - 63 = 192 and white stays 255.
      const int grey = 255 - (255 - qGray(a[x])) / 4;
      m[x] = qRgb(grey, grey, grey);
      if (!Drawn(a[x]) && !Drawn(b[x])) continue;
      ++c.ink;
      // Both must be drawn: a fill that the reader left blank still goes on to the colour test.
      if (Drawn(a[x]) && Drawn(b[x]) && plainFill.contains(QPoint(x, y))) continue;
      // Both directions are needed: the first finds ink that the reader lacks, the second ink that
      // it added.
      if (NearbyClose(theirsSmooth, x, y, as[x], kReach) && NearbyClose(oursSmooth, x, y, bs[x], kReach)) continue;
      ++c.differing;
      m[x] = qRgb(255, 0, 0);
    }
  }
  c.share = c.ink == 0 ? 0.0 : static_cast<double>(c.differing) / static_cast<double>(c.ink);
  return c;
}

}  // namespace hgn::testing
