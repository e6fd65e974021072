#pragma once
// The device context over a QPainter, and its targets: an RGB32 image (the
// drawing window's back buffer), a recording, and any painter a caller owns
// (a printer page or a PDF).

#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "platform/gdi/dc.h"
#include "platform/gdi/recording.h"

namespace hgn::gdi {

class PainterDc : public Dc {
 public:
  // Draws on a painter that is active and stays so while this object lives.
  // The painter should carry no transform other than a translation.
  explicit PainterDc(QPainter& painter);
  ~PainterDc() override;
  PainterDc(const PainterDc&) = delete;
  PainterDc& operator=(const PainterDc&) = delete;

  Pen SelectPen(const Pen& pen) override;
  Brush SelectBrush(const Brush& brush) override;
  LogFont SelectFont(const LogFont& font) override;
  [[nodiscard]] Pen CurrentPen() const override { return s_.pen; }
  [[nodiscard]] Brush CurrentBrush() const override { return s_.brush; }
  [[nodiscard]] LogFont CurrentFont() const override { return s_.font; }
  Rop2 SetRop2(Rop2 mode) override;
  [[nodiscard]] Rop2 GetRop2() const override { return s_.rop; }
  BkMode SetBkMode(BkMode mode) override;
  Rgb SetBkColor(Rgb color) override;
  Rgb SetTextColor(Rgb color) override;
  uint32_t SetTextAlign(uint32_t flags) override;
  PolyFill SetPolyFillMode(PolyFill mode) override;
  int SaveDc() override;
  bool RestoreDc(int level) override;
  void SelectClipRgn(const Region* region) override;
  [[nodiscard]] std::optional<Region> GetClipRgn() const override { return s_.clip; }
  // The clip and the surface of an image, a page or another device of a
  // size (a recording has none), with room around them.
  [[nodiscard]] std::optional<RectI> ShownBox() const override;

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  [[nodiscard]] PointL CurrentPosition() const override { return s_.pos; }
  void Polyline(const PointL* pts, int n) override;
  void Polygon(const PointL* pts, int n) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
           int32_t ye) override;
  void SetPixel(int32_t x, int32_t y, Rgb color) override;
  void FillRgn(const Region& region, const Brush& brush) override;
  void FrameRgn(const Region& region, const Brush& brush, int32_t w, int32_t h) override;
  void TextOut(int32_t x, int32_t y, const QString& text) override;
  [[nodiscard]] SizeL TextExtent(const QString& text) const override;
  void BeginPath() override;
  void EndPath() override;
  void AbortPath() override;
  void CloseFigure() override;
  bool FillPath() override;
  bool StrokePath() override;
  bool WidenPath() override;
  std::optional<Region> PathToRegion() override;
  void PlayRecording(const Recording& recording) override;

 protected:
  PainterDc() = default;
  // Subclasses that own their painter attach it once it is active, and
  // detach it before they end it.
  void Attach(QPainter* painter);
  void Detach();
  // Draws the line runs held back for a recording (see LineTo).
  void FlushRuns();

 private:
  struct State {
    Pen pen{};
    Brush brush{};
    LogFont font{};
    Rop2 rop = Rop2::CopyPen;
    BkMode bkMode = BkMode::Opaque;
    Rgb bkColor = 0xFFFFFF;
    Rgb textColor = 0;
    uint32_t align = 0;
    PolyFill fill = PolyFill::Alternate;
    std::optional<Region> clip;
    PointL pos{};
  };

  // Brings the painter's mix mode and clip in line with the state. Held-back
  // line runs are drawn first, unless `keepRuns` and nothing changes on the
  // painter.
  bool Prepare(bool keepRuns = false);
  void FillRegionWith(const QRegion& region, const Brush& brush);
  // The part of the region in ShownBox (in the reach of regions when
  // nothing bounds the device).
  [[nodiscard]] QRegion ShownPart(const QRegion& region) const;
  [[nodiscard]] QPen QtPen() const;
  [[nodiscard]] QFont QtFont() const;
  [[nodiscard]] QRegion PathRegion(const QPainterPath& path, bool winding) const;
  // Draws the open polyline with the selected pen (Prepare() done): pixel by
  // pixel on raster targets, so that each segment leaves out its last pixel
  // whatever its direction.
  void StrokePoints(const QPolygon& pts);
  // Gathers the pixels of a segment as runs along its major axis into runs_:
  // those that can show (in ShownBox) when there is a bound to what shows.
  void RasterSegment(QPoint a, QPoint b);
  // Fills the gathered runs in order, each as one filled rectangle.
  void FillRuns(const QColor& color);

  QPainter* p_ = nullptr;
  State s_;
  std::vector<State> saved_;
  bool xorActive_ = false;
  bool clipDirty_ = false;
  bool xorSupported_ = false;
  bool exactPixels_ = false;  // a raster image or a recording replayed into one
  bool recording_ = false;    // drawing onto a recording
  std::vector<QRect> runs_;
  // On a recording, runs_ holds the runs of lines not drawn yet, all of
  // the colour heldColor_.
  bool runsHeld_ = false;
  QColor heldColor_;
  enum class PathState { None, Open, Closed } pathState_ = PathState::None;
  QPainterPath path_;
  bool pathWidened_ = false;
};

// The drawing window's back buffer: draws straight into an RGB32 image.
class ImageDc : public PainterDc {
 public:
  explicit ImageDc(QImage& image);
  ~ImageDc() override;

 private:
  QPainter painter_;
};

// A recording. Finish() ends it and hands back what was drawn; drawing after
// that does nothing.
class PictureDc : public PainterDc {
 public:
  PictureDc();
  ~PictureDc() override;
  [[nodiscard]] Recording Finish();
  void ObjectBegin(int64_t key) override;
  void ObjectEnd() override;

 private:
  RecordingDevice device_;
  QPainter painter_;
  bool finished_ = false;
};

}  // namespace hgn::gdi
