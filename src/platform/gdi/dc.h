#pragma once
// The drawing device: a device context with the platform's state and
// primitives. Every renderer draws through this interface and never learns
// which target it has: the drawing window's back buffer (ImageDc), a recording
// (PictureDc), a printer page or PDF (PainterDc on the printer's painter), or
// an exported metafile.
//
// Coordinates are device pixels. Lines leave out their last pixel; rectangle,
// polygon and region fills leave out the right and bottom edges. Nothing here
// throws; calls with nothing to draw (no points, a null pen) do nothing.

#include <cstdint>
#include <optional>

#include <QString>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/region.h"

namespace hgn::gdi {

class Dc {
 public:
  virtual ~Dc() = default;

  // Selected objects and modes; each setter returns what was in force before.
  virtual Pen SelectPen(const Pen& pen) = 0;
  virtual Brush SelectBrush(const Brush& brush) = 0;
  virtual LogFont SelectFont(const LogFont& font) = 0;
  [[nodiscard]] virtual Pen CurrentPen() const = 0;
  [[nodiscard]] virtual Brush CurrentBrush() const = 0;
  [[nodiscard]] virtual LogFont CurrentFont() const = 0;
  virtual Rop2 SetRop2(Rop2 mode) = 0;
  [[nodiscard]] virtual Rop2 GetRop2() const = 0;
  virtual BkMode SetBkMode(BkMode mode) = 0;
  virtual Rgb SetBkColor(Rgb color) = 0;
  virtual Rgb SetTextColor(Rgb color) = 0;
  virtual uint32_t SetTextAlign(uint32_t flags) = 0;
  virtual PolyFill SetPolyFillMode(PolyFill mode) = 0;

  // SaveDc returns the new depth of the state stack (1 for the first save).
  // RestoreDc(-1) takes back the last save, RestoreDc(n) the state of save n;
  // false when there is no such save.
  virtual int SaveDc() = 0;
  virtual bool RestoreDc(int level) = 0;

  // The clipping region (a copy is kept); nullptr removes clipping.
  virtual void SelectClipRgn(const Region* region) = 0;
  [[nodiscard]] virtual std::optional<Region> GetClipRgn() const = 0;

  // The pixels that can show: the clip and the device's own surface (an
  // image, a page, a metafile's frame), with kShownRoom pixels of room around
  // them for frames and what is drawn just outside (wide pens take their
  // width more); nothing when
  // nothing bounds them. Every shape is cut to this box before it is turned
  // into pixels or records, so that a shape costs what it can show, however
  // far its corners lie; inside the box it draws as it would uncut.
  [[nodiscard]] virtual std::optional<RectI> ShownBox() const {
    const std::optional<Region> clip = GetClipRgn();
    if (!clip) return std::nullopt;
    return Inflated(clip->Bounds(), kShownRoom);
  }
  static constexpr int32_t kShownRoom = 128;

  // Where the drawing of one object (a key the caller chooses) begins and
  // ends. A recording keeps these bounds so that the object can be left out
  // of it later (Recording::Without); other devices ignore them. Bounds do
  // not nest.
  virtual void ObjectBegin(int64_t /*key*/) {}
  virtual void ObjectEnd() {}

  // Lines and shapes, with the selected pen and brush in the current mix mode.
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;
  [[nodiscard]] virtual PointL CurrentPosition() const = 0;
  virtual void Polyline(const PointL* pts, int n) = 0;
  virtual void Polygon(const PointL* pts, int n) = 0;
  // The ellipse inside the box; the box's right and bottom lie outside.
  virtual void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // Counter-clockwise arc of the box's ellipse from the radial through
  // (xs, ys) to the radial through (xe, ye); the whole ellipse when both
  // radials are the same.
  virtual void Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys,
                   int32_t xe, int32_t ye) = 0;
  // Sets one pixel; in XOR mode the colour is XOR-ed in, so setting it twice
  // restores the pixel.
  virtual void SetPixel(int32_t x, int32_t y, Rgb color) = 0;

  // Regions, filled or framed with the given brush in the current mix mode.
  virtual void FillRgn(const Region& region, const Brush& brush) = 0;
  virtual void FrameRgn(const Region& region, const Brush& brush, int32_t w, int32_t h) = 0;

  // Text with the selected font, text colour, background mode and alignment;
  // the default alignment puts the top-left corner of the text cell at (x, y),
  // and the font's escapement turns the text about that point.
  virtual void TextOut(int32_t x, int32_t y, const QString& text) = 0;
  // Width and cell height of the text, level, in the selected font.
  [[nodiscard]] virtual SizeL TextExtent(const QString& text) const = 0;

  // Paths: between BeginPath and EndPath, MoveTo, LineTo, Polyline and Polygon
  // build the path instead of drawing.
  virtual void BeginPath() = 0;
  virtual void EndPath() = 0;
  virtual void AbortPath() = 0;
  virtual void CloseFigure() = 0;
  // Fills the closed path with the selected brush and discards it.
  virtual bool FillPath() = 0;
  // Draws the path with the selected pen and discards it.
  virtual bool StrokePath() = 0;
  // Replaces the path by the area the selected pen would cover along it.
  virtual bool WidenPath() = 0;
  // The path's area under the current fill mode, and the path discarded.
  virtual std::optional<Region> PathToRegion() = 0;

  // Replays a recording into this device context.
  virtual void PlayRecording(const Recording& recording) = 0;
};

// Saves the device context's state and restores it when leaving the scope.
class DcStateGuard {
 public:
  explicit DcStateGuard(Dc& dc) : dc_(dc), level_(dc.SaveDc()) {}
  ~DcStateGuard() { dc_.RestoreDc(level_); }
  DcStateGuard(const DcStateGuard&) = delete;
  DcStateGuard& operator=(const DcStateGuard&) = delete;

 private:
  Dc& dc_;
  int level_;
};

}  // namespace hgn::gdi
